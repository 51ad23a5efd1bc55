// Checks of the continuous solve entry: the bound specification, the early exit at the start
// point, the feasibility measures of the user point, and the guarded copies of the result.
#include <math.h>
#include <string.h>

#include "core/feasibility.h"
#include "core/log.h"
#include "driver/solve_entry.h"
#include "eval/complementarity.h"

namespace {

// Any other value of app_objGoal is treated as minimization below.
constexpr int32_t kMaximize = 1;

// Null comes back when no names were given, the array is absent or this entry is empty;
// reportBound then prints the index instead.
const char *nameOf(char *const *names, int32_t given, int32_t i) {
  return given && names && names[i] ? names[i] : nullptr;
}

// The ERROR lines of one refused bound; kind "variable" (x[%d]) or "constraint" (c[%d]).
void reportBound(OBX_context *ctx, const char *kind, char letter, const char *name, int32_t i,
                 bool lower, double value) {
  logPrintf(ctx, "ERROR: Infeasible problem specification.\n");
  const char *side = lower ? "Lower" : "Upper";
  const char *test = lower ? ">= bndrange" : "<= -bndrange";
  if (name)
    logPrintf(ctx, "       %s bound on %s %s=%e, which is %s.\n", side, kind, name, value, test);
  else
    logPrintf(ctx, "       %s bound on %s %c[%d]=%e, which is %s.\n", side, kind, letter, i, value,
              test);
}

// 0 when the bounds of item i are acceptable, else 1 after the report.
int checkItem(OBX_context *ctx, const char *kind, char letter, const char *name, int32_t i,
              double lo, double up) {
  // A lower bound at or above bndrange, or an upper bound at or below -bndrange, leaves no finite
  // value for the item. With bndrange 1e20, a lower bound of -1e20 passes as no bound, while 1e20
  // is refused.
  if (lo >= ctx->bndrange) {
    reportBound(ctx, kind, letter, name, i, true, lo);
    return 1;
  }
  if (up <= -ctx->bndrange) {
    reportBound(ctx, kind, letter, name, i, false, up);
    return 1;
  }
  return 0;
}

}  // namespace

// Returns 1 when all bounds are accepted. Otherwise it returns 0 with returnCode set, stopping at
// the first refusal, so at most one variable or constraint is reported by the loops. Variables are
// checked before constraints.
int checkBoundSpecification(OBX_context *ctx, double *xLo, double *xUp, double *cLo,
                            double *cUp) {
  if (!checkCompPairBounds(ctx, xLo)) {
    ctx->returnCode = OBX_RC_BAD_VAR_BOUNDS;
    return 0;
  }
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const char *name = nameOf(ctx->app_varNames, ctx->app_namesGiven, j);
    if (checkItem(ctx, "variable", 'x', name, j, xLo[j], xUp[j])) {
      ctx->returnCode = OBX_RC_BAD_VAR_BOUNDS;
      return 0;
    }
  }
  for (int32_t i = 0; i < ctx->app_m; i++) {
    const char *name = nameOf(ctx->app_conNames, ctx->app_namesGiven, i);
    if (checkItem(ctx, "constraint", 'c', name, i, cLo[i], cUp[i])) {
      ctx->returnCode = OBX_RC_BAD_CON_BOUNDS;
      return 0;
    }
  }
  return 1;
}

// Needs solutionFeasible and app_obj to be current. The objective target is tested before the
// evaluation limit, so a point that meets both ends as satisfactory.
int endAtStartPoint(OBX_context *ctx) {
  const bool maximize = ctx->app_objGoal == kMaximize;
  // With fstopval 10, a maximization has reached it at objective 12 and a minimization at
  // objective 8; equality counts in both.
  const bool reached = maximize ? ctx->app_obj >= ctx->fstopval : ctx->fstopval >= ctx->app_obj;
  // A target whose size is not below objrange switches this test off, so an infinite fstopval
  // never ends the solve.
  if (ctx->solutionFeasible && ctx->objrange > fabs(ctx->fstopval) && reached) {
    ctx->barDone = 1;
    ctx->fstopvalReached = 1;
    ctx->status = kStatusFinished;
    ctx->returnCode = kRcSatisfactory;
    return kEndSatisfactory;
  }
  // A maxfevals of zero or less means no limit.
  if (ctx->maxfevals > 0 && ctx->numFCEvals >= ctx->maxfevals) {
    ctx->returnCode = ctx->solutionFeasible ? kRcEvalLimitFeasible : kRcEvalLimitInfeasible;
    ctx->status = kStatusFinished;
    return kEndEvalLimit;
  }
  return kEndNone;
}

// The switch only prints: endAtStartPoint has already set the status and return code by then. The
// result 1 tells the caller to stop, 0 to go on.
int printEarlyExit(OBX_context *ctx) {
  switch (endAtStartPoint(ctx)) {
    case kEndSatisfactory:
      logPrintf(ctx, "EXIT: Satisfactory solution found.\n");
      if (ctx->app_objGoal == kMaximize)
        logPrintf(ctx, "      The solution estimate is feasible with objective >= %e\n",
                  ctx->fstopval);
      else
        logPrintf(ctx, "      The solution estimate is feasible with objective <= %e\n",
                  ctx->fstopval);
      return 1;
    case kEndEvalLimit:
      if (ctx->solutionFeasible)
        logPrintf(ctx, "EXIT: Function evaluation limit reached. Current point is feasible.\n");
      else
        logPrintf(ctx, "EXIT: Function evaluation limit reached. Current point is infeasible.\n");
      return 1;
    default: return 0;
  }
}

// absFeasError must be set before the call. The scale is at least 1 and the target is capped by
// feastol_abs: with feastol 1e-6 and feastol_abs 1e-3, an error of 50 gives 5e-5, while an error
// of 5000 would give 5e-3 and is cut to 1e-3.
void updateFeasibilityTarget(OBX_context *ctx) {
  ctx->feasScale = fmax(1.0, ctx->absFeasError);
  ctx->absFeasErrorScale = ctx->feasScale;
  ctx->feasTarget = fmin(ctx->feastol * ctx->feasScale, ctx->feastol_abs);
  ctx->solutionFeasible =
      isFeasiblePoint(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds,
                      ctx->absFeasError, ctx->feasTarget, ctx->app_c, ctx->app_cLoBnds,
                      ctx->app_cUpBnds);
}

// The violation has to be measured first because the target and the feasible flag are derived from
// it. The separate variable and constraint maxima are required by the call but not kept.
void measureStartFeasibility(OBX_context *ctx) {
  double varMax = 0.0;
  double conMax = 0.0;
  ctx->absFeasError =
      maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds,
                        ctx->app_xUpBnds, ctx->app_c, ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax,
                        &conMax);
  updateFeasibilityTarget(ctx);
}

// Nothing is copied when the caller passed null or the context's own array. memmove also allows a
// caller's array that partly overlaps it.
void copyPointOut(const OBX_context *ctx, double *x) {
  if (x && x != ctx->app_x && ctx->app_n > 0)
    memmove(x, ctx->app_x, sizeof(double) * static_cast<size_t>(ctx->app_n));
}

void copyMultipliersOut(const OBX_context *ctx, double *lambda) {
  // There is one multiplier per constraint and one per variable; the sum is formed in 64 bits.
  const int64_t count = static_cast<int64_t>(ctx->app_m) + ctx->app_n;
  if (lambda && lambda != ctx->app_lambda && count > 0)
    memmove(lambda, ctx->app_lambda, sizeof(double) * static_cast<size_t>(count));
}
