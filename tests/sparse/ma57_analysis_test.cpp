// MA57 controls and analysis: defaults, errors and warnings, the permuted row store and the
// KEEP contract checked on a table of matrices under every ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sparse/ma57.h"
#include "sparse_test_util.h"

namespace {

// Runs MA57AD on small matrices and checks the status, the INFO forecasts and the layout it leaves
// in KEEP. The fixture owns the matrix and the arrays of one analysis; a test adjusts ICNTL or
// writes a given order into KEEP, calls run, and then reads KEEP through the 1-based accessors.
// Single cases pin exact numbers, while checkKeepContract rebuilds the row store and the assembly
// tree from KEEP alone for a table of matrices and orderings.
struct Ma57Analysis {
  CooMatrix m;
  int64_t icntl[kMa57IcntlLength];
  double cntl[kMa57CntlLength];
  int64_t info[kMa57InfoLength] = {};
  double rinfo[kMa57RinfoLength] = {};
  std::vector<int64_t> keep, iwork;

  // The sizes are read from the member m, which is declared before keep and so is already filled,
  // and not from the moved-from parameter. KEEP gets its full length here so that a given order
  // can be written before run.
  explicit Ma57Analysis(CooMatrix matrix, int64_t ordering = 2)
      : m(std::move(matrix)), keep(ma57KeepLength(m.n, m.nz())), iwork(5 * m.n) {
    MA57setControls(cntl, icntl);
    icntl[5] = ordering;
  }
  int64_t run(int64_t lkeepDelta = 0) {
    const int64_t n = m.n, ne = m.nz(), lkeep = ma57KeepLength(n, ne) + lkeepDelta;
    // Resizing keeps the leading values, so an order placed in KEEP beforehand survives. The array
    // really shrinks with a negative delta, and LKEEP then states its true length.
    keep.resize(std::max<int64_t>(lkeep, 1));
    MA57AD(&n, &ne, m.row.data(), m.col.data(), &lkeep, keep.data(), iwork.data(), icntl, info,
           rinfo);
    return info[0];
  }
  int64_t nsteps() const { return keep[ma57KeepNsteps(m.n)]; }
  int64_t nzSlots() const { return keep[ma57KeepNzSlots(m.n)]; }
  // Takes a pivot position, whereas node takes a variable; the two agree only where the order is
  // the identity. keep[i - 1] turns variable i into its position.
  int64_t lrow(int64_t p) const { return keep[ma57KeepLrow(m.n) + p - 1]; }
  int64_t node(int64_t i) const { return keep[ma57KeepNode(m.n) + i - 1]; }
  int64_t nstk(int64_t s) const { return keep[ma57KeepNstk(m.n) + s - 1]; }
  int64_t map(int64_t k) const { return keep[ma57KeepMap(m.n) + k - 1]; }
  int64_t icol(int64_t t) const { return keep[ma57KeepIcol(m.n, m.nz()) + t - 1]; }
};

// The values are all 1.0 because MA57AD receives only the row and column indices.
CooMatrix entries(int64_t n, std::initializer_list<std::array<int32_t, 2>> list) {
  CooMatrix m;
  m.n = n;
  for (auto e : list) m.add(e[0], e[1], 1.0);
  return m;
}

TEST(Ma57Controls, DefaultsAsTabled) {
  double cntl[kMa57CntlLength];
  int64_t icntl[kMa57IcntlLength];
  MA57setControls(cntl, icntl);
  EXPECT_EQ(std::vector<double>(cntl, cntl + 5), (std::vector<double>{0.01, 1e-20, 0.5, 0, 0}));
  EXPECT_EQ(
      std::vector<int64_t>(icntl, icntl + kMa57IcntlLength),
      (std::vector<int64_t>{6, 6, 6, -1, 2, 5, 1, 0, 10, 0, 16, 16, 10, 100, 1, 0, 0, 0, 0, 0}));
}

// One row per status of the analysis: matrix, ordering, LKEEP offset, INFO(1), INFO(2), INFO(36).
struct StatusCase {
  const char *name;
  CooMatrix matrix;
  int64_t ordering;
  int64_t lkeepDelta;
  std::vector<int64_t> givenOrder;
  int64_t info1, info2, info36;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }

class Ma57Status : public ::testing::TestWithParam<StatusCase> {};

TEST_P(Ma57Status, InfoAndOrderingInEffect) {
  const StatusCase &c = GetParam();
  Ma57Analysis a(c.matrix, c.ordering);
  // Has to precede run, which passes KEEP as input. Cases without a given order copy nothing.
  std::copy(c.givenOrder.begin(), c.givenOrder.end(), a.keep.begin());
  EXPECT_EQ(a.run(c.lkeepDelta), c.info1);
  EXPECT_EQ(a.info[1], c.info2);
  EXPECT_EQ(a.info[35], c.info36);
}

const CooMatrix kPath = entries(3, {{1, 1}, {1, 2}, {2, 3}, {3, 3}});

// The path has N = 3 and NE = 4, so LKEEP must be at least 5 * 3 + 4 + max(3, 4) + 42 = 65; one
// short is refused and INFO(2) returns the 64 that was passed. INFO(36) reports the ordering in
// effect: 7 becomes 2, while -3 comes back as it was given.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ma57Status,
    ::testing::Values(
        StatusCase{"LkeepOneShort", kPath, 2, -1, {}, -15, 5 * 3 + 4 + 4 + 42 - 1, 0},
        StatusCase{"LkeepExact", kPath, 2, 0, {}, 0, 0, 2},
        StatusCase{"GivenOrderRepeats", kPath, 1, 0, {2, 2, 3}, -9, 2, 0},
        StatusCase{"GivenOrderValid", kPath, 1, 0, {3, 1, 2}, 0, 0, 1},
        StatusCase{"NestedDissection", kPath, 4, 0, {}, -18, 0, 0},
        StatusCase{"AboveFiveRunsAsTwo", kPath, 7, 0, {}, 0, 0, 2},
        StatusCase{"NegativeRecorded", kPath, -3, 0, {}, 0, 0, -3},
        StatusCase{"MinimumDegree", kPath, 3, 0, {}, 0, 0, 3},
        StatusCase{"NoDenseDetection", kPath, 0, 0, {}, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Ma57Analysis, OrderAndEntryCountRefused) {
  CooMatrix m = entries(1, {});
  Ma57Analysis a(m);
  // For order 1 without entries 5 + 0 + 1 + 42 = 48 places are enough, so a length of 100 cannot
  // be the cause of the refusal.
  const int64_t zero = 0, one = 1, negative = -1, lkeep = 100;
  MA57AD(&zero, &zero, m.row.data(), m.col.data(), &lkeep, a.keep.data(), a.iwork.data(), a.icntl,
         a.info, a.rinfo);
  EXPECT_EQ(a.info[0], -1);
  EXPECT_EQ(a.info[1], 0);
  MA57AD(&one, &negative, m.row.data(), m.col.data(), &lkeep, a.keep.data(), a.iwork.data(),
         a.icntl, a.info, a.rinfo);
  EXPECT_EQ(a.info[0], -2);
  EXPECT_EQ(a.info[1], -1);
}

TEST(Ma57Analysis, OrderOneWithoutEntriesHasOneEmptyDiagonalSlot) {
  Ma57Analysis a(entries(1, {}));
  ASSERT_EQ(a.run(), 0);
  EXPECT_EQ(a.nsteps(), 1);
  EXPECT_EQ(a.nzSlots(), 1);
  EXPECT_EQ(a.keep[0], 1);
}

// Variables without couplings stay separate nodes, each with just its reserved diagonal slot.
TEST(Ma57Analysis, NoEntriesGiveOneSlotPerVariable) {
  Ma57Analysis a(entries(4, {}));
  ASSERT_EQ(a.run(), 0);
  EXPECT_EQ(a.nzSlots(), 4);
  EXPECT_EQ(a.nsteps(), 4);
}

class Ma57OutOfRange : public ::testing::TestWithParam<int64_t> {};

TEST_P(Ma57OutOfRange, EntryIgnoredAndMappedToZero) {
  Ma57Analysis a(entries(3, {{1, 2}, {0, 3}, {2, 3}}), GetParam());
  // Ordering 1 reads the pivot order from KEEP, so a valid permutation has to be there before the
  // run.
  if (GetParam() == 1) a.keep[0] = 1, a.keep[1] = 2, a.keep[2] = 3;
  ASSERT_EQ(a.run(), 1);
  EXPECT_EQ(a.info[2], 1);
  EXPECT_EQ(a.map(2), 0);
  // Three diagonal slots, none of them given as entries, plus the two couplings that are in range.
  EXPECT_EQ(a.nzSlots(), 3 + 2);
  // The entry starts as (0, 3), so the column shows whether the caller's arrays were changed: it
  // becomes 0 under the given order and stays 3 under the others.
  const bool zeroed = a.m.row[1] == 0 && a.m.col[1] == 0;
  EXPECT_EQ(zeroed, GetParam() == 1);
}

INSTANTIATE_TEST_SUITE_P(Orderings, Ma57OutOfRange, ::testing::Values(0, 1, 2),
                         [](const auto &info) { return "Ordering" + std::to_string(info.param); });

TEST(Ma57Analysis, RepeatedOffDiagonalKeepsTwoSlotsAndWarns) {
  Ma57Analysis a(entries(3, {{1, 2}, {2, 3}, {2, 1}}));
  ASSERT_EQ(a.run(), 2);
  EXPECT_EQ(a.info[3], 1);
  // Three reserved diagonals and three off-diagonal entries; (2, 1) is the same coupling as (1, 2)
  // but is not merged with it.
  EXPECT_EQ(a.nzSlots(), 3 + 3);
  EXPECT_NE(a.map(1), a.map(3));
  // Both in the row of the earlier pivot; the later entry in the lower slot.
  EXPECT_GT(a.map(1), a.map(3));
  EXPECT_EQ(a.icol(a.map(1)), a.icol(a.map(3)));
}

TEST(Ma57Analysis, DiagonalGivenThreeTimesTakesThreeSlotsSilently) {
  Ma57Analysis a(entries(2, {{2, 2}, {1, 2}, {2, 2}, {2, 2}}));
  ASSERT_EQ(a.run(), 0);
  // One diagonal slot per variable, one for the coupling, and two more for the second and third
  // (2, 2).
  EXPECT_EQ(a.nzSlots(), 2 + 1 + 2);
  const int64_t p = a.keep[1];
  int64_t start = 0;
  // Sums the rows before position p, which makes start + 1 the first slot of variable 2's row. The
  // test therefore holds whichever variable is pivoted first.
  for (int64_t q = 1; q < p; q++) start += a.lrow(q);
  EXPECT_EQ(a.map(1), start + 1);
  EXPECT_EQ(a.map(3), start + 2);
  EXPECT_EQ(a.map(4), start + 3);
  for (int64_t t = 1; t <= 3; t++) EXPECT_EQ(a.icol(start + t), 2);
}

TEST(Ma57Analysis, ChildWithTheLargestFrontIsVisitedLast) {
  // Given order 1..4: node 1 has front {1,3}, node 2 front {2,3,4}; both are children of 3.
  Ma57Analysis a(entries(4, {{1, 3}, {2, 3}, {2, 4}, {3, 4}}), 1);
  // ICNTL(12) = 1 keeps small nodes from being merged for their size alone, which the default of
  // 16 would allow.
  a.icntl[11] = 1;
  for (int64_t i = 0; i < 4; i++) a.keep[i] = i + 1;
  ASSERT_EQ(a.run(), 0);
  // The child fronts have sizes 2 and 3, already ascending, so the order comes back unchanged.
  EXPECT_EQ(std::vector<int64_t>(a.keep.begin(), a.keep.begin() + 4),
            (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(a.nsteps(), 3);  // 4 merges with 3: the rest of 3's front is 4's front
  EXPECT_EQ(a.nstk(3), 2);
}

TEST(Ma57Analysis, ForecastsOfOneDenseNode) {
  Ma57Analysis a(entries(3, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}));
  ASSERT_EQ(a.run(), 0);
  // With N = 3, NZ' = 6 and U = 4 the bounds below are 3 * 9 + 4 = 31 reals and 15 + 18 + 1 = 34
  // integers.
  EXPECT_EQ(a.nzSlots(), 6);
  // Factors 6 reals and 3 + (3 + 2) integers; with scaling requested (ICNTL(15) = 1) the
  // lower bounds 3(N + NZ') + U and 5N + 3NZ' + 1 decide, U = 1 + N.
  EXPECT_EQ(std::vector<int64_t>(a.info + 4, a.info + 12),
            (std::vector<int64_t>{6, 8, 3, 1, 31, 34, 31, 34}));
  EXPECT_EQ(a.rinfo[0], 6.0);
  EXPECT_EQ(a.rinfo[1], 14.0);
  // With F = w = 3 the lengths drop to 6 + 9 + 6 + 1 = 22 reals and 3 + 6 + 5 = 14 integers.
  a.icntl[14] = 0;
  ASSERT_EQ(a.run(), 0);
  // Without scaling: NZ' + F^2 + w(w+1)/2 + 1 reals and N + NZ' + 5 integers.
  EXPECT_EQ(std::vector<int64_t>(a.info + 8, a.info + 12), (std::vector<int64_t>{22, 14, 22, 14}));
}

// The KEEP contract, checked against the entry list and by a symbolic multifrontal pass: each
// front holds only variables of its own or later nodes, and the stack of contribution blocks
// empties exactly.
void checkKeepContract(const Ma57Analysis &a) {
  const CooMatrix &m = a.m;
  const int64_t n = m.n, nsteps = a.nsteps();
  // Inverse of the pivot order: the variable at each position, with 0 for a position not yet
  // taken, which is how a repeat is noticed.
  std::vector<int64_t> varAt(n + 1, 0);
  for (int64_t i = 1; i <= n; i++) {
    const int64_t p = a.keep[i - 1];
    ASSERT_GE(p, 1);
    ASSERT_LE(p, n);
    ASSERT_EQ(varAt[p], 0) << "position used twice";
    varAt[p] = i;
  }
  // Nodes are consecutive in the order and numbered increasingly.
  for (int64_t p = 2; p <= n; p++) ASSERT_LE(a.node(varAt[p - 1]), a.node(varAt[p]));
  ASSERT_EQ(a.node(varAt[1]), 1);
  ASSERT_EQ(a.node(varAt[n]), nsteps);
  // Row store: LROW sums to NZ'; MAP and ICOL agree with the entries.
  std::vector<int64_t> rowStart(n + 2, 0);
  // Row p occupies slots rowStart[p] + 1 to rowStart[p + 1]. Row lengths 3 and 1 give starts 0, 3
  // and 4, hence the extra elements at the end.
  for (int64_t p = 1; p <= n; p++) rowStart[p + 1] = rowStart[p] + a.lrow(p);
  ASSERT_EQ(rowStart[n + 1], a.nzSlots());
  std::vector<int> used(a.nzSlots() + 1, 0);
  for (int64_t k = 1; k <= m.nz(); k++) {
    const int64_t i = m.row[k - 1], j = m.col[k - 1];
    if (i < 1 || i > n || j < 1 || j > n) {
      ASSERT_EQ(a.map(k), 0);
      continue;
    }
    const int64_t slot = a.map(k);
    // An entry is stored in the row of whichever of its two variables is pivoted first, in either
    // triangle.
    const int64_t p = std::min(a.keep[i - 1], a.keep[j - 1]);
    ASSERT_GT(slot, rowStart[p]);
    ASSERT_LE(slot, rowStart[p + 1]);
    // The range checks above must come first, since slot indexes used here. A second entry in the
    // same slot finds a count of 1 and fails, so duplicates need slots of their own.
    ASSERT_EQ(used[slot]++, 0);
    const int64_t later = a.keep[i - 1] > a.keep[j - 1] ? i : j;
    ASSERT_EQ(a.icol(slot), later);
  }
  // The first slot of each row belongs to the diagonal, even when the matrix gives no diagonal
  // entry for that variable.
  for (int64_t p = 1; p <= n; p++) ASSERT_EQ(a.icol(rowStart[p] + 1), varAt[p]);
  // Symbolic multifrontal pass over the tree.
  std::vector<std::vector<int64_t>> stack;
  int64_t p = 1;
  for (int64_t s = 1; s <= nsteps; s++) {
    std::vector<int64_t> front;
    // Guards the pops below, which would otherwise read from an empty stack.
    ASSERT_LE(a.nstk(s), static_cast<int64_t>(stack.size()));
    for (int64_t c = 0; c < a.nstk(s); c++) {
      front.insert(front.end(), stack.back().begin(), stack.back().end());
      stack.pop_back();
    }
    // Becomes the position after the node's final pivot, so the node owns positions p to last - 1.
    int64_t last = p;
    while (last <= n && a.node(varAt[last]) == s) last++;
    for (int64_t q = p; q < last; q++)
      for (int64_t t = rowStart[q] + 1; t <= rowStart[q + 1]; t++) front.push_back(a.icol(t));
    std::sort(front.begin(), front.end());
    // Children and rows can bring in the same variable; assembly adds those into one row of the
    // front, so each counts once.
    front.erase(std::unique(front.begin(), front.end()), front.end());
    std::vector<int64_t> rest;
    for (int64_t v : front) {
      ASSERT_GE(a.keep[v - 1], p) << "variable of an earlier node in the front of node " << s;
      if (a.keep[v - 1] >= last) rest.push_back(v);
    }
    // A node with nothing left to pass on, such as a root, pushes no block, and NSTK must not
    // count it. Pushing empty blocks would leave the stack non-empty at the end.
    if (!rest.empty()) stack.push_back(rest);
    p = last;
  }
  ASSERT_EQ(p, n + 1);
  ASSERT_TRUE(stack.empty());
}

struct ContractCase {
  std::string name;
  CooMatrix matrix;
  int64_t ordering;
};

void PrintTo(const ContractCase &c, std::ostream *os) { *os << c.name; }

CooMatrix grid(int64_t k) {
  CooMatrix m;
  m.n = k * k;
  for (int32_t r = 0; r < k; r++)
    for (int32_t c = 0; c < k; c++) {
      // Numbers the points row by row from 1: with k = 9, r = 1 and c = 0 give 10. The two
      // conditions below stop at the right and lower edges, so 9 and 10 are not coupled.
      const int32_t v = static_cast<int32_t>(r * k + c + 1);
      m.add(v, v, 4.0);
      if (c + 1 < k) m.add(v, v + 1, -1.0);
      if (r + 1 < k) m.add(v, static_cast<int32_t>(v + k), -1.0);
    }
  return m;
}

// Rows 1..d dense among themselves and to everything: quasi-dense rows over a sparse band.
CooMatrix denseRowsOverBand(int64_t n, int64_t d) {
  CooMatrix m = tridiagonal(n);
  for (int32_t i = 1; i <= d; i++)
    for (int32_t j = i + 1; j <= n; j++) m.add(i, j, 0.5);
  return m;
}

std::vector<ContractCase> contractCases() {
  std::vector<ContractCase> cases;
  const std::vector<std::pair<std::string, CooMatrix>> matrices = {
      {"Tridiagonal", tridiagonal(30)},
      {"Arrowhead", arrowhead(60)},
      {"Grid", grid(9)},
      {"DenseRows", denseRowsOverBand(80, 3)},
      {"Random", randomSymmetric(70, 0.06, 0.7, 3)},
      {"RandomDenser", randomSymmetric(50, 0.3, 0.5, 4)},
      {"Saddle", randomSaddlePoint(40, 15, 0.08, 5)},
      {"QuasiDense",
       [] {
         CooMatrix m = tridiagonal(200);
         // Row i couples to the multiples of i + 1: row 1 to 2, 4, ..., 200 (100 entries), row 4
         // to 5, 10, ..., 200 (40 entries).
         for (int32_t i = 1; i <= 4; i++)
           for (int32_t j = i + 1; j <= 200; j += i + 1) m.add(i, j, 1.0);
         return m;
       }()},
      {"Duplicates",
       [] {
         CooMatrix m = randomSymmetric(25, 0.15, 1.0, 6);
         // The count is taken before the loop because add lengthens the list being walked.
         const int64_t nz = m.nz();
         // Repeats every third entry with its indices swapped, so the copies fall in the other
         // triangle; the entry (30, 1) after it lies outside the order of 25.
         for (int64_t k = 0; k < nz; k += 3) m.add(m.col[k], m.row[k], 0.25);
         m.add(30, 1, 1.0);
         return m;
       }()},
  };
  // Ordering 4 is left out because the analysis refuses it with -18.
  for (const auto &[name, matrix] : matrices)
    for (int64_t ordering : {0, 1, 2, 3})
      cases.push_back({name + "Ordering" + std::to_string(ordering), matrix, ordering});
  return cases;
}

class Ma57Contract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(Ma57Contract, KeepIsConsistent) {
  const ContractCase &c = GetParam();
  Ma57Analysis a(c.matrix, c.ordering);
  // The given order is the reverse one: variable 1 goes to position n and variable n to position
  // 1.
  if (c.ordering == 1)
    for (int64_t i = 0; i < c.matrix.n; i++) a.keep[i] = c.matrix.n - i;
  // Warnings are positive and allowed, since the Duplicates matrix has repeated and out-of-range
  // entries.
  ASSERT_GE(a.run(), 0);
  // A fatal failure in the helper returns only from the helper, so the INFO checks below still
  // run.
  checkKeepContract(a);
  EXPECT_GE(a.info[4], 0);
  EXPECT_EQ(a.info[7], a.nsteps());
  // The lengths that avoid compressing the stack cannot be smaller than those that rely on it.
  EXPECT_GE(a.info[8], a.info[10]);
  EXPECT_GE(a.info[9], a.info[11]);
}

INSTANTIATE_TEST_SUITE_P(Matrices, Ma57Contract, ::testing::ValuesIn(contractCases()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
