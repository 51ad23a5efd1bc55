// Final optimality error of the internal problem.
#include "core/optimality.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "linalg/blas.h"

namespace {

constexpr int32_t kConeConstraint = 5;
constexpr int32_t kL2NormConstraint = 6;
constexpr int32_t kFixedOrEquality = 4;
constexpr double kRounding = 2.220446049250313e-16;  // 2^-52

bool finiteBound(const OBX_context *ctx, double bound) {
  return bound > -ctx->bndrange && bound < ctx->bndrange;
}

// The one-sided correction of multiplier z against gradient g at distance C from the bound;
// s is the side factor of that bound.
double oneSidedCorrection(double s, double g, double z, double C) {
  const double A = fabs(z);
  if (s * g <= 0.0) {
    if (A > fabs(g)) return -g;
    if (A < C) return z;
    if (C <= A * C) return -g;
    if (fabs(z + g) > A * C) return -g / (C + 1.0);
    return z;
  }
  return s * z > 0.0 ? 0.0 : z;
}

// The bound multiplier z of a variable of the given kind, corrected.
double correctedMultiplier(int32_t kind, double sLower, double g, double z, double x, double lo,
                           double up) {
  const double sUpper = -sLower;
  switch (kind) {
    case 1: return oneSidedCorrection(sLower, g, z, fabs(x - lo));
    case 2: return oneSidedCorrection(sUpper, g, z, fabs(up - x));
    case 3: {
      const double dL = fabs(x - lo);
      const double dU = fabs(up - x);
      if (dU > dL && z <= 0.0) return oneSidedCorrection(sLower, g, z, dL);
      if (dU < dL && z >= 0.0) return oneSidedCorrection(sUpper, g, z, dU);
      return z;
    }
    default: return z;
  }
}

// r_j -= w · lambda[m + n + q] over one coupling list (variables outside [0, n) skipped).
void subtractCoupling(int32_t n, int32_t m, int64_t count, const int32_t *vars,
                      const int32_t *extra, const double *coef, const double *lambda, double *r) {
  for (int64_t e = 0; e < count; e++) {
    const int32_t j = vars[e];
    if (j < 0 || j >= n) continue;
    r[j] -= coef[e] * lambda[static_cast<int64_t>(m) + n + extra[e]];
  }
}

// min(|lambda|·s, s, |lambda|) with s the distance to the bound of the side the multiplier's sign
// names (sLower·lambda > 0: the lower bound, else the upper one). A multiplier whose side has no
// finite bound pairs with an infinite distance, so the term is |lambda|: a multiplier of the
// wrong sign at an active bound is never taken for the multiplier of that bound.
double complementarityTerm(const OBX_context *ctx, double v, double lo, double up,
                           double multiplier, double sLower) {
  if (multiplier == 0.0) return 0.0;
  const double a = fabs(multiplier);
  const bool lowerSide = sLower * multiplier > 0.0;
  const double bound = lowerSide ? lo : up;
  if (!finiteBound(ctx, bound)) return a;
  const double s = fabs(v - bound);
  return std::min({a * s, s, a});
}

}  // namespace

double computeOptError(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m, int64_t nnzJ,
                       double *lambda, const double *jacValues, const int32_t *jacVars,
                       const int32_t *jacCons, const double *objGrad, const int32_t *conType,
                       const double *cLo, const double *cUp, const int32_t *varKind,
                       const double *xLo, const double *xUp, const double *x, const double *c,
                       double *work, double *statError, double *compError) {
  double *r = work;
  if (n > 0) blasDcopy(ctx, n, objGrad, 1, r, 1);
  for (int64_t e = 0; e < nnzJ; e++) {
    const int32_t i = jacCons[e];
    const int32_t j = jacVars[e];
    if (i < 0 || i >= m || j < 0 || j >= n) continue;
    if (conType[i] == kConeConstraint || conType[i] == kL2NormConstraint) continue;
    r[j] += lambda[i] * jacValues[e];
  }
  if (ctx->algorithmUsed == 1 && ctx->numSOCones > 0)
    subtractCoupling(n, m, ctx->coneNnz, ctx->coneMapCol, ctx->coneMapRow, ctx->coneMapVal,
                     lambda, r);
  if ((ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2) && ctx->numL2Cones > 0)
    subtractCoupling(n, m, ctx->l2ConeNnz, ctx->l2MapCol, ctx->l2MapRow, ctx->l2MapVal, lambda, r);

  const double sLower = maximize ? 1.0 : -1.0;
  double stat = 0.0;
  for (int32_t j = 0; j < n; j++) {
    const double g = r[j];
    double &z = lambda[m + j];
    z = correctedMultiplier(varKind[j], sLower, g, z, x[j], xLo[j], xUp[j]);
    r[j] = g + z;
    stat = std::max(stat, fabs(g + z));
  }
  const double comp =
      boundComplementarityError(ctx, maximize, n, m, lambda, conType, cLo, cUp, varKind, xLo, xUp,
                                x, c);
  *statError = stat;
  *compError = comp;
  return std::max(stat, comp);
}

namespace {

// Calls use(term) with the complementarity term of every row and bound pair that is not fixed.
template <class Use>
void forEachComplementarityTerm(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m,
                                const double *lambda, const int32_t *conType, const double *cLo,
                                const double *cUp, const int32_t *varKind, const double *xLo,
                                const double *xUp, const double *x, const double *c, Use use) {
  const double sLower = maximize ? 1.0 : -1.0;
  for (int32_t i = 0; i < m; i++)
    if (conType[i] != kFixedOrEquality)
      use(complementarityTerm(ctx, c[i], cLo[i], cUp[i], lambda[i], sLower));
  for (int32_t j = 0; j < n; j++)
    if (varKind[j] != kFixedOrEquality)
      use(complementarityTerm(ctx, x[j], xLo[j], xUp[j], lambda[m + j], sLower));
}

}  // namespace

double boundComplementarityError(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m,
                                 const double *lambda, const int32_t *conType, const double *cLo,
                                 const double *cUp, const int32_t *varKind, const double *xLo,
                                 const double *xUp, const double *x, const double *c) {
  double largest = 0.0;
  forEachComplementarityTerm(ctx, maximize, n, m, lambda, conType, cLo, cUp, varKind, xLo, xUp,
                             x, c, [&](double t) { largest = std::max(largest, t); });
  return largest;
}

double boundComplementaritySum(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m,
                               const double *lambda, const int32_t *conType, const double *cLo,
                               const double *cUp, const int32_t *varKind, const double *xLo,
                               const double *xUp, const double *x, const double *c) {
  double sum = 0.0;
  forEachComplementarityTerm(ctx, maximize, n, m, lambda, conType, cLo, cUp, varKind, xLo, xUp,
                             x, c, [&](double t) { sum += t; });
  return sum;
}

bool gradientLostInRounding(OBX_context *ctx, const double *objGrad, double t) {
  if (!ctx->allConsLinear || ctx->n == 0) return false;
  const int32_t n = ctx->n, m = ctx->m;
  std::vector<double> terms(n, 0.0);
  for (int64_t e = 0; e < ctx->nnzJ; e++) {
    const int32_t i = ctx->jacIndexCons[e], j = ctx->jacIndexVars[e];
    if (i < 0 || i >= m || j < 0 || j >= n) continue;
    terms[j] += fabs(ctx->lambda[i] * ctx->jac[e]);
  }
  for (int32_t j = 0; j < n; j++) {
    const double g = fabs(objGrad[j]);
    if (g > t && 4.0 * kRounding * (terms[j] + fabs(ctx->lambda[m + j])) >= g) return true;
  }
  return false;
}

bool lpResidualShareLarge(const OBX_context *ctx) {
  constexpr double kShareFactor = 10.0;
  return ctx->problemClass == 1 &&
         ctx->lpResidualShare > kShareFactor * ctx->opttol * std::max(1.0, fabs(ctx->app_obj));
}
