// Makes the README's pictures from a real run: the program under a
// pseudo-terminal, its screen read through libvterm and written as SVG.
//   screenshot OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "support/pty_session.hpp"
#include "support/screen_text.hpp"
#include "support/temp_folder.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The PC text palette, by the terminal's palette index.
const char* rgb(int index, bool foreground) {
  // Terminal order, not PC order: 1 is red and 4 is blue. Index 3 is brown, with its green at half
  // strength.
  static const char* palette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                    "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                    "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};
  // The negative indexes for default and RGB colours land here too, giving light grey on black.
  if (index < 0 || index > 15) return foreground ? palette[7] : palette[0];
  return palette[index];
}

// These would be read as markup in the text of an element. Quotes need no escape, as the glyph
// never goes into an attribute.
std::string escape(const std::string& glyph) {
  if (glyph == "&") return "&amp;";
  if (glyph == "<") return "&lt;";
  if (glyph == ">") return "&gt;";
  return glyph;
}

void write_svg(EmulatedTerminal& screen, const std::string& path) {
  // Pixels per cell, so 80 x 25 cells make a picture of 800 x 500.
  constexpr int w = 10, h = 20;
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 80 * w << "\" height=\"" << 25 * h
      << "\" shape-rendering=\"crispEdges\">\n<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n"
      << "<g font-family=\"DejaVu Sans Mono, monospace\" font-size=\"16\">\n";
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      auto cell = screen.cell(row, column);
      // Cells count from 1 and pixels from 0: row 2, column 3 starts at x 20, y 20.
      int x = (column - 1) * w, y = (row - 1) * h;
      const char* fg = rgb(cell.fg, true);
      const char* bg = rgb(cell.bg, false);
      // Black (0) and the default (-1) need no rectangle, since the picture's background is
      // already black.
      if (cell.bg > 0) out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h << "\" fill=\"" << bg << "\"/>";
      // Fills part of the cell in the foreground colour, with offsets from its top left corner. An
      // opacity below 1 lets the cell's background through, which is how the shade characters get
      // their mixed colour.
      auto rect = [&](int rx, int ry, int rw, int rh, double opacity = 1) {
        out << "<rect x=\"" << x + rx << "\" y=\"" << y + ry << "\" width=\"" << rw << "\" height=\"" << rh
            << "\" fill=\"" << fg << "\" fill-opacity=\"" << opacity << "\"/>";
      };
      // Block elements are drawn as cells, so the art joins up as on a PC screen.
      const std::string& g = cell.glyph;
      if (g == "█") rect(0, 0, w, h);
      else if (g == "▀") rect(0, 0, w, h / 2);
      else if (g == "▄") rect(0, h / 2, w, h / 2);
      else if (g == "▌") rect(0, 0, w / 2, h);
      else if (g == "▐") rect(w / 2, 0, w / 2, h);
      else if (g == "░") rect(0, 0, w, h, 0.25);
      else if (g == "▒") rect(0, 0, w, h, 0.5);
      else if (g == "▓") rect(0, 0, w, h, 0.75);
      else if (g == "■") rect(2, 6, 6, 8);
      else if (g != " ") {
        // The y of SVG text is its baseline, so 15 of the cell's 20 pixels lie above it and 5 are
        // left for descenders.
        out << "<text x=\"" << x << "\" y=\"" << y + 15 << "\" fill=\"" << fg << "\">" << escape(g) << "</text>";
      }
    }
    out << "\n";
  }
  out << "</g>\n</svg>\n";
}

// Waits up to five seconds for `then` after sending. main passes an empty text when it only needs
// the wait.
bool type(PtySession& session, const std::string& text, const std::function<bool()>& then) {
  session.send(text);
  return session.wait_until(then, ms(5000));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screenshot OUTPUT_FOLDER\n";
    return 2;
  }
  std::string out = argv[1];
  // Declared before the session, so it is destroyed after it and the folder outlasts the program's
  // run.
  TempFolder folder;
  PtySession session(folder.path());
  auto& screen = session.screen();
  // What the screen showed when a step did not come, for the one who runs it.
  auto failed = [&](const char* step) {
    std::cerr << "screenshot: " << step << " did not show; the screen was:\n";
    std::cerr << screen_text(screen);
    return 1;
  };
  if (!session.wait_for_text(14, "Enter Your Handle:")) return failed("the first question");
  const char* answers[] = {"Cobalt", "Night Owls", "Yes", "9", "Robin Vale"};
  // The answers go out without waiting for each question; the check on the last one below covers
  // them all.
  for (const char* text : answers) session.send(std::string(text) + "\r");
  auto shown = [&](const std::string& text) {
    // Any of these rows will do, so the check does not depend on where the answer ends up.
    for (int row = 14; row <= 24; ++row) {
      if (screen.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
  if (!type(session, "", [&] { return shown("Real Name:Robin Vale"); })) {
    return failed("the real name");
  }
  session.send("555-0177\rThe Quiet Loft\rMidnight Exchange\r");
  // row_text drops trailing blanks, so equality with "3)" means the prompt is there and nothing
  // has been typed after it.
  if (!type(session, "", [&] { return screen.row_text(24) == "3)"; })) return failed("the third reference");
  // No Enter yet: the first picture is to show an answer still being typed, and the wait below
  // makes sure all of it is on the screen.
  session.send("Parallax BBS");
  if (!type(session, "", [&] { return screen.row_text(24) == "3) Parallax BBS"; })) return failed("the typed reference");
  write_svg(screen, out + "/screen-questions.svg");
  // Enter completes the reference left open for the picture, and the remaining answers follow.
  session.send("\r");
  const char* rest[] = {"Starfall", "Ironwood", "Lantern", "Door games", "Art packs", "A fast line",
                        "I call every night", "I upload a lot", "Please!"};
  for (const char* text : rest) session.send(std::string(text) + "\r");
  // The second picture is taken only once the sign-off name is on row 21.
  if (!type(session, "", [&] { return screen.row_text(21).find(sign_off_name()) != std::string::npos; })) {
    return failed("the sign-off");
  }
  write_svg(screen, out + "/screen-closing.svg");
  session.send("x");
  // The program's own exit status becomes the tool's, or 1 if it has not ended in time.
  return session.wait_exit().value_or(1);
}
