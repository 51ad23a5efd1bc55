// Multiplier safeguards, the bound-multiplier correction and the map to the multipliers of the
// internal problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barrier/barrier_multipliers.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// One variable x with a lower bound: x = [x | s], lambda = [z].
class BoundTermTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = 1;
    ctx->barNumVars = 1;
    ctx->barNumBounds = 1;
    ctx->barNumTerms = 1;
    ctx->barLength = 2;
    ctx->lambdaLength = 1;
    ctx->mu = 0.1;
    ctx->algorithmUsed = 1;
    allocIntArray(ctx, &ctx->barBoundVar, 1);
    allocIntArray(ctx, &ctx->barBoundIsLower, 1);
    ctx->barBoundIsLower[0] = 1;
    allocDoubleArray(ctx, &ctx->barX, 2);
    ctx->barX[0] = 3.0;
    ctx->barX[1] = 0.5;
  }
};

struct ThresholdCase {
  const char *name;
  int32_t algorithm;
  double lambda, expected;
};

class ReplaceNegByPrimalTest : public ContextFixture<::testing::TestWithParam<ThresholdCase>> {};

TEST_P(ReplaceNegByPrimalTest, SmallMultipliersTakeMuOverSlack) {
  const ThresholdCase &c = GetParam();
  ctx->barNumVars = 1;
  ctx->barNumBounds = 1;
  ctx->barNumTerms = 1;
  ctx->barLength = 2;
  ctx->lambdaLength = 1;
  ctx->mu = 0.1;
  ctx->algorithmUsed = c.algorithm;
  const double x[2] = {3.0, 0.5};
  double lambda[1] = {c.lambda}, work[1] = {0.0};
  replaceNegByPrimal(ctx, x, lambda, work, 0);
  EXPECT_DOUBLE_EQ(lambda[0], c.expected);
}

// Direct algorithm: threshold max(1e-15, 1e-5 mu/s) = 2e-6; CG algorithm: 1e-15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceNegByPrimalTest,
    ::testing::Values(ThresholdCase{"DirectNegative", 1, -3.0, 0.2},
                      ThresholdCase{"DirectTiny", 1, 1e-7, 0.2},
                      ThresholdCase{"DirectKept", 1, 1e-3, 1e-3},
                      ThresholdCase{"CgTinyKept", 2, 1e-7, 1e-7},
                      ThresholdCase{"CgNegative", 2, -3.0, 0.2}),
    [](const ::testing::TestParamInfo<ThresholdCase> &info) { return std::string(info.param.name); });

// Two slack rows after one equality row: x = [x | s0 s1], lambda = [eq s0 s1].
class SlackRowsTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->barNumVars = 1;
    ctx->barNumEqRows = 1;
    ctx->barNumSlacks = 2;
    ctx->barNumTerms = 2;
    ctx->barNumRows = 3;
    ctx->barLength = 3;
    ctx->lambdaLength = 3;
  }
};

TEST_F(SlackRowsTest, SafeguardIsTheIdentityForNonNegativeMultipliers) {
  const double slacks[2] = {0.5, 4.0}, lambda[3] = {-7.0, 2.0, 5.0};
  double out[3] = {};
  safeguardMultipliers(ctx, 0.1, slacks, lambda, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(lambda, lambda + 3));
}

TEST_F(SlackRowsTest, SafeguardMovesTowardsMuOverSlackUntilNoneIsNegative) {
  // t = mu/s = 1 for both terms; alpha = 1 / (1 - (-1)) = 0.5.
  const double slacks[2] = {1.0, 1.0}, lambda[3] = {-7.0, -1.0, 3.0};
  double out[3] = {};
  safeguardMultipliers(ctx, 1.0, slacks, lambda, out);
  EXPECT_DOUBLE_EQ(out[0], -7.0);
  EXPECT_DOUBLE_EQ(out[1], 0.0);
  EXPECT_DOUBLE_EQ(out[2], 2.0);
}

TEST_F(SlackRowsTest, NegativityAndZeroReplacementSeeOnlyTheNonNegativeSet) {
  double lambda[3] = {-7.0, -1.5, 3.0}, work[3] = {};
  EXPECT_DOUBLE_EQ(lambdaNegativity(ctx, lambda), 1.5);
  replaceNegByZero(ctx, lambda, work);
  EXPECT_EQ(std::vector<double>(lambda, lambda + 3), (std::vector<double>{-7.0, 0.0, 3.0}));
  ctx->barNumTerms = 0;
  EXPECT_DOUBLE_EQ(lambdaNegativity(ctx, lambda), 0.0);
}

struct CorrectionCase {
  const char *name;
  int32_t iteration;
  double gradient, z, expected;
};

class CorrectBoundTest : public ContextFixture<::testing::TestWithParam<CorrectionCase>> {};

TEST_P(CorrectBoundTest, BoundMultiplierMovesTowardsTheResidualFreeValue) {
  const CorrectionCase &c = GetParam();
  // Lower bound on x: the bound row has +1 at x and -s at its slack; mu/s = 0.2.
  ctx->n = 1;
  ctx->barNumVars = 1;
  ctx->barNumBounds = 1;
  ctx->barNumTerms = 1;
  ctx->barLength = 2;
  ctx->lambdaLength = 1;
  ctx->mu = 0.1;
  ctx->numIters = c.iteration;
  allocIntArray(ctx, &ctx->barBoundVar, 1);
  allocIntArray(ctx, &ctx->barBoundIsLower, 1);
  ctx->barBoundIsLower[0] = 1;
  allocDoubleArray(ctx, &ctx->barX, 2);
  ctx->barX[0] = 3.0;
  ctx->barX[1] = 0.5;
  allocDoubleArray(ctx, &ctx->barGrad, 2);
  ctx->barGrad[0] = c.gradient;
  ctx->barGrad[1] = -ctx->mu;
  ctx->barJacNnz = 2;
  allocIntArray(ctx, &ctx->barJacRow, 2);
  allocIntArray(ctx, &ctx->barJacCol, 2);
  allocDoubleArray(ctx, &ctx->barJacVal, 2);
  ctx->barJacCol[1] = 1;
  ctx->barJacVal[0] = 1.0;
  ctx->barJacVal[1] = -0.5;
  allocDoubleArray(ctx, &ctx->barWork, 2);
  double lambda[1] = {c.z};
  correctBoundMultipliers(ctx, lambda);
  EXPECT_DOUBLE_EQ(lambda[0], c.expected);
}

// The residual-free value is the gradient; at iteration 0 it is capped at 1e6 mu/s.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectBoundTest,
    ::testing::Values(CorrectionCase{"StartRaised", 0, 5.0, 1.0, 5.0},
                      CorrectionCase{"StartCapped", 0, 5e6, 1.0, 2e5},
                      CorrectionCase{"StartNeverLowered", 0, 0.5, 1.0, 1.0},
                      CorrectionCase{"LaterToMuOverSlack", 1, 5.0, 0.1, 0.2},
                      CorrectionCase{"LaterToResidualFree", 1, 0.15, 0.1, 0.15},
                      CorrectionCase{"LaterKeptAboveMuOverSlack", 1, 5.0, 1.0, 1.0}),
    [](const ::testing::TestParamInfo<CorrectionCase> &info) { return std::string(info.param.name); });

TEST_F(ContextTest, MapToInternalFollowsRowKindsAndBoundSides) {
  // Constraint 0 an equality (row 0), constraint 1 an upper-bounded slack row (row 1);
  // variable 0 with both bounds (rows 2 lower, 3 upper), variable 1 with a lower bound (row 4),
  // variable 2 fixed (fixed row after the general rows), variable 3 free.
  ctx->n = 4;
  ctx->m = 2;
  ctx->bndrange = 1e20;
  ctx->barNumEqRows = 1;
  ctx->barNumSlacks = 1;
  ctx->barNumRows = 2;
  ctx->barNumFixed = 1;
  ctx->barNumBounds = 3;
  ctx->lambdaLength = 6;
  allocIntArray(ctx, &ctx->barRowOfCon, 2);
  ctx->barRowOfCon[1] = 1;
  allocIntArray(ctx, &ctx->barIsUpper, 6);
  ctx->barIsUpper[1] = 1;
  allocDoubleArray(ctx, &ctx->barVarLo, 4);
  allocDoubleArray(ctx, &ctx->barVarUp, 4);
  const double lo[4] = {0.0, 1.0, 2.0, -1e20}, up[4] = {5.0, 1e20, 2.0, 1e20};
  for (int j = 0; j < 4; j++) {
    ctx->barVarLo[j] = lo[j];
    ctx->barVarUp[j] = up[j];
  }
  // Rows: eq, slack, fixed, bound lo(x0), bound up(x0), bound lo(x1).
  const double lambda[6] = {1.0, 2.0, 7.0, 3.0, 4.0, 5.0};
  double internal[6] = {};
  mapLambdaToInternal(ctx, lambda, internal);
  EXPECT_EQ(std::vector<double>(internal, internal + 6),
            (std::vector<double>{-1.0, 2.0, 1.0, -5.0, -7.0, 0.0}));
}

}  // namespace
