// The "Problem Characteristics" block and the characteristic counts it keeps in the context.
#pragma once

#include "core/context.h"

// Recomputes the characteristic counts of the user's problem (numVarsLoOnly ... numBinVars).
void countProblemCharacteristics(OBX_context *ctx);

// Recomputes the counts and prints the block, with the presolved problem beside the user's
// when presolve is on (for a mixed-integer problem only under MISQP).
void printProblemCharacteristics(OBX_context *ctx);
