// The tuner and the multi-algorithm run are not part of this build yet: a solve that selects one
// ends with the internal-error code and says which one is missing; it never reports a solution.
#include "driver/meta_solvers.h"

#include "core/log.h"

namespace {

int missingMetaSolver(OBX_context *ctx, const char *what) {
  logPrintf(ctx, "ERROR: The %s is not available in this build.\n", what);
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
  return OBX_RC_INTERNAL_ERROR;
}

}  // namespace

int tunerSolve(OBX_context *ctx, TunerRun **, TimerBlock *, int32_t *, double *, double *, int,
               double *, double *, double *, double *, double *, double *) {
  return missingMetaSolver(ctx, "tuner");
}
