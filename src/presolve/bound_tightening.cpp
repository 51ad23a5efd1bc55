// Presolve passes over the bounds of linear rows: singleton and empty rows become variable
// bounds, row activity finds infeasible, forcing and redundant rows, and rows imply tighter
// variable bounds. Rows are walked through the row-wise Jacobian view.
#include "presolve/bound_tightening.h"

#include <math.h>

#include "core/vector.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_data.h"

using namespace presolve;

namespace {

constexpr int32_t kElimDeduced = 2;
constexpr int32_t kElimForcing = 3;
constexpr int32_t kConElimSingleton = 1;
// The side codes are also written to conElimKind by removeForcingRow, next to kConElimSingleton,
// so the values have to stay distinct from 1 and from each other.
constexpr int32_t kSideMaxActivity = 2;
constexpr int32_t kSideMinActivity = 3;
constexpr int32_t kSideRedundant = 4;
constexpr int32_t kSideEmptied = 5;
constexpr int32_t kLinearConstraintsOnly = 1;
constexpr int32_t kNoConstraint = -1;

// A null mark array excludes nothing. Otherwise one marked variable is enough, even when its
// stored coefficient is zero.
bool rowHasExcludedVar(const OBX_context *ctx, int32_t i, const int32_t *excl) {
  if (excl == nullptr) return false;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++)
    if (excl[ctx->jacRowCols[p]]) return true;
  return false;
}

// 0 when a variable of the row has a user start value that presolve_initpt forbids moving.
int32_t rowMayMoveStart(const OBX_context *ctx, int32_t i) {
  if (ctx->app_xInitialSet == nullptr) return 1;
  const int32_t rule = ctx->presolveInitptUsed;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const int32_t j = ctx->jacRowCols[p];
    if (ctx->app_xInitialSet[j] == 0) continue;
    // Rule 0 lets any user start value in the row block moving. Rule 1 blocks only if the variable
    // also occurs in a constraint that is not linear, and other rules do not block. Without
    // varMaxConType the type counts as no constraint, so rule 1 lets the start move.
    if (rule == 0) return 0;
    const int32_t conType = ctx->varMaxConType ? ctx->varMaxConType[j] : kNoConstraint;
    if (rule == 1 && conType != kNoConstraint && conType != kLinearConstraintsOnly) return 0;
  }
  return 1;
}

// Value of a row whose variables are all fixed: the constant plus the fixed contributions.
double fixedRowValue(const OBX_context *ctx, int32_t i) {
  // Reads lower bounds alone, which is right only when both bounds of each variable with a nonzero
  // coefficient agree. Callers check that no such variable is live.
  double v = rowConstant(ctx, i);
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const double a = ctx->jacRowValues[p];
    if (a != 0.0) v += a * ctx->app_xLoPresolve[ctx->jacRowCols[p]];
  }
  return v;
}

bool valueMissesBounds(const OBX_context *ctx, int32_t i, double v) {
  return v < ctx->app_cLoBnds[i] - ctx->presolve_tol || v > ctx->app_cUpBnds[i] + ctx->presolve_tol;
}

// The slack is taken off before rounding so that noise does not cost an integer value: with slack
// 1e-6, 3.0000001 becomes 3 rather than 4, while 2.4 still becomes 3.
double roundLower(const OBX_context *ctx, int32_t j, double lower, double slack) {
  return isIntegerVar(ctx, j) ? ceil(lower - slack) : lower;
}

// The mirror case adds the slack: with 1e-6, 2.9999999 becomes 3 rather than 2.
double roundUpper(const OBX_context *ctx, int32_t j, double upper, double slack) {
  return isIntegerVar(ctx, j) ? floor(upper + slack) : upper;
}

// The singleton row i with its live entry at position q turned into a bound record.
int singletonRecord(OBX_context *ctx, PresolveData *pd, int32_t i, int64_t q, int32_t mayMove) {
  const int32_t j = ctx->jacRowCols[q];
  const double a = ctx->jacRowValues[q];
  const double lo = ctx->app_xLoPresolve[j];
  const double up = ctx->app_xUpPresolve[j];
  // The other entries at the bounds that each row side needs: largest value for the lower side,
  // smallest for the upper side.
  double restForLower = rowConstant(ctx, i);
  double restForUpper = restForLower;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const double c = ctx->jacRowValues[p];
    // The entry being solved for must stay out of the rest, or its own contribution would be
    // subtracted from the side.
    if (p == q || c == 0.0) continue;
    const int32_t k = ctx->jacRowCols[p];
    const double kLo = ctx->app_xLoPresolve[k];
    const double kUp = ctx->app_xUpPresolve[k];
    restForLower = addActivity(ctx, restForLower, c, c > 0.0 ? kUp : kLo, 1.0);
    restForUpper = addActivity(ctx, restForUpper, c, c > 0.0 ? kLo : kUp, -1.0);
  }
  const double rowLo = ctx->app_cLoBnds[i];
  const double rowUp = ctx->app_cUpBnds[i];
  const double tol = ctx->presolve_tol;
  // With a < 0 the lower bound of the variable comes from the upper row bound and back.
  const bool lowerFromLo = a > 0.0;
  // For 4 <= -2x + 2 <= 10 the lower bound of x is (10 - 2) / -2 = -4 and the upper bound is (4 -
  // 2) / -2 = -1. Each side has to keep the rest that belongs to it, so the two are swapped
  // together.
  const double lowerSide = lowerFromLo ? rowLo : rowUp;
  const double upperSide = lowerFromLo ? rowUp : rowLo;
  const double lowerRest = lowerFromLo ? restForLower : restForUpper;
  const double upperRest = lowerFromLo ? restForUpper : restForLower;
  // The new bounds start as the present ones, so an infinite row side leaves its bound as it was
  // and its flag at 0.
  SingletonRowRecord rec{i, j, a, 0, 0, lo, up, mayMove};
  if (isFinite(ctx, lowerSide)) {
    rec.newLower = roundLower(ctx, j, (lowerSide - lowerRest) / a, tol);
    // The flag is raised only for a strict improvement, so removeSingletonRow cannot loosen a
    // bound the variable already has.
    rec.lowerSet = rec.newLower > lo ? 1 : 0;
  }
  if (isFinite(ctx, upperSide)) {
    rec.newUpper = roundUpper(ctx, j, (upperSide - upperRest) / a, tol);
    rec.upperSet = rec.newUpper < up ? 1 : 0;
  }
  const double deducedUp = fmin(up, rec.newUpper);
  const double deducedLo = fmax(lo, rec.newLower);
  // A crossing of up to the tolerance is let through here and is closed by removeSingletonRow.
  if (deducedUp < deducedLo - tol) return reportCrossedBounds(ctx, pd, j, deducedUp, deducedLo);
  return removeSingletonRow(ctx, pd, rec);
}

// Activity range of row i over the presolve bounds (fixed variables at their value).
void rowActivity(const OBX_context *ctx, int32_t i, const int32_t *excl, double *minAct,
                 double *maxAct, bool *forcingAllowed) {
  double lo = rowConstant(ctx, i);
  double hi = lo;
  bool allowed = true;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const int32_t k = ctx->jacRowCols[p];
    const double a = ctx->jacRowValues[p];
    // Such a variable still counts in the activity, but it must not be fixed as a side effect of a
    // forcing row. This is tested before zero coefficients are skipped, so a zero entry bars
    // forcing too.
    if (compPartnerOf(ctx, k) >= 0 || (excl && excl[k])) allowed = false;
    if (a == 0.0) continue;
    double kLo = ctx->app_xLoPresolve[k];
    double kUp = ctx->app_xUpPresolve[k];
    // A variable that is no longer live adds one value to both ends, taken from its lower bound.
    if (!isLive(ctx, k)) kUp = kLo;
    // For 2x - y with x in 0 .. 4 and y in 1 .. 3 the minimum is 0 - 3 = -3 and the maximum is 8 -
    // 1 = 7: a negative coefficient swaps the bounds.
    lo = addActivity(ctx, lo, a, a > 0.0 ? kLo : kUp, -1.0);
    hi = addActivity(ctx, hi, a, a > 0.0 ? kUp : kLo, 1.0);
  }
  *minAct = lo;
  *maxAct = hi;
  *forcingAllowed = allowed;
}

// Minimum and maximum of a row over the tight bounds.
void tightActivity(const OBX_context *ctx, int32_t i, const double *values, const int32_t *cols,
                   const int64_t *start, double *minAct, double *maxAct) {
  // The coefficients come from the caller's arrays, while the constant comes from the context, so
  // both have to describe the same row on the same scale.
  double lo = rowConstant(ctx, i);
  double hi = lo;
  for (int64_t p = start[i]; p < start[i + 1]; p++) {
    const int32_t k = cols[p];
    const double a = values[p];
    if (a == 0.0) continue;
    const double kLo = ctx->app_xLoTight[k];
    const double kUp = ctx->app_xUpTight[k];
    lo = addActivity(ctx, lo, a, a > 0.0 ? kLo : kUp, -1.0);
    hi = addActivity(ctx, hi, a, a > 0.0 ? kUp : kLo, 1.0);
  }
  *minAct = lo;
  *maxAct = hi;
}

// Sets the implied tight bound of k (side +1 upper, -1 lower) with its record; the presolve
// bound is kept for integers (at the new value) and for variables that honour their bounds,
// and dropped otherwise.
void takeImpliedBound(OBX_context *ctx, PresolveData *pd, int32_t k, int32_t side, int32_t row,
                      double a, double bound) {
  const double big = ctx->bigBound;
  if (side > 0) {
    ctx->app_xUpTight[k] = bound;
    // With x + y <= 5, y >= 0 and x <= 10, the tight upper bound of x becomes 5. For a continuous
    // x that need not honour its bounds the presolve bound becomes infinite, since the row already
    // keeps x at 5 or less.
    if (isIntegerVar(ctx, k))
      ctx->app_xUpPresolve[k] = bound;
    else if (!honorsBounds(ctx, k))
      ctx->app_xUpPresolve[k] = big;
  } else {
    ctx->app_xLoTight[k] = bound;
    if (isIntegerVar(ctx, k))
      ctx->app_xLoPresolve[k] = bound;
    else if (!honorsBounds(ctx, k))
      ctx->app_xLoPresolve[k] = -big;
  }
  // One record is pushed for each bound taken. presolveImpliedBounds relies on this when it
  // corrects the newest record after a slight crossing.
  pushImpliedBound(ctx, pd, ImpliedBoundRecord{k, side, row, a, bound});
}

}  // namespace

int presolveSingletonRows(OBX_context *ctx, PresolveData *pd, int32_t *rowCount,
                          const int32_t *excl) {
  const int32_t m = ctx->app_m;
  if (m <= 0) return 0;
  // Counted once for the whole pass. A row that drops to one live entry because of an earlier row
  // still has its old count and is left for a later pass.
  countRowEntries(ctx, rowCount);
  int handled = 0;
  for (int32_t i = 0; i < m; i++) {
    if (!isLinearRow(ctx, i) || ctx->conEliminated[i] != 0 || rowCount[i] >= 2) continue;
    if (rowHasExcludedVar(ctx, i, excl)) continue;
    const int32_t mayMove = rowMayMoveStart(ctx, i);
    handled++;
    // The value is checked before anything is marked, so an infeasible row is reported while it is
    // still in place.
    if (rowCount[i] == 0) {
      const double v = fixedRowValue(ctx, i);
      if (valueMissesBounds(ctx, i, v)) return reportInfeasibleValue(ctx, pd, i, v);
    }
    rowCount[i] = 0;
    // Searched afresh rather than derived from the count, because a row handled earlier in the
    // loop may have eliminated the variable since.
    int64_t q = -1;
    for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i) && q < 0; p++)
      if (isLive(ctx, ctx->jacRowCols[p]) && ctx->jacRowValues[p] != 0.0) q = p;
    if (q < 0) {
      // Its variable may have been fixed by an earlier row of this pass.
      if (rowEnd(ctx, i) == rowBegin(ctx, i)) continue;
      const double v = fixedRowValue(ctx, i);
      if (valueMissesBounds(ctx, i, v)) return reportInfeasibleValue(ctx, pd, i, v);
      // Variable -1 tells removeSingletonRow that there is no bound to set; the row is still
      // marked as eliminated and recorded.
      removeSingletonRow(ctx, pd, SingletonRowRecord{i, -1, 0.0, 0, 0, 0.0, 0.0, mayMove});
      continue;
    }
    const int rc = singletonRecord(ctx, pd, i, q, mayMove);
    if (rc < 0) return rc;
  }
  return handled;
}

int removeSingletonRow(OBX_context *ctx, PresolveData *pd, const SingletonRowRecord &rec) {
  ctx->conEliminated[rec.row] = 1;
  ctx->conElimKind[rec.row] = kConElimSingleton;
  const int32_t j = rec.var;
  if (j >= 0) {
    if (rec.lowerSet) ctx->app_xLoPresolve[j] = rec.newLower;
    if (rec.upperSet) ctx->app_xUpPresolve[j] = rec.newUpper;
    double &lo = ctx->app_xLoPresolve[j];
    double &up = ctx->app_xUpPresolve[j];
    // Bounds that crossed within the tolerance are joined at the upper one, clipped to the
    // original bounds: 2.0000001 and 2 inside 0 .. 5 both become 2.
    if (up < lo) lo = up = fmin(fmax(up, ctx->app_xLoBnds[j]), ctx->app_xUpBnds[j]);
    const bool meet = nearlyEqualMixed(lo, up, eqTol(ctx)) != 0;
    // Fixing the variable moves its start to the fixed value. When that is not allowed, it is
    // eliminated only if the start is already there; otherwise the tightened bounds remain and the
    // variable stays live.
    if (meet && (rec.mayMoveStart == 1 || nearlyEqual(lo, ctx->app_x[j], kExactTol) != 0)) {
      if (ctx->n > 1) eliminateVar(ctx, j, kElimDeduced);
      const int32_t partner = compPartnerOf(ctx, j);
      // Of two complementary variables at most one may be positive, so a value clearly above zero
      // forces the partner to zero in both the presolve and the tight bounds.
      if (partner >= 0 && lo > feasTol(ctx)) {
        ctx->app_xLoPresolve[partner] = ctx->app_xUpPresolve[partner] = 0.0;
        ctx->app_xLoTight[partner] = ctx->app_xUpTight[partner] = 0.0;
      }
    }
  }
  pushSingletonRow(ctx, pd, rec);
  return 0;
}

int presolveRowActivity(OBX_context *ctx, PresolveData *pd, const int32_t *excl,
                        int32_t *rowCount, double *actMin, double *actMax, double *cLo,
                        double *cUp) {
  const int32_t m = ctx->app_m;
  if (m <= 0 || pd == nullptr) return 0;
  const double big = ctx->bigBound;
  const double tol = ctx->presolve_tol;
  const double eq = eqTol(ctx);
  int removed = 0;
  bool forced = false;
  for (int32_t i = 0; i < m; i++) {
    if (!isLinearRow(ctx, i) || ctx->conEliminated[i] != 0) {
      // Skipped rows get the widest range, so a later reader of the arrays can conclude nothing
      // from them.
      actMin[i] = -big;
      actMax[i] = big;
      continue;
    }
    bool forcingAllowed = true;
    rowActivity(ctx, i, excl, &actMin[i], &actMax[i], &forcingAllowed);
    const double rowLo = ctx->app_cLoBnds[i];
    const double rowUp = ctx->app_cUpBnds[i];
    // With x and y in 0 .. 1 the row x + y >= 3 reaches 2 at most, so no point can satisfy it.
    // Both infeasibility tests come before the forcing tests, which accept near equality and could
    // otherwise hide a miss.
    if (actMax[i] < rowLo - tol)
      return reportInfeasibleActivity(ctx, pd, i, rowLo - actMax[i]);
    if (actMin[i] > rowUp + tol)
      return reportInfeasibleActivity(ctx, pd, i, actMin[i] - rowUp);
    // With x and y in 0 .. 1 the row x + y >= 2 can be met only with both at 1. The finite test
    // keeps an infinite side from matching an infinite activity.
    if (forcingAllowed && isFinite(ctx, rowLo) && nearlyEqual(actMax[i], rowLo, eq)) {
      removeForcingRow(ctx, pd, ForcingRowRecord{i, kSideMaxActivity});
      cLo[i] = cUp[i] = rowLo;
      removed++;
      forced = true;
      continue;
    }
    // The reverse case: x + y <= 0 with both variables at least 0 leaves only the lower bounds.
    if (forcingAllowed && isFinite(ctx, rowUp) && nearlyEqual(actMin[i], rowUp, eq)) {
      removeForcingRow(ctx, pd, ForcingRowRecord{i, kSideMinActivity});
      cLo[i] = cUp[i] = rowUp;
      removed++;
      forced = true;
      continue;
    }
    // A side the activity cannot pass is dropped. For x and y in 0 .. 1 and -1 <= x + y <= 5 both
    // sides go, and the row is then removed as redundant. No tolerance is used, so a side that
    // could be missed even slightly stays.
    if (actMax[i] <= rowUp) cUp[i] = big;
    if (actMin[i] >= rowLo) cLo[i] = -big;
    if (!isFinite(ctx, cLo[i]) && !isFinite(ctx, cUp[i])) {
      removeForcingRow(ctx, pd, ForcingRowRecord{i, kSideRedundant});
      removed++;
    }
  }
  // Without a forcing row this pass fixed no variable, so no row can have become empty and the
  // recount is skipped.
  if (!forced) return removed;
  // Forcing rows fixed variables: rows may have lost their last live variable.
  countRowEntries(ctx, rowCount);
  for (int32_t i = 0; i < m; i++) {
    if (!isLinearRow(ctx, i) || ctx->conEliminated[i] != 0 || rowCount[i] != 0) continue;
    const double v = fixedRowValue(ctx, i);
    // Forcing rows fix variables without looking at the other rows that contain them, so a row
    // that is now constant may miss its bounds.
    if (valueMissesBounds(ctx, i, v)) return reportInfeasibleValue(ctx, pd, i, v);
    removeForcingRow(ctx, pd, ForcingRowRecord{i, kSideEmptied});
    removed++;
  }
  return removed;
}

int removeForcingRow(OBX_context *ctx, PresolveData *pd, const ForcingRowRecord &rec) {
  pushForcingRow(ctx, pd, rec);
  const int32_t i = rec.row;
  ctx->conEliminated[i] = 1;
  ctx->conElimKind[i] = rec.side;
  // A redundant or emptied row says nothing about its variables, so their bounds stay as they are.
  if (rec.side != kSideMaxActivity && rec.side != kSideMinActivity) return 0;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const int32_t k = ctx->jacRowCols[p];
    const double a = ctx->jacRowValues[p];
    if (a == 0.0) continue;
    // At maximum activity positive coefficients sit at the upper bound; at minimum, the reverse.
    const bool atUpper = (a > 0.0) == (rec.side == kSideMaxActivity);
    if (atUpper)
      ctx->app_xLoPresolve[k] = ctx->app_xUpPresolve[k];
    else
      ctx->app_xUpPresolve[k] = ctx->app_xLoPresolve[k];
    // The bounds are closed before the elimination, and a variable that is already gone is not
    // eliminated twice.
    if (isLive(ctx, k) && ctx->n > 1) eliminateVar(ctx, k, kElimForcing);
  }
  return 0;
}

int presolveImpliedBounds(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                          const int32_t *rowCols, const int64_t *rowStart, const double *rowLo,
                          const double *rowUp) {
  const int32_t m = ctx->app_m;
  if (m <= 0 || pd == nullptr || pd->impliedBounds == nullptr) return 0;
  // Two records for each variable, one per side. The product is formed in 64 bits so that doubling
  // a large count cannot overflow.
  const int64_t room = 2 * static_cast<int64_t>(ctx->app_n);
  const double big = ctx->bigBound;
  const int32_t before = pd->numImpliedBounds;
  for (int32_t i = 0; i < m && pd->numImpliedBounds < room; i++) {
    if (!isLinearRow(ctx, i) || ctx->conEliminated[i] != 0) continue;
    double minAct, maxAct;
    // Computed once per row and then kept current by the updates after each bound taken, so later
    // entries of the row profit from bounds found earlier in it.
    tightActivity(ctx, i, rowValues, rowCols, rowStart, &minAct, &maxAct);
    for (int64_t p = rowStart[i]; p < rowStart[i + 1] && pd->numImpliedBounds < room; p++) {
      const double a = rowValues[p];
      if (a == 0.0) continue;
      const int32_t k = rowCols[p];
      // These are references because takeImpliedBound writes the same elements; the activity
      // updates and the crossing test below have to see the new values.
      double &lo = ctx->app_xLoTight[k];
      double &up = ctx->app_xUpTight[k];
      // Takes this variable's own share out of the row minimum. An infinite minimum gives an
      // infinite rest, even if this variable alone caused it.
      const double minRest = sumIsInfinite(ctx, minAct) ? -big : minAct - a * (a < 0.0 ? up : lo);
      const double maxRest = sumIsInfinite(ctx, maxAct) ? big : maxAct - a * (a < 0.0 ? lo : up);
      const bool restsFinite = !sumIsInfinite(ctx, minRest) && !sumIsInfinite(ctx, maxRest);
      // Dividing by a coefficient smaller than 1 would magnify the error of the rest. Both rests
      // have to be finite, although each step below uses one of them.
      const bool usable = restsFinite && fabs(a) >= 1.0;
      // The side set from the lower row bound, for the repair of bounds that cross slightly.
      int32_t lowerStepSide = 0;
      int32_t upperStepSide = 0;
      const double U = rowUp[i];
      if (usable && isFinite(ctx, U)) {
        // For 2x + y <= 10 with x in 0 .. 10 and y in 2 .. 4 the minimum rest is 2, so x <= (10 -
        // 2) / 2 = 4.
        const double t = (U - minRest) / a;
        if (a > 0.0) {
          const double b = roundUpper(ctx, k, t, kLooseTol);
          // Gains within the tolerance are ignored, so rounding noise does not use up records.
          if (up > b + kLooseTol) upperStepSide = 1;
          if (upperStepSide) takeImpliedBound(ctx, pd, k, 1, i, a, b);
        } else {
          const double b = roundLower(ctx, k, t, kLooseTol);
          if (b > lo + kLooseTol) upperStepSide = -1;
          if (upperStepSide) takeImpliedBound(ctx, pd, k, -1, i, a, b);
        }
        // The bound just taken is the one this variable puts into the maximum. In the example
        // above the maximum rest is 4, so the maximum drops from 24 to 4 + 2 * 4 = 12.
        if (upperStepSide) maxAct = maxRest + a * (a > 0.0 ? up : lo);
      }
      const double L = rowLo[i];
      // Room is tested again because the step before may have used the last record.
      if (usable && isFinite(ctx, L) && pd->numImpliedBounds < room) {
        // The rest excludes this variable, so it still holds after the first step. For x + y >= 5
        // with y at most 2 it gives x >= 3.
        const double t = (L - maxRest) / a;
        if (a < 0.0) {
          const double b = roundUpper(ctx, k, t, kLooseTol);
          if (up > b + kLooseTol) lowerStepSide = 1;
          if (lowerStepSide) takeImpliedBound(ctx, pd, k, 1, i, a, b);
        } else {
          const double b = roundLower(ctx, k, t, kLooseTol);
          if (b > lo + kLooseTol) lowerStepSide = -1;
          if (lowerStepSide) takeImpliedBound(ctx, pd, k, -1, i, a, b);
        }
        // Here the changed bound is the one that enters the minimum, so that end is refreshed for
        // the remaining entries.
        if (lowerStepSide) minAct = minRest + a * (a > 0.0 ? lo : up);
      }
      if (lo <= up) continue;
      // Near zero the relative test alone would call a crossing by rounding error infeasible.
      if (nearlyEqual(lo, up, ctx->feastol) == 0 && lo - up > feasTol(ctx))
        return reportCrossedBounds(ctx, pd, k, up, lo);
      // Within the feasibility tolerance: the bound just set takes the other one's value.
      const int32_t side = lowerStepSide != 0 ? lowerStepSide : upperStepSide;
      // No step of this entry set a bound, so the newest record belongs to something else and must
      // not be altered.
      if (side == 0) continue;
      // The step from the lower row bound runs second and is preferred when choosing the side, so
      // the chosen bound is the one described by the newest record.
      ImpliedBoundRecord &last = pd->impliedBounds[pd->numImpliedBounds - 1];
      if (side > 0)
        up = lo;
      else
        lo = up;
      // Both bounds are equal by now, so this value fits either side; the record must match the
      // bound that was finally kept.
      last.bound = lo;
      // An integer variable got the uncorrected value as its presolve bound too, so that copy has
      // to follow.
      if (isIntegerVar(ctx, k)) {
        if (side > 0)
          ctx->app_xUpPresolve[k] = lo;
        else
          ctx->app_xLoPresolve[k] = lo;
      }
    }
  }
  // Records from earlier passes are left out of the result by subtracting the starting count.
  return pd->numImpliedBounds - before;
}
