// Noise estimation by a difference table, and the gradient error bounds of forward
// differences with the termination test built on them.
#include "eval/noise_estimation.h"

#include <math.h>
#include <omp.h>
#include <stdio.h>

#include <algorithm>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/debug_files.h"
#include "core/log.h"
#include "core/sparse_measures.h"
#include "core/temp_array.h"
#include "core/utilities.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"
#include "eval/findiff.h"

namespace {

constexpr double kMachineEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kInitialStep = 0x1p-26;
constexpr double kFlatDifference = 0x1p-51;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr int32_t kTableSize = 20;
constexpr int32_t kPointBudget = 20;
// An index up to this one may still be raised by one, so i ends at 10 at most. That is eleven
// points, well within the table.
constexpr int32_t kLastIndex = 9;
constexpr int32_t kObjGeneral = 0;
constexpr int32_t kReestimateIters = 10;  // iterations between two estimates of a running solve

int32_t callbackCount(const OBX_context *ctx) {
  // The older interface counts as one callback covering the whole model; a model without callbacks
  // gives 0.
  if (!ctx->newApi) return 1;
  const ModelInstance *model = ctx->modelInstance;
  return model && model->numCallbacks > 0 ? model->numCallbacks : 0;
}

// The evaluation counter back to its start value plus the increase per callback; the quotient.
int32_t divideEvaluations(OBX_context *ctx, int32_t start, int32_t callbacks) {
  // A sweep that calls several callbacks apart raises the counter once for each. With start 100,
  // three callbacks and ten points the counter reads 130; it is set to 110 and 10 is returned. The
  // integer division drops a remainder.
  const int32_t used = ctx->numFCEvals - start;
  if (callbacks <= 1) return used;
  ctx->numFCEvals = start + used / callbacks;
  return used / callbacks;
}

// The objective's factor: entry m (internal rows) of the scale factors that the last build of
// the internal problem made; 1 when it made none.
double objectiveScale(const OBX_context *ctx) {
  // Entry m exists only if the last build made more than m factors, so the count is checked before
  // the read.
  if (ctx->cScaleFactors == nullptr || ctx->m < 0 || ctx->internalBuiltScales <= ctx->m) return 1.0;
  const double s = ctx->cScaleFactors[ctx->m];
  // A factor within rounding of 1 is returned as exactly 1.
  return fabs(s - 1.0) >= kMachineEpsilon ? s : 1.0;
}

// The objective computed by the user's routines at point (the last objective callback's part
// under the current interface): 0 or the evaluation's failure code.
int userObjective(OBX_context *ctx, const double *point, double *c, double *f) {
  if (!ctx->newApi) return callbackForFC(ctx, point, f, c, nullptr, nullptr, ctx->userParams);
  const ModelInstance *model = ctx->modelInstance;
  *f = 0.0;
  for (int32_t k = 0; model && k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    // Callbacks without an objective part are not called, which saves their evaluations.
    if (!cb->evalObj) continue;
    double value = 0.0;
    const int code =
        callbackForFinDiffFC(ctx, cb, 0, point, &value, c, nullptr, nullptr, ctx->userParams);
    if (code != 0) return code;
    *f = value;
  }
  return 0;
}

// Lagrangian value of one callback (the whole model under the older interface) at point.
int callbackLagrangian(OBX_context *ctx, EvalCallback *cb, const double *point,
                       const double *lambda, double *c, double *lag) {
  double f = 0.0;
  const int code = cb ? callbackForFinDiffFC(ctx, cb, 0, point, &f, c, nullptr, nullptr,
                                             ctx->userParams)
                      : callbackForFC(ctx, point, &f, c, nullptr, nullptr, ctx->userParams);
  if (code != 0) return code;
  // A null cb stands for the whole model and always contributes its objective; a single callback
  // does so only if it evaluates one.
  double value = cb == nullptr || cb->evalObj ? f : 0.0;
  if (lambda && !ctx->isLsq) {
    if (cb == nullptr) {
      for (int32_t j = 0; j < ctx->app_m; j++) value += lambda[j] * c[j];
    } else {
      // A callback fills only its own constraints, so the sum runs over its list; c and lambda are
      // both indexed by the constraint's number in the model.
      for (int32_t k = 0; k < cb->numCons; k++) value += lambda[cb->cons[k]] * c[cb->cons[k]];
    }
  }
  *lag = value;
  return 0;
}

EvalCallback *callbackAt(const OBX_context *ctx, int32_t k) {
  return ctx->newApi ? ctx->modelInstance->callbacks[k] : nullptr;
}

// Difference table: entry (k, j) is the k-th forward difference at point j.
struct DiffTable {
  double v[kTableSize * kTableSize] = {};
  double &at(int32_t k, int32_t j) { return v[k * kTableSize + j]; }
};

// Orders 0..i of the table over N = i + 1 points: 1 noise found (in *noise), -1 the values
// vary too much, 0 neither.
int analyseTable(DiffTable &d, int32_t i, double *noise) {
  const int32_t points = i + 1;
  double level[kTableSize];
  int32_t signs[kTableSize];
  double gamma = 1.0;
  for (int32_t k = 0; k <= i; k++) {
    const int32_t count = points - k;
    double sum = 0.0, lo = d.at(k, 0), hi = d.at(k, 0);
    int32_t changes = 0;
    for (int32_t j = 0; j < count; j++) {
      const double value = d.at(k, j);
      sum += value * value;
      lo = std::min(lo, value);
      hi = std::max(hi, value);
      if (j > 0 && d.at(k, j - 1) * value < 0.0) changes++;
    }
    // The factor gamma is (k!)²/(2k)!, thus 1, 1/2, 1/6 for orders 0, 1, 2. Independent noise of
    // deviation σ makes the k-th differences grow by exactly the inverse in variance, so each
    // level estimates σ once the smooth part has cancelled.
    level[k] = sqrt(gamma * sum / count);
    signs[k] = changes;
    // Function values spreading over more than a tenth of their largest magnitude mean the step is
    // too long. Values from 1.0 to 1.2 give 0.2/1.2 ≈ 0.17 and end with −1.
    if (k == 0 && fabs(hi - lo) / std::max(fabs(hi), fabs(lo)) > 0.1) return -1;
    gamma *= 0.5 * (k + 1) / (2.0 * k + 1.0);
  }
  // Noise is accepted at the lowest order whose level agrees with the next two within half of the
  // smallest and whose differences change sign at least three times. With five points only order 1
  // is tried, and its four differences must then alternate throughout.
  for (int32_t m = 1; m <= points - 4; m++) {
    const double lo = std::min({level[m], level[m + 1], level[m + 2]});
    const double hi = std::max({level[m], level[m + 1], level[m + 2]});
    if (hi - lo < 0.5 * lo && signs[m] > 2) {
      *noise = level[m];
      return 1;
    }
  }
  return 0;
}

// The direction: the first n uniform numbers from state 0, times their Euclidean norm.
void drawDirection(int32_t n, double *d) {
  int32_t state = 0;
  double sum = 0.0;
  for (int32_t j = 0; j < n; j++) {
    d[j] = randomUniform(&state);
    sum += d[j] * d[j];
  }
  const double norm = sqrt(sum);
  for (int32_t j = 0; j < n; j++) d[j] *= norm;
}

// Turns d away from the bounds within reach t; false when x sits where no direction fits.
bool fitDirection(const OBX_context *ctx, const double *x, double t, double *d) {
  const double *lower = ctx->app_xLoTight ? ctx->app_xLoTight : ctx->app_xLoBnds;
  const double *upper = ctx->app_xUpTight ? ctx->app_xUpTight : ctx->app_xUpBnds;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const double lo = lower[j], up = upper[j], xj = x[j], step = t * d[j];
    if ((xj <= up && xj + step > up && xj - step >= lo) ||
        (xj >= lo && xj + step < lo && xj - step < up)) {
      d[j] = -d[j];
    } else if (!(lo < xj && xj < up && lo <= xj + step && xj + step <= up)) {
      return false;
    }
  }
  return true;
}

void reportEstimate(OBX_context *ctx, int result) {
  // Messages need debug mode and a positive output level. The first estimate goes to the log,
  // later ones to the summary file if it is open.
  if (ctx->debug != 1 || ctx->outlev <= 0) return;
  if (ctx->numIters == 0) {
    if (result == 1) {
      logPrintf(ctx, "Relative error bound estimation successful for the objective.\n");
      logPrintf(ctx, "Relative error <= %10.4e (curvature factor=%10.4e).\n",
                ctx->findiffErrBound, ctx->findiffCurvFactor);
    } else {
      logPrintf(ctx, "Relative error bound estimation failed.\n");
    }
    return;
  }
  FILE *summary = ctx->barDebugFiles ? ctx->barDebugFiles->files[kBarDebugSummary] : nullptr;
  if (summary)
    fprintf(summary,
            "***Relative objective error estimation updated: Success=%d, ErrBound=%e, "
            "CurvFactor=%e\n",
            result, ctx->findiffErrBound, ctx->findiffCurvFactor);
}

}  // namespace

int estimateNoise(OBX_context *ctx, const double *x, int32_t *evalsUsed) {
  int32_t unused = 0;
  if (evalsUsed == nullptr) evalsUsed = &unused;
  *evalsUsed = 0;
  // Least squares has no estimate; the stored bound is left as it was.
  if (ctx->isLsq) return 0;
  // An objective that is not of the general type is taken as exact up to rounding, so no
  // evaluation is spent.
  if (ctx->newApi && ctx->app_objType != kObjGeneral) {
    ctx->findiffErrBound = kMachineEpsilon;
    return 1;
  }
  const int32_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  const int32_t values = numFunctionValues(ctx) > 0 ? numFunctionValues(ctx) : 0;
  TempArray<double> d(ctx, static_cast<uint64_t>(n));
  TempArray<double> point(ctx, static_cast<uint64_t>(n));
  TempArray<double> c(ctx, static_cast<uint64_t>(values));
  DiffTable table;
  // Remembered so that the evaluations of several callbacks can be divided down to evaluations per
  // point at the end.
  const int32_t evalStart = ctx->numFCEvals;

  double h = kInitialStep;
  int32_t budget = kPointBudget;
  int32_t i = 0;
  int result = 0;
  double noise = 0.0;
  bool success = false;
  bool evalFailed = false;
  bool running = true;
  while (running) {
    // A pass: direction, bound fit, then points from index i on.
    drawDirection(n, d.get());
    // The farthest point has index 10, so the fit is tested for 10·h. Drawing again in each pass
    // discards the signs turned for the former step length.
    if (!fitDirection(ctx, x, 10.0 * h, d.get())) break;
    bool newPass = false;
    while (!newPass) {
      // Index 0 is x itself for every step length, which is why later passes can start at index 1
      // and keep the first table entry.
      for (int32_t j = 0; j < n; j++) point[j] = x[j] + i * h * d[j];
      double f = 0.0;
      if (userObjective(ctx, point.get(), c.get(), &f) != 0) {
        evalFailed = true;
        running = false;
        break;
      }
      table.at(0, i) = f;
      // A new point adds one anti-diagonal. For i = 2 the first difference at point 1 is formed
      // first, and from it the second difference at point 0; the order of k matters.
      for (int32_t k = 1; k <= i; k++)
        table.at(k, i - k) = table.at(k - 1, i - k + 1) - table.at(k - 1, i - k);
      // Two nearly equal values show that the step is too short to see any noise. Starting from
      // 2^-26, four enlargements by 50 reach about 0.09, and a fifth would exceed 1 and ends the
      // search.
      if (i == 1 && fabs(table.at(0, 1) - table.at(0, 0)) < kFlatDifference) {
        h *= 50.0;
        if (h > 1.0) {
          running = false;
          break;
        }
        budget -= 1;
        newPass = true;
        break;
      }
      int found = 0;
      // Fewer than five points leave no order to test, so the analysis waits for index 4.
      if (i >= 4) {
        found = analyseTable(table, i, &noise);
        if (found == 1) {
          success = true;
          running = false;
          break;
        }
      }
      result = found;
      if (found == 0 && i <= kLastIndex) {
        i++;
        // The budget falls with each restart, so this also ends a later pass early. Index i has
        // then been raised but not evaluated.
        if (budget <= i) {
          running = false;
          break;
        }
        continue;
      }
      // Too much variation, or no level found with the last index: a smaller step.
      h *= 0.01;
      if (h < 1e-15) {
        running = false;
        break;
      }
      // The points used by this pass are charged to the budget: a verdict of −1 at i = 4 lowers it
      // from 20 to 16. The next pass overwrites the table from index 1.
      budget -= i;
      i = 1;
      newPass = true;
    }
  }

  double bound = 0.0;
  const double f0 = table.at(0, 0);
  if (success) {
    result = 1;
    // The bound is √3 times the noise level, relative to f0 when f0 exceeds 1. A noise of 1e-6 at
    // f0 = 100 gives about 1.7e-8. It never goes below machine epsilon.
    bound = noise * kSqrt3;
    if (f0 > 1.0) bound /= f0;
    ctx->findiffErrBound = std::max(kMachineEpsilon, bound);
  } else {
    ctx->findiffErrBound = kMachineEpsilon;
  }
  *evalsUsed = divideEvaluations(ctx, evalStart, callbackCount(ctx));
  ctx->findiffCurvFactor = 1.0;
  if (ctx->findiff_estnoise == 2 && i >= 3 && !evalFailed) {
    const double floor = std::max(kMachineEpsilon, bound);
    double total = 0.0;
    int32_t counted = 0;
    // Index i may count a point that was never evaluated, so j stops at i − 3 and the highest
    // point read is i − 1.
    for (int32_t j = 0; j <= i - 3; j++) {
      const double w = fabs(table.at(2, j));
      const double f1 = table.at(0, j), f2 = table.at(0, j + 1), f3 = table.at(0, j + 2);
      // A second difference counts only if it stands well above the noise and the neighbouring
      // values change by less than a tenth; the rest would say little about curvature.
      if (w > 100.0 * floor && fabs(table.at(1, j)) < 0.1 * std::max(fabs(f1), fabs(f2)) &&
          fabs(table.at(1, j + 1)) < 0.1 * std::max(fabs(f2), fabs(f3))) {
        counted++;
        total += w / (h * h);
      }
    }
    if (counted > 0) {
      if (f0 > 1.0) total /= f0;
      // The mean of the accepted second differences over h², but at least 1. A difference of 4e-12
      // at h = 1e-6 contributes 4.
      ctx->findiffCurvFactor = std::max(1.0, total / counted);
    }
  }
  // Marks the iteration of this estimate, from which reestimateNoise measures its interval.
  ctx->findiffEstIter = ctx->numIters;
  reportEstimate(ctx, result);
  return result;
}

int reestimateNoise(OBX_context *ctx, const double *x) {
  if (ctx->findiff_estnoise <= 0 || ctx->numIters - ctx->findiffEstIter < kReestimateIters)
    return 0;
  // A bound still at machine epsilon showed no noise, so it is not estimated again unless option 2
  // also asks for the curvature factor.
  if (ctx->findiffErrBound <= kMachineEpsilon && ctx->findiff_estnoise != 2) return 0;
  int32_t evalsUsed = 0;
  estimateNoise(ctx, x, &evalsUsed);
  // Returns 1 once an estimate was attempted, whatever its outcome.
  return 1;
}

// Adds the error of variable i's forward difference to findiffErrBounds[i], callback by callback.
// The entry must be zeroed beforehand, and baseLag must hold the value at x for each callback's
// index. A nonzero return leaves a partial sum.
int computeFDErrorBoundVar(OBX_context *ctx, const double *x, const double *lambda,
                           const double *baseLag, int32_t i, int32_t numCallbacks) {
  const int32_t n = ctx->app_n;
  const double eps = ctx->findiff_estnoise == 1 ? ctx->findiffErrBound : kMachineEpsilon;
  const double cap = 0.01 * sqrt(eps);
  const bool stored = ctx->gradopt == 2;
  // The point and the constraint values are local to the call, so several variables can be worked
  // on in parallel.
  TempArray<double> point(ctx, static_cast<uint64_t>(n));
  const int32_t values = numFunctionValues(ctx) > 0 ? numFunctionValues(ctx) : 0;
  TempArray<double> c(ctx, static_cast<uint64_t>(values));
  for (int32_t j = 0; j < n; j++) point[j] = x[j];
  for (int32_t k = 0; k < numCallbacks; k++) {
    EvalCallback *cb = callbackAt(ctx, k);
    const int32_t t = cb ? cb->index : 0;
    const double l0 = baseLag[t];
    double h, hUsed, lp;
    if (stored) {
      // Callbacks whose gradient is not differenced have no stored row: no error to bound.
      if (cb && !callbackIsFiniteDifferenced(cb)) continue;
      // Steps are stored in rows of n per callback; the Lagrangian values have rows of n + 1,
      // whose last entry is the value at x.
      h = ctx->findiffSteps[static_cast<int64_t>(t) * n + i];
      if (h == 0.0) continue;
      lp = ctx->findiffLagValues[static_cast<int64_t>(t) * (n + 1) + i];
      hUsed = h;
      if (std::max(fabs(l0), fabs(lp)) * 10.0 <= fabs(l0 - lp)) {
        hUsed = h > 0.0 ? std::min(0.1 * h, cap) : std::max(0.1 * h, -cap);
        point[i] = x[i] + hUsed;
        const int code = callbackLagrangian(ctx, cb, point.get(), lambda, c.get(), &lp);
        if (code != 0) return code;
      }
    } else {
      h = findiffStepSize(ctx, cb, i, x, 1, 1);
      if (h == 0.0) continue;
      // The step keeps its sign but is limited in length, so the second difference is taken close
      // to x.
      hUsed = h > 0.0 ? std::min(h, cap) : std::max(h, -cap);
      point[i] = x[i] + hUsed;
      const int code = callbackLagrangian(ctx, cb, point.get(), lambda, c.get(), &lp);
      if (code != 0) return code;
    }
    if (std::max(fabs(l0), fabs(lp)) * 10.0 < fabs(lp - l0)) return 1;
    double lm = 0.0;
    point[i] = x[i] - hUsed;
    const int code = callbackLagrangian(ctx, cb, point.get(), lambda, c.get(), &lm);
    // Put back before the code is examined, so the next callback again starts from x in every
    // component.
    point[i] = x[i];
    if (code != 0) return code;
    if (std::max(fabs(l0), fabs(lm)) * 10.0 < fabs(lm - l0)) return 1;
    // The second difference divides by the step actually taken, and the objective's scale factor
    // brings it to the scale of the internal problem.
    const double curvature = fabs(lp - 2.0 * l0 + lm) / (hUsed * hUsed) * objectiveScale(ctx);
    // Noise in the two values costs 2·eps/h and truncation costs h/2 times the curvature. With eps
    // = 1e-8, h = 1e-4 and curvature 2 this adds 2e-4 + 1e-4 = 3e-4.
    ctx->findiffErrBounds[i] += 2.0 * eps / h + 0.5 * h * curvature;
  }
  return 0;
}

int computeFDErrorBounds(OBX_context *ctx, const double *x, const double *lambda) {
  const int32_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  const int32_t callbacks = callbackCount(ctx);
  const int32_t evalStart = ctx->numFCEvals;
  const int32_t values = numFunctionValues(ctx) > 0 ? numFunctionValues(ctx) : 0;
  TempArray<double> baseLag(ctx, static_cast<uint64_t>(callbacks > 0 ? callbacks : 1));
  TempArray<double> c(ctx, static_cast<uint64_t>(values));
  int failure = 0;
  for (int32_t k = 0; k < callbacks && failure == 0; k++) {
    EvalCallback *cb = callbackAt(ctx, k);
    const int32_t t = cb ? cb->index : 0;
    // With gradopt 2 the value at x was stored along with the differences, so no evaluation is
    // needed for it.
    if (ctx->gradopt == 2 && ctx->findiffLagValues)
      baseLag[t] = ctx->findiffLagValues[static_cast<int64_t>(t) * (n + 1) + n];
    else
      failure = callbackLagrangian(ctx, cb, x, lambda, c.get(), &baseLag[t]);
  }
  if (failure == 0) {
    if (ctx->concurrent_evals == 0) {
      for (int32_t i = 0; i < n && failure == 0; i++)
        failure = computeFDErrorBoundVar(ctx, x, lambda, baseLag.get(), i, callbacks);
    } else {
      TempArray<int> results(ctx, static_cast<uint64_t>(n));
#pragma omp parallel for schedule(static)
      for (int32_t i = 0; i < n; i++) {
        // An exception must not leave an OpenMP loop, so it is turned into a code for that
        // variable. Each iteration writes only its own result and bound entry.
        try {
          results[i] = computeFDErrorBoundVar(ctx, x, lambda, baseLag.get(), i, callbacks);
        } catch (...) {
          results[i] = OBX_RC_OUT_OF_MEMORY;
        }
      }
      // All variables have been processed by now; the failure of the lowest index is the one
      // reported.
      for (int32_t i = 0; i < n && failure == 0; i++) failure = results[i];
    }
  }
  // Success marks the bounds as ready for terminateOnFDError; a failure switches the error
  // estimation off.
  if (failure == 0)
    ctx->findiffErrBoundsDone = 1;
  else
    ctx->findiffErrEstActive = 0;
  // The counter is corrected after a failure as well, since the evaluations were made all the
  // same.
  divideEvaluations(ctx, evalStart, callbacks);
  return failure;
}

int terminateOnFDError(OBX_context *ctx, double optTol, double minOptErr) {
  const int32_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  // Bounds are computed only on signs of stalling, when one of the two counters stands at exactly
  // 2; once they are ready the counters no longer matter here.
  if (!ctx->findiffErrBoundsDone) {
    if (ctx->xtolStallCount != 2 && ctx->ftolStallCount != 2) return 0;
  }
  if (ctx->app_objGrad == nullptr || ctx->app_lambda == nullptr) return 0;
  TempArray<double> g(ctx, static_cast<uint64_t>(n));
  // The optimality error is brought to the internal scale, the same one the curvature part of the
  // bounds uses.
  const double optErr =
      lagrangianGradient(ctx, n, ctx->app_m, ctx->app_nnzJ, ctx->app_jacIndexCons,
                         ctx->app_jacIndexVars, ctx->app_jac, ctx->app_objGrad, ctx->app_lambda,
                         nullptr, g.get()) *
      objectiveScale(ctx);
  if (!ctx->findiffErrBoundsDone) {
    if (optErr < minOptErr) return 0;
    // No bounds are computed in these cases; resetting the counters makes the test wait until one
    // of them reaches 2 again.
    if (ctx->isLsq || ctx->returnCode == -502) {
      ctx->xtolStallCount = 0;
      ctx->ftolStallCount = 0;
      return 0;
    }
    // computeFDErrorBoundVar only adds, so old sums must go first.
    for (int32_t i = 0; i < n; i++) ctx->findiffErrBounds[i] = 0.0;
    // The bounds belong to the saved point and multipliers, not to the current iterate, and are
    // reused by later calls while the done flag stays set.
    computeFDErrorBounds(ctx, ctx->findiffErrEstX, ctx->findiffErrEstLambda);
    ctx->xtolStallCount = 0;
    ctx->ftolStallCount = 0;
    if (!ctx->findiffErrBoundsDone) return 0;
  }
  double bound = 0.0;
  for (int32_t i = 0; i < n; i++) bound = std::max(bound, fabs(ctx->findiffErrBounds[i]));
  // Stops when the gradient error could hide the remaining optimality error. With optTol = 1e-6
  // and bound = 2e-6 the limit is 2.5e-6: an error of 2.2e-6 stops if it is at least minOptErr,
  // while 3e-6 continues.
  return bound >= 0.5 * optTol && optErr <= 0.5 * optTol + bound && optErr >= minOptErr ? 1 : 0;
}
