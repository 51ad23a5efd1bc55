// The active-set and SQP methods are not part of this build yet: their entry ends the run with
// the internal-error code and says so, never reporting a solution.
#include "activeset/active_set_solve.h"

#include "core/log.h"

void activeSetSolve(OBX_context *ctx) {
  logPrintf(ctx, "ERROR: The active-set algorithm is not available in this build.\n");
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
}
