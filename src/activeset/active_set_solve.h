// Entry of the active-set (algorithm 3) and SQP (algorithm 4) methods on the internal problem.
#pragma once

#include "core/context.h"

// Runs the active-set or SQP method from the internal problem and the values in effect; leaves
// status 5 and returnCode set when finished. As the crossover of an interior-point run
// (inCrossover 1) it starts from the mapped-in barrier solution and reads barrierReturnCode,
// crossoverStepSize and penaltyParam.
void activeSetSolve(OBX_context *ctx);
