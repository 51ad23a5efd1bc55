// Differential check of LP solves on perturbed real models: each seed takes one MPS file, changes
// a few of its coefficients, right-hand sides, row senses, bounds or objective entries, and
// solves the result through OB_load_lp under several settings. The reference is Clp's dual
// simplex on the same arrays, taken only when its primal simplex from scratch gives the same
// verdict (and value within 1e-7 relative), when an unbounded verdict has a feasible point and a
// direction of clearly negative cost, and when loosening every row and bound by 1e-7 leaves the
// verdict and the value (within 1e-6); other seeds count as unsettled.
//
//   netlib_perturbed_bench FIRST COUNT FILE.mps[.gz]...
//
// A result agrees when code 0 comes with the reference's optimal value within 1e-6 (relative to
// the value's size, at least 1; 1e-5 at the default tolerances) and a point as close to every
// bound and row (relative to the bound and the row's terms); when a -2xx code meets an
// infeasible model, -300 an unbounded one, or -301 either. Codes that claim nothing
// (-1xx, -4xx, -301 on a model with an optimum) are "stalls". Every wrong answer is printed with
// the seed and file, so `netlib_perturbed_bench SEED 1 FILES` repeats it.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "support/perturbed_lp.h"

using namespace perturbed_lp;

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: netlib_perturbed_bench FIRST COUNT FILE.mps[.gz]...\n");
    return 2;
  }
  const long first = atol(argv[1]), count = atol(argv[2]);
  std::vector<Lp> files;
  for (int k = 3; k < argc; k++) {
    Lp lp;
    if (!readFile(argv[k], lp)) {
      fprintf(stderr, "netlib_perturbed_bench: cannot read %s\n", argv[k]);
      return 2;
    }
    files.push_back(std::move(lp));
  }
  std::map<std::string, int> verdicts;
  std::vector<int> agree(settings().size()), stall(settings().size()), wrong(settings().size());
  std::vector<double> seconds(settings().size());
  int unsettled = 0;
  for (long seed = first; seed < first + count; seed++) {
    std::string what;
    const Lp lp = perturbedModel(files, seed, &what);
    const Reference ref = reference(lp);
    if (ref.verdict == kOther) {
      unsettled++;
      continue;
    }
    verdicts[verdictName(ref.verdict)]++;
    for (size_t s = 0; s < settings().size(); s++) {
      const Outcome o = solve(lp, settings()[s]);
      seconds[s] += o.seconds;
      const Class c = classify(ref, o, settings()[s].compare);
      (c == kAgree ? agree : c == kStall ? stall : wrong)[s]++;
      if (c != kAgree)
        printf("%s seed %ld %s (%s) %s: reference %s %.12g, code %d at %.12g, violation %.2e, %.2f s\n",
               c == kWrong ? "WRONG" : "stall", seed, lp.name.c_str(), what.c_str() + 1,
               settings()[s].name, verdictName(ref.verdict), ref.value, o.code, o.value, o.violation,
               o.seconds);
    }
    fflush(stdout);
  }
  printf("\nseeds %ld..%ld: unsettled %d;", first, first + count - 1, unsettled);
  for (const auto &[name, k] : verdicts) printf(" %s %d", name.c_str(), k);
  printf("\n| setting | agree | stall | wrong | seconds |\n| --- | ---: | ---: | ---: | ---: |\n");
  for (size_t s = 0; s < settings().size(); s++)
    printf("| %s | %d | %d | %d | %.1f |\n", settings()[s].name, agree[s], stall[s], wrong[s],
           seconds[s]);
  return 0;
}
