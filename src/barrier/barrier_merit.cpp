// Exact-penalty merit function M(x; nu) = phi(x) + nu ||c(x)|| of the interior-point line search:
// the local model of a step with the penalty update, the actual reduction at a trial point with
// its safeguarded penalty increases, the reduction ratios and the flexible lower penalty.
#include "barrier/barrier_merit.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "barrier/barrier_forms.h"
#include "core/debug_files.h"
#include "core/feasibility.h"
#include "eval/complementarity.h"
#include "linalg/blas.h"

namespace {

// Judges a step of the interior-point loop by comparing a predicted with an actual drop of the
// merit value, all state living in the context. meritModel goes first: it picks the penalty and
// leaves predRed, which later steps divide by. trialMerit then resets the slacks and has
// actualReduction measure the drop, possibly raising penalties to accept or reject the trial.
// reductionRatios turns the drops into ratios, and flexPenaltyLowUpdate relies on those ratios, so
// it must come after it.
constexpr double kEps = DBL_EPSILON;  // 2^-52
constexpr double kAccept = 1e-8;      // sufficient fraction of the predicted reduction
constexpr double kTiny = 2.22e-15;
constexpr int32_t kTinyRatioLimit = 5;
constexpr int32_t kFlexRule = 2;
// The base of the geometric step of the flexible lower penalty.
constexpr double kFlexBase = 2.7182812;

// Under this rule a lower and a higher penalty are kept beside meritPenalty, and a trial may pass
// on the lower one.
bool flexRule(const OBX_context *ctx) { return ctx->barPenaltyruleUsed == kFlexRule; }
bool hasElastic(const OBX_context *ctx) { return ctx->numElasticVars > 0; }

double norm2(const double *v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

double dot(const double *a, const double *b, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; i++) s += a[i] * b[i];
  return s;
}

// Silent unless debug is 1, outlev is positive and the summary file is open.
void meritWarning(OBX_context *ctx, bool direct, double pred) {
  if (ctx->debug != 1 || ctx->outlev <= 0 || ctx->barDebugFiles == nullptr) return;
  FILE *f = ctx->barDebugFiles->files[kBarDebugSummary];
  if (f == nullptr) return;
  if (direct)
    fprintf(f, "WARNING: increase direction for merit! pred = %e\n", pred);
  else
    fprintf(f, "WARNING: negative predicted reduction! pred = %e\n", pred);
}

// Ratio of one actual reduction to predRed; two negligible reductions count as a full one a few
// times per solve.
double ratioOf(OBX_context *ctx, double a) {
  // With both numbers at rounding level the quotient would be noise and could reject a converged
  // step. Each call that takes this branch uses up one count, so one reductionRatios call under
  // the flexible rule can spend several.
  if (fabs(a) < kTiny && fabs(ctx->predRed) < kTiny && ctx->tinyRatioCount < kTinyRatioLimit) {
    ctx->tinyRatioCount++;
    return 1.0;
  }
  // A predicted reduction that is not positive gives 0, which fails the kAccept test instead of
  // flipping the sign of the ratio.
  return ctx->predRed > 0.0 ? a / ctx->predRed : 0.0;
}

// nu needed for the trial to reach the sufficient fraction of predRed.
double penaltyNeededFor(const OBX_context *ctx) {
  // Solves actualRedObj + nu * actualRedCons = kAccept * predRed for nu, so callers must rule out
  // actualRedCons = 0. With predRed = 1, objective part -2 and constraint part 0.5, nu is about 4
  // and larger values pass. If the constraint part is negative, the result is instead the largest
  // nu that still passes.
  return (kAccept * ctx->predRed - ctx->actualRedObj) / ctx->actualRedCons;
}

void recomputeReductions(OBX_context *ctx) {
  ctx->actualRedLow = ctx->actualRedObj + ctx->meritPenaltyLow * ctx->actualRedCons;
  ctx->actualRedHigh = ctx->actualRedObj + ctx->meritPenaltyHigh * ctx->actualRedCons;
  ctx->actualRed = ctx->actualRedObj + ctx->meritPenalty * ctx->actualRedCons;
}

// Raises the lower penalty (and with it the others) to nuNeed, capped at 1e5 times the old
// value unless uncapped.
void raiseLowerPenalty(OBX_context *ctx, bool capped) {
  // The factor 1.1 goes just past the break-even penalty. When the violation grew, that turns a
  // passing trial into a failing one: parts 2 and -0.5 break even near 4, and at 4.4 the reduction
  // is -0.2.
  const double need = 1.1 * penaltyNeededFor(ctx);
  // Written as a negation so that a NaN need also leaves the penalties alone.
  if (!(need > ctx->meritPenaltyLow)) return;
  double low = std::min(need, 1e16);
  if (capped) low = std::min(low, 1e5 * ctx->meritPenaltyLow);
  ctx->meritPenaltyLow = low;
  ctx->meritPenaltyHigh = std::max(ctx->meritPenalty, low);
  ctx->penaltyParam = std::max(ctx->penaltyParam, low);
  ctx->meritPenalty = std::max(ctx->meritPenalty, ctx->penaltyParam);
  // The three reductions were computed with the old penalties and must follow the new ones before
  // the caller tests them again.
  recomputeReductions(ctx);
}

// Violation v of the trial point: user bounds and constraints (user-space arrays left by the
// evaluation), and complementarity pairs at barXTrial.
double trialViolation(OBX_context *ctx) {
  double varMax = 0.0, conMax = 0.0;
  // Without a constraint array the constraint count is passed as 0, so only the variable bounds
  // are measured.
  double v = maxBoundViolation(ctx, ctx->app_n, ctx->app_c ? ctx->app_m : 0, ctx->app_x,
                               ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c, ctx->app_cLoBnds,
                               ctx->app_cUpBnds, &varMax, &conMax);
  if (ctx->numCompPairs > 0) v = std::max(v, compError(ctx, ctx->barXTrial));
  return v;
}

}  // namespace

void meritModel(OBX_context *ctx) {
  // In this watchdog state the model and penalties already in the context stay in force.
  if (ctx->watchdogState == 2) return;
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const bool direct = ctx->directStepOk != 0;
  const bool flex = flexRule(ctx);
  const double alpha = ctx->stepLength, alphaP = ctx->alphaP;
  const double nuPrev = ctx->penaltyParam;
  const double *d = ctx->barDx;
  const double consNorm = NL > 0 ? norm2(ctx->barCons, NL) : 0.0;

  // Only the direct step computes cred here, as the part of the constraint norm its step removes;
  // for the other step cred must be set before the call.
  if (direct) ctx->cred = alphaP * alpha * consNorm;
  // h is the first-order change of phi over the step and q its curvature term, which counts as 0
  // when there is no product vector cgHvWork.
  const double h = alpha * dot(ctx->barGrad, d, NV);
  const double q = ctx->cgHvWork ? alpha * alpha * dot(d, ctx->cgHvWork, NV) : 0.0;
  // The direct step does not take the quadratic model at face value: negative curvature is
  // dropped, since it would promise extra decrease, and positive curvature is capped. With h =
  // 0.001 and q = 10 the cap 1000 h = 1 replaces 5, giving predObj = -1.001.
  if (!direct) {
    ctx->predObj = -h - 0.5 * q;
  } else if (q < 0.0) {
    ctx->predObj = -h;
  } else if (h >= kEps) {
    ctx->predObj = -h - std::min(0.5 * q, 1000.0 * h);
  } else {
    // A positive cap here keeps nuTrial below at most 1000 times the old penalty. With nuPrev = 2,
    // cred = 0.3 and h = -1 the cap is 401, so predObj is at least -400 and nuTrial at most 1.5 *
    // 400 / 0.3 = 2000.
    ctx->predObj = -h - std::min(0.5 * q, std::max(0.0, 1000.0 * nuPrev * ctx->cred / 1.5 - h));
  }
  ctx->meritSlope = alpha * alphaP > 0.0 ? h / (alpha * alphaP) : 0.0;

  double nu;
  bool descent = true;
  double pred = 0.0;
  if (NL == 0) {
    nu = 0.0;
    ctx->predRed = ctx->predObj;
    // Keeps the sign but moves the value away from zero, because the ratios divide by it.
    if (fabs(ctx->predRed) < kEps) ctx->predRed = ctx->predRed < 0.0 ? -kEps : kEps;
  } else if (ctx->cred <= 0.0) {
    // No penalty can improve the prediction when the step does not reduce the constraints, so the
    // old one is kept and the objective part alone decides descent.
    ctx->cred = 0.0;
    nu = nuPrev;
    ctx->predRed = ctx->predObj;
    pred = ctx->predObj;
    descent = ctx->predObj >= 0.0;
  } else {
    // The factor 1.5 leaves at least a third of nu * cred as predicted reduction. For predObj = -2
    // and cred = 1, nuTrial is 3 and the prediction is 3 - 2 = 1.
    double nuTrial = -1.5 * ctx->predObj / ctx->cred;
    // A corrected direct step that still asks for such a huge penalty is reported as unusable.
    // This function only clears descentOk, so it must be set before the call.
    if (direct && ctx->directCorrections > 0 && nuTrial >= std::max(nuPrev, 1e10))
      ctx->descentOk = 0;
    // Lifts small penalties toward 1% of penaltyWeight, but by no more than a factor of 1000. With
    // penaltyWeight = 100, nuTrial = 0.5 becomes 1, while 1e-5 becomes only 0.01.
    if ((direct || ctx->penaltyActive) && ctx->switchEnabled == 0)
      nuTrial = std::max(nuTrial, std::min(0.01 * ctx->penaltyWeight, 1000.0 * nuTrial));
    // Taken before the lower penalty may drop below, so the upper one is not less than the old
    // lower one.
    if (flex) ctx->meritPenaltyHigh = std::max(ctx->meritPenaltyLow, nuTrial);
    // The penalty may fall only on the first pass of a subproblem, and then not below refResidual.
    // Later passes keep at least the old value, so that steps are compared under a merit function
    // that does not loosen.
    bool mayDecrease = ctx->subproblemPasses == 0;
    if (!direct)
      mayDecrease = mayDecrease && ctx->normalStepNormSq < 0.08 * ctx->trustRadius &&
                    ctx->resInfNorm < 1000.0 * ctx->muMerit && ctx->refResidual < nuPrev;
    if (mayDecrease) {
      nu = std::max(ctx->refResidual, nuTrial);
      if (flex) ctx->meritPenaltyLow = std::min(ctx->meritPenaltyLow, nu);
    } else {
      nu = std::max(nuPrev, nuTrial);
    }
    // The flexible rule tests descent with the higher penalty, although nu is what becomes
    // meritPenalty.
    const double nuUsed = flex ? ctx->meritPenaltyHigh : nu;
    pred = nuUsed * ctx->cred + ctx->predObj;
    descent = pred >= 0.0;
    // A positive floor keeps the later division defined even when descent failed; descent is
    // judged on the unfloored value.
    ctx->predRed = std::max(kEps, pred);
  }
  ctx->meritSlope -= nu * consNorm;
  ctx->meritPenalty = nu;
  // With a single penalty the lower one equals it, so the tests on max(actualRed, actualRedLow) in
  // actualReduction reduce to one value.
  if (!flex) ctx->meritPenaltyLow = nu;
  if (!descent) {
    ctx->descentOk = 0;
    meritWarning(ctx, direct, pred);
  }
}

// Expects barPhiTrial, barConsTrial and the user-space arrays to belong to the trial point. It may
// change the penalties as a side effect, so calling it twice need not give the same result.
void actualReduction(OBX_context *ctx) {
  const int32_t NL = ctx->lambdaLength;
  const bool flex = flexRule(ctx);
  const bool rows = NL > 0;
  ctx->consNormTrial = rows ? norm2(ctx->barConsTrial, NL) : 0.0;
  if (ctx->app_x != nullptr) {
    double varSum = 0.0, conSum = 0.0;
    ctx->sumBoundViol = sumBoundViolation(ctx, ctx->app_n, ctx->app_c ? ctx->app_m : 0, ctx->app_x,
                                          ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_c,
                                          ctx->app_cLoBnds, ctx->app_cUpBnds, &varSum, &conSum);
  }
  // In this watchdog state the trial is compared with the stored reference point, not with the
  // current iterate.
  const bool watchdog = ctx->watchdogState == 2;
  const double phiRef = watchdog ? ctx->watchdogPhi : ctx->barPhi;
  const double consRef = watchdog ? ctx->watchdogConsNorm : ctx->barConsNorm;
  double nu = ctx->meritPenalty;
  ctx->meritCurrent = nu * consRef + phiRef;
  ctx->meritTrial = nu * ctx->consNormTrial + ctx->barPhiTrial;
  ctx->actualRedObj = phiRef - ctx->barPhiTrial;
  ctx->actualRedCons = consRef - ctx->consNormTrial;

  // Without constraint rows the penalty has no effect, so the reductions coincide and none of the
  // penalty rules below apply.
  if (!rows) {
    ctx->actualRed = ctx->actualRedLow = ctx->actualRedHigh = ctx->actualRedObj;
    if (flex) ctx->actualRedNu = ctx->actualRed;
    return;
  }
  recomputeReductions(ctx);
  // A trial that fails under the current penalty gets a second chance under the larger
  // penaltyParam, adopted only if the reduction then becomes positive.
  if (!flex && ctx->actualRed < 0.0 && ctx->penaltyParam > nu &&
      ctx->actualRedObj + ctx->penaltyParam * ctx->actualRedCons > 0.0) {
    nu = ctx->meritPenalty = ctx->penaltyParam;
    ctx->actualRed = ctx->actualRedObj + nu * ctx->actualRedCons;
  }
  const double E = ctx->absFeasError;
  const double v = trialViolation(ctx);
  const bool feasPhase = ctx->feasPhaseActive != 0;
  const double threshold = kAccept * ctx->predRed;

  // Increase for tiny reductions.
  if ((flex || feasPhase) && !hasElastic(ctx) &&
      std::max(ctx->actualRed, ctx->actualRedLow) < threshold && consRef > kTiny && E > kTiny) {
    const double feasScale = ctx->absFeasErrorScale > 0.0 ? ctx->absFeasErrorScale : 1.0;
    const double optScale = ctx->absOptErrorScale > 0.0 ? ctx->absOptErrorScale : 1.0;
    // P is at most 1e-5 and shrinks with the errors, so progress is asked for in proportion to
    // what is left.
    const double P = 1e-5 * std::min(1.0, std::max(E / feasScale, ctx->absOptError / optScale));
    // Both the constraint norm and the trial violation must really have dropped. With E = 0.5,
    // unit scales, absOptError below 0.5 and consRef = 1, P is 5e-6, so the drops must reach 1e-5
    // and 7.5e-6. This also makes the divisor in penaltyNeededFor positive.
    if (ctx->actualRedCons >= (consRef + 1.0) * P && E - v >= P * (E + 1.0)) {
      const double nuNew = 1.1 * penaltyNeededFor(ctx);
      // A larger jump than 1e5 times is refused outright, not cut back to the limit.
      if (nuNew > nu && nuNew <= std::min(1e5 * nu, 1e16)) {
        nu = ctx->meritPenalty = nuNew;
        ctx->actualRed = ctx->actualRedObj + nuNew * ctx->actualRedCons;
      }
    }
  }

  // Raise of the lower penalty when the trial point is much more infeasible than allowed.
  const bool afterFeasPhase =
      !feasPhase && ctx->numPhaseSwitches > 0 && ctx->runAcceptedIters == 0;
  const bool raiseRule = flex ? !hasElastic(ctx) : (feasPhase || afterFeasPhase);
  // Only a trial that would pass is looked at: raising the penalty here serves to turn it down.
  if (raiseRule && std::max(ctx->actualRed, ctx->actualRedLow) >= threshold) {
    bool much = false;
    if (!feasPhase) {
      // The limits are relative with an absolute floor: E = 1e-6 allows a violation below
      // max(0.001, 0.1) = 0.1.
      much = (ctx->initFeasError < 0.001 && v >= std::max(1.0, 1e5 * ctx->initFeasError)) ||
             (E < 0.001 && v >= std::max(0.001, 1e5 * E)) ||
             (afterFeasPhase && v >= std::max(0.001, 1000.0 * E));
    } else {
      much = ctx->consNormTrial >= std::max(1e-4, 10.0 * consRef) ||
             v >= std::max(0.001, 1000.0 * E);
    }
    if (much && ctx->actualRedCons != 0.0) raiseLowerPenalty(ctx, true);
  }

  // Stay-feasible target once a feasible point was met.
  if (ctx->barFeasibleUsed == 4 && !hasElastic(ctx) &&
      std::max(ctx->actualRed, ctx->actualRedLow) >= threshold && ctx->everFeasible &&
      ctx->actualRedCons != 0.0 && ctx->app_x != nullptr &&
      !isFeasiblePoint(ctx, ctx->app_n, ctx->app_c ? ctx->app_m : 0, ctx->app_x,
                       ctx->app_xLoBnds, ctx->app_xUpBnds, v, ctx->feasTarget, ctx->app_c,
                       ctx->app_cLoBnds, ctx->app_cUpBnds))
    raiseLowerPenalty(ctx, false);

  // The value at meritPenalty is saved before actualRed becomes the better of the two, since
  // reductionRatios needs to know which penalty let the trial pass.
  if (flex) {
    ctx->actualRedNu = ctx->actualRed;
    ctx->actualRed = std::max(ctx->actualRed, ctx->actualRedLow);
  }
}

void reductionRatios(OBX_context *ctx) {
  // A restored watchdog point with no step has nothing to compare and counts as a full success.
  if (ctx->watchdogRestored && ctx->stepLength <= 0.0) {
    ctx->meritReductionRatio = 1.0;
    return;
  }
  ctx->meritReductionRatio = ratioOf(ctx, ctx->actualRed);
  if (!flexRule(ctx)) return;
  ctx->redRatioNu = ratioOf(ctx, ctx->actualRedNu);
  ctx->redRatioHigh = ratioOf(ctx, ctx->actualRedHigh);
  ctx->redRatioLow = ratioOf(ctx, ctx->actualRedLow);
  const bool accepted = ctx->meritReductionRatio >= kAccept || ctx->lsTinyAccept;
  // True when the trial passed only thanks to the lower penalty while the constraint norm grew;
  // such increases are summed over consecutive steps.
  if (accepted && ctx->redRatioNu < kAccept && ctx->redRatioLow >= kAccept &&
      ctx->actualRedCons < 0.0) {
    const double increase = -ctx->actualRedCons;
    // From the second such step on, the summed growth is limited. With barConsNorm = 0.001 the
    // budget is 1, and it applies only while the point is still clearly infeasible.
    if (ctx->consIncreaseCount >= 1 &&
        ctx->consIncreaseSum + increase > 1000.0 * std::max(ctx->barConsNorm, 1e-6) &&
        ctx->absFeasError > 0.001) {
      ctx->meritReductionRatio = kAccept;
      // With a negative actualRedCons this is the largest lower penalty under which the step still
      // just passes, so the step stays accepted while further growth becomes harder.
      ctx->meritPenaltyLow = std::min(ctx->meritPenalty,
                                      std::max(ctx->meritPenaltyLow, penaltyNeededFor(ctx)));
      ctx->actualRedLow = ctx->actualRedObj + ctx->meritPenaltyLow * ctx->actualRedCons;
      ctx->redRatioLow = ratioOf(ctx, ctx->actualRedLow);
      ctx->actualRed = kAccept * ctx->predRed;
      ctx->consIncreaseCount = 0;
      ctx->consIncreaseSum = 0.0;
    } else {
      ctx->consIncreaseSum += increase;
      ctx->consIncreaseCount++;
    }
  } else {
    ctx->consIncreaseCount = 0;
    ctx->consIncreaseSum = 0.0;
  }
  ctx->penaltyNeeded = -1.0;
}

void flexPenaltyLowUpdate(OBX_context *ctx) {
  ctx->actualRed = std::max(ctx->actualRedHigh, kAccept * ctx->predRed);
  ctx->meritReductionRatio = std::max(ctx->redRatioHigh, kAccept);
  // The lower penalty moves only when the step passes at meritPenalty but fails at the lower one.
  if (!(ctx->redRatioNu >= kAccept && ctx->redRatioLow < kAccept)) return;
  const double nu = ctx->meritPenalty;
  const double t = ctx->actualRedCons != 0.0 ? std::min(nu, penaltyNeededFor(ctx)) : nu;
  ctx->penaltyNeeded = t;
  const double a = std::max(kEps, ctx->meritPenaltyLow);
  // Moves a fifth of the way from a to t on a logarithmic scale, about a * (t / a)^0.2: from a = 1
  // with t = 32 it reaches about 2. The next line guarantees some progress, and nu stays the
  // ceiling.
  double c = pow(kFlexBase, log(a) + 0.2 * log(t / a));
  c = std::max(c, ctx->meritPenaltyLow + 1e-4);
  ctx->meritPenaltyLow = std::min(nu, c);
}

// Tries up to two slack resets and keeps the second one whatever its outcome.
void trialMerit(OBX_context *ctx) {
  if (ctx->barNumTerms == 0) {
    actualReduction(ctx);
    return;
  }
  const int32_t NX = ctx->barNumVars, NL = ctx->lambdaLength;
  const int32_t numSlacks = ctx->barNumTerms + ctx->coneDimTotal;
  if (ctx->directStepOk == 0)
    for (int32_t i = 0; i < ctx->barNumTerms; i++) ctx->barSlackAlpha[i] = 1.0;
  const bool lpOrQp = ctx->problemClass == 1 || ctx->isQP;

  ctx->trialResNormSq = 0.0;
  for (int32_t i = 0; i < NL; i++) {
    ctx->trialResSq[i] = ctx->barConsTrial[i] * ctx->barConsTrial[i];
    ctx->trialResNormSq += ctx->trialResSq[i];
  }
  // Saved state for the second try with the other slack reset.
  double *slacks = ctx->barXTrial + NX;
  // meritSaveWork must hold numSlacks + NL doubles: the slacks first, then the row gaps.
  double *savedSlacks = ctx->meritSaveWork;
  double *savedGap = ctx->meritSaveWork + numSlacks;
  double savedHigh = 0.0, savedPhi = 0.0, savedParam = 0.0, savedNu = 0.0, savedLow = 0.0;
  double savedResNormSq = ctx->trialResNormSq;
  if (!lpOrQp) {
    std::copy(slacks, slacks + numSlacks, savedSlacks);
    std::copy(ctx->barRowGap, ctx->barRowGap + NL, savedGap);
    savedHigh = ctx->meritPenaltyHigh;
    savedPhi = ctx->barPhiTrial;
    savedParam = ctx->penaltyParam;
    savedNu = ctx->meritPenalty;
    savedLow = ctx->meritPenaltyLow;
  }
  auto reset = [ctx](int32_t mode) {
    resetSlacks(ctx, ctx->barXTrial, &ctx->barPhiTrial, ctx->barConsTrial, ctx->mu,
                ctx->barRowGap, ctx->barRowLo, ctx->barRowUp, ctx->barNumFixed,
                ctx->barNumEqRows, ctx->barNumBounds, ctx->barBoundIsLower, ctx->barNumVars,
                ctx->barNumRows, ctx->barBoundValue, ctx->barBoundVar, ctx->feasModeOn,
                ctx->feasModeActive, mode);
  };
  reset(0);
  actualReduction(ctx);
  // Linear and quadratic problems stop after one try, which is why no state was saved for them
  // above.
  if ((ctx->predRed > 0.0 && ctx->actualRed >= kAccept * ctx->predRed) || lpOrQp) return;

  std::copy(savedSlacks, savedSlacks + numSlacks, slacks);
  std::copy(ctx->barConsTrialCopy, ctx->barConsTrialCopy + NL, ctx->barConsTrial);
  std::copy(savedGap, savedGap + NL, ctx->barRowGap);
  // actualReduction may have raised the penalties during the first try; without restoring them the
  // second would be judged by a stricter merit function.
  ctx->meritPenaltyHigh = savedHigh;
  ctx->barPhiTrial = savedPhi;
  ctx->penaltyParam = savedParam;
  ctx->meritPenalty = savedNu;
  ctx->meritPenaltyLow = savedLow;
  ctx->trialResNormSq = savedResNormSq;
  for (int32_t i = 0; i < NL; i++) ctx->trialResSq[i] = ctx->barConsTrial[i] * ctx->barConsTrial[i];
  reset(1);
  actualReduction(ctx);
}
