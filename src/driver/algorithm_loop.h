// The algorithm loop of a continuous solve: runs the algorithm in effect on the internal
// problem and brings its result back to user space.
#pragma once

#include "core/context.h"

// 1 when the solve ran to a return code (in returnCode, status 5), 0 on a fatal failure
// (returnCode -503 out of memory or -505 an output file that cannot be opened).
int runAlgorithmLoop(OBX_context *ctx);
