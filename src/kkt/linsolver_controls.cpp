// Which engine serves each interior-point system, the controls every engine gets on top of its
// defaults, and the initial MA27/MA57 array lengths.
#include <math.h>

#include <algorithm>

#include "core/memory.h"
#include "kkt/linsolver.h"
#include "sparse/ma27.h"
#include "sparse/ma57.h"

namespace {

// Floor for the first FACT and IFACT lengths, so that a small system does not start with tiny
// arrays: n = 10 and nnz = 30 give g = 91, and both lengths become 100000.
constexpr int64_t kMinFactorLength = 100000;
constexpr double kDefaultPivotFloor = 1e-8;
// iparm[9] of the two interior-point systems until the KKT system sets it from its floor.
constexpr int64_t kKktPerturbExponent = 8;
constexpr int64_t kAugPerturbExponent = 12;
constexpr int64_t kPardisoSymmetricIndefinite = -2;
constexpr int64_t kPardisoAnalysePhase = 11;
constexpr int32_t kMa97Ordering = 5;
constexpr int32_t kMc68Ordering = 3;

// MA27setControls writes the defaults, so the overrides have to follow it. The pivot tolerance is
// raised to MA27's minimum here, while MA57 takes the option as it stands.
void setMa27Controls(OBX_context *ctx, LinsolverWork *w) {
  allocLongArray(ctx, &w->icntl, kMa27IcntlLength);
  allocDoubleArray(ctx, &w->cntl, kMa27CntlLength);
  allocLongArray(ctx, &w->info, kMa27InfoLength);
  MA27setControls(w->icntl, w->cntl);
  w->icntl[0] = 0;
  w->icntl[1] = 0;
  w->cntl[0] = std::max(ctx->linsolver_pivottol, kMa27MinPivotTol);
}

void setMa57Controls(OBX_context *ctx, LinsolverWork *w, bool kktSystem) {
  allocLongArray(ctx, &w->icntl, kMa57IcntlLength);
  allocDoubleArray(ctx, &w->cntl, kMa57CntlLength);
  allocLongArray(ctx, &w->info, kMa57InfoLength);
  allocDoubleArray(ctx, &w->rinfo, kMa57RinfoLength);
  MA57setControls(w->cntl, w->icntl);
  w->icntl[0] = -1;
  w->icntl[1] = -1;
  w->icntl[5] = 2;
  // Linear and quadratic programs start without pivoting.
  if (ctx->problemClass == 1 || ctx->isQP) w->icntl[6] = 3;
  // With this control at 1 the factorization goes on when storage runs short and reports code 10
  // or 11, which ma57FactorLoop answers by enlarging the arrays.
  w->icntl[7] = 1;
  if (kktSystem) w->icntl[8] = 3;
  w->icntl[14] = 0;
  w->icntl[15] = 0;
  w->cntl[0] = ctx->linsolver_pivottol;
  // ma57FactorLoop lowers cntl[0] as counted restarts add up, so the tolerance and the count are
  // reset together.
  w->ma57RestartCount = 0;
}

void setPardisoControls(OBX_context *ctx, LinsolverWork *w, bool kktSystem) {
  OutsideEngineState &p = w->outside;
  std::fill(p.iparm, p.iparm + kPardisoIparmLength, 0);
  p.mtype = kPardisoSymmetricIndefinite;
  p.maxfct = p.mnum = p.nrhs = 1;
  p.msglvl = 0;
  p.error = 0;
  p.memoryHeld = 1;
  // A thread option of 0 follows numThreadsUsed, while 1 stays serial whatever that holds.
  // settingsOf later tests iparm[1] for exactly 2 to pick the ordering.
  const bool threaded = ctx->linsolver_numthreads > 1 ||
                        (ctx->linsolver_numthreads == 0 && ctx->numThreadsUsed > 1);
  p.iparm[1] = threaded ? 2 : 0;
  p.iparm[2] = 0;
  p.iparm[9] = kktSystem ? kKktPerturbExponent : kAugPerturbExponent;
  p.iparm[10] = 0;
  p.iparm[12] = 1;
  p.iparm[18] = 0;
  p.iparm[20] = 3;
  p.iparm[24] = 1;
  p.iparm[59] = ctx->linsolver_ooc;
  // In inexact mode factorPardiso returns early and linsolverSolve does the numerical
  // factorization, so the KKT system also keeps the iparm[9] set above.
  if (ctx->linsolver_inexact == 1) {
    p.iparm[3] = pardisoInexactIparm3(ctx->linsolver_inexacttol);
    p.iparm[26] = 0;
    p.iparm[33] = 1;
  }
  p.phase = kPardisoAnalysePhase;
}

}  // namespace

LinsolverId builtinLinsolverId(const OBX_context *ctx, bool kktSystem) {
  const LinsolverId used = ctx->linsolverUsed;
  if (used != kLinsolverHybrid) return used;
  if (kktSystem) return kLinsolverMa57;
  // The sum is formed in 64 bits because n + m may exceed the 32-bit range.
  const int64_t size = static_cast<int64_t>(ctx->n) + ctx->m;
  return size > kHybridMa27Limit ? kLinsolverMa57 : kLinsolverMa27;
}

// A user callback overrides the engine choice for both systems. Otherwise each is resolved
// separately, so the hybrid setting can pair MA57 on the KKT system with MA27 on a small augmented
// one.
void chooseLinsolverIds(OBX_context *ctx) {
  if (ctx->linsolverCallback != nullptr) {
    ctx->kktLinsolverId = kLinsolverCallback;
    ctx->augLinsolverId = kLinsolverCallback;
    return;
  }
  ctx->kktLinsolverId = builtinLinsolverId(ctx, true);
  ctx->augLinsolverId = builtinLinsolverId(ctx, false);
}

// Encodes the tolerance as ten times its rounded-up decimal exponent, plus 2: 0.05 gives 1.3, then
// 2, then 22. The negated test also sends NaN to 32.
int64_t pardisoInexactIparm3(double t) {
  if (!(t > 0.0)) return 32;
  if (t >= 1.0) return 12;
  return 10 * static_cast<int64_t>(ceil(-log10(t))) + 2;
}

int64_t pardisoPivotExponent(double p) {
  // -log10 of 0 is infinite and its conversion undefined: such a floor takes 1e-8's exponent.
  if (!(p > 0.0) || !isfinite(p)) p = kDefaultPivotFloor;
  // Rounding up keeps 10^-e at or below the floor: 3e-7 gives 6.52, hence 7.
  const double e = ceil(-log10(p));
  // A floor of 1 or more would ask for no perturbation at all; the engine takes no such value.
  return e < 1.0 ? 1 : static_cast<int64_t>(e);
}

void setLinsolverControls(OBX_context *ctx, LinsolverWork *w, LinsolverId id, bool kktSystem) {
  if (isMa27(id)) {
    setMa27Controls(ctx, w);
  } else if (id == kLinsolverMa57) {
    setMa57Controls(ctx, w, kktSystem);
  } else if (id == kLinsolverPardiso) {
    setPardisoControls(ctx, w, kktSystem);
  } else if (id == kLinsolverMa97 || id == kLinsolverMa86) {
    w->outside.pivotThreshold = ctx->linsolver_pivottol;
    w->outside.ordering = id == kLinsolverMa97 ? kMa97Ordering : kMc68Ordering;
  }
}

// Sets starting lengths only; growToForecasts enlarges the factor arrays after the analysis. For n
// = 1000 and nnz = 50000, g is 103001, so FACT gets 103001 entries and IFACT 154501. FACT always
// has room for the nnz values that factorMa27 copies into it.
void dimensionLinsolverArrays(OBX_context *ctx, LinsolverWork *w, LinsolverId id, int64_t n,
                              int64_t nnz) {
  if (!isMa27(id) && id != kLinsolverMa57) return;
  const int64_t g = 2 * nnz + 3 * n + 1;
  w->lkeep = isMa27(id) ? 3 * n : 2 * nnz + 6 * n + 42;
  w->liwork = isMa27(id) ? 2 * n : 5 * n;
  w->lifact = std::max(g + g / 2, kMinFactorLength);
  w->lfact = std::max(g, kMinFactorLength);
  allocLongArray(ctx, &w->keep, static_cast<uint64_t>(std::max<int64_t>(w->lkeep, 1)));
  allocLongArray(ctx, &w->iwork, static_cast<uint64_t>(std::max<int64_t>(w->liwork, 1)));
  allocLongArray(ctx, &w->ifact, static_cast<uint64_t>(w->lifact));
  allocDoubleArray(ctx, &w->fact, static_cast<uint64_t>(w->lfact));
}

// For MA57 only the KEEP length is fixed here. linsolverAnalyse allocates KEEP only when it is
// null, so an old array left in place would be used with the new, possibly larger, lkeep.
void dimensionBarrierLinsolverArrays(OBX_context *ctx, LinsolverWork *w, LinsolverId id,
                                     int64_t n, int64_t nnz) {
  if (id != kLinsolverMa57) {
    dimensionLinsolverArrays(ctx, w, id, n, nnz);
    return;
  }
  (void)ctx;
  w->lkeep = 2 * nnz + 6 * n + 42;
  // The arrays of an earlier structure are of no use to the next analysis, which makes them.
  freeLongArray(&w->keep);
  freeLongArray(&w->iwork);
  freeLongArray(&w->ifact);
  freeDoubleArray(&w->fact);
  w->liwork = 0;
  w->lifact = 0;
  w->lfact = 0;
}
