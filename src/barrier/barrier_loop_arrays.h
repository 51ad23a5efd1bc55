// Work arrays of the interior-point main loop, its termination tests and multiplier estimates,
// allocated on first use in a run and released with the barrier memory; and the line writer of
// the barrier summary debug file.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Copy of a whole iterate for the nonmonotone (watchdog) step.
struct WatchdogStore {
  double *x, *grad, *hv, *lambda, *cons, *dx, *dlambda;
  double phi, consNorm, alphaP, trustRadius, meritPenalty, pertHLast, stepNorm;
  int32_t stepKind;
};

// barLambdaLSRaw, barTrialLambda, barWork, barDx2, the solve work and checkResid.
void ensureMultiplierArrays(OBX_context *ctx);
// barSolveWork holds four vectors of this many doubles (barLength + lambdaLength, at least 1):
// the least-squares solves' work, which the direct step's KKT solves and the CG step's first
// four vectors share.
int64_t solveWorkStride(const OBX_context *ctx);
// The work and history of the termination tests and the best-iterate bookkeeping.
void ensureCheckArrays(OBX_context *ctx);
// At the start of every run: every loop array already there takes the sizes of the problem now
// held (a context solved again may have grown), and the missing ones of the first two groups are
// made; the CG step vectors are made again when first needed.
void sizeLoopArraysToProblem(OBX_context *ctx);
// The ten CG step vectors (cgArraysReady).
void allocCGStepArrays(OBX_context *ctx);
// The watchdog store, allocated on first use.
WatchdogStore *ensureWatchdogStore(OBX_context *ctx);
// The pair-term gradients (n each).
void ensurePairGradArrays(OBX_context *ctx);
// Releases everything above (also the watchdog store).
void freeBarrierLoopArrays(OBX_context *ctx);

