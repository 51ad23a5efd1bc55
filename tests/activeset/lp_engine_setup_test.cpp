// The set-up of an active-set run on a model: start-point checks, the optimality test of the
// start point, the LP radius of an LP and the crossover start.
#include "activeset/lp_engine_setup.h"

#include <math.h>

#include <limits>
#include <string>

#include "activeset/active_set_state.h"
#include "core/error_exit.h"
#include "presolve/presolve_fixture.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

// f = (x0 - a)² + (x1 - b)², c0 = x0 x1 >= 1.
struct Center {
  double a = 0.0, b = 0.0;
};

int functions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Center *p = static_cast<Center *>(user);
  const double u = req->x[0] - p->a, v = req->x[1] - p->b;
  *res->obj = u * u + v * v;
  res->c[0] = req->x[0] * req->x[1];
  return 0;
}

int gradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Center *p = static_cast<Center *>(user);
  res->objGrad[0] = 2 * (req->x[0] - p->a);
  res->objGrad[1] = 2 * (req->x[1] - p->b);
  res->jac[0] = req->x[1];
  res->jac[1] = req->x[0];
  return 0;
}

class LpEngineSetup : public PresolveModelTest {
 protected:
  // The model from the start point (1, 2); names for the constraint when named is set.
  void build(bool named) {
    addVars({-10, -10}, {10, 10}, {1, 2});
    int i = -1;
    ASSERT_EQ(OB_add_con(h, &i), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
    if (named) {
      ASSERT_EQ(OB_set_con_name(h, 0, "product"), 0);
    }
    const int cons[1] = {0};
    EvalCallback *cb = nullptr;
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, functions, &cb), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, cb, &center), 0);
    const int gradVars[2] = {0, 1}, jc[2] = {0, 0}, jv[2] = {0, 1};
    ASSERT_EQ(OB_set_cb_grad(h, cb, 2, gradVars, 2, jc, jv, gradients), 0);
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
    ctx->xtol_iters = 3;
  }
  static int32_t setup(OBX_context *ctx) {
    return guardedCall(ctx, [&] { return lpEngineSetup(ctx); });
  }

  Center center;
};

// ---- Start point ----

struct UndefinedCase {
  const char *name;
  bool objective, constraint, named;
  const char *text;
};

class UndefinedStart : public LpEngineSetup,
                       public ::testing::WithParamInterface<UndefinedCase> {};

TEST_P(UndefinedStart, EndsWith502AndTheMessages) {
  const UndefinedCase &c = GetParam();
  build(c.named);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    if (c.objective) ctx->obj = kNan;
    if (c.constraint) ctx->c[0] = kNan;
    EXPECT_EQ(setup(ctx), 0);
    EXPECT_EQ(ctx->returnCode, -502);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->evalDefined, 0);
  });
  EXPECT_NE(h.takeOutput().find(c.text), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Setup, UndefinedStart,
    ::testing::Values(
        UndefinedCase{"Objective", true, false, false,
                      "ERROR: Objective function undefined at the initial point.\n"
                      "       Please choose an initial point where the objective is defined.\n"},
        UndefinedCase{"Constraint", false, true, false,
                      "\nERROR: Constraint c[0] is undefined at the initial point.\n"
                      "       Please choose an initial point where all functions are defined.\n"},
        UndefinedCase{"NamedConstraint", false, true, true,
                      "\nERROR: Constraint product is undefined at the initial point.\n"},
        UndefinedCase{"Both", true, true, false,
                      "       Please choose an initial point where the objective is defined.\n"
                      "\nERROR: Constraint c[0] is undefined at the initial point.\n"}),
    [](const ::testing::TestParamInfo<UndefinedCase> &i) { return std::string(i.param.name); });

constexpr const char *kStationaryWarning =
    "\nWARNING: The initial point is a stationary point and only the first order\n"
    "         optimality conditions have been verified.\n";

TEST_F(LpEngineSetup, StationaryStartFinishesAtOnceWithTheWarning) {
  center = {1.0, 2.0};
  build(false);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    EXPECT_EQ(setup(ctx), 1);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->returnCode, 0);
    EXPECT_EQ(ctx->activeSet->asMultSource, 1);
    EXPECT_EQ(ctx->activeSet->terminate, 1);
  });
  EXPECT_NE(h.takeOutput().find(kStationaryWarning), std::string::npos);
}

TEST_F(LpEngineSetup, OrdinaryStartPreparesTheRun) {
  build(false);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->delta = 2.0;
    EXPECT_EQ(setup(ctx), 1);
    EXPECT_EQ(ctx->status, 4);
    EXPECT_EQ(ctx->returnCode, 0);
    ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(as->terminate, 0);
    // Rows, values and the row Jacobian at (1, 2): c0 - 1 = 1 with gradient (2, 1).
    ASSERT_EQ(as->asNumRows, 1);
    EXPECT_DOUBLE_EQ(as->asCon[0], 1.0);
    EXPECT_DOUBLE_EQ(as->asJacVals[0], 2.0);
    EXPECT_DOUBLE_EQ(as->asJacVals[1], 1.0);
    EXPECT_DOUBLE_EQ(as->asGrad[1], 4.0);
    EXPECT_DOUBLE_EQ(as->asGradMaxStart, 4.0);
    EXPECT_DOUBLE_EQ(as->asObj, 5.0);
    // Elastic column of the one inequality row, radii from delta, the first LP loaded whole.
    EXPECT_EQ(as->asNumLpCols, 3);
    EXPECT_DOUBLE_EQ(as->asTrustRadius, sqrt(2.0) * 2.0);
    EXPECT_DOUBLE_EQ(as->asLpTrustRadius, 0.8 * 2.0);
    EXPECT_EQ(as->lpReloadModel, 1);
    EXPECT_EQ(ctx->resolveMode, 1);
    EXPECT_NE(as->clpModel, nullptr);
    EXPECT_NE(as->clpModel2, nullptr);
    EXPECT_DOUBLE_EQ(ctx->absFeasError, 0.0);
    EXPECT_DOUBLE_EQ(ctx->feasScale, 1.0);
    EXPECT_GT(ctx->absOptError, 1.0);
  });
  EXPECT_EQ(h.takeOutput().find(kStationaryWarning), std::string::npos);
}

TEST_F(LpEngineSetup, IterationLimitZeroStopsWithoutTheWarning) {
  build(false);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->maxitUsed = 0;
    EXPECT_EQ(setup(ctx), 1);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->returnCode, -400);
  });
  EXPECT_EQ(h.takeOutput().find(kStationaryWarning), std::string::npos);
}

// ---- Crossover start ----

struct CrossoverCase {
  const char *name;
  int32_t nodeSub, barrierCode;
  double stepMeasure;
  int32_t eqpOnly;
  double lpRadius;
};

class CrossoverSetup : public LpEngineSetup,
                       public ::testing::WithParamInterface<CrossoverCase> {};

// At (1, 2) the row is inactive (value 1, squared norm 5): r = 0.9 / 5 = 0.18; the bounds are
// 9 away.
TEST_P(CrossoverSetup, WorkingSetAndRadii) {
  const CrossoverCase &c = GetParam();
  build(false);
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->inCrossover = 1;
    ctx->isMipNodeSub = c.nodeSub;
    ctx->barrierReturnCode = c.barrierCode;
    ctx->crossoverStepSize = c.stepMeasure;
    EXPECT_EQ(setup(ctx), 1);
    EXPECT_EQ(ctx->status, 4);
    ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(as->asEqpOnly, c.eqpOnly);
    EXPECT_DOUBLE_EQ(as->asLpTrustRadius, c.lpRadius);
    EXPECT_DOUBLE_EQ(as->asTrustRadius, sqrt(2.0) * c.lpRadius / 0.8);
    EXPECT_EQ(as->asWorkSetSize, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Setup, CrossoverSetup,
    ::testing::Values(CrossoverCase{"EqpOnly", 0, 0, 0.0, 1, 0.18},
                      CrossoverCase{"StepMeasureFloor", 0, 0, 1.0, 1, 1.2},
                      CrossoverCase{"InfeasibleNodeKeepsLps", 1, -200, 1e-7, 0, 0.18},
                      CrossoverCase{"FeasibleNodeEqpOnly", 1, -100, 0.0, 1, 0.18}),
    [](const ::testing::TestParamInfo<CrossoverCase> &i) { return std::string(i.param.name); });

}  // namespace
