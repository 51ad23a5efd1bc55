// Release of the work memory of a solve, the algorithm choice of a new context and the
// context checksum.
#include "driver/solve_memory.h"

#include <stddef.h>

#include <cmath>

#include "activeset/active_set_state.h"
#include "api/user_callbacks.h"
#include "core/csv.h"
#include "core/debug_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "kkt/linsolver_work.h"

namespace {

constexpr double kInitialPenalty = 10.0;
constexpr int32_t kChecksumModulus = 65536;
constexpr int32_t kLinsolverCallbackId = -1;
constexpr int32_t kInteriorDirect = 1;
// Systems as the application's linear-solver routine numbers them.
constexpr int32_t kAugmentedSystem = 0;
constexpr int32_t kKktSystem = 1;

// s % modulus with the sign of s kept (C++ % already truncates toward zero).
int32_t reduce(int64_t s) { return static_cast<int32_t>(s % kChecksumModulus); }

// Integer part of v; values beyond int64 (infinite bounds) contribute their remainder.
int64_t integerPart(double v) {
  if (std::isnan(v)) return 0;
  if (std::fabs(v) < 9.0e18) return static_cast<int64_t>(v);
  return static_cast<int64_t>(std::fmod(std::trunc(v), static_cast<double>(kChecksumModulus)));
}

}  // namespace

void freeSolveMemory(OBX_context *ctx) {
  freeDoubleArray(&ctx->qnStep);
  freeDoubleArray(&ctx->qnGradDiff);
  freeDoubleArray(&ctx->qnWork);
  freeDoubleArray(&ctx->qnJacPrev);
  freeDoubleArray(&ctx->lbfgsMatrix);
  freeDoubleArray(&ctx->lbfgsStepHist);
  freeDoubleArray(&ctx->lbfgsGradHist);
  freeDoubleArray(&ctx->findiffErrEstX);
  freeDoubleArray(&ctx->findiffErrEstLambda);
  freeDoubleArray(&ctx->findiffErrBounds);
  freeDoubleArray(&ctx->findiffLagValues);
  freeDoubleArray(&ctx->findiffSteps);
  freeBarrierMemory(ctx);
  freeActiveSetMemory(ctx);
  releaseDebugFiles(ctx);
  // A re-solve, and a multistart run that reuses its files, keeps the log and CSV files open.
  const bool keepFiles = ctx->resolveMode == 1 || (ctx->ms_enable == 1 && ctx->msRunData);
  if (!keepFiles) {
    closeCsvFile(ctx);
    closeLogFile(ctx);
  }
}

void freeBarrierMemory(OBX_context *ctx) {
  freeDoubleArray(&ctx->barX);
  freeDoubleArray(&ctx->barDx);
  freeDoubleArray(&ctx->normalCauchy);
  freeLinsolverWork(&ctx->augLinsolverWork);
  freeLinsolverWork(&ctx->kktLinsolverWork);
  const bool callbackSystems =
      ctx->augLinsolverId == kLinsolverCallbackId || ctx->kktLinsolverId == kLinsolverCallbackId;
  if (ctx->linsolverCallback && callbackSystems) {
    callLinsolverCallback(ctx, kAugmentedSystem, kLinsolverRelease, 0, 0, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    if (ctx->algorithmUsed == kInteriorDirect && ctx->singleSysStorage == 0 &&
        ctx->kktLinsolverId == kLinsolverCallbackId)
      callLinsolverCallback(ctx, kKktSystem, kLinsolverRelease, 0, 0, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
  }
  // The cone and L2-norm maps.
  freeIntArray(&ctx->coneSize);
  freeIntArray(&ctx->coneMapCol);
  freeIntArray(&ctx->coneMapRow);
  freeDoubleArray(&ctx->coneMapVal);
  freeIntArray(&ctx->l2MapCol);
  freeIntArray(&ctx->l2MapRow);
  freeDoubleArray(&ctx->l2MapVal);
}

void freeActiveSetMemory(OBX_context *ctx) {
  freeActiveSetState(ctx);
  freeLinsolverWork(&ctx->asAugLinsolverWork);
  freeLinsolverWork(&ctx->asKktLinsolverWork);
}

void resetAlgorithmChoice(OBX_context *ctx) {
  ctx->algorithmUsed = 0;
  ctx->barMuruleUsed = 0;
  ctx->barInitptUsed = 0;
  ctx->penaltyParam = kInitialPenalty;
}

int32_t contextChecksum(const OBX_context *ctx) {
  const auto *bytes = reinterpret_cast<const signed char *>(ctx);
  const size_t mutexStart = offsetof(OBX_context, mutex);
  const size_t mutexEnd = mutexStart + sizeof(ctx->mutex);
  const size_t end = offsetof(OBX_context, checksum);
  int64_t s = 0;
  for (size_t i = 0; i < end; i++) {
    if (i >= mutexStart && i < mutexEnd) continue;
    s = reduce(s + bytes[i]);
  }
  for (int32_t j = 0; ctx->xLoBnds && j < ctx->n; j++)
    s = reduce(s + integerPart(ctx->xLoBnds[j]));
  for (int32_t j = 0; ctx->normalCauchy && j < ctx->barLength; j++)
    s = reduce(s + integerPart(ctx->normalCauchy[j]));
  return static_cast<int32_t>(s % 256);
}
