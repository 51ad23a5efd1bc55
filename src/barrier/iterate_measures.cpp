// Measures of a barrier iterate: multiplier extremes, complementarity statistics, the
// elastic-variable error and slack extremes.
#include "barrier/iterate_measures.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "linalg/blas.h"

namespace {

// Returned unchanged by minLambdaG if neither of its loops visits a row.
constexpr double kMinLambdaStart = 1e99;

// Complementarity term of a slack-multiplier pair (positive parts of both).
double pairTerm(double s, double z, int flag) {
  // Any flag but 1 caps the product at the slack, so a large multiplier cannot inflate the term: s
  // = 0.5, z = 4 gives 2 with flag 1 and 0.5 otherwise. A negative slack or multiplier gives 0.
  const double sp = std::max(s, 0.0);
  const double product = sp * std::max(z, 0.0);
  return flag == 1 ? product : std::min(product, sp);
}

}  // namespace

double maxLambda(OBX_context *ctx, const double *v) {
  if (ctx->lambdaLength < 1) return 0.0;
  return fabs(v[blasIdamax(ctx, ctx->lambdaLength, v, 1)]);
}

// Skips the equality and fixed rows, whose multipliers may have either sign, and the cone rows,
// which have no sign rule per entry. With 10 rows, 3 of them equalities and 4 conic, 1 fixed row
// and lambdaLength 13, it reads entries 3 to 5 and 11 to 12.
double minLambdaG(OBX_context *ctx, const double *lambda) {
  if (ctx->lambdaLength <= 0 || ctx->barNumTerms <= 0) return 0.0;
  double smallest = kMinLambdaStart;
  const int32_t slackEnd = ctx->barNumRows - ctx->coneDimTotal - ctx->l2ConeVarTotal;
  for (int32_t i = ctx->barNumEqRows; i < slackEnd; i++) smallest = std::min(smallest, lambda[i]);
  for (int32_t i = ctx->barNumRows + ctx->barNumFixed; i < ctx->lambdaLength; i++)
    smallest = std::min(smallest, lambda[i]);
  return smallest;
}

// Block sizes are derived from the totals. Length 20, lambdaLength 12, 8 rows, 1 fixed and 7 terms
// give 3 bounds and 4 slacks, with bound slacks at x[17..19] and their multipliers at z[9..11].
double complementarityStats(const int32_t *numVars, const int32_t *numRows, const int32_t *length,
                            const int32_t *lambdaLength, const int32_t *numTerms,
                            const int32_t *coneSize, int32_t coneDimTotal,
                            const int32_t *numFixed, const int32_t *numEqRows, const double *x,
                            const double *z, int flag, double *min, double *max, double *avg) {
  const int32_t nx = *numVars;
  const int32_t ne = *numEqRows;
  const int32_t numBounds = std::max(*lambdaLength - *numRows - *numFixed, 0);
  const int32_t numSlacks = std::max(*numTerms - numBounds, 0);
  const int32_t dim = std::max(coneDimTotal, 0);
  // The bound slacks and their multipliers end both vectors.
  const int32_t boundSlack = *length - numBounds;
  const int32_t boundMult = *lambdaLength - numBounds;

  double sum = 0.0;
  double smallest = DBL_MAX;
  double largest = 0.0;
  int64_t count = 0;
  auto take = [&](double term) {
    sum += term;
    smallest = std::min(smallest, term);
    largest = std::max(largest, term);
    count++;
  };
  for (int32_t i = 0; i < numSlacks; i++) take(pairTerm(x[nx + i], z[ne + i], flag));
  for (int32_t j = 0; j < numBounds; j++) take(pairTerm(x[boundSlack + j], z[boundMult + j], flag));

  int32_t numCones = 0;
  // The walk ends at dim or at the first size that is not positive; a null coneSize means no
  // cones.
  for (int32_t start = 0; coneSize && start < dim && coneSize[numCones] > 0;
       start += coneSize[numCones++]) {
    const double *xc = x + nx + numSlacks + start;
    const double *zc = z + ne + numSlacks + start;
    const int32_t size = std::min(coneSize[numCones], dim - start);
    double term = 0.0;
    // A cone with a nonpositive head in either vector contributes 0, which still counts and can
    // pull the minimum down.
    if (xc[0] > 0.0 && zc[0] > 0.0) {
      for (int32_t k = 0; k < size; k++) term += xc[k] * zc[k];
      if (flag == 0) term = std::min(term, xc[0]);
    }
    take(term);
  }

  // Without terms the minimum would stay at DBL_MAX and the average could divide by zero.
  if (count == 0) {
    *min = *max = *avg = 0.0;
    return 0.0;
  }
  *min = std::max(smallest, 0.0);
  *max = std::max(largest, 0.0);
  // Outside the cone an inner product can be negative, as (1, 2)·(1, −3) = −5, hence the clamp. In
  // the average a cone of any size weighs as one term.
  sum = std::max(sum, 0.0);
  *avg = sum / static_cast<double>(*numTerms + numCones);
  return sum;
}

double penaltyError(OBX_context *ctx, const double *x) {
  double largest = 0.0;
  for (int32_t j = ctx->n; j < ctx->n + ctx->numElasticVars; j++) largest = std::max(largest, x[j]);
  return largest;
}

// Here s points at the slack block, not at the whole iterate. Cone tail entries are included, and
// the result is never below 0.
double maxSlack(OBX_context *ctx, const double *s) {
  const int32_t count = ctx->barNumTerms + ctx->coneDimTotal;
  double largest = 0.0;
  for (int32_t i = 0; i < count; i++) largest = std::max(largest, s[i]);
  return largest;
}

// Of each cone only the head is read, since tail entries may be negative inside the cone. Unlike
// maxSlack it can return a negative value. With ns = 2, one cone of size 3 and barNumTerms = 4 it
// reads s[0], s[1], s[5], s[6] and the head s[2].
double minSlack(OBX_context *ctx, const double *s) {
  const int32_t ns = ctx->barNumSlacks;
  const int32_t dim = ctx->coneDimTotal;
  if (ctx->barNumTerms + dim < 1) return 0.0;
  double smallest = DBL_MAX;
  bool seen = false;
  auto take = [&](double v) {
    smallest = std::min(smallest, v);
    seen = true;
  };
  for (int32_t i = 0; i < ns; i++) take(s[i]);
  for (int32_t i = ns + dim; i < ctx->barNumTerms + dim; i++) take(s[i]);
  for (int32_t k = 0, start = 0; ctx->coneSize && k < ctx->numSOCones && start < dim;
       start += ctx->coneSize[k++])
    take(s[ns + start]);
  return seen ? smallest : 0.0;
}
