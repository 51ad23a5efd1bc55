// What a node shows outside: the call of the user's mixed-integer node callback, and the node
// dump of the mixed-integer debug file.
#include <float.h>

#include "api/user_callbacks.h"
#include "core/log.h"
#include "driver/solve_entry.h"
#include "mip/node.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int kNodeRequestCode = 10;
// The value a user callback returns to ask for a stop; NODEcallUserCallback passes it on
// unchanged.
constexpr int kUserStop = -504;
constexpr int kCallbackError = -500;

// The node's sub-solve results, read into its arrays; the objective comes back.
double readSubSolution(MINLPnode *node, double fallbackObj) {
  // Without a node or sub-context the fallback comes back and nothing is written. Otherwise the
  // node's subX, subLambda and subC are refreshed as a side effect, which matters even to a caller
  // that ignores the objective.
  double obj = fallbackObj;
  if (node == nullptr || node->subContext == nullptr) return obj;
  int status = 0;
  OBX_get_solution(node->subContext, &status, &obj, node->subX, node->subLambda);
  OBX_get_constraint_values(node->subContext, node->subC);
  return obj;
}

// Returns a null pointer for an unknown status, so callers must test it and can then print the
// number instead.
const char *statusText(int32_t status) {
  switch (status) {
    case kNodeNone:
      return "NONE (not finished yet)";
    case kNodeBranched:
      return "BRANCHED";
    case kNodeIntegerFeasible:
      return "INTEGER FEASIBLE";
    case kNodeBoundNotGoodEnough:
      return "RELAXATION BOUND NOT GOOD ENOUGH";
    case kNodeInfeasible:
      return "INFEASIBLE";
    case kNodeSubproblemError:
      return "OMBRIX ERROR ON SUBPROBLEM";
    default:
      return nullptr;
  }
}

// The stored status is printed just for a missing child; an existing one is identified by its
// address, which can be matched with the node address in its own dump.
void dumpChild(FILE *f, int slot, const MINLPnode *child, int32_t childStatus) {
  if (child) {
    fprintf(f, "    Child %d address = %p.\n", slot, static_cast<const void *>(child));
    return;
  }
  fprintf(f, "    Child %d is NULL, status = ", slot);
  // An undefined child slot gets its own wording, because the text in statusText describes a node
  // that is still being worked on.
  const char *text = childStatus == kNodeNone ? "NONE (not defined yet)" : statusText(childStatus);
  if (text)
    fprintf(f, " %s\n", text);
  else
    fprintf(f, " *** unknown value %d\n", childStatus);
}

// Reads just the fields that belong to the decision kind: the branching variable with its bounds,
// or the two GUB lists.
void dumpDecision(FILE *f, const MINLPnode *node) {
  switch (node->decisionKind) {
    case kDecisionVariable:
      fprintf(f, "  Branching on var %6.1f <= x[%d] <= %6.1f\n", node->branchLo, node->branchVar,
              node->branchUp);
      break;
    case kDecisionGub:
      fprintf(f, "  Branching on GUB %d (constraint %d)\n", node->gubIndex, node->gubCon);
      fprintf(f, "    Vars that sum to zero: ");
      for (int32_t k = 0; k < node->gubZeroCount; k++) fprintf(f, " %2d", node->gubZeroVars[k]);
      fprintf(f, "\n");
      fprintf(f, "    Vars that sum to one:  ");
      for (int32_t k = 0; k < node->gubOneCount; k++) fprintf(f, " %2d", node->gubOneVars[k]);
      fprintf(f, "\n");
      break;
    case kDecisionNone:
      fprintf(f, "  No branching decision defined.\n");
      break;
    default:
      fprintf(f, "  *** Unknown value nBranchDecType = %d\n", node->decisionKind);
  }
  // The extra fixings and bounds are printed as part of a decision, so without one they are
  // skipped. An unknown kind still gets them, which helps when tracing a damaged node.
  if (node->decisionKind == kDecisionNone) return;
  // The figure in parentheses is the capacity of the arrays, not the number of entries in use.
  if (node->numFixed > 0) {
    fprintf(f, "  Additional fixed variables: (allocated space for %d)\n", node->fixedCapacity);
    for (int32_t k = 0; k < node->numFixed; k++)
      fprintf(f, "    %8lld.  x[%d] = %6.1f\n", static_cast<long long>(k), node->fixedVars[k],
              node->fixedValues[k]);
  }
  if (node->numBoundChanges > 0) {
    fprintf(f, "  Additional variable bounds: (allocated space for %d)\n",
            node->boundChangeCapacity);
    // Both format strings take the same three arguments, so the side of the bound merely selects
    // the text.
    for (int32_t k = 0; k < node->numBoundChanges; k++)
      fprintf(f,
              node->boundChangeSides[k] == kBoundSideLower ? "    %8lld.  xLoBnd[%d] = %6.1f\n"
                                                            : "    %8lld.  xUpBnd[%d] = %6.1f\n",
              static_cast<long long>(k), node->boundChangeVars[k], node->boundChangeValues[k]);
  }
}

}  // namespace

int NODEcallUserCallback(OBX_context *ctx, MINLPnode *node, void *userParams) {
  // A null node is allowed: the callback then gets null arrays, and the objective handed on is the
  // worst value for the sense, -DBL_MAX when maximising and DBL_MAX otherwise.
  double *subX = node ? node->subX : nullptr;
  double *subLambda = node ? node->subLambda : nullptr;
  double *subC = node ? node->subC : nullptr;
  // Without a sub-context the objective handed on is the node's stored one.
  const double storedObj =
      node ? node->solutionObj : (ctx->app_objGoal == kMaximize ? -DBL_MAX : DBL_MAX);
  int result;
  if (ctx->newApi) {
    OB_mip_node_callback *routine = mipNodeRoutine(ctx);
    // Returning before the read leaves the node's arrays untouched when no callback is installed.
    if (routine == nullptr) return 0;
    // This callback takes no objective, so the returned value is dropped; the call is needed to
    // fill subX and subLambda.
    readSubSolution(node, storedObj);
    OBX_context *sub = node ? node->subContext : nullptr;
    result = routine(sub, subX, subLambda, ctx->mipNodeUserParams);
  } else {
    if (ctx->mipNodeCallback == nullptr && ctx->mipNodeCallback64 == nullptr) return 0;
    // The callback gets the address of this local copy, so a change it makes to the objective does
    // not reach the node.
    double obj = readSubSolution(node, storedObj);
    // The callback with int counts wins when both are set; it receives the nonzero counts narrowed
    // to int, while the other gets them in full width.
    if (ctx->mipNodeCallback)
      result = ctx->mipNodeCallback(kNodeRequestCode, ctx->app_n, ctx->app_m,
                                    static_cast<int>(ctx->app_nnzJ),
                                    static_cast<int>(ctx->app_nnzH), subX, subLambda, &obj, subC,
                                    nullptr, nullptr, nullptr, nullptr, userParams);
    else
      result = ctx->mipNodeCallback64(kNodeRequestCode, ctx->app_n, ctx->app_m, ctx->app_nnzJ,
                                      ctx->app_nnzH, subX, subLambda, &obj, subC, nullptr,
                                      nullptr, nullptr, nullptr, userParams);
  }
  // Zero and positive results both mean carry on, and the context is left unchanged.
  if (result >= 0) return 0;
  // Any negative result ends the solve, whichever return code follows.
  ctx->status = kStatusFinished;
  if (result == kUserStop) {
    logPrintf(ctx, "\nEXIT: User routine for node_callback returned %d.\n", result);
    ctx->returnCode = kUserStop;
    return kUserStop;
  }
  logPrintf(ctx, "\nERROR: User routine for node_callback returned %d.\n", result);
  logPrintf(ctx, "       User's node operation apparently failed.\n");
  // The user's own code appears in the log alone: a callback returning -7 is logged as -7, but the
  // context and the caller get -500.
  ctx->returnCode = kCallbackError;
  return kCallbackError;
}

// Changes nothing in the node, and a null node or file makes it a no-op, so it can be called
// without checks.
void NODEdump(FILE *f, const MINLPnode *node, const char *title) {
  if (node == nullptr || f == nullptr) return;
  fprintf(f, "--- BEGIN DUMP of MINLP node -------------------------\n");
  if (title && title[0]) fprintf(f, "%s\n", title);
  fprintf(f, "  Node address = %p.\n", static_cast<const void *>(node));
  fprintf(f, "  Node is unused = %d.\n", node->isUnused);
  if (node->parent)
    fprintf(f, "  Parent node address = %p.\n", static_cast<const void *>(node->parent));
  else
    fprintf(f, "  Parent node is NULL (must be root node).\n");
  // The slots are numbered from 1 in the text while childStatus is indexed from 0.
  dumpChild(f, 1, node->child1, node->childStatus[0]);
  dumpChild(f, 2, node->child2, node->childStatus[1]);
  dumpChild(f, 3, node->child3, node->childStatus[2]);
  const char *status = statusText(node->status);
  if (status)
    fprintf(f, "  Node status = %s\n", status);
  else
    fprintf(f, "  *** Node status = unknown value %d\n", node->status);
  fprintf(f, "  Node level = %d\n", node->level);
  if (node->sense == 0)
    fprintf(f, "  Objective: MINIMIZE.\n");
  else if (node->sense == kMaximize)
    fprintf(f, "  Objective: MAXIMIZE.\n");
  else
    fprintf(f, "  Objective: UNKNOWN! (%d)\n", node->sense);
  // The line is left open here because the feasibility form is added for an NLP; the newline
  // follows after that.
  fprintf(f, "  Is current subproblem NLP (vs HQG LP) = %d.", node->isNlp);
  if (node->isNlp == 1) fprintf(f, "  NLP-F = %d.", node->feasSlack);
  fprintf(f, "\n");
  if (node->hasSolution == 1)
    fprintf(f, "  Relaxed subproblem solution is stored, obj = %24.16e.\n", node->solutionObj);
  else
    fprintf(f, "  Relaxed subproblem solution not found yet.\n");
  if (node->hasBound) {
    fprintf(f, "  Relaxation bound = %24.16e.\n", node->bound);
  } else {
    // Until the node has a bound of its own, the parent's is shown as the nearest available
    // information; the root has none to show.
    fprintf(f, "  No relaxation bound yet");
    if (node->parent)
      fprintf(f, ", parent bound = %24.16e\n", NODEgetBound(node->parent));
    else
      fprintf(f, ".\n");
  }
  dumpDecision(f, node);
  fprintf(f, "---   END DUMP of MINLP node -------------------------\n");
  // Flushing puts the dump in the file even if the program stops abnormally soon afterwards.
  fflush(f);
}

void NODEprintSolveStats(const MINLPnode *node, FILE *f) {
  // The figures are read from the sub-context, not from the node, so this has to be called while
  // the sub-context still exists; without one nothing is printed.
  if (node == nullptr || node->subContext == nullptr || f == nullptr) return;
  OBX_context *sub = node->subContext;
  fprintf(f, "  Final abs feas error = %10.5e\n", OBX_get_abs_feas_error(sub));
  fprintf(f, "  Final abs opt error  = %10.5e\n", OBX_get_abs_opt_error(sub));
  fprintf(f, "  # of iterations      = %8d\n", OBX_get_number_major_iters(sub));
  fprintf(f, "  # of function evals  = %8d\n", OBX_get_number_FC_evals(sub));
  fprintf(f, "  # of gradient evals  = %8d\n", OBX_get_number_GA_evals(sub));
  fprintf(f, "  # of Hessian evals   = %8d\n", OBX_get_number_H_evals(sub));
  fprintf(f, "  # of Hessian-vector  = %8d\n", OBX_get_number_HV_evals(sub));
}
