// The tangential step of the CG step: projected conjugate gradients on gᵀt + ½ tᵀW t over the
// null space of the barrier Jacobian inside the radius left by the normal step, or, after a
// direct step whose factorization is still held, one KKT solve combined with the first CG
// iterate by a dogleg; then the safeguard that keeps the scaled slacks above -tau.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_cg_work.h"
#include "barrier/barrier_step.h"
#include "core/log.h"
#include "core/timers.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/projected_cg.h"
#include "linalg/sparse_products.h"

namespace {

constexpr double kRegularized = 1e-15;

int32_t cgHessVec(OBX_context *ctx, void *, const double *p, double *h) {
  return hessVecProduct(ctx, 0, ctx->n, ctx->barNumTerms, ctx->nnzH, ctx->hess,
                        ctx->hessIndexRows, ctx->hessRowStart, ctx->hessIndexCols, ctx->barSigma,
                        ctx->barX, ctx->barLambda, p, h);
}

bool slackShiftActive(const OBX_context *ctx) {
  return ctx->slackShiftMode && ctx->barInitptUsed == 1;
}

double dot(const double *a, const double *b, int32_t n) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += a[j] * b[j];
  return s;
}

// Non-finite entries set to 0, each reported under debug 1 with the given format.
void clearNonFinite(OBX_context *ctx, double *v, int32_t n, const char *format) {
  for (int32_t j = 0; j < n; j++)
    if (!isfinite(v[j])) {
      v[j] = 0.0;
      if (format != nullptr && ctx->debug == 1) logPrintf(ctx, format, j);
    }
}

int32_t runProjectedCG(OBX_context *ctx, const CgStepVectors &W, double radiusSq) {
  int32_t n = ctx->n, NV = ctx->barLength, NL = ctx->lambdaLength;
  int64_t nnz = ctx->barJacNnz;
  for (int32_t i = 0; i < NL; i++) W.rowNorms[i] = sqrt(ctx->rowNormSq[i]);
  const CgOperators ops{cgHessVec, nullptr, nullptr};
  ctx->cgExactMode = slackShiftActive(ctx) ? 1 : 0;
  return projectedCG(ctx, &n, &NV, &NL, &nnz, ctx->barJacVal, radiusSq, ctx->barJacRow,
                     ctx->barJacCol, W.rowNorms, ctx->cgHvWork, nullptr, ctx->cgTangentialStep,
                     ctx->cgTangentialGrad, &ctx->cgStatus, ctx->barLambda, &ops,
                     &ctx->cgStopTol, ctx->cgCauchyStep, &W.cg, W.y, W.s[0], W.s[1], W.s[2],
                     W.s[3], &ctx->augNeedsAnalysis, &ctx->cgIterations);
}

// Largest fraction in [0, 1] of s with v_j + fraction s_j >= -tau on the violating slack entries.
double slackCut(const OBX_context *ctx, const double *v, const double *s) {
  const double tau = ctx->tau;
  double a = 1.0;
  for (int32_t j = ctx->barLength - ctx->barNumTerms; j < ctx->barLength; j++)
    if (v[j] + s[j] < -tau) a = std::min(a, -(v[j] + tau) / s[j]);
  return std::max(0.0, a);
}

// q(s) = gᵀs + ½ sᵀW s; false when the Hessian-vector product failed.
bool modelValue(OBX_context *ctx, const double *s, double *q) {
  const int32_t NV = ctx->barLength;
  if (cgHessVec(ctx, nullptr, s, ctx->barDx2) != 0) return false;
  *q = dot(ctx->cgTangentialGrad, s, NV) + 0.5 * dot(s, ctx->barDx2, NV);
  return true;
}

void scale(double *v, int32_t n, double a) {
  for (int32_t j = 0; j < n; j++) v[j] *= a;
}

// Keeps v + t above -tau on the slack entries; false when a Hessian-vector product failed.
bool slackSafeguard(OBX_context *ctx, const CgStepVectors &W, bool kktPath) {
  const int32_t NV = ctx->barLength;
  const double tau = ctx->tau;
  const double *v = ctx->cgNormalStep;
  double *t = ctx->cgTangentialStep, *u = ctx->cgCauchyStep;
  const double alphaFull = slackCut(ctx, v, t);
  if (!kktPath && (ctx->cgIterations == 1 || ctx->cgStatus == kCgIllConditioned)) {
    if (alphaFull < 1.0) scale(t, NV, alphaFull);
    return true;
  }
  if (alphaFull >= 1.0) return true;
  const double alphaU = slackCut(ctx, v, u);
  double qt = 0.0, qb = 0.0;
  if (alphaU < 1.0) {
    scale(u, NV, alphaU);
    scale(t, NV, alphaFull);
    if (!modelValue(ctx, u, &qb) || !modelValue(ctx, t, &qt)) return false;
    if (qb < qt) std::copy(u, u + NV, t);
    return true;
  }
  // Dogleg point from the Cauchy step towards the unscaled step, cut at the first slack bound.
  double *b = W.tmp1;
  double f = 1.0;
  for (int32_t j = NV - ctx->barNumTerms; j < NV; j++) {
    const double p = t[j] - u[j];
    if (v[j] + t[j] < -tau) f = std::min(f, (-tau - v[j] - u[j]) / p);
  }
  f = std::max(0.0, f);
  for (int32_t j = 0; j < NV; j++) b[j] = u[j] + f * (t[j] - u[j]);
  scale(t, NV, alphaFull);
  if (!modelValue(ctx, t, &qt) || !modelValue(ctx, b, &qb)) return false;
  if (qt > qb) std::copy(b, b + NV, t);
  return true;
}

// The KKT-solve tangential step (fresh normal step) into t and barDlambda.
void kktTangentialStep(OBX_context *ctx, const CgStepVectors &W, double radiusSq) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  double *t = ctx->cgTangentialStep;
  ctx->cgSingleStep = 1;
  runProjectedCG(ctx, W, radiusSq);  // only the first iterate is wanted
  ctx->cgSingleStep = 0;
  if (ctx->cgStatus == kCgBadStart) {
    std::fill(t, t + NV, 0.0);
    std::fill(ctx->barDlambda, ctx->barDlambda + NL, 0.0);
  } else {
    if (ctx->augInKkt == 1) {
      ctx->augInKkt = 0;
      barrierKKTvalues(ctx, 0);
      barrierKKTfactor(ctx, expectedNegEigs(ctx));
    }
    double *rhs = W.s[0];
    for (int32_t j = 0; j < NV; j++) rhs[j] = -(ctx->cgTangentialGrad[j] - ctx->barJtLambda[j]);
    std::fill(rhs + NV, rhs + NV + NL, 0.0);
    barrierKKTsolve(ctx, t, ctx->barDlambda, rhs, W.s[1], W.s[2], W.s[3], 0, 0);
    std::copy(t, t + NV, ctx->cgDirectTangStep);
  }
  clearNonFinite(ctx, t, NV, nullptr);
  clearNonFinite(ctx, ctx->cgCauchyStep, NV, nullptr);
  clearNonFinite(ctx, ctx->barDlambda, NL, nullptr);
}

// Dogleg between the Cauchy point and t when t leaves the radius.
void tangentialDogleg(OBX_context *ctx, double radiusSq) {
  const int32_t NV = ctx->barLength;
  double *t = ctx->cgTangentialStep, *u = ctx->cgCauchyStep;
  if (dot(t, t, NV) <= radiusSq) return;
  double pp = 0.0, up = 0.0;
  const double uu = dot(u, u, NV);
  for (int32_t j = 0; j < NV; j++) {
    const double p = t[j] - u[j];
    pp += p * p;
    up += u[j] * p;
  }
  double tau = 0.0;
  if (pp > 0.0) tau = (sqrt(std::max(0.0, (radiusSq - uu) * pp + up * up)) - up) / pp;
  if (!isfinite(tau)) tau = 0.0;
  if (tau < 1.0)
    for (int32_t j = 0; j < NV; j++) t[j] = u[j] + tau * (t[j] - u[j]);
}

// The predicted reduction of the KKT-solve step when the factorization was regularized: false
// when it is negative (the step is abandoned).
bool regularizedStepReduces(OBX_context *ctx, const CgStepVectors &W) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  double *d = W.tmp2;
  for (int32_t j = 0; j < NV; j++) d[j] = ctx->cgNormalStep[j] + ctx->cgTangentialStep[j];
  cooMatVec(ctx, 0, NV, NL, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow, ctx->barJacCol, d,
            W.resid);
  for (int32_t i = 0; i < NL; i++) W.resid[i] += ctx->barCons[i];
  const double rr = sumSquares(W.resid, NL);
  if (ctx->hasCompPairs && ctx->switchEnabled && !ctx->feasPhaseActive && ctx->compGrad) {
    // The linearized pair-product sum is one more row, against the combined violation that the
    // complementarity-mode normal step measured.
    double lin = ctx->compValue;
    for (int32_t k = 0; k < ctx->numCompPairs; k++) {
      const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
      lin += d[a] * ctx->compGrad[a] + d[b] * ctx->compGrad[b];
    }
    ctx->cred = ctx->compViolRef - sqrt(rr + lin * lin);
  } else {
    ctx->cred = sqrt(sumSquares(ctx->barCons, NL)) - sqrt(rr);
  }
  return ctx->cred >= 0.0;
}

// Keeps every barrier-term multiplier at least (1 - tau) times its value.
void limitMultiplierStep(OBX_context *ctx) {
  const int32_t NL = ctx->lambdaLength;
  double *dl = ctx->barDlambda;
  clearNonFinite(ctx, dl, NL, "WARNING: dlambda[%d] undefined\n");
  const int32_t NE = ctx->barNumEqRows, NS = ctx->barNumSlacks;
  const int32_t bounds = ctx->barNumRows + ctx->barNumFixed;
  double a = 1.0;
  auto limit = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; i++)
      if (dl[i] < 0.0) a = std::min(a, -ctx->tau * ctx->barLambda[i] / dl[i]);
  };
  limit(NE, NE + NS);
  limit(bounds, NL);
  if (a < 1.0) scale(dl, NL, a);
}

void factorForProjections(OBX_context *ctx) {
  // The KKT-solve tangential step may have formed the Newton system in the shared storage.
  if (!ctx->singleSysStorage || (ctx->sysFactored && augFactorHeld(ctx))) return;
  ctx->augInKkt = 1;
  barrierKKTvalues(ctx, 1);
  barrierKKTfactor(ctx, static_cast<int64_t>(ctx->kktDim) + 1);
  ctx->sysFactored = 1;
}

}  // namespace

int barrierCGStep(OBX_context *ctx) {
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallTangentialStep);
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const CgStepVectors W = cgStepVectors(ctx);
  double radiusSq = ctx->trustRadius * ctx->trustRadius - ctx->normalStepNormSq;
  if (radiusSq < 0.0) {
    if (ctx->debug == 1) logPrintf(ctx, "ERROR: negative trust region radius for tangential step!\n");
    radiusSq = 0.0;
  }
  ctx->tangRadiusSq = radiusSq;
  double *t = ctx->cgTangentialStep;
  int result = 0;
  bool kktPath = ctx->directStepForCG != 0;
  if (kktPath) {
    ctx->directStepUsedByCG = 1;
    ctx->cgIterations = 0;
    if (!ctx->normalStepReused) {
      kktTangentialStep(ctx, W, radiusSq);
    } else {
      double *u = ctx->cgCauchyStep;
      const double uu = dot(u, u, NV);
      if (uu > radiusSq) scale(u, NV, std::min(1.0, std::max(0.0, sqrt(radiusSq / uu))));
      std::copy(ctx->cgDirectTangStep, ctx->cgDirectTangStep + NV, t);
    }
    tangentialDogleg(ctx, radiusSq);
  }
  for (;;) {
    if (!kktPath) {
      factorForProjections(ctx);
      const int32_t cg = runProjectedCG(ctx, W, radiusSq);
      if (cg == -1) {
        ctx->returnCode = ctx->barFeasible ? -401 : -411;
        result = 1;
        break;
      }
      if (cg != 0) {
        result = 1;
        break;
      }
      if (slackShiftActive(ctx))
        for (int32_t i = 0; i < NL; i++) ctx->barDlambda[i] = -(ctx->barLambda[i] + W.y[i]);
    }
    clearNonFinite(ctx, t, NV, "WARNING: Zustep[%d] undefined\n");
    if (ctx->altNormalStep || ctx->barNumTerms < 1) break;
    if (ctx->cgStatus != kCgBadStart && !slackSafeguard(ctx, W, kktPath)) {
      result = 1;
      if (!kktPath) break;
    }
    if (!kktPath) break;
    if (ctx->regKKT > kRegularized && !regularizedStepReduces(ctx, W)) {
      ctx->directStepForCG = ctx->directStepUsedByCG = 0;
      kktPath = false;
      result = 0;
      continue;
    }
    if (!ctx->normalStepReused) limitMultiplierStep(ctx);
    break;
  }
  if (timed) wallTimerStop(ctx->timers, kWallTangentialStep);
  return result;
}
