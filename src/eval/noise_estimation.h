// Noise of the objective for the finite-difference steps, and the test that stops an algorithm
// once its optimality error is within the error of the forward-difference gradient.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Relative noise of the objective at x by a table of forward differences along a fixed
// direction; sets findiffErrBound (2^-52 when no estimate is found), findiffCurvFactor and
// findiffEstIter. evalsUsed gets the function evaluations used per callback. Returns 1 on
// success (also when skipped for an objective that is not general), 0 when no estimate was
// found, -1 when the last attempt found the values varying too much.
int estimateNoise(OBX_context *ctx, const double *x, int32_t *evalsUsed);

// The algorithms' rule for a new estimate at their current point x: at least 10 iterations
// since the last one, findiff_estnoise on, and either a bound above 2^-52 or findiff_estnoise 2.
// Runs estimateNoise then and returns 1, else returns 0 without any evaluation.
int reestimateNoise(OBX_context *ctx, const double *x);

// 1 when the algorithm should stop because its optimality error is explained by the error
// of the finite-difference gradient, else 0.
int terminateOnFDError(OBX_context *ctx, double optTol, double minOptErr);

// Fills findiffErrBounds at x and lambda: 0, or the failure of the lowest failing variable.
int computeFDErrorBounds(OBX_context *ctx, const double *x, const double *lambda);

// Adds variable i's gradient error bound; baseLag holds each callback's Lagrangian at x.
// 0, 1 when the Lagrangian jumps, or the failure code of an evaluation.
int computeFDErrorBoundVar(OBX_context *ctx, const double *x, const double *lambda,
                           const double *baseLag, int32_t i, int32_t numCallbacks);
