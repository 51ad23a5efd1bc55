// The "Problem Characteristics" block and the characteristic counts it keeps in the context.
#pragma once

#include "core/context.h"

// Recomputes the characteristic counts of the user's problem (numVarsLoOnly ... numBinVars) and
// nonlinConsCount, the quadratic and general nonlinear constraints. The solve set-up calls it on
// every solve, so that the count does not depend on what is printed.
void countProblemCharacteristics(OBX_context *ctx);

// Recomputes the counts (nonlinConsCount excepted: it is the set-up's) and prints the block, with the presolved problem beside the user's
// when presolve is on (for a mixed-integer problem only under MISQP).
void printProblemCharacteristics(OBX_context *ctx);
