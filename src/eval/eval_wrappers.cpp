// The evaluation wrappers' entries: each chooses the older interface's routines or the model of
// the current interface; the gradient with its finite-difference parts, the combined and
// start-point evaluations, the Gauss-Newton Hessian and the Hessian-vector point.
#include "eval/eval_wrappers.h"

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "eval/eval_common.h"
#include "eval/eval_paths.h"
#include "eval/findiff.h"
#include "eval/node_distance.h"
#include "linalg/blas.h"
#include "linalg/jtj.h"
#include "linalg/sparse_products.h"

namespace {

constexpr double kHessVecStep = 1e-7;
constexpr int32_t kStatusFirstDerivatives = 2;
constexpr int32_t kJtjOutOfMemory = 1;  // status of jtjProduct

// Applies to the older interface only; evalGradient decides by the model's fdModes for the current
// one.
bool olderFiniteDifferences(const OBX_context *ctx) {
  return ctx->gradopt == 2 || ctx->gradopt == 3;
}

// objGrad := Jᵀr for a least-squares model of the current interface (r = the residuals c).
void residualGradient(OBX_context *ctx, const double *rsd, const double *rsdJac,
                      double *objGrad) {
  // Both rsd and rsdJac must belong to the same point. For residuals (1, 2) and a Jacobian column
  // (3, 4), that variable's entry is 3*1 + 4*2 = 11.
  cooMatTransVec64(ctx, 0, ctx->app_n, ctx->app_r, ctx->app_nnzRsdJac, rsdJac,
                   ctx->app_rsdJacIndexRsds, ctx->app_rsdJacIndexVars, rsd, objGrad);
}

// The differenced callbacks of the model add their approximations one after the other; the
// count of function evaluations grows by their average, not their sum.
int modelFiniteDifferences(OBX_context *ctx, const double *x, double *objGrad, double *jac,
                           double *bestX, double *bestObj, double *bestC, void *user) {
  ModelInstance *model = ctx->modelInstance;
  // Taken before the loop so that the growth caused by the differences alone can be averaged
  // afterwards.
  const int32_t before = ctx->numFCEvals;
  int32_t differenced = 0;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    if (!callbackIsFiniteDifferenced(cb)) continue;
    differenced++;
    // A zero result is a failure and leaves at once, so the count then keeps its full growth
    // without averaging.
    if (!computeFinDiffGACallback(ctx, cb, x, objGrad, jac, bestX, bestObj, bestC, user))
      return -1;
  }
  // Three callbacks of 10 evaluations each raise a count of 100 to 130, which becomes 100 + 30 / 3
  // = 110. The division is in integers and drops a remainder.
  if (differenced > 1) ctx->numFCEvals = before + (ctx->numFCEvals - before) / differenced;
  // The differences added the callbacks' objective parts; a distance objective replaces them.
  if (const NODEevalData *node = distanceObjective(ctx, user)) distanceGradient(ctx, node, objGrad);
  return 0;
}

// JᵀJ in the Hessian pattern from the current residual-Jacobian values. A product that runs out
// of memory leaves by the out-of-memory exit.
int gaussNewtonHessian(OBX_context *ctx, double *hess) {
  // Reports success with hess untouched and no gn count; no product is formed in this mode.
  if (ctx->lsqJtJSparse) return 1;
  const int64_t nnz = ctx->app_nnzRsdJac;
  // Stays -1 when one of the arrays tested below is absent, which leads to the failure lines at
  // the end.
  int32_t status = -1;
  if (ctx->app_rsdJacCsrMap && ctx->app_rsdJacCsrValues && ctx->app_rsdJac) {
    // Reorders the values from the order of app_rsdJac to the row-wise order the product needs. A
    // map of (2, 0, 1) turns values (5, 6, 7) into (7, 5, 6).
    for (int64_t k = 0; k < nnz; k++)
      ctx->app_rsdJacCsrValues[k] = ctx->app_rsdJac[ctx->app_rsdJacCsrMap[k]];
    status = jtjProduct(ctx, 1, ctx->app_r, ctx->app_lsqN, nnz, ctx->app_rsdJacCsrValues,
                        ctx->app_rsdJacCsrRowStarts, ctx->app_rsdJacCsrCols,
                        ctx->app_rsdJacCsrCols64, ctx->app_nnzH, ctx->app_hessIndexRows,
                        ctx->app_hessIndexCols, hess);
  }
  EvalCounts counts;
  counts.gn = 1;
  // Counted before the status is looked at, so a failed product counts as well.
  addEvalCounts(ctx, counts);
  if (status == 0) return 1;
  if (status == kJtjOutOfMemory) errorExit(ctx, reportOutOfMemory(ctx));
  logPrintf(ctx, "ERROR: Could not evaluate Gauss-Newton Hessian at the current point.\n");
  logPrintf(ctx, "       No further progress can be made.\n");
  storeFailure(ctx, kEvalUndefined);
  return 0;
}

}  // namespace

// Callers treat a negative result as failure. The current interface ignores objGrad and jac.
int callbackForFC(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                  double *jac, void *user) {
  if (ctx->newApi) return modelFunctionValues(ctx, x, obj, c, user);
  return olderFunctionValues(ctx, x, obj, c, objGrad, jac, user);
}

int callbackForFinDiffFC(OBX_context *ctx, EvalCallback *cb, int wholeModel, const double *x,
                         double *obj, double *c, double *objGrad, double *jac, void *user) {
  // cb is used only for the current interface with wholeModel 0; on the other road it is not
  // looked at.
  if (!ctx->newApi || wholeModel) return callbackForFC(ctx, x, obj, c, objGrad, jac, user);
  return modelCallbackValues(ctx, cb, x, obj, c);
}

// Nonzero is success and 0 failure, the opposite sense to callbackForFC. In the current interface
// obj and c are not passed on.
int callbackForGA(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                  double *jac, void *user) {
  if (ctx->newApi) return modelFirstDerivatives(ctx, x, objGrad, jac, user);
  return olderFirstDerivatives(ctx, x, obj, c, objGrad, jac, user);
}

int callbackForFCGA(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                    double *jac, void *user) {
  // Values come first because the least-squares gradient below needs the residuals at this same x.
  // The negative code is reduced to 0, this function's failure result.
  if (callbackForFC(ctx, x, obj, c, objGrad, jac, user) < 0) return 0;
  const int result = callbackForGA(ctx, x, obj, c, objGrad, jac, user);
  if (result && ctx->newApi && ctx->isLsq) residualGradient(ctx, c, jac, objGrad);
  return result;
}

// Returns 0 on success and -1 on failure. For a least-squares model of the current interface, c
// must already hold the residuals at x, since the final product reads them.
int evalGradient(OBX_context *ctx, const double *x, double *obj, double *c, double *objGrad,
                 double *jac, double *bestX, double *bestObj, double *bestC, void *user) {
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  const bool differences = ctx->newApi ? model && model->fdModes != 0 : olderFiniteDifferences(ctx);
  // With the older interface, gradopt 2 or 3 skips the user's derivative routine altogether. The
  // current interface calls it even when some callbacks are differenced, and before the
  // differences, which are added to objGrad and jac.
  if ((ctx->newApi || !olderFiniteDifferences(ctx)) &&
      !callbackForGA(ctx, x, obj, c, objGrad, jac, user))
    return -1;
  // Keeps the point and multipliers this gradient belongs to for the error estimate; an array that
  // is absent is simply skipped.
  if (ctx->findiffErrEstActive) {
    if (ctx->findiffErrEstX)
      for (int32_t i = 0; i < ctx->app_n; i++) ctx->findiffErrEstX[i] = x[i];
    if (ctx->findiffErrEstLambda && ctx->app_lambda)
      for (int32_t j = 0; j < ctx->app_m; j++) ctx->findiffErrEstLambda[j] = ctx->app_lambda[j];
  }
  if (differences) {
    if (ctx->newApi) {
      if (modelFiniteDifferences(ctx, x, objGrad, jac, bestX, bestObj, bestC, user) != 0)
        return -1;
    } else if (!computeFinDiffGACallback(ctx, nullptr, x, objGrad, jac, bestX, bestObj, bestC,
                                         user)) {
      return -1;
    }
  }
  // Must come last: the product needs the complete residual Jacobian, including the columns or
  // entries filled by differences.
  if (ctx->newApi && ctx->isLsq) residualGradient(ctx, c, jac, objGrad);
  return 0;
}

int callbackForH(OBX_context *ctx, int request, const double *x, const double *lambda,
                 double *obj, double *c, double *objGrad, double *jac, double *hess,
                 double *hessVec, void *user) {
  // Tested before the interface because this Hessian calls no user routine. It ignores request, x
  // and lambda and uses the Jacobian held in the context, which must therefore be current.
  if (ctx->hessoptUsed == kHessoptGaussNewton) return gaussNewtonHessian(ctx, hess);
  if (ctx->newApi) return modelSecondDerivatives(ctx, request, x, lambda, hess, hessVec, user);
  return olderSecondDerivatives(ctx, request, x, lambda, obj, c, objGrad, jac, hess, hessVec,
                                user);
}

int callbackForNewPoint(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                        const double *objGrad, double obj, const double *jac, void *user) {
  if (ctx->newApi) return modelNewPoint(ctx, x, lambda);
  return olderNewPoint(ctx, x, lambda, c, objGrad, obj, jac, user);
}

int callbackEvalFCGAatX0(OBX_context *ctx, int32_t *status, int wantValues) {
  // A least-squares model without residuals falls back to the constraint arrays.
  const bool residuals = ctx->isLsq && ctx->app_r > 0;
  double *c = residuals ? ctx->app_rsd : ctx->app_c;
  double *jac = residuals ? ctx->app_rsdJac : ctx->app_jac;
  if (wantValues) {
    const int code =
        callbackForFC(ctx, ctx->app_x, &ctx->app_obj, c, ctx->app_objGrad, jac, ctx->userParams);
    // An undefined start point gives -2, so the caller can tell it from any other failed
    // evaluation, which gives -1.
    if (code == kEvalUndefined) return -2;
    if (code < 0) return -1;
  }
  // With wantValues 0 the value arrays are used as they stand, so they must already match app_x.
  // The null arguments mean no best point is handed back.
  if (evalGradient(ctx, ctx->app_x, &ctx->app_obj, c, ctx->app_objGrad, jac, nullptr, nullptr,
                   nullptr, ctx->userParams) != 0)
    return -1;
  *status = kStatusFirstDerivatives;
  return 0;
}

void findiffHessVecPoint(OBX_context *ctx, int32_t n, const double *x, const double *d,
                         double *xOut, double *h) {
  // The step grows with the size of x and never drops below 1e-7: x = (3, 4) has norm 5 and gives
  // 6e-7. d is not normalised, so the distance moved also scales with its length, and h is the
  // divisor that turns a gradient difference into a product with d.
  const double step = (1.0 + blasDnrm2(ctx, n, x, 1)) * kHessVecStep;
  for (int32_t i = 0; i < n; i++) xOut[i] = x[i] + step * d[i];
  *h = step;
}
