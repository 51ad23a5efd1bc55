// The presolve driver, run once per solve after the start point is set and before the first
// mapping into internal space.
#pragma once

#include "core/context.h"

// Analyses the user problem, records its reductions and builds and classifies the internal
// problem. Returns 1 when the solve may go on, or the code of a proved infeasibility or
// unboundedness (-204, -205, -300, -301) with the error report in the presolve record.
int presolveAnalyze(OBX_context *ctx);
