// Active-set set-up: solver choice, dimensions and the scalars of a new run.
#include "activeset/as_setup.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_rows.h"
#include "activeset/as_systems.h"
#include "activeset/lp_subproblem.h"

namespace {

constexpr int32_t kAlgActiveSet = 3;
constexpr int32_t kAlgSqp = 4;
constexpr int32_t kHybrid = 2;
constexpr int32_t kMa27 = 4;
constexpr int32_t kMa57 = 5;
constexpr int32_t kLargestMa27Problem = 9999;
constexpr int32_t kLargestAutoPenaltyRows = 999;
constexpr int32_t kLpPenaltyNonlinear = 2;

constexpr double kPenaltyMax = 1e20;
constexpr double kActiveTol = 1e-8;
constexpr int32_t kMaxPenaltyDecreases = 3;
constexpr int32_t kMaxRadiusTrials = 5;
constexpr double kLpRadiusFactor = 0.8;
constexpr double kLpTrustRadius = 1e100;

bool isLp(const OBX_context *ctx) { return ctx->problemClass != 0; }


}  // namespace

void activeSetChooseLinsolver(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  ctx->asMisqp = ctx->isMip != 0 && ctx->algorithmUsed == kAlgSqp ? 1 : 0;
  if (ctx->linsolverUsed == 7 || ctx->linsolverUsed == 8) ctx->linsolverUsed = kHybrid;
  if (ctx->linsolverUsed == kHybrid)
    as->asLinsolverId = ctx->n > kLargestMa27Problem ? kMa57 : kMa27;
  else
    as->asLinsolverId = ctx->linsolverUsed;
}

void activeSetSizes(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, m = ctx->m, pairs = ctx->numCompPairs;
  const int32_t ranged = ctx->numRangedCons;
  as->asNumRows = m + ranged + pairs;
  as->asNumIneqRows = ctx->numIneqCons + ranged + pairs;
  as->asNumLpRows = as->asNumRows;

  if (ctx->algorithmUsed == kAlgActiveSet || ctx->asMisqp)
    as->asQpPenalty = 1;
  else if (ctx->act_qppenalty == -1)
    as->asQpPenalty = m > kLargestAutoPenaltyRows ? 0 : 1;
  else
    as->asQpPenalty = ctx->act_qppenalty == 0 ? 0 : 1;

  if (isLp(ctx) || as->asQpPenalty == 0) {
    as->asPenaltyMode = kPenaltyNone;
    as->asNumEqElastic = 0;
    as->asNumIneqElastic = 0;
  } else if (!ctx->inCrossover && ctx->act_lppenalty == kLpPenaltyNonlinear) {
    as->asPenaltyMode = kPenaltyNonlinearRows;
    as->asNumEqElastic = ctx->numNonlinEqCons;
    as->asNumIneqElastic = ranged + pairs + ctx->numNonlinIneqCons;
  } else {
    as->asPenaltyMode = kPenaltyAllRows;
    as->asNumEqElastic = ctx->numEqCons;
    as->asNumIneqElastic = as->asNumIneqRows;
  }
  const bool penalty = as->asPenaltyMode != kPenaltyNone;
  as->asNumLpCols = penalty ? n + as->asNumIneqElastic + 2 * as->asNumEqElastic : n;

  int64_t rangedEntries = 0;
  if (ranged > 0 && ctx->jacIndexCons != nullptr && ctx->conType != nullptr) {
    for (int64_t k = 0; k < ctx->nnzJ; k++) {
      const int32_t i = ctx->jacIndexCons[k];
      if (i >= 0 && i < m && ctx->conType[i] == kConRange) rangedEntries++;
    }
  }
  as->asJacNnzAlloc = ctx->nnzJ + 2 * int64_t{pairs} + rangedEntries;
  as->asLpNnz = penalty ? as->asJacNnzAlloc + 2 * int64_t{as->asNumEqElastic} +
                              as->asNumIneqElastic
                        : as->asJacNnzAlloc;
}

void activeSetInitScalars(OBX_context *ctx, const double *x0) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  as->asPenaltyMax = kPenaltyMax;
  as->asActiveTol = kActiveTol;
  as->asMaxPenaltyDecreases = kMaxPenaltyDecreases;
  as->lpCauchyTrials = 1;
  as->maxRadiusTrials = kMaxRadiusTrials;
  as->asPenaltyDecreases = 0;
  as->asPenaltyRaise = 0;
  as->asBigPenaltyCount = 0;
  as->locallyInfeasible = 0;
  as->asEqpDirect = 0;
  as->asMisqpContinues = 0;
  as->asLastStepKind = 1;
  as->asFinalLsqAllowed = 1;
  as->asFinalLpAllowed = 1;
  as->asIterDone = 1;
  ctx->regularize_aug = 0;
  as->asAugRegRequest = 0;
  as->asKktRegRequest = 0;
  ctx->augRegularizing = 0;
  ctx->kktRegularizing = 0;
  as->asAlphaEqp = 1.0;
  as->asLpRadiusFactor = kLpRadiusFactor;
  as->steeringOn = 1;

  double sq = 0.0;
  for (int32_t j = 0; j < n; j++) sq += x0[j] * x0[j];
  as->asXNorm = sqrt(sq);
  as->asSocNorm = 0.0;
  if (!ctx->inCrossover) {
    as->asStepNorm = 0.0;
    ctx->absFeasError = DBL_MAX;
    ctx->absOptError = DBL_MAX;
  }

  as->parametricOn = ctx->act_parametric == 2 ||
                     (ctx->act_parametric == 1 && ctx->isBoundConstrained && !ctx->isUnconstrained);
  as->asSqpQp = ctx->algorithmUsed == kAlgSqp && !isLp(ctx) && !as->isSqpInnerQp ? 1 : 0;

  as->asTrustRadius = isLp(ctx) ? kLpTrustRadius : sqrt(static_cast<double>(n)) * ctx->delta;
  as->asMisqpRadius = floor(as->asTrustRadius);
  as->asMisqpRadiusPrev = as->asMisqpRadius;

  setActiveSetLinsolverControls(ctx);

  if (!ctx->isUnconstrained) {
    resetLpBasis(ctx, as->asNumLpRows, as->lpBasis, as->lpRowDuals);
    as->asLpTrustRadius =
        kLpRadiusFactor * as->asTrustRadius / sqrt(static_cast<double>(std::max(n, 1)));
  }
}
