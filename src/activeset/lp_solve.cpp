// LP subproblem solve: the dispatch (update mode, objective, engine, basis mirror, counters,
// radius enlargement) and the Clp engine.
#include "activeset/lp_solve.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_mps_dump.h"
#include "activeset/lp_start_basis.h"
#include "activeset/lp_subproblem.h"
#include "activeset/as_merit.h"
#include "activeset/sqp_qp_subproblem.h"
#include "barrier/unbounded_ray.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"

namespace {

constexpr int32_t kLpAlgPrimal = 1;
constexpr int32_t kRcOutOfMemory = -503;
constexpr int32_t kRcLpEngine = -501;
constexpr int64_t kLargestClpStart = 2147483647;
constexpr int32_t kMinIterationLimit = 1000;
constexpr int32_t kIterationsPerColumn = 10;
constexpr double kMinSeconds = 0.01;
constexpr double kMipPrimalTol = 1e-10;
constexpr double kDualTol = 1e-8;
constexpr double kRadiusGrowth = 1000.0;
constexpr double kRadiusCeiling = 1e12;
constexpr double kFeasibilityStepBox = 1000.0;
constexpr int32_t kRcInternal = -600;
constexpr int32_t kRcUserStop = -504;

void cleanSmall(double *v, int64_t count) {
  for (int64_t k = 0; k < count; k++)
    if (fabs(v[k]) < kLpCleanTol) v[k] = 0.0;
}

// Rows appended to a kept model (re-solve of a node relaxation): the row-Jacobian entries from
// the model's element count on, grouped into rows from the model's row count on. Returns the
// number of new rows (0 when nothing is to be appended).
int32_t collectNewRows(OBX_context *ctx, ActiveSetState *as, int32_t numRows, int32_t *firstRow) {
  const int32_t modelRows = clpGetNumRows(as->clpModel);
  const int64_t modelElems = clpGetNumElements(as->clpModel);
  *firstRow = modelRows;
  if (modelRows >= numRows) return 0;
  const int32_t added = numRows - modelRows;
  const int64_t tail = std::max<int64_t>(as->asJacNnzAlloc - modelElems, 0);
  allocIntArray(ctx, &as->lpAppendStarts, static_cast<uint64_t>(added) + 1);
  allocIntArray(ctx, &as->lpAppendCols, static_cast<uint64_t>(std::max<int64_t>(tail, 1)));
  allocDoubleArray(ctx, &as->lpAppendVals, static_cast<uint64_t>(std::max<int64_t>(tail, 1)));
  int32_t *starts = as->lpAppendStarts;
  std::fill(starts, starts + added + 1, 0);
  for (int64_t k = modelElems; k < as->asJacNnzAlloc; k++) {
    const int32_t row = as->asJacRows[k] - 1;
    if (row < modelRows || row >= numRows) {
      if (ctx->debug == 1) logPrintf(ctx, "ERROR: Bad row value in LP subproblem!\n");
      continue;
    }
    starts[row - modelRows + 1]++;
  }
  for (int32_t r = 0; r < added; r++) starts[r + 1] += starts[r];
  // Each entry goes to the next free slot of its row, whatever order the Jacobian is stored in;
  // the skipped ones are left out.
  TempArray<int32_t> fill(ctx, static_cast<uint64_t>(added));
  std::copy(starts, starts + added, fill.get());
  for (int64_t k = modelElems; k < as->asJacNnzAlloc; k++) {
    const int32_t row = as->asJacRows[k] - 1;
    if (row < modelRows || row >= numRows) continue;
    const int32_t pos = fill[row - modelRows]++;
    as->lpAppendCols[pos] = as->asJacCols[k] - 1;
    as->lpAppendVals[pos] = as->asJacVals[k];
  }
  return added;
}

// After a Clp exception: a fresh model, and the next solve loads the whole LP.
void recoverFromException(OBX_context *ctx, ActiveSetState *as, int32_t numCols, int32_t numRows,
                          int32_t *status, double *objValue, double *colSol,
                          int32_t *iterations) {
  clpDeleteModel(as->clpModel);
  as->clpModel = clpNewModel();
  if (as->clpModel == nullptr) lpSolverOutOfMemory(ctx, false);
  as->lpReloadModel = 1;
  *status = kLpError;
  *objValue = 0.0;
  *iterations = 0;
  std::fill(colSol, colSol + numCols + numRows + 1, 0.0);
  FILE *dbg = asSummaryDebugFile(ctx);
  if (ctx->debug == 1 && ctx->outlev > 0 && dbg) fprintf(dbg, "ERROR: Exception in LP solve.\n");
}

int32_t mapClpStatus(int clp) {
  switch (clp) {
    case kClpStatusOptimal: return kLpOptimal;
    case kClpStatusPrimalInfeasible: return kLpInfeasible;
    case kClpStatusDualInfeasible: return kLpDualInfeasible;
    case kClpStatusLimit: return kLpLimit;
    default: return kLpError;
  }
}

int32_t columnStatusFromClp(int clp) {
  switch (clp) {
    case kClpFree:
    case kClpBasic: return kLpBasic;
    case kClpAtUpper: return kLpAtUpper;
    case kClpSuperbasic: return kLpSuperbasic;
    default: return kLpAtLower;  // at lower bound, fixed
  }
}

int32_t rowStatusFromClp(int clp) {
  return clp == kClpFree || clp == kClpBasic || clp == kClpSuperbasic ? kLpBasic : kLpAtLower;
}

// Whether the stored basis mirrors the user's status arrays (an LP without penalty whose
// sizes match the user's problem).
bool mirrorsUserBasis(const OBX_context *ctx, const ActiveSetState *as) {
  return ctx->numSplitRangeCons == 0 && as->asPenaltyMode == kPenaltyNone &&
         as->asSqpStep == 0 && ctx->app_xStatus != nullptr && ctx->app_cStatus != nullptr &&
         as->asNumLpCols == ctx->app_n && as->asNumRows == ctx->app_m;
}

// Inner-solve codes whose QP step is taken: success, a feasible point short of optimality, and
// the limits reached at a feasible point.
bool usableQpCode(int32_t rc) {
  return rc == 0 || (rc <= -100 && rc >= -199) || (rc <= -400 && rc >= -409);
}

// A QP step from a feasible point along an unbounded ray of the problem is lengthened until the
// objective passes objrange. The QP Hessian's shift of 1e-8 caps the step at |slope| / 1e-8 on a
// direction of zero curvature, and no trust region of an SQP step grows past that cap, so the
// objective would fall by about the same amount each iteration and never reach objrange.
void lengthenUnboundedQpStep(OBX_context *ctx, ActiveSetState *as) {
  if (!ctx->solutionFeasible || (ctx->m > 0 && as->asConsCur == nullptr)) return;
  TempArray<double> step(ctx, static_cast<uint64_t>(ctx->n) + 1);
  if (!unboundedRayStep(ctx, as->asX, as->asConsCur, as->asLpSol, as->asObj, as->asGrad,
                        step.get()))
    return;
  // The trial point is held within bndrange, which would cut a ray that goes beyond it; the
  // termination test then moves the point out along the accepted step instead.
  for (int32_t j = 0; j < ctx->n; j++)
    if (!(fabs(as->asX[j] + step[j]) < ctx->bndrange)) return;
  std::copy(step.get(), step.get() + ctx->n, as->asLpSol);
}

// The QP of an SQP iteration by the inner instance. Returns 0 when the QP step stands, 1 when
// the iteration falls back to the LP (rebuilt, *mode set), -1 when the run must end (return
// code and status set).
int32_t solveSqpQp(OBX_context *ctx, ActiveSetState *as, int32_t *mode) {
  const int32_t n = ctx->n, cols = as->asNumLpCols, rows = as->asNumRows;
  const bool feasibilityLp = as->lpFeasState == 2;
  TempArray<double> lo(ctx, static_cast<uint64_t>(cols) + 1);
  TempArray<double> up(ctx, static_cast<uint64_t>(cols) + 1);
  std::copy(as->lpColLower, as->lpColLower + cols, lo.get());
  std::copy(as->lpColUpper, as->lpColUpper + cols, up.get());
  if (feasibilityLp)
    for (int32_t j = 0; j < n; j++) {
      lo[j] = std::max(lo[j], -kFeasibilityStepBox);
      up[j] = std::min(up[j], kFeasibilityStepBox);
    }
  const int32_t h = ctx->hessoptUsed;
  const bool withHessian = h == 1 || h == 2 || h == 3 || h == 7;
  const int64_t nnzH = withHessian ? as->asQpHessNnz + (cols - n) : 0;
  TempArray<int32_t> hRows(ctx, static_cast<uint64_t>(nnzH) + 1);
  TempArray<int32_t> hCols(ctx, static_cast<uint64_t>(nnzH) + 1);
  TempArray<double> hVals(ctx, static_cast<uint64_t>(nnzH) + 1);
  if (withHessian)
    buildQpHessian(ctx, n, as->asQpHessNnz, as->asKktRows, as->asKktCols, as->asKktVals, cols,
                   nnzH, hRows.get(), hCols.get(), hVals.get());
  // The QP starts from the current point (d = 0).
  std::fill(as->asLpSol, as->asLpSol + cols, 0.0);
  int32_t iterations = 0;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallIqpSolve);
  const int32_t rc = solveSqpQpSubproblem(
      ctx, 1, cols, rows, as->lpObjective, lo.get(), up.get(), as->lpRowLower, as->lpRowUpper,
      as->asLpNnz, as->lpRowIndex, as->lpColIndex, as->lpValues, nnzH, hRows.get(), hCols.get(),
      hVals.get(), as->lpBasis, &iterations, as->asLpSol, as->lpRowDuals, as->lpReducedCosts);
  if (timed) wallTimerStop(ctx->timers, kWallIqpSolve);
  ctx->numIqpSolves++;
  ctx->numIqpIters += iterations;
  as->sqpDispatchCount++;
  as->sqpQpResult = rc;
  as->lpIters = iterations;
  as->lpSolvedThisIter = 1;
  if (rc == kRcInternal || rc == kRcOutOfMemory || rc == kRcUserStop ||
      (rc <= -500 && rc >= -599)) {
    ctx->returnCode = rc;
    ctx->status = 5;
    return -1;
  }
  const bool usable = usableQpCode(rc);
  as->lpStatus = usable ? kLpOptimal : kLpError;
  if (ctx->asMisqp && usable) return 0;
  if (usable && feasibilityLp) return 0;
  if (usable) {
    TempArray<double> jd(ctx, static_cast<uint64_t>(std::max(rows, 1)));
    if (asMeritSlope(ctx, as->asLpSol, jd.get(), ctx->penaltyParam) < 0.0) {
      lengthenUnboundedQpStep(ctx, as);
      return 0;
    }
  }
  if (ctx->asMisqp) return 0;
  as->asSqpStep = 0;
  as->asEqpDirect = 0;
  ctx->penaltyParam = as->asPrevPenalty;
  as->lpResolve = 1;
  setupLpSubproblem(ctx, ctx->problemClass != 0 || as->asQpPenalty != 0 ? as->asPenaltyMode
                                                                         : kPenaltyAllRows);
  as->lpPhaseSolves = 1;
  if (!as->lpReloadModel) *mode = kLpNewLinearisation;
  return 1;
}

}  // namespace

void lpSolverOutOfMemory(OBX_context *ctx, bool tooLarge) {
  if (ctx->outlev > 0) {
    if (tooLarge)
      logPrintf(ctx, "LP subproblem has more matrix elements than the LP solver can index.\n");
    logPrintf(ctx, "Not enough memory (LP solver).\n");
  }
  errorExit(ctx, kRcOutOfMemory);
}

int32_t lpIterationLimit(const OBX_context *ctx, int32_t numCols) {
  if (ctx->simplex_maxit > 0) return ctx->simplex_maxit;
  return static_cast<int32_t>(std::max<int64_t>(kMinIterationLimit,
                                                int64_t{kIterationsPerColumn} * numCols));
}

bool lpMixedIntegerContext(const OBX_context *ctx) {
  return ctx->isMip != 0 || ctx->isMipNodeSub != 0;
}

int32_t lpUpdateMode(const OBX_context *ctx) {
  const ActiveSetState *as = ctx->activeSet;
  if (as->lpReloadModel) return kLpLoadAll;
  if (as->lpRowsChanged) return kLpNewLinearisation;
  const int32_t s = as->lpPhaseSolves, t = as->lpCauchyTrials;
  if (s == 1) return as->asIterDone && t <= 1 ? kLpNewLinearisation : kLpObjAndColBounds;
  if (t > 1) return kLpObjAndColBounds;
  return s > 1 ? kLpObjOnly : kLpNewLinearisation;
}

int32_t solveLpSubproblemDispatch(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  int32_t cols = as->asNumLpCols;
  const int32_t rows = as->asNumRows;
  int32_t mode = lpUpdateMode(ctx);
  const bool mirror = mirrorsUserBasis(ctx, as);
  if (mirror) {
    std::copy(ctx->app_xStatus, ctx->app_xStatus + cols, as->lpBasis);
    std::copy(ctx->app_cStatus, ctx->app_cStatus + rows, as->lpBasis + cols);
  }
  const bool feasibilityLp = as->lpFeasState == 2;
  if (feasibilityLp)
    std::fill(as->lpObjective, as->lpObjective + n, 0.0);
  else
    std::copy(as->asGrad, as->asGrad + n, as->lpObjective);
  std::fill(as->lpObjective + n, as->lpObjective + cols, feasibilityLp ? 1.0 : ctx->penaltyParam);
  if (as->asSqpStep) {
    const int32_t qp = solveSqpQp(ctx, as, &mode);
    if (qp <= 0) return qp;
    // Back on the LP: its objective again, with the restored penalty parameter.
    cols = as->asNumLpCols;
    std::copy(as->asGrad, as->asGrad + n, as->lpObjective);
    std::fill(as->lpObjective + n, as->lpObjective + cols, ctx->penaltyParam);
  }
  if (ctx->isUnconstrained) return 0;

  for (;;) {
    int32_t iterations = 0;
    const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
    if (timed) wallTimerStart(ctx->timers, kWallLpSolve);
    if (ctx->act_lpdumpmps) dumpLpSubproblemMps(ctx);
    switch (ctx->act_lpsolver) {
      case kLpSolverClp:
        solveLpSubproblem(ctx, cols, rows, ctx->numEqCons, &as->lpStatus, &as->lpObjValue,
                          as->asLpSol, as->lpRowDuals, as->lpReducedCosts, mode, as->lpRowLower,
                          as->lpObjective, as->lpColStarts, as->lpRowIndex, as->lpValues,
                          as->lpColLower, as->lpColUpper, as->lpRowUpper, as->asLpNnz,
                          as->lpBasis, &iterations);
        break;
      case kLpSolverCplex:
      case kLpSolverXpress: {
        const bool cplex = ctx->act_lpsolver == kLpSolverCplex;
        const bool ready = cplex ? ctx->cplexFns && as->cplexEnv[0] && as->cplexLp[0]
                                 : ctx->xpressFns && as->xpressProb[0];
        // The set-up opens the engine; without its problem object there is nothing to solve.
        if (!ready) {
          if (timed) wallTimerStop(ctx->timers, kWallLpSolve);
          errorExit(ctx, kRcLpEngine);
        }
        allocLpEngineArrays(ctx);
        if (cplex) std::fill(as->lpRangeValues, as->lpRangeValues + as->asNumLpRows, 0.0);
        (cplex ? solveLpCplex : solveLpXpress)(
            ctx, cols, rows, ctx->numEqCons, &as->lpStatus, &as->lpObjValue, as->asLpSol,
            as->lpRowDuals, as->lpReducedCosts, mode, as->lpRowLower, as->lpObjective,
            as->lpColStarts, as->lpColCounts, as->lpRowIndex, as->lpValues, as->lpColLower,
            as->lpColUpper, as->lpRangeValues, as->asLpNnz, as->lpBasis, &iterations,
            as->lpColIndex, n, as->lpRowSlack);
        break;
      }
      default:
        if (timed) wallTimerStop(ctx->timers, kWallLpSolve);
        errorExit(ctx, kRcLpEngine);
    }
    if (timed) wallTimerStop(ctx->timers, kWallLpSolve);
    as->lpIters = iterations;
    if (mirror) {
      std::copy(as->lpBasis, as->lpBasis + cols, ctx->app_xStatus);
      std::copy(as->lpBasis + cols, as->lpBasis + cols + rows, ctx->app_cStatus);
    }
    as->lpPhaseIters += iterations;
    as->lpPhaseEngineSolves++;
    ctx->numLpSolves++;
    ctx->numLpIters += iterations;
    as->lpSolvedThisIter = 1;
    if (as->lpPhaseSolves > 1) {
      ctx->numPenaltyLpSolves++;
      ctx->numPenaltyLpIters += iterations;
    }
    if (as->lpCauchyTrials > 1) {
      ctx->numCauchyLpSolves++;
      ctx->numCauchyLpIters += iterations;
    }
    // A linearisation of only nonlinear rows may be infeasible in a small box: enlarge it.
    const bool enlarge = as->asPenaltyMode == kPenaltyNonlinearRows &&
                         as->lpStatus == kLpInfeasible &&
                         ctx->numLinEqCons + ctx->numLinIneqCons > 0 &&
                         as->asLpTrustRadius < kRadiusCeiling;
    if (!enlarge) return 0;
    as->asLpTrustRadius = std::max(kRadiusGrowth * as->asLpTrustRadius, 1.0);
    setLpBounds(ctx, n, rows, ctx->numEqCons, as->asNumIneqRows, as->asX, as->asLpTrustRadius,
                ctx->xLoBnds, ctx->xUpBnds, as->lpColLower, as->lpColUpper, ctx->act_lpsolver,
                as->asPenaltyMode, as->asSqpStep);
    as->lpFeasState = 1;
    mode = kLpObjAndColBounds;
  }
}

void solveLpSubproblem(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t,
                       int32_t *status, double *objValue, double *colSol, double *rowDuals,
                       double *reducedCosts, int32_t mode, double *rowLower, double *objective,
                       const int64_t *colStarts, const int32_t *rowIndex, double *values,
                       double *colLower, double *colUpper, double *rowUpper, int64_t nnz,
                       int32_t *basis, int32_t *iterations) {
  ActiveSetState *as = activeSetState(ctx);
  if (as->clpModel == nullptr) {
    as->clpModel = clpNewModel();
    if (as->clpModel == nullptr) lpSolverOutOfMemory(ctx, false);
    mode = kLpLoadAll;
  }
  ClpModelHandle *model = as->clpModel;

  // 1. Cleaning.
  cleanSmall(objective, numCols);
  cleanSmall(values, nnz);
  cleanSmall(colLower, numCols);
  cleanSmall(colUpper, numCols);
  cleanSmall(rowLower, numRows);
  cleanSmall(rowUpper, numRows);
  for (int32_t j = 0; j < numCols; j++) colUpper[j] = std::max(colLower[j], colUpper[j]);
  for (int32_t i = 0; i < numRows; i++) rowUpper[i] = std::max(rowLower[i], rowUpper[i]);

  // 2. Rows a kept model lacks.
  int32_t firstNewRow = 0, newRows = 0;
  if (ctx->resolveMode == 2 && ctx->modelState > 0)
    newRows = collectNewRows(ctx, as, numRows, &firstNewRow);

  // 3. Clp's column starts are 32-bit. The copy keeps the length of the LP arrays' capacity:
  // the second LP fills it for up to that many columns without growing it again.
  const int64_t startsLength = std::max<int64_t>(numCols, as->lpColCapacity) + 1;
  allocIntArray(ctx, &as->lpColStarts32, static_cast<uint64_t>(startsLength));
  int32_t *starts = as->lpColStarts32;
  for (int32_t j = 0; j <= numCols; j++) {
    if (colStarts[j] > kLargestClpStart) lpSolverOutOfMemory(ctx, true);
    starts[j] = static_cast<int32_t>(colStarts[j]);
  }

  // 4. A tree search may attach its event handler to the model.
  if (ctx->lpSolveCallback) ctx->lpSolveCallback(ctx, nullptr, nullptr, ctx->lpSolveUserParams);

  // 5. Limits and tolerances.
  clpSetLogLevel(model, -1);
  clpSetMaximumIterations(model, lpIterationLimit(ctx, numCols));
  const double used = ctx->timers ? cpuTimerElapsed(ctx->timers, kCpuSolve) : 0.0;
  clpSetMaximumSeconds(model, std::max(std::min(ctx->maxtime_real, ctx->maxtime_cpu) - used,
                                       kMinSeconds));
  clpSetPrimalTolerance(model, lpMixedIntegerContext(ctx)
                                   ? std::min(ctx->act_lpfeastol, kMipPrimalTol)
                                   : ctx->act_lpfeastol);
  clpSetDualTolerance(model, kDualTol);

  // 6. Model update.
  int rc = kClpOk;
  switch (mode) {
    case kLpObjAndColBounds:
      clpChgObjCoefficients(model, objective);
      clpChgColumnLower(model, colLower);
      clpChgColumnUpper(model, colUpper);
      break;
    case kLpObjOnly:
      clpChgObjCoefficients(model, objective);
      break;
    case kLpNewLinearisation:
      if (newRows > 0)
        clpAddRows(model, newRows, rowLower + firstNewRow, rowUpper + firstNewRow,
                   as->lpAppendStarts, as->lpAppendCols, as->lpAppendVals);
      clpChgObjCoefficients(model, objective);
      clpChgRowLower(model, rowLower);
      clpChgRowUpper(model, rowUpper);
      clpChgColumnLower(model, colLower);
      clpChgColumnUpper(model, colUpper);
      rc = clpReplaceMatrix(model, numCols, numRows, starts, rowIndex, values);
      break;
    default:
      rc = clpLoadProblem(model, numCols, numRows, starts, rowIndex, values, colLower, colUpper,
                          objective, rowLower, rowUpper);
      break;
  }
  // A load or matrix replacement that fails leaves no usable model.
  if (rc != kClpOk) lpSolverOutOfMemory(ctx, false);
  const bool loadAll = mode != kLpObjAndColBounds && mode != kLpObjOnly &&
                       mode != kLpNewLinearisation;

  // A basis handed over from another context with this layout (a node's father) comes first.
  lpApplyStartBasis(ctx, numCols, numRows);

  // 7. Warm start of a crossover run from the stored basis.
  if (loadAll && ctx->inCrossover) {
    for (int32_t j = 0; j < numCols; j++) {
      if (basis[j] == kLpAtLower) {
        clpSetColumnStatus(model, j, kClpAtLower);
        colSol[j] = colLower[j];
      } else if (basis[j] == kLpAtUpper) {
        clpSetColumnStatus(model, j, kClpAtUpper);
        colSol[j] = colUpper[j];
      } else if (basis[j] == kLpBasic) {
        clpSetColumnStatus(model, j, kClpBasic);
      }
    }
    clpSetColSolution(model, colSol);
    for (int32_t i = 0; i < numRows; i++) {
      const int32_t s = basis[numCols + i];
      if (s == kLpAtLower)
        clpSetRowStatus(model, i, kClpAtLower);
      else if (s == kLpAtUpper)
        clpSetRowStatus(model, i, kClpAtUpper);
      else if (s == kLpBasic)
        clpSetRowStatus(model, i, kClpBasic);
    }
  }

  // 8. Solve.
  const bool primal = ctx->act_lpalg == kLpAlgPrimal;
  if (!loadAll) {
    rc = primal ? clpPrimal(model, 0) : clpDual(model, 0);
  } else {
    rc = primal ? clpInitialPrimalSolve(model) : clpInitialDualSolve(model);
    if (rc != kClpOutOfMemory && rc != kClpException && ctx->problemClass != 0 &&
        clpStatus(model) == kClpStatusDualInfeasible) {
      // Confirmed by the plain primal simplex: the engine's initial primal solve reports some
      // unbounded LPs (a free ray through a single row) as optimal. Continued from the first
      // solve's ray, the plain simplex in turn reports some unbounded LPs as primal infeasible,
      // on an infeasible point (a ray along a column bounded below only): such an LP is solved
      // again from a fresh load by the initial primal solve.
      rc = clpPrimal(model, 0);
      if (rc != kClpOutOfMemory && rc != kClpException &&
          clpStatus(model) == kClpStatusPrimalInfeasible) {
        rc = clpLoadProblem(model, numCols, numRows, starts, rowIndex, values, colLower, colUpper,
                            objective, rowLower, rowUpper);
        if (rc != kClpOk) lpSolverOutOfMemory(ctx, false);
        rc = clpInitialPrimalSolve(model);
      }
      if (rc != kClpOutOfMemory && rc != kClpException &&
          clpStatus(model) == kClpStatusDualInfeasible)
        as->lpUnbounded = 1;
    }
    if (rc != kClpOutOfMemory && rc != kClpException && ctx->problemClass != 0 &&
        !lpMixedIntegerContext(ctx) && clpStatus(model) == kClpStatusPrimalInfeasible) {
      // The engine reports some feasible unbounded LPs (a column that the objective drives to
      // an infinite bound, with a row still violated) as primal infeasible, also when the
      // confirmation of a dual infeasible first solve above ends so. The verdict stands only
      // when the LP without objective is infeasible too; otherwise the primal simplex goes on
      // from that feasible point with the objective.
      TempArray<double> none(ctx, static_cast<uint64_t>(numCols) + 1);
      clpChgObjCoefficients(model, none.get());
      rc = clpPrimal(model, 0);
      const bool feasible = rc != kClpOutOfMemory && rc != kClpException &&
                            clpStatus(model) == kClpStatusOptimal;
      clpChgObjCoefficients(model, objective);
      if (feasible) {
        rc = clpPrimal(model, 0);
        if (rc != kClpOutOfMemory && rc != kClpException &&
            clpStatus(model) == kClpStatusDualInfeasible)
          as->lpUnbounded = 1;
      } else if (rc != kClpOutOfMemory && rc != kClpException) {
        rc = clpLoadProblem(model, numCols, numRows, starts, rowIndex, values, colLower, colUpper,
                            objective, rowLower, rowUpper);
        if (rc != kClpOk) lpSolverOutOfMemory(ctx, false);
        rc = primal ? clpInitialPrimalSolve(model) : clpInitialDualSolve(model);
      }
    }
    if (rc != kClpOutOfMemory && rc != kClpException &&
        clpStatus(model) == kClpStatusPrimalInfeasible) {
      // Confirmed by the simplex from the basis reached: the engine's initial solve reports
      // some feasible LPs as primal infeasible at their optimal objective. Then by the dual
      // simplex without scaling: entries near rounding noise (5.6e-16 beside entries of order 1)
      // distort the scale factors, and the scaled copy of some feasible LPs stays infeasible.
      rc = primal ? clpPrimal(model, 0) : clpDual(model, 0);
      if (rc != kClpOutOfMemory && rc != kClpException &&
          clpStatus(model) == kClpStatusPrimalInfeasible)
        rc = clpDualUnscaled(model);
    }
    as->lpReloadModel = 0;
  }
  // 9-10. Failures.
  if (rc == kClpOutOfMemory) lpSolverOutOfMemory(ctx, false);
  if (rc == kClpException) {
    recoverFromException(ctx, as, numCols, numRows, status, objValue, colSol, iterations);
    return;
  }

  // 11. Status.
  *status = mapClpStatus(clpStatus(model));
  FILE *dbg = asSummaryDebugFile(ctx);
  if (ctx->debug == 1 && dbg) {
    if (*status == kLpInfeasible) fprintf(dbg, "***LP subproblem is infeasible!\n");
    if (ctx->outlev > 0 && *status != kLpOptimal)
      fprintf(dbg, "Error in LP solve: status=%d\n", *status);
  }

  // 12. Results.
  *iterations = clpGetIterationCount(model);
  *objValue = clpObjectiveValue(model);
  const double *x = clpPrimalColumnSolution(model);
  const double *dj = clpDualColumnSolution(model);
  const double *y = clpDualRowSolution(model);
  std::copy(x, x + numCols, colSol);
  std::copy(dj, dj + numCols, reducedCosts);
  std::copy(y, y + numRows, rowDuals);

  // 13. Basis out.
  for (int32_t j = 0; j < numCols; j++) basis[j] = columnStatusFromClp(clpGetColumnStatus(model, j));
  for (int32_t i = 0; i < numRows; i++)
    basis[numCols + i] = rowStatusFromClp(clpGetRowStatus(model, i));
}
