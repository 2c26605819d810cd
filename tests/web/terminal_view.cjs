// What the tests' drivers share of the callers' page in a real browser:
// the browser, the terminal's rows as text with their colours, and a
// bounded wait for a text on the screen.
"use strict";
const { chromium } = require("playwright-core");

// Debian's chromium, headless (as root, without its sandbox).
async function launch() {
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  return chromium.launch({
    executablePath: process.env.BBSAPPLY_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage"].concat(root ? ["--no-sandbox"] : []),
  });
}

// The terminal's rows as text, and each cell's foreground (a palette
// index, -1 for the default).
async function screen(page) {
  return page.evaluate(() => {
    const terminal = window.bbsapply.terminal;
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      const cells = [];
      let text = "";
      for (let x = 0; x < terminal.cols; ++x) {
        const cell = line.getCell(x);
        const chars = cell.getChars() || " ";
        text += chars;
        const palette = cell.isFgPalette();
        cells.push(palette ? cell.getFgColor() : -1);
      }
      rows.push({ text: text.replace(/ +$/, ""), fg: cells });
    }
    return { cols: terminal.cols, rows: terminal.rows, lines: rows };
  });
}

async function waitForText(page, text, timeout = 20000) {
  await page.waitForFunction((wanted) => {
    const terminal = window.bbsapply && window.bbsapply.terminal;
    if (!terminal) return false;
    const buffer = terminal.buffer.active;
    for (let y = 0; y < terminal.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      if (line && line.translateToString(true).includes(wanted)) return true;
    }
    return false;
  }, text, { timeout });
}

module.exports = { launch, screen, waitForText };
