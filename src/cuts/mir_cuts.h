// Mixed-integer rounding cuts (family 6) at nodes through the rounding generator of the
// cut-generator bridge, on the rows of the round's relaxation before the relaxation step.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "cuts/cut_pool.h"
#include "cuts/relaxation.h"

// Node separator under the MIR record's skip rule: every usable row with a finite upper bound
// (the last 2000 cut rows at most) goes to the generator, and all its cuts are handed to the
// pool. Multipliers and extra are not read. Returns 0.
int CUTSsepMIR(OBX_context *master, OBX_context *relaxCtx, const double *x, const double *lambda,
               void *extra, CUTSpool *pool, CUTSrelaxation *rel, int32_t force);
