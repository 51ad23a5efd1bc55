// Factorization of the KKT system with inertia control: analysis when needed (with the linear-
// solver callback's fallback), factorization, and regularization by δ and pivot-tolerance
// floors until the factorization is acceptable; the accepted one's negative eigenvalues.
#include <inttypes.h>
#include <stdio.h>

#include <algorithm>

#include "core/debug_files.h"
#include "core/timers.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_layout.h"
#include "kkt/kkt_system.h"

namespace {

constexpr double kPivotFloor = 1e-15;
constexpr int32_t kRegularizeAlways = 2;
constexpr int32_t kBfgsHessian = 2;

long long ll(int64_t v) { return static_cast<long long>(v); }

FILE *summaryFile(const OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->barDebugFiles == nullptr) return nullptr;
  return ctx->barDebugFiles->files[kBarDebugSummary];
}

// Runs body inside a wall timer slot when option debug is 1.
template <class Body>
auto timed(OBX_context *ctx, int slot, Body &&body) {
  const bool on = ctx->debug == 1 && ctx->timers != nullptr;
  if (on) wallTimerStart(ctx->timers, slot);
  auto result = body();
  if (on) wallTimerStop(ctx->timers, slot);
  return result;
}

bool builtInOrHsl(LinsolverId id) {
  return isMa27(id) || id == kLinsolverMa57 || id == kLinsolverMa97 || id == kLinsolverMa86;
}

// Analysis when needed. False when it failed (nothing may be factored).
bool analyseIfNeeded(OBX_context *ctx, int32_t *callbackDisabled) {
  if (!ctx->kktNeedsAnalysis) return true;
  const int64_t status =
      timed(ctx, kWallKktAnalyze, [&] { return barrierKKTanalyse(ctx, callbackDisabled); });
  if (ctx->debug == 1) ctx->numKktAnalyses++;
  FILE *f = summaryFile(ctx);
  if (builtInOrHsl(ctx->kktLinsolverId) && status < 0) {
    if (f) fprintf(f, "*** KKT analyze failed with status %d (barrierKKTfactor)\n", static_cast<int>(status));
    return false;
  }
  if (builtInOrHsl(ctx->kktLinsolverId) && status > 0 && f)
    fprintf(f, "*** KKT analyze warning status %d (barrierKKTfactor)\n", static_cast<int>(status));
  ctx->kktNeedsAnalysis = 0;
  return true;
}

// The pivot tolerance of the engine (CNTL(1) or u), raised to 1e-15 when not positive.
double raisePivotTolerance(OBX_context *ctx) {
  LinsolverWork *w = ctx->kktLinsolverWork;
  const LinsolverId id = ctx->kktLinsolverId;
  if (isMa27(id) || id == kLinsolverMa57) {
    if (w->cntl[0] <= 0.0) w->cntl[0] = kPivotFloor;
    return w->cntl[0];
  }
  if (w->outside.pivotThreshold <= 0.0) w->outside.pivotThreshold = kPivotFloor;
  return w->outside.pivotThreshold;
}

void setRequest(OBX_context *ctx, int32_t value) {
  if (ctx->augInKkt == 1)
    ctx->augRegularizing = value;
  else
    ctx->kktRegularizing = value;
}

// The low-rank part of the L-BFGS matrix is set up against every new factorization of K0.
void lowRankSetup(OBX_context *ctx) {
  // The augmented matrix formed in the shared storage (mode 1) has no Hessian block.
  if (ctx->hessoptUsed != kLbfgsHessian || ctx->lbfgsZ == nullptr || ctx->augInKkt == 1) return;
  lbfgsWoodburySetup(ctx, ctx->n, ctx->lmsize, 2 * ctx->lmsize, ctx->lbfgsLd, ctx->lbfgsRows,
                     ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, ctx->lbfgsCap, ctx->lbfgsZ,
                     ctx->lbfgsX, ctx->lbfgsWork, ctx->lbfgsGamma, ctx->lbfgsNumPairs,
                     ctx->lbfgsFirst);
}

}  // namespace

bool kktProblemUnconstrained(const OBX_context *ctx) { return ctx->m == 0; }

void barrierKKTfactor(OBX_context *ctx, int64_t expectedNegEig) {
  // The L-BFGS Hessian of an unconstrained problem needs no factorization at all; bounds (or
  // complementarity pairs) still give the system rows and terms to factor.
  if (kktProblemUnconstrained(ctx) && ctx->isUnconstrained &&
      ctx->hessoptUsed == kLbfgsHessian) {
    lowRankSetup(ctx);
    return;
  }
  if (ctx->kktLinsolverId == kLinsolverQr || ctx->kktRowStart == nullptr) return;
  ctx->kktFactored = 0;
  const bool mode1 = ctx->augInKkt == 1;
  int32_t c = 0;
  int32_t callbackDisabled = 0;
  for (;;) {
    if (!analyseIfNeeded(ctx, &callbackDisabled)) return;
    const LinsolverId id = ctx->kktLinsolverId;
    const int64_t n = ctx->kktDim;
    const bool allNegativeAllowed = ctx->problemClass == 1 || ctx->hessoptUsed == kBfgsHessian;
    ctx->maxNegPivots =
        static_cast<int32_t>(std::min<int64_t>(allNegativeAllowed ? n + 1 : expectedNegEig, INT32_MAX));
    LinsysView view = kktSystemView(ctx);
    const LinsolverReport rep = timed(ctx, kWallKktFactor, [&] { return linsolverFactor(ctx, view); });
    if (ctx->debug == 1) ctx->numKktFactors++;
    LinsolverWork *w = ctx->kktLinsolverWork;
    FILE *f = summaryFile(ctx);

    bool singular = false, wrongSign = false;
    if (id != kLinsolverCallback) {
      singular = rep.rankDeficient != 0;
      wrongSign = !singular && rep.wrongInertia != 0;
    }
    bool accepted = !singular && !wrongSign;
    if (!accepted) {
      if (!mode1)
        accepted = (ctx->regularize_kkt > kRegularizeAlways && ctx->kktRegRepeat > kRegularizeAlways) ||
                   (ctx->regKKT > 0.0 && ctx->pertH > 0.0) || c > 1;
      else
        accepted = ctx->regularize_aug > kRegularizeAlways || ctx->augEqDelta > 0.0 || c != 0;
    }

    if (accepted) {
      if (id == kLinsolverMa57 && (w->info[0] == -5 || w->info[0] == -6)) {
        // A pivot failure while pivoting is off: switch pivoting on and factor again.
        if (w->icntl[6] != 1) ctx->kktNeedsAnalysis = 1;
        w->icntl[6] = 1;
        w->cntl[0] = std::max(w->cntl[0], kPivotFloor);
        setRequest(ctx, 0);
        c = 0;
        if (f)
          fprintf(f, "Enable pivoting for WA: # of sign changes=%lld, status=%lld, pivot=%e\n",
                  ll(w->info[25]), ll(w->info[0]), w->cntl[0]);
        continue;
      }
      if (f && rep.status < 0)
        fprintf(f, "*** KKT factorization failed with status %d (barrierKKTfactor)\n", static_cast<int>(rep.status));
      else if (f && rep.status > 0)
        fprintf(f, "*** KKT factorization warning status %d (barrierKKTfactor)\n", static_cast<int>(rep.status));
      ctx->kktNegEig = rep.negEig;
      // A failed factorization, or MA57 stopped early past maxNegPivots (IFACT(1) stays 0),
      // holds no factors to solve with; the inertia still counts.
      ctx->kktFactored = rep.status >= 0 && !(id == kLinsolverMa57 && w->ifact[0] == 0);
      if (ctx->kktFactored) lowRankSetup(ctx);
      return;
    }

    if (kktProblemUnconstrained(ctx)) {
      ctx->regularize_kkt++;
      c++;
    }
    if (!mode1 && c > 0) {
      ctx->kktRegRepeat++;
      c = 0;
    } else {
      c++;
      if (mode1)
        ctx->regularize_aug++;
      else
        ctx->regularize_kkt++;
    }
    setRequest(ctx, 1);
    if (builtInOrHsl(id)) {
      const double pivot = raisePivotTolerance(ctx);
      if (f && ctx->outlev > 0)
        fprintf(f, "*** Singular KKT matrix: pivot = %e, regularize_kkt = %d\n", pivot,
                ctx->regularize_kkt);
    }
    if (id == kLinsolverMa57 && w->icntl[6] > 1) {
      if (f) fputs("Enable pivoting for WA: KKT singular\n", f);
      w->icntl[6] = 1;
      w->cntl[0] = std::max(w->cntl[0], kPivotFloor);
      ctx->kktNeedsAnalysis = 1;
    }
    barrierKKTvalues(ctx, 1);
    setRequest(ctx, 0);
  }
}
