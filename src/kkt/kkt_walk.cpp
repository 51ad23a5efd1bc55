// The walk over the KKT entries shared by the counting, pattern and value passes, and the
// position of every barrier row in each form.
#include <algorithm>

#include "kkt/kkt_layout.h"

namespace {

// Diagonal of constraint row r (not a cone row); *reg receives the δ it holds.
double rowDiagonal(const OBX_context *ctx, const KktLayout &L, const KktValueInputs &in,
                   int32_t r, double *reg) {
  const KktRowKind kind = rowKind(L, r);
  if (kind == kRowEq) {
    *reg = in.deltaEq;
    return -in.deltaEq;
  }
  if (kind == kRowSingle) {
    *reg = in.delta;
    return -in.delta;
  }
  // Slack and bound rows: the barrier term (mode 0) or the squared slack entry (mode 1).
  double base;
  if (in.mode == 1) {
    const double v = ctx->barJacVal[slackEntryOf(L, r)];
    base = v * v;
  } else {
    base = ctx->barRowTerm[r];
  }
  const bool exempt = kind == kRowBound && ctx->barBoundExempt != nullptr &&
                      ctx->barBoundExempt[r - firstBoundRow(L)] != 0;
  *reg = exempt ? 0.0 : in.delta;
  return -base - *reg;
}

// Weight of eliminated bound row k in form 2.
double boundWeight(const OBX_context *ctx, const KktLayout &L, const KktValueInputs &in,
                   int32_t k) {
  const int32_t r = firstBoundRow(L) + k;
  double denominator;
  if (in.mode == 1) {
    const double v = ctx->barJacVal[slackEntryOf(L, r)];
    denominator = v * v;
  } else {
    const bool exempt = ctx->barBoundExempt != nullptr && ctx->barBoundExempt[k] != 0;
    denominator = ctx->barRowTerm[r] + (exempt ? 0.0 : in.delta);
  }
  return denominator > 0.0 ? 1.0 / denominator : kKktHugeWeight;
}

template <class Body>
void forEachCone(const OBX_context *ctx, const KktLayout &L, Body &&body) {
  int32_t start = 0;
  for (int32_t c = 0; c < L.numCones && start < L.NU; c++) {
    const int32_t size = std::min(ctx->coneSize[c], L.NU - start);
    body(c, L.Meq + L.NS + start, start, size);
    start += size;
  }
}

}  // namespace

KktLayout kktLayout(const OBX_context *ctx) {
  return systemLayout(ctx, ctx->kktForm, ctx->coneLowRank != 0);
}

KktLayout systemLayout(const OBX_context *ctx, int32_t form, bool conesInMatrix) {
  KktLayout L = {};
  L.P = ctx->barNumVars;
  L.M = ctx->lambdaLength;
  L.Meq = ctx->barNumEqRows;
  L.NS = ctx->barNumSlacks;
  L.NU = ctx->coneDimTotal;
  L.NA = ctx->l2ConeVarTotal;
  L.Q = ctx->barNumFixed;
  L.R = ctx->barNumBounds;
  L.NC = ctx->barNumRows;
  L.form = form;
  L.numCones = ctx->coneSize != nullptr ? ctx->numSOCones : 0;
  L.conesInMatrix = conesInMatrix && L.form != kKktFormIneqs && L.numCones > 0;
  L.TJ = ctx->barJacNnz - (L.NS + L.NU + L.R);
  L.elimRow = ctx->barElimRow;
  L.elimBefore = ctx->barElimBefore;
  if (L.form == kKktFormBounds)
    L.keptRows = L.M - L.R;
  else if (L.form == kKktFormIneqs)
    L.keptRows = L.M - ctx->kktElimRows;
  else
    L.keptRows = L.M;
  L.extraBase = L.P + L.keptRows;
  L.N = L.extraBase + (L.conesInMatrix ? 2 * L.numCones : 0);
  return L;
}

namespace {

// The Hessian of the proximal objective of a feasibility-phase run on the diagonal of variable
// i (exact and Gauss-Newton Hessians only).
double proximalDiagonal(const OBX_context *ctx, int32_t i) {
  const bool prox = ctx->bar_switchobj != 0 && ctx->feasPhaseActive && ctx->barPhase == 3 &&
                    (ctx->hessoptUsed == 1 || ctx->hessoptUsed == 7) && i < ctx->n;
  if (!prox) return 0.0;
  if (ctx->bar_switchobj == 1) return ctx->proxWeight * ctx->proxScale * ctx->proxScale;
  return ctx->proxDiag != nullptr ? ctx->proxWeight * ctx->proxDiag[i] : 0.0;
}

}  // namespace

void kktWalk(const OBX_context *ctx, const KktLayout &L, const KktValueInputs &in, KktSink &sink) {
  const bool values = sink.wantsValues();
  const bool mode1 = in.mode == 1;
  // With the L-BFGS Hessian the variables take γ on the diagonal (its low-rank part is applied
  // in the solve); the barrier Hessian then adds only the cone and pair terms.
  const bool lbfgs = ctx->hessoptUsed == kLbfgsHessian;
  // Diagonals: every primal row has one (pertH, or 1 in mode 1, where the Hessian has none).
  for (int32_t i = 0; i < L.P; i++) {
    double d = 0.0;
    if (values) {
      const bool scaled = lbfgs && i < ctx->n;
      d = mode1 ? 1.0 : ctx->pertH + (scaled ? ctx->lbfgsGamma : 0.0) + proximalDiagonal(ctx, i);
    }
    sink.put(i, i, d);
  }
  for (int32_t r = 0; r < L.M; r++) {
    const KktRowKind kind = rowKind(L, r);
    if (kind == kRowCone || kind == kRowAux || rowDropped(L, r)) continue;
    double reg = 0.0;
    const double d = values ? rowDiagonal(ctx, L, in, r, &reg) : 0.0;
    sink.put(rowPos(L, r), rowPos(L, r), d);
    sink.rowRegularization(r, reg);
  }
  // The cone rows hold −Q_w (w the scaling point, Q_w = 2wwᵀ − det(w)R); the augmented system
  // in this storage (mode 1) takes the identity scaling w = e, Q_e = I.
  forEachCone(ctx, L, [&](int32_t c, int32_t first, int32_t offset, int32_t size) {
    const double dc = values ? (mode1 ? 1.0 : ctx->coneDetW[c]) : 0.0;
    for (int32_t a = 0; a < size; a++) {
      double v = 0.0;
      if (values && L.conesInMatrix) {
        v = -dc - in.delta;
      } else if (values) {
        const double w = mode1 ? (a == 0 ? 1.0 : 0.0) : ctx->coneW[offset + a];
        v = -(2.0 * w * w + dc * (a == 0 ? -1.0 : 1.0) + in.delta);
      }
      sink.put(rowPos(L, first + a), rowPos(L, first + a), v);
      sink.rowRegularization(first + a, in.delta);
    }
    if (L.conesInMatrix) {
      const int32_t e = L.extraBase + 2 * c;
      sink.put(e, e, values ? 2.0 - in.delta : 0.0);
      sink.put(e + 1, e + 1, values ? -2.0 * dc - in.delta : 0.0);
    }
  });

  // The primal block beyond its diagonal: W (form 3: W + GᵀG on the merged pattern).
  if (L.form == kKktFormIneqs) {
    for (int64_t k = 0; k < ctx->kktMergedNnz; k++) {
      const int32_t i = ctx->kktMergedRows[k], j = ctx->kktMergedCols[k];
      const double v = values ? ctx->kktMergedValues[k] : 0.0;
      if (i == j) {
        if (values) sink.addToDiag(i, v);
      } else {
        sink.put(std::min(i, j), std::max(i, j), v);
      }
    }
  } else {
    const double *hessValues = barrierHessianValues(ctx);
    for (int64_t k = 0; k < ctx->barHessNnz; k++) {
      const int32_t i = std::min(ctx->barHessRow[k], ctx->barHessCol[k]);
      const int32_t j = std::max(ctx->barHessRow[k], ctx->barHessCol[k]);
      const double v = values && !mode1 ? hessValues[k] : 0.0;
      if (i == j) {
        if (values && !mode1) sink.addToDiag(i, v);
      } else {
        sink.put(i, j, v);
      }
    }
  }

  for (int64_t t = 0; t < L.TJ; t++) {
    const int32_t r = ctx->barJacRow[t];
    if (rowDropped(L, r)) continue;
    sink.put(ctx->barJacCol[t], rowPos(L, r), values ? ctx->barJacVal[t] : 0.0);
  }

  forEachCone(ctx, L, [&](int32_t c, int32_t first, int32_t offset, int32_t size) {
    const double dc = values ? (mode1 ? 1.0 : ctx->coneDetW[c]) : 0.0;
    auto w = [&](int32_t a) { return mode1 ? (a == 0 ? 1.0 : 0.0) : ctx->coneW[offset + a]; };
    for (int32_t a = 0; a < size; a++) {
      const int32_t row = rowPos(L, first + a);
      if (L.conesInMatrix) {
        const int32_t e = L.extraBase + 2 * c;
        sink.put(row, e, values ? -2.0 * w(a) : 0.0);
        if (a == 0) sink.put(row, e + 1, values ? 2.0 * dc : 0.0);
      } else {
        for (int32_t b = a + 1; b < size; b++)
          sink.put(row, rowPos(L, first + b), values ? -2.0 * w(a) * w(b) : 0.0);
      }
    }
  });

  if (L.form == kKktFormBounds && values) {
    for (int32_t k = 0; k < L.R; k++) {
      const double d = boundWeight(ctx, L, in, k);
      sink.elimWeight(k, d);
      sink.addToDiag(ctx->barBoundVar[k], d);
    }
  }
}
