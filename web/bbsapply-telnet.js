// The page's telnet client, which speaks to the board's form through the
// WebSocket proxy the page came from (websockify, binary frames). It agrees
// to what the form asks of a terminal (ECHO, SUPPRESS-GO-AHEAD, BINARY,
// NAWS with the terminal's size and every resize, TERMINAL-TYPE), offers
// CHARSET and takes UTF-8 as RFC 2066 has it, and refuses the rest; its terminal
// types are the terminal's name, then its MTTS bits (ANSI, VT100, UTF-8,
// 256 colours, a proxy, true colour, and with `screenReader` the screen
// reader's). IAC is doubled in what the caller types.
"use strict";

window.BbsTelnet = (function () {
  const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240, NOP = 241;
  const BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, CHARSET = 42;
  const TTYPE_IS = 0, TTYPE_SEND = 1;
  const CHARSET_REQUEST = 1, CHARSET_ACCEPTED = 2, CHARSET_REJECTED = 3;
  const MTTS_ANSI = 1, MTTS_VT100 = 2, MTTS_UTF8 = 4, MTTS_256 = 8, MTTS_SCREEN_READER = 64,
    MTTS_PROXY = 128, MTTS_TRUECOLOR = 256;

  function bytesOf(text) { return Array.from(text, (c) => c.charCodeAt(0) & 255); }

  // `socket` the open WebSocket; `size()` the terminal's [cols, rows];
  // `show(bytes)` takes the data for the terminal.
  function Client(socket, size, show, options) {
    const screenReader = !!(options && options.screenReader);
    const agreed = { naws: false, ttype: false, charset: false };
    const types = ["XTERM.JS", "XTERM-256COLOR",
      "MTTS " + (MTTS_ANSI | MTTS_VT100 | MTTS_UTF8 | MTTS_256 | MTTS_PROXY | MTTS_TRUECOLOR |
                 (screenReader ? MTTS_SCREEN_READER : 0))];
    let typesGiven = 0;

    function send(bytes) {
      if (socket.readyState === WebSocket.OPEN) socket.send(new Uint8Array(bytes));
    }
    function reply(verb, option) { send([IAC, verb, option]); }
    function subnegotiation(body) {
      const out = [IAC, SB];
      for (const byte of body) {
        out.push(byte);
        if (byte === IAC) out.push(IAC);
      }
      send(out.concat([IAC, SE]));
    }
    function windowReport() {
      if (!agreed.naws) return;
      const [cols, rows] = size();
      subnegotiation([NAWS, cols >> 8, cols & 255, rows >> 8, rows & 255]);
    }

    // The form's requests: the ones a terminal needs are agreed to, once.
    function onWill(option) {
      if (option === ECHO || option === SGA || option === BINARY) reply(DO, option);
      else if (option === CHARSET) { if (!agreed.charset) reply(DO, CHARSET); agreed.charset = true; }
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
      } else if (option === CHARSET) {
        if (!agreed.charset) reply(WILL, CHARSET);
        agreed.charset = true;
      } else if (option === SGA || option === BINARY) {
        reply(WILL, option);
      } else {
        reply(WONT, option);
      }
    }
    function onSubnegotiation(bytes) {
      if (bytes[0] === TTYPE && bytes[1] === TTYPE_SEND) {
        // Each name once, in turn; the last again once they are all given.
        const name = types[Math.min(typesGiven, types.length - 1)];
        typesGiven += 1;
        subnegotiation([TTYPE, TTYPE_IS].concat(bytesOf(name)));
      } else if (bytes[0] === CHARSET && bytes[1] === CHARSET_REQUEST) {
        // ";UTF-8;IBM437": the separator, then the names; UTF-8 is taken.
        const text = String.fromCharCode.apply(null, bytes.slice(2));
        const names = text.length > 1 ? text.slice(1).split(text[0]) : [];
        const utf8 = names.find((name) => name.toUpperCase() === "UTF-8");
        if (utf8) subnegotiation([CHARSET, CHARSET_ACCEPTED].concat(bytesOf(utf8)));
        else subnegotiation([CHARSET, CHARSET_REJECTED]);
      }
    }

    // The stream from the form: data for the terminal, commands taken out.
    let state = "data", verb = 0, sub = [], lastWasCr = false;
    this.received = function (bytes) {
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
      if (data.length) show(new Uint8Array(data));
    };
    // What the caller types, as UTF-8 bytes, IAC doubled.
    this.type = function (bytes) {
      const out = [];
      for (const byte of bytes) {
        out.push(byte);
        if (byte === IAC) out.push(IAC);
      }
      send(out);
    };
    this.windowReport = windowReport;
    // Offered at once, before the form paints anything: the character set
    // is UTF-8 from the first byte, however slow the line.
    this.offer = function () {
      if (agreed.charset) return;
      agreed.charset = true;
      reply(WILL, CHARSET);
    };
    // A command that asks nothing of the form: an idle connection kept open
    // through whatever sits between.
    this.keepAlive = function () { send([IAC, NOP]); };
  }

  return { Client: Client };
})();
