// Sparse products with the Jacobian and the Hessian: every form against a dense reference,
// the handle path and its fallbacks, and the debug bookkeeping.
#include "linalg/sparse_products.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/timers.h"
#include "linalg/sparse_handle.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

using std::vector;

enum Kind { kAv, kATv, kHv };

// A = [[1 0 2 0] [0 0 0 0] [3 4 0 5]] (row 1 empty, columns unordered within rows) and the
// upper triangle of H = [[2 1 0] [1 3 4] [0 4 5]], each in every storage the products take.
struct Matrices {
  static constexpr int32_t r = 3, c = 4, n = 3;
  // Columns within a row are out of order (2, 0 and 3, 0, 1), so a product that relied on sorted
  // columns would give itself away.
  vector<int32_t> aRows{0, 0, 2, 2, 2}, aCols{2, 0, 3, 0, 1};
  vector<double> aValues{2, 1, 5, 3, 4};
  vector<int32_t> hFirst{0, 0, 1, 1, 2}, hSecond{0, 1, 1, 2, 2};
  vector<double> hValues{2, 1, 3, 4, 5};
  vector<int64_t> aStarts{0, 2, 2, 5}, hStarts{0, 2, 4, 5};
  // Index arrays shifted by the base (0 or 1), in the widths the products read.
  vector<int64_t> starts(const vector<int64_t> &s, int base) const {
    vector<int64_t> v(s);
    for (auto &e : v) e += base;
    return v;
  }
  template <class T>
  vector<T> shifted(const vector<int32_t> &idx, int base) const {
    vector<T> v(idx.begin(), idx.end());
    for (auto &e : v) e += base;
    return v;
  }
};

// Reference result, summed straight over the 0-based coordinates. In H an off-diagonal entry
// stands for two places and is added at both, while a diagonal one must count once. For x = (1.5,
// -2, 0.25) H gives (1, -3.5, -6.75). The result has r, c or n entries depending on the kind.
vector<double> denseProduct(Kind kind, const Matrices &m, const vector<double> &x) {
  if (kind == kHv) {
    vector<double> y(m.n, 0.0);
    for (size_t k = 0; k < m.hValues.size(); k++) {
      y[m.hFirst[k]] += m.hValues[k] * x[m.hSecond[k]];
      if (m.hFirst[k] != m.hSecond[k]) y[m.hSecond[k]] += m.hValues[k] * x[m.hFirst[k]];
    }
    return y;
  }
  vector<double> y(kind == kAv ? m.r : m.c, 0.0);
  for (size_t k = 0; k < m.aValues.size(); k++) {
    if (kind == kAv)
      y[m.aRows[k]] += m.aValues[k] * x[m.aCols[k]];
    else
      y[m.aCols[k]] += m.aValues[k] * x[m.aRows[k]];
  }
  return y;
}

struct ProductCase {
  std::string name;
  Kind kind;
  // One signature for all the forms keeps their storage out of the test: each entry shifts the
  // index arrays to the base itself. The lambdas capture nothing, which is what lets them convert
  // to this plain pointer.
  void (*run)(OBX_context *ctx, const Matrices &m, int base, const double *x, double *y);
};
void PrintTo(const ProductCase &c, std::ostream *os) { *os << c.name; }

const ProductCase kProducts[] = {
    {"JacVecMkl", kAv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       // The shifted copies are named locals because the product reads them through raw pointers,
       // so they have to live until it returns.
       const auto s = m.starts(m.aStarts, base);
       const auto cols = m.shifted<int64_t>(m.aCols, base);
       // The 1 after the base asks for a handle made for this call; with 0 the product would use
       // the stored handle, passed here as null. The 5 is the number of entries.
       jacVecMkl(ctx, base, 1, m.c, m.r, 5, nullptr, m.aValues.data(), s.data(), cols.data(), x, y);
     }},
    {"JacVecCsr", kAv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto s = m.starts(m.aStarts, base);
       const auto cols = m.shifted<int32_t>(m.aCols, base);
       jacVecCsr(ctx, base, m.c, m.r, 5, m.aValues.data(), s.data(), cols.data(), x, y);
     }},
    {"CooMatVec", kAv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto rows = m.shifted<int32_t>(m.aRows, base);
       const auto cols = m.shifted<int32_t>(m.aCols, base);
       cooMatVec(ctx, base, 0, m.r, 5, m.aValues.data(), rows.data(), cols.data(), x, y);
     }},
    {"JacTransVecMkl", kATv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto s = m.starts(m.aStarts, base);
       const auto cols = m.shifted<int64_t>(m.aCols, base);
       jacTransVecMkl(ctx, base, 1, m.c, m.r, 5, nullptr, m.aValues.data(), s.data(), cols.data(),
                      x, y);
     }},
    {"JacTransVecCsr", kATv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto s = m.starts(m.aStarts, base);
       const auto cols = m.shifted<int32_t>(m.aCols, base);
       jacTransVecCsr(ctx, base, m.c, m.r, 5, m.aValues.data(), s.data(), cols.data(), x, y);
     }},
    {"CooMatTransVec", kATv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto rows = m.shifted<int32_t>(m.aRows, base);
       const auto cols = m.shifted<int32_t>(m.aCols, base);
       cooMatTransVec(ctx, base, m.c, m.r, 5, m.aValues.data(), rows.data(), cols.data(), x, y);
     }},
    {"CooMatTransVec64", kATv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto rows = m.shifted<int64_t>(m.aRows, base);
       const auto cols = m.shifted<int64_t>(m.aCols, base);
       cooMatTransVec64(ctx, base, m.c, m.r, 5, m.aValues.data(), rows.data(), cols.data(), x, y);
     }},
    {"HessVecCsrMkl", kHv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto s = m.starts(m.hStarts, base);
       const auto cols = m.shifted<int64_t>(m.hSecond, base);
       // Five entries are far below the size at which this product turns to a handle, so both back
       // ends run the built-in loop here. HessianThresholdTest covers the other path.
       hessVecCsrMkl(ctx, base, 1, m.n, nullptr, m.hValues.data(), s.data(), cols.data(), x, y);
     }},
    {"HessVecCsr", kHv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto s = m.starts(m.hStarts, base);
       const auto cols = m.shifted<int32_t>(m.hSecond, base);
       hessVecCsr(ctx, base, m.n, m.hValues.data(), s.data(), cols.data(), x, y);
     }},
    {"CooSymMatVec", kHv,
     [](OBX_context *ctx, const Matrices &m, int base, const double *x, double *y) {
       const auto first = m.shifted<int32_t>(m.hFirst, base);
       const auto second = m.shifted<int32_t>(m.hSecond, base);
       cooSymMatVec(ctx, base, m.n, 5, m.hValues.data(), first.data(), second.data(), x, y);
     }},
};

class SparseProductTest
    : public ContextParamTest<std::tuple<ProductCase, int /*base*/, int /*blasoption*/>> {};

// Same y from 0- and 1-based storage and on either back end; one count and a started slot per
// call under debug 1; y is overwritten, not accumulated.
TEST_P(SparseProductTest, MatchesDenseAndCountsOnce) {
  const auto &[product, base, blasoption] = GetParam();
  Matrices m;
  ctx->blasoption = blasoption;
  ctx->debug = 1;
  // A x reads all four entries, the other kinds only the first three. The numbers are small binary
  // fractions, so the sums are exact in any order and can be compared with ==: row 2 of A x is 15
  // + 4.5 - 8 = 11.5.
  const vector<double> x{1.5, -2, 0.25, 3};
  // A 99 would remain in the sums if a product accumulated, and in row 1 of A x if an empty row
  // were passed over.
  vector<double> y(4, 99.0);
  const int slot = product.kind == kAv ? kWallJacVec : product.kind == kATv ? kWallJacTransVec
                                                                            : kWallHessVec;
  int32_t *counter = product.kind == kAv    ? &ctx->numAvProducts
                     : product.kind == kATv ? &ctx->numATvProducts
                                            : &ctx->numHvProducts;
  FakeClock clock;
  FakeClock::set(1234, 0);
  product.run(ctx, m, base, x.data(), y.data());
  const vector<double> expected = denseProduct(product.kind, m, x);
  EXPECT_EQ(vector<double>(y.begin(), y.begin() + expected.size()), expected);
  EXPECT_EQ(*counter, 1);
  EXPECT_EQ(ctx->timers->wallStart[slot].seconds, 1234);
  // With the check above, this means that the other two counters are still 0.
  EXPECT_EQ(ctx->numAvProducts + ctx->numATvProducts + ctx->numHvProducts, 1);
  EXPECT_EQ(out.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    AllForms, SparseProductTest,
    ::testing::Combine(::testing::ValuesIn(kProducts), ::testing::Values(0, 1),
                       ::testing::Values(0, 1)),
    [](const auto &info) {
      // Gives names such as JacVecMkl_OneBased_Blas1. GoogleTest wants them unique and made only
      // of letters, digits and underscores.
      return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_OneBased" : "_ZeroBased") +
             "_Blas" + std::to_string(std::get<2>(info.param));
    });

using SparseProductEdgeTest = ContextTest;

TEST_F(SparseProductEdgeTest, EmptyMatrixGivesZeroAndStillCounts) {
  ctx->debug = 1;
  const int64_t starts[] = {0, 0, 0};
  const double x[] = {1, 1, 1};
  double y[3] = {5, 5, 5};
  const SparseHandleCounters before = sparseHandleCounters();
  // All starts are 0, so there is no entry to read and the values and columns may be null. The
  // result must still be cleared, over c = 3 entries here and over r = 2 in the product below.
  jacTransVecMkl(ctx, 0, 1, 3, 2, 0, nullptr, nullptr, starts, nullptr, x, y);
  EXPECT_EQ(vector<double>(y, y + 3), (vector<double>{0, 0, 0}));
  EXPECT_EQ(ctx->numATvProducts, 1);
  jacVecMkl(ctx, 0, 1, 0, 2, 0, nullptr, nullptr, starts, nullptr, x, y);
  EXPECT_EQ(vector<double>(y, y + 2), (vector<double>{0, 0}));
  EXPECT_EQ(ctx->numAvProducts, 1);
  EXPECT_EQ(sparseHandleCounters().create, before.create);  // no handle for an empty matrix
}

// The timing slots run for empty products too, the Hessian one included.
TEST_F(SparseProductEdgeTest, EmptyProductsStillRunTheirSlots) {
  ctx->debug = 1;
  FakeClock clock;
  // The clock moves on between readings, so a slot that is both started and stopped gets a
  // positive total. With a standing clock the total would be 0 either way.
  FakeClock::setStep(1000);
  const int64_t starts[] = {0, 0, 0};
  const double x[] = {1, 1, 1};
  double y[3] = {5, 5, 5};
  jacTransVecMkl(ctx, 0, 1, 3, 2, 0, nullptr, nullptr, starts, nullptr, x, y);
  jacVecMkl(ctx, 0, 1, 3, 2, 0, nullptr, nullptr, starts, nullptr, x, y);
  // Here even the dimension is 0; a return ahead of the timing calls would leave this slot at 0.
  hessVecCsrMkl(ctx, 0, 1, 0, nullptr, nullptr, starts, nullptr, x, y);
  EXPECT_EQ(ctx->numHvProducts, 1);
  for (int slot : {kWallJacVec, kWallJacTransVec, kWallHessVec})
    EXPECT_GT(ctx->timers->wallTotal[slot], 0.0f) << slot;
}

TEST_F(SparseProductEdgeTest, CoordinateProductsSkipRowsOutOfRange) {
  const double values[] = {1, 10, 100, 1000};
  const int32_t rows0[] = {-1, 0, 2, 1};  // r = 2: rows -1 and 2 are skipped
  const int32_t rows1[] = {0, 1, 3, 2};
  const int32_t cols0[] = {0, 1, 0, 0};
  const int32_t cols1[] = {1, 2, 1, 1};
  const double x[] = {1, 2};
  double y0[2], y1[2];
  // Only (0, 1) = 10 and (1, 0) = 1000 are in range, so y = (10 * 2, 1000 * 1). The 1-based arrays
  // hold the same entries plus 1, where rows 0 and 3 are the ones outside.
  cooMatVec(ctx, 0, 2, 2, 4, values, rows0, cols0, x, y0);
  cooMatVec(ctx, 1, 2, 2, 4, values, rows1, cols1, x, y1);
  EXPECT_EQ(vector<double>(y0, y0 + 2), (vector<double>{20, 1000}));
  EXPECT_EQ(vector<double>(y1, y1 + 2), (vector<double>{20, 1000}));
  // Transposed, the row index picks from x instead of y, so the range check guards a read: y =
  // (1000 * 2, 10 * 1).
  cooMatTransVec(ctx, 0, 2, 2, 4, values, rows0, cols0, x, y0);
  EXPECT_EQ(vector<double>(y0, y0 + 2), (vector<double>{2000, 10}));
}

TEST_F(SparseProductEdgeTest, SymmetricAddAccumulates) {
  const double values[] = {2, 1};
  const int32_t first[] = {0, 0};
  const int32_t second[] = {0, 1};
  const double x[] = {1, 3};
  double y[] = {10, 20};
  // H = [[2 1] [1 0]] times (1, 3) is (5, 1), and each call adds that to y, unlike cooSymMatVec,
  // which overwrites.
  cooSymMatVecAdd(ctx, 0, 0, 2, values, first, second, x, y);
  EXPECT_EQ(vector<double>(y, y + 2), (vector<double>{15, 21}));
  cooSymMatVecAdd(ctx, 0, 0, 2, values, first, second, x, y);
  EXPECT_EQ(vector<double>(y, y + 2), (vector<double>{20, 22}));
}

TEST_F(SparseProductEdgeTest, StoredHandleIsUsedAndKept) {
  Matrices m;
  const auto cols = vector<int64_t>(m.aCols.begin(), m.aCols.end());
  SparseMatrix *handle = nullptr;
  // The handle is made outside the product and stays the caller's to destroy, as the last line
  // does.
  ASSERT_EQ(sparseCreateCsr(&handle, 0, m.r, m.c, m.aStarts.data(), m.aStarts.data() + 1,
                            const_cast<int64_t *>(cols.data()), m.aValues.data()),
            0);
  const vector<double> x{1, 2, 3, 4};
  vector<double> y(3);
  const SparseHandleCounters before = sparseHandleCounters();
  // Flag 0 with a stored handle means one product through it, with nothing made or destroyed. The
  // result is (6 + 1, 0, 20 + 3 + 8) = (7, 0, 31).
  jacVecMkl(ctx, 0, 0, m.c, m.r, 5, &handle, m.aValues.data(), m.aStarts.data(), cols.data(),
            x.data(), y.data());
  EXPECT_EQ(y, denseProduct(kAv, m, x));
  const SparseHandleCounters after = sparseHandleCounters();
  EXPECT_EQ(after.mv - before.mv, 1);
  EXPECT_EQ(after.create - before.create, 0);
  EXPECT_EQ(after.destroy - before.destroy, 0);
  EXPECT_EQ(sparseDestroy(handle), 0);
}

// The stored residual-Jacobian handles go with the context (the sanitizer build checks leaks).
TEST_F(SparseProductEdgeTest, StoredHandlesAreReleasedWithTheContext) {
  Matrices m;
  vector<int64_t> cols(m.aCols.begin(), m.aCols.end());
  ASSERT_EQ(sparseCreateCsr(&ctx->rsdJacHandle, 0, m.r, m.c, m.aStarts.data(),
                            m.aStarts.data() + 1, cols.data(), m.aValues.data()),
            0);
  ASSERT_EQ(sparseCreateCsr(&ctx->rsdJacTransHandle, 0, m.r, m.c, m.aStarts.data(),
                            m.aStarts.data() + 1, cols.data(), m.aValues.data()),
            0);
  // Taken just before the free, so the difference of 2 comes from the context's two handles alone.
  const int64_t before = sparseHandleCounters().destroy;
  OBX_free(&ctx);
  EXPECT_EQ(sparseHandleCounters().destroy - before, 2);
}

TEST_F(SparseProductEdgeTest, MissingStoredHandleFallsBackWithMessage) {
  Matrices m;
  ctx->debug = 1;
  const auto cols = vector<int64_t>(m.aCols.begin(), m.aCols.end());
  SparseMatrix *missing = nullptr;
  const vector<double> x{1, 2, 3, 4};
  vector<double> y(4);
  // A pointer to a null handle makes the handle path fail. The built-in loop then delivers the
  // right y, and the only trace is the message under debug 1.
  jacVecMkl(ctx, 0, 0, m.c, m.r, 5, &missing, m.aValues.data(), m.aStarts.data(), cols.data(),
            x.data(), y.data());
  EXPECT_EQ(vector<double>(y.begin(), y.begin() + 3), denseProduct(kAv, m, x));
  EXPECT_EQ(out.text, " ERROR: mkl_sparse_d_mv (Av)\n");
  out.text.clear();
  // Here the handle pointer itself is null, which has to end the same way as a null handle.
  jacTransVecMkl(ctx, 0, 0, m.c, m.r, 5, nullptr, m.aValues.data(), m.aStarts.data(), cols.data(),
                 x.data(), y.data());
  EXPECT_EQ(y, denseProduct(kATv, m, x));
  EXPECT_EQ(out.text, " ERROR: mkl_sparse_d_mv (ATv)\n");
  ctx->debug = 0;
  out.text.clear();
  jacVecMkl(ctx, 0, 0, m.c, m.r, 5, &missing, m.aValues.data(), m.aStarts.data(), cols.data(),
            x.data(), y.data());
  EXPECT_EQ(out.text, "");  // only traced under debug 1
}

// The hook is a plain function pointer and cannot carry data, so the entry to fail is passed
// through this variable. Set it before installing the hook, as strcmp needs a real string.
const char *failingEntry = nullptr;
int32_t failNamedEntry(const char *entry) {
  return strcmp(entry, failingEntry) == 0 ? kSparseExecutionFailed : 0;
}

class HandleFailureTest : public ContextParamTest<const char *> {};

// Any failing handle call (creation, product, destruction) gives one message and the
// built-in result.
TEST_P(HandleFailureTest, FallsBackToBuiltInLoop) {
  Matrices m;
  ctx->debug = 1;
  const auto cols = vector<int64_t>(m.aCols.begin(), m.aCols.end());
  const vector<double> x{1, 2, 3};
  vector<double> y(4);
  failingEntry = GetParam();
  sparseHandleFault = failNamedEntry;
  // Flag 1 takes the call through creation, product and destruction, so each name is reached. When
  // destruction fails, y already holds a result; the loop has to overwrite it, or the expected
  // (10, 12, 2, 15) would come out doubled.
  jacTransVecMkl(ctx, 0, 1, m.c, m.r, 5, nullptr, m.aValues.data(), m.aStarts.data(), cols.data(),
                 x.data(), y.data());
  // Removed right after the call, because the hook is global and would reach whatever uses handles
  // next.
  sparseHandleFault = nullptr;
  EXPECT_EQ(y, denseProduct(kATv, m, x));
  EXPECT_EQ(out.text, " ERROR: mkl_sparse_d_mv (ATv)\n");
}

INSTANTIATE_TEST_SUITE_P(Entries, HandleFailureTest,
                         ::testing::Values("create", "mv", "destroy"),
                         [](const auto &info) { return std::string(info.param); });

// H = [[0 s] [s 0]] with s spread over `entries` stored entries of row 0 (repeats add up).
class LargeHessian {
 public:
  // Every entry is 1.0 in column 1 of row 0, so s equals the number of entries and the matrix can
  // pass a size limit while its dimension stays 2.
  explicit LargeHessian(int64_t entries)
      : starts_{0, entries, entries}, cols_(entries, 1), values_(entries, 1.0) {}
  void multiply(OBX_context *ctx, double *y) const {
    const double x[] = {2, 3};
    // With x = (2, 3) the result is (3s, 2s). No stored handle is given, so the product decides by
    // itself whether to make one.
    hessVecCsrMkl(ctx, 0, 1, 2, nullptr, values_.data(), starts_.data(), cols_.data(), x, y);
  }

 private:
  vector<int64_t> starts_;
  vector<int64_t> cols_;
  vector<double> values_;
};

class HessianThresholdTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    savedThreads_ = omp_get_max_threads();
    savedDynamic_ = omp_get_dynamic();
    // With dynamic adjustment on, the runtime may use fewer threads than requested, and the choice
    // under test depends on their number. TearDown restores this setting and the thread count.
    omp_set_dynamic(0);
  }
  void TearDown() override {
    omp_set_num_threads(savedThreads_);
    omp_set_dynamic(savedDynamic_);
    ContextTest::TearDown();
  }
  // Counts the products that went through a handle: 1 means the handle path, 0 the built-in loop.
  int64_t handleProducts(const LargeHessian &h, int threads, double *y) {
    omp_set_num_threads(threads);
    const int64_t before = sparseHandleCounters().mv;
    h.multiply(ctx, y);
    return sparseHandleCounters().mv - before;
  }
  int savedThreads_ = 1;
  int savedDynamic_ = 0;
};

TEST_F(HessianThresholdTest, HandleOnlyForLargeMatricesOnSeveralThreads) {
  const LargeHessian below(999999), at(1000000);
  double y[2];
  EXPECT_EQ(handleProducts(below, 2, y), 0);
  EXPECT_EQ(y[0], 999999.0 * 3);
  EXPECT_EQ(handleProducts(at, 2, y), 1);
  EXPECT_EQ(y[0], 1000000.0 * 3);
  EXPECT_EQ(y[1], 1000000.0 * 2);
  // The matrix is large enough but there is a single thread; the last case has two threads but
  // blasoption 0. Either one is enough to keep the handle out.
  EXPECT_EQ(handleProducts(at, 1, y), 0);
  ctx->blasoption = 0;
  EXPECT_EQ(handleProducts(at, 2, y), 0);
}

TEST_F(HessianThresholdTest, FailedHandleProductFallsBack) {
  const LargeHessian at(1000000);
  ctx->debug = 1;
  failingEntry = "mv";
  sparseHandleFault = failNamedEntry;
  double y[2];
  // The returned count is ignored: a refused product is counted like a successful one, so it would
  // not tell the paths apart. The value and the message do.
  handleProducts(at, 2, y);
  sparseHandleFault = nullptr;
  EXPECT_EQ(y[0], 1000000.0 * 3);
  EXPECT_EQ(out.text, " ERROR: mkl_sparse_d_mv (Hv)\n");
}

}  // namespace
