// The two roads behind each evaluation wrapper: the older interface's routines stored in the
// context, and the current interface's model (callbacks through the dispatchers plus the
// model's own terms). The wrappers of eval_wrappers.h choose between them by ctx->newApi.
#pragma once

#include "core/context.h"

struct EvalCallback;

// Older interface (no structure is added).
int olderFunctionValues(OBX_context *ctx, const double *x, double *obj, double *c,
                        double *objGrad, double *jac, void *user);
int olderFirstDerivatives(OBX_context *ctx, const double *x, double *obj, double *c,
                          double *objGrad, double *jac, void *user);
int olderSecondDerivatives(OBX_context *ctx, int request, const double *x, const double *lambda,
                           double *obj, double *c, double *objGrad, double *jac, double *hess,
                           double *hessVec, void *user);
int olderNewPoint(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                  const double *objGrad, double obj, const double *jac, void *user);

// Current interface.
int modelFunctionValues(OBX_context *ctx, const double *x, double *obj, double *c, void *user);
int modelCallbackValues(OBX_context *ctx, EvalCallback *cb, const double *x, double *obj,
                        double *c);
int modelFirstDerivatives(OBX_context *ctx, const double *x, double *objGrad, double *jac,
                          void *user);
int modelSecondDerivatives(OBX_context *ctx, int request, const double *x, const double *lambda,
                           double *hess, double *hessVec, void *user);
int modelNewPoint(OBX_context *ctx, const double *x, const double *lambda);

// Completes the result of a new-point routine (shared by both roads): 1 for a code of 0 or
// more; else status 5 with return code -504 (user termination) or -500 and their lines; 0.
int mapNewPointCode(OBX_context *ctx, int code);
