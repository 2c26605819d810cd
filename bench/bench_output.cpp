// The output benchmark: one scripted full run (18 answers, one of them 100
// characters, three sign-off passes) through the real screen model and
// renderer into a byte-counting terminal, for both kinds of caller (UTF-8
// and CP437 terminals).
// For each phase it prints the bytes written, a lower bound in the
// renderer's own vocabulary, and what a fairly configured ncurses writes for
// the same screens; then a vocabulary-free floor for the first screen, the
// bytes per typed key and per band scroll, the program's own CPU per key and
// the whole process's CPU per key on a pseudo-terminal beside a trivial echo
// program over the same steady keys, the peak memory of the real program,
// the time to the first question for six kinds of caller beside a program
// that only writes the same screen, what the probe costs, and how long --list takes on 1,000 and
// 10,000 applications. A missed goal gives a non-zero exit
// status; it is a measurement, not a test.
//
//   bench_output BINARY ECHO_PEER SCREEN_PEER
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "board/built_in_board.hpp"
#include "form/form_driver.hpp"
#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "list_cost.hpp"
#include "start_cost.hpp"

extern char** environ;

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

// A terminal that hands over the script a key per wait and counts what is
// written; with `keep_screens` it also keeps the screen after each write.
class ScriptTerminal : public TerminalDevice {
 public:
  ScriptTerminal(std::deque<ScriptedKey> keys, TextConsole& console, bool keep_screens)
      : keys_(std::move(keys)), console_(console), keep_screens_(keep_screens) {}
  void write(std::string_view bytes) override {
    total_bytes += bytes.size();
    if (keep_screens_) writes.push_back({phase_, typed_at_end_, std::string(bytes), snapshot(console_)});
    if (phase_ == "closing message and first pass" || phase_ == "sign-off pass") {
      ++sign_off_writes_;
      phase_ = "sign-off pass";
    }
  }
  // A key arrives only when the program waits for one; the break checks'
  // looks at the input (no wait) find nothing new.
  void read(ms timeout, std::vector<InputEvent>& events) override {
    if (timeout.count() == 0) return;
    bool signing_off = keys_.size() == 1;
    if (keys_.empty() || (signing_off && sign_off_writes_ < 3)) {
      now_ += timeout;  // the sign-off's pauses run out
      return;
    }
    ScriptedKey key = keys_.front();
    keys_.pop_front();
    // The steady keys run from the first one after the first screen to the
    // one before the last.
    if (!first_key_clock) first_key_clock = std::clock();
    if (keys_.empty()) last_key_clock = std::clock();
    phase_ = key.phase == "closing" ? "closing message and first pass" : key.phase;
    typed_at_end_ = key.typed_at_end;
    events.push_back(InputEvent::data_of(key.bytes));
  }
  Clock::time_point now() const override { return now_; }
  bool hung_up() const override { return false; }
  bool is_console() const override { return true; }

  struct Write {
    std::string phase;
    bool typed_at_end;
    std::string bytes;
    Snapshot screen;
  };
  std::vector<Write> writes;
  std::size_t total_bytes = 0;
  std::clock_t first_key_clock = 0, last_key_clock = 0;

 private:
  std::deque<ScriptedKey> keys_;
  TextConsole& console_;
  bool keep_screens_;
  Clock::time_point now_{};
  std::string phase_ = "banner and first label";
  bool typed_at_end_ = false;
  int sign_off_writes_ = 0;
};

// The application file in memory: the medium is the system's work, not the program's.
struct MemoryMedium : FileMedium {
  std::string content;
  void open(const std::string&) override {}
  void cut() override { content.clear(); }
  std::size_t write(std::string_view bytes) override {
    content += bytes;
    return bytes.size();
  }
  void sync() override {}
  void close() override {}
  void close_quietly() override {}
};

// One run of the script; with `keep_screens` every write and the screen
// after it. `steady_clock_ticks`, when given, gets the processor time from
// the first key to the last.
std::vector<ScriptTerminal::Write> scripted_run(TerminalDialect dialect, bool keep_screens = true,
                                                std::clock_t* steady_clock_ticks = nullptr) {
  TextConsole console;
  ScriptTerminal terminal(script(), console, keep_screens);
  Screen screen(console, terminal, dialect);
  RunLoop loop(terminal, screen);
  loop.assume_cp437(dialect.cp437, true);
  MemoryMedium medium;
  FormIo io{built_in_board(), terminal, screen, loop, medium};
  run_form(io, console);
  if (steady_clock_ticks) *steady_clock_ticks = terminal.last_key_clock - terminal.first_key_clock;
  return terminal.writes;
}

// The program's own CPU per steady key: the same run without keeping
// screens, many times, timed from the first key to the last.
double own_cpu_per_key_us(TerminalDialect dialect) {
  constexpr int runs = 40;
  std::clock_t ticks = 0;
  for (int i = 0; i < runs; ++i) {
    std::clock_t steady = 0;
    scripted_run(dialect, false, &steady);
    ticks += steady;
  }
  double seconds = static_cast<double>(ticks) / CLOCKS_PER_SEC;
  return seconds * 1e6 / (runs * static_cast<double>(script().size() - 1));
}

std::size_t glyph_bytes(std::uint8_t ch, bool cp437) {
  if (cp437) return 1;
  std::string glyph;
  cp437::append_utf8(glyph, ch);
  return glyph.size();
}

bool is_blank(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

// The fewest bytes the renderer's own vocabulary needs to go from one screen
// to the next, as a cost model: the glyphs of the changed cells, one colour
// sequence per change of colours (five bytes for one attribute, three more
// for each further one), the shortest cursor moves (one byte to column 1, a
// row down or a column back; forward on the row the cheaper of three bytes
// and rewriting the cells passed over; else three), a line feed per band
// scroll, an erase of the band as three bytes, and cursor visibility changes.
struct LowerBound {
  struct State {
    int row = 0, column = 0, fg = -1, bg = -1;
    bool blink = false;
  };
  using Cells = std::array<Cell, 2000>;
  bool cp437 = false;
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
    return (is_blank(a) && is_blank(b)) || (a.ch == b.ch && a.fg == b.fg);
  }
  static void scroll_band(Cells& cells) {
    std::copy(cells.begin() + 14 * 80, cells.begin() + 24 * 80, cells.begin() + 13 * 80);
    std::fill(cells.begin() + 23 * 80, cells.begin() + 24 * 80, Cell{' ', 7, 0});
  }
  // A colour sequence costs ESC [, its parameters, the semicolons between
  // them and the final m: five bytes for one two-digit parameter, three more
  // for each further one. The CP437 build's bright colours are bold (1) with
  // 30-37, left with 22, so intensity is a parameter of its own there; and a
  // reset (0), which leaves light grey on black in the ANSI-BBS convention,
  // may be the cheaper way.
  int colour_cost(const State& s, const Cell& cell, bool blank) const {
    int fg = blank ? s.fg : cell.fg & 15;
    bool blink = blank ? s.blink : cell.fg >= 16;
    int bg = cell.bg & 7;
    if (fg == s.fg && bg == s.bg && blink == s.blink) return 0;
    auto sequence = [](std::initializer_list<int> digits) {
      int cost = 2, count = 0;
      for (int d : digits) {
        if (d) cost += d + (count++ ? 1 : 0);
      }
      return cost + 1;
    };
    if (!cp437) {
      return sequence({bg != s.bg ? 2 : 0, fg != s.fg ? 2 : 0, blink != s.blink ? 2 : 0});
    }
    bool bold = fg >= 8, was_bold = s.fg >= 8;
    int from_reset = sequence({1, bold ? 1 : 0, blink ? 1 : 0, (fg & 7) != 7 ? 2 : 0, bg != 0 ? 2 : 0});
    if (s.fg < 0 || (s.blink && !blink)) return from_reset;
    int incremental = sequence({bold != was_bold ? (bold ? 1 : 2) : 0, blink && !s.blink ? 1 : 0,
                                (fg & 7) != (s.fg & 7) ? 2 : 0, bg != s.bg ? 2 : 0});
    return std::min(from_reset, incremental);
  }
  long diff_cost(const Cells& from, const Cells& to, State& s) const {
    long cost = 0;
    for (int i = 0; i < 2000; ++i) {
      if (same_look(from[i], to[i])) continue;
      const Cell& cell = to[i];
      int cr = i / 80 + 1, cc = i % 80 + 1;
      cost += move_cost(s.row, s.column, cr, cc);
      bool blank = is_blank(cell);
      cost += colour_cost(s, cell, blank);
      if (!blank) {
        s.fg = cell.fg & 15;
        s.blink = cell.fg >= 16;
      }
      s.bg = cell.bg & 7;
      cost += static_cast<long>(glyph_bytes(cell.ch, cp437));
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
      if (cost < best) {
        best = cost;
        best_state = s;
      }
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

// A floor for the first screen that owes nothing to any vocabulary: one
// erase, then the cells to paint in order with no cursor moves at all, the
// glyph bytes, the shortest colour sequence (four bytes) at each change of
// colours, and a run of one glyph as that glyph and a REP (ESC [ n b) where
// that is shorter.
long first_screen_floor(const Snapshot& screen, bool cp437) {
  long cost = 4;
  int fg = -1, bg = 0;
  bool blink = false;
  auto digits = [](long n) { return n < 10 ? 1 : n < 100 ? 2 : 3; };
  for (int i = 0; i < 2000;) {
    const Cell& cell = screen.cells[i];
    bool blank = is_blank(cell);
    if (blank && (cell.bg & 7) == 0) {
      ++i;
      continue;
    }
    bool changes = (cell.bg & 7) != bg || (!blank && ((cell.fg & 15) != fg || (cell.fg >= 16) != blink));
    if (changes) cost += 4;
    bg = cell.bg & 7;
    if (!blank) {
      fg = cell.fg & 15;
      blink = cell.fg >= 16;
    }
    int run = 1;
    while (i + run < 2000 && (i + run) % 80 != 0 && screen.cells[i + run] == cell) ++run;
    long glyph = static_cast<long>(glyph_bytes(cell.ch, cp437));
    cost += std::min(run * glyph, glyph + 3 + digits(run - 1));
    i += run;
  }
  return cost;
}

// ncurses on a file, fed each screen in turn; returns the bytes of each
// refresh, as UTF-8 and as a CP437 terminal would get them (each glyph one
// byte). Light grey on black is pair 0, the terminal's default pair, as a C
// programmer would have it; every other optimisation of xterm-256color
// (csr, dl, ech, rep, bce) stays.
struct CursesBytes {
  std::vector<long> utf8, cp437;
};
CursesBytes ncurses_bytes(const std::vector<ScriptTerminal::Write>& writes) {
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
  auto pair_of = [](const Cell& cell) {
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
  CursesBytes sizes;
  std::size_t before = 0;
  for (const auto& w : writes) {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const Cell& cell = w.screen.cells[r * 80 + c];
        wchar_t glyph[2] = {static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437::to_unicode(cell.ch)), 0};
        cchar_t cc;
        setcchar(&cc, glyph, cell.fg >= 16 ? A_BLINK : A_NORMAL, static_cast<short>(pair_of(cell)), nullptr);
        if (r == 24 && c == 79) {
          mvins_wch(r, c, &cc);
        } else {
          mvadd_wch(r, c, &cc);
        }
      }
    }
    curs_set(w.screen.visible ? 1 : 0);
    move(w.screen.row - 1, w.screen.column - 1);
    refresh();
    fflush(out);
    std::ifstream file(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string_view part = std::string_view(all).substr(before);
    before = all.size();
    long continuation = 0;
    for (char ch : part) continuation += (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
    sizes.utf8.push_back(static_cast<long>(part.size()));
    sizes.cp437.push_back(static_cast<long>(part.size()) - continuation);
  }
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
  unlink(path);
  return sizes;
}

std::string all_keys() {
  std::string keys;
  for (const auto& k : script()) keys += k.bytes;
  return keys;
}

// Reads what `fd` has within `timeout` into `out`; false when nothing came.
bool read_some(int fd, std::string& out, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[8192];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// The peak resident memory of the real binary, read from its own VmHWM once
// the closing screen shows (the whole run but the last key), so that nothing
// of the benchmark's own size is in it. Started with posix_spawn on pipes.
long peak_memory_kib(const char* binary, const char* charset) {
  char folder[] = "/tmp/bbsapply-bench-run-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder);
  char* argv[] = {const_cast<char*>(binary), const_cast<char*>(charset), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  long peak = -1;
  if (spawned == 0) {
    std::string keys = all_keys();
    keys.pop_back();  // the key that ends the sign-off
    if (::write(in[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size())) {
      std::string shown;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (shown.find("accepted...") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        read_some(out[0], shown, 100);
      }
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      }
    }
    [[maybe_unused]] auto n = ::write(in[1], "x", 1);
    close(in[1]);
    std::string rest;
    while (read_some(out[0], rest, 1000)) {
    }
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return peak;
}

// The whole process's CPU time per key on a real pseudo-terminal, over the
// steady keys: from the first key after the first screen to the one before
// the last (which ends the run); each key is sent once the answer to the one
// before has arrived. The time is the scheduler's own count
// (/proc/PID/schedstat, in nanoseconds): the rusage figures come in whole
// clock ticks, too coarse for a run of a few milliseconds.
double pty_cpu_per_key_us(const char* binary) {
  char folder[] = "/tmp/bbsapply-bench-pty-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder) != 0) _exit(126);
    // The character set given, as a pseudo-terminal here answers no question.
    char charset[] = "--charset=utf8";
    char* argv[] = {const_cast<char*>(binary), charset, nullptr};
    char* envp[] = {nullptr};
    execve(binary, argv, envp);
    _exit(127);
  }
  auto cpu_ns = [&] {
    double nanoseconds = -1;
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    schedstat >> nanoseconds;
    return nanoseconds;
  };
  std::string shown;
  read_some(master, shown, 2000);  // the first screen
  while (read_some(master, shown, 50)) {
  }
  std::string keys = all_keys();
  double first = cpu_ns(), last = -1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i + 1 == keys.size()) last = cpu_ns();
    if (::write(master, &keys[i], 1) != 1) break;
    read_some(master, shown, 2000);
    while (read_some(master, shown, 1)) {
    }
  }
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) read_some(master, shown, 10);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return (last - first) / 1e3 / static_cast<double>(keys.size() - 1);
}

// A band scroll on its own: typing on row 24, then a line end.
long band_scroll_bytes(TerminalDialect dialect) {
  TextConsole model;
  ScreenRenderer renderer(dialect);
  std::string out;
  model.clear_viewport();
  model.set_viewport(14, 24);
  model.locate(24, 1);
  model.print_text("1) answer");
  renderer.render(model, out);
  out.clear();
  model.line_end();
  renderer.render(model, out);
  return static_cast<long>(out.size());
}

struct BuildFigures {
  struct Row {
    long bytes = 0, bound = 0, curses = 0;
    int writes = 0;
  };
  std::map<std::string, Row> rows;
  std::vector<std::string> order;
  Row total;
  long typed_bytes = 0, typed_keys = 0, typed_most = 0;
  long first_bytes = 0, first_bound = 0, first_floor = 0, first_curses = 0;
  long scroll_bytes = 0;
  double own_cpu_us = 0;
};

BuildFigures measure(TerminalDialect dialect) {
  BuildFigures f;
  auto writes = scripted_run(dialect);
  auto curses = ncurses_bytes(writes);
  LowerBound bound;
  bound.cp437 = dialect.cp437;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& w = writes[i];
    long lower = bound.next(w.screen);
    long peer = dialect.cp437 ? curses.cp437[i] : curses.utf8[i];
    auto bytes = static_cast<long>(w.bytes.size());
    if (getenv("BENCH_SHOW") && (lower > bytes || (w.typed_at_end && bytes > 8))) {
      std::printf("%s: %ld bytes, bound %ld: ", w.phase.c_str(), bytes, lower);
      for (unsigned char ch : w.bytes) std::printf(ch < 32 || ch > 126 ? "\\x%02X" : "%c", ch);
      std::printf("\n");
    }
    if (i == 0) {
      f.first_bytes = bytes;
      f.first_bound = lower;
      f.first_floor = first_screen_floor(w.screen, dialect.cp437);
      f.first_curses = peer;
    }
    if (!f.rows.count(w.phase)) f.order.push_back(w.phase);
    for (BuildFigures::Row* row : {&f.rows[w.phase], &f.total}) {
      row->bytes += bytes;
      row->bound += lower;
      row->curses += peer;
      row->writes += 1;
    }
    if (w.typed_at_end) {
      f.typed_bytes += bytes;
      ++f.typed_keys;
      f.typed_most = std::max(f.typed_most, bytes);
    }
  }
  f.scroll_bytes = band_scroll_bytes(dialect);
  f.own_cpu_us = own_cpu_per_key_us(dialect);
  return f;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_output BINARY ECHO_PEER SCREEN_PEER\n");
    return 2;
  }
  // The programs start in folders of their own: their paths must not be relative.
  std::string binaries[3];
  for (int i = 0; i < 3; ++i) {
    char* full = realpath(argv[i + 1], nullptr);
    if (!full) {
      std::fprintf(stderr, "bench_output: %s: not found\n", argv[i + 1]);
      return 2;
    }
    binaries[i] = full;
    free(full);
  }
  BuildFigures utf8 = measure(TerminalDialect{false});
  BuildFigures cp437 = measure(TerminalDialect{true});

  std::printf("Bytes per phase. \"bound\" is a cost model in the renderer's own vocabulary\n"
              "(CUP, CUF, CR, LF, SGR, ED, EL, DECSTBM); ncurses is xterm-256color with pair 0\n"
              "for the default colours and its own optimisations (csr, dl, ech, rep, bce).\n\n");
  std::printf("%-34s %21s   %21s\n", "", "UTF-8 caller", "CP437 caller");
  std::printf("%-34s %7s %6s %7s   %7s %6s %7s\n", "phase", "bytes", "bound", "ncurses", "bytes", "bound",
              "ncurses");
  for (const auto& name : utf8.order) {
    const auto& u = utf8.rows[name];
    const auto& c = cp437.rows[name];
    std::string label = name + (u.writes > 1 ? " (" + std::to_string(u.writes) + " writes)" : "");
    std::printf("%-34s %7ld %6ld %7ld   %7ld %6ld %7ld\n", label.c_str(), u.bytes, u.bound, u.curses, c.bytes,
                c.bound, c.curses);
  }
  std::printf("%-34s %7ld %6ld %7ld   %7ld %6ld %7ld\n", "whole run", utf8.total.bytes, utf8.total.bound,
              utf8.total.curses, cp437.total.bytes, cp437.total.bound, cp437.total.curses);
  double ratio_utf8 = static_cast<double>(utf8.total.bytes) / static_cast<double>(utf8.total.bound);
  double ratio_cp437 = static_cast<double>(cp437.total.bytes) / static_cast<double>(cp437.total.bound);
  std::printf("%-34s %14.2f %17.2f\n", "whole run / bound", ratio_utf8, ratio_cp437);

  std::printf("\nfirst screen: bytes, renderer-vocabulary bound, vocabulary-free floor, ncurses\n");
  std::printf("  UTF-8 caller: %ld, %ld, %ld, %ld\n", utf8.first_bytes, utf8.first_bound, utf8.first_floor,
              utf8.first_curses);
  std::printf("  CP437 caller: %ld, %ld, %ld, %ld\n", cp437.first_bytes, cp437.first_bound, cp437.first_floor,
              cp437.first_curses);
  for (const BuildFigures* f : {&utf8, &cp437}) {
    std::printf("%s typed key at the end of an answer: %.2f bytes on average, %ld at most (%ld keys); "
                "band scroll: %ld bytes\n",
                f == &utf8 ? "UTF-8" : "CP437", static_cast<double>(f->typed_bytes) / static_cast<double>(f->typed_keys), f->typed_most,
                f->typed_keys, f->scroll_bytes);
  }

  double pty_program = pty_cpu_per_key_us(binaries[0].c_str());
  double pty_echo = pty_cpu_per_key_us(binaries[1].c_str());
  std::printf("\nCPU per steady key, the program's own work (screen model, renderer, keys; no files): "
              "UTF-8 %.2f us, CP437 %.2f us\n",
              utf8.own_cpu_us, cp437.own_cpu_us);
  std::printf("CPU per steady key of the whole process on a pseudo-terminal: bbsapply %.1f us, a trivial "
              "echo program %.1f us (%.1f times)\n",
              pty_program, pty_echo, pty_echo > 0 ? pty_program / pty_echo : 0.0);
  long peak_utf8 = peak_memory_kib(binaries[0].c_str(), "--charset=utf8");
  long peak_cp437 = peak_memory_kib(binaries[0].c_str(), "--charset=cp437");
  std::printf("peak resident memory of the real program (its own VmHWM): UTF-8 %ld KiB, CP437 %ld KiB\n",
              peak_utf8, peak_cp437);

  bool bound_ok = ratio_utf8 <= 1.10 && ratio_cp437 <= 1.10;
  bool curses_ok = utf8.total.bytes < utf8.total.curses && cp437.total.bytes < cp437.total.curses;
  bool typed_ok = utf8.typed_most <= 8 && cp437.typed_most <= 8 &&
                  utf8.typed_bytes <= 2 * utf8.typed_keys && cp437.typed_bytes <= 2 * cp437.typed_keys;
  bool scroll_ok = utf8.scroll_bytes <= 16 && cp437.scroll_bytes <= 16;
  bool memory_ok = peak_utf8 > 0 && peak_utf8 < 4096 && peak_cp437 > 0 && peak_cp437 < 4096;
  bool cpu_ok = utf8.own_cpu_us < 20 && cp437.own_cpu_us < 20;

  std::printf("\nstart to the first question (the first screen whole, the cursor at the handle), median of "
              "several starts, beside a program that only writes the same screen on the same kind of line:\n");
  std::map<std::string, StartTime> starts;
  for (const CallerKind& kind : caller_kinds()) {
    StartTime time = measure_start_of(binaries[0], binaries[2], kind);
    starts[kind.name] = time;
    std::printf("  %-28s %7.1f ms against %6.1f ms (%ld bytes)\n", kind.name, time.program_ms, time.reference_ms,
                time.screen_bytes);
  }
  auto within = [&](const char* kind, double most) {
    return starts[kind].program_ms > 0 && starts[kind].program_ms <= most;
  };
  bool start_ok = within("silent raw client", 300) && within("telnet, no cursor reports", 300);
  ProbeCost local = measure_probe(binaries[0], false);
  ProbeCost telnet = measure_probe(binaries[0], true);
  std::printf("\nthe probe, with it (no options) and without (--charset=utf8):\n");
  for (const auto& [name, cost] : {std::pair{"local terminal", &local}, std::pair{"loopback telnet", &telnet}}) {
    std::printf("  %-16s %ld bytes added before the first screen; %.2f ms against %.2f ms (%.2f x)\n", name,
                cost->bytes_with_probe - cost->bytes_without_probe, cost->ms_with_probe, cost->ms_without_probe,
                cost->ms_with_probe / cost->ms_without_probe);
  }
  bool probe_ok = local.bytes_with_probe - local.bytes_without_probe <= 40 &&
                  telnet.bytes_with_probe - telnet.bytes_without_probe <= 40 && local.bytes_without_probe > 0 &&
                  local.ms_with_probe <= 1.2 * local.ms_without_probe;
  ListCost list_1000 = measure_list(binaries[0], 1000);
  ListCost list_10000 = measure_list(binaries[0], 10000);
  std::printf("\n--list of a folder of 1,000 applications: %.1f ms; of 10,000: %.1f ms (%.1f times)\n",
              list_1000.milliseconds, list_10000.milliseconds, list_10000.milliseconds / list_1000.milliseconds);
  std::printf("its peak memory, table and --json: 1,000: %ld and %ld KiB; 10,000: %ld and %ld KiB\n",
              list_1000.table_kib, list_1000.json_kib, list_10000.table_kib, list_10000.json_kib);
  bool list_ok = list_10000.milliseconds > 0 && list_10000.milliseconds < 1000 &&
                 list_10000.milliseconds < 15 * list_1000.milliseconds;
  // Flat: ten times the files take less than twice the memory.
  bool list_memory_ok = list_10000.table_kib > 0 && list_10000.table_kib < 2 * list_1000.table_kib &&
                        list_10000.json_kib < 2 * list_1000.json_kib;
  std::printf("\ngoals (both kinds of caller): whole run <= 1.10 x bound %s; below ncurses %s; typed key <= 8 bytes "
              "and <= 2 on average %s; band scroll <= 16 bytes %s; peak memory < 4 MiB %s; own CPU per "
              "key < 20 us %s; probe <= 40 bytes and a local start <= 1.2 x %s; a silent raw client and a telnet client "
              "without cursor reports asked within 0.3 s %s; --list of 10,000 under a second and linear %s, its "
              "memory flat %s\n",
              verdict(bound_ok), verdict(curses_ok), verdict(typed_ok), verdict(scroll_ok), verdict(memory_ok),
              verdict(cpu_ok), verdict(probe_ok), verdict(start_ok), verdict(list_ok), verdict(list_memory_ok));
  return bound_ok && curses_ok && typed_ok && scroll_ok && memory_ok && cpu_ok && probe_ok && start_ok && list_ok &&
                 list_memory_ok
             ? 0
             : 1;
}
