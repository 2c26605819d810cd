/*
 * Runs each fuzz target named in the targets file for the given time, one after another, and takes
 * its speed from the last DONE line of its output, adding an entry even for a target that could
 * not be run.
 */
#include "fuzz_rates.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

std::vector<FuzzRate> measure_fuzz_rates(const std::string& source_dir, const std::string& fuzz_build, int seconds) {
  std::vector<FuzzRate> rates;
  std::ifstream targets(source_dir + "/tests/fuzz/targets");
  for (std::string target; std::getline(targets, target);) {
    if (target.empty()) continue;
    FuzzRate rate{target};
    std::string binary = fuzz_build + "/fuzz_" + target;
    // mkdtemp overwrites the X's, so each target needs a fresh template.
    char scratch[] = "/tmp/bbsapply-bench-fuzz-XXXXXX";
    if (access(binary.c_str(), X_OK) == 0 && mkdtemp(scratch)) {
      // libFuzzer writes new inputs to the first folder, so scratch stands before the seed corpus.
      std::string command = binary + " -max_total_time=" + std::to_string(seconds) +
                            " -timeout=10 -rss_limit_mb=2048 -max_len=1024 -print_final_stats=1 " + scratch + " " +
                            source_dir + "/tests/fuzz/corpus/" + target + " 2>&1";
      if (FILE* run = popen(command.c_str(), "r")) {
        char line[4096];
        std::string last_done;
        while (std::fgets(line, sizeof line, run)) {
          if (std::string(line).find("DONE") != std::string::npos) last_done = line;
        }
        if (pclose(run) == 0) {
          auto at = last_done.find("exec/s: ");
          // The 8 skips the label "exec/s: " itself.
          if (at != std::string::npos) rate.per_second = std::atof(last_done.c_str() + at + 8);
        }
      }
      std::string cleanup = std::string("rm -rf ") + scratch;
      if (system(cleanup.c_str()) != 0) rate.per_second = -1;
    }
    rates.push_back(rate);
  }
  return rates;
}
