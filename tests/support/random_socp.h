// Small second-order cone programs made from a seed, feasible and bounded by construction, with
// a reference solve checked by the optimality conditions of the model. Shared by the
// differential test of the conic solves and its longer run in bench/; no test framework is
// needed here.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "ombrix.h"

namespace random_socp {

// ‖A x + b‖ + g·x <= up, A with nCoords rows in coordinate form.
struct NormRow {
  int nCoords = 0;
  std::vector<int> coords, vars;
  std::vector<double> coefs, constants;
  std::vector<int> linVars;
  std::vector<double> linCoefs;
  double up = 0.0;
};

// lo <= a·x <= up over all variables; infinite sides are ±OBX_INFBOUND.
struct LinearRow {
  std::vector<double> a;
  double lo = 0.0, up = 0.0;
};

struct Model {
  unsigned seed = 0;
  int n = 0;
  int objGoal = 0;  // 0 minimise, 1 maximise
  std::vector<double> xLo, xUp, cost;
  std::vector<NormRow> norms;  // rows 0 .. norms.size() - 1
  std::vector<LinearRow> linear;  // the rows after them

  int m() const { return static_cast<int>(norms.size() + linear.size()); }
  double objective(const double *x) const;
  // Largest violation of a row or variable bound at x, relative to max(1, |bound|).
  double violation(const double *x) const;
  std::string describe() const;
};

// n from 2 to 6; 1 to 3 norm rows of 1 to 3 coordinates with 0 to 2 linear terms; 0 to 3
// linear rows (<=, >=, ranged, equal); free, one-sided, boxed and fixed variables. The rows
// are strictly satisfied at a random point (equalities exactly), and the cost is made from
// multipliers of the rows and bounds that satisfy the dual conditions, so the optimum is finite.
Model makeModel(unsigned seed);

// Defines the model in a fresh context of the current interface; 0 or the first failing code.
int defineModel(OB_context *ctx, const Model &model);

struct Result {
  int code = 0;
  double obj = 0.0;
  std::vector<double> x;
};

// Solves with the given options (presolve, algorithm, bar_murule; tol sets opttol and feastol,
// 0 keeps the defaults) and no output.
Result solve(const Model &model, int presolve, int algorithm, double tol, int muRule);

// Empty when x satisfies the optimality conditions of the model within tol, with multipliers
// of its own (not the solve's): x meets rows and bounds within 1e-8; multipliers of the items
// active at x, fitted by least squares, have the signs of their active sides (σλ >= 0 at an
// upper side, <= 0 at a lower one, σ = -1 when maximising) and make ∇f + Σ λ_i ∇c_i + λ_x
// vanish, where a norm row at its apex (A x + b = 0) has the gradient λ g + A'z with ‖z‖ <= λ.
// Otherwise the first fault found.
std::string checkOptimality(const Model &model, const double *x, double tol);

struct Reference {
  bool settled = false;  // the reference solve passed the optimality check
  double obj = 0.0;
  std::string fault;  // why it is not settled
};

// The interior point at tolerances 1e-10 with presolve off, its point checked by checkOptimality
// at 1e-8.
Reference reference(const Model &model);

struct Setting {
  const char *name;
  int presolve;
  int algorithm;
};

// Presolve on and off under the interior point (algorithm 1) and the active set (3).
const std::vector<Setting> &settings();

struct Outcome {
  enum Kind { kAgree, kStoppedShort, kWrong } kind = kAgree;
  std::string text;  // the code, the value and the model, unless it agrees
};

// The solve under the setting (tolerances 1e-8) agrees when it ends 0 at a feasible point (rows
// and bounds within 1e-6) whose objective is within 1e-6 of the reference (relative to
// max(1, |f|)); it stopped short when it ends so with a code of a feasible point it could not
// improve (-100 to -103); every other end is wrong: another value, an infeasible point, or a
// feasible and bounded model called infeasible or unbounded.
Outcome checkSolve(const Model &model, const Reference &ref, const Setting &setting);

}  // namespace random_socp
