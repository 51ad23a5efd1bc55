// LU, Cholesky and triangular solves in the manner of LINPACK (DGEFA, DGESL, DPOFA, DTRSL), on
// matrices stored by rows: a column of the matrix is a vector with stride lda.
#include <math.h>

#include <utility>

#include "core/timers.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"

namespace {

// Under option debug 1, times the call in wall slot 9 and counts it in linpackCallCount.
class LinpackProfile {
 public:
  explicit LinpackProfile(OBX_context *ctx) : ctx_(ctx->debug == 1 ? ctx : nullptr) {
    if (ctx_) {
      wallTimerStart(ctx_->timers, kWallLinpack);
      ctx_->linpackCallCount++;
    }
  }
  ~LinpackProfile() {
    if (ctx_) wallTimerStop(ctx_->timers, kWallLinpack);
  }
  LinpackProfile(const LinpackProfile &) = delete;
  LinpackProfile &operator=(const LinpackProfile &) = delete;

 private:
  OBX_context *ctx_;
};

}  // namespace

void denseLUFactor(OBX_context *ctx, double *a, int32_t lda, int32_t n, int32_t *ipvt,
                   int32_t *info) {
  LinpackProfile profile(ctx);
  *info = 0;
  // An empty matrix has no last diagonal entry to look at.
  if (n < 1) return;
  auto el = [a, lda](int64_t i, int64_t j) -> double & { return a[i * lda + j]; };
  for (int32_t k = 0; k < n - 1; k++) {
    const int32_t l = k + blasIdamax(ctx, n - k, &el(k, k), lda);
    ipvt[k] = l + 1;
    if (el(l, k) == 0.0) {
      // Zero pivot: this column is already triangular.
      *info = k + 1;
      continue;
    }
    if (l != k) std::swap(el(l, k), el(k, k));
    blasDscal(ctx, n - k - 1, &el(k + 1, k), lda, -1.0 / el(k, k));
    for (int32_t j = k + 1; j < n; j++) {
      const double t = el(l, j);
      if (l != k) {
        el(l, j) = el(k, j);
        el(k, j) = t;
      }
      blasDaxpy(ctx, n - k - 1, &el(k + 1, k), lda, &el(k + 1, j), lda, t);
    }
  }
  ipvt[n - 1] = n;
  if (el(n - 1, n - 1) == 0.0) *info = n;
}

void denseLUSolve(OBX_context *ctx, const double *a, int32_t lda, int32_t n, const int32_t *ipvt,
                  double *b, int32_t job) {
  LinpackProfile profile(ctx);
  auto el = [a, lda](int64_t i, int64_t j) { return &a[i * lda + j]; };
  if (job == 0) {
    // L y = b with the row exchanges, then U x = y from the bottom.
    for (int32_t k = 0; k < n - 1; k++) {
      const int32_t l = ipvt[k] - 1;
      const double t = b[l];
      if (l != k) {
        b[l] = b[k];
        b[k] = t;
      }
      blasDaxpy(ctx, n - k - 1, el(k + 1, k), lda, &b[k + 1], 1, t);
    }
    for (int32_t k = n - 1; k >= 0; k--) {
      b[k] = b[k] / *el(k, k);
      blasDaxpy(ctx, k, el(0, k), lda, b, 1, -b[k]);
    }
    return;
  }
  // U^T y = b, then L^T x = y from the bottom with the row exchanges in reverse.
  for (int32_t k = 0; k < n; k++) {
    const double t = blasDdot(ctx, k, el(0, k), lda, b, 1);
    b[k] = (b[k] - t) / *el(k, k);
  }
  for (int32_t k = n - 2; k >= 0; k--) {
    b[k] = b[k] + blasDdot(ctx, n - k - 1, el(k + 1, k), lda, &b[k + 1], 1);
    const int32_t l = ipvt[k] - 1;
    if (l != k) {
      const double t = b[l];
      b[l] = b[k];
      b[k] = t;
    }
  }
}

void denseCholeskyLinpack(OBX_context *ctx, double *a, int32_t lda, int32_t n, int32_t *info) {
  LinpackProfile profile(ctx);
  auto el = [a, lda](int64_t i, int64_t j) -> double & { return a[i * lda + j]; };
  for (int32_t j = 0; j < n; j++) {
    *info = j + 1;
    double s = 0.0;
    for (int32_t k = 0; k < j; k++) {
      double t = el(k, j) - blasDdot(ctx, k, &el(0, k), lda, &el(0, j), lda);
      t = t / el(k, k);
      el(k, j) = t;
      s += t * t;
    }
    s = el(j, j) - s;
    if (s <= 0.0) return;
    el(j, j) = sqrt(s);
  }
  *info = 0;
}

void denseTriangularSolveLinpack(OBX_context *ctx, const double *t, int32_t ldt, int32_t n,
                                 double *b, int32_t job, int32_t *info) {
  LinpackProfile profile(ctx);
  auto el = [t, ldt](int64_t i, int64_t j) { return &t[i * ldt + j]; };
  for (int32_t i = 0; i < n; i++) {
    if (*el(i, i) == 0.0) {
      *info = i + 1;
      return;
    }
  }
  *info = 0;
  // An empty system has nothing to solve (and no first diagonal entry).
  if (n < 1) return;
  const bool upper = job % 10 != 0;
  const bool transposed = (job / 10) % 10 != 0;
  if (!transposed && !upper) {  // T x = b, T lower
    b[0] = b[0] / *el(0, 0);
    for (int32_t j = 1; j < n; j++) {
      blasDaxpy(ctx, n - j, el(j, j - 1), ldt, &b[j], 1, -b[j - 1]);
      b[j] = b[j] / *el(j, j);
    }
  } else if (!transposed) {  // T x = b, T upper
    b[n - 1] = b[n - 1] / *el(n - 1, n - 1);
    for (int32_t j = n - 2; j >= 0; j--) {
      blasDaxpy(ctx, j + 1, el(0, j + 1), ldt, b, 1, -b[j + 1]);
      b[j] = b[j] / *el(j, j);
    }
  } else if (!upper) {  // T^T x = b, T lower
    b[n - 1] = b[n - 1] / *el(n - 1, n - 1);
    for (int32_t j = n - 2; j >= 0; j--) {
      b[j] = b[j] - blasDdot(ctx, n - j - 1, el(j + 1, j), ldt, &b[j + 1], 1);
      b[j] = b[j] / *el(j, j);
    }
  } else {  // T^T x = b, T upper
    b[0] = b[0] / *el(0, 0);
    for (int32_t j = 1; j < n; j++) {
      b[j] = b[j] - blasDdot(ctx, j, el(0, j), ldt, b, 1);
      b[j] = b[j] / *el(j, j);
    }
  }
}
