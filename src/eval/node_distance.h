// The distance objective of the mixed-integer node sub-problems (feasibility with fixed
// integers, feasibility pump): it replaces the objective in function values and gradients, and
// the root objective's curvature is taken out of the Lagrangian Hessian.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct NODEevalData;

// The node record when ctx is a node sub-problem whose objective is a distance, else NULL.
const NODEevalData *distanceObjective(const OBX_context *ctx, void *user);

// obj := the distance at x (assigned, never added).
void distanceValue(const OBX_context *ctx, const NODEevalData *node, const double *x,
                   double *obj);
// Gradient entries of the root and auxiliary variables := those of the distance.
void distanceGradient(const OBX_context *ctx, const NODEevalData *node, double *objGrad);

// What a Hessian request of a distance sub-problem does with its result.
enum class DistanceHessian { kUnchanged, kScaled, kZeroed };

// Decides the treatment of one Hessian request. When the root objective is not linear, sigma
// is not 0 and a nonlinear root constraint has a nonzero multiplier, the routines are to be
// handed scaledLambda (app_m + app_n entries, filled here): the multipliers with their
// root-constraint part scaled by 1e20; the result is then scaled back. With no such multiplier
// the result is zeroed. The caller's multipliers are never changed.
DistanceHessian distanceHessianPlan(const OBX_context *ctx, const NODEevalData *node,
                                    double sigma, const double *lambda, double *scaledLambda);
void finishDistanceHessian(const OBX_context *ctx, const NODEevalData *node,
                           DistanceHessian plan, int request, double *hess, double *hessVec);
