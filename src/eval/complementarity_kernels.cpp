// The complementarity pairs inside the algorithms: the penalty term rho·Σ x_a·x_b of the
// Lagrangian with its Hessian positions and values, the pair multipliers, the penalty rule and
// the two error measures.
#include <math.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "eval/complementarity.h"

namespace {

// Handles pairs of variables whose product should vanish: a weighted x_a·x_b term enters the
// Hessian of the Lagrangian, and its penalty weight grows when the products stop shrinking.
// compHessianPositions has to run before compHessianValues, because it fills the pair-to-slot map
// and its inverse through which the values are written. The multiplier estimate and the two error
// measures read the pair lists directly and need no such setup.
constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kMaxPenalty = 1e20;
constexpr double kPenaltyFactor = 10.0;
constexpr double kProgressShare = 0.9;
constexpr int32_t kNoObjective = -1;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessBfgs = 2;
constexpr int32_t kHessSr1 = 3;
constexpr int32_t kHessProducts = 5;
constexpr int32_t kHessLbfgs = 6;
constexpr int32_t kHessGaussNewton = 7;

double pairWeight(const OBX_context *ctx) { return ctx->compUnitWeight ? 1.0 : ctx->compPenalty; }

// Pair multipliers are the last numCompPairs entries of lambda. With 10 multipliers and 3 pairs,
// pair 0 is at 7 and pair 2 at 9.
int64_t pairMultiplier(const OBX_context *ctx, int32_t i) {
  return static_cast<int64_t>(ctx->numMultipliers) - ctx->numCompPairs + i;
}

uint64_t countOf(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

}  // namespace

double compMultiplierEstimate(OBX_context *ctx, const double *x, double *lambda, double *grad) {
  for (int32_t i = 0; i < ctx->numCompPairs; i++) {
    const int32_t a = ctx->compVars1[i], b = ctx->compVars2[i];
    double &lam = lambda[pairMultiplier(ctx, i)];
    // Chooses lam so that the gradient entry of the smaller variable cancels: grad[b] + x[a]·lam
    // is zero at lam = -grad[b] / x[a]. With x[a] = 2, x[b] = 0 and grad[b] = -6, lam is 3 and
    // grad[b] ends at 0. Equal values, or a larger one not above kEps, keep the incoming lam and
    // avoid dividing by a tiny number.
    if (x[a] > x[b] && x[a] > kEps)
      lam = -grad[b] / x[a];
    else if (x[b] > x[a] && x[b] > kEps)
      lam = -grad[a] / x[b];
    // Clipping comes before the gradient update, so the returned norm belongs to the nonnegative
    // multipliers.
    lam = std::max(lam, 0.0);
    grad[a] += x[b] * lam;
    grad[b] += x[a] * lam;
  }
  double largest = 0.0;
  for (int32_t j = 0; j < ctx->n; j++) largest = std::max(largest, fabs(grad[j]));
  return largest;
}

void compUpdatePenalty(OBX_context *ctx, const double *x) {
  if (ctx->objType == kNoObjective) return;
  double sum = 0.0;
  for (int32_t i = 0; i < ctx->numCompPairs; i++) sum += x[ctx->compVars1[i]] * x[ctx->compVars2[i]];
  ctx->compProductSum = sum;
  const bool poorPairs = ctx->compErr > ctx->absFeasErrorScale * ctx->mu ||
                         (ctx->feasTarget >= ctx->feasErrNoComp && ctx->solutionFeasible == 0);
  // Mode 1 skips the progress test. Otherwise, after a previous sum of 1.0, a sum of 0.95 counts
  // as stalled and 0.85 does not.
  const bool stalled = ctx->compPenaltyMode == 1 ||
                       (ctx->numIters > 1 && sum > kProgressShare * fabs(ctx->compProductSumPrev));
  const bool candidate = poorPairs && ctx->compPenalty < kMaxPenalty && ctx->numIters > 0 && stalled;
  // Mode 0 also holds the raise back while barProgressMeasure is above compPenaltyRef, which each
  // raise resets.
  if (candidate && (ctx->compPenaltyMode != 0 || ctx->barProgressMeasure <= ctx->compPenaltyRef)) {
    ctx->compPenalty = std::min(kPenaltyFactor * ctx->compPenalty, kMaxPenalty);
    ctx->compPenaltyCount = 0;
    ctx->compPenaltyRef = std::max(ctx->barProgressMeasure, ctx->compPenaltyRefMin);
  } else {
    ctx->compPenaltyCount++;
  }
  // Stored last, since the stall test above compares with the sum of the preceding call.
  ctx->compProductSumPrev = sum;
}

void compHessianPositions(OBX_context *ctx) {
  const int32_t pairs = ctx->numCompPairs;
  const int64_t nnzH = ctx->nnzH;
  allocIntArray(ctx, &ctx->hessPosCompPair, countOf(nnzH));
  allocLongArray(ctx, &ctx->compPairHessPos, countOf(pairs));
  std::fill(ctx->hessPosCompPair, ctx->hessPosCompPair + std::max<int64_t>(nnzH, 0), -1);
  std::fill(ctx->compPairHessPos, ctx->compPairHessPos + std::max(pairs, 0), -1);
  ctx->compHessExtra = 0;
  const int32_t h = ctx->hessoptUsed;
  const int64_t n = ctx->n;
  if (h == kHessBfgs || h == kHessSr1) {
    for (int32_t i = 0; i < pairs; i++) {
      const int64_t lo = std::min(ctx->compVars1[i], ctx->compVars2[i]);
      const int64_t hi = std::max(ctx->compVars1[i], ctx->compVars2[i]);
      // Position in a dense upper triangle stored by rows. With n = 4 and the pair (1, 3) this is
      // 4 - 0 + 2 = 6: row 0 takes 0 to 3, and row 1 starts at 4.
      const int64_t pos = lo * n - lo * (lo - 1) / 2 + (hi - lo);
      ctx->compPairHessPos[i] = pos;
      if (pos < nnzH) ctx->hessPosCompPair[pos] = i;
    }
    return;
  }
  if (h == kHessLbfgs) {
    for (int32_t i = 0; i < pairs; i++) ctx->compPairHessPos[i] = ctx->hessExtraBase + ctx->compHessExtra++;
    return;
  }
  // The first Hessian nonzero on a pair's entry carries it: one pass with each variable's pair.
  TempArray<int32_t> pairOf(ctx, countOf(n));
  std::fill(pairOf.get(), pairOf.get() + n, -1);
  for (int32_t i = 0; i < pairs; i++) pairOf[ctx->compVars1[i]] = pairOf[ctx->compVars2[i]] = i;
  for (int64_t k = 0; k < nnzH; k++) {
    const int32_t r = ctx->hessIndexRows[k], c = ctx->hessIndexCols[k];
    const int32_t i = pairOf[r];
    if (r == c || i < 0 || pairOf[c] != i || ctx->compPairHessPos[i] >= 0) continue;
    ctx->compPairHessPos[i] = k;
    ctx->hessPosCompPair[k] = i;
  }
  for (int32_t i = 0; i < pairs; i++) {
    if (ctx->compPairHessPos[i] >= 0) continue;
    // A pair without a matching nonzero gets a slot behind the stored ones. With nnzH = 20 and
    // hessExtraBase = 5, the first such pair gets 25 and the next 26.
    ctx->compPairHessPos[i] = nnzH + ctx->hessExtraBase + ctx->compHessExtra++;
  }
}

void compHessianValues(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  if (!ctx->hasCompCons || !(h == kHessExact || h == kHessBfgs || h == kHessSr1 ||
                             h == kHessLbfgs || h == kHessGaussNewton))
    return;
  const double w = pairWeight(ctx);
  for (int32_t i = 0; i < ctx->numCompPairs; i++) {
    const int64_t pos = ctx->compPairHessPos[i];
    // Positions beyond the values the barrier holds have no slot to land in.
    if (pos < 0 || pos >= ctx->barHessNnz) continue;
    // The range test must come first, because hessPosCompPair covers just nnzH entries. A slot
    // shared with a Hessian nonzero is added to, so that value must be fresh before each call or
    // the weight piles up; a slot of its own is overwritten.
    const bool onNonzero = pos < ctx->nnzH && ctx->hessPosCompPair[pos] == i;
    if (onNonzero)
      ctx->barHessVal[pos] += w;
    else
      ctx->barHessVal[pos] = w;
  }
}

void compHessVecTerms(OBX_context *ctx, const double *v, double *hv) {
  const int32_t h = ctx->hessoptUsed;
  if (!ctx->hasCompCons || !(h == kHessExact || h == kHessBfgs || h == kHessSr1 ||
                             h == kHessProducts || h == kHessLbfgs || h == kHessGaussNewton))
    return;
  const double w = pairWeight(ctx);
  for (int32_t i = 0; i < ctx->numCompPairs; i++) {
    const int32_t a = ctx->compVars1[i], b = ctx->compVars2[i];
    // The second derivative of w·x_a·x_b is w at (a, b) and (b, a), so both rows get a term. With
    // w = 10, v[a] = 1 and v[b] = 2, hv[a] gains 20 and hv[b] gains 10.
    hv[a] += w * v[b];
    hv[b] += w * v[a];
  }
}

double compScaledError(OBX_context *ctx, const double *x, const double *lambda) {
  double largest = 0.0;
  for (int32_t i = 0; i < ctx->numCompPairs; i++) {
    const double p = x[ctx->compVars1[i]] * x[ctx->compVars2[i]];
    const double lam = lambda[pairMultiplier(ctx, i)];
    // The smallest of the three counts, so a tiny multiplier excuses a large product. With p =
    // 0.001 and lam = 50 the pair contributes 0.001.
    largest = std::max(largest, std::min({fabs(p), fabs(lam), fabs(lam * p)}));
  }
  return largest;
}

double compError(OBX_context *ctx, const double *x) {
  // Starting at zero means negative minima do not count. Pairs (3, 0.2) and (0, 7) give 0.2.
  double largest = 0.0;
  for (int32_t i = 0; i < ctx->numCompPairs; i++)
    largest = std::max(largest, std::min(x[ctx->compVars1[i]], x[ctx->compVars2[i]]));
  return largest;
}
