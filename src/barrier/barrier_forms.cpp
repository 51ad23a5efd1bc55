/*
 * Evaluates the barrier problem at one point, moves its slacks, and tests whether a point lies
 * strictly inside its bounds. The evaluation turns objective and constraint values into a barrier
 * objective, a residual per barrier row and a signed gap per row that owns a slack. The reset then
 * reads those gaps, so they must come from the same x, and it corrects objective and residuals
 * incrementally instead of evaluating again. Slack columns sit in one fixed order that both passes
 * rely on: row slacks, cone slacks, then bound slacks. The running sum of squared residuals in the
 * context is shared state that a reset updates along with the entries it changes.
 */
#include "barrier/barrier_forms.h"

#include <math.h>

#include <algorithm>

#include "barrier/barrier_layout.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "eval/eval_wrappers.h"
#include "linalg/socone.h"
#include "presolve/space_mapping.h"

namespace {

// Distance a variable must keep from both its bounds before an undefined evaluation makes formfc
// start honouring those bounds.
constexpr double kHonorMargin = 1e-4;
// Lower limit on the target to which the merit rule may shrink a slack, which keeps the logarithm
// of the new slack finite.
constexpr double kMinTarget = 5e-16;

void logSlackError(OBX_context *ctx, int32_t column, double s) {
  if (ctx->debug == 1) logPrintf(ctx, "ERROR: non-positive slack: %d, %g <formfc>\n", column, s);
}

// Objective part F at x from the internal objective value f.
double objectivePart(OBX_context *ctx, const double *x, double f) {
  const int32_t n = ctx->n;
  double F = f;
  if (ctx->penaltyActive) {
    // Without a penalty the objective part starts from f itself. With one it starts from the
    // weighted f, or from zero in the feasibility phase, where only a proximal term may replace
    // it.
    if (ctx->feasPhaseActive) {
      F = 0.0;
      if (ctx->barPhase == 3 && ctx->proxCenter) {
        double sum = 0.0;
        for (int32_t j = 0; j < n; j++) {
          const double d = x[j] - ctx->proxCenter[j];
          if (ctx->proxWork) ctx->proxWork[j] = d;
          if (ctx->bar_switchobj == 1)
            sum += d * d;
          else if (ctx->bar_switchobj == 2)
            sum += (ctx->proxDiag ? ctx->proxDiag[j] : 1.0) * d * d;
        }
        // The scale enters squared here because it multiplies each difference. With weight 2,
        // scale 0.5 and a squared distance of 4, the term is 0.5 * 2 * 0.25 * 4 = 1.
        if (ctx->bar_switchobj == 1) F = 0.5 * ctx->proxWeight * ctx->proxScale * ctx->proxScale * sum;
        if (ctx->bar_switchobj == 2) F = 0.5 * ctx->proxWeight * sum;
      }
    } else {
      F = ctx->penaltyObjWeight * f;
    }
  }
  double elastic = 0.0;
  // Elastic variables lie between the n model variables and the relaxation columns. Their plain
  // sum measures the violation they absorb, which assumes they stay positive.
  for (int32_t j = n; j < ctx->barRelaxColStart; j++) elastic += x[j];
  F += ctx->penaltyWeight * elastic;
  if (ctx->hasCompCons && ctx->numCompPairs > 0) {
    double P = 0.0;
    for (int32_t k = 0; k < ctx->numCompPairs; k++) P += x[ctx->compVars1[k]] * x[ctx->compVars2[k]];
    // The unweighted product is kept before the penalty is applied, so the complementarity measure
    // does not depend on the current penalty. In the feasibility phase the product enters with
    // weight one.
    ctx->compProductValue = P;
    if (!ctx->feasPhaseActive) P *= ctx->compPenalty;
    ctx->compPenaltyTerm = P;
    F += P;
  }
  return F;
}

// Slack s of term with column col: φ -= μ log s, or the message when s is not positive.
void addSlackLog(OBX_context *ctx, int32_t col, double s, double mu, double *phi) {
  // The logarithm is undefined here, so the term is left out of phi and the caller gets no error
  // code.
  if (s <= 0.0)
    logSlackError(ctx, col, s);
  else
    *phi -= mu * log(s);
}

}  // namespace

// Builds residuals in passes over resOut: raw constraint values, elastic and relaxation terms,
// then right-hand sides and slacks. The order matters because later passes modify what earlier
// ones stored. The count covers inequality rows and variable bounds that are met with equality or
// violated; cone rows do not enter it.
void formfcFromValues(OBX_context *ctx, const double *x, const double *c, double *objPartOut,
                      double *phiOut, double *resOut, double mu, double f, double *gapOut,
                      int32_t *countOut) {
  const int32_t n = ctx->n, NE = ctx->barNumEqRows, NS = ctx->barNumSlacks;
  const int32_t NX = ctx->barNumVars, NC = ctx->barNumRows, nf = ctx->barNumFixed;
  const int32_t D = ctx->coneDimTotal, Q = ctx->l2ConeVarTotal;
  for (int32_t i = 0; i < ctx->m; i++) resOut[ctx->barRowOfCon[i]] = c[i];
  for (int32_t k = 0; k < ctx->numL2Cones; k++) {
    const double *y = x + NX - Q + ctx->l2ConeStart[k];
    double tail = 0.0;
    for (int32_t a = 1; a < ctx->l2ConeSize[k]; a++) tail += y[a] * y[a];
    // Replaces the raw value copied above by the quadratic form, which is negative inside the
    // cone. For y = (2, 1, 1) it is 1 + 1 - 4 = -2.
    resOut[ctx->barRowOfCon[ctx->l2ConeCon[k]]] = tail - y[0] * y[0];
  }
  const double F = objectivePart(ctx, x, f);
  *objPartOut = F;
  double phi = F;
  int32_t col = n;
  // col advances through the elastic columns in the order of penalizedCons, so that list and the
  // column layout must agree. Kind 4 uses two neighbouring columns, one for each direction of
  // violation; the other handled kinds use one.
  for (int32_t k = 0; k < ctx->numPenalizedCons; k++) {
    const int32_t con = ctx->penalizedCons[k];
    const int32_t row = ctx->barRowOfCon[con];
    const int32_t kind = ctx->conType[con];
    if (kind == 1 || kind == 3) {
      resOut[row] += x[col++];
    } else if (kind == 2 || kind == kConKindL2) {
      resOut[row] -= x[col++];
    } else if (kind == 4) {
      resOut[row] += -x[col] + x[col + 1];
      col += 2;
    }
  }
  if (ctx->relaxEqualities)
    for (int32_t j = 0; j < ctx->numEqCons; j++) resOut[j] -= x[ctx->barRelaxColStart + j];
  for (int32_t j = 0; j < NE; j++) resOut[j] -= ctx->barRowLo[j];

  int32_t violated = 0;
  for (int32_t j = NE; j < NE + NS; j++) {
    const double s = x[NX + j - NE];
    // A finite lower limit takes precedence over an upper one. With limit 1, value 3 and slack 1.5
    // the gap is 2 and the residual 0.5.
    if (ctx->barRowLo[j] > -ctx->bndrange) {
      if (ctx->barRowLo[j] >= resOut[j]) violated++;
      gapOut[j] = resOut[j] - ctx->barRowLo[j];
      resOut[j] = gapOut[j] - s;
    } else if (ctx->barRowUp[j] < ctx->bndrange) {
      if (ctx->barRowUp[j] <= resOut[j]) violated++;
      // The gap keeps its sign, negative when the row holds, and only the residual is flipped.
      // With limit 5, value 3 and slack 1.5 the gap is -2 and the residual 2 - 1.5 = 0.5.
      gapOut[j] = resOut[j] - ctx->barRowUp[j];
      resOut[j] = -gapOut[j] - s;
    }
    addSlackLog(ctx, NX + j - NE, s, mu, &phi);
  }
  if (ctx->numSOCones > 0) {
    // Cone rows: gap A x + b, residual gap − s, and the log-determinant barrier of each cone.
    const int32_t first = NE + NS;
    // The product holds only the linear part of the cone map, so the constants are added before
    // the slack is subtracted.
    SOConeMapProduct(ctx, x, gapOut + first);
    for (int32_t r = 0; r < D; r++) {
      gapOut[first + r] += ctx->coneConst[r];
      resOut[first + r] = gapOut[first + r] - x[NX + NS + r];
    }
    TempArray<double> det(ctx, static_cast<uint64_t>(ctx->numSOCones));
    SOConeDet(ctx, x + NX + NS, det.get());
    for (int32_t k = 0; k < ctx->numSOCones; k++) phi -= 0.5 * mu * log(det[k]);
  }
  if (ctx->numL2Cones > 0) {
    const int32_t first = NE + NS;
    // The triplet loop below accumulates, so entries left from an earlier point must be cleared
    // first.
    for (int32_t r = first; r < first + Q; r++) gapOut[r] = 0.0;
    for (int64_t e = 0; e < ctx->l2ConeNnz; e++)
      gapOut[first + ctx->l2MapRow[e]] += ctx->l2MapVal[e] * x[ctx->l2MapCol[e]];
    for (int32_t a = 0; a < Q; a++) {
      if (ctx->l2MapConst) gapOut[first + a] += ctx->l2MapConst[a];
      resOut[first + a] = gapOut[first + a] - x[NX - Q + a];
    }
  }
  for (int32_t j = 0; j < nf; j++) resOut[NC + j] = x[ctx->barFixedVar[j]] - ctx->barFixedValue[j];
  for (int32_t k = 0; k < ctx->barNumBounds; k++) {
    const int32_t row = NC + nf + k, sc = NX + NS + D + k;
    const double xv = x[ctx->barBoundVar[k]], bv = ctx->barBoundValue[k];
    const double d = xv - bv;
    double r;
    if (ctx->barBoundIsLower[k]) {
      if (xv <= bv) violated++;
      r = d;
    } else {
      if (xv >= bv) violated++;
      r = -d;
    }
    // Stores x minus the bound for lower and upper bounds alike. resetSlacks negates it for upper
    // bounds, so changing the sign here would break the reset.
    gapOut[row] = d;
    resOut[row] = r - x[sc];
    addSlackLog(ctx, sc, x[sc], mu, &phi);
  }
  *countOut = violated;
  *phiOut = phi;
}

// Copies x into the internal space, evaluates in user space, and maps back before looking at the
// result, so the context returns to internal space on failure too. Apart from 0, the codes -502,
// -402 and -412 also continue to the forms.
int formfc(OBX_context *ctx, const double *x, double *phiOut, double *resOut) {
  ctx->evalDefined = 1;
  ctx->status = 1;
  for (int32_t i = 0; i < ctx->n; i++) ctx->x[i] = x[i];
  toUserSpace(ctx, ctx->presolveData);
  double *values = ctx->isLsq ? ctx->app_rsd : ctx->app_c;
  double *jac = ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac;
  const int result = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, values, ctx->app_objGrad, jac,
                                   ctx->userParams);
  toInternalSpace(ctx, ctx->presolveData);
  if (result != 0 && result != -502 && result != -402 && result != -412) return 1;
  // After an undefined evaluation, variables that are well inside their bounds are marked to stay
  // there. One at 0.5 in [0, 1] is marked; one at 0.00005 is not, since its distance is below the
  // margin.
  if (!ctx->evalDefined && ctx->numVarBounds > 0 && ctx->varHonorBnds) {
    for (int32_t i = 0; i < ctx->n; i++) {
      if (ctx->varBndType[i] == 4) continue;
      if (x[i] - ctx->xLoBnds[i] > kHonorMargin && ctx->xUpBnds[i] - x[i] > kHonorMargin) {
        ctx->varHonorBnds[i] = 1;
        ctx->honorbndsUsed = 1;
      }
    }
  }
  if (ctx->feasModeOn) {
    // Entering the mode requires a margin of bar_feasmodetol, while staying in it only requires
    // strict feasibility, hence a tolerance of zero.
    const double tol = ctx->feasModeActive ? 0.0 : ctx->bar_feasmodetol;
    checkFeasibleModePoint(ctx, x, ctx->xLoBnds, ctx->xUpBnds, ctx->c, ctx->cLoBnds, tol, tol,
                           ctx->cUpBnds, ctx->honorbndsUsed, ctx->feasModeActive,
                           &ctx->strictlyFeasible, &ctx->strictlyInsideBounds);
  }
  formfcFromValues(ctx, x, ctx->c, &ctx->barObjPartTrial, phiOut, resOut, ctx->mu, ctx->obj,
                   ctx->barRowGap, &ctx->numViolatedRows);
  return 0;
}

namespace {

// One slack reset: the state shared by every term of a call.
struct SlackReset {
  OBX_context *ctx;
  double *x;
  double *phi;
  double *res;
  double mu;
  double nu;
  double tau;
  // Norm of all residuals, refreshed by setResSq whenever one entry changes, so later slacks are
  // judged against the moves already made.
  double rho;
  bool enlarge;
  int32_t meritMode;

  double resSq(int32_t row) const { return ctx->trialResSq ? ctx->trialResSq[row] : 0.0; }
  void setResSq(int32_t row, double v) {
    if (!ctx->trialResSq) return;
    // Swaps one row's share of the sum instead of summing again. If the sum is 25 and a row goes
    // from 9 to 0, the sum becomes 16 and rho 4. The clamp below absorbs rounding that would make
    // it negative.
    ctx->trialResNormSq += v - ctx->trialResSq[row];
    ctx->trialResSq[row] = v;
    rho = sqrt(std::max(ctx->trialResNormSq, 0.0));
  }
  // A sign of +1 takes a slack's barrier term out of phi, and -1 puts it in. Non-positive slacks
  // contribute nothing, matching addSlackLog.
  void logTerm(double s, double sign) {
    if (s > 0.0) *phi += sign * mu * log(s);
  }
  // Moves the slack at col (row residual row) to t.
  void move(int32_t col, int32_t row, double t) {
    logTerm(x[col], 1.0);
    x[col] = t;
    logTerm(t, -1.0);
    res[row] = 0.0;
    setResSq(row, 0.0);
  }
  // The rule for one slack of term i with target t.
  void apply(int32_t i, int32_t col, int32_t row, double t) {
    const double s = x[col];
    const double alpha = ctx->barSlackAlpha ? ctx->barSlackAlpha[i] : 1.0;
    // Shrinking raises the barrier term, so the drop in residual norm must pay for it. With mu
    // 0.1, nu 1, s 1, t 0.5 and no other residual, the merit falls from 0.5 to about 0.069 and the
    // move is made. The lower limit on t also stops a slack from collapsing relative to its
    // current value.
    if (meritMode == 1 && s > t && t >= std::max(kMinTarget, (1.0 - tau) * ctx->barX[col]) &&
        alpha >= 1.0 &&
        nu * rho - mu * log(s) >=
            -mu * log(t) + nu * sqrt(std::max(ctx->trialResNormSq - resSq(row), 0.0))) {
      move(col, row, t);
      return;
    }
    // Raising a slack to its target lowers the barrier term and clears the row residual, so no
    // merit test is needed.
    if (s < t) {
      move(col, row, t);
      return;
    }
    if (!(s > t && enlarge && alpha < 0.01)) return;
    // A slack that nearly blocked the step is tried at much larger values first. An alpha of 0.001
    // gives factors of about 1000, 100 and 10, and the first that does not worsen the merit wins.
    // If none passes, the slack stays as it is.
    double factor = alpha > 0.0 ? std::min(1.0 / alpha, 1e6) : 1e6;
    const double base = nu * rho - mu * log(s);
    do {
      const double trial = factor * s;
      const double r = t - trial;
      const double L = ctx->trialResNormSq - resSq(row) + r * r;
      if (base >= -mu * log(trial) + nu * sqrt(std::max(L, 0.0))) {
        *phi += mu * log(s) - mu * log(trial);
        x[col] = trial;
        res[row] = r;
        setResSq(row, r * r);
        return;
      }
      factor /= 10.0;
    } while (factor > 1.0);
  }
  // Exact reset of a slack onto t (no residual bookkeeping).
  void exact(int32_t col, int32_t row, double t, const char *what) {
    logTerm(x[col], 1.0);
    x[col] = t;
    res[row] = 0.0;
    // The target is stored even when it is not positive. phi then simply lacks the term, and a
    // message appears in debug mode.
    if (t > 0.0) {
      *phi -= mu * log(t);
    } else if (ctx->debug == 1) {
      if (what)
        logPrintf(ctx, "ERROR: non-positive slack! x[%d]=%e <resetSlacks>\n", col, t);
      else
        logPrintf(ctx, "ERROR: non-positive slack! %e <resetSlacks>\n", t);
    }
  }
};

}  // namespace

// Handles row slacks, cone blocks, variable bounds and elastic bounds in turn. In feasible mode
// the row and variable-bound slacks are set exactly to their gaps; otherwise the merit-based rule
// decides.
void resetSlacks(OBX_context *ctx, double *x, double *phi, double *res, double mu,
                 const double *gap, const double *rowLo, const double *rowUp, int32_t numFixed,
                 int32_t numEqRows, int32_t numBounds, const int32_t *boundIsLower,
                 int32_t numVars, int32_t numRows, const double *boundValue,
                 const int32_t *boundVar, int32_t feasModeOn, int32_t feasModeActive,
                 int32_t meritMode) {
  if (ctx->barNumTerms + ctx->coneDimTotal == 0) return;
  SlackReset R{ctx, x, phi, res, mu, ctx->meritPenalty, ctx->tau,
               sqrt(std::max(ctx->trialResNormSq, 0.0)),
               !ctx->barFeasible && !ctx->feasPhaseActive && ctx->numPhaseSwitches == 0,
               meritMode};
  const int32_t NS = ctx->barNumSlacks, D = ctx->coneDimTotal, Q = ctx->l2ConeVarTotal;
  const bool feasible = feasModeOn && feasModeActive;
  const double big = ctx->bndrange;
  for (int32_t j = numEqRows; j < numRows - D - Q; j++) {
    const int32_t i = j - numEqRows, col = numVars + i;
    const bool loFin = rowLo[j] > -big, upFin = rowUp[j] < big;
    if (feasible) {
      if (!loFin && !upFin) {
        res[j] = 0.0;
        continue;
      }
      R.exact(col, j, loFin ? gap[j] : -gap[j], nullptr);
      continue;
    }
    if (!loFin && !upFin) continue;
    R.apply(i, col, j, loFin ? gap[j] : -gap[j]);
  }
  // Cone blocks move onto their gap when the gap lies inside the cone and is more central.
  for (int32_t k = 0; k < ctx->numSOCones; k++) {
    const int32_t first = numEqRows + NS + ctx->coneStart[k], size = ctx->coneSize[k];
    const int32_t col = numVars + NS + ctx->coneStart[k];
    const double *g = gap + first;
    double gTail = 0.0, sTail = 0.0;
    for (int32_t a = 1; a < size; a++) {
      gTail += g[a] * g[a];
      sTail += x[col + a] * x[col + a];
    }
    const double detG = g[0] * g[0] - gTail, detS = x[col] * x[col] - sTail;
    // A larger determinant means a more central point. A gap (5, 3, 0) has determinant 16 and
    // replaces a slack (2, 1, 0) with determinant 3, while a gap outside the cone leaves the block
    // unchanged.
    if (!(sqrt(gTail) < g[0] && detG > detS)) continue;
    *phi += 0.5 * mu * log(detS) - 0.5 * mu * log(detG);
    for (int32_t a = 0; a < size; a++) {
      x[col + a] = g[a];
      res[first + a] = 0.0;
      R.setResSq(first + a, 0.0);
    }
  }
  const int32_t firstBound = numRows + numFixed;
  // The bounds of model variables come first in the bound list and those of elastic variables
  // follow, which is why the two loops split here.
  const int32_t numVarBounds = std::min(ctx->numVarBounds, numBounds);
  for (int32_t k = 0; k < numVarBounds; k++) {
    const int32_t row = firstBound + k, col = numVars + NS + D + k, v = boundVar[k];
    const double t = boundIsLower[k] ? gap[row] : -gap[row];
    if (feasible || (ctx->varHonorBnds && v < ctx->n && ctx->varHonorBnds[v] == 1)) {
      // The distance is taken from x directly rather than from the stored gap, so an honoured
      // bound's slack equals the true distance.
      const double d = x[v] - boundValue[k];
      R.exact(col, row, boundIsLower[k] ? d : -d, "x");
    } else {
      R.apply(NS + k, col, row, t);
    }
  }
  const int32_t lastElastic = std::min(numBounds, numVarBounds + ctx->numElasticVars);
  for (int32_t k = numVarBounds; k < lastElastic; k++) {
    const int32_t row = firstBound + k, col = numVars + NS + D + k;
    const double d = x[boundVar[k]] - boundValue[k];
    R.exact(col, row, boundIsLower[k] ? d : -d, "x");
  }
}

// Type 4 variables are skipped. Being within tol of a bound clears both flags, but honoredInterior
// falls only for an honoured variable, in active feasible mode, or when an elastic variable is not
// positive.
void checkInteriorPoint(OBX_context *ctx, int32_t n, int32_t relaxStart, const double *x,
                        const double *lo, const double *hi, double tol,
                        const int32_t *varBndType, int32_t *insideOut, int32_t *insideOut2) {
  *insideOut = *insideOut2 = 1;
  ctx->honoredInterior = 1;
  const bool modeOn = ctx->feasModeOn && ctx->feasModeActive;
  for (int32_t j = 0; j < n; j++) {
    if (varBndType[j] == 4) continue;
    if (x[j] - lo[j] <= tol || hi[j] - x[j] <= tol) {
      *insideOut = *insideOut2 = 0;
      if ((ctx->varHonorBnds && ctx->varHonorBnds[j] == 1) || modeOn) ctx->honoredInterior = 0;
    }
  }
  for (int32_t j = n; j < relaxStart; j++) {
    if (x[j] <= 0.0) {
      *insideOut = *insideOut2 = 0;
      ctx->honoredInterior = 0;
    }
  }
}

void checkFeasibleModePoint(OBX_context *ctx, const double *x, const double *xLo,
                            const double *xUp, const double *c, const double *cLo, double tolX,
                            double tolC, const double *cUp, int32_t honorMode,
                            int32_t feasModeActive, int32_t *strictOut, int32_t *boundsOut) {
  (void)honorMode;
  *strictOut = *boundsOut = 1;
  // Once the mode is active the bound test is skipped, so boundsOut stays 1 and only the
  // inequality constraints can clear strictOut.
  if (!feasModeActive) {
    int32_t a = 1, b = 1;
    checkInteriorPoint(ctx, ctx->n, ctx->barRelaxColStart, x, xLo, xUp, tolX, ctx->varBndType, &a,
                       &b);
    *strictOut = a;
    *boundsOut = b;
  }
  for (int32_t i = 0; i < ctx->m; i++) {
    const int32_t kind = ctx->conType[i];
    // Kinds other than 1, 2 and 3 are not tested. With a tolerance of 1e-4, a value 5e-5 above its
    // lower limit already counts as not strictly feasible.
    if (((kind == 1 || kind == 3) && c[i] - cLo[i] <= tolC) ||
        ((kind == 2 || kind == 3) && cUp[i] - c[i] <= tolC)) {
      *strictOut = 0;
      return;
    }
  }
}
