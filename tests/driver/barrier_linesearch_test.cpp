// Line searches at the barrier point of a prepared run: trial lengths of the backtracking
// search, its trial limits, the refused second-order correction, and the weak Wolfe search that
// hands back only a trial it accepted.
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "barrier/barrier_init.h"
#include "barrier/barrier_linesearch.h"
#include "core/memory.h"
#include "driver_fixture.h"
#include "kkt/linsolver.h"

namespace {

// A prepared barrier run of the fixture problem with the step d = (-0.5, 0) on x0.
class LineSearchTest : public DriverTest {
 protected:
  void prepare() {
    define(kStart);
    stopAfterBarrierEntry();
    ASSERT_EQ(solve(), -600);
    ASSERT_EQ(barrierInit(ctx), 0);
    allocDoubleArray(ctx, &ctx->cgHvWork, ctx->barLength);
    for (int32_t i = 0; i < ctx->barLength; i++) ctx->barDx[i] = 0.0;
    ctx->barDx[0] = -0.5;
    ctx->stepLength = ctx->alphaP = 1.0;
    ctx->stepNorm = 0.5;
    ctx->descentOk = 1;
    ctx->directStepOk = 1;
    ctx->barStepKind = 2;
    ctx->allConsLinear = 0;
    ctx->isConvex = 0;
    ctx->barDirectintervalUsed = 10;
    ctx->linesearchUsed = 1;
    ctx->soc = 0;
    // Every trial point is far worse than the current one.
    probe.objective = [](int, const double *) { return 1e6; };
    probe.points.clear();
  }
  void TearDown() override {
    if (ctx) freeDoubleArray(&ctx->cgHvWork);
    DriverTest::TearDown();
  }
  // Step lengths of the evaluated trials, read off x0 = 1 - 0.5 alpha.
  std::vector<double> trialLengths() const {
    std::vector<double> a;
    for (const auto &p : probe.points) a.push_back((1.0 - p[0]) / 0.5);
    return a;
  }
};

struct TrialCase {
  const char *name;
  int32_t direct, stepKind, maxtrials, refinement;
  double trustRadius, stepNorm;
  std::vector<double> lengths;
};

class TrialLengths : public LineSearchTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(TrialLengths, HalveOrFollowTheTrustRadius) {
  const TrialCase &c = GetParam();
  prepare();
  ctx->directStepOk = c.direct;
  ctx->barStepKind = c.stepKind;
  ctx->linesearch_maxtrials = c.maxtrials;
  ctx->refinementCount = c.refinement;
  ctx->trustRadius = c.trustRadius;
  ctx->stepNorm = c.stepNorm;
  const int32_t action = ctx->barAction;
  EXPECT_EQ(barrierLineSearch(ctx), 0);
  EXPECT_EQ(ctx->barAction, action);  // nothing accepted
  const std::vector<double> got = trialLengths();
  ASSERT_EQ(got.size(), c.lengths.size());
  for (size_t k = 0; k < got.size(); k++) EXPECT_NEAR(got[k], c.lengths[k], 1e-12) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrialLengths,
    ::testing::Values(
        TrialCase{"AfterADirectPass", 1, 2, 3, 0, 1.0, 0.5, {1, 0.5, 0.25, 0.125}},
        TrialCase{"AfterACgPass", 1, 1, 3, 0, 0.2, 1.0, {1, 0.2, 0.1, 0.05}},
        TrialCase{"CgStepIsNeverShortened", 0, 1, 3, 0, 0.2, 1.0, {1}},
        TrialCase{"NoCutsAllowed", 1, 2, 0, 0, 1.0, 0.5, {1}},
        TrialCase{"AfterARefinementStarted",
                  1, 2, 3, 1, 1.0, 0.5,
                  {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125, 0.00390625,
                   0.001953125, 0.0009765625}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineSearchTest, FirstAcceptableTrialEndsTheSearch) {
  prepare();
  ctx->linesearch_maxtrials = 3;
  // The third trial (alpha 0.25) lowers the objective.
  probe.objective = [](int, const double *x) { return fabs(x[0] - 0.875) < 1e-12 ? -1e3 : 1e6; };
  EXPECT_EQ(barrierLineSearch(ctx), 0);
  EXPECT_EQ(ctx->barAction, 12);
  EXPECT_EQ(ctx->barIterMode, 1);
  EXPECT_EQ(ctx->stepLength, 0.25);
  EXPECT_EQ(ctx->lsTrials, 2);
  EXPECT_EQ(probe.points.size(), 3u);
  EXPECT_DOUBLE_EQ(ctx->barXTrial[0], 0.875);
}

TEST_F(LineSearchTest, AfterAWatchdogRestoreTheExtraTrialTakesTheRestoredPoint) {
  prepare();
  ctx->linesearch_maxtrials = 3;
  ctx->watchdogRestored = 1;
  EXPECT_EQ(barrierLineSearch(ctx), 0);
  EXPECT_EQ(ctx->barAction, 12);
  EXPECT_EQ(ctx->stepLength, 0.0);
  EXPECT_EQ(trialLengths(), (std::vector<double>{1, 0.5, 0.25, 0.125, 0}));
  // The variables stay where they are (the slack reset may still move slacks onto their gaps).
  for (int32_t i = 0; i < ctx->barNumVars; i++) EXPECT_EQ(ctx->barXTrial[i], ctx->barX[i]) << i;
}

TEST_F(LineSearchTest, InterpolatedLengthsStayInTheSafeguardWindow) {
  prepare();
  ctx->linesearch_maxtrials = 6;
  ctx->linesearchUsed = 2;
  ctx->isBoundConstrained = 1;
  // Along the step the objective is 3 - a/2 + 10 a^2 (a the step length): the first two trials
  // are rejected and the cubic then has its minimizer inside the window.
  probe.objective = [](int, const double *x) {
    const double a = 2.0 * (1.0 - x[0]);
    return 3.0 - 0.5 * a + 10.0 * a * a;
  };
  EXPECT_EQ(barrierLineSearch(ctx), 0);
  const std::vector<double> a = trialLengths();
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[1], 0.5);
  bool interpolated = false;
  for (size_t k = 2; k < a.size(); k++) {
    interpolated = interpolated || fabs(a[k] - 0.5 * a[k - 1]) > 1e-12;
    EXPECT_GE(a[k], 0.01 * a[k - 1] * (1 - 1e-12)) << k;
    EXPECT_LE(a[k], 0.9 * a[k - 1] * (1 + 1e-12)) << k;
  }
  EXPECT_TRUE(interpolated);
}

TEST_F(LineSearchTest, NegligibleStepsAreAcceptedFiveTimesPerSolve) {
  prepare();
  ctx->linesearch_maxtrials = 0;
  ctx->barDx[0] = -1e-6;
  ctx->stepNorm = 1e-6;
  ctx->errMax = 1e-5;
  // A tiny step that raises the objective a little: no reduction, but a negligible step.
  probe.objective = [](int, const double *x) { return x[0] + x[1] + 1e-4; };
  for (int k = 0; k < 6; k++) {
    ctx->barAction = 9;
    EXPECT_EQ(barrierLineSearch(ctx), 0);
    EXPECT_LT(ctx->meritReductionRatio, 1e-8);
    EXPECT_EQ(ctx->barAction, k < 5 ? 12 : 9) << k;
  }
  EXPECT_EQ(ctx->lsTinyAcceptCount, 5);
}

TEST_F(LineSearchTest, FailedEvaluationEndsTheSearchWithMinusOne) {
  prepare();
  probe.stopAtCall = probe.fcCalls + 2;
  ctx->linesearch_maxtrials = 3;
  EXPECT_EQ(barrierLineSearch(ctx), -1);
  EXPECT_EQ(probe.points.size(), 2u);
}

// The CG correction through the dense QR path: refused when longer than twice the step.
class CorrectionLength : public LineSearchTest, public ::testing::WithParamInterface<double> {};

TEST_P(CorrectionLength, LongCorrectionIsRefused) {
  setInt("linsolver", kLinsolverQr);
  prepare();
  ASSERT_EQ(ctx->linsolverUsed, kLinsolverQr);
  ctx->directStepOk = 0;
  ctx->barDx[0] = GetParam();
  for (int32_t i = 0; i < ctx->lambdaLength; i++) ctx->barConsTrial[i] = 0.0;
  ctx->barConsTrial[0] = 1.0;  // residual of the sum row at the trial point
  double stepNorm = 0.0;
  for (int32_t i = 0; i < ctx->barLength; i++) stepNorm += ctx->barDx[i] * ctx->barDx[i];
  socStep(ctx);
  double corr = 0.0;
  for (int32_t i = 0; i < ctx->barLength; i++) {
    const double c = ctx->barDxSoc[i] - (ctx->socFailed ? 0.0 : ctx->barDx[i]);
    corr += c * c;
  }
  if (ctx->socFailed) {
    EXPECT_GT(corr, 4.0 * stepNorm);
  } else {
    EXPECT_LE(corr, 4.0 * stepNorm);
    EXPECT_NE(ctx->barXTrial[1], ctx->barX[1]);  // the correction moves the other variable too
  }
  EXPECT_EQ(ctx->socFailed, GetParam() < 0.1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionLength, ::testing::Values(0.01, 5.0),
                         [](const auto &info) { return info.param < 0.1 ? "Short" : "Long"; });

// min x0 + x1 without constraints or bounds; the gradient is (1, 1) everywhere.
class WolfeTest : public ::testing::Test {
 protected:
  struct User : OutputCapture {
    std::function<double(const double *)> objective;
    std::vector<double> x0s;  // x0 of every evaluation
  };
  static int func(int, int, int, int, int, const double *x, const double *, double *obj, double *,
                  double *, double *, double *, double *, void *user) {
    auto *u = static_cast<User *>(user);
    u->x0s.push_back(x[0]);
    *obj = u->objective ? u->objective(x) : x[0] + x[1];
    return 0;
  }
  static int grad(int, int, int, int, int, const double *, const double *, double *, double *,
                  double *objGrad, double *, double *, double *, void *) {
    objGrad[0] = objGrad[1] = 1.0;
    return 0;
  }
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &user);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);
    const double lo[2] = {-1e20, -1e20}, up[2] = {1e20, 1e20};
    ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 0, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, nullptr, nullptr, kStart, nullptr),
              0);
    ASSERT_EQ(OBX_set_func_callback(ctx, func), 0);
    ASSERT_EQ(OBX_set_grad_callback(ctx, grad), 0);
    double x[2], lambda[2], obj;
    stopAfterBarrierEntry();
    ASSERT_EQ(OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                        &user),
              -600);
    ASSERT_EQ(barrierInit(ctx), 0);
    ASSERT_EQ(ctx->lambdaLength, 0);
    allocDoubleArray(ctx, &ctx->cgHvWork, ctx->barLength);
    allocDoubleArray(ctx, &ctx->barDx2, ctx->barLength);
    for (int32_t i = 0; i < ctx->barLength; i++) ctx->barDx[i] = 0.0;
    ctx->barDx[0] = -1.0;  // g0 = -1
    ctx->alphaP = 1.0;
    ctx->directStepOk = 1;
    ctx->linesearch_maxtrials = 3;
    user.x0s.clear();
  }
  void TearDown() override {
    useRealAlgorithms();
    freeDoubleArray(&ctx->cgHvWork);
    freeDoubleArray(&ctx->barDx2);
    OBX_free(&ctx);
  }
  User user;
  OBX_context *ctx = nullptr;
};

TEST_F(WolfeTest, LaterFailedTrialNeverReplacesTheAcceptedOne) {
  // Only the full step (x0 = 0) lowers the objective; the curvature condition fails there
  // (constant gradient), so the search expands to 2 and bisects back through failed trials.
  user.objective = [](const double *x) { return x[0] == 0.0 ? x[0] + x[1] - 10.0 : 100.0; };
  EXPECT_EQ(barrierWolfeSearch(ctx), 0);
  ASSERT_GE(user.x0s.size(), 4u);
  EXPECT_EQ(user.x0s[0], 0.0);
  EXPECT_EQ(user.x0s[1], -1.0);   // alpha 2
  EXPECT_EQ(user.x0s[2], -0.5);   // alpha 1.5
  EXPECT_EQ(user.x0s[3], -0.25);  // alpha 1.25, failed, last of the trials
  EXPECT_EQ(ctx->barAction, 12);
  EXPECT_EQ(ctx->barIterMode, 1);
  EXPECT_EQ(ctx->stepLength, 1.0);
  EXPECT_EQ(ctx->barXTrial[0], 0.0);
  EXPECT_EQ(ctx->barPhiTrial, -8.0);
  EXPECT_EQ(ctx->obj, -8.0);  // the values of the last evaluation are the accepted point's
}

TEST_F(WolfeTest, ArmijoFailureAtTheFullStepHalvesIt) {
  user.objective = [](const double *x) { return x[0] == 0.5 ? -50.0 : 100.0; };
  EXPECT_EQ(barrierWolfeSearch(ctx), 0);
  ASSERT_GE(user.x0s.size(), 2u);
  EXPECT_EQ(user.x0s[0], 0.0);
  EXPECT_EQ(user.x0s[1], 0.5);  // alpha 0.5
  EXPECT_EQ(ctx->barAction, 12);
  EXPECT_EQ(ctx->stepLength, 0.5);
  EXPECT_EQ(ctx->barXTrial[0], 0.5);
}

TEST_F(WolfeTest, NoAcceptedTrialLeavesTheActionAlone) {
  user.objective = [](const double *) { return 100.0; };
  ctx->barAction = 9;
  EXPECT_EQ(barrierWolfeSearch(ctx), 0);
  EXPECT_EQ(ctx->barAction, 9);
  EXPECT_EQ(user.x0s.size(), 4u);
}

}  // namespace
