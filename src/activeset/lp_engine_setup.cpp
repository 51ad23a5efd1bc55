// Set-up of an active-set or SQP run from the internal problem at the start point.
#include "activeset/lp_engine_setup.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/as_rows.h"
#include "activeset/as_setup.h"
#include "activeset/as_termination.h"
#include "activeset/clp_adapter.h"
#include "activeset/crossover_start.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_subproblem.h"
#include "core/debug_files.h"
#include "core/feasibility.h"
#include "core/iter_log.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/sparse_measures.h"
#include "eval/undefined_values.h"

namespace {

constexpr int32_t kStatusSetup = 4;
constexpr int32_t kStatusDone = 5;
constexpr int32_t kAlgSqp = 4;
constexpr int32_t kMipSerialBranchAndBound = 4;
constexpr int32_t kRcUndefined = -502;
constexpr double kLpRadiusFactor = 0.8;
constexpr double kMinNodeLpRadius = 1e-5;

uint64_t atLeastOne(int64_t c) { return static_cast<uint64_t>(std::max<int64_t>(c, 1)); }

int32_t failed(OBX_context *ctx, int32_t code) {
  ctx->returnCode = code;
  ctx->status = kStatusDone;
  closeActiveSetDebugFiles(ctx);
  return 0;
}

// SQP with an exact, L-BFGS or Gauss-Newton Hessian: the variables whose diagonal Hessian entry
// is missing from the pattern (the KKT assembly puts its shift there).
void markMissingHessianDiagonal(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n, h = ctx->hessoptUsed;
  as->asNumNoHessDiag = 0;
  if (ctx->algorithmUsed != kAlgSqp || !(h == 1 || h == 6 || h == 7)) {
    freeIntArray(&as->asNoHessDiag);
    return;
  }
  allocIntArray(ctx, &as->asNoHessDiag, atLeastOne(n));
  std::fill(as->asNoHessDiag, as->asNoHessDiag + n, 1);
  if (ctx->hessIndexRows != nullptr && ctx->hessIndexCols != nullptr)
    for (int64_t p = 0; p < ctx->nnzH; p++) {
      const int32_t i = ctx->hessIndexRows[p];
      if (i == ctx->hessIndexCols[p] && i >= 0 && i < n) as->asNoHessDiag[i] = 0;
    }
  for (int32_t j = 0; j < n; j++) as->asNumNoHessDiag += as->asNoHessDiag[j];
}

// Whether the LP engine holds a model of an earlier run that a node re-solve keeps.
bool engineModelExists(const OBX_context *ctx, const ActiveSetState *as) {
  if (ctx->act_lpsolver == kLpSolverCplex) return false;
  if (ctx->act_lpsolver == kLpSolverXpress) return as->xpressProb[0] != nullptr;
  return as->clpModel != nullptr;
}

// Whether the kept Clp model holds the LP of this run: its columns, and its rows or, after rows
// were added to the model since (the LP layer appends those), fewer. A run that needed no LP (a
// crossover finished by equality-constrained steps alone), or that replaced its model after a
// failure, leaves an empty one, copies of which the tree search hands to its node contexts; and a
// re-solve whose internal problem has other rows than the run that loaded the model (presolve
// removed a row then and keeps it now) cannot update it in place either. Such a model is loaded
// whole.
bool keptModelHoldsLp(const OBX_context *ctx, const ActiveSetState *as) {
  if (ctx->act_lpsolver != kLpSolverClp || as->clpModel == nullptr) return true;
  if (clpGetNumCols(as->clpModel) != as->asNumLpCols) return false;
  const int32_t rows = clpGetNumRows(as->clpModel);
  return rows == as->asNumRows || (ctx->modelState > 0 && rows < as->asNumRows);
}

void allocRunArrays(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n, m = ctx->m;
  const int64_t jac = as->asJacNnzAlloc;
  as->asAugCapacity = jac + 3 * int64_t{n};
  as->asKktCapacity = jac + ctx->nnzH + as->asNumNoHessDiag + 2 * int64_t{n};
  allocActiveSetWork(ctx, n, m);
  allocDoubleArray(ctx, &as->asLambdaCur, atLeastOne(int64_t{m} + n));
  // No LP duals or working-set multipliers exist before the first pass.
  std::fill(as->asPlainMult, as->asPlainMult + m + n, 0.0);
  std::fill(as->asLpDualMult, as->asLpDualMult + m + n, 0.0);
}

// The counters and flags of the termination tests for a new run.
void resetTerminationState(ActiveSetState *as) {
  as->asXtolCount = 0;
  as->asFtolCount = 0;
  as->asFeasibleCount = 0;
  as->asPrevFeasible = 0;
  as->terminate = 0;
  as->asMultSource = 0;
  as->asRestarted = 0;
  as->asRestartCount = 0;
  as->asMisqpQnScaled = 0;
  as->asMisqpContinueCount = 0;
  as->asCrossoverFailed = 0;
  as->asCrossoverIters = 0;
  std::fill(as->asObjHistory, as->asObjHistory + kObjHistoryLength, 0.0);
  as->asObjHistMaxAbs = -DBL_MAX;
  as->asObjPrev = 0.0;
}

// The start point and its row values; false when a function is undefined there.
bool startPointDefined(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n, m = ctx->m;
  std::copy(ctx->x, ctx->x + n, as->asX);
  std::copy(ctx->x, ctx->x + n, as->asEqpRefX);
  if (m > 0) {
    std::copy(ctx->c, ctx->c + m, as->asConsCur);
    std::copy(ctx->lambda, ctx->lambda + m + n, as->asLambdaCur);
  } else {
    std::copy(ctx->lambda, ctx->lambda + n, as->asLambdaCur);
  }
  as->asObj = ctx->obj;
  ctx->evalDefined = 1;
  if (!isfinite(ctx->obj)) {
    ctx->evalDefined = 0;
    reportUndefinedStartObjective(ctx);
  }
  buildRowMaps(ctx, m, as->asNumRows, ctx->numEqCons, ctx->conType, as->asConRow, as->asRowCon);
  const int32_t bad = constraintRowValues(ctx, as->asNumRows, m, ctx->numEqCons, ctx->c,
                                          ctx->cLoBnds, ctx->cUpBnds, ctx->conType, as->asCon,
                                          as->asX);
  if (bad >= 0) {
    ctx->evalDefined = 0;
    reportUndefinedStartConstraint(ctx, bad);
  }
  return ctx->evalDefined != 0;
}

// Row Jacobian, kept derivatives, LP structure and the feasibility of the start point: 0, or the
// code of the Jacobian assembly.
int32_t startPointDerivatives(OBX_context *ctx, ActiveSetState *as) {
  const int32_t n = ctx->n, m = ctx->m, rows = as->asNumRows;
  rowJacobianPattern(ctx, n, m, rows, ctx->nnzJ, ctx->jacIndexVars, ctx->jacIndexCons,
                     ctx->conType, as->asConRow, as->asColCounts, as->asRowCounts,
                     as->asColStarts);
  const int32_t code = assembleRowJacobian(
      ctx, n, m, rows, ctx->nnzJ, ctx->jac, ctx->jacIndexVars, ctx->jacIndexCons, ctx->objGrad,
      ctx->conType, as->asConRow, as->asColStarts, as->asColFill, as->asJacRows, as->asJacCols,
      as->asJacVals, as->asGrad, &as->asGradMax, ctx->outlev, as->asX);
  if (code < 0) return code;
  as->asGradMaxStart = as->asGradMax;
  if (ctx->quasiNewtonOn) {
    if (ctx->prevObjGrad) std::copy(ctx->objGrad, ctx->objGrad + n, ctx->prevObjGrad);
    if (ctx->prevJac && ctx->jac && ctx->nnzJ > 0)
      std::copy(ctx->jac, ctx->jac + ctx->nnzJ, ctx->prevJac);
  }
  if (!ctx->isUnconstrained)
    buildLpStructure(ctx, as->asJacNnzAlloc, as->asJacRows, as->asJacCols, as->lpColCounts,
                     as->lpColStarts, as->lpColFill, as->lpRowIndex, as->lpColIndex);
  as->asInfeas = asInfeasibility(ctx, as->asCon);
  double varMax = 0.0, conMax = 0.0;
  ctx->absFeasError = maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x,
                                        ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
                                        ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
  if (!ctx->inCrossover) ctx->feasScale = std::max(1.0, ctx->absFeasError);
  return 0;
}

// MISQP: a feasible start point is the first incumbent; it is kept as the best point either way.
void recordMisqpStart(OBX_context *ctx, ActiveSetState *as) {
  allocDoubleArray(ctx, &as->asBestUserX, atLeastOne(ctx->app_n));
  allocDoubleArray(ctx, &as->asBestUserC, atLeastOne(ctx->app_m));
  const bool maximize = ctx->app_objGoal == 1;
  if (ctx->absFeasError <= ctx->feastol) {
    as->asBestUserObj = ctx->app_obj;
    ctx->mipHaveIncumbent = 1;
  } else {
    as->asBestUserObj = maximize ? -DBL_MAX : DBL_MAX;
    ctx->mipHaveIncumbent = 0;
  }
  std::copy(ctx->app_x, ctx->app_x + ctx->app_n, as->asBestUserX);
  if (ctx->app_m > 0 && ctx->app_c)
    std::copy(ctx->app_c, ctx->app_c + ctx->app_m, as->asBestUserC);
}

// Crossover: the interior-point point is the best point so far; the working set and Delta_LP
// come from it. Node sub-solves of an infeasible interior-point run keep solving LPs.
void crossoverStart(OBX_context *ctx, ActiveSetState *as) {
  asSaveBestIterate(ctx);
  // No start-point test: the history starts with the interior-point objective.
  as->asObjHistory[0] = as->asObj;
  activeSetInitWorkingSet(ctx);
  const double r = activeSetInitialRadius(ctx);
  if ((ctx->isMipNodeSub && ctx->barrierReturnCode <= -200) || ctx->mipSecondSubSolve) {
    as->asEqpOnly = 0;
    as->asLpTrustRadius = std::max(r, kMinNodeLpRadius);
  } else {
    as->asEqpOnly = 1;
    as->asLpTrustRadius = r;
  }
  as->asTrustRadius = sqrt(static_cast<double>(ctx->n)) * as->asLpTrustRadius / kLpRadiusFactor;
}

}  // namespace

int32_t lpEngineSetup(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  ctx->status = kStatusSetup;
  if (!openActiveSetDebugFiles(ctx)) {
    ctx->status = kStatusDone;
    return 0;
  }
  activeSetChooseLinsolver(ctx);

  // A node re-solve of the same structure keeps dimensions, models and arrays of its last run.
  const bool reuse = ctx->resolveMode == 2 && ctx->mip_method == kMipSerialBranchAndBound &&
                     as->asX != nullptr && as->asLambdaCur != nullptr;
  const bool hadModel = engineModelExists(ctx, as);
  if (!reuse) {
    activeSetSizes(ctx);
    markMissingHessianDiagonal(ctx, as);
    if (!activeSetCreateLpModels(ctx)) return 0;
    allocRunArrays(ctx, as);
  }

  // The LP layer loads its first LP whole unless a node re-solve keeps the model and its basis.
  const bool keptBasis = ctx->resolveMode == 2 && ctx->act_lpsolver != kLpSolverCplex &&
                         hadModel && keptModelHoldsLp(ctx, as);
  if (!keptBasis) {
    ctx->resolveMode = 1;
    as->lpReloadModel = 1;
  }

  // Crossover starts from the interior-point step measure that the solve driver handed over.
  if (ctx->inCrossover) as->asStepNorm = ctx->crossoverStepSize;
  activeSetInitScalars(ctx, ctx->x);
  resetTerminationState(as);
  as->asStationarityError = DBL_MAX;
  as->asComplError = DBL_MAX;

  if (!startPointDefined(ctx, as)) return failed(ctx, kRcUndefined);
  const int32_t code = startPointDerivatives(ctx, as);
  if (code < 0) return failed(ctx, code);
  if (ctx->asMisqp) recordMisqpStart(ctx, as);

  as->asMultMax = 0.0;
  if (ctx->outlev > 1) {
    if (!ctx->inCrossover && !ctx->asMisqp)
      printIterHeader(ctx, ctx->outlev, 0, as->asObj, ctx->absFeasError);
    if (ctx->debug == 1)
      printActiveSetDebugHeaders(ctx, ctx->asDebugFiles, 0, as->asObj, ctx->absFeasError,
                                 ctx->penaltyParam);
  }

  if (ctx->inCrossover) {
    crossoverStart(ctx, as);
    return 1;
  }

  correctMultiplierSigns(ctx, ctx->m, ctx->conType, ctx->cLoBnds, ctx->cUpBnds, ctx->c, ctx->n,
                         ctx->varBndType, ctx->xLoBnds, ctx->xUpBnds, ctx->x, ctx->lambda);
  activeSetTerminationTest(ctx, 1);
  if (as->terminate) {
    if (ctx->problemClass == 0) {
      logPrintf(ctx,
                "\nWARNING: The initial point is a stationary point and only the first order\n");
      logPrintf(ctx, "         optimality conditions have been verified.\n");
    }
    as->asMultSource = 1;
  } else if (ctx->returnCode >= 0) {
    return 1;
  }
  // Stopped at the start point: optimal, or a limit that allows no iteration.
  ctx->status = kStatusDone;
  closeActiveSetDebugFiles(ctx);
  return 1;
}
