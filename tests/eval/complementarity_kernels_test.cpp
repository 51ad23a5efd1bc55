// The pair kernels of the internal problem: Hessian positions and values of the penalty term,
// Hessian-vector terms, multiplier estimates, the penalty rule and the two error measures.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/memory.h"
#include "eval/complementarity.h"
#include "support/context_fixture.h"

namespace {

// Checks the kernels that handle complementarity pairs, on small contexts whose results can be
// worked out by hand. The fixture writes the pair lists and the Hessian pattern straight into the
// context instead of going through the public entry points. A test then sets the mode and penalty
// fields, calls a kernel and compares what it wrote or returned. Position mapping has to run
// before the Hessian values are added, because the values go to the stored positions. The
// parameterized fixtures derive from this one to reuse its setup.
class PairKernels : public ContextTest {
 protected:
  // Internal pairs over n variables.
  void pairs(int32_t n, const std::vector<std::pair<int, int>> &list) {
    ctx->n = n;
    ctx->numCompPairs = static_cast<int32_t>(list.size());
    ctx->hasCompCons = list.empty() ? 0 : 1;
    // The spare element keeps the requested length above zero for an empty list, as in
    // NoPairsMeasureZero.
    allocIntArray(ctx, &ctx->compVars1, list.size() + 1);
    allocIntArray(ctx, &ctx->compVars2, list.size() + 1);
    for (size_t i = 0; i < list.size(); i++) {
      ctx->compVars1[i] = list[i].first;
      ctx->compVars2[i] = list[i].second;
    }
  }
  // Stores the pattern in the order given. The order matters where a pair is searched for, because
  // the first matching entry is used.
  void hessian(const std::vector<std::pair<int, int>> &entries) {
    ctx->nnzH = static_cast<int64_t>(entries.size());
    allocIntArray(ctx, &ctx->hessIndexRows, entries.size() + 1);
    allocIntArray(ctx, &ctx->hessIndexCols, entries.size() + 1);
    for (size_t k = 0; k < entries.size(); k++) {
      ctx->hessIndexRows[k] = entries[k].first;
      ctx->hessIndexCols[k] = entries[k].second;
    }
  }
};

TEST_F(PairKernels, DenseQuasiNewtonPositionIsInThePackedTriangle) {
  pairs(10, {{5, 2}, {0, 9}});
  // A symmetric matrix of order 10 has 10·11/2 = 55 packed entries. They are left at (0, 0) here,
  // so the expected positions must come from index arithmetic and not from a search of the
  // pattern.
  hessian(std::vector<std::pair<int, int>>(55));
  ctx->hessoptUsed = 2;
  compHessianPositions(ctx);
  // The upper triangle is packed by rows: rows 0 and 1 take 10 + 9 = 19 places, and (2, 5) lies 3
  // past the diagonal of row 2, giving 22. The pair was entered as (5, 2), so its order must not
  // matter.
  EXPECT_EQ(ctx->compPairHessPos[0], 22);
  EXPECT_EQ(ctx->compPairHessPos[1], 9);
  EXPECT_EQ(ctx->hessPosCompPair[22], 0);
  EXPECT_EQ(ctx->hessPosCompPair[9], 1);
  // -1 marks a Hessian position that belongs to no pair.
  EXPECT_EQ(ctx->hessPosCompPair[21], -1);
  EXPECT_EQ(ctx->compHessExtra, 0);
}

TEST_F(PairKernels, ExactHessianUsesTheFirstNonzeroOrAppends) {
  pairs(4, {{1, 3}, {0, 2}});
  // Pair (1, 3) occurs twice, first with its indexes swapped, while pair (0, 2) is absent.
  hessian({{0, 0}, {3, 1}, {1, 3}, {2, 2}});
  ctx->hessoptUsed = 1;
  ctx->hessExtraBase = 2;
  compHessianPositions(ctx);
  EXPECT_EQ(ctx->compPairHessPos[0], 1);
  EXPECT_EQ(ctx->hessPosCompPair[1], 0);
  EXPECT_EQ(ctx->hessPosCompPair[2], -1);
  // An absent pair goes behind the 4 nonzeros and the 2 places of hessExtraBase, with 0 pairs
  // appended before it: position 6.
  EXPECT_EQ(ctx->compPairHessPos[1], 4 + 2 + 0);
  EXPECT_EQ(ctx->compHessExtra, 1);

  // Values: added on the nonzero, set on the appended position.
  ctx->barHessNnz = 7;
  allocDoubleArray(ctx, &ctx->barHessVal, 7);
  // Starting from 1.0 tells adding from setting: the nonzero becomes 1 + 10 = 11, the appended
  // place is overwritten with 10, and the duplicate at position 2 stays 1.
  for (int k = 0; k < 7; k++) ctx->barHessVal[k] = 1.0;
  ctx->compPenalty = 10.0;
  compHessianValues(ctx);
  EXPECT_EQ(ctx->barHessVal[1], 11.0);
  EXPECT_EQ(ctx->barHessVal[6], 10.0);
  EXPECT_EQ(ctx->barHessVal[2], 1.0);
}

// No pattern is set up for this mode, and pair i lands at hessExtraBase + i, here 5 and 6.
TEST_F(PairKernels, LimitedMemoryAppendsEveryPair) {
  pairs(4, {{1, 3}, {0, 2}});
  ctx->hessoptUsed = 6;
  ctx->hessExtraBase = 5;
  compHessianPositions(ctx);
  EXPECT_EQ(ctx->compPairHessPos[0], 5);
  EXPECT_EQ(ctx->compPairHessPos[1], 6);
  EXPECT_EQ(ctx->compHessExtra, 2);
}

struct HessVecCase {
  const char *name;
  int32_t hessopt;
  int32_t unitWeight;
  std::vector<double> hv;
};
class PairHessVec : public PairKernels, public ::testing::WithParamInterface<HessVecCase> {};

// The term rho·x0·x2 has the cross derivative rho, so the product adds rho·v[2] to hv[0] and
// rho·v[0] to hv[2]. With rho = 4 that is 1 + 4·3 = 13 and 1 + 4·1 = 5, while hv[1] stays 1.
TEST_P(PairHessVec, AddsTheWeightedPartner) {
  const HessVecCase &c = GetParam();
  pairs(3, {{0, 2}});
  ctx->hessoptUsed = c.hessopt;
  ctx->compUnitWeight = c.unitWeight;
  ctx->compPenalty = 4.0;
  const std::vector<double> v = {1.0, 2.0, 3.0};
  std::vector<double> hv = {1.0, 1.0, 1.0};
  compHessVecTerms(ctx, v.data(), hv.data());
  EXPECT_EQ(hv, c.hv);
}

// UnitWeight uses 1 in place of the penalty 4, giving 1 + 3 = 4 and 1 + 1 = 2. With hessopt 4
// nothing is added, although the penalty is still 4.
INSTANTIATE_TEST_SUITE_P(Cases, PairHessVec,
                         ::testing::Values(HessVecCase{"Penalty", 5, 0, {13.0, 1.0, 5.0}},
                                           HessVecCase{"UnitWeight", 1, 1, {4.0, 1.0, 2.0}},
                                           HessVecCase{"FiniteDifferenceProducts", 4, 0, {1.0, 1.0, 1.0}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ErrorCase {
  const char *name;
  double xa, xb, lam;
  double error, scaledError;
};
class PairErrors : public PairKernels, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PairErrors, Measures) {
  const ErrorCase &c = GetParam();
  pairs(2, {{0, 1}});
  ctx->numMultipliers = 4;
  const double x[2] = {c.xa, c.xb};
  // The multiplier of the single pair is the last of the 4. The 9.0 entries are fillers that help
  // to expose a read from the wrong slot.
  const double lambda[4] = {9.0, 9.0, 9.0, c.lam};
  EXPECT_DOUBLE_EQ(compError(ctx, x), c.error);
  EXPECT_DOUBLE_EQ(compScaledError(ctx, x, lambda), c.scaledError);
}

// compError takes the smaller value of the pair, floored at 0, so -0.2 gives 0. The scaled figures
// agree with min(1, |xa·xb|)·min(1, lam): 0.1·1, 0.1·0.5 and 1·0.25.
INSTANTIATE_TEST_SUITE_P(Cases, PairErrors,
                         ::testing::Values(ErrorCase{"OneNegative", 0.5, -0.2, 2.0, 0.0, 0.1},
                                           ErrorCase{"BothPositive", 0.5, 0.2, 0.5, 0.2, 0.05},
                                           ErrorCase{"SmallMultiplier", 3.0, 2.0, 0.25, 2.0, 0.25}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PairKernels, NoPairsMeasureZero) {
  pairs(2, {});
  const double x[2] = {1.0, 1.0};
  EXPECT_EQ(compError(ctx, x), 0.0);
  EXPECT_EQ(compScaledError(ctx, x, x), 0.0);
}

struct EstimateCase {
  const char *name;
  double xa, xb, previous, gradA, gradB;
  double lam, newGradA, newGradB;
};
class PairEstimate : public PairKernels, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(PairEstimate, MultiplierAndGradient) {
  const EstimateCase &c = GetParam();
  pairs(3, {{0, 2}});
  ctx->numMultipliers = 6;
  const double x[3] = {c.xa, 0.0, c.xb};
  // Slot 5, the last, goes in as the pair's previous multiplier and comes out as the new estimate.
  double lambda[6] = {0, 0, 0, 0, 0, c.previous};
  double grad[3] = {c.gradA, -7.0, c.gradB};
  const double largest = compMultiplierEstimate(ctx, x, lambda, grad);
  EXPECT_DOUBLE_EQ(lambda[5], c.lam);
  EXPECT_DOUBLE_EQ(grad[0], c.newGradA);
  EXPECT_DOUBLE_EQ(grad[2], c.newGradB);
  // The result is the largest magnitude after the update, with the unpaired entry included. In
  // SecondLarger grad[0] goes from -8 to 0, so the answer is 7 and not 8.
  EXPECT_DOUBLE_EQ(largest, std::max({fabs(c.newGradA), 7.0, fabs(c.newGradB)}));
}

// The gradient gains lam·x_b at a and lam·x_a at b. SecondLarger: lam = 8 / 4 = 2 and grad_a = -8
// + 2·4 = 0. NegativeEstimateClamped: -6 / 2 = -3 becomes 0, so the gradient is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairEstimate,
    ::testing::Values(
        // x_a > x_b: lam = −grad_b / x_a = 3.
        EstimateCase{"FirstLarger", 2.0, 0.0, 1.0, 1.0, -6.0, 3.0, 1.0, 0.0},
        EstimateCase{"SecondLarger", 0.0, 4.0, 1.0, -8.0, 1.0, 2.0, 0.0, 1.0},
        // Equal values keep the previous multiplier, clamped at 0, and still add the terms.
        EstimateCase{"EqualKeepsPrevious", 1.0, 1.0, 0.5, 1.0, 2.0, 0.5, 1.5, 2.5},
        EstimateCase{"EqualClampsNegative", 1.0, 1.0, -0.5, 1.0, 2.0, 0.0, 1.0, 2.0},
        EstimateCase{"NegativeEstimateClamped", 2.0, 0.0, 1.0, 1.0, 6.0, 0.0, 1.0, 6.0}),
    [](const auto &info) { return std::string(info.param.name); });

struct PenaltyCase {
  const char *name;
  int32_t iteration;
  int32_t mode;
  double progress;  // barProgressMeasure against the reference 1.0
  double previousSum;
  double rho;
  int32_t count;
};
class PairPenalty : public PairKernels, public ::testing::WithParamInterface<PenaltyCase> {};

// A raise takes rho from 1 to 10 and sets the counter to 0; otherwise rho stays and the counter
// goes from 3 to 4. In both outcomes the current product sum 2·0.5 = 1 is kept as the previous sum
// for the next call.
TEST_P(PairPenalty, Rule) {
  const PenaltyCase &c = GetParam();
  pairs(2, {{0, 1}});
  ctx->objType = 0;
  ctx->numIters = c.iteration;
  ctx->compPenaltyMode = c.mode;
  ctx->compPenalty = 1.0;
  ctx->compPenaltyCount = 3;
  ctx->compPenaltyRef = 1.0;
  ctx->compPenaltyRefMin = 1e-7;
  ctx->barProgressMeasure = c.progress;
  ctx->compProductSumPrev = c.previousSum;
  ctx->compErr = 1.0;
  ctx->absFeasErrorScale = 1.0;
  ctx->mu = 0.1;  // compErr > scale·mu: the pairs are far from complementary
  const double x[2] = {2.0, 0.5};
  compUpdatePenalty(ctx, x);
  EXPECT_EQ(ctx->compPenalty, c.rho);
  EXPECT_EQ(ctx->compPenaltyCount, c.count);
  EXPECT_EQ(ctx->compProductSum, 1.0);
  EXPECT_EQ(ctx->compProductSumPrev, 1.0);
  // A raise moves the reference to the current measure, with compPenaltyRefMin as its floor.
  if (c.rho > 1.0) {
    EXPECT_EQ(ctx->compPenaltyRef, std::max(c.progress, 1e-7));
  }
}

// Mode 0 waits in iteration 1, while the progress measure is above the reference, and when the
// product sum has dropped enough, here from 2 to 1. Raised passes these three tests with an
// unchanged sum. Mode 1 raises even in iteration 1 with a measure of 5 against a reference of 1.
INSTANTIATE_TEST_SUITE_P(Cases, PairPenalty,
                         ::testing::Values(PenaltyCase{"Raised", 2, 0, 0.5, 1.0, 10.0, 0},
                                           PenaltyCase{"NoProgressTestInModeOne", 1, 1, 5.0, 0.0, 10.0, 0},
                                           PenaltyCase{"ProgressAboveReferenceWaits", 2, 0, 5.0, 1.0, 1.0, 4},
                                           PenaltyCase{"ProductsFellEnough", 2, 0, 0.5, 2.0, 1.0, 4},
                                           PenaltyCase{"FirstIterationWaits", 1, 0, 0.5, 1.0, 1.0, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
