// The entry of the interior-point algorithm as a solve reaches it: debug files that cannot be
// opened, the slack-shift start and undefined derivatives at the start point.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "barrier/barrier_derivs.h"
#include "barrier/barrier_forms.h"
#include "barrier/barrier_init.h"
#include "driver_fixture.h"
#include "support/hs071.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;

TEST(BarrierEntryFileTest, UnopenableDebugFileEndsWithFileError) {
  OutputCapture capture;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &capture);
  ASSERT_NE(ctx, nullptr);
  TempDir dir;
  // A directory in place of the summary file: fopen fails whoever runs the test.
  ASSERT_EQ(mkdir((dir.path() + "/odbg_summIP.log").c_str(), 0755), 0);
  ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "debug", 1), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "outlev", 1), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);
  ASSERT_EQ(defineHs071(ctx), 0);
  double x[kHs071N] = {}, lambda[kHs071N + kHs071M] = {}, obj = 0.0;
  // Under the older interface the output routine receives the solve's user pointer.
  EXPECT_EQ(OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                      &capture),
            -505)
      << capture.text;
  EXPECT_EQ(ctx->status, 5);
  OBX_free(&ctx);
}

TEST_F(DriverTest, SlackShiftStartOfTheCgAlgorithmOpensTheTrustRegion) {
  define(kStart);
  setInt("algorithm", 2);
  setInt("bar_initpt", 1);
  stopAfterBarrierEntry();
  EXPECT_EQ(solve(), -600);
  EXPECT_EQ(ctx->slackShiftMode, 1);
  EXPECT_EQ(ctx->trustRadius, 1e20);
}

TEST_F(DriverTest, DirectAlgorithmStartsWithTheDeltaTrustRadius) {
  define(kStart);
  setDouble("delta", 2.0);
  stopAfterBarrierEntry();
  EXPECT_EQ(solve(), -600);
  EXPECT_EQ(ctx->slackShiftMode, 0);
  EXPECT_DOUBLE_EQ(ctx->trustRadius, 2.0 * sqrt(2.0));
  EXPECT_EQ(ctx->tau, 0.995);
  EXPECT_EQ(ctx->slackFloor, 5e-16);
  EXPECT_EQ(ctx->muMin, 3e-16);
}

TEST_F(DriverTest, UndefinedStartGradientEndsTheBarrierRunWith502) {
  define(kStart);
  probe.gradientError = NAN;
  EXPECT_EQ(solve(), -502);
  EXPECT_THAT(probe.text, HasSubstr("\nERROR: Objective gradient undefined at current point.\n"
                                    "       No further progress can be made.\n"));
}

// Derivatives at the barrier point of a prepared run of the fixture problem.
class BarrierDerivsTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    define(kStart);
    stopAfterBarrierEntry();
    ASSERT_EQ(solve(), -600);
    ASSERT_EQ(barrierInit(ctx), 0);
    grad.resize(ctx->barLength);
    jacVal.resize(ctx->barJacNnz);
    rowNorms.resize(ctx->lambdaLength);
    probe.text.clear();
  }
  int eval() {
    return evalBarrierDerivs(ctx, ctx->barX, grad.data(), &norm, jacVal.data(), rowNorms.data());
  }
  std::vector<double> grad, jacVal, rowNorms;
  double norm = 0.0;
};

TEST_F(BarrierDerivsTest, UndefinedGradientElementIsNamedAndEndsWith502) {
  probe.gradientError = NAN;
  EXPECT_EQ(eval(), 1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(probe.text,
            "\nERROR: Objective gradient element objGrad[0]\n"
            "       is undefined at the current point.\n"
            "       No further progress can be made.\n");
  probe.text.clear();
  setInt("outlev", 0);
  EXPECT_EQ(eval(), 1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(probe.text, "");
  // Defined again: formed, row norms refreshed and the return code reset.
  probe.gradientError = 0.0;
  ctx->returnCode = -502;
  EXPECT_EQ(eval(), 0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(norm, 1.0);
  EXPECT_EQ(grad[0], 1.0);
  EXPECT_EQ(rowNorms[0], 1.0 + 1.0 + ctx->barX[ctx->barNumVars] * ctx->barX[ctx->barNumVars]);
}

TEST_F(BarrierDerivsTest, DirectAlgorithmBuildsTheKktSystemOnTheHessianPattern) {
  // Dense quasi-Newton Hessian of two variables: three upper-triangle entries.
  EXPECT_EQ(ctx->barHessNnz, 3);
  EXPECT_EQ(ctx->kktForm, 1);
  EXPECT_EQ(ctx->kktDim, ctx->barNumVars + ctx->lambdaLength);
  EXPECT_GT(ctx->kktNnz, ctx->barHessNnz + ctx->barJacNnz - ctx->barNumTerms);
}

TEST_F(BarrierDerivsTest, FormsAtATrialPointEvaluateFirst) {
  std::vector<double> res(ctx->lambdaLength);
  double phi = 0.0;
  const int calls = probe.fcCalls;
  ASSERT_EQ(formfc(ctx, ctx->barX, &phi, res.data()), 0);
  EXPECT_EQ(probe.fcCalls, calls + 1);
  EXPECT_DOUBLE_EQ(phi, ctx->barPhi);
  EXPECT_EQ(ctx->barObjPartTrial, ctx->barObjPart);
  for (int32_t i = 0; i < ctx->lambdaLength; i++) EXPECT_DOUBLE_EQ(res[i], ctx->barCons[i]) << i;
  probe.stopAtCall = probe.fcCalls + 1;  // the next evaluation asks to stop: nothing formed
  phi = 12345.0;
  EXPECT_EQ(formfc(ctx, ctx->barX, &phi, res.data()), 1);
  EXPECT_EQ(phi, 12345.0);
}

TEST_F(BarrierDerivsTest, LinearProgramIsDifferentiatedOnce) {
  ctx->problemClass = 1;
  ASSERT_EQ(eval(), 0);
  const int32_t evaluations = ctx->numGAEvals;
  ASSERT_GT(evaluations, 0);
  probe.gradientError = NAN;  // never seen: the derivatives are not evaluated again
  ctx->mu = 0.25;
  EXPECT_EQ(eval(), 0);
  EXPECT_EQ(ctx->numGAEvals, evaluations);
  EXPECT_EQ(grad[ctx->barNumVars], -0.25);
}

TEST_F(DriverTest, DenseQrPathFactorsTheBarrierJacobian) {
  setInt("linsolver", 3);
  define(kStart);
  stopAfterBarrierEntry();
  ASSERT_EQ(solve(), -600);
  ASSERT_EQ(barrierInit(ctx), 0);
  // One constraint row and four bound rows over two variables and five slacks: full rank.
  EXPECT_EQ(ctx->lambdaLength, 5);
  EXPECT_EQ(ctx->qrRank, 5);
  const double err = std::max(ctx->absFeasError, ctx->absOptError);
  EXPECT_EQ(ctx->qrRankTol, std::min(1e-8, 1e-8 * std::min(err, ctx->mu)));
}

// The quasi-Newton update of the first step compares with the derivatives at the start point.
class QuasiNewtonEntry : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuasiNewtonEntry, KeepsTheStartDerivativesForTheUpdate) {
  define(kStart);
  setInt("hessopt", GetParam());
  stopAfterBarrierEntry();
  ASSERT_EQ(solve(), -600);
  ASSERT_NE(ctx->prevObjGrad, nullptr);
  ASSERT_NE(ctx->prevJac, nullptr);
  for (int32_t j = 0; j < ctx->n; j++) EXPECT_EQ(ctx->prevObjGrad[j], ctx->objGrad[j]) << j;
  for (int64_t k = 0; k < ctx->nnzJ; k++) EXPECT_EQ(ctx->prevJac[k], ctx->jac[k]) << k;
  EXPECT_NE(ctx->prevObjGrad[0], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Updates, QuasiNewtonEntry, ::testing::Values(2, 3, 6),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::string(info.param == 2   ? "Bfgs"
                                              : info.param == 3 ? "Sr1"
                                                                : "Lbfgs");
                         });

}  // namespace
