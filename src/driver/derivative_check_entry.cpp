// The solve entry's derivative check: whether it can run, the skip warnings and the exits.
#include "driver/derivative_check_entry.h"

#include "api/model.h"
#include "core/log.h"
#include "driver/solve_entry.h"
#include "eval/derivative_check.h"

namespace {

// Absolute tolerance handed to the check (which compares by the relative one only).
constexpr double kCheckAbsTol = 1e-6;
constexpr int32_t kTerminateAfterCheck = 2;

bool olderFunctionRoutine(const OBX_context *ctx) {
  return ctx->funcCallback || ctx->funcCallback64;
}
bool olderGradientRoutine(const OBX_context *ctx) {
  return ctx->gradCallback || ctx->gradCallback64;
}
bool olderResidualRoutine(const OBX_context *ctx) {
  return ctx->lsqResCallback || ctx->lsqResCallback64 || ctx->lsqResCallbackNvec;
}
bool olderResidualJacobianRoutine(const OBX_context *ctx) {
  return ctx->lsqJacCallback || ctx->lsqJacCallback64 || ctx->lsqJacCallbackNvec;
}

// The result is 0 for the older interface and for a missing model, so a positive count also tells
// the caller that modelInstance can be dereferenced.
int modelCallbacks(const OBX_context *ctx) {
  return ctx->newApi && ctx->modelInstance ? ctx->modelInstance->numCallbacks : 0;
}

// Every first derivative comes from a user routine.
bool checkCanRun(const OBX_context *ctx) {
  // Both routines must come from the same family: a function routine with a residual Jacobian
  // routine does not qualify. Older routines are tested before the model, and one complete pair is
  // enough.
  if (olderFunctionRoutine(ctx) && olderGradientRoutine(ctx)) return true;
  if (olderResidualRoutine(ctx) && olderResidualJacobianRoutine(ctx)) return true;
  return modelCallbacks(ctx) > 0 && ctx->modelInstance->fdModes == 0;
}

// The wording follows the reason for the skip: a model with callbacks has some derivatives left to
// finite differences, otherwise a gradient or a function routine is absent.
void warnSkipped(OBX_context *ctx) {
  if (modelCallbacks(ctx) > 0) {
    logPrintf(ctx, "WARNING: Ombrix derivative checker currently only works when ALL derivatives\n");
    logPrintf(ctx, "         are user provided. Some derivatives are not user provided.\n");
  } else {
    logPrintf(ctx, "WARNING: Ombrix derivative checker enabled, but no callback routine\n");
    if (olderFunctionRoutine(ctx) || olderResidualRoutine(ctx))
      logPrintf(ctx, "         was provided for gradient (first derivative) evaluations.\n");
    else
      logPrintf(ctx, "         was provided for function evaluations.\n");
  }
  logPrintf(ctx, "         Skipping the derivative check.\n");
}

}  // namespace

int runEntryDerivativeCheck(OBX_context *ctx) {
  if (ctx->derivcheck == 0) return 0;
  if (checkCanRun(ctx)) {
    // Without a user start point the check gets a null x instead of whatever app_x holds.
    const double *x = ctx->noInitialX ? nullptr : ctx->app_x;
    // Any nonzero result ends the solve, whatever derivcheck_terminate says.
    if (derivativeCheck(ctx, x, ctx->app_lambda, ctx->derivcheck_type, ctx->userParams,
                        kCheckAbsTol, ctx->derivcheck_tol) != 0) {
      logPrintf(ctx, "EXIT: Derivative check failed.\n");
      return kRcDerivCheckFailed;
    }
  } else {
    warnSkipped(ctx);
  }
  // A passed check and a skipped one both arrive here, so the user's request to stop is honoured
  // in either case.
  if (ctx->derivcheck_terminate != kTerminateAfterCheck) return 0;
  logPrintf(ctx, "EXIT: Derivative check finished.\n");
  return kRcDerivCheckFinished;
}
