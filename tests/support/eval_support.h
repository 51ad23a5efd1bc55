// Prepares a model of the current interface for evaluation tests as a solve does: OB_solve runs
// with the solve drivers stood in for (so the patterns are assembled and the per-solve arrays
// made), and the driver's finite-difference set-up runs at the hand-over.
#pragma once

#include "core/context.h"

// The result of OB_solve (0 when the model was handed over).
int solveForEval(OB_context *ctx);
