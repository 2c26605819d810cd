#pragma once
#include <string>
#include <vector>

// How many inputs a second each fuzz target runs: every target listed in
// tests/fuzz/targets, built in `fuzz_build` (make fuzz builds them), run
// for `seconds` from its seed corpus as make fuzz runs it; the rate its
// final statistics give. -1 for a target that is not built or failed.
struct FuzzRate {
  std::string target;
  double per_second = -1;
};

std::vector<FuzzRate> measure_fuzz_rates(const std::string& source_dir, const std::string& fuzz_build, int seconds);
