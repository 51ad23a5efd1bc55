// Line searches of the interior-point method on the merit function: the backtracking search
// (halving or cubic interpolation, with one second-order correction and the watchdog start) and
// the weak Wolfe bisection search of unconstrained problems.
#include "barrier/barrier_linesearch.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "barrier/barrier_derivs.h"
#include "barrier/barrier_forms.h"
#include "barrier/barrier_init.h"
#include "barrier/barrier_merit.h"
#include "barrier/barrier_update.h"
#include "core/utilities.h"

namespace {

// Smallest merit reduction ratio that passes a trial by itself; a ratio of 0, or the -1 given to
// an unusable trial, falls below it.
constexpr double kAccept = 1e-8;
constexpr double kMeritSlack = 1e-4;
constexpr int32_t kTinyAcceptLimit = 5;
constexpr double kWolfeC1 = 1e-4;
constexpr double kWolfeC2 = 0.5;

// Values local to one backtracking search.
struct Backtrack {
  // s0 is the merit slope of the first attempt; each f/s pair is a merit value and the step it was
  // measured at, with steps in units of alphaP * stepLength.
  double s0 = 0.0;
  double fLast = 0.0, fPrev = 0.0;
  double sLast = 0.0, sPrev = 0.0;
  bool interpolate = false;
};

// Decides whether evaluateTrialPoint runs the interior test before the functions are evaluated;
// when false, honoredInterior simply stays 1.
bool mustHonorBounds(const OBX_context *ctx) {
  return ctx->honorbndsUsed == 1 || (ctx->feasModeOn && ctx->feasModeActive) ||
         ctx->penaltyActive || ctx->numCompPairs > 0;
}

// The cubic rule: option 2, or the automatic choice 0 on (bound-)unconstrained problems.
bool cubicRule(const OBX_context *ctx) {
  if (ctx->linesearchUsed == 2) return true;
  return ctx->linesearchUsed == 0 && (ctx->isUnconstrained || ctx->isBoundConstrained);
}

// Cubic interpolation on a bound-constrained problem needs both the current and the trial point
// within their bounds; a value exactly on a bound still passes. With general constraints the
// answer is false and the search halves instead.
bool interpolationAllowed(const OBX_context *ctx) {
  if (ctx->isUnconstrained == 1) return true;
  if (!ctx->isBoundConstrained) return false;
  for (int32_t j = 0; j < ctx->barNumVars; j++) {
    const double lo = ctx->barVarLo[j], up = ctx->barVarUp[j];
    if (ctx->barX[j] < lo || ctx->barX[j] > up) return false;
    if (ctx->barXTrial[j] < lo || ctx->barXTrial[j] > up) return false;
  }
  return true;
}

// barXTrial = barX + stepLength barDx (slacks relative), and the primal step norm.
void formTrialPoint(OBX_context *ctx) {
  const int32_t NV = ctx->barLength, NX = ctx->barNumVars;
  const double alpha = ctx->stepLength;
  std::copy(ctx->barX, ctx->barX + NV, ctx->barXTrial);
  applyScaledStep(ctx, NX, NV, ctx->barDx, ctx->barXTrial, alpha);
  // Only the first barNumVars entries count, so slack movement is left out. With barDx = (3, 4)
  // and stepLength 0.5 the norm is 2.5.
  double sq = 0.0;
  for (int32_t i = 0; i < NX; i++) sq += ctx->barDx[i] * ctx->barDx[i];
  ctx->primalStepNorm = alpha * sqrt(sq);
}

// Interior test and evaluation of the trial point: 0, or -1 when the evaluation failed.
int evaluateTrialPoint(OBX_context *ctx) {
  ctx->status = 1;
  ctx->honoredInterior = 1;
  if (mustHonorBounds(ctx))
    checkInteriorPoint(ctx, ctx->n, ctx->barRelaxColStart, ctx->barXTrial, ctx->barVarLo,
                       ctx->barVarUp, 0.0, ctx->varBndType, &ctx->strictlyFeasible,
                       &ctx->strictlyInsideBounds);
  // A point that fails the interior test is never evaluated, yet this is no evaluation failure: 0
  // is returned, and judgeTrial turns the point down through honoredInterior.
  if (!ctx->honoredInterior) return 0;
  return formfc(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial) != 0 ? -1 : 0;
}

// The negligible-step rule: a tiny step near optimality is accepted a few times per solve.
void negligibleStepRule(OBX_context *ctx, double r) {
  // Cleared before the early returns so that the verdict on an earlier trial cannot carry over to
  // this one.
  ctx->lsTinyAccept = 0;
  if (r >= kAccept || ctx->evalDefined != 1) return;
  // The second test loosens with the error scale: with absOptErrorScale 999 its limit is 1e-3, so
  // an errMax of 5e-4 passes although it fails the fixed 1e-4.
  const bool nearOptimal =
      ctx->errMax < 1e-4 || ctx->errMax < 1e-6 * (ctx->absOptErrorScale + 1.0);
  if (!nearOptimal) return;
  // The merit may rise slightly, by 1e-4 of its magnitude: from -100 anything below -99.99 is
  // tolerated.
  if (!(ctx->meritTrial < ctx->meritCurrent + kMeritSlack * fabs(ctx->meritCurrent))) return;
  if (!(ctx->primalStepNorm < 1e-4 * (ctx->barXNorm + 1.0))) return;
  if (ctx->lsTinyAcceptCount >= kTinyAcceptLimit) return;
  ctx->lsTinyAcceptCount++;
  ctx->lsTinyAccept = 1;
}

bool unusableTrial(const OBX_context *ctx) {
  return (ctx->feasModeOn && ctx->feasModeActive && !ctx->strictlyFeasible) ||
         !ctx->honoredInterior || !ctx->evalDefined ||
         ctx->primalStepNorm >= std::max(1e20, ctx->bndrange);
}

void copyResiduals(OBX_context *ctx) {
  if (ctx->barNumTerms + ctx->coneDimTotal > 0)
    std::copy(ctx->barConsTrial, ctx->barConsTrial + ctx->lambdaLength, ctx->barConsTrialCopy);
}

// Judgement of the evaluated trial point: the ratio r.
double judgeTrial(OBX_context *ctx, Backtrack &bt) {
  // The early exit comes before trialMerit, so a point without usable function values never
  // reaches the merit computation, and bt.fLast keeps its earlier value.
  if (unusableTrial(ctx)) {
    ctx->actualRed = -1.0;
    ctx->meritReductionRatio = -1.0;
    ctx->lsTinyAccept = 0;
    return -1.0;
  }
  copyResiduals(ctx);
  trialMerit(ctx);
  // The merit of a corrected point at the first trial does not replace the uncorrected one's.
  if (ctx->lsTrials > 0 || ctx->socWanted == 0) bt.fLast = ctx->meritTrial;
  reductionRatios(ctx);
  double r = ctx->meritReductionRatio;
  negligibleStepRule(ctx, r);
  // A first rejection with the watchdog enabled hands over to watchdogSave, whose returned state
  // acceptable then reads. The ratio is fetched again afterwards so that the caller judges by the
  // value that call leaves behind.
  if (r < kAccept && ctx->bar_watchdog != 0 && ctx->watchdogState == 0 &&
      ctx->evalDefined == 1 && !ctx->lsTinyAccept) {
    ctx->watchdogState = watchdogSave(ctx);
    r = ctx->meritReductionRatio;
  }
  return r;
}

// State 1 of the watchdog passes a trial without looking at its ratio, while state 2 asks for a
// merit below the current one plus the slack, for example below 50.005 when the current merit is
// 50.
bool acceptable(const OBX_context *ctx, double r) {
  return r >= kAccept || ctx->lsTinyAccept == 1 || ctx->watchdogState == 1 ||
         (ctx->watchdogState == 2 &&
          ctx->meritTrial < ctx->meritCurrent + kMeritSlack * fabs(ctx->meritCurrent)) ||
         (ctx->numSOCones > 0 && ctx->coneSetupFlag == 0);
}

// Takes the trial point when it passes; true when taken.
bool acceptTrial(OBX_context *ctx, double r) {
  if (!acceptable(ctx, r)) return false;
  // The ratio is tested again because acceptable also passes trials by the tiny-step, watchdog and
  // cone rules, and those must not move the penalty's lower value.
  if (ctx->barPenaltyruleUsed == 2 && r >= kAccept) flexPenaltyLowUpdate(ctx);
  // A corrected first trial was reached along barDxSoc, so barDx is replaced to keep the recorded
  // step in agreement with barXTrial.
  if (ctx->socWanted == 1 && ctx->lsTrials == 0)
    std::copy(ctx->barDxSoc, ctx->barDxSoc + ctx->barLength, ctx->barDx);
  ctx->barAction = 12;
  ctx->barIterMode = 1;
  return true;
}

// Limit on step cuts of the backtracking search.
int32_t cutLimit(const OBX_context *ctx) {
  // A step that is not a direct one gets no cuts. For direct steps each condition below only
  // raises the limit: a linesearch_maxtrials of 3 becomes 10 with cones present, while 20 stays
  // 20.
  if (!ctx->directStepOk) return 0;
  int32_t b = ctx->linesearch_maxtrials;
  if (ctx->barDirectintervalUsed >= 0 && ctx->numConsecCG >= ctx->barDirectintervalUsed)
    b = std::max(b, 10);
  if (ctx->allConsLinear || ctx->isConvex == 1) b = std::max(b, 6);
  if (ctx->coneDimTotal > 0) b = std::max(b, 10);
  if (ctx->refinementCount > 0) b = std::max(b, 10);
  if (ctx->directCorrections > 0) b = std::max(b, 3);
  return b;
}

// One second-order correction of a rejected trial: 1 accepted, 0 not, -1 evaluation failed.
int tryCorrection(OBX_context *ctx, Backtrack &bt) {
  // socTried is set before the verdict of socTest, so a declined correction also uses up the
  // single chance.
  if (ctx->soc == 0 || ctx->socTried || ctx->watchdogState != 0 || ctx->numSOCones != 0) return 0;
  ctx->socTried = 1;
  socTest(ctx, &ctx->barLength, &ctx->lambdaLength, &ctx->socWanted, &ctx->trustRadius,
          &ctx->normalStepNormSq, ctx->cgTangentialStep, &ctx->directStepOk, &ctx->barPhiTrial,
          &ctx->barPhi, &ctx->actualRed, &ctx->allConsLinear, &ctx->evalDefined);
  if (!ctx->socWanted) return 0;
  if (ctx->barNumTerms > 0)
    std::copy(ctx->barConsTrialCopy, ctx->barConsTrialCopy + ctx->lambdaLength,
              ctx->barConsTrial);
  socStep(ctx);
  if (ctx->socFailed) return 0;
  ctx->status = 1;
  if (formfc(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial) != 0) return -1;
  // The corrected point passes through the same judgement as an ordinary trial, including the
  // watchdog start, before it can be taken.
  return acceptTrial(ctx, judgeTrial(ctx, bt)) ? 1 : 0;
}

// Shortens the step for the next attempt (direct steps only).
void cutStep(OBX_context *ctx, Backtrack &bt, int32_t b) {
  // While the watchdog is active, or for a step that is not direct, the length is left unchanged.
  if (!ctx->directStepOk || ctx->watchdogState != 0) return;
  double alpha = ctx->stepLength;
  if (ctx->lsTrials < b) {
    ctx->lsTrials++;
    bt.sLast = ctx->alphaP * alpha;
    if (ctx->lsTrials == 1) {
      // The first cut sets the length rather than scaling it. After a CG step with trustRadius 2
      // and stepNorm 10 it becomes 0.2; with stepNorm 3 the quotient 0.667 is capped at 0.5.
      const bool afterCG = ctx->barStepKind == 1 || ctx->barStepKind == 3;
      alpha = ctx->stepNorm > 0.0 && afterCG ? std::min(0.5, ctx->trustRadius / ctx->stepNorm)
                                             : 0.5;
    } else {
      alpha *= 0.5;
      // Interpolation needs two earlier merit values, hence not before the second cut; otherwise
      // the halving above stands. The result comes back in units of alphaP * stepLength, so it is
      // divided by alphaP.
      if (cubicRule(ctx) && bt.interpolate && ctx->lsTrials > 1 && ctx->alphaP > 0.0)
        alpha = cubicInterpolationStep(bt.s0, ctx->meritCurrent, bt.fLast, bt.sLast, bt.fPrev,
                                       bt.sPrev) /
                ctx->alphaP;
    }
    // The last pair moves to the previous one only after the interpolation has read both.
    bt.fPrev = bt.fLast;
    bt.sPrev = bt.sLast;
  } else if (ctx->watchdogRestored) {
    // The extra attempt evaluates the restored point itself.
    alpha = std::min(alpha, 0.0);
  }
  ctx->stepLength = alpha;
}

// Merit values of an accepted Wolfe trial, put back when a later trial failed.
struct AcceptedTrial {
  bool held = false;
  double stepLength, phi, objPart, meritTrial, meritCurrent, ratio, actualRed, consNormTrial;
  double nu, low, high, penaltyParam, predRed;
};

// barDxSoc and barConsTrialCopy serve as storage here, so until restoreAccepted runs barDxSoc
// holds a point and not a step.
void keepAccepted(OBX_context *ctx, AcceptedTrial &a) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  std::copy(ctx->barXTrial, ctx->barXTrial + NV, ctx->barDxSoc);
  std::copy(ctx->barConsTrial, ctx->barConsTrial + NL, ctx->barConsTrialCopy);
  // The values are positional and nearly all doubles, so their order must follow the fields of
  // AcceptedTrial; a swap would compile without complaint.
  a = {true,
       ctx->stepLength,
       ctx->barPhiTrial,
       ctx->barObjPartTrial,
       ctx->meritTrial,
       ctx->meritCurrent,
       ctx->meritReductionRatio,
       ctx->actualRed,
       ctx->consNormTrial,
       ctx->meritPenalty,
       ctx->meritPenaltyLow,
       ctx->meritPenaltyHigh,
       ctx->penaltyParam,
       ctx->predRed};
}

// Puts the accepted trial back (re-evaluated, so that the values of the last evaluation belong
// to it): 0, or -1 when the evaluation failed.
int restoreAccepted(OBX_context *ctx, const AcceptedTrial &a) {
  std::copy(ctx->barDxSoc, ctx->barDxSoc + ctx->barLength, ctx->barXTrial);
  ctx->status = 1;
  // Evaluation comes first because it overwrites barPhiTrial and barConsTrial; the saved values
  // are written over its results. On failure the merit fields keep those of the later trial.
  if (formfc(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial) != 0) return -1;
  ctx->stepLength = a.stepLength;
  ctx->barPhiTrial = a.phi;
  ctx->barObjPartTrial = a.objPart;
  ctx->meritTrial = a.meritTrial;
  ctx->meritCurrent = a.meritCurrent;
  ctx->meritReductionRatio = a.ratio;
  ctx->actualRed = a.actualRed;
  ctx->consNormTrial = a.consNormTrial;
  ctx->meritPenalty = a.nu;
  ctx->meritPenaltyLow = a.low;
  ctx->meritPenaltyHigh = a.high;
  ctx->penaltyParam = a.penaltyParam;
  ctx->predRed = a.predRed;
  std::copy(ctx->barConsTrialCopy, ctx->barConsTrialCopy + ctx->lambdaLength, ctx->barConsTrial);
  return 0;
}

}  // namespace

int barrierCorrector(OBX_context *ctx) {
  return ctx->linesearchUsed == 3 ? barrierWolfeSearch(ctx) : barrierLineSearch(ctx);
}

int barrierLineSearch(OBX_context *ctx) {
  const int32_t b = cutLimit(ctx);
  // A limit of b cuts means b + 1 trials, so b = 3 tries four lengths; a restored watchdog point
  // adds one more. A negative limit ends the search before any trial.
  const int32_t a = b + (ctx->watchdogRestored ? 1 : 0);
  if (a < 0) return 0;
  const bool multipliers = ctx->directStepOk || ctx->directStepForCG;
  Backtrack bt;
  for (int32_t attempt = 0; attempt <= a; attempt++) {
    meritModel(ctx);
    // meritModel runs on every attempt, but the interpolation keeps the slope found on the first.
    if (attempt == 0) bt.s0 = ctx->meritSlope;
    // Returning 0 here leaves barAction untouched, which is how the caller tells a search without
    // success from an accepted trial.
    if (!ctx->descentOk) return 0;
    formTrialPoint(ctx);
    bt.interpolate = interpolationAllowed(ctx);
    // The trial multipliers are rebuilt from barLambda on each attempt, so shortened steps do not
    // accumulate.
    if (multipliers)
      for (int32_t i = 0; i < ctx->lambdaLength; i++)
        ctx->barLambdaLS[i] = ctx->barLambda[i] + ctx->stepLength * ctx->barDlambda[i];
    if (evaluateTrialPoint(ctx) != 0) return -1;
    if (acceptTrial(ctx, judgeTrial(ctx, bt))) return 0;

    if (ctx->maxfevals > 0 && ctx->numFCEvals >= ctx->maxfevals) return 0;
    // A rejected trial in watchdog state 2 ends the search at once, with neither a correction nor
    // a cut.
    if (ctx->watchdogState == 2) return 0;
    const int corrected = tryCorrection(ctx, bt);
    if (corrected != 0) return corrected > 0 ? 0 : -1;
    cutStep(ctx, bt, b);
  }
  return 0;
}

int barrierWolfeSearch(OBX_context *ctx) {
  ctx->stepLength = 1.0;
  const int32_t NV = ctx->barLength;
  double g0 = 0.0;
  for (int32_t i = 0; i < NV; i++) g0 += ctx->barGrad[i] * ctx->barDx[i];
  const int32_t L = ctx->linesearch_maxtrials;
  if (L < 0) return 0;
  // lo is the longest step known to decrease the merit enough while still descending too steeply,
  // hi the shortest known to decrease it too little; DBL_MAX means no such step has been met.
  double lo = 0.0, hi = DBL_MAX;
  bool done = false;
  AcceptedTrial accepted;
  Backtrack bt;
  for (int32_t attempt = 0; attempt <= L; attempt++) {
    meritModel(ctx);
    formTrialPoint(ctx);
    if (evaluateTrialPoint(ctx) != 0) return -1;
    copyResiduals(ctx);
    trialMerit(ctx);
    const double fLast = ctx->meritTrial;
    reductionRatios(ctx);
    const double r = ctx->meritReductionRatio;
    negligibleStepRule(ctx, r);
    // Only an accepted trial is ever handed back; the bracketing goes on from it.
    const bool taken = acceptTrial(ctx, r);
    if (taken) keepAccepted(ctx, accepted);

    const bool limit = (ctx->maxfevals > 0 && ctx->numFCEvals >= ctx->maxfevals) ||
                       ctx->lsTrials >= L;
    if (!limit) {
      ctx->lsTrials++;
      const double alpha = ctx->stepLength;
      // With g0 = -4 and alpha = 1 the merit must drop by more than 0.0004, and the slope at the
      // trial must then exceed -2 to finish. The slope costs a derivative evaluation, so it is
      // computed only after the decrease test passes.
      if (fLast - ctx->meritCurrent < kWolfeC1 * g0 * alpha) {
        double norm = 0.0;
        evalBarrierDerivs(ctx, ctx->barXTrial, ctx->barDx2, &norm, nullptr, nullptr);
        double g1 = 0.0;
        for (int32_t i = 0; i < NV; i++) g1 += ctx->barDx2[i] * ctx->barDx[i];
        if (g1 > kWolfeC2 * g0)
          done = true;
        else
          lo = alpha;
      } else {
        hi = alpha;
      }
      // Without an upper end the step doubles, 1 to 2 to 4; with lo = 1 and hi = 2 the next trial
      // is 1.5. lo is positive whenever hi is still DBL_MAX, so doubling always advances.
      if (!done) ctx->stepLength = hi < DBL_MAX ? 0.5 * (lo + hi) : 2.0 * lo;
    }
    if (limit || done) {
      // barAction stays 12 from the earlier acceptance, so the trial arrays must be brought back
      // to that point when the last trial was not taken.
      if (accepted.held && !taken) return restoreAccepted(ctx, accepted);
      return 0;
    }
  }
  if (accepted.held) return restoreAccepted(ctx, accepted);
  return 0;
}
