// Counters, gaps and incumbent of a mixed-integer solve, for the older interface.
#include <string.h>

#include "core/lifecycle.h"

namespace {
// The double getters hand back their result directly, so a refused context is reported through
// this value in place of a gap, bound or objective.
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

double OBX_get_mip_incumbent_obj(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_incumbent_obj")) return kBadContextDouble;
  return ctx->mipIncumbentObj;
}

double OBX_get_mip_relaxation_bnd(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_relaxation_bnd")) return kBadContextDouble;
  return ctx->mipRelaxationBnd;
}

double OBX_get_mip_lastnode_obj(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_lastnode_obj")) return kBadContextDouble;
  return ctx->mipLastNodeObj;
}

// Returns 1 when the point was copied, 0 when there is no incumbent (x is then left untouched), or
// an error code. The caller must supply room for app_n doubles, since no length is passed.
int OBX_get_mip_incumbent_x(OBX_context *ctx, double *x) {
  if (checkContextPointer(ctx, 0, "OBX_get_mip_incumbent_x")) return OBX_RC_BAD_CONTEXT;
  // Tested before the incumbent, so a null x is an error even when there is nothing to copy.
  if (x == nullptr) return OBX_RC_NULL_ARGUMENT;
  if (ctx->mipHaveIncumbent == 0 || ctx->mipIncumbentX == nullptr) return 0;
  // With no variables the copy is skipped, yet an existing incumbent is still reported with 1.
  if (ctx->app_n > 0) memcpy(x, ctx->mipIncumbentX, sizeof(double) * ctx->app_n);
  return 1;
}

}  // extern "C"
