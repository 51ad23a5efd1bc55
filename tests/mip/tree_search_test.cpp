// The parallel branch and bound (mip_method 1) end to end through the public interface: the
// return codes, the EXIT texts and the final statistics.
#include <gtest/gtest.h>

#include <string>

#include "mip/tree_search.h"
#include "ombrix.h"
#include "support/model_support.h"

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

TEST(TreeSearchThreads, CountFromTheOptionsThenTheProcessors) {
  EXPECT_EQ(tree_search_thread_count(3, 0, 16), 3);
  EXPECT_EQ(tree_search_thread_count(0, 16, 16), 16);
  EXPECT_EQ(tree_search_thread_count(0, 0, 16), 4);
  EXPECT_EQ(tree_search_thread_count(0, 0, 0), 1);
}

}  // namespace
