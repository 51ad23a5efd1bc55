// MINRES for symmetric (possibly indefinite) systems (A - shift I) x = b, with A given as one
// triangle of a symmetric matrix in 0-based coordinates. The arguments follow the published
// interface of the method (scalars by address), the context last.
#pragma once

#include <stdint.h>

#include "core/context.h"

// istop: -1 beta2 = 0 in the first iteration (x solves the system), 0 b = 0 (x = 0),
// 1 residual small relative to rtol, 2 residual at machine accuracy, 3 x grown too large,
// 4 A very ill-conditioned, 5 itnlim reached, 6 A not symmetric, 8 preconditioner indefinite.
// No preconditioner is supported: precon set ends the call with the internal error (-600).
// Returns 0.
int32_t minresSolve(const int32_t *n, const double *b, double *r1, double *r2, double *v,
                    double *w, double *w1, double *w2, double *x, double *y, const int64_t *nnz,
                    const double *values, const int32_t *rows, const int32_t *cols,
                    const void *ignored1, const void *ignored2, const void *ignored3,
                    const void *ignored4, const int32_t *checkA, const int32_t *precon,
                    const double *shift, const void *ignored5, const int32_t *itnlim,
                    const double *rtol, int32_t *istop, int32_t *itn, double *Anorm,
                    double *Acond, double *rnorm, double *ynorm, OBX_context *ctx);
