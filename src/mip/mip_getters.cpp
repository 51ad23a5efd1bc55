// Counters and gaps of a mixed-integer solve, for the older interface.
#include "core/lifecycle.h"

namespace {
constexpr double kBadContextDouble = -516.0;
}

extern "C" {

int OBX_get_mip_num_nodes(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_num_nodes")) return OBX_RC_BAD_CONTEXT;
  return ctx->mipNumNodes;
}

int OBX_get_mip_num_solves(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_num_solves")) return OBX_RC_BAD_CONTEXT;
  return ctx->mipNumSolves;
}

double OBX_get_mip_abs_gap(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_abs_gap")) return kBadContextDouble;
  return ctx->mipAbsGap;
}

double OBX_get_mip_rel_gap(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_rel_gap")) return kBadContextDouble;
  return ctx->mipRelGap;
}

}  // extern "C"
