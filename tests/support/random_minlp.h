// Small convex mixed-integer nonlinear models given by one evaluation callback, made from a seed,
// and their answer by enumerating every assignment of the integer variables: each continuous
// part is solved by the library at 1e-10 and accepted only when its point meets the optimality
// conditions. Shared by the differential test of the mixed-integer methods and bench/.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "ombrix.h"

namespace random_minlp {

// minimise 0.5 x'Qx + C'x (Q positive semidefinite) subject to
//   log(sum_l exp(P_l x + q_l)) <= lseUp   (when P has rows),
//   ||x - Z||² <= ballUp                    (when hasBall),
//   rowLo_i <= A_i x <= rowUp_i             (linear terms, not in the callback).
// Infinite bounds are ±1e20.
struct Model {
  unsigned seed = 0;
  int n = 0;
  std::vector<int> varTypes;
  std::vector<double> xLo, xUp;
  std::vector<double> Q, C;  // n·n (symmetric), n
  int numTerms = 0;          // rows of P
  std::vector<double> P, q;  // numTerms·n, numTerms
  double lseUp = 0.0;
  bool hasBall = false;
  std::vector<double> Z;
  double ballUp = 0.0;
  int numRows = 0;
  std::vector<double> A, rowLo, rowUp;  // numRows·n

  int numNonlinear() const { return (numTerms > 0 ? 1 : 0) + (hasBall ? 1 : 0); }
  int m() const { return numNonlinear() + numRows; }
  double objective(const double *x) const;
  // Values of all m constraints: the nonlinear ones first, then the linear rows.
  void constraints(const double *x, double *c) const;
  // Largest violation of a variable or constraint bound at x.
  double violation(const double *x) const;
  std::string describe() const;
};

// n from 3 to 6 with binaries, small integers and continuous variables (free ones only under a
// ball), a log-sum-exp row, a ball and up to two linear rows around a drawn feasible point.
Model makeModel(unsigned seed);

// Defines the model in a fresh context of the current interface (one callback for the objective
// and the nonlinear rows, with exact first and second derivatives); 0 or the first failing code.
// The model must outlive the context.
int defineModel(OB_context *ctx, const Model &model);

// Empty when x with the constraint multipliers conDuals (m) and bound multipliers varDuals (n)
// of the library's convention meets the optimality conditions of the model within tol (relative
// to the size of the terms); otherwise the first fault.
std::string checkOptimality(const Model &model, const double *x, const double *conDuals,
                            const double *varDuals, double tol);

struct Answer {
  bool feasible = false;
  double value = 0.0;
  std::vector<double> x;
  // Assignments whose continuous part was left unsettled, or whose value falls below the
  // optimum's margin once the rows are relaxed by the tolerance of the solves under test, with
  // the reasons.
  int unsettled = 0;
  std::string reasons;
};

Answer enumerate(const Model &model);

struct Option {
  const char *name;
  int value;
};

struct Setting {
  const char *name;
  int method;     // mip_method
  int lpalg = 0;  // mip_lpalg, 0 for its default
  std::vector<Option> options = {};  // further integer options, set in this order
};

// Methods 0 to 4, Hybrid QG with its master LPs solved by the interior point, the tree search
// under its branching, node-selection, node-algorithm, heuristic, cut, thread and
// integer-strategy options, and branch and bound with the nonlinear root cuts.
const std::vector<Setting> &settings();

// Empty when the solve under the setting (gap, feastol and opttol 1e-9) agrees with the answer:
// code 0 or -403 at the optimal value within 1e-6 (relative to the value's size, at least 1) at
// a point within the bounds and rows, or a -2xx code or -413 for a model without a feasible
// assignment. MISQP (method 3) is a local method, run with its default tolerances and at most
// 300 iterations, and compared (value and rows) within 1e-4: code 0 must be at the optimum, no
// code may call a feasible model infeasible, any other point must be feasible and no better
// than the optimum, and a limit reached without a point claims nothing. Under
// mip_intvar_strategy 2 (binaries as complementarity pairs, a non-convex model) the search is a
// heuristic: no error code, and any point it returns must hold and be no better than the optimum
// (within 1e-6); its claims of optimality or infeasibility are not checked. Otherwise the code,
// the value and the expected answer.
std::string checkSolve(const Model &model, const Answer &answer, const Setting &setting);

}  // namespace random_minlp
