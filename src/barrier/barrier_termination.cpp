// Optimality measures, termination tests, the best iterate and the trust-radius rules of the
// interior-point method.
#include "barrier/barrier_termination.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "barrier/barrier_forms.h"
#include "barrier/barrier_loop_arrays.h"
#include "barrier/barrier_multipliers.h"
#include "barrier/cone.h"
#include "barrier/iterate_measures.h"
#include "barrier/unbounded_ray.h"
#include "core/best_iterate.h"
#include "core/feasibility.h"
#include "core/log.h"
#include "core/optimality.h"
#include "core/sparse_measures.h"
#include "core/timers.h"
#include "eval/complementarity.h"
#include "eval/noise_estimation.h"
#include "kkt/aug_system.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "linalg/sparse_products.h"
#include "presolve/space_mapping.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kNegligible = 1e-15;
constexpr int32_t kHistoryLength = 100;
constexpr int32_t kRefineSteps = 3;

double infNorm(const double *v, int32_t from, int32_t to) {
  double r = 0.0;
  for (int32_t j = from; j < to; j++) r = std::max(r, fabs(v[j]));
  return r;
}

double twoNorm(const double *v, int32_t count) {
  double s = 0.0;
  for (int32_t j = 0; j < count; j++) s += v[j] * v[j];
  return sqrt(s);
}

// r = g - J^T lambda over all barLength columns.
void dualResidual(OBX_context *ctx, const double *g, const double *lambda, double *r) {
  const int32_t NV = ctx->barLength;
  cooMatTransVec(ctx, 0, NV, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                 ctx->barJacCol, lambda, r);
  for (int32_t j = 0; j < NV; j++) r[j] = g[j] - r[j];
}

// The user-space arrays of the current point with the multipliers of the internal problem.
void refreshUserPoint(OBX_context *ctx) {
  toUserSpace(ctx, ctx->presolveData);
  toInternalSpace(ctx, ctx->presolveData);
}

// Whether the run keeps its best feasible point apart: a linear or convex quadratic program
// with linear rows, whose violation is convex, so that once a point met the feasibility target
// no later infeasible point can be a local minimizer of the violation.
bool keepsFeasibleBest(const OBX_context *ctx) {
  return knownConvexProblem(ctx) && ctx->allConsLinear && !ctx->isQCQP && !ctx->isSOCP &&
         !ctx->isSqpQpSub && !ctx->isMipNodeSub;
}

// The same for a pure SOCP run with its cones: linear rows and second-order cones, whose
// violation is convex too.
bool keepsFeasibleBestPoint(const OBX_context *ctx) {
  return keepsFeasibleBest(ctx) || (ctx->isSOCP && ctx->numSOCones > 0 && !ctx->isSqpQpSub &&
                                    !ctx->isMipNodeSub);
}

void saveBest(OBX_context *ctx) {
  refreshUserPoint(ctx);
  saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                  ctx->absFeasError, ctx->absOptError, ctx->app_obj);
  if (ctx->barFeasible && keepsFeasibleBestPoint(ctx) &&
      (!ctx->feasBestSaved || ctx->absOptError <= ctx->feasBestOptError))
    saveBestFeasibleIterate(ctx);
}

void restoreUserArrays(OBX_context *ctx) {
  restoreBestIterate(ctx, &ctx->absFeasError, &ctx->absOptError, &ctx->app_obj, ctx->app_x,
                     ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac);
}

// The saved point becomes the current point of the internal problem (not in an SQP
// subproblem, which ends on its current point).
void fullRestore(OBX_context *ctx) {
  if (ctx->isSqpQpSub) return;
  if (ctx->debug == 1) logPrintf(ctx, "Restore Solution...\n");
  restoreUserArrays(ctx);
  toInternalSpace(ctx, ctx->presolveData);
  ctx->objCur = ctx->obj;
  for (int32_t j = 0; j < ctx->n; j++) ctx->barX[j] = ctx->x[j];
  ctx->primalStepNorm = 0.0;
}

void bestPointDecision(OBX_context *ctx, bool doneNow) {
  if (doneNow) {
    if (ctx->refinementCount > 0 && ctx->errMax > ctx->errMaxPrev) fullRestore(ctx);
    saveBest(ctx);
    return;
  }
  if (ctx->refinementCount > 0) {
    fullRestore(ctx);
    ctx->barDone = 1;
    saveBest(ctx);
    return;
  }
  if (ctx->refactorRequested || (ctx->numIters >= 1 && ctx->subproblemPasses == 0)) {
    if (ctx->absOptError > ctx->prevOptError)
      restoreUserArrays(ctx);
    else
      saveBest(ctx);
    return;
  }
  saveBest(ctx);
}

// A multiplier candidate measured on the internal problem.
struct Measured {
  double err, stat, comp;
  double *lambda;  // m + n
};

// Internal multipliers (m + n) of barrier multipliers. The elastic penalty weighs the objective
// by penaltyObjWeight, which the multipliers carry; the feasibility phase drops the objective
// instead (its weight is only a floor there), so its multipliers are taken as they are.
void internalMultipliers(OBX_context *ctx, const double *barLambda, double *intLambda) {
  mapLambdaToInternal(ctx, barLambda, intLambda);
  if (ctx->penaltyActive && !ctx->feasPhaseActive)
    for (int32_t i = 0; i < ctx->m + ctx->n; i++) intLambda[i] /= ctx->penaltyObjWeight;
}

Measured measureCandidate(OBX_context *ctx, const double *cand, const double *objGrad,
                          double *intLambda, double *lagGrad, bool mapped) {
  if (!mapped) internalMultipliers(ctx, cand, intLambda);
  // The cone and L2 cone-variable multipliers follow the internal ones (the coupling terms);
  // they carry the objective weight of the elastic penalty as the others do.
  const bool weighted = ctx->penaltyActive && !ctx->feasPhaseActive;
  const int32_t extra = ctx->coneDimTotal + ctx->l2ConeVarTotal;
  if (extra > 0) {
    const double *rows = cand ? cand : ctx->barLambda;
    double *coupling = intLambda + ctx->m + ctx->n;
    memcpy(coupling, rows + ctx->barNumEqRows + ctx->barNumSlacks, sizeof(double) * extra);
    if (weighted)
      for (int32_t k = 0; k < extra; k++) coupling[k] /= ctx->penaltyObjWeight;
  }
  // The constraints held as cones or reformulated L2-norm terms take their multipliers from
  // the cone rows.
  coneRowMultipliers(ctx, cand ? cand : ctx->barLambda,
                     weighted ? 1.0 / ctx->penaltyObjWeight : 1.0, intLambda);
  Measured r{0.0, 0.0, 0.0, intLambda};
  r.err = computeOptError(ctx, 0, ctx->n, ctx->m, ctx->nnzJ, intLambda, ctx->jac,
                          ctx->jacIndexVars, ctx->jacIndexCons, objGrad, ctx->conType,
                          ctx->cLoBnds, ctx->cUpBnds, ctx->varBndType, ctx->xLoBnds,
                          ctx->xUpBnds, ctx->x, ctx->c, lagGrad, &r.stat, &r.comp);
  if (ctx->numSOCones > 0) {
    updateSOConeCompErr(ctx, cand ? cand : ctx->barLambda, &r.comp);
    r.err = std::max(r.err, r.comp);
  }
  return r;
}

// Least-squares multipliers for barGrad with the entries beyond the barrier variables cleared,
// made safe for the barrier.
void freshEstimate(OBX_context *ctx, double *out) {
  ensureMultiplierArrays(ctx);
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength, NX = ctx->barNumVars;
  double *rhs = ctx->barDx2;
  for (int32_t j = 0; j < NV; j++) rhs[j] = j < NX ? ctx->barGrad[j] : 0.0;
  if (ctx->linsolverUsed == kLinsolverQr) {
    qrLeastSquaresSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, NV, ctx->qrJpvt, ctx->qrTau,
                        ctx->qrWork, ctx->qrWorkSize, rhs, out);
  } else {
    for (int32_t i = 0; i < NL; i++) ctx->barTrialLambda[i] = 0.0;
    const int64_t w = static_cast<int64_t>(NV) + NL;
    double *sw = ctx->barSolveWork;
    solveaug(ctx, ctx->barWork, out, rhs, ctx->barTrialLambda, sw, sw + w, sw + 2 * w, sw + 3 * w,
             kRefineSteps);
  }
  if (lambdaNegativity(ctx, out) < 1e-5) {
    replaceNegByZero(ctx, out, ctx->barTrialLambda);
  } else {
    safeguardMultipliers(ctx, ctx->mu, ctx->barX + NX, out, ctx->barTrialLambda);
    memcpy(out, ctx->barTrialLambda, sizeof(double) * NL);
  }
}

// Raises bound multipliers of A towards the values that cancel their variables' residuals.
void boundMultiplierCorrection(OBX_context *ctx, double *A, double *r) {
  const int32_t NB = ctx->barNumBounds, NV = ctx->barLength;
  const int32_t first = ctx->barNumRows + ctx->barNumFixed;
  const double mu = ctx->mu;
  for (int32_t k = 0; k < NB; k++) {
    const int32_t row = first + k, v = ctx->barBoundVar[k], col = NV - NB + k;
    const bool upper = ctx->barIsUpper[row] == 1;
    const double s = ctx->barX[col], z = A[row];
    const double q = upper ? r[v] - z : r[v] + z;
    const double zhat = upper ? -q : q;
    if (!(zhat > z)) continue;
    double zNew;
    if (mu / s > zhat) {
      zNew = zhat;
    } else {
      zNew = (zhat + mu) / (1.0 + s);
      if (!(zNew > z)) continue;
    }
    A[row] = zNew;
    r[v] = upper ? q + zNew : q - zNew;
    r[col] = zNew * s - mu;
  }
}

// A variable bound holds within feastol relative to the bound's size, and within feastol_abs,
// in the user's units: the start point's infeasibility, which scales the feasibility target of
// the rows, must not let a point outside a simple bound pass.
// How far v lies outside [lo, up] beyond feastol of the bound's size, capped by feastol_abs, in
// the user's units (0 or less when it holds); infinite bounds hold.
double userExcess(const OBX_context *ctx, double v, double lo, double up) {
  const double range = ctx->bndrange;
  auto tol = [&](double b) {
    return std::min(ctx->feastol * std::max(1.0, fabs(b)), ctx->feastol_abs);
  };
  double e = 0.0;
  if (lo > -range && lo < range) e = std::max(e, lo - v - tol(lo));
  if (up > -range && up < range) e = std::max(e, v - up - tol(up));
  return e;
}

bool userVariableBoundsHeld(OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++)
    if (userExcess(ctx, ctx->app_x[j], ctx->app_xLoBnds[j], ctx->app_xUpBnds[j]) > 0.0)
      return false;
  return true;
}

// On a linear or quadratic program with linear rows a row holds, like a variable bound, within
// feastol relative to its bound's size (capped by feastol_abs) in the user's units, plus a
// thousand rounding errors of its largest term at the point (what evaluating the row resolves).
bool userRowsHeld(OBX_context *ctx) {
  const bool linearRows = ctx->isConvex == 1 && ctx->app_jac != nullptr &&
                          (ctx->problemClass == 1 || (ctx->isQP && !ctx->isQCQP));
  if (!linearRows) return true;
  auto excess = [&](int32_t i) {
    return userExcess(ctx, ctx->app_c[i], ctx->app_cLoBnds[i], ctx->app_cUpBnds[i]);
  };
  std::vector<int32_t> suspects;
  for (int32_t i = 0; i < ctx->app_m; i++)
    if (excess(i) > 0.0) suspects.push_back(i);
  if (suspects.empty()) return true;
  std::vector<double> largest(ctx->app_m, 0.0);
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    const int32_t i = ctx->app_jacIndexCons[k], j = ctx->app_jacIndexVars[k];
    largest[i] = std::max(largest[i], fabs(ctx->app_jac[k] * ctx->app_x[j]));
  }
  for (const int32_t i : suspects)
    if (excess(i) > 1e3 * DBL_EPSILON * largest[i]) return false;
  return true;
}

// r·x for the Lagrangian gradient r of the chosen multipliers (their bound multipliers as the
// optimality measure corrected them). On an LP the objective exceeds the dual value of the
// multipliers by the complementarity sum plus r·x, so a residual within the optimality target
// still leaves the objective off by about r·x where x is large.
double residualTimesPoint(OBX_context *ctx) {
  const int32_t n = ctx->n, m = ctx->m;
  std::vector<double> r(ctx->objGrad, ctx->objGrad + n);
  for (int64_t e = 0; e < ctx->nnzJ; e++) {
    const int32_t i = ctx->jacIndexCons[e], j = ctx->jacIndexVars[e];
    if (i < 0 || i >= m || j < 0 || j >= n) continue;
    r[j] += ctx->lambda[i] * ctx->jac[e];
  }
  double sum = 0.0;
  for (int32_t j = 0; j < n; j++) sum += (r[j] + ctx->lambda[m + j]) * ctx->x[j];
  return sum;
}

// The duality gap of a problem known to be convex, in the user's objective units, or -1 for
// other problems: the sum of the complementarity terms min(|lambda| s, s, |lambda|) of the chosen
// multipliers. The terms stay capped as in the optimality error: the plain products |lambda| s
// of rows with large multipliers carry the rounding error of the row activities, and a tiny
// multiplier that the correction put on a distant bound is no gap.
double convexGap(OBX_context *ctx) {
  if (!knownConvexProblem(ctx)) return -1.0;
  if (ctx->lambdaLength == 0) return 0.0;  // no rows or bounds: nothing to be complementary
  const double gap = boundComplementaritySum(ctx, 0, ctx->n, ctx->m, ctx->lambda, ctx->conType,
                                             ctx->cLoBnds, ctx->cUpBnds, ctx->varBndType,
                                             ctx->xLoBnds, ctx->xUpBnds, ctx->x, ctx->c);
  return fabs(toUserObjective(ctx, gap));
}

bool timeLimitReached(OBX_context *ctx) {
  if (ctx->timers == nullptr) return false;
  return cpuTimerElapsed(ctx->timers, kCpuSolve) >= ctx->maxtime_cpu ||
         wallTimerElapsed(ctx->timers, kWallSolve) >= ctx->maxtime_real;
}

void timeTest(OBX_context *ctx) {
  if (timeLimitReached(ctx)) ctx->returnCode = ctx->barFeasible ? -401 : -411;
}

// Share by which the feasibility error must have fallen since the previous check for the
// infeasibility to be still falling.
constexpr double kStillFalling = 0.01;

// Whether the infeasible point that the stationarity measures flag really is a stationary point
// of the violation. Jᵀc is a sum of the terms J_i c_i: it vanishes against the largest of them,
// not against (1 + |J_i|²)|c_i|, which a slack far from zero (its column of J holds -s) inflates
// far beyond any term. The violation must also have stopped falling; and with linear rows it
// is convex, so once a point met the feasibility target no point is a stationary point of an
// infeasible problem.
bool stationaryViolation(OBX_context *ctx) {
  if (ctx->allConsLinear && ctx->everFeasible) return false;
  if (ctx->absFeasError < (1.0 - kStillFalling) * ctx->prevFeasErr) return false;
  double largestTerm = 0.0;
  for (int32_t i = 0; i < ctx->lambdaLength; i++)
    largestTerm =
        std::max(largestTerm, (1.0 + sqrt(ctx->rowNormSq[i])) * fabs(ctx->barCons[i]));
  return ctx->normJtc < 1e-6 * largestTerm;
}

// Moves the point along the accepted step barDx when it is a ray (lengthened into step),
// clipped to the variable bounds; when the moved point is past objrange and feasible within tol
// relative to its size, it becomes the current and best point. Returns false (the point
// unchanged) otherwise.
bool moveAlongRay(OBX_context *ctx, double tol) {
  const int32_t n = ctx->n;
  // The last third of the work vector, which the measures of the point leave free.
  double *step = ctx->checkWorkN + 2 * static_cast<int64_t>(n);
  if (!unboundedRayStep(ctx, ctx->x, ctx->c, ctx->barDx, ctx->obj, ctx->objGrad, step))
    return false;
  const double f = objectiveAlongRay(ctx, ctx->obj, ctx->objGrad, step);
  double *y = ctx->barXTrial;
  memcpy(y, ctx->barX, sizeof(double) * ctx->barLength);
  pointAlongRay(ctx, ctx->barX, step, y);
  if (formfc(ctx, y, &ctx->barPhiTrial, ctx->barConsTrial) != 0 || !beyondObjrange(ctx, f) ||
      !feasibleRelativeToPoint(ctx, ctx->x, ctx->c, tol)) {
    formfc(ctx, ctx->barX, &ctx->barPhiTrial, ctx->barConsTrial);
    return false;
  }
  ctx->obj = f;
  ctx->app_obj = toUserObjective(ctx, f);
  memcpy(ctx->barX, y, sizeof(double) * n);
  ctx->objCur = ctx->obj;
  double varMax = 0.0, conMax = 0.0;
  ctx->absFeasError = maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds,
                                        ctx->app_xUpBnds, ctx->app_c, ctx->app_cLoBnds,
                                        ctx->app_cUpBnds, &varMax, &conMax);
  saveBest(ctx);
  return true;
}

// An LP or QP after an accepted step, at a point feasible relative to its size, in a problem
// shown feasible (with linear rows, by any point of the solve that met the feasibility target):
// the point is past objrange, or the step is a ray that takes it there (the point is moved). Far
// out on a ray the row activities lose the precision that the absolute feasibility target
// needs, so this comes before the infeasibility stops; and since no test there can tell a
// violated row from a rounded one, the problem must be known feasible.
bool unboundedAlongRay(OBX_context *ctx) {
  if (ctx->barIterMode != 1 || ctx->feasPhaseActive || ctx->penaltyActive ||
      !ctx->allConsLinear || !(ctx->barFeasible || ctx->everFeasible))
    return false;
  const double tol = ctx->feastol;
  if (!feasibleRelativeToPoint(ctx, ctx->x, ctx->c, tol)) return false;
  return beyondObjrange(ctx, ctx->objCur) || moveAlongRay(ctx, tol);
}

}  // namespace

bool knownConvexProblem(const OBX_context *ctx) {
  return ctx->isConvex == 1 &&
         (ctx->problemClass == 1 || ctx->isQP || ctx->isQCQP || ctx->isSOCP);
}

double barrierCompMeasure(OBX_context *ctx, const double *x, const double *lambda,
                          const double *dualResidual, double mu) {
  if (ctx->barNumTerms + ctx->coneDimTotal == 0) return 0.0;
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, NV = ctx->barLength;
  const int32_t NB = ctx->barNumBounds;
  const double a = std::max(infNorm(dualResidual, NX, NX + NS), infNorm(dualResidual, NV - NB, NV));
  double measure = a;
  if (mu > 0.001) {
    updateSOConeCompDeviation(ctx, lambda, x, mu, &measure);
    return measure;
  }
  double c = 0.0;
  auto term = [&](int32_t row, int32_t col) {
    const double l = lambda[row], s = x[col];
    c = std::max(c, std::max(0.0, std::min(std::min(l * s, l), s) - mu));
  };
  for (int32_t i = 0; i < NS; i++) term(ctx->barNumEqRows + i, NX + i);
  const int32_t first = ctx->barNumRows + ctx->barNumFixed;
  for (int32_t k = 0; k < NB; k++) term(first + k, NV - NB + k);
  measure = std::min(a, c);
  updateSOConeCompDeviation(ctx, lambda, x, mu, &measure);
  return measure;
}

void progressFilter(OBX_context *ctx) {
  const int32_t L = ctx->isConvex && ctx->algorithmUsed == 1 ? 10 : 5;
  const double f = ctx->objCur, h = ctx->absFeasError;
  const double delta =
      1e-5 * std::min(1.0, std::max(ctx->absFeasError / ctx->feasScale,
                                    ctx->absOptError / ctx->optScale));
  const bool first = ctx->numMinorIters == 0 || (ctx->numMinorIters == 1 && ctx->barInitptUsed == 1);
  if (first || ctx->filterCount <= 0) {
    ctx->filterObj[0] = f;
    ctx->filterFeas[0] = h;
    ctx->filterCount = 1;
    ctx->noProgressCount = 0;
    ctx->stallFlag = ctx->stallCount = 0;
    return;
  }
  bool acceptable = true, progress = true;
  int32_t kept = 0;
  for (int32_t i = 0; i < ctx->filterCount; i++) {
    const double fi = ctx->filterObj[i], hi = ctx->filterFeas[i];
    const bool dropped = (f < fi || f <= fi - delta) && (h < hi || h <= hi - delta);
    if (!(h <= hi - delta || f <= fi - delta)) progress = false;
    if (h >= hi && h > hi - delta && f >= fi && f > fi - delta) acceptable = false;
    if (dropped) continue;
    ctx->filterObj[kept] = fi;
    ctx->filterFeas[kept] = hi;
    kept++;
  }
  if (acceptable) {
    if (kept < ctx->filterCap) {
      ctx->filterObj[kept] = f;
      ctx->filterFeas[kept] = h;
      ctx->filterCount = kept + 1;
    } else {
      ctx->filterObj[0] = f;
      ctx->filterFeas[0] = h;
      ctx->filterCount = 1;
    }
  } else {
    ctx->filterCount = kept;
  }
  if (progress) {
    ctx->noProgressCount = 0;
    ctx->stallFlag = ctx->stallCount = 0;
    return;
  }
  ctx->noProgressCount++;
  if (ctx->stallFlag) {
    ctx->stallCount++;
  } else if (ctx->noProgressCount > L) {
    ctx->stallFlag = 1;
    ctx->stallCount++;
    if (ctx->coneDimTotal > 0) ctx->barMuruleUsed = 1;
  } else {
    ctx->stallCount = 0;
  }
}

void barrierBestIterate(OBX_context *ctx, double *resid, double *candA, double *candB,
                        double feasTarget, double optTarget) {
  const int32_t n = ctx->n, m = ctx->m, NX = ctx->barNumVars, NL = ctx->lambdaLength;
  const int32_t NV = ctx->barLength;
  const bool feasPhase = ctx->feasPhaseActive != 0;
  // 1. Set-up. The measures read the internal objective gradient in place; the pair terms are
  // added to a copy.
  const double *objGrad = ctx->objGrad;
  if (ctx->hasCompPairs && ctx->compPenaltyGrad) {
    double *g = ctx->checkWorkN;
    memcpy(g, ctx->objGrad, sizeof(double) * n);
    for (int32_t k = 0; k < ctx->numCompPairs; k++) {
      const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
      g[a] += ctx->compPenaltyGrad[a];
      g[b] += ctx->compPenaltyGrad[b];
    }
    objGrad = g;
  }
  ctx->multChoice = 2;
  ctx->feasPhaseStat = ctx->feasPhaseRes = DBL_MAX;
  double statPart1 = DBL_MAX, statPart2 = DBL_MAX;
  ctx->prevFeasErr = ctx->absFeasError;
  ctx->prevOptError = ctx->absOptError;
  ctx->reduceMuFlag = 0;

  // 2. Feasibility.
  if (NL > 0) {
    double varMax = 0.0, conMax = 0.0;
    ctx->resInfNorm = infNorm(ctx->barCons, 0, NL);
    ctx->absFeasError = maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x,
                                          ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
                                          ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
    ctx->feasErrInternal =
        ctx->presolveData
            ? maxBoundViolation(ctx, n, m, ctx->x, ctx->xLoBnds, ctx->xUpBnds, ctx->c,
                                ctx->cLoBnds, ctx->cUpBnds, &varMax, &conMax)
            : ctx->absFeasError;
  } else {
    ctx->resInfNorm = ctx->absFeasError = ctx->feasErrInternal = 0.0;
  }
  if (ctx->hasCompPairs) {
    const double c = compError(ctx, ctx->barX);
    ctx->feasErrNoComp = ctx->absFeasError;
    ctx->absFeasError = std::max(ctx->absFeasError, c);
    ctx->compViolation = c;
    ctx->feasErrInternal =
        ctx->presolveData ? std::max(ctx->feasErrInternal, c) : ctx->absFeasError;
  }
  if (ctx->barPhase != 3) ctx->minFeasErrOpt = std::min(ctx->minFeasErrOpt, ctx->absFeasError);
  ctx->maxLambdaValue = maxLambda(ctx, ctx->barLambda);

  const int64_t stride = static_cast<int64_t>(m) + n + ctx->coneDimTotal + ctx->l2ConeVarTotal;
  double *lamA = ctx->checkIntLambda, *lamB = ctx->checkIntLambda + stride;
  // The Lagrangian gradient that each measure leaves is read by no one: one vector serves all.
  double *lagGrad = ctx->checkWorkN + n;
  if (NL == 0) {
    // 3. Without rows the gradient is the Lagrangian gradient.
    ctx->absOptError = infNorm(ctx->barGrad, 0, n);
    ctx->dualInfeas = ctx->dualInfNorm = ctx->barKktError = ctx->absOptError;
    ctx->compOptError = ctx->compInfNorm = 0.0;
  } else {
    // 4. Multiplier candidates.
    const bool current =
        ((ctx->barNumTerms == 0 || ctx->directStepOk) && !ctx->refactorRequested) ||
        (!ctx->sysFactored && !ctx->directStepUsedByCG) ||
        (ctx->singleSysStorage && !ctx->augInKkt);
    if (current) {
      memcpy(candA, ctx->barLambda, sizeof(double) * NL);
      memcpy(candB, ctx->barLambda, sizeof(double) * NL);
    } else {
      memcpy(candA, ctx->barLambdaLSRaw, sizeof(double) * NL);
      freshEstimate(ctx, candB);
    }
    // 5. Dual residual.
    if (feasPhase) {
      double *g = ctx->barWork;
      for (int32_t j = 0; j < NV; j++) g[j] = j < NX ? ctx->barGrad[j] : 0.0;
      dualResidual(ctx, g, candB, resid);
      statPart1 = infNorm(resid, 0, NX);
      statPart2 = infNorm(resid, NX, NX + ctx->barNumTerms);
      ctx->feasPhaseStat = std::max(statPart1, statPart2);
      ctx->feasPhaseRes = ctx->resInfNorm;
    }
    dualResidual(ctx, ctx->barGrad, candA, resid);
    ctx->dualInfNorm = infNorm(resid, 0, NX);
    ctx->compInfNorm = barrierCompMeasure(ctx, ctx->barX, candA, resid, ctx->mu);
    // 6. Bound-multiplier correction.
    const bool directOnQuadratic = ctx->barStepKind == 2 && (ctx->problemClass == 1 || ctx->isQP);
    if (ctx->barNumBounds > 0 && ctx->numSOCones == 0 && !directOnQuadratic) {
      boundMultiplierCorrection(ctx, candA, resid);
      ctx->dualInfNorm = infNorm(resid, 0, NX);
      ctx->compInfNorm = barrierCompMeasure(ctx, ctx->barX, candA, resid, ctx->mu);
    }
    // 7. Optimality error of the internal problem.
    Measured chosen{};
    if (feasPhase) {
      chosen = measureCandidate(ctx, candB, objGrad, lamA, lagGrad, false);
      ctx->absOptError = chosen.err;
      chosen.stat = statPart1;
      chosen.comp = statPart2;
      ctx->multChoice = 0;
      memcpy(ctx->barLambdaBest, candB, sizeof(double) * NL);
    } else {
      chosen = measureCandidate(ctx, candA, objGrad, lamA, lagGrad, false);
      if (!(ctx->barNumTerms + ctx->coneDimTotal == 0 || ctx->directStepOk)) {
        const Measured b = measureCandidate(ctx, candB, objGrad, lamB, lagGrad, false);
        if (b.err <= chosen.err) {
          chosen = b;
          ctx->multChoice = 0;
        }
      }
      double *lamP = chosen.lambda == lamA ? lamB : lamA;
      if (ctx->numIters == 0) {
        memcpy(lamP, ctx->lambda, sizeof(double) * (m + n));
        correctMultiplierSigns(ctx, m, ctx->conType, ctx->cLoBnds, ctx->cUpBnds, ctx->c, n,
                               ctx->varBndType, ctx->xLoBnds, ctx->xUpBnds, ctx->x, lamP);
      } else {
        internalMultipliers(ctx, ctx->barLambdaBest, lamP);
      }
      const Measured p = measureCandidate(ctx, nullptr, objGrad, lamP, lagGrad, true);
      if (p.err < chosen.err) {
        chosen = p;
        ctx->multChoice = 1;
      }
      ctx->absOptError = chosen.err;
      if (ctx->multChoice == 2) memcpy(ctx->barLambdaBest, candA, sizeof(double) * NL);
      if (ctx->multChoice == 0) memcpy(ctx->barLambdaBest, candB, sizeof(double) * NL);
    }
    ctx->dualInfeas = chosen.stat;
    ctx->compOptError = chosen.comp;
    memcpy(ctx->lambda, chosen.lambda, sizeof(double) * (m + n));
    ctx->barKktError = std::max(ctx->dualInfNorm, ctx->compInfNorm);
  }
  // 8. First check of the run.
  if (ctx->checkCount == 0) ctx->initDualInfeas = ctx->dualInfeas;
  ctx->checkCount++;
  // 9. Progress filter.
  if (ctx->barMuruleUsed != 1 && ctx->barNumTerms + ctx->coneDimTotal > 0 &&
      ctx->watchdogState == 0)
    progressFilter(ctx);
  // 10. Subproblem test.
  const double a = ctx->feasScale * ctx->muMerit;
  const double b = std::max(ctx->optScale, infNorm(ctx->barGrad, 0, NX)) * ctx->muMerit;
  const bool f1 = feasPhase && ctx->barNumTerms > 0 && ctx->resInfNorm <= a &&
                  ctx->subproblemIters >= 100 && ctx->mu > 1e-8;
  if (f1 && ctx->muMin >= ctx->mu) ctx->muMin = 0.1 * ctx->mu;
  const bool f2 = !f1 && ctx->proxOn && feasPhase && ctx->barIterMode != 3 &&
                  ctx->watchdogState != 1 && ctx->resInfNorm > a && ctx->feasPhaseIters >= 100;
  if (f2) ctx->proxOn = 0;
  const bool monotoneLike = ctx->barMuruleUsed == 1 || (ctx->stallFlag && ctx->stallCount > 1);
  const bool solved = (ctx->resInfNorm <= a && ctx->barKktError <= b) || f1;
  ctx->reduceMuFlag = ctx->barIterMode != 3 && ctx->watchdogState != 1 &&
                              (f2 || (monotoneLike && solved && ctx->mu > ctx->muMin))
                          ? 1
                          : 0;
  // 11. Objective history.
  double *hist = ctx->objHistory;
  if (ctx->numIters > kHistoryLength)
    ctx->objHistMaxAbs = infNorm(hist, 0, kHistoryLength);
  else
    ctx->objHistMaxAbs = -DBL_MAX;
  ctx->objPrev = hist[0];
  memmove(hist + 1, hist, sizeof(double) * (kHistoryLength - 1));
  hist[0] = ctx->objCur;
  // 12. Classification.
  ctx->prevFeasible = ctx->barFeasible;
  ctx->barFeasible = isFeasiblePoint(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds,
                                     ctx->app_xUpBnds, ctx->absFeasError, feasTarget, ctx->app_c,
                                     ctx->app_cLoBnds, ctx->app_cUpBnds);
  if (ctx->barFeasible && ctx->app_feastolsGiven == 0 &&
      (!userVariableBoundsHeld(ctx) || !userRowsHeld(ctx)))
    ctx->barFeasible = 0;
  if (ctx->barFeasible) {
    ctx->feasStreak++;
    ctx->everFeasible = 1;
    if (ctx->barFeasibleUsed == 4) ctx->switchEnabled = 0;
  } else {
    ctx->feasStreak = 0;
  }
  // 13. Slack floor.
  if (ctx->muMerit >= 1e-8) {
    ctx->slackFloor = 5e-16;
  } else if (ctx->resInfNorm <= a && ctx->barKktError <= b && !ctx->barFeasible &&
             ctx->slackFloor >= 5e-16 && minSlack(ctx, ctx->barX + NX) <= 5e-16) {
    ctx->slackFloor = 1e-20;
  }
  // 14. Problem without objective.
  if (ctx->app_objType == -1 && ctx->objType == -1 && ctx->barFeasible && !ctx->isSqpQpSub &&
      !ctx->isMipNodeSub) {
    for (int32_t i = 0; i < m + n; i++) ctx->lambda[i] = 0.0;
    ctx->absOptError = ctx->dualInfeas = ctx->compOptError = 0.0;
    ctx->multChoice = 5;
  }
  // 15. Combined errors.
  if (ctx->numIters > 0) ctx->errMaxPrev = ctx->errMax;
  ctx->errMax = std::max(ctx->absFeasError, ctx->absOptError);
  ctx->barErrMax = std::max(ctx->resInfNorm, ctx->barKktError);
  // 16. Optimality test.
  const bool wasDone = ctx->barDone != 0;
  if (!feasPhase && ctx->barFeasible) {
    const double gap = convexGap(ctx);
    const double u = toUserObjective(ctx, ctx->objCur);
    if ((feasTarget >= ctx->feasErrInternal || !ctx->presolveData) &&
        optTarget >= ctx->absOptError && gap <= ctx->opttol * std::max(1.0, fabs(u)) &&
        !gradientLostInRounding(ctx, objGrad, optTarget)) {
      ctx->barDone = 1;
      // Read by the algorithm loop, which finishes an LP by crossover when it is large.
      if (ctx->problemClass == 1)
        ctx->lpResidualShare = fabs(toUserObjective(ctx, residualTimesPoint(ctx)));
    } else if (ctx->objrange > fabs(ctx->fstopval)) {
      if ((ctx->app_objGoal == 0 && u <= ctx->fstopval) ||
          (ctx->app_objGoal == 1 && u >= ctx->fstopval)) {
        ctx->barDone = 1;
        ctx->satisfactoryStop = 1;
      }
    }
  }
  // 17. Best point.
  bestPointDecision(ctx, ctx->barDone && !wasDone);
  // 18. Requests.
  if (ctx->barDone) {
    ctx->reduceMuFlag = 1;
    ctx->muUpdateDue = 1;
    ctx->returnCode = 0;
  } else {
    ctx->muUpdateDue =
        ctx->barIterMode != 3 && ctx->subproblemPasses > 0 &&
                ctx->barNumTerms + ctx->numSOCones > 0 && ctx->watchdogState == 0 &&
                (ctx->reduceMuFlag || (ctx->barMuruleUsed != 1 && !(ctx->stallFlag && ctx->stallCount > 1)))
            ? 1
            : 0;
  }
  if (ctx->slackShiftMode) {
    if (ctx->numIters >= 1 && !ctx->restartRequested)
      ctx->muUpdateDue = 1;
    else if (ctx->reduceMuFlag)
      ctx->slackShiftMode = 0;
    else
      ctx->muUpdateDue = 0;
  }
}

double optimalityTarget(const OBX_context *ctx) {
  return std::min(ctx->optScale * ctx->opttol, ctx->opttol_abs);
}

// A run that met the feasibility target in a problem with a convex violation and then drifted
// off it is no sign of infeasibility: an infeasibility or stall code for an infeasible point
// (-200 to -202) and the limit codes of an infeasible point (-410 to -412) become those of the
// best feasible point, which the run restores and reports (-100 within 100 times the optimality
// target, -101 after xtol_iters steps below xtol, else -102; -400 to -402).
void endOnFeasibleBest(OBX_context *ctx) {
  if (!ctx->feasBestSaved || ctx->barFeasible || ctx->barDone || !keepsFeasibleBestPoint(ctx))
    return;
  const int rc = ctx->returnCode;
  const bool limit = rc <= -410 && rc >= -412, stall = rc <= -200 && rc >= -202;
  if (!(limit || stall) || !bestFeasibleToBest(ctx)) return;
  const double T = optimalityTarget(ctx);
  if (limit)
    ctx->returnCode = rc + 10;
  else
    ctx->returnCode = ctx->feasBestOptError <= 100.0 * T
                          ? -100
                          : (ctx->xtolCount >= ctx->xtolItersUsed ? -101 : -102);
  restoreUserArrays(ctx);
  ctx->barFeasible = 1;
}

void endOnBetterFeasibleBest(OBX_context *ctx) {
  if (!ctx->feasBestSaved || !ctx->barFeasible || ctx->barDone || !keepsFeasibleBestPoint(ctx))
    return;
  if (ctx->returnCode != -102 || !(ctx->feasBestOptError < ctx->absOptError)) return;
  if (!bestFeasibleToBest(ctx)) return;
  if (ctx->feasBestOptError <= 100.0 * optimalityTarget(ctx)) ctx->returnCode = -100;
  restoreUserArrays(ctx);
}

namespace {

// An LP or convex QP that no point of the run showed feasible, ending with an infeasibility or
// stall code at a point whose only violations beyond the feasibility target are the rounding of
// row activities with large terms, or that meets its bounds and rows relative to its size and
// lies past objrange or whose last step is a ray that takes it there: far out on a ray no test
// can tell a violated row from a rounded one, so the run claims neither (-301, unbounded or
// infeasible).
void endOnRayWithoutFeasiblePoint(OBX_context *ctx) {
  const int rc = ctx->returnCode;
  if (rc > -200 || rc < -202 || ctx->everFeasible || ctx->barDone || !keepsFeasibleBest(ctx))
    return;
  const double tol = ctx->feastol;
  // Rows that meet the feasibility target may miss feastol of their size (the target scales
  // with the start point's violation): the rounding test stands on its own.
  if (heldWithinRounding(ctx, ctx->x, ctx->c, ctx->feasTarget) ||
      (feasibleRelativeToPoint(ctx, ctx->x, ctx->c, tol) &&
       (beyondObjrange(ctx, ctx->objCur) ||
        (!ctx->penaltyActive && !ctx->feasPhaseActive && moveAlongRay(ctx, tol)))))
    ctx->returnCode = -301;
}

void checkPoint(OBX_context *ctx) {
  const int32_t NX = ctx->barNumVars, NL = ctx->lambdaLength;
  // 1-2. Objective, penalty cap, scales and targets.
  const double P = ctx->isMipNodeSub
                       ? std::min(1e20, std::max(ctx->penaltyWeightMaxMip, 1e10 * ctx->mu))
                       : ctx->penaltyWeightMax;
  ctx->feasScale = std::max(1.0, ctx->initFeasError);
  ctx->optScale = NL > 0 ? std::max(1.0, ctx->gradNormInf)
                         : std::max(1.0, std::min(fabs(ctx->objCur), ctx->gradNormInfStart));
  ctx->feasTarget = std::min(ctx->feasScale * ctx->feastol, ctx->feastol_abs);
  // The scale of the optimality error is also the one the solve reports its relative error by.
  ctx->absOptErrorScale = ctx->optScale;
  const double T = optimalityTarget(ctx);
  // 3. Measure the point unless the pass rejected its step.
  if (!(ctx->numMinorIters > 0 && ctx->barIterMode == 2 && !ctx->refactorRequested)) {
    barrierBestIterate(ctx, ctx->checkResid, ctx->checkCandA, ctx->checkCandB, ctx->feasTarget,
                       T);
    ctx->refactorRequested = 0;
  } else {
    ctx->muUpdateDue = 0;
    ctx->reduceMuFlag = 0;
  }
  // 4-5.
  if (ctx->barDone) return;
  if (ctx->barIterMode == 3 || ctx->numMinorIters <= 0) {
    timeTest(ctx);
    return;
  }
  const double u = toUserObjective(ctx, ctx->objCur);
  const bool feasible = ctx->barFeasible != 0;
  // 6. Infeasibility measures.
  if (ctx->barIterMode == 1 || ctx->numMinorIters == 1) {
    double *v = ctx->checkResid;
    cooMatTransVec(ctx, 0, ctx->barLength, NL, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                   ctx->barJacCol, ctx->barCons, v);
    ctx->normJtc = twoNorm(v, ctx->barLength);
    ctx->maxRowRes = 0.0;
    for (int32_t i = 0; i < NL; i++)
      ctx->maxRowRes = std::max(ctx->maxRowRes, (1.0 + ctx->rowNormSq[i]) * fabs(ctx->barCons[i]));
    const double e = ctx->absFeasError;
    if (e * ctx->infeastol >= fabs(e - ctx->prevFeasErr) && !ctx->barFeasible && !ctx->prevFeasible)
      ctx->infeasStall++;
    else
      ctx->infeasStall = 0;
  }
  // 7. Negligible step.
  const double *d = ctx->barDx, *x = ctx->barX;
  bool negligible = true, xtolSmall = true, fdXtolSmall = true;
  const double fdXtol = std::max(1e-10, ctx->xtol), fdFtol = std::max(1e-10, ctx->ftol);
  for (int32_t j = 0; j < NX; j++) {
    const double scale = 1.0 + fabs(x[j]), dj = fabs(d[j]);
    if (!(dj < kNegligible * scale)) negligible = false;
    if (!(dj < ctx->xtol * scale)) xtolSmall = false;
    if (!(dj < fdXtol * scale)) fdXtolSmall = false;
  }
  // 8. Stall counters (after an accepted step).
  if (ctx->numIters >= 1 && ctx->barIterMode == 1) {
    const double du = fabs(u - toUserObjective(ctx, ctx->objPrev));
    const bool bothFeasible = ctx->barFeasible && ctx->prevFeasible;
    ctx->xtolCount = xtolSmall ? ctx->xtolCount + 1 : 0;
    ctx->ftolCount = bothFeasible && ctx->ftol * (1.0 + fabs(u)) > du ? ctx->ftolCount + 1 : 0;
    if (ctx->gradopt != 1 && ctx->findiffErrEstActive) {
      ctx->xtolStallCount = fdXtolSmall ? ctx->xtolStallCount + 1 : 0;
      ctx->ftolStallCount =
          bothFeasible && fdFtol * (1.0 + fabs(u)) > du ? ctx->ftolStallCount + 1 : 0;
    }
  }
  // 9. Noise estimate after a rejected step.
  if (ctx->barIterMode == 2 && ctx->numIters - ctx->findiffEstIter >= 10 &&
      ctx->findiff_estnoise > 0 && (ctx->findiffErrBound > kEps || ctx->findiff_estnoise == 2)) {
    int32_t evals = 0;
    estimateNoise(ctx, ctx->app_x, &evals);
  }
  // 10. Finite-difference stop.
  if (ctx->findiff_terminate == 1 && ctx->gradopt != 1 && ctx->findiffErrEstActive &&
      !ctx->feasPhaseActive && ctx->barFeasible) {
    const int r = terminateOnFDError(ctx, T, ctx->compOptError);
    ctx->findiffErrorStop = r;
    if (r != 0) {
      ctx->returnCode = 0;
      ctx->barDone = 1;
      return;
    }
  }
  // Unbounded along a ray, before the infeasibility stops.
  if (unboundedAlongRay(ctx)) {
    ctx->returnCode = -300;
    timeTest(ctx);
    return;
  }
  // 11. Infeasible point.
  if (!feasible) {
    if (ctx->absFeasError > 1e-4 && ctx->feasPhaseActive && ctx->infeastol > ctx->feasPhaseStat &&
        ctx->infeastol > ctx->feasPhaseRes) {
      ctx->returnCode = -200;
      timeTest(ctx);
      return;
    }
    if (ctx->normJtc < 1e-6 * ctx->maxRowRes && twoNorm(ctx->barCons, NL) > 1e-6 &&
        ctx->primalStepNorm < 1e-6 * (1.0 + twoNorm(x, NX)) && stationaryViolation(ctx)) {
      if (++ctx->infeasStatCount >= 2) ctx->returnCode = -200;
      timeTest(ctx);
      return;
    }
    if (ctx->infeasStall >= ctx->infeastol_iters) {
      ctx->returnCode = -202;
      timeTest(ctx);
      return;
    }
  }
  // 12. Limits and stalls.
  const bool unbounded = ctx->app_objGoal == 0 ? u < -ctx->objrange : u > ctx->objrange;
  if (ctx->barIterMode == 1 && feasible && unbounded) {
    ctx->returnCode = -300;
  } else if (ctx->numIters >= ctx->maxitUsed) {
    ctx->returnCode = feasible ? -400 : -410;
  } else if (ctx->maxfevals > 0 && ctx->numFCEvals >= ctx->maxfevals) {
    ctx->returnCode = feasible ? -402 : -412;
  } else if (!negligible && ctx->stepNorm >= kEps) {
    if (ctx->numIters > 0 && ctx->barIterMode == 1 && ctx->xtolCount >= ctx->xtolItersUsed)
      ctx->returnCode = feasible ? -101 : -201;
    else if (ctx->numIters > 0 && ctx->barIterMode == 1 && ctx->ftolCount >= ctx->ftol_iters)
      ctx->returnCode = -103;
    else if (ctx->isMipNodeSub && ctx->feasStreak >= 100 &&
             ctx->objCur > 0.9999 * ctx->objHistMaxAbs)
      ctx->returnCode = -102;
  } else if (ctx->penaltyActive && feasible && !ctx->feasPhaseActive &&
             (ctx->penaltyWeight < P || ctx->penaltyObjWeight > kEps)) {
    ctx->penaltyUpdateDue = 1;
  } else if (ctx->barNumTerms + ctx->coneDimTotal > 0 && ctx->mu > ctx->muMin) {
    // Forced reduction of the barrier parameter; the monotone rule from now on.
    ctx->muResetCount++;
    ctx->barMuruleUsed = 1;
    ctx->mu = std::max(3e-16, std::min(std::min(ctx->mu, 1e-8), 0.1 * ctx->muPrev));
    ctx->muPrev = ctx->mu;
    if (ctx->barIterMode != 1) {
      ctx->numIters++;
      ctx->returnCode = ctx->numIters >= ctx->maxitUsed ? (feasible ? -400 : -410) : 0;
    } else {
      ctx->returnCode = 0;
    }
    ctx->barIterMode = ctx->barPrevIterMode = 4;
    ctx->primalStepNorm = 0.0;
    ctx->muUpdateDue = 1;
    ctx->reduceMuFlag = 1;
  } else if (ctx->lastStepType == 2) {
    ctx->lastStepType = 5;
    ctx->barIterMode = 5;
    ctx->returnCode = 0;
    ctx->refactorRequested = 1;
    restoreUserArrays(ctx);
  } else {
    restoreUserArrays(ctx);
    if (feasible)
      ctx->returnCode = ctx->absOptError <= 100.0 * T
                            ? -100
                            : (ctx->xtolCount >= ctx->xtolItersUsed ? -101 : -102);
    else
      ctx->returnCode = ctx->xtolCount >= ctx->xtolItersUsed ? -201 : -202;
  }
  // 14. The time test runs last.
  timeTest(ctx);
}

}  // namespace

void barrierOptimalityCheck(OBX_context *ctx) {
  ensureCheckArrays(ctx);
  checkPoint(ctx);
  endOnFeasibleBest(ctx);
  endOnRayWithoutFeasiblePoint(ctx);
}

double radiusAfterAccept(double ratio, double radius, int32_t *keptOut, int32_t directFlag,
                         double stepNorm) {
  double r = radius;
  if (directFlag) {
    r = 2.0 * stepNorm;
  } else if (ratio >= 0.3) {
    const double grown = (ratio >= 0.9 ? 7.0 : 2.0) * stepNorm;
    if (grown > radius) {
      r = grown;
      *keptOut = 0;
    } else {
      *keptOut = 1;
    }
  }
  return std::min(r, DBL_MAX);
}

double radiusAfterReject(double radius, int32_t *keptOut, int32_t stepKind, int32_t rejectCount,
                         double prevRadius, double stepNorm) {
  *keptOut = 0;
  if (stepKind != 1 && stepKind != 3) return radius;
  const double base = std::min(prevRadius, stepNorm);
  if (rejectCount <= 6) return 0.5 * base;
  return pow(0.5, rejectCount - 5) * base;
}
