// The allocation walk: a small model built and solved through the public interface from a
// fresh context while one allocation of the whole run fails (an AllocationFailure in once
// mode), to see that every failure ends the run cleanly with -503.
#pragma once

#include <string>

// A nonlinear model that presolve reduces (a quadratic objective and constraint, a fixed
// variable and a singleton row), a small integer program for the tree search, a linear
// least-squares model (Gauss-Newton), a second-order cone program of L2-norm constraints, and the
// nonlinear model solved by multistart.
enum class WalkModel { kNlp, kMilp, kLsq, kCone, kMultistart };

struct WalkRun {
  int code = 0;            // the first nonzero code of the run (OB_new, loading, solve), else 0
  const char *step = "";   // the call that returned it
  double objective = 0.0;  // after a successful solve
  long allocations = 0;    // allocations counted in the run
  bool refused = false;    // the chosen allocation was reached and refused
  // After OB_solve ended -503, the same context solved again (no allocation fails then).
  int resolveCode = 0;
  double resolveObjective = 0.0;
};

// One run with allocation number failAt failed (failAt < 0: none fails, only counting).
WalkRun walkRun(WalkModel model, long failAt);

// The optimal objective of a model.
double walkOptimum(WalkModel model);

std::string walkModelName(WalkModel model);

// The model whose name, in lower case, is name; false when there is none.
bool walkModelByName(const char *name, WalkModel *model);
