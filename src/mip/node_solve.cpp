// The solve of a node's subproblem with its results mapped back to the master's variables and
// constraints, and the small node operations around it: stored solution, kept integer point,
// bounds and their propagation, bound changes.
#include "mip/node_solve.h"

#include <float.h>
#include <string.h>

#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "mip/node.h"
#include "mip/node_eval_data.h"

namespace {

// The two senses are not treated alike everywhere: neutralBound and worstBound take every value
// other than kMaximize as minimizing, while NODEpropagateBound stops at an ancestor whose sense is
// neither.
constexpr int32_t kMinimize = 0;
constexpr int32_t kMaximize = 1;
constexpr int32_t kBoundChangeGrowth = 8;

// Clamps before the unsigned conversion: -1 gives 0 instead of a huge element count for an
// allocation or memcpy.
uint64_t count(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

void printStars(OBX_context *sub) {
  logPrintf(sub,
            "*******************************************************************************\n");
}

// The bound that proves nothing about a node: when minimizing, every objective is at least
// -DBL_MAX.
double neutralBound(int32_t sense) { return sense == kMaximize ? DBL_MAX : -DBL_MAX; }
double worstBound(int32_t sense) { return sense == kMaximize ? -DBL_MAX : DBL_MAX; }

// The bound a child slot of p contributes: the child's, or the recorded one of a finished
// child; false for a slot that never held a child (it proves nothing either way).
bool slotBound(const MINLPnode *p, int slot, double *bound) {
  // A live child is asked for its current bound; childBound is read only when the child is gone
  // but its status shows that the slot was used.
  const MINLPnode *children[3] = {p->child1, p->child2, p->child3};
  if (children[slot]) {
    *bound = NODEgetBound(children[slot]);
    return true;
  }
  if (p->childStatus[slot] == kNodeNone) return false;
  *bound = p->childBound[slot];
  return true;
}

}  // namespace

// The solve works on the node's own arrays, which have the subproblem's sizes, and the leading
// parts are then copied out at the master's sizes. The copies are made whatever the solve
// returned, so the caller has to look at the code before relying on them.
int NODEsolveRelaxation(MINLPnode *node, double *xOut, double *lambdaOut, int evalStatus,
                        double *obj, double *cOut, double *, double *, double *, double *,
                        void *userParams, int32_t *iters, double *absFeasErr, double *relFeasErr,
                        double *absOptErr, double *relOptErr, float *evalTime) {
  OBX_context *sub = node->subContext;
  NODEevalData *d = node->evalData;
  const bool root = node->parent == nullptr;
  if (root) {
    logPrintf(sub, "\n");
    printStars(sub);
  }
  // The user's pointer travels inside the evaluation record, because the sub-context's own user
  // parameter is the record itself.
  d->userPointer = userParams;
  int code;
  // The new interface keeps the solution in the context and it is fetched after the solve; the
  // older one writes straight into the arrays passed to it.
  if (sub->newApi) {
    sub->userParams = d;
    code = OB_solve(sub);
    int status = 0;
    OB_get_solution(sub, &status, obj, node->subX, node->subLambda);
  } else {
    code = OBX_solve(sub, node->subX, node->subLambda, evalStatus, obj, node->subC,
                     node->subObjGrad, node->subJac, node->subHess, node->subHessVec, d);
  }
  *absFeasErr = OBX_get_abs_feas_error(sub);
  *absOptErr = OBX_get_abs_opt_error(sub);
  *relFeasErr = OBX_get_rel_feas_error(sub);
  *relOptErr = OBX_get_rel_opt_error(sub);
  *iters = sub->numLpIters;
  *evalTime = sub->timers ? sub->timers->wallTotal[kWallAllEvals] : 0.0f;
  // These are the master's sizes. The subproblem may have further variables and rows behind them,
  // which are not handed back.
  const int32_t n = d->n;
  const int32_t m = d->m;
  memcpy(xOut, node->subX, sizeof(double) * count(n));
  // For other kinds of subproblem, lambdaOut and cOut are left untouched.
  if (d->isNlp == 1) {
    if (lambdaOut) {
      memcpy(lambdaOut, node->subLambda, sizeof(double) * count(m));
      // Constraint multipliers come first and variable multipliers follow, so the two blocks start
      // at different offsets in source and target. With m = 2, n = 3 and subM = 5, lambdaOut[2..4]
      // comes from subLambda[5..7].
      memcpy(lambdaOut + m, node->subLambda + d->subM, sizeof(double) * count(n));
    }
    // subC is allocated only for a subproblem with rows, hence the pointer test.
    if (m > 0 && node->subC) {
      OBX_get_constraint_values(sub, node->subC);
      memcpy(cOut, node->subC, sizeof(double) * count(m));
    }
  }
  if (!root) {
    printStars(sub);
    logPrintf(sub, "**  Ended solve of a continuous subproblem\n");
  } else {
    logPrintf(sub, "Ombrix finished solve of root node relaxation\n");
  }
  printStars(sub);
  logPrintf(sub, "\n");
  return code;
}

void NODEstoreSolution(const double *x, MINLPnode *node, double objective) {
  const NODEevalData *d = node->evalData;
  node->solutionObj = objective;
  node->hasSolution = 1;
  // Without the record the sizes are unknown, so just the objective and the flag are kept; a node
  // that has no solutionX then still makes NODEgetSolution return 0.
  if (d == nullptr) return;
  // The arrays outlive the sub-context: they come from the master's memory helpers, whose
  // error exit belongs to the mixed-integer solve in progress.
  OBX_context *master = d->master;
  OBX_context *sub = node->subContext;
  const int32_t n = d->n;
  const int32_t m = d->m;
  // solutionX and varStatus share one length and are replaced together; arrays that are long
  // enough are reused.
  if (node->solutionX == nullptr || node->numStoredVars < n) {
    allocDoubleArray(master, &node->solutionX, count(n));
    allocIntArray(master, &node->varStatus, count(n));
  }
  if (m > 0 && (node->conStatus == nullptr || node->numStoredCons < m))
    allocIntArray(master, &node->conStatus, count(m));
  node->numStoredVars = n;
  node->numStoredCons = m;
  memcpy(node->solutionX, x, sizeof(double) * count(n));
  // Once the sub-context is gone there are no statuses to ask for, and 0 is stored instead.
  for (int32_t i = 0; i < n; i++) node->varStatus[i] = sub ? OBX_getVarStatus(sub, i) : 0;
  for (int32_t j = 0; j < m; j++) node->conStatus[j] = sub ? OBX_getConStatus(sub, j) : 0;
}

int NODEgetSolution(const MINLPnode *node, double *xOut) {
  if (!node->hasSolution || node->solutionX == nullptr) return 0;
  // xOut needs room for numStoredVars values, the master's variable count at the time of storing.
  memcpy(xOut, node->solutionX, sizeof(double) * count(node->numStoredVars));
  return 1;
}

double NODEgetSolutionObj(const MINLPnode *node) { return node->solutionObj; }

void NODEsaveIntPoint(const double *x, OBX_context *master, MINLPnode *node) {
  const int32_t n = master->app_n;
  // Allocated on the first call; later calls overwrite the kept point in place.
  if (node->intPoint == nullptr) allocDoubleArray(master, &node->intPoint, count(n));
  node->hasIntPoint = 1;
  memcpy(node->intPoint, x, sizeof(double) * count(n));
}

int NODEsameIntPoint(const double *x, const OBX_context *master, const MINLPnode *node) {
  if (!node->hasIntPoint || node->intPoint == nullptr) return 0;
  const int32_t *types = master->app_varType;
  // Without variable types nothing is compared and a kept point counts as the same.
  for (int32_t i = 0; types && i < master->app_n; i++) {
    if (types[i] != OBX_VARTYPE_INTEGER && types[i] != OBX_VARTYPE_BINARY) continue;
    // No tolerance is applied: 2.0 and 1.9999999 differ, and a NaN differs even from itself.
    if (!(node->intPoint[i] == x[i])) return 0;
  }
  return 1;
}

void NODEsetWorstBound(MINLPnode *node) {
  node->hasBound = 1;
  node->bound = worstBound(node->sense);
}

// Each ancestor's bound is recomputed from its child slots, and the walk goes on upwards only
// while that improves it. An ancestor that stays as it is passes nothing new to its own parent, so
// the walk can end there.
int NODEpropagateBound(MINLPdata *, MINLPnode *node) {
  for (MINLPnode *p = node->parent; p; p = p->parent) {
    if (p->sense != kMinimize && p->sense != kMaximize) return 0;
    const bool minimize = p->sense == kMinimize;
    const double b = NODEgetBound(p);
    double e = neutralBound(p->sense);
    bool any = false;
    for (int slot = 0; slot < 3; slot++) {
      double bound;
      if (!slotBound(p, slot, &bound)) continue;
      // A solution below p lies in one of its children, so p's bound is the weakest of theirs.
      // Minimizing with children at 5 and 7 gives 5, which replaces a bound of 3 but not one of 5.
      e = !any ? bound : minimize ? std::min(e, bound) : std::max(e, bound);
      any = true;
    }
    if (!any) return 0;
    // When no child of the root can hold a better solution, e is DBL_MAX; the root then keeps its
    // last bound instead of taking that value. Ancestors below the root do take it.
    if (minimize && (!(b < e) || (e == DBL_MAX && p->parent == nullptr))) return 0;
    if (!minimize && (!(b > e) || (e == -DBL_MAX && p->parent == nullptr))) return 0;
    NODEsetBound(p, e);
  }
  return 1;
}

double NODEaddBoundChange(MINLPnode *node, OBX_context *master, int32_t variable, int32_t side,
                          double value) {
  if (node->numBoundChanges == node->boundChangeCapacity) {
    const uint64_t capacity = count(node->boundChangeCapacity) + kBoundChangeGrowth;
    allocIntArray(master, &node->boundChangeVars, capacity);
    allocIntArray(master, &node->boundChangeSides, capacity);
    allocDoubleArray(master, &node->boundChangeValues, capacity);
    // Recorded after the three allocations, so an error exit from one of them does not leave a
    // capacity that some array lacks.
    node->boundChangeCapacity = static_cast<int32_t>(capacity);
  }
  // Entry k of the three arrays together describes one change. Changes are kept in the order of
  // the calls, and a repeated variable gets a further entry rather than replacing the earlier one.
  const int32_t k = node->numBoundChanges++;
  node->boundChangeVars[k] = variable;
  node->boundChangeSides[k] = side;
  node->boundChangeValues[k] = value;
  return value;
}
