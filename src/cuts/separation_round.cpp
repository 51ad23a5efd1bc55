// The separation round at a point (CUTSaddToNode): the separators run in a fixed order on the
// round's relaxation rows and hand their violated cuts to the pool through CUTSaddToPool; and the
// per-family statistics with the skip rule. Rounds of the tree search run at the same time on one
// master, so every statistics counter is read and written atomically.
#include "cuts/separation.h"

#include <float.h>
#include <math.h>

#include <algorithm>
#include <atomic>

#include "cuts/cut_codes.h"
#include "mip/int_counts.h"

namespace {

// Divisor of the adaptive interval: F / (15 a log10 I).
constexpr double kAdaptiveSkipScale = 15.0;

int32_t load(int32_t &counter) {
  return std::atomic_ref<int32_t>(counter).load(std::memory_order_relaxed);
}
void store(int32_t &counter, int32_t value) {
  std::atomic_ref<int32_t>(counter).store(value, std::memory_order_relaxed);
}
void increment(int32_t &counter) {
  std::atomic_ref<int32_t>(counter).fetch_add(1, std::memory_order_relaxed);
}

// Guarantees the round's relaxation is released, also when an error exit unwinds the round.
class RelaxationGuard {
 public:
  explicit RelaxationGuard(CUTSrelaxation *rel) : rel_(rel) { CUTSclearRelaxation(rel_); }
  ~RelaxationGuard() { CUTSfreeRelaxation(rel_); }
  RelaxationGuard(const RelaxationGuard &) = delete;
  RelaxationGuard &operator=(const RelaxationGuard &) = delete;

 private:
  CUTSrelaxation *rel_;
};

// Step 3 of a round: with force 0 and all three expensive separators enabled, the round is
// skipped while each of them is still inside its skip interval.
bool skipWholeRound(OBX_context *master, int32_t force) {
  if (force != 0 || !CUTSatNodes(master->mip_zerohalf) || master->mip_mir != 1 ||
      !CUTSatNodes(master->mip_clique))
    return false;
  CUTSstats *records[3] = {&master->cutStats[kCutStatsZeroHalf], &master->cutStats[kCutStatsMir],
                           &master->cutStats[kCutStatsClique]};
  for (CUTSstats *s : records)
    if (load(s->skipped) >= load(s->skipInterval)) return false;
  for (CUTSstats *s : records) increment(s->skipped);
  return true;
}

bool anyAfterKnapsack(const OBX_context *master) {
  return CUTSatNodes(master->mip_zerohalf) || master->mip_mir == 1 ||
         (master->mip_mir == 2 && master->nlpMirStatus == 0) ||
         (master->mip_liftproject == 1 && master->liftProjectStatus == 0) ||
         CUTSatNodes(master->mip_clique);
}

}  // namespace

int32_t CUTSstatsIndex(int32_t family) {
  switch (family) {
    case kCutFamilyKnapsack:
      return kCutStatsKnapsack;
    case kCutFamilyZeroHalf:
      return kCutStatsZeroHalf;
    case kCutFamilyClique:
      return kCutStatsClique;
    case kCutFamilyMir:
      return kCutStatsMir;
    case kCutFamilyLiftProject:
      return kCutStatsLiftProject;
    default:
      return -1;
  }
}

CUTSstats *CUTSstatsOf(OBX_context *master, int32_t family) {
  const int32_t i = CUTSstatsIndex(family);
  return i < 0 ? nullptr : &master->cutStats[i];
}

int32_t CUTSskipRound(CUTSstats *record, int32_t force) {
  if (force == 0 && load(record->skipped) < load(record->skipInterval)) {
    increment(record->skipped);
    return 1;
  }
  store(record->skipped, 0);
  return 0;
}

void CUTSupdateSkipInterval(OBX_context *master, CUTSstats *record, const CUTSpool *pool,
                            const double *x, int32_t foundCuts) {
  if (master->mip_skipfactor != kCutSkipAdaptive) return;
  store(record->skipInterval,
        foundCuts ? CUTSadaptiveSkip(master, pool, x) : kCutMaxSkipInterval);
}

int32_t CUTSadaptiveSkip(OBX_context *master, const CUTSpool *pool, const double *x) {
  const double a = poolMeanDistance(pool, x);
  const int32_t numInt = MINLPcountIntVars(master);
  if (a <= 0 || numInt < 1) return kCutMaxSkipInterval;
  const int32_t numFrac = MINLPcountIntInfeas(master, x);
  // I = 1 makes log10 I zero: F = 0 gives 0/0 and an interval of 0, F > 0 an infinite quotient.
  const double s = fabs(ceil(numFrac / (kAdaptiveSkipScale * a * log10(static_cast<double>(numInt)))));
  if (std::isnan(s)) return 0;
  return static_cast<int32_t>(std::min(static_cast<double>(kCutMaxSkipInterval), s));
}

void CUTSaddToPool(OBX_context *master, OBX_context *relaxCtx, CUTSpool *pool, int32_t family,
                   const CUTScutList *list, const double *x) {
  (void)relaxCtx;
  CUTSstats *record = CUTSstatsOf(master, family);
  for (int32_t i = 0; i < list->count; i++) {
    const int32_t *columns = list->colIndices + list->starts[i];
    const double *values = list->values + list->starts[i];
    double act = 0.0;
    for (int32_t k = 0; k < list->lengths[i]; k++) act += values[k] * x[columns[k]];
    if (!(list->rhs[i] - act < -kCutMinViolation)) continue;  // NaN activity: not violated
    if (record) increment(record->nodeCuts);
    int32_t index = -1;
    poolNewCut(pool, &index);
    poolSetScope(pool, index, kCutScopeLocal);
    poolSetFamily(pool, index, family);
    poolSetCut(pool, list->lengths[i], index, columns, values, -DBL_MAX, list->rhs[i]);
  }
}

int CUTSaddToNode(OBX_context *master, OBX_context *relaxCtx, int32_t isRoot, CUTSpool *pool,
                  const double *x, const double *lambda, void *extra, int32_t force) {
  return CUTSaddToNodeWith(kCutSeparators, master, relaxCtx, isRoot, pool, x, lambda, extra,
                           force);
}

int CUTSaddToNodeWith(const CUTSseparators &sep, OBX_context *master, OBX_context *relaxCtx,
                      int32_t isRoot, CUTSpool *pool, const double *x, const double *lambda,
                      void *extra, int32_t force) {
  if (CUTSatNodes(master->mip_knapsack) && sep.sepKnapsack)
    sep.sepKnapsack(master, relaxCtx, x, pool, force);
  if (!anyAfterKnapsack(master) || skipWholeRound(master, force)) return -1;

  CUTSrelaxation rel;
  RelaxationGuard guard(&rel);
  const int32_t type = isRoot ? kRelaxConstraintRows : kRelaxConstraintAndPoolRows;
  if (CUTSbuildRelaxation(master, relaxCtx, &rel, pool, x, type) == -1) return -1;
  // The rounding generator sees the rows with their continuous terms.
  if (master->mip_mir == 1 && sep.sepMir)
    sep.sepMir(master, relaxCtx, x, lambda, extra, pool, &rel, force);
  if (isRoot)
    CUTSrelaxRootRows(master, relaxCtx, &rel, x);
  else
    CUTSrelaxNodeRows(master, relaxCtx, &rel, x);
  if (CUTSatNodes(master->mip_zerohalf) && sep.sepZeroHalf)
    sep.sepZeroHalf(master, relaxCtx, x, lambda, extra, pool, 0, &rel, force);
  if (CUTSatNodes(master->mip_clique) && sep.sepClique)
    sep.sepClique(master, relaxCtx, x, lambda, extra, pool, &rel, force);
  if (master->mip_mir == 2 && relaxCtx->nlpMirRequested && relaxCtx->nlpMirStatus == 0 &&
      sep.addStoredMir)
    sep.addStoredMir(master, relaxCtx, pool);
  if (master->mip_liftproject == 1 && relaxCtx->liftProjectRequested &&
      relaxCtx->liftProjectStatus == 0 && sep.addStoredLiftProject)
    sep.addStoredLiftProject(master, relaxCtx, pool);
  return 0;
}
