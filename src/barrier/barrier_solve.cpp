// Entry of the interior-point algorithm. The run is prepared by barrierInit; the iteration
// itself is not part of this build yet, so the entry then ends with the internal-error code and
// says so, never reporting a solution.
#include "barrier/barrier_solve.h"

#include "barrier/barrier_init.h"
#include "core/log.h"

void barrierSolve(OBX_context *ctx) {
  if (barrierInit(ctx) < 0) return;
  logPrintf(ctx, "ERROR: The interior-point algorithm is not available in this build.\n");
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
}
