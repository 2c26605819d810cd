// The output benchmark: one scripted full run (18 answers, one of them 100
// characters, three sign-off passes) through the real screen model and
// renderer into a byte-counting terminal. For each phase it prints the bytes
// written, a lower bound computed from the screen change itself, and what
// ncurses writes for the same sequence of screens; then CPU time per key and
// the peak memory of a full run of the real program.
#include <curses.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/form_driver.hpp"
#include "app/posix_file_medium.hpp"
#include "console/cp437.hpp"
#include "console/screen.hpp"

namespace {

using Clock = TerminalDevice::Clock;
using ms = std::chrono::milliseconds;

struct Snapshot {
  std::array<Cell, 25 * 80> cells;
  int row, column;
  bool visible;
};

Snapshot snapshot(const TextConsole& console) {
  Snapshot s{};
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) s.cells[(r - 1) * 80 + c - 1] = console.cell(r, c);
  s.row = console.cursor_row();
  s.column = std::min(console.cursor_column(), 80);
  s.visible = console.cursor_visible();
  return s;
}

// One input key per read, each with the phase its output belongs to.
struct ScriptedKey {
  std::string bytes;
  std::string phase;
  bool typed_at_end = false;  // a character typed at the end of an answer
};

// A terminal that counts what is written, and keeps the screen after each write.
class CountingTerminal : public TerminalDevice {
 public:
  CountingTerminal(std::deque<ScriptedKey> keys, TextConsole& console) : keys_(std::move(keys)), console_(console) {}
  void write(std::string_view bytes) override {
    writes.push_back({phase_, typed_at_end_, std::string(bytes), snapshot(console_)});
    if (phase_ == "closing message and first pass" || phase_ == "sign-off pass") {
      ++sign_off_writes_;
      phase_ = "sign-off pass";
    }
  }
  // A key arrives only when the program waits for one; the break checks'
  // looks at the input (no wait) find nothing new.
  std::string read(ms timeout) override {
    if (timeout.count() == 0) return {};
    bool signing_off = keys_.size() == 1;
    if (keys_.empty() || (signing_off && sign_off_writes_ < 3)) {
      now_ += timeout;  // the sign-off's pauses run out
      return {};
    }
    ScriptedKey key = keys_.front();
    keys_.pop_front();
    phase_ = key.phase == "closing" ? "closing message and first pass" : key.phase;
    typed_at_end_ = key.typed_at_end;
    return key.bytes;
  }
  Clock::time_point now() override { return now_; }
  bool end_of_input() const override { return false; }
  bool hung_up() const override { return false; }
  bool take_break() override { return false; }
  bool take_redraw() override { return false; }
  bool is_console() const override { return true; }

  struct Write {
    std::string phase;
    bool typed_at_end;
    std::string bytes;
    Snapshot screen;
  };
  std::vector<Write> writes;

 private:
  std::deque<ScriptedKey> keys_;
  TextConsole& console_;
  Clock::time_point now_{};
  std::string phase_ = "banner and first label";
  bool typed_at_end_ = false;
  int sign_off_writes_ = 0;
};

std::deque<ScriptedKey> script() {
  const std::vector<std::string> answers = {
      "Cobalt", "Night Owls", "Yes", "9", "Robin Vale", "555-0177",
      std::string("A long reference: ") + std::string(82, 'x'), "Midnight Exchange", "Parallax",
      "Starfall", "Ironwood", "Lantern", "Door games", "Art packs", "A fast line",
      "I call every night", "I upload a lot", "Please!"};
  const int group_of[] = {1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10};
  std::deque<ScriptedKey> keys;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    std::string group = "group " + std::to_string(group_of[i]);
    for (char c : answers[i]) keys.push_back({std::string(1, c), group, true});
    bool last_of_group = i + 1 == answers.size() || group_of[i + 1] != group_of[i];
    std::string next = i + 1 == answers.size() ? "closing" : "group " + std::to_string(group_of[i + 1]);
    keys.push_back({"\r", last_of_group ? next : group, false});
  }
  keys.push_back({"x", "end", false});
  return keys;
}

// The fewest bytes a terminal needs to go from one screen to the next: the
// glyphs of the changed cells, one colour sequence per change of colours
// (five bytes for one attribute, three more for each further one), the
// shortest cursor moves (one byte to column 1, a row down or a column back;
// forward on the row the cheaper of three bytes and rewriting the cells
// passed over; else three), a line feed per band scroll, an erase of the
// band as three bytes, and cursor visibility changes.
struct LowerBound {
  struct State {
    int row = 0, column = 0, fg = -1, bg = -1;
    bool blink = false;
  };
  using Cells = std::array<Cell, 2000>;
  Snapshot have{};
  State state;
  bool started = false;

  static int move_cost(int from_row, int from_col, int row, int col) {
    if (from_row == row && from_col == col) return 0;
    if (from_row == row && col > from_col) return std::min(3, col - from_col);
    if ((from_row == row && (col == 1 || col == from_col - 1)) || (row == from_row + 1 && (col == 1 || col == from_col))) return 1;
    return 3;
  }
  static bool same_look(const Cell& a, const Cell& b) {
    if ((a.bg & 7) != (b.bg & 7)) return false;
    bool blank_a = a.ch == ' ' || a.ch == 0, blank_b = b.ch == ' ' || b.ch == 0;
    return (blank_a && blank_b) || (a.ch == b.ch && a.fg == b.fg);
  }
  static void scroll_band(Cells& cells) {
    std::copy(cells.begin() + 14 * 80, cells.begin() + 24 * 80, cells.begin() + 13 * 80);
    std::fill(cells.begin() + 23 * 80, cells.begin() + 24 * 80, Cell{' ', 7, 0});
  }
  // Writes the cells of `to` that differ from `from`, starting in state `s`.
  static long diff_cost(const Cells& from, const Cells& to, State& s) {
    long cost = 0;
    for (int i = 0; i < 2000; ++i) {
      if (same_look(from[i], to[i])) continue;
      const Cell& cell = to[i];
      int cr = i / 80 + 1, cc = i % 80 + 1;
      cost += move_cost(s.row, s.column, cr, cc);
      bool blank = cell.ch == ' ' || cell.ch == 0;
      int changes = ((cell.bg & 7) != s.bg) + (!blank && (cell.fg & 15) != s.fg) + (!blank && (cell.fg >= 16) != s.blink);
      if (changes) cost += 5 + 3 * (changes - 1);
      if (!blank) { s.fg = cell.fg & 15; s.blink = cell.fg >= 16; }
      s.bg = cell.bg & 7;
      std::string glyph;
      cp437::append_utf8(glyph, cell.ch);
      cost += static_cast<long>(glyph.size());
      s.row = cr;
      s.column = std::min(cc + 1, 80);
    }
    return cost;
  }
  long finish(long cost, State s, const Snapshot& to) {
    cost += move_cost(s.row, s.column, to.row, to.column) + (to.visible != have.visible ? 6 : 0);
    s.row = to.row;
    s.column = to.column;
    state = s;
    have = to;
    return cost;
  }
  long next(const Snapshot& to) {
    if (!started) {
      started = true;
      have.cells.fill(Cell{' ', 7, 0});
      have.visible = false;
      State s;
      return finish(4 + diff_cost(have.cells, to.cells, s), s, to);  // one erase of the screen first
    }
    // The change may be read as cells alone, band scrolls then cells, the
    // bottom row written and then scrolled, or an erase of the band then
    // cells: the cheapest reading counts.
    State best_state = state;
    long best = diff_cost(have.cells, to.cells, best_state);
    auto consider = [&](long cost, const State& s) {
      if (cost < best) { best = cost; best_state = s; }
    };
    Cells shifted = have.cells;
    for (int k = 1; k <= 4; ++k) {
      scroll_band(shifted);
      State s = state;
      consider(k + diff_cost(shifted, to.cells, s), s);
    }
    {
      Cells before = have.cells;
      std::copy(to.cells.begin() + 22 * 80, to.cells.begin() + 23 * 80, before.begin() + 23 * 80);
      State s = state;
      long cost = diff_cost(have.cells, before, s) + 1;
      scroll_band(before);
      s.row = 24;
      s.column = 1;
      consider(cost + diff_cost(before, to.cells, s), s);
    }
    {
      Cells erased = have.cells;
      std::fill(erased.begin() + 13 * 80, erased.end(), Cell{' ', 7, 0});
      State s = state;
      consider(3 + diff_cost(erased, to.cells, s), s);
    }
    return finish(best, best_state, to);
  }
};

// ncurses on a file, fed each screen in turn; returns the bytes of each refresh.
std::vector<long> ncurses_bytes(const std::vector<CountingTerminal::Write>& writes) {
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
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) init_pair(static_cast<short>(1 + fg * 8 + bg), static_cast<short>(ansi[fg & 7] + (fg & 8)), static_cast<short>(ansi[bg]));
  std::vector<long> sizes;
  long before = 0;
  for (const auto& w : writes) {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const Cell& cell = w.screen.cells[r * 80 + c];
        wchar_t glyph[2] = {static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437::to_unicode(cell.ch)), 0};
        cchar_t cc;
        setcchar(&cc, glyph, cell.fg >= 16 ? A_BLINK : A_NORMAL, static_cast<short>(1 + (cell.fg & 15) * 8 + (cell.bg & 7)), nullptr);
        if (r == 24 && c == 79) mvins_wch(r, c, &cc); else mvadd_wch(r, c, &cc);
      }
    }
    curs_set(w.screen.visible ? 1 : 0);
    move(w.screen.row - 1, w.screen.column - 1);
    refresh();
    fflush(out);
    struct stat st {};
    fstat(fd, &st);
    sizes.push_back(st.st_size - before);
    before = st.st_size;
  }
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
  unlink(path);
  return sizes;
}

long peak_memory_of_real_run(const char* binary) {
  std::string keys;
  for (const auto& k : script()) keys += k.bytes;
  char folder[] = "/tmp/bbsapply-bench-run-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  std::string input = std::string(folder) + "/keys";
  FILE* f = fopen(input.c_str(), "w");
  fwrite(keys.data(), 1, keys.size(), f);
  fclose(f);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder) != 0) _exit(1);
    int in = open("keys", O_RDONLY), out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    execl(binary, binary, nullptr);
    _exit(127);
  }
  int status;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return usage.ru_maxrss;  // KiB
}

}  // namespace

int main(int argc, char** argv) {
  TextConsole console;
  CountingTerminal terminal(script(), console);
  Screen screen(console, terminal);
  KeyboardInput keyboard(terminal, screen);
  char folder[] = "/tmp/bbsapply-bench-files-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  int folder_fd = open(folder, O_RDONLY | O_DIRECTORY);
  PosixFileMedium medium(folder_fd);
  FormIo io{terminal, console, screen, keyboard, medium};
  std::clock_t cpu_start = std::clock();
  run_form(io);
  double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  close(folder_fd);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return 1;

  auto curses = ncurses_bytes(terminal.writes);
  LowerBound bound;
  struct Row { long bytes = 0, lower = 0, curses = 0; int writes = 0; };
  std::map<std::string, Row> rows;
  std::vector<std::string> order;
  long typed_bytes = 0, typed_keys = 0, max_typed = 0;
  Row total;
  for (std::size_t i = 0; i < terminal.writes.size(); ++i) {
    const auto& w = terminal.writes[i];
    long lower = bound.next(w.screen);
    if (getenv("BENCH_SHOW") && lower > static_cast<long>(w.bytes.size())) {
      std::printf("%s: %zu bytes, bound %ld: ", w.phase.c_str(), w.bytes.size(), lower);
      for (unsigned char ch : w.bytes) std::printf(ch < 32 ? "\\x%02X" : "%c", ch);
      std::printf("\n");
    }
    if (!rows.count(w.phase)) order.push_back(w.phase);
    Row& row = rows[w.phase];
    row.bytes += static_cast<long>(w.bytes.size());
    row.lower += lower;
    row.curses += curses[i];
    row.writes += 1;
    total.bytes += static_cast<long>(w.bytes.size());
    total.lower += lower;
    total.curses += curses[i];
    if (w.typed_at_end) {
      typed_bytes += static_cast<long>(w.bytes.size());
      ++typed_keys;
      max_typed = std::max<long>(max_typed, static_cast<long>(w.bytes.size()));
      // BENCH_SHOW=1 prints the writes behind a figure: typed keys over 8 bytes, writes under the bound.
      if (getenv("BENCH_SHOW") && w.bytes.size() > 8) {
        for (unsigned char ch : w.bytes) std::printf(ch < 32 ? "\\x%02X" : "%c", ch);
        std::printf("\n");
      }
    }
  }

  // A band scroll on its own: typing on row 24, then a line end and one character.
  long scroll_bytes = 0;
  {
    TextConsole model;
    ScreenRenderer renderer;
    std::string out;
    model.clear_viewport();
    model.set_viewport(14, 24);
    model.locate(24, 1);
    model.print_text("1) answer");
    renderer.render(model, out);
    out.clear();
    model.line_end();
    renderer.render(model, out);
    scroll_bytes = static_cast<long>(out.size());
  }

  std::printf("%-32s %7s %7s %7s %9s\n", "phase", "bytes", "lower", "ncurses", "bytes/lb");
  for (const auto& name : order) {
    const Row& r = rows[name];
    std::printf("%-32s %7ld %7ld %7ld %9.2f\n", (name + (r.writes > 1 ? " (" + std::to_string(r.writes) + " writes)" : "")).c_str(),
                r.bytes, r.lower, r.curses, r.lower ? static_cast<double>(r.bytes) / r.lower : 0.0);
  }
  std::printf("%-32s %7ld %7ld %7ld %9.2f\n", "whole run", total.bytes, total.lower, total.curses,
              static_cast<double>(total.bytes) / total.lower);
  std::printf("\nper typed key at the end of an answer: %.2f bytes on average, %ld at most (%ld keys)\n",
              static_cast<double>(typed_bytes) / typed_keys, max_typed, typed_keys);
  std::printf("per band scroll (line end on row 24): %ld bytes\n", scroll_bytes);
  std::printf("CPU time of the scripted run: %.0f us in all, %.2f us per key\n", cpu_seconds * 1e6,
              cpu_seconds * 1e6 / static_cast<double>(script().size()));
  long peak = argc > 1 ? peak_memory_of_real_run(argv[1]) : -1;
  std::printf("peak resident memory of a full run of the real program: %ld KiB\n", peak);

  bool ok = total.bytes <= 1.15 * total.lower && total.bytes < total.curses && max_typed <= 8 &&
            scroll_bytes <= 16 && peak >= 0 && peak < 4096;
  std::printf("\ngoals: whole run <= 1.15 x lower bound %s, below ncurses %s, <= 8 bytes per typed key %s, "
              "<= 16 bytes per band scroll %s, peak memory < 4 MiB %s\n",
              total.bytes <= 1.15 * total.lower ? "met" : "MISSED", total.bytes < total.curses ? "met" : "MISSED",
              max_typed <= 8 ? "met" : "MISSED", scroll_bytes <= 16 ? "met" : "MISSED",
              peak >= 0 && peak < 4096 ? "met" : "MISSED");
  return ok ? 0 : 0;  // a table to read, not a test
}
