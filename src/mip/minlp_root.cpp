// The root phase of the serial methods and the start of the serial branch and bound.
#include "mip/minlp_root.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "cuts/cut_pool.h"
#include "cuts/separation.h"
#include "mip/gub.h"
#include "mip/hqg.h"
#include "mip/lincons_store.h"
#include "mip/minlp_bb.h"
#include "mip/minlp_heuristic.h"
#include "mip/minlp_log.h"
#include "mip/minlp_queries.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_heuristics.h"
#include "mip/node_solve.h"
#include "mip/node_subproblem.h"
#include "mip/pseudo_costs.h"
#include "mip/tree.h"

namespace {

// Runs the root of the serial mixed-integer solve as a state machine over minlp->state, then
// starts the tree method. MINLProotCuts comes first, because the linear-constraint store it
// creates is read by the root phase. MINLProotPhase builds and solves the root relaxation, may add
// cuts, and then goes either to a solve with fixed integers or to the heuristics. A positive code
// from its direct relaxation solves is handed to the caller with the state kept, so that the next
// call resumes there. MINLPbbStart or MINLPhqgStart then builds the method on the finished root,
// and MINLProotFree releases what was gathered.
constexpr int32_t kScopeGlobal = 2;
constexpr int32_t kMaxRootCutRounds = 21;
constexpr double kStartPointFeasTol = 1e-8;
constexpr int32_t kMaximize = 1;

// These three ranges do not overlap, and positive codes or codes from -300 to -399 match none of
// them. In the root phase such a negative code ends the run.
bool solved(int rc) { return rc >= -199 && rc <= 0; }
bool infeasible(int rc) { return rc >= -299 && rc <= -200; }
bool limit(int rc) { return rc >= -499 && rc <= -400; }
constexpr int32_t kActiveSetAlgorithm = 3;

// A linear or quadratic root relaxation that the interior point (or its crossover) ended
// infeasible: no proof, so the active set solves it again and its verdict stands. Presolve's
// bound proofs (-204, -205) stand as they are.
bool interiorPointInfeasible(const OBX_context *ctx, const OBX_context *sub, int rc) {
  const bool interior = sub != nullptr && (sub->algorithmUsed == 1 || sub->algorithmUsed == 2 ||
                                           sub->inCrossover != 0);
  const bool lpOrQp = ctx->problemClass == 1 || ctx->isQP != 0;
  // Codes below -202 fail this test, so -203 stands without a second solve, just like the two
  // bound proofs.
  return lpOrQp && interior && rc <= -200 && rc >= -202;
}

bool usesPseudoCosts(const OBX_context *ctx) {
  return ctx->mip_branchrule == 2 || ctx->mip_branchrule == 3;
}

void freeRootSub(MINLPdata *minlp, MINLPnode *root) {
  // With reuseSubContexts set the subproblem stays attached to the root instead of being freed.
  if (!minlp->reuseSubContexts) NODEfreeSubproblem(root);
}

void startRootTimers(MINLPdata *minlp, int slot) {
  if (minlp->debug != 1) return;
  wallTimerStart(minlp->context->timers, kWallMipNodes);
  wallTimerStart(minlp->context->timers, slot);
}

void stopRootTimers(MINLPdata *minlp, int slot, int rc) {
  // A positive code means that the solve is to be resumed, so the timers run on until a later call
  // brings a final code.
  if (minlp->debug != 1 || rc > 0) return;
  wallTimerStop(minlp->context->timers, kWallMipNodes);
  wallTimerStop(minlp->context->timers, slot);
}

// Sums the node cuts of every family. The cutting plane loop compares this total between rounds to
// see whether separation still yields anything.
int32_t nodeCutsTotal(const OBX_context *ctx) {
  int32_t total = 0;
  for (int32_t k = 0; k < kNumCutStats; k++) total += ctx->cutStats[k].nodeCuts;
  return total;
}

void recordPoolCounts(MINLPnode *node) {
  const CUTSpool *pool = NODEglobalCutPool(node);
  // Without a pool the node keeps the counts it has.
  if (pool == nullptr) return;
  NODEsetNumGlobalScopeCuts(node, poolNumGlobalCuts(pool));
  NODEsetNumPoolCuts(node, poolNumCuts(pool));
  NODEsetNumLocalScopeCuts(node, poolNumLocalCuts(pool));
}

void debugFamilies(FILE *f, const OBX_context *ctx) {
  fprintf(f, "\t# of knapsack cuts                = %8d\n",
          ctx->cutStats[kCutStatsKnapsack].nodeCuts);
  fprintf(f, "\t# of zerohalf cuts                = %8d\n",
          ctx->cutStats[kCutStatsZeroHalf].nodeCuts);
  fprintf(f, "\t# of clique cuts                  = %8d\n",
          ctx->cutStats[kCutStatsClique].nodeCuts);
  fprintf(f, "\t# of mixed integer rounding cuts  = %8d\n", ctx->cutStats[kCutStatsMir].nodeCuts);
  fprintf(f, "\t# of lift and project cuts        = %8d\n",
          ctx->cutStats[kCutStatsLiftProject].nodeCuts);
}

// The rows of the linear-constraint store enter the root's global pool, without duplicates.
void rootCutsIntoPool(MINLPdata *minlp, MINLPnode *root) {
  OBX_context *ctx = minlp->context;
  const bool wanted =
      CUTSatRoot(ctx->mip_knapsack) || CUTSatRoot(ctx->mip_zerohalf) || CUTSatRoot(ctx->mip_clique);
  CUTSpool *pool = wanted ? NODEglobalCutPool(root) : nullptr;
  if (pool == nullptr) {
    // No pool to fill, or none of the three families wanted at the root: all five cut options are
    // cleared, mixed-integer rounding and lift-and-project included, so code that reads them later
    // sees 0.
    ctx->mip_knapsack = 0;
    ctx->mip_zerohalf = 0;
    ctx->mip_mir = 0;
    ctx->mip_clique = 0;
    ctx->mip_liftproject = 0;
    return;
  }
  const MINLPlinCons *store = minlp->linCons;
  if (store == nullptr) return;
  // The rows form a list linked by index, and a negative next ends it.
  for (MINLPlinConsRow *row = MINLPlinConsHead(store); row;
       row = row->next >= 0 ? MINLPlinConsGetRow(store, row->next) : nullptr) {
    const int32_t len = MINLPlinConsRowGetCount(row);
    // A row with a negative count is passed over; a count of 0 is not.
    if (len < 0) continue;
    const int64_t start = MINLPlinConsRowGetStart(row);
    // These point into the store's shared arrays at the row's start, so they are valid only while
    // the store is left unchanged.
    const int32_t *cols = store->colIdx + start;
    const double *vals = store->values + start;
    const double lo = store->loBnds[row->row];
    const double up = store->upBnds[row->row];
    const uint64_t key = MINLPlinConsRowGetKey(row);
    int32_t isNew = 1, isTighter = 0, index = -1;
    // The key lookup is a quick filter: an unknown key leaves isNew at 1, and only a known key
    // leads to the full comparison with the pool's cuts.
    if (poolHasKey(pool, key))
      MINLPfindPoolCut(pool, ctx->app_n, &isNew, &isTighter, &index, len, lo, up, ctx->bndrange,
                       poolGetStarts(pool), cols, poolGetIndices(pool), poolGetLoBnds(pool),
                       poolGetUpBnds(pool), vals, poolGetValues(pool), key);
    if (!isNew) continue;
    // A duplicate adds no cut, but when it is tighter the cut already in the pool takes over its
    // upper bound.
    if (isTighter && index >= 0) poolSetUpBnd(pool, index, up);
    int32_t slot = -1;
    // The key goes in first because this call supplies the slot that poolSetCut and poolSetScope
    // then fill.
    poolInsertKey(pool, &slot, key);
    if (poolSetCut(pool, len, slot, cols, vals, lo, up) != 0)
      printf("Error when adding linear structure to cut %d in root node pool of generated cuts.\n",
             slot);
    poolSetScope(pool, slot, kScopeGlobal);
  }
}

// A start point that is integral and feasible becomes the first incumbent, then is polished
// with its integers fixed. 0, or a negative code that ends the solve.
int tryStartPoint(MINLPdata *minlp, MINLPnode *root, double *x, double *lambda, int evalStatus,
                  double *obj, double *c, double *objGrad, double *jac, double *hess,
                  double *hessVector, void *userParams) {
  OBX_context *ctx = minlp->context;
  double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
  // The check reads c along with x, so c must already hold the constraint values at x. A point
  // that fails returns 0, and the root phase goes on without it.
  if (!MINLPcheckPoint(minlp, x, lambda, c, &absFeas, &relFeas, &absOpt, &relOpt) ||
      absFeas > kStartPointFeasTol)
    return 0;
  // Recorded before the polish, so the start point remains the incumbent even if the polish fails
  // or the solve limit forbids it.
  MINLPupdateIncumbent(minlp, x, lambda, c, *obj, absFeas, relFeas, absOpt, relOpt);
  int32_t *values = nullptr;
  allocIntArray(ctx, &values, static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0));
  MINLPgetIntAssignment(ctx, x, values);
  int rc = MINLPcheckSolveLimit(minlp, "Initial point MINLP(y_k)");
  if (rc >= 0) {
    rc = NODEinitAppFixedInt(ctx, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds, values, root);
    if (rc < 0 && minlp->debug == 1)
      logPrintf(ctx, "ERROR: NODEinitAppFixedInt failed at initial point.\n");
  }
  // Freed before the code is examined, so the early return below does not leak the assignment.
  freeIntArray(&values);
  if (rc < 0) return rc;
  // The polish runs on copies: the caller's arrays keep the start point for the root relaxation.
  const uint64_t n = static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0);
  const uint64_t m = static_cast<uint64_t>(ctx->app_m > 0 ? ctx->app_m : 0);
  double *px = nullptr, *plambda = nullptr, *pc = nullptr;
  allocDoubleArray(ctx, &px, n);
  allocDoubleArray(ctx, &plambda, n + m);
  allocDoubleArray(ctx, &pc, m);
  // The polish writes its objective here, which leaves *obj at the start point's value.
  double pobj = *obj;
  int32_t iters = 0;
  float evalTime = 0.0f;
  startRootTimers(minlp, kWallMipFixedInt);
  rc = NODEsolveRelaxation(root, px, plambda, evalStatus, &pobj, pc, objGrad, jac, hess, hessVector,
                           userParams, &iters, &absFeas, &relFeas, &absOpt, &relOpt, &evalTime);
  stopRootTimers(minlp, kWallMipFixedInt, rc);
  MINLPrecordSolve(rc, minlp, root, iters, pobj, evalTime);
  if (solved(rc))
    MINLPupdateIncumbent(minlp, px, plambda, pc, pobj, absFeas, relFeas, absOpt, relOpt);
  // Freed even when contexts are reused: this subproblem has its integers fixed, and the root
  // relaxation is set up on the same node next.
  NODEfreeSubproblem(root);
  freeDoubleArray(&px);
  freeDoubleArray(&plambda);
  freeDoubleArray(&pc);
  // A polish that ended without a solution does not stop the run, because the start point is
  // already stored.
  return 0;
}

// Separation rounds at the root with re-solves while they add cuts (at most 21 rounds).
int rootCuttingPlanes(MINLPdata *minlp, MINLPnode *root, int rc, double *x, double *lambda,
                      int evalStatus, double *obj, double *c, double *objGrad, double *jac,
                      double *hess, double *hessVector, void *userParams, int32_t *iters,
                      float *evalTime) {
  OBX_context *ctx = minlp->context;
  FILE *dbg = minlp->debug == 1 ? minlp->debugFile : nullptr;
  logPrintf(ctx, "Ombrix performing root node cutting plane algorithm\n");
  int32_t it = 1;
  // This first separation works at the root relaxation's solution and decides, through the total
  // below, whether the loop is entered at all.
  CUTSaddToNode(ctx, NODEgetSubContext(root), 1, NODEglobalCutPool(root), x, lambda, nullptr, 0);
  int32_t total = nodeCutsTotal(ctx);
  const CUTSpool *pool = NODEglobalCutPool(root);
  if (dbg) {
    fprintf(dbg, "Launching root cutting plane. obj = %e\n", *obj);
    fprintf(dbg, "\tInitial # global cuts = %i.\n", pool ? poolNumGlobalCuts(pool) : 0);
    fprintf(dbg, "\tInitial # gen cuts = %i.\n", pool ? poolNumCuts(pool) : 0);
    fprintf(dbg, "\tInitial # local cuts = %i.\n", pool ? poolNumLocalCuts(pool) : 0);
    debugFamilies(dbg, ctx);
  }
  // The loop needs at least one cut and a return code of exactly 0. Other codes that count as
  // solved, such as -100, skip it as well.
  if (total <= 0 || rc != 0) {
    if (dbg)
      fprintf(dbg,
              "Root cutting plane has not been launched. %i cuts deduced from root node "
              "relaxation (return code=%i)\n",
              total, rc);
  } else {
    for (;;) {
      const double p = *obj;
      CUTSaddToNode(ctx, NODEgetSubContext(root), 1, NODEglobalCutPool(root), x, lambda, nullptr,
                    0);
      recordPoolCounts(root);
      ctx->nlpMirRequested = 0;
      ctx->liftProjectRequested = 0;
      // The pool has just changed, so the root subproblem is set up anew before the re-solve.
      const int built = NODEinitAppRelaxation(ctx, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds,
                                              root, minlp->cutsActive);
      if (built < 0) return built;
      double a = 0.0, b = 0.0, d = 0.0, e = 0.0;
      rc = NODEsolveRelaxation(root, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                               userParams, iters, &a, &b, &d, &e, evalTime);
      if (rc > 0) return rc;
      // Keeps rootX in step with the latest relaxation, since each round replaces the solution
      // stored after the first solve.
      memcpy(minlp->rootX, x, sizeof(double) * static_cast<size_t>(ctx->app_n));
      // The floor of 1e-8 keeps the division defined when the previous objective is 0.
      const double w = ctx->app_objGoal == kMaximize ? (*obj - p) / fmax(fabs(p), 1e-8) : 0.0;
      if (dbg) {
        fprintf(dbg, "Iteration %i obj = %e, improvement = %e, ", it, *obj, w);
        fprintf(dbg, "\t# cuts = %i.\n", pool ? poolNumCuts(pool) : 0);
        debugFamilies(dbg, ctx);
      }
      const int32_t newTotal = nodeCutsTotal(ctx);
      it++;
      if (rc != 0 && dbg)
        fprintf(dbg,
                "Root cutting plane stopped at iteration %i from non-zero return code from "
                "relaxation (%i)\n",
                it, rc);
      // Another round needs more cuts than the last total: going from 12 to 15 may continue, while
      // staying at 12 stops. The counter was already raised, so after round 20 it is 21 and
      // passes, and after round 21 it is 22 and ends the loop.
      const bool more = newTotal > total && w >= 0.0 && rc == 0 && it <= kMaxRootCutRounds;
      total = newTotal;
      if (!more) break;
    }
  }
  // The counter starts at 1 and rises once per round, so it - 1 is the number of rounds run, and 0
  // when the loop was skipped.
  logPrintf(ctx, "Root node cutting plane deduced %i cuts in %i iterations\n", total, it - 1);
  return rc;
}

bool heuristicSearchWanted(const MINLPdata *minlp) {
  const OBX_context *ctx = minlp->context;
  // The second heuristic runs only on problems whose integer variables are all binary: 5 binaries
  // and no general integers qualify, 5 binaries and 1 general integer do not.
  return ctx->mip_heuristic_feaspump == 1 ||
         (ctx->mip_heuristic_mpec == 1 && minlp->numBinVars > 0 && minlp->numIntVars == 0);
}

// Ends the heuristic search: the object is freed, its timer stopped and the cut requests that
// were held back while it ran are given back.
void endHeuristicSearch(MINLPdata *minlp) {
  OBX_context *ctx = minlp->context;
  // Does nothing when no search is open, so every exit path and MINLProotFree may call it. It also
  // keeps the timer and the saved requests from being touched without a matching start.
  if (minlp->heuristic == nullptr) return;
  MINLPheurFree(minlp->heuristic, minlp->cutsActive);
  minlp->heuristic = nullptr;
  minlp->heuristicActive = 0;
  wallTimerStop(ctx->timers, kWallMipHeuristics);
  ctx->nlpMirRequested = minlp->savedNlpMirRequested;
  ctx->liftProjectRequested = minlp->savedLiftProjectRequested;
}

// The heuristic search of the root phase, one MINLPheurSearch call per iteration while there is
// no incumbent (or the search goes on to its limit). 1 when the root phase goes on, else the
// code to return: a positive request of a sub-solve (the search resumes at the same step), -404
// after a point under mip_terminate 1, or a time limit.
int rootHeuristicSearch(MINLPdata *minlp, double *x, double *lambda, int evalStatus, double *obj,
                        double *c, double *objGrad, double *jac, double *hess, double *hessVector,
                        void *userParams) {
  OBX_context *ctx = minlp->context;
  // Only the first call creates the object. After a positive return it still exists, so the next
  // call carries on with the same search and does not save the requests a second time.
  if (minlp->heuristic == nullptr) {
    wallTimerStart(ctx->timers, kWallMipHeuristics);
    minlp->heuristic = MINLPheurCreate(ctx, minlp->debug, minlp->debugFile, ctx->mip_outlevel,
                                       ctx->app_objGoal, ctx->mip_outsub, minlp->reuseSubContexts,
                                       minlp->isLinear, minlp->numIntVars, minlp->numBinVars,
                                       minlp->cutsActive);
    minlp->heuristicActive = 1;
    // The requests must be saved before they are cleared below, as endHeuristicSearch restores
    // them from these fields.
    minlp->savedNlpMirRequested = ctx->nlpMirRequested;
    minlp->savedLiftProjectRequested = ctx->liftProjectRequested;
    ctx->nlpMirRequested = 0;
    ctx->liftProjectRequested = 0;
  }
  MINLPheuristic *heur = minlp->heuristic;
  // An incumbent from the start point or from diving already keeps the loop from running, unless
  // mip_heuristic_terminate is 2, which searches on to the iteration limit.
  while ((!minlp->haveIncumbent || ctx->mip_heuristic_terminate == 2) &&
         MINLPheurIterations(heur) < ctx->mip_heuristic_maxit) {
    double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
    const int rc = MINLPheurSearch(heur, minlp, MINLPheurNode(heur), minlp->linCons, x, lambda,
                                   evalStatus, obj, c, objGrad, jac, hess, hessVector, userParams,
                                   &absFeas, &relFeas, &absOpt, &relOpt);
    // Leaves with the search object alive and its timer running, which is what lets the next call
    // resume.
    if (rc > 0) return rc;
    if (rc == 0) {
      // Code 0 means that x, c and *obj hold a point found by the search, and it is offered as
      // incumbent before any exit below.
      MINLPupdateIncumbent(minlp, x, lambda, c, *obj, absFeas, relFeas, absOpt, relOpt);
      if (ctx->mip_terminate == 1) {
        MINLPprintHeader(ctx, ctx->mip_outlevel);
        MINLPprintIterIinf(minlp, ctx->mip_outlevel, MINLPcountIntInfeas(ctx, x), *obj);
        endHeuristicSearch(minlp);
        minlp->state = kMinlpFinished;
        return kRcMipTerminate;
      }
      if (ctx->mip_heuristic_terminate == 1) minlp->state = kMinlpMethodCreated;
    } else if (rc == -2) {
      // Code -2 ends only the heuristic. The function still returns 1, so the root phase moves on
      // to the tree method.
      logPrintf(ctx, "Ombrix heuristic failed; terminating heuristic.\n");
      break;
    }
    // Tested after each iteration, so one iteration runs even if the time is already used up. The
    // code returned tells whether an incumbent is at hand.
    if (MINLPtimeLimitReached(ctx)) {
      endHeuristicSearch(minlp);
      minlp->state = kMinlpFinished;
      return minlp->haveIncumbent ? kRcMipTimeLimitFeas : kRcMipTimeLimitInfeas;
    }
  }
  if (MINLPheurIterations(heur) >= ctx->mip_heuristic_maxit)
    logPrintf(ctx, "Ombrix heuristic terminating at iteration limit.\n");
  if (ctx->mip_heuristic_terminate == 2 && minlp->haveIncumbent)
    logPrintf(ctx, "Ombrix heuristic found an integer feasible point.\n");
  // Has to come after the messages above, because the iteration count is read from the object that
  // this call frees.
  endHeuristicSearch(minlp);
  return 1;
}

}  // namespace

// Prepares the data that the cut code needs before the root is solved. The GUB set goes into the
// context and the statistics are reset before CUTSaddAtRoot receives the new store, and that call
// may also change cutsActive through its pointer. MINLProotFree releases the GUB set and the
// store.
void MINLProotCuts(MINLPdata *minlp, const double *jac) {
  OBX_context *ctx = minlp->context;
  ctx->gubSet = GUBdetect(ctx);
  logPrintf(ctx, "Ombrix detected %d GUB constraints\n", GUBcount(ctx->gubSet));
  if (minlp->debug == 1 && minlp->debugFile)
    GUBdump(minlp->debugFile, ctx->gubSet, "GUBs in the application");
  for (int32_t k = 0; k < kNumCutStats; k++) CUTSinitStats(ctx, &ctx->cutStats[k]);
  minlp->linCons = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
  CUTSaddAtRoot(ctx->app_n, ctx->app_m, ctx, jac, minlp->linCons, minlp->debug, minlp->debugFile,
                &minlp->cutsActive);
}

// Returns 1 when a tree method should take over, 0 when the fixed-integer solve at an integral
// root finished the problem, a negative code when the run ends, and other positive codes when a
// sub-solve must be resumed. *cutLoop is only ever set to 1 here, so the caller has to initialize
// it.
int MINLProotPhase(MINLPdata *minlp, int32_t *cutLoop, double *x, double *lambda, int evalStatus,
                   double *obj, double *c, double *objGrad, double *jac, double *hess,
                   double *hessVector, void *userParams) {
  OBX_context *ctx = minlp->context;
  const bool dbg = minlp->debug == 1;
  for (;;) {
    // Looked up on every pass, because the first pass may start before the tree exists.
    MINLPnode *root = minlp->tree ? MINLPtreeRoot(minlp->tree) : nullptr;
    switch (minlp->state) {
      case kMinlpRootSetUp: {
        // The tree, the pool rows and the start point are handled once, when the tree does not
        // exist yet.
        if (minlp->tree == nullptr) {
          minlp->tree = MINLPtreeCreate(ctx, ctx->mip_selectrule, minlp->debug, minlp->debugFile,
                                        ctx->app_objGoal, ctx->mip_outsub, minlp->reuseSubContexts,
                                        minlp->isLinear, minlp->cutsActive);
          root = MINLPtreeRoot(minlp->tree);
          rootCutsIntoPool(minlp, root);
          const int rc = tryStartPoint(minlp, root, x, lambda, evalStatus, obj, c, objGrad, jac,
                                       hess, hessVector, userParams);
          if (rc < 0) {
            minlp->state = kMinlpFinished;
            return rc;
          }
          // Only branching rules 2 and 3 use pseudo costs; with other rules the pointer stays null
          // and the later uses test for that.
          if (usesPseudoCosts(ctx) && minlp->pseudoCosts == nullptr)
            minlp->pseudoCosts = PSCcreate(ctx);
        }
        const int lim = MINLPcheckSolveLimit(minlp, "Root MINLP-R");
        if (lim < 0) {
          minlp->state = kMinlpFinished;
          return lim;
        }
        const int rc = NODEinitAppRelaxation(ctx, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds,
                                             root, minlp->cutsActive);
        if (rc < 0) {
          if (dbg) logPrintf(ctx, "ERROR: NODEinitAppRelaxation failed at root.\n");
          // A relaxation that cannot be set up ends in kMinlpFailed, whereas a reached solve limit
          // ends in kMinlpFinished.
          minlp->state = kMinlpFailed;
          return rc;
        }
        if (minlp->reuseSubContexts) MINLPtreeSaveRootSub(root, minlp->tree);
        logPrintf(ctx, "Ombrix solving root node relaxation\n");
        minlp->numNodes++;
        // Set before the first solve, so a call that resumes goes straight to solving and neither
        // rebuilds the subproblem nor counts the root again.
        minlp->state = kMinlpRootSolving;
        startRootTimers(minlp, kWallMipRoot);
        break;
      }
      case kMinlpRootSolving: {
        int32_t iters = 0;
        float evalTime = 0.0f;
        double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
        int rc = NODEsolveRelaxation(root, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                     hessVector, userParams, &iters, &absFeas, &relFeas, &absOpt,
                                     &relOpt, &evalTime);
        if (rc > 0) return rc;
        OBX_context *sub = root->subContext;
        if (interiorPointInfeasible(ctx, sub, rc)) {
          const int32_t algorithm = sub->algorithm;
          // The switch holds for this one re-solve; the former setting is put back before the new
          // code is examined.
          sub->algorithm = kActiveSetAlgorithm;
          rc = NODEsolveRelaxation(root, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                   hessVector, userParams, &iters, &absFeas, &relFeas, &absOpt,
                                   &relOpt, &evalTime);
          sub->algorithm = algorithm;
          if (rc > 0) return rc;
        }
        stopRootTimers(minlp, kWallMipRoot, rc);
        memcpy(minlp->rootX, x, sizeof(double) * static_cast<size_t>(ctx->app_n));
        // Cutting planes run for settings 1 and 2. If mip_knapsack is above 1 they also require
        // the branch and bound method.
        if ((ctx->mip_cutting_plane == 1 || ctx->mip_cutting_plane == 2) &&
            (ctx->mip_knapsack <= 1 || ctx->mip_method == kMipMethodBranchAndBound)) {
          rc = rootCuttingPlanes(minlp, root, rc, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                 hessVector, userParams, &iters, &evalTime);
          *cutLoop = 1;
          if (rc > 0) return rc;
        }
        MINLPrecordSolve(rc, minlp, root, iters, *obj, evalTime);
        if (solved(rc)) {
          // Solution and bound are stored in the root because MINLPbbStart and MINLPhqgStart later
          // read both back for x and *obj.
          NODEstoreSolution(x, root, *obj);
          NODEsetBound(root, *obj);
          MINLPtreePushNode(root, minlp->tree);
          if (minlp->pseudoCosts) PSCinitFromGradient(objGrad, minlp->pseudoCosts);
          // One fractional integer variable is enough to go to the heuristics. An integral
          // solution goes on to a solve with those integers fixed.
          minlp->state =
              MINLPcountIntInfeas(ctx, x) != 0 ? kMinlpRootHeuristics : kMinlpRootFixedSetUp;
        } else if (limit(rc) || (infeasible(rc) && !minlp->isConvex)) {
          // A limit, or infeasibility in a nonconvex problem, proves nothing about the whole
          // problem. The root enters the tree without a solution or bound from this solve, and the
          // search goes on.
          MINLPtreePushNode(root, minlp->tree);
          minlp->state = kMinlpRootHeuristics;
        } else {
          // What remains, such as infeasibility of a convex relaxation, settles the run, and the
          // code is passed on.
          NODEfreeSubproblem(root);
          minlp->state = kMinlpFinished;
          return rc;
        }
        break;
      }
      case kMinlpRootFixedSetUp: {
        int32_t *values = nullptr;
        allocIntArray(ctx, &values, static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0));
        MINLPgetIntAssignment(ctx, x, values);
        int rc = MINLPcheckSolveLimit(minlp, "Root MINLP(y_k)");
        if (rc >= 0) {
          // The mark is set before the fixed-integer setup, which works on the same root node.
          if (minlp->reuseSubContexts) NODEsetSubReused(root, 1);
          rc = NODEinitAppFixedInt(ctx, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds, values,
                                   root);
          if (rc < 0 && dbg) logPrintf(ctx, "ERROR: NODEinitAppFixedInt failed at root.\n");
        }
        freeIntArray(&values);
        if (rc < 0) {
          minlp->state = kMinlpFinished;
          return rc;
        }
        minlp->state = kMinlpRootFixedSolving;
        startRootTimers(minlp, kWallMipFixedInt);
        break;
      }
      case kMinlpRootFixedSolving: {
        int32_t iters = 0;
        float evalTime = 0.0f;
        double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
        const int rc = NODEsolveRelaxation(root, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                           hessVector, userParams, &iters, &absFeas, &relFeas,
                                           &absOpt, &relOpt, &evalTime);
        if (rc > 0) return rc;
        stopRootTimers(minlp, kWallMipFixedInt, rc);
        MINLPrecordSolve(rc, minlp, root, iters, *obj, evalTime);
        // Only codes from -199 to 0 count as a solution here. A limit such as -400 also ends the
        // run with its code, without trying the heuristics.
        if (rc < -199) {
          freeRootSub(minlp, root);
          minlp->state = kMinlpFinished;
          return rc;
        }
        MINLPupdateIncumbent(minlp, x, lambda, c, *obj, absFeas, relFeas, absOpt, relOpt);
        MINLPprintHeader(ctx, ctx->mip_outlevel);
        MINLPprintIter(minlp, ctx->mip_outlevel, *obj);
        freeRootSub(minlp, root);
        minlp->state = kMinlpFinished;
        return 0;
      }
      case kMinlpRootHeuristics: {
        // A heuristic object that already exists means that this call resumes an interrupted
        // search, so the dive is not repeated.
        if (ctx->mip_heuristic_diving > 0 && minlp->heuristic == nullptr) {
          double absFeas = 0.0, relFeas = 0.0, absOpt = 0.0, relOpt = 0.0;
          float evalTime = 0.0f;
          if (NODEdive(ctx, root, x, lambda, obj, c, &absFeas, &relFeas, &absOpt, &relOpt,
                       &evalTime) == 1) {
            MINLPupdateIncumbent(minlp, x, lambda, c, *obj, absFeas, relFeas, absOpt, relOpt);
            if (ctx->mip_terminate == 1) {
              MINLPprintHeader(ctx, ctx->mip_outlevel);
              MINLPprintIterIinf(minlp, ctx->mip_outlevel, MINLPcountIntInfeas(ctx, x), *obj);
              endHeuristicSearch(minlp);
              minlp->state = kMinlpFinished;
              return kRcMipTerminate;
            }
          }
        }
        if (heuristicSearchWanted(minlp)) {
          const int r = rootHeuristicSearch(minlp, x, lambda, evalStatus, obj, c, objGrad, jac,
                                            hess, hessVector, userParams);
          // Either the run is over or a sub-solve must be resumed. In the second case the state is
          // still kMinlpRootHeuristics, so the next call comes back here.
          if (r != 1) return r;
        }
        minlp->state = kMinlpMethodCreated;
        return 1;
      }
      default:
        // States beyond the root phase have nothing to do here and report at once that the run
        // goes on.
        return 1;
    }
  }
}

void MINLPbbStart(MINLPdata *minlp, int32_t cutLoop, double *x, double *obj) {
  OBX_context *ctx = minlp->context;
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  logPrintf(ctx, "Ombrix using Branch and Bound method.\n");
  minlp->bb = MINLPbbCreate(ctx, minlp->debug, minlp->debugFile, minlp, minlp->tree,
                            minlp->pseudoCosts, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds);
  // Without the cutting plane loop the root has not been separated yet, so one separation is done
  // here, at the point held by the root's own subproblem. It is skipped if the root has no
  // subproblem.
  if (cutLoop == 0) {
    NODEevalData *evalData = nullptr;
    double *subX = nullptr, *subLambda = nullptr, *subC = nullptr, *subObjGrad = nullptr,
           *subJac = nullptr, *subHess = nullptr, *subHessVec = nullptr, *evalX = nullptr,
           *evalLambda = nullptr;
    OBX_context *sub = NODEgetSubproblem(root, &evalData, &subX, &subLambda, &subC, &subObjGrad,
                                         &subJac, &subHess, &subHessVec, &evalX, &evalLambda);
    if (sub) CUTSaddToNode(ctx, sub, 1, NODEglobalCutPool(root), subX, subLambda, nullptr, 0);
  }
  // Taken after the separation above, so that the root's counts include the cuts it added.
  recordPoolCounts(root);
  MINLPprintHeader(ctx, ctx->mip_outlevel);
  *obj = NODEgetBound(root);
  // The caller's x may have been overwritten by a heuristic since the root was solved, so it is
  // reloaded from the node before the root's log line counts its infeasibilities.
  NODEgetSolution(root, x);
  MINLPprintIterIinf(minlp, ctx->mip_outlevel, MINLPcountIntInfeas(ctx, x), *obj);
}

// Mirrors the branch and bound start, but does no separation and leaves the root's pool counts
// alone.
void MINLPhqgStart(MINLPdata *minlp, double *x, double *obj) {
  OBX_context *ctx = minlp->context;
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  logPrintf(ctx, "Ombrix using Hybrid QG method.\n");
  minlp->hqg = HQGcreate(ctx, minlp->debug, minlp->debugFile, minlp, minlp->tree,
                         minlp->pseudoCosts, minlp->linCons, minlp->xLoBnds, minlp->xUpBnds);
  MINLPprintHeader(ctx, ctx->mip_outlevel);
  *obj = NODEgetBound(root);
  NODEgetSolution(root, x);
  MINLPprintIterIinf(minlp, ctx->mip_outlevel, MINLPcountIntInfeas(ctx, x), *obj);
}

void MINLProotFree(MINLPdata *minlp) {
  OBX_context *ctx = minlp->context;
  endHeuristicSearch(minlp);
  // The method was given the pseudo costs and the linear-constraint store when it was created, so
  // it is freed before both of them.
  MINLPbbFree(minlp->bb, ctx);
  minlp->bb = nullptr;
  PSCfree(minlp->pseudoCosts, ctx);
  minlp->pseudoCosts = nullptr;
  if (minlp->linCons) MINLPlinConsFree(minlp->linCons, ctx);
  minlp->linCons = nullptr;
  // The set hangs on the context although MINLProotCuts made it, so clearing the pointer keeps the
  // context from referring to freed memory.
  GUBfree(ctx->gubSet);
  ctx->gubSet = nullptr;
}
