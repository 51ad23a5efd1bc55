// Pattern and values of the sum of two sparse matrices.
#include "linalg/sparse_combine.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error_exit.h"
#include "support/context_fixture.h"

namespace {

using std::vector;

// n = 4. A: row 0 (2, 0, 2 repeated), row 2 (1). B: row 0 (0, 3), row 1 (3, 1). Row 3 empty.
struct Inputs {
  vector<int32_t> rowsA{0, 0, 0, 2}, colsA{2, 0, 2, 1};
  vector<double> valuesA{1, 2, 4, 8};
  vector<int32_t> rowsB{0, 0, 1, 1}, colsB{0, 3, 3, 1};
  vector<double> valuesB{16, 32, 64, 128};
};

// Row 0: A's 2 and 0, then B's new 3; row 1 only in B, in B's order; row 2 from A.
const vector<int32_t> kRows{0, 0, 0, 1, 1, 2};
const vector<int32_t> kCols{2, 0, 3, 3, 1, 1};
// Row 0 shows the kinds of merge: column 2 adds A's repeats, 1 + 4 = 5, column 0 adds across the
// matrices, 2 + 16 = 18, and column 3 comes from B alone.
const vector<double> kValues{5, 18, 32, 64, 128, 8};

class SparseCombineTest : public ContextTest {
 protected:
  // Starts from -1 so that a count left unwritten cannot pass for a result.
  int64_t count() {
    int64_t nnz = -1;
    EXPECT_EQ(combinedPatternCount(ctx, 4, 4, in.rowsA.data(), in.colsA.data(), 4, in.rowsB.data(),
                                   in.colsB.data(), &nnz),
              0);
    return nnz;
  }
  // Mode 0 writes the pattern, 1 the values and 2 both. nnz is the room the call may use in the
  // output arrays, which must be sized beforehand.
  int coo(int mode, int64_t nnz, vector<int32_t> &rows, vector<int32_t> &cols,
          vector<double> &values) {
    return combineSparseMatrices(ctx, mode, 4, 4, in.rowsA.data(), in.colsA.data(),
                                 in.valuesA.data(), 4, in.rowsB.data(), in.colsB.data(),
                                 in.valuesB.data(), nnz, rows.data(), cols.data(), values.data());
  }
  // Same modes as coo(), but the rows come back as n + 1 = 5 starts and the indices are 64 bits
  // wide.
  int csr(int mode, int64_t nnz, vector<int64_t> &starts, vector<int64_t> &cols,
          vector<double> &values) {
    return combineSparseMatrices64(ctx, mode, 4, 4, in.rowsA.data(), in.colsA.data(),
                                   in.valuesA.data(), 4, in.rowsB.data(), in.colsB.data(),
                                   in.valuesB.data(), nnz, starts.data(), cols.data(),
                                   values.data());
  }
  Inputs in;
};

TEST_F(SparseCombineTest, CoordinatesMergeAndSum) {
  const int64_t nnz = count();
  ASSERT_EQ(nnz, 6);
  vector<int32_t> rows(nnz), cols(nnz);
  vector<double> values(nnz, -1.0);
  EXPECT_EQ(coo(2, nnz, rows, cols, values), 0);
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(cols, kCols);
  EXPECT_EQ(values, kValues);
}

// Pattern and values made apart land in the same positions as when made together.
TEST_F(SparseCombineTest, SeparateModesAgree) {
  vector<int32_t> rows(6, -1), cols(6, -1);
  vector<double> values(6, -1.0);
  coo(0, 6, rows, cols, values);
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(cols, kCols);
  EXPECT_EQ(values, vector<double>(6, -1.0));
  // The rows are wiped to show that mode 1 writes none of them: they are still -1 afterwards.
  rows.assign(6, -1);
  coo(1, 6, rows, cols, values);
  EXPECT_EQ(values, kValues);
  EXPECT_EQ(rows, vector<int32_t>(6, -1));
}

// A mode outside 0 to 2 is not an error: the call returns 0 and the outputs keep their -1.
TEST_F(SparseCombineTest, OtherModesWriteNothing) {
  vector<int32_t> rows(6, -1), cols(6, -1);
  vector<double> values(6, -1.0);
  EXPECT_EQ(coo(3, 6, rows, cols, values), 0);
  EXPECT_EQ(rows, vector<int32_t>(6, -1));
  EXPECT_EQ(values, vector<double>(6, -1.0));
}

TEST_F(SparseCombineTest, CompressedRowsEndWithTheCount) {
  vector<int64_t> starts(5, -1), cols(6);
  vector<double> values(6);
  EXPECT_EQ(csr(2, 6, starts, cols, values), 0);
  // Row lengths 3, 2, 1, 0 add up to these starts, so the empty last row repeats the total 6.
  EXPECT_EQ(starts, (vector<int64_t>{0, 3, 5, 6, 6}));  // row 3 empty
  EXPECT_EQ(cols, vector<int64_t>(kCols.begin(), kCols.end()));
  EXPECT_EQ(values, kValues);
}

TEST_F(SparseCombineTest, TooShortOutputIsAnInternalError) {
  vector<int32_t> rows(6), cols(6);
  vector<double> values(6);
  // The merged pattern needs 6 entries and only 5 are offered. The vectors hold 6 all the same, so
  // the short size is purely what the call is told. guardedCall turns the error exit into a return
  // code.
  const int code = guardedCall(ctx, [&] { return coo(2, 5, rows, cols, values); });
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
}

}  // namespace
