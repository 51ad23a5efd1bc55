// Presolve reductions: doubleton equality rows and column singletons substituted out (their
// objective moved onto the rest of the row), empty columns fixed at the bound the objective
// prefers, unbounded variables, and coefficient improvement of rows with integer variables.
#include "presolve/reductions.h"

#include <math.h>
#include <string.h>

#include "core/temp_array.h"
#include "core/vector.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_data.h"

using namespace presolve;

namespace {

constexpr int32_t kElimDeduced = 2;
constexpr int32_t kElimSubstituted = 5;
constexpr int32_t kElimCompDoubleton = 7;
constexpr int32_t kConElimSubstitution = 6;
constexpr int32_t kConElimCompDoubleton = 8;
constexpr int32_t kBndLowerOnly = 1;
constexpr int32_t kBndUpperOnly = 2;
constexpr int32_t kBndRange = 3;
constexpr int32_t kBndEqual = 4;
constexpr int32_t kChangedLower = 1;
constexpr int32_t kChangedUpper = 2;
// Relative size below which a sum of objective coefficients has cancelled.
constexpr double kCancelledCost = 1e-12;

uint64_t roomFor(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// colCount, conOf, coefOf and objOf over the entries of live variables in rows not removed.
void countColumns(OBX_context *ctx, const PresolveData *pd, int32_t *colCount, int32_t *conOf,
                  double *coefOf, double *objOf) {
  const int32_t n = ctx->app_n;
  for (int32_t j = 0; j < n; j++) {
    colCount[j] = 0;
    conOf[j] = -1;
    coefOf[j] = 0.0;
    objOf[j] = 0.0;
  }
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t j = ctx->app_jacIndexVars[e];
    const int32_t i = ctx->app_jacIndexCons[e];
    if (!isLive(ctx, j) || ctx->conEliminated[i] != 0) continue;
    if (++colCount[j] == 1) {
      conOf[j] = i;
      coefOf[j] = ctx->app_jac[e];
      objOf[j] = pd->objGrad[j];
    } else {
      conOf[j] = -1;
      coefOf[j] = 0.0;
      objOf[j] = 0.0;
    }
  }
}

// Moves the objective coefficient c of w onto the other variables of its row (coefficient a).
// A coefficient that this cancels (as it does exactly on a dual degenerate model) keeps only a
// rounding residue, which counts as 0: else a variable left in no row would seem unbounded.
void substituteInObjective(OBX_context *ctx, PresolveData *pd, int32_t row, int32_t w, double c,
                           double a) {
  if (c == 0.0) return;
  for (int64_t p = rowBegin(ctx, row); p < rowEnd(ctx, row); p++) {
    const int32_t k = ctx->jacRowCols[p];
    if (k == w) continue;
    const double delta = ctx->jacRowValues[p] * c / a;
    const double next = pd->objGrad[k] - delta;
    const double size = fmax(fabs(pd->objGrad[k]), fabs(delta));
    pd->objGrad[k] = fabs(next) <= kCancelledCost * size ? 0.0 : next;
  }
}

// A substitution through a non-linear row changes the type of the objective.
void updateObjectiveType(OBX_context *ctx, int32_t row) {
  const int32_t type = ctx->app_cType[row];
  if (type == kGeneralRow)
    ctx->objType = kGeneralRow;
  else if (type == kQuadraticRow && ctx->objType == kLinearRow)
    ctx->objType = kQuadraticRow;
}

// Complementarity variable w of the doubleton row i with partner coefficient 1: w gets the
// bounds that the row and the user bounds of f imply, and is fixed when they meet.
int compDoubleton(OBX_context *ctx, PresolveData *pd, int32_t i, int32_t w, int32_t f, double aw,
                  double af, double rhs) {
  const double big = ctx->bigBound;
  const double tol = ctx->presolve_tol;
  double lw = ctx->app_xLoBnds[w];
  double uw = ctx->app_xUpBnds[w];
  const double lf = ctx->app_xLoBnds[f];
  const double uf = ctx->app_xUpBnds[f];
  const bool sameSign = af / aw >= 0.0;
  const double forLower = sameSign ? uf : lf;
  const double forUpper = sameSign ? lf : uf;
  if (fabs(forLower) < big) lw = fmax(lw, (rhs - forLower * af) / aw);
  if (fabs(forUpper) < big) uw = fmin(uw, (rhs - forUpper * af) / aw);
  if (isIntegerVar(ctx, w)) {
    uw = floor(uw + tol);
    lw = ceil(lw - tol);
  }
  if (nearlyEqual(lw, uw, eqTol(ctx))) {
    const double v = fmax(lw, uw);
    if (v < ctx->app_xLoBnds[w] - tol)
      return reportBoundAgainstUser(ctx, pd, w, true, v, ctx->app_xLoBnds[w]);
    if (lw > ctx->app_xUpBnds[w] + tol)
      return reportBoundAgainstUser(ctx, pd, w, false, lw, ctx->app_xUpBnds[w]);
    eliminateVar(ctx, w, kElimDeduced);
    ctx->app_xLoPresolve[w] = lw;
    ctx->app_xUpPresolve[w] = v;
    const int32_t partner = compPartnerOf(ctx, w);
    if (lw > feasTol(ctx) && partner >= 0)
      ctx->app_xLoPresolve[partner] = ctx->app_xUpPresolve[partner] = 0.0;
  }
  ctx->varElimKind[w] = kElimCompDoubleton;
  ctx->conElimKind[i] = kConElimCompDoubleton;
  pushElimination(ctx, pd, kElimCompDoubleton,
                  EliminationRecord{i, w, pd->objGrad[w], aw, -1, 0, nullptr});
  return 0;
}

// Substitutes w out through the doubleton row i, moving its bounds onto the partner f.
int substituteDoubleton(OBX_context *ctx, PresolveData *pd, int32_t i, int32_t w, int32_t f,
                        double aw, double af, double rhs, double objW, double coefW) {
  const double big = ctx->bigBound;
  const double tol = ctx->presolve_tol;
  double rest = 0.0;
  for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
    const int32_t k = ctx->jacRowCols[p];
    const double a = ctx->jacRowValues[p];
    if (k != w && k != f && a != 0.0) rest += a * ctx->app_xLoPresolve[k];
  }
  const double z = aw * af;
  const double lw = ctx->app_xLoPresolve[w];
  const double uw = ctx->app_xUpPresolve[w];
  // e: f with w at its lower bound; g: f with w at its upper bound.
  double e = isFinite(ctx, lw) ? (rhs - rest - aw * lw) / af : (z > 0.0 ? big : -big);
  double g = isFinite(ctx, uw) ? (rhs - rest - aw * uw) / af : (z > 0.0 ? -big : big);
  double newLo = z > 0.0 ? g : e;
  double newUp = z > 0.0 ? e : g;
  if (isIntegerVar(ctx, f)) {
    newLo = ceil(newLo - tol);
    newUp = floor(newUp + tol);
  }
  int32_t changed = 0;
  double lo = ctx->app_xLoPresolve[f];
  double up = ctx->app_xUpPresolve[f];
  if (newLo > lo) {
    lo = newLo;
    changed |= kChangedLower;
  }
  if (newUp < up) {
    up = newUp;
    changed |= kChangedUpper;
  }
  if (up < lo - tol) return reportCrossedBounds(ctx, pd, f, up, lo);
  if (up < lo) lo = up = fmin(fmax(up, ctx->app_xLoBnds[f]), ctx->app_xUpBnds[f]);
  ctx->app_xLoPresolve[f] = lo;
  ctx->app_xUpPresolve[f] = up;
  // f is fixed only while a variable stays live after w is substituted too.
  if (nearlyEqual(lo, up, eqTol(ctx)) && ctx->n > 2) eliminateVar(ctx, f, kElimDeduced);
  const int32_t t = pd->numBoundTransfers++;
  pd->boundTransfers[t] = BoundTransferRecord{i, w, f, changed, lo, up};
  ctx->app_xLoPresolve[w] = -big;
  ctx->app_xUpPresolve[w] = big;
  eliminateVar(ctx, w, kElimSubstituted);
  ctx->conEliminated[i] = 1;
  ctx->conElimKind[i] = kConElimSubstitution;
  pushElimination(ctx, pd, kElimSubstituted, EliminationRecord{i, w, objW, coefW, t, 0, nullptr});
  substituteInObjective(ctx, pd, i, w, objW, aw);
  return 0;
}

// Activity sums of the rows over the presolve bounds, made once per row and kept current as
// column singletons drop their bounds, so that every singleton of a long row costs O(1). A term
// of magnitude at least bndrange counts as infinite.
class RowActivityCache {
 public:
  RowActivityCache(OBX_context *ctx)
      : ctx_(ctx), made_(ctx, roomFor(ctx->app_m)), sums_(ctx, roomFor(ctx->app_m)) {
    for (int32_t i = 0; i < ctx->app_m; i++) made_[i] = 0;
  }

  // Sum of the other entries of row u (all but j, coefficient a) at the bounds that give the
  // maximum (wantMax) or minimum. Returns false when that sum is infinite.
  bool others(int32_t u, int32_t j, double a, bool wantMax, double *sum) {
    const Sums &t = sumsOf(u);
    const Side &side = wantMax ? t.max : t.min;
    const bool upper = (a > 0.0) == wantMax;
    const double own = upper ? ctx_->app_xUpPresolve[j] : ctx_->app_xLoPresolve[j];
    const bool ownInfinite = !isFinite(ctx_, own) || !isFinite(ctx_, a * own);
    const int32_t infinite = side.infinite - (ownInfinite ? 1 : 0);
    if (infinite > 0) return false;
    const double rest = static_cast<double>(side.finite - (ownInfinite ? 0.0L : a * own));
    if (!isFinite(ctx_, rest)) return false;
    *sum = rest;
    return true;
  }

  // Bound (lower when lower) of singleton j in row u changes from old to now.
  void boundChanged(int32_t u, double a, bool lower, double old, double now) {
    if (!made_[u]) return;
    Sums &t = sums_[u];
    Side &side = (lower == (a > 0.0)) ? t.min : t.max;
    remove(side, a, old);
    add(side, a, now);
  }

 private:
  struct Side {
    long double finite;
    int32_t infinite;
  };
  struct Sums {
    Side min;
    Side max;
  };

  void add(Side &side, double a, double bound) {
    const double term = a * bound;
    if (!isFinite(ctx_, bound) || !isFinite(ctx_, term))
      side.infinite++;
    else
      side.finite += term;
  }
  void remove(Side &side, double a, double bound) {
    const double term = a * bound;
    if (!isFinite(ctx_, bound) || !isFinite(ctx_, term))
      side.infinite--;
    else
      side.finite -= term;
  }

  const Sums &sumsOf(int32_t u) {
    if (made_[u]) return sums_[u];
    Sums t{{0.0L, 0}, {0.0L, 0}};
    for (int64_t p = rowBegin(ctx_, u); p < rowEnd(ctx_, u); p++) {
      const int32_t k = ctx_->jacRowCols[p];
      const double a = ctx_->jacRowValues[p];
      if (a == 0.0) continue;
      const double lo = ctx_->app_xLoPresolve[k];
      const double up = ctx_->app_xUpPresolve[k];
      add(t.min, a, a > 0.0 ? lo : up);
      add(t.max, a, a > 0.0 ? up : lo);
    }
    sums_[u] = t;
    made_[u] = 1;
    return sums_[u];
  }

  OBX_context *ctx_;
  TempArray<int8_t> made_;
  TempArray<Sums> sums_;
};

// Upper bound of j that row u implies with the other variables at their presolve bounds (not
// rounded for an integer variable).
double impliedUpper(const OBX_context *ctx, RowActivityCache &rows, int32_t j, int32_t u, double a) {
  const double rowBound = a > 0.0 ? ctx->app_cUpBnds[u] : ctx->app_cLoBnds[u];
  double others = 0.0;
  if (!isFinite(ctx, rowBound) || !rows.others(u, j, a, a < 0.0, &others)) return ctx->bndrange;
  return (rowBound - rowConstant(ctx, u) - others) / a;
}

double impliedLower(const OBX_context *ctx, RowActivityCache &rows, int32_t j, int32_t u, double a) {
  const double rowBound = a > 0.0 ? ctx->app_cLoBnds[u] : ctx->app_cUpBnds[u];
  double others = 0.0;
  if (!isFinite(ctx, rowBound) || !rows.others(u, j, a, a > 0.0, &others)) return -ctx->bndrange;
  return (rowBound - rowConstant(ctx, u) - others) / a;
}

// Implied-free test of column singleton j in row u: bounds that the row implies are dropped
// from the presolve bounds (unless honoured), and tightLo and tightUp take the tight bounds that
// the row implies. The substitution solves the relaxation, where an integer variable is
// continuous: its side counts as implied only where the implied bound is integral, else the
// relaxation's value of j would break the tight bound.
bool isImpliedFree(OBX_context *ctx, RowActivityCache &rows, int32_t j, int32_t u, double a,
                   double *tightLo, double *tightUp) {
  double &preLo = ctx->app_xLoPresolve[j];
  double &preUp = ctx->app_xUpPresolve[j];
  if (!isLinearRow(ctx, u)) return !isFinite(ctx, preLo) && !isFinite(ctx, preUp);
  const double big = ctx->bigBound;
  const bool honour = honorsBounds(ctx, j);
  const bool integer = isIntegerVar(ctx, j);
  const double tol = ctx->presolve_tol;
  bool lowerFree = !isFinite(ctx, preLo);
  if (!lowerFree) {
    const double implied = impliedLower(ctx, rows, j, u, a);
    const double tight = integer ? ceil(implied - tol) : implied;
    if (preLo <= implied && tight <= implied + tol) {
      lowerFree = true;
      if (!honour) {
        rows.boundChanged(u, a, true, preLo, -big);
        preLo = -big;
      }
      *tightLo = fmax(*tightLo, tight);
    }
  }
  bool upperFree = !isFinite(ctx, preUp);
  if (!upperFree) {
    const double implied = impliedUpper(ctx, rows, j, u, a);
    const double tight = integer ? floor(implied + tol) : implied;
    if (preUp >= implied && tight >= implied - tol) {
      upperFree = true;
      if (!honour) {
        rows.boundChanged(u, a, false, preUp, big);
        preUp = big;
      }
      *tightUp = fmin(*tightUp, tight);
    }
  }
  return lowerFree && upperFree;
}

// A free singleton in a row with one finite side is substituted when the objective pushes the
// row onto that side.
bool objectivePushesToSide(const OBX_context *ctx, double c, double a, int32_t bndType) {
  if (isMaximizing(ctx)) c = -c;
  if (c == 0.0) return false;
  const bool sameSign = (c > 0.0) == (a > 0.0);
  return sameSign ? bndType == kBndLowerOnly : bndType == kBndUpperOnly;
}

// Variable j in no live constraint: fixed at the tight bound the objective prefers, or
// unbounded when that bound is infinite.
int fixEmptyColumn(OBX_context *ctx, PresolveData *pd, int32_t j) {
  double c = pd->objGrad[j];
  if (c == 0.0) return 0;
  if (isMaximizing(ctx)) c = -c;
  const bool toLower = c > 0.0;
  const double value = toLower ? ctx->app_xLoTight[j] : ctx->app_xUpTight[j];
  if (!isFinite(ctx, value)) return reportUnboundedVar(ctx, pd, j, kUnboundedIfFeasible);
  ctx->app_xLoPresolve[j] = ctx->app_xUpPresolve[j] = value;
  if (toLower)
    ctx->app_xUpTight[j] = value;
  else
    ctx->app_xLoTight[j] = value;
  return 0;
}

void substituteSingleton(OBX_context *ctx, PresolveData *pd, int32_t j, int32_t u, double a,
                         double c) {
  eliminateVar(ctx, j, kElimSubstituted);
  ctx->conEliminated[u] = 1;
  ctx->conElimKind[u] = kConElimSubstitution;
  updateObjectiveType(ctx, u);
  pushElimination(ctx, pd, kElimSubstituted, EliminationRecord{u, j, c, a, -1, 0, nullptr});
  substituteInObjective(ctx, pd, u, j, c, a);
}

bool anyVarQualifies(const OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (ctx->linearOnlyVar && ctx->linearOnlyVar[j] != 0) return true;
    if (ctx->app_varProperties && ctx->app_varProperties[j] != 0) return true;
  }
  return false;
}

}  // namespace

int presolveDoubletonRows(OBX_context *ctx, PresolveData *pd, int32_t pass, const int32_t *excl,
                          const double *constants, const int32_t *conOf, const double *objOf,
                          const double *coefOf, double *cLo, double *cUp, int32_t *) {
  if (pd == nullptr || pd->eliminations == nullptr || pd->boundTransfers == nullptr) return 0;
  if (ctx->app_numLinCons <= 0) return 0;
  const bool pairs = ctx->app_numCompCons > 0;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    if (!isLinearRow(ctx, i) || ctx->app_cBndType[i] != kBndEqual || ctx->conEliminated[i] != 0)
      continue;
    if (!nearlyEqual(cLo[i], cUp[i], kExactTol)) continue;
    int32_t live = 0;
    bool excluded = false;
    int64_t wPos = -1;
    for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i); p++) {
      const int32_t k = ctx->jacRowCols[p];
      if (!isLive(ctx, k) || ctx->jacRowValues[p] == 0.0) continue;
      live++;
      if (excl && excl[k]) excluded = true;
      if (wPos < 0 && qualifiesForSubstitution(ctx, k) && conOf[k] != -1) wPos = p;
    }
    if (live != 2 || wPos < 0 || excluded) continue;
    int64_t fPos = -1;
    for (int64_t p = rowBegin(ctx, i); p < rowEnd(ctx, i) && fPos < 0; p++)
      if (p != wPos && isLive(ctx, ctx->jacRowCols[p]) && ctx->jacRowValues[p] != 0.0) fPos = p;
    const int32_t w = ctx->jacRowCols[wPos];
    const int32_t f = ctx->jacRowCols[fPos];
    const double aw = ctx->jacRowValues[wPos];
    const double af = ctx->jacRowValues[fPos];
    const double rhs = ctx->app_cLoBnds[i] - (constants ? constants[i] : 0.0);
    const bool hasPartner = pairs && compPartnerOf(ctx, w) >= 0;
    int rc = 0;
    if (hasPartner && pass <= 1) {
      if (af == 1.0 && ctx->varElimKind[f] == 0) rc = compDoubleton(ctx, pd, i, w, f, aw, af, rhs);
    } else if (ctx->presolve != 0 && !hasPartner && ctx->n >= 2 &&
               (ctx->app_xLoPresolve[w] > -ctx->bndrange || ctx->app_xUpPresolve[w] < ctx->bndrange)) {
      rc = substituteDoubleton(ctx, pd, i, w, f, aw, af, rhs, objOf[w], coefOf[w]);
    }
    if (rc < 0) return rc;
  }
  markRemovedPairs(ctx);
  return 0;
}

int presolveColumnSingletons(OBX_context *ctx, PresolveData *pd, int32_t pass, const int32_t *excl,
                             int32_t *colCount, double *cLo, double *cUp) {
  const int32_t n = ctx->app_n;
  if (pd == nullptr || pd->eliminations == nullptr || n <= 0 || !anyVarQualifies(ctx)) return 0;
  TempArray<int32_t> conOf(ctx, roomFor(n));
  TempArray<double> coefOf(ctx, roomFor(n));
  TempArray<double> objOf(ctx, roomFor(n));
  countColumns(ctx, pd, colCount, conOf.get(), coefOf.get(), objOf.get());
  const int rc = presolveDoubletonRows(ctx, pd, pass, excl, ctx->app_cConstants, conOf.get(),
                                       objOf.get(), coefOf.get(), cLo, cUp, colCount);
  if (rc < 0) return rc;
  RowActivityCache rows(ctx);
  for (int32_t j = 0; j < n; j++) {
    if (!isLive(ctx, j) || (excl && excl[j])) continue;
    if (!qualifiesForSubstitution(ctx, j) || compPartnerOf(ctx, j) >= 0) continue;
    if (colCount[j] == 0) {
      const int fixed = fixEmptyColumn(ctx, pd, j);
      if (fixed < 0) return fixed;
      continue;
    }
    const int32_t u = conOf[j];
    const double a = coefOf[j];
    if (colCount[j] != 1 || u < 0 || ctx->conEliminated[u] != 0 || a == 0.0) continue;
    double tightLo = ctx->app_xLoTight[j];
    double tightUp = ctx->app_xUpTight[j];
    if (!isImpliedFree(ctx, rows, j, u, a, &tightLo, &tightUp)) continue;
    const int32_t kind = ctx->app_cBndType[u];
    const bool substitute =
        kind == kBndEqual || ((kind == kBndLowerOnly || kind == kBndUpperOnly) &&
                              objectivePushesToSide(ctx, objOf[j], a, kind));
    if (!substitute || ctx->n < 2) continue;
    substituteSingleton(ctx, pd, j, u, a, objOf[j]);
    // The row's bounds on j go with the substitution's record. A variable left in the problem
    // keeps its tight bounds: meeting ones would fix it with no record of the row, and its bound
    // multiplier would land on a bound that is not active.
    ctx->app_xLoTight[j] = tightLo;
    ctx->app_xUpTight[j] = tightUp;
  }
  return 0;
}

int presolveCompDoubletons(OBX_context *ctx, PresolveData *pd, const int32_t *excl,
                           int32_t *colCount, double *cLo, double *cUp) {
  const int32_t n = ctx->app_n;
  if (pd == nullptr || pd->eliminations == nullptr || n <= 0) return 0;
  TempArray<int32_t> conOf(ctx, roomFor(n));
  TempArray<double> coefOf(ctx, roomFor(n));
  TempArray<double> objOf(ctx, roomFor(n));
  countColumns(ctx, pd, colCount, conOf.get(), coefOf.get(), objOf.get());
  return presolveDoubletonRows(ctx, pd, 1, excl, ctx->app_cConstants, conOf.get(), objOf.get(),
                               coefOf.get(), cLo, cUp, colCount);
}

int presolveUnboundedVars(OBX_context *ctx, PresolveData *pd) {
  const int code = ctx->app_numCompCons > 0 ? kUnboundedIfFeasible : kUnbounded;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isLive(ctx, j) || !qualifiesForSubstitution(ctx, j) || compPartnerOf(ctx, j) >= 0)
      continue;
    double c = pd->objGrad[j];
    if (isMaximizing(ctx)) c = -c;
    const bool unbounded = (c > 0.0 && !isFinite(ctx, ctx->app_xLoPresolve[j])) ||
                           (c < 0.0 && !isFinite(ctx, ctx->app_xUpPresolve[j]));
    if (unbounded) return reportUnboundedVar(ctx, pd, j, code);
  }
  return 0;
}

int presolveImproveCoefficients(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                                const int32_t *rowCols, const int64_t *rowStart, double *cLo,
                                double *cUp) {
  if (pd == nullptr || pd->coefChanges == nullptr || ctx->isMip || ctx->app_m <= 0) return 0;
  if (ctx->mipVarTypes == nullptr && ctx->app_varType == nullptr) return 0;
  const int32_t before = pd->numCoefChanges;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    const int32_t kind = ctx->app_cBndType[i];
    if (!isLinearRow(ctx, i) || ctx->conEliminated[i] != 0 || kind == kBndRange ||
        kind == kBndEqual)
      continue;
    double minAct = rowConstant(ctx, i);
    double maxAct = minAct;
    for (int64_t p = rowStart[i]; p < rowStart[i + 1]; p++) {
      const double a = rowValues[p];
      if (a == 0.0) continue;
      const int32_t k = rowCols[p];
      minAct = addActivity(ctx, minAct, a, a > 0.0 ? ctx->app_xLoTight[k] : ctx->app_xUpTight[k], -1.0);
      maxAct = addActivity(ctx, maxAct, a, a > 0.0 ? ctx->app_xUpTight[k] : ctx->app_xLoTight[k], 1.0);
    }
    double rhsUp = cUp[i];
    double rhsLo = cLo[i];
    for (int64_t p = rowStart[i]; p < rowStart[i + 1]; p++) {
      const int32_t k = rowCols[p];
      if (!isLive(ctx, k) || !isIntegerVar(ctx, k)) continue;
      improveCoefficient(ctx, pd, rowValues, rowCols, &minAct, &maxAct, &rhsUp, i, p, 1);
      improveCoefficient(ctx, pd, rowValues, rowCols, &minAct, &maxAct, &rhsLo, i, p, -1);
    }
  }
  return pd->numCoefChanges - before;
}

int improveCoefficient(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                       const int32_t *rowCols, double *minAct, double *maxAct, double *bound,
                       int32_t, int64_t pos, int32_t side) {
  if (pd->numCoefChanges >= ctx->app_nnzJ) return -1;
  const double big = ctx->bigBound;
  const double tol = ctx->presolve_tol;
  const int32_t k = rowCols[pos];
  const double l = ctx->app_xLoTight[k];
  const double u = ctx->app_xUpTight[k];
  // The row in the orientation s * row <= s * bound.
  const double s = side;
  const double a = s * rowValues[pos];
  const double r = s * *bound;
  const double maxS = side > 0 ? *maxAct : -*minAct;
  const double minS = side > 0 ? *minAct : -*maxAct;
  if (!(r < big) || !(maxS < big)) return -1;
  const double maxC = a > 0.0 ? a * u : a * l;
  const double minC = a > 0.0 ? a * l : a * u;
  const double rest = maxS - maxC;
  if (!(fabs(rest) < big)) return -1;
  double d;
  double newCoef;
  double newBound;
  CoefChangeRecord rec{static_cast<int32_t>(pos), 0.0, 0.0, 0.0};
  if (a > tol && u < big) {
    d = r - (u - 1.0) * a - rest;
    // d > a would flip the coefficient: the side can then never be active, and the flipped row
    // would cut off points where the variable lies two or more below its bound.
    if (d < tol || d > a) return -1;
    newCoef = a - d;
    newBound = r - u * d;
    rec.dCoef = s * d;
    (side > 0 ? rec.dUpper : rec.dLower) = u * s * d;
  } else if (a < -tol && l > -big) {
    d = r - (l + 1.0) * a - rest;
    if (d < tol || d > -a) return -1;
    newCoef = a + d;
    newBound = r + l * d;
    rec.dCoef = -s * d;
    (side > 0 ? rec.dUpper : rec.dLower) = -l * s * d;
  } else {
    return -1;
  }
  const double newMaxC = newCoef > 0.0 ? newCoef * u : newCoef * l;
  const double newMinC = newCoef > 0.0 ? newCoef * l : newCoef * u;
  const double newMaxS = rest + newMaxC;
  const double newMinS = sumIsInfinite(ctx, minS) ? minS : minS - minC + newMinC;
  *maxAct = side > 0 ? newMaxS : -newMinS;
  *minAct = side > 0 ? newMinS : -newMaxS;
  *bound = s * newBound;
  pd->coefChanges[pd->numCoefChanges++] = rec;
  return 0;
}
