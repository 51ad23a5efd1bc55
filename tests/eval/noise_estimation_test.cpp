// Noise estimation by forward-difference tables, the relative-step setter and the gradient
// error test of forward differences.
#include "eval/noise_estimation.h"

#include <gtest/gtest.h>
#include <math.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "api/eval_callback.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "core/utilities.h"
#include "driver/findiff_setup.h"
#include "eval/eval_wrappers.h"
#include "support/context_fixture.h"
#include "support/eval_support.h"
#include "support/model_support.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// The script of the running test. The callback reaches it through globals, so a test has to assign
// it before the first evaluation; define() leaves it as it was.
std::function<double(const double *x)> objective;
// Each evaluated point in call order, so points[0] is the first one and the size is the number of
// calls since define().
std::vector<std::vector<double>> points;
int numVars = 0;
std::mutex pointsMutex;  // the error bounds may evaluate in parallel

int objectiveFunc(int, int, int, int, int, const double *x, const double *, double *obj,
                  double *, double *, double *, double *, double *, void *) {
  // Held during the objective call too, so a scripted objective may read points.size() without a
  // race. The point is stored first, so that count already includes the current evaluation.
  std::lock_guard<std::mutex> lock(pointsMutex);
  points.emplace_back(x, x + numVars);
  *obj = objective(x);
  return 0;
}

// n unbounded-or-boxed variables, no constraints, the scripted objective.
class NoiseTest : public ContextTest {
 protected:
  // m linear constraints without Jacobian entries (they add nothing to the Lagrangian).
  void define(int n, double lo, double up, double x0, int m = 0) {
    // The callback copies this many entries of x, so it has to match the problem before anything
    // is evaluated.
    numVars = n;
    std::vector<int> types(n, 0), cTypes(m, 1);
    std::vector<double> los(n, lo), ups(n, up), cLo(m, -1.0), cUp(m, 1.0);
    x.assign(n, x0);
    ASSERT_EQ(initProblem(ctx, 0, n, 0, 0, 0, types.data(), los.data(), ups.data(), m,
                          cTypes.data(), nullptr, cLo.data(), cUp.data(), 0, nullptr, nullptr, 0,
                          nullptr, nullptr, x.data(), nullptr),
              0);
    OBX_set_func_callback(ctx, objectiveFunc);
    // Runs with the options as they are at this moment; a test that changes gradopt or
    // findiff_terminate afterwards has to call it again.
    setupFindiffFields(ctx);
    // Drops whatever the setup evaluated or printed, so the tests see just what they trigger
    // themselves.
    points.clear();
    out.text.clear();
  }
  int estimate() { return estimateNoise(ctx, x.data(), &evals); }

  std::vector<double> x;
  int32_t evals = -1;
};

// One objective with its box and start, the same for all three variables. A result of 1 means a
// noise level was found; 0 means the bound fell back to kMachineEpsilon.
struct NoiseCase {
  const char *name;
  std::function<double(const double *)> f;
  double lo, up, x0;
  int result;        // expected return
  double boundLow;   // expected bound range
  double boundHigh;
};

class NoiseCases : public NoiseTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(NoiseCases, ResultAndBound) {
  const NoiseCase &c = GetParam();
  define(3, c.lo, c.up, c.x0);
  objective = c.f;
  EXPECT_EQ(estimate(), c.result);
  EXPECT_GE(ctx->findiffErrBound, c.boundLow);
  EXPECT_LE(ctx->findiffErrBound, c.boundHigh);
  // findiff_estnoise is not set to 2 here, and the curvature factor then stays at its neutral
  // value 1.
  EXPECT_EQ(ctx->findiffCurvFactor, 1.0);
  // With the single callback of this interface, the returned count, the context's counter and the
  // recorded calls must agree.
  EXPECT_EQ(evals, static_cast<int32_t>(points.size()));
  EXPECT_EQ(ctx->numFCEvals, evals);
}

double smooth(const double *x) { return 0.5 + sin(x[0]) + x[1] * x[2] / 3.0 + cos(x[2]) / 7.0; }
// smooth plus a deterministic relative noise of about 1e-9.
double noisy(const double *x) {
  const double s = smooth(x);
  // The factor 1e13 turns a step of about 1e-8 into a phase change of about 1e5 radians, so
  // neighbouring points get unrelated sine values although the function stays repeatable.
  return s * (1.0 + 1e-9 * sin(1e13 * (x[0] + 2.0 * x[1] + 3.0 * x[2])));
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, NoiseCases,
    ::testing::Values(NoiseCase{"SmoothInterior", smooth, -10, 10, 0.3, 1, kMachineEpsilon, 1e-14},
                      NoiseCase{"NoisyInterior", noisy, -10, 10, 0.3, 1, 1e-10, 1e-8},
                      NoiseCase{"Constant", [](const double *) { return 2.5; }, -10, 10, 0.3, 0,
                                kMachineEpsilon, kMachineEpsilon},
                      NoiseCase{"OnLowerBound", smooth, 0.3, 10, 0.3, 0, kMachineEpsilon,
                                kMachineEpsilon}),
    [](const ::testing::TestParamInfo<NoiseCase> &info) { return info.param.name; });

TEST_F(NoiseTest, FirstPointsFollowTheFixedStepAlongTheScaledDirection) {
  define(3, -10, 10, 0.3);
  objective = smooth;
  estimate();
  ASSERT_GE(points.size(), 2u);
  // Direction: the uniform draws from state 0 times their own Euclidean norm.
  int32_t state = 0;
  double d[3], norm = 0.0;
  for (double &v : d) {
    v = randomUniform(&state);
    norm += v * v;
  }
  norm = sqrt(norm);
  for (int j = 0; j < 3; j++) {
    // The first evaluation is the start itself, unshifted; its value is the f[0] of the difference
    // table.
    EXPECT_EQ(points[0][j], 0.3);
    // The draw is multiplied by the norm, not divided by it, so the direction is not a unit
    // vector. The draws must be taken in variable order to reproduce it.
    EXPECT_DOUBLE_EQ(points[1][j], 0.3 + 0x1p-26 * d[j] * norm);
  }
}

// Values base + delta (-1)^i at the points x0 + i h d: the k-th differences have the level
// sqrt(gamma_k) 2^k delta (gamma_1 = 0.5, gamma_2 = 1/6, gamma_3 = 1/20), orders 1 to 3 agree
// within the rule at the fifth point, so the noise is sqrt(0.5) 2 delta and the bound that times
// sqrt(3), divided by f[0] only when f[0] > 1.
struct AlternatingCase {
  const char *name;
  double base;
  double bound;
};

class AlternatingNoise : public NoiseTest, public ::testing::WithParamInterface<AlternatingCase> {};

// With delta = 1e-10 the levels of orders 1 to 3 are about 1.41, 1.63 and 1.79 times delta, close
// enough to be accepted together. The first one counts: 1.41e-10 * 1.732 = 2.45e-10, or about
// 6.1e-11 after division by 4.
TEST_P(AlternatingNoise, LevelOfTheFirstDifferencesTimesSqrt3) {
  constexpr double kDelta = 1e-10;
  define(2, -10, 10, 0.3);
  int32_t state = 0;
  const double u0 = randomUniform(&state);
  const double u1 = randomUniform(&state);
  // Repeats the estimator's own step in variable 1, drawing both numbers in the same order. If the
  // direction rule changes, this line has to change with it, or the index below is wrong.
  const double step = 0x1p-26 * u1 * sqrt(u0 * u0 + u1 * u1);  // h d_1
  const double base = GetParam().base;
  objective = [=](const double *p) {
    // Recovers the table index from the coordinate: the start gives 0 and thus +delta, the next
    // point 1 and -delta. Rounding to the nearest integer absorbs the error of the subtraction.
    const long i = lround((p[1] - 0.3) / step);
    return base + (i % 2 == 0 ? kDelta : -kDelta);
  };
  EXPECT_EQ(estimate(), 1);
  // Differences up to order 3 at the fifth point settle the level, so no further evaluation is
  // expected.
  EXPECT_EQ(evals, 5);
  EXPECT_NEAR(ctx->findiffErrBound, GetParam().bound, 1e-6 * GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(
    Base, AlternatingNoise,
    ::testing::Values(AlternatingCase{"AboveOneDividesByF0", 4.0,
                                      2.0 * sqrt(0.5) * 1e-10 * 1.7320508075688772 / (4.0 + 1e-10)},
                      AlternatingCase{"BelowOneKeepsTheLevel", 0.5,
                                      2.0 * sqrt(0.5) * 1e-10 * 1.7320508075688772},
                      // A signed test: a value below -1 does not divide.
                      AlternatingCase{"BelowMinusOneKeepsTheLevel", -4.0,
                                      2.0 * sqrt(0.5) * 1e-10 * 1.7320508075688772}),
    [](const ::testing::TestParamInfo<AlternatingCase> &info) { return info.param.name; });

TEST_F(NoiseTest, UpperBoundReversesTheDirection) {
  define(3, -10, 10, 0.3);
  // Only variable 0 is put on its upper bound. Its step has to turn inward, while variable 1, in
  // the interior, still moves up.
  ctx->app_xUpBnds[0] = 0.3;
  // A tightened copy of the bounds exists only in some setups; where it does, it has to agree with
  // the changed bound.
  if (ctx->app_xUpTight) ctx->app_xUpTight[0] = 0.3;
  objective = smooth;
  estimate();
  ASSERT_GE(points.size(), 2u);
  EXPECT_LT(points[1][0], 0.3);
  EXPECT_GT(points[1][1], 0.3);
}

TEST_F(NoiseTest, ConstantObjectiveGrowsTheStepBy50UntilAboveOne) {
  // Starting at 0 makes each coordinate the step itself, so the ratios below are free of
  // cancellation. The wide box keeps even the largest step away from the bounds.
  define(1, -1e9, 1e9, 0.0);
  objective = [](const double *) { return 1.0; };
  EXPECT_EQ(estimate(), 0);
  // f[0], then one new point per pass: 2^-26 * 50^k <= 1 for k = 0..4.
  ASSERT_EQ(points.size(), 6u);
  // The steps are 2^-26, about 1.5e-8, times 1, 50, 2500, 125000 and 6.25e6, the last about 0.093.
  // One more factor of 50 gives about 4.7, above 1, and ends the search.
  const double d = points[1][0];
  EXPECT_DOUBLE_EQ(points[2][0] / d, 50.0);
  EXPECT_DOUBLE_EQ(points[5][0] / d, 50.0 * 50.0 * 50.0 * 50.0);
}

TEST_F(NoiseTest, CurvatureFactorWithOption2) {
  define(2, -10, 10, 0.3);
  ctx->findiff_estnoise = 2;
  // The second derivative is 2e12 in each variable, a strong curvature for option 2 to work on.
  // The factor may grow but must not fall below 1.
  objective = [](const double *x) { return 1e12 * (x[0] * x[0] + x[1] * x[1]); };
  estimate();
  EXPECT_GE(ctx->findiffCurvFactor, 1.0);
}

TEST_F(NoiseTest, DebugReportAtIterationZero) {
  define(3, -10, 10, 0.3);
  objective = smooth;
  ctx->debug = 1;
  ASSERT_EQ(estimate(), 1);
  EXPECT_NE(out.text.find("Relative error bound estimation successful for the objective.\n"),
            std::string::npos);
  char line[128];
  // Built from the bound the estimate has just stored, so the check covers the wording and number
  // format, not the size of the bound.
  snprintf(line, sizeof line, "Relative error <= %10.4e (curvature factor=%10.4e).\n",
           ctx->findiffErrBound, 1.0);
  EXPECT_NE(out.text.find(line), std::string::npos);
}

TEST_F(NoiseTest, EvaluationFailureEndsTheEstimateWithTheDefaultBound) {
  define(3, -10, 10, 0.3);
  objective = [](const double *) { return NAN; };
  // A value other than the default shows that a failed estimate overwrites an older bound instead
  // of keeping it.
  ctx->findiffErrBound = 1e-10;
  EXPECT_EQ(estimate(), 0);
  EXPECT_EQ(ctx->findiffErrBound, kMachineEpsilon);
}

TEST_F(NoiseTest, EvaluationFailureKeepsTheCurvatureFactorAtOne) {
  define(2, -10, 10, 0.3);
  ctx->findiff_estnoise = 2;
  // A strongly curved objective that fails from its sixth evaluation on.
  objective = [](const double *p) {
    // The current point is already in the list, so five evaluations succeed and the sixth returns
    // NaN. By then a curvature estimate may have begun, and it must not leave a partial factor
    // behind.
    return points.size() >= 6 ? NAN : 1e12 * (p[0] * p[0] + p[1] * p[1]);
  };
  EXPECT_EQ(estimate(), 0);
  EXPECT_EQ(ctx->findiffErrBound, kMachineEpsilon);
  EXPECT_EQ(ctx->findiffCurvFactor, 1.0);
}

// The rule of a running algorithm: (findiff_estnoise, bound, iterations since the last
// estimate) -> a new estimate at the current point or none.
struct ReestimateCase {
  const char *name;
  int estnoise;
  double bound;
  int itersSince;
  int ran;
};

class Reestimate : public NoiseTest, public ::testing::WithParamInterface<ReestimateCase> {};

TEST_P(Reestimate, AfterTenIterationsWithAnEstimateWorthRenewing) {
  const ReestimateCase &c = GetParam();
  define(3, -10, 10, 0.3);
  objective = smooth;
  ctx->findiff_estnoise = c.estnoise;
  ctx->findiffErrBound = c.bound;
  // The last estimate was at iteration 5, so the boundary lies at iteration 15: the nine-iteration
  // case stands at 14 and does not renew.
  ctx->findiffEstIter = 5;
  ctx->numIters = 5 + c.itersSince;
  EXPECT_EQ(reestimateNoise(ctx, x.data()), c.ran);
  // Without a renewal the objective must not be called at all, and the iteration of the last
  // estimate stays at 5.
  EXPECT_EQ(points.empty(), c.ran == 0);
  EXPECT_EQ(ctx->findiffEstIter, c.ran ? ctx->numIters : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Reestimate,
    ::testing::Values(ReestimateCase{"TenIterations", 1, 1e-10, 10, 1},
                      ReestimateCase{"NineIterations", 1, 1e-10, 9, 0},
                      ReestimateCase{"BoundAtRoundingLevel", 1, kMachineEpsilon, 20, 0},
                      ReestimateCase{"CurvatureAlwaysRenewed", 2, kMachineEpsilon, 10, 1},
                      ReestimateCase{"EstimationOff", 0, 1e-10, 50, 0}),
    [](const ::testing::TestParamInfo<ReestimateCase> &info) { return info.param.name; });

// A linear objective has no callback and needs no table: the call reports success with zero
// evaluations and resets the preset 1e-8 to kMachineEpsilon.
TEST(NoiseCurrentInterface, LinearObjectiveSkipsTheEstimate) {
  OB_context *model = nullptr;
  ASSERT_EQ(OB_new(&model), 0);
  int index = -1;
  ASSERT_EQ(OB_add_vars(model, 1, &index), 0);
  ASSERT_EQ(OB_add_obj_linear_term(model, 0, 2.0), 0);
  // Both names refer to the same object, so it is freed once, through model.
  OBX_context *ctx = reinterpret_cast<OBX_context *>(model);
  ctx->findiffErrBound = 1e-8;
  double x = 1.0;
  int32_t evals = -1;
  EXPECT_EQ(estimateNoise(ctx, &x, &evals), 1);
  EXPECT_EQ(ctx->findiffErrBound, kMachineEpsilon);
  EXPECT_EQ(evals, 0);
  OB_free(&model);
}

// Uses the bare context fixture, since define() would already initialise the problem and the call
// would then be accepted. The null context has its own return code.
TEST_F(ContextTest, RelativeStepsRefusedBeforeTheProblem) {
  const double steps[1] = {1e-6};
  EXPECT_EQ(OBX_set_findiff_relstepsizes(ctx, steps), OBX_RC_CALL_REFUSED);
  EXPECT_NE(out.text.find("ERROR: Cannot call OBX_set_findiff_relstepsizes before "
                          "OBX_init_problem/OBX_mip_init_problem.\n"),
            std::string::npos);
  EXPECT_EQ(OBX_set_findiff_relstepsizes(nullptr, steps), OBX_RC_BAD_CONTEXT);
}

TEST_F(NoiseTest, RelativeStepsStoredAndCleared) {
  define(2, -10, 10, 0.3);
  // The zero has to be stored as given, not replaced or refused. Passing a null array later
  // removes the stored steps again.
  const double steps[2] = {1e-6, 0.0};
  ASSERT_EQ(OBX_set_findiff_relstepsizes(ctx, steps), 0);
  ASSERT_NE(ctx->app_findiffRelStepSizes, nullptr);
  EXPECT_EQ(ctx->app_findiffRelStepSizes[0], 1e-6);
  EXPECT_EQ(ctx->app_findiffRelStepSizes[1], 0.0);
  ASSERT_EQ(OBX_set_findiff_relstepsizes(ctx, nullptr), 0);
  EXPECT_EQ(ctx->app_findiffRelStepSizes, nullptr);
}

// The error test with forward differences (gradopt 2) on f = x0^2 + x1^2.
class ErrorTest : public NoiseTest {
 protected:
  // Sets up a state as if a forward-difference gradient had just been taken at (1, 1) with step
  // 1e-3. The curvature then needs only the minus point: (2.002001 - 2 * 2 + 1.998001) / 1e-6 = 2.
  void prepare() {
    define(2, -10, 10, 1.0);
    ctx->gradopt = 2;
    ctx->findiff_terminate = 1;
    // Repeated after define() because gradopt and findiff_terminate have changed since; the arrays
    // written below depend on them.
    setupFindiffFields(ctx);
    objective = [](const double *p) { return p[0] * p[0] + p[1] * p[1]; };
    for (int i = 0; i < 2; i++) {
      ctx->findiffErrEstX[i] = 1.0;
      ctx->findiffSteps[i] = 1e-3;
      // Entry i holds the Lagrangian at the point shifted in variable i, here 1.001^2 + 1 =
      // 2.002001; the entry after the last variable holds the value at the unshifted point, 2.
      ctx->findiffLagValues[i] = (1.0 + 1e-3) * (1.0 + 1e-3) + 1.0;
      ctx->app_objGrad[i] = 2.0;
    }
    ctx->findiffLagValues[2] = 2.0;
    fillDoubleVector(ctx->app_lambda, 2, 0.0);
  }
  static void fillDoubleVector(double *v, int n, double value) {
    for (int i = 0; i < n; i++) v[i] = value;
  }
};

TEST_F(ErrorTest, CountersBelowTwoReturnWithoutEvaluating) {
  prepare();
  ctx->xtolStallCount = 1;
  // An ftolStallCount of 3 is not enough by itself while xtolStallCount is still 1.
  ctx->ftolStallCount = 3;
  EXPECT_EQ(terminateOnFDError(ctx, 1e-6, 0.0), 0);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(ctx->findiffErrBoundsDone, 0);
}

TEST_F(ErrorTest, BothCountersBelowTwoEvaluateNothing) {
  prepare();
  ctx->app_objGrad[0] = 1.0;  // an optimality error far above any threshold
  // The four combinations share one context, so the checks after the loops also show that no call
  // left bounds or evaluations behind for the next.
  for (int xtol : {0, 1}) {
    for (int ftol : {0, 1}) {
      ctx->xtolStallCount = xtol;
      ctx->ftolStallCount = ftol;
      EXPECT_EQ(terminateOnFDError(ctx, 1e-6, 0.0), 0);
    }
  }
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(ctx->numFCEvals, 0);
  EXPECT_EQ(ctx->findiffErrBoundsDone, 0);
}

TEST_F(ErrorTest, StalledRunComputesBoundsAndResetsCounters) {
  prepare();
  // Two stalled steps are enough to compute the bounds, with ftolStallCount left alone. The
  // counter then returns to 0, so the run gets a new chance with the bounds in place.
  ctx->xtolStallCount = 2;
  terminateOnFDError(ctx, 1e-6, 0.0);
  EXPECT_EQ(ctx->findiffErrBoundsDone, 1);
  EXPECT_EQ(ctx->xtolStallCount, 0);
  // 2 eps / h + 0.5 h C with C = 2.
  const double expected = 2.0 * kMachineEpsilon / 1e-3 + 0.5 * 1e-3 * 2.0;
  for (int i = 0; i < 2; i++) EXPECT_NEAR(ctx->findiffErrBounds[i], expected, 1e-3 * expected);
  // One minus point per variable.
  EXPECT_EQ(points.size(), 2u);
}

TEST_F(ErrorTest, StopsWhenTheOptimalityErrorIsWithinTheBound) {
  prepare();
  // Marks the bounds as computed, so the values written here are used directly and no stall count
  // is needed.
  ctx->findiffErrBoundsDone = 1;
  ctx->findiffErrBounds[0] = 1e-6;
  ctx->findiffErrBounds[1] = 0.0;
  ctx->app_objGrad[0] = 1e-6;
  ctx->app_objGrad[1] = 0.0;
  EXPECT_EQ(terminateOnFDError(ctx, 1e-6, 0.0), 1);
  // An error of 2e-6 exceeds the bound 1e-6, so the run goes on; equality, in the call before, was
  // enough to stop.
  ctx->app_objGrad[0] = 2e-6;
  EXPECT_EQ(terminateOnFDError(ctx, 1e-6, 0.0), 0);
  ctx->app_objGrad[0] = 1e-6;
  // The gradient is back within its bound, but the third argument is now 2e-6, and that alone
  // prevents the stop.
  EXPECT_EQ(terminateOnFDError(ctx, 1e-6, 2e-6), 0);
}

TEST_F(ErrorTest, VariableWithoutStoredStepAddsNoInfiniteBound) {
  prepare();
  // A step of 0 would turn the term 2 eps / h into infinity. The variable is skipped and keeps the
  // bound 0, while the other one still gets its own.
  ctx->findiffSteps[1] = 0.0;
  ASSERT_EQ(computeFDErrorBounds(ctx, ctx->findiffErrEstX, ctx->findiffErrEstLambda), 0);
  EXPECT_TRUE(isfinite(ctx->findiffErrBounds[1]));
  EXPECT_EQ(ctx->findiffErrBounds[1], 0.0);
  EXPECT_GT(ctx->findiffErrBounds[0], 0.0);
}

// Presolve removed both constraints: the objective's scale factor is entry m of the internal
// rows, not entry app_m; factors of an earlier build (none made by the last one) do not apply.
TEST_F(ErrorTest, CurvatureTakesTheObjectiveFactorOfTheInternalRows) {
  define(2, -10, 10, 1.0, 2);
  ctx->gradopt = 2;
  ctx->findiff_terminate = 1;
  setupFindiffFields(ctx);
  objective = [](const double *p) { return p[0] * p[0] + p[1] * p[1]; };
  for (int i = 0; i < 2; i++) {
    ctx->findiffErrEstX[i] = 1.0;
    ctx->findiffSteps[i] = 1e-3;
    ctx->findiffLagValues[i] = (1.0 + 1e-3) * (1.0 + 1e-3) + 1.0;
  }
  ctx->findiffLagValues[2] = 2.0;
  // Only m drops to 0; app_m stays 2. The objective's factor is therefore entry 0 of an array of
  // length 1, and an index taken from app_m would read past its end.
  ctx->m = 0;
  allocDoubleArray(ctx, &ctx->cScaleFactors, 1);
  ctx->cScaleFactors[0] = 4.0;
  for (int built : {1, 0}) {
    SCOPED_TRACE(built);
    ctx->internalBuiltScales = built;
    // Clears the result of the first pass, so a stale bound cannot satisfy the second.
    fillDoubleVector(ctx->findiffErrBounds, 2, 0.0);
    ASSERT_EQ(computeFDErrorBounds(ctx, ctx->findiffErrEstX, ctx->findiffErrEstLambda), 0);
    // With valid factors the curvature is 2 * 4 = 8 and the bound about 4e-3; without them the 4
    // left in the array is ignored and the bound is about 1e-3.
    const double curvature = built ? 2.0 * 4.0 : 2.0;
    const double expected = 2.0 * kMachineEpsilon / 1e-3 + 0.5 * 1e-3 * curvature;
    EXPECT_NEAR(ctx->findiffErrBounds[0], expected, 1e-3 * expected);
  }
}

TEST_F(ErrorTest, FailedEvaluationDisablesTheTest) {
  prepare();
  // Only the minus point of variable 1 fails; that of variable 0 still evaluates. One failure is
  // enough to give up all bounds and switch the test off.
  objective = [](const double *p) { return p[1] < 1.0 ? NAN : p[0] * p[0] + p[1] * p[1]; };
  EXPECT_NE(computeFDErrorBounds(ctx, ctx->findiffErrEstX, ctx->findiffErrEstLambda), 0);
  EXPECT_EQ(ctx->findiffErrEstActive, 0);
  EXPECT_EQ(ctx->findiffErrBoundsDone, 0);
}

// Current interface with gradopt 2: the objective callback has exact derivatives of its own,
// so it has no row of differenced steps; it adds nothing to the bounds (no term 2 eps / 0) and
// is not evaluated, while the differenced constraint callback gives finite positive bounds.
int exactCalls = 0;
int exactObjective(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  exactCalls++;
  *res->obj = req->x[0] * req->x[0] * req->x[1];
  return 0;
}
int exactGradient(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  res->objGrad[0] = 2.0 * req->x[0] * req->x[1];
  res->objGrad[1] = req->x[0] * req->x[0];
  return 0;
}
int curvedConstraint(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                     void *) {
  // Linear in x0 and curved in x1, so the bound of x0 is positive through its rounding term 2 eps
  // / h alone.
  res->c[0] = req->x[0] + req->x[1] * req->x[1];
  return 0;
}

TEST(ErrorBoundsCurrentInterface, ExactCallbackAddsNoInfiniteTerm) {
  ModelContext h;
  EvalCallback *exact = nullptr, *differenced = nullptr;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_add_eval_callback(h, 1, 0, nullptr, exactObjective, &exact), 0);
  ASSERT_EQ(OB_set_cb_grad(h, exact, -1, nullptr, 0, nullptr, nullptr, exactGradient), 0);
  // The callback's own setting takes precedence over the model-wide gradopt 2 set below; the
  // constraint callback has none and is differenced.
  ASSERT_EQ(OB_set_cb_gradopt(h, exact, kGradoptExact), 0);
  const int cons[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 0, 1, cons, curvedConstraint, &differenced), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "gradopt", 2), 0);
  ASSERT_EQ(solveForEval(h), 0);
  ASSERT_EQ(h->findiffErrEstActive, 1);
  double x[2] = {1.0, 2.0}, obj = 0.0, c[1] = {}, g[2] = {};
  // Must come before the bounds, which work from the steps and values of a differenced gradient at
  // the same x.
  ASSERT_EQ(evalGradient(h, x, &obj, c, g, h->app_jac, nullptr, nullptr, nullptr, nullptr), 0);
  // A nonzero multiplier brings the constraint into the Lagrangian; with 0 its differences would
  // carry no weight.
  h->findiffErrEstLambda[0] = 1.0;
  // Reset here because the solve and the gradient call may have used the callback; from now on any
  // call is one too many.
  exactCalls = 0;
  ASSERT_EQ(computeFDErrorBounds(h, x, h->findiffErrEstLambda), 0);
  EXPECT_EQ(exactCalls, 0);
  for (int i = 0; i < 2; i++) {
    EXPECT_TRUE(isfinite(h->findiffErrBounds[i])) << i;
    EXPECT_GT(h->findiffErrBounds[i], 0.0) << i;
  }
  EXPECT_EQ(h->findiffErrBoundsDone, 1);
}

// Two callbacks: the evaluation counter grows by the objective callback's evaluations and is set
// back to its start plus that increase divided (as integers) by the number of callbacks.
int objectiveCalls = 0;
int smoothObjective(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                    void *) {
  objectiveCalls++;
  *res->obj = smooth(req->x);
  return 0;
}

TEST(NoiseCurrentInterface, EvaluationsCountedPerCallback) {
  ModelContext h;
  EvalCallback *objectiveCb = nullptr, *constraintCb = nullptr;
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_add_eval_callback(h, 1, 0, nullptr, smoothObjective, &objectiveCb), 0);
  const int cons[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 0, 1, cons, curvedConstraint, &constraintCb), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "gradopt", 2), 0);
  ASSERT_EQ(solveForEval(h), 0);
  const double x[3] = {0.3, 0.3, 0.3};
  // Restarted after the solve, so it counts the calls of the estimate alone.
  objectiveCalls = 0;
  // A start other than 0 shows that the increase is divided and not the whole counter: with 7
  // calls and two callbacks it ends at 100 + 3, not at 53.
  h->numFCEvals = 100;
  int32_t evals = -1;
  EXPECT_EQ(estimateNoise(h, x, &evals), 1);
  // Without this check an estimate that evaluates nothing would pass the two comparisons below as
  // 0 = 0 / 2.
  ASSERT_GT(objectiveCalls, 0);
  EXPECT_EQ(evals, objectiveCalls / 2);
  EXPECT_EQ(h->numFCEvals, 100 + objectiveCalls / 2);
}

}  // namespace
