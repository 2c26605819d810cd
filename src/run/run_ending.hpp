#pragma once

// How a run ends. The keyboard raises the endings that come from the caller
// (a break, a hang-up, a limit), the form's steps the break key between
// steps, and a step's failure is a RunError; running the form reports one.
enum class RunEnding {
  normal,      // the closing screen returned after a key
  break_key,   // Ctrl+Break at any time, or Ctrl+C while an answer is edited
  hang_up,     // the caller is gone: end of input, SIGHUP, SIGTERM, a write error
  time_limit,  // the time left ran out
  idle_limit,  // no key for the idle limit
  failed,      // a step raised a RunError
};

// Only a break and a failure leave the caller at a final prompt; the other
// endings mean nobody is there to answer it.
constexpr bool caller_still_there(RunEnding ending) {
  return ending == RunEnding::normal || ending == RunEnding::break_key ||
         ending == RunEnding::failed;
}

// Thrown when the caller ends the run before its normal end; it unwinds to
// the form driver, which ends the run as `ending` says.
struct RunInterrupted {
  RunEnding ending;
};
