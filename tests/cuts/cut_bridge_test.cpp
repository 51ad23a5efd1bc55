// The cut-generator bridge: cuts the generators must find on small rows, the filter and array
// contract of the returned cuts, and the answers when a generator throws, an output array cannot
// be allocated or the rows are malformed. Outputs are released with the library's free helpers.
#include "cuts/cut_bridge.h"

#include <gtest/gtest.h>

#include <CglCutGenerator.hpp>
#include <CoinError.hpp>
#include <OsiCuts.hpp>
#include <OsiRowCut.hpp>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/memory.h"
#include "cuts/osi_cut_view.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// Rows in the bridge's input form.
struct Rows {
  int numCols = 0;
  // Row i occupies the positions starts[i] to starts[i] + lengths[i] - 1 of cols and vals.
  std::vector<int> starts, lengths, cols;
  std::vector<double> vals, rhs, lo, up, x;
  std::vector<char> sense;
  // One mark per column, read differently by the generators: for cliques 1 is a binary column and
  // 0 is not; for the rounding cuts 0 is an integer column and -1 a continuous one.
  std::vector<int> marks;

  void add(std::vector<int> c, std::vector<double> v, char s, double b) {
    // The start is the number of entries so far, so it must be taken before the new ones are
    // appended. The number of columns, the bounds, the point and the marks are left for the caller
    // to fill.
    starts.push_back(static_cast<int>(cols.size()));
    lengths.push_back(static_cast<int>(c.size()));
    cols.insert(cols.end(), c.begin(), c.end());
    vals.insert(vals.end(), v.begin(), v.end());
    sense.push_back(s);
    rhs.push_back(b);
  }
  int numRows() const { return static_cast<int>(rhs.size()); }
  int nnz() const { return static_cast<int>(cols.size()); }
};

// The outputs of one bridge call; sentinels show what was written, the arrays are released with
// the free helpers as the callers do.
struct Cuts {
  // Differs from the 0 that the bridge writes when it finds no cut, so a test can tell an
  // untouched count from an empty result.
  static constexpr int kUnset = -7;
  int count = kUnset, nnz = kUnset;
  int *begin = nullptr, *length = nullptr, *index = nullptr;
  double *value = nullptr, *rhs = nullptr;
  char *sense = nullptr;
  // The helpers take the address of the pointer, and they run here also after calls that allocated
  // nothing, with the pointers still null.
  ~Cuts() {
    freeIntArray(&begin), freeIntArray(&length), freeIntArray(&index);
    freeDoubleArray(&value), freeDoubleArray(&rhs), freeCharArray(&sense);
  }
  bool nothingAllocated() const {
    return !begin && !length && !index && !value && !rhs && !sense;
  }
  // Cut k as "c*x_j ... <= rhs" with its coefficients sorted by column.
  std::string text(int k) const {
    // Sorting makes the text independent of the order in which a generator lists the columns.
    std::vector<std::pair<int, double>> terms;
    for (int t = begin[k]; t < begin[k] + length[k]; ++t) terms.push_back({index[t], value[t]});
    std::sort(terms.begin(), terms.end());
    std::string s;
    // The casts drop fractions, so the text suits cuts with whole coefficients and right-hand
    // sides.
    for (auto &[j, a] : terms) s += std::to_string(static_cast<int>(a)) + "*x" + std::to_string(j) + " ";
    return s + sense[k] + " " + std::to_string(static_cast<int>(rhs[k]));
  }
  // Left-hand side of cut k at the point x. It exceeds rhs[k] when the point violates the cut.
  double activity(int k, const double *x) const {
    double a = 0;
    for (int t = begin[k]; t < begin[k] + length[k]; ++t) a += value[t] * x[index[t]];
    return a;
  }
};

int clique(const Rows &r, double minViolation, Cuts &c) {
  return generateCliqueCutsRaw(r.numRows(), r.numCols, r.nnz(), r.starts.data(), r.lengths.data(),
                               r.cols.data(), kMachineEpsilon, kInf, minViolation, r.vals.data(),
                               r.lo.data(), r.up.data(), r.rhs.data(), r.sense.data(), r.x.data(),
                               r.marks.data(), 0, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                               &c.value, &c.rhs, &c.sense);
}

// x0 + x1 <= 1, x1 + x2 <= 1, x0 + x2 <= 1 over three binaries, each row in the given sense
// ("G" rows negated, "E" rows as equalities).
Rows triangle(std::vector<double> x, char sense = 'L') {
  Rows r;
  r.numCols = 3;
  // Turning a row round needs the sign change on both sides: x0 + x1 <= 1 becomes -x0 - x1 >= -1.
  const double s = sense == 'G' ? -1.0 : 1.0;
  r.add({0, 1}, {s, s}, sense, s);
  r.add({1, 2}, {s, s}, sense, s);
  r.add({0, 2}, {s, s}, sense, s);
  r.lo = {0, 0, 0};
  r.up = {1, 1, 1};
  r.x = std::move(x);
  r.marks = {1, 1, 1};
  return r;
}

// At (0.5, 0.5, 0.5) each row holds with equality, so none of them is violated. The three pairwise
// conflicts together allow at most one variable at 1, and that clique has the sum 1.5.
TEST(CliqueBridge, RootFindsTheTriangleClique) {
  Rows r = triangle({0.5, 0.5, 0.5});
  Cuts c;
  ASSERT_EQ(clique(r, -1.0, c), 1);
  // Fatal assertions guard the count because the lines below read the output arrays.
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.nnz, 3);
  EXPECT_EQ(c.begin[0], 0);
  EXPECT_EQ(c.text(0), "1*x0 1*x1 1*x2 L 1");
}

struct CliqueCase {
  const char *name;
  std::vector<double> x;
  double minViolation;
  char sense;
  std::vector<int> marks;
  const char *cut;  // the one cut that comes back, or nullptr for none
};

constexpr const char *kTriangle = "1*x0 1*x1 1*x2 L 1";
constexpr const char *kEdge12 = "1*x1 1*x2 L 1";

class CliqueCases : public ::testing::TestWithParam<CliqueCase> {};

// The return value is 1 with a cut and 0 without. In the empty case the count is still written as
// 0, but no array is allocated.
TEST_P(CliqueCases, ReturnsTheCliquesThatQualify) {
  const CliqueCase &p = GetParam();
  Rows r = triangle(p.x, p.sense);
  r.marks = p.marks;
  Cuts c;
  // The failure message asks for a positive count first, as the arrays may be null and the count
  // may still be the unset value.
  ASSERT_EQ(clique(r, p.minViolation, c), p.cut ? 1 : 0) << (c.count > 0 ? c.text(0) : "");
  if (p.cut) {
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.text(0), p.cut);
  } else {
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(c.nothingAllocated());
  }
}

// Three times 0.34 is 1.02, above the node limit of 1.001; 0.5 + 0.5 + 0.0005 = 1.0005 is below it
// and passes just at the root. With x0 at 1 or 0 the other two columns sum to 1.2 and their own
// row comes back. Without the third mark, x0 + x1 is exactly 1 and violates nothing.
INSTANTIATE_TEST_SUITE_P(
    Points, CliqueCases,
    ::testing::Values(
        // At a node only cliques with a sum of x of at least 1.001 come back.
        CliqueCase{"node_sum_1_02", {0.34, 0.34, 0.34}, 0.001, 'L', {1, 1, 1}, kTriangle},
        CliqueCase{"node_sum_1_0005", {0.5, 0.5, 0.0005}, 0.001, 'L', {1, 1, 1}, nullptr},
        CliqueCase{"root_sum_1_0005", {0.5, 0.5, 0.0005}, -1.0, 'L', {1, 1, 1}, kTriangle},
        // Columns at 0 or 1 are never members, nor columns not marked binary: what is left is
        // the violated row itself, or nothing.
        CliqueCase{"member_at_one", {1.0, 0.6, 0.6}, -1.0, 'L', {1, 1, 1}, kEdge12},
        CliqueCase{"member_at_zero", {0.0, 0.6, 0.6}, -1.0, 'L', {1, 1, 1}, kEdge12},
        CliqueCase{"member_general_integer", {0.5, 0.5, 0.5}, -1.0, 'L', {1, 1, 0}, nullptr},
        // The same rows given as ">=" rows or as equalities.
        CliqueCase{"greater_rows", {0.5, 0.5, 0.5}, -1.0, 'G', {1, 1, 1}, kTriangle},
        CliqueCase{"equality_rows", {0.5, 0.5, 0.5}, -1.0, 'E', {1, 1, 1}, kTriangle}),
    [](const ::testing::TestParamInfo<CliqueCase> &info) { return std::string(info.param.name); });

// x0 - x1 <= 1.5 with x0 integer and x1 continuous, both in [0, 10], separated at (1.5, 0); the
// row is also given as its negation (">=") and as an equality with a continuous slack x2.
enum class MirGenerator { First, Second };
struct MirCase {
  const char *name;
  MirGenerator generator;
  char sense;
};

// The three forms describe the same set in x0 and x1. The equality adds x2 with x0 - x1 + x2 =
// 1.5; in the other two forms x2 is a column without entries. The point (1.5, 0, 0) satisfies the
// row with equality and breaks only the integrality of x0.
Rows mirRows(char sense) {
  Rows r;
  r.numCols = 3;
  if (sense == 'G') r.add({0, 1}, {-1, 1}, 'G', -1.5);
  if (sense == 'L') r.add({0, 1}, {1, -1}, 'L', 1.5);
  if (sense == 'E') r.add({0, 1, 2}, {1, -1, 1}, 'E', 1.5);
  r.lo = {0, 0, 0};
  r.up = {10, 10, 10};
  r.x = {1.5, 0, 0};
  r.marks = {0, -1, -1};
  return r;
}

class MirCases : public ::testing::TestWithParam<MirCase> {};

// Rounding x0 - x1 <= 1.5 gives, for instance, x0 - 2 x1 <= 1, which the point violates by 0.5.
// The test does not demand this form: it asks that at least one returned cut is violated at the
// point and that each returned cut holds at the feasible grid points.
TEST_P(MirCases, FindsAValidCutViolatedAtThePoint) {
  const MirCase &p = GetParam();
  Rows r = mirRows(p.sense);
  // Both generators share one signature, so the call below serves either of them.
  auto run = p.generator == MirGenerator::First ? generateMirCutsRaw : generateMir2CutsRaw;
  Cuts c;
  ASSERT_EQ(run(r.numRows(), r.numCols, r.nnz(), r.starts.data(), r.lengths.data(), r.cols.data(),
                kInf, r.vals.data(), r.lo.data(), r.up.data(), r.rhs.data(), r.sense.data(),
                r.x.data(), r.marks.data(), 0, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                &c.value, &c.rhs, &c.sense),
            1);
  ASSERT_GE(c.count, 1);
  bool violated = false;
  int total = 0;
  for (int k = 0; k < c.count; ++k) {
    EXPECT_EQ(c.sense[k], 'L');
    // The cuts are packed without gaps: each begins where the one before it ended, and the lengths
    // add up to nnz.
    EXPECT_EQ(c.begin[k], total);
    total += c.length[k];
    violated = violated || c.activity(k, r.x.data()) > c.rhs[k] + 1e-6;
    // Valid: every mixed-integer point of the row satisfies the cut.
    for (int xi = 0; xi <= 10; ++xi) {
      // Multiples of 0.25 are exact in binary, so the loop hits 10 precisely and the feasibility
      // tests below have no rounding error.
      for (double s = 0; s <= 10; s += 0.25) {
        // The equality fixes the slack: x0 = 2 and x1 = 0.5 give 1.5 - 2 + 0.5 = 0. Points that
        // need a slack outside [0, 10] are not feasible and are skipped. The other forms have no
        // slack and rely on the row test alone.
        const double slack = p.sense == 'E' ? 1.5 - xi + s : 0.0;
        if (slack < 0 || slack > 10 || xi - s > 1.5) continue;
        const double point[] = {static_cast<double>(xi), s, slack};
        EXPECT_LE(c.activity(k, point), c.rhs[k] + 1e-9) << "x0=" << xi << " x1=" << s;
      }
    }
  }
  EXPECT_EQ(total, c.nnz);
  EXPECT_TRUE(violated);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MirCases,
    ::testing::Values(MirCase{"mir_less", MirGenerator::First, 'L'},
                      MirCase{"mir_greater", MirGenerator::First, 'G'},
                      MirCase{"mir_equality", MirGenerator::First, 'E'},
                      MirCase{"mir2_less", MirGenerator::Second, 'L'}),
    [](const ::testing::TestParamInfo<MirCase> &info) { return std::string(info.param.name); });

// At x0 = 1 and x1 = 0 the row has room to spare, and the rounded cut x0 - 2 x1 <= 1 holds with
// equality, so there is nothing to separate.
TEST(MirBridge, NothingToRoundGivesZeroAndAllocatesNothing) {
  Rows r = mirRows('L');
  r.x = {1.0, 0, 0};  // integral: no rounding cut is violated
  Cuts c;
  EXPECT_EQ(generateMirCutsRaw(r.numRows(), r.numCols, r.nnz(), r.starts.data(), r.lengths.data(),
                               r.cols.data(), kInf, r.vals.data(), r.lo.data(), r.up.data(),
                               r.rhs.data(), r.sense.data(), r.x.data(), r.marks.data(), 0,
                               &c.count, &c.nnz, &c.begin, &c.length, &c.index, &c.value, &c.rhs,
                               &c.sense),
            0);
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.nothingAllocated());
}

// Builds lb <= row <= ub. The cut copies the arrays it is given, so the argument vectors may go
// out of scope on return.
OsiRowCut rowCut(std::vector<int> cols, std::vector<double> vals, double lb, double ub) {
  OsiRowCut cut;
  cut.setRow(static_cast<int>(cols.size()), cols.data(), vals.data());
  cut.setLb(lb);
  cut.setUb(ub);
  return cut;
}

// Three of the six cuts survive, in the order of insertion. Their lengths 2, 1 and 2 give the
// starts 0, 2 and 3 and five entries in total. The last one, x0 - 2 x4 >= 3, is delivered as -x0 +
// 2 x4 <= -3, so a caller meets the sense L throughout.
TEST(BridgeCuts, DropsCutsWithoutFiniteRightHandSideOrCoefficients) {
  OsiCuts cuts;
  cuts.insert(rowCut({0}, {1}, -kInf, kInf));                  // rhs at +infinity
  cuts.insert(rowCut({1, 2}, {2, 3}, -kInf, 5));                     // kept
  cuts.insert(rowCut({}, {}, -kInf, 1));                             // no coefficient
  cuts.insert(rowCut({0}, {1}, -kInf, -kInf));                  // rhs at -infinity
  // The infinity test has no margin: a right-hand side a tiny fraction below the limit still
  // counts as finite.
  cuts.insert(rowCut({3}, {4}, -kInf, kInf * (1 - 1e-15)));     // just inside: kept
  cuts.insert(rowCut({0, 4}, {1, -2}, 3, kInf));                     // only below: negated
  Cuts c;
  ASSERT_EQ(bridgeRowCuts(cuts, kInf, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                          &c.value, &c.rhs, &c.sense),
            1);
  ASSERT_EQ(c.count, 3);
  EXPECT_EQ(c.nnz, 5);
  EXPECT_EQ(std::vector<int>(c.begin, c.begin + 3), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(std::vector<int>(c.length, c.length + 3), (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(std::vector<int>(c.index, c.index + 5), (std::vector<int>{1, 2, 3, 0, 4}));
  EXPECT_EQ(std::vector<double>(c.value, c.value + 5), (std::vector<double>{2, 3, 4, -1, 2}));
  EXPECT_EQ(c.rhs[0], 5);
  EXPECT_EQ(c.rhs[1], kInf * (1 - 1e-15));
  EXPECT_EQ(c.rhs[2], -3);
  EXPECT_EQ(std::string(c.sense, 3), "LLL");
}

// The return value 1 means that the generator produced cuts, not that some passed the filter. Here
// the count is 0 and yet the six arrays exist, so a caller has to read the count and has to free
// the arrays in this case too.
TEST(BridgeCuts, AllDroppedGivesOneWithZeroLengthArrays) {
  OsiCuts cuts;
  cuts.insert(rowCut({0}, {1}, -kInf, kInf));
  cuts.insert(rowCut({}, {}, -kInf, 1));
  Cuts c;
  ASSERT_EQ(bridgeRowCuts(cuts, kInf, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                          &c.value, &c.rhs, &c.sense),
            1);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.nnz, 0);
  EXPECT_TRUE(c.begin && c.length && c.index && c.value && c.rhs && c.sense);
}

// With no cut at all, the count is set to 0 but nnz is not written, so nnz has no meaning after a
// return of 0.
TEST(BridgeCuts, NoCutGivesZeroWithCountZero) {
  OsiCuts cuts;
  Cuts c;
  EXPECT_EQ(bridgeRowCuts(cuts, kInf, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                          &c.value, &c.rhs, &c.sense),
            0);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.nnz, Cuts::kUnset);
  EXPECT_TRUE(c.nothingAllocated());
}

TEST(BridgeCuts, FailedAllocationGivesZeroAndKeepsNothing) {
  OsiCuts cuts;
  cuts.insert(rowCut({1, 2}, {2, 3}, -kInf, 5));
  Cuts c;
  {
    // Three allocations succeed and the next one fails, so arrays that already exist have to be
    // released and their pointers reset. The count stays unset, which shows that it is not written
    // before the arrays are in place. The block ends the failure mode before the checks and the
    // cleanup.
    AllocationFailure fail(3);
    EXPECT_EQ(bridgeRowCuts(cuts, kInf, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                            &c.value, &c.rhs, &c.sense),
              0);
  }
  EXPECT_EQ(c.count, Cuts::kUnset);
  EXPECT_TRUE(c.nothingAllocated());
}

// A generator that throws what a generator may throw.
enum class Throw { CoinErr, BadAlloc, Other };
class ThrowingGenerator : public CglCutGenerator {
 public:
  explicit ThrowingGenerator(Throw what) : what_(what) {}
  void generateCuts(const OsiSolverInterface &, OsiCuts &cs,
                    const CglTreeInfo = CglTreeInfo()) override {
    cs.insert(rowCut({0}, {1}, -kInf, 1));  // a cut already made is not returned
    if (what_ == Throw::CoinErr) throw CoinError("test", "generateCuts", "ThrowingGenerator");
    if (what_ == Throw::BadAlloc) throw std::bad_alloc();
    // An int is no std::exception, so a handler for that type would let it through; the bridge
    // needs a catch-all to stop it.
    throw 42;
  }
  // Required because the base class declares it as pure virtual.
  CglCutGenerator *clone() const override { return new ThrowingGenerator(*this); }

 private:
  Throw what_;
};

class ThrowingGenerators : public ::testing::TestWithParam<Throw> {};

// The interface object is left empty, since this generator ignores it. The count stays unset,
// while a run that finds nothing sets it to 0: with the same return value of 0, this is how the
// two outcomes can be told apart.
TEST_P(ThrowingGenerators, GiveZeroAndWriteNothing) {
  ThrowingGenerator generator(GetParam());
  OsiOmbrixCutSolverInterface view;
  Cuts c;
  EXPECT_EQ(bridgeRunGenerator(generator, view, kInf, &c.count, &c.nnz, &c.begin, &c.length,
                               &c.index, &c.value, &c.rhs, &c.sense),
            0);
  EXPECT_EQ(c.count, Cuts::kUnset);
  EXPECT_TRUE(c.nothingAllocated());
}

std::string throwName(const ::testing::TestParamInfo<Throw> &info) {
  // Indexed by the enum value, so the order must follow the declaration of Throw.
  const char *names[] = {"coin_error", "bad_alloc", "other"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Exceptions, ThrowingGenerators,
                         ::testing::Values(Throw::CoinErr, Throw::BadAlloc, Throw::Other),
                         throwName);

// The outputs of the zero-half routine (integer coefficients and right-hand sides).
struct IntCuts {
  int count = Cuts::kUnset, nnz = Cuts::kUnset;
  // Coefficients and right-hand sides are int arrays here, so they go back through freeIntArray
  // and not through freeDoubleArray.
  int *begin = nullptr, *length = nullptr, *index = nullptr, *value = nullptr, *rhs = nullptr;
  char *sense = nullptr;
  bool nothingAllocated() const {
    return !begin && !length && !index && !value && !rhs && !sense;
  }
  ~IntCuts() {
    freeIntArray(&begin), freeIntArray(&length), freeIntArray(&index);
    freeIntArray(&value), freeIntArray(&rhs), freeCharArray(&sense);
  }
};

struct MalformedCase {
  const char *name;
  // Damages one property of good rows. The row count is passed separately because Rows derives it
  // from rhs and so could not report a negative number. A plain function pointer is enough, as the
  // lambdas capture nothing.
  void (*spoil)(Rows &r, int &numRows);
};

class MalformedRows : public ::testing::TestWithParam<MalformedCase> {};

// Both bridges get the same spoiled rows and have to refuse them before writing an output; the
// count stays unset, as after an exception.
TEST_P(MalformedRows, GiveZeroAndWriteNothing) {
  Rows r = triangle({0.5, 0.5, 0.5});
  int numRows = r.numRows();
  GetParam().spoil(r, numRows);
  Cuts c;
  EXPECT_EQ(generateCliqueCutsRaw(numRows, r.numCols, r.nnz(), r.starts.data(), r.lengths.data(),
                                  r.cols.data(), kMachineEpsilon, kInf, -1.0, r.vals.data(),
                                  r.lo.data(), r.up.data(), r.rhs.data(), r.sense.data(),
                                  r.x.data(), r.marks.data(), 0, &c.count, &c.nnz, &c.begin,
                                  &c.length, &c.index, &c.value, &c.rhs, &c.sense),
            0);
  // The zero-half routine takes integers, so the data are converted after the damage is done;
  // starts, lengths, columns and senses are shared with the first call.
  std::vector<int> ivals(r.vals.begin(), r.vals.end()), ilo{0, 0, 0}, iup{1, 1, 1};
  std::vector<int> irhs(r.rhs.begin(), r.rhs.end());
  IntCuts ic;
  EXPECT_EQ(generateZeroHalfCutsRaw(numRows, r.numCols, r.nnz(), r.starts.data(),
                                    r.lengths.data(), r.cols.data(), ivals.data(), ilo.data(),
                                    iup.data(), irhs.data(), r.sense.data(), r.x.data(), 0,
                                    &ic.count, &ic.nnz, &ic.begin, &ic.length, &ic.index,
                                    &ic.value, &ic.rhs, &ic.sense),
            0);
  EXPECT_EQ(ic.count, Cuts::kUnset);
  EXPECT_TRUE(ic.nothingAllocated());
  EXPECT_EQ(c.count, Cuts::kUnset);
  EXPECT_TRUE(c.nothingAllocated());
}

// Row 2 starts at 4, so a length of 3 would end at 7 while there are 6 entries. With three columns
// the valid indices are 0 to 2, so 3 is the first one outside. The senses used for good rows are
// L, G and E, and R is refused.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedRows,
    ::testing::Values(
        MalformedCase{"row_past_nnz", [](Rows &r, int &) { r.lengths[2] = 3; }},
        MalformedCase{"negative_start", [](Rows &r, int &) { r.starts[1] = -1; }},
        MalformedCase{"column_past_n", [](Rows &r, int &) { r.cols[3] = 3; }},
        MalformedCase{"negative_column", [](Rows &r, int &) { r.cols[0] = -1; }},
        MalformedCase{"unknown_sense", [](Rows &r, int &) { r.sense[0] = 'R'; }},
        MalformedCase{"negative_row_count", [](Rows &, int &n) { n = -1; }}),
    [](const ::testing::TestParamInfo<MalformedCase> &info) {
      return std::string(info.param.name);
    });

// Zero-half on the triangle as an integer system.
int zeroHalf(const std::vector<double> &x, IntCuts &c) {
  // Three rows of two entries each: columns 0 and 1, then 1 and 2, then 0 and 2.
  const int starts[] = {0, 2, 4}, lengths[] = {2, 2, 2}, cols[] = {0, 1, 1, 2, 0, 2};
  const int vals[] = {1, 1, 1, 1, 1, 1}, lo[] = {0, 0, 0}, up[] = {1, 1, 1}, rhs[] = {1, 1, 1};
  const char sense[] = {'L', 'L', 'L'};
  return generateZeroHalfCutsRaw(3, 3, 6, starts, lengths, cols, vals, lo, up, rhs, sense,
                                 x.data(), 0, &c.count, &c.nnz, &c.begin, &c.length, &c.index,
                                 &c.value, &c.rhs, &c.sense);
}

// Adding the rows gives 2 x0 + 2 x1 + 2 x2 <= 3. Halving and rounding the right-hand side down
// gives x0 + x1 + x2 <= 1, which the point violates with 1.5.
TEST(ZeroHalfBridge, FindsTheTriangleCut) {
  IntCuts c;
  ASSERT_EQ(zeroHalf({0.5, 0.5, 0.5}, c), 1);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.nnz, 3);
  std::vector<int> cols(c.index, c.index + 3);
  // The order of the columns is not part of the contract. Sorting them apart from the values is
  // harmless because the coefficients are equal.
  std::sort(cols.begin(), cols.end());
  EXPECT_EQ(cols, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(c.value, c.value + 3), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(c.rhs[0], 1);
  EXPECT_EQ(c.sense[0], 'L');
}

// At the origin the left-hand side of the triangle cut is 0, so it is not violated. The call
// reports a count of 0, in contrast to refused input, which leaves the count unset.
TEST(ZeroHalfBridge, NoViolatedCutGivesZeroAndAllocatesNothing) {
  IntCuts c;
  EXPECT_EQ(zeroHalf({0, 0, 0}, c), 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.nothingAllocated());
}

}  // namespace
