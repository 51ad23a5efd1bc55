// Row measures of coordinate matrices, zero fills, multiplier signs and the Lagrangian gradient.
#include "core/sparse_measures.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/timers.h"
#include "core/vector.h"

namespace {

// Zero fills take part in the BLAS profiling of option debug 1, as the vector kernels do.
template <class T>
void zeroFill(OBX_context *ctx, int64_t n, T *array) {
  // The guard also keeps a negative n from turning into a huge size in the cast below.
  if (n < 1) return;
  // The flag is read once so that the timer start and stop stay paired.
  const bool profile = ctx->debug == 1;
  if (profile) {
    wallTimerStart(ctx->timers, kWallBlas);
    ctx->blasCallCount++;
  }
  memset(array, 0, sizeof(T) * static_cast<size_t>(n));
  if (profile) wallTimerStop(ctx->timers, kWallBlas);
}

// Shared by the norms and the plain square sums. Repeated indexes accumulate into the same output,
// and for n below 1 out is not touched.
void squareSums(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz, const double *values,
                const int32_t *idx, double *out) {
  if (n < 1) return;
  fillDoubleVector(ctx, n, 0.0, out, 1);
  const int32_t base = oneBased ? 1 : 0;
  for (int64_t k = 0; k < nnz; k++) {
    const int32_t i = idx[k] - base;
    if (i >= 0 && i < n) out[i] += values[k] * values[k];
  }
}

// For kind 3 the distances to the two bounds decide the sign. Value 2 in 0..10 is 2 from the lower
// bound and 8 from the upper, so a multiplier of 1.5 is cut to 0 while -1.5 stays.
double clipToKind(int32_t kind, double multiplier, double value, double lo, double up) {
  switch (kind) {
    case 0: return 0.0;
    case 1: return std::min(multiplier, 0.0);
    case 2: return std::max(multiplier, 0.0);
    case 3:
      return fabs(up - value) >= fabs(value - lo) ? std::min(multiplier, 0.0)
                                                   : std::max(multiplier, 0.0);
    default: return multiplier;
  }
}

}  // namespace

void zeroLongVector(OBX_context *ctx, int64_t n, int32_t, int64_t *array) {
  zeroFill(ctx, n, array);
}

void zeroIntVector(OBX_context *ctx, int64_t n, int32_t, int32_t *array) {
  zeroFill(ctx, n, array);
}

void sparseAbsSums(OBX_context *ctx, int32_t n, int64_t nnz, const double *values,
                   const int32_t *idx, const void *, double *out) {
  if (n < 1) return;
  fillDoubleVector(ctx, n, 0.0, out, 1);
  for (int64_t k = 0; k < nnz; k++) {
    // Indexes are taken as 1-based here, with no switch as in the other measures; an index of 0
    // becomes -1 and is skipped.
    const int32_t i = idx[k] - 1;
    if (i >= 0 && i < n) out[i] += fabs(values[k]);
  }
}

void sparseEuclideanNorms(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz,
                          const double *values, const int32_t *idx, const void *, double *out) {
  squareSums(ctx, oneBased, n, nnz, values, idx, out);
  // The roots are taken in place over the sums that squareSums left in out.
  for (int32_t i = 0; i < n; i++) out[i] = sqrt(out[i]);
}

void sparseSquareSums(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz,
                      const double *values, const int32_t *idx, const void *, double *out) {
  squareSums(ctx, oneBased, n, nnz, values, idx, out);
}

void correctMultiplierSigns(OBX_context *, int32_t m, const int32_t *conKinds, const double *cLo,
                            const double *cUp, const double *c, int32_t n,
                            const int32_t *varKinds, const double *xLo, const double *xUp,
                            const double *x, double *lambda) {
  for (int32_t i = 0; i < m; i++)
    lambda[i] = clipToKind(conKinds[i], lambda[i], c[i], cLo[i], cUp[i]);
  // Bound multipliers follow the m constraint multipliers in lambda, hence the offset m.
  for (int32_t j = 0; j < n; j++)
    lambda[m + j] = clipToKind(varKinds[j], lambda[m + j], x[j], xLo[j], xUp[j]);
}

double lagrangianGradient(OBX_context *, int32_t n, int32_t m, int64_t nnzJ,
                          const int32_t *jacCons, const int32_t *jacVars, const double *jacValues,
                          const double *objGrad, const double *lambda, const void *, double *g) {
  // With no variables g is not written.
  if (n < 1) return 0.0;
  memcpy(g, objGrad, sizeof(double) * static_cast<size_t>(n));
  for (int64_t k = 0; k < nnzJ; k++) {
    const int32_t con = jacCons[k];
    const int32_t var = jacVars[k];
    if (con < 0 || con >= m || var < 0 || var >= n) continue;
    // Adds the transposed Jacobian product entry by entry, so the triplets may come in any order
    // and repeated pairs add up.
    g[var] += jacValues[k] * lambda[con];
  }
  double largest = 0.0;
  for (int32_t i = 0; i < n; i++) {
    // The bound multipliers enter with a plus sign, which fits the sign rule of clipToKind. With
    // gradient 3, one Jacobian entry 2, constraint multiplier -1 and bound multiplier -1, the
    // result is 3 - 2 - 1 = 0.
    g[i] += lambda[m + i];
    largest = std::max(largest, fabs(g[i]));
  }
  return largest;
}
