// The active-set (SLQP) and SQP main loop: LP or QP subproblem, working set, normal, Cauchy and
// EQP steps, the merit test with second-order corrections and SQP backtracking, the trust
// radii, termination, output, new point, restarts and the MISQP bookkeeping.
#include "activeset/active_set_solve.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_hessian.h"
#include "activeset/as_loop_support.h"
#include "activeset/as_merit.h"
#include "activeset/as_rows.h"
#include "activeset/as_systems.h"
#include "activeset/as_termination.h"
#include "activeset/eqp_step.h"
#include "activeset/lp_engine_setup.h"
#include "activeset/lp_phase.h"
#include "activeset/lp_subproblem.h"
#include "activeset/point_projection.h"
#include "activeset/sqp_qp_subproblem.h"
#include "activeset/working_set.h"
#include "core/debug_files.h"
#include "core/iter_log.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "kkt/projected_cg.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kAlgSqp = 4;
constexpr int32_t kHessRequest = 3;
constexpr int32_t kStatusDone = 5;
constexpr int32_t kStatusNewPoint = 6;
constexpr int32_t kStatusRestart = 1;
constexpr int32_t kLpPenaltyDynamic = 3;
constexpr double kNormalScale = 0.8;
// An SQP prediction between -1e-8 and 0 is still tested; one below it, say -1e-6, sends the pass
// back as an SLQP one.
constexpr double kUselessPrediction = -1e-8;
// This is 2^-51, twice the double machine epsilon. A step whose norm is below it is accepted
// whatever its ratio, because shrinking it further could hardly change the point.
constexpr double kTinyStep = 4.440892098500626e-16;
constexpr double kAcceptRatio = 1e-8;
// Tolerance for calling an EQP step length exactly 0 or exactly 1 when the step kind is set.
constexpr double kUnitLength = 1e-15;
constexpr double kQpStepFloor = 1e-16;
constexpr double kEqpActivityTol = 1e-6;
constexpr double kEqpMinReduction = 1e-6;
constexpr double kRestartFeasError = 1e-4;
constexpr double kRestartHeuristicFeasError = 0.1;
constexpr double kRestartGainTol = 1e-5;
// Tangential-step types of the EQP debug table.
constexpr int32_t kTangentialZero = 1;
constexpr int32_t kTangentialExact = 2;

enum class Pass { kNext, kSlqpAgain, kEnd, kFinish };

double twoNorm(int32_t n, const double *v) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += v[j] * v[j];
  return sqrt(s);
}

double maxNorm(int32_t n, const double *v) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s = std::max(s, fabs(v[j]));
  return s;
}

// Turns NaN and infinite entries into zero and leaves the finite ones, so one bad component drops
// out of a step without spoiling its norms or the trial point.
void zeroNonFinite(int32_t n, double *v) {
  for (int32_t j = 0; j < n; j++)
    if (!std::isfinite(v[j])) v[j] = 0.0;
}

bool isLp(const OBX_context *ctx) { return ctx->problemClass != 0; }

bool hasNonlinearCons(const OBX_context *ctx) {
  return ctx->numNonlinEqCons + ctx->numNonlinIneqCons > 0;
}

bool honorBounds(const OBX_context *ctx) { return ctx->honorbndsUsed == 1; }

// The upper bound is applied last, so it wins if the two bounds ever cross. With bounds 0 and 3, a
// value of 5 becomes 3 and -1 becomes 0.
void clipToBounds(const OBX_context *ctx, double *x) {
  for (int32_t j = 0; j < ctx->n; j++)
    x[j] = std::min(std::max(x[j], ctx->xLoBnds[j]), ctx->xUpBnds[j]);
}

// Row multipliers mapped into the internal multipliers (and the plain and LP-dual vectors).
void mapRowMultipliers(OBX_context *ctx, ActiveSetState *as) {
  rowToConstraintMultipliers(ctx, as->asX, 1, ctx->n, as->asNumRows, ctx->m, ctx->penaltyParam,
                             as->asLambda, as->asConRow, ctx->conType, as->asViolMarks,
                             as->asBndWorkSet, as->lpRowDuals, as->lpReducedCosts, ctx->lambda,
                             as->asPlainMult, as->asLpDualMult);
}

// One MISQP output step of the current point: user space, incumbent, line; true when
// mip_terminate stops the run. The mapping to user space works in place on the internal
// problem (multiplier signs of a maximisation, scaling), so it is mapped back afterwards.
bool misqpReport(OBX_context *ctx, ActiveSetState *as, int32_t accepted) {
  // The write-back has to come before the conversion, which works on the problem's own vectors
  // rather than on the active-set ones.
  activeSetWriteBack(ctx);
  // The status is set to done only for the conversion and the incumbent update, then put back, so
  // that reporting a point does not itself end the loop.
  const int32_t status = ctx->status;
  ctx->status = kStatusDone;
  toUserSpace(ctx, ctx->presolveData);
  ctx->app_obj = toUserObjective(ctx, as->asObj);
  updateMisqpIncumbent(ctx);
  printMisqpIterLine(ctx, accepted);
  toInternalSpace(ctx, ctx->presolveData);
  ctx->status = status;
  // Stopping at the first incumbent sets the status to done for good and returns true; the callers
  // then go straight to the finish.
  if (ctx->mip_terminate == 1 && ctx->mipHaveIncumbent) {
    ctx->returnCode = -404;
    ctx->status = kStatusDone;
    return true;
  }
  return false;
}

void writeDebugIteration(OBX_context *ctx, ActiveSetState *as) {
  if (ctx->debug != 1 || ctx->asDebugFiles == nullptr) return;
  ActiveSetDebugRow row{};
  row.accepted = as->asIterDone;
  row.objective = as->asObj;
  row.primalFeasError = ctx->absFeasError;
  row.dualFeasError = ctx->absOptError;
  row.cgIters = as->asCgItersIter;
  row.actualRed = as->asAred;
  row.predRed = as->asPred;
  row.stepNorm = as->asStepNorm;
  row.lambdaNorm = maxNorm(as->asNumRows + ctx->n, as->asLambda);
  row.stepFlag = as->asStepKind;
  row.deltaC = as->asTrustRadius;
  row.deltaI = as->asMisqpRadius;
  row.intStepNorm = as->asMisqpIntStep;
  row.deltaLP = as->asLpTrustRadius;
  row.alphaLP = as->asAlphaLp;
  row.lpStepNorm = as->asLpStepNorm;
  row.normalStepNorm = as->asNormalStepNorm;
  row.deltaEQP = as->asTangRadius;
  row.alphaEQP = as->asAlphaEqp;
  row.delta = as->asTrustRadius;
  row.socNorm = as->asSocNorm;
  row.tauPLP = as->asSegMaxAlpha;
  row.cgStep = as->asEqpDirect ? 0 : 1;
  row.stepType = as->asStepKind;
  row.lpObj = as->lpObjValue;
  row.lpInfeas = as->lpInfeas;
  row.numLp = as->lpPhaseEngineSolves;
  row.numQp = as->sqpDispatchCount;
  row.lpIters = as->lpPhaseIters;
  row.lpStatus = as->lpStatus;
  // EQP subproblem: the step of this iteration and the solves since the last line.
  const bool eqp = as->asEqpComputed != 0;
  row.eqpObj = as->asQd;
  row.eqpStepNorm = eqp ? twoNorm(ctx->n, as->asEqpStep) : 0.0;
  row.eqpTol = eqp && !as->asEqpDirect ? as->asCgStopTol : 0.0;
  // The stored marks are totals at the last debug line, and the row shows differences. If the mark
  // is 7 but the total is now 2, a new solve has begun; the marks go to 0 and the row shows 2, not
  // -5.
  if (as->asDebugEqpSolves > ctx->numEqpSolves || as->asDebugCgIters > ctx->numCGIters)
    as->asDebugEqpSolves = as->asDebugCgIters = 0;  // counters of an earlier solve
  row.eqpSolves = ctx->numEqpSolves - as->asDebugEqpSolves;
  row.eqpCgIters = ctx->numCGIters - as->asDebugCgIters;
  as->asDebugEqpSolves = ctx->numEqpSolves;
  as->asDebugCgIters = ctx->numCGIters;
  // A direct step is exact or absent; a projected-CG step shows how the CG run ended.
  row.eqpStatus = eqp && !as->asEqpDirect ? as->asCgStatus : 0;
  // No EQP step gives 1 and a direct one 2; a projected-CG step shows the CG status itself.
  row.eqpType = !eqp ? kTangentialZero : as->asEqpDirect ? kTangentialExact : as->asCgStatus;
  row.tauEQP = as->asSegMaxAlpha;
  row.newViol = as->asEqpNewViol;
  row.maxViol = as->asEqpMaxViol;
  row.distViol = as->asEqpViolLimit;
  // Active set.
  row.numWorking = as->asWorkSetSize;
  row.numEqActive = as->asNumActiveEq;
  row.numIneqActive = as->asNumActiveIneq;
  row.numBoundsActive = as->asNumActiveBnds;
  if (as->asLpMarks != nullptr)
    for (int32_t j = 0; j < ctx->n; j++) row.numTrActive += as->asLpMarks[j] != 0 ? 1 : 0;
  row.workChanges = as->asWorkSetChanges;
  row.trChanges = as->asTrChanges;
  row.numDegenerate = as->asDegenerateCount;
  row.numDegenerateEq = as->asDegenerateEq;
  row.numDegenerateIneq = as->asDegenerateIneq;
  // Bounds get what is left of the total: 7 degenerate entries with 2 equalities and 3
  // inequalities leave 2 bounds.
  row.numDegenerateBounds = as->asDegenerateCount - as->asDegenerateEq - as->asDegenerateIneq;
  printActiveSetDebugIter(ctx, ctx->asDebugFiles, &row);
}

// The state of one run of the loop beside the active-set record: work vectors and the values
// carried between the steps of a pass.
struct LoopRecord {
  // All vectors are sized once, with at least one element so that a problem without rows still
  // gets valid arrays. The row vectors lC, lN and jd rely on asNumRows not growing during the run.
  LoopRecord(OBX_context *c, int32_t rows)
      : ctx(c),
        as(activeSetState(c)),
        n(c->n),
        lN(c, static_cast<uint64_t>(std::max(rows, 1))),
        lC(c, static_cast<uint64_t>(std::max(rows, 1))),
        gE(c, static_cast<uint64_t>(std::max(c->n, 1))),
        qpStep(c, static_cast<uint64_t>(std::max(c->n, 1))),
        pointStep(c, static_cast<uint64_t>(std::max(c->n, 1))),
        hd(c, static_cast<uint64_t>(std::max(c->n, 1))),
        jd(c, static_cast<uint64_t>(std::max(rows, 1))) {}

  OBX_context *ctx;
  ActiveSetState *as;
  int32_t n;
  TempArray<double> lN, lC, gE, qpStep, pointStep, hd, jd;
  // Whether the previous pass was an SQP pass; iterate compares it with the current kind to detect
  // a switch back to SLQP.
  bool prevSqp = false;
  // True while the trial step still contains an EQP part. meritTest clears it when it falls back
  // to the bare QP step, which is why that fallback happens at most once per pass.
  bool eqpStepExists = false;
  // Slope of the merit function along the full QP or LP step. It is measured on the first trial
  // and then kept, so backtracking works with the same slope throughout.
  double meritSlope = 0.0;
  // Memory of the backtracking between calls of reduceMeritStep: earlier merit value, earlier
  // length and first factor.
  double prevPhi = 0.0, prevAlpha = 0.0, firstFactor = 0.0;
  int32_t acceptedThisPass = 0;
  bool crossoverEvalFailed = false;  // first derivatives failed at a crossover point
};

Pass afterPass(LoopRecord &L);

// Chooses the penalty mode and builds the LP or QP. On an SQP pass it first refreshes the Hessian
// and the KKT system, but only if the last pass moved the iterate; otherwise the matrices of the
// same point are still in place.
bool formulate(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  int32_t mode = as->asPenaltyMode;
  if (as->asSqpStep) {
    if (as->asIterDone) {
      if (ctx->numIters == 0)
        constraintToRowMultipliers(ctx, ctx->m, ctx->conType, as->asConRow, ctx->lambda,
                                   as->asLambda);
      // The Hessian depends on the row multipliers, so on the very first iteration these are
      // filled from the starting multipliers just above, before the evaluation.
      if (evalActiveSetHessian(ctx, 1, kHessRequest, as->asX, as->asLambda) != 0) return false;
      // The KKT system is formed with the shift in place, and the shift is reset to zero further
      // down. A positive asHessReg seen later in eqpPhase therefore means that the QP solve had to
      // regularize.
      as->asHessReg = kQpHessShift;
      formKktSystem(ctx, 1, 1, kQpHessShift);
      as->asQpHessNnz = as->asKktHessNnz;
      // The QP starts without regularization; the inner solve raises it on negative curvature.
      as->asHessReg = 0.0;
    }
    // An SQP pass works without penalized rows for these problems; iterate switches the penalty
    // back on when an SLQP pass follows.
    if (isLp(ctx) || as->asQpPenalty == 0) mode = kPenaltyNone;
  }
  setupLpSubproblem(ctx, mode);
  return true;
}

// Steps 9 to 11: the augmented system, normal step, Cauchy step and EQP step. False when the run
// ends; *radiusTrialAgain when the LP radius trials ask for another LP.
bool eqpPhase(LoopRecord &L, bool *radiusTrialAgain) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const int32_t n = L.n, rows = as->asNumRows;
  const double nu = ctx->penaltyParam;
  const bool slqpUnconstrained = ctx->isUnconstrained && !as->asSqpStep;
  *radiusTrialAgain = false;

  // One unknown per variable plus one per working-set entry: 5 variables with 3 active entries
  // give a system of dimension 8.
  as->asAugDim = n + as->asWorkSetSize;
  int64_t ne = 0;
  formAugSystem(ctx, 0, n, as->asWorkSetSize, &ne, as->asWsJacNnz, as->asWsJacVals,
                as->asWsJacRows, as->asWsJacCols);
  factorAugSystem(ctx, 0);

  // a. Normal step.
  if (as->asSqpStep && as->asEqpDirect) {
    // With a direct EQP step the QP solution itself serves as the normal step, so no separate
    // normal problem is solved.
    std::copy(as->asLpSol, as->asLpSol + n, as->asLpStep);
    as->asNormalStepNorm = twoNorm(n, as->asLpStep);
  } else if (slqpUnconstrained) {
    // Without constraints there is nothing to restore, so the whole trust radius stays available
    // for the EQP step.
    std::fill(as->asLpStep, as->asLpStep + n, 0.0);
    as->asNormalStepNorm = 0.0;
  } else {
    double norm = 0.0;
    // The factor 0.8 is passed with the trust radius to hold the normal step inside it, which
    // leaves room for the tangential step computed later.
    computeNormalStep(ctx, n, kNormalScale, as->asTrustRadius, as->asLpStep, &norm,
                      as->asEqpOnly);
  }
  // b. Rows at the normal step and the violated rows outside the working set.
  if (rows > 0) {
    // The rows are linearized at the normal step first, because the violation marks are taken from
    // these values and the penalty gradient below reads the marks.
    asLinearizedRows(ctx, as->asLpStep, L.lN.get());
    markViolatedRows(ctx->numEqCons, as->asNumIneqRows, as->asConWorkSet, as->asViolMarks,
                     L.lN.get(), as->asActiveTol);
  }
  // c. EQP gradient, least-squares multipliers, Hessian.
  penaltyModelGradient(ctx, n, nu, as->asViolMarks, as->asGrad, as->asEqpGrad);
  double largest = 0.0;
  computeLsqMultipliers(ctx, n, as->asAugDim, rows, ctx->numEqCons, ctx->opttol,
                        as->asNumIneqRows, as->asEqpGrad, as->asConWorkSet, as->asBndWorkSet,
                        as->asLambda, &largest);
  as->asMultMax = largest;
  // This must follow the multiplier estimate: the Hessian is evaluated with the asLambda just
  // computed.
  if (evalActiveSetHessian(ctx, 0, kHessRequest, as->asX, as->asLambda) != 0) return false;
  // d. Cauchy step, with the LP radius trials.
  if (computeCauchyStep(ctx) != 0) return false;
  // While a radius trial is running, the LP radius is updated after its first Cauchy step. If the
  // trial is still on afterwards, the caller must solve the LP again with the new radius, so the
  // rest of this phase is skipped; if it has ended, the Cauchy step is recomputed and the phase
  // goes on.
  while (as->parametricOn && as->radiusTrialOn && as->lpCauchyTrials == 1) {
    updateLpRadius(ctx);
    if (as->radiusTrialOn) {
      *radiusTrialAgain = true;
      return true;
    }
    if (computeCauchyStep(ctx) != 0) return false;
  }
  // e. Rows at the Cauchy point.
  if (rows > 0) {
    // Three sources for the rows at the Cauchy point. A zero LP step leaves them at their current
    // values, a full step (length 1 or more) reuses the rows already linearized at the LP
    // solution, and a shortened step needs a fresh linearization.
    if (slqpUnconstrained)
      std::copy(as->asCon, as->asCon + rows, L.lC.get());
    else if (as->asAlphaLp >= 1.0)
      std::copy(as->asLinCon, as->asLinCon + rows, L.lC.get());
    else
      asLinearizedRows(ctx, as->asCauchyStep, L.lC.get());
  }
  // f. EQP gradient again and the model gradient at the normal step.
  if (ctx->isUnconstrained)
    std::copy(as->asGrad, as->asGrad + n, as->asEqpGrad);
  else
    penaltyModelGradient(ctx, n, nu, as->asViolMarks, as->asGrad, as->asEqpGrad);
  // gE is the model gradient after the normal step has been taken. The EQP step starts from that
  // point, so it must use this gradient and not the one at the current iterate.
  if (modelGradientAtStep(ctx, n, as->asLpStep, as->asEqpGrad, L.gE.get()) != 0) return false;
  // g. Radius left for the EQP step.
  if (!as->asEqpDirect) {
    // Pythagoras: the tangential step is taken as orthogonal to the normal one, so the two share
    // the squared radius. With radius 1 and a normal step of 0.8, sqrt(1 - 0.64) = 0.6 is left.
    const double dn2 = as->asNormalStepNorm * as->asNormalStepNorm;
    const double delta2 = as->asTrustRadius * as->asTrustRadius;
    if (delta2 < dn2) {
      if (ctx->debug == 1)
        logPrintf(ctx, "Error: normdN > Delta. normdN=%e, Delta=%e\n", as->asNormalStepNorm,
                  as->asTrustRadius);
    } else {
      as->asTangRadius = sqrt(delta2 - dn2);
    }
  }
  // h. EQP step.
  std::fill(as->asEqpStep, as->asEqpStep + n, 0.0);
  bool skip = false;
  if (as->asSqpStep) {
    // After an SQP step the EQP solve is tried only if the QP was regularized, since formulate
    // starts it with a zero shift. Without a shift the QP step is used as it is.
    skip = !(as->asHessReg > 0.0);
    if (!skip && rows > 0)
      for (int32_t i = 0; i < rows && !skip; i++) {
        if (as->asConWorkSet[i] != 0) continue;
        const double l = as->asLinCon[i];
        // Equality rows do not count here. An inequality outside the working set that lies within
        // 1e-6 of its limit makes the active set doubtful, and the EQP step is then skipped.
        skip = i < ctx->numEqCons ? false : fabs(l) <= kEqpActivityTol;
      }
    for (int32_t j = 0; j < n && !skip; j++) {
      if (as->asBndWorkSet[j] != 0) continue;
      // The same doubt is tested for bounds, at the point after the QP step: with an upper bound
      // of 3 and xj = 2.9999995, a variable outside the working set ends the attempt.
      const double xj = as->asX[j] + as->asLpSol[j];
      skip = fabs(xj - ctx->xLoBnds[j]) <= kEqpActivityTol ||
             fabs(ctx->xUpBnds[j] - xj) <= kEqpActivityTol;
    }
  }
  L.eqpStepExists = false;
  if (!skip) {
    double norm = 0.0;
    if (computeEqpStep(ctx, n, as->asTangRadius, L.gE.get(), as->asEqpStep, &norm) != 0)
      return false;
    // Cleaned before the step is used in products or norms, where a single NaN would spread to the
    // whole result.
    zeroNonFinite(n, as->asEqpStep);
    L.eqpStepExists = true;
  }
  // i. The direct EQP step ends here.
  if (as->asEqpDirect) {
    if (L.eqpStepExists) {
      double q = 0.0;
      if (asHessVec(ctx, as->asEqpStep, L.hd.get()) != 0) return false;
      // q is the decrease of the quadratic model, -(g'd + d'Hd/2). With g'd = -4 and d'Hd = 6 it
      // is 4 - 3 = 1 and the step stays; a decrease under 1e-6, or a failed KKT shift, drops it
      // and leaves the QP step alone.
      for (int32_t j = 0; j < n; j++)
        q -= as->asEqpStep[j] * (L.gE[j] + 0.5 * L.hd[j]);
      if (as->asKktShiftFailed || q < kEqpMinReduction) {
        std::fill(as->asEqpStep, as->asEqpStep + n, 0.0);
        L.eqpStepExists = false;
      }
    }
    as->asEqpComputed = L.eqpStepExists ? 1 : 0;
    return true;
  }
  // 11. Projected-CG bookkeeping.
  if (as->asCgIllConditioned) {
    // Counts ill-conditioned passes in a row; one well-conditioned projected-CG pass sets it back
    // to zero.
    ctx->regularize_aug++;
    FILE *dbg = asSummaryDebugFile(ctx);
    if (ctx->debug == 1 && ctx->outlev > 0 && dbg)
      fprintf(dbg, "*** Ill-conditioned: pivot = %e, regularize_aug = %d\n", ctx->augEqDelta,
              ctx->regularize_aug);
  } else {
    ctx->regularize_aug = 0;
  }
  if (as->asCgStatus != kCgResume) {
    ctx->numCGIters += as->asCgIters;
    as->asCgItersIter += as->asCgIters;
  }
  as->asEqpComputed = L.eqpStepExists ? 1 : 0;
  return true;
}

// The gradient and Jacobian at an accepted iterate, kept for the next quasi-Newton update.
void keepQuasiNewtonState(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  // This runs before the merit test, so asIterDone still describes the previous pass. After a
  // rejection the point has not moved and the copies from the earlier pass remain right. They have
  // to be taken before acceptance overwrites the derivatives.
  if (!ctx->quasiNewtonOn || !L.as->asIterDone) return;
  if (ctx->prevObjGrad && ctx->objGrad)
    std::copy(ctx->objGrad, ctx->objGrad + L.n, ctx->prevObjGrad);
  if (ctx->prevJac && ctx->jac && ctx->nnzJ > 0)
    std::copy(ctx->jac, ctx->jac + ctx->nnzJ, ctx->prevJac);
}

// Steps 12 to 16. False when the run ends.
bool buildTrialStep(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const int32_t n = L.n, rows = as->asNumRows;
  // 12. Segment.
  if (as->asEqpOnly) {
    // In this mode the path starts at the normal step, and the segment is the EQP step itself.
    std::copy(as->asLpStep, as->asLpStep + n, as->asCauchyStep);
    std::copy(as->asEqpStep, as->asEqpStep + n, as->asSegment);
  } else if (L.eqpStepExists) {
    // The SLQP segment runs from the Cauchy point to the EQP point, normal plus EQP step. For one
    // component with normal 0.3, EQP 0.5 and Cauchy 0.2 it is 0.6, so length 0 gives the Cauchy
    // step and length 1 the full EQP point. In an SQP pass the EQP step is added as it stands.
    for (int32_t j = 0; j < n; j++)
      as->asSegment[j] = as->asSqpStep ? as->asEqpStep[j]
                                       : as->asLpStep[j] + as->asEqpStep[j] - as->asCauchyStep[j];
  } else {
    std::fill(as->asSegment, as->asSegment + n, 0.0);
  }
  computeTauEqp(ctx, n, as->asCauchyStep, as->asSegment, as->asX, ctx->xLoBnds, ctx->xUpBnds,
                &as->asSegMaxAlpha, as->asBlockMarks, L.eqpStepExists ? 1 : 0);
  // 13. EQP point check.
  if (as->asSqpStep && as->asSegMaxAlpha <= 0.0) {
    // A bound blocks the EQP part at once, so only the QP step is left.
    std::fill(as->asSegment, as->asSegment + n, 0.0);
    L.eqpStepExists = false;
  } else if (L.eqpStepExists && rows > 0) {
    // The full EQP point, measured from the current iterate, at which the rows are checked for new
    // violations.
    for (int32_t j = 0; j < n; j++) L.pointStep[j] = as->asLpStep[j] + as->asEqpStep[j];
    double worst = 0.0, limit = 1.0;
    const int32_t count =
        asEqpPointCheck(ctx, as->asSegment, L.pointStep.get(), L.lC.get(), as->asRowWork[0],
                        as->asRowWork[1], &worst, &limit);
    as->asEqpNewViol = count;
    as->asEqpMaxViol = worst;
    as->asEqpViolLimit = limit;
    if (count > 0) {
      // An SQP pass gives up the whole EQP step on any new violation, since its QP step is already
      // a complete trial. An SLQP pass only shortens the segment: a bound limit of 1.0 and a row
      // limit of 0.4 give 0.4.
      if (as->asSqpStep) {
        std::fill(as->asSegment, as->asSegment + n, 0.0);
        L.eqpStepExists = false;
        as->asSegMaxAlpha = 0.0;
      } else {
        as->asSegMaxAlpha = std::min(as->asSegMaxAlpha, limit);
      }
    }
  }
  // 14-15. Step length.
  double length;
  if (as->asEqpOnly) {
    // The allowed length is folded into the step vector here, so the length is reported as 1 and
    // no line search follows.
    for (int32_t j = 0; j < n; j++) as->asEqpStep[j] *= as->asSegMaxAlpha;
    length = 1.0;
    as->asAlphaEqp = length;
  } else {
    // The longest allowed length is the starting value. A direct SQP step takes it whole;
    // otherwise the line search may reduce it.
    length = as->asSegMaxAlpha;
    if (as->asSqpStep && as->asEqpDirect) {
      as->asAlphaEqp = length;
    } else if (eqpLineSearch(ctx, &length) != 0) {
      return false;
    }
  }
  // 16. Trial step.
  computeTrialStep(ctx, n, as->asX, as->asEqpStep, as->asAlphaEqp, as->asStep, as->asLpStep,
                   as->asCauchyStep, as->asSegment, as->asEqpOnly);
  zeroNonFinite(n, as->asStep);
  // The step is clamped, not just the point, so the norms below measure the real move. At x = 2
  // with an upper bound of 3, a component of 1.5 becomes 1. Non-finite entries were zeroed first,
  // as a NaN would not be clamped reliably.
  if (honorBounds(ctx))
    for (int32_t j = 0; j < n; j++)
      as->asStep[j] = std::min(std::max(as->asStep[j], ctx->xLoBnds[j] - as->asX[j]),
                               ctx->xUpBnds[j] - as->asX[j]);
  as->asStepNorm = twoNorm(n, as->asStep);
  as->asStepMax = maxNorm(n, as->asStep);
  if (ctx->asMisqp) as->asMisqpIntStep = maxIntegerStep(ctx, as->asStep);
  // Tells evaluateTrial to form x + d itself. It is cleared where the trial point has already been
  // written directly.
  as->asTrialPending = 1;
  as->asBacktracks = 0;
  as->asSocNorm = 0.0;
  // A correction can only help when linearized rows differ from the true ones, so it needs
  // nonlinear constraints. The flag is spent on the first attempt or refusal, which limits it to
  // one per trial step.
  as->asSocEnabled = rows > 0 && hasNonlinearCons(ctx) ? 1 : 0;
  // Kind 1 is the full segment, 2 its start with no EQP part, and 4 a length in between. The merit
  // test later overwrites this with 3 for a correction, 5 for the bare QP step and 6 for a
  // backtracked one.
  if (fabs(as->asAlphaEqp - 1.0) <= kUnitLength)
    as->asStepKind = 1;
  else if (fabs(as->asAlphaEqp) <= kUnitLength)
    as->asStepKind = 2;
  else
    as->asStepKind = 4;
  keepQuasiNewtonState(L);
  return true;
}

// 17c-d: the trial point x + d evaluated. False when the evaluation failed.
bool evaluateTrial(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const int32_t n = L.n;
  // When nothing is pending, asXTrial already holds the wanted point, a corrected trial or the
  // MISQP incumbent, and rebuilding it from asStep would lose it.
  if (as->asTrialPending) {
    for (int32_t j = 0; j < n; j++) as->asXTrial[j] = as->asX[j] + as->asStep[j];
    // Repeated although the step may be clamped already, because the addition can round a value
    // just past its bound.
    if (honorBounds(ctx)) clipToBounds(ctx, as->asXTrial);
    if (ctx->asMisqp)
      projectAndRoundPoint(ctx, 1, n, ctx->varType, ctx->xLoBnds, ctx->xUpBnds, as->asXTrial);
  }
  return evalRowFunctions(ctx, as->asXTrial, &as->asObjTrial, as->asConTrial) == 0;
}

// Steps 17 and 18: the merit test with its rejection chain and the radius update.
Pass meritTest(LoopRecord &L, bool lpStep) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const int32_t n = L.n;
  const bool crossoverOnce = ctx->inCrossover && ctx->bar_maxcrossit <= 1;
  bool firstTry = true;
  // For an LP step iterate presets the prediction to 1, so the first round does not compute one.
  bool needPrediction = !lpStep;
  // asStep may include an EQP part and is overwritten during the rejections below, so the plain QP
  // step is kept here for the fallback and for backtracking.
  if (as->asSqpStep) std::copy(as->asLpSol, as->asLpSol + n, L.qpStep.get());
  bool accepted = false;
  for (;;) {
    // a-b. Prediction.
    if (needPrediction) {
      int32_t linFeasible = 0;
      // The first SQP prediction uses the QP step even if the trial also contains an EQP part. The
      // fallback to the bare QP step can therefore reuse it.
      const double *d = as->asSqpStep && firstTry ? L.qpStep.get() : as->asStep;
      if (asPredictedReduction(ctx, n, ctx->penaltyParam, d, as->asGrad, as->asCon,
                               &as->asPred, L.hd.get(), L.jd.get(), &linFeasible) != 0)
        return Pass::kFinish;
      // The QP step promises no gain, so nothing is evaluated. The penalty goes back to its value
      // at the start of the pass and the pass is repeated as SLQP from the same point.
      if (as->asSqpStep && as->asPred < kUselessPrediction &&
          !(ctx->inCrossover && ctx->bar_maxcrossit <= 1)) {
        ctx->penaltyParam = as->asPrevPenalty;
        as->asIterDone = 0;
        return Pass::kSlqpAgain;
      }
    }
    needPrediction = true;
    // c-d. Evaluation.
    if (!evaluateTrial(L)) return Pass::kFinish;
    // e. Merit values and ratio.
    int32_t smallStep = 0;
    // Stays negative when the functions are undefined at the trial point, and the step then goes
    // through the rejection chain.
    double ratio = -1.0;
    const bool defined = ctx->evalDefined == 1;
    if (defined) {
      const double nu = ctx->penaltyParam;
      as->asInfeasTrial = asInfeasibility(ctx, as->asConTrial);
      // The merit is objective plus penalty times infeasibility. With penalty 10, objective 3 and
      // infeasibility 0.2 it is 5; a trial with 3.5 and 0.05 gives 4 and is better despite its
      // higher objective.
      as->asMeritCur = nu * as->asInfeas + as->asObj;
      as->asMeritTrial = nu * as->asInfeasTrial + as->asObjTrial;
      // Skipped for backtracked and corrected points, so the slope stays that of the full step.
      if (as->asBacktracks == 0 && as->asStepKind != 3)
        L.meritSlope = asMeritSlope(ctx, as->asLpSol, L.jd.get(), nu);
      double infeasReduction = 0.0;
      as->asAred = asActualReduction(ctx->numEqCons, as->asNumIneqRows, as->asCon,
                                     as->asConTrial, nu, as->asObj, as->asObjTrial,
                                     &infeasReduction);
      ratio = asStepRatio(ctx, &smallStep);
    } else {
      as->asAred = -1.0;
      as->asRatio = -1.0;
    }
    firstTry = false;
    // f. Acceptance.
    const bool take = defined && (ratio >= kAcceptRatio || (ctx->asMisqp && as->asRestarted) ||
                            (ctx->asMisqp && as->asMisqpContinues) || smallStep ||
                            as->asStepNorm < kTinyStep || (lpStep && !as->asEqpOnly) ||
                            crossoverOnce);
    // Each way to acceptance requires defined function values. Apart from a sufficient ratio, a
    // step passes as an MISQP restart or continuation, as a small or tiny step, as an LP step
    // outside the EQP-only mode, or when crossover allows just one iteration.
    if (take) {
      // Cleared so that a negative code found after a failure below must come from this derivative
      // evaluation and is kept; only without one is -502 set.
      ctx->returnCode = 0;
      if (evalRowDerivatives(ctx, as->asXTrial, as->asGrad, as->asJacVals, &as->asGradMax) != 0) {
        if (!ctx->inCrossover) {
          if (ctx->returnCode >= 0) ctx->returnCode = -502;
          return Pass::kFinish;
        }
        // Crossover keeps the interior-point result.
        as->asCrossoverFailed = 1;
        L.crossoverEvalFailed = true;
        // Marked undefined so that no correction is tried; control then falls through to the
        // rejection chain with the old iterate still in place.
        ctx->evalDefined = 0;
      } else {
        // Saved before the acceptance for the next quasi-Newton update.
        if (ctx->quasiNewtonOn) std::copy(as->asStep, as->asStep + n, as->asLastStep);
        asAcceptStep(ctx);
        // An MISQP continuation lets its first step through whatever its merit; the steps
        // after it are judged again, or the run could cycle to its limits.
        as->asMisqpContinues = 0;
        accepted = true;
        break;
      }
    }
    // g. Rejection.
    // 1. Evaluation limit.
    if (ctx->maxfevals >= 1 && ctx->numFCEvals >= ctx->maxfevals) {
      // The code tells the two cases apart: -402 with a feasible point in hand, -412 without one.
      ctx->returnCode = ctx->solutionFeasible ? -402 : -412;
      activeSetWriteBack(ctx);
      if (as->asLambdaCur != nullptr)
        std::copy(as->asLambdaCur, as->asLambdaCur + ctx->m + n, ctx->lambda);
      return Pass::kFinish;
    }
    // 2. SQP: the QP step alone.
    if (as->asSqpStep && L.eqpStepExists && twoNorm(n, L.qpStep.get()) > kQpStepFloor) {
      // First remedy in an SQP pass: drop the EQP part and try the QP step alone. The stored
      // prediction was made for exactly this step, so none is computed. Clearing the flag keeps
      // this remedy from repeating.
      L.eqpStepExists = false;
      std::copy(L.qpStep.get(), L.qpStep.get() + n, as->asStep);
      as->asStepNorm = twoNorm(n, as->asStep);
      as->asStepMax = maxNorm(n, as->asStep);
      as->asStepKind = 5;
      as->asTrialPending = 1;
      needPrediction = false;
      continue;
    }
    // 3. Second-order correction.
    if (as->asSocEnabled && ctx->evalDefined == 1) {
      // A correction is tried only if the merit got worse although the objective did not, so the
      // added infeasibility is to blame. With penalty 10, an objective going from 3 to 2.5 and
      // infeasibility from 0 to 0.2 gives merits 3 and 4.5, a reduction of -1.5, and qualifies.
      if (as->asAred < 0.0 && as->asObj >= as->asObjTrial) {
        if (computeSocStep(ctx, as->asSocStep) != 0) {
          as->asSocEnabled = 0;
        } else {
          // The correction starts from the trial point, so the distances to the bounds are taken
          // from asXTrial and not from the current iterate.
          if (honorBounds(ctx))
            for (int32_t j = 0; j < n; j++)
              as->asSocStep[j] = std::min(std::max(as->asSocStep[j], ctx->xLoBnds[j] -
                                                                         as->asXTrial[j]),
                                          ctx->xUpBnds[j] - as->asXTrial[j]);
          // The correction goes into the point only; asStep and the prediction remain those of the
          // uncorrected step. That is why asTrialPending is cleared below.
          for (int32_t j = 0; j < n; j++) as->asXTrial[j] += as->asSocStep[j];
          as->asSocNorm = twoNorm(n, as->asSocStep);
          as->asSocEnabled = 0;
          as->asStepKind = 3;
          as->asTrialPending = 0;
          needPrediction = false;
          continue;
        }
      } else {
        as->asSocEnabled = 0;
      }
    } else {
      as->asSocEnabled = 0;
    }
    // 4. Rejected.
    if (as->asBacktracks >= ctx->linesearch_maxtrials || ctx->algorithmUsed != kAlgSqp ||
        ctx->asMisqp || !as->asEqpDirect) {
      // The next attempt starts with the penalty this pass began with.
      ctx->penaltyParam = as->asPrevPenalty;
      // A rejected SQP step is retried at once as SLQP, without touching the radii. Other
      // rejections leave the loop and reach the radius update.
      if (as->asSqpStep && !ctx->asMisqp) {
        as->asIterDone = 0;
        return Pass::kSlqpAgain;
      }
      break;
    }
    // 5. SQP backtracking along the QP step.
    double alpha = as->asBacktracks == 0 ? 1.0 : as->asAlphaLp;
    // The first reduction starts from length 1, later ones from the last length tried. Merit
    // values and slope guide the new length, which comes back in alpha.
    reduceMeritStep(ctx->linesearchUsed, 1, as->asTrustRadius, twoNorm(n, L.qpStep.get()),
                    L.meritSlope, as->asMeritCur, as->asMeritTrial, &L.prevPhi, &L.prevAlpha,
                    &as->asBacktracks, &L.firstFactor, &alpha);
    // The length applies to the original QP step, not to the last trial: lengths 0.5 and then 0.25
    // give a quarter of the QP step, not an eighth.
    for (int32_t j = 0; j < n; j++) as->asStep[j] = alpha * L.qpStep[j];
    as->asAlphaLp = alpha;
    as->asStepNorm = twoNorm(n, as->asStep);
    as->asStepMax = maxNorm(n, as->asStep);
    as->asStepKind = 6;
    as->asTrialPending = 1;
  }
  if (!accepted) as->asIterDone = 0;
  L.acceptedThisPass = accepted ? 1 : 0;
  // 18. Trust radii.
  as->asMisqpRadiusPrev = as->asMisqpRadius;
  // Reached by accepted steps and by plain rejections; the early returns above leave the radii as
  // they were.
  updateTrustRadii(ctx, accepted ? 1 : 0);
  return Pass::kNext;
}

// Steps 19 to 28.
Pass afterPass(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const bool accepted = L.acceptedThisPass != 0;
  // 19. Counters and multipliers.
  if (accepted) {
    // Only accepted steps count as iterations, while numMinorIters also counts rejected passes. An
    // SQP pass that is repeated as SLQP never gets here and counts in neither.
    ctx->numIters++;
    as->asItersSinceRestart++;
    if (ctx->inCrossover) as->asCrossoverIters++;
  }
  ctx->numMinorIters++;
  mapRowMultipliers(ctx, as);
  // 20. Termination.
  computeFinalMultipliers(ctx);
  // 21. Output.
  if (ctx->asMisqp) {
    if (misqpReport(ctx, as, as->asIterDone)) return Pass::kFinish;
  } else if (ctx->outlev > 2 ||
             (ctx->outlev == 2 && nearlyEqual(fmod(ctx->numIters, 10.0), 0.0, 1e-15))) {
    printIterLine(ctx, ctx->outlev, ctx->numIters, ctx->numFCEvals, as->asCgItersIter,
                  as->asIterDone ? 1 : 2, as->asObj, 0.0, ctx->absFeasError, ctx->absOptError,
                  as->asStepNorm);
  }
  writeDebugIteration(ctx, as);
  // 22. Best iterate.
  if (as->asIterDone) {
    // The CG count builds up over rejected passes and restarts after an accepted one, so a printed
    // line shows the whole effort since the last accepted point.
    as->asCgItersIter = 0;
    if (!ctx->asMisqp && !ctx->inCrossover) asSaveBestIterate(ctx);
  }
  // 23. New point.
  if ((ctx->newpoint != 0 || (ctx->newApi && ctx->newptCallbackNew != nullptr)) &&
      as->asIterDone) {
    // The status is changed just for the callback and restored right after it. The write-back in
    // between lets the user routine see the current point.
    const int32_t status = ctx->status;
    ctx->status = kStatusNewPoint;
    activeSetWriteBack(ctx);
    const int32_t stop = activeSetNewPoint(ctx);
    if (ctx->isSqpQpSub) {
      // The new-point routine of an inner QP may have rewritten the objective and gradient.
      as->asObj = ctx->obj;
      toInternalVarVector(ctx, ctx->app_objGrad, as->asGrad);
      as->asGradMax = maxNorm(L.n, as->asGrad);
    }
    ctx->status = status;
    if (stop) {
      // A more specific negative code set during the callback is kept; otherwise -504 records the
      // stop.
      if (ctx->returnCode >= 0) ctx->returnCode = -504;
      return Pass::kFinish;
    }
  }
  // 24. MISQP.
  if (ctx->asMisqp) {
    if (ctx->status == kStatusDone) return Pass::kEnd;
    if (as->asRestarted && ctx->mipHaveIncumbent) {
      // The quasi-Newton matrix belongs to the point being left, so it is rescaled before the run
      // jumps to the incumbent.
      if (ctx->quasiNewtonOn && ctx->hess != nullptr)
        scaleQuasiNewtonMatrix(ctx, L.n, ctx->hess, as->asGradMax);
      toInternalVarVector(ctx, ctx->mipIncumbentX, as->asXTrial);
      // The jump is written as a step from the current iterate, so that the acceptance and the
      // norms treat it like any other move.
      for (int32_t j = 0; j < L.n; j++) as->asStep[j] = as->asXTrial[j] - as->asX[j];
      as->asStepNorm = twoNorm(L.n, as->asStep);
      as->asStepMax = maxNorm(L.n, as->asStep);
      as->asMisqpIntStep = maxIntegerStep(ctx, as->asStep);
      resetTrustRadii(ctx);
      as->asTrialPending = 0;
      // The restart point is taken whatever its merit.
      const Pass p = meritTest(L, true);
      // Cleared only after the merit test, which reads it to accept the point. It must be zero
      // before the recursive call, or that call would jump to the incumbent again.
      as->asRestarted = 0;
      if (p != Pass::kNext) return p;
      return afterPass(L);
    }
    as->asRestarted = 0;
  } else if (ctx->status == kStatusDone) {
    // 25. Restarts.
    const int32_t code = ctx->returnCode;
    if (as->asRestartCount < ctx->restartsUsed && code <= -200 && code >= -202 &&
        ctx->absFeasError > kRestartFeasError && hasNonlinearCons(ctx) && ctx->isConvex != 1) {
      // The end is withdrawn: code, flag and status are reset before the restart, or the loop
      // would stop again. The penalty update and LP bookkeeping are skipped, as they would refer
      // to the abandoned point.
      ctx->returnCode = 0;
      as->terminate = 0;
      ctx->status = kStatusRestart;
      activeSetRestart(ctx);
      return Pass::kNext;
    }
    return Pass::kEnd;
  }
  // 26. Penalty update.
  activeSetUpdatePenalty(ctx);
  // 27. Restart heuristic.
  if (!ctx->asMisqp && accepted && as->asRestartCount < ctx->restartsUsed) {
    // While both the point and the linearized rows stay infeasible, a restart follows if the best
    // LP gain in infeasibility is under 1e-5 of (starting value + 1), or the LP radius falls under
    // 1e-5. A starting value of 99 makes the gain limit 1e-3. In other cases only the iteration
    // limit, if one is set, triggers it.
    bool restart = false;
    if (!ctx->solutionFeasible && !as->lpLinFeasible &&
        ctx->absFeasError > kRestartHeuristicFeasError && hasNonlinearCons(ctx))
      restart = as->lpInfeasReductionMax < (as->lpInfeasZero + 1.0) * kRestartGainTol ||
                as->asLpTrustRadius < kRestartGainTol;
    else
      restart = ctx->restarts_maxit > 0 && as->asItersSinceRestart >= ctx->restarts_maxit;
    if (restart) activeSetRestart(ctx);
  }
  // 28. LP bookkeeping.
  lpStepBookkeeping(ctx);
  return Pass::kNext;
}

// Steps 3 to 18 of one pass.
Pass iterate(LoopRecord &L, bool forceSlqp) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  const int32_t n = L.n;
  // 3.
  as->asPrevPenalty = ctx->penaltyParam;
  as->asFinalLpAllowed = 1;
  as->asProjFound = 0;
  as->asEqpNewViol = 0;
  as->asEqpMaxViol = as->asEqpViolLimit = 0.0;
  // 4. Iteration kind.
  const bool sqp = ctx->algorithmUsed == kAlgSqp && as->asSqpQp && !forceSlqp &&
                   (as->asIterDone || ctx->asMisqp);
  // Outside MISQP, an SQP pass needs an accepted previous step. After a rejection the run
  // therefore stays with SLQP until a step is taken.
  if (sqp) {
    as->asSqpStep = 1;
    as->asEqpDirect = 1;
  } else {
    // The SQP pass ran without row penalties, so they are turned on again before the LP is built.
    if (L.prevSqp && (isLp(ctx) || as->asQpPenalty == 0)) as->asPenaltyMode = kPenaltyAllRows;
    as->asSqpStep = 0;
    as->asEqpDirect = 0;
  }
  // Set on the switch from SQP to SLQP, where the subproblem rows differ from those of the
  // previous pass.
  as->lpRowsChanged = !sqp && L.prevSqp ? 1 : 0;
  L.prevSqp = sqp;
  const bool slqpUnconstrained = ctx->isUnconstrained && !sqp;
  bool lpStep = false;

  if (slqpUnconstrained) {
    // 5. No LP and no working set.
    std::fill(as->asLpSol, as->asLpSol + n, 0.0);
    // The working-set phase is skipped here, so the arrays must be allocated and emptied by hand
    // before eqpPhase reads them.
    allocWorkingSetArrays(ctx);
    std::fill(as->asBndWorkSet, as->asBndWorkSet + n, 0);
    as->asNumActiveEq = as->asNumActiveIneq = as->asNumActiveBnds = 0;
    as->asWorkSetSize = 0;
    as->asWsJacNnz = 0;
    as->asLpStepNorm = as->asLpStepMax = 0.0;
  } else {
    // 6. Dynamic penalization.
    if (ctx->act_lppenalty == kLpPenaltyDynamic && as->asPenaltyMode == kPenaltyAllRows &&
        !ctx->inCrossover && ctx->numLinEqCons + ctx->numLinIneqCons > 0 &&
        ctx->act_lpfeastol > maxLinearRowViolation(ctx)) {
      // Once the linear rows hold to within the LP tolerance, they no longer need penalty terms.
      // This has to happen before the LP is formulated.
      if (stopPenalizingLinear(ctx) != 0) return Pass::kFinish;
    }
    // 7. LP or QP.
    if (!formulate(L)) return Pass::kFinish;
    bool again = true;
    // Repeats the LP, the working set and the step phase as long as eqpPhase asks for another
    // radius trial; eqpPhase clears the flag on entry, so an ordinary pass goes round once.
    while (again) {
      // 8. Subproblem and working set.
      if (!as->asEqpOnly) {
        if (lpPhase(ctx) != 0) return Pass::kFinish;
      } else {
        std::fill(as->asLpSol, as->asLpSol + as->asNumLpCols, 0.0);
        as->asLpStepNorm = as->asLpStepMax = 0.0;
      }
      identifyActiveSet(ctx, as->asLpSol, as->lpBasis, as->asLpTrustRadius);
      // For a linear problem the LP solution is the step itself, so the EQP phase is left out.
      if (isLp(ctx) && !as->asEqpOnly) {
        lpStep = true;
        break;
      }
      if (!eqpPhase(L, &again)) return Pass::kFinish;
    }
  }
  if (slqpUnconstrained) {
    bool again = false;
    if (!eqpPhase(L, &again)) return Pass::kFinish;
  }
  if (lpStep) {
    std::copy(as->asLpSol, as->asLpSol + n, as->asStep);
    mapRowMultipliers(ctx, as);
    as->asStepKind = 2;
    // A fixed positive value, since meritTest does not predict for an LP step but the prediction
    // is still read by later code.
    as->asPred = 1.0;
    as->asStepNorm = as->asLpStepNorm;
    as->asStepMax = as->asLpStepMax;
    as->asAlphaLp = 1.0;
    as->asSocEnabled = 0;
    as->asTrialPending = 1;
    as->asBacktracks = 0;
    L.eqpStepExists = false;
  } else if (!buildTrialStep(L)) {
    return Pass::kFinish;
  }
  return meritTest(L, lpStep);
}

void runLoop(LoopRecord &L) {
  OBX_context *ctx = L.ctx;
  ActiveSetState *as = L.as;
  bool forceSlqp = false;
  for (;;) {
    Pass p = iterate(L, forceSlqp);
    forceSlqp = false;
    // The retry skips afterPass, so the abandoned SQP pass leaves no output line, no termination
    // test and no penalty update.
    if (p == Pass::kSlqpAgain) {
      forceSlqp = true;
      continue;
    }
    if (p == Pass::kFinish) {
      activeSetFinish(ctx);
      return;
    }
    p = afterPass(L);
    if (p == Pass::kFinish) {
      activeSetFinish(ctx);
      return;
    }
    if (p == Pass::kEnd) break;
  }
  // After the loop.
  if (!ctx->asMisqp && ctx->numMinorIters > 0 && ctx->outlev == 2 &&
      !nearlyEqual(fmod(ctx->numIters, 10.0), 0.0, 1e-15))
    printIterLine(ctx, ctx->outlev, ctx->numIters, ctx->numFCEvals, as->asCgItersIter, 1,
                  as->asObj, 0.0, ctx->absFeasError, ctx->absOptError, as->asStepNorm);
  // The finish writes the final point back (after a failed crossover the interior-point one).
  if (L.crossoverEvalFailed) {
    // After derivatives failed in crossover, the saved iterate and the barrier's return code are
    // put back. This must come before the finish, which writes out whatever point is current.
    asRestoreBestIterate(ctx);
    ctx->returnCode = ctx->barrierReturnCode;
  }
  if (as->asCrossoverFailed && ctx->outlev > 1) {
    if (as->asCrossoverIters < ctx->bar_maxcrossit)
      logPrintf(ctx, "Crossover mode unable to improve solution.\n");
    else
      logPrintf(ctx, "Crossover mode unable to improve solution within %d iteration%s",
                ctx->bar_maxcrossit, ctx->bar_maxcrossit < 2 ? ".\n" : "s.\n");
  }
  activeSetFinish(ctx);
}

}  // namespace

void activeSetSolve(OBX_context *ctx) {
  // A zero result from the setup means the loop cannot start; the finish still runs so that the
  // results are written.
  if (lpEngineSetup(ctx) == 0 || ctx->status == kStatusDone) {
    activeSetFinish(ctx);
    return;
  }
  ActiveSetState *as = activeSetState(ctx);
  if (ctx->asMisqp) {
    // The starting point is projected and rounded first, because the report right after it may
    // already make it the incumbent.
    projectAndRoundPoint(ctx, 1, ctx->n, ctx->varType, ctx->xLoBnds, ctx->xUpBnds, as->asX);
    if (misqpReport(ctx, as, 1)) {
      activeSetFinish(ctx);
      return;
    }
  }
  // Created only after the setup, because the number of rows that sizes its vectors is read from
  // the active-set record.
  LoopRecord loop(ctx, as->asNumRows);
  runLoop(loop);
}
