// Unbounded LPs and convex QPs by construction (a feasible point and a recession direction along
// which the objective falls; the suite runs a few of the same models) under every algorithm,
// with presolve on and off: each must end -300, or -301 (unbounded or infeasible) when presolve
// finds the ray before the solve or the iterates pass objrange along it before any of them meets
// the feasibility target. Arguments: first seed and number of seeds (1 and 2000), and the number
// of wrong answers listed per setting (10; 0 lists all). The same seeds then give infeasible
// models (makeSmallInfeasibleModel: an optimal model with two contradicting rows, and an
// unbounded one with a contradicting new variable whose ray stays), which must end -200 to -205
// or -301. Exits with 1 on any other code.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>

#include "support/small_qp_duals.h"

int main(int argc, char **argv) {
  const uint64_t first = argc > 1 ? strtoull(argv[1], nullptr, 10) : 1;
  const int count = argc > 2 ? atoi(argv[2]) : 2000;
  // Fault lines printed per setting; the count of wrong answers is always complete.
  const int listedArg = argc > 3 ? atoi(argv[3]) : 10;
  const size_t listed = listedArg > 0 ? static_cast<size_t>(listedArg) : SIZE_MAX;
  int wrong = 0;
  printf("%-5s %9s %8s %8s %8s %8s %8s %8s\n", "model", "algorithm", "presolve", "models",
         "-300", "-301", "wrong", "seconds");
  for (int quadratic = 0; quadratic <= 1; quadratic++) {
    for (int algorithm = 1; algorithm <= 4; algorithm++) {
      for (int presolve = 1; presolve >= 0; presolve--) {
        const auto start = std::chrono::steady_clock::now();
        const UnboundedTally t = runUnboundedCheck(first, count, quadratic != 0, algorithm, presolve);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("%-5s %9d %8d %8d %8d %8d %8zu %8.1f\n", quadratic ? "QP" : "LP", algorithm,
               presolve, t.models, t.unbounded, t.unboundedOrInfeasible, t.faults.size(), seconds);
        for (size_t k = 0; k < t.faults.size() && k < listed; k++)
          printf("  %s\n", t.faults[k].c_str());
        fflush(stdout);
        wrong += static_cast<int>(t.faults.size());
      }
    }
  }
  printf("\n%-7s %9s %8s %8s %8s %8s %8s %8s\n", "model", "algorithm", "presolve", "models",
         "-20x", "-301", "wrong", "seconds");
  for (int quadratic = 0; quadratic <= 1; quadratic++) {
    for (int withRay = 0; withRay <= 1; withRay++) {
      for (int algorithm = 1; algorithm <= 4; algorithm++) {
        for (int presolve = 1; presolve >= 0; presolve--) {
          const auto start = std::chrono::steady_clock::now();
          const InfeasibleTally t =
              runInfeasibleCheck(first, count, quadratic != 0, withRay != 0, algorithm, presolve);
          const double seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          printf("%-7s %9d %8d %8d %8d %8d %8zu %8.1f\n",
                 quadratic ? (withRay ? "QP+ray" : "QP") : (withRay ? "LP+ray" : "LP"), algorithm,
                 presolve, t.models, t.infeasible, t.unboundedOrInfeasible, t.faults.size(),
                 seconds);
          for (size_t k = 0; k < t.faults.size() && k < listed; k++)
            printf("  %s\n", t.faults[k].c_str());
          fflush(stdout);
          wrong += static_cast<int>(t.faults.size());
        }
      }
    }
  }
  return wrong == 0 ? 0 : 1;
}
