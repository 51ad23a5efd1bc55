// Dense Cholesky and triangular solves (column storage) and the LINPACK-style LU, Cholesky and
// triangular solves (row storage).
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/timers.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"
#include "support/test_support.h"
#include "support/context_fixture.h"

namespace {

using Matrix = std::vector<double>;

// B B^T + n I: symmetric positive definite, the same stored by rows or by columns.
Matrix spdMatrix(int32_t n, unsigned seed) {
  const Matrix b = randomMatrix(n, n, seed);
  Matrix a(static_cast<size_t>(n) * n);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) {
      // The n added on the diagonal lifts every eigenvalue to at least n, so the matrix is
      // positive definite even if the random B is singular.
      double s = i == j ? n : 0.0;
      for (int32_t l = 0; l < n; l++) s += b[i + l * n] * b[j + l * n];
      a[i + j * n] = s;
    }
  return a;
}

using DenseSolverTest = ContextTest;

// One factorization case. blocks is the number of 64-column steps after the first: 0 up to n = 64,
// 1 for 65 and 2 for 130 or 150.
struct CholeskyCase {
  std::string name;
  int uplo;
  int32_t n;
  int blocks;  // diagonal blocks after the first (updates through dsyrk and dtrsm)
};

class CholeskyTest : public DenseSolverTest, public ::testing::WithParamInterface<CholeskyCase> {};

TEST_P(CholeskyTest, FactorsAndSolves) {
  const int uplo = GetParam().uplo;
  // lda is one more than n, which leaves an unused row under each column. Code that mixed up n and
  // lda would then address wrong entries.
  const int32_t n = GetParam().n, lda = n + 1, nrhs = 2;
  const Matrix a = spdMatrix(n, 5 + n);
  Matrix f(static_cast<size_t>(lda) * n, 0.0);
  for (int32_t j = 0; j < n; j++)
    for (int32_t i = 0; i < n; i++) f[i + j * lda] = a[i + j * n];
  int32_t info = -99;
  {
    // The scope limits the recording to the factorization, so the triangular solves further down
    // cannot enter the counts.
    BlasBackendRecorder recorder;
    denseCholesky(ctx, uplo, &n, f.data(), &lda, &info);
    ASSERT_EQ(info, 0);
    EXPECT_EQ(recorder.count("dsyrk"), GetParam().blocks);
    EXPECT_EQ(recorder.count("dtrsm"), GetParam().blocks);
  }
  // The factor reproduces A.
  auto factor = [&](int32_t i, int32_t j) {  // U(i, j) or L(j, i)
    // Treats both forms as U^T U with U = L^T, so one reconstruction serves either uplo. The other
    // triangle of f still holds input values and must not be read, hence the explicit zero.
    if (i > j) return 0.0;
    return uplo == kBlasUpper ? f[i + j * lda] : f[j + i * lda];
  };
  // Strides of 7 and 5 check a sample of entries, as each costs a sum of up to n terms.
  for (int32_t i = 0; i < n; i += 7)
    for (int32_t j = 0; j < n; j += 5) {
      double s = 0.0;
      for (int32_t l = 0; l <= std::min(i, j); l++) s += factor(l, i) * factor(l, j);
      // The bound grows with n squared, to 2.25e-8 for n = 150, since the entries of A and the
      // number of terms both grow with n.
      EXPECT_NEAR(s, a[i + j * n], 1e-12 * n * n);
    }
  // Starts from a known solution and computes b = A x from the unfactored matrix, so the solve is
  // checked independently of the factor. x is packed with stride n, b is padded with stride lda.
  const Matrix x = randomMatrix(n, nrhs, 9);
  Matrix b(static_cast<size_t>(lda) * nrhs, 0.0);
  for (int32_t c = 0; c < nrhs; c++)
    for (int32_t i = 0; i < n; i++) {
      double s = 0.0;
      for (int32_t l = 0; l < n; l++) s += a[i + l * n] * x[l + c * n];
      b[i + c * lda] = s;
    }
  // b is overwritten with the solution, and the same uplo must be given as for the factorization.
  denseCholeskySolve(ctx, uplo, &n, &nrhs, f.data(), &lda, b.data(), &lda, &info);
  ASSERT_EQ(info, 0);
  for (int32_t c = 0; c < nrhs; c++)
    for (int32_t i = 0; i < n; i++) EXPECT_NEAR(b[i + c * lda], x[i + c * n], 1e-10);
}

// 64 is the largest order handled without blocks, and 65 leaves a second block of a single column.
// 150 splits into 64 + 64 + 22 and 130 into 64 + 64 + 2.
INSTANTIATE_TEST_SUITE_P(Orders, CholeskyTest,
                         ::testing::Values(CholeskyCase{"UpperSmall", kBlasUpper, 5, 0},
                                           CholeskyCase{"Upper64Unblocked", kBlasUpper, 64, 0},
                                           CholeskyCase{"Upper65TwoBlocks", kBlasUpper, 65, 1},
                                           CholeskyCase{"Lower65TwoBlocks", kBlasLower, 65, 1},
                                           CholeskyCase{"Lower64Unblocked", kBlasLower, 64, 0},
                                           CholeskyCase{"Upper150ThreeBlocks", kBlasUpper, 150, 2},
                                           CholeskyCase{"Lower130ThreeBlocks", kBlasLower, 130, 2}),
                         [](const ::testing::TestParamInfo<CholeskyCase> &info) {
                           return info.param.name;
                         });

// An infinite pivot passes a plain test for being positive, so it needs a check of its own. It
// must be reported at column 4, while 1e300 has a finite root and must go through.
TEST_F(DenseSolverTest, InfiniteDiagonalFailsWhereLargeFiniteSucceeds) {
  const int32_t n = 5;
  for (int uplo : {kBlasUpper, kBlasLower}) {
    Matrix a = spdMatrix(n, 3);
    a[3 + 3 * n] = std::numeric_limits<double>::infinity();
    int32_t info = -99;
    denseCholesky(ctx, uplo, &n, a.data(), &n, &info);
    EXPECT_EQ(info, 4);
    // The matrix is built anew because the failed call may have overwritten part of it.
    a = spdMatrix(n, 3);
    a[3 + 3 * n] = 1e300;
    denseCholesky(ctx, uplo, &n, a.data(), &n, &info);
    EXPECT_EQ(info, 0);
  }
}

// With U(1, 1) = 1 and U(1, 2) = 2 the second pivot is 1 - 2 * 2 = -3. The routine stops there
// with info = 2 and stores the pivot itself, without taking a root.
TEST_F(DenseSolverTest, FailingPivotStaysOnTheDiagonal) {
  const int32_t n = 2;
  Matrix a = {1, 2, 2, 1};
  int32_t info = -99;
  denseCholesky(ctx, kBlasUpper, &n, a.data(), &n, &info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(a[3], -3.0);
}

// 100 splits into blocks of 64 and 36. The bad pivot is the fifth of the second block, and info
// must be 64 + 5 = 69, not the local 5.
TEST_F(DenseSolverTest, FailureInTheSecondBlockCountsFromTheMatrixStart) {
  const int32_t n = 100;
  for (int uplo : {kBlasUpper, kBlasLower}) {
    Matrix a = spdMatrix(n, 17);
    a[68 + 68 * n] = -1e6;  // column 69 = local column 5 of the second block
    int32_t info = -99;
    denseCholesky(ctx, uplo, &n, a.data(), &n, &info);
    EXPECT_EQ(info, 69);
    // The failing pivot is left on the diagonal as in the small case, here after the update by the
    // first block.
    EXPECT_LT(a[68 + 68 * n], 0.0);
  }
}

// Runs all 12 combinations of triangle, operation and diagonal kind. For real data the conjugate
// transpose must give the same result as the transpose.
TEST_F(DenseSolverTest, TriangularSolveForEachCode) {
  const int32_t n = 4, nrhs = 1;
  Matrix t = randomMatrix(n, n, 2);
  for (int32_t i = 0; i < n; i++) t[i + i * n] += 3.0;
  const Matrix x = {1, -2, 3, 0.5};
  for (int uplo : {kBlasUpper, kBlasLower})
    for (int trans : {kBlasNoTrans, kBlasTrans, kBlasConjTrans})
      for (int diag : {kBlasUnit, kBlasNonUnit}) {
        // Gives entry (i, j) of op(T) as the solver should see it. t is filled completely, so
        // using an entry of the other triangle, or the stored diagonal in the unit case, would
        // give a wrong solution.
        auto el = [&](int32_t i, int32_t j) {
          const int32_t r = trans == kBlasNoTrans ? i : j, c = trans == kBlasNoTrans ? j : i;
          if (r == c) return diag == kBlasUnit ? 1.0 : t[r + c * n];
          const bool stored = uplo == kBlasUpper ? r < c : r > c;
          return stored ? t[r + c * n] : 0.0;
        };
        // b = op(T) x is built through el, and the solver must then turn it back into x in place.
        Matrix b(n, 0.0);
        for (int32_t i = 0; i < n; i++)
          for (int32_t j = 0; j < n; j++) b[i] += el(i, j) * x[j];
        int32_t info = -99;
        denseTriangularSolve(ctx, uplo, trans, diag, &n, &nrhs, t.data(), &n, b.data(), &n, &info);
        ASSERT_EQ(info, 0);
        for (int32_t i = 0; i < n; i++) EXPECT_NEAR(b[i], x[i], 1e-12);
      }
}

// Illegal arguments and singular triangles: the status, and nothing changed.
struct SolverStatusCase {
  std::string name;
  std::function<int32_t(OBX_context *, double *, double *)> call;  // (ctx, A, B) -> info
  int32_t status;
};

class SolverStatusTest : public DenseSolverTest,
                         public ::testing::WithParamInterface<SolverStatusCase> {};

// Exact comparison with the saved copies, so even a change in the last bit of A or B counts as a
// failure.
TEST_P(SolverStatusTest, ReportsWithoutChanges) {
  // The zero at the end of the diagonal serves the singular case: a solver that checked the
  // diagonal during the substitution could already have altered b before reaching it.
  Matrix a = {2, 0, 0, 0, 2, 0, 0, 0, 0};  // 3 x 3, third diagonal entry zero
  // Nine entries hold three right-hand sides of length 3, as the singular case needs.
  Matrix b(9, 1.5);
  const Matrix a0 = a, b0 = b;
  EXPECT_EQ(GetParam().call(ctx, a.data(), b.data()), GetParam().status);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}

// This wrapper and those below turn plain values into the pointers that the routines take, and
// return info as the result.
int32_t chol(OBX_context *c, double *a, int uplo, int32_t n, int32_t lda) {
  int32_t info = 0;
  denseCholesky(c, uplo, &n, a, &lda, &info);
  return info;
}
int32_t cholUnblocked(OBX_context *c, double *a, int uplo, int32_t n, int32_t lda) {
  int32_t info = 0;
  denseCholeskyUnblocked(c, uplo, &n, a, &lda, &info);
  return info;
}
// Passes 7, which is no valid uplo code. The upper variant must skip over it and report n instead.
int32_t cholUpper(OBX_context *c, double *a, int32_t n, int32_t lda) {
  int32_t info = 0;
  denseCholeskyUnblockedUpper(c, 7, &n, a, &lda, &info);
  return info;
}
int32_t cholSolve(OBX_context *c, double *a, double *b, int uplo, int32_t n, int32_t nrhs,
                  int32_t lda, int32_t ldb) {
  int32_t info = 0;
  denseCholeskySolve(c, uplo, &n, &nrhs, a, &lda, b, &ldb, &info);
  return info;
}
int32_t triSolve(OBX_context *c, double *a, double *b, int uplo, int trans, int diag, int32_t n,
                 int32_t nrhs, int32_t lda, int32_t ldb) {
  int32_t info = 0;
  denseTriangularSolve(c, uplo, trans, diag, &n, &nrhs, a, &lda, b, &ldb, &info);
  return info;
}

using C = OBX_context *;
using D = double *;
// Negative statuses are minus the position of the bad argument without ctx, for example -9 for ldb
// in the triangular solve. The last case is positive: 3 is the position, counted from 1, of the
// zero on the diagonal.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SolverStatusTest,
    ::testing::Values(
        SolverStatusCase{"CholeskyUplo", [](C c, D a, D) { return chol(c, a, 0, 3, 3); }, -1},
        SolverStatusCase{"CholeskyN", [](C c, D a, D) { return chol(c, a, 1, -1, 3); }, -2},
        SolverStatusCase{"CholeskyLda", [](C c, D a, D) { return chol(c, a, 2, 3, 2); }, -4},
        SolverStatusCase{"UnblockedUplo", [](C c, D a, D) { return cholUnblocked(c, a, 3, 3, 3); },
                         -1},
        SolverStatusCase{"UnblockedLda", [](C c, D a, D) { return cholUnblocked(c, a, 1, 3, 1); },
                         -4},
        SolverStatusCase{"UpperIgnoresUplo", [](C c, D a, D) { return cholUpper(c, a, -2, 3); },
                         -2},
        SolverStatusCase{"SolveUplo",
                         [](C c, D a, D b) { return cholSolve(c, a, b, 5, 3, 1, 3, 3); }, -1},
        SolverStatusCase{"SolveN", [](C c, D a, D b) { return cholSolve(c, a, b, 1, -3, 1, 3, 3); },
                         -2},
        SolverStatusCase{"SolveNrhs",
                         [](C c, D a, D b) { return cholSolve(c, a, b, 1, 3, -1, 3, 3); }, -3},
        SolverStatusCase{"SolveLda",
                         [](C c, D a, D b) { return cholSolve(c, a, b, 2, 3, 1, 2, 3); }, -5},
        SolverStatusCase{"SolveLdb",
                         [](C c, D a, D b) { return cholSolve(c, a, b, 2, 3, 1, 3, 2); }, -7},
        SolverStatusCase{"TriUplo",
                         [](C c, D a, D b) { return triSolve(c, a, b, 0, 1, 1, 3, 1, 3, 3); }, -1},
        SolverStatusCase{"TriTrans",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 4, 1, 3, 1, 3, 3); }, -2},
        SolverStatusCase{"TriDiag",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 1, 0, 3, 1, 3, 3); }, -3},
        SolverStatusCase{"TriN",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 1, 1, -3, 1, 3, 3); }, -4},
        SolverStatusCase{"TriNrhs",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 1, 1, 3, -1, 3, 3); }, -5},
        SolverStatusCase{"TriLda",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 1, 1, 3, 1, 2, 3); }, -7},
        SolverStatusCase{"TriLdb",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 1, 1, 3, 1, 3, 2); }, -9},
        SolverStatusCase{"TriZeroDiagonal",
                         [](C c, D a, D b) { return triSolve(c, a, b, 1, 2, 2, 3, 3, 3, 3); }, 3}),
    [](const ::testing::TestParamInfo<SolverStatusCase> &info) { return info.param.name; });

// ---- LINPACK group: matrices stored by rows ----

// b = op(A) x for A stored by rows.
Matrix rowProduct(const Matrix &a, int32_t n, const Matrix &x, bool transposed) {
  // Row storage puts A(i, j) at a[i * n + j]. The transposed product swaps the two indices instead
  // of building a second matrix.
  Matrix b(n, 0.0);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) b[i] += (transposed ? a[j * n + i] : a[i * n + j]) * x[j];
  return b;
}

// One factorization serves both systems: job 0 solves A x = b and job 1 solves A^T x = b.
// rowProduct uses the original a, since f holds the factors.
TEST_F(DenseSolverTest, LUSolvesBothSystemsOfTheRowStoredMatrix) {
  const int32_t n = 6;
  const Matrix a = randomMatrix(n, n, 4);
  const Matrix x = {1, 2, -1, 0.5, 3, -2};
  Matrix f = a;
  std::vector<int32_t> ipvt(n);
  int32_t info = -99;
  denseLUFactor(ctx, f.data(), n, n, ipvt.data(), &info);
  ASSERT_EQ(info, 0);
  for (int job : {0, 1}) {
    Matrix b = rowProduct(a, n, x, job != 0);
    denseLUSolve(ctx, f.data(), n, n, ipvt.data(), b.data(), job);
    for (int32_t i = 0; i < n; i++) EXPECT_NEAR(b[i], x[i], 1e-12) << "job " << job;
  }
}

// The factorization goes on past a zero pivot, so info ends as the last one found: 3 here,
// although column 1 already failed. Pivot rows count from 1, and a step with a zero pivot records
// its own row. The last entry of ipvt is n.
TEST_F(DenseSolverTest, LUReportsTheLastZeroPivot) {
  const int32_t n = 4;
  // Columns 1 and 3 are zero; the others are not.
  Matrix a = {0, 1, 0, 2, 0, 3, 0, 1, 0, -1, 0, 4, 0, 2, 0, 5};
  std::vector<int32_t> ipvt(n, -1);
  int32_t info = -99;
  denseLUFactor(ctx, a.data(), n, n, ipvt.data(), &info);
  EXPECT_EQ(info, 3);
  EXPECT_EQ(ipvt[0], 1);
  EXPECT_EQ(ipvt[3], 4);
  // The later pivots are nonzero, so info must keep the 1 from the first step instead of being
  // cleared.
  Matrix single = {0, 2, 0, 0, 1, 1, 0, 0, 1};  // 3 x 3, only the first column zero
  std::vector<int32_t> p3(3);
  denseLUFactor(ctx, single.data(), 3, 3, p3.data(), &info);
  EXPECT_EQ(info, 1);
  EXPECT_EQ(p3[0], 1);
}

TEST_F(DenseSolverTest, LinpackCholeskyReadsOnlyTheUpperTriangle) {
  const int32_t n = 5;
  const Matrix a = spdMatrix(n, 6);
  Matrix f = a;
  // NaN spreads through arithmetic, so a single read of the lower triangle would show in the
  // factor and fail the comparison below.
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < i; j++) f[i * n + j] = std::numeric_limits<double>::quiet_NaN();
  int32_t info = -99;
  denseCholeskyLinpack(ctx, f.data(), n, n, &info);
  ASSERT_EQ(info, 0);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i; j < n; j++) {
      double s = 0.0;
      // The factor is upper triangular and stored by rows, so A = R^T R sums products down columns
      // i and j of R. With j >= i the sum ends at row i.
      for (int32_t l = 0; l <= i; l++) s += f[l * n + i] * f[l * n + j];
      EXPECT_NEAR(s, a[i * n + j], 1e-12);
    }
  // The second pivot is 1 - 4 = -3, which gives info = 2. The call of order 0 after it must set
  // info back to 0, although it has nothing to factor.
  Matrix indefinite = {1, 2, 2, 1};
  denseCholeskyLinpack(ctx, indefinite.data(), 2, 2, &info);
  EXPECT_EQ(info, 2);
  denseCholeskyLinpack(ctx, indefinite.data(), 2, 0, &info);
  EXPECT_EQ(info, 0);
}

TEST_F(DenseSolverTest, LinpackTriangularSolveForEachJob) {
  const int32_t n = 4;
  Matrix t = randomMatrix(n, n, 8);
  for (int32_t i = 0; i < n; i++) t[i * n + i] += 3.0;
  const Matrix x = {2, -1, 0.5, 1};
  for (int job : {0, 1, 10, 11}) {
    // The units digit of job selects the upper triangle and the tens digit the transposed system.
    // Job 10 thus solves with the transpose of the lower triangle.
    const bool upper = job % 10 != 0, transposed = job / 10 != 0;
    // tri keeps just the triangle that job names and is used to build b. The solver gets the full
    // t, so it has to ignore the other half by itself.
    Matrix tri(n * n, 0.0);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++)
        if (upper ? j >= i : j <= i) tri[i * n + j] = t[i * n + j];
    Matrix b = rowProduct(tri, n, x, transposed);
    int32_t info = -99;
    denseTriangularSolveLinpack(ctx, t.data(), n, n, b.data(), job, &info);
    ASSERT_EQ(info, 0);
    for (int32_t i = 0; i < n; i++) EXPECT_NEAR(b[i], x[i], 1e-12) << "job " << job;
  }
}

// Row 1 of t is (0, 1), so the first diagonal entry of the upper triangle is zero. The routine
// must report position 1 and leave b as it was, which means checking the diagonal before
// substituting.
TEST_F(DenseSolverTest, LinpackTriangularSolveStopsAtAZeroDiagonal) {
  Matrix t = {0, 1, 0, 2};
  Matrix b = {3, 4};
  int32_t info = -99;
  denseTriangularSolveLinpack(ctx, t.data(), 2, 2, b.data(), 1, &info);
  EXPECT_EQ(info, 1);
  EXPECT_EQ(b, (Matrix{3, 4}));
}

// The routines address the last diagonal entry; an empty matrix has none.
TEST_F(DenseSolverTest, LinpackEmptyMatricesAreLeftAlone) {
  int32_t info = -99;
  denseLUFactor(ctx, nullptr, 1, 0, nullptr, &info);
  EXPECT_EQ(info, 0);
  // Resetting info shows that the second zero comes from the second call.
  info = -99;
  denseTriangularSolveLinpack(ctx, nullptr, 1, 0, nullptr, 0, &info);
  EXPECT_EQ(info, 0);
  // The LU solve has no status. The check is that it returns without using its null pointers.
  denseLUSolve(ctx, nullptr, 1, 0, nullptr, nullptr, 0);
}

TEST_F(DenseSolverTest, LinpackCallsAreTimedAndCountedUnderDebug) {
  FakeClock clock;
  // A fixed step on the fake clock keeps the timing check from depending on how fast these tiny
  // solves really run.
  FakeClock::setStep(1000);
  Matrix a = {4, 1, 1, 3};
  std::vector<int32_t> ipvt(2);
  Matrix b = {1, 2};
  int32_t info = 0;
  // Runs while debug is still 0, so it must leave both the counter and the timer at zero.
  denseLUFactor(ctx, a.data(), 2, 2, ipvt.data(), &info);
  EXPECT_EQ(ctx->linpackCallCount, 0);
  EXPECT_EQ(ctx->timers->wallTotal[kWallLinpack], 0.0f);
  // From here on calls are counted: two LU solves and one triangular solve make 3. The
  // factorization above stays out of the total.
  ctx->debug = 1;
  denseLUSolve(ctx, a.data(), 2, 2, ipvt.data(), b.data(), 0);
  denseLUSolve(ctx, a.data(), 2, 2, ipvt.data(), b.data(), 1);
  denseTriangularSolveLinpack(ctx, a.data(), 2, 2, b.data(), 1, &info);
  EXPECT_EQ(ctx->linpackCallCount, 3);
  EXPECT_GT(ctx->timers->wallTotal[kWallLinpack], 0.0f);
}

}  // namespace
