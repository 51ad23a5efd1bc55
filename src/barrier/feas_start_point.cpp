// Start points of the runs that follow a phase switch. Each writes barX in the layout of the new
// run from a point kept in the layout of the run before it: the feasibility run starts from the
// optimality-run point with elastic values that absorb the violation of each row, and the
// optimality run after it from the slacks the feasibility run reached.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_layout.h"

namespace {

constexpr int32_t kKindLower = 1, kKindRange = 3, kKindEq = 4;
constexpr double kElasticMargin = 1e-8;
constexpr double kStartFloor = 5e-16;

int32_t boundSlackStart(const OBX_context *ctx) {
  return ctx->barNumVars + ctx->barNumSlacks + ctx->coneDimTotal;
}

// The bound slacks of the internal variables (the first numVarBounds entries of the bound list),
// as a point of layout L holds them.
void copyVarBoundSlacks(OBX_context *ctx, const double *saved, const BarrierPointLayout &L) {
  const int32_t from = L.numVars + L.numSlacks + L.coneDim;
  const int32_t count = std::min(ctx->numVarBounds, std::max(L.length - from, 0));
  std::copy(saved + from, saved + from + count, ctx->barX + boundSlackStart(ctx));
}

void copySlackRowSlacks(OBX_context *ctx, const double *saved, const BarrierPointLayout &L) {
  const int32_t count = std::min(ctx->barNumSlacks, L.numSlacks);
  std::copy(saved + L.numVars, saved + L.numVars + count, ctx->barX + ctx->barNumVars);
}

// The relaxation columns at 0 with their bound slacks at eqRelax; the auxiliary L2-cone
// variables and the bound slacks of their heads as the saved point holds them.
void relaxationAndConeParts(OBX_context *ctx, const double *saved, const BarrierPointLayout &L) {
  const int32_t K = ctx->numRelaxedEqRows, start = ctx->barRelaxColStart;
  std::fill(ctx->barX + start, ctx->barX + start + K, 0.0);
  double *relaxSlack = ctx->barX + boundSlackStart(ctx) + ctx->numVarBounds + ctx->numElasticVars;
  std::fill(relaxSlack, relaxSlack + 2 * K, ctx->eqRelax);
  const int32_t Q = ctx->l2ConeVarTotal, heads = ctx->numL2Cones;
  if (Q > 0 && L.numVars >= Q)
    std::copy(saved + L.numVars - Q, saved + L.numVars, ctx->barX + ctx->barNumVars - Q);
  if (heads > 0 && L.length >= heads)
    std::copy(saved + L.length - heads, saved + L.length, ctx->barX + ctx->barLength - heads);
}

// Elastic variables and slacks of the penalized rows for the start of a feasibility run: the
// slack s of each row in the optimality-run point is kept where it covers the residual r, and the
// elastic variable takes the difference; w is the barrier parameter at the switch.
void elasticRestartValues(OBX_context *ctx, const double *saved, const BarrierPointLayout &L,
                          double w) {
  const int32_t NX = ctx->barNumVars, NE = ctx->barNumEqRows;
  double *x = ctx->barX;
  int32_t e = ctx->n;
  for (int32_t k = 0; k < ctx->numPenalizedCons; k++) {
    const int32_t con = ctx->penalizedCons[k];
    const int32_t kind = ctx->conType[con];
    const double c = ctx->c[con];
    if (kind == kKindEq) {
      const double r = c - ctx->cLoBnds[con];
      const double root = 0.5 * sqrt(r * r + w * w);
      x[e] = std::max(kStartFloor, 0.5 * (w + r) + root);
      x[e + 1] = std::max(kStartFloor, 0.5 * (w - r) + root);
      e += 2;
      continue;
    }
    const int32_t slack = ctx->barRowOfCon[con] - NE;
    const double r = kind == kKindLower || kind == kKindRange ? c - ctx->cLoBnds[con]
                                                              : ctx->cUpBnds[con] - c;
    const double s = slack < L.numSlacks ? saved[L.numVars + slack] : x[NX + slack];
    double newSlack, elastic;
    if (s >= r + kElasticMargin) {
      newSlack = s;
      elastic = s - r;
    } else if (r <= s) {
      newSlack = s + kElasticMargin;
      elastic = newSlack - r;
    } else {
      elastic = kElasticMargin;
      newSlack = r + kElasticMargin;
    }
    x[NX + slack] = std::max(kStartFloor, newSlack);
    x[e++] = std::max(kStartFloor, elastic);
  }
}

}  // namespace

void feasRunStartPoint(OBX_context *ctx) {
  const BarrierPointLayout &F = ctx->feasSavedLayout;
  if (ctx->optPhaseIters == 0 && ctx->numPhaseSwitches > 0 && ctx->feasSavedPoint &&
      F.length == ctx->barLength && F.numVars == ctx->barNumVars) {
    std::copy(ctx->feasSavedPoint, ctx->feasSavedPoint + F.length, ctx->barX);
    return;
  }
  if (ctx->proxCenter == nullptr) return;
  const BarrierPointLayout &P = ctx->proxCenterLayout;
  elasticRestartValues(ctx, ctx->proxCenter, P, ctx->feasEntryMu);
  copyVarBoundSlacks(ctx, ctx->proxCenter, P);
  double *elasticSlack = ctx->barX + boundSlackStart(ctx) + ctx->numVarBounds;
  std::copy(ctx->barX + ctx->n, ctx->barX + ctx->barRelaxColStart, elasticSlack);
  relaxationAndConeParts(ctx, ctx->proxCenter, P);
}

void optRunStartPoint(OBX_context *ctx) {
  if (ctx->feasSavedPoint == nullptr) return;
  const BarrierPointLayout &F = ctx->feasSavedLayout;
  copySlackRowSlacks(ctx, ctx->feasSavedPoint, F);
  copyVarBoundSlacks(ctx, ctx->feasSavedPoint, F);
  relaxationAndConeParts(ctx, ctx->feasSavedPoint, F);
}
