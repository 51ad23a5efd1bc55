// Per-family cut counts of a mixed-integer solve, as the final report reads them: the cuts that
// the root derivation put into the linear-constraint store, and the cuts that separation rounds
// added to pools.
#pragma once

#include <stdint.h>

#include "core/context.h"

int32_t MINLProotCutCount(const OBX_context *ctx, int32_t family);
int32_t MINLProundCutCount(const OBX_context *ctx, int32_t family);
