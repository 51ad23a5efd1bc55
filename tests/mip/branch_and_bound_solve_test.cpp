// The serial branch and bound through OB_solve: a small convex MINLP with a known optimum, an
// infeasible model, the node and termination limits, the root cutting-plane loop, a maximised
// model and the results published to the getters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "api/eval_callback.h"
#include "api/model.h"
#include "mip/node_heuristics.h"
#include "mip/tree.h"
#include "mip_test_model.h"
#include "older_mip_model.h"
#include "support/context_fixture.h"
#include "support/model_support.h"
#include "synthesis_model.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kSynthesisOptimum = synthesis::kOptimum;
using synthesis::defineForSerialMethods;

double objectiveOf(OB_context *h) {
  double obj = 0.0;
  EXPECT_EQ(OB_get_obj_value(h, &obj), 0);
  return obj;
}

TEST(BranchAndBoundSolveTest, ConvexSynthesisModelReachesItsOptimum) {
  ModelContext h;
  defineForSerialMethods(h);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("Ombrix solving root node relaxation"));
  EXPECT_THAT(out, HasSubstr("Ombrix using Branch and Bound method."));
  EXPECT_THAT(out, HasSubstr("Ombrix detected 1 GUB constraints"));
  EXPECT_NEAR(objectiveOf(h), kSynthesisOptimum, 1e-4 * kSynthesisOptimum);
  EXPECT_GE(OBX_get_mip_num_nodes(h), 1);
  double x[6];
  ASSERT_EQ(OB_get_var_primal_values_all(h, x), 0);
  EXPECT_NEAR(x[3], 0.0, 1e-6);
  EXPECT_NEAR(x[4], 1.0, 1e-6);
  EXPECT_NEAR(x[5], 0.0, 1e-6);
}

}  // namespace

namespace {

// Nonlinear MIR cuts at the root (interior-point root relaxation) leave the optimum where it is and
// are counted in the final report.
TEST(BranchAndBoundSolveTest, RootMirCutsKeepTheOptimum) {
  ModelContext h;
  defineForSerialMethods(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_mir", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_rootalg", 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("  # of mixed integer rounding cuts  = "));
  EXPECT_NEAR(objectiveOf(h), kSynthesisOptimum, 1e-4 * kSynthesisOptimum);
}

TEST(BranchAndBoundSolveTest, InfeasibleConvexModelEndsWithItsRootCode) {
  ModelContext h;
  defineForSerialMethods(h);
  // x0 + x1 >= 5 cannot hold with x0, x1 <= 2.
  int con = -1;
  ASSERT_EQ(OB_add_con(h, &con), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, con, 5.0), 0);
  const int cons[2] = {con, con}, vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(h, 2, cons, vars, coefs), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  const int rc = OB_solve(h);
  EXPECT_LE(rc, -200);
  EXPECT_GE(rc, -299);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("Ombrix solving root node relaxation"));
  EXPECT_THAT(out, HasSubstr("EXIT: Problem appears to be infeasible."));
  EXPECT_THAT(out, Not(HasSubstr("Ombrix using Branch and Bound method.")));
}

struct LimitCase {
  std::string name;
  std::string option;
  int value;
  int code;
  std::string text;
};

class BranchAndBoundLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(BranchAndBoundLimitTest, EndsTheSearch) {
  const LimitCase &p = GetParam();
  ModelContext h;
  defineForSerialMethods(h);
  // The root heuristic search stays off: the cases are about the node loop.
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_feaspump", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_mpec", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, p.option.c_str(), p.value), 0);
  EXPECT_EQ(OB_solve(h), p.code);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr(p.text));
  if (p.option == "mip_maxnodes") {
    EXPECT_EQ(OBX_get_mip_num_nodes(h), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BranchAndBoundLimitTest,
    ::testing::Values(
        // The root is branched, then the node limit stops the search before a child is solved.
        LimitCase{"NodeLimit", "mip_maxnodes", 1, -416, "Ombrix using Branch and Bound method."},
        LimitCase{"FirstIntegerPoint", "mip_terminate", 1, -404, "  r  "},
        LimitCase{"RootCuttingPlanes", "mip_cutting_plane", 1, 0,
                  "Ombrix performing root node cutting plane algorithm"}),
    [](const auto &info) { return info.param.name; });

// maximise 6 x0 + 5 x1 + 4 x2 + 3 x3 + x4, 5 x0 + 4 x1 + 3 x2 + 2 x3 + x4 <= 7, x binary: the
// relaxation violates a cover of the row, so the root loop runs a round and adds a cut. The
// optimum is 9 (x0 + x3, among others).
TEST(BranchAndBoundSolveTest, RootCuttingPlaneLoopReportsItsRounds) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 5, nullptr), 0);
  const int types[5] = {2, 2, 2, 2, 2};
  ASSERT_EQ(OB_set_var_types_all(h, types), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 7.0), 0);
  const int cons[5] = {0, 0, 0, 0, 0}, vars[5] = {0, 1, 2, 3, 4};
  const double row[5] = {5, 4, 3, 2, 1}, costs[5] = {6, 5, 4, 3, 1};
  ASSERT_EQ(OB_add_con_linear_struct(h, 5, cons, vars, row), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 5, vars, costs), 0);
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 4), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_knapsack", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_cutting_plane", 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_NEAR(objectiveOf(h), 9.0, 1e-6);
  EXPECT_THAT(h.takeOutput(),
              ::testing::ContainsRegex("Root node cutting plane deduced [1-9][0-9]* cuts in "
                                       "([1-9]|1[0-9]|2[01]) iterations"));
}

TEST(BranchAndBoundSolveTest, RootDiveFindsAnIntegerPoint) {
  ModelContext h;
  defineForSerialMethods(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_diving", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_terminate", 1), 0);
  EXPECT_EQ(OB_solve(h), -404);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("Ombrix running diving heuristic\n"));
  EXPECT_THAT(out, Not(HasSubstr("Ombrix using Branch and Bound method.")));
  EXPECT_EQ(h->mipNodeArrays, nullptr);  // the guide point belongs to the dive's own context
}

TEST(BranchAndBoundSolveTest, StrongBranchingAndDepthFirstReachTheSameOptimum) {
  for (const auto &[name, value] : {std::pair<const char *, int>{"mip_branchrule", 3},
                                    {"mip_selectrule", 1},
                                    {"mip_rounding", 0},
                                    {"mip_branchrule", 1}}) {
    ModelContext h;
    defineForSerialMethods(h);
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0);
    EXPECT_EQ(OB_solve(h), 0) << name;
    EXPECT_NEAR(objectiveOf(h), kSynthesisOptimum, 1e-4 * kSynthesisOptimum) << name;
  }
}

}  // namespace

namespace {

TEST(BranchAndBoundSolveTest, LinearModel) {
  ModelContext h;
  defineSmallMilp(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 4), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_NEAR(objectiveOf(h), 1.0, 1e-6);
}

}  // namespace

// ---- The older interface ----

namespace {

class OlderBranchAndBoundTest : public ContextTest {};

TEST_F(OlderBranchAndBoundTest, SolvesThroughForwardedEvaluationsAndCallsTheNodeCallback) {
  OlderMipRecord record;
  olderMipRecord = &record;
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_mip_node_callback64(ctx, olderMipNode), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "mip_method", 4), 0);
  double x[kOlderN] = {0.0, 0.0, 0.0}, lambda[kOlderN + kOlderM] = {}, obj = 0.0;
  // The user pointer of the older interface is also the output routine's.
  const int rc =
      OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr, &out);
  olderMipRecord = nullptr;
  EXPECT_EQ(rc, 0);
  // min (x0 - 0.3)² + (x1 - 1.6)² + (x2 - 1)²: x0 = 0, x1 = 2, x2 = 1.
  EXPECT_NEAR(obj, 0.25, 1e-6);
  EXPECT_NEAR(x[0], 0.0, 1e-6);
  EXPECT_NEAR(x[1], 2.0, 1e-6);
  EXPECT_NEAR(OBX_get_mip_incumbent_obj(ctx), 0.25, 1e-6);
  EXPECT_GE(OBX_get_mip_num_nodes(ctx), 1);
  EXPECT_GT(record.nodeCalls, 0);
  EXPECT_EQ(record.nodeN, kOlderN);
  EXPECT_EQ(record.largestN, kOlderN);
  EXPECT_NE(out.text.find("Ombrix using Branch and Bound method."), std::string::npos);
}

}  // namespace

// ---- The rounding heuristic's decision ----

namespace {

struct RoundingCase {
  std::string name;
  int rounding;
  double offset;  // of both values from 2: the rounded point violates x0 - x1 = 0 by this
  int result;
  int solves;
};

class RoundingDecisionTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingDecisionTest, AcceptsSolvesOrGivesUp) {
  const RoundingCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const double lo[2] = {0.0, 0.0}, up[2] = {10.0, 10.0};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  int con = -1;
  ASSERT_EQ(OB_add_con(h, &con), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, con, 0.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, con, 0.0), 0);
  const int cons[2] = {0, 0}, vars[2] = {0, 1};
  const double coefs[2] = {1.0, -1.0};
  ASSERT_EQ(OB_add_con_linear_struct(h, 2, cons, vars, coefs), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 1, vars + 1, coefs), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 4), 0);
  ASSERT_EQ(OB_solve(h), 0);  // sets the problem up in the context
  OBX_context *ctx = h;
  ctx->mip_rounding = p.rounding;
  MINLPdata *minlp = MINLPcreate(ctx, 1, 1);
  minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
  NODEroundState *round = NODEroundCreate(ctx, 0, nullptr);
  double x[2] = {2.0 + p.offset, 2.0 + p.offset};
  NODEroundSetPoint(x, round);
  double lambda[3] = {}, obj = 0.0, c[1] = {}, grad[2] = {}, jac[2] = {};
  double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
  const int rc =
      NODEround(round, minlp, MINLPtreeRoot(minlp->tree), nullptr, x, lambda, 0, &obj, c, grad, jac,
                nullptr, nullptr, nullptr, &absFeas, &relFeas, &absOpt, &relOpt);
  EXPECT_EQ(rc, p.result);
  EXPECT_EQ(minlp->numSolves, p.solves);
  if (rc == 0) {
    EXPECT_NEAR(x[0], 2.0, 1e-9);
    EXPECT_NEAR(x[1], 2.0, 1e-6);
  }
  NODEroundFree(round);
  MINLPfree(minlp);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundingDecisionTest,
                         ::testing::Values(RoundingCase{"FeasiblePointAccepted", 2, 0.0, 0, 0},
                                           RoundingCase{"HeuristicOnlyGivesUp", 2, 1e-6, -1, 0},
                                           RoundingCase{"SmallViolationIsSolved", 3, 1e-6, 0, 1},
                                           RoundingCase{"LargeViolationGivesUp", 3, 1e-3, -1, 0},
                                           RoundingCase{"AlwaysSolved", 4, 1e-3, 0, 1},
                                           RoundingCase{"Off", 0, 1e-6, -1, 0}),
                         [](const auto &info) { return info.param.name; });

}  // namespace
