// MA57 solve: the pieces compose to the full solve, the argument checks, and the dense and the
// small path of a block agree.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "sparse/ma57_factor.h"
#include "sparse/ma57_test_support.h"

namespace {

// A saddle-point matrix with its constraint rows (zero diagonal) first: 2x2 pivots, delayed
// pivots and blocks of every size.
CooMatrix saddle() {
  CooMatrix m;
  m.n = 24;
  for (int32_t i = 9; i <= 24; i++) {
    m.add(i, i, i % 3 == 0 ? -1.5 : 2.0 + 0.1 * i);
    for (int32_t j = i + 1; j <= 24; j++) {
      if ((i * j) % 4 == 1) m.add(i, j, 0.3 - 0.01 * j);
    }
  }
  for (int32_t r = 1; r <= 8; r++) {
    for (int32_t j = 9; j <= 24; j++) {
      if ((r + 2 * j) % 5 == 0 || j == r + 8) m.add(j, r, 1.0 + 0.05 * r - 0.02 * j);
    }
  }
  return m;
}

// Order 11, every entry present, diagonally dominant: nodes of five variables give a first
// block with NROWS = 5 and NCOLS = 11.
CooMatrix denseDefinite() {
  CooMatrix m;
  m.n = 11;
  for (int32_t i = 1; i <= 11; i++) {
    m.add(i, i, 20.0 + i);
    for (int32_t j = i + 1; j <= 11; j++) m.add(i, j, 1.0 / (i + j));
  }
  return m;
}

std::vector<double> rightHandSides(int64_t n, int64_t nrhs) {
  std::vector<double> b(static_cast<size_t>(n * nrhs));
  for (size_t i = 0; i < b.size(); i++) {
    b[i] = 1.0 + static_cast<double>((i * 5) % 11) - 0.5 * static_cast<double>(i % 3);
  }
  return b;
}

double largestDifference(const std::vector<double> &x, const std::vector<double> &y) {
  double d = 0.0;
  for (size_t i = 0; i < x.size(); i++) d = std::max(d, fabs(x[i] - y[i]));
  return d;
}

using Ma57SolveTest = Ma57Fixture<::testing::Test>;

struct ComposeCase {
  const char *name;
  int64_t scaling, nrhs;
};

class Ma57ComposeTest : public Ma57SolveTest, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(Ma57ComposeTest, PiecesComposeToTheFullSolve) {
  Ma57Factorization f(saddle(), 6);
  f.icntl[14] = GetParam().scaling;
  f.icntl[12] = 6;  // both dense and small blocks
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  ASSERT_GT(f.info[21], 0);  // 2x2 pivots present
  const int64_t nrhs = GetParam().nrhs;
  const std::vector<double> b = rightHandSides(f.n(), nrhs);

  std::vector<double> full = b, pieces = b, zero = b, forward = b, seven = b, four;
  f.solve(ctx, 1, full, nrhs);
  ASSERT_EQ(f.info[0], 0);
  for (int64_t k = 0; k < nrhs; k++) {
    std::vector<double> column(b.begin() + k * f.n(), b.begin() + (k + 1) * f.n());
    std::vector<double> x(full.begin() + k * f.n(), full.begin() + (k + 1) * f.n());
    EXPECT_LT(relativeResidual(f.matrix, x, column), 1e-13);
  }
  for (int64_t job : {2, 3, 4}) f.solve(ctx, job, pieces, nrhs);
  EXPECT_LT(largestDifference(full, pieces), 1e-12);
  f.solve(ctx, 0, zero, nrhs);
  EXPECT_EQ(zero, full);
  f.solve(ctx, 2, forward, nrhs);
  f.solve(ctx, 3, forward, nrhs);
  seven = four = forward;
  f.solve(ctx, 4, four, nrhs);
  f.solve(ctx, 7, seven, nrhs);
  EXPECT_EQ(seven, four);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Ma57ComposeTest,
                         ::testing::Values(ComposeCase{"ScaledOneColumn", 1, 1},
                                           ComposeCase{"ScaledThreeColumns", 1, 3},
                                           ComposeCase{"UnscaledOneColumn", 0, 1},
                                           ComposeCase{"UnscaledThreeColumns", 0, 3}),
                         [](const ::testing::TestParamInfo<ComposeCase> &info) {
                           return std::string(info.param.name);
                         });

struct SolveCheck {
  const char *name;
  int64_t n, nrhs, lrhsShortBy, lwShortBy;
  int64_t info1;
  int64_t (*info2)(int64_t n, int64_t nrhs, int64_t lrhs);
};

const SolveCheck kSolveChecks[] = {
    {"OrderZero", 0, 1, 0, 0, -1, [](int64_t n, int64_t, int64_t) { return n; }},
    {"NoRightHandSide", 4, 0, 0, 0, -16, [](int64_t, int64_t nrhs, int64_t) { return nrhs; }},
    {"LeadingDimensionShort", 4, 1, 1, 0, -11,
     [](int64_t, int64_t, int64_t lrhs) { return lrhs; }},
    {"WorkShort", 4, 2, 0, 1, -17, [](int64_t n, int64_t nrhs, int64_t) { return n * nrhs; }},
};

class Ma57SolveCheckTest : public Ma57SolveTest,
                           public ::testing::WithParamInterface<SolveCheck> {};

TEST_P(Ma57SolveCheckTest, RefusesAndLeavesTheRightHandSide) {
  const SolveCheck &c = GetParam();
  Ma57Factorization f(denseDefinite(), 1);
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  int64_t job = 1, n = c.n, nrhs = c.nrhs, lrhs = 4 - c.lrhsShortBy;
  int64_t lw = std::max<int64_t>(n * nrhs - c.lwShortBy, 0);
  std::vector<double> rhs(8, 3.0), w(8);
  MA57CD(&job, &n, f.fact.data(), &f.lfact, f.ifact.data(), &f.lifact, &nrhs, rhs.data(), &lrhs,
         w.data(), &lw, f.iw1.data(), f.icntl.data(), f.info.data(), ctx);
  EXPECT_EQ(f.info[0], c.info1);
  EXPECT_EQ(f.info[1], c.info2(n, nrhs, lrhs));
  EXPECT_EQ(rhs, std::vector<double>(8, 3.0));
}

INSTANTIATE_TEST_SUITE_P(Checks, Ma57SolveCheckTest, ::testing::ValuesIn(kSolveChecks),
                         [](const ::testing::TestParamInfo<SolveCheck> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(Ma57SolveTest, ArraysWithoutFactorsAreRefused) {
  Ma57Factorization f(denseDefinite(), 1);
  f.fact.assign(500, 0.0);
  f.ifact.assign(500, 0);
  f.lfact = f.lifact = 500;
  std::vector<double> x(11, 1.0);
  f.solve(ctx, 1, x, 1);
  EXPECT_EQ(f.info[0], kMa57FactorsIncomplete);
  EXPECT_EQ(x, std::vector<double>(11, 1.0));
}

TEST_F(Ma57SolveTest, DenseAndSmallPathsAgree) {
  Ma57Factorization dense(denseDefinite(), 5);
  dense.icntl[12] = 10;  // NCOLS = ICNTL(13) + 1: dense
  dense.factor(ctx);
  ASSERT_EQ(dense.info[0], 0);
  ASSERT_EQ(dense.ifact[3], 11);  // first block: NCOLS
  ASSERT_EQ(dense.ifact[4], 5);   //              NROWS
  Ma57Factorization small = dense;
  small.icntl[12] = 11;  // NCOLS = ICNTL(13): small
  for (int64_t nrhs : {1, 2}) {
    for (int64_t job : {1, 2, 3, 4}) {
      std::vector<double> x = rightHandSides(11, nrhs), y = x;
      dense.solve(ctx, job, x, nrhs);
      small.solve(ctx, job, y, nrhs);
      EXPECT_LT(largestDifference(x, y), 1e-14) << "job " << job << ", " << nrhs << " columns";
    }
  }
}

// The diagonal piece with 2x2 pivots inside dense and small blocks: the coupling reads the old
// values of both rows in either path.
TEST_F(Ma57SolveTest, DiagonalPieceOfTwoByTwoPivotsAgreesInBothPaths) {
  Ma57Factorization dense(saddle(), 24);
  dense.icntl[14] = 0;
  dense.icntl[12] = 0;
  dense.factor(ctx);
  ASSERT_EQ(dense.info[0], 0);
  ASSERT_GT(dense.info[21], 0);
  Ma57Factorization small = dense;
  small.icntl[12] = 1000;
  for (int64_t job : {3, 1}) {
    std::vector<double> x = rightHandSides(24, 2), y = x;
    dense.solve(ctx, job, x, 2);
    small.solve(ctx, job, y, 2);
    EXPECT_LT(largestDifference(x, y), 1e-13) << "job " << job;
  }
}

// The work array is scratch: the interior-point systems hand it over unfilled, so a solve must
// write every entry of it that it reads. Garbage in it leaves every piece's result unchanged.
TEST_F(Ma57SolveTest, WorkArrayContentsAreNeverRead) {
  // Nodes of five: blocks with variables beyond their pivots, whose updates pass through W.
  for (const CooMatrix &m : {saddle(), denseDefinite()}) {
    Ma57Factorization f(m, 5);
    f.icntl[12] = 0;  // every block of five pivots or more through the dense path
    f.icntl[14] = 0;
    f.factor(ctx);
    ASSERT_EQ(f.info[0], 0);
    for (int64_t nrhs : {1, 2}) {
      for (int64_t job : {1, 2, 3, 4}) {
        std::vector<double> x = rightHandSides(f.n(), nrhs), y = x;
        f.solve(ctx, job, x, nrhs);
        int64_t lw = f.n() * nrhs, lrhs = f.n(), n = f.n();
        std::vector<double> w(static_cast<size_t>(lw), NAN);
        MA57CD(&job, &n, f.fact.data(), &f.lfact, f.ifact.data(), &f.lifact, &nrhs, y.data(),
               &lrhs, w.data(), &lw, f.iw1.data(), f.icntl.data(), f.info.data(), ctx);
        EXPECT_EQ(x, y) << "order " << n << ", job " << job << ", " << nrhs << " columns";
      }
    }
  }
}

}  // namespace
