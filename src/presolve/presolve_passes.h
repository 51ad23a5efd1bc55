// Presolve passes that reason from variable bounds.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PresolveData;

// Removes the live variables whose tight bounds meet (pass -1: before the passes, within 2^-51;
// later passes within the bound-equality tolerance), pushing a fixed-variable record each. The
// last live variable is only fixed in its bounds. Before the passes a complementarity partner
// of a variable fixed above the feasibility tolerance is fixed at 0. Returns 0.
int presolveFixEqualBoundVars(OBX_context *ctx, PresolveData *data, int32_t pass,
                              const int32_t *excl);
