// The call sequence of every sparse system on its engine: analysis with the MA27/MA57
// workspace forecasts, factorization (the MA57 growth loop, the inertia each engine reports),
// solve and release, and the failure handling of the outside engines and the callback.
#include <inttypes.h>
#include <stdio.h>

#include <algorithm>

#include "api/user_callbacks.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/fatal_exits.h"
#include "core/log.h"
#include "core/memory.h"
#include "kkt/direct_engine.h"
#include "kkt/linsolver.h"
#include "sparse/ma27.h"
#include "sparse/ma57.h"

namespace {

constexpr int32_t kDefaultGrowthDivisor = 4;
// The shortest FACT and IFACT an interior-point system's MA57 arrays are made with (the length
// the set-up gave them before they were sized by the analysis).
constexpr int64_t kMa57MinFactorLength = 100000;
constexpr double kMa57RestartPivotTol2 = 1e-10;
constexpr double kMa57RestartPivotTol5 = 1e-12;
constexpr int32_t kMa57NoContinuationRestart = 10;
constexpr int32_t kMa57StaticPivotRestart = 11;
// Error numbers (iparm numbering) that the adapter's outcomes take for code 6.
constexpr int64_t kPardisoNoMemory = -2;
constexpr int64_t kPardisoZeroPivot = -4;
constexpr int64_t kPardisoFailure = -11;
constexpr int64_t kPardisoSolvePhase = 33;
constexpr int64_t kPardisoFactorSolvePhase = 23;
constexpr int64_t kPardisoFactorPhase = 22;
// Flags that the adapter's outcomes take for codes 7 and 8.
constexpr int32_t kMa97NoMemory = -16;
constexpr int32_t kMa86NoMemory = -1;
constexpr int32_t kOutsideFailure = -2;
constexpr int32_t kMa97Singular = 7;
constexpr int32_t kMa86Singular = 2;

long long ll(int64_t v) { return static_cast<long long>(v); }

int64_t grownBy(const OBX_context *ctx, int64_t v) {
  const int32_t g = ctx->workGrowthDivisor > 0 ? ctx->workGrowthDivisor : kDefaultGrowthDivisor;
  return v + v / g;
}

// The barrier summary debug file, with option debug 1 and the file open.
FILE *summaryFile(const OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->barDebugFiles == nullptr) return nullptr;
  return ctx->barDebugFiles->files[kBarDebugSummary];
}

bool isKkt(const LinsysView &s) { return s.systemNumber == kSystemBarrierKkt; }
bool isAug(const LinsysView &s) { return s.systemNumber == kSystemBarrierAug; }

// A code that names no engine (an unresolved automatic choice, the dense QR path) never reaches
// an engine call.
void checkEngine(OBX_context *ctx, LinsolverId id) {
  if (id != kLinsolverCallback && !isMa27(id) && id != kLinsolverMa57 && !isOutsideEngine(id))
    errorExit(ctx, OBX_RC_INTERNAL_ERROR);
}

int32_t callbackCount(OBX_context *ctx, const LinsysView &s) {
  // The callback's record counts entries in 32 bits.
  if (s.nnz > INT32_MAX) linsysCallbackFatal(ctx, s.linsysID);
  return static_cast<int32_t>(s.nnz);
}

// After an analysis, FACT and IFACT are enlarged to the forecasts plus a quarter. MA27's
// analysis leaves its output in IFACT, so its arrays keep their contents; MA57's hold nothing
// before the factorization, so they are made afresh instead of copied (on the interior-point
// systems they are first made here, at least the engine's minimum length).
void growToForecasts(OBX_context *ctx, LinsolverWork *w, LinsolverId id, int64_t reals,
                     int64_t ints) {
  const bool fresh = id == kLinsolverMa57;
  if (w->lifact < ints || w->ifact == nullptr) {
    w->lifact = std::max(grownBy(ctx, ints), fresh ? kMa57MinFactorLength : int64_t{1});
    if (fresh) freeLongArray(&w->ifact);
    allocLongArray(ctx, &w->ifact, static_cast<uint64_t>(w->lifact));
  }
  if (w->lfact < reals || w->fact == nullptr) {
    w->lfact = std::max(grownBy(ctx, reals), fresh ? kMa57MinFactorLength : int64_t{1});
    if (fresh) freeDoubleArray(&w->fact);
    allocDoubleArray(ctx, &w->fact, static_cast<uint64_t>(w->lfact));
  }
}

// IWORK at the given length (its contents are work of the call that follows).
void resizeMa57Work(OBX_context *ctx, LinsolverWork *w, int64_t length) {
  if (w->iwork != nullptr && w->liwork == length) return;
  allocLongArray(ctx, &w->iwork, static_cast<uint64_t>(std::max<int64_t>(length, 1)));
  w->liwork = length;
}

DirectEngineSettings settingsOf(const LinsolverWork *w, LinsolverId id) {
  DirectEngineSettings s = {};
  // Only numerically zero pivots count as null (the library's own tolerance): a tolerance
  // relative to the matrix norm would, once the barrier terms are large, fix ordinary small
  // pivots and spoil the steps. The systems regularize themselves when the inertia asks for it.
  s.nullPivotTol = 0.0;
  if (id == kLinsolverPardiso) {
    // Nested dissection when threaded, else minimum degree.
    s.ordering = w->outside.iparm[1] == 2 ? 3 : 0;
    s.pivotThreshold = -1.0;
  } else {
    s.ordering = id == kLinsolverMa86 ? 3 : 7;
    s.pivotThreshold = w->outside.pivotThreshold;
  }
  return s;
}

// The adapter's outcome in the numbering of code 6, and for codes 7 and 8 in their flags.
int64_t pardisoError(const DirectEngineReport &r) {
  switch (r.status) {
    case kDirectOk:
      return 0;
    case kDirectSingular:
      return kPardisoZeroPivot;
    case kDirectOutOfMemory:
      return kPardisoNoMemory;
    default:
      return kPardisoFailure;
  }
}

int32_t outsideFlag(LinsolverId id, const DirectEngineReport &r, int32_t n) {
  const int32_t singular = id == kLinsolverMa97 ? kMa97Singular : kMa86Singular;
  switch (r.status) {
    case kDirectOk:
      return r.numNull > 0 && n > 0 ? singular : 0;
    case kDirectSingular:
      return singular;
    case kDirectOutOfMemory:
      return id == kLinsolverMa97 ? kMa97NoMemory : kMa86NoMemory;
    default:
      return kOutsideFailure;
  }
}

bool outsideOutOfMemory(LinsolverId id, int32_t flag) {
  return flag == (id == kLinsolverMa97 ? kMa97NoMemory : kMa86NoMemory);
}

int64_t analyseOutside(OBX_context *ctx, const LinsysView &s) {
  LinsolverWork *w = s.work;
  const DirectEngineReport r = directEngineAnalyse(ctx, &w->engine, s.n, s.nnz, s.rowStart,
                                                   s.id == kLinsolverPardiso ? nullptr : s.cols,
                                                   s.cols64, settingsOf(w, s.id));
  if (s.id == kLinsolverPardiso) {
    OutsideEngineState &p = w->outside;
    p.error = pardisoError(r);
    if (p.error != 0 && ctx->debug == 1 && isKkt(s))
      logPrintf(ctx, "Error detected during PARDISO ordering (WA): %d\n",
                static_cast<int>(p.error));
    if (p.error != 0 && ctx->debug == 1 && isAug(s))
      logPrintf(ctx, "Error detected during PARDISO ordering: %d\n", static_cast<int>(p.error));
    pardisoFatalError(ctx, p.error);
    return p.error;
  }
  w->outside.flag = outsideFlag(s.id, r, s.n);
  w->outside.analysed = 1;
  if (w->outside.flag < 0) {
    if (ctx->debug == 1)
      logPrintf(ctx, "Failure during analyse with info.flag = %i\n", w->outside.flag);
    if (outsideOutOfMemory(s.id, w->outside.flag)) outOfMemory(ctx);
  }
  return w->outside.flag;
}

LinsolverReport factorPardiso(OBX_context *ctx, const LinsysView &s) {
  OutsideEngineState &p = s.work->outside;
  LinsolverReport rep = {};
  if (ctx->linsolver_inexact == 1) {
    // The inexact mode factors together with the solve.
    rep.negEig = p.iparm[22];
    return rep;
  }
  if (isKkt(s)) p.iparm[9] = pardisoPivotExponent(s.pivotFloor);
  p.phase = kPardisoFactorPhase;
  const DirectEngineReport r = directEngineFactor(s.work->engine, s.values,
                                                  settingsOf(s.work, s.id));
  p.error = pardisoError(r);
  p.iparm[22] = r.numNeg;
  p.iparm[21] = r.status == kDirectOk ? s.n - r.numNeg - r.numNull : 0;
  p.iparm[29] = r.numNull;
  p.iparm[13] = r.numNull;  // null pivots are fixed by the engine, as perturbed pivots
  FILE *f = isKkt(s) || isAug(s) ? summaryFile(ctx) : nullptr;
  if (f && p.iparm[29] > 0 && isKkt(s))
    fprintf(f, " WARNING: %lld zero or negative pivots found in WA Pardiso factorization\n",
            ll(p.iparm[29]));
  if (f && p.iparm[29] > 0 && isAug(s))
    fprintf(f, " WARNING: %lld zero or negative pivots found in AA Pardiso factorization\n",
            ll(p.iparm[29]));
  if (f && p.iparm[13] > 0 && isKkt(s))
    fprintf(f, " WARNING: %lld perturbed pivots found in WA Pardiso factorization\n",
            ll(p.iparm[13]));
  if (f && p.iparm[13] > 0 && isAug(s))
    fprintf(f, " WARNING: %lld perturbed pivots found in AA Pardiso factorization\n",
            ll(p.iparm[13]));
  if (f && p.error != 0 && isKkt(s))
    fprintf(f, "Error detected during PARDISO factorization (WA): %lld\n", ll(p.error));
  if (f && p.error != 0 && isAug(s))
    fprintf(f, "Error detected during PARDISO factorization: %lld\n", ll(p.error));
  pardisoFatalError(ctx, p.error);
  rep.status = p.error;
  rep.negEig = p.iparm[22];
  rep.wrongInertia = p.iparm[29] > 0 || p.error == kPardisoZeroPivot || p.error == -7;
  return rep;
}

LinsolverReport factorOutside(OBX_context *ctx, const LinsysView &s) {
  OutsideEngineState &o = s.work->outside;
  const DirectEngineReport r = directEngineFactor(s.work->engine, s.values,
                                                  settingsOf(s.work, s.id));
  o.flag = outsideFlag(s.id, r, s.n);
  o.numNeg = r.numNeg;
  o.matrixRank = r.status == kDirectSingular ? s.n - 1 : s.n - r.numNull;
  if (o.flag < 0) {
    if (ctx->debug == 1) logPrintf(ctx, "Failure during factor with info.flag = %i\n", o.flag);
    if (outsideOutOfMemory(s.id, o.flag)) outOfMemory(ctx);
  }
  LinsolverReport rep = {};
  rep.status = o.flag;
  rep.negEig = o.numNeg;
  rep.rankDeficient = o.matrixRank < s.n;
  rep.wrongInertia = s.id == kLinsolverMa97 ? (o.flag == 6 || o.flag == 7)
                                            : (o.flag == 2 || o.flag == 3);
  return rep;
}

LinsolverReport factorMa27(OBX_context *ctx, const LinsysView &s) {
  LinsolverWork *w = s.work;
  const int64_t n = s.n, nnz = s.nnz;
  std::copy(s.values, s.values + nnz, w->fact);
  MA27BD(&n, &nnz, s.cols, s.rows, w->fact, &w->lfact, w->ifact, &w->lifact, w->keep,
         &w->nsteps, &w->maxfrt, w->iwork, w->icntl, w->cntl, w->info, ctx, s.systemNumber);
  ctx->peakFactorStorage = std::max(ctx->peakFactorStorage, w->info[8] + 2 * w->info[9]);
  LinsolverReport rep = {};
  rep.status = w->info[0];
  rep.negEig = w->info[14];
  rep.rankDeficient = w->info[0] == 3;
  rep.wrongInertia = w->info[0] == -5;
  return rep;
}

LinsolverReport factorMa57(OBX_context *ctx, const LinsysView &s) {
  LinsolverWork *w = s.work;
  ma57FactorLoop(ctx, w, s.n, s.nnz, s.values, MA57BD);
  LinsolverReport rep = {};
  rep.status = w->info[0];
  rep.negEig = w->info[23];
  rep.rankDeficient = w->info[0] == 4;
  rep.wrongInertia = w->info[0] == -5;
  return rep;
}

void solveOutside(OBX_context *ctx, const LinsysView &s, double *rhs) {
  OutsideEngineState &o = s.work->outside;
  if (s.id == kLinsolverPardiso) {
    o.iparm[5] = 1;
    DirectEngineReport r = {};
    if (ctx->linsolver_inexact == 1) {
      o.phase = kPardisoFactorSolvePhase;
      o.iparm[7] = 0;
      r = directEngineFactor(s.work->engine, s.values, settingsOf(s.work, s.id));
      o.iparm[22] = r.numNeg;
      if (r.status == kDirectOk) r = directEngineSolve(s.work->engine, rhs);
    } else {
      o.phase = kPardisoSolvePhase;
      o.iparm[7] = 2;
      r = directEngineSolve(s.work->engine, rhs);
    }
    o.error = pardisoError(r);
    if (o.error != 0 && ctx->debug == 1 && isKkt(s))
      logPrintf(ctx, "Error detected during PARDISO backsolve (WA): %d (%d)\n",
                static_cast<int>(o.error), static_cast<int>(o.iparm[19]));
    if (o.error != 0 && ctx->debug == 1 && isAug(s))
      logPrintf(ctx, "Error detected during PARDISO backsolve: %d\n", static_cast<int>(o.error));
    pardisoFatalError(ctx, o.error);
    return;
  }
  const DirectEngineReport r = directEngineSolve(s.work->engine, rhs);
  const int32_t flag = r.status == kDirectOk ? 0 : outsideFlag(s.id, r, s.n);
  // A failed solve leaves the right-hand side as it is; the caller's refinement sees it.
  if (flag < 0 && ctx->debug == 1)
    logPrintf(ctx, "Failure during solve with info.flag = %i\n", flag);
}

}  // namespace

int64_t linsolverAnalyse(OBX_context *ctx, const LinsysView &s) {
  LinsolverWork *w = s.work;
  const int64_t n = s.n, nnz = s.nnz;
  checkEngine(ctx, s.id);
  if (s.id == kLinsolverCallback) {
    const int code = callLinsolverCallback(ctx, s.linsysID, kLinsolverAnalyse, s.n, callbackCount(ctx, s), s.cols,
                                           s.rowStart, nullptr, nullptr, nullptr, nullptr);
    if (code == kLinsolverDeclined) return kLinsolverDeclined;
    if (code < 0) linsysCallbackFatal(ctx, s.linsysID);
    return 0;
  }
  if (isMa27(s.id)) {
    const int64_t iflag = 0;
    double ops = 0.0;
    MA27AD(&n, &nnz, s.cols, s.rows, w->ifact, &w->lifact, w->keep, w->iwork, &w->nsteps, &iflag,
           w->icntl, w->cntl, w->info, &ops);
    if (w->info[0] >= 0) growToForecasts(ctx, w, s.id, w->info[4], w->info[5]);
    return w->info[0];
  }
  if (s.id == kLinsolverMa57) {
    // IWORK: 5N of work for the analysis, then only the N that the factorization and the
    // solve use are kept (on the interior-point systems, whose IWORK nobody else reads).
    const bool barrierSystem = isKkt(s) || isAug(s);
    if (barrierSystem) {
      if (w->keep == nullptr)
        allocLongArray(ctx, &w->keep, static_cast<uint64_t>(std::max<int64_t>(w->lkeep, 1)));
      resizeMa57Work(ctx, w, 5 * n);
    }
    MA57AD(&n, &nnz, s.cols, s.rows, &w->lkeep, w->keep, w->iwork, w->icntl, w->info, w->rinfo);
    if (barrierSystem) resizeMa57Work(ctx, w, n);
    FILE *f = isKkt(s) ? summaryFile(ctx) : nullptr;
    if (f && w->info[0] != 0) fprintf(f, "MA57AD: KKT INFO[0]=%lld\n", ll(w->info[0]));
    if (w->info[0] >= 0) growToForecasts(ctx, w, s.id, w->info[8], w->info[9]);
    return w->info[0];
  }
  return analyseOutside(ctx, s);
}

LinsolverReport linsolverFactor(OBX_context *ctx, LinsysView &s) {
  checkEngine(ctx, s.id);
  if (s.id == kLinsolverCallback) {
    int32_t neg = 0;
    const int code = callLinsolverCallback(ctx, s.linsysID, kLinsolverFactor, s.n, callbackCount(ctx, s), s.cols,
                                           s.rowStart, s.values, nullptr, &neg, nullptr);
    if (code < 0) linsysCallbackFatal(ctx, s.linsysID);
    LinsolverReport rep = {};
    rep.negEig = neg;
    return rep;
  }
  if (isMa27(s.id)) return factorMa27(ctx, s);
  if (s.id == kLinsolverMa57) return factorMa57(ctx, s);
  if (s.id == kLinsolverPardiso) return factorPardiso(ctx, s);
  return factorOutside(ctx, s);
}

void linsolverSolve(OBX_context *ctx, const LinsysView &s, double *rhs) {
  LinsolverWork *w = s.work;
  const int64_t n = s.n;
  checkEngine(ctx, s.id);
  if (s.id == kLinsolverCallback) {
    const int code = callLinsolverCallback(ctx, s.linsysID, kLinsolverSolve, s.n, callbackCount(ctx, s), s.cols,
                                           s.rowStart, s.values, rhs, nullptr, rhs);
    if (code < 0) linsysCallbackFatal(ctx, s.linsysID);
    return;
  }
  if (isMa27(s.id) || s.id == kLinsolverMa57) {
    const int64_t need = std::max<int64_t>(isMa27(s.id) ? w->maxfrt : n, 1);
    if (w->lsolveWork < need) {
      // MA57's solve writes every entry of W before it reads it (each front is gathered there):
      // left unfilled, its pages beyond the largest front are never touched.
      if (s.id == kLinsolverMa57)
        allocTyped(ctx, &w->solveWork, static_cast<uint64_t>(need), sizeof(double), false);
      else
        allocDoubleArray(ctx, &w->solveWork, static_cast<uint64_t>(need));
      w->lsolveWork = need;
    }
  }
  if (isMa27(s.id)) {
    MA27CD(&n, w->fact, &w->lfact, w->ifact, &w->lifact, w->solveWork, &w->maxfrt, rhs, w->iwork,
           &w->nsteps, w->icntl, w->info);
    return;
  }
  if (s.id == kLinsolverMa57) {
    const int64_t job = 1, nrhs = 1;
    MA57CD(&job, &n, w->fact, &w->lfact, w->ifact, &w->lifact, &nrhs, rhs, &n, w->solveWork,
           &w->lsolveWork, w->iwork, w->icntl, w->info, ctx);
    FILE *f = summaryFile(ctx);
    if (f && w->info[0] != 0 && isKkt(s)) fprintf(f, "MA57CD: KKT INFO[0]=%lld\n", ll(w->info[0]));
    if (f && w->info[0] != 0 && isAug(s)) fprintf(f, "MA57CDb: AUG INFO[0]=%lld\n", ll(w->info[0]));
    return;
  }
  solveOutside(ctx, s, rhs);
}

void ma57FactorLoop(OBX_context *ctx, LinsolverWork *w, int64_t n, int64_t nnz,
                    const double *values, Ma57FactorRoutine factor,
                    const Ma57GrowthRules &rules) {
  for (;;) {
    factor(&n, &nnz, values, w->fact, &w->lfact, w->ifact, &w->lifact, &w->lkeep, w->keep,
           w->iwork, w->icntl, w->cntl, w->info, w->rinfo, ctx);
    const int64_t code = w->info[0];
    if (code != 0 && rules.onInfo != nullptr) rules.onInfo(ctx, code, rules.user);
    if ((code == -3 || code == 10) && !rules.countRestarts) {
      const int64_t oldLength = w->lfact;
      const int64_t newLength = grownBy(ctx, code == -3 ? std::max(oldLength, w->info[16])
                                                        : oldLength);
      allocDoubleArray(ctx, &w->fact, static_cast<uint64_t>(std::max<int64_t>(newLength, 1)));
      w->lfact = newLength;
      if (newLength > oldLength) {
        const int64_t realArray = 0;
        MA57growFactors(&n, &realArray, w->keep, w->fact, &oldLength, w->fact, &newLength,
                        w->ifact, &w->lifact, w->ifact, &w->lifact, w->info);
      }
      continue;
    }
    if (code == -3 || code == 10) {
      const int32_t restarts = ++w->ma57RestartCount;
      if (restarts >= 2) w->cntl[0] = std::min(w->cntl[0], kMa57RestartPivotTol2);
      if (restarts >= 5) w->cntl[0] = std::min(w->cntl[0], kMa57RestartPivotTol5);
      const int64_t oldLength = w->lfact;
      int64_t newLength = oldLength;
      if (code == -3) {
        if (restarts == kMa57StaticPivotRestart)
          w->cntl[3] = kMa57StaticPivot;
        else
          newLength = grownBy(ctx, std::max(oldLength, w->info[16]));
      } else if (restarts == kMa57NoContinuationRestart) {
        w->icntl[7] = 0;
        w->cntl[3] = kMa57StaticPivot;
      } else {
        newLength = grownBy(ctx, oldLength);
      }
      if (newLength > oldLength) {
        allocDoubleArray(ctx, &w->fact, static_cast<uint64_t>(newLength));
        w->lfact = newLength;
        const int64_t realArray = 0;
        MA57growFactors(&n, &realArray, w->keep, w->fact, &oldLength, w->fact, &newLength,
                        w->ifact, &w->lifact, w->ifact, &w->lifact, w->info);
      }
      continue;
    }
    if (code == -4 || code == 11) {
      const int64_t oldLength = w->lifact;
      const int64_t newLength =
          grownBy(ctx, code == -4 ? std::max(oldLength, w->info[17]) : oldLength);
      allocLongArray(ctx, &w->ifact, static_cast<uint64_t>(newLength));
      w->lifact = newLength;
      const int64_t intArray = 1;
      MA57growFactors(&n, &intArray, w->keep, w->fact, &w->lfact, w->fact, &w->lfact, w->ifact,
                      &oldLength, w->ifact, &newLength, w->info);
      continue;
    }
    return;
  }
}
