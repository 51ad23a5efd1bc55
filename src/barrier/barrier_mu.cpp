// Rules of the barrier parameter: initial values, the update after a subproblem, the
// predictor-corrector proposals of the direct step and the common safeguards.
#include "barrier/barrier_mu.h"

#include <math.h>

#include <algorithm>

#include "barrier/barrier_multipliers.h"
#include "barrier/barrier_step.h"
#include "barrier/step_externals.h"
#include "barrier/iterate_measures.h"
#include "core/temp_array.h"
#include "linalg/sparse_products.h"

namespace {

// Chooses the barrier parameter and keeps the values derived from it in step. initialMu or
// feasPhaseInitialMu seeds it, and barrierMuUpdate then applies the first rule that fits and ends
// in finishUpdate, except when the slack-shift mode ends. complementarityMu and probingMu only
// hand a proposal back through a pointer. Proposals are first limited relative to an earlier
// value, then raised by muFloor and last by muMin.
constexpr double kMuLowest = 3e-16;
constexpr double kMuHighest = 1e16;
constexpr double kTinyAverage = 1e-15;

// The return value serves probingMu as the sum of the pair products; min and avg describe how
// evenly they are spread.
double pairStats(OBX_context *ctx, const double *x, const double *z, double *min, double *avg) {
  double max = 0.0;
  return complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength,
                              &ctx->lambdaLength, &ctx->barNumTerms, ctx->coneSize,
                              ctx->coneDimTotal, &ctx->barNumFixed, &ctx->barNumEqRows, x, z, 1,
                              min, &max, avg);
}

double clampRange(double v) { return std::min(std::max(v, kMuLowest), kMuHighest); }

// Tail of every update: floors, merit parameter, mu^0.4 and tau.
void finishUpdate(OBX_context *ctx) {
  // mu must be final before the other values are taken from it, or they would belong to a value
  // that is not used.
  ctx->mu = std::max(muFloor(ctx, ctx->mu), ctx->muMin);
  ctx->muMerit = ctx->mu;
  ctx->muPow04 = pow(ctx->mu, 0.4);
  ctx->tau = computeTau(ctx, ctx->mu);
}

}  // namespace

double muFloor(OBX_context *ctx, double value) {
  const int32_t h = ctx->hessoptUsed;
  const bool quasiNewtonPairs = ctx->numCompPairs > 0 && (h == 2 || h == 3 || h == 6);
  double floor = kMuLowest;
  // In these cases the floor is the bare minimum; otherwise mu may not run far ahead of the
  // remaining error.
  if (!(ctx->barMuruleUsed == 1 || ctx->muResetCount > 1 || quasiNewtonPairs)) {
    const double e = std::max(ctx->dualInfNorm, ctx->resInfNorm);
    // The two branches meet at e = 0.01, where 1e-6 * e is 1e-8. For e = 0.002 the floor is 2e-9.
    floor = e > 0.01 ? 1e-8 : std::max(kMuLowest, std::min(1e-8, 1e-6 * e));
  }
  return std::max(value, floor);
}

double computeTau(OBX_context *ctx, double value) {
  // Nears 1 only when both value and errMax are small: for 0.001 and 0.1 the inner minimum is 0.9,
  // so the result is 0.995.
  return std::max(0.995, std::min(1.0 - value, 1.0 - ctx->errMax));
}

double clampToPrev(double value, double prev) {
  // For prev = 0.1 the range is 1e-9 to 1e7. For prev = 0 the upper end is 0 and wins, so callers
  // apply muFloor afterwards.
  const double lo = std::max(kMuLowest, std::min(1e-8 * prev, prev * prev));
  const double hi = std::min(kMuHighest, std::max(sqrt(prev), 1e8 * prev));
  return std::min(std::max(value, lo), hi);
}

void complementarityMu(OBX_context *ctx, const double *x, const double *z, double *out,
                       double reference) {
  double min = 0.0, avg = 0.0;
  pairStats(ctx, x, z, &min, &avg);
  // xi is 1 when the smallest product equals the average. A vanishing average counts as that case,
  // which avoids dividing by zero.
  const double xi = fabs(avg) < kTinyAverage ? 1.0 : min / avg;
  const double s = fabs(xi) < kTinyAverage ? 2.0 : std::min(2.0, 0.05 * (1.0 - xi) / xi);
  // sigma lies near 0 for even pairs and reaches at most 0.8: xi = 0.5 gives s = 0.05 and sigma =
  // 1.25e-5, while xi = 0.01 hits the limit s = 2.
  const double sigma = 0.1 * s * s * s;
  double v = clampToPrev(sigma * avg, reference);
  v = muFloor(ctx, v);
  *out = std::max(v, ctx->muMin);
}

void probingMu(OBX_context *ctx, double sum, const double *x, const double *lambda,
               const double *dx, const double *dlambda, double *muDynOut, double *xWork,
               double *lambdaWork, double reference, double *aP, double *aD) {
  double alpha = 1.0;
  fractionToBoundary(ctx, x, dx, lambda, dlambda, &alpha, 1.0, aP, aD, nullptr, nullptr);
  const int32_t NX = ctx->barNumVars, NV = ctx->barLength, NS = ctx->barNumSlacks;
  const int32_t D = ctx->coneDimTotal;
  for (int32_t i = 0; i < NX; i++) xWork[i] = x[i] + *aP * dx[i];
  for (int32_t i = NX; i < NV; i++) {
    const bool cone = i >= NX + NS && i < NX + NS + D;
    // Steps of ordinary slacks are relative to the slack, those of cone slacks are absolute. For x
    // = 2, dx = -0.5 and a step length of 1 the slack becomes 1; the maximum removes a negative
    // rest.
    xWork[i] = cone ? x[i] + *aP * dx[i] : std::max(0.0, x[i] + *aP * x[i] * dx[i]);
  }
  if (ctx->numSOCones > 0) SOConeSetInfeasibleToZero(ctx, xWork + NX + NS);
  for (int32_t r = 0; r < ctx->lambdaLength; r++) lambdaWork[r] = lambda[r] + *aD * dlambda[r];
  replaceNegByZero(ctx, lambdaWork, nullptr);  // needs no work vector
  double min = 0.0, avg = 0.0;
  const double affine = pairStats(ctx, xWork, lambdaWork, &min, &avg);
  const int32_t count = ctx->barNumTerms + ctx->numSOCones;
  double v = 0.0;
  if (sum > 0.0 && count > 0) {
    const double r = affine / sum;
    // Scales the average product by the cube of the affine reduction. With sum = 4, count = 2 and
    // affine = 2, r is 0.5 and v is 0.25 instead of the average 2.
    v = sum * r * r * r / count;
  }
  v = muFloor(ctx, clampToPrev(v, reference));
  *muDynOut = std::max(v, ctx->muMin);
}

void slackShiftEndMu(OBX_context *ctx) {
  const int32_t NX = ctx->barNumVars, NV = ctx->barLength, NS = ctx->barNumSlacks;
  const int32_t D = ctx->coneDimTotal;
  TempArray<double> g(ctx, static_cast<uint64_t>(std::max(NV, 1)));
  cooMatTransVec(ctx, 0, NV, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                 ctx->barJacCol, ctx->barLambda, g.get());
  // Only the columns of the variables take their gradient entry; in the slack columns the
  // multiplier part alone remains.
  for (int32_t i = 0; i < NV; i++) g[i] = (i < NX ? ctx->barGrad[i] : 0.0) - g[i];
  double l = 0.0;
  for (int32_t i = 0; i < NX; i++) l = std::max(l, fabs(g[i]));
  const int32_t count = ctx->barNumTerms + ctx->numSOCones;
  double a = 0.0;
  if (count >= 1) {
    for (int32_t i = NX; i < NX + NS; i++) a += fabs(g[i]);
    for (int32_t i = NX + NS + D; i < NV; i++) a += fabs(g[i]);
    int32_t start = NX + NS;
    for (int32_t k = 0; k < ctx->numSOCones; k++) {
      // A cone contributes one inner product with its slacks, matching its single count in the
      // average.
      double dot = 0.0;
      for (int32_t e = 0; e < ctx->coneSize[k]; e++) dot += g[start + e] * ctx->barX[start + e];
      a += fabs(dot);
      start += ctx->coneSize[k];
    }
    a /= count;
  }
  if (ctx->barInitptUsed == 1) ctx->mu = std::max(std::max(a, l), ctx->resInfNorm);
  ctx->mu = std::max(muFloor(ctx, ctx->mu), ctx->muMin);
  // Deliberately differs from finishUpdate, which sets muMerit to mu; barrierMuUpdate returns
  // before that call, so this value survives.
  ctx->muMerit = 0.1 * ctx->mu;
}

void barrierMuUpdate(OBX_context *ctx) {
  if (ctx->slackShiftMode) {
    slackShiftEndMu(ctx);
    ctx->slackShiftMode = 0;
    ctx->muPrev = ctx->mu;
    return;
  }
  // The cases are ordered by priority. Here mu is sent to the minimum, and finishUpdate may lift
  // it again.
  if (ctx->muResetCount > 1 || ctx->refinementCount > 0) {
    ctx->muPrev = ctx->mu;
    ctx->mu = kMuLowest;
  } else if (ctx->barMuruleUsed == 1 || (ctx->stallFlag && ctx->stallCount > 1)) {
    ctx->muPrev = ctx->mu;
    // A subproblem solved in fewer than 3 passes earns the fast cut: 0.1 becomes 0.001, otherwise
    // 0.02.
    ctx->mu *= ctx->subproblemPasses < 3 ? 0.01 : 0.2;
  } else if (ctx->stallFlag && ctx->stallCount == 1) {
    double min = 0.0, avg = 0.0;
    pairStats(ctx, ctx->barX, ctx->barLambda, &min, &avg);
    ctx->mu = clampRange(0.8 * std::min(avg, ctx->compOptError));
  } else if (ctx->barMuruleUsed == 2) {
    // The old value must be saved first, as it is the reference while mu itself is overwritten.
    ctx->muPrev = ctx->mu;
    complementarityMu(ctx, ctx->barX, ctx->barLambda, &ctx->mu, ctx->muPrev);
  }
  finishUpdate(ctx);
}

void initialMu(OBX_context *ctx) {
  if (ctx->barNumTerms + ctx->numSOCones != 0) {
    ctx->mu = ctx->barInitmuUsed;
    if (ctx->barRerun && ctx->barPhase == 5) ctx->mu = ctx->feasEntryMu;
    if (ctx->barRerun && ctx->barPhase == 4 && ctx->numPhaseSwitches > 1) ctx->mu = ctx->feasExitMu;
    ctx->muMerit = ctx->muPrev = ctx->mu;
  } else {
    // Without pairs or cones there is no barrier term; muMerit still gets a positive value from
    // the tolerances.
    ctx->mu = ctx->muPrev = 0.0;
    ctx->muMerit = std::min(ctx->feastol, ctx->opttol);
  }
  ctx->muPow04 = pow(ctx->mu, 0.4);
}

void feasPhaseInitialMu(OBX_context *ctx) {
  double v = ctx->feasEntryMu;
  // Starts at no less than the largest constraint residual, before the general limits are applied.
  for (int32_t r = 0; r < ctx->lambdaLength; r++) v = std::max(v, fabs(ctx->barCons[r]));
  v = clampRange(muFloor(ctx, v));
  ctx->mu = ctx->muPrev = ctx->muMerit = v;
  ctx->muPow04 = pow(v, 0.4);
}
