// Stored sparse systems: placing entries through the fill counters and the PARDISO row order.
#include "kkt/sparse_store.h"

#include <algorithm>
#include <numeric>

#include "core/error_exit.h"
#include "core/memory.h"
#include "core/temp_array.h"

namespace {

// A walk that places more entries in a row than the pattern gave it is an internal fault.
inline int64_t nextSlot(OBX_context *ctx, const SparseStore &s, int32_t row) {
  // Pointers are 1-based and slots 0-based: with rowStart[row] = 4 and fill[row] = 2 the slot is 5
  // and fill becomes 3. The counters must be zero when a walk starts, and the value walk must
  // visit a row's entries in the pattern walk's order, or values land under other columns.
  const int64_t slot = s.rowStart[row] - 1 + s.fill[row]++;
  if (slot >= s.rowStart[row + 1] - 1) errorExit(ctx, OBX_RC_INTERNAL_ERROR);
  return slot;
}

}  // namespace

void PatternSink::put(int32_t row, int32_t col, double) {
  const int64_t k = nextSlot(ctx_, s_, row);
  if (s_.cols64) s_.cols64[k] = col + 1;
  if (s_.cols) s_.cols[k] = col + 1;
  if (s_.rows) s_.rows[k] = row + 1;
}

void ValueSink::put(int32_t row, int32_t, double value) {
  s_.values[nextSlot(ctx_, s_, row)] = value;
}

// A running sum in place: counts {-, 2, 0, 3} become {1, 3, 3, 6} and 5 is returned; an empty row
// repeats its pointer.
int64_t countsToRowStarts(int64_t *rowStart, int32_t n) {
  rowStart[0] = 1;
  for (int32_t i = 0; i < n; i++) rowStart[i + 1] += rowStart[i];
  return rowStart[n] - 1;
}

// Run once per pattern walk: a second run finds sorted columns and resets the permutation to
// identity.
void buildRowPermutation(OBX_context *ctx, const SparseStore &s, double **gather) {
  int64_t longest = 0;
  for (int32_t i = 0; i < s.n; i++) {
    const int64_t begin = s.rowStart[i] - 1, end = s.rowStart[i + 1] - 1;
    longest = std::max(longest, end - begin);
    std::iota(s.rowPerm + begin, s.rowPerm + end, begin);
    if (std::is_sorted(s.cols64 + begin, s.cols64 + end)) continue;
    int64_t *perm = s.rowPerm;
    const int64_t *cols = s.cols64;
    // Stability keeps duplicate columns in placement order.
    std::stable_sort(perm + begin, perm + end,
                     [cols](int64_t a, int64_t b) { return cols[a] < cols[b]; });
    TempArray<int64_t> sorted(ctx, static_cast<uint64_t>(end - begin));
    for (int64_t k = begin; k < end; k++) sorted[k - begin] = cols[perm[k]];
    std::copy(sorted.get(), sorted.get() + (end - begin), s.cols64 + begin);
  }
  allocDoubleArray(ctx, gather, static_cast<uint64_t>(std::max<int64_t>(longest, 1)));
}

// Expects values in walk order; repeating it without refilling them would permute them again.
void gatherPermutedRows(const SparseStore &s, double *gather) {
  for (int32_t i = 0; i < s.n; i++) {
    const int64_t begin = s.rowStart[i] - 1, end = s.rowStart[i + 1] - 1;
    bool identity = true;
    for (int64_t k = begin; k < end && identity; k++) identity = s.rowPerm[k] == k;
    if (identity) continue;
    for (int64_t k = begin; k < end; k++) gather[k - begin] = s.values[s.rowPerm[k]];
    std::copy(gather, gather + (end - begin), s.values + begin);
  }
}
