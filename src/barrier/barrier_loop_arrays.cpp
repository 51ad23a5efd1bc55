/*
 * Allocates, resizes and frees the work arrays of the interior-point loop, all of them held in the
 * context. The ensure functions fill in what is absent and leave existing arrays alone, whatever
 * their length. sizeLoopArraysToProblem must therefore run when a context takes on a problem of
 * other dimensions, before the arrays are used again. CG step vectors follow their own ready flag
 * instead, and freeBarrierLoopArrays releases everything and clears that flag.
 */
#include "barrier/barrier_loop_arrays.h"

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <initializer_list>

#include "barrier/barrier_cg.h"
#include "core/debug_files.h"
#include "core/memory.h"

namespace {

constexpr int32_t kHistoryLength = 100;

// At least one entry is requested even for an empty dimension, and a negative count also becomes 1
// rather than a huge unsigned size.
uint64_t room(int64_t count) { return static_cast<uint64_t>(count > 0 ? count : 1); }

// Missing: allocate an array that is not there. ToProblem: also resize one that is, since a
// context solved again may hold a larger problem than its arrays were made for.
enum class Sizing { Missing, ToProblem };

void need(OBX_context *ctx, double **p, int64_t count, Sizing sizing = Sizing::Missing) {
  // Under Missing only the pointer is tested, so an array that has become too short is not noticed
  // here.
  if (*p == nullptr || sizing == Sizing::ToProblem) allocDoubleArray(ctx, p, room(count));
}

void multiplierArrays(OBX_context *ctx, Sizing sizing) {
  const int64_t NV = ctx->barLength, NL = ctx->lambdaLength;
  need(ctx, &ctx->barLambdaLSRaw, NL, sizing);
  need(ctx, &ctx->barTrialLambda, NL, sizing);
  need(ctx, &ctx->barWork, NV, sizing);
  need(ctx, &ctx->barDx2, NV, sizing);
  // Four vectors of solveWorkStride entries each: with barLength 10 and lambdaLength 5 the stride
  // is 15 and the array has 60 entries.
  need(ctx, &ctx->barSolveWork, 4 * solveWorkStride(ctx), sizing);
  need(ctx, &ctx->checkResid, NV + NL, sizing);
}

void checkArrays(OBX_context *ctx, Sizing sizing) {
  multiplierArrays(ctx, sizing);
  const int64_t NL = ctx->lambdaLength;
  need(ctx, &ctx->barLambdaBest, NL, sizing);
  need(ctx, &ctx->checkCandA, NL, sizing);
  need(ctx, &ctx->checkCandB, NL, sizing);
  // Each candidate: the m + n internal multipliers, then its cone and L2 cone-variable entries.
  need(ctx, &ctx->checkIntLambda,
       2 * (static_cast<int64_t>(ctx->m) + ctx->n + ctx->coneDimTotal + ctx->l2ConeVarTotal),
       sizing);
  // The objective gradient with the pair terms, the Lagrangian gradient of the measures and the
  // step along a ray.
  need(ctx, &ctx->checkWorkN, 3 * static_cast<int64_t>(ctx->n), sizing);
  need(ctx, &ctx->objHistory, kHistoryLength, sizing);
  need(ctx, &ctx->filterObj, ctx->filterCap, sizing);
  need(ctx, &ctx->filterFeas, ctx->filterCap, sizing);
}

// Kept apart from checkArrays so that these gradients exist only once ensurePairGradArrays has
// asked for them.
void pairGradArrays(OBX_context *ctx, Sizing sizing) {
  need(ctx, &ctx->compPenaltyGrad, ctx->n, sizing);
  need(ctx, &ctx->compPenaltyGradPrev, ctx->n, sizing);
  need(ctx, &ctx->compGrad, ctx->n, sizing);
}

void watchdogArrays(OBX_context *ctx, WatchdogStore *w, Sizing sizing) {
  const int64_t NV = ctx->barLength, NL = ctx->lambdaLength;
  for (double **p : {&w->x, &w->grad, &w->hv, &w->dx}) need(ctx, p, NV, sizing);
  for (double **p : {&w->lambda, &w->cons, &w->dlambda}) need(ctx, p, NL, sizing);
}

}  // namespace

void ensureMultiplierArrays(OBX_context *ctx) { multiplierArrays(ctx, Sizing::Missing); }

int64_t solveWorkStride(const OBX_context *ctx) {
  // The sum is formed in 64 bits so that two large 32-bit lengths cannot overflow, and the stride
  // is at least 1.
  return std::max<int64_t>(static_cast<int64_t>(ctx->barLength) + ctx->lambdaLength, 1);
}

void ensureCheckArrays(OBX_context *ctx) { checkArrays(ctx, Sizing::Missing); }

void sizeLoopArraysToProblem(OBX_context *ctx) {
  checkArrays(ctx, Sizing::ToProblem);
  // Optional arrays are resized only where they already exist, so a feature not used so far costs
  // no memory. Each group is recognised by one of its pointers, which relies on its arrays being
  // allocated together.
  if (ctx->compPenaltyGrad != nullptr) pairGradArrays(ctx, Sizing::ToProblem);
  if (ctx->watchdog != nullptr) watchdogArrays(ctx, ctx->watchdog, Sizing::ToProblem);
  if (ctx->qnStep != nullptr) need(ctx, &ctx->qnStep, ctx->barNumVars, Sizing::ToProblem);
  if (ctx->cgHvWork != nullptr) need(ctx, &ctx->cgHvWork, ctx->barLength, Sizing::ToProblem);
  // The CG step vectors are made again, at the sizes of this run, when the run first needs them.
  ctx->cgArraysReady = 0;
}

void allocCGStepArrays(OBX_context *ctx) {
  if (ctx->cgArraysReady) return;
  ensureMultiplierArrays(ctx);  // the CG's first four vectors live in barSolveWork
  const uint64_t NV = room(ctx->barLength);
  // Allocation is unconditional because a cleared flag may mean that vectors of an earlier run's
  // length are still there; a null test would keep those.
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
    // The new store is value-initialised before its arrays are requested: watchdogArrays decides
    // by null pointers, and unset ones would pass for existing arrays.
    allocMemory(ctx, &ctx->watchdog, sizeof(WatchdogStore));
    *ctx->watchdog = WatchdogStore{};
  }
  watchdogArrays(ctx, ctx->watchdog, Sizing::Missing);
  return ctx->watchdog;
}

void ensurePairGradArrays(OBX_context *ctx) { pairGradArrays(ctx, Sizing::Missing); }

void freeBarrierLoopArrays(OBX_context *ctx) {
  // An array added to the allocating functions above has to be listed here too, or it outlives the
  // loop's other storage.
  for (double **p :
       {&ctx->barLambdaLSRaw, &ctx->barTrialLambda, &ctx->barWork, &ctx->barDx2,
        &ctx->barSolveWork, &ctx->barLambdaBest, &ctx->checkResid, &ctx->checkCandA,
        &ctx->checkCandB, &ctx->checkIntLambda, &ctx->checkWorkN,
        &ctx->objHistory, &ctx->filterObj, &ctx->filterFeas, &ctx->cgHvWork, &ctx->cgNormalStep,
        &ctx->savedNewtonStep, &ctx->cgTangentialStep, &ctx->cgDirectTangStep,
        &ctx->cgTangentialGrad, &ctx->normalNewton, &ctx->normalCauchy, &ctx->normalDogleg,
        &ctx->cgCauchyStep, &ctx->compPenaltyGrad, &ctx->compPenaltyGradPrev, &ctx->compGrad,
        &ctx->qnStep, &ctx->cgStepWork, &ctx->origConsRes, &ctx->linOrigWork})
    freeDoubleArray(p);
  ctx->cgArraysReady = 0;
  // The recorded length is reset along with origConsRes so that it does not describe an array that
  // has been freed.
  ctx->origConsResLength = 0;
  if (WatchdogStore *w = ctx->watchdog) {
    // The store's own arrays go first, since their pointers are lost once the store is freed.
    for (double **p : {&w->x, &w->grad, &w->hv, &w->dx, &w->lambda, &w->cons, &w->dlambda})
      freeDoubleArray(p);
    freeMemory(&ctx->watchdog);
  }
}

