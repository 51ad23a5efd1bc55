// The mixed-integer calls of the older interface: the definition with and without integer
// variables, branching priorities, integer-variable strategies and the result getters.
#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "older_mip_model.h"
#include "support/context_fixture.h"

namespace {

// The user pointer of the older interface is also the output routine's: the capture's.
int olderMipSolve(OBX_context *ctx, std::vector<double> &x, std::vector<double> &lambda,
                  double *obj, void *user) {
  // Both arrays are sized from the context, so the problem must be defined first. lambda holds one
  // multiplier for each constraint and each variable: 4 entries for the model with 3 variables and
  // 1 row.
  x.assign(ctx->app_n, 0.0);
  lambda.assign(ctx->app_n + ctx->app_m, 0.0);
  return OBX_mip_solve(ctx, x.data(), lambda.data(), 0, obj, nullptr, nullptr, nullptr, nullptr,
                            nullptr, user);
}

// One way of defining the model without integer variables. nullTypes passes no type array instead
// of an all-continuous one, and message is the whole text the definition must print.
struct ContinuousCase {
  const char *name;
  bool nullTypes;
  const char *message;
};

class ContinuousDefinitionTest : public ContextParamTest<ContinuousCase> {};

// Both definitions must end in the same plain continuous solve, with mipHasIntVars and isMip at 0;
// only the message differs.
TEST_P(ContinuousDefinitionTest, WarnsAndSolvesTheContinuousProblem) {
  const int continuous[kOlderN] = {0, 0, 0};
  OlderMipRecord record;
  olderMipRecord = &record;
  ASSERT_EQ(defineOlderMip(ctx, GetParam().nullTypes ? nullptr : continuous), 0);
  EXPECT_EQ(out.text, GetParam().message);
  EXPECT_EQ(ctx->mipHasIntVars, 0);
  std::vector<double> x, lambda;
  // Starts away from the expected 0, so the check below fails if the solve leaves obj unwritten.
  double obj = -1.0;
  EXPECT_EQ(olderMipSolve(ctx, x, lambda, &obj, &out), 0);
  EXPECT_EQ(ctx->isMip, 0);
  // The three values sum to 2.9, so the row x0 + x1 + x2 >= 1 is slack and each square reaches
  // zero. Integer values would give at least 0.25, at (0, 2, 1).
  EXPECT_NEAR(x[0], 0.3, 1e-5);  // relaxed optimum (0.3, 1.6, 1)
  EXPECT_NEAR(x[1], 1.6, 1e-5);
  EXPECT_NEAR(obj, 0.0, 1e-8);
  // largestN starts at 0, so this also proves that a routine ran.
  EXPECT_EQ(record.largestN, kOlderN);
  // record is a local of this test, so the global must not keep its address. With a null pointer
  // the routines still evaluate but record nothing.
  olderMipRecord = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    OlderMip, ContinuousDefinitionTest,
    ::testing::Values(
        ContinuousCase{"AllContinuous", false,
                       "WARNING: There are no integer variables.  Switching to continuous "
                       "solver.\n"},
        ContinuousCase{"NullTypes", true,
                       "xType is set to NULL.  Solving the relaxed continuous problem.\n"}),
    [](const ::testing::TestParamInfo<ContinuousCase> &info) { return info.param.name; });

TEST_F(ContextTest, MipDefinitionWithIntegersKeepsTypesAndResetsResults) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(ctx->mipHasIntVars, 1);
  EXPECT_EQ(ctx->isMip, 1);
  EXPECT_EQ(ctx->app_varType[0], OBX_VARTYPE_BINARY);
  EXPECT_EQ(ctx->app_varType[1], OBX_VARTYPE_INTEGER);
  // defineOlderMip passes 0, 2 and 1 ahead of the types; the value kept here is the last of them.
  EXPECT_EQ(ctx->app_objFnType, 1);
  EXPECT_EQ(OBX_mip_init_problem(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                 nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                                 nullptr, nullptr, nullptr),
            -516);
  // Raised by hand and left raised, since this is the last call of the test.
  ctx->inputError = 1;
  EXPECT_EQ(OBX_mip_init_problem(ctx, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                 nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                                 nullptr, nullptr),
            -515);
}

// One call of the strategy setter. define says whether the model exists beforehand, solving raises
// the context's flag during the call, and output must match the printed text exactly.
struct StrategyCase {
  const char *name;
  bool define;
  bool solving;
  int index;
  int strategy;
  int code;
  const char *output;
};

class IntvarStrategyTest : public ContextParamTest<StrategyCase> {};

TEST_P(IntvarStrategyTest, RefusesOrIgnores) {
  const StrategyCase &c = GetParam();
  if (c.define) {
    ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
    // Drops whatever the definition printed, so that the comparison below sees the setter's text
    // alone.
    out.text.clear();
  }
  // The flag imitates a call made during a solve without running one; it is lowered right after
  // the call under test.
  ctx->solving = c.solving ? 1 : 0;
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, c.index, c.strategy), c.code);
  ctx->solving = 0;
  EXPECT_EQ(out.text, c.output);
  EXPECT_EQ(ctx->returnCode, 0);  // never stored
  // Neither counter may move, even in the case that returns 0.
  EXPECT_EQ(ctx->app_relaxStrategyCount + ctx->app_mpecStrategyCount, 0);
}

// The refused values sit just outside their ranges: strategies run from 0 to 2, so -1 and 3 are
// tried, and so do the indices of three variables. The continuous variable differs from the rest:
// the call warns and returns 0 instead of failing.
INSTANTIATE_TEST_SUITE_P(
    OlderMip, IntvarStrategyTest,
    ::testing::Values(
        StrategyCase{"StrategyThree", true, false, 0, 3, -515,
                     "ERROR: Invalid strategy value passed to OBX_mip_set_intvar_strategy.\n"
                     "       xStrategy=3.\n"},
        StrategyCase{"StrategyMinusOne", true, false, 1, -1, -515,
                     "ERROR: Invalid strategy value passed to OBX_mip_set_intvar_strategy.\n"
                     "       xStrategy=-1.\n"},
        StrategyCase{"NegativeIndex", true, false, -1, 1, -515,
                     "ERROR: A negative variable index was passed to "
                     "OBX_mip_set_intvar_strategy.\n"
                     "       xIndex=-1.\n"},
        StrategyCase{"IndexN", true, false, 3, 1, -515,
                     "ERROR: Variable index passed to OBX_mip_set_intvar_strategy is out of "
                     "bounds\n"
                     "       xIndex=3 (must be less than 3).\n"},
        StrategyCase{"BeforeDefinition", false, false, 0, 1, -515,
                     "ERROR: Cannot call OBX_mip_set_intvar_strategy before "
                     "OBX_mip_init_problem.\n"},
        StrategyCase{"WhileSolving", true, true, 0, 1, -515,
                     "ERROR: Cannot call OBX_mip_set_intvar_strategy while solving.\n"},
        StrategyCase{"ContinuousVariable", true, false, 2, 1, 0,
                     "WARNING: Index 2 passed to OBX_mip_set_intvar_strategy does not\n"
                     "         correspond to an integer variable, ignoring.\n"}),
    [](const ::testing::TestParamInfo<StrategyCase> &info) { return info.param.name; });

// Strategy 1 adds to the relax counter, 2 to the mpec counter and 0 to neither, so the four calls
// end at 2 and 1. The stored strategy is that of the latest call for the variable.
TEST_F(ContextTest, IntvarStrategyCountsEveryCall) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 1), 0);
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 1), 0);
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 2), 0);
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, 0, 0), 0);
  EXPECT_EQ(ctx->app_intvarStrategies[0], 0);
  EXPECT_EQ(ctx->app_intvarStrategies[1], 2);
  // No call named this variable; -1 keeps "not set" apart from strategy 0.
  EXPECT_EQ(ctx->app_intvarStrategies[2], -1);
  // The counters never go down: the re-set variable still counts as relaxed twice.
  EXPECT_EQ(ctx->app_relaxStrategyCount, 2);
  EXPECT_EQ(ctx->app_mpecStrategyCount, 1);
  EXPECT_EQ(OBX_mip_set_intvar_strategy(nullptr, 0, 0), -516);
  ctx->inputError = 1;
  // Index and strategy are both valid here, so the refusal comes from inputError.
  EXPECT_EQ(OBX_mip_set_intvar_strategy(ctx, 0, 1), -515);
}

TEST_F(ContextTest, BranchingPrioritiesKeepOnlyPositiveIntegerEntries) {
  const int priorities[kOlderN] = {5, 0, 7};
  EXPECT_EQ(OBX_mip_set_branching_priorities(ctx, priorities), -515);
  EXPECT_EQ(out.text,
            "ERROR: Cannot call OBX_mip_set_branching_priorities before OBX_mip_init_problem.\n");
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  EXPECT_EQ(OBX_mip_set_branching_priorities(ctx, priorities), 0);
  EXPECT_EQ(ctx->app_branchPriorities[0], 5);
  EXPECT_EQ(ctx->app_branchPriorities[1], 0);
  EXPECT_EQ(ctx->app_branchPriorities[2], 0);  // continuous
  EXPECT_EQ(ctx->app_branchPriorityCount, 1);
  // A second call replaces the whole set: the 5 of x0 gives way to 0 because -2 is not positive.
  // The count is taken afresh, giving 1 and not 2, unlike the strategy counters.
  const int negative[kOlderN] = {-2, 3, 0};
  EXPECT_EQ(OBX_mip_set_branching_priorities(ctx, negative), 0);
  EXPECT_EQ(ctx->app_branchPriorities[0], 0);
  EXPECT_EQ(ctx->app_branchPriorities[1], 3);
  EXPECT_EQ(ctx->app_branchPriorityCount, 1);
  // A null array is accepted and removes the priorities.
  EXPECT_EQ(OBX_mip_set_branching_priorities(ctx, nullptr), 0);
  EXPECT_EQ(ctx->app_branchPriorities, nullptr);
  EXPECT_EQ(ctx->app_branchPriorityCount, 0);
  // The message of the first refused call is still in the capture and would spoil the exact
  // comparison below.
  out.text.clear();
  ctx->solving = 1;
  EXPECT_EQ(OBX_mip_set_branching_priorities(ctx, priorities), -515);
  ctx->solving = 0;
  EXPECT_EQ(out.text, "ERROR: Cannot call OBX_mip_set_branching_priorities while solving.\n");
  EXPECT_EQ(OBX_mip_set_branching_priorities(nullptr, priorities), -516);
}

TEST_F(ContextTest, IncumbentGetters) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  double x[kOlderN] = {7.0, 7.0, 7.0};
  EXPECT_EQ(OBX_get_mip_incumbent_x(ctx, x), 0);  // no incumbent yet: x untouched
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(OBX_get_mip_incumbent_x(ctx, nullptr), -517);
  EXPECT_EQ(ctx->returnCode, 0);
  // The incumbent is written straight into the context, so the getters are tested without a solve.
  // The definition must come first, as it sets up the problem these fields belong to.
  ctx->mipHaveIncumbent = 1;
  ctx->mipIncumbentX[0] = 1.0;
  ctx->mipIncumbentX[1] = 2.0;
  ctx->mipIncumbentX[2] = 1.0;
  // The result is 1 when a point was copied and 0 when there is none; errors are negative.
  EXPECT_EQ(OBX_get_mip_incumbent_x(ctx, x), 1);
  EXPECT_EQ(x[1], 2.0);
  // Three different values, so a getter that reads the wrong field is caught. They need not fit
  // the point: (1, 2, 1) has objective 0.65.
  ctx->mipIncumbentObj = 0.58;
  ctx->mipRelaxationBnd = 0.25;
  ctx->mipLastNodeObj = 0.5;
  EXPECT_EQ(OBX_get_mip_incumbent_obj(ctx), 0.58);
  EXPECT_EQ(OBX_get_mip_relaxation_bnd(ctx), 0.25);
  EXPECT_EQ(OBX_get_mip_lastnode_obj(ctx), 0.5);
  EXPECT_EQ(OBX_get_mip_incumbent_x(nullptr, x), -516);
  // These getters return a double, so the error code comes back in place of the value.
  EXPECT_EQ(OBX_get_mip_incumbent_obj(nullptr), -516.0);
  EXPECT_EQ(OBX_get_mip_relaxation_bnd(nullptr), -516.0);
  EXPECT_EQ(OBX_get_mip_lastnode_obj(nullptr), -516.0);
}

}  // namespace
