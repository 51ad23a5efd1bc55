// The current interface's road: the model's evaluation callbacks through the dispatchers, then
// the model's own terms (timed apart in wall slot 46) and the distance objective of node
// sub-problems.
#include <string.h>

#include "api/callback_dispatch.h"
#include "api/l2norm.h"
#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "api/user_callbacks.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "driver/sub_instance.h"
#include "eval/eval_common.h"
#include "eval/eval_paths.h"
#include "eval/eval_wrappers.h"
#include "eval/node_distance.h"

namespace {

// A null array or a count of zero or less is skipped, so callers can pass optional buffers
// unchecked.
void clearValues(int64_t count, double *v) {
  if (v && count > 0) memset(v, 0, static_cast<size_t>(count) * sizeof(double));
}

bool hasCallbacks(const ModelInstance *model) { return model && model->numCallbacks > 0; }

// Sub-runs of the tuner, multistart and the multi-algorithm run stop with their master: the
// user pointer is then the link record whose first field is the master.
int subRunGate(OBX_context *ctx, void *user) {
  // The kind of sub-run selects the time check of its master; a run of none of these kinds passes
  // at once and its user pointer is not interpreted.
  int (*check)(OBX_context *);
  if (ctx->isTunerSub)
    check = tunerCheckTimeLimit;
  else if (ctx->isMultistartSub)
    check = msCheckTimeLimit;
  else if (ctx->isMultiAlgSub)
    check = maCheckTimeLimit;
  else
    return kEvalOk;
  OBX_context *master = user ? static_cast<SubInstanceLink *>(user)->master : nullptr;
  // Without a master neither the stop flag nor the time limit can be read, so this ends as a
  // callback error.
  if (master == nullptr) {
    storeFailure(ctx, kEvalCallbackError);
    return kEvalCallbackError;
  }
  // The master's stop request is looked at before its time limit, so it decides the code when both
  // apply.
  if (readRunFlag(master->stopSubSolves)) {
    storeFailure(ctx, kEvalUserStop);
    return kEvalUserStop;
  }
  const int code = check(master);
  if (code != 0) storeFailure(ctx, code);
  return code;
}

// Residual constants and linear terms, then obj = ½ Σ r².
void addResidualTerms(OBX_context *ctx, const ModelInstance *model, const double *x,
                      double *obj, double *rsd) {
  const int32_t r = ctx->app_r;
  if (ctx->app_rsdConstants)
    for (int32_t i = 0; i < r; i++) rsd[i] += ctx->app_rsdConstants[i];
  if (model) evalLinearRsdTerms(model->linearStore, x, rsd);
  // The sum must come after the constants and linear terms, since it needs the finished residuals.
  // Residuals 3 and 4 give ½·25 = 12.5.
  double sum = 0.0;
  for (int32_t i = 0; i < r; i++) sum += rsd[i] * rsd[i];
  *obj = 0.5 * sum;
}

void addStructure(OBX_context *ctx, const ModelInstance *model, const double *x, double *obj,
                  double *c) {
  // These terms are added to what obj and c already hold, so the caller must have cleared or
  // filled both. The constraint constants apply even without a model record.
  if (model && model->objConstant) *obj += *model->objConstant;
  if (ctx->app_cConstants)
    for (int32_t i = 0; i < ctx->app_m; i++) c[i] += ctx->app_cConstants[i];
  if (model == nullptr) return;
  evalLinearTerms(model->linearStore, x, obj, c);
  evalQuadraticTerms(model->quadraticStore, x, obj, c);
  evalL2NormCons(ctx, x, c);
}

}  // namespace

int modelFunctionValues(OBX_context *ctx, const double *x, double *obj, double *c, void *user) {
  // The gate runs before any output is touched, so a stopped sub-run leaves obj and c as they
  // were.
  int code = subRunGate(ctx, user);
  if (code != kEvalOk) return code;
  ModelInstance *model = ctx->modelInstance;
  const int32_t count = numFunctionValues(ctx);
  const bool fcga = ctx->eval_fcga == 1;
  storeEvalDefined(ctx, 1);
  *obj = 0.0;
  // Zeros are needed because the model's own terms are added later, and a model without callbacks
  // has nothing else to start from.
  clearValues(count, c);
  // With eval_fcga the function callbacks deliver derivatives too; modelFirstDerivatives copies
  // them from these buffers afterwards.
  if (fcga) {
    clearValues(ctx->app_n, ctx->fcgaObjGrad);
    clearValues(ctx->app_nnzJ, ctx->fcgaJac);
  }
  if (hasCallbacks(model)) {
    traceRequest(ctx, "--- Debug: calling back, requesting EVALFC\n");
    evalTimerStart(ctx, kWallFuncEval);
    code = runSerialized(ctx, [&] {
      // In a least-squares run c receives the residuals, and the objective is formed from them
      // only in addResidualTerms.
      return ctx->isLsq ? callRsdCallbacks(ctx, model, x, c)
                        : callFuncCallbacks(ctx, model, x, obj, c, ctx->fcgaObjGrad, ctx->fcgaJac);
    });
    EvalCounts counts;
    counts.fc = 1;
    // A combined call counts as one function and one gradient evaluation.
    counts.ga = fcga ? 1 : 0;
    const int32_t numFC = evalTimerStopAndCount(ctx, kWallFuncEval, counts);
    // The limit test takes the count that already includes this call, and its code goes on through
    // the finiteness test.
    code = applyEvalLimit(ctx, code, numFC);
    code = applyFinitenessTest(code, obj, c, count);
  }
  // The two evaluation-limit codes still complete the values, so the last point is usable. After
  // any other code obj and c lack the model's own terms.
  if (code == kEvalOk || code == kEvalLimitFeasible || code == kEvalLimitInfeasible) {
    internalTimerStart(ctx);
    if (ctx->isLsq)
      addResidualTerms(ctx, model, x, obj, c);
    else
      addStructure(ctx, model, x, obj, c);
    // This must follow the structure terms: the distance overwrites the objective, while the
    // constraints keep their full values.
    if (const NODEevalData *node = distanceObjective(ctx, user)) distanceValue(ctx, node, x, obj);
    internalTimerStop(ctx);
  }
  return mapFunctionCode(ctx, code, kFuncCallbackMessages);
}

// Evaluates a single callback for finite differences. Linear, quadratic and constant terms are
// left out here; addModelTerms puts them on top.
int modelCallbackValues(OBX_context *ctx, EvalCallback *cb, const double *x, double *obj,
                        double *c) {
  const char *missing = nullptr;
  if (cb == nullptr)
    missing = "ERROR: Callback structure undefined.\n";
  else if (ctx->isLsq && cb->rsdCallback == nullptr)
    missing = "ERROR: User routine for rsdCallback undefined.\n";
  else if (!ctx->isLsq && cb->funcCallback == nullptr)
    missing = "ERROR: User routine for funcCallback undefined.\n";
  // Checked before the outputs are cleared, so a missing routine leaves obj and c untouched.
  if (missing) {
    logPrintf(ctx, "%s", missing);
    storeFailure(ctx, kEvalCallbackError);
    return kEvalCallbackError;
  }
  const int32_t count = numFunctionValues(ctx);
  *obj = 0.0;
  clearValues(count, c);
  storeEvalDefined(ctx, 1);
  evalTimerStart(ctx, kWallFuncEval);
  int code = runSerialized(ctx, [&] {
    return ctx->isLsq ? callRsdCallbackOne(ctx, cb, x, c) : callFuncCallbackOne(ctx, cb, x, obj, c);
  });
  EvalCounts counts;
  counts.fc = 1;
  const int32_t numFC = evalTimerStopAndCount(ctx, kWallFuncEval, counts);
  code = applyEvalLimit(ctx, code, numFC);
  code = applyFinitenessTest(code, obj, c, count);
  return mapFunctionCode(ctx, code, kFinDiffMessages);
}

int addModelTerms(OBX_context *ctx, const double *x, double *obj, double *c) {
  // Only the current interface has these terms; otherwise −1 is returned and nothing is changed.
  if (!ctx->newApi) return -1;
  addStructure(ctx, ctx->modelInstance, x, obj, c);
  return 0;
}

// Returns 1 on success, unlike the function values. The order is callback part, then linear and
// quadratic terms, then the distance gradient, which replaces objective entries.
int modelFirstDerivatives(OBX_context *ctx, const double *x, double *objGrad, double *jac,
                          void *user) {
  ModelInstance *model = ctx->modelInstance;
  const int32_t n = ctx->app_n;
  const int64_t nnz = ctx->isLsq ? ctx->app_nnzRsdJac : ctx->app_nnzJ;
  const bool fcga = ctx->eval_fcga == 1;
  // The derivatives that came with the last function values, or a clean start.
  if (fcga && !ctx->isLsq && ctx->fcgaObjGrad && ctx->fcgaJac) {
    // The buffers hold what the last modelFunctionValues call left, and x is not compared, so that
    // call must have been made at the same point. They contain the callbacks' part only, hence the
    // terms added below.
    memcpy(objGrad, ctx->fcgaObjGrad, static_cast<size_t>(n > 0 ? n : 0) * sizeof(double));
    memcpy(jac, ctx->fcgaJac, static_cast<size_t>(nnz > 0 ? nnz : 0) * sizeof(double));
  } else {
    clearValues(n, objGrad);
    clearValues(nnz, jac);
  }
  if (hasCallbacks(model) && model->haveExactGradients && !fcga) {
    traceRequest(ctx, "--- Debug: calling back, requesting EVALGA\n");
    evalTimerStart(ctx, kWallGradEval);
    const int code = runSerialized(ctx, [&] {
      return ctx->isLsq ? callRsdJacCallbacks(ctx, model, x, jac)
                        : callGradCallbacks(ctx, model, x, objGrad, jac);
    });
    evalTimerStopAndCount(ctx, kWallGradEval, gradoptCounts(ctx));
    // A failed callback leaves before the model's terms are added, so the arrays are then
    // incomplete.
    if (code != 0) return firstDerivativeFailure(ctx, code);
  }
  internalTimerStart(ctx);
  if (model && ctx->isLsq) {
    // In least squares only the residual Jacobian is completed here; objGrad receives no model
    // terms.
    addLinearRsdJacobian(model->linearStore, x, jac);
  } else if (model) {
    addLinearDerivatives(model->linearStore, x, objGrad, jac);
    addQuadraticGradient(model->quadraticStore, x, objGrad, jac);
  }
  if (const NODEevalData *node = distanceObjective(ctx, user)) distanceGradient(ctx, node, objGrad);
  internalTimerStop(ctx);
  return 1;
}

int modelSecondDerivatives(OBX_context *ctx, int request, const double *x, const double *lambda,
                           double *hess, double *hessVec, void *user) {
  const int32_t hessopt = ctx->hessoptUsed;
  // Under other Hessian options nothing is computed, and 1 is returned with the arrays unchanged.
  if (hessopt != kHessoptExact && hessopt != kHessoptProduct) return 1;
  ModelInstance *model = ctx->modelInstance;
  const int32_t n = ctx->app_n;
  // The requests without objective set sigma to 0, which removes the objective from the callbacks'
  // result and the quadratic terms alike.
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;

  const NODEevalData *node = distanceObjective(ctx, user);
  // Room for the multipliers of the constraints and of the variables, needed only when a distance
  // objective may scale them.
  TempArray<double> scaledLambda(ctx, node ? static_cast<uint64_t>(ctx->app_m) + n : 0);
  const DistanceHessian plan =
      node ? distanceHessianPlan(ctx, node, sigma, lambda, scaledLambda.get())
           : DistanceHessian::kUnchanged;
  const double *lam = plan == DistanceHessian::kScaled ? scaledLambda.get() : lambda;

  TempArray<double> vector(ctx, hessopt == kHessoptProduct ? static_cast<uint64_t>(n) : 0);
  const double *vec = nullptr;
  if (hessopt == kHessoptExact) {
    clearValues(ctx->app_nnzH, hess);
  } else {
    // hessVec carries the input vector and also receives the product, so the vector is copied out
    // before the array is cleared.
    if (n > 0) memcpy(vector.get(), hessVec, static_cast<size_t>(n) * sizeof(double));
    clearValues(n, hessVec);
    vec = vector.get();
  }
  if (hasCallbacks(model)) {
    traceHessianRequest(ctx, request);
    evalTimerStart(ctx, kWallHessEval);
    const int code = runSerialized(ctx, [&] {
      return callHessCallbacks(ctx, model, request, x, lam, sigma, vec, hess, hessVec);
    });
    EvalCounts counts;
    if (request == EVALH || request == EVALH_NO_F)
      counts.h = 1;
    else
      counts.hv = 1;
    evalTimerStopAndCount(ctx, kWallHessEval, counts);
    if (code != 0) return secondDerivativeFailure(ctx, code);
  }
  internalTimerStart(ctx);
  // The quadratic terms take the same, possibly scaled, multipliers as the callbacks, so the
  // scaling back in finishDistanceHessian fits the whole sum and must come after it.
  if (model) addQuadraticHessian(model->quadraticStore, request, x, lam, sigma, vec, hess, hessVec);
  if (node) finishDistanceHessian(ctx, node, plan, request, hess, hessVec);
  internalTimerStop(ctx);
  return 1;
}

int modelNewPoint(OBX_context *ctx, const double *x, const double *lambda) {
  OB_newpt_callback *routine = newptRoutine(ctx);
  // A missing routine counts as success.
  if (routine == nullptr) return 1;
  traceRequest(ctx, "--- Debug: calling back, requesting user NEWPOINT routine\n");
  return mapNewPointCode(ctx, routine(ctx, x, lambda, ctx->newptUserParams));
}
