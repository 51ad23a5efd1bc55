// Pattern and values of the sum of two sparse square matrices in coordinates.
#include "linalg/sparse_combine.h"

#include <algorithm>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/sort.h"
#include "core/temp_array.h"

namespace {

constexpr int32_t kModePattern = 0;
constexpr int32_t kModeValues = 1;
constexpr int32_t kModeBoth = 2;

// Borrowed coordinate arrays of one input. values may be NULL as long as the walk does not write
// values.
struct Operand {
  int64_t nnz;
  const int32_t *rows;
  const int32_t *cols;
  const double *values;
};

// Row pointers of a coordinate list grouped by row.
void rowPointers(int32_t n, const Operand &op, int64_t *pointers) {
  std::fill(pointers, pointers + n + 1, 0);
  // Counts go one slot up so that the running sum leaves the start of row i in pointers[i]: rows
  // 0, 0, 2 with n = 3 count as 0, 2, 0, 1 and end as 0, 2, 2, 3. These positions address the list
  // itself, which is why it must already be grouped by row.
  for (int64_t k = 0; k < op.nnz; k++) pointers[op.rows[k] + 1]++;
  for (int32_t i = 0; i < n; i++) pointers[i + 1] += pointers[i];
}

// Where a combine writes its result; the sink sees each new entry and each finished row.
struct CooSink {
  int32_t *rows;
  int32_t *cols;
  double *values;
  // Coordinates need no row pointers, but combineWalk calls the same three methods on either sink,
  // so this one and finish exist with empty bodies.
  void rowStart(int32_t, int64_t) {}
  void entry(int64_t p, int32_t i, int32_t j) {
    rows[p] = i;
    cols[p] = j;
  }
  void finish(int32_t, int64_t) {}
};

struct CsrSink {
  int64_t *rowStarts;
  int64_t *cols;
  double *values;
  // Called for empty rows too, whose start then equals the start of the next row.
  void rowStart(int32_t i, int64_t p) { rowStarts[i] = p; }
  void entry(int64_t p, int32_t, int32_t j) { cols[p] = j; }
  // Closes the last row with the caller's nnzOut and not with the number of entries walked, so
  // nnzOut has to be the exact count.
  void finish(int32_t n, int64_t nnzOut) { rowStarts[n] = nnzOut; }
};

// The walk shared by the count and the combines: for each row, A's entries then B's; a column
// not yet seen in the row makes a new output entry. Returns the number of entries made.
// sink NULL only counts.
template <class Sink>
int64_t combineWalk(OBX_context *ctx, int32_t mode, int32_t n, const Operand &a,
                    const Operand &b, int64_t nnzOut, Sink *sink) {
  // A negative n becomes an empty matrix, which still needs one row pointer.
  n = std::max(n, 0);
  // The range checks come before rowPointers and the walk, since both use these numbers directly
  // as subscripts.
  checkIndexRange(ctx, "combineSparseMatrices", a.nnz, a.rows, n);
  checkIndexRange(ctx, "combineSparseMatrices", a.nnz, a.cols, n);
  checkIndexRange(ctx, "combineSparseMatrices", b.nnz, b.rows, n);
  checkIndexRange(ctx, "combineSparseMatrices", b.nnz, b.cols, n);
  // In values mode the row and column arrays of the sink are never touched. The walk order does
  // not depend on the mode, so values written alone line up with a pattern written earlier from
  // the same inputs.
  const bool pattern = sink && (mode == kModePattern || mode == kModeBoth);
  const bool values = sink && (mode == kModeValues || mode == kModeBoth);
  TempArray<int64_t> pointersA(ctx, static_cast<int64_t>(n) + 1);
  TempArray<int64_t> pointersB(ctx, static_cast<int64_t>(n) + 1);
  TempArray<int32_t> marker(ctx, n);
  // Work arrays for values are requested with length 0 when only the pattern or the count is
  // wanted.
  TempArray<int32_t> rowColumns(ctx, values ? n : 0);
  TempArray<double> accumulator(ctx, values ? n : 0);
  rowPointers(n, a, pointersA.get());
  rowPointers(n, b, pointersB.get());
  if (values) std::fill(sink->values, sink->values + nnzOut, 0.0);

  int64_t p = 0;
  for (int32_t i = 0; i < n; i++) {
    if (pattern) sink->rowStart(i, p);
    const int64_t rowFirst = p;
    int32_t rowCount = 0;
    for (const Operand *op : {&a, &b}) {
      const int64_t *pointers = op == &a ? pointersA.get() : pointersB.get();
      for (int64_t k = pointers[i]; k < pointers[i + 1]; k++) {
        const int32_t j = op->cols[k];
        // marker[j] is one more than the last row that met column j, so zero means not met yet and
        // no reset is needed between rows. In row 0 a marker of 0 is new and becomes 1, a repeat
        // finds 1 <= 0 false, and in row 1 the column is new again.
        if (marker[j] <= i) {
          marker[j] = i + 1;
          // Tested before the entry is written, so an nnzOut below the true count is reported at
          // the first entry that does not fit.
          if (sink && p >= nnzOut) {
            logPrintf(ctx, "ERROR: Combined pattern exceeds its %lld entries.\n",
                      static_cast<long long>(nnzOut));
            errorExit(ctx, OBX_RC_INTERNAL_ERROR);
          }
          if (pattern) sink->entry(p, i, j);
          // Remembers the columns in output order, so that the sums can be written out and cleared
          // without scanning all n columns.
          if (values) rowColumns[rowCount++] = j;
          p++;
        }
        // Runs for repeats as well as new columns; this is where duplicates within A or B and
        // matches between them are summed.
        if (values) accumulator[j] += op->values[k];
      }
    }
    if (values) {
      for (int32_t q = 0; q < rowCount; q++) {
        sink->values[rowFirst + q] = accumulator[rowColumns[q]];
        // The accumulator must be all zero when the next row starts, and only the columns of this
        // row can be non-zero.
        accumulator[rowColumns[q]] = 0.0;
      }
    }
  }
  if (pattern) sink->finish(n, nnzOut);
  return p;
}

// Lets the combines return before any index check or allocation when the mode is none of the
// three.
bool writesSomething(int32_t mode) {
  return mode == kModePattern || mode == kModeValues || mode == kModeBoth;
}

}  // namespace

// Runs the same walk as the combines with no sink, so its count matches what they produce for the
// same inputs. The mode passed and the nnzOut of 0 have no effect then.
int32_t combinedPatternCount(OBX_context *ctx, int32_t n, int64_t nnzA, const int32_t *rowsA,
                             const int32_t *colsA, int64_t nnzB, const int32_t *rowsB,
                             const int32_t *colsB, int64_t *nnzOut) {
  const Operand a{nnzA, rowsA, colsA, nullptr};
  const Operand b{nnzB, rowsB, colsB, nullptr};
  *nnzOut = combineWalk<CooSink>(ctx, kModePattern, n, a, b, 0, nullptr);
  return 0;
}

// For A with 1 at (0, 0) and B with 2 at (0, 0) and 3 at (0, 1), the output is (0, 0) = 3 and (0,
// 1) = 3, with nnzOut 2.
int32_t combineSparseMatrices(OBX_context *ctx, int32_t mode, int32_t n, int64_t nnzA,
                              const int32_t *rowsA, const int32_t *colsA, const double *valuesA,
                              int64_t nnzB, const int32_t *rowsB, const int32_t *colsB,
                              const double *valuesB, int64_t nnzOut, int32_t *outRows,
                              int32_t *outCols, double *outValues) {
  if (!writesSomething(mode)) return 0;
  CooSink sink{outRows, outCols, outValues};
  combineWalk(ctx, mode, n, {nnzA, rowsA, colsA, valuesA}, {nnzB, rowsB, colsB, valuesB}, nnzOut,
              &sink);
  return 0;
}

// Same walk as the coordinate version, with 64-bit column numbers and row starts in place of row
// numbers. The row starts are written only in the modes that include the pattern.
int32_t combineSparseMatrices64(OBX_context *ctx, int32_t mode, int32_t n, int64_t nnzA,
                                const int32_t *rowsA, const int32_t *colsA, const double *valuesA,
                                int64_t nnzB, const int32_t *rowsB, const int32_t *colsB,
                                const double *valuesB, int64_t nnzOut, int64_t *outRowStarts,
                                int64_t *outCols, double *outValues) {
  if (!writesSomething(mode)) return 0;
  CsrSink sink{outRowStarts, outCols, outValues};
  combineWalk(ctx, mode, n, {nnzA, rowsA, colsA, valuesA}, {nnzB, rowsB, colsB, valuesB}, nnzOut,
              &sink);
  return 0;
}
