// Profile reports: the timing block, the CPU block, the per-algorithm timings and counters.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <ostream>
#include <regex>
#include <string>

#include "core/profile_report.h"
#include "core/timers.h"
#include "support/context_fixture.h"

namespace {

// Everything a writer puts into a temporary file.
template <class Write>
std::string written(Write &&write) {
  // The directory object stays in scope until the text has been read back, so the path is still
  // good for readFile. The callback gets the open stream and must not close it, because that is
  // done here.
  TempDir dir;
  FILE *f = fopen(dir.file("report.log").c_str(), "w");
  write(f);
  // Closing comes before reading because stdio may still hold text in its buffer, which readFile
  // would not see.
  fclose(f);
  return readFile(dir.file("report.log"));
}

// Gives the report tests a context with known times and counts, so that the expected lines can be
// written out in full. The times are sums of powers of two, such as 1.5 or 0.0625, which a float
// holds exactly and five decimals print without rounding.
class ProfileReportTest : public ContextTest {
 protected:
  // The base SetUp has to run first, since the lines after it work on ctx.
  void SetUp() override {
    ContextTest::SetUp();
    // Ten seconds of real and CPU time in slot 0.
    FakeClock::set(100, 0);
    // Both timers start at fake time 100 and are not stopped here. With the clock then moved to
    // 110, the totals read 110 - 100 = 10 seconds, which is also the base of the percentages: 4.0
    // s of evaluations print as 40.0%.
    wallTimerStart(ctx->timers, kWallSolve);
    cpuTimerStart(ctx->timers, kCpuSolve);
    FakeClock::set(110, 0);
    float *wall = ctx->timers->wallTotal;
    wall[kWallAllEvals] = 4.0f;
    wall[kWallFuncEval] = 1.0f;
    wall[kWallGradEval] = 2.0f;
    wall[kWallHessEval] = 0.5f;
    wall[kWallBlas] = 0.25f;
    wall[kWallLinpack] = 1.5f;
    wall[kWallPresolve] = 0.5f;
    wall[kWallSetup] = 0.0625f;
    // This total and the model load time are filled in for each test, but the default report
    // leaves them out. They show up once newApi is set.
    wall[kWallInternalEval] = 3.0f;
    wall[kWallModelLoad] = 7.0f;
    // The counts differ from one another, so a line that reads the wrong counter prints a visibly
    // wrong number.
    ctx->numFCEvals = 11;
    ctx->numGAEvals = 5;
    ctx->numHVEvals = 3;
    ctx->blasCallCount = 1234;
    ctx->linpackCallCount = 42;
  }

  // As a member it exists before SetUp runs and until after TearDown, so the fake time covers the
  // timer calls in between.
  FakeClock clock;
};

TEST_F(ProfileReportTest, TimingTotals) {
  // The whole text is compared, so spacing counts too. The 0.5 s in kWallHessEval appears on the
  // Hessian-vector line, whose count is 3 here, while the plain Hessian line stays at zero. The
  // four-digit BLAS count follows its slash directly, whereas the other counts are right-aligned
  // in seven columns. Presolve has a percentage but no count, and setup has neither.
  EXPECT_EQ(written([&](FILE *f) { printTimingTotals(ctx, f); }),
            "Total solution time (real) ............     10.00000  (CPU time =   10.000)\n"
            "Total evaluation time .................      4.00000           (40.0% real time)\n"
            "  Function/constraint eval time/count .      1.00000 /     11  (10.0% )\n"
            "  Gradient/Jacobian eval time/count ...      2.00000 /      5  (20.0% )\n"
            "  Hessian evaluation time/count .......      0.00000 /      0  ( 0.0% )\n"
            "  Hessian-vector eval time/count ......      0.50000 /      3  ( 5.0% )\n"
            "Total BLAS calls time/count ...........      0.25000 /1234  ( 2.5% )\n"
            "Total LINPACK calls time/count ........      1.50000 /     42  (15.0% )\n"
            "Presolve time .........................      0.50000 /         ( 5.0% )\n"
            "Setup time ............................      0.06250\n");
}

TEST_F(ProfileReportTest, CurrentInterfaceAddsInternalEvaluationAndLoadTimes) {
  ctx->newApi = 1;
  const std::string text = written([&](FILE *f) { printTimingTotals(ctx, f); });
  // Each fragment also contains the neighbouring lines, so it checks the place of the new line as
  // well as its text. The "( 5.0% )" before this one ends the Hessian-vector line; the one in the
  // next check ends the presolve line. Both stand for 0.5 s of 10 s.
  EXPECT_NE(text.find("( 5.0% )\nInternal evaluation time ..............      3.00000\n"
                      "Total BLAS"),
            std::string::npos);
  EXPECT_NE(text.find("( 5.0% )\nLoad time .............................      7.00000\n"
                      "Setup time"),
            std::string::npos);
}

TEST_F(ProfileReportTest, BarrierReport) {
  ctx->timers->wallTotal[kWallNormalStep] = 0.125f;
  ctx->timers->wallTotal[kWallJacVec] = 0.5f;
  ctx->numAvProducts = 17;
  ctx->numKktSolves = 9;
  // The iteration counts make the quotients tell their divisors apart. Fixed major iterations give
  // 1 / 4 = 0.25 and fixed minor ones 6 / 8 = 0.75. Restoration is divided by the major count, 2 /
  // 4 = 0.50; the minor count would give 0.25. Despite the % in the label, the values are
  // fractions and not scaled by 100.
  ctx->numIters = 4;
  ctx->numMajorFixedIters = 1;
  ctx->numMinorIters = 8;
  ctx->numMinorFixedIters = 6;
  ctx->numRestorationIters = 2;
  ctx->numHessPerturbations = 3;
  const std::string text = written([&](FILE *f) { writeBarrierReport(ctx, f); });
  EXPECT_EQ(text.find("Ombrix 13.1.0 (Barrier Algorithm)\n\nTiming information\n"
                      "---------------------------------------\n"
                      "Total solution time (real)"),
            0u);  // no CPU record yet, so no CPU block
  // This fragment stops at the Av line and the next one starts at the KKT backsolve. The product,
  // AUG and KKT lines between them are covered one at a time by MeasureLineTest.
  EXPECT_NE(text.find("Setup time ............................      0.06250\n"
                      "Time solving Normal subproblem ........      0.12500\n"
                      "Time solving Tangential subproblem ....      0.00000\n"
                      "Time computing LS multipliers .........      0.00000\n"
                      "Av Product time/count .................      0.50000 /     17\n"),
            std::string::npos);
  // The backsolve count is 9 although its time slot was left at zero: a line is printed with its
  // count even when no time was recorded.
  EXPECT_NE(text.find("KKT Backsolve time/count ..............      0.00000 /      9\n"
                      "\nCounters\n"
                      "---------------------------------------\n"
                      "# Major Iterations (barrier) ...........         4\n"
                      "# Minor Iterations (barrier) ...........         8\n"
                      "# Major Fixed Iterations (barrier) .....         1\n"
                      "# Minor Fixed Iterations (barrier) .....         6\n"
                      "% Major Fixed Iterations (barrier) .....  0.25\n"
                      "% Minor Fixed Iterations (barrier) .....  0.75\n"
                      "# Restoration Iterations (barrier) .....         2\n"
                      "% Restoration Iterations (barrier) .....  0.50\n"
                      "# Hessian Perturbations (barrier) ......         3\n"
                      "---------------------------------------\n"),
            std::string::npos);
}

// One timed line of a report, with the time slot and the counter it has to be read from.
struct MeasureCase {
  std::string name;
  bool activeSet;
  // Index into wallTotal, given as a plain number in the cases. A report that takes the time from
  // another index does not show the 0.75 and fails the case.
  int slot;
  int32_t OBX_context::*counter;  // nullptr for a line without a count
  std::string line;               // with 0.75 in the slot and 321 in the counter
};
// GoogleTest finds this overload through the namespace of MeasureCase and uses it to print the
// parameter. Without it the struct would be shown as raw bytes.
void PrintTo(const MeasureCase &c, std::ostream *os) { *os << c.name; }

// Builds on the filled fixture, so the total solution time is 10 s here as well, and lines with a
// percentage show 0.75 / 10 = 7.5%.
class MeasureLineTest : public ProfileReportTest,
                        public ::testing::WithParamInterface<MeasureCase> {};

// Each line reads its own slot and counter: only those two are set.
TEST_P(MeasureLineTest, ShowsItsSlotAndCounter) {
  const MeasureCase &c = GetParam();
  ctx->timers->wallTotal[c.slot] = 0.75f;
  // The counter is a pointer to a member, applied to this test's context. Lines without a count
  // carry a null pointer, which must not be applied.
  if (c.counter) ctx->*c.counter = 321;
  const std::string text = written([&](FILE *f) {
    // The same labels can occur in both reports, so the case says which writer to run. The LP
    // totals are not looked at, and the active-set writer is called with a null file for them.
    if (c.activeSet)
      writeActiveSetReport(ctx, f, nullptr);
    else
      writeBarrierReport(ctx, f);
  });
  // The newlines on both sides force a match on a complete line. A stray percentage or count after
  // the expected text would make the search fail.
  EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
}

// Some slots are listed twice because both reports use them. Slots 14 and 15 with their counters
// are the AUG lines of the barrier report and the MA27 lines of the active-set report, and slot 13
// has the same label in both. Only the LP, EQP and IQP solve lines end in a percentage. The names
// become part of the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ProfileReport, MeasureLineTest,
    ::testing::Values(
        MeasureCase{"Normal", false, 11, nullptr,
                    "Time solving Normal subproblem ........      0.75000"},
        MeasureCase{"Tangential", false, 12, nullptr,
                    "Time solving Tangential subproblem ....      0.75000"},
        MeasureCase{"LsMultipliers", false, 13, nullptr,
                    "Time computing LS multipliers .........      0.75000"},
        MeasureCase{"Av", false, 34, &OBX_context::numAvProducts,
                    "Av Product time/count .................      0.75000 /    321"},
        MeasureCase{"ATv", false, 35, &OBX_context::numATvProducts,
                    "ATv Product time/count ................      0.75000 /    321"},
        MeasureCase{"ATA", false, 40, &OBX_context::numATAProducts,
                    "ATA Product time/count ................      0.75000 /    321"},
        MeasureCase{"Hv", false, 36, &OBX_context::numHvProducts,
                    "Hv Product time/count .................      0.75000 /    321"},
        MeasureCase{"AugForm", false, 48, &OBX_context::numAugForms,
                    "AUG Form time/count ...................      0.75000 /    321"},
        MeasureCase{"AugAnalyze", false, 14, &OBX_context::numAugAnalyses,
                    "AUG Analyze time/count ................      0.75000 /    321"},
        MeasureCase{"AugFactor", false, 15, &OBX_context::numAugFactors,
                    "AUG Factorization time/count ..........      0.75000 /    321"},
        MeasureCase{"AugSolve", false, 16, &OBX_context::numAugSolves,
                    "AUG Backsolve time/count ..............      0.75000 /    321"},
        MeasureCase{"KktForm", false, 49, &OBX_context::numKktForms,
                    "KKT Form time/count ...................      0.75000 /    321"},
        MeasureCase{"KktAnalyze", false, 17, &OBX_context::numKktAnalyses,
                    "KKT Analyze time/count ................      0.75000 /    321"},
        MeasureCase{"KktFactor", false, 18, &OBX_context::numKktFactors,
                    "KKT Factorization time/count ..........      0.75000 /    321"},
        MeasureCase{"KktSolve", false, 19, &OBX_context::numKktSolves,
                    "KKT Backsolve time/count ..............      0.75000 /    321"},
        MeasureCase{"LpSolve", true, 20, &OBX_context::numLpSolves,
                    "LP solve time/count ...................      0.75000 /    321  ( 7.5% )"},
        MeasureCase{"EqpSolve", true, 21, &OBX_context::numEqpSolves,
                    "EQP solve time/count ..................      0.75000 /    321  ( 7.5% )"},
        MeasureCase{"IqpSolve", true, 38, &OBX_context::numIqpSolves,
                    "IQP solve time/count ..................      0.75000 /    321  ( 7.5% )"},
        MeasureCase{"Ma27Analyze", true, 14, &OBX_context::numAugAnalyses,
                    "Analyze time/count (MA27AD) ...........      0.75000 /    321"},
        MeasureCase{"Ma27Factor", true, 15, &OBX_context::numAugFactors,
                    "Factorization time/count (MA27BD) .....      0.75000 /    321"},
        MeasureCase{"ActiveSetLsMultipliers", true, 13, nullptr,
                    "Time computing LS multipliers .........      0.75000"},
        MeasureCase{"LineSearch", true, 22, nullptr,
                    "Line search time ......................      0.75000"}),
    [](const ::testing::TestParamInfo<MeasureCase> &info) { return info.param.name; });

// The iteration counters are left alone, so the quotients are 0 / 0 in floating point and print as
// nan. The patterns accept an optional minus sign and free padding, because the sign printf shows
// for a NaN differs between platforms.
TEST_F(ProfileReportTest, ZeroIterationsGiveNanQuotients) {
  const std::string text = written([&](FILE *f) { writeBarrierReport(ctx, f); });
  EXPECT_TRUE(std::regex_search(
      text, std::regex("% Major Fixed Iterations \\(barrier\\) \\.\\.\\.\\.\\. *-?nan\n")));
  EXPECT_TRUE(std::regex_search(
      text, std::regex("% Restoration Iterations \\(barrier\\) \\.\\.\\.\\.\\. *-?nan\n")));
}

TEST_F(ProfileReportTest, ActiveSetReportAndLpTotals) {
  ctx->timers->wallTotal[kWallLpSolve] = 2.0f;
  ctx->numLpSolves = 6;
  // Eight LP iterations are the divisor of both quotients in the LP log: 2 / 8 = 0.25 for the
  // penalty part and 1 / 8 = 0.125 for the Cauchy part. The latter is an exact tie at two
  // decimals, and rounding to even prints it as 0.12.
  ctx->numLpIters = 8;
  ctx->numPenaltyLpIters = 2;
  ctx->numCauchyLpSolves = 1;
  ctx->numCauchyLpIters = 1;
  // This count is printed twice, on the IQP line of the report and as the IQP subproblems of the
  // LP log.
  ctx->numIqpSolves = 3;
  TempDir dir;
  FILE *report = fopen(dir.file("report.log").c_str(), "w");
  FILE *lp = fopen(dir.file("lp.log").c_str(), "w");
  // One call fills both files. They are closed before either is read, so that buffered text has
  // reached the disk.
  writeActiveSetReport(ctx, report, lp);
  fclose(report);
  fclose(lp);
  const std::string text = readFile(dir.file("report.log"));
  EXPECT_EQ(text.find("Ombrix 13.1.0 (Active-Set Algorithm)\n\nTiming information\n"), 0u);
  // The fragment runs without a gap from the setup line to the closing rule, so a line added,
  // dropped or moved in between breaks it.
  EXPECT_NE(text.find("Setup time ............................      0.06250\n"
                      "LP solve time/count ...................      2.00000 /      6  (20.0% )\n"
                      "EQP solve time/count ..................      0.00000 /      0  ( 0.0% )\n"
                      "IQP solve time/count ..................      0.00000 /      3  ( 0.0% )\n"
                      "Analyze time/count (MA27AD) ...........      0.00000 /      0\n"
                      "Factorization time/count (MA27BD) .....      0.00000 /      0\n"
                      "Time computing LS multipliers .........      0.00000\n"
                      "Line search time ......................      0.00000\n"
                      "---------------------------------------\n"),
            std::string::npos);
  EXPECT_EQ(readFile(dir.file("lp.log")),
            "\n-----------------------------------------------------\n"
            "Total IQP subproblems                      3\n"
            "Total IQP iterations                       0\n"
            "Total LP subproblems                       6\n"
            "Total LP iterations                        8\n"
            "Extra LP solves (penalty)                  0\n"
            "Extra LP iters  (penalty) / percent        2 /   0.25\n"
            "Extra LP solves (cauchy)                   1\n"
            "Extra LP iters  (cauchy)  / percent        1 /   0.12\n"
            "-----------------------------------------------------\n");
}

// With no LP iterations the quotient is printed as 0.00 even though 5 penalty iterations were
// counted, unlike the barrier report, which prints nan. The report file is null here, so the call
// writes the LP totals alone.
TEST_F(ProfileReportTest, LpQuotientsAreZeroWithoutLpIterations) {
  ctx->numPenaltyLpIters = 5;
  const std::string text = written([&](FILE *f) { writeActiveSetReport(ctx, nullptr, f); });
  EXPECT_NE(text.find("Extra LP iters  (penalty) / percent        5 /   0.00\n"),
            std::string::npos);
}

TEST_F(ProfileReportTest, ProfileWithoutClosingGoesIntoTheFirstSlot) {
  TempDir dir;
  // The braces set the other file slots to null, so only the summary slot has somewhere to write.
  BarrierDebugFiles files{};
  files.files[kBarDebugSummary] = fopen(dir.file("summary.log").c_str(), "w");
  writeBarrierProfile(ctx, &files);
  // The profile writer leaves the stream open. The owner of the file table closes it, and only
  // then is the text sure to be readable.
  fclose(files.files[kBarDebugSummary]);
  EXPECT_EQ(readFile(dir.file("summary.log")).find("Ombrix 13.1.0 (Barrier Algorithm)"), 0u);

  // The active-set profile needs two slots: the report goes to the summary file and the LP totals
  // to the LP file.
  ActiveSetDebugFiles asFiles{};
  asFiles.files[kAsDebugSummary] = fopen(dir.file("as.log").c_str(), "w");
  asFiles.files[kAsDebugLp] = fopen(dir.file("lp.log").c_str(), "w");
  writeActiveSetProfile(ctx, &asFiles);
  fclose(asFiles.files[kAsDebugSummary]);
  fclose(asFiles.files[kAsDebugLp]);
  EXPECT_EQ(readFile(dir.file("as.log")).find("Ombrix 13.1.0 (Active-Set Algorithm)"), 0u);
  EXPECT_NE(readFile(dir.file("lp.log")).find("Total LP subproblems"), std::string::npos);
}

// An Intel processor whose flags are deliberately uneven: AVX2 is on while SSE41, SSE42 and AVX
// stay zero from the braces. A line that reads its neighbour's flag is therefore noticed.
CpuInfo sampleCpu() {
  CpuInfo cpu{};
  strcpy(cpu.vendor, "GenuineIntel");
  strcpy(cpu.model, "Test CPU @ 3.00GHz");
  cpu.isIntel = 1;
  cpu.numProcessors = 8;
  cpu.hyperThreaded = 1;
  cpu.sse = cpu.sse2 = cpu.sse3 = 1;
  cpu.avx2 = 1;
  cpu.cbwrBranch = 1;
  return cpu;
}

TEST_F(ContextTest, CpuBlock) {
  const CpuInfo cpu = sampleCpu();
  EXPECT_EQ(written([&](FILE *f) { writeCpuInfo(ctx, &cpu, f); }),
            "CPU information\n"
            "---------------------------------------\n"
            "vendor: GenuineIntel\n"
            "model:  Test CPU @ 3.00GHz\n"
            "isIntel: 1\n"
            "Number of processors = 8\n"
            "Hyper threaded: 1\n"
            "SSE:    1\n"
            "SSE2:   1\n"
            "SSE3:   1\n"
            "SSE41:  0\n"
            "SSE42:  0\n"
            "AVX:    0\n"
            "AVX2:   1\n"
            "branch: off (1)\n"
            "\n");
  // Without a CPU record nothing is written, not even the heading. The barrier report relies on
  // this to begin directly with its title.
  EXPECT_EQ(written([&](FILE *f) { writeCpuInfo(ctx, nullptr, f); }), "");
}

// A branch number and the complete line expected for it.
struct BranchCase {
  int32_t branch;
  std::string line;
};

class BranchTest : public ContextParamTest<BranchCase> {};

TEST_P(BranchTest, BranchLine) {
  // The vendor string still says GenuineIntel, yet the isAMD line is expected. The line thus
  // follows the flags and not the string, and it takes the place of the isIntel line between model
  // and processor count.
  CpuInfo cpu = sampleCpu();
  cpu.isIntel = 0;
  cpu.isAMD = 1;
  cpu.cbwrBranch = GetParam().branch;
  const std::string text = written([&](FILE *f) { writeCpuInfo(ctx, &cpu, f); });
  EXPECT_NE(text.find("model:  Test CPU @ 3.00GHz\nisAMD:   1\nNumber"), std::string::npos);
  // The expected line is pinned between the AVX2 line and the blank line that ends the block.
  EXPECT_NE(text.find("AVX2:   1\n" + GetParam().line + "\n\n"), std::string::npos);
}

// Numbers 1 to 14 print a name with the number in parentheses. The values just outside, 0 and 15,
// have no name and print as the bare number.
INSTANTIATE_TEST_SUITE_P(
    ProfileReport, BranchTest,
    ::testing::Values(BranchCase{0, "branch: 0"}, BranchCase{1, "branch: off (1)"},
                      BranchCase{2, "branch: auto (2)"}, BranchCase{3, "branch: compatible (3)"},
                      BranchCase{4, "branch: SSE2 (4)"}, BranchCase{5, "branch: SSE3 (5)"},
                      BranchCase{6, "branch: SSSE3 (6)"}, BranchCase{7, "branch: SSE41 (7)"},
                      BranchCase{8, "branch: SSE42 (8)"}, BranchCase{9, "branch: AVX (9)"},
                      BranchCase{10, "branch: AVX2 (10)"},
                      BranchCase{11, "branch: AVX512_MIC (11)"},
                      BranchCase{12, "branch: AVX512 (12)"},
                      BranchCase{13, "branch: AVX512_MIC_E1 (13)"},
                      BranchCase{14, "branch: AVX512_E1 (14)"}, BranchCase{15, "branch: 15"}),
    [](const ::testing::TestParamInfo<BranchCase> &info) {
      // Names are built from the number because the expected lines contain spaces and parentheses,
      // which a test name may not have.
      return "Branch" + std::to_string(info.param.branch);
    });

}  // namespace
