// Factorization and solve of the augmented system: analysis when needed (with the callback's
// fallback), one regularized refactorization or pivoting switch per call, the form-2 to form-1
// switch, condensing of a full right-hand side, refinement and expansion; the MA57 storage
// released between uses and made again, the same, when a solve or a factorization needs it.
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "api/user_callbacks.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_layout.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "linalg/sparse_products.h"

namespace {

// Replaces a zero or negative pivot tolerance when a retry relies on numerical pivoting; a larger
// tolerance stays as it is.
constexpr double kPivotFloor = 1e-15;
// MA57's cntl[1] becomes 1e-8 times the larger of the two errors, at most 1e-12: an error of 1e-6
// gives 1e-14, and from 1e-4 upwards the cap holds.
constexpr double kSmallPivotScale = 1e-8;
constexpr double kMaxSmallPivot = 1e-12;
// Must agree with the constant of the same name in aug_system.cpp: from this count on every value
// pass regularizes by itself, and factoraug no longer takes its retry.
constexpr int32_t kRegularizeFrom = 3;
constexpr double kGoodRatio = 1e-6;
constexpr double kSwitchRatio = 1e-4;
constexpr double kNoRatioYet = 1e20;

long long ll(int64_t v) { return static_cast<long long>(v); }

FILE *summaryFile(const OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->barDebugFiles == nullptr) return nullptr;
  return ctx->barDebugFiles->files[kBarDebugSummary];
}

bool builtInOrHsl(LinsolverId id) {
  return isMa27(id) || id == kLinsolverMa57 || id == kLinsolverMa97 || id == kLinsolverMa86;
}

// The view holds the context's own pointers, not copies. Take a new one for each engine call,
// because resetaug frees and reallocates the arrays behind it.
LinsysView augView(OBX_context *ctx) {
  LinsysView s = {};
  s.id = ctx->augLinsolverId;
  s.linsysID = kLinsysAug;
  s.systemNumber = kSystemBarrierAug;
  s.work = attachLinsolverWork(ctx, kSystemBarrierAug);
  s.n = ctx->augDim;
  s.nnz = ctx->augNnz;
  s.rowStart = ctx->augRowStart;
  s.cols = ctx->augColInd;
  s.cols64 = ctx->augColInd64;
  s.rows = ctx->augRowInd;
  s.values = ctx->augValues;
  return s;
}

AugFactorRecord *ensureRecord(OBX_context *ctx) {
  if (ctx->augRecord == nullptr) allocMemory(ctx, &ctx->augRecord, sizeof(AugFactorRecord));
  return ctx->augRecord;
}

// Release and remaking apply only to an MA57 engine that has its own storage and whose controls
// are already allocated.
bool ownMa57(const OBX_context *ctx) {
  return ctx->augLinsolverId == kLinsolverMa57 && !augStorageShared(ctx) &&
         ctx->augLinsolverWork != nullptr && ctx->augLinsolverWork->icntl != nullptr;
}

// Rebuilds the structure in the current form for another engine and refills it.
void rebuildFor(OBX_context *ctx, LinsolverId id) {
  ctx->augLinsolverId = id;
  resetaug(ctx, ctx->augForm);
  valuesaug(ctx);
}

// The analysis with the callback's fallback; false when it failed (nothing may be factored).
bool analyse(OBX_context *ctx, int32_t *callbackDeclined) {
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallAugAnalyze);
  int64_t status;
  // The callback is tried first. If it declines, the structure is rebuilt for the built-in engine
  // and analysed again; callbackDeclined then keeps later passes of the same factoraug call from
  // asking it once more.
  if (ctx->linsolverCallback != nullptr && !*callbackDeclined) {
    if (ctx->augLinsolverId != kLinsolverCallback) rebuildFor(ctx, kLinsolverCallback);
    status = linsolverAnalyse(ctx, augView(ctx));
    if (status == kLinsolverDeclined) {
      rebuildFor(ctx, builtinLinsolverId(ctx, false));
      *callbackDeclined = 1;
      status = linsolverAnalyse(ctx, augView(ctx));
    }
  } else {
    if (ownMa57(ctx)) {
      AugFactorRecord *r = ensureRecord(ctx);
      const int64_t *icntl = ctx->augLinsolverWork->icntl;
      // Taken before the analysis, so that reanalyse can start from the same controls. A new
      // analysis also makes the recorded factorization start obsolete, hence factored = 0.
      std::copy(icntl, icntl + kMa57IcntlLength, r->analysisIcntl);
      r->analysed = 1;
      r->factored = 0;
    }
    status = linsolverAnalyse(ctx, augView(ctx));
  }
  if (timed) {
    wallTimerStop(ctx->timers, kWallAugAnalyze);
    ctx->numAugAnalyses++;
  }
  FILE *f = summaryFile(ctx);
  const LinsolverId id = ctx->augLinsolverId;
  if (id == kLinsolverMa57 && f && status != 0) fprintf(f, "MA57AD: AUG INFO[0]=%lld\n", ll(status));
  if (builtInOrHsl(id) && status < 0) {
    if (f) fprintf(f, "*** AUG analyze failed with status %d (factoraug)\n", static_cast<int>(status));
    // augNeedsAnalysis stays set on this path, so the next factoraug call analyses again.
    return false;
  }
  if (builtInOrHsl(id) && status > 0 && f)
    fprintf(f, "*** AUG analyze warning status %d (factoraug)\n", static_cast<int>(status));
  ctx->augNeedsAnalysis = 0;
  return true;
}

bool singular(const OBX_context *ctx, const LinsolverReport &rep) {
  const LinsolverId id = ctx->augLinsolverId;
  const LinsolverWork *w = ctx->augLinsolverWork;
  if (isMa27(id) || id == kLinsolverMa57) return rep.rankDeficient || rep.status == -5;
  // Pardiso counts as singular when it had to perturb pivots (iparm[13]) or the inertia is wrong.
  // In inexact mode neither counts, so no regularized retry follows.
  if (id == kLinsolverPardiso)
    return ctx->linsolver_inexact != 1 && (w->outside.iparm[13] > 0 || rep.wrongInertia);
  return rep.rankDeficient || rep.wrongInertia;
}

// y = K x with the stored upper triangle.
void storedProduct(OBX_context *ctx, const double *x, double *y) {
  if (ctx->augColInd64)
    hessVecCsrMkl(ctx, 1, 1, ctx->augDim, nullptr, ctx->augValues, ctx->augRowStart,
                  ctx->augColInd64, x, y);
  else
    hessVecCsr(ctx, 1, ctx->augDim, ctx->augValues, ctx->augRowStart, ctx->augColInd, x, y);
}

double norm2(const double *v, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

void engineSolve(OBX_context *ctx, double *v) {
  linsolverSolve(ctx, augView(ctx), v);
  // A single infinite or NaN entry would spread through the matrix product and the norms of the
  // refinement, so such entries become 0.
  for (int32_t i = 0; i < ctx->augDim; i++)
    if (!isfinite(v[i])) v[i] = 0.0;
}

KktLayout augLayout(const OBX_context *ctx) { return systemLayout(ctx, ctx->augForm, false); }

bool hasSlacks(const OBX_context *ctx) { return ctx->barLength > ctx->barNumVars; }

// The pattern and the analysis of the record's controls again, with FACT and IFACT made at the
// given lengths.
bool reanalyse(OBX_context *ctx, int64_t lfact, int64_t lifact) {
  const AugFactorRecord *r = ctx->augRecord;
  LinsolverWork *w = ctx->augLinsolverWork;
  // The engine reads the pattern arrays, which the release freed, so they have to stand before the
  // analysis runs.
  remakeaugPattern(ctx);
  std::copy(r->analysisIcntl, r->analysisIcntl + kMa57IcntlLength, w->icntl);
  if (linsolverAnalyse(ctx, augView(ctx)) < 0) return false;
  // The analysis may leave other lengths than the recorded ones. Bringing both arrays to those
  // lengths lets the following factorization start with the same room as the held one did.
  if (w->lfact != lfact) {
    freeDoubleArray(&w->fact);
    allocDoubleArray(ctx, &w->fact, static_cast<uint64_t>(lfact));
    w->lfact = lfact;
  }
  if (w->lifact != lifact) {
    freeLongArray(&w->ifact);
    allocLongArray(ctx, &w->ifact, static_cast<uint64_t>(lifact));
    w->lifact = lifact;
  }
  return true;
}

// The engine's controls, reports and restart count as they were at the release.
void restoreHeldState(OBX_context *ctx) {
  AugFactorRecord *r = ctx->augRecord;
  LinsolverWork *w = ctx->augLinsolverWork;
  // Has to come after the repeated analysis and factorization, since both run with other controls
  // and write their own reports over these.
  std::copy(r->heldIcntl, r->heldIcntl + kMa57IcntlLength, w->icntl);
  std::copy(r->heldCntl, r->heldCntl + kMa57CntlLength, w->cntl);
  std::copy(r->heldInfo, r->heldInfo + kMa57InfoLength, w->info);
  std::copy(r->heldRinfo, r->heldRinfo + kMa57RinfoLength, w->rinfo);
  w->ma57RestartCount = r->heldRestarts;
  r->released = 0;
}

// Before a new factorization: the analysis it would have found held, FACT and IFACT at the
// lengths they had.
void remakeAnalysis(OBX_context *ctx) {
  const AugFactorRecord *r = ctx->augRecord;
  const bool ok = reanalyse(ctx, r->heldLfact, r->heldLifact);
  restoreHeldState(ctx);
  // The held state is restored even after a failure; the flag then makes factoraug run a full
  // analysis in its loop.
  if (!ok) ctx->augNeedsAnalysis = 1;
}

// Before a solve: the analysis and the factorization of the kept values from the controls and
// lengths the held one started from; the engine then stands as at the release.
void remakeFactorization(OBX_context *ctx) {
  const AugFactorRecord *r = ctx->augRecord;
  LinsolverWork *w = ctx->augLinsolverWork;
  bool ok = reanalyse(ctx, r->factorLfact, r->factorLifact);
  if (ok) {
    std::copy(r->factorIcntl, r->factorIcntl + kMa57IcntlLength, w->icntl);
    std::copy(r->factorCntl, r->factorCntl + kMa57CntlLength, w->cntl);
    w->ma57RestartCount = r->factorRestarts;
    const int32_t negPivots = ctx->maxNegPivots;
    // The same limit factoraug sets, so the repeated factorization runs under equal conditions;
    // the caller's value is put back right after it.
    ctx->maxNegPivots = static_cast<int32_t>(std::min<int64_t>(ctx->augDim + 1, INT32_MAX));
    LinsysView view = augView(ctx);
    const LinsolverReport rep = linsolverFactor(ctx, view);
    ctx->maxNegPivots = negPivots;
    ok = rep.status >= 0 && w->ifact[0] != 0;
  }
  restoreHeldState(ctx);
  if (!ok) {
    ctx->augNeedsAnalysis = 1;
    ctx->augEngineFactored = 0;
  }
}

}  // namespace

bool augFactorReleased(const OBX_context *ctx) {
  return ctx->augRecord != nullptr && ctx->augRecord->released != 0;
}

void releaseaugFactor(OBX_context *ctx) {
  // Without a finished factorization, or with an analysis still due, there is nothing that could
  // be made again from the record, so the storage stays.
  if (!ownMa57(ctx) || !ctx->augEngineFactored || ctx->augNeedsAnalysis ||
      augFactorReleased(ctx))
    return;
  AugFactorRecord *r = ctx->augRecord;
  LinsolverWork *w = ctx->augLinsolverWork;
  if (r == nullptr || !r->analysed || !r->factored || w->keep == nullptr) return;
  // Controls, reports and lengths are saved before the arrays go; restoreHeldState later puts them
  // back so that the engine looks untouched.
  std::copy(w->icntl, w->icntl + kMa57IcntlLength, r->heldIcntl);
  std::copy(w->cntl, w->cntl + kMa57CntlLength, r->heldCntl);
  std::copy(w->info, w->info + kMa57InfoLength, r->heldInfo);
  std::copy(w->rinfo, w->rinfo + kMa57RinfoLength, r->heldRinfo);
  r->heldLfact = w->lfact;
  r->heldLifact = w->lifact;
  r->heldRestarts = w->ma57RestartCount;
  // lkeep stays: the analysis made again needs it.
  freeLongArray(&w->keep);
  freeLongArray(&w->iwork);
  freeDoubleArray(&w->fact);
  freeLongArray(&w->ifact);
  // Zero lengths match the freed arrays. The matrix values and elimination weights are kept, and
  // remakeFactorization relies on them.
  w->liwork = w->lfact = w->lifact = 0;
  releaseaugPattern(ctx);
  r->released = 1;
}

void factoraug(OBX_context *ctx) {
  if (ctx->lambdaLength < 1 || ctx->augLinsolverId == kLinsolverQr || augStorageShared(ctx)) return;
  FILE *f = summaryFile(ctx);
  // The request comes from an earlier solveaug whose refinement went badly. resetaug clears it and
  // drops the record too, so no released factor is remade for the old form.
  if (ctx->augForm == kKktFormBounds && (ctx->augSwitchRequest || ctx->cgInaccurate)) {
    resetaug(ctx, kKktFormSlacks);
    if (f && ctx->outlev >= 1) fputs("***Updated AUG linear system...\n", f);
  }
  // Must precede valuesaug, which returns at once while augRowStart is null, as it is after a
  // release.
  if (augFactorReleased(ctx)) remakeAnalysis(ctx);
  valuesaug(ctx);
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierAug);
  if (ctx->augLinsolverId == kLinsolverMa57)
    w->cntl[1] = std::min(kSmallPivotScale * std::max(ctx->absFeasError, ctx->absOptError),
                          kMaxSmallPivot);
  // Cleared first, so that a return after a failed analysis leaves the system marked as having
  // nothing to solve with.
  ctx->augEngineFactored = 0;
  bool firstAttempt = true;
  int32_t callbackDeclined = 0;
  for (;;) {
    if (ctx->augNeedsAnalysis && !analyse(ctx, &callbackDeclined)) return;
    const LinsolverId id = ctx->augLinsolverId;
    // Read again, since the analysis may have rebuilt the structure for another engine.
    w = ctx->augLinsolverWork;
    const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
    if (timed) wallTimerStart(ctx->timers, kWallAugFactor);
    // A matrix of order augDim has at most augDim negative pivots, so this limit cannot be
    // exceeded; the minimum keeps the cast in range.
    ctx->maxNegPivots = static_cast<int32_t>(std::min<int64_t>(ctx->augDim + 1, INT32_MAX));
    if (ownMa57(ctx)) {
      AugFactorRecord *r = ensureRecord(ctx);
      // The state just before the factorization, which is where remakeFactorization has to begin
      // to arrive at the same factors.
      std::copy(w->icntl, w->icntl + kMa57IcntlLength, r->factorIcntl);
      std::copy(w->cntl, w->cntl + kMa57CntlLength, r->factorCntl);
      r->factorLfact = w->lfact;
      r->factorLifact = w->lifact;
      r->factorRestarts = w->ma57RestartCount;
      r->factored = 1;
    }
    LinsysView view = augView(ctx);
    const LinsolverReport rep = linsolverFactor(ctx, view);
    if (timed) {
      wallTimerStop(ctx->timers, kWallAugFactor);
      ctx->numAugFactors++;
    }
    // For MA57 a nonnegative status is not enough: the first entry of IFACT must be nonzero as
    // well.
    const bool held = rep.status >= 0 && !(id == kLinsolverMa57 && w->ifact[0] == 0);
    if (id == kLinsolverCallback) {
      ctx->augEngineFactored = 1;
      return;
    }
    // One regularized retry per call, and only if the matrix just factored carried no
    // regularization (augEqDelta is 0). Each retry raises regularize_aug; counted from 0, the
    // third one reaches 3 and regularization stays on for later value passes.
    if (singular(ctx, rep) && ctx->regularize_aug < kRegularizeFrom && ctx->augEqDelta <= 0.0 &&
        firstAttempt) {
      ctx->regularize_aug++;
      ctx->augRegularizing = 1;
      if (builtInOrHsl(id)) {
        double *pivot = (isMa27(id) || id == kLinsolverMa57) ? &w->cntl[0] : &w->outside.pivotThreshold;
        if (*pivot <= 0.0) *pivot = kPivotFloor;
        if (f && ctx->outlev >= 1)
          fprintf(f, "*** Singular AUG matrix: pivot = %e, regularize_aug = %d\n", *pivot,
                  ctx->regularize_aug);
      }
      // The flag is up only during this refill. The matrix then carries the positive delta, while
      // later calls start unregularized as long as the count is below 3.
      valuesaug(ctx);
      ctx->augRegularizing = 0;
      firstAttempt = false;
      continue;
    }
    // MA57 stopped while running without full pivoting. Those modes put a floor under augEqDelta
    // in valuesaug, so the regularized retry above is passed over and control comes here. Changing
    // icntl[6] to 1 requires a new analysis; the values stay as they are.
    if (id == kLinsolverMa57 && (w->info[0] == -6 || w->info[0] == -5)) {
      if (w->icntl[6] != 1) {
        w->icntl[6] = 1;
        ctx->augNeedsAnalysis = 1;
      }
      w->cntl[0] = std::max(w->cntl[0], kPivotFloor);
      ctx->augRegularizing = 0;
      if (f)
        fprintf(f, "Enable pivoting for AA: # of sign changes=%lld, status=%lld, pivot=%e\n",
                ll(w->info[25]), ll(w->info[0]), w->cntl[0]);
      firstAttempt = false;
      continue;
    }
    if (builtInOrHsl(id) && f && rep.status < 0)
      fprintf(f, "*** AUG factorization failed with status %d (factoraug)\n", static_cast<int>(rep.status));
    else if (builtInOrHsl(id) && f && rep.status > 0)
      fprintf(f, "*** AUG factorization warning status %d (factoraug)\n", static_cast<int>(rep.status));
    ctx->augEngineFactored = held;
    return;
  }
}

bool augFactorHeld(const OBX_context *ctx) {
  if (ctx->lambdaLength < 1 || ctx->linsolverUsed == kLinsolverQr || ctx->augLinsolverId == kLinsolverQr)
    return true;
  // With shared storage the factorization belongs to the KKT system, and it serves here only while
  // that system holds the augmented matrix.
  if (ctx->singleSysStorage) return ctx->augInKkt == 1 && ctx->kktFactored != 0;
  return ctx->augEngineFactored != 0;
}

void condenseaug(OBX_context *ctx, const double *rhsPrimal, const double *rhsRows, double *out) {
  const KktLayout L = augLayout(ctx);
  std::copy(rhsPrimal, rhsPrimal + L.P, out);
  std::copy(rhsRows, rhsRows + L.M, out + L.P);
  if (!hasSlacks(ctx)) return;
  // Each slack has a unit diagonal and the entry -s in its row, so eliminating it adds s times its
  // right-hand side to the row and leaves -s² on the diagonal: s = 2 and a right-hand side of 3
  // add 6, with -4 on the diagonal.
  for (int32_t i = 0; i < L.NS; i++)
    out[L.P + L.Meq + i] += ctx->barX[L.P + i] * rhsPrimal[L.P + i];
  for (int32_t i = 0; i < L.NU; i++) out[L.P + L.Meq + L.NS + i] += rhsPrimal[L.P + L.NS + i];
  const int32_t NV = ctx->barLength;
  for (int32_t k = 0; k < L.R; k++)
    out[L.P + L.M - L.R + k] += ctx->barX[NV - L.R + k] * rhsPrimal[NV - L.R + k];
  if (L.form == kKktFormBounds) {
    // The bound row a·x - s²·y = b gives y = w(a·x - b) with w = 1/s², which moves a·w·b to the
    // variable's equation. For s = 2, a = -1, b = 8 that is -2. b is kept in augElimRhs for
    // expandaug.
    for (int32_t k = 0; k < L.R; k++) {
      ctx->augElimRhs[k] = out[L.P + L.M - L.R + k];
      out[ctx->barBoundVar[k]] += ctx->augElimRhs[k] * ctx->augElimWeight[k] * ctx->barJacVal[L.TJ - L.R + k];
    }
  } else if (L.form == kKktFormIneqs) {
    // g counts the dropped rows alone, because the rows of G are stored without gaps, while
    // weights and saved right-hand sides are indexed by r - Meq.
    int32_t g = 0;
    for (int32_t r = L.Meq; r < L.M; r++) {
      const bool dropped = rowDropped(L, r);
      ctx->augElimRhs[r - L.Meq] = dropped ? out[L.P + r] : 0.0;
      if (!dropped) continue;
      const double t = out[L.P + r] * ctx->augElimWeight[r - L.Meq];
      for (int64_t k = ctx->augGRowStart[g]; k < ctx->augGRowStart[g + 1]; k++)
        out[ctx->augGCols[k]] += ctx->barJacVal[ctx->augGEntry[k]] * t;
      g++;
    }
    // Kept rows close up over the dropped ones. Going upwards, each value is read before another
    // row can land on its place.
    for (int32_t r = 0; r < L.M; r++)
      if (!rowDropped(L, r)) out[rowPos(L, r)] = out[L.P + r];
  }
}

void expandaug(OBX_context *ctx, double *sol, const double *rhsPrimal, const double *rhsRows,
               double *xOut, double *yOut) {
  (void)rhsRows;
  const KktLayout L = augLayout(ctx);
  if (L.form == kKktFormBounds) {
    // Relies on augElimRhs from the condenseaug call of this same solve and on the weights of the
    // last valuesaug.
    for (int32_t k = 0; k < L.R; k++)
      sol[L.P + L.M - L.R + k] = ctx->augElimWeight[k] *
          (ctx->barJacVal[L.TJ - L.R + k] * sol[ctx->barBoundVar[k]] - ctx->augElimRhs[k]);
  } else if (L.form == kKktFormIneqs) {
    // Spreads the kept rows back to their full places, downwards this time so that no unread value
    // is overwritten.
    for (int32_t r = L.M - 1; r >= 0; r--)
      if (!rowDropped(L, r)) sol[L.P + r] = sol[rowPos(L, r)];
    int32_t g = 0;
    for (int32_t r = 0; r < L.M; r++) {
      if (!rowDropped(L, r)) continue;
      double u = 0.0;
      for (int64_t k = ctx->augGRowStart[g]; k < ctx->augGRowStart[g + 1]; k++)
        u += ctx->barJacVal[ctx->augGEntry[k]] * sol[ctx->augGCols[k]];
      sol[L.P + r] = -ctx->augElimWeight[r - L.Meq] * (ctx->augElimRhs[r - L.Meq] - u);
      g++;
    }
  }
  std::copy(sol, sol + L.P, xOut);
  const int32_t NV = ctx->barLength;
  if (hasSlacks(ctx)) {
    // The eliminated slack equation gives ds = rhs + s·y: a right-hand side of 3 with s = 2 and y
    // = 0.5 gives 4. The slacks in the NU block have the factor 1 in place of s.
    std::copy(rhsPrimal + L.P, rhsPrimal + NV, xOut + L.P);
    for (int32_t i = 0; i < L.NS; i++) xOut[L.P + i] += ctx->barX[L.P + i] * sol[L.P + L.Meq + i];
    for (int32_t i = 0; i < L.NU; i++) xOut[L.P + L.NS + i] += sol[L.P + L.Meq + L.NS + i];
    for (int32_t k = 0; k < L.R; k++)
      xOut[NV - L.R + k] += ctx->barX[NV - L.R + k] * sol[L.P + L.M - L.R + k];
  }
  std::copy(sol + L.P, sol + L.P + L.M, yOut);
}

void solveaug(OBX_context *ctx, double *xOut, double *yOut, const double *rhsPrimal,
              const double *rhsRows, double *w1, double *w2, double *w3, double *w4,
              int32_t maxRefine) {
  const int32_t NV = ctx->barLength, M = ctx->lambdaLength;
  if (ctx->singleSysStorage && ctx->augInKkt) {
    std::copy(rhsPrimal, rhsPrimal + NV, w1);
    std::copy(rhsRows, rhsRows + M, w1 + NV);
    barrierKKTsolve(ctx, xOut, yOut, w1, w2, w3, w4, maxRefine, 0);
    // The KKT solve returns the multipliers with the opposite sign to the one this function
    // delivers.
    for (int32_t r = 0; r < M; r++) yOut[r] = -yOut[r];
    return;
  }
  if (!ctx->augEngineFactored) {
    logPrintf(ctx, "ERROR: The augmented system holds no factorization to solve with.\n");
    errorExit(ctx, OBX_RC_LINSOLVER_FATAL);
  }
  if (augFactorReleased(ctx)) {
    remakeFactorization(ctx);
    if (!ctx->augEngineFactored) {
      logPrintf(ctx, "ERROR: The augmented system's factorization could not be made again.\n");
      errorExit(ctx, OBX_RC_LINSOLVER_FATAL);
    }
  }
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallAugSolve);
  const int32_t N = ctx->augDim;
  condenseaug(ctx, rhsPrimal, rhsRows, w1);
  const bool inexact = ctx->augLinsolverId == kLinsolverPardiso && ctx->linsolver_inexact == 1;
  const int32_t refine = inexact ? 0 : maxRefine;
  double *x = w1;
  double scale = 1.0;
  if (refine > 0) {
    std::copy(w1, w1 + N, w2);
    // With the floor of 1 the test is absolute for small right-hand sides and relative for large
    // ones: a norm of 100 and a residual of 5e-5 give 5e-7, which passes.
    scale = std::max(1.0, norm2(w2, N));
    std::copy(w1, w1 + N, w4);
    x = w4;
  }
  engineSolve(ctx, x);
  double best = kNoRatioYet;
  bool refined = false;
  if (refine > 0) {
    // x lives in w1 from here; w4 takes the residuals and the corrections.
    std::copy(w4, w4 + N, w1);
    x = w1;
    // k is the number of corrections already added. Each pass measures the current x, and unless
    // it is accurate enough, solves for a correction from its residual.
    for (int32_t k = 0;; k++) {
      if (k > 0)
        for (int32_t i = 0; i < N; i++) x[i] += w4[i];
      storedProduct(ctx, x, w4);
      for (int32_t i = 0; i < N; i++) w4[i] = w2[i] - w4[i];
      const double ratio = norm2(w4, N) / scale;
      if (ratio <= kGoodRatio) break;
      // The first iterate is stored whatever its ratio, so w3 holds a usable solution whenever the
      // limit below is reached.
      if (k == 0 || ratio < best) {
        best = ratio;
        std::copy(x, x + N, w3);
      }
      // With refine = 2, two corrections are made and three residuals measured; then the iterate
      // with the smallest ratio is returned, which need not be the last.
      if (k + 1 > refine) {
        std::copy(w3, w3 + N, x);
        break;
      }
      engineSolve(ctx, w4);
      refined = true;
    }
  }
  // expandaug needs P + M entries of room; w1 holds at least barLength + lambdaLength.
  expandaug(ctx, x, rhsPrimal, rhsRows, xOut, yOut);
  // best covers the iterates that did not pass the accuracy test: ratios of 1e-3 and then 1e-7
  // leave it at 1e-3 and still ask for the switch. The next factoraug carries it out.
  if (refined && best > kSwitchRatio && ctx->augForm == kKktFormBounds) ctx->augSwitchRequest = 1;
  if (timed) {
    wallTimerStop(ctx->timers, kWallAugSolve);
    ctx->numAugSolves++;
  }
}
