// LP subproblem formulation: sizes and penalty modes, column and row bounds, objective and the
// column-ordered matrix, and the switch that stops penalising linear rows.
#include "activeset/lp_subproblem.h"

#include <float.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/working_set.h"
#include "core/memory.h"

namespace {

constexpr int32_t kLinearFunction = 1;  // constraint function type of a linear constraint
constexpr int32_t kRcLpEngine = -501;
constexpr double kNoInfeasReduction = 1e20;

// Bound kinds of the internal variables.
bool hasLower(int32_t kind) { return kind == 1 || kind == 3 || kind == 4; }
// Kinds 3 and 4 have both bounds, 1 only a lower and 2 only an upper one; any other kind, 0
// included, leaves the variable free on both sides.
bool hasUpper(int32_t kind) { return kind == 2 || kind == 3 || kind == 4; }

// Internal variable types of integer and binary variables.
bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  // Without a type array every variable counts as continuous.
  if (ctx->varType == nullptr || j >= ctx->n) return false;
  const int32_t t = ctx->varType[j];
  return t == 1 || t == 2;
}

// Elastic pairs and singles of the rows that the current mode penalises.
void countElastic(const OBX_context *ctx, const ActiveSetState *as, int32_t *pairs,
                  int32_t *singles) {
  *pairs = 0;
  *singles = 0;
  for (int32_t i = 0; i < as->asNumRows; i++) {
    if (!lpRowPenalised(ctx, i)) continue;
    // Equality rows come first in the LP, so the row index alone tells a pair from a single.
    if (i < ctx->numEqCons)
      (*pairs)++;
    else
      (*singles)++;
  }
}

// Sets the mode, the elastic counts and the LP sizes.
void setLpSizes(OBX_context *ctx, ActiveSetState *as, int32_t mode) {
  // The mode must be stored before counting, since lpRowPenalised reads it from the record.
  as->asPenaltyMode = mode;
  int32_t pairs, singles;
  countElastic(ctx, as, &pairs, &singles);
  as->asNumEqElastic = pairs;
  as->asNumIneqElastic = singles;
  as->asNumLpCols = ctx->n + 2 * pairs + singles;
  as->asNumLpRows = as->asNumRows;
  // An upper estimate from the allocated Jacobian size; buildMatrix replaces it with the number of
  // entries actually placed.
  as->asLpNnz = as->asJacNnzAlloc + 2 * pairs + singles;
}

// Row bounds and objective of the current mode.
void setRowBoundsAndObjective(OBX_context *ctx, ActiveSetState *as) {
  const double inf = lpInfinity(ctx);
  const bool clp = ctx->act_lpsolver == kLpSolverClp;
  for (int32_t i = 0; i < as->asNumRows; i++) {
    // A row states that the Jacobian times the step is at least minus the constraint value, with
    // equality for the first numEqCons rows. The equality upper bound copies the clipped lower
    // one, so both sides stay identical after clipping.
    double lo = -as->asCon[i];
    if (clp) lo = std::max(lo, -kLpBoundClip);
    as->lpRowLower[i] = lo;
    as->lpRowUpper[i] = i < ctx->numEqCons ? lo : inf;
  }
  std::copy(as->asGrad, as->asGrad + ctx->n, as->lpObjective);
  // Each elastic column costs penaltyParam per unit, which makes the objective charge the l1
  // violation of the penalised rows.
  if (as->asPenaltyMode != 0)
    std::fill(as->lpObjective + ctx->n, as->lpObjective + as->asNumLpCols, ctx->penaltyParam);
}

void buildMatrix(OBX_context *ctx, ActiveSetState *as) {
  buildLpStructure(ctx, as->asJacNnzAlloc, as->asJacRows, as->asJacCols, as->lpColCounts,
                   as->lpColStarts, as->lpColFill, as->lpRowIndex, as->lpColIndex);
  fillLpValues(ctx, as->asJacNnzAlloc, as->asJacVals, as->asJacCols, as->asPenaltyMode,
               as->lpColStarts, as->lpColFill, as->lpValues);
  as->asLpNnz = as->lpColStarts[as->asNumLpCols];
}

// Whether Jacobian entry k addresses a row and a step column of the LP.
bool validEntry(const OBX_context *ctx, const ActiveSetState *as, const int32_t *rows,
                const int32_t *cols, int64_t k) {
  // Jacobian indexes count from 1. Entries outside the range are skipped in counting, placing and
  // filling alike, which keeps pattern and values aligned.
  return rows[k] >= 1 && rows[k] <= as->asNumRows && cols[k] >= 1 && cols[k] <= ctx->n;
}

}  // namespace

double lpInfinity(const OBX_context *ctx) {
  return ctx->act_lpsolver == kLpSolverClp ? DBL_MAX : kEngineInfinity;
}

bool lpRowPenalised(const OBX_context *ctx, int32_t row) {
  const ActiveSetState *as = ctx->activeSet;
  if (as->asPenaltyMode == kPenaltyNone) return false;
  if (as->asPenaltyMode == kPenaltyAllRows) return true;
  // A row without a valid constraint index, or a problem without cType, counts as nonlinear and
  // therefore stays penalised.
  const int32_t con = as->asRowCon[row];
  const bool linear = con >= 0 && con < ctx->m && ctx->cType != nullptr &&
                      ctx->cType[con] == kLinearFunction;
  return !linear;
}

void growLpArrays(OBX_context *ctx, int64_t cols, int64_t rows, int64_t nnz) {
  ActiveSetState *as = activeSetState(ctx);
  // Growth in either direction reallocates all column and row arrays, as some are sized by the sum
  // of both. Taking the maximum with the old capacity keeps the other dimension from shrinking.
  if (cols > as->lpColCapacity || rows > as->lpRowCapacity) {
    cols = std::max(cols, as->lpColCapacity);
    rows = std::max(rows, as->lpRowCapacity);
    const uint64_t c = static_cast<uint64_t>(cols);
    const uint64_t r = static_cast<uint64_t>(rows);
    allocIntArray(ctx, &as->lpColCounts, c);
    allocLongArray(ctx, &as->lpColStarts, c + 1);
    allocLongArray(ctx, &as->lpColFill, c);
    allocIntArray(ctx, &as->lpColStarts32, c + 1);
    allocDoubleArray(ctx, &as->lpColLower, c);
    allocDoubleArray(ctx, &as->lpColUpper, c);
    allocDoubleArray(ctx, &as->lpObjective, c);
    allocDoubleArray(ctx, &as->lpRowLower, r + 1);
    allocDoubleArray(ctx, &as->lpRowUpper, r + 1);
    allocIntArray(ctx, &as->lpBasis, c + r);
    allocDoubleArray(ctx, &as->lpRowDuals, r + 1);
    allocDoubleArray(ctx, &as->lpReducedCosts, c + r + 1);
    allocDoubleArray(ctx, &as->asLpSol, c + r + 1);
    as->lpColCapacity = cols;
    as->lpRowCapacity = rows;
  }
  if (nnz > as->lpNnzCapacity) {
    const uint64_t f = static_cast<uint64_t>(std::max<int64_t>(nnz, 1));
    allocIntArray(ctx, &as->lpRowIndex, f);
    allocIntArray(ctx, &as->lpColIndex, f);
    allocDoubleArray(ctx, &as->lpValues, f);
    as->lpNnzCapacity = nnz;
  }
}

void allocLpSubproblemArrays(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int64_t rows = as->asNumRows;
  // With every row penalised there are two columns per equality and one per inequality. For n = 4,
  // 5 rows and 2 equalities that is 4 + 4 + 3 = 11, the same as 4 + 5 + 2; the elastic entries add
  // up likewise.
  growLpArrays(ctx, static_cast<int64_t>(ctx->n) + rows + ctx->numEqCons, rows,
               as->asJacNnzAlloc + rows + ctx->numEqCons);
}

void setupLpSubproblem(OBX_context *ctx, int32_t mode) {
  ActiveSetState *as = activeSetState(ctx);
  allocLpSubproblemArrays(ctx);
  // Must be read before setLpSizes overwrites the column count.
  const int32_t previousCols = as->asNumLpCols;
  setLpSizes(ctx, as, mode);
  // An engine model of another column count cannot be re-solved: the next solve loads the LP.
  if (as->asNumLpCols != previousCols) as->lpReloadModel = 1;

  as->lpPhaseSolves = 0;
  as->lpPhaseIters = 0;
  as->lpPhaseEngineSolves = 0;
  as->sqpDispatchCount = 0;
  as->lpCauchyTrials = 1;
  as->radiusRatio = 1.0;
  as->lpInfeasReductionMax = kNoInfeasReduction;
  as->steerCase = 0;
  as->lpFeasState = 1;
  as->locallyInfeasible = 0;
  as->lpInfeasZero = as->asInfeas;
  as->sqpQpResult = 0;
  // In this case the sizes and phase state are renewed, but bounds, objective and matrix keep
  // their earlier contents.
  if (as->asEqpOnly) return;

  setLpBounds(ctx, ctx->n, as->asNumRows, ctx->numEqCons, as->asNumIneqRows, as->asX,
              as->asLpTrustRadius, ctx->xLoBnds, ctx->xUpBnds, as->lpColLower, as->lpColUpper,
              ctx->act_lpsolver, mode, as->asSqpStep);
  setRowBoundsAndObjective(ctx, as);
  buildMatrix(ctx, as);
  if (ctx->inCrossover && ctx->numLpSolves == 0) lpBasisGuess(ctx);
  as->radiusTrialOn = as->parametricOn;
}

void setLpBounds(OBX_context *ctx, int32_t n, int32_t, int32_t, int32_t, const double *x,
                 double radius, const double *xLo, const double *xUp, double *colLower,
                 double *colUpper, int32_t lpSolver, int32_t penaltyMode, int32_t sqpStep) {
  const double inf = lpSolver == kLpSolverClp ? DBL_MAX : kEngineInfinity;
  // Picks one of three boxes: variable bounds alone, the given radius for every variable, or, for
  // an SQP step with asMisqp set, a radius that differs between integer and continuous variables.
  const bool boundsOnly = ctx->problemClass != 0 || (sqpStep != 0 && ctx->asMisqp == 0);
  const bool misqpBox = sqpStep != 0 && ctx->asMisqp != 0;
  for (int32_t j = 0; j < n; j++) {
    double lo, up;
    if (boundsOnly) {
      const int32_t kind = ctx->varBndType ? ctx->varBndType[j] : 0;
      lo = hasLower(kind) ? xLo[j] - x[j] : -inf;
      up = hasUpper(kind) ? xUp[j] - x[j] : inf;
    } else {
      double r = radius;
      if (misqpBox) r = isIntegerVar(ctx, j) ? ctx->activeSet->asMisqpRadius
                                             : ctx->activeSet->asTrustRadius;
      // Bounds apply to the step, not the point: x = 2 in [0, 10] with radius 3 gives a step range
      // of [-2, 3].
      lo = std::max(xLo[j] - x[j], -r);
      up = std::min(r, xUp[j] - x[j]);
      if (lpSolver == kLpSolverClp) {
        lo = std::max(lo, -kLpBoundClip);
        up = std::min(up, kLpBoundClip);
      }
    }
    colLower[j] = lo;
    // Matters when x lies outside its bounds by more than the radius: x = 9 in [0, 5] with radius
    // 3 gives lo = -3 and up = -4, so up is raised to -3 and the step is fixed there.
    colUpper[j] = std::max(lo, up);  // the box never inverts
  }
  if (penaltyMode != kPenaltyNone) {
    for (int32_t j = n; j < ctx->activeSet->asNumLpCols; j++) {
      colLower[j] = 0.0;
      colUpper[j] = inf;
    }
  }
}

// A counting sort by column: count, accumulate the starts, then place. Entries in 1-based columns
// 1, 3, 1 with n = 3 and no elastic columns give counts 2, 0, 1 and starts 0, 2, 2, 3, and the
// third entry lands at position 1. The sizes and penalty mode must already be set in the record.
void buildLpStructure(OBX_context *ctx, int64_t jacNnz, const int32_t *jacRows,
                      const int32_t *jacCols, int32_t *colCounts, int64_t *colStarts,
                      int64_t *colFill, int32_t *rowIndex, int32_t *colIndex) {
  const ActiveSetState *as = ctx->activeSet;
  const int32_t n = ctx->n;
  const int32_t cols = as->asNumLpCols;
  std::fill(colCounts, colCounts + cols, 0);
  for (int64_t k = 0; k < jacNnz; k++)
    if (validEntry(ctx, as, jacRows, jacCols, k)) colCounts[jacCols[k] - 1]++;
  // Every elastic column has exactly one element, so its start is also its only position.
  std::fill(colCounts + n, colCounts + cols, 1);
  colStarts[0] = 0;
  for (int32_t j = 0; j < cols; j++) colStarts[j + 1] = colStarts[j] + colCounts[j];
  std::fill(colFill, colFill + cols, 0);
  for (int64_t k = 0; k < jacNnz; k++) {
    if (!validEntry(ctx, as, jacRows, jacCols, k)) continue;
    const int32_t c = jacCols[k] - 1;
    const int64_t pos = colStarts[c] + colFill[c]++;
    rowIndex[pos] = jacRows[k] - 1;
    colIndex[pos] = c;
  }
  // Elastic columns: -e and +e of each penalised equality row, then s of each inequality row.
  const int32_t pairs = as->asNumEqElastic;
  // The columns of all minus parts come first, then all plus parts, then the singles. With n = 4,
  // two pairs and one single, the second equality owns columns 5 and 7 and the single is column 8.
  int32_t eq = 0, ineq = 0;
  for (int32_t i = 0; i < as->asNumRows; i++) {
    if (!lpRowPenalised(ctx, i)) continue;
    if (i < ctx->numEqCons) {
      const int32_t minus = n + eq, plus = n + pairs + eq;
      rowIndex[colStarts[minus]] = i;
      colIndex[colStarts[minus]] = minus;
      rowIndex[colStarts[plus]] = i;
      colIndex[colStarts[plus]] = plus;
      eq++;
    } else {
      const int32_t s = n + 2 * pairs + ineq;
      rowIndex[colStarts[s]] = i;
      colIndex[colStarts[s]] = s;
      ineq++;
    }
  }
}

// Walks the Jacobian in the same order and with the same skips as buildLpStructure, so each value
// meets its own row and column. It needs the starts from that call, and takes the row indexes from
// the record.
void fillLpValues(OBX_context *ctx, int64_t jacNnz, const double *jacVals, const int32_t *jacCols,
                  int32_t penaltyMode, const int64_t *colStarts, int64_t *colFill,
                  double *values) {
  const ActiveSetState *as = ctx->activeSet;
  const int32_t n = ctx->n;
  std::fill(colFill, colFill + n, 0);
  for (int64_t k = 0; k < jacNnz; k++) {
    if (!validEntry(ctx, as, as->asJacRows, jacCols, k)) continue;
    const int32_t c = jacCols[k] - 1;
    values[colStarts[c] + colFill[c]++] = jacVals[k];
  }
  if (penaltyMode == kPenaltyNone) return;
  const int32_t pairs = as->asNumEqElastic;
  for (int32_t k = 0; k < pairs; k++) {
    // Opposite signs let two nonnegative columns absorb an equality residual of either sign; an
    // inequality only needs help upwards, so a single +1 suffices.
    values[colStarts[n + k]] = -1.0;
    values[colStarts[n + pairs + k]] = 1.0;
  }
  for (int32_t k = 0; k < as->asNumIneqElastic; k++) values[colStarts[n + 2 * pairs + k]] = 1.0;
}

int32_t stopPenalizingLinear(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  setLpSizes(ctx, as, kPenaltyNonlinearRows);
  // Elastic columns are renumbered: the values follow the new pattern.
  buildMatrix(ctx, as);
  FILE *dbg = asSummaryDebugFile(ctx);
  if (ctx->debug == 1 && dbg) fprintf(dbg, "Switch to no longer penalize linear constraints!\n");
  // A pending reload already makes the next solve load the whole LP, so the engine's model needs
  // no change here.
  if (as->lpReloadModel) return 0;
  if (ctx->act_lpsolver == kLpSolverClp) {
    // Clp gets an empty model and a full load instead of column deletions; other engines drop the
    // columns in place below.
    as->lpReloadModel = 1;
    clpDeleteModel(as->clpModel);
    as->clpModel = clpNewModel();
    if (as->clpModel != nullptr) return 0;
    ctx->returnCode = kRcLpEngine;
    ctx->status = 5;
    if (ctx->debug == 1 && ctx->outlev > 0 && dbg) fprintf(dbg, "\nCould not create CLP model.\n");
    return -1;
  }
  return deleteLinearElasticColumns(ctx);
}

// Uses the current LP column count, so it must run after the sizes are set; the row statuses
// follow the column statuses in basis.
void resetLpBasis(OBX_context *ctx, int32_t numRows, int32_t *basis, double *rowDuals) {
  const int32_t cols = ctx->activeSet->asNumLpCols;
  std::fill(basis, basis + cols + numRows, 0);
  std::fill(rowDuals, rowDuals + numRows + 1, 0.0);
}
