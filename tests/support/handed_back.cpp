/*
 * Feeds a run's output to an emulator, then probes what state it left behind. The probes build on
 * each other's screen, so their order matters.
 */
#include "support/handed_back.hpp"

#include "support/vterm_screen.hpp"

std::string terminal_faults_after(std::string_view output) {
  EmulatedTerminal term;
  term.feed(output);
  std::string faults;
  if (!term.cursor_visible()) faults += "the cursor is hidden; ";
  term.feed("\x1b[1;1HA");  // in whatever pen the run left
  auto pen = term.cell(1, 1);
  if (pen.fg != -1 || pen.bg != -1 || pen.bold || pen.blink) {
    faults += "the attributes are not reset; ";
  }
  term.feed("\x1b[2J\x1b[1;1H" + std::string(85, 'w'));
  if (term.row_text(1) != std::string(80, 'w') || term.row_text(2) != "wwwww") faults += "autowrap is off; ";
  // The line end on row 25 scrolls everything up by one: "last" moves to row 24 and the five w's
  // from row 2 to row 1.
  term.feed("\x1b[25;1Hlast\r\n");
  if (term.row_text(24) != "last" || term.row_text(1) != "wwwww") faults += "the scroll region is not the whole screen; ";
  return faults;
}
