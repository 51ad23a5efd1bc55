// KKT factorization with inertia control and the KKT solve: the solution of every form in the
// full layout against the inverse of the full operator, refinement rules, the regularization
// loop and its pivoting switches.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/memory.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_system.h"
#include "kkt/kkt_test_support.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

// Inverse of a dense n x n matrix (row-major) by Gauss-Jordan elimination with row pivoting.
std::vector<double> inverse(std::vector<double> a, int n) {
  std::vector<double> inv(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; i++) inv[i * n + i] = 1.0;
  // Clears column c above and below the pivot, so a ends as the identity and no back substitution
  // is needed.
  for (int c = 0; c < n; c++) {
    // A KKT operator has zeros on the diagonal of its constraint block, so dividing by the entry
    // in place would fail without the row search.
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (fabs(a[r * n + c]) > fabs(a[p * n + c])) p = r;
    for (int j = 0; j < n; j++) {
      std::swap(a[c * n + j], a[p * n + j]);
      std::swap(inv[c * n + j], inv[p * n + j]);
    }
    const double d = a[c * n + c];
    for (int j = 0; j < n; j++) {
      a[c * n + j] /= d;
      inv[c * n + j] /= d;
    }
    for (int r = 0; r < n; r++) {
      if (r == c) continue;
      const double f = a[r * n + c];
      for (int j = 0; j < n; j++) {
        a[r * n + j] -= f * a[c * n + j];
        inv[r * n + j] -= f * inv[c * n + j];
      }
    }
  }
  return inv;
}

// Carries one small barrier problem through build, factor and solve, in that order, and supplies
// the unreduced operator the results are checked against. Apart from the unconstrained L-BFGS
// case, factor needs the values formed in build and solve needs the factorization.
class KktSolveFixture : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setSmallBarrierLayout(ctx);
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 1e-8;
    // A consistent barrier: slack entries v = -s, slack terms Σ = z s and row terms t = s / z,
    // so every form solves the same full operator.
    const double s[3] = {0.5, 0.7, 1.2}, z[3] = {0.8, 0.3, 0.6};
    const int rows[3] = {1, 3, 4};
    allocDoubleArray(ctx, &ctx->barSigma, 3);
    for (int k = 0; k < 3; k++) {
      ctx->barX[3 + k] = s[k];
      ctx->barLambda[rows[k]] = z[k];
      // Eliminating slack k from the full operator leaves v² / Σ on its row, and with v = -s that
      // is s² / (z s) = s / z, the row term set below. For k = 0 this is 0.25 / 0.4 = 0.625 = 0.5
      // / 0.8. Changing one of the three quantities alone would make the forms solve different
      // systems.
      ctx->barSigma[k] = z[k] * s[k];
      ctx->barRowTerm[rows[k]] = s[k] / z[k];
    }
    ctx->pertH = 1.0;
  }
  int build(LinsolverId id, int32_t form) {
    ctx->kktLinsolverId = id;
    ctx->kktForm = form;
    // A fatal exit inside the calls comes back as a nonzero code instead of ending the test
    // program. The structure needs the allocated arrays, and the values need the structure.
    return guardedCall(ctx, [&] {
      barrierKKTalloc(ctx);
      barrierKKTstructure(ctx);
      barrierKKTvalues(ctx, 1);
      return 0;
    });
  }
  // expected is the number of negative eigenvalues the inertia check is to accept, one for each
  // constraint row left in the matrix.
  int factor(int64_t expected) {
    return guardedCall(ctx, [&] {
      barrierKKTfactor(ctx, expected);
      return 0;
    });
  }
  // The full operator over (primal, slack components, rows) with no regularization.
  std::vector<double> fullOperator() const {
    const int NV = ctx->barLength, n = NV + ctx->lambdaLength;
    std::vector<double> K(static_cast<size_t>(n) * n, 0.0);
    // Adds instead of assigning, because pertH and a Hessian diagonal entry land on the same
    // place. Off-diagonal entries are given once and mirrored here.
    auto add = [&](int i, int j, double v) {
      K[i * n + j] += v;
      if (i != j) K[j * n + i] += v;
    };
    for (int i = 0; i < ctx->barNumVars; i++) add(i, i, ctx->pertH);
    for (int64_t k = 0; k < ctx->barHessNnz; k++) add(ctx->barHessRow[k], ctx->barHessCol[k], ctx->barHessVal[k]);
    for (int k = 0; k < NV - ctx->barNumVars; k++)
      add(ctx->barNumVars + k, ctx->barNumVars + k, ctx->barSigma[k]);
    // Constraint rows follow the NV primal and slack components, so a Jacobian entry goes to
    // column NV + row; the constraint block itself stays zero.
    for (int64_t t = 0; t < ctx->barJacNnz; t++) add(ctx->barJacCol[t], NV + ctx->barJacRow[t], ctx->barJacVal[t]);
    return K;
  }
  // Solves against fullRhs; returns the full solution.
  std::vector<double> solve(std::vector<double> full, int32_t maxRefine = 0,
                            std::vector<double> *primal = nullptr,
                            std::vector<double> *mult = nullptr) {
    const int NV = ctx->barLength, M = ctx->lambdaLength, N = ctx->kktDim;
    std::vector<double> p(NV), y(M), reduced(N), best(N), corr(N);
    const int rc = guardedCall(ctx, [&] {
      barrierKKTsolve(ctx, p.data(), y.data(), full.data(), reduced.data(), best.data(),
                      corr.data(), maxRefine, 0);
      return 0;
    });
    // EXPECT and not ASSERT, as ASSERT can't be used in a function that returns a value. full is
    // overwritten by the call and returned as the solution.
    EXPECT_EQ(rc, 0) << out.text;
    if (primal) *primal = p;
    if (mult) *mult = y;
    return full;
  }
};

struct SolveFormCase {
  const char *name;
  LinsolverId id;
  int32_t form;
  // Constraint rows that stay in the matrix, and so the negative eigenvalues to expect: 5 in form
  // 1, 3 in form 2 and 2 in form 3.
  int64_t rowsInMatrix;
};

class FullInverse : public KktSolveFixture, public ::testing::WithParamInterface<SolveFormCase> {};

TEST_P(FullInverse, UnitVectorGivesTheColumnOfTheFullInverse) {
  const SolveFormCase &c = GetParam();
  ASSERT_EQ(build(c.id, c.form), 0) << out.text;
  ASSERT_EQ(factor(c.rowsInMatrix), 0) << out.text;
  EXPECT_EQ(ctx->kktNegEig, c.rowsInMatrix);
  ASSERT_EQ(ctx->kktFactored, 1);
  const int n = ctx->barLength + ctx->lambdaLength;
  const std::vector<double> inv = inverse(fullOperator(), n);
  // Solving for every unit vector covers the whole inverse, including the parts that a form
  // eliminates before the solve and recovers after it.
  for (int i = 0; i < n; i++) {
    std::vector<double> e(n, 0.0), primal, mult;
    e[i] = 1.0;
    const std::vector<double> z = solve(e, 0, &primal, &mult);
    for (int j = 0; j < n; j++) EXPECT_NEAR(z[j], inv[j * n + i], 1e-10) << "column " << i << ", entry " << j;
    // The separate outputs repeat the full solution, so equality is exact; the multipliers come
    // with the opposite sign of the constraint part.
    for (int j = 0; j < ctx->barLength; j++) EXPECT_EQ(primal[j], z[j]);
    for (int r = 0; r < ctx->lambdaLength; r++) EXPECT_EQ(mult[r], -z[ctx->barLength + r]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FullInverse,
    ::testing::Values(SolveFormCase{"form1_ma57", kLinsolverMa57, 1, 5},
                      SolveFormCase{"form2_ma57", kLinsolverMa57, 2, 3},
                      SolveFormCase{"form3_ma57", kLinsolverMa57, 3, 2},
                      SolveFormCase{"form1_ma27", kLinsolverMa27, 1, 5},
                      SolveFormCase{"form2_pardiso", kLinsolverPardiso, 2, 3},
                      SolveFormCase{"form3_ma97", kLinsolverMa97, 3, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// In a feasibility-phase run the proximal objective adds its Hessian to the variables' diagonal.
using ProximalTerm = KktSolveFixture;

TEST_F(ProximalTerm, FeasibilityRunAddsItsDiagonalToTheVariables) {
  ctx->hessoptUsed = 1;
  ctx->feasPhaseActive = 1;
  ctx->barPhase = 3;
  ctx->bar_switchobj = 1;
  ctx->proxWeight = 0.5;
  ctx->proxScale = 2.0;  // 2 on each diagonal entry of x
  ASSERT_EQ(build(kLinsolverMa57, 1), 0) << out.text;
  ASSERT_EQ(factor(5), 0) << out.text;
  const int n = ctx->barLength + ctx->lambdaLength;
  // fullOperator knows nothing of the proximal term, so it is added here, to the ctx->n variables
  // and not to the slacks.
  std::vector<double> K = fullOperator();
  for (int i = 0; i < ctx->n; i++) K[i * n + i] += 2.0;
  const std::vector<double> inv = inverse(K, n);
  std::vector<double> e(n, 0.0);
  e[0] = 1.0;
  const std::vector<double> z = solve(e);
  for (int j = 0; j < n; j++) EXPECT_NEAR(z[j], inv[j * n], 1e-10) << j;
}

// The L-BFGS Hessian: K0 holds γI and the barrier Hessian's own terms (the pairs and the cone
// diagonal in a solve) in the primal block, and the solve adds the low-rank part by the Woodbury
// formula, so every form solves the operator with B plus those terms in that block.
class LbfgsFullInverse : public KktSolveFixture,
                         public ::testing::WithParamInterface<SolveFormCase> {
 protected:
  void addPairs() {
    ctx->hessoptUsed = 6;
    ctx->lmsize = 3;
    quasiNewtonAlloc(ctx);
    const double steps[2][3] = {{1.0, 0.5, -0.25}, {-0.3, 1.0, 0.2}};
    for (int k = 0; k < 2; k++) {
      const double *s = steps[k];
      // y is the step times the positive definite matrix with rows (4, 1, 0), (1, 3, 0.5), (0,
      // 0.5, 2), which keeps sᵀy above zero for both pairs. The first gives y = (4.5, 2.375,
      // -0.25) and sᵀy = 5.75.
      const double y[3] = {4.0 * s[0] + s[1], s[0] + 3.0 * s[1] + 0.5 * s[2], 0.5 * s[1] + 2.0 * s[2]};
      double sTy = 0, yTy = 0, sTs = 0;
      for (int i = 0; i < 3; i++) {
        sTy += s[i] * y[i];
        yTy += y[i] * y[i];
        sTs += s[i] * s[i];
      }
      ctx->numIters = k + 1;
      ASSERT_EQ(lbfgsCompactFactor(ctx, 3, 3, 6, s, sTy, yTy, sTs, y, ctx->lbfgsS, ctx->lbfgsY,
                                   ctx->lbfgsW, &ctx->lbfgsGamma, &ctx->lbfgsNumUpdates,
                                   ctx->lbfgsD, ctx->lbfgsSS, ctx->lbfgsL),
                0);
    }
  }
  // Column c of B.
  std::vector<double> column(int c) {
    // Multiplying a unit vector through lbfgsHessVec gives B as the approximation itself defines
    // it, independent of the Woodbury formula used in the solve.
    std::vector<double> e(3, 0.0), out(3);
    e[c] = 1.0;
    lbfgsHessVec(ctx, 3, 3, 6, e.data(), ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, out.data(),
                 ctx->lbfgsGamma, ctx->lbfgsNumPairs, ctx->lbfgsFirst);
    return out;
  }
};

TEST_P(LbfgsFullInverse, UnitVectorGivesTheColumnOfTheFullInverse) {
  const SolveFormCase &c = GetParam();
  // The pairs come first, then the Woodbury storage for the full length n, and after that the
  // factorization, which uses both.
  addPairs();
  const int n = ctx->barLength + ctx->lambdaLength;
  lbfgsWoodburyAlloc(ctx, n);
  ASSERT_EQ(build(c.id, c.form), 0) << out.text;
  ASSERT_EQ(factor(c.rowsInMatrix), 0) << out.text;
  ASSERT_EQ(ctx->kktFactored, 1);
  std::vector<double> K = fullOperator();
  for (int j = 0; j < 3; j++) {
    const std::vector<double> b = column(j);
    for (int i = 0; i < 3; i++) K[i * n + j] += b[i];
  }
  const std::vector<double> inv = inverse(K, n);
  for (int i = 0; i < n; i++) {
    std::vector<double> e(n, 0.0);
    e[i] = 1.0;
    const std::vector<double> z = solve(e);
    for (int j = 0; j < n; j++) EXPECT_NEAR(z[j], inv[j * n + i], 1e-10) << "column " << i << ", entry " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, LbfgsFullInverse,
                         ::testing::Values(SolveFormCase{"form1_ma57", kLinsolverMa57, 1, 5},
                                           SolveFormCase{"form2_ma57", kLinsolverMa57, 2, 3},
                                           SolveFormCase{"form3_ma57", kLinsolverMa57, 3, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LbfgsFullInverse, AugmentedModeHasNoLowRankPart) {
  addPairs();
  const int n = ctx->barLength + ctx->lambdaLength;
  lbfgsWoodburyAlloc(ctx, n);
  // Zeroed by hand so that a write by the factorization would show in the check after it.
  for (int64_t k = 0; k < static_cast<int64_t>(n) * ctx->lbfgsLd; k++) ctx->lbfgsZ[k] = 0.0;
  ctx->augInKkt = 1;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0) << out.text;
  ASSERT_EQ(factor(5), 0) << out.text;
  for (int64_t k = 0; k < static_cast<int64_t>(n) * ctx->lbfgsLd; k++) ASSERT_EQ(ctx->lbfgsZ[k], 0.0);
  const std::vector<double> b(n, 1.0);
  const std::vector<double> withPairs = solve(b);
  // With the pair count at zero no low-rank part could be applied. Getting exactly the same
  // solution shows that none was applied before.
  ctx->lbfgsNumPairs = 0;
  EXPECT_EQ(solve(b), withPairs);
}

TEST_F(LbfgsFullInverse, UnconstrainedSolveNeedsNoFactorization) {
  // Cuts the layout down to three variables without rows or slacks. build is not called, so no KKT
  // matrix exists when factor(0) has to succeed.
  ctx->m = 0;
  ctx->barLength = 3;
  ctx->lambdaLength = 0;
  ctx->isUnconstrained = 1;
  addPairs();
  lbfgsWoodburyAlloc(ctx, 3);
  ASSERT_EQ(factor(0), 0) << out.text;
  const std::vector<double> r = {1.0, -2.0, 0.5};
  const std::vector<double> z = solve(r);
  // B z = r.
  for (int i = 0; i < 3; i++) {
    // The product is compared with r for B alone: pertH is still 1 from SetUp and has no part in
    // the expected operator.
    double v = 0.0;
    for (int j = 0; j < 3; j++) v += column(j)[i] * z[j];
    EXPECT_NEAR(v, r[i], 1e-12) << i;
  }
}

struct RefineCase {
  const char *name;
  LinsolverId id;
  int32_t maxitref;
  int32_t regularizeKkt;
  int32_t products;  // residual products of one solve
};

class Refinement : public KktSolveFixture, public ::testing::WithParamInterface<RefineCase> {};

TEST_P(Refinement, PassesOfOneSolve) {
  const RefineCase &c = GetParam();
  ctx->linsolver_maxitref = c.maxitref;
  ASSERT_EQ(build(c.id, 1), 0);
  ASSERT_EQ(factor(5), 0);
  // Set after the factorization, so that it affects the solve's choice of refinement and not the
  // values that were factored.
  ctx->regularize_kkt = c.regularizeKkt;
  ctx->debug = 1;
  ctx->numHvProducts = 0;
  std::vector<double> b(ctx->barLength + ctx->lambdaLength, 1.0);
  solve(b);
  // MA57 with two passes allowed stops after one product because the first residual is already
  // small. PARDISO refines without the option once a regularization has been counted.
  EXPECT_EQ(ctx->numHvProducts, c.products);
  // A first residual within 1e-6 leaves the regularization count alone.
  EXPECT_EQ(ctx->regularize_kkt, c.regularizeKkt);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, Refinement,
    ::testing::Values(RefineCase{"ma57_no_refinement", kLinsolverMa57, 0, 0, 0},
                      RefineCase{"ma57_refinement", kLinsolverMa57, 2, 0, 1},
                      RefineCase{"pardiso_default", kLinsolverPardiso, 0, 0, 0},
                      RefineCase{"pardiso_after_regularization", kLinsolverPardiso, 0, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(KktSolveFixture, PoorRefinementInFormTwoRequestsFormOne) {
  ctx->linsolver_maxitref = 2;
  ASSERT_EQ(build(kLinsolverMa57, 2), 0);
  ASSERT_EQ(factor(3), 0);
  // The stored matrix drifts from the factored one: each pass halves the residual.
  for (int64_t k = 0; k < ctx->kktNnz; k++) ctx->kktValues[k] *= 1.5;
  // With M factored and 1.5 M stored, the first solution x leaves the residual -0.5 b, the first
  // correction makes it 0.5 x with 0.25 b, and the second 0.75 x with -0.125 b. Two refinements
  // thus give three residuals, all far above 1e-6.
  solve(std::vector<double>(ctx->barLength + ctx->lambdaLength, 1.0), 0);
  EXPECT_EQ(ctx->kktSwitchRequest, 1);
  EXPECT_EQ(ctx->regularize_kkt, 3) << "one for each of the three passes above 1e-6";
  // The solve just records the wish for form 1; the rebuild happens in barrierKKTreset, which also
  // clears the request.
  ASSERT_EQ(guardedCall(ctx, [&] {
              barrierKKTreset(ctx, 1);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->kktSwitchRequest, 0);
  EXPECT_EQ(ctx->kktForm, 1);
}

// A solve allocates its work vectors once per structure: a later solve asks for no memory and
// gives the same step.
class KktSolveWorkTest : public KktSolveFixture,
                         public ::testing::WithParamInterface<SolveFormCase> {};

TEST_P(KktSolveWorkTest, LaterSolvesAllocateNothing) {
  const SolveFormCase &c = GetParam();
  ctx->linsolver_maxitref = 2;
  ASSERT_EQ(build(c.id, c.form), 0);
  ASSERT_EQ(factor(c.rowsInMatrix), 0) << out.text;
  const std::vector<double> rhs = {1, -2, 0.5, 3, -1, 2, 0.25, -0.5, 1.5, -3, 1};
  std::vector<double> full(rhs.begin(), rhs.begin() + ctx->barLength + ctx->lambdaLength);
  // The first solve may allocate its work vectors. It works on a copy of full, so the second one
  // starts from the same right side.
  const std::vector<double> first = solve(full, 2);
  std::vector<double> again;
  {
    AllocationFailure none(0);
    again = solve(full, 2);
  }
  EXPECT_EQ(again, first);
}

INSTANTIATE_TEST_SUITE_P(Forms, KktSolveWorkTest,
                         ::testing::Values(SolveFormCase{"form1_ma57", kLinsolverMa57, 1, 5},
                                           SolveFormCase{"form2_ma57", kLinsolverMa57, 2, 3},
                                           SolveFormCase{"form3_ma57", kLinsolverMa57, 3, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KktSolveFixture, NoFactorizationNoStep) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  const int NV = ctx->barLength, M = ctx->lambdaLength, N = ctx->kktDim;
  std::vector<double> p(NV), y(M), full(NV + M, 1.0), reduced(N), best(N), corr(N);
  const int rc = guardedCall(ctx, [&] {
    barrierKKTsolve(ctx, p.data(), y.data(), full.data(), reduced.data(), best.data(), corr.data(), 0, 0);
    return 0;
  });
  EXPECT_EQ(rc, -522);
  EXPECT_NE(out.text.find("ERROR: The KKT system holds no factorization to solve with.\n"), std::string::npos);
}

TEST_F(KktSolveFixture, EarlyStoppedMa57HoldsNoFactors) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  // Form 1 has five negative eigenvalues, so an expected count of 1 is exceeded before the end.
  // The call still returns 0, and kktFactored is what tells the caller that there is nothing to
  // solve with.
  ASSERT_EQ(factor(1), 0);  // MA57 stops at the second negative pivot
  EXPECT_GT(ctx->kktNegEig, 1);
  EXPECT_EQ(ctx->kktFactored, 0);
}

// Two variables and two equal equality rows: [I Aᵀ; A 0] is singular.
class RankDeficient : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setTwoEqualityRowsLayout(ctx);
    ctx->mu = 1.0;
    ctx->barHessNnz = 2;
    allocIntArray(ctx, &ctx->barHessRow, 2);
    allocIntArray(ctx, &ctx->barHessCol, 2);
    allocDoubleArray(ctx, &ctx->barHessVal, 2);
    for (int k = 0; k < 2; k++) {
      ctx->barHessRow[k] = ctx->barHessCol[k] = k;
      ctx->barHessVal[k] = 1.0;
    }
    ctx->kktForm = 1;
  }
  int run(LinsolverId id) {
    ctx->kktLinsolverId = id;
    return guardedCall(ctx, [&] {
      barrierKKTalloc(ctx);
      barrierKKTstructure(ctx);
      barrierKKTvalues(ctx, 1);
      barrierKKTfactor(ctx, 2);
      return 0;
    });
  }
};

TEST_F(RankDeficient, Ma57IsAcceptedOnceRegularized) {
  ASSERT_EQ(run(kLinsolverMa57), 0) << out.text;
  EXPECT_LE(ctx->numKktFactors, 3);
  EXPECT_GE(ctx->numKktFactors, 2);
  EXPECT_GT(ctx->regKKT, 0.0);
  EXPECT_EQ(ctx->kktNegEig, 2);
  EXPECT_EQ(ctx->kktFactored, 1);
  EXPECT_GE(ctx->regularize_kkt, 1);
  EXPECT_EQ(ctx->kktRegularizing, 0) << "the request is cleared once the values carry δ";
}

TEST_F(RankDeficient, ZeroPivotToleranceIsRaisedBeforeTheRetry) {
  // A third variable without Hessian or Jacobian entries keeps the matrix singular until pertH
  // reaches it.
  ctx->n = ctx->barNumVars = ctx->barLength = 3;
  allocIntArray(ctx, &ctx->barColCount, 3);
  // The new column has no Jacobian entries, and the Hessian arrays from SetUp cover variables 0
  // and 1, so its matrix row is zero apart from pertH.
  ctx->barColCount[2] = 0;
  ctx->linsolver_pivottol = 0.0;
  ASSERT_EQ(run(kLinsolverMa57), 0) << out.text;
  EXPECT_EQ(ctx->kktLinsolverWork->cntl[0], 1e-15);
  // The zero tolerance already put δ = 1e-15 on the rows, so the request also raises pertH and
  // the second factorization passes.
  EXPECT_EQ(ctx->numKktFactors, 2);
  EXPECT_GE(ctx->pertH, 1e-15);
}

TEST_F(RankDeficient, UnconstrainedLbfgsCallsNoEngine) {
  // Without constraints the L-BFGS step needs no KKT matrix, so both the factorization and the
  // analysis counts stay at zero.
  ctx->m = 0;
  ctx->isUnconstrained = 1;
  ctx->hessoptUsed = 6;
  ASSERT_EQ(run(kLinsolverMa57), 0);
  EXPECT_EQ(ctx->numKktFactors, 0);
  EXPECT_EQ(ctx->numKktAnalyses, 0);
}

// Without general constraints but with rows of bounds the system still has to be factored.
TEST_F(RankDeficient, BoundRowsWithLbfgsAreFactored) {
  ctx->m = 0;
  // m = 0 alone doesn't make the problem unconstrained; this flag decides, and the layout still
  // has its two rows.
  ctx->isUnconstrained = 0;
  ctx->hessoptUsed = 6;
  ASSERT_EQ(run(kLinsolverMa57), 0);
  EXPECT_GE(ctx->numKktFactors, 1);
  EXPECT_EQ(ctx->kktFactored, 1);
}

TEST_F(RankDeficient, LinearProgramSwitchesPivotingOn) {
  TempDir dir;
  const std::string path = dir.file("odbg_summIP.log");
  allocMemory(ctx, &ctx->barDebugFiles, sizeof(BarrierDebugFiles));
  ctx->barDebugFiles->files[kBarDebugSummary] = fopen(path.c_str(), "w");
  ctx->problemClass = 1;
  ctx->barHessNnz = 0;  // no Hessian: a zero primal block without pivoting
  ctx->outlev = 1;
  const int rc = run(kLinsolverMa57);
  // Closed before the file is read so the buffered text is written out, and before the ASSERT so a
  // failed run closes it too.
  fclose(ctx->barDebugFiles->files[kBarDebugSummary]);
  ctx->barDebugFiles->files[kBarDebugSummary] = nullptr;
  ASSERT_EQ(rc, 0) << out.text;
  // An LP starts MA57 with 3 in this control, as ResetRebuildsInFormOneWithPivoting checks; 1
  // means that pivoting was turned on along the way.
  EXPECT_EQ(ctx->kktLinsolverWork->icntl[6], 1);
  EXPECT_EQ(ctx->kktFactored, 1);
  const std::string log = readFile(path);
  // The switch is logged with one of two reasons, a count of sign changes or a singular matrix,
  // and either is accepted.
  const bool switched = log.find("Enable pivoting for WA: # of sign changes=") != std::string::npos ||
                        log.find("Enable pivoting for WA: KKT singular\n") != std::string::npos;
  EXPECT_TRUE(switched) << log;
}

}  // namespace

namespace {

TEST_F(KktSolveFixture, NonFiniteEngineResultsBecomeZero) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ASSERT_EQ(factor(5), 0);
  std::vector<double> rhs(ctx->barLength + ctx->lambdaLength, 0.0), primal, mult;
  rhs[0] = NAN;  // the engine's solution is NaN throughout
  const std::vector<double> z = solve(rhs, 0, &primal, &mult);
  // solve has already required a return code of 0, so NaN from the engine isn't an error but turns
  // into a zero step.
  for (double v : z) EXPECT_EQ(v, 0.0);
}

}  // namespace
