// The pattern and values of the sum of two sparse n x n matrices given as 0-based coordinate
// lists grouped by row in increasing row order (any column order, repeats allowed). Output
// rows ascend; within a row come A's columns in first-appearance order, then B's new ones; each
// value is the sum of every entry of A and B at that position. Modes: 0 pattern, 1 values,
// 2 both, anything else nothing. nnzOut is the count from combinedPatternCount.
#pragma once

#include <stdint.h>

#include "core/context.h"

int32_t combinedPatternCount(OBX_context *ctx, int32_t n, int64_t nnzA, const int32_t *rowsA,
                             const int32_t *colsA, int64_t nnzB, const int32_t *rowsB,
                             const int32_t *colsB, int64_t *nnzOut);
// Coordinates out.
int32_t combineSparseMatrices(OBX_context *ctx, int32_t mode, int32_t n, int64_t nnzA,
                              const int32_t *rowsA, const int32_t *colsA, const double *valuesA,
                              int64_t nnzB, const int32_t *rowsB, const int32_t *colsB,
                              const double *valuesB, int64_t nnzOut, int32_t *outRows,
                              int32_t *outCols, double *outValues);
// Compressed rows out (outRowStarts[n+1], outRowStarts[n] = nnzOut).
int32_t combineSparseMatrices64(OBX_context *ctx, int32_t mode, int32_t n, int64_t nnzA,
                                const int32_t *rowsA, const int32_t *colsA, const double *valuesA,
                                int64_t nnzB, const int32_t *rowsB, const int32_t *colsB,
                                const double *valuesB, int64_t nnzOut, int64_t *outRowStarts,
                                int64_t *outCols, double *outValues);
