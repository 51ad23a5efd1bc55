// The weights of the elastic mode and the infeasibility mode on one variable and one elastic
// variable.
#include <gtest/gtest.h>

#include <string>

#include "barrier/barrier_cg.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

struct PenaltyCase {
  const char *name;
  int32_t feasible, getMode, iters, mipNode, reduceMu, modeCount;
  double P, W, historySum;
  double expectP, expectW;
  int32_t expectMode;  // infeasModeCount afterwards
  int32_t expectRc;
};

class ElasticPenalty : public ContextParamTest<PenaltyCase> {};

TEST_P(ElasticPenalty, UpdatesTheWeightsAndTheMode) {
  const PenaltyCase &c = GetParam();
  ctx->n = 1;
  ctx->barRelaxColStart = 2;
  ctx->penaltyWeightMax = 1e6;
  ctx->penaltyWeightMaxMip = 1000;
  ctx->mu = 0.1;
  ctx->feasScale = 1.0;
  ctx->muMerit = 1e-3;
  ctx->barFeasible = c.feasible;
  ctx->feasGetMode = c.getMode;
  ctx->numIters = ctx->itersSinceRestart = c.iters;
  ctx->isMipNodeSub = c.mipNode;
  ctx->reduceMuFlag = c.reduceMu;
  ctx->infeasModeCount = c.modeCount;
  ctx->penaltyParam = 7.0;
  ctx->savedPenaltyParam = 3.0;
  ctx->savedMu = 0.5;
  for (double &h : ctx->elasticSumHistory) h = c.historySum;
  const double x[2] = {0.0, 1.0};  // elastic variable 1: h = S = 1
  double P = c.P, W = c.W;
  updateElasticPenalty(ctx, x, &P, &W);
  EXPECT_DOUBLE_EQ(P, c.expectP);
  EXPECT_DOUBLE_EQ(W, c.expectW);
  EXPECT_EQ(ctx->infeasModeCount, c.expectMode);
  EXPECT_EQ(ctx->feasPhaseActive, c.expectMode > 0 ? 1 : 0);
  EXPECT_EQ(ctx->returnCode, c.expectRc);
  EXPECT_EQ(ctx->elasticSumHistory[0], 1.0);
  EXPECT_EQ(ctx->penaltyUpdateDue, 0);
  if (c.expectMode == 1) {  // entered: the merit penalty and mu are saved
    EXPECT_EQ(ctx->savedPenaltyParam, 7.0);
    EXPECT_EQ(ctx->barMuruleUsed, 1);
  }
  if (c.modeCount > 0 && c.expectMode == 0) {  // left: both are restored
    EXPECT_EQ(ctx->penaltyParam, 3.0);
    EXPECT_EQ(ctx->mu, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElasticPenalty,
    ::testing::Values(
        // An infeasible start with bar_feasible get: P >= B and W <= 2^-52 at once.
        PenaltyCase{"InfeasibleStartWithGet", 0, 1, 0, 0, 0, 0, 10, 1, 0, 1e6, kMachineEpsilon, 1,
                    0},
        PenaltyCase{"InfeasibleStartWithoutGet", 0, 0, 0, 0, 0, 0, 10, 1, 0, 10, 1, 0, 0},
        PenaltyCase{"SolvedSubproblemRaisesThePenalty", 0, 0, 2, 0, 1, 0, 10, 1, 0, 100, 1, 0, 0},
        // Sums that stopped falling: ten times P and a tenth of W once P reached B.
        PenaltyCase{"StallingElasticSum", 0, 0, 5, 0, 0, 0, 1e6, 1, 1.0, 1e6, 0.1, 0, 0},
        PenaltyCase{"FallingElasticSum", 0, 0, 5, 0, 0, 0, 1e5, 1, 2.0, 1e5, 1, 0, 0},
        PenaltyCase{"RescaledFarAboveTheTarget", 1, 0, 5, 0, 0, 0, 1e8, 1, 0, 1e6, 0.01, 0, 0},
        // Objective priority: a feasible point gets its objective weight back and leaves the mode.
        PenaltyCase{"ObjectivePriorityLeavesTheMode", 1, 0, 5, 0, 0, 3, 1e6, 0.5, 0, 1e6, 1, 0, 0},
        // A mixed-integer node infeasible through 100 mode updates ends infeasible.
        PenaltyCase{"MipNodeInfeasibleTooLong", 0, 0, 200, 1, 0, 100, 1e9, kMachineEpsilon, 1.0,
                    1e9, kMachineEpsilon, 101, -200},
        PenaltyCase{"StayingInTheMode", 0, 0, 200, 0, 0, 5, 1e6, kMachineEpsilon, 1.0, 1e6,
                    kMachineEpsilon, 6, 0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
