// A model for whole active-set runs: f = (x0 - a)² + (x1 - b)² subject to x0 x1 >= 1 with
// -10 <= x <= 10, handed to the run as the solve set-up would, and the set-up of the run.
#pragma once

#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/lp_engine_setup.h"
#include "core/error_exit.h"
#include "presolve/presolve_fixture.h"

// The center (a, b) of the objective.
struct Center {
  double a = 0.0, b = 0.0;
};

inline int runFunctions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                        void *user) {
  const Center *p = static_cast<Center *>(user);
  const double u = req->x[0] - p->a, v = req->x[1] - p->b;
  *res->obj = u * u + v * v;
  res->c[0] = req->x[0] * req->x[1];
  return 0;
}

inline int runGradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                        void *user) {
  const Center *p = static_cast<Center *>(user);
  res->objGrad[0] = 2 * (req->x[0] - p->a);
  res->objGrad[1] = 2 * (req->x[1] - p->b);
  res->jac[0] = req->x[1];
  res->jac[1] = req->x[0];
  return 0;
}

class ActiveSetRunFixture : public PresolveModelTest {
 protected:
  // The model from the start point x0; names for the constraint when named is set.
  void build(bool named, std::vector<double> x0 = {1, 2}) {
    addVars({-10, -10}, {10, 10}, x0);
    int i = -1;
    ASSERT_EQ(OB_add_con(h, &i), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
    if (named) {
      ASSERT_EQ(OB_set_con_name(h, 0, "product"), 0);
    }
    const int cons[1] = {0};
    EvalCallback *cb = nullptr;
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, runFunctions, &cb), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, cb, &center), 0);
    const int gradVars[2] = {0, 1}, jc[2] = {0, 0}, jv[2] = {0, 1};
    ASSERT_EQ(OB_set_cb_grad(h, cb, 2, gradVars, 2, jc, jv, runGradients), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "scale", 0), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", 2), 0);
  }
  // The internal problem with the values in effect that the solve set-up resolves.
  static void internalProblem(OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    ctx->algorithmUsed = 3;
    ctx->linsolverUsed = 2;
    ctx->hessoptUsed = 2;
    ctx->maxitUsed = 100;
    ctx->penaltyParam = ctx->initpenalty;
    ctx->xtolItersUsed = 3;
  }
  static int32_t setup(OBX_context *ctx) {
    return guardedCall(ctx, [&] { return lpEngineSetup(ctx); });
  }

  Center center;
};

