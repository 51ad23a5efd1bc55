// MISQP incumbent, new point, restarts and the finish of an active-set run.
#include "activeset/as_loop_support.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/as_termination.h"
#include "api/user_callbacks.h"
#include "core/best_iterate.h"
#include "core/debug_files.h"
#include "core/feasibility.h"
#include "core/iter_log.h"
#include "core/log.h"
#include "core/memory.h"
#include "eval/eval_wrappers.h"
#include "ombrix.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kStatusNewPoint = 6;
// Relative margin for the restore message in activeSetFinish; it does not decide whether the
// incumbent is restored.
constexpr double kWorseTol = 1e-4;

// A null varType means that the problem has no integer variables.
bool integral(const OBX_context *ctx, int32_t j) {
  return ctx->varType != nullptr &&
         (ctx->varType[j] == OBX_VARTYPE_INTEGER || ctx->varType[j] == OBX_VARTYPE_BINARY);
}

bool maximize(const OBX_context *ctx) { return ctx->app_objGoal == 1; }

}  // namespace

int32_t misqpFinishCode(int32_t code) {
  // -201 and -202 lie inside the -200 to -299 range, so their own cases must stay ahead of the
  // default. For example -202 gives -102, -205 gives -403, and 0 or -300 passes through unchanged.
  switch (code) {
    case -412: return -402;
    case -411: return -401;
    case -410: return -400;
    case -202: return -102;
    case -201: return -101;
    case -413:
    case -415:
    case -416: return -403;
    default: return code <= -200 && code >= -299 ? -403 : code;
  }
}

double maxLinearRowViolation(OBX_context *ctx) {
  const ActiveSetState *as = ctx->activeSet;
  double worst = 0.0;
  for (int32_t i = 0; i < as->asNumRows; i++) {
    const int32_t con = as->asRowCon[i];
    // Rows without a constraint behind them (con < 0) are passed over, and without cType no row
    // counts as linear, so the result is 0.
    if (con < 0 || ctx->cType == nullptr || ctx->cType[con] != 1) continue;
    const double c = as->asCon[i];
    // Equality rows come first, so the index alone tells the kind. A value of -0.3 counts 0.3 on
    // either kind; +0.3 counts 0.3 on an equality row and 0 on an inequality row.
    worst = std::max(worst, i < ctx->numEqCons ? fabs(c) : std::max(0.0, -c));
  }
  return worst;
}

double maxIntegerStep(OBX_context *ctx, const double *d) {
  double worst = 0.0;
  for (int32_t j = 0; j < ctx->n; j++)
    if (integral(ctx, j)) worst = std::max(worst, fabs(d[j]));
  return worst;
}

void updateMisqpIncumbent(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  const int32_t n = ctx->app_n, m = ctx->app_m;
  double worstVar = 0.0, worstCon = 0.0;
  const double feasError =
      maxBoundViolation(ctx, n, m, ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
                        ctx->app_cLoBnds, ctx->app_cUpBnds, &worstVar, &worstCon);
  const double scale = ctx->feasScale > 0.0 ? ctx->feasScale : 1.0;
  // The scaled tolerance is capped by the absolute one. With feastol 1e-6 and feastol_abs 1e-3, a
  // scale of 100 gives 1e-4, and a scale of 1e4 would give 1e-2 but is cut to 1e-3.
  const double tol = std::min(ctx->feastol * scale, ctx->feastol_abs);
  const bool feasible = isFeasiblePoint(ctx, n, m, ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds,
                                        feasError, tol, ctx->app_c, ctx->app_cLoBnds,
                                        ctx->app_cUpBnds) == 1;
  const double f = ctx->app_obj;
  // The comparison is strict, so among points of equal objective the first one found stays. An
  // undefined objective compares false and is not stored.
  const bool better = maximize(ctx) ? f > as->asBestUserObj : f < as->asBestUserObj;
  if (feasible && better && as->asBestUserX != nullptr) {
    std::copy(ctx->app_x, ctx->app_x + n, as->asBestUserX);
    if (m > 0 && as->asBestUserC != nullptr) std::copy(ctx->app_c, ctx->app_c + m, as->asBestUserC);
    as->asBestUserObj = f;
    saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                    feasError, ctx->absOptError, f);
  }
  // Until a point is stored, asBestUserObj must hold the worst value for the goal: DBL_MAX when
  // minimizing, -DBL_MAX when maximizing. The context's copy below is refreshed on each call with
  // a stored point, even if the current one was no better.
  const bool stored = maximize(ctx) ? as->asBestUserObj > -DBL_MAX : as->asBestUserObj < DBL_MAX;
  if (!stored || as->asBestUserX == nullptr) return;
  ctx->mipHaveIncumbent = 1;
  ctx->mipIncumbentObj = as->asBestUserObj;
  allocDoubleArray(ctx, &ctx->mipIncumbentX, static_cast<uint64_t>(std::max(n, 1)));
  std::copy(as->asBestUserX, as->asBestUserX + n, ctx->mipIncumbentX);
}

void printMisqpIterLine(OBX_context *ctx, int32_t accepted) {
  const ActiveSetState *as = ctx->activeSet;
  if (ctx->mip_outlevel == 0 || !accepted) return;
  // At least 1, so that the remainder below never divides by zero.
  const int32_t interval = std::max(ctx->mip_outinterval, 1);
  // With an interval of 10, iterations 0, 10 and 20 print; lines between them print when the
  // solution is feasible or the status is 5.
  if (ctx->numIters % interval != 0 && !ctx->solutionFeasible && ctx->status != 5) return;
  logPrintf(ctx, "%8u  %8u  %10.2e  %9.2e", static_cast<unsigned>(ctx->numIters),
            static_cast<unsigned>(ctx->numFCEvals), ctx->app_obj, ctx->absFeasError);
  // Blanks stand in for the missing incumbent so that the step columns stay aligned.
  if (ctx->mipHaveIncumbent)
    logPrintf(ctx, "  %10.2e", ctx->mipIncumbentObj);
  else
    logPrintf(ctx, "            ");
  // Iteration 0 has no step behind it, so its line ends without the step columns.
  if (ctx->numIters == 0)
    logPrintf(ctx, "\n");
  else
    logPrintf(ctx, " %9.1e %9.1e\n", as->asStepNorm, as->asMisqpIntStep);
}

int32_t activeSetNewPoint(OBX_context *ctx) {
  toUserSpace(ctx, ctx->presolveData);
  int32_t stop = 0;
  if (ctx->newpoint == 3 || (ctx->newApi && newptRoutine(ctx) != nullptr)) {
    const int go = callbackForNewPoint(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c,
                                       ctx->app_objGrad, ctx->app_obj, ctx->app_jac,
                                       ctx->userParams);
    // A callback result of 1 means continue; other values ask for a stop.
    stop = go == 1 ? 0 : 1;
  }
  // With newpoint 0, 1 or 2 the stop request is cleared, even when the new API ran a callback
  // above.
  if (ctx->newpoint == 0) {
    stop = 0;
  } else if (ctx->newpoint == 1 || ctx->newpoint == 2) {
    saveNewPoint(ctx);
    stop = 0;
  }
  toInternalSpace(ctx, ctx->presolveData);
  return stop;
}

void activeSetRestart(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  as->asRestartCount++;
  as->asRestarted = 1;
  if (ctx->outlev > 1 && ctx->debug == 1)
    logPrintf(ctx, "Performing restart %d of %d...\n", as->asRestartCount, ctx->restartsUsed);
  as->asItersSinceRestart = 0;
  ctx->penaltyParam = ctx->initpenalty;
  // Kept equal to the penalty, so that asAcceptStep does not take the reset for an increase.
  as->asPrevPenalty = ctx->initpenalty;
  const double root = sqrt(static_cast<double>(std::max(ctx->n, 1)));
  as->asTrustRadius = root * ctx->delta;
  // The root cancels, leaving asLpRadiusFactor * delta. With n = 4 and delta = 1 the trust radius
  // is 2 and the LP radius is asLpRadiusFactor.
  as->asLpTrustRadius = as->asLpRadiusFactor * as->asTrustRadius / root;
  as->asPenaltyRaise = 0;
  as->asBigPenaltyCount = 0;
}

void activeSetWriteBack(OBX_context *ctx) {
  const ActiveSetState *as = ctx->activeSet;
  // A run that ended before its arrays existed has nothing to write back, and the context stays as
  // it is.
  if (as == nullptr || as->asX == nullptr || ctx->x == nullptr) return;
  std::copy(as->asX, as->asX + ctx->n, ctx->x);
  const bool rows = ctx->m > 0 && as->asConsCur != nullptr && ctx->c != nullptr;
  if (rows) std::copy(as->asConsCur, as->asConsCur + ctx->m, ctx->c);
  ctx->obj = as->asObj;
  ctx->app_obj = toUserObjective(ctx, as->asObj);
  if (rows && ctx->app_m > 0 && ctx->app_c != nullptr) toUserConVector(ctx, ctx->c, ctx->app_c);
}

void activeSetFinish(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  if (ctx->asMisqp && ctx->mipHaveIncumbent && as != nullptr) {
    const double f = userObjective(ctx, as->asObj);
    // Positive when the final point is worse than the incumbent, for either goal.
    const double gap = maximize(ctx) ? ctx->mipIncumbentObj - f : f - ctx->mipIncumbentObj;
    // With f = 100 the margin is 0.0101, so a minimizing run with incumbent 99.995 stays silent.
    // The restoration below happens in both cases.
    if (!ctx->solutionFeasible || gap > (fabs(f) + 1.0) * kWorseTol)
      logPrintf(ctx, "MISQP restoring best incumbent point.\n");
    asRestoreBestIterate(ctx);
    ctx->returnCode = misqpFinishCode(ctx->returnCode);
  }
  // This copies the record as it stands now, so it must follow the restoration; the other way
  // round, the context would keep the last iterate.
  activeSetWriteBack(ctx);
  closeActiveSetDebugFiles(ctx);
  ctx->status = 5;
}
