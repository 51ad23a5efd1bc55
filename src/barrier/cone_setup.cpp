// Cone set-up at every barrier start (views, identity start, parallel mode, algorithm choices),
// the Nesterov-Todd scaling point, the KKT nonzeros of the cone blocks and the cone part of the
// complementarity measures.
#include <math.h>

#include <algorithm>

#include "barrier/cone.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "linalg/socone.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// From this many cones on the kernels use the default team without being asked.
constexpr int32_t kManyCones = 10000;

uint64_t vectorRoom(const OBX_context *ctx) {
  return static_cast<uint64_t>(std::max(ctx->coneDimTotal, 1));
}

// Q_a y for every cone with a = block i of a: the steps d = a·y, copy y, scale by det(a), negate
// the head, add 2 d a.
void quadRepAll(OBX_context *ctx, const double *a, const double *y, double *out) {
  forEachSOCone(ctx, [&](int32_t i) {
    const int32_t s = ctx->coneStart[i], n = ctx->coneSize[i];
    double d = 0.0, tail = 0.0;
    for (int32_t k = 0; k < n; k++) d += a[s + k] * y[s + k];
    for (int32_t k = 1; k < n; k++) tail += a[s + k] * a[s + k];
    const double det = a[s] * a[s] - tail;
    for (int32_t k = 0; k < n; k++) out[s + k] = det * y[s + k];
    out[s] = -out[s];
    for (int32_t k = 0; k < n; k++) out[s + k] += 2.0 * d * a[s + k];
  });
}

void chooseParallelMode(OBX_context *ctx) {
  ctx->coneParallel = 0;
  ctx->coneNumThreads = 1;
  ctx->coneMklThreads = 1;
  int team = 1;
#ifdef _OPENMP
  const bool nested = omp_in_parallel() && omp_get_max_active_levels() <= 1;
#pragma omp parallel
  {
    if (omp_get_thread_num() == 0) team = omp_get_num_threads();
  }
#else
  const bool nested = false;
#endif
  if (ctx->numSOCones >= kManyCones && ctx->conic_numthreads == 0) {
    if (team > 1) {
      ctx->coneParallel = 1;
      ctx->coneNumThreads = team;
    }
  } else if (ctx->conic_numthreads > 1 && !nested) {
    ctx->coneParallel = 1;
    ctx->coneNumThreads = ctx->conic_numthreads;
  }
}

// The views of the cone blocks inside barX and barLambda, taken afresh so that a reallocated
// iterate never leaves them pointing at released memory.
void refreshConeViews(OBX_context *ctx) {
  ctx->coneX = ctx->barX + ctx->barNumVars + ctx->barNumSlacks;
  ctx->coneZ = ctx->barLambda + ctx->barNumEqRows + ctx->barNumSlacks;
}

}  // namespace

int initSOConeConsStuff(OBX_context *ctx) {
  const int32_t D = ctx->coneDimTotal, K = ctx->numSOCones;
  refreshConeViews(ctx);
  const uint64_t room = vectorRoom(ctx);
  allocDoubleArray(ctx, &ctx->coneW, room);
  allocDoubleArray(ctx, &ctx->coneIdentity, room);
  allocDoubleArray(ctx, &ctx->coneXSqrt, room);
  allocDoubleArray(ctx, &ctx->coneWSqrt, room);
  allocDoubleArray(ctx, &ctx->coneDetW, static_cast<uint64_t>(std::max(K, 1)));
  std::fill(ctx->coneIdentity, ctx->coneIdentity + D, 0.0);
  for (int32_t i = 0; i < K; i++) ctx->coneIdentity[ctx->coneStart[i]] = 1.0;
  std::copy(ctx->coneIdentity, ctx->coneIdentity + D, ctx->coneX);
  std::copy(ctx->coneIdentity, ctx->coneIdentity + D, ctx->coneZ);
  ctx->coneSetupFlag = 1;
  chooseParallelMode(ctx);

  if (ctx->barDirectintervalUsed == 10) ctx->barDirectintervalUsed = 0;
  if (ctx->soc == 1) ctx->soc = 0;
  if (ctx->barSwitchruleUsed == 3) ctx->barSwitchruleUsed = 2;
  if (ctx->bar_murule == 0) ctx->barMuruleUsed = ctx->coneMonotoneRerun == 1 ? 1 : 5;
  if (ctx->bar_maxcorrectors < 0) ctx->barMaxcorrectorsUsed = 5;
  return 0;
}

void countSOConeKktNnz(OBX_context *ctx) {
  int64_t nnz = 0;
  if (ctx->coneLowRank == 1) {
    nnz = 3 * static_cast<int64_t>(ctx->numSOCones) + 2 * static_cast<int64_t>(ctx->coneDimTotal);
  } else {
    for (int32_t i = 0; i < ctx->numSOCones; i++) {
      const int64_t n = ctx->coneSize[i];
      nnz += n * (n + 1) / 2;
    }
  }
  ctx->coneKktNnz = ctx->numSOCones > 0 ? nnz : 0;
}

void SOConeScalingPoint(OBX_context *ctx) {
  if (ctx->numSOCones <= 0) return;
  refreshConeViews(ctx);
  SOConeSqrt(ctx, ctx->coneX, ctx->coneXSqrt, 0);
  quadRepAll(ctx, ctx->coneXSqrt, ctx->coneZ, ctx->coneW);
  TempArray<double> t(ctx, vectorRoom(ctx));
  SOConeSqrt(ctx, ctx->coneW, t.get(), 1);
  quadRepAll(ctx, ctx->coneXSqrt, t.get(), ctx->coneW);
  SOConeDet(ctx, ctx->coneW, ctx->coneDetW);
  SOConeSqrt(ctx, ctx->coneW, ctx->coneWSqrt, 0);
}

void updateSOConeCompErr(OBX_context *ctx, const double *lambda, double *err) {
  if (ctx->numSOCones <= 0) return;
  refreshConeViews(ctx);
  const double *z = lambda + ctx->barNumEqRows + ctx->barNumSlacks;
  TempArray<double> p(ctx, vectorRoom(ctx));
  SOConeProduct(ctx, ctx->coneX, z, p.get());
  double m = 0.0;
  for (int32_t i = 0; i < ctx->numSOCones; i++) m = std::max(m, fabs(p[ctx->coneStart[i]]));
  *err = std::max(*err, m);
}

void updateSOConeCompDeviation(OBX_context *ctx, const double *lambda, const double *x,
                               double target, double *err) {
  if (ctx->numSOCones <= 0) return;
  const double *s = x + ctx->barNumVars + ctx->barNumSlacks;
  const double *z = lambda + ctx->barNumEqRows + ctx->barNumSlacks;
  double m = 0.0;
  for (int32_t i = 0; i < ctx->numSOCones; i++) {
    double d = 0.0;
    for (int32_t k = ctx->coneStart[i]; k < ctx->coneStart[i + 1]; k++) d += s[k] * z[k];
    m = std::max(m, fabs(d - target));
  }
  *err = std::max(*err, m);
}

// The cone of a constraint stands for it scaled as the constraint is, so the user row's
// multiplier λ follows from stationarity in the model's variables. An L2-norm cone
// (h − aᵀx, A x + b) has −Mᵀz = z0 (a + Aᵀu/‖u‖) at the optimum (z1 = −z0 u/‖u‖): λ = z0. A
// quadratic cone (u0, u1) = M x stands for ‖u1‖² − u0² ≤ 0, whose gradient is 2 (M1ᵀu1 − u0 M0ᵀ):
// λ = z0 / (2 u0), with u0 the slack head. A reformulated term defines v = M x + k by equality
// rows whose multipliers y carry the coupling Mᵀy, so its head row's y is λ in the same way.
void coneRowMultipliers(OBX_context *ctx, const double *lambda, double factor,
                        double *internalLambda) {
  const int32_t rows = ctx->barNumEqRows + ctx->barNumSlacks;
  if (ctx->numSOCones > 0) {
    const double *z = lambda + rows;
    const double *s = ctx->barX + ctx->barNumVars + ctx->barNumSlacks;
    for (int32_t i = 0; i < ctx->numSOCones; i++) {
      const int32_t head = ctx->coneStart[i];
      double l = z[head];
      if (ctx->coneKind[i] != kConeKindL2) l = s[head] > 0.0 ? z[head] / (2.0 * s[head]) : 0.0;
      internalLambda[ctx->coneCon[i]] = factor * l;
    }
  }
  if (ctx->numL2Cones > 0) {
    const double *y = lambda + ctx->barNumRows - ctx->l2ConeVarTotal;
    for (int32_t t = 0; t < ctx->numL2Cones; t++)
      internalLambda[ctx->l2ConeCon[t]] = factor * y[ctx->l2ConeStart[t]];
  }
}
