// CSV solve summary: header, data lines, file handling and concurrent writers.
#include <gtest/gtest.h>

#include <omp.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/csv.h"
#include "core/final_report.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "support/test_support.h"

namespace {

// The order is part of the test: entry k must be header column 46 + k, written there with the
// prefix "opt_". A name inserted in the middle shifts the expected column of those after it.
const char *const kOptionColumns[] = {
    "newpoint", "honorbnds", "algorithm", "bar_murule", "bar_feasible", "gradopt", "hessopt",
    "bar_initpt", "act_lpsolver", "cg_maxit", "maxit", "outlev", "outmode", "scale", "soc",
    "delta", "bar_feasmodetol", "feastol", "feastolabs", "maxtimecpu", "bar_initmu", "objrange",
    "opttol", "opttolabs", "linsolver_pivottol", "xtol", "debug", "ms_enable", "ms_maxsolves",
    "ms_maxbndrange", "ms_maxtime_cpu", "ms_maxtime_real", "lmsize", "bar_maxcrossit",
    "maxtime_real", "cg_precond", "blasoption", "bar_maxrefactor", "linesearch_maxtrials",
    "outappend", "bar_penaltyrule", "bar_penaltycons", "ms_num_to_save", "ms_savetol",
    "ms_terminate", "ms_startptrange", "infeastol", "linsolver", "bar_directinterval", "presolve",
    "presolve_tol", "bar_switchrule", "hessian_no_f", "ma_terminate", "ma_maxtime_cpu",
    "ma_maxtime_real", "ms_seed", "ma_outsub", "ms_outsub", "tuner", "tuner_maxtime_cpu",
    "tuner_maxtime_real", "tuner_outsub", "tuner_terminate", "linsolver_ooc", "bar_relaxcons",
    "ms_deterministic", "bar_refinement", "derivcheck", "derivcheck_type", "derivcheck_tol",
    "maxfevals", "fstopval", "datacheck", "derivcheck_terminate", "bar_watchdog", "ftol",
    "ftol_iters", "act_qpalg", "bar_initpi_mpec", "xtol_iters", "linesearch", "out_csvinfo",
    "initpenalty", "act_lpfeastol", "cg_stoptol", "restarts", "restarts_maxit",
    "bar_slackboundpush", "cg_pmem", "bar_switchobj", "act_parametric", "act_lpdumpmps",
    "act_lpalg", "act_lppresolve", "act_lppenalty", "bndrange", "bar_conic_enable", "convex",
    "out_hints", "eval_fcga", "bar_maxcorrectors", "strat_warm_start", "findiff_terminate",
    "cpuplatform", "presolve_passes", "presolve_level", "findiff_relstepsize", "infeastol_iters",
    "presolveop_tighten", "bar_linsys", "presolve_initpt", "act_qppenalty", "bar_linsys_storage",
    "linsolver_maxitref", "bfgs_scaling", "bar_initshiftol", "numthreads", "concurrent_evals",
    "blas_numthreads", "linsolver_numthreads", "ms_numthreads", "conic_numthreads",
    "ncvx_qcqp_init", "findiff_estnoise", "findiff_numthreads", "bar_mpec_heuristic",
    "mip_method", "mip_branchrule", "mip_selectrule", "mip_opt_gap_abs", "mip_opt_gap_rel",
    "mip_maxtimecpu", "mip_maxtimereal", "mip_maxsolves", "mip_integer_tol", "mip_outlevel",
    "mip_outinterval", "mip_outsub", "mip_debug", "mip_implications", "mip_gub_branch",
    "mip_knapsack", "mip_rounding", "mip_rootalg", "mip_lpalg", "mip_terminate", "mip_maxnodes",
    "mip_heuristic", "mip_heuristic_maxit", "mip_pseudoinit", "mip_strong_maxit",
    "mip_strong_candlim", "mip_strong_level", "mip_intvar_strategy", "mip_relaxable",
    "mip_nodealg", "mip_heuristic_terminate", "mip_selectdir", "mip_cutfactor", "mip_zerohalf",
    "mip_mir", "mip_clique", "mip_heuristic_strategy", "mip_heuristic_feaspump",
    "mip_heuristic_mpec", "mip_heuristic_diving", "mip_cutting_plane", "mip_cutoff",
    "mip_heuristic_lns", "mip_multistart", "mip_liftproject", "mip_numthreads",
    "mip_heuristic_misqp", "mip_restart", "par_numthreads", "par_concurrent_evals",
    "par_blasnumthreads", "par_lsnumthreads", "par_msnumthreads",
};
// The fixed columns have indices 0 to 45, slv_evaltime being the last, so the first option column
// is number 46. The numeric indices used in the tests below depend on this layout.
constexpr size_t kNumFixed = 46;
constexpr size_t kNumOptions = sizeof(kOptionColumns) / sizeof(kOptionColumns[0]);

// A final newline does not produce an extra empty entry: "a\nb\n" gives two lines, so the size can
// be compared directly with the number of lines written.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The fields of one line; every field ends in ";", so the last piece is empty.
std::vector<std::string> fields(const std::string &line) {
  std::vector<std::string> out;
  size_t start = 0;
  // For "a;;b;" the pieces are "a", "" and "b", and start ends at 5, the length of the line. Text
  // after the last ";" is not returned as a field; it leaves start short of the length and fails
  // the check below.
  for (size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
    out.push_back(line.substr(start, end - start));
  EXPECT_EQ(start, line.size()) << "line does not end in ';'";
  return out;
}

// Each test gets its own directory and a context whose messages go to out, so the CSV file and the
// printed text can be examined separately. CSV output is switched on here; a test that needs it
// off clears out_csvinfo itself.
class CsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
    ctx->out_csvinfo = 1;
  }
  // The context holds a pointer to out as its callback data. Freeing it here, before the fixture's
  // members are destroyed, keeps that pointer valid for as long as the context lives.
  void TearDown() override { OBX_free(&ctx); }

  // Variables [0, inf), [1, 1]; constraints: linear equality, general two-sided.
  void smallProblem() {
    // Only the nonzero entries are assigned. The lower bound of x0, both bounds of the equality
    // and the type of the second constraint are relied on to be zero from the allocation.
    ctx->app_n = 2;
    ctx->app_m = 2;
    allocDoubleArray(ctx, &ctx->app_xLoBnds, 2);
    allocDoubleArray(ctx, &ctx->app_xUpBnds, 2);
    // 1e20 plays the part of infinity, which is why x0 is counted as bounded below only.
    ctx->app_xUpBnds[0] = 1e20;
    ctx->app_xLoBnds[1] = ctx->app_xUpBnds[1] = 1;
    allocDoubleArray(ctx, &ctx->app_cLoBnds, 2);
    allocDoubleArray(ctx, &ctx->app_cUpBnds, 2);
    allocIntArray(ctx, &ctx->app_cType, 2);
    ctx->app_cType[0] = 1;
    ctx->app_cUpBnds[1] = 3;
    ctx->app_nnzJ = 3;
    ctx->app_nnzH = 1;
  }

  // Runs one complete open, header, line, close cycle and returns the fields of the data line. It
  // expects outappend to be 0, so that a repeated call replaces the file and finds two lines
  // again. With another line count it records a failure and returns an empty vector.
  std::vector<std::string> writeOneLine(int code = 0) {
    openCsvFile(ctx);
    writeCsvHeader(ctx);
    // The 2.5 comes back in column 30 and the four small values, in this order, in columns 32 to
    // 35. They differ from each other so that swapped columns would be noticed.
    writeCsvLine(ctx, ctx, 1, code, 2.5, 1e-8, 1e-9, 1e-6, 1e-7);
    // Closing comes before reading, so that no text is still waiting in a buffer.
    closeCsvFile(ctx);
    const std::vector<std::string> all = lines(readFile(dir.file("ombrix_solve.csv")));
    EXPECT_EQ(all.size(), 2u);
    return all.size() == 2 ? fields(all[1]) : std::vector<std::string>{};
  }

  TempDir dir;
  OBX_context *ctx = nullptr;
  OutputCapture out;
};

TEST_F(CsvTest, HeaderNamesFixedFieldsThenOptionColumns) {
  openCsvFile(ctx);
  writeCsvHeader(ctx);
  closeCsvFile(ctx);
  const std::vector<std::string> header = fields(lines(readFile(dir.file("ombrix_solve.csv")))[0]);
  ASSERT_EQ(header.size(), kNumFixed + kNumOptions);
  // Pins the length of the list above; adding or removing an option means changing this number
  // too.
  EXPECT_EQ(kNumOptions, 180u);
  const char *fixed[] = {"obx_version", "os",     "minimize", "pb_type", "pb_obj",
                         "pb_n",        "pb_m",   "pb_nbb",   "pb_nba",  "pb_nbba"};
  for (size_t k = 0; k < sizeof(fixed) / sizeof(fixed[0]); k++) EXPECT_EQ(header[k], fixed[k]);
  // These later positions are checked by name because the other tests read the return code and the
  // feasibility by index, as f[29] and f[31].
  EXPECT_EQ(header[29], "slv_rc");
  EXPECT_EQ(header[31], "slv_feas");
  EXPECT_EQ(header[45], "slv_evaltime");
  for (size_t k = 0; k < kNumOptions; k++)
    EXPECT_EQ(header[kNumFixed + k], std::string("opt_") + kOptionColumns[k]) << k;
}

TEST_F(CsvTest, DataLineDescribesProblemAndResult) {
  smallProblem();
  ctx->numIters = 7;
  ctx->numFCEvals = 9;
  ctx->solutionFeasible = 1;
  ctx->outlev = 0;  // the counts do not depend on the problem summary having been printed
  const std::vector<std::string> f = writeOneLine(-400);
  ASSERT_EQ(f.size(), kNumFixed + kNumOptions);
  EXPECT_EQ(f[0], "13.1.0");
  EXPECT_EQ(f[1], "linux");
  EXPECT_EQ(f[2], "1");
  EXPECT_EQ(f[3], "nlp");
  // Takes the 24 fields 5 to 28; the end position is exclusive. The last two are densities: 3
  // Jacobian nonzeros over 2 * 2 entries give 0.75, and 1 Hessian nonzero over the 2 * 3 / 2 = 3
  // entries of one triangle gives 0.33333. Their leading blanks are part of the fields.
  const std::vector<std::string> counts(f.begin() + 5, f.begin() + 29);
  // pb_n ... pb_densH: x0 bounded below, x1 fixed; a linear equality, a general range
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "2", "1", "0", "0", "1", "0", "0", "0", "1",
                                                "0", "0", "0", "0", "1", "1", "0", "3", "1", "0",
                                                "0", "4", "     0.75000", "     0.33333"}));
  EXPECT_EQ(f[29], "-400");
  EXPECT_EQ(f[30], "  2.50000000000000e+00");
  EXPECT_EQ(f[31], "1");
  EXPECT_EQ(f[32], "1.00e-08");
  EXPECT_EQ(f[33], "1.00e-09");
  EXPECT_EQ(f[34], "1.00e-06");
  EXPECT_EQ(f[35], "1.00e-07");
  EXPECT_EQ(f[36], "7");
  EXPECT_EQ(f[38], "9");
  EXPECT_EQ(f[42], "0");
}

TEST_F(CsvTest, ProblemTypeAndGoal) {
  // Goal 1 turns the "minimize" column to -1; the default goal gives 1, as in the test above.
  ctx->app_objGoal = 1;
  ctx->isQP = 1;
  EXPECT_EQ(writeOneLine()[2], "-1");
  EXPECT_EQ(writeOneLine()[3], "qp");
  // isQP stays set, so this also shows that least squares takes precedence over "qp" in the
  // problem type.
  ctx->isLsq = 1;
  ctx->app_r = 3;
  ctx->app_nnzRsdJac = 5;
  const std::vector<std::string> f = writeOneLine();
  EXPECT_EQ(f[3], "lsq");
  // Columns 24 and 25 carry the number of residuals and the nonzeros of their Jacobian.
  EXPECT_EQ(f[24], "3");
  EXPECT_EQ(f[25], "5");
}

TEST_F(CsvTest, DensityWithoutConstraintsIsNotANumber) {
  // With three variables and no constraints the Jacobian density is 0 / (0 * 3), which is not a
  // number, while the Hessian density is 0 / 6 = 0.
  ctx->app_n = 3;
  const std::vector<std::string> f = writeOneLine();
  // Searches for "nan" instead of comparing the whole field, since padding and a sign may stand
  // before it.
  EXPECT_NE(f[27].find("nan"), std::string::npos) << f[27];
  EXPECT_EQ(f[28], "     0.00000");
}


// The densities divide single-precision values: 2^24 + 1 nonzeros count as 2^24.
TEST_F(CsvTest, DensitiesUseSingleRoundedOperands) {
  smallProblem();
  // 16777217 has no single-precision representation and rounds to 16777216. Divided by 4 this
  // gives 4194304 exactly, where double operands would give 4194304.25.
  ctx->app_nnzJ = (int64_t{1} << 24) + 1;
  ctx->app_nnzH = (int64_t{1} << 24) + 1;
  const std::vector<std::string> f = writeOneLine();
  EXPECT_EQ(f[27], "4194304.00000");
  // 16777216 / 3 = 5592405.33333. Single precision has steps of 0.5 at this size, so the quotient
  // itself must be kept in a wider type; only the operands are rounded.
  EXPECT_EQ(f[28], "5592405.33333");
}
TEST_F(CsvTest, OptionColumnsShowValuesInEffect) {
  // The columns for these options read the "Used" fields, that is, the values the solve settled
  // on. Each gets a different number, so a column that reads the wrong field shows up.
  ctx->algorithmUsed = 2;
  ctx->barMuruleUsed = 3;
  ctx->barInitptUsed = 4;
  ctx->maxitUsed = 500;
  ctx->barPenaltyruleUsed = 5;
  ctx->barPenaltyconsUsed = 6;
  ctx->linsolverUsed = 7;
  ctx->barSwitchruleUsed = 8;
  ctx->actQpalgUsed = 9;
  ctx->linesearchUsed = 10;
  ctx->numthreads = 3;
  ctx->feastol = 2e-5;
  const std::vector<std::string> f = writeOneLine();
  auto column = [&](const std::string &name) {
    for (size_t k = 0; k < kNumOptions; k++)
      if (name == kOptionColumns[k]) return f[kNumFixed + k];
    return std::string("<none>");
  };
  EXPECT_EQ(column("algorithm"), "2");
  EXPECT_EQ(column("bar_murule"), "3");
  EXPECT_EQ(column("bar_initpt"), "4");
  EXPECT_EQ(column("maxit"), "500");
  EXPECT_EQ(column("bar_penaltyrule"), "5");
  EXPECT_EQ(column("bar_penaltycons"), "6");
  EXPECT_EQ(column("linsolver"), "7");
  EXPECT_EQ(column("bar_switchrule"), "8");
  EXPECT_EQ(column("act_qpalg"), "9");
  EXPECT_EQ(column("linesearch"), "10");
  EXPECT_EQ(column("numthreads"), "3");
  // par_numthreads is a second column for the same setting: only numthreads was assigned, and both
  // show 3.
  EXPECT_EQ(column("par_numthreads"), "3");
  EXPECT_EQ(column("feastol"), "2.000000e-05");
  // outlev is not set in this test, so 2 is the value the context starts with.
  EXPECT_EQ(column("outlev"), "2");
}

TEST_F(CsvTest, MixedIntegerFeasibilityFromTheIncumbent) {
  ctx->app_n = 1;
  ctx->isMip = 1;
  allocDoubleArray(ctx, &ctx->app_xLoBnds, 1);
  allocDoubleArray(ctx, &ctx->app_xUpBnds, 1);
  ctx->app_xUpBnds[0] = 4;
  allocIntArray(ctx, &ctx->app_varType, 1);
  ctx->app_varType[0] = 1;
  ctx->mipNumNodes = 12;
  // Deliberately contradicts the missing incumbent: for a mixed-integer problem this flag must not
  // decide the feasibility column.
  ctx->solutionFeasible = 1;
  std::vector<std::string> f = writeOneLine(-410);
  EXPECT_EQ(f[3], "minlp");
  EXPECT_EQ(f[31], "0");
  EXPECT_EQ(f[42], "12");
  // The reverse case: with an incumbent the column is 1 although solutionFeasible is 0.
  ctx->mipHaveIncumbent = 1;
  ctx->solutionFeasible = 0;
  f = writeOneLine(-400);
  EXPECT_EQ(f[31], "1");
}

TEST_F(CsvTest, EachSolveWritesHeaderAndLine) {
  for (int solve = 0; solve < 2; solve++) {
    // The second pass opens again while the file of the first is still open. The earlier lines
    // must survive that, so the file ends up as header, line, header, line.
    openCsvFile(ctx);
    writeCsvHeader(ctx);
    writeCsvLine(ctx, ctx, 1, solve, 0.0, 0.0, 0.0, 0.0, 0.0);
  }
  closeCsvFile(ctx);
  const std::vector<std::string> all = lines(readFile(dir.file("ombrix_solve.csv")));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], all[2]);
  // The solve number is passed as the return code, so the 1 in the last line identifies it as the
  // second solve's.
  EXPECT_EQ(fields(all[3])[29], "1");
}

TEST_F(CsvTest, AppendModeKeepsEarlierRuns) {
  // Leaves a closed file of two lines. With outappend set, the next open keeps them and the new
  // header becomes the third.
  writeOneLine();
  ctx->outappend = 1;
  openCsvFile(ctx);
  writeCsvHeader(ctx);
  closeCsvFile(ctx);
  EXPECT_EQ(lines(readFile(dir.file("ombrix_solve.csv"))).size(), 3u);
}

TEST_F(CsvTest, NothingWithoutTheOption) {
  ctx->out_csvinfo = 0;
  openCsvFile(ctx);
  EXPECT_EQ(ctx->csvFile, nullptr);
  writeCsvHeader(ctx);  // no file: nothing happens
  writeCsvLine(ctx, ctx, 1, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

TEST_F(CsvTest, OpenFailureIsReported) {
  // The directory "missing" is never created, so the open must fail.
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/missing/").c_str());
  setOwnedString(ctx, &ctx->out_csvname, "runs.csv");
  testing::internal::CaptureStderr();
  openCsvFile(ctx);
  // The failure is reported twice: standard error gets the full path, the context's own output
  // only the configured file name.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error opening " + dir.path() + "/missing/runs.csv.\n");
  EXPECT_EQ(ctx->csvFile, nullptr);
  EXPECT_EQ(out.text, "*** Could not open 'runs.csv' for output.\n");
}

TEST_F(CsvTest, FinalReportWritesTheLineAtOutlevZero) {
  // Output level 0 silences the printed report but not the CSV line; the last check confirms that
  // the callback was not called.
  ctx->outlev = 0;
  openCsvFile(ctx);
  writeCsvHeader(ctx);
  double x[1] = {0.0};
  ctx->app_n = 1;
  // The second argument decides whether a line is written: with 1 the code -401 arrives in the
  // file, with 0 in the next call nothing is added.
  printFinal(ctx, 1, -401, 1, 0, x, 4.0, 0.0, 1.0, 0.0, 1.0, nullptr, x, 1);
  printFinal(ctx, 0, -402, 1, 0, x, 4.0, 0.0, 1.0, 0.0, 1.0, nullptr, x, 1);  // no line
  closeCsvFile(ctx);
  const std::vector<std::string> all = lines(readFile(dir.file("ombrix_solve.csv")));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(fields(all[1])[29], "-401");
  EXPECT_EQ(out.calls, 0);
}

// Sub-instances of a meta-solver write whole lines into their master's file.
TEST_F(CsvTest, ConcurrentSubInstancesWriteWholeLines) {
  openCsvFile(ctx);
  writeCsvHeader(ctx);
  // newInternalContext receives the address of this struct, whose only member is the master
  // context. Through it the sub-instances reach the file opened on ctx; they open none themselves.
  struct Link {
    OBX_context *master;
  } link{ctx};
  constexpr int kRuns = 16;
  constexpr int kLinesPerRun = 20;
  std::vector<OBX_context *> subs(kRuns);
  for (int k = 0; k < kRuns; k++) {
    subs[k] = newInternalContext(nullptr, &link, 2);
    subs[k]->outlev = 0;
    // The run number is stored as the problem size and, negated, passed as the return code. A line
    // mixed from two sub-instances would break that pairing.
    subs[k]->app_n = k;
  }
  double x[1] = {0.0};
#pragma omp parallel for num_threads(8) schedule(dynamic)
  // Each sub-instance is used by one iteration and therefore by one thread, so what the threads
  // contend for is the master's file. Dynamic scheduling lets the runs interleave.
  for (int k = 0; k < kRuns; k++)
    for (int r = 0; r < kLinesPerRun; r++)
      printFinal(subs[k], 1, -k, 0, 0, x, 1.0, 0.0, 1.0, 0.0, 1.0, nullptr, x, 1);
  // The sub-instances go before the master's file is closed. OBX_free gets the address of the
  // loop's copy, so the elements of subs keep their old values and must not be used afterwards.
  for (OBX_context *sub : subs) OBX_free(&sub);
  closeCsvFile(ctx);
  const std::vector<std::string> all = lines(readFile(dir.file("ombrix_solve.csv")));
  // One header and 16 * 20 = 320 data lines, 321 in total; a lost or split line changes the count.
  ASSERT_EQ(all.size(), 1u + kRuns * kLinesPerRun);
  for (size_t k = 1; k < all.size(); k++) {
    const std::vector<std::string> f = fields(all[k]);
    ASSERT_EQ(f.size(), kNumFixed + kNumOptions);
    EXPECT_EQ(f[5], std::to_string(-std::stoi(f[29])));  // pb_n and slv_rc of one sub-instance
  }
}

}  // namespace
