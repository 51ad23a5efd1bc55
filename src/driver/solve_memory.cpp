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
#include "barrier/barrier_init.h"
#include "barrier/barrier_layout.h"
#include "barrier/cone.h"
#include "barrier/barrier_loop_arrays.h"
#include "eval/quasi_newton.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "kkt/linsolver_work.h"
#include "kkt/precond_projection.h"

namespace {

constexpr double kInitialPenalty = 10.0;
constexpr int32_t kChecksumModulus = 65536;
constexpr int32_t kInteriorDirect = 1;

// The routine's answer to a release is not a failure of the solve: it reports its own trouble.
void releaseCallbackSystem(OBX_context *ctx, int32_t linsysID) {
  int64_t noRows = 0;
  callLinsolverCallback(ctx, linsysID, kLinsolverRelease, 0, 0, nullptr, &noRows, nullptr, nullptr,
                        nullptr, nullptr);
}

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
  quasiNewtonFree(ctx);
  freeDoubleArray(&ctx->findiffErrEstX);
  freeDoubleArray(&ctx->findiffErrEstLambda);
  freeDoubleArray(&ctx->findiffErrBounds);
  freeDoubleArray(&ctx->findiffLagValues);
  freeDoubleArray(&ctx->findiffSteps);
  freeBarrierMemory(ctx);
  // The proximal centre of the feasibility phase outlives the runs of one solve.
  freeDoubleArray(&ctx->proxCenter);
  freeDoubleArray(&ctx->feasSavedPoint);
  freeDoubleArray(&ctx->proxDiag);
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
  const bool kktCallback = ctx->kktLinsolverId == kLinsolverCallback;
  const bool augCallback = ctx->augLinsolverId == kLinsolverCallback;
  if (ctx->linsolverCallback != nullptr && (kktCallback || augCallback)) {
    releaseCallbackSystem(ctx, kLinsysAug);
    if (ctx->algorithmUsed == kInteriorDirect && !ctx->singleSysStorage && kktCallback)
      releaseCallbackSystem(ctx, kLinsysKkt);
  }
  ctx->kktLinsolverId = 0;
  ctx->augLinsolverId = 0;
  freeaug(ctx);
  barrierKKTfree(ctx);
  freePrecondProjection(ctx);
  freeLinsolverWork(&ctx->augLinsolverWork);
  freeLinsolverWork(&ctx->kktLinsolverWork);
  freeIntArray(&ctx->barJacRow);
  freeIntArray(&ctx->barJacCol);
  freeDoubleArray(&ctx->barJacVal);
  freeIntArray(&ctx->barColCount);
  freeIntArray(&ctx->barBoundVar);
  freeIntArray(&ctx->barElimRow);
  freeIntArray(&ctx->barElimBefore);
  freeDoubleArray(&ctx->barLambda);
  freeDoubleArray(&ctx->barRowTerm);
  freeIntArray(&ctx->barBoundExempt);
  releaseBarrierHessianPattern(ctx);
  freeDoubleArray(&ctx->barHessVal);
  freeLongArray(&ctx->compPairHessPos);
  freeIntArray(&ctx->hessPosCompPair);
  freeDoubleArray(&ctx->barX);
  freeDoubleArray(&ctx->barDx);
  freeDoubleArray(&ctx->normalCauchy);
  // The cone and L2-norm data, with the constraint and bound kinds they changed.
  freeSOConeData(ctx);
  freeL2NormData(ctx);
  freeBarrierLayout(ctx);
  freeBarrierLoopArrays(ctx);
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
