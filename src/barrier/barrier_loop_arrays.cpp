#include "barrier/barrier_loop_arrays.h"

#include <stdarg.h>
#include <stdio.h>

#include <initializer_list>

#include "barrier/barrier_cg.h"
#include "core/debug_files.h"
#include "core/memory.h"

namespace {

constexpr int32_t kHistoryLength = 100;

uint64_t room(int64_t count) { return static_cast<uint64_t>(count > 0 ? count : 1); }

void need(OBX_context *ctx, double **p, int64_t count) {
  if (*p == nullptr) allocDoubleArray(ctx, p, room(count));
}

}  // namespace

void ensureMultiplierArrays(OBX_context *ctx) {
  const int64_t NV = ctx->barLength, NL = ctx->lambdaLength;
  need(ctx, &ctx->barLambdaLSRaw, NL);
  need(ctx, &ctx->barTrialLambda, NL);
  need(ctx, &ctx->barWork, NV);
  need(ctx, &ctx->barDx2, NV);
  need(ctx, &ctx->barSolveWork, 4 * (NV + NL));
}

void ensureCheckArrays(OBX_context *ctx) {
  ensureMultiplierArrays(ctx);
  const int64_t NV = ctx->barLength, NL = ctx->lambdaLength;
  need(ctx, &ctx->barLambdaBest, NL);
  need(ctx, &ctx->checkResid, NV + NL);
  need(ctx, &ctx->checkCandA, NL);
  need(ctx, &ctx->checkCandB, NL);
  need(ctx, &ctx->checkLambdaWork, NL);
  // Each candidate: the m + n internal multipliers, then its cone and L2 cone-variable entries.
  need(ctx, &ctx->checkIntLambda,
       2 * (static_cast<int64_t>(ctx->m) + ctx->n + ctx->coneDimTotal + ctx->l2ConeVarTotal));
  need(ctx, &ctx->checkWorkN, 4 * static_cast<int64_t>(ctx->n));
  need(ctx, &ctx->lagGradInternal, ctx->n);
  need(ctx, &ctx->objHistory, kHistoryLength);
  need(ctx, &ctx->filterObj, ctx->filterCap);
  need(ctx, &ctx->filterFeas, ctx->filterCap);
}

void allocCGStepArrays(OBX_context *ctx) {
  if (ctx->cgArraysReady) return;
  const uint64_t NV = room(ctx->barLength);
  for (double **p : {&ctx->cgHvWork, &ctx->cgNormalStep, &ctx->savedNewtonStep,
                     &ctx->cgTangentialStep, &ctx->cgDirectTangStep, &ctx->cgTangentialGrad,
                     &ctx->normalNewton, &ctx->normalCauchy, &ctx->normalDogleg,
                     &ctx->cgCauchyStep})
    allocDoubleArray(ctx, p, NV);
  allocDoubleArray(ctx, &ctx->cgStepWork, room(cgStepWorkSize(ctx)));
  ctx->cgArraysReady = 1;
}

WatchdogStore *ensureWatchdogStore(OBX_context *ctx) {
  if (ctx->watchdog == nullptr) {
    allocMemory(ctx, &ctx->watchdog, sizeof(WatchdogStore));
    *ctx->watchdog = WatchdogStore{};
  }
  WatchdogStore *w = ctx->watchdog;
  const int64_t NV = ctx->barLength, NL = ctx->lambdaLength;
  for (double **p : {&w->x, &w->grad, &w->hv, &w->dx}) need(ctx, p, NV);
  for (double **p : {&w->lambda, &w->cons, &w->dlambda}) need(ctx, p, NL);
  return w;
}

void ensurePairGradArrays(OBX_context *ctx) {
  need(ctx, &ctx->compPenaltyGrad, ctx->n);
  need(ctx, &ctx->compPenaltyGradPrev, ctx->n);
  need(ctx, &ctx->compGrad, ctx->n);
}

void freeBarrierLoopArrays(OBX_context *ctx) {
  for (double **p :
       {&ctx->barLambdaLSRaw, &ctx->barTrialLambda, &ctx->barWork, &ctx->barDx2,
        &ctx->barSolveWork, &ctx->barLambdaBest, &ctx->checkResid, &ctx->checkCandA,
        &ctx->checkCandB, &ctx->checkLambdaWork, &ctx->checkIntLambda, &ctx->lagGradInternal, &ctx->checkWorkN,
        &ctx->objHistory, &ctx->filterObj, &ctx->filterFeas, &ctx->cgHvWork, &ctx->cgNormalStep,
        &ctx->savedNewtonStep, &ctx->cgTangentialStep, &ctx->cgDirectTangStep,
        &ctx->cgTangentialGrad, &ctx->normalNewton, &ctx->normalCauchy, &ctx->normalDogleg,
        &ctx->cgCauchyStep, &ctx->compPenaltyGrad, &ctx->compPenaltyGradPrev, &ctx->compGrad,
        &ctx->qnStep, &ctx->cgStepWork, &ctx->origConsRes, &ctx->linOrigWork})
    freeDoubleArray(p);
  ctx->cgArraysReady = 0;
  ctx->origConsResLength = 0;
  if (WatchdogStore *w = ctx->watchdog) {
    for (double **p : {&w->x, &w->grad, &w->hv, &w->dx, &w->lambda, &w->cons, &w->dlambda})
      freeDoubleArray(p);
    freeMemory(&ctx->watchdog);
  }
}

