/*
 * Copies a small problem held in vectors into the arrays of a context, then runs the layout steps
 * on it. loadInternalProblem has to come first, because buildLayout reads the constraint values
 * and the equality count that it leaves in the context.
 */
#include "barrier_problem.h"

#include <math.h>

#include "barrier/barrier_layout.h"
#include "core/memory.h"
#include "kkt/kkt_system.h"

namespace {

template <class T>
void copyInto(OBX_context *ctx, T **dst, const std::vector<T> &src) {
  // An empty vector still gets room for one element, so a problem without constraints never asks
  // for zero elements.
  allocTyped(ctx, dst, src.empty() ? 1 : src.size(), sizeof(T));
  for (size_t i = 0; i < src.size(); i++) (*dst)[i] = src[i];
}

int32_t kindOf(const OBX_context *ctx, double lo, double up) {
  const bool l = finiteBound(ctx, lo), u = finiteBound(ctx, up);
  // Bounds (2, 2) give 4, the kind counted as an equality below, while (0, 5) give 3.
  if (l && u) return boundsNearlyEqual(lo, up) ? 4 : 3;
  return l ? 1 : (u ? 2 : 0);
}

}  // namespace

void loadInternalProblem(OBX_context *ctx, const InternalProblem &p) {
  ctx->n = static_cast<int32_t>(p.xLo.size());
  ctx->m = static_cast<int32_t>(p.cLo.size());
  copyInto(ctx, &ctx->xLoBnds, p.xLo);
  copyInto(ctx, &ctx->xUpBnds, p.xUp);
  copyInto(ctx, &ctx->cLoBnds, p.cLo);
  copyInto(ctx, &ctx->cUpBnds, p.cUp);
  copyInto(ctx, &ctx->x, p.x);
  copyInto(ctx, &ctx->c, p.c);
  // Point, constraint values and objective are taken as given; nothing here evaluates them from
  // p.x.
  ctx->obj = p.obj;
  std::vector<int32_t> vk(ctx->n), ck(ctx->m), ct(ctx->m, 1);
  for (int32_t i = 0; i < ctx->n; i++) vk[i] = kindOf(ctx, p.xLo[i], p.xUp[i]);
  ctx->numEqCons = ctx->numIneqCons = 0;
  for (int32_t j = 0; j < ctx->m; j++) {
    // A row without finite bounds (kind 0) counts as an inequality too, so both counts add up to
    // m.
    ck[j] = kindOf(ctx, p.cLo[j], p.cUp[j]);
    (ck[j] == 4 ? ctx->numEqCons : ctx->numIneqCons)++;
  }
  copyInto(ctx, &ctx->varBndType, vk);
  copyInto(ctx, &ctx->conType, ck);
  copyInto(ctx, &ctx->cType, ct);
  copyInto(ctx, &ctx->jacIndexCons, p.jacCons);
  copyInto(ctx, &ctx->jacIndexVars, p.jacVars);
  ctx->nnzJ = static_cast<int64_t>(p.jacCons.size());
  copyInto(ctx, &ctx->jac, std::vector<double>(p.jacCons.size(), 1.0));
  copyInto(ctx, &ctx->objGrad, std::vector<double>(ctx->n, 0.0));
}

void buildLayout(OBX_context *ctx) {
  selectPenalizedCons(ctx, ctx->c);
  ctx->barNumEqRows = ctx->numEqCons;
  setRelaxEqualities(ctx);
  computeBarrierSizes(ctx);
  buildBarrierBounds(ctx);
  countBarrierJacobian(ctx);
  buildBarrierJacobianStructure(ctx);
}
