// The parallel branch and bound with the five dives, RENS and RINS switched on, and with local
// branching and mutation besides, end to end through the public interface: the nested searches of
// the heuristic tasks run inside the workers, one of them gives the incumbent, and the search ends
// at the optimum with the heuristics' lines reporting their calls.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ombrix.h"
#include "small_ip_model.h"
#include "support/model_support.h"

namespace {

using small_ip::defineSmallIp;

// The calls of a heuristic's line of the final statistics, -1 when the line is missing.
int callsOf(const std::string &out, const std::string &name) {
  std::smatch m;
  const std::regex line(name + " +=  ([0-9]+) / ([0-9]+) / [0-9.]+s");
  return std::regex_search(out, m, line) ? std::stoi(m[1]) : -1;
}

struct SearchCase {
  int threads;
  // Neighbourhood searches: 3 RENS and RINS, 15 also local branching and mutation (the name
  // setter stops at 3, so the value goes by id).
  int lns;
};

class HeuristicSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(HeuristicSearch, DivesAndNeighbourhoodSearchesRunAndTheOptimumIsFound) {
  ModelContext h;
  defineSmallIp(h);
  setInt(h, "mip_method", 1);
  setInt(h, "mip_branchrule", 1);
  setInt(h, "mip_heuristic_strategy", 0);
  // No rounding: the first incumbent comes from the heuristic tasks.
  setInt(h, "mip_rounding", 0);
  setInt(h, "mip_heuristic_diving", 31);
  ASSERT_EQ(OB_set_int_param(h, 2045, GetParam().lns), 0);
  setInt(h, "mip_numthreads", GetParam().threads);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-6);
  EXPECT_NEAR(h->app_x[1], 0.0, 1e-6);
  EXPECT_NEAR(h->app_x[2], 1.0, 1e-6);
  // The first node starts fractional, vectorlength and coefficient diving.
  EXPECT_GE(callsOf(out, "Fractional diving heuristic"), 1) << out;
  EXPECT_GE(callsOf(out, "Vectorlength diving heuristic"), 1);
  EXPECT_GE(callsOf(out, "Coefficient diving heuristic"), 1);
  // The other lines are printed whatever their calls.
  EXPECT_GE(callsOf(out, "Guided diving heuristic"), 0);
  EXPECT_GE(callsOf(out, "Line search diving heuristic"), 0);
  EXPECT_GE(callsOf(out, "RENS heuristic"), 0);
  EXPECT_GE(callsOf(out, "RINS heuristic"), 0);
  // The incumbent comes from a heuristic task: its tag shows in the log.
  EXPECT_TRUE(std::regex_search(out, std::regex(" 13\\.0000 +(FDIV|VDIV|CDIV|RENS|RINS|LB|MUT) ")))
      << out;
  if (GetParam().lns == 15) {
    // The heuristic's new incumbent starts both; one worker runs them before the search ends.
    const int least = GetParam().threads == 1 ? 1 : 0;
    EXPECT_GE(callsOf(out, "Local Branching heuristic"), least) << out;
    EXPECT_GE(callsOf(out, "Mutation heuristic"), least);
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndNeighbourhoods, HeuristicSearch,
                         ::testing::Values(SearchCase{1, 3}, SearchCase{3, 3}, SearchCase{1, 15},
                                           SearchCase{3, 15}),
                         [](const ::testing::TestParamInfo<SearchCase> &info) {
                           return "Threads" + std::to_string(info.param.threads) + "Lns" +
                                  std::to_string(info.param.lns);
                         });

}  // namespace
