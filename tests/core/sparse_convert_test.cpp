// Coordinate lists to compressed rows and columns, and symmetric pattern expansion.
#include "core/sparse_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "support/context_fixture.h"

namespace {

using std::vector;
using SparseConvertTest = ContextTest;

// Copies a raw array into a vector so that a whole result is compared at once; the element type
// follows the pointer, so a 32-bit result can't be matched against a 64-bit expectation by
// mistake.
template <class T>
vector<T> head(const T *p, size_t n) {
  return vector<T>(p, p + n);
}

TEST_F(SparseConvertTest, TripletsToCsrExample) {
  const int32_t rows[] = {1, 0, 1};
  const int32_t cols[] = {2, 1, 0};
  int64_t nnzOut = -1, rowStarts[3], positions[3];
  int32_t colsOut[3];
  // The sizes are passed as columns, rows, entries, and cols comes before rows. The 64-bit variant
  // below takes rows first in both places.
  tripletsToCsr(ctx, 0, 1, 3, 2, 3, cols, rows, &nnzOut, colsOut, rowStarts, positions);
  EXPECT_EQ(nnzOut, 3);
  EXPECT_EQ(head(rowStarts, 3), (vector<int64_t>{0, 1, 3}));
  EXPECT_EQ(head(colsOut, 3), (vector<int32_t>{1, 0, 2}));
  // positions maps input to output: entry 0, the pair (1, 2), became the last of the three. Row 1
  // arrived as columns 2, 0 and is stored as 0, 2.
  EXPECT_EQ(head(positions, 3), (vector<int64_t>{2, 0, 1}));
  EXPECT_EQ(out.text, "");
}

TEST_F(SparseConvertTest, TripletsToCscOrdersRowsInEveryColumn) {
  const int32_t rows[] = {2, 0, 1, 0};
  const int32_t cols[] = {1, 1, 0, 0};
  int64_t nnzOut, colStarts[3], positions[4];
  int32_t rowsOut[4];
  // Again columns, rows, entries: two columns give three starts. Each column arrives with its
  // larger row first, so every entry has to move.
  tripletsToCsc(ctx, 0, 0, 2, 3, 4, cols, rows, &nnzOut, colStarts, rowsOut, positions);
  EXPECT_EQ(head(colStarts, 3), (vector<int64_t>{0, 2, 4}));
  EXPECT_EQ(head(rowsOut, 4), (vector<int32_t>{0, 1, 0, 2}));
  EXPECT_EQ(head(positions, 4), (vector<int64_t>{3, 2, 1, 0}));
}

// A repeated pair under the duplicate check ends the call, not the process.
TEST_F(SparseConvertTest, DuplicateCheckIsAnInternalError) {
  const int32_t rows[] = {0, 1, 1};
  const int32_t cols[] = {0, 2, 2};
  int64_t nnzOut, rowStarts[3], positions[3];
  int32_t colsOut[3];
  // The error exit doesn't come back to the lambda, so guardedCall supplies the code; the same
  // code must also remain in the context.
  const int code = guardedCall(ctx, [&] {
    tripletsToCsr(ctx, 0, 1, 3, 2, 3, cols, rows, &nnzOut, colsOut, rowStarts, positions);
    return 0;
  });
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
  EXPECT_EQ(ctx->returnCode, OBX_RC_INTERNAL_ERROR);
  // The message gives the 0-based row and column of the repeated pair, here (1, 2).
  EXPECT_EQ(out.text, "TBD: Add handling for duplicate entries (1/2)\n");
}

TEST_F(SparseConvertTest, Csr64SortsRowsAndPermutesTheMap) {
  // Row 0 arrives as (1, 3, 2), row 1 is empty, row 2 as (2, 1).
  const int64_t rows[] = {0, 2, 0, 0, 2};
  const int64_t cols[] = {1, 2, 3, 2, 1};
  int64_t nnzOut, rowStarts[4], map[5];
  int32_t colsOut[5];
  // The first flag asks for sorted rows, the second for the duplicate check.
  tripletsToCsr64(ctx, 1, 0, 3, 4, 5, rows, cols, &nnzOut, rowStarts, colsOut, map);
  EXPECT_EQ(nnzOut, 5);
  // The empty row 1 has equal start and end, 3 and 3.
  EXPECT_EQ(head(rowStarts, 4), (vector<int64_t>{0, 3, 3, 5}));
  EXPECT_EQ(head(colsOut, 5), (vector<int32_t>{1, 2, 3, 1, 2}));
  // map runs from output to input, the opposite of positions in tripletsToCsr: output 1 is column
  // 2 of row 0, which was input entry 3. Swapping the two directions would still pass on symmetric
  // examples.
  EXPECT_EQ(head(map, 5), (vector<int64_t>{0, 3, 2, 4, 1}));
}

TEST_F(SparseConvertTest, Csr64WithoutSortKeepsInputOrder) {
  const int64_t rows[] = {0, 0};
  const int64_t cols[] = {3, 1};
  int64_t nnzOut, rowStarts[2], map[2];
  int32_t colsOut[2];
  tripletsToCsr64(ctx, 0, 0, 1, 4, 2, rows, cols, &nnzOut, rowStarts, colsOut, map);
  EXPECT_EQ(head(colsOut, 2), (vector<int32_t>{3, 1}));
  EXPECT_EQ(head(map, 2), (vector<int64_t>{0, 1}));
}

TEST_F(SparseConvertTest, Csr64EmptyMatrixGivesZeroStarts) {
  // The outputs start with other values, so the zeros must have been written by the call. With no
  // entries, the index and output arrays may be null.
  int64_t nnzOut = -1, rowStarts[] = {9, 9, 9};
  tripletsToCsr64(ctx, 1, 1, 2, 2, 0, nullptr, nullptr, &nnzOut, rowStarts, nullptr, nullptr);
  EXPECT_EQ(nnzOut, 0);
  EXPECT_EQ(head(rowStarts, 3), (vector<int64_t>{0, 0, 0}));
}

// Repeated pairs can make a row longer than the number of columns; the row sort must still
// stay inside its work arrays (the sanitizer build checks the accesses).
TEST_F(SparseConvertTest, Csr64RowLongerThanColumnCount) {
  const int64_t rows[] = {0, 0, 0, 0, 0, 1};
  const int64_t cols[] = {1, 0, 1, 0, 1, 0};
  int64_t nnzOut, rowStarts[3], map[6];
  int32_t colsOut[6];
  // Row 0 has five entries but the matrix has two columns, so work space sized by the column count
  // alone would be too small.
  tripletsToCsr64(ctx, 1, 1, 2, 2, 6, rows, cols, &nnzOut, rowStarts, colsOut, map);
  EXPECT_EQ(head(colsOut, 6), (vector<int32_t>{0, 0, 1, 1, 1, 0}));
  // Equal columns keep their input order: column 0 came from entries 1 and 3, column 1 from 0, 2
  // and 4. Repeats are reported but kept, and unlike in tripletsToCsr the call goes on.
  EXPECT_EQ(head(map, 6), (vector<int64_t>{1, 3, 0, 2, 4, 5}));
  // Three neighbouring repeats in row 0 (0-0, 1-1, 1-1), each reported once.
  EXPECT_EQ(out.text,
            "TBD: Handle Duplicate entry!\nTBD: Handle Duplicate entry!\n"
            "TBD: Handle Duplicate entry!\n");
}

TEST_F(SparseConvertTest, Csc64UsesTheLow32Bits) {
  // Adding 2^32 leaves the low half unchanged, so high + 1 counts as index 1. Taken at full width
  // it would lie far outside this 2 by 2 matrix.
  const int64_t high = int64_t{1} << 32;
  const int64_t rows[] = {high + 1, 0, 1};
  const int64_t cols[] = {0, high + 1, 1};
  int64_t nnzOut, colStarts[3], map[3];
  int32_t rowsOut[3];
  // The row indexes come before the column starts in this output list, the other way round from
  // tripletsToCsr64.
  tripletsToCsc64(ctx, 1, 0, 2, 2, 3, rows, cols, &nnzOut, rowsOut, colStarts, map);
  EXPECT_EQ(head(colStarts, 3), (vector<int64_t>{0, 1, 3}));
  EXPECT_EQ(head(rowsOut, 3), (vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(head(map, 3), (vector<int64_t>{0, 1, 2}));
}

TEST_F(SparseConvertTest, Csr64IndexOutOfRangeIsAnInternalError) {
  const int64_t rows[] = {0, 0};
  // Valid columns are 0 to 3, so this is the first index past the end.
  const int64_t cols[] = {0, 4};  // ncols is 4
  int64_t nnzOut, rowStarts[2], map[2];
  int32_t colsOut[2];
  const int code = guardedCall(ctx, [&] {
    tripletsToCsr64(ctx, 1, 0, 1, 4, 2, rows, cols, &nnzOut, rowStarts, colsOut, map);
    return 0;
  });
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
}

// Upper triangle of [[1 2 0] [2 3 4] [0 4 5]].
struct UpperTriangle {
  int32_t counts[3] = {2, 2, 1};
  int64_t starts[4] = {0, 2, 4, 5};
  // Each row holds its diagonal entry, here as the first one. The expansion relies on it being
  // present.
  int32_t cols[5] = {0, 1, 1, 2, 2};
  double values[5] = {1, 2, 3, 4, 5};
};

TEST_F(SparseConvertTest, ExpandSymmetricPatternAndValues) {
  UpperTriangle u;
  // Every off-diagonal entry is stored twice and the diagonal once, so 5 entries with 3 on the
  // diagonal become 2 * 5 - 3 = 7.
  int32_t fullCounts[3], fullCols[7];
  int64_t fullStarts[4];
  double fullValues[7];
  // The pattern comes first because the value expansion reads the fullStarts it fills.
  expandSymmetricPattern(ctx, 3, u.counts, u.starts, u.cols, fullCounts, fullStarts, fullCols);
  expandSymmetricValues(ctx, 3, u.starts, u.cols, u.values, fullStarts, fullValues);
  EXPECT_EQ(head(fullCounts, 3), (vector<int32_t>{2, 3, 2}));
  EXPECT_EQ(head(fullStarts, 4), (vector<int64_t>{0, 2, 5, 7}));
  EXPECT_EQ(head(fullCols, 7), (vector<int32_t>{0, 1, 0, 1, 2, 1, 2}));
  // The off-diagonal values 2 and 4 appear twice, once in each of their two rows.
  EXPECT_EQ(head(fullValues, 7), (vector<double>{1, 2, 2, 3, 4, 4, 5}));
}

TEST_F(SparseConvertTest, ExpandWithoutDiagonalIsAnInternalError) {
  UpperTriangle u;
  u.cols[0] = 1;  // row 0 loses its diagonal: the full counts would be too small
  // With only two diagonal entries left, the full pattern would need 2 * 5 - 2 = 8 places, one
  // more than in the test above.
  int32_t fullCounts[3], fullCols[8];
  int64_t fullStarts[4];
  const int code = guardedCall(ctx, [&] {
    expandSymmetricPattern(ctx, 3, u.counts, u.starts, u.cols, fullCounts, fullStarts, fullCols);
    return 0;
  });
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
}

}  // namespace
