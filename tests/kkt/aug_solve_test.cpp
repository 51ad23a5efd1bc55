// Factorization and solve of the augmented system: the solution of every form (and of the
// shared KKT storage) against the inverse of the full operator, the regularized refactorization,
// the MA57 pivoting switch, the form switch, and the MA57 storage released and made again.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/memory.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/kkt_test_support.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

// Solves a n x n system (row-major) by Gaussian elimination with row pivoting.
std::vector<double> solveDense(std::vector<double> a, std::vector<double> b, int n) {
  // Forward elimination. Both arguments are taken by value, so the caller's operator and
  // right-hand side stay intact and one K serves several solves. The matrix must be nonsingular,
  // because the chosen pivot is divided by without a test.
  for (int c = 0; c < n; c++) {
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (fabs(a[r * n + c]) > fabs(a[p * n + c])) p = r;
    for (int j = 0; j < n; j++) std::swap(a[c * n + j], a[p * n + j]);
    std::swap(b[c], b[p]);
    for (int r = c + 1; r < n; r++) {
      // The factor is taken before the inner loop starts at column c and overwrites a[r * n + c],
      // so it has to be held in a variable of its own.
      const double f = a[r * n + c] / a[c * n + c];
      for (int j = c; j < n; j++) a[r * n + j] -= f * a[c * n + j];
      b[r] -= f * b[c];
    }
  }
  // Back substitution from the last row up: when row c is reached, b already holds the final
  // solution for the columns to its right.
  for (int c = n - 1; c >= 0; c--) {
    for (int j = c + 1; j < n; j++) b[c] -= a[c * n + j] * b[j];
    b[c] /= a[c * n + c];
  }
  return b;
}

// Prepares a factorization through either the separate augmented storage or the shared KKT
// storage, then solves with it. The tests call prepare first, and solve splits and joins vectors
// in the order of fullOperator: primal and slack components, then rows.
class AugSolveFixture : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setSmallBarrierLayout(ctx);
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 1e-8;
    // Slack values equal to minus the slack entries: every form solves one full operator.
    ctx->barX[3] = 0.5;
    ctx->barX[4] = 0.7;
    ctx->barX[5] = 1.2;
  }
  // [I 0 Aᵀ; 0 I Vᵀ; A V 0] over (primal, slack components, rows).
  std::vector<double> fullOperator() const {
    // The operator carries no regularization and does not depend on the form, so it is one
    // reference for all of them. Its order is barLength + lambdaLength, larger than the stored
    // matrix of a form that eliminates slacks.
    const int NV = ctx->barLength, n = NV + ctx->lambdaLength;
    std::vector<double> K(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < NV; i++) K[i * n + i] = 1.0;
    // The Jacobian is a list of 0-based triplets whose columns cover slack components too, so this
    // one loop fills both A and V. Each entry is added at (i, j) and (j, i), which keeps K
    // symmetric and sums repeated positions. The lower right block stays zero.
    for (int64_t t = 0; t < ctx->barJacNnz; t++) {
      const int i = ctx->barJacCol[t], j = NV + ctx->barJacRow[t];
      K[i * n + j] += ctx->barJacVal[t];
      K[j * n + i] += ctx->barJacVal[t];
    }
    return K;
  }
  // Returns 0 on success. An error exit inside the lambda comes back as guardedCall's nonzero
  // code, so callers assert on the result before they solve.
  int prepare(LinsolverId id, int32_t form, bool shared) {
    return guardedCall(ctx, [&] {
      if (shared) {
        // Both flags are set before any allocation. The KKT routines then allocate, structure,
        // fill and factor the one matrix, and solve still goes through solveaug.
        ctx->singleSysStorage = 1;
        ctx->augInKkt = 1;
        ctx->kktLinsolverId = id;
        ctx->kktForm = form;
        barrierKKTalloc(ctx);
        barrierKKTstructure(ctx);
        barrierKKTvalues(ctx, 1);
        barrierKKTfactor(ctx, ctx->kktDim + 1);
      } else {
        // Solver and form must be chosen before allocaug, since storage and structure follow from
        // them. No separate valuesaug call is made on this path.
        ctx->augLinsolverId = id;
        ctx->augForm = form;
        allocaug(ctx);
        buildaug(ctx);
        factoraug(ctx);
      }
      return 0;
    });
  }
  // Takes the right-hand side as one vector, its first barLength entries for the primal part and
  // the rest for the rows, and returns the solution joined in the same order. The four work
  // vectors are distinct and of full length.
  std::vector<double> solve(const std::vector<double> &full, int32_t maxRefine) {
    const int NV = ctx->barLength, M = ctx->lambdaLength;
    std::vector<double> x(NV), y(M), w1(NV + M), w2(NV + M), w3(NV + M), w4(NV + M);
    // EXPECT is used because gtest's ASSERT macros cannot return from a function with a result.
    // After a failure the vector is still returned and the caller's comparison runs on it.
    EXPECT_EQ(guardedCall(ctx, [&] {
                solveaug(ctx, x.data(), y.data(), full.data(), full.data() + NV, w1.data(),
                         w2.data(), w3.data(), w4.data(), maxRefine);
                return 0;
              }),
              0)
        << out.text;
    x.insert(x.end(), y.begin(), y.end());
    return x;
  }
};

// One solver and form pairing. The name becomes the test's suffix, so it must be unique and hold
// only letters, digits and underscores.
struct AugSolveCase {
  const char *name;
  LinsolverId id;
  int32_t form;
  bool shared;
  int32_t maxRefine;
};

class AugSolves : public AugSolveFixture, public ::testing::WithParamInterface<AugSolveCase> {};

TEST_P(AugSolves, FullSolutionSolvesTheFullOperator) {
  const AugSolveCase &c = GetParam();
  ASSERT_EQ(prepare(c.id, c.form, c.shared), 0) << out.text;
  const int n = ctx->barLength + ctx->lambdaLength;
  const std::vector<double> K = fullOperator();
  // The three kinds of right-hand side: (r, 0), (0, c), (b, 0) with its refinement.
  for (int kind = 0; kind < 3; kind++) {
    std::vector<double> rhs(n, 0.0);
    for (int i = 0; i < n; i++) {
      const bool primal = i < ctx->barLength;
      // Kinds 0 and 2 fill the primal part and kind 1 fills the rows: for kind 1 the left side is
      // false, so only entries with primal false match. Kinds 0 and 2 thus share a right-hand side
      // and differ only in the refinement limit.
      if ((kind != 1) == primal) rhs[i] = 1.0 + 0.5 * i;
    }
    const std::vector<double> expected = solveDense(K, rhs, n);
    // The limit of the case applies to kinds 0 and 1; kind 2 runs with up to 5 refinement steps in
    // every case.
    const std::vector<double> got = solve(rhs, kind == 2 ? 5 : c.maxRefine);
    for (int i = 0; i < n; i++) EXPECT_NEAR(got[i], expected[i], 1e-10) << "kind " << kind << " entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AugSolves,
    ::testing::Values(AugSolveCase{"form1_ma57", kLinsolverMa57, 1, false, 0},
                      AugSolveCase{"form2_ma27", kLinsolverMa27, 2, false, 0},
                      AugSolveCase{"form3_ma57", kLinsolverMa57, 3, false, 2},
                      AugSolveCase{"form2_pardiso", kLinsolverPardiso, 2, false, 1},
                      AugSolveCase{"form3_ma86", kLinsolverMa86, 3, false, 0},
                      AugSolveCase{"shared_form1_ma57", kLinsolverMa57, 1, true, 0},
                      AugSolveCase{"shared_form2_ma27", kLinsolverMa27, 2, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Stops after buildaug, so the structure exists but no factors do. The solve must end with error
// -522 and not return a result.
TEST_F(AugSolveFixture, NoFactorizationNoSolve) {
  ctx->augLinsolverId = kLinsolverMa57;
  ctx->augForm = 1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              allocaug(ctx);
              buildaug(ctx);
              return 0;
            }),
            0);
  const int n = ctx->barLength + ctx->lambdaLength;
  std::vector<double> rhs(n, 1.0), x(ctx->barLength), y(ctx->lambdaLength), w(n);
  const int rc = guardedCall(ctx, [&] {
    // One work vector stands in for all four here, which is enough only because the call is
    // expected to stop with an error.
    solveaug(ctx, x.data(), y.data(), rhs.data(), rhs.data() + ctx->barLength, w.data(), w.data(),
             w.data(), w.data(), 0);
    return 0;
  });
  EXPECT_EQ(rc, -522);
}

TEST_F(AugSolveFixture, CgTroubleTurnsFormTwoIntoFormOne) {
  TempDir dir;
  const std::string path = dir.file("odbg_summIP.log");
  allocMemory(ctx, &ctx->barDebugFiles, sizeof(BarrierDebugFiles));
  ctx->barDebugFiles->files[kBarDebugSummary] = fopen(path.c_str(), "w");
  ctx->debug = 1;
  ctx->outlev = 1;
  ASSERT_EQ(prepare(kLinsolverMa57, 2, false), 0);
  // Raised only after form 2 has been factored, so the next factoraug call meets the trouble flag
  // and has to rebuild as form 1 and factor again within that call.
  ctx->cgInaccurate = 1;
  ASSERT_EQ(guardedCall(ctx, [&] {
              factoraug(ctx);
              return 0;
            }),
            0);
  // Closed before the file is read, so that buffered text reaches the disk. The pointer is then
  // cleared so that nothing later finds a closed stream in the context.
  fclose(ctx->barDebugFiles->files[kBarDebugSummary]);
  ctx->barDebugFiles->files[kBarDebugSummary] = nullptr;
  EXPECT_EQ(ctx->augForm, 1);
  // Form 1 keeps all rows: 3 variables and 5 rows give dimension 8.
  EXPECT_EQ(ctx->augDim, 8);
  EXPECT_EQ(ctx->augEngineFactored, 1);
  EXPECT_NE(readFile(path).find("***Updated AUG linear system...\n"), std::string::npos);
}

// The MA57 engine's state: factors, controls, reports and lengths.
struct EngineState {
  std::vector<double> fact, cntl, rinfo;
  std::vector<int64_t> ifact, icntl, info;
  int64_t lfact, lifact;
  int32_t restarts;
  // Memberwise comparison without tolerance: a single differing factor entry, control or length
  // makes two states unequal.
  bool operator==(const EngineState &) const = default;
};

// Copies the arrays, so the snapshot outlives a release that drops the originals. The factors must
// be present when it is called. The full lfact and lifact lengths are copied, which makes a
// difference in array size visible too.
EngineState engineState(const OBX_context *ctx) {
  const LinsolverWork *w = ctx->augLinsolverWork;
  EngineState e;
  e.fact.assign(w->fact, w->fact + w->lfact);
  e.ifact.assign(w->ifact, w->ifact + w->lifact);
  e.cntl.assign(w->cntl, w->cntl + kMa57CntlLength);
  e.rinfo.assign(w->rinfo, w->rinfo + kMa57RinfoLength);
  e.icntl.assign(w->icntl, w->icntl + kMa57IcntlLength);
  e.info.assign(w->info, w->info + kMa57InfoLength);
  e.lfact = w->lfact;
  e.lifact = w->lifact;
  e.restarts = w->ma57RestartCount;
  return e;
}

struct ReleaseCase {
  const char *name;
  int32_t form;
  int32_t maxRefine;
};

// Runs the release tests with MA57 in each form, with a different refinement limit per form.
class AugReleased : public AugSolveFixture, public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  std::vector<double> rhs() const {
    std::vector<double> r(ctx->barLength + ctx->lambdaLength);
    // Both the primal part and the rows are nonzero: 1.0, 1.5, 2.0 and so on.
    for (size_t i = 0; i < r.size(); i++) r[i] = 1.0 + 0.5 * static_cast<double>(i);
    return r;
  }
  int call(void (*f)(OBX_context *)) {
    return guardedCall(ctx, [&] {
      f(ctx);
      return 0;
    });
  }
};

// A solve after the release makes the held factorization again, of the values formed at the
// point it was factored at, not at the point the iterate has moved to since: the same factors,
// engine state and solution to the bit as a solve with the factorization kept.
TEST_P(AugReleased, SolveMakesTheSameFactorizationAgain) {
  const ReleaseCase &c = GetParam();
  const std::vector<double> jac(ctx->barJacVal, ctx->barJacVal + ctx->barJacNnz);
  const std::vector<double> x(ctx->barX, ctx->barX + ctx->barLength);
  // Scales from the saved values, not the current ones, so calls do not compound: 1.5 followed by
  // 1.0 restores the start exactly. Only the slack components of barX move, together with all
  // Jacobian values.
  auto movePoint = [&](double by) {
    for (int64_t t = 0; t < ctx->barJacNnz; t++) ctx->barJacVal[t] = jac[t] * by;
    for (int j = ctx->barNumVars; j < ctx->barLength; j++) ctx->barX[j] = x[j] * by;
  };
  ASSERT_EQ(prepare(kLinsolverMa57, c.form, false), 0) << out.text;
  // The reference solve also runs at the moved point, so both solves see the same iterate and
  // differ only in whether the factors were kept.
  movePoint(1.5);
  const std::vector<double> expected = solve(rhs(), c.maxRefine);
  const EngineState held = engineState(ctx);
  // Going back and preparing again gives the second run the same factorization point as the first.
  movePoint(1.0);
  ASSERT_EQ(prepare(kLinsolverMa57, c.form, false), 0) << out.text;
  ASSERT_EQ(call(releaseaugFactor), 0);
  // Released and held are not opposites: the arrays are gone, yet the factorization still counts
  // as held because a solve can make it again.
  EXPECT_TRUE(augFactorReleased(ctx));
  EXPECT_EQ(ctx->augLinsolverWork->keep, nullptr);
  EXPECT_EQ(ctx->augLinsolverWork->fact, nullptr);
  EXPECT_TRUE(augFactorHeld(ctx));
  movePoint(1.5);
  const std::vector<double> got = solve(rhs(), c.maxRefine);
  EXPECT_FALSE(augFactorReleased(ctx));
  EXPECT_TRUE(engineState(ctx) == held);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], expected[i]) << "entry " << i;
}

// A new factorization after the release starts from the analysis and the lengths it would have
// found held.
TEST_P(AugReleased, FactorizationAfterReleaseIsTheSame) {
  const ReleaseCase &c = GetParam();
  ASSERT_EQ(prepare(kLinsolverMa57, c.form, false), 0) << out.text;
  // The reference is itself a second factorization, so both compared states follow an earlier one
  // and start from lengths already found.
  ASSERT_EQ(call(factoraug), 0);
  const std::vector<double> expected = solve(rhs(), c.maxRefine);
  const EngineState refactored = engineState(ctx);
  ASSERT_EQ(call(releaseaugFactor), 0);
  ASSERT_EQ(call(factoraug), 0);
  EXPECT_FALSE(augFactorReleased(ctx));
  EXPECT_EQ(ctx->augEngineFactored, 1);
  EXPECT_TRUE(engineState(ctx) == refactored);
  const std::vector<double> got = solve(rhs(), c.maxRefine);
  for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], expected[i]) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Forms, AugReleased,
                         ::testing::Values(ReleaseCase{"form1", 1, 0}, ReleaseCase{"form2", 2, 1},
                                           ReleaseCase{"form3", 3, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two variables and two equal equality rows: [I Aᵀ; A 0] is singular.
class AugRankDeficient : public ContextTest {
 protected:
  // With equal rows, the vector with zero primal part and row part (1, -1) is mapped to zero. A
  // term -delta on the row diagonal removes this null vector.
  void SetUp() override {
    ContextTest::SetUp();
    setTwoEqualityRowsLayout(ctx);
    ctx->augForm = 1;
  }
  int run(LinsolverId id) {
    ctx->augLinsolverId = id;
    return guardedCall(ctx, [&] {
      allocaug(ctx);
      buildaug(ctx);
      factoraug(ctx);
      return 0;
    });
  }
};

TEST_F(AugRankDeficient, Ma27IsRefactoredOnceWithDelta) {
  ASSERT_EQ(run(kLinsolverMa27), 0) << out.text;
  // Two factorizations in one call: the singular one, then the one with delta. The request flag is
  // down again afterwards, while regularize_aug keeps the count.
  EXPECT_EQ(ctx->numAugFactors, 2);
  EXPECT_EQ(ctx->regularize_aug, 1);
  EXPECT_GT(ctx->augEqDelta, 0.0);
  EXPECT_EQ(ctx->augRegularizing, 0);
  // A second singular factorization in a later call is refactored again (until the count is 3).
  ctx->numAugFactors = 0;
  ctx->augRegularizing = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              factoraug(ctx);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->numAugFactors, 2);
  EXPECT_EQ(ctx->regularize_aug, 2);
}

TEST_F(AugRankDeficient, Ma57WithoutPivotingSwitchesPivotingOn) {
  // Problem class 1 starts MA57 with pivoting off; the singular matrix must make factoraug switch
  // it on and still end with a factorization.
  ctx->problemClass = 1;
  ASSERT_EQ(run(kLinsolverMa57), 0) << out.text;
  EXPECT_EQ(ctx->augLinsolverWork->icntl[6], 1);
  EXPECT_EQ(ctx->augEngineFactored, 1);
}

// The pivoting switch changed the controls and analysed again: the factorization made again after
// a release is that one, and the controls stay as the switch left them.
TEST_F(AugRankDeficient, Ma57ReleasedAfterThePivotingSwitchIsMadeTheSame) {
  ctx->problemClass = 1;
  ASSERT_EQ(run(kLinsolverMa57), 0) << out.text;
  const int n = ctx->barLength + ctx->lambdaLength;
  std::vector<double> rhs(n, 1.0), x(ctx->barLength), y(ctx->lambdaLength), w(4 * n);
  auto solveOnce = [&] {
    EXPECT_EQ(guardedCall(ctx, [&] {
                solveaug(ctx, x.data(), y.data(), rhs.data(), rhs.data() + ctx->barLength,
                         w.data(), w.data() + n, w.data() + 2 * n, w.data() + 3 * n, 1);
                return 0;
              }),
              0)
        << out.text;
    // x and y are overwritten by the next call, so the result is copied out before the second
    // solve.
    std::vector<double> v = x;
    v.insert(v.end(), y.begin(), y.end());
    return v;
  };
  const std::vector<double> expected = solveOnce();
  const EngineState held = engineState(ctx);
  ASSERT_EQ(guardedCall(ctx, [&] {
              releaseaugFactor(ctx);
              return 0;
            }),
            0);
  ASSERT_TRUE(augFactorReleased(ctx));
  const std::vector<double> got = solveOnce();
  EXPECT_TRUE(engineState(ctx) == held);
  EXPECT_EQ(ctx->augLinsolverWork->icntl[6], 1);
  for (int i = 0; i < n; i++) EXPECT_EQ(got[i], expected[i]) << "entry " << i;
}

TEST_F(AugRankDeficient, NothingToFactorWithoutRows) {
  // factoraug is called with no allocation or build before it: without rows it must succeed and
  // leave the count at 0.
  ctx->lambdaLength = 0;
  ctx->augLinsolverId = kLinsolverMa57;
  ASSERT_EQ(guardedCall(ctx, [&] {
              factoraug(ctx);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->numAugFactors, 0);
}

}  // namespace
