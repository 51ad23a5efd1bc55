// Small mixed-integer models made from a seed, and their exact answer by enumerating every
// assignment of the integer variables. Shared by the differential tests of the mixed-integer
// methods and the longer run in bench/; no test framework is needed here.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "ombrix.h"

namespace random_mip {

// Every coefficient, bound and right-hand side is an integer, so rows and objective are exact at
// integer points. Rows are stored densely by rows; infinite row bounds are ±OBX_INFBOUND.
struct Model {
  unsigned seed = 0;
  int32_t n = 0;
  int32_t m = 0;
  int32_t objGoal = 0;  // 0 minimise, 1 maximise
  std::vector<int> varTypes;
  std::vector<double> xLo, xUp;
  std::vector<double> objLinear;
  // Terms q·x_i·x_j (i <= j) of a convex objective when minimising, concave when maximising.
  std::vector<int> quadVars1, quadVars2;
  std::vector<double> quadCoefs;
  std::vector<double> rows;  // m·n
  std::vector<double> cLo, cUp;

  int32_t numContinuous() const;
  bool quadratic() const { return !quadCoefs.empty(); }
  double objective(const double *x) const;
  // Largest violation of a row bound at x.
  double rowViolation(const double *x) const;
  std::string describe() const;
};

// n from 2 to 9, m from 0 to 6; binaries, integers in small ranges and at most two continuous
// variables, all bounded; fixed, free, one-sided and ranged rows around a random integer point.
Model makeModel(unsigned seed);

// Defines the model in a fresh context of the current interface; 0 or the first failing code.
int defineModel(OB_context *ctx, const Model &model);

struct Answer {
  bool feasible = false;
  double value = 0.0;
  std::vector<double> x;
  // Assignments whose continuous solve ended neither optimal nor infeasible.
  int32_t unsettled = 0;
};

// Best value over all integer assignments. A model without continuous variables is checked
// exactly; otherwise each assignment's continuous part is solved by the library (integers fixed,
// tolerances 1e-10) and counts when that solve ends optimal or unable to improve its point.
Answer enumerate(const Model &model);

}  // namespace random_mip
