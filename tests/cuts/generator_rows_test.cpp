// Generator input of the clique and MIR separators: column kinds, the node row rules, the
// compressed rows, and the root clique input read from the master's Jacobian (run through the
// bridge to the clique it must find).
#include "cuts/generator_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/problem_define.h"
#include "core/timers.h"
#include "cuts/clique_cuts.h"
#include "cuts/cut_bridge.h"
#include "ombrix.h"
#include "support/context_fixture.h"

namespace {

// Builds small problems by hand and compares the separators' input with values worked out on
// paper. The first tests cover single decisions: the kind of one column, whether a cut row is
// still recent enough, and which relaxation rows are marked. The marks then steer the compression
// into sparse arrays, which is counted first and filled second so that the caller can size the
// storage. The root tests follow the same count and fill order on a loaded problem, and one passes
// the filled arrays on to the clique engine. A fill depends on the counts or marks of the pass
// before it.
constexpr double kBndRange = 1e20;

// The expected marks are 1 for a column treated as binary, 0 for another integer and -1 for a
// continuous one. Clique and MIR differ just where an integer has bounds inside [0, 1].
struct KindCase {
  const char *name;
  int32_t type;
  double lower, upper;
  int32_t clique, mir;
};

class ColumnKinds : public ContextParamTest<KindCase> {};

TEST_P(ColumnKinds, CliqueMarksBinaryLikeColumnsAndMirKeepsTheType) {
  const KindCase &p = GetParam();
  EXPECT_EQ(CUTScliqueKind(p.type, p.lower, p.upper), p.clique);
  // One variable and no constraints are enough here, so the addresses of the scalar parameters
  // serve as arrays of length one.
  ASSERT_EQ(initProblem(ctx, 1, 1, 0, 0, 0, &p.type, &p.lower, &p.upper, 0, nullptr, nullptr,
                        nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                        nullptr),
            0);
  ctx->app_varType[0] = p.type;  // the definition turns an integer in [0, 1] into a binary
  // The start value -9 is none of the valid marks, so a pass that leaves its output unwritten
  // fails the comparison.
  int32_t clique = -9, mir = -9;
  CUTScliqueColumnKinds(ctx, &clique);
  CUTSmirColumnKinds(ctx, &mir);
  EXPECT_EQ(clique, p.clique);
  EXPECT_EQ(mir, p.mir);
}

// The integer fixed at 0 still counts as binary for cliques because [0, 0] lies inside [0, 1]. The
// range [0, 2] fails on its upper end and [-1, 1] on its lower end. A continuous column keeps -1
// even with bounds 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Variables, ColumnKinds,
    ::testing::Values(KindCase{"binary", OBX_VARTYPE_BINARY, 0, 1, 1, 1},
                      KindCase{"integer_0_1", OBX_VARTYPE_INTEGER, 0, 1, 1, 0},
                      KindCase{"integer_fixed_0", OBX_VARTYPE_INTEGER, 0, 0, 1, 0},
                      KindCase{"integer_0_2", OBX_VARTYPE_INTEGER, 0, 2, 0, 0},
                      KindCase{"integer_minus1_1", OBX_VARTYPE_INTEGER, -1, 1, 0, 0},
                      KindCase{"continuous_0_1", OBX_VARTYPE_CONTINUOUS, 0, 1, -1, -1}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

struct WindowCase {
  const char *name;
  // r is the row asked about, m the number of constraint rows in front, and count the total with
  // the cut rows that follow them.
  int32_t r, m, count;
  bool outside;
};

class RowWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RowWindow, OnlyTheLast2000CutRowsAreLookedAt) {
  const WindowCase &p = GetParam();
  EXPECT_EQ(CUTSsepRowOutsideWindow(p.r, p.m, p.count), p.outside);
}

// With m = 5 and 3005 rows the cuts sit at 5 to 3004, so the last 2000 start at 1005: row 1004 is
// outside and row 1005 inside. With 2005 rows the window starts at row 5 itself. Row 4 is a
// constraint and stays inside however many cuts follow.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowWindow,
    ::testing::Values(WindowCase{"constraint_row", 4, 5, 5 + 3000, false},
                      WindowCase{"first_cut_row", 5, 5, 5 + 3000, true},
                      WindowCase{"last_outside", 5 + 999, 5, 5 + 3000, true},
                      WindowCase{"first_inside", 5 + 1000, 5, 5 + 3000, false},
                      WindowCase{"exactly_2000_cut_rows", 5, 5, 5 + 2000, false}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

// Relaxation rows held one array per row: x0 + x1 <= 1 with a zero term on x2, 2x0 + 2x1 <= 2,
// the single-term row x2 <= 1, a free row, and x0 + x2 <= 0.5 which the row test rejects.
struct NodeRows {
  // The zero term of the first row stands in the middle, so dropping it has to close a gap and not
  // merely shorten the row.
  std::vector<std::vector<int32_t>> cols{{0, 2, 1}, {0, 1}, {2}, {0, 1}, {0, 2}};
  std::vector<std::vector<double>> vals{{1, 0, 1}, {2, 2}, {1}, {1, 1}, {1, 1}};
  std::vector<double> up{1, 2, 1, kBndRange, 0.5};
  // Lengths count stored terms including zeros, hence 3 for the first row although it has two real
  // terms.
  std::vector<int32_t> lengths{3, 2, 1, 2, 2};
  // These point into the buffers of cols and vals, so neither may be resized after construction,
  // and a copy of the struct would still point at the arrays of its source.
  std::vector<const int32_t *> colPtrs;
  std::vector<const double *> valPtrs;
  NodeRows() {
    for (size_t r = 0; r < cols.size(); ++r) {
      colPtrs.push_back(cols[r].data());
      valPtrs.push_back(vals[r].data());
    }
  }
  int32_t count() const { return static_cast<int32_t>(up.size()); }
};

// Row 1 is row 0 multiplied by two, yet it is not marked: the right-hand side 2 is judged as it
// stands, without scaling. Row 2 has the right-hand side 1 but a single term, row 3 has no finite
// bound, and row 4 is turned down by the predicate.
TEST(NodeRowMarks, CliqueTakesShortRightHandSidesOfRowsWithTwoTerms) {
  NodeRows rows;
  std::vector<int32_t> marks(rows.count());
  auto usable = [](int32_t r) { return r != 4; };
  EXPECT_EQ(CUTScliqueMarkNodeRows(rows.count(), rows.count(), rows.lengths.data(),
                                   rows.up.data(), kBndRange, usable, marks.data()),
            1);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 0, 0, 0, 0}));
}

// No lengths are passed, so the single-term row 2 is marked as well, and the right-hand side 2 of
// row 1 is no obstacle. Only the free row 3 and the rejected row 4 drop out.
TEST(NodeRowMarks, MirTakesEveryUsableRowWithAFiniteUpperBound) {
  NodeRows rows;
  std::vector<int32_t> marks(rows.count());
  auto usable = [](int32_t r) { return r != 4; };
  EXPECT_EQ(CUTSmirMarkNodeRows(rows.count(), rows.count(), rows.up.data(), kBndRange, usable,
                                marks.data()),
            3);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 1, 1, 0, 0}));
}

TEST(GeneratorInput, MarkedRowsInOrderWithoutZeroCoefficients) {
  NodeRows rows;
  // The marks are set by hand and include row 4, which the row test would reject: compression
  // follows the marks alone.
  const std::vector<int32_t> marks{1, 1, 0, 0, 1};
  // Row 0 stores three terms but contributes two, so the total is 2 + 2 + 2 = 6. The count must
  // use the same marks and values as the fill, because it sizes cols and vals.
  const int64_t nnz =
      CUTSgeneratorInputNnz(rows.count(), rows.lengths.data(), rows.valPtrs.data(), marks.data());
  ASSERT_EQ(nnz, 6);
  std::vector<int32_t> starts(3), lengths(3), cols(nnz);
  std::vector<double> vals(nnz), rhs(3);
  std::vector<char> sense(3);
  CUTSfillGeneratorInput(rows.count(), rows.lengths.data(), rows.colPtrs.data(),
                         rows.valPtrs.data(), rows.up.data(), marks.data(), starts.data(),
                         lengths.data(), cols.data(), vals.data(), rhs.data(), sense.data());
  // Output slots are numbered by marked row, so row 4 lands in slot 2 with its bound 0.5. There is
  // no closing entry in starts; a row ends at its start plus its length.
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(lengths, (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(cols, (std::vector<int32_t>{0, 1, 0, 1, 0, 2}));
  EXPECT_EQ(vals, (std::vector<double>{1, 1, 2, 2, 1, 1}));
  EXPECT_EQ(rhs, (std::vector<double>{1, 2, 0.5}));
  EXPECT_EQ(std::string(sense.begin(), sense.end()), "LLL");
}

// Root problem: binaries x0..x2 in the triangle rows, an integer z = x3 in [0, 2] in a linear row
// with x0, a row with the continuous y = x4, and a nonlinear row over binaries.
class RootClique : public ContextTest {
 protected:
  // Loads the first m of the six rows, so one table serves both the full problem and the one
  // without constraints.
  void define(int m) {
    const int types[] = {2, 2, 2, 1, 0};
    const double lo[] = {0, 0, 0, 0, 0}, up[] = {1, 1, 1, 2, 5};
    const int cTypes[] = {1, 1, 1, 1, 1, 0};
    const double cLo[] = {-kBndRange, -kBndRange, -kBndRange, -kBndRange, -kBndRange,
                          -kBndRange};
    const double cUp[] = {1, 1, 1, 3, 1, 1};
    // The entries are sorted by row, which lets the loop below cut the list at the first entry of
    // row m: 12 entries for m = 6, none for m = 0.
    const int cons[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    const int vars[] = {0, 1, 1, 2, 0, 2, 0, 3, 1, 4, 0, 1};
    int nnz = 0;
    while (nnz < 12 && cons[nnz] < m) ++nnz;
    ASSERT_EQ(initProblem(ctx, 1, 5, 0, 0, 0, types, lo, up, m, cTypes, nullptr, cLo, cUp, nnz,
                          vars, cons, 0, nullptr, nullptr, nullptr, nullptr),
              0);
    // The tests call the clique code directly, with no solve around it, so the MIP timers are
    // started here.
    cpuTimerStart(ctx->timers, kCpuMipSolve);
    wallTimerStart(ctx->timers, kWallMipSolve);
  }
};

TEST_F(RootClique, SelectsAllIntegerLinearRowsAndTheBridgeFindsTheClique) {
  define(6);
  std::vector<int32_t> counts(6);
  int64_t nnz = -1;
  ASSERT_EQ(CUTScliqueRootCount(ctx, counts.data(), &nnz), 4);
  // A positive count is the number of terms of a selected row. The row with the continuous y gets
  // -1 and the nonlinear row 0, leaving four rows with 4 * 2 = 8 terms.
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 2, 2, -1, 0}));
  ASSERT_EQ(nnz, 8);
  // Values follow the entry order of define; the 2 at index 7 belongs to z and makes the fourth
  // row x0 + 2z <= 3.
  const double jac[] = {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1};
  std::vector<int32_t> starts(4), lengths(4), cols(nnz), kinds(5);
  std::vector<double> vals(nnz), rhs(4), colLo(5), colUp(5), point(5);
  std::vector<char> sense(4);
  ASSERT_EQ(CUTScliqueRootFill(ctx, jac, counts.data(), 4, starts.data(), lengths.data(),
                               cols.data(), vals.data(), rhs.data(), sense.data(), colLo.data(),
                               colUp.data(), point.data(), kinds.data()),
            0);
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 2, 4, 6}));
  EXPECT_EQ(lengths, (std::vector<int32_t>{2, 2, 2, 2}));
  EXPECT_EQ(cols, (std::vector<int32_t>{0, 1, 1, 2, 0, 2, 0, 3}));
  EXPECT_EQ(vals, (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(rhs, (std::vector<double>{1, 1, 1, 3}));
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 1, 1, 0, -1}));
  // The binaries stand at 0.5 and the other columns at their upper bounds. Each pair row is then
  // tight, 0.5 + 0.5 = 1, while the clique x0 + x1 + x2 <= 1 is exceeded by 0.5, which is what
  // lets the engine find it.
  EXPECT_EQ(point, (std::vector<double>{0.5, 0.5, 0.5, 2, 5}));
  EXPECT_EQ(colUp, (std::vector<double>{1, 1, 1, 2, 5}));
  EXPECT_EQ(std::string(sense.begin(), sense.end()), "LLLL");

  int count = -1, total = -1;
  int *begin = nullptr, *length = nullptr, *index = nullptr;
  double *value = nullptr, *cutRhs = nullptr;
  char *cutSense = nullptr;
  ASSERT_EQ(generateCliqueCutsRaw(4, 5, static_cast<int>(nnz), starts.data(), lengths.data(),
                                  cols.data(), kCutPrimalTolerance, kBndRange,
                                  kCliqueRootMinViolation, vals.data(), colLo.data(),
                                  colUp.data(), rhs.data(), sense.data(), point.data(),
                                  kinds.data(), 0, &count, &total, &begin, &length, &index,
                                  &value, &cutRhs, &cutSense),
            1);
  ASSERT_EQ(count, 1);
  std::vector<int> members(index, index + length[0]);
  // The engine's member order is not part of the check, so the indices are sorted before
  // comparing.
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cutRhs[0], 1.0);
  // The cut arrays come back through the out parameters and belong to the caller.
  freeIntArray(&begin), freeIntArray(&length), freeIntArray(&index);
  freeDoubleArray(&value), freeDoubleArray(&cutRhs), freeCharArray(&cutSense);
}

TEST_F(RootClique, NoConstraintsGiveMinusOne) {
  define(0);
  std::vector<int32_t> counts(1);
  int64_t nnz = -1;
  EXPECT_EQ(CUTScliqueRootCount(ctx, counts.data(), &nnz), -1);
  // nnz started at -1, so the 0 shows that the early return still writes it.
  EXPECT_EQ(nnz, 0);
}

TEST_F(RootClique, TimeLimitStopsBothPasses) {
  define(6);
  std::vector<int32_t> counts(6);
  int64_t nnz = -1;
  ctx->mip_maxtime_real = 0;
  EXPECT_EQ(CUTScliqueRootCount(ctx, counts.data(), &nnz), -1);
  // The wall limit is lifted again because the fill needs real counts and a real nnz. The CPU
  // limit is then set to zero, so each pass is stopped by a different clock.
  ctx->mip_maxtime_real = 1e8;
  ASSERT_EQ(CUTScliqueRootCount(ctx, counts.data(), &nnz), 4);
  ctx->mip_maxtime_cpu = 0;
  std::vector<int32_t> starts(4), lengths(4), cols(nnz), kinds(5);
  std::vector<double> vals(nnz), rhs(4), colLo(5), colUp(5), point(5), jac(12, 1.0);
  std::vector<char> sense(4);
  EXPECT_EQ(CUTScliqueRootFill(ctx, jac.data(), counts.data(), 4, starts.data(), lengths.data(),
                               cols.data(), vals.data(), rhs.data(), sense.data(), colLo.data(),
                               colUp.data(), point.data(), kinds.data()),
            -1);
}

}  // namespace
