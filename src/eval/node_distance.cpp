// Distance objective of the node sub-problems.
#include "eval/node_distance.h"

#include <algorithm>

#include "core/vector.h"
#include "mip/node_eval_data.h"

namespace {

constexpr int32_t kBinaryMark = 2;
constexpr int32_t kLinearFunction = 1;
constexpr double kMultiplierScale = 1e20;
constexpr double kTargetZeroTol = 2.220446049250313e-16;  // 2^-52

// Root variables [0, n0) and auxiliary variables [n0, subN), clipped to the context's sizes.
void variableRanges(const OBX_context *ctx, const NODEevalData *node, int32_t *n0,
                    int32_t *subN) {
  *subN = std::clamp(node->subN, 0, ctx->app_n);
  *n0 = std::clamp(node->n, 0, *subN);
}

// The pump's binaries: the variables of the root problem marked binary.
bool isPumpBinary(const OBX_context *ctx, const NODEevalData *node, int32_t i) {
  // Needs an active pump, a rounded target and the variable types; if one is missing, no variable
  // counts and only the auxiliary variables form the distance.
  return node->feasPump == 1 && node->roundedPoint && ctx->mipVarTypes &&
         ctx->mipVarTypes[i] == kBinaryMark;
}

bool targetIsZero(const NODEevalData *node, int32_t i) {
  return nearlyEqual(node->roundedPoint[i], 0.0, kTargetZeroTol) != 0;
}

}  // namespace

const NODEevalData *distanceObjective(const OBX_context *ctx, void *user) {
  // The user pointer is read as a node record only in a node sub-problem that is not an
  // isIntvarSub run; elsewhere it may point to something else.
  if (!ctx->isMipNodeSub || ctx->isIntvarSub || user == nullptr) return nullptr;
  const NODEevalData *node = static_cast<const NODEevalData *>(user);
  return node->feasPump == 1 || node->feasSlack == 1 ? node : nullptr;
}

void distanceValue(const OBX_context *ctx, const NODEevalData *node, const double *x,
                   double *obj) {
  int32_t n0, subN;
  variableRanges(ctx, node, &n0, &subN);
  double sum = 0.0;
  // Auxiliary variables enter with their plain value, so the distance measures their sum.
  for (int32_t k = n0; k < subN; k++) sum += x[k];
  for (int32_t i = 0; i < n0; i++) {
    // The distance to a binary target without an absolute value: for x = 0.3 a target of 0 adds
    // 0.3 and a target of 1 adds 0.7. This holds for x within [0, 1].
    if (isPumpBinary(ctx, node, i)) sum += targetIsZero(node, i) ? x[i] : 1.0 - x[i];
  }
  *obj = sum;
}

void distanceGradient(const OBX_context *ctx, const NODEevalData *node, double *objGrad) {
  int32_t n0, subN;
  variableRanges(ctx, node, &n0, &subN);
  // Continuous and other non-pump variables get 0, which also wipes the gradient of the model's
  // objective left there.
  for (int32_t i = 0; i < n0; i++)
    objGrad[i] = isPumpBinary(ctx, node, i) ? (targetIsZero(node, i) ? 1.0 : -1.0) : 0.0;
  for (int32_t k = n0; k < subN; k++) objGrad[k] = 1.0;
}

DistanceHessian distanceHessianPlan(const OBX_context *ctx, const NODEevalData *node,
                                    double sigma, const double *lambda, double *scaledLambda) {
  const OBX_context *root = node->master;
  if (root == nullptr || root->app_objType == kLinearFunction || sigma == 0.0)
    return DistanceHessian::kUnchanged;
  const int32_t rootCons = std::clamp(node->m, 0, std::min(root->app_m, ctx->app_m));
  bool curvedConstraint = false;
  // One nonlinear root constraint with a nonzero multiplier is enough; otherwise no root curvature
  // is wanted and the result can be zeroed.
  for (int32_t i = 0; i < rootCons && !curvedConstraint; i++)
    curvedConstraint = root->app_cType[i] != kLinearFunction && lambda[i] != 0.0;
  if (!curvedConstraint) return DistanceHessian::kZeroed;
  const int64_t total = static_cast<int64_t>(ctx->app_m) + ctx->app_n;
  // Scaling drowns the objective's curvature. With objective part H and constraint part λ·G the
  // routines return H + 1e20·λ·G, and the division afterwards leaves λ·G + 1e-20·H.
  for (int64_t i = 0; i < total; i++)
    scaledLambda[i] = i < rootCons ? lambda[i] * kMultiplierScale : lambda[i];
  return DistanceHessian::kScaled;
}

void finishDistanceHessian(const OBX_context *ctx, const NODEevalData *node,
                           DistanceHessian plan, int request, double *hess, double *hessVec) {
  if (plan == DistanceHessian::kUnchanged) return;
  // The request decides which array holds the result: matrix values or the product vector.
  const bool values = request == EVALH || request == EVALH_NO_F;
  double *out = values ? hess : hessVec;
  const int64_t count = values ? std::clamp<int64_t>(node->subNnzH, 0, ctx->app_nnzH)
                               : std::clamp<int32_t>(node->subN, 0, ctx->app_n);
  if (out == nullptr) return;
  for (int64_t k = 0; k < count; k++)
    out[k] = plan == DistanceHessian::kScaled ? out[k] / kMultiplierScale : 0.0;
}
