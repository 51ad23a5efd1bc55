// Debug dumps of vectors and sparse matrices, to the log or to text files.
#include <stdio.h>

#include "core/log.h"
#include "core/utilities.h"

namespace {

// Per-line dump of compressed rows or columns; minor holds the other index of each entry.
void dumpCompressed(const char *label, int32_t count, const double *values, const int32_t *start,
                    const int32_t *minor, const char *path, int32_t base) {
  // Mode "w" replaces an earlier dump at the same path; if the file cannot be opened, the dump is
  // silently skipped.
  FILE *f = fopen(path, "w");
  if (f == nullptr) return;
  for (int32_t r = 0; r < count; r++) {
    // start needs count + 1 entries. With base 1 and start = {1, 3, 4}, row 0 covers positions 0
    // to 1 and row 1 position 2; end is exclusive.
    const int32_t begin = start[r] - base;
    const int32_t end = start[r + 1] - base;
    fprintf(f, "%s %d, (%d, %d), \n", label, r, begin, end);
    for (int32_t k = begin; k < end; k++) {
      // The last entry ends the text line. An empty row or column prints only its label line,
      // because the loop body never runs.
      if (k < end - 1)
        fprintf(f, " (%d, %1.12f) ; ", minor[k] - base, values[k]);
      else
        fprintf(f, "(%d, %1.12f)\n", minor[k] - base, values[k]);
    }
  }
  fclose(f);
}

}  // namespace

void logVector(OBX_context *ctx, const double *x, int32_t n) {
  logPrintf(ctx, "v=\n");
  for (int32_t i = 0; i < n; i++) logPrintf(ctx, "%1.6f\n", x[i]);
}

void dumpVector(int32_t n, const double *x, const char *path) {
  FILE *f = fopen(path, "w");
  if (f == nullptr) return;
  for (int32_t i = 0; i < n; i++) fprintf(f, "%d ; %1.12f\n", i, x[i]);
  fclose(f);
}

void dumpMatrixCoordinates(int64_t nnz, const double *values, const int32_t *rowIdx,
                           const int32_t *colIdx, const char *path, int32_t base) {
  FILE *f = fopen(path, "w");
  if (f == nullptr) return;
  // The printed indices are zero-based whichever base the caller's arrays use; values is always
  // indexed from 0.
  for (int64_t k = 0; k < nnz; k++)
    fprintf(f, "%d ; %d ; %1.12f\n", rowIdx[k] - base, colIdx[k] - base, values[k]);
  fclose(f);
}

void dumpMatrixByRows(int32_t nrows, const double *values, const int32_t *rowStart,
                      const int32_t *colIdx, const char *path, int32_t base) {
  dumpCompressed("Row", nrows, values, rowStart, colIdx, path, base);
}

void dumpMatrixByColumns(int32_t ncols, const double *values, const int32_t *rowIdx,
                         const int32_t *colStart, const char *path, int32_t base) {
  // The start array goes before the index array here, the reverse of this function's own parameter
  // order.
  dumpCompressed("Column", ncols, values, colStart, rowIdx, path, base);
}
