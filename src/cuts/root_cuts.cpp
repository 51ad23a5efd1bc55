// Root cuts of a mixed-integer solve: the root generators derive cuts from the linear
// constraints into the linear-constraint store before any relaxation is solved, each family with
// a one-line summary; and the statistics records set up at the start of every solve.
#include "cuts/separation.h"

#include <float.h>

#include "core/log.h"
#include "core/temp_array.h"
#include "cuts/knapsack_cover.h"

namespace {

constexpr int32_t kConTypeLinear = 1;

// A null app_cType fails the loop condition at once and counts as having no linear constraint.
bool hasLinearConstraint(const OBX_context *master) {
  for (int32_t j = 0; master->app_cType && j < master->app_m; j++)
    if (master->app_cType[j] == kConTypeLinear) return true;
  return false;
}

// Second part of a family's summary line; the first names the cuts derived.
void logExamined(OBX_context *master, int32_t examined) {
  // The line break is printed here, so this call has to follow the family's own logPrintf directly
  // to end up on the same line.
  logPrintf(master, examined == 1 ? " after examining %d constraint\n"
                                  : " after examining %d constraints\n",
            examined);
}

}  // namespace

void CUTSinitStats(const OBX_context *master, CUTSstats *record) {
  record->rootCuts = 0;
  record->nodeCuts = 0;
  record->calls = 0;
  record->skipped = 0;
  // The adaptive mode starts at 0 so that CUTSskipRound, which sits out while skipped <
  // skipInterval, separates in the first round. A fixed value of 3 makes an unforced separator sit
  // out three rounds (skipped 0, 1, 2) and run in the fourth, which resets skipped to 0.
  record->skipInterval = master->mip_skipfactor == kCutSkipAdaptive ? 0 : master->mip_skipfactor;
}

void CUTSlinConsAddCut(OBX_context *master, MINLPlinCons *store, int32_t family, int32_t nnz,
                       int32_t rowValue, const int32_t *columns, double rhs,
                       const double *values) {
  // This test comes before MINLPlinConsNewRow, so a dropped cut leaves no row behind in the store.
  // A cut with nnz 0 never enters the loop and is dropped too.
  bool nonZero = false;
  for (int32_t k = 0; k < nnz && !nonZero; k++) nonZero = values[k] != 0.0;
  if (!nonZero) return;
  TempArray<int32_t> rows(master, static_cast<uint64_t>(nnz));
  for (int32_t k = 0; k < nnz; k++) rows[k] = rowValue;
  const double lo = -DBL_MAX;
  // The row must exist before its entries are appended, and its slot is needed again below to set
  // the key from the same columns and values.
  const int32_t slot = MINLPlinConsNewRow(store, family, nnz);
  MINLPlinConsAppend(1, &lo, &rhs, nnz, rows.get(), columns, values, store);
  MINLPlinConsSetRowKey(store, slot, nnz, columns, values);
}

// The cuts of a list lie back to back in shared arrays: with starts[i] = 3 and lengths[i] = 2, cut
// i owns entries 3 and 4. The row index passed is 0 because each call appends a single row.
void CUTSlinConsAddCuts(OBX_context *master, MINLPlinCons *store, int32_t family,
                        const CUTScutList *list) {
  for (int32_t i = 0; i < list->count; i++)
    CUTSlinConsAddCut(master, store, family, list->lengths[i], 0,
                      list->colIndices + list->starts[i], list->rhs[i],
                      list->values + list->starts[i]);
}

int CUTSaddAtRoot(int32_t n, int32_t m, OBX_context *master, const double *jacValues,
                  MINLPlinCons *store, int32_t debug, FILE *debugFile, int32_t *cutsInUse) {
  (void)n;
  (void)m;
  return CUTSaddAtRootWith(kCutSeparators, master, jacValues, store, debug, debugFile, cutsInUse);
}

// Each generator appends to the same store and runs only when its option includes the root and its
// table entry is set; otherwise its summary line is left out as well. *cutsInUse is only ever
// raised to 1 here and is read further down, so the caller must initialise it.
int CUTSaddAtRootWith(const CUTSseparators &sep, OBX_context *master, const double *jacValues,
                      MINLPlinCons *store, int32_t debug, FILE *debugFile, int32_t *cutsInUse) {
  if (CUTSatRoot(master->mip_knapsack) && sep.addKnapsack) {
    int32_t examined = 0, derived = 0;
    sep.addKnapsack(master, jacValues, debug, debugFile, store, &examined, &derived);
    if (derived > 0) *cutsInUse = 1;
    logPrintf(master,
              derived == 1 ? "Ombrix derived %d knapsack cover" : "Ombrix derived %d knapsack covers",
              derived);
    logExamined(master, examined);
  }
  if (CUTSatRoot(master->mip_clique) && sep.addClique) {
    int32_t examined = 0, derived = 0;
    sep.addClique(master, jacValues, debug, debugFile, store, &examined, &derived);
    if (derived > 0) *cutsInUse = 1;
    logPrintf(master, derived == 1 ? "Ombrix derived %d clique cut" : "Ombrix derived %d clique cuts",
              derived);
    logExamined(master, examined);
  }
  if (CUTSatRoot(master->mip_zerohalf) && sep.addZeroHalf) {
    int32_t examined = 0, derived = 0;
    sep.addZeroHalf(master, jacValues, debug, debugFile, store, &examined, &derived);
    logPrintf(master,
              derived == 1 ? "Ombrix derived %d zero-half cut" : "Ombrix derived %d zero-half cuts",
              derived);
    logExamined(master, examined);
  }
  const bool nodeSeparator = CUTSatNodes(master->mip_zerohalf) || CUTSatNodes(master->mip_knapsack) ||
                             master->mip_mir == 1 || CUTSatNodes(master->mip_clique);
  // Separators at the nodes work on rows built from linear constraints, so they call for pools
  // only if the problem has one. Without any, the decision falls to the options tested below.
  if (nodeSeparator && *cutsInUse == 0 && hasLinearConstraint(master)) {
    *cutsInUse = 1;
    return 0;
  }
  // These two options take their cuts from the stored nonlinear MIR and lift-and-project results,
  // so they need a pool even when there is no linear constraint.
  if (master->mip_mir == 2 || master->mip_liftproject == 1) *cutsInUse = 1;
  return 0;
}
