// Finite-difference first derivatives: the step rules, accuracy on HS071, the recovery from
// evaluation errors, integer steps with the incumbent check, the error-test rows, the thread
// message and the counting of differenced callbacks.
#include "eval/findiff.h"

#include <gtest/gtest.h>
#include <math.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "driver/findiff_setup.h"
#include "presolve/presolve_data.h"
#include "eval/eval_wrappers.h"
#include "support/context_fixture.h"
#include "support/eval_support.h"
#include "support/hs071.h"
#include "support/model_support.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// A scripted function of the older interface that records the points it is asked for.
struct Scripted {
  std::function<int(const double *x, double *obj, double *c)> eval;
  std::vector<double> firstCoordinates;
  std::mutex mutex;
};
// The callback ignores its user pointer, so tests reach it through this one global. define()
// resets both the function and the recorded points, which keeps one test's script from leaking
// into the next.
Scripted scripted;

int recordingScriptedFunc(int, int, int, int, int, const double *x, const double *, double *obj,
                          double *c, double *, double *, double *, double *, void *) {
  {
    // The lock covers only the recording and is released before scripted.eval runs. Scripted
    // functions may therefore run at the same time on several threads and should work only on
    // their arguments.
    std::lock_guard<std::mutex> lock(scripted.mutex);
    scripted.firstCoordinates.push_back(x[0]);
  }
  return scripted.eval(x, obj, c);
}

// One variable in [lo, up] at x0, no constraints, the scripted function; optionally integer.
class OneVariable : public ContextTest {
 protected:
  // Has to run before the other helpers, since they change fields of the context built here. The
  // default function is x^2, so the exact derivative at x0 = 0.5 is 1.
  void define(double lo, double up, double x0, bool integer = false) {
    const int type = integer ? 1 : 0;
    ASSERT_EQ(initProblem(ctx, integer ? 1 : 0, 1, 0, 0, 0, &type, &lo, &up, 0, nullptr, nullptr,
                          nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, &x0,
                          nullptr),
              0);
    OBX_set_func_callback(ctx, recordingScriptedFunc);
    ctx->mip_relaxable = 0;
    setupFindiffFields(ctx);
    setupHonorBounds(ctx);
    scripted.eval = [](const double *x, double *obj, double *) {
      *obj = x[0] * x[0];
      return 0;
    };
    scripted.firstCoordinates.clear();
    x[0] = x0;
    // Drops anything printed during setup, so that a test can compare the whole of out.text.
    out.text.clear();
  }
  // Overrides the entry that setupHonorBounds filled in define(), so a call before define() would
  // be overwritten.
  void honourBounds(int value) { ctx->app_honorBnds[0] = value; }
  void setRelativeStep(double r) {
    allocDoubleArray(ctx, &ctx->app_findiffRelStepSizes, 1);
    ctx->app_findiffRelStepSizes[0] = r;
  }
  // The last two arguments choose the step: (1, 1) is the forward step, while (1, 0) and (2, 0)
  // are the first and second steps of a central difference. The 0 before x is the variable's
  // index.
  double forwardStep() { return findiffStepSize(ctx, nullptr, 0, x, 1, 1); }
  // Evaluates at x (the base values of the older interface), then the gradient.
  int gradient() {
    // A forward difference subtracts this base value, so app_obj has to belong to the current x
    // before evalGradient runs.
    EXPECT_EQ(callbackForFC(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr), 0);
    // Removes the base point, so that the recorded list holds just the points evalGradient asks
    // for, in the order they were tried.
    scripted.firstCoordinates.clear();
    return evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
  }
  double x[1] = {};
  double g[1] = {};
};

// The expected step is 2^-26, the square root of 2^-52, times max(1, |x|). At 0.5 the factor is 1,
// and at -300 it is 300. The step stays positive although x is negative.
TEST_F(OneVariable, DefaultForwardStepGrowsWithTheMagnitude) {
  define(-1e20, 1e20, 0.5);
  EXPECT_EQ(forwardStep(), 1.4901161193847656e-8);
  EXPECT_EQ(forwardStep(), kFindiffForwardStep);
  x[0] = -300.0;
  EXPECT_EQ(forwardStep(), 300.0 * 1.4901161193847656e-8);
}

// x sits on its honoured upper bound 1, yet the first central step still goes up and the second
// goes down by the same length. That length, 6.0555e-6, is 2^-52 raised to 0.333333, which is
// slightly more than the exact cube root 6.05545e-6.
TEST_F(OneVariable, CentralStepsIgnoreBoundsAndGiveBothSigns) {
  define(0.0, 1.0, 1.0);
  honourBounds(1);
  EXPECT_EQ(findiffStepSize(ctx, nullptr, 0, x, 1, 0), 6.055527206397526e-6);
  EXPECT_EQ(findiffStepSize(ctx, nullptr, 0, x, 2, 0), -kFindiffCentralStep);
}

// Precedence runs from the per-variable step through the option to the derived step. A NaN entry
// counts as not given, so the option's 1e-4 applies again, and a negative entry keeps its sign and
// makes the difference a backward one.
TEST_F(OneVariable, TheOptionAndAPerVariableStepReplaceTheDerivedStep) {
  define(-1e20, 1e20, 0.5);
  ctx->findiff_relstepsize = 1e-4;
  EXPECT_EQ(forwardStep(), 1e-4);
  setRelativeStep(NAN);  // ignored
  EXPECT_EQ(forwardStep(), 1e-4);
  setRelativeStep(-3e-3);
  EXPECT_EQ(forwardStep(), -3e-3);
}

// The forward step is sqrt(1e-10 / 4) = 5e-6, from the error bound and the curvature factor
// together. The central step uses the error bound alone, raised to 0.333333, so the factor 4 must
// not show up there.
TEST_F(OneVariable, TheNoiseEstimateSetsTheDerivedStep) {
  define(-1e20, 1e20, 0.5);
  ctx->findiffErrBound = 1e-10;
  ctx->findiffCurvFactor = 4.0;
  EXPECT_DOUBLE_EQ(forwardStep(), 5e-6);
  EXPECT_DOUBLE_EQ(findiffStepSize(ctx, nullptr, 0, x, 1, 0), pow(1e-10, 0.333333));
}

// One row of the table below: a variable at x0 in [lo, up], the honour setting, an optional
// per-variable step and the step that must come out.
struct BoundCase {
  const char *name;
  double lo, up, x0;
  int honour;
  double relStep;  // 0: default
  double step;     // expected; NAN: the default forward step
};

class ForwardStepBounds : public OneVariable, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ForwardStepBounds, KeepsHonouredBounds) {
  const BoundCase &k = GetParam();
  define(k.lo, k.up, k.x0);
  honourBounds(k.honour);
  if (k.relStep != 0.0) setRelativeStep(k.relStep);
  // NaN compares unequal to everything, itself included, so it can mark the default in the table
  // but has to be translated before EXPECT_EQ.
  EXPECT_EQ(forwardStep(), isnan(k.step) ? kFindiffForwardStep : k.step);
}

// A step that would cross an honoured bound is reversed if the other side has room, as at x = 1 in
// [0, 1]. If neither side has room for 2^-26 = 1.49e-8, the step shrinks to the larger gap: 1e-9
// from the edge of [0, 1e-9], and 5e-10 from its middle, where the positive direction wins.
// Settings 0 and 2 leave the step alone. With lo = up there is no room at all, and the plain step
// is kept rather than a step of zero.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ForwardStepBounds,
    ::testing::Values(
        BoundCase{"AtUpperBoundReverses", 0.0, 1.0, 1.0, 1, 0.0, -kFindiffForwardStep},
        BoundCase{"AtUpperBoundNotHonouredLeaves", 0.0, 1.0, 1.0, 0, 0.0, NAN},
        BoundCase{"InitialPointHonouringLeaves", 0.0, 1.0, 1.0, 2, 0.0, NAN},
        BoundCase{"UpperOnlyReverses", -1e20, 1.0, 1.0, 1, 0.0, -kFindiffForwardStep},
        BoundCase{"TinyBoxCutsTheStep", 0.0, 1e-9, 0.0, 1, 0.0, 1e-9},
        BoundCase{"TinyBoxHalvesTheStep", 0.0, 1e-9, 5e-10, 1, 0.0, 5e-10},
        BoundCase{"BackwardStepAtLowerBoundReverses", 0.0, 1.0, 0.0, 1, -1e-6, 1e-6},
        BoundCase{"BackwardStepInsideStays", 0.0, 1.0, 0.5, 1, -1e-6, -1e-6},
        BoundCase{"FixedVariableKeepsThePlainStep", 0.5, 0.5, 0.5, 1, 0.0, NAN}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

// A variable classified as fixed keeps the plain step while its bounds agree to 2^-51 relative;
// bounds further apart are kept like any others.
TEST_F(OneVariable, FixedVariableBoundsDifferBeyondTwoToTheMinus51) {
  // This is two spacings of the doubles just above 1, so 1 + 2^-51 is represented exactly and the
  // test sits right on the tolerance.
  constexpr double kTwoToMinus51 = 4.440892098500626e-16;
  define(1.0, 1.0 + kTwoToMinus51, 1.0);
  honourBounds(1);
  // Sets the fixed classification by hand, so that the comparison of the two bounds decides the
  // outcome in both halves of the test.
  ctx->app_xBndType[0] = 4;
  EXPECT_EQ(forwardStep(), kFindiffForwardStep);
  // Three spacings above 1, again exact, and just beyond the tolerance.
  const double up = 1.0 + 1.5 * kTwoToMinus51;
  // The step rule reads the original bounds, so it is this array that has to change. With x moved
  // to the new upper bound, the only room is downwards, and the step is cut to the full width of 3
  // * 2^-52.
  ctx->app_xUpBndsOrig[0] = up;
  x[0] = up;
  EXPECT_EQ(forwardStep(), -(up - 1.0));
}

// Under gradopt 2 the code -502 makes the step shrink and the evaluation repeat. When no step
// works, evalGradient itself returns -1 and the callback's code is found in returnCode.
TEST_F(OneVariable, ForwardStepIsHalvedAfterEvaluationErrorsUntilMachineEpsilon) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 2;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = 1.0;
    // The base point succeeds and every other point fails, so no halved step can rescue the
    // difference.
    return x[0] == 0.5 ? 0 : -502;
  };
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(ctx->status, 5);
  // Steps 2^-26 .. 2^-52, each tried once.
  ASSERT_EQ(scripted.firstCoordinates.size(), 27u);
  // Doubles just above 0.5 are 2^-53 apart, so even the last step of 2^-52 gives a point different
  // from x.
  EXPECT_EQ(scripted.firstCoordinates.back(), 0.5 + kMachineEpsilon);
}

// f = x^2 fails beyond its upper bound 6, which is not honoured: halving the step until x + h
// rounds to x must not difference x with itself (a derivative of 0 instead of 12).
TEST_F(OneVariable, HalvingEndsWithTheErrorWhenTheStepNoLongerMovesX) {
  define(-1e20, 6.0, 6.0);
  honourBounds(0);
  ctx->gradopt = 2;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = x[0] * x[0];
    return x[0] > 6.0 ? -502 : 0;
  };
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(ctx->status, 5);
  // Doubles just above 6 are 2^-50 apart, so adding 2^-51 or less gives 6 back. There f succeeds,
  // and the quotient (36 - 36) / h would pass for a derivative. Hence 6 itself must not be among
  // the points tried.
  for (double tried : scripted.firstCoordinates) EXPECT_GT(tried, 6.0);
}

// A context whose finite-difference fields were never set up (both zero) still steps.
TEST_F(OneVariable, StepDataNotSetUpGiveTheDefaultSteps) {
  define(-1e20, 1e20, 0.5);
  // Put into the rule literally, an error bound of zero would give a step of zero and a division
  // by it.
  ctx->findiffErrBound = 0.0;
  ctx->findiffCurvFactor = 0.0;
  EXPECT_EQ(forwardStep(), kFindiffForwardStep);
  EXPECT_DOUBLE_EQ(findiffStepSize(ctx, nullptr, 0, x, 1, 0), kFindiffCentralStep);
}

// The first step, 2^-26 = 1.49e-8, lies beyond the 1e-8 limit and fails; its half, 7.45e-9,
// succeeds, which makes two evaluations. The quotient must divide by the halved step: using the
// first one would give about 0.5 instead of 1.
TEST_F(OneVariable, AHalvedStepThatWorksGivesTheDerivative) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 2;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = x[0] * x[0];
    return x[0] - 0.5 > 1e-8 ? -502 : 0;
  };
  EXPECT_EQ(gradient(), 0);
  EXPECT_NEAR(g[0], 1.0, 1e-7);
  EXPECT_EQ(scripted.firstCoordinates.size(), 2u);
}

// The upper central point, 0.5 + 6.06e-6, lies beyond the 1e-6 limit and fails. The next point
// tried is the plain forward one at 0.5 + 1.49e-8: the central step is not halved, and its lower
// point is not asked for.
TEST_F(OneVariable, CentralDifferenceFallsBackToForward) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 3;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = x[0] * x[0];
    return x[0] - 0.5 > 1e-6 ? -502 : 0;
  };
  EXPECT_EQ(gradient(), 0);
  EXPECT_NEAR(g[0], 1.0, 1e-7);
  EXPECT_EQ(scripted.firstCoordinates,
            (std::vector<double>{0.5 + kFindiffCentralStep, 0.5 + kFindiffForwardStep}));
}

// Only -502 leads to a retry. With -504 the call ends after the first perturbed point, although
// gradopt 3 would have had a forward difference to fall back on.
TEST_F(OneVariable, OtherFailuresStopWithTheirCode) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 3;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = 0.0;
    return x[0] == 0.5 ? 0 : -504;
  };
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(ctx->returnCode, -504);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(scripted.firstCoordinates.size(), 1u);
}

TEST_F(OneVariable, AfterPresolveEliminationsTheForwardBaseIsEvaluatedAfresh) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 2;
  // Skipping callbackForFC and planting a wrong base value makes it visible whether evalGradient
  // trusts app_obj or evaluates it again.
  ctx->app_obj = 123.0;  // stale: presolve moved the point since
  EXPECT_EQ(evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr, nullptr,
                         nullptr, nullptr),
            0);
  // The quotient is about (0.25 - 123) / 1.49e-8 = -8.2e9.
  EXPECT_LT(g[0], -1e8);  // the stale base value was used
  allocMemory(ctx, &ctx->presolveData, sizeof(PresolveData));
  // One presolve record is enough to make evalGradient evaluate the base point itself. It then
  // overwrites app_obj with 0.25, and the two recorded points are the base and the forward one.
  ctx->presolveData->numRecords = 1;
  scripted.firstCoordinates.clear();
  EXPECT_EQ(evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr, nullptr,
                         nullptr, nullptr),
            0);
  EXPECT_EQ(ctx->app_obj, 0.25);
  EXPECT_NEAR(g[0], 1.0, 1e-7);
  EXPECT_EQ(scripted.firstCoordinates.size(), 2u);
}

TEST_F(OneVariable, ThreadLineIsPrintedOncePerContext) {
  define(-1e20, 1e20, 0.5);
  ctx->gradopt = 2;
  ctx->findiff_numthreads = 1;
  EXPECT_EQ(gradient(), 0);
  // The second call must add nothing, because the comparison below is with the entire output.
  EXPECT_EQ(gradient(), 0);
  EXPECT_EQ(out.text, "Ombrix performing finite-difference gradient computation with 1 thread.\n");
}

// The points are listed in the order in which they must be tried, and the derivative is the
// expected difference quotient of x^3, not its exact derivative.
struct IntegerCase {
  const char *name;
  double lo, up, x0;
  std::vector<double> points;
  double derivative;
};

class IntegerSteps : public OneVariable, public ::testing::WithParamInterface<IntegerCase> {};

// gradopt 2 asks for forward differences, but an integer variable with room on both sides is still
// differenced centrally, using x + 1 and x - 1.
TEST_P(IntegerSteps, UseUnitSteps) {
  const IntegerCase &k = GetParam();
  define(k.lo, k.up, k.x0, true);
  ctx->gradopt = 2;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = x[0] * x[0] * x[0];
    return 0;
  };
  // A value no case can produce, so the zero expected when no step fits must really have been
  // written.
  g[0] = 99.0;
  EXPECT_EQ(gradient(), 0);
  EXPECT_EQ(scripted.firstCoordinates, k.points);
  EXPECT_EQ(g[0], k.derivative);
}

// From x = 2 in [0, 5] the points 3 and 1 give (27 - 1) / 2 = 13, where the exact derivative is
// 12. At a bound only the inner neighbour is used: 27 - 8 = 19 both from 3 down to 2 and from 2 up
// to 3.
INSTANTIATE_TEST_SUITE_P(
    Steps, IntegerSteps,
    ::testing::Values(IntegerCase{"InsideIsCentral", 0.0, 5.0, 2.0, {3.0, 1.0}, (27.0 - 1.0) / 2.0},
                      IntegerCase{"AtUpperGoesDown", 0.0, 3.0, 3.0, {2.0}, 27.0 - 8.0},
                      IntegerCase{"AtLowerGoesUp", 2.0, 9.0, 2.0, {3.0}, 27.0 - 8.0},
                      // No unit step fits: no evaluation and a zero entry (not a division by 0).
                      IntegerCase{"NoRoomGivesZero", 0.0, 0.5, 0.25, {}, 0.0}),
    [](const ::testing::TestParamInfo<IntegerCase> &info) {
      return std::string(info.param.name);
    });

// An integer variable neither halves its unit step nor falls back to a forward difference:
// (upper bound, gradopt) -> the one perturbed point tried.
struct IntegerErrorCase {
  const char *name;
  double up;
  int gradopt;
  double point;
};

class IntegerStepErrors : public OneVariable,
                          public ::testing::WithParamInterface<IntegerErrorCase> {};

TEST_P(IntegerStepErrors, EndTheCall) {
  const IntegerErrorCase &k = GetParam();
  define(0.0, k.up, 2.0, true);
  ctx->gradopt = k.gradopt;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = x[0];
    // The base point x = 2 succeeds and both of its integer neighbours fail.
    return x[0] == 2.0 ? 0 : -502;
  };
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(scripted.firstCoordinates, std::vector<double>{k.point});
}

// In [0, 5] the point 3 fails, and neither 1 nor a shorter step is tried. In [0, 2] x lies on its
// upper bound, so the difference goes down to 1, and a halved step would have shown up as 1.5.
INSTANTIATE_TEST_SUITE_P(
    Steps, IntegerStepErrors,
    ::testing::Values(IntegerErrorCase{"CentralDoesNotFallBack", 5.0, 3, 3.0},
                      IntegerErrorCase{"ForwardDoesNotHalve", 2.0, 2, 1.0}),
    [](const ::testing::TestParamInfo<IntegerErrorCase> &info) {
      return std::string(info.param.name);
    });

// Passing bestX and bestObj turns the incumbent check on. A lower objective replaces both, but
// only at points that the check is applied to.
TEST_F(OneVariable, IncumbentCheckTakesBetterFeasibleIntegerPoints) {
  define(0.0, 5.0, 2.0, true);
  ctx->gradopt = 2;
  scripted.eval = [](const double *x, double *obj, double *) {
    *obj = (x[0] - 1.0) * (x[0] - 1.0);
    return 0;
  };
  ASSERT_EQ(callbackForFC(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr), 0);
  double bestX[1] = {-1.0}, bestObj = 10.0;
  // x itself is checked, then x + 1 (f = 4), but not x - 1 (f = 0).
  EXPECT_EQ(evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, bestX, &bestObj, nullptr,
                         nullptr),
            0);
  // f(2) = 1 beats the initial 10 and f(3) = 4 does not beat 1. A result of 0 would mean that x -
  // 1 had been checked too.
  EXPECT_EQ(bestObj, 1.0);
  EXPECT_EQ(bestX[0], 2.0);
  // A point outside the bounds is not taken: from x = 5 only x - 1 = 4 is checked (f = 9).
  x[0] = 5.0;
  // Only the working bound moves; app_xUpBndsOrig, which the step rule reads, stays at 5. So the
  // step from 5 still goes down to 4, while 5 itself is now infeasible.
  ctx->app_xUpBnds[0] = 4.5;
  ASSERT_EQ(callbackForFC(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, nullptr), 0);
  // The earlier incumbent of 1 would hide f(4) = 9, so the search starts again from 10.
  bestObj = 10.0;
  EXPECT_EQ(evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, nullptr, bestX, &bestObj, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(bestObj, 9.0);
  EXPECT_EQ(bestX[0], 4.0);
  // The context holds the incumbent's objective as well, next to the caller's variable.
  EXPECT_EQ(ctx->bestObj, 9.0);
}

// HS071 under the older interface.
class Hs071Differences : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_EQ(defineHs071(ctx), 0);
    setupHonorBounds(ctx);
  }
  // The mode and thread count are set before setupFindiffFields runs, and the base values are
  // computed before evalGradient, which subtracts them in forward mode.
  void differences(int gradopt, int threads) {
    ctx->gradopt = gradopt;
    ctx->findiff_numthreads = threads;
    setupFindiffFields(ctx);
    ASSERT_EQ(callbackForFC(ctx, x, &ctx->app_obj, ctx->app_c, g, jac, nullptr), 0);
    // Read after the base evaluation, so that evaluations counts the perturbed points alone.
    const int before = ctx->numFCEvals;
    ASSERT_EQ(evalGradient(ctx, x, &ctx->app_obj, ctx->app_c, g, jac, nullptr, nullptr, nullptr,
                           nullptr),
              0);
    evaluations = ctx->numFCEvals - before;
  }
  // Largest error relative to max(1, |exact|) over gradient and Jacobian.
  double worstError() const {
    double exactG[kHs071N], exactJ[kHs071NnzJ];
    hs071Gradient(x, exactG);
    hs071Jacobian(x, exactJ);
    double worst = 0.0;
    for (int i = 0; i < kHs071N; i++)
      worst = fmax(worst, fabs(g[i] - exactG[i]) / fmax(1.0, fabs(exactG[i])));
    for (int k = 0; k < kHs071NnzJ; k++)
      worst = fmax(worst, fabs(jac[k] - exactJ[k]) / fmax(1.0, fabs(exactJ[k])));
    return worst;
  }
  // Close to the known solution of HS071; the components above 1 also exercise the scaling of the
  // steps.
  double x[kHs071N] = {1.0, 4.743, 3.82115, 1.37941};
  double g[kHs071N] = {};
  double jac[kHs071NnzJ] = {};
  int evaluations = 0;
};

TEST_F(Hs071Differences, ForwardDifferencesMatchTheAnalyticDerivatives) {
  differences(2, 1);
  EXPECT_LT(worstError(), 1e-7);  // about sqrt(eps) times the curvature
  // One perturbed point per variable serves the objective and all constraints together.
  EXPECT_EQ(evaluations, kHs071N);
}

TEST_F(Hs071Differences, CentralDifferencesAreMoreAccurate) {
  differences(3, 1);
  EXPECT_LT(worstError(), 2e-10);  // about eps^(2/3) times the third derivative
  EXPECT_EQ(evaluations, 2 * kHs071N);
}

TEST_F(Hs071Differences, ParallelRegionSaysHowManyThreadsItRuns) {
  out.text.clear();
  differences(2, 3);
  EXPECT_EQ(out.text,
            "Ombrix performing finite-difference gradient computation in parallel with 3 "
            "threads.\n");
}

// Exact equality is required rather than closeness: the number of threads must change neither the
// steps nor the points, and so not a single bit of the result.
TEST_F(Hs071Differences, ParallelDifferencesGiveTheSameValues) {
  differences(3, 1);
  const std::vector<double> serial(g, g + kHs071N);
  const std::vector<double> serialJac(jac, jac + kHs071NnzJ);
  out.text.clear();
  differences(3, 3);
  EXPECT_EQ(std::vector<double>(g, g + kHs071N), serial);
  EXPECT_EQ(std::vector<double>(jac, jac + kHs071NnzJ), serialJac);
  EXPECT_EQ(evaluations, 2 * kHs071N);
}

TEST_F(Hs071Differences, ForwardDifferencesKeepTheLagrangianRowsOfTheErrorTest) {
  // Has to be set before differences(), because the error-test data are prepared by the setup
  // inside it.
  ctx->findiff_terminate = 1;
  ctx->app_lambda[0] = 2.0;
  ctx->app_lambda[1] = -0.5;
  differences(2, 1);
  ASSERT_EQ(ctx->findiffErrEstActive, 1);
  double c[kHs071M];
  hs071Constraints(x, c);
  // Entry n of findiffLagValues belongs to x itself, and entry i < n to x with variable i moved by
  // findiffSteps[i]. Each holds the objective plus lambda times the constraints, here f + 2 c0 -
  // 0.5 c1.
  EXPECT_DOUBLE_EQ(ctx->findiffLagValues[kHs071N],
                   hs071Objective(x) + 2.0 * c[0] - 0.5 * c[1]);
  double xp[kHs071N] = {x[0], x[1], x[2], x[3]};
  // Rebuilds one perturbed point from the stored step, which shows that steps and Lagrangian
  // values share the same index.
  xp[2] += ctx->findiffSteps[2];
  hs071Constraints(xp, c);
  EXPECT_DOUBLE_EQ(ctx->findiffLagValues[2], hs071Objective(xp) + 2.0 * c[0] - 0.5 * c[1]);
  EXPECT_EQ(ctx->findiffSteps[0], kFindiffForwardStep);
  EXPECT_EQ(ctx->findiffSteps[1], 4.743 * kFindiffForwardStep);
  // The point and the multipliers are kept together with the rows.
  EXPECT_EQ(ctx->findiffErrEstX[3], x[3]);
  EXPECT_EQ(ctx->findiffErrEstLambda[1], -0.5);
}

// Current interface: callbacks without derivative routines.
struct CallbackRecord {
  int calls = 0;
  int code = 0;
};

// c0 = x0² + x0 x1 (callback P, which also evaluates the objective x1³), listed twice in its
// Jacobian pattern for (0, 0).
int functionP(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  // The count is updated atomically because the callbacks can be called from the threads of the
  // parallel region.
  CallbackRecord *r = static_cast<CallbackRecord *>(user);
#pragma omp atomic
  r->calls++;
  const double *x = req->x;
  *res->obj = x[1] * x[1] * x[1];
  res->c[0] = x[0] * x[0] + x[0] * x[1];
  // The code is returned everywhere except at (1, 2). With the default x it therefore hits only
  // perturbed points, and a test that moves x makes the base evaluation fail instead.
  return req->x[0] == 1.0 && req->x[1] == 2.0 ? 0 : r->code;
}

// c1 = 3 x0 (callback Q).
int functionQ(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  CallbackRecord *r = static_cast<CallbackRecord *>(user);
#pragma omp atomic
  r->calls++;
  res->c[0] = 3.0 * req->x[0];
  return 0;
}

class ModelDifferences : public ::testing::Test {
 protected:
  // Builds the objective x1^3 with c0 = x0^2 + x0 x1 + 5 x1 and c1 = 3 x0. The 5 x1 is a linear
  // term known to the model, so its derivative is exact and is added to the differenced part.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 5.0), 0);
    const int consP[1] = {0}, consQ[1] = {1};
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, consP, functionP, &p), 0);
    ASSERT_EQ(OB_add_eval_callback(h, 0, 1, consQ, functionQ, &q), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, p, &recordP), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, q, &recordQ), 0);
    const int gradVars[2] = {0, 1};
    // Entry (0, 0) appears first and last on purpose. The null routine in the next call is what
    // makes the callback be differenced.
    const int jcP[3] = {0, 0, 0}, jvP[3] = {0, 1, 0};
    ASSERT_EQ(OB_set_cb_grad(h, p, 2, gradVars, 3, jcP, jvP, nullptr), 0);
    const int jcQ[1] = {1}, jvQ[1] = {0};
    ASSERT_EQ(OB_set_cb_grad(h, q, 0, nullptr, 1, jcQ, jvQ, nullptr), 0);
  }
  // Finds an entry of the model's merged Jacobian by its indices, so the tests do not depend on
  // its order; -1 means that the pattern lacks it.
  int64_t jacPos(int con, int var) const {
    for (int64_t k = 0; k < h->app_nnzJ; k++)
      if (h->app_jacIndexCons[k] == con && h->app_jacIndexVars[k] == var) return k;
    return -1;
  }
  // obj and c need no values beforehand, since each differenced callback evaluates its own base
  // point inside the call.
  int gradient() {
    return evalGradient(h, x, &obj, c, g, h->app_jac, nullptr, nullptr, nullptr, nullptr);
  }
  ModelContext h;
  EvalCallback *p = nullptr;
  EvalCallback *q = nullptr;
  CallbackRecord recordP, recordQ;
  double x[2] = {1.0, 2.0};
  double obj = 0.0;
  double c[2] = {};
  double g[2] = {};
};

TEST_F(ModelDifferences, DifferencesAddToTheExactPartsAndCountTheAverage) {
  ASSERT_EQ(solveForEval(h), 0);
  ASSERT_EQ(p->gradoptUsed, kGradoptForward);
  // Changing the option after the solve setup has no effect on this call: the mode was fixed in
  // gradoptUsed.
  h->gradopt = 1;
  EXPECT_EQ(gradient(), 0);
  EXPECT_NEAR(g[0], 0.0, 1e-12);
  EXPECT_NEAR(g[1], 12.0, 1e-6);
  // The repeated pattern entry (0, 0) is differenced once: 2 x0 + x1, not twice that.
  EXPECT_NEAR(h->app_jac[jacPos(0, 0)], 4.0, 1e-6);
  EXPECT_NEAR(h->app_jac[jacPos(0, 1)], 1.0 + 5.0, 1e-6);
  EXPECT_NEAR(h->app_jac[jacPos(1, 0)], 3.0, 1e-6);
  // P: base + 2 variables; Q: base + variable 0 only (variable 1 is not in its pattern).
  EXPECT_EQ(recordP.calls, 3);
  EXPECT_EQ(recordQ.calls, 2);
  // The count rises by the average over the two callbacks in integer arithmetic, so 5 calls give
  // 2.
  EXPECT_EQ(h->numFCEvals, (3 + 2) / 2);
  EXPECT_EQ(h->numGAEvals, 0);
}

// f = x0^2 x1 by a callback with its own gradient routine and no derivative mode of its own.
int squareTimesFunc(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                    void *) {
  *res->obj = req->x[0] * req->x[0] * req->x[1];
  return 0;
}
int squareTimesGrad(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                    void *user) {
  // The user pointer is a plain counter, which tells whether the routine or the differences
  // supplied the gradient.
  ++*static_cast<int *>(user);
  res->objGrad[0] = 2.0 * req->x[0] * req->x[1];
  res->objGrad[1] = req->x[0] * req->x[0];
  return 0;
}

TEST(CallbackDerivativeMode, FollowsOptionGradoptAnewAtEverySolve) {
  ModelContext h;
  EvalCallback *cb = nullptr;
  int gradCalls = 0;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_eval_callback_one(h, -1, squareTimesFunc, &cb), 0);
  // The -1 with a null index list stands for a dense objective gradient, so the routine fills an
  // entry for each of the two variables.
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, 0, nullptr, nullptr, squareTimesGrad), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, cb, &gradCalls), 0);
  double x[2] = {1.0, 2.0}, obj = 0.0, g[2] = {};
  auto gradient = [&] {
    // Clears the previous result, so values from the routine cannot pass for differenced ones.
    g[0] = g[1] = 0.0;
    return evalGradient(h, x, &obj, nullptr, g, h->app_jac, nullptr, nullptr, nullptr, nullptr);
  };
  ASSERT_EQ(solveForEval(h), 0);
  ASSERT_EQ(gradient(), 0);
  EXPECT_EQ(gradCalls, 1);
  ASSERT_EQ(OB_set_int_param_by_name(h, "gradopt", 2), 0);
  ASSERT_EQ(solveForEval(h), 0);
  // The callback's own setting stays on "follow the option", and only gradoptUsed is resolved at
  // each solve. Overwriting the setting would freeze the first choice for later solves.
  EXPECT_EQ(cb->gradopt, kGradoptFollowOption);
  EXPECT_EQ(cb->gradoptUsed, kGradoptForward);
  ASSERT_EQ(gradient(), 0);
  EXPECT_EQ(gradCalls, 1);  // differenced, not the routine
  EXPECT_NEAR(g[0], 4.0, 1e-6);
  EXPECT_NEAR(g[1], 1.0, 1e-6);
}

TEST_F(ModelDifferences, CentralDifferencesOfACallback) {
  ASSERT_EQ(OB_set_cb_gradopt(h, p, kGradoptCentral), 0);
  ASSERT_EQ(solveForEval(h), 0);
  EXPECT_EQ(gradient(), 0);
  EXPECT_NEAR(g[1], 12.0, 1e-9);
  EXPECT_NEAR(h->app_jac[jacPos(0, 0)], 4.0, 1e-9);
  // One base evaluation plus two points for each of the two variables.
  EXPECT_EQ(recordP.calls, 1 + 4);
}

TEST_F(ModelDifferences, AFailedBaseEvaluationEndsTheCall) {
  ASSERT_EQ(solveForEval(h), 0);
  // Moves the base away from (1, 2), so P fails on its very first call. A failed base is not
  // retried, even with -502, because there is no step to shorten.
  x[0] = 0.0;
  recordP.code = -502;
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(h->returnCode, -502);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(recordP.calls, 1);
}

TEST_F(ModelDifferences, AFailureInTheRegionStopsTheDifferences) {
  ASSERT_EQ(solveForEval(h), 0);
  // The base succeeds and the first perturbed point fails with a code that is not one of the known
  // ones, so it is reported as -500. It is not retried, and Q is never reached.
  recordP.code = -3;
  EXPECT_EQ(gradient(), -1);
  EXPECT_EQ(h->returnCode, -500);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(recordP.calls, 2);
  EXPECT_EQ(recordQ.calls, 0);
  EXPECT_NE(h.takeOutput().find("ERROR: User routine for funcCallback returned -500.\n"),
            std::string::npos);
}

// An exception must not leave an OpenMP parallel region, so the failure has to be carried out of
// it and raised afterwards. Catching ErrorExit here shows that this happens.
TEST_F(ModelDifferences, AnOutOfMemoryExitInTheRegionLeavesAfterIt) {
  ASSERT_EQ(solveForEval(h), 0);
  h->findiff_numthreads = 1;  // one thread, so the captured output is written by one thread
  bool unwound = false;
  {
    // Allocations 0-5 are made before the region (base values, entry lists); the 7th is the
    // thread's work array, made after the region printed its thread line.
    AllocationFailure failure(6);
    try {
      gradient();
    } catch (const ErrorExit &e) {
      unwound = e.code == -503;
    }
  }
  EXPECT_TRUE(unwound);
  EXPECT_EQ(h->returnCode, -503);
  // rfind with position 0 tests whether the output starts with this text and leaves open what
  // follows it.
  EXPECT_EQ(h.takeOutput().rfind(
                "Ombrix performing finite-difference gradient computation with 1 thread.\n"
                "ERROR: Not enough memory.\n",
                0),
            0u);
}

}  // namespace
