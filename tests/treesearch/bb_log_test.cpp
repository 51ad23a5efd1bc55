// The solver's global data: log header, the report of a time-stamp change (texts, bound, gap,
// stop tests, JSON records, node callback, expensive-evaluation warning), the merge into the
// next time stamp and the helpers that start subtrees and import root cuts.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "mip/lincons_store.h"
#include "solver_support.h"
#include "support/test_constants.h"
#include "treesearch/solution.h"
#include "treesearch/solver_task.h"

namespace {

using ombrix::MachineGlobalData;
using ombrix::NodeNLPBB;
using ombrix::Solution;
using solver_test::OpenGlobalData;

// Must match the solver's header byte for byte, trailing blanks included, because the test
// compares whole strings.
const char *const kHeaderWithTime =
    "\n"
    "       Nodes        Best solution   Best bound      Gap       Time \n"
    "   Expl  |  Unexpl      value         value                  (secs)\n"
    "   ---------------  -------------   ----------      ---      ------\n";
const char *const kHeaderWithoutTime =
    "\n"
    "       Nodes        Best solution   Best bound      Gap  \n"
    "   Expl  |  Unexpl      value         value              \n"
    "   ---------------  -------------   ----------      ---  \n";

struct HeaderCase {
  const char *name;
  int outlevel;
  const char *header;
};

// Building the global data prints the log header, so each case sets mip_outlevel first and then
// compares what the constructor alone wrote. Levels 2 and 3 share the header with the time column,
// while 0 and the unknown level 4 print nothing.
class LogHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LogHeaderTest, PrintsTheHeaderOfTheLevel) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  root->mip_outlevel = GetParam().outlevel;
  // Drops whatever the setup wrote, so that only the constructor's text is left to compare.
  root.takeOutput();
  MachineGlobalData gd(root, solver_test::threads(1));
  EXPECT_EQ(root.takeOutput(), GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(Levels, LogHeaderTest,
                         ::testing::Values(HeaderCase{"Off", 0, ""},
                                           HeaderCase{"NoTime", 1, kHeaderWithoutTime},
                                           HeaderCase{"Time", 2, kHeaderWithTime},
                                           HeaderCase{"Detail", 3, kHeaderWithTime},
                                           HeaderCase{"Unknown", 4, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// A nonzero option wins: 7 stays 7 with 50 variables. With 0 the interval shrinks as the model
// grows. The limits are inclusive, so 100 variables still give 1000 and 101 give 100, while 10000
// give 10 and 10001 give 1.
TEST(LogIntervalTest, FollowsTheOptionElseTheNumberOfVariables) {
  EXPECT_EQ(ombrix::log_interval_for(7, 50), 7);
  EXPECT_EQ(ombrix::log_interval_for(0, 100), 1000);
  EXPECT_EQ(ombrix::log_interval_for(0, 101), 100);
  EXPECT_EQ(ombrix::log_interval_for(0, 1000), 100);
  EXPECT_EQ(ombrix::log_interval_for(0, 10000), 10);
  EXPECT_EQ(ombrix::log_interval_for(0, 10001), 1);
}

// A root of two variables, an open time stamp and the report's output at mip_outlevel 1.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 2);
    root->mip_opt_gap_rel = -1;  // no stop by gap unless a test asks
    root->mip_opt_gap_abs = -1;
  }

  // Call this before incumbent() or bound(), which use gd and tsd. The level has to be set before
  // the construction, since the constructor picks the header by it. The final takeOutput() removes
  // that header, so a test sees report lines only.
  void make(int outlevel = 1, int64_t threads = 1) {
    root->mip_outlevel = outlevel;
    gd = std::make_unique<OpenGlobalData>(root, solver_test::threads(threads));
    tsd = &gd->open();
    gd->drop_waiting_tasks();
    root.takeOutput();
  }

  // Puts the solution into the pool of the open time stamp, not into the global data; the next
  // report has to pick it up from there. The tag is printed behind the objective value.
  std::shared_ptr<Solution> incumbent(double objective, const char *tag = "LEAF") {
    const double x[2] = {1, 2};
    auto s = std::make_shared<Solution>(gd.get(), x, nullptr, objective, 0.0, 0.0, tag);
    tsd->solution_pool_->add_solution(s);
    return s;
  }

  // A first node of phase 0 with the given value, the phase of the time stamp 0.
  void bound(double value) {
    // Each call adds one more first node to phase 0 instead of replacing the earlier one, so a
    // test that calls it twice has two nodes.
    auto node = ombrix::make_root_node(*gd, 0);
    node->value_ = value;
    tsd->restart_phase_ = 0;
  }

  // Builds the expected log line without a time column. Shorter texts are padded on the left to
  // the column width, so a gap of "   0.00%" fills ten characters.
  static std::string line(const std::string &solution, const std::string &tag,
                          const std::string &boundText, const std::string &gap, int expl = 0,
                          int unexpl = 0) {
    char text[200];
    std::snprintf(text, sizeof text, "%7d %7d %12s %4s %12s %10s\n", expl, unexpl,
                  solution.c_str(), tag.c_str(), boundText.c_str(), gap.c_str());
    return text;
  }

  // Declared before gd, so it is destroyed after it: the global data is built on this context and
  // must not outlive it.
  ModelContext root;
  std::unique_ptr<OpenGlobalData> gd;
  // Not owned; points into gd and is valid only after make() and as long as gd lives.
  MachineGlobalData::TimeStampData *tsd = nullptr;
};

// Infinite values reach the caller's context as plus or minus DBL_MAX, while the log shows "-inf"
// and leaves the gap column blank.
TEST_F(ReportTest, WithoutIncumbentTheValueIsOneSpaceAndTheGapNineSpaces) {
  make();
  gd->report_time_stamp_change();
  EXPECT_EQ(root.takeOutput(), line(" ", "", "-inf", std::string(9, ' ')));
  EXPECT_EQ(root->mipRelaxationBnd, -DBL_MAX);
  EXPECT_EQ(root->mipAbsGap, DBL_MAX);
  EXPECT_EQ(root->mipHaveIncumbent, 0);
}

struct ValueCase {
  const char *name;
  double incumbent;
  double bound;
  const char *solution_text;
  const char *bound_text;
  const char *gap_text;
};

// Gets the context and helpers from ReportTest and only adds the parameter, hence
// WithParamInterface instead of TestWithParam, which would bring in a second Test base.
class ReportValueTest : public ReportTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReportValueTest, FormatsValuesAndGap) {
  const ValueCase &c = GetParam();
  make();
  incumbent(c.incumbent);
  bound(c.bound);
  gd->report_time_stamp_change();
  EXPECT_EQ(root.takeOutput(), line(c.solution_text, "LEAF", c.bound_text, c.gap_text));
  EXPECT_EQ(root->mipHaveIncumbent, 1);
  EXPECT_EQ(root->mipIncumbentObj, c.incumbent);
}

// The gaps fit |incumbent - bound| / max(1, |incumbent|). For 12e6 and 6e6 that is 6e6 / 12e6 =
// 50%; for 0.05 and 0 the divisor is 1, which gives 5% and not 100%. Large and small values, zero
// included, switch to exponent form, and an infinite bound leaves the gap blank.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportValueTest,
    ::testing::Values(
        ValueCase{"BoundEqualsIncumbent", 3.5, 3.5, "3.50000", "3.50000", "   0.00%"},
        ValueCase{"LargeValue", 12e6, 6e6, "1.20000e+07", "6.00000e+06", "  50.00%"},
        ValueCase{"SmallValue", 0.05, 0.0, "5.00000e-02", "0.00000e+00", "   5.00%"},
        ValueCase{"InfiniteBound", 2.0, -kInfinity, "2.00000", "-inf", "         "}),
    [](const auto &info) { return std::string(info.param.name); });

// A first node at plus infinity means nothing is left to find. The bound is then stored as DBL_MAX
// and the relative gap as 0, although there is no incumbent.
TEST_F(ReportTest, AnInfeasibleTreeGivesTheLargestBoundAndNoGap) {
  make();
  bound(kInfinity);
  gd->report_time_stamp_change();
  EXPECT_EQ(root->mipRelaxationBnd, DBL_MAX);
  EXPECT_EQ(root->mipRelGap, 0.0);
}

// The second report sees a first node with value 1.0, but the bound of 5.0 already reported is
// kept, so the caller sees a bound that only tightens.
TEST_F(ReportTest, TheBoundNeverGetsWorse) {
  make();
  bound(5.0);
  gd->report_time_stamp_change();
  ombrix::make_root_node(*gd, 0)->value_ = 1.0;  // a weaker first node
  gd->report_time_stamp_change();
  EXPECT_EQ(root->mipRelaxationBnd, 5.0);
}

TEST_F(ReportTest, TimeShownFromLevelTwo) {
  make(2);
  gd->report_time_stamp_change();
  const std::string out = root.takeOutput();
  const std::string start = line(" ", "", "-inf", std::string(9, ' '));
  // The time adds ten characters in front of the newline. Everything before it must equal the line
  // of level 1; of the time itself only the first six characters are compared, because the rest
  // depends on the clock.
  ASSERT_EQ(out.size(), start.size() + 10);
  EXPECT_EQ(out.substr(0, start.size() - 1), start.substr(0, start.size() - 1));
  EXPECT_EQ(out.substr(start.size() - 1, 6), "     0");
}

// Records are numbered by change, not by report: the first finite bound becomes "Bound1" and the
// first incumbent "Solution1", and a repeated report with equal values adds neither "Bound2" nor
// "Solution2".
TEST_F(ReportTest, JsonRecordsFollowChangesOnly) {
  root->out_jsoninfo = 1;
  root->jsonSummary = cJSON_CreateObject();
  make();
  bound(-kInfinity);
  gd->report_time_stamp_change();  // nothing changed
  EXPECT_EQ(cJSON_GetArraySize(root->jsonSummary), 0);

  ombrix::make_root_node(*gd, 0)->value_ = 2.0;
  // The node made by bound() still has minus infinity; it is raised too, so that it cannot hold
  // the bound of the phase down at the old value.
  gd->get_root_nodes()[0][0]->value_ = 2.0;
  incumbent(3.5);
  gd->report_time_stamp_change();
  gd->report_time_stamp_change();  // same bound, same incumbent
  cJSON *bound1 = cJSON_GetObjectItem(root->jsonSummary, "Bound1");
  ASSERT_NE(bound1, nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(bound1, "Value")->valuedouble, 2.0);
  EXPECT_NE(cJSON_GetObjectItem(bound1, "Time"), nullptr);
  cJSON *solution1 = cJSON_GetObjectItem(root->jsonSummary, "Solution1");
  ASSERT_NE(solution1, nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(solution1, "Value")->valuedouble, 3.5);
  EXPECT_EQ(cJSON_GetObjectItem(root->jsonSummary, "Bound2"), nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(root->jsonSummary, "Solution2"), nullptr);

  // With all first nodes at infinity the bound changes again and gets the next number. JSON has no
  // number for infinity, so the record holds the string "+inf".
  for (const auto &node : gd->get_root_nodes()[0]) node->value_ = kInfinity;
  gd->report_time_stamp_change();
  cJSON *bound2 = cJSON_GetObjectItem(root->jsonSummary, "Bound2");
  ASSERT_NE(bound2, nullptr);
  ASSERT_TRUE(cJSON_IsString(cJSON_GetObjectItem(bound2, "Value")));
  EXPECT_STREQ(cJSON_GetObjectItem(bound2, "Value")->valuestring, "+inf");
}

// Counts its calls through the user pointer and expects to be called without a point or
// multipliers. Its return value of -504 ends up as the termination code.
int stopCallback(OB_context *, const double *x, const double *lambda, void *user) {
  EXPECT_EQ(x, nullptr);
  EXPECT_EQ(lambda, nullptr);
  *static_cast<int *>(user) += 1;
  return -504;
}

TEST_F(ReportTest, ANodeCallbackOfMinus504StopsAfterTheReport) {
  int calls = 0;
  // Keeps the address of the local counter, which therefore has to live as long as reports are
  // made.
  OB_set_mip_node_callback(root, stopCallback, &calls);
  make();
  incumbent(4.0);
  gd->report_time_stamp_change();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(gd->get_termination_code(), -504);
  EXPECT_TRUE(gd->stopped());
  EXPECT_EQ(root->mipIncumbentObj, 4.0);  // the report itself was complete
}

// The limit is reached at equality: with a maximum of 3, two processed nodes go on and three stop.
// It is set after make(), so the report reads the option from the context and not from a copy
// taken at construction.
TEST_F(ReportTest, LimitsStopTheSearch) {
  make();
  root->mip_maxnodes = 3;
  tsd->processed_node_count_ = 2;
  gd->report_time_stamp_change();
  EXPECT_FALSE(gd->stopped());
  tsd->processed_node_count_ = 3;
  gd->report_time_stamp_change();
  EXPECT_TRUE(gd->stopped());
}

// The memory test comes before everything else in the report: the incumbent is in the pool, yet
// neither the context nor the log gets it.
TEST_F(ReportTest, OutOfMemoryStopsBeforeAnyWriteBack) {
  make();
  incumbent(4.0);
  tsd->out_of_memory_ = true;
  root.takeOutput();
  gd->report_time_stamp_change();
  EXPECT_TRUE(gd->stopped());
  EXPECT_EQ(root->mipHaveIncumbent, 0);
  EXPECT_EQ(root.takeOutput(), "");
}

// The same report that finds no solution lets the search go on; with mip_terminate at 1 the first
// one that sees an incumbent stops it.
TEST_F(ReportTest, StopsAtTheFirstIncumbentWhenAskedTo) {
  root->mip_terminate = 1;
  make();
  gd->report_time_stamp_change();
  EXPECT_FALSE(gd->stopped());
  incumbent(4.0);
  gd->report_time_stamp_change();
  EXPECT_TRUE(gd->stopped());
}

// With an interval of 10, lines are due at 0 and 10 nodes. At 9 nodes nothing is printed until a
// new incumbent forces a line. That extra line does not move the schedule, so the one at 10 still
// appears.
TEST_F(ReportTest, RegularLinesFollowTheIntervalAndNewIncumbentsForceOne) {
  root->mip_outinterval = 10;
  make();
  bound(-kInfinity);
  gd->report_time_stamp_change();  // node count 0 reaches the first due line
  EXPECT_NE(root.takeOutput(), "");
  tsd->processed_node_count_ = 9;
  tsd->created_node_count_ = 9;
  gd->report_time_stamp_change();
  EXPECT_EQ(root.takeOutput(), "");
  incumbent(7.0, "INIT");
  gd->report_time_stamp_change();
  EXPECT_EQ(root.takeOutput(), line("7.00000", "INIT", "-inf", std::string(9, ' '), 9, 0));
  tsd->processed_node_count_ = 10;
  gd->report_time_stamp_change();
  EXPECT_NE(root.takeOutput(), "");
}

// The case for the warning is two threads, concurrent evaluations off and evaluations taking 8 of
// the 10 units of node time. The second report runs under the same conditions and must stay
// silent.
TEST_F(ReportTest, ExpensiveEvaluationsAreReportedOnce) {
  make(1, 2);
  root->concurrent_evals = 0;
  root->timers->wallTotal[kWallAllEvals] = 8.0f;
  root->timers->wallTotal[kWallMipNodes] = 10.0f;
  // The report writes the statistics of the time stamp into these totals.
  tsd->statistics_.fc_time = 8.0;
  tsd->statistics_.solve_time = 10.0;
  tsd->processed_node_count_ = 1;
  gd->report_time_stamp_change();
  const std::string warning =
      "\nWARNING: Evaluations seem expensive and concurrent evaluations are disabled,\n"
      "         please consider reducing the number of threads for the branch-and-bound\n"
      "         using option 'mip_numthreads'.\n"
      "         Recommended value: 'mip_numthread=1'\n\n";
  std::string out = root.takeOutput();
  EXPECT_NE(out.find(warning), std::string::npos) << out;
  gd->report_time_stamp_change();
  out = root.takeOutput();
  EXPECT_EQ(out.find("WARNING"), std::string::npos);
}

TEST_F(ReportTest, StopsWhenOnlyTasksOfALaterPhaseAreLeft) {
  make();
  bound(1.0);
  incumbent(4.0);
  // A phase-1 task queued while the phase stays 0 and nothing runs: the work of phase 0 was
  // used up without closing the gap.
  struct PhaseTask : ombrix::OmbrixTask {
    // AbstractTask can be named here because it is a virtual base: the most derived class has to
    // construct it, not OmbrixTask.
    explicit PhaseTask(MachineGlobalData *g) : treesearch::AbstractTask(g) {
      get_ombrix_task_info().phase_ = 1;
    }
    int64_t get_targeted_time_stamp_offset() const override { return 2; }
    void run() override {}
  };
  auto task = std::make_unique<PhaseTask>(gd.get());
  task->get_node() = std::make_shared<treesearch::AbstractTask::TaskNode>();
  // The task is never meant to run; it only has to wait in the queue as work of phase 1. With a
  // bound of 1 and an incumbent of 4 the gap is still open, so the stop is reported as starvation
  // and not as a closed gap.
  gd->manager().push_task(std::move(task));
  gd->drop_next();
  gd->report_time_stamp_change();
  EXPECT_TRUE(gd->stopped());
  EXPECT_TRUE(gd->is_starved());
}

// The open time stamp is merged into the next one by kind of field. Counts and times add up (2 + 1
// = 3 and 1.5 + 0.5 = 2.0), the memory flag carries over, and cuts join the set as the same shared
// object. The last objective is taken over while its flag stays false, as it was never set here.
TEST_F(ReportTest, SynchronizeMergesIntoTheNextTimeStamp) {
  make();
  MachineGlobalData::TimeStampData &next = gd->next();
  tsd->out_of_memory_ = true;
  tsd->restart_phase_ = 1;
  next.restart_phase_ = 0;
  tsd->pseudo_costs_[1].up_count = 2;
  next.pseudo_costs_[1].up_count = 1;
  tsd->iterations_per_time_stamp_ = 7;
  tsd->last_objective_ = 3.0;
  tsd->node_time_ = 1.5;
  next.node_time_ = 0.5;
  tsd->cut_statistics_[2].added = 4;
  tsd->heuristic_statistics_[9].calls = 3;
  auto cut = std::make_shared<ombrix::Cut>(2, std::vector<int32_t>{0, 1},
                                           std::vector<double>{1.0, 1.0}, -kInfinity, 1.0);
  tsd->cuts_.insert(cut);
  gd->synchronize_time_stamp_data();
  EXPECT_TRUE(next.out_of_memory_);
  EXPECT_EQ(next.restart_phase_, 1);
  EXPECT_EQ(next.pseudo_costs_[1].up_count, 3);
  EXPECT_EQ(next.iterations_per_time_stamp_, 7);
  EXPECT_EQ(next.last_objective_, 3.0);
  EXPECT_FALSE(next.has_last_objective_);
  EXPECT_EQ(next.node_time_, 2.0);
  EXPECT_EQ(next.cut_statistics_[2].added, 4);
  EXPECT_EQ(next.heuristic_statistics_[9].calls, 3);
  EXPECT_EQ(next.cuts_.count(cut), 1u);
}

// first -> a -> b, first -> c; values move up and down to the first node.
TEST_F(ReportTest, SynchronizePropagatesNodeValuesUpOrDown) {
  make();
  auto first = ombrix::make_root_node(*gd, 0);
  first->value_ = 1.0;
  // The father keeps only the values of its children, by position, so children must be made in the
  // order of their index. The child holds the father, which lets a change travel upward.
  auto child = [](const std::shared_ptr<NodeNLPBB> &father, int64_t index, double value) {
    auto node = std::make_shared<NodeNLPBB>();
    node->father = father;
    node->child_index = index;
    node->value_ = value;
    father->children_values_.push_back(value);
    return node;
  };
  auto a = child(first, 0, 1.0);
  auto c = child(first, 1, 4.0);
  auto b = child(a, 0, 1.0);
  b->value_ = 3.0;  // a worse value: propagates upward
  // Changed nodes are listed in the next time stamp. From b the value 3 replaces a's only child
  // value, so a becomes 3; the first node then has children 3 and 4 and takes the smaller, 3.
  gd->next().updated_nodes_.push_back(b);
  gd->synchronize_time_stamp_data();
  EXPECT_EQ(a->value_, 3.0);
  EXPECT_EQ(first->value_, 3.0);

  c->value_ = 5.0;  // the father's least stays 3: stops at the father
  // Replaces the whole list, so this round starts from c alone. The first node's children become 3
  // and 5, the least is still 3, and only the stored child value changes.
  gd->next().updated_nodes_.assign(1, c);
  gd->synchronize_time_stamp_data();
  EXPECT_EQ(first->children_values_[1], 5.0);
  EXPECT_EQ(first->value_, 3.0);
}

TEST(SubtreeHelpersTest, RootNodesAndManagersFollowTheOptions) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  root->app_objGoal = 1;
  MachineGlobalData gd(root, solver_test::threads(1));
  // Asking for phase 1 first also creates an empty list for phase 0, so the phase can be used as
  // an index. A new node starts with value plus infinity and bound minus infinity.
  auto node = ombrix::make_root_node(gd, 1);
  ASSERT_EQ(gd.get_root_nodes().size(), 2u);
  EXPECT_TRUE(gd.get_root_nodes()[0].empty());
  EXPECT_EQ(gd.get_root_nodes()[1][0], node);
  EXPECT_EQ(node->value_, kInfinity);
  EXPECT_EQ(node->bound_, -kInfinity);
  EXPECT_EQ(ombrix::make_local_node_manager(gd, node)->get_limits().max_relative_depth, 0);
  // The limits are worked out from the options on each call, so the same node now gives a manager
  // with other depth limits. It starts out holding that one node.
  root->mip_terminate = 2;
  auto dive = ombrix::make_local_node_manager(gd, node);
  EXPECT_EQ(dive->get_limits().max_relative_depth, -1);
  EXPECT_EQ(dive->get_limits().max_depth_gap, 1);
  EXPECT_EQ(dive->size(), 1);
}

TEST(ImportRootCutsTest, MapsFamiliesAndLeavesOutTheProblemsOwnRows) {
  ModelContext root;
  solver_test::makeRoot(root, 3);
  MachineGlobalData gd(root, solver_test::threads(1));
  MINLPlinCons *store = MINLPlinConsCreate(3, 0, root);
  // Family 0 holds the problem's own rows and is left out; the other five keep their order. The
  // types are renumbered: 3 becomes 5, 5 becomes 3 and 6 becomes 4, while 2 and 7 stay.
  const int families[] = {2, 0, 3, 5, 6, 7};
  for (int family : families) {
    const int32_t rowIdx[2] = {0, 0};
    const int32_t colIdx[2] = {0, 2};
    // The family number doubles as coefficient and bounds, so each imported cut shows which row it
    // came from. Family 3 stores -3 <= x0 + 3 x2 <= 3 and must return as type 5 with values 1 and
    // 3.
    const double values[2] = {1.0, static_cast<double>(family)};
    const double lo = -1.0 * family, up = 1.0 * family;
    MINLPlinConsNewRow(store, family, 2);
    MINLPlinConsAppend(1, &lo, &up, 2, rowIdx, colIdx, values, store);
  }
  ombrix::import_root_cuts(gd, store);
  const auto &cuts = gd.get_root_cuts();
  ASSERT_EQ(cuts.size(), 5u);
  const int expectedTypes[] = {2, 5, 3, 4, 7};
  const int expectedFamilies[] = {2, 3, 5, 6, 7};
  for (size_t i = 0; i < cuts.size(); ++i) {
    EXPECT_EQ(cuts[i]->type, expectedTypes[i]);
    EXPECT_EQ(cuts[i]->values, (std::vector<double>{1.0, 1.0 * expectedFamilies[i]}));
    EXPECT_EQ(cuts[i]->variable_indices, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(cuts[i]->upper_bound, 1.0 * expectedFamilies[i]);
  }
  MINLPlinConsFree(store, root);
}

}  // namespace

namespace {

// Runs in a fresh directory where "odbg_mip.log" is a directory, so it cannot be opened.
TEST(DebugFileTest, AnUnopenableDebugFileIsReportedAndSwitchedOff) {
  // mkdtemp writes the final name into this array, so it cannot be a string constant.
  char pattern[] = "/tmp/ombrix_debug_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Opening a directory for writing fails for every user, root included, which a file without
  // write permission would not ensure.
  ASSERT_EQ(mkdir((dir + "/odbg_mip.log").c_str(), 0700), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  {
    ModelContext root;
    solver_test::makeRoot(root, 1);
    root->mip_debug = 1;
    root.takeOutput();
    ombrix::MachineGlobalData gd(root, solver_test::threads(1));
    EXPECT_EQ(root.takeOutput(), "*** Could not open 'odbg_mip.log' for output.\n");
    // The debug level is set back to 0 after the failed opening, so later code does not try to
    // write to the file.
    EXPECT_EQ(gd.get_debug(), 0);
  }
  // The working directory belongs to the whole process, so it is restored before the temporary one
  // is removed and other tests run.
  EXPECT_EQ(chdir(previous), 0);
  rmdir((dir + "/odbg_mip.log").c_str());
  rmdir(dir.c_str());
}

// Two separate text streams are handed over one after the other, and the file must hold them in
// the order of the calls.
TEST(DebugFileTest, TasksTextGoesToTheDebugFileInOrder) {
  char pattern[] = "/tmp/ombrix_debug_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  {
    ModelContext root;
    solver_test::makeRoot(root, 1);
    root->mip_debug = 1;
    // Lives only inside this block, so the global data is destroyed before the file is read back.
    ombrix::MachineGlobalData gd(root, solver_test::threads(1));
    std::ostringstream first, second;
    first << "first\n";
    second << "second\n";
    ombrix::write_debug_text(gd, first);
    ombrix::write_debug_text(gd, second);
  }
  std::ifstream in(dir + "/odbg_mip.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first\nsecond\n");
  EXPECT_EQ(chdir(previous), 0);
  // rmdir removes only empty directories, so the log file has to go first.
  std::remove((dir + "/odbg_mip.log").c_str());
  rmdir(dir.c_str());
}

}  // namespace
