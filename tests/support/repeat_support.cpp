// Busy background threads and the removal of measured times from solve output.
#include "support/repeat_support.h"

#include <regex>

// Spins count threads on one shared flag until the destructor raises it and joins them, and
// rewrites solver text through a chain of regex passes in which the multi-line warning goes first
// and the times follow.
BackgroundLoad::BackgroundLoad(int count) {
  for (int i = 0; i < count; ++i) {
    threads_.emplace_back([this] {
      volatile unsigned long spin = 0;
      while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
    });
  }
}

BackgroundLoad::~BackgroundLoad() {
  stop_.store(true);
  for (std::thread &t : threads_) t.join();
}

std::string withoutTimes(const std::string &output) {
  static const std::regex warning(
      "\nWARNING: Evaluations seem expensive[^\n]*\n(         [^\n]*\n)*\n");
  static const std::regex seconds("\\([0-9]+\\.[0-9]+s\\)");
  static const std::regex heuristicSeconds("/ [0-9]+\\.[0-9]+s\n");
  static const std::regex totals(
      "((Total program time|Time spent in evaluations) \\(secs\\) +=)[^\n]*\n");
  // The match starts at the newline closing the line before, so one newline is put back.
  std::string text = std::regex_replace(output, warning, "\n");
  text = std::regex_replace(text, seconds, "(T)");
  text = std::regex_replace(text, heuristicSeconds, "/ T\n");
  return std::regex_replace(text, totals, "$1 T\n");
}
