// The unbounded ray of an LP or QP: a step that no bound or row limits and along which the
// objective falls is lengthened until the objective passes objrange, so the termination test
// sees it at once.
#pragma once

#include "core/context.h"

// The factor by which the step d (n entries) from x lengthens into a point past objrange: the
// problem is an LP or a QP (linear rows or none) with its exact Hessian, the objective (obj,
// gradient grad at x) falls along d, it passes objrange at x + t d for the smallest doubling
// t > 1, and x + t d stays as feasible as x for every internal bound and row (c: the constraint
// values at x), up to 1e-10 of the size of the terms there. Returns 1 when d is no such ray.
double unboundedRayFactor(OBX_context *ctx, const double *x, const double *c, const double *d,
                          double obj, const double *grad);

// The lengthened step (n entries into step) along d as unboundedRayFactor finds it; for a QP
// whose d keeps a component along which the objective curves (the step of a shifted Hessian),
// that component is first taken out; a step that moves a variable towards a finite bound (the
// centring of a trust-region step) is also tried without those entries. Returns false when there
// is no such ray.
bool unboundedRayStep(OBX_context *ctx, const double *x, const double *c, const double *d,
                      double obj, const double *grad, double *step);

// The internal objective at x + step from its value obj and gradient grad at x: exact for an LP
// or a QP, where evaluating the quadratic terms far out on a ray cancels them in rounding.
double objectiveAlongRay(const OBX_context *ctx, double obj, const double *grad,
                         const double *step);

// The point x + step (n entries into y), each entry clipped to its finite internal bounds.
void pointAlongRay(const OBX_context *ctx, const double *x, const double *step, double *y);

// Whether the internal objective value, in user space, is past objrange in the direction of the
// objective goal.
bool beyondObjrange(const OBX_context *ctx, double internalObjective);

// Whether x (n internal entries, c its m constraint values) meets every internal bound within tol
// of the size of the point and every row within tol of the size of its terms: far out on a ray a
// row activity cannot be held to an absolute tolerance. Linear rows only (false otherwise).
bool feasibleRelativeToPoint(const OBX_context *ctx, const double *x, const double *c,
                             double tol);

// Whether x (n internal entries, c its m constraint values) meets every internal bound within
// target and every row within target or within a thousand rounding errors of the size of its
// terms, the latter for at least one row: such a violation is the rounding of a row activity
// far out, and shows no infeasibility. Linear rows only (false otherwise).
bool heldWithinRounding(const OBX_context *ctx, const double *x, const double *c,
                        double target);

// Lengthens barDx (all barrier entries) when the direct step from a point that meets the
// feasibility target is uncut, no slack decreases along it and unboundedRayFactor finds it a ray.
// Returns 1 when it lengthened the step.
int extendUnboundedRay(OBX_context *ctx);
