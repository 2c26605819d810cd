// The caller's page: xterm.js as the terminal, and a small telnet client
// that speaks to the board's form through the WebSocket proxy the page came
// from (websockify, binary frames). It agrees to what the form asks of a
// terminal (ECHO, SUPPRESS-GO-AHEAD, BINARY, NAWS with the terminal's size
// and every resize, TERMINAL-TYPE) and refuses the rest; IAC is doubled in
// what the caller types.
"use strict";

(function () {
  const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
  const BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;
  const TTYPE_IS = 0, TTYPE_SEND = 1;
  const TERMINAL_NAME = "xterm.js";

  // The PC's sixteen colours, as a board's art expects them: the
  // terminal's own "black" is grey.
  const theme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };

  const terminal = new Terminal({
    cols: 80, rows: 25, theme: theme, fontFamily: "monospace", fontSize: 16,
    cursorBlink: true, convertEol: false, scrollback: 0, allowProposedApi: false,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  const holder = document.getElementById("terminal");
  const status = document.getElementById("status");
  terminal.open(holder);
  fit.fit();
  terminal.focus();
  // For whoever looks at the page from outside it (a test's browser).
  window.bbsapply = { terminal: terminal };

  // The form's WebSocket beside the page, wherever the page lives
  // ("https://board/apply/" has "wss://board/apply/socket").
  const address = new URL("socket", location.href);
  address.protocol = location.protocol === "https:" ? "wss:" : "ws:";
  const socket = new WebSocket(address.href, ["binary"]);
  socket.binaryType = "arraybuffer";

  // What each side has agreed to.
  const agreed = { naws: false, ttype: false, binaryOut: false };

  function send(bytes) {
    if (socket.readyState === WebSocket.OPEN) socket.send(new Uint8Array(bytes));
  }
  function reply(verb, option) { send([IAC, verb, option]); }
  function windowReport() {
    if (!agreed.naws) return;
    const cols = terminal.cols, rows = terminal.rows;
    const sides = [cols >> 8, cols & 255, rows >> 8, rows & 255];
    const body = [];
    for (const byte of sides) {
      body.push(byte);
      if (byte === IAC) body.push(IAC);
    }
    send([IAC, SB, NAWS].concat(body, [IAC, SE]));
  }

  // The form's requests: the ones a terminal needs are agreed to, once.
  function onWill(option) {
    if (option === ECHO || option === SGA || option === BINARY) reply(DO, option);
    else reply(DONT, option);
  }
  function onDo(option) {
    if (option === NAWS) {
      if (!agreed.naws) reply(WILL, NAWS);
      agreed.naws = true;
      windowReport();
    } else if (option === TTYPE) {
      if (!agreed.ttype) reply(WILL, TTYPE);
      agreed.ttype = true;
    } else if (option === SGA || option === BINARY) {
      if (option === BINARY) agreed.binaryOut = true;
      reply(WILL, option);
    } else {
      reply(WONT, option);
    }
  }
  function onSubnegotiation(bytes) {
    if (bytes[0] === TTYPE && bytes[1] === TTYPE_SEND) {
      const name = Array.from(TERMINAL_NAME, (c) => c.charCodeAt(0));
      send([IAC, SB, TTYPE, TTYPE_IS].concat(name, [IAC, SE]));
    }
  }

  // The stream from the form: data for the terminal, commands taken out.
  let state = "data", verb = 0, sub = [], lastWasCr = false;
  function received(bytes) {
    const data = [];
    for (const byte of bytes) {
      switch (state) {
        case "data":
          if (byte === IAC) { state = "iac"; break; }
          if (lastWasCr && byte === 0) { lastWasCr = false; break; }  // CR NUL is CR
          lastWasCr = byte === 13;
          data.push(byte);
          break;
        case "iac":
          if (byte === IAC) { data.push(IAC); state = "data"; }
          else if (byte >= WILL && byte <= DONT) { verb = byte; state = "option"; }
          else if (byte === SB) { sub = []; state = "sb"; }
          else state = "data";  // NOP, GA, DM and the rest: nothing to show
          break;
        case "option":
          if (verb === WILL) onWill(byte);
          else if (verb === DO) onDo(byte);
          else if (verb === DONT && byte === NAWS) agreed.naws = false;
          state = "data";
          break;
        case "sb":
          if (byte === IAC) state = "sb-iac";
          else if (sub.length < 256) sub.push(byte);
          break;
        case "sb-iac":
          if (byte === SE) { onSubnegotiation(sub); state = "data"; }
          else { if (sub.length < 256) sub.push(byte); state = "sb"; }
          break;
      }
    }
    if (data.length) terminal.write(new Uint8Array(data));
  }

  socket.onmessage = (message) => received(new Uint8Array(message.data));
  socket.onclose = () => {
    status.textContent = "The connection has ended. Reload the page to call again.";
    terminal.options.cursorBlink = false;
  };
  socket.onerror = () => { status.textContent = "The board cannot be reached now."; };

  // What the caller types, in UTF-8, IAC doubled.
  const encoder = new TextEncoder();
  terminal.onData((text) => {
    const out = [];
    for (const byte of encoder.encode(text)) {
      out.push(byte);
      if (byte === IAC) out.push(IAC);
    }
    send(out);
  });
  terminal.onResize(windowReport);
  window.addEventListener("resize", () => fit.fit());

  // The bell: seen (the terminal's outline flashes) and heard (a short
  // tone, once the page has been typed into, as browsers ask).
  let audio = null;
  terminal.onKey(() => {
    if (!audio && window.AudioContext) audio = new AudioContext();
  });
  terminal.onBell(() => {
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
})();
