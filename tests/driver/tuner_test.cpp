// The tuner on the older-interface problem of the driver fixture: the tuning set and its
// combinations, the overflow of the count, the reports and files, the skip rule and time limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "driver/tuner.h"
#include "driver_fixture.h"

namespace {
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Fixture for the tuner tests. It defines the problem with a start point at (3, 4), one thread and
// the tuner switched on, so that solve() enters the tuner. Tests that call tunerBuildCombinations
// directly fill run; in those that only call solve() it stays null.
class TunerTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    const double x0[2] = {3.0, 4.0};
    define(x0);
    setInt("numthreads", 1);
    setInt("tuner", 1);
  }
  void TearDown() override {
    // Releases the run before the base teardown, the reverse of the order in SetUp.
    tunerFreeRun(&run);
    DriverTest::TearDown();
  }
  // Writes lines into a tuner options file of the temporary directory and loads it.
  void loadTunerFile(const std::string &lines) {
    const std::string path = dir.file("tuner.opt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path) << lines;
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_EQ(OBX_load_tuner_file(ctx, path.c_str()), 0);
    // Drops whatever loading printed, so later checks of the text see the solve's output alone.
    probe.text.clear();
  }
  // Run lines in the log: run number, status, objective, errors, evaluations, time.
  int runLines() const {
    // Each match stops at the two blanks after the objective, leaving the next newline for the
    // following run line. At most seven leading blanks followed by a digit keep out rows such as
    // the indented option names of the statistics.
    static const std::regex line(R"((^|\n) {0,7}\d+  +-?\d+  +-?\d\.\d{6}e[-+]\d\d  )");
    return static_cast<int>(std::distance(
        std::sregex_iterator(probe.text.begin(), probe.text.end(), line), std::sregex_iterator()));
  }

  // Holds the tuner options file and, in tests that set outdir to it, the tuner's own output too.
  TempDir dir;
  TunerRun *run = nullptr;
};

// The default tuning set by problem type and option settings.
struct SetCase {
  const char *name;
  int mip;
  int directinterval;  // the value an earlier solve left in effect
  const char *option;  // set before building, or NULL
  double value;
  double relStep;      // findiff_relstepsize, when positive
  // Expected row names in table order; a different order fails, because the order decides how
  // combinations are numbered.
  std::vector<std::string> entries;
  long long combinations;
};

class TunerSetTest : public TunerTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(TunerSetTest, Entries) {
  const SetCase &p = GetParam();
  // These fields are written straight into the context and must be in place before the build,
  // which picks the default entries from them.
  ctx->isMip = p.mip;
  ctx->barDirectintervalUsed = p.directinterval;
  if (p.option) {
    if (strcmp(p.option, "gradopt") == 0)
      ctx->gradopt = static_cast<int>(p.value);  // fixed once the problem is defined
    else
      setInt(p.option, static_cast<int>(p.value));
  }
  // Zero leaves the option unset. A step given by the user removes findiff_relstepsize from the
  // default set, which halves 96 combinations to 48.
  if (p.relStep > 0.0) setDouble("findiff_relstepsize", p.relStep);
  // No tuner file is loaded here, so this call fills the table with the default entries; read the
  // table only afterwards.
  ASSERT_EQ(tunerBuildCombinations(ctx, &run), 0);
  const TunerTable *t = ctx->tunerTable;
  std::vector<std::string> names;
  for (int i = 0; i < t->numOptions; i++) names.push_back(t->rows[i].name);
  EXPECT_EQ(names, p.entries);
  EXPECT_EQ(t->numCombinations, p.combinations);
  EXPECT_EQ(run->numCombinations, p.combinations);
}

// A directinterval of 10 adds an entry and doubles 48 to 96, as finite differences do without a
// given step. With algorithm fixed at 3 the barrier entries disappear even though the interval is
// 10. A MIP gets a set of its own.
INSTANTIATE_TEST_SUITE_P(
    Defaults, TunerSetTest,
    ::testing::Values(
        SetCase{"Continuous", 0, 0, nullptr, 0, 0, {"bar_murule", "linsolver", "algorithm"}, 48},
        SetCase{"AfterDirectInterval10",
                0,
                10,
                nullptr,
                0,
                0,
                {"bar_directinterval", "bar_murule", "linsolver", "algorithm"},
                96},
        SetCase{"ActiveSetFixed", 0, 10, "algorithm", 3, 0, {"linsolver", "algorithm"}, 4},
        SetCase{"FiniteDifferences", 0, 0, "gradopt", 2, 0,
                {"bar_murule", "linsolver", "findiff_relstepsize", "algorithm"}, 96},
        SetCase{"FiniteDifferencesWithStep", 0, 0, "gradopt", 2, 1e-7,
                {"bar_murule", "linsolver", "algorithm"}, 48},
        SetCase{"Mip",
                1,
                0,
                nullptr,
                0,
                0,
                {"mip_branchrule", "mip_heuristic", "mip_knapsack", "mip_selectrule"},
                36}),
    [](const ::testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

// Combinations are numbered like a counter whose first row is the lowest digit.
TEST_F(TunerTest, FirstEntryChangesFastest) {
  ASSERT_EQ(tunerBuildCombinations(ctx, &run), 0);
  const TunerTable *t = ctx->tunerTable;
  // Looks up which of row i's values combination c uses and returns the first number in that slot.
  auto value = [&](int i, int64_t c) { return t->rows[i].slots[tunerValueIndex(t, i, c)][0]; };
  EXPECT_EQ(value(0, 0), 1);  // bar_murule
  EXPECT_EQ(value(1, 0), 2);  // linsolver
  EXPECT_EQ(value(2, 0), 1);  // algorithm
  // Combination 1 advances bar_murule alone, from 1 to 4.
  EXPECT_EQ(value(0, 1), 4);
  EXPECT_EQ(value(1, 1), 2);
  EXPECT_EQ(value(2, 1), 1);
  // By combination 3 bar_murule has run through its values and carried into linsolver, which moves
  // from 2 to 4.
  EXPECT_EQ(value(1, 3), 4);
  // 47 is the last of 48 combinations, so the slowest row has reached its last value.
  EXPECT_EQ(value(2, 47), 4);
}

// Value counts whose product does not fit a signed 64-bit count, also when the wrapped product
// would be zero (16^16 = 2^64) or positive (100^10, 10^20). A file line holds at most ten values:
// the wider tables are filled directly.
struct OverflowCase {
  const char *name;
  int entries;
  int values;
  bool viaFile;
};

class TunerOverflowTest : public TunerTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(TunerOverflowTest, EndsBeforeAnyRun) {
  const OverflowCase &p = GetParam();
  // Twenty names, all used by the file case; a case with more entries would read past the end.
  static const char *const names[] = {
      "bar_feasmodetol", "bar_initmu",  "bar_initshifttol", "bar_maxcorrectors", "bar_maxcrossit",
      "bar_maxrefactor", "bndrange",    "cg_maxit",         "cg_pmem",           "cg_stoptol",
      "delta",           "feastol",     "feastol_abs",      "linesearch_maxtrials",
      "linsolver_maxitref", "linsolver_pivottol", "objrange", "opttol", "opttol_abs", "xtol"};
  if (p.viaFile) {
    std::string lines;
    for (int i = 0; i < p.entries; i++) {
      lines += names[i];
      for (int k = 0; k < p.values; k++) lines += " " + std::to_string(k + 1);
      lines += "\n";
    }
    loadTunerFile(lines);
  } else {
    // Starts from an empty table, so that the product comes only from the rows appended below.
    clearTunerTable(ctx);
    std::vector<double> values(static_cast<size_t>(p.values));
    for (int k = 0; k < p.values; k++) values[static_cast<size_t>(k)] = k + 1;
    for (int i = 0; i < p.entries; i++)
      ASSERT_TRUE(appendTunerRow(ctx->tunerTable, names[i], 2, values.data(), p.values));
    // Marks the rows as coming from a file, as the loader's branch does; the default set, with 48
    // combinations, would not overflow.
    ctx->tunerTable->fileLoaded = 1;
  }
  EXPECT_EQ(solve(), -525);
  EXPECT_THAT(probe.text,
              HasSubstr("\nERROR: The number of tuner option combinations exceeds "
                        "LONG_MAX=9223372036854775807.\n"
                        "       Please decrease the number of options for tuning.\n\n"));
  // No run line and an unmoved start point together show that the solve ended before any
  // combination was tried.
  EXPECT_EQ(runLines(), 0);
  EXPECT_EQ(x[0], 3.0);
}

// For 16^16, fifteen factors give 2^60, which fits, and the sixteenth wraps to 0. For 100^10, nine
// factors give 10^18, and the tenth jumps past the negative range to 7766279631452241920, so a
// sign test on the product would miss it.
INSTANTIATE_TEST_SUITE_P(
    Counts, TunerOverflowTest,
    ::testing::Values(OverflowCase{"WrapsToZero", 16, 16, false},
                      OverflowCase{"WrapsPositive", 10, 100, false},
                      OverflowCase{"FileWrapsPositive", 20, 10, true}),
    [](const ::testing::TestParamInfo<OverflowCase> &info) {
      return std::string(info.param.name);
    });

// Two values for each of two options give the four combinations and the four run lines expected
// below.
TEST_F(TunerTest, SummaryFilesAndFinalReport) {
  loadTunerFile("bar_murule 1 4\nalgorithm 1 2\n");
  ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  setInt("tuner_outsub", 1);
  EXPECT_EQ(solve(), 0);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-6);
  const std::string log = probe.text;
  EXPECT_THAT(log, HasSubstr("Ombrix Tuner will explore up to 4 option combinations.\n"
                             "Ombrix running Tuner with 1 thread.\n\n"));
  EXPECT_THAT(log, HasSubstr("  Solve   Status   Objective      FeasError   OptError  #FuncEvals"
                             "  Real Time\n"));
  const size_t outcome = log.find("\nThe fastest locally optimal solution was found by Solve ");
  ASSERT_NE(outcome, std::string::npos);
  // Skips the newline that begins the match, finds the end of the outcome line and keeps what
  // follows it.
  const std::string rest = log.substr(log.find('\n', outcome + 1) + 1);
  EXPECT_THAT(rest, StartsWith("Tuner non-default option settings for this solve are:\n"));
  const std::string line87 = std::string(87, '-') + "\n";
  EXPECT_THAT(rest, HasSubstr("\nSummary Statistics\n" + line87 +
                              "                                            Percent     Average"
                              "     Average     Average\n"));
  EXPECT_EQ(countOf(rest, line87), 2);
  // bar_murule 1 is paired with both algorithms, hence two runs, and both end optimal, hence 100
  // percent.
  EXPECT_THAT(rest, HasSubstr("          bar_murule           1         2   100.00"));
  EXPECT_THAT(log, HasSubstr("\n================================================="
                             "==============================\n"));
  EXPECT_EQ(runLines(), 4);
  const std::string summary = readFile(dir.file("ombrix_tuner_summary.log"));
  EXPECT_THAT(summary, StartsWith("Ombrix Tuner Summary\n--------------------\n\n"));
  EXPECT_THAT(summary, HasSubstr("Real Time |   bar_murule    algorithm \n"));
  const std::string csv = readFile(dir.file("ombrix_tuner_summary.csv"));
  EXPECT_THAT(csv, StartsWith("Ombrix Tuner Summary\n\n"
                              "Solve,Status,Objective,FeasError,OptError,#FuncEvals,Real Time,"
                              "bar_murule,algorithm,\n"));
  EXPECT_THAT(csv, HasSubstr("Option Name,Value,#Runs,Percent Optimal,Average #Iters,"
                             "Average #FuncEvals,Average Time\n"));
}

// Output level 0 overrides tuner_outsub: neither log text nor summary files appear.
TEST_F(TunerTest, OutputLevelZeroWritesNothing) {
  loadTunerFile("bar_murule 1 4\n");
  ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  setInt("tuner_outsub", 2);
  setInt("outlev", 0);
  EXPECT_EQ(solve(), 0);
  EXPECT_EQ(probe.text, "");
  // The options file written by loadTunerFile lies in the same directory, so it is the one entry
  // allowed to remain.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()) ||
              (std::filesystem::exists(dir.file("tuner.opt")) &&
               std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()) == 1));
}

// A combination that differs from the one before only in entries that do not apply to its
// algorithm is not solved; skipping the last one closes the run.
TEST_F(TunerTest, CombinationsChangingNothingApplicableAreSkipped) {
  // bar_murule does not apply to algorithm 3, so the second and third combinations repeat the
  // first. The announced count stays at 3 because skipping happens during the runs.
  loadTunerFile("bar_murule 1 4 5\nalgorithm 3\n");
  solve();
  EXPECT_EQ(runLines(), 1);
  EXPECT_THAT(probe.text, HasSubstr("Ombrix Tuner will explore up to 3 option combinations.\n"));
}

TEST_F(TunerTest, NameHeadersOfElevenCharactersAreCut) {
  loadTunerFile("bar_initmu 0.1\nlinsolver_pivottol 1e-8\n");
  ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  setInt("tuner_outsub", 1);
  solve();
  const std::string summary = readFile(dir.file("ombrix_tuner_summary.log"));
  // Each name gets twelve columns: bar_initmu is padded on the left, while linsolver_pivottol is
  // cut to linsolver_pi, keeping headers aligned with the values below.
  EXPECT_THAT(summary, HasSubstr("Real Time |   bar_initmu linsolver_pi \n"));
  EXPECT_THAT(summary, HasSubstr("    1.00e-01     1.00e-08 \n"));
}

// The time limit is reached during the runs: the reason and the code say so (-401 once a run
// ended feasible, else -411), like the other meta-solvers.
TEST_F(TunerTest, TimeLimitDuringTheRunsIsReported) {
  probe.objective = [](int, const double *x) {
    // Each evaluation takes at least 2 ms, so five of them use up the 0.01 s limit long before the
    // default set is finished.
    usleep(2000);
    return x[0] + x[1];
  };
  setDouble("tuner_maxtime_real", 0.01);
  setInt("outlev", 2);
  const int rc = solve();
  EXPECT_TRUE(rc == -401 || rc == -411) << rc;
  EXPECT_THAT(probe.text, HasSubstr("Tuner stopping, reached time limit.\n"));
  // 48 is the size of the default set, so a smaller count shows that the limit cut the runs short.
  EXPECT_LT(runLines(), 48);
}

TEST_F(TunerTest, TimeLimitPassedAtTheStartKeepsTheCallersPoint) {
  // A limit of zero has already passed when the tuner begins, so no run can supply a point and x
  // must come back untouched.
  setDouble("tuner_maxtime_real", 0.0);
  x[0] = 3.0;
  x[1] = 4.0;
  EXPECT_EQ(solve(), -411);
  EXPECT_EQ(x[0], 3.0);
  EXPECT_EQ(x[1], 4.0);
  EXPECT_EQ(runLines(), 0);
}

}  // namespace
