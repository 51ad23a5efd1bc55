// The models and the run of the allocation walk.
#include "support/allocation_walk.h"

#include <cmath>

#include "ombrix.h"
#include "support/test_support.h"

namespace {

// minimise x0^2 - 2 x0 + x1^2 - 4 x1 + x3 subject to x0^2 + x1^2 <= 2, x2 + x3 >= 2,
// x2 fixed at 1, x3 in [0, 10]: (x0, x1) is (1, 2) projected onto the circle and x3 = 1. The
// start point is infeasible and on a bound, so the solve set-up shifts it.
int loadNlp(OB_context *ctx) {
  const double obj[4] = {-2.0, -4.0, 0.0, 1.0};
  const double xLo[4] = {-10.0, -10.0, 1.0, 0.0}, xUp[4] = {10.0, 10.0, 1.0, 10.0};
  const double cLo[2] = {-OBX_INFBOUND, 2.0}, cUp[2] = {2.0, OBX_INFBOUND};
  const int jacCons[2] = {1, 1}, jacVars[2] = {2, 3};
  const double jac[2] = {1.0, 1.0};
  const int h1[2] = {0, 1}, h2[2] = {0, 1};
  const double h[2] = {1.0, 1.0};
  const int qCons[2] = {0, 0}, q1[2] = {0, 1}, q2[2] = {0, 1};
  const double q[2] = {1.0, 1.0};
  const double start[4] = {0.0, 0.0, 1.0, 0.0};
  int code = OB_load_qcqp(ctx, 4, obj, xLo, xUp, 2, cLo, cUp, 2, jacCons, jacVars, jac, 2, h1,
                          h2, h, 2, qCons, q1, q2, q);
  if (code == 0) code = OB_set_var_primal_init_values_all(ctx, start);
  return code;
}

// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5: optimum 13 at (2, 0, 1).
int loadMilp(OB_context *ctx) {
  const double obj[3] = {5.0, 4.0, 3.0}, xLo[3] = {0.0, 0.0, 0.0}, xUp[3] = {5.0, 5.0, 5.0};
  const double cLo[3] = {-OBX_INFBOUND, -OBX_INFBOUND, -OBX_INFBOUND}, cUp[3] = {5.5, 11.5, 8.5};
  const int cons[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2}, vars[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  const double coefs[9] = {2, 3, 1, 4, 1, 2, 3, 4, 2};
  int code = OB_load_lp(ctx, 3, obj, xLo, xUp, 3, cLo, cUp, 9, cons, vars, coefs);
  const int types[3] = {1, 1, 1};
  if (code == 0) code = OB_set_var_types_all(ctx, types);
  if (code == 0) code = OB_set_obj_goal(ctx, 1);
  // One thread keeps the order of the allocations, and so the walk, reproducible.
  if (code == 0) code = OB_set_int_param_by_name(ctx, "mip_numthreads", 1);
  return code;
}

}  // namespace

double walkOptimum(WalkModel model) {
  return model == WalkModel::kNlp ? 3.0 - 2.0 * std::sqrt(10.0) : 13.0;
}

std::string walkModelName(WalkModel model) { return model == WalkModel::kNlp ? "Nlp" : "Milp"; }

WalkRun walkRun(WalkModel model, long failAt) {
  WalkRun run;
  AllocationFailure failure(failAt, true);
  OB_context *ctx = nullptr;
  auto failed = [&](int code, const char *step) {
    if (code == 0) return false;
    run.code = code;
    run.step = step;
    return true;
  };
  if (!failed(OB_new(&ctx), "OB_new") &&
      !failed(OB_set_int_param_by_name(ctx, "outlev", 0), "OB_set_int_param_by_name") &&
      !failed(model == WalkModel::kNlp ? loadNlp(ctx) : loadMilp(ctx), "load") &&
      !failed(OB_solve(ctx), "OB_solve"))
    OB_get_obj_value(ctx, &run.objective);
  OB_free(&ctx);
  run.allocations = failure.count();
  run.refused = failure.refused();
  return run;
}
