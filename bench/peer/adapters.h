// The two solver adapters and the settings they share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../problems/problem.h"

namespace bench {

struct SolveSettings {
  double tolerance = 1e-6;   // feasibility and optimality tolerance of both solvers
  int maxIterations = 3000;
  double maxSeconds = 600.0;
  std::string profileDir;    // Ombrix: write its profile report into this directory
  std::vector<std::pair<std::string, std::string>> extraOptions;  // name=value, passed as is
};

struct SolveResult {
  int code = 0;            // the solver's own return code
  std::string status;      // short text of the code
  bool solved = false;     // the solver reports an optimal point
  double objective = 0.0;
  int iterations = -1;
  long objEvals = 0, gradEvals = 0, hessEvals = 0;
  double seconds = 0.0;    // building the solver's model and solving, wall clock
  std::vector<double> x;
};

SolveResult solveWithOmbrix(Problem &p, const SolveSettings &s);
SolveResult solveWithIpopt(Problem &p, const SolveSettings &s);
bool ipoptAvailable();

}  // namespace bench
