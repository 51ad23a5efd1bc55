// Vector kernels and numeric tests.
#include "core/vector.h"

#include <math.h>
#include <string.h>

#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"

namespace {

// Copies, fills and scales strided arrays and decides scalar questions of equality and rounding.
// The typed copies and fills lead into copyVector and fillVector, which return on empty input
// before they create a BlasProfile for the call. copyDoubleVector asks for a BLAS back end first
// and uses stridedCopy when none is chosen. stridedCopy expects n of at least 1; its
// unit-increment path uses memmove and so tolerates overlap, while other increments start at
// blasVectorStart.
template <class T>
void stridedCopy(int64_t n, const T *x, int64_t incx, T *y, int64_t incy) {
  if (incx == 1 && incy == 1) {
    memmove(y, x, static_cast<size_t>(n) * sizeof(T));
    return;
  }
  int64_t ix = blasVectorStart(n, incx), iy = blasVectorStart(n, incy);
  for (int64_t k = 0; k < n; k++, ix += incx, iy += incy) y[iy] = x[ix];
}

template <class T>
void copyVector(OBX_context *ctx, int64_t n, const T *x, int64_t incx, T *y, int64_t incy) {
  // Must come before stridedCopy, whose cast to size_t would turn a negative n into a huge length.
  if (n < 1) return;
  BlasProfile profile(ctx);
  stridedCopy(n, x, incx, y, incy);
}

// A zero value clears to all-zero bits (so -0.0 stores +0.0); unit increments fill in groups
// of five after a head of n mod 5 elements.
template <class T>
void fillVector(OBX_context *ctx, int64_t n, T v, T *x, int64_t inc) {
  if (n < 1 || inc < 1) return;
  BlasProfile profile(ctx);
  if (v == T(0)) {
    if (inc == 1) {
      memset(x, 0, static_cast<size_t>(n) * sizeof(T));
    } else {
      for (int64_t k = 0; k < n; k++) x[k * inc] = T(0);
    }
    return;
  }
  if (inc != 1) {
    for (int64_t k = 0; k < n; k++) x[k * inc] = v;
    return;
  }
  // For n = 12 the head fills elements 0 and 1, then the groups start at 2 and 7 and end exactly
  // at 11.
  const int64_t head = n % 5;
  for (int64_t k = 0; k < head; k++) x[k] = v;
  for (int64_t k = head; k < n; k += 5) {
    x[k] = v;
    x[k + 1] = v;
    x[k + 2] = v;
    x[k + 3] = v;
    x[k + 4] = v;
  }
}

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32High = 2147483647.0;

// A double holds both limits exactly, so the test has no rounding error; a NaN fails it.
bool inInt32Range(double v) { return v >= kInt32Low && v <= kInt32High; }

}  // namespace

void copyIntVector(OBX_context *ctx, int32_t n, const int32_t *x, int32_t incx, int32_t *y,
                   int32_t incy) {
  copyVector(ctx, n, x, incx, y, incy);
}

void copyIntVector64(OBX_context *ctx, int64_t n, const int32_t *x, int64_t incx, int32_t *y,
                     int64_t incy) {
  copyVector(ctx, n, x, incx, y, incy);
}

void copyLongVector(OBX_context *ctx, int64_t n, const int64_t *x, int64_t incx, int64_t *y,
                    int64_t incy) {
  copyVector(ctx, n, x, incx, y, incy);
}

void copyPointerVector(OBX_context *ctx, int64_t n, void *const *x, int64_t incx, void **y,
                       int64_t incy) {
  copyVector<void *>(ctx, n, x, incx, y, incy);
}

void copyDoubleVector(OBX_context *ctx, int64_t n, const double *x, int64_t incx, double *y,
                      int64_t incy) {
  if (n < 1) return;
  BlasProfile profile(ctx);
  // Keeps the cast of n for the table routine within 32 bits; longer vectors go to the own loop.
  if (n < INT32_MAX) {
    // The loaded library takes 32-bit values: increments that do not fit stay on the own loop.
    const auto routine = fitsInt32(incx) && fitsInt32(incy)
                             ? blasTableRoutine(ctx, &BlasFunctionTable::dcopy)
                             : nullptr;
    // The last argument reports whether a table routine was found, because the kBackendTable case
    // calls routine without a further test.
    switch (blasChooseBackend(ctx, "dcopy", true, routine != nullptr)) {
      case kBackendCblas:
        return cblas64Dcopy(n, x, incx, y, incy);
      case kBackendBlis:
        return blisDcopy(n, x, incx, y, incy);
      case kBackendTable:
        return routine(static_cast<int32_t>(n), x, static_cast<int32_t>(incx), y,
                       static_cast<int32_t>(incy));
      default:
        break;
    }
  }
  stridedCopy(n, x, incx, y, incy);
}

void fillDoubleVector(OBX_context *ctx, int32_t n, double v, double *x, int32_t inc) {
  fillVector(ctx, n, v, x, inc);
}

void fillDoubleVector64(OBX_context *ctx, int64_t n, double v, double *x, int64_t inc) {
  fillVector(ctx, n, v, x, inc);
}

void fillIntVector(OBX_context *ctx, int32_t n, int32_t v, int32_t *x, int32_t inc) {
  fillVector(ctx, n, v, x, inc);
}

void fillLongVector(OBX_context *ctx, int64_t n, int64_t v, int64_t *x, int64_t inc) {
  fillVector(ctx, n, v, x, inc);
}

void scaleCopyVector(OBX_context *ctx, int32_t n, const double *x, int32_t inc, double *y,
                     double alpha) {
  if (n < 1 || inc < 1) return;
  BlasProfile profile(ctx);
  // The 64-bit k makes k * inc a 64-bit product, so long strides do not overflow int32_t.
  for (int64_t k = 0; k < n; k++) y[k * inc] = alpha * x[k * inc];
}

void elementwiseProduct(OBX_context *ctx, int32_t n, const double *a, const double *x, double *y) {
  // A band matrix of bandwidth 0 is a diagonal, stored here with leading dimension 1, so a itself
  // serves as the matrix. With a = (2, 3) and x = (5, 7) the result is (10, 21).
  const int32_t bandwidth = 0, one = 1;
  const double alpha = 1.0, beta = 0.0;
  blasDsbmv(ctx, kBlasLower, &n, &bandwidth, &alpha, a, &one, x, &one, &beta, y, &one);
}

double maxAbsElement(OBX_context *ctx, int32_t n, const double *x, int32_t inc) {
  if (n < 1) return 0.0;
  // The returned index is used as a 0-based element number and must be multiplied by inc to reach
  // the array position.
  const int64_t k = blasIdamax(ctx, n, x, inc);
  return fabs(x[k * inc]);
}

// Ties still count as a minimum, and n of 0 or 1 gives 1 without reading x.
int firstIsMinimum(int64_t n, const int64_t *x) {
  for (int64_t i = 1; i < n; i++)
    if (x[i] < x[0]) return 0;
  return 1;
}

int firstIsMinimumInt(int32_t n, const int32_t *x) {
  for (int32_t i = 1; i < n; i++)
    if (x[i] < x[0]) return 0;
  return 1;
}

int nearlyEqual(double a, double b, double t) {
  constexpr double kMinTolerance = 0x1p-52;
  // A NaN tolerance fails the comparison and also takes the minimum.
  const double e = t > kMinTolerance ? t : kMinTolerance;
  const double s = 1.0 / e;
  const double d = fabs(a - b);
  // With a = 1, b = 2 and t = 0.5, d is 1 against limits of 0.5 and 1, so the result is 1. Two
  // equal infinities give a NaN difference and hence 0.
  return (d <= fabs(a) / s) + (d <= fabs(b) / s);
}

int nearlyEqualMixed(double a, double b, double t) {
  constexpr double kMinTolerance = 0x1p-52;
  const double e = t > kMinTolerance ? t : kMinTolerance;
  const double s = 1.0 / e;
  const double d = fabs(a - b);
  // With a = 0, b = 0.001 and t = 0.01 both limits are 0.01, so the result is 2, where nearlyEqual
  // gives 0.
  return (d <= fmax(1.0, fabs(a)) / s) + (d <= fmax(1.0, fabs(b)) / s);
}

int isIntegral(int32_t *k, double tol, double x) {
  const double f = floor(x);
  // Since floor is tried first, x = 2.5 with tol = 0.5 stores 2. With tol = 1e-6, x = 2.9999999
  // fails here and stores 3 through the ceil branch. A NaN fails both.
  if (x - f <= tol && inInt32Range(f)) {
    *k = static_cast<int32_t>(f);
    return 1;
  }
  const double c = ceil(x);
  if (c - x <= tol && inInt32Range(c)) {
    *k = static_cast<int32_t>(c);
    return 1;
  }
  return 0;
}

int32_t roundToInt(double x) {
  const double r = nearbyint(x);
  // NaN and out-of-range values are settled before the cast, whose result would be undefined for
  // them.
  if (isnan(r)) return 0;
  if (r >= kInt32High) return INT32_MAX;
  if (r <= kInt32Low) return INT32_MIN;
  return static_cast<int32_t>(r);
}
