// The caller's page: xterm.js as the terminal, the page's telnet client
// (bbsapply-telnet.js) to the board's form, and what a browser needs beside
// them: keys the browser would take kept for the form (and the ones it
// cannot mean as glyphs kept from it), a paste as one answer, a "Leave"
// control for the form's break key, a key row and a font that fits 80
// columns on a phone, the plain form read aloud for a screen reader, and a
// dropped connection shown for what it is, with a way to call again.
"use strict";

(function () {
  const BREAK = 0x1c;       // Ctrl+\, the form's break key
  const ERASE_WORD = 0x17;  // Ctrl+W: the plain form's word erase
  const LONGEST_ANSWER = 255;
  const KEEP_ALIVE_MS = 45000;
  const LEAST_FONT = 9, MOST_FONT = 16;  // below 9 px a phone's glyphs cannot be read
  const params = new URLSearchParams(location.search);
  const plain = params.has("plain");

  // The PC's sixteen colours, as a board's art expects them: the
  // terminal's own "black" is grey.
  const theme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };

  const holder = document.getElementById("terminal");
  const status = document.getElementById("status");
  const spoken = document.getElementById("spoken");
  const again = document.getElementById("again");
  const keyRow = document.getElementById("keys");
  const readerSwitch = document.getElementById("reader");
  const narrowNote = document.getElementById("narrow");
  readerSwitch.checked = plain;
  readerSwitch.addEventListener("change", () => {
    const to = new URL(location.href);
    if (readerSwitch.checked) to.searchParams.set("plain", ""); else to.searchParams.delete("plain");
    live = false;
    location.href = to.href;
  });

  const terminal = new Terminal({
    cols: 80, rows: 25, theme: theme, fontFamily: "monospace", fontSize: MOST_FONT,
    cursorBlink: true, convertEol: false, scrollback: plain ? 1000 : 0, allowProposedApi: false,
    screenReaderMode: plain,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(holder);

  // A phone or a tablet: the key row, and a font that fits 80 columns in
  // the width the screen has (the visual viewport, so that the soft
  // keyboard leaves the form its rows).
  const touch = window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  if (touch) keyRow.hidden = false;
  // The largest font, up to the page's own, at which the terminal holds
  // the form's 80 x 25; the least there is when none does.
  function layout() {
    const height = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    document.body.style.height = height + "px";
    let size = MOST_FONT;
    for (;;) {
      if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
      const fits = fit.proposeDimensions();
      if (!fits || (fits.cols >= 80 && fits.rows >= 25) || size === LEAST_FONT) {
        narrowNote.hidden = plain || !fits || fits.cols >= 80;
        break;
      }
      size -= 1;
    }
    fit.fit();
  }
  layout();
  window.addEventListener("resize", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);
  terminal.focus();

  // The form's WebSocket beside the page, wherever the page lives
  // ("https://board/apply/" has "wss://board/apply/socket").
  const address = new URL("socket", location.href);
  address.protocol = location.protocol === "https:" ? "wss:" : "ws:";
  const socket = new WebSocket(address.href, ["binary"]);
  socket.binaryType = "arraybuffer";
  let heard = false;  // the form has said something: the board was reached
  let live = true;    // until the connection ends
  const speech = plain ? new Speech(spoken) : null;
  const client = new BbsTelnet.Client(socket, () => [terminal.cols, terminal.rows], (bytes) => {
    heard = true;
    terminal.write(bytes);
    if (speech) speech.add(bytes);
  }, { screenReader: plain });
  window.bbsapply = { terminal: terminal, plain: plain };

  socket.onopen = () => client.offer();
  socket.onmessage = (message) => client.received(new Uint8Array(message.data));
  const keepAlive = setInterval(() => client.keepAlive(), KEEP_ALIVE_MS);
  socket.onclose = () => {
    live = false;
    clearInterval(keepAlive);
    // The terminal is closed for all to see: no cursor, no keys taken.
    terminal.options.disableStdin = true;
    terminal.options.cursorBlink = false;
    terminal.write("\x1b[?25l");
    holder.classList.add("closed");
    status.textContent = heard
      ? "The connection has ended. The answers given so far are saved."
      : "The board cannot be reached now. Try again later.";
    again.hidden = false;
    again.focus();
  };
  again.addEventListener("click", () => location.reload());

  // Leaving the page mid-run asks first.
  window.addEventListener("beforeunload", (event) => {
    if (!live) return;
    event.preventDefault();
    event.returnValue = "";
  });

  const encoder = new TextEncoder();
  function typed(text) {
    if (speech) speech.typed(text);
    client.type(Array.from(encoder.encode(text)));
  }
  terminal.onData((text) => { if (live) typed(text); });
  terminal.onResize(() => client.windowReport());

  // Keys the browser would take, or that a caller cannot mean as glyphs.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") return true;
    const key = event.key.toLowerCase();
    const control = event.ctrlKey && !event.altKey && !event.metaKey;
    if (control && key === "c" && terminal.hasSelection()) {
      if (navigator.clipboard) navigator.clipboard.writeText(terminal.getSelection()).catch(() => {});
      else document.execCommand("copy");
      return false;  // copied, nothing sent
    }
    if (control && key === "v") return false;  // the browser pastes
    // Ctrl+R and Ctrl+U are the plain form's keys; elsewhere, and Ctrl+L
    // always, no glyph a caller means and no reload either.
    if (control && (key === "l" || ((key === "r" || key === "u") && !plain))) {
      event.preventDefault();
      return false;
    }
    if (key === "backspace" && (event.ctrlKey || event.altKey)) {
      event.preventDefault();
      if (plain && live) client.type([ERASE_WORD]);
      return false;
    }
    return true;
  });

  // A paste is one answer: its line ends become blanks; one longer than an
  // answer takes is said, and what fits goes in.
  holder.addEventListener("paste", (event) => {
    event.preventDefault();
    event.stopImmediatePropagation();
    const text = (event.clipboardData || window.clipboardData).getData("text");
    let line = text.replace(/\r\n|\r|\n/g, " ").replace(/[\x00-\x1f\x7f]/g, "");
    if (line.length > LONGEST_ANSWER) {
      status.textContent = "The paste was " + line.length + " characters; an answer takes at most " +
        LONGEST_ANSWER + ", so the rest was left out.";
      line = line.slice(0, LONGEST_ANSWER);
    }
    if (live && line) typed(line);
    terminal.focus();
  }, true);

  // The controls: Leave sends the break key; the key row sends each key as
  // a terminal would.
  const sequences = {
    Esc: "\x1b", Tab: "\t", Ins: "\x1b[2~", Del: "\x1b[3~", Left: "\x1b[D", Right: "\x1b[C",
    Home: "\x1b[H", End: "\x1b[F", Enter: "\r",
  };
  for (const button of document.querySelectorAll("button[data-key]")) {
    button.addEventListener("click", () => {
      if (!live) return;
      const name = button.dataset.key;
      if (name === "Leave") client.type([BREAK]);
      else typed(sequences[name]);
      terminal.focus();
    });
  }

  // The bell: seen (the terminal's outline flashes), heard (a short tone,
  // once the page has been typed into, as browsers ask) and, while the page
  // is hidden, in the tab's title with the idle warning.
  const title = document.title;
  let audio = null;
  terminal.onKey(() => {
    if (!audio && window.AudioContext) audio = new AudioContext();
  });
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) document.title = title;
  });
  terminal.onBell(() => {
    if (document.hidden) document.title = "(!) " + title;
    if (speech) speech.bell();
    holder.classList.add("bell");
    setTimeout(() => holder.classList.remove("bell"), 150);
    if (!audio) return;
    const tone = audio.createOscillator(), gain = audio.createGain();
    tone.frequency.value = 880;
    gain.gain.value = 0.1;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.1);
  });

  // The plain form read aloud: each line once it ends, or once the form
  // waits after it (as after a prompt), into the live region; what the
  // form echoes of the caller's own keys is not said again.
  function Speech(region) {
    const decoder = new TextDecoder();
    let line = "", quiet = null, echo = [];
    const say = (text) => {
      const spokenLine = document.createElement("p");
      spokenLine.textContent = text;
      region.appendChild(spokenLine);
      while (region.childNodes.length > 40) region.removeChild(region.firstChild);
    };
    const flush = () => {
      const text = line.trim();
      line = "";
      if (text) say(text);
    };
    this.typed = (text) => {
      for (const c of text) {
        if (c === "\x7f" || c === "\b") echo.push("\b", " ", "\b");
        else if (c >= " ") echo.push(c);
      }
      if (echo.length > 1024) echo = echo.slice(-1024);
    };
    this.add = (bytes) => {
      for (const c of decoder.decode(bytes, { stream: true })) {
        if (echo.length && c === echo[0]) { echo.shift(); continue; }
        if (c === "\n") { echo = []; flush(); }
        else if (c >= " ") line += c;
      }
      clearTimeout(quiet);
      quiet = setTimeout(flush, 400);
    };
    this.bell = () => say("(bell)");
  }
})();
