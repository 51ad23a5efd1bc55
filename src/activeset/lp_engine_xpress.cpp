// The XPRESS path of the LP subproblem: controls, load or update by mode, time limit, solve,
// and the mapping of XPRESS's status and basis to the LP layer's codes.
#include <math.h>
#include <stdint.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_solve.h"
#include "core/log.h"
#include "core/timers.h"

namespace {

// XPRESS control numbers.
constexpr int kXprsPresolve = 8011;
constexpr int kXprsMaxTime = 8020;
// Attribute numbers.
constexpr int kXprsSimplexIter = 1009;
constexpr int kXprsLpObjVal = 2001;


// LP statuses.
constexpr int64_t kXprsInfeasible = 2;
// Both an iteration limit and the time limit leave this status, so the two end up as the same
// LP-layer code, kLpLimit.
constexpr int64_t kXprsUnfinished = 4;
constexpr int64_t kXprsUnbounded = 5;

// Basis statuses.
constexpr int kXprsBasic = 1;
constexpr int kXprsAtUpper = 2;
constexpr int kXprsSuperbasic = 3;

// Upper bound on the feasibility tolerance in a mixed-integer context, applied with a minimum:
// 1e-6 becomes 1e-10, while an option of 1e-12 stays as it is.
constexpr double kMipFeasTol = 1e-10;
constexpr double kOptTol = 1e-8;
// A time limit beyond this many seconds is no limit; it keeps the conversion in range.
constexpr double kLongestTimeLimit = 1e15;

// Statuses outside the four tested, such as 0 when nothing was solved, fall through to kLpError.
// The unbounded case also has a side effect: with a nonzero problemClass it sets lpUnbounded in
// the active-set record, and nothing here resets that flag.
int32_t mapXpressStatus(OBX_context *ctx, int64_t s) {
  if (s == kXprsOptimal) return kLpOptimal;
  if (s == kXprsInfeasible) return kLpInfeasible;
  if (s == kXprsUnbounded) {
    if (ctx->problemClass) ctx->activeSet->lpUnbounded = 1;
    return kLpUnbounded;
  }
  if (s == kXprsUnfinished) return kLpLimit;
  return kLpError;
}

// Values without a case, including XPRESS's 0 for a nonbasic variable at its lower bound, become
// kLpAtLower.
int32_t columnStatusFromXpress(int s) {
  switch (s) {
    case kXprsBasic: return kLpBasic;
    case kXprsAtUpper: return kLpAtUpper;
    case kXprsSuperbasic: return kLpSuperbasic;
    default: return kLpAtLower;
  }
}

// Option values 1, 2 and 3 force primal simplex, dual simplex and barrier. Otherwise the mode
// decides: when only the objective changed, the last vertex is still primal feasible, so primal
// simplex can go on from it; after a load or a change of bounds or rows, dual simplex is used.
const char *optimizeFlags(const OBX_context *ctx, int32_t mode) {
  switch (ctx->act_lpalg) {
    case 1: return "p";
    case 2: return "d";
    case 3: return "b";
    default: return mode == kLpObjOnly ? "p" : "d";
  }
}

// Runs only before a full load, and the settings stay with the problem during later updates, so an
// option changed between two updates reaches XPRESS at the next full load. A control that cannot
// be set is reported and the solve goes on with the previous value.
void setControls(OBX_context *ctx, const XpressFunctions *f, XprsProb prob, int32_t numCols) {
  // With data checking off XPRESS does not validate the arrays it is given, so the indexes, counts
  // and starts must already be right.
  int rc = f->XPRSsetcheckedmode(0);
  if (rc) lpEngineReport(ctx, "Failure to turn off data checking, error %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsOutputLog, 0);
  if (rc) lpEngineReport(ctx, "Failure to turn on screen indicator, error %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsPresolve, ctx->act_lppresolve == 1 ? 1 : 0);
  if (rc) lpEngineReport(ctx, "Failure to turn off presolve, error %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsDefaultAlg, kXprsDualAlg);
  if (rc) lpEngineReport(ctx, "Failure to set LP algorithm %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsLpIterLimit, lpIterationLimit(ctx, numCols));
  if (rc) lpEngineReport(ctx, "Failure to set simplex iteration limit: %d.\n", rc);
  double feasTol = ctx->act_lpfeastol;
  if (lpMixedIntegerContext(ctx)) feasTol = std::min(feasTol, kMipFeasTol);
  rc = f->XPRSsetdblcontrol(prob, kXprsFeasTol, feasTol);
  if (rc) lpEngineReport(ctx, "Failure to set feasibility tolerance: %d.\n", rc);
  rc = f->XPRSsetdblcontrol(prob, kXprsOptTol, kOptTol);
  if (rc) lpEngineReport(ctx, "Failure to set optimality tolerance:  %d.\n", rc);
}

// XPRESS reads a negative time limit as a hard limit in whole seconds: the wall-clock time left
// of the solve, rounded, and at least one second.
int64_t timeLimitControl(const OBX_context *ctx) {
  const double used = ctx->timers ? wallTimerElapsed(ctx->timers, kWallSolve) : 0.0;
  // The half second turns the truncation below into rounding: a limit of 10 with 3.7 used gives
  // 6.8 and a control of -6. With 12 used the value is -1.5, and the lower bound of one second
  // gives -1.
  double left = ctx->maxtime_real - used + 0.5;
  // Written as a negated comparison so that NaN also takes the cap, since converting NaN to an
  // integer is undefined.
  if (!(left < kLongestTimeLimit)) left = kLongestTimeLimit;
  return -std::max<int64_t>(1, static_cast<int64_t>(trunc(left)));
}

}  // namespace

// Loads the whole LP or updates the one already loaded, then solves and copies the results out.
// The update modes need an earlier load with the same columns and rows. Failed engine calls are
// only reported and do not stop the sequence, so the caller has to judge the outcome by *status.
void solveLpXpress(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t numEqCons,
                   int32_t *status, double *objValue, double *colSol, double *rowDuals,
                   double *reducedCosts, int32_t mode, const double *rhs, const double *objective,
                   const int64_t *colStarts, const int32_t *colCounts, const int32_t *rowIndex,
                   const double *values, const double *colLower, const double *colUpper,
                   const double *, int64_t nnz, int32_t *basis, int32_t *iterations,
                   const int32_t *colIndex, int32_t n, double *rowSlack) {
  ActiveSetState *as = ctx->activeSet;
  const XpressFunctions *f = ctx->xpressFns;
  XprsProb prob = as->xpressProb[0];
  const bool loadAll = mode != kLpObjAndColBounds && mode != kLpObjOnly &&
                       mode != kLpNewLinearisation;
  if (loadAll) setControls(ctx, f, prob, numCols);

  char *sense = as->lpRowSense;
  // Equality rows come first: numEqCons 2 and numRows 5 give EEGGG.
  std::fill(sense, sense + numEqCons, 'E');
  std::fill(sense + numEqCons, sense + numRows, 'G');

  int rc;
  if (loadAll) {
    // The reload flag is cleared only when the load succeeds; after a failure it keeps its value.
    rc = f->XPRSloadlp64(prob, "lp", numCols, numRows, sense, rhs, nullptr, objective, colStarts,
                         colCounts, rowIndex, values, colLower, colUpper);
    if (rc)
      lpEngineReport(ctx, "Failed to copy problem. %d\n", rc);
    else
      as->lpReloadModel = 0;
  } else {
    // One identity list serves calls that count columns and calls that count rows, hence the
    // larger of the two sizes.
    const int32_t *index = lpFillIndexList(ctx, std::max(numRows, numCols));
    if (f->XPRSchgobj(prob, numCols, index, objective))
      lpEngineReport(ctx, "Failed to change problem objective.\n");
    if (mode == kLpNewLinearisation) {
      // The coefficient change takes a 32-bit count.
      if (nnz > INT32_MAX) lpSolverOutOfMemory(ctx, true);
      // Entries are row, column and value triplets. A coefficient that is not listed keeps its old
      // value, so one that has become zero must still be passed.
      if (f->XPRSchgmcoef(prob, static_cast<int>(nnz), rowIndex, colIndex, values))
        lpEngineReport(ctx, "Failed to change matrix coefficients.\n");
      if (f->XPRSchgrhs(prob, numRows, index, rhs))
        lpEngineReport(ctx, "Failed to change rhs.\n");
    }
    if (mode == kLpObjAndColBounds || mode == kLpNewLinearisation) {
      // Only the first n columns get new bounds; the elastic columns after them keep the bounds of
      // the last full load.
      char *type = as->lpBoundType;
      std::fill(type, type + n, 'L');
      if (f->XPRSchgbounds(prob, n, index, type, colLower))
        lpEngineReport(ctx, "Failed to change lower bound.\n");
      std::fill(type, type + n, 'U');
      if (f->XPRSchgbounds(prob, n, index, type, colUpper))
        lpEngineReport(ctx, "Failed to change upper bound.\n");
    }
  }

  // Set before each solve, unlike the other controls, because the time left shrinks from one LP to
  // the next.
  rc = f->XPRSsetintcontrol64(prob, kXprsMaxTime, timeLimitControl(ctx));
  if (rc) lpEngineReport(ctx, "Failure to set max time limit, error %d.\n", rc);
  rc = f->XPRSlpoptimize(prob, optimizeFlags(ctx, mode));
  if (rc) {
    lpEngineReport(ctx, "Failed to setLP algorithm (status = %d).\n", rc);
    lpEngineReport(ctx, "Failed to optimize LP (status = %d).\n", rc);
  }

  // Zero is XPRESS's status for a problem not started, so a failed query that leaves it untouched
  // ends as kLpError.
  int64_t lpStatus = 0;
  if (f->XPRSgetintattrib64(prob, kXprsLpStatus, &lpStatus))
    lpEngineReport(ctx, "Failed to obtain LP solution status.\n");
  if (ctx->debug == 1 && lpStatus != kXprsOptimal)
    logPrintf(ctx, "XPRS LP/QP solution status = %d\n", static_cast<int>(lpStatus));
  if (f->XPRSgetdblattrib(prob, kXprsLpObjVal, objValue))
    lpEngineReport(ctx, "Failed to obtain LP objective.\n");
  rc = f->XPRSgetlpsol(prob, colSol, rowSlack, rowDuals, reducedCosts);
  if (rc) {
    lpEngineReport(ctx, "Failed to obtain solution. (status=%d)\n", rc);
    if (ctx->debug == 1) logPrintf(ctx, "Failed to obtain solution. (status=%d)\n", rc);
  }
  *status = mapXpressStatus(ctx, lpStatus);

  int64_t iters = 0;
  if (f->XPRSgetintattrib64(prob, kXprsSimplexIter, &iters))
    lpEngineReport(ctx, "Failed to obtain LP iteration count.\n");
  *iterations = static_cast<int32_t>(std::clamp<int64_t>(iters, 0, INT32_MAX));

  // XPRESS takes the row statuses first, whereas basis holds columns first. With 4 columns and 3
  // rows, entries 0 to 3 are columns and 4 to 6 are rows.
  rc = f->XPRSgetbasis(prob, basis + numCols, basis);
  if (rc) {
    lpEngineReport(ctx, "Failed to obtain basis: status=%d\n", rc);
    return;
  }
  for (int32_t j = 0; j < numCols; j++) basis[j] = columnStatusFromXpress(basis[j]);
  // Rows know just two states here: superbasic counts as basic, and both nonbasic bounds become
  // kLpAtLower.
  for (int32_t i = 0; i < numRows; i++) {
    const int s = basis[numCols + i];
    basis[numCols + i] = s == kXprsBasic || s == kXprsSuperbasic ? kLpBasic : kLpAtLower;
  }
}
