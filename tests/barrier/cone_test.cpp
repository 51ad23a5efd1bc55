// Cone step lengths, the scaling point, the cone set-up at a barrier start, the KKT nonzeros of
// the cone blocks and the cone part of the complementarity measures.
#include "barrier/cone.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "barrier/step_externals.h"
#include "core/memory.h"
#include "linalg/socone.h"
#include "support/context_fixture.h"

namespace {

constexpr double kTol = 1e-12;

// Fills the size and offset arrays from a list. coneStart is a running sum with K + 1 entries, so
// cone i takes coneStart[i] up to coneStart[i + 1] and the last entry is the total: {3, 2} gives
// 0, 3, 5. An empty list leaves just the leading 0 and a total of 0.
void setCones(OBX_context *ctx, const std::vector<int32_t> &sizes) {
  const int32_t K = static_cast<int32_t>(sizes.size());
  allocIntArray(ctx, &ctx->coneSize, K);
  allocIntArray(ctx, &ctx->coneStart, K + 1);
  ctx->coneStart[0] = 0;
  for (int32_t i = 0; i < K; i++) {
    ctx->coneSize[i] = sizes[i];
    ctx->coneStart[i + 1] = ctx->coneStart[i] + sizes[i];
  }
  ctx->numSOCones = K;
  ctx->coneDimTotal = ctx->coneStart[K];
}

struct StepCase {
  const char *name;
  std::vector<double> x, dx;
  double alphaOverTau;  // expected step over tau; 0 means the step stays 1
};

class ConeMaxStep : public ContextParamTest<StepCase> {};

TEST_P(ConeMaxStep, StopsAtTheFractionOfTheDistanceToTheBoundary) {
  const StepCase &c = GetParam();
  setCones(ctx, {3});
  ctx->tau = 0.995;
  // A step length is never negative, so an output the call left unwritten fails the check.
  double alpha = -1.0;
  EXPECT_EQ(SOConeMaxSteplength(ctx, c.x.data(), c.dx.data(), &alpha), 0);
  EXPECT_NEAR(alpha, c.alphaOverTau > 0.0 ? c.alphaOverTau * ctx->tau : 1.0, kTol);
}

// With a as the step, (1, a, 0) meets the boundary at a = 1, giving 0.995, and (1 − 2a, 0, 0)
// reaches the apex at a = 1/2, giving 0.4975. A direction inside the cone never meets the
// boundary, so the step stays 1.
INSTANTIATE_TEST_SUITE_P(
    Directions, ConeMaxStep,
    ::testing::Values(StepCase{"TailOutOfIdentity", {1, 0, 0}, {0, 1, 0}, 1.0},
                      StepCase{"HeadShrinks", {1, 0, 0}, {-2, 0, 0}, 0.5},
                      StepCase{"IntoTheCone", {2, 1, 0}, {2, 1, 0}, 0.0},
                      // From (2, 1, 0) along (−1, 1, 0) the boundary is at a = 1/2.
                      StepCase{"OffCentre", {2, 1, 0}, {-1, 1, 0}, 0.5}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

class ConeTest : public ContextTest {};

// The vectors are null because without cones there is nothing to read; alpha starts at 0, so the 1
// must come from the call.
TEST_F(ConeTest, MaxStepWithoutConesIsOne) {
  double alpha = 0.0;
  SOConeMaxSteplength(ctx, nullptr, nullptr, &alpha);
  EXPECT_EQ(alpha, 1.0);
}

// Zero directions hold the trial pair at the identity for every step length, so the outcome
// depends on mu and the given steps alone. At mu = 1e6 the bound is 5000 against a product of 1 in
// each cone, and both steps are quartered.
TEST_F(ConeTest, CentreCutKeepsCentralStepsAndQuartersTheOthers) {
  setCones(ctx, {3, 2});
  const std::vector<double> e = {1, 0, 0, 1, 0}, zero(5, 0.0);
  double aP = 1.0, aD = 1.0;
  ctx->mu = 1.0;
  SOConeSteplengthCenterCut(ctx, e.data(), zero.data(), &aP, e.data(), zero.data(), &aD);
  EXPECT_EQ(aP, 1.0);
  EXPECT_EQ(aD, 1.0);
  aP = 0.5;
  aD = 0.8;
  ctx->mu = 1e6;  // no trial pair reaches 0.01 (1 − 0.5) μ
  SOConeSteplengthCenterCut(ctx, e.data(), zero.data(), &aP, e.data(), zero.data(), &aD);
  EXPECT_EQ(aP, 0.125);
  // Division by four is exact in binary, so 0.8 / 4 equals the literal 0.2 and needs no tolerance.
  EXPECT_EQ(aD, 0.2);
}

struct NnzCase {
  const char *name;
  int32_t lowRank;
  std::vector<int32_t> sizes;
  int64_t nnz;
};

class ConeKktNnz : public ContextParamTest<NnzCase> {};

TEST_P(ConeKktNnz, CountsTheConeBlocks) {
  setCones(ctx, GetParam().sizes);
  ctx->coneLowRank = GetParam().lowRank;
  countSOConeKktNnz(ctx);
  EXPECT_EQ(ctx->coneKktNnz, GetParam().nnz);
}

// Dense blocks count one triangle per cone: 2·3/2 + 3·4/2 = 3 + 6 = 9. For cones this small the
// low-rank form takes more entries, 16.
INSTANTIATE_TEST_SUITE_P(Forms, ConeKktNnz,
                         ::testing::Values(NnzCase{"DenseBlocks", 0, {2, 3}, 9},
                                           NnzCase{"LowRank", 1, {2, 3}, 16},
                                           NnzCase{"NoCones", 0, {}, 0}),
                         [](const ::testing::TestParamInfo<NnzCase> &info) {
                           return std::string(info.param.name);
                         });

// A barrier layout with only cone rows: two cones of sizes 3 and 2 after one variable and one
// equality row.
class ConeRunTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setCones(ctx, {3, 2});
    ctx->barNumVars = 1;
    ctx->barNumSlacks = 0;
    ctx->barNumEqRows = 1;
    // Without ordinary slacks the five cone slacks directly follow the variable; in the
    // multipliers the five cone entries follow the equality row in the same way.
    ctx->barLength = 1 + 5;
    ctx->lambdaLength = 1 + 5;
    allocDoubleArray(ctx, &ctx->barX, 6);
    allocDoubleArray(ctx, &ctx->barLambda, 6);
  }
  double *s() const { return ctx->barX + 1; }
  double *z() const { return ctx->barLambda + 1; }
};

TEST_F(ConeRunTest, SetUpStartsEveryConeAtTheIdentityAndAdjustsTheAutomaticChoices) {
  // Each input differs from the value expected after the set-up, so a choice the call leaves alone
  // shows up as a failure.
  ctx->soc = 1;
  ctx->bar_murule = 0;
  ctx->bar_maxcorrectors = -1;
  ctx->barSwitchruleUsed = 3;
  ctx->barDirectintervalUsed = 10;
  ASSERT_EQ(initSOConeConsStuff(ctx), 0);
  const std::vector<double> e = {1, 0, 0, 1, 0};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(s()[k], e[k]) << k;
    EXPECT_EQ(z()[k], e[k]) << k;
    EXPECT_EQ(ctx->coneIdentity[k], e[k]) << k;
  }
  EXPECT_EQ(ctx->coneSetupFlag, 1);
  EXPECT_EQ(ctx->soc, 0);
  EXPECT_EQ(ctx->barMuruleUsed, 5);
  EXPECT_EQ(ctx->barMaxcorrectorsUsed, 5);
  EXPECT_EQ(ctx->barSwitchruleUsed, 2);
  EXPECT_EQ(ctx->barDirectintervalUsed, 0);
  EXPECT_EQ(ctx->coneParallel, 0);
}

// A corrector limit of 0 is a request for none and must survive; -1 is the value that leaves the
// choice to the set-up.
TEST_F(ConeRunTest, SetUpLeavesExplicitChoices) {
  ctx->soc = 2;
  ctx->bar_murule = 3;
  ctx->barMuruleUsed = 3;
  ctx->bar_maxcorrectors = 0;
  ctx->barMaxcorrectorsUsed = 0;
  initSOConeConsStuff(ctx);
  EXPECT_EQ(ctx->soc, 2);
  EXPECT_EQ(ctx->barMuruleUsed, 3);
  EXPECT_EQ(ctx->barMaxcorrectorsUsed, 0);
}

TEST_F(ConeRunTest, ScalingPointMapsTheMultipliersOntoTheSlacks) {
  initSOConeConsStuff(ctx);
  // Both points lie strictly inside their cones, as the scaling needs: 3 > √5 and 2 > √1.25 in the
  // first, 2 > 1 and 1 > 0.3 in the second. They are copied in after the set-up because that
  // writes the identity over s and z.
  const double sv[5] = {3, 1, -2, 2, 1}, zv[5] = {2, -0.5, 1, 1, 0.3};
  std::copy(sv, sv + 5, s());
  std::copy(zv, zv + 5, z());
  SOConeScalingPoint(ctx);
  double a[5], b[5];
  SOConeMultiplyToP2Inv(ctx, z(), a);
  for (int k = 0; k < 5; k++) EXPECT_NEAR(a[k], sv[k], kTol) << k;
  SOConeMultiplyToP2(ctx, s(), a);
  for (int k = 0; k < 5; k++) EXPECT_NEAR(a[k], zv[k], kTol) << k;
  // P s and P⁻¹ z are the same scaled vector, which is what makes the scaling symmetric in slacks
  // and multipliers.
  SOConeMultiplyToP(ctx, s(), a);
  SOConeMultiplyToPInv(ctx, z(), b);
  for (int k = 0; k < 5; k++) EXPECT_NEAR(a[k], b[k], kTol) << k;
}

TEST_F(ConeRunTest, ScalingPointAtTheIdentityIsTheIdentity) {
  initSOConeConsStuff(ctx);
  SOConeScalingPoint(ctx);
  const double e[5] = {1, 0, 0, 1, 0};
  for (int k = 0; k < 5; k++) EXPECT_NEAR(ctx->coneW[k], e[k], kTol) << k;
  EXPECT_NEAR(ctx->coneDetW[0], 1.0, kTol);
  EXPECT_NEAR(ctx->coneDetW[1], 1.0, kTol);
}

TEST_F(ConeRunTest, ComplementarityMeasuresRaiseOnlyTowardsTheConePairs) {
  initSOConeConsStuff(ctx);
  double err = 0.25;
  updateSOConeCompErr(ctx, ctx->barLambda, &err);
  EXPECT_EQ(err, 1.0);  // s · z = 1 in each cone at s = z = e
  err = 0.25;
  updateSOConeCompDeviation(ctx, ctx->barLambda, ctx->barX, 1.0, &err);
  // Each product equals the target 1, so the deviation is 0 and the larger error already held
  // stays. Against a target of 0 the deviation is 1 and replaces it.
  EXPECT_EQ(err, 0.25);
  updateSOConeCompDeviation(ctx, ctx->barLambda, ctx->barX, 0.0, &err);
  EXPECT_EQ(err, 1.0);
  // With no cones the target 5 must have no effect, although the same vectors would give a
  // deviation of 4.
  ctx->numSOCones = 0;
  err = 0.125;
  updateSOConeCompErr(ctx, ctx->barLambda, &err);
  updateSOConeCompDeviation(ctx, ctx->barLambda, ctx->barX, 5.0, &err);
  EXPECT_EQ(err, 0.125);
}

}  // namespace
