// Counts over the integer and binary variables of a mixed-integer problem: how many there are,
// and how many of them a point leaves fractional.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Variables of type 1 (integer) or 2 (binary).
int32_t MINLPcountIntVars(const OBX_context *ctx);
// Integer and binary variables whose value in x is not integral within option mip_integer_tol.
int32_t MINLPcountIntInfeas(const OBX_context *ctx, const double *x);
