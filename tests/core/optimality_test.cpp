// Final optimality error: the one-sided multiplier correction, the Lagrangian gradient with its
// cone and L2-norm coupling terms, and the bound complementarity error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/optimality.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// One variable with its bound multiplier before and after the correction. In the table, kind 0 is
// free, 1 has a lower bound, 2 an upper bound, 3 both, and 4 is fixed.
struct CorrectionCase {
  std::string name;
  int32_t kind;
  int32_t maximize;
  double g;
  double z;
  double x;
  double lo;
  double up;
  double expectedZ;
};

class CorrectionTest : public ContextParamTest<CorrectionCase> {};

// One variable, no constraints: the gradient is g, the residual g + z after the correction.
TEST_P(CorrectionTest, CorrectsTheBoundMultiplier) {
  const CorrectionCase &p = GetParam();
  // The correction is written back into the multiplier array, so the test passes a copy and leaves
  // the shared parameter untouched.
  double lambda = p.z;
  // The reported error is an absolute value, so a start value of -1 cannot pass for a result if
  // stat is never written.
  double work = 0.0, stat = -1.0, comp = -1.0;
  // The sizes are n = 1, m = 0 and no Jacobian entries, which is why the constraint and Jacobian
  // arrays can be null.
  computeOptError(ctx, p.maximize, 1, 0, 0, &lambda, nullptr, nullptr, nullptr, &p.g, nullptr,
                  nullptr, nullptr, &p.kind, &p.lo, &p.up, &p.x, nullptr, &work, &stat, &comp);
  EXPECT_DOUBLE_EQ(lambda, p.expectedZ);
  EXPECT_DOUBLE_EQ(work, p.g + p.expectedZ);
  EXPECT_DOUBLE_EQ(stat, std::fabs(p.g + p.expectedZ));
}

// C is the distance to the bound and A the size of the multiplier. LowerDamped has A·C = 0.125 and
// gives -2 / 1.25 = -1.6. LowerFarFromBoundStays has C = 3 and A = 1, so |z + g| = 1 is below A·C
// = 3 and z stays. With two bounds the nearer one decides: x = 0.1 in [0, 10] acts like a lower
// bound. Maximising mirrors the signs.
INSTANTIATE_TEST_SUITE_P(
    OptError, CorrectionTest,
    ::testing::Values(
        // Minimising (s_L = -1): A = 5 > |g| = 2 gives z = -g.
        CorrectionCase{"LowerLargeMultiplier", 1, 0, 2.0, -5.0, 0.0, 0.0, kInf, -2.0},
        CorrectionCase{"LowerFarFromBoundStays", 1, 0, 2.0, -1.0, 3.0, 0.0, kInf, -1.0},
        // C = 0.5, A = 1: C <= A·C holds.
        CorrectionCase{"LowerCNotAboveAC", 1, 0, 2.0, -1.0, 0.5, 0.0, kInf, -2.0},
        // C = 0.25, A = 0.5: C > A·C and |z + g| = 1.5 > A·C, so z = -g / (C + 1).
        CorrectionCase{"LowerDamped", 1, 0, 2.0, -0.5, 0.25, 0.0, kInf, -1.6},
        // C = 0.5, A = 0.5: |z + g| = 0 <= A·C.
        CorrectionCase{"LowerBalancedStays", 1, 0, 0.5, -0.5, 0.5, 0.0, kInf, -0.5},
        CorrectionCase{"WrongSideMultiplierDropped", 1, 0, -1.0, -3.0, 0.0, 0.0, kInf, 0.0},
        CorrectionCase{"WrongSideGradientKeepsZ", 1, 0, -1.0, 2.0, 0.0, 0.0, kInf, 2.0},
        CorrectionCase{"LowerMaximising", 1, 1, -2.0, 5.0, 0.0, 0.0, kInf, 2.0},
        CorrectionCase{"Upper", 2, 0, -2.0, 5.0, 4.0, -kInf, 4.0, 2.0},
        CorrectionCase{"BothNearerLower", 3, 0, 2.0, -5.0, 0.1, 0.0, 10.0, -2.0},
        CorrectionCase{"BothNearerUpper", 3, 0, -2.0, 5.0, 9.9, 0.0, 10.0, 2.0},
        CorrectionCase{"BothNearerLowerPositiveZ", 3, 0, 2.0, 3.0, 0.1, 0.0, 10.0, 3.0},
        CorrectionCase{"Free", 0, 0, 2.0, -5.0, 0.0, -kInf, kInf, -5.0},
        CorrectionCase{"Fixed", 4, 0, 2.0, -5.0, 1.0, 1.0, 1.0, -5.0}),
    [](const ::testing::TestParamInfo<CorrectionCase> &info) { return info.param.name; });

// Two free variables and two constraints; the Jacobian has one entry per constraint on x0.
class OptErrorTest : public ContextTest {
 protected:
  // Minimises with n, m and the Jacobian count all 2. Both variables are free, so their
  // multipliers are not corrected and a test can run this several times from the same lambda.
  double run(double *stat, double *comp) {
    return computeOptError(ctx, 0, 2, 2, 2, lambda.data(), jacValues.data(), jacVars.data(),
                           jacCons.data(), objGrad.data(), conType.data(), cLo.data(), cUp.data(),
                           varKind.data(), xLo.data(), xUp.data(), x.data(), c.data(), work.data(),
                           stat, comp);
  }

  // Indexes 0 and 1 belong to the constraints, 2 and 3 to the variable bounds, and the coupling
  // multipliers start at m + n = 4.
  std::vector<double> lambda{2.0, 3.0, 0.0, 0.0, 10.0, 100.0};  // then cone/L2 multipliers
  // Both entries lie on variable 0. The gradient of variable 1 therefore stays at -4 unless a
  // coupling term changes it.
  std::vector<double> jacValues{1.0, 1.0};
  std::vector<int32_t> jacVars{0, 0}, jacCons{0, 1};
  std::vector<double> objGrad{1.0, -4.0};
  std::vector<int32_t> conType{1, 1}, varKind{0, 0};
  std::vector<double> cLo{0.0, 0.0}, cUp{kInf, kInf}, c{5.0, 5.0};
  std::vector<double> xLo{-kInf, -kInf}, xUp{kInf, kInf}, x{0.0, 0.0};
  std::vector<double> work = std::vector<double>(2);
};

TEST_F(OptErrorTest, ConeAndL2NormConstraintsLeaveTheJacobianTerm) {
  double stat = 0.0, comp = 0.0;
  run(&stat, &comp);
  EXPECT_DOUBLE_EQ(work[0], 6.0);  // 1 + 2 + 3
  // Constraints of types 5 and 6 no longer add their Jacobian entries, so work[0] falls from 6
  // back to the objective gradient 1.
  conType = {5, 6};
  run(&stat, &comp);
  EXPECT_DOUBLE_EQ(work[0], 1.0);
  EXPECT_DOUBLE_EQ(work[1], -4.0);
  // The error is the largest absolute entry of work, here |-4|, not the signed maximum 1.
  EXPECT_DOUBLE_EQ(stat, 4.0);
}

TEST_F(OptErrorTest, ConeCouplingOnlyForTheDirectAlgorithm) {
  ctx->numSOCones = 1;
  ctx->coneNnz = 1;
  allocIntArray(ctx, &ctx->coneMapCol, 1);
  allocIntArray(ctx, &ctx->coneMapRow, 1);
  allocDoubleArray(ctx, &ctx->coneMapVal, 1);
  ctx->coneMapCol[0] = 1;
  ctx->coneMapRow[0] = 1;  // multiplier m + n + 1 = 100
  ctx->coneMapVal[0] = 0.5;
  double stat = 0.0, comp = 0.0;
  // The cone map is already filled in, so this first run shows that algorithm 2 ignores it and not
  // that there was nothing to add.
  ctx->algorithmUsed = 2;
  run(&stat, &comp);
  EXPECT_DOUBLE_EQ(work[1], -4.0);
  ctx->algorithmUsed = 1;
  run(&stat, &comp);
  // The coupling term is subtracted: -4 - 0.5 * 100 = -54.
  EXPECT_DOUBLE_EQ(work[1], -54.0);
}

TEST_F(OptErrorTest, L2NormCouplingSkipsAuxiliaryVariables) {
  ctx->numL2Cones = 1;
  ctx->l2ConeNnz = 2;
  allocIntArray(ctx, &ctx->l2MapCol, 2);
  allocIntArray(ctx, &ctx->l2MapRow, 2);
  allocDoubleArray(ctx, &ctx->l2MapVal, 2);
  ctx->l2MapCol[0] = 0;
  // Column 2 equals n, and work has just two entries, so adding this term would write past its
  // end.
  ctx->l2MapCol[1] = 2;  // not below n: skipped
  ctx->l2MapRow[0] = ctx->l2MapRow[1] = 0;  // multiplier m + n = 10
  ctx->l2MapVal[0] = ctx->l2MapVal[1] = 2.0;
  double stat = 0.0, comp = 0.0;
  for (int32_t algorithm : {1, 2}) {
    ctx->algorithmUsed = algorithm;
    run(&stat, &comp);
    // One of the two map entries counts, giving 6 - 2 * 10 = -14. If the second were added to the
    // same variable as well, the value would be -34.
    EXPECT_DOUBLE_EQ(work[0], 6.0 - 20.0) << algorithm;
    EXPECT_DOUBLE_EQ(work[1], -4.0) << algorithm;
  }
  // Algorithm 3 leaves the coupling out, so the gradient is again 1 + 2 + 3. The cone term above
  // is narrower still: algorithm 2 skips it too.
  ctx->algorithmUsed = 3;
  run(&stat, &comp);
  EXPECT_DOUBLE_EQ(work[0], 6.0);
}

TEST_F(OptErrorTest, ResultIsTheLargerOfTheTwoErrors) {
  // Both constraints lie 5 above their lower bounds; multiplier 3 gives min(15, 5, 3) = 3.
  double stat = 0.0, comp = 0.0;
  // The other constraint has multiplier 2 and gives 2, so the complementarity error is 3, and the
  // result is the larger of 6 and 3.
  EXPECT_DOUBLE_EQ(run(&stat, &comp), 6.0);
  EXPECT_DOUBLE_EQ(stat, 6.0);
  EXPECT_DOUBLE_EQ(comp, 3.0);
  // The gradient becomes -5 + 2 + 3 = 0 for x0 and 0 for x1. The stationarity error vanishes and
  // the complementarity error 3 decides the result.
  objGrad = {-5.0, 0.0};
  EXPECT_DOUBLE_EQ(run(&stat, &comp), 3.0);
  EXPECT_DOUBLE_EQ(stat, 0.0);
}

// One bounded value v with its multiplier. The expected term is the smallest of the distance to
// the paired bound, the multiplier's size and their product.
struct ComplementarityCase {
  std::string name;
  int32_t maximize;
  double v;
  double lo;
  double up;
  double multiplier;
  double expected;
};

class ComplementarityTest : public ContextParamTest<ComplementarityCase> {};

// The same term for a constraint (kind 1) and for a variable (kind 1). A multiplier pairs with the
// bound of its sign's side (lower when negative while minimising): one of the wrong sign at an
// active bound counts in full.
TEST_P(ComplementarityTest, TermOfTheBoundOnTheMultipliersSide) {
  const ComplementarityCase &p = GetParam();
  // The kind stays 1 even in rows with an upper bound or no finite bound, so the expected terms
  // follow from the bounds passed in and not from the kind.
  const int32_t kind = 1;
  // Both entries are equal, so it does not matter which position the function reads for a
  // constraint or for a variable.
  const double lambda[2] = {p.multiplier, p.multiplier};
  // n = 0 and m = 1 here; the second call swaps them and moves the same data to the variable
  // arguments.
  EXPECT_DOUBLE_EQ(boundComplementarityError(ctx, p.maximize, 0, 1, lambda, &kind, &p.lo, &p.up,
                                             nullptr, nullptr, nullptr, nullptr, &p.v),
                   p.expected);
  EXPECT_DOUBLE_EQ(boundComplementarityError(ctx, p.maximize, 1, 0, lambda, nullptr, nullptr,
                                             nullptr, &kind, &p.lo, &p.up, &p.v, nullptr),
                   p.expected);
}

// ProductSmallest is min(0.2, 0.5, 0.4) = 0.2. BothUpperSide is 0.5 below its bound, so min(2.5,
// 0.5, 5) = 0.5, while the negative multiplier in BothLowerSide pairs with the bound 9.5 away and
// gives 5. Without a finite bound on the multiplier's side, the multiplier's size is the term.
INSTANTIATE_TEST_SUITE_P(
    OptError, ComplementarityTest,
    ::testing::Values(
        ComplementarityCase{"ProductSmallest", 0, 0.5, 0.0, kInf, -0.4, 0.2},
        ComplementarityCase{"DistanceSmallest", 0, 0.5, 0.0, kInf, -4.0, 0.5},
        ComplementarityCase{"MultiplierSmallest", 0, 5.0, 0.0, kInf, -0.1, 0.1},
        ComplementarityCase{"UpperOnly", 0, 3.0, -kInf, 4.0, 3.0, 1.0},
        ComplementarityCase{"BothUpperSide", 0, 9.5, 0.0, 10.0, 5.0, 0.5},
        ComplementarityCase{"BothLowerSide", 0, 9.5, 0.0, 10.0, -5.0, 5.0},
        ComplementarityCase{"WrongSignAtLowerPairsWithUpper", 0, 0.0, 0.0, 10.0, 0.3, 0.3},
        ComplementarityCase{"WrongSignWithoutThatBound", 0, 0.0, 0.0, kInf, 0.3, 0.3},
        ComplementarityCase{"MaximisingLowerSide", 1, 0.5, 0.0, 10.0, 0.4, 0.2},
        ComplementarityCase{"ZeroMultiplier", 0, 0.0, 0.0, 10.0, 0.0, 0.0},
        ComplementarityCase{"NoFiniteBound", 0, 9.5, -kInf, kInf, 5.0, 5.0}),
    [](const ::testing::TestParamInfo<ComplementarityCase> &info) { return info.param.name; });

// If kind 4 were treated like a lower bound, the value 3 and multiplier 7 would give min(21, 3, 7)
// = 3, so the expected 0 shows that both terms are skipped.
TEST_F(ContextTest, FixedVariablesAndEqualitiesAddNoComplementarity) {
  const int32_t kind = 4;
  const double lo = 0.0, up = 0.0, v = 3.0;
  const double lambda[2] = {7.0, 7.0};
  EXPECT_EQ(
      boundComplementarityError(ctx, 0, 1, 1, lambda, &kind, &lo, &up, &kind, &lo, &up, &v, &v),
      0.0);
}

}  // namespace
