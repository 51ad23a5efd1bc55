// Moving a point into its bounds, with integer and binary variables rounded.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Each entry of x goes into [lo, up]; with roundIntegers 1 an integer or binary variable (by
// types, which may be NULL) goes to the nearer integer that stays within its bounds.
void projectAndRoundPoint(OBX_context *ctx, int roundIntegers, int32_t n, const int32_t *types,
                          const double *lo, const double *up, double *x);
