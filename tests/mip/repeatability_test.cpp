// The tree search repeats itself: small mixed-integer models, each solved five times with four
// threads while busy threads load the processors, give the same return code, objective and point
// to the last bit, node count, last node objective, and the same output line by line up to the
// final statistics' times.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ombrix.h"
#include "small_ip_model.h"
#include "support/model_support.h"
#include "support/repeat_support.h"
#include "synthesis_model.h"

namespace {

struct RepeatCase {
  const char *name;
  std::function<void(OB_context *)> define;
  std::vector<std::pair<const char *, int>> options;
};

void PrintTo(const RepeatCase &c, std::ostream *os) { *os << c.name; }

struct Outcome {
  int code = 0;
  double objective = 0.0;
  std::vector<double> x;
  int nodes = 0;
  double lastNode = 0.0;
  std::string output;
};

Outcome solveOnce(const RepeatCase &c) {
  ModelContext h;
  c.define(h);
  for (const auto &[name, value] : c.options)
    EXPECT_EQ(OB_set_int_param_by_name(h, name, value), 0) << name;
  Outcome o;
  o.code = OB_solve(h);
  o.objective = h->app_obj;
  o.x.assign(h->app_x, h->app_x + h->app_n);
  o.nodes = OBX_get_mip_num_nodes(h);
  o.lastNode = OBX_get_mip_lastnode_obj(h);
  o.output = withoutTimes(h.takeOutput());
  return o;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Repeatability : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(Repeatability, FiveRunsWithFourThreadsUnderLoadAgreeInFull) {
  const int busy = static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2));
  BackgroundLoad load(busy);
  const Outcome first = solveOnce(GetParam());
  ASSERT_NE(first.output.find("Ombrix using Branch and Bound method with 4 threads.\n"),
            std::string::npos)
      << first.output;
  for (int run = 1; run < 5; ++run) {
    const Outcome o = solveOnce(GetParam());
    EXPECT_EQ(o.code, first.code) << "run " << run;
    EXPECT_TRUE(sameBits(o.objective, first.objective))
        << "run " << run << ": " << o.objective << " against " << first.objective;
    ASSERT_EQ(o.x.size(), first.x.size());
    for (size_t j = 0; j < o.x.size(); ++j)
      EXPECT_TRUE(sameBits(o.x[j], first.x[j])) << "run " << run << ", x[" << j << "]";
    EXPECT_EQ(o.nodes, first.nodes) << "run " << run;
    EXPECT_TRUE(sameBits(o.lastNode, first.lastNode))
        << "run " << run << ": " << o.lastNode << " against " << first.lastNode;
    ASSERT_EQ(o.output, first.output) << "run " << run;
  }
}

void loadP0033(OB_context *h) { ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/p0033.mps"), 0); }

const std::vector<std::pair<const char *, int>> kLog = {
    {"mip_method", 1}, {"mip_numthreads", 4}, {"mip_outlevel", 1}, {"mip_outinterval", 1}};

std::vector<std::pair<const char *, int>> logWith(std::vector<std::pair<const char *, int>> more) {
  std::vector<std::pair<const char *, int>> all = kLog;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Models, Repeatability,
    ::testing::Values(
        // Stopped by the node limit: what the search reports must not depend on the tasks
        // that end after the stop.
        RepeatCase{"P0033NodeLimit", loadP0033, logWith({{"mip_maxnodes", 40}})},
        RepeatCase{"P0033CombinedSelection", loadP0033,
                   logWith({{"mip_selectrule", 3}, {"mip_maxnodes", 40}})},
        RepeatCase{"SmallIp", small_ip::defineSmallIp, kLog},
        RepeatCase{"SynthesisMinlp", synthesis::defineModel, kLog},
        RepeatCase{"SynthesisMinlpAllHeuristics", synthesis::defineModel,
                   logWith({{"mip_heuristic_strategy", 3}})}),
    [](const ::testing::TestParamInfo<RepeatCase> &info) { return std::string(info.param.name); });

}  // namespace
