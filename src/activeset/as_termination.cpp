// Termination tests and final multipliers of the active-set and SQP methods.
#include "activeset/as_termination.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/as_rows.h"
#include "activeset/as_systems.h"
#include "activeset/second_lp.h"
#include "activeset/working_set.h"
#include "barrier/unbounded_ray.h"
#include "core/best_iterate.h"
#include "core/feasibility.h"
#include "core/log.h"
#include "core/optimality.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "eval/complementarity.h"
#include "eval/noise_estimation.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kStatusRestart = 1;
constexpr int32_t kStatusSetup = 4;
constexpr int32_t kStatusDone = 5;
constexpr int32_t kNoObjective = -1;
constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kFdTolFloor = 1e-10;
constexpr int32_t kMisqpMaxRestarts = 5;
constexpr int32_t kMisqpMaxContinues = 5;
constexpr double kMisqpWorseShare = 1e-4;
constexpr double kMisqpGainShare = 0.01;

enum MultSource : int32_t {
  kMultCurrent = 0,
  kMultStart = 1,
  kMultLpDuals = 3,
  kMultWorkingSet = 4,
  kMultZeroed = 5,
};

uint64_t atLeastOne(int64_t c) { return static_cast<uint64_t>(std::max<int64_t>(c, 1)); }

bool maximizing(const OBX_context *ctx) { return ctx->app_objGoal == 1; }

// f worse than the reference by more than share (|f| + 1), in the direction of the goal.
bool worseThan(const OBX_context *ctx, double f, double reference, double share) {
  const double margin = (fabs(f) + 1.0) * share;
  return maximizing(ctx) ? reference - f > margin : f - reference > margin;
}

bool innerSqpQp(const OBX_context *ctx) {
  return ctx->isSqpQpSub != 0;
}

bool misqpIncumbentStored(const OBX_context *ctx, const ActiveSetState *as) {
  return maximizing(ctx) ? as->asBestUserObj > -DBL_MAX : as->asBestUserObj < DBL_MAX;
}

// Optimality error of the internal multipliers lam (corrected in place): max of the stationarity
// and complementarity parts, with the pair terms of complementarity constraints.
double optError(OBX_context *ctx, ActiveSetState *as, double *lam, double *work, double *pairLam,
                double *stat, double *comp) {
  const int32_t n = ctx->n, m = ctx->m;
  double err = computeOptError(ctx, 0, n, m, ctx->nnzJ, lam, ctx->jac, ctx->jacIndexVars,
                               ctx->jacIndexCons, ctx->objGrad, ctx->conType, ctx->cLoBnds,
                               ctx->cUpBnds, ctx->varBndType, ctx->xLoBnds, ctx->xUpBnds, as->asX,
                               as->asConsCur, work, stat, comp);
  if (ctx->numCompPairs > 0) {
    // The pair multipliers follow the m + n internal ones.
    ctx->numMultipliers = m + n + ctx->numCompPairs;
    std::copy(lam, lam + m + n, pairLam);
    std::fill(pairLam + m + n, pairLam + m + n + ctx->numCompPairs, 0.0);
    *stat = compMultiplierEstimate(ctx, as->asX, pairLam, work);
    *comp = std::max(*comp, compScaledError(ctx, as->asX, pairLam));
    err = std::max(*stat, *comp);
  }
  return err;
}

// The optimality error of the internal multipliers, then the LP duals and the working-set
// multipliers of the last pass where they do better.
void measureOptimality(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n, m = ctx->m;
  const int64_t len = int64_t{m} + n;
  TempArray<double> work(ctx, atLeastOne(n));
  TempArray<double> cand(ctx, atLeastOne(len));
  TempArray<double> pairLam(ctx, atLeastOne(len + ctx->numCompPairs));
  double stat = 0.0, comp = 0.0;
  double best = optError(ctx, as, ctx->lambda, work.get(), pairLam.get(), &stat, &comp);
  as->asMultSource = kMultCurrent;
  if (ctx->numMinorIters > 0) {
    const double *alternatives[2] = {as->asLpDualMult, as->asPlainMult};
    const int32_t sources[2] = {kMultLpDuals, kMultWorkingSet};
    for (int k = 0; k < 2; k++) {
      if (alternatives[k] == nullptr) continue;
      std::copy(alternatives[k], alternatives[k] + len, cand.get());
      double s = 0.0, c = 0.0;
      const double e = optError(ctx, as, cand.get(), work.get(), pairLam.get(), &s, &c);
      if (!(e < best)) continue;
      best = e;
      stat = s;
      comp = c;
      std::copy(cand.get(), cand.get() + len, ctx->lambda);
      as->asMultSource = sources[k];
    }
  }
  as->asStationarityError = stat;
  as->asComplError = comp;
  ctx->absOptError = best;
  std::copy(ctx->lambda, ctx->lambda + len, as->asLambdaCur);
}

// x, the constraint values and the objective of the iterate in user space (after a rejected step
// the user arrays hold the trial point).
void mapUserPoint(OBX_context *ctx, ActiveSetState *as) {
  toUserVarVector(ctx, as->asX, ctx->app_x);
  if (ctx->app_m > 0 && ctx->app_c) toUserConVector(ctx, as->asConsCur, ctx->app_c);
  completeSubstitutedVars(ctx, ctx->presolveData);
  ctx->app_obj = toUserObjective(ctx, as->asObj);
}

// The feasibility errors of the iterate (user point mapped).
void measureFeasibility(OBX_context *ctx, ActiveSetState *as) {
  if (ctx->isUnconstrained) {
    ctx->absFeasError = as->asFeasErrorInternal = 0.0;
    return;
  }
  double varMax = 0.0, conMax = 0.0;
  ctx->absFeasError = maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x,
                                        ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
                                        ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
  as->asFeasErrorInternal =
      ctx->presolveData ? maxBoundViolation(ctx, ctx->n, ctx->m, as->asX, ctx->xLoBnds,
                                            ctx->xUpBnds, as->asConsCur, ctx->cLoBnds,
                                            ctx->cUpBnds, &varMax, &conMax)
                        : ctx->absFeasError;
  if (ctx->numCompPairs > 0) {
    const double c = compError(ctx, as->asX);
    ctx->absFeasError = std::max(ctx->absFeasError, c);
    as->asFeasErrorInternal = std::max(as->asFeasErrorInternal, c);
  }
}

// The objective history of the accepted iterations.
void shiftHistory(OBX_context *ctx, ActiveSetState *as) {
  double *h = as->asObjHistory;
  if (ctx->numIters > kObjHistoryLength) {
    double big = 0.0;
    for (int32_t k = 0; k < kObjHistoryLength; k++) big = std::max(big, fabs(h[k]));
    as->asObjHistMaxAbs = big;
  } else {
    as->asObjHistMaxAbs = -DBL_MAX;
  }
  as->asObjPrev = h[0];
  std::copy_backward(h, h + kObjHistoryLength - 1, h + kObjHistoryLength);
  h[0] = as->asObj;
}

// The infeasible iterate is a local minimiser of the infeasibility. The stall rule on the LP's
// infeasibility reduction is not used under MISQP: its subproblem keeps the integer variables
// at their values, and the rule declared runs infeasible while their feasibility error fell by
// orders of magnitude per iteration toward an integer feasible optimum. With linear rows the
// infeasibility is convex: once an iterate of the run met the feasibility target, no infeasible
// point is a local minimiser of it (an LP from a feasible point whose infeasibility is below
// the stall rule's margin met the rule while the problem was unbounded).
bool locallyInfeasible(OBX_context *ctx, ActiveSetState *as) {
  const bool shownFeasible = ctx->allConsLinear && as->asEverFeasible;
  if (as->locallyInfeasible) return !shownFeasible;
  const double zero = as->lpInfeasZero;
  if (ctx->asMisqp == 0 && !as->lpLinFeasible && zero >= std::max(1, as->asNumRows) * 1e-8 &&
      as->lpInfeasReductionMax < std::max(1.0, zero) * ctx->infeastol * as->asLpTrustRadius &&
      as->lpInfeasReductionMax < 0.01 && as->lpStatus == kLpOptimal)
    return !shownFeasible;
  const double scale = as->asXNorm + 1.0;
  if (as->asStepNorm < 1e-10 * scale && !as->asEqpOnly) {
    if (ctx->penaltyParam < as->asPenaltyMax) {
      as->asPenaltyRaise = 1;
    } else if (as->lpStatus == kLpOptimal && as->asStepNorm < scale * 0.01 * ctx->infeastol &&
               ctx->absFeasError >= 1e-4) {
      return !shownFeasible;
    }
  }
  return false;
}

bool timeLimitReached(const OBX_context *ctx) {
  if (ctx->timers == nullptr) return false;
  return cpuTimerElapsed(ctx->timers, kCpuSolve) >= ctx->maxtime_cpu ||
         wallTimerElapsed(ctx->timers, kWallSolve) >= ctx->maxtime_real;
}

// Limits that apply before the first pass as well: iterations, evaluations, time; 0 if none.
int32_t limitCode(const OBX_context *ctx, const ActiveSetState *as, bool feasible, bool time) {
  if (ctx->numIters >= ctx->maxitUsed ||
      (ctx->inCrossover && as->asCrossoverIters >= ctx->bar_maxcrossit))
    return feasible ? -400 : -410;
  if (ctx->maxfevals >= 1 && ctx->numFCEvals >= ctx->maxfevals) return feasible ? -402 : -412;
  if (time && timeLimitReached(ctx)) return feasible ? -401 : -411;
  return 0;
}

bool objectiveUnbounded(const OBX_context *ctx, double f) {
  return maximizing(ctx) ? f > ctx->objrange : f < -ctx->objrange;
}

// Whether the LP step shows the problem feasible: it meets the linearized rows. An LP run takes
// its step as linearized feasible whatever the LP engine found; only an LP that the engine solved,
// found unbounded (the primal simplex's ray confirming a dual infeasible status) or found a
// feasible point of without its objective shows it, not one found infeasible or stopped short on.
bool lpStepShowsFeasible(const OBX_context *ctx, const ActiveSetState *as) {
  return as->lpLinFeasible &&
         (ctx->problemClass == 0 || as->lpStatus == kLpOptimal || as->lpStatus == kLpUnbounded ||
          as->lpUnbounded || as->lpFeasibleFound);
}

// Past objrange at a point of an LP or QP that meets its rows relative to its size, in a problem
// shown feasible (the previous iterate feasible, the LP step linearized feasible, or the accepted
// point that the test moved out along its ray): far out on a ray the row activities lose the
// precision that the absolute feasibility test needs, so this comes before the infeasibility
// stops; and since no test there can tell a violated row from a rounded one, the problem must
// be known feasible.
bool unboundedAtPoint(const OBX_context *ctx, const ActiveSetState *as, double f, bool moved) {
  return objectiveUnbounded(ctx, f) &&
         (moved || ctx->solutionFeasible || as->asPrevFeasible || lpStepShowsFeasible(ctx, as)) &&
         (ctx->m == 0 || as->asConsCur != nullptr) &&
         feasibleRelativeToPoint(ctx, as->asX, as->asConsCur, ctx->feastol);
}

// An accepted step of an LP or QP to a point that meets the feasibility target (tested before
// the point is measured, with the target of the previous test) or of a problem shown feasible,
// along a ray of the problem: the point moves out along it past objrange, and the test ends the
// run unbounded.
// A trust-region step or the step of the shifted QP Hessian stops short of objrange however far
// the ray goes, and far out the row activities lose the precision that the feasibility test
// needs before objrange is reached. The point stays when the moved one fails to evaluate, is not
// past objrange or does not meet the rows relative to its size.
bool moveAlongUnboundedRay(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n;
  if (ctx->asMisqp || ctx->isMipNodeSub || innerSqpQp(ctx) || ctx->inCrossover ||
      !ctx->allConsLinear || (ctx->m > 0 && as->asConsCur == nullptr) || n <= 0)
    return false;
  const double tol = ctx->feastol;
  if (beyondObjrange(ctx, as->asObj)) return false;
  // With linear rows a linearized feasible LP step shows the problem feasible; the point itself
  // then needs to meet its rows only relative to its size.
  double varMax = 0.0, conMax = 0.0;
  const bool feasible =
      maxBoundViolation(ctx, n, ctx->m, as->asX, ctx->xLoBnds, ctx->xUpBnds, as->asConsCur,
                        ctx->cLoBnds, ctx->cUpBnds, &varMax, &conMax) <= ctx->feasTarget;
  if (!feasible &&
      !(lpStepShowsFeasible(ctx, as) && feasibleRelativeToPoint(ctx, as->asX, as->asConsCur, tol)))
    return false;
  TempArray<double> step(ctx, static_cast<uint64_t>(n));
  if (!unboundedRayStep(ctx, as->asX, as->asConsCur, as->asStep, as->asObj, as->asGrad,
                        step.get()))
    return false;
  const double f = objectiveAlongRay(ctx, as->asObj, as->asGrad, step.get());
  double *y = as->asXTrial;
  pointAlongRay(ctx, as->asX, step.get(), y);
  double evaluated = 0.0;
  const bool moved = evalRowFunctions(ctx, y, &evaluated, as->asConTrial) == 0 &&
                     ctx->evalDefined == 1 && beyondObjrange(ctx, f) &&
                     feasibleRelativeToPoint(ctx, y, ctx->c, tol) &&
                     evalRowDerivatives(ctx, y, as->asGrad, as->asJacVals, &as->asGradMax) == 0;
  if (!moved) {
    // Back to the current point: its values, gradient and Jacobian.
    evalRowFunctions(ctx, as->asX, &evaluated, as->asConTrial);
    evalRowDerivatives(ctx, as->asX, as->asGrad, as->asJacVals, &as->asGradMax);
    ctx->obj = as->asObj;
    ctx->returnCode = 0;
    return false;
  }
  std::copy(y, y + n, as->asX);
  std::copy(as->asConTrial, as->asConTrial + as->asNumRows, as->asCon);
  if (ctx->m > 0) std::copy(ctx->c, ctx->c + ctx->m, as->asConsCur);
  for (int32_t j = 0; j < n; j++) as->asStep[j] += step[j];
  as->asObj = ctx->obj = f;
  as->asInfeas = asInfeasibility(ctx, as->asCon);
  double sq = 0.0;
  for (int32_t j = 0; j < n; j++) sq += as->asX[j] * as->asX[j];
  as->asXNorm = sqrt(sq);
  return true;
}

// The stops of a nonlinear run that did not reach optimality.
int32_t generalCode(OBX_context *ctx, ActiveSetState *as, bool feasible, bool locInf,
                    double f, bool moved) {
  if (ctx->numMinorIters <= 0) return limitCode(ctx, as, feasible, true);
  const bool accepted = as->asIterDone != 0;
  if (accepted && unboundedAtPoint(ctx, as, f, moved)) return -300;
  if (locInf) return -200;
  if (accepted && feasible && objectiveUnbounded(ctx, f)) return -300;
  if (const int32_t c = limitCode(ctx, as, feasible, false)) return c;
  const int32_t xtolIters = ctx->xtolItersUsed;
  if (as->asXtolCount >= xtolIters && !as->asPenaltyRaise && !as->asEqpOnly)
    return feasible ? -101 : -201;
  if (accepted && ctx->numIters >= 1 && as->asFtolCount >= ctx->ftol_iters) return -103;
  if ((as->asTrustRadius < kEps || as->asStepNorm < kEps) && !as->asPenaltyRaise)
    return feasible ? -102 : -202;
  if (ctx->isMipNodeSub && as->asFeasibleCount > 99 && as->asObj > 0.9999 * as->asObjHistMaxAbs)
    return -102;
  if (timeLimitReached(ctx)) return feasible ? -401 : -411;
  return 0;
}

// The stops of an LP run.
int32_t lpCode(OBX_context *ctx, ActiveSetState *as, bool feasible, double f, bool moved) {
  if (ctx->numMinorIters <= 0) return limitCode(ctx, as, feasible, true);
  if (ctx->isMipNodeSub && as->lpStatus == kLpLimit) return feasible ? -400 : -410;
  if (ctx->isMipNodeSub && as->lpStatus == kLpError) return -501;
  if ((feasible && objectiveUnbounded(ctx, f)) || as->lpStatus == kLpUnbounded ||
      (as->asIterDone && unboundedAtPoint(ctx, as, f, moved)))
    return -300;
  if (feasible)
    return (as->lpStatus == kLpDualInfeasible && ctx->absFeasError < 1e-6) || as->lpUnbounded
               ? -300
               : -102;
  // An LP that the engine confirmed unbounded, at a point whose only violations beyond the
  // feasibility target are the rounding of row activities with large terms (far out on the
  // ray): the point shows no infeasibility, and the LP is the problem itself.
  if (as->lpStatus == kLpDualInfeasible && as->lpUnbounded && ctx->allConsLinear &&
      (ctx->m == 0 || as->asConsCur != nullptr) &&
      heldWithinRounding(ctx, as->asX, as->asConsCur, ctx->feasTarget))
    return -300;
  return as->lpStatus == kLpDualInfeasible || as->lpStatus == kLpInfeasible ? -200 : -202;
}

bool improvedOn(const OBX_context *ctx, double f, double reference, double share) {
  const double margin = (fabs(f) + 1.0) * share;
  return maximizing(ctx) ? f - reference > margin : reference - f > margin;
}

int32_t mapMisqpCode(int32_t code) {
  switch (code) {
    case -412: return -402;
    case -411: return -401;
    case -410: return -400;
    case -202: return -102;
    case -201: return -101;
    default: return code;
  }
}

// MISQP, for a stop in -300..-1 or a decided stop: a restart from the incumbent or a
// continuation after a failure; true when the run goes on (code 0).
bool misqpGoesOn(OBX_context *ctx, ActiveSetState *as, int32_t code, bool worse, double f) {
  if (worse && as->asRestartCount < kMisqpMaxRestarts) {
    as->terminate = 0;
    ctx->status = kStatusRestart;
    as->asRestarted = 1;
    as->asRestartCount++;
    return true;
  }
  if (ctx->quasiNewtonOn && !as->asMisqpQnScaled) {
    as->asMisqpQnScaled = 1;
    if (ctx->hess && scaleQuasiNewtonMatrix(ctx, ctx->n, ctx->hess, as->asGradMax)) {
      as->terminate = 0;
      return true;
    }
  }
  if (code < 0 && as->asMisqpContinueCount < kMisqpMaxContinues &&
      (as->asMisqpContinueCount == 0 ||
       (ctx->solutionFeasible && improvedOn(ctx, f, as->asMisqpContinueObj, kMisqpGainShare)))) {
    as->asMisqpContinueCount++;
    as->asMisqpContinueObj = as->asBestUserObj;
    if (ctx->quasiNewtonOn && ctx->hess)
      scaleQuasiNewtonMatrix(ctx, ctx->n, ctx->hess, as->asGradMax);
    as->terminate = 0;
    as->asMisqpContinues = 1;
    resetTrustRadii(ctx);
    return true;
  }
  return false;
}

// MISQP: the run goes on from the incumbent or after a failure; otherwise a failed run at a
// point that does not match the incumbent ends on the incumbent.
int32_t misqpDecision(OBX_context *ctx, ActiveSetState *as, int32_t code, bool worse, double f) {
  const bool stop = (code <= -1 && code >= -300) || as->terminate;
  if (stop && misqpGoesOn(ctx, as, code, worse, f)) return 0;
  if (ctx->mipHaveIncumbent && code < 0 &&
      !(ctx->solutionFeasible && !worseThan(ctx, f, as->asBestUserObj, kMisqpWorseShare))) {
    logPrintf(ctx, "MISQP restoring best incumbent point.\n");
    asRestoreBestIterate(ctx);
    ctx->solutionFeasible = 1;
    return mapMisqpCode(code);
  }
  return code;
}

FILE *recoveryDebugFile(const OBX_context *ctx) {
  return ctx->debug == 1 && ctx->outlev > 0 ? asSummaryDebugFile(ctx) : nullptr;
}

// The row multipliers of the record mapped to the internal multipliers.
void mapRowMultipliers(OBX_context *ctx, ActiveSetState *as) {
  rowToConstraintMultipliers(ctx, as->asX, 1, ctx->n, as->asNumRows, ctx->m, ctx->penaltyParam,
                             as->asLambda, as->asConRow, ctx->conType, as->asViolMarks,
                             as->asBndWorkSet, as->lpRowDuals, as->lpReducedCosts, ctx->lambda,
                             as->asPlainMult, as->asLpDualMult);
}

// First recovery: least-squares multipliers of the working set at the iterate.
void leastSquaresRecovery(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n;
  as->asWsJacNnz = buildWorkingSetMatrix(
      n, as->asNumRows, as->asNumActiveEq, as->asNumActiveIneq, as->asJacNnzAlloc, as->asJacRows,
      as->asJacCols, as->asJacVals, as->asConWorkSet, as->asBndWorkSet, as->asWsJacRows,
      as->asWsJacCols, as->asWsJacVals);
  as->asWorkSetSize = as->asNumActiveEq + as->asNumActiveIneq + as->asNumActiveBnds;
  int64_t ne = 0;
  formAugSystem(ctx, 0, n, as->asWorkSetSize, &ne, as->asWsJacNnz, as->asWsJacVals,
                as->asWsJacRows, as->asWsJacCols);
  factorAugSystem(ctx, 0);
  double largest = 0.0;
  computeLsqMultipliers(ctx, n, n + as->asWorkSetSize, as->asNumRows, ctx->numEqCons,
                        ctx->opttol, as->asNumIneqRows, as->asGrad, as->asConWorkSet,
                        as->asBndWorkSet, as->asLambda, &largest);
  mapRowMultipliers(ctx, as);
}

// Crossover that stops here keeps the interior-point result (a node sub-solve of an infeasible
// interior-point run keeps a feasible crossover point as -102; an unbounded one stays unbounded).
// An LP's optimal end whose residual share left its objective uncertain by more than the
// tolerance, which the crossover was to settle, is no longer claimed optimal (-100).
void endFailedCrossover(OBX_context *ctx, ActiveSetState *as) {
  const bool infeasibleRun = ctx->barrierReturnCode <= -200 && ctx->barrierReturnCode >= -299;
  if (ctx->isMipNodeSub && infeasibleRun && ctx->absFeasError < 1e-6) {
    ctx->returnCode = -102;
  } else {
    asRestoreBestIterate(ctx);
    ctx->returnCode = ctx->barrierReturnCode;
    if (ctx->returnCode == 0 && lpResidualShareLarge(ctx)) ctx->returnCode = -100;
  }
  as->asCrossoverFailed = 1;
}

}  // namespace

void asSaveBestIterate(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t status = ctx->status;
  std::copy(as->asX, as->asX + ctx->n, ctx->x);
  if (ctx->m > 0) std::copy(as->asConsCur, as->asConsCur + ctx->m, ctx->c);
  ctx->obj = as->asObj;
  // A plain point map: values, no derivatives.
  ctx->status = kStatusDone;
  toUserSpace(ctx, ctx->presolveData);
  if (ctx->app_m > 0 && ctx->app_c) toUserConVector(ctx, as->asConsCur, ctx->app_c);
  completeSubstitutedVars(ctx, ctx->presolveData);
  ctx->app_obj = toUserObjective(ctx, as->asObj);
  saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                  ctx->absFeasError, ctx->absOptError, ctx->app_obj);
  toInternalSpace(ctx, ctx->presolveData);
  ctx->status = status;
}

void asRestoreBestIterate(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t status = ctx->status;
  restoreBestIterate(ctx, &ctx->absFeasError, &ctx->absOptError, &ctx->app_obj, ctx->app_x,
                     ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac);
  // Values and first derivatives of the saved point into the internal problem.
  ctx->status = kStatusSetup;
  toInternalSpace(ctx, ctx->presolveData);
  ctx->status = status;
  std::copy(ctx->x, ctx->x + ctx->n, as->asX);
  as->asObj = ctx->obj;
  if (ctx->m > 0) std::copy(ctx->c, ctx->c + ctx->m, as->asConsCur);
}

void activeSetTerminationTest(OBX_context *ctx, int32_t attempt) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  const bool accepted = as->asIterDone != 0;
  const bool firstTest = attempt == 1;  // recoveries re-test the same point
  const bool misqp = ctx->asMisqp != 0;
  as->asPenaltyRaise = 0;
  as->terminate = 0;
  const bool moved = accepted && firstTest && moveAlongUnboundedRay(ctx, as);

  // 1-3. Errors.
  const double f = toUserObjective(ctx, as->asObj);
  mapUserPoint(ctx, as);
  if (accepted) measureFeasibility(ctx, as);
  if (ctx->isUnconstrained) {
    double g = 0.0;
    for (int32_t j = 0; j < n; j++) g = std::max(g, fabs(as->asGrad[j]));
    ctx->absOptError = as->asStationarityError = g;
    as->asComplError = 0.0;
  } else {
    measureOptimality(ctx, as);
  }

  // 4. History of the accepted iterations.
  if (accepted && firstTest) shiftHistory(ctx, as);

  // 5. Feasibility.
  ctx->absFeasErrorScale = ctx->feasScale > 0.0 ? ctx->feasScale : 1.0;
  ctx->feasTarget = std::min(ctx->absFeasErrorScale * ctx->feastol, ctx->feastol_abs);
  const double feasTol = ctx->feasTarget;
  if (accepted && firstTest) {
    as->asPrevFeasible = ctx->solutionFeasible;
    ctx->solutionFeasible = ctx->isUnconstrained
                         ? 1
                         : isFeasiblePoint(ctx, ctx->app_n, ctx->app_m, ctx->app_x,
                                           ctx->app_xLoBnds, ctx->app_xUpBnds,
                                           ctx->absFeasError, feasTol, ctx->app_c,
                                           ctx->app_cLoBnds, ctx->app_cUpBnds);
    if (ctx->solutionFeasible) as->asEverFeasible = 1;
  }
  if (ctx->isMipNodeSub && ctx->problemClass != 0 && as->lpStatus == kLpOptimal &&
      ctx->absFeasError < 1e-4)
    ctx->solutionFeasible = 1;
  const bool feasible = ctx->solutionFeasible != 0;
  if (firstTest) as->asFeasibleCount = feasible ? as->asFeasibleCount + 1 : 0;

  // 6. A problem without objective is solved by any feasible point.
  if (ctx->app_objType == kNoObjective && ctx->objType == kNoObjective && feasible &&
      !innerSqpQp(ctx) && !ctx->isMipNodeSub) {
    std::fill(ctx->lambda, ctx->lambda + ctx->m + n, 0.0);
    std::fill(as->asLambdaCur, as->asLambdaCur + ctx->m + n, 0.0);
    ctx->absOptError = as->asStationarityError = as->asComplError = 0.0;
    as->asMultSource = kMultZeroed;
  }

  // 7. MISQP: after a restart the best point is saved again; worse than the incumbent?
  bool worse = false;
  if (misqp) {
    if (as->asRestarted) {
      asSaveBestIterate(ctx);
      as->asRestarted = 0;
    }
    if (misqpIncumbentStored(ctx, as) && ctx->mip_relaxable == 0)
      worse = worseThan(ctx, f, as->asBestUserObj, kMisqpWorseShare) || !feasible;
  }

  // 8. Local infeasibility.
  const bool locInf = !feasible && ctx->numMinorIters > 0 && locallyInfeasible(ctx, as);

  // 9-10, 16. Step and objective-change counters of the accepted steps.
  const bool fdCounters = ctx->gradopt != 1 && ctx->findiffErrEstActive;
  if (accepted && firstTest && ctx->numIters >= 1) {
    const double fdXtol = std::max(kFdTolFloor, ctx->xtol);
    const double fdFtol = std::max(kFdTolFloor, ctx->ftol);
    bool small = true, fdSmall = true;
    for (int32_t j = 0; j < n; j++) {
      const double scale = fabs(as->asX[j]) + 1.0, d = fabs(as->asStep[j]);
      if (!(d < scale * ctx->xtol)) small = false;
      if (!(d < scale * fdXtol)) fdSmall = false;
    }
    as->asXtolCount = small ? as->asXtolCount + 1 : 0;
    const double df = fabs(f - toUserObjective(ctx, as->asObjPrev));
    const bool bothFeasible = feasible && as->asPrevFeasible;
    as->asFtolCount = bothFeasible && df < (fabs(f) + 1.0) * ctx->ftol ? as->asFtolCount + 1 : 0;
    if (fdCounters) {
      ctx->xtolStallCount = fdSmall ? ctx->xtolStallCount + 1 : 0;
      ctx->ftolStallCount =
          bothFeasible && df < (fabs(f) + 1.0) * fdFtol ? ctx->ftolStallCount + 1 : 0;
    }
  }

  // 11-12. Stops at a feasible point.
  ctx->absOptErrorScale = ctx->isUnconstrained
                              ? std::max(1.0, std::min(fabs(as->asObj), as->asGradMaxStart))
                              : std::max(1.0, as->asGradMax);
  const double optTol = std::min(ctx->absOptErrorScale * ctx->opttol, ctx->opttol_abs);
  int32_t code = 0;
  if (feasible) {
    if (fabs(ctx->fstopval) < ctx->objrange &&
        (maximizing(ctx) ? f >= ctx->fstopval : f <= ctx->fstopval)) {
      as->terminate = 1;
      ctx->fstopvalReached = 1;
    } else if ((as->asFeasErrorInternal <= feasTol || !ctx->presolveData) &&
               ctx->absOptError < optTol && !gradientLostInRounding(ctx, ctx->objGrad, optTol)) {
      as->terminate = 1;
    }
  }

  // 13-14. The other stops.
  const bool lpRun = ctx->problemClass != 0 && ctx->numLpSolves > 0;
  if (!as->terminate)
    code = lpRun ? lpCode(ctx, as, feasible, f, moved)
                 : generalCode(ctx, as, feasible, locInf, f, moved);

  // 15. Noise of the objective for the finite differences.
  reestimateNoise(ctx, ctx->app_x);

  // 16. Optimality within the accuracy of the finite-difference gradient.
  if (ctx->findiff_terminate == 1 && fdCounters && !as->terminate && ctx->numMinorIters > 0 &&
      feasible) {
    ctx->findiffErrorStop = terminateOnFDError(ctx, optTol, as->asComplError);
    if (ctx->findiffErrorStop != 0) {
      code = 0;
      as->terminate = 1;
    }
  }

  // 17. Close enough to optimal.
  if ((code == -101 || code == -102) && ctx->absOptError < 100.0 * optTol &&
      !gradientLostInRounding(ctx, ctx->objGrad, optTol))
    code = -100;

  // 18. MISQP restarts and continuations.
  if (misqp) code = misqpDecision(ctx, as, code, worse, f);
  ctx->returnCode = code;
}

void computeFinalMultipliers(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const bool misqp = ctx->asMisqp != 0;
  for (int32_t attempt = 1;; attempt++) {
    activeSetTerminationTest(ctx, attempt);
    const int32_t code = ctx->returnCode;
    if (as->terminate) {
      ctx->status = kStatusDone;
      if (code < 0) {
        if (as->asIterDone) return;
        if (!misqp && !ctx->inCrossover) asRestoreBestIterate(ctx);
      }
      if (!as->asIterDone) {
        // The stop counts as an iteration with a zero step.
        as->asIterDone = 1;
        as->asStepNorm = 0.0;
        if (!misqp) as->asMisqpIntStep = 0.0;
        ctx->numIters++;
        if (ctx->inCrossover) as->asCrossoverIters++;
      }
      return;
    }
    if (code >= 0) {
      if (ctx->status != kStatusDone || misqp) return;
    } else {
      ctx->status = kStatusDone;
      if (misqp) return;
      if (!as->asIterDone && !ctx->inCrossover) asRestoreBestIterate(ctx);
    }

    // Better multipliers for a feasible stop that is not optimal.
    if ((code == -100 || code == -101 || code == -102) && !ctx->isUnconstrained) {
      if (as->asFinalLsqAllowed) {
        as->asFinalLsqAllowed = 0;
        if (FILE *dbg = recoveryDebugFile(ctx))
          fprintf(dbg, "Trying updating gradients to get right multipliers...\n");
        leastSquaresRecovery(ctx, as);
        continue;
      }
      const bool crossoverTooShort = ctx->inCrossover && as->asCrossoverIters <= 1;
      if (as->asFinalLpAllowed && !ctx->isMipNodeSub && !ctx->mipSecondSubSolve &&
          !crossoverTooShort) {
        as->asFinalLpAllowed = 0;
        if (FILE *dbg = recoveryDebugFile(ctx))
          fprintf(dbg, "Trying final LP solve to get right multipliers...\n");
        TempArray<double> work(ctx, atLeastOne(ctx->n));
        solveSecondLp(ctx, work.get());
        mapRowMultipliers(ctx, as);
        continue;
      }
    }
    if (ctx->inCrossover && !as->asCrossoverFailed) endFailedCrossover(ctx, as);
    return;
  }
}
