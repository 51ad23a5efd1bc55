// Bound checks of the user's problem against the infinite-bound value 1e20, and the start
// point built or perturbed from the bounds.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Variables, then constraints; the first offending item ends the check with -205, -514, -204 or
// -513. With isMip the bounds of integer variables are rounded inward and binary/integer types
// repaired. Returns 0 when every bound is acceptable.
int checkProblemBounds(OBX_context *ctx, int isMip);

// The variable part of checkProblemBounds (also run by OBX_chgvarbnds): 0, -205 or -514.
int checkVariableBounds(OBX_context *ctx);

// Builds (fresh 1) or perturbs (fresh 0) x from the bounds with randomUniform on *state.
// mode 1, 2 or 3 selects the placement rule; ignoreAlgorithm 1 uses the interior rules even
// when the algorithm in effect is an active-set one.
void computeStartPoint(OBX_context *ctx, int32_t *state, int fresh, int ignoreAlgorithm, int mode,
                       const double *lo, const double *up, double *x);
