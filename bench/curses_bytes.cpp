/*
 * Replays the screens through a real ncurses whose output goes to a temporary file, and measures
 * how much the file grows with each refresh. The screens share one curses session, so each size is
 * the cost of changing the previous screen into the next. The first size also holds what ncurses
 * writes to set the terminal up, while the bytes of endwin are not counted.
 */
#include "curses_bytes.hpp"

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "console/cp437.hpp"

std::vector<long> ncurses_bytes(const std::vector<Snapshot>& screens) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  std::setlocale(LC_ALL, "C.UTF-8");
  char path[] = "/tmp/bbsapply-bench-XXXXXX";
  int fd = mkstemp(path);
  FILE* out = fdopen(fd, "w");
  FILE* in = fopen("/dev/null", "r");
  SCREEN* screen = newterm(nullptr, out, in);
  set_term(screen);
  start_color();
  // Cells count blue as 1 and red as 4, curses the other way round.
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  auto pair_of = [](const Cell& cell) {
    // White on blue, 15 and 1, is pair 1 + 120 + 1 = 122; the init_pair loop must use the same
    // formula.
    int fg = cell.fg & 15, bg = cell.bg & 7;
    return fg == 7 && bg == 0 ? 0 : 1 + fg * 8 + bg;
  };
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      if (fg == 7 && bg == 0) continue;
      init_pair(static_cast<short>(1 + fg * 8 + bg), static_cast<short>(ansi[fg & 7] + (fg & 8)),
                static_cast<short>(ansi[bg]));
    }
  }
  std::vector<long> sizes;
  std::size_t before = 0;
  for (const Snapshot& s : screens) {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const Cell& cell = s.cells[static_cast<std::size_t>(r * 80 + c)];
        wchar_t glyph[2] = {static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437::to_unicode(cell.ch)), 0};
        cchar_t cc;
        setcchar(&cc, glyph, cell.fg >= 16 ? A_BLINK : A_NORMAL, static_cast<short>(pair_of(cell)), nullptr);
        // Adding a character in the last cell would push the cursor past the screen's end;
        // inserting leaves it in place.
        if (r == 24 && c == 79) {
          mvins_wch(r, c, &cc);
        } else {
          mvadd_wch(r, c, &cc);
        }
      }
    }
    curs_set(s.visible ? 1 : 0);
    move(s.row - 1, s.column - 1);
    refresh();
    fflush(out);
    std::ifstream file(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    sizes.push_back(static_cast<long>(all.size() - before));
    before = all.size();
  }
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
  unlink(path);
  return sizes;
}
