// The meta-solvers that OBX_solve hands a presolved problem to: the tuner, the multi-algorithm
// run and multistart. Each takes the address of its run-record slot in the context, the
// context's timer block and its counter block (numIters onward), and the caller's arrays, and
// returns the return code it also leaves in returnCode; the best point is left in app_x,
// app_lambda and app_obj.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"

int tunerSolve(OBX_context *ctx, TunerRun **tunerRun, TimerBlock *timers, int32_t *counters,
               double *x, double *lambda, int evalStatus, double *obj, double *c,
               double *objGrad, double *jac, double *hess, double *hessVector);
int multiAlgSolve(OBX_context *ctx, MultiAlgRunData **maRunData, TimerBlock *timers,
                  int32_t *counters, double *x, double *lambda, int evalStatus, double *obj,
                  double *c, double *objGrad, double *jac, double *hess, double *hessVector);
int parallelMultiStart(OBX_context *ctx, MultiStartRunData **msRunData, TimerBlock *timers,
                       int32_t *counters, double *x, double *lambda, int evalStatus, double *obj,
                       double *c, double *objGrad, double *jac, double *hess, double *hessVector);
