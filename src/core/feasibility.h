// Feasibility measures of a point: the feasibility test against per-item tolerances and the sum
// and the largest of the bound violations. A bound is finite when it lies strictly inside
// (-bndrange, bndrange); infinite bounds are never violated.
#pragma once

#include <stdint.h>

#include "core/context.h"

// 1 when the point is feasible, else 0. Without per-item tolerances (app_feastolsGiven 0) the
// result is feasError <= tol alone; with them every constraint, variable and complementarity
// pair is checked against its own positive tolerance or tol.
int isFeasiblePoint(OBX_context *ctx, int32_t n, int32_t m, const double *x, const double *xLo,
                    const double *xUp, double feasError, double tol, const double *c,
                    const double *cLo, const double *cUp);

// Sums of the violations of the variable and of the constraint bounds; returns their sum.
double sumBoundViolation(OBX_context *ctx, int32_t n, int32_t m, const double *x,
                         const double *xLo, const double *xUp, const double *c, const double *cLo,
                         const double *cUp, double *varSum, double *conSum);

// Largest violations of the variable and of the constraint bounds; returns the larger.
double maxBoundViolation(OBX_context *ctx, int32_t n, int32_t m, const double *x,
                         const double *xLo, const double *xUp, const double *c, const double *cLo,
                         const double *cUp, double *varMax, double *conMax);

// Largest violation of the user's problem at (x, c): its variable and constraint bounds and its
// complementarity pairs (min(x_a, x_b) of a pair, at least 0).
double maxPointViolation(OBX_context *ctx, const double *x, const double *c);
