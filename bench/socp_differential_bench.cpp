// The longer run of the SOCP differential test: seeded small conic models solved under every
// setting and compared with the checked interior-point reference.
// Usage: socp_differential_bench [first seed] [number of seeds]; prints every wrong answer and
// every solve that stopped short, and per setting the counts of each and the seconds spent.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/random_socp.h"

int main(int argc, char **argv) {
  const unsigned first = argc > 1 ? static_cast<unsigned>(strtoul(argv[1], nullptr, 10)) : 1000;
  const unsigned count = argc > 2 ? static_cast<unsigned>(strtoul(argv[2], nullptr, 10)) : 10000;
  const std::vector<random_socp::Setting> &settings = random_socp::settings();
  std::vector<int> agreed(settings.size(), 0), short_(settings.size(), 0),
      wrong(settings.size(), 0);
  std::vector<double> seconds(settings.size(), 0.0);
  int unsettled = 0;
  for (unsigned seed = first; seed < first + count; seed++) {
    const random_socp::Model model = random_socp::makeModel(seed);
    const random_socp::Reference ref = random_socp::reference(model);
    if (!ref.settled) {
      unsettled++;
      printf("unsettled %s\n%s\n", ref.fault.c_str(), model.describe().c_str());
      continue;
    }
    for (size_t k = 0; k < settings.size(); k++) {
      const auto start = std::chrono::steady_clock::now();
      const random_socp::Outcome out = random_socp::checkSolve(model, ref, settings[k]);
      seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (out.kind == random_socp::Outcome::kAgree) {
        agreed[k]++;
      } else if (out.kind == random_socp::Outcome::kStoppedShort) {
        short_[k]++;
        printf("stopped short %s\n", out.text.c_str());
      } else {
        wrong[k]++;
        printf("wrong %s\n", out.text.c_str());
      }
    }
    fflush(stdout);
  }
  printf("seeds %u to %u: %d skipped (reference not settled)\n", first, first + count - 1,
         unsettled);
  printf("%-20s %8s %8s %8s %10s\n", "setting", "agree", "short", "wrong", "seconds");
  for (size_t k = 0; k < settings.size(); k++)
    printf("%-20s %8d %8d %8d %10.1f\n", settings[k].name, agreed[k], short_[k], wrong[k],
           seconds[k]);
  return 0;
}
