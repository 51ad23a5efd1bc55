// The KKT system's storage: dimensions and allocation per form and engine, the pattern, the
// value formation with δ, δeq and the pivot floor, reset, release and the analysis with the
// linear-solver callback's fallback.
#include "kkt/kkt_system.h"

#include <math.h>

#include <algorithm>
#include <numeric>

#include "api/user_callbacks.h"
#include "core/error_exit.h"
#include "core/fatal_exits.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "kkt/kkt_layout.h"
#include "kkt/sparse_store.h"

namespace {

constexpr double kMaxPivotFloor = 1e-8;
constexpr double kFloorErrorFactor = 0.01;
constexpr double kMaxDelta = 1e-8;
constexpr double kDeltaMu = 1e-8;
constexpr double kTinyDelta = 5e-16;
constexpr double kDeltaFloor = 1e-15;
constexpr double kPertHFloor = 1e-15;
constexpr int32_t kRegularizeAlways = 2;  // counts above this regularize every formation

// Keeps an allocation length at 1 or more, so a system without rows (lambdaLength 0) asks for one
// entry instead of none.
uint64_t atLeastOne(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

// Borrows the context's arrays without copying them, so a view taken before barrierKKTreset must
// not be used after it.
SparseStore kktStore(OBX_context *ctx) {
  SparseStore s = {};
  s.n = ctx->kktDim;
  s.rowStart = ctx->kktRowStart;
  s.fill = ctx->kktFill;
  s.cols = ctx->kktColInd;
  s.cols64 = ctx->kktColInd64;
  s.rows = ctx->kktRowInd;
  s.values = ctx->kktValues;
  s.rowPerm = ctx->kktRowPerm;
  return s;
}

// barLength counts primal and slack entries together, so a surplus over barNumVars means slacks
// exist. Only then does μ cap the pivot floor and the δ of mode 0.
bool hasSlackComponents(const OBX_context *ctx) { return ctx->barLength > ctx->barNumVars; }

// δ, δeq and the pivot floor of a formation with the recompute flag.
void computeRegularization(OBX_context *ctx) {
  // The larger of the two errors drives the floor and δ. An error of 1e-7 gives a floor of 1e-9;
  // an error of 1e-3 would give 1e-5 and is cut to 1e-8.
  const double e = std::max(ctx->absFeasError, ctx->absOptError);
  double floor = std::min(kMaxPivotFloor, kFloorErrorFactor * e);
  if (hasSlackComponents(ctx)) floor = std::min(floor, ctx->mu);
  ctx->kktPivotFloor = floor;

  double delta = 0.0;
  if (ctx->augInKkt == 1) {
    if (ctx->regularize_aug > kRegularizeAlways || ctx->augRegularizing) {
      // With μ = 1e-4 and e = 1e-2, c is 1e-4 and δ becomes 1e-12. A μ that is not positive is
      // left out, as the minimum would pull δ to zero or below.
      const double c = ctx->mu > 0.0 ? std::min(e, ctx->mu) : e;
      delta = std::min(c * kDeltaMu, kMaxDelta);
      // While numMinorIters is still 0, a δ this small gives way to the full 1e-8: c = 1e-8 yields
      // 1e-16, which is under the 5e-16 limit.
      if (ctx->numMinorIters == 0 && c * kDeltaMu <= kTinyDelta) delta = kMaxDelta;
    }
  } else if (ctx->regularize_kkt > kRegularizeAlways || ctx->kktRegRepeat > kRegularizeAlways ||
             ctx->kktRegularizing) {
    delta = std::min(kFloorErrorFactor * e, kMaxDelta);
    if (hasSlackComponents(ctx)) delta = std::min(delta, ctx->mu);
    // regKKT still holds its earlier value here, because the new δ is stored only at the end.
    // pertH is raised to at least 1e-15 and never lowered by this routine.
    if ((ctx->kktRegularizing && (ctx->regKKT > 0.0 || ctx->m == 0)) ||
        ctx->kktRegRepeat > kRegularizeAlways)
      ctx->pertH = std::max(ctx->pertH, kPertHFloor);
  }
  // An engine that does not pivot, or a zero pivot tolerance, never meets an exact zero.
  const LinsolverWork *w = ctx->kktLinsolverWork;
  const bool ma57NoPivoting = ctx->kktLinsolverId == kLinsolverMa57 && w && w->icntl &&
                              (w->icntl[6] == 2 || w->icntl[6] == 3);
  // Applied after the caps, so that neither a small μ nor a δ left at 0 undercuts 1e-15.
  if (ma57NoPivoting || ctx->linsolver_pivottol <= 0.0) delta = std::max(delta, kDeltaFloor);
  if (ctx->augInKkt == 1)
    ctx->augEqDelta = delta;
  else
    ctx->regKKT = delta;
  // In the active feasibility mode only the rows that take dualRegDelta lose their δ; equality
  // rows keep theirs through augEqDelta or regKKT.
  ctx->dualRegDelta = ctx->feasModeOn && ctx->feasModeActive ? 0.0 : delta;
}

// Work lengths, dimensions and kktFactored are zeroed together with the arrays, so no later call
// relies on a size or a factorization whose memory is gone.
void freeKktArrays(OBX_context *ctx) {
  freeLongArray(&ctx->kktRowStart);
  freeIntArray(&ctx->kktColInd);
  freeLongArray(&ctx->kktColInd64);
  freeIntArray(&ctx->kktRowInd);
  freeDoubleArray(&ctx->kktValues);
  freeIntArray(&ctx->kktFill);
  freeLongArray(&ctx->kktRowPerm);
  freeDoubleArray(&ctx->kktElimWeight);
  freeDoubleArray(&ctx->kktElimRhs);
  freeDoubleArray(&ctx->kktRowReg);
  freeDoubleArray(&ctx->kktGather);
  freeDoubleArray(&ctx->kktSolveWork);
  ctx->kktSolveWorkLength = 0;
  freeDoubleArray(&ctx->kktStepWork);
  ctx->kktStepWorkLength = 0;
  kktFreeCondensed(ctx);
  ctx->kktDim = 0;
  ctx->kktNnz = 0;
  ctx->kktFactored = 0;
}

}  // namespace

int32_t kktLinsysID(const OBX_context *ctx) {
  return ctx->singleSysStorage ? kLinsysAug : kLinsysKkt;
}

// Sizes the system by running kktWalk with a counting sink, then allocates the arrays the engine
// reads. kktForm and kktLinsolverId must be set beforehand, as both decide what is allocated. On
// the early return the dimension stays 0 and nothing is allocated.
void barrierKKTalloc(OBX_context *ctx) {
  ctx->kktDim = 0;
  ctx->kktNnz = 0;
  if (ctx->linsolverUsed == kLinsolverQr || ctx->algorithmUsed != 1) return;
  const KktLayout L = kktLayout(ctx);
  // The walk below visits the merged pattern of this form, so that pattern has to exist before
  // entries are counted.
  if (L.form == kKktFormIneqs) kktBuildCondensedPattern(ctx, L);
  allocLongArray(ctx, &ctx->kktRowStart, static_cast<uint64_t>(L.N) + 1);
  std::fill(ctx->kktRowStart, ctx->kktRowStart + L.N + 1, 0);
  CountSink counter(ctx->kktRowStart);
  kktWalk(ctx, L, KktValueInputs{}, counter);
  // Prefix sums, 1-based.
  ctx->kktDim = L.N;
  // Rows holding 2, 1 and 1 entries become the starts 1, 3, 4, 5, with a total of 4.
  ctx->kktNnz = countsToRowStarts(ctx->kktRowStart, L.N);

  const LinsolverId id = ctx->kktLinsolverId;
  const uint64_t nnz = atLeastOne(ctx->kktNnz);
  if (id == kLinsolverPardiso) {
    allocLongArray(ctx, &ctx->kktColInd64, nnz);
    allocLongArray(ctx, &ctx->kktRowPerm, nnz);
  } else {
    allocIntArray(ctx, &ctx->kktColInd, nnz);
  }
  // MA27 reads the row indices in every factorization, MA57 only in the analysis.
  if (isMa27(id) || (id == kLinsolverMa57 && !kktRowsFitSolveWork(ctx)))
    allocIntArray(ctx, &ctx->kktRowInd, nnz);
  allocDoubleArray(ctx, &ctx->kktValues, nnz);
  allocIntArray(ctx, &ctx->kktFill, atLeastOne(L.N));
  allocDoubleArray(ctx, &ctx->kktRowReg, atLeastOne(L.M));
  allocDoubleArray(ctx, &ctx->kktElimRhs, atLeastOne(L.M));
  // Form 2: one weight per bound row; form 3: one per row (eliminated rows written).
  allocDoubleArray(ctx, &ctx->kktElimWeight, atLeastOne(L.form == kKktFormIneqs ? L.M : L.R));
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  dimensionBarrierLinsolverArrays(ctx, w, id, ctx->kktDim, ctx->kktNnz);
}

void barrierKKTstructure(OBX_context *ctx) {
  if (ctx->kktRowStart == nullptr) return;
  const LinsolverId id = ctx->kktLinsolverId;
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  setLinsolverControls(ctx, w, id, true);
  const KktLayout L = kktLayout(ctx);
  // Fill counts restart at zero before each placing pass, here and in barrierKKTvalues. Since both
  // passes make the same walk, each value lands in the slot its pattern entry took.
  std::fill(ctx->kktFill, ctx->kktFill + L.N, 0);
  PatternSink placer(ctx, kktStore(ctx));
  kktWalk(ctx, L, KktValueInputs{}, placer);
  // The walk does not emit columns in ascending order, which PARDISO expects. The permutation
  // built here lets barrierKKTvalues reorder the values of each formation.
  if (id == kLinsolverPardiso) buildRowPermutation(ctx, kktStore(ctx), &ctx->kktGather);
  ctx->kktNeedsAnalysis = 1;
  if (id == kLinsolverCallback) {
    // The callback takes the entry count as a 32-bit integer, so a larger kktNnz is passed as
    // INT32_MAX.
    const int code = callLinsolverCallback(ctx, kktLinsysID(ctx), kLinsolverInit, ctx->kktDim,
                                           static_cast<int32_t>(std::min<int64_t>(ctx->kktNnz, INT32_MAX)),
                                           ctx->kktColInd, ctx->kktRowStart, nullptr, nullptr,
                                           nullptr, nullptr);
    if (code < 0) linsysCallbackFatal(ctx, kktLinsysID(ctx));
  }
}

// With recompute 0 the stored δ, δeq and pivot floor are used again. The pattern must already be
// in place, since this pass writes values only.
void barrierKKTvalues(OBX_context *ctx, int32_t recompute) {
  if (ctx->kktRowStart == nullptr) return;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallKktForm);
  if (recompute) computeRegularization(ctx);
  const KktLayout L = kktLayout(ctx);
  KktValueInputs in;
  in.mode = ctx->augInKkt;
  in.delta = ctx->dualRegDelta;
  in.deltaEq = ctx->augInKkt == 1 ? ctx->augEqDelta : ctx->regKKT;
  std::fill(ctx->kktFill, ctx->kktFill + L.N, 0);
  std::fill(ctx->kktRowReg, ctx->kktRowReg + L.M, 0.0);
  // The shared storage held the augmented matrix; this formation overwrites it.
  if (ctx->singleSysStorage && ctx->augInKkt == 0) ctx->augFactored = 0;
  // Must run before the walk, which reads the merged values of W + GᵀG that this call prepares.
  if (L.form == kKktFormIneqs) kktCondenseInequalities(ctx);
  // The δ of each row is recorded in mode 0 only; in mode 1 kktRowReg keeps the zeros filled in
  // above.
  ValueSink placer(ctx, kktStore(ctx), ctx->augInKkt == 0 ? ctx->kktRowReg : nullptr,
                   ctx->kktElimWeight);
  kktWalk(ctx, L, in, placer);
  if (ctx->kktLinsolverId == kLinsolverPardiso) {
    gatherPermutedRows(kktStore(ctx), ctx->kktGather);
    // Tiny primal pivots (not those of the auxiliary components) become the pivot floor.
    for (int32_t i = 0; i < L.P - L.NA; i++) {
      // The diagonal comes first in its upper-triangle row, and row starts are 1-based. The sign
      // is not kept: with a floor of 1e-9, a pivot of -1e-12 becomes +1e-9.
      double &d = ctx->kktValues[ctx->kktRowStart[i] - 1];
      if (fabs(d) < ctx->kktPivotFloor) d = ctx->kktPivotFloor;
    }
  }
  if (timed) {
    wallTimerStop(ctx->timers, kWallKktForm);
    ctx->numKktForms++;
  }
}

void barrierKKTfree(OBX_context *ctx) {
  // Whatever the algorithm in effect now, nothing the system holds may outlive it.
  releaseLinsolverArrays(ctx->kktLinsolverWork);
  freeKktArrays(ctx);
}

// Leaves a pattern without values, so barrierKKTvalues has to follow before any analysis or
// factorization. The form is stored before the allocation because kktLayout reads it from the
// context.
void barrierKKTreset(OBX_context *ctx, int32_t form) {
  barrierKKTfree(ctx);
  ctx->kktForm = form;
  barrierKKTalloc(ctx);
  barrierKKTstructure(ctx);
  LinsolverWork *w = ctx->kktLinsolverWork;
  // Comes after barrierKKTstructure, which sets the engine controls and could overwrite this
  // entry.
  if (ctx->kktLinsolverId == kLinsolverMa57 && w && w->icntl) w->icntl[6] = 1;
  ctx->kktNeedsAnalysis = 1;
  ctx->kktSwitchRequest = 0;
}

void zeroAuxVarRange(OBX_context *ctx, double *v) {
  // With n = 5, two elastic variables and barNumVars = 10, entries 7 to 9 are cleared. Slack
  // entries start at barNumVars and are left alone.
  const int32_t first = std::max(ctx->n + ctx->numElasticVars, 0);
  for (int32_t i = first; i < ctx->barNumVars; i++) v[i] = 0.0;
}

void setRelaxEqualities(OBX_context *ctx) {
  const bool relax = (ctx->bar_relaxcons == 1 || ctx->bar_relaxcons == 3) &&
                     (ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2);
  ctx->numRelaxedEqRows = relax ? ctx->barNumEqRows : 0;
  ctx->relaxEqualities = relax ? 1 : 0;
}

// Take a new view after every reset or formation: the pointers are borrowed and the pivot floor is
// copied.
LinsysView kktSystemView(OBX_context *ctx) {
  LinsysView s = {};
  s.id = ctx->kktLinsolverId;
  s.linsysID = kktLinsysID(ctx);
  s.systemNumber = kSystemBarrierKkt;
  s.work = attachLinsolverWork(ctx, kSystemBarrierKkt);
  s.n = ctx->kktDim;
  s.nnz = ctx->kktNnz;
  s.rowStart = ctx->kktRowStart;
  s.cols = ctx->kktColInd;
  s.cols64 = ctx->kktColInd64;
  s.rows = ctx->kktRowInd;
  s.values = ctx->kktValues;
  s.pivotFloor = ctx->kktPivotFloor;
  return s;
}

namespace {

int64_t analyseBuiltin(OBX_context *ctx) {
  LinsysView s = kktSystemView(ctx);
  // Only this local view receives the expanded rows. They live in the solve's work memory, so they
  // are good for this analysis and not beyond it.
  if (s.id == kLinsolverMa57 && s.rows == nullptr) s.rows = kktAnalysisRows(ctx);
  return linsolverAnalyse(ctx, s);
}

}  // namespace

int64_t barrierKKTanalyse(OBX_context *ctx, int32_t *callbackDisabled) {
  if (ctx->linsolverCallback == nullptr || *callbackDisabled) return analyseBuiltin(ctx);
  if (ctx->kktLinsolverId != kLinsolverCallback) {
    // Set before the reset, because the allocation picks its arrays by engine code. The reset
    // discards the values, hence the new formation after it.
    ctx->kktLinsolverId = kLinsolverCallback;
    barrierKKTreset(ctx, ctx->kktForm);
    barrierKKTvalues(ctx, 1);
  }
  const int64_t status = linsolverAnalyse(ctx, kktSystemView(ctx));
  if (status != kLinsolverDeclined) return status;
  // The application declined the system: the built-in engine serves it in this call.
  ctx->kktLinsolverId = builtinLinsolverId(ctx, true);
  // The same rebuild for the built-in engine, whose arrays may differ from those of the callback.
  // With *callbackDisabled set afterwards, later calls given that flag go straight to the built-in
  // analysis.
  barrierKKTreset(ctx, ctx->kktForm);
  barrierKKTvalues(ctx, 1);
  *callbackDisabled = 1;
  return analyseBuiltin(ctx);
}
