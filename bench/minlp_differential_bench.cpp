// The longer run of the convex-MINLP differential test: seeded models given by callbacks, solved
// under every mixed-integer method and compared with the enumeration of their integer
// assignments (each continuous part solved at 1e-10 and checked by its optimality conditions).
// Usage: minlp_differential_bench [first seed] [number of seeds]; prints every disagreement and,
// per method, the agreements, the disagreements by kind and the seconds spent (the longest
// single solve too).
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/random_minlp.h"

int main(int argc, char **argv) {
  const unsigned first = argc > 1 ? static_cast<unsigned>(strtoul(argv[1], nullptr, 10)) : 1;
  const unsigned count = argc > 2 ? static_cast<unsigned>(strtoul(argv[2], nullptr, 10)) : 2000;
  const std::vector<random_minlp::Setting> &settings = random_minlp::settings();
  const size_t k = settings.size();
  std::vector<int> agreed(k, 0), infeasible(k, 0), other(k, 0);
  std::vector<double> seconds(k, 0.0), longest(k, 0.0);
  int noPoint = 0, unsettled = 0;
  for (unsigned seed = first; seed < first + count; seed++) {
    const random_minlp::Model model = random_minlp::makeModel(seed);
    const random_minlp::Answer answer = random_minlp::enumerate(model);
    if (answer.unsettled > 0) {
      unsettled++;
      printf("seed %u unsettled:\n%s", seed, answer.reasons.c_str());
      continue;
    }
    if (!answer.feasible) noPoint++;
    for (size_t s = 0; s < k; s++) {
      const auto start = std::chrono::steady_clock::now();
      const std::string problem = random_minlp::checkSolve(model, answer, settings[s]);
      const double t =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      seconds[s] += t;
      longest[s] = std::max(longest[s], t);
      if (problem.empty()) {
        agreed[s]++;
        continue;
      }
      // A feasible model called infeasible, or any other disagreement.
      if (answer.feasible && problem.find(", expected infeasible") == std::string::npos &&
          problem.find("code -2") != std::string::npos)
        infeasible[s]++;
      else
        other[s]++;
      printf("%s\n", problem.c_str());
    }
    fflush(stdout);
  }
  printf("seeds %u to %u: %d without a feasible assignment, %d skipped (unsettled)\n", first,
         first + count - 1, noPoint, unsettled);
  printf("%-20s %8s %10s %8s %10s %10s\n", "method", "agree", "infeasible", "other", "seconds",
         "longest");
  for (size_t s = 0; s < k; s++)
    printf("%-20s %8d %10d %8d %10.1f %10.2f\n", settings[s].name, agreed[s], infeasible[s],
           other[s], seconds[s], longest[s]);
  return 0;
}
