// Dense Householder QR: pivoted factorization, blocking, workspace rules, statuses, reflectors.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/context.h"
#include "linalg/blas.h"
#include "linalg/dense_qr.h"
#include "support/test_support.h"

namespace {

using Matrix = std::vector<double>;  // stored by columns

// The running maximum starts at 0, so an empty matrix gives 0. The value scales error bounds,
// which is why callers clamp it from below.
double maxAbs(const Matrix &a) {
  double s = 0.0;
  for (double x : a) s = std::max(s, fabs(x));
  return s;
}

// Each test gets its own context from SetUp. The two helpers rebuild Q and compare Q R with A, so
// a test can check a factorization without knowing the individual reflectors.
class DenseQrTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new(); }
  void TearDown() override { OBX_free(&ctx); }

  // Q (m x m) from the reflectors in the first min(m, n) columns of the factored A.
  Matrix formQ(const Matrix &factored, int32_t m, int32_t n, const std::vector<double> &tau) {
    // At most min(m, n) reflectors exist. For a 5 x 7 matrix k is 5, and the last two factored
    // columns hold nothing but R entries, so they are not copied.
    const int32_t k = std::min(m, n);
    Matrix q(static_cast<size_t>(m) * m, 0.0);
    // Works on a copy because denseQrFormQ overwrites its input with Q, while factorError still
    // needs R from the factored matrix. Columns past k stay zero here and are filled in by the
    // routine.
    std::copy(factored.begin(), factored.begin() + static_cast<size_t>(m) * k, q.begin());
    std::vector<double> work(64 * static_cast<size_t>(std::max(1, m)));
    const int32_t lwork = static_cast<int32_t>(work.size());
    int32_t info = -99;
    // m is passed as the row and the column count, so the result is the full square Q even when
    // there are fewer than m reflectors.
    denseQrFormQ(ctx, &m, &m, &k, q.data(), &m, tau.data(), work.data(), &lwork, &info);
    EXPECT_EQ(info, 0);
    return q;
  }
  // Largest entry of |Q R - A P|, R taken from the upper triangle of the factored A.
  double factorError(const Matrix &a, const Matrix &factored, const Matrix &q, int32_t m,
                     int32_t n, const std::vector<int32_t> &jpvt) {
    double err = 0.0;
    for (int32_t j = 0; j < n; j++)
      for (int32_t i = 0; i < m; i++) {
        double s = 0.0;
        // The sum stops at the diagonal, or at the last row when the matrix is wide, since entries
        // below the diagonal store reflector vectors and are not part of R. For m = 5 and j = 6 it
        // runs over l = 0..4.
        for (int32_t l = 0; l <= std::min(j, m - 1); l++) s += q[i + l * m] * factored[l + j * m];
        // Pivot indices count from 1. With jpvt[0] = 2, column 0 of Q R must equal column 1 of A.
        // An empty jpvt stands for a factorization without pivoting.
        const int32_t col = jpvt.empty() ? j : jpvt[j] - 1;
        err = std::max(err, fabs(s - a[i + static_cast<size_t>(col) * m]));
      }
    return err;
  }

  OBX_context *ctx = nullptr;
};

// lwork = -1 asks for the workspace size alone, so one double of work is enough. The answer for n
// = 3 is 34 * 3 + 32 = 134. The odd 7 in jpvt and the -5 in tau are there to show any write to
// those arrays.
TEST_F(DenseQrTest, WorkspaceQueryChangesNothingElse) {
  const int32_t m = 5, n = 3, lwork = -1;
  Matrix a = randomMatrix(m, n, 1);
  const Matrix before = a;
  std::vector<int32_t> jpvt = {0, 7, 0};
  std::vector<double> tau(3, -5.0), work(1, 0.0);
  int32_t info = -99;
  denseQrPivoted(ctx, &m, &n, a.data(), &m, jpvt.data(), tau.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(work[0], 134.0);
  EXPECT_EQ(a, before);
  EXPECT_EQ(jpvt, (std::vector<int32_t>{0, 7, 0}));
  EXPECT_EQ(tau, std::vector<double>(3, -5.0));
}

// With no columns the smallest accepted workspace is one double, and the call reports 1 without
// reading the matrix data into a result. An lwork of 0 is refused with -8, since lwork is the
// eighth argument when ctx is not counted.
TEST_F(DenseQrTest, EmptyMatrixNeedsOneWord) {
  const int32_t m = 4, n = 0;
  double a = 3.0, work = 0.0, tau = 0.0;
  int32_t jpvt = 0, info = -99;
  const int32_t one = 1, none = 0;
  denseQrPivoted(ctx, &m, &n, &a, &m, &jpvt, &tau, &work, &one, &info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(work, 1.0);
  EXPECT_EQ(a, 3.0);
  denseQrPivoted(ctx, &m, &n, &a, &m, &jpvt, &tau, &work, &none, &info);
  EXPECT_EQ(info, -8);
}

// Shape and workspace of one pivoted factorization. minimalWork picks lwork = 3n + 1, the least
// the routine takes, in place of the blocked size 34n + 32.
struct FactorCase {
  std::string name;
  int32_t m, n;
  bool minimalWork;
};

class PivotedQrTest : public DenseQrTest, public ::testing::WithParamInterface<FactorCase> {};

// Checks the properties that define the result rather than stored numbers: jpvt is a permutation,
// the diagonal of R is nonnegative and does not grow, and Q R gives back A with its columns
// permuted.
TEST_P(PivotedQrTest, ReproducesThePermutedMatrixWithNonNegativeDiagonal) {
  const int32_t m = GetParam().m, n = GetParam().n, k = std::min(m, n);
  const Matrix a = randomMatrix(m, n, 7 + m + n);
  Matrix f = a;
  std::vector<int32_t> jpvt(n, 0);
  std::vector<double> tau(std::max(1, k));
  // For n = 160 this is 481 doubles in the minimal case against 5472 for full blocking. The buffer
  // has exactly the announced length.
  const int32_t lwork = GetParam().minimalWork ? 3 * n + 1 : 34 * n + 32;
  std::vector<double> work(lwork);
  int32_t info = -99;
  denseQrPivoted(ctx, &m, &n, f.data(), &m, jpvt.data(), tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  // The reported size depends on the shape and not on the lwork passed in. The 7 x 5 case reports
  // 16 although it was given 202, and the 180 x 160 case reports 5472 although it was given 481.
  EXPECT_EQ(work[0], k > 128 ? 34.0 * n + 32 : 3.0 * n + 1);  // 34n + 32 once blocking is planned
  // Sorting must yield 1..n, which shows that no column was lost or used twice. The copy keeps
  // jpvt itself in pivot order for factorError below.
  std::vector<int32_t> sorted = jpvt;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t j = 0; j < n; j++) EXPECT_EQ(sorted[j], j + 1);
  for (int32_t i = 0; i < k; i++) EXPECT_GE(f[i + static_cast<size_t>(i) * m], 0.0);
  // The slack of 1e-6 leaves room for pivots chosen by downdated column norms, which carry more
  // rounding error than freshly computed ones.
  for (int32_t i = 1; i < k; i++)  // pivoting keeps the diagonal from growing
    EXPECT_LE(f[i + static_cast<size_t>(i) * m], f[i - 1 + static_cast<size_t>(i - 1) * m] * (1 + 1e-6));
  const Matrix q = formQ(f, m, n, tau);
  // The bound grows with the larger dimension and with the size of the entries, but the floor of 1
  // keeps it from shrinking for small ones. For 300 x 200 it is at least 3e-10.
  EXPECT_LE(factorError(a, f, q, m, n, jpvt), 1e-12 * std::max(1.0, maxAbs(a)) * std::max(m, n));
}

// The first two shapes have k = 5 and stay under the limit of 128 at which blocking is planned.
// The others have k = 200, 170, 150 and 160. In BlockedWide the row count sets k, and the last
// case plans blocks but gets too little workspace for the full size.
INSTANTIATE_TEST_SUITE_P(Sizes, PivotedQrTest,
                         ::testing::Values(FactorCase{"Tall", 7, 5, false},
                                           FactorCase{"Wide", 5, 7, false},
                                           FactorCase{"BlockedTall", 300, 200, false},
                                           FactorCase{"BlockedSquare", 170, 170, false},
                                           FactorCase{"BlockedWide", 150, 240, false},
                                           FactorCase{"MinimalWorkspace", 180, 160, true}),
                         [](const ::testing::TestParamInfo<FactorCase> &info) {
                           // The name becomes part of the test name, so GoogleTest needs it to be
                           // unique within the suite and made of letters, digits or underscores.
                           return info.param.name;
                         });

// A nonzero jpvt entry on input pins its column to the front, ahead of the pivoting, and a zero
// leaves the column free. Here columns 2 and 4 are pinned and keep their relative order. The order
// of the three free columns is checked through factorError alone.
TEST_F(DenseQrTest, MarkedColumnsComeFirstInTheirOrder) {
  const int32_t m = 6, n = 5, lwork = 34 * n + 32;
  const Matrix a = randomMatrix(m, n, 3);
  Matrix f = a;
  std::vector<int32_t> jpvt = {0, 1, 0, 1, 0};
  std::vector<double> tau(n), work(lwork);
  int32_t info = -99;
  denseQrPivoted(ctx, &m, &n, f.data(), &m, jpvt.data(), tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  // This is 96, not the 34 * 5 + 32 = 202 that was passed in, so work[0] must not be read as the
  // general workspace formula when columns are pinned.
  EXPECT_EQ(work[0], 32.0 * 3);  // what updating the 3 free columns asked for
  EXPECT_EQ(jpvt[0], 2);
  EXPECT_EQ(jpvt[1], 4);
  EXPECT_LT(factorError(a, f, formQ(f, m, n, tau), m, n, jpvt), 1e-13);
}

// The first column is (-3, 0, 0), which is already zero below the diagonal. A nonnegative diagonal
// still calls for a sign flip, which is the reflector I - 2 e1 e1^T, hence tau = 2. Applied to the
// second column (1, 2, 0.5) it gives -1 in the first row.
TEST_F(DenseQrTest, NegativeDiagonalOnlyColumnGivesTauTwo) {
  const int32_t m = 3, n = 2, lwork = 34 * n + 32;
  Matrix a = {-3, 0, 0, 1, 2, 0.5};
  // Marking column 1 fixes it in first place, so the expected values do not rest on the comparison
  // of column norms.
  std::vector<int32_t> jpvt = {1, 0};
  std::vector<double> tau(2), work(lwork);
  int32_t info = -99;
  denseQrPivoted(ctx, &m, &n, a.data(), &m, jpvt.data(), tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(tau[0], 2.0);
  EXPECT_EQ(a[0], 3.0);
  EXPECT_EQ(a[3], -1.0);  // R(1, 2) = (H a_2)(1) = -1
}

// The first column has norm sqrt(1 + 4 + 4) = 3, which becomes R(1, 1). The second column is zero,
// so its reflector is the identity with tau = 0. tau starts at -1 to show that the zero is really
// written.
TEST_F(DenseQrTest, ZeroColumnGivesZeroTauAndDiagonal) {
  const int32_t m = 3, n = 2, lwork = 34 * n + 32;
  Matrix a = {1, 2, 2, 0, 0, 0};
  std::vector<int32_t> jpvt = {0, 0};
  std::vector<double> tau(2, -1.0), work(lwork);
  int32_t info = -99;
  denseQrPivoted(ctx, &m, &n, a.data(), &m, jpvt.data(), tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_DOUBLE_EQ(a[0], 3.0);
  EXPECT_EQ(tau[1], 0.0);
  EXPECT_EQ(a[4], 0.0);
}

// Reflectors below 4.5035996273704956e-293 are computed on a copy scaled by 2.220446049250313e292.
TEST_F(DenseQrTest, TinyReflectorIsComputedScaled) {
  // A reflector of order 2 acts on alpha and a single entry of x, so inc has no effect on which
  // entries are read.
  const int32_t n = 2, inc = 1;
  // One value on each side of the threshold. x is far smaller than alpha, so the choice of path
  // rests on alpha in both runs.
  for (double alpha0 : {4.0e-293, 4.6e-293}) {
    BlasBackendRecorder recorder;
    double alpha = alpha0, x = 1e-300, tau = 0.0;
    householderGenerate(ctx, &n, &alpha, &x, &inc, &tau);
    const bool scaled = alpha0 < 4.5035996273704956e-293;
    // The scaled path shows itself by a second dscal and a second dnrm2 call. The recorder is
    // created inside the loop so that the counts of the two runs do not add up.
    EXPECT_EQ(recorder.count("dscal"), scaled ? 2 : 1) << alpha0;
    EXPECT_EQ(recorder.count("dnrm2"), scaled ? 2 : 1) << alpha0;
    // On return alpha holds the norm of the original vector. hypot avoids squaring 4e-293, which
    // would underflow to zero, and the ratio makes the tolerance relative, as an absolute 1e-15
    // would accept any value of this size.
    EXPECT_NEAR(alpha / hypot(alpha0, 1e-300), 1.0, 1e-15);
  }
}

// 161 columns split into two blocks of 32 and a remainder of 97. A panel of 32 needs 31 dger
// updates because its last column has no neighbour to the right inside the panel, and the
// remainder needs 96 for the same reason.
TEST_F(DenseQrTest, FactorBlocksAtColumnsOneAndThirtyThree) {
  const int32_t m = 200, n = 161;
  const Matrix a = randomMatrix(m, n, 11);
  Matrix f = a;
  std::vector<double> tau(n), work(32 * n);
  const int32_t lwork = static_cast<int32_t>(work.size());
  int32_t info = -99;
  // The recorder stays alive to the end of the test, so the counts have to be checked before formQ
  // runs, whose own BLAS calls could add to them.
  BlasBackendRecorder recorder;
  denseQrFactor(ctx, &m, &n, f.data(), &m, tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(work[0], 32.0 * n);
  // Two block reflectors (two products each), 31 + 31 panel reflectors and 96 unblocked ones.
  EXPECT_EQ(recorder.count("dgemm"), 4);
  EXPECT_EQ(recorder.count("dger"), 31 + 31 + 96);
  for (int32_t i = 0; i < n; i++) EXPECT_GE(f[i + static_cast<size_t>(i) * m], 0.0);
  // The empty list tells factorError that the columns were not permuted.
  EXPECT_LE(factorError(a, f, formQ(f, m, n, tau), m, n, {}), 1e-12 * m);
}

// lwork = n gives one double per column where blocking asks for 32, so the factorization must
// finish without any dgemm. work[0] still reports the preferred 32 * 130 = 4160, which lets a
// caller find out that more would help.
TEST_F(DenseQrTest, FactorWithLittleWorkspaceIsUnblocked) {
  const int32_t m = 140, n = 130, lwork = n;
  const Matrix a = randomMatrix(m, n, 12);
  Matrix f = a;
  std::vector<double> tau(n), work(lwork);
  int32_t info = -99;
  BlasBackendRecorder recorder;
  denseQrFactor(ctx, &m, &n, f.data(), &m, tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(work[0], 32.0 * n);
  EXPECT_EQ(recorder.count("dgemm"), 0);
  EXPECT_LE(factorError(a, f, formQ(f, m, n, tau), m, n, {}), 1e-12 * m);
}

// One product with Q or its transpose. The expected dtrmv count identifies which block is applied
// first, as explained at the test below.
struct ApplyCase {
  std::string name;
  int side, trans;
  int32_t lworkPerColumn;  // lwork = this * nw
  int firstBlockTrmv;      // dtrmv calls before the first block is applied (0: unblocked)
};

class ApplyQTest : public DenseQrTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyQTest, BlocksOnlyWithFullBlockWorkspace) {
  const ApplyCase &c = GetParam();
  // Q has order 60 and is built from 40 reflectors, which split into blocks of 32 and 8. The other
  // dimension of C is 5 on either side, so nw is 5 in every case.
  const int32_t nq = 60, k = 40, other = 5;
  const bool left = c.side == kBlasLeft;
  const int32_t m = left ? nq : other, n = left ? other : nq, nw = left ? n : m;
  Matrix a = randomMatrix(nq, k, 21);
  std::vector<double> tau(k), work(64 * nq);
  int32_t lwork = static_cast<int32_t>(work.size()), info = -99;
  denseQrFactor(ctx, &nq, &k, a.data(), &nq, tau.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  // The explicit Q is formed before the recorder exists, so its BLAS calls stay out of the counts
  // below.
  const Matrix q = formQ(a, nq, k, tau);

  const Matrix c0 = randomMatrix(m, n, 22);
  Matrix cm = c0;
  // Only the announced length shrinks, the buffer keeps its size. The cases give 155, 160, 160,
  // 200 and 5 doubles, against the 160 needed for blocks of 32.
  lwork = c.lworkPerColumn * nw;
  BlasBackendRecorder recorder;
  denseQrApplyQ(ctx, c.side, c.trans, &m, &n, &k, a.data(), &nq, tau.data(), cm.data(), &m,
                work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(work[0], 32.0 * nw);
  // Building the triangular factor of a block of b reflectors takes b - 1 dtrmv calls, and
  // applying the block starts with dtrmm. Counting dtrmv up to the first dtrmm therefore gives 31
  // if the block of 32 goes first and 7 if the block of 8 does.
  int trmvBeforeTrmm = 0;
  for (const auto &call : recorder.calls()) {
    if (call.routine == "dtrmm") break;
    trmvBeforeTrmm += call.routine == "dtrmv";
  }
  // Two blocks with three dtrmm calls each make 6. Without blocks there is one dger per reflector,
  // 40 in total.
  EXPECT_EQ(recorder.count("dtrmm"), c.firstBlockTrmv ? 6 : 0);
  EXPECT_EQ(trmvBeforeTrmm, c.firstBlockTrmv ? c.firstBlockTrmv : 0);
  EXPECT_EQ(recorder.count("dger"), c.firstBlockTrmv ? 0 : k);
  // Compare with the explicit product by Q or Q^T.
  const bool transposed = c.trans == kBlasTrans;
  for (int32_t j = 0; j < n; j++)
    for (int32_t i = 0; i < m; i++) {
      double s = 0.0;
      for (int32_t l = 0; l < nq; l++) {
        // On the left the sum runs over op(Q)(i, l) C(l, j), on the right over C(i, l) op(Q)(l,
        // j). Transposing swaps the two indices of q, and nq is the stride in all four forms.
        const double qv = left ? (transposed ? q[l + i * nq] : q[i + l * nq])
                               : (transposed ? q[j + l * nq] : q[l + j * nq]);
        s += left ? qv * c0[l + j * m] : c0[i + l * m] * qv;
      }
      EXPECT_NEAR(cm[i + j * m], s, 1e-12);
    }
}

// After the name come side, trans, workspace per column and the dtrmv count. 31 doubles per
// column, one short of a full block, already means no blocking at all. Q^T from the left and Q
// from the right start with the first reflectors, while Q from the left starts with the last ones.
INSTANTIATE_TEST_SUITE_P(Products, ApplyQTest,
                         ::testing::Values(ApplyCase{"LeftTransUnblocked", 1, 2, 31, 0},
                                           ApplyCase{"LeftTransBlocks32Then8", 1, 2, 32, 31},
                                           ApplyCase{"LeftNoTransBlocks8Then32", 1, 1, 32, 7},
                                           ApplyCase{"RightNoTransBlocks32Then8", 2, 1, 40, 31},
                                           ApplyCase{"RightTransUnblocked", 2, 2, 1, 0}),
                         [](const ::testing::TestParamInfo<ApplyCase> &info) {
                           return info.param.name;
                         });

// Passes the opposite side and trans and still expects Q^T C from the left, bit for bit, as both
// calls must run the same computation. Had the side been honoured, k = 4 reflectors would not fit
// a Q of order n = 3.
TEST_F(DenseQrTest, ApplyQtIgnoresSideAndTrans) {
  const int32_t m = 9, k = 4, n = 3, lwork = 32 * n;
  Matrix a = randomMatrix(m, k, 31);
  std::vector<double> tau(k), work(32 * m);
  int32_t info = -99;
  denseQrFactor(ctx, &m, &k, a.data(), &m, tau.data(), work.data(), &lwork, &info);
  const Matrix c0 = randomMatrix(m, n, 32);
  Matrix expected = c0, got = c0;
  denseQrApplyQ(ctx, kBlasLeft, kBlasTrans, &m, &n, &k, a.data(), &m, tau.data(), expected.data(),
                &m, work.data(), &lwork, &info);
  denseQrApplyQt(ctx, kBlasRight, kBlasNoTrans, &m, &n, &k, a.data(), &m, tau.data(), got.data(),
                 &m, work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(got, expected);
}

// All 150 columns are factored but only 140 reflectors are used. The last ten columns thus enter
// with leftover factor data, which both routines must replace with columns of Q.
TEST_F(DenseQrTest, FormQBlockedAndUnblockedAgree) {
  const int32_t m = 180, n = 150, k = 140;
  Matrix a = randomMatrix(m, n, 41);
  std::vector<double> tau(n), work(32 * n);
  int32_t lwork = static_cast<int32_t>(work.size()), info = -99;
  denseQrFactor(ctx, &m, &n, a.data(), &m, tau.data(), work.data(), &lwork, &info);
  Matrix blocked = a, unblocked = a;
  {
    // The recorder lives in its own scope, so it covers the blocked routine and not the unblocked
    // one that follows.
    BlasBackendRecorder recorder;
    denseQrFormQ(ctx, &m, &n, &k, blocked.data(), &m, tau.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    EXPECT_GT(recorder.count("dgemm"), 0);
    EXPECT_EQ(work[0], 32.0 * n);
  }
  denseQrFormQUnblocked(ctx, &m, &n, &k, unblocked.data(), &m, tau.data(), work.data(), &info);
  ASSERT_EQ(info, 0);
  for (size_t i = 0; i < blocked.size(); i++) ASSERT_NEAR(blocked[i], unblocked[i], 1e-13);
  // Orthonormal columns.
  for (int32_t p = 0; p < n; p += 37)
    for (int32_t q = 0; q < n; q += 29) {
      // The strides 37 and 29 sample 30 pairs of columns. They meet at p = q = 0, where the
      // product must be 1, and the other pairs must give 0.
      double s = 0.0;
      for (int32_t i = 0; i < m; i++) s += blocked[i + p * m] * blocked[i + q * m];
      EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 1e-13);
    }
}

// The downdated norm of a column is recomputed once temp * (vn1 / vn2)^2 <= 2^-26.
TEST_F(DenseQrTest, NormDowndatingRecomputesBelowTwoToMinus26) {
  // 2^-26 is about 1.49e-8, so the first value falls below the limit and forces a fresh norm,
  // while the second lies just above it and keeps the downdated one.
  for (double lost : {1.2e-8, 1.6e-8}) {
    const int32_t m = 2, n = 2, offset = 0;
    const double b = sqrt(lost / (1.0 - lost));  // column 2 = (1, b): b^2 / (1 + b^2) = lost
    // Column 1 is (2, 0), already reduced and longer than column 2, so there is no swap and column
    // 2 stays (1, b). Removing its first row leaves the fraction 1 - 1 / (1 + b^2) = lost of its
    // squared norm.
    Matrix a = {2, 0, 1, b};
    std::vector<int32_t> jpvt = {1, 2};
    // The unblocked routine takes the column norms from its caller: vn1 holds the current values
    // and vn2 those of the last exact computation. They start equal, so the ratio in the test is 1
    // and lost alone decides.
    std::vector<double> tau(2), vn1 = {2, hypot(1.0, b)}, vn2 = vn1, work(2);
    BlasBackendRecorder recorder;
    denseQrPivotedUnblocked(ctx, &m, &n, &offset, a.data(), &m, jpvt.data(), tau.data(),
                            vn1.data(), vn2.data(), work.data());
    // One dnrm2 call belongs to generating the first reflector. A second one appears when the norm
    // of column 2 is recomputed.
    EXPECT_EQ(recorder.count("dnrm2"), lost < 1.4901161193847656e-8 ? 2 : 1) << lost;
  }
}

// Results count from 1, which leaves 0 free to mean that there is no nonzero entry, either because
// all are zero or because a dimension is 0. Index 1 of the column-stored array is row 2 of column
// 1.
TEST(LastNonzero, ScansRowsAndColumns) {
  const double a[] = {0, 1, 0, 0, 0, 0, 0, 0, 0};  // 3 x 3, only (2, 1) set
  EXPECT_EQ(lastNonzeroRow(3, 3, a, 3), 2);
  EXPECT_EQ(lastNonzeroColumn(3, 3, a, 3), 1);
  EXPECT_EQ(lastNonzeroRow(3, 0, a, 3), 0);
  EXPECT_EQ(lastNonzeroColumn(0, 3, a, 3), 0);
  const double zeros[4] = {};
  EXPECT_EQ(lastNonzeroRow(2, 2, zeros, 2), 0);
  EXPECT_EQ(lastNonzeroColumn(2, 2, zeros, 2), 0);
}

// Illegal arguments: the status of the reference numbering, matrices untouched, and work[0]
// as each routine leaves it (-1: unchanged).
struct StatusCase {
  std::string name;
  std::function<int32_t(OBX_context *, double *, double *)> call;  // (ctx, A, work) -> info
  int32_t status;
  double work0;
};

class QrStatusTest : public DenseQrTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(QrStatusTest, RejectsWithoutTouchingTheMatrix) {
  // The fill of -1 differs from every size a routine reports here, so work[0] shows whether the
  // routine wrote its size before rejecting the call.
  std::vector<double> a(64, 1.5), work(64, -1.0);
  EXPECT_EQ(GetParam().call(ctx, a.data(), work.data()), GetParam().status);
  EXPECT_EQ(a, std::vector<double>(64, 1.5));
  EXPECT_EQ(work[0], GetParam().work0);
}

// Lets a case pass plain values where the routine takes pointers. The local arrays have room for 8
// columns, far more than the cases use. The least workspace for n = 2 is 3 * 2 + 1 = 7, so an
// lwork of 6 is refused.
int32_t pivoted(OBX_context *c, double *a, double *w, int32_t m, int32_t n, int32_t lda,
                int32_t lwork) {
  int32_t jpvt[8] = {}, info = 0;
  double tau[8];
  denseQrPivoted(c, &m, &n, a, &lda, jpvt, tau, w, &lwork, &info);
  return info;
}
int32_t factor(OBX_context *c, double *a, double *w, int32_t m, int32_t n, int32_t lda,
               int32_t lwork) {
  int32_t info = 0;
  double tau[8];
  denseQrFactor(c, &m, &n, a, &lda, tau, w, &lwork, &info);
  return info;
}
int32_t apply(OBX_context *c, double *a, double *w, int side, int trans, int32_t m, int32_t n,
              int32_t k, int32_t lda, int32_t ldc, int32_t lwork) {
  int32_t info = 0;
  const double tau[8] = {};
  double cm[64];
  denseQrApplyQ(c, side, trans, &m, &n, &k, a, &lda, tau, cm, &ldc, w, &lwork, &info);
  return info;
}
// Passes side 2 and trans 1, which denseQrApplyQt ignores. The workspace check must follow n as
// for a product from the left: with m = 3 and n = 4 an lwork of 3 is too small, although it would
// do for a product from the right.
int32_t applyT(OBX_context *c, double *a, double *w, int32_t m, int32_t n, int32_t k, int32_t lda,
               int32_t ldc, int32_t lwork) {
  int32_t info = 0;
  const double tau[8] = {};
  double cm[64];
  denseQrApplyQt(c, 2, 1, &m, &n, &k, a, &lda, tau, cm, &ldc, w, &lwork, &info);
  return info;
}
// The unblocked routine has no lwork argument, so no case can test the workspace length, and
// work[0] keeps its fill.
int32_t apply2(OBX_context *c, double *a, double *w, int side, int trans, int32_t m, int32_t n,
               int32_t k, int32_t lda, int32_t ldc) {
  int32_t info = 0;
  const double tau[8] = {};
  double cm[64];
  denseQrApplyQUnblocked(c, side, trans, &m, &n, &k, a, &lda, tau, cm, &ldc, w, &info);
  return info;
}
int32_t formq(OBX_context *c, double *a, double *w, int32_t m, int32_t n, int32_t k, int32_t lda,
              int32_t lwork) {
  int32_t info = 0;
  const double tau[8] = {};
  denseQrFormQ(c, &m, &n, &k, a, &lda, tau, w, &lwork, &info);
  return info;
}
int32_t formq2(OBX_context *c, double *a, double *w, int32_t m, int32_t n, int32_t k,
               int32_t lda) {
  int32_t info = 0;
  const double tau[8] = {};
  denseQrFormQUnblocked(c, &m, &n, &k, a, &lda, tau, w, &info);
  return info;
}

using C = OBX_context *;
using D = double *;
// A status is minus the position of the first bad argument, not counting ctx. The factor and form
// routines store 32n in work[0] even when they reject the call, so n = 2 gives 64, n = 3 gives 96
// and n = -1 gives -32. Pivoted with too little workspace reports 34 * 2 + 32 = 100. In the side 2
// cases Q has order n, so k = 3 is too large for n = 2 and lda = 3 is too small for n = 4.
INSTANTIATE_TEST_SUITE_P(
    Statuses, QrStatusTest,
    ::testing::Values(
        StatusCase{"PivotedM", [](C c, D a, D w) { return pivoted(c, a, w, -1, 2, 2, 9); }, -1, -1},
        StatusCase{"PivotedN", [](C c, D a, D w) { return pivoted(c, a, w, 2, -1, 2, 9); }, -2, -1},
        StatusCase{"PivotedLda", [](C c, D a, D w) { return pivoted(c, a, w, 3, 2, 2, 9); }, -4,
                   -1},
        StatusCase{"PivotedLwork", [](C c, D a, D w) { return pivoted(c, a, w, 3, 2, 3, 6); }, -8,
                   100},
        StatusCase{"FactorM", [](C c, D a, D w) { return factor(c, a, w, -1, 2, 2, 9); }, -1, 64},
        StatusCase{"FactorN", [](C c, D a, D w) { return factor(c, a, w, 2, -1, 2, 9); }, -2, -32},
        StatusCase{"FactorLda", [](C c, D a, D w) { return factor(c, a, w, 3, 2, 2, 9); }, -4, 64},
        StatusCase{"FactorLwork", [](C c, D a, D w) { return factor(c, a, w, 3, 2, 3, 1); }, -7,
                   64},
        StatusCase{"ApplySide", [](C c, D a, D w) { return apply(c, a, w, 0, 1, 3, 2, 1, 3, 3, 9); },
                   -1, -1},
        StatusCase{"ApplyTrans",
                   [](C c, D a, D w) { return apply(c, a, w, 1, 3, 3, 2, 1, 3, 3, 9); }, -2, -1},
        StatusCase{"ApplyM", [](C c, D a, D w) { return apply(c, a, w, 1, 1, -3, 2, 1, 3, 3, 9); },
                   -3, -1},
        StatusCase{"ApplyN", [](C c, D a, D w) { return apply(c, a, w, 1, 1, 3, -2, 1, 3, 3, 9); },
                   -4, -1},
        StatusCase{"ApplyKAboveNq",
                   [](C c, D a, D w) { return apply(c, a, w, 2, 1, 3, 2, 3, 3, 3, 9); }, -5, -1},
        StatusCase{"ApplyLda", [](C c, D a, D w) { return apply(c, a, w, 2, 1, 3, 4, 1, 3, 3, 9); },
                   -7, -1},
        StatusCase{"ApplyLdc", [](C c, D a, D w) { return apply(c, a, w, 1, 1, 3, 2, 1, 3, 2, 9); },
                   -10, -1},
        StatusCase{"ApplyLwork",
                   [](C c, D a, D w) { return apply(c, a, w, 1, 2, 3, 2, 1, 3, 3, 1); }, -12, -1},
        StatusCase{"ApplyQtK", [](C c, D a, D w) { return applyT(c, a, w, 3, 2, -1, 3, 3, 9); }, -5,
                   -1},
        StatusCase{"ApplyQtLworkUsesN",
                   [](C c, D a, D w) { return applyT(c, a, w, 3, 4, 1, 3, 3, 3); }, -12, -1},
        StatusCase{"UnblockedSide",
                   [](C c, D a, D w) { return apply2(c, a, w, 3, 1, 3, 2, 1, 3, 3); }, -1, -1},
        StatusCase{"UnblockedK", [](C c, D a, D w) { return apply2(c, a, w, 1, 1, 3, 2, 4, 3, 3); },
                   -5, -1},
        StatusCase{"UnblockedLdc",
                   [](C c, D a, D w) { return apply2(c, a, w, 1, 1, 3, 2, 1, 3, 1); }, -10, -1},
        StatusCase{"FormQM", [](C c, D a, D w) { return formq(c, a, w, -1, 2, 1, 3, 9); }, -1, 64},
        StatusCase{"FormQNAboveM", [](C c, D a, D w) { return formq(c, a, w, 2, 3, 1, 3, 9); }, -2,
                   96},
        StatusCase{"FormQK", [](C c, D a, D w) { return formq(c, a, w, 3, 2, 3, 3, 9); }, -3, 64},
        StatusCase{"FormQLda", [](C c, D a, D w) { return formq(c, a, w, 3, 2, 1, 2, 9); }, -5, 64},
        StatusCase{"FormQLwork", [](C c, D a, D w) { return formq(c, a, w, 3, 2, 1, 3, 1); }, -8,
                   64},
        StatusCase{"FormQUnblockedN", [](C c, D a, D w) { return formq2(c, a, w, 3, -1, 0, 3); },
                   -2, -1},
        StatusCase{"FormQUnblockedLda", [](C c, D a, D w) { return formq2(c, a, w, 3, 2, 1, 2); },
                   -5, -1}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return info.param.name; });

}  // namespace
