// The mixed-integer solve entry: state checks, the continuous road, the classification and AUTO
// lines, the early exits, the dispatch to the tree search and to MISQP with its code mapping,
// the JSON records, the error exit inside the nested solve; counters and gaps.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>

#include <cjson/cJSON.h>

#include <string>

#include "api/solve.h"
#include "core/error_exit.h"
#include "mip_test_model.h"
#include "support/product_model.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A direct call on a context of the current interface, standing in for OB_solve's hand-over.
int mipSolve(OBX_context *ctx) {
  // The scope object stays alive until the call below has returned, so it covers the whole solve.
  HandOverScope handOver(ctx);
  return OBX_mip_solve(ctx, ctx->app_x, ctx->app_lambda, 0, &ctx->app_obj, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
}

// The context mutex is free (a solve that returned must not hold it).
class MipSolveTest : public ::testing::Test {
 protected:
  // Adds two variables with no type, bounds or constraints; the tests then write the context's
  // fields directly to reach the state they need.
  void SetUp() override { ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0); }
  ModelContext h;
};

TEST_F(MipSolveTest, ProblemWithoutIntegersTakesTheContinuousRoad) {
  // The flag says mixed-integer although no variable was made integer. The solve resets it to 0
  // and ends with the continuous exit line.
  h->isMip = 1;
  EXPECT_EQ(mipSolve(h), 0);
  EXPECT_EQ(h->isMip, 0);
  EXPECT_NE(h.takeOutput().find("EXIT: Locally optimal solution found.\n"), std::string::npos);
}

// The fields change step by step: the previous obstacle is put right before the next one is set,
// so a wrong code points to a single field. isMip stays 1 from the second call on.
TEST_F(MipSolveTest, StateChecks) {
  h->mipHasIntVars = 1;
  EXPECT_EQ(mipSolve(h), -515);  // not set up as mixed-integer
  h->isMip = 1;
  h->status = 5;
  EXPECT_EQ(mipSolve(h), 5);  // finished and not set up again: nothing done
  h->status = 4;
  EXPECT_EQ(mipSolve(h), -515);
  h->status = 0;
  h->inputError = 1;
  EXPECT_EQ(mipSolve(h), -515);
  h->inputError = 0;
  h->initialized = 0;
  EXPECT_EQ(mipSolve(h), -515);
  // The refusals above print nothing and leave returnCode at 0; the code reaches the caller
  // through the return value alone.
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(h->returnCode, 0);
  // Called directly because mipSolve reads app_x and other fields from the context and so cannot
  // take a null one.
  EXPECT_EQ(OBX_mip_solve(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
            -516);
}

// No solve runs here: the fields are filled by hand and read back through the getters. DBL_MAX
// must come back unchanged, and a null context gives -516, as a double from the gap getter.
TEST_F(MipSolveTest, CountersAndGaps) {
  h->mipNumNodes = 12;
  h->mipNumSolves = 30;
  h->mipAbsGap = 0.5;
  h->mipRelGap = DBL_MAX;
  EXPECT_EQ(OBX_get_mip_num_nodes(h), 12);
  EXPECT_EQ(OBX_get_mip_num_solves(h), 30);
  EXPECT_EQ(OBX_get_mip_abs_gap(h), 0.5);
  EXPECT_EQ(OBX_get_mip_rel_gap(h), DBL_MAX);
  EXPECT_EQ(OBX_get_mip_num_nodes(nullptr), -516);
  EXPECT_EQ(OBX_get_mip_rel_gap(nullptr), -516.0);
}

class MilpSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defineSmallMilp(h);
    // A value other than the 1 that a MILP solve may switch to, so the tests can tell an
    // overridden option (hessoptUsed 1) from a kept one (2).
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", 2), 0);
  }
  void setInt(const char *name, int value) {
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0);
  }
  ModelContext h;
};

TEST_F(MilpSolveTest, ClassifiesAndResolvesAutoOptionsAtOutlevOne) {
  MipStandIns standIns;
  // A nonzero code shows that the search's result travels unchanged through OB_solve into
  // returnCode.
  standIns.treeCode = -201;
  // The tree search writes its own results; releasing the run record publishes nothing over them.
  standIns.onTreeSearch = [](OBX_context *c) {
    c->mipNumNodes = 5;
    c->mipRelaxationBnd = 1.5;
  };
  setInt("outlev", 1);
  EXPECT_EQ(OB_solve(h), -201);
  const std::string out = h.takeOutput();
  // One joined literal, so the lines must appear in exactly this order with nothing between them.
  // A new or moved AUTO line has to be entered here at its place.
  EXPECT_THAT(out, HasSubstr("The problem is identified as a MILP.\n"
                             "Ombrix changing hessopt to exact (because the problem is a MILP).\n"
                             "Ombrix changing mip_method from AUTO to 1.\n"
                             "Ombrix changing mip_rootalg from AUTO to 1.\n"
                             "Ombrix changing mip_lpalg from AUTO to 3.\n"
                             "Ombrix changing mip_nodealg from AUTO to 3.\n"
                             "Ombrix changing mip_branchrule from AUTO to 2.\n"
                             "Ombrix changing mip_selectrule from AUTO to 2.\n"
                             "Ombrix changing mip_mir from AUTO to 1.\n"
                             "Ombrix changing mip_rounding from AUTO to 3.\n"
                             "Ombrix changing mip_heuristic_strategy from AUTO to 1.\n"
                             "Ombrix changing mip_heuristic_feaspump from AUTO to 1.\n"
                             "Ombrix changing mip_heuristic_misqp from AUTO to 0.\n"
                             "Ombrix changing mip_heuristic_mpec from AUTO to 0.\n"
                             "Ombrix changing mip_heuristic_diving from AUTO to 0.\n"
                             "Ombrix changing mip_heuristic_lns from AUTO to 0.\n"
                             "Ombrix changing mip_pseudoinit from AUTO to 1.\n"));
  EXPECT_THAT(out, HasSubstr("No start point provided -- Ombrix computing one.\n\n"));
  EXPECT_THAT(out, Not(HasSubstr("no integer variables")));
  // The tree search ran on the record after the start point's derivatives (state 2).
  EXPECT_EQ(standIns.treeCalls, 1);
  EXPECT_EQ(standIns.treeState, 2);
  EXPECT_EQ(h->mipNumNodes, 5);
  EXPECT_EQ(h->mipRelaxationBnd, 1.5);
  EXPECT_EQ(h->mipHaveIncumbent, 0);
  EXPECT_EQ(h->hessoptUsed, 1);
  EXPECT_EQ(h->mip_method, 1);
  EXPECT_EQ(h->mip_branchrule, 2);
  EXPECT_EQ(h->mip_heuristic, 2);
  EXPECT_EQ(h->mip_outinterval, 0);
  // The context now holds the resolved values, while the saved options keep what was set before.
  // AUTO is not one common number: it is 0 for mip_method and -1 for mip_mir.
  EXPECT_EQ(h->mipSavedOptions.mip_method, 0);
  EXPECT_EQ(h->mipSavedOptions.mip_mir, -1);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->returnCode, -201);
  EXPECT_EQ(h->minlp, nullptr);
  EXPECT_TRUE(mutexFree(h));
}

TEST_F(MilpSolveTest, SilentSolveKeepsTheHessianOption) {
  MipStandIns standIns;
  setInt("outlev", 0);
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h.takeOutput(), "");
  // At outlev 0 the Hessian option stays at 2, whereas at outlev 1 the same model ends with 1.
  // Resolving mip_method does not depend on the output level.
  EXPECT_EQ(h->hessoptUsed, 2);
  EXPECT_EQ(h->mip_method, 1);
}

TEST_F(MilpSolveTest, IntegerVariablesAreNeverScaled) {
  MipStandIns standIns;
  ASSERT_EQ(OB_set_var_scaling(h, 0, 4.0, 2.0), 0);
  ASSERT_EQ(OB_set_var_scaling(h, 1, 3.0, 1.0), 0);
  EXPECT_EQ(OB_solve(h), 0);
  // Variable 0 is integer, so the requested factor 4 and centre 2 give way to the neutral 1 and 0.
  // The continuous variable 1 keeps its 3 and 1.
  EXPECT_EQ(h->app_xScaleFactors[0], 1.0);
  EXPECT_EQ(h->app_xScaleCenters[0], 0.0);
  EXPECT_EQ(h->app_xScaleFactors[1], 3.0);
  EXPECT_EQ(h->app_xScaleCenters[1], 1.0);
}

// AUTO picks the tree search for a MILP; it solves the model and leaves the run record freed.
TEST_F(MilpSolveTest, TreeSearchSolvesTheModel) {
  setInt("outlev", 1);
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_THAT(h.takeOutput(), HasSubstr("Ombrix using Branch and Bound method"));
  // The optimum is x0 = 1, x1 = 0: the constraint holds with 1 + 0 >= 1 and the objective is 1 + 2
  // * 0 = 1. Meeting the constraint with x1 would cost twice as much.
  EXPECT_NEAR(h->app_obj, 1.0, 1e-6);
  EXPECT_EQ(h->solving, 0);
  EXPECT_EQ(h->minlp, nullptr);
  EXPECT_TRUE(mutexFree(h));
}

TEST_F(MilpSolveTest, FailingStartEvaluationEndsTheSolve) {
  MipStandIns standIns;
  setInt("outlev", 1);
  ASSERT_EQ(OB_solve(h), 0);  // a finished solve; the model is then solved again directly
  h.takeOutput();
  // The finished solve left status 5, with which the entry would return 5 at once and do nothing.
  h->status = 0;
  HandOverScope handOver(h);
  // The 1 stands where mipSolve passes 0; with it the call ends in the start point error instead
  // of going on to the search.
  EXPECT_EQ(OBX_mip_solve(h, h->app_x, h->app_lambda, 1, &h->app_obj, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr),
            -502);
  EXPECT_THAT(h.takeOutput(),
              HasSubstr("ERROR: Could not evaluate objective or constraints at the initial point.\n"
                        "       Please choose an initial point where all functions are "
                        "defined.\n"));
  // The one call belongs to the first solve; the second ended before it reached the search.
  EXPECT_EQ(standIns.treeCalls, 1);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->returnCode, -502);
  EXPECT_TRUE(mutexFree(h));
}

struct DerivCheckCase {
  const char *name;
  // Offset handed to the model's gradient: with 0.0 the check finishes, with 0.5 it fails.
  double gradientError;
  int code;
  const char *exitLine;
};

class MipDerivativeCheckTest : public ::testing::TestWithParam<DerivCheckCase> {};

TEST_P(MipDerivativeCheckTest, EndsTheSolve) {
  const DerivCheckCase &p = GetParam();
  MipStandIns standIns;
  ModelContext h;
  // The model receives the address of this local, which therefore has to live until the solve is
  // over.
  double error = p.gradientError;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  addOffsetGradientModel(h, &error);
  const double start[2] = {1.0, 2.0};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "derivcheck", 1), 0);
  // With this setting even a passed check ends the solve, so both cases expect a nonzero code and
  // no call of the tree search.
  ASSERT_EQ(OB_set_int_param_by_name(h, "derivcheck_terminate", 2), 0);
  EXPECT_EQ(OB_solve(h), p.code);
  EXPECT_THAT(h.takeOutput(), HasSubstr(p.exitLine));
  EXPECT_EQ(standIns.treeCalls, 0);
  EXPECT_EQ(h->returnCode, p.code);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->solving, 0);
  EXPECT_TRUE(mutexFree(h));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, MipDerivativeCheckTest,
    ::testing::Values(DerivCheckCase{"Finished", 0.0, -524, "EXIT: Derivative check finished.\n"},
                      DerivCheckCase{"Failed", 0.5, -523, "EXIT: Derivative check failed.\n"}),
    [](const ::testing::TestParamInfo<DerivCheckCase> &info) {
      // Becomes the last part of the test's name, so GoogleTest needs it to be unique and free of
      // spaces and punctuation.
      return std::string(info.param.name);
    });

// The JSON records of a mixed-integer solve: infinite values are written as text.
struct JsonCase {
  const char *name;
  int goal;
  double bound;
  int haveIncumbent;
  const char *boundText;     // NULL: the number bound
  const char *solutionText;  // NULL: the number 7.5
};

class MipJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(MipJsonTest, BoundAndSolutionRecords) {
  const JsonCase &p = GetParam();
  TempDir dir;
  MipStandIns standIns;
  standIns.onTreeSearch = [&p](OBX_context *ctx) {
    ctx->mipRelaxationBnd = p.bound;
    ctx->mipHaveIncumbent = p.haveIncumbent;
    // Set in every case, also without an incumbent, so a record showing 7.5 there would mean that
    // mipHaveIncumbent was ignored.
    ctx->mipIncumbentObj = 7.5;
  };
  ModelContext h;
  defineSmallMilp(h);
  ASSERT_EQ(OB_set_obj_goal(h, p.goal), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "out_jsoninfo", 1), 0);
  const std::string path = dir.file("mip.json");
  ASSERT_EQ(OB_set_char_param_by_name(h, "out_jsonname", path.c_str()), 0);
  ASSERT_EQ(OB_solve(h), 0);

  cJSON *tree = cJSON_Parse(readFile(path).c_str());
  ASSERT_NE(tree, nullptr);
  // cJSON_GetObjectItem returns null for a missing key and accepts a null object, so an absent
  // outer record also ends up in the null checks below. Both pointers point into tree and are
  // valid until cJSON_Delete.
  const cJSON *bound = cJSON_GetObjectItem(cJSON_GetObjectItem(tree, "Bound"), "Value");
  const cJSON *solution = cJSON_GetObjectItem(cJSON_GetObjectItem(tree, "Solution"), "Value");
  ASSERT_NE(bound, nullptr);
  ASSERT_NE(solution, nullptr);
  EXPECT_NE(cJSON_GetObjectItem(cJSON_GetObjectItem(tree, "Bound"), "Time"), nullptr);
  if (p.boundText) {
    // The type is asserted first because valuestring is null for a number.
    ASSERT_TRUE(cJSON_IsString(bound));
    EXPECT_STREQ(bound->valuestring, p.boundText);
  } else {
    ASSERT_TRUE(cJSON_IsNumber(bound));
    // Exact comparison works because 3.25 and 7.5 have short, exact forms in both decimal and
    // binary.
    EXPECT_EQ(bound->valuedouble, p.bound);
  }
  if (p.solutionText) {
    ASSERT_TRUE(cJSON_IsString(solution));
    EXPECT_STREQ(solution->valuestring, p.solutionText);
  } else {
    ASSERT_TRUE(cJSON_IsNumber(solution));
    EXPECT_EQ(solution->valuedouble, 7.5);
  }
  cJSON_Delete(tree);
}

// Without an incumbent the sign of the solution text follows the goal: -inf for goal 1 and +inf
// for goal 0, each opposite to the bound. The third case has finite values, so 3.25 and 7.5 are
// expected as numbers.
INSTANTIATE_TEST_SUITE_P(
    Records, MipJsonTest,
    ::testing::Values(JsonCase{"PlusInfinity", 1, DBL_MAX, 0, "+inf", "-inf"},
                      JsonCase{"MinusInfinity", 0, -DBL_MAX, 0, "-inf", "+inf"},
                      JsonCase{"FiniteWithIncumbent", 0, 3.25, 1, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<JsonCase> &info) { return std::string(info.param.name); });

}  // namespace
