// MA57 approximate minimum degree: quasi-dense rows, mass elimination, supervariables and roots.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <vector>

#include "sparse/ma57.h"
#include "sparse/ma57_internal.h"
#include "sparse_test_util.h"

namespace {

struct AmdResult {
  std::vector<int64_t> ipe, nv;
  Ma57AmdCounts counts;
  // The graph as built (list starts and lengths), and IW and LEN as the ordering leaves them.
  std::vector<int64_t> start, startLen, builtIw, iw, len;
  // Head of the node that eliminates variable i (1-based).
  int64_t nodeHead(int64_t i) const { return nv[i - 1] > 0 ? i : -ipe[i - 1]; }
};

AmdResult order(const CooMatrix &m, bool detectDense) {
  const int64_t n = m.n, ne = m.nz(), lw = n + ne + std::max(n, ne);
  std::vector<int64_t> iw(lw), len(n), mark(n), degree(n), head(n), next(n), last(n), w(n), elen(n);
  AmdResult r{std::vector<int64_t>(n), std::vector<int64_t>(n), {}, {}, {}, {}, {}, {}};
  int64_t info[kMa57InfoLength] = {}, iwfr = 0;
  MA57buildGraph(n, ne, m.row.data(), m.col.data(), iw.data(), r.ipe.data(), len.data(), &iwfr,
                 mark.data(), info);
  r.start = r.ipe;
  r.startLen = len;
  r.builtIw = iw;
  const Ma57AmdWork work{r.nv.data(), degree.data(), head.data(), next.data(),
                         last.data(), w.data(),      elen.data()};
  MA57approxMinDegree(n, lw, r.ipe.data(), iwfr, len.data(), iw.data(), work, detectDense,
                      &r.counts);
  r.iw = iw;
  r.len = len;
  return r;
}

// Every off-diagonal entry must join two variables of one path to a root of the tree.
void expectEntriesOnRootPaths(const CooMatrix &m, const AmdResult &r) {
  auto onPathToRoot = [&](int64_t from, int64_t node) {
    for (int64_t h = from; h != 0; h = -r.ipe[h - 1])
      if (h == node) return true;
    return false;
  };
  for (int64_t k = 0; k < m.nz(); k++) {
    const int64_t a = r.nodeHead(m.row[k]), b = r.nodeHead(m.col[k]);
    EXPECT_TRUE(onPathToRoot(a, b) || onPathToRoot(b, a)) << m.row[k] << "," << m.col[k];
  }
}

// The arrowhead of order 100 has one row of 99 neighbours and 99 rows of one: with the
// population standard deviation the threshold is 72 (73 with the sample one).
TEST(Ma57Amd, DenseThresholdOfTheArrowhead) {
  const double mu = (99.0 + 99.0) / 100.0;
  const double sigma = sqrt((99.0 * 99.0 + 99.0) / 100.0 - mu * mu);
  EXPECT_EQ(MA57denseThreshold(mu, sigma), 72);
  EXPECT_EQ(MA57denseThreshold(mu, 0.0), -1);  // equal lengths: nothing quasi-dense
  EXPECT_EQ(MA57denseThreshold(2.0, 2.0), -1);
  // The single-precision 0.01 decides the integer part here: 47.0000000033 with it,
  // 46.9999999911 with 0.01 itself.
  EXPECT_EQ(MA57denseThreshold(1.0, 5.60538171), 47);
}

TEST(Ma57Amd, ArrowheadFullRowIsPostponedToTheLastNode) {
  const AmdResult r = order(arrowhead(100), true);
  EXPECT_EQ(r.nv[0], 1);
  EXPECT_EQ(r.ipe[0], 0);
  for (int64_t i = 2; i <= 100; i++) {
    EXPECT_EQ(r.nv[i - 1], 2) << i;
    EXPECT_EQ(r.ipe[i - 1], -1) << i;
  }
}

// A postponed row takes no part in the degree updates of the pivots next to it: the full row of
// the arrowhead keeps its list as built, word for word, through all 99 of them.
TEST(Ma57Amd, PostponedRowIsLeftAloneByThePivotsNextToIt) {
  const AmdResult r = order(arrowhead(100), true);
  EXPECT_EQ(r.counts.restarts, 0);
  ASSERT_EQ(r.startLen[0], 99);
  EXPECT_EQ(r.len[0], 99);
  const auto first = r.start[0] - 1;
  EXPECT_TRUE(std::equal(r.iw.begin() + first, r.iw.begin() + first + 99,
                         r.builtIw.begin() + first));
}

TEST(Ma57Amd, ArrowheadWithoutDetectionPostponesNothing) {
  const AmdResult r = order(arrowhead(100), false);
  EXPECT_EQ(r.counts.restarts, 0);
  // The full row is eliminated with its last neighbour: every front has two variables.
  for (int64_t i = 1; i <= 100; i++) {
    if (r.nv[i - 1] > 0) {
      EXPECT_EQ(r.nv[i - 1], 2) << i;
    }
  }
}

TEST(Ma57Amd, DenseMatrixIsOneNode) {
  CooMatrix m;
  m.n = 12;
  for (int32_t i = 1; i <= 12; i++)
    for (int32_t j = i; j <= 12; j++) m.add(i, j, 1.0);
  const AmdResult r = order(m, true);
  int64_t heads = 0;
  for (int64_t i = 1; i <= 12; i++) {
    if (r.nv[i - 1] == 0) continue;
    heads++;
    EXPECT_EQ(r.nv[i - 1], 12);
    EXPECT_EQ(r.ipe[i - 1], 0);
  }
  EXPECT_EQ(heads, 1);
}

TEST(Ma57Amd, NoOffDiagonalsGiveOneRootPerVariable) {
  CooMatrix m;
  m.n = 6;
  for (int32_t i = 1; i <= 6; i++) m.add(i, i, 1.0);
  const AmdResult r = order(m, true);
  EXPECT_EQ(r.nv, std::vector<int64_t>(6, 1));
  EXPECT_EQ(r.ipe, std::vector<int64_t>(6, 0));
}

TEST(Ma57Amd, IndistinguishableNeighboursShareANode) {
  // 1 - {2, 3}; 2 and 3 adjacent to each other and to 4, 5; 4 - 5 - 6 - 7 a path on.
  CooMatrix m;
  m.n = 7;
  for (auto [i, j] : std::vector<std::pair<int32_t, int32_t>>{
           {1, 2}, {1, 3}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}, {5, 6}, {6, 7}})
    m.add(i, j, 1.0);
  const AmdResult r = order(m, true);
  EXPECT_EQ(r.nodeHead(2), r.nodeHead(3));
  EXPECT_TRUE(r.nv[1] == 0 || r.nv[2] == 0);
}

// Quasi-dense rows over a band: postponed, then restarted when the band is done.
TEST(Ma57Amd, QuasiDenseRowsRestart) {
  CooMatrix m = tridiagonal(200);
  for (int32_t i = 1; i <= 4; i++)
    for (int32_t j = i + 1; j <= 200; j += i + 1) m.add(i, j, 1.0);
  const AmdResult on = order(m, true), off = order(m, false);
  EXPECT_GE(on.counts.restarts, 1);
  EXPECT_EQ(off.counts.restarts, 0);
  // The restart rebuilds the postponed lists, left as they were while postponed.
  expectEntriesOnRootPaths(m, on);
  expectEntriesOnRootPaths(m, off);
}

// Random patterns with a few quasi-dense rows: postponed, restarted, and still a valid tree.
TEST(Ma57Amd, QuasiDenseRowsOfRandomPatternsGiveAValidTree) {
  for (uint32_t seed = 1; seed <= 8; seed++) {
    CooMatrix m = tridiagonal(150);
    const CooMatrix extra = randomSymmetric(150, 0.01, 0.0, seed);
    for (int64_t k = 0; k < extra.nz(); k++) m.add(extra.row[k], extra.col[k], 1.0);
    for (int32_t i = 1; i <= 4; i++) {
      const int32_t dense = i * 7 + static_cast<int32_t>(seed);
      for (int32_t j = static_cast<int32_t>(seed % 3) + 1; j <= 150; j += i + 1)
        if (j != dense) m.add(dense, j, 1.0);
    }
    for (bool detect : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " detection " << detect);
      const AmdResult r = order(m, detect);
      if (detect) EXPECT_GE(r.counts.restarts, 1);
      expectEntriesOnRootPaths(m, r);
    }
  }
}

}  // namespace
