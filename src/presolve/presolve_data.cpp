// The presolve record of a context.
#include "presolve/presolve_data.h"

#include <stdlib.h>

void freePresolveData(OBX_context *, PresolveData *data) {
  if (data == nullptr) return;
  free(data);
}
