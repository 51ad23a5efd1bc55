// Results of a mixed-integer solve.
#include "core/lifecycle.h"

extern "C" int OB_get_mip_incumbent_obj(OB_context *ctx, double *obj) {
  if (checkContextPointer(ctx, 0, "OB_get_mip_incumbent_obj")) return OBX_RC_BAD_CONTEXT;
  if (obj) *obj = ctx->mipIncumbentObj;
  return ctx->mipHaveIncumbent ? 0 : 1;
}
