// Per-solve set-up of a continuous solve: reset of the per-solve state and option checks.
#include "driver/solve_setup.h"

#include <float.h>
#include <stddef.h>
#include <string.h>

#include "core/timers.h"
#include "options/option_print.h"
#include "options/option_validation.h"

namespace {

// The growth divisor of the linear-solver work arrays at every set-up.
constexpr int32_t kWorkGrowthDivisor = 4;
// A wall slot without a name of its own whose total also runs across set-ups.
constexpr int kWallKeptSlot = 7;

// Every solve counter from numHEvals to the end of the counter block; the evaluation counts of
// the start point (numIters, numFCEvals, numGAEvals) stay.
void resetLaterCounters(OBX_context *ctx) {
  const size_t first = offsetof(OBX_context, numHEvals);
  const size_t end = offsetof(OBX_context, numHessPerturbations) + sizeof(ctx->numHessPerturbations);
  memset(reinterpret_cast<char *>(ctx) + first, 0, end - first);
}

// Timer totals except those of the whole solve and the meta-solvers, which run across set-ups.
void resetTimerTotals(TimerBlock *timers) {
  for (int slot = 0; slot < kNumCpuTimers; slot++) {
    if (slot == kCpuSolve || slot == kCpuMultistart || slot == kCpuMultiAlg || slot == kCpuTuner)
      continue;
    timers->cpuTotal[slot] = 0.0f;
  }
  for (int slot = 0; slot < kNumWallTimers; slot++) {
    if (slot == kWallSolve || slot == kWallMultistart || slot == kWallKeptSlot || slot == kWallMultiAlg ||
        slot == kWallTuner || slot == kWallModelLoad || slot == kWallConvexityCheck)
      continue;
    timers->wallTotal[slot] = 0.0f;
  }
}

}  // namespace

int setupSolve(OBX_context *ctx) {
  ctx->returnCode = 0;
  ctx->barDone = 0;
  ctx->fstopvalReached = 0;
  ctx->stopSubSolves = 0;
  ctx->algorithmStarted = 0;
  ctx->evalDefined = 1;
  ctx->absOptError = DBL_MAX;
  ctx->absOptErrorScale = 1.0;
  ctx->workGrowthDivisor = kWorkGrowthDivisor;
  ctx->numIters = 0;
  resetLaterCounters(ctx);
  resetTimerTotals(ctx->timers);
  if (ctx->debug == 1) wallTimerStart(ctx->timers, kWallSetup);
  validateOptions(ctx);
  if (ctx->quietSetup == 0 && ctx->outlev > 0) printNonDefaultOptions(ctx);
  return 0;
}
