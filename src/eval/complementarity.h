// The complementarity pairs of the user's problem: x_a >= 0, x_b >= 0 and x_a * x_b = 0.
#pragma once

#include "core/context.h"

// The bound check of paired variables at the start of a solve: negative lower bounds of paired
// variables are raised to 0 in xLo. 1 when the bounds are acceptable, 0 when a pair has both
// lower bounds positive (the caller then stores -514).
int checkCompPairBounds(OBX_context *ctx, double *xLo);

// Kernels on the pairs of the internal problem (compVars1, compVars2). The pair multipliers are
// the last numCompPairs entries of the numMultipliers-long multiplier vector.

// Active-set multiplier estimate of each pair from grad (updated in place with the pair terms);
// returns the largest |grad_j| over the n internal variables.
double compMultiplierEstimate(OBX_context *ctx, const double *x, double *lambda, double *grad);
// Once per barrier iteration: raises the penalty rho of the pair products when the pairs make
// too little progress.
void compUpdatePenalty(OBX_context *ctx, const double *x);
// The Hessian position of every pair term for the Hessian option in effect (barrier start).
void compHessianPositions(OBX_context *ctx);
// The pair terms in the barrier Hessian values (barHessVal, indexed by position): the weight is
// added where a pair sits on a Hessian nonzero and set where its position was appended.
void compHessianValues(OBX_context *ctx);
// hv += the pair terms of the Hessian times v.
void compHessVecTerms(OBX_context *ctx, const double *v, double *hv);
// Largest min(|x_a·x_b|, |lam|, |lam·x_a·x_b|) over the pairs; 0 without pairs.
double compScaledError(OBX_context *ctx, const double *x, const double *lambda);
// Largest min(x_a, x_b) over the pairs, at least 0.
double compError(OBX_context *ctx, const double *x);
