// The evaluation wrappers: the only code that calls the application's evaluation routines.
// Every wrapper works on user-space arrays (app_n variables, app_m constraints or app_r
// residuals, the context's derivative patterns), times and counts the call, applies the
// evaluation limit, checks the values and turns the routine's code into the system's codes.
// Under the current interface the model's own structure (constants, linear, quadratic and
// L2-norm terms) is added, so callers always see the complete functions. For a least-squares
// model c holds the residuals and jac the residual Jacobian.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct EvalCallback;

// Objective and constraints at x: 0, or -401/-402/-411/-412 (values complete), -502
// (evaluation error: values untrusted, return code and status untouched), -504 or another
// negative code. objGrad and jac go to the older interface's function routine only.
int callbackForFC(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                  double *jac, void *user);

// One callback alone (finite differences): its objective part and its constraint or residual
// values, no model terms. Under the older interface, or with wholeModel set, callbackForFC.
int callbackForFinDiffFC(OBX_context *ctx, EvalCallback *cb, int wholeModel, const double *x,
                         double *obj, double *c, double *objGrad, double *jac, void *user);

// Adds the model's constants, linear, quadratic and L2-norm terms to obj and the m values of
// c: 0; -1 under the older interface (nothing added).
int addModelTerms(OBX_context *ctx, const double *x, double *obj, double *c);

// First derivatives at x (obj and c are the values at x): 1 success, 0 failure.
int callbackForGA(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                  double *jac, void *user);

// callbackForFC, then callbackForGA: 1 success, 0 failure.
int callbackForFCGA(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                    double *jac, void *user);

// First derivatives including the finite-difference parts: 0 success, -1 failure (the reason
// is in returnCode). bestX, bestObj and bestC are the optional incumbent record.
int evalGradient(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                 double *jac, double *bestX, double *bestObj, double *bestC, void *user);

// Hessian (requests EVALH, EVALH_NO_F into hess) or Hessian-vector product (EVALHV,
// EVALHV_NO_F: hessVec holds the vector on entry, the product on return): 1 or 0.
int callbackForH(OBX_context *ctx, int request, const double *x, const double *lambda,
                 double *obj, double *c, double *objGrad, double *jac, double *hess,
                 double *hessVec, void *user);

// The new-point notification: 1 (also without a routine under the current interface), 0.
int callbackForNewPoint(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                        const double *objGrad, double obj, const double *jac, void *user);

// Older interface's vector residual routines for the meta-solvers' forwarders: residuals at x
// (0 or a negative code), residual Jacobian (1 or 0).
int callbackForNLSR(OBX_context *ctx, const double *x, double *rsd, void *user);
int callbackForNLSRJac(OBX_context *ctx, const double *x, double *rsd, double *rsdJac,
                       void *user);

// Values (when wantValues) and first derivatives at the start point, on the context's own
// arrays: 0 with *status set to 2; -1 failure; -2 evaluation error.
int callbackEvalFCGAatX0(OBX_context *ctx, int32_t *status, int wantValues);

// xOut = x + h d with h = (1 + ||x||) 1e-7, for a Hessian-vector product by gradient
// differences (internal vectors).
void findiffHessVecPoint(OBX_context *ctx, int32_t n, const double *x, const double *d,
                         double *xOut, double *h);
