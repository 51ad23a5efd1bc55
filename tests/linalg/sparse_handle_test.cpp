// The sparse handle module: creation, products, AᵀA, export, destruction and status numbers.
#include "linalg/sparse_handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/test_support.h"

namespace {

using std::vector;

// The fill field does not filter a general matrix: the first test counts the 2 at (0, 2), above
// the diagonal, although the fill says lower.
constexpr SparseMatrixDescr kGeneral{kSparseTypeGeneral, kSparseFillLower, kSparseDiagNonUnit};
// Describes the middle factor B of AᵀBA. A unit diagonal needs no stored matrix, so the calls pass
// a null handle for it.
constexpr SparseMatrixDescr kIdentity{kSparseTypeDiagonal, kSparseFillUpper, kSparseDiagUnit};

// A = [[1 0 2] [0 3 0]] in 0-based compressed rows.
struct SmallMatrix {
  int64_t starts[3] = {0, 2, 3};
  int64_t cols[3] = {0, 2, 1};
  double values[3] = {1, 2, 3};
};

TEST(SparseHandleTest, ProductsWithGeneralMatrix) {
  SmallMatrix a;
  SparseMatrix *A = nullptr;
  // Row ends are a separate argument; starts + 1 serves, since each row ends where the next
  // begins.
  ASSERT_EQ(sparseCreateCsr(&A, 0, 2, 3, a.starts, a.starts + 1, a.cols, a.values), 0);
  EXPECT_EQ(sparseSetMvHint(A, kSparseOpNonTranspose, kGeneral, 1), 0);
  EXPECT_EQ(sparseOptimize(A), 0);
  const double x[] = {1, 1, 1};
  double y[2] = {7, 7};
  EXPECT_EQ(sparseMv(kSparseOpNonTranspose, 1.0, A, kGeneral, x, 0.0, y), 0);
  // Beta 0 discards the old 7s: row 0 gives 1 + 2 and row 1 gives 3.
  EXPECT_EQ(vector<double>(y, y + 2), (vector<double>{3, 3}));
  const double u[] = {1, 2};
  double z[3] = {1, 1, 1};
  EXPECT_EQ(sparseMv(kSparseOpTranspose, 2.0, A, kGeneral, u, 1.0, z), 0);
  // Aᵀu is (1, 6, 2); doubled and added to the old ones it is (3, 13, 5).
  EXPECT_EQ(vector<double>(z, z + 3), (vector<double>{3, 13, 5}));
  EXPECT_EQ(sparseDestroy(A), 0);
}

TEST(SparseHandleTest, OneBasedSymmetricUpper) {
  // H = [[2 1] [1 4]], upper triangle, 1-based.
  int64_t starts[] = {1, 3, 4};
  int64_t cols[] = {1, 2, 2};
  double values[] = {2, 1, 4};
  SparseMatrix *H = nullptr;
  ASSERT_EQ(sparseCreateCsr(&H, 1, 2, 2, starts, starts + 1, cols, values), 0);
  const double x[] = {1, 2};
  double y[2];
  // With the symmetric type the stored off-diagonal 1 acts on both sides: 2 * 1 + 1 * 2 = 4 and 1
  // * 1 + 4 * 2 = 9.
  const SparseMatrixDescr sym{kSparseTypeSymmetric, kSparseFillUpper, kSparseDiagNonUnit};
  EXPECT_EQ(sparseMv(kSparseOpNonTranspose, 1.0, H, sym, x, 0.0, y), 0);
  EXPECT_EQ(vector<double>(y, y + 2), (vector<double>{4, 9}));
  EXPECT_EQ(sparseDestroy(H), 0);
}

// Null handles, a base of 2 and an unknown stage each have a status apart from the one for
// requests that are merely not offered, such as the non-transposed triple product. A refused
// creation must leave the handle null.
TEST(SparseHandleTest, StatusNumbers) {
  SmallMatrix a;
  const double x[3] = {};
  double y[3];
  EXPECT_EQ(sparseMv(kSparseOpNonTranspose, 1.0, nullptr, kGeneral, x, 0.0, y),
            kSparseNotInitialized);
  EXPECT_EQ(sparseDestroy(nullptr), kSparseNotInitialized);
  SparseMatrix *A = nullptr;
  EXPECT_EQ(sparseCreateCsr(&A, 2, 2, 3, a.starts, a.starts + 1, a.cols, a.values),
            kSparseInvalidValue);
  EXPECT_EQ(A, nullptr);
  ASSERT_EQ(sparseCreateCsr(&A, 0, 2, 3, a.starts, a.starts + 1, a.cols, a.values), 0);
  const SparseMatrixDescr triangular{22, kSparseFillUpper, kSparseDiagNonUnit};
  EXPECT_EQ(sparseMv(kSparseOpNonTranspose, 1.0, A, triangular, x, 0.0, y), kSparseNotSupported);
  SparseMatrix *C = nullptr;
  EXPECT_EQ(sparseSypr(kSparseOpNonTranspose, A, nullptr, kIdentity, &C, kSparseStageFullMult),
            kSparseNotSupported);
  EXPECT_EQ(sparseSypr(kSparseOpTranspose, A, nullptr, kIdentity, &C, 95), kSparseInvalidValue);
  EXPECT_EQ(sparseDestroy(A), 0);
}

// The input lists column 2 before column 0, while the result rows come out ascending. Row 1 of the
// result is empty, so its start equals that of row 2.
TEST(SparseHandleTest, UpperTriangleOfTransposeProduct) {
  // J has one row with columns 0 and 2 (values 2 and 3): JᵀJ upper = (0,0) 4, (0,2) 6, (2,2) 9.
  int64_t starts[] = {0, 2};
  int64_t cols[] = {2, 0};
  double values[] = {3, 2};
  SparseMatrix *J = nullptr;
  ASSERT_EQ(sparseCreateCsr(&J, 0, 1, 3, starts, starts + 1, cols, values), 0);
  SparseMatrix *C = nullptr;
  ASSERT_EQ(sparseSypr(kSparseOpTranspose, J, nullptr, kIdentity, &C, kSparseStageFullMult), 0);
  int32_t base;
  int64_t rows, ncols, *rs, *re, *ci;
  double *cv;
  ASSERT_EQ(sparseExportCsr(C, &base, &rows, &ncols, &rs, &re, &ci, &cv), 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(vector<int64_t>(rs, rs + 3), (vector<int64_t>{0, 2, 2}));
  // Export hands out starts and ends separately; the end of the last row is the number of entries.
  EXPECT_EQ(re[2], 3);
  EXPECT_EQ(vector<int64_t>(ci, ci + 3), (vector<int64_t>{0, 2, 2}));
  EXPECT_EQ(vector<double>(cv, cv + 3), (vector<double>{4, 6, 9}));
  EXPECT_EQ(sparseDestroy(C), 0);

  // The counting stage needs no values and makes the pointers only.
  SparseMatrix *P = nullptr;
  ASSERT_EQ(sparseCreateCsr(&P, 0, 1, 3, starts, starts + 1, cols, nullptr), 0);
  ASSERT_EQ(sparseSypr(kSparseOpTranspose, P, nullptr, kIdentity, &C, kSparseStageNnzCount), 0);
  ASSERT_EQ(sparseExportCsr(C, &base, &rows, &ncols, &rs, &re, &ci, &cv), 0);
  EXPECT_EQ(re[2], 3);
  EXPECT_EQ(ci, nullptr);
  EXPECT_EQ(sparseDestroy(C), 0);
  // The full stage has to multiply, so it refuses the handle without values that the counting
  // stage accepted.
  EXPECT_EQ(sparseSypr(kSparseOpTranspose, P, nullptr, kIdentity, &C, kSparseStageFullMult),
            kSparseInvalidValue);
  EXPECT_EQ(sparseDestroy(P), 0);
  EXPECT_EQ(sparseDestroy(J), 0);
}

// The seed is fixed, so each run sees the same 30 x 12 matrix, with about a quarter of its places
// filled.
TEST(SparseHandleTest, TransposeProductMatchesDense) {
  std::mt19937 gen(3);
  const int r = 30, c = 12;
  vector<double> dense(r * c, 0.0);
  vector<int64_t> starts{0}, cols;
  vector<double> values;
  for (int i = 0; i < r; i++) {
    for (int j = c - 1; j >= 0; j--) {  // columns descending: order inside a row is free
      if (gen() % 4 == 0) {
        // Values run from -4 to 4, stored zeros included. Sums of at most 30 products of size up
        // to 16 stay exact in a double.
        const double v = static_cast<double>(gen() % 9) - 4.0;
        cols.push_back(j);
        values.push_back(v);
        dense[i * c + j] += v;
      }
    }
    starts.push_back(static_cast<int64_t>(cols.size()));
  }
  SparseMatrix *J = nullptr;
  ASSERT_EQ(sparseCreateCsr(&J, 0, r, c, starts.data(), starts.data() + 1, cols.data(),
                            values.data()),
            0);
  SparseMatrix *C = nullptr;
  ASSERT_EQ(sparseSypr(kSparseOpTranspose, J, nullptr, kIdentity, &C, kSparseStageFullMult), 0);
  int32_t base;
  int64_t rows, ncols, *rs, *re, *ci;
  double *cv;
  ASSERT_EQ(sparseExportCsr(C, &base, &rows, &ncols, &rs, &re, &ci, &cv), 0);
  for (int j = 0; j < c; j++) {
    // Within a row the columns must rise strictly, which also rules out duplicates, and none may
    // lie left of the diagonal.
    for (int64_t k = rs[j]; k < re[j]; k++) {
      if (k > rs[j]) {
        EXPECT_LT(ci[k - 1], ci[k]);
      }
      EXPECT_GE(ci[k], j);
      double expected = 0.0;
      for (int i = 0; i < r; i++) expected += dense[i * c + j] * dense[i * c + ci[k]];
      EXPECT_EQ(cv[k], expected);  // small integers: exact
    }
  }
  EXPECT_EQ(sparseDestroy(C), 0);
  EXPECT_EQ(sparseDestroy(J), 0);
}

// A hook gets the name of the entry point; 0 lets the call run, any other number becomes its
// status.
int32_t failMv(const char *entry) { return strcmp(entry, "mv") == 0 ? kSparseExecutionFailed : 0; }
int32_t failDestroy(const char *entry) {
  return strcmp(entry, "destroy") == 0 ? kSparseInternalError : 0;
}

TEST(SparseHandleTest, FaultHookAndCounters) {
  SmallMatrix a;
  SparseMatrix *A = nullptr;
  // The counters are shared by all handles, so only differences mean anything. They count calls,
  // failed ones too: the refused product and the refused destruction each add 1.
  const SparseHandleCounters before = sparseHandleCounters();
  ASSERT_EQ(sparseCreateCsr(&A, 0, 2, 3, a.starts, a.starts + 1, a.cols, a.values), 0);
  const double x[3] = {1, 1, 1};
  double y[2] = {5, 5};
  sparseHandleFault = failMv;
  EXPECT_EQ(sparseMv(kSparseOpNonTranspose, 1.0, A, kGeneral, x, 0.0, y), kSparseExecutionFailed);
  EXPECT_EQ(y[0], 5.0);  // a failed call writes nothing
  sparseHandleFault = failDestroy;
  EXPECT_EQ(sparseDestroy(A), kSparseInternalError);  // released all the same
  // The hook is global; left set, it would go on failing handle calls in later tests.
  sparseHandleFault = nullptr;
  const SparseHandleCounters after = sparseHandleCounters();
  EXPECT_EQ(after.create - before.create, 1);
  EXPECT_EQ(after.mv - before.mv, 1);
  EXPECT_EQ(after.destroy - before.destroy, 1);
}

TEST(SparseHandleTest, AllocationFailureIsReported) {
  SmallMatrix a;
  SparseMatrix *A = nullptr;
  {
    // The failure lasts as long as this object, so the braces end it before the creation that must
    // succeed.
    AllocationFailure failure(0);
    EXPECT_EQ(sparseCreateCsr(&A, 0, 2, 3, a.starts, a.starts + 1, a.cols, a.values),
              kSparseAllocFailed);
  }
  ASSERT_EQ(sparseCreateCsr(&A, 0, 2, 3, a.starts, a.starts + 1, a.cols, a.values), 0);
  // failAt selects the allocation that fails, so the loop breaks the product at different depths.
  // C must stay null each time, which leaves the caller nothing to destroy.
  for (long failAt : {0, 3, 7}) {  // result record, work arrays, result arrays
    AllocationFailure failure(failAt);
    SparseMatrix *C = nullptr;
    EXPECT_EQ(sparseSypr(kSparseOpTranspose, A, nullptr, kIdentity, &C, kSparseStageFullMult),
              kSparseAllocFailed);
    EXPECT_EQ(C, nullptr);
  }
  EXPECT_EQ(sparseDestroy(A), 0);
}

}  // namespace
