// Relaxation rows of a separation round: building them from the ranked linear constraints and
// the pool's cuts, the relaxation step, the row test, and reading one constraint's linear row.
#include "cuts/relaxation.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/error_exit.h"
#include "core/memory.h"
#include "core/sort.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "cuts/clique_cuts.h"
#include "driver/solve_memory.h"
#include "ombrix.h"

namespace {

// Turns linear constraints and pool cuts into a table of rows with their own coefficient arrays
// and bounds, then removes variables from those rows by moving their contribution into the bounds.
// CUTSbuildRelaxation ranks the constraints by distance to their bounds, sizes the table and
// copies constraint rows first, pool rows behind them. The relaxation calls then change
// coefficients and bounds in place, and CUTSrowUsable tests a single row against a point. The
// table is allocated through the relaxation context and released by CUTSfreeRelaxation, which
// needs the count that the build stored.
constexpr int32_t kConTypeLinear = 1;
constexpr double kEps = 2.220446049250313e-16;  // 2^-52
// The clocks are read once per this many rows (a CPU-time reading is a system call).
constexpr int32_t kTimeCheckStride = 256;

// Unlike a size rounded up to 1, this one gives 0 for an empty or negative count.
uint64_t countOf(int64_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

// One constraint's entries in a row-wise Jacobian of the context: the view that the solve set up
// (either interface), else the current interface's own per-constraint arrays.
struct LinearRow {
  // The pointers lead into the context's arrays and own nothing, so a LinearRow is valid only as
  // long as those arrays are.
  int64_t length = 0;
  const double *values = nullptr;
  const int32_t *columns = nullptr;
};

bool rowOf(const OBX_context *ctx, int32_t j, LinearRow *row) {
  *row = LinearRow();
  if (j < 0 || j >= ctx->app_m) return false;
  // A view is used only when its four arrays are present; otherwise the next one is tried. If
  // neither is complete, the row stays empty with length 0 and the result is false.
  if (ctx->jacRowStart && ctx->jacRowFill && ctx->jacRowValues && ctx->jacRowCols) {
    const int64_t start = ctx->jacRowStart[j];
    row->length = ctx->jacRowFill[j];
    row->values = ctx->jacRowValues + start;
    row->columns = ctx->jacRowCols + start;
    return true;
  }
  if (ctx->app_jacConStart && ctx->app_jacConCount && ctx->app_jac && ctx->app_jacIndexVars) {
    const int64_t start = ctx->app_jacConStart[j];
    row->length = ctx->app_jacConCount[j];
    row->values = ctx->app_jac + start;
    row->columns = ctx->app_jacIndexVars + start;
    return true;
  }
  return false;
}

bool isLinear(const OBX_context *ctx, int32_t j) {
  // An index out of range or a missing type array counts as not linear, so callers may pass any
  // number.
  return j >= 0 && j < ctx->app_m && ctx->app_cType && ctx->app_cType[j] == kConTypeLinear;
}

bool timeReachedAt(const OBX_context *master, int64_t step) {
  // Step 0 is a multiple too, so the clock is read before the first row and again at 256, 512 and
  // so on.
  return step % kTimeCheckStride == 0 && CUTSmipTimeReached(master);
}

// Allocates row r with length coefficients (nothing for an empty row).
void allocRow(OBX_context *ctx, CUTSrelaxation *rel, int32_t r, int64_t length) {
  // The length is recorded even for an empty row, because later loops run by it and then never
  // touch the arrays that were not allocated.
  rel->lengths[r] = static_cast<int32_t>(length);
  if (length <= 0) return;
  allocIntArray(ctx, &rel->colIndices[r], countOf(length));
  allocDoubleArray(ctx, &rel->values[r], countOf(length));
}

// The constraints ranked by ascending distance of their values in the master from the nearer
// bound in the relaxation context.
void rankConstraints(OBX_context *master, const OBX_context *relaxCtx, int32_t m, double *dist,
                     int32_t *ranked) {
  for (int32_t j = 0; j < m; j++) {
    double c = 0.0;
    OB_get_con_value(master, j, &c);
    const double lo = j < relaxCtx->app_m ? relaxCtx->app_cLoBnds[j] : -DBL_MAX;
    const double up = j < relaxCtx->app_m ? relaxCtx->app_cUpBnds[j] : DBL_MAX;
    // The distance has no sign: with bounds 0 and 4, the values 3 and 5 both get 1, so a violated
    // constraint ranks like a satisfied one equally near. Constraints the relaxation context lacks
    // are given huge bounds and move to the back.
    dist[j] = std::min(fabs(c - up), fabs(c - lo));
    ranked[j] = j;
  }
  quickSortDoubleInt(dist, ranked, 0, static_cast<int64_t>(m) - 1);
}

bool bothBoundsFinite(const OBX_context *relaxCtx, int32_t j, double b) {
  return relaxCtx->app_cUpBnds[j] < b && relaxCtx->app_cLoBnds[j] >= -b;
}

// Rows the ranked constraints give under the cap: 2 for a linear constraint with two finite
// bounds, else 1; the last one counted may take the total one above the cap.
int64_t countConstraintRows(const OBX_context *master, const OBX_context *relaxCtx,
                            const int32_t *ranked, int32_t m, double b) {
  int64_t count = 0;
  const int32_t cap = master->mip_maxsepcons;
  for (int32_t k = 0; k < m && count < cap; k++) {
    const int32_t j = ranked[k];
    if (!isLinear(master, j) || j >= relaxCtx->app_m) continue;
    count += bothBoundsFinite(relaxCtx, j, b) ? 2 : 1;
  }
  return count;
}

// Both rows must already be allocated with the same length; the bounds are left to the caller.
void negateInto(const CUTSrelaxation *rel, int32_t from, int32_t to) {
  for (int32_t k = 0; k < rel->lengths[from]; k++) {
    rel->colIndices[to][k] = rel->colIndices[from][k];
    rel->values[to][k] = -rel->values[from][k];
  }
}

// Constraint rows into rows 0..; -1 when a time limit stops it.
int32_t buildConstraintRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                            const int32_t *ranked, int32_t m, int32_t count, double b) {
  const int32_t cap = master->mip_maxsepcons;
  int32_t r = 0;
  int64_t examined = 0;
  for (int32_t k = 0; k < m && r < cap && r < count; k++) {
    const int32_t j = ranked[k];
    if (!isLinear(master, j) || j >= relaxCtx->app_m) continue;
    // Only linear constraints that reach this point advance the step, so skipped ones do not use
    // up the interval between clock readings.
    if (timeReachedAt(master, examined++)) return -1;
    const double lo = relaxCtx->app_cLoBnds[j];
    const double up = relaxCtx->app_cUpBnds[j];
    LinearRow row;
    rowOf(relaxCtx, j, &row);
    allocRow(relaxCtx, rel, r, row.length);
    for (int64_t e = 0; e < row.length; e++) {
      rel->colIndices[r][e] = row.columns[e];
      rel->values[r][e] = row.values[e];
    }
    rel->loBnds[r] = lo;
    rel->upBnds[r] = up;
    // A range becomes two rows: 1 <= x <= 4 keeps its row and adds -x <= -1. The test on r + 1
    // keeps the second half inside the space counted for constraint rows, which the pool rows
    // follow.
    if (up < b && lo > -b && r + 1 < count) {
      allocRow(relaxCtx, rel, r + 1, row.length);
      negateInto(rel, r, r + 1);
      rel->upBnds[r + 1] = -lo;
      rel->loBnds[r + 1] = -b;
      r++;
    }
    // A row with only a lower bound is turned round so that its finite side is the upper one: x >=
    // 2 becomes -x <= -2. The upper bound has to be set first, since it is taken from the lower
    // bound that the next line overwrites.
    if (rel->upBnds[r] >= b) {
      rel->upBnds[r] = -rel->loBnds[r];
      rel->loBnds[r] = -b;
      for (int32_t e = 0; e < rel->lengths[r]; e++) rel->values[r][e] = -rel->values[r][e];
    }
    r++;
  }
  return 0;
}

int32_t buildPoolRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                      const CUTSpool *pool, int32_t first) {
  const int32_t numCuts = poolNumCuts(pool);
  const int64_t *starts = poolGetStarts(pool);
  const int32_t *columns = poolGetIndices(pool);
  const double *values = poolGetValues(pool);
  for (int32_t c = 0; c < numCuts; c++) {
    if (timeReachedAt(master, c)) return -1;
    // Cut c lands at first + c, so first has to be the number of places reserved for constraint
    // rows.
    const int32_t r = first + c;
    const int64_t start = starts[c];
    // Cut c spans starts[c] up to starts[c + 1], so the starts array is read one place past the
    // last cut.
    allocRow(relaxCtx, rel, r, starts[c + 1] - start);
    for (int32_t e = 0; e < rel->lengths[r]; e++) {
      rel->colIndices[r][e] = columns[start + e];
      rel->values[r][e] = values[start + e];
    }
    // Pool cuts are copied with both bounds as they stand; they are neither split nor turned like
    // the constraint rows.
    rel->loBnds[r] = poolGetLoBnd(pool, c);
    rel->upBnds[r] = poolGetUpBnd(pool, c);
  }
  return 0;
}

enum RowFilter { kFilterRoot, kFilterNode, kFilterAll };

// The row's position stands for a constraint number in both filters.
bool takesPart(const OBX_context *master, const OBX_context *relaxCtx, const CUTSrelaxation *rel,
               int32_t r, RowFilter filter, double b) {
  // A row with no entries or with both sides open has nothing to relax, whatever the filter.
  if (rel->lengths[r] < 1 || (rel->upBnds[r] >= b && rel->loBnds[r] <= -b)) return false;
  const int32_t m = master->app_m;
  switch (filter) {
    case kFilterRoot:
      return r < m && isLinear(relaxCtx, r);
    case kFilterNode:
      return r >= m || isLinear(relaxCtx, r);
    case kFilterAll:
      break;
  }
  return true;
}

void relaxRow(const OBX_context *master, const OBX_context *relaxCtx, CUTSrelaxation *rel,
              int32_t r, const double *x, double b) {
  double &lo = rel->loBnds[r];
  double &up = rel->upBnds[r];
  for (int32_t k = 0; k < rel->lengths[r]; k++) {
    double &a = rel->values[r][k];
    const int32_t j = rel->colIndices[r][k];
    const int32_t type = master->app_varType[j];
    if (type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY) {
      const double l = relaxCtx->app_xLoBnds[j], u = relaxCtx->app_xUpBnds[j];
      // An integer variable that fails this test keeps its coefficient, so the relaxed row is
      // still a condition on it.
      if (nearlyEqual(u, l, kEps) == 0 || nearlyEqual(x[j], u, kEps) == 0) continue;
      // The variable is replaced by its value in x: with 3x + y <= 10 and x = 2 the row becomes y
      // <= 4. A side that is already open is left alone, as shifting it would make it look finite.
      if (lo > -b) lo -= a * x[j];
      if (up < b) up -= a * x[j];
      a = 0.0;
      continue;
    }
    // Continuous variables use the bounds of the master, while the integer test above reads those
    // of the relaxation context.
    const double l = master->app_xLoBnds[j], u = master->app_xUpBnds[j];
    const bool upFinite = up < b, loFinite = lo > -b;
    if (a > 0) {
      // The bound is moved by the smallest value the term can take: 2y + z <= 10 with y in [1, 3]
      // gives z <= 8. If y has no finite lower bound nothing can be said about z, so the side
      // opens, and later variables leave it open.
      if (upFinite) up = l <= -b ? b : up - a * l;
      // The lower side uses the largest value of the term instead: 2y + z >= 5 with y in [1, 3]
      // gives z >= -1.
      if (loFinite) lo = u >= b ? -b : lo - a * u;
    } else {
      // A negative coefficient takes its smallest value at the upper bound, so the roles of l and
      // u are exchanged: -2y + z <= 10 with y in [1, 3] gives z <= 16.
      if (upFinite) up = u >= b ? b : up - a * u;
      if (loFinite) lo = l <= -b ? -b : lo - a * l;
    }
    // The entry stays in the row with coefficient 0 and the length does not change, so a relaxed
    // row may consist of zeros only; CUTSrowUsable turns such a row down.
    a = 0.0;
  }
}

int32_t relaxFiltered(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                      const double *x, RowFilter filter) {
  const double b = master->bndrange;
  for (int32_t r = 0; r < rel->count; r++)
    if (takesPart(master, relaxCtx, rel, r, filter, b)) relaxRow(master, relaxCtx, rel, r, x, b);
  return 0;
}

}  // namespace

int32_t CUTSbuildRelaxation(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                            const CUTSpool *pool, const double *x, int32_t type) {
  (void)x;
  if (master->debug == 2) master->checksum = contextChecksum(master);
  const double b = master->bndrange;
  const bool constraintRows = type == kRelaxConstraintRows || type == kRelaxConstraintAndPoolRows;
  const bool poolRows = type == kRelaxPoolRows || type == kRelaxConstraintAndPoolRows;
  const int32_t m = constraintRows && master->app_m > 0 ? master->app_m : 0;
  TempArray<double> dist(relaxCtx, countOf(m));
  TempArray<int32_t> ranked(relaxCtx, countOf(m));
  if (m > 0) rankConstraints(master, relaxCtx, m, dist.get(), ranked.get());
  const int64_t consRows = m > 0 ? countConstraintRows(master, relaxCtx, ranked.get(), m, b) : 0;
  const int64_t count = consRows + (poolRows ? poolNumCuts(pool) : 0);
  // The sum is formed in 64 bits and checked before the cast, since the table's count and row
  // numbers are 32-bit.
  if (count > INT32_MAX) errorExit(relaxCtx, OBX_RC_OUT_OF_MEMORY);
  rel->count = static_cast<int32_t>(count);
  allocIntArray(relaxCtx, &rel->lengths, countOf(count));
  allocMemory(relaxCtx, &rel->colIndices, checkedByteSize(relaxCtx, countOf(count), sizeof(int32_t *)));
  allocMemory(relaxCtx, &rel->values, checkedByteSize(relaxCtx, countOf(count), sizeof(double *)));
  allocDoubleArray(relaxCtx, &rel->loBnds, countOf(count));
  allocDoubleArray(relaxCtx, &rel->upBnds, countOf(count));
  // A result of -1 means a time limit stopped the copying. The count already holds the planned
  // total by then, so the rows must not be read after that result.
  if (m > 0 && buildConstraintRows(master, relaxCtx, rel, ranked.get(), m,
                                   static_cast<int32_t>(consRows), b) != 0)
    return -1;
  if (poolRows && buildPoolRows(master, relaxCtx, rel, pool, static_cast<int32_t>(consRows)) != 0)
    return -1;
  return 0;
}

int32_t CUTSrelaxRootRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                          const double *x) {
  return relaxFiltered(master, relaxCtx, rel, x, kFilterRoot);
}

int32_t CUTSrelaxNodeRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                          const double *x) {
  return relaxFiltered(master, relaxCtx, rel, x, kFilterNode);
}

int32_t CUTSrelaxRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                      const double *x, int32_t type) {
  // Pool rows alone are not filtered by constraint type; a mixed table uses the node filter, and
  // other types are handled as constraint rows.
  const RowFilter filter = type == kRelaxPoolRows               ? kFilterAll
                           : type == kRelaxConstraintAndPoolRows ? kFilterNode
                                                                 : kFilterRoot;
  return relaxFiltered(master, relaxCtx, rel, x, filter);
}

int32_t CUTSrowUsable(const OBX_context *master, const CUTSrelaxation *rel, const double *x,
                      int32_t row) {
  const int32_t length = rel->lengths[row];
  const double *a = rel->values[row];
  const int32_t *cols = rel->colIndices[row];
  bool nonZero = false;
  double act = 0.0;
  for (int32_t k = 0; k < length; k++) {
    nonZero = nonZero || a[k] != 0.0;
    act += a[k] * x[cols[k]];
  }
  // This also turns down a row of length 0, which makes the reads of a[0] and cols[0] below valid.
  if (!nonZero) return 0;
  const double lo = rel->loBnds[row], up = rel->upBnds[row];
  // The point must satisfy the row almost exactly: with an upper bound of 1, an activity of
  // 1.000001 is refused.
  if (act < lo - kEps || act > up + kEps) return 0;
  if (a[0] > kEps) return 1;
  const int32_t j = cols[0];
  const bool fixedAtZero = master->app_xLoBnds[j] >= 0 && master->app_xUpBnds[j] <= kEps;
  // Reached with a[0] at most kEps. The row is refused only if its first variable is held at zero,
  // a[0] is not negative and the upper bound is not below -kEps; failing one of these makes it
  // usable.
  return fixedAtZero && a[0] >= 0 && up >= -kEps ? 0 : 1;
}

// The caller's arrays must hold the full row, as its length is known only afterwards. On failure
// the count is 0 and the other outputs are untouched. The constraint's type is not tested here.
int32_t CUTSgetLinearRow(const OBX_context *ctx, int32_t constraint, int32_t *count,
                         double *values, int32_t *columns, double *lo, double *up) {
  *count = 0;
  LinearRow row;
  if (!rowOf(ctx, constraint, &row)) return -1;
  for (int64_t e = 0; e < row.length; e++) {
    values[e] = row.values[e];
    columns[e] = row.columns[e];
  }
  *count = static_cast<int32_t>(row.length);
  *lo = ctx->app_cLoBnds[constraint];
  *up = ctx->app_cUpBnds[constraint];
  return 0;
}

// Only forgets the pointers and frees nothing, so on a filled table it would lose the memory.
void CUTSclearRelaxation(CUTSrelaxation *rel) { memset(rel, 0, sizeof(CUTSrelaxation)); }

void CUTSfreeRelaxation(CUTSrelaxation *rel) {
  // The rows' own arrays go first, because their pointers are stored in the two outer arrays freed
  // after the loop.
  for (int32_t r = 0; r < rel->count; r++) {
    if (rel->colIndices) freeIntArray(&rel->colIndices[r]);
    if (rel->values) freeDoubleArray(&rel->values[r]);
  }
  freeMemory(&rel->colIndices);
  freeMemory(&rel->values);
  freeIntArray(&rel->lengths);
  freeDoubleArray(&rel->loBnds);
  freeDoubleArray(&rel->upBnds);
  // Zeroing the struct leaves no pointer to freed memory and a count of 0, so it can be filled
  // again.
  CUTSclearRelaxation(rel);
}
