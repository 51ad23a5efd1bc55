// The presolve record of a context.
#pragma once

#include "core/context.h"

struct PresolveData {
  int32_t numRecords;  // postsolve records on the stack
};

// Releases the record with everything it holds; a NULL pointer does nothing. The caller
// clears its own pointer.
void freePresolveData(OBX_context *ctx, PresolveData *data);
