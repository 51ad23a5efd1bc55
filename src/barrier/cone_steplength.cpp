// Step lengths of the cone blocks: the fraction-to-the-boundary rule along a direction and the
// centre cut that halves both cone step lengths while the trial pair leaves the central region.
#include <math.h>

#include <algorithm>

#include "barrier/step_externals.h"
#include "core/temp_array.h"

namespace {

// Trial pairs whose √(det s · det z) falls below this fraction of (1 − min(aP, aD)) μ are cut.
constexpr double kCentreFraction = 0.01;
constexpr int kCentreTrials = 2;

uint64_t vectorRoom(const OBX_context *ctx) {
  return static_cast<uint64_t>(std::max(ctx->coneDimTotal, 1));
}
uint64_t coneRoom(const OBX_context *ctx) {
  return static_cast<uint64_t>(std::max(ctx->numSOCones, 1));
}

}  // namespace

int SOConeMaxSteplength(OBX_context *ctx, const double *x, const double *dx, double *alpha) {
  *alpha = 1.0;
  if (ctx->numSOCones <= 0) return 0;
  const double tau = ctx->tau;
  TempArray<double> t(ctx, vectorRoom(ctx)), v(ctx, vectorRoom(ctx)), det(ctx, coneRoom(ctx));
  SOConeSqrt(ctx, x, t.get(), 1);
  SOConeDet(ctx, t.get(), det.get());
  // v = Q_t dx: the direction seen from x moved to the identity element.
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    double d = 0.0;
    for (int32_t k = 0; k < n; k++) d += t[s + k] * dx[s + k];
    for (int32_t k = 0; k < n; k++) v[s + k] = det[i] * dx[s + k] + 2.0 * d * t[s + k];
    v[s] -= 2.0 * det[i] * dx[s];
  });
  double a = 1.0;
  for (int32_t i = 0; i < ctx->numSOCones; i++) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    if (dx[s] < 0.0) a = std::min(a, -tau * x[s] / dx[s]);
    double tail = 0.0;
    for (int32_t k = 1; k < n; k++) tail += v[s + k] * v[s + k];
    const double r = sqrt(tail) - v[s];
    if (r > 0.0) a = std::min(a, std::min(1.0, tau / r));
  }
  *alpha = a;
  return 0;
}

int SOConeSteplengthCenterCut(OBX_context *ctx, const double *s, const double *ds, double *alphaP,
                              const double *z, const double *dz, double *alphaD) {
  if (ctx->numSOCones <= 0) return 0;
  const int32_t D = ctx->coneDimTotal;
  TempArray<double> sT(ctx, vectorRoom(ctx)), zT(ctx, vectorRoom(ctx));
  TempArray<double> detS(ctx, coneRoom(ctx)), detZ(ctx, coneRoom(ctx));
  const double threshold = kCentreFraction * (1.0 - std::min(*alphaP, *alphaD)) * ctx->mu;
  double f = 1.0;
  for (int trial = 0; trial < kCentreTrials; trial++) {
    for (int32_t k = 0; k < D; k++) {
      sT[k] = s[k] + f * *alphaP * ds[k];
      zT[k] = z[k] + f * *alphaD * dz[k];
    }
    SOConeDet(ctx, sT.get(), detS.get());
    SOConeDet(ctx, zT.get(), detZ.get());
    bool central = true;
    for (int32_t i = 0; i < ctx->numSOCones && central; i++)
      central = !(sqrt(detS[i] * detZ[i]) < threshold);
    if (central) break;
    f *= 0.5;
  }
  *alphaP *= f;
  *alphaD *= f;
  return 0;
}
