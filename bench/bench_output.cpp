// The benchmark of the real program: a whole application run on a
// pseudo-terminal and on a telnet socket, for a UTF-8 and a CP437 caller,
// its bytes (the questions to the terminal and telnet's commands among
// them) phase by phase beside what ncurses writes for the same screens
// (a real peer) and an estimate of the program's own encoding (a model,
// for reading the phases, no goal), the first screen beside its text
// floor; then the process's CPU and system calls per steady key beside a
// trivial echo program's, its peak memory, the time to the first question
// for six kinds of caller beside a program that only writes the same
// screen, what the probe costs, --list beside ls -l, a storm of window
// reports, and the rate of every fuzz target. Each goal is set against a
// real floor or a real peer; a missed goal gives a non-zero exit status;
// it is a measurement, not a test.
//
//   bench_output BINARY ECHO_PEER SCREEN_PEER [FUZZ_BUILD]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "encoding_estimate.hpp"
#include "curses_bytes.hpp"
#include "echo_delay.hpp"
#include "fuzz_rates.hpp"
#include "list_cost.hpp"
#include "process_cost.hpp"
#include "real_run.hpp"
#include "start_cost.hpp"
#include "window_storm.hpp"

namespace {

// Joined to the path at compile time, so BBSAPPLY_SOURCE_DIR must be defined as a string literal.
// Every run and cost below that takes a board gets this one, which keeps their figures comparable.
const std::string board = BBSAPPLY_SOURCE_DIR "/src/board/board.conf";

// One whole run's bytes and the estimate, phase by phase.
struct RunFigures {
  const char* name = "";
  WholeRun run;
  std::map<std::string, std::pair<long, long>> phases;  // bytes, estimate
  // Phase names in the order the run first reached them; the map above sorts by name, so the table
  // takes its rows from here.
  std::vector<std::string> order;
  long bytes = 0, estimate = 0;
  // The first step's share, kept apart for the first-screen table; it is counted in the totals and
  // in its phase as well.
  long first_bytes = 0, first_estimate = 0;
  long typed_bytes = 0, typed_keys = 0, typed_most = 0;
  // A run without any estimate gives 99 instead of a division by zero, a figure that stands out in
  // the table.
  double ratio() const { return estimate > 0 ? static_cast<double>(bytes) / static_cast<double>(estimate) : 99; }
};

// Makes one whole run and then walks its steps once, adding each step's bytes and estimate to its
// phase and to the totals. A run that broke off still gives figures for the steps it has; main
// reads run.fault to judge it.
RunFigures measure(const char* name, const std::string& binary, CallerLine line, bool cp437) {
  RunFigures f;
  f.name = name;
  f.run = run_whole_form(binary, board, line, cp437);
  // The estimator remembers the last screen, cursor and colours, so each run needs its own, and
  // the steps must reach it in order without a gap: every estimate is the cost from the step
  // before.
  EncodingEstimate estimate(cp437);
  for (std::size_t i = 0; i < f.run.steps.size(); ++i) {
    const RunStep& step = f.run.steps[i];
    long estimated = estimate.next(step.screen, step.visibility_changes, step.shape_changes);
    // This has to come before the sums below, because operator[] creates the entry and the phase
    // would then no longer look new. A phase that comes back later adds to its old row.
    if (!f.phases.count(step.phase)) f.order.push_back(step.phase);
    f.phases[step.phase].first += step.bytes;
    f.phases[step.phase].second += estimated;
    f.bytes += step.bytes;
    f.estimate += estimated;
    if (i == 0) {
      f.first_bytes = step.bytes;
      f.first_estimate = estimated;
    }
    // Two such steps of 3 and 5 bytes give typed_bytes 8, typed_keys 2 and typed_most 5, printed
    // further down as 4.00 on average and 5 at most.
    if (step.typed_at_end) {
      f.typed_bytes += step.bytes;
      ++f.typed_keys;
      f.typed_most = std::max(f.typed_most, step.bytes);
    }
  }
  return f;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

// Takes all measurements one after another, printing as it goes, and judges them together at the
// end. The exit status is 2 for bad arguments, 1 for a missed goal and 0 when all are met.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_output BINARY ECHO_PEER SCREEN_PEER [FUZZ_BUILD]\n");
    return 2;
  }
  // The paths are made absolute because a measurement may start its program from another
  // directory: measure_echo_delay changes to a scratch folder and then calls execve, which would
  // not find a relative path there.
  std::string binaries[3];
  for (int i = 0; i < 3; ++i) {
    char* full = realpath(argv[i + 1], nullptr);
    if (!full) {
      std::fprintf(stderr, "bench_output: %s: not found\n", argv[i + 1]);
      return 2;
    }
    binaries[i] = full;
    // realpath allocated this buffer, and the string above holds its own copy.
    free(full);
  }
  const std::string& program = binaries[0];
  // The order is relied on below: 0 and 2 are the UTF-8 runs, 1 and 3 the CP437 ones, and 0 also
  // supplies the screens for ncurses and the rows of the table.
  std::vector<RunFigures> runs;
  runs.push_back(measure("terminal, UTF-8", program, CallerLine::terminal, false));
  runs.push_back(measure("terminal, CP437", program, CallerLine::terminal, true));
  runs.push_back(measure("telnet, UTF-8", program, CallerLine::telnet, false));
  runs.push_back(measure("telnet, CP437", program, CallerLine::telnet, true));
  std::vector<Snapshot> screens;
  for (const RunStep& step : runs[0].run.steps) screens.push_back(step.screen);
  // One size comes back for each screen, in the same order, so curses[i] belongs to step i of the
  // first run and can be put under that step's phase.
  std::vector<long> curses = ncurses_bytes(screens);
  std::map<std::string, long> curses_phases;
  long curses_total = 0;
  for (std::size_t i = 0; i < curses.size(); ++i) {
    curses_phases[runs[0].run.steps[i].phase] += curses[i];
    curses_total += curses[i];
  }

  std::printf("A whole application of the real program, key by key: every byte its caller got (the\n"
              "questions to the terminal and telnet's commands among them) beside an estimate of the\n"
              "program's own encoding for the screens the terminal went through (a model of its vocabulary\n"
              "without REP: no bound, no goal), and ncurses for the same screens (xterm-256color, pair 0 the\n"
              "default colours, its own optimisations). ncurses\n"
              "for a CP437 caller is left out: it writes the terminal's character set through the locale,\n"
              "and no CP437 locale is on this machine (nor standard), so its figure would be a model.\n\n");
  std::printf("%-31s", "phase");
  for (const auto& f : runs) std::printf(" %17s", f.name);
  std::printf(" %8s\n%-31s", "ncurses", "");
  for (std::size_t i = 0; i < runs.size(); ++i) std::printf(" %8s %8s", "bytes", "estimate");
  std::printf(" %8s\n", "UTF-8");
  // The rows are the first run's phases. Bytes of a phase that only another run had get no row,
  // but they are still in that run's total.
  for (const auto& phase : runs[0].order) {
    std::printf("%-31s", phase.c_str());
    for (const auto& f : runs) {
      auto found = f.phases.find(phase);
      if (found == f.phases.end()) {
        std::printf(" %8s %8s", "-", "-");
      } else {
        std::printf(" %8ld %8ld", found->second.first, found->second.second);
      }
    }
    std::printf(" %8ld\n", curses_phases[phase]);
  }
  std::printf("%-31s", "whole run");
  for (const auto& f : runs) std::printf(" %8ld %8ld", f.bytes, f.estimate);
  std::printf(" %8ld\n%-31s", curses_total, "whole run / estimate");
  for (const auto& f : runs) std::printf(" %17.3f", f.ratio());
  std::printf("\n%-31s", "sign-off passes");
  for (const auto& f : runs) std::printf(" %17d", f.run.sign_off_passes);
  std::printf("\n");
  // The loop does not stop at the first fault, so each broken run is named; a single one is enough
  // to miss the first goal.
  bool runs_whole = true;
  for (const auto& f : runs) {
    if (!f.run.fault.empty()) std::printf("  %s: %s\n", f.name, f.run.fault.c_str());
    runs_whole &= f.run.fault.empty();
  }
  std::printf("%-31s", "whole run / ncurses");
  // All four runs are divided by the one UTF-8 figure of ncurses, so the CP437 columns compare
  // different encodings and are not judged below.
  for (const auto& f : runs) std::printf(" %17.3f", static_cast<double>(f.bytes) / static_cast<double>(curses_total));
  std::printf("\n");
  // Against the real peer: no UTF-8 run more than the share of ncurses's
  // bytes the program had before REP (0.57).
  bool peer_ok = curses_total > 0;
  for (const auto& f : {runs[0], runs[2]})
    peer_ok &= static_cast<double>(f.bytes) <= 0.57 * static_cast<double>(curses_total);

  std::printf("\nfirst screen (with the questions of the start): bytes, the estimate, the text floor (its glyphs "
              "and the fewest bytes of its colour changes), bytes / floor\n");
  bool floor_ok = true;
  for (const auto& f : runs) {
    // The run is recognised by its address, so the loop must bind a reference to the element of
    // runs itself; with a copy no address would match and every run would count as UTF-8.
    bool cp437 = &f == &runs[1] || &f == &runs[3];
    // A run that has no steps is given a default Snapshot, since steps[0] of an empty vector must
    // not be read.
    long floor = first_screen_floor(f.run.steps.empty() ? Snapshot{} : f.run.steps[0].screen, cp437);
    double times = floor > 0 ? static_cast<double>(f.first_bytes) / static_cast<double>(floor) : 99;
    std::printf("  %-17s %5ld %5ld %5ld %6.2f\n", f.name, f.first_bytes, f.first_estimate, floor, times);
    // The CP437 ratios are printed but not judged. For UTF-8, a floor of 1,000 bytes allows a
    // first screen of 1,400.
    if (!cp437) floor_ok &= times <= 1.4;
  }
  for (const auto& f : {runs[0], runs[1]}) {
    std::printf("%s: a key typed at the end of an answer %.2f bytes on average, %ld at most (%ld keys)\n", f.name,
                f.typed_keys ? static_cast<double>(f.typed_bytes) / static_cast<double>(f.typed_keys) : 0.0,
                f.typed_most, f.typed_keys);
  }

  // Naming the character set leaves out the probe, so CPU, system calls and echo delay are
  // measured without its questions; the probe has its own figures below.
  const std::vector<std::string> form = {program, "--board", board, "--charset=utf8"};
  Spread cpu_program = cpu_per_key_spread(form, 5);
  Spread cpu_echo = cpu_per_key_spread({binaries[1]}, 5);
  // An echo program without a measurable time gives 99, which misses the goal. At 20 us for the
  // echo program, the program may take up to 30 us.
  double cpu_times = cpu_echo.median > 0 ? cpu_program.median / cpu_echo.median : 99;
  std::printf("\nCPU per steady key (an answer's characters, not Enter) of the whole process on a pseudo-terminal, "
              "five runs, least and median: bbsapply %.1f and %.1f us, a trivial echo program %.1f and %.1f us "
              "(%.2f times at the median)\n",
              cpu_program.least, cpu_program.median, cpu_echo.least, cpu_echo.median, cpu_times);
  double calls_program = calls_per_key(form, 100);
  double calls_echo = calls_per_key({binaries[1]}, 100);
  std::printf("system calls per steady key (strace, 100 keys): bbsapply %.2f, the echo program %.2f\n",
              calls_program, calls_echo);
  EchoDelay echo = measure_echo_delay(form);
  // The key's own trip: its echo's byte on the wire.
  const double echo_wire_ms = 1000.0 / 240;
  // A failed measurement comes back as -1, which would pass the upper limit alone. One byte at 240
  // a second takes about 4.2 ms, so the median may be about 104.2 ms.
  bool echo_ok = echo.median_ms >= 0 && echo.median_ms <= echo_wire_ms + 100;
  std::printf("a key typed just after Enter on a line of 2400 bit/s (%d keys): its echo after %.0f ms at the median, "
              "%.0f ms at most; the bytes the line carried up to it alone take %.0f ms, the echo's own byte %.0f ms\n",
              echo.keys, echo.median_ms, echo.most_ms, echo.wire_median_ms, echo_wire_ms);
  std::printf("peak resident memory of the real program (its own VmHWM): UTF-8 %ld KiB, CP437 %ld KiB\n",
              peak_memory_kib({program, "--board", board, "--charset=utf8"}),
              peak_memory_kib({program, "--board", board, "--charset=cp437"}));

  std::printf("\nstart to the first question (the first screen whole, the cursor at the handle), median of "
              "several starts, beside a program that only writes the same screen on the same kind of line:\n");
  bool starts_ok = true;
  for (const CallerKind& kind : caller_kinds()) {
    StartTime time = measure_start_of(program, board, binaries[2], kind);
    std::printf("  %-28s %7.1f ms against %6.1f ms (%ld bytes)\n", kind.name, time.program_ms, time.reference_ms,
                time.screen_bytes);
    // Each kind of caller has to keep the limit by itself, and a time of zero or less is a miss.
    // The reference time is only printed for comparison.
    starts_ok &= time.program_ms > 0 && time.program_ms <= 300;
  }
  // What the probe costs is reported without a goal. The difference in bytes can be negative, as
  // the printed heading explains.
  ProbeCost local = measure_probe(program, board, false);
  ProbeCost telnet = measure_probe(program, board, true);
  std::printf("\nthe probe, with it (no options) and without (--charset=utf8; below 0: REP, which only the probe "
              "finds, saves more than the questions cost):\n");
  for (const auto& [name, cost] : {std::pair{"local terminal", &local}, std::pair{"loopback telnet", &telnet}}) {
    std::printf("  %-16s %ld bytes added before the first screen; %.2f ms against %.2f ms (%.2f x)\n", name,
                cost->bytes_with_probe - cost->bytes_without_probe, cost->ms_with_probe, cost->ms_without_probe,
                cost->ms_with_probe / cost->ms_without_probe);
  }

  // The empty folder gives the base memory of the program, which is taken off below so that only
  // the growth with the number of files is judged.
  ListCost list_0 = measure_list(program, board, 0);
  ListCost list_1000 = measure_list(program, board, 1000);
  ListCost list_10000 = measure_list(program, board, 10000);
  ListCost list_100000 = measure_list(program, board, 100000);
  // The larger peak of the two output forms counts. From a base of 3,000 KiB to 4,000 KiB at
  // 10,000 files it is 1,000 * 1024 / 10,000 = 102.4 bytes a file. Without both table figures it
  // is -1, which misses the goal.
  double bytes_a_file = list_0.table_kib > 0 && list_10000.table_kib > 0
                            ? static_cast<double>(std::max(list_10000.table_kib, list_10000.json_kib) - list_0.table_kib) *
                                  1024.0 / 10000.0
                            : -1;
  std::printf("\n--list of a folder of 1,000 applications: %.1f ms; of 10,000: %.1f ms (%.1f times)\n",
              list_1000.milliseconds, list_10000.milliseconds, list_10000.milliseconds / list_1000.milliseconds);
  // Only the largest folder is judged on time; when ls gave no time, 99 makes the goal a miss.
  double list_times = list_100000.ls_milliseconds > 0 ? list_100000.milliseconds / list_100000.ls_milliseconds : 99;
  std::printf("of 100,000: %.0f ms, beside ls -l of the same folder %.0f ms (%.2f times)\n", list_100000.milliseconds,
              list_100000.ls_milliseconds, list_times);
  std::printf("its peak memory, table and --json: none: %ld KiB; 1,000: %ld and %ld KiB; 10,000: %ld and %ld KiB "
              "(%.0f bytes a file beyond the base)\n",
              list_0.table_kib, list_1000.table_kib, list_1000.json_kib, list_10000.table_kib, list_10000.json_kib,
              bytes_a_file);

  StormCost storm = measure_window_storm(program, board);
  std::printf("\n3,000 window reports in one burst on a telnet line: %d redraws of the whole screen, %ld bytes back\n",
              storm.redraws, storm.bytes);

  // Without a fuzz build this stays false: the last goal then prints as MISSED and the exit status
  // is 1, whatever the other goals gave.
  bool fuzz_ok = argc > 4;
  if (argc > 4) {
    std::printf("\ninputs a second of each fuzz target, 10 s from its seed corpus as make fuzz runs it:\n");
    for (const FuzzRate& rate : measure_fuzz_rates(BBSAPPLY_SOURCE_DIR, argv[4], 10)) {
      std::printf("  %-24s %8.0f%s\n", rate.target.c_str(), rate.per_second, rate.per_second >= 5000 ? "" : "  below");
      // One target below the rate misses the goal for all, but the loop goes on so that every rate
      // is printed.
      fuzz_ok &= rate.per_second >= 5000;
    }
  } else {
    std::printf("\nthe fuzz targets: not measured (no fuzz build given)\n");
  }

  bool bytes_ok = runs_whole && peer_ok;
  bool cpu_ok = cpu_times <= 1.5;
  // The 0.05 leaves room for a few calls that belong to no key: 304 calls over the 100 keys pass
  // as 3.04, 306 do not. A count of zero or less is a miss, not a perfect result.
  bool calls_ok = calls_program > 0 && calls_program <= 3.05;
  // A negative count is a miss; it would otherwise pass as fewer than two redraws.
  bool storm_ok = storm.redraws >= 0 && storm.redraws <= 2;
  bool list_ok = bytes_a_file >= 0 && bytes_a_file <= 200;
  bool list_time_ok = list_times <= 1.5;
  // The verdicts are matched to these lines by position alone, so a goal added or moved here needs
  // the same change in the arguments, and a new one also belongs in the return expression.
  std::printf("\ngoals:\n"
              "  every run whole, a UTF-8 whole run <= 0.57 x ncurses's bytes        %s\n"
              "  the UTF-8 first screen <= 1.4 x its text floor                     %s\n"
              "  CPU per steady key <= 1.5 x the echo program's (medians)           %s\n"
              "  at most 3 system calls per steady key                              %s\n"
              "  at 2400 bit/s a key's echo within 100 ms of its own wire time      %s\n"
              "  every kind of caller's first question within 0.3 s                %s\n"
              "  a window storm <= 2 redraws                                        %s\n"
              "  --list <= 200 bytes of memory a file beyond its base               %s\n"
              "  --list of 100,000 applications <= 1.5 x ls -l                      %s\n"
              "  every fuzz target at 5,000 inputs a second                         %s\n",
              verdict(bytes_ok), verdict(floor_ok), verdict(cpu_ok), verdict(calls_ok), verdict(echo_ok), verdict(starts_ok),
              verdict(storm_ok), verdict(list_ok), verdict(list_time_ok), verdict(fuzz_ok));
  return bytes_ok && floor_ok && cpu_ok && calls_ok && echo_ok && starts_ok && storm_ok && list_ok && list_time_ok &&
                 fuzz_ok
             ? 0
             : 1;
}
