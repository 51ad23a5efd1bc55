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
// Sets to 0 the step entries of the fixed variables that are marked to honour their bounds.
void zeroHonouredFixedSteps(OBX_context *ctx, double *dx);
// r := a diag(d) v + b r over n entries.
void diagMatVec(OBX_context *ctx, int32_t n, const double *d, const double *v, double *r, double a,
                double b);

// Right-hand side of a second system into rhs (barLength + lambdaLength entries): j counts the
// second systems of the step from 1, F marks short-step corrections, mode is the mu rule;
// *noSystemOut is 1 when no system is needed.
void rhs2ndsystem(OBX_context *ctx, int32_t j, int32_t F, double mu, double alphaP, double alphaD,
                  const double *x, const double *lambda, const double *dx, const double *dlambda,
                  double *rhs, int32_t mode, int32_t *noSystemOut);
// Rating (lower is better) of barX + alphaP barDx, barLambda + alphaD barDlambda; with
// pureStepRule 1 - min(alphaP, alphaD). sigma is not read.
double trialPointQuality(OBX_context *ctx, int32_t pureStepRule, double *feasOut, double *dualOut,
                         double *complOut, double sigma, double alphaP, double alphaD,
                         double *centralityOut);

// The operations inertia control uses on the KKT system.
struct KktFactorOps {
  void (*values)(OBX_context *ctx, int32_t recompute);
  void (*factor)(OBX_context *ctx, int64_t expectedNegEig);
  void (*reset)(OBX_context *ctx, int32_t form);
};
// Number of negative eigenvalues the KKT matrix must have.
int64_t expectedNegEigs(const OBX_context *ctx);
// Refactorization limit L (L + 1 trials) of one inertia control.
int32_t refactorLimit(const OBX_context *ctx);
// Factors with growing pertH until the inertia is right; 1 when the factorization is usable
// (right inertia, or wrong inertia that is accepted), 0 when the step is rejected for inertia.
int32_t inertiaControl(OBX_context *ctx, const KktFactorOps &ops);
// barSigma (lambda s, floored at 2^-52), barSlackOverLambda and the KKT system's slack and row
// terms at the barrier point.
void barrierTermDiagonal(OBX_context *ctx);
