// The parallel branch and bound (mip_method 1) end to end through the public interface: the
// return codes, the EXIT texts and the final statistics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mip/tree_search.h"
#include "ombrix.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

void setInt(OB_context *ctx, const char *name, int value) {
  ASSERT_EQ(OB_set_int_param_by_name(ctx, name, value), 0) << name;
}

void treeSearchOptions(OB_context *ctx, int threads) {
  setInt(ctx, "mip_method", 1);
  setInt(ctx, "mip_branchrule", 1);
  setInt(ctx, "mip_rounding", 0);
  setInt(ctx, "mip_heuristic_strategy", 0);
  setInt(ctx, "mip_heuristic", 0);
  setInt(ctx, "mip_numthreads", threads);
}

// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5. The relaxation is fractional; the
// integer optimum is x = (2, 0, 1) with objective 13.
void defineSmallIp(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 3, nullptr), 0);
  for (int j = 0; j < 3; ++j) {
    ASSERT_EQ(OB_set_var_lobnd(ctx, j, 0.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(ctx, j, 5.0), 0);
    ASSERT_EQ(OB_set_var_type(ctx, j, OBX_VARTYPE_INTEGER), 0);
  }
  ASSERT_EQ(OB_set_obj_goal(ctx, 1), 0);
  ASSERT_EQ(OB_add_cons(ctx, 3, nullptr), 0);
  const double cUp[3] = {5.5, 11.5, 8.5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(OB_set_con_lobnd(ctx, i, -OBX_INFBOUND), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, i, cUp[i]), 0);
  }
  const int cons[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const int vars[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  const double coefs[9] = {2, 3, 1, 4, 1, 2, 3, 4, 2};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 9, cons, vars, coefs), 0);
  const double obj[3] = {5, 4, 3};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
}

class ConvexTreeSearch : public ::testing::TestWithParam<int> {};

TEST_P(ConvexTreeSearch, FindsTheOptimumAndReportsIt) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, GetParam());
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-6);
  EXPECT_NEAR(h->app_x[1], 0.0, 1e-6);
  EXPECT_NEAR(h->app_x[2], 1.0, 1e-6);
  const std::string threads =
      GetParam() == 1 ? "with 1 thread." : "with " + std::to_string(GetParam()) + " threads.";
  EXPECT_NE(out.find("Ombrix using Branch and Bound method " + threads), std::string::npos);
  EXPECT_NE(out.find("EXIT: Optimal solution found"), std::string::npos) << out;
  EXPECT_NE(out.find("Final Statistics for MIP"), std::string::npos);
  EXPECT_NE(out.find(std::string(75, '=') + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Threads, ConvexTreeSearch, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Threads" + std::to_string(info.param);
                         });

// x, y binary with x + y = 1.5.
TEST(TreeSearch, InfeasibleModel) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_set_var_type(h, 1, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.5), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 1.5), 0);
  const int cons[2] = {0, 0};
  const int vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(h, 2, cons, vars, coefs), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, coefs), 0);
  treeSearchOptions(h, 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, -200) << out;
  EXPECT_NE(out.find("EXIT: Problem appears to be infeasible."), std::string::npos) << out;
  EXPECT_NE(out.find("Final objective value               =\n"), std::string::npos);
  EXPECT_NE(out.find("Final optimality gap (abs / rel)    =  Infinity\n"), std::string::npos);
}

TEST(TreeSearch, NodeLimitWithoutIncumbent) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  setInt(h, "mip_maxnodes", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, -416) << out;
  EXPECT_NE(out.find("EXIT: Node limit reached. No integer feasible point found."),
            std::string::npos);
}

int stopAtOnce(OB_context *, const double *, const double *, void *) { return -504; }

TEST(TreeSearch, NodeCallbackStops) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  ASSERT_EQ(OB_set_mip_node_callback(h, stopAtOnce, nullptr), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, -504) << out;
  EXPECT_NE(out.find("EXIT: Termination by user."), std::string::npos);
}

// Depth-first selection is no rule of this search: a failure code, not a crash.
TEST(TreeSearch, DepthFirstSelectionFailsCleanly) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  setInt(h, "mip_selectrule", 1);
  EXPECT_EQ(OB_solve(h), OBX_RC_INTERNAL_ERROR) << h.takeOutput();
}

// The search writes its debug and Gantt files into the working directory: run it in a fresh one.
class InTempDir {
 public:
  InTempDir() {
    char buffer[PATH_MAX];
    previous_ = getcwd(buffer, sizeof(buffer)) ? buffer : ".";
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
  }
  ~InTempDir() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  TempDir dir_;
  std::string previous_;
};

struct GanttLine {
  std::string name;
  long position = 0;
  double start = 0.0;
  double end = 0.0;
  long time_stamp = 0;
  long targeted = 0;
};

std::vector<GanttLine> readGantt() {
  std::vector<GanttLine> out;
  std::istringstream in(readFile("odbg_mip_gantt_tasks.csv"));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ';')) f.push_back(field);
    if (f.size() < 7) continue;
    out.push_back({f[0], std::stol(f[1]), std::stod(f[2]), std::stod(f[3]), std::stol(f[5]),
                   std::stol(f[6])});
  }
  return out;
}

std::vector<GanttLine> matching(const std::vector<GanttLine> &lines, const std::string &pattern) {
  std::vector<GanttLine> out;
  const std::regex re(pattern);
  for (const GanttLine &g : lines)
    if (std::regex_match(g.name, re)) out.push_back(g);
  return out;
}

// The reported count of "# of strong branching evaluations", or -1.
int strongBranchingCount(const std::string &out) {
  const std::string key = "# of strong branching evaluations   =  ";
  const size_t at = out.find(key);
  if (at == std::string::npos) return -1;
  return std::stoi(out.substr(at + key.size()));
}

// AUTO branching becomes reliability branching: the root's fractional candidates have no
// pseudo-costs, so they are evaluated by tasks, and their collector starts after all of them.
class StrongBranchingSearch : public ::testing::TestWithParam<int> {};

TEST_P(StrongBranchingSearch, EvaluationTasksThenTheirCollector) {
  InTempDir dir;
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, GetParam());
  setInt(h, "mip_branchrule", 0);
  setInt(h, "mip_restart", 0);
  setInt(h, "mip_debug", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);

  const std::vector<GanttLine> gantt = readGantt();
  const std::vector<GanttLine> rootEvaluations = matching(gantt, "root_strong_branching_[0-9]+");
  const std::vector<GanttLine> collectors = matching(gantt, "root_strong_branching");
  ASSERT_FALSE(rootEvaluations.empty()) << out;
  ASSERT_EQ(collectors.size(), 1u);
  for (const GanttLine &e : rootEvaluations) {
    EXPECT_GT(collectors[0].position, e.position);
    EXPECT_GE(collectors[0].time_stamp, e.targeted);
    EXPECT_GE(collectors[0].start, e.end);
  }
  const size_t evaluations = matching(gantt, ".*_strong_branching_[0-9]+").size();
  char line[80];
  std::snprintf(line, sizeof(line), "# of strong branching evaluations   =  %d (",
                static_cast<int>(evaluations));
  EXPECT_NE(out.find(line), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Threads, StrongBranchingSearch, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Threads" + std::to_string(info.param);
                         });

// Branching rule 1 evaluates nothing and prints no strong-branching line.
TEST(StrongBranchingStatistics, MostFractionalPrintsNoEvaluations) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(strongBranchingCount(h.takeOutput()), -1);
}

// Four evaluations of the root relaxation, then the multistart task; the subtrees it starts
// (phase 1) run only after it.
TEST(MultiStartSearch, EvaluationsThenCollectorThenSubtrees) {
  InTempDir dir;
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 2);
  setInt(h, "mip_multistart", 1);
  setInt(h, "ms_maxsolves", 4);
  setInt(h, "mip_debug", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);

  const std::vector<GanttLine> gantt = readGantt();
  const std::vector<GanttLine> evaluations = matching(gantt, "multistart_[0-9]+");
  const std::vector<GanttLine> collectors = matching(gantt, "multi-start");
  ASSERT_EQ(evaluations.size(), 4u) << out;
  std::vector<std::string> names;
  for (const GanttLine &e : evaluations) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"multistart_0", "multistart_1", "multistart_2",
                                             "multistart_3"}));
  ASSERT_EQ(collectors.size(), 1u);
  for (const GanttLine &e : evaluations) {
    EXPECT_GT(collectors[0].position, e.position);
    EXPECT_GE(collectors[0].time_stamp, e.targeted);
  }
  const std::vector<GanttLine> subtrees = matching(gantt, "root");
  ASSERT_FALSE(subtrees.empty());
  for (const GanttLine &s : subtrees) {
    EXPECT_GT(s.position, collectors[0].position);
    EXPECT_GE(s.time_stamp, collectors[0].targeted);
  }
}

TEST(TreeSearchThreads, CountFromTheOptionsThenTheProcessors) {
  EXPECT_EQ(tree_search_thread_count(3, 0, 16), 3);
  EXPECT_EQ(tree_search_thread_count(0, 16, 16), 16);
  EXPECT_EQ(tree_search_thread_count(0, 0, 16), 4);
  EXPECT_EQ(tree_search_thread_count(0, 0, 0), 1);
}

}  // namespace
