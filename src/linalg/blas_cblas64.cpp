// The 64-bit-integer CBLAS back end (blasoption 1): the statically linked, hidden OpenBLAS ILP64
// archive, which stands in for Intel MKL.
#include <cblas.h>
#include <omp.h>

#include "linalg/blas_backends.h"
#include "linalg/mkl_compat.h"

// Forwards BLAS calls to a CBLAS library with 64-bit integers, one function per routine. Each call
// first builds a BlasThreads guard, which sets the OpenMP thread count for the length of the call,
// then casts the integer codes to CBLAS enums and passes the other arguments on unchanged. The
// guard's destructor puts the caller's count back after the routine has finished. The assertion
// matters because a 32-bit blasint would silently truncate the sizes.
static_assert(sizeof(blasint) == 8, "the CBLAS back end must use 64-bit integers");

namespace {

// These casts translate nothing: the codes must already be CBLAS values such as 102 or 111, not
// the BlasCode values 1 to 3. The unnamed namespace's short names are why the parameters below are
// called ord, tr, up, dg and sd.
CBLAS_ORDER order(int32_t code) { return static_cast<CBLAS_ORDER>(code); }
CBLAS_TRANSPOSE trans(int32_t code) { return static_cast<CBLAS_TRANSPOSE>(code); }
CBLAS_UPLO uplo(int32_t code) { return static_cast<CBLAS_UPLO>(code); }
CBLAS_DIAG diag(int32_t code) { return static_cast<CBLAS_DIAG>(code); }
CBLAS_SIDE side(int32_t code) { return static_cast<CBLAS_SIDE>(code); }

// The library runs its parallel kernels with as many OpenMP threads as the calling thread's
// count (one inside a parallel region); for the length of a call that count is the BLAS one.
class BlasThreads {
 public:
  BlasThreads() {
    // Inside a parallel region the count is left alone, and with saved_ still 0 the destructor
    // does nothing either.
    if (omp_in_parallel()) return;
    const int wanted = mklDomainGetMaxThreads(kMklDomainBlas);
    const int current = omp_get_max_threads();
    if (wanted == current) return;
    // The old count is recorded before it is changed: with 8 current and 4 wanted, the call runs
    // with 4 and the destructor sets 8 again. When both agree, neither set call is made.
    saved_ = current;
    omp_set_num_threads(wanted);
  }
  ~BlasThreads() {
    if (saved_ > 0) omp_set_num_threads(saved_);
  }
  // A copy would carry saved_ too and restore the count a second time, possibly in the middle of
  // another call.
  BlasThreads(const BlasThreads &) = delete;
  BlasThreads &operator=(const BlasThreads &) = delete;

 private:
  // Zero means nothing to restore; a real OpenMP thread count is at least 1.
  int saved_ = 0;
};

}  // namespace

double cblas64Dasum(int64_t n, const double *x, int64_t incx) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the routine runs. The return value is computed before the destructor restores the
  // count.
  BlasThreads threads;
  return cblas_dasum(n, x, incx);
}

void cblas64Daxpy(int64_t n, double alpha, const double *x, int64_t incx, double *y,
                  int64_t incy) {
  BlasThreads threads;
  // Negative increments go through as they are, since CBLAS itself starts such vectors from the
  // far end.
  cblas_daxpy(n, alpha, x, incx, y, incy);
}

void cblas64Dcopy(int64_t n, const double *x, int64_t incx, double *y, int64_t incy) {
  BlasThreads threads;
  cblas_dcopy(n, x, incx, y, incy);
}

double cblas64Ddot(int64_t n, const double *x, int64_t incx, const double *y, int64_t incy) {
  BlasThreads threads;
  return cblas_ddot(n, x, incx, y, incy);
}

double cblas64Dnrm2(int64_t n, const double *x, int64_t incx) {
  BlasThreads threads;
  return cblas_dnrm2(n, x, incx);
}

void cblas64Dscal(int64_t n, double alpha, double *x, int64_t incx) {
  BlasThreads threads;
  cblas_dscal(n, alpha, x, incx);
}

void cblas64Dswap(int64_t n, double *x, int64_t incx, double *y, int64_t incy) {
  BlasThreads threads;
  cblas_dswap(n, x, incx, y, incy);
}

void cblas64Dgemv(int32_t ord, int32_t tr, int64_t m, int64_t n, double alpha, const double *A,
                  int64_t lda, const double *x, int64_t incx, double beta, double *y,
                  int64_t incy) {
  BlasThreads threads;
  // The one routine here whose storage order comes from the caller; the other matrix routines fix
  // column-major.
  cblas_dgemv(order(ord), trans(tr), m, n, alpha, A, lda, x, incx, beta, y, incy);
}

void cblas64Dtpsv(int32_t up, int32_t tr, int32_t dg, int64_t n, const double *Ap, double *x,
                  int64_t incx) {
  BlasThreads threads;
  // Ap is a packed triangle, hence no leading dimension; x holds the right-hand side on entry and
  // the solution on return.
  cblas_dtpsv(CblasColMajor, uplo(up), trans(tr), diag(dg), n, Ap, x, incx);
}

void cblas64Dtrmv(int32_t up, int32_t tr, int32_t dg, int64_t n, const double *A, int64_t lda,
                  double *x, int64_t incx) {
  BlasThreads threads;
  cblas_dtrmv(CblasColMajor, uplo(up), trans(tr), diag(dg), n, A, lda, x, incx);
}

void cblas64Dger(int64_t m, int64_t n, double alpha, const double *x, int64_t incx,
                 const double *y, int64_t incy, double *A, int64_t lda) {
  BlasThreads threads;
  cblas_dger(CblasColMajor, m, n, alpha, x, incx, y, incy, A, lda);
}

void cblas64Dspmv(int32_t up, int64_t n, double alpha, const double *Ap, const double *x,
                  int64_t incx, double beta, double *y, int64_t incy) {
  BlasThreads threads;
  cblas_dspmv(CblasColMajor, uplo(up), n, alpha, Ap, x, incx, beta, y, incy);
}

void cblas64Dsbmv(int32_t up, int64_t n, int64_t k, double alpha, const double *A, int64_t lda,
                  const double *x, int64_t incx, double beta, double *y, int64_t incy) {
  BlasThreads threads;
  // k is the number of off-diagonals in the stored band, so lda must be at least k + 1.
  cblas_dsbmv(CblasColMajor, uplo(up), n, k, alpha, A, lda, x, incx, beta, y, incy);
}

void cblas64Dgemm(int32_t ta, int32_t tb, int64_t m, int64_t n, int64_t k, double alpha,
                  const double *A, int64_t lda, const double *B, int64_t ldb, double beta,
                  double *C, int64_t ldc) {
  BlasThreads threads;
  cblas_dgemm(CblasColMajor, trans(ta), trans(tb), m, n, k, alpha, A, lda, B, ldb, beta, C, ldc);
}

void cblas64Dtrmm(int32_t sd, int32_t up, int32_t ta, int32_t dg, int64_t m, int64_t n,
                  double alpha, const double *A, int64_t lda, double *B, int64_t ldb) {
  BlasThreads threads;
  cblas_dtrmm(CblasColMajor, side(sd), uplo(up), trans(ta), diag(dg), m, n, alpha, A, lda, B, ldb);
}

void cblas64Dtrsm(int32_t sd, int32_t up, int32_t ta, int32_t dg, int64_t m, int64_t n,
                  double alpha, const double *A, int64_t lda, double *B, int64_t ldb) {
  BlasThreads threads;
  // The solution overwrites B, already scaled by alpha; A has order m on the left and n on the
  // right.
  cblas_dtrsm(CblasColMajor, side(sd), uplo(up), trans(ta), diag(dg), m, n, alpha, A, lda, B, ldb);
}

void cblas64Dsyrk(int32_t up, int32_t tr, int64_t n, int64_t k, double alpha, const double *A,
                  int64_t lda, double beta, double *C, int64_t ldc) {
  BlasThreads threads;
  // Only the chosen triangle of C is written; the opposite one keeps its contents.
  cblas_dsyrk(CblasColMajor, uplo(up), trans(tr), n, k, alpha, A, lda, beta, C, ldc);
}
