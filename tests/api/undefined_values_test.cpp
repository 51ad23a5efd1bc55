// NaN input in both interfaces: bounds, start values, tolerances, scale factors and centres,
// constants and coefficients are refused with the call's code and a message naming the entry,
// and the refused value is not stored.
#include <gtest/gtest.h>
#include <math.h>

#include <functional>
#include <string>

#include "api/model.h"
#include "support/model_support.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// The context a row's call runs on: a model of the current interface (2 variables, 1
// constraint, 1 complementarity pair), a fresh context of the older interface, or one with a
// problem defined (2 variables, 1 constraint).
enum class Start { kModel, kOlderFresh, kOlderDefined };

// One refused or skipped input. The test brings a context to the start state, runs call on it, and
// compares the return code and the complete printed text with code and message. Then unchanged
// inspects the context's stored fields to show that the undefined value did not get in.
struct UndefinedCase {
  const char *name;
  Start start;
  // The expected return value. It is 0 for the start value row, where the entry is skipped with a
  // warning and the call still succeeds.
  int code;
  const char *message;
  std::function<int(OBX_context *)> call;
  // Takes a const context, so the check can read the stored state but not alter it through this
  // pointer.
  std::function<bool(const OBX_context *)> unchanged;
};

// gtest finds this overload when it prints a failing parameter. Without it the struct would be
// shown as raw bytes, since it has no stream operator.
void PrintTo(const UndefinedCase &c, std::ostream *os) { *os << c.name; }

const double kNanCenter[1] = {NAN};
// The two-entry arrays differ in where the NaN sits, so the index in the message can be checked:
// kNanFirst must be reported as [0] and kNanSecond as [1]. The other entry is a valid 0.0.
const double kNanFirst[2] = {NAN, 0.0};
const double kNanSecond[2] = {0.0, NAN};
const double kZeros[2] = {0.0, 0.0};

// OBX_init_problem of 2 variables in [-10, 10] and one constraint in [0, 1] with the given
// arrays replacing the defaults where not NULL.
int defineOlder(OBX_context *ctx, const double *xLo = nullptr, const double *cLo = nullptr,
                const double *cUp = nullptr, const double *xInitial = nullptr) {
  const double lo[2] = {-10.0, -10.0}, up[2] = {10.0, 10.0};
  const double conLo[1] = {0.0}, conUp[1] = {1.0};
  const int cType[1] = {0};
  // The Jacobian pattern has two entries, both in constraint 0: one for variable 0 and one for
  // variable 1.
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  // Each optional array falls back to a valid default, so a row passes only the array it wants to
  // spoil. A NaN reported by the call must then come from that array. With no overrides the
  // definition succeeds, which the kOlderDefined start relies on.
  return OBX_init_problem(ctx, 2, 0, 2, xLo ? xLo : lo, up, 1, cType, cLo ? cLo : conLo,
                          cUp ? cUp : conUp, 2, jacVars, jacCons, 0, nullptr, nullptr,
                          xInitial ? xInitial : kZeros, nullptr);
}

class UndefinedValue : public ::testing::TestWithParam<UndefinedCase> {};

// Both contexts are created for every row, but only the one chosen by the start state is called.
// The setup for that state uses ASSERT, so a row is not judged on a half-built problem.
TEST_P(UndefinedValue, IsRefusedNamingTheEntry) {
  const UndefinedCase &k = GetParam();
  ModelContext model;
  OutputCapture olderOut;
  // The older context writes through the address of olderOut, so the capture is declared before it
  // and has to live until OBX_free.
  OBX_context *older = OBX_new_puts(OutputCapture::callback, &olderOut);
  OBX_context *ctx = k.start == Start::kModel ? model.get() : older;
  if (k.start == Start::kModel) {
    ASSERT_EQ(OB_add_vars(model, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(model, 1, nullptr), 0);
    // Makes one complementarity pair from variables 0 and 1, which the pair tolerance and pair
    // scaling rows need: they address pair index 0.
    const int type[1] = {OB_CCTYPE_VAR}, first[1] = {0};
    ASSERT_EQ(OB_set_compcons(model, 1, type, first, kVar1), 0);
    // Drops whatever the setup printed, so the comparison below sees only the text of the call
    // under test. The older branch clears its capture for the same reason.
    model.takeOutput();
  } else if (k.start == Start::kOlderDefined) {
    ASSERT_EQ(defineOlder(older), 0);
    olderOut.text.clear();
  }
  EXPECT_EQ(k.call(ctx), k.code);
  // The whole output is compared, not searched, so an additional line or a second report of the
  // same value fails the row.
  EXPECT_EQ(k.start == Start::kModel ? model.takeOutput() : olderOut.text, k.message);
  EXPECT_TRUE(k.unchanged(ctx));
  OBX_free(&older);
}

// Rows of the current interface name the position in the argument array as well as the variable or
// constraint. A singular call passes a list of one, so a bad tolerance for variable 1 is reported
// as xFeasTols[0] corresponding to variable 1. Rows of the older interface name the function and
// the array position instead.
INSTANTIATE_TEST_SUITE_P(
    Calls, UndefinedValue,
    ::testing::Values(
        // Current interface.
        UndefinedCase{"VariableBound", Start::kModel, -514,
                      "ERROR: The lower bound specified for variable index 1 is undefined.\n",
                      [](OBX_context *c) { return OB_set_var_lobnd(c, 1, kNan); },
                      [](const OBX_context *c) { return c->app_xLoBnds[1] < -1e300; }},
        UndefinedCase{"ConstraintBound", Start::kModel, -513,
                      "ERROR: The upper bound specified for constraint index 0 is undefined.\n",
                      [](OBX_context *c) { return OB_set_con_upbnd(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_cUpBnds[0] > 1e300; }},
        UndefinedCase{"VariableStartValueIsSkipped", Start::kModel, 0,
                      "WARNING: Initial primal value x[1] is undefined.\n"
                      "         Skip initializing this variable.\n",
                      [](OBX_context *c) { return OB_set_var_primal_init_value(c, 1, kNan); },
                      [](const OBX_context *c) { return c->app_xInitialSet[1] == 0; }},
        UndefinedCase{"VariableFeastol", Start::kModel, -521,
                      "ERROR: xFeasTols[0] corresponding to variable 1 is undefined.\n",
                      [](OBX_context *c) { return OB_set_var_feastol(c, 1, kNan); },
                      [](const OBX_context *c) { return c->app_xFeastols[1] == 0.0; }},
        UndefinedCase{"VariableScaleFactor", Start::kModel, -521,
                      "ERROR: xScaleFactors[0] corresponding to variable 1 is undefined.\n",
                      [](OBX_context *c) { return OB_set_var_scaling(c, 1, kNan, 0.0); },
                      [](const OBX_context *c) { return c->app_xScaleFactors[1] == 1.0; }},
        UndefinedCase{"VariableScaleCenter", Start::kModel, -521,
                      "ERROR: xScaleCenters[0] corresponding to variable 1 is undefined.\n",
                      [](OBX_context *c) {
                        // The factors are null, so the centre is the only value given. kVar1
                        // selects variable 1, and the message therefore shows position 0 of the
                        // list with variable 1. The stored centre must still be 0.0.
                        return OB_set_var_scalings(c, 1, kVar1, nullptr, kNanCenter);
                      },
                      [](const OBX_context *c) { return c->app_xScaleCenters[1] == 0.0; }},
        UndefinedCase{"ConstraintFeastol", Start::kModel, -521,
                      "ERROR: cFeasTols[0] corresponding to constraint 0 is undefined.\n",
                      [](OBX_context *c) { return OB_set_con_feastol(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_cFeastols[0] == 0.0; }},
        UndefinedCase{"ConstraintScaleFactor", Start::kModel, -521,
                      "ERROR: cScaleFactors[0] corresponding to constraint 0 is undefined.\n",
                      [](OBX_context *c) { return OB_set_con_scaling(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_cScaleFactors[0] == 1.0; }},
        UndefinedCase{"PairFeastol", Start::kModel, -521,
                      "ERROR: ccFeasTols[0] corresponding to complementarity constraint 0 is "
                      "undefined.\n",
                      [](OBX_context *c) { return OB_set_compcon_feastol(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_ccFeastols[0] == 0.0; }},
        UndefinedCase{"PairScaleFactor", Start::kModel, -521,
                      "ERROR: ccScaleFactors[0] corresponding to complementarity constraint 0 is "
                      "undefined.\n",
                      [](OBX_context *c) { return OB_set_compcon_scaling(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_ccScaleFactors[0] == 1.0; }},
        UndefinedCase{"ConstraintConstant", Start::kModel, -507,
                      "ERROR: constants[0] corresponding to constraint 0 is undefined.\n",
                      [](OBX_context *c) { return OB_add_con_constant(c, 0, kNan); },
                      [](const OBX_context *c) { return c->app_cConstants[0] == 0.0; }},
        UndefinedCase{"ObjectiveScaleFactor", Start::kModel, -529,
                      "ERROR: objScaleFactor is undefined.\n",
                      [](OBX_context *c) { return OB_set_obj_scaling(c, kNan); },
                      [](const OBX_context *c) { return c->app_objScalingGiven == 0; }},
        // Older interface.
        UndefinedCase{"DefinitionVariableBound", Start::kOlderFresh, -514,
                      "ERROR: OBX_init_problem given an undefined value in xLoBnds[0].\n",
                      [](OBX_context *c) { return defineOlder(c, kNanFirst); },
                      [](const OBX_context *c) { return c->app_n == 0; }},
        UndefinedCase{"DefinitionConstraintWithTwoUndefinedSides", Start::kOlderFresh, -513,
                      "ERROR: OBX_init_problem given an undefined value in cLoBnds[0].\n",
                      [](OBX_context *c) {
                        // Both sides of the constraint are NaN, but the expected output holds a
                        // single message for cLoBnds[0]. The lower side is reported and the upper
                        // side is not mentioned. The problem stays undefined, with app_m at 0.
                        return defineOlder(c, nullptr, kNanFirst, kNanFirst);
                      },
                      [](const OBX_context *c) { return c->app_m == 0; }},
        UndefinedCase{"DefinitionStartValue", Start::kOlderFresh, -521,
                      "ERROR: OBX_init_problem given an undefined value in xInitial[1].\n",
                      [](OBX_context *c) {
                        // The first start value is valid and the second is not, so the message
                        // must say xInitial[1]. app_x stays null, which shows that the valid first
                        // entry was not stored either.
                        return defineOlder(c, nullptr, nullptr, nullptr, kNanSecond);
                      },
                      [](const OBX_context *c) { return c->app_x == nullptr; }},
        UndefinedCase{"LeastSquaresStartMultiplier", Start::kOlderFresh, -521,
                      "ERROR: OBX_init_problem given an undefined value in lambdaInitial[1].\n",
                      [](OBX_context *c) {
                        // The start point is valid and only the start multipliers hold a NaN, at
                        // entry 1. The message names OBX_init_problem although the least-squares
                        // definition was called, so the expected text must keep that name.
                        return OBX_lsq_init_problem(c, 2, nullptr, nullptr, 1, nullptr, 0,
                                                    nullptr, nullptr, kZeros, kNanSecond);
                      },
                      [](const OBX_context *c) { return c->app_lambda == nullptr; }},
        UndefinedCase{"BoundChange", Start::kOlderDefined, -514,
                      "ERROR: OBX_chgvarbnds given an undefined value in xUpBnds[0].\n",
                      [](OBX_context *c) { return OBX_chgvarbnds(c, kZeros, kNanFirst); },
                      [](const OBX_context *c) {
                        // The lower bounds passed were valid zeros, yet the old -10 must remain: a
                        // NaN in one array keeps both arrays from being stored. The call also
                        // leaves inputError at 0, so this refusal does not put the context into
                        // the input error state.
                        return c->app_xLoBnds[0] == -10.0 && c->app_xUpBnds[0] == 10.0 &&
                               c->inputError == 0;
                      }},
        UndefinedCase{"Feastols", Start::kOlderDefined, -521,
                      "ERROR: OBX_set_feastols given an undefined value in xFeasTols[1].\n",
                      [](OBX_context *c) {
                        // Only the variable tolerances are given. Entry 0 is a valid 0.0 and entry
                        // 1 is NaN, and the array must still be null afterwards, so nothing is
                        // stored for the valid entry.
                        return OBX_set_feastols(c, nullptr, kNanSecond, nullptr);
                      },
                      [](const OBX_context *c) { return c->app_xFeastols == nullptr; }},
        UndefinedCase{"VariableScalings", Start::kOlderDefined, -521,
                      "ERROR: OBX_set_var_scalings given an undefined value in xScaleCenters[0].\n",
                      [](OBX_context *c) { return OBX_set_var_scalings(c, kOnes, kNanFirst); },
                      [](const OBX_context *c) { return c->app_xScaleFactors == nullptr; }},
        UndefinedCase{"ConstraintScalings", Start::kOlderDefined, -521,
                      "ERROR: OBX_set_con_scalings given an undefined value in cScaleFactors[0].\n",
                      [](OBX_context *c) { return OBX_set_con_scalings(c, kNanFirst, nullptr); },
                      [](const OBX_context *c) { return c->app_cScaleFactors == nullptr; }},
        UndefinedCase{"ObjectiveScaling", Start::kOlderDefined, -521,
                      "ERROR: OBX_set_obj_scaling given an undefined value in objScaleFactor.\n",
                      [](OBX_context *c) { return OBX_set_obj_scaling(c, kNan); },
                      [](const OBX_context *c) { return c->app_objScalingGiven == 0; }}),
    [](const ::testing::TestParamInfo<UndefinedCase> &info) {
      // The row name becomes the suffix of the test name, so names must be unique and made of
      // letters, digits or underscores.
      return std::string(info.param.name);
    });

}  // namespace
