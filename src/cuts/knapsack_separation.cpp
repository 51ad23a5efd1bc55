// The knapsack-cover separator of a node round: reads each linear inequality of the node's
// subproblem, brings it into knapsack form with the root's variable types and the node's bounds,
// and hands the lifted cover cut of the row to the pool.
#include "cuts/knapsack_separation.h"

#include <algorithm>

#include "core/temp_array.h"
#include "cuts/cut_codes.h"
#include "cuts/cut_time.h"
#include "cuts/knapsack_cover.h"
#include "cuts/knapsack_lifting.h"
#include "cuts/relaxation.h"
#include "cuts/separation.h"

namespace {

constexpr int32_t kConTypeLinear = 1;

// Work arrays of one call, each as long as the longest row separated.
struct KnapsackWork {
  KnapsackWork(OBX_context *ctx, uint64_t width)
      : entryVars(ctx, width), itemVars(ctx, width), complemented(ctx, width),
        status(ctx, width), flags(ctx, width), cutVars(ctx, width), entryCoefs(ctx, width),
        itemCoefs(ctx, width), workCoefs(ctx, width), cutCoefs(ctx, width) {}
  TempArray<int32_t> entryVars, itemVars, complemented, status, flags, cutVars;
  TempArray<double> entryCoefs, itemCoefs, workCoefs, cutCoefs;
};

// The rows both contexts number alike.
int32_t sharedRows(const OBX_context *master, const OBX_context *sub) {
  return std::min(master->app_m, sub->app_m);
}

// A linear inequality (bounds that differ) of the subproblem.
bool separableRow(const OBX_context *master, const OBX_context *sub, int32_t i) {
  return i >= 0 && i < sharedRows(master, sub) && sub->app_cType &&
         sub->app_cType[i] == kConTypeLinear && sub->app_cLoBnds[i] != sub->app_cUpBnds[i];
}

uint64_t widthOf(int64_t length) { return length > 0 ? static_cast<uint64_t>(length) : 1; }

int32_t separateRow(OBX_context *master, OBX_context *sub, int32_t i, const double *x,
                    CUTSpool *pool, KnapsackWork &w) {
  if (!separableRow(master, sub, i)) return -1;
  int32_t count = 0;
  double lo, up;
  if (CUTSgetKnapsackRow(master, sub, i, &count, w.entryVars.get(), w.entryCoefs.get(), &lo,
                         &up) != 0)
    return -1;
  // Variable types come from the master, bounds and the point from the subproblem.
  const int32_t n = std::min(master->app_n, sub->app_n);
  for (int32_t k = 0; k < count; k++)
    if (w.entryVars[k] < 0 || w.entryVars[k] >= n) return -1;
  double rhs = 0.0;
  int32_t items = 0;
  if (CUTSknapsackForm(master, count, w.entryVars.get(), w.entryCoefs.get(), master->app_varType,
                       sub->app_xLoBnds, lo, up, sub->app_xUpBnds, &rhs, &items,
                       w.itemVars.get(), w.itemCoefs.get(), w.complemented.get(),
                       w.status.get(), w.workCoefs.get(), w.flags.get()) != 1)
    return -1;
  double cutRhs = 0.0;
  int32_t cutNnz = 0;
  const int32_t rc =
      CUTSliftedCoverCut(sub, items, w.itemVars.get(), w.itemCoefs.get(), w.complemented.get(),
                         rhs, x, &cutRhs, &cutNnz, w.cutVars.get(), w.cutCoefs.get());
  if (cutNnz > 0) {
    int32_t start = 0;
    const CUTScutList cut{1,       cutNnz,  &cutNnz, w.cutVars.get(), &start, w.cutCoefs.get(),
                          &cutRhs, nullptr, nullptr, nullptr};
    CUTSaddToPool(master, sub, pool, kCutFamilyKnapsack, &cut, x);
  }
  return rc;
}

}  // namespace

int32_t CUTSgetKnapsackRow(const OBX_context *master, const OBX_context *sub, int32_t constraint,
                           int32_t *count, int32_t *vars, double *coefs, double *lo, double *up) {
  if (CUTSgetLinearRow(sub, constraint, count, coefs, vars, lo, up) != 0) return -1;
  const double d = master->bndrange;
  const double constant = sub->app_cConstants ? sub->app_cConstants[constraint] : 0.0;
  if (*lo > -d) *lo -= constant;
  if (*up < d) *up -= constant;
  return 0;
}

int32_t CUTSsepKnapsackRow(OBX_context *master, OBX_context *sub, int32_t constraint,
                           const double *x, CUTSpool *pool) {
  if (!separableRow(master, sub, constraint)) return -1;
  KnapsackWork work(sub, widthOf(CUTSlinearRowLength(sub, constraint)));
  return separateRow(master, sub, constraint, x, pool, work);
}

int CUTSsepKnapsack(OBX_context *master, OBX_context *sub, const double *x, CUTSpool *pool,
                    int32_t force) {
  CUTSstats *record = CUTSstatsOf(master, kCutFamilyKnapsack);
  if (CUTSskipRound(record, force)) return 0;
  // The cuts this round's pool accepted; the statistics records are shared by concurrent rounds.
  const int32_t before = poolNumCuts(pool);
  const int32_t rows = sharedRows(master, sub);
  int64_t longest = 0;
  for (int32_t i = 0; i < rows; i++)
    if (separableRow(master, sub, i)) longest = std::max(longest, CUTSlinearRowLength(sub, i));
  if (longest > 0) {
    KnapsackWork work(sub, widthOf(longest));
    // A row's lifting can take many exact knapsack solves: the limits are read before each
    // row that is separated (a clock reading is a system call; other rows cost nothing).
    for (int32_t i = 0; i < rows; i++) {
      if (!separableRow(master, sub, i)) continue;
      if (CUTSmipTimeReached(master)) break;
      separateRow(master, sub, i, x, pool, work);
    }
  }
  CUTSupdateSkipInterval(master, record, pool, x, poolNumCuts(pool) > before);
  return 0;
}
