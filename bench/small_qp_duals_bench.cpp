// Multipliers after presolve on many seeded small LPs and convex QPs (the presolve tests run a
// few hundred of the same models): each model is solved with presolve on and off, by the
// interior-point and the active-set algorithm, and the multipliers with presolve on are checked
// against the optimality conditions, and every optimal point against the model's bounds and
// rows. Arguments: first seed, number of seeds and option bar_maxcrossit (1, 10000 and 0).
#include <stdio.h>
#include <stdlib.h>

#include <chrono>

#include "support/small_qp_duals.h"

int main(int argc, char **argv) {
  const uint64_t first = argc > 1 ? strtoull(argv[1], nullptr, 10) : 1;
  const int count = argc > 2 ? atoi(argv[2]) : 10000;
  const int maxCrossIt = argc > 3 ? atoi(argv[3]) : 0;
  int wrong = 0;
  printf("%-10s %-9s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "model", "algorithm", "models",
         "onfail", "optimal", "offfail", "point", "primal", "duals", "dualsoff", "seconds");
  for (int quadratic = 0; quadratic <= 1; quadratic++) {
    for (int algorithm : {0, 3}) {
      const auto start = std::chrono::steady_clock::now();
      const SmallQpDualTally t =
          runSmallQpDualCheck(first, count, quadratic != 0, algorithm, maxCrossIt);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      printf("%-10s %-9s %8d %8d %8d %8d %8d %8d %8d %8d %8.1f\n", quadratic ? "convex QP" : "LP",
             algorithm == 0 ? "interior" : "activeset", t.models, t.onFailures, t.optimal,
             t.offNotOptimal, t.infeasiblePoints, t.primalMismatches, t.wrongDuals,
             t.wrongDualsOff, seconds);
      for (const std::string &f : t.faults) printf("  %s\n", f.c_str());
      fflush(stdout);
      wrong += t.onFailures + t.infeasiblePoints + t.primalMismatches + t.wrongDuals;
    }
  }
  return wrong == 0 ? 0 : 1;
}
