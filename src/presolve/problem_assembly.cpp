// Building the internal problem from the user problem and the presolve marks: the set-up of
// every analysis, the compaction to the kept items, the split of ranged constraints, the
// internal Hessian and residual-Jacobian structures and the substitution position lists.
#include "presolve/problem_assembly.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/best_iterate.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_data.h"

namespace {

constexpr int32_t kConLinear = 1;
constexpr int32_t kConGeneral = 0;
constexpr int32_t kConConstant = -1;
constexpr int32_t kConQuadratic = 2;
constexpr int32_t kRanged = 3;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessBfgs = 2;
constexpr int32_t kHessSr1 = 3;
constexpr int32_t kHessGaussNewton = 7;
constexpr double kOlderInterfaceInfinity = 1.0e20;

// Unlike the helper of the same name in the driver, this one returns 0 for an empty count. Callers
// that need at least one element ask for it themselves, as in n > 0 ? n : 1.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

// A NULL source or target leaves the target as it is, so optional user arrays can be passed
// without a test at the call.
template <class T>
void copyN(T *to, const T *from, int64_t count) {
  if (count > 0 && to && from) memcpy(to, from, sizeof(T) * static_cast<size_t>(count));
}

// Copy of a user array, or NULL (and the old copy freed) when the user array does not exist.
template <class T>
void copyOptional(OBX_context *ctx, T **to, const T *from, int64_t count, int64_t room) {
  if (from == nullptr) {
    freeMemory(to);
    return;
  }
  allocMemory(ctx, to, checkedByteSize(ctx, countOf(room > 0 ? room : 1), sizeof(T)));
  copyN(*to, from, count);
}

void countType(OBX_context *ctx, int32_t type) {
  if (type == OBX_VARTYPE_INTEGER)
    ctx->numIntVars++;
  else if (type == OBX_VARTYPE_BINARY)
    ctx->numBinVars++;
  else
    ctx->numContVars++;
}

// Tells whether the presolve bounds belong to the current solve. The last two tests mirror
// noReductions in presolveAnalyze and must stay in step with it, or compactVariables could pick up
// bounds left by an earlier solve.
bool presolveRanForSolve(const OBX_context *ctx) {
  if (ctx->resolveMode == 2) return true;
  if (ctx->presolve != 0) return true;
  return ctx->app_numCompCons > 0 && ctx->app_numLinCons > 0;
}

// Marks the variables that occur only linearly. All start marked when the objective kind permits
// it; then each stored quadratic term clears its two variables and each nonlinear row clears the
// variables of its entries. With another objective kind no variable is marked. The driver uses the
// marks to count column singletons.
void setupLinearOnlyVars(OBX_context *ctx) {
  const int32_t n = ctx->app_n;
  allocZeroedArray(ctx, &ctx->linearOnlyVar, countOf(n));
  const int32_t t = ctx->objType;
  const bool currentApi = ctx->newApi && ctx->modelInstance;
  const bool linearKind =
      t == kConConstant || t == kConLinear || (t == kConQuadratic && currentApi && !ctx->isSqpQpSub);
  if (!linearKind) return;
  for (int32_t j = 0; j < n; j++) ctx->linearOnlyVar[j] = 1;
  if (currentApi) {
    const QuadraticTermStore *q = ctx->modelInstance->quadraticStore;
    for (int64_t e = 0; q && q->vars1 && e < q->numTerms; e++) {
      ctx->linearOnlyVar[q->vars1[e]] = 0;
      ctx->linearOnlyVar[q->vars2[e]] = 0;
    }
  }
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t type = ctx->app_cType[ctx->app_jacIndexCons[e]];
    // Quadratic rows of the current interface do not clear their variables here, because the term
    // loop above deals with them one term at a time: in a row x0*x0 + x1 only x0 loses its mark.
    // The older interface has no such term list, so there a quadratic row clears every variable in
    // it.
    const bool nonlinear = type != kConLinear && type != kConConstant &&
                           (type != kConQuadratic || !currentApi);
    if (nonlinear) ctx->linearOnlyVar[ctx->app_jacIndexVars[e]] = 0;
  }
}

// Gives the passes the Jacobian by rows, in one of two ways: pointers straight into the user's
// row-ordered arrays, or an owned copy built by counting. jacRowViewOwned tells them apart and
// decides whether the arrays may be freed.
void setupRowView(OBX_context *ctx) {
  const int32_t m = ctx->app_m;
  if (ctx->newApi && ctx->app_jacConStart && ctx->app_jacConCount) {
    // An owned copy from an earlier solve is released before its pointers are replaced; it would
    // leak otherwise.
    if (ctx->jacRowViewOwned) {
      freeDoubleArray(&ctx->jacRowValues);
      freeIntArray(&ctx->jacRowCols);
      freeLongArray(&ctx->jacRowStart);
      freeLongArray(&ctx->jacRowFill);
      freeLongArray(&ctx->jacRowUserPos);
    }
    ctx->jacRowViewOwned = 0;
    ctx->jacRowValues = ctx->app_jac;
    ctx->jacRowCols = ctx->app_jacIndexVars;
    ctx->jacRowStart = ctx->app_jacConStart;
    ctx->jacRowFill = ctx->app_jacConCount;
    return;
  }
  // The pointers may still be those of the user's arrays. They are cleared first so that the
  // allocations below start from nothing instead of resizing memory the context does not own.
  if (!ctx->jacRowViewOwned) {
    ctx->jacRowValues = nullptr;
    ctx->jacRowCols = nullptr;
    ctx->jacRowStart = nullptr;
    ctx->jacRowFill = nullptr;
    ctx->jacRowUserPos = nullptr;
  }
  ctx->jacRowViewOwned = 1;
  const int64_t nnz = ctx->app_nnzJ;
  allocLongArray(ctx, &ctx->jacRowStart, countOf(static_cast<int64_t>(m) + 1));
  allocLongArray(ctx, &ctx->jacRowFill, countOf(m > 0 ? m : 1));
  allocDoubleArray(ctx, &ctx->jacRowValues, countOf(nnz > 0 ? nnz : 1));
  allocIntArray(ctx, &ctx->jacRowCols, countOf(nnz > 0 ? nnz : 1));
  allocLongArray(ctx, &ctx->jacRowUserPos, countOf(nnz > 0 ? nnz : 1));
  // Counting sort by row. jacRowFill first holds the row counts, is reset to serve as a write
  // cursor, and ends as the row counts again, the same meaning app_jacConCount has in the borrowed
  // view. Entries in rows 1, 0, 1 give starts 0, 1, 3 and go to positions 1, 0, 2; jacRowUserPos
  // keeps the way back to the user position.
  for (int32_t i = 0; i < m; i++) ctx->jacRowFill[i] = 0;
  for (int64_t e = 0; e < nnz; e++) ctx->jacRowFill[ctx->app_jacIndexCons[e]]++;
  ctx->jacRowStart[0] = 0;
  for (int32_t i = 0; i < m; i++) ctx->jacRowStart[i + 1] = ctx->jacRowStart[i] + ctx->jacRowFill[i];
  for (int32_t i = 0; i < m; i++) ctx->jacRowFill[i] = 0;
  for (int64_t e = 0; e < nnz; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    const int64_t p = ctx->jacRowStart[i] + ctx->jacRowFill[i]++;
    ctx->jacRowCols[p] = ctx->app_jacIndexVars[e];
    ctx->jacRowUserPos[p] = e;
    ctx->jacRowValues[p] = ctx->app_jac ? ctx->app_jac[e] : 0.0;
  }
}

// A node re-solve keeps the marks of its last build and clears only those of rows added since, so
// the reallocation is counted on to preserve the older entries. With presolveConCount 10 and 12
// rows now, rows 10 and 11 start as kept. Any other solve starts with nothing removed.
void setupMarks(OBX_context *ctx, int32_t added) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  if (ctx->resolveMode == 2 && ctx->conEliminated && ctx->varEliminated) {
    if (added <= 0) return;
    int32_t from = ctx->presolveConCount;
    if (from < 0) from = 0;
    if (from > m) from = m;
    allocIntArray(ctx, &ctx->conEliminated, countOf(m));
    allocIntArray(ctx, &ctx->conElimKind, countOf(m));
    for (int32_t i = from; i < m; i++) ctx->conEliminated[i] = ctx->conElimKind[i] = 0;
    return;
  }
  allocZeroedArray(ctx, &ctx->varEliminated, countOf(n));
  allocZeroedArray(ctx, &ctx->varElimKind, countOf(n));
  allocZeroedArray(ctx, &ctx->conEliminated, countOf(m));
  allocZeroedArray(ctx, &ctx->conElimKind, countOf(m));
  allocZeroedArray(ctx, &ctx->compPairRemoved, countOf(ctx->app_numCompCons));
}

// Step 2 of the compaction: the kept variables in user order. Returns their number.
int32_t compactVariables(OBX_context *ctx) {
  const int32_t n = ctx->app_n;
  const int32_t mUser = ctx->app_m;
  // The bound multipliers are stored right behind the m constraint multipliers, so ctx->m must
  // already be the final row count when this runs: compactInternalProblem sets it first, and a
  // rebuild finds the count of the last build, split halves included.
  const int32_t m = ctx->m;
  // Presolve bounds of an earlier solve may cover fewer variables than the model has now (the
  // free-row compaction runs before this solve's analysis copies them afresh).
  const bool userBounds = !presolveRanForSolve(ctx) || ctx->app_xLoPresolve == nullptr ||
                          ctx->app_xUpPresolve == nullptr || ctx->presolveBoundsN < n;
  const bool mode2 = ctx->resolveMode == 2;
  ctx->numContVars = ctx->numIntVars = ctx->numBinVars = 0;
  int32_t k = 0;
  for (int32_t j = 0; j < n; j++) {
    if (ctx->varEliminated[j] != 0) {
      ctx->varMapInternal[j] = -1;
      continue;
    }
    ctx->varMapInternal[j] = k;
    ctx->x[k] = ctx->app_x[j];
    // Written only where it changes: the pages of an all-continuous problem stay unmapped.
    const int32_t type = ctx->app_varType ? ctx->app_varType[j] : 0;
    if (ctx->varType[k] != type) ctx->varType[k] = type;
    countType(ctx, type);
    double lo = ctx->app_xLoBnds[j];
    double up = ctx->app_xUpBnds[j];
    if (!userBounds) {
      // In a node re-solve the user bounds may have moved since the presolve bounds were taken, so
      // the two are intersected: user bounds 0 to 1 with presolve bounds -5 to 0.5 give 0 to 0.5.
      // In other solves the presolve bounds began as a copy of the user bounds and are used alone.
      if (mode2) {
        lo = fmax(lo, ctx->app_xLoPresolve[j]);
        up = fmin(up, ctx->app_xUpPresolve[j]);
      } else {
        lo = ctx->app_xLoPresolve[j];
        up = ctx->app_xUpPresolve[j];
      }
    }
    // Both ends of an integer variable are pulled back into the user range. With user bounds 0 to
    // 3, a presolve lower bound of 4 becomes 3.
    if (presolve::isIntegerVar(ctx, j)) {
      lo = fmin(fmax(lo, ctx->app_xLoBnds[j]), ctx->app_xUpBnds[j]);
      up = fmax(fmin(up, ctx->app_xUpBnds[j]), ctx->app_xLoBnds[j]);
    }
    ctx->xLoBnds[k] = lo;
    ctx->xUpBnds[k] = up;
    ctx->varHonorBnds[k] = ctx->app_honorBnds ? ctx->app_honorBnds[j] : ctx->honorbndsUsed;
    if (ctx->varProperties && ctx->app_varProperties) ctx->varProperties[k] = ctx->app_varProperties[j];
    if (ctx->xScaleFactors && ctx->app_xScaleFactors) ctx->xScaleFactors[k] = ctx->app_xScaleFactors[j];
    if (ctx->xScaleCenters && ctx->app_xScaleCenters) ctx->xScaleCenters[k] = ctx->app_xScaleCenters[j];
    ctx->lambda[m + k] = ctx->app_lambda[mUser + j];
    k++;
  }
  return k;
}

}  // namespace

// The value that stands for a missing side, in the split of ranged rows and in the starting row
// activities of the passes.
double presolveBigBound(const OBX_context *ctx) {
  return ctx->newApi ? DBL_MAX : kOlderInterfaceInfinity;
}

// Lays out the internal problem as a one-to-one image of the user problem, with identity mappings
// and nothing shifted. When no compaction follows, this image is what the split and the Hessian
// build work on. The arrays are sized for the unreduced problem plus the second halves of ranged
// rows, so that compaction and split can write into them without growing them.
void presolveSetup(OBX_context *ctx, int32_t added) {
  const int32_t n = ctx->app_n;
  const int32_t mUser = ctx->app_m;
  saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                  ctx->bestFeasError, ctx->bestOptError, ctx->app_obj);

  ctx->n = n;
  ctx->objType = ctx->app_objType;
  const uint64_t nRoom = countOf(n > 0 ? n : 1);
  allocDoubleArray(ctx, &ctx->x, nRoom);
  copyN(ctx->x, ctx->app_x, n);
  allocZeroedArray(ctx, &ctx->varType, nRoom);
  ctx->numContVars = ctx->numIntVars = ctx->numBinVars = 0;
  for (int32_t j = 0; j < n; j++) {
    const int32_t type = ctx->app_varType ? ctx->app_varType[j] : 0;
    if (type != 0) ctx->varType[j] = type;
    countType(ctx, type);
  }
  allocDoubleArray(ctx, &ctx->xLoBnds, nRoom);
  allocDoubleArray(ctx, &ctx->xUpBnds, nRoom);
  copyN(ctx->xLoBnds, ctx->app_xLoBnds, n);
  copyN(ctx->xUpBnds, ctx->app_xUpBnds, n);
  allocDoubleArray(ctx, &ctx->objGrad, nRoom);
  copyN(ctx->objGrad, ctx->app_objGrad, n);

  // Constraints, with room for the second halves of the ranged ones.
  ctx->firstSplitCon = mUser;
  allocIntArray(ctx, &ctx->conSplit, countOf(mUser > 0 ? mUser : 1));
  int32_t ranged = 0;
  for (int32_t i = 0; i < mUser; i++) {
    ctx->conSplit[i] = ctx->app_cBndType && ctx->app_cBndType[i] == kRanged ? 1 : 0;
    ranged += ctx->conSplit[i];
  }
  // This count is the upper limit, with every ranged row split: 5 user rows of which 2 are ranged
  // give room for 7. Compaction and split later set ctx->m to what is really there.
  const int32_t m = mUser + ranged;
  ctx->m = m;
  const uint64_t mRoom = countOf(m > 0 ? m : 1);
  allocDoubleArray(ctx, &ctx->c, mRoom);
  allocDoubleArray(ctx, &ctx->cLoBnds, mRoom);
  allocDoubleArray(ctx, &ctx->cUpBnds, mRoom);
  allocIntArray(ctx, &ctx->cType, mRoom);
  allocIntArray(ctx, &ctx->splitPartner, mRoom);
  copyN(ctx->c, ctx->app_c, mUser);
  copyN(ctx->cLoBnds, ctx->app_cLoBnds, mUser);
  copyN(ctx->cUpBnds, ctx->app_cUpBnds, mUser);
  copyN(ctx->cType, ctx->app_cType, mUser);
  for (int32_t i = 0; i < m; i++) ctx->splitPartner[i] = -1;

  // Jacobian, with room for the second copies of the ranged rows.
  int64_t rangedNnz = 0;
  // Each entry of a ranged row is needed twice, once for either half.
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) rangedNnz += ctx->conSplit[ctx->app_jacIndexCons[e]];
  ctx->firstSplitNz = ctx->app_nnzJ;
  ctx->nnzJ = ctx->app_nnzJ + rangedNnz;
  const uint64_t jRoom = countOf(ctx->nnzJ > 0 ? ctx->nnzJ : 1);
  allocDoubleArray(ctx, &ctx->jac, jRoom);
  allocIntArray(ctx, &ctx->jacIndexVars, jRoom);
  allocIntArray(ctx, &ctx->jacIndexCons, jRoom);
  copyN(ctx->jacIndexVars, ctx->app_jacIndexVars, ctx->app_nnzJ);
  copyN(ctx->jacIndexCons, ctx->app_jacIndexCons, ctx->app_nnzJ);
  copyN(ctx->jac, ctx->app_jac, ctx->app_nnzJ);

  allocDoubleArray(ctx, &ctx->hessVector, nRoom);
  allocDoubleArray(ctx, &ctx->lambda, countOf(static_cast<int64_t>(m) + n > 0 ? m + n : 1));
  // The bound part follows the user constraints; the split makes room for the second halves.
  copyN(ctx->lambda, ctx->app_lambda, mUser);
  if (ctx->app_lambda) copyN(ctx->lambda + mUser, ctx->app_lambda + mUser, n);

  const int32_t pairs = ctx->app_numCompCons;
  ctx->numCompPairs = pairs;
  if (pairs > 0) {
    allocIntArray(ctx, &ctx->compVars1, countOf(pairs));
    allocIntArray(ctx, &ctx->compVars2, countOf(pairs));
    copyN(ctx->compVars1, ctx->app_compConsIndex1, pairs);
    copyN(ctx->compVars2, ctx->app_compConsIndex2, pairs);
    allocIntArray(ctx, &ctx->compPartner, nRoom);
    if (ctx->app_compPartner)
      copyN(ctx->compPartner, ctx->app_compPartner, n);
    else
      for (int32_t j = 0; j < n; j++) ctx->compPartner[j] = -1;
  }

  ctx->r = ctx->app_r;
  // The sizes this build was made for. keptBuildSubstitutes limits its scan with internalBuiltN,
  // since the model may have gained variables after the marks were made.
  ctx->internalBuiltN = n;
  ctx->internalBuiltM = mUser;
  ctx->internalBuiltRows = m;
  ctx->internalBuiltPairs = pairs;
  ctx->internalBuiltNnzJ = ctx->app_nnzJ;
  const bool scaling = ctx->scale != 0;
  // With scaling off the source is passed as NULL, which frees any older copy; the later tests for
  // a NULL copy then skip the factors. The constraint factors get room for m entries although only
  // mUser are copied, because the split writes the factors of the second halves behind them.
  copyOptional(ctx, &ctx->cScaleUser, scaling ? ctx->app_cScaleFactors : nullptr, mUser, m);
  copyOptional(ctx, &ctx->ccScaleUser, scaling ? ctx->app_ccScaleFactors : nullptr, pairs, pairs);
  copyOptional(ctx, &ctx->xScaleFactors, scaling ? ctx->app_xScaleFactors : nullptr, n, n);
  copyOptional(ctx, &ctx->xScaleCenters, scaling ? ctx->app_xScaleCenters : nullptr, n, n);
  copyOptional(ctx, &ctx->varProperties, ctx->app_varProperties, n, n);

  setupLinearOnlyVars(ctx);
  // Set only for a quadratic objective whose rows are all linear or constant; a problem without
  // rows qualifies too.
  bool qpLinear = ctx->objType == kConQuadratic;
  for (int32_t i = 0; qpLinear && i < mUser; i++)
    qpLinear = ctx->app_cType[i] == kConLinear || ctx->app_cType[i] == kConConstant;
  ctx->qpLinearCons = qpLinear ? 1 : 0;

  allocIntArray(ctx, &ctx->varMaxConType, nRoom);
  // Each variable gets the highest type among the rows it occurs in, with general rows overriding
  // the rest: rows of type 1 and 2 give 2, and one general row more gives 0. A variable without
  // entries stays at -1, which startAllowsFixing treats like a linear one.
  for (int32_t j = 0; j < n; j++) ctx->varMaxConType[j] = -1;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    int32_t &mark = ctx->varMaxConType[ctx->app_jacIndexVars[e]];
    // A general row has the code 0, below linear and quadratic. Without this exit a later linear
    // row would raise the mark to 1 and hide the general one.
    if (mark == 0) continue;
    const int32_t type = ctx->app_cType[ctx->app_jacIndexCons[e]];
    mark = type == kConGeneral ? 0 : (type > mark ? type : mark);
  }

  allocIntArray(ctx, &ctx->varHonorBnds, nRoom);
  for (int32_t j = 0; j < n; j++)
    ctx->varHonorBnds[j] = ctx->app_honorBnds ? ctx->app_honorBnds[j] : ctx->honorbndsUsed;

  setupMarks(ctx, added);
  allocDoubleArray(ctx, &ctx->cLoActivity, countOf(mUser > 0 ? mUser : 1));
  allocDoubleArray(ctx, &ctx->cUpActivity, countOf(mUser > 0 ? mUser : 1));
  // The activity ranges start at the user's row bounds; the passes only narrow them from there.
  copyN(ctx->cLoActivity, ctx->app_cLoBnds, mUser);
  copyN(ctx->cUpActivity, ctx->app_cUpBnds, mUser);

  allocIntArray(ctx, &ctx->varMapInternal, nRoom);
  allocIntArray(ctx, &ctx->conMapInternal, countOf(mUser > 0 ? mUser : 1));
  allocLongArray(ctx, &ctx->nzMapInternal, countOf(ctx->app_nnzJ > 0 ? ctx->app_nnzJ : 1));
  for (int32_t j = 0; j < n; j++) ctx->varMapInternal[j] = j;
  for (int32_t i = 0; i < mUser; i++) ctx->conMapInternal[i] = i;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) ctx->nzMapInternal[e] = e;
  ctx->rowAnalysisDone = 0;
  ctx->coefShiftsDone = 0;
  setupRowView(ctx);
}

// Squeezes the marked rows, variables, entries and pairs out of the internal arrays. Rows,
// variables and entries are read from the user arrays and the marks, not from the internal copies,
// so it can run twice in one analysis, first for the free rows and again after the reductions. The
// row bounds come from the caller, since the passes work on their own copies. Rows go first
// because the multiplier layout needs their count, and the shifts must be ready before entries and
// pairs are renumbered.
void compactInternalProblem(OBX_context *ctx, int32_t *varShift, int32_t *conShift,
                            const double *lo, const double *up) {
  const int32_t n = ctx->app_n;
  const int32_t mUser = ctx->app_m;

  int32_t k = 0;
  for (int32_t i = 0; i < mUser; i++) {
    if (ctx->conEliminated[i] != 0) {
      ctx->conMapInternal[i] = -1;
      continue;
    }
    ctx->conMapInternal[i] = k;
    ctx->cType[k] = ctx->app_cType[i];
    ctx->cLoBnds[k] = lo[i];
    ctx->cUpBnds[k] = up[i];
    ctx->c[k] = ctx->app_c ? ctx->app_c[i] : 0.0;
    if (ctx->cScaleUser && ctx->app_cScaleFactors) ctx->cScaleUser[k] = ctx->app_cScaleFactors[i];
    ctx->lambda[k] = ctx->app_lambda[i];
    ctx->splitPartner[k] = -1;
    k++;
  }
  // Second halves of ranged rows will be appended from this index on.
  ctx->m = ctx->firstSplitCon = k;

  int32_t kept = compactVariables(ctx);
  if (kept == 0 && n > 0) {
    // The internal problem keeps at least one variable: the first one presolve removed.
    const int32_t j = 0;
    // The mark has to be cleared before the shifts are counted below; only then do the Jacobian
    // entries and pairs of this variable get through the loops that follow.
    ctx->varEliminated[j] = 0;
    ctx->varMapInternal[j] = 0;
    ctx->x[0] = ctx->app_x[j];
    ctx->varType[0] = ctx->app_varType ? ctx->app_varType[j] : 0;
    countType(ctx, ctx->varType[0]);
    ctx->xLoBnds[0] = ctx->app_xLoPresolve ? ctx->app_xLoPresolve[j] : ctx->app_xLoBnds[j];
    ctx->xUpBnds[0] = ctx->app_xUpPresolve ? ctx->app_xUpPresolve[j] : ctx->app_xUpBnds[j];
    ctx->varHonorBnds[0] = ctx->app_honorBnds ? ctx->app_honorBnds[j] : ctx->honorbndsUsed;
    if (ctx->varProperties && ctx->app_varProperties) ctx->varProperties[0] = ctx->app_varProperties[j];
    if (ctx->xScaleFactors && ctx->app_xScaleFactors) ctx->xScaleFactors[0] = ctx->app_xScaleFactors[j];
    if (ctx->xScaleCenters && ctx->app_xScaleCenters) ctx->xScaleCenters[0] = ctx->app_xScaleCenters[j];
    ctx->lambda[ctx->m] = ctx->app_lambda[mUser + j];
    kept = 1;
  }
  ctx->n = kept;

  // The shifts are written only where they change: zero shifts stay unmapped pages.
  int32_t removed = 0;
  // The shift of an item is the number of removed items up to and including it, so a kept j has
  // the internal index j - varShift[j]. With variables 1 and 3 of five removed the shifts are 0,
  // 1, 1, 2, 2, and variable 4 becomes 2. For a removed variable the difference means nothing, so
  // the mark has to be tested first.
  for (int32_t j = 0; j < n; j++) {
    if (ctx->varEliminated[j] != 0) removed++;
    if (varShift[j] != removed) varShift[j] = removed;
  }
  removed = 0;
  for (int32_t i = 0; i < mUser; i++) {
    if (ctx->conEliminated[i] != 0) removed++;
    if (conShift[i] != removed) conShift[i] = removed;
  }

  // Kept entries stay in user order. An entry goes when either its row or its variable is gone,
  // and its map value of -1 lets later steps skip it.
  int64_t p = 0;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    const int32_t j = ctx->app_jacIndexVars[e];
    if (ctx->conEliminated[i] != 0 || ctx->varEliminated[j] != 0) {
      ctx->nzMapInternal[e] = -1;
      continue;
    }
    ctx->nzMapInternal[e] = p;
    ctx->jacIndexVars[p] = j - varShift[j];
    ctx->jacIndexCons[p] = i - conShift[i];
    ctx->jac[p] = ctx->app_jac ? ctx->app_jac[e] : 0.0;
    p++;
  }
  ctx->nnzJ = ctx->firstSplitNz = p;

  // A pair survives only with both variables live. The partner table is then filled anew in
  // internal indices, in both directions, with -1 for variables outside a pair.
  int32_t pairs = 0;
  for (int32_t q = 0; q < ctx->app_numCompCons; q++) {
    const int32_t a = ctx->app_compConsIndex1[q];
    const int32_t b = ctx->app_compConsIndex2[q];
    if (ctx->varEliminated[a] != 0 || ctx->varEliminated[b] != 0) {
      ctx->compPairRemoved[q] = 1;
      continue;
    }
    ctx->compVars1[pairs] = a - varShift[a];
    ctx->compVars2[pairs] = b - varShift[b];
    pairs++;
  }
  ctx->numCompPairs = pairs;
  if (pairs > 0) {
    allocIntArray(ctx, &ctx->compPartner, countOf(ctx->n));
    for (int32_t j = 0; j < ctx->n; j++) ctx->compPartner[j] = -1;
    for (int32_t q = 0; q < pairs; q++) {
      ctx->compPartner[ctx->compVars1[q]] = ctx->compVars2[q];
      ctx->compPartner[ctx->compVars2[q]] = ctx->compVars1[q];
    }
  }
}

// Turns each kept ranged row into two one-sided rows. A row from -1 to 4 keeps its place as -1 to
// big, and a copy appended behind the kept rows takes -big to 4; splitPartner links the two both
// ways. This has to follow compaction, since it relies on the row map and on firstSplitCon.
void splitRangedConstraints(OBX_context *ctx) {
  ctx->numSplitRangeCons = 0;
  if (ctx->app_numRangedCons <= 0 || ctx->conSplit == nullptr) return;
  const int32_t mUser = ctx->app_m;
  const int32_t first = ctx->firstSplitCon;
  const double big = presolveBigBound(ctx);
  int32_t q = first;
  for (int32_t i = 0; i < mUser; i++) {
    const int32_t k = ctx->conMapInternal[i];
    if (ctx->conSplit[i] == 0) continue;
    // A row that was removed, or that no longer has two finite sides, needs no second half.
    // Clearing conSplit also keeps the Jacobian loop below from copying its entries.
    if (k < 0 || fabs(ctx->cLoBnds[k]) >= ctx->bndrange || fabs(ctx->cUpBnds[k]) >= ctx->bndrange) {
      ctx->conSplit[i] = 0;
      continue;
    }
    ctx->cLoBnds[q] = -big;
    // The upper bound moves to the new row before the first half gives it up a few lines below.
    ctx->cUpBnds[q] = ctx->cUpBnds[k];
    ctx->cType[q] = ctx->cType[k];
    ctx->c[q] = ctx->c[k];
    if (ctx->cScaleUser) ctx->cScaleUser[q] = ctx->cScaleUser[k];
    ctx->cUpBnds[k] = big;
    ctx->splitPartner[k] = q;
    ctx->splitPartner[q] = k;
    q++;
  }
  const int32_t added = q - first;
  ctx->numSplitRangeCons = added;
  if (added == 0) return;
  // The bound multipliers follow the constraint entries: move them up.
  const int32_t n = ctx->n;
  // Source and target overlap, so the move runs from the last entry down. With first 3, q 5 and
  // four variables, a forward loop would overwrite entry 5 before reading it.
  for (int32_t j = n - 1; j >= 0; j--) ctx->lambda[q + j] = ctx->lambda[first + j];
  // The first half keeps the multiplier of the user row; the second half starts at zero.
  for (int32_t i = first; i < q; i++) ctx->lambda[i] = 0.0;
  ctx->m = q;

  // The copied entries follow the kept ones. nzMapInternal continues to point at the first copy
  // only, so the second has to be reached through the range that begins at firstSplitNz.
  int64_t p = ctx->firstSplitNz;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int64_t kept = ctx->nzMapInternal[e];
    if (kept < 0 || ctx->conSplit[ctx->app_jacIndexCons[e]] == 0) continue;
    ctx->jacIndexVars[p] = ctx->jacIndexVars[kept];
    ctx->jacIndexCons[p] = ctx->splitPartner[ctx->jacIndexCons[kept]];
    ctx->jac[p] = ctx->jac[kept];
    p++;
  }
  ctx->nnzJ = p;
}

namespace {

// The internal pattern reads the user pattern in place from here on: it is never written.
void borrowUserHessianPattern(OBX_context *ctx) {
  // Only arrays the context owns are freed here; a pattern that is already borrowed belongs to the
  // user problem.
  if (!ctx->hessPatternBorrowed) {
    freeIntArray(&ctx->hessIndexRows);
    freeIntArray(&ctx->hessIndexCols);
  }
  ctx->hessIndexRows = ctx->app_hessIndexRows;
  ctx->hessIndexCols = ctx->app_hessIndexCols;
  ctx->hessPatternBorrowed = 1;
}

// Drops a borrowed pattern, so that the internal one is allocated afresh.
void dropBorrowedHessianPattern(OBX_context *ctx) {
  // Clearing the pointers before any allocation or free on them keeps the user's pattern out of
  // reach of both.
  if (!ctx->hessPatternBorrowed) return;
  ctx->hessIndexRows = nullptr;
  ctx->hessIndexCols = nullptr;
  ctx->hessPatternBorrowed = 0;
}

}  // namespace

// Builds the row starts and pattern of the internal Hessian. The quasi-Newton options get a full
// upper triangle; exact and Gauss-Newton take the user pattern without the removed variables.
// Other options end with no entries and row starts of zero. The variable shifts and marks must be
// final by now.
void buildInternalHessianStructure(OBX_context *ctx) {
  const int32_t n = ctx->n;
  const int32_t h = ctx->hessoptUsed;
  ctx->nnzH = 0;
  dropBorrowedHessianPattern(ctx);
  allocLongArray(ctx, &ctx->hessRowStart, countOf(static_cast<int64_t>(n) + 1));
  for (int32_t i = 0; i <= n; i++) ctx->hessRowStart[i] = 0;
  if (h == kHessBfgs || h == kHessSr1) {
    // A dense upper triangle with its diagonal has n(n+1)/2 entries; the product goes through the
    // checked size helper before it is halved. For n = 3 that is 6 entries with row starts 0, 3,
    // 5, 6.
    const uint64_t nnz = checkedByteSize(ctx, countOf(n), countOf(static_cast<int64_t>(n) + 1)) / 2;
    ctx->nnzH = static_cast<int64_t>(nnz);
    allocIntArray(ctx, &ctx->hessIndexRows, nnz);
    allocIntArray(ctx, &ctx->hessIndexCols, nnz);
    allocDoubleArray(ctx, &ctx->hess, nnz);
    int64_t p = 0;
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = i; j < n; j++, p++) {
        ctx->hessIndexRows[p] = i;
        ctx->hessIndexCols[p] = j;
      }
      ctx->hessRowStart[i + 1] = p;
    }
    return;
  }
  if (h != kHessExact && h != kHessGaussNewton) return;
  const int32_t *shift = ctx->varShift;
  const int32_t *gone = ctx->varEliminated;
  int64_t nnz = 0;
  // Every user entry kept at its own index and in row order: the pattern is the user's.
  bool inPlace = ctx->app_hessIndexRows != nullptr && ctx->app_hessIndexCols != nullptr;
  int32_t lastRow = 0;
  for (int64_t e = 0; e < ctx->app_nnzH; e++) {
    const int32_t a = ctx->app_hessIndexRows[e];
    const int32_t b = ctx->app_hessIndexCols[e];
    if (gone && (gone[a] != 0 || gone[b] != 0)) {
      inPlace = false;
      continue;
    }
    // A shifted index or a row that comes out of order rules out sharing the user's arrays, just
    // as a dropped entry does above. The order of columns within a row does not matter for this.
    if (a < lastRow || (shift && (shift[a] != 0 || shift[b] != 0))) inPlace = false;
    lastRow = a;
    // Counts go one slot above their row, so the running sum below turns them directly into row
    // starts.
    ctx->hessRowStart[a - (shift ? shift[a] : 0) + 1]++;
    nnz++;
  }
  for (int32_t i = 0; i < n; i++) ctx->hessRowStart[i + 1] += ctx->hessRowStart[i];
  ctx->nnzH = nnz;
  const uint64_t room = countOf(nnz > 0 ? nnz : 1);
  if (inPlace && nnz > 0) {
    borrowUserHessianPattern(ctx);
    allocDoubleArray(ctx, &ctx->hess, room);
    // Only the index arrays are shared. The values get their own storage, so writing internal
    // values leaves the user's untouched.
    for (int64_t e = 0; e < nnz; e++) ctx->hess[e] = ctx->app_hess ? ctx->app_hess[e] : 0.0;
    return;
  }
  allocIntArray(ctx, &ctx->hessIndexRows, room);
  allocIntArray(ctx, &ctx->hessIndexCols, room);
  allocDoubleArray(ctx, &ctx->hess, room);
  // Each row has its own cursor, which sorts the entries by row and keeps the user's order within
  // it. Since shifts never swap two kept variables, an entry of the upper triangle stays in the
  // upper triangle.
  TempArray<int64_t> fill(ctx, countOf(n > 0 ? n : 1));
  for (int32_t i = 0; i < n; i++) fill[i] = ctx->hessRowStart[i];
  for (int64_t e = 0; e < ctx->app_nnzH; e++) {
    const int32_t a = ctx->app_hessIndexRows[e];
    const int32_t b = ctx->app_hessIndexCols[e];
    if (gone && (gone[a] != 0 || gone[b] != 0)) continue;
    const int32_t row = a - (shift ? shift[a] : 0);
    const int32_t col = b - (shift ? shift[b] : 0);
    const int64_t p = fill[row]++;
    ctx->hessIndexRows[p] = row;
    ctx->hessIndexCols[p] = col;
    ctx->hess[p] = ctx->app_hess ? ctx->app_hess[e] : 0.0;
  }
}

// Builds the residual Jacobian by rows when the sparse product is in use; otherwise only the entry
// count is taken over. Presolve removes no residuals, so rows keep their user index and only
// columns are dropped or shifted. Counts, running sum and cursors work as in the Hessian build.
void buildInternalResidualJacobian(OBX_context *ctx) {
  if (ctx->lsqJtJSparse != 1) {
    ctx->nnzRsdJac = ctx->app_nnzRsdJac;
    return;
  }
  const int32_t r = ctx->app_r;
  const int32_t *gone = ctx->varEliminated;
  const int32_t *shift = ctx->varShift;
  allocLongArray(ctx, &ctx->rsdJacCsrRowStarts, countOf(static_cast<int64_t>(r) + 1));
  for (int32_t i = 0; i <= r; i++) ctx->rsdJacCsrRowStarts[i] = 0;
  int64_t nnz = 0;
  for (int64_t e = 0; e < ctx->app_nnzRsdJac; e++) {
    const int64_t j = ctx->app_rsdJacIndexVars[e];
    if (gone && gone[j] != 0) continue;
    ctx->rsdJacCsrRowStarts[ctx->app_rsdJacIndexRsds[e] + 1]++;
    nnz++;
  }
  for (int32_t i = 0; i < r; i++) ctx->rsdJacCsrRowStarts[i + 1] += ctx->rsdJacCsrRowStarts[i];
  ctx->nnzRsdJac = nnz;
  allocDoubleArray(ctx, &ctx->rsdJacCsrValues, countOf(nnz > 0 ? nnz : 1));
  allocLongArray(ctx, &ctx->rsdJacCsrCols, countOf(nnz > 0 ? nnz : 1));
  TempArray<int64_t> fill(ctx, countOf(r > 0 ? r : 1));
  for (int32_t i = 0; i < r; i++) fill[i] = ctx->rsdJacCsrRowStarts[i];
  for (int64_t e = 0; e < ctx->app_nnzRsdJac; e++) {
    const int64_t j = ctx->app_rsdJacIndexVars[e];
    if (gone && gone[j] != 0) continue;
    const int64_t p = fill[ctx->app_rsdJacIndexRsds[e]]++;
    ctx->rsdJacCsrCols[p] = j - (shift ? shift[j] : 0);
    ctx->rsdJacCsrValues[p] = ctx->app_rsdJac ? ctx->app_rsdJac[e] : 0.0;
  }
}

// Refreshes start point, types, bounds and bound multipliers under the marks of the last build,
// while rows and Jacobian stay as they are. The returned count can be ignored: with the same marks
// it equals the present ctx->n.
void rebuildInternalVariables(OBX_context *ctx) { compactVariables(ctx); }

// Gives each elimination record the positions of all entries of its variable, as user indices, so
// the later compaction does not disturb them. It runs after the main loop, when the passes there
// have pushed their records. One sweep counts, each list is allocated to its exact size, and a
// second sweep fills it in ascending order.
int collectEliminationJacPositions(OBX_context *ctx, PresolveData *data) {
  const int32_t n = ctx->app_n;
  if (data == nullptr || data->numEliminations == 0 || n <= 0) return 0;
  TempArray<int32_t> recordOf(ctx, countOf(n));
  for (int32_t j = 0; j < n; j++) recordOf[j] = -1;
  for (int32_t k = 0; k < data->numEliminations; k++) recordOf[data->eliminations[k].var] = k;
  for (int32_t k = 0; k < data->numEliminations; k++) {
    EliminationRecord &rec = data->eliminations[k];
    // Lists from an earlier call are released first, so calling this again does not leak them.
    freeLongArray(&rec.jacPos);
    rec.numJacPos = 0;
  }
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t k = recordOf[ctx->app_jacIndexVars[e]];
    if (k >= 0) data->eliminations[k].numJacPos++;
  }
  for (int32_t k = 0; k < data->numEliminations; k++) {
    EliminationRecord &rec = data->eliminations[k];
    if (rec.numJacPos > 0) allocLongArray(ctx, &rec.jacPos, countOf(rec.numJacPos));
    // The count is set back to zero to serve as the write cursor of the second sweep, which brings
    // it up to the same value again.
    rec.numJacPos = 0;
  }
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t k = recordOf[ctx->app_jacIndexVars[e]];
    if (k < 0) continue;
    EliminationRecord &rec = data->eliminations[k];
    rec.jacPos[rec.numJacPos++] = e;
  }
  return 0;
}

void freeInternalProblem(OBX_context *ctx) {
  freeDoubleArray(&ctx->x);
  freeDoubleArray(&ctx->objGrad);
  freeDoubleArray(&ctx->c);
  freeDoubleArray(&ctx->lambda);
  freeDoubleArray(&ctx->jac);
  freeIntArray(&ctx->jacIndexVars);
  freeIntArray(&ctx->jacIndexCons);
  freeLongArray(&ctx->hessRowStart);
  // A borrowed pattern must be let go before the two frees below, which would otherwise release
  // the user's index arrays.
  dropBorrowedHessianPattern(ctx);
  freeIntArray(&ctx->hessIndexRows);
  freeIntArray(&ctx->hessIndexCols);
  freeDoubleArray(&ctx->hessVector);
  freeIntArray(&ctx->varType);
  freeIntArray(&ctx->splitPartner);
  freeIntArray(&ctx->conSplit);
  freeIntArray(&ctx->compPartner);
  freeIntArray(&ctx->varHonorBnds);
  freeIntArray(&ctx->varProperties);
  freeDoubleArray(&ctx->xScaleFactors);
  freeDoubleArray(&ctx->xScaleCenters);
  freeDoubleArray(&ctx->cScaleUser);
  freeDoubleArray(&ctx->ccScaleUser);
  freeIntArray(&ctx->varMapInternal);
  freeIntArray(&ctx->conMapInternal);
  freeLongArray(&ctx->nzMapInternal);
  freeIntArray(&ctx->varShift);
  freeIntArray(&ctx->conShift);
  freeIntArray(&ctx->varBndType);
  freeIntArray(&ctx->conConvexity);
  freeIntArray(&ctx->varElimKind);
  freeIntArray(&ctx->conEliminated);
  freeIntArray(&ctx->conElimKind);
  freeIntArray(&ctx->compPairRemoved);
  freeIntArray(&ctx->linearOnlyVar);
  freeIntArray(&ctx->varMaxConType);
  freeDoubleArray(&ctx->cLoActivity);
  freeDoubleArray(&ctx->cUpActivity);
  // In the borrowed view these pointers lead into the user's Jacobian, so they are only cleared,
  // not freed.
  if (ctx->jacRowViewOwned) {
    freeDoubleArray(&ctx->jacRowValues);
    freeIntArray(&ctx->jacRowCols);
    freeLongArray(&ctx->jacRowStart);
    freeLongArray(&ctx->jacRowFill);
    freeLongArray(&ctx->jacRowUserPos);
  }
  ctx->jacRowValues = nullptr;
  ctx->jacRowCols = nullptr;
  ctx->jacRowStart = nullptr;
  ctx->jacRowFill = nullptr;
  ctx->jacRowViewOwned = 0;
}
