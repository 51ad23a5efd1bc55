// The unbounded ray of an LP or QP: a step that no bound or row limits and along which the
// objective falls is lengthened until the objective passes objrange, so the termination test
// sees it at once.
#pragma once

#include "core/context.h"

// The factor by which the step d (n entries) from x lengthens into a point past objrange: the
// problem is an LP or a QP with its exact Hessian, the objective (obj, gradient grad at x) falls
// along d, it passes objrange at x + t d for the smallest doubling t > 1, and x + t d stays as
// feasible as x for every internal bound and row (c: the constraint values at x). Returns 1 when
// d is no such ray.
double unboundedRayFactor(OBX_context *ctx, const double *x, const double *c, const double *d,
                          double obj, const double *grad);

// Lengthens barDx (all barrier entries) when the direct step is uncut, no slack decreases along
// it and unboundedRayFactor finds it a ray. Returns 1 when it lengthened the step.
int extendUnboundedRay(OBX_context *ctx);
