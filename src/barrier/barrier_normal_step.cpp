// The normal step of the CG step: a dogleg between the Cauchy step and the minimum-norm Newton
// step of the linearized constraints inside 0.8 of the trust radius, with the scaled-slack
// safeguard v_j >= -tau/2 (standard rule) or without it (alternative rule, whose combined step is
// cut afterwards). The complementarity mode runs the standard rule with the pair-product sum as
// one more row, bordering the minimum-norm solves with the projection of its gradient.
#include <float.h>
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_cg_work.h"
#include "barrier/barrier_loop_arrays.h"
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
// A bordering pivot below this is moved away from zero.
constexpr double kPivotFloor = 1e-9;
// The shift of such a pivot when the system carries no regularization.
constexpr double kPivotShift = 1e-8;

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

// The normal step's outputs: the ordinary step writes the context's vectors and scalars, the
// complementarity mode scratch ones, of which only the combined norms are kept.
struct NormalOut {
  double *v, *vN, *vC, *vI;
  double normSq = 0.0, cred = 0.0;
  int32_t kind = kNormalUnknown;
};

// The complementarity measure as one more row: its value and gradient (barLength, zero past the
// pair variables). Absent in mode 0.
struct CompRow {
  bool on = false;
  double value = 0.0;
  const double *grad = nullptr;
};

// ||c + A v||, with the complementarity row sqrt(||c + A v||² + (comp + gcᵀv)²).
double linearizedResidual(OBX_context *ctx, const CgStepVectors &W, const double *v,
                          const CompRow &comp = CompRow{}) {
  jacVec(ctx, v, W.resid);
  for (int32_t i = 0; i < ctx->lambdaLength; i++) W.resid[i] += ctx->barCons[i];
  double sq = sumSquares(W.resid, ctx->lambdaLength);
  if (comp.on) {
    double lin = comp.value;
    for (int32_t j = 0; j < ctx->barLength; j++) lin += comp.grad[j] * v[j];
    sq += lin * lin;
  }
  return sqrt(sq);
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

// The zero step; finalNorm is the violation left (||c||, or the combined norm).
void setZero(OBX_context *ctx, NormalOut &o, int32_t kind, double finalNorm, bool comp) {
  std::fill(o.v, o.v + ctx->barLength, 0.0);
  o.normSq = 0.0;
  o.cred = 0.0;
  o.kind = kind;
  if (comp)
    ctx->compViolNew = finalNorm;
  else
    ctx->linConsResNorm = finalNorm;
}

void scaledCopy(int32_t n, double a, const double *x, double *y) {
  for (int32_t j = 0; j < n; j++) y[j] = a * x[j];
}

// The final check: keeps v when it reduces the linearized violation (whose value at v = 0 is
// ref), else falls back to fallback (when given) and then to zero.
void checkReduction(OBX_context *ctx, const CgStepVectors &W, NormalOut &o, const double *fallback,
                    double ref, const CompRow &comp) {
  const int32_t NV = ctx->barLength;
  double *newNorm = comp.on ? &ctx->compViolNew : &ctx->linConsResNorm;
  double r = linearizedResidual(ctx, W, o.v, comp);
  o.cred = ref - r;
  if (o.cred > 0.0) {
    *newNorm = r;
    return;
  }
  o.kind = kNormalCauchyFallback;
  if (fallback != nullptr) {
    std::copy(fallback, fallback + NV, o.v);
    o.normSq = sumSquares(o.v, NV);
    r = linearizedResidual(ctx, W, o.v, comp);
    o.cred = ref - r;
    if (o.cred > 0.0) {
      *newNorm = r;
      return;
    }
  }
  setZero(ctx, o, kNormalZeroFallback, ref, comp.on);
}

// The mode-0 output: the context's vectors; the scalars are stored by storeOut.
NormalOut contextOut(OBX_context *ctx) {
  return NormalOut{ctx->cgNormalStep, ctx->normalNewton, ctx->normalCauchy, ctx->normalDogleg};
}

void storeOut(OBX_context *ctx, const NormalOut &o) {
  ctx->normalStepNormSq = o.normSq;
  ctx->cred = o.cred;
  ctx->normalStepKind = o.kind;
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

// The bordering of the complementarity row: p, the projection of gc onto the null space of A,
// and the pivot pi = -gcᵀp, moved away from zero by the regularization of the system.
struct Border {
  double *p;
  double pi;
};

int borderOf(OBX_context *ctx, const CgStepVectors &W, const CompRow &comp, Border *B) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  double *p = B->p;
  if (ctx->linsolverUsed == kLinsolverQr) {
    // gc less its range-space part, the minimum-norm solution of A x = A gc.
    jacVec(ctx, comp.grad, W.cg.zero);
    if (barrierMinNormSolve(ctx, W, W.cg.zero, p) != 0) return -1;
    for (int32_t j = 0; j < NV; j++) p[j] = comp.grad[j] - p[j];
  } else {
    std::fill(W.cg.zero, W.cg.zero + NL, 0.0);
    solveaug(ctx, p, W.mult, comp.grad, W.cg.zero, W.s[0], W.s[1], W.s[2], W.s[3], 0);
    if (ctx->returnCode < 0) return -1;
  }
  double pi = 0.0;
  for (int32_t j = 0; j < NV; j++) pi -= comp.grad[j] * p[j];
  if (fabs(pi) < kPivotFloor) {
    double delta = ctx->singleSysStorage ? ctx->regKKTForCG : ctx->augEqDelta;
    if (!(delta > 0.0)) delta = kPivotShift;
    pi = pi >= 0.0 ? pi + delta : pi - delta;
  }
  B->pi = pi;
  return 0;
}

// x := x + ((gcᵀx - target)/pi) p, so that gcᵀx = target while A x is kept.
void border(const CompRow &comp, const Border &B, int32_t NV, double target, double *x) {
  double gx = 0.0;
  for (int32_t j = 0; j < NV; j++) gx += comp.grad[j] * x[j];
  const double f = (target - gx) / B.pi;
  for (int32_t j = 0; j < NV; j++) x[j] -= f * B.p[j];
}

int normalStep(OBX_context *ctx, NormalOut &o, int32_t mode) {
  const Sizes S = sizesOf(ctx);
  const CgStepVectors W = cgStepVectors(ctx);
  double *v = o.v, *vN = o.vN, *vC = o.vC;
  o.kind = kNormalUnknown;
  const double zeta = kRegionFraction * ctx->trustRadius;
  const double taun = 0.5 * ctx->tau;
  CompRow comp;
  Border bord{W.cg.rhs, 0.0};
  double cc = sumSquares(ctx->barCons, S.NL);
  if (mode == 1) {
    // The pair-product sum is one more row: its gradient over the whole barrier vector.
    comp.on = true;
    comp.value = ctx->compValue;
    double *gc = W.cg.residual;
    std::fill(gc, gc + S.NV, 0.0);
    if (ctx->compGrad != nullptr)
      for (int32_t k = 0; k < ctx->numCompPairs; k++) {
        const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
        gc[a] = ctx->compGrad[a];
        gc[b] = ctx->compGrad[b];
      }
    comp.grad = gc;
    cc += comp.value * comp.value;
    ctx->compViolRef = sqrt(cc);
  }
  const double ref = sqrt(cc);

  // Steepest-descent vector g (in tmp1) with a = ||A^T c||^2 and b = ||s||^2.
  double *g = W.tmp1, *s = W.rows;
  double a, b;
  if (comp.on || restrictedForm(ctx)) {
    normalStepRowProduct(ctx, ctx->barCons, s, W.w, ctx->feasModeOn);
    if (barrierMinNormSolve(ctx, W, s, g) != 0) return -1;
    b = sumSquares(s, S.NL);
    if (comp.on) {
      // w_b = Aᵀc + comp gc, the gradient of the combined violation; g keeps A g of the
      // restricted form and takes gcᵀg = gcᵀw_b, so that -g is a descent direction for the
      // pair row too (which the predicted values assume).
      for (int32_t j = 0; j < S.NV; j++) W.w[j] += comp.value * comp.grad[j];
      double u = 0.0;
      for (int32_t j = 0; j < S.NV; j++) u += comp.grad[j] * W.w[j];
      if (borderOf(ctx, W, comp, &bord) != 0) return -1;
      border(comp, bord, S.NV, -u, g);
      b += u * u;
    }
    for (int32_t j = 0; j < S.NV; j++) g[j] = -g[j];
    a = sumSquares(W.w, S.NV);
  } else {
    jacTransVec(ctx, ctx->barCons, g);
    jacVec(ctx, g, s);
    a = sumSquares(g, S.NV);
    b = sumSquares(s, S.NL);
  }
  const double gNorm = sqrt(sumSquares(g, S.NV));
  if (gNorm < kZeroGradient) {
    setZero(ctx, o, kNormalZero, ref, comp.on);
    if (!comp.on) std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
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

  if (comp.on) {
    // The bordered Newton step: A vN = -c and comp + gcᵀvN = 0.
    if (barrierMinNormSolve(ctx, W, ctx->barCons, vN) != 0) return -1;
    border(comp, bord, S.NV, comp.value, vN);
    for (int32_t j = 0; j < S.NV; j++) vN[j] = -vN[j];
  } else {
    const bool fresh =
        !(ctx->stepRejected && (ctx->algorithmUsed == 2 || ctx->numConsecRejects >= 1));
    if (newtonStep(ctx, W, fresh, vN) != 0) return -1;
  }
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
          for (int32_t j = 0; j < S.NV; j++) o.vI[j] = vC[j] + theta * (vN[j] - vC[j]);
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
  o.kind = kind;
  o.normSq = sumSquares(v, S.NV);
  double *fallback = nullptr;
  if (!cauchyAtBoundary && !newtonShorter) {
    scaledCopy(S.NV, rhoC, vC, W.w);
    fallback = W.w;
  }
  checkReduction(ctx, W, o, fallback, ref, comp);
  return 0;
}

}  // namespace

int64_t cgStepWorkSize(const OBX_context *ctx) {
  const int64_t NV = std::max(ctx->barLength, 1), NL = std::max(ctx->lambdaLength, 1);
  return 6 * NV + 8 * NL + 4 * (NV + NL);
}

CgStepVectors cgStepVectors(OBX_context *ctx) {
  const int64_t NV = std::max(ctx->barLength, 1), NL = std::max(ctx->lambdaLength, 1);
  CgStepVectors W{};
  // The first four vectors of the projected CG live in barSolveWork, at the places where the
  // direct step's KKT solves keep theirs: the solves that work there (those, the first and the
  // fresh multiplier estimates) never run during a CG step and keep nothing there between calls.
  const int64_t stride = solveWorkStride(ctx);
  W.cg.r = ctx->barSolveWork;
  W.cg.g = ctx->barSolveWork + stride;
  W.cg.p = ctx->barSolveWork + 2 * stride;
  W.cg.trial = ctx->barSolveWork + 3 * stride;
  double *p = ctx->cgStepWork;
  auto take = [&p](int64_t count) {
    double *q = p;
    p += count;
    return q;
  };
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

int barrierNormalStep(OBX_context *ctx, int32_t mode) {
  if (mode == 1) {
    // Scratch outputs: only the combined norms stay in the context.
    const CgStepVectors W = cgStepVectors(ctx);
    NormalOut o{W.cg.r, W.cg.g, W.cg.p, W.cg.trial};
    return normalStep(ctx, o, 1);
  }
  NormalOut o = contextOut(ctx);
  const int result = normalStep(ctx, o, 0);
  storeOut(ctx, o);
  return result;
}

int barrierNormalStepAlt(OBX_context *ctx) {
  const Sizes S = sizesOf(ctx);
  const CgStepVectors W = cgStepVectors(ctx);
  NormalOut o = contextOut(ctx);
  double *v = o.v, *vN = o.vN, *vC = o.vC;
  if (ctx->debug == 1)
    for (double *c : {vN, vC, o.vI}) std::fill(c, c + S.NV, 0.0);
  const double zeta = kRegionFraction * ctx->trustRadius;
  const double ref = sqrt(sumSquares(ctx->barCons, S.NL));
  double *g = W.tmp1, *s = W.rows;
  jacTransVec(ctx, ctx->barCons, g);
  const double a = sumSquares(g, S.NV);
  if (a < kZeroGradientAlt) {
    setZero(ctx, o, kNormalZero, ref, false);
    std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
    storeOut(ctx, o);
    return 0;
  }
  jacVec(ctx, g, s);
  const double b = sumSquares(s, S.NL);
  const double gNorm = sqrt(a);
  double *fallback = nullptr;
  if ((b < 1.0 && b * DBL_MAX < a) || zeta * b <= a * gNorm) {
    scaledCopy(S.NV, gNorm > 0.0 ? -zeta / gNorm : 0.0, g, v);
    o.kind = kNormalCauchy;
    std::fill(ctx->savedNewtonStep, ctx->savedNewtonStep + S.NV, 0.0);
  } else {
    const double sigma = b > 0.0 ? a / b : 0.0;
    scaledCopy(S.NV, -sigma, g, vC);
    const double vcSq = a * sigma * sigma;
    if (newtonStep(ctx, W, !ctx->stepRejected, vN) != 0) return -1;
    const double vnSq = sumSquares(vN, S.NV);
    if (vnSq <= vcSq) {
      std::copy(vC, vC + S.NV, v);
      o.kind = kNormalCauchy;
    } else if (fabs(std::min(1.0, zeta / sqrt(vnSq)) - 1.0) <= kNewtonFullAlt) {
      std::copy(vN, vN + S.NV, v);
      o.kind = kNormalNewton;
    } else {
      double cross = 0.0;
      for (int32_t j = 0; j < S.NV; j++) cross += vN[j] * vC[j];
      const double theta = doglegFraction(zeta, vcSq, vnSq, cross);
      for (int32_t j = 0; j < S.NV; j++) v[j] = vC[j] + theta * (vN[j] - vC[j]);
      if (ctx->debug == 1) std::copy(v, v + S.NV, o.vI);
      o.kind = kNormalDogleg;
    }
    fallback = vC;
  }
  o.normSq = sumSquares(v, S.NV);
  checkReduction(ctx, W, o, fallback, ref, CompRow{});
  o.normSq = sumSquares(v, S.NV);
  storeOut(ctx, o);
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
