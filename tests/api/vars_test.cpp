// The variable families: adding variables, per-variable data, defaults, growth and getters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/lifecycle.h"
#include "support/model_support.h"

namespace {

// Exercises the calls that add variables and that set or read their data. The tests call a
// function and then look at the context's app_ arrays, return state and captured text directly. A
// refused setter leaves an input error that blocks later setters, so each refusal runs on a fresh
// context, while a failed getter leaves the context usable. The growth tests set data first and
// add variables afterwards, checking that old entries survive and new ones take their defaults.
const std::string kIndexLine = "       The index should be less than 3 and non-negative.\n";

class VarsTest : public ::testing::Test {
 protected:
  // Gives each test three variables, so the valid indexes are 0 to 2, as kIndexLine says.
  void SetUp() override { ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0); }
  ModelContext h;
};

TEST(AddVars, IndexesContinueAndNewVariablesHaveDefaults) {
  ModelContext h;
  int idx[3] = {-1, -1, -1};
  ASSERT_EQ(OB_add_vars(h, 3, idx), 0);
  // Packs the three indexes into one number: 0, 1 and 2 give 0 + 10 + 200 = 210.
  EXPECT_EQ(idx[0] + idx[1] * 10 + idx[2] * 100, 0 + 10 + 200);
  // A value other than the default, so the check after the second OB_add_vars shows that growth
  // kept it.
  ASSERT_EQ(OB_set_var_lobnd(h, 2, -5.0), 0);
  // Two variables are added, so only idx[0] and idx[1] are meaningful after this call.
  ASSERT_EQ(OB_add_vars(h, 2, idx), 0);
  EXPECT_EQ(idx[0], 3);
  EXPECT_EQ(idx[1], 4);
  EXPECT_EQ(h->app_n, 5);
  EXPECT_EQ(h->app_xLoBnds[2], -5.0);
  for (int j = 3; j < 5; j++) {
    EXPECT_EQ(h->app_xLoBnds[j], -kNoBound);
    EXPECT_EQ(h->app_xUpBnds[j], kNoBound);
    EXPECT_EQ(h->app_varType[j], 0);
    EXPECT_EQ(h->app_x[j], 0.0);
    EXPECT_EQ(h->app_xInitialSet[j], 0);
  }
  int one = -1;
  ASSERT_EQ(OB_add_var(h, &one), 0);
  EXPECT_EQ(one, 5);
}

TEST(AddVars, ZeroVariablesDeclareAnEmptyModel) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 0, nullptr), 0);
  // Adding zero variables still counts as having added them. The calls for all variables then have
  // zero entries to read and accept a null array, which they refuse when the model has variables.
  EXPECT_EQ(h->modelInstance->varsAdded, 1);
  EXPECT_EQ(OB_set_var_lobnds_all(h, nullptr), 0);
  EXPECT_EQ(OB_set_var_types_all(h, nullptr), 0);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST(AddVars, NegativeCountIsAnInputError) {
  ModelContext h;
  EXPECT_EQ(OB_add_vars(h, -1, nullptr), -526);
  EXPECT_EQ(h.takeOutput(), "ERROR: OB_add_vars given a bad problem size.\n");
  EXPECT_EQ(h->inputError, 1);
}

// Refused setter entries: code, message and the sticky error state.
struct SetterCase {
  const char *name;
  std::function<int(OB_context *)> call;
  int code;
  // A std::string, not a char pointer, because some rows append kIndexLine to their text.
  std::string message;
};

void PrintTo(const SetterCase &c, std::ostream *os) { *os << c.name; }

// VarsTest already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class RefusedSetter : public VarsTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(RefusedSetter, ReportsAndLeavesErrorState) {
  const SetterCase &c = GetParam();
  EXPECT_EQ(c.call(h), c.code);
  EXPECT_EQ(h.takeOutput(), c.message);
  EXPECT_EQ(h->returnCode, c.code);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->inputError, 1);
  // The arguments are valid, yet the call returns -515 and prints nothing: after one refused entry
  // the context turns down further setters silently.
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

// These are at namespace scope so that the lambdas below can use them without a capture.
const int kIdx2[2] = {0, 1};
const double kVals2[2] = {1.0, 2.0};

// Infinite bounds are refused with the same text as NaN. Singular calls and calls for all
// variables report the plural function's name, for example OB_set_var_names for OB_set_var_name. A
// list position appears as an index only where the message names an entry.
INSTANTIATE_TEST_SUITE_P(
    Vars, RefusedSetter,
    ::testing::Values(
        SetterCase{"InfiniteLower", [](OB_context *c) { return OB_set_var_lobnd(c, 0, INFINITY); },
                   -514, "ERROR: The lower bound specified for variable index 0 is undefined.\n"},
        SetterCase{"NanUpper", [](OB_context *c) { return OB_set_var_upbnd(c, 2, NAN); }, -514,
                   "ERROR: The upper bound specified for variable index 2 is undefined.\n"},
        SetterCase{"InfiniteFixed",
                   [](OB_context *c) { return OB_set_var_fxbnd(c, 1, -INFINITY); }, -514,
                   "ERROR: The fixed bound specified for variable index 1 is undefined.\n"},
        SetterCase{"BadType", [](OB_context *c) { return OB_set_var_type(c, 0, 3); }, -527,
                   "ERROR: Bad value 3 for variable type (x[0]).\n"},
        SetterCase{"IndexTooLarge", [](OB_context *c) { return OB_set_var_feastol(c, 3, 1.0); },
                   -528, "ERROR: Variable index 3 outside of range.\n" + kIndexLine},
        SetterCase{"NegativeIndex",
                   [](OB_context *c) { return OB_set_var_honorbnd(c, -1, 1); }, -528,
                   "ERROR: Variable index -1 outside of range.\n" + kIndexLine},
        SetterCase{"NegativeCount",
                   [](OB_context *c) { return OB_set_var_lobnds(c, -2, nullptr, nullptr); }, -526,
                   "ERROR: The number of variables passed to OB_set_var_lobnds() must be "
                   "non-negative.\n"},
        SetterCase{"NullIndexList",
                   [](OB_context *c) { return OB_set_var_upbnds(c, 2, nullptr, kVals2); }, -517,
                   "ERROR: Parameter indexVars passed to OB_set_var_upbnds() is NULL.\n"},
        SetterCase{"NullValues",
                   [](OB_context *c) { return OB_set_var_primal_init_values(c, 2, kIdx2, nullptr); },
                   -517,
                   "ERROR: Parameter xInitVals passed to OB_set_var_primal_init_values() is "
                   "NULL.\n"},
        SetterCase{"BothScalingArraysNull",
                   [](OB_context *c) { return OB_set_var_scalings(c, 2, kIdx2, nullptr, nullptr); },
                   -517,
                   "ERROR: Both parameters xScaleFactors and xScaleCenters passed to "
                   "OB_set_var_scalings() are NULL.\n"},
        SetterCase{"AllFormNamesThePlural",
                   [](OB_context *c) { return OB_set_var_lobnds_all(c, nullptr); }, -517,
                   "ERROR: Parameter xLoBnds passed to OB_set_var_lobnds() is NULL.\n"},
        SetterCase{"NullName",
                   [](OB_context *c) { return OB_set_var_name(c, 0, nullptr); }, -517,
                   "ERROR: Parameter xNames passed to OB_set_var_names() is NULL.\n"}),
    [](const ::testing::TestParamInfo<SetterCase> &info) { return info.param.name; });

// A count of 0 is accepted before the null arrays matter, in setters and getters alike, and leaves
// no error state.
TEST_F(VarsTest, ZeroCountNeedsNoArrays) {
  EXPECT_EQ(OB_set_var_lobnds(h, 0, nullptr, nullptr), 0);
  EXPECT_EQ(OB_get_var_lobnds(h, 0, nullptr, nullptr), 0);
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(h->inputError, 0);
}

TEST_F(VarsTest, PluralFailingAtAnEntryKeepsTheEarlierEntries) {
  // Index 7 is out of range for three variables, but it comes last. Entries are stored one by one,
  // so variables 0 and 1 already have their new bounds when the call fails, and they are not
  // rolled back.
  const int idx[3] = {0, 1, 7};
  const double lo[3] = {-1.0, -2.0, -3.0};
  EXPECT_EQ(OB_set_var_lobnds(h, 3, idx, lo), -528);
  EXPECT_EQ(h->app_xLoBnds[0], -1.0);
  EXPECT_EQ(h->app_xLoBnds[1], -2.0);
}

TEST_F(VarsTest, LargeFiniteBoundIsStoredUnchanged) {
  EXPECT_EQ(OB_set_var_upbnd(h, 0, 1e20), 0);
  // Fixing a variable writes the same value to both of its bounds.
  EXPECT_EQ(OB_set_var_fxbnd(h, 1, 2.5), 0);
  EXPECT_EQ(h->app_xUpBnds[0], 1e20);
  EXPECT_EQ(h->app_xLoBnds[1], 2.5);
  EXPECT_EQ(h->app_xUpBnds[1], 2.5);
}

TEST_F(VarsTest, BinaryTypeSetsUnitBoundsThatStayAfterwards) {
  ASSERT_EQ(OB_set_var_lobnd(h, 0, -5.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 5.0), 0);
  // Type 2 replaces the bounds -5 and 5 by 0 and 1. Going back to type 0 below does not bring the
  // old bounds back.
  ASSERT_EQ(OB_set_var_type(h, 0, 2), 0);
  EXPECT_EQ(h->app_xLoBnds[0], 0.0);
  EXPECT_EQ(h->app_xUpBnds[0], 1.0);
  ASSERT_EQ(OB_set_var_type(h, 0, 0), 0);
  EXPECT_EQ(h->app_xUpBnds[0], 1.0);
  int t = -1;
  ASSERT_EQ(OB_get_var_type(h, 0, &t), 0);
  EXPECT_EQ(t, 0);
}

TEST_F(VarsTest, BadPropertyIsLoggedStoredAsZeroAndNotAFailure) {
  // The text says ERROR, but the call returns 0 and leaves inputError at 0. The bad value 5 is
  // stored as 0, and the next setter still works.
  EXPECT_EQ(OB_set_var_property(h, 1, 5), 0);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: A bad varProperties value was specified for variable 1.\n"
            "       This variable will use default properties.\n");
  EXPECT_EQ(h->app_varPropertiesGiven, 1);
  EXPECT_EQ(h->app_varProperties[1], 0);
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(OB_set_var_property(h, 2, 1), 0);
  EXPECT_EQ(h->app_varProperties[2], 1);
}

TEST_F(VarsTest, NonPositiveScaleFactorWarnsAndUsesDefault) {
  ASSERT_EQ(OB_set_var_scaling(h, 1, 3.0, 0.5), 0);
  // The list is not in variable order: factor 4.0 goes to variable 2 and factor 0.0 to variable 1.
  // The latter replaces the earlier 3.0 by the default 1.0. The centres are null in this call, so
  // variable 1 keeps its centre 0.5.
  const int idx[2] = {2, 1};
  const double factors[2] = {4.0, 0.0};
  EXPECT_EQ(OB_set_var_scalings(h, 2, idx, factors, nullptr), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: xScaleFactors[1] corresponding to variable 1\n"
            "         is non-positive.  The default scaling will be used.\n");
  EXPECT_EQ(h->app_xScaleFactors[0], 1.0);
  EXPECT_EQ(h->app_xScaleFactors[1], 1.0);
  EXPECT_EQ(h->app_xScaleFactors[2], 4.0);
  EXPECT_EQ(h->app_xScaleCenters[1], 0.5);
  EXPECT_EQ(h->app_xScalingsGiven, 1);
}

TEST_F(VarsTest, CentresAloneLeaveFactorsAbsent) {
  const int idx[1] = {2};
  const double centres[1] = {-7.0};
  // Only the centres array comes into being. Variables outside the list get centre 0.0, and the
  // factors pointer stays null, so code that reads factors must allow for that.
  ASSERT_EQ(OB_set_var_scalings(h, 1, idx, nullptr, centres), 0);
  EXPECT_EQ(h->app_xScaleFactors, nullptr);
  EXPECT_EQ(h->app_xScaleCenters[2], -7.0);
  EXPECT_EQ(h->app_xScaleCenters[0], 0.0);
}

TEST_F(VarsTest, BadHonourBoundsRuleBecomesNoAndOthersAreNo) {
  const int idx[2] = {1, 2};
  // The second rule is invalid and is stored as 0 for variable 2. Variable 0 is not in the list at
  // all and also ends at 0.
  const int rules[2] = {OB_HONORBNDS_ALWAYS, -1};
  EXPECT_EQ(OB_set_var_honorbnds(h, 2, idx, rules), 0);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: A bad honorbnds value was specified for honorBnds[1] corresponding to "
            "variable 2.\n"
            "       This variable will be marked as OB_HONORBNDS_NO.\n");
  EXPECT_EQ(h->app_honorBndsGiven, 1);
  EXPECT_EQ(h->app_honorBnds[0], 0);
  EXPECT_EQ(h->app_honorBnds[1], 1);
  EXPECT_EQ(h->app_honorBnds[2], 0);
}

// A solve fills the rules with the option's value (automatic: -1) while none was given, and a
// problem copy carries that fill into a sub-context. The first rule set afterwards must leave the
// other variables at 0: kept at -1 they took the rule in effect, which a single "always" made
// "always" for every variable (every variable of a tree search's sub-context honoured its
// bounds, and the interior point on rentacar's root took 1008 iterations instead of 37).
TEST_F(VarsTest, FirstRuleAfterASolveLeavesTheOthersAtNo) {
  setupHonorBounds(h);
  ASSERT_NE(h->app_honorBnds, nullptr);
  ASSERT_EQ(h->app_honorBnds[0], -1);
  ASSERT_EQ(OB_set_var_honorbnd(h, 1, OB_HONORBNDS_ALWAYS), 0);
  EXPECT_EQ(h->app_honorBnds[0], 0);
  EXPECT_EQ(h->app_honorBnds[1], 1);
  EXPECT_EQ(h->app_honorBnds[2], 0);
  // A later rule keeps the ones given before.
  ASSERT_EQ(OB_set_var_honorbnd(h, 2, OB_HONORBNDS_INITPT), 0);
  EXPECT_EQ(h->app_honorBnds[1], 1);
  EXPECT_EQ(h->app_honorBnds[2], 2);
  // A second setup must not refill the array with the option's value: variable 0 keeps its 0 now
  // that rules have been given.
  setupHonorBounds(h);
  EXPECT_EQ(h->honorbndsUsed, 1);
  EXPECT_EQ(h->app_honorBnds[0], 0);
}

TEST_F(VarsTest, UndefinedInitialValuesAreSkippedWithWarnings) {
  const int idx[3] = {0, 1, 2};
  // The NaN sits in the middle, so the check on variable 2 shows that the call goes on after
  // skipping an entry.
  const double x[3] = {1.5, NAN, 2.5};
  EXPECT_EQ(OB_set_var_primal_init_values(h, 3, idx, x), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Initial primal value x[1] is undefined.\n"
            "         Skip initializing this variable.\n");
  EXPECT_EQ(h->app_x[0], 1.5);
  EXPECT_EQ(h->app_x[2], 2.5);
  EXPECT_EQ(h->app_xInitialSet[1], 0);
  EXPECT_EQ(h->app_xInitialSet[2], 1);
  // Two usable values were stored, so the context no longer counts as having no start point.
  EXPECT_EQ(h->noInitialX, 0);

  EXPECT_EQ(OB_set_var_dual_init_value(h, 2, INFINITY), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Initial dual value corresponding to variable x[2] is undefined.\n"
            "         Skip initializing this dual variable.\n");
  // The only dual value offered so far was skipped, so the context still has no initial
  // multipliers. The finite value set next turns this to 0.
  EXPECT_EQ(h->noInitialLambda, 1);
  EXPECT_EQ(OB_set_var_dual_init_value(h, 2, -3.0), 0);
  // Multipliers of the constraints come first and those of the variables after them, hence the
  // offset app_m. It is 0 here, so variable 2 is at entry 2.
  EXPECT_EQ(h->app_lambda[h->app_m + 2], -3.0);
  EXPECT_EQ(h->app_lambdaInitialSet[2], -3.0);
  EXPECT_EQ(h->noInitialLambda, 0);
}

TEST_F(VarsTest, OptionalArraysGrowWithTheirDefaults) {
  ASSERT_EQ(OB_set_var_scaling(h, 0, 2.0, 1.0), 0);
  ASSERT_EQ(OB_set_var_feastol(h, 0, 1e-3), 0);
  ASSERT_EQ(OB_set_var_name(h, 0, "x0"), 0);
  ASSERT_EQ(OB_set_var_honorbnd(h, 0, 1), 0);
  ASSERT_EQ(OB_set_var_property(h, 0, 1), 0);
  ASSERT_EQ(OB_set_var_dual_init_value(h, 1, 4.0), 0);
  // Arrays owned by other families grow with their defaults too.
  for (int32_t **a : {&h->app_branchPriorities, &h->app_intvarStrategies, &h->app_compPartner}) {
    *a = static_cast<int32_t *>(calloc(3, sizeof(int32_t)));
  }
  // Grows every array from 3 to 5 entries, so indexes 3 and 4 are new and must hold defaults.
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  EXPECT_EQ(h->app_xScaleFactors[0], 2.0);
  EXPECT_EQ(h->app_xScaleFactors[4], 1.0);
  EXPECT_EQ(h->app_xScaleCenters[4], 0.0);
  EXPECT_EQ(h->app_xFeastols[4], 0.0);
  EXPECT_STREQ(h->app_varNames[0], "x0");
  EXPECT_EQ(h->app_varNames[4], nullptr);
  EXPECT_EQ(h->app_honorBnds[4], 0);
  EXPECT_EQ(h->app_varProperties[4], 0);
  EXPECT_EQ(h->app_lambdaInitialSet[1], 4.0);
  EXPECT_EQ(h->app_lambda[1], 4.0);  // bound multipliers follow the m = 0 constraint entries
  EXPECT_EQ(h->app_lambda[4], 0.0);
  EXPECT_EQ(h->app_branchPriorities[4], 0);
  // The default here is -1, not 0. The array was filled with zeros for the first three variables,
  // so a -1 can only come from the growth.
  EXPECT_EQ(h->app_intvarStrategies[4], -1);
  EXPECT_EQ(h->app_compPartner[3], -1);
}

// Only registered, not run: the test needs a callback object whose arrays can grow, not an
// evaluation.
int noEvaluation(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *, void *) {
  return 0;
}

TEST_F(VarsTest, CallbackPerVariableArraysGrowWithTheirDefaults) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 1, 0, nullptr, noEvaluation, &cb), 0);
  ASSERT_EQ(OB_set_cb_relstepsize(h, cb, 1, 1e-4), 0);
  cb->varInPattern = static_cast<int32_t *>(calloc(3, sizeof(int32_t)));  // as a solve builds it
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  EXPECT_EQ(cb->relStepSizes[1], 1e-4);
  EXPECT_EQ(cb->relStepSizes[3], 0.0);
  EXPECT_EQ(cb->relStepSizes[4], 0.0);
  EXPECT_EQ(cb->varInPattern[2], 0);
  // New variables are marked 1 while the old entries keep their 0. Growth by zero filling would
  // fail here, although it would satisfy the step size checks above.
  EXPECT_EQ(cb->varInPattern[3], 1);
  EXPECT_EQ(cb->varInPattern[4], 1);
}

TEST_F(VarsTest, BoundGettersCopyOutAndFixedReadsLower) {
  const double lo[3] = {-1, 2, -3};
  const double up[3] = {1, 3, 3};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  double out[3];
  ASSERT_EQ(OB_get_var_upbnds_all(h, out), 0);
  EXPECT_EQ(out[2], 3.0);
  double fixed = 0;
  // Variable 1 has different bounds, 2 and 3, so the result 2.0 shows that the lower one is read.
  // The getter does not require the bounds to be equal.
  ASSERT_EQ(OB_get_var_fxbnd(h, 1, &fixed), 0);
  EXPECT_EQ(fixed, 2.0);
  // Results follow the order of the list, not of the variables: out[0] belongs to variable 2 and
  // out[1] to variable 0.
  const int idx[2] = {2, 0};
  ASSERT_EQ(OB_get_var_lobnds(h, 2, idx, out), 0);
  EXPECT_EQ(out[0], -3.0);
  EXPECT_EQ(out[1], -1.0);
}

TEST_F(VarsTest, GetterFailuresAreReadErrors) {
  double out[2];
  const int idx[2] = {0, 9};
  EXPECT_EQ(OB_get_var_lobnds(h, 2, idx, out), -528);
  EXPECT_EQ(h.takeOutput(), "ERROR: Variable index 9 outside of range.\n" + kIndexLine);
  // Both bound getters report under the shared name getVariablesBounds, so the text does not tell
  // which of them was called.
  EXPECT_EQ(OB_get_var_upbnds(h, -1, idx, out), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of variables passed to getVariablesBounds() must be "
            "non-negative.\n");
  EXPECT_EQ(OB_get_var_lobnds(h, 2, idx, nullptr), -517);
  EXPECT_EQ(h.takeOutput(), "ERROR: Parameter bounds passed to getVariablesBounds() is NULL.\n");
  int types[4];
  // Each index is valid, but variable 0 is listed twice. That makes 4 entries for 3 variables, and
  // the count is refused on its own.
  const int idx4[4] = {0, 1, 2, 0};
  EXPECT_EQ(OB_get_var_types(h, 4, idx4, types), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of variables passed to OB_get_var_types() must not exceed 3.\n");
  // The code of the failed read is kept, but neither the error flag nor the status changes. The
  // setter at the end therefore still succeeds, unlike after a refused setter.
  EXPECT_EQ(h->returnCode, -526);
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(h->status, 0);
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), 0);
}

TEST(VarGetters, SingleTypeGetterWithoutVariables) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 0, nullptr), 0);
  int t;
  // The single getter asks for one variable where none exist, so the limit on the count fails with
  // -526 before index 0 is judged out of range.
  EXPECT_EQ(OB_get_var_type(h, 0, &t), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of variables passed to OB_get_var_types() must not exceed 0.\n");
}

TEST_F(VarsTest, NamesShareOneBufferSizePerCallAndGetterRefusesShortBuffers) {
  const int idx[2] = {0, 1};
  const char *names[2] = {"a", "abcd"};
  ASSERT_EQ(OB_set_var_names(h, 2, idx, names), 0);
  EXPECT_EQ(h->app_namesGiven, 1);
  char b0[8] = "zzzzzzz";
  char b1[8] = "zzzzzzz";
  char *bufs[2] = {b0, b1};
  // The name abcd needs 5 bytes with its terminator, so size 4 is refused and size 5 below is
  // enough. The first name was already copied out when the second failed, and the second buffer is
  // untouched.
  EXPECT_EQ(OB_get_var_names(h, 2, idx, 4, bufs), -526);
  EXPECT_EQ(h.takeOutput(), "ERROR: Length of variable name abcd is greater than buffer size 4\n");
  EXPECT_STREQ(b0, "a");
  EXPECT_STREQ(b1, "zzzzzzz");
  EXPECT_EQ(OB_get_var_names(h, 2, idx, 5, bufs), 0);
  EXPECT_STREQ(b1, "abcd");
  // A variable without a name reads back as the empty name.
  EXPECT_EQ(OB_get_var_name(h, 2, 8, b0), 0);
  EXPECT_STREQ(b0, "");
  EXPECT_EQ(OB_get_var_name(h, 0, 8, nullptr), -517);
}

TEST_F(VarsTest, NameGetterBeforeAnyNameWritesNothing) {
  char b[4] = "zzz";
  // With no names given at all the call succeeds without touching the buffer, so a caller must
  // initialise it. Once some variable has a name, an unnamed one reads back as an empty string
  // instead.
  EXPECT_EQ(OB_get_var_name(h, 0, 4, b), 0);
  EXPECT_STREQ(b, "zzz");
}

TEST(VarCount, HandleCheckAndNullOut) {
  int n;
  // Without a context there is no output callback to use, so stderr is captured around the call to
  // keep the test log quiet. The captured text is dropped and only the code is checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(OB_get_number_vars(nullptr, &n), -516);
  testing::internal::GetCapturedStderr();
  ModelContext h;
  EXPECT_EQ(OB_get_number_vars(h, nullptr), -517);
}

}  // namespace
