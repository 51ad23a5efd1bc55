// Coordinate lists to compressed rows or columns, and symmetric pattern expansion.
#include "core/sparse_convert.h"

#include <algorithm>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/sort.h"
#include "core/sparse_measures.h"
#include "core/vector.h"

namespace {

// Compressed storage by the major index (rows for compressed rows), entries in input order, then
// optionally each major line put in ascending minor order. The sort works in arrays of the
// longest line: a line can exceed the minor dimension when pairs repeat.
void compress64(OBX_context *ctx, int32_t sortLines, int32_t reportDuplicates, int32_t nMajor,
                int32_t nMinor, int64_t nnz, const int64_t *major, const int64_t *minor,
                int64_t *nnzOut, int64_t *starts, int32_t *minorOut, int64_t *map) {
  // One array serves three uses: entries per major line, the fill cursor of each line, and the
  // buckets of the minor sort. That is why its size is the larger of the two dimensions.
  TempArray<int32_t> counts(ctx, std::max(nMajor, nMinor));
  starts[0] = 0;
  // The narrowing cast keeps the low 32 bits, the same part that checkIndexRange tests, so a
  // checked index is a valid subscript here.
  for (int64_t e = 0; e < nnz; e++) counts[static_cast<int32_t>(major[e])]++;
  int64_t longest = 0;
  for (int32_t i = 0; i < nMajor; i++) {
    starts[i + 1] = starts[i] + counts[i];
    longest = std::max<int64_t>(longest, counts[i]);
  }
  // The counts now live on as differences in starts, so the array restarts at zero as the number
  // of entries already placed in each line.
  zeroIntVector(ctx, nMajor, 0, counts.get());
  for (int64_t e = 0; e < nnz; e++) {
    const int32_t line = static_cast<int32_t>(major[e]);
    const int64_t pos = starts[line] + counts[line]++;
    minorOut[pos] = static_cast<int32_t>(minor[e]);
    map[pos] = e;
  }

  if (sortLines && longest > 1) {
    TempArray<int32_t> keys(ctx, longest);
    TempArray<int32_t> perm(ctx, longest);
    TempArray<int64_t> mapCopy(ctx, longest);
    for (int32_t i = 0; i < nMajor; i++) {
      const int64_t first = starts[i];
      const int32_t length = static_cast<int32_t>(starts[i + 1] - first);
      // Equal neighbours count as sorted, so a skipped line keeps its input order among repeats,
      // just as the stable sort would leave it.
      if (length < 2 || std::is_sorted(minorOut + first, minorOut + first + length)) continue;
      // The keys are copied out because the sort writes its result straight back into this line of
      // minorOut.
      copyIntVector(ctx, length, minorOut + first, 1, keys.get(), 1);
      bucketSortInt32(keys.get(), minorOut + first, perm.get(), counts.get(), nMinor, length);
      copyLongVector(ctx, length, map + first, 1, mapCopy.get(), 1);
      // perm holds offsets within the line, so the map is rearranged from a copy. A line with
      // minors 5, 2 and map 7, 9 gets perm 1, 0 and ends as minors 2, 5 and map 9, 7.
      for (int32_t k = 0; k < length; k++) map[first + k] = mapCopy[perm[k]];
    }
  }

  if (reportDuplicates) {
    // Only neighbours are compared, so in an unsorted line a repeat shows up only when its entries
    // are adjacent. Three equal entries in a row log two messages.
    for (int32_t i = 0; i < nMajor; i++)
      for (int64_t k = starts[i] + 1; k < starts[i + 1]; k++)
        if (minorOut[k] == minorOut[k - 1]) logPrintf(ctx, "TBD: Handle Duplicate entry!\n");
  }
  *nnzOut = nnz;
}

// Compressed storage by the major index with the minor indexes ascending in every line: a
// counting sort by the minor index, then a stable placement by the major one.
void compressSorted(OBX_context *ctx, int32_t checkDuplicates, int32_t nMajor, int32_t nMinor,
                    int64_t nnz, const int32_t *major, const int32_t *minor, int64_t *nnzOut,
                    int64_t *starts, int32_t *minorOut, int64_t *positions) {
  TempArray<int32_t> sortedMinor(ctx, nnz);
  TempArray<int64_t> perm(ctx, nnz);
  TempArray<int64_t> counts(ctx, std::max(nMajor, nMinor));
  bucketSortInt(minor, sortedMinor.get(), perm.get(), counts.get(), nMinor, nnz);

  // The sort left its bucket starts in counts. Only the first nMajor elements are cleared, since
  // from here on the array is indexed by the major index.
  zeroLongVector(ctx, nMajor, 0, counts.get());
  for (int64_t e = 0; e < nnz; e++) counts[major[e]]++;
  starts[0] = 0;
  for (int32_t i = 0; i < nMajor; i++) starts[i + 1] = starts[i] + counts[i];
  zeroLongVector(ctx, nMajor, 0, counts.get());
  // Entries are visited in ascending minor order, so appending each to its major line leaves every
  // line ascending. Majors 1, 0, 1 with minors 2, 1, 0 give perm 2, 1, 0 and starts 0, 1, 3;
  // minorOut becomes 1, 0, 2 and positions 2, 0, 1. Note that positions runs from input entry to
  // place, the inverse of the map that compress64 fills.
  for (int64_t j = 0; j < nnz; j++) {
    const int64_t e = perm[j];
    const int64_t pos = starts[major[e]] + counts[major[e]]++;
    minorOut[pos] = sortedMinor[j];
    positions[e] = pos;
  }
  *nnzOut = nnz;

  if (!checkDuplicates) return;
  // Lines are ascending here, so equal minors are adjacent and one pass over neighbours finds each
  // repeat. The outputs are already filled when this runs.
  for (int32_t i = 0; i < nMajor; i++) {
    for (int64_t k = starts[i] + 1; k < starts[i + 1]; k++) {
      if (minorOut[k] == minorOut[k - 1]) {
        // Callers that ask for the check guarantee unique pairs: a repeat is an internal error.
        logPrintf(ctx, "TBD: Add handling for duplicate entries (%lld/%lld)\n",
                  static_cast<long long>(k - 1), static_cast<long long>(k));
        errorExit(ctx, OBX_RC_INTERNAL_ERROR);
      }
    }
  }
}

}  // namespace

void tripletsToCsr64(OBX_context *ctx, int32_t sortRows, int32_t reportDuplicates, int32_t nrows,
                     int32_t ncols, int64_t nnz, const int64_t *rows, const int64_t *cols,
                     int64_t *nnzOut, int64_t *rowStarts, int32_t *colsOut, int64_t *map) {
  // Both index lists are checked first because compress64 uses them as subscripts without any test
  // of its own.
  checkIndexRange(ctx, "tripletsToCsr64", nnz, rows, nrows);
  checkIndexRange(ctx, "tripletsToCsr64", nnz, cols, ncols);
  compress64(ctx, sortRows, reportDuplicates, nrows, ncols, nnz, rows, cols, nnzOut, rowStarts,
             colsOut, map);
}

void tripletsToCsc64(OBX_context *ctx, int32_t sortCols, int32_t reportDuplicates, int32_t nrows,
                     int32_t ncols, int64_t nnz, const int64_t *rows, const int64_t *cols,
                     int64_t *nnzOut, int32_t *rowsOut, int64_t *colStarts, int64_t *map) {
  checkIndexRange(ctx, "tripletsToCsc64", nnz, rows, nrows);
  checkIndexRange(ctx, "tripletsToCsc64", nnz, cols, ncols);
  // Columns take the major role, so the dimensions and the index lists are both passed in swapped
  // order.
  compress64(ctx, sortCols, reportDuplicates, ncols, nrows, nnz, cols, rows, nnzOut, colStarts,
             rowsOut, map);
}

// The parameters name columns before rows, both for the dimensions and for the index lists, unlike
// the 64-bit forms.
void tripletsToCsr(OBX_context *ctx, int32_t, int32_t checkDuplicates, int32_t ncols,
                   int32_t nrows, int64_t nnz, const int32_t *cols, const int32_t *rows,
                   int64_t *nnzOut, int32_t *colsOut, int64_t *rowStarts, int64_t *positions) {
  checkIndexRange(ctx, "tripletsToCsr", nnz, rows, nrows);
  checkIndexRange(ctx, "tripletsToCsr", nnz, cols, ncols);
  compressSorted(ctx, checkDuplicates, nrows, ncols, nnz, rows, cols, nnzOut, rowStarts, colsOut,
                 positions);
}

void tripletsToCsc(OBX_context *ctx, int32_t, int32_t checkDuplicates, int32_t ncols,
                   int32_t nrows, int64_t nnz, const int32_t *cols, const int32_t *rows,
                   int64_t *nnzOut, int64_t *colStarts, int32_t *rowsOut, int64_t *positions) {
  checkIndexRange(ctx, "tripletsToCsc", nnz, rows, nrows);
  checkIndexRange(ctx, "tripletsToCsc", nnz, cols, ncols);
  compressSorted(ctx, checkDuplicates, ncols, nrows, nnz, cols, rows, nnzOut, colStarts, rowsOut,
                 positions);
}

void expandSymmetricPattern(OBX_context *ctx, int32_t n, const int32_t *rowCounts,
                            const int64_t *rowStarts, const int32_t *cols, int32_t *fullCounts,
                            int64_t *fullRowStarts, int32_t *fullCols) {
  // The counts below hold only when every row has its diagonal once and no index strays.
  for (int32_t i = 0; i < n; i++) {
    // The range check must come before the counting below, which uses the column indexes as
    // subscripts of fill.
    checkIndexRange(ctx, "expandSymmetricPattern", rowCounts[i], cols + rowStarts[i], n);
    int32_t diagonals = 0;
    for (int64_t k = rowStarts[i]; k < rowStarts[i] + rowCounts[i]; k++)
      if (cols[k] == i) diagonals++;
    if (diagonals != 1) {
      logPrintf(ctx, "ERROR: Row %d holds its diagonal entry %d times in %s().\n", i, diagonals,
                "expandSymmetricPattern");
      errorExit(ctx, OBX_RC_INTERNAL_ERROR);
    }
  }
  // An empty matrix still gets its single row start; fullCounts and fullCols are left untouched.
  if (n < 1) {
    fullRowStarts[0] = 0;
    return;
  }
  TempArray<int64_t> fill(ctx, n);
  // fill[j] becomes the number of stored entries in column j, which is what row j gains from
  // mirroring, plus its diagonal.
  for (int32_t i = 0; i < n; i++)
    for (int64_t k = rowStarts[i]; k < rowStarts[i] + rowCounts[i]; k++) fill[cols[k]]++;
  fullRowStarts[0] = 0;
  for (int32_t i = 0; i < n; i++) {
    // The diagonal is in both the row count and the column count, hence the minus one. With rows
    // {0, 1} and {1}, rowCounts 2, 1 and fill 1, 2 give full counts 2, 2.
    fullCounts[i] = static_cast<int32_t>(rowCounts[i] + fill[i] - 1);
    fullRowStarts[i + 1] = fullRowStarts[i] + fullCounts[i];
  }
  // From counts to cursors: fill[i] is now the number of entries already written to full row i.
  zeroLongVector(ctx, n, 0, fill.get());
  for (int32_t i = 0; i < n; i++) {
    for (int64_t k = rowStarts[i]; k < rowStarts[i] + rowCounts[i]; k++) {
      const int32_t j = cols[k];
      fullCols[fullRowStarts[i] + fill[i]++] = j;
      // The diagonal is its own mirror and is written once. If the stored triangle has ascending
      // columns, the full rows come out ascending too, because mirrored entries arrive in order of
      // their source row. The example above yields 0, 1, 0, 1.
      if (j != i) fullCols[fullRowStarts[j] + fill[j]++] = i;
    }
  }
}

// Repeats the walk of expandSymmetricPattern, with the same row order and cursor steps, so each
// value lands on its column index. Changing the order in one of them breaks the match. No index is
// checked here, and rows must be stored without gaps, since each ends where the next begins.
void expandSymmetricValues(OBX_context *ctx, int32_t n, const int64_t *rowStarts,
                           const int32_t *cols, const double *values,
                           const int64_t *fullRowStarts, double *fullValues) {
  if (n < 1) return;
  TempArray<int64_t> fill(ctx, n);
  for (int32_t i = 0; i < n; i++) {
    for (int64_t k = rowStarts[i]; k < rowStarts[i + 1]; k++) {
      const int32_t j = cols[k];
      fullValues[fullRowStarts[i] + fill[i]++] = values[k];
      if (j != i) fullValues[fullRowStarts[j] + fill[j]++] = values[k];
    }
  }
}
