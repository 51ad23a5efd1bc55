// The continuous solve entry. The algorithms that carry a solve are not part of this build yet:
// after its entry checks the call ends with the internal-error code and says so; it never
// reports a solution.
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"

extern "C" int OBX_solve(OBX_context *ctx, double *, double *, int, double *, double *, double *,
                         double *, double *, double *, void *) {
  if (checkContextPointer(ctx, 0, "OBX_solve")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1 || ctx->initialized == 0 || ctx->status != 0) {
    ctx->returnCode = OBX_RC_CALL_REFUSED;
    return OBX_RC_CALL_REFUSED;
  }
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    logPrintf(ctx, "ERROR: The continuous solve driver is not available in this build.\n");
    ctx->solving = 0;
    ctx->status = 5;
    ctx->returnCode = OBX_RC_INTERNAL_ERROR;
    return OBX_RC_INTERNAL_ERROR;
  });
}
