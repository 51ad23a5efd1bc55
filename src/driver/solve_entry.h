// The continuous solve entry OBX_solve and the routines it shares with the solve start: the
// bound specification check, the early exit at the start point, the feasibility measures of
// the current user point and the guarded copies to the caller's arrays.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Return codes the driver produces besides those of the public header.
constexpr int32_t kRcSatisfactory = 0;
constexpr int32_t kRcInfeasibleNode = -200;
constexpr int32_t kRcEvalLimitFeasible = -402;
constexpr int32_t kRcEvalLimitInfeasible = -412;
constexpr int32_t kRcEvalError = -502;
constexpr int32_t kRcDerivCheckFailed = -523;
constexpr int32_t kRcDerivCheckFinished = -524;

constexpr int32_t kStatusRunning = 4;
constexpr int32_t kStatusFinished = 5;

// 1 when every bound lies inside (-bndrange, bndrange) as it must and the complementarity
// pairs can be met; else 0 with returnCode -514 (variables, pairs) or -513 (constraints) and
// the ERROR lines naming the first offending bound.
int checkBoundSpecification(OBX_context *ctx, double *xLo, double *xUp, double *cLo,
                            double *cUp);

// Whether the start point ends the solve: the objective reached fstopval at a feasible point
// (status 5, return code 0, barDone and fstopvalReached set), or the evaluation limit was
// reached (status 5, -402 feasible or -412). Prints nothing.
enum StartPointEnd : int { kEndNone = 0, kEndSatisfactory = 1, kEndEvalLimit = 2 };
int endAtStartPoint(OBX_context *ctx);

// endAtStartPoint with the EXIT lines; 1 when the solve ends, else 0.
int printEarlyExit(OBX_context *ctx);

// absFeasError of the user point (app_x, app_c), then feasScale, feasTarget and
// solutionFeasible from it.
void measureStartFeasibility(OBX_context *ctx);
// feasScale = max(1, absFeasError), feasTarget and solutionFeasible for the current point.
void updateFeasibilityTarget(OBX_context *ctx);

// The continuous solve proper (no meta-solver selected): set-up, evaluation at the start point
// with perturbed retries, early ends, the algorithm loop and the copies of the result into x,
// lambda and *obj. 0 when the solve ran to a return code (in returnCode, whatever its value),
// -1 when it failed so that the context is marked with inputError.
int startSolve(OBX_context *ctx, double *x, double *lambda, int evalStatus, double *obj,
               double *c, double *objGrad, double *jac, double *hess, double *hessVector);

// Zeroes every evaluation and iteration counter of the solve (the counters block).
void zeroSolveCounters(OBX_context *ctx);

// The deprecation notice of the older interface; false (after the ERROR lines) when a callback
// that the options need is missing.
bool olderInterfaceCallbacks(OBX_context *ctx);

// Older interface with finite-difference gradients and no Jacobian pattern: the warning that
// a pattern is needed even then.
void warnMissingJacobianPattern(OBX_context *ctx);

// The solve-time store of the best point (n, n + m, m, n and nnzJ doubles), allocate-or-resize.
void allocateBestPointStore(OBX_context *ctx);

// Starts the solve timer and those of the meta-solver the options select.
void startRunTimers(OBX_context *ctx);

// Copies to the caller's arrays; a NULL destination is skipped.
void copyPointOut(const OBX_context *ctx, double *x);
void copyMultipliersOut(const OBX_context *ctx, double *lambda);
inline void storeObjective(const OBX_context *ctx, double *obj) {
  if (obj) *obj = ctx->app_obj;
}

// The array that function evaluations fill: the residuals of a least-squares model (which has
// no constraints), else the constraint values.
inline double *evaluatedValues(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsd : ctx->app_c; }
inline double *evaluatedJacobian(OBX_context *ctx) {
  return ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac;
}
