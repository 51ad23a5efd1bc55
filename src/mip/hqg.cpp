// The Hybrid QG method: the master store of outer-approximation rows, its growth by
// linearizations, the resumable node loop and its node lines.
#include "mip/hqg.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "eval/eval_wrappers.h"
#include "mip/branching.h"
#include "mip/lincons_store.h"
#include "mip/minlp.h"
#include "mip/minlp_bb.h"
#include "mip/minlp_log.h"
#include "mip/minlp_queries.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_heuristics.h"
#include "mip/node_solve.h"
#include "mip/tree.h"

namespace {

// Searches a tree of nodes whose relaxations are built from one shared master of linear rows. When
// a node's solution is integral, the nonlinear problem is solved with those integers fixed, or a
// feasibility problem if that one is infeasible, and linearizations at the resulting point join
// the master. A fractional node goes through rounding and is then branched. HQGrun works as a
// state machine: a positive code returns to the caller with the state kept, and the next call goes
// on from there. HQGinitMaster has to run before linearizations can be added.
constexpr int32_t kLinear = 1;
constexpr int32_t kNoObjective = -1;
constexpr int32_t kMaximize = 1;
constexpr int kEvalError = -502;
constexpr int kRcOutOfMemory = -503;
constexpr int kRcUserTerminate = -504;
constexpr int kRcVarBoundsInfeasible = -205;
constexpr int kRcConBoundsInfeasible = -204;
constexpr int kRcUnbounded = -300;
constexpr size_t kLineSize = 256;

// Turns a negative count into 0, so the cast cannot wrap to a huge allocation size.
uint64_t count(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }
// The range includes the codes of stoppedShort, so a caller for whom an early stop matters has to
// test for that separately.
bool solved(int rc) { return rc >= -199 && rc <= 0; }
bool infeasible(int rc) { return rc >= -299 && rc <= -200; }
bool stoppedShort(int rc) { return rc >= -103 && rc <= -100; }
// A stop at an infeasible point the solve could not improve: no verdict on the LP.
bool stoppedInfeasible(int rc) {
  return rc == OBX_RC_INFEAS_XTOL || rc == OBX_RC_INFEAS_NO_IMPROVE;
}
// These codes end the whole run, while other failures cost at most the current node.
bool fatal(int rc) { return rc == kRcOutOfMemory || rc == kRcUserTerminate; }
constexpr int32_t kInteriorPointAlgorithm = 1;
constexpr int32_t kActiveSetAlgorithm = 3;
// The interior point ran (its crossover reports the active set as used).
bool interiorPointSolved(const OBX_context *sub) {
  if (sub == nullptr) return false;
  return sub->algorithmUsed == 1 || sub->algorithmUsed == 2 || sub->inCrossover != 0;
}
// Written as a negated equality so that a NaN coefficient or multiplier is kept in the rows and
// not silently dropped.
bool nonzero(double v) { return !(v == 0.0); }  // a NaN counts as not zero

// A problem without an objective counts as linear: its objective row enters the master once, in
// HQGinitMaster, and is not added again at later points.
bool linearObjective(const OBX_context *ctx) {
  return ctx->app_objType == kLinear || ctx->app_objType == kNoObjective;
}

bool nonlinearCon(const OBX_context *ctx, int32_t i) {
  // Without a type array the constraints are taken as nonlinear, and so is any type other than
  // linear.
  return ctx->app_cType == nullptr || ctx->app_cType[i] != kLinear;
}

// Groups the Jacobian entries by constraint, keeping their order within a constraint.
void groupJacobian(OBX_context *ctx, HQGdata *hqg) {
  const int32_t m = ctx->app_m;
  const int64_t nnzJ = ctx->app_nnzJ;
  allocLongArray(ctx, &hqg->conStart, count(m) + 1);
  allocLongArray(ctx, &hqg->conEntries, count(nnzJ));
  const int32_t *rows = ctx->app_jacIndexCons;
  // Counting sort by constraint. The counts are kept one place up, so the running sum turns them
  // into starts: rows 1, 0, 1 with m = 2 give counts 0, 1, 2, then conStart 0, 1, 3 and conEntries
  // 1, 0, 2. The array has to come zeroed, and the row indices have to lie in 0 to m - 1, as
  // nothing here tests them.
  for (int64_t k = 0; k < nnzJ; k++) hqg->conStart[rows[k] + 1]++;
  for (int32_t i = 0; i < m; i++) hqg->conStart[i + 1] += hqg->conStart[i];
  // The write positions advance in a copy, because conStart itself must still hold the starts
  // afterwards.
  TempArray<int64_t> next(ctx, count(m) + 1);
  if (m > 0) memcpy(next.get(), hqg->conStart, sizeof(int64_t) * m);
  for (int64_t k = 0; k < nnzJ; k++) hqg->conEntries[next[rows[k]]++] = k;
}

// Rows collected before one append to the master.
struct RowBatch {
  // The capacity is fixed here and neither entry nor close tests it, so the caller has to pass
  // upper limits for the rows and nonzeros it may add.
  RowBatch(OBX_context *ctx, int64_t maxRows, int64_t maxNnz)
      : lo(ctx, count(maxRows)),
        up(ctx, count(maxRows)),
        rowIdx(ctx, count(maxNnz)),
        colIdx(ctx, count(maxNnz)),
        values(ctx, count(maxNnz)) {}
  // The entry belongs to the row still open; its bounds follow with close, which makes the next
  // row current.
  void entry(int32_t col, double value) {
    rowIdx[nnz] = rows;
    colIdx[nnz] = col;
    values[nnz] = value;
    nnz++;
  }
  void close(double l, double u) {
    lo[rows] = l;
    up[rows] = u;
    rows++;
  }
  // An empty batch leaves the store alone. The batch is not cleared, so a second call would append
  // the same rows again.
  void appendTo(MINLPlinCons *store) {
    if (rows > 0)
      MINLPlinConsAppend(rows, lo.get(), up.get(), nnz, rowIdx.get(), colIdx.get(), values.get(),
                         store);
  }
  TempArray<double> lo, up;
  TempArray<int32_t> rowIdx, colIdx;
  TempArray<double> values;
  // The number of closed rows, and at the same time the index of the open one.
  int32_t rows = 0;
  int64_t nnz = 0;
};

// f + g (y - x) <= eta when minimizing, >= eta when maximizing.
void objectiveRow(const OBX_context *ctx, const double *x, const double *g, double f,
                  RowBatch *batch) {
  const int32_t n = ctx->app_n;
  double v = 0.0;
  for (int32_t j = 0; j < n; j++) {
    if (!nonzero(g[j])) continue;
    batch->entry(j, g[j]);
    v += g[j] * x[j];
  }
  batch->entry(n, -1.0);
  // Moving the constants to the right gives g y - eta <= g x - f. For f(x) = x * x at x = 3, f is
  // 9 and g is 6, so the row reads 6 y - eta <= 18 - 9 = 9, and y = 3 forces eta >= 9.
  v -= f;
  if (ctx->app_objGoal == kMaximize)
    batch->close(v, DBL_MAX);
  else
    batch->close(-DBL_MAX, v);
}

// cLo <= c_i(x) + J_i (y - x) <= cUp, with infinite sides as the largest finite double.
void linearizationRow(const OBX_context *ctx, const HQGdata *hqg, int32_t i, const double *x,
                      const double *c, const double *jac, RowBatch *batch) {
  const int32_t *vars = ctx->app_jacIndexVars;
  double s = 0.0;
  // conStart and conEntries come from groupJacobian, so this needs an earlier HQGinitMaster.
  for (int64_t p = hqg->conStart[i]; p < hqg->conStart[i + 1]; p++) {
    const int64_t k = hqg->conEntries[p];
    batch->entry(vars[k], jac[k]);
    s += jac[k] * x[vars[k]];
  }
  const double cLo = ctx->app_cLoBnds[i];
  const double cUp = ctx->app_cUpBnds[i];
  const double bnd = ctx->bndrange;
  // Solving for J_i y shifts the bounds by s - c_i(x). For c(x) = x * x <= 1 at x = 2, c is 4, J
  // is 4 and s is 8, so the row becomes 4 y <= 1 - 4 + 8 = 5, that is y <= 1.25, which cuts off x
  // = 2.
  batch->close(cLo <= -bnd ? -DBL_MAX : cLo - c[i] + s, cUp >= bnd ? DBL_MAX : cUp - c[i] + s);
}

void dumpMaster(const HQGdata *hqg, const char *title) {
  if (hqg->debug == 1 && hqg->debugFile) MINLPlinConsDump(hqg->debugFile, hqg->master, title);
}

void debugLine(const HQGdata *hqg, const char *text) {
  if (hqg->debug == 1 && hqg->debugFile) fputs(text, hqg->debugFile);
}

// The format has to hold exactly one int conversion, which receives rc.
void debugCode(const HQGdata *hqg, const char *format, int rc) {
  if (hqg->debug == 1 && hqg->debugFile) fprintf(hqg->debugFile, format, rc);
}

// Runs the node timer together with the one of the given slot. A matching stopTimers has to follow
// with the same slot; between them the solve may return to the caller and come back, and the wall
// time of that absence is counted too.
void startTimers(const HQGdata *hqg, int slot) {
  if (hqg->debug != 1) return;
  wallTimerStart(hqg->context->timers, kWallMipNodes);
  wallTimerStart(hqg->context->timers, slot);
}

void stopTimers(const HQGdata *hqg, int slot) {
  if (hqg->debug != 1) return;
  wallTimerStop(hqg->context->timers, kWallMipNodes);
  wallTimerStop(hqg->context->timers, slot);
}

// Frees the node's subproblem but keeps hqg->node set, so the node can still be read or handed to
// the tree selection. Before the first node there is nothing to free.
void releaseNode(HQGdata *hqg) {
  if (hqg->node) NODEfreeSubproblem(hqg->node);
}

bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  if (ctx->app_varType == nullptr) return false;
  const int32_t t = ctx->app_varType[j];
  return t == OBX_VARTYPE_INTEGER || t == OBX_VARTYPE_BINARY;
}

// The first integer or binary variable whose bounds at the node are not one value, or -1.
int32_t unfixedIntVar(const HQGdata *hqg, const MINLPnode *node) {
  const OBX_context *ctx = hqg->context;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isIntegerVar(ctx, j)) continue;
    // Compares the bounds in effect at the node, which take the root bounds into account. Equal
    // bounds count as fixed, and so do crossed ones.
    if (NODEeffLowerBound(node, hqg->rootLo, j) < NODEeffUpperBound(node, hqg->rootUp, j))
      return j;
  }
  return -1;
}

void propagate(HQGdata *hqg, MINLPnode *node) {
  if (NODEpropagateBound(hqg->minlp, node)) MINLProotBoundRecord(hqg->minlp);
}

// The code after a failed evaluation: -502 as it came, else the context's return code.
int evaluationFailure(HQGdata *hqg, int result, const char *message) {
  // After a failed evaluation the run cannot be resumed: a further HQGrun call meets the finished
  // state and returns an internal error.
  hqg->state = kHqgFinished;
  logPrintf(hqg->context, "%s", message);
  return result == kEvalError ? kEvalError : hqg->context->returnCode;
}

}  // namespace

// Stores the tree, pseudo costs, row store and root bounds as pointers without copying them, so
// they have to outlive the returned object, and later changes to the root bounds are seen by the
// run. The caller releases the object with HQGfree.
HQGdata *HQGcreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                   MINLPtree *tree, MINLPpseudoCosts *pseudoCosts, MINLPlinCons *rowStore,
                   double *rootLo, double *rootUp) {
  HQGdata *hqg = nullptr;
  // master, node and conStart are not set below, yet they are tested for null later, so the record
  // has to come zeroed.
  allocMemory(ctx, &hqg, sizeof(HQGdata));
  hqg->context = ctx;
  hqg->minlp = minlp;
  hqg->debug = debug;
  hqg->debugFile = debugFile;
  hqg->tree = tree;
  hqg->pseudoCosts = pseudoCosts;
  hqg->rowStore = rowStore;
  hqg->rootLo = rootLo;
  hqg->rootUp = rootUp;
  hqg->state = kHqgStart;
  hqg->nodeIinf = -1;
  // Taken over once; a later change of the flag in minlp does not reach this run.
  hqg->cutsActive = minlp->cutsActive;
  hqg->rounding = NODEroundCreate(ctx, debug, debugFile);
  return hqg;
}

// Releases what the run made itself: the rounding data, the master and the Jacobian grouping. The
// tree, the row store and the root bounds stay with their owners.
void HQGfree(HQGdata *hqg, OBX_context *ctx) {
  if (hqg == nullptr) return;
  NODEroundFree(hqg->rounding);
  if (hqg->master) MINLPlinConsFree(hqg->master, ctx);
  freeLongArray(&hqg->conStart);
  freeLongArray(&hqg->conEntries);
  freeMemory(&hqg);
}

// Builds the part of the master that is exact everywhere: the row of a linear objective and the
// linear constraints. Their derivatives are constant, so jac and objGrad may come from any point,
// but f has to be the objective at x. The nonlinear functions are only counted here, and those
// counts size the batches of the two linearization functions.
MINLPlinCons *HQGinitMaster(OBX_context *ctx, HQGdata *hqg, const double *x, const double *objGrad,
                            const double *jac, double f) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  if (hqg->conStart == nullptr) groupJacobian(ctx, hqg);
  MINLPlinCons *master = MINLPlinConsCreate(n + 1, m, ctx);
  // The objective row needs at most n + 1 entries, its gradient and eta; the constraint rows
  // together need at most app_nnzJ.
  RowBatch batch(ctx, int64_t{m} + 1, ctx->app_nnzJ + n + 1);
  if (linearObjective(ctx)) objectiveRow(ctx, x, objGrad, f, &batch);
  const double bnd = ctx->bndrange;
  int32_t linearCons = 0;
  int64_t linearNonzeros = 0;
  for (int32_t i = 0; i < m; i++) {
    if (nonlinearCon(ctx, i)) continue;
    for (int64_t p = hqg->conStart[i]; p < hqg->conStart[i + 1]; p++) {
      const int64_t k = hqg->conEntries[p];
      batch.entry(ctx->app_jacIndexVars[k], jac[k]);
    }
    const double constant = ctx->app_cConstants ? ctx->app_cConstants[i] : 0.0;
    const double cLo = ctx->app_cLoBnds[i];
    const double cUp = ctx->app_cUpBnds[i];
    // The constant of a linear constraint moves to its finite bounds: 2 x + 3 <= 7 is stored as 2
    // x <= 4.
    batch.close(cLo > -bnd ? cLo - constant : cLo, cUp < bnd ? cUp - constant : cUp);
    linearCons++;
    linearNonzeros += hqg->conStart[i + 1] - hqg->conStart[i];
  }
  batch.appendTo(master);
  // Whatever is not linear counts as nonlinear, matching nonlinearCon, so these two numbers are
  // enough room for one linearization round.
  hqg->numNonlinCons = m - linearCons;
  hqg->numNonlinNonzeros = static_cast<int32_t>(ctx->app_nnzJ - linearNonzeros);
  if (hqg->debug == 1 && hqg->debugFile)
    MINLPlinConsDump(hqg->debugFile, master, "TBD here is the initial HQG master LP");
  return master;
}

// Adds rows for the nonlinear functions at x: one for the objective, and one for each nonlinear
// constraint with a nonzero multiplier, since constraints with a zero multiplier do not shape the
// solution and would only swell the master. The nodes share the master, so a row made at one node
// acts on the others as well; for convex functions it cuts off none of their feasible points. x,
// c, f and both derivative arrays have to belong to the same point.
void HQGaddLinearizations(OBX_context *ctx, HQGdata *hqg, const double *x, const double *lambda,
                          const double *c, double f, const double *objGrad, const double *jac,
                          MINLPlinCons *master) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  RowBatch batch(ctx, int64_t{hqg->numNonlinCons} + 1, int64_t{hqg->numNonlinNonzeros} + n + 1);
  if (!linearObjective(ctx)) objectiveRow(ctx, x, objGrad, f, &batch);
  for (int32_t i = 0; i < m; i++)
    if (nonlinearCon(ctx, i) && nonzero(lambda[i]))
      linearizationRow(ctx, hqg, i, x, c, jac, &batch);
  batch.appendTo(master);
}

// Counterpart for a point of the feasibility problem, where the violated constraints are chosen
// directly from c and no multipliers are needed. The comparison uses no tolerance, and a
// constraint exactly at its bound gets no row. No objective row is added.
void HQGaddFeasLinearizations(OBX_context *ctx, HQGdata *hqg, const double *x, const double *c,
                              const double *jac, MINLPlinCons *master) {
  const int32_t m = ctx->app_m;
  RowBatch batch(ctx, hqg->numNonlinCons, hqg->numNonlinNonzeros);
  for (int32_t i = 0; i < m; i++) {
    if (!nonlinearCon(ctx, i)) continue;
    if (c[i] > ctx->app_cUpBnds[i] || c[i] < ctx->app_cLoBnds[i])
      linearizationRow(ctx, hqg, i, x, c, jac, &batch);
  }
  batch.appendTo(master);
}

// iinf is the number of integer variables with fractional values, 0 for an integral point, and -1
// when no count exists for the node yet.
void HQGprintIter(HQGdata *hqg, int32_t iinf, int status, int32_t kind, double objective) {
  OBX_context *ctx = hqg->context;
  MINLPdata *minlp = hqg->minlp;
  const int32_t level = ctx->mip_outlevel;
  if (level == 0) return;
  const int32_t nodes = MINLPnumNodes(minlp);
  const int32_t interval = ctx->mip_outinterval > 0 ? ctx->mip_outinterval : 1;
  // Integral points and the closing line are printed whatever the interval. With an interval of
  // 10, node 23 is skipped for iinf 3 or -1 but printed for iinf 0.
  if (nodes % interval != 0 && iinf != 0 && kind != kHqgLineLast) return;
  MINLPnodeLineColumns columns;
  MINLPnodeLineColumnsFill(minlp, hqg->tree, nodes, &columns);
  const char *nodeText = columns.nodes, *pad = columns.pad, *timeText = columns.time;
  const char *mark;
  switch (kind) {
    case kHqgLineOpen:
    case kHqgLineLast:
      mark = "  ";
      break;
    case kHqgLinePruned:
      mark = "pr";
      break;
    case kHqgLineFathomed:
      mark = " f";
      break;
    case kHqgLineResolve:
      mark = "re";
      break;
    case kHqgLineInfeasibleAssignment:
      mark = "ri";
      break;
    default:
      mark = "??";
      break;
  }
  const char *best = columns.best;
  // The star marks an integral point.
  const char lead = iinf == 0 ? '*' : ' ';
  const bool ok = solved(status);
  char line[kLineSize];
  if (nodes == 0) {
    if (level == 1)
      snprintf(line, sizeof line, "  %s        %14.6e %s  %s\n", nodeText, objective, mark, best);
    else
      snprintf(line, sizeof line, "  %s        %14.6e %s  %s %s\n", nodeText, objective, mark, best,
               timeText);
    MINLPlogBox(minlp, line);
    return;
  }
  // A solved node that is still fractional shows its count but leaves the objective column blank.
  if (iinf > 0) {
    if (ok) {
      if (level == 1)
        snprintf(line, sizeof line, "%c %s  %6d                 %s  %s\n", lead, nodeText, iinf,
                 mark, best);
      else
        snprintf(line, sizeof line, "%c %s  %6d             %s  %s %s\n", lead, nodeText, iinf,
                 mark, best, timeText);
    } else if (infeasible(status)) {
      snprintf(line, sizeof line, "  %s  %6d     INFEASIBLE  %s  %s %s\n", nodeText, iinf, mark,
               best, timeText);
    } else if (status == kRcUnbounded) {
      snprintf(line, sizeof line, "  %s  %6d      UNBOUNDED  %s  %s %s\n", nodeText, iinf, mark,
               best, timeText);
    } else {
      snprintf(line, sizeof line, "  %s  %6d      FAILED %3d %s  %s %s\n", nodeText, iinf, status,
               mark, best, timeText);
    }
  } else if (ok) {
    // Without a count the column for it stays blank and the objective is printed alone.
    if (iinf == -1) {
      if (level == 1)
        snprintf(line, sizeof line, "  %s          %14.6e %s  %s\n", nodeText, objective, mark,
                 best);
      else
        snprintf(line, sizeof line, "  %s          %10.2e %s  %s %s\n", nodeText, objective, mark,
                 best, timeText);
    } else if (level == 1) {
      snprintf(line, sizeof line, "%c %s  %6d  %14.6e %s  %s\n", lead, nodeText, iinf, objective,
               mark, best);
    } else {
      snprintf(line, sizeof line, "%c %s  %6d  %10.2e %s  %s %s\n", lead, nodeText, iinf, objective,
               mark, best, timeText);
    }
  } else if (infeasible(status)) {
    snprintf(line, sizeof line, "  %s %s   INFEASIBLE  %s  %s %s\n", nodeText, pad, mark, best,
             timeText);
  } else if (status == kRcUnbounded) {
    snprintf(line, sizeof line, "  %s %s    UNBOUNDED  %s  %s %s\n", nodeText, pad, mark, best,
             timeText);
  } else {
    snprintf(line, sizeof line, "  %s %s   FAILED %3d %s  %s %s\n", nodeText, pad, status, mark,
             best, timeText);
  }
  MINLPlogBox(minlp, line);
  // The gap turns negative when the bound has passed the incumbent, and the warning waits until it
  // does so by more than the tolerance: with 0.001 a gap of -0.01 warns and one of -0.0005 does
  // not.
  if (-ctx->mip_opt_gap_abs > MINLPabsGap(minlp))
    MINLPlogBox(minlp, "  WARNING -- optimality gap is negative\n");
}

// Runs one state per turn of the loop until a final code is reached. A positive code is a request
// from a subproblem solve: the caller serves it and calls again with the same arrays, and the
// unchanged state leads back to the same solve. Zero and negative codes reached through finish are
// final. The gap and the time limit are tested between states, so a run can also end in the middle
// of a node.
int HQGrun(HQGdata *hqg, double *x, double *lambda, int evalStatus, double *obj, double *c,
           double *objGrad, double *jac, double *hess, double *hessVector, void *userParams) {
  OBX_context *ctx = hqg->context;
  MINLPdata *minlp = hqg->minlp;
  MINLPtree *tree = hqg->tree;
  TimerBlock *timers = ctx->timers;
  const uint64_t n = count(ctx->app_n);
  NODEsolveOut out;
  auto solve = [&]() {
    return NODEsolveRelaxation(hqg->node, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                               hessVector, userParams, &out.iters, &out.absFeasErr, &out.relFeasErr,
                               &out.absOptErr, &out.relOptErr, &out.evalTime);
  };
  // Marks the run as over before the code is returned, so that a further call is refused below.
  auto finish = [&](int rc) {
    hqg->state = kHqgFinished;
    return rc;
  };
  auto line = [&](int32_t iinf, int status, int32_t kind, double objective) {
    HQGprintIter(hqg, iinf, status, kind, objective);
  };
  if (hqg->state == kHqgFinished) return OBX_RC_INTERNAL_ERROR;
  // A call that resumes an evaluation at an NLP solution goes on without the gap test.
  bool skipGapTest = hqg->state == kHqgFixedDerivatives || hqg->state == kHqgFixedLinearize;
  for (;;) {
    double fstar = 0.0;
    if (!skipGapTest && MINLPgetIncumbent(minlp, &fstar, nullptr, nullptr, nullptr)) {
      const double gap = MINLPabsGap(minlp);
      // The relative gap divides by at least 1, which keeps it usable for an incumbent near 0.
      // With an incumbent of 200, a gap of 1 gives 0.005 and meets a relative tolerance of 0.01;
      // with an incumbent of 0.5 the ratio stays 1.
      if (gap <= ctx->mip_opt_gap_abs || gap / fmax(1.0, fabs(fstar)) <= ctx->mip_opt_gap_rel) {
        const int r = MINLPpublishResults(minlp, hqg->node);
        releaseNode(hqg);
        debugLine(hqg, "Stopping because optimality gap is small enough.\n");
        const int32_t interval = ctx->mip_outinterval > 0 ? ctx->mip_outinterval : 1;
        // If the node count falls on the interval, the node's line was due anyway; otherwise a
        // closing line is added so the log ends with the final state.
        if (ctx->mip_outlevel != 0 && MINLPnumNodes(minlp) % interval != 0)
          line(hqg->nodeIinf, 0, kHqgLineLast, *obj);
        // The arrays still hold the point of the last subproblem, so the incumbent is copied over
        // them before returning.
        MINLPgetIncumbent(minlp, obj, x, lambda, c);
        return finish(r < 0 ? r : 0);
      }
    }
    // The exemption holds for the first turn of a call; later turns test the gap again.
    skipGapTest = false;
    // Reached on resumed calls as well, so a subproblem in progress can be dropped here. The code
    // tells whether an incumbent exists.
    if (MINLPtimeLimitReached(ctx)) {
      releaseNode(hqg);
      return finish(MINLPhaveIncumbent(minlp) ? kRcMipTimeLimitFeas : kRcMipTimeLimitInfeas);
    }
    switch (hqg->state) {
      case kHqgStart: {
        const MINLPnode *root = MINLPtreeRoot(tree);
        *obj = NODEgetSolutionObj(root);
        NODEgetSolution(root, x);
        hqg->master = HQGinitMaster(ctx, hqg, x, objGrad, jac, *obj);
        hqg->roundingActive = 0;
        // For this class the nodes start at once, with no evaluation or linearization at the root
        // solution.
        if (ctx->problemClass == 1) {
          hqg->state = kHqgNextNode;
          break;
        }
        hqg->state = kHqgRootDerivatives;
        const int r = callbackForFC(ctx, x, obj, c, objGrad, jac, userParams);
        if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating functions.\n");
        break;
      }
      case kHqgRootDerivatives: {
        hqg->state = kHqgRootLinearize;
        const int r =
            evalGradient(ctx, x, obj, c, objGrad, jac, nullptr, nullptr, nullptr, userParams);
        if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating gradients.\n");
        break;
      }
      case kHqgRootLinearize:
        // lambda is still the array passed in by the caller, and it decides which constraints get
        // a row here.
        HQGaddLinearizations(ctx, hqg, x, lambda, c, *obj, objGrad, jac, hqg->master);
        dumpMaster(hqg, "TBD updated HQG master with MINLP-R 0");
        hqg->state = kHqgNextNode;
        break;
      case kHqgNextNode: {
        // With one node counted, the node in hand is the root, which this loop did not select
        // itself; it is published and released like the others.
        if (MINLPnumNodes(minlp) == 1) hqg->node = MINLPtreeRoot(tree);
        if (hqg->node) {
          // Results are published while the node's subproblem still exists; releaseNode comes
          // after.
          const int r = MINLPpublishResults(minlp, hqg->node);
          if (r < 0) return finish(r);
          releaseNode(hqg);
        }
        // Tested before the next node is selected and counted, so a limit of 100 stops the run
        // once 100 nodes are counted. A limit of 0 means none.
        if (ctx->mip_maxnodes > 0 && MINLPnumNodes(minlp) >= ctx->mip_maxnodes)
          return finish(MINLPhaveIncumbent(minlp) ? kRcMipNodeLimitFeas : kRcMipNodeLimitInfeas);
        hqg->node = MINLPtreeSelectNode(hqg->node, tree, MINLPcutoff(minlp));
        if (hqg->debug == 1 && hqg->debugFile) {
          fprintf(hqg->debugFile, "Selected the next node for MINLP HQG to be (%p).\n",
                  static_cast<void *>(hqg->node));
          if (hqg->node) NODEdump(hqg->debugFile, hqg->node, "Next selected node");
        }
        if (hqg->node == nullptr) {
          debugLine(hqg, "No more nodes in the tree, all done.\n");
          // An empty tree ends the search normally; the incumbent, if there is one, is the result.
          MINLPgetIncumbent(minlp, obj, x, lambda, c);
          return finish(MINLPhaveIncumbent(minlp) ? kRcMipTreeEmptyFeas : kRcMipTreeEmptyInfeas);
        }
        MINLPcountNode(minlp);
        hqg->state = kHqgBuildMaster;
        break;
      }
      case kHqgBuildMaster: {
        const int limit = MINLPcheckSolveLimit(minlp, "HQG Master-R");
        if (limit < 0) return finish(limit);
        const int rc = NODEinitHQGRelaxation(ctx, hqg->master, hqg->rowStore, hqg->rootLo,
                                             hqg->rootUp, hqg->node);
        // The count of the previous node must not show up in this node's log lines.
        hqg->nodeIinf = -1;
        // Building the relaxation can already show that the bounds contradict each other. The node
        // is then pruned without a solve.
        if (rc == kRcVarBoundsInfeasible || rc == kRcConBoundsInfeasible) {
          NODEsetWorstBound(hqg->node);
          propagate(hqg, hqg->node);
          NODEsetStatus(kNodeInfeasible, hqg->node, hqg->cutsActive);
          line(-1, rc, kHqgLinePruned, 0.0);
          hqg->state = kHqgNextNode;
          break;
        }
        if (rc < 0) {
          if (hqg->debug == 1) logPrintf(ctx, "ERROR: NODEinitHQGRelaxation failed.\n");
          return finish(rc);
        }
        startTimers(hqg, kWallHqgMaster);
        hqg->state = kHqgSolveMaster;
        break;
      }
      case kHqgSolveMaster: {
        int rc = solve();
        // The state stays at this solve and the timers keep running until it is finished.
        if (rc > 0) return rc;
        OBX_context *sub = hqg->node->subContext;
        const bool interior = interiorPointSolved(sub);
        // The switch goes one way per solve: an interior point result is repeated with the active
        // set, an active set result with the interior point, and the second outcome is taken as it
        // is, without a third attempt.
        if (((infeasible(rc) || stoppedShort(rc)) && interior) ||
            (stoppedInfeasible(rc) && !interior)) {
          // The interior point's infeasibility stop is no proof on a master whose optimal face is
          // unbounded in free variables, and a stop short of the optimum bounds nothing: the
          // active set solves the master again before it prunes or bounds the node. The active
          // set's stop at an infeasible point (an engine's vertex far out along a direction of
          // almost no cost, where the rows no longer hold) is no proof either: the interior
          // point solves it again.
          MINLPrecordSolve(rc, minlp, hqg->node, out.iters, *obj, out.evalTime);
          const int32_t algorithm = sub->algorithm;
          sub->algorithm = interior ? kActiveSetAlgorithm : kInteriorPointAlgorithm;
          rc = solve();
          if (rc > 0) return rc;
          sub->algorithm = algorithm;
        }
        // After a switch this records the second solve; the first has its own record above, so the
        // iterations and time of both are counted.
        MINLPrecordSolve(rc, minlp, hqg->node, out.iters, *obj, out.evalTime);
        stopTimers(hqg, kWallHqgMaster);
        if (infeasible(rc)) {
          // An infeasible relaxation leaves nothing to find below the node, so its bound becomes
          // the worst possible and is passed up the tree before the node is closed.
          NODEsetWorstBound(hqg->node);
          propagate(hqg, hqg->node);
          NODEsetStatus(kNodeInfeasible, hqg->node, hqg->cutsActive);
          line(-1, rc, kHqgLinePruned, *obj);
          hqg->state = kHqgNextNode;
          break;
        }
        if (fatal(rc)) {
          releaseNode(hqg);
          return finish(rc);
        }
        if (rc == kRcUnbounded && unfixedIntVar(hqg, hqg->node) < 0) {
          // A master unbounded at a node whose integers are all fixed lacks the rows of that
          // assignment (a free variable that no linearization bounds yet), and no branch is
          // left to make: the fixed-integer NLP of the assignment is solved and its rows added,
          // where dropping the node would lose the assignment.
          for (int32_t j = 0; j < n; j++)
            if (isIntegerVar(ctx, j)) x[j] = NODEeffLowerBound(hqg->node, hqg->rootLo, j);
          line(-1, rc, kHqgLineOpen, *obj);
          // Skips the bound update on purpose, since an unbounded master gives no objective value
          // to use as a bound.
          hqg->state = kHqgIntegrality;
          break;
        }
        // A failure without a verdict must not prune the node, so it is branched and its parts are
        // tried again as children.
        if (!solved(rc)) {
          NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
          line(-1, rc, kHqgLineOpen, *obj);
          debugCode(hqg, "1. NODEsolveRelaxation returned rc=%d\n", rc);
          hqg->state = kHqgBranch;
          break;
        }
        // These codes also pass the solved test above, so the check has to stand before the bound
        // is set.
        if (stoppedShort(rc)) {
          // The objective of a master stopped short of its optimum is no bound: the node keeps
          // the bound it has and goes on to the integrality test.
          hqg->state = kHqgIntegrality;
          break;
        }
        NODEsetBound(hqg->node, *obj);
        propagate(hqg, hqg->node);
        // The relaxation's optimum limits what the node can still offer, so if it does not beat
        // the incumbent the node can be closed without looking at integrality.
        if (MINLPisBetter(minlp, *obj) == 0) {
          debugLine(hqg, "Does not beat incumbent, fathoming the node.\n");
          NODEsetStatus(kNodeBoundNotGoodEnough, hqg->node, hqg->cutsActive);
          line(-1, rc, kHqgLineFathomed, *obj);
          hqg->state = kHqgNextNode;
          break;
        }
        hqg->state = kHqgIntegrality;
        break;
      }
      case kHqgIntegrality: {
        // A fractional point leads to rounding and then branching; an integral one leads to the
        // nonlinear problem with these integer values fixed.
        hqg->nodeIinf = MINLPcountIntInfeas(ctx, x);
        if (hqg->nodeIinf > 0) {
          line(hqg->nodeIinf, 0, kHqgLineOpen, *obj);
          hqg->state = kHqgRounding;
          break;
        }
        TempArray<int32_t> values(ctx, n);
        MINLPgetIntAssignment(ctx, x, values.get());
        const int limit = MINLPcheckSolveLimit(minlp, "HQG MINLP(y_k)");
        if (limit < 0) return finish(limit);
        const int rc = NODEinitAppFixedInt(ctx, hqg->rowStore, hqg->rootLo, hqg->rootUp,
                                           values.get(), hqg->node);
        if (rc < 0) {
          NODEsetStatus(kNodeSubproblemError, hqg->node, hqg->cutsActive);
          if (hqg->debug == 1) logPrintf(ctx, "ERROR: NODEinitAppFixedInt failed.\n");
          return finish(rc);
        }
        startTimers(hqg, kWallMipFixedInt);
        hqg->state = kHqgSolveFixed;
        break;
      }
      case kHqgSolveFixed: {
        const int rc = solve();
        if (rc > 0) return rc;
        MINLPrecordSolve(rc, minlp, hqg->node, out.iters, *obj, out.evalTime);
        stopTimers(hqg, kWallMipFixedInt);
        // No continuous values fit this assignment. The feasibility problem is set up next, with
        // the same integers, to find a point whose linearizations can tell the master so.
        if (infeasible(rc)) {
          line(hqg->nodeIinf, rc, kHqgLineInfeasibleAssignment, *obj);
          TempArray<int32_t> values(ctx, n);
          MINLPgetIntAssignment(ctx, x, values.get());
          const int limit = MINLPcheckSolveLimit(minlp, "HQG MINLP-F(y_k)");
          if (limit < 0) {
            releaseNode(hqg);
            return finish(limit);
          }
          const int rc2 = NODEinitFeasFixedInt(ctx, hqg->rowStore, hqg->rootLo, hqg->rootUp,
                                               values.get(), hqg->node);
          if (rc2 < 0) {
            releaseNode(hqg);
            if (hqg->debug == 1) logPrintf(ctx, "ERROR: NODEinitFeasFixedInt failed.\n");
            return finish(rc2);
          }
          startTimers(hqg, kWallHqgFeasibility);
          hqg->state = kHqgSolveFeasibility;
          break;
        }
        if (fatal(rc)) {
          releaseNode(hqg);
          return finish(rc);
        }
        // With no verdict on the assignment there is nothing reliable to linearize, so the node is
        // branched.
        if (!solved(rc)) {
          NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
          line(hqg->nodeIinf, rc, kHqgLineOpen, *obj);
          debugCode(hqg, "2. NODEsolveRelaxation returned rc=%d\n", rc);
          hqg->state = kHqgBranch;
          break;
        }
        // Asked before the update, because afterwards the point would be compared with an
        // incumbent that may be itself.
        hqg->fixedIntBetter = MINLPisBetter(minlp, *obj);
        MINLPupdateIncumbent(minlp, x, lambda, c, *obj, out.absFeasErr, out.relFeasErr,
                             out.absOptErr, out.relOptErr);
        hqg->state = kHqgFixedDerivatives;
        // The linearizations combine x, c and the derivatives in one row, so functions and
        // gradients are evaluated anew at the solution just found.
        const int r = callbackForFC(ctx, x, obj, c, objGrad, jac, userParams);
        if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating FC.\n");
        break;
      }
      case kHqgFixedDerivatives: {
        hqg->state = kHqgFixedLinearize;
        const int r =
            evalGradient(ctx, x, obj, c, objGrad, jac, nullptr, nullptr, nullptr, userParams);
        if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating gradients.\n");
        break;
      }
      case kHqgFixedLinearize: {
        HQGaddLinearizations(ctx, hqg, x, lambda, c, *obj, objGrad, jac, hqg->master);
        // A node goes back to the tree when its point improved the incumbent or its integers
        // differ from those saved at its last visit, because the new rows can now lead the master
        // elsewhere. The same integers without an improvement mean that the rows brought nothing
        // new, and the node is closed; without this test it could return forever.
        if (hqg->fixedIntBetter == 1 || NODEsameIntPoint(x, ctx, hqg->node) != 1) {
          line(hqg->nodeIinf, 0, kHqgLineResolve, *obj);
          NODEsaveIntPoint(x, ctx, hqg->node);
          MINLPtreePushNode(hqg->node, tree);
        } else {
          debugLine(hqg, "Integers fixed does not beat incumbent, fathoming the node.\n");
          NODEsetStatus(kNodeIntegerFeasible, hqg->node, hqg->cutsActive);
          line(hqg->nodeIinf, 0, kHqgLineFathomed, *obj);
        }
        dumpMaster(hqg, "TBD updated HQG master with MINLP-R");
        // This setting ends the run at the first fixed-integer solution, after its rows have been
        // added.
        if (ctx->mip_terminate == 1) return finish(kRcMipTerminate);
        hqg->state = kHqgNextNode;
        break;
      }
      case kHqgSolveFeasibility: {
        const int rc = solve();
        if (rc > 0) return rc;
        MINLPrecordSolve(rc, minlp, hqg->node, out.iters, *obj, out.evalTime);
        stopTimers(hqg, kWallHqgFeasibility);
        // Not even the feasibility problem gave a point to linearize at, so the node is branched.
        if (infeasible(rc)) {
          NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
          line(hqg->nodeIinf, rc, kHqgLineOpen, *obj);
          debugCode(hqg, "3. NODEsolveRelaxation returned rc=%d\n", rc);
          hqg->state = kHqgBranch;
          break;
        }
        if (solved(rc)) {
          // From here the feasibility point takes the same two evaluation steps as a fixed-integer
          // solution, but ends in HQGaddFeasLinearizations.
          hqg->state = kHqgFeasDerivatives;
          const int r = callbackForFC(ctx, x, obj, c, objGrad, jac, userParams);
          if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating FC.\n");
          break;
        }
        if (fatal(rc)) {
          releaseNode(hqg);
          return finish(rc);
        }
        NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
        line(hqg->nodeIinf, rc, kHqgLineOpen, *obj);
        debugCode(hqg, "4. NODEsolveRelaxation returned rc=%d\n", rc);
        hqg->state = kHqgBranch;
        break;
      }
      case kHqgFeasDerivatives: {
        hqg->state = kHqgFeasLinearize;
        const int r =
            evalGradient(ctx, x, obj, c, objGrad, jac, nullptr, nullptr, nullptr, userParams);
        if (r < 0) return evaluationFailure(hqg, r, "*** Error evaluating gradients.\n");
        break;
      }
      case kHqgFeasLinearize:
        line(hqg->nodeIinf, 0, kHqgLineResolve, *obj);
        HQGaddFeasLinearizations(ctx, hqg, x, c, jac, hqg->master);
        dumpMaster(hqg, "TBD updated HQG master with MINLP-FR");
        // Different integers from the last visit send the node back to the tree, where the added
        // rows can steer the master away from this assignment.
        if (NODEsameIntPoint(x, ctx, hqg->node) == 0) {
          NODEsaveIntPoint(x, ctx, hqg->node);
          MINLPtreePushNode(hqg->node, tree);
        } else {
          // The rows left the assignment in the master again. Only when the node holds no other
          // assignment is it dropped (no status, not queued); else it is branched so that the
          // other assignments stay in the search.
          const int32_t var = unfixedIntVar(hqg, hqg->node);
          if (var >= 0) {
            NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
            NODEbranchOnVar(minlp, var, hqg->node, x[var]);
          }
        }
        hqg->state = kHqgNextNode;
        break;
      case kHqgRounding: {
        if (ctx->mip_rounding != 0) {
          // The heuristic may return to the caller several times. The flag keeps the timer start
          // and the saving of the point to the first entry, since on a resumed call x no longer
          // holds the node's solution.
          if (hqg->roundingActive == 0) {
            wallTimerStart(timers, kWallMipRounding);
            NODEroundSetPoint(x, hqg->rounding);
            hqg->roundingActive = 1;
          }
          const int rc =
              NODEround(hqg->rounding, minlp, hqg->node, hqg->rowStore, x, lambda, evalStatus, obj,
                        c, objGrad, jac, hess, hessVector, userParams, &out.absFeasErr,
                        &out.relFeasErr, &out.absOptErr, &out.relOptErr);
          // roundingActive stays 1 here, so the next call continues the heuristic.
          if (rc > 0) return rc;
          hqg->roundingActive = 0;
          if (rc == 0) {
            // The comparison and the message come before the update, while the old incumbent is
            // still there to compare with.
            if (MINLPisBetter(minlp, *obj) == 1 && ctx->mip_outlevel != 0)
              MINLPprintRoundedPoint(minlp, tree, *obj);
            MINLPupdateIncumbent(minlp, x, lambda, c, *obj, out.absFeasErr, out.relFeasErr,
                                 out.absOptErr, out.relOptErr);
            if (ctx->mip_terminate == 1) {
              // Leaving here skips the stop below, so the timer has to be stopped first.
              wallTimerStop(timers, kWallMipRounding);
              return finish(kRcMipTerminate);
            }
          }
          // Branching needs the fractional solution of the relaxation, which the heuristic has
          // overwritten in x.
          NODEroundGetPoint(hqg->rounding, x);
          wallTimerStop(timers, kWallMipRounding);
        }
        hqg->state = kHqgBranch;
        break;
      }
      case kHqgBranch:
        // The node is closed as branched before its children are made from x; the next turn then
        // selects a node from the tree.
        NODEsetStatus(kNodeBranched, hqg->node, hqg->cutsActive);
        NODEbranch(minlp, x, hqg->node);
        hqg->state = kHqgNextNode;
        break;
      default:
        logPrintf(ctx, "*** Reached unknown state %d  <HQGrun>.\n", hqg->state);
        return finish(OBX_RC_INTERNAL_ERROR);
    }
  }
}
