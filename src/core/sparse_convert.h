// Conversions of coordinate lists (0-based) to compressed rows or columns with a map between the
// two orders, and the expansion of a stored symmetric triangle to both triangles.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Compressed rows of an nrows x ncols matrix from int64 index arrays (low 32 bits used).
// rowStarts[nrows+1]; colsOut[nnz]; map[position] = input entry stored there. Entries go in
// input order; with sortRows each row is put in ascending column order (stable), with
// reportDuplicates repeated columns are logged. No mirrored entries are added.
void tripletsToCsr64(OBX_context *ctx, int32_t sortRows, int32_t reportDuplicates, int32_t nrows,
                     int32_t ncols, int64_t nnz, const int64_t *rows, const int64_t *cols,
                     int64_t *nnzOut, int64_t *rowStarts, int32_t *colsOut, int64_t *map);
// The same by columns.
void tripletsToCsc64(OBX_context *ctx, int32_t sortCols, int32_t reportDuplicates, int32_t nrows,
                     int32_t ncols, int64_t nnz, const int64_t *rows, const int64_t *cols,
                     int64_t *nnzOut, int32_t *rowsOut, int64_t *colStarts, int64_t *map);

// Compressed rows, columns ascending in every row (equal columns in input order);
// positions[input entry] = its position. With checkDuplicates a repeated (row, column) pair ends
// the call with the internal error (-600).
void tripletsToCsr(OBX_context *ctx, int32_t ignored, int32_t checkDuplicates, int32_t ncols,
                   int32_t nrows, int64_t nnz, const int32_t *cols, const int32_t *rows,
                   int64_t *nnzOut, int32_t *colsOut, int64_t *rowStarts, int64_t *positions);
// Compressed columns, rows ascending in every column.
void tripletsToCsc(OBX_context *ctx, int32_t ignored, int32_t checkDuplicates, int32_t ncols,
                   int32_t nrows, int64_t nnz, const int32_t *cols, const int32_t *rows,
                   int64_t *nnzOut, int64_t *colStarts, int32_t *rowsOut, int64_t *positions);

// Pattern of both triangles from one stored triangle in compressed rows (row i at
// rowStarts[i] .. rowStarts[i] + rowCounts[i] - 1, its diagonal entry exactly once).
void expandSymmetricPattern(OBX_context *ctx, int32_t n, const int32_t *rowCounts,
                            const int64_t *rowStarts, const int32_t *cols, int32_t *fullCounts,
                            int64_t *fullRowStarts, int32_t *fullCols);
// Values of the stored triangle (row i at rowStarts[i] .. rowStarts[i+1] - 1) put at the
// positions that expandSymmetricPattern filled.
void expandSymmetricValues(OBX_context *ctx, int32_t n, const int64_t *rowStarts,
                           const int32_t *cols, const double *values,
                           const int64_t *fullRowStarts, double *fullValues);
