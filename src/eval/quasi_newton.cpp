// The quasi-Newton update of one iteration: the change of the Lagrangian gradient, the reset at
// the start of a run or of an interior-point phase, and the dense BFGS and SR1 updates of the
// packed upper triangle; the L-BFGS update is handed to its compact form.
#include "eval/quasi_newton.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/sparse_measures.h"
#include "core/temp_array.h"
#include "linalg/blas.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kFirstScalingCurvature = 1e-8;
// An L-BFGS pair enters only with clearly positive curvature sᵀy > 1e-8·‖s‖·‖y‖: a pair without
// it would make the matrix indefinite or its scale γ (sᵀy/sᵀs) vanish, and steps blow up.
constexpr double kLbfgsCurvature = 1e-8;

// An overflowing ‖s‖·‖y‖ leaves the judgement to the compact factorization, which refuses it.
bool lbfgsCurved(double sTy, double yTy, double sTs) {
  const double scale = sqrt(sTs) * sqrt(yTy);
  return !std::isfinite(scale) || sTy > kLbfgsCurvature * scale;
}
constexpr double kSr1Skip = 1e-4;
constexpr double kSr1Floor = 1e-15;
constexpr int32_t kScalingInvHess = 1;

uint64_t countOf(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

void fillZero(double *v, int64_t n) {
  if (v && n > 0) memset(v, 0, sizeof(double) * static_cast<size_t>(n));
}

// B := c·I in packed rows.
void setScaledIdentity(double *B, int32_t n, double c) {
  int64_t p = 0;
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i; j < n; j++, p++) B[p] = i == j ? c : 0.0;
}

// a := B·s. Packed rows of the upper triangle are packed columns of the lower one.
void packedProduct(OBX_context *ctx, int32_t n, const double *B, const double *s, double *a) {
  const double one = 1.0, zero = 0.0;
  const int32_t inc = 1;
  blasDspmv(ctx, kBlasLower, &n, &one, B, s, &inc, &zero, a, &inc);
}

// B += u·uᵀ/du + v·vᵀ/dv (v may be NULL); an entry whose new value is not finite stays.
void rankUpdate(double *B, int32_t n, const double *u, double du, const double *v, double dv) {
  int64_t p = 0;
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = i; j < n; j++, p++) {
      double b = B[p] + u[i] * u[j] / du;
      if (v) b += v[i] * v[j] / dv;
      if (isfinite(b)) B[p] = b;
    }
  }
}

void denseBfgs(OBX_context *ctx, int32_t n, double *B, const double *s, const double *y,
               double *a, int32_t iteration, double sTy, double yTy, double sTs) {
  const double normS = sqrt(sTs), normY = sqrt(yTy);
  if (iteration == 1 && sTy > kFirstScalingCurvature * normS * normY) {
    const double g0 = ctx->bfgs_scaling == kScalingInvHess ? std::min(1.0, yTy / sTy)
                                                           : std::min(1.0, sTy / sTs);
    setScaledIdentity(B, n, g0);
  }
  packedProduct(ctx, n, B, s, a);
  double sBs = 0.0;
  for (int32_t i = 0; i < n; i++) sBs += a[i] * s[i];
  sBs = std::max(sBs, kEps);
  if (!(normY > 0.0) || !(normS > 0.0)) return;
  // Without enough curvature along s the last term is scaled by yᵀy instead.
  const double dy = sTy > kEps * normY * normS ? sTy : yTy;
  rankUpdate(B, n, a, -sBs, y, dy);
}

void denseSr1(OBX_context *ctx, int32_t n, double *B, const double *s, const double *y,
              double *a, double *b) {
  packedProduct(ctx, n, B, s, a);
  double bTs = 0.0, bTb = 0.0, sTs = 0.0;
  for (int32_t i = 0; i < n; i++) {
    b[i] = y[i] - a[i];
    bTs += b[i] * s[i];
    bTb += b[i] * b[i];
    sTs += s[i] * s[i];
  }
  if (fabs(bTs) < kSr1Skip * sqrt(bTb) * sqrt(sTs) || fabs(bTs) < kSr1Floor) return;
  rankUpdate(B, n, b, bTs, nullptr, 1.0);
}

void reset(int32_t n, double *B, int32_t lmsize, double *S, double *Y,
           int32_t hessopt, double *gamma, int32_t *counters) {
  if (hessopt == kQnDenseBfgs || hessopt == kQnDenseSr1) {
    setScaledIdentity(B, n, 1.0);
  } else if (hessopt == kQnLbfgs) {
    counters[0] = 0;
    counters[1] = 0;
    *gamma = 1.0;
    fillZero(S, static_cast<int64_t>(n) * lmsize);
    fillZero(Y, static_cast<int64_t>(n) * lmsize);
  }
}

// The objective gradient as the update sees it: weighted, or zeros, while the interior-point
// algorithm has an objective weight in force.
const double *weightedObjective(OBX_context *ctx, const double *g, double *out, int32_t n) {
  if (!ctx->barObjWeightOn) return g;
  for (int32_t i = 0; i < n; i++) out[i] = ctx->barObjOff ? 0.0 : ctx->barObjWeight * g[i];
  return out;
}

// The first update of an optimality or feasibility run of the interior-point method, whose
// accepted iterations the barrier loop counts.
bool phaseStart(const OBX_context *ctx) {
  return (ctx->barPhase == 2 && ctx->optPhaseIters == 0) ||
         (ctx->barPhase == 3 && ctx->feasPhaseIters == 0);
}

}  // namespace

void quasiNewtonAlloc(OBX_context *ctx) {
  const int32_t n = ctx->n;
  const int32_t h = ctx->hessoptUsed;
  if (h != kQnDenseBfgs && h != kQnDenseSr1 && h != kQnLbfgs) return;
  for (double **v : {&ctx->qnGradNew, &ctx->qnGradOld, &ctx->qnY, &ctx->qnBs, &ctx->qnYmBs,
                     &ctx->prevObjGrad}) {
    allocDoubleArray(ctx, v, countOf(n));
    fillZero(*v, n);
  }
  allocDoubleArray(ctx, &ctx->prevJac, countOf(ctx->nnzJ));
  if (h != kQnLbfgs) {
    if (ctx->hess) setScaledIdentity(ctx->hess, n, 1.0);
    return;
  }
  const int32_t lm = ctx->lmsize;
  const int64_t ring = static_cast<int64_t>(n) * lm;
  const int64_t w = static_cast<int64_t>(2 * lm) * (2 * lm);
  const int64_t small = static_cast<int64_t>(kLbfgsMaxPairs) * kLbfgsMaxPairs;
  for (auto [v, count] : {std::pair{&ctx->lbfgsS, ring}, std::pair{&ctx->lbfgsY, ring},
                          std::pair{&ctx->lbfgsW, w}, std::pair{&ctx->lbfgsD, int64_t{kLbfgsMaxPairs}},
                          std::pair{&ctx->lbfgsSS, small}, std::pair{&ctx->lbfgsL, small}}) {
    allocDoubleArray(ctx, v, countOf(count));
    fillZero(*v, count);
  }
  ctx->lbfgsNumUpdates = ctx->lbfgsNumPairs = 0;
  ctx->lbfgsFirst = ctx->lbfgsLast = 0;
  ctx->lbfgsGamma = 1.0;
}

bool quasiNewtonAllocated(const OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  if (h != kQnDenseBfgs && h != kQnDenseSr1 && h != kQnLbfgs) return false;
  for (const double *v : {ctx->qnGradNew, ctx->qnGradOld, ctx->qnY, ctx->qnBs, ctx->qnYmBs,
                          ctx->prevObjGrad, ctx->prevJac})
    if (v == nullptr) return false;
  if (h != kQnLbfgs) return true;
  for (const double *v : {ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, ctx->lbfgsD, ctx->lbfgsSS,
                          ctx->lbfgsL})
    if (v == nullptr) return false;
  return true;
}

void lbfgsWoodburyAlloc(OBX_context *ctx, int32_t dim) {
  const int32_t ld = 2 * ctx->lmsize;
  ctx->lbfgsLd = ld;
  ctx->lbfgsRows = dim;
  const int64_t z = static_cast<int64_t>(std::max(dim, 1)) * ld;
  allocDoubleArray(ctx, &ctx->lbfgsZ, countOf(z));
  allocDoubleArray(ctx, &ctx->lbfgsX, countOf(static_cast<int64_t>(std::max(ctx->n, 1)) * ld));
  allocDoubleArray(ctx, &ctx->lbfgsCap, countOf(static_cast<int64_t>(ld) * ld));
  allocIntArray(ctx, &ctx->lbfgsPivots, countOf(ld));
  allocDoubleArray(ctx, &ctx->lbfgsWork, countOf(std::max(dim, ld)));
}

void quasiNewtonFree(OBX_context *ctx) {
  for (double **v : {&ctx->qnGradNew, &ctx->qnGradOld, &ctx->qnY, &ctx->qnBs, &ctx->qnYmBs,
                     &ctx->lbfgsS, &ctx->lbfgsY, &ctx->lbfgsW, &ctx->lbfgsD, &ctx->lbfgsSS,
                     &ctx->lbfgsL, &ctx->lbfgsZ, &ctx->lbfgsX, &ctx->lbfgsCap, &ctx->lbfgsWork,
                     &ctx->prevObjGrad, &ctx->prevJac})
    freeDoubleArray(v);
  freeIntArray(&ctx->lbfgsPivots);
}

void quasiNewtonUpdate(OBX_context *ctx, int32_t n, double *gradNew, double *gradOld,
                       const double *s, double *B, const int32_t *numIters, double *y,
                       double *Bs, double *yMinusBs, int32_t lmsize, double *S, double *Y,
                       double *W, int32_t ldw, int32_t hessopt, double *gamma, int32_t *counters) {
  const int32_t iteration = *numIters;
  if (iteration > 0) {
    TempArray<double> weighted(ctx, countOf(ctx->barObjWeightOn ? n : 1));
    const int32_t m = ctx->m;
    lagrangianGradient(ctx, n, m, ctx->nnzJ, ctx->jacIndexCons, ctx->jacIndexVars, ctx->jac,
                       weightedObjective(ctx, ctx->objGrad, weighted.get(), n), ctx->lambda,
                       nullptr, gradNew);
    lagrangianGradient(ctx, n, m, ctx->nnzJ, ctx->jacIndexCons, ctx->jacIndexVars, ctx->prevJac,
                       weightedObjective(ctx, ctx->prevObjGrad, weighted.get(), n), ctx->lambda,
                       nullptr, gradOld);
  }
  if (iteration == 0 || phaseStart(ctx)) {
    reset(n, B, lmsize, S, Y, hessopt, gamma, counters);
    return;
  }
  double sTy = 0.0, yTy = 0.0, sTs = 0.0;
  for (int32_t i = 0; i < n; i++) {
    y[i] = gradNew[i] - gradOld[i];
    sTy += s[i] * y[i];
    yTy += y[i] * y[i];
    sTs += s[i] * s[i];
  }
  // A zero step or gradient change carries no curvature: nothing is updated.
  const bool informative = yTy > 0.0 && sTs > 0.0;
  switch (hessopt) {
    case kQnDenseBfgs:
      if (informative) denseBfgs(ctx, n, B, s, y, Bs, iteration, sTy, yTy, sTs);
      break;
    case kQnDenseSr1:
      if (informative) denseSr1(ctx, n, B, s, y, Bs, yMinusBs);
      break;
    case kQnLbfgs:
      if (informative && lbfgsCurved(sTy, yTy, sTs)) {
        const int32_t info = lbfgsCompactFactor(ctx, n, lmsize, ldw, s, sTy, yTy, sTs, y, S, Y,
                                                W, gamma, counters, ctx->lbfgsD, ctx->lbfgsSS,
                                                ctx->lbfgsL);
        if (info != 0 && ctx->debug == 1)
          logPrintf(ctx, "Skipping L-BFGS update: Cholesky=%d\n", info);
      }
      break;
    default:
      if (ctx->debug == 1) logPrintf(ctx, "ERROR: undefined Quasi-Newton method!\n");
      break;
  }
}
