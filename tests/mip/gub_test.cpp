// GUB detection on small problems of the older interface, the size order, the cursors and the
// dump.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "core/context_lock.h"
#include "core/problem_define.h"
#include "mip/gub.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// One constraint row over some of the variables.
struct Row {
  // Runs in parallel with coefs: entry k of one belongs to entry k of the other.
  std::vector<int> vars;
  std::vector<double> coefs;
  double lo, up;
  // Part of the row's value, so it shifts the bounds: with constant 3 and bounds 4 and 4 the
  // variables themselves must sum to 1.
  double constant = 0.0;
  // 1 marks a linear row. The notLinear case passes 0, and its row is rejected although its
  // numbers would fit.
  int type = 1;
};

// Defines a mixed-integer problem whose Jacobian holds the rows' coefficients, then detects.
class GubFixture {
 protected:
  // Keeps the result in set as well as returning it. Call it once per test, since a second call
  // would overwrite the pointer that the destructor frees.
  GUBset *detect(OBX_context *ctx, const std::vector<int> &varTypes, const std::vector<Row> &rows) {
    const int n = static_cast<int>(varTypes.size());
    const int m = static_cast<int>(rows.size());
    std::vector<double> xLo(n, 0.0), xUp(n, 1.0), cLo, cUp;
    // Binary columns keep the upper bound 1, other types get 5, so an integer column cannot pass
    // for a binary one through its bounds.
    for (int j = 0; j < n; j++)
      if (varTypes[j] != 2) xUp[j] = 5.0;
    std::vector<int> cType, jacVars, jacCons;
    std::vector<double> values;
    for (int r = 0; r < m; r++) {
      cType.push_back(rows[r].type);
      cLo.push_back(rows[r].lo);
      cUp.push_back(rows[r].up);
      // The three vectors grow together, row by row, so values[k] is the coefficient of Jacobian
      // entry k. The copy into app_jac below relies on that order.
      for (size_t k = 0; k < rows[r].vars.size(); k++) {
        jacVars.push_back(rows[r].vars[k]);
        jacCons.push_back(r);
        values.push_back(rows[r].coefs[k]);
      }
    }
    {
      // The inner block limits the lock to the problem definition; it is released before the
      // arrays are filled and detection starts.
      ContextLock lock(ctx);
      // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
      // value.
      EXPECT_EQ(initProblem(ctx, 1, n, 0, 1, 0, varTypes.data(), xLo.data(), xUp.data(), m,
                            cType.data(), nullptr, cLo.data(), cUp.data(),
                            static_cast<int64_t>(values.size()), jacVars.data(), jacCons.data(),
                            0, nullptr, nullptr, nullptr, nullptr),
                0);
    }
    // No callbacks are evaluated here, so the coefficients and the constants are written by hand,
    // and this must happen before GUBdetect reads them.
    for (size_t k = 0; k < values.size(); k++) ctx->app_jac[k] = values[k];
    for (int r = 0; r < m; r++) ctx->app_cConstants[r] = rows[r].constant;
    set = GUBdetect(ctx);
    return set;
  }
  // The pointer is still null when detect never ran, which GUBfree accepts.
  ~GubFixture() { GUBfree(set); }

  GUBset *set = nullptr;
};

struct GubCase {
  const char *name;
  std::vector<int> varTypes;  // 2 binary, 1 integer
  Row row;
  // Number of GUBs expected from the single row, 0 or 1. With 0 the remaining fields are not
  // looked at.
  int count;
  int isIneq;
  int size;
};

class GubCaseTest : public ContextFixture<::testing::TestWithParam<GubCase>>, public GubFixture {};

TEST_P(GubCaseTest, RecognisesOnlyUnitRowsOverBinaries) {
  const GubCase &c = GetParam();
  detect(ctx, c.varTypes, {c.row});
  ASSERT_EQ(GUBcount(set), c.count);
  if (c.count == 0) return;
  EXPECT_EQ(GUBisEquality(set, 0), c.isIneq ? 0 : 1);
  EXPECT_EQ(set->isIneq[0], c.isIneq);
  EXPECT_EQ(set->size[0], c.size);
  EXPECT_EQ(GUBconstraint(set, 0), 0);
}

const std::vector<int> kBinaries = {2, 2, 2};

// A row counts when, after taking off its constant and possibly changing its sign, it says that a
// sum of at least two binaries is equal to 1 or at most 1. For example, -x0 - x1 >= -1 turns into
// x0 + x1 <= 1. A lower bound of 0.5 fits neither form, since it is neither 1 nor implied by the
// binaries.
INSTANTIATE_TEST_SUITE_P(
    Rows, GubCaseTest,
    ::testing::Values(
        GubCase{"sumIsOne", kBinaries, {{0, 1, 2}, {1, 1, 1}, 1, 1}, 1, 0, 3},
        GubCase{"atMostOneLowerZero", kBinaries, {{0, 1}, {1, 1}, 0, 1}, 1, 1, 2},
        GubCase{"atMostOneNoLower", kBinaries, {{0, 1}, {1, 1}, -kInf, 1}, 1, 1, 2},
        GubCase{"negatedAtMostOne", kBinaries, {{0, 1}, {-1, -1}, -1, kInf}, 1, 1, 2},
        GubCase{"negatedSumIsOne", kBinaries, {{1, 2}, {-1, -1}, -1, -1}, 1, 0, 2},
        GubCase{"constantShiftsBounds", kBinaries, {{0, 1}, {1, 1}, 4, 4, 3.0}, 1, 0, 2},
        GubCase{"singleVariable", kBinaries, {{0}, {1}, 1, 1}, 0, 0, 0},
        GubCase{"lowerHalf", kBinaries, {{0, 1}, {1, 1}, 0.5, 1}, 0, 0, 0},
        GubCase{"coefficientTwo", kBinaries, {{0, 1}, {1, 2}, 0, 1}, 0, 0, 0},
        GubCase{"integerMember", {2, 1, 2}, {{0, 1}, {1, 1}, 0, 1}, 0, 0, 0},
        GubCase{"mixedSigns", kBinaries, {{0, 1}, {1, -1}, -kInf, 1}, 0, 0, 0},
        GubCase{"upperTwo", kBinaries, {{0, 1, 2}, {1, 1, 1}, 0, 2}, 0, 0, 0},
        GubCase{"notLinear", kBinaries, {{0, 1}, {1, 1}, 1, 1, 0.0, 0}, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class GubSetTest : public ContextTest, public GubFixture {
 protected:
  // GUB 0 (row 1) of size 2, GUB 1 (row 2) of size 5, GUB 2 (row 4) of size 3; rows 0 and 3 are
  // no GUBs.
  void SetUp() override {
    // Must come first, because detect works on the context that the base class creates.
    ContextTest::SetUp();
    const std::vector<int> types(10, 2);
    detect(ctx, types,
           {{{0, 1}, {1, 3}, 0, 4},
            {{3, 7}, {1, 1}, -kInf, 1},
            {{0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 1, 1},
            {{5}, {1}, 0, 1},
            {{4, 6, 8}, {-1, -1, -1}, -1, -1}});
  }
};

TEST_F(GubSetTest, OrderedBySizeLargestFirst) {
  ASSERT_EQ(GUBcount(set), 3);
  // The sizes are 2, 5 and 3, so the order array holds the GUB numbers 1, 2, 0.
  EXPECT_EQ(std::vector<int32_t>(set->order, set->order + 3), (std::vector<int32_t>{1, 2, 0}));
  int32_t cursor = -1;
  EXPECT_EQ(GUBnext(set, &cursor), 1);
  EXPECT_EQ(GUBnext(set, &cursor), 2);
  EXPECT_EQ(GUBnext(set, &cursor), 0);
  EXPECT_EQ(GUBnext(set, &cursor), -1);
  // An exhausted cursor stays exhausted: calling again returns -1 and does not start over.
  EXPECT_EQ(GUBnext(set, &cursor), -1);
  EXPECT_EQ(GUBfindConstraint(set, 4), 2);
  EXPECT_EQ(GUBfindConstraint(set, 3), -1);
  EXPECT_EQ(GUBconstraint(set, 1), 2);
  // There are three GUBs, so index 3 is just past the end and gives -1.
  EXPECT_EQ(GUBconstraint(set, 3), -1);
  EXPECT_EQ(GUBisEquality(set, 0), 0);
  EXPECT_EQ(GUBisEquality(set, 2), 1);
}

TEST_F(GubSetTest, MemberAndVariableCursors) {
  int32_t cursor = -1;
  EXPECT_EQ(GUBnextMember(set, 0, &cursor), 3);
  EXPECT_EQ(GUBnextMember(set, 0, &cursor), 7);
  EXPECT_EQ(GUBnextMember(set, 0, &cursor), -1);
  EXPECT_EQ(GUBnextMember(set, 0, &cursor), -1);
  cursor = -1;
  std::vector<int32_t> members;
  for (int32_t v = GUBnextMember(set, 1, &cursor); v >= 0; v = GUBnextMember(set, 1, &cursor))
    members.push_back(v);
  EXPECT_EQ(members, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // Variable 3 is in GUBs 1 and 0, variable 4 in 1 and 2: visited in size order.
  cursor = -1;
  EXPECT_EQ(GUBnextOfVar(set, 3, &cursor), 1);
  // The cursor holds a position in the size order, not a GUB number: GUB 1 sits at position 0, and
  // GUB 0 further down at position 2.
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(GUBnextOfVar(set, 3, &cursor), 0);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(GUBnextOfVar(set, 3, &cursor), -1);
  // Starting at position 0 skips GUB 1, although it contains variable 4, and the search goes on to
  // GUB 2 at position 1.
  cursor = 0;
  EXPECT_EQ(GUBnextOfVar(set, 4, &cursor), 2);
  cursor = -1;
  // Variable 9 appears in no row at all.
  EXPECT_EQ(GUBnextOfVar(set, 9, &cursor), -1);
}

// The number after "ordered as" is the entry of the order array at the same index, so it reads 1,
// 2, 0 down the list. Members are numbered through all GUBs in one sequence: 2 + 5 + 3 entries
// fill positions 0 to 9.
TEST_F(GubSetTest, DumpListsEveryGubAndMember) {
  char *text = nullptr;
  size_t length = 0;
  FILE *file = open_memstream(&text, &length);
  GUBdump(file, set, "GUBs in the application");
  // The buffer and its length are only valid after a flush or close, so the stream is closed
  // before the text is read; the buffer itself is left for the caller to free.
  fclose(file);
  EXPECT_EQ(std::string(text, length),
            "--- BEGIN DUMP of MINLP GUB -------------------------\n"
            "GUBs in the application\n"
            "  Number of GUB constraints = 3\n"
            "  [ 0] (ordered as [ 1]) is constraint 1, INEQ\n"
            "    num vars = 2, stored internally from 0 thru 1\n"
            "    [ 0] contains var    3\n"
            "    [ 1] contains var    7\n"
            "  [ 1] (ordered as [ 2]) is constraint 2, EQ\n"
            "    num vars = 5, stored internally from 2 thru 6\n"
            "    [ 2] contains var    0\n"
            "    [ 3] contains var    1\n"
            "    [ 4] contains var    2\n"
            "    [ 5] contains var    3\n"
            "    [ 6] contains var    4\n"
            "  [ 2] (ordered as [ 0]) is constraint 4, EQ\n"
            "    num vars = 3, stored internally from 7 thru 9\n"
            "    [ 7] contains var    4\n"
            "    [ 8] contains var    6\n"
            "    [ 9] contains var    8\n"
            "---   END DUMP of MINLP GUB -------------------------\n");
  free(text);
}

// A null set behaves like an empty one: the count is 0 and the lookups return -1.
TEST(GubNull, NoSet) {
  EXPECT_EQ(GUBcount(nullptr), 0);
  int32_t cursor = -1;
  EXPECT_EQ(GUBnext(nullptr, &cursor), -1);
  EXPECT_EQ(GUBnextMember(nullptr, 0, &cursor), -1);
  EXPECT_EQ(GUBfindConstraint(nullptr, 0), -1);
  GUBfree(nullptr);
}

}  // namespace
