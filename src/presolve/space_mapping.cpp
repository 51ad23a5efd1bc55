// The whole-state maps around every evaluation and the recomputation of eliminated variables.
#include "presolve/space_mapping.h"

#include <math.h>
#include <string.h>

#include "core/memory.h"
#include "core/temp_array.h"
#include "linalg/sparse_handle.h"
#include "linalg/sparse_helpers.h"
#include "presolve/presolve_data.h"
#include "presolve/scaling.h"

namespace {

// Carries the state between the user's arrays (the app_ fields) and the smaller internal problem
// that presolve leaves. toInternalSpace drops eliminated rows and variables, duplicates split
// rows, folds substituted variables into the gradient, and then applies coefficient changes, sign
// and scaling in that order. toUserSpace takes back scaling and sign first and then fills in
// multipliers for what was dropped. Both walk the user's order with running counters, so the
// internal index arrays must follow that same order. The elimination records tell how a
// substituted variable and its row are rebuilt.
constexpr int32_t kStatusAlgorithmStart = 4;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessBfgs = 2;
constexpr int32_t kHessSr1 = 3;
constexpr int32_t kHessProduct = 5;
constexpr int32_t kHessGaussNewton = 7;
constexpr int32_t kElimSubstituted = 5;
constexpr int32_t kElimCompDoubleton = 7;
constexpr int32_t kConElimSubstitution = 6;
constexpr int32_t kUpperOnly = 2;
constexpr int32_t kLinear = 1;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

bool hasRecords(const PresolveData *pd) { return pd && pd->numEliminations > 0; }

// A record alone does not make a variable substituted, as other eliminations have records too, so
// the record loops filter with this test.
bool isSubstituted(const OBX_context *ctx, int32_t v) {
  return ctx->varEliminated && ctx->varEliminated[v] != 0 && ctx->varElimKind &&
         ctx->varElimKind[v] == kElimSubstituted;
}

bool keptVar(const OBX_context *ctx, int32_t j) {
  return ctx->varEliminated == nullptr || ctx->varEliminated[j] == 0;
}

bool keptCon(const OBX_context *ctx, int32_t i) {
  return ctx->conEliminated == nullptr || ctx->conEliminated[i] == 0;
}

bool isSplit(const OBX_context *ctx, int32_t i) { return ctx->conSplit && ctx->conSplit[i] != 0; }

// The bound at which a substitution holds its row.
double heldRowBound(const OBX_context *ctx, int32_t r) {
  // An upper-only row has no lower side to be held at; the other types use the lower bound.
  return ctx->app_cBndType[r] == kUpperOnly ? ctx->app_cUpBnds[r] : ctx->app_cLoBnds[r];
}

// Calls f(record) for the records of the substituted variables, last record first (a later
// substitution may use an earlier one's variable) and sums the counts it returns.
template <class F>
int forSubstitutionsLastFirst(const OBX_context *ctx, const PresolveData *pd, F f) {
  int changed = 0;
  for (int32_t k = pd->numEliminations - 1; k >= 0; k--)
    if (isSubstituted(ctx, pd->eliminations[k].var)) changed += f(pd->eliminations[k]);
  return changed;
}

// Recomputes the substituted variables from their rows held at the bound (last record first):
// app_x, app_obj and app_c follow. Returns the number of values changed.
int recomputeSubstitutedVars(OBX_context *ctx, const PresolveData *pd) {
  return forSubstitutionsLastFirst(ctx, pd, [ctx](const EliminationRecord &rec) {
    const int32_t v = rec.var;
    const int32_t r = rec.row;
    const double a = rec.coef;
    const double old = ctx->app_x[v];
    // For the row 2v + w held at 10 with w = 4 and v = 1, app_c is 6, rest is 4, value is 3 and
    // delta is 2. The other terms are taken from app_c rather than summed, so app_c must belong to
    // the current app_x.
    const double rest = ctx->app_c[r] - a * old;
    const double value = (heldRowBound(ctx, r) - rest) / a;
    if (value == old) return 0;  // a NaN on either side counts as a change
    const double delta = value - old;
    // A first-order update, exact where the objective and the other rows are linear in v.
    ctx->app_obj += delta * ctx->app_objGrad[v];
    for (int32_t t = 0; t < rec.numJacPos; t++) {
      const int64_t e = rec.jacPos[t];
      const int32_t i = ctx->app_jacIndexCons[e];
      if (i != r && ctx->app_jacIndexVars[e] == v) ctx->app_c[i] += delta * ctx->app_jac[e];
    }
    ctx->app_x[v] = value;
    ctx->app_c[r] = rest + a * value;
    return 1;
  });
}

}  // namespace

// The substituted variables from the point's own kept variables (last record first), where
// app_x holds a point that was not evaluated: the eliminated rows' app_c still hold the values
// of the last evaluation, which may have been another point (a rejected trial step). Only
// linear rows: the row is its constant plus its terms; app_obj and the other rows are left.
int completeSubstitutedVars(OBX_context *ctx, const PresolveData *pd) {
  if (!hasRecords(pd) || ctx->jacRowStart == nullptr || ctx->jacRowCols == nullptr ||
      ctx->jacRowValues == nullptr || ctx->app_c == nullptr || ctx->app_x == nullptr)
    return 0;
  return forSubstitutionsLastFirst(ctx, pd, [ctx](const EliminationRecord &rec) {
    const int32_t v = rec.var;
    const int32_t r = rec.row;
    // The row-wise values are constant coefficients only in a linear row; the value of a nonlinear
    // one cannot be rebuilt from them.
    if (ctx->app_cType[r] != kLinear) return 0;
    double rest = ctx->app_cConstants ? ctx->app_cConstants[r] : 0.0;
    double a = 0.0;
    for (int64_t p = ctx->jacRowStart[r]; p < ctx->jacRowStart[r + 1]; p++) {
      // Repeated entries of v are summed into its full coefficient. If they add up to zero the row
      // does not determine v, and the record is skipped.
      if (ctx->jacRowCols[p] == v)
        a += ctx->jacRowValues[p];
      else
        rest += ctx->jacRowValues[p] * ctx->app_x[ctx->jacRowCols[p]];
    }
    if (a == 0.0) return 0;
    const double value = (heldRowBound(ctx, r) - rest) / a;
    const int changed = value != ctx->app_x[v] ? 1 : 0;
    ctx->app_x[v] = value;
    ctx->app_c[r] = rest + a * value;
    return changed;
  });
}

namespace {

// Objective gradient after the substitutions: each substituted variable's objective
// coefficient moves onto the other variables of its row.
void substitutedGradient(const OBX_context *ctx, const PresolveData *pd, double *grad) {
  // On the row 2v + w = 10 an objective term 6v equals 30 - 3w, so the gradient entry of w drops
  // by 1 * 6 / 2 = 3. The coefficient comes from the record and not from grad, so the result does
  // not depend on the order of the records, rounding aside.
  for (int32_t k = 0; k < pd->numEliminations; k++) {
    const EliminationRecord &rec = pd->eliminations[k];
    if (!isSubstituted(ctx, rec.var)) continue;
    const double ratio = rec.objCoef / rec.coef;
    const int32_t r = rec.row;
    for (int64_t p = ctx->jacRowStart[r]; p < ctx->jacRowStart[r + 1]; p++)
      if (ctx->jacRowCols[p] != rec.var) grad[ctx->jacRowCols[p]] -= ctx->jacRowValues[p] * ratio;
  }
}

// Copies the user Jacobian into the internal positions (and the duplicates of split rows);
// under the older interface the row-wise copy is refreshed on the way.
void mapJacobian(OBX_context *ctx) {
  const bool olderCopy = ctx->jacRowViewOwned && ctx->jacRowFill;
  const int32_t mUser = ctx->app_m;
  if (olderCopy)
    for (int32_t i = 0; i < mUser; i++) ctx->jacRowFill[i] = 0;
  int64_t p = 0;
  // Two write positions: kept entries fill jac from 0, and the copies for split rows go from
  // firstSplitNz on, both in the order of the user's entries.
  int64_t dup = ctx->firstSplitNz;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    const double value = ctx->app_jac[e];
    // Stands before the test for kept entries because the row view covers eliminated rows too, and
    // substitutedGradient reads exactly those rows afterwards.
    if (olderCopy) ctx->jacRowValues[ctx->jacRowStart[i] + ctx->jacRowFill[i]++] = value;
    if (!keptCon(ctx, i) || !keptVar(ctx, ctx->app_jacIndexVars[e])) continue;
    ctx->jac[p++] = value;
    if (isSplit(ctx, i)) ctx->jac[dup++] = value;
  }
}

// The records hold positions in the row view. For an owned copy with a position table they are
// translated to the user's entry order; otherwise the position is used as it stands.
int64_t userPosOfCoefChange(const OBX_context *ctx, int64_t viewPos) {
  if (ctx->jacRowViewOwned && ctx->jacRowUserPos) return ctx->jacRowUserPos[viewPos];
  return viewPos;
}

void applyCoefChanges(OBX_context *ctx, const PresolveData *pd, bool first) {
  // c is refilled from the user's values on each call and needs the change each time. The internal
  // bounds are not refilled by toInternalSpace, so a second shift would move them twice;
  // coefShiftsDone prevents that.
  const bool shiftBounds = ctx->coefShiftsDone == 0;
  for (int32_t t = 0; t < pd->numCoefChanges; t++) {
    const CoefChangeRecord &chg = pd->coefChanges[t];
    const int64_t e = userPosOfCoefChange(ctx, chg.jacPos);
    if (e < 0 || e >= ctx->app_nnzJ) continue;
    const int32_t row = ctx->app_jacIndexCons[e];
    if (ctx->app_cType[row] != kLinear) continue;
    const int64_t p = ctx->nzMapInternal[e];
    if (p < 0) continue;
    const int32_t i = ctx->jacIndexCons[p];
    // Needs x already filled and still in user units, so this runs after the copy loops and before
    // scaling.
    ctx->c[i] -= chg.dCoef * ctx->x[ctx->jacIndexVars[p]];
    // Without first derivatives mapJacobian has not rewritten jac, and subtracting again would
    // pile up on the values of an earlier call.
    if (first) ctx->jac[p] -= chg.dCoef;
    if (shiftBounds) {
      const int32_t k = ctx->conMapInternal[row];
      ctx->cLoBnds[k] -= chg.dLower;
      ctx->cUpBnds[k] -= chg.dUpper;
    }
  }
  ctx->coefShiftsDone = 1;
}

void mapResidualJacobian(OBX_context *ctx) {
  const int32_t r = ctx->app_r;
  // fill[row] counts the entries placed so far, so the user's entries may come in any row order.
  // Within a row they keep their order, which rsdJacCsrCols must match.
  TempArray<int64_t> fill(ctx, countOf(r > 0 ? r : 1));
  for (int32_t i = 0; i < r; i++) fill[i] = 0;
  for (int64_t e = 0; e < ctx->app_nnzRsdJac; e++) {
    const int64_t j = ctx->app_rsdJacIndexVars[e];
    if (!keptVar(ctx, static_cast<int32_t>(j))) continue;
    const int64_t row = ctx->app_rsdJacIndexRsds[e];
    ctx->rsdJacCsrValues[ctx->rsdJacCsrRowStarts[row] + fill[row]++] = ctx->app_rsdJac[e];
  }
}

// The Gauss-Newton handles are replaced over the refreshed values.
void renewResidualHandles(OBX_context *ctx) {
  if (ctx->rsdJacHandle) sparseDestroy(ctx->rsdJacHandle);
  if (ctx->rsdJacTransHandle) sparseDestroy(ctx->rsdJacTransHandle);
  ctx->rsdJacHandle = ctx->rsdJacTransHandle = nullptr;
  const SparseMatrixDescr general = {kSparseTypeGeneral, kSparseFillUpper, kSparseDiagNonUnit};
  int64_t *starts = ctx->rsdJacCsrRowStarts;
  sparseCreateCsr(&ctx->rsdJacHandle, 0, ctx->r, ctx->n, starts, starts + 1, ctx->rsdJacCsrCols,
                  ctx->rsdJacCsrValues);
  // Both handles lie over the same untransposed arrays; they differ only in the hinted operation,
  // so each is prepared for its own product.
  sparseCreateCsr(&ctx->rsdJacTransHandle, 0, ctx->r, ctx->n, starts, starts + 1,
                  ctx->rsdJacCsrCols, ctx->rsdJacCsrValues);
  if (ctx->rsdJacHandle) {
    sparseSetMvHint(ctx->rsdJacHandle, kSparseOpNonTranspose, general, ctx->n);
    sparseOptimize(ctx->rsdJacHandle);
  }
  if (ctx->rsdJacTransHandle) {
    sparseSetMvHint(ctx->rsdJacTransHandle, kSparseOpTranspose, general, ctx->n);
    sparseOptimize(ctx->rsdJacTransHandle);
  }
}

bool requestLeavesOutObjective(const OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  if (ctx->status == EVALH_NO_F) return h == kHessExact || h == kHessGaussNewton;
  if (ctx->status == EVALHV_NO_F) return h == kHessProduct;
  return false;
}

}  // namespace

bool carriesFirstDerivatives(const OBX_context *ctx) {
  return ctx->status == EVALGA || ctx->status == kStatusAlgorithmStart || ctx->eval_fcga == 1;
}

bool carriesHessian(const OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  return (h == kHessExact || h == kHessGaussNewton) &&
         (ctx->status == EVALH || ctx->status == EVALH_NO_F);
}

bool carriesHessVector(const OBX_context *ctx) {
  return ctx->hessoptUsed == kHessProduct &&
         (ctx->status == EVALHV || ctx->status == EVALHV_NO_F);
}

void toInternalSpace(OBX_context *ctx, PresolveData *pd) {
  const int32_t nUser = ctx->app_n;
  const int32_t mUser = ctx->app_m;
  const int32_t m = ctx->m;
  const int32_t n = ctx->n;
  const bool first = carriesFirstDerivatives(ctx);
  const bool hessVector = carriesHessVector(ctx);

  ctx->obj = ctx->app_obj;
  if (first) mapJacobian(ctx);

  // Constraint values as evaluated, before the substitutions change app_c, and the gradient
  // with the substituted variables' terms: copies only when there are substitutions, the user
  // arrays themselves otherwise.
  const bool substituted = hasRecords(pd);
  TempArray<double> valuesCopy(ctx, substituted ? countOf(mUser > 0 ? mUser : 1) : 0,
                               TempFill::Unfilled);
  const double *values = ctx->app_c;
  if (substituted && mUser > 0) {
    memcpy(valuesCopy.get(), ctx->app_c, sizeof(double) * mUser);
    values = valuesCopy.get();
  }
  if (substituted) recomputeSubstitutedVars(ctx, pd);
  // Read again because recomputeSubstitutedVars moves app_obj along with the substituted
  // variables.
  ctx->obj = ctx->app_obj;

  TempArray<double> gradCopy(ctx, first && substituted ? countOf(nUser > 0 ? nUser : 1) : 0,
                             TempFill::Unfilled);
  const double *grad = ctx->app_objGrad;
  if (first && substituted) {
    // Works on a copy because recomputeSubstitutedVars reads app_objGrad for its objective update;
    // folding the substitutions into the user's array would corrupt later updates.
    memcpy(gradCopy.get(), ctx->app_objGrad, sizeof(double) * countOf(nUser));
    substitutedGradient(ctx, pd, gradCopy.get());
    grad = gradCopy.get();
  }

  // k counts the kept variables: with variable 1 eliminated, user variables 0, 2, 3 become 0, 1,
  // 2. Multipliers share one array, rows first, so those of the variables start at m internally
  // and at mUser for the user.
  for (int32_t j = 0, k = 0; j < nUser; j++) {
    if (!keptVar(ctx, j)) continue;
    ctx->x[k] = ctx->app_x[j];
    if (first) ctx->objGrad[k] = grad[j];
    if (hessVector) ctx->hessVector[k] = ctx->app_hessVector[j];
    ctx->lambda[m + k] = ctx->app_lambda[mUser + j];
    k++;
  }
  for (int32_t i = 0, k = 0; i < mUser; i++) {
    if (!keptCon(ctx, i)) continue;
    ctx->c[k] = values[i];
    if (isSplit(ctx, i)) {
      const int32_t d = ctx->splitPartner[k];
      ctx->c[d] = values[i];
      // The row itself takes the whole multiplier and the duplicate starts at zero, since
      // toUserSpace adds the two; copying the value to both would double it.
      ctx->lambda[d] = 0.0;
    }
    ctx->lambda[k] = ctx->app_lambda[i];
    k++;
  }

  if (pd && pd->numCoefChanges > 0 && pd->coefChanges) applyCoefChanges(ctx, pd, first);
  if (carriesHessian(ctx) && ctx->app_hess && ctx->hess) toInternalHessian(ctx);
  const bool gaussNewton = ctx->isLsq && ctx->hessoptUsed == kHessGaussNewton && first &&
                           ctx->app_rsdJac && ctx->rsdJacCsrValues && ctx->lsqJtJSparse == 1;
  if (gaussNewton) mapResidualJacobian(ctx);
  // The sign is changed before scaling; toUserSpace goes the opposite way, scaling first and then
  // sign.
  if (ctx->app_objGoal == 1)
    flipObjectiveSign(ctx, m, n, &ctx->obj, ctx->objGrad, ctx->nnzH, ctx->hess, ctx->lambda,
                      nullptr, ctx->hessVector);
  if (ctx->scale != 0)
    scaleInternalData(ctx, ctx->cScaleFactors, m, n, &ctx->obj, ctx->x, ctx->c, ctx->cLoBnds,
                      ctx->cUpBnds, ctx->nnzJ, ctx->jac, ctx->jacIndexCons, ctx->nnzH, ctx->hess,
                      ctx->lambda, ctx->hessVector, ctx->objGrad);
  // Comes last so that the handles are created over residual values that scaling has already
  // multiplied by the variable factors.
  if (gaussNewton) renewResidualHandles(ctx);
}

void toUserSpace(OBX_context *ctx, PresolveData *pd) {
  const int32_t nUser = ctx->app_n;
  const int32_t mUser = ctx->app_m;
  const int32_t m = ctx->m;
  const int32_t n = ctx->n;
  const bool hessVector = carriesHessVector(ctx);
  if (ctx->scale != 0)
    unscaleInternalData(ctx, ctx->cScaleFactors, m, n, &ctx->obj, ctx->x, ctx->c, ctx->cLoBnds,
                        ctx->cUpBnds, ctx->nnzJ, ctx->jac, ctx->jacIndexCons, ctx->nnzH,
                        ctx->hess, ctx->lambda, ctx->hessVector, ctx->objGrad);
  if (ctx->app_objGoal == 1)
    flipMultiplierSigns(ctx, m, n, nullptr, nullptr, nullptr, nullptr, ctx->lambda);

  if (hasRecords(pd)) {
    const bool noObjective = requestLeavesOutObjective(ctx);
    for (int32_t k = pd->numEliminations - 1; k >= 0; k--) {
      const EliminationRecord &rec = pd->eliminations[k];
      if (!isSubstituted(ctx, rec.var)) continue;
      ctx->app_lambda[mUser + rec.var] = 0.0;
      // Stationarity in the substituted variable, objCoef + coef * lambda = 0 with its bound
      // multiplier at zero, gives -6 / 2 = -3 for an objective coefficient of 6 and a row
      // coefficient of 2. When the request leaves out the objective, the term 6 is absent and the
      // multiplier is 0.
      ctx->app_lambda[rec.row] = noObjective ? 0.0 : -rec.objCoef / rec.coef;
      if (hessVector) ctx->app_hessVector[rec.var] = 0.0;
    }
  }
  for (int32_t j = 0, k = 0; j < nUser; j++) {
    if (keptVar(ctx, j)) {
      ctx->app_x[j] = ctx->x[k];
      ctx->app_lambda[mUser + j] = ctx->lambda[m + k];
      if (hessVector) ctx->app_hessVector[j] = ctx->hessVector[k];
      k++;
    } else if (!isSubstituted(ctx, j)) {
      if (ctx->app_xLoPresolve) ctx->app_x[j] = ctx->app_xLoPresolve[j];
      ctx->app_lambda[mUser + j] = 0.0;
      if (hessVector) ctx->app_hessVector[j] = 0.0;
    }
  }
  for (int32_t i = 0, k = 0; i < mUser; i++) {
    if (keptCon(ctx, i)) {
      double value = ctx->lambda[k];
      if (isSplit(ctx, i)) value += ctx->lambda[ctx->splitPartner[k]];
      ctx->app_lambda[i] = value;
      k++;
    } else if (ctx->conElimKind == nullptr || ctx->conElimKind[i] != kConElimSubstitution) {
      ctx->app_lambda[i] = 0.0;
    }
  }
}

// With rowPass 0 the substituted variables are recomputed. Any other value handles the added
// variables of kind kElimCompDoubleton instead, which are still kept in the problem; pushInside
// and margin matter only there.
int updateEliminatedVars(OBX_context *ctx, PresolveData *pd, int rowPass, int pushInside,
                         double margin) {
  if (!hasRecords(pd)) return 0;
  if (ctx->presolve == 0 && !(ctx->app_numCompCons > 0 && ctx->app_numLinCons > 0)) return 0;
  if (rowPass == 0) return recomputeSubstitutedVars(ctx, pd);
  int changed = 0;
  const double B = ctx->bndrange;
  for (int32_t k = pd->numEliminations - 1; k >= 0; k--) {
    const EliminationRecord &rec = pd->eliminations[k];
    const int32_t v = rec.var;
    if (!keptVar(ctx, v) || ctx->varElimKind[v] != kElimCompDoubleton) continue;
    if (ctx->app_varAdded == nullptr || ctx->app_varAdded[v] == 0) continue;
    const int32_t r = rec.row;
    double others = 0.0;
    for (int64_t p = ctx->jacRowStart[r]; p < ctx->jacRowStart[r + 1]; p++)
      if (ctx->jacRowCols[p] != v) others += ctx->app_x[ctx->jacRowCols[p]];
    const double constant = ctx->app_cConstants ? ctx->app_cConstants[r] : 0.0;
    double value = (ctx->app_cLoBnds[r] - constant - others) / rec.coef;
    if (value == ctx->app_x[v]) continue;
    if (pushInside == 1) {
      const double lo = ctx->app_xLoBnds[v];
      const double up = ctx->app_xUpBnds[v];
      // A box no wider than margin takes its midpoint, because up - margin would fall on or below
      // lo. In a slightly wider box the limits can cross: for [0, 1.5] and margin 1 they are 1 and
      // 0.5, and as fmin is applied last the value is 0.5, still inside.
      if (fabs(lo) < B && fabs(up) < B && up - lo <= margin)
        value = 0.5 * (lo + up);
      else
        value = fmin(fmax(value, lo + margin), up - margin);
    }
    ctx->app_x[v] = value;
    changed++;
  }
  return changed;
}

void toInternalHessian(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  if (ctx->app_hess == nullptr || ctx->hess == nullptr || ctx->hessRowStart == nullptr) return;
  if (h != kHessExact && h != kHessBfgs && h != kHessSr1 && h != kHessGaussNewton) return;
  const int32_t n = ctx->n;
  TempArray<int64_t> fill(ctx, countOf(n > 0 ? n : 1), TempFill::Unfilled);
  for (int32_t i = 0; i < n; i++) fill[i] = 0;
  for (int64_t e = 0; e < ctx->app_nnzH; e++) {
    const int32_t a = ctx->app_hessIndexRows[e];
    const int32_t b = ctx->app_hessIndexCols[e];
    if (!keptVar(ctx, a) || !keptVar(ctx, b)) continue;
    // With varShift[a] = 2, user variable 5 is internal row 3. Entries keep the user's order
    // within a row, so the internal column indices must be laid out the same way.
    const int32_t i = a - (ctx->varShift ? ctx->varShift[a] : 0);
    ctx->hess[ctx->hessRowStart[i] + fill[i]++] = ctx->app_hess[e];
  }
}
