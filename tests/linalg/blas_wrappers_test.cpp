// Behaviour of the BLAS wrappers on their own loops: results the callers rely on, quick returns,
// parameter checks and the debug profiling.
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/timers.h"
#include "linalg/blas.h"
#include "support/test_constants.h"
#include "support/test_support.h"
#include "support/context_fixture.h"

namespace {

using BlasWrapperTest = ContextTest;

// The transpose code refers to the matrix as its rows are written here. Transposed, it sums the
// columns: 1 + 4, 2 + 5 and 3 + 6 give 5, 7 and 9.
TEST_F(BlasWrapperTest, GemvByValueReadsTheMatrixByRows) {
  const double A[] = {1, 2, 3, 4, 5, 6};  // 2 x 3, stored by rows
  const double x[] = {1, 1};
  // The NaNs prove that beta 0 overwrites y without reading it, since 0 * NaN would stay NaN.
  double y[] = {kNan, kNan, kNan};
  blasDgemvByValue(ctx, kBlasTrans, 2, 3, A, 2, 1.0, 0.0, 3, x, 1, y, 1);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{5, 7, 9}));
  const double z[] = {1, 0, 2};
  blasDgemvByValue(ctx, kBlasNoTrans, 2, 3, A, 2, 2.0, 1.0, 3, z, 1, y, 1);
  // Row 1 times z is 1 + 3 * 2 = 7 and row 2 is 4 + 6 * 2 = 16; alpha doubles them and beta 1 adds
  // the 5 and 7 left by the first call. The result has two elements, so y[2] keeps its 9.
  EXPECT_EQ(y[0], 5 + 2 * 7.0);
  EXPECT_EQ(y[1], 7 + 2 * 16.0);
  EXPECT_EQ(y[2], 9.0);
}

// -3 and 3 tie in magnitude, and the earlier one wins. A search over no elements also gives 0,
// even with a null pointer, so the caller has to tell that case from a hit on the first element by
// the length.
TEST_F(BlasWrapperTest, IdamaxGivesFirstLargestZeroBased) {
  const double x[] = {1, -3, 3};
  EXPECT_EQ(blasIdamax(ctx, 3, x, 1), 1);
  EXPECT_EQ(blasIdamax(ctx, 1, x + 1, 1), 0);
  EXPECT_EQ(blasIdamax(ctx, 0, nullptr, 1), 0);
  const double withNaN[] = {1, kNan, 2};
  // A comparison with NaN is false, so the NaN in the middle never becomes the maximum and the 2
  // after it is found.
  EXPECT_EQ(blasIdamax(ctx, 3, withNaN, 1), 2);
  // The result counts steps, not array slots: the 3 sits at x[2] but is the second element
  // visited.
  EXPECT_EQ(blasIdamax(ctx, 2, x, 2), 1);  // elements 1 and 3
}

TEST_F(BlasWrapperTest, Nrm2UsesTheScaledSumAndFlagsNaN) {
  const double x[] = {3, 0, 4};
  EXPECT_EQ(blasDnrm2(ctx, 3, x, 1), 5.0);
  EXPECT_EQ(blasDnrm2(ctx, 2, x, 2), 5.0);
  // The square of 3e200 is beyond the range of a double, so a plain sum of squares would give
  // infinity. Scaling by the largest magnitude keeps the sum small.
  const double big[] = {3e200, 4e200};
  EXPECT_DOUBLE_EQ(blasDnrm2(ctx, 2, big, 1), 5e200);
  // A NaN in the input comes back as the finite value 1e100, so callers must compare with that
  // number; isnan on the result does not detect it.
  const double withNaN[] = {1, kNan};
  EXPECT_EQ(blasDnrm2(ctx, 2, withNaN, 1), 1e100);
  const double single[] = {-7};
  EXPECT_EQ(blasDnrm2(ctx, 1, single, 1), 7.0);
  // An increment of 0 gives norm 0, whatever the elements hold.
  EXPECT_EQ(blasDnrm2(ctx, 2, x, 0), 0.0);
}

// Scaling by 0 really multiplies instead of storing zeros, so a NaN survives and stays visible to
// later checks. The -2 becomes -0.0, which compares equal to 0.0.
TEST_F(BlasWrapperTest, ScalByZeroKeepsNaN) {
  double x[] = {kNan, 5, -2};
  blasDscal(ctx, 3, x, 1, 0.0);
  EXPECT_TRUE(isnan(x[0]));
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.0);
  double y[] = {1, kNan};
  blasDscal64(ctx, 2, y, 1, 0.0);
  EXPECT_TRUE(isnan(y[1]));
}

// An alpha of 0 must return before x is used: 0 * NaN would otherwise turn y[0] into NaN.
TEST_F(BlasWrapperTest, AxpyWithZeroAlphaLeavesY) {
  const double x[] = {kNan, 1};
  double y[] = {2, 3};
  blasDaxpy(ctx, 2, x, 1, y, 1, 0.0);
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[1], 3.0);
}

// With alpha 0 the matrix plays no part and beta alone decides. Beta 1 leaves y as it is, NaN
// included, and returns without being counted. Beta 0 stores zeros, which clears the NaN, unlike
// blasDscal with factor 0, and counts as a call.
TEST_F(BlasWrapperTest, GemvBetaRules) {
  ctx->debug = 1;
  const int32_t m = 2, n = 2, one = 1;
  const double A[] = {1, 2, 3, 4}, x[] = {1, 1};
  double y[] = {kNan, 7};
  const double zero = 0.0, unit = 1.0;
  blasDgemv(ctx, kBlasNoTrans, &m, &n, &zero, A, &m, x, &one, &unit, y, &one);
  EXPECT_TRUE(isnan(y[0]));
  EXPECT_EQ(ctx->blasCallCount, 0);
  blasDgemv(ctx, kBlasNoTrans, &m, &n, &zero, A, &m, x, &one, &zero, y, &one);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 0.0);
  EXPECT_EQ(ctx->blasCallCount, 1);
}

// With increment -1 the first element of x is paired with the last slot of y, so 1, 2, 3 arrive as
// 3, 2, 1. In the dot product x is read as 3, 2, 1 against 1, 10, 100, which gives 123.
TEST_F(BlasWrapperTest, NegativeIncrementWalksFromTheFarEnd) {
  const double x[] = {1, 2, 3};
  double y[] = {0, 0, 0};
  blasDaxpy(ctx, 3, x, 1, y, -1, 1.0);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{3, 2, 1}));
  const double w[] = {1, 10, 100};
  EXPECT_EQ(blasDdot(ctx, 3, x, -1, w, 1), 3 + 20 + 100.0);
}

TEST_F(BlasWrapperTest, BadParameterIsCountedTimedAndLeavesY) {
  FakeClock clock;
  FakeClock::setStep(250000);
  ctx->debug = 1;
  const int32_t m = 2, n = 2, one = 1;
  const double A[] = {1, 2, 3, 4}, x[] = {1, 1}, alpha = 1.0, beta = 0.0;
  double y[] = {8, 9};
  // 5 is no transpose code, and trans is argument 1. Beta is 0, so y would have been overwritten
  // had the call gone past the check; 8 and 9 show that it did not.
  blasDgemv(ctx, 5, &m, &n, &alpha, A, &m, x, &one, &beta, y, &one);
  EXPECT_EQ(out.text, "WARNING:  Bad parameter for dgemv: 1\n");
  EXPECT_EQ(y[0], 8.0);
  EXPECT_EQ(y[1], 9.0);
  // A rejected call still goes through the profiling: it is counted once and adds one clock step,
  // 250000 microseconds or 0.25 seconds.
  EXPECT_EQ(ctx->blasCallCount, 1);
  EXPECT_FLOAT_EQ(ctx->timers->wallTotal[kWallBlas], 0.25f);
}

// The transpose code 7 is invalid, yet m = 0 ends the call first, so there is no warning and no
// count. The GemmTransa case below passes the same 7 with sizes of 2 and gets the warning.
TEST_F(BlasWrapperTest, ZeroSizeReturnsBeforeChecksAndCounting) {
  ctx->debug = 1;
  const int32_t zero = 0, two = 2;
  const double alpha = 1.0, beta = 0.0;
  double C[4] = {};
  blasDgemm(ctx, 7, kBlasNoTrans, &zero, &two, &two, &alpha, C, &two, C, &two, &beta, C, &two);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(ctx->blasCallCount, 0);
}

// Debug stays at the value the fixture gives it. The fake clock moves by a step, so a timed call
// would leave a total other than 0.
TEST_F(BlasWrapperTest, DebugZeroNeitherCountsNorTimes) {
  FakeClock clock;
  FakeClock::setStep(1000);
  const double x[] = {1, 2};
  blasDasum(ctx, 2, x, 1);
  EXPECT_EQ(ctx->blasCallCount, 0);
  EXPECT_EQ(ctx->timers->wallTotal[kWallBlas], 0.0f);
}

// Real data has nothing to conjugate, so both codes must give equal results. Here A is stored by
// columns, and the first one gives 1 * 1 + 2 * -1 = -1.
TEST_F(BlasWrapperTest, ConjugateTransposeActsAsTranspose) {
  const int32_t m = 2, n = 3, one = 1;
  const double A[] = {1, 2, 3, 4, 5, 6}, x[] = {1, -1}, alpha = 1.0, beta = 0.0;
  // Left uninitialised on purpose: beta 0 means that the old contents are not used.
  double y2[3], y3[3];
  blasDgemv(ctx, kBlasTrans, &m, &n, &alpha, A, &m, x, &one, &beta, y2, &one);
  blasDgemv(ctx, kBlasConjTrans, &m, &n, &alpha, A, &m, x, &one, &beta, y3, &one);
  EXPECT_EQ(std::vector<double>(y2, y2 + 3), std::vector<double>(y3, y3 + 3));
  EXPECT_EQ(y2[0], -1.0);
}

// One row per check of the own loops: the call, and the position it must report.
struct BadParameterCase {
  std::string name;
  std::function<void(OBX_context *)> call;
  // Routine name and argument position. Positions count from 1 in the BLAS argument list and leave
  // out the context, so lda of dgemv is 6.
  std::string message;
};

// Adds the parameter through WithParamInterface because the context fixture is already a
// GoogleTest fixture; TestWithParam would bring in a second Test base.
class BlasBadParameterTest : public BlasWrapperTest,
                             public ::testing::WithParamInterface<BadParameterCase> {};

TEST_P(BlasBadParameterTest, ReportsTheFirstFailingPosition) {
  GetParam().call(ctx);
  // The whole output is compared, so a second warning or any other text fails the case as well.
  EXPECT_EQ(out.text, "WARNING:  Bad parameter for " + GetParam().message + "\n");
}

// One array stands in for each matrix and vector argument. The overlap does not matter, because
// these calls are meant to stop at the parameter check before any arithmetic.
double buffer[64];
// With alpha 1 and beta 0.5 no call falls under the rule that alpha 0 with beta 1 changes nothing,
// which could end it without a warning.
const double kOne = 1.0, kHalf = 0.5;

// The helpers take sizes by value and pass on the addresses of their parameters, so that the table
// can use plain literals. The addresses are needed only during the call.
void gemv(OBX_context *c, int trans, int32_t m, int32_t n, int32_t lda, int32_t incx,
          int32_t incy) {
  blasDgemv(c, trans, &m, &n, &kOne, buffer, &lda, buffer, &incx, &kHalf, buffer, &incy);
}
void tpsv(OBX_context *c, int uplo, int trans, int diag, int32_t n, int32_t incx) {
  blasDtpsv(c, uplo, trans, diag, &n, buffer, buffer, &incx);
}
void trmv(OBX_context *c, int uplo, int trans, int diag, int32_t n, int32_t lda, int32_t incx) {
  blasDtrmv(c, uplo, trans, diag, &n, buffer, &lda, buffer, &incx);
}
// The leading dimension comes last, at position 9, since dger takes both vectors before the
// matrix.
void ger(OBX_context *c, int32_t m, int32_t n, int32_t incx, int32_t incy, int32_t lda) {
  blasDger(c, &m, &n, &kOne, buffer, &incx, buffer, &incy, buffer, &lda);
}
void spmv(OBX_context *c, int uplo, int32_t n, int32_t incx, int32_t incy) {
  blasDspmv(c, uplo, &n, &kOne, buffer, buffer, &incx, &kHalf, buffer, &incy);
}
// The band needs k + 1 rows, so k = 1 with lda = 1 is reported at position 6.
void sbmv(OBX_context *c, int uplo, int32_t n, int32_t k, int32_t lda, int32_t incx,
          int32_t incy) {
  blasDsbmv(c, uplo, &n, &k, &kOne, buffer, &lda, buffer, &incx, &kHalf, buffer, &incy);
}
// The leading dimensions are at positions 8, 10 and 13. Their lower limits depend on the transpose
// codes: lda is held against m or k, ldb against k or n, and ldc against m.
void gemm(OBX_context *c, int ta, int tb, int32_t m, int32_t n, int32_t k, int32_t lda,
          int32_t ldb, int32_t ldc) {
  blasDgemm(c, ta, tb, &m, &n, &k, &kOne, buffer, &lda, buffer, &ldb, &kHalf, buffer, &ldc);
}
// lda is held against the order of A, which is m for side 1 and n for side 2; ldb is held against
// m on either side.
void trmm(OBX_context *c, int side, int uplo, int ta, int diag, int32_t m, int32_t n, int32_t lda,
          int32_t ldb) {
  blasDtrmm(c, side, uplo, ta, diag, &m, &n, &kOne, buffer, &lda, buffer, &ldb);
}
void trsm(OBX_context *c, int side, int uplo, int ta, int diag, int32_t m, int32_t n, int32_t lda,
          int32_t ldb) {
  blasDtrsm(c, side, uplo, ta, diag, &m, &n, &kOne, buffer, &lda, buffer, &ldb);
}
// lda must cover n rows for trans 1 and k rows when transposed; ldc must cover n.
void syrk(OBX_context *c, int uplo, int trans, int32_t n, int32_t k, int32_t lda, int32_t ldc) {
  blasDsyrk(c, uplo, trans, &n, &k, &kOne, buffer, &lda, &kHalf, buffer, &ldc);
}

using C = OBX_context *;
// Each row has one wrong argument and keeps the others valid, so the reported position can come
// only from that one. Sizes are not 0, because a zero size returns before the checks. In
// GemmLdaRowsAreK, for example, m is 2 and k is 3: lda = 2 would do for m rows, but the transposed
// A has k rows, so position 8 is reported.
INSTANTIATE_TEST_SUITE_P(
    Positions, BlasBadParameterTest,
    ::testing::Values(
        BadParameterCase{"GemvTrans", [](C c) { gemv(c, 0, 2, 2, 2, 1, 1); }, "dgemv: 1"},
        BadParameterCase{"GemvM", [](C c) { gemv(c, 1, -1, 2, 2, 1, 1); }, "dgemv: 2"},
        BadParameterCase{"GemvN", [](C c) { gemv(c, 1, 2, -1, 2, 1, 1); }, "dgemv: 3"},
        BadParameterCase{"GemvLda", [](C c) { gemv(c, 1, 2, 2, 1, 1, 1); }, "dgemv: 6"},
        BadParameterCase{"GemvIncx", [](C c) { gemv(c, 1, 2, 2, 2, 0, 1); }, "dgemv: 8"},
        BadParameterCase{"GemvIncy", [](C c) { gemv(c, 1, 2, 2, 2, 1, 0); }, "dgemv: 11"},
        BadParameterCase{"GemvByValueLdaCheck",
                         [](C c) {
                           // The 2 after the matrix is the leading dimension that fails against m
                           // = 3. The 9 further on would be large enough, so the report shows that
                           // the check does not use it.
                           blasDgemvByValue(c, 1, 3, 2, buffer, 2, 1.0, 0.5, 9, buffer, 1, buffer,
                                            1);
                         },
                         "dgemv: 6"},
        BadParameterCase{"TpsvUplo", [](C c) { tpsv(c, 3, 1, 1, 2, 1); }, "dtpsv: 1"},
        BadParameterCase{"TpsvTrans", [](C c) { tpsv(c, 1, 4, 1, 2, 1); }, "dtpsv: 2"},
        BadParameterCase{"TpsvDiag", [](C c) { tpsv(c, 1, 1, 0, 2, 1); }, "dtpsv: 3"},
        BadParameterCase{"TpsvN", [](C c) { tpsv(c, 1, 1, 1, -2, 1); }, "dtpsv: 4"},
        BadParameterCase{"TpsvIncx", [](C c) { tpsv(c, 1, 1, 1, 2, 0); }, "dtpsv: 7"},
        BadParameterCase{"TrmvUplo", [](C c) { trmv(c, 0, 1, 1, 2, 2, 1); }, "dtrmv: 1"},
        BadParameterCase{"TrmvTrans", [](C c) { trmv(c, 1, 9, 1, 2, 2, 1); }, "dtrmv: 2"},
        BadParameterCase{"TrmvDiag", [](C c) { trmv(c, 1, 1, 3, 2, 2, 1); }, "dtrmv: 3"},
        BadParameterCase{"TrmvN", [](C c) { trmv(c, 1, 1, 1, -1, 2, 1); }, "dtrmv: 4"},
        BadParameterCase{"TrmvLda", [](C c) { trmv(c, 1, 1, 1, 3, 2, 1); }, "dtrmv: 6"},
        BadParameterCase{"TrmvIncx", [](C c) { trmv(c, 1, 1, 1, 2, 2, 0); }, "dtrmv: 8"},
        BadParameterCase{"GerM", [](C c) { ger(c, -1, 2, 1, 1, 2); }, "dger: 1"},
        BadParameterCase{"GerN", [](C c) { ger(c, 2, -1, 1, 1, 2); }, "dger: 2"},
        BadParameterCase{"GerIncx", [](C c) { ger(c, 2, 2, 0, 1, 2); }, "dger: 5"},
        BadParameterCase{"GerIncy", [](C c) { ger(c, 2, 2, 1, 0, 2); }, "dger: 7"},
        BadParameterCase{"GerLda", [](C c) { ger(c, 2, 2, 1, 1, 1); }, "dger: 9"},
        BadParameterCase{"SpmvUplo", [](C c) { spmv(c, 5, 2, 1, 1); }, "dspmv: 1"},
        BadParameterCase{"SpmvN", [](C c) { spmv(c, 1, -2, 1, 1); }, "dspmv: 2"},
        BadParameterCase{"SpmvIncx", [](C c) { spmv(c, 1, 2, 0, 1); }, "dspmv: 6"},
        BadParameterCase{"SpmvIncy", [](C c) { spmv(c, 1, 2, 1, 0); }, "dspmv: 9"},
        BadParameterCase{"SbmvUplo", [](C c) { sbmv(c, 0, 2, 1, 2, 1, 1); }, "dsbmv: 1"},
        BadParameterCase{"SbmvN", [](C c) { sbmv(c, 1, -2, 1, 2, 1, 1); }, "dsbmv: 2"},
        BadParameterCase{"SbmvK", [](C c) { sbmv(c, 1, 2, -1, 2, 1, 1); }, "dsbmv: 3"},
        BadParameterCase{"SbmvLda", [](C c) { sbmv(c, 1, 2, 1, 1, 1, 1); }, "dsbmv: 6"},
        BadParameterCase{"SbmvIncx", [](C c) { sbmv(c, 1, 2, 1, 2, 0, 1); }, "dsbmv: 8"},
        BadParameterCase{"SbmvIncy", [](C c) { sbmv(c, 1, 2, 1, 2, 1, 0); }, "dsbmv: 11"},
        BadParameterCase{"GemmTransa", [](C c) { gemm(c, 7, 1, 2, 2, 2, 2, 2, 2); }, "dgemm: 1"},
        BadParameterCase{"GemmTransb", [](C c) { gemm(c, 1, 0, 2, 2, 2, 2, 2, 2); }, "dgemm: 2"},
        BadParameterCase{"GemmM", [](C c) { gemm(c, 1, 1, -2, 2, 2, 2, 2, 2); }, "dgemm: 3"},
        BadParameterCase{"GemmN", [](C c) { gemm(c, 1, 1, 2, -2, 2, 2, 2, 2); }, "dgemm: 4"},
        BadParameterCase{"GemmK", [](C c) { gemm(c, 1, 1, 2, 2, -2, 2, 2, 2); }, "dgemm: 5"},
        BadParameterCase{"GemmLda", [](C c) { gemm(c, 1, 1, 3, 2, 2, 2, 2, 3); }, "dgemm: 8"},
        BadParameterCase{"GemmLdaRowsAreK", [](C c) { gemm(c, 2, 1, 2, 2, 3, 2, 3, 2); },
                         "dgemm: 8"},
        BadParameterCase{"GemmLdbRowsAreN", [](C c) { gemm(c, 1, 2, 2, 3, 2, 2, 2, 2); },
                         "dgemm: 10"},
        BadParameterCase{"GemmLdc", [](C c) { gemm(c, 1, 1, 3, 2, 2, 3, 2, 2); }, "dgemm: 13"},
        BadParameterCase{"TrmmSide", [](C c) { trmm(c, 3, 1, 1, 1, 2, 2, 2, 2); }, "dtrmm: 1"},
        BadParameterCase{"TrmmUplo", [](C c) { trmm(c, 1, 0, 1, 1, 2, 2, 2, 2); }, "dtrmm: 2"},
        BadParameterCase{"TrmmTransa", [](C c) { trmm(c, 1, 1, 4, 1, 2, 2, 2, 2); }, "dtrmm: 3"},
        BadParameterCase{"TrmmDiag", [](C c) { trmm(c, 1, 1, 1, 5, 2, 2, 2, 2); }, "dtrmm: 4"},
        BadParameterCase{"TrmmM", [](C c) { trmm(c, 1, 1, 1, 1, -2, 2, 2, 2); }, "dtrmm: 5"},
        BadParameterCase{"TrmmN", [](C c) { trmm(c, 1, 1, 1, 1, 2, -2, 2, 2); }, "dtrmm: 6"},
        BadParameterCase{"TrmmLdaRight", [](C c) { trmm(c, 2, 1, 1, 1, 2, 3, 2, 2); },
                         "dtrmm: 9"},
        BadParameterCase{"TrmmLdb", [](C c) { trmm(c, 1, 1, 1, 1, 3, 2, 3, 2); }, "dtrmm: 11"},
        BadParameterCase{"TrsmSide", [](C c) { trsm(c, 0, 1, 1, 1, 2, 2, 2, 2); }, "dtrsm: 1"},
        BadParameterCase{"TrsmLdaLeft", [](C c) { trsm(c, 1, 2, 2, 2, 3, 1, 2, 3); },
                         "dtrsm: 9"},
        BadParameterCase{"TrsmLdb", [](C c) { trsm(c, 2, 1, 1, 1, 3, 2, 2, 2); }, "dtrsm: 11"},
        BadParameterCase{"SyrkUplo", [](C c) { syrk(c, 3, 1, 2, 2, 2, 2); }, "dsyrk: 1"},
        BadParameterCase{"SyrkTrans", [](C c) { syrk(c, 1, 0, 2, 2, 2, 2); }, "dsyrk: 2"},
        BadParameterCase{"SyrkN", [](C c) { syrk(c, 1, 1, -2, 2, 2, 2); }, "dsyrk: 3"},
        BadParameterCase{"SyrkK", [](C c) { syrk(c, 1, 1, 2, -2, 2, 2); }, "dsyrk: 4"},
        BadParameterCase{"SyrkLdaRowsAreK", [](C c) { syrk(c, 1, 2, 2, 3, 2, 2); }, "dsyrk: 7"},
        BadParameterCase{"SyrkLdc", [](C c) { syrk(c, 2, 1, 3, 2, 3, 2); }, "dsyrk: 10"}),
    [](const ::testing::TestParamInfo<BadParameterCase> &info) { return info.param.name; });

}  // namespace
