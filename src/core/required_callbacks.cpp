// Completeness of the evaluation callbacks of an older-interface problem.
#include "core/required_callbacks.h"

namespace {

// Only gradopt 1, 4 and 5 call for a derivative callback; with other values a missing one is
// accepted.
bool exactGradients(int gradopt) { return gradopt == 1 || gradopt == 4 || gradopt == 5; }

// Any one of the three forms is enough.
bool haveResidualCallback(const OBX_context *ctx) {
  return ctx->lsqResCallbackNvec || ctx->lsqResCallback || ctx->lsqResCallback64;
}

bool haveResidualJacobianCallback(const OBX_context *ctx) {
  return ctx->lsqJacCallbackNvec || ctx->lsqJacCallback || ctx->lsqJacCallback64;
}

// Hessian options in effect.
constexpr int kHessExact = 1;
constexpr int kHessVectorExact = 5;
constexpr int kHessGaussNewton = 7;

}  // namespace

int hasRequiredCallbacks(const OBX_context *ctx) {
  if (ctx->newApi) return 1;
  // A residual callback can stand in for the function callback, as a residual Jacobian can for the
  // gradient below.
  if (!ctx->funcCallback && !ctx->funcCallback64 && !haveResidualCallback(ctx)) return 0;
  const bool needGradients = exactGradients(ctx->gradopt);
  if (needGradients && !ctx->gradCallback && !ctx->gradCallback64 &&
      !haveResidualJacobianCallback(ctx))
    return 0;
  if ((ctx->hessoptUsed == kHessExact || ctx->hessoptUsed == kHessVectorExact) &&
      !ctx->hessCallback && !ctx->hessCallback64)
    return 0;
  // Stricter than the tests above: here a function or gradient callback cannot replace the
  // residual ones.
  if (ctx->hessoptUsed == kHessGaussNewton) {
    if (!haveResidualCallback(ctx)) return 0;
    if (needGradients && !haveResidualJacobianCallback(ctx)) return 0;
  }
  return 1;
}
