// JᵀJ through sparse handles, its status codes and messages, the Gauss-Newton arrays and the
// built-in twins for compressed columns.
#include "linalg/jtj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "linalg/sparse_handle.h"
#include "support/context_fixture.h"

namespace {

using std::vector;

// J in 0-based compressed rows with its dense copy (r x c, row-major).
struct Jacobian {
  // starts begins with its leading 0, and random appends one end per row, which gives the r + 1
  // entries of compressed rows.
  int32_t r = 0, c = 0;
  vector<int64_t> starts{0};
  // The same column indexes in two widths, because the calls under test take both arrays. The two
  // must stay equal, entry by entry.
  vector<int64_t> cols64;
  vector<int32_t> cols32;
  vector<double> values;
  vector<double> dense;

  // std::mt19937 yields the same sequence for a seed on every platform, so each test always sees
  // the same matrix. A value is drawn only for a position that is kept.
  static Jacobian random(int32_t r, int32_t c, unsigned seed) {
    std::mt19937 gen(seed);
    Jacobian j;
    j.r = r;
    j.c = c;
    j.dense.assign(static_cast<size_t>(r) * c, 0.0);
    for (int32_t i = 0; i < r; i++) {
      for (int32_t k = 0; k < c; k++) {
        if (gen() % 3 != 0) continue;
        // gen() % 6 - 3 gives -3 to 2, and raising the non-negative ones by 1 turns 0, 1, 2 into
        // 1, 2, 3. No stored value is zero, and small whole numbers keep the sums of products
        // exact, so tests may compare doubles with EXPECT_EQ.
        double v = static_cast<double>(gen() % 6) - 3.0;  // nonzero: -3..-1, 1..3
        if (v >= 0.0) v += 1.0;
        j.cols64.push_back(k);
        j.cols32.push_back(k);
        j.values.push_back(v);
        j.dense[static_cast<size_t>(i) * c + k] = v;
      }
      // Runs for empty rows too, repeating the previous end; skipping it would shift all later
      // rows.
      j.starts.push_back(static_cast<int64_t>(j.values.size()));
    }
    return j;
  }
  int64_t nnz() const { return static_cast<int64_t>(values.size()); }
  // Reference value of entry (a, b), summed over the rows of the dense copy without using the
  // sparse arrays.
  double jtj(int32_t a, int32_t b) const {
    double s = 0.0;
    for (int32_t i = 0; i < r; i++) s += dense[static_cast<size_t>(i) * c + a] * dense[i * c + b];
    return s;
  }
};

class JtjTest : public ContextTest {
 protected:
  int32_t structure(Jacobian &j, int64_t *nnzOut) {
    return jtjStructure(ctx, j.r, j.c, j.nnz(), j.starts.data(), j.cols32.data(), j.cols64.data(),
                        nnzOut);
  }
  // Mode 0 supplies the pattern in rows and cols, mode 1 the values for it. The vectors must
  // already have room for nnzOut entries, the count that structure returned.
  int32_t product(Jacobian &j, int32_t mode, int64_t nnzOut, vector<int32_t> &rows,
                  vector<int32_t> &cols, vector<double> &values) {
    return jtjProduct(ctx, mode, j.r, j.c, j.nnz(), j.values.data(), j.starts.data(),
                      j.cols32.data(), j.cols64.data(), nnzOut, rows.data(), cols.data(),
                      values.data());
  }
};

TEST_F(JtjTest, OneRowExample) {
  Jacobian j;
  j.r = 1;
  j.c = 3;
  j.starts = {0, 2};
  j.cols64 = {0, 2};
  j.cols32 = {0, 2};
  j.values = {2, 3};
  // The row (2, 0, 3) gives 2 * 2 = 4 at (0,0), 2 * 3 = 6 at (0,2) and 3 * 3 = 9 at (2,2). Only
  // the upper triangle is kept, and the empty column 1 gets no diagonal entry.
  int64_t nnzOut = -1;
  ASSERT_EQ(structure(j, &nnzOut), 0);
  ASSERT_EQ(nnzOut, 3);
  vector<int32_t> rows(3), cols(3);
  vector<double> values(3);
  ASSERT_EQ(product(j, 0, nnzOut, rows, cols, values), 0);
  EXPECT_EQ(rows, (vector<int32_t>{0, 0, 2}));  // row 1 empty
  EXPECT_EQ(cols, (vector<int32_t>{0, 2, 2}));
  ASSERT_EQ(product(j, 1, nnzOut, rows, cols, values), 0);
  EXPECT_EQ(values, (vector<double>{4, 6, 9}));
}

TEST_F(JtjTest, EmptyMatrixCallsNothing) {
  Jacobian j;
  j.r = 2;
  j.c = 3;
  j.starts = {0, 0, 0};
  ctx->debug = 1;
  // The handle counters outlive a single test, so the check compares with a snapshot instead of
  // with zero.
  const SparseHandleCounters before = sparseHandleCounters();
  int64_t nnzOut = -1;
  EXPECT_EQ(structure(j, &nnzOut), 0);
  EXPECT_EQ(nnzOut, 0);
  vector<int32_t> rows;
  vector<int32_t> cols;
  vector<double> values;
  EXPECT_EQ(product(j, 0, 0, rows, cols, values), 0);
  EXPECT_EQ(sparseHandleCounters().create, before.create);
  // These stay at zero although debug is on, so the empty case must return before the counting
  // that the next test observes.
  EXPECT_EQ(ctx->numATAStructures, 0);
  EXPECT_EQ(ctx->numATAProducts, 0);
}

// Values refreshed into a pattern made once sit where the pattern says; the built-in twins on
// the same matrix (as compressed columns) count and place the same entries.
TEST_F(JtjTest, MatchesDenseAndBuiltInTwins) {
  Jacobian j = Jacobian::random(25, 9, 5);
  ctx->debug = 1;
  int64_t nnzOut = 0;
  ASSERT_EQ(structure(j, &nnzOut), 0);
  vector<int32_t> rows(nnzOut), cols(nnzOut);
  vector<double> values(nnzOut);
  ASSERT_EQ(product(j, 0, nnzOut, rows, cols, values), 0);
  ASSERT_EQ(product(j, 1, nnzOut, rows, cols, values), 0);
  EXPECT_EQ(ctx->numATAStructures, 1);
  // The pattern call in mode 0 counts as a product as well, so modes 0 and 1 together make two.
  EXPECT_EQ(ctx->numATAProducts, 2);
  for (int64_t k = 0; k < nnzOut; k++) {
    EXPECT_LE(rows[k], cols[k]);
    if (k > 0) {
      // Either the row or the column must rise from one entry to the next, so a position listed
      // twice in succession fails.
      EXPECT_TRUE(rows[k - 1] < rows[k] || cols[k - 1] < cols[k]);
    }
    EXPECT_EQ(values[k], j.jtj(rows[k], cols[k]));
  }

  // Compressed columns of the same J.
  vector<int64_t> colStarts(j.c + 1, 0);
  vector<int32_t> rowIdx;
  vector<double> colValues;
  // Walking column by column, with rows ascending inside, yields the entries already in
  // compressed-column order. Each column's end is stored after its last entry, and an empty column
  // repeats the previous end.
  for (int32_t k = 0; k < j.c; k++) {
    for (int32_t i = 0; i < j.r; i++) {
      const double v = j.dense[static_cast<size_t>(i) * j.c + k];
      // Zero in the dense copy always means an absent entry, since random stores no zeros. That is
      // why the entry count must agree with nnz() afterwards.
      if (v == 0.0) continue;
      rowIdx.push_back(i);
      colValues.push_back(v);
    }
    colStarts[k + 1] = static_cast<int64_t>(rowIdx.size());
  }
  ASSERT_EQ(colStarts[j.c], j.nnz());
  int64_t count = -1;
  // The count comes first because it sizes the arrays that the pattern call fills; both have to
  // arrive at the same number.
  EXPECT_EQ(jtjCountBuiltin(ctx, j.r, j.c, j.nnz(), rowIdx.data(), colStarts.data(), &count), 0);
  vector<int32_t> patRows(count), patCols(count);
  int64_t written = -1;
  jtjPatternBuiltin(ctx, j.r, j.c, j.nnz(), rowIdx.data(), colStarts.data(), &written,
                    patRows.data(), patCols.data());
  EXPECT_EQ(written, count);
  // Every handle entry is in the built-in pattern; the built-in adds the empty diagonals.
  int64_t p = 0;
  // p only moves forward, so this also requires both patterns to be in the same order. An entry
  // that is missing or out of order drives p to count and fails the check.
  for (int64_t k = 0; k < nnzOut; k++) {
    while (p < count && (patRows[p] != rows[k] || patCols[p] != cols[k])) p++;
    EXPECT_LT(p, count) << "entry " << k << " missing from the built-in pattern";
  }

  vector<int32_t> bRows(count), bCols(count);
  vector<double> bValues(count);
  jtjProductBuiltin(ctx, 0, j.r, j.c, j.nnz(), colValues.data(), rowIdx.data(), colStarts.data(),
                    count, bRows.data(), bCols.data(), bValues.data());
  jtjProductBuiltin(ctx, 1, j.r, j.c, j.nnz(), colValues.data(), rowIdx.data(), colStarts.data(),
                    count, bRows.data(), bCols.data(), bValues.data());
  // Each value is checked at the position the built-in itself reports, including the added
  // diagonals, where the dense sum is 0.
  for (int64_t k = 0; k < count; k++) {
    EXPECT_LE(bRows[k], bCols[k]);
    EXPECT_EQ(bValues[k], j.jtj(bRows[k], bCols[k]));
  }
}

TEST_F(JtjTest, BuiltInProductKeepsEmptyColumnDiagonal) {
  // A (2 x 3) in columns: column 0 rows (0, 1), column 1 empty, column 2 row 1.
  const int64_t colStarts[] = {0, 2, 2, 3};
  const int32_t rowIdx[] = {0, 1, 1};
  const double values[] = {1, 2, 3};
  int64_t count = -1;
  jtjCountBuiltin(ctx, 2, 3, 3, rowIdx, colStarts, &count);
  ASSERT_EQ(count, 4);  // (0,0) (0,2) (1,1) (2,2)
  int32_t rows[4], cols[4];
  double out[4];
  jtjProductBuiltin(ctx, 0, 2, 3, 3, values, rowIdx, colStarts, 4, rows, cols, out);
  jtjProductBuiltin(ctx, 1, 2, 3, 3, values, rowIdx, colStarts, 4, rows, cols, out);
  EXPECT_EQ(vector<int32_t>(rows, rows + 4), (vector<int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(vector<int32_t>(cols, cols + 4), (vector<int32_t>{0, 2, 1, 2}));
  // Column 0 is (1, 2) and column 2 is (0, 3), so (0,0) = 1 + 4 = 5, (0,2) = 2 * 3 = 6 and (2,2) =
  // 9. The empty column 1 contributes an explicit 0 at (1,1).
  EXPECT_EQ(vector<double>(out, out + 4), (vector<double>{5, 6, 0, 9}));
}

// A handle call that fails: its status, the operation's status and the debug message.
struct FaultCase {
  // Becomes part of the generated test name, so it must be unique within the suite and free of
  // spaces.
  std::string name;
  const char *entry;
  // What the failing handle call returns, as opposed to expected, the status that the JᵀJ
  // operation makes of it.
  int32_t handleStatus;
  // Chooses the operation that runs under the fault: the structure call if true, the product call
  // in mode 0 if false.
  bool inStructure;
  int32_t expected;
  const char *message;
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

// The hook receives only the entry name, so the current case reaches it through this global.
// injectFault dereferences it unchecked; it must be set before the hook is installed.
const FaultCase *activeFault = nullptr;
int32_t injectFault(const char *entry) {
  // Returning 0 for other entries lets those calls go ahead, so just the chosen step fails.
  return strcmp(entry, activeFault->entry) == 0 ? activeFault->handleStatus : 0;
}

class JtjFaultTest : public ContextParamTest<FaultCase> {};

TEST_P(JtjFaultTest, StatusAndMessage) {
  const FaultCase &f = GetParam();
  Jacobian j = Jacobian::random(6, 4, 9);
  ctx->debug = 1;
  int64_t nnzOut = 0;
  // This first call runs without a fault to obtain the count that sizes the product's arrays. It
  // must print nothing, because the message check at the end covers the whole captured text.
  ASSERT_EQ(jtjStructure(ctx, j.r, j.c, j.nnz(), j.starts.data(), j.cols32.data(),
                         j.cols64.data(), &nnzOut),
            0);
  vector<int32_t> rows(nnzOut), cols(nnzOut);
  vector<double> values(nnzOut);
  activeFault = &f;
  sparseHandleFault = injectFault;
  int32_t status;
  if (f.inStructure) {
    // The repeated structure call gets its own output, which keeps nnzOut as the fault-free call
    // left it.
    int64_t again = 0;
    status = jtjStructure(ctx, j.r, j.c, j.nnz(), j.starts.data(), j.cols32.data(),
                          j.cols64.data(), &again);
  } else {
    status = jtjProduct(ctx, 0, j.r, j.c, j.nnz(), j.values.data(), j.starts.data(),
                        j.cols32.data(), j.cols64.data(), nnzOut, rows.data(), cols.data(),
                        values.data());
  }
  // The hook is global and would break later tests if left installed. No ASSERT may stand between
  // setting and clearing it, because a failing one returns from the test at once.
  sparseHandleFault = nullptr;
  EXPECT_EQ(status, f.expected);
  EXPECT_EQ(out.text, f.message);
}

// A handle status of 2 becomes 1 and each other failure listed becomes -1. The destroy cases
// expect two messages: the second handle must still be destroyed after the first one reports an
// error. A failed export prints nothing, and the product's sypr messages carry the status number
// and its cause while the structure's does not.
INSTANTIATE_TEST_SUITE_P(
    Entries, JtjFaultTest,
    ::testing::Values(
        FaultCase{"StructureCreateAlloc", "create", 2, true, 1,
                  " ERROR: mkl_sparse_d_create_csr A (nnz)\n"},
        FaultCase{"StructureCreateInvalid", "create", 3, true, -1,
                  " ERROR: mkl_sparse_d_create_csr A (nnz)\n"},
        FaultCase{"StructureSypr", "sypr", 2, true, 1, " ERROR: mkl_sparse_syrk\n"},
        FaultCase{"StructureExport", "export", 4, true, -1, ""},
        FaultCase{"StructureDestroy", "destroy", 2, true, 1,
                  " ERROR: mkl_sparse_destroy A\n ERROR: mkl_sparse_destroy ATA\n"},
        FaultCase{"ProductCreate", "create", 2, false, 1,
                  " ERROR: mkl_sparse_d_create_csr A (multiply)\n"},
        FaultCase{"ProductNotInitialized", "sypr", 1, false, -1,
                  " ERROR: mkl_sparse_syrk (1) not initialized\n"},
        FaultCase{"ProductAllocFailed", "sypr", 2, false, 1,
                  " ERROR: mkl_sparse_syrk (2) alloc failed\n"},
        FaultCase{"ProductInvalidValue", "sypr", 3, false, -1,
                  " ERROR: mkl_sparse_syrk (3) invalid value\n"},
        FaultCase{"ProductExecutionFailed", "sypr", 4, false, -1,
                  " ERROR: mkl_sparse_syrk (4) execution failed\n"},
        FaultCase{"ProductInternalError", "sypr", 5, false, -1,
                  " ERROR: mkl_sparse_syrk (5) internal error\n"},
        FaultCase{"ProductNotSupported", "sypr", 6, false, -1,
                  " ERROR: mkl_sparse_syrk (6) not supported\n"},
        FaultCase{"ProductDestroy", "destroy", 5, false, -1,
                  " ERROR: mkl_sparse_destroy A\n ERROR: mkl_sparse_destroy ATA\n"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

// A least-squares context whose residual Jacobian (3 residuals, 3 variables) repeats a pair and
// holds more entries in one row than there are variables.
class JtjSetupTest : public ContextTest {
 protected:
  // The base SetUp has to run first, as the lines after it already write through ctx.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->isLsq = 1;
    // With 7 setupJtjArrays builds its arrays; the skip cases below show that 2, or 7 with
    // algorithm 2 or 3, builds none.
    ctx->hessoptUsed = 7;
    ctx->app_r = 3;
    ctx->app_lsqN = 3;
    // Read in pairs these are (0,2) (2,1) (0,0) (0,2) (0,1) (0,0). Residual 0 holds five entries
    // with two pairs repeated, residual 1 holds none, and the order is unsorted.
    const vector<int64_t> rsds{0, 2, 0, 0, 0, 0};
    const vector<int64_t> vars{2, 1, 0, 2, 1, 0};
    ctx->app_nnzRsdJac = static_cast<int64_t>(rsds.size());
    allocLongArray(ctx, &ctx->app_rsdJacIndexRsds, rsds.size());
    allocLongArray(ctx, &ctx->app_rsdJacIndexVars, vars.size());
    allocDoubleArray(ctx, &ctx->app_rsdJac, rsds.size());
    for (size_t k = 0; k < rsds.size(); k++) {
      ctx->app_rsdJacIndexRsds[k] = rsds[k];
      ctx->app_rsdJacIndexVars[k] = vars[k];
      // Any value other than 1.0 would do: the setup is expected to overwrite it with ones.
      ctx->app_rsdJac[k] = 0.5;
    }
  }
};

TEST_F(JtjSetupTest, BuildsCompressedRowsAndPattern) {
  int32_t jtjSparse = -1;
  ASSERT_EQ(setupJtjArrays(ctx, &jtjSparse), 0);
  EXPECT_EQ(jtjSparse, 0);
  const int64_t *starts = ctx->app_rsdJacCsrRowStarts;
  // Residuals 0, 1 and 2 hold 5, 0 and 1 entries, so the running sums are 0, 5, 5, 6.
  EXPECT_EQ(vector<int64_t>(starts, starts + 4), (vector<int64_t>{0, 5, 5, 6}));
  // Columns are sorted within a row and repeated pairs keep separate slots; they are not merged.
  EXPECT_EQ(vector<int32_t>(ctx->app_rsdJacCsrCols, ctx->app_rsdJacCsrCols + 6),
            (vector<int32_t>{0, 0, 1, 2, 2, 1}));
  EXPECT_EQ(vector<int64_t>(ctx->app_rsdJacCsrCols64, ctx->app_rsdJacCsrCols64 + 6),
            (vector<int64_t>{0, 0, 1, 2, 2, 1}));
  // Gives for each compressed slot the index of its original entry: slots 0 and 1 are the two
  // (0,0) entries, numbers 2 and 5. Equal columns stay in input order, as 0 before 3 for (0,2)
  // also shows.
  EXPECT_EQ(vector<int64_t>(ctx->app_rsdJacCsrMap, ctx->app_rsdJacCsrMap + 6),
            (vector<int64_t>{2, 5, 4, 0, 3, 1}));
  for (int64_t k = 0; k < 6; k++) EXPECT_EQ(ctx->app_rsdJac[k], 1.0);
  EXPECT_EQ(vector<double>(ctx->app_rsdJacCsrValues, ctx->app_rsdJacCsrValues + 6),
            vector<double>(6, 1.0));
  // Row 0 couples all three variables: the full upper triangle.
  ASSERT_EQ(ctx->app_nnzH, 6);
  EXPECT_EQ(vector<int32_t>(ctx->app_hessIndexRows, ctx->app_hessIndexRows + 6),
            (vector<int32_t>{0, 0, 0, 1, 1, 2}));
  EXPECT_EQ(vector<int32_t>(ctx->app_hessIndexCols, ctx->app_hessIndexCols + 6),
            (vector<int32_t>{0, 1, 2, 1, 2, 2}));
}

struct SetupSkipCase {
  std::string name;
  int32_t hessoptUsed;
  int32_t algorithm;
  // Expected output flag. It is 0 both when the arrays are built and when hessoptUsed is 2, so the
  // flag alone does not tell whether arrays exist.
  int32_t jtjSparse;
};
void PrintTo(const SetupSkipCase &c, std::ostream *os) { *os << c.name; }

// Inheriting the fixture reuses its SetUp, which leaves a context that would build the arrays; the
// test then changes the two fields that prevent it. WithParamInterface adds the parameter without
// a second test base class.
class JtjSetupSkipTest : public JtjSetupTest,
                         public ::testing::WithParamInterface<SetupSkipCase> {};

TEST_P(JtjSetupSkipTest, MakesNoArrays) {
  ctx->hessoptUsed = GetParam().hessoptUsed;
  ctx->algorithm = GetParam().algorithm;
  // Starts at -1 so that the comparison shows the flag is written even when nothing is built.
  int32_t jtjSparse = -1;
  EXPECT_EQ(setupJtjArrays(ctx, &jtjSparse), 0);
  EXPECT_EQ(jtjSparse, GetParam().jtjSparse);
  EXPECT_EQ(ctx->app_rsdJacCsrRowStarts, nullptr);
  EXPECT_EQ(ctx->app_hessIndexRows, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JtjSetupSkipTest,
    ::testing::Values(SetupSkipCase{"NotGaussNewton", 2, 1, 0},
                      SetupSkipCase{"ConjugateGradient", 7, 2, 1},
                      SetupSkipCase{"ActiveSet", 7, 3, 1}),
    [](const ::testing::TestParamInfo<SetupSkipCase> &info) { return info.param.name; });

// injectFault reads only the entry and the handle status, so the other fields have no effect here.
// It has static storage, so activeFault may go on pointing to it after the test ends.
const FaultCase kSyprAllocFailure{"", "sypr", 2, true, 1, ""};

TEST_F(JtjSetupTest, StructureFailureFreesTheArrays) {
  activeFault = &kSyprAllocFailure;
  sparseHandleFault = injectFault;
  int32_t jtjSparse = -1;
  // The fault strikes while the pattern is computed from the compressed rows, after those arrays
  // have been made. The failure status must come back as 1, and the pointers must be null again so
  // that a later cleanup does not free them twice.
  EXPECT_EQ(setupJtjArrays(ctx, &jtjSparse), 1);
  sparseHandleFault = nullptr;
  EXPECT_EQ(ctx->app_rsdJacCsrRowStarts, nullptr);
  EXPECT_EQ(ctx->app_rsdJacCsrMap, nullptr);
  EXPECT_EQ(ctx->app_rsdJacCsrValues, nullptr);
}

}  // namespace
