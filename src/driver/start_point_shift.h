// Moving a start point away from its bounds before an interior-point run.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Moves the eligible components of x (honour-bounds value 1 or 2, or a variable of a
// complementarity pair) that lie on or near a bound inside the bounds lo and up, working in the
// scaled variable space of the user problem. count is the user variable count. Returns how many
// components moved.
int shiftStartPoint(OBX_context *ctx, int32_t count, double *x, const double *lo,
                    const double *up, const int32_t *honorBnds);
