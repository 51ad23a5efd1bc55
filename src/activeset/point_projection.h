// Moving a point into its bounds, with integer and binary variables rounded.
#pragma once

#include <stdint.h>

#include "core/context.h"

// True when some entry of x lies outside [lo, up] or an integer or binary variable (by types,
// which may be NULL) is not integral. With move set, x is first put into its bounds and each
// such variable then goes to the nearer of floor and ceil (ties to floor), taking the other one
// when the nearer lies outside the bound on its side.
bool projectAndRoundPoint(OBX_context *ctx, int move, int32_t n, const int32_t *types,
                          const double *lo, const double *up, double *x);
