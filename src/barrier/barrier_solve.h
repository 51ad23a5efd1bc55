// Entry of the interior-point algorithm (Interior/Direct and Interior/CG) on the internal problem.
#pragma once

#include "core/context.h"

// Runs the interior-point algorithm from the internal problem and the values in effect; leaves
// status 5 and returnCode set when finished, or barRerun set when it wants to be run again.
void barrierSolve(OBX_context *ctx);
