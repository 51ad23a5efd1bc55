/*
 * Checks the incomplete Cholesky factorization, its triangular solve and its selection and sorting
 * helpers against small dense references. A dense matrix goes through fromDense into one-based
 * column storage, factor allocates the output and work arrays and runs the routine, and the
 * resulting Factor can be expanded to dense form for comparison. The triangular solve is run as
 * task 1 and then task 2 on the same vector, which is overwritten in between. The helpers are
 * judged by what must hold afterwards, a partition by magnitude or an ascending order.
 */
#include "kkt/icf_factor.h"

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A symmetric matrix as the factorization takes it, built from a dense one.
struct SparseSym {
  int64_t n = 0;
  std::vector<double> diag, vals;
  std::vector<int32_t> rows;
  // One-based starts with n + 1 entries: column j occupies vals[colptr[j] - 1] up to, but not
  // including, vals[colptr[j + 1] - 1].
  std::vector<int64_t> colptr;
};

// Reads the lower triangle alone, so the caller's upper triangle has no effect. For {4, 1, 1, 9}
// it gives diag {4, 9}, vals {1}, rows {2} and colptr {1, 2, 2}.
SparseSym fromDense(int64_t n, const std::vector<double> &dense) {
  SparseSym s;
  s.n = n;
  s.colptr.push_back(1);
  for (int64_t j = 0; j < n; j++) {
    s.diag.push_back(dense[j * n + j]);
    for (int64_t i = j + 1; i < n; i++) {
      if (dense[i * n + j] == 0.0) continue;
      s.vals.push_back(dense[i * n + j]);
      s.rows.push_back(static_cast<int32_t>(i + 1));
    }
    s.colptr.push_back(static_cast<int64_t>(s.vals.size()) + 1);
  }
  return s;
}

struct Factor {
  std::vector<double> l, ldiag;
  std::vector<int32_t> lrow;
  std::vector<int64_t> lcolptr;
  double alpha = 0.0;
  int64_t n = 0;
  // L as a dense n x n lower triangle.
  std::vector<double> dense() const {
    std::vector<double> d(n * n, 0.0);
    for (int64_t j = 0; j < n; j++) {
      d[j * n + j] = ldiag[j];
      for (int64_t e = lcolptr[j]; e < lcolptr[j + 1]; e++) d[(lrow[e - 1] - 1) * n + j] = l[e - 1];
    }
    return d;
  }
  int64_t columnCount(int64_t j) const { return lcolptr[j + 1] - lcolptr[j]; }
};

Factor factor(const SparseSym &a, int64_t p, double alphaIn) {
  Factor f;
  f.n = a.n;
  const int64_t nnz = static_cast<int64_t>(a.vals.size());
  // Room for p entries per column beyond those of the matrix. The extra one keeps the arrays
  // non-empty for a diagonal matrix with p = 0.
  const size_t room = static_cast<size_t>(a.n * p + nnz + 1);
  f.l.assign(room, 0.0);
  f.lrow.assign(room, 0);
  f.ldiag.assign(a.n, 0.0);
  f.lcolptr.assign(a.n + 1, 0);
  std::vector<int32_t> iwork(3 * a.n + 1);
  std::vector<double> w1(a.n + 1), w2(a.n + 1);
  // The routine reads the starting shift from here and overwrites it with the final one.
  f.alpha = alphaIn;
  icfFactorShifted(&a.n, &nnz, a.vals.data(), a.diag.data(), a.colptr.data(), a.rows.data(),
                   f.l.data(), f.ldiag.data(), f.lcolptr.data(), f.lrow.data(), &p, &f.alpha,
                   iwork.data(), w1.data(), w2.data());
  return f;
}

// An SPD matrix: diagonal dominant, with a dense first column (fill everywhere below it) and
// a band of width two.
std::vector<double> arrowBand(int64_t n) {
  std::vector<double> d(n * n, 0.0);
  auto set = [&](int64_t i, int64_t j, double v) { d[i * n + j] = d[j * n + i] = v; };
  // Row 0 limits the dominance: its off-diagonal sum is n - 1 + 0.005 n (n - 1), which is 33.35
  // against a diagonal of 34 for n = 30. From n = 33 on the sum is larger than the diagonal.
  for (int64_t i = 0; i < n; i++) set(i, i, 4.0 + n + 0.1 * i);
  for (int64_t i = 1; i < n; i++) set(i, 0, 1.0 + 0.01 * i);
  for (int64_t i = 2; i < n; i++) set(i, i - 1, -0.5);
  return d;
}

// Dense Cholesky factor (lower, by rows).
std::vector<double> denseCholesky(int64_t n, std::vector<double> a) {
  for (int64_t j = 0; j < n; j++) {
    // The columns before j are final here, so row j's part of them can be subtracted from the
    // pivot before the root is taken.
    for (int64_t k = 0; k < j; k++) a[j * n + j] -= a[j * n + k] * a[j * n + k];
    a[j * n + j] = sqrt(a[j * n + j]);
    for (int64_t i = j + 1; i < n; i++) {
      for (int64_t k = 0; k < j; k++) a[i * n + j] -= a[i * n + k] * a[j * n + k];
      a[i * n + j] /= a[j * n + j];
    }
    // Clears what the input left above the diagonal, so the result can be compared entry by entry
    // with Factor::dense.
    for (int64_t i = 0; i < j; i++) a[i * n + j] = 0.0;
  }
  return a;
}

struct ShiftCase {
  std::string name;
  std::vector<double> dense;  // 2 x 2
  double alphaIn;
  double alphaOut;
};

class IcfShiftTest : public ::testing::TestWithParam<ShiftCase> {};

// The comparison is exact. Dividing by 512 changes just the binary exponent, so 0.001 / 512 / 512
// is the very double written as 3.814697265625e-9.
TEST_P(IcfShiftTest, EndsWithTheShiftOfTheAttemptSequence) {
  const ShiftCase &c = GetParam();
  const Factor f = factor(fromDense(2, c.dense), 2, c.alphaIn);
  EXPECT_EQ(f.alpha, c.alphaOut);
}

// Zero diagonal: 0.001, then /512 twice while the attempts succeed. A negative pivot at the
// first attempt doubles the shift, and a success off the bound ends the sequence.
INSTANTIATE_TEST_SUITE_P(
    Shifts, IcfShiftTest,
    ::testing::Values(ShiftCase{"PositiveDiagonal", {4.0, 0.0, 0.0, 9.0}, 0.0, 0.0},
                      ShiftCase{"ZeroDiagonal", {0.0, 0.0, 0.0, 2.0}, 0.0, 3.814697265625e-9},
                      ShiftCase{"ZeroDiagonalGivenBound", {0.0, 0.0, 0.0, 2.0}, 1.0,
                                1.0 / 512.0 / 512.0},
                      ShiftCase{"NegativePivotDoubles", {-1.0, 0.0, 0.0, 1.0}, 0.0, 2.0}),
    [](const ::testing::TestParamInfo<ShiftCase> &i) { return i.param.name; });

TEST(IcfFactorTest, PositiveDiagonalGivesItsSquareRoots) {
  const Factor f = factor(fromDense(3, {4.0, 0, 0, 0, 9.0, 0, 0, 0, 2.25}), 5, 0.0);
  EXPECT_EQ(f.ldiag, (std::vector<double>{2.0, 3.0, 1.5}));
  EXPECT_EQ(f.lcolptr.back(), 1);
}

class IcfCompleteTest : public ::testing::TestWithParam<int64_t> {};

// With room for every fill entry the factor is the exact Cholesky factor; columns of 21 or more
// kept entries go through the heap sort, shorter ones through the insertion sort.
TEST_P(IcfCompleteTest, EnoughMemoryGivesTheCholeskyFactor) {
  const int64_t n = GetParam();
  const std::vector<double> a = arrowBand(n);
  const Factor f = factor(fromDense(n, a), n, 0.0);
  EXPECT_EQ(f.alpha, 0.0);
  const std::vector<double> expected = denseCholesky(n, a), got = f.dense();
  for (int64_t k = 0; k < n * n; k++) EXPECT_NEAR(got[k], expected[k], 1e-12) << k;
  // Starting one past the column's first entry lets each row be compared with its predecessor; the
  // strict order also rules out a repeated row.
  for (int64_t j = 0; j < n; j++)
    for (int64_t e = f.lcolptr[j] + 1; e < f.lcolptr[j + 1]; e++)
      EXPECT_LT(f.lrow[e - 2], f.lrow[e - 1]);
  // Task 1 then task 2 solve L Lᵀ x = b.
  std::vector<double> b(n), x(n);
  for (int64_t i = 0; i < n; i++) b[i] = 1.0 + i;
  x = b;
  const int64_t one = 1, two = 2;
  icfTriangularSolve(&n, f.l.data(), f.ldiag.data(), f.lcolptr.data(), f.lrow.data(), x.data(), &one);
  icfTriangularSolve(&n, f.l.data(), f.ldiag.data(), f.lcolptr.data(), f.lrow.data(), x.data(), &two);
  for (int64_t i = 0; i < n; i++) {
    double s = 0.0;
    for (int64_t j = 0; j < n; j++) s += a[i * n + j] * x[j];
    EXPECT_NEAR(s, b[i], 1e-10);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IcfCompleteTest, ::testing::Values(10, 30),
                         [](const ::testing::TestParamInfo<int64_t> &i) {
                           // The first column has n - 1 entries below its diagonal, so n = 22 is
                           // the smallest size that reaches 21.
                           return i.param < 22 ? "InsertionSorted" : "HeapSorted";
                         });

// Eliminating the dense first column would fill the rest of the triangle. With p = 0 column 0
// still keeps 11 entries, columns 1 to 10 one each and the last none, as in the matrix.
TEST(IcfFactorTest, NoMemoryKeepsTheMatrixColumnCounts) {
  const int64_t n = 12;
  const SparseSym a = fromDense(n, arrowBand(n));
  const Factor f = factor(a, 0, 0.0);
  for (int64_t j = 0; j < n; j++) EXPECT_EQ(f.columnCount(j), a.colptr[j + 1] - a.colptr[j]) << j;
}

TEST(IcfFactorTest, KeepsTheLargestEntriesOfAColumn) {
  // Column 2 holds a small entry in row 3 and gets a larger fill entry in row 4 from column 1;
  // with p = 0 it keeps one entry, the larger one.
  const int64_t n = 4;
  std::vector<double> d(n * n, 0.0);
  auto set = [&](int64_t i, int64_t j, double v) { d[i * n + j] = d[j * n + i] = v; };
  for (int64_t i = 0; i < n; i++) set(i, i, 10.0);
  set(1, 0, 1.0);
  set(2, 0, 0.1);
  set(3, 0, 3.0);
  set(2, 1, 0.05);
  // Eliminating column 1 turns the row 3 entry into 0.05 - 0.1 * 1 / 10 = 0.04 and creates -3 * 1
  // / 10 = -0.3 in row 4, so the choice has to go by magnitude.
  const Factor f = factor(fromDense(n, d), 0, 0.0);
  ASSERT_EQ(f.columnCount(1), 1);
  EXPECT_EQ(f.lrow[f.lcolptr[1] - 1], 4);
}

TEST(IcfTriangularSolveTest, DiagonalFactorDividesBySquares) {
  const int64_t n = 3, one = 1, two = 2;
  const std::vector<double> ldiag{2.0, 4.0, 0.5};
  // Equal starts mean empty columns, which is why the value and row arrays can be null. The first
  // task gives {4, 4, 2}, the second {2, 1, 4}.
  const std::vector<int64_t> colptr{1, 1, 1, 1};
  std::vector<double> r{8.0, 16.0, 1.0};
  icfTriangularSolve(&n, nullptr, ldiag.data(), colptr.data(), nullptr, r.data(), &one);
  icfTriangularSolve(&n, nullptr, ldiag.data(), colptr.data(), nullptr, r.data(), &two);
  EXPECT_EQ(r, (std::vector<double>{2.0, 1.0, 4.0}));
}

struct SelectCase {
  std::string name;
  int64_t n;
  int64_t k;
  int distinct;  // magnitudes drawn from this many values (ties when small)
};

class IcfSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(IcfSelectTest, PartitionsAroundTheKthMagnitude) {
  const SelectCase &c = GetParam();
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> pick(0, c.distinct - 1);
  std::vector<double> x(c.n);
  // Centred on zero, so with distinct = 3 the values are -0.5, 0 and 0.5, and an ordering by
  // signed value would fail.
  for (double &v : x) v = (pick(gen) - c.distinct / 2) * 0.5;
  std::vector<int32_t> keys(c.n);
  for (int64_t i = 0; i < c.n; i++) keys[i] = static_cast<int32_t>(c.n - i);
  icfSelectLargest(&c.n, x.data(), keys.data(), &c.k);
  std::vector<int32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  // Has to stop the test on failure, since the checks below use the keys as indexes into x.
  for (int64_t i = 0; i < c.n; i++) ASSERT_EQ(sorted[i], i + 1);  // a permutation
  // The kth smallest magnitude ends at place k, and the n - k largest follow it: for n = 101 and k
  // = 40 there are 39 before and 61 after.
  const double kth = fabs(x[keys[c.k - 1] - 1]);
  for (int64_t i = 0; i < c.n; i++) {
    const double v = fabs(x[keys[i] - 1]);
    if (i < c.k - 1) {
      EXPECT_LE(v, kth) << i;
    } else if (i > c.k - 1) {
      EXPECT_GE(v, kth) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IcfSelectTest,
                         ::testing::Values(SelectCase{"Two", 2, 1, 100},
                                           SelectCase{"FirstOfMany", 50, 1, 1000},
                                           SelectCase{"LastOfMany", 50, 50, 1000},
                                           SelectCase{"Middle", 101, 40, 1000},
                                           SelectCase{"ManyTies", 200, 150, 3},
                                           SelectCase{"AllEqual", 64, 20, 1}),
                         [](const ::testing::TestParamInfo<SelectCase> &i) { return i.param.name; });

class IcfSortTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(IcfSortTest, BothSortsAscend) {
  const int64_t n = GetParam();
  std::mt19937 gen(static_cast<unsigned>(n));
  // A hundred keys out of 40 values must repeat, so the largest size covers duplicates; size 0
  // covers an empty array.
  std::uniform_int_distribution<int32_t> pick(1, 40);
  std::vector<int32_t> keys(n);
  for (int32_t &k : keys) k = pick(gen);
  std::vector<int32_t> expected = keys, a = keys, b = keys;
  std::sort(expected.begin(), expected.end());
  icfInsertionSort(&n, a.data());
  icfHeapSort(&n, b.data());
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IcfSortTest, ::testing::Values(0, 1, 2, 21, 100),
                         [](const ::testing::TestParamInfo<int64_t> &i) {
                           return "N" + std::to_string(i.param);
                         });

}  // namespace
