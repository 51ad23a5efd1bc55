// The solve entry: its model checks and repairs, the hand-over to the solve drivers and what a
// solve leaves behind.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/timers.h"
#include "support/callback_fixture.h"
#include "support/model_support.h"
#include "support/solve_standin.h"
#include "support/test_support.h"

namespace {

// Builds small models through the interface calls, runs OB_solve on them and compares the return
// code, the printed text and the context fields left behind. Where a SolveStandIn is alive, the
// hand-over to the drivers lands in it: it records the calls, returns a chosen code and can run a
// hook on the context. A test therefore creates it before OB_solve, and an empty call list shows
// that the checks stopped the solve. Taking the output also clears it, so tests that print while
// building drain it before the solve they examine. The parameterised fixtures below derive from
// this one and share its context and model helper.
class SolveTest : public ::testing::Test {
 protected:
  // The ASSERT macros return from this helper only, so after a failed add the calling test still
  // runs on. New constraints have no terms: their value is 0 until a test adds structure or a
  // constant, and several tests below rely on that.
  void addModel(int n, int m) {
    ASSERT_EQ(OB_add_vars(h, n, nullptr), 0);
    if (m > 0) {
      ASSERT_EQ(OB_add_cons(h, m, nullptr), 0);
    }
  }
  ModelContext h;
};

TEST_F(SolveTest, ModelWithoutVariablesIsRefused) {
  // Adding zero variables succeeds, so the refusal comes from the solve and not from this call.
  ASSERT_EQ(OB_add_vars(h, 0, nullptr), 0);
  EXPECT_EQ(OB_solve(h), -515);
  EXPECT_EQ(h.takeOutput(), "ERROR: Specify at least 1 variable before calling OB_solve.\n");
  EXPECT_EQ(h->inputError, 1);
  // inputError is still set from the first attempt: the second returns the same code but does not
  // print the message again.
  EXPECT_EQ(OB_solve(h), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST_F(SolveTest, HandsOverInCallbackModeWithoutTheMutex) {
  addModel(2, 0);
  // The nonzero code must come back unchanged from OB_solve, and the state checked below must hold
  // although the driver reported no success.
  SolveStandIn solver(-401);
  EXPECT_EQ(OB_solve(h), -401);
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(solver.calls[0].mip, 0);
  EXPECT_TRUE(solver.calls[0].contextArrays);
  EXPECT_TRUE(solver.calls[0].callbackMode);
  EXPECT_TRUE(solver.calls[0].mutexFree);
  EXPECT_EQ(h->modelState, -1);
  EXPECT_EQ(h->app_nAtSolve, 2);
  EXPECT_EQ(h->app_mAtSolve, 0);
  EXPECT_EQ(h->resolveMode, 1);
}

TEST_F(SolveTest, IntegerVariableGoesToTheMixedIntegerDriver) {
  addModel(2, 0);
  // One binary variable out of two is enough to choose the mixed-integer driver.
  ASSERT_EQ(OB_set_var_type(h, 1, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_set_int_param(h, 2001, 3), 0);  // mip_method MISQP
  ASSERT_EQ(OB_set_int_param(h, 2046, 1), 0);  // mip_multistart
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(solver.calls[0].mip, 1);
  EXPECT_EQ(h->isMip, 1);
  EXPECT_EQ(h->mipHasIntVars, 1);
  EXPECT_EQ(h->ms_enable, 1);
  EXPECT_EQ(h->mipAbsGap, DBL_MAX);
  ASSERT_NE(h->mipIncumbentX, nullptr);
}

TEST_F(SolveTest, SolvesRunTheDriverToTheEndAgain) {
  addModel(1, 0);
  // No SolveStandIn here, so the real driver runs. The second pass shows that a finished solve
  // leaves the context ready for another; the output is taken on each pass, so the exit line found
  // in the second cannot be left over from the first.
  for (int solve = 0; solve < 2; solve++) {
    EXPECT_EQ(OB_solve(h), 0);
    const std::string output = h.takeOutput();
    EXPECT_NE(output.find("EXIT: Locally optimal solution found.\n"), std::string::npos);
    EXPECT_EQ(h->returnCode, 0);
    EXPECT_EQ(h->solving, 0);
    EXPECT_EQ(h->inputError, 0);
    EXPECT_EQ(h->modelState, -1);
  }
}

// Hessian option against the model: (hessopt, residuals, variables, callback without a Hessian
// routine) -> value in effect and output.
struct HessCase {
  // Becomes the last part of the generated test name, so it has to be unique and made of letters,
  // digits or underscores.
  const char *name;
  int hessopt;
  bool residuals;
  int n;
  bool callbackWithoutHessian;
  int expected;
  // The complete text the solve prints; an empty string means that nothing may be printed.
  const char *output;
};

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class HessoptTest : public SolveTest, public ::testing::WithParamInterface<HessCase> {};

TEST_P(HessoptTest, ValueInEffect) {
  const HessCase &c = GetParam();
  // Residual cases get no constraint, because a model holding both is refused with -507 before any
  // value in effect could be compared.
  addModel(c.n, c.residuals ? 0 : 1);
  if (c.residuals) {
    ASSERT_EQ(OB_add_rsds(h, 1, nullptr), 0);
    ASSERT_EQ(OB_add_rsd_linear_term(h, 0, 0, 1.0), 0);
  } else {
    // Without a term the constraint would be constant, and its "will be ignored" warning would end
    // up in the compared output.
    ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
  }
  if (c.callbackWithoutHessian) {
    // Only the evaluation routine is given. With no Hessian routine set, exact second derivatives
    // are not available for this callback.
    ASSERT_EQ(OB_add_eval_callback_one(h, -1, routineA, nullptr), 0);
  }
  h->hessopt = c.hessopt;  // also values the option setter refuses
  // Drops whatever building the model printed, so the comparison below sees the text of the solve
  // alone.
  h.takeOutput();
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->hessoptUsed, c.expected);
  EXPECT_EQ(h.takeOutput(), c.output);
}

// 7 is illegal here only because the model has no residuals; with residuals the same value is what
// options 0 and 1 turn into.
const char *const kIllegal7 =
    "WARNING:  Detected an illegal value for a user option.\n"
    "          Changing 'hessopt' from 7 to auto.\n";
const char *const kToBfgs =
    "WARNING: Hessian option is hessopt=OB_HESSOPT_EXACT, but not all Hessian\n"
    "         callbacks have been set.  Switching to hessopt=OB_HESSOPT_BFGS.\n";
// Differs from the previous text only in the replacement: 1000 variables still give BFGS (2), 1001
// give LBFGS (6).
const char *const kToLbfgs =
    "WARNING: Hessian option is hessopt=OB_HESSOPT_EXACT, but not all Hessian\n"
    "         callbacks have been set.  Switching to hessopt=OB_HESSOPT_LBFGS.\n";

// Option 0 resolves silently: to 7 with residuals, to 1 without callbacks, to 2 when a Hessian
// routine is missing. An explicit 1 that cannot be honoured for lack of a routine is replaced with
// a warning, while an explicit 3 needs no such routine and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, HessoptTest,
    ::testing::Values(HessCase{"GaussNewtonWithoutResiduals", 7, false, 2, false, 1, kIllegal7},
                      // The option check that follows repairs the option itself too.
                      HessCase{"AboveSeven", 8, false, 2, false, 1,
                               "WARNING:  Detected an illegal value for a user option.\n"
                               "          Changing 'hessopt' from 8 to auto.\n"
                               "WARNING:  Detected an illegal value for a user option.\n"
                               "          Changing 'hessopt' from 8 to 0.\n"},
                      HessCase{"ExactWithResiduals", 1, true, 2, false, 7, ""},
                      HessCase{"AutoWithResiduals", 0, true, 2, false, 7, ""},
                      HessCase{"AutoWithoutCallbacks", 0, false, 2, false, 1, ""},
                      HessCase{"AutoMissingHessianRoutine", 0, false, 2, true, 2, ""},
                      HessCase{"ExactMissingRoutine1000Vars", 1, false, 1000, true, 2, kToBfgs},
                      HessCase{"ExactMissingRoutine1001Vars", 1, false, 1001, true, 6, kToLbfgs},
                      HessCase{"SR1Kept", 3, false, 2, true, 3, ""}),
    [](const ::testing::TestParamInfo<HessCase> &info) { return std::string(info.param.name); });

// The constraint has no terms, so its value is 0, below the lower bound 1.
TEST_F(SolveTest, ConstantConstraintViolatingItsLowerBoundIsNotSticky) {
  addModel(1, 1);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 2.0), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), -204);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Constraint c[0] is constant and\n"
            "       violates the constraint lower bound =     1.00000000000000e+00\n");
  // Unlike the model without variables, this failure leaves inputError at 0, which is what lets
  // the same context be repaired and solved below.
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(h->status, 5);
  EXPECT_TRUE(solver.calls.empty());
  // The model can be repaired and solved.
  ASSERT_EQ(OB_add_con_constant(h, 0, 1.5), 0);
  // The constant raises the value from 0 to 1.5, inside [1, 2]. The single recorded call belongs
  // to this solve, as the refused one did not reach the driver.
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(solver.calls.size(), 1u);
}

// The value 0 lies above the upper bound -1. The message uses the given name where an unnamed
// constraint is shown as c[0].
TEST_F(SolveTest, ConstantConstraintAboveItsUpperBoundNamesTheConstraint) {
  addModel(1, 1);
  const char *names[1] = {"cap"};
  ASSERT_EQ(OB_set_con_names_all(h, names), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, -1.0), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), -204);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Constraint cap is constant and\n"
            "       violates the constraint upper bound =    -1.00000000000000e+00\n");
}

// The value 0 lies within [-1, 1], so the constraint costs a warning but the solve goes on, and
// its type is set to 1.
TEST_F(SolveTest, SatisfiedConstantConstraintIsIgnoredAndBecomesLinear) {
  addModel(1, 1);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, -1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 1.0), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Constraint c[0] is constant or undefined and will be ignored.\n");
  EXPECT_EQ(h->app_cType[0], 1);
}

struct BoundRangeCase {
  const char *name;
  double lo;
  double up;
  // Chooses whether lo and up go on constraint 0 or on variable 0.
  bool constraint;
  const char *output;
};

class BoundRangeTest : public SolveTest, public ::testing::WithParamInterface<BoundRangeCase> {};

TEST_P(BoundRangeTest, Warning) {
  const BoundRangeCase &c = GetParam();
  addModel(1, c.constraint ? 1 : 0);
  if (c.constraint) {
    // Keeps the constraint from being constant, which would add a warning of its own to the
    // compared output.
    ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, 0, c.lo), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, 0, c.up), 0);
  } else {
    ASSERT_EQ(OB_set_var_lobnd(h, 0, c.lo), 0);
    ASSERT_EQ(OB_set_var_upbnd(h, 0, c.up), 0);
  }
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h.takeOutput(), c.output);
}

// The limit is inclusive: 1e20 is counted and 1e19 is not. DBL_MAX, though far larger, stands for
// no bound and is left out. Each side counts separately, so [-1, 1e20] gives 1 with the singular
// wording and [-1e21, 1e20] gives 2 with the plural.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundRangeTest,
    ::testing::Values(
        BoundRangeCase{"LargestDoubleIsNotCounted", -DBL_MAX, DBL_MAX, false, ""},
        BoundRangeCase{"BelowRange", -1e19, 1e19, false, ""},
        BoundRangeCase{"OneVariableBound", -1.0, 1e20, false,
                       "WARNING: 1 finite variable bound is >= bndrange in magnitude.\n"
                       "         This bound will be treated as infinite in Ombrix.\n"
                       "         To impose as a finite bound, increase bndrange user option.\n"},
        BoundRangeCase{"TwoVariableBounds", -1e21, 1e20, false,
                       "WARNING: 2 finite variable bounds are >= bndrange in magnitude.\n"
                       "         These bounds will be treated as infinite in Ombrix.\n"
                       "         To impose as finite bounds, increase bndrange user option.\n"},
        BoundRangeCase{"ConstraintBounds", -1e20, 1e20, true,
                       "WARNING: 2 finite constraint bounds are >= bndrange in magnitude.\n"
                       "         These bounds will be treated as infinite in Ombrix.\n"
                       "         To impose as finite bounds, increase bndrange user option.\n"}),
    [](const ::testing::TestParamInfo<BoundRangeCase> &info) {
      return std::string(info.param.name);
    });

// L2-norm block on constraint 0: (lower, upper, extra structure) -> code.
struct L2Case {
  const char *name;
  double lo;
  double up;
  // Adds the product of the two variables to the constraint that holds the norm.
  bool quadratic;
  int code;
};

class L2BoundsTest : public SolveTest, public ::testing::WithParamInterface<L2Case> {};

TEST_P(L2BoundsTest, Restriction) {
  const L2Case &c = GetParam();
  addModel(2, 1);
  const int coords[2] = {0, 1};
  const int vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0};
  // The two entries put variable 0 in coordinate 0 and variable 1 in coordinate 1, each with
  // coefficient 1, so the block is the norm of (x0, x1).
  ASSERT_EQ(OB_add_con_L2norm(h, 0, 2, 2, coords, vars, coefs, nullptr), 0);
  if (c.quadratic) {
    ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 0, 1, 1.0), 0);
  }
  ASSERT_EQ(OB_set_con_lobnd(h, 0, c.lo), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, c.up), 0);
  h.takeOutput();
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), c.code);
  if (c.code == 0) {
    EXPECT_EQ(h.takeOutput(), "");
  } else if (c.quadratic) {
    EXPECT_EQ(h.takeOutput(),
              "ERROR: Constraint c[0] has L2 norm structure, but also has\n"
              "       quadratic structure or is involved in a callback. Only additional\n"
              "       linear structure is allowed in constraints with L2 norm structure.\n");
  } else {
    EXPECT_EQ(h.takeOutput(),
              "ERROR: Currently L2 norm structure may only be added to one-sided\n"
              "       inequality constraints with a finite upper bound.\n");
    EXPECT_EQ(h->inputError, 1);
  }
}

// BothBounds fails on its finite lower bound 0, NoFiniteBound on its missing upper bound, and both
// give the same message. WithQuadraticTerms has the bounds of the accepted first case, so only its
// extra term can cause the refusal.
INSTANTIATE_TEST_SUITE_P(Cases, L2BoundsTest,
                         ::testing::Values(L2Case{"UpperBoundOnly", -DBL_MAX, 5.0, false, 0},
                                           L2Case{"BothBounds", 0.0, 5.0, false, -507},
                                           L2Case{"NoFiniteBound", -DBL_MAX, DBL_MAX, false, -507},
                                           L2Case{"WithQuadraticTerms", -DBL_MAX, 5.0, true, -507}),
                         [](const ::testing::TestParamInfo<L2Case> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(SolveTest, ResidualsRefuseConstraintsAndAnObjective) {
  addModel(2, 1);
  ASSERT_EQ(OB_add_rsds(h, 1, nullptr), 0);
  EXPECT_EQ(OB_solve(h), -507);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Both residuals and constraints have been added to the model.\n"
            "       The current version of Ombrix does not support this.\n");
  EXPECT_EQ(h->inputError, 1);

  // A fresh context is needed because inputError stays set on the first. This one has no
  // constraints, so the solve gets past that refusal and reaches the one for the objective, which
  // has its own code.
  ModelContext other;
  ASSERT_EQ(OB_add_vars(other, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(other, 1, nullptr), 0);
  ASSERT_EQ(OB_add_obj_linear_term(other, 0, 1.0), 0);
  EXPECT_EQ(OB_solve(other), -529);
  EXPECT_EQ(other.takeOutput(),
            "ERROR: Both residuals and an objective function have been added to the model.\n"
            "       The current version of Ombrix does not support this.\n");
}

TEST_F(SolveTest, ResidualModelBecomesLeastSquares) {
  addModel(2, 0);
  ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
  // Only residual 1 has a term, so the residual Jacobian counts one nonzero although there are two
  // residuals.
  ASSERT_EQ(OB_add_rsd_linear_term(h, 1, 1, 2.0), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->isLsq, 1);
  EXPECT_EQ(h->app_objType, 0);
  EXPECT_EQ(h->app_lsqN, 2);
  EXPECT_EQ(h->app_nnzRsdJac, 1);
}

TEST_F(SolveTest, ExactDerivativesNeedTheirRoutine) {
  addModel(2, 1);
  EvalCallback *cb = nullptr;
  const int cons[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, routineA, &cb), 0);
  // Asks for user-supplied gradients while only the evaluation routine is registered; the mismatch
  // is found at the solve, not by this setter.
  ASSERT_EQ(OB_set_cb_gradopt(h, cb, 1), 0);
  EXPECT_EQ(OB_solve(h), -521);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: A callback was added with gradopt=1, but user routine gradCallback is "
            "undefined.\n");
  EXPECT_EQ(h->inputError, 1);

  // The first context keeps its inputError, so the least-squares variant gets its own. cb is
  // overwritten here and from now on refers to the callback of lsq.
  ModelContext lsq;
  ASSERT_EQ(OB_add_vars(lsq, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(lsq, 1, nullptr), 0);
  ASSERT_EQ(OB_add_lsq_eval_callback_all(lsq, routineA, &cb), 0);
  ASSERT_EQ(OB_set_cb_gradopt(lsq, cb, 4), 0);
  EXPECT_EQ(OB_solve(lsq), -521);
  EXPECT_EQ(lsq.takeOutput(),
            "ERROR: A callback was added with gradopt=4, but user routine rsdJacCallback is "
            "undefined.\n");
}

// The first callback covers the objective and constraint 0 and has a gradient routine; the second
// covers constraint 1 and has none. Neither sets gradopt, so the values in effect, 1 and 2, follow
// from the routines present.
TEST_F(SolveTest, CallbacksFollowOptionGradoptOrTheirRoutines) {
  addModel(3, 2);
  EvalCallback *withGrad = nullptr;
  EvalCallback *withoutGrad = nullptr;
  const int first[1] = {0};
  const int second[1] = {1};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, first, routineA, &withGrad), 0);
  const int vars[1] = {2};
  ASSERT_EQ(OB_set_cb_grad(h, withGrad, -1, nullptr, 1, first, vars, routineB), 0);
  ASSERT_EQ(OB_add_eval_callback(h, 0, 1, second, routineA, &withoutGrad), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(withGrad->gradoptUsed, 1);
  EXPECT_EQ(withoutGrad->gradoptUsed, 2);
  // Records the finite-difference modes in use: mode 2 gives 1 here, mode 3 gives 2 in the next
  // test. One callback with its own gradient is enough for haveExactGradients.
  EXPECT_EQ(h->modelInstance->fdModes, 1u);
  EXPECT_EQ(h->modelInstance->haveExactGradients, 1);
  // The dense pattern declared for the callback without one marks all its variables.
  ASSERT_NE(withoutGrad->varInPattern, nullptr);
  // One constraint times three variables, as a dense pattern has an entry for each pair.
  EXPECT_EQ(withoutGrad->nnzJ, 3);
  for (int j = 0; j < 3; j++) EXPECT_EQ(withoutGrad->varInPattern[j], 1);
  ASSERT_NE(h->app_findiffConWork, nullptr);
}

TEST_F(SolveTest, OptionGradoptCentralAppliesToCallbacksWithoutTheirOwn) {
  addModel(2, 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_one(h, -1, routineA, &cb), 0);
  // Set on the context, not on the callback: the value 3 has to reach the callback through the
  // solve, replacing the 2 it would otherwise get.
  ASSERT_EQ(OB_set_int_param(h, 1007, 3), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(cb->gradoptUsed, 3);
  EXPECT_EQ(h->modelInstance->fdModes, 2u);
  EXPECT_EQ(h->modelInstance->haveExactGradients, 0);
}

// The lower bound 2 exceeds the upper bound 1. As with a violated constant constraint, the driver
// is not called and inputError stays 0.
TEST_F(SolveTest, InfeasibleVariableBoundsAreNotSticky) {
  addModel(1, 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, 2.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 1.0), 0);
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), -205);
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(h->status, 5);
  EXPECT_TRUE(solver.calls.empty());
}

// Sub-contexts of the meta-solvers and reused node relaxations skip the checks and the
// assembly: a constant constraint outside its bounds is not seen.
struct SkipCase {
  const char *name;
  int32_t OBX_context::*subFlag;  // the meta-solver flag set, or none
  int resolveMode;
  int modelState;
  // True expects -204 and no hand-over; false expects 0 and one hand-over.
  bool checked;
};

class SkipRuleTest : public SolveTest, public ::testing::WithParamInterface<SkipCase> {};

// The constraint without terms has value 0 below its lower bound 1, which serves as a probe: the
// solve fails exactly when the checks run.
TEST_P(SkipRuleTest, ChecksRun) {
  const SkipCase &c = GetParam();
  addModel(1, 1);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
  if (c.subFlag != nullptr) h.get()->*c.subFlag = 1;
  // Both fields are written directly, to reach the states of a node relaxation without solving one
  // first.
  h->resolveMode = c.resolveMode;
  h->modelState = c.modelState;
  SolveStandIn solver;
  EXPECT_EQ(OB_solve(h), c.checked ? -204 : 0);
  EXPECT_EQ(solver.calls.size(), c.checked ? 0u : 1u);
}

// With resolveMode 2 the modelState decides: -1 and 0 skip the checks, 1 brings them back because
// the structure changed. Any one of the three meta-solver flags skips them even with both fields
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkipRuleTest,
    ::testing::Values(
        SkipCase{"UserContext", nullptr, 0, 0, true},
        SkipCase{"MultistartRun", &OBX_context::isMultistartSub, 0, 0, false},
        SkipCase{"MultiAlgorithmRun", &OBX_context::isMultiAlgSub, 0, 0, false},
        SkipCase{"TunerRun", &OBX_context::isTunerSub, 0, 0, false},
        SkipCase{"ReusedNodeRelaxation", nullptr, 2, -1, false},
        SkipCase{"ReusedNodeRelaxationNeverSolved", nullptr, 2, 0, false},
        SkipCase{"NodeRelaxationWithChangedStructure", nullptr, 2, 1, true}),
    [](const ::testing::TestParamInfo<SkipCase> &info) { return std::string(info.param.name); });

TEST_F(SolveTest, QuietSetupIsKeptOnInternalContextsOnly) {
  addModel(1, 0);
  SolveStandIn solver;
  h->quietSetup = 1;
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->quietSetup, 0);
  // Turns the same context into an internal one; the flag, cleared by the solve before, must be
  // set again and now survives.
  h->isUserContext = 0;
  h->quietSetup = 1;
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->quietSetup, 1);
}

// The factor 4 and centre 3 given to variable 1 must be back at 1 and 0, which means no scaling,
// once option 1008 is 5.
TEST_F(SolveTest, ProductHessianResetsVariableScalings) {
  addModel(2, 0);
  ASSERT_EQ(OB_set_var_scaling(h, 1, 4.0, 3.0), 0);
  ASSERT_EQ(OB_set_int_param(h, 1008, 5), 0);
  SolveStandIn solver;
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->app_xScaleFactors[1], 1.0);
  EXPECT_EQ(h->app_xScaleCenters[1], 0.0);
}

// app_lambda holds the constraint multipliers first and the bound multipliers after them, so with
// one constraint the two variables sit at indices 1 and 2.
TEST_F(SolveTest, BoundMultipliersCarryOverToTheNextSolve) {
  addModel(2, 1);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 1.0), 0);
  const double initial[2] = {0.5, -0.5};
  ASSERT_EQ(OB_set_var_dual_init_values_all(h, initial), 0);
  SolveStandIn solver;
  double seen[2] = {0, 0};
  // Runs in both solves below: it notes the multipliers the driver would start from, then stores 3
  // and 4 as the result. seen is captured by reference and so holds the values of the latest
  // solve.
  solver.onSolve = [&](OBX_context *ctx) {
    seen[0] = ctx->app_lambda[1];
    seen[1] = ctx->app_lambda[2];
    ctx->app_lambda[1] = 3.0;  // the solve's bound multipliers
    ctx->app_lambda[2] = 4.0;
  };
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(seen[0], 0.5);
  EXPECT_EQ(seen[1], -0.5);
  double duals[2] = {0, 0};
  ASSERT_EQ(OB_get_var_dual_values_all(h, duals), 0);
  EXPECT_EQ(duals[0], 3.0);
  EXPECT_EQ(duals[1], 4.0);
  // A changed structure starts the next solve from the multipliers just returned.
  h->app_lambda[1] = h->app_lambda[2] = 0.0;
  // The array was zeroed just before, so the 3 and 4 seen next must come from the values saved at
  // the end of the last solve, not from leftovers in app_lambda or from the initial 0.5 and -0.5.
  ASSERT_EQ(OB_chg_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(seen[0], 3.0);
  EXPECT_EQ(seen[1], 4.0);
}

TEST_F(SolveTest, TimersOfAMixedIntegerSolveStopAfterTheHandOver) {
  addModel(1, 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  FakeClock clock;
  FakeClock::set(100, 0);
  // The SolveStandIn does no real work, so the test relies on the clock's step for measurable time
  // between the start and the stop of the timers.
  FakeClock::setStep(1000);
  SolveStandIn solver;
  ASSERT_EQ(OB_solve(h), 0);
  double cpu = 0, real = 0;
  ASSERT_EQ(OB_get_solve_time_cpu(h, &cpu), 0);
  ASSERT_EQ(OB_get_solve_time_real(h, &real), 0);
  EXPECT_GT(cpu, 0.0);
  EXPECT_GT(real, 0.0);
}

}  // namespace
