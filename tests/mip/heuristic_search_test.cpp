// The parallel branch and bound with the five dives, RENS and RINS switched on, and with local
// branching and mutation besides, end to end through the public interface: the nested searches of
// the heuristic tasks run inside the workers, one of them gives the incumbent, and the search ends
// at the optimum with the heuristics' lines reporting their calls.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ombrix.h"
#include "support/model_support.h"

namespace {

void setInt(OB_context *ctx, const char *name, int value) {
  ASSERT_EQ(OB_set_int_param_by_name(ctx, name, value), 0) << name;
}

// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5: optimum x = (2, 0, 1), objective 13.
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
