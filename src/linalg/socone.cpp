// Second-order cone algebra: determinant, Jordan product, inverse, square root, the products with
// the Nesterov-Todd scaling and the in-place repairs of cone blocks. Each block is computed by the
// same plain loops in the serial and the parallel mode, so both give the same numbers.
#include "linalg/socone.h"

#include <math.h>

#include <algorithm>

#include "core/temp_array.h"
#include "linalg/mkl_compat.h"

namespace {

// Below this tail norm the spectral direction is the first unit vector of the tail.
constexpr double kZeroTail = 2.220446049250313e-16;

// Gives 0 when n is 0 or less, so a block without a tail gets a tail norm of zero.
double dot(int32_t n, const double *a, const double *b) {
  double s = 0.0;
  for (int32_t k = 0; k < n; k++) s += a[k] * b[k];
  return s;
}

// The block (5, 3, 0) gives 25 - 9 = 16. A negative result means the tail is longer than the head
// is large, whatever the sign of the head.
double blockDet(const double *x, int32_t n) { return x[0] * x[0] - dot(n - 1, x + 1, x + 1); }

// out = c y + 2 (a·y) a, then the head less 2 c y0: out = 2 (a·y) a − c R y.
void quadRep(const double *a, double c, const double *y, double *out, int32_t n) {
  // The dot product covers the whole block, head included. Since y[0] is read again after out has
  // been written, out must not share memory with y.
  const double d = 2.0 * dot(n, a, y);
  for (int32_t k = 0; k < n; k++) out[k] = c * y[k] + d * a[k];
  // The loop gave the head +c y0 where −c R y needs −c y0, so twice that amount comes off. With a
  // = (1, 0), c = 1 and y = (3, 4), d is 6, the loop gives (9, 4) and this line leaves (3, 4).
  out[0] -= 2.0 * c * y[0];
}

// Per-cone data of one scaling product: the point a (block i of a) and the factor c[i].
void scalingProduct(OBX_context *ctx, const double *a, const double *c, const double *y,
                    double *out) {
  // Entries of out that belong to no block end up zero; a negative total counts as empty.
  std::fill(out, out + std::max(ctx->coneDimTotal, 0), 0.0);
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    quadRep(a + s, c[i], y + s, out + s, n);
  });
}

// The reflected point R a / det(a) of every block in t, and 1/det(a) (root: 1/√det(a)) in f.
void reflectedInverse(OBX_context *ctx, const double *a, const double *detA, bool root,
                      double *t, double *f) {
  // With detA holding the determinants of a, t is the Jordan inverse of a: the block (5, 3) with
  // determinant 16 becomes (5/16, -3/16). Every detA[i] must be non-zero.
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    const double d = detA[i];
    t[s] = a[s] / d;
    for (int32_t k = 1; k < n; k++) t[s + k] = -a[s + k] / d;
    f[i] = root ? 1.0 / sqrt(d) : 1.0 / d;
  });
}

// The floor of 1 keeps the request non-empty when there are no cones, and a negative total from
// turning into a huge unsigned size.
uint64_t vectorRoom(const OBX_context *ctx) {
  return static_cast<uint64_t>(std::max(ctx->coneDimTotal, 1));
}
uint64_t coneRoom(const OBX_context *ctx) {
  return static_cast<uint64_t>(std::max(ctx->numSOCones, 1));
}

}  // namespace

// The old count is stored even when it already matches, because soconeLoopEnd compares it again to
// decide whether to restore.
void soconeLoopBegin(OBX_context *ctx, int *savedThreads) {
  *savedThreads = mklDomainGetMaxThreads(kMklDomainBlas);
  if (*savedThreads != ctx->coneMklThreads)
    mklDomainSetNumThreads(ctx->coneMklThreads, kMklDomainBlas);
}

// Repeats the test of soconeLoopBegin, so coneMklThreads must stay the same between the two calls
// for the old count to come back.
void soconeLoopEnd(OBX_context *ctx, int savedThreads) {
  if (savedThreads != ctx->coneMklThreads) mklDomainSetNumThreads(savedThreads, kMklDomainBlas);
}

// Each body writes only out[i], so the cones can run on different threads in any order.
void SOConeDet(OBX_context *ctx, const double *x, double *out) {
  forEachSOCone(ctx, [&](int32_t i) {
    out[i] = blockDet(x + ctx->coneStart[i], ctx->coneSize[i]);
  });
}

// For x = (2, 1) and y = (3, 4) the head is 6 + 4 = 10 and the tail 3·1 + 2·4 = 11. The heads of x
// and y are read after out[s] is written, hence out must be a separate vector.
void SOConeProduct(OBX_context *ctx, const double *x, const double *y, double *out) {
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    out[s] = dot(n, x + s, y + s);
    for (int32_t k = 1; k < n; k++) out[s + k] = y[s] * x[s + k] + x[s] * y[s + k];
  });
}

// The determinants of all blocks are computed first and then used as divisors, so each must be
// non-zero.
void SOConeInv(OBX_context *ctx, const double *x, double *out) {
  TempArray<double> det(ctx, coneRoom(ctx));
  SOConeDet(ctx, x, det.get());
  std::fill(out, out + std::max(ctx->coneDimTotal, 0), 0.0);
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    out[s] = x[s] / det[i];
    for (int32_t k = 1; k < n; k++) out[s + k] = -x[s + k] / det[i];
  });
}

// A block has the eigenvalues x0 + r and x0 − r, where r is its tail norm. Their roots p and q go
// back onto the two spectral vectors: t takes the p part, out the q part, and the last loop adds
// them. For x = (5, 3) and inverse 0, p = √8 and q = √2 give about (2.121, 0.707), whose Jordan
// square is (5, 3).
void SOConeSqrt(OBX_context *ctx, const double *x, double *out, int inverse) {
  TempArray<double> t(ctx, vectorRoom(ctx));
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    const double r = sqrt(dot(n - 1, x + s + 1, x + s + 1));
    // Real roots need x0 >= r, and the inverse root needs x0 > r so that q is not zero when it is
    // inverted.
    double p = sqrt(x[s] + r), q = sqrt(x[s] - r);
    if (inverse) {
      p = 1.0 / p;
      q = 1.0 / q;
    }
    t[s] = 0.5 * p;
    out[s] = 0.5 * q;
    if (r > kZeroTail) {
      for (int32_t k = 1; k < n; k++) {
        t[s + k] = p / (2.0 * r) * x[s + k];
        out[s + k] = -(q / (2.0 * r)) * x[s + k];
      }
    } else {
      for (int32_t k = 1; k < n; k++) t[s + k] = out[s + k] = 0.0;
      // Here the two tail entries cancel as far as p and q agree: x = (4, 0) has p = q = 2, so the
      // head becomes 1 + 1 = 2 and this entry 1 − 1 = 0.
      t[s + 1] = 0.5 * p;
      out[s + 1] = -0.5 * q;
    }
    for (int32_t k = 0; k < n; k++) out[s + k] += t[s + k];
  });
}

void SOConeMultiplyToP2Inv(OBX_context *ctx, const double *y, double *out) {
  scalingProduct(ctx, ctx->coneW, ctx->coneDetW, y, out);
}

void SOConeMultiplyToPInv(OBX_context *ctx, const double *y, double *out) {
  TempArray<double> c(ctx, coneRoom(ctx));
  // The determinant of w^1/2 is the square root of that of w, so the stored coneDetW is enough.
  for (int32_t i = 0; i < ctx->numSOCones; i++) c[i] = sqrt(ctx->coneDetW[i]);
  scalingProduct(ctx, ctx->coneWSqrt, c.get(), y, out);
}

void SOConeMultiplyToP2(OBX_context *ctx, const double *y, double *out) {
  TempArray<double> det(ctx, coneRoom(ctx)), c(ctx, coneRoom(ctx));
  TempArray<double> a(ctx, vectorRoom(ctx));
  SOConeDet(ctx, ctx->coneW, det.get());
  reflectedInverse(ctx, ctx->coneW, det.get(), false, a.get(), c.get());
  // Replaces the factors reflectedInverse left in c. The inverse point uses determinants
  // recomputed from coneW, while the factor, det(w^-1), comes from the stored coneDetW.
  for (int32_t i = 0; i < ctx->numSOCones; i++) c[i] = 1.0 / ctx->coneDetW[i];
  scalingProduct(ctx, a.get(), c.get(), y, out);
}

void SOConeMultiplyToP(OBX_context *ctx, const double *y, double *out) {
  TempArray<double> det(ctx, coneRoom(ctx)), c(ctx, coneRoom(ctx));
  TempArray<double> a(ctx, vectorRoom(ctx));
  SOConeDet(ctx, ctx->coneWSqrt, det.get());
  reflectedInverse(ctx, ctx->coneWSqrt, det.get(), false, a.get(), c.get());
  // The factor that goes with the point w^-1/2 is its determinant, 1/√det(w).
  for (int32_t i = 0; i < ctx->numSOCones; i++) c[i] = 1.0 / sqrt(ctx->coneDetW[i]);
  scalingProduct(ctx, a.get(), c.get(), y, out);
}

void SOConeSetInfeasibleToZero(OBX_context *ctx, double *x) {
  TempArray<double> det(ctx, coneRoom(ctx));
  SOConeDet(ctx, x, det.get());
  for (int32_t i = 0; i < ctx->numSOCones; i++) {
    double &x0 = x[ctx->coneStart[i]];
    // x0² − det is the squared tail norm, so the tail need not be summed again. The block (-1, 3)
    // has determinant -8 and gets the head √(1 + 8) = 3, which brings the determinant to 0.
    if (x0 < 0.0 || det[i] < 0.0) x0 = sqrt(x0 * x0 - det[i]);
  }
}

void SOConeShiftByMargin(OBX_context *ctx, double *x, double margin) {
  TempArray<double> det(ctx, coneRoom(ctx));
  SOConeDet(ctx, x, det.get());
  const double m2 = margin * margin;
  for (int32_t i = 0; i < ctx->numSOCones; i++) {
    double &x0 = x[ctx->coneStart[i]];
    // The root is taken of margin² plus the squared tail norm. With margin 1 the block (2, 3) has
    // determinant -5, and its head becomes √(1 + 5 + 4) = √10, so the new determinant is 10 − 9 =
    // 1.
    if (det[i] < m2) x0 = sqrt(m2 - det[i] + x0 * x0);
  }
}

void SOConeMapProduct(OBX_context *ctx, const double *x, double *out) {
  std::fill(out, out + std::max(ctx->coneDimTotal, 0), 0.0);
  // Several map entries may share a row and add up there, so splitting this loop over threads
  // would need protected updates.
  for (int64_t k = 0; k < ctx->coneNnz; k++)
    out[ctx->coneMapRow[k]] += ctx->coneMapVal[k] * x[ctx->coneMapCol[k]];
}
