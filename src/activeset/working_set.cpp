// Working-set identification from LP solutions, the working-set matrix and the crossover
// basis guess.
#include "activeset/working_set.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/lp_subproblem.h"
#include "core/memory.h"
#include "core/sort.h"
#include "linalg/blas.h"
#include "linalg/sparse_products.h"

namespace {

// Turns an LP or QP solution into the set of rows and bounds held active, and writes that set as a
// coordinate matrix. identifyActiveSet linearises the rows, marks rows and then bounds, and hands
// the marks to buildWorkingSetMatrix. Rows must come first, because bounds are numbered after them
// and both share a limit of n members. The marks of the previous call stay in the state until they
// are overwritten, which is how changes are counted. lpBasisGuess goes the other way and derives
// LP basis statuses from marks already held.
constexpr double kGuessMargin = 1e-8;

// Bound kinds of the internal variables.
constexpr int32_t kFree = 0;
constexpr int32_t kFixed = 4;
// Kind 3 and kFixed pass both this test and hasUpper, so identifyBounds has to choose a side for
// them.
bool hasLower(int32_t kind) { return kind == 1 || kind == 3 || kind == kFixed; }
bool hasUpper(int32_t kind) { return kind == 2 || kind == 3 || kind == kFixed; }

// Without a type array every variable counts as free, and identifyBounds then reads no bound
// values.
int32_t boundKind(const OBX_context *ctx, int32_t j) {
  return ctx->varBndType ? ctx->varBndType[j] : kFree;
}

// Counts a change of membership (in or out of the set).
void noteChange(int32_t before, int32_t after, int32_t *changes) {
  if ((before != 0) != (after != 0)) (*changes)++;
}

// Every Jacobian entry may lie in an active row and every variable may add one bound entry, hence
// entries + n. buildWorkingSetMatrix does not check its output arrays, so this must run before it.
void ensureMatrixCapacity(OBX_context *ctx, ActiveSetState *as) {
  const int64_t need = as->asJacNnzAlloc + ctx->n;
  if (need <= as->asWsJacCapacity) return;
  const uint64_t c = static_cast<uint64_t>(std::max<int64_t>(need, 1));
  allocIntArray(ctx, &as->asWsJacRows, c);
  allocIntArray(ctx, &as->asWsJacCols, c);
  allocDoubleArray(ctx, &as->asWsJacVals, c);
  as->asWsJacCapacity = need;
}

// Rows of the LP: which rows have elastic columns, and at which LP columns they sit.
struct ElasticCursor {
  // LP columns are laid out as n step components, then pairs columns for -e, pairs columns for +e,
  // and then one s per penalised inequality. eq and ineq count the penalised rows passed so far.
  int32_t n, pairs, eq = 0, ineq = 0;
  // Columns of the current row (valid after next()): -e and +e, or s.
  int32_t first = -1, second = -1;
  // Must be called once for each row, in order from row 0, since the columns follow from the
  // running counts. With n = 4 and pairs = 2, the second penalised equality gets columns 5 and 7,
  // and the first penalised inequality gets 4 + 2 * 2 + 0 = 8.
  void next(const OBX_context *ctx, int32_t row) {
    first = second = -1;
    if (!lpRowPenalised(ctx, row)) return;
    if (row < ctx->numEqCons) {
      first = n + eq;
      second = n + pairs + eq;
      eq++;
    } else {
      first = n + 2 * pairs + ineq;
      ineq++;
    }
  }
};

void identifyRows(OBX_context *ctx, ActiveSetState *as, const int32_t *basis, bool sqp,
                  double tol) {
  const int32_t n = ctx->n;
  const int32_t numEq = std::min(ctx->numEqCons, as->asNumRows);
  const int32_t *rowStatus = basis + as->asNumLpCols;
  ElasticCursor el{n, as->asNumEqElastic};
  for (int32_t i = 0; i < as->asNumRows; i++) {
    el.next(ctx, i);
    const double l = as->asLinCon[i];
    bool active;
    if (sqp) {
      // The SQP case ignores the basis statuses and uses the linearised value alone, relative to
      // the current constraint value. With asCon = 50 and tol = 1e-4 the limit is 5e-3.
      active = fabs(l) < tol * std::max(1.0, fabs(as->asCon[i]));
    } else if (i < numEq) {
      // An equality counts from either nonbasic side, but only while both its elastic columns rest
      // at their lower status. Otherwise the LP met the row by relaxing it.
      active = rowStatus[i] != kLpBasic &&
               (el.first < 0 || (basis[el.first] == kLpAtLower && basis[el.second] == kLpAtLower));
    } else {
      // For an inequality only the lower status counts; a row at its upper status stays out of the
      // set.
      active = rowStatus[i] == kLpAtLower && (el.first < 0 || basis[el.first] == kLpAtLower);
    }
    const int32_t before = as->asConWorkSet[i];
    const int32_t used = as->asNumActiveEq + as->asNumActiveIneq;
    // The set never takes more than n members. An active row that comes after the set is full is
    // treated like an inactive one.
    if (active && used < n) {
      // The mark is the row's 1-based position in the working-set matrix. Equalities precede all
      // inequalities in i, so asNumActiveEq is final when the first inequality is numbered: after
      // 2 active equalities it gets position 3.
      if (i < numEq)
        as->asConWorkSet[i] = ++as->asNumActiveEq;
      else
        as->asConWorkSet[i] = as->asNumActiveEq + ++as->asNumActiveIneq;
    } else {
      as->asConWorkSet[i] = 0;
      // Nearly zero but outside the set, which includes rows turned away because the set was full.
      if (fabs(l) <= kDegenerateTol) {
        as->asDegenerateCount++;
        (i < numEq ? as->asDegenerateEq : as->asDegenerateIneq)++;
      }
    }
    // Only entering or leaving counts. A row whose position moves from 3 to 2 is no change.
    noteChange(before, as->asConWorkSet[i], &as->asWorkSetChanges);
  }
}

void identifyBounds(OBX_context *ctx, ActiveSetState *as, const double *lpSol,
                    const int32_t *basis, double radius, bool sqp, double tol) {
  const int32_t n = ctx->n;
  for (int32_t j = 0; j < n; j++) {
    const int32_t markBefore = as->asLpMarks[j];
    const int32_t kind = boundKind(ctx, j);
    const int32_t s = basis[j];
    // The side on which the LP left the step component: 1 upper, -1 lower, 0 basic. An SQP
    // iteration has no such mark.
    const int32_t lpMark = sqp ? 0 : (s == kLpAtUpper ? 1 : (s == kLpAtLower ? -1 : 0));
    const int32_t before = as->asBndWorkSet[j];
    // A free variable has no bound of its own, so a nonbasic status can only come from the step
    // limit; it goes to asLpMarks.
    if (kind == kFree) {
      as->asLpMarks[j] = lpMark;
      noteChange(markBefore, lpMark, &as->asTrChanges);
      continue;
    }
    const double x = as->asX[j], d = lpSol[j];
    const double lo = ctx->xLoBnds[j], up = ctx->xUpBnds[j];
    const double distLo = fabs(lo - x - d), distUp = fabs(up - x - d);
    int32_t mark = 0;
    if (hasLower(kind)) {
      const bool on = sqp || s == kLpAtLower;
      // Near the bound the status decides. Away from it, a lower status still counts if the bound
      // lies within the radius. With lo = 0, x = 0.5 and d = -0.25 at radius 0.25, lo - x = -0.5
      // is below -0.25, so the trust region stopped the step and the bound stays out.
      if (distLo / std::max(1.0, fabs(lo)) < tol ? on
                                                 : (!sqp && s == kLpAtLower && lo - x >= -radius))
        mark = -1;
    }
    // The lower side takes precedence; the upper is tried only when it gave no mark. A fixed
    // variable in an SQP iteration therefore gets -1 when both distances pass.
    if (mark == 0 && hasUpper(kind)) {
      const bool on = sqp || s == kLpAtUpper;
      if (distUp / std::max(1.0, fabs(up)) < tol ? on
                                                 : (!sqp && s == kLpAtUpper && up - x <= radius))
        mark = 1;
    }
    // Bounds get the places the rows left: with n = 5 and 4 active rows, one bound is accepted and
    // later ones are dropped.
    const int32_t used = as->asNumActiveEq + as->asNumActiveIneq + as->asNumActiveBnds;
    if (mark != 0 && used < n) {
      // A fixed variable is stored as -2 or 2. The sign still gives the side, which is what the
      // matrix and the basis guess read.
      as->asBndWorkSet[j] = kind == kFixed ? 2 * mark : mark;
      as->asNumActiveBnds++;
      // A variable in the working set carries no LP mark, so the two arrays never both claim it in
      // this branch.
      as->asLpMarks[j] = 0;
    } else {
      as->asBndWorkSet[j] = 0;
      as->asLpMarks[j] = lpMark;
      if ((hasLower(kind) && distLo < kDegenerateTol) || (hasUpper(kind) && distUp < kDegenerateTol))
        as->asDegenerateCount++;
    }
    noteChange(before, as->asBndWorkSet[j], &as->asWorkSetChanges);
    noteChange(markBefore, as->asLpMarks[j], &as->asTrChanges);
  }
}

}  // namespace

void allocWorkingSetArrays(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const uint64_t rows = static_cast<uint64_t>(std::max(as->asNumRows, 1));
  const uint64_t n = static_cast<uint64_t>(std::max(ctx->n, 1));
  allocIntArray(ctx, &as->asConWorkSet, rows);
  allocDoubleArray(ctx, &as->asLinCon, rows);
  allocIntArray(ctx, &as->asBndWorkSet, n);
  allocIntArray(ctx, &as->asLpMarks, n);
  ensureMatrixCapacity(ctx, as);
}

void identifyActiveSet(OBX_context *ctx, const double *lpSol, const int32_t *lpBasis,
                       double lpRadius) {
  ActiveSetState *as = activeSetState(ctx);
  allocWorkingSetArrays(ctx);
  as->asWorkSetChanges = 0;
  as->asTrChanges = 0;
  // In these cases the marks were set up beforehand and must survive. Only the size and the matrix
  // are recomputed, and the change count of 0 adds to asUnchangedIters.
  const bool keepSetUpSet =
      (ctx->inCrossover && as->asCrossoverIters == 0) || as->asEqpOnly != 0;
  if (!keepSetUpSet) {
    const bool sqp = as->asSqpStep != 0;
    const double tol = sqp ? kSqpActiveTol : kSlqpActiveTol;
    as->asNumActiveEq = as->asNumActiveIneq = as->asNumActiveBnds = 0;
    as->asDegenerateCount = as->asDegenerateEq = as->asDegenerateIneq = 0;
    // asLinCon becomes the Jacobian times the step, and the next call adds the constraint values.
    // Both must finish before identifyRows compares it with zero.
    cooMatVec(ctx, 1, ctx->n, as->asNumRows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows,
              as->asJacCols, lpSol, as->asLinCon);
    blasDaxpy(ctx, as->asNumRows, as->asCon, 1, as->asLinCon, 1, 1.0);
    identifyRows(ctx, as, lpBasis, sqp, tol);
    identifyBounds(ctx, as, lpSol, lpBasis, lpRadius, sqp, tol);
  }
  as->asWorkSetSize = as->asNumActiveEq + as->asNumActiveIneq + as->asNumActiveBnds;
  as->asWsJacNnz = buildWorkingSetMatrix(
      ctx->n, as->asNumRows, as->asNumActiveEq, as->asNumActiveIneq, as->asJacNnzAlloc,
      as->asJacRows, as->asJacCols, as->asJacVals, as->asConWorkSet, as->asBndWorkSet,
      as->asWsJacRows, as->asWsJacCols, as->asWsJacVals);
  // Counts consecutive calls without a change in membership; a single change sets it back to 0.
  // Changes of the LP marks are not considered.
  as->asUnchangedIters = as->asWorkSetChanges == 0 ? as->asUnchangedIters + 1 : 0;
}

int64_t buildWorkingSetMatrix(int32_t n, int32_t numRows, int32_t numActiveEq,
                              int32_t numActiveIneq, int64_t jacNnz, const int32_t *jacRows,
                              const int32_t *jacCols, const double *jacVals,
                              const int32_t *conWorkSet, const int32_t *bndWorkSet,
                              int32_t *wsRows, int32_t *wsCols, double *wsVals) {
  int64_t count = 0;
  for (int64_t k = 0; k < jacNnz; k++) {
    const int32_t r = jacRows[k];
    // Jacobian rows are 1-based while conWorkSet is 0-based. Entries with a row outside 1..numRows
    // are skipped before they can index the marks.
    if (r < 1 || r > numRows || conWorkSet[r - 1] == 0) continue;
    wsRows[count] = conWorkSet[r - 1];
    wsCols[count] = jacCols[k];
    wsVals[count] = jacVals[k];
    count++;
  }
  // Bounds continue after the active rows, so the two counts must match the marks in conWorkSet.
  // With 2 equalities and 1 inequality active, bounds on j = 0 and j = 4 become rows 4 and 5 in
  // columns 1 and 5.
  int32_t bound = numActiveEq + numActiveIneq;
  for (int32_t j = 0; j < n; j++) {
    if (bndWorkSet[j] == 0) continue;
    wsRows[count] = ++bound;
    wsCols[count] = j + 1;
    // Only the sign of the mark is used, so a fixed variable's 2 gives the same unit entry as 1.
    wsVals[count] = bndWorkSet[j] < 0 ? 1.0 : -1.0;
    count++;
  }
  return count;
}

void lpBasisGuess(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  allocWorkingSetArrays(ctx);
  const int32_t n = ctx->n;
  const int32_t cols = as->asNumLpCols;
  int32_t *basis = as->lpBasis;
  int32_t *rowStatus = basis + cols;
  int32_t nonbasic = 0;
  for (int32_t j = 0; j < n; j++) {
    const int32_t w = as->asBndWorkSet[j];
    basis[j] = w < 0 ? kLpAtLower : (w > 0 ? kLpAtUpper : kLpBasic);
    if (w != 0) nonbasic++;
  }
  ElasticCursor el{n, as->asNumEqElastic};
  for (int32_t i = 0; i < as->asNumRows; i++) {
    el.next(ctx, i);
    if (el.first >= 0) basis[el.first] = kLpAtLower, nonbasic++;
    if (el.second >= 0) basis[el.second] = kLpAtLower, nonbasic++;
    // Equality rows start nonbasic whatever their mark; an inequality does so only if it is in the
    // working set.
    const bool atLower = i < ctx->numEqCons || as->asConWorkSet[i] != 0;
    rowStatus[i] = atLower ? kLpAtLower : kLpBasic;
    if (atLower) nonbasic++;
  }
  // A basis has one basic entry per row, so of the cols + rows statuses exactly cols must be
  // nonbasic. With 6 columns and 3 rows that is 6 of 9. Only problem class 0 goes on to fill a
  // shortage.
  if (nonbasic >= cols || ctx->problemClass != 0) return;

  // Missing nonbasic entries: by a ratio test on the gradient of the Lagrangian.
  const uint64_t size = static_cast<uint64_t>(std::max(n, 1));
  allocDoubleArray(ctx, &as->guessGrad, size);
  allocDoubleArray(ctx, &as->guessKeys, size);
  allocIntArray(ctx, &as->guessVars, size);
  double *g = as->guessGrad;
  cooMatTransVec(ctx, 1, n, as->asNumRows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows,
                 as->asJacCols, as->asLambda, g);
  // asLambda holds the row multipliers first and the variables' bound multipliers after them,
  // hence the offset asNumRows.
  for (int32_t j = 0; j < n; j++) g[j] += as->asGrad[j] + as->asLambda[as->asNumRows + j];
  int32_t count = 0;
  for (int32_t j = 0; j < n; j++) {
    if (as->asBndWorkSet[j] != 0) continue;
    // The ratio is the step at which moving against the gradient reaches the LP column bound: an
    // upper bound of 2 with g = -4 gives 0.5. A zero gradient reaches none and keeps DBL_MAX.
    double ratio = DBL_MAX;
    if (g[j] < 0)
      ratio = -as->lpColUpper[j] / g[j];
    else if (g[j] > 0)
      ratio = -as->lpColLower[j] / g[j];
    as->guessKeys[count] = ratio;
    as->guessVars[count] = j;
    count++;
  }
  if (count > 1) quickSortDoubleInt(as->guessKeys, as->guessVars, 0, count - 1);
  const double radius = as->asLpTrustRadius;
  int32_t missing = cols - nonbasic;
  for (int32_t k = 0; k < count && missing > 0; k++) {
    const int32_t j = as->guessVars[k];
    const double x = as->asX[j];
    // Only a variable whose own bound lies beyond the radius is made nonbasic here. With radius 1,
    // an upper bound 3 away qualifies and one 0.5 away does not. If too few qualify, the guess
    // ends with fewer than cols nonbasic entries.
    if (g[j] < 0 && ctx->xUpBnds[j] - x + kGuessMargin > radius) {
      basis[j] = kLpAtUpper;
      missing--;
    } else if (g[j] > 0 && ctx->xLoBnds[j] - x + kGuessMargin < -radius) {
      basis[j] = kLpAtLower;
      missing--;
    }
  }
}
