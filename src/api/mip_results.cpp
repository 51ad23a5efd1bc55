// Results of a mixed-integer solve.
#include <string.h>

#include "api/frame.h"
#include "core/lifecycle.h"

extern "C" {

// Copies the stored objective out even when there is no incumbent, so the caller must look at the
// result: 0 means an incumbent exists, 1 means none. A NULL obj just asks that question.
int OB_get_mip_incumbent_obj(OB_context *ctx, double *obj) {
  if (checkContextPointer(ctx, 0, "OB_get_mip_incumbent_obj")) return OBX_RC_BAD_CONTEXT;
  if (obj) *obj = ctx->mipIncumbentObj;
  return ctx->mipHaveIncumbent ? 0 : 1;
}

// x must have room for app_n doubles.
int OB_get_mip_incumbent_x(OB_context *ctx, double *x) {
  if (checkContextPointer(ctx, 0, "OB_get_mip_incumbent_x")) return OBX_RC_BAD_CONTEXT;
  if (x == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  // Without an incumbent x is left unwritten.
  if (ctx->mipHaveIncumbent == 0) return 1;
  // The test keeps a NULL source away from memcpy; the call then still returns 0, with x
  // unchanged.
  if (ctx->mipIncumbentX && ctx->app_n > 0)
    memcpy(x, ctx->mipIncumbentX, sizeof(double) * ctx->app_n);
  return 0;
}

// Gives the bound whether or not an incumbent exists.
int OB_get_mip_relaxation_bnd(OB_context *ctx, double *relaxBound) {
  if (checkContextPointer(ctx, 0, "OB_get_mip_relaxation_bnd")) return OBX_RC_BAD_CONTEXT;
  if (relaxBound == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *relaxBound = ctx->mipRelaxationBnd;
  return 0;
}

int OB_get_mip_lastnode_obj(OB_context *ctx, double *lastNodeObj) {
  if (checkContextPointer(ctx, 0, "OB_get_mip_lastnode_obj")) return OBX_RC_BAD_CONTEXT;
  if (lastNodeObj == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *lastNodeObj = ctx->mipLastNodeObj;
  return 0;
}

}  // extern "C"
