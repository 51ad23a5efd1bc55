// The normal step of the CG step: a dogleg between the Cauchy step and the minimum-norm Newton
// step of the linearized constraints inside 0.8 of the trust radius, with the scaled-slack
// safeguard v_j >= -tau/2 (standard rule) or without it (alternative rule, whose combined step is
// cut afterwards).
#include <float.h>
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_cg_work.h"
#include "core/vector.h"
#include "kkt/aug_system.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "linalg/sparse_products.h"

namespace {

constexpr double kRegionFraction = 0.8;
constexpr double kZeroGradient = 2.220446049250313e-16;  // 2^-52
constexpr double kZeroGradientAlt = 7.458340731200207e-155;  // 2^-512
constexpr double kNewtonFull = 1e-15;
constexpr double kNewtonFullAlt = 1e-8;

struct Sizes {
  int32_t NV, NL, firstSlack;
};

Sizes sizesOf(const OBX_context *ctx) {
  return {ctx->barLength, ctx->lambdaLength, ctx->barLength - ctx->barNumTerms};
}

void jacVec(OBX_context *ctx, const double *v, double *out) {
  cooMatVec(ctx, 0, ctx->barLength, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal,
            ctx->barJacRow, ctx->barJacCol, v, out);
}

void jacTransVec(OBX_context *ctx, const double *r, double *out) {
  cooMatTransVec(ctx, 0, ctx->barLength, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal,
                 ctx->barJacRow, ctx->barJacCol, r, out);
}

// ||c + A v||.
double linearizedResidual(OBX_context *ctx, const CgStepVectors &W, const double *v) {
  jacVec(ctx, v, W.resid);
  for (int32_t i = 0; i < ctx->lambdaLength; i++) W.resid[i] += ctx->barCons[i];
  return sqrt(sumSquares(W.resid, ctx->lambdaLength));
}

// Largest fraction in [0, 1] of s keeping its slack entries at or above -floor.
double slackFraction(const Sizes &S, const double *s, double floor) {
  double rho = 1.0;
  for (int32_t j = S.firstSlack; j < S.NV; j++)
    if (s[j] < -floor) rho = std::min(rho, -floor / s[j]);
  return std::max(0.0, rho);
}

// Fraction theta of the dogleg vC + theta (vN - vC) that reaches the radius zeta.
double doglegFraction(double zeta, double vcSq, double vnSq, double cross) {
  if (vnSq <= zeta * zeta) return 1.0;
  const double p = vcSq + vnSq - 2.0 * cross;
  if (p <= 0.0 || zeta * zeta <= vcSq) return 0.0;
  const double qe = cross - vcSq;
  return (sqrt((zeta * zeta - vcSq) * p + qe * qe) - qe) / p;
}

void setZero(OBX_context *ctx, double *v, int32_t kind) {
  std::fill(v, v + ctx->barLength, 0.0);
  ctx->normalStepNormSq = 0.0;
  ctx->cred = 0.0;
  ctx->normalStepKind = kind;
  ctx->linConsResNorm = sqrt(sumSquares(ctx->barCons, ctx->lambdaLength));
}

void scaledCopy(int32_t n, double a, const double *x, double *y) {
  for (int32_t j = 0; j < n; j++) y[j] = a * x[j];
}

// The final check: keeps v when it reduces the linearized violation, else falls back to
// fallback (when given) and then to zero. True when v was kept or replaced by the fallback.
void checkReduction(OBX_context *ctx, const CgStepVectors &W, double *v, const double *fallback) {
  const int32_t NV = ctx->barLength;
  const double cNorm = sqrt(sumSquares(ctx->barCons, ctx->lambdaLength));
  double r = linearizedResidual(ctx, W, v);
  ctx->cred = cNorm - r;
  if (ctx->cred > 0.0) {
    ctx->linConsResNorm = r;
    return;
  }
  ctx->normalStepKind = kNormalCauchyFallback;
  if (fallback != nullptr) {
    std::copy(fallback, fallback + NV, v);
    ctx->normalStepNormSq = sumSquares(v, NV);
    r = linearizedResidual(ctx, W, v);
    ctx->cred = cNorm - r;
    if (ctx->cred > 0.0) {
      ctx->linConsResNorm = r;
      return;
    }
  }
  setZero(ctx, v, kNormalZeroFallback);
}

// The Newton step -x with A x = c: computed and saved, or the saved one.
int newtonStep(OBX_context *ctx, const CgStepVectors &W, bool fresh, double *vN) {
  const int32_t NV = ctx->barLength;
  if (fresh) {
    if (barrierMinNormSolve(ctx, W, ctx->barCons, vN) != 0) return -1;
    for (int32_t j = 0; j < NV; j++) vN[j] = -vN[j];
    std::copy(vN, vN + NV, ctx->savedNewtonStep);
  } else {
    std::copy(ctx->savedNewtonStep, ctx->savedNewtonStep + NV, vN);
  }
  return 0;
}

bool restrictedForm(const OBX_context *ctx) {
  return (ctx->feasModeOn && ctx->feasModeActive && ctx->barNumEqRows + ctx->barNumFixed > 0) ||
         (ctx->honorbndsUsed == 1 && ctx->barNumTerms > 0) || ctx->penaltyActive ||
         ctx->hasCompPairs;
}

}  // namespace

int64_t cgStepWorkSize(const OBX_context *ctx) {
  const int64_t NV = std::max(ctx->barLength, 1), NL = std::max(ctx->lambdaLength, 1);
  return 10 * NV + 8 * NL + 4 * (NV + NL);
}

CgStepVectors cgStepVectors(OBX_context *ctx) {
  const int64_t NV = std::max(ctx->barLength, 1), NL = std::max(ctx->lambdaLength, 1);
  double *p = ctx->cgStepWork;
  auto take = [&p](int64_t count) {
    double *q = p;
    p += count;
    return q;
  };
  CgStepVectors W{};
  W.cg.r = take(NV);
  W.cg.g = take(NV);
  W.cg.p = take(NV);
  W.cg.trial = take(NV);
  W.cg.residual = take(NV);
  W.cg.rhs = take(NV);
  W.zeroPrimal = take(NV);
  W.w = take(NV);
  W.tmp1 = take(NV);
  W.tmp2 = take(NV);
  W.cg.correction = take(NL);
  W.cg.Ag = take(NL);
  W.cg.zero = take(NL);
  W.y = take(NL);
  W.rowNorms = take(NL);
  W.rows = take(NL);
  W.resid = take(NL);
  W.mult = take(NL);
  for (double *&s : W.s) s = take(NV + NL);
  return W;
}

double sumSquares(const double *v, int64_t count) {
  double s = 0.0;
  for (int64_t j = 0; j < count; j++) s += v[j] * v[j];
  return s;
}

int barrierMinNormSolve(OBX_context *ctx, const CgStepVectors &W, const double *rhs, double *x) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  if (ctx->linsolverUsed == kLinsolverQr) {
    qrMinNormSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, ctx->qrQ, NV, ctx->qrJpvtInv, ctx->qrTau,
                   ctx->qrWork, ctx->qrWorkSize, rhs, x);
    return 0;
  }
  std::fill(W.zeroPrimal, W.zeroPrimal + NV, 0.0);
  solveaug(ctx, x, W.mult, W.zeroPrimal, rhs, W.s[0], W.s[1], W.s[2], W.s[3], 0);
  return ctx->returnCode < 0 ? -1 : 0;
}

void normalStepRowProduct(OBX_context *ctx, const double *r, double *w, double *v,
                          int32_t maskRows) {
  const int32_t NL = ctx->lambdaLength, n = ctx->n;
  const int32_t NE = ctx->barNumEqRows, NC = ctx->barNumRows, NF = ctx->barNumFixed;
  jacTransVec(ctx, r, v);
  jacVec(ctx, v, w);
  const bool feasible = maskRows && ctx->feasModeActive;
  if (feasible)
    for (int32_t i = NE; i < NC - ctx->l2ConeVarTotal; i++) w[i] = 0.0;
  const int32_t *honour = ctx->varHonorBnds;
  for (int32_t k = 0; k < NF; k++) {
    const int32_t var = ctx->barFixedVar[k];
    if (honour && var >= 0 && var < n && honour[var] == 1) w[NC + k] = 0.0;
  }
  for (int32_t k = 0; NC + NF + k < NL; k++) {
    const int32_t col = ctx->barBoundVar[k];
    const bool elastic = col >= n && col < n + ctx->numElasticVars;
    const bool internal = col >= 0 && col < n;
    if (elastic || (internal && (feasible || (honour && honour[col] == 1)))) w[NC + NF + k] = 0.0;
  }
  for (int32_t i = 0; i < NL; i++) w[i] = -w[i];
}

int barrierNormalStep(OBX_context *ctx, int32_t) {
  const Sizes S = sizesOf(ctx);
  const CgStepVectors W = cgStepVectors(ctx);
  double *v = ctx->cgNormalStep, *vN = ctx->normalNewton, *vC = ctx->normalCauchy;
  ctx->normalStepKind = kNormalUnknown;
  const double zeta = kRegionFraction * ctx->trustRadius;
  const double taun = 0.5 * ctx->tau;
  const double cc = sumSquares(ctx->barCons, S.NL);

  // Steepest-descent vector g (in tmp1) with a = ||A^T c||^2 and b = ||s||^2.
  double *g = W.tmp1, *s = W.rows;
  double a, b;
  if (restrictedForm(ctx)) {
    normalStepRowProduct(ctx, ctx->barCons, s, W.w, ctx->feasModeOn);
    if (barrierMinNormSolve(ctx, W, s, g) != 0) return -1;
    for (int32_t j = 0; j < S.NV; j++) g[j] = -g[j];
    a = sumSquares(W.w, S.NV);
  } else {
    jacTransVec(ctx, ctx->barCons, g);
    jacVec(ctx, g, s);
    a = sumSquares(g, S.NV);
  }
  b = sumSquares(s, S.NL);
  const double gNorm = sqrt(sumSquares(g, S.NV));
  if (gNorm < kZeroGradient) {
    setZero(ctx, v, kNormalZero);
    std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
    return 0;
  }

  // Cauchy step.
  const bool cauchyAtBoundary = gNorm * a > zeta * b;
  double sigma, vcSq;
  if (cauchyAtBoundary) {
    sigma = gNorm > 0.0 ? zeta / gNorm : 0.0;
    vcSq = zeta * zeta;
  } else {
    sigma = b > 0.0 ? a / b : 0.0;
    vcSq = gNorm * gNorm * sigma * sigma;
  }
  scaledCopy(S.NV, -sigma, g, vC);

  const bool fresh =
      !(ctx->stepRejected && (ctx->algorithmUsed == 2 || ctx->numConsecRejects >= 1));
  if (newtonStep(ctx, W, fresh, vN) != 0) return -1;
  const double vnSq = sumSquares(vN, S.NV);

  double rhoN = 0.0;
  const bool newtonShorter = vnSq < vcSq;
  bool cauchyPath = true;
  double predicted = 0.0;
  double *candidate = W.tmp2;
  int32_t kind = kNormalUnknown;
  bool newtonTaken = false;
  if (!newtonShorter) {
    rhoN = std::min(slackFraction(S, vN, taun), zeta / sqrt(vnSq));
    if (nearlyEqual(rhoN, 1.0, kNewtonFull)) {
      std::copy(vN, vN + S.NV, candidate);
      kind = kNormalNewton;
      cauchyPath = false;
      newtonTaken = true;
    } else if (!cauchyAtBoundary) {
      double cross = 0.0;
      for (int32_t j = 0; j < S.NV; j++) cross += vN[j] * vC[j];
      const double theta = doglegFraction(zeta, vcSq, vnSq, cross);
      double thetaMax = theta, thetaMin = 0.0;
      bool abandon = false;
      for (int32_t j = S.firstSlack; j < S.NV && !abandon; j++) {
        const double u = vN[j] - vC[j];
        const double ratio = -(vC[j] + taun) / u;
        if (vC[j] >= -taun) {
          if (u < 0.0) thetaMax = std::min(thetaMax, ratio);
        } else if (u > 0.0) {
          thetaMin = std::max(thetaMin, ratio);
        } else {
          abandon = true;
        }
      }
      if (!abandon && thetaMin <= thetaMax) {
        for (int32_t j = 0; j < S.NV; j++) candidate[j] = vC[j] + thetaMax * (vN[j] - vC[j]);
        if (ctx->debug == 1)
          for (int32_t j = 0; j < S.NV; j++)
            ctx->normalDogleg[j] = vC[j] + theta * (vN[j] - vC[j]);
        kind = theta > thetaMax ? kNormalDoglegCut : kNormalDogleg;
        predicted = (cc - sigma * a) * (1.0 - thetaMax) * (1.0 - thetaMax);
        cauchyPath = false;
      }
    }
  }
  const double rhoC = slackFraction(S, vC, taun);
  if (cauchyPath) {
    scaledCopy(S.NV, rhoC, vC, candidate);
    kind = rhoC < 1.0 ? kNormalCauchyCut : kNormalCauchy;
    predicted = cc - 2.0 * rhoC * sigma * a + b * (sigma * rhoC) * (sigma * rhoC);
  }
  if (!newtonTaken && predicted > cc * (1.0 - rhoN) * (1.0 - rhoN)) {
    scaledCopy(S.NV, rhoN, vN, v);
    kind = kNormalNewtonScaled;
  } else {
    std::copy(candidate, candidate + S.NV, v);
  }
  ctx->normalStepKind = kind;
  ctx->normalStepNormSq = sumSquares(v, S.NV);
  double *fallback = nullptr;
  if (!cauchyAtBoundary && !newtonShorter) {
    scaledCopy(S.NV, rhoC, vC, W.w);
    fallback = W.w;
  }
  checkReduction(ctx, W, v, fallback);
  return 0;
}

int barrierNormalStepAlt(OBX_context *ctx) {
  const Sizes S = sizesOf(ctx);
  const CgStepVectors W = cgStepVectors(ctx);
  double *v = ctx->cgNormalStep, *vN = ctx->normalNewton, *vC = ctx->normalCauchy;
  ctx->normalStepKind = kNormalUnknown;
  if (ctx->debug == 1)
    for (double *c : {vN, vC, ctx->normalDogleg}) std::fill(c, c + S.NV, 0.0);
  const double zeta = kRegionFraction * ctx->trustRadius;
  double *g = W.tmp1, *s = W.rows;
  jacTransVec(ctx, ctx->barCons, g);
  const double a = sumSquares(g, S.NV);
  if (a < kZeroGradientAlt) {
    setZero(ctx, v, kNormalZero);
    std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
    return 0;
  }
  jacVec(ctx, g, s);
  const double b = sumSquares(s, S.NL);
  const double gNorm = sqrt(a);
  double *fallback = nullptr;
  if ((b < 1.0 && b * DBL_MAX < a) || zeta * b <= a * gNorm) {
    scaledCopy(S.NV, gNorm > 0.0 ? -zeta / gNorm : 0.0, g, v);
    ctx->normalStepKind = kNormalCauchy;
    std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
  } else {
    const double sigma = b > 0.0 ? a / b : 0.0;
    scaledCopy(S.NV, -sigma, g, vC);
    const double vcSq = a * sigma * sigma;
    if (newtonStep(ctx, W, !ctx->stepRejected, vN) != 0) return -1;
    const double vnSq = sumSquares(vN, S.NV);
    if (vnSq <= vcSq) {
      std::copy(vC, vC + S.NV, v);
      ctx->normalStepKind = kNormalCauchy;
    } else if (fabs(std::min(1.0, zeta / sqrt(vnSq)) - 1.0) <= kNewtonFullAlt) {
      std::copy(vN, vN + S.NV, v);
      ctx->normalStepKind = kNormalNewton;
    } else {
      double cross = 0.0;
      for (int32_t j = 0; j < S.NV; j++) cross += vN[j] * vC[j];
      const double theta = doglegFraction(zeta, vcSq, vnSq, cross);
      for (int32_t j = 0; j < S.NV; j++) v[j] = vC[j] + theta * (vN[j] - vC[j]);
      if (ctx->debug == 1) std::copy(v, v + S.NV, ctx->normalDogleg);
      ctx->normalStepKind = kNormalDogleg;
    }
    fallback = vC;
  }
  ctx->normalStepNormSq = sumSquares(v, S.NV);
  checkReduction(ctx, W, v, fallback);
  ctx->normalStepNormSq = sumSquares(v, S.NV);
  return 0;
}

void barrierAltStepCut(OBX_context *ctx, double *alpha, double *d, double *v, double *t,
                       double *vNormSq, double *cred, double *) {
  const int32_t NV = ctx->barLength;
  const double tau = ctx->tau;
  double a = 1.0;
  for (int32_t j = ctx->barNumVars; j < NV; j++)
    if (d[j] < -tau) a = std::min(a, -tau / d[j]);
  *alpha = a;
  if (a >= 1.0) return;
  for (int32_t j = 0; j < NV; j++) {
    v[j] *= a;
    t[j] *= a;
    d[j] *= a;
  }
  const CgStepVectors W = cgStepVectors(ctx);
  ctx->linConsResNorm = linearizedResidual(ctx, W, v);
  *cred = sqrt(sumSquares(ctx->barCons, ctx->lambdaLength)) - ctx->linConsResNorm;
  *vNormSq = sumSquares(v, NV);
}
