// The clique and MIR separators of a node round: both mark the relaxation rows their generator
// may see, hand them to the cut-generator bridge and pass the cuts it returns to the round's pool,
// under the skip rule of their statistics record.
#include <algorithm>

#include "core/temp_array.h"
#include "cuts/clique_cuts.h"
#include "cuts/cut_bridge.h"
#include "cuts/cut_codes.h"
#include "cuts/generator_rows.h"
#include "cuts/mir_cuts.h"
#include "cuts/separation.h"

namespace {

// Two entry points differ only in the family code and the Generator value they pass on. Each asks
// the skip rule first and then enters one common path, where the Generator value picks the row
// marker, the column kinds, the bridge call and the cut cap. Every exit of that path updates the
// skip interval with whether cuts were found, so later rounds are decided by what this one
// yielded.
enum class Generator { Clique, Mir };

// A negative count becomes 0; cast directly, -1 would turn into 18446744073709551615 elements.
uint64_t countOf(int32_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

// Runs the generator on the input list; its cuts land in cuts (cleared by the caller).
int runGenerator(Generator generator, OBX_context *master, OBX_context *relaxCtx,
                 const CUTScutList &in, const int32_t *kinds, const double *x,
                 CUTScutList *cuts) {
  if (generator == Generator::Clique)
    return generateCliqueCutsRaw(in.count, master->app_n, in.nnz, in.starts, in.lengths,
                                 in.colIndices, kCutPrimalTolerance, relaxCtx->bndrange,
                                 kCliqueNodeMinViolation, in.values, in.colLower, in.colUpper,
                                 in.rhs, in.sense, x, kinds, 0, &cuts->count, &cuts->nnz,
                                 &cuts->starts, &cuts->lengths, &cuts->colIndices,
                                 &cuts->values, &cuts->rhs, &cuts->sense);
  return generateMirCutsRaw(in.count, master->app_n, in.nnz, in.starts, in.lengths,
                            in.colIndices, master->bndrange, in.values, in.colLower, in.colUpper,
                            in.rhs, in.sense, x, kinds, 0, &cuts->count, &cuts->nnz,
                            &cuts->starts, &cuts->lengths, &cuts->colIndices, &cuts->values,
                            &cuts->rhs, &cuts->sense);
}

// Returns 0 on every path, so callers cannot tell from the result whether cuts were found.
int separate(Generator generator, OBX_context *master, OBX_context *relaxCtx, const double *x,
             CUTSpool *pool, CUTSrelaxation *rel) {
  // Must match the family the entry point tested, or the skip test and the interval update would
  // use different records.
  const int32_t family = generator == Generator::Clique ? kCutFamilyClique : kCutFamilyMir;
  CUTSstats *record = CUTSstatsOf(master, family);
  // An empty relaxation updates the skip interval but is not counted as a call.
  if (rel->count == 0) {
    CUTSupdateSkipInterval(master, record, pool, x, 0);
    return 0;
  }
  CUTScountCall(record);

  TempArray<int32_t> marks(relaxCtx, countOf(rel->count));
  auto usable = [&](int32_t r) { return CUTSrowUsable(master, rel, x, r) != 0; };
  const int32_t m = master->app_m;
  const int32_t marked =
      generator == Generator::Clique
          ? CUTScliqueMarkNodeRows(rel->count, m, rel->lengths, rel->upBnds, master->bndrange,
                                   usable, marks.get())
          : CUTSmirMarkNodeRows(rel->count, m, rel->upBnds, master->bndrange, usable,
                                marks.get());
  CUTScutList input;
  CutListGuard inputGuard(&input);
  // With no row marked the input is not built at all; a builder result of 0 ends the round the
  // same way.
  if (marked == 0 ||
      CUTSbuildGeneratorInput(master, relaxCtx, rel, marks.get(), marked, &input) == 0) {
    CUTSupdateSkipInterval(master, record, pool, x, 0);
    return 0;
  }
  TempArray<int32_t> kinds(relaxCtx, countOf(master->app_n));
  if (generator == Generator::Clique)
    CUTScliqueColumnKinds(master, kinds.get());
  else
    CUTSmirColumnKinds(master, kinds.get());
  CUTScutList cuts;
  CutListGuard cutsGuard(&cuts);
  // The count is read only after the generator returned 1, and a return of 1 with zero cuts still
  // counts as nothing found.
  const bool found =
      runGenerator(generator, master, relaxCtx, input, kinds.get(), x, &cuts) == 1 &&
      cuts.count > 0;
  if (found) {
    // Keeps the first cuts in the generator's order. Only count shrinks; nnz and the arrays still
    // cover the dropped ones.
    if (generator == Generator::Clique) cuts.count = std::min(cuts.count, kCliqueMaxNodeCuts);
    CUTSaddToPool(master, relaxCtx, pool, family, &cuts, x);
  }
  // Reports what the generator found, not how many cuts the pool accepted.
  CUTSupdateSkipInterval(master, record, pool, x, found);
  return 0;
}

}  // namespace

int CUTSsepClique(OBX_context *master, OBX_context *relaxCtx, const double *x,
                  const double *lambda, void *extra, CUTSpool *pool, CUTSrelaxation *rel,
                  int32_t force) {
  (void)lambda;
  (void)extra;
  // A skipped round returns before the call is counted or the interval updated.
  if (CUTSskipRound(CUTSstatsOf(master, kCutFamilyClique), force)) return 0;
  return separate(Generator::Clique, master, relaxCtx, x, pool, rel);
}

int CUTSsepMIR(OBX_context *master, OBX_context *relaxCtx, const double *x, const double *lambda,
               void *extra, CUTSpool *pool, CUTSrelaxation *rel, int32_t force) {
  (void)lambda;
  (void)extra;
  if (CUTSskipRound(CUTSstatsOf(master, kCutFamilyMir), force)) return 0;
  return separate(Generator::Mir, master, relaxCtx, x, pool, rel);
}
