// Reliability branching and multistart in the parallel branch and bound, end to end on the
// synthesis model: the tasks in the Gantt file written with mip_debug 1 and the strong-branching
// line of the final statistics.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ombrix.h"
#include "support/model_support.h"
#include "support/test_support.h"
#include "synthesis_model.h"

namespace {

// The synthesis model under the tree search with quasi-Newton Hessians (see its other tests),
// no heuristics and no restarts.
void defineSearch(OB_context *h, int threads) {
  synthesis::defineModel(h);
  setInt(h, "mip_method", 1);
  setInt(h, "mip_rounding", 0);
  setInt(h, "mip_heuristic_strategy", 0);
  setInt(h, "mip_heuristic", 0);
  setInt(h, "mip_restart", 0);
  setInt(h, "mip_numthreads", threads);
  setInt(h, "hessopt", 2);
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

// AUTO branching becomes reliability branching: the root's fractional candidates have no
// pseudo-costs, so they are evaluated by tasks, and their collector starts after all of them.
class StrongBranchingSearch : public ::testing::TestWithParam<int> {};

TEST_P(StrongBranchingSearch, EvaluationTasksThenTheirCollector) {
  InTempDir dir;
  ModelContext h;
  defineSearch(h, GetParam());
  setInt(h, "mip_debug", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, synthesis::kOptimum, 1e-4 * synthesis::kOptimum);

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

INSTANTIATE_TEST_SUITE_P(Threads, StrongBranchingSearch, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Threads" + std::to_string(info.param);
                         });

// Branching rule 1 evaluates nothing and prints no strong-branching line.
TEST(StrongBranchingStatistics, MostFractionalPrintsNoEvaluationLine) {
  ModelContext h;
  defineSearch(h, 1);
  setInt(h, "mip_branchrule", 1);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h.takeOutput().find("# of strong branching evaluations"), std::string::npos);
}

// Strong branching (3) is reliability branching: the same evaluations are counted.
TEST(StrongBranchingStatistics, StrongRuleEvaluatesLikeReliabilityBranching) {
  ModelContext h;
  defineSearch(h, 1);
  setInt(h, "mip_branchrule", 3);
  ASSERT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_NEAR(h->app_obj, synthesis::kOptimum, 1e-4 * synthesis::kOptimum);
  const std::string key = "# of strong branching evaluations   =  ";
  const size_t at = out.find(key);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_GT(std::stoi(out.substr(at + key.size())), 0) << out;
}

// Four evaluations of the root relaxation, then the multistart task; the subtrees it starts
// (phase 1) run only after it.
TEST(MultiStartSearch, EvaluationsThenCollectorThenSubtrees) {
  InTempDir dir;
  ModelContext h;
  defineSearch(h, 2);
  setInt(h, "mip_multistart", 1);
  setInt(h, "ms_maxsolves", 4);
  setInt(h, "mip_debug", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, synthesis::kOptimum, 1e-4 * synthesis::kOptimum);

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

}  // namespace
