// Sparse matrix-vector products with Jacobians (A x, Aᵀ x) and symmetric Hessians (H x) in
// compressed rows or coordinates, 0- or 1-based by a per-call flag. Every product clears y
// first (except cooSymMatVecAdd) and, with option debug 1, is timed in wall slot 34 (A x),
// 35 (Aᵀ x) or 36 (H x) and counted in numAvProducts, numATvProducts or numHvProducts.
// Symmetric matrices hold one triangle; callers store the upper one. Indexes are the callers'
// responsibility, except that the coordinate products skip entries whose row is out of range.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct SparseMatrix;

// Compressed rows with 64-bit column indexes. With option blasoption 1 the product goes through
// a sparse handle: a one-off handle over the arrays when createHandle is set, else the handle
// stored at storedHandle (NULL or a missing handle fails); any failing handle call falls back
// to the built-in loop (logged with debug 1).
void jacTransVecMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t c, int32_t r,
                    int64_t nnz, SparseMatrix *const *storedHandle, const double *values,
                    const int64_t *rowStarts, const int64_t *cols, const double *x, double *y);
void jacVecMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t c, int32_t r,
               int64_t nnz, SparseMatrix *const *storedHandle, const double *values,
               const int64_t *rowStarts, const int64_t *cols, const double *x, double *y);
// The handle path is taken only for large matrices (rowStarts[n] >= 1000000) with more than one
// thread available.
void hessVecCsrMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t n,
                   SparseMatrix *const *storedHandle, const double *values,
                   const int64_t *rowStarts, const int64_t *cols, const double *x, double *y);

// Compressed rows with 32-bit column indexes, built-in loops only.
void hessVecCsr(OBX_context *ctx, int32_t oneBased, int32_t n, const double *values,
                const int64_t *rowStarts, const int32_t *cols, const double *x, double *y);
void jacTransVecCsr(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
                    const double *values, const int64_t *rowStarts, const int32_t *cols,
                    const double *x, double *y);
void jacVecCsr(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
               const double *values, const int64_t *rowStarts, const int32_t *cols,
               const double *x, double *y);

// Coordinates.
void cooMatTransVec(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
                    const double *values, const int32_t *rows, const int32_t *cols,
                    const double *x, double *y);
void cooMatTransVec64(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
                      const double *values, const int64_t *rows, const int64_t *cols,
                      const double *x, double *y);
void cooMatVec(OBX_context *ctx, int32_t oneBased, int32_t ignored, int32_t r, int64_t nnz,
               const double *values, const int32_t *rows, const int32_t *cols, const double *x,
               double *y);
void cooSymMatVec(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz, const double *values,
                  const int32_t *first, const int32_t *second, const double *x, double *y);
// y += H x.
void cooSymMatVecAdd(OBX_context *ctx, int32_t oneBased, int32_t ignored, int64_t nnz,
                     const double *values, const int32_t *first, const int32_t *second,
                     const double *x, double *y);
