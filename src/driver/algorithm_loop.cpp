// The algorithm loop. No continuous algorithm is part of this build yet: the loop ends the
// solve with the internal-error code and says so; it never reports a solution.
#include "driver/algorithm_loop.h"

#include "core/log.h"

int runAlgorithmLoop(OBX_context *ctx) {
  logPrintf(ctx, "ERROR: No continuous algorithm is available in this build.\n");
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
  return 1;
}
