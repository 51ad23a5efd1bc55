// The presolve driver: once per solve it sets up the internal copies, removes constraints
// without finite bounds, runs the reduction passes, compacts and completes the internal
// problem and classifies it.
#include "presolve/presolve_driver.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/l2norm.h"
#include "api/model.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "presolve/bound_tightening.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_passes.h"
#include "presolve/problem_assembly.h"
#include "presolve/reductions.h"
#include "presolve/redundant_rows.h"

namespace {

constexpr int32_t kNoFiniteBound = 0;
constexpr int32_t kLinear = 1;
// Elimination kinds 1 to 3 fix a variable at a value; the later ones express it through other
// variables and a row.
constexpr int32_t kLastFixingKind = 3;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

void copyBounds(OBX_context *ctx, double **lo, double **up) {
  const int32_t n = ctx->app_n;
  allocDoubleArray(ctx, lo, countOf(n));
  allocDoubleArray(ctx, up, countOf(n));
  ctx->presolveBoundsN = n > 0 ? n : 0;
  if (n <= 0) return;
  memcpy(*lo, ctx->app_xLoBnds, sizeof(double) * n);
  memcpy(*up, ctx->app_xUpBnds, sizeof(double) * n);
}

// Tight bounds := their intersection with the presolve bounds.
void intersectBounds(OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    ctx->app_xLoTight[j] = std::max(ctx->app_xLoTight[j], ctx->app_xLoPresolve[j]);
    ctx->app_xUpTight[j] = std::min(ctx->app_xUpTight[j], ctx->app_xUpPresolve[j]);
  }
}

int32_t removeFreeConstraints(OBX_context *ctx) {
  int32_t removed = 0;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    if (ctx->app_cBndType[i] != kNoFiniteBound || ctx->conEliminated[i]) continue;
    ctx->conEliminated[i] = 1;
    ctx->m--;
    removed++;
  }
  return removed;
}

void excludeConicVariables(OBX_context *ctx, int32_t *excl) {
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  for (int32_t b = 0; model && b < model->numL2Blocks; b++) {
    const L2NormBlock *block = model->l2Blocks[b];
    for (int64_t k = 0; k < block->nnz; k++) excl[block->indexVars[k]] = 1;
  }
}

// Variables without Jacobian entries, or with one when they occur only linearly or their
// property marks them; none for a mixed-integer problem.
int32_t countSingletonCandidates(OBX_context *ctx) {
  if (ctx->isMip) return 0;
  const int32_t n = ctx->app_n;
  TempArray<int32_t> entries(ctx, countOf(n));
  for (int32_t j = 0; j < n; j++) entries[j] = 0;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) entries[ctx->app_jacIndexVars[e]]++;
  int32_t candidates = 0;
  for (int32_t j = 0; j < n; j++) {
    if (entries[j] == 0) {
      candidates++;
    } else if (entries[j] == 1) {
      const bool property = ctx->app_varProperties && ctx->app_varProperties[j] == 1;
      if (ctx->linearOnlyVar[j] == 1 || property) candidates++;
    }
  }
  return candidates;
}

// Row counts of the analysis and, under the older interface, the constant of every linear row.
void analyseRows(OBX_context *ctx, int32_t *rowCount) {
  const int32_t m = ctx->app_m;
  for (int32_t i = 0; i < m; i++) rowCount[i] = 0;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    if (ctx->varEliminated[ctx->app_jacIndexVars[e]] != 0) continue;
    if (ctx->app_cType[i] != kLinear || ctx->app_jac[e] != 0.0) rowCount[i]++;
  }
  ctx->rowAnalysisDone = 1;
  if (ctx->newApi) return;
  allocDoubleArray(ctx, &ctx->app_cConstants, countOf(m));
  for (int32_t i = 0; i < m; i++) ctx->app_cConstants[i] = ctx->app_cType[i] == kLinear ? ctx->app_c[i] : 0.0;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    if (ctx->app_cType[i] == kLinear)
      ctx->app_cConstants[i] -= ctx->app_jac[e] * ctx->app_x[ctx->app_jacIndexVars[e]];
  }
}

int32_t recordTotal(const PresolveData *pd) {
  return pd->numFixedVars + pd->numSingletonRows + pd->numForcingRows + pd->numEliminations +
         pd->numImpliedBounds;
}

// Work arrays of the reduction passes.
struct PassArrays {
  const int32_t *excl;
  int32_t *rowCount;
  int32_t *colCount;
  double *actMin;
  double *actMax;
  double *cLo;
  double *cUp;
};

bool fullPasses(const OBX_context *ctx) {
  return ctx->presolveLevelUsed > 1 && !ctx->isMip && ctx->nodePresolveLimited == 0;
}

// One pass of the reductions; a negative result is the code that ends the solve.
int runPass(OBX_context *ctx, PresolveData *pd, int32_t pass, const PassArrays &w) {
  if (ctx->presolveLevelUsed > 1) {
    const int rc = presolveSingletonRows(ctx, pd, w.rowCount, w.excl);
    if (rc < 0) return rc;
    if (fullPasses(ctx)) {
      const int act = presolveRowActivity(ctx, pd, w.excl, w.rowCount, w.actMin, w.actMax, w.cLo,
                                          w.cUp);
      for (int32_t i = 0; i < ctx->app_m; i++) {
        ctx->cLoActivity[i] = std::max(ctx->cLoActivity[i], w.actMin[i]);
        ctx->cUpActivity[i] = std::min(ctx->cUpActivity[i], w.actMax[i]);
      }
      if (act < 0) return act;
    }
  }
  intersectBounds(ctx);
  int rc = 0;
  if (fullPasses(ctx)) {
    rc = presolveColumnSingletons(ctx, pd, pass + 1, w.excl, w.colCount, w.cLo, w.cUp);
  } else if (pass == 0 && ctx->app_numCompCons > 0 && ctx->app_numLinCons > 0 && !ctx->isMip &&
             pd->eliminations) {
    rc = presolveCompDoubletons(ctx, pd, w.excl, w.colCount, w.cLo, w.cUp);
  }
  if (rc < 0) return rc;
  if (ctx->presolveLevelUsed > 1) presolveFixEqualBoundVars(ctx, pd, pass, w.excl);
  return 0;
}

int mainLoop(OBX_context *ctx, PresolveData *pd, const PassArrays &w) {
  int32_t previous = 0;
  for (int32_t pass = 0; pass < ctx->presolve_passes; pass++) {
    const int rc = runPass(ctx, pd, pass, w);
    if (rc < 0) return rc;
    const int32_t total = recordTotal(pd);
    if (total == previous || ctx->presolve <= 0 || ctx->isMip) break;
    previous = total;
  }
  return 0;
}

// Variables fixed by the final reductions leave rows of one live entry or none, which the
// passes remove anywhere else: a row over fixed variables only is redundant or infeasible, and
// the last variable, kept in the problem even when fixed, would hand the solver rows without any
// freedom. The singleton-row pass removes them, repeated while it fixes variables.
int removeRowsLeftByFixing(OBX_context *ctx, PresolveData *pd, const PassArrays &w) {
  int32_t live = 0;
  do {
    live = ctx->n;
    const int rc = presolveSingletonRows(ctx, pd, w.rowCount, w.excl);
    if (rc < 0) return rc;
    intersectBounds(ctx);
  } while (ctx->n < live);
  return 0;
}

int finalReductions(OBX_context *ctx, PresolveData *pd, const PassArrays &w) {
  intersectBounds(ctx);
  if (ctx->pre_redundancylevel > 0 && ctx->presolveLevelUsed > 1 && !ctx->isMip) {
    const RowView view{ctx->jacRowValues, ctx->jacRowCols, ctx->jacRowStart};
    presolveRedundantRows(ctx, pd, view, w.cLo, w.cUp);
  }
  if (ctx->presolveTightenUsed == 1 && !ctx->isMip) {
    const int rc = presolveImpliedBounds(ctx, pd, ctx->jacRowValues, ctx->jacRowCols,
                                         ctx->jacRowStart, ctx->cLoActivity, ctx->cUpActivity);
    if (rc < 0) return rc;
  }
  if (ctx->presolveLevelUsed > 1) {
    if (ctx->pre_improvecoefficients > 0 && !ctx->isMip)
      presolveImproveCoefficients(ctx, pd, ctx->jacRowValues, ctx->jacRowCols, ctx->jacRowStart,
                                  w.cLo, w.cUp);
    const int32_t liveBefore = ctx->n;
    const int32_t fixedBefore = pd->numFixedVars;
    presolveFixEqualBoundVars(ctx, pd, 1, w.excl);
    if (fullPasses(ctx) && (ctx->n < liveBefore || pd->numFixedVars > fixedBefore)) {
      const int rc = removeRowsLeftByFixing(ctx, pd, w);
      if (rc < 0) return rc;
    }
  }
  if (pd->numFixedVars == 0) freeMemory(&pd->fixedVars);
  if (pd->numSingletonRows == 0) freeMemory(&pd->singletonRows);
  if (pd->numForcingRows == 0) freeMemory(&pd->forcingRows);
  if (pd->numBoundTransfers == 0) freeMemory(&pd->boundTransfers);
  if (pd->numEliminations == 0) freeMemory(&pd->eliminations);
  pd->numRecords = pd->numFixedVars + pd->numSingletonRows + pd->numForcingRows +
                   pd->numBoundTransfers + pd->numEliminations + pd->numImpliedBounds;
  return 0;
}

void printSummary(OBX_context *ctx) {
  const int32_t vars = ctx->app_n - ctx->n;
  const int32_t cons = ctx->app_m - ctx->m;
  if (vars == 1)
    logPrintf(ctx, "Ombrix presolve eliminated 1 variable ");
  else
    logPrintf(ctx, "Ombrix presolve eliminated %d variables ", vars);
  if (cons == 1)
    logPrintf(ctx, "and 1 constraint.\n");
  else
    logPrintf(ctx, "and %d constraints.\n", cons);
  logPrintf(ctx, "\n");
}

// Structure, classification and the per-solve arrays of the internal problem.
int epilogue(OBX_context *ctx) {
  splitRangedConstraints(ctx);
  buildInternalHessianStructure(ctx);
  if (ctx->isLsq) buildInternalResidualJacobian(ctx);
  allocZeroedArray(ctx, &ctx->varBndType, countOf(ctx->n));
  allocIntArray(ctx, &ctx->conType, countOf(ctx->m));
  classifyInternalProblem(ctx);
  if (ctx->scale != 0) {
    allocDoubleArray(ctx, &ctx->cScaleFactors, countOf(static_cast<int64_t>(ctx->m) + 1));
    for (int32_t i = 0; i <= ctx->m; i++) ctx->cScaleFactors[i] = 1.0;
  }
  ctx->internalBuiltScales = ctx->scale != 0 ? ctx->m + 1 : 0;
  ctx->presolveOutdated = 0;
  ctx->presolveDone = 1;
  ctx->presolveConCount = ctx->app_m;
  return 1;
}

// A node re-solve keeps the build of the context's last solve, whose reductions that fix
// variables stay valid under the bounds and rows set since (branching, cuts). A variable that the
// build expressed through others does not: its column is gone from the internal problem, so a
// new bound on it would be ignored and a new row would lose its entries.
bool keptBuildSubstitutes(const OBX_context *ctx) {
  if (ctx->varEliminated == nullptr || ctx->varElimKind == nullptr) return false;
  const int32_t n = std::min(ctx->app_n, ctx->internalBuiltN);
  for (int32_t j = 0; j < n; j++)
    if (ctx->varEliminated[j] != 0 && ctx->varElimKind[j] > kLastFixingKind) return true;
  return false;
}

}  // namespace

int presolveAnalyze(OBX_context *ctx) {
  if (ctx->debug == 2) logPrintf(ctx, "--- Debug: entered presolveAnalyze\n");
  const int32_t added = std::max(0, ctx->app_m - ctx->app_mAtSolve);
  // Such a build is not kept: the re-solve builds its problem afresh, as any other re-solve.
  if (ctx->resolveMode == 2 && keptBuildSubstitutes(ctx)) ctx->resolveMode = 1;
  const bool builtBefore = ctx->x && ctx->varEliminated && ctx->varMapInternal;
  if (ctx->resolveMode == 2 && ctx->modelState < 1 && builtBefore) {
    rebuildInternalVariables(ctx);
    classifyInternalProblem(ctx);
    ctx->presolveDone = 1;
    return 1;
  }
  if (ctx->presolveDone == 1 && ctx->presolveOutdated == 0) return 1;
  ctx->bigBound = presolveBigBound(ctx);
  if (ctx->presolve_dbg == 2) printProblemDefinition(ctx);
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  allocZeroedArray(ctx, &ctx->varShift, countOf(n));
  allocZeroedArray(ctx, &ctx->conShift, countOf(m));
  presolveSetup(ctx, added);

  const int32_t freed = removeFreeConstraints(ctx);
  const bool compPresolve = ctx->app_numCompCons > 0 && ctx->app_numLinCons > 0;
  const bool noReductions = ctx->presolve == 0 && !compPresolve;
  // A node re-solve keeps the marks of its last build (setupMarks): without the reductions below
  // the rows and variables they removed leave the internal problem here, with the new free rows.
  if (freed > 0 || (noReductions && ctx->resolveMode == 2))
    compactInternalProblem(ctx, ctx->varShift, ctx->conShift, ctx->app_cLoBnds, ctx->app_cUpBnds);
  if (noReductions) {
    // No reduction of an earlier solve may reach this one's mappings.
    freePresolveData(ctx, ctx->presolveData);
    return epilogue(ctx);
  }

  if (ctx->resolveMode != 2 || ctx->app_xLoPresolve == nullptr || ctx->app_xUpPresolve == nullptr)
    copyBounds(ctx, &ctx->app_xLoPresolve, &ctx->app_xUpPresolve);
  if (ctx->app_xLoTight == nullptr || ctx->app_xUpTight == nullptr) initPresolveBounds(ctx);
  TempArray<double> cLo(ctx, countOf(m));
  TempArray<double> cUp(ctx, countOf(m));
  if (m > 0) {
    memcpy(cLo.get(), ctx->app_cLoBnds, sizeof(double) * m);
    memcpy(cUp.get(), ctx->app_cUpBnds, sizeof(double) * m);
  }
  if (ctx->resolveMode != 2) {
    TempArray<int32_t> excl(ctx, countOf(n));
    memset(excl.get(), 0, sizeof(int32_t) * countOf(n));
    if (ctx->newApi) excludeConicVariables(ctx, excl.get());
    PresolveData *pd = newPresolveData(ctx);
    presolveFixEqualBoundVars(ctx, pd, -1, excl.get());
    if (m == 0) {
      const int rc = presolveUnboundedVars(ctx, pd);
      if (rc < 0) return rc;
    }
    const int32_t candidates = countSingletonCandidates(ctx);
    TempArray<int32_t> rowCount(ctx, countOf(m));
    TempArray<int32_t> colCount(ctx, countOf(n));
    TempArray<double> actMin(ctx, countOf(m));
    TempArray<double> actMax(ctx, countOf(m));
    const PassArrays work{excl.get(), rowCount.get(), colCount.get(), actMin.get(),
                          actMax.get(),  cLo.get(),      cUp.get()};
    if (ctx->app_numLinCons > 0 || candidates > 0) {
      for (int32_t i = 0; i < m; i++) {
        actMin[i] = -ctx->bigBound;
        actMax[i] = ctx->bigBound;
      }
      analyseRows(ctx, rowCount.get());
      const int rc = mainLoop(ctx, pd, work);
      if (rc < 0) return rc;
      if (pd->numEliminations > 0) collectEliminationJacPositions(ctx, pd);
    }
    const int rc = finalReductions(ctx, pd, work);
    if (rc < 0) return rc;
  }
  compactInternalProblem(ctx, ctx->varShift, ctx->conShift, cLo.get(), cUp.get());
  if (ctx->presolve != 0) printSummary(ctx);
  return epilogue(ctx);
}
