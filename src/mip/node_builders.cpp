// The node subproblem builders. Each sets the node's kind flags, counts the rows that the path
// adds (two per GUB decision, cut rows, the rows of a store), sets up the sub-context, and either
// updates a reused sub-context (start values, bounds, statuses) or defines the problem afresh:
// through the model copy and linear structure under the current interface, or through the
// older interface's definition with the node evaluation callbacks evaluating the added rows.
#include "mip/node_builders.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/model.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "cuts/cut_pool.h"
#include "mip/lincons_store.h"
#include "mip/node_callbacks.h"
#include "mip/node.h"
#include "mip/node_eval_data.h"
#include "mip/node_subproblem.h"

namespace {

// The two definition statuses that definitionFailure hands on unchanged for the relaxation
// builder; for the other builders they are folded into OBX_RC_INTERNAL_ERROR.
constexpr int kInfeasibleVars = -205;
constexpr int kInfeasibleCons = -204;
constexpr int32_t kLinearObjective = 1;
// Compared with gradopt when the master uses the older interface; under the current one the
// model's fdModes decides instead.
constexpr int32_t kForwardDifferences = 2;

// Selects the debug text of a failed definition. It also changes behaviour: kRelaxation lets the
// two infeasibility statuses through, and kFixedInt restores the node's own statuses on a reused
// sub-context.
enum class Builder { kRelaxation, kFixedInt, kStrongBranch, kHqg };

// Array lengths are unsigned, so a negative count becomes 0 first; cast directly, -1 would ask for
// 2^64 - 1 entries.
uint64_t count(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }
// A null store counts as empty here and in storeNnz, so the builders can add up sizes without
// testing each store.
int32_t storeRows(const MINLPlinCons *s) { return s ? MINLPlinConsNumCons(s) : 0; }
int64_t storeNnz(const MINLPlinCons *s) { return s ? MINLPlinConsNumNonzeros(s) : 0; }

// Writes the six flags together, so that a node built a second time as another kind keeps no flag
// of its former one.
void setKinds(MINLPnode *node, int32_t isNlp, int32_t feasSlack, int32_t fixedInt,
              int32_t feasPump, int32_t strongBranch, int32_t mpec) {
  node->isNlp = isNlp;
  node->feasSlack = feasSlack;
  node->fixedInt = fixedInt;
  node->feasPump = feasPump;
  node->strongBranch = strongBranch;
  node->mpec = mpec;
}

// Walks from the node itself to the root, so its own decision counts too. A path with GUB lists of
// 3 + 2 and 1 + 4 members gives 4 rows and 10 nonzeros. The arrays are sized from this result, so
// it must agree with what NODEaddGubRows writes for the same path.
void countGubRows(const MINLPnode *node, int32_t *rows, int64_t *nnz) {
  *rows = 0;
  *nnz = 0;
  for (const MINLPnode *p = node; p; p = p->parent) {
    if (p->decisionKind != kDecisionGub) continue;
    *rows += 2;
    *nnz += p->gubZeroCount + p->gubOneCount;
  }
}

// The root matters to the builders because its global pool supplies the cuts of global scope for
// the whole tree. The node must not be null.
const MINLPnode *rootOf(const MINLPnode *node) {
  while (node->parent) node = node->parent;
  return node;
}

// The bounds of the path: every node's bounds on the variables it mentions, infinite and
// undefined bounds taken as the largest finite double of their sign.
void applyPathBounds(const MINLPnode *node, int32_t n, double *lo, double *up) {
  // fmax and fmin return the other operand when one is NaN, which is how an undefined bound
  // becomes -DBL_MAX or DBL_MAX; a lower bound of minus infinity is raised by the same call.
  for (int32_t k = 0; k < n; k++) {
    lo[k] = fmax(lo[k], -DBL_MAX);
    up[k] = fmin(up[k], DBL_MAX);
  }
  // Maximum and minimum do not depend on order, so walking from leaf to root gives the same bounds
  // as the reverse. With bounds [0, 10], a parent that lowers the upper bound to 6 and a node that
  // raises the lower bound to 3 leave [3, 6].
  for (const MINLPnode *p = node; p; p = p->parent) {
    if (p->decisionKind == kDecisionNone) continue;
    auto apply = [&](int32_t v) {
      // An index outside 0..n-1 is dropped before it can write beyond lo and up.
      if (v < 0 || v >= n) return;
      lo[v] = fmax(lo[v], NODElowerBound(p, v));
      up[v] = fmin(up[v], NODEupperBound(p, v));
    };
    // branchVar has a meaning for a variable decision alone, while fixings and bound changes are
    // read for each kind of decision. Membership in a GUB list does not bring a variable here; the
    // lists enter the subproblem as rows.
    if (p->decisionKind == kDecisionVariable) apply(p->branchVar);
    for (int32_t k = 0; k < p->numFixed; k++) apply(p->fixedVars[k]);
    for (int32_t k = 0; k < p->numBoundChanges; k++) apply(p->boundChangeVars[k]);
  }
}

// Row arrays of a fresh subproblem with the master's rows and Jacobian pattern in front.
struct RowArrays {
  // The sizes must be the final totals: the writers that follow fill by offset and the arrays do
  // not grow.
  RowArrays(OBX_context *ctx, int32_t rows, int64_t nnz)
      : types(ctx, count(rows)), lo(ctx, count(rows)), up(ctx, count(rows)),
        jacRows(ctx, count(nnz)), jacCols(ctx, count(nnz)) {}
  // Putting the master first keeps its row numbers valid in the subproblem and gives the added
  // parts fixed offsets, row m and nonzero nnzJ. The HQG builder skips this call, since it does
  // not take over the master's rows.
  void copyMaster(const OBX_context *master) {
    const int32_t m = master->app_m;
    const int64_t nnzJ = master->app_nnzJ;
    if (m > 0) {
      memcpy(types.get(), master->app_cType, sizeof(int32_t) * m);
      memcpy(lo.get(), master->app_cLoBnds, sizeof(double) * m);
      memcpy(up.get(), master->app_cUpBnds, sizeof(double) * m);
    }
    if (nnzJ > 0) {
      memcpy(jacRows.get(), master->app_jacIndexCons, sizeof(int32_t) * nnzJ);
      memcpy(jacCols.get(), master->app_jacIndexVars, sizeof(int32_t) * nnzJ);
    }
  }
  TempArray<int32_t> types;
  TempArray<double> lo, up;
  TempArray<int32_t> jacRows, jacCols;
};

// The code a builder returns for a nonzero status of a call on the sub-context.
int callFailure(int status) {
  return status == OBX_RC_OUT_OF_MEMORY ? OBX_RC_OUT_OF_MEMORY : OBX_RC_INTERNAL_ERROR;
}

// A failed definition (or reused update): the builder's debug line, then its code.
int definitionFailure(OBX_context *master, const MINLPnode *node,
                      Builder builder, int status) {
  // The log line carries the raw status, which the mapping below may replace by a general code, so
  // the detail is lost to the caller unless debug is 1.
  if (node->debug == 1) {
    switch (builder) {
      case Builder::kRelaxation:
        logPrintf(master, "ERROR: NODEinitAppRelaxation: OBX_init_problem failed with status=%d.\n",
                  status);
        break;
      case Builder::kFixedInt:
        logPrintf(master, "ERROR: NODEinitAppFixedInt: OBX_init_problem failed with status=%d.\n",
                  status);
        break;
      case Builder::kStrongBranch:
        logPrintf(master, "ERROR: NODEinitSBranch: OBX_init_problem failed with status=%d.\n",
                  status);
        break;
      case Builder::kHqg:
        logPrintf(master, "ERROR: NODEinitHQGRelaxation: OBX_init_problem failed with status=%d.\n",
                  status);
        break;
    }
  }
  if (status == OBX_RC_OUT_OF_MEMORY) return OBX_RC_OUT_OF_MEMORY;
  // Infeasible bounds or rows are a result about the node rather than a breakdown, so the
  // relaxation's caller gets the status itself and can tell the two apart.
  if (builder == Builder::kRelaxation && (status == kInfeasibleVars || status == kInfeasibleCons))
    return status;
  return OBX_RC_INTERNAL_ERROR;
}

// Start values of the master's n variables and of rows + n multipliers.
struct StartValues {
  // Row multipliers come first, then those of the variables from offset rows on. With 5 rows and 3
  // variables, entries 0..4 belong to rows and 5..7 to variables.
  StartValues(OBX_context *ctx, int32_t n, int32_t rows)
      : x(ctx, count(n)), lambda(ctx, count(rows) + count(n)) {}
  TempArray<double> x, lambda;
};

// The stored point may have more or fewer entries than n, so the shorter length is copied and the
// rest of x stays as it was. The caller must know that solutionX is set.
void copyStoredPoint(const MINLPnode *from, int32_t n, double *x) {
  memcpy(x, from->solutionX, sizeof(double) * std::min(n, from->numStoredVars));
}

// The master's point, and its multipliers unless the master has no start point.
void masterStart(const OBX_context *master, int32_t rows, double *x, double *lambda,
                 bool withLambda) {
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  if (master->app_x) memcpy(x, master->app_x, sizeof(double) * n);
  // The point has been copied by now, so a caller that passes withLambda as false still gets x
  // when the master has one.
  if (!withLambda || master->app_lambda == nullptr) return;
  memcpy(lambda, master->app_lambda, sizeof(double) * m);
  // The variables' multipliers move from offset m to offset rows because the added rows lie
  // between. With m = 4, rows = 7 and n = 2, master entries 4..5 go to 7..8, and 4..6 are left for
  // the added rows.
  memcpy(lambda + rows, master->app_lambda + m, sizeof(double) * n);
}

// The stored solution of node, else of its parent; else the master's start (its point and
// multipliers only when the master has a start point). The node whose point was taken, or NULL.
const MINLPnode *fixedStart(const OBX_context *master, const MINLPnode *node, int32_t rows,
                            StartValues *start) {
  // The node's own solution wins over its parent's. hasSolution is the sole test here, so a node
  // with that flag must also hold solutionX.
  const MINLPnode *from = node->hasSolution ? node
                          : node->parent && node->parent->hasSolution ? node->parent
                                                                       : nullptr;
  // A stored point brings no multipliers with it; lambda is filled only on the path through the
  // master's start.
  if (from) {
    copyStoredPoint(from, master->app_n, start->x.get());
  } else if (master->noInitialX == 0) {
    masterStart(master, rows, start->x.get(), start->lambda.get(), true);
  }
  return from;
}

// A reused sub-context keeps its problem: new start values and bounds, the re-solve mode and,
// from statusFrom, the variable and constraint statuses. 0 or the failing status.
int updateReused(OBX_context *master, MINLPnode *node, int32_t rows, const StartValues &start,
                 const double *lo, const double *up, const MINLPnode *statusFrom) {
  OBX_context *sub = node->subContext;
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  int status;
  if (sub->newApi) {
    status = OB_set_var_primal_init_values_all(sub, start.x.get());
    // The row multipliers are set for the rows the sub-context already has, which is why app_m of
    // the sub-context is tested and not the row count of this node.
    if (status == 0 && sub->app_m > 0)
      status = OB_set_con_dual_init_values_all(sub, start.lambda.get());
    if (status == 0) status = OB_set_var_dual_init_values_all(sub, start.lambda.get() + rows);
    if (status == 0) status = OB_set_var_lobnds_all(sub, lo);
    if (status == 0) status = OB_set_var_upbnds_all(sub, up);
  } else {
    OBX_restart(sub, start.x.get(), start.lambda.get());
    status = OBX_chgvarbnds(sub, lo, up);
  }
  setResolveMode(sub, 2);
  if (status != 0 || statusFrom == nullptr) return status;
  for (int32_t k = 0; statusFrom->varStatus && k < std::min(n, statusFrom->numStoredVars); k++)
    status = OBX_setVarStatus(sub, k, statusFrom->varStatus[k]);
  // Statuses are carried over for the master's first m rows at most. The rows behind them come
  // from GUB decisions, cuts or a store and so vary with the node.
  for (int32_t i = 0; statusFrom->conStatus && i < std::min(m, statusFrom->numStoredCons); i++)
    status = OBX_setConStatus(sub, i, statusFrom->conStatus[i]);
  return status;
}

// The added rows and their coefficients on the model copy of a current-interface sub-context,
// then the start values. 0 or the first nonzero result.
int defineCurrent(OBX_context *master, OBX_context *sub, int32_t m, int32_t rows, int64_t nnzJ,
                  int64_t nnz, const double *lo, const double *up, const RowArrays &a,
                  const double *coefs, const StartValues &start) {
  // The model copy already holds the master's variables and rows, so just the differences are
  // sent. The order matters: rows must exist before their bounds, coefficients and multipliers can
  // refer to them. Each call is made only while status is 0, so the first failure is the one
  // returned.
  int status = OB_set_var_lobnds_all(sub, lo);
  if (status == 0) status = OB_set_var_upbnds_all(sub, up);
  const int32_t added = rows - m;
  if (status == 0 && added > 0) {
    status = OB_add_cons(sub, added, nullptr);
    TempArray<int32_t> index(master, count(added));
    // The new rows are numbered after the master's: with m = 10 and rows = 14 the indices are 10,
    // 11, 12 and 13, and the bounds are read from the same positions of the full arrays.
    for (int32_t k = 0; k < added; k++) index[k] = m + k;
    if (status == 0) status = OB_set_con_lobnds(sub, added, index.get(), a.lo.get() + m);
    if (status == 0) status = OB_set_con_upbnds(sub, added, index.get(), a.up.get() + m);
  }
  // The master's linear terms are part of the model copy, and sending them again would add them
  // twice. coefs has no master part, so its entry 0 belongs to jacRows[nnzJ].
  if (status == 0 && nnz > nnzJ)
    status = OB_add_con_linear_struct(sub, nnz - nnzJ, a.jacRows.get() + nnzJ,
                                      a.jacCols.get() + nnzJ, coefs);
  if (status == 0) status = OB_set_var_primal_init_values_all(sub, start.x.get());
  if (status == 0 && rows > 0) status = OB_set_con_dual_init_values_all(sub, start.lambda.get());
  if (status == 0) status = OB_set_var_dual_init_values_all(sub, start.lambda.get() + rows);
  return status;
}

// Finite differences of the master keep within the master's bounds, not the node's.
void finiteDifferenceBounds(OBX_context *master, OBX_context *sub, int32_t subN, const double *lo,
                            const double *up) {
  const ModelInstance *model = master->newApi ? master->modelInstance : nullptr;
  // The interfaces record the choice in different places: the current one in the model's fdModes,
  // the older one in gradopt. A current-interface master without a model counts as not using
  // differences.
  const bool differences =
      master->newApi ? model && model->fdModes != 0 : master->gradopt == kForwardDifferences;
  if (!differences) return;
  const int32_t n = master->app_n;
  // Both arrays are filled with the subproblem's bounds first, and the master's then replace the
  // leading n entries. Variables that a builder appended, such as slacks, have no counterpart in
  // the master and so keep their subproblem bounds.
  TempArray<double> origLo(master, count(subN)), origUp(master, count(subN));
  memcpy(origLo.get(), lo, sizeof(double) * subN);
  memcpy(origUp.get(), up, sizeof(double) * subN);
  memcpy(origLo.get(), master->app_xLoBnds, sizeof(double) * std::min(n, subN));
  memcpy(origUp.get(), master->app_xUpBnds, sizeof(double) * std::min(n, subN));
  NODEonSubContext(master, [&] { setOrigVarBounds(sub, origLo.get(), origUp.get()); });
}

// The ending of every fresh build: nested-solve mark and finite-difference bounds.
void finishFresh(OBX_context *master, OBX_context *sub, int32_t subN, const double *lo,
                 const double *up) {
  sub->threadsInitialized = 1;
  finiteDifferenceBounds(master, sub, subN, lo, up);
}

// Runs after a fresh build and after a reused update alike, since the GUB counts and the row store
// belong to the node and not to the sub-context. Pointers are stored, not copies: the store, the
// master and the node's evaluation arrays must outlive the evaluations of this sub-context.
void completeEvalData(OBX_context *master, MINLPnode *node, MINLPlinCons *rowStore,
                      int32_t gubRows, int64_t gubNnz) {
  NODEevalData *d = node->evalData;
  d->gubRows = gubRows;
  d->gubNnz = gubNnz;
  d->master = master;
  d->evalX = node->evalX;
  d->evalLambda = node->evalLambda;
  d->rowStore = rowStore;
}

// Cut values in the order NODEloadPoolCuts loads the cuts.
void copyLoadedValues(const CUTSpool *pool, int32_t scope, int32_t limit, int64_t *pos,
                      double *coefs) {
  // Scope, limit and the length test must select the same cuts as NODEloadPoolCuts, or the
  // coefficients slip against the row and column indices. With limit 2 and order 3, 0, 2 of
  // lengths 1, 4 and 3, cut 3 is passed over without using up the limit, cut 0 goes to *pos and
  // cut 2 to *pos + 4.
  const int32_t *order = poolGetOrder(pool);
  int32_t loaded = 0;
  for (int32_t k = 0; order && k < pool->numCuts && loaded < limit; k++) {
    const int32_t cut = order[k];
    const int64_t len = pool->starts[cut + 1] - pool->starts[cut];
    // A cut with one coefficient or none takes no row, so it has no values to place here.
    if (pool->scope[cut] != scope || len <= 1) continue;
    poolCopyCutValues(pool, cut, *pos, coefs);
    *pos += len;
    loaded++;
  }
}

// Creates the node's pools (not at the root), loads the ancestors' cuts and counts the cut rows
// within the budget; limits of the two pools come back.
void preparePools(OBX_context *master, MINLPnode *node, int32_t *rows, int64_t *nnz,
                  int32_t *globalLimit, int32_t *localBudget) {
  const MINLPnode *root = rootOf(node);
  const double *sortPoint = nullptr;
  if (MINLPnode *parent = node->parent) {
    // The hint gives the new local pool an expected size from the parent's counts; the parent's
    // global-scope cuts are added unless the parent is the root.
    int32_t hint = parent->numPoolCuts;
    if (parent->parent) {
      // The local pool of a parent other than the root is given up as soon as a child is built
      // with pools, so nothing may rely on it afterwards. A second child finds it gone, hence the
      // test.
      if (parent->localPool) poolDestroy(&parent->localPool);
      hint += parent->numGlobalScopeCuts;
    }
    // A node built before may still own pools; they are destroyed before the pointers are
    // overwritten, as they would otherwise leak.
    if (node->localPool) poolDestroy(&node->localPool);
    if (node->globalPool) poolDestroy(&node->globalPool);
    node->localPool = poolCreate(master, node, kCutPoolLocal, hint);
    node->globalPool = poolCreate(master, node, kCutPoolGlobal, parent->numLocalScopeCuts);
    if (parent->hasSolution) sortPoint = parent->solutionX;
  }
  // Must come before the counting below, because the local cuts that are counted are the ones
  // loaded here. sortPoint stays null when there is no parent solution.
  NODEloadAncestorCuts(master, node->localPool, node, sortPoint);
  // The budget limits cut rows in proportion to the user's rows: m = 25 with a factor of 0.5 gives
  // 12.5, cut to 12. The clamp precedes the cast because converting a double outside the int32_t
  // range is undefined. With no user rows the budget is 0 and no cut row is added.
  const double product = trunc(master->app_m * master->mip_cutfactor);
  const int32_t budget = static_cast<int32_t>(std::clamp(product, 0.0, double{INT32_MAX}));
  int32_t unusedRows = 0;
  int64_t unusedNnz = 0;
  const int32_t globalCuts = poolNumGlobalCuts(root->globalPool);
  *globalLimit = std::min(globalCuts, budget);
  // Global cuts are served first and the local ones share what is left: with a budget of 12 and 8
  // global rows taken, at most 4 local rows follow. The counting also raises rows and nnz, from
  // which the caller sizes everything else.
  int32_t taken = 0;
  if (globalCuts > 0 && *globalLimit > 0)
    taken = NODEcountPoolCuts(master, root->globalPool, kCutScopeGlobal, *globalLimit, rows, nnz,
                              &unusedRows, &unusedNnz);
  *localBudget = budget - taken;
  const int32_t localLimit = std::min(poolNumLocalCuts(node->localPool), *localBudget);
  if (localLimit > 0)
    NODEcountPoolCuts(master, node->localPool, kCutScopeLocal, localLimit, rows, nnz, &unusedRows,
                      &unusedNnz);
  const uint64_t n = count(master->app_n);
  allocIntArray(master, &node->varTypes, n);
  if (n > 0 && master->app_varType)
    memcpy(node->varTypes, master->app_varType, sizeof(int32_t) * n);
}

}  // namespace

// Returns 1 when the subproblem is ready and a failure code otherwise. The rows are laid out as
// master, GUB, global cuts, local cuts. lo and up are copied before the path tightens them, so the
// caller's arrays do not change. Under the older interface the contents of rowStore are replaced
// by this node's cut rows.
int NODEinitAppRelaxation(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                          const double *up, MINLPnode *node, int32_t usePools) {
  setKinds(node, 1, 0, 0, 0, 0, 0);
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  const int64_t nnzJ = master->app_nnzJ;
  int32_t gubRows;
  int64_t gubNnz;
  countGubRows(node, &gubRows, &gubNnz);
  int32_t rows = m + gubRows;
  int64_t nnz = nnzJ + gubNnz;
  int32_t globalLimit = 0;
  int32_t localBudget = 0;
  // Has to run before NODEinitSubproblem, since it raises rows and nnz, which set the sizes of the
  // node's arrays.
  if (usePools) preparePools(master, node, &rows, &nnz, &globalLimit, &localBudget);
  if (!NODEinitSubproblem(master, n, rows, nnz, master->app_nnzH, node->parent == nullptr, node))
    return OBX_RC_INTERNAL_ERROR;
  OBX_context *sub = node->subContext;

  TempArray<double> xLo(master, count(n)), xUp(master, count(n));
  if (n > 0) {
    memcpy(xLo.get(), lo, sizeof(double) * n);
    memcpy(xUp.get(), up, sizeof(double) * n);
  }
  applyPathBounds(node, n, xLo.get(), xUp.get());

  // A reused sub-context keeps its former row count, which may exceed this node's, so the
  // multipliers are sized for the larger one: 6 rows here and 9 there give 9 + n entries.
  const int32_t lambdaRows = std::max(rows, node->subReused ? sub->app_m : 0);
  StartValues start(master, n, lambdaRows);
  const MINLPnode *parent = node->parent;
  // A parent solution gives the start point and, on a reused sub-context, the statuses as well.
  // The master's multipliers are used only when there is no such solution.
  const bool warm = parent && parent->hasSolution && parent->solutionX;
  if (warm)
    copyStoredPoint(parent, n, start.x.get());
  else
    masterStart(master, rows, start.x.get(), start.lambda.get(), master->noInitialX == 0);

  int status;
  // No row or coefficient is written on this path: the sub-context keeps the rows it was defined
  // with, and just start values, bounds, statuses and the evaluation record are renewed.
  if (node->subReused) {
    status = updateReused(master, node, rows, start, xLo.get(), xUp.get(), warm ? parent : nullptr);
    if (status != 0) return definitionFailure(master, node, Builder::kRelaxation, status);
    completeEvalData(master, node, rowStore, gubRows, gubNnz);
    return 1;
  }

  RowArrays a(master, rows, nnz);
  a.copyMaster(master);
  NODEaddGubRows(node, m, nnzJ, a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                 a.jacCols.get());
  TempArray<double> coefs(master, count(nnz - nnzJ));
  // GUB rows are plain sums of their members, so each of their nonzeros has coefficient 1. They
  // fill the front of coefs, ahead of the cut values.
  std::fill_n(coefs.get(), gubNnz, 1.0);
  // row and pos move forward as cuts are loaded. The definition below uses their final values, not
  // the counted rows and nnz, which served as array sizes.
  int32_t row = m + gubRows;
  int64_t pos = nnzJ + gubNnz;
  if (usePools) {
    const MINLPnode *root = rootOf(node);
    // valuePos addresses coefs, which has no master part, and so runs nnzJ behind pos: with nnzJ =
    // 100 and gubNnz = 5, pos starts at 105 and valuePos at 5.
    int64_t valuePos = gubNnz;
    int32_t loaded = 0;
    if (poolNumGlobalCuts(root->globalPool) > 0 && globalLimit > 0) {
      // The variable bounds are passed along with the row arrays, so the loading must come before
      // xLo and xUp are handed to the definition.
      loaded = NODEloadPoolCuts(master, root->globalPool, kCutScopeGlobal, globalLimit, &row, &pos,
                                a.types.get(), a.jacRows.get(), a.jacCols.get(), a.lo.get(),
                                a.up.get(), xLo.get(), xUp.get());
      copyLoadedValues(root->globalPool, kCutScopeGlobal, globalLimit, &valuePos, coefs.get());
    }
    // The local cuts get the part of the budget that remains after the global ones, in the same
    // order as in preparePools.
    const int32_t localLimit = localBudget - loaded;
    if (node->localPool && localLimit > 0) {
      NODEloadPoolCuts(master, node->localPool, kCutScopeLocal, localLimit, &row, &pos,
                       a.types.get(), a.jacRows.get(), a.jacCols.get(), a.lo.get(), a.up.get(),
                       xLo.get(), xUp.get());
      copyLoadedValues(node->localPool, kCutScopeLocal, localLimit, &valuePos, coefs.get());
    }
  }

  if (master->newApi) {
    status = defineCurrent(master, sub, m, row, nnzJ, pos, xLo.get(), xUp.get(), a, coefs.get(),
                           start);
    if (status != 0) return callFailure(status);
  } else {
    const int32_t firstCut = m + gubRows;
    const int64_t firstCutNnz = nnzJ + gubNnz;
    // Under the older interface the coefficients are not part of the definition, so the evaluation
    // callbacks need them from the store. The store takes the rows from firstCut on; the GUB rows
    // stay out of it, which is why the coefficients start at gubNnz.
    if (rowStore) {
      MINLPlinConsReplaceRows(row - firstCut, firstCut, a.lo.get() + firstCut,
                              a.up.get() + firstCut, pos - firstCutNnz,
                              a.jacRows.get() + firstCutNnz, a.jacCols.get() + firstCutNnz,
                              coefs.get() + gubNnz, rowStore);
    } else if (row > firstCut) {
      return OBX_RC_INTERNAL_ERROR;  // the callbacks could not evaluate the cut rows
    }
    status = NODEinitProblemArrays(master, sub, n, master->app_objGoal, master->app_objType,
                                   xLo.get(), xUp.get(), row, a.types.get(), a.lo.get(),
                                   a.up.get(), pos, a.jacCols.get(), a.jacRows.get(),
                                   master->app_nnzH, master->app_hessIndexRows,
                                   master->app_hessIndexCols, start.x.get(), start.lambda.get());
    if (status != 0) return definitionFailure(master, node, Builder::kRelaxation, status);
  }
  finishFresh(master, sub, n, xLo.get(), xUp.get());
  completeEvalData(master, node, rowStore, gubRows, gubNnz);
  return 1;
}

namespace {

// The shared body of the fixed-integer and strong-branching builders over bounds already set:
// the master's rows, the GUB rows and all rows of rowStore.
int buildWithStore(OBX_context *master, MINLPlinCons *rowStore, double *xLo, double *xUp,
                   MINLPnode *node, Builder builder) {
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  const int64_t nnzJ = master->app_nnzJ;
  int32_t gubRows;
  int64_t gubNnz;
  countGubRows(node, &gubRows, &gubNnz);
  // The order is master, GUB, store. With m = 10, one GUB decision and a store of 3 rows there are
  // 15 rows, the GUB rows at 10..11 and the store's at 12..14. Here the store is an input and its
  // rows are not replaced.
  const int32_t rows = m + storeRows(rowStore) + gubRows;
  const int64_t nnz = nnzJ + gubNnz + storeNnz(rowStore);
  if (!NODEinitSubproblem(master, n, rows, nnz, master->app_nnzH, 0, node))
    return OBX_RC_INTERNAL_ERROR;
  OBX_context *sub = node->subContext;
  const int32_t lambdaRows = std::max(rows, node->subReused ? sub->app_m : 0);
  StartValues start(master, n, lambdaRows);
  fixedStart(master, node, rows, &start);

  int status;
  if (node->subReused) {
    // The fixed-integer solve continues from the node's own statuses. Strong branching restores
    // none and relies on start values and bounds.
    const MINLPnode *statusFrom = builder == Builder::kFixedInt ? node : nullptr;
    status = updateReused(master, node, rows, start, xLo, xUp, statusFrom);
    if (status != 0) return definitionFailure(master, node, builder, status);
    completeEvalData(master, node, rowStore, gubRows, gubNnz);
    return 1;
  }
  RowArrays a(master, rows, nnz);
  a.copyMaster(master);
  NODEaddGubRows(node, m, nnzJ, a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                 a.jacCols.get());
  if (rowStore)
    MINLPlinConsWriteRows(rowStore, m + gubRows, nnzJ + gubNnz, a.types.get(), a.lo.get(),
                          a.up.get(), a.jacRows.get(), a.jacCols.get());
  if (master->newApi) {
    // Coefficients are gathered for the current interface alone; under the older one the callbacks
    // evaluate the added rows. The GUB ones come first and the store's values start at gubNnz,
    // matching the row order above.
    TempArray<double> coefs(master, count(nnz - nnzJ));
    std::fill_n(coefs.get(), gubNnz, 1.0);
    if (rowStore) MINLPlinConsCopyValues(rowStore, gubNnz, coefs.get());
    status = defineCurrent(master, sub, m, rows, nnzJ, nnz, xLo, xUp, a, coefs.get(), start);
    if (status != 0) return callFailure(status);
  } else {
    status = NODEinitProblemArrays(master, sub, n, master->app_objGoal, master->app_objType, xLo,
                                   xUp, rows, a.types.get(), a.lo.get(), a.up.get(), nnz,
                                   a.jacCols.get(), a.jacRows.get(), master->app_nnzH,
                                   master->app_hessIndexRows, master->app_hessIndexCols,
                                   start.x.get(), start.lambda.get());
    if (status != 0) return definitionFailure(master, node, builder, status);
  }
  finishFresh(master, sub, n, xLo, xUp);
  completeEvalData(master, node, rowStore, gubRows, gubNnz);
  return 1;
}

}  // namespace

// Fixes the integer and binary variables to intValues and leaves the continuous ones free within
// lo and up. The path's bounds are not applied here, so the caller passes the bounds that are to
// hold. Entries of intValues for continuous variables are not read.
int NODEinitAppFixedInt(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                        const double *up, const int32_t *intValues, MINLPnode *node) {
  setKinds(node, 1, 0, 1, 0, 0, 0);
  const int32_t n = master->app_n;
  TempArray<double> xLo(master, count(n)), xUp(master, count(n));
  for (int32_t k = 0; k < n; k++) {
    // Without a type array each variable counts as continuous and nothing is fixed.
    const int32_t type = master->app_varType ? master->app_varType[k] : OBX_VARTYPE_CONTINUOUS;
    const bool integer = type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY;
    // Equal bounds do the fixing: a value of 3 gives [3, 3], and the variable stays in the
    // problem, so column indices do not shift.
    xLo[k] = integer ? intValues[k] : lo[k];
    xUp[k] = integer ? intValues[k] : up[k];
  }
  return buildWithStore(master, rowStore, xLo.get(), xUp.get(), node, Builder::kFixedInt);
}

// Tightens the caller's lo and up in place and builds from them directly, so both arrays hold the
// path's bounds on return. A caller that needs its original bounds must keep a copy.
int NODEinitSBranch(OBX_context *master, MINLPlinCons *rowStore, double *lo, double *up,
                    MINLPnode *node) {
  setKinds(node, 1, 0, 0, 0, 1, 0);
  applyPathBounds(node, master->app_n, lo, up);
  return buildWithStore(master, rowStore, lo, up, node, Builder::kStrongBranch);
}

// Builds a linear program over the user's variables and one more, at index n, which is the whole
// objective. The rows come from linStore, the GUB decisions and rowStore in that order; the
// master's own rows are not copied.
int NODEinitHQGRelaxation(OBX_context *master, MINLPlinCons *linStore, MINLPlinCons *rowStore,
                          const double *lo, const double *up, MINLPnode *node) {
  setKinds(node, 0, 0, 0, 0, 0, 0);
  const int32_t n = master->app_n;
  int32_t gubRows;
  int64_t gubNnz;
  countGubRows(node, &gubRows, &gubNnz);
  const int32_t linRows = storeRows(linStore);
  const int64_t linNnz = storeNnz(linStore);
  const int32_t rows = linRows + storeRows(rowStore) + gubRows;
  const int64_t nnz = linNnz + storeNnz(rowStore) + gubNnz;
  // Without a row nothing could bound the free variable n that forms the objective, so an empty
  // program is refused before anything is set up.
  if (n < 0 || rows <= 0 || nnz <= 0) return OBX_RC_INTERNAL_ERROR;
  const int32_t subN = n + 1;
  if (!NODEinitSubproblem(master, subN, rows, nnz, 0, 0, node)) return OBX_RC_INTERNAL_ERROR;
  OBX_context *sub = node->subContext;

  TempArray<double> xLo(master, count(subN)), xUp(master, count(subN));
  memcpy(xLo.get(), lo, sizeof(double) * n);
  memcpy(xUp.get(), up, sizeof(double) * n);
  // The added variable is free on both sides; the rows are what limits it.
  xLo[n] = -DBL_MAX;
  xUp[n] = DBL_MAX;
  applyPathBounds(node, subN, xLo.get(), xUp.get());
  TempArray<double> x0(master, count(subN));
  const bool haveStart = master->noInitialX == 0 && master->app_x != nullptr;
  // The master supplies n entries only; the start of the added variable does not come from it.
  if (haveStart) memcpy(x0.get(), master->app_x, sizeof(double) * n);

  RowArrays a(master, rows, nnz);
  if (linStore)
    MINLPlinConsWriteRows(linStore, 0, 0, a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                          a.jacCols.get());
  // The GUB rows stand between the two stores, so their offsets are the size of linStore, and
  // those of rowStore are that size plus the GUB part.
  NODEaddGubRows(node, linRows, linNnz, a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                 a.jacCols.get());
  if (rowStore)
    MINLPlinConsWriteRows(rowStore, linRows + gubRows, linNnz + gubNnz, a.types.get(), a.lo.get(),
                          a.up.get(), a.jacRows.get(), a.jacCols.get());
  int status;
  if (master->newApi) {
    // There is no master part in this program, so coefs covers all nonzeros and shares its index
    // with jacRows and jacCols, unlike in the NLP builders.
    TempArray<double> coefs(master, count(nnz));
    if (linStore) MINLPlinConsCopyValues(linStore, 0, coefs.get());
    std::fill_n(coefs.get() + linNnz, gubNnz, 1.0);
    if (rowStore) MINLPlinConsCopyValues(rowStore, linNnz + gubNnz, coefs.get());
    // The objective is 1 times variable n, with the master's own goal, so the program minimises or
    // maximises that variable as the user's problem does its objective.
    const int eta = n;
    const double one = 1.0;
    status = OB_add_vars(sub, subN, nullptr);
    if (status == 0) status = OB_set_var_lobnds_all(sub, xLo.get());
    if (status == 0) status = OB_set_var_upbnds_all(sub, xUp.get());
    if (status == 0) status = OB_add_cons(sub, rows, nullptr);
    if (status == 0) status = OB_set_con_lobnds_all(sub, a.lo.get());
    if (status == 0) status = OB_set_con_upbnds_all(sub, a.up.get());
    if (status == 0)
      status = OB_add_con_linear_struct(sub, nnz, a.jacRows.get(), a.jacCols.get(), coefs.get());
    if (status == 0) status = OB_set_obj_goal(sub, master->app_objGoal);
    if (status == 0) status = OB_add_obj_linear_struct(sub, 1, &eta, &one);
    if (status == 0 && haveStart) status = OB_set_var_primal_init_values_all(sub, x0.get());
    if (status != 0) return callFailure(status);
  } else {
    status = OBX_init_problem64(sub, subN, master->app_objGoal, kLinearObjective, xLo.get(),
                                xUp.get(), rows, a.types.get(), a.lo.get(), a.up.get(), nnz,
                                a.jacCols.get(), a.jacRows.get(), 0, nullptr, nullptr,
                                haveStart ? x0.get() : nullptr, nullptr);
    if (status != 0) return definitionFailure(master, node, Builder::kHqg, status);
  }
  finishFresh(master, sub, subN, xLo.get(), xUp.get());
  // Filled by hand instead of through completeEvalData because this program records both stores
  // and has no evaluation arrays. The stores are referenced, not copied, and must stay alive with
  // the sub-context.
  NODEevalData *d = node->evalData;
  d->gubRows = gubRows;
  d->gubNnz = gubNnz;
  d->master = master;
  d->evalX = nullptr;
  d->evalLambda = nullptr;
  d->oaStore = linStore;
  d->rowStore = rowStore;
  return 1;
}

namespace {

// kFeasFixedInt puts slack variables into the master's rows, kFeasPump adds a row with two
// deviation variables for an integer variable, and kMpec adds a partner variable and a row for a
// binary one.
enum class Reformulation { kFeasFixedInt, kFeasPump, kMpec };

const char *reformulationName(Reformulation kind) {
  // kMpec leaves the switch for the final return, so the function yields a name on each path
  // without a default case.
  switch (kind) {
    case Reformulation::kFeasFixedInt:
      return "NODEinitFeasFixedInt";
    case Reformulation::kFeasPump:
      return "NODEinitFeasPump";
    case Reformulation::kMpec:
      break;
  }
  return "NODEinitMPEC";
}

// Unlike definitionFailure it has no exception for infeasible bounds or rows: a status other than
// out of memory is returned as an internal error.
int reformulationFailure(OBX_context *master, const MINLPnode *node, Reformulation kind,
                         int status) {
  if (node->debug == 1)
    logPrintf(master, "ERROR: %s: OBX_init_problem failed with status=%d.\n",
              reformulationName(kind), status);
  return callFailure(status);
}

int32_t varType(const OBX_context *master, int32_t k) {
  return master->app_varType ? master->app_varType[k] : OBX_VARTYPE_CONTINUOUS;
}

// Sizes of the added variables, rows and nonzeros of a reformulation.
struct Additions {
  int32_t vars = 0;
  int32_t rows = 0;
  int64_t nnz = 0;
};

// Must mirror writeAdditions case by case, since the arrays are allocated from these counts before
// a single entry is written.
Additions countAdditions(const OBX_context *master, Reformulation kind) {
  Additions a;
  // The elastic form adds no rows. Three rows of kinds 1, 2 and 3 need 1 + 1 + 2 = 4 slacks, and
  // each slack is one nonzero in its row.
  for (int32_t i = 0; kind == Reformulation::kFeasFixedInt && i < master->app_m; i++) {
    const int32_t bk = NODEconBoundKind(master, i);
    a.vars += bk == 3 || bk == 4 ? 2 : 1;
  }
  if (kind == Reformulation::kFeasFixedInt) a.nnz = a.vars;
  for (int32_t k = 0; k < master->app_n; k++) {
    const int32_t type = varType(master, k);
    // Binary variables are left out here: four integer variables give 8 variables, 4 rows and 12
    // nonzeros however many binaries there are.
    if (kind == Reformulation::kFeasPump && type == OBX_VARTYPE_INTEGER) {
      a.vars += 2;
      a.rows += 1;
      a.nnz += 3;
    } else if (kind == Reformulation::kMpec && type == OBX_VARTYPE_BINARY) {
      a.vars += 1;
      a.rows += 1;
      a.nnz += 2;
    }
  }
  return a;
}

// The added rows, nonzeros and their coefficients (coefs from index 0 = first added nonzero),
// and the bounds of the added variables. The slacks of the elastic form sit in the master's rows.
void writeAdditions(const OBX_context *master, Reformulation kind, const double *roundedX,
                    RowArrays *a, double *coefs, double *xLo, double *xUp) {
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  int64_t pos = master->app_nnzJ;
  int64_t c = 0;
  // Writes the index pair and the coefficient together, which keeps coefs[0] aligned with the
  // nonzero at nnzJ.
  auto entry = [&](int32_t row, int32_t col, double value) {
    a->jacRows[pos] = row;
    a->jacCols[pos] = col;
    pos++;
    coefs[c++] = value;
  };
  int32_t v = n;
  if (kind == Reformulation::kFeasFixedInt) {
    for (int32_t i = 0; i < m; i++) {
      const int32_t bk = NODEconBoundKind(master, i);
      if (bk == 3 || bk == 4) {
        // A slack with coefficient -1 lowers the row's value and one with +1 raises it, so a row
        // with two slacks can be corrected in both directions. Kind 1 gets the raising slack
        // alone, the remaining kinds the lowering one.
        entry(i, v++, -1.0);
        entry(i, v++, 1.0);
      } else {
        entry(i, v++, bk == 1 ? 1.0 : -1.0);
      }
    }
    // Slacks are nonnegative; with a negative value the sum that the feasibility forms minimise
    // would no longer measure violation.
    for (int32_t k = n; k < v; k++) {
      xLo[k] = 0.0;
      xUp[k] = DBL_MAX;
    }
    return;
  }
  int32_t row = m;
  for (int32_t k = 0; k < n; k++) {
    const int32_t type = varType(master, k);
    if (kind == Reformulation::kFeasPump && type == OBX_VARTYPE_INTEGER) {
      // The row reads x[k] - p + q = target with p, q >= 0, so the smallest p + q equals the
      // distance |x[k] - target|. For target 3 and x[k] = 5, p = 2 and q = 0. Without a rounded
      // point the target is 0.
      const double target = roundedX ? roundedX[k] : 0.0;
      a->types[row] = 1;
      a->lo[row] = target;
      a->up[row] = target;
      entry(row, k, 1.0);
      entry(row, v, -1.0);
      entry(row, v + 1, 1.0);
      xLo[v] = xLo[v + 1] = 0.0;
      xUp[v] = xUp[v + 1] = DBL_MAX;
      v += 2;
      row++;
    } else if (kind == Reformulation::kMpec && type == OBX_VARTYPE_BINARY) {
      // The row reads x[k] + partner = 1. Together with the complementarity declared in
      // declarePairs, one of the two must be 0, so x[k] is 0 or 1 without an integrality
      // restriction.
      a->types[row] = 1;
      a->lo[row] = 1.0;
      a->up[row] = 1.0;
      entry(row, k, 1.0);
      entry(row, v, 1.0);
      xLo[v] = 0.0;
      xUp[v] = 1.0;
      v++;
      row++;
    }
  }
}

// Start values of a reformulated subproblem (x of subN entries, multipliers of rows + subN).
void reformulationStart(const OBX_context *master, const MINLPnode *node, Reformulation kind,
                        const double *xStart, int32_t rows, StartValues *start, bool *haveX,
                        bool *haveLambda) {
  const int32_t n = master->app_n;
  *haveX = true;
  *haveLambda = true;
  // The elastic form reports through haveX and haveLambda what the master could supply, so that
  // the definition can go without the rest. The other forms leave both true and hand over their
  // arrays whatever was filled in.
  if (kind == Reformulation::kFeasFixedInt) {
    *haveX = master->noInitialX == 0 && master->app_x != nullptr;
    // Covers the user's n variables; the slacks behind them get no value from the master.
    if (*haveX) memcpy(start->x.get(), master->app_x, sizeof(double) * n);
    *haveLambda = master->app_lambda != nullptr;
    // The multipliers of the rows alone are taken here; those of the variables are not copied for
    // this form.
    if (*haveLambda) memcpy(start->lambda.get(), master->app_lambda, sizeof(double) * master->app_m);
    return;
  }
  if (node->hasSolution && node->solutionX) {
    copyStoredPoint(node, n, start->x.get());
    return;
  }
  // The order of preference is the node's own solution, then the pump's xStart, then the master's
  // point.
  if (kind == Reformulation::kFeasPump && xStart)
    memcpy(start->x.get(), xStart, sizeof(double) * n);
  else if (master->app_x)
    memcpy(start->x.get(), master->app_x, sizeof(double) * n);
  if (master->noInitialX == 0 && master->app_lambda) {
    memcpy(start->lambda.get(), master->app_lambda, sizeof(double) * master->app_m);
    // As in masterStart, the variables' multipliers move from offset m to offset rows, behind the
    // multipliers of the added rows.
    memcpy(start->lambda.get() + rows, master->app_lambda + master->app_m, sizeof(double) * n);
  }
}

// The complementarity pairs (binary, partner) of the MPEC form; 0 or the failing status.
int declarePairs(OBX_context *master, OBX_context *sub, int32_t pairs) {
  // pairs has to equal the number of binary variables, since the loop below fills one entry per
  // binary without checking against it.
  if (pairs == 0) return 0;
  TempArray<int> first(master, count(pairs)), second(master, count(pairs));
  int32_t t = 0;
  for (int32_t j = 0; j < master->app_n; j++) {
    if (varType(master, j) != OBX_VARTYPE_BINARY) continue;
    first[t] = j;
    // Relies on writeAdditions appending the partners from index n in the order of the binaries.
    // With n = 5 and binaries 1 and 4 the pairs are (1, 5) and (4, 6).
    second[t] = master->app_n + t;
    t++;
  }
  return OBX_addcompcons(sub, pairs, first.get(), second.get());
}

// Current interface: the added variables, bounds, rows and coefficients on the model copy, the
// objective, then the start values. 0 or the first nonzero result.
int defineReformulationCurrent(OBX_context *master, OBX_context *sub, Reformulation kind,
                               int32_t subN, int32_t rows, int64_t nnz, const double *xLo,
                               const double *xUp, const RowArrays &a, const double *coefs,
                               const StartValues &start, bool haveX, bool haveLambda) {
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  const int64_t nnzJ = master->app_nnzJ;
  // The feasibility forms minimise the added variables: the evaluation of a node sub-context
  // replaces the copied model's objective by that sum (NODEevalData.feasSlack, .feasPump).
  const bool feasibility = kind != Reformulation::kMpec;
  int status = 0;
  // The added variables must exist before the bounds are set, as the bound arrays have subN
  // entries.
  if (subN > n) status = OB_add_vars(sub, subN - n, nullptr);
  if (status == 0) status = OB_set_var_lobnds_all(sub, xLo);
  if (status == 0) status = OB_set_var_upbnds_all(sub, xUp);
  const int32_t added = rows - m;
  if (status == 0 && added > 0) {
    status = OB_add_cons(sub, added, nullptr);
    TempArray<int32_t> index(master, count(added));
    for (int32_t k = 0; k < added; k++) index[k] = m + k;
    if (status == 0) status = OB_set_con_lobnds(sub, added, index.get(), a.lo.get() + m);
    if (status == 0) status = OB_set_con_upbnds(sub, added, index.get(), a.up.get() + m);
  }
  // Tested apart from the added rows: the elastic form writes its slacks into the master's rows,
  // so there can be new nonzeros even when no row was added.
  if (status == 0 && nnz > nnzJ)
    status = OB_add_con_linear_struct(sub, nnz - nnzJ, a.jacRows.get() + nnzJ,
                                      a.jacCols.get() + nnzJ, coefs);
  // The objective terms have coefficient 1 on the variables n..subN-1. The MPEC form skips this
  // and keeps the goal and objective of the model copy.
  if (status == 0 && feasibility) {
    status = OB_set_obj_goal(sub, 0);
    TempArray<int> vars(master, count(subN - n));
    TempArray<double> ones(master, count(subN - n));
    for (int32_t k = n; k < subN; k++) {
      vars[k - n] = k;
      ones[k - n] = 1.0;
    }
    if (status == 0 && subN > n)
      status = OB_add_obj_linear_struct(sub, subN - n, vars.get(), ones.get());
    if (kind == Reformulation::kFeasPump) sub->app_objType = kLinearObjective;
  }
  if (status == 0 && haveX) status = OB_set_var_primal_init_values_all(sub, start.x.get());
  if (status == 0 && haveLambda && rows > 0)
    status = OB_set_con_dual_init_values_all(sub, start.lambda.get());
  if (status == 0 && haveLambda)
    status = OB_set_var_dual_init_values_all(sub, start.lambda.get() + rows);
  return status;
}

// Shared by the three reformulations; it has no branch for a reused sub-context and defines the
// problem afresh. The path's bounds are not applied, so lo and up must already be the ones meant
// for this node. intValues, xStart and roundedX may be null.
int buildReformulation(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                       const double *up, const int32_t *intValues, const double *xStart,
                       const double *roundedX, MINLPnode *node, Reformulation kind) {
  setKinds(node, 1, kind == Reformulation::kFeasFixedInt, kind == Reformulation::kFeasFixedInt,
           kind == Reformulation::kFeasPump, 0, kind == Reformulation::kMpec);
  const int32_t n = master->app_n;
  const int32_t m = master->app_m;
  const int64_t nnzJ = master->app_nnzJ;
  const Additions add = countAdditions(master, kind);
  int32_t gubRows;
  int64_t gubNnz;
  countGubRows(node, &gubRows, &gubNnz);
  // Columns are the user's n variables and then the added ones. Rows and nonzeros are ordered as
  // master, additions, GUB, store, and the offsets below depend on that order.
  const int32_t subN = n + add.vars;
  const int32_t rows = m + add.rows + storeRows(rowStore) + gubRows;
  const int64_t nnz = nnzJ + add.nnz + gubNnz + storeNnz(rowStore);
  if (!NODEinitSubproblem(master, subN, rows, nnz, master->app_nnzH, 0, node))
    return OBX_RC_INTERNAL_ERROR;
  OBX_context *sub = node->subContext;
  // The node keeps its own copy because the evaluation record points to it later, so the caller's
  // roundedX is not needed after the build.
  if (kind == Reformulation::kFeasPump && roundedX && n > 0)
    memcpy(node->roundedPoint, roundedX, sizeof(double) * n);

  TempArray<double> xLo(master, count(subN)), xUp(master, count(subN));
  for (int32_t k = 0; k < n; k++) {
    const int32_t type = varType(master, k);
    const bool fix = intValues && (type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY);
    xLo[k] = fix ? intValues[k] : lo[k];
    xUp[k] = fix ? intValues[k] : up[k];
  }
  RowArrays a(master, rows, nnz);
  a.copyMaster(master);
  TempArray<double> coefs(master, count(nnz - nnzJ));
  // Also sets the bounds at n..subN-1, which the loop above leaves unset, so it must run before
  // the bounds are used.
  writeAdditions(master, kind, roundedX, &a, coefs.get(), xLo.get(), xUp.get());
  // The GUB rows follow the reformulation's rows: with m = 10 and four integer variables in the
  // pump, rows 10..13 are the deviation rows and the GUB rows start at 14.
  const int32_t gubRow = m + add.rows;
  const int64_t gubPos = nnzJ + add.nnz;
  NODEaddGubRows(node, gubRow, gubPos, a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                 a.jacCols.get());
  std::fill_n(coefs.get() + add.nnz, gubNnz, 1.0);
  if (rowStore) {
    // The store's rows are placed by counting back from the end, which equals gubRow + gubRows
    // because the store comes last.
    MINLPlinConsWriteRows(rowStore, rows - storeRows(rowStore), nnz - storeNnz(rowStore),
                          a.types.get(), a.lo.get(), a.up.get(), a.jacRows.get(),
                          a.jacCols.get());
    MINLPlinConsCopyValues(rowStore, add.nnz + gubNnz, coefs.get());
  }

  StartValues start(master, subN, rows);
  bool haveX;
  bool haveLambda;
  reformulationStart(master, node, kind, xStart, rows, &start, &haveX, &haveLambda);

  if (kind == Reformulation::kFeasPump) {
    NODEonSubContext(master, [&] {
      // Sized for subN variables, of which the first n take the master's types.
      allocIntArray(sub, &sub->mipVarTypes, count(subN));
      if (master->app_varType) memcpy(sub->mipVarTypes, master->app_varType, sizeof(int32_t) * n);
    });
  }

  int status;
  if (master->newApi) {
    status = defineReformulationCurrent(master, sub, kind, subN, rows, nnz, xLo.get(), xUp.get(),
                                        a, coefs.get(), start, haveX, haveLambda);
    if (status != 0) return callFailure(status);
  } else if (kind == Reformulation::kFeasFixedInt) {
    status = OBX_init_problem64(sub, subN, 0, kLinearObjective, xLo.get(), xUp.get(), rows,
                                a.types.get(), a.lo.get(), a.up.get(), nnz, a.jacCols.get(),
                                a.jacRows.get(), master->app_nnzH, master->app_hessIndexRows,
                                master->app_hessIndexCols, haveX ? start.x.get() : nullptr,
                                haveLambda ? start.lambda.get() : nullptr);
    if (status != 0) return reformulationFailure(master, node, kind, status);
  } else {
    status = NODEinitProblemArrays(master, sub, subN, 0, kLinearObjective, xLo.get(), xUp.get(),
                                   rows, a.types.get(), a.lo.get(), a.up.get(), nnz,
                                   a.jacCols.get(), a.jacRows.get(), master->app_nnzH,
                                   master->app_hessIndexRows, master->app_hessIndexCols,
                                   start.x.get(), start.lambda.get());
    if (status != 0) return reformulationFailure(master, node, kind, status);
  }
  if (kind == Reformulation::kMpec) {
    // Pairs are declared after the definition because they name variables that must already exist.
    // For this form add.vars is the number of binaries, one partner each.
    status = declarePairs(master, sub, add.vars);
    if (status != 0) return reformulationFailure(master, node, kind, status);
  }
  finishFresh(master, sub, subN, xLo.get(), xUp.get());
  completeEvalData(master, node, rowStore, gubRows, gubNnz);
  if (kind == Reformulation::kFeasPump) {
    node->evalData->roundedPoint = node->roundedPoint;
    sub->ms_enable = 0;
  }
  return 1;
}

}  // namespace

// With the integers fixed, the minimised slack sum tells how far the master's rows are from
// holding at that integer choice; 0 means that continuous values within the bounds satisfy them.
// GUB and store rows get no slack and must hold exactly.
int NODEinitFeasFixedInt(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                         const double *up, const int32_t *intValues, MINLPnode *node) {
  return buildReformulation(master, rowStore, lo, up, intValues, nullptr, nullptr, node,
                            Reformulation::kFeasFixedInt);
}

// Looks for a point close to roundedX within the constraints: the added rows measure the distance
// for integer variables, while binary ones get no row here. xStart is used as the start when the
// node has no solution of its own.
int NODEinitFeasPump(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                     const double *up, const double *xStart, const double *roundedX,
                     MINLPnode *node) {
  return buildReformulation(master, rowStore, lo, up, nullptr, xStart, roundedX, node,
                            Reformulation::kFeasPump);
}

// Fixes nothing: the binaries stay variables and are held to 0 or 1 by the pairs. General integer
// variables get no such pair and move freely within their bounds.
int NODEinitMPEC(OBX_context *master, MINLPlinCons *rowStore, const double *lo, const double *up,
                 MINLPnode *node) {
  return buildReformulation(master, rowStore, lo, up, nullptr, nullptr, nullptr, node,
                            Reformulation::kMpec);
}
