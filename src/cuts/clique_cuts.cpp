// Clique cuts at the root: the linear constraints of the master whose entries are all integer or
// binary, read from its Jacobian pattern in two passes, go to the clique generator, and every
// clique it finds enters the linear-constraint store.
#include "cuts/clique_cuts.h"

#include "core/temp_array.h"
#include "cuts/cut_bridge.h"
#include "cuts/cut_codes.h"
#include "cuts/generator_rows.h"
#include "cuts/separation.h"
#include "ombrix.h"

namespace {

// Derives clique rows from the master's all-integer linear constraints and adds them to the store.
// CUTSaddClique runs the steps in order: CUTScliqueRootCount sizes and selects the rows,
// CUTScliqueRootFill lays them out in a cut list, the generator turns that list into cliques, and
// CUTSlinConsAddCuts stores them. The counts array links the two passes: it carries entry counts
// into the fill, which replaces them with row numbers, so a second fill needs a fresh count. A
// time limit that stops either pass ends the derivation before the store is touched.
constexpr int32_t kConTypeLinear = 1;
// Point of a binary-like variable at the root: every clique among them is found.
constexpr double kCliqueRootBinaryPoint = 0.5;
// The clocks are read once per this many Jacobian entries (a CPU-time reading is a system call).
constexpr int64_t kTimeCheckStride = 256;

// Maps negative sizes to 0 before the unsigned cast.
uint64_t countOf(int64_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

bool timeReachedAt(const OBX_context *master, int64_t entry) {
  // Entry 0 is a multiple too, so a limit that has already passed stops the loop before any work.
  return entry % kTimeCheckStride == 0 && CUTSmipTimeReached(master);
}

}  // namespace

int32_t CUTScliqueRootCount(const OBX_context *master, int32_t *counts, int64_t *nnz) {
  *nnz = 0;
  const int32_t m = master->app_m;
  if (m <= 0) return -1;
  for (int32_t j = 0; j < m; ++j) counts[j] = 0;
  for (int64_t e = 0; e < master->app_nnzJ; ++e) {
    if (timeReachedAt(master, e)) return -1;
    const int32_t j = master->app_jacIndexCons[e], v = master->app_jacIndexVars[e];
    // The value -1 is final: later integer entries of a row with a continuous entry are skipped
    // here and cannot revive it.
    if (master->app_cType[j] != kConTypeLinear || counts[j] < 0) continue;
    const int32_t type = master->app_varType[v];
    if (type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY) {
      ++counts[j];
    } else {
      counts[j] = -1;
    }
  }
  int32_t selected = 0;
  for (int32_t j = 0; j < m && selected < kCliqueMaxRootRows; ++j) {
    // Drops nonlinear and empty rows (0) as well as rows with a continuous entry (-1).
    if (counts[j] <= 0) continue;
    // The pass ends here instead of trying a shorter later row, because the fill takes the first
    // numRows rows with a positive count. Skipping one would make the two passes disagree on the
    // selection.
    if (*nnz + counts[j] > INT32_MAX) break;  // the generator input holds int positions
    ++selected;
    *nnz += counts[j];
  }
  return selected;
}

int32_t CUTScliqueRootFill(const OBX_context *master, const double *jacValues, int32_t *counts,
                           int32_t numRows, int32_t *starts, int32_t *lengths, int32_t *columns,
                           double *values, double *rhs, char *sense, double *colLower,
                           double *colUpper, double *point, int32_t *kinds) {
  const int32_t n = master->app_n;
  CUTScliqueColumnKinds(master, kinds);
  for (int32_t v = 0; v < n; ++v) {
    colLower[v] = master->app_xLoBnds[v];
    colUpper[v] = master->app_xUpBnds[v];
    point[v] = kinds[v] == 1 ? kCliqueRootBinaryPoint : colUpper[v];
  }
  int32_t row = 0, at = 0;
  for (int32_t j = 0; j < master->app_m; ++j) {
    // The same test and order as in the count pass pick the same rows; rows beyond numRows get -1
    // so that the second loop ignores their entries.
    if (counts[j] <= 0 || row == numRows) {
      counts[j] = -1;
      continue;
    }
    // Rows lie back to back. Counts of 3, 0 and 2 give starts 0 and 3, and counts itself becomes
    // 0, -1, 1.
    starts[row] = at;
    at += counts[j];
    lengths[row] = 0;  // grows to counts[j] in the second pass
    // Only the upper side of the constraint reaches the generator, to match the sense below; its
    // lower bound is not read.
    rhs[row] = master->app_cUpBnds[j];
    sense[row] = 'L';
    // Must follow the use of counts[j] above, since the entry count is lost here.
    counts[j] = row++;
  }
  for (int64_t e = 0; e < master->app_nnzJ; ++e) {
    if (timeReachedAt(master, e)) return -1;
    const int32_t r = counts[master->app_jacIndexCons[e]];
    if (r < 0) continue;
    // lengths[r] doubles as the write position: a row that starts at 3 and holds one entry writes
    // slot 4 and then has length 2.
    const int32_t k = starts[r] + lengths[r]++;
    columns[k] = master->app_jacIndexVars[e];
    values[k] = jacValues[e];
  }
  return 0;
}

int CUTSaddClique(OBX_context *master, const double *jacValues, int32_t debug, FILE *debugFile,
                  MINLPlinCons *store, int32_t *examined, int32_t *derived) {
  (void)debug;
  (void)debugFile;
  *examined = 0;
  *derived = 0;
  if (master->app_m <= 0) return -1;
  const int32_t n = master->app_n;
  TempArray<int32_t> counts(master, countOf(master->app_m));
  int64_t nnz = 0;
  const int32_t numRows = CUTScliqueRootCount(master, counts.get(), &nnz);
  // Passes on -1 for a stop and 0 when no row qualifies; *examined and *derived are still 0 in
  // both cases.
  if (numRows <= 0) return numRows;
  *examined = numRows;

  CUTScutList input;
  CutListGuard inputGuard(&input);
  // The cast of nnz cannot overflow because the count pass caps the total at INT32_MAX.
  CUTSallocCutList(master, &input, numRows, static_cast<int32_t>(nnz), n);
  TempArray<double> point(master, countOf(n));
  TempArray<int32_t> kinds(master, countOf(n));
  // When the fill is stopped, *examined already holds the row count while *derived stays 0.
  if (CUTScliqueRootFill(master, jacValues, counts.get(), numRows, input.starts, input.lengths,
                         input.colIndices, input.values, input.rhs, input.sense, input.colLower,
                         input.colUpper, point.get(), kinds.get()) != 0)
    return -1;

  CUTScutList cuts;
  CutListGuard cutsGuard(&cuts);
  const int rc = generateCliqueCutsRaw(
      numRows, n, input.nnz, input.starts, input.lengths, input.colIndices, kCutPrimalTolerance,
      master->bndrange, kCliqueRootMinViolation, input.values, input.colLower, input.colUpper,
      input.rhs, input.sense, point.get(), kinds.get(), 0, &cuts.count, &cuts.nnz, &cuts.starts,
      &cuts.lengths, &cuts.colIndices, &cuts.values, &cuts.rhs, &cuts.sense);
  // *derived is measured as the growth of the store, not taken from cuts.count, so it reflects the
  // rows actually added.
  const int32_t before = MINLPlinConsNumCons(store);
  // Any other generator result adds nothing, yet the function still returns 0 with *derived at 0.
  if (rc == 1 && cuts.count > 0) CUTSlinConsAddCuts(master, store, kCutFamilyClique, &cuts);
  *derived = MINLPlinConsNumCons(store) - before;
  // The early returns above skip this line and leave the previous rootCuts in place.
  CUTSstatsOf(master, kCutFamilyClique)->rootCuts = *derived;
  return 0;
}
