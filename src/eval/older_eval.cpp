// The older interface's routines: the 14-argument evaluation routines (32-bit form first, then
// the 64-bit form), the least-squares routines (per residual or vector form) and the new-point
// routines, called directly with the caller's arrays. No structure is added here.
#include <stdint.h>

#include "core/log.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "eval/eval_common.h"
#include "eval/eval_paths.h"
#include "eval/eval_wrappers.h"
#include "linalg/sparse_products.h"

namespace {

// Passed as the request code when olderNewPoint falls back to newpointCallback, the one new-point
// routine here whose signature takes a request.
constexpr int kOlderNewPointRequest = 6;

// Least-squares objective ½·Σ rsd[i]²: residuals 3 and 4 give 0.5·(9 + 16) = 12.5. With r = 0 the
// loop is skipped and the result is 0. The factor ½ is what makes Jᵀr, without a factor 2, the
// matching gradient in olderFirstDerivatives.
double halfSquaredNorm(int32_t r, const double *rsd) {
  double sum = 0.0;
  for (int32_t i = 0; i < r; i++) sum += rsd[i] * rsd[i];
  return 0.5 * sum;
}

// Common exit for a wrong set of user routines. The stored failure is kEvalCallbackError whatever
// the caller returns; result only carries the caller's own convention, which is an evaluation code
// for function values and 0 for derivatives and new points. The message goes through "%s", so a
// percent sign in it is printed as it stands.
int failWith(OBX_context *ctx, const char *message, int result) {
  logPrintf(ctx, "%s", message);
  storeFailure(ctx, kEvalCallbackError);
  return result;
}

// Either integer width is enough. When both are set, callVectorResiduals takes the 32-bit one.
bool hasVectorResiduals(const OBX_context *ctx) {
  return ctx->lsqResCallback || ctx->lsqResCallback64;
}

bool hasVectorJacobian(const OBX_context *ctx) {
  return ctx->lsqJacCallback || ctx->lsqJacCallback64;
}

// Needs hasVectorResiduals to be true: without a 32-bit routine the 64-bit pointer is called
// untested. The 32-bit form receives the nonzero count as int, so the count must fit there. The
// null argument stands where callVectorJacobian passes rsdJac, so a residual call hands over no
// Jacobian array.
int callVectorResiduals(OBX_context *ctx, const double *x, double *rsd, void *user) {
  if (ctx->lsqResCallback)
    return ctx->lsqResCallback(ctx->app_n, ctx->app_r, static_cast<int>(ctx->app_nnzRsdJac), x, rsd,
                               nullptr, user);
  return ctx->lsqResCallback64(ctx->app_n, ctx->app_r, ctx->app_nnzRsdJac, x, rsd, nullptr, user);
}

// Same choice of width and same precondition as callVectorResiduals, here guarded by
// hasVectorJacobian. Both rsd and rsdJac are handed on, so the routine sees the residual array
// next to the Jacobian it fills.
int callVectorJacobian(OBX_context *ctx, const double *x, double *rsd, double *rsdJac, void *user) {
  if (ctx->lsqJacCallback)
    return ctx->lsqJacCallback(ctx->app_n, ctx->app_r, static_cast<int>(ctx->app_nnzRsdJac), x, rsd,
                               rsdJac, user);
  return ctx->lsqJacCallback64(ctx->app_n, ctx->app_r, ctx->app_nnzRsdJac, x, rsd, rsdJac, user);
}

// The per-residual routine for every residual, up to the first failing code (which is the
// evaluation's code); otherwise the code of the last call.
int callPerResidual(OBX_context *ctx, OBX_lsq_callback_nvec *routine, int request, const double *x,
                    double *rsd, double *rsdJac, void *user) {
  // Stays 0, a success, when there are no residuals and the loop never runs.
  int code = 0;
  // One pointer for the whole sweep: a value the routine stores through it for residual 0 is still
  // there for residual 1. It starts as null again at the next evaluation.
  void *work = nullptr;
  for (int32_t i = 0; i < ctx->app_r; i++) {
    // For EVALFC each call gets the address of its own entry, so residual 2 is written to rsd[2].
    // Otherwise each call gets the start of the whole residual array, and the index i tells the
    // routine which residual is meant.
    double *target = request == EVALFC ? rsd + i : rsd;
    code =
        routine(request, ctx->app_n, ctx->app_r, ctx->app_nnzRsdJac, x, target,
                request == EVALFC ? nullptr : rsdJac, i, request == EVALFC ? nullptr : &work, user);
    // Only negative codes stop the sweep. Codes 0, 5, 0 run to the end and return 0, since a later
    // call overwrites a positive code.
    if (code < 0) break;
  }
  return code;
}

}  // namespace

// Exactly one source must be set: the general function routine, the per-residual routine or the
// vector routine. The checks come before the timer and the counter, so a refused setup is not
// counted as an evaluation. In the least-squares forms the residuals are written to c and the
// objective is computed from them here.
int olderFunctionValues(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                        double *jac, void *user) {
  traceRequest(ctx, "--- Debug: calling back, requesting EVALFC\n");
  const bool func = ctx->funcCallback || ctx->funcCallback64;
  const bool perResidual = ctx->lsqResCallbackNvec != nullptr;
  const bool vector = hasVectorResiduals(ctx);
  if (func && (perResidual || vector))
    return failWith(ctx,
                    "ERROR: User routine for func_callback and nlsres_callback both defined.\n",
                    kEvalCallbackError);
  if (!func && !perResidual && !vector)
    return failWith(ctx, "ERROR: User routine for func_callback and nlsres_callback undefined.\n",
                    kEvalCallbackError);
  if (perResidual && vector)
    return failWith(ctx,
                    "ERROR: User routine for nlsres_callback and vnlsres_callback both defined.\n",
                    kEvalCallbackError);
  // The residuals are written to c, so c must exist in the least-squares forms; app_rsd is only
  // tested for presence.
  if (!func && (ctx->app_rsd == nullptr || c == nullptr))
    return failWith(ctx,
                    "ERROR: Residual is not defined for nlsres_callback or vnlsres_callback.\n",
                    kEvalCallbackError);

  storeEvalDefined(ctx, 1);
  evalTimerStart(ctx, kWallFuncEval);
  int code;
  if (func) {
    if (ctx->funcCallback)
      code = ctx->funcCallback(EVALFC, ctx->app_n, ctx->app_m, static_cast<int>(ctx->app_nnzJ),
                               static_cast<int>(ctx->app_nnzH), x, nullptr, obj, c, objGrad, jac,
                               nullptr, nullptr, user);
    else
      code = ctx->funcCallback64(EVALFC, ctx->app_n, ctx->app_m, ctx->app_nnzJ, ctx->app_nnzH, x,
                                 nullptr, obj, c, objGrad, jac, nullptr, nullptr, user);
  } else {
    code = perResidual ? callPerResidual(ctx, ctx->lsqResCallbackNvec, EVALFC, x, c, nullptr, user)
                       : callVectorResiduals(ctx, x, c, user);
    *obj = halfSquaredNorm(ctx->app_r, c);
  }
  // The evaluation is counted whatever the routine returned. The new total is needed by
  // applyEvalLimit, so the count has to come first. The limit and the finiteness test may each
  // replace the code before mapFunctionCode turns it into the result.
  EvalCounts counts;
  counts.fc = 1;
  const int32_t numFC = evalTimerStopAndCount(ctx, kWallFuncEval, counts);
  code = applyEvalLimit(ctx, code, numFC);
  // The length follows what c holds: app_m constraints from the general routine, app_r residuals
  // from a least-squares one. With 5 residuals and no constraints, 5 entries are tested.
  code = applyFinitenessTest(code, obj, c, func ? ctx->app_m : ctx->app_r);
  return mapFunctionCode(ctx, code, kFuncCallbackMessages);
}

// Follows the same one-source rule as olderFunctionValues, but returns 1 on success and 0 on
// failure instead of an evaluation code. Positive codes from a routine count as success.
int olderFirstDerivatives(OBX_context *ctx, const double *x, double *obj, double *c,
                          double *objGrad, double *jac, void *user) {
  traceRequest(ctx, "--- Debug: calling back, requesting EVALGA\n");
  const bool grad = ctx->gradCallback || ctx->gradCallback64;
  const bool perResidual = ctx->lsqJacCallbackNvec != nullptr;
  const bool vector = hasVectorJacobian(ctx);
  if (grad && (perResidual || vector))
    return failWith(ctx,
                    "ERROR: User routine for grad_callback and nonlinear least-squares residuals "
                    "jacobian both defined.\n",
                    0);
  if (!grad && !perResidual && !vector)
    return failWith(ctx, "ERROR: User routine for grad_callback undefined.\n", 0);
  if (perResidual && vector)
    return failWith(ctx,
                    "ERROR: User routine for nonlinear least-squares jacobian defined twice.\n", 0);

  evalTimerStart(ctx, kWallGradEval);
  int code;
  if (grad) {
    if (ctx->gradCallback)
      code = ctx->gradCallback(EVALGA, ctx->app_n, ctx->app_m, static_cast<int>(ctx->app_nnzJ),
                               static_cast<int>(ctx->app_nnzH), x, nullptr, obj, c, objGrad, jac,
                               nullptr, nullptr, user);
    else
      code = ctx->gradCallback64(EVALGA, ctx->app_n, ctx->app_m, ctx->app_nnzJ, ctx->app_nnzH, x,
                                 nullptr, obj, c, objGrad, jac, nullptr, nullptr, user);
  } else if (perResidual) {
    code = callPerResidual(ctx, ctx->lsqJacCallbackNvec, EVALGA, x, c, jac, user);
  } else {
    code = callVectorJacobian(ctx, x, c, jac, user);
    // The objective gradient of the vector form: Jᵀr with the residuals at x.
    if (code >= 0 && objGrad && c)
      cooMatTransVec64(ctx, 0, ctx->app_n, ctx->app_r, ctx->app_nnzRsdJac, jac,
                       ctx->app_rsdJacIndexRsds, ctx->app_rsdJacIndexVars, c, objGrad);
  }
  // Counted before the code is looked at, so a failed evaluation also enters the gradient counts.
  evalTimerStopAndCount(ctx, kWallGradEval, gradoptCounts(ctx));
  return code < 0 ? firstDerivativeFailure(ctx, code) : 1;
}

// Calls the user's routine only when hessoptUsed is kHessoptExact or kHessoptProduct. For the
// other settings the request is just counted and reported as a success, with hess and hessVec left
// untouched. Returns 1, or 0 when the needed routine is undefined.
int olderSecondDerivatives(OBX_context *ctx, int request, const double *x, const double *lambda,
                           double *obj, double *c, double *objGrad, double *jac, double *hess,
                           double *hessVec, void *user) {
  traceHessianRequest(ctx, request);
  const int32_t hessopt = ctx->hessoptUsed;
  const bool callsRoutine = hessopt == kHessoptExact || hessopt == kHessoptProduct;
  if (callsRoutine && ctx->hessCallback == nullptr && ctx->hessCallback64 == nullptr)
    return failWith(ctx, "ERROR: User routine for hess_callback undefined.\n", 0);
  EvalCounts counts;
  // The request picks the counter: the two full-Hessian requests raise h, anything else is counted
  // as a Hessian-vector product.
  if (request == EVALH || request == EVALH_NO_F)
    counts.h = 1;
  else
    counts.hv = 1;
  if (!callsRoutine) {
    addEvalCounts(ctx, counts);
    return 1;
  }
  evalTimerStart(ctx, kWallHessEval);
  int code;
  if (ctx->hessCallback)
    code = ctx->hessCallback(request, ctx->app_n, ctx->app_m, static_cast<int>(ctx->app_nnzJ),
                             static_cast<int>(ctx->app_nnzH), x, lambda, obj, c, objGrad, jac, hess,
                             hessVec, user);
  else
    code = ctx->hessCallback64(request, ctx->app_n, ctx->app_m, ctx->app_nnzJ, ctx->app_nnzH, x,
                               lambda, obj, c, objGrad, jac, hess, hessVec, user);
  evalTimerStopAndCount(ctx, kWallHessEval, counts);
  return code < 0 ? secondDerivativeFailure(ctx, code) : 1;
}

// The first routine set wins, in the order newptCallback, newptCallback64, newpointCallback;
// having several set is not an error here. The first two get the caller's arrays directly,
// including the gradient and Jacobian, while the last gets null in their place.
int olderNewPoint(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                  const double *objGrad, double obj, const double *jac, void *user) {
  traceRequest(ctx, "--- Debug: calling back, requesting user NEWPOINT routine\n");
  int code;
  if (ctx->newptCallback) {
    code = ctx->newptCallback(ctx, ctx->app_n, ctx->app_m, static_cast<int>(ctx->app_nnzJ), x,
                              lambda, obj, c, objGrad, jac, user);
  } else if (ctx->newptCallback64) {
    code = ctx->newptCallback64(ctx, ctx->app_n, ctx->app_m, ctx->app_nnzJ, x, lambda, obj, c,
                                objGrad, jac, user);
  } else if (ctx->newpointCallback) {
    // The routine gets copies: it must not be able to change the solver's own values.
    const int32_t m = ctx->app_m > 0 ? ctx->app_m : 0;
    // The clamp above matters for this cast: a negative app_m such as -1 would become 2^64 - 1
    // entries.
    TempArray<double> cCopy(ctx, static_cast<uint64_t>(m));
    for (int32_t i = 0; c && i < m; i++) cCopy[i] = c[i];
    double objCopy = obj;
    code = ctx->newpointCallback(kOlderNewPointRequest, ctx->app_n, ctx->app_m,
                                 static_cast<int>(ctx->app_nnzJ), static_cast<int>(ctx->app_nnzH),
                                 x, lambda, &objCopy, cCopy.get(), nullptr, nullptr, nullptr,
                                 nullptr, user);
  } else {
    return failWith(ctx, "ERROR: User routine for newpt_callback undefined.\n", 0);
  }
  return mapNewPointCode(ctx, code);
}

// Turns a new-point code into 1 (go on) or 0 (stop). A user stop keeps its own failure code and is
// logged only when debug is 1. Other negative codes are always logged and stored as
// kEvalCallbackError, so the original number survives only in the log.
int mapNewPointCode(OBX_context *ctx, int code) {
  if (code >= 0) return 1;
  if (code == kEvalUserStop) {
    storeFailure(ctx, kEvalUserStop);
    if (ctx->debug == 1) {
      logPrintf(ctx, "\n");
      logPrintf(ctx, "EXIT: User routine for newptCallback returned %d.\n", code);
    }
    return 0;
  }
  logPrintf(ctx, "ERROR: User routine for newptCallback returned %d.\n", code);
  logPrintf(ctx, "       User's newpoint operation failed.\n");
  storeFailure(ctx, kEvalCallbackError);
  return 0;
}

// Evaluates residuals alone through the vector routines; a per-residual routine does not satisfy
// it. It counts as one function evaluation and obeys the same limit as olderFunctionValues, but
// forms no objective, hence the null objective in the finiteness test. Returns an evaluation code,
// unlike callbackForNLSRJac, which returns 1 or 0.
int callbackForNLSR(OBX_context *ctx, const double *x, double *rsd, void *user) {
  traceRequest(ctx, "--- Debug: calling back, requesting callbackForNLSR\n");
  if (!hasVectorResiduals(ctx))
    return failWith(ctx, "ERROR: User routine for vectorial nls residuals undefined.\n",
                    kEvalCallbackError);
  storeEvalDefined(ctx, 1);
  evalTimerStart(ctx, kWallFuncEval);
  int code = callVectorResiduals(ctx, x, rsd, user);
  EvalCounts counts;
  counts.fc = 1;
  const int32_t numFC = evalTimerStopAndCount(ctx, kWallFuncEval, counts);
  code = applyEvalLimit(ctx, code, numFC);
  code = applyFinitenessTest(code, nullptr, rsd, ctx->app_r);
  return mapFunctionCode(ctx, code, kFuncCallbackMessages);
}

// Fills the residual Jacobian through the vector routines and, unlike olderFirstDerivatives, forms
// no objective gradient from it.
int callbackForNLSRJac(OBX_context *ctx, const double *x, double *rsd, double *rsdJac, void *user) {
  if (!hasVectorJacobian(ctx))
    return failWith(ctx, "ERROR: User routine for nonlinear least-squares jacobian not defined.\n",
                    0);
  evalTimerStart(ctx, kWallGradEval);
  const int code = callVectorJacobian(ctx, x, rsd, rsdJac, user);
  evalTimerStopAndCount(ctx, kWallGradEval, gradoptCounts(ctx));
  if (code >= 0) return 1;
  logPrintf(ctx, "ERROR: User routine for grad_callback returned %d.\n", code);
  logPrintf(ctx, "       Could not evaluate first derivatives at the current point.\n");
  logPrintf(ctx, "       No further progress can be made.\n");
  // kEvalUndefined is kept apart so that it can still be told from a failed routine; other
  // negative codes are merged into kEvalCallbackError.
  storeFailure(ctx, code == kEvalUndefined ? kEvalUndefined : kEvalCallbackError);
  return 0;
}
