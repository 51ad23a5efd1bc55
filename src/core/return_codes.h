// The EXIT messages that close a solve report, one text (or rule) per return code.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Prints the EXIT text of code for a continuous solve (the final report of printFinal).
void printExitMessage(OBX_context *ctx, int32_t code);

// Prints the EXIT text of code for a mixed-integer solve (the mixed-integer final reports).
void printMipExitMessage(OBX_context *ctx, int32_t code);
