// The upper triangle of JᵀJ for a compressed-row J (pattern once, values on demand), the
// Gauss-Newton arrays of a least-squares problem, and built-in JᵀJ for compressed columns.
// Status of the handle-based operations: 0 success, 1 allocation failure, -1 other failure.
#pragma once

#include <stdint.h>

#include "core/context.h"

// nnzOut = entries of the upper triangle of JᵀJ (J: r x c, 0-based rows; cols32 is not read).
int32_t jtjStructure(OBX_context *ctx, int32_t r, int32_t c, int64_t nnz, int64_t *rowStarts,
                     const int32_t *cols32, int64_t *cols64, int64_t *nnzOut);
// Mode 0 writes the pattern (rows ascending, columns ascending within a row), mode 1 the values
// at the same positions, other modes nothing. nnzOut is the length of the outputs.
int32_t jtjProduct(OBX_context *ctx, int32_t mode, int32_t r, int32_t c, int64_t nnz,
                   double *values, int64_t *rowStarts, const int32_t *cols32, int64_t *cols64,
                   int64_t nnzOut, int32_t *outRows, int32_t *outCols, double *outValues);

// Made at the start of each least-squares solve: with Gauss-Newton (hessoptUsed 7) the residual
// Jacobian in compressed rows and, unless the algorithm applies JᵀJ by products (jtjSparse 1),
// the pattern of JᵀJ in app_hessIndexRows/Cols (app_nnzH entries).
int32_t setupJtjArrays(OBX_context *ctx, int32_t *jtjSparse);
void freeJtjArrays(OBX_context *ctx);

// Built-in JᵀJ for A in compressed columns (c columns, colStarts[c+1], row indexes ascending
// within each column). The count and pattern list every pair of columns whose rows meet, the
// diagonal always, as (row j, column k), j <= k, both ascending. The product writes each output
// row in the order its entries are first met (an empty column gives (j, j) with value 0);
// mode 0 pattern, mode 1 values (zeroed first), over nnzOut entries.
int32_t jtjCountBuiltin(OBX_context *ctx, int32_t ignoredRows, int32_t c, int64_t ignoredNnz,
                        const int32_t *rowIdx, const int64_t *colStarts, int64_t *count);
void jtjPatternBuiltin(OBX_context *ctx, int32_t ignoredRows, int32_t c, int64_t ignoredNnz,
                       const int32_t *rowIdx, const int64_t *colStarts, int64_t *count,
                       int32_t *outRows, int32_t *outCols);
void jtjProductBuiltin(OBX_context *ctx, int32_t mode, int32_t r, int32_t c, int64_t nnz,
                       const double *values, const int32_t *rowIdx, const int64_t *colStarts,
                       int64_t nnzOut, int32_t *outRows, int32_t *outCols, double *outValues);
