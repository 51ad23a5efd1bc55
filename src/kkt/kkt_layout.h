// Inside the KKT system: where each barrier row lands in each form, and the one walk over the
// entries that the counting, pattern and value passes share, so that the k-th value placed in
// a row always lands in the k-th slot the pattern gave that row.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/kkt_system.h"

constexpr int32_t kLbfgsHessian = 6;

// Entries of the barrier Hessian that the matrices take: all of them. With L-BFGS the barrier
// Hessian holds only the terms outside the Lagrangian's approximation (the L2-norm cone diagonal
// and the complementarity pairs); its γI and low-rank part enter elsewhere.
inline int64_t hessianEntriesUsed(const OBX_context *ctx) { return ctx->barHessNnz; }

// The barrier Hessian values (barHessNnz): barHessVal, or the internal values themselves where
// the pattern is read in place and nothing is added to them.
inline const double *barrierHessianValues(const OBX_context *ctx) {
  return ctx->barHessValShared ? ctx->hess : ctx->barHessVal;
}

struct KktLayout {
  int32_t P;    // primal components that are no slacks
  int32_t M;    // all constraint rows
  int32_t Meq;  // equality rows
  int32_t NS;   // slack rows
  int32_t NU;   // cone (unit-slack) rows
  int32_t NA;   // auxiliary rows
  int32_t Q;    // single-entry rows
  int32_t R;    // bound rows
  int32_t NC;   // general rows: equality, slack, cone and auxiliary
  int32_t form;
  int32_t numCones;
  bool conesInMatrix;
  int64_t TJ;         // Jacobian-type entries
  int32_t keptRows;   // constraint rows in the matrix
  int32_t extraBase;  // position of the first extra cone row
  int32_t N;
  const int32_t *elimRow;
  const int32_t *elimBefore;
};

KktLayout kktLayout(const OBX_context *ctx);
// The layout of a system in the given form (cones in the matrix or not).
KktLayout systemLayout(const OBX_context *ctx, int32_t form, bool conesInMatrix);

inline int32_t firstBoundRow(const KktLayout &L) { return L.M - L.R; }
inline bool rowDropped(const KktLayout &L, int32_t r) {
  if (L.form == kKktFormBounds) return r >= firstBoundRow(L);
  if (L.form == kKktFormIneqs) return r >= firstBoundRow(L) || L.elimRow[r] != 0;
  return false;
}
inline int32_t rowPos(const KktLayout &L, int32_t r) {
  return L.P + (L.form == kKktFormIneqs ? r - L.elimBefore[r] : r);
}
// The slack entry (triplet index) of a slack or cone row, or of a bound row.
inline int64_t slackEntryOf(const KktLayout &L, int32_t r) {
  if (r >= firstBoundRow(L)) return L.TJ + L.NS + L.NU + (r - firstBoundRow(L));
  return L.TJ + (r - L.Meq);
}
// The slack component (primal index) of a slack, cone or bound row.
inline int32_t slackComponentOf(const KktLayout &L, int32_t r) {
  if (r >= firstBoundRow(L)) return L.P + L.NS + L.NU + (r - firstBoundRow(L));
  return L.P + (r - L.Meq);
}

enum KktRowKind : int32_t { kRowEq, kRowSlack, kRowCone, kRowAux, kRowSingle, kRowBound };
inline KktRowKind rowKind(const KktLayout &L, int32_t r) {
  if (r < L.Meq) return kRowEq;
  if (r < L.Meq + L.NS) return kRowSlack;
  if (r < L.Meq + L.NS + L.NU) return kRowCone;
  if (r < L.NC) return kRowAux;
  if (r < L.NC + L.Q) return kRowSingle;
  return kRowBound;
}

// The value sources of one formation (nothing here may change which entries exist).
struct KktValueInputs {
  int32_t mode;   // augInKkt
  double delta;   // δ of the rows
  double deltaEq; // δ of the equality rows
};

// What each walk does with an entry: count it, place its column, or place its value.
class KktSink {
 public:
  virtual ~KktSink() = default;
  virtual bool wantsValues() const { return false; }
  virtual void put(int32_t row, int32_t col, double value) = 0;
  // Adds to the diagonal slot of a primal row (value passes only).
  virtual void addToDiag(int32_t, double) {}
  // The δ placed on constraint row r (value passes only).
  virtual void rowRegularization(int32_t, double) {}
  // The weight of an eliminated bound row (form 2, value passes only).
  virtual void elimWeight(int32_t, double) {}
};

// The walk: diagonals first (primal rows, constraint rows, extra cone rows), then the primal
// block's other entries, the Jacobian-type entries in triplet order, the cone couplings and the
// eliminated bound rows.
void kktWalk(const OBX_context *ctx, const KktLayout &L, const KktValueInputs &in, KktSink &sink);

// The condensed rows of form 3: G (the eliminated rows' Jacobian-type entries, compressed by
// rows in row order, 0-based), its entries' triplets, and the upper triangle of GᵀG.
struct CondensedArrays {
  int64_t **gRowStart;
  int64_t **gCols;
  int64_t **gEntry;
  double **gValues;
  int64_t *prodNnz;
  int32_t **prodRows;
  int32_t **prodCols;
  double **prodValues;
};
// G and the pattern of GᵀG; returns the number of eliminated rows.
int32_t buildCondensedProduct(OBX_context *ctx, const KktLayout &L, const CondensedArrays &a);
// The values of GᵀG for G scaled row by row by √rowWeight[r - firstRow] (r the barrier row).
void condensedProductValues(OBX_context *ctx, const KktLayout &L, const CondensedArrays &a,
                            const double *rowWeight, int32_t firstRow);

// Form 3: the pattern of G, GᵀG and the merged W + GᵀG (structure time).
void kktBuildCondensedPattern(OBX_context *ctx, const KktLayout &L);
// Form 3 arrays freed.
void kktFreeCondensed(OBX_context *ctx);
