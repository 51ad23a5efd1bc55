// The augmented system of the small barrier layout: the stored matrix of every form against
// the matrix written out from the definitions, its regularization rule and its storage rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_test_support.h"
#include "kkt/linsolver.h"
#include "support/context_fixture.h"

namespace {

// Builds one form and expands its stored triangle into a full matrix that tests can index
// directly. Nothing is factored by build itself.
class AugFixture : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setSmallBarrierLayout(ctx);
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 1e-8;
  }
  // Unlike a factorization run, this calls valuesaug itself, so the values and deltas can be
  // checked on their own. Fields that steer the regularization must be set before the call.
  int build(LinsolverId id, int32_t form) {
    ctx->augLinsolverId = id;
    ctx->augForm = form;
    return guardedCall(ctx, [&] {
      allocaug(ctx);
      buildaug(ctx);
      valuesaug(ctx);
      return 0;
    });
  }
  std::vector<double> dense() const {
    const int32_t n = ctx->augDim;
    std::vector<double> d(static_cast<size_t>(n) * n, 0.0);
    for (int32_t i = 0; i < n; i++) {
      // Row starts and column indices are 1-based, hence the subtractions; the loop covers the
      // 0-based positions of row i.
      for (int64_t k = ctx->augRowStart[i] - 1; k < ctx->augRowStart[i + 1] - 1; k++) {
        // The column indices sit in either a 32-bit or a 64-bit array, and a null augColInd means
        // the 64-bit one is in use.
        const int64_t j = (ctx->augColInd ? ctx->augColInd[k] : ctx->augColInd64[k]) - 1;
        d[i * n + j] += ctx->augValues[k];
        // Only one triangle is stored, so an off-diagonal entry is mirrored, while a diagonal
        // entry must be added once.
        if (j != i) d[j * n + i] += ctx->augValues[k];
      }
    }
    return d;
  }
};

struct AugCase {
  const char *name;
  LinsolverId id;
  int32_t form;
};

class AugForms : public AugFixture, public ::testing::WithParamInterface<AugCase> {};

TEST_P(AugForms, StoredMatrixIsTheDefinedOne) {
  const AugCase &c = GetParam();
  // These three settings give a nonzero delta, so its place in the matrix is checked too. The
  // expected 1e-13 is 1e-8 times mu.
  ctx->regularize_aug = 3;
  ctx->absFeasError = 1e-3;
  ctx->mu = 1e-5;
  ASSERT_EQ(build(c.id, c.form), 0) << out.text;
  const double delta = ctx->dualRegDelta;
  EXPECT_DOUBLE_EQ(delta, 1e-13);
  std::vector<double> expected;
  int32_t n;
  if (c.form < 3) {
    // Without a Hessian the augmented matrix is the KKT matrix of mode 1.
    const ExpectedKkt e = expectedSmallKkt(c.form, 1, delta, delta, 0.0);
    expected = e.dense;
    n = e.n;
  } else {
    // I + Σ (1/s²) a aᵀ over the eliminated rows 1, 3, 4; kept rows 0 and 2 at 3 and 4.
    n = 5;
    expected.assign(25, 0.0);
    // Each line is one eliminated row over the three variables, and s holds the slack value of the
    // same row.
    const double a[3][3] = {{0, 2, -1}, {1, 0, 0}, {0, 0, -1}};
    const double s[3] = {0.4, 0.2, 1.5};
    for (int i = 0; i < 3; i++) {
      expected[i * n + i] += 1.0;
      // Worked entries: (0,0) gets 1 + 1/0.04 = 26 from row 3 alone, and (1,2) gets 2 * -1 / 0.16
      // = -12.5 from row 1.
      for (int j = 0; j < 3; j++)
        for (int e = 0; e < 3; e++) expected[i * n + j] += a[e][i] * a[e][j] / (s[e] * s[e]);
    }
    auto sym = [&](int i, int j, double v) {
      expected[i * n + j] += v;
      expected[j * n + i] += v;
    };
    // Kept row 0 has entries on the first two variables and kept row 2 on the third; their
    // diagonals hold only -delta.
    sym(0, 3, 1.0);
    sym(1, 3, 1.0);
    sym(2, 4, 1.0);
    expected[3 * n + 3] = -delta;
    expected[4 * n + 4] = -delta;
  }
  ASSERT_EQ(ctx->augDim, n);
  const std::vector<double> got = dense();
  for (int32_t i = 0; i < n * n; i++) EXPECT_NEAR(got[i], expected[i], 1e-12) << i / n << "," << i % n;
  for (int32_t i = 0; i < n; i++) {
    // Each row must begin with its diagonal entry. The column is 1-based, so row i starts with i +
    // 1.
    const int64_t first = ctx->augRowStart[i] - 1;
    const int64_t col = ctx->augColInd ? ctx->augColInd[first] : ctx->augColInd64[first];
    EXPECT_EQ(col, i + 1) << "diagonal first in row " << i;
  }
  EXPECT_EQ(ctx->augNeedsAnalysis, 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, AugForms,
                         ::testing::Values(AugCase{"form1_ma57", kLinsolverMa57, 1},
                                           AugCase{"form2_ma27", kLinsolverMa27, 2},
                                           AugCase{"form2_pardiso", kLinsolverPardiso, 2},
                                           AugCase{"form3_ma57", kLinsolverMa57, 3},
                                           AugCase{"form3_pardiso", kLinsolverPardiso, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// Inputs of the regularization rule and the delta it must give. One error value is used for both
// the feasibility and the optimality error.
struct AugDeltaCase {
  const char *name;
  double error, mu;
  int32_t regularizeAug, augRegularizing, minorIters;
  double pivottol;
  double delta;
};

class AugDelta : public AugFixture, public ::testing::WithParamInterface<AugDeltaCase> {};

TEST_P(AugDelta, RegularizationRule) {
  const AugDeltaCase &c = GetParam();
  ctx->absFeasError = c.error;
  ctx->absOptError = c.error;
  ctx->mu = c.mu;
  ctx->regularize_aug = c.regularizeAug;
  ctx->augRegularizing = c.augRegularizing;
  ctx->numMinorIters = c.minorIters;
  ctx->linsolver_pivottol = c.pivottol;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_DOUBLE_EQ(ctx->augEqDelta, c.delta);
  EXPECT_DOUBLE_EQ(ctx->dualRegDelta, c.delta);
  // The matrix has order 8 and the rows follow the 3 variables, so index 3 is the first row. Its
  // diagonal shows that delta reaches the matrix with a minus sign.
  EXPECT_DOUBLE_EQ(dense()[3 * 8 + 3], -c.delta) << "equality row";
}

// With a count of 3 delta applies without a request, and with a count of 2 it is 0 unless the
// pivot tolerance is 0, which gives 1e-15. A request works even at count 0: an error of 1e-3 then
// gives 1e-11.
INSTANTIATE_TEST_SUITE_P(
    Rules, AugDelta,
    ::testing::Values(AugDeltaCase{"by_mu", 1e-3, 1e-5, 3, 0, 1, 1e-8, 1e-13},
                      AugDeltaCase{"tiny_floor", 1e-10, 0.0, 3, 0, 0, 1e-8, 1e-8},
                      AugDeltaCase{"cap", 1.0, 0.0, 3, 0, 1, 1e-8, 1e-8},
                      AugDeltaCase{"request", 1e-3, 0.0, 0, 1, 1, 1e-8, 1e-11},
                      AugDeltaCase{"none", 1e-3, 1e-5, 2, 0, 1, 1e-8, 0.0},
                      AugDeltaCase{"zero_pivot_tolerance", 1e-3, 1e-5, 2, 0, 1, 0.0, 1e-15}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AugFixture, Ma57WithoutPivotingGetsTheDeltaFloor) {
  ctx->problemClass = 1;  // LPs start MA57 without pivoting
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ASSERT_EQ(ctx->augLinsolverWork->icntl[6], 3);
  // The pivot tolerance is still 1e-8 here, so the 1e-15 comes from the pivoting control and not
  // from a zero tolerance.
  ASSERT_EQ(guardedCall(ctx, [&] {
              valuesaug(ctx);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->augEqDelta, 1e-15);
}

TEST_F(AugFixture, FeasibleModeKeepsOnlyTheEqualityRowDelta) {
  ctx->feasModeOn = 1;
  ctx->feasModeActive = 1;
  ctx->augRegularizing = 1;
  ctx->absFeasError = 1.0;
  ctx->mu = 0.0;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_EQ(ctx->augEqDelta, 1e-8);
  EXPECT_EQ(ctx->dualRegDelta, 0.0);
  const std::vector<double> d = dense();
  EXPECT_EQ(d[3 * 8 + 3], -1e-8);
  // This is minus the square of the slack entry 0.5. The comparison is exact, so an added delta of
  // 1e-8 would fail it.
  EXPECT_EQ(d[4 * 8 + 4], -0.25);
  EXPECT_EQ(d[5 * 8 + 5], 0.0);
}

TEST_F(AugFixture, FormTwoBoundRowWithZeroSlackAddsTheHugeWeight) {
  ctx->barJacVal[8] = 0.0;  // slack entry of bound row 3 (on x0)
  ASSERT_EQ(build(kLinsolverMa57, 2), 0);
  // A zero slack entry would make the weight infinite; it is held at 1e20 instead. In double
  // precision 1.0 + 1e20 rounds to 1e20, so the next check can be exact.
  EXPECT_EQ(ctx->augElimWeight[0], 1e20);
  EXPECT_EQ(dense()[0], 1.0 + 1e20);
}

TEST_F(AugFixture, SharedStorageOwnsNothing) {
  // With shared storage the same build calls must succeed but allocate nothing here, and freeaug
  // must accept that state.
  ctx->singleSysStorage = 1;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_EQ(ctx->augDim, 0);
  EXPECT_EQ(ctx->augNnz, 0);
  EXPECT_EQ(ctx->augRowStart, nullptr);
  freeaug(ctx);
  EXPECT_EQ(ctx->augValues, nullptr);
}

TEST_F(AugFixture, ResetRebuildsWithPivoting) {
  ctx->problemClass = 1;
  ASSERT_EQ(build(kLinsolverMa57, 2), 0);
  // Sets the flags as they would stand after a factorization with a switch pending, so that each
  // one has to be changed by resetaug for the checks to hold.
  ctx->augFactored = 1;
  ctx->augSwitchRequest = 1;
  ctx->augNeedsAnalysis = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              resetaug(ctx, 1);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->augForm, 1);
  EXPECT_EQ(ctx->augDim, 8);
  EXPECT_EQ(ctx->augLinsolverWork->icntl[6], 1);
  EXPECT_EQ(ctx->augFactored, 0);
  EXPECT_EQ(ctx->augSwitchRequest, 0);
  EXPECT_EQ(ctx->augNeedsAnalysis, 1);
}

// Without rows nothing is ever factored here: no arrays, but the engine's controls are set.
TEST_F(AugFixture, NoRowsHoldsNoArrays) {
  ctx->lambdaLength = 0;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_EQ(ctx->augDim, 0);
  EXPECT_EQ(ctx->augRowStart, nullptr);
  EXPECT_EQ(ctx->augColInd, nullptr);
  EXPECT_EQ(ctx->augValues, nullptr);
  ASSERT_NE(ctx->augLinsolverWork, nullptr);
  EXPECT_NE(ctx->augLinsolverWork->icntl, nullptr);
  EXPECT_EQ(ctx->augLinsolverWork->keep, nullptr);
  // Factoring is a successful no-op without rows, and the empty system then counts as held.
  EXPECT_EQ(guardedCall(ctx, [&] {
              factoraug(ctx);
              return 0;
            }),
            0);
  EXPECT_TRUE(augFactorHeld(ctx));
}

// Packs each call into one number, phase times 10 plus system, so 0 is phase 0 and 40 is phase 4,
// both for system 0. The user pointer must be the vector given at registration.
int phaseRecorder(OB_context *, const LinsolverRequest *rq, LinsolverResult *, void *user) {
  static_cast<std::vector<int> *>(user)->push_back(rq->phase * 10 + rq->linsysID);
  return 0;
}

TEST_F(AugFixture, CallbackIsToldTheStructureAsSystemZero) {
  std::vector<int> calls;
  ASSERT_EQ(OB_set_linsolver_callback(ctx, phaseRecorder, &calls), 0);
  ASSERT_EQ(build(kLinsolverCallback, 1), 0);
  // Only the structure is announced: the values formed by build cause no further call.
  EXPECT_EQ(calls, (std::vector<int>{0}));
  EXPECT_NE(ctx->augColInd, nullptr);
  EXPECT_EQ(ctx->augRowInd, nullptr);
  // The release at the end of the solve tells the routine too.
  OBX_free(&ctx);
  // The vector must outlive the context, since freeing the context makes the last call into it.
  EXPECT_EQ(calls, (std::vector<int>{0, 40}));
}

}  // namespace
