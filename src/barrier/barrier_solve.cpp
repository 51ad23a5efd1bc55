// The interior-point algorithm is not part of this build yet: its entry ends the run with the
// internal-error code and says so, never reporting a solution.
#include "barrier/barrier_solve.h"

#include "core/log.h"

void barrierSolve(OBX_context *ctx) {
  logPrintf(ctx, "ERROR: The interior-point algorithm is not available in this build.\n");
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
}
