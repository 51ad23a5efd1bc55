// The node loop of the serial branch and bound and its node lines.
#include "mip/minlp_bb.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "cuts/cut_pool.h"
#include "cuts/separation.h"
#include "mip/branching.h"
#include "mip/minlp_log.h"
#include "mip/minlp_queries.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_heuristics.h"
#include "mip/node_solve.h"
#include "mip/pseudo_costs.h"
#include "mip/tree.h"

namespace {

constexpr int kRcOutOfMemory = -503;
constexpr int kRcUserTerminate = -504;
constexpr int kRcVarBoundsInfeasible = -205;
constexpr int kRcConBoundsInfeasible = -204;
constexpr int kRcUnbounded = -300;
// Marks a node that was branched without solving its relaxation; MINLPbbPrintNode has its own text
// for it.
constexpr int kRcNoRelaxation = -999;
constexpr int kRcInfeasible = -200;
// Largest absolute feasibility error at which an "infeasible" answer is still doubted. A node
// reported infeasible with an error of 3e-5 is branched, one with 0.2 is closed.
constexpr double kUnprovenInfeasibility = 1e-4;
constexpr int32_t kDiveInterval = 1000;
constexpr int32_t kCutRoundsOnNodes = 2;
constexpr size_t kLineSize = 256;

// Codes from -199 to 0 count as a usable solution, so -101 is accepted like 0, while -200 to -299
// means infeasible. Whatever is neither of these nor fatal leads to branching without a relaxation
// solution.
bool solved(int rc) { return rc >= -199 && rc <= 0; }
bool infeasible(int rc) { return rc >= -299 && rc <= -200; }
// Out of memory and a stop by the user end the whole search; other failures affect only the
// current node.
bool fatal(int rc) { return rc == kRcOutOfMemory || rc == kRcUserTerminate; }

// Rule 3 asks for strong branching outright, rule 2 only when mip_pseudoinit is 2. Either way it
// stops below depth mip_strong_level, where ordinary branching takes over.
bool strongBranchingApplies(const MINLPbb *bb, const MINLPnode *node) {
  const OBX_context *ctx = bb->context;
  const bool rule =
      ctx->mip_branchrule == 3 || (ctx->mip_branchrule == 2 && ctx->mip_pseudoinit == 2);
  return rule && bb->strongBranch && NODEgetLevel(node) <= ctx->mip_strong_level;
}

// When contexts are reused, the node merely borrows the root's subproblem, and freeing it here
// would take it away from the nodes that follow.
void releaseUnlessReused(MINLPbb *bb) {
  if (bb->node && !MINLPreuseSubContexts(bb->minlp)) NODEfreeSubproblem(bb->node);
}

void propagate(MINLPbb *bb, MINLPnode *node) {
  if (NODEpropagateBound(bb->minlp, node)) MINLProotBoundRecord(bb->minlp);
}

// The node's bounds or relaxation proved it infeasible: it is closed.
void closeInfeasible(MINLPbb *bb, MINLPnode *node) {
  // The bound is made worst before it is propagated, so that the ancestors stop counting on this
  // node when their own bounds are updated.
  NODEsetWorstBound(node);
  propagate(bb, node);
  NODEsetStatus(kNodeInfeasible, node, bb->cutsActive);
}

// Remembers the node count at which the first dive ended, in an infeasible or an integral node.
// Later calls keep the first mark. The search then stops at twice that count: a mark at node 40
// ends it once 80 nodes are counted.
void markNode(MINLPbb *bb) {
  if (bb->context->mip_terminate == kMipTerminateDive && bb->nodeMark < 0)
    bb->nodeMark = MINLPnumNodes(bb->minlp);
}

// Integer variables at the midpoints of the node's bounds, for branching an unsolved node.
void midpoints(MINLPbb *bb, double *x) {
  // Continuous variables keep their values in x. A binary with bounds 0 and 1 gets 0.5, an integer
  // between 2 and 7 gets 4.5, and a fixed variable gets its fixed value.
  const OBX_context *ctx = bb->context;
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    const int32_t t = ctx->app_varType[j];
    if (t != OBX_VARTYPE_INTEGER && t != OBX_VARTYPE_BINARY) continue;
    const double lo = NODEeffLowerBound(bb->node, bb->rootLo, j);
    const double up = NODEeffUpperBound(bb->node, bb->rootUp, j);
    x[j] = lo + (up - lo) * 0.5;
  }
}

void copyIncumbent(MINLPbb *bb, double *x, double *lambda, double *obj, double *c) {
  MINLPgetIncumbent(bb->minlp, obj, x, lambda, c);
}

void recordPoolCounts(MINLPnode *node) {
  const CUTSpool *pool = NODEglobalCutPool(node);
  // Without a pool the counts stored on the node stay as they are.
  if (pool == nullptr) return;
  NODEsetNumGlobalScopeCuts(node, poolNumGlobalCuts(pool));
  NODEsetNumPoolCuts(node, poolNumCuts(pool));
  NODEsetNumLocalScopeCuts(node, poolNumLocalCuts(pool));
}

}  // namespace

// The pointers passed in are stored, not copied: minlp, tree, pseudoCosts, rowStore and the root
// bounds stay with their owner and must outlive this object. The rounding and strong-branching
// helpers are created here and belong to it.
MINLPbb *MINLPbbCreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                       MINLPtree *tree, MINLPpseudoCosts *pseudoCosts, MINLPlinCons *rowStore,
                       double *rootLo, double *rootUp) {
  MINLPbb *bb = nullptr;
  allocMemory(ctx, &bb, sizeof(MINLPbb));
  bb->context = ctx;
  bb->minlp = minlp;
  bb->debug = debug;
  bb->debugFile = debugFile;
  bb->tree = tree;
  bb->pseudoCosts = pseudoCosts;
  bb->rowStore = rowStore;
  bb->rootLo = rootLo;
  bb->rootUp = rootUp;
  bb->state = kBbFirst;
  // A value of -1 stands for "not known" in nodeIinf and "not yet set" in nodeMark. Zero would not
  // do, as 0 integer infeasibilities marks an integral point.
  bb->nodeIinf = -1;
  bb->nodeMark = -1;
  // Taken over once at creation; a later change of the record's flag does not reach this object.
  bb->cutsActive = minlp->cutsActive;
  bb->rounding = NODEroundCreate(ctx, debug, debugFile);
  if (ctx->mip_branchrule == 2 || ctx->mip_branchrule == 3)
    bb->strongBranch = SBcreate(ctx, debug, debugFile);
  return bb;
}

void MINLPbbFree(MINLPbb *bb, OBX_context *) {
  if (bb == nullptr) return;
  // Frees the two helpers and the object itself. The tree, the row store, the pseudo costs and the
  // bounds are borrowed and left alone.
  NODEroundFree(bb->rounding);
  SBfree(bb->strongBranch);
  freeMemory(&bb);
}

void MINLPbbPrintNode(MINLPbb *bb, int32_t iinf, int status, int32_t kind, double objective) {
  OBX_context *ctx = bb->context;
  MINLPdata *minlp = bb->minlp;
  const int32_t level = ctx->mip_outlevel;
  if (level == 0) return;
  const int32_t count = MINLPnumNodes(minlp);
  // An interval of 0 or less becomes 1, which also keeps the modulo below from dividing by zero.
  const int32_t interval = ctx->mip_outinterval > 0 ? ctx->mip_outinterval : 1;
  // Lines off the interval are dropped unless the point is integral or this is the closing line.
  // With interval 10, node 7 with 3 infeasibilities prints nothing, node 20 does, and an integral
  // node 7 does too.
  if (count % interval != 0 && iinf != 0 && kind != kLineLast) return;
  MINLPnodeLineColumns columns;
  MINLPnodeLineColumnsFill(minlp, bb->tree, count, &columns);
  const char *nodeText = columns.nodes, *pad = columns.pad, *timeText = columns.time;
  const char *mark = kind == kLineOpen || kind == kLineLast ? "  "
                     : kind == kLinePruned                  ? "pr"
                     : kind == kLineFeasible                ? " f"
                                                            : "??";
  const char *best = columns.best;
  const char lead = iinf == 0 ? '*' : ' ';
  char line[kLineSize];
  if (status == 0 || (status >= -199 && status <= -100)) {
    // A negative iinf means the number of infeasibilities is unknown, and its column is left
    // blank. Level 1 shows the objective with more digits and omits the time.
    if (iinf >= 0) {
      if (level == 1)
        snprintf(line, sizeof line, "%c %s  %6d  %14.6e %s  %s\n", lead, nodeText, iinf, objective,
                 mark, best);
      else
        snprintf(line, sizeof line, "%c %s  %6d  %10.2e %s  %s %s\n", lead, nodeText, iinf,
                 objective, mark, best, timeText);
    } else {
      if (level == 1)
        snprintf(line, sizeof line, "%c %s          %14.6e %s  %s\n", lead, nodeText, objective,
                 mark, best);
      else
        snprintf(line, sizeof line, "%c %s          %10.2e %s  %s %s\n", lead, nodeText, objective,
                 mark, best, timeText);
    }
  } else if (infeasible(status)) {
    snprintf(line, sizeof line, "  %s %s   INFEASIBLE  %s  %s %s\n", nodeText, pad, mark, best,
             timeText);
  } else if (status == kRcUnbounded) {
    snprintf(line, sizeof line, "  %s %s    UNBOUNDED  %s  %s %s\n", nodeText, pad, mark, best,
             timeText);
  } else if (status == kRcNoRelaxation) {
    snprintf(line, sizeof line, "  %s %s  NORELAX %3d %s  %s %s\n", nodeText, pad, status, mark,
             best, timeText);
  } else {
    snprintf(line, sizeof line, "  %s %s   FAILED %3d %s  %s %s\n", nodeText, pad, status, mark,
             best, timeText);
  }
  MINLPlogBox(minlp, line);
  // A slightly negative gap within the absolute tolerance is accepted as rounding. With a
  // tolerance of 1e-6, a gap of -1e-9 stays silent and -1e-3 prints the warning.
  if (-ctx->mip_opt_gap_abs > MINLPabsGap(minlp))
    MINLPlogBox(minlp, "  WARNING -- optimality gap is negative\n");
}

namespace {

// Node cut rounds after a relaxation solve (mip_cutting_plane 2): separate and re-solve while
// the objective moves by at least one unit. Returns the code of the last solve.
int nodeCutRounds(MINLPbb *bb, int rc, double *x, double *lambda, int evalStatus, double *obj,
                  double *c, double *objGrad, double *jac, double *hess, double *hessVector,
                  void *userParams, NODEsolveOut *out) {
  OBX_context *ctx = bb->context;
  MINLPnode *node = bb->node;
  double prev = 0.0;
  // The cast drops the fraction, so a move of less than one unit ends the loop. Going from 12.7 to
  // 13.1 gives 0.4, which becomes 0. As prev starts at 0, the first test looks at the objective
  // itself: 12.7 starts a round, 0.6 does not.
  while (static_cast<long long>(*obj - prev) != 0 && rc == 0) {
    prev = *obj;
    CUTSaddToNode(ctx, NODEgetSubContext(node), NODEisRoot(node), NODEglobalCutPool(node), x,
                  lambda, userParams, 0);
    recordPoolCounts(node);
    // The relaxation is rebuilt after the separation, so that the next solve works on the enlarged
    // set of cuts. A build error is returned in place of a solve code.
    const int built =
        NODEinitAppRelaxation(ctx, bb->rowStore, bb->rootLo, bb->rootUp, node, bb->cutsActive);
    if (built < 0) return built;
    rc = NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                             userParams, &out->iters, &out->absFeasErr, &out->relFeasErr,
                             &out->absOptErr, &out->relOptErr, &out->evalTime);
  }
  return rc;
}

// Results of the current node into the context, with the user's node callback.
int recordResults(MINLPbb *bb) { return MINLPpublishResults(bb->minlp, bb->node); }

}  // namespace

// Runs as a resumable loop. A positive code is a request to the caller and leaves the state
// unchanged, so the next call enters the same case again with the new values. What must survive
// between calls is therefore kept in bb, such as roundingActive and strongActive. A final code,
// zero or negative, goes with the state kBbFinished, and calling again after that is an error.
int MINLPbbRun(MINLPbb *bb, double *x, double *lambda, int evalStatus, double *obj, double *c,
               double *objGrad, double *jac, double *hess, double *hessVector, void *userParams) {
  OBX_context *ctx = bb->context;
  MINLPdata *minlp = bb->minlp;
  TimerBlock *timers = ctx->timers;
  const bool debug = bb->debug == 1 && bb->debugFile;
  // Lives for one call only. A case that reads it has it filled by its own solve, dive, rounding
  // or strong-branching call first.
  NODEsolveOut out;
  for (;;) {
    if (bb->state == kBbFinished) return OBX_RC_INTERNAL_ERROR;
    // Gap test.
    double fstar = 0.0;
    // Tested on every pass, before the state is looked at, so a new incumbent or a better bound
    // can stop the search between any two steps. Either tolerance is enough: incumbent 200 with a
    // gap of 0.01 has a relative gap of 5e-5 and passes a relative tolerance of 1e-4.
    if (MINLPgetIncumbent(minlp, &fstar, nullptr, nullptr, nullptr)) {
      const double gap = MINLPabsGap(minlp);
      if (gap <= ctx->mip_opt_gap_abs || gap / fmax(1.0, fabs(fstar)) <= ctx->mip_opt_gap_rel) {
        // The results are recorded before the node's subproblem is released, because the user's
        // callback is given this node.
        const int r = recordResults(bb);
        releaseUnlessReused(bb);
        if (debug) fprintf(bb->debugFile, "Stopping because optimality gap is small enough.\n");
        const int32_t interval = ctx->mip_outinterval > 0 ? ctx->mip_outinterval : 1;
        // Prints a closing line only if the node count falls off the output interval, where the
        // regular line may have been dropped.
        if (ctx->mip_outlevel != 0 && MINLPnumNodes(minlp) % interval != 0)
          MINLPbbPrintNode(bb, bb->nodeIinf, 0, kLineLast, *obj);
        // The user arrays still hold the point of the latest solve, which need not be the
        // incumbent, so they are overwritten before returning.
        copyIncumbent(bb, x, lambda, obj, c);
        bb->state = kBbFinished;
        return r < 0 ? r : 0;
      }
    }
    // Time limits.
    if (MINLPtimeLimitReached(ctx)) {
      releaseUnlessReused(bb);
      bb->state = kBbFinished;
      return MINLPhaveIncumbent(minlp) ? kRcMipTimeLimitFeas : kRcMipTimeLimitInfeas;
    }
    switch (bb->state) {
      case kBbFirst:
        // The first node goes straight to branching, with the point already in x, because its
        // relaxation was solved in the root phase.
        bb->node = MINLPtreeSelectNode(nullptr, bb->tree, MINLPcutoff(minlp));
        bb->roundingActive = 0;
        bb->strongActive = 0;
        bb->lastStatus = 0;
        bb->state = bb->node ? kBbBranch : kBbNextNode;
        break;
      case kBbNextNode: {
        if (bb->node) {
          // Belongs to the node just finished, not to the one about to be selected. A negative
          // code from the callback ends the search here.
          const int r = recordResults(bb);
          if (r < 0) {
            bb->state = kBbFinished;
            return r;
          }
          releaseUnlessReused(bb);
        }
        const int32_t count = MINLPnumNodes(minlp);
        // The count does not yet include the next node: with mip_maxnodes 100, the search stops
        // after 100 nodes and before the 101st is selected.
        if ((ctx->mip_maxnodes > 0 && count >= ctx->mip_maxnodes) ||
            (bb->nodeMark > 0 && count >= 2 * bb->nodeMark)) {
          bb->state = kBbFinished;
          return MINLPhaveIncumbent(minlp) ? kRcMipNodeLimitFeas : kRcMipNodeLimitInfeas;
        }
        bb->node = MINLPtreeSelectNode(bb->node, bb->tree, MINLPcutoff(minlp));
        if (debug) {
          fprintf(bb->debugFile, "Selected the next node for MINLP BB to be (%p).\n",
                  static_cast<void *>(bb->node));
          if (bb->node) NODEdump(bb->debugFile, bb->node, "Next selected node");
        }
        // An empty selection means no open node is left that the cutoff admits. The return code
        // tells whether an incumbent was found.
        if (bb->node == nullptr) {
          if (debug) fprintf(bb->debugFile, "No more nodes in the tree, all done.\n");
          bb->state = kBbFinished;
          copyIncumbent(bb, x, lambda, obj, c);
          return MINLPhaveIncumbent(minlp) ? kRcMipTreeEmptyFeas : kRcMipTreeEmptyInfeas;
        }
        MINLPcountNode(minlp);
        bb->roundingActive = 0;
        bb->strongActive = 0;
        // A node skipped during a dive is counted but not solved. Its subproblem is cleared and it
        // is branched from the point currently in x.
        if (NODEskipSolveInDive(ctx, bb->node) == 1) {
          NODEclearSubproblem(ctx, bb->node, bb->cutsActive);
          bb->lastStatus = kRcNoRelaxation;
          bb->state = kBbBranch;
        } else {
          bb->state = kBbBuildRelaxation;
        }
        break;
      }
      case kBbBuildRelaxation: {
        const int limit = MINLPcheckSolveLimit(minlp, "BB MINLP-R");
        if (limit < 0) {
          bb->state = kBbFinished;
          return limit;
        }
        // The node is given the root's context and work arrays before the relaxation is built,
        // since NODEinitAppRelaxation sets up the node's subproblem.
        if (MINLPreuseSubContexts(minlp)) {
          const MINLPtree *t = bb->tree;
          NODEborrowSubproblem(
              MINLPtreeRootSubContext(t), MINLPtreeRootEvalData(t), MINLPtreeRootSubX(t),
              MINLPtreeRootSubLambda(t), MINLPtreeRootSubC(t), MINLPtreeRootSubObjGrad(t),
              MINLPtreeRootSubJac(t), MINLPtreeRootSubHess(t), MINLPtreeRootSubHessVec(t),
              MINLPtreeRootEvalX(t), MINLPtreeRootEvalLambda(t), bb->node);
        }
        const int rc = NODEinitAppRelaxation(ctx, bb->rowStore, bb->rootLo, bb->rootUp, bb->node,
                                             bb->cutsActive);
        // Forgets the count of the previous node, which a closing line would otherwise print for
        // this one.
        bb->nodeIinf = -1;
        // Contradictory bounds are found while the problem is being built, so the node is closed
        // without a solve. Other negative codes end the search.
        if (rc == kRcVarBoundsInfeasible || rc == kRcConBoundsInfeasible) {
          markNode(bb);
          closeInfeasible(bb, bb->node);
          MINLPbbPrintNode(bb, -1, rc, kLinePruned, 0.0);
          bb->state = kBbNextNode;
          break;
        }
        if (rc < 0) {
          if (debug) logPrintf(ctx, "ERROR: NODEinitAppRelaxation failed.\n");
          bb->state = kBbFinished;
          return rc;
        }
        if (debug) {
          wallTimerStart(timers, kWallMipNodes);
          wallTimerStart(timers, kWallMipRelaxed);
        }
        bb->state = kBbSolveRelaxation;
        break;
      }
      case kBbSolveRelaxation: {
        MINLPnode *node = bb->node;
        int rc =
            NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                                userParams, &out.iters, &out.absFeasErr, &out.relFeasErr,
                                &out.absOptErr, &out.relOptErr, &out.evalTime);
        // The state stays kBbSolveRelaxation, so the next call continues this same solve with the
        // values the caller has supplied.
        if (rc > 0) return rc;
        if (ctx->mip_cutting_plane == kCutRoundsOnNodes)
          rc = nodeCutRounds(bb, rc, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                             userParams, &out);
        if (rc > 0) return rc;
        MINLPrecordSolve(rc, minlp, node, out.iters, *obj, out.evalTime);
        // The count has to be read before the next line frees the local pool. The root keeps its
        // pool.
        NODEsetNumGlobalScopeCuts(node, poolNumCuts(NODElocalCutPool(node)));
        if (!NODEisRoot(node)) NODEfreeLocalCutPool(node);
        if (debug) {
          wallTimerStop(timers, kWallMipNodes);
          wallTimerStop(timers, kWallMipRelaxed);
        }
        bb->lastStatus = rc;
        if (infeasible(rc)) {
          markNode(bb);
          // Infeasibility is believed if the solver's error is clearly nonzero or the bounds
          // themselves conflict. Otherwise the node stays open and is branched at the midpoints,
          // because a solver stopping near feasibility has not proved that no solution exists.
          if (out.absFeasErr < kUnprovenInfeasibility && rc != kRcVarBoundsInfeasible &&
              rc != kRcConBoundsInfeasible) {
            MINLPbbPrintNode(bb, -1, rc, kLineOpen, *obj);
            midpoints(bb, x);
            bb->state = kBbBranch;
          } else {
            closeInfeasible(bb, node);
            MINLPbbPrintNode(bb, -1, rc, kLinePruned, *obj);
            bb->state = kBbNextNode;
          }
          break;
        }
        if (fatal(rc)) {
          NODEfreeSubproblem(node);
          bb->state = kBbFinished;
          return rc;
        }
        // There is no reliable relaxation point after such a failure, so branching starts from the
        // midpoints instead of pruning a node that may hold the optimum.
        if (!solved(rc)) {
          MINLPbbPrintNode(bb, -1, rc, kLineOpen, *obj);
          midpoints(bb, x);
          bb->state = kBbBranch;
          break;
        }
        // The solution is kept on the node because the heuristics overwrite x; the dive step reads
        // it back from there.
        NODEstoreSolution(x, node, *obj);
        NODEsetBound(node, *obj);
        propagate(bb, node);
        if (bb->pseudoCosts) PSCupdate(ctx, node, bb->pseudoCosts);
        // The relaxation objective limits what the subtree can reach, so a node that is no better
        // than the incumbent is dropped without an integrality check.
        if (MINLPisBetter(minlp, *obj) == 0) {
          NODEsetStatus(kNodeBoundNotGoodEnough, node, bb->cutsActive);
          MINLPbbPrintNode(bb, -1, rc, kLinePruned, *obj);
          bb->state = kBbNextNode;
          break;
        }
        bb->state = kBbIntegrality;
        break;
      }
      case kBbIntegrality: {
        bb->nodeIinf = MINLPcountIntInfeas(ctx, x);
        if (bb->nodeIinf > 0) {
          MINLPbbPrintNode(bb, bb->nodeIinf, bb->lastStatus, kLineOpen, *obj);
          bb->state = kBbHeuristics;
          break;
        }
        markNode(bb);
        // The integer variables are fixed at the assignment taken from x and the problem is solved
        // again, which gives the continuous variables values that fit exactly integral ones. The
        // array is needed only while that problem is built and is freed on each path.
        int32_t *values = nullptr;
        allocIntArray(ctx, &values, static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0));
        MINLPgetIntAssignment(ctx, x, values);
        int rc = MINLPcheckSolveLimit(minlp, "BB MINLP(y_k)");
        if (rc < 0) {
          freeIntArray(&values);
          bb->state = kBbFinished;
          return rc;
        }
        rc = NODEinitAppFixedInt(ctx, bb->rowStore, bb->rootLo, bb->rootUp, values, bb->node);
        freeIntArray(&values);
        if (rc < 0) {
          releaseUnlessReused(bb);
          NODEsetStatus(kNodeSubproblemError, bb->node, bb->cutsActive);
          if (debug) logPrintf(ctx, "ERROR: NODEinitAppFixedInt failed.\n");
          bb->state = kBbFinished;
          return rc;
        }
        if (debug) {
          wallTimerStart(timers, kWallMipNodes);
          wallTimerStart(timers, kWallMipFixedInt);
        }
        bb->state = kBbSolveFixed;
        break;
      }
      case kBbSolveFixed: {
        MINLPnode *node = bb->node;
        const int rc =
            NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                                userParams, &out.iters, &out.absFeasErr, &out.relFeasErr,
                                &out.absOptErr, &out.relOptErr, &out.evalTime);
        if (rc > 0) return rc;
        if (!NODEisRoot(node)) NODEfreeLocalCutPool(node);
        MINLPrecordSolve(rc, minlp, node, out.iters, *obj, out.evalTime);
        if (debug) {
          wallTimerStop(timers, kWallMipNodes);
          wallTimerStop(timers, kWallMipFixedInt);
        }
        // Only this one integer assignment has been shown infeasible, not the node, so the node is
        // branched instead of closed.
        if (infeasible(rc)) {
          MINLPbbPrintNode(bb, -1, rc, kLineOpen, *obj);
          bb->state = kBbBranch;
          break;
        }
        if (fatal(rc)) {
          NODEfreeSubproblem(node);
          bb->state = kBbFinished;
          return rc;
        }
        if (!solved(rc)) {
          MINLPbbPrintNode(bb, bb->nodeIinf, rc, kLineOpen, *obj);
          bb->state = kBbBranch;
          break;
        }
        NODEstoreSolution(x, node, *obj);
        NODEsetBound(node, *obj);
        propagate(bb, node);
        MINLPupdateIncumbent(minlp, x, lambda, c, *obj, out.absFeasErr, out.relFeasErr,
                             out.absOptErr, out.relOptErr);
        MINLPbbPrintNode(bb, bb->nodeIinf, rc, kLineFeasible, *obj);
        // An integral root leaves nothing to search, so the run ends with code 0 unless the
        // callback failed.
        if (NODEisRoot(node)) {
          const int r = recordResults(bb);
          releaseUnlessReused(bb);
          bb->state = kBbFinished;
          return r < 0 ? r : 0;
        }
        NODEsetStatus(kNodeIntegerFeasible, node, bb->cutsActive);
        // With mip_terminate 1 the first feasible point is enough. Otherwise the node is closed
        // and its cuts are still collected.
        if (ctx->mip_terminate == 1) {
          const int r = recordResults(bb);
          releaseUnlessReused(bb);
          bb->state = kBbFinished;
          return r < 0 ? r : kRcMipTerminate;
        }
        bb->state = kBbSeparate;
        break;
      }
      case kBbHeuristics: {
        MINLPnode *node = bb->node;
        // Diving is tried only while there is no incumbent, and only at counts such as 999 and
        // 1999. The test of roundingActive keeps a call that resumes a rounding solve from diving
        // a second time.
        if (ctx->mip_heuristic_diving > 0 && !MINLPhaveIncumbent(minlp) &&
            (MINLPnumNodes(minlp) + 1) % kDiveInterval == 0 && bb->roundingActive == 0) {
          if (NODEdive(ctx, node, x, lambda, obj, c, &out.absFeasErr, &out.relFeasErr,
                       &out.absOptErr, &out.relOptErr, &out.evalTime) == 1) {
            MINLPupdateIncumbent(minlp, x, lambda, c, *obj, out.absFeasErr, out.relFeasErr,
                                 out.absOptErr, out.relOptErr);
            if (ctx->mip_terminate == 1) {
              const int r = recordResults(bb);
              releaseUnlessReused(bb);
              bb->state = kBbFinished;
              return r < 0 ? r : kRcMipTerminate;
            }
            // The dive wrote its point into x: the node is branched at its own solution.
            NODEgetSolution(node, x);
          }
        }
        if (ctx->mip_rounding != 0) {
          // The starting point is set once per rounding. When a call resumes an interrupted
          // rounding solve, x may hold trial values and must not replace it.
          if (bb->roundingActive == 0) {
            wallTimerStart(timers, kWallMipRounding);
            NODEroundSetPoint(x, bb->rounding);
            bb->roundingActive = 1;
          }
          const int rc =
              NODEround(bb->rounding, minlp, node, bb->rowStore, x, lambda, evalStatus, obj, c,
                        objGrad, jac, hess, hessVector, userParams, &out.absFeasErr,
                        &out.relFeasErr, &out.absOptErr, &out.relOptErr);
          if (rc > 0) return rc;
          bb->roundingActive = 0;
          if (rc == 0) {
            // The comparison and the printed line come before the update, because afterwards the
            // rounded point would be compared with itself.
            if (MINLPisBetter(minlp, *obj) == 1 && ctx->mip_outlevel != 0)
              MINLPprintRoundedPoint(minlp, bb->tree, *obj);
            MINLPupdateIncumbent(minlp, x, lambda, c, *obj, out.absFeasErr, out.relFeasErr,
                                 out.absOptErr, out.relOptErr);
            if (ctx->mip_terminate == 1) {
              wallTimerStop(timers, kWallMipRounding);
              bb->state = kBbFinished;
              return kRcMipTerminate;
            }
          }
          // Rounding solves change x, so it is refilled from the rounding object before the
          // branching step uses it.
          NODEroundGetPoint(bb->rounding, x);
          wallTimerStop(timers, kWallMipRounding);
        }
        bb->state = kBbBranch;
        break;
      }
      case kBbBranch: {
        MINLPnode *node = bb->node;
        if (!strongBranchingApplies(bb, node)) {
          NODEsetStatus(kNodeBranched, node, bb->cutsActive);
          NODEbranch(minlp, x, node);
          bb->state = kBbSeparate;
          break;
        }
        // A value of 0 means a fresh start. On a resumed call strongActive is 1, and preparing
        // again would discard the candidates already tested.
        if (bb->strongActive == 0) {
          wallTimerStart(timers, kWallMipStrongBranch);
          // A result of 0 means there is nothing to test: the loop below is skipped and x is left
          // alone.
          if (SBprepare(bb->pseudoCosts, node, bb->strongBranch) == 0) {
            bb->strongDone = 1;
            bb->strongPrepared = 0;
          } else {
            bb->strongPrepared = 1;
            bb->strongActive = 1;
            bb->strongDone = 0;
          }
        }
        while (bb->strongActive == 1) {
          const int rc = NODEstrongBranch(bb->strongBranch, minlp, bb->pseudoCosts, node,
                                          bb->rowStore, x, lambda, evalStatus, obj, c, objGrad, jac,
                                          hess, hessVector, userParams, &out.absFeasErr,
                                          &out.relFeasErr, &out.absOptErr, &out.relOptErr);
          // Positive asks the caller for values, negative ends the tests, and 0 goes on with
          // another step.
          if (rc > 0) return rc;
          if (rc < 0) {
            bb->strongActive = 0;
            bb->strongDone = 1;
          }
        }
        if (bb->strongPrepared) SBgetPoint(bb->strongBranch, x);
        bb->strongPrepared = 0;
        // Strong branching may settle the node by itself. If it proves infeasibility, the node is
        // closed; if it changes bounds, the node goes back into the tree to be selected again
        // under the new bounds; otherwise it is branched as usual.
        if (SBnodeInfeasible(bb->strongBranch)) {
          closeInfeasible(bb, node);
          MINLPbbPrintNode(bb, -1, kRcInfeasible, kLinePruned, *obj);
          bb->state = kBbNextNode;
        } else if (SBboundsChanged(bb->strongBranch)) {
          MINLPtreePushNode(node, bb->tree);
          bb->state = kBbNextNode;
        } else {
          NODEsetStatus(kNodeBranched, node, bb->cutsActive);
          NODEbranch(minlp, x, node);
          bb->state = kBbSeparate;
        }
        wallTimerStop(timers, kWallMipStrongBranch);
        break;
      }
      case kBbSeparate: {
        MINLPnode *node = bb->node;
        NODEevalData *evalData = nullptr;
        double *subX = nullptr, *subLambda = nullptr, *subC = nullptr, *subObjGrad = nullptr,
               *subJac = nullptr, *subHess = nullptr, *subHessVec = nullptr, *evalX = nullptr,
               *evalLambda = nullptr;
        OBX_context *sub = NODEgetSubproblem(node, &evalData, &subX, &subLambda, &subC, &subObjGrad,
                                             &subJac, &subHess, &subHessVec, &evalX, &evalLambda);
        void *none = nullptr;
        // Cuts are sought at the subproblem's own point, since x may have been changed by the
        // steps in between. They go to the global pool. A node without a subproblem, such as one
        // skipped in a dive, adds none.
        if (sub)
          CUTSaddToNode(ctx, sub, NODEisRoot(node), NODEglobalCutPool(node), subX, subLambda, &none,
                        0);
        // The pool may have grown just above, so the counts on the node are refreshed before the
        // next state publishes its results.
        if (!NODEisRoot(node)) {
          const CUTSpool *pool = NODEglobalCutPool(node);
          if (pool) {
            NODEsetNumPoolCuts(node, poolNumCuts(pool));
            NODEsetNumLocalScopeCuts(node, poolNumLocalCuts(pool));
          }
        }
        bb->state = kBbNextNode;
        break;
      }
      default:
        return OBX_RC_INTERNAL_ERROR;
    }
  }
}
