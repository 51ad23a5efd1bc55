// The own loops of the BLAS wrappers agree bit for bit with Debian's reference BLAS (32-bit
// Fortran interface) on random data, for every routine but dnrm2 (whose reference changed form).
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/context.h"
#include "linalg/blas.h"

extern "C" {
// These are the reference routines' Fortran entry points, so every argument is passed by address.
// The trailing size_t values are the hidden lengths of the character arguments, one for each and
// in the same order; routines without character arguments have none.
double dasum_(const int *n, const double *x, const int *incx);
void daxpy_(const int *n, const double *a, const double *x, const int *incx, double *y,
            const int *incy);
void dcopy_(const int *n, const double *x, const int *incx, double *y, const int *incy);
double ddot_(const int *n, const double *x, const int *incx, const double *y, const int *incy);
void dscal_(const int *n, const double *a, double *x, const int *incx);
void dswap_(const int *n, double *x, const int *incx, double *y, const int *incy);
int idamax_(const int *n, const double *x, const int *incx);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy, size_t);
void dtpsv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
            double *x, const int *incx, size_t, size_t, size_t);
void dtrmv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
            const int *lda, double *x, const int *incx, size_t, size_t, size_t);
void dger_(const int *m, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *a, const int *lda);
void dspmv_(const char *uplo, const int *n, const double *alpha, const double *ap, const double *x,
            const int *incx, const double *beta, double *y, const int *incy, size_t);
void dsbmv_(const char *uplo, const int *n, const int *k, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy, size_t);
void dgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc, size_t, size_t);
void dtrmm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const double *alpha, const double *a, const int *lda, double *b,
            const int *ldb, size_t, size_t, size_t, size_t);
void dtrsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const double *alpha, const double *a, const int *lda, double *b,
            const int *ldb, size_t, size_t, size_t, size_t);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc,
            size_t, size_t);
}

namespace {

// The wrappers take integer codes where the reference takes letters. Code 3, like anything else
// that is not 1 or 2, becomes "C", which for real data gives the same result as "T".
const char *transChar(int code) { return code == 1 ? "N" : code == 2 ? "T" : "C"; }
const char *uploChar(int code) { return code == 1 ? "U" : "L"; }
// Code 1 means a unit diagonal: the routine takes the diagonal as ones and does not read the
// stored values.
const char *diagChar(int code) { return code == 1 ? "U" : "N"; }
const char *sideChar(int code) { return code == 1 ? "L" : "R"; }

// Size 0 covers the empty case, 1 a single element with no off-diagonal part, and 4 and 7 give
// matrices that are not square when they are combined.
const int kSizes[] = {0, 1, 4, 7};
// Long vectors repeat the unrolled groups often enough to expose a change of summation order.
const int kVectorSizes[] = {0, 1, 4, 7, 23, 100, 1001, 1002, 1003};
// Increment 1 takes the contiguous loops of the reference, 2 leaves gaps, and the negative ones
// start at the far end of the array. For dasum, dscal and idamax the reference does nothing when
// the increment is not positive, so the wrappers must match that too.
const int kIncrements[] = {1, 2, -1, -3};
// BLAS treats 0 and 1 as special factors; -0.7 forces the general multiplication and rounds.
const double kAlphas[] = {0.0, 1.0, -0.7};
// A beta of 0 overwrites the output, 1 leaves it unscaled and 1.3 scales it, so each way of
// preparing the output is reached.
const double kBetas[] = {0.0, 1.0, 1.3};

// Random data and the bitwise comparison of the wrapper's and the reference's results.
class Oracle {
 public:
  // The context is borrowed: the fixture creates it and frees it after the oracle is gone.
  explicit Oracle(OBX_context *context) : ctx(context) {}

  // Entries are drawn from -2 to 2 and the shift is added to each of them, not just to a diagonal.
  // A shift of 3 gives values from 1 to 5, so a triangular solve never divides by something near
  // zero. Each call advances the generator, so adding or reordering calls changes all the data
  // drawn later.
  std::vector<double> random(size_t count, double diagonalShift = 0.0) {
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    std::vector<double> v(count);
    for (double &x : v) x = dist(rng) + diagonalShift;
    return v;
  }
  // Number of elements a strided vector touches from its first to its last, whatever the sign of
  // the increment: n = 4 with inc = -3 gives 1 + 3 * 3 = 10. An empty vector still gets one
  // element, so data() points at real storage.
  static size_t span(int n, int inc) { return n < 1 ? 1 : 1 + static_cast<size_t>(n - 1) * abs(inc); }

  // Records a failure when the two arrays differ in any bit.
  void same(const std::vector<double> &own, const std::vector<double> &ref, const std::string &what) {
    // Counted before the comparison, so that the test can tell that a family really compared
    // something, whether or not it matched.
    checks++;
    // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, and a NaN matches only the same
    // bit pattern. Whole arrays are compared, so a stray write into the gaps of a strided vector
    // or the padding below a matrix column also shows up. The failure is not fatal, and the
    // remaining combinations still run.
    if (own.size() != ref.size() || memcmp(own.data(), ref.data(), own.size() * sizeof(double)) != 0)
      ADD_FAILURE() << "differs from the reference: " << what;
  }
  // Scalars go through the same byte comparison. The integer results of idamax are converted to
  // double on the way, which is exact for indices of this size.
  void same(double own, double ref, const std::string &what) {
    same(std::vector<double>{own}, std::vector<double>{ref}, what);
  }

  OBX_context *ctx;
  // The fixed seed makes every run draw the same data, so a reported combination can be
  // reproduced.
  std::mt19937_64 rng{20240611};
  int checks = 0;
};

// Turns the loop values into a label for the failure message. std::to_string prints six decimals,
// so a size of 4 appears as "4.000000".
std::string describe(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) s += std::to_string(v) + " ";
  return s;
}

// Vector routines. Routines that only read their arguments share x and y; each one that writes
// gets two copies of the same start, one for the wrapper and one for the reference.
void level1(Oracle &o) {
  for (int n : kVectorSizes) {
    for (int incx : kIncrements) {
      for (int incy : kIncrements) {
        const std::string what = describe({double(n), double(incx), double(incy)});
        auto x = o.random(Oracle::span(n, incx)), y = o.random(Oracle::span(n, incy));
        o.same(blasDasum(o.ctx, n, x.data(), incx), dasum_(&n, x.data(), &incx), "dasum " + what);
        o.same(blasDdot(o.ctx, n, x.data(), incx, y.data(), incy),
               ddot_(&n, x.data(), &incx, y.data(), &incy), "ddot " + what);
        for (double alpha : kAlphas) {
          // Fresh copies for each alpha keep one factor's result from becoming the next one's
          // input.
          auto y1 = y, y2 = y;
          blasDaxpy(o.ctx, n, x.data(), incx, y1.data(), incy, alpha);
          daxpy_(&n, &alpha, x.data(), &incx, y2.data(), &incy);
          o.same(y1, y2, "daxpy " + what);
          auto x1 = x, x2 = x;
          blasDscal(o.ctx, n, x1.data(), incx, alpha);
          dscal_(&n, &alpha, x2.data(), &incx);
          o.same(x1, x2, "dscal " + what);
          // Only x1 is reset. x2 still holds the reference's scaled vector, so blasDscal64 is held
          // to the same result as blasDscal.
          x1 = x;
          blasDscal64(o.ctx, n, x1.data(), incx, alpha);
          o.same(x1, x2, "dscal64 " + what);
        }
        auto y1 = y, y2 = y;
        blasDcopy(o.ctx, n, x.data(), incx, y1.data(), incy);
        dcopy_(&n, x.data(), &incx, y2.data(), &incy);
        o.same(y1, y2, "dcopy " + what);
        auto x1 = x, x2 = x;
        // dcopy has overwritten both vectors, so they go back to the original y before the swap.
        y1 = y2 = y;
        blasDswap(o.ctx, n, x1.data(), incx, y1.data(), incy);
        dswap_(&n, x2.data(), &incx, y2.data(), &incy);
        o.same(x1, x2, "dswap x " + what);
        o.same(y1, y2, "dswap y " + what);
        // The reference counts from 1 and returns 0 when there is nothing to search, while the
        // wrapper counts from 0. A reference result of 3 becomes 2, and both 1 and 0 become 0.
        const int ref = idamax_(&n, x.data(), &incx);
        o.same(blasIdamax(o.ctx, n, x.data(), incx), ref > 0 ? ref - 1 : 0, "idamax " + what);
      }
    }
  }
}

void gemv(Oracle &o) {
  for (int trans = 1; trans <= 3; trans++)
    for (int m : kSizes)
      for (int n : kSizes)
        for (int incx : {1, -2})
          for (int incy : {1, 3})
            for (double alpha : kAlphas)
              for (double beta : kBetas) {
                // Two padding rows under each column tell the leading dimension apart from m, and
                // keep it at least 1, as BLAS demands, when m is 0.
                const int lda = m + 2;
                // A is stored m by n in every case; transposing swaps the vector lengths. With m =
                // 4 and n = 7, x has 7 elements and y has 4 for trans 1, and the other way round
                // for trans 2 and 3.
                const int lenx = trans == 1 ? n : m, leny = trans == 1 ? m : n;
                auto A = o.random(static_cast<size_t>(lda) * (n ? n : 1));
                auto x = o.random(Oracle::span(lenx, incx));
                // Both outputs must start equal, because with a beta other than 0 the old y enters
                // the result.
                auto y1 = o.random(Oracle::span(leny, incy)), y2 = y1;
                blasDgemv(o.ctx, trans, &m, &n, &alpha, A.data(), &lda, x.data(), &incx, &beta,
                          y1.data(), &incy);
                dgemv_(transChar(trans), &m, &n, &alpha, A.data(), &lda, x.data(), &incx, &beta,
                       y2.data(), &incy, 1);
                o.same(y1, y2, "dgemv " + describe({double(trans), double(m), double(n),
                                                    double(incx), double(incy), alpha, beta}));
              }
}

// The rank-one update comes first, then the symmetric products with packed and with banded
// storage, which share x and the label.
void gerAndPacked(Oracle &o) {
  for (int m : kSizes)
    for (int n : kSizes)
      for (int incx : {1, -2})
        for (int incy : {1, 2, -1})
          for (double alpha : kAlphas) {
            const int lda = m + 1;
            auto x = o.random(Oracle::span(m, incx)), y = o.random(Oracle::span(n, incy));
            // The update adds to A, so both sides need the same starting matrix, and the padding
            // row is compared along with it.
            auto A1 = o.random(static_cast<size_t>(lda) * (n ? n : 1)), A2 = A1;
            blasDger(o.ctx, &m, &n, &alpha, x.data(), &incx, y.data(), &incy, A1.data(), &lda);
            dger_(&m, &n, &alpha, x.data(), &incx, y.data(), &incy, A2.data(), &lda);
            o.same(A1, A2, "dger " + describe({double(m), double(n), double(incx), double(incy)}));
          }
  for (int uplo = 1; uplo <= 2; uplo++)
    for (int n : kSizes)
      for (int incx : {1, -2})
        for (int incy : {1, 3, -1})
          for (double alpha : kAlphas)
            for (double beta : kBetas) {
              // A packed triangle holds n * (n + 1) / 2 values: 10 for n = 4. The extra element
              // keeps the array from being empty when n is 0.
              auto ap = o.random(static_cast<size_t>(n) * (n + 1) / 2 + 1);
              auto x = o.random(Oracle::span(n, incx));
              auto y1 = o.random(Oracle::span(n, incy)), y2 = y1;
              blasDspmv(o.ctx, uplo, &n, &alpha, ap.data(), x.data(), &incx, &beta, y1.data(),
                        &incy);
              dspmv_(uploChar(uplo), &n, &alpha, ap.data(), x.data(), &incx, &beta, y2.data(),
                     &incy, 1);
              const std::string what =
                  describe({double(uplo), double(n), double(incx), double(incy), alpha, beta});
              o.same(y1, y2, "dspmv " + what);
              // k is the number of off-diagonals: 0 leaves just the diagonal, and 3 with n = 1
              // gives a band wider than the matrix. Band storage needs k + 1 rows, so lda = k + 2
              // leaves one row of padding.
              for (int k : {0, 1, 3}) {
                const int lda = k + 2;
                auto A = o.random(static_cast<size_t>(lda) * (n ? n : 1));
                // dspmv has changed both vectors, so they get a new common start for each band
                // width.
                y1 = y2 = o.random(Oracle::span(n, incy));
                blasDsbmv(o.ctx, uplo, &n, &k, &alpha, A.data(), &lda, x.data(), &incx, &beta,
                          y1.data(), &incy);
                dsbmv_(uploChar(uplo), &n, &k, &alpha, A.data(), &lda, x.data(), &incx, &beta,
                       y2.data(), &incy, 1);
                o.same(y1, y2, "dsbmv k=" + std::to_string(k) + " " + what);
              }
            }
}

// The packed solve and the full-storage product both overwrite x in place, hence two equal copies
// for each of them.
void triangularVector(Oracle &o) {
  for (int uplo = 1; uplo <= 2; uplo++)
    for (int trans = 1; trans <= 3; trans++)
      for (int diag = 1; diag <= 2; diag++)
        for (int n : kSizes)
          for (int incx : kIncrements) {
            const std::string what = describe({double(uplo), double(trans), double(diag),
                                               double(n), double(incx)});
            auto ap = o.random(static_cast<size_t>(n) * (n + 1) / 2 + 1, 3.0);
            auto x1 = o.random(Oracle::span(n, incx)), x2 = x1;
            // With a negative increment x1[0] is the last element of the vector, so the zero lies
            // at either end depending on the direction of the walk.
            x1[0] = x2[0] = 0.0;  // exercises the skip of zero entries
            blasDtpsv(o.ctx, uplo, trans, diag, &n, ap.data(), x1.data(), &incx);
            dtpsv_(uploChar(uplo), transChar(trans), diagChar(diag), &n, ap.data(), x2.data(),
                   &incx, 1, 1, 1);
            o.same(x1, x2, "dtpsv " + what);
            const int lda = n + 1;
            // No shift is needed here: dtrmv only multiplies, so small diagonal values do no harm.
            auto A = o.random(static_cast<size_t>(lda) * (n ? n : 1));
            x1 = x2 = o.random(Oracle::span(n, incx));
            blasDtrmv(o.ctx, uplo, trans, diag, &n, A.data(), &lda, x1.data(), &incx);
            dtrmv_(uploChar(uplo), transChar(trans), diagChar(diag), &n, A.data(), &lda,
                   x2.data(), &incx, 1, 1, 1);
            o.same(x1, x2, "dtrmv " + what);
          }
}

void gemm(Oracle &o) {
  for (int transa = 1; transa <= 3; transa++)
    for (int transb = 1; transb <= 2; transb++)
      for (int m : kSizes)
        for (int n : {0, 1, 5})
          for (int k : {0, 1, 6})
            for (double alpha : kAlphas)
              for (double beta : kBetas) {
                // The product needs op(A) as m by k and op(B) as k by n, so a transposed factor is
                // stored with its sides exchanged. With transa 2, m = 4 and k = 6, A is stored as
                // 6 by 4 and lda is 7.
                const int nrowa = transa == 1 ? m : k, ncola = transa == 1 ? k : m;
                const int nrowb = transb == 1 ? k : n, ncolb = transb == 1 ? n : k;
                const int lda = nrowa + 1, ldb = nrowb + 2, ldc = m + 1;
                auto A = o.random(static_cast<size_t>(lda) * (ncola ? ncola : 1));
                auto B = o.random(static_cast<size_t>(ldb) * (ncolb ? ncolb : 1));
                // C is both input and output, so the two sides start from equal copies. This also
                // covers k = 0, where the product is empty and only beta acts on C.
                auto C1 = o.random(static_cast<size_t>(ldc) * (n ? n : 1)), C2 = C1;
                blasDgemm(o.ctx, transa, transb, &m, &n, &k, &alpha, A.data(), &lda, B.data(),
                          &ldb, &beta, C1.data(), &ldc);
                dgemm_(transChar(transa), transChar(transb), &m, &n, &k, &alpha, A.data(), &lda,
                       B.data(), &ldb, &beta, C2.data(), &ldc, 1, 1);
                o.same(C1, C2, "dgemm " + describe({double(transa), double(transb), double(m),
                                                    double(n), double(k), alpha, beta}));
              }
}

// Only the triangle chosen by uplo is updated. Comparing all of C also checks that the other
// triangle and the padding rows keep their values.
void syrk(Oracle &o) {
  for (int uplo = 1; uplo <= 2; uplo++)
    for (int trans = 1; trans <= 3; trans++)
      for (int n : kSizes)
        for (int k : {0, 1, 5})
          for (double alpha : kAlphas)
            for (double beta : kBetas) {
              // op(A) is n by k: A is stored that way for trans 1 and as k by n for trans 2 and 3.
              const int nrowa = trans == 1 ? n : k, ncola = trans == 1 ? k : n;
              const int lda = nrowa + 1, ldc = n + 2;
              auto A = o.random(static_cast<size_t>(lda) * (ncola ? ncola : 1));
              A[0] = 0.0;  // exercises the skip of zero entries
              auto C1 = o.random(static_cast<size_t>(ldc) * (n ? n : 1)), C2 = C1;
              blasDsyrk(o.ctx, uplo, trans, &n, &k, &alpha, A.data(), &lda, &beta, C1.data(),
                        &ldc);
              dsyrk_(uploChar(uplo), transChar(trans), &n, &k, &alpha, A.data(), &lda, &beta,
                     C2.data(), &ldc, 1, 1);
              o.same(C1, C2, "dsyrk " + describe({double(uplo), double(trans), double(n),
                                                  double(k), alpha, beta}));
            }
}

void triangularMatrix(Oracle &o) {
  for (int side = 1; side <= 2; side++)
    for (int uplo = 1; uplo <= 2; uplo++)
      for (int transa = 1; transa <= 3; transa++)
        for (int diag = 1; diag <= 2; diag++)
          for (int m : kSizes)
            for (int n : {0, 1, 5})
              for (double alpha : kAlphas) {
                // A is square and must fit the side it multiplies from: order m on the left, n on
                // the right. For m = 4 and n = 5 on the right, A has order 5 and lda is 6.
                const int order = side == 1 ? m : n;
                const int lda = order + 1, ldb = m + 2;
                // The shift keeps the diagonal between 1 and 5, since dtrsm divides by it when
                // diag is 2.
                auto A = o.random(static_cast<size_t>(lda) * (order ? order : 1), 3.0);
                // Columns are contiguous, so A[lda] is the first row of the second column. It lies
                // off the diagonal, so no divisor becomes zero, and it exists only from order 2
                // on.
                if (order > 1) A[lda] = 0.0;  // exercises the skip of zero entries
                auto B = o.random(static_cast<size_t>(ldb) * (n ? n : 1));
                const std::string what = describe({double(side), double(uplo), double(transa),
                                                   double(diag), double(m), double(n), alpha});
                auto B1 = B, B2 = B;
                blasDtrmm(o.ctx, side, uplo, transa, diag, &m, &n, &alpha, A.data(), &lda,
                          B1.data(), &ldb);
                dtrmm_(sideChar(side), uploChar(uplo), transChar(transa), diagChar(diag), &m, &n,
                       &alpha, A.data(), &lda, B2.data(), &ldb, 1, 1, 1, 1);
                o.same(B1, B2, "dtrmm " + what);
                // dtrmm has overwritten both copies, so the solve starts again from the untouched
                // B.
                B1 = B2 = B;
                blasDtrsm(o.ctx, side, uplo, transa, diag, &m, &n, &alpha, A.data(), &lda,
                          B1.data(), &ldb);
                dtrsm_(sideChar(side), uploChar(uplo), transChar(transa), diagChar(diag), &m, &n,
                       &alpha, A.data(), &lda, B2.data(), &ldb, 1, 1, 1, 1);
                o.same(B1, B2, "dtrsm " + what);
              }
}

// One test parameter: the name becomes part of the test name, and run makes all comparisons of
// that family.
struct RoutineFamily {
  std::string name;
  std::function<void(Oracle &)> run;
};

class BlasReferenceTest : public ::testing::TestWithParam<RoutineFamily> {
 protected:
  void SetUp() override { ctx = OBX_new(); }
  // Takes the address of the pointer. TearDown also runs after failed comparisons, so the context
  // is released either way.
  void TearDown() override { OBX_free(&ctx); }
  OBX_context *ctx = nullptr;
};

TEST_P(BlasReferenceTest, OwnLoopsMatchReferenceBitForBit) {
  // A new oracle restarts the generator from its seed, so the data of a family does not depend on
  // which other families ran.
  Oracle oracle(ctx);
  GetParam().run(oracle);
  // Without this, a family whose loops ran no comparison would pass unnoticed.
  EXPECT_GT(oracle.checks, 0);
}

// The names must be unique and made of letters and digits, because GoogleTest builds the test
// names from them.
INSTANTIATE_TEST_SUITE_P(Families, BlasReferenceTest,
                         ::testing::Values(RoutineFamily{"Level1", level1},
                                           RoutineFamily{"Gemv", gemv},
                                           RoutineFamily{"GerSpmvSbmv", gerAndPacked},
                                           RoutineFamily{"TpsvTrmv", triangularVector},
                                           RoutineFamily{"Gemm", gemm},
                                           RoutineFamily{"Syrk", syrk},
                                           RoutineFamily{"TrmmTrsm", triangularMatrix}),
                         [](const ::testing::TestParamInfo<RoutineFamily> &info) {
                           return info.param.name;
                         });

}  // namespace
