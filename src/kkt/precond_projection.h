// The preconditioned projection of the interior-point CG: the metric of the projection is the
// incomplete Cholesky factor of M = H + A_Iᵀ Λ S⁻¹ A_I, the equality rows are handled exactly by
// a dense Schur complement, and the slack part follows from B = S⁻¹ A_I. The structure is built
// once per solve, values and factors once per barrier iteration.
//
// Indexes: variables are the barNumVars primal components before the slacks; B holds the slack
// rows and the bound rows (in that order), each with its own slack component. Rows of other
// kinds (cone, auxiliary, single-entry) take no part in this projection.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PrecondProjection {
  int32_t P;   // variables (factor dimension)
  int32_t t;   // equality rows
  int32_t mB;  // rows of B
  int32_t denseActive;  // t >= 1 and the equality rows have entries
  int32_t factored;     // values and factors are those of the current iterate
  // Per row of B: its barrier row and its slack component.
  int32_t *bBarRow;
  int32_t *bSlackPos;
  // B triplets (row of B, variable), with the constraint-block entry behind each; values a / s.
  int64_t nnzB;
  int32_t *bRows;
  int32_t *bCols;
  int64_t *bRows64;
  int64_t *bCols64;
  int64_t *bEntry;
  double *bValues;
  // G = (Λ S⁻¹)^½ A_I in compressed rows on the pattern of B; gMap: compressed position -> triplet.
  int64_t *gRowStart;
  int32_t *gCols32;
  int64_t *gCols;
  int64_t *gMap;
  double *gValues;
  // Upper triangle of GᵀG.
  int64_t prodNnz;
  int32_t *prodRows;
  int32_t *prodCols;
  double *prodValues;
  // The barrier Hessian grouped by row (upper triangle) and its entry order.
  int64_t hessNnz;
  int64_t *hessOrder;
  int32_t *hessRows;
  int32_t *hessCols;
  double *hessValues;
  // H + GᵀG in coordinates (rows ascending).
  int64_t unionNnz;
  int32_t *unionRows;
  int32_t *unionCols;
  double *unionValues;
  // M: diagonal and strict lower triangle by columns (1-based).
  int64_t mNnz;
  int64_t *mColPtr;
  int32_t *mRows;
  double *mValues;
  double *mDiag;
  // The incomplete Cholesky factor with its memory, work and shift.
  int64_t memory;
  int64_t *lColPtr;
  int32_t *lRows;
  double *lValues;
  double *lDiag;
  int32_t *icfWork;
  double *icfW1;
  double *icfW2;
  double shift;
  // Equality rows: pattern with the constraint-block entry of each triplet.
  int64_t nnzEq;
  int32_t *eqRows;
  int32_t *eqCols;
  int64_t *eqEntry;
  // E = rows L⁻¹ a_i (t x P, by rows); C = E Eᵀ with its pivoted QR.
  double *E;
  double *C;
  double *qrQ;
  int32_t *qrPivots;
  int32_t *qrPivotsInv;
  double *qrTau;
  double *qrWork;
  int32_t qrWorkSize;
  int32_t qrRank;
  // Application work: Schur right-hand side F (t), the saved forward solve W (P) and b (P).
  double *F;
  double *W;
  double *bWork;
};

// Rank tolerance of the QR factorization of C.
constexpr double kPrecondQrRankTol = 1e-14;

// Builds every structure (and frees an earlier one): 0, or the status of a sparse kernel
// (positive: out of memory, negative: another failure).
int32_t buildPrecondProjection(OBX_context *ctx);
// Values of M and C at the current iterate and their factorizations.
void factorPrecondProjection(OBX_context *ctx);
// v (t entries) := C⁻¹ v with the QR factors and the detected rank.
void solvePrecondSchur(OBX_context *ctx, double *v);
// g = the preconditioned projection of r (both over barLength entries; positions that are
// neither variables nor B slacks are set to zero).
void applyPrecondProjection(OBX_context *ctx, const double *r, double *g);
// Frees the record and everything it holds.
void freePrecondProjection(OBX_context *ctx);
