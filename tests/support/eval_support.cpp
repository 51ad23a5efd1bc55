#include "support/eval_support.h"

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/memory.h"
#include "support/model_support.h"

namespace {

int32_t resolvedGradopt(const OB_context *ctx, const EvalCallback *cb, bool residuals) {
  if (cb->gradopt != kGradoptFollowOption) return cb->gradopt;
  if (ctx->gradopt == kGradoptForward || ctx->gradopt == kGradoptCentral) return ctx->gradopt;
  const bool exact = residuals ? cb->rsdJacCallback != nullptr
                               : cb->gradCallback || (cb->funcCallback && ctx->eval_fcga == 1);
  return exact ? kGradoptExact : kGradoptForward;
}

}  // namespace

void assembleModelForEval(OB_context *ctx) {
  ModelInstance *model = ctx->modelInstance;
  const TestPatterns sizes = assembleForTest(ctx);
  const int32_t n = ctx->app_n;
  const bool residuals = ctx->app_r > 0;

  ctx->app_nnzJ = sizes.nnzJ;
  allocIntArray(ctx, &ctx->app_jacIndexCons, static_cast<uint64_t>(sizes.nnzJ));
  allocIntArray(ctx, &ctx->app_jacIndexVars, static_cast<uint64_t>(sizes.nnzJ));
  for (int64_t e = 0; e < model->jacEntryCount; e++) {
    ctx->app_jacIndexCons[model->jacEntryPos[e]] = model->jacEntryCons[e];
    ctx->app_jacIndexVars[model->jacEntryPos[e]] = model->jacEntryVars[e];
  }
  ctx->app_nnzH = sizes.nnzH;
  allocIntArray(ctx, &ctx->app_hessIndexRows, static_cast<uint64_t>(sizes.nnzH));
  allocIntArray(ctx, &ctx->app_hessIndexCols, static_cast<uint64_t>(sizes.nnzH));
  for (int64_t e = 0; e < model->hessEntryCount; e++) {
    ctx->app_hessIndexRows[model->hessEntryPos[e]] = model->hessEntryVars1[e];
    ctx->app_hessIndexCols[model->hessEntryPos[e]] = model->hessEntryVars2[e];
  }
  int64_t nnzRsdJac = 0;
  for (int64_t e = 0; e < model->rsdJacEntryCount; e++)
    if (model->rsdJacEntryPos[e] + 1 > nnzRsdJac) nnzRsdJac = model->rsdJacEntryPos[e] + 1;
  ctx->app_nnzRsdJac = nnzRsdJac;
  allocLongArray(ctx, &ctx->app_rsdJacIndexRsds, static_cast<uint64_t>(nnzRsdJac));
  allocLongArray(ctx, &ctx->app_rsdJacIndexVars, static_cast<uint64_t>(nnzRsdJac));
  for (int64_t e = 0; e < model->rsdJacEntryCount; e++) {
    ctx->app_rsdJacIndexRsds[model->rsdJacEntryPos[e]] = model->rsdJacEntryRsds[e];
    ctx->app_rsdJacIndexVars[model->rsdJacEntryPos[e]] = model->rsdJacEntryVars[e];
  }
  allocDoubleArray(ctx, &ctx->app_jac, static_cast<uint64_t>(sizes.nnzJ));
  allocDoubleArray(ctx, &ctx->app_hess, static_cast<uint64_t>(sizes.nnzH));
  allocDoubleArray(ctx, &ctx->app_rsdJac, static_cast<uint64_t>(nnzRsdJac));

  ctx->isLsq = residuals ? 1 : 0;
  ctx->app_lsqN = residuals ? n : 0;
  ctx->hessoptUsed = residuals && ctx->hessopt <= 1 ? 7 : ctx->hessopt;
  if (ctx->eval_fcga == 1 && !residuals) {
    allocDoubleArray(ctx, &ctx->fcgaObjGrad, static_cast<uint64_t>(n));
    allocDoubleArray(ctx, &ctx->fcgaJac, static_cast<uint64_t>(sizes.nnzJ));
  }

  model->fdModes = 0;
  model->haveExactGradients = model->numCallbacks == 0 ? 1 : 0;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    allocLongArray(ctx, &cb->jacPos, static_cast<uint64_t>(cb->nnzJ));
    for (int64_t e = 0; e < cb->nnzJ; e++) cb->jacPos[e] = model->jacEntryPos[cb->jacEntries[e]];
    for (int64_t e = 0; e < cb->nnzH; e++) cb->hessPos[e] = model->hessEntryPos[cb->hessPos[e]];
    for (int64_t e = 0; e < cb->nnzRsdJ; e++)
      cb->rsdJacPos[e] = model->rsdJacEntryPos[cb->rsdJacPos[e]];
    cb->gradopt = resolvedGradopt(ctx, cb, residuals);
    if (cb->gradopt == kGradoptForward || cb->gradopt == kGradoptCentral) {
      model->fdModes |= cb->gradopt == kGradoptForward ? 1u : 2u;
      allocIntArray(ctx, &cb->varInPattern, static_cast<uint64_t>(n));
      for (int64_t e = 0; e < cb->numObjGrad; e++) cb->varInPattern[cb->objGradVars[e]] = 1;
      for (int64_t e = 0; e < cb->nnzJ; e++)
        cb->varInPattern[ctx->app_jacIndexVars[cb->jacPos[e]]] = 1;
      for (int64_t e = 0; e < cb->nnzRsdJ; e++)
        cb->varInPattern[ctx->app_rsdJacIndexVars[cb->rsdJacPos[e]]] = 1;
    } else {
      model->haveExactGradients = 1;
    }
  }
}
