// The JSON solve summary (option out_jsoninfo): the objective reached and the bound proved, each
// with the time at which it was known, printed to "ombrix_solve.json" or option out_jsonname.
#pragma once

#include "core/context.h"

// Starts an empty summary tree for the solve about to run (the mixed-integer code adds to it).
void createJsonSummary(OBX_context *ctx);

// Adds the records of a continuous solve, prints the tree to the file and frees it. A file
// that cannot be written is skipped silently.
void writeSolveJson(OBX_context *ctx);
