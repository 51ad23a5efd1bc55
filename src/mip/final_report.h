// The end of a mixed-integer solve: EXIT message, final statistics with the cut lines, the
// timing block of the MIP debug file and the CSV summary line.
#pragma once

#include <stdint.h>

#include "core/context.h"

// code is the final return code; x (n), lambda (m + n) and c (m) the final arrays, obj the final
// objective. Reads the run record ctx->minlp (NULL reads as an empty run).
void printFinalStats(OBX_context *ctx, int32_t code, const double *x, const double *lambda,
                     const double *c, double obj);
