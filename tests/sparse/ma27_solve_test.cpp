// MA27 solve, and the whole MA27 road on a table of random matrices against dense LAPACK.
#include <gtest/gtest.h>

#include <string>

#include "ma27_runner.h"

namespace {

// Variables 1..5 couple to all of 1..14 and variable 6 to 15, so that with the identity order
// the first node eliminates 5 pivots in a front of 14.
CooMatrix fiveByFourteen() {
  CooMatrix m;
  m.n = 15;
  for (int32_t i = 1; i <= 15; i++) m.add(i, i, 20.0 + i);
  for (int32_t i = 1; i <= 5; i++)
    for (int32_t j = i + 1; j <= 14; j++) m.add(i, j, 1.0 / (i + j));
  m.add(6, 15, 0.5);
  return m;
}

TEST(Ma27Solve, GatheredAndIndirectBlocksAgree) {
  const CooMatrix m = fiveByFourteen();
  std::vector<double> b(m.n);
  for (int64_t i = 0; i < m.n; i++) b[i] = 1.0 + static_cast<double>(i % 4);
  std::vector<std::vector<double>> results;
  for (int64_t threshold : {int64_t{-1}, int64_t{0}, int64_t{1} << 40}) {
    Ma27Run run(m);
    run.icntl[4] = 1;
    for (int64_t i = 0; i < m.n; i++) run.ikeep[i] = i + 1;
    ASSERT_EQ(run.analyse(1), 0);
    ASSERT_EQ(run.factor(), 0);
    ASSERT_EQ(run.iw[1], 14);  // first block: NCOLS = 14, NROWS = 5
    ASSERT_EQ(run.iw[2], 5);
    if (threshold >= 0)
      for (int k = 5; k < 25; k++) run.icntl[k] = threshold;
    results.push_back(run.solve(b));
    EXPECT_LT(relativeResidual(m, results.back(), b), 1e-14);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

// One row per random matrix: kind, order, density, seed.
struct Ma27RandomCase {
  std::string name;
  CooMatrix matrix;
};

void PrintTo(const Ma27RandomCase &c, std::ostream *os) { *os << c.name; }

std::vector<Ma27RandomCase> randomCases() {
  std::vector<Ma27RandomCase> cases;
  for (uint32_t seed = 1; seed <= 12; seed++) {
    const int64_t n = 5 + 7 * seed;
    cases.push_back({"Indefinite" + std::to_string(seed), randomNonsingular(n, 0.15, 0.8, seed)});
    cases.push_back({"ZeroDiagonals" + std::to_string(seed), randomNonsingular(n, 0.2, 0.3, seed)});
    cases.push_back({"Saddle" + std::to_string(seed), randomSaddlePoint(n, n / 3 + 1, 0.1, seed)});
  }
  // Singular: exact zero rows and exactly dependent rows.
  for (uint32_t seed = 1; seed <= 4; seed++) {
    CooMatrix m = randomSymmetric(20, 0.2, 1.0, 100 + seed);
    m.n += 3;
    m.add(21, 21, 0.0);
    m.add(22, 22, 2.0);
    m.add(22, 23, 2.0);
    m.add(23, 23, 2.0);
    cases.push_back({"Singular" + std::to_string(seed), m});
  }
  return cases;
}

class Ma27Random : public ::testing::TestWithParam<Ma27RandomCase> {};

TEST_P(Ma27Random, ResidualAndInertia) {
  const CooMatrix &m = GetParam().matrix;
  double smallest = 0.0;
  const int64_t negative = negativeEigenvalues(m, &smallest);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  const int64_t status = run.factor();
  ASSERT_TRUE(status == 0 || status == 3) << status;
  EXPECT_EQ(run.info[14], negative);
  std::vector<double> x(m.n);
  for (int64_t i = 0; i < m.n; i++) x[i] = 1.0 + 0.25 * static_cast<double>(i % 5);
  if (status == 3) {
    x[20] = x[21] = x[22] = 0.0;  // a consistent right-hand side for the singular rows
  }
  const std::vector<double> b = multiply(m, x);
  EXPECT_LT(relativeResidual(m, run.solve(b), b), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Matrices, Ma27Random, ::testing::ValuesIn(randomCases()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
