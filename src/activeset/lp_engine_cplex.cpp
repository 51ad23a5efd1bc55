// The CPLEX path of the LP subproblem: parameters, load or update by mode, solve, and the
// mapping of CPLEX's status and basis to the LP layer's codes.
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_solve.h"

namespace {

// CPLEX parameter numbers.
constexpr int kCpxParamPresolve = 1030;

// LP methods.
constexpr int kCpxBarrier = 4;

// Solution statuses.
constexpr int kCpxUnbounded = 2;
constexpr int kCpxInfeasible = 3;
constexpr int kCpxInfOrUnbounded = 4;
constexpr int kCpxIterationLimit = 10;
constexpr int kCpxTimeLimit = 11;
// Statuses from this one upward are reported as errors, so the two limit codes just below it have
// to be tested first.
constexpr int kCpxFirstErrorStatus = 12;

// Basis statuses.
constexpr int kCpxBasic = 1;
constexpr int kCpxAtUpper = 2;
constexpr int kCpxFreeSuper = 3;

// CPLEX accepts feasibility tolerances in this range only.
constexpr double kCpxMinFeasTol = 1e-9;
constexpr double kCpxMaxFeasTol = 1e-4;
// This lies below CPLEX's minimum, so after clamping a mixed-integer run gets 1e-9.
constexpr double kMipFeasTol = 1e-10;
constexpr double kOptTol = 1e-8;

// Besides translating the code, this raises lpUnbounded for an unbounded LP when problemClass is
// nonzero.
int32_t mapCplexStatus(OBX_context *ctx, int s) {
  if (s == kCpxOptimal) return kLpOptimal;
  if (s == kCpxInfeasible) return kLpInfeasible;
  if (s == kCpxUnbounded) {
    if (ctx->problemClass) ctx->activeSet->lpUnbounded = 1;
    return kLpUnbounded;
  }
  if (s == kCpxIterationLimit || s == kCpxTimeLimit) return kLpLimit;
  if (s >= kCpxFirstErrorStatus) return kLpError;
  // What is left, such as the undecided infeasible-or-unbounded status 4, is passed on as dual
  // infeasible.
  return kLpDualInfeasible;
}

// A nonbasic column at its lower bound has no case of its own and takes the default.
int32_t columnStatusFromCplex(int s) {
  switch (s) {
    case kCpxBasic: return kLpBasic;
    case kCpxAtUpper: return kLpAtUpper;
    case kCpxFreeSuper: return kLpSuperbasic;
    default: return kLpAtLower;
  }
}

// Options 1 to 3 force a method. Otherwise an objective-only change uses the primal simplex,
// because the previous basis stays primal feasible when just the costs move; the other modes use
// the dual.
int lpMethod(const OBX_context *ctx, int32_t mode) {
  switch (ctx->act_lpalg) {
    case 1: return kCpxPrimal;
    case 2: return kCpxDual;
    case 3: return kCpxBarrier;
    default: return mode == kLpObjOnly ? kCpxPrimal : kCpxDual;
  }
}

void setParameters(OBX_context *ctx, const CplexFunctions *f, CpxEnv env, int32_t numCols) {
  int rc = f->CPXLsetintparam(env, kCpxParamDataCheck, 0);
  if (rc) lpEngineReport(ctx, "Failure to turn on/off data checking, error %d.\n", rc);
  rc = f->CPXLsetintparam(env, kCpxParamPresolve, ctx->act_lppresolve == 1 ? 1 : 0);
  if (rc) lpEngineReport(ctx, "Failure to turn off presolve, error %d.\n", rc);
  rc = f->CPXLsetintparam(env, kCpxParamItLimit, lpIterationLimit(ctx, numCols));
  if (rc) lpEngineReport(ctx, "Failure to set simplex iteration limit: %d.\n", rc);
  double feasTol = ctx->act_lpfeastol;
  if (lpMixedIntegerContext(ctx)) feasTol = std::min(feasTol, kMipFeasTol);
  // The clamp comes after the mixed-integer tightening, so the value handed to CPLEX is inside its
  // accepted range whatever the option holds.
  feasTol = std::clamp(feasTol, kCpxMinFeasTol, kCpxMaxFeasTol);
  rc = f->CPXLsetdblparam(env, kCpxParamFeasTol, feasTol);
  if (rc) lpEngineReport(ctx, "Failure to set feasibility tolerance: %d.\n", rc);
  rc = f->CPXLsetdblparam(env, kCpxParamOptTol, kOptTol);
  if (rc) lpEngineReport(ctx, "Failure to set optimality tolerance:  %d.\n", rc);
}

}  // namespace

// Loads or updates the LP, solves it and translates the outcome. basis needs numCols + numRows
// entries, columns first, and the equality rows must come before the inequalities.
void solveLpCplex(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t numEqCons,
                  int32_t *status, double *objValue, double *colSol, double *rowDuals,
                  double *reducedCosts, int32_t mode, const double *rhs, const double *objective,
                  const int64_t *colStarts, const int32_t *colCounts, const int32_t *rowIndex,
                  const double *values, const double *colLower, const double *colUpper,
                  const double *rangeValues, int64_t nnz, int32_t *basis, int32_t *iterations,
                  const int32_t *colIndex, int32_t n, double *rowSlack) {
  ActiveSetState *as = ctx->activeSet;
  const CplexFunctions *f = ctx->cplexFns;
  CpxEnv env = as->cplexEnv[0];
  CpxLp lp = as->cplexLp[0];
  // Three modes update the model already held by CPLEX, so they rely on an earlier full load with
  // the same dimensions; each other mode copies the whole problem.
  const bool loadAll = mode != kLpObjAndColBounds && mode != kLpObjOnly &&
                       mode != kLpNewLinearisation;
  // Parameters belong to the environment and outlast the solve, so the update modes run with those
  // of the last full load.
  if (loadAll) setParameters(ctx, f, env, numCols);

  char *sense = as->lpRowSense;
  std::fill(sense, sense + numEqCons, 'E');
  std::fill(sense + numEqCons, sense + numRows, 'G');

  int rc;
  if (loadAll) {
    // The literal 1 is CPLEX's code for minimization.
    rc = f->CPXLcopylp(env, lp, numCols, numRows, 1, objective, rhs, sense, colStarts, colCounts,
                       rowIndex, values, colLower, colUpper, rangeValues);
    if (rc)
      lpEngineReport(ctx, "Failed to copy problem. %d\n", rc);
    else
      as->lpReloadModel = 0;
  } else {
    // One index list serves the objective, the right-hand side and the bounds, hence the larger of
    // the two dimensions.
    const int32_t *index = lpFillIndexList(ctx, std::max(numRows, numCols));
    if (f->CPXLchgobj(env, lp, numCols, index, objective))
      lpEngineReport(ctx, "Failed to change problem objective.\n");
    if (mode == kLpNewLinearisation) {
      // Coefficients are changed as (row, column, value) triplets, which is why colIndex is needed
      // here while the full load uses column starts and counts.
      if (f->CPXLchgcoeflist(env, lp, nnz, rowIndex, colIndex, values))
        lpEngineReport(ctx, "Failed to change matrix coefficients.\n");
      if (f->CPXLchgrhs(env, lp, numRows, index, rhs))
        lpEngineReport(ctx, "Failed to change rhs.\n");
    }
    // Just the first n columns get new bounds; columns after them keep the bounds from the full
    // load.
    if (mode == kLpObjAndColBounds || mode == kLpNewLinearisation) {
      char *type = as->lpBoundType;
      std::fill(type, type + n, 'L');
      if (f->CPXLchgbds(env, lp, n, index, type, colLower))
        lpEngineReport(ctx, "Failed to change lower bound.\n");
      // The same type array is refilled, so the lower-bound call has to be finished before this
      // line.
      std::fill(type, type + n, 'U');
      if (f->CPXLchgbds(env, lp, n, index, type, colUpper))
        lpEngineReport(ctx, "Failed to change upper bound.\n");
    }
  }

  const int method = lpMethod(ctx, mode);
  // The method is set before each solve, because it depends on the mode and the retry below may
  // have left the primal simplex selected.
  rc = f->CPXLsetintparam(env, kCpxParamLpMethod, method);
  if (rc) lpEngineReport(ctx, "Failure to set LP algorithm %d.\n", rc);
  rc = f->CPXLlpopt(env, lp);
  if (rc) lpEngineReport(ctx, "Failed to optimize LP (status = %d).\n", rc);
  int solStat = 0;
  rc = f->CPXLsolution(env, lp, &solStat, objValue, colSol, rowDuals, rowSlack, reducedCosts);
  if (rc) lpEngineReport(ctx, "CPLEX Failed to obtain solution: status=%d\n", rc);
  int s = f->CPXLgetstat(env, lp);
  // An LP (no step box) reported infeasible or unbounded: the primal simplex tells which.
  if (ctx->problemClass && s == kCpxInfOrUnbounded) {
    rc = f->CPXLsetintparam(env, kCpxParamLpMethod, kCpxPrimal);
    if (rc) lpEngineReport(ctx, "Failure to set LP algorithm %d.\n", rc);
    rc = f->CPXLlpopt(env, lp);
    if (rc) lpEngineReport(ctx, "Failed to optimize LP (status = %d).\n", rc);
    // The solution of the first solve is stale once the LP is solved again.
    rc = f->CPXLsolution(env, lp, &solStat, objValue, colSol, rowDuals, rowSlack, reducedCosts);
    if (rc) lpEngineReport(ctx, "CPLEX Failed to obtain solution: status=%d\n", rc);
    // The status is read again so that the mapping below sees the outcome of the second solve.
    s = f->CPXLgetstat(env, lp);
  }
  *status = mapCplexStatus(ctx, s);

  *iterations = static_cast<int32_t>(
      std::clamp<int64_t>(f->CPXLgetitcnt(env, lp), 0, INT32_MAX));
  // On failure the basis is not translated, though status, objective and iteration count have
  // already been delivered.
  if (f->CPXLgetbase(env, lp, basis, basis + numCols)) {
    lpEngineReport(ctx, "Failed to obtain solution.\n");
    return;
  }
  // Translation is done in place, so basis holds CPLEX codes before these loops and the LP layer's
  // codes after them. Rows know two states: whatever is not basic becomes at-lower.
  for (int32_t j = 0; j < numCols; j++) basis[j] = columnStatusFromCplex(basis[j]);
  for (int32_t i = 0; i < numRows; i++)
    basis[numCols + i] = basis[numCols + i] == kCpxBasic ? kLpBasic : kLpAtLower;
}
