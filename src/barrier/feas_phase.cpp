// Switching between the optimality phase and the feasibility phase of the interior-point method:
// the switch test, the entry (every constraint penalized, a proximal objective around the point of
// the switch), the exit test on the rows of the problem itself, the return, and the proximal term
// of the Hessian-vector products.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/step_externals.h"
#include "core/memory.h"
#include "linalg/sparse_products.h"

namespace {

// feasSwitchTest returns 0 once numPhaseSwitches reaches this limit, so the two phases cannot keep
// alternating through that test.
constexpr int32_t kMaxSwitches = 10;

// The rows of the problem itself: general, fixed-variable and internal bound rows, then the
// bound rows of the L2-cone heads (the last numL2Cones rows).
int32_t origRowsHead(const OBX_context *ctx) {
  return ctx->barNumRows + ctx->barNumFixed + ctx->numVarBounds;
}

// Both arrays share one length and are replaced together when the row count changes. The old
// values are then gone, so origConsResidual has to run again before anything reads them.
void ensureResidualArrays(OBX_context *ctx) {
  const int32_t len = origRowsHead(ctx) + ctx->numL2Cones;
  if (ctx->origConsRes != nullptr && ctx->origConsResLength == len) return;
  freeDoubleArray(&ctx->origConsRes);
  freeDoubleArray(&ctx->linOrigWork);
  const uint64_t room = static_cast<uint64_t>(std::max(len, 1));
  allocDoubleArray(ctx, &ctx->origConsRes, room);
  allocDoubleArray(ctx, &ctx->linOrigWork, room);
  ctx->origConsResLength = len;
}

double norm2(const double *v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

// Copies barX (at least its first n entries) into *dst, with the sizes of the current layout.
void keepPoint(OBX_context *ctx, double **dst, BarrierPointLayout *layout) {
  // The sizes go with the copy because the next run may lay out barX differently, and the
  // start-point code finds the slack blocks through the sizes of the run that saved them.
  const int32_t len = std::max(ctx->barLength, ctx->n);
  allocDoubleArray(ctx, dst, static_cast<uint64_t>(std::max(len, 1)));
  std::copy(ctx->barX, ctx->barX + len, *dst);
  *layout = {ctx->barNumVars, ctx->barNumSlacks, ctx->coneDimTotal, len};
}

// gcᵀd over the pair variables (compGrad holds the partner values).
double pairSlope(const OBX_context *ctx, const double *d) {
  // First-order change of the pair products. Values (2, 3) with step (0.5, −1) give 0.5·3 − 1·2 =
  // −0.5, so a compValue of 6 linearizes to 5.5.
  double s = 0.0;
  for (int32_t k = 0; k < ctx->numCompPairs; k++) {
    const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
    s += d[a] * ctx->compGrad[a] + d[b] * ctx->compGrad[b];
  }
  return s;
}

bool infeasiblePoint(const OBX_context *ctx) {
  // Above 1e-4 the error decides alone, even with barFeasible set; from there down to 1e-8 the
  // flag decides. An error of 1e-5 is infeasible only without the flag.
  return (!ctx->barFeasible && ctx->absFeasError > 1e-8) || ctx->absFeasError > 1e-4;
}

}  // namespace

// Compares three violation norms: A at the current point, B linearized along the step, C at the
// trial point. It needs barDx of the current step and also refreshes linConsResNorm and the pair
// norms, which persist after the call.
int feasSwitchTest(OBX_context *ctx) {
  if (ctx->barPhase == 3 || ctx->numPhaseSwitches >= kMaxSwitches || ctx->numIters <= 3) return 0;
  double A = ctx->barConsNorm, C = ctx->consNormTrial;
  double B = ctx->linConsResNorm;
  const bool pairs = ctx->hasCompPairs && ctx->compGrad != nullptr;
  if (ctx->directStepOk) {
    // Under this rule a direct step never requests a switch, and the count of bad iterations
    // survives unless barIterMode is 1.
    if (ctx->barSwitchruleUsed == 2) {
      if (ctx->barIterMode == 1) ctx->feasSwitchCount = 0;
      return 0;
    }
    const int32_t NL = ctx->lambdaLength;
    // barTrialLambda is overwritten as scratch: first J·dx, then the constraint values are added,
    // which leaves the linearized residual.
    cooMatVec(ctx, 0, ctx->barLength, NL, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
              ctx->barJacCol, ctx->barDx, ctx->barTrialLambda);
    for (int32_t i = 0; i < NL; i++) ctx->barTrialLambda[i] += ctx->barCons[i];
    B = ctx->linConsResNorm = norm2(ctx->barTrialLambda, NL);
    if (pairs) {
      // The pair-product sum and its linearization along the step as one more row.
      const double lin = ctx->compValue + pairSlope(ctx, ctx->barDx);
      ctx->compViolNew = sqrt(lin * lin + B * B);
      ctx->compViolRef = sqrt(A * A + ctx->compValue * ctx->compValue);
    }
  }
  // All three norms have to include the pair products to stay comparable. Without a direct step,
  // compViolRef and compViolNew are taken as last stored.
  if (pairs) {
    A = ctx->compViolRef;
    B = ctx->compViolNew;
    C = sqrt(C * C + ctx->compProductValue * ctx->compProductValue);
  }
  if (!ctx->switchEnabled || ctx->m == 0 || ctx->penaltyActive) {
    ctx->feasSwitchCount = 0;
    return 0;
  }
  int result = 0;
  // A bad iteration is one whose linear model removes at most 10% of the violation while the trial
  // point keeps more than 99% of it, or while a barIterMode 2 step has negative actual reduction.
  // A = 1, B = 0.95, C = 0.995 can count; B = 0.85 cannot.
  const bool positive = infeasiblePoint(ctx) && B >= 0.9 * A && C > 1e-8 &&
                        (C > 0.99 * A || (ctx->barIterMode == 2 && ctx->actualRedCons < 0.0)) &&
                        ctx->optPhaseIters >= 3;
  if (positive) {
    // Only consecutive bad iterations add up, since a single other one resets the count.
    if (++ctx->feasSwitchCount >= ctx->switchCountLimit) result = 1;
  } else {
    ctx->feasSwitchCount = 0;
  }
  // A MIP node that is still infeasible after 100 iterations and has never switched is sent over
  // regardless of the count.
  if (!ctx->barFeasible && ctx->isMipNodeSub && !ctx->mipRootSub && ctx->numPhaseSwitches == 0 &&
      ctx->numIters >= 100)
    result = 1;
  return result;
}

// The settings have to be saved before they are overwritten below, because leaveFeasPhase restores
// from these copies. Phase 4 marks the transition; feasExitTest acts only in phase 3.
void enterFeasPhase(OBX_context *ctx) {
  const int32_t n = ctx->n;
  const uint64_t room = static_cast<uint64_t>(std::max(n, 1));
  // The whole iterate is kept: the feasibility run starts from its slacks.
  keepPoint(ctx, &ctx->proxCenter, &ctx->proxCenterLayout);
  if (ctx->bar_switchobj == 2 && ctx->proxDiag == nullptr)
    allocDoubleArray(ctx, &ctx->proxDiag, room);
  ctx->savedAugForm = ctx->augForm;
  ctx->savedKktForm = ctx->kktForm;
  ctx->savedBarFeasibleUsed = ctx->barFeasibleUsed;
  ctx->savedPenaltyconsUsed = ctx->barPenaltyconsUsed;
  ctx->savedRelaxcons = ctx->bar_relaxcons;
  ctx->savedHonorbndsUsed = ctx->honorbndsUsed;
  ctx->savedMuruleUsed = ctx->barMuruleUsed;
  ctx->savedSwitchPenaltyParam = ctx->penaltyParam;
  ctx->feasEntryMu = ctx->mu;
  ctx->feasErrAtSwitch = ctx->absFeasError;
  ctx->barPenaltyconsUsed = 2;
  ctx->barFeasibleUsed = 2;
  ctx->bar_relaxcons = 0;
  ctx->barIterMode = 2;
  ctx->barRerun = 1;
  ctx->barPhase = 4;
  ctx->feasExitStall = 0;
  ctx->feasPhaseActive = 1;
  // Sends the next updateElasticPenalty through its forced branch, which raises the elastic weight
  // to at least its target and, at an infeasible point, cuts the objective weight to 2.2e-16 or
  // less.
  ctx->penaltyUpdateDue = 1;
  ctx->status = 5;
  if (ctx->bar_switchobj == 0) return;
  // The weight shrinks with mu and is spread over the variables: mu = 1e-6 and n = 100 give 1e-3 /
  // 100 = 1e-5. The 0.01 cap applies once mu exceeds 1e-4.
  ctx->proxWeight = ctx->proxOn && n > 0 ? std::min(sqrt(ctx->mu), 0.01) / n : 0.0;
  if (ctx->bar_switchobj == 1) {
    // Starting at 1 avoids a division by zero and keeps a small centre from enlarging the term. A
    // largest entry of 50 gives the scale 0.02.
    double big = 1.0;
    for (int32_t j = 0; j < n; j++) big = std::max(big, fabs(ctx->proxCenter[j]));
    ctx->proxScale = 1.0 / big;
  } else if (ctx->bar_switchobj == 2) {
    for (int32_t j = 0; j < n; j++)
      ctx->proxDiag[j] = 1.0 / std::max(1.0, ctx->proxCenter[j] * ctx->proxCenter[j]);
  }
}

// Expects origConsResidual and linOrigResidual to have run for the current point and step, as it
// only takes norms of what they stored.
int feasExitTest(OBX_context *ctx) {
  if (ctx->barPhase != 3) return 0;
  ensureResidualArrays(ctx);
  double r = norm2(ctx->origConsRes, ctx->origConsResLength);
  double v = ctx->linOrigResNorm;
  if (ctx->hasCompPairs) {
    r = sqrt(r * r + ctx->origCompRes * ctx->origCompRes);
    v = sqrt(v * v + ctx->linOrigCompRes * ctx->linOrigCompRes);
  }
  ctx->origResNorm = r;
  const double E = ctx->absFeasError;
  int result = 0;
  // The first condition needs both a good linear prediction and real progress since the switch: r
  // = 1, v = 0.05, E = 0.15 with an entry error of 2 passes, as 0.05 ≤ 0.1 and 0.15 ≤ 0.2. Each
  // remaining condition ends the phase alone.
  if ((v <= 0.1 * r && E <= 0.1 * ctx->feasErrAtSwitch) || ctx->barFeasible || r <= 1e-8 ||
      E <= 1e-8 || E <= 0.1 * ctx->minFeasErrOpt) {
    result = 1;
  } else if (ctx->feasPhaseIters > 1) {
    // A relative drop of more than 1e-6 in either measure clears the stall count. From the fifth
    // stalled iteration in a row a smaller mu is requested, provided mu is above its floor and the
    // barrier part outweighs the objective part.
    if (r < 0.999999 * ctx->prevOrigResNorm || E < 0.999999 * ctx->prevFeasErr) {
      ctx->feasExitStall = 0;
    } else if (++ctx->feasExitStall > 4 && ctx->mu > std::max(1e-12, ctx->muMin) &&
               fabs(ctx->barPhi - ctx->barObjPart) > fabs(ctx->barObjPart)) {
      ctx->muUpdateDue = 1;
      ctx->reduceMuFlag = 1;
    }
  }
  ctx->prevOrigResNorm = r;
  return result;
}

void leaveFeasPhase(OBX_context *ctx) {
  // Saved with the sizes of the feasibility run, so that optRunStartPoint can pick its slacks out
  // of it.
  keepPoint(ctx, &ctx->feasSavedPoint, &ctx->feasSavedLayout);
  ctx->feasExitMu = ctx->mu;
  ctx->barRerun = 1;
  ctx->barPhase = 5;
  ctx->barPenaltyconsUsed = ctx->savedPenaltyconsUsed;
  ctx->barFeasibleUsed = ctx->savedBarFeasibleUsed;
  ctx->barMuruleUsed = ctx->savedMuruleUsed;
  ctx->bar_relaxcons = ctx->savedRelaxcons;
  ctx->penaltyObjWeight = 1.0;
  ctx->penaltyWeight = 1.0;
  ctx->feasPhaseActive = 0;
  ctx->feasSwitchCount = 0;
}

// Takes the elastic variables back out of the penalized rows: a type 1 row at 0 with elastic value
// 0.5 becomes −0.5. The index e must follow the packing order from column n, where type 4 uses two
// entries and the other handled types one.
void origConsResidual(OBX_context *ctx) {
  ensureResidualArrays(ctx);
  const int32_t head = origRowsHead(ctx), L2 = ctx->numL2Cones, NL = ctx->lambdaLength;
  double *out = ctx->origConsRes;
  const double *cons = ctx->barCons, *x = ctx->barX;
  std::copy(cons, cons + head, out);
  std::copy(cons + NL - L2, cons + NL, out + head);
  int32_t e = ctx->n;
  for (int32_t k = 0; k < ctx->numPenalizedCons; k++) {
    const int32_t con = ctx->penalizedCons[k];
    const int32_t row = ctx->barRowOfCon[con];
    switch (ctx->conType[con]) {
      case 1:
      case 3:
        out[row] -= x[e++];
        break;
      case 2:
      case 6:
        out[row] += x[e++];
        break;
      case 4:
        out[row] += x[e] - x[e + 1];
        e += 2;
        break;
      default:
        break;
    }
  }
  if (ctx->hasCompPairs) ctx->origCompRes = ctx->compValue;
}

// Needs origConsResidual first, since the stored residual is added to J·dx at the end.
void linOrigResidual(OBX_context *ctx) {
  ensureResidualArrays(ctx);
  const int32_t head = origRowsHead(ctx), L2 = ctx->numL2Cones, NL = ctx->lambdaLength;
  const int32_t NV = ctx->barLength, n = ctx->n;
  const int32_t colEnd = ctx->barNumVars + ctx->numIneqCons + ctx->numVarBounds;
  double *w = ctx->linOrigWork;
  std::fill(w, w + ctx->origConsResLength, 0.0);
  for (int64_t k = 0; k < ctx->barJacNnz; k++) {
    const int32_t r = ctx->barJacRow[k], c = ctx->barJacCol[k];
    int32_t out = -1;
    // The L2 head rows move up over the elastic bound rows. With head = 10, 3 elastic variables, 2
    // cones and NL = 15, rows 13 and 14 land at 10 and 11.
    if (r < head)
      out = r;
    else if (r >= NL - L2)
      out = r - ctx->numElasticVars;
    // Leaves out the elastic columns between n and barRelaxColStart and the slack columns from
    // colEnd up to the last L2 entries, so the step is judged without elastic help.
    const bool column = c < n || (c >= ctx->barRelaxColStart && c < colEnd) || c >= NV - L2;
    if (out >= 0 && out < ctx->origConsResLength && column)
      w[out] += ctx->barJacVal[k] * ctx->barDx[c];
  }
  for (int32_t i = 0; i < ctx->origConsResLength; i++) w[i] += ctx->origConsRes[i];
  ctx->linOrigResNorm = norm2(w, ctx->origConsResLength);
  if (ctx->hasCompPairs && ctx->compGrad != nullptr)
    ctx->linOrigCompRes = ctx->compValue + pairSlope(ctx, ctx->barDx);
}

// Adds to hv rather than setting it. The centre is absent because a quadratic has constant
// curvature. For a largest centre entry of 10 both modes scale the weight by 0.01 at that entry.
void addProximalHessVec(OBX_context *ctx, const double *v, double *hv) {
  const int32_t n = ctx->n;
  if (ctx->bar_switchobj == 1) {
    const double a = ctx->proxWeight * ctx->proxScale * ctx->proxScale;
    for (int32_t j = 0; j < n; j++) hv[j] += a * v[j];
  } else if (ctx->bar_switchobj == 2 && ctx->proxDiag != nullptr) {
    for (int32_t j = 0; j < n; j++) hv[j] += ctx->proxWeight * ctx->proxDiag[j] * v[j];
  }
}
