// Level-3 BLAS wrappers for the general product and the symmetric rank-k update, with own loops
// that follow the reference routines (loop order, beta = 0 and alpha = 0 special cases).
#include <algorithm>

#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"

namespace {

// C(rows first..last-1, j) := beta * C(...), beta = 0 clearing.
inline void scaleColumnByBeta(double *c, int64_t first, int64_t last, double beta) {
  // Clearing avoids reading C, so old NaN values vanish; beta = 1 matches neither branch and
  // leaves the column as it is.
  if (beta == 0.0) {
    for (int64_t i = first; i < last; i++) c[i] = 0.0;
  } else if (beta != 1.0) {
    for (int64_t i = first; i < last; i++) c[i] = beta * c[i];
  }
}

// C must not overlap A or B, because its columns are written while both are still being read. The
// flags nota and notb say that a factor is used as stored; otherwise its transpose is used.
void ownDgemm(bool nota, bool notb, int64_t m, int64_t n, int64_t k, double alpha,
              const double *A, int64_t lda, const double *B, int64_t ldb, double beta, double *C,
              int64_t ldc) {
  auto a = [A, lda](int64_t i, int64_t j) { return A[i + j * lda]; };
  auto b = [B, ldb](int64_t i, int64_t j) { return B[i + j * ldb]; };
  // With alpha = 0 neither A nor B is read, and C is only scaled.
  if (alpha == 0.0) {
    for (int64_t j = 0; j < n; j++) scaleColumnByBeta(C + j * ldc, 0, m, beta);
    return;
  }
  if (nota) {  // C := alpha * A * op(B) + beta * C
    for (int64_t j = 0; j < n; j++) {
      double *c = C + j * ldc;
      scaleColumnByBeta(c, 0, m, beta);
      // Column j of C is built as a sum of columns of A weighted by op(B), so the inner loop runs
      // over contiguous memory. With k = 0 only the scaling above remains.
      for (int64_t l = 0; l < k; l++) {
        const double temp = alpha * (notb ? b(l, j) : b(j, l));
        const double *col = A + l * lda;
        for (int64_t i = 0; i < m; i++) c[i] = c[i] + temp * col[i];
      }
    }
    return;
  }
  for (int64_t j = 0; j < n; j++) {  // C := alpha * A' * op(B) + beta * C
    double *c = C + j * ldc;
    for (int64_t i = 0; i < m; i++) {
      double temp = 0.0;
      // The choice is made outside the summing loops: b(l, j) walks down a column of B, while b(j,
      // l) walks along a row in steps of ldb.
      if (notb) {
        for (int64_t l = 0; l < k; l++) temp += a(l, i) * b(l, j);
      } else {
        for (int64_t l = 0; l < k; l++) temp += a(l, i) * b(j, l);
      }
      // The beta = 0 case must not read c[i], which may hold no valid number yet.
      c[i] = beta == 0.0 ? alpha * temp : alpha * temp + beta * c[i];
    }
  }
}

// Only the chosen triangle of C, diagonal included, is read or written; the other one keeps
// whatever it held.
void ownDsyrk(bool upper, bool notrans, int64_t n, int64_t k, double alpha, const double *A,
              int64_t lda, double beta, double *C, int64_t ldc) {
  auto a = [A, lda](int64_t i, int64_t j) { return A[i + j * lda]; };
  // Rows of column j inside the chosen triangle.
  auto firstRow = [upper](int64_t j) { return upper ? 0 : j; };
  // The end is exclusive. For n = 4 and j = 1 the upper triangle gives rows 0 to 1 and the lower
  // one rows 1 to 3.
  auto endRow = [upper, n](int64_t j) { return upper ? j + 1 : n; };
  if (alpha == 0.0) {
    for (int64_t j = 0; j < n; j++) scaleColumnByBeta(C + j * ldc, firstRow(j), endRow(j), beta);
    return;
  }
  if (notrans) {  // C := alpha * A * A' + beta * C
    for (int64_t j = 0; j < n; j++) {
      double *c = C + j * ldc;
      scaleColumnByBeta(c, firstRow(j), endRow(j), beta);
      for (int64_t l = 0; l < k; l++) {
        // A zero factor adds nothing, so the whole column update is skipped, and NaN or infinite
        // values in column l are not spread by it.
        if (a(j, l) == 0.0) continue;
        const double temp = alpha * a(j, l);
        for (int64_t i = firstRow(j); i < endRow(j); i++) c[i] = c[i] + temp * a(i, l);
      }
    }
    return;
  }
  for (int64_t j = 0; j < n; j++) {  // C := alpha * A' * A + beta * C
    double *c = C + j * ldc;
    for (int64_t i = firstRow(j); i < endRow(j); i++) {
      double temp = 0.0;
      // Entry (i, j) of A' * A is the dot product of columns i and j of A, each k long.
      for (int64_t l = 0; l < k; l++) temp += a(l, i) * a(l, j);
      c[i] = beta == 0.0 ? alpha * temp : alpha * temp + beta * c[i];
    }
  }
}

bool badTrans(int code) { return code < kBlasNoTrans || code > kBlasConjTrans; }

}  // namespace

void blasDgemm(OBX_context *ctx, int transa, int transb, const int32_t *m, const int32_t *n,
               const int32_t *k, const double *alpha, const double *A, const int32_t *lda,
               const double *B, const int32_t *ldb, const double *beta, double *C,
               const int32_t *ldc) {
  // k = 0 makes the product empty, just like alpha = 0, but C is left alone only if beta is 1 too;
  // with beta = 2 the call must go on to double C.
  if (*m == 0 || *n == 0 || ((*alpha == 0.0 || *k == 0) && *beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dgemm);
  switch (blasChooseBackend(ctx, "dgemm", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dgemm(cblasTrans(transa), cblasTrans(transb), *m, *n, *k, *alpha, A, *lda, B,
                          *ldb, *beta, C, *ldc);
    case kBackendBlis:
      // BLIS receives the transpose codes unchanged, whereas the CBLAS-style routines need them
      // converted by cblasTrans.
      return blisDgemm(transa, transb, *m, *n, *k, *alpha, A, *lda, B, *ldb, *beta, C, *ldc);
    case kBackendTable:
      return routine(kCblasColMajor, cblasTrans(transa), cblasTrans(transb), *m, *n, *k, *alpha, A,
                     *lda, B, *ldb, *beta, C, *ldc);
    default:
      break;
  }
  const bool nota = transa == kBlasNoTrans;
  const bool notb = transb == kBlasNoTrans;
  // Positions follow the reference dgemm list. The leading dimensions are checked against the
  // matrices as stored, not after transposing: with m = 2, k = 5 and A transposed, A is stored as
  // 5 x 2 and lda must be at least 5.
  int bad = 0;
  if (badTrans(transa))
    bad = 1;
  else if (badTrans(transb))
    bad = 2;
  else if (*m < 0)
    bad = 3;
  else if (*n < 0)
    bad = 4;
  else if (*k < 0)
    bad = 5;
  else if (*lda < std::max(1, nota ? *m : *k))
    bad = 8;
  else if (*ldb < std::max(1, notb ? *k : *n))
    bad = 10;
  else if (*ldc < std::max(1, *m))
    bad = 13;
  if (bad) {
    blasBadParameter(ctx, "dgemm", bad);
    return;
  }
  ownDgemm(nota, notb, *m, *n, *k, *alpha, A, *lda, B, *ldb, *beta, C, *ldc);
}

void blasDsyrk(OBX_context *ctx, int uplo, int trans, const int32_t *n, const int32_t *k,
               const double *alpha, const double *A, const int32_t *lda, const double *beta,
               double *C, const int32_t *ldc) {
  // As in blasDgemm, an empty product still has to scale C unless beta is 1.
  if (*n == 0 || ((*alpha == 0.0 || *k == 0) && *beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dsyrk);
  switch (blasChooseBackend(ctx, "dsyrk", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dsyrk(cblasUplo(uplo), cblasTrans(trans), *n, *k, *alpha, A, *lda, *beta, C,
                          *ldc);
    case kBackendBlis:
      return blisDsyrk(uplo, trans, *n, *k, *alpha, A, *lda, *beta, C, *ldc);
    case kBackendTable:
      return routine(kCblasColMajor, cblasUplo(uplo), cblasTrans(trans), *n, *k, *alpha, A, *lda,
                     *beta, C, *ldc);
    default:
      break;
  }
  const bool notrans = trans == kBlasNoTrans;
  // A is stored as n x k without transposing and as k x n otherwise, so the least lda changes with
  // trans, while ldc depends on n alone.
  int bad = 0;
  if (uplo != kBlasUpper && uplo != kBlasLower)
    bad = 1;
  else if (badTrans(trans))
    bad = 2;
  else if (*n < 0)
    bad = 3;
  else if (*k < 0)
    bad = 4;
  else if (*lda < std::max(1, notrans ? *n : *k))
    bad = 7;
  else if (*ldc < std::max(1, *n))
    bad = 10;
  if (bad) {
    blasBadParameter(ctx, "dsyrk", bad);
    return;
  }
  // uplo is known to be one of its two codes here, so a false first argument can only mean the
  // lower triangle.
  ownDsyrk(uplo == kBlasUpper, notrans, *n, *k, *alpha, A, *lda, *beta, C, *ldc);
}
