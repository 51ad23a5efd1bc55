// The longer run of the mixed-integer differential test: seeded small models solved under every
// setting and compared with the enumeration of their integer assignments.
// Usage: mip_differential_bench [first seed] [number of seeds]; prints every disagreement and, per
// setting, the agreements, the disagreements and the seconds spent.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/random_mip.h"
#include "support/random_mip_run.h"

int main(int argc, char **argv) {
  const unsigned first = argc > 1 ? static_cast<unsigned>(strtoul(argv[1], nullptr, 10)) : 1000;
  const unsigned count = argc > 2 ? static_cast<unsigned>(strtoul(argv[2], nullptr, 10)) : 2000;
  const std::vector<random_mip::Setting> &settings = random_mip::settings();
  std::vector<int> agreed(settings.size(), 0), disagreed(settings.size(), 0);
  std::vector<double> seconds(settings.size(), 0.0);
  int infeasible = 0, unsettled = 0;
  for (unsigned seed = first; seed < first + count; seed++) {
    const random_mip::Model model = random_mip::makeModel(seed);
    const random_mip::Answer answer = random_mip::enumerate(model);
    if (answer.unsettled > 0) {
      unsettled++;
      continue;
    }
    if (!answer.feasible) infeasible++;
    for (size_t k = 0; k < settings.size(); k++) {
      const auto start = std::chrono::steady_clock::now();
      const std::string problem = random_mip::checkSolve(model, answer, settings[k]);
      seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (problem.empty()) {
        agreed[k]++;
      } else {
        disagreed[k]++;
        printf("%s\n", problem.c_str());
      }
    }
    fflush(stdout);
  }
  printf("seeds %u to %u: %d infeasible, %d skipped (a continuous part left unsettled)\n", first,
         first + count - 1, infeasible, unsettled);
  printf("%-16s %8s %8s %10s\n", "setting", "agree", "differ", "seconds");
  for (size_t k = 0; k < settings.size(); k++)
    printf("%-16s %8d %8d %10.1f\n", settings[k].name, agreed[k], disagreed[k], seconds[k]);
  return 0;
}
