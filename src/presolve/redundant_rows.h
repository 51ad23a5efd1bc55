// Linear rows, or single sides of them, implied by other linear rows within the user's variable
// bounds: rows are grouped by MinHash signatures of their column sets, and each group runs the
// parallel-row, dominance and (at levels 2 and 3) two-row LP tests.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/temp_array.h"

struct PresolveData;
struct ClpModelHandle;

// The settings of one redundancy level (any level above 0 other than 3 uses those of level 1).
struct RedundancyParams {
  int32_t sigLength;   // d: hash functions per signature; a group holds at most d - 1 rows
  double similarity;   // share of equal signature entries a row must exceed to join a group
  double fraction;     // e: groups and LP width relative to the problem size
  int32_t least;       // a: least number of groups and least LP width
  bool lpTest;
};
RedundancyParams redundancyParams(int32_t level);
// Number of groups max(ceil(m e), a) and LP width min(n, max(e n, a)), truncated.
int32_t redundancyGroupCount(const RedundancyParams &par, int32_t m);
int32_t redundancyLpWidth(const RedundancyParams &par, int32_t n);

// The row-wise view of the user Jacobian the tests read.
struct RowView {
  const double *values;
  const int32_t *cols;
  const int64_t *starts;
};

// MinHash weights w[t] = d * rand() + 32 of the sequence seeded with 0, and the signature of a
// column set: entry t is the least, over the columns, of the upper 32 bits of
// (w[t] - 0x2c8165e31deb7bfd) * (c - 0x1a033e9c510cd87e) in wrapping 64-bit arithmetic;
// 2147483647 for an empty set.
void minHashWeights(int32_t d, int64_t *weights);
void minHashSignature(int32_t d, const int64_t *weights, int64_t count, const int32_t *cols,
                      int32_t *signature);

// The LP of the pairwise test: `width` columns and no rows between the tests. Made when
// constructed (the out-of-memory exit when Clp cannot make it), deleted with the object.
class RedundancyLp {
 public:
  RedundancyLp(OBX_context *ctx, int32_t width);
  ~RedundancyLp();
  RedundancyLp(const RedundancyLp &) = delete;
  RedundancyLp &operator=(const RedundancyLp &) = delete;
  int32_t width() const { return width_; }
  // Takes rows a and b of the view: the columns of a in row order, then those of b not in a,
  // with the user bounds ([0, 0] for the columns left over). The number of columns, or -1 when
  // they would be more than the width.
  int32_t load(const RowView &view, int32_t a, int32_t b);
  // Whether the loaded rows, held in [rowLo, rowUp], leave no point within the column bounds:
  // Clp reports primal infeasibility (status 1). A time limit or a failure proves nothing.
  bool infeasible(const double rowLo[2], const double rowUp[2]);

 private:
  void make();
  OBX_context *ctx_;
  int32_t width_;
  ClpModelHandle *model_ = nullptr;
  TempArray<int32_t> colMap_;  // app_n: local column of a user variable, -1 outside a load
  TempArray<int32_t> localCols_;
  TempArray<double> colLo_;
  TempArray<double> colUp_;
  TempArray<int32_t> entryCols_;
  TempArray<double> entryValues_;
  int32_t rowStarts_[3] = {0, 0, 0};
};

// Appends the entry {row, side} to the presolve record (while it has room) and marks the row
// in `removed`; 1 when appended.
int32_t appendRedundantRow(OBX_context *ctx, PresolveData *pd, int32_t *removed, int32_t row,
                           int32_t side);

// The tests of one group: each appends entries {row, side} to the presolve record's
// redundantRows (side -1 lower, +1 upper, 0 the whole row), marks those rows in `removed`, and
// returns the number of entries appended.
int32_t redundantParallelRows(OBX_context *ctx, PresolveData *pd, const RowView &view,
                              const int32_t *rows, int32_t count, int32_t *removed,
                              double bigBound);
// ratio: app_n work entries, all +inf on entry and again on return (+inf marks a column that is
// not in the row under test).
int32_t redundantDominatedRows(OBX_context *ctx, PresolveData *pd, const RowView &view,
                               const int32_t *rows, int32_t count, int32_t *removed,
                               double bigBound, double *ratio);
int32_t redundantRowsByLp(OBX_context *ctx, PresolveData *pd, const RowView &view,
                          const int32_t *rows, int32_t count, int32_t *removed, double bigBound,
                          RedundancyLp *lp, double eps);

// Runs the tests over all groups and removes what they found: a row whose finite sides are all
// implied is removed (conElimKind 9, with a message); an implied side of a row that is not
// ranged is dropped from the working bounds cLo/cUp. Returns the number of entries found.
int presolveRedundantRows(OBX_context *ctx, PresolveData *pd, const RowView &view, double *cLo,
                          double *cUp);
