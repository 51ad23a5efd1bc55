// Thread set-up of a solve: OpenMP thread counts, the BLAS back ends' thread counts and their
// reproducibility branch. The settings are process-wide; threadsInitialized makes them once per
// problem definition of a context.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Records the processor (ctx->cpuInfo) on first use, then, unless *threadsInitialized is 1,
// settles the thread counts, sets *threadsInitialized and numThreadsUsed.
void initThreading(OBX_context *ctx, int32_t *threadsInitialized);

// The number of threads that a parallel region started now would get (at least 1).
int32_t getNumThreads();
