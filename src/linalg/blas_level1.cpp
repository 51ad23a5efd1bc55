// Level-1 BLAS wrappers and their own loops, which follow the reference (netlib) routines: the
// same loop order and unrolling (clean-up loop over the first n mod k elements first), so the
// sums come out bit for bit the same. A negative increment starts at element (1 - n) * inc.
#include <math.h>

#include "core/log.h"
#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"

namespace {

// Computes the level-1 vector operations, either in local loops or through a back end. Each
// dispatched wrapper first returns on sizes with nothing to do, then opens a BlasProfile for the
// rest of the call, looks up the run-time table's routine and switches on the answer of
// blasChooseBackend, with the local loop as the default case. The local loops depend on those
// early returns and do not repeat the checks. Unit increments take an unrolled path, other
// increments a plain strided one.
double ownDasum(int32_t n, const double *x, int32_t incx) {
  double sum = 0.0;
  if (incx == 1) {
    // With n = 8, m is 2: elements 0 and 1 go first, then one block covers 2 to 7. The remainder
    // has to come first so that the unrolled loop ends exactly at n.
    const int32_t m = n % 6;
    for (int32_t i = 0; i < m; i++) sum += fabs(x[i]);
    for (int32_t i = m; i < n; i += 6)
      sum = sum + fabs(x[i]) + fabs(x[i + 1]) + fabs(x[i + 2]) + fabs(x[i + 3]) +
            fabs(x[i + 4]) + fabs(x[i + 5]);
    return sum;
  }
  // Widened before multiplying, because n times incx can exceed 32 bits. The loop needs a positive
  // incx, which the wrapper ensures.
  const int64_t end = static_cast<int64_t>(n) * incx;
  for (int64_t i = 0; i < end; i += incx) sum += fabs(x[i]);
  return sum;
}

void ownDaxpy(int32_t n, const double *x, int32_t incx, double *y, int32_t incy, double alpha) {
  if (incx == 1 && incy == 1) {
    const int32_t m = n % 4;
    // Multiplying by 1.0 is exact, so this branch gives the same sums and only saves the
    // multiplications.
    if (alpha == 1.0) {
      for (int32_t i = 0; i < m; i++) y[i] = y[i] + x[i];
      for (int32_t i = m; i < n; i += 4) {
        y[i] = y[i] + x[i];
        y[i + 1] = y[i + 1] + x[i + 1];
        y[i + 2] = y[i + 2] + x[i + 2];
        y[i + 3] = y[i + 3] + x[i + 3];
      }
      return;
    }
    for (int32_t i = 0; i < m; i++) y[i] = y[i] + alpha * x[i];
    for (int32_t i = m; i < n; i += 4) {
      y[i] = y[i] + alpha * x[i];
      y[i + 1] = y[i + 1] + alpha * x[i + 1];
      y[i + 2] = y[i + 2] + alpha * x[i + 2];
      y[i + 3] = y[i + 3] + alpha * x[i + 3];
    }
    return;
  }
  // With n = 3 and incx = -2 the start is (1 - 3) * -2 = 4, and the loop reads 4, 2, 0. Each
  // vector has its own start, so increments of opposite sign pair the elements in reverse.
  int64_t ix = blasVectorStart(n, incx), iy = blasVectorStart(n, incy);
  for (int32_t i = 0; i < n; i++, ix += incx, iy += incy) y[iy] = y[iy] + alpha * x[ix];
}

void ownDcopy(int32_t n, const double *x, int32_t incx, double *y, int32_t incy) {
  if (incx == 1 && incy == 1) {
    const int32_t m = n % 7;
    for (int32_t i = 0; i < m; i++) y[i] = x[i];
    for (int32_t i = m; i < n; i += 7) {
      y[i] = x[i];
      y[i + 1] = x[i + 1];
      y[i + 2] = x[i + 2];
      y[i + 3] = x[i + 3];
      y[i + 4] = x[i + 4];
      y[i + 5] = x[i + 5];
      y[i + 6] = x[i + 6];
    }
    return;
  }
  int64_t ix = blasVectorStart(n, incx), iy = blasVectorStart(n, incy);
  for (int32_t i = 0; i < n; i++, ix += incx, iy += incy) y[iy] = x[ix];
}

double ownDdot(int32_t n, const double *x, int32_t incx, const double *y, int32_t incy) {
  double sum = 0.0;
  if (incx == 1 && incy == 1) {
    const int32_t m = n % 5;
    for (int32_t i = 0; i < m; i++) sum += x[i] * y[i];
    // The additions run left to right onto sum; grouping the products first would round
    // differently.
    for (int32_t i = m; i < n; i += 5)
      sum = sum + x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] +
            x[i + 4] * y[i + 4];
    return sum;
  }
  int64_t ix = blasVectorStart(n, incx), iy = blasVectorStart(n, incy);
  for (int32_t i = 0; i < n; i++, ix += incx, iy += incy) sum += x[ix] * y[iy];
  return sum;
}

// The scaled sum of squares of the reference routine before LAPACK 3.10; a sum that is not
// finite (a NaN element) gives 1e100.
double ownDnrm2(int32_t n, const double *x, int32_t incx) {
  constexpr double kNotFiniteNorm = 1e100;
  // A single element needs no scaling, and its magnitude is returned without the finiteness check
  // below.
  if (n == 1) return fabs(x[0]);
  double scale = 0.0, ssq = 1.0;
  // Index of the last element, so the loop bound is inclusive.
  const int64_t end = static_cast<int64_t>(n - 1) * incx;
  for (int64_t i = 0; i <= end; i += incx) {
    // Skipping zeros avoids 0/0 while scale is still 0. An all-zero vector keeps scale = 0 and
    // gives 0.
    if (x[i] == 0.0) continue;
    const double absxi = fabs(x[i]);
    // The invariant is that scale² · ssq equals the sum of squares so far, with scale the largest
    // magnitude seen, so no large element is squared directly. For {3, 4}: 3 gives scale 3, ssq 1;
    // 4 gives r = 0.75, ssq 1.5625, scale 4; the result is 4 · 1.25 = 5.
    if (scale < absxi) {
      const double r = scale / absxi;
      ssq = 1.0 + ssq * (r * r);
      scale = absxi;
    } else {
      const double r = absxi / scale;
      ssq = ssq + r * r;
    }
  }
  // A NaN fails the comparison above and reaches ssq through r. Two infinities do the same through
  // inf/inf, while a single one leaves ssq finite and returns infinity.
  if (!isfinite(ssq)) return kNotFiniteNorm;
  return scale * sqrt(ssq);
}

void ownDscal(int64_t n, double *x, int32_t incx, double alpha) {
  if (incx == 1) {
    const int64_t m = n % 5;
    for (int64_t i = 0; i < m; i++) x[i] = alpha * x[i];
    for (int64_t i = m; i < n; i += 5) {
      x[i] = alpha * x[i];
      x[i + 1] = alpha * x[i + 1];
      x[i + 2] = alpha * x[i + 2];
      x[i + 3] = alpha * x[i + 3];
      x[i + 4] = alpha * x[i + 4];
    }
    return;
  }
  // n is already 64-bit here, so the product needs no cast.
  const int64_t end = n * incx;
  for (int64_t i = 0; i < end; i += incx) x[i] = alpha * x[i];
}

void ownDswap(int32_t n, double *x, int32_t incx, double *y, int32_t incy) {
  if (incx == 1 && incy == 1) {
    const int32_t m = n % 3;
    for (int32_t i = 0; i < m; i++) {
      const double t = x[i];
      x[i] = y[i];
      y[i] = t;
    }
    for (int32_t i = m; i < n; i += 3) {
      // One temporary per element suffices because each pair is exchanged completely before the
      // next.
      for (int32_t j = i; j < i + 3; j++) {
        const double t = x[j];
        x[j] = y[j];
        y[j] = t;
      }
    }
    return;
  }
  int64_t ix = blasVectorStart(n, incx), iy = blasVectorStart(n, incy);
  for (int32_t i = 0; i < n; i++, ix += incx, iy += incy) {
    const double t = x[ix];
    x[ix] = y[iy];
    y[iy] = t;
  }
}

}  // namespace

double blasDasum(OBX_context *ctx, int32_t n, const double *x, int32_t incx) {
  // Returning before the profile is built means empty calls are neither timed nor counted.
  if (n < 1 || incx < 1) return 0.0;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dasum);
  // The false says there is no BLIS routine for this operation, so blasoption 3 falls through to
  // the table routine if there is one, else to the local loop.
  switch (blasChooseBackend(ctx, "dasum", false, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dasum(n, x, incx);
    case kBackendTable:
      return routine(n, x, incx);
    default:
      return ownDasum(n, x, incx);
  }
}

void blasDaxpy(OBX_context *ctx, int32_t n, const double *x, int32_t incx, double *y, int32_t incy,
               double alpha) {
  // A zero alpha leaves y untouched, even where x holds NaN or infinity.
  if (n < 1 || alpha == 0.0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::daxpy);
  switch (blasChooseBackend(ctx, "daxpy", true, routine != nullptr)) {
    case kBackendCblas:
      // The back ends take alpha second, unlike this wrapper and the local loop, which take it
      // last.
      return cblas64Daxpy(n, alpha, x, incx, y, incy);
    case kBackendBlis:
      return blisDaxpy(n, alpha, x, incx, y, incy);
    case kBackendTable:
      return routine(n, alpha, x, incx, y, incy);
    default:
      return ownDaxpy(n, x, incx, y, incy, alpha);
  }
}

void blasDcopy(OBX_context *ctx, int32_t n, const double *x, int32_t incx, double *y,
               int32_t incy) {
  // Only n is checked, as zero and negative increments are meaningful here; the norm and scaling
  // wrappers reject them.
  if (n < 1) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dcopy);
  switch (blasChooseBackend(ctx, "dcopy", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dcopy(n, x, incx, y, incy);
    case kBackendBlis:
      return blisDcopy(n, x, incx, y, incy);
    case kBackendTable:
      return routine(n, x, incx, y, incy);
    default:
      return ownDcopy(n, x, incx, y, incy);
  }
}

double blasDdot(OBX_context *ctx, int32_t n, const double *x, int32_t incx, const double *y,
                int32_t incy) {
  if (n < 1) return 0.0;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::ddot);
  switch (blasChooseBackend(ctx, "ddot", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Ddot(n, x, incx, y, incy);
    case kBackendBlis:
      return blisDdot(n, x, incx, y, incy);
    case kBackendTable:
      return routine(n, x, incx, y, incy);
    default:
      return ownDdot(n, x, incx, y, incy);
  }
}

double blasDnrm2(OBX_context *ctx, int32_t n, const double *x, int32_t incx) {
  if (n < 1 || incx < 1) return 0.0;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dnrm2);
  switch (blasChooseBackend(ctx, "dnrm2", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dnrm2(n, x, incx);
    case kBackendBlis:
      return blisDnrm2(n, x, incx);
    case kBackendTable:
      return routine(n, x, incx);
    default:
      return ownDnrm2(n, x, incx);
  }
}

void blasDscal64(OBX_context *ctx, int64_t n, double *x, int32_t incx, double alpha) {
  if (n < 1 || incx < 1) return;
  BlasProfile profile(ctx);
  // The table routine takes a 32-bit count. For a longer vector the pointer is null, so the table
  // is not chosen and the narrowing cast below never loses bits.
  const auto routine = n <= INT32_MAX ? blasTableRoutine(ctx, &BlasFunctionTable::dscal) : nullptr;
  // The last argument keeps blasoption 4 away from CBLAS for this routine; it gets the table
  // routine or the local loop.
  switch (blasChooseBackend(ctx, "dscal", true, routine != nullptr, true)) {
    case kBackendCblas:
      return cblas64Dscal(n, alpha, x, incx);
    case kBackendBlis:
      return blisDscal(n, alpha, x, incx);
    case kBackendTable:
      return routine(static_cast<int32_t>(n), alpha, x, incx);
    default:
      return ownDscal(n, x, incx, alpha);
  }
}

void blasDscal(OBX_context *ctx, int32_t n, double *x, int32_t incx, double alpha) {
  // Widening n is the whole difference, so both entry points share one set of checks and one
  // dispatch.
  blasDscal64(ctx, n, x, incx, alpha);
}

void blasDswap(OBX_context *ctx, int32_t n, double *x, int32_t incx, double *y, int32_t incy) {
  if (n < 1) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dswap);
  switch (blasChooseBackend(ctx, "dswap", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dswap(n, x, incx, y, incy);
    case kBackendBlis:
      return blisDswap(n, x, incx, y, incy);
    case kBackendTable:
      return routine(n, x, incx, y, incy);
    default:
      return ownDswap(n, x, incx, y, incy);
  }
}

// Never dispatched: the own loop is the only back end.
int32_t blasIdamax(OBX_context *ctx, int32_t n, const double *x, int32_t incx) {
  // A result of 0 can therefore also mean an empty vector; callers that care must test n
  // themselves.
  if (n < 2 || incx < 1) return 0;
  BlasProfile profile(ctx);
  int32_t best = 0;
  double maxAbs = fabs(x[0]);
  int64_t ix = incx;
  for (int32_t i = 1; i < n; i++, ix += incx) {
    // The strict comparison keeps the first of equal magnitudes: {-3, 3, 1} gives 0. A NaN after
    // the first element never compares greater and is passed over, while a NaN in front stays the
    // answer.
    if (fabs(x[ix]) > maxAbs) {
      best = i;
      maxAbs = fabs(x[ix]);
    }
  }
  return best;
}

// This only logs and returns to its caller, which has to skip the faulty operation itself.
void blasBadParameter(OBX_context *ctx, const char *name, int position) {
  logPrintf(ctx, "WARNING:  Bad parameter for %s: %d\n", name, position);
}
