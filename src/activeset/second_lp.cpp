// The LP of the final multipliers: formulation, the Clp, CPLEX and XPRESS solves, and the
// multipliers taken from its solution.
#include "activeset/second_lp.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_solve.h"
#include "activeset/lp_subproblem.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"

namespace {

// The value of act_lpalg that selects Clp's primal simplex; every other value gives the dual. The
// CPLEX and XPRESS solves do not read the option and always ask for the dual.
constexpr int32_t kLpAlgPrimal = 1;
// Clp takes 32-bit column starts while the LP arrays keep them in 64 bits, so larger offsets
// cannot be handed over.
constexpr int64_t kLargestClpStart = 2147483647;
constexpr int32_t kMinIterations = 100;
constexpr double kClpTol = 1e-10;
// Floor of the time given to Clp, so that an outer limit already used up never turns into zero or
// negative seconds.
constexpr double kMinSeconds = 0.01;
// Engine tolerances.
constexpr double kCpxTol = 1e-9;
constexpr double kXprsTol = 1e-10;

// Bound kinds of the internal variables.
constexpr int32_t kFixedBound = 4;
// Kind 1 has a lower bound, 2 an upper bound, 3 both, 4 both and fixed; kind 0 has neither.
bool hasLower(int32_t kind) { return kind == 1 || kind == 3 || kind == 4; }
bool hasUpper(int32_t kind) { return kind == 2 || kind == 3 || kind == 4; }

// Without a bound type array every variable counts as unbounded (kind 0).
int32_t boundKind(const OBX_context *ctx, int32_t j) {
  return ctx->varBndType ? ctx->varBndType[j] : 0;
}

// Only values change: a matrix entry set to zero keeps its slot, so column starts and counts stay
// valid.
void cleanSmall(double *v, int64_t count) {
  for (int64_t k = 0; k < count; k++)
    if (fabs(v[k]) < kLpCleanTol) v[k] = 0.0;
}

FILE *lp2DebugFile(const OBX_context *ctx) {
  return ctx->debug == 1 && ctx->outlev > 0 ? asSummaryDebugFile(ctx) : nullptr;
}

// Columns, bounds, objective, matrix and rows of the LP in the LP subproblem's arrays.
void buildSecondLp(OBX_context *ctx, ActiveSetState *as, int32_t m, int32_t n) {
  const int32_t numEq = ctx->numEqCons;
  const int64_t jacNnz = as->asJacNnzAlloc;
  // Columns lie in four blocks: m row multipliers, n bound multipliers, n positive and n negative
  // residuals. With m = 2 and n = 3 these are columns 0-1, 2-4, 5-7 and 8-10.
  const int64_t cols = int64_t{m} + 3 * int64_t{n};
  const int64_t nnz = jacNnz + 3 * int64_t{n};
  // Must come before the array pointers below are read, so that they refer to arrays of sufficient
  // size.
  growLpArrays(ctx, cols, n, nnz);
  const double inf = lpInfinity(ctx);
  const double B = ctx->bndrange;
  const double *x = as->asX, *c = as->asCon;
  double *lower = as->lpColLower, *upper = as->lpColUpper, *obj = as->lpObjective;
  int64_t *starts = as->lpColStarts;
  int32_t *counts = as->lpColCounts, *rowIndex = as->lpRowIndex;
  double *values = as->lpValues;

  // Row multipliers: one column per row holding that row's Jacobian entries, transposed.
  std::fill(counts, counts + cols, 1);
  // Only the row multiplier columns have a varying length; each later column holds exactly one
  // entry and keeps the count 1.
  std::fill(counts, counts + m, 0);
  for (int64_t k = 0; k < jacNnz; k++) {
    // Jacobian indices are 1-based. Entries outside rows 0 to m - 1 are skipped here and again in
    // the second pass; both tests must agree, because the starts come from these counts.
    const int32_t row = as->asJacRows[k] - 1;
    if (row >= 0 && row < m) counts[row]++;
  }
  starts[0] = 0;
  // Running sum with cols + 1 values, the last being the end of the matrix. Counts 2, 1, 1 give
  // starts 0, 2, 3, 4.
  for (int64_t j = 0; j < cols; j++) starts[j + 1] = starts[j] + counts[j];
  int64_t *fill = as->lpColFill;
  // Next free slot of each row's column; a copy, because starts must survive the filling.
  std::copy(starts, starts + m, fill);
  for (int64_t k = 0; k < jacNnz; k++) {
    const int32_t row = as->asJacRows[k] - 1;
    if (row < 0 || row >= m) continue;
    const int64_t pos = fill[row]++;
    // The variable index becomes the LP row, since LP row j is the stationarity equation of
    // variable j.
    rowIndex[pos] = as->asJacCols[k] - 1;
    values[pos] = as->asJacVals[k];
  }
  for (int32_t i = 0; i < m; i++) {
    upper[i] = inf;
    // Equality rows come first; their multipliers may take either sign at no cost.
    if (i < numEq) {
      lower[i] = -inf;
      obj[i] = 0.0;
    } else {
      lower[i] = 0.0;
      // An inequality multiplier costs its constraint value per unit: with c[i] = 0.5 a multiplier
      // of 2 adds 1 to the objective. A zero or negative value costs nothing, as a negative cost
      // would reward growth of the multiplier.
      obj[i] = c[i] > 0.0 ? c[i] : 0.0;
    }
  }

  // Bound multipliers, then the positive and negative stationarity residuals.
  for (int32_t j = 0; j < n; j++) {
    const int32_t kind = boundKind(ctx, j);
    // A bound at or beyond bndrange counts as absent, so a variable of kind 3 can end up one-sided
    // or free here.
    const bool lo = hasLower(kind) && ctx->xLoBnds[j] > -B;
    const bool up = hasUpper(kind) && ctx->xUpBnds[j] < B;
    // The 0.0 put in for an absent bound is never used: the branches below read a distance only
    // when its bound exists.
    const double dLo = x[j] - (lo ? ctx->xLoBnds[j] : 0.0);
    const double dUp = (up ? ctx->xUpBnds[j] : 0.0) - x[j];
    int32_t mark;
    double colObj = 0.0, colLower = 0.0, colUpper = inf;
    // A fixed variable's multiplier has free sign and no cost, so one column serves both bounds.
    if (lo && up && kind == kFixedBound) {
      mark = -2;
      colLower = -inf;
    } else if (lo && (!up || dLo <= dUp)) {
      // The nearer bound gets the multiplier, the lower one on a tie. For x = 2 in [0, 5] the
      // distances are 2 and 3, giving mark -1 and cost 2.
      mark = -1;
      // An iterate slightly outside its bound has a negative distance, which is raised to zero to
      // keep the cost nonnegative.
      colObj = std::max(0.0, dLo);
    } else if (up) {
      mark = 1;
      colObj = std::max(0.0, dUp);
    } else {
      mark = 0;
      // With both limits zero the multiplier is pinned at zero; the column stays so that the block
      // layout does not depend on the bounds.
      colUpper = 0.0;
    }
    as->asBndWorkSet[j] = mark;
    const int64_t col = int64_t{m} + j;
    lower[col] = colLower;
    upper[col] = colUpper;
    obj[col] = colObj;
    rowIndex[starts[col]] = j;
    // The sign of the entry carries the side, so the multiplier itself is nonnegative for a lower
    // and for an upper bound.
    values[starts[col]] = mark < 0 ? 1.0 : -1.0;
    // The two residual columns make every row satisfiable, even with all multipliers zero: a
    // gradient entry of -3 is then met by a negative residual of 3, at cost 3.
    for (int32_t side = 1; side <= 2; side++) {
      const int64_t r = col + int64_t{side} * n;
      lower[r] = 0.0;
      upper[r] = inf;
      obj[r] = 1.0;
      rowIndex[starts[r]] = j;
      values[starts[r]] = side == 1 ? 1.0 : -1.0;
    }
    as->lpRowLower[j] = as->asGrad[j];
    as->lpRowUpper[j] = as->asGrad[j];
  }

  // Cleaning.
  cleanSmall(obj, cols);
  cleanSmall(values, nnz);
  cleanSmall(lower, cols);
  cleanSmall(upper, cols);
  cleanSmall(as->lpRowLower, n);
  cleanSmall(as->lpRowUpper, n);
  // Limits are cleaned one by one, so their order is restored afterwards.
  for (int64_t j = 0; j < cols; j++) upper[j] = std::max(lower[j], upper[j]);
  for (int32_t j = 0; j < n; j++)
    as->lpRowUpper[j] = std::max(as->lpRowLower[j], as->lpRowUpper[j]);
}

// Clp on the second model. Returns false when Clp threw (the multipliers stay as they are).
bool solveOnClp(OBX_context *ctx, ActiveSetState *as, int32_t cols, int32_t n, int32_t limit) {
  // Created on first use and kept in the state for later calls.
  if (as->clpModel2 == nullptr) {
    as->clpModel2 = clpNewModel();
    if (as->clpModel2 == nullptr) lpSolverOutOfMemory(ctx, false);
  }
  ClpModelHandle *model = as->clpModel2;
  int32_t *starts = as->lpColStarts32;
  for (int32_t j = 0; j <= cols; j++) {
    if (as->lpColStarts[j] > kLargestClpStart) lpSolverOutOfMemory(ctx, true);
    starts[j] = static_cast<int32_t>(as->lpColStarts[j]);
  }
  clpSetLogLevel(model, -1);
  clpSetMaximumIterations(model, limit);
  clpSetPrimalTolerance(model, kClpTol);
  clpSetDualTolerance(model, kClpTol);
  const double used = ctx->timers ? cpuTimerElapsed(ctx->timers, kCpuSolve) : 0.0;
  // The smaller outer limit less the CPU time used: limits 100 and 60 with 20 used leave 40
  // seconds.
  clpSetMaximumSeconds(model, std::max(std::min(ctx->maxtime_real, ctx->maxtime_cpu) - used,
                                       kMinSeconds));
  int rc = clpLoadProblem(model, cols, n, starts, as->lpRowIndex, as->lpValues, as->lpColLower,
                          as->lpColUpper, as->lpObjective, as->lpRowLower, as->lpRowUpper);
  if (rc != kClpOk) lpSolverOutOfMemory(ctx, false);
  rc = ctx->act_lpalg == kLpAlgPrimal ? clpInitialPrimalSolve(model) : clpInitialDualSolve(model);
  if (rc == kClpOutOfMemory) lpSolverOutOfMemory(ctx, false);
  FILE *dbg = lp2DebugFile(ctx);
  // The model is replaced after an exception. The false result makes solveSecondLp return before
  // it touches asLambda, though asBndWorkSet already holds the new marks.
  if (rc == kClpException) {
    clpDeleteModel(as->clpModel2);
    as->clpModel2 = clpNewModel();
    if (as->clpModel2 == nullptr) lpSolverOutOfMemory(ctx, false);
    as->lpReloadModel = 1;
    std::fill(as->lpObjective, as->lpObjective + cols, 0.0);
    if (dbg) fprintf(dbg, "ERROR: Exception in LP2 solve.\n");
    return false;
  }
  // A non-optimal end is only reported; the column values reached are still taken as the solution.
  if (dbg && clpStatus(model) != kClpStatusOptimal)
    fprintf(dbg, "Error in LP2 solve: status=%d\n", clpStatus(model));
  const double *sol = clpPrimalColumnSolution(model);
  // The solution overwrites the objective array, which is where solveSecondLp reads it for all
  // three engines.
  std::copy(sol, sol + cols, as->lpObjective);
  return true;
}

// Parameters are set, the whole problem is copied in, solved, and the solution read into
// lpObjective. The iteration limit is the only limit set here; no time limit is passed.
void solveOnCplex(OBX_context *ctx, ActiveSetState *as, int32_t cols, int32_t n, int32_t limit,
                  double *work) {
  const CplexFunctions *f = ctx->cplexFns;
  CpxEnv env = as->cplexEnv[1];
  CpxLp lp = as->cplexLp[1];
  int rc = f->CPXLsetintparam(env, kCpxParamDataCheck, 1);
  if (rc) lpEngineReport(ctx, "Failure to turn on data checking, error %d.\n", rc);
  rc = f->CPXLsetintparam(env, kCpxParamLpMethod, kCpxDual);
  if (rc) lpEngineReport(ctx, "Failure to set LP algorithm %d.\n", rc);
  rc = f->CPXLsetintparam(env, kCpxParamItLimit, limit);
  if (rc) lpEngineReport(ctx, "Failure to set simplex iteration limit: %d.\n", rc);
  rc = f->CPXLsetdblparam(env, kCpxParamFeasTol, kCpxTol);
  if (rc) lpEngineReport(ctx, "Failure to set feasibility tolerance: %d.\n", rc);
  rc = f->CPXLsetdblparam(env, kCpxParamOptTol, kCpxTol);
  if (rc) lpEngineReport(ctx, "Failure to set optimality tolerance:  %d.\n", rc);
  TempArray<char> sense(ctx, static_cast<uint64_t>(std::max(n, 1)));
  // Every row is an equality, so lpRowLower alone serves as the right-hand side.
  std::fill(sense.get(), sense.get() + n, 'E');
  std::fill(work, work + n, 0.0);
  rc = f->CPXLcopylp(env, lp, cols, n, 1, as->lpObjective, as->lpRowLower, sense.get(),
                     as->lpColStarts, as->lpColCounts, as->lpRowIndex, as->lpValues,
                     as->lpColLower, as->lpColUpper, work);
  if (rc) lpEngineReport(ctx, "Failed to copy problem. %d\n", rc);
  if (f->CPXLlpopt(env, lp)) lpEngineReport(ctx, "Failed to optimize LP.\n");
  FILE *dbg = lp2DebugFile(ctx);
  const int stat = f->CPXLgetstat(env, lp);
  if (dbg && stat != kCpxOptimal) fprintf(dbg, "Error in LP2 solve: status=%d\n", stat);
  // The index range is inclusive, hence cols - 1.
  if (f->CPXLgetx(env, lp, as->lpObjective, 0, cols - 1))
    lpEngineReport(ctx, "Failed to obtain solution.\n");
}

void solveOnXpress(OBX_context *ctx, ActiveSetState *as, int32_t cols, int32_t n,
                   int32_t limit) {
  const XpressFunctions *f = ctx->xpressFns;
  XprsProb prob = as->xpressProb[1];
  // This mode belongs to the library as a whole and not to one problem, so the call takes no
  // problem handle.
  int rc = f->XPRSsetcheckedmode(0);
  if (rc) lpEngineReport(ctx, "Failure to turn off data checking, error %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsOutputLog, 0);
  if (rc) lpEngineReport(ctx, "Failure to turn on screen indicator, error %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsDefaultAlg, kXprsDualAlg);
  if (rc) lpEngineReport(ctx, "Failure to set LP algorithm %d.\n", rc);
  rc = f->XPRSsetintcontrol64(prob, kXprsLpIterLimit, limit);
  if (rc) lpEngineReport(ctx, "Failure to set simplex iteration limit: %d.\n", rc);
  rc = f->XPRSsetdblcontrol(prob, kXprsFeasTol, kXprsTol);
  if (rc) lpEngineReport(ctx, "Failure to set feasibility tolerance: %d.\n", rc);
  rc = f->XPRSsetdblcontrol(prob, kXprsOptTol, kXprsTol);
  if (rc) lpEngineReport(ctx, "Failure to set optimality tolerance:  %d.\n", rc);
  TempArray<char> sense(ctx, static_cast<uint64_t>(std::max(n, 1)));
  std::fill(sense.get(), sense.get() + n, 'E');
  rc = f->XPRSloadlp64(prob, "lp2", cols, n, sense.get(), as->lpRowLower, nullptr,
                       as->lpObjective, as->lpColStarts, as->lpColCounts, as->lpRowIndex,
                       as->lpValues, as->lpColLower, as->lpColUpper);
  if (rc) lpEngineReport(ctx, "Failed to copy problem. %d\n", rc);
  if (f->XPRSlpoptimize(prob, "")) lpEngineReport(ctx, "Failed to optimize LP.\n");
  FILE *dbg = lp2DebugFile(ctx);
  int64_t stat = 0;
  f->XPRSgetintattrib64(prob, kXprsLpStatus, &stat);
  if (dbg && stat != kXprsOptimal)
    fprintf(dbg, "Error in LP2 solve: status=%d\n", static_cast<int>(stat));
  // Only the primal values are wanted; the null arguments leave out slacks, duals and reduced
  // costs.
  if (f->XPRSgetlpsol(prob, as->lpObjective, nullptr, nullptr, nullptr))
    lpEngineReport(ctx, "Failed to obtain solution.\n");
}

}  // namespace

// Computed in 64 bits and capped before the cast. With 10 rows and n = 20 there are 70 columns and
// the limit is 140; with 5 and 5 the 20 columns would give 40, raised to 100.
int32_t secondLpIterationLimit(const OBX_context *ctx, int32_t rows, int32_t n) {
  if (ctx->simplex_maxit > 0) return ctx->simplex_maxit;
  const int64_t cols = int64_t{rows} + 3 * int64_t{n};
  return static_cast<int32_t>(
      std::min<int64_t>(std::max<int64_t>(kMinIterations, 2 * std::max<int64_t>(n, cols)),
                        INT32_MAX));
}

void solveSecondLp(OBX_context *ctx, double *work) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t m = as->asNumRows, n = ctx->n;
  const int64_t cols64 = int64_t{m} + 3 * int64_t{n};
  // The engines get the column count as a 32-bit number, so it is checked before any array is
  // built.
  if (cols64 > INT32_MAX) lpSolverOutOfMemory(ctx, true);
  const int32_t cols = static_cast<int32_t>(cols64);
  buildSecondLp(ctx, as, m, n);
  const int32_t limit = secondLpIterationLimit(ctx, m, n);
  switch (ctx->act_lpsolver) {
    case kLpSolverCplex: solveOnCplex(ctx, as, cols, n, limit, work); break;
    case kLpSolverXpress: solveOnXpress(ctx, as, cols, n, limit); break;
    default:
      if (!solveOnClp(ctx, as, cols, n, limit)) return;
      break;
  }

  // Multipliers from the LP solution; inequality and one-sided bound multipliers are never
  // negative beyond the optimality tolerance.
  const double *sol = as->lpObjective;
  double *lambda = as->asLambda;
  for (int32_t i = 0; i < m; i++) {
    lambda[i] = sol[i];
    // Only inequalities are corrected, and only beyond the tolerance: with opttol = 1e-6 a value
    // of -1e-9 stays, while -1e-3 becomes 0.
    if (i >= ctx->numEqCons && lambda[i] < -ctx->opttol) {
      if (ctx->debug == 1)
        logPrintf(ctx, "Negative lambda constraint!, lambdaCon[%d]=%e\n", i, lambda[i]);
      lambda[i] = 0.0;
    }
  }
  for (int32_t j = 0; j < n; j++) {
    double v = boundKind(ctx, j) != 0 ? sol[m + j] : 0.0;
    const int32_t mark = as->asBndWorkSet[j];
    // A fixed variable may keep a negative multiplier. For an upper bound the stored value is
    // nonnegative as well, so readers need the mark to know the side.
    if (mark != -2 && mark != 2 && v < -ctx->opttol) {
      if (ctx->debug == 1) logPrintf(ctx, "Negative lambda bound!, lambdaBound[%d]=%e\n", j, v);
      v = 0.0;
    }
    lambda[m + j] = v;
  }
}
