// Dual postsolve: the postsolve stack is walked from the most recent removal back to the first,
// and each record moves multipliers between removed rows and variable bounds so that the user
// Lagrangian gradient r = objGrad + Jᵀλ + μ stays consistent and vanishes where it can.
#include "presolve/dual_postsolve.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "core/sparse_measures.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "presolve/presolve_data.h"

namespace {

constexpr double kExactTol = 4.440892098500626e-16;  // 2^-51
constexpr double kMultiplierTol = 1.0e-6;
constexpr int32_t kElimDeduced = 2;
constexpr int32_t kElimForcing = 3;
constexpr int32_t kElimSubstituted = 5;
constexpr int32_t kBndEqual = 4;
constexpr int32_t kSideMaxActivity = 2;
constexpr int32_t kSideMinActivity = 3;
constexpr int32_t kChangedLower = 1;
constexpr int32_t kChangedUpper = 2;

uint64_t roomFor(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

double &boundMultiplier(const OBX_context *ctx, double *lambda, int32_t j) {
  return lambda[ctx->app_m + j];
}

double sigma(const OBX_context *ctx) { return ctx->app_objGoal == 1 ? -1.0 : 1.0; }

bool finite(const OBX_context *ctx, double b) { return fabs(b) < ctx->bndrange; }

// Bound multiplier of j such that r[j] vanishes.
void absorbGradient(const OBX_context *ctx, double *r, double *lambda, int32_t j) {
  boundMultiplier(ctx, lambda, j) -= r[j];
  r[j] = 0.0;
}

// r += factor * (row i of the Jacobian).
void addRow(const OBX_context *ctx, int32_t i, double factor, double *r) {
  for (int64_t p = ctx->jacRowStart[i]; p < ctx->jacRowStart[i + 1]; p++)
    r[ctx->jacRowCols[p]] += factor * ctx->jacRowValues[p];
}

double rowCoefficient(const OBX_context *ctx, int32_t i, int32_t j) {
  for (int64_t p = ctx->jacRowStart[i]; p < ctx->jacRowStart[i + 1]; p++)
    if (ctx->jacRowCols[p] == j) return ctx->jacRowValues[p];
  return 0.0;
}

// The partner J of a doubleton substitution carried the bounds of I: when such a bound is
// active (the sign of J's bound multiplier tells the side), J's bound multiplier belongs to the
// row, and I's bound multiplier follows from it. A partner that the substitution fixed has no
// record of its own: it takes its bound multiplier here.
void retransferBound(OBX_context *ctx, const BoundTransferRecord &t, double *r, double *lambda) {
  const int32_t I = t.var;
  const int32_t J = t.partner;
  if (J < 0) return;
  if (ctx->varEliminated[J] == 1 && ctx->varElimKind[J] == kElimDeduced) {
    ctx->varEliminated[J] = 0;
    absorbGradient(ctx, r, lambda, J);
  }
  const int32_t row = t.row;
  const double L = rowCoefficient(ctx, row, I);
  const double K = rowCoefficient(ctx, row, J);
  const double s = sigma(ctx) * boundMultiplier(ctx, lambda, J);
  const bool moved = (s < 0.0 && (t.changed & kChangedLower)) ||
                     (s > 0.0 && (t.changed & kChangedUpper));
  if (!moved || K == 0.0) return;
  double &lambdaRow = lambda[row];
  double &muI = boundMultiplier(ctx, lambda, I);
  double &muJref = boundMultiplier(ctx, lambda, J);
  addRow(ctx, row, -lambdaRow, r);
  r[J] -= muJref;
  r[I] -= muI;
  muJref = 0.0;
  lambdaRow = -r[J] / K;
  muI = -r[I] - lambdaRow * L;
  addRow(ctx, row, lambdaRow, r);
  r[I] += muI;
}

// Kind 5: the row that substituted v gets the multiplier -objCoef/coef.
void postsolveSubstitution(OBX_context *ctx, const PresolveData *pd, const EliminationRecord &rec,
                           double *r, double *lambda) {
  const int32_t v = rec.var;
  if (ctx->varEliminated[v] == 0 || ctx->varElimKind[v] != kElimSubstituted) return;
  double &muV = boundMultiplier(ctx, lambda, v);
  r[v] -= muV;
  muV = 0.0;
  addRow(ctx, rec.row, -lambda[rec.row], r);
  lambda[rec.row] = -rec.objCoef / rec.coef;
  addRow(ctx, rec.row, lambda[rec.row], r);
  if (rec.transferIndex >= 0 && rec.transferIndex < pd->numBoundTransfers)
    retransferBound(ctx, pd->boundTransfers[rec.transferIndex], r, lambda);
}

// The forcing row that fixed each variable (index into forcingRows, -1 none): the first one in
// push order that holds the variable while it was live. A variable fixed earlier by its bounds or
// another record, or by an earlier forcing row, does not belong to a later one.
void forcingRowOwners(const OBX_context *ctx, const PresolveData *pd, int32_t *owner) {
  for (int32_t j = 0; j < ctx->app_n; j++) owner[j] = -1;
  for (int32_t k = 0; pd != nullptr && k < pd->numForcingRows; k++) {
    const ForcingRowRecord &rec = pd->forcingRows[k];
    if (rec.side != kSideMaxActivity && rec.side != kSideMinActivity) continue;
    for (int64_t p = ctx->jacRowStart[rec.row]; p < ctx->jacRowStart[rec.row + 1]; p++) {
      const int32_t j = ctx->jacRowCols[p];
      const bool live = ctx->varEliminated[j] == 0;
      const bool fixedByForcing = ctx->varEliminated[j] == 1 && ctx->varElimKind[j] == kElimForcing;
      if (ctx->jacRowValues[p] != 0.0 && owner[j] < 0 && (live || fixedByForcing)) owner[j] = k;
    }
  }
}

void gradient(OBX_context *ctx, double *r) {
  lagrangianGradient(ctx, ctx->app_n, ctx->app_m, ctx->app_nnzJ, ctx->app_jacIndexCons,
                     ctx->app_jacIndexVars, ctx->app_jac, ctx->app_objGrad, ctx->app_lambda,
                     nullptr, r);
}

}  // namespace

void postsolveSingletonRow(OBX_context *ctx, const SingletonRowRecord &rec, double *r,
                           double *lambda) {
  const int32_t v = rec.var;
  if (v < 0) return;
  if (ctx->varEliminated[v] == 1 && ctx->varElimKind[v] == kElimDeduced) {
    ctx->varEliminated[v] = 0;
    absorbGradient(ctx, r, lambda, v);
  }
  // The sign of the bound multiplier tells the active side (both sides meet for a fixed
  // variable, and an unset side lies anywhere); the row takes it only where it gave that side.
  double &muV = boundMultiplier(ctx, lambda, v);
  const double s = sigma(ctx) * muV;
  const bool fromRow = (s < 0.0 && rec.lowerSet) || (s > 0.0 && rec.upperSet);
  if (!fromRow) {
    lambda[rec.row] = 0.0;
    return;
  }
  lambda[rec.row] = rec.coef != 0.0 ? muV / rec.coef : muV;
  addRow(ctx, rec.row, lambda[rec.row], r);
  r[v] -= muV;
  muV = 0.0;
}

void postsolveForcingRow(OBX_context *ctx, const ForcingRowRecord &rec, int32_t recordIndex,
                         const int32_t *owner, double *r, double *lambda) {
  const int32_t row = rec.row;
  if (ctx->conEliminated[row] != 1) return;
  if (rec.side == kSideMaxActivity || rec.side == kSideMinActivity) {
    const double s = sigma(ctx);
    const bool equality = ctx->app_cBndType[row] == kBndEqual;
    const bool atMax = rec.side == kSideMaxActivity;
    double value = equality ? (atMax ? s * DBL_MAX : -s * DBL_MAX) : 0.0;
    // The extreme ratio: smallest at maximum activity when minimizing, largest at minimum.
    // Variables fixed before the row keep their multipliers to their own records.
    const bool takeMin = atMax == (s > 0.0);
    bool owns = false;
    for (int64_t p = ctx->jacRowStart[row]; p < ctx->jacRowStart[row + 1]; p++) {
      const double a = ctx->jacRowValues[p];
      const int32_t j = ctx->jacRowCols[p];
      if (a == 0.0 || owner[j] != recordIndex) continue;
      owns = true;
      double &mu = boundMultiplier(ctx, lambda, j);
      r[j] -= mu;
      mu = 0.0;
      const double q = -r[j] / a;
      value = takeMin ? fmin(value, q) : fmax(value, q);
    }
    // A row whose variables were all fixed before it needs no multiplier.
    if (!owns) value = 0.0;
    lambda[row] = value;
    addRow(ctx, row, value, r);
    for (int64_t p = ctx->jacRowStart[row]; p < ctx->jacRowStart[row + 1]; p++) {
      const int32_t j = ctx->jacRowCols[p];
      if (ctx->jacRowValues[p] == 0.0 || owner[j] != recordIndex) continue;
      boundMultiplier(ctx, lambda, j) = -r[j];
      ctx->varEliminated[j] = 0;
      r[j] = 0.0;
    }
  } else {
    lambda[row] = 0.0;
  }
  ctx->conEliminated[row] = 0;
}

void postsolveImpliedBound(OBX_context *ctx, const ImpliedBoundRecord &rec, double *r,
                           double *lambda) {
  const int32_t v = rec.var;
  const int32_t row = rec.row;
  const double lo = ctx->app_xLoPresolve[v];
  const double up = ctx->app_xUpPresolve[v];
  const double x = ctx->app_x[v];
  double &muV = boundMultiplier(ctx, lambda, v);
  const bool hasLo = finite(ctx, lo);
  const bool hasUp = finite(ctx, up);
  const bool fixed = hasLo && hasUp && nearlyEqual(lo, up, kExactTol);
  bool upperTest = false;
  bool lowerTest = false;
  if (hasLo && hasUp && !fixed) {
    upperTest = up - x <= x - lo;
    lowerTest = !upperTest && rec.side < 0;
  } else if (fixed) {
    // The sign in the convention of a minimisation tells the side.
    const double s = sigma(ctx) * muV;
    lowerTest = s < -kMultiplierTol && rec.side < 0;
    upperTest = !lowerTest && s > kMultiplierTol;
  } else if (hasUp) {
    upperTest = true;
  } else if (hasLo) {
    lowerTest = rec.side < 0;
  }
  const bool significant = fabs(muV) > kMultiplierTol;
  const bool transfer =
      (lowerTest && x - ctx->app_xLoBnds[v] > kMultiplierTol && significant) ||
      (upperTest && rec.side > 0 && ctx->app_xUpBnds[v] - x > kMultiplierTol && significant);
  if (!transfer) return;
  const double c = ctx->app_c[row];
  const bool rowAtBound = c - ctx->app_cLoBnds[row] <= kMultiplierTol ||
                          ctx->app_cUpBnds[row] - c <= kMultiplierTol;
  // Bound multiplier to the row (factor t), or, for a fixed variable whose row lies strictly
  // inside its bounds, the row multiplier into the bound multiplier (factor -lambda).
  double t;
  if (!fixed || rowAtBound) {
    t = muV / rec.coef;
    muV = 0.0;
  } else {
    t = -lambda[row];
    muV -= rec.coef * t;
  }
  lambda[row] += t;
  for (int64_t p = ctx->jacRowStart[row]; p < ctx->jacRowStart[row + 1]; p++) {
    const int32_t j = ctx->jacRowCols[p];
    if (j == v) continue;
    const double share = t * ctx->jacRowValues[p];
    if (ctx->varEliminated[j] == 0)
      boundMultiplier(ctx, lambda, j) -= share;
    else
      r[j] += share;
  }
}

void postsolveMultipliers(OBX_context *ctx, PresolveData *presolve) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  if (n <= 0 || ctx->varEliminated == nullptr || ctx->app_lambda == nullptr) return;
  PostsolveStack *stack = presolve ? presolve->stack : nullptr;
  // With no record to undo and no variable marked for its gradient, no multiplier changes: the
  // work arrays below are not made.
  bool pending = stack && stack->top >= 0;
  for (int32_t v = 0; v < n && !pending; v++) pending = ctx->varEliminated[v] == -1;
  if (!pending) return;
  double *lambda = ctx->app_lambda;
  TempArray<int32_t> varMarks(ctx, roomFor(n));
  TempArray<int32_t> conMarks(ctx, roomFor(m));
  memcpy(varMarks.get(), ctx->varEliminated, sizeof(int32_t) * n);
  if (m > 0 && ctx->conEliminated) memcpy(conMarks.get(), ctx->conEliminated, sizeof(int32_t) * m);
  TempArray<double> r(ctx, roomFor(n));
  gradient(ctx, r.get());
  TempArray<int32_t> owner(ctx, roomFor(n));
  forcingRowOwners(ctx, presolve, owner.get());

  int32_t popped = 0;
  while (stack && stack->top >= 0) {
    const PostsolveOp *op = stack->items[stack->top--];
    popped++;
    switch (op->kind) {
      case kPostsolveFixedVar: {
        const int32_t v = static_cast<const FixedVarRecord *>(op->record)->var;
        if (ctx->varEliminated[v] == 1) {
          ctx->varEliminated[v] = 0;
          absorbGradient(ctx, r.get(), lambda, v);
        }
        break;
      }
      case kPostsolveSingletonRow:
        postsolveSingletonRow(ctx, *static_cast<const SingletonRowRecord *>(op->record), r.get(),
                              lambda);
        break;
      case kPostsolveForcingRow:
        postsolveForcingRow(ctx, *static_cast<const ForcingRowRecord *>(op->record),
                            op->recordIndex, owner.get(), r.get(), lambda);
        break;
      case kPostsolveSubstitution:
        postsolveSubstitution(ctx, presolve, *static_cast<const EliminationRecord *>(op->record),
                              r.get(), lambda);
        break;
      case kPostsolveImpliedBound:
        postsolveImpliedBound(ctx, *static_cast<const ImpliedBoundRecord *>(op->record), r.get(),
                              lambda);
        break;
      default:
        break;
    }
  }
  if (popped > 0) gradient(ctx, r.get());
  for (int32_t v = 0; v < n; v++) {
    if (ctx->varEliminated[v] != -1) continue;
    ctx->varEliminated[v] = 0;
    absorbGradient(ctx, r.get(), lambda, v);
  }
  memcpy(ctx->varEliminated, varMarks.get(), sizeof(int32_t) * n);
  if (m > 0 && ctx->conEliminated) memcpy(ctx->conEliminated, conMarks.get(), sizeof(int32_t) * m);
}
