// Drives the callers' web page in a real browser (Debian's chromium,
// headless, through playwright-core; no browser is downloaded), as a caller
// would, and prints what it saw as one JSON object a line:
//
//   node drive.cjs URL whole ANSWERS_JSON   a whole application, typed
//   node drive.cjs URL close                the tab closed mid-answer
//
// Every wait is bounded; a step that times out prints {"failed": ...}.
"use strict";
const { screen, waitForText, launch } = require("./terminal_view.cjs");

const [url, scenario, answersJson] = process.argv.slice(2);
const say = (object) => process.stdout.write(JSON.stringify(object) + "\n");

let page = null;
(async () => {
  const browser = await launch();
  try {
    // The test's own certificate, made for the run, is no authority's.
    page = await browser.newPage({ viewport: { width: 1000, height: 640 }, ignoreHTTPSErrors: true });
    await page.goto(url);
    say({ title: await page.title() });
    await waitForText(page, "Enter Your Handle:");
    if (scenario === "close") {
      await page.keyboard.type("zed");
      await page.keyboard.press("Enter");
      await waitForText(page, "Group Affiliations:");
      await page.keyboard.type("gro");
      await waitForText(page, "Group Affiliations:gro");  // the keys reached the form
      await page.close();
      say({ closed: true });
      return;
    }
    say({ first: await screen(page) });
    const answers = JSON.parse(answersJson);
    for (let i = 0; i < answers.length; ++i) {
      await page.keyboard.type(answers[i]);
      await page.keyboard.press("Enter");
      if (i === 1) {
        // A window too small for the form, then large again: the page's
        // terminal follows the window, and tells the form (NAWS).
        await waitForText(page, "Do You Own A Console Copier?");
        await page.setViewportSize({ width: 300, height: 200 });
        await waitForText(page, "This form needs a window");
        say({ small: await page.evaluate(() => [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows]) });
        say({ small_text: (await screen(page)).lines.map((l) => l.text.trim()).filter((t) => t).join(" ") });
        await page.setViewportSize({ width: 1000, height: 640 });
        await waitForText(page, "Do You Own A Console Copier?");
        say({ large: await page.evaluate(() => [window.bbsapply.terminal.cols, window.bbsapply.terminal.rows]) });
      }
    }
    await waitForText(page, "AS A PRIVATE FILE TO THE SYSOP");
    await waitForText(page, "Z\u00fcl V\u00earn");  // the sign-off, whose poll takes the key
    await page.keyboard.type("x");
    await page.waitForFunction(() => document.getElementById("status").textContent.includes("ended"),
                               null, { timeout: 10000 });
    say({ ended: await page.evaluate(() => document.getElementById("status").textContent) });
  } catch (error) {
    say({ failed: String(error && error.message || error) });
    try { const seen = await screen(page); say({ at_failure: seen.lines.map((l) => l.text), size: [seen.cols, seen.rows] }); } catch (ignored) { /* the page is gone */ }
  } finally {
    await browser.close();
  }
})();
