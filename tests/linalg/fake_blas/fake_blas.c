/* A stand-in for a user's BLAS library (blasoption 2): the 18 routines with the CBLAS argument
 * lists and 32-bit integers. They compute nothing; each records its name and integer arguments
 * so that tests can see which routine ran and what it was given. Building with
 * FAKE_BLAS_OMIT_DTRSM or FAKE_BLAS_OMIT_IDAMAX leaves that routine out. */
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

/* The argument log holds nine integers, as many as dgemm, dtrmm and dtrsm each hand to record. A
   routine that logs more needs a larger value here, because record stops storing at this bound. */
#define FAKE_BLAS_MAX_ARGS 9

/* Holds at most 15 characters and the terminator, and is an empty string until the first call. */
char fakeBlasLastCall[16];
int32_t fakeBlasLastArgs[FAKE_BLAS_MAX_ARGS];
/* Only ever incremented in this library, so a test that wants the calls of one operation compares
   the values before and after it, or resets the counter itself. */
int32_t fakeBlasCallCount;

/* Each variable argument must be an int32_t and count must equal how many are passed: va_arg on a
   missing or differently typed argument is undefined. */
static void record(const char *name, int count, ...) {
  va_list args;
  va_start(args, count);
  /* strncpy fills the rest of the 15 bytes with zeros, so "ddot" after "idamax" leaves no stray
     letters. Byte 16 is not written here and keeps its initial zero as terminator. */
  strncpy(fakeBlasLastCall, name, sizeof fakeBlasLastCall - 1);
  /* Slots past count are zeroed, so dscal after dgemm leaves {n, incx, 0, ...} and nothing of the
     longer call. The conditional reaches va_arg only for arguments that exist. */
  for (int i = 0; i < FAKE_BLAS_MAX_ARGS; i++)
    fakeBlasLastArgs[i] = i < count ? va_arg(args, int32_t) : 0;
  va_end(args);
  fakeBlasCallCount++;
}

/* Results of the routines that return a value: recognisable, never computed by the own loops. */
#define FAKE_RESULT (-12345.0)

/* A sum of absolute values cannot be negative, so the fixed result cannot pass for a computed one.
   The same holds for the norm in dnrm2. */
double OB_dasum(int32_t n, const double *x, int32_t incx) {
  (void)x;
  record("dasum", 2, n, incx);
  return FAKE_RESULT;
}
/* Doubles and pointers are skipped in the log and y keeps its contents, so a caller that reads y
   afterwards sees its old values. */
void OB_daxpy(int32_t n, double alpha, const double *x, int32_t incx, double *y, int32_t incy) {
  (void)alpha, (void)x, (void)y;
  record("daxpy", 3, n, incx, incy);
}
void OB_dcopy(int32_t n, const double *x, int32_t incx, double *y, int32_t incy) {
  (void)x, (void)y;
  record("dcopy", 3, n, incx, incy);
}
double OB_ddot(int32_t n, const double *x, int32_t incx, const double *y, int32_t incy) {
  (void)x, (void)y;
  record("ddot", 3, n, incx, incy);
  return FAKE_RESULT;
}
double OB_dnrm2(int32_t n, const double *x, int32_t incx) {
  (void)x;
  record("dnrm2", 2, n, incx);
  return FAKE_RESULT;
}
void OB_dscal(int32_t n, double alpha, double *x, int32_t incx) {
  (void)alpha, (void)x;
  record("dscal", 2, n, incx);
}
void OB_dswap(int32_t n, double *x, int32_t incx, double *y, int32_t incy) {
  (void)x, (void)y;
  record("dswap", 3, n, incx, incy);
}
#ifndef FAKE_BLAS_OMIT_IDAMAX
/* Zero is also a valid index of a first element, so the result alone does not show that this
   routine ran; the recorded name does. */
int32_t OB_idamax(int32_t n, const double *x, int32_t incx) {
  (void)x;
  record("idamax", 2, n, incx);
  return 0;
}
#endif
void OB_dgemv(int32_t order, int32_t trans, int32_t m, int32_t n, double alpha, const double *A,
              int32_t lda, const double *x, int32_t incx, double beta, double *y, int32_t incy) {
  (void)alpha, (void)A, (void)x, (void)beta, (void)y;
  record("dgemv", 7, order, trans, m, n, lda, incx, incy);
}
/* Packed storage has no leading dimension, so incx lands in slot 5; in dtrmv that slot holds lda
   and incx moves to slot 6. */
void OB_dtpsv(int32_t order, int32_t uplo, int32_t trans, int32_t diag, int32_t n,
              const double *Ap, double *x, int32_t incx) {
  (void)Ap, (void)x;
  record("dtpsv", 6, order, uplo, trans, diag, n, incx);
}
void OB_dtrmv(int32_t order, int32_t uplo, int32_t trans, int32_t diag, int32_t n, const double *A,
              int32_t lda, double *x, int32_t incx) {
  (void)A, (void)x;
  record("dtrmv", 7, order, uplo, trans, diag, n, lda, incx);
}
/* The log follows the argument list, so lda comes last, in slot 5, after both strides. In dgemv it
   precedes them, in slot 4. */
void OB_dger(int32_t order, int32_t m, int32_t n, double alpha, const double *x, int32_t incx,
             const double *y, int32_t incy, double *A, int32_t lda) {
  (void)alpha, (void)x, (void)y, (void)A;
  record("dger", 6, order, m, n, incx, incy, lda);
}
void OB_dspmv(int32_t order, int32_t uplo, int32_t n, double alpha, const double *Ap,
              const double *x, int32_t incx, double beta, double *y, int32_t incy) {
  (void)alpha, (void)Ap, (void)x, (void)beta, (void)y;
  record("dspmv", 5, order, uplo, n, incx, incy);
}
void OB_dsbmv(int32_t order, int32_t uplo, int32_t n, int32_t k, double alpha, const double *A,
              int32_t lda, const double *x, int32_t incx, double beta, double *y, int32_t incy) {
  (void)alpha, (void)A, (void)x, (void)beta, (void)y;
  record("dsbmv", 7, order, uplo, n, k, lda, incx, incy);
}
void OB_dgemm(int32_t order, int32_t transa, int32_t transb, int32_t m, int32_t n, int32_t k,
              double alpha, const double *A, int32_t lda, const double *B, int32_t ldb,
              double beta, double *C, int32_t ldc) {
  (void)alpha, (void)A, (void)B, (void)beta, (void)C;
  record("dgemm", 9, order, transa, transb, m, n, k, lda, ldb, ldc);
}
void OB_dtrmm(int32_t order, int32_t side, int32_t uplo, int32_t transa, int32_t diag, int32_t m,
              int32_t n, double alpha, const double *A, int32_t lda, double *B, int32_t ldb) {
  (void)alpha, (void)A, (void)B;
  record("dtrmm", 9, order, side, uplo, transa, diag, m, n, lda, ldb);
}
#ifndef FAKE_BLAS_OMIT_DTRSM
/* Takes and logs the same nine integers as dtrmm, so only the recorded name tells the two apart. */
void OB_dtrsm(int32_t order, int32_t side, int32_t uplo, int32_t transa, int32_t diag, int32_t m,
              int32_t n, double alpha, const double *A, int32_t lda, double *B, int32_t ldb) {
  (void)alpha, (void)A, (void)B;
  record("dtrsm", 9, order, side, uplo, transa, diag, m, n, lda, ldb);
}
#endif
void OB_dsyrk(int32_t order, int32_t uplo, int32_t trans, int32_t n, int32_t k, double alpha,
              const double *A, int32_t lda, double beta, double *C, int32_t ldc) {
  (void)alpha, (void)A, (void)beta, (void)C;
  record("dsyrk", 7, order, uplo, trans, n, k, lda, ldc);
}
