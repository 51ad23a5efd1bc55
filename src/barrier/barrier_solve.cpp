// The interior-point main loop: a resumable state machine over barAction that factors for the
// multipliers, runs the termination tests, computes a direct or a CG step, tries it in the line
// search and accepts or rejects it, with the new-point step, restarts and barrier-parameter
// updates between passes.
#include "barrier/barrier_solve.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/user_callbacks.h"
#include "barrier/barrier_cg.h"
#include "barrier/cone.h"
#include "barrier/barrier_derivs.h"
#include "barrier/barrier_forms.h"
#include "barrier/barrier_init.h"
#include "barrier/barrier_linesearch.h"
#include "barrier/barrier_loop_arrays.h"
#include "barrier/barrier_multipliers.h"
#include "barrier/barrier_mu.h"
#include "barrier/barrier_step.h"
#include "barrier/barrier_termination.h"
#include "barrier/barrier_update.h"
#include "core/best_iterate.h"
#include "core/debug_files.h"
#include "core/feasibility.h"
#include "core/iter_log.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "core/vector.h"
#include "eval/complementarity.h"
#include "eval/eval_wrappers.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "kkt/precond_projection.h"
#include "linalg/socone.h"
#include "linalg/sparse_helpers.h"
#include "presolve/space_mapping.h"

namespace {

// Values of barAction. A usual pass runs tests, new point, restart and mu, a direct step or the CG
// chain (setup, Hessian product, tangential, combine), trial setup, line search, after-step and
// then accepted or rejected, which leads back to the tests. Codes without an enumerator end the
// run in the default branch of barrierSolve.
enum Action : int32_t {
  kFactorForMultipliers = 1,
  kMultipliers = 2,
  kTests = 3,
  kCGSetup = 4,
  kNormalHessVec = 5,
  kTangential = 6,
  kCombine = 7,
  kLineSearch = 9,
  kSlackShift = 10,
  kDirectStep = 11,
  kAfterStep = 12,
  kNewPoint = 14,
  kRejected = 15,
  kAccepted = 16,
  kTrialSetup = 17,
  kRestartAndMu = 18,
};

// Cap on the margin shiftSlacks adds, so that a huge negative entry cannot push the shifted point
// out without limit.
constexpr double kShiftMarginMax = 1e12;
// A stalled run whose best point is feasible ends as nearly optimal within this many optimality
// targets.
constexpr double kStalledOptFactor = 100.0;

bool directAlgorithm(const OBX_context *ctx) { return ctx->algorithmUsed == 1; }
// The shift replaces the line search while barInitptUsed is 1. directStepAction switches it off by
// writing 2 there when the primal step has undefined entries.
bool slackShiftActive(const OBX_context *ctx) {
  return ctx->slackShiftMode && ctx->barInitptUsed == 1;
}
// Values of barStepKind written by afterStepAction: 1 is a CG step, 3 a CG step with the
// alternative normal step, and 2 a direct step.
bool cgKind(int32_t kind) { return kind == 1 || kind == 3; }

double norm2(const double *v, int32_t count) {
  double s = 0.0;
  for (int32_t j = 0; j < count; j++) s += v[j] * v[j];
  return sqrt(s);
}

// The system of the least-squares multipliers and the CG projections at the current point.
void factorProjectionSystem(OBX_context *ctx) {
  // With shared storage the projection system is written over the KKT matrix. augInKkt records
  // that, and a direct step may overwrite it again, which is why cgSetupAction checks whether the
  // factors are still held.
  if (ctx->singleSysStorage) {
    ctx->augInKkt = 1;
    barrierKKTvalues(ctx, 1);
    barrierKKTfactor(ctx, static_cast<int64_t>(ctx->kktDim) + 1);
  } else if (ctx->linsolverUsed != kLinsolverQr) {
    factoraug(ctx);  // the dense QR factors come with every gradient evaluation
  }
}

// Evaluates the Hessian at the current point (status 3, or 8 without the objective in the
// feasibility phase when allowed): false when the evaluation failed.
bool evaluateHessian(OBX_context *ctx) {
  const int type = ctx->feasPhaseActive && ctx->hessian_no_f ? 8 : 3;
  ctx->status = type;
  return barrierEvalHessian(ctx, type, ctx->barX, ctx->barLambda, ctx->barSigma) == 0;
}

// Turns the zero-on-success result into true. The product is taken at the current point and
// multipliers, so barX and barLambda must not change between products that belong to one step.
bool hessVec(OBX_context *ctx, const double *v, double *out) {
  return hessVecProduct(ctx, 0, ctx->n, ctx->barNumTerms, ctx->nnzH, ctx->hess,
                        ctx->hessIndexRows, ctx->hessRowStart, ctx->hessIndexCols, ctx->barSigma,
                        ctx->barX, ctx->barLambda, v, out) == 0;
}

// To be run after mu or a penalty weight changes, so that barPhi and barGrad belong to the same
// barrier function as the steps and tests that follow.
void callUpdatefg(OBX_context *ctx) {
  updatefg(ctx, &ctx->barNumVars, &ctx->barLength, &ctx->lambdaLength, &ctx->barNumTerms, &ctx->mu,
           &ctx->obj, &ctx->barObjPart, &ctx->barPhi, ctx->barGrad, ctx->barX);
}

// Non-finite entries set to 0; returns how many there were.
int32_t clearNonFinite(double *v, int32_t count) {
  int32_t bad = 0;
  for (int32_t j = 0; j < count; j++)
    if (!isfinite(v[j])) {
      v[j] = 0.0;
      bad++;
    }
  return bad;
}

// A CG step is next but cones are in use: the run starts again without cone identification (its
// L2-norm terms reformulated), whose steps the CG step can take. The direct step of a pure SOCP
// fails or is rejected where the barrier rule has driven a cone pair onto the boundary of its
// cone, which says nothing of the model: when its best point is feasible and within 100 times
// the optimality target it ends there (-100, as a stalled run there does). Under the automatic
// rule (the predictor-corrector) it starts again once from the current point with the cones
// under the monotone rule, and ends as stalled when that run comes here too (-102, or -202 at an
// infeasible point); under a rule of the user it starts again without cones as any other run.
// That end is on the best feasible point of the solve when it is better than the current one
// (smaller optimality error, or the current one infeasible). True when the run ends here.
bool coneRuleEnds(OBX_context *ctx) {
  // Without cones the caller simply goes on to the CG step.
  if (ctx->numSOCones <= 0) return false;
  const bool automaticRule = ctx->bar_murule == 0;
  if (ctx->isSOCP && ctx->everFeasible && ctx->bestFeasError <= ctx->feasTarget &&
      ctx->bestOptError <= kStalledOptFactor * optimalityTarget(ctx)) {
    ctx->returnCode = -100;
  } else if (ctx->isSOCP && automaticRule && ctx->coneMonotoneRerun == 0) {
    // Set before the re-run is requested, so that a second arrival here under the automatic rule
    // takes the stalled end below instead of restarting forever.
    ctx->coneMonotoneRerun = 1;
    if (ctx->outlev > 1) logPrintf(ctx, "Restarting with bar_murule=1 (monotone).\n");
    ctx->restartRequested = 1;
    // barRerun makes barrierWrapUp hand the current iterate over as the next starting point and
    // keep the debug files open.
    ctx->barRerun = 1;
  } else if (ctx->isSOCP && automaticRule) {
    // The monotone run may leave a better point of the first one: the run ends on its best
    // feasible point when the current one is infeasible or has a larger optimality error.
    ctx->returnCode = ctx->barFeasible ? -102 : -202;
    endOnFeasibleBest(ctx);
    endOnBetterFeasibleBest(ctx);
  } else {
    logPrintf(ctx, "WARNING: CG invoked when conic_enable=yes.\n"
                   "         Restarting (without cone identification).\n");
    ctx->restartRequested = 1;
    ctx->barRerun = 1;
  }
  // Each branch above ends the run, whether it asked for a re-run or set a return code.
  barrierWrapUp(ctx);
  return true;
}

// Clears the counters and flags that belong to one iteration, then picks the kind of step.
// directRetry is not among them: afterStepAction resets it once a step has been decided. After a
// rejected step restartAndMuAction goes to the CG setup without passing here.
void stepChoice(OBX_context *ctx) {
  ctx->numCGItersIter = 0;
  ctx->numFCEvalsIter = 0;
  ctx->numFactorsIter = 0;
  ctx->restartRequested = 0;
  ctx->meritSlope = 0.0;
  ctx->directStepForCG = 0;
  ctx->directStepUsedByCG = 0;
  ctx->normalStepReused = 0;
  ctx->barAction = directAlgorithm(ctx) ? kDirectStep : kCGSetup;
}

bool iterationLineDue(const OBX_context *ctx) {
  if (ctx->outlev > 2) return true;
  // At level 2 lines appear for iterations 0, 10, 20 and so on; restartAndMuAction prints the last
  // one when the run ends between them.
  return ctx->outlev == 2 && nearlyEqual(fmod(static_cast<double>(ctx->numIters), 10.0), 0.0, 1e-15);
}

void printLine(OBX_context *ctx, int32_t stepResult) {
  printIterLine(ctx, ctx->outlev, ctx->numIters, ctx->numFCEvals, ctx->numCGItersIter, stepResult,
                ctx->objCur, 0.0, ctx->absFeasError, ctx->absOptError, ctx->scaledStepNorm);
}

void printDebugIter(OBX_context *ctx) {
  // Needs both the debug option and open files; the row only borrows the arrays of the context, so
  // it must be printed before they change.
  if (ctx->debug != 1 || ctx->barDebugFiles == nullptr) return;
  BarrierDebugRow row{};
  row.stepResult = ctx->barIterMode;
  row.stepKind = ctx->barStepKind;
  row.objective = ctx->objCur;
  row.dualFeasError = ctx->dualInfNorm;
  row.complementarity = ctx->compInfNorm;
  row.x = ctx->barX;
  row.lambda = ctx->barLambda;
  row.cgIters = ctx->numCGItersIter;
  row.normalType = ctx->normalStepKind;
  row.mu = ctx->mu;
  row.phaseCode = ctx->barPhase;
  row.correctorFlag = ctx->watchdogState == 1 ? 1 : 0;
  row.delta = ctx->trustRadius;
  row.stepNorm = ctx->scaledStepNorm;
  row.alphaLS = ctx->stepLength;
  row.backtracks = ctx->lsTrials;
  row.corrections = ctx->prevDirectCorrections;
  row.pertH = ctx->pertH;
  row.regKKT = ctx->regKKT;
  row.barrierObjective = ctx->barPhi;
  row.barrierFeasError = ctx->resInfNorm;
  row.piCon = ctx->meritPenalty;
  row.nuLow = ctx->meritPenaltyLow;
  row.actualRed = ctx->actualRed;
  row.actualCRed = ctx->actualRedCons;
  row.predRed = ctx->predRed;
  row.predCRed = ctx->cred;
  row.alphaS = ctx->alphaPD;
  row.theta = ctx->lbfgsGamma;
  row.regAUG = ctx->augEqDelta;
  // The CG step's parts (the table prints them for CG steps only).
  const int32_t NV = ctx->barLength;
  row.normalStep = {ctx->cgNormalStep, NV};
  row.zu = {ctx->cgTangentialStep, NV};
  row.normalC = {ctx->normalCauchy, NV};
  row.normalI = {ctx->normalDogleg, NV};
  row.normalN = {ctx->normalNewton, NV};
  row.cred = ctx->cred;
  row.consNorm = norm2(ctx->barCons, ctx->lambdaLength);
  row.linConsNorm = ctx->linConsResNorm;
  // cgStatus is left over from an earlier pass after a direct step, so it is copied for CG kinds
  // alone.
  if (cgKind(ctx->barStepKind)) row.tangentialType = ctx->cgStatus;
  printBarrierDebugIter(ctx, ctx->barDebugFiles, &row);
}

// Action 3: tests, the point update and the iteration line.
void testsAction(OBX_context *ctx) {
  // Sets barDone, on which the rest of the action depends.
  barrierOptimalityCheck(ctx);
  if (ctx->numIters == 0 && ctx->barDone && ctx->problemClass != 1) {
    logPrintf(ctx, "\nWARNING: The initial point is a stationary point and only the first order\n");
    logPrintf(ctx, "         optimality conditions have been verified.\n");
  }
  // One extra attempt to sharpen a finished solution. It needs inequality terms or cones, a last
  // step of the direct kind and an error between the two limits: 1e-8 qualifies, 1e-3 is too
  // coarse and 1e-15 has nothing to gain.
  if (ctx->barDone && ctx->bar_refinement == 1 && ctx->refinementCount == 0 &&
      ctx->barNumTerms + ctx->coneDimTotal > 0 && ctx->lastStepType == 2 && ctx->errMax > 1e-14 &&
      ctx->errMax < 1e-4) {
    // The finished point is saved first because barrierWrapUp restores the best saved iterate; a
    // refinement that makes things worse then costs nothing.
    saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                    ctx->absFeasError, ctx->absOptError, ctx->app_obj);
    // A count above 0 blocks a second refinement and makes rejectedAction end the run
    // successfully. Clearing barDone and asking for a mu update sends the loop on for one more
    // subproblem under the monotone rule.
    ctx->refinementCount = 1;
    ctx->barDone = 0;
    ctx->muUpdateDue = 1;
    ctx->barMuruleUsed = 1;
  }
  // After a rejected step the point is the old one, so the penalties and the barrier function are
  // refreshed only if an update was asked for.
  const bool moved = ctx->barIterMode == 1 || ctx->barIterMode == 4 || ctx->penaltyUpdateDue;
  // While the watchdog is on, the penalties stay fixed so that its trial steps are judged by one
  // and the same function.
  if (!ctx->barDone && ctx->returnCode >= 0 && ctx->watchdogState == 0 && moved) {
    if (ctx->hasCompPairs && !ctx->feasPhaseActive) compUpdatePenalty(ctx, ctx->barX);
    if (ctx->penaltyActive && ctx->barIterMode != 4) 
      updateElasticPenalty(ctx, ctx->barX, &ctx->penaltyWeight, &ctx->penaltyObjWeight);
    // Must follow the penalty updates above, whose weights enter the function being refreshed.
    callUpdatefg(ctx);
    if (ctx->switchEnabled && ctx->feasPhaseActive && ctx->barIterMode == 1) {
      // Only after a step of this run: at its start the residuals of the exit test are not
      // formed yet.
      if (ctx->feasPhaseIters > 0 && feasExitTest(ctx) == 1) ctx->feasExitDecided = 1;
      origConsResidual(ctx);
    }
  }
  // iterLinePending is set by afterStepAction and cleared here, so that passing through the tests
  // again without a new step, as after a mu update, prints no second line.
  if (iterationLineDue(ctx) && ctx->numMinorIters > 0 && ctx->iterLinePending) {
    printLine(ctx, ctx->barIterMode);
    printDebugIter(ctx);
    ctx->iterLinePending = 0;
    ctx->prevDirectCorrections = 0;
  }
  ctx->barAction = kNewPoint;
}

// Action 18: returns false when the run ended.
bool restartAndMuAction(OBX_context *ctx) {
  // Decides what follows the tests. The order of the branches is the priority: leaving the
  // feasibility phase, a requested refactorization, a rejected step, a mu update and finally a
  // normal new step.
  ctx->restartRequested = 0;
  int restart = 0;
  if (!ctx->barDone) restart = barrierRestart(ctx);
  if (!ctx->barDone && ctx->returnCode >= 0 && !restart) {
    if (ctx->feasExitDecided) {
      leaveFeasPhase(ctx);
      barrierWrapUp(ctx);
      return false;
    }
    if (ctx->refactorRequested) {
      // Starts again at the top of the chain, so the multipliers are recomputed and tested before
      // a step is taken.
      ctx->barAction = kFactorForMultipliers;
      return true;
    }
    // A rejected step is followed by a CG step even when the direct algorithm is in use. With
    // cones that is not possible, so coneRuleEnds gets the first say.
    if (ctx->barIterMode == 2) {
      if (coneRuleEnds(ctx)) return false;
      ctx->barAction = kCGSetup;
      return true;
    }
    // mu changes first, then the function values that depend on it, then the subproblem counters
    // and trust radius.
    if (ctx->muUpdateDue) {
      barrierMuUpdate(ctx);
      // The proximal weight shrinks with mu: mu = 1e-6 and n = 10 give 0.001 / 10 = 1e-4. The cap
      // of 0.01 on the root holds it down while mu is still large.
      if (ctx->feasPhaseActive && ctx->barPhase == 3 && ctx->bar_switchobj != 0)
        ctx->proxWeight = ctx->proxOn ? std::min(sqrt(ctx->mu), 0.01) / ctx->n : 0.0;
      callUpdatefg(ctx);
      startBarrierSubproblem(ctx);
      if (ctx->refinementCount > 0 && ctx->outlev > 1)
        logPrintf(ctx, "Attempting refinement of barrier solution...\n");
      // Under the monotone rule the same point is tested again with the new mu before a step is
      // computed, since it may already solve the new subproblem well enough. A refinement goes
      // straight to its step.
      if (ctx->barMuruleUsed == 1 && ctx->refinementCount == 0 && ctx->barIterMode != 4) {
        ctx->barAction = kTests;
        return true;
      }
    }
    stepChoice(ctx);
    return true;
  }
  // Reached when the tests are done, an error code is set or a restart is wanted; barrierRestart's
  // answer is passed on to the caller of the run.
  ctx->restartRequested = restart;
  ctx->status = 5;
  // Prints the last iteration if the every-tenth rule skipped it, for example a run ending at
  // iteration 17. Runs that continue elsewhere do not get this line.
  if (ctx->outlev == 2 && ctx->numIters % 10 != 0 && ctx->numIters >= 1 &&
      ctx->bar_maxcrossit < 1 && !ctx->restartRequested && !ctx->feasExitDecided)
    printLine(ctx, 1);
  barrierWrapUp(ctx);
  return false;
}

// Action 11: returns false when the run ended.
bool directStepAction(OBX_context *ctx) {
  // The augmented factorization has served the multipliers and the checks: its storage goes
  // before the Newton system is evaluated and factored; a later solve with it makes it again.
  // After a step of the CG kind the next one is likely of that kind too, and would analyse the
  // system again: the storage stays.
  if (ctx->lastStepType != 1) releaseaugFactor(ctx);
  // After a rejected step the point has not moved and the Hessian in memory still holds, so it is
  // evaluated after accepted steps only.
  if (ctx->barPrevIterMode == 1 && !evaluateHessian(ctx)) {
    barrierWrapUp(ctx);
    return false;
  }
  barrierDirectStep(ctx, ctx->directRetry);
  // A failed step that contained corrections gets a second attempt with the retry flag set, before
  // the more expensive fallbacks below.
  if (!ctx->directStepOk && ctx->directCorrections > 0) {
    ctx->directRetry = 1;
    barrierDirectStep(ctx, 1);
  }
  if (ctx->directStepOk || slackShiftActive(ctx)) {
    // Undefined primal entries are zeroed and also fail the step, since a partly zeroed direction
    // no longer solves the Newton system. Undefined dual entries are zeroed and the step is kept.
    const int32_t bad = clearNonFinite(ctx->barDx, ctx->barLength);
    if (bad > 0) {
      ctx->directStepOk = 0;
      if (ctx->slackShiftMode) ctx->barInitptUsed = 2;
      if (ctx->debug == 1) logPrintf(ctx, "WARNING: primal step undefined (%d components)\n", bad);
    }
    const int32_t badDual = clearNonFinite(ctx->barDlambda, ctx->lambdaLength);
    if (badDual > 0 && ctx->debug == 1)
      logPrintf(ctx, "WARNING: dual step undefined (%d components)\n", badDual);
  }
  // Asked again after the clean-up, because undefined entries may just have switched the shift
  // off; the failure then falls through to the branches below.
  if (slackShiftActive(ctx)) {
    ctx->barAction = kSlackShift;
  } else if (ctx->directStepOk) {
    // A usable direct step enters the path it shares with the CG step from here on.
    ctx->barAction = kTrialSetup;
  } else if (ctx->watchdogState == 2) {
    // The watchdog accepted an earlier step on trial and the one after it failed: go back to the
    // saved state and search along the step stored there. directStepOk is set again because that
    // step is a direct one.
    watchdogRestore(ctx);
    ctx->directStepOk = 1;
    ctx->watchdogState = 0;
    ctx->watchdogRestored = 1;
    ctx->barAction = kLineSearch;
  } else {
    // With no direct step left the CG step takes over, unless cones force the run to end or
    // restart.
    if (coneRuleEnds(ctx)) return false;
    ctx->barAction = kCGSetup;
  }
  return true;
}

// Action 4: returns false when the run ended.
bool cgSetupAction(OBX_context *ctx) {
  // A direct step tried since the last factorization may have overwritten the shared storage or
  // rebuilt the augmented system: sysFactored alone does not say a factorization is still held.
  if (!ctx->sysFactored || !augFactorHeld(ctx)) {
    factorProjectionSystem(ctx);
    ctx->sysFactored = 1;
  }
  allocCGStepArrays(ctx);
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallNormalStep);
  int result = 0;
  // Without constraints there is nothing to move towards, so the normal step is zero and the whole
  // step is tangential.
  if (ctx->lambdaLength < 1) {
    for (int32_t j = 0; j < ctx->barLength; j++) ctx->cgNormalStep[j] = 0.0;
    ctx->normalStepNormSq = 0.0;
    if (ctx->hasCompPairs) ctx->compViolRef = ctx->compViolNew = fabs(ctx->compValue);
  } else {
    const double limit = 0.8 * ctx->trustRadius;
    // A norm, despite its name; the test below squares it.
    const double sq = norm2(ctx->cgNormalStep, ctx->barLength);
    // The previous normal step still fits after a rejection when its length is at most 0.8 of the
    // shrunken radius: with radius 1, a length of 0.5 is kept and 0.9 is recomputed. This relies
    // on the point being unchanged, hence the demand for a rejected CG step.
    const bool reuse = !ctx->altNormalStep && ctx->stepRejected && ctx->barStepKind == 1 &&
                       ctx->numConsecRejects >= 1 && sq * sq <= limit * limit;
    if (reuse)
      ctx->normalStepReused = 1;
    else if (ctx->altNormalStep)
      result = barrierNormalStepAlt(ctx);
    else
      result = barrierNormalStep(ctx, 0);
    // The complementarity pairs as one more row, for the tests of the feasibility phase.
    if (result == 0 && !reuse && !ctx->altNormalStep && ctx->hasCompPairs &&
        ctx->switchEnabled && !ctx->feasPhaseActive)
      result = barrierNormalStep(ctx, 1);
  }
  if (timed) wallTimerStop(ctx->timers, kWallNormalStep);
  // Positive results do not stop the run; a negative one is fatal.
  if (result < 0) {
    barrierWrapUp(ctx);
    return false;
  }
  // With algorithm 2 this is the first place that needs the Hessian. For the direct algorithm
  // directStepAction has already evaluated it on the way here.
  if (ctx->algorithmUsed == 2 && ctx->barPrevIterMode == 1 && !evaluateHessian(ctx)) {
    barrierWrapUp(ctx);
    return false;
  }
  // With a reused normal step, cgTangentialGrad from the previous pass is still right, so the
  // Hessian product is skipped.
  ctx->barAction = ctx->normalStepReused ? kTangential : kNormalHessVec;
  return true;
}

// Forms the gradient of the quadratic model at the end of the normal step, g + H n, from which the
// tangential step starts.
bool normalHessVecAction(OBX_context *ctx) {
  if (!hessVec(ctx, ctx->cgNormalStep, ctx->cgHvWork)) {
    barrierWrapUp(ctx);
    return false;
  }
  const int32_t NX = ctx->barNumVars;
  // While slacks are to be shifted, the barrier gradient of the entries behind the variables is
  // left out, so just the Hessian term acts on them.
  for (int32_t j = 0; j < ctx->barLength; j++)
    ctx->cgTangentialGrad[j] =
        slackShiftActive(ctx) && j >= NX ? ctx->cgHvWork[j] : ctx->barGrad[j] + ctx->cgHvWork[j];
  const bool interior = ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2;
  // At most one factorization of the preconditioner per point: the flag is cleared in
  // acceptedAction. It is set even when building failed, so a failure is not tried again until the
  // point moves; cgPrecond is then null.
  if (ctx->cg_precond == 1 && interior && !ctx->feasPhaseActive && !ctx->cgPrecondBuilt) {
    if (ctx->cgPrecond == nullptr && buildPrecondProjection(ctx) != 0) freePrecondProjection(ctx);
    if (ctx->cgPrecond != nullptr) factorPrecondProjection(ctx);
    ctx->cgPrecondBuilt = 1;
  }
  ctx->barAction = kTangential;
  return true;
}

// Adds the normal and tangential parts into barDx, the direction the rest of the loop works with.
void combineAction(OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->barLength; j++) {
    const double d = ctx->cgNormalStep[j] + ctx->cgTangentialStep[j];
    if (isfinite(d)) {
      ctx->barDx[j] = d;
    } else {
      // An undefined entry becomes 0 and the step goes on with the others, unlike a direct step,
      // which is given up in that case.
      ctx->barDx[j] = 0.0;
      if (ctx->debug == 1) logPrintf(ctx, "WARNING: d[%d] undefined\n", j);
    }
  }
  // Done on the combined step, so that neither part can move a fixed variable whose bounds are
  // honoured.
  zeroHonouredFixedSteps(ctx, ctx->barDx);
  if (slackShiftActive(ctx)) {
    // A shifted step does not go through the radius update on acceptance, so the radius of the
    // previous pass is put back here.
    ctx->trustRadius = ctx->prevTrustRadius;
    ctx->barAction = kSlackShift;
  } else {
    // The alternative normal step needs a further cut of the combined step before the trial; it
    // works on barDx in place.
    if (ctx->altNormalStep) {
      double alpha = 1.0;
      barrierAltStepCut(ctx, &alpha, ctx->barDx, ctx->cgNormalStep, ctx->cgTangentialStep,
                        &ctx->normalStepNormSq, &ctx->cred, nullptr);
    }
    ctx->barAction = kTrialSetup;
  }
}

// Takes the full step with the slacks pushed back inside instead of searching along it. Setting
// barIterMode to 1 means the point is accepted whatever its merit.
bool slackShiftAction(OBX_context *ctx) {
  shiftSlacks(ctx, ctx->barXTrial, ctx->barDx, ctx->barDlambda, ctx->barTrialLambda,
              ctx->barLambdaLS, ctx->barX, 3);
  if (ctx->debug == 1 && ctx->outlev > 0)
    barrierSummaryPrintf(ctx, "Ombrix barrier algorithm shifted slacks.\n");
  ctx->status = 1;
  ctx->barAction = kAfterStep;
  ctx->barIterMode = 1;
  // acceptedAction copies barPhiTrial and barConsTrial, so they have to be computed at the shifted
  // point first.
  if (formfc(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial) != 0) {
    barrierWrapUp(ctx);
    return false;
  }
  return true;
}

// Resets what the line search accumulates and forms the Hessian product of the step; both direct
// and CG steps pass through here.
bool trialSetupAction(OBX_context *ctx) {
  ctx->stepLength = 1.0;
  ctx->lsTrials = 0;
  ctx->socTried = ctx->socWanted = 0;
  ctx->descentOk = 1;
  ctx->stepNorm = norm2(ctx->barDx, ctx->barLength);
  // For these Hessian options the derivatives of the current point are kept before a new point
  // overwrites them. After a rejection the copies are already right and are left alone.
  const int32_t h = ctx->hessoptUsed;
  if ((h == 2 || h == 3 || h == 6) && ctx->barPrevIterMode == 1 && ctx->prevObjGrad) {
    memcpy(ctx->prevObjGrad, ctx->objGrad, sizeof(double) * ctx->n);
    if (ctx->prevJac && ctx->nnzJ > 0) memcpy(ctx->prevJac, ctx->jac, sizeof(double) * ctx->nnzJ);
  }
  // A run that has taken direct steps only has not been through allocCGStepArrays, so the array
  // may still be missing.
  if (ctx->cgHvWork == nullptr) allocDoubleArray(ctx, &ctx->cgHvWork, std::max(ctx->barLength, 1));
  if (!hessVec(ctx, ctx->barDx, ctx->cgHvWork)) {
    barrierWrapUp(ctx);
    return false;
  }
  ctx->barAction = kLineSearch;
  return true;
}

bool lineSearchAction(OBX_context *ctx) {
  // Runs the line search, which reports success by setting barAction and barIterMode itself. What
  // follows deals with a failed search.
  if (barrierCorrector(ctx) < 0) {
    barrierWrapUp(ctx);
    return false;
  }
  if (ctx->barAction == kAfterStep && ctx->barIterMode == 1) return true;
  const bool conesIdentified = ctx->numSOCones > 0 && ctx->barConicEnableUsed == 1;
  // First fallback: compute the direct step again with the retry flag, if corrections may be to
  // blame because the direction is no descent direction or because cones are in use.
  if (ctx->directStepOk && ctx->directCorrections > 0 && (!ctx->descentOk || conesIdentified)) {
    ctx->directRetry = 1;
    ctx->barAction = kDirectStep;
  } else if (ctx->watchdogState != 0) {
    // Second fallback: return to the state the watchdog saved and search there. Clearing
    // watchdogState prevents a second restore if that search fails too.
    watchdogRestore(ctx);
    ctx->watchdogState = 0;
    ctx->watchdogRestored = 1;
    ctx->barAction = kLineSearch;
  } else {
    ctx->barAction = kAfterStep;
    // After a restore the step counts as accepted in any case, since the loop has already gone
    // back once; otherwise the step is rejected.
    ctx->barIterMode = ctx->watchdogRestored ? 1 : 2;
  }
  return true;
}

bool afterStepAction(OBX_context *ctx) {
  // Remembered because barIterMode can change before the next step, while the derivative code asks
  // whether the last step really moved the point.
  ctx->barPrevIterMode = ctx->barIterMode;
  // directStepOk tells where the step came from. The CG count is zeroed for a direct step, so an
  // old value is not added to the totals.
  if (ctx->directStepOk) {
    ctx->barStepKind = 2;
    ctx->cgIterations = 0;
  } else {
    ctx->barStepKind = ctx->altNormalStep ? 3 : 1;
  }
  ctx->numCGItersIter += ctx->cgIterations;
  ctx->numCGIters += ctx->cgIterations;
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  // With a step length of zero or less after a watchdog restore, the direction is turned round and
  // the length set to 1, so that the norms below stay non-negative.
  if (ctx->watchdogRestored && ctx->stepLength <= 0.0) {
    ctx->stepLength = 1.0;
    for (int32_t j = 0; j < NV; j++) ctx->barDx[j] = -ctx->barDx[j];
    for (int32_t i = 0; i < NL; i++) ctx->barDlambda[i] = -ctx->barDlambda[i];
  }
  ctx->stepNorm = norm2(ctx->barDx, NV);
  ctx->scaledStepNorm = ctx->stepLength * ctx->stepNorm;
  ctx->primalStepNorm = ctx->stepLength * norm2(ctx->barDx, ctx->barNumVars);
  ctx->dualStepNorm = 0.0;
  // Not asked during or right after a watchdog phase, whose trial points say little about real
  // progress.
  if (ctx->switchEnabled && ctx->watchdogState == 0 && !ctx->watchdogRestored &&
      feasSwitchTest(ctx)) {
    // Marks the new-point callback as done before the phase change ends this run.
    ctx->newPointDone = 1;
    enterFeasPhase(ctx);
    barrierWrapUp(ctx);
    return false;
  }
  // Major iterations count accepted steps, minor ones count each pass: two rejections followed by
  // an acceptance add 1 and 3.
  if (ctx->barIterMode == 1) {
    ctx->numIters++;
    ctx->itersSinceRestart++;
    ctx->subproblemIters++;
    if (ctx->stallFlag) ctx->numMajorFixedIters++;
    if (ctx->barPhase == 3) {
      ctx->feasPhaseIters++;
      ctx->numRestorationIters++;
    } else if (ctx->barPhase == 2) {
      ctx->optPhaseIters++;
    }
  }
  ctx->numMinorIters++;
  ctx->subproblemPasses++;
  if (ctx->stallFlag) ctx->numMinorFixedIters++;
  // Saved before either successor changes the radius; combineAction and rejectedAction read it.
  ctx->prevTrustRadius = ctx->trustRadius;
  ctx->iterLinePending = 1;
  ctx->newPointDone = 0;
  ctx->directRetry = 0;
  // Kept for the debug row, since the live count is cleared for the next step.
  ctx->prevDirectCorrections = ctx->directCorrections;
  ctx->directCorrections = 0;
  // Any mode other than accepted or rejected goes directly to the tests.
  ctx->barAction = ctx->barIterMode == 1 ? kAccepted : ctx->barIterMode == 2 ? kRejected : kTests;
  return true;
}

bool rejectedAction(OBX_context *ctx) {
  // A refinement step that fails is no failure of the solve: the run ends with code 0 and
  // barrierWrapUp brings back the saved solution.
  if (ctx->refinementCount > 0) {
    ctx->barDone = 1;
    ctx->returnCode = 0;
    barrierWrapUp(ctx);
    return false;
  }
  ctx->stepRejected = 1;
  // The counter grows for CG kinds only, because the increment is behind the first condition. At
  // the third rejection in a row the alternative normal step is given up.
  if (cgKind(ctx->barStepKind) && ++ctx->numConsecRejects > 2) ctx->altNormalStep = 0;
  // Needed because the CG step that comes next would otherwise be booked as a direct one in
  // afterStepAction. barIterMode stays 2, which is what leads there.
  ctx->directStepOk = 0;
  ctx->trustRadius = radiusAfterReject(ctx->trustRadius, &ctx->radiusKept, ctx->barStepKind,
                                       ctx->numConsecRejects, ctx->prevTrustRadius,
                                       ctx->scaledStepNorm);
  ctx->barAction = kTests;
  return true;
}

bool acceptedAction(OBX_context *ctx) {
  const int32_t n = ctx->n, NX = ctx->barNumVars, NV = ctx->barLength, NL = ctx->lambdaLength;
  const bool direct = ctx->barStepKind == 2;
  // 1. Feasible mode.
  if (ctx->feasModeOn && !ctx->feasModeActive && ctx->watchdogState != 1) {
    // The test is made on the trial point, before it becomes the iterate, so that the slack reset
    // below is still copied with it.
    checkFeasibleModePoint(ctx, ctx->barXTrial, ctx->xLoBnds, ctx->xUpBnds, ctx->c, ctx->cLoBnds,
                           ctx->bar_feasmodetol, ctx->bar_feasmodetol, ctx->cUpBnds,
                           ctx->honorbndsUsed, ctx->feasModeActive, &ctx->strictlyFeasible,
                           &ctx->strictlyInsideBounds);
    if (ctx->strictlyFeasible) {
      ctx->feasModeActive = 1;
      // Once inside, the iterates must stay inside, so all bounds are honoured from now on.
      ctx->honorbndsUsed = 1;
      if (ctx->varHonorBnds)
        for (int32_t i = 0; i < n; i++) ctx->varHonorBnds[i] = 1;
      ctx->altNormalStep = 0;
      if (ctx->outlev > 1 && !ctx->feasModeMessageDone) logPrintf(ctx, "Starting feasible mode...\n");
      ctx->feasModeMessageDone = 1;
      // Slacks are recomputed from the constraint values at the trial point; barPhiTrial and
      // barConsTrial are updated with them and stay consistent.
      resetSlacks(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial, ctx->mu,
                  ctx->barRowGap, ctx->barRowLo, ctx->barRowUp, ctx->barNumFixed,
                  ctx->barNumEqRows, ctx->barNumBounds, ctx->barBoundIsLower, NX,
                  ctx->barNumRows, ctx->barBoundValue, ctx->barBoundVar, ctx->feasModeOn,
                  ctx->feasModeActive, 0);
    }
  }
  // 2-3.
  if (ctx->switchEnabled && ctx->feasPhaseActive) linOrigResidual(ctx);
  // The step actually taken, length included, as the quasi-Newton update needs it; slack entries
  // are left out.
  if (ctx->quasiNewtonOn) {
    if (ctx->qnStep == nullptr) allocDoubleArray(ctx, &ctx->qnStep, std::max(NX, 1));
    for (int32_t j = 0; j < NX; j++) ctx->qnStep[j] = ctx->stepLength * ctx->barDx[j];
  }
  // 4. Accept the trial point.
  memcpy(ctx->barX, ctx->barXTrial, sizeof(double) * NV);
  memcpy(ctx->x, ctx->barX, sizeof(double) * n);
  if (NL > 0) memcpy(ctx->barCons, ctx->barConsTrial, sizeof(double) * NL);
  ctx->barPhi = ctx->barPhiTrial;
  ctx->barObjPart = ctx->barObjPartTrial;
  ctx->objCur = ctx->obj;
  if (ctx->hasCompPairs) ctx->compProductSum = compProductSum(ctx, ctx->barX);
  // The trial multipliers in barLambdaLS belong to a direct step. For a pure CG step multipliers
  // are recomputed from a new factorization instead.
  if ((direct || ctx->directStepUsedByCG) && NL > 0) {
    memcpy(ctx->barLambda, ctx->barLambdaLS, sizeof(double) * NL);
    // The scaling depends on both cone slacks and multipliers, so it is refreshed after both have
    // been replaced.
    SOConeScalingPoint(ctx);
  }
  // 5. Norms for the tests.
  double varSum = 0.0, conSum = 0.0;
  ctx->barXNorm = norm2(ctx->barX, NX);
  // The old norm has to be saved before the next line overwrites it.
  ctx->barConsNormPrev = ctx->barConsNorm;
  ctx->barConsNorm = norm2(ctx->barCons, NL);
  ctx->sumBoundViol = sumBoundViolation(ctx, n, ctx->m, ctx->x, ctx->xLoBnds, ctx->xUpBnds,
                                        ctx->c, ctx->cLoBnds, ctx->cUpBnds, &varSum, &conSum);
  // 6. Step bookkeeping.
  ctx->stepRejected = 0;
  ctx->numConsecRejects = 0;
  if (direct) {
    ctx->lastStepType = 2;
    ctx->numConsecCG = 0;
    const double d = norm2(ctx->barDlambda, NL);
    // Undoes the scaling by alphaPD: a norm of 0.03 with alphaPD = 0.5 gives 0.06. A zero alphaPD
    // leaves the norm undivided.
    ctx->dualStepNorm = ctx->alphaPD > 0.0 ? d / ctx->alphaPD : d;
  } else {
    ctx->lastStepType = 1;
    ctx->numConsecCG++;
  }
  // Counts accepted steps since the last direct step that needed no backtracking.
  ctx->sinceCleanDirect = direct && ctx->lsTrials == 0 ? 0 : ctx->sinceCleanDirect + 1;
  ctx->watchdogRestored = 0;
  // Counts consecutive accepted steps with alphaPD below 0.01; one longer step resets it.
  ctx->shortStepCount = ctx->alphaPD < 0.01 ? ctx->shortStepCount + 1 : 0;
  // 7-9.
  if (ctx->algorithmUsed == 2 && !(ctx->strictlyFeasible && ctx->feasModeOn) &&
      ctx->honorbndsUsed != 1 && !ctx->penaltyActive && !ctx->hasCompPairs)
    ctx->altNormalStep = 1;
  // State 1 means a step was accepted on trial and becomes 2, in which a failed next step triggers
  // the restore. A further acceptance in state 2 ends the watchdog.
  ctx->watchdogState = ctx->watchdogState == 1 ? 2 : 0;
  // A shifted step was not measured against the merit function, so its ratio must not steer the
  // radius.
  if (!slackShiftActive(ctx)) {
    ctx->penaltyParam = ctx->meritPenalty;
    ctx->trustRadius = radiusAfterAccept(ctx->meritReductionRatio, ctx->trustRadius,
                                         &ctx->radiusKept, ctx->directStepOk, ctx->scaledStepNorm);
  }
  // 10. Next action.
  ctx->status = 2;
  // Factors and preconditioner belong to the old point; without these resets the next CG step
  // would use them.
  ctx->sysFactored = 0;
  ctx->cgPrecondBuilt = 0;
  if (!direct) {
    // Strengthens the regularization for the next factorization, as the last one was badly
    // conditioned.
    if (ctx->augIllConditioned && !ctx->isUnconstrained) {
      ctx->regularize_aug++;
      if (ctx->debug == 1 && ctx->outlev > 0)
        barrierSummaryPrintf(ctx, "*** Ill-conditioned: pivot = %e, regularize_aug = %d\n",
                             ctx->augIllPivot, ctx->regularize_aug);
    }
    // A CG step that used a direct step already has its multipliers; any other needs the
    // projection system factored to get them.
    ctx->barAction = ctx->directStepUsedByCG ? kTests : kFactorForMultipliers;
  } else {
    ctx->barAction = kTests;
  }
  // 11. Derivatives at the new point.
  if (evalBarrierDerivs(ctx, ctx->barX, ctx->barGrad, &ctx->gradNormInf, ctx->barJacVal,
                        ctx->rowNormSq) != 0) {
    barrierWrapUp(ctx);
    return false;
  }
  // Runs last because it uses the derivatives just evaluated at the new point.
  if (direct && ctx->problemClass != 1 && !ctx->isQP && ctx->numSOCones == 0)
    correctBoundMultipliers(ctx, ctx->barLambda);
  return true;
}

// Per-run state of the loop that barrierInit leaves alone.
void startRun(OBX_context *ctx) {
  // Comes first so that the arrays fit the current problem size before the pair code below uses
  // them.
  sizeLoopArraysToProblem(ctx);
  ctx->hasCompPairs = ctx->numCompPairs > 0 ? 1 : 0;
  if (ctx->hasCompPairs) {
    ensurePairGradArrays(ctx);
    pairViolationAt(ctx, ctx->barX);
  }
  ctx->barDone = 0;
  // Flags left from an earlier run would send the first pass into a retry, a restore or a reuse of
  // data that no longer fits.
  ctx->directStepOk = ctx->directRetry = ctx->directCorrections = ctx->prevDirectCorrections = 0;
  ctx->normalStepReused = ctx->stepRejected = ctx->numConsecRejects = 0;
  ctx->sysFactored = ctx->cgPrecondBuilt = 0;
  ctx->watchdogState = ctx->watchdogRestored = ctx->watchdogCount = 0;
  ctx->newPointDone = ctx->iterLinePending = ctx->refinementCount = 0;
  ctx->muUpdateDue = ctx->refactorRequested = ctx->feasExitDecided = 0;
  ctx->lastStepType = ctx->numConsecCG = ctx->shortStepCount = ctx->sinceCleanDirect = 0;
  ctx->cgIterations = ctx->numCGItersIter = 0;
  ctx->subproblemPasses = ctx->subproblemIters = ctx->feasPhaseIters = 0;
  ctx->directStepForCG = ctx->directStepUsedByCG = 0;
  ctx->checkCount = ctx->filterCount = ctx->noProgressCount = 0;
  ctx->stallFlag = ctx->stallCount = 0;
  ctx->stepLength = 1.0;
  ctx->stepNorm = ctx->scaledStepNorm = ctx->primalStepNorm = ctx->dualStepNorm = 0.0;
  ctx->objCur = ctx->obj;
  // Lowest possible start, so the first objective recorded replaces it.
  ctx->objHistMaxAbs = -DBL_MAX;
  // numIters goes on across re-runs, so a later run keeps the smallest error found so far.
  if (ctx->numIters == 0) ctx->minFeasErrOpt = ctx->initFeasError;
  ctx->barAction = kFactorForMultipliers;
}

}  // namespace

// Resets the counts of the subproblem and records the residual it starts from; called after each
// mu update, when barGrad and barPhi are already new.
void startBarrierSubproblem(OBX_context *ctx) {
  ctx->subproblemPasses = ctx->subproblemIters = 0;
  ctx->barStepKind = directAlgorithm(ctx) ? 2 : 1;
  ctx->refResidual = 100.0 * norm2(ctx->barCons, ctx->lambdaLength);
  if (ctx->barMuruleUsed == 1 || (ctx->stallFlag && ctx->stallCount > 1)) {
    // A new subproblem may allow longer steps: radius 3 becomes 15 and 0.1 becomes 1. If five
    // times the radius would overflow, the old one is kept.
    const double grown = 5.0 * ctx->trustRadius;
    if (grown < DBL_MAX) ctx->trustRadius = std::max(grown, 1.0);
    ctx->radiusKept = 0;
  }
}

// Common end of a run, reached from success, failure and re-run alike. The best saved point is
// restored in the user's space first and then mapped inward, so the order of the first two calls
// must stay.
void barrierWrapUp(OBX_context *ctx) {
  restoreBestIterate(ctx, &ctx->absFeasError, &ctx->absOptError, &ctx->app_obj, ctx->app_x,
                     ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac);
  toInternalSpace(ctx, ctx->presolveData);
  // A re-run starts from the current iterate; a finished run keeps the restored best point so
  // that x, objective and errors reported together belong to one point.
  if (ctx->barRerun && ctx->barX)
    for (int32_t j = 0; j < ctx->n; j++) ctx->x[j] = ctx->barX[j];
  // A re-run keeps writing to the same debug files.
  if (!ctx->barRerun) closeBarrierDebugFiles(ctx);
  ctx->status = 5;
}

// Returns 1 when the user's routine asks to stop, in which case barrierSolve ends the run, and 0
// otherwise.
int barrierNewPoint(OBX_context *ctx) {
  // At iteration 0 lambda is left as it is, since no step has produced multipliers yet.
  if (ctx->numIters >= 1) {
    mapLambdaToInternal(ctx, ctx->barLambda, ctx->lambda);
    coneRowMultipliers(ctx, ctx->barLambda, 1.0, ctx->lambda);
    // The penalty problem weights the objective, which scales the multipliers too: with a weight
    // of 0.1 they are multiplied by 10 to fit the user's objective.
    if (ctx->penaltyActive && !ctx->feasPhaseActive)
      for (int32_t i = 0; i < ctx->m + ctx->n; i++) ctx->lambda[i] *= 1.0 / ctx->penaltyObjWeight;
  }
  // The callback sees values in the user's space. toInternalSpace further down has to undo this on
  // each path before the loop continues.
  toUserSpace(ctx, ctx->presolveData);
  int result = 0;
  if (ctx->newpoint == 3 || (ctx->newApi && newptRoutine(ctx) != nullptr)) {
    const int go = callbackForNewPoint(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c,
                                       ctx->app_objGrad, ctx->app_obj, ctx->app_jac,
                                       ctx->userParams);
    result = go == 0 ? 1 : 0;
  }
  if (ctx->newpoint == 0) {
    result = 0;
  } else if (ctx->newpoint == 1 || ctx->newpoint == 2) {
    saveNewPoint(ctx);
    result = 0;
  }
  toInternalSpace(ctx, ctx->presolveData);
  if (ctx->isSqpQpSub) callUpdatefg(ctx);
  return result;
}

// Mode 1 shifts the primal point, 2 the multipliers and 3 both. The full step is taken first, then
// a common margin lifts the entries that must be positive; none of them ends below its old value,
// apart from cone heads.
void shiftSlacks(OBX_context *ctx, double *trial, const double *step, const double *dlambda,
                 double *work, double *newLambda, const double *x, int mode) {
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, NV = ctx->barLength;
  const int32_t NB = ctx->barNumBounds, NL = ctx->lambdaLength;
  const int32_t boundRow = ctx->barNumRows + ctx->barNumFixed;
  // Same layout as termPosition in the second-system code: slack terms behind the variables, bound
  // terms at the end.
  auto slackCol = [&](int32_t t) { return t < NS ? NX + t : NV - NB + (t - NS); };
  auto termRow = [&](int32_t t) { return t < NS ? ctx->barNumEqRows + t : boundRow + (t - NS); };
  const int32_t T = ctx->barNumTerms;
  // Cone blocks: the largest excess of a squared tail norm over its squared head sets the margin
  // that every head is lifted by (head = √(head² + margin²)).
  auto shiftCones = [&](double *v) {
    // With head 1 and squared tail 5 the excess is 4 and the margin 9, so the head becomes
    // sqrt(82), about 9.06, well above the tail norm of 2.24. One margin serves all cones, so a
    // cone already inside is lifted as well.
    double excess = 0.0;
    for (int32_t k = 0; k < ctx->numSOCones; k++) {
      const int32_t a = ctx->coneStart[k];
      double tail = 0.0;
      for (int32_t e = a + 1; e < ctx->coneStart[k + 1]; e++) tail += v[e] * v[e];
      excess = std::max(excess, tail - v[a] * v[a]);
    }
    const double margin = std::min(kShiftMarginMax, 1.0 + 2.0 * excess);
    for (int32_t k = 0; k < ctx->numSOCones; k++) {
      double &head = v[ctx->coneStart[k]];
      head = sqrt(head * head + margin * margin);
    }
  };
  if (mode == 2 || mode == 3) {
    for (int32_t i = 0; i < NL; i++) work[i] = ctx->barLambda[i] + dlambda[i];
    double neg = 0.0;
    for (int32_t t = 0; t < T; t++) neg = std::max(neg, -work[termRow(t)]);
    // If the most negative multiplier is -3, the margin is 7 and that entry ends at 4. With none
    // negative the margin is still 1, which keeps entries off zero.
    const double margin = std::min(kShiftMarginMax, 1.0 + 2.0 * neg);
    // Copies everything first, since multipliers of equality rows have no sign to repair and take
    // the plain step.
    for (int32_t i = 0; i < NL; i++) newLambda[i] = work[i];
    for (int32_t t = 0; t < T; t++) {
      const int32_t r = termRow(t);
      newLambda[r] = std::max(work[r] + margin, ctx->barLambda[r]);
    }
    if (ctx->numSOCones > 0) shiftCones(newLambda + ctx->barNumEqRows + NS);
  }
  if (mode == 1 || mode == 3) {
    for (int32_t j = 0; j < NX; j++) trial[j] = x[j];
    double neg = 0.0;
    for (int32_t t = 0; t < T; t++) {
      const int32_t c = slackCol(t);
      // The step of a slack is relative to its value, unlike the steps of variables and cone
      // entries.
      trial[c] = (1.0 + step[c]) * x[c];
      neg = std::max(neg, -trial[c]);
    }
    const double margin = std::min(kShiftMarginMax, 1.0 + 2.0 * neg);
    for (int32_t t = 0; t < T; t++) {
      const int32_t c = slackCol(t);
      // Feasible mode, honoured bounds and elastic variables under the penalty keep their old
      // slack, because enlarging it would break the link to a variable that must stay inside its
      // bound.
      bool keepOld = ctx->feasModeOn != 0;
      if (t >= NS) {
        const int32_t v = ctx->barBoundVar[t - NS];
        if (v < ctx->n && ctx->varHonorBnds && ctx->varHonorBnds[v] == 1) keepOld = true;
        if (ctx->penaltyActive && v >= ctx->n && v < ctx->n + ctx->numElasticVars) keepOld = true;
      }
      trial[c] = keepOld ? x[c] : std::max(trial[c] + margin, x[c]);
      // Written as a negation so that a NaN is reported too.
      if (ctx->debug == 1 && !(trial[c] > 0.0))
        logPrintf(ctx, "ERROR: non-positive slack: %d, %g\n", c, trial[c]);
    }
    if (ctx->numSOCones > 0) {
      // Cone entries take an absolute step and are then lifted as a block.
      for (int32_t j = NX + NS; j < NX + NS + ctx->coneDimTotal; j++) trial[j] = x[j] + step[j];
      shiftCones(trial + NX + NS);
    }
  }
}

// Runs the state machine until an action ends the run. Each action writes the next barAction and,
// on a false return, has already called barrierWrapUp, so the loop just returns.
void barrierSolve(OBX_context *ctx) {
  if (barrierInit(ctx) < 0) {
    // A re-run whose entry failed ends the solve: no further re-run, and the debug files kept
    // open for it are closed.
    if (ctx->barRerun) {
      ctx->barRerun = 0;
      closeBarrierDebugFiles(ctx);
    }
    return;
  }
  startRun(ctx);
  for (;;) {
    switch (ctx->barAction) {
      case kFactorForMultipliers:
        factorProjectionSystem(ctx);
        // A failed factorization goes to the tests with mode 3 instead of returning, so that the
        // ending is handled in one place.
        if (ctx->returnCode < 0) {
          ctx->barIterMode = 3;
          ctx->barAction = kTests;
        } else {
          ctx->sysFactored = 1;
          ctx->barAction = kMultipliers;
        }
        break;
      case kMultipliers:
        if (ctx->lambdaLength > 0) {
          // Leaves its estimate in barLambdaLS, from which it is copied; the cone part is then
          // replaced.
          initMultipliers(ctx);
          memcpy(ctx->barLambda, ctx->barLambdaLS, sizeof(double) * ctx->lambdaLength);
          if (ctx->numSOCones > 0) {
            // Cone multipliers start at the inverse of the cone slacks (s o z = e per cone).
            SOConeInv(ctx, ctx->barX + ctx->barNumVars + ctx->barNumSlacks,
                      ctx->barLambda + ctx->barNumEqRows + ctx->barNumSlacks);
            SOConeScalingPoint(ctx);
          }
        }
        if (ctx->returnCode < 0) ctx->barIterMode = 3;
        ctx->barAction = kTests;
        break;
      case kTests:
        testsAction(ctx);
        break;
      case kNewPoint: {
        // Set before the callback, so the loop continues correctly whether or not a callback is
        // made.
        ctx->barAction = kRestartAndMu;
        const bool wanted =
            ctx->newpoint != 0 || (ctx->newApi && newptRoutine(ctx) != nullptr);
        // One call per new point: newPointDone is cleared by afterStepAction, and a pass that
        // returns here after a mu update or rejection finds no new point to report.
        if (wanted && ctx->numIters >= 1 && !ctx->newPointDone &&
            (ctx->barPrevIterMode == 1 || ctx->barPrevIterMode == 4)) {
          ctx->newPointDone = 1;
          ctx->status = 6;
          if (barrierNewPoint(ctx) != 0) {
            barrierWrapUp(ctx);
            return;
          }
        }
        break;
      }
      case kRestartAndMu:
        if (!restartAndMuAction(ctx)) return;
        break;
      case kDirectStep:
        if (!directStepAction(ctx)) return;
        break;
      case kCGSetup:
        if (!cgSetupAction(ctx)) return;
        break;
      case kNormalHessVec:
        if (!normalHessVecAction(ctx)) return;
        break;
      case kTangential:
        if (barrierCGStep(ctx) != 0) {
          barrierWrapUp(ctx);
          return;
        }
        ctx->barAction = kCombine;
        break;
      case kCombine:
        combineAction(ctx);
        break;
      case kSlackShift:
        if (!slackShiftAction(ctx)) return;
        break;
      case kTrialSetup:
        if (!trialSetupAction(ctx)) return;
        break;
      case kLineSearch:
        if (!lineSearchAction(ctx)) return;
        break;
      case kAfterStep:
        if (!afterStepAction(ctx)) return;
        break;
      case kRejected:
        if (!rejectedAction(ctx)) return;
        break;
      case kAccepted:
        if (!acceptedAction(ctx)) return;
        break;
      default:
        // An action code no routine may write: end the run as an internal error.
        logPrintf(ctx, "ERROR: Internal error in the interior-point loop (action %d).\n",
                  ctx->barAction);
        ctx->returnCode = OBX_RC_INTERNAL_ERROR;
        barrierWrapUp(ctx);
        return;
    }
  }
}
