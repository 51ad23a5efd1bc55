// Switching into and out of the feasibility phase: the switch test, the entry with its proximal
// data and saved settings, the exit test and the return.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "barrier/barrier_cg.h"
#include "support/context_fixture.h"

namespace {

// Drives the two decisions and the two transitions around the feasibility phase through a bare
// context whose fields the tests set by hand. feasSwitchTest and feasExitTest are run over tables
// of cases, and extra tests add a complementarity sum to the row residual. enterFeasPhase and
// leaveFeasPhase are called as a pair on one context, because the return restores settings that
// the entry kept. Arrays on the test's stack are lent to the context, so their pointers are set to
// null before the fixture is torn down.
struct SwitchCase {
  const char *name;
  int32_t enabled, penalty, switches, iters, direct, rule, mipNode, limit, countBefore;
  double linRes;
  int32_t result, countAfter;
};

class SwitchTest : public ContextParamTest<SwitchCase> {};

// A, B and C are the violation norms compared. With A = C = 1 only B varies, so B reads as the
// share of the violation that the linearization leaves.
TEST_P(SwitchTest, DecidesFromTheLinearizedViolation) {
  const SwitchCase &c = GetParam();
  ctx->barPhase = 2;
  ctx->m = 1;
  ctx->switchEnabled = c.enabled;
  ctx->penaltyActive = c.penalty;
  ctx->numPhaseSwitches = c.switches;
  ctx->numIters = c.iters;
  ctx->directStepOk = c.direct;
  ctx->barSwitchruleUsed = c.rule;
  ctx->isMipNodeSub = c.mipNode;
  ctx->switchCountLimit = c.limit;
  ctx->feasSwitchCount = c.countBefore;
  ctx->absFeasError = 1.0;
  ctx->barConsNorm = 1.0;       // A
  ctx->linConsResNorm = c.linRes;  // B
  ctx->consNormTrial = 1.0;     // C
  ctx->barIterMode = 1;
  ctx->optPhaseIters = 3;
  EXPECT_EQ(feasSwitchTest(ctx), c.result);
  EXPECT_EQ(ctx->feasSwitchCount, c.countAfter);
}

// B = 0.95 counts as a poor reduction and raises the counter, and the switch comes when the
// counter reaches the limit: 2 becomes 3 with limit 3. B = 0.85 is good enough to set a counter of
// 2 back to 0, so the poor steps must be consecutive. The MIP node case switches at B = 0.5 with
// the counter still 0, so it does not go through the counter. The names become test names, which
// GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTest,
    ::testing::Values(SwitchCase{"AggressiveSwitchesAtOnce", 1, 0, 0, 10, 0, 3, 0, 1, 0, 0.95, 1, 1},
                      SwitchCase{"ConvexWaitsForThree", 1, 0, 0, 10, 0, 2, 0, 3, 0, 0.95, 0, 1},
                      SwitchCase{"ThirdInARow", 1, 0, 0, 10, 0, 2, 0, 3, 2, 0.95, 1, 3},
                      SwitchCase{"LinearizationReduces", 1, 0, 0, 10, 0, 3, 0, 1, 2, 0.85, 0, 0},
                      SwitchCase{"SwitchingOff", 0, 0, 0, 10, 0, 0, 0, 1000000, 0, 1.0, 0, 0},
                      SwitchCase{"ElasticVariables", 1, 1, 0, 10, 0, 3, 0, 1, 0, 1.0, 0, 0},
                      SwitchCase{"TenSwitchesMade", 1, 0, 10, 10, 0, 3, 0, 1, 0, 1.0, 0, 0},
                      SwitchCase{"BeforeIterationFour", 1, 0, 0, 3, 0, 3, 0, 1, 0, 1.0, 0, 0},
                      SwitchCase{"ModerateAfterDirectStep", 1, 0, 0, 10, 1, 2, 0, 1, 1, 1.0, 0, 0},
                      SwitchCase{"MipNodeAtIteration100", 1, 0, 0, 100, 0, 3, 1, 1, 0, 0.5, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Complementarity pairs count as one more row: rows whose linearization reduces well do not
// prevent a switch when the pair-product sum stays (the combined norms of the normal step).
TEST_F(ContextTest, StalledPairSumSwitchesThoughTheRowsReduce) {
  double partner[2] = {0.0, 0.0};
  ctx->barPhase = 2;
  ctx->m = 1;
  ctx->switchEnabled = 1;
  ctx->numIters = 10;
  ctx->barSwitchruleUsed = 3;
  ctx->switchCountLimit = 1;
  ctx->absFeasError = 1.0;
  ctx->barIterMode = 1;
  ctx->optPhaseIters = 3;
  ctx->barConsNorm = 1.0;
  ctx->linConsResNorm = 0.5;
  ctx->consNormTrial = 1.0;
  // The rows alone go from 1.0 to 0.5, which is no reason to switch. Only the pair fields are set
  // between this call and the next, so they account for the changed answer.
  EXPECT_EQ(feasSwitchTest(ctx), 0);
  ctx->hasCompPairs = 1;
  ctx->compGrad = partner;
  ctx->compViolRef = 2.0;
  ctx->compViolNew = 1.95;
  ctx->compProductValue = 1.9;
  EXPECT_EQ(feasSwitchTest(ctx), 1);
  // partner lives on the stack and must not be left in the context when the fixture releases it.
  ctx->compGrad = nullptr;
}

TEST_F(ContextTest, EntryKeepsTheSettingsAndScalesTheProximalTerm) {
  // The largest entry among the first n = 2 is 50, which gives the scale 1/50 = 0.02.
  double x[3] = {50.0, -3.0, 7.0};
  ctx->n = 2;
  ctx->barX = x;
  ctx->mu = 0.25;
  ctx->proxOn = 1;
  ctx->bar_switchobj = 1;
  ctx->bar_relaxcons = 1;
  ctx->barPenaltyconsUsed = 0;
  ctx->barFeasibleUsed = 0;
  ctx->barMuruleUsed = 4;
  ctx->absFeasError = 0.3;
  enterFeasPhase(ctx);
  EXPECT_DOUBLE_EQ(ctx->proxScale, 0.02);
  // sqrt(0.25) = 0.5 is cut to 0.01, then divided by n = 2.
  EXPECT_DOUBLE_EQ(ctx->proxWeight, 0.005);  // min(sqrt(mu), 0.01) / n
  EXPECT_EQ(ctx->proxCenter[0], 50.0);
  EXPECT_EQ(ctx->barPhase, 4);
  EXPECT_EQ(ctx->barRerun, 1);
  EXPECT_EQ(ctx->barPenaltyconsUsed, 2);
  EXPECT_EQ(ctx->bar_relaxcons, 0);
  EXPECT_EQ(ctx->feasPhaseActive, 1);
  EXPECT_EQ(ctx->penaltyUpdateDue, 1);
  EXPECT_EQ(ctx->feasErrAtSwitch, 0.3);
  // The return restores what the entry changed.
  ctx->barMuruleUsed = 1;
  // Unlike the settings around it, the weight is not put back to an earlier value: the return sets
  // it to 1.
  ctx->penaltyWeight = 1e6;
  leaveFeasPhase(ctx);
  EXPECT_EQ(ctx->barPhase, 5);
  EXPECT_EQ(ctx->barRerun, 1);
  EXPECT_EQ(ctx->barPenaltyconsUsed, 0);
  EXPECT_EQ(ctx->barFeasibleUsed, 0);
  EXPECT_EQ(ctx->barMuruleUsed, 4);
  EXPECT_EQ(ctx->bar_relaxcons, 1);
  EXPECT_EQ(ctx->penaltyWeight, 1.0);
  EXPECT_EQ(ctx->feasPhaseActive, 0);
  ctx->barX = nullptr;
}

TEST_F(ContextTest, SmallReferencePointKeepsUnitProximalScale) {
  // The largest magnitude is 0.5, and 1/0.5 = 2 would enlarge the term; the scale stays at 1 for
  // points within the unit box.
  double x[2] = {0.5, -0.25};
  ctx->n = 2;
  ctx->barX = x;
  ctx->bar_switchobj = 1;
  enterFeasPhase(ctx);
  EXPECT_EQ(ctx->proxScale, 1.0);
  EXPECT_EQ(ctx->proxWeight, 0.0);  // no objective: only the penalty is minimized
  ctx->barX = nullptr;
}

struct ExitCase {
  const char *name;
  int32_t feasible, iters, stall;
  double linRes, feasError, prevRes;
  int32_t result, stallAfter, muUpdate;
};

class ExitTest : public ContextParamTest<ExitCase> {};

// One general row whose residual is 0.5 (no elastic variables).
TEST_P(ExitTest, LeavesWhenTheRowsImproved) {
  const ExitCase &c = GetParam();
  double cons[1] = {0.5}, x[1] = {0.0};
  ctx->barPhase = 3;
  ctx->barNumRows = ctx->lambdaLength = 1;
  ctx->barCons = cons;
  ctx->barX = x;
  // Runs before the linearized and previous norms are filled in, so the exit test sees the values
  // of the case.
  origConsResidual(ctx);
  ctx->barFeasible = c.feasible;
  ctx->feasPhaseIters = c.iters;
  ctx->feasExitStall = c.stall;
  ctx->linOrigResNorm = c.linRes;
  ctx->absFeasError = c.feasError;
  ctx->feasErrAtSwitch = 1.0;
  ctx->prevFeasErr = c.feasError;
  ctx->prevOrigResNorm = c.prevRes;
  ctx->mu = 0.1;
  ctx->barPhi = 10.0;
  ctx->barObjPart = 1.0;
  EXPECT_EQ(feasExitTest(ctx), c.result);
  EXPECT_EQ(ctx->origResNorm, 0.5);
  // Started from the case's prevRes, so 0.5 here shows that the exit test stored the current
  // residual for the next comparison, whatever it decided.
  EXPECT_EQ(ctx->prevOrigResNorm, 0.5);
  EXPECT_EQ(ctx->feasExitStall, c.stallAfter);
  EXPECT_EQ(ctx->muUpdateDue, c.muUpdate);
  ctx->barCons = ctx->barX = nullptr;
}

// In TenfoldImprovement the error is 0.1 against 1.0 at the switch, and the linearized residual
// 0.05 is a tenth of 0.5. Progress halves the residual from 1.0 to 0.5 and clears a stall count of
// 3. With 0.5 before and after, the count goes from 4 to 5 and a smaller mu is requested.
// FirstIteration has the same numbers but leaves the count alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitTest,
    ::testing::Values(ExitCase{"FeasiblePoint", 1, 5, 0, 0.5, 0.5, 1.0, 1, 0, 0},
                      ExitCase{"TenfoldImprovement", 0, 5, 0, 0.05, 0.1, 1.0, 1, 0, 0},
                      ExitCase{"Progress", 0, 5, 3, 0.5, 0.5, 1.0, 0, 0, 0},
                      ExitCase{"StallAsksForSmallerMu", 0, 5, 4, 0.5, 0.5, 0.5, 0, 5, 1},
                      ExitCase{"FirstIteration", 0, 1, 4, 0.5, 0.5, 0.5, 0, 4, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The pair-product sum counts as one more row: rows improved tenfold do not end the phase
// while the sum and its linearization stay.
TEST_F(ContextTest, StalledPairSumKeepsTheFeasibilityPhase) {
  double cons[1] = {0.5}, x[1] = {0.0};
  ctx->barPhase = 3;
  ctx->barNumRows = ctx->lambdaLength = 1;
  ctx->barCons = cons;
  ctx->barX = x;
  ctx->hasCompPairs = 1;
  ctx->compValue = 1.0;
  origConsResidual(ctx);
  ctx->linOrigCompRes = 1.0;
  ctx->feasPhaseIters = 5;
  // These row values are those of TenfoldImprovement, which ends the phase when there are no
  // pairs.
  ctx->linOrigResNorm = 0.05;
  ctx->absFeasError = ctx->prevFeasErr = 0.1;
  ctx->feasErrAtSwitch = 1.0;
  EXPECT_EQ(feasExitTest(ctx), 0);
  EXPECT_DOUBLE_EQ(ctx->origResNorm, sqrt(1.25));
  // Once the sum is gone too the rows decide.
  ctx->compValue = 0.0;
  // Repeated because compValue has changed and the combined residual must follow it.
  origConsResidual(ctx);
  ctx->linOrigCompRes = 0.0;
  EXPECT_EQ(feasExitTest(ctx), 1);
  ctx->barCons = ctx->barX = nullptr;
}

}  // namespace
