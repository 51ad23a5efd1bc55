// LP phase on Clp: penalty steering with the feasibility LP, local infeasibility, the radius
// trials of the LP box, and the end-of-iteration bookkeeping.
#include "activeset/lp_phase.h"

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/lp_subproblem.h"
#include "step_fixture.h"

namespace {

// One variable at 0 with one row of value c and Jacobian entry j (equality or inequality).
AsProblem oneRow(double grad, bool equality, double c, double j) {
  AsProblem p = freeProblem({grad});
  p.numEq = equality ? 1 : 0;
  p.rowCon = {0};
  p.cType = {0};
  p.con = {c};
  p.jacRows = {1};
  p.jacCols = {1};
  p.jacVals = {j};
  return p;
}

template <class Base>
class LpPhaseFixtureT : public StepFixtureT<Base> {
 protected:
  // Formulates the LP with all rows penalised and runs the phase.
  int run(const AsProblem &p, double nu, double radius) {
    this->prepare(p);
    OBX_context *c = this->ctx;
    c->penaltyParam = nu;
    c->infeastol = 1e-8;
    this->as->asLpTrustRadius = radius;
    return guardedCall(c, [&] {
      setupLpSubproblem(c, 1);
      this->as->lpReloadModel = 1;
      return lpPhase(c);
    });
  }
};

struct SteerCase {
  const char *name;
  double grad;
  bool equality;
  double c, j, nu;
  int32_t solves;
  double nuAfter;
  int32_t steerCase, locallyInfeasible, linFeasible;
  double step;
};

class Steering : public LpPhaseFixtureT<::testing::TestWithParam<SteerCase>> {};

TEST_P(Steering, SolvesPenaltyAndOutcome) {
  const SteerCase &c = GetParam();
  ASSERT_EQ(run(oneRow(c.grad, c.equality, c.c, c.j), c.nu, 10.0), 0);
  EXPECT_EQ(ctx->numLpSolves, c.solves);
  EXPECT_DOUBLE_EQ(ctx->penaltyParam, c.nuAfter);
  EXPECT_EQ(as->steerCase, c.steerCase);
  EXPECT_EQ(as->locallyInfeasible, c.locallyInfeasible);
  EXPECT_EQ(as->lpLinFeasible, c.linFeasible);
  EXPECT_NEAR(as->asLpSol[0], c.step, 1e-9);
  EXPECT_EQ(as->lpResolve, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LpPhase, Steering,
    ::testing::Values(
        // x - 1 = 0 with a flat objective: the first LP is linearised feasible and enough.
        SteerCase{"FirstLpAccepted", 0.0, true, -1.0, 1.0, 1.0, 1, 1.0, 1, 0, 1, 1.0},
        // The objective pulls x to -10 at nu 0.5; the feasibility LP reaches the row, nu x 10
        // follows it, and the third LP is feasible and accepted.
        SteerCase{"FeasibilityLpThenRaise", 1.0, true, -1.0, 1.0, 0.5, 3, 5.0, 2, 0, 1, 1.0},
        // At the largest penalty the first solve ends the steering.
        SteerCase{"PenaltyAtItsLimit", 1.0, true, -1.0, 1.0, 1e20, 1, 1e20, 5, 0, 1, 1.0},
        // A violated inequality row the linearisation cannot move: the feasibility LP gains
        // nothing, the first step comes back, and the point is locally infeasible.
        SteerCase{"LocallyInfeasible", 1.0, false, -1.0, 0.0, 1.0, 2, 1.0, 3, 1, 0, -10.0}),
    [](const ::testing::TestParamInfo<SteerCase> &i) { return std::string(i.param.name); });

using LpPhaseTest = LpPhaseFixtureT<::testing::Test>;

// The run of FeasibilityLpThenRaise: the first LP's infeasibility, the feasibility LP's best
// reduction and the accepted step's infeasibility are kept.
TEST_F(LpPhaseTest, FeasibilityLpRecordsTheBestReduction) {
  ASSERT_EQ(run(oneRow(1.0, true, -1.0, 1.0), 0.5, 10.0), 0);
  EXPECT_EQ(as->lpFeasState, 1);
  EXPECT_EQ(as->lpInfeasFirst, 11.0);
  EXPECT_DOUBLE_EQ(as->lpInfeasReductionMax, 1.0);
  EXPECT_EQ(as->lpInfeasMin, 0.0);
  EXPECT_EQ(as->lpInfeasStep, 0.0);
}

TEST_F(LpPhaseTest, SavedStepArraysGrowWithTheLp) {
  // Saved-step arrays sized before the LP existed: the first save enlarges them.
  prepare(oneRow(1.0, true, -1.0, 1.0));
  freeStepArrays(as);
  allocStepArrays(ctx, 1);
  as->asBasisCapacity = 1;
  allocDoubleArray(ctx, &as->lpSolSaved, 1);
  allocIntArray(ctx, &as->lpBasisSaved, 1);
  ctx->penaltyParam = 0.5;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 1);
              as->lpReloadModel = 1;
              return lpPhase(ctx);
            }),
            0);
  EXPECT_GE(as->asBasisCapacity, int64_t{as->asNumLpCols} + as->asNumRows);
  EXPECT_EQ(ctx->numLpSolves, 3);
  EXPECT_EQ(as->lpSolSaved[0], -10.0);
}

TEST_F(LpPhaseTest, SteeringOffTakesTheFirstLp) {
  prepare(oneRow(1.0, true, -1.0, 1.0));
  as->steeringOn = 0;
  ctx->penaltyParam = 0.5;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 1);
              as->lpReloadModel = 1;
              return lpPhase(ctx);
            }),
            0);
  EXPECT_EQ(ctx->numLpSolves, 1);
  EXPECT_EQ(ctx->penaltyParam, 0.5);
  EXPECT_EQ(as->lpInfeasStep, 11.0);
  EXPECT_EQ(as->asLpStepMax, 10.0);
  EXPECT_EQ(as->lpStepScale, 1.0);
}

TEST_F(LpPhaseTest, LinearisedInfeasibleLpWithoutPenaltyGetsOne) {
  prepare(oneRow(1.0, true, -1.0, 0.0));
  ctx->penaltyParam = 1.0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 0);
              as->lpReloadModel = 1;
              return lpPhase(ctx);
            }),
            0);
  EXPECT_EQ(as->asPenaltyMode, kPenaltyAllRows);
  EXPECT_EQ(as->lpInfeasStep, 1.0);
}

TEST_F(LpPhaseTest, LpProblemTakesItsStepAsFeasible) {
  prepare(oneRow(1.0, false, 2.0, 1.0));
  ctx->problemClass = 1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 0);
              as->lpReloadModel = 1;
              return lpPhase(ctx);
            }),
            0);
  EXPECT_EQ(ctx->numLpSolves, 1);
  EXPECT_EQ(as->lpLinFeasible, 1);
  EXPECT_EQ(as->lpInfeas, 0.0);
}

TEST_F(LpPhaseTest, TimeLimitStopsThePhase) {
  prepare(oneRow(0.0, true, -1.0, 1.0));
  ctx->maxtime_cpu = 0.0;
  ctx->solutionFeasible = 0;
  int result = -1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 1);
              as->lpReloadModel = 1;
              result = lpPhase(ctx);
              return 0;
            }),
            0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ctx->returnCode, -411);
}

// ---- Radius trials ----

struct TrialCase {
  const char *name;
  double curvature;  // H
  double delta;      // asTrustRadius
  int32_t solves;
  int32_t trials;
  double step;
  double lpRadius;
};

class RadiusTrials : public LpPhaseFixtureT<::testing::TestWithParam<TrialCase>> {};

// f = -x with an inactive row x + 100 >= 0; LP box 1 at the start.
TEST_P(RadiusTrials, GrowOrShrinkWhileTheModelGains) {
  const TrialCase &c = GetParam();
  prepare(oneRow(-1.0, false, 100.0, 1.0));
  setHessian({0}, {0}, {c.curvature});
  as->asTrustRadius = c.delta;
  as->asLpTrustRadius = 1.0;
  as->parametricOn = 1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              setupLpSubproblem(ctx, 1);
              as->lpReloadModel = 1;
              if (lpPhase(ctx) != 0) return 1;
              while (as->radiusTrialOn && as->lpCauchyTrials == 1) {
                if (computeCauchyStep(ctx) != 0) return 1;
                updateLpRadius(ctx);
                if (as->radiusTrialOn && lpPhase(ctx) != 0) return 1;
              }
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->numLpSolves, c.solves);
  EXPECT_EQ(as->lpCauchyTrials, c.trials);
  EXPECT_LE(as->lpCauchyTrials, 5);
  EXPECT_EQ(as->radiusTrialOn, 0);
  EXPECT_NEAR(as->asLpSol[0], c.step, 1e-12);
  EXPECT_DOUBLE_EQ(as->asLpTrustRadius, c.lpRadius);
  EXPECT_LE(as->asLpTrustRadius, as->asTrustRadius);
}

INSTANTIATE_TEST_SUITE_P(
    LpPhase, RadiusTrials,
    ::testing::Values(
        // Linear model: each doubling gains, three trial LPs follow the first (1, 2, 4, 8).
        TrialCase{"GrowsAtMostThreeTrials", 0.0, 100.0, 4, 5, 8.0, 16.0},
        // The box stops at Delta.
        TrialCase{"GrowsUpToDelta", 0.0, 3.0, 2, 3, 2.0, 3.0},
        // Strong curvature: the full box step loses; the box halves until the model gains.
        TrialCase{"ShrinksUntilDecrease", 10.0, 100.0, 4, 5, 0.125, 0.125}),
    [](const ::testing::TestParamInfo<TrialCase> &i) { return std::string(i.param.name); });

TEST_F(LpPhaseTest, NoTrialWhenTheBoxIsAlreadyDelta) {
  prepare(oneRow(-1.0, false, 100.0, 1.0));
  as->asTrustRadius = as->asLpTrustRadius = 1.0;
  as->asQZero = 0.0;
  as->linModelLp = as->asQCauchy = -1.0;
  as->radiusTrialOn = 1;
  updateLpRadius(ctx);
  EXPECT_EQ(as->radiusTrialOn, 0);
  EXPECT_EQ(as->lpCauchyTrials, 0);
}

TEST_F(LpPhaseTest, BookkeepingSetsEqpOnlyForSingleCrossoverIterations) {
  prepare(freeProblem({0.0, 0.0}));
  as->asX[0] = 3.0;
  as->asEqpOnly = 1;
  lpStepBookkeeping(ctx);
  EXPECT_EQ(as->asEqpOnly, 0);
  EXPECT_EQ(as->asEqpRefX[0], 3.0);
  ctx->inCrossover = 1;
  ctx->bar_maxcrossit = 1;
  lpStepBookkeeping(ctx);
  EXPECT_EQ(as->asEqpOnly, 1);
  ctx->bar_maxcrossit = 2;
  lpStepBookkeeping(ctx);
  EXPECT_EQ(as->asEqpOnly, 0);
}

}  // namespace
