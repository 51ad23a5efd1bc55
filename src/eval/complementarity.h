// The complementarity pairs of the user's problem: x_a >= 0, x_b >= 0 and x_a * x_b = 0.
#pragma once

#include "core/context.h"

// The bound check of paired variables at the start of a solve: negative lower bounds of paired
// variables are raised to 0 in xLo. 1 when the bounds are acceptable, 0 when a pair has both
// lower bounds positive (the caller then stores -514).
int checkCompPairBounds(OBX_context *ctx, double *xLo);
