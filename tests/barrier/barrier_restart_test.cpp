// Restart decision of the interior-point method and the verdict on a second-order correction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barrier/barrier_linesearch.h"
#include "support/context_fixture.h"

namespace {

struct RestartCase {
  const char *name;
  int32_t restarts, returnCode, nonlinCons, convex, maxit, itersSince;
  double feasError;
  int32_t restarted;
};

class RestartDecision : public ContextParamTest<RestartCase> {};

TEST_P(RestartDecision, FollowsTheTriggersAndTheBudget) {
  const RestartCase &c = GetParam();
  ctx->restarts = ctx->restartsUsed = c.restarts;
  ctx->returnCode = c.returnCode;
  ctx->nonlinConsCount = c.nonlinCons;
  ctx->isConvex = c.convex;
  ctx->restarts_maxit = c.maxit;
  ctx->itersSinceRestart = c.itersSince;
  ctx->absFeasError = c.feasError;
  ctx->barIterMode = 2;  // no stagnation test
  EXPECT_EQ(barrierRestart(ctx), c.restarted);
  EXPECT_EQ(ctx->restartCount, c.restarted);
  EXPECT_EQ(ctx->barRerun, c.restarted);
  EXPECT_EQ(ctx->restartRequested, c.restarted);
  if (c.restarted) {
    EXPECT_EQ(ctx->returnCode, 0);
    EXPECT_EQ(ctx->itersSinceRestart, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartDecision,
    ::testing::Values(RestartCase{"InfeasibleNonlinear", 2, -201, 1, 0, 0, 0, 1.0, 1},
                      RestartCase{"InfeasibleLinearOnly", 2, -201, 0, 0, 0, 0, 1.0, 0},
                      RestartCase{"InfeasibleConvex", 2, -201, 1, 1, 0, 0, 1.0, 0},
                      RestartCase{"InfeasibleNearlyFeasible", 2, -201, 1, 0, 0, 0, 1e-5, 0},
                      RestartCase{"NoRestartsAllowed", 0, -201, 1, 0, 50, 80, 1.0, 0},
                      RestartCase{"BeforeTheIterationCount", 2, 0, 0, 0, 50, 49, 0.0, 0},
                      RestartCase{"AtTheIterationCount", 2, 0, 0, 0, 50, 50, 0.0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextTest, RestartIsReportedWithDebugOutput) {
  ctx->restarts = ctx->restartsUsed = 2;
  ctx->restartCount = 1;
  ctx->restarts_maxit = 50;
  ctx->itersSinceRestart = 50;
  ctx->outlev = 2;
  ctx->debug = 1;
  EXPECT_EQ(barrierRestart(ctx), 1);
  EXPECT_EQ(out.text, "Performing restart 2 of 2...\n");
  ctx->itersSinceRestart = 50;
  EXPECT_EQ(barrierRestart(ctx), 0);  // the budget is spent
}

// Two slack rows whose products are 1e-10 and 1 (one pair far below the average) while the
// residual is a million times the complementarity error.
class StagnationTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->restarts = ctx->restartsUsed = 2;
    ctx->numIters = 3;
    ctx->barNumVars = 1;
    ctx->barNumSlacks = ctx->barNumTerms = ctx->barNumRows = ctx->lambdaLength = 2;
    ctx->barLength = 3;
    ctx->barX = x;
    ctx->barLambda = z;
    ctx->resInfNorm = ctx->absFeasError = 1.0;
    ctx->compInfNorm = 1e-6;
  }
  void TearDown() override {
    ctx->barX = ctx->barLambda = nullptr;
    ContextTest::TearDown();
  }
  int pass(int32_t mode) {
    ctx->barIterMode = mode;
    return barrierRestart(ctx);
  }
  double x[3] = {0.0, 1e-10, 1.0};
  double z[2] = {1.0, 1.0};
};

TEST_F(StagnationTest, RestartsAtTheFifthAcceptedIteration) {
  for (int k = 0; k < 4; k++) EXPECT_EQ(pass(1), 0) << k;
  EXPECT_EQ(pass(2), 0);  // a rejected pass keeps the count
  EXPECT_EQ(ctx->stagnationCount, 4);
  EXPECT_EQ(pass(1), 1);
  EXPECT_EQ(ctx->restartCount, 1);
}

TEST_F(StagnationTest, AnAcceptedIterationThatFailsTheTestClearsTheCount) {
  for (int k = 0; k < 4; k++) EXPECT_EQ(pass(1), 0);
  ctx->resInfNorm = 1e-5;  // feasible and stationary enough
  EXPECT_EQ(pass(1), 0);
  EXPECT_EQ(ctx->stagnationCount, 0);
}

TEST_F(StagnationTest, OffWithoutTheRestartOption) {
  ctx->restarts = 0;  // the value in effect alone does not allow it
  for (int k = 0; k < 6; k++) EXPECT_EQ(pass(1), 0);
  EXPECT_EQ(ctx->stagnationCount, 0);
}

struct SocCase {
  const char *name;
  int32_t soc, rows, linear, defined, direct;
  double phi, phiTrial, actualRed;
  double normalSq, tangential;
  int32_t wanted;
};

class SocVerdict : public ContextParamTest<SocCase> {};

TEST_P(SocVerdict, FollowsTheOptionAndTheStep) {
  const SocCase &c = GetParam();
  ctx->soc = c.soc;
  int32_t length = 2, rows = c.rows, wanted = -1;
  const double radius = 1.0;
  std::vector<double> tangential = {c.tangential, 0.0};
  socTest(ctx, &length, &rows, &wanted, &radius, &c.normalSq, tangential.data(), &c.direct,
          &c.phiTrial, &c.phi, &c.actualRed, &c.linear, &c.defined);
  EXPECT_EQ(wanted, c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SocVerdict,
    ::testing::Values(
        SocCase{"MeritRoseThroughTheResidual", 1, 1, 0, 1, 1, 1.0, 0.5, -1.0, 0, 0, 1},
        SocCase{"BarrierObjectiveRoseToo", 1, 1, 0, 1, 1, 1.0, 1.5, -1.0, 0, 0, 0},
        SocCase{"MeritFell", 1, 1, 0, 1, 1, 1.0, 0.5, 1.0, 0, 0, 0},
        SocCase{"AlwaysWithOptionTwo", 2, 1, 0, 1, 1, 1.0, 1.5, 1.0, 0, 0, 1},
        SocCase{"NeverWithLinearConstraints", 2, 1, 1, 1, 1, 1.0, 0.5, -1.0, 0, 0, 0},
        SocCase{"NeverWithoutRows", 2, 0, 0, 1, 1, 1.0, 0.5, -1.0, 0, 0, 0},
        SocCase{"NeverAtAnUndefinedPoint", 2, 1, 0, 0, 1, 1.0, 0.5, -1.0, 0, 0, 0},
        SocCase{"CgStepWithShortNormalStep", 1, 1, 0, 1, 0, 1.0, 1.0, 1.0, 0.01, 1.0, 1},
        SocCase{"CgStepWithLongNormalStep", 1, 1, 0, 1, 0, 1.0, 1.0, 1.0, 0.81, 1.0, 0},
        SocCase{"CgStepSquareSystem", 1, 2, 0, 1, 0, 1.0, 1.0, 1.0, 0.36, 1.0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
