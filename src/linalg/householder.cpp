// Householder reflectors and block reflectors (forward, columnwise) in the manner of LAPACK's
// DLARFGP, DLARF, DLARFT, DLARFB, ILADLR and ILADLC, with the trailing-zero scans of 3.2 on.
#include <math.h>

#include <algorithm>

#include "linalg/blas.h"
#include "linalg/dense_qr.h"

namespace {

// Below this |beta| the reflector is computed on a scaled copy (1.0e-308 / 2^-52).
constexpr double kSafeMinimum = 4.5035996273704956e-293;
constexpr double kSafeMinimumInverse = 2.220446049250313e292;
// Upper bound on the scaling passes (a flush-to-zero mode could otherwise loop forever).
constexpr int kMaxScalingPasses = 20;

// sqrt(x^2 + y^2) without unnecessary overflow; a NaN operand is returned as is.
double hypotenuse(double x, double y) {
  if (isnan(x)) return x;
  if (isnan(y)) return y;
  const double w = std::max(fabs(x), fabs(y));
  const double z = std::min(fabs(x), fabs(y));
  if (z == 0.0) return w;
  const double r = z / w;
  return w * sqrt(1.0 + r * r);
}

inline double *at(double *A, int64_t lda, int64_t i, int64_t j) { return A + i + j * lda; }
inline const double *at(const double *A, int64_t lda, int64_t i, int64_t j) {
  return A + i + j * lda;
}

}  // namespace

int32_t lastNonzeroRow(int32_t m, int32_t n, const double *A, int32_t lda) {
  if (m <= 0 || n <= 0) return 0;
  if (*at(A, lda, m - 1, 0) != 0.0 || *at(A, lda, m - 1, n - 1) != 0.0) return m;
  int32_t last = 0;
  for (int32_t j = 0; j < n; j++) {
    int32_t i = m;
    while (i >= 1 && *at(A, lda, i - 1, j) == 0.0) i--;
    last = std::max(last, i);
  }
  return last;
}

int32_t lastNonzeroColumn(int32_t m, int32_t n, const double *A, int32_t lda) {
  if (m <= 0 || n <= 0) return 0;
  if (*at(A, lda, 0, n - 1) != 0.0 || *at(A, lda, m - 1, n - 1) != 0.0) return n;
  for (int32_t j = n; j >= 1; j--)
    for (int32_t i = 0; i < m; i++)
      if (*at(A, lda, i, j - 1) != 0.0) return j;
  return 0;
}

void householderGenerate(OBX_context *ctx, const int32_t *n, double *alpha, double *x,
                         const int32_t *incx, double *tau) {
  if (*n <= 0) {
    *tau = 0.0;
    return;
  }
  const int32_t nx = *n - 1;
  double xnorm = blasDnrm2(ctx, nx, x, *incx);
  if (xnorm == 0.0) {
    // H = [+/-1, 0; 0, I], the sign chosen so that beta >= 0.
    if (*alpha >= 0.0) {
      *tau = 0.0;
    } else {
      *tau = 2.0;
      for (int64_t j = 0; j < nx; j++) x[j * *incx] = 0.0;
      *alpha = -*alpha;
    }
    return;
  }
  double beta = copysign(hypotenuse(*alpha, xnorm), *alpha);
  int knt = 0;
  if (fabs(beta) < kSafeMinimum) {
    // xnorm and beta may be inaccurate: scale x and recompute them.
    do {
      knt++;
      blasDscal(ctx, nx, x, *incx, kSafeMinimumInverse);
      beta *= kSafeMinimumInverse;
      *alpha *= kSafeMinimumInverse;
    } while (fabs(beta) < kSafeMinimum && knt < kMaxScalingPasses);
    xnorm = blasDnrm2(ctx, nx, x, *incx);
    beta = copysign(hypotenuse(*alpha, xnorm), *alpha);
  }
  *alpha += beta;
  if (beta < 0.0) {
    beta = -beta;
    *tau = -*alpha / beta;
  } else {
    *alpha = xnorm * (xnorm / *alpha);
    *tau = *alpha / beta;
    *alpha = -*alpha;
  }
  blasDscal(ctx, nx, x, *incx, 1.0 / *alpha);
  for (int j = 0; j < knt; j++) beta *= kSafeMinimum;
  *alpha = beta;
}

void householderApply(OBX_context *ctx, int side, const int32_t *m, const int32_t *n,
                      const double *v, const int32_t *incv, const double *tau, double *C,
                      const int32_t *ldc, double *work) {
  const bool left = side == kBlasLeft;
  int32_t lastv = 0, lastc = 0;
  if (*tau != 0.0) {
    // Skip the trailing zeros of v, then the zero columns (left) or rows (right) of C.
    lastv = left ? *m : *n;
    int64_t i = *incv > 0 ? static_cast<int64_t>(lastv - 1) * *incv : 0;
    while (lastv > 0 && v[i] == 0.0) {
      lastv--;
      i -= *incv;
    }
    lastc = left ? lastNonzeroColumn(lastv, *n, C, *ldc) : lastNonzeroRow(*m, lastv, C, *ldc);
  }
  if (lastv == 0) return;
  const double one = 1.0, zero = 0.0, minusTau = -*tau;
  const int32_t unit = 1;
  if (left) {
    // w := C(1:lastv, 1:lastc)^T v; C := C - tau v w^T
    blasDgemv(ctx, kBlasTrans, &lastv, &lastc, &one, C, ldc, v, incv, &zero, work, &unit);
    blasDger(ctx, &lastv, &lastc, &minusTau, v, incv, work, &unit, C, ldc);
  } else {
    // w := C(1:lastc, 1:lastv) v; C := C - tau w v^T
    blasDgemv(ctx, kBlasNoTrans, &lastc, &lastv, &one, C, ldc, v, incv, &zero, work, &unit);
    blasDger(ctx, &lastc, &lastv, &minusTau, work, &unit, v, incv, C, ldc);
  }
}

void householderApplyLeft(OBX_context *ctx, int, const int32_t *m, const int32_t *n,
                          const double *v, const int32_t *incv, const double *tau, double *C,
                          const int32_t *ldc, double *work) {
  householderApply(ctx, kBlasLeft, m, n, v, incv, tau, C, ldc, work);
}

void blockReflectorForm(OBX_context *ctx, int, int, const int32_t *n, const int32_t *k, double *V,
                        const int32_t *ldv, const double *tau, double *T, const int32_t *ldt) {
  if (*n == 0) return;
  const int64_t lv = *ldv, lt = *ldt;
  const int32_t unit = 1;
  const double zero = 0.0;
  int32_t prevlastv = *n;
  for (int32_t i = 1; i <= *k; i++) {
    prevlastv = std::max(i, prevlastv);
    double *tcol = at(T, lt, 0, i - 1);
    if (tau[i - 1] == 0.0) {
      for (int32_t j = 0; j < i; j++) tcol[j] = 0.0;
      continue;
    }
    double *vii = at(V, lv, i - 1, i - 1);
    const double saved = *vii;
    *vii = 1.0;
    int32_t lastv = *n;
    while (lastv > i && *at(V, lv, lastv - 1, i - 1) == 0.0) lastv--;
    const int32_t rows = std::min(lastv, prevlastv) - i + 1, cols = i - 1;
    // T(1:i-1, i) := -tau(i) V(i:j, 1:i-1)^T V(i:j, i)
    const double minusTau = -tau[i - 1];
    blasDgemv(ctx, kBlasTrans, &rows, &cols, &minusTau, at(V, lv, i - 1, 0), ldv, vii, &unit,
              &zero, tcol, &unit);
    *vii = saved;
    // T(1:i-1, i) := T(1:i-1, 1:i-1) T(1:i-1, i)
    blasDtrmv(ctx, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &cols, T, ldt, tcol, &unit);
    tcol[i - 1] = tau[i - 1];
    prevlastv = i > 1 ? std::max(prevlastv, lastv) : lastv;
  }
}

void blockReflectorApply(OBX_context *ctx, int side, int trans, int, int, const int32_t *m,
                         const int32_t *n, const int32_t *k, const double *V, const int32_t *ldv,
                         const double *T, const int32_t *ldt, double *C, const int32_t *ldc,
                         double *work, const int32_t *ldwork) {
  if (*m <= 0 || *n <= 0) return;
  const int64_t lv = *ldv, lc = *ldc, lw = *ldwork;
  const double one = 1.0, minusOne = -1.0;
  const int32_t unit = 1;
  if (side == kBlasLeft) {
    // H C or H^T C with C = (C1; C2); W := C^T V = C1^T V1 + C2^T V2 in work.
    const int transt = trans == kBlasNoTrans ? kBlasTrans : kBlasNoTrans;
    const int32_t lastv = std::max(*k, lastNonzeroRow(*m, *k, V, *ldv));
    const int32_t lastc = lastNonzeroColumn(lastv, *n, C, *ldc);
    for (int32_t j = 0; j < *k; j++)
      blasDcopy(ctx, lastc, at(C, lc, j, 0), *ldc, at(work, lw, 0, j), 1);
    blasDtrmm(ctx, kBlasRight, kBlasLower, kBlasNoTrans, kBlasUnit, &lastc, k, &one, V, ldv, work,
              ldwork);
    const int32_t rest = lastv - *k;
    if (rest > 0)
      blasDgemm(ctx, kBlasTrans, kBlasNoTrans, &lastc, k, &rest, &one, at(C, lc, *k, 0), ldc,
                at(V, lv, *k, 0), ldv, &one, work, ldwork);
    blasDtrmm(ctx, kBlasRight, kBlasUpper, transt, kBlasNonUnit, &lastc, k, &one, T, ldt, work,
              ldwork);
    // C := C - V W^T
    if (rest > 0)
      blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &rest, &lastc, k, &minusOne, at(V, lv, *k, 0), ldv,
                work, ldwork, &one, at(C, lc, *k, 0), ldc);
    blasDtrmm(ctx, kBlasRight, kBlasLower, kBlasTrans, kBlasUnit, &lastc, k, &one, V, ldv, work,
              ldwork);
    for (int32_t j = 0; j < *k; j++)
      for (int32_t i = 0; i < lastc; i++) *at(C, lc, j, i) -= *at(work, lw, i, j);
    return;
  }
  // C H or C H^T with C = (C1 C2); W := C V = C1 V1 + C2 V2 in work.
  const int32_t lastv = std::max(*k, lastNonzeroRow(*n, *k, V, *ldv));
  const int32_t lastc = lastNonzeroRow(*m, lastv, C, *ldc);
  for (int32_t j = 0; j < *k; j++)
    blasDcopy(ctx, lastc, at(C, lc, 0, j), unit, at(work, lw, 0, j), unit);
  blasDtrmm(ctx, kBlasRight, kBlasLower, kBlasNoTrans, kBlasUnit, &lastc, k, &one, V, ldv, work,
            ldwork);
  const int32_t rest = lastv - *k;
  if (rest > 0)
    blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &lastc, k, &rest, &one, at(C, lc, 0, *k), ldc,
              at(V, lv, *k, 0), ldv, &one, work, ldwork);
  blasDtrmm(ctx, kBlasRight, kBlasUpper, trans, kBlasNonUnit, &lastc, k, &one, T, ldt, work,
            ldwork);
  // C := C - W V^T
  if (rest > 0)
    blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &lastc, &rest, k, &minusOne, work, ldwork,
              at(V, lv, *k, 0), ldv, &one, at(C, lc, 0, *k), ldc);
  blasDtrmm(ctx, kBlasRight, kBlasLower, kBlasTrans, kBlasUnit, &lastc, k, &one, V, ldv, work,
            ldwork);
  for (int32_t j = 0; j < *k; j++)
    for (int32_t i = 0; i < lastc; i++) *at(C, lc, i, j) -= *at(work, lw, i, j);
}
