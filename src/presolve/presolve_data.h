// The presolve record of a context.
#pragma once

#include "core/context.h"

struct PresolveData {
  int32_t numRecords;  // postsolve records on the stack
  // What presolve found infeasible: the component (0 none, 1 variable, 3 constraint), its index,
  // the code (-205 or -204) and the violation.
  int32_t errorComponent;
  int32_t errorIndex;
  int32_t errorCode;
  double errorViolation;
};

// Releases the record with everything it holds; a NULL pointer does nothing. The caller
// clears its own pointer.
void freePresolveData(OBX_context *ctx, PresolveData *data);
