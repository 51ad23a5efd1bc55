// Writes the LP subproblem, as it stands in the LP arrays, to a fixed-format MPS file
// "LP_<iteration>_<solve>_<trial>.mps" in the output directory (option act_lpdumpmps).
#pragma once

#include "core/context.h"

// Nothing is written, and the solve goes on, when the file cannot be opened.
void dumpLpSubproblemMps(OBX_context *ctx);
