// Drives the callers' web page as the callers who lost something to it
// would: keys the browser takes, a paste, the leave prompt, a phone, a
// screen reader, a dropped connection and a board that is down. Prints
// what it saw as one JSON object a line; every wait is bounded, and a step
// that times out prints {"failed": ...}.
//
//   node callers.cjs URL keys ANSWERS_JSON    copy, paste, control keys, the leave prompt
//   node callers.cjs URL phone ANSWERS_JSON   a phone in landscape, Enter from the key row
//   node callers.cjs URL reader ANSWERS_JSON  the screen reader's switch, the plain form
//   node callers.cjs URL drop ANSWERS_JSON    the run ends under the caller; call again
//   node callers.cjs URL down                 the form's port is down
//   node callers.cjs URL slow ANSWERS_JSON    a slow line: every byte the page got, UTF-8
//   node callers.cjs URL portrait ANSWERS_JSON  a phone upright: the plain form offered, and taken
//   node callers.cjs URL idle ANSWERS_JSON    the page's clock run on: its keep-alive sent
//   node callers.cjs URL keyboard ANSWERS_JSON  a tablet's soft keyboard takes half its height
"use strict";
const { screen, waitForText, launch } = require("./terminal_view.cjs");

const [url, scenario, answersJson] = process.argv.slice(2);
const answers = answersJson ? JSON.parse(answersJson) : [];
const say = (object) => process.stdout.write(JSON.stringify(object) + "\n");

const statusText = (page) => page.evaluate(() => document.getElementById("status").textContent);
const waitForStatus = (page, text) =>
  page.waitForFunction((wanted) => document.getElementById("status").textContent.includes(wanted), text,
                       { timeout: 20000 });

// The data of the form's stream, its telnet commands taken out.
function dataOf(stream) {
  const data = [];
  for (let i = 0; i < stream.length; ++i) {
    if (stream[i] !== 255) { data.push(stream[i]); continue; }
    const command = stream[++i];
    if (command === 255) data.push(255);
    else if (command >= 251 && command <= 254) ++i;  // its option
    else if (command === 250) {  // on to the IAC SE
      while (i + 1 < stream.length && !(stream[i] === 255 && stream[i + 1] === 240)) ++i;
      ++i;
    }
  }
  return Buffer.from(data);
}

// Each answer typed and sent with `enter`, each prompt waited for first.
async function answer(page, from, enter) {
  for (let i = from; i < answers.length; ++i) {
    await page.keyboard.type(answers[i]);
    await enter();
  }
}

// A paste event on the terminal, as the browser makes it for Ctrl+V.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData("text/plain", pasted);
    const target = document.querySelector("#terminal textarea");
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

const scenarios = {
  async keys(page) {
    await waitForText(page, "Enter Your Handle:");
    await page.keyboard.type("z");
    await waitForText(page, "Enter Your Handle:z");
    // Ctrl+C over a selection copies, and the run goes on.
    await page.evaluate(() => window.bbsapply.terminal.selectAll());
    await page.keyboard.press("Control+c");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    await page.evaluate(() => window.bbsapply.terminal.clearSelection());
    say({ copied: copied.includes("Enter Your Handle:z") });
    // Keys a caller cannot mean as glyphs: nothing reaches the answer (the
    // clipboard emptied first, so that Ctrl+V's own paste brings nothing).
    await page.evaluate(() => navigator.clipboard.writeText(""));
    for (const key of ["Control+r", "Control+l", "Control+u", "Control+v"]) await page.keyboard.press(key);
    await page.keyboard.type("ed");
    await waitForText(page, "Enter Your Handle:zed");
    say({ handle: (await screen(page)).lines.find((l) => l.text.includes("Enter Your Handle:")).text });
    await page.keyboard.press("Enter");
    await waitForText(page, "Group Affiliations:");
    // Leaving asks first.
    let asked = null;
    page.once("dialog", async (dialog) => { asked = dialog.type(); await dialog.dismiss(); });
    await page.close({ runBeforeUnload: true });
    for (let i = 0; i < 50 && !asked; ++i) await new Promise((done) => setTimeout(done, 100));
    say({ leave_asked: asked });
    // A paste with line ends is one answer; one too long is said.
    await paste(page, "The\nElite\r\nCrew");
    await waitForText(page, "Group Affiliations:The Elite Crew");
    await page.keyboard.press("Enter");
    await waitForText(page, "Do You Own A Console Copier?");
    await paste(page, "y".repeat(300));
    await waitForStatus(page, "300 characters");
    say({ long_paste: await statusText(page) });
    for (let i = 0; i < 300; ++i) await page.keyboard.press("Backspace");
    await answer(page, 2, () => page.keyboard.press("Enter"));
  },

  async phone(page) {
    await waitForText(page, "Enter Your Handle:");
    const look = await page.evaluate(() => ({
      keys: !document.getElementById("keys").hidden,
      size: [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows],
      narrow: !document.getElementById("narrow").hidden,
    }));
    say({ phone: look });
    await answer(page, 0, () => page.tap('#keys button[data-key="Enter"]'));
  },

  async reader(page) {
    const frames = [];
    page.on("websocket", (socket) => socket.on("framereceived", (frame) => frames.push(Buffer.from(frame.payload))));
    await page.goto(url + "?plain");
    const spoken = () => page.evaluate(() => Array.from(document.querySelectorAll("#spoken p"), (p) => p.textContent));
    const waitSpoken = (count) => page.waitForFunction(
      (least) => document.querySelectorAll("#spoken p").length >= least, count, { timeout: 10000 });
    await waitSpoken(1);
    await page.waitForFunction(() => Array.from(document.querySelectorAll("#spoken p"))
      .some((p) => p.textContent.includes("Enter Your Handle:")), null, { timeout: 10000 });
    say({ first_focus: await page.evaluate(() => {
      const first = document.querySelector("input, button, a[href], textarea");
      return first && first.id;
    }) });
    say({ screen_reader_mode: await page.evaluate(() => window.bbsapply.terminal.options.screenReaderMode) });
    // A word typed and erased with Ctrl+Backspace, then one with
    // Alt+Backspace: neither is in the handle.
    await page.keyboard.type("qq");
    await page.keyboard.press("Control+Backspace");
    await page.keyboard.type("ww");
    await page.keyboard.press("Alt+Backspace");
    for (let i = 0; i < answers.length; ++i) {
      const before = (await spoken()).length;
      await page.keyboard.type(answers[i]);
      await page.keyboard.press("Enter");
      await waitSpoken(before + 1);
    }
    for (let i = 0; i < 3 && !(await statusText(page)).includes("ended"); ++i) {
      await page.keyboard.press("Enter");
      await new Promise((done) => setTimeout(done, 300));
    }
    await waitForStatus(page, "ended");
    say({ ended: await statusText(page) });
    say({ spoken: await spoken() });
    say({ escape_bytes: frames.reduce((count, frame) => count + frame.filter((b) => b === 0x1b).length, 0) });
  },

  async drop(page) {
    await waitForText(page, "Enter Your Handle:");
    await page.keyboard.type(answers[0]);
    await page.keyboard.press("Enter");
    await waitForText(page, "Group Affiliations:");
    say({ ready_to_drop: true });
    await page.waitForFunction(() => !document.getElementById("again").hidden, null, { timeout: 15000 });
    const closed = await page.evaluate(() => ({
      stdin: window.bbsapply.terminal.options.disableStdin,
      status: document.getElementById("status").textContent,
    }));
    say({ dropped: closed });
    await page.click("#again");
    await waitForText(page, "Enter Your Handle:");
    await answer(page, 0, () => page.keyboard.press("Enter"));
  },

  async portrait(page) {
    // The form's first screen, or its word that the window is too small.
    // (whichever comes; the other wait's end is of no account)
    await Promise.race(["Enter Your Handle:", "This form needs a window"].map(
      (text) => waitForText(page, text).catch(() => null)));
    const look = await page.evaluate(() => ({
      size: [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows],
      narrow: !document.getElementById("narrow").hidden,
      font: window.bbsapply.terminal.options.fontSize,
    }));
    say({ portrait: look });
    if (!look.narrow) {
      await answer(page, 0, () => page.tap('#keys button[data-key="Enter"]'));
      return;
    }
    // The offer taken: the plain form, answered from the key row's Enter.
    await page.tap("#narrow a");
    await page.waitForURL(/[?]plain/, { timeout: 10000 });
    await page.waitForFunction(() => window.bbsapply && window.bbsapply.plain, null, { timeout: 10000 });
    await waitForText(page, "Enter Your Handle:");
    say({ plain_size: await page.evaluate(() => [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows]) });
    await answer(page, 0, () => page.tap('#keys button[data-key="Enter"]'));
    for (let i = 0; i < 3 && !(await statusText(page)).includes("ended"); ++i) {
      await page.tap('#keys button[data-key="Enter"]');
      await new Promise((done) => setTimeout(done, 300));
    }
    await waitForStatus(page, "ended");
    say({ ended: await statusText(page) });
  },

  // The page left idle: its clock run on past the keep-alive's period,
  // an IAC NOP goes to the form, and the run goes on.
  async idle(page) {
    const sent = [];
    page.on("websocket", (socket) => socket.on("framesent", (frame) => sent.push(Buffer.from(frame.payload))));
    await page.clock.install();
    await page.goto(url);
    await waitForText(page, "Enter Your Handle:");
    const nops = () => sent.filter((frame) => frame.length === 2 && frame[0] === 255 && frame[1] === 241).length;
    const before = nops();
    await page.clock.runFor(46000);
    for (let i = 0; i < 20 && nops() === before; ++i) await new Promise((done) => setTimeout(done, 100));
    say({ keep_alive: { before, after: nops() } });
    // Hidden (another tab in front), the form's bell shows in the title;
    // seen again, the title is the board's.
    const hide = (hidden) => page.evaluate((now) => {
      Object.defineProperty(document, "hidden", { get: () => now, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    const board = await page.title();
    await hide(true);
    await page.keyboard.press("ArrowUp");  // a key that moves between lines: the bell
    await page.waitForFunction((was) => document.title !== was, board, { timeout: 5000 }).catch(() => null);
    const rung = await page.title();
    await hide(false);
    say({ hidden_title: { board, rung, seen: await page.title() } });
    await answer(page, 0, () => page.keyboard.press("Enter"));
  },

  // A tablet whose soft keyboard opens: the visual viewport (stood in for
  // here, as no browser driven from a script opens a soft keyboard) loses
  // most of its height, and the form keeps its rows above the keyboard.
  async keyboard(page) {
    await page.addInitScript(() => {
      const viewport = new EventTarget();
      let height = window.innerHeight;
      Object.defineProperty(viewport, "height", { get: () => height });
      Object.defineProperty(viewport, "width", { get: () => window.innerWidth });
      Object.defineProperty(window, "visualViewport", { value: viewport, configurable: true });
      window.openSoftKeyboard = (left) => { height = left; viewport.dispatchEvent(new Event("resize")); };
    });
    await page.goto(url);
    await waitForText(page, "Enter Your Handle:");
    const look = () => page.evaluate(() => ({
      size: [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows],
      bottom: document.getElementById("terminal").getBoundingClientRect().bottom,
    }));
    const before = await look();
    await page.evaluate(() => window.openSoftKeyboard(400));
    await page.waitForFunction(() => document.getElementById("terminal").getBoundingClientRect().bottom <= 400,
                               null, { timeout: 5000 }).catch(() => null);
    await waitForText(page, "Enter Your Handle:");
    say({ soft_keyboard: { before, after: await look() } });
    await answer(page, 0, () => page.tap('#keys button[data-key="Enter"]'));
  },

  // Each way 400 ms: what the page shows from the first byte is UTF-8,
  // the board's glyphs whole.
  async slow(page) {
    const frames = [];
    page.on("websocket", (socket) => socket.on("framereceived", (frame) => frames.push(Buffer.from(frame.payload))));
    await page.goto(url);
    await waitForText(page, "Enter Your Handle:", 20000);
    let utf8 = true;
    try {
      new TextDecoder("utf-8", { fatal: true }).decode(dataOf(Buffer.concat(frames)));
    } catch (notUtf8) {
      utf8 = false;
    }
    say({ slow: { utf8, bytes: frames.reduce((sum, frame) => sum + frame.length, 0),
                  replaced: (await screen(page)).lines.some((l) => l.text.includes("\ufffd")) } });
    await answer(page, 0, () => page.keyboard.press("Enter"));
  },

  async down(page) {
    await waitForStatus(page, "cannot be reached");
    say({ down: await statusText(page), again: await page.evaluate(() => !document.getElementById("again").hidden) });
  },
};

(async () => {
  const browser = await launch();
  let page = null;
  try {
    const phone = ["phone", "portrait", "keyboard"].includes(scenario);
    const context = await browser.newContext({
      viewport: scenario === "phone" ? { width: 844, height: 390 }
        : scenario === "portrait" ? { width: 390, height: 844 }
        : scenario === "keyboard" ? { width: 1024, height: 768 } : { width: 1000, height: 640 },
      isMobile: phone, hasTouch: phone, deviceScaleFactor: phone ? 3 : 1,
    });
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(url).origin });
    page = await context.newPage();
    if (!["reader", "slow", "idle", "keyboard"].includes(scenario)) await page.goto(url);
    await scenarios[scenario](page);
    // The painted form's sign-off, where the scenario has not ended the run.
    if (!["down", "reader"].includes(scenario) && !(await statusText(page)).includes("ended")) {
      await waitForText(page, "Z\u00fcl V\u00earn");  // the sign-off, whose poll takes the key
      await page.keyboard.type("x");
      await waitForStatus(page, "ended");
      say({ ended: await statusText(page) });
    }
  } catch (error) {
    say({ failed: String(error && error.message || error) });
    try {
      const seen = await screen(page);
      say({ at_failure: seen.lines.map((l) => l.text) });
    } catch (ignored) { /* the page is gone */ }
  } finally {
    await browser.close();
  }
})();
