// The dispatchers that call the application's evaluation routines and add what each routine
// returned into the full arrays (assembled order) through the callback's lists and positions.
// They only add: the caller sets the arrays first. Each returns 0, -500 (a routine failed or is
// missing), -502 (evaluation error) or -504 (the application asks to stop), in that precedence
// -504, -500, -502, after every callback concerned was called. They keep no state and take no
// lock, so they may run on several threads at once.
#pragma once

#include "api/eval_callback.h"
#include "api/model.h"

// EVALFC to every callback; with option eval_fcga 1 a callback with user derivatives is asked
// EVALFCGA and its gradient and Jacobian entries are added too.
int callFuncCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *obj,
                      double *c, double *objGrad, double *jac);
int callFuncCallbackOne(OBX_context *ctx, EvalCallback *cb, const double *x, double *obj,
                        double *c);

// EVALGA to the callbacks with user derivatives (gradopt 1, 4, 5).
int callGradCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *objGrad,
                      double *jac);

// Requests EVALH, EVALH_NO_F (into hess) and EVALHV, EVALHV_NO_F (into product, n entries) to
// every callback; any other request gives -500 without a call.
int callHessCallbacks(OBX_context *ctx, ModelInstance *model, int request, const double *x,
                      const double *lambda, double sigma, const double *vec, double *hess,
                      double *product);

// EVALR to every callback, or to one.
int callRsdCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *rsd);
int callRsdCallbackOne(OBX_context *ctx, EvalCallback *cb, const double *x, double *rsd);

// EVALRJ to the callbacks with user derivatives.
int callRsdJacCallbacks(OBX_context *ctx, ModelInstance *model, const double *x,
                        double *rsdJac);
