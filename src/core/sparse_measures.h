// Row (or column) measures of coordinate matrices, zero fills of index arrays, and two multiplier
// utilities: clipping multipliers to the signs their bounds allow, and the Lagrangian gradient.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Set n entries to 0; counted as BLAS calls with option debug 1. Nothing for n < 1.
void zeroLongVector(OBX_context *ctx, int64_t n, int32_t ignored, int64_t *array);
void zeroIntVector(OBX_context *ctx, int64_t n, int32_t ignored, int32_t *array);

// out[i] = Σ |value| over the entries with 1-based index i+1.
void sparseAbsSums(OBX_context *ctx, int32_t n, int64_t nnz, const double *values,
                   const int32_t *idx, const void *ignored, double *out);
// out[i] = √(Σ value²) over the entries with index i (i+1 when oneBased).
void sparseEuclideanNorms(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz,
                          const double *values, const int32_t *idx, const void *ignored,
                          double *out);
// out[i] = Σ value² (squared norms, no square root).
void sparseSquareSums(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz,
                      const double *values, const int32_t *idx, const void *ignored, double *out);
// Entries whose index lies outside the n outputs are skipped by the three measures above.

// Clips lambda (m constraint multipliers, then n bound multipliers) to the signs that the bound
// kinds allow: 0 none (multiplier 0), 1 lower (<= 0), 2 upper (>= 0), 3 both (by the nearer
// bound, the lower one on ties), other kinds unchanged.
void correctMultiplierSigns(OBX_context *ctx, int32_t m, const int32_t *conKinds,
                            const double *cLo, const double *cUp, const double *c, int32_t n,
                            const int32_t *varKinds, const double *xLo, const double *xUp,
                            const double *x, double *lambda);

// g = objGrad + Jᵀ lambda[0..m-1] + lambda[m..m+n-1]; returns max |g_i| (0 when n < 1).
// Jacobian entries with an index out of range are skipped. The context is not used.
double lagrangianGradient(OBX_context *ctx, int32_t n, int32_t m, int64_t nnzJ,
                          const int32_t *jacCons, const int32_t *jacVars, const double *jacValues,
                          const double *objGrad, const double *lambda, const void *ignored,
                          double *g);
