// Final report of a continuous solve.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/final_report.h"
#include "core/memory.h"
#include "core/timers.h"
#include "support/test_support.h"

namespace {

// Compares the text that printFinal writes with expected text, in full or by fragments. The
// fixture starts the solve timers on a fake clock and then moves that clock on, so the printed
// times are fixed. A test sets counters, flags or the output level on ctx, prints the report and
// reads the capture in out. Output of later calls is appended, so tests that print twice clear
// out.text in between.
const std::string kClosing = "\n" + std::string(79, '=') + "\n\n";

class FinalReportTest : public ::testing::Test {
 protected:
  // The timers must start between the two clock settings: going from 100 s to 102 s plus 500000
  // microseconds gives the 2.5 s that ReportWithStatistics expects for both wall and CPU time.
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    FakeClock::set(100, 0);
    wallTimerStart(ctx->timers, kWallSolve);
    cpuTimerStart(ctx->timers, kCpuSolve);
    FakeClock::set(102, 500000);
  }
  void TearDown() override { OBX_free(&ctx); }

  // The values 1.0 and 4.0 are the divisors for the relative errors: 1e-9 / 1.0 stays 1e-9 and
  // 2e-7 / 4.0 prints as 5.00e-08.
  void report(int code, int stats) {
    printFinal(ctx, 0, code, 2, 1, x, 1.25, 1e-9, 1.0, 2e-7, 4.0, c, lambda, stats);
  }

  FakeClock clock;
  OBX_context *ctx = nullptr;
  OutputCapture out;
  double x[2] = {1.0, -2.0};
  double c[1] = {3.0};
  // One multiplier for the constraint, then one per variable: lambda[0] goes with c[0], lambda[1]
  // and lambda[2] with x[0] and x[1].
  double lambda[3] = {0.5, 0.0, -1.5};
};

TEST_F(FinalReportTest, ReportWithStatistics) {
  ctx->numIters = 12;
  ctx->numCGIters = 3;
  ctx->numFCEvals = 14;
  ctx->numGAEvals = 13;
  ctx->numHEvals = 12;
  ctx->hessoptUsed = 1;
  ctx->timers->wallTotal[kWallAllEvals] = 0.125f;
  report(0, 1);
  EXPECT_EQ(out.text,
            "\n"
            "EXIT: Locally optimal solution found.\n"
            "\n"
            "Final Statistics\n"
            "----------------\n"
            "Final objective value               =   1.25000000000000e+00\n"
            "Final feasibility error (abs / rel) =   1.00e-09 / 1.00e-09\n"
            "Final optimality error  (abs / rel) =   2.00e-07 / 5.00e-08\n"
            "# of iterations                     =         12 \n"
            "# of CG iterations                  =          3 \n"
            "# of function evaluations           =         14\n"
            "# of gradient evaluations           =         13\n"
            "# of Hessian evaluations            =         12\n"
            "Total program time (secs)           =       2.50000 (     2.500 CPU time)\n"
            "Time spent in evaluations (secs)    =       0.12500\n" +
                kClosing);
}

TEST_F(FinalReportTest, WithoutStatisticsOnlyExitAndClosingRule) {
  report(-505, 0);
  EXPECT_EQ(out.text,
            "\nEXIT: Fatal Error, OBX_RC = -505.  Please check the User Manual.\n" + kClosing);
}

TEST_F(FinalReportTest, LeastSquaresCountsAndHessianVectorProducts) {
  // isLsq swaps the function and gradient lines for residual and Jacobian lines; the test leaves
  // their counters alone, hence the zeros.
  ctx->isLsq = 1;
  ctx->hessoptUsed = 5;
  ctx->numHVEvals = 9;
  report(0, 1);
  EXPECT_NE(out.text.find("# of residual evaluations           =          0\n"
                          "# of Jacobian evaluations           =          0\n"
                          "# of Hessian-vector product evals   =          9\n"),
            std::string::npos)
      << out.text;
  EXPECT_EQ(out.text.find("function evaluations"), std::string::npos);
}

// Different start times tell the timers apart. At 204 s the kWallMultiAlg and kCpuMultiAlg timers
// have both run 4 s, while the multistart pair has run 4 s of wall time but only 204 - 201 = 3 s
// of CPU time. The solve timers started in SetUp would show 104 s.
TEST_F(FinalReportTest, TimesOfMetaSolverRuns) {
  FakeClock::set(200, 0);
  wallTimerStart(ctx->timers, kWallMultiAlg);
  cpuTimerStart(ctx->timers, kCpuMultiAlg);
  wallTimerStart(ctx->timers, kWallMultistart);
  FakeClock::set(201, 0);
  cpuTimerStart(ctx->timers, kCpuMultistart);
  FakeClock::set(204, 0);
  ctx->algorithmUsed = 5;
  report(0, 1);
  EXPECT_NE(out.text.find("=       4.00000 (     4.000 CPU time)"), std::string::npos) << out.text;
  out.text.clear();
  // algorithmUsed is still 5 here, so the 3.000 shows that ms_enable takes precedence.
  ctx->ms_enable = 1;
  report(0, 1);
  EXPECT_NE(out.text.find("=       4.00000 (     3.000 CPU time)"), std::string::npos) << out.text;
}

TEST_F(FinalReportTest, HintsFollowTheExitText) {
  ctx->findiffErrorStop = 1;
  report(0, 0);
  EXPECT_EQ(out.text.find("\nEXIT: Locally optimal solution found.\n\nHINT: Stopped because error"),
            0u)
      << out.text;
  out.text.clear();
  // findiffErrorStop stays set, so only out_hints can remove the hint.
  ctx->out_hints = 0;
  report(0, 0);
  EXPECT_EQ(out.text.find("HINT"), std::string::npos);
}

TEST_F(FinalReportTest, SolutionVectorAtOutlevFive) {
  ctx->outlev = 5;
  report(0, 1);
  EXPECT_NE(out.text.find("\nSolution Vector\n"
                          "---------------\n"
                          "x[       0] =   1.00000000000e+00\n"
                          "x[       1] =  -2.00000000000e+00\n" +
                          kClosing),
            std::string::npos)
      << out.text;
  EXPECT_EQ(out.text.find("lambda"), std::string::npos);
}

TEST_F(FinalReportTest, VectorsWithMultipliersAtOutlevSix) {
  ctx->outlev = 6;
  ctx->app_n = 2;
  ctx->app_m = 1;
  // Only entry 0 gets a name. x[1] is expected in its index form, so the test counts on
  // allocMemory leaving entry 1 null.
  allocMemory(ctx, &ctx->app_varNames, 2 * sizeof(char *));
  setOwnedString(ctx, &ctx->app_varNames[0], "width");
  report(0, 1);
  EXPECT_NE(out.text.find("\nConstraint Vector \t\t     Lagrange Multipliers\n"
                          "----------------- \t\t     ---------------------\n"
                          "c[       0] =   3.00000000000e+00,   lambda[       0] =   "
                          "5.00000000000e-01\n"
                          "\nSolution Vector\n"
                          "---------------\n"
                          "          width =   1.00000000000e+00,  lambda[       1] =   "
                          "0.00000000000e+00\n"
                          "x[       1] =  -2.00000000000e+00,   lambda[       2] =  "
                          "-1.50000000000e+00\n" +
                          kClosing),
            std::string::npos)
      << out.text;
}

// Without constraints the variables' multipliers start at lambda[0], so x[1] is paired with
// lambda[1] = 0.0 and not with lambda[2]. c can be null because m is 0.
TEST_F(FinalReportTest, NoConstraintBlockWithoutConstraints) {
  ctx->outlev = 6;
  printFinal(ctx, 0, 0, 2, 0, x, 1.0, 0.0, 1.0, 0.0, 1.0, nullptr, lambda, 1);
  EXPECT_EQ(out.text.find("Constraint Vector"), std::string::npos);
  EXPECT_NE(out.text.find("x[       1] =  -2.00000000000e+00,   lambda[       1] =   "
                          "0.00000000000e+00\n"),
            std::string::npos)
      << out.text;
}

// isMip suppresses the exit text and the statistics although stats is 1; the multistart line is
// still printed once ms_enable is set.
TEST_F(FinalReportTest, MixedIntegerContextPrintsOnlyTheEmptyLine) {
  ctx->isMip = 1;
  report(-403, 1);
  EXPECT_EQ(out.text, "\n");
  out.text.clear();
  ctx->ms_enable = 1;
  report(-403, 1);
  EXPECT_EQ(out.text, "\nMULTISTART: Least infeasible point is returned.\n");
}

TEST_F(FinalReportTest, OutlevZeroPrintsNothing) {
  ctx->outlev = 0;
  report(0, 1);
  EXPECT_EQ(out.calls, 0);
}

struct MultistartCase {
  const char *name;
  int code;
  double fstopval;
  int feasibleFound;
  const char *line;
};

class MultistartLineTest : public FinalReportTest,
                           public ::testing::WithParamInterface<MultistartCase> {};

TEST_P(MultistartLineTest, FollowsTheEmptyLine) {
  const MultistartCase &m = GetParam();
  ctx->ms_enable = 1;
  ctx->fstopval = m.fstopval;
  ctx->msFeasibleFound = m.feasibleFound;
  report(m.code, 0);
  EXPECT_EQ(out.text.rfind(std::string("\n") + m.line + "\n", 0), 0u) << out.text;
}

// For code 0, fstopval alone picks the wording: 1.0 gives the satisfactory form, 1e300 the locally
// optimal one. The two negative codes differ in msFeasibleFound as well: 1 goes with the feasible
// estimate, 0 with the least infeasible point.
INSTANTIATE_TEST_SUITE_P(
    Lines, MultistartLineTest,
    ::testing::Values(
        MultistartCase{"satisfactory", 0, 1.0, 0,
                       "MULTISTART: Best optimal or satisfactory solution is returned."},
        MultistartCase{"locallyOptimal", 0, 1e300, 0,
                       "MULTISTART: Best locally optimal solution is returned."},
        MultistartCase{"feasible", -400, 1.0, 1,
                       "MULTISTART: Best feasible solution estimate is returned."},
        MultistartCase{"infeasible", -410, 1.0, 0,
                       "MULTISTART: Least infeasible point is returned."}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
