// The weights of the elastic mode: the elastic weight grows and the objective weight shrinks while
// the elastic variables stall, until the run works on feasibility alone (the infeasibility mode);
// a feasible point whose objective is drowned by the penalty gets its objective weight back.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"

namespace {

constexpr int32_t kHistory = 100;
constexpr double kEps = 2.220446049250313e-16;

}  // namespace

void updateElasticPenalty(OBX_context *ctx, const double *x, double *Pio, double *Wio) {
  double P = *Pio, W = *Wio;
  double *hist = ctx->elasticSumHistory;
  // 1. Target, threshold and iteration count.
  const bool mipNode = ctx->isMipNodeSub != 0;
  double B = ctx->penaltyWeightMax;
  if (mipNode && !ctx->switchEnabled)
    B = std::min(1e20, std::max(ctx->penaltyWeightMaxMip, 1e10 * ctx->mu));
  const double T = ctx->feasScale * ctx->muMerit;
  int32_t k = ctx->numIters;
  if (ctx->barPhase == 3) {
    k = ctx->feasPhaseIters;
    if (k == 0) std::fill(hist, hist + kHistory, 0.0);
  }
  // 2. Largest elastic variable and the sum of their positive parts.
  double h = 0.0, S = 0.0;
  for (int32_t j = ctx->n; j < ctx->barRelaxColStart; j++) {
    h = std::max(h, x[j]);
    S += std::max(0.0, x[j]);
  }
  const bool feasible = ctx->barFeasible != 0;
  bool t = false, priority = false;
  const bool firstIteration = ctx->numIters == 0 || ctx->itersSinceRestart == 0;
  // 3-5. What the point asks for.
  if (firstIteration && ctx->feasGetMode && !feasible) {
    ctx->penaltyUpdateDue = 1;
  } else if (feasible) {
    if (W < 1.0 && P >= B && P > 1e6 * W && ctx->barPhase != 3) priority = true;
  } else if (!(h <= T || (P >= B && W <= kEps)) && k > 0) {
    if (ctx->reduceMuFlag) {
      t = true;
    } else if (k > 3) {
      const double newest = std::max({hist[0], hist[1], hist[2]});
      t = 0.9 * newest < S;
    }
  }
  // 6. Rescale a weight far above its target.
  if (P > 10.0 * B) {
    const double old = P;
    P = B;
    if (W > kEps) W = std::max(kEps, B * W / old);
  }
  // 7. Long stall of the elastic variables: one more reason to raise the weight, which keeps a
  // reason found above (a solved subproblem at an infeasible point, too little progress).
  double r = 0.0;
  if (k > 100) {
    for (int32_t i = 0; i < kHistory; i++) r = std::max(r, fabs(hist[i]));
    if (!feasible && !priority && ctx->infeasModeCount == 0) t = t || 0.999999 * r < S;
  }
  // 8. History, newest first.
  std::copy_backward(hist, hist + kHistory - 1, hist + kHistory);
  hist[0] = S;
  // 9. Weight update.
  const bool forced = ctx->penaltyUpdateDue != 0;
  if (t || priority || forced) {
    if (P < B || forced) P = forced ? std::max(P, B) : (priority ? P : 10.0 * P);
    if (P >= B || forced) W = priority ? std::min(1.0, P / 1e6) : (forced ? std::min(W, kEps) : 0.1 * W);
    ctx->reduceMuFlag = 0;
    if (ctx->barMuruleUsed == 1 || (ctx->stallFlag && ctx->stallCount > 1)) ctx->muUpdateDue = 0;
  }
  // 10. Infeasibility mode.
  if (P >= B && W <= kEps) {
    if (ctx->infeasModeCount == 0) {
      ctx->savedPenaltyParam = ctx->penaltyParam;
      ctx->savedMu = ctx->mu;
    }
    ctx->barMuruleUsed = 1;
    ctx->feasPhaseActive = 1;
    ctx->infeasModeCount++;
    if (mipNode && !feasible && S > 0.999999 * r && ctx->infeasModeCount > 100) {
      ctx->returnCode = -200;
      ctx->barIterMode = 3;
    }
  } else {
    if (ctx->infeasModeCount > 0 && !ctx->switchEnabled) {
      ctx->penaltyParam = ctx->savedPenaltyParam;
      ctx->mu = ctx->savedMu;
    }
    ctx->feasPhaseActive = 0;
    ctx->infeasModeCount = 0;
  }
  // 11.
  ctx->penaltyUpdateDue = 0;
  *Pio = P;
  *Wio = W;
}
