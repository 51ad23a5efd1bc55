// Hessian of the Lagrangian L = f - sum y_r r_r over the active-set rows: the stored matrix,
// evaluated (or updated by a quasi-Newton rule) once per accepted iterate, and its products
// with vectors by the Hessian option in effect.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The stored Hessian of the internal problem at x with row multipliers y (initial 1: first call
// of a run). 0, or 1 when the evaluation callback failed.
int32_t evalActiveSetHessian(OBX_context *ctx, int32_t initial, int32_t request, const double *x,
                             const double *y);

// hv = H v by the Hessian option in effect. 0, or 1 on failure (return code -502 and status 5
// for an undefined value).
int32_t evalHessVecProduct(OBX_context *ctx, int32_t request, int32_t n, int64_t nnzH,
                           const int32_t *hessRows, const int32_t *hessCols,
                           const int64_t *hessRowStart, const double *x, const double *y,
                           const double *v, double *hv);

// hv = H v with the stored Hessian (0-based upper triangle; row-compressed when hessRowStart is
// given) plus the complementarity pair terms.
void storedHessVecProduct(OBX_context *ctx, int32_t n, int64_t nnzH, const int32_t *hessRows,
                          const int32_t *hessCols, const int64_t *hessRowStart, const double *y,
                          const double *v, double *hv);
