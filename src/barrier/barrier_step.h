// The Newton step of the interior-point method on the full KKT system: the Hessian of the
// barrier problem and its products, the direct step with inertia control and second systems,
// and the fraction-to-the-boundary rule.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Evaluates the Hessian of the Lagrangian at x with multipliers lambda (evalType 3, or 8
// without the objective) into the barrier Hessian: 0, or 1 when the user routine failed.
int barrierEvalHessian(OBX_context *ctx, int evalType, const double *x, const double *lambda,
                       const double *sigma);
// Hv = W v over barLength entries (Hv must not alias v): 0, or 1 when an evaluation failed.
int hessVecProduct(OBX_context *ctx, int reserved, int32_t n, int32_t numTerms, int64_t hessNnz,
                   const double *hessVals, const int32_t *hessRowIdx, const int64_t *hessRowStart,
                   const int32_t *hessColIdx, const double *sigma, const double *x,
                   const double *lambda, const double *v, double *Hv);
// One direct step; reuse 1 recomputes it from the factors of the previous call.
void barrierDirectStep(OBX_context *ctx, int reuse);
// Combined, primal and dual step lengths keeping x + a dx and lambda + a dlambda interior;
// termAlphaP/termAlphaD may be null.
void fractionToBoundary(OBX_context *ctx, const double *x, const double *dx, const double *lambda,
                        const double *dlambda, double *alphaOut, double tau, double *alphaPOut,
                        double *alphaDOut, double *termAlphaP, double *termAlphaD);
// r := a diag(d) v + b r over n entries.
void diagMatVec(OBX_context *ctx, int32_t n, const double *d, const double *v, double *r, double a,
                double b);
