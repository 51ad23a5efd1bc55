// Small services around the sparse products: the least-squares gradient, the sign changes of a
// maximized objective, the complementarity product sum, upper-triangle extraction of a
// symmetric matrix, and two debug printers.
#pragma once

#include <stdint.h>

#include "core/context.h"

// g[0..app_lsqN-1] = Jᵀ r over the user's residual Jacobian in coordinates; entries whose
// residual or variable index is out of range are skipped. Counted as an Aᵀ x product.
void lsqGradient(OBX_context *ctx, double *g);

// Negates the parts of an internal evaluation result that belong to a maximized objective: the
// objective and the multipliers always, the gradient after a gradient request (status 2 or 4,
// or option eval_fcga), the Hessian values or the Hessian-vector product after the matching
// request. Negation flips the sign bit (0.0 becomes -0.0).
void flipObjectiveSign(OBX_context *ctx, int32_t m, int32_t n, double *obj, double *objGrad,
                       int64_t nnzH, double *hessValues, double *lambda, const void *ignored,
                       double *hessVec);
// Negates lambda[0..m+n-1].
void flipMultiplierSigns(OBX_context *ctx, int32_t m, int32_t n, const void *ignored1,
                         const void *ignored2, const void *ignored3, const void *ignored4,
                         double *lambda);

// Σ x[compVars1[k]] x[compVars2[k]] over the numCompPairs complementarity pairs.
double compProductSum(OBX_context *ctx, const double *x);

// Copies the entries with idx2 >= idx1, in order; *count = number copied.
void copyUpperTriangle32(OBX_context *ignored, const double *values, const int64_t *idx1,
                         const int64_t *idx2, double *outValues, int32_t *outIdx1,
                         int32_t *outIdx2, int64_t nnz, int64_t *count);
// 1-based compressed rows: keeps the entries at or right of the diagonal (low 32 bits of the
// indexes compared and copied). Returns outNnz + 1, the final 1-based row pointer.
int64_t csrUpperPattern(OBX_context *ignored, int32_t n, int64_t ignoredNnz,
                        const int64_t *rowStarts, const int64_t *cols, int64_t *outRowStarts,
                        int32_t *outCols, int64_t *outNnz);
void csrUpperValues(OBX_context *ignored, int32_t n, int64_t ignoredNnz, const int64_t *rowStarts,
                    const int64_t *cols, const double *values, double *outValues);

// Debug printers through the log writer.
void printCooMatrix(OBX_context *ctx, int64_t nnz, const double *values, const int32_t *rows,
                    const int32_t *cols);
void printDenseMatrix(OBX_context *ctx, int64_t total, int32_t rowLength, const double *values);
