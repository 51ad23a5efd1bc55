// The evaluation wrappers under the current interface: the callbacks' values completed by the
// model's constants, linear, quadratic and L2-norm terms; counting, the evaluation limit, the
// finiteness test and the codes; the combined evaluation; Hessians; the sub-run gate; new point.
#include <gtest/gtest.h>
#include <math.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/timers.h"
#include "driver/sub_instance.h"
#include "eval/eval_wrappers.h"
#include "linalg/jtj.h"
#include "support/eval_support.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Behaviour and record of callback A: f = x0² x1 (objective), c0 = x0 x2; gradient pattern
// {0, 1}, Jacobian pattern (0, 0), (0, 2); Hessian pattern (0, 0), (0, 1), (0, 2).
struct Behaviour {
  int fcCode = 0;
  int gaCode = 0;
  int hCode = 0;
  bool nanConstraint = false;
  int fcCalls = 0;
  int gaCalls = 0;
  std::vector<int> requests;
  // Starts at a value the wrappers are not expected to pass, so a sigma of 0 can be told from a
  // routine that was never called.
  double sigma = -1.0;
  std::vector<double> lambda;
};

int funcA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  Behaviour *b = static_cast<Behaviour *>(user);
  b->fcCalls++;
  b->requests.push_back(req->type);
  const double *x = req->x;
  *res->obj = x[0] * x[0] * x[1];
  // The NaN comes with a return code of 0, so only the wrapper's own finiteness test can notice
  // it.
  res->c[0] = b->nanConstraint ? NAN : x[0] * x[2];
  // In a combined evaluation the same call also fills the derivatives, in the order of the
  // callback's own pattern: jac[0] belongs to (0, 0) and jac[1] to (0, 2).
  if (req->type == EVALFCGA) {
    res->objGrad[0] = 2.0 * x[0] * x[1];
    res->objGrad[1] = x[0] * x[0];
    res->jac[0] = x[2];
    res->jac[1] = x[0];
  }
  return b->fcCode;
}

int gradA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  Behaviour *b = static_cast<Behaviour *>(user);
  b->gaCalls++;
  const double *x = req->x;
  res->objGrad[0] = 2.0 * x[0] * x[1];
  res->objGrad[1] = x[0] * x[0];
  res->jac[0] = x[2];
  res->jac[1] = x[0];
  return b->gaCode;
}

int hessA(OB_context *ctx, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  Behaviour *b = static_cast<Behaviour *>(user);
  const double *x = req->x;
  const double s = *req->sigma, l0 = req->lambda[0];
  b->sigma = s;
  // The multipliers of the m constraints come first, followed by those of the n variables; in this
  // model that makes 5 values.
  b->lambda.assign(req->lambda, req->lambda + ctx->app_m + ctx->app_n);
  const double h00 = s * 2.0 * x[1], h01 = s * 2.0 * x[0], h02 = l0;
  // One routine serves both kinds of request: a null hess asks for the product with vec instead of
  // the matrix.
  if (res->hess) {
    res->hess[0] = h00;
    res->hess[1] = h01;
    res->hess[2] = h02;
  } else {
    const double *v = req->vec;
    // The pattern holds one triangle only, so the off-diagonal entries (0, 1) and (0, 2) count
    // twice, once in row 0 and once in row 1 or 2.
    res->hessVec[0] = h00 * v[0] + h01 * v[1] + h02 * v[2];
    res->hessVec[1] = h01 * v[0];
    res->hessVec[2] = h02 * v[0];
  }
  return b->hCode;
}

// 3 variables, 2 constraints. Objective: 1.5 + 2 x2 + 3 x1 x2 + f_A; c0 = c_A + x1 + 0.5;
// c1 = x0 - x2 + |2 x0 + 1|.
class ModelEval : public ::testing::Test {
 protected:
  // At x = (1, 2, 3) the structure alone gives an objective of 1.5 + 6 + 18 = 25.5, c0 = 2.5 and
  // c1 = 1 - 3 + 3 = 1. The expected values below add the callback's share to these.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_obj_constant(h, 1.5), 0);
    ASSERT_EQ(OB_add_obj_linear_term(h, 2, 2.0), 0);
    ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 2, 3.0), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 1.0), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, 1, 0, 1.0), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, 1, 2, -1.0), 0);
    const double constants[2] = {0.5, 0.0};
    ASSERT_EQ(OB_add_con_constants_all(h, constants), 0);
    const int coords[1] = {0}, vars[1] = {0};
    const double coefs[1] = {2.0}, b[1] = {1.0};
    ASSERT_EQ(OB_add_con_L2norm(h, 1, 1, 1, coords, vars, coefs, b), 0);
    const int cone[1] = {1};
    const double up[1] = {10.0};
    ASSERT_EQ(OB_set_con_upbnds(h, 1, cone, up), 0);
  }
  // Callback A with its routines and patterns.
  void addCallbackA(bool withGradient = true, bool withHessian = true) {
    const int cons[1] = {0};
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, funcA, &cb), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, cb, &behaviour), 0);
    const int gradVars[2] = {0, 1}, jacCons[2] = {0, 0}, jacVars[2] = {0, 2};
    ASSERT_EQ(
        OB_set_cb_grad(h, cb, 2, gradVars, 2, jacCons, jacVars, withGradient ? gradA : nullptr), 0);
    if (withHessian) {
      const int v1[3] = {0, 0, 0}, v2[3] = {0, 1, 2};
      ASSERT_EQ(OB_set_cb_hess(h, cb, 3, v1, v2, hessA), 0);
    }
  }
  int fc() { return callbackForFC(h, x, &obj, c, g, h->app_jac, nullptr); }
  int64_t jacPos(int con, int var) const {
    for (int64_t p = 0; p < h->app_nnzJ; p++)
      if (h->app_jacIndexCons[p] == con && h->app_jacIndexVars[p] == var) return p;
    return -1;
  }
  // Looks for the pair exactly as given, so the tests ask for it with the smaller index first.
  int64_t hessPos(int v1, int v2) const {
    for (int64_t p = 0; p < h->app_nnzH; p++)
      if (h->app_hessIndexRows[p] == v1 && h->app_hessIndexCols[p] == v2) return p;
    return -1;
  }

  ModelContext h;
  EvalCallback *cb = nullptr;
  Behaviour behaviour;
  double x[3] = {1.0, 2.0, 3.0};
  double obj = 0.0;
  double c[2] = {};
  double g[3] = {};
};

TEST_F(ModelEval, PureStructureGivesItsValuesAndCountsNothing) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 0, 0, 1.0), 0);
  ASSERT_EQ(solveForEval(h), 0);
  // A single counted evaluation would reach this limit, so the result 0 below also shows that a
  // model without callbacks counts none.
  h->maxfevals = 1;
  EXPECT_EQ(fc(), 0);
  EXPECT_DOUBLE_EQ(obj, 1.5 + 6.0 + 18.0);
  EXPECT_DOUBLE_EQ(c[0], 2.0 + 0.5 + 1.0);
  EXPECT_DOUBLE_EQ(c[1], 1.0 - 3.0 + 3.0);
  EXPECT_EQ(h->numFCEvals, 0);
}

TEST_F(ModelEval, CallbackValuesAreCompletedAndCounted) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  FakeClock clock;
  // Lets the fake time advance between readings, so the measured durations are positive without
  // any waiting.
  FakeClock::setStep(1000);
  EXPECT_EQ(fc(), 0);
  // The callback adds x0^2 x1 = 2 to the objective and x0 x2 = 3 to c0, which makes 27.5 and 5.5.
  EXPECT_DOUBLE_EQ(obj, 1.5 + 6.0 + 18.0 + 2.0);
  EXPECT_DOUBLE_EQ(c[0], 3.0 + 2.0 + 0.5);
  EXPECT_DOUBLE_EQ(c[1], 1.0 - 3.0 + 3.0);
  EXPECT_EQ(h->numFCEvals, 1);
  EXPECT_EQ(h->numFCEvalsIter, 1);
  EXPECT_EQ(behaviour.requests, std::vector<int>{EVALFC});
  EXPECT_GT(h->timers->wallTotal[kWallInternalEval], 0.0f);
  // Only a function evaluation took place, so the total over all evaluations must equal its share.
  EXPECT_EQ(h->timers->wallTotal[kWallAllEvals], h->timers->wallTotal[kWallFuncEval]);
}

TEST_F(ModelEval, ANaNConstraintIsAnEvaluationErrorThatLeavesTheCodes) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  behaviour.nanConstraint = true;
  // The error is reported by the return value alone. returnCode and status stay untouched, which
  // leaves the caller free to try another point, and the warning appears only with debug set.
  EXPECT_EQ(fc(), -502);
  EXPECT_EQ(h->returnCode, 0);
  EXPECT_EQ(h->status, 0);
  EXPECT_EQ(h->evalDefined, 0);
  EXPECT_EQ(h.takeOutput(), "");
  h->debug = 1;
  EXPECT_EQ(fc(), -502);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Evaluation error occurred in user routine for func_callback.\n");
}

TEST_F(ModelEval, UserStopEndsAFunctionEvaluationButFailsAGradientEvaluation) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  behaviour.fcCode = -504;
  EXPECT_EQ(fc(), -504);
  EXPECT_EQ(h->returnCode, -504);
  EXPECT_EQ(h->status, 5);
  // Cleared so that the 5 checked after the gradient call must come from that call.
  h->status = 0;
  behaviour.gaCode = -504;
  // The two wrappers signal differently: callbackForFC returns 0 or the error code, while
  // callbackForGA returns 1 for success and 0 for failure. A user stop is not accepted from a
  // gradient routine and turns into -500.
  EXPECT_EQ(callbackForGA(h, x, &obj, c, g, h->app_jac, nullptr), 0);
  EXPECT_EQ(h->returnCode, -500);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: User routine for grad_callback returned -504.\n"
            "       Could not evaluate first derivatives at the current point.\n");
}

// Counts the routines running at once.
std::atomic<int> active{0};
std::atomic<int> mostActive{0};

int slowFunction(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *res, void *) {
  const int now = ++active;
  int seen = mostActive.load();
  // Raises the recorded maximum without a lock. A failed exchange reloads seen, so the loop ends
  // as soon as this thread has stored its value or another has stored one at least as large.
  while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
  }
  // Keeps the routine running long enough for calls to overlap if nothing held them apart.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  res->c[0] = 1.0;
  --active;
  return 0;
}

TEST_F(ModelEval, WithoutConcurrentEvaluationsTheRoutinesRunOneAtATime) {
  const int cons[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 0, 1, cons, slowFunction, &cb), 0);
  ASSERT_EQ(solveForEval(h), 0);
  h->concurrent_evals = 0;
  mostActive = 0;
#pragma omp parallel num_threads(4)
  {
    // Each thread has its own result storage, so the context is the only thing they share. Four
    // threads with ten calls each must count exactly 40, which also shows that no increment is
    // lost.
    double o = 0.0, values[2];
    for (int k = 0; k < 10; k++)
      EXPECT_EQ(callbackForFC(h, x, &o, values, nullptr, nullptr, nullptr), 0);
  }
  EXPECT_EQ(mostActive.load(), 1);
  EXPECT_EQ(h->numFCEvals, 40);
  EXPECT_EQ(h->numFCEvalsIter, 40);
}

TEST_F(ModelEval, TheLimitIsReachedWithCompleteValues) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  h->maxfevals = 1;
  // The evaluation that reaches the limit still delivers finished values, and the code only tells
  // the caller to stop. Whether a feasible solution is known decides between -402 and -412.
  EXPECT_EQ(fc(), -412);
  EXPECT_DOUBLE_EQ(obj, 27.5);
  EXPECT_EQ(h->numFCEvals, 1);
  EXPECT_EQ(h->returnCode, -412);
  h->solutionFeasible = 1;
  EXPECT_EQ(fc(), -402);
}

TEST_F(ModelEval, FirstDerivativesIncludeTheLinearAndQuadraticParts) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  // The quadratic term 3 x1 x2 adds 3 x2 = 9 to g[1] and 3 x1 = 6 to g[2]. Jacobian entry (0, 1)
  // comes from the linear term alone and is not in the callback's pattern.
  EXPECT_EQ(callbackForGA(h, x, &obj, c, g, h->app_jac, nullptr), 1);
  EXPECT_DOUBLE_EQ(g[0], 4.0);
  EXPECT_DOUBLE_EQ(g[1], 1.0 + 9.0);
  EXPECT_DOUBLE_EQ(g[2], 2.0 + 6.0);
  EXPECT_DOUBLE_EQ(h->app_jac[jacPos(0, 0)], 3.0);
  EXPECT_DOUBLE_EQ(h->app_jac[jacPos(0, 1)], 1.0);
  EXPECT_DOUBLE_EQ(h->app_jac[jacPos(0, 2)], 1.0);
  EXPECT_DOUBLE_EQ(h->app_jac[jacPos(1, 2)], -1.0);
  EXPECT_EQ(h->numGAEvals, 1);
}

TEST_F(ModelEval, CombinedEvaluationCallsOnceAndCopiesTheDerivatives) {
  // Set before solveForEval, so that the setup already sees the request for combined evaluations.
  h->eval_fcga = 1;
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  EXPECT_EQ(callbackForFCGA(h, x, &obj, c, g, h->app_jac, nullptr), 1);
  EXPECT_EQ(behaviour.requests, std::vector<int>{EVALFCGA});
  EXPECT_EQ(behaviour.gaCalls, 0);
  // The combined call counts as a gradient evaluation although the gradient routine never ran.
  EXPECT_EQ(h->numGAEvals, 1);
  EXPECT_DOUBLE_EQ(g[1], 10.0);
  EXPECT_DOUBLE_EQ(h->app_jac[jacPos(0, 0)], 3.0);
}

TEST_F(ModelEval, HessianValuesAndProductsWithTheQuadraticTerms) {
  addCallbackA();
  h->hessopt = 1;
  ASSERT_EQ(solveForEval(h), 0);
  // The multiplier of c1 is zero, so the L2-norm term adds nothing, and entry (0, 2) is just the
  // 0.5 of c0.
  std::vector<double> lambda = {0.5, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(callbackForH(h, EVALH, x, lambda.data(), &obj, c, g, h->app_jac, h->app_hess, nullptr,
                         nullptr),
            1);
  EXPECT_DOUBLE_EQ(h->app_hess[hessPos(0, 0)], 4.0);
  EXPECT_DOUBLE_EQ(h->app_hess[hessPos(0, 1)], 2.0);
  EXPECT_DOUBLE_EQ(h->app_hess[hessPos(0, 2)], 0.5);
  EXPECT_DOUBLE_EQ(h->app_hess[hessPos(1, 2)], 3.0);
  EXPECT_EQ(h->numHEvals, 1);
  EXPECT_EQ(callbackForH(h, EVALH_NO_F, x, lambda.data(), &obj, c, g, h->app_jac, h->app_hess,
                         nullptr, nullptr),
            1);
  // Without the objective the routine gets sigma = 0, and the model's own 3 x1 x2 has to disappear
  // along with it.
  EXPECT_EQ(behaviour.sigma, 0.0);
  EXPECT_DOUBLE_EQ(h->app_hess[hessPos(1, 2)], 0.0);
  // Switches to Hessian products without another solve. v is both input and output: for (1, 0, 1)
  // row 0 gives 4 + 0.5, row 1 gives 2 + 3 and row 2 gives 0.5.
  h->hessoptUsed = 5;
  double v[3] = {1.0, 0.0, 1.0};
  EXPECT_EQ(callbackForH(h, EVALHV, x, lambda.data(), &obj, c, g, h->app_jac, nullptr, v, nullptr),
            1);
  EXPECT_DOUBLE_EQ(v[0], 4.0 + 0.5);
  EXPECT_DOUBLE_EQ(v[1], 2.0 + 3.0);
  EXPECT_DOUBLE_EQ(v[2], 0.5);
  EXPECT_EQ(h->numHVEvals, 1);
  // The wrapper still reports success, but neither calls the routine nor raises the count.
  h->hessoptUsed = 2;  // a quasi-Newton option calls nothing
  EXPECT_EQ(callbackForH(h, EVALHV, x, lambda.data(), &obj, c, g, h->app_jac, nullptr, v, nullptr),
            1);
  EXPECT_EQ(h->numHVEvals, 1);
}

TEST_F(ModelEval, AHessianFailureReportsWithTheHessianLines) {
  addCallbackA();
  h->hessopt = 1;
  ASSERT_EQ(solveForEval(h), 0);
  // For a function evaluation -502 leaves the codes alone, but for a Hessian it ends the run and
  // sets both returnCode and status.
  behaviour.hCode = -502;
  std::vector<double> lambda(5, 0.0);
  EXPECT_EQ(callbackForH(h, EVALH, x, lambda.data(), &obj, c, g, h->app_jac, h->app_hess, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(h->returnCode, -502);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: User routine for hess_callback returned -502.\n"
            "       Could not evaluate second derivatives at the current point.\n"
            "       No further progress can be made.\n");
}

TEST_F(ModelEval, StartPointEvaluationSetsTheStatus) {
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  // The start-point evaluation reads app_x and writes app_obj and app_objGrad in the context, not
  // the fixture's arrays.
  for (int i = 0; i < 3; i++) h->app_x[i] = x[i];
  int32_t status = 0;
  EXPECT_EQ(callbackEvalFCGAatX0(h, &status, 1), 0);
  EXPECT_EQ(status, 2);
  EXPECT_DOUBLE_EQ(h->app_obj, 27.5);
  EXPECT_DOUBLE_EQ(h->app_objGrad[1], 10.0);
  behaviour.nanConstraint = true;
  status = 0;
  // A function failure gives -2 and a gradient failure -1. The status becomes 2 only when both
  // succeed, so here it stays 0.
  EXPECT_EQ(callbackEvalFCGAatX0(h, &status, 1), -2);
  behaviour.nanConstraint = false;
  behaviour.gaCode = -1;
  EXPECT_EQ(callbackEvalFCGAatX0(h, &status, 1), -1);
  EXPECT_EQ(status, 0);
}

struct GateCase {
  // One sub-run set-up: its kind, whether it has a link to its master, the master's two flags and
  // the expected code.
  const char *name;
  int kind;  // 2 multistart, 3 multi-algorithm, 4 tuner
  bool link;
  bool stop;
  bool feasible;
  int code;
};

class SubRunGate : public ModelEval, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SubRunGate, ChecksTheMasterBeforeEvaluating) {
  const GateCase &k = GetParam();
  addCallbackA();
  ASSERT_EQ(solveForEval(h), 0);
  OBX_context *master = OBX_new();
  ASSERT_NE(master, nullptr);
  // With a huge CPU limit and a wall limit of zero, only the wall clock can trigger. All three
  // kinds get the same limits, so the flag on the sub-run selects which one is read.
  master->ms_maxtime_cpu = master->ma_maxtime_cpu = master->tuner_maxtime_cpu = 1e9;
  master->ms_maxtime_real = master->ma_maxtime_real = master->tuner_maxtime_real = 0.0;
  master->stopSubSolves = k.stop ? 1 : 0;
  master->msFeasibleFound = master->maFeasibleFound = master->tunerFeasibleFound =
      k.feasible ? 1 : 0;
  h->isMultistartSub = k.kind == 2;
  h->isMultiAlgSub = k.kind == 3;
  h->isTunerSub = k.kind == 4;
  SubInstanceLink link{master, nullptr, k.kind};
  EXPECT_EQ(callbackForFC(h, x, &obj, c, g, h->app_jac, k.link ? &link : nullptr), k.code);
  EXPECT_EQ(h->returnCode, k.code);
  EXPECT_EQ(h->status, 5);
  // The gate answers before the user's function is called.
  EXPECT_EQ(behaviour.fcCalls, 0);
  if (k.link) {
    // A sub-run that finds the time used up raises the master's flag, which also ends the other
    // sub-runs at their next check.
    EXPECT_EQ(master->stopSubSolves, 1);
  }
  OBX_free(&master);
}

// MasterStopped also has a wall limit of zero, so -504 shows that the stop flag is tested before
// the time. A known feasible point turns -411 into -401, and without a link the gate cannot check
// anything and fails with -500.
INSTANTIATE_TEST_SUITE_P(
    Gate, SubRunGate,
    ::testing::Values(GateCase{"NoLink", 2, false, false, false, -500},
                      GateCase{"MasterStopped", 3, true, true, false, -504},
                      GateCase{"MultistartWallLimit", 2, true, false, false, -411},
                      GateCase{"MultiAlgWallLimitFeasible", 3, true, false, true, -401},
                      GateCase{"TunerWallLimit", 4, true, false, false, -411}),
    [](const ::testing::TestParamInfo<GateCase> &info) { return std::string(info.param.name); });

// Least squares: 2 variables, 2 residuals r0 = x0 x1 (callback) + 1, r1 = x0 (linear) - 2.
int residuals(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  res->rsd[0] = req->x[0] * req->x[1];
  return 0;
}

class LeastSquaresModel : public ::testing::Test {
 protected:
  // At x = (2, 3) the residuals are 2 * 3 + 1 = 7 and 2 - 2 = 0.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
    const double constants[2] = {1.0, -2.0};
    ASSERT_EQ(OB_add_rsd_constants_all(h, constants), 0);
    ASSERT_EQ(OB_add_rsd_linear_term(h, 1, 0, 1.0), 0);
    const int rsds[1] = {0};
    ASSERT_EQ(OB_add_lsq_eval_callback(h, 1, rsds, residuals, &cb), 0);
    const int jr[2] = {0, 0}, jv[2] = {0, 1};
    ASSERT_EQ(OB_set_cb_rsd_jac(h, cb, 2, jr, jv, nullptr), 0);
    ASSERT_EQ(solveForEval(h), 0);
  }
  ModelContext h;
  EvalCallback *cb = nullptr;
  double x[2] = {2.0, 3.0};
};

TEST_F(LeastSquaresModel, ObjectiveIsHalfTheSquaredResidualsWithoutTheConstant) {
  *h->modelInstance->objConstant = 100.0;  // as a node copy of a least-squares model may hold
  double obj = -1.0, rsd[2] = {};
  // In a least-squares model the residuals are returned in the argument that otherwise receives
  // the constraints.
  EXPECT_EQ(callbackForFC(h, x, &obj, rsd, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(rsd[0], 7.0);
  EXPECT_DOUBLE_EQ(rsd[1], 0.0);
  EXPECT_DOUBLE_EQ(obj, 0.5 * 49.0);
}

TEST_F(LeastSquaresModel, GaussNewtonKeptAsProductsLeavesTheHessian) {
  EXPECT_EQ(h->hessoptUsed, 7);
  h->lsqJtJSparse = 1;
  // A marker value: it must survive the call, which reports success without forming the matrix or
  // counting an evaluation.
  double hess[1] = {42.0};
  EXPECT_EQ(callbackForH(h, EVALH, x, nullptr, nullptr, nullptr, nullptr, nullptr, hess, nullptr,
                         nullptr),
            1);
  EXPECT_EQ(hess[0], 42.0);
  EXPECT_EQ(h->numGNEvals, 0);
}

TEST_F(LeastSquaresModel, GaussNewtonFormsJtJOrReportsThatItCannot) {
  double hess[1] = {};
  // The arrays for the product are not set up yet, so the call has to fail with a message.
  // setupJtjArrays below provides them.
  EXPECT_EQ(callbackForH(h, EVALH, x, nullptr, nullptr, nullptr, nullptr, nullptr, hess, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(h->returnCode, -502);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Could not evaluate Gauss-Newton Hessian at the current point.\n"
            "       No further progress can be made.\n");
  int32_t sparse = 0;
  ASSERT_EQ(setupJtjArrays(h, &sparse), 0);
  // J = [[x1, x0], [1, 0]] at (2, 3).
  const double values[2][2] = {{3.0, 2.0}, {1.0, 0.0}};
  // Fills the values by their indices, so the test does not depend on the order of the stored
  // entries.
  for (int64_t p = 0; p < h->app_nnzRsdJac; p++)
    h->app_rsdJac[p] = values[h->app_rsdJacIndexRsds[p]][h->app_rsdJacIndexVars[p]];
  std::vector<double> jtj(static_cast<size_t>(h->app_nnzH));
  EXPECT_EQ(callbackForH(h, EVALH, x, nullptr, nullptr, nullptr, nullptr, nullptr, jtj.data(),
                         nullptr, nullptr),
            1);
  ASSERT_EQ(h->app_nnzH, 3);
  // One triangle of the symmetric product: 3*3 + 1*1 = 10, 3*2 + 1*0 = 6 and 2*2 + 0*0 = 4.
  EXPECT_EQ(jtj, (std::vector<double>{10.0, 6.0, 4.0}));
  // The failed attempt at the start was counted as well.
  EXPECT_EQ(h->numGNEvals, 2);
}

int newPoint(OB_context *ctx, const double *x, const double *lambda, void *user) {
  auto *seen = static_cast<std::vector<const void *> *>(user);
  seen->assign({ctx, x, lambda});
  // Uses the debug field as a switch, so the test can make the same routine fail later.
  return ctx->debug == 1 ? -504 : 0;
}

TEST_F(ModelEval, NewPointRoutineIsOptional) {
  ASSERT_EQ(solveForEval(h), 0);
  double lambda[5] = {};
  // With no routine registered the wrapper reports success, which here is 1 as for the derivative
  // wrappers.
  EXPECT_EQ(callbackForNewPoint(h, x, lambda, c, g, 0.0, nullptr, nullptr), 1);
  std::vector<const void *> seen;
  ASSERT_EQ(OB_set_newpt_callback(h, newPoint, &seen), 0);
  EXPECT_EQ(callbackForNewPoint(h, x, lambda, c, g, 0.0, nullptr, nullptr), 1);
  // Compares addresses, not values: the routine must get the caller's own arrays rather than
  // copies.
  EXPECT_EQ(seen, (std::vector<const void *>{h.get(), x, lambda}));
  h->debug = 1;
  EXPECT_EQ(callbackForNewPoint(h, x, lambda, c, g, 0.0, nullptr, nullptr), 0);
  EXPECT_EQ(h->returnCode, -504);
  EXPECT_EQ(h.takeOutput(), "\nEXIT: User routine for newptCallback returned -504.\n");
}

}  // namespace
