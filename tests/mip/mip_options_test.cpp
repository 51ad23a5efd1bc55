// What the mixed-integer entry decides before the search: the AUTO rows in their order, the
// switches between methods, the classification under both interfaces, the start-point moves,
// the non-convexity warnings and the integer-variable strategy check.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "mip/mip_options.h"
#include "mip_test_model.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Resolves the options of ctx as the entry does.
void resolveOptions(OBX_context *ctx, int32_t isLinear, int32_t isConvex) {
  // The addresses are those of the context's own fields, so resolved values replace AUTO in place.
  // A second call on the same context starts from the settled values, and a test that resolves
  // twice must set again whatever it wants changed.
  MINLPresolveOptions(ctx, isLinear, isConvex, &ctx->mip_method, &ctx->mip_branchrule,
                      &ctx->mip_selectrule, &ctx->mip_rounding, &ctx->mip_rootalg, &ctx->mip_lpalg,
                      &ctx->mip_nodealg, &ctx->mip_heuristic, &ctx->mip_pseudoinit,
                      &ctx->mip_knapsack, &ctx->newpoint, &ctx->mip_mir);
}

class ResolveTest : public ::testing::Test {
 protected:
  // Building the model may print, so the captured text is taken and dropped here. Each test then
  // sees what the resolution itself wrote.
  void SetUp() override {
    defineSmallMilp(h);
    h->outlev = 1;
    h.takeOutput();
  }
  // The model is released as a model of the current interface.
  void TearDown() override {
    h->newApi = 1;
    // Some tests raise this count by hand with no pair behind it, so it goes back to zero before
    // the model is released.
    h->app_numCompCons = 0;
  }
  // Returns the text printed by this one resolution, because taking the output also empties the
  // capture. The defaults describe a linear, convex problem.
  std::string resolve(int32_t isLinear = 1, int32_t isConvex = 1) {
    resolveOptions(h, isLinear, isConvex);
    return h.takeOutput();
  }
  ModelContext h;
};

// One row of the AUTO table: the settings before, the option, its value after and whether the
// change is announced.
struct AutoCase {
  // The before hook may be null, which leaves every option as the fixture set it up. Since field
  // is a pointer to member, one test body can check any option of this type.
  const char *name;
  std::function<void(OBX_context *)> before;
  int32_t isLinear;
  int32_t isConvex;
  const char *option;
  int32_t OBX_context::*field;
  int32_t expected;
  bool announced;
};

// The parameter interface is added to the plain fixture, so these rows and the individual tests
// further down share the same model and release steps.
class AutoRuleTest : public ResolveTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoRuleTest, Resolves) {
  const AutoCase &p = GetParam();
  if (p.before) p.before(h);
  const std::string out = resolve(p.isLinear, p.isConvex);
  // The raw pointer is fetched first because the ->* operator does not go through an overloaded
  // arrow.
  EXPECT_EQ(h.get()->*p.field, p.expected);
  const std::string line = std::string("Ombrix changing ") + p.option + " from AUTO to " +
                           std::to_string(p.expected) + ".\n";
  // For a silent row the match stops at the word from, so an announcement with any value fails the
  // test, not just one with the expected value.
  if (p.announced)
    EXPECT_THAT(out, HasSubstr(line));
  else
    EXPECT_THAT(out, Not(HasSubstr(std::string("Ombrix changing ") + p.option + " from")));
}

// Under the older interface the output routine receives the solve's user pointer.
void olderInterface(OBX_context *c) {
  c->newApi = 0;
  c->userParams = c->putsUserParams;
}

// This field is separate from the isLinear argument of the resolution. Rows about the feasibility
// pump set it explicitly, since that rule looks at the problem class.
void nonlinear(OBX_context *c) { c->problemClass = 0; }
void linear(OBX_context *c) { c->problemClass = 1; }

// Rows depend on one another because later options are resolved from earlier results. With
// mip_relaxable at 0 the method becomes 3 first, and the branching rule then sees 3 and becomes 1;
// with the default method 1 it becomes 2. The same holds for the heuristics: the strategy settles
// at 1 before the pump and the mpec heuristic are chosen. For mip_mir the older interface and
// method 4 give 0 even for a convex nonlinear problem, which otherwise gives 2.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoRuleTest,
    ::testing::Values(
        AutoCase{"MethodRelaxable", nullptr, 1, 1, "mip_method", &OBX_context::mip_method, 1, true},
        AutoCase{"MethodNonRelaxable", [](OBX_context *c) { c->mip_relaxable = 0; }, 1, 1,
                 "mip_method", &OBX_context::mip_method, 3, true},
        AutoCase{"Rootalg", nullptr, 1, 1, "mip_rootalg", &OBX_context::mip_rootalg, 1, true},
        AutoCase{"Lpalg", nullptr, 1, 1, "mip_lpalg", &OBX_context::mip_lpalg, 3, true},
        AutoCase{"NodealgLinear", nullptr, 1, 1, "mip_nodealg", &OBX_context::mip_nodealg, 3, true},
        AutoCase{"NodealgNonlinearStaysAuto", nullptr, 0, 1, "mip_nodealg",
                 &OBX_context::mip_nodealg, 0, false},
        AutoCase{"BranchruleTreeSearch", nullptr, 1, 1, "mip_branchrule",
                 &OBX_context::mip_branchrule, 2, true},
        AutoCase{"BranchruleBranchAndBound", [](OBX_context *c) { c->mip_method = 4; }, 1, 1,
                 "mip_branchrule", &OBX_context::mip_branchrule, 2, true},
        AutoCase{"BranchruleHqg", [](OBX_context *c) { c->mip_method = 2; }, 1, 1,
                 "mip_branchrule", &OBX_context::mip_branchrule, 1, true},
        AutoCase{"BranchruleAfterMisqpResolution", [](OBX_context *c) { c->mip_relaxable = 0; },
                 1, 1, "mip_branchrule", &OBX_context::mip_branchrule, 1, true},
        AutoCase{"Selectrule", nullptr, 1, 1, "mip_selectrule", &OBX_context::mip_selectrule, 2,
                 true},
        AutoCase{"MirOlderInterface", olderInterface, 0, 1, "mip_mir",
                 &OBX_context::mip_mir, 0, true},
        AutoCase{"MirBranchAndBound", [](OBX_context *c) { c->mip_method = 4; }, 0, 1, "mip_mir",
                 &OBX_context::mip_mir, 0, true},
        AutoCase{"MirLinear", nullptr, 1, 1, "mip_mir", &OBX_context::mip_mir, 1, true},
        AutoCase{"MirNonconvex", nullptr, 0, 0, "mip_mir", &OBX_context::mip_mir, 1, true},
        AutoCase{"MirConvexNonlinear", nullptr, 0, 1, "mip_mir", &OBX_context::mip_mir, 2, true},
        AutoCase{"Rounding", nullptr, 1, 1, "mip_rounding", &OBX_context::mip_rounding, 3, true},
        AutoCase{"HeuristicSilently", nullptr, 1, 1, "mip_heuristic", &OBX_context::mip_heuristic,
                 2, false},
        AutoCase{"HeuristicStrategy", nullptr, 1, 1, "mip_heuristic_strategy",
                 &OBX_context::mip_heuristic_strategy, 1, true},
        AutoCase{"FeaspumpNonlinear", nonlinear, 0, 1, "mip_heuristic_feaspump",
                 &OBX_context::mip_heuristic_feaspump, 1, true},
        AutoCase{"FeaspumpLinearTreeSearch", linear, 1, 1, "mip_heuristic_feaspump",
                 &OBX_context::mip_heuristic_feaspump, 1, true},
        AutoCase{"FeaspumpLinearSerialMethod",
                 [](OBX_context *c) {
                   // The same linear class gives 1 under the default method, so method 4 is what
                   // turns the pump off in this row.
                   c->problemClass = 1;
                   c->mip_method = 4;
                 },
                 1, 1, "mip_heuristic_feaspump", &OBX_context::mip_heuristic_feaspump, 0, true},
        AutoCase{"FeaspumpOtherStrategy",
                 [](OBX_context *c) {
                   // A nonlinear problem would normally get the pump. The explicit strategy 0 is
                   // not AUTO, is kept as given, and resolves the pump to 0.
                   c->problemClass = 0;
                   c->mip_heuristic_strategy = 0;
                 },
                 0, 1, "mip_heuristic_feaspump", &OBX_context::mip_heuristic_feaspump, 0, true},
        AutoCase{"Misqp", nullptr, 1, 1, "mip_heuristic_misqp", &OBX_context::mip_heuristic_misqp,
                 0, true},
        AutoCase{"MpecAsPump", nonlinear, 0, 1, "mip_heuristic_mpec",
                 &OBX_context::mip_heuristic_mpec, 1, true},
        AutoCase{"DivingStrategyTwo", [](OBX_context *c) { c->mip_heuristic_strategy = 2; }, 1, 1,
                 "mip_heuristic_diving", &OBX_context::mip_heuristic_diving, 31, true},
        AutoCase{"DivingDefault", nullptr, 1, 1, "mip_heuristic_diving",
                 &OBX_context::mip_heuristic_diving, 0, true},
        AutoCase{"LnsStrategyThree", [](OBX_context *c) { c->mip_heuristic_strategy = 3; }, 1, 1,
                 "mip_heuristic_lns", &OBX_context::mip_heuristic_lns, 3, true},
        AutoCase{"LnsDefault", nullptr, 1, 1, "mip_heuristic_lns", &OBX_context::mip_heuristic_lns,
                 0, true},
        AutoCase{"Pseudoinit", nullptr, 1, 1, "mip_pseudoinit", &OBX_context::mip_pseudoinit, 1,
                 true},
        AutoCase{"ExplicitValueKept", [](OBX_context *c) { c->mip_selectrule = 3; }, 1, 1,
                 "mip_selectrule", &OBX_context::mip_selectrule, 3, false}),
    [](const ::testing::TestParamInfo<AutoCase> &info) { return std::string(info.param.name); });

// An explicit method other than MISQP with non-relaxable integers is switched, with the
// method's own number in the warning.
class NonRelaxableTest : public ResolveTest, public ::testing::WithParamInterface<int> {};

// An explicit method is overridden with a warning, unlike AUTO, which moves to 3 with an ordinary
// announcement. The saved options must still hold the method the user asked for, so the switch may
// not overwrite them.
TEST_P(NonRelaxableTest, SwitchesToMisqp) {
  h->mip_method = GetParam();
  h->mip_relaxable = 0;
  EXPECT_THAT(resolve(), HasSubstr("WARNING: Option mip_method=" + std::to_string(GetParam()) +
                                   " not valid for problems with\n"
                                   "         non-relaxable integer variables.\n"
                                   "         Switching to mixed-integer SQP (MISQP) method.\n"));
  EXPECT_EQ(h->mip_method, 3);
  EXPECT_EQ(h->mipSavedOptions.mip_method, GetParam());
}

// Method 3 is left out because it is the target of the switch.
INSTANTIATE_TEST_SUITE_P(Methods, NonRelaxableTest, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                           // A prefix is added because the number alone would make a poor suffix;
                           // GoogleTest accepts letters and digits in these names.
                           return "Method" + std::to_string(info.param);
                         });

TEST_F(ResolveTest, ComplementarityMovesHqgToTheTreeSearch) {
  h->mip_method = 2;
  // The count alone triggers the rule; no actual pair is stored, and TearDown clears it again.
  // Although the warning speaks of branch and bound, the resulting method number is 1, not 4.
  h->app_numCompCons = 1;
  EXPECT_THAT(resolve(0, 0), HasSubstr("WARNING: Option mip_method=2 not valid for problems with\n"
                                       "         complementarity constraints.\n"
                                       "         Switching to branch and bound method.\n"));
  EXPECT_EQ(h->mip_method, 1);
}

// Non-convexity by itself leaves method 2 in force and merely recommends a change. Compare the
// complementarity test above, which passes the same two flags but ends with method 1.
TEST_F(ResolveTest, NonconvexHqgIsOnlyWarned) {
  h->mip_method = 2;
  EXPECT_THAT(resolve(0, 0), HasSubstr("WARNING: Option mip_method=2 not intended for nonconvex "
                                       "problem.\n"
                                       "         Recommend switching to branch and bound "
                                       "method.\n"));
  EXPECT_EQ(h->mip_method, 2);
}

// The method starts as AUTO and becomes 1, for which newpoint is reset with a warning. Method 3
// accepts the same value silently.
TEST_F(ResolveTest, NewpointOnlyWithMisqp) {
  h->newpoint = 1;
  EXPECT_THAT(resolve(), HasSubstr("WARNING: Option newpoint=1 not valid for MIP problem.\n"
                                   "         Resetting to newpoint=0.\n"));
  EXPECT_EQ(h->newpoint, 0);
  // Set again because the first resolution has reset it to 0. The method needs an explicit 3 as
  // well, since it now holds the resolved 1 and no longer AUTO.
  h->newpoint = 1;
  h->mip_method = 3;
  EXPECT_THAT(resolve(), Not(HasSubstr("Option newpoint")));
  EXPECT_EQ(h->newpoint, 1);
  h->newpoint = 0;
}

TEST_F(ResolveTest, OlderInterfaceKnapsackFallsBack) {
  // Has to come before the resolution, as the fallback from 3 to 1 applies to the older interface.
  // TearDown returns the context to the current one.
  olderInterface(h);
  h->mip_knapsack = 3;
  EXPECT_THAT(resolve(),
              HasSubstr("WARNING: Option mip_knapsack=3 is currently only valid when\n"
                        "         using the new Ombrix API introduced with Ombrix 11.0.\n"
                        "         Switching to mip_knapsack=1.\n"));
  EXPECT_EQ(h->mip_knapsack, 1);
}

// The value -1 asks for a default, which is 10 under method 3. Explicit values survive: 0 under
// the tree search and 7 under method 3.
TEST_F(ResolveTest, OutputIntervalByMethod) {
  h->mip_outinterval = 0;
  resolve();
  EXPECT_EQ(h->mip_outinterval, 0);  // the tree search
  h->mip_outinterval = -1;
  h->mip_method = 3;
  resolve();
  EXPECT_EQ(h->mip_outinterval, 10);
  // The method is still 3 from the previous step, so the interval is the one thing that changes
  // between these two resolutions.
  h->mip_outinterval = 7;
  resolve();
  EXPECT_EQ(h->mip_outinterval, 7);
}

TEST_F(ResolveTest, WarnsWithoutIntegerVariables) {
  EXPECT_THAT(resolve(), Not(HasSubstr("no integer variables")));
  // Turning this variable continuous is enough to trigger the warning, so the small model has no
  // other integer variable.
  h->app_varType[0] = OBX_VARTYPE_CONTINUOUS;
  EXPECT_THAT(resolve(),
              HasSubstr("WARNING: MINLP solver invoked, but the problem has no integer "
                        "variables.\n\n"));
}

// The wording follows isConvex in the context and not the argument: the first and third
// resolutions both pass 0, yet -1 prints non-convex and 0 prints no adjective at all. A value of 1
// prints convex.
TEST_F(ResolveTest, ClassificationLinesOfQuadraticProblems) {
  h->problemClass = 0;
  h->isQP = 1;
  h->isConvex = -1;
  EXPECT_THAT(resolve(0, 0), HasSubstr("The problem is identified as a non-convex MIQP.\n"));
  h->isQP = 0;
  h->isQCQP = 1;
  h->isConvex = 1;
  EXPECT_THAT(resolve(0, 1), HasSubstr("The problem is identified as a convex MIQCQP.\n"));
  h->isConvex = 0;
  EXPECT_THAT(resolve(0, 0), HasSubstr("The problem is identified as a MIQCQP.\n"));
  h->isQCQP = 0;
  // With quietSetup on, the classification line must be absent. The class is changed to linear at
  // the same step, so no quadratic flag is left set either.
  h->quietSetup = 1;
  h->problemClass = 1;
  EXPECT_THAT(resolve(), Not(HasSubstr("identified")));
  h->quietSetup = 0;
}

// The classification of the problem from its declared types.
struct ClassCase {
  // The declared types of an objective and one constraint, followed by the two flags expected from
  // them.
  const char *name;
  int32_t newApi;
  int32_t goal;
  int32_t objType;
  int32_t objFnType;
  int32_t cType;
  int32_t cFnType;
  int32_t cBndType;
  int32_t numCompCons;
  int32_t isLinear;
  int32_t isConvex;
};

// Linear and constant functions leave both flags at 1 unless there is a complementarity pair,
// which clears both. Under the current interface a convex objective must be minimised and a
// concave one maximised; a convex constraint may have just an upper bound and a concave one just a
// lower bound. Two-sided bounds and equalities spoil convexity for nonlinear rows. Under the older
// interface neither goal nor bounds matter in these rows: function types 1 and -1 both count as
// convex, and type 2 does not.
class ClassifyTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyTest, Flags) {
  const ClassCase &p = GetParam();
  // No model is built. The classification is given a zeroed context holding just the declarations,
  // so plain free releases it; the constraint arrays it points to are locals of this test.
  OBX_context *c = static_cast<OBX_context *>(calloc(1, sizeof(OBX_context)));
  // Local copies, because the parameter is const while the context fields are pointers to
  // modifiable values.
  int32_t cType = p.cType, cFnType = p.cFnType, cBndType = p.cBndType;
  c->newApi = p.newApi;
  c->app_objGoal = p.goal;
  c->app_objType = p.objType;
  c->app_objFnType = p.objFnType;
  c->app_m = 1;
  c->app_cType = &cType;
  c->app_cFnType = &cFnType;
  c->app_cBndType = &cBndType;
  c->app_numCompCons = p.numCompCons;
  // Neither flag can legitimately be -5, so an output left unwritten fails the comparison.
  int32_t isLinear = -5, isConvex = -5;
  classifyMipProblem(c, &isLinear, &isConvex);
  EXPECT_EQ(isLinear, p.isLinear);
  EXPECT_EQ(isConvex, p.isConvex);
  free(c);
}

// Types: 1 linear, -1 constant, 2 nonlinear; function types 1 convex, -1 concave, 0 uncertain;
// bound types 1 lower only, 2 upper only, 3 both, 4 equal.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClassifyTest,
    ::testing::Values(ClassCase{"Linear", 1, 0, 1, 0, 1, 0, 3, 0, 1, 1},
                      ClassCase{"ConstantObjective", 1, 0, -1, 0, 1, 0, 3, 0, 1, 1},
                      ClassCase{"LinearWithComplementarity", 1, 0, 1, 0, 1, 0, 3, 1, 0, 0},
                      ClassCase{"ConvexObjectiveMinimised", 1, 0, 2, 1, 1, 0, 3, 0, 0, 1},
                      ClassCase{"ConvexObjectiveMaximised", 1, 1, 2, 1, 1, 0, 3, 0, 0, 0},
                      ClassCase{"ConcaveObjectiveMaximised", 1, 1, 2, -1, 1, 0, 3, 0, 0, 1},
                      ClassCase{"ConcaveObjectiveMinimised", 1, 0, 2, -1, 1, 0, 3, 0, 0, 0},
                      ClassCase{"UncertainObjective", 1, 0, 2, 0, 1, 0, 3, 0, 0, 0},
                      ClassCase{"ConvexUpperOnly", 1, 0, 1, 0, 2, 1, 2, 0, 0, 1},
                      ClassCase{"ConvexLowerOnly", 1, 0, 1, 0, 2, 1, 1, 0, 0, 0},
                      ClassCase{"ConcaveLowerOnly", 1, 0, 1, 0, 2, -1, 1, 0, 0, 1},
                      ClassCase{"ConcaveUpperOnly", 1, 0, 1, 0, 2, -1, 2, 0, 0, 0},
                      ClassCase{"ConvexTwoSided", 1, 0, 1, 0, 2, 1, 3, 0, 0, 0},
                      ClassCase{"ConvexEquality", 1, 0, 1, 0, 2, 1, 4, 0, 0, 0},
                      ClassCase{"OlderConvexObjectiveMaximised", 0, 1, 2, 1, 1, 0, 3, 0, 0, 1},
                      ClassCase{"OlderObjectiveTypeTwo", 0, 0, 2, 2, 1, 0, 3, 0, 0, 0},
                      ClassCase{"OlderConcaveObjective", 0, 0, 2, -1, 1, 0, 3, 0, 0, 1},
                      ClassCase{"OlderConvexTwoSided", 0, 0, 1, 0, 2, 1, 3, 0, 0, 1},
                      ClassCase{"OlderConstraintTypeTwo", 0, 0, 1, 0, 2, 2, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClassCase> &info) { return std::string(info.param.name); });

// The start-point moves of one variable.
struct ShiftCase {
  // Type 0 is continuous, 1 integer and 2 binary. The message is the complete expected output, so
  // an empty string also asserts silence.
  const char *name;
  int type;
  double lo, up, x;
  double expected;
  const char *message;  // "" when nothing is printed
};

class MisqpShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(MisqpShiftTest, RoundsInsideTheBounds) {
  const ShiftCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, p.lo), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, p.up), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, p.type), 0);
  h->outlev = 1;
  h.takeOutput();
  // The point is changed in place, which is why the parameter is copied into an array first.
  double x[1] = {p.x};
  MISQPshiftStartPoint(h, x);
  EXPECT_EQ(x[0], p.expected);
  EXPECT_EQ(h.takeOutput(), p.message);
}

// Moves to satisfy bounds are counted and reported; rounding alone is silent. In range 0 to 2, the
// start 2.6 is moved to 2 with a message. With an upper bound of 2.9, 2.7 would round to 3, which
// is outside, so the floor 2 is taken quietly. With a lower bound of 2.1, the floor of 2.3 is
// outside and the ceiling 3 is taken. A bound of magnitude 1e20 counts as infinite, so -1e30 stays
// where it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, MisqpShiftTest,
    ::testing::Values(
        ShiftCase{"TieRoundsDown", 1, 0.0, 10.0, 2.5, 2.0, ""},
        ShiftCase{"AboveUpperBound", 1, 0.0, 2.0, 2.6, 2.0,
                  "MISQP solver shifted start point to satisfy bounds (1 variable).\n"},
        ShiftCase{"BelowLowerBound", 1, 3.0, 10.0, 2.4, 3.0,
                  "MISQP solver shifted start point to satisfy bounds (1 variable).\n"},
        ShiftCase{"CeilingAboveBoundTakesFloor", 1, 0.0, 2.9, 2.7, 2.0, ""},
        ShiftCase{"FloorBelowBoundTakesCeiling", 1, 2.1, 10.0, 2.3, 3.0, ""},
        ShiftCase{"BinaryRoundsUp", 2, 0.0, 1.0, 0.6, 1.0, ""},
        ShiftCase{"ContinuousIsNotRounded", 0, 0.0, 10.0, 2.5, 2.5, ""},
        ShiftCase{"InfiniteBoundIgnored", 0, -1e20, 1e20, -1e30, -1e30, ""}),
    [](const ::testing::TestParamInfo<ShiftCase> &info) { return std::string(info.param.name); });

TEST(MinlpShiftTest, CountsEveryMove) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  const double lo[3] = {0.0, 0.0, 0.0};
  const double up[3] = {1.0, 1.0, 1.0};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  h->outlev = 1;
  h.takeOutput();
  // Two entries lie outside the range 0 to 1 and go to the nearest bound: 1.5 to 1 and -0.5 to 0.
  // The third is inside and stays at 0.5, giving a count of two.
  double x[3] = {1.5, -0.5, 0.5};
  MINLPshiftStartPoint(h, x);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.5);
  EXPECT_EQ(h.takeOutput(), "MINLP solver shifted start point to satisfy bounds (2 variables).\n");
  // The point now satisfies the bounds, so a second call has nothing to move and prints nothing.
  MINLPshiftStartPoint(h, x);
  EXPECT_EQ(h.takeOutput(), "");
}

// The non-convexity warnings.
struct NonConvexCase {
  // The set hook alters the finished one-variable model, so no row needs a real nonlinear problem
  // to reach its warning.
  const char *name;
  std::function<void(OBX_context *)> set;
  const char *warning;  // NULL: nothing printed
};

class WarnNonConvexTest : public ::testing::TestWithParam<NonConvexCase> {};

// Printed after any of the warnings and absent when there is none. Every expected warning in the
// table is completed with it.
constexpr const char *kHeuristicNote =
    "         The Ombrix mixed integer solver is designed for convex problems.\n"
    "         For non-convex problems it is only a heuristic, and the reported\n"
    "         bounds and optimality claims cannot be verified.\n\n";

TEST_P(WarnNonConvexTest, Lines) {
  const NonConvexCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  h->outlev = 1;
  // Applied before the output is taken, so anything printed while building or altering the model
  // is dropped and the comparison covers the warning routine alone.
  p.set(h);
  h.takeOutput();
  MINLPwarnNonConvex(h);
  // The whole output is compared, so a second warning for the same model would fail as well.
  EXPECT_EQ(h.takeOutput(), p.warning ? std::string(p.warning) + kHeuristicNote : "");
  // The model is released when h goes out of scope. By then the interface switch and the hand-set
  // pair count must be undone, as neither matches what the model really contains.
  h->newApi = 1;
  h->app_numCompCons = 0;
}

// A user mark of convex = 0 warns on its own. The detected result -1 warns for a QP or QCQP unless
// the user declared convex = 1, and the QCQP row under the older interface stays silent. Nonlinear
// equalities and complementarity pairs each have a warning of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarnNonConvexTest,
    ::testing::Values(
        NonConvexCase{"MarkedByUser", [](OBX_context *c) { c->convex = 0; },
                      "WARNING: Problem marked as non-convex by user.\n"},
        NonConvexCase{"DetectedQp",
                      [](OBX_context *c) {
                        c->isQP = 1;
                        c->isConvex = -1;
                      },
                      "WARNING: Ombrix convexity checker identified that the \n"
                      "QP appears to be non-convex.\n"},
        NonConvexCase{"DetectedQcqp",
                      [](OBX_context *c) {
                        c->isQCQP = 1;
                        c->isConvex = -1;
                      },
                      "WARNING: Ombrix convexity checker identified that the \n"
                      "QCQP appears to be non-convex.\n"},
        NonConvexCase{"OlderInterfaceQcqpNotChecked",
                      [](OBX_context *c) {
                        olderInterface(c);
                        c->isQCQP = 1;
                        c->isConvex = -1;
                      },
                      nullptr},
        NonConvexCase{"DeclaredConvexNotChecked",
                      [](OBX_context *c) {
                        // The user's declaration takes precedence: the same QP with a detected -1
                        // warns when this line is missing.
                        c->convex = 1;
                        c->isQP = 1;
                        c->isConvex = -1;
                      },
                      nullptr},
        NonConvexCase{"NonlinearEqualities", [](OBX_context *c) { c->numNonlinEqCons = 2; },
                      "WARNING: Problem appears to have nonlinear equalities and be "
                      "non-convex.\n"},
        NonConvexCase{"Complementarity", [](OBX_context *c) { c->app_numCompCons = 1; },
                      "WARNING: Problem has complementarity constraints and is non-convex.\n"},
        NonConvexCase{"Convex", [](OBX_context *) {}, nullptr}),
    [](const ::testing::TestParamInfo<NonConvexCase> &info) {
      return std::string(info.param.name);
    });

// The steps build on one another in a single context, so their order matters. The function returns
// 1 when either the option is 1 or there is at least one per-variable strategy, and 0 when neither
// is set.
TEST(IntvarStrategyTest, TransformedRoadAndTheLeastSquaresException) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  h->outlev = 1;
  h.takeOutput();
  EXPECT_EQ(MINLPcheckIntvarStrategy(h), 0);
  h->mip_intvar_strategy = 1;
  EXPECT_EQ(MINLPcheckIntvarStrategy(h), 1);
  // The option is cleared first, so the 1 returned next comes from the strategy count.
  h->mip_intvar_strategy = 0;
  h->app_relaxStrategyCount = 1;
  EXPECT_EQ(MINLPcheckIntvarStrategy(h), 1);
  // A least-squares model ignores the mpec setting, even with strategies of its own.
  h->isLsq = 1;
  // The count of 1 from the previous step is still in place, yet the result is 0: for a
  // least-squares model neither the option nor the count has an effect.
  h->mip_intvar_strategy = 2;
  EXPECT_EQ(MINLPcheckIntvarStrategy(h), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Option mip_intvar_strategy=2 is not valid when solving a least-squares "
            "model.\n"
            "         This option setting will be ignored.\n");
  // The option is reset as well as ignored, so later readers of the context see 0 and not the
  // rejected 2.
  EXPECT_EQ(h->mip_intvar_strategy, 0);
  h->isLsq = 0;
  // The count was raised with no stored strategies behind it, so it returns to zero before the
  // context is destroyed.
  h->app_relaxStrategyCount = 0;
}

}  // namespace
