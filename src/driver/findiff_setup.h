// Per-solve set-up of the finite-difference fields, run by the solve entries at the start of
// every solve.
#pragma once

#include "core/context.h"

// Error bound 2^-52, curvature factor 1 and the error test off; with option gradopt 2 or 4 and
// findiff_terminate 1 the test is switched on and its arrays are made (the Lagrangian rows and
// steps, one row per evaluation callback under the current interface, only for gradopt 2).
void setupFindiffFields(OBX_context *ctx);
