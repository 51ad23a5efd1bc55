// The iteration log, the incumbent rule, the solve limit, integer assignments, the bookkeeping
// after a solve, the older interface's linear constants, and the queries of the run record.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>
#include <stdio.h>

#include <cjson/cJSON.h>

#include <string>

#include "core/timers.h"
#include "minlp_fixture.h"
#include "mip/minlp_log.h"
#include "mip/minlp_queries.h"
#include "mip/tree.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

// One row of the incumbent rule: an objective value offered against an optional stored one. Goal 0
// minimises and goal 1 maximises; incumbent is ignored when haveIncumbent is false.
struct IncumbentCase {
  const char *name;
  int goal;
  bool haveIncumbent;
  double incumbent;
  double offer;
  bool accepted;
};

class IncumbentRuleTest : public MinlpParamTest<IncumbentCase> {};

// The seed point holds 4.0 and the offered point 7.0, so incumbentX tells which of the two
// survived even where the objective values lie close together.
TEST_P(IncumbentRuleTest, AcceptsOnlyEnoughImprovement) {
  const IncumbentCase &c = GetParam();
  define({OBX_VARTYPE_INTEGER}, {}, c.goal);
  ctx->mipIncumbentAbsTol = 1e-3;
  ctx->mipIncumbentRelTol = 1e-6;
  // The seed goes through the function under test. It is stored whatever its value, because a
  // first offer meets no incumbent to improve on.
  if (c.haveIncumbent) {
    const double x0 = 4.0;
    MINLPupdateIncumbent(minlp, &x0, nullptr, nullptr, c.incumbent, 0, 0, 0, 0);
  }
  const double x = 7.0;
  // The last four arguments are the absolute and relative feasibility errors followed by the
  // optimality errors; DBL_MAX is passed for the latter pair.
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, c.offer, 1e-9, 0.0, DBL_MAX, DBL_MAX);
  EXPECT_EQ(minlp->haveIncumbent, 1);
  EXPECT_EQ(minlp->incumbentObj, c.accepted ? c.offer : c.incumbent);
  EXPECT_EQ(minlp->incumbentX[0], c.accepted ? 7.0 : 4.0);
}

// The required gain behaves as the larger of the absolute tolerance and the relative tolerance
// times the incumbent. At 100 the relative part is 1e-4, so 1e-3 governs: a gain of 0.0005 is
// refused and 0.002 accepted. At 1e6 the relative part is 1.0: a gain of 0.9 is refused, while
// exactly 1.0 passes. Adding the two tolerances would demand 1.001 and break that last row.
INSTANTIATE_TEST_SUITE_P(
    Table, IncumbentRuleTest,
    ::testing::Values(IncumbentCase{"FirstOfferAlwaysAccepted", 0, false, 0.0, 1e30, true},
                      IncumbentCase{"AbsolutePartRefuses", 0, true, 100.0, 99.9995, false},
                      IncumbentCase{"AbsolutePartAccepts", 0, true, 100.0, 99.998, true},
                      IncumbentCase{"RelativePartRefuses", 0, true, 1e6, 1e6 - 0.9, false},
                      IncumbentCase{"RelativePartAccepts", 0, true, 1e6, 1e6 - 1.0, true},
                      IncumbentCase{"MaximiseRefuses", 1, true, 100.0, 100.0005, false},
                      IncumbentCase{"MaximiseAccepts", 1, true, 100.0, 100.002, true},
                      IncumbentCase{"WorseNeverAccepted", 0, true, 100.0, 101.0, false}),
    [](const ::testing::TestParamInfo<IncumbentCase> &info) { return info.param.name; });

// The errors are handed in through the minlp structure but read back through the public getters on
// the context, so acceptance has to carry them across.
TEST_F(MinlpTest, AcceptedIncumbentSetsTheFinalErrors) {
  define({OBX_VARTYPE_INTEGER});
  const double x = 3.0;
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 5.0, 2e-9, 0.0, DBL_MAX, DBL_MAX);
  EXPECT_EQ(OBX_get_abs_feas_error(ctx), 2e-9);
  EXPECT_EQ(OBX_get_rel_feas_error(ctx), 0.0);
  EXPECT_EQ(OBX_get_abs_opt_error(ctx), DBL_MAX);
}

// Accepted incumbents are numbered from 1 in the JSON object. The second offer must improve on the
// first, here 4.0 after 5.0 when minimising, or there would be no Solution2 entry.
TEST_F(MinlpTest, IncumbentRecordsAreAddedToTheJsonStatistics) {
  define({OBX_VARTYPE_INTEGER});
  ctx->out_jsoninfo = 1;
  ctx->jsonSummary = cJSON_CreateObject();
  const double x = 3.0;
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 5.0, 0, 0, 0, 0);
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 4.0, 0, 0, 0, 0);
  const cJSON *second = cJSON_GetObjectItem(ctx->jsonSummary, "Solution2");
  // A fatal check, because the next line dereferences the item found inside this record.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(second, "Value")->valuedouble, 4.0);
  EXPECT_NE(cJSON_GetObjectItem(ctx->jsonSummary, "Solution1"), nullptr);
}

TEST_F(MinlpTest, IsBetterAndCutoff) {
  define({OBX_VARTYPE_INTEGER});
  // With an incumbent of 100 the relative part, 0.01, outweighs the absolute 1e-6. The offer 99.98
  // gains 0.02 and counts as better; 99.995 gains 0.005 and does not.
  ctx->mipIncumbentAbsTol = 1e-6;
  ctx->mipIncumbentRelTol = 1e-4;
  // Before there is an incumbent even 1e30 is better, and both the cutoff and the gap report
  // DBL_MAX, meaning nothing can be pruned or measured yet.
  EXPECT_EQ(MINLPisBetter(minlp, 1e30), 1);
  EXPECT_EQ(MINLPcutoff(minlp), DBL_MAX);
  EXPECT_EQ(MINLPabsGap(minlp), DBL_MAX);
  const double x = 1.0;
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 100.0, 0, 0, 0, 0);
  EXPECT_EQ(MINLPisBetter(minlp, 99.98), 1);
  EXPECT_EQ(MINLPisBetter(minlp, 99.995), 0);
  // The cutoff is the incumbent value itself; the improvement tolerance is not subtracted from it.
  EXPECT_EQ(MINLPcutoff(minlp), 100.0);
  double obj = 0.0;
  double xOut = 0.0;
  // A return of 1 says that an incumbent was copied out. The outputs passed as null are simply not
  // wanted.
  EXPECT_EQ(MINLPgetIncumbent(minlp, &obj, &xOut, nullptr, nullptr), 1);
  EXPECT_EQ(obj, 100.0);
  EXPECT_EQ(xOut, 1.0);
}

// The empty cutoff changes sign with the goal, since for a maximisation the weakest possible
// incumbent is the lowest value. The getter reports 0 when it has nothing to copy.
TEST_F(MinlpTest, CutoffWithoutIncumbentWhenMaximising) {
  define({OBX_VARTYPE_INTEGER}, {}, 1);
  EXPECT_EQ(MINLPcutoff(minlp), -DBL_MAX);
  double obj = 0.0;
  EXPECT_EQ(MINLPgetIncumbent(minlp, &obj, nullptr, nullptr, nullptr), 0);
}

TEST_F(MinlpTest, AbsoluteGapIsMeasuredToTheRootBound) {
  define({OBX_VARTYPE_INTEGER});
  // No search runs in this test, so the tree is built by hand to give the gap a root bound: |100 -
  // 90| = 10.
  minlp->tree = MINLPtreeCreate(ctx, 2, 0, nullptr, 0, 0, 0, 1, 0);
  NODEsetBound(MINLPtreeRoot(minlp->tree), 90.0);
  const double x = 1.0;
  MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 100.0, 0, 0, 0, 0);
  EXPECT_EQ(MINLPabsGap(minlp), 10.0);
}

// A permitted call counts itself as a solve; a refused one leaves numSolves alone. With a limit of
// 5 the sixth call is refused and the count stays at 5.
TEST_F(MinlpTest, SolveLimit) {
  define({OBX_VARTYPE_INTEGER});
  ctx->mip_maxsolves = 5;
  for (int k = 0; k < 5; k++) EXPECT_EQ(MINLPcheckSolveLimit(minlp, "Root MINLP-R"), 0);
  EXPECT_EQ(MINLPcheckSolveLimit(minlp, "Root MINLP-R"), -415);
  EXPECT_EQ(minlp->numSolves, 5);
  // The refusal code depends on whether a solution is in hand: -415 without an incumbent, -405
  // with one. Setting the flag alone is enough to switch between them.
  minlp->haveIncumbent = 1;
  EXPECT_EQ(MINLPcheckSolveLimit(minlp, "Root MINLP-R"), -405);
  EXPECT_EQ(minlp->numSolves, 5);
  // A limit of 0 means unlimited, so the call is allowed again and counted as the sixth solve.
  ctx->mip_maxsolves = 0;
  EXPECT_EQ(MINLPcheckSolveLimit(minlp, "Root MINLP-R"), 0);
  EXPECT_EQ(minlp->numSolves, 6);
}

TEST_F(MinlpTest, SolveLimitWritesTheDebugFile) {
  define({OBX_VARTYPE_INTEGER});
  minlp->debug = 1;
  minlp->debugFile = tmpfile();
  ASSERT_NE(minlp->debugFile, nullptr);
  // With a limit of 1 the first call writes the numbered heading and the second writes the
  // refusal, so one file shows both messages in order.
  ctx->mip_maxsolves = 1;
  MINLPcheckSolveLimit(minlp, "Root MINLP-R");
  MINLPcheckSolveLimit(minlp, "Root MINLP-R");
  EXPECT_EQ(readAll(minlp->debugFile),
            "\n[    1] Initializing new Ombrix to solve Root MINLP-R\n"
            "Maximum number of NLP solves reached.\n");
}

// With a tolerance of 1e-8, 2.9999999995 is 5e-10 from 3 and rounds to it, while 2.9999 is 1e-4
// away and yields the marker for a non-integral value. The continuous variable gets 0 and is not
// counted as infeasible although it holds 1.5. Binaries count as integer variables, which makes
// three.
TEST_F(MinlpTest, IntegerAssignmentAndInfeasibilities) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_BINARY, OBX_VARTYPE_INTEGER});
  ctx->mip_integer_tol = 1e-8;
  const double x[4] = {2.9999999995, 1.5, 1.0, 2.9999};
  int32_t out[4];
  MINLPgetIntAssignment(ctx, x, out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], kNotIntegral);
  EXPECT_EQ(out[3], -999999999);
  EXPECT_EQ(MINLPcountIntInfeas(ctx, x), 1);
  EXPECT_EQ(MINLPcountIntVars(ctx), 3);
}

// The caller supplies the constraint value, here the sum of both variables with bounds 1 and 5. A
// point must be integral and within these bounds to be a candidate.
TEST_F(MinlpTest, CheckPoint) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS}, {{{0, 1}, {1.0, 1.0}, 1.0, 5.0}});
  ctx->mip_integer_tol = 1e-8;
  double ef = -1, er = -1, eo = -1, ro = -1;
  // The sum 2.5 is within its bounds, so the fractional integer variable alone causes the
  // rejection. The error outputs keep their -1, which shows that a point rejected here writes
  // none.
  const double fractional[2] = {2.5, 0.0};
  const double c1 = 2.5;
  EXPECT_EQ(MINLPcheckPoint(minlp, fractional, nullptr, &c1, &ef, &er, &eo, &ro), 0);
  EXPECT_EQ(ef, -1);
  // This point is integral, but its sum of 6 exceeds the upper bound of 5.
  const double violating[2] = {2.0, 4.0};
  const double c2 = 6.0;
  EXPECT_EQ(MINLPcheckPoint(minlp, violating, nullptr, &c2, &ef, &er, &eo, &ro), 0);
  const double good[2] = {2.0, 1.0};
  const double c3 = 3.0;
  EXPECT_EQ(MINLPcheckPoint(minlp, good, nullptr, &c3, &ef, &er, &eo, &ro), 1);
  EXPECT_EQ(ef, 0.0);
  EXPECT_EQ(er, 0.0);
  // Optimality was not measured for a point that was merely checked, so both optimality errors
  // come back as DBL_MAX.
  EXPECT_EQ(eo, DBL_MAX);
  EXPECT_EQ(ro, DBL_MAX);
}

// An integral point within every bound is no candidate while a complementarity pair is violated.
TEST_F(MinlpTest, CheckPointTestsComplementarityPairs) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS}, {{{0, 1}, {1.0, 1.0}, 1.0, 5.0}});
  const int first[1] = {0}, second[1] = {1};
  ASSERT_EQ(OBX_addcompcons(ctx, 1, first, second), 0);
  ctx->mip_integer_tol = 1e-8;
  double ef = -1, er = -1, eo = -1, ro = -1;
  // The first variable is integral and the sum 2.5 lies in 1 to 5, leaving the pair, with both
  // members positive, as the reason for rejection. Setting the second member to zero below makes
  // the point acceptable.
  const double bothPositive[2] = {2.0, 0.5};
  const double c1 = 2.5;
  EXPECT_EQ(MINLPcheckPoint(minlp, bothPositive, nullptr, &c1, &ef, &er, &eo, &ro), 0);
  const double paired[2] = {2.0, 0.0};
  const double c2 = 2.0;
  EXPECT_EQ(MINLPcheckPoint(minlp, paired, nullptr, &c2, &ef, &er, &eo, &ro), 1);
}

// Iterations and evaluation time accumulate over solves (7 + 5 and 0.25 + 0.25), whereas the last
// node objective is overwritten. The timer is compared with its earlier reading, so it need not
// start at zero.
TEST_F(MinlpTest, RecordSolve) {
  define({OBX_VARTYPE_INTEGER});
  const float before = ctx->timers->wallTotal[kWallAllEvals];
  MINLPrecordSolve(0, minlp, nullptr, 7, 3.5, 0.25f);
  MINLPrecordSolve(0, minlp, nullptr, 5, 2.5, 0.25f);
  EXPECT_EQ(minlp->totalIters, 12);
  EXPECT_EQ(MINLPtotalIters(minlp), 12);
  EXPECT_FLOAT_EQ(ctx->timers->wallTotal[kWallAllEvals], before + 0.5f);
  EXPECT_EQ(ctx->mipLastNodeObj, 2.5);
}

// The constant of a linear constraint is its value less the Jacobian row times x: 12 - (2*1 + 3*2)
// = 4. The second constraint is declared nonlinear and must give 0, not 9 - 1 = 8.
TEST_F(MinlpTest, LinearConstantsOfTheOlderInterface) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS},
         {{{0, 1}, {2.0, 3.0}, 0.0, 20.0}, {{0}, {1.0}, 0.0, 20.0}});
  ctx->app_cType[1] = 2;
  const double x[2] = {1.0, 2.0};
  ctx->app_c[0] = 12.0;
  ctx->app_c[1] = 9.0;
  // Prefilled with -1 so that the expected 0 proves the entry was written.
  double out[2] = {-1.0, -1.0};
  MINLPcomputeLinConstants(ctx, x, jac.data(), out);
  EXPECT_EQ(out[0], 4.0);
  EXPECT_EQ(out[1], 0.0);
}

// A gap of about a tenth exceeds the 0.05 threshold and one of about a hundredth does not. The
// last check shows that direction matters: a smaller first argument is not above.
TEST(MinlpRelativeTest, BelowAndAbove) {
  EXPECT_EQ(MINLPrelBelow(1.0, 1.1, 0.05), 1);
  EXPECT_EQ(MINLPrelBelow(1.0, 1.01, 0.05), 0);
  EXPECT_EQ(MINLPrelAbove(1.1, 1.0, 0.05), 1);
  EXPECT_EQ(MINLPrelAbove(1.0, 1.1, 0.05), 0);
}

struct HeaderCase {
  const char *name;
  int method;
  int level;
  const char *text;
};

// The header needs just the context, so no problem is defined here.
class HeaderTest : public ContextParamTest<HeaderCase> {};

TEST_P(HeaderTest, Lines) {
  const HeaderCase &c = GetParam();
  ctx->outlev = 1;
  ctx->mip_method = c.method;
  MINLPprintHeader(ctx, c.level);
  EXPECT_EQ(out.text, c.text);
}

// Methods 2 and 4 share the tree table, and method 3 has its own columns. The cumulative time
// column appears from level 2 in the tree table but at level 3 for method 3. Level 0 prints
// nothing although outlev is 1.
INSTANTIATE_TEST_SUITE_P(
    Methods, HeaderTest,
    ::testing::Values(
        HeaderCase{"LevelZero", 4, 0, ""},
        HeaderCase{"TreeLevelOne", 4, 1,
                   "\n"
                   "   Node    Left    Iinf     Objective         Best Relaxatn  Best Incumbent\n"
                   "  ------  ------  ------  --------------     --------------  --------------\n"},
        HeaderCase{"TreeLevelTwo", 2, 2,
                   "\n"
                   "                                            Best        Best     Cumulative\n"
                   "   Node    Left    Iinf    Objective     Relaxation   Incumbent   Real Time\n"
                   "  ------  ------  ------  ----------     ----------  ----------  ----------\n"},
        HeaderCase{"MisqpLevelTwo", 3, 2,
                   "\n"
                   "                                              Best\n"
                   "   Iter    fCount    Objective  FeasError   Incumbent  ||Step||  ||StepI||\n"
                   "  ------  --------  ----------  ---------  ----------  --------  ---------\n"},
        HeaderCase{"MisqpLevelThree", 3, 3,
                   "\n"
                   "                                              Best                          "
                   "Cumulative\n"
                   "   Iter    fCount    Objective  FeasError   Incumbent  ||Step||  ||StepI||   "
                   "Real Time\n"
                   "  ------  --------  ----------  ---------  ----------  --------  ---------  "
                   "----------\n"}),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

// Fixes the numbers found in the expected lines: 3 nodes, a root bound of 5.0 as best relaxation
// and an incumbent of 7.5. A change here alters the texts below.
class LogLineTest : public MinlpTest {
 protected:
  void SetUp() override {
    MinlpTest::SetUp();
    define({OBX_VARTYPE_INTEGER});
    ctx->outlev = 1;
    minlp->tree = MINLPtreeCreate(ctx, 2, 0, nullptr, 0, 0, 0, 1, 0);
    NODEsetBound(MINLPtreeRoot(minlp->tree), 5.0);
    minlp->numNodes = 3;
    const double x = 1.0;
    MINLPupdateIncumbent(minlp, &x, nullptr, nullptr, 7.5, 0, 0, 0, 0);
  }
};

// MINLPprintIter takes no infeasibility count and prints 0 in that column. The leading star
// belongs to this line; the line with a count of 2 has a blank there.
TEST_F(LogLineTest, LevelOneLineOfAnIntegralPoint) {
  MINLPprintIter(minlp, 1, 7.5);
  EXPECT_EQ(out.text,
            "*      3       0       0    7.500000e+00       5.000000e+00    7.500000e+00\n");
}

TEST_F(LogLineTest, LevelTwoLineWithTheSolveTime) {
  // The fake clock has to be in place and set before the timer starts. It is not advanced
  // afterwards, so the elapsed time prints as exactly 0.000.
  FakeClock clock;
  FakeClock::set(100, 0);
  wallTimerStart(ctx->timers, kWallMipSolve);
  MINLPprintIterIinf(minlp, 2, 2, 7.5);
  EXPECT_EQ(out.text, "       3       0       2    7.50e+00       5.00e+00    7.50e+00       0.000\n");
}

TEST_F(LogLineTest, NothingAtLevelZero) {
  MINLPprintIter(minlp, 0, 7.5);
  EXPECT_EQ(out.text, "");
}

TEST_F(LogLineTest, NegativeGapWarningAndDebugCopy) {
  minlp->debug = 1;
  minlp->debugFile = tmpfile();
  ASSERT_NE(minlp->debugFile, nullptr);
  ctx->mip_opt_gap_abs = -3.0;  // |7.5 - 5| = 2.5 < 3
  MINLPprintIterIinf(minlp, 1, 1, 7.5);
  // The ordinary log line goes to the same output, hence the substring match. The debug file is
  // compared whole: the line and the warning each get a block of their own, framed by rules of 76
  // dashes with the column titles repeated.
  EXPECT_THAT(out.text, HasSubstr("  WARNING -- optimality gap is negative\n"));
  const std::string dashes(76, '-');
  EXPECT_EQ(readAll(minlp->debugFile),
            dashes + "\n   Node    Left    Iinf     Objective         Best relaxatn  Best "
                     "incumbent\n  ------  ------  ------  --------------     --------------  "
                     "--------------\n       3       0       1    7.500000e+00       "
                     "5.000000e+00    7.500000e+00\n" +
                dashes + "\n\n" + dashes +
                "\n   Node    Left    Iinf     Objective         Best relaxatn  Best "
                "incumbent\n  ------  ------  ------  --------------     --------------  "
                "--------------\n  WARNING -- optimality gap is negative\n" +
                dashes + "\n\n");
}

TEST_F(MinlpTest, RootBoundRecordOnlyForConvexProblems) {
  define({OBX_VARTYPE_INTEGER});
  ctx->out_jsoninfo = 1;
  ctx->jsonSummary = cJSON_CreateObject();
  minlp->tree = MINLPtreeCreate(ctx, 2, 0, nullptr, 0, 0, 0, 1, 0);
  NODEsetBound(MINLPtreeRoot(minlp->tree), 2.0);
  // Without convexity the root bound is not recorded. The suppressed call does not use up a number
  // either, since the next record is still called Bound1.
  ctx->isConvex = 0;
  MINLProotBoundRecord(minlp);
  EXPECT_EQ(cJSON_GetObjectItem(ctx->jsonSummary, "Bound1"), nullptr);
  ctx->isConvex = 1;
  MINLProotBoundRecord(minlp);
  const cJSON *record = cJSON_GetObjectItem(ctx->jsonSummary, "Bound1");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(record, "Value")->valuedouble, 2.0);
}

TEST_F(MinlpTest, LogBox) {
  define({OBX_VARTYPE_INTEGER});
  ctx->outlev = 1;
  MINLPlogBox(minlp, "some text\n");
  EXPECT_EQ(out.text, "some text\n");
}

}  // namespace
