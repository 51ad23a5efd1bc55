// LP phase: penalty steering with the feasibility LP, local-infeasibility detection and the
// parametric radius trials of the LP box.
#include "activeset/lp_phase.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/lp_solve.h"
#include "activeset/lp_subproblem.h"
#include "core/timers.h"
#include "linalg/blas.h"

namespace {

constexpr double kSqpLinFeasTol = 1e-6;
constexpr double kLpLinFeasTol = 1e-8;
constexpr double kPenaltyGrowth = 10.0;
constexpr double kTiny = 2.220446049250313e-14;
constexpr double kTinySlope = 1e-15;
constexpr double kNoGain = 1e-8;
constexpr double kFeasibilityShare = 0.1;
constexpr double kMinLpRadius = 1e-6;
constexpr double kDecreaseFraction = 0.1;

int64_t solutionLength(const ActiveSetState *as) {
  return int64_t{as->asNumLpCols} + as->asNumRows;
}

// Keeps the LP solution and basis; the saved arrays grow with an LP that grew since the set-up.
void saveStep(OBX_context *ctx, ActiveSetState *as, double **sol, int32_t **basis) {
  const int64_t len = solutionLength(as);
  if (len > as->asBasisCapacity) allocStepArrays(ctx, ctx->n);
  std::copy(as->asLpSol, as->asLpSol + len, *sol);
  std::copy(as->lpBasis, as->lpBasis + len, *basis);
}

void restoreStep(ActiveSetState *as, const double *sol, const int32_t *basis) {
  const int64_t len = solutionLength(as);
  std::copy(sol, sol + len, as->asLpSol);
  std::copy(basis, basis + len, as->lpBasis);
}

bool timeLimitReached(const OBX_context *ctx) {
  if (ctx->timers == nullptr) return false;
  return cpuTimerElapsed(ctx->timers, kCpuSolve) >= ctx->maxtime_cpu ||
         wallTimerElapsed(ctx->timers, kWallSolve) >= ctx->maxtime_real;
}

// lpInfeas and lpLinFeasible of the current LP step.
void measureInfeasibility(OBX_context *ctx, ActiveSetState *as) {
  double *r = as->asRowWork[2];
  asLinearizedRows(ctx, as->asLpSol, r);
  as->lpInfeas = as->asNumRows > 0 ? asInfeasibility(ctx, r) : 0.0;
  const double tol = as->asSqpStep ? kSqpLinFeasTol : kLpLinFeasTol;
  as->lpLinFeasible = as->lpInfeas < tol * std::max(1, as->asNumRows) ? 1 : 0;
}

void stepNorms(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n;
  double sq = 0.0, big = 0.0;
  for (int32_t j = 0; j < n; j++) {
    sq += as->asLpSol[j] * as->asLpSol[j];
    big = std::max(big, fabs(as->asLpSol[j]));
  }
  as->asLpStepNorm = sqrt(sq);
  as->asLpStepMax = big;
  if (!(as->asLpStepNorm > 0.0))
    as->lpStepScale = 1.0;
  else if (as->asSqpStep)
    as->lpStepScale = as->asTrustRadius / as->asLpStepNorm;
  else
    as->lpStepScale = std::min(1.0, as->asTrustRadius / as->asLpStepNorm);
}

void raisePenalty(OBX_context *ctx, const ActiveSetState *as) {
  ctx->penaltyParam = std::min(kPenaltyGrowth * ctx->penaltyParam, as->asPenaltyMax);
}

// One steering decision after a solve under a penalty mode; clears lpResolve to stop. 0, or 1
// when the Hessian-vector product of an SQP prediction failed.
int32_t steer(OBX_context *ctx, ActiveSetState *as) {
  measureInfeasibility(ctx, as);
  if (as->steeringOn != 1) {
    as->lpResolve = 0;
    return 0;
  }
  const int32_t n = ctx->n;
  const double nu = ctx->penaltyParam;
  const double *d = as->asLpSol;
  const double P = as->lpInfeasZero - as->lpInfeas;
  double Q = -blasDdot(ctx, n, as->asGrad, 1, d, 1);
  if (as->asSqpStep && as->lpFeasState != 2) {
    double *hd = as->asStepWork[3];
    if (asHessVec(ctx, d, hd) != 0) return 1;
    Q -= 0.5 * blasDdot(ctx, n, d, 1, hd, 1);
  }
  as->predInfeasReduction = P;
  as->predObjDecrease = Q;
  if (ctx->asMisqp && as->asMisqpContinues) {
    as->lpResolve = 0;
    return 0;
  }
  const bool enoughDecrease = Q >= -0.5 * nu * P;
  if (nu >= as->asPenaltyMax || as->lpStatus != kLpOptimal) {
    if (as->lpFeasState == 2 && nu < as->asPenaltyMax)
      restoreStep(as, as->lpSolSaved, as->lpBasisSaved);
    as->steerCase = 5;
    as->lpResolve = 0;
    return 0;
  }
  if (as->lpPhaseSolves == 1) {
    as->lpInfeasFirst = as->lpInfeasSaved = as->lpInfeas;
    saveStep(ctx, as, &as->lpSolSaved, &as->lpBasisSaved);
    if (!as->lpLinFeasible) {
      as->lpFeasState = 2;
      return 0;
    }
    as->steerCase = 1;
    const bool accept = enoughDecrease || (fabs(as->lpInfeasZero) < kTiny && P >= 0.0) ||
                        (Q >= -kTinySlope && fabs(P) < kTiny) ||
                        as->lpInfeas > as->lpInfeasZero;
    if (accept)
      as->lpResolve = 0;
    else
      raisePenalty(ctx, as);
    return 0;
  }
  if (as->lpFeasState == 2) {
    as->lpInfeasMin = as->lpInfeas;
    as->lpInfeasReductionMax = std::max(0.0, as->lpInfeasZero - as->lpInfeas);
    if (std::max(0.0, as->lpInfeasFirst - as->lpInfeas) < (as->lpInfeasFirst + 1.0) * kNoGain) {
      // The feasibility LP does no better than the first LP: keep the first step.
      as->lpResolve = 0;
      as->steerCase = 3;
      const bool feasibilityStepLinFeasible = as->lpLinFeasible != 0;
      as->lpInfeas = as->lpInfeasSaved;
      restoreStep(as, as->lpSolSaved, as->lpBasisSaved);
      if (!feasibilityStepLinFeasible &&
          as->lpInfeasReductionMax < (as->lpInfeasZero + 1.0) * ctx->infeastol)
        as->locallyInfeasible = 1;
      return 0;
    }
    as->steerCase = as->lpLinFeasible ? 2 : 4;
    as->lpFeasState = 1;
    raisePenalty(ctx, as);
    return 0;
  }
  if (std::max(0.0, as->lpInfeasSaved - as->lpInfeas) < (as->lpInfeasSaved + 1.0) * kNoGain) {
    as->lpResolve = 0;
    if (as->lpInfeas > as->lpInfeasSaved) {
      restoreStep(as, as->lpSolSaved, as->lpBasisSaved);
      as->lpInfeas = as->lpInfeasSaved;
    }
    return 0;
  }
  bool accept;
  if (as->steerCase == 1)
    accept = enoughDecrease || as->lpInfeas > as->lpInfeasZero;
  else if (as->steerCase == 2)
    accept = as->lpLinFeasible && (enoughDecrease || as->lpInfeas > as->lpInfeasZero);
  else
    accept = P >= kFeasibilityShare * as->lpInfeasReductionMax && enoughDecrease;
  if (accept) {
    as->lpResolve = 0;
    return 0;
  }
  as->lpInfeasSaved = as->lpInfeas;
  saveStep(ctx, as, &as->lpSolSaved, &as->lpBasisSaved);
  raisePenalty(ctx, as);
  return 0;
}

bool sufficientDecrease(const ActiveSetState *as) {
  const double gain = std::max(0.0, as->asQZero - as->linModelLp);
  return as->asQCauchy <= as->asQZero - kDecreaseFraction * gain;
}

void newLpBox(OBX_context *ctx, ActiveSetState *as) {
  setLpBounds(ctx, ctx->n, as->asNumRows, ctx->numEqCons, as->asNumIneqRows, as->asX,
              as->asLpTrustRadius, ctx->xLoBnds, ctx->xUpBnds, as->lpColLower, as->lpColUpper,
              ctx->act_lpsolver, as->asPenaltyMode, as->asSqpStep);
  as->steerCase = 0;
  as->lpFeasState = 1;
}

// The last step of the trials: a step longer than Delta is cut; when the cut step models worse
// than the best step that fitted, that step comes back.
int32_t finishTrials(OBX_context *ctx, ActiveSetState *as) {
  as->radiusTrialOn = 0;
  stepNorms(ctx, as);
  as->lpStepScale = as->asLpStepNorm > 0.0 ? std::min(1.0, as->asTrustRadius / as->asLpStepNorm)
                                           : 1.0;
  if (!(as->lpStepScale < 1.0) || !(as->bestInQ < DBL_MAX)) return 0;
  double *scaled = as->asStepWork[2];
  for (int32_t j = 0; j < ctx->n; j++) scaled[j] = as->lpStepScale * as->asLpSol[j];
  double lin = 0.0, quad = 0.0;
  if (asModelValues(ctx, scaled, ctx->penaltyParam, &lin, &quad, nullptr) != 0) return 1;
  if (quad > as->bestInQ) {
    restoreStep(as, as->lpSolBestIn, as->lpBasisBestIn);
    as->asQCauchy = as->bestInQ;
    as->radiusRatio = as->bestInRatio;
    as->asLpTrustRadius = as->bestInRadius;
    stepNorms(ctx, as);
    as->lpStepScale = as->asLpStepNorm > 0.0
                          ? std::min(1.0, as->asTrustRadius / as->asLpStepNorm)
                          : 1.0;
  }
  return 0;
}

int32_t radiusTrials(OBX_context *ctx, ActiveSetState *as) {
  while (as->radiusTrialOn) {
    if (solveLpSubproblemDispatch(ctx) != 0) return 1;
    as->lpCauchyTrials++;
    stepNorms(ctx, as);
    if (asModelValues(ctx, as->asLpSol, ctx->penaltyParam, &as->linModelLp, &as->asQCauchy,
                      nullptr) != 0)
      return 1;
    const bool growing = as->radiusDirection > 0;
    const bool sufficient = sufficientDecrease(as);
    bool stop = false, changed = false;
    if (!sufficient && !growing) {
      as->asLpTrustRadius *= 0.5;
      as->radiusRatio *= 0.5;
      changed = true;
    } else if (as->asQCauchy > as->bestGrowQ) {
      if (growing) {
        restoreStep(as, as->lpSolSaved, as->lpBasisSaved);
        as->asQCauchy = as->bestGrowQ;
        as->radiusRatio = as->bestGrowRatio;
        as->asLpTrustRadius = as->bestGrowRadius;
      }
      stop = true;
    } else if (growing) {
      if (as->asLpStepNorm <= as->asTrustRadius) {
        saveStep(ctx, as, &as->lpSolBestIn, &as->lpBasisBestIn);
        as->bestInQ = as->asQCauchy;
        as->bestInRatio = as->radiusRatio;
        as->bestInRadius = as->asLpTrustRadius;
      }
      const double old = as->asLpTrustRadius;
      as->asLpTrustRadius = std::min(2.0 * old, as->asTrustRadius);
      as->radiusRatio = as->asLpTrustRadius / old;
      saveStep(ctx, as, &as->lpSolSaved, &as->lpBasisSaved);
      as->bestGrowQ = as->asQCauchy;
      as->bestGrowRatio = as->radiusRatio;
      as->bestGrowRadius = as->asLpTrustRadius;
      changed = true;
    } else {
      stop = true;
    }
    if (changed) {
      newLpBox(ctx, as);
      as->lpPhaseSolves = 1;
    }
    if (as->lpCauchyTrials >= as->maxRadiusTrials ||
        (!growing && as->asLpTrustRadius <= kMinLpRadius) ||
        (growing && as->asLpTrustRadius >= as->asTrustRadius))
      stop = true;
    if (stop) return finishTrials(ctx, as);
  }
  return 0;
}

}  // namespace

int32_t lpPhase(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  if (as->parametricOn && as->lpCauchyTrials >= 2 && as->radiusTrialOn)
    return radiusTrials(ctx, as);
  if (as->lpCauchyTrials > 1) return 0;
  as->lpResolve = 1;
  while (as->lpResolve) {
    as->lpPhaseSolves++;
    if (solveLpSubproblemDispatch(ctx) != 0) return 1;
    if (timeLimitReached(ctx)) {
      ctx->returnCode = ctx->solutionFeasible ? -401 : -411;
      return 1;
    }
    if (as->asPenaltyMode != kPenaltyNone) {
      if (steer(ctx, as) != 0) return 1;
    } else if (ctx->problemClass != 0) {
      as->lpLinFeasible = 1;
      as->lpInfeas = 0.0;
      as->lpResolve = 0;
    } else {
      measureInfeasibility(ctx, as);
      if (as->lpLinFeasible)
        as->lpResolve = 0;
      else
        setupLpSubproblem(ctx, kPenaltyAllRows);
    }
    if (as->lpFeasState == 2) {
      as->lpInfeasStep = as->lpInfeasFirst;
      as->lpLinFeasible = 0;
    } else {
      as->lpInfeasStep = as->lpInfeas;
    }
    stepNorms(ctx, as);
  }
  return 0;
}

void updateLpRadius(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const bool sufficient = sufficientDecrease(as);
  if ((sufficient && as->asLpTrustRadius >= as->asTrustRadius) ||
      (!sufficient && as->asLpTrustRadius <= kMinLpRadius)) {
    as->radiusTrialOn = 0;
    return;
  }
  as->bestInQ = DBL_MAX;
  if (sufficient) {
    as->radiusDirection = 1;
    const double old = as->asLpTrustRadius;
    as->asLpTrustRadius = std::min(2.0 * old, as->asTrustRadius);
    as->radiusRatio = as->asLpTrustRadius / old;
    saveStep(ctx, as, &as->lpSolSaved, &as->lpBasisSaved);
    as->bestGrowQ = as->asQCauchy;
    as->bestGrowRatio = as->radiusRatio;
    as->bestGrowRadius = as->asLpTrustRadius;
  } else {
    as->radiusDirection = -1;
    as->asLpTrustRadius *= 0.5;
    as->radiusRatio = 0.5;
  }
  as->lpCauchyTrials++;
  newLpBox(ctx, as);
  as->lpPhaseSolves = 0;
}

void lpStepBookkeeping(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  as->asEqpOnly = 0;
  if (as->asEqpRefX != nullptr && as->asX != nullptr)
    std::copy(as->asX, as->asX + ctx->n, as->asEqpRefX);
  if (ctx->inCrossover && ctx->bar_maxcrossit <= 1) as->asEqpOnly = 1;
}
