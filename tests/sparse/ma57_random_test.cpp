// MA57 factorization and solve on random matrices against the dense reference: the residual of
// the solve and the inertia INFO(24) against the eigenvalues from LAPACK, on fronts wide enough
// for the deferred block updates and the blasDgemm update of the contribution block, also over
// several groups of panels.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "sparse/ma57_test_support.h"

namespace {

enum class Shape { kDefinite, kIndefinite, kSaddle };

struct RandomCase {
  const char *name;
  Shape shape;
  int64_t n;        // order (saddle: primal part, plus n / 3 constraint rows)
  double density;   // of the off-diagonal entries
  int64_t maxNode;  // variables per tree node; 0: the tree of the analysis
  int64_t blockSize;  // ICNTL(11)
  int64_t scaling;    // ICNTL(15)
  bool level3;        // the fronts reach the blasDgemm updates
};

// Saddle matrices number their constraint rows (zero diagonal) first, so that the elimination
// meets them early: 2x2 pivots and delayed pivots.
CooMatrix randomMatrix(const RandomCase &c, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0), chance(0.0, 1.0);
  CooMatrix m;
  const int32_t constraints = c.shape == Shape::kSaddle ? static_cast<int32_t>(c.n / 3) : 0;
  const int32_t first = constraints + 1;  // first primal variable
  m.n = c.n + constraints;
  std::vector<double> rowSum(static_cast<size_t>(m.n + 1), 0.0);
  for (int32_t i = first; i <= m.n; i++) {
    for (int32_t j = i + 1; j <= m.n; j++) {
      if (chance(rng) >= c.density) continue;
      double v = value(rng);
      m.add(j, i, v);
      rowSum[i] += fabs(v);
      rowSum[j] += fabs(v);
    }
  }
  for (int32_t i = first; i <= m.n; i++) {
    double d = c.shape == Shape::kDefinite ? rowSum[i] + 1.0 : 4.0 * value(rng);
    m.add(i, i, d);
  }
  for (int32_t r = 1; r <= constraints; r++) {
    m.add(r, first + static_cast<int32_t>(rng() % c.n), 1.0);  // every row couples
    for (int32_t j = first; j <= m.n; j++) {
      if (chance(rng) < c.density) m.add(r, j, value(rng));
    }
  }
  return m;
}

using Ma57RandomTest = Ma57Fixture<::testing::TestWithParam<RandomCase>>;

TEST_P(Ma57RandomTest, SolvesAndCountsNegativeEigenvalues) {
  const RandomCase &c = GetParam();
  for (uint64_t seed = 1; seed <= 3; seed++) {
    CooMatrix m = randomMatrix(c, seed);
    double smallest = 0.0;
    int64_t negative = negativeEigenvalues(m, &smallest);
    ASSERT_GT(smallest, 1e-8) << "seed " << seed << " gives a nearly singular matrix";

    Ma57Factorization f(m, c.maxNode);
    f.icntl[10] = c.blockSize;
    f.icntl[14] = c.scaling;
    const std::vector<int64_t> positions(f.keep.begin(), f.keep.begin() + m.n);
    f.factor(ctx);
    if (c.maxNode == 0 && c.shape == Shape::kDefinite) {
      EXPECT_EQ(f.info[0], 0) << "the forecasts of the analysis suffice without delays";
    }
    if (f.info[0] == -3 || f.info[0] == -4) f.factorGrowing(ctx);
    ASSERT_EQ(f.info[0], 0) << "seed " << seed;
    EXPECT_EQ(f.info[24], m.n);
    EXPECT_EQ(std::vector<int64_t>(f.keep.begin(), f.keep.begin() + m.n), positions);
    EXPECT_EQ(f.info[23], negative) << "seed " << seed;
    if (c.level3) {
      EXPECT_GT(f.rinfo[4], 0.0);  // operations inside blasDgemm
    }

    std::vector<double> b(static_cast<size_t>(m.n));
    for (int64_t i = 0; i < m.n; i++) b[i] = 1.0 + static_cast<double>(i % 7);
    std::vector<double> x = b;
    f.solve(ctx, 1, x, 1);
    ASSERT_EQ(f.info[0], 0);
    // Backward-stable up to the growth a threshold of 0.01 allows.
    EXPECT_LT(relativeResidual(m, x, b), 1e-11) << "seed " << seed;
  }
}

const RandomCase kRandomCases[] = {
    {"SparseDefinite", Shape::kDefinite, 40, 0.1, 1, 16, 1, false},
    {"SparseIndefinite", Shape::kIndefinite, 40, 0.1, 1, 16, 1, false},
    {"SparseIndefiniteUnscaled", Shape::kIndefinite, 40, 0.1, 1, 16, 0, false},
    {"OneDenseFront", Shape::kIndefinite, 70, 0.5, 100, 16, 1, true},
    {"SmallBlocks", Shape::kIndefinite, 50, 0.5, 100, 3, 0, true},
    {"BlockSizeZeroActsAsOne", Shape::kIndefinite, 30, 0.5, 100, 0, 0, false},
    {"WideContributionBlocks", Shape::kIndefinite, 90, 0.6, 20, 16, 1, true},
    {"WideContributionBlocksUnscaled", Shape::kDefinite, 90, 0.6, 20, 16, 0, true},
    {"Saddle", Shape::kSaddle, 45, 0.15, 4, 16, 1, false},
    {"SaddleSingleVariableNodes", Shape::kSaddle, 45, 0.1, 1, 16, 0, false},
    {"SaddleOneFront", Shape::kSaddle, 60, 0.3, 100, 8, 0, true},
    // Contribution blocks and fully summed parts of several groups of panels (over 128 rows).
    {"ContributionBlockOfSeveralPanelGroups", Shape::kIndefinite, 400, 0.5, 60, 16, 1, true},
    {"DeferredUpdatesOfSeveralPanelGroups", Shape::kIndefinite, 400, 0.5, 300, 16, 0, true},
    {"SaddleWideFronts", Shape::kSaddle, 90, 0.5, 24, 16, 1, true},
    {"AnalysedDefinite", Shape::kDefinite, 150, 0.05, 0, 16, 1, false},
    {"AnalysedDefiniteDense", Shape::kDefinite, 80, 0.6, 0, 16, 1, true},
    {"AnalysedIndefinite", Shape::kIndefinite, 150, 0.05, 0, 16, 1, false},
    {"AnalysedSaddle", Shape::kSaddle, 120, 0.06, 0, 16, 1, false},
    {"AnalysedSaddleUnscaled", Shape::kSaddle, 120, 0.06, 0, 16, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Matrices, Ma57RandomTest, ::testing::ValuesIn(kRandomCases),
                         [](const ::testing::TestParamInfo<RandomCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
