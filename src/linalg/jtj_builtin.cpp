// Built-in JᵀJ for a matrix in compressed columns.
#include <algorithm>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/sort.h"
#include "core/temp_array.h"
#include "linalg/jtj.h"
#include "linalg/profile_scope.h"

namespace {

// Whether the ascending row lists of columns j and k share a row.
bool columnsMeet(const int32_t *rowIdx, const int64_t *colStarts, int32_t j, int32_t k) {
  // Walks both lists in step, advancing the one with the smaller row. Rows {0, 3, 5} and {1, 3}
  // pass 0, then 1, and meet at 3. An unsorted list could step past a shared row, and an empty
  // column meets nothing.
  int64_t p = colStarts[j];
  int64_t q = colStarts[k];
  while (p < colStarts[j + 1] && q < colStarts[k + 1]) {
    if (rowIdx[p] == rowIdx[q]) return true;
    if (rowIdx[p] < rowIdx[q])
      p++;
    else
      q++;
  }
  return false;
}

}  // namespace

int32_t jtjCountBuiltin(OBX_context *ctx, int32_t, int32_t c, int64_t, const int32_t *rowIdx,
                        const int64_t *colStarts, int64_t *count) {
  ProfileScope profile(ctx, kWallJtjPattern, &ctx->numATAStructures);
  // Each column contributes its diagonal entry, even when empty; the loops add only pairs with k >
  // j. A negative c counts as 0.
  int64_t total = std::max(c, 0);
  for (int32_t j = 0; j < c; j++)
    for (int32_t k = j + 1; k < c; k++)
      if (columnsMeet(rowIdx, colStarts, j, k)) total++;
  *count = total;
  return 0;
}

// Uses the same pair test as jtjCountBuiltin, so outputs sized by that count fit exactly. With
// three columns of which only 0 and 2 meet, it writes (0,0), (0,2), (1,1), (2,2).
void jtjPatternBuiltin(OBX_context *ctx, int32_t, int32_t c, int64_t, const int32_t *rowIdx,
                       const int64_t *colStarts, int64_t *count, int32_t *outRows,
                       int32_t *outCols) {
  ProfileScope profile(ctx, kWallJtjPattern, &ctx->numATAStructures);
  int64_t p = 0;
  for (int32_t j = 0; j < c; j++) {
    outRows[p] = j;
    outCols[p++] = j;
    for (int32_t k = j + 1; k < c; k++) {
      if (columnsMeet(rowIdx, colStarts, j, k)) {
        outRows[p] = j;
        outCols[p++] = k;
      }
    }
  }
  *count = p;
}

void jtjProductBuiltin(OBX_context *ctx, int32_t mode, int32_t r, int32_t c, int64_t,
                       const double *values, const int32_t *rowIdx, const int64_t *colStarts,
                       int64_t nnzOut, int32_t *outRows, int32_t *outCols, double *outValues) {
  ProfileScope profile(ctx, kWallJtjProduct, &ctx->numATAProducts);
  if (r < 0 || c < 0) return;
  // The work arrays are sized by the entries the column pointers hold.
  const int64_t nnz = colStarts[c];
  // Has to precede the counting loop, which uses each row index as a subscript.
  checkIndexRange(ctx, "jtjProductBuiltin", nnz, rowIdx, r);
  // Row lists of A: for row i, its columns (ascending) and the positions of its values.
  TempArray<int64_t> rowStarts(ctx, static_cast<int64_t>(r) + 1);
  TempArray<int32_t> rowCols(ctx, nnz);
  TempArray<int64_t> rowPos(ctx, nnz);
  // Row i is counted at i + 1, so the running sum turns counts into starts. Row indexes 0, 2, 0
  // with r = 3 give {0, 2, 0, 1}, then {0, 2, 2, 3}.
  for (int64_t q = 0; q < nnz; q++) rowStarts[rowIdx[q] + 1]++;
  for (int32_t i = 0; i < r; i++) rowStarts[i + 1] += rowStarts[i];
  // Taking the columns in ascending order keeps each row list ascending. Placing entries advances
  // the starts, here to {2, 2, 3, 3}.
  for (int32_t j = 0; j < c; j++) {
    for (int64_t q = colStarts[j]; q < colStarts[j + 1]; q++) {
      const int64_t dest = rowStarts[rowIdx[q]]++;
      rowCols[dest] = j;
      rowPos[dest] = q;
    }
  }
  // Each start has moved to the start of the next row, so shifting by one restores {0, 2, 2, 3}.
  // Going downwards reads each entry before it is overwritten.
  for (int32_t i = r; i > 0; i--) rowStarts[i] = rowStarts[i - 1];
  rowStarts[0] = 0;

  if (mode == 1) std::fill(outValues, outValues + nnzOut, 0.0);
  // slot[k]: output position of (j, k) in the current output row j, or -1.
  TempArray<int64_t> slot(ctx, c);
  std::fill(slot.get(), slot.get() + c, -1);
  TempArray<int32_t> rowEntries(ctx, c);
  int64_t p = 0;
  // Gives (j, k) its output position, assigning the next free one on first use. Positions do not
  // depend on the mode, so pattern and values agree for the same matrix.
  const auto take = [&](int32_t j, int32_t k) {
    if (slot[k] >= 0) return slot[k];
    if (p >= nnzOut) {
      logPrintf(ctx, "ERROR: Product pattern exceeds its %lld entries.\n",
                static_cast<long long>(nnzOut));
      errorExit(ctx, OBX_RC_INTERNAL_ERROR);
    }
    if (mode == 0) {
      outRows[p] = j;
      outCols[p] = k;
    }
    return slot[k] = p++;
  };
  for (int32_t j = 0; j < c; j++) {
    int32_t used = 0;
    if (colStarts[j] == colStarts[j + 1]) {
      take(j, j);
      rowEntries[used++] = j;
    }
    // Column j is itself in each of these row lists, so the diagonal is the first entry of its
    // output row.
    for (int64_t q = colStarts[j]; q < colStarts[j + 1]; q++) {
      const int32_t i = rowIdx[q];
      for (int64_t t = rowStarts[i]; t < rowStarts[i + 1]; t++) {
        const int32_t k = rowCols[t];
        if (k < j) continue;
        // Must come before take, which fills the slot and would hide that k is new.
        if (slot[k] < 0) rowEntries[used++] = k;
        const int64_t pos = take(j, k);
        // Column 0 with 2 and 3 in rows 0 and 1, and column 1 with 4 in row 1, give (0,0) = 4 + 9
        // = 13, (0,1) = 12 and (1,1) = 16.
        if (mode == 1) outValues[pos] += values[q] * values[rowPos[t]];
      }
    }
    // Clears only the slots this row used, which avoids a pass over all c columns.
    for (int32_t e = 0; e < used; e++) slot[rowEntries[e]] = -1;
  }
}
