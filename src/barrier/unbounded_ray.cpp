// Lengthening of a step along an unbounded ray of a linear or quadratic program. Without it a
// small Hessian shift on a direction of zero curvature caps the step at |gradient| / shift: the
// perturbation floor of the barrier's regularised KKT system (1e-15) and the 1e-8 shift of the
// SQP's QP Hessian. The objective would then need tens of thousands of iterations (or far more)
// to reach objrange. Far out on the ray the row activities keep only the precision of their
// terms, so feasibility there is measured relative to the size of the point.
#include "barrier/unbounded_ray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "presolve/space_mapping.h"

namespace {

// Largest factor tried: beyond it the objective cannot pass objrange in double precision.
constexpr double kLongestFactor = 1e300;
// Violation that a lengthened point may add to a bound or row that the current point meets,
// relative to the size of its terms there: far above the rounding of a row activity (2^-52 of
// its terms), far below what a step that is only nearly a ray adds.
constexpr double kAddedViolation = 1e-10;
// A ray must lower the objective by at least this share of |grad| |d| (max norms): along a
// step nearly orthogonal to the gradient (a drift that the objective does not see) objrange is
// reached only so far out that a relative violation of 1e-10 is a large one, and the step is
// then only nearly a ray.
constexpr double kLeastSlopeShare = 1e-6;
// Internal objective types of a linear and a quadratic objective.
constexpr int32_t kLinearObjective = 1;
constexpr int32_t kQuadraticObjective = 2;
// Corrections of a QP step towards the null space of the Hessian (below).
constexpr int kNullSpaceCorrections = 5;
// Entries of a step below this share of its longest entry, tried without (below).
constexpr double kSmallRayEntry = 1e-6;
// Rounding errors (2^-52 of the size of a row's terms) within which heldWithinRounding takes a
// row violation for the rounding of the row activity.
constexpr double kRowRoundings = 1e3;
constexpr double kRounding = 2.220446049250313e-16;  // 2^-52

double violation(double v, double lo, double up, double range) {
  double worst = 0.0;
  if (lo > -range) worst = std::max(worst, lo - v);
  if (up < range) worst = std::max(worst, v - up);
  return worst;
}

// size: the magnitude of the terms of the value at the lengthened point.
bool staysFeasible(double now, double change, double lo, double up, double range, double size) {
  const double before = violation(now, lo, up, range);
  return violation(now + change, lo, up, range) <=
         std::max(before, kAddedViolation * (1.0 + size));
}

bool passesObjrange(const OBX_context *ctx, double internalObjective) {
  const double u = toUserObjective(const_cast<OBX_context *>(ctx), internalObjective);
  return ctx->app_objGoal == 0 ? u < -ctx->objrange : u > ctx->objrange;
}

// An LP; without rows and bounds the classification leaves the problem class unset.
bool linearProgram(const OBX_context *ctx) {
  return ctx->problemClass == 1 || (ctx->isUnconstrained && ctx->objType == kLinearObjective);
}

bool quadraticWithHessian(const OBX_context *ctx) {
  const bool quadratic =
      ctx->isQP || (ctx->isUnconstrained && ctx->objType == kQuadraticObjective);
  return quadratic && ctx->hessoptUsed == 1 && ctx->hess != nullptr;
}

// hd = H d for the internal quadratic objective (H stored as one triangle); 0 for an LP.
void hessianTimes(const OBX_context *ctx, const double *d, double *hd) {
  std::fill(hd, hd + ctx->n, 0.0);
  if (linearProgram(ctx)) return;
  for (int64_t k = 0; k < ctx->nnzH; k++) {
    const int32_t i = ctx->hessIndexRows[k], j = ctx->hessIndexCols[k];
    hd[i] += ctx->hess[k] * d[j];
    if (i != j) hd[j] += ctx->hess[k] * d[i];
  }
}

double dot(const double *a, const double *b, int32_t n) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += a[j] * b[j];
  return s;
}

// d'Hd, as d·(Hd): the expanded sum of the d_i H_ij d_j cancels to nothing in rounding when d
// is long and nearly in the null space of H. A positive curvature too small to stop the
// objective before objrange still leaves the problem unbounded for every practical purpose, as
// objrange defines it.
double curvature(const OBX_context *ctx, const double *d) {
  if (linearProgram(ctx)) return 0.0;
  std::vector<double> hd(static_cast<size_t>(ctx->n));
  hessianTimes(ctx, d, hd.data());
  return dot(d, hd.data(), ctx->n);
}

// Sum of |a_ij| |x_j + t d_j| over the entries of each internal row (d null: t d = 0).
std::vector<double> rowSizes(const OBX_context *ctx, const double *x, const double *d, double t) {
  std::vector<double> size(static_cast<size_t>(std::max(ctx->m, 0)), 0.0);
  for (int64_t k = 0; k < ctx->nnzJ; k++) {
    const int32_t j = ctx->jacIndexVars[k];
    size[static_cast<size_t>(ctx->jacIndexCons[k])] +=
        fabs(ctx->jac[k]) * fabs(x[j] + (d ? t * d[j] : 0.0));
  }
  return size;
}

// Only the steps of an LP or of a QP with its Hessian at hand, without cones, are tested as rays.
bool raysPossible(const OBX_context *ctx) {
  return (linearProgram(ctx) || quadraticWithHessian(ctx)) && ctx->numSOCones == 0 && ctx->n > 0;
}

// The smallest doubling t >= 1 of the step d from x whose objective passes objrange while x + t d
// stays as feasible as x (the test of unboundedRayFactor); 0 when d is no such ray.
double rayFactor(OBX_context *ctx, const double *x, const double *c, const double *d, double obj,
                 const double *grad) {
  const int32_t n = ctx->n, m = ctx->m;
  if (!raysPossible(ctx)) return 0.0;
  const double slope = dot(grad, d, n);
  double gradSize = 0.0, stepSize = 0.0;
  for (int32_t j = 0; j < n; j++) {
    gradSize = std::max(gradSize, fabs(grad[j]));
    stepSize = std::max(stepSize, fabs(d[j]));
  }
  if (!(slope < -kLeastSlopeShare * gradSize * stepSize)) return 0.0;
  const double bend = curvature(ctx, d);

  double t = 1.0;
  while (t < kLongestFactor && !passesObjrange(ctx, obj + t * slope + 0.5 * t * t * bend))
    t *= 2.0;
  if (t >= kLongestFactor) return 0.0;

  const double range = ctx->bndrange;
  // A bound is held relative to the size of the whole point: an entry of d that only rounding
  // made nonzero moves its variable off its bound by that much.
  double pointSize = 0.0;
  for (int32_t j = 0; j < n; j++) pointSize = std::max(pointSize, fabs(x[j] + t * d[j]));
  for (int32_t j = 0; j < n; j++)
    if (!staysFeasible(x[j], t * d[j], ctx->xLoBnds[j], ctx->xUpBnds[j], range, pointSize))
      return 0.0;
  if (m > 0) {
    std::vector<double> rowChange(static_cast<size_t>(m), 0.0);
    for (int64_t k = 0; k < ctx->nnzJ; k++)
      rowChange[static_cast<size_t>(ctx->jacIndexCons[k])] += ctx->jac[k] * d[ctx->jacIndexVars[k]];
    const std::vector<double> size = rowSizes(ctx, x, d, t);
    for (int32_t i = 0; i < m; i++)
      if (!staysFeasible(c[i], t * rowChange[static_cast<size_t>(i)], ctx->cLoBnds[i],
                         ctx->cUpBnds[i], range, size[static_cast<size_t>(i)]))
        return 0.0;
  }
  return t;
}

}  // namespace

double unboundedRayFactor(OBX_context *ctx, const double *x, const double *c, const double *d,
                          double obj, const double *grad) {
  const double t = rayFactor(ctx, x, c, d, obj, grad);
  return t > 1.0 ? t : 1.0;
}

namespace {

// Sets to zero the entries of dir that move their variable towards a finite bound, which no
// entry of a ray does; whether there were any.
bool dropTowardsBounds(const OBX_context *ctx, std::vector<double> &dir) {
  const double range = ctx->bndrange;
  bool cut = false;
  for (int32_t j = 0; j < ctx->n; j++)
    if ((dir[j] < 0.0 && ctx->xLoBnds[j] > -range) || (dir[j] > 0.0 && ctx->xUpBnds[j] < range)) {
      dir[j] = 0.0;
      cut = true;
    }
  return cut;
}

// The lengthened step along dir (changed in place) as rayFactor finds it, after taking out of a
// QP step its component along which the objective curves (awayFromBounds: keeping out of it the
// entries towards finite bounds).
bool rayAlong(OBX_context *ctx, const double *x, const double *c, std::vector<double> &dir,
              double obj, const double *grad, double *step, bool awayFromBounds) {
  const int32_t n = ctx->n;
  std::vector<double> hd(static_cast<size_t>(n)), hhd(static_cast<size_t>(n));
  for (int k = 0;; k++) {
    const double t = rayFactor(ctx, x, c, dir.data(), obj, grad);
    if (t >= 1.0) {
      for (int32_t j = 0; j < n; j++) step[j] = t * dir[j];
      return true;
    }
    if (k == kNullSpaceCorrections || !quadraticWithHessian(ctx)) return false;
    // A step of a shifted Hessian keeps a component in the range of H, along which the
    // objective curves. Taking out of it the multiple of r = H d that minimises the curvature
    // along d - γ r leaves its component in the null space of H unchanged (r lies in the range
    // of the symmetric H) and shrinks the rest.
    hessianTimes(ctx, dir.data(), hd.data());
    hessianTimes(ctx, hd.data(), hhd.data());
    const double rr = dot(hd.data(), hd.data(), n), rHr = dot(hd.data(), hhd.data(), n);
    if (!(rr > 0.0) || !(rHr > 0.0)) return false;
    const double gamma = rr / rHr;
    for (int32_t j = 0; j < n; j++) dir[j] -= gamma * hd[j];
    // The correction may bring back entries towards a finite bound (awayFromBounds: they were
    // taken out); they are taken out again, and the result is tested as any step is.
    if (awayFromBounds) dropTowardsBounds(ctx, dir);
  }
}

// rayAlong on dir, and when that finds no ray, on dir without its entries far below the longest
// one (longest): those are mostly the step's centring in rows that the ray leaves flat (a
// variable held by its rows). dir is left as it was.
bool rayAlongOrWithoutSmall(OBX_context *ctx, const double *x, const double *c,
                            const std::vector<double> &dir, double longest, double obj,
                            const double *grad, double *step, bool awayFromBounds) {
  std::vector<double> plain(dir);
  if (rayAlong(ctx, x, c, plain, obj, grad, step, awayFromBounds)) return true;
  std::vector<double> large(dir);
  bool dropped = false;
  for (double &e : large)
    if (e != 0.0 && fabs(e) <= kSmallRayEntry * longest) {
      e = 0.0;
      dropped = true;
    }
  return dropped && rayAlong(ctx, x, c, large, obj, grad, step, awayFromBounds);
}

}  // namespace

bool unboundedRayStep(OBX_context *ctx, const double *x, const double *c, const double *d,
                      double obj, const double *grad, double *step) {
  // No step of another problem is a ray: no copies of it are made for the tests.
  if (!raysPossible(ctx)) return false;
  const int32_t n = ctx->n;
  std::vector<double> dir(d, d + n);
  // A variable that the step took onto a bound stays there.
  const double range = ctx->bndrange;
  double longest = 0.0;
  for (int32_t j = 0; j < n; j++) {
    const double margin = kAddedViolation * (1.0 + fabs(x[j]));
    if ((dir[j] < 0.0 && ctx->xLoBnds[j] > -range && x[j] - ctx->xLoBnds[j] <= margin) ||
        (dir[j] > 0.0 && ctx->xUpBnds[j] < range && ctx->xUpBnds[j] - x[j] <= margin))
      dir[j] = 0.0;
    longest = std::max(longest, fabs(dir[j]));
  }
  if (rayAlongOrWithoutSmall(ctx, x, c, dir, longest, obj, grad, step, false)) return true;
  // No entry of a ray moves its variable towards a finite bound. A trust-region step keeps a
  // centring component there (towards the middle of a variable bounded on both sides, a
  // sizeable share of the step) that the steps do not shed however far out they are; without
  // it the step may be the ray. What is left is tested as any step is.
  const bool cut = dropTowardsBounds(ctx, dir);
  longest = 0.0;
  for (int32_t j = 0; j < n; j++) longest = std::max(longest, fabs(dir[j]));
  return cut && longest > 0.0 &&
         (rayAlongOrWithoutSmall(ctx, x, c, dir, longest, obj, grad, step, false) ||
          rayAlongOrWithoutSmall(ctx, x, c, dir, longest, obj, grad, step, true));
}

double objectiveAlongRay(const OBX_context *ctx, double obj, const double *grad,
                         const double *step) {
  return obj + dot(grad, step, ctx->n) + 0.5 * curvature(ctx, step);
}

void pointAlongRay(const OBX_context *ctx, const double *x, const double *step, double *y) {
  const double range = ctx->bndrange;
  for (int32_t j = 0; j < ctx->n; j++) {
    double v = x[j] + step[j];
    if (ctx->xLoBnds[j] > -range) v = std::max(v, ctx->xLoBnds[j]);
    if (ctx->xUpBnds[j] < range) v = std::min(v, ctx->xUpBnds[j]);
    y[j] = v;
  }
}

bool beyondObjrange(const OBX_context *ctx, double internalObjective) {
  return passesObjrange(ctx, internalObjective);
}

bool feasibleRelativeToPoint(const OBX_context *ctx, const double *x, const double *c,
                             double tol) {
  if (!ctx->allConsLinear) return false;
  const double range = ctx->bndrange;
  double pointSize = 0.0;
  for (int32_t j = 0; j < ctx->n; j++) pointSize = std::max(pointSize, fabs(x[j]));
  for (int32_t j = 0; j < ctx->n; j++)
    if (violation(x[j], ctx->xLoBnds[j], ctx->xUpBnds[j], range) > tol * (1.0 + pointSize))
      return false;
  const std::vector<double> size = rowSizes(ctx, x, nullptr, 0.0);
  for (int32_t i = 0; i < ctx->m; i++)
    if (violation(c[i], ctx->cLoBnds[i], ctx->cUpBnds[i], range) >
        tol * (1.0 + size[static_cast<size_t>(i)]))
      return false;
  return true;
}

bool heldWithinRounding(const OBX_context *ctx, const double *x, const double *c,
                        double target) {
  if (!ctx->allConsLinear) return false;
  const double range = ctx->bndrange;
  for (int32_t j = 0; j < ctx->n; j++)
    if (violation(x[j], ctx->xLoBnds[j], ctx->xUpBnds[j], range) > target) return false;
  const std::vector<double> size = rowSizes(ctx, x, nullptr, 0.0);
  bool rounded = false;
  for (int32_t i = 0; i < ctx->m; i++) {
    const double v = violation(c[i], ctx->cLoBnds[i], ctx->cUpBnds[i], range);
    if (v <= target) continue;
    if (v > kRowRoundings * kRounding * size[static_cast<size_t>(i)]) return false;
    rounded = true;
  }
  return rounded;
}

int extendUnboundedRay(OBX_context *ctx) {
  const int32_t n = ctx->n;
  // Only from a point that meets the feasibility target: far out the rows cannot show whether
  // the problem is feasible.
  if (ctx->alphaP < 1.0 || ctx->penaltyActive || ctx->feasModeActive || ctx->barNumVars != n ||
      !ctx->barFeasible)
    return 0;
  // No slack of a row or bound may shrink along the ray.
  for (int32_t i = n; i < ctx->barLength; i++)
    if (ctx->barDx[i] < 0.0) return 0;
  const double t = unboundedRayFactor(ctx, ctx->barX, ctx->c, ctx->barDx, ctx->obj, ctx->objGrad);
  if (!(t > 1.0)) return 0;
  for (int32_t i = 0; i < ctx->barLength; i++) ctx->barDx[i] *= t;
  return 1;
}
