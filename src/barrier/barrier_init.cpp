/*
 * Sets up a run of the barrier method, whether a fresh start or a rerun after a phase switch. It
 * picks solvers and the form of the linear system, sizes and allocates arrays, builds the matrix
 * patterns, and then computes a starting point with its slacks, residuals and derivatives. The
 * order is strict: cones and modes decide the sizes, sizes decide the arrays, and the point is
 * filled in last. The context carries all results, and barRerun and barPhase tell each step which
 * parts of the previous run to keep. Two further routines serve the iterations and the end of a
 * run, taking a step in scaled slacks and releasing the arrays.
 */
#include "barrier/barrier_init.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_derivs.h"
#include "barrier/barrier_forms.h"
#include "barrier/barrier_layout.h"
#include "barrier/barrier_mu.h"
#include "barrier/cone.h"
#include "core/debug_files.h"
#include "core/feasibility.h"
#include "core/iter_log.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/sparse_measures.h"
#include "core/timers.h"
#include "core/utilities.h"
#include "eval/complementarity.h"
#include "eval/quasi_newton.h"
#include "eval/undefined_values.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "linalg/socone.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;  // 2^-52
// Model size, counted as variables plus constraints, from which the hybrid choice uses the same
// solver for both systems.
constexpr int32_t kHybridSizeLimit = 10000;
constexpr int kConeModelError = -507;
constexpr int kConeNegativeBound = -204;
// Constants for the auxiliary cone variables: head and tail size of a random start, and the factor
// applied on a restart.
constexpr double kL2HeadStart = 2.0;
constexpr double kL2TailStart = 2e-6;
constexpr double kL2RestartShrink = 0.1;

// At least one element is requested, so an empty dimension still gets a valid array.
uint64_t room(int64_t count) { return static_cast<uint64_t>(count > 0 ? count : 1); }

bool directAlgorithm(const OBX_context *ctx) { return ctx->algorithmUsed == 1; }

// Status 5 goes with the return code on each of these exits; the caller still has to return by
// itself.
void fail(OBX_context *ctx, int32_t code) {
  ctx->returnCode = code;
  ctx->status = 5;
}

}  // namespace

// A user callback overrides the solver option for both systems. In hybrid mode 6000 variables and
// 3000 constraints total 9000, below the limit, so the augmented system gets MA27 and the KKT
// system MA57.
void chooseLinearSolvers(OBX_context *ctx) {
  if (ctx->linsolverCallback != nullptr) {
    ctx->augLinsolverId = ctx->kktLinsolverId = kLinsolverCallback;
  } else if (ctx->linsolverUsed == kLinsolverHybrid) {
    ctx->kktLinsolverId = kLinsolverMa57;
    ctx->augLinsolverId =
        ctx->n + ctx->m < kHybridSizeLimit ? kLinsolverMa27 : kLinsolverMa57;
  } else {
    ctx->augLinsolverId = ctx->kktLinsolverId = ctx->linsolverUsed;
  }
}

namespace {

// Rules 2 and 3 allow switching to a feasibility phase and therefore cap the penalty weight at 1.
// Other rules have only the penalty to drive infeasibility down, so the cap is large and the
// switch limit is out of reach.
void chooseSwitching(OBX_context *ctx) {
  const int32_t rule = ctx->barSwitchruleUsed;
  if (rule == 2 || rule == 3) {
    ctx->switchEnabled = 1;
    ctx->penaltyWeightMax = ctx->penaltyWeightMaxMip = 1.0;
    if ((ctx->isConvex || ctx->allConsLinear) && ctx->algorithmUsed == 1)
      ctx->switchCountLimit = 3;
    else
      ctx->switchCountLimit = rule == 2 ? 2 : 1;
  } else {
    ctx->switchEnabled = 0;
    ctx->penaltyWeightMax = 1e6;
    ctx->penaltyWeightMaxMip = 1000;
    ctx->switchCountLimit = 1000000;
  }
}

void setForms(OBX_context *ctx, int32_t form) {
  ctx->barLinsysUsed = ctx->augForm = ctx->kktForm = form;
}

// The inequality form with the current counts, falling back as its conditions ask.
void formThreeTest(OBX_context *ctx) {
  const int32_t R = ctx->barNumBounds, L = ctx->numL2Cones;
  // Form 3 eliminates rows that own a slack, so without such rows it has nothing to work on. Form
  // 2 then needs bounds and no L2-norm terms.
  if (ctx->barNumSlacks == 0) {
    setForms(ctx, L == 0 && R > 0 ? 2 : 1);
    return;
  }
  const bool callback =
      ctx->augLinsolverId == kLinsolverCallback || ctx->kktLinsolverId == kLinsolverCallback;
  // Any elastic variable, relaxed equality, fixed variable, cone, L2-norm term or complementarity
  // pair rules form 3 out, and so do L-BFGS, two of the solvers and a user callback. A new feature
  // that adds rows or columns has to be checked against this list.
  const bool ok = ctx->numElasticVars == 0 && ctx->numRelaxedEqRows == 0 &&
                  ctx->barNumFixed == 0 && ctx->numSOCones == 0 && L == 0 &&
                  ctx->hessoptUsed != 6 && ctx->numCompPairs == 0 &&
                  ctx->linsolverUsed != kLinsolverMa97 && ctx->linsolverUsed != kLinsolverMa86 &&
                  !callback;
  if (ok)
    setForms(ctx, 3);
  else if (L > 0)
    setForms(ctx, 1);
  else
    setForms(ctx, R > 10000 ? 2 : 1);
}

}  // namespace

// Decides the form once the sizes are known, and must run before the matrix structures are built.
// An explicit option wins when its conditions hold; the automatic choice takes form 2 only for the
// direct algorithm on special models.
void chooseLinsysForm(OBX_context *ctx) {
  const int32_t opt = ctx->bar_linsys, R = ctx->barNumBounds, L = ctx->numL2Cones;
  const bool special = ctx->isBoundConstrained || ctx->numCompPairs > 0 || R >= 10000 ||
                       (ctx->barRerun && ctx->barPhase == 4 && ctx->hessoptUsed == 1);
  // A return to the optimality phase takes back the forms saved earlier. Form 3 is tested again
  // instead, since the counts it depends on may have changed with the phase.
  if (ctx->barRerun && ctx->barPhase == 5) {
    if (opt == 3 || ctx->savedAugForm == 3 || ctx->savedKktForm == 3) {
      formThreeTest(ctx);
    } else {
      ctx->augForm = ctx->savedAugForm;
      ctx->kktForm = ctx->savedKktForm;
    }
  } else if ((opt == 2 || (opt == -1 && special && ctx->algorithmUsed == 1)) && L == 0 && R > 0) {
    setForms(ctx, 2);
  } else if (opt == 3) {
    formThreeTest(ctx);
  } else {
    setForms(ctx, 1);
  }
  ctx->augInKkt = 0;
  const int32_t st = ctx->bar_linsys_storage;
  const bool storage = st == 1 || (st == -1 && (ctx->isConvex || ctx->isSOCP ||
                                                 ctx->linsolverCallback != nullptr));
  // One shared system is only possible for the direct algorithm and not with form 3, pairs, L-BFGS
  // or the QR solver. When it is set, barrierInit skips the separate augmented system.
  ctx->singleSysStorage = ctx->kktForm != 3 && ctx->algorithmUsed == 1 &&
                                  ctx->numCompPairs == 0 && ctx->hessoptUsed != 6 &&
                                  ctx->linsolverUsed != kLinsolverQr && storage
                              ? 1
                              : 0;
}

// Model variables move by t * d, while slack directions are relative to the slack itself. The same
// t therefore means different lengths in the two parts.
void applyScaledStep(OBX_context *ctx, int32_t nx, int32_t nv, const double *d, double *y,
                     double t) {
  for (int32_t i = 0; i < nx; i++) y[i] += t * d[i];
  const int32_t NS = ctx->barNumSlacks, NB = ctx->barNumBounds;
  auto scaled = [&](int32_t i) {
    // With a slack of 0.5, a direction of -0.8 and t = 0.5, the new slack is (1 - 0.4) * 0.5 =
    // 0.3. It stays positive as long as t * d is above -1, and the floor below catches the rest.
    y[i] = (1.0 + t * d[i]) * y[i];
    if (ctx->debug == 1 && y[i] <= 0.0)
      logPrintf(ctx, "ERROR: non-positive slack! xTrial[%d]=%g\n", i, y[i]);
    y[i] = std::max(y[i], ctx->slackFloor);
  };
  // Row slacks follow the nx variables and bound slacks fill the end of the vector. The cone
  // slacks between them are left to the block below.
  for (int32_t i = nx; i < nx + NS; i++) scaled(i);
  for (int32_t i = nv - NB; i < nv; i++) scaled(i);
  if (ctx->numSOCones > 0) {
    // Cone slacks take a plain step, since a componentwise factor has no meaning for a cone. The
    // shift afterwards moves the block into the interior by the slack floor.
    for (int32_t i = nx + NS; i < nx + NS + ctx->coneDimTotal; i++) y[i] += t * d[i];
    SOConeShiftByMargin(ctx, y + nx + NS, ctx->slackFloor);
  }
}

// Releases the arrays whose sizes depend on the layout, so that a rerun can allocate them anew. An
// array added to allocateRunArrays with such a size needs a matching entry here or elsewhere.
// barX, barLambda and barDx are not released here.
void freeBarrierLayout(OBX_context *ctx) {
  int32_t **ints[] = {&ctx->barRowOfCon, &ctx->barIsUpper, &ctx->barFixedVar,
                      &ctx->barBoundIsLower, &ctx->barHessColCount, &ctx->hessMissingDiag,
                      &ctx->penalizedCons};
  for (auto p : ints) freeIntArray(p);
  double **doubles[] = {&ctx->barFixedValue, &ctx->barBoundValue, &ctx->barVarLo,
                        &ctx->barVarUp, &ctx->barRowLo, &ctx->barRowUp, &ctx->barXTrial,
                        &ctx->barGrad, &ctx->barCons, &ctx->barConsTrial, &ctx->barRowGap,
                        &ctx->barLambdaLS, &ctx->barDlambda, &ctx->rowNormSq, &ctx->trialResSq,
                        &ctx->barSigma, &ctx->barSlackAlpha, &ctx->barSlackOverLambda,
                        &ctx->kktRhs, &ctx->proxWork, &ctx->barDxAff,
                        &ctx->barDlambdaAff, &ctx->barDx2, &ctx->barDlambda2, &ctx->barDxCen,
                        &ctx->barDlambdaCen, &ctx->barJtLambda, &ctx->barWork,
                        &ctx->barTrialLambda, &ctx->barFdGradPerturbed, &ctx->barFdGradSaved,
                        &ctx->barConsTrialCopy, &ctx->barDxSoc, &ctx->meritSaveWork};
  for (auto p : doubles) freeDoubleArray(p);
  freeDoubleArray(&ctx->qrJac);
  freeDoubleArray(&ctx->qrQ);
  freeDoubleArray(&ctx->reducedHess);
  freeDoubleArray(&ctx->reducedHessFactor);
  // The capacity goes back to zero along with the matrices, so it never describes memory already
  // released.
  ctx->reducedHessCap = 0;
  freeDoubleArray(&ctx->qrTau);
  freeDoubleArray(&ctx->qrWork);
  freeIntArray(&ctx->qrJpvt);
  freeIntArray(&ctx->qrJpvtInv);
  freeLongArray(&ctx->barJacColStart);
}

namespace {

// Uses the sizes from computeBarrierSizes, so it has to run after it. Point-like arrays take the
// barrier length, row-like arrays the number of multipliers, and term arrays the number of slack
// terms.
void allocateRunArrays(OBX_context *ctx) {
  const uint64_t NV = room(ctx->barLength), NL = room(ctx->lambdaLength);
  const uint64_t T = room(ctx->barNumTerms);
  for (double **p : {&ctx->barX, &ctx->barXTrial, &ctx->barGrad, &ctx->barDx})
    allocDoubleArray(ctx, p, NV);
  for (double **p : {&ctx->barRowGap, &ctx->barCons, &ctx->barConsTrial, &ctx->barLambda,
                     &ctx->barLambdaLS, &ctx->barDlambda, &ctx->rowNormSq, &ctx->barRowTerm})
    allocDoubleArray(ctx, p, NL);
  // Without slacks or cones the array is not requested. SlackReset tests the pointer and then
  // treats the squared residuals as zero.
  if (ctx->barNumTerms + ctx->coneDimTotal > 0) allocDoubleArray(ctx, &ctx->trialResSq, NL);
  allocDoubleArray(ctx, &ctx->barDxSoc, NV);
  allocDoubleArray(ctx, &ctx->barConsTrialCopy, NL);
  allocDoubleArray(ctx, &ctx->meritSaveWork, NV + NL);
  for (double **p : {&ctx->barSigma, &ctx->barSlackAlpha, &ctx->barSlackOverLambda})
    allocDoubleArray(ctx, p, T);
  for (double **p : {&ctx->barDxAff, &ctx->barDx2, &ctx->barDxCen, &ctx->barJtLambda,
                     &ctx->barWork})
    allocDoubleArray(ctx, p, NV);
  for (double **p : {&ctx->barDlambdaAff, &ctx->barDlambda2, &ctx->barDlambdaCen,
                     &ctx->barTrialLambda})
    allocDoubleArray(ctx, p, NL);
  for (double **p : {&ctx->barFdGradPerturbed, &ctx->barFdGradSaved})
    allocDoubleArray(ctx, p, room(ctx->n));
  allocIntArray(ctx, &ctx->barBoundExempt, room(ctx->barNumBounds));
  allocDoubleArray(ctx, &ctx->barJacVal, room(ctx->barJacNnz));
  allocDoubleArray(ctx, &ctx->kktRhs, room(static_cast<int64_t>(ctx->barLength) + ctx->lambdaLength));
  // The low-rank terms of the L-BFGS matrix in the solves of the direct step.
  if (directAlgorithm(ctx) && ctx->hessoptUsed == kQnLbfgs) lbfgsWoodburyAlloc(ctx, ctx->lbfgsRows);
  if (ctx->linsolverUsed == kLinsolverQr) {
    // Dense factor set of the transposed barrier Jacobian.
    const int64_t k = std::max(ctx->lambdaLength, ctx->barLength);
    ctx->qrWorkSize = static_cast<int32_t>(66 * k + 64);
    allocDoubleArray(ctx, &ctx->qrWork, room(ctx->qrWorkSize));
    allocIntArray(ctx, &ctx->qrJpvt, room(k));
    allocIntArray(ctx, &ctx->qrJpvtInv, room(k));
    allocDoubleArray(ctx, &ctx->qrTau, room(k));
    allocDoubleArray(ctx, &ctx->qrJac,
                     room(static_cast<int64_t>(ctx->lambdaLength) * ctx->barLength));
    allocDoubleArray(ctx, &ctx->qrQ, room(static_cast<int64_t>(ctx->barLength) * ctx->barLength));
    // The reduced Hessian with a quarter reserve for a growing null space.
    const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
    // Expected null space plus a quarter of the rows, at least 100 and at most NV. With NV = 300
    // and NL = 200 this is 100 + 50 = 150.
    const int32_t d = std::min(NV, std::max(100, std::max(0, NV - NL) + NL / 4));
    ctx->reducedHessCap = d;
    allocDoubleArray(ctx, &ctx->reducedHess, room(static_cast<int64_t>(d) * d));
    allocDoubleArray(ctx, &ctx->reducedHessFactor, room(static_cast<int64_t>(d) * d));
  }
}

// Finds the columns whose diagonal is absent from the Hessian pattern, starting with all marked
// and clearing those that turn up. Other algorithms and options leave the count at zero and do not
// touch the array.
void missingDiagonals(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  ctx->numMissingDiag = 0;
  if (!directAlgorithm(ctx) || !(h == 1 || h == 6 || h == 7)) return;
  allocIntArray(ctx, &ctx->hessMissingDiag, room(ctx->barNumVars));
  for (int32_t j = 0; j < ctx->barNumVars; j++) ctx->hessMissingDiag[j] = 1;
  ctx->numMissingDiag = ctx->barNumVars;
  for (int64_t e = 0; e < ctx->nnzH; e++) {
    const int32_t i = ctx->hessIndexRows[e];
    // The mark is tested as well, so a diagonal entry listed twice lowers the count only once.
    if (i == ctx->hessIndexCols[e] && i < ctx->barNumVars && ctx->hessMissingDiag[i]) {
      ctx->hessMissingDiag[i] = 0;
      ctx->numMissingDiag--;
    }
  }
}

// Balances the weight on violations against the weight on the objective. Without pairs or an
// active penalty the plain starting values stay.
void penaltyWeights(OBX_context *ctx) {
  ctx->penaltyWeight = ctx->switchEnabled ? 1.0 : 10.0;
  ctx->penaltyObjWeight = 1.0;
  if (ctx->barPhase == 1) {
    // A user value for the pair penalty is taken as it is, and the early return keeps the
    // gradient-based rule below from raising it.
    if (ctx->bar_initpi_mpec > 0.0) {
      ctx->compPenalty = ctx->bar_initpi_mpec;
      return;
    }
    ctx->compPenalty = 10.0;
  }
  if (ctx->numCompPairs == 0 && !ctx->penaltyActive) return;
  double gmax = 0.0;
  for (int32_t i = 0; i < ctx->n; i++) gmax = std::max(gmax, fabs(ctx->objGrad[i]));
  // The weight should dominate the objective's slope. With a largest gradient entry of 30 it
  // becomes 150, and 1e10 limits it for extreme gradients.
  double g = std::min(1e10, std::max(ctx->penaltyWeight, 5.0 * gmax));
  if (ctx->barPhase == 4 && ctx->switchEnabled) g = ctx->penaltyWeightMax;
  if (ctx->feasPhaseActive) {
    ctx->penaltyObjWeight = kEps;
    if (ctx->bar_switchobj != 0) g = 1000.0;
  } else {
    ctx->penaltyObjWeight = 1e-8;
  }
  // When the wanted weight exceeds its cap, the objective is scaled down instead, which keeps the
  // same ratio. For a cap of 1 and g = 150, the weight is 1 and the objective weight about 0.0067.
  // This overwrites the small objective weight set just above.
  if (ctx->numCompPairs == 0 && g > ctx->penaltyWeightMax) {
    ctx->penaltyWeight = ctx->penaltyWeightMax;
    ctx->penaltyObjWeight = std::max(kEps, ctx->penaltyWeightMax / g);
    g = ctx->penaltyWeightMax;
  } else {
    ctx->penaltyWeight = g;
  }
  ctx->compPenalty = std::max(ctx->compPenalty, g);
}

}  // namespace

// The amount is one hundredth of the tighter tolerance, held between 2^-52 and 1e-10. A tolerance
// of 1e-6 gives 1e-10, and one of 1e-12 gives 1e-14. Inequalities are not relaxed in feasible
// mode, because a relaxed limit would let iterates leave the true feasible set.
void setRelaxationAmounts(OBX_context *ctx) {
  ctx->varBndRelax = 0.0;
  const double relax =
      std::max(kEps, std::min(1e-10, 0.01 * std::min(ctx->feastol, ctx->feastol_abs)));
  const int32_t rc = ctx->bar_relaxcons;
  ctx->eqRelax = rc == 1 || rc == 3 ? relax : 0.0;
  ctx->ineqRelax = (rc == 2 || rc == 3) && !ctx->feasModeOn ? relax : 0.0;
}

namespace {

// Resets the per-run modes and counters. The trust radius and penalty parameter are set only on a
// fresh entry, so a rerun continues with the values it had reached.
void runState(OBX_context *ctx, bool fresh) {
  if (fresh) {
    // Grows with the square root of n, because the norm of a step with entries of fixed size does
    // too. A linear problem gets a radius that is practically unlimited.
    ctx->trustRadius = ctx->prevTrustRadius =
        ctx->problemClass == 1 ? 1e10 : ctx->delta * sqrt(static_cast<double>(ctx->n));
  }
  ctx->muMin = 3e-16;
  ctx->slackFloor = 5e-16;
  if (fresh) {
    const double p = ctx->initpenalty;
    ctx->penaltyParam = p;
    if (ctx->barPenaltyruleUsed == 2) {
      ctx->meritPenaltyLow = 1e-6 * p;
      ctx->meritPenaltyHigh = 1.0;
    } else {
      ctx->meritPenaltyLow = ctx->meritPenaltyHigh = p;
    }
    ctx->refResidual = ctx->penaltyParam;
    ctx->penaltyNeeded = -1;
  }
  // The working penalty always restarts from penaltyParam, also on a rerun, where that value comes
  // from the earlier run.
  ctx->meritPenalty = ctx->penaltyParam;
  const int32_t f = ctx->barFeasibleUsed;
  ctx->feasModeOn = f == 1 || f == 3 || f == 4 ? 1 : 0;
  ctx->feasGetMode = f == 2 || f == 3 ? 1 : 0;
  ctx->penaltyUpdateDue = ctx->barPhase == 4 ? 1 : 0;
  // On a rerun the flag is kept, since it tells the following steps which phase is starting.
  if (!ctx->barRerun) ctx->feasPhaseActive = 0;
  ctx->barStepKind = directAlgorithm(ctx) ? 2 : 1;
  ctx->altNormalStep = ctx->algorithmUsed != 1 ? 1 : 0;
  ctx->barPrevIterMode = ctx->barIterMode = 1;
  if (fresh) ctx->feasModeMessageDone = ctx->restartCount = 0;
  ctx->pertH = ctx->pertHLast = 0.0;
  ctx->regKKT = ctx->regKKTForCG = 0.0;
  ctx->lastInertiaOk = ctx->barConvexWrongInertia = ctx->predictorStep = 0;
  ctx->directStepForCG = ctx->directStepUsedByCG = ctx->directCorrections = 0;
  // Must follow the assignment of feasModeOn above, which decides whether inequalities may be
  // relaxed.
  setRelaxationAmounts(ctx);
}

// Ends the entry on an undefined start point (-502).
int undefinedStart(OBX_context *ctx) {
  ctx->evalDefined = 0;
  fail(ctx, -502);
  // On a rerun the debug files stay open here, as on the other failure exits of barrierInit.
  if (!ctx->barRerun) closeBarrierDebugFiles(ctx);
  return -1;
}

}  // namespace

// Stops at the first value that is NaN or infinite, objective first and then constraints. It has
// to run before the slacks, which are computed from these values.
int checkStartDefined(OBX_context *ctx) {
  if (!isfinite(ctx->obj)) {
    reportUndefinedStartObjective(ctx);
    return undefinedStart(ctx);
  }
  for (int32_t i = 0; i < ctx->m; i++) {
    if (isfinite(ctx->c[i])) continue;
    reportUndefinedStartConstraint(ctx, i);
    return undefinedStart(ctx);
  }
  return 0;
}

namespace {

// The auxiliary variables of the reformulated L2-norm terms: a random start near (2, 0, ..., 0)
// on a fresh entry, 0.1 (M x + k) after a restart.
void initialL2Variables(OBX_context *ctx, bool fresh) {
  const int32_t Q = ctx->l2ConeVarTotal, first = ctx->barNumVars - Q;
  double *v = ctx->barX + first;
  if (fresh) {
    // The generator runs on a local copy of the seed, so the context's seed is unchanged and the
    // same seed gives the same start.
    int32_t state = ctx->randomSeed;
    for (int32_t t = 0; t < ctx->numL2Cones; t++)
      for (int32_t a = ctx->l2ConeStart[t]; a < ctx->l2ConeStart[t + 1]; a++) {
        const double r = randomUniform(&state);
        // For r = 0.25 the head is 1.75 and a tail entry -5e-7. The head dominates clearly, so the
        // point lies well inside the cone.
        v[a] = a == ctx->l2ConeStart[t] ? kL2HeadStart - r : kL2TailStart * (r - 0.5);
      }
    return;
  }
  for (int32_t a = 0; a < Q; a++) v[a] = ctx->l2MapConst ? ctx->l2MapConst[a] : 0.0;
  for (int64_t e = 0; e < ctx->l2ConeNnz; e++)
    v[ctx->l2MapRow[e]] += ctx->l2MapVal[e] * ctx->barX[ctx->l2MapCol[e]];
  // Head and tail shrink together, so a point inside the cone stays inside it; head squared minus
  // the tail's square sum just becomes 100 times smaller.
  for (int32_t a = 0; a < Q; a++) v[a] *= kL2RestartShrink;
}

// Gives each slack the distance of its constraint or bound from the limit, but at least p, so
// every logarithm exists. A value far outside its limit still starts with slack p and leaves a
// residual for the iterations to remove.
void initialSlacks(OBX_context *ctx) {
  const double p = ctx->barSlackboundpushUsed;
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, D = ctx->coneDimTotal;
  const bool fresh = ctx->barPhase == 1 && !ctx->barRerun;
  for (int32_t j = ctx->n; j < ctx->barRelaxColStart; j++) ctx->barX[j] = 0.1;
  if (fresh) zeroAuxVarRange(ctx, ctx->barX);
  // The auxiliary variables come before the slacks, because the slack of an L2-norm term is
  // computed from them.
  if (ctx->numL2Cones > 0 && ctx->barPhase == 1) initialL2Variables(ctx, fresh);
  int32_t k = NX;
  for (int32_t i = 0; i < ctx->m; i++) {
    const int32_t kind = ctx->conType[i];
    // Equalities and cone constraints own no row slack, so k does not advance for them. The
    // remaining constraints must be met in the same order as the barrier rows.
    if (kind == 4 || kind == kConKindCone) continue;
    const double c = ctx->c[i];
    double s = p;
    if (kind == kConKindL2) {
      const int32_t t = ctx->l2ConeOfCon[i];
      const double *y = ctx->barX + NX - ctx->l2ConeVarTotal + ctx->l2ConeStart[t];
      double tail = 0.0;
      for (int32_t a = 1; a < ctx->l2ConeSize[t]; a++) tail += y[a] * y[a];
      s = std::max(p, y[0] * y[0] - tail);
    } else if (finiteBound(ctx, ctx->cLoBnds[i])) {
      // With p = 0.1, a value of 3 and a lower limit of 1 the slack is 2. At a value of 0.5 the
      // distance is -0.5 and the slack becomes 0.1.
      s = std::max(p, c - ctx->cLoBnds[i]);
    } else if (finiteBound(ctx, ctx->cUpBnds[i])) {
      s = std::max(p, ctx->cUpBnds[i] - c);
    }
    ctx->barX[k++] = s;
  }
  if (ctx->numSOCones > 0) {
    double *cone = ctx->barX + NX + NS;
    SOConeMapProduct(ctx, ctx->barX, cone);
    for (int32_t r = 0; r < D; r++) cone[r] += ctx->coneConst[r];
    // The map's value may lie outside its cone, so the block is shifted inside by a margin of at
    // least the barrier parameter.
    SOConeShiftByMargin(ctx, cone, std::max(ctx->mu, p));
  }
  const int32_t first = NX + NS + D;
  for (int32_t b = 0; b < ctx->barNumBounds; b++) {
    const double x = ctx->barX[ctx->barBoundVar[b]], v = ctx->barBoundValue[b];
    ctx->barX[first + b] = std::max(p, ctx->barBoundIsLower[b] ? x - v : v - x);
  }
  // A run after a phase switch starts from the point kept at the switch.
  if (ctx->barRerun && ctx->barPhase == 4) feasRunStartPoint(ctx);
  // Comes last on purpose, because the stored point of the earlier run takes precedence over the
  // starting values computed above.
  if (ctx->barRerun && ctx->barPhase == 5) optRunStartPoint(ctx);
}

}  // namespace

namespace {

// Cone identification on a fresh direct run with the exact Hessian of a model of the current
// interface; otherwise no cone, and the L2-norm terms (if any) reformulated.
int coneStep(OBX_context *ctx, bool fresh) {
  ctx->numCones = 0;
  ctx->isSOCP = 0;
  // Identification needs the exact Hessian and the direct algorithm. On other entries the cone
  // counts are cleared, since later steps size their arrays by them.
  if ((fresh || ctx->coneMonotoneRerun == 1) && ctx->algorithmUsed == 1 &&
      ctx->hessoptUsed == 1 && ctx->newApi && ctx->modelInstance) {
    const int rc = identifyCones(ctx);
    if (rc == kConeModelError || rc == kConeNegativeBound) return rc;
    if (ctx->numCones > 0) {
      // An objective of type 1 or -1 with only constraint types 1 and 3 qualifies; one other
      // constraint type ends the loop and the model is treated as general.
      bool socp = ctx->objType == 1 || ctx->objType == -1;
      for (int32_t i = 0; i < ctx->m && socp; i++)
        socp = ctx->cType[i] == 1 || ctx->cType[i] == 3;
      ctx->isSOCP = socp ? 1 : 0;
      if (socp) {
        // Set before the solver and switching choices, which both read the convexity flag.
        ctx->isConvex = 1;
        if (!ctx->quietSetup) logPrintf(ctx, "The problem is identified as a SOCP.\n");
      }
    }
    return 0;
  }
  ctx->numSOCones = ctx->coneDimTotal = 0;
  ctx->coneNnz = ctx->coneKktNnz = 0;
  return reformulateL2Terms(ctx);
}

// The internal gradient and Jacobian (and the pair gradient) as the previous values of the
// quasi-Newton update.
void saveGradientsForUpdate(OBX_context *ctx) {
  // Each copy is guarded because the previous-value arrays exist only for some configurations.
  if (ctx->prevObjGrad && ctx->objGrad)
    std::copy(ctx->objGrad, ctx->objGrad + ctx->n, ctx->prevObjGrad);
  if (ctx->prevJac && ctx->jac && ctx->nnzJ > 0)
    std::copy(ctx->jac, ctx->jac + ctx->nnzJ, ctx->prevJac);
  if (ctx->hasCompPairs && ctx->compPenaltyGrad && ctx->compPenaltyGradPrev)
    std::copy(ctx->compPenaltyGrad, ctx->compPenaltyGrad + ctx->n, ctx->compPenaltyGradPrev);
}

}  // namespace

// Expects x, objective, constraint values and first derivatives in the context to belong to the
// start point already. Returns 0 when the run can begin, -1 with returnCode and status set, or one
// of the two cone codes.
int barrierInit(OBX_context *ctx) {
  ctx->status = 4;
  ctx->algorithmStarted = 1;
  const bool fresh = !ctx->barRerun;
  if (fresh) {
    ctx->restartRequested = 0;
    if (!openBarrierDebugFiles(ctx)) {
      // A debug file that cannot be opened ends the run as a file error, never as success.
      fail(ctx, OBX_RC_FILE_ERROR);
      return -1;
    }
  }
  // First of the structural steps, since identified cones and L2-norm terms change the number of
  // variables, rows and slacks.
  const int coneResult = coneStep(ctx, fresh);
  if (coneResult == kConeModelError || coneResult == kConeNegativeBound) return coneResult;

  chooseLinearSolvers(ctx);
  chooseSwitching(ctx);
  // The choice of elastic constraints depends on the constraint values at the start, and its
  // result feeds the size computation below.
  selectPenalizedCons(ctx, ctx->c);
  ctx->barNumEqRows = ctx->numEqCons;
  setRelaxEqualities(ctx);
  runState(ctx, fresh);  // relaxation amounts and modes before the layout uses them
  computeBarrierSizes(ctx);
  ctx->kktElimRows = 0;
  ctx->kktElimNnz = 0;
  chooseLinsysForm(ctx);
  missingDiagonals(ctx);
  countBarrierJacobian(ctx);
  ctx->coneKktNnz = 0;
  if (ctx->numSOCones > 0) countSOConeKktNnz(ctx);
  // One entry is enough for the monotone rule 1. Otherwise the capacity follows the iteration
  // limit: 1000 iterations give 1010, and it stops at 100000.
  ctx->filterCap = ctx->barMuruleUsed == 1 ? 1 : std::min(ctx->maxitUsed + 10, 100000);
  ctx->lbfgsDim = directAlgorithm(ctx) ? 2 * ctx->lmsize : 1;
  ctx->lbfgsRows = directAlgorithm(ctx) ? ctx->barLength + ctx->lambdaLength : 1;
  ctx->proxOn = ctx->bar_switchobj != 0 && ctx->objType != -1 ? 1 : 0;
  allocateRunArrays(ctx);
  penaltyWeights(ctx);

  buildBarrierBounds(ctx);
  ctx->tau = 0.995;
  initialMu(ctx);
  // Needs the bounds built above, and comes before the KKT structures, which are assembled from
  // this pattern.
  buildBarrierJacobianStructure(ctx);
  if (ctx->augForm == 3 || ctx->kktForm == 3) buildEliminatedRows(ctx);
  // Where each pair term sits among the Hessian values, before the first Hessian evaluation.
  if (ctx->numCompPairs > 0) {
    ctx->hessExtraBase = ctx->l2ConeVarTotal;  // appended pair entries follow the cone diagonal
    compHessianPositions(ctx);
  }
  if (directAlgorithm(ctx)) {
    buildHessianColumnCounts(ctx);
    buildBarrierHessianPattern(ctx);
  }

  if (ctx->linsolverUsed != kLinsolverQr) {
    // With single storage the augmented matrix is not built separately. The QR solver skips both
    // systems, as it factors the Jacobian itself.
    if (!ctx->singleSysStorage) {
      allocaug(ctx);
      buildaug(ctx);
    }
    if (directAlgorithm(ctx)) {
      barrierKKTalloc(ctx);
      barrierKKTstructure(ctx);
    }
  }

  // The evaluated start becomes the barrier point, and only then can slacks be derived. An
  // undefined start leaves with -1 before that.
  for (int32_t i = 0; i < ctx->n; i++) ctx->barX[i] = ctx->x[i];
  if (checkStartDefined(ctx) != 0) return -1;
  initialSlacks(ctx);
  // The cone blocks start at the identity element, after everything else is in place.
  if ((fresh || ctx->coneMonotoneRerun == 1) && ctx->numSOCones > 0) initSOConeConsStuff(ctx);
  // Marks the request as served, so the next entry does not repeat cone identification because of
  // it.
  if (ctx->coneMonotoneRerun == 1) ctx->coneMonotoneRerun = 2;

  if (fresh) {
    double varMax = 0.0, conMax = 0.0;
    // Measured in user space on the original bounds, so the reported error is not affected by
    // scaling or presolve.
    ctx->initFeasError = ctx->absFeasError = maxBoundViolation(
        ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
        ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
    if (ctx->outlev > 1) printIterHeader(ctx, ctx->outlev, 0, ctx->obj, ctx->absFeasError);
    if (ctx->debug == 1 && ctx->timers) wallTimerStop(ctx->timers, kWallSetup);
  }
  // The test sets strictlyFeasible, which decides further down whether feasible mode can start at
  // once.
  if (ctx->feasModeOn)
    checkFeasibleModePoint(ctx, ctx->barX, ctx->xLoBnds, ctx->xUpBnds, ctx->c, ctx->cLoBnds,
                           ctx->bar_feasmodetol, ctx->bar_feasmodetol, ctx->cUpBnds,
                           ctx->honorbndsUsed, ctx->feasModeActive, &ctx->strictlyFeasible,
                           &ctx->strictlyInsideBounds);
  // Gives the first gaps and residuals. The reset below reads both, so this call must come before
  // it.
  formfcFromValues(ctx, ctx->barX, ctx->c, &ctx->barObjPart, &ctx->barPhi, ctx->barCons, ctx->mu,
                   ctx->obj, ctx->barRowGap, &ctx->numViolatedRows);

  bool reset = false;
  // A strictly feasible start activates the mode immediately and makes all variables honour their
  // bounds. An infeasible start leaves the mode armed but not active.
  if (ctx->feasModeOn && ctx->strictlyFeasible) {
    ctx->altNormalStep = 0;
    ctx->feasModeActive = 1;
    ctx->honorbndsUsed = 1;
    if (ctx->varHonorBnds)
      for (int32_t i = 0; i < ctx->n; i++) ctx->varHonorBnds[i] = 1;
    if (ctx->outlev > 1 && !ctx->feasModeMessageDone) logPrintf(ctx, "Starting feasible mode...\n");
    ctx->feasModeMessageDone = 1;
    reset = true;
  } else if (ctx->honorbndsUsed == 1 || ctx->penaltyActive || ctx->numCompPairs > 0) {
    if (ctx->penaltyActive || ctx->numCompPairs > 0) ctx->altNormalStep = 0;
    reset = true;
  }
  if (reset) {
    // A full step length of 1 keeps the reset from enlarging slacks, and merit mode 0 keeps it
    // from shrinking them towards their gaps outside the exact resets.
    for (int32_t i = 0; i < ctx->barNumTerms; i++) ctx->barSlackAlpha[i] = 1.0;
    resetSlacks(ctx, ctx->barX, &ctx->barPhi, ctx->barCons, ctx->mu, ctx->barRowGap, ctx->barRowLo,
                ctx->barRowUp, ctx->barNumFixed, ctx->barNumEqRows, ctx->barNumBounds,
                ctx->barBoundIsLower, ctx->barNumVars, ctx->barNumRows, ctx->barBoundValue,
                ctx->barBoundVar, ctx->feasModeOn, ctx->feasModeActive, 0);
  }

  // Computed after the reset, which clears residuals; norms taken earlier would overstate the
  // infeasibility of the actual start.
  ctx->resInfNorm = 0.0;
  double sq = 0.0;
  for (int32_t i = 0; i < ctx->lambdaLength; i++) {
    ctx->resInfNorm = std::max(ctx->resInfNorm, fabs(ctx->barCons[i]));
    sq += ctx->barCons[i] * ctx->barCons[i];
  }
  // The reference grows to 100 times the residual norm but not beyond 1e8. A norm of 3 raises a
  // smaller reference to 300.
  if (ctx->barPenaltyruleUsed == 2)
    ctx->refResidual = std::min(1e8, std::max(ctx->refResidual, 100.0 * sqrt(sq)));
  // A feasibility-phase run starts its barrier parameter from the residuals at its start point.
  if (ctx->barRerun && ctx->barPhase == 4) feasPhaseInitialMu(ctx);
  if (ctx->outlev > 1 && ctx->debug == 1 && fresh && ctx->barDebugFiles)
    printBarrierDebugHeaders(ctx, ctx->barDebugFiles, ctx->lambdaLength, 0, ctx->barCons,
                             ctx->obj, ctx->resInfNorm, ctx->mu, ctx->trustRadius,
                             ctx->meritPenalty, ctx->barPhi);

  // Derivatives are formed at the final point, after all changes to slacks and multipliers' start
  // data above. Any nonzero result becomes the return code and ends the run.
  const int32_t formed = formBarrierDerivs(ctx, ctx->barX, ctx->objGrad, ctx->jac, ctx->barGrad,
                                           ctx->barJacVal, ctx->mu, &ctx->gradNormInf);
  ctx->returnCode = formed;
  if (formed != 0) {
    ctx->status = 5;
    if (!ctx->barRerun) closeBarrierDebugFiles(ctx);
    return -1;
  }
  ctx->gradNormInfStart = ctx->gradNormInf;
  // The quasi-Newton update of the first step compares against the gradients at the start.
  if (ctx->quasiNewtonOn) saveGradientsForUpdate(ctx);
  if (ctx->linsolverUsed == kLinsolverQr && factorBarrierJacobianQR(ctx, ctx->barJacVal) != 0) {
    fail(ctx, OBX_RC_INTERNAL_ERROR);
    if (!ctx->barRerun) closeBarrierDebugFiles(ctx);
    return -1;
  }

  // The squared row norms need the finished Jacobian values, so this follows formBarrierDerivs.
  sparseSquareSums(ctx, 0, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                   nullptr, ctx->rowNormSq);
  // The rerun flag is cleared only now, because nearly every step above branches on it. The
  // failure exits leave it set.
  ctx->barRerun = 0;
  ctx->feasExitDecided = 0;
  // Phases 4, 1 and 5 mark an entry, and here they turn into running phases: 4 into 3 for
  // feasibility, 1 and 5 into 2 for optimality.
  if (ctx->barPhase == 4) {
    ctx->barPhase = 3;
    ctx->numPhaseSwitches++;
  } else if (ctx->barPhase == 1 || ctx->barPhase == 5) {
    ctx->barPhase = 2;
    ctx->feasSwitchCount = 0;
  }
  ctx->optPhaseIters = ctx->feasPhaseIters = ctx->feasExitStall = 0;

  double xs = 0.0, varSum = 0.0, conSum = 0.0;
  // Only the variables enter this norm; slacks are left out, so their size does not influence
  // measures relative to it.
  for (int32_t i = 0; i < ctx->barNumVars; i++) xs += ctx->barX[i] * ctx->barX[i];
  ctx->barXNorm = sqrt(xs);
  // Reuses the sum of squares taken after the slack reset. The previous norm gets the same value,
  // so the first comparison sees no change.
  ctx->barConsNorm = ctx->barConsNormPrev = sqrt(sq);
  ctx->sumBoundViol = sumBoundViolation(ctx, ctx->n, ctx->m, ctx->x, ctx->xLoBnds, ctx->xUpBnds,
                                        ctx->c, ctx->cLoBnds, ctx->cUpBnds, &varSum, &conSum);

  // The shift applies with initial point option 1 in the first iteration, or after a requested
  // restart of the direct algorithm. Algorithm 2 also gets a very large trust radius in the first
  // case, so the first step is not cut short.
  ctx->slackShiftMode = 0;
  if (ctx->barInitptUsed == 1) {
    if (ctx->numIters == 0) {
      ctx->slackShiftMode = 1;
      if (ctx->algorithmUsed == 2) ctx->trustRadius = 1e20;
    } else if (ctx->restartRequested && directAlgorithm(ctx)) {
      ctx->slackShiftMode = 1;
    }
  }
  return 0;
}
