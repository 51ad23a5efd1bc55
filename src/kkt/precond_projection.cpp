// The incomplete-Cholesky preconditioner of the CG projections: structure (patterns of B, G,
// GᵀG and H + GᵀG), values and factors per iteration (the incomplete factor of M and the QR of
// the dense Schur complement of the equality rows), and its application to a residual.
#include "kkt/precond_projection.h"

#include <math.h>

#include <algorithm>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/sparse_convert.h"
#include "core/temp_array.h"
#include "kkt/icf_factor.h"
#include "kkt/kkt_layout.h"
#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"
#include "linalg/jacobian_qr.h"
#include "linalg/jtj.h"
#include "linalg/sparse_combine.h"

namespace {

// Keeps one PrecondProjection record in ctx->cgPrecond through three stages.
// buildPrecondProjection lays out the patterns and the position maps between them;
// factorPrecondProjection refills the values through those maps and factors them;
// applyPrecondProjection turns a residual r into g with triangular solves and, where equality rows
// are active, a small dense correction. The stages must run in that order, since a factorization
// writes into positions fixed by the build, and an application combines the factors with the
// Jacobian values of the same iterate. Kernel failures in the build go back to the caller, later
// ones end the solve.
uint64_t room(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

// Where B row i of a kind-ordered list sits: slack rows first, then bound rows.
void mapRowsOfB(PrecondProjection *pp, const KktLayout &L, int32_t *bRowOfBarrierRow) {
  int32_t i = 0;
  for (int32_t r = 0; r < L.M; r++) {
    // -1 marks rows outside B, whose entries buildTriplets then skips. With the kinds equality,
    // slack, cone, bound in rows 0 to 3 the map becomes -1, 0, -1, 1 and bBarRow becomes 1, 3.
    bRowOfBarrierRow[r] = -1;
    const KktRowKind kind = rowKind(L, r);
    if (kind != kRowSlack && kind != kRowBound) continue;
    pp->bBarRow[i] = r;
    pp->bSlackPos[i] = slackComponentOf(L, r);
    bRowOfBarrierRow[r] = i++;
  }
}

void buildTriplets(OBX_context *ctx, PrecondProjection *pp, const KktLayout &L) {
  allocIntArray(ctx, &pp->bBarRow, room(pp->mB));
  allocIntArray(ctx, &pp->bSlackPos, room(pp->mB));
  TempArray<int32_t> bRowOf(ctx, room(L.M));
  mapRowsOfB(pp, L, bRowOf.get());
  int64_t nnzB = 0, nnzEq = 0;
  // This counting pass and the filling pass below must sort entries by the same tests, or the
  // arrays sized here overflow.
  for (int64_t k = 0; k < L.TJ; k++) {
    const int32_t r = ctx->barJacRow[k];
    if (r < L.Meq)
      nnzEq++;
    else if (bRowOf[r] >= 0)
      nnzB++;
  }
  pp->nnzB = nnzB;
  pp->nnzEq = nnzEq;
  allocIntArray(ctx, &pp->bRows, room(nnzB));
  allocIntArray(ctx, &pp->bCols, room(nnzB));
  allocLongArray(ctx, &pp->bRows64, room(nnzB));
  allocLongArray(ctx, &pp->bCols64, room(nnzB));
  allocLongArray(ctx, &pp->bEntry, room(nnzB));
  allocDoubleArray(ctx, &pp->bValues, room(nnzB));
  allocIntArray(ctx, &pp->eqRows, room(nnzEq));
  allocIntArray(ctx, &pp->eqCols, room(nnzEq));
  allocLongArray(ctx, &pp->eqEntry, room(nnzEq));
  int64_t b = 0, e = 0;
  for (int64_t k = 0; k < L.TJ; k++) {
    const int32_t r = ctx->barJacRow[k], c = ctx->barJacCol[k];
    if (r < L.Meq) {
      pp->eqRows[e] = r;
      pp->eqCols[e] = c;
      pp->eqEntry[e++] = k;
    } else if (bRowOf[r] >= 0) {
      pp->bRows[b] = pp->bRows64[b] = bRowOf[r];
      pp->bCols[b] = c;
      pp->bCols64[b] = c;
      pp->bEntry[b] = k;
      pp->bValues[b++] = 1.0;
    }
  }
  // Equality rows without a single entry would give C = 0, so they count as no dense part at all
  // and its arrays are not allocated.
  pp->denseActive = pp->t >= 1 && nnzEq > 0;
}

// The barrier Hessian (upper triangle) grouped by row, stable within a row.
void sortHessian(OBX_context *ctx, PrecondProjection *pp) {
  const int64_t nnz = hessianEntriesUsed(ctx);
  pp->hessNnz = nnz;
  allocLongArray(ctx, &pp->hessOrder, room(nnz));
  allocIntArray(ctx, &pp->hessRows, room(nnz));
  allocIntArray(ctx, &pp->hessCols, room(nnz));
  allocDoubleArray(ctx, &pp->hessValues, room(nnz));
  int64_t *start = nullptr;
  allocLongArray(ctx, &start, static_cast<uint64_t>(pp->P) + 1);
  // Counting sort by the smaller index, which also mirrors entries from the lower triangle to the
  // upper one. The counts are shifted by one place, so for P = 2 and smaller indexes 1, 0, 1 the
  // sums below turn start into 0, 1, 3. The array has to come zeroed from its allocation.
  for (int64_t k = 0; k < nnz; k++) start[std::min(ctx->barHessRow[k], ctx->barHessCol[k]) + 1]++;
  for (int32_t i = 0; i < pp->P; i++) start[i + 1] += start[i];
  for (int64_t k = 0; k < nnz; k++) {
    const int32_t i = std::min(ctx->barHessRow[k], ctx->barHessCol[k]);
    const int64_t pos = start[i]++;
    pp->hessOrder[pos] = k;
    pp->hessRows[pos] = i;
    pp->hessCols[pos] = std::max(ctx->barHessRow[k], ctx->barHessCol[k]);
  }
  freeLongArray(&start);
}

// Splits H + GᵀG into the diagonal and the strict lower triangle by columns: an upper entry
// (i, j), i < j, is entry (j, i) of column i, and the union comes grouped by i.
void splitUnion(OBX_context *ctx, PrecondProjection *pp, bool values) {
  const int32_t P = pp->P;
  // The first call, without values, fixes sizes and row indexes; later calls rewrite just mDiag
  // and mValues, so the union pattern must not change in between.
  if (!values) {
    allocLongArray(ctx, &pp->mColPtr, static_cast<uint64_t>(P) + 1);
    std::fill(pp->mColPtr, pp->mColPtr + P + 1, 0);
    int64_t off = 0;
    for (int64_t k = 0; k < pp->unionNnz; k++)
      if (pp->unionRows[k] != pp->unionCols[k]) {
        pp->mColPtr[pp->unionRows[k] + 1]++;
        off++;
      }
    pp->mNnz = off;
    // Starting the sums at 1 makes the pointers 1-based. For P = 3 with off-diagonal pairs (0,1),
    // (0,2), (1,2) the counts 2, 1, 0 become pointers 1, 3, 4, 4 and mRows gets 2, 3, 3.
    pp->mColPtr[0] = 1;
    for (int32_t j = 0; j < P; j++) pp->mColPtr[j + 1] += pp->mColPtr[j];
    allocIntArray(ctx, &pp->mRows, room(off));
    allocDoubleArray(ctx, &pp->mValues, room(off));
    allocDoubleArray(ctx, &pp->mDiag, room(P));
  }
  // A variable with no diagonal entry in the union keeps 0 here, and clearing stops the additions
  // below from piling up over iterations.
  std::fill(pp->mDiag, pp->mDiag + P, 0.0);
  int64_t e = 0;
  for (int64_t k = 0; k < pp->unionNnz; k++) {
    const int32_t i = pp->unionRows[k], j = pp->unionCols[k];
    if (i == j) {
      if (values) pp->mDiag[i] += pp->unionValues[k];
      continue;
    }
    if (values)
      pp->mValues[e] = pp->unionValues[k];
    else
      pp->mRows[e] = j + 1;
    // Both modes advance e at the same entries, so mValues[e] belongs to mRows[e]. The columns
    // come out contiguous only because the union is grouped by row.
    e++;
  }
}

// A nonzero kernel status returns at once and leaves a partly built record in ctx->cgPrecond,
// which the next build or freePrecondProjection releases.
int32_t buildStructure(OBX_context *ctx, PrecondProjection *pp, const KktLayout &L) {
  buildTriplets(ctx, pp, L);
  // G in compressed rows, columns ascending.
  allocLongArray(ctx, &pp->gRowStart, static_cast<uint64_t>(pp->mB) + 1);
  allocIntArray(ctx, &pp->gCols32, room(pp->nnzB));
  allocLongArray(ctx, &pp->gCols, room(pp->nnzB));
  allocLongArray(ctx, &pp->gMap, room(pp->nnzB));
  allocDoubleArray(ctx, &pp->gValues, room(pp->nnzB));
  int64_t nnzG = 0;
  // gMap remembers the triplet behind each compressed position; factorPrecondProjection needs it
  // to fetch fresh Jacobian values without sorting again.
  tripletsToCsr64(ctx, 1, 0, pp->mB, pp->P, pp->nnzB, pp->bRows64, pp->bCols64, &nnzG,
                  pp->gRowStart, pp->gCols32, pp->gMap);
  for (int64_t k = 0; k < nnzG; k++) pp->gCols[k] = pp->gCols32[k];
  // Pattern of GᵀG.
  int64_t prodNnz = 0;
  if (nnzG > 0) {
    const int32_t s = jtjStructure(ctx, pp->mB, pp->P, nnzG, pp->gRowStart, nullptr, pp->gCols,
                                   &prodNnz);
    if (s != 0) return s;
  }
  pp->prodNnz = prodNnz;
  allocIntArray(ctx, &pp->prodRows, room(prodNnz));
  allocIntArray(ctx, &pp->prodCols, room(prodNnz));
  allocDoubleArray(ctx, &pp->prodValues, room(prodNnz));
  if (prodNnz > 0) {
    // Mode 0 writes the pattern only, hence the null value array; mode 1 in
    // factorPrecondProjection delivers values in this same order.
    const int32_t s = jtjProduct(ctx, 0, pp->mB, pp->P, nnzG, pp->gValues, pp->gRowStart, nullptr,
                                 pp->gCols, prodNnz, pp->prodRows, pp->prodCols, nullptr);
    if (s != 0) return s;
  }
  // Union with the Hessian pattern.
  sortHessian(ctx, pp);
  int64_t unionNnz = 0;
  int32_t s = combinedPatternCount(ctx, pp->P, pp->hessNnz, pp->hessRows, pp->hessCols, prodNnz,
                                   pp->prodRows, pp->prodCols, &unionNnz);
  if (s != 0) return s;
  pp->unionNnz = unionNnz;
  allocIntArray(ctx, &pp->unionRows, room(unionNnz));
  allocIntArray(ctx, &pp->unionCols, room(unionNnz));
  allocDoubleArray(ctx, &pp->unionValues, room(unionNnz));
  s = combineSparseMatrices(ctx, 0, pp->P, pp->hessNnz, pp->hessRows, pp->hessCols, nullptr,
                            prodNnz, pp->prodRows, pp->prodCols, nullptr, unionNnz,
                            pp->unionRows, pp->unionCols, nullptr);
  if (s != 0) return s;
  splitUnion(ctx, pp, false);
  // The factor and its work.
  pp->memory = std::max<int64_t>(ctx->cg_pmem, 0);
  // Room for the entries of M plus memory extra ones per variable: P = 100, memory = 5 and mNnz =
  // 300 give 800. factorPrecondProjection clears lValues with the same formula, so the two must
  // stay equal.
  const int64_t factorRoom = static_cast<int64_t>(pp->P) * pp->memory + pp->mNnz;
  allocLongArray(ctx, &pp->lColPtr, static_cast<uint64_t>(pp->P) + 1);
  allocIntArray(ctx, &pp->icfWork, room(3 * static_cast<int64_t>(pp->P)));
  allocIntArray(ctx, &pp->lRows, room(factorRoom));
  allocDoubleArray(ctx, &pp->lValues, room(factorRoom));
  allocDoubleArray(ctx, &pp->lDiag, room(pp->P));
  allocDoubleArray(ctx, &pp->icfW1, room(pp->P));
  allocDoubleArray(ctx, &pp->icfW2, room(pp->P));
  allocDoubleArray(ctx, &pp->W, room(pp->P));
  allocDoubleArray(ctx, &pp->bWork, room(pp->P));
  // The dense part.
  if (pp->denseActive) {
    const uint64_t t = static_cast<uint64_t>(pp->t);
    allocDoubleArray(ctx, &pp->E, t * static_cast<uint64_t>(pp->P));
    allocDoubleArray(ctx, &pp->C, t * t);
    allocDoubleArray(ctx, &pp->qrQ, t * t);
    allocIntArray(ctx, &pp->qrPivots, t);
    allocIntArray(ctx, &pp->qrPivotsInv, t);
    allocDoubleArray(ctx, &pp->qrTau, t);
    pp->qrWorkSize = static_cast<int32_t>(66 * t + 64);
    allocDoubleArray(ctx, &pp->qrWork, static_cast<uint64_t>(pp->qrWorkSize));
    allocDoubleArray(ctx, &pp->F, t);
  }
  return 0;
}

// Ends the solve with the internal-error code after a failure of the dense QR.
[[noreturn]] void denseQrFailed(OBX_context *ctx) { errorExit(ctx, OBX_RC_INTERNAL_ERROR); }

// For code that returns no status: a positive value is a failed allocation, a negative one any
// other kernel failure, and neither comes back to the caller.
void checkKernel(OBX_context *ctx, int32_t status) {
  if (status > 0) outOfMemory(ctx);
  if (status != 0) errorExit(ctx, OBX_RC_INTERNAL_ERROR);
}

}  // namespace

// The old record goes first, so a rebuild does not mix sizes. The new one holds patterns only and
// cannot be applied before factorPrecondProjection has run.
int32_t buildPrecondProjection(OBX_context *ctx) {
  freePrecondProjection(ctx);
  allocMemory(ctx, &ctx->cgPrecond, sizeof(PrecondProjection));
  PrecondProjection *pp = ctx->cgPrecond;
  const KktLayout L = systemLayout(ctx, kKktFormSlacks, false);
  pp->P = L.P;
  pp->t = L.Meq;
  pp->mB = L.NS + L.R;
  return buildStructure(ctx, pp, L);
}

// Refreshes everything that depends on the iterate, in dependency order: B and G, then GᵀG, the
// union with H, M, its factor, and last E and C, which need that factor. Without a record it does
// nothing.
void factorPrecondProjection(OBX_context *ctx) {
  PrecondProjection *pp = ctx->cgPrecond;
  if (pp == nullptr) return;
  const int32_t P = pp->P;
  // B and G values.
  for (int64_t k = 0; k < pp->nnzB; k++)
    pp->bValues[k] = ctx->barJacVal[pp->bEntry[k]] / ctx->barX[pp->bSlackPos[pp->bRows[k]]];
  for (int32_t i = 0; i < pp->mB; i++) {
    const double s = ctx->barX[pp->bSlackPos[i]];
    // Squaring G must give a (λ / s) a: with λ = 8, s = 2 and a = 3 the scale is 2, g is 6 and g²
    // = 36 = 9 · 4. A negative ratio is clamped to 0, which drops the row from GᵀG instead of
    // producing a NaN.
    const double scale = sqrt(std::max(ctx->barLambda[pp->bBarRow[i]] / s, 0.0));
    for (int64_t k = pp->gRowStart[i]; k < pp->gRowStart[i + 1]; k++)
      pp->gValues[k] = scale * ctx->barJacVal[pp->bEntry[pp->gMap[k]]];
  }
  if (pp->prodNnz > 0)
    checkKernel(ctx, jtjProduct(ctx, 1, pp->mB, P, pp->gRowStart[pp->mB], pp->gValues,
                                pp->gRowStart, nullptr, pp->gCols, pp->prodNnz, nullptr, nullptr,
                                pp->prodValues));
  const double *hessValues = barrierHessianValues(ctx);
  for (int64_t k = 0; k < pp->hessNnz; k++) pp->hessValues[k] = hessValues[pp->hessOrder[k]];
  checkKernel(ctx, combineSparseMatrices(ctx, 1, P, pp->hessNnz, pp->hessRows, pp->hessCols,
                                         pp->hessValues, pp->prodNnz, pp->prodRows,
                                         pp->prodCols, pp->prodValues, pp->unionNnz,
                                         pp->unionRows, pp->unionCols, pp->unionValues));
  splitUnion(ctx, pp, true);
  // The incomplete factor of M.
  pp->shift = 0.0;
  const int64_t n = P, capacity = static_cast<int64_t>(P) * pp->memory + pp->mNnz;
  std::fill(pp->icfWork, pp->icfWork + 3 * n, 0);
  std::fill(pp->icfW1, pp->icfW1 + n, 0.0);
  std::fill(pp->icfW2, pp->icfW2 + n, 0.0);
  std::fill(pp->lValues, pp->lValues + capacity, 0.0);
  icfFactorShifted(&n, &pp->mNnz, pp->mValues, pp->mDiag, pp->mColPtr, pp->mRows, pp->lValues,
                   pp->lDiag, pp->lColPtr, pp->lRows, &pp->memory, &pp->shift, pp->icfWork,
                   pp->icfW1, pp->icfW2);
  pp->factored = 1;
  if (!pp->denseActive) return;
  // E = rows L⁻¹ a_i, C = E Eᵀ and its pivoted QR.
  const int64_t t = pp->t, task = 1;
  // The solves below overwrite E with fill-in, so leftovers of the previous iterate must be
  // cleared before the sparse rows go in.
  std::fill(pp->E, pp->E + t * P, 0.0);
  for (int64_t k = 0; k < pp->nnzEq; k++)
    pp->E[pp->eqRows[k] * static_cast<int64_t>(P) + pp->eqCols[k]] = ctx->barJacVal[pp->eqEntry[k]];
  for (int64_t i = 0; i < t; i++)
    icfTriangularSolve(&n, pp->lValues, pp->lDiag, pp->lColPtr, pp->lRows, pp->E + i * P, &task);
  // E by rows is Eᵀ by columns (P x t): C = (Eᵀ)ᵀ Eᵀ, straight on the CBLAS library.
  cblas64Dgemm(cblasTrans(kBlasTrans), cblasTrans(kBlasNoTrans), t, t, P, 1.0, pp->E, P, pp->E, P,
               0.0, pp->C, t);
  pp->qrRank = 0;
  // The QR works in place on C, which from now on holds factor data for solvePrecondSchur and no
  // longer the Schur complement.
  const int32_t status = qrFactorJacobian(ctx, pp->t, pp->t, pp->C, pp->qrQ, pp->t,
                                          kPrecondQrRankTol, pp->qrPivots, pp->qrPivotsInv,
                                          pp->qrTau, &pp->qrRank, pp->qrWork, pp->qrWorkSize);
  if (status < 0) {
    logPrintf(ctx, "***** Dense QR in preconditioner projection failed with status %d\n", status);
    pp->factored = 0;
    denseQrFailed(ctx);
  }
}

void solvePrecondSchur(OBX_context *ctx, double *v) {
  PrecondProjection *pp = ctx->cgPrecond;
  // v is both right-hand side and result. The rank found by the factorization is passed along
  // because linearly dependent equality rows make C singular.
  const int32_t status = qrMinNormSolve(ctx, pp->t, pp->t, pp->qrRank, pp->C, pp->qrQ, pp->t,
                                        pp->qrPivotsInv, pp->qrTau, pp->qrWork, pp->qrWorkSize, v,
                                        v);
  if (status < 0) {
    logPrintf(ctx, "***** Dense QR solve returned error %d\n", status);
    denseQrFailed(ctx);
  }
}

// With M ≈ L Lᵀ the result is g_x = z − M⁻¹ A_Eᵀ C⁻¹ A_E z for z = M⁻¹ b, which makes A_E g_x zero
// when C has full rank. For L = I, one row (1, 1) and b = (3, 1): C = 2, F = 4 / 2 = 2 and g_x =
// (1, −1).
void applyPrecondProjection(OBX_context *ctx, const double *r, double *g) {
  PrecondProjection *pp = ctx->cgPrecond;
  const int32_t P = pp->P;
  const int64_t n = P, forward = 1, backward = 2;
  double *b = pp->bWork;
  // b = r_x + Bᵀ r_s.
  std::copy(r, r + P, b);
  for (int64_t k = 0; k < pp->nnzB; k++)
    b[pp->bCols[k]] += pp->bValues[k] * r[pp->bSlackPos[pp->bRows[k]]];
  icfTriangularSolve(&n, pp->lValues, pp->lDiag, pp->lColPtr, pp->lRows, b, &forward);
  // The backward solve overwrites b, yet the correction needs L⁻¹ b, so it is saved here;
  // correcting in that form needs no further forward solve.
  if (pp->denseActive) std::copy(b, b + P, pp->W);
  icfTriangularSolve(&n, pp->lValues, pp->lDiag, pp->lColPtr, pp->lRows, b, &backward);
  // The slack positions must start at zero, because the last loop adds B g_x onto them; that loop
  // has to run after g_x is in place.
  std::fill(g, g + ctx->barLength, 0.0);
  if (pp->denseActive) {
    // F = A_E z, F := C⁻¹ F, W := W − Eᵀ F, g_x = L⁻ᵀ W.
    std::fill(pp->F, pp->F + pp->t, 0.0);
    for (int64_t k = 0; k < pp->nnzEq; k++)
      pp->F[pp->eqRows[k]] += ctx->barJacVal[pp->eqEntry[k]] * b[pp->eqCols[k]];
    solvePrecondSchur(ctx, pp->F);
    blasDgemvByValue(ctx, kBlasTrans, pp->t, P, pp->E, P, -1.0, 1.0, P, pp->F, 1, pp->W, 1);
    icfTriangularSolve(&n, pp->lValues, pp->lDiag, pp->lColPtr, pp->lRows, pp->W, &backward);
    std::copy(pp->W, pp->W + P, g);
  } else {
    std::copy(b, b + P, g);
  }
  // g_s = B g_x.
  for (int64_t k = 0; k < pp->nnzB; k++)
    g[pp->bSlackPos[pp->bRows[k]]] += pp->bValues[k] * g[pp->bCols[k]];
}

// Does nothing without a record. An array added to the record needs its own release here, as
// buildPrecondProjection calls this before each rebuild.
void freePrecondProjection(OBX_context *ctx) {
  PrecondProjection *pp = ctx->cgPrecond;
  if (pp == nullptr) return;
  freeIntArray(&pp->bBarRow);
  freeIntArray(&pp->bSlackPos);
  freeIntArray(&pp->bRows);
  freeIntArray(&pp->bCols);
  freeLongArray(&pp->bRows64);
  freeLongArray(&pp->bCols64);
  freeLongArray(&pp->bEntry);
  freeDoubleArray(&pp->bValues);
  freeLongArray(&pp->gRowStart);
  freeIntArray(&pp->gCols32);
  freeLongArray(&pp->gCols);
  freeLongArray(&pp->gMap);
  freeDoubleArray(&pp->gValues);
  freeIntArray(&pp->prodRows);
  freeIntArray(&pp->prodCols);
  freeDoubleArray(&pp->prodValues);
  freeLongArray(&pp->hessOrder);
  freeIntArray(&pp->hessRows);
  freeIntArray(&pp->hessCols);
  freeDoubleArray(&pp->hessValues);
  freeIntArray(&pp->unionRows);
  freeIntArray(&pp->unionCols);
  freeDoubleArray(&pp->unionValues);
  freeLongArray(&pp->mColPtr);
  freeIntArray(&pp->mRows);
  freeDoubleArray(&pp->mValues);
  freeDoubleArray(&pp->mDiag);
  freeLongArray(&pp->lColPtr);
  freeIntArray(&pp->lRows);
  freeDoubleArray(&pp->lValues);
  freeDoubleArray(&pp->lDiag);
  freeIntArray(&pp->icfWork);
  freeDoubleArray(&pp->icfW1);
  freeDoubleArray(&pp->icfW2);
  freeIntArray(&pp->eqRows);
  freeIntArray(&pp->eqCols);
  freeLongArray(&pp->eqEntry);
  freeDoubleArray(&pp->E);
  freeDoubleArray(&pp->C);
  freeDoubleArray(&pp->qrQ);
  freeIntArray(&pp->qrPivots);
  freeIntArray(&pp->qrPivotsInv);
  freeDoubleArray(&pp->qrTau);
  freeDoubleArray(&pp->qrWork);
  freeDoubleArray(&pp->F);
  freeDoubleArray(&pp->W);
  freeDoubleArray(&pp->bWork);
  // The record goes last, since the pointers released above live in it.
  freeMemory(&ctx->cgPrecond);
}
