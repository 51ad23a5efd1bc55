// Classification of the internal problem: bound kinds of variables and constraints, their
// counts, the problem-class flags and the convexity of the problem.
#include <math.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "core/vector.h"
#include "eval/convexity.h"
#include "presolve/problem_assembly.h"

namespace {

constexpr double kFixedTol = 4.440892098500626e-16;  // 2^-51
constexpr int32_t kTypeGeneral = 0;
constexpr int32_t kTypeConstant = -1;
constexpr int32_t kTypeLinear = 1;
constexpr int32_t kTypeQuadratic = 2;
constexpr int32_t kKindRange = 3;
constexpr int32_t kKindEquality = 4;
constexpr int32_t kElimBySubstitution = 6;

// A bound at or beyond range in size counts as absent, so lo = 0 with up = range gives 1. The
// equality test is reached only when both sides are finite. Crossed bounds are not detected here:
// lo = 2 with up = 1 comes out as a range.
int32_t boundKind(double lo, double up, double range) {
  const bool hasLo = lo > -range;
  const bool hasUp = up < range;
  if (!hasLo && !hasUp) return 0;
  if (!hasUp) return 1;
  if (!hasLo) return 2;
  return nearlyEqual(lo, up, kFixedTol) ? kKindEquality : kKindRange;
}

// conType receives the kind of bounds, while cType holds the kind of function; the counts combine
// the two. Whatever is not linear, quadratic rows included, counts as nonlinear, and a row without
// finite bounds still counts as an inequality. With m = 0 one entry is allocated and allConsLinear
// becomes 1.
void classifyConstraints(OBX_context *ctx) {
  const int32_t m = ctx->m;
  allocIntArray(ctx, &ctx->conType, static_cast<uint64_t>(m > 0 ? m : 1));
  ctx->numLinEqCons = ctx->numNonlinEqCons = 0;
  ctx->numLinIneqCons = ctx->numNonlinIneqCons = 0;
  ctx->numRangedCons = 0;
  for (int32_t i = 0; i < m; i++) {
    const int32_t kind = boundKind(ctx->cLoBnds[i], ctx->cUpBnds[i], ctx->bndrange);
    ctx->conType[i] = kind;
    const bool linear = ctx->cType[i] == kTypeLinear;
    if (kind == kKindEquality) {
      (linear ? ctx->numLinEqCons : ctx->numNonlinEqCons)++;
    } else {
      (linear ? ctx->numLinIneqCons : ctx->numNonlinIneqCons)++;
      if (kind == kKindRange) ctx->numRangedCons++;
    }
  }
  ctx->numEqCons = ctx->numLinEqCons + ctx->numNonlinEqCons;
  ctx->numIneqCons = ctx->numLinIneqCons + ctx->numNonlinIneqCons;
  ctx->allConsLinear = ctx->numNonlinEqCons == 0 && ctx->numNonlinIneqCons == 0 ? 1 : 0;
  // Needs the finished conType. Each Jacobian entry goes to exactly one of the two counts, so they
  // add up to nnzJ.
  ctx->nnzJEq = ctx->nnzJIneq = 0;
  for (int64_t p = 0; p < ctx->nnzJ; p++)
    (ctx->conType[ctx->jacIndexCons[p]] == kKindEquality ? ctx->nnzJEq : ctx->nnzJIneq)++;
}

// A substitution through a removed row carries that row's function into the objective.
void adjustObjectiveType(OBX_context *ctx) {
  if (ctx->objType == kTypeGeneral || ctx->objType == kTypeConstant || !ctx->conElimKind) return;
  // The loop runs over user rows because conElimKind and app_cType are indexed by them; a removed
  // row has no internal index.
  for (int32_t i = 0; i < ctx->app_m; i++) {
    if (ctx->conElimKind[i] != kElimBySubstitution) continue;
    const int32_t type = ctx->app_cType[i];
    // No return here, since a later general row can still raise the type: a linear objective with
    // a quadratic and then a general substitution row goes 1, 2, 0.
    if (type == kTypeQuadratic && ctx->objType == kTypeLinear) ctx->objType = kTypeQuadratic;
    if (type == kTypeGeneral) {
      ctx->objType = kTypeGeneral;
      return;
    }
  }
}

void setClassFlags(OBX_context *ctx) {
  const int32_t m = ctx->m;
  const int32_t t = ctx->objType;
  const bool objLinear = t == kTypeLinear || t == kTypeConstant;
  bool quadraticCons = m > 0;
  for (int32_t i = 0; quadraticCons && i < m; i++)
    quadraticCons = ctx->cType[i] == kTypeLinear || ctx->cType[i] == kTypeQuadratic;
  ctx->problemClass = ctx->allConsLinear && objLinear ? 1 : 0;
  ctx->isQP = ctx->allConsLinear && t == kTypeQuadratic ? 1 : 0;
  // Requires a constraint that is not linear, so isQP and isQCQP are never both set.
  ctx->isQCQP = !ctx->allConsLinear && quadraticCons && (objLinear || t == kTypeQuadratic) ? 1 : 0;
  ctx->hasCompCons = ctx->numCompPairs > 0 ? 1 : 0;
  ctx->isUnconstrained = ctx->isBoundConstrained = 0;
  // Complementarity pairs clear all three classes and also skip the m == 0 branch, so such a
  // problem is marked neither unconstrained nor bound constrained.
  if (ctx->hasCompCons) {
    ctx->problemClass = ctx->isQP = ctx->isQCQP = 0;
  } else if (m == 0) {
    if (ctx->numFixedVars == 0 && ctx->numVarBounds == 0) {
      ctx->isUnconstrained = 1;
      ctx->problemClass = 0;
      ctx->isQP = 0;
    } else {
      // isQP and problemClass survive here: a quadratic objective with only variable bounds is
      // both a QP and bound constrained.
      ctx->isBoundConstrained = 1;
    }
  }
  // Fixed variables count as equations: n = 3 with two equality rows and two fixed variables gives
  // 3 < 4, so the flag is set.
  ctx->moreEqThanVars = ctx->n < ctx->numEqCons + ctx->numFixedVars ? 1 : 0;
  ctx->isLinearLsq = 0;
  if (ctx->isLsq && ctx->newApi) {
    bool linear = true;
    for (int32_t k = 0; linear && ctx->app_rsdType && k < ctx->app_r; k++)
      linear = ctx->app_rsdType[k] == kTypeLinear || ctx->app_rsdType[k] == kTypeConstant;
    ctx->isLinearLsq = linear ? 1 : 0;
  }
}

void decideConvexity(OBX_context *ctx) {
  ctx->convexityProved = 0;
  // Drops the per-function results of an earlier analysis before deciding anew.
  ctx->objConvexity = -1;
  freeIntArray(&ctx->conConvexity);
  bool convex;
  // The check runs only while the convex setting is -1; any other value decides by itself in the
  // last branch. A QCQP under the older interface also ends there, and with -1 counts as not
  // convex.
  if ((ctx->isQP || (ctx->isQCQP && ctx->newApi)) && ctx->convex == -1) {
    ctx->isConvex = 0;
    if (ctx->debug == 1) logPrintf(ctx, "Starting convexity check...");
    wallTimerStart(ctx->timers, kWallConvexityCheck);
    convex = checkConvexity(ctx, &ctx->convexityProved) == 1;
    wallTimerStop(ctx->timers, kWallConvexityCheck);
    if (ctx->debug == 1) logPrintf(ctx, "finished.\n");
  } else if (ctx->problemClass == 1) {
    convex = true;
  } else {
    convex = ctx->convex == 1;
  }
  // Overrides even a convex setting of 1.
  if (ctx->numCompPairs > 0) convex = false;
  ctx->isConvex = convex ? 1 : 0;
  // Also set when convexity was only declared through the setting or follows from linearity.
  // Otherwise the value left by checkConvexity, or 0, stays.
  if (convex) ctx->convexityProved = 1;
}

}  // namespace

// varBndType must already hold n initialized entries, as each is read before it is written.
// Variables in [0, 1], [0, inf) and [2, 2] give three bounds, one fixed and none free.
void classifyVarBounds(OBX_context *ctx) {
  const int32_t n = ctx->n;
  ctx->numFixedVars = ctx->numVarBounds = ctx->numFreeVars = 0;
  for (int32_t j = 0; j < n; j++) {
    const int32_t kind = boundKind(ctx->xLoBnds[j], ctx->xUpBnds[j], ctx->bndrange);
    if (ctx->varBndType[j] != kind) ctx->varBndType[j] = kind;  // free variables stay unmapped
    if (kind == 0)
      ctx->numFreeVars++;
    else if (kind == kKindEquality)
      ctx->numFixedVars++;
    else
      ctx->numVarBounds += kind == kKindRange ? 2 : 1;
  }
}

// The order matters: the class flags read the counts of both bound passes and the adjusted
// objective type, and the convexity decision reads the class flags.
void classifyInternalProblem(OBX_context *ctx) {
  allocIntArray(ctx, &ctx->varBndType, static_cast<uint64_t>(ctx->n > 0 ? ctx->n : 1));
  classifyVarBounds(ctx);
  classifyConstraints(ctx);
  adjustObjectiveType(ctx);
  setClassFlags(ctx);
  decideConvexity(ctx);
}
