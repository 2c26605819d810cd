#pragma once
#include <new>
#include <optional>

#include "run/run_ending.hpp"
#include "run/run_error.hpp"

// How the form's steps ended, and the failure when one ended them.
struct RunOutcome {
  RunEnding ending = RunEnding::normal;
  std::optional<RunError> error;
};

// Runs the form's steps to their end, or to what ended them early.
template <class Steps>
RunOutcome outcome_of(Steps&& steps) {
  try {
    steps();
    return {};
  } catch (const RunInterrupted& interrupted) {
    return {interrupted.ending, std::nullopt};
  } catch (const RunError& raised) {
    return {RunEnding::failed, raised};
  } catch (const std::bad_alloc&) {
    // Ends like any failure, so that the lines already given reach the disk.
    return {RunEnding::failed, RunError("Out of memory")};
  }
}
