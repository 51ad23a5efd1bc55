// Per-solve set-up of a continuous solve, run by startSolve after presolve and before the
// algorithm: the per-solve reset and the option checks.
#pragma once

#include "core/context.h"

// Resets the per-solve state (return code, stop flags, errors and scales, the counters from
// numHEvals on), then validates the options and lists the non-default ones. Returns 0.
int setupSolve(OBX_context *ctx);
