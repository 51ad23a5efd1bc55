// The LP subproblem dump: the whole file of a small LP, name fields, infinite bounds as stored,
// a file that cannot be opened, and the file name the dispatch gives each solve.
#include "activeset/lp_mps_dump.h"

#include <stdio.h>

#include <string>

#include "active_set_fixture.h"
#include "activeset/lp_solve.h"
#include "activeset/lp_subproblem.h"
#include "core/error_exit.h"

namespace {

// Two variables (the first in [-1, 1], the second at least 0), one equality row and two
// inequality rows; the first variable has an entry in every row, the second none.
AsProblem dumpProblem() {
  // The values are chosen so each can be told apart in the dump. bndType 3 marks a variable with
  // both bounds, 1 one with a lower bound only, and 1e20 stands for no upper bound.
  AsProblem p;
  p.lo = {-1, 0};
  p.up = {1, 1e20};
  p.bndType = {3, 1};
  p.x = {0, 0};
  p.grad = {1.5, -1};
  // The first numEq rows are the equalities, so row 0 becomes an E row and rows 1 and 2 become G
  // rows.
  p.numEq = 1;
  p.rowCon = {0, 1, 2};
  p.cType = {0, 0, 0};
  // The LP rows hold the linearisation con + J d, so the right-hand sides in the dump are the
  // negated values: 0.5 gives -0.5, -2 gives 2 and 3 gives -3.
  p.con = {0.5, -2, 3};
  // Jacobian rows and columns count from 1, whereas rowCon counts from 0.
  p.jacRows = {1, 2, 3};
  p.jacCols = {1, 1, 1};
  p.jacVals = {1, -2, 3};
  return p;
}

class LpMpsDump : public ActiveSetFixture {
 protected:
  // The LP of the problem with every row penalised, for the engine given, bounds alone.
  void build(int32_t lpSolver) {
    ctx->act_lpsolver = lpSolver;
    ctx->problemClass = 1;
    // Set before the LP is formulated; it is the objective entry of 10 on every slack column X2 to
    // X5.
    ctx->penaltyParam = 10;
    load(dumpProblem());
    setupLpSubproblem(ctx, 1);
    setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
  }
  TempDir dir;
};

TEST_F(LpMpsDump, WritesTheWholeLpInFixedColumns) {
  build(1);
  dumpLpSubproblemMps(ctx);
  // Penalising the equality row adds two slacks, X2 with -1 and X3 with 1; each inequality row
  // adds one, X4 and X5. A data line holds up to two entries, so the four entries of X0 take two
  // lines.
  EXPECT_EQ(readFile(dir.file("LP_1_1_1.mps")),
            "*   DUMP LP SUBPROBLEM IN MPS FORMAT\n"
            "*   5         15        25             40        50\n"
            "NAME          LP_1_1_1.mps\n"
            "ROWS\n"
            " N  OBJ\n"
            " E  C0\n"
            " G  C1\n"
            " G  C2\n"
            "COLUMNS\n"
            "    X0        OBJ                1.5   C0                   1\n"
            "    X0        C1                  -2   C2                   3\n"
            "    X1        OBJ                 -1\n"
            "    X2        OBJ                 10   C0                  -1\n"
            "    X3        OBJ                 10   C0                   1\n"
            "    X4        OBJ                 10   C1                   1\n"
            "    X5        OBJ                 10   C2                   1\n"
            "RHS\n"
            "    RHS       C0                -0.5   C1                   2\n"
            "    RHS       C2                  -3\n"
            "BOUNDS\n"
            " LO BND       X0                  -1\n"
            " UP BND       X0                   1\n"
            " LO BND       X1                   0\n"
            " UP BND       X1        1.79769e+308\n"
            " LO BND       X2                   0\n"
            " LO BND       X3                   0\n"
            " LO BND       X4                   0\n"
            " LO BND       X5                   0\n"
            "ENDATA\n");
}

// Engine 2 is only formulated for, not run: the dump is called directly because the dispatch ends
// with -501 for it. The same bound reads 1.79769e+308 for engine 1.
TEST_F(LpMpsDump, InfiniteBoundOfTheEnginesIsTheStoredNumber) {
  build(2);
  dumpLpSubproblemMps(ctx);
  EXPECT_NE(readFile(dir.file("LP_1_1_1.mps")).find(" UP BND       X1               1e+20\n"),
            std::string::npos);
}

TEST_F(LpMpsDump, FileThatCannotBeOpenedIsReportedAndSkipped) {
  build(1);
  // Must follow build(), which points outdir at the existing folder.
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/missing/").c_str());
  ::testing::internal::CaptureStderr();
  dumpLpSubproblemMps(ctx);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.text, "*** Could not open 'LP_1_1_1.mps' for output.\n");
}

TEST_F(LpMpsDump, DispatchNamesTheFileByIterationSolveAndTrial) {
  build(1);
  ctx->act_lpdumpmps = 1;
  ctx->numIters = 4;
  as->lpPhaseEngineSolves = 2;
  as->lpCauchyTrials = 3;
  // The dispatch really solves the LP, so the engine needs a full load first. The counters give
  // the name: numIters 4 becomes 5, two earlier engine solves become 3, and trial 3 stays 3.
  as->lpReloadModel = 1;
  ASSERT_EQ(guardedCall(ctx, [&] { return solveLpSubproblemDispatch(ctx); }), 0);
  EXPECT_EQ(readFile(dir.file("LP_5_3_3.mps")).rfind("*   DUMP LP SUBPROBLEM IN MPS FORMAT\n", 0),
            0u);
}

struct NameFieldCase {
  const char *name;
  const char *prefix;
  int32_t index;
  const char *field;
};

class MpsNameField : public ::testing::TestWithParam<NameFieldCase> {};

// Names of up to seven characters are padded to a width of ten; from eight on, three spaces follow
// and the field grows. At seven both rules agree (7 + 3 = 10), while eight characters give 11.
TEST_P(MpsNameField, PadsShortNamesAndFollowsLongOnesByThreeSpaces) {
  char field[32];
  formatMpsNameField(field, sizeof field, GetParam().prefix, GetParam().index);
  EXPECT_STREQ(field, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Dump, MpsNameField,
    ::testing::Values(NameFieldCase{"Short", "X", 7, "X7        "},
                      NameFieldCase{"SevenCharacters", "C", 123456, "C123456   "},
                      NameFieldCase{"EightCharacters", "X", 1234567, "X1234567   "},
                      NameFieldCase{"TenCharacters", "C", 123456789, "C123456789   "}),
    [](const ::testing::TestParamInfo<NameFieldCase> &i) { return std::string(i.param.name); });

}  // namespace
