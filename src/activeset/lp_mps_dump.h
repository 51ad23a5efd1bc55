// Writes the LP subproblem, as it stands in the LP arrays, to a fixed-format MPS file
// "LP_<iteration>_<solve>_<trial>.mps" in the output directory (option act_lpdumpmps).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/context.h"

// Nothing is written, and the solve goes on, when the file cannot be opened.
void dumpLpSubproblemMps(OBX_context *ctx);

// The name field of prefix + index: the name padded with spaces to 10 characters, or followed
// by three spaces when it has 8 or more characters.
void formatMpsNameField(char *out, size_t size, const char *prefix, int32_t index);
