// Choice of back end by the BLAS wrappers and the double copy, and agreement of the CBLAS and
// BLIS back ends with the own loops (negative increments included).
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/vector.h"
#include "linalg/blas.h"
#include "linalg/blas_loader.h"
#include "support/test_support.h"

namespace {

// Runs BLAS wrappers on small seeded data to check which back end served each call and whether the
// linked back ends agree with the own loops. The table from workloads() drives both checks. The
// fixture's backends() runs the entries under a recorder and returns one code per entry in table
// order: 0 for the own loops, 1 for CBLAS, 2 for the loaded table, 3 for BLIS. The agreement test
// instead compares the returned numbers on a context of its own. The choice rests on state in the
// context (blasoption, blasLoaded and blasTable), so each test sets these before it runs a
// workload.
std::vector<double> randomVector(size_t n, unsigned seed, double shift = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (double &x : v) x = dist(rng) + shift;
  return v;
}

// One call of a wrapper on fixed data; returns what it computed.
struct Workload {
  std::string name;     // test name
  // Two workloads can share a routine: Dscal and Dscal64 are both recorded as dscal,
  // CopyDoubleVector as dcopy.
  std::string routine;  // the name the back-end recorder sees
  // Decides the code expected under blasoption 3. Where it is false, the call goes to a loaded
  // table (2) or, without one, to the own loops (0).
  bool hasBlis;
  // Builds its inputs anew on each call, so an in-place result never feeds the next run and two
  // runs can be compared entry by entry.
  std::function<std::vector<double>(OBX_context *)> run;
};

// Array lengths are exact: 1 + (n - 1) * |inc| for a vector, leading dimension times stored
// columns for a matrix. A changed size or increment needs its length changed too. Outputs are
// returned whole, with gaps and padding rows, so a stray write there shows up in the comparison.
std::vector<Workload> workloads() {
  using V = std::vector<double>;
  using C = OBX_context *;
  return {
      {"Dasum", "dasum", false,
       [](C c) {
         // Nine elements at stride 2 span 1 + 8 * 2 = 17 doubles.
         V x = randomVector(17, 1);
         return V{blasDasum(c, 9, x.data(), 2)};
       }},
      {"Daxpy", "daxpy", true,
       [](C c) {
         V x = randomVector(13, 2), y = randomVector(7, 3);
         // By the BLAS convention a negative increment starts at the far end: x[12] goes with y[0]
         // and x[0] with y[6].
         blasDaxpy(c, 7, x.data(), -2, y.data(), 1, 0.3);
         return y;
       }},
      {"Dcopy", "dcopy", true,
       [](C c) {
         V x = randomVector(7, 4), y(13, 0.0);
         blasDcopy(c, 7, x.data(), 1, y.data(), -2);
         return y;
       }},
      {"Ddot", "ddot", true,
       [](C c) {
         V x = randomVector(9, 5), y = randomVector(17, 6);
         return V{blasDdot(c, 9, x.data(), -1, y.data(), 2)};
       }},
      {"Dnrm2", "dnrm2", true,
       [](C c) {
         V x = randomVector(9, 7);
         return V{blasDnrm2(c, 9, x.data(), 1)};
       }},
      {"Dscal", "dscal", true,
       [](C c) {
         V x = randomVector(13, 8);
         blasDscal(c, 7, x.data(), 2, -1.5);
         return x;
       }},
      {"Dscal64", "dscal", true,
       [](C c) {
         V x = randomVector(7, 9);
         blasDscal64(c, 7, x.data(), 1, 2.5);
         return x;
       }},
      {"Dswap", "dswap", true,
       [](C c) {
         V x = randomVector(5, 10), y = randomVector(9, 11);
         blasDswap(c, 5, x.data(), -1, y.data(), 2);
         // The swap changes both vectors, so both are returned, 5 + 9 = 14 entries.
         x.insert(x.end(), y.begin(), y.end());
         return x;
       }},
      {"Dgemv", "dgemv", true,
       [](C c) {
         const int32_t m = 4, n = 3, lda = 5, incx = -1, incy = 2;
         const double alpha = 0.7, beta = 1.3;
         // With the transpose, x has m = 4 entries and y has n = 3 at stride 2, hence 5 doubles.
         // The leading dimension 5 leaves one padding row under the four rows of A.
         V A = randomVector(15, 12), x = randomVector(4, 13), y = randomVector(5, 14);
         blasDgemv(c, kBlasTrans, &m, &n, &alpha, A.data(), &lda, x.data(), &incx, &beta,
                   y.data(), &incy);
         return y;
       }},
      {"DgemvByValue", "dgemv", true,
       [](C c) {
         // Here A is stored by rows: three rows with leading dimension 5 take 15 doubles, though
         // each uses four.
         V A = randomVector(15, 15), x = randomVector(7, 16), y = randomVector(3, 17);
         blasDgemvByValue(c, kBlasNoTrans, 3, 4, A.data(), 3, 0.5, -1.0, 5, x.data(), 2, y.data(),
                          -1);
         return y;
       }},
      {"Dtpsv", "dtpsv", false,
       [](C c) {
         const int32_t n = 4, incx = -2;
         // The shift moves the entries from around zero to between 2 and 4, so the solve never
         // divides by a tiny diagonal. The packed triangle of order 4 has 4 * 5 / 2 = 10 entries.
         V ap = randomVector(10, 18, 3.0), x = randomVector(7, 19);
         blasDtpsv(c, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &n, ap.data(), x.data(), &incx);
         return x;
       }},
      {"Dtrmv", "dtrmv", true,
       [](C c) {
         const int32_t n = 4, lda = 5, incx = -1;
         V A = randomVector(20, 20), x = randomVector(4, 21);
         blasDtrmv(c, kBlasLower, kBlasTrans, kBlasUnit, &n, A.data(), &lda, x.data(), &incx);
         return x;
       }},
      {"Dger", "dger", true,
       [](C c) {
         const int32_t m = 4, n = 3, incx = -1, incy = 2, lda = 5;
         const double alpha = -0.4;
         V x = randomVector(4, 22), y = randomVector(5, 23), A = randomVector(15, 24);
         blasDger(c, &m, &n, &alpha, x.data(), &incx, y.data(), &incy, A.data(), &lda);
         return A;
       }},
      {"Dspmv", "dspmv", false,
       [](C c) {
         const int32_t n = 4, incx = 2, incy = -1;
         const double alpha = 1.1, beta = 0.0;
         V ap = randomVector(10, 25), x = randomVector(7, 26), y(4, 0.0);
         blasDspmv(c, kBlasLower, &n, &alpha, ap.data(), x.data(), &incx, &beta, y.data(), &incy);
         return y;
       }},
      {"Dsbmv", "dsbmv", false,
       [](C c) {
         const int32_t n = 5, k = 2, lda = 3, inc = 1;
         const double alpha = 1.0, beta = 0.5;
         // Band storage keeps the diagonal and k = 2 superdiagonals, so three rows for each of
         // five columns.
         V A = randomVector(15, 27), x = randomVector(5, 28), y = randomVector(5, 29);
         blasDsbmv(c, kBlasUpper, &n, &k, &alpha, A.data(), &lda, x.data(), &inc, &beta,
                   y.data(), &inc);
         return y;
       }},
      {"Dgemm", "dgemm", true,
       [](C c) {
         const int32_t m = 3, n = 4, k = 5, lda = 6, ldb = 6, ldc = 4;
         const double alpha = 0.5, beta = -1.0;
         // A is transposed, so it is stored as k x m, 6 * 3 = 18 doubles with its padding row.
         V A = randomVector(18, 30), B = randomVector(24, 31), Cm = randomVector(16, 32);
         blasDgemm(c, kBlasTrans, kBlasNoTrans, &m, &n, &k, &alpha, A.data(), &lda, B.data(),
                   &ldb, &beta, Cm.data(), &ldc);
         return Cm;
       }},
      {"Dtrmm", "dtrmm", true,
       [](C c) {
         const int32_t m = 3, n = 4, lda = 4, ldb = 3;
         const double alpha = 2.0;
         // A stands on the right, so its order is n = 4, not m = 3.
         V A = randomVector(16, 33), B = randomVector(12, 34);
         blasDtrmm(c, kBlasRight, kBlasUpper, kBlasTrans, kBlasNonUnit, &m, &n, &alpha, A.data(),
                   &lda, B.data(), &ldb);
         return B;
       }},
      {"Dtrsm", "dtrsm", true,
       [](C c) {
         const int32_t m = 4, n = 3, lda = 4, ldb = 5;
         const double alpha = -1.0;
         V A = randomVector(16, 35, 3.0), B = randomVector(15, 36);
         blasDtrsm(c, kBlasLeft, kBlasLower, kBlasNoTrans, kBlasNonUnit, &m, &n, &alpha, A.data(),
                   &lda, B.data(), &ldb);
         return B;
       }},
      {"Dsyrk", "dsyrk", true,
       [](C c) {
         const int32_t n = 4, k = 3, lda = 3, ldc = 4;
         const double alpha = 1.0, beta = 0.0;
         // The routine writes one triangle; the other must come back as the zeros set here.
         V A = randomVector(12, 37), Cm(16, 0.0);
         blasDsyrk(c, kBlasLower, kBlasTrans, &n, &k, &alpha, A.data(), &lda, &beta, Cm.data(),
                   &ldc);
         return Cm;
       }},
      {"CopyDoubleVector", "dcopy", true,
       [](C c) {
         V x = randomVector(13, 38), y(7, 0.0);
         copyDoubleVector(c, 7, x.data(), -2, y.data(), 1);
         return y;
       }},
  };
}

class BlasDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new(); }
  void TearDown() override { OBX_free(&ctx); }
  // Runs every workload and returns the back end each one used.
  std::vector<int> backends() {
    std::vector<int> used;
    for (const Workload &w : workloads()) {
      // A recorder per workload keeps an earlier call of the same routine from being taken for
      // this one.
      BlasBackendRecorder recorder;
      w.run(ctx);
      used.push_back(recorder.backendOf(w.routine));
    }
    return used;
  }
  // Loads the fake library whose table then serves blasoption 2 (and stays when it changes).
  void loadFullFakeLibrary() {
    ctx->blasoption = 2;
    // A test may have set the flag to 1 to pass the choice off as resolved, as the dscal test does
    // before it loads.
    ctx->blasLoaded = 0;
    blasLoadLibrary(ctx, &ctx->blasoption, FAKE_BLAS_FULL, &ctx->blasLoaded, &ctx->blasTable);
    ASSERT_NE(ctx->blasTable, nullptr);
    ASSERT_NE(ctx->blasTable->dgemm, nullptr);
  }
  OBX_context *ctx = nullptr;
};

// The default blasoption 1 is not enough to reach CBLAS; the wrappers also wait for blasLoaded.
TEST_F(BlasDispatchTest, BeforeTheFirstLoadEveryWrapperRunsItsOwnLoops) {
  ASSERT_EQ(ctx->blasoption, 1);
  ASSERT_EQ(ctx->blasLoaded, 0);
  for (int backend : backends()) EXPECT_EQ(backend, 0);
}

TEST_F(BlasDispatchTest, BlisServesOnlyTheWrappersItHas) {
  ctx->blasoption = 3;
  ctx->blasLoaded = 1;
  const std::vector<int> used = backends();
  const std::vector<Workload> all = workloads();
  for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(used[i], all[i].hasBlis ? 3 : 0) << all[i].name;
}

// With blasoption 3 the four wrappers without a BLIS routine call a table left by a load.
TEST_F(BlasDispatchTest, StaleTableServesTheWrappersWithoutBlis) {
  loadFullFakeLibrary();
  ctx->blasoption = 3;
  const std::vector<int> used = backends();
  const std::vector<Workload> all = workloads();
  // The four that fall to the table are dasum, dtpsv, dspmv and dsbmv.
  for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(used[i], all[i].hasBlis ? 3 : 2) << all[i].name;
}

TEST_F(BlasDispatchTest, LoadedLibraryServesEveryWrapper) {
  loadFullFakeLibrary();
  for (int backend : backends()) EXPECT_EQ(backend, 2);
}

// Under option 4 the wrappers use CBLAS except dscal, which runs the own loops, or the table once
// a library is loaded.
TEST_F(BlasDispatchTest, ScalGoesToCblasOnlyForOption1) {
  ctx->blasLoaded = 1;
  ctx->blasoption = 4;
  const std::vector<int> used = backends();
  const std::vector<Workload> all = workloads();
  for (size_t i = 0; i < all.size(); i++)
    EXPECT_EQ(used[i], all[i].routine == "dscal" ? 0 : 1) << all[i].name;
  loadFullFakeLibrary();
  // The load needed blasoption 2, so 4 is put back before the call under test.
  ctx->blasoption = 4;
  BlasBackendRecorder recorder;
  double x[2] = {1, 2};
  blasDscal(ctx, 2, x, 1, 3.0);
  EXPECT_EQ(recorder.backendOf("dscal"), 2);
}

struct OptionCase {
  std::string name;
  int blasoption;
  int backend;
};

class BlasOptionTest : public BlasDispatchTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(BlasOptionTest, EveryWrapperTakesTheSameBackEnd) {
  ctx->blasoption = GetParam().blasoption;
  // Setting the flag by hand bypasses the loader, which would turn option 2 without a library into
  // 0 before the wrappers saw it.
  ctx->blasLoaded = 1;
  for (int backend : backends()) EXPECT_EQ(backend, GetParam().backend);
}

INSTANTIATE_TEST_SUITE_P(Options, BlasOptionTest,
                         ::testing::Values(OptionCase{"OwnLoops", 0, 0}, OptionCase{"Intel", 1, 1},
                                           OptionCase{"DynamicWithoutTable", 2, 0},
                                           OptionCase{"OutsideTheKnownValues", 7, 0}),
                         [](const ::testing::TestParamInfo<OptionCase> &info) {
                           return info.param.name;
                         });

// The linked back ends compute what the own loops compute (up to rounding).
class BackEndAgreementTest : public ::testing::TestWithParam<Workload> {};

TEST_P(BackEndAgreementTest, CblasAndBlisAgreeWithOwnLoops) {
  OBX_context *ctx = OBX_new();
  // Without this flag options 1 and 3 would fall back to the own loops, and the test would compare
  // them with themselves.
  ctx->blasLoaded = 1;
  ctx->blasoption = 0;
  const std::vector<double> own = GetParam().run(ctx);
  // For workloads without a BLIS routine, option 3 repeats the own loops, so only option 1 tests
  // something new there.
  for (int option : {1, 3}) {
    ctx->blasoption = option;
    const std::vector<double> other = GetParam().run(ctx);
    ASSERT_EQ(other.size(), own.size());
    // Starting at 1 makes the tolerance absolute for small results and relative for large ones: a
    // largest entry of 8 allows 8e-13.
    double scale = 1.0;
    for (double v : own) scale = std::max(scale, fabs(v));
    for (size_t i = 0; i < own.size(); i++)
      EXPECT_NEAR(other[i], own[i], 1e-13 * scale) << "blasoption " << option << ", entry " << i;
  }
  OBX_free(&ctx);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, BackEndAgreementTest, ::testing::ValuesIn(workloads()),
                         [](const ::testing::TestParamInfo<Workload> &info) {
                           // GoogleTest needs unique names here, which the routine could not give,
                           // since dscal and dcopy occur twice.
                           return info.param.name;
                         });

}  // namespace
