// The equality-constrained QP (EQP) step of an active-set iteration on its working set, by a
// shifted KKT factorization (SQP) or by projected CG, the bound-safe fraction of the segment
// from the Cauchy point to the EQP point, the line searches along it, the merit backtracking of
// the SQP line search and two model-gradient helpers.
#pragma once

#include <stdint.h>

#include "core/context.h"

// EQP step within tangRadius for the gradient gE into step, its 2-norm into *norm: 0 when
// computed (or when the direct path gave up: asKktShiftFailed), 1 on failure (return code set
// when a limit was hit).
int32_t computeEqpStep(OBX_context *ctx, int32_t n, double tangRadius, const double *gE,
                       double *step, double *norm);

// tauEQP: the largest fraction of the segment p from x + dC that keeps the bounds of the
// variables outside the working set; blockMarks gets +1/-1 for variables blocking at once.
void computeTauEqp(OBX_context *ctx, int32_t n, const double *dC, const double *p,
                   const double *x, const double *lo, const double *up, double *tau,
                   int32_t *blockMarks, int32_t eqpExists);

// Step length along the segment into *alpha (and asAlphaEqp, asQd): 0, or 1 when a
// Hessian-vector product failed.
int32_t eqpLineSearch(OBX_context *ctx, double *alpha);

// Halving search on q(u + alpha p) from alpha0 until q <= R - s max(0, -g'(trial)); u may be
// NULL. Writes alpha, q, the trial step and its linear model l: 0, or 1 on a failed product.
int32_t eqpModelBacktrack(OBX_context *ctx, const double *u, const double *p, double nu,
                          double reference, double decrease, double alpha0, double *alpha,
                          double *q, double *trial, double *linModel);

// Projected search along dC + clamp(alpha p): step length, model value and linearized
// infeasibility of the chosen step: 0, or 1 on a failed product.
int32_t eqpProjectedSearch(OBX_context *ctx, const double *dC, const double *p, double nu,
                           double qCauchy, double alpha0, double *alpha, double *q,
                           double *theta);

// Next step length of the SQP merit backtracking (counter raised, previous trial updated).
double reduceMeritStep(int32_t linesearchType, int32_t radiusRatioFlag, double delta,
                       double stepNorm, double slope, double phi0, double phiAlpha,
                       double *prevPhi, double *prevAlpha, int32_t *backtracks,
                       double *firstFactor, double *alpha);

// out = g + A_r^T w, w_i = nu marks_i (equality rows) or -nu marks_i (inequality rows).
void penaltyModelGradient(OBX_context *ctx, int32_t n, double nu, const int32_t *marks,
                          const double *g, double *out);

// out = gradient + H d: 0, or 1 when the product failed.
int32_t modelGradientAtStep(OBX_context *ctx, int32_t n, const double *d, const double *gradient,
                            double *out);
