// Solve-state services of the driver used by the context life cycle.
#include "driver/solve_memory.h"

#include <stddef.h>

#include <cmath>

#include "core/csv.h"
#include "core/debug_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "driver/barrier_memory.h"

namespace {

constexpr double kInitialPenalty = 10.0;
constexpr int32_t kChecksumModulus = 65536;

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
  freeBarrierMemory(ctx);
  freeIntArray(&ctx->barJacRow);
  freeIntArray(&ctx->barJacCol);
  freeDoubleArray(&ctx->barJacVal);
  freeIntArray(&ctx->barColCount);
  freeIntArray(&ctx->barBoundVar);
  freeIntArray(&ctx->barElimRow);
  freeIntArray(&ctx->barElimBefore);
  freeDoubleArray(&ctx->barLambda);
  freeDoubleArray(&ctx->barRowTerm);
  freeDoubleArray(&ctx->barSlackTerm);
  freeIntArray(&ctx->barBoundExempt);
  freeDoubleArray(&ctx->coneScaleD);
  freeDoubleArray(&ctx->coneScaleW);
  freeIntArray(&ctx->barHessRow);
  freeIntArray(&ctx->barHessCol);
  freeDoubleArray(&ctx->barHessVal);
  freeDoubleArray(&ctx->barX);
  freeDoubleArray(&ctx->normalCauchy);
  freeIntArray(&ctx->coneSize);
  freeIntArray(&ctx->coneMapCol);
  freeIntArray(&ctx->coneMapRow);
  freeDoubleArray(&ctx->coneMapVal);
  freeIntArray(&ctx->l2MapCol);
  freeIntArray(&ctx->l2MapRow);
  freeDoubleArray(&ctx->l2MapVal);
  releaseDebugFiles(ctx);
  const bool keepFiles = ctx->resolveMode == 1;
  if (!keepFiles) {
    closeCsvFile(ctx);
    closeLogFile(ctx);
  }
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
