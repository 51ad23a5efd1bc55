// Index checks, the duplicate search and the structure counts of a problem definition.
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/problem_define.h"
#include "core/vector.h"

namespace {

// Relative tolerance under which two finite bounds count as equal.
constexpr double kEqualBoundTol = 0x1p-51;

// These numbers are stored in the bound type arrays, and variableBoundType in the setters returns
// them as plain literals, so the two places have to change together.
constexpr int kBndFree = 0;
constexpr int kBndLower = 1;
constexpr int kBndUpper = 2;
constexpr int kBndBoth = 3;
constexpr int kBndEqual = 4;

int boundType(double lo, double up, double infinity) {
  // The comparisons are strict, so a bound equal to the limit counts as absent: with a limit of
  // 1e20, bounds -1e20 and 5 give upper only. A NaN also compares false and would read as no
  // bound, so undefined values have to be refused earlier.
  const bool hasLower = lo > -infinity;
  const bool hasUpper = up < infinity;
  if (hasLower && hasUpper) return nearlyEqual(lo, up, kEqualBoundTol) ? kBndEqual : kBndBoth;
  if (hasLower) return kBndLower;
  if (hasUpper) return kBndUpper;
  return kBndFree;
}

}  // namespace

int checkJacobianIndexes(OBX_context *ctx, int n, int m, int64_t count, const int *jacIndexCons,
                         const int *jacIndexVars) {
  // A count of 0 or less passes without touching the arrays, so they may then be NULL.
  for (int64_t k = 0; k < count; k++) {
    if (jacIndexVars[k] < 0 || jacIndexVars[k] >= n) {
      logPrintf(ctx, "ERROR: Illegal value for Jacobian index.\n");
      logPrintf(ctx, "       jacIndexVars[%lld] = %d is out of range.\n",
                static_cast<long long>(k), jacIndexVars[k]);
      return OBX_RC_BAD_JAC_INDEX;
    }
    if (jacIndexCons[k] < 0 || jacIndexCons[k] >= m) {
      logPrintf(ctx, "ERROR: Illegal value for Jacobian index.\n");
      logPrintf(ctx, "       jacIndexCons[%lld] = %d is out of range.\n",
                static_cast<long long>(k), jacIndexCons[k]);
      return OBX_RC_BAD_JAC_INDEX;
    }
  }
  return 0;
}

int checkHessianIndexes(OBX_context *ctx, int n, int64_t count, const int *hessIndexRows,
                        const int *hessIndexCols) {
  for (int64_t k = 0; k < count; k++) {
    const int row = hessIndexRows[k];
    const int col = hessIndexCols[k];
    if (row < 0 || row >= n) {
      logPrintf(ctx, "ERROR: Illegal value for Hessian index.\n");
      logPrintf(ctx, "       hessIndexRows[%lld] = %d is out of range.\n",
                static_cast<long long>(k), row);
      return OBX_RC_BAD_HESS_INDEX;
    }
    if (col < 0 || col >= n) {
      logPrintf(ctx, "ERROR: Illegal value for Hessian index.\n");
      logPrintf(ctx, "       hessIndexCols[%lld] = %d is out of range.\n",
                static_cast<long long>(k), col);
      return OBX_RC_BAD_HESS_INDEX;
    }
    // Only the upper triangle is accepted: row 1 with column 2 and the diagonal pass, row 2 with
    // column 1 is refused. The message prints the column first.
    if (col < row) {
      logPrintf(ctx, "ERROR: Illegal value for Hessian index.\n");
      logPrintf(ctx, "       hessIndexCols,Rows[%lld] = (%d,%d) is in the lower triangle.\n",
                static_cast<long long>(k), col, row);
      return OBX_RC_BAD_HESS_INDEX;
    }
  }
  return 0;
}

int findDuplicateIndex(OBX_context *ctx, int ncols, int nrows, int64_t count, const int *rows,
                       const int *cols, int *work, int *outRow, int *outCol) {
  // Whenever the result is 0, outRow and outCol are left unset.
  if (count <= 0 || nrows <= 0 || ncols <= 0) return 0;
  auto inRange = [&](int64_t k) {
    return rows[k] >= 0 && rows[k] < nrows && cols[k] >= 0 && cols[k] < ncols;
  };
  // Counting sort by row: rowEnd[r + 1] counts row r, prefix sums give the starts, and the
  // scatter advances each start to its row's end, keeping the input order within a row.
  TempArray<int64_t> rowEnd(ctx, static_cast<uint64_t>(nrows) + 1);
  // Neither this array nor rowEnd is cleared here, so the search depends on TempArray handing out
  // zeroed memory.
  TempArray<int32_t> mark(ctx, static_cast<uint64_t>(ncols));
  for (int64_t k = 0; k < count; k++)
    if (inRange(k)) rowEnd[rows[k] + 1]++;
  // For rows 1, 0, 1 and columns 2, 0, 2 the counts 0, 1, 2 become the starts 0, 1, 3. The scatter
  // then leaves 0, 2, 2 in work and 1, 3 as the row ends, and row 1 shows column 2 twice.
  for (int r = 0; r < nrows; r++) rowEnd[r + 1] += rowEnd[r];
  for (int64_t k = 0; k < count; k++)
    if (inRange(k)) work[rowEnd[rows[k]]++] = cols[k];

  int64_t begin = 0;
  for (int r = 0; r < nrows; r++) {
    const int64_t end = rowEnd[r];
    for (int64_t k = begin; k < end; k++) {
      if (mark[work[k]]) {
        *outRow = r;
        *outCol = work[k];
        return -1;
      }
      mark[work[k]] = 1;
    }
    // Clears only the columns this row has set, so a row costs as much as its entries and not a
    // pass over all ncols.
    for (int64_t k = begin; k < end; k++) mark[work[k]] = 0;
    begin = end;
  }
  return 0;
}

void classifyBounds(OBX_context *ctx, int n, int m, const double *xLoBnds, const double *xUpBnds,
                    const double *cLoBnds, const double *cUpBnds, int *cBndType, int *xBndType) {
  // The limit is read from the option at each call, so types computed earlier do not follow a
  // later change of bndrange.
  const double infinity = ctx->bndrange;
  for (int i = 0; i < n; i++) xBndType[i] = boundType(xLoBnds[i], xUpBnds[i], infinity);
  for (int i = 0; i < m; i++) cBndType[i] = boundType(cLoBnds[i], cUpBnds[i], infinity);
}

void countRangedConstraints(OBX_context *, int m, const int *cBndType, int64_t count,
                            const int *jacIndexCons, int *numRanged, int64_t *nnzRanged) {
  int ranged = 0;
  for (int i = 0; i < m; i++)
    if (cBndType[i] == kBndBoth) ranged++;
  int64_t nonzeros = 0;
  // The scan over the pattern is skipped when no constraint is ranged, since the count would be 0
  // anyway.
  if (ranged > 0) {
    for (int64_t k = 0; k < count; k++) {
      const int con = jacIndexCons[k];
      // The range test comes first because con is used as an index into cBndType; an entry outside
      // it is simply not counted.
      if (con >= 0 && con < m && cBndType[con] == kBndBoth) nonzeros++;
    }
  }
  *numRanged = ranged;
  *nnzRanged = nonzeros;
}

int countLinearConstraints(OBX_context *, int m, const int *cType) {
  int linear = 0;
  for (int i = 0; i < m; i++)
    if (cType[i] == 1) linear++;
  return linear;
}
