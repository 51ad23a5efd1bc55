// Per-solve set-up of a continuous solve, run by startSolve after presolve and before the
// algorithm.
#pragma once

#include "core/context.h"

// Resets the per-solve state, validates the options, copies them into the values in effect,
// reports the problem class, resolves every AUTO value and the honour-bounds rule, applies the
// fixes between options, allocates the quasi-Newton arrays and places the start point for the
// algorithm in effect. Returns 0.
int setupSolve(OBX_context *ctx);
