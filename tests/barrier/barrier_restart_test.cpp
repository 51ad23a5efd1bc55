// Restart decision of the interior-point method, the verdict on a second-order correction and
// the correction of a CG step through the augmented system.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_linesearch.h"
#include "core/error_exit.h"
#include "core/memory.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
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

// Two variables with H = I and the equality row x0 + 2 x1, a step d = (1, -0.5) whose trial point
// leaves the residual 0.25, current multiplier 3 and trial multiplier 2 (step -1).
class SocCorrection : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = ctx->barNumVars = ctx->barLength = 2;
    ctx->lambdaLength = ctx->barNumRows = ctx->barNumEqRows = 1;
    ctx->algorithmUsed = 1;
    ctx->honorbndsUsed = 0;
    ctx->tau = 0.995;
    ctx->barJacNnz = ctx->barHessNnz = 2;
    for (int32_t **p : {&ctx->barJacRow, &ctx->barJacCol, &ctx->barHessRow, &ctx->barHessCol})
      allocIntArray(ctx, p, 2);
    for (double **p : {&ctx->barJacVal, &ctx->barHessVal, &ctx->barX, &ctx->barDx,
                       &ctx->barDxSoc, &ctx->barXTrial, &ctx->barGrad, &ctx->cgHvWork})
      allocDoubleArray(ctx, p, 2);
    for (double **p : {&ctx->barLambda, &ctx->barLambdaLS, &ctx->barDlambda, &ctx->barConsTrial})
      allocDoubleArray(ctx, p, 1);
    allocDoubleArray(ctx, &ctx->kktRhs, 3);
    for (int32_t k = 0; k < 2; k++) {
      ctx->barJacRow[k] = 0;
      ctx->barJacCol[k] = ctx->barHessRow[k] = ctx->barHessCol[k] = k;
      ctx->barHessVal[k] = 1.0;
    }
    ctx->barJacVal[0] = 1.0;
    ctx->barJacVal[1] = 2.0;
    ctx->barX[0] = ctx->barX[1] = 1.0;
    ctx->barGrad[0] = 0.5;
    ctx->barGrad[1] = 4.0;
    ctx->barDx[0] = ctx->cgHvWork[0] = 1.0;  // H d = d
    ctx->barDx[1] = ctx->cgHvWork[1] = -0.5;
    ctx->barConsTrial[0] = 0.25;
    ctx->barLambda[0] = 3.0;
    ctx->barDlambda[0] = -1.0;
    ctx->barLambdaLS[0] = 2.0;
    ctx->linsolverUsed = kLinsolverMa27;
  }
  void correct() {
    ASSERT_EQ(guardedCall(ctx, [&] {
                socStep(ctx);
                return 0;
              }),
              0)
        << out.text;
    ASSERT_EQ(ctx->socFailed, 0);
  }
};

// The correction of a direct step from the held KKT factors.
TEST_F(SocCorrection, DirectStepMultipliersMeetTheCorrectedStep) {
  ctx->directStepOk = 1;
  ctx->kktLinsolverId = kLinsolverMa27;
  ctx->kktForm = kKktFormSlacks;
  ASSERT_EQ(guardedCall(ctx, [&] {
              barrierKKTalloc(ctx);
              barrierKKTstructure(ctx);
              barrierKKTvalues(ctx, 1);
              barrierKKTfactor(ctx, 1);
              return 0;
            }),
            0)
      << out.text;
  correct();
  // The system's first block makes g + H (d + p) - Aᵀ λ vanish for the corrected step d + p
  // and the corrected multipliers (full steps: no barrier terms limit them).
  const double tol = 1e-12;  // a direct solve of a well-conditioned 3 x 3 system
  const double *x = ctx->barDxSoc, lambda = ctx->barLambdaLS[0];
  EXPECT_NEAR(0.5 + x[0] - lambda, 0.0, tol);
  EXPECT_NEAR(4.0 + x[1] - 2.0 * lambda, 0.0, tol);
  EXPECT_NEAR(x[0] + 2.0 * x[1] - (1.0 + 2.0 * -0.5) + 0.25, 0.0, tol);
}

// The correction of a CG step that reused the direct step's factorization, through the factored
// augmented system [I Aᵀ; A 0].
TEST_F(SocCorrection, CgStepKeepsTheStepMultipliers) {
  ctx->directStepOk = 0;
  ctx->directStepForCG = 1;
  ctx->augLinsolverId = kLinsolverMa27;
  ctx->augForm = 1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              allocaug(ctx);
              buildaug(ctx);
              factoraug(ctx);
              return 0;
            }),
            0)
      << out.text;
  correct();
  // The least-norm correction of A p = -0.25 is p = -0.25 Aᵀ / 5.
  const double tol = 1e-12;  // a direct solve of a well-conditioned 3 x 3 system
  EXPECT_NEAR(ctx->barDxSoc[0], 1.0 - 0.05, tol);
  EXPECT_NEAR(ctx->barDxSoc[1], -0.5 - 0.1, tol);
  EXPECT_NEAR(ctx->barXTrial[0], 1.95, tol);
  EXPECT_NEAR(ctx->barXTrial[1], 0.4, tol);
  // The multiplier correction is the step's own, taken in full.
  EXPECT_EQ(ctx->barDlambda[0], -1.0);
  EXPECT_EQ(ctx->barLambdaLS[0], 2.0);
}

}  // namespace
