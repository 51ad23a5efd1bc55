// Lengthening of a step along an unbounded ray of a linear or quadratic program. Without it a
// small Hessian shift on a direction of zero curvature caps the step at |gradient| / shift: the
// perturbation floor of the barrier's regularised KKT system (1e-15) and the 1e-8 shift of the
// SQP's QP Hessian. The objective would then need tens of thousands of iterations (or far more)
// to reach objrange.
#include "barrier/unbounded_ray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "presolve/space_mapping.h"

namespace {

// Largest factor tried: beyond it the objective cannot pass objrange in double precision.
constexpr double kLongestFactor = 1e300;
// Violation that a lengthened point may add to a bound or row that the current point meets.
constexpr double kAddedViolation = 1e-8;

double violation(double v, double lo, double up, double range) {
  double worst = 0.0;
  if (lo > -range) worst = std::max(worst, lo - v);
  if (up < range) worst = std::max(worst, v - up);
  return worst;
}

bool staysFeasible(double now, double change, double lo, double up, double range) {
  const double before = violation(now, lo, up, range);
  return violation(now + change, lo, up, range) <= std::max(before, kAddedViolation);
}

bool passesObjrange(OBX_context *ctx, double internalObjective) {
  const double u = toUserObjective(ctx, internalObjective);
  return ctx->app_objGoal == 0 ? u < -ctx->objrange : u > ctx->objrange;
}

// d'Hd of the internal quadratic objective (H stored as one triangle); 0 for an LP. A positive
// curvature too small to stop the objective before objrange still leaves the problem unbounded
// for every practical purpose, as objrange defines it.
double curvature(const OBX_context *ctx, const double *d) {
  if (ctx->problemClass == 1) return 0.0;
  double sum = 0.0;
  for (int64_t k = 0; k < ctx->nnzH; k++) {
    const int32_t i = ctx->hessIndexRows[k], j = ctx->hessIndexCols[k];
    sum += (i == j ? 1.0 : 2.0) * ctx->hess[k] * d[i] * d[j];
  }
  return sum;
}

}  // namespace

double unboundedRayFactor(OBX_context *ctx, const double *x, const double *c, const double *d,
                          double obj, const double *grad) {
  const int32_t n = ctx->n, m = ctx->m;
  const bool quadratic = ctx->isQP && ctx->hessoptUsed == 1 && ctx->hess != nullptr;
  if ((ctx->problemClass != 1 && !quadratic) || ctx->numSOCones > 0 || n <= 0) return 1.0;
  double slope = 0.0;
  for (int32_t j = 0; j < n; j++) slope += grad[j] * d[j];
  if (!(slope < 0.0)) return 1.0;
  const double bend = curvature(ctx, d);

  // The smallest doubling of the step whose objective passes objrange.
  double t = 1.0;
  while (t < kLongestFactor && !passesObjrange(ctx, obj + t * slope + 0.5 * t * t * bend))
    t *= 2.0;
  if (t <= 1.0 || t >= kLongestFactor) return 1.0;

  const double range = ctx->bndrange;
  for (int32_t j = 0; j < n; j++)
    if (!staysFeasible(x[j], t * d[j], ctx->xLoBnds[j], ctx->xUpBnds[j], range)) return 1.0;
  if (m > 0) {
    std::vector<double> rowChange(static_cast<size_t>(m), 0.0);
    for (int64_t k = 0; k < ctx->nnzJ; k++)
      rowChange[static_cast<size_t>(ctx->jacIndexCons[k])] += ctx->jac[k] * d[ctx->jacIndexVars[k]];
    for (int32_t i = 0; i < m; i++)
      if (!staysFeasible(c[i], t * rowChange[static_cast<size_t>(i)], ctx->cLoBnds[i],
                         ctx->cUpBnds[i], range))
        return 1.0;
  }
  return t;
}

int extendUnboundedRay(OBX_context *ctx) {
  const int32_t n = ctx->n;
  if (ctx->alphaP < 1.0 || ctx->penaltyActive || ctx->feasModeActive || ctx->barNumVars != n)
    return 0;
  // No slack of a row or bound may shrink along the ray.
  for (int32_t i = n; i < ctx->barLength; i++)
    if (ctx->barDx[i] < 0.0) return 0;
  const double t = unboundedRayFactor(ctx, ctx->barX, ctx->c, ctx->barDx, ctx->obj, ctx->objGrad);
  if (!(t > 1.0)) return 0;
  for (int32_t i = 0; i < ctx->barLength; i++) ctx->barDx[i] *= t;
  return 1;
}
