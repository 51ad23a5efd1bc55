// The mixed-integer solve entry. A problem without integer variables takes the continuous road;
// the mixed-integer search itself is not part of this build yet: the call then ends with the
// internal-error code and says so, never with a solution.
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"

extern "C" int OBX_mip_solve(OBX_context *ctx, double *x, double *lambda, int evalStatus,
                             double *obj, double *c, double *objGrad, double *jac, double *hess,
                             double *hessVector, void *userParams) {
  if (checkContextPointer(ctx, 0, "OBX_mip_solve")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1 || ctx->initialized == 0) return OBX_RC_CALL_REFUSED;
  if (ctx->mipHasIntVars == 0) {
    ctx->isMip = 0;
    return OBX_solve(ctx, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                     userParams);
  }
  if (ctx->isMip == 0 || ctx->status != 0) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    logPrintf(ctx, "ERROR: The mixed-integer solve driver is not available in this build.\n");
    ctx->solving = 0;
    ctx->status = 5;
    ctx->returnCode = OBX_RC_INTERNAL_ERROR;
    return OBX_RC_INTERNAL_ERROR;
  });
}
