// The models and the run of the allocation walk.
#include "support/allocation_walk.h"

#include <ctype.h>
#include <string.h>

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

// Residuals x0 + x1 - 3, x0 - x1 - 1 and x0 + 2 x1 - 4 (Gauss-Newton): zero at (2, 1).
int loadLsq(OB_context *ctx) {
  const int rsds[6] = {0, 0, 1, 1, 2, 2}, vars[6] = {0, 1, 0, 1, 0, 1};
  const double coefs[6] = {1.0, 1.0, 1.0, -1.0, 1.0, 2.0}, constants[3] = {-3.0, -1.0, -4.0};
  int code = OB_add_vars(ctx, 2, nullptr);
  if (code == 0) code = OB_add_rsds(ctx, 3, nullptr);
  if (code == 0) code = OB_add_rsd_linear_struct(ctx, 6, rsds, vars, coefs);
  if (code == 0) code = OB_add_rsd_constants_all(ctx, constants);
  return code;
}

// minimise t0 + t1 + t2 with ||x - p_i|| <= t_i for the corners (0, 0), (1, 0), (0, 1) of a
// triangle: the Fermat point, sum sqrt(2 + sqrt(3)).
int loadCone(OB_context *ctx) {
  const double xLo[5] = {-OBX_INFBOUND, -OBX_INFBOUND, 0.0, 0.0, 0.0};
  const double xUp[5] = {OBX_INFBOUND, OBX_INFBOUND, OBX_INFBOUND, OBX_INFBOUND, OBX_INFBOUND};
  const int objVars[3] = {2, 3, 4};
  const double objCoefs[3] = {1.0, 1.0, 1.0};
  const double px[3] = {0.0, 1.0, 0.0}, py[3] = {0.0, 0.0, 1.0};
  int code = OB_add_vars(ctx, 5, nullptr);
  if (code == 0) code = OB_set_var_lobnds_all(ctx, xLo);
  if (code == 0) code = OB_set_var_upbnds_all(ctx, xUp);
  if (code == 0) code = OB_add_obj_linear_struct(ctx, 3, objVars, objCoefs);
  if (code == 0) code = OB_add_cons(ctx, 3, nullptr);
  for (int i = 0; i < 3 && code == 0; i++) {
    const int coords[2] = {0, 1}, vars[2] = {0, 1};
    const double coefs[2] = {1.0, 1.0}, constants[2] = {-px[i], -py[i]};
    code = OB_set_con_upbnd(ctx, i, 0.0);
    if (code == 0) code = OB_add_con_linear_term(ctx, i, 2 + i, -1.0);
    if (code == 0) code = OB_add_con_L2norm(ctx, i, 2, 2, coords, vars, coefs, constants);
  }
  return code;
}

// Three multistart solves on one thread, from drawn points that the seed fixes.
int loadMultistart(OB_context *ctx) {
  int code = loadNlp(ctx);
  if (code == 0) code = OB_set_int_param_by_name(ctx, "ms_enable", 1);
  if (code == 0) code = OB_set_int_param_by_name(ctx, "ms_maxsolves", 3);
  if (code == 0) code = OB_set_int_param_by_name(ctx, "ms_numthreads", 1);
  if (code == 0) code = OB_set_int_param_by_name(ctx, "ms_seed", 1);
  return code;
}

int loadModel(OB_context *ctx, WalkModel model) {
  switch (model) {
    case WalkModel::kNlp: return loadNlp(ctx);
    case WalkModel::kMilp: return loadMilp(ctx);
    case WalkModel::kLsq: return loadLsq(ctx);
    case WalkModel::kCone: return loadCone(ctx);
    case WalkModel::kMultistart: return loadMultistart(ctx);
  }
  return -1;
}

}  // namespace

double walkOptimum(WalkModel model) {
  switch (model) {
    case WalkModel::kMilp: return 13.0;
    case WalkModel::kLsq: return 0.0;
    case WalkModel::kCone: return std::sqrt(2.0 + std::sqrt(3.0));
    default: return 3.0 - 2.0 * std::sqrt(10.0);
  }
}

std::string walkModelName(WalkModel model) {
  switch (model) {
    case WalkModel::kNlp: return "Nlp";
    case WalkModel::kMilp: return "Milp";
    case WalkModel::kLsq: return "Lsq";
    case WalkModel::kCone: return "Cone";
    case WalkModel::kMultistart: return "Multistart";
  }
  return "";
}

bool walkModelByName(const char *name, WalkModel *model) {
  for (WalkModel m : {WalkModel::kNlp, WalkModel::kMilp, WalkModel::kLsq, WalkModel::kCone,
                      WalkModel::kMultistart}) {
    std::string lower = walkModelName(m);
    for (char &ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    if (lower == name) {
      *model = m;
      return true;
    }
  }
  return false;
}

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
      !failed(loadModel(ctx, model), "load") && !failed(OB_solve(ctx), "OB_solve"))
    OB_get_obj_value(ctx, &run.objective);
  // Out of memory leaves the context usable.
  if (run.code == OBX_RC_OUT_OF_MEMORY && strcmp(run.step, "OB_solve") == 0) {
    run.resolveCode = OB_solve(ctx);
    if (run.resolveCode == 0) OB_get_obj_value(ctx, &run.resolveObjective);
  }
  OB_free(&ctx);
  run.allocations = failure.count();
  run.refused = failure.refused();
  return run;
}
