// MA57 symmetric scaling: the factors MA57BD computes, and the expansion, matching and heap
// routines underneath.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sparse/ma57_scaling.h"
#include "sparse/ma57_test_support.h"

namespace {

class Ma57ScalingTest : public Ma57Fixture<::testing::Test> {
 protected:

  // Scale factor of variable v (1-based) and BIGA after a factorization.
  static double factorOf(const Ma57Factorization &f, int64_t v) {
    return f.fact[f.lfact - f.n() - 2 + v];
  }
  static double biga(const Ma57Factorization &f) { return f.fact[f.lfact - 1]; }
};

TEST_F(Ma57ScalingTest, DiagonalMatrixScalesToUnitDiagonal) {
  CooMatrix m;
  m.n = 3;
  m.add(1, 1, 4.0);
  m.add(2, 2, -9.0);
  m.add(3, 3, 0.25);
  Ma57Factorization f(m, 1);
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_DOUBLE_EQ(factorOf(f, 1), 0.5);
  EXPECT_DOUBLE_EQ(factorOf(f, 2), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(factorOf(f, 3), 2.0);
  EXPECT_DOUBLE_EQ(biga(f), 1.0);
  EXPECT_DOUBLE_EQ(f.fact[0], 1.0);  // D^-1 of the scaled diagonal, one block per variable
  EXPECT_DOUBLE_EQ(f.fact[1], -1.0);
  EXPECT_DOUBLE_EQ(f.fact[2], 1.0);
  EXPECT_DOUBLE_EQ(f.rinfo[15], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(f.rinfo[16], 2.0);
  EXPECT_EQ(f.rinfo[17], 9.0);  // largest value before scaling
}

TEST_F(Ma57ScalingTest, UntouchedVariableKeepsFactorOne) {
  CooMatrix m;
  m.n = 4;
  m.add(1, 1, 2.0);
  m.add(1, 2, 1.0);
  m.add(2, 2, 8.0);
  m.add(2, 4, 3.0);
  m.add(4, 4, 5.0);
  Ma57Factorization f(m, 1);
  f.factor(ctx);
  EXPECT_EQ(f.info[0], 4);
  EXPECT_EQ(factorOf(f, 3), 1.0);
  EXPECT_EQ(f.keep, Ma57Factorization(m, 1).keep);  // the positions are restored
}

// Variables 2 and 3 couple only to variable 1, so one of them stays unmatched: the cheap
// assignment gives column 1 to row 2, and column 2 then finds no free row, so variable 3 is left.
// The reduced problem [[1, 2], [2, 0]] is matched at zero cost (factors 1); variable 3 takes the
// reciprocal of its largest scaled coupling, 1 / (8 * 1).
TEST_F(Ma57ScalingTest, UnmatchedVariableTakesItsNeighbourFactor) {
  CooMatrix m;
  m.n = 3;
  m.add(1, 1, 1.0);
  m.add(1, 2, 2.0);
  m.add(1, 3, 8.0);
  Ma57Factorization f(m, 1);
  f.factor(ctx);
  EXPECT_EQ(f.info[0], 4);
  EXPECT_EQ(factorOf(f, 1), 1.0);
  EXPECT_EQ(factorOf(f, 2), 1.0);
  EXPECT_EQ(factorOf(f, 3), 0.125);
  EXPECT_EQ(f.keep, Ma57Factorization(m, 1).keep);
}

TEST_F(Ma57ScalingTest, WithoutScalingTheFactorsReportOne) {
  CooMatrix m;
  m.n = 2;
  m.add(1, 1, 3.0);
  m.add(2, 2, 5.0);
  Ma57Factorization f(m, 1);
  f.icntl[14] = 0;
  f.factor(ctx);
  EXPECT_EQ(f.rinfo[15], 1.0);
  EXPECT_EQ(f.rinfo[16], 1.0);
  EXPECT_EQ(biga(f), 5.0);
}

// Structurally nonsingular matrices: every scaled entry is at most 1 and every row reaches 1.
TEST_F(Ma57ScalingTest, ScaledEntriesAreAtMostOne) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> magnitude(-6.0, 6.0), chance(0.0, 1.0);
  for (int trial = 0; trial < 5; trial++) {
    CooMatrix m;
    m.n = 60;
    for (int32_t i = 1; i <= m.n; i++) {
      for (int32_t j = i; j <= m.n; j++) {
        if (i != j && (j == i + 1 || chance(rng) > 0.08)) continue;
        if (i == j && chance(rng) > 0.7) continue;  // some empty diagonals
        m.add(j, i, (chance(rng) < 0.5 ? -1.0 : 1.0) * pow(10.0, magnitude(rng)));
      }
      if (i < m.n) m.add(i, i + 1, 1.0 + i);  // a path keeps the matrix structurally nonsingular
    }
    Ma57Factorization f(m, 4);
    f.factor(ctx);
    ASSERT_GE(f.info[0], 0);
    std::vector<double> rowLargest(m.n + 1, 0.0);
    for (int64_t k = 0; k < m.nz(); k++) {
      double scaled = fabs(factorOf(f, m.row[k]) * m.val[k] * factorOf(f, m.col[k]));
      EXPECT_LE(scaled, 1.0 + 1e-12);
      rowLargest[m.row[k]] = std::max(rowLargest[m.row[k]], scaled);
      rowLargest[m.col[k]] = std::max(rowLargest[m.col[k]], scaled);
    }
    for (int64_t i = 1; i <= m.n; i++) EXPECT_NEAR(rowLargest[i], 1.0, 1e-12);
    EXPECT_LE(biga(f), 1.0 + 1e-12);
    EXPECT_LE(f.rinfo[15], f.rinfo[16]);
  }
}

TEST(Ma57ExpandSymmetricTest, MirroredEntriesComeFirstBySourceColumn) {
  // Lower triangle of a full 3 x 3 matrix by columns: (1,1) (2,1) (3,1) | (2,2) (3,2) | (3,3).
  int64_t n = 3, yes = 1;
  std::vector<int64_t> start = {1, 4, 6, 7}, rows = {1, 2, 3, 2, 3, 3, 0, 0, 0}, iw(3);
  std::vector<double> a = {11, 21, 31, 22, 32, 33, 0, 0, 0};
  MA57expandSymmetric(&n, rows.data(), start.data(), &yes, a.data(), iw.data());
  EXPECT_EQ(start, (std::vector<int64_t>{1, 4, 7, 10}));
  EXPECT_EQ(rows, (std::vector<int64_t>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(a, (std::vector<double>{11, 21, 31, 21, 22, 32, 31, 32, 33}));
}

struct Store {
  int64_t n;
  std::vector<int64_t> ip, irn;
  std::vector<double> cost;
};

struct MatchingResult {
  int64_t num;
  std::vector<int64_t> iperm;
  std::vector<double> u, d;
};

MatchingResult match(const Store &s) {
  int64_t n = s.n, ne = static_cast<int64_t>(s.irn.size());
  MatchingResult r{0, std::vector<int64_t>(n), std::vector<double>(n), std::vector<double>(n)};
  std::vector<int64_t> jperm(n), out(n), pr(n), q(n), l(n);
  MA57weightedMatching(&n, &ne, s.ip.data(), s.irn.data(), s.cost.data(), r.iperm.data(), &r.num,
                       jperm.data(), out.data(), pr.data(), q.data(), l.data(), r.u.data(),
                       r.d.data());
  return r;
}

// Entries whose repeats cancelled carry an infinite cost.
TEST(Ma57MatchingTest, InfiniteCostsAreNeverMatched) {
  // Column 1: rows 1 (cost 0) and 2 (infinite); column 2: row 1 (infinite).
  Store offDiagonal{2, {1, 3, 4}, {1, 2, 1}, {0.0, INFINITY, INFINITY}};
  // Column 1: row 1 (cost 0); column 2: row 2 (infinite), a row nothing else reaches.
  Store diagonal{2, {1, 2, 3}, {1, 2}, {0.0, INFINITY}};
  for (const Store &s : {offDiagonal, diagonal}) {
    MatchingResult r = match(s);
    EXPECT_EQ(r.num, 1);
    EXPECT_EQ(r.iperm, (std::vector<int64_t>{1, -2}));
  }
}

// All costs equal: the cheap assignment matches row 1 to the last column unless the column is
// long, a rule that applies only above order 50.
TEST(Ma57MatchingTest, LongColumnRuleOnlyAboveOrderFifty) {
  for (int64_t n : {50, 51}) {
    Store s{n, {}, {}, {}};
    for (int64_t j = 1; j <= n; j++) {
      s.ip.push_back(static_cast<int64_t>(s.irn.size()) + 1);
      for (int64_t i = 1; i <= n; i++) s.irn.push_back(i);
    }
    s.ip.push_back(static_cast<int64_t>(s.irn.size()) + 1);
    s.cost.assign(s.irn.size(), 0.0);
    MatchingResult r = match(s);
    EXPECT_EQ(r.num, n);
    EXPECT_EQ(r.iperm[0], n == 50 ? 50 : 1) << "order " << n;
  }
}

// Random costs need the shortest-path search: the matching is perfect and the duals certify it.
TEST(Ma57MatchingTest, DualsCertifyTheMatching) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> cost(0.0, 10.0), chance(0.0, 1.0);
  for (int trial = 0; trial < 5; trial++) {
    Store s{40, {}, {}, {}};
    for (int64_t j = 1; j <= s.n; j++) {
      s.ip.push_back(static_cast<int64_t>(s.irn.size()) + 1);
      for (int64_t i = 1; i <= s.n; i++) {
        if (i != j && chance(rng) > 0.3) continue;
        s.irn.push_back(i);
        s.cost.push_back(cost(rng));
      }
    }
    s.ip.push_back(static_cast<int64_t>(s.irn.size()) + 1);
    MatchingResult r = match(s);
    ASSERT_EQ(r.num, s.n);
    std::vector<int> columnUsed(s.n + 1, 0);
    for (int64_t j = 1; j <= s.n; j++) {
      for (int64_t k = s.ip[j - 1]; k < s.ip[j]; k++) {
        int64_t i = s.irn[k - 1];
        double slack = s.cost[k - 1] - r.u[i - 1] - r.d[j - 1];
        EXPECT_GE(slack, -1e-12);
        if (r.iperm[i - 1] == j) {
          EXPECT_NEAR(slack, 0.0, 1e-12);
        }
      }
    }
    for (int64_t i = 1; i <= s.n; i++) columnUsed[r.iperm[i - 1]]++;
    for (int64_t j = 1; j <= s.n; j++) EXPECT_EQ(columnUsed[j], 1);
  }
}

TEST(Ma57HeapTest, RemovalKeepsTheHeapInBothDirections) {
  const double keys[6] = {5.0, 1.0, 4.0, 2.0, 3.0, 0.5};
  for (int64_t iway : {1, 2}) {
    int64_t n = 6, qlen = 6;
    // A valid heap of rows 1..6 for the direction, built by sorting.
    std::vector<int64_t> q = {1, 2, 3, 4, 5, 6}, l(6);
    std::sort(q.begin(), q.end(), [&](int64_t a, int64_t b) {
      return iway == 1 ? keys[a - 1] > keys[b - 1] : keys[a - 1] < keys[b - 1];
    });
    for (int64_t p = 1; p <= 6; p++) l[q[p - 1] - 1] = p;
    int64_t pos = 2;
    int64_t removed = q[1];
    MA57heapRemove(&pos, &qlen, &n, q.data(), keys, l.data(), &iway);
    EXPECT_EQ(qlen, 5);
    for (int64_t p = 1; p <= qlen; p++) {
      EXPECT_NE(q[p - 1], removed);
      EXPECT_EQ(l[q[p - 1] - 1], p);
      if (p > 1) {
        double parent = keys[q[p / 2 - 1] - 1], child = keys[q[p - 1] - 1];
        EXPECT_TRUE(iway == 1 ? parent >= child : parent <= child);
      }
    }
  }
}

}  // namespace
