// SQP QP subproblem by an inner solver instance.
#include "activeset/sqp_qp_subproblem.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/point_projection.h"
#include "api/sub_context.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "driver/sub_instance.h"
#include "eval/quasi_newton.h"
#include "kkt/projected_cg.h"
#include "options/option_copy.h"
#include "linalg/sparse_products.h"

namespace {

// Answer of a callback called with an evaluation type it does not serve, or without its user data.
constexpr int kCallbackError = -500;
// Both the outer return code that signals a stop and the answer by which the callbacks end the
// inner solve.
constexpr int kUserStop = -504;
constexpr int32_t kInternalError = -600;
// Bounds are clipped to this magnitude before they reach the inner model.
constexpr double kInfiniteBound = 1e20;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessBfgs = 2;
constexpr int32_t kHessProduct = 5;
constexpr int32_t kHessLbfgs = 6;
constexpr int32_t kAlgDirect = 1;
// The value of lpFeasState under which the subproblem is linear: products with H are zero and the
// objective type is 1.
constexpr int32_t kFeasibilityLp = 2;
constexpr int32_t kBasic = 3;
// An exhausted outer limit leaves the inner solve this much time rather than a value its
// option check would take as "no limit".
constexpr double kMinInnerSeconds = 0.01;
constexpr int32_t kInnerMaxNodes = 10000;
// Compared with the number of separate raises of the shift, not of decreases. Once that count
// passes 6 the shift is no longer lowered, which ends a cycle of lowering and raising.
constexpr int32_t kMaxRegDecreases = 6;

// Swallows all text of the inner solve.
int sqpInnerPuts(const char *, void *) { return 0; }

// The inner context, freed when the solve call ends (also on an error exit).
struct InnerContext {
  // Takes ownership; a null pointer is accepted, so the caller can test ctx after construction.
  explicit InnerContext(OBX_context *c) : ctx(c) {}
  ~InnerContext() {
    if (ctx != nullptr) OB_free(&ctx);
  }
  // A copy would free the same context twice.
  InnerContext(const InnerContext &) = delete;
  InnerContext &operator=(const InnerContext &) = delete;
  OBX_context *ctx;
};

// The master of a meta-solver sub-solve was told to stop, or the outer run was stopped.
bool outerStopRequested(const OBX_context *outer) {
  if (outer->returnCode == kUserStop) return true;
  // Only for these kinds of sub-solve is userParams read as a SubInstanceLink; otherwise it may be
  // the caller's own data, and the cast must not happen.
  if ((outer->isMultistartSub || outer->isMultiAlgSub || outer->isTunerSub) &&
      outer->userParams != nullptr) {
    const OBX_context *master = static_cast<const SubInstanceLink *>(outer->userParams)->master;
    if (master != nullptr && readRunFlag(master->stopSubSolves)) return true;
  }
  return false;
}

// hv = H v over the QP columns; 0 for the feasibility subproblem, which is linear.
void qpHessVec(const QpCallbackData *d, const double *v, double *hv) {
  OBX_context *outer = d->outer;
  const int32_t nq = d->nq;
  if (outer->activeSet->lpFeasState == kFeasibilityLp) {
    std::fill(hv, hv + nq, 0.0);
    return;
  }
  if (outer->hessoptUsed == kHessLbfgs) {
    // Clears all nq entries, since the L-BFGS product covers only the first n columns; the elastic
    // columns behind them have no curvature in this mode.
    std::fill(hv, hv + nq, 0.0);
    lbfgsHessVec(outer, outer->n, outer->lmsize, 2 * outer->lmsize, v, outer->lbfgsS,
                 outer->lbfgsY, outer->lbfgsW, hv, outer->lbfgsGamma, outer->lbfgsNumPairs,
                 outer->lbfgsFirst);
    return;
  }
  // Only one triangle is stored, and the symmetric product accounts for the mirrored entries.
  cooSymMatVec(outer, 0, nq, d->nnzH, d->hVals, d->hRows, d->hCols, v, hv);
}

// obj = 1/2 x'Hx + g'x and grad = Hx + g (either may be NULL).
void qpValues(OBX_context *outer, const QpCallbackData *d, const double *x, double *obj,
              double *grad) {
  TempArray<double> hx(outer, static_cast<uint64_t>(std::max(d->nq, 1)));
  qpHessVec(d, x, hx.get());
  double value = 0.0;
  for (int32_t j = 0; j < d->nq; j++) {
    // One product H x serves both results. With one column, H = 2, g = 3 and x = 4, hx is 8, the
    // objective 4 * (4 + 3) = 28 and the gradient 11.
    value += x[j] * (0.5 * hx[j] + d->g[j]);
    if (grad) grad[j] = hx[j] + d->g[j];
  }
  if (obj) *obj = value;
}

// The common checks of the evaluation callbacks: 0 to go on, else the callback's answer.
int checkCall(const char *name, int type, bool served, void *userParams) {
  // The order matters: the stop test reads through userParams and so must follow the null check.
  if (!served) {
    printf("*** %s incorrectly called with eval type %d\n", name, type);
    return kCallbackError;
  }
  if (userParams == nullptr) return kCallbackError;
  if (outerStopRequested(static_cast<QpCallbackData *>(userParams)->outer)) return kUserStop;
  return 0;
}

// Inner time limit: the outer limit less the time the outer solve has used, never below
// kMinInnerSeconds.
double remainingTime(double limit, double used) {
  // The inner min keeps a negative elapsed time from extending the limit. A limit of 100 with 30
  // used gives 70; with 100 used it gives 0.01.
  return std::max(std::min(limit, limit - used), kMinInnerSeconds);
}

// Takes over the outer choices that shape the tree search, then sets fixed values for the rest.
// The fixed values come after copyMipOptions so that they win over whatever it copied.
void copyMisqpOptions(OBX_context *ctx, OBX_context *inner) {
  copyMipOptions(ctx, inner);
  inner->mip_numthreads = ctx->mip_numthreads;
  inner->mip_branchrule = ctx->mip_branchrule;
  inner->mip_selectrule = ctx->mip_selectrule;
  inner->mip_rounding = ctx->mip_rounding;
  inner->mip_rootalg = ctx->mip_rootalg;
  inner->mip_lpalg = ctx->mip_lpalg;
  inner->mip_nodealg = ctx->mip_nodealg;
  inner->mip_heuristic = ctx->mip_heuristic;
  inner->mip_pseudoinit = ctx->mip_pseudoinit;
  inner->mip_mir = ctx->mip_mir;
  inner->mip_heuristic_strategy = ctx->mip_heuristic_strategy;
  inner->mip_heuristic_feaspump = ctx->mip_heuristic_feaspump;
  inner->mip_heuristic_mpec = ctx->mip_heuristic_mpec;
  inner->mip_heuristic_diving = ctx->mip_heuristic_diving;
  inner->mip_heuristic_lns = ctx->mip_heuristic_lns;
  inner->mip_outinterval = ctx->mip_outinterval;
  inner->mip_outlevel = 0;
  inner->mip_debug = 0;
  inner->mip_outsub = 0;
  // An outer limit of 500 stays 500, 50000 becomes 10000, and zero or a negative value also gives
  // 10000.
  inner->mip_maxnodes =
      ctx->mip_maxnodes > 0 ? std::min(ctx->mip_maxnodes, kInnerMaxNodes) : kInnerMaxNodes;
  inner->mip_method = 1;
  inner->mip_relaxable = 1;
  inner->mip_terminate = 0;
  inner->mip_multistart = 0;
  inner->ms_enable = 0;
  inner->convex = 0;
  inner->mip_heuristic_misqp = 0;
}

// Builds the QP into the inner context; 0 or the code of the first failing call.
int buildSqpInnerModel(OBX_context *ctx, OBX_context *inner, QpCallbackData *data,
                       int32_t objType, const double *colLo, const double *colUp,
                       const double *rowLo, const double *rowUp, const double *x0) {
  const int32_t nq = data->nq, mq = data->mq;
  // Columns must exist before their bounds, properties and start values can be set; the first
  // failing call ends the building.
  int rc = OB_add_vars(inner, nq, nullptr);
  if (rc == 0) rc = OB_set_var_lobnds_all(inner, colLo);
  if (rc == 0) rc = OB_set_var_upbnds_all(inner, colUp);
  if (rc != 0) return rc;

  TempArray<int> props(ctx, static_cast<uint64_t>(std::max(nq, 1)));
  // With Hessian products there is no pattern to tell which columns are nonlinear, so all are
  // declared so. This reads inner->hessopt, which setupSqpInnerContext must have set before.
  const bool allNonlinear = objType != 1 && inner->hessopt == kHessProduct;
  std::fill(props.get(), props.get() + nq, allNonlinear ? 0 : 1);
  if (objType != 1 && inner->hessopt == kHessExact)
    for (int64_t k = 0; k < data->nnzH; k++) {
      // Any column occurring in a Hessian entry loses the linear mark: entries (0,0) and (0,2)
      // make columns 0 and 2 nonlinear and leave column 1 linear.
      props[data->hRows[k]] = 0;
      props[data->hCols[k]] = 0;
    }
  rc = OB_set_var_properties_all(inner, props.get());
  if (rc == 0) rc = OB_set_var_primal_init_values_all(inner, x0);
  if (rc == 0 && mq > 0) {
    rc = OB_add_cons(inner, mq, nullptr);
    if (rc == 0) rc = OB_set_con_lobnds_all(inner, rowLo);
    if (rc == 0) rc = OB_set_con_upbnds_all(inner, rowUp);
  }
  if (rc == 0) rc = OB_set_obj_goal(inner, 0);
  if (rc != 0) return rc;

  if (ctx->asMisqp && !ctx->activeSet->asMisqpContinues && ctx->varType != nullptr) {
    // The step of a binary variable is an integer in [-1, 1]: declared binary, its column would
    // take the bounds [0, 1] in place of the step bounds set above.
    TempArray<int> types(ctx, static_cast<uint64_t>(std::max(nq, 1)));
    for (int32_t j = 0; j < nq; j++) {
      // Columns from ctx->n on are elastic columns without a type of their own, hence continuous.
      const int type = j < ctx->n ? ctx->varType[j] : OBX_VARTYPE_CONTINUOUS;
      types[j] = type == OBX_VARTYPE_BINARY ? OBX_VARTYPE_INTEGER : type;
    }
    rc = OB_set_var_types_all(inner, types.get());
    if (rc != 0) return rc;
  }
  // The rows are given completely as linear structure, so the callbacks below have only the
  // objective to evaluate.
  if (data->nnzA > 0) {
    rc = OB_add_con_linear_struct(inner, data->nnzA, data->aRows, data->aCols, data->aVals);
    if (rc != 0) return rc;
  }
  EvalCallback *cb = nullptr;
  rc = OB_add_eval_callback(inner, 1, 0, nullptr, callbackEvalFC, &cb);
  // The context keeps this pointer for its callbacks, so data must outlive the solve.
  if (rc == 0) rc = OB_set_cb_user_params(inner, cb, data);
  // The gradient is registered as dense, matching callbackEvalGA, which writes all nq entries.
  if (rc == 0) rc = OB_set_cb_grad(inner, cb, -1, nullptr, 0, nullptr, nullptr, callbackEvalGA);
  if (rc == 0 && objType != 1)
    rc = OB_set_cb_hess(inner, cb, data->nnzH, data->hRows, data->hCols, callbackEvalH);
  // The pattern is registered in the order of hRows and hCols; callbackEvalH relies on this when
  // it copies the values straight across.
  if (rc == 0) rc = OB_set_newpt_callback(inner, sqpNewPointRegularize, data);
  if (rc != 0) return rc;
  inner->app_objType = objType;
  return 0;
}

}  // namespace

// The kept block is copied and the elastic columns get a tiny positive diagonal. Writing stops at
// total: with n = 3, nq = 5, hessNnz = 4 and total = 6, entries 4 and 5 become (3,3) and (4,4),
// each 1e-8.
void buildQpHessian(OBX_context *, int32_t n, int64_t hessNnz, const int32_t *kktRows,
                    const int32_t *kktCols, const double *kktVals, int32_t nq, int64_t total,
                    int32_t *rows, int32_t *cols, double *vals) {
  int64_t k = 0;
  for (; k < hessNnz && k < total; k++) {
    rows[k] = kktRows[k];
    cols[k] = kktCols[k];
    vals[k] = kktVals[k];
  }
  for (int32_t j = n; j < nq && k < total; j++, k++) {
    rows[k] = cols[k] = j;
    vals[k] = kQpHessShift;
  }
}

OBX_context *setupSqpInnerContext(OBX_context *ctx, QpCallbackData *data) {
  // The callbacks work through the outer context, so it is stored before the inner one exists.
  data->outer = ctx;
  data->debug = ctx->debug;
  data->outlev = ctx->outlev;
  data->cleared = 0;
  OBX_context *inner = newSubContext(sqpInnerPuts, nullptr, kOwnerSqpQp);
  if (inner == nullptr) return nullptr;

  inner->blasoption = ctx->blasoption;
  inner->linsolver = ctx->linsolver;
  inner->numthreads = ctx->numthreads;
  inner->blas_numthreads = ctx->blas_numthreads;
  inner->linsolver_numthreads = ctx->linsolver_numthreads;
  // The outer thread settings stand for the inner solve.
  inner->threadsInitialized = 1;
  if (ctx->asMisqp) copyMisqpOptions(ctx, inner);

  const double cpu = ctx->timers ? cpuTimerElapsed(ctx->timers, kCpuSolve) : 0.0;
  const double wall = ctx->timers ? wallTimerElapsed(ctx->timers, kWallSolve) : 0.0;
  // The limits are set after copyMisqpOptions, so that they replace any it copied. Each MIP limit
  // is also kept within the overall limit of the inner solve.
  inner->maxtime_cpu = remainingTime(ctx->maxtime_cpu, cpu);
  inner->mip_maxtime_cpu = std::min(ctx->mip_maxtime_cpu, inner->maxtime_cpu);
  inner->maxtime_real = remainingTime(ctx->maxtime_real, wall);
  inner->mip_maxtime_real = std::min(ctx->mip_maxtime_real, inner->maxtime_real);

  inner->outlev = 4;
  inner->datacheck = 0;
  inner->derivcheck = 0;
  // Allows Hessian requests without the objective part, which callbackEvalH answers with zeros.
  inner->hessian_no_f = 1;
  inner->algorithm = ctx->actQpalgUsed;
  // An L-BFGS outer Hessian exists only as products. In all other modes explicit values are at
  // hand and count as exact for the inner solve, whatever their origin.
  inner->hessopt = ctx->hessoptUsed == kHessLbfgs ? kHessProduct : kHessExact;
  inner->feastol = 1e-8;
  inner->feastol_abs = 1e-8;
  inner->scale = 0;
  inner->bar_refinement = 1;
  inner->maxit = 100;
  inner->bar_maxcrossit = 1;
  // A tenth of the larger outer error, held within [1e-8, 1e-6], so the QP is solved more tightly
  // as the outer solve converges. An error of 5e-7 gives 5e-8, one of 1e-3 gives 1e-6.
  inner->opttol_abs =
      std::max(1e-8, std::min(1e-6, 0.1 * std::max(ctx->absFeasError, ctx->absOptError)));
  inner->bar_linsys = data->mq == 0 ? 2 : 1;
  if (ctx->activeSet->asQpPenalty == 1) inner->bar_switchrule = 0;
  inner->newpoint = 3;
  if (!ctx->asMisqp) {
    inner->convex = 0;
    // The warm start waits until the outer solve has done an iteration, and is not used for
    // mixed-integer subproblems.
    if (ctx->numIters > 0) {
      inner->honorbnds = 0;
      inner->bar_initpt = 2;
      inner->strat_warm_start = 1;
    }
  }
  return inner;
}

// Copies the Hessian values, builds the inner model, solves it and converts the result. If
// building fails, x, the multipliers, status and iterations are left as they came in. The solver
// argument is not read.
int32_t solveSqpQpSubproblem(OBX_context *ctx, int32_t, int32_t nq, int32_t mq, const double *g,
                             const double *colLo, const double *colUp, const double *rowLo,
                             const double *rowUp, int64_t nnzA, const int32_t *aRows,
                             const int32_t *aCols, const double *aVals, int64_t nnzH,
                             const int32_t *hRows, const int32_t *hCols, const double *hVals,
                             int32_t *status, int32_t *iterations, double *x, double *rowMult,
                             double *colMult) {
  ActiveSetState *as = activeSetState(ctx);
  // The counters restart with each subproblem, but asHessReg is not reset here. Starting as if
  // after a decrease makes the first raise count.
  as->asQpRegIncreases = 0;
  as->asQpRegDecreased = 1;

  // The callbacks own a copy of the Hessian values, which the new-point callback rewrites.
  TempArray<double> hess(ctx, static_cast<uint64_t>(std::max<int64_t>(nnzH, 1)));
  std::copy(hVals, hVals + nnzH, hess.get());
  QpCallbackData data{};
  data.nq = nq;
  data.mq = mq;
  data.g = g;
  data.nnzA = nnzA;
  data.aRows = aRows;
  data.aCols = aCols;
  data.aVals = aVals;
  data.nnzH = nnzH;
  data.hRows = hRows;
  data.hCols = hCols;
  data.hVals = hess.get();
  // The untouched input values stay the base for each new shift, so that shifts replace one
  // another and do not add up in hVals.
  data.hBase = hVals;
  data.hBaseNnz = nnzH;
  // Declared after data and the Hessian copy, so it is destroyed before them and the context never
  // outlives what its callbacks point to.
  InnerContext inner(setupSqpInnerContext(ctx, &data));
  if (inner.ctx == nullptr) return kInternalError;

  TempArray<double> lo(ctx, static_cast<uint64_t>(std::max(nq, 1)));
  TempArray<double> up(ctx, static_cast<uint64_t>(std::max(nq, 1)));
  TempArray<double> rlo(ctx, static_cast<uint64_t>(std::max(mq, 1)));
  TempArray<double> rup(ctx, static_cast<uint64_t>(std::max(mq, 1)));
  for (int32_t j = 0; j < nq; j++) {
    lo[j] = std::max(colLo[j], -kInfiniteBound);
    up[j] = std::min(colUp[j], kInfiniteBound);
  }
  for (int32_t i = 0; i < mq; i++) {
    rlo[i] = std::max(rowLo[i], -kInfiniteBound);
    rup[i] = std::min(rowUp[i], kInfiniteBound);
  }
  const int32_t objType = as->lpFeasState == kFeasibilityLp ? 1 : 2;
  int32_t rc = buildSqpInnerModel(ctx, inner.ctx, &data, objType, lo.get(), up.get(), rlo.get(),
                                  rup.get(), x);
  if (rc == 0) {
    rc = OB_solve(inner.ctx);
    // Holds mq row multipliers followed by nq column multipliers; the extra element keeps the
    // array from being empty.
    TempArray<double> lambda(ctx, static_cast<uint64_t>(nq) + mq + 1);
    int innerStatus = 0;
    double obj = 0.0;
    // The solution is fetched whatever code OB_solve returned, so callers must judge x and the
    // multipliers by the returned code.
    OB_get_solution(inner.ctx, &innerStatus, &obj, x, lambda.get());
    // Uses the original column bounds, not the clipped ones, and leaves the elastic columns alone.
    if (ctx->asMisqp)
      projectAndRoundPoint(ctx, 1, std::min(ctx->n, nq), ctx->varType, colLo, colUp, x);
    // While the integer subproblem itself is being solved, *iterations keeps its incoming value.
    if (!ctx->asMisqp || as->asMisqpContinues) {
      int iters = 0;
      OB_get_number_iters(inner.ctx, &iters);
      *iterations = iters;
    }
    for (int32_t i = 0; i < mq; i++) rowMult[i] = -lambda[i];
    for (int32_t j = 0; j < nq; j++) colMult[j] = -lambda[mq + j];
    std::fill(status, status + nq + mq, kBasic);
  }
  return rc;
}

int callbackEvalFC(OB_context *, EvalCallback *, const EvalRequest *request, EvalResult *result,
                   void *userParams) {
  const int check = checkCall("callbackEvalFC", request->type, request->type == EVALFC, userParams);
  if (check != 0) return check;
  const QpCallbackData *d = static_cast<QpCallbackData *>(userParams);
  // Set in the outer context on each objective evaluation, before the value is computed.
  d->outer->evalDefined = 1;
  qpValues(d->outer, d, request->x, result->obj, nullptr);
  return 0;
}

// Computes H x anew and keeps nothing from callbackEvalFC, so the two may be called in any order.
// Both use the current hVals, including the latest shift.
int callbackEvalGA(OB_context *, EvalCallback *, const EvalRequest *request, EvalResult *result,
                   void *userParams) {
  const int check = checkCall("callbackEvalGA", request->type, request->type == EVALGA, userParams);
  if (check != 0) return check;
  const QpCallbackData *d = static_cast<QpCallbackData *>(userParams);
  qpValues(d->outer, d, request->x, nullptr, result->objGrad);
  return 0;
}

int callbackEvalH(OB_context *, EvalCallback *, const EvalRequest *request, EvalResult *result,
                  void *userParams) {
  const int type = request->type;
  const bool served =
      type == EVALH || type == EVALHV || type == EVALH_NO_F || type == EVALHV_NO_F;
  const int check = checkCall("callbackEvalH", type, served, userParams);
  if (check != 0) return check;
  const QpCallbackData *d = static_cast<QpCallbackData *>(userParams);
  switch (type) {
    case EVALH:
      std::copy(d->hVals, d->hVals + d->nnzH, result->hess);
      break;
    case EVALH_NO_F:
      // The rows are linear, so without the objective nothing is left of the Hessian.
      std::fill(result->hess, result->hess + d->nnzH, 0.0);
      break;
    case EVALHV:
      // Only an L-BFGS outer Hessian makes the inner solve ask for products.
      qpHessVec(d, request->vec, result->hessVec);
      break;
    // Only EVALHV_NO_F gets here, as checkCall has turned away all types not served; its product
    // is zero for the same reason as above.
    default:
      std::fill(result->hessVec, result->hessVec + d->nq, 0.0);
      break;
  }
  return 0;
}

// Adapts the diagonal shift asHessReg at each new point: raised on negative curvature, otherwise
// lowered tenfold. When the shift changes, the diagonal of hVals is rewritten and the inner
// objective and gradient are recomputed to match.
int sqpNewPointRegularize(OB_context *inner, const double *x, const double *,
                          void *userParams) {
  QpCallbackData *d = static_cast<QpCallbackData *>(userParams);
  if (d == nullptr) return kCallbackError;
  OBX_context *outer = d->outer;
  if (outerStopRequested(outer)) return kUserStop;
  // Quasi-Newton Hessians are not shifted.
  if (outer->hessoptUsed == kHessBfgs || outer->hessoptUsed == kHessLbfgs) return 0;
  // The recomputation below runs on the outer context; its code and status are put back afterwards
  // so that the outer solve sees no change.
  const int32_t savedCode = outer->returnCode, savedStatus = outer->status;
  ActiveSetState *as = outer->activeSet;

  const bool directInner = inner->algorithmUsed == kAlgDirect;
  // The direct algorithm shows negative curvature by a positive pertH, algorithms 3 and 4 by their
  // CG status.
  const bool negativeCurvature =
      (directInner && inner->pertH > 0.0) ||
      ((inner->algorithmUsed == 3 || inner->algorithmUsed == 4) && inner->activeSet != nullptr &&
       inner->activeSet->asCgStatus == kCgNegativeCurvature);
  if (negativeCurvature) {
    const double e = std::max(outer->absFeasError, outer->absOptError);
    // Near the outer solution the first raise sets the shift to the outer error itself, e.g. 1e-5.
    // Otherwise the direct algorithm adds its own perturbation, and the others go from 0 to 1e-4,
    // then 6e-4, then 3.6e-3.
    if (e < 1e-3 && as->asQpRegIncreases == 0)
      as->asHessReg = std::max(e, 1e-15);
    else if (directInner)
      as->asHessReg += inner->pertH;
    else
      as->asHessReg = as->asHessReg <= 1e-15 ? 1e-4 : 6.0 * as->asHessReg;
    // Successive raises count once: raise, raise, lower, raise makes two.
    if (as->asQpRegDecreased) as->asQpRegIncreases++;
    as->asQpRegDecreased = 0;
  } else if (as->asHessReg > 0.0 && as->asQpRegIncreases <= kMaxRegDecreases) {
    as->asHessReg *= 0.1;
    as->asQpRegDecreased = 1;
  } else {
    // The shift stays as it is, so hVals and the inner values still agree and nothing need be
    // recomputed.
    as->asQpRegDecreased = 0;
    return 0;
  }
  if (as->lpFeasState != kFeasibilityLp)
    for (int64_t k = 0; k < d->nnzH; k++) {
      // The shift belongs on the diagonal only.
      if (d->hRows[k] != d->hCols[k]) continue;
      // Always base plus shift: a base of 2 gives 2.01 at shift 0.01 and 2.001 after lowering it
      // to 0.001. solveSqpQpSubproblem sets hBaseNnz to nnzH, so there every entry uses its own
      // base value.
      d->hVals[k] = as->asHessReg + (k < d->hBaseNnz ? d->hBase[k] : kQpHessShift);
    }
  // The inner solve evaluated x with the old H. The size test ensures that the gradient array fits
  // the nq values written.
  if (inner->app_objGrad != nullptr && inner->app_n == d->nq)
    qpValues(outer, d, x, &inner->app_obj, inner->app_objGrad);
  outer->returnCode = savedCode;
  outer->status = savedStatus;
  return 0;
}
