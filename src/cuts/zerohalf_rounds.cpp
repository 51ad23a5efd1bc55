// Zero-half cuts in the cut rounds: the root derivation into the linear-constraint store, and the
// node separator that turns the integer rows of a round's relaxation into an integer system for a
// zero-half engine and hands the engine's cuts to the round's pool.
#include <stdint.h>

#include "core/temp_array.h"
#include "cuts/cut_bridge.h"
#include "cuts/cut_codes.h"
#include "cuts/generator_rows.h"
#include "cuts/separation.h"
#include "cuts/zerohalf.h"
#include "cuts/zerohalf_cuts.h"

namespace {

// Clamps a zero or negative count to 0, since a negative value converted straight to uint64_t
// would wrap to a huge size.
uint64_t countOf(int64_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

// Carries the master and the store through the untyped user pointer of the root derivation. Both
// pointers are borrowed, and the struct lives on the stack of CUTSaddZeroHalf for the length of
// that call.
struct RootSink {
  OBX_context *master;
  MINLPlinCons *store;
};

// The user pointer must be a RootSink, as the cast is unchecked. Each call adds one row to the
// store at once, so nothing is held back if the derivation stops later.
void addRootCut(void *user, int32_t nnz, const int32_t *cols, double rhs, const double *values) {
  const RootSink *sink = static_cast<const RootSink *>(user);
  CUTSlinConsAddCut(sink->master, sink->store, kCutFamilyZeroHalf, nnz, 0, cols, rhs, values);
}

// Marks the rows that may become integer rows of the engine's system; returns their number and
// their coefficient total (zero coefficients included).
int32_t markRows(OBX_context *master, const CUTSrelaxation *rel, const double *x, int32_t *marks,
                 int64_t *total) {
  const int32_t m = master->app_m;
  int32_t marked = 0;
  *total = 0;
  for (int32_t r = 0; r < rel->count; r++) {
    const int32_t len = rel->lengths[r];
    const int32_t *cols = rel->colIndices[r];
    const double *vals = rel->values[r];
    const double lo = rel->loBnds[r], up = rel->upBnds[r];
    // The tests short-circuit, so the fit test sees only rows whose coefficients the mark has
    // already found integral. The stored mark is just 0 or 1, not the coefficient count that
    // CUTSzeroHalfRowMark returns.
    marks[r] = CUTSzeroHalfRowMark(master, len, cols, vals, lo, up) > 0 &&
               !CUTSsepRowOutsideWindow(r, m, rel->count) &&
               CUTSrowUsable(master, rel, x, r) != 0 &&
               CUTSzeroHalfRowFits(master, len, cols, vals, lo, up, x) != 0;
    if (!marks[r]) continue;
    marked++;
    *total += len;
  }
  return marked;
}

// The marked rows in relaxation order as the engine's integer system (in, allocated on relaxCtx).
void buildIntegerSystem(OBX_context *master, OBX_context *relaxCtx, const CUTSrelaxation *rel,
                        const int32_t *marks, int32_t marked, int32_t total,
                        CUTSintCutList *in) {
  // The sizes must be the row count and coefficient total markRows gave for these same marks,
  // because the loop below fills the arrays without checking bounds.
  CUTSallocIntCutList(relaxCtx, in, marked, total, master->app_n);
  CUTSzeroHalfColBounds(master, in->colLower, in->colUpper);
  int32_t row = 0, at = 0;
  for (int32_t r = 0; r < rel->count; r++) {
    if (!marks[r]) continue;
    const int32_t len = rel->lengths[r];
    // Rows are packed without gaps: marked rows of lengths 3 and 2 get starts 0 and 3, and at ends
    // at 5, the total.
    in->starts[row] = at;
    in->lengths[row] = len;
    // Column indices stay those of the relaxation, which is why the engine's cuts can later go to
    // the pool without mapping columns back.
    for (int32_t k = 0; k < len; k++) in->colIndices[at + k] = rel->colIndices[r][k];
    CUTSzeroHalfIntRow(len, rel->values[r], rel->loBnds[r], rel->upBnds[r], in->values + at,
                       &in->rhs[row], &in->sense[row]);
    at += len;
    row++;
  }
}

// Runs the engine the selector names on the system; its cuts land in cuts (cleared by the
// caller). 1 when it produced cuts.
int runEngine(int32_t engine, OBX_context *relaxCtx, int32_t numCols, const CUTSintCutList &in,
              const double *x, CUTSintCutList *cuts) {
  // Both engines take the same system and fill the same output fields; only the own separator is
  // given relaxCtx.
  if (engine != 0)
    return generateZeroHalfCutsRaw(in.count, numCols, in.nnz, in.starts, in.lengths, in.colIndices,
                                   in.values, in.colLower, in.colUpper, in.rhs, in.sense, x, 0,
                                   &cuts->count, &cuts->nnz, &cuts->starts, &cuts->lengths,
                                   &cuts->colIndices, &cuts->values, &cuts->rhs, &cuts->sense);
  return separateZeroHalfCuts(relaxCtx, in.count, numCols, in.nnz, in.starts, in.lengths,
                              in.colIndices, in.values, in.colLower, in.colUpper, in.rhs,
                              in.sense, x, 0, &cuts->count, &cuts->nnz, &cuts->starts,
                              &cuts->lengths, &cuts->colIndices, &cuts->values, &cuts->rhs,
                              &cuts->sense);
}

}  // namespace

int CUTSaddZeroHalf(OBX_context *master, const double *jacValues, int32_t debug, FILE *debugFile,
                    MINLPlinCons *store, int32_t *examined, int32_t *derived) {
  (void)debug;
  (void)debugFile;
  *examined = 0;
  *derived = 0;
  // Without constraints both counts stay 0 and the record's rootCuts keeps its earlier value.
  if (master->app_m <= 0) return 0;
  // Counting by the store's growth gives the rows really added: 40 before and 43 after make
  // *derived 3.
  const int32_t before = MINLPlinConsNumCons(store);
  RootSink sink{master, store};
  // A stop by time limit leaves before *derived and rootCuts are set, although the sink may
  // already have added rows.
  if (CUTSzeroHalfRootDerive(master, jacValues, examined, addRootCut, &sink) != 0) return -1;
  *derived = MINLPlinConsNumCons(store) - before;
  CUTSstatsOf(master, kCutFamilyZeroHalf)->rootCuts = *derived;
  return 0;
}

void CUTSzeroHalfCutsToPool(OBX_context *master, OBX_context *relaxCtx, CUTSpool *pool,
                            const CUTSintCutList *cuts, const double *x) {
  CUTScutList rows;
  CutListGuard rowsGuard(&rows);
  // The row list has the same shape as the engine's list, so starts and lengths carry over
  // unchanged.
  CUTSallocCutList(relaxCtx, &rows, cuts->count, cuts->nnz, 0);
  for (int32_t i = 0; i < cuts->count; i++) {
    const int32_t start = cuts->starts[i], len = cuts->lengths[i];
    rows.starts[i] = start;
    rows.lengths[i] = len;
    // Every row is 'L' because CUTSzeroHalfCutToRow negates the other senses: x1 + x2 >= 1 becomes
    // -x1 - x2 <= -1.
    rows.sense[i] = 'L';
    for (int32_t k = 0; k < len; k++) rows.colIndices[start + k] = cuts->colIndices[start + k];
    CUTSzeroHalfCutToRow(len, cuts->values + start, cuts->rhs[i], cuts->sense[i],
                         rows.values + start, &rows.rhs[i]);
  }
  CUTSaddToPool(master, relaxCtx, pool, kCutFamilyZeroHalf, &rows, x);
}

// Marks the usable rows, packs them into an integer system, runs one engine on it and passes its
// cuts to the pool. Every path past the skip test ends by updating the skip interval, also when
// there was nothing to separate.
int CUTSsepZeroHalf(OBX_context *master, OBX_context *relaxCtx, const double *x,
                    const double *lambda, void *extra, CUTSpool *pool, int32_t engine,
                    CUTSrelaxation *rel, int32_t force) {
  (void)lambda;
  (void)extra;
  CUTSstats *record = CUTSstatsOf(master, kCutFamilyZeroHalf);
  if (CUTSskipRound(record, force)) return 0;
  // An empty relaxation is reported as a round without cuts and is not counted as a call.
  if (rel->count == 0) {
    CUTSupdateSkipInterval(master, record, pool, x, 0);
    return 0;
  }
  CUTScountCall(record);

  TempArray<int32_t> marks(relaxCtx, countOf(rel->count));
  // Summed in 64 bits so that a total above INT32_MAX can be detected before the cast to int32_t
  // below.
  int64_t total = 0;
  const int32_t marked = markRows(master, rel, x, marks.get(), &total);
  // The engines take int positions.
  if (marked == 0 || total > INT32_MAX) {
    CUTSupdateSkipInterval(master, record, pool, x, 0);
    return 0;
  }
  CUTSintCutList system;
  IntCutListGuard systemGuard(&system);
  buildIntegerSystem(master, relaxCtx, rel, marks.get(), marked, static_cast<int32_t>(total),
                     &system);
  CUTSintCutList cuts;
  IntCutListGuard cutsGuard(&cuts);
  // Success needs both a return of 1 and a non-empty list. It tells that the engine gave cuts, not
  // that the pool kept them: cuts violated by 0.001 or less still count as found.
  const bool found =
      runEngine(engine, relaxCtx, master->app_n, system, x, &cuts) == 1 && cuts.count > 0;
  if (found) CUTSzeroHalfCutsToPool(master, relaxCtx, pool, &cuts, x);
  // Comes after the cuts were handed over, so the pool passed here already reflects this round.
  CUTSupdateSkipInterval(master, record, pool, x, found);
  return 0;
}
