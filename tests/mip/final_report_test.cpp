// The final report of a mixed-integer solve: EXIT texts, the gap line, the statistics block,
// the cut lines under their options, the solution vectors, the debug timing block and the CSV
// line.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>
#include <stdio.h>

#include <string>

#include "core/memory.h"
#include "core/timers.h"
#include "cuts/separation.h"
#include "minlp_fixture.h"
#include "mip/final_report.h"
#include "mip/minlp_log.h"
#include "mip/tree.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Calls printFinalStats directly on a hand-made solver state and compares the text it writes. The
// fixture defines a model with an integer, a continuous and a binary variable in one row, and
// starts the timers on a fake clock. Each test then changes options, counters or statistics in the
// context and the minlp object, optionally adds an incumbent with a tree, and calls report(),
// which returns the captured output. The state must be complete before report() runs, because no
// search takes place that could fill it in.
const double kX[3] = {2.0, 0.5, 1.0};
// The row sums the three variables: 2 + 0.5 + 1 = 3.5.
const double kC[1] = {3.5};
// One multiplier for the row and three for the variables.
const double kLambda[4] = {0.0, 0.0, 0.0, 0.0};

// A template over the gtest base, so that plain and parameterised tests share one setup. The base
// class depends on the template parameter, which is why inherited members need this-> inside it.
template <class Base>
class ReportFixture : public MinlpFixture<Base> {
 protected:
  void SetUp() override {
    MinlpFixture<Base>::SetUp();
    this->define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_BINARY},
                 {{{0, 1, 2}, {1.0, 1.0, 1.0}, 1.0, 10.0}});
    OBX_context *ctx = this->ctx;
    // The context only borrows the fixture's minlp; TearDown takes the pointer back out.
    ctx->minlp = this->minlp;
    ctx->outlev = 1;
    ctx->out_hints = 0;
    ctx->mip_method = kMipMethodBranchAndBound;
    // With the cut options at 0 no cut lines appear, so tests that compare the text around them
    // start from a known block.
    ctx->mip_knapsack = ctx->mip_zerohalf = ctx->mip_clique = ctx->mip_mir = 0;
    ctx->mip_liftproject = 0;
    ctx->isConvex = 1;
    // Set before the timers start. No test moves the clock afterwards, so the program time in the
    // expected texts is exactly zero.
    FakeClock::set(10, 0);
    wallTimerStart(ctx->timers, kWallMipSolve);
    cpuTimerStart(ctx->timers, kCpuMipSolve);
    // 0.25 has an exact float representation, so the evaluation time prints as 0.25000 without
    // rounding noise.
    ctx->timers->wallTotal[kWallAllEvals] = 0.25f;
  }
  void TearDown() override {
    // Cleared before the base teardown runs, so that teardown no longer reaches the minlp object
    // through the context.
    this->ctx->minlp = nullptr;
    MinlpFixture<Base>::TearDown();
  }
  // Gives the report both ends of the optimality gap: the bound of a tree that holds just its
  // root, and the objective of a stored incumbent. Tests that skip this call get an infinite gap.
  void incumbent(double obj, double rootBound) {
    this->minlp->tree = MINLPtreeCreate(this->ctx, 2, 0, nullptr, 0, 0, 0, 1, 0);
    NODEsetBound(MINLPtreeRoot(this->minlp->tree), rootBound);
    MINLPupdateIncumbent(this->minlp, kX, kLambda, kC, obj, 0, 0, 0, 0);
  }
  std::string report(int code, double obj) {
    // Drops earlier output, so that a second call in the same test returns its own text alone.
    this->out.text.clear();
    printFinalStats(this->ctx, code, kX, kLambda, kC, obj);
    return this->out.text;
  }

  FakeClock clock;
};

using FinalReportTest = ReportFixture<::testing::Test>;

struct ExitCase {
  const char *name;
  int code;
  // The same code can read differently by method: -200 says that the problem appears infeasible
  // for method 4, but that the MISQP algorithm completed for method 3.
  int method;
  // 1 for convex, 0 for unknown and -1 for non-convex; the three optimal cases show a different
  // text for each.
  int isConvex;
  // The whole EXIT block with its last newline, but without the blank line in front of it.
  const char *text;
};

class ExitTextTest : public ReportFixture<::testing::TestWithParam<ExitCase>> {};

// The expected text runs up to the heading of the statistics, so an extra line after the EXIT
// block fails as well as a wrong one.
TEST_P(ExitTextTest, Lines) {
  const ExitCase &c = GetParam();
  ctx->mip_method = c.method;
  ctx->isConvex = c.isConvex;
  // These values are quoted in some of the texts. The two iteration counts differ, 3 for xtol and
  // 4 for ftol, so mixing them up would show.
  ctx->xtolItersUsed = 3;
  ctx->ftol = 1e-6;
  ctx->ftol_iters = 4;
  ctx->fstopval = 2.5;
  EXPECT_THAT(report(c.code, 1.0), StartsWith(std::string("\n") + c.text + "\nFinal Statistics"));
}

// Code 0 is worded by convexity for the tree methods, while the MISQP case quotes fstopval
// instead. The last two codes, -407 and -600, have no wording of their own and share the general
// text that prints the number.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitTextTest,
    ::testing::Values(
        ExitCase{"OptimalConvex", 0, 4, 1, "EXIT: Optimal solution found.\n"},
        ExitCase{"OptimalUnknown", 0, 4, 0, "EXIT: Optimal solution found (assuming convexity).\n"},
        ExitCase{"OptimalNonConvex", 0, 2, -1,
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible and satisfies the optimality gap\n"
                 "      tolerance. Optimality not verified since model is non-convex.\n"},
        ExitCase{"MisqpSatisfactory", 0, 3, 1,
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible with objective <= 2.500000e+00\n"},
        ExitCase{"MisqpXtol", -101, 3, 1,
                 "EXIT: MISQP converged to a feasible solution estimate; terminate because the\n"
                 "      relative change in solution estimate < xtol for 3 consecutive "
                 "iterations.\n"},
        ExitCase{"MisqpFtol", -103, 3, 1,
                 "EXIT: MISQP converged to a feasible solution estimate; terminate because the\n"
                 "      relative change in the objective function < 1.000000e-06 for 4 "
                 "consecutive\n"
                 "      feasible iterations.\n"},
        ExitCase{"MisqpInfeasible", -200, 3, 1,
                 "EXIT: MISQP algorithm completed. No integer feasible point found.\n"},
        ExitCase{"Infeasible", -200, 4, 1, "EXIT: Problem appears to be infeasible.\n"},
        ExitCase{"Explored", -403, 4, 1,
                 "EXIT: All nodes have been explored. Integer feasible point found.\n"},
        ExitCase{"MisqpCompleted", -403, 3, 1,
                 "EXIT: MISQP algorithm completed. Integer feasible point found.\n"},
        ExitCase{"FirstFeasible", -404, 4, 1,
                 "EXIT: Terminating at first integer feasible point.\n"},
        ExitCase{"SolveLimit", -405, 4, 1,
                 "EXIT: Subproblem solve limit reached. Integer feasible point found.\n"},
        ExitCase{"NodeLimit", -406, 4, 1,
                 "EXIT: Node limit reached. Integer feasible point found.\n"},
        ExitCase{"NodeLimitNoPoint", -416, 4, 1,
                 "EXIT: Node limit reached. No integer feasible point found.\n"},
        ExitCase{"UserStop", -504, 4, 1, "EXIT: Termination by user.\n"},
        ExitCase{"UnknownCode", -407, 4, 1,
                 "EXIT: Termination code -407.\n"
                 "      Ombrix could not solve the problem.\n"},
        ExitCase{"InternalError", -600, 4, 1,
                 "EXIT: Termination code -600.\n"
                 "      Ombrix could not solve the problem.\n"}),
    [](const ::testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

TEST_F(FinalReportTest, WholeReportOfABranchAndBoundRun) {
  // The absolute gap is 100 - 99.5 = 0.5 and the relative one 0.5 / 100 = 0.005, which the line
  // repeats as 0.50%.
  incumbent(100.0, 99.5);
  // Three different counts, so that a counter printed on the wrong line is noticed.
  minlp->numNodes = 7;
  minlp->numSolves = 9;
  minlp->totalIters = 42;
  const std::string equals(75, '=');
  EXPECT_EQ(report(-403, 100.0),
            "\nEXIT: All nodes have been explored. Integer feasible point found.\n"
            "\n"
            "Final Statistics for MIP\n"
            "------------------------\n"
            "Final objective value               =   1.00000000000000e+02\n"
            "Final optimality gap (abs / rel)   =  5.00e-01 /   5.00e-03 ( 0.50%)\n"
            "# of nodes processed                =        7\n"
            "# of subproblems processed          =        9\n"
            "# of LP iterations                  =       42\n"
            "Total program time (secs)           =       0.00000 (     0.000 CPU time)\n"
            "Time spent in evaluations (secs)    =       0.25000\n"
            "\n" +
                equals + "\n\n");
}

TEST_F(FinalReportTest, LargeRelativeGapUsesTheExponentForm) {
  // The gap is 1 + 20000 = 20001, and dividing by an objective of 1 leaves it unchanged. As a
  // percentage that is about 2 million, where the fixed form with two decimals gives way to the
  // exponent form.
  incumbent(1.0, -2e4);
  EXPECT_THAT(report(-400, 1.0),
              HasSubstr("Final optimality gap (abs / rel)   =  2.00e+04 /   2.00e+04 "
                        "(  2.00e+06%)\n"));
}

TEST_F(FinalReportTest, NoIncumbentGapIsInfinite) {
  // With isLinear at 0 the line of LP iterations is left out, so the program time follows directly
  // after the subproblem count.
  minlp->isLinear = 0;
  const std::string text = report(-413, 1.0);
  EXPECT_THAT(text, HasSubstr("Final optimality gap (abs / rel)   =   Infinity\n"
                              "# of nodes processed                =        0\n"
                              "# of subproblems processed          =        0\n"
                              "Total program time"));
}

// MISQP replaces the gap and node lines with the feasibility error and its own iteration and
// evaluation counts.
TEST_F(FinalReportTest, MisqpStatistics) {
  ctx->mip_method = kMipMethodMisqp;
  // This value prints cut lines in a branch and bound report; here it shows that the MISQP report
  // leaves them out whatever the option says.
  ctx->mip_knapsack = 2;
  ctx->absFeasError = 1e-7;
  // The relative error is the absolute one divided by this scale: 1e-7 / 10 = 1e-8.
  ctx->absFeasErrorScale = 10.0;
  ctx->numIters = 12;
  ctx->numFCEvals = 30;
  const std::string text = report(-403, 1.0);
  EXPECT_THAT(text, HasSubstr("Final objective value               =   1.00000000000000e+00\n"
                              "Final feasibility error (abs / rel) =   1.00e-07 / 1.00e-08\n"
                              "# of iterations                     =         12\n"
                              "# of function evaluations           =         30\n"
                              "Total program time"));
  EXPECT_THAT(text, Not(HasSubstr("# of cuts")));
}

// The EXIT text disappears along with the statistics, not just the details.
TEST_F(FinalReportTest, NothingAtOutlevZero) {
  ctx->outlev = 0;
  EXPECT_EQ(report(0, 1.0), "");
}

struct CutCase {
  const char *name;
  // Option values. For knapsack, zerohalf and clique a value of 1 prints nothing while 2 or 3
  // does; lift-and-project already prints at 1.
  int knapsack, zerohalf, clique, mir, liftproject;
  const char *lines;  // the cut block, empty when none
};

class CutLinesTest : public ReportFixture<::testing::TestWithParam<CutCase>> {};

TEST_P(CutLinesTest, FamiliesUnderTheirOptions) {
  const CutCase &c = GetParam();
  ctx->mip_knapsack = c.knapsack;
  ctx->mip_zerohalf = c.zerohalf;
  ctx->mip_clique = c.clique;
  ctx->mip_mir = c.mir;
  ctx->mip_liftproject = c.liftproject;
  // Removes the LP iterations line, so the cut block sits directly between the subproblem count
  // and the program time.
  minlp->isLinear = 0;
  const std::string text = report(0, 1.0);
  // The neighbouring lines are part of the match, so a family that should be silent cannot slip in
  // unnoticed, and the empty block is really tested.
  EXPECT_THAT(text, HasSubstr(std::string("# of subproblems processed          =        0\n") +
                              c.lines + "Total program time"));
}

// The total line appears as soon as one family is shown and is missing when none is.
INSTANTIATE_TEST_SUITE_P(
    Options, CutLinesTest,
    ::testing::Values(
        CutCase{"None", 1, 1, 1, 0, 0, ""},
        CutCase{"Knapsack", 2, 1, 0, 0, 0,
                "# of cuts                           =        0\n"
                "  # of knapsack cuts                =        0\n"},
        CutCase{"ZeroHalfAndClique", 0, 3, 3, 0, 0,
                "# of cuts                           =        0\n"
                "  # of zerohalf cuts                =        0\n"
                "  # of clique cuts                  =        0\n"},
        CutCase{"MirAndLiftProject", 0, 0, 0, 2, 1,
                "# of cuts                           =        0\n"
                "  # of mixed integer rounding cuts  =        0\n"
                "  # of lift and project cuts        =        0\n"}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return info.param.name; });

// The counts come from the per-family statistics: root and round cuts for the families derived at
// the root, round cuts only for MIR and lift-and-project.
TEST_F(FinalReportTest, CutCountsFromTheStatistics) {
  ctx->mip_knapsack = 2;
  ctx->mip_mir = 2;
  // Both knapsack numbers count: 3 + 4 = 7.
  ctx->cutStats[kCutStatsKnapsack].rootCuts = 3;
  ctx->cutStats[kCutStatsKnapsack].nodeCuts = 4;
  // These 5 root cuts must stay out of the report. MIR shows its 6 round cuts alone, and the total
  // is 7 + 6 = 13; counting them would give 18.
  ctx->cutStats[kCutStatsMir].rootCuts = 5;
  ctx->cutStats[kCutStatsMir].nodeCuts = 6;
  minlp->isLinear = 0;
  EXPECT_THAT(report(0, 1.0), HasSubstr("# of cuts                           =       13\n"
                                        "  # of knapsack cuts                =        7\n"
                                        "  # of mixed integer rounding cuts  =        6\n"));
}

// Level 5 adds the variables, each tagged by its type with nothing after a continuous one. The
// constraint values need level 6.
TEST_F(FinalReportTest, SolutionVectorAtOutlevFive) {
  ctx->outlev = 5;
  const std::string text = report(0, 1.0);
  EXPECT_THAT(text, HasSubstr("\nSolution Vector\n"
                              "---------------\n"
                              "x[       0] =   2.00000000000e+00  (integer variable)\n"
                              "x[       1] =   5.00000000000e-01\n"
                              "x[       2] =   1.00000000000e+00  (binary variable)\n"
                              "\n====="));
  EXPECT_THAT(text, Not(HasSubstr("Constraint Vector")));
}

// The constraint values come before the solution vector, not after it.
TEST_F(FinalReportTest, ConstraintVectorAtOutlevSix) {
  ctx->outlev = 6;
  EXPECT_THAT(report(0, 1.0), HasSubstr("\nConstraint Vector\n"
                                        "-----------------\n"
                                        "c[       0] =   3.50000000000e+00\n"
                                        "\n"
                                        "Solution Vector\n"));
}

// The timing block goes to the debug file of the minlp object and not into the normal output, so
// the string returned by report() is ignored here.
TEST_F(FinalReportTest, DebugTimingBlock) {
  minlp->debug = 1;
  minlp->debugFile = tmpfile();
  ASSERT_NE(minlp->debugFile, nullptr);
  ctx->mip_method = kMipMethodHqg;
  report(0, 1.0);
  fflush(minlp->debugFile);
  // The stream was last written to; C requires a flush or a repositioning before reading from the
  // same stream.
  rewind(minlp->debugFile);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, minlp->debugFile)) text += buffer;
  // The total time is zero under the fake clock, yet every share must still print as 0.0% and not
  // as the result of a division by zero.
  EXPECT_EQ(text,
            "\nTiming information for MINLP\n"
            "----------------------------\n"
            "Total program time (secs)           =       0.00000 (     0.000 CPU time)\n"
            "Time spent in all node subproblems  =       0.00000 (  0.0% )\n"
            "  Root node subproblem              =       0.00000 (  0.0% )\n"
            "  HQG master subproblems            =       0.00000 (  0.0% )\n"
            "  HQG fixed int subproblems         =       0.00000 (  0.0% )\n"
            "  HQG feasibility subproblems       =       0.00000 (  0.0% )\n"
            "Time spent in heuristic search      =       0.00000 (  0.0% )\n"
            "Time spent in rounding              =       0.00000 (  0.0% )\n"
            "Time spent in strong branching      =       0.00000 (  0.0% )\n"
            "\n");
}

TEST_F(FinalReportTest, CsvLineWithHeader) {
  TempDir dir;
  // The directory is passed with its trailing slash.
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
  ctx->out_csvinfo = 1;
  // Checks on each call that the header opens the file, then returns the number of newlines, which
  // equals the number of lines.
  auto lines = [&] {
    const std::string text = readFile(dir.file("ombrix_solve.csv"));
    EXPECT_THAT(text, StartsWith("obx_version;"));
    int count = 0;
    for (char ch : text) count += ch == '\n';
    return count;
  };
  report(0, 1.0);
  report(0, 1.0);
  // Appending would have left at least three lines after two reports.
  EXPECT_EQ(lines(), 2);  // the file is rewritten: header and one data line
  // The file pointer is null again once a report is done, so no handle is carried over to the next
  // one.
  EXPECT_EQ(ctx->csvFile, nullptr);
  ctx->outappend = 1;
  // Two lines plus one data line make three; a repeated header would make four.
  report(0, 1.0);
  EXPECT_EQ(lines(), 3);  // appended without a second header
}

}  // namespace
