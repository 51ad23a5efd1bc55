// Pivoted QR of a transposed Jacobian with rank decision, and the solves with its factors.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "core/context.h"
#include "linalg/jacobian_qr.h"
#include "support/test_support.h"
#include "support/context_fixture.h"

namespace {

using Matrix = std::vector<double>;  // stored by columns

// One factor set, sized as the callers size it.
struct FactorSet {
  // The matrix is taken by value because factoring overwrites it; tests that check against the
  // original keep their own copy. The max with 1 keeps jpvtInv from being empty when there are no
  // columns.
  FactorSet(int32_t rows, int32_t cols, Matrix matrix)
      : m(rows), n(cols), a(std::move(matrix)), q(static_cast<size_t>(rows) * rows),
        jpvt(std::max(rows, cols)), jpvtInv(std::max(1, cols)), tau(std::max(rows, cols)),
        work(66 * std::max(rows, cols) + 64) {}
  // The work length is read from the vector at the time of the call, so a test can shrink work
  // beforehand to provoke a failure.
  int32_t factor(OBX_context *ctx, double rankTol) {
    return qrFactorJacobian(ctx, m, n, a.data(), q.data(), m, rankTol, jpvt.data(), jpvtInv.data(),
                            tau.data(), &rank, work.data(), static_cast<int32_t>(work.size()));
  }
  // The rank starts at -1, which no matrix can have, so a factorization that does not set it fails
  // the rank checks.
  int32_t m, n, rank = -1;
  Matrix a, q;
  std::vector<int32_t> jpvt, jpvtInv;
  std::vector<double> tau, work;
};

using JacobianQrTest = ContextTest;

TEST_F(JacobianQrTest, RankDeficientJacobianIsReported) {
  ctx->debug = 1;
  // The first column has norm sqrt(9 + 16) = 5 and the second is zero. After factoring, a[0] is
  // the first diagonal entry of R, expected with a positive sign, and a[1 + 1 * 3] = a[4] is the
  // second. Zero does not pass the tolerance, which leaves rank 1.
  FactorSet f(3, 2, {3, 4, 0, 0, 0, 0});  // Jacobian rows (3, 0), (4, 0), (0, 0)
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  EXPECT_EQ(f.a[0], 5.0);
  EXPECT_EQ(f.a[4], 0.0);
  EXPECT_EQ(f.rank, 1);
  EXPECT_EQ(out.text,
            "Jacobian matrix is rank deficient: numRows=3, numCols=2 rank=1, rankTol=1.000000e-08\n");
  // jpvt holds 1-based column numbers and jpvtInv 0-based positions, hence the single - 1 when one
  // indexes the other.
  for (int32_t j = 0; j < f.n; j++) EXPECT_EQ(f.jpvtInv[f.jpvt[j] - 1], j);
}

TEST_F(JacobianQrTest, FullRankSquareHasNoNullSpace) {
  ctx->debug = 1;
  FactorSet f(4, 4, randomMatrix(4, 4, 1));
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  EXPECT_EQ(f.rank, 4);
  EXPECT_EQ(out.text, "");
  const Matrix v = {1, 2, 3, 4};
  // With rank 4 in four dimensions only the zero vector is orthogonal to all columns. The 9.0
  // filling shows that the output is really written, and the exact comparison leaves no room for
  // rounding residue.
  Matrix projected(4, 9.0);
  qrProject(ctx, f.m, f.n, f.rank, f.a.data(), f.q.data(), f.m, f.jpvtInv.data(), f.tau.data(),
            f.work.data(), static_cast<int32_t>(f.work.size()), v.data(), projected.data());
  EXPECT_EQ(projected, Matrix(4, 0.0));
}

// Every ordered comparison with NaN is false, so the outcome depends on which way the rank test is
// phrased. It has to treat NaN as not small: rank 1 here, against rank 0 for a true zero.
TEST_F(JacobianQrTest, NaNDiagonalCountsAsLarge) {
  FactorSet f(1, 1, {std::numeric_limits<double>::quiet_NaN()});
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  EXPECT_EQ(f.rank, 1);
  FactorSet zero(1, 1, {0.0});
  ASSERT_EQ(zero.factor(ctx, 1e-8), 0);
  EXPECT_EQ(zero.rank, 0);
}

TEST_F(JacobianQrTest, LeastSquaresSolutionHasOrthogonalResidual) {
  const int32_t m = 8, n = 3;
  const Matrix a = randomMatrix(m, n, 2), b = randomMatrix(m, 1, 3);
  FactorSet f(m, n, a);
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  ASSERT_EQ(f.rank, n);
  // The solve must leave the right-hand side as it was; this copy is what the check after the call
  // compares with.
  const Matrix b0 = b;
  Matrix x(n, 0.0);
  ASSERT_EQ(qrLeastSquaresSolve(ctx, m, n, f.rank, f.a.data(), m, f.jpvt.data(), f.tau.data(),
                                f.work.data(), static_cast<int32_t>(f.work.size()), b.data(),
                                x.data()),
            0);
  EXPECT_EQ(b, b0);
  // The residual is formed from the untouched a, since f.a now holds the factors. A least-squares
  // solution is reached exactly when the residual is orthogonal to every column.
  for (int32_t j = 0; j < n; j++) {  // A^T (A x - b) = 0
    double s = 0.0;
    for (int32_t i = 0; i < m; i++) {
      double r = -b[i];
      for (int32_t l = 0; l < n; l++) r += a[i + l * m] * x[l];
      s += a[i + j * m] * r;
    }
    EXPECT_NEAR(s, 0.0, 1e-13);
  }
}

TEST_F(JacobianQrTest, LeastSquaresPutsZerosAtDroppedColumns) {
  const int32_t m = 5, n = 3;
  Matrix a = randomMatrix(m, n, 4);
  for (int32_t i = 0; i < m; i++) a[i + 2 * m] = 2.0 * a[i];  // column 3 = 2 * column 1
  FactorSet f(m, n, a);
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  ASSERT_EQ(f.rank, 2);
  const Matrix b = randomMatrix(m, 1, 5);
  // The 7.0 filling makes sure that a zero found later was written by the solve.
  Matrix x(n, 7.0);
  qrLeastSquaresSolve(ctx, m, n, f.rank, f.a.data(), m, f.jpvt.data(), f.tau.data(),
                      f.work.data(), static_cast<int32_t>(f.work.size()), b.data(), x.data());
  // jpvt[2] names the column pivoted to the third place, beyond rank 2. Which of the two dependent
  // columns ends there is up to the pivoting, so the test looks it up instead of naming one.
  EXPECT_EQ(x[f.jpvt[2] - 1], 0.0);
}

TEST_F(JacobianQrTest, LeastSquaresFailureLeavesXAndIsReported) {
  ctx->debug = 1;
  const int32_t m = 4, n = 2;
  FactorSet f(m, n, randomMatrix(m, n, 6));
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  const Matrix b = {1, 2, 3, 4};
  Matrix x(n, 7.0);
  // A work length of 0 makes the solve fail although the buffer itself is large enough. x must
  // still hold its 7.0 entries afterwards, so results may be stored only once the solve has
  // succeeded.
  EXPECT_EQ(qrLeastSquaresSolve(ctx, m, n, f.rank, f.a.data(), m, f.jpvt.data(), f.tau.data(),
                                f.work.data(), 0, b.data(), x.data()),
            -12);
  EXPECT_EQ(out.text, "QR LS solve failed with status -12\n");
  EXPECT_EQ(x, Matrix(n, 7.0));
}

TEST_F(JacobianQrTest, FactorFailureIsReported) {
  ctx->debug = 1;
  FactorSet f(4, 3, randomMatrix(4, 3, 7));
  // With n = 3 the minimum is 3 * 3 + 1 = 10, so nine entries are one too few.
  f.work.resize(9);  // below 3n + 1
  EXPECT_EQ(f.factor(ctx, 1e-8), -8);
  EXPECT_EQ(out.text, "*** QR Jacobian factor failed with status -8\n");
}

TEST_F(JacobianQrTest, MinimumNormSolutionSatisfiesTheConstraints) {
  const int32_t m = 6, n = 3;
  const Matrix a = randomMatrix(m, n, 8);
  FactorSet f(m, n, a);
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  const Matrix b = {1, -2, 0.5};
  Matrix x(m, 0.0);
  // The null pointers and the zero length stand where qrProject takes tau, work and its length:
  // this solve has to manage with R, q and the inverse permutation.
  EXPECT_EQ(qrMinNormSolve(ctx, m, n, f.rank, f.a.data(), f.q.data(), m, f.jpvtInv.data(),
                           nullptr, nullptr, 0, b.data(), x.data()),
            0);
  for (int32_t j = 0; j < n; j++) {  // A^T x = b
    double s = 0.0;
    for (int32_t i = 0; i < m; i++) s += a[i + j * m] * x[i];
    EXPECT_NEAR(s, b[j], 1e-13);
  }
  // x lies in the range of A: its projection onto the null space of A^T vanishes.
  Matrix p(m, 1.0);
  // p starts at 1.0 so that zeros must come from the projection. The zero work length is accepted
  // here, unlike in the least-squares solve.
  qrProject(ctx, m, n, f.rank, f.a.data(), f.q.data(), m, f.jpvtInv.data(), f.tau.data(),
            f.work.data(), 0, x.data(), p.data());
  for (double v : p) EXPECT_NEAR(v, 0.0, 1e-13);
  // The same with x in the array of b.
  Matrix inPlace(m, 0.0);
  // b fills the first n = 3 of m = 6 entries, and the solution then needs all six. The solve must
  // therefore finish reading b before it writes x, and the result has to match the separate-array
  // one exactly.
  std::copy(b.begin(), b.end(), inPlace.begin());
  qrMinNormSolve(ctx, m, n, f.rank, f.a.data(), f.q.data(), m, f.jpvtInv.data(), nullptr, nullptr,
                 0, inPlace.data(), inPlace.data());
  EXPECT_EQ(inPlace, x);
}

TEST_F(JacobianQrTest, MinimumNormWithoutColumnsIsZero) {
  const int32_t m = 3;
  Matrix x(m, 5.0);
  // With no columns the matrix, q, the permutation and b are all null, so x must be zeroed without
  // reading any of them.
  qrMinNormSolve(ctx, m, 0, 0, nullptr, nullptr, m, nullptr, nullptr, nullptr, 0, nullptr,
                 x.data());
  EXPECT_EQ(x, Matrix(m, 0.0));
}

TEST_F(JacobianQrTest, ProjectionIsOrthogonalToTheColumns) {
  const int32_t m = 7, n = 3;
  const Matrix a = randomMatrix(m, n, 9);
  FactorSet f(m, n, a);
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  const Matrix v = randomMatrix(m, 1, 10);
  Matrix p(m, 0.0);
  qrProject(ctx, m, n, f.rank, f.a.data(), f.q.data(), m, f.jpvtInv.data(), f.tau.data(),
            f.work.data(), 0, v.data(), p.data());
  // Orthogonality to the columns alone would also hold for a scaled projection. This product fixes
  // the length: for twice the true projection p it would be (v - 2p)^T 2p = -2 p^T p instead of 0.
  double along = 0.0;  // (v - p)^T p
  for (int32_t i = 0; i < m; i++) along += (v[i] - p[i]) * p[i];
  EXPECT_NEAR(along, 0.0, 1e-13);
  for (int32_t j = 0; j < n; j++) {
    double s = 0.0;
    for (int32_t i = 0; i < m; i++) s += a[i + j * m] * p[i];
    EXPECT_NEAR(s, 0.0, 1e-13);
  }
}

TEST_F(JacobianQrTest, NormalSolveUsesTheLeadingTriangle) {
  const int32_t m = 6, n = 3;
  const Matrix a = randomMatrix(m, n, 11);
  FactorSet f(m, n, a);
  ASSERT_EQ(f.factor(ctx, 1e-8), 0);
  const Matrix b = {2, -1, 0.25};
  Matrix x(n, 0.0);
  // No permutation is passed, so x comes back in pivoted order: x[l] belongs to original column
  // jpvt[l] - 1. The check below therefore permutes the columns of a on both sides.
  qrNormalSolve(ctx, m, n, f.rank, f.a.data(), m, b.data(), x.data());
  // (A P)^T (A P) x = b, as R^T R = (A P)^T (A P).
  for (int32_t j = 0; j < n; j++) {
    double s = 0.0;
    for (int32_t l = 0; l < n; l++) {
      double g = 0.0;
      for (int32_t i = 0; i < m; i++)
        g += a[i + (f.jpvt[j] - 1) * m] * a[i + (f.jpvt[l] - 1) * m];
      s += g * x[l];
    }
    EXPECT_NEAR(s, b[j], 1e-12);
  }
  // Passing rank 1 for a rank 3 factor restricts the solve to the leading 1 x 1 triangle. x still
  // holds the previous solution, so the zeros show that entries past the rank are cleared.
  qrNormalSolve(ctx, m, n, 1, f.a.data(), m, b.data(), x.data());
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.0);
}

}  // namespace
