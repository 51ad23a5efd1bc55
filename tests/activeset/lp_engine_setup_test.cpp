// The set-up of an active-set run on a model: start-point checks, the optimality test of the
// start point, the LP radius of an LP and the crossover start.
#include "activeset/lp_engine_setup.h"

#include <float.h>
#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "run_fixture.h"
#include "support/test_constants.h"

namespace {

using LpEngineSetup = ActiveSetRunFixture;

// ---- Start point ----

struct StartCase {
  const char *name;
  bool objective, constraint, named;
  const char *text;
};

class UndefinedStart : public ActiveSetRunFixture,
                       public ::testing::WithParamInterface<StartCase> {};

TEST_P(UndefinedStart, EndsWith502AndTheMessages) {
  const StartCase &c = GetParam();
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
        StartCase{"Objective", true, false, false,
                  "ERROR: Objective function undefined at the initial point.\n"
                  "       Please choose an initial point where the objective is defined.\n"},
        StartCase{"Constraint", false, true, false,
                  "\nERROR: Constraint c[0] is undefined at the initial point.\n"
                  "       Please choose an initial point where all functions are defined.\n"},
        StartCase{"NamedConstraint", false, true, true,
                  "\nERROR: Constraint product is undefined at the initial point.\n"},
        StartCase{"Both", true, true, false,
                  "       Please choose an initial point where the objective is defined.\n"
                  "\nERROR: Constraint c[0] is undefined at the initial point.\n"}),
    [](const ::testing::TestParamInfo<StartCase> &i) { return std::string(i.param.name); });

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
    EXPECT_DOUBLE_EQ(ctx->absOptError, 4.0);
    EXPECT_DOUBLE_EQ(ctx->absOptErrorScale, 4.0);  // the largest gradient magnitude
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

class CrossoverSetup : public ActiveSetRunFixture,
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
    EXPECT_DOUBLE_EQ(ctx->bestObj, 5.0);  // the interior-point point is the best so far
  });
}

INSTANTIATE_TEST_SUITE_P(
    Setup, CrossoverSetup,
    ::testing::Values(CrossoverCase{"EqpOnly", 0, 0, 0.0, 1, 0.18},
                      CrossoverCase{"StepMeasureFloor", 0, 0, 1.0, 1, 1.2},
                      CrossoverCase{"InfeasibleNodeKeepsLps", 1, -200, 1e-7, 0, 0.18},
                      CrossoverCase{"FeasibleNodeEqpOnly", 1, -100, 0.0, 1, 0.18}),
    [](const ::testing::TestParamInfo<CrossoverCase> &i) { return std::string(i.param.name); });

// A later run on the context of a crossover that kept to equality-constrained steps (a node
// relaxation solved again after its cut round) takes LP steps again.
TEST_F(LpEngineSetup, RunAfterAnEqpOnlyCrossoverTakesLpSteps) {
  build(false);
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->inCrossover = 1;
    ASSERT_EQ(setup(ctx), 1);
    ASSERT_EQ(ctx->activeSet->asEqpOnly, 1);
    ctx->inCrossover = 0;
    EXPECT_EQ(setup(ctx), 1);
    EXPECT_EQ(ctx->activeSet->asEqpOnly, 0);
  });
}

// ---- SQP and MISQP ----

struct SqpSetupCase {
  const char *name;
  int32_t hessopt;
  std::vector<int32_t> rows, cols;  // internal Hessian pattern
  int32_t marked;
  int64_t kktCapacity;
};

class SqpSetup : public ActiveSetRunFixture, public ::testing::WithParamInterface<SqpSetupCase> {};

// With an exact Hessian the variables whose diagonal entry is missing from the pattern are
// marked, and the KKT system makes room for them: 2 Jacobian entries + pattern + marked + 2n.
TEST_P(SqpSetup, VariablesWithoutDiagonalHessianEntry) {
  const SqpSetupCase &c = GetParam();
  build(false);
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->algorithmUsed = 4;
    ctx->hessoptUsed = c.hessopt;
    ASSERT_GE(ctx->nnzH, static_cast<int64_t>(c.rows.size()));
    ctx->nnzH = static_cast<int64_t>(c.rows.size());
    for (size_t k = 0; k < c.rows.size(); k++) {
      ctx->hessIndexRows[k] = c.rows[k];
      ctx->hessIndexCols[k] = c.cols[k];
    }
    EXPECT_EQ(setup(ctx), 1);
    ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(as->asNumNoHessDiag, c.marked);
    EXPECT_EQ(as->asNoHessDiag != nullptr, c.hessopt == 1);
    EXPECT_EQ(as->asKktCapacity, c.kktCapacity);
    EXPECT_EQ(as->asSqpQp, 1);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Setup, SqpSetup,
    ::testing::Values(SqpSetupCase{"ExactMissingBoth", 1, {0}, {1}, 2, 9},
                      SqpSetupCase{"ExactMissingOne", 1, {0, 0}, {0, 1}, 1, 9},
                      SqpSetupCase{"BfgsMarksNone", 2, {0}, {1}, 0, 7}),
    [](const ::testing::TestParamInfo<SqpSetupCase> &i) { return std::string(i.param.name); });

class MisqpStart : public ActiveSetRunFixture, public ::testing::WithParamInterface<bool> {};

// A feasible start point is the first incumbent; either way it is kept as the best point.
TEST_P(MisqpStart, FeasibleStartIsTheIncumbent) {
  const bool feasible = GetParam();
  const std::vector<double> x0 =
      feasible ? std::vector<double>{1, 2} : std::vector<double>{0.5, 0.5};
  build(false, x0);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ctx->isMip = 1;
    ctx->algorithmUsed = 4;
    ctx->outlev = 2;
    EXPECT_EQ(setup(ctx), 1);
    ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(ctx->asMisqp, 1);
    EXPECT_EQ(ctx->mipHaveIncumbent, feasible ? 1 : 0);
    EXPECT_EQ(as->asBestUserObj, feasible ? 5.0 : DBL_MAX);
    EXPECT_EQ(as->asBestUserX[0], x0[0]);
    EXPECT_EQ(as->asBestUserX[1], x0[1]);
    EXPECT_EQ(as->asBestUserC[0], x0[0] * x0[1]);
  });
  // No iteration header in MISQP mode.
  EXPECT_EQ(h.takeOutput().find("Objective"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Setup, MisqpStart, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "Feasible" : "Infeasible");
                         });

// ---- Node re-solves ----

// Whether the model of an earlier run is kept: it must hold that run's LP.
enum class EarlierRun { None, SetupOnly, WithItsLp, WithOtherRows };

class NodeResolve : public ActiveSetRunFixture, public ::testing::WithParamInterface<EarlierRun> {};

// A re-solve of the serial branch and bound keeps the run's model and its basis; without an
// earlier run, or after one that never loaded an LP into its model or loaded one of other rows
// (such a model cannot be updated in place), the first LP is loaded whole.
TEST_P(NodeResolve, KeepsTheModelOfTheLastRun) {
  const EarlierRun earlier = GetParam();
  const bool kept = earlier == EarlierRun::WithItsLp;
  build(false);
  solve([&](OBX_context *ctx) {
    internalProblem(ctx);
    ClpModelHandle *model = nullptr;
    if (earlier != EarlierRun::None) {
      ASSERT_EQ(setup(ctx), 1);
      model = ctx->activeSet->clpModel;
    }
    if (earlier == EarlierRun::WithItsLp || earlier == EarlierRun::WithOtherRows) {
      const int cols = ctx->activeSet->asNumLpCols;
      const int rows = ctx->activeSet->asNumRows + (earlier == EarlierRun::WithOtherRows ? 1 : 0);
      std::vector<int> starts(static_cast<size_t>(cols) + 1, 0);
      const int index[1] = {0};
      const double value[1] = {0.0};
      ASSERT_EQ(clpLoadProblem(model, cols, rows, starts.data(), index, value, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
                0);
    }
    ctx->resolveMode = 2;
    ctx->mip_method = 4;
    activeSetState(ctx)->lpReloadModel = 0;
    EXPECT_EQ(setup(ctx), 1);
    ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(ctx->resolveMode, kept ? 2 : 1);
    EXPECT_EQ(as->lpReloadModel, kept ? 0 : 1);
    if (earlier != EarlierRun::None) {
      EXPECT_EQ(as->clpModel, model);
    }
    EXPECT_NE(as->clpModel, nullptr);
    EXPECT_DOUBLE_EQ(as->asCon[0], 1.0);
  });
}

INSTANTIATE_TEST_SUITE_P(Setup, NodeResolve,
                         ::testing::Values(EarlierRun::None, EarlierRun::SetupOnly,
                                           EarlierRun::WithItsLp, EarlierRun::WithOtherRows),
                         [](const ::testing::TestParamInfo<EarlierRun> &i) {
                           switch (i.param) {
                             case EarlierRun::None: return std::string("FirstRun");
                             case EarlierRun::SetupOnly: return std::string("AfterARunWithoutLp");
                             case EarlierRun::WithOtherRows:
                               return std::string("AfterARunWithOtherRows");
                             default: return std::string("AfterARun");
                           }
                         });

}  // namespace
