// The evaluation wrappers under the older interface: the 14-argument and least-squares
// conventions, counting and timing, the evaluation limit, the finiteness test and the mapping
// of the routines' codes to the system's codes and messages.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/timers.h"
#include "eval/eval_wrappers.h"
#include "support/context_fixture.h"
#include "support/hs071.h"
#include "support/test_support.h"

namespace {

// What the scripted routines return and what they saw.
struct Script {
  int code = 0;
  double value = 1.0;
  int calls = 0;
  int lastRequest = 0;
  std::vector<int> indexes;
  std::vector<void *> cells;
  const double *lambda = nullptr;
  double *objSeen = nullptr;
  double *cSeen = nullptr;
};
// Shared by the routines and the tests. The tests pass nullptr as the user pointer, so the
// routines reach it as a global; both fixtures replace it in SetUp to keep counts from carrying
// over.
Script script;

// Serves as function routine and, in the Hessian tests, as Hessian routine. It writes obj and c
// before returning the code, even a failing one, and leaves the derivative arrays alone.
int scriptedFunc(int request, int, int m, int, int, const double *, const double *lambda,
                 double *obj, double *c, double *, double *, double *, double *, void *) {
  script.calls++;
  script.lastRequest = request;
  script.lambda = lambda;
  script.objSeen = obj;
  script.cSeen = c;
  *obj = script.value;
  for (int i = 0; i < m; i++) c[i] = script.value;
  return script.code;
}

int scriptedFunc64(int request, int n, int m, int64_t, int64_t, const double *x,
                   const double *lambda, double *obj, double *c, double *g, double *j,
                   double *h, double *hv, void *user) {
  return scriptedFunc(request, n, m, 0, 0, x, lambda, obj, c, g, j, h, hv, user);
}

int scriptedGrad(int request, int n, int, int nnzJ, int, const double *, const double *,
                 double *, double *, double *objGrad, double *jac, double *, double *, void *) {
  script.calls++;
  script.lastRequest = request;
  for (int i = 0; i < n; i++) objGrad[i] = script.value;
  for (int k = 0; k < nnzJ; k++) jac[k] = script.value;
  return script.code;
}

// Doubles as residual and Jacobian routine; the request code selects the branch. With x[0] = 2 the
// residuals are 2, 3, 4 and the Jacobian entries 10, 11, 12.
int perResidual(int request, int, int, int64_t, const double *x, double *rsd, double *rsdJac,
                int index, void **work, void *) {
  script.calls++;
  script.lastRequest = request;
  script.indexes.push_back(index);
  if (request == EVALFC) {
    *rsd = x[0] + index;  // residual index alone
  } else {
    script.cells.push_back(*work);
    *work = &script;
    rsdJac[index] = 10.0 + index;  // one entry per residual in the test pattern
  }
  // Failing at index 1 puts the failure in the middle of the run: residual 0 has succeeded by
  // then, so the wrapper must not judge by the first call alone.
  return index == 1 ? script.code : 0;
}

// Doubles as residual and Jacobian routine. The residuals are written in both roles, the dense r
// by n Jacobian only when an array is supplied. For r = 3, n = 1, x[0] = 2 they are 2, 3, 4 and 1,
// 2, 3.
int vectorResiduals(int n, int r, int, const double *x, double *rsd, double *rsdJac, void *) {
  script.calls++;
  for (int i = 0; i < r; i++) rsd[i] = x[0] + i;
  if (rsdJac)
    for (int k = 0; k < r * n; k++) rsdJac[k] = 1.0 + k;
  return script.code;
}

int vectorResiduals64(int n, int r, int64_t nnz, const double *x, double *rsd, double *rsdJac,
                      void *user) {
  return vectorResiduals(n, r, static_cast<int>(nnz), x, rsd, rsdJac, user);
}

class OlderEval : public ContextTest {
 protected:
  // The base class must run first because it supplies ctx. The text is emptied last, so the exact
  // comparisons in the tests see nothing that setup may have printed.
  void SetUp() override {
    ContextTest::SetUp();
    script = Script();
    ASSERT_EQ(defineHs071(ctx), 0);
    OBX_set_func_callback(ctx, scriptedFunc);
    OBX_set_grad_callback(ctx, scriptedGrad);
    out.text.clear();
  }
  // Returns 0 on success and a negative code otherwise, whereas ga() below returns 1 on success
  // and 0 on failure.
  int fc() { return callbackForFC(ctx, x, &obj, c, g, jac, nullptr); }
  int ga() { return callbackForGA(ctx, x, &obj, c, g, jac, nullptr); }

  double x[kHs071N] = {1, 5, 5, 1};
  double obj = 0.0;
  double c[kHs071M] = {};
  double g[kHs071N] = {};
  double jac[kHs071NnzJ] = {};
};

// FakeClock is stepped before the call so the measured time is above zero. With a single function
// evaluation made, the slot for all evaluations must equal the function slot exactly.
TEST_F(OlderEval, FunctionValuesAreCountedAndTimed) {
  FakeClock clock;
  FakeClock::setStep(1000);
  script.code = 3;  // a positive code is a success
  EXPECT_EQ(fc(), 0);
  EXPECT_EQ(script.lastRequest, EVALFC);
  EXPECT_EQ(script.lambda, nullptr);
  EXPECT_EQ(obj, 1.0);
  EXPECT_EQ(ctx->numFCEvals, 1);
  EXPECT_EQ(ctx->numFCEvalsIter, 1);
  EXPECT_EQ(ctx->evalDefined, 1);
  EXPECT_GT(ctx->timers->wallTotal[kWallFuncEval], 0.0f);
  EXPECT_EQ(ctx->timers->wallTotal[kWallAllEvals], ctx->timers->wallTotal[kWallFuncEval]);
  EXPECT_EQ(out.text, "");
}

TEST_F(OlderEval, AllEvaluationsSlotSumsTheThreeKinds) {
  FakeClock clock;
  FakeClock::setStep(1000);
  OBX_set_hess_callback(ctx, scriptedFunc);
  // Gradient option 1 makes the call count as a gradient evaluation, and Hessian option 1 is one
  // that reaches the routine; under option 2 the Hessian routine would not be called.
  ctx->gradopt = 1;
  ctx->hessoptUsed = 1;
  double lambda[6] = {};
  double h[kHs071NnzH] = {}, hv[kHs071N] = {};
  EXPECT_EQ(fc(), 0);
  EXPECT_EQ(ga(), 1);
  EXPECT_EQ(callbackForH(ctx, EVALH, x, lambda, &obj, c, g, jac, h, hv, nullptr), 1);
  const float *total = ctx->timers->wallTotal;
  EXPECT_GT(total[kWallFuncEval], 0.0f);
  EXPECT_GT(total[kWallGradEval], 0.0f);
  EXPECT_GT(total[kWallHessEval], 0.0f);
  EXPECT_EQ(total[kWallAllEvals],
            total[kWallFuncEval] + total[kWallGradEval] + total[kWallHessEval]);
}

TEST_F(OlderEval, TheSixtyFourBitFormServesWhenThePlainOneIsAbsent) {
  OBX_set_func_callback(ctx, nullptr);
  OBX_set_func_callback64(ctx, scriptedFunc64);
  EXPECT_EQ(fc(), 0);
  EXPECT_EQ(script.calls, 1);
}

// One row of the code mapping. result is what the wrapper returns and returnCode what it leaves in
// the context; they differ for -502, which is returned but not recorded, and for -7, which is
// recorded as -500.
struct CodeCase {
  const char *name;
  int routineCode;
  int debug;
  int result;
  int returnCode;
  int status;
  int evalDefined;
  const char *output;
};

class OlderCodeMapping : public OlderEval, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(OlderCodeMapping, MapsTheRoutinesCode) {
  const CodeCase &k = GetParam();
  ctx->debug = k.debug;
  script.code = k.routineCode;
  EXPECT_EQ(fc(), k.result);
  EXPECT_EQ(ctx->returnCode, k.returnCode);
  EXPECT_EQ(ctx->status, k.status);
  EXPECT_EQ(ctx->evalDefined, k.evalDefined);
  EXPECT_EQ(out.text, k.output);
}

// User stop -504 keeps its code and sets status 5. The limit codes -401 and -412 are kept with
// status 0. The unlisted -7 turns into returnCode -500, status 5 and an error text even with debug
// off.
INSTANTIATE_TEST_SUITE_P(
    Codes, OlderCodeMapping,
    ::testing::Values(
        CodeCase{"EvaluationErrorQuiet", -502, 0, -502, 0, 0, 0, ""},
        CodeCase{"EvaluationErrorWarnsWithDebug", -502, 1, -502, 0, 0, 0,
                 "WARNING: Evaluation error occurred in user routine for func_callback.\n"},
        CodeCase{"UserStop", -504, 0, -504, -504, 5, 1, ""},
        CodeCase{"TimeLimitFeasible", -401, 0, -401, -401, 0, 1, ""},
        CodeCase{"EvalLimitInfeasible", -412, 0, -412, -412, 0, 1, ""},
        CodeCase{"OtherCodeIsACallbackError", -7, 0, -7, -500, 5, 1,
                 "ERROR: User routine for func_callback returned -7.\n"
                 "       Could not evaluate objective or constraints at the current point.\n"}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

// scriptedFunc returns 0 here, so -502 comes from the wrapper's own look at the values. The
// objective and the constraints are all non-finite, and the context's returnCode and status stay
// 0.
TEST_F(OlderEval, ANonFiniteValueIsAnEvaluationError) {
  script.value = NAN;
  EXPECT_EQ(fc(), -502);
  EXPECT_EQ(ctx->evalDefined, 0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->status, 0);
  script.value = INFINITY;
  EXPECT_EQ(fc(), -502);
}

TEST_F(OlderEval, TheEvaluationThatReachesMaxfevalsStandsAndStopsByFeasibility) {
  // The count goes from 0 to 1 and meets the limit within this call. The computed objective 2.5 is
  // still delivered; -412 is the stop code for a point not marked feasible.
  ctx->maxfevals = 1;
  script.value = 2.5;
  EXPECT_EQ(fc(), -412);
  EXPECT_EQ(ctx->returnCode, -412);
  EXPECT_EQ(obj, 2.5);
  EXPECT_EQ(ctx->numFCEvals, 1);
  // Puts the count back so the next call is again the one that reaches the limit, now with a
  // feasible solution: -402 instead of -412.
  ctx->numFCEvals = 0;
  ctx->solutionFeasible = 1;
  script.value = NAN;  // the limit wins over the finiteness test
  EXPECT_EQ(fc(), -402);
}

TEST_F(OlderEval, AContextCoordinatingSeveralSolvesDoesNotApplyTheLimit) {
  ctx->maxfevals = 1;
  // With ms_enable set, the evaluation that would reach maxfevals does not stop this context.
  // Setting isMultistartSub afterwards brings the limit back although ms_enable stays 1.
  ctx->ms_enable = 1;
  EXPECT_EQ(fc(), 0);
  ctx->isMultistartSub = 1;  // a sub-run does
  EXPECT_EQ(fc(), -412);
}

struct RoutineSetCase {
  const char *name;
  bool func;
  bool perResidual;
  bool vector;
  const char *message;
};

class OlderRoutineSets : public OlderEval, public ::testing::WithParamInterface<RoutineSetCase> {};

// Passing nullptr clears a routine, including the function routine SetUp installed. The
// combination is checked before anything is called, so script.calls stays 0.
TEST_P(OlderRoutineSets, RefusesConflictingOrMissingRoutines) {
  const RoutineSetCase &k = GetParam();
  OBX_set_func_callback(ctx, k.func ? scriptedFunc : nullptr);
  OBX_lsq_set_res_callback_nvec(ctx, k.perResidual ? perResidual : nullptr);
  OBX_lsq_set_res_callback(ctx, k.vector ? vectorResiduals : nullptr);
  EXPECT_EQ(fc(), -500);
  EXPECT_EQ(ctx->returnCode, -500);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, k.message);
  EXPECT_EQ(script.calls, 0);
}

// Conflicts are reported ahead of a missing residual array: BothResidualForms runs on HS071, which
// has no residuals either, yet gets the conflict message. ResidualsWithoutResidualArray has no
// conflict and so reaches the later check.
INSTANTIATE_TEST_SUITE_P(
    Sets, OlderRoutineSets,
    ::testing::Values(
        RoutineSetCase{"FunctionAndResiduals", true, false, true,
                       "ERROR: User routine for func_callback and nlsres_callback both defined.\n"},
        RoutineSetCase{"None", false, false, false,
                       "ERROR: User routine for func_callback and nlsres_callback undefined.\n"},
        RoutineSetCase{"BothResidualForms", false, true, true,
                       "ERROR: User routine for nlsres_callback and vnlsres_callback both "
                       "defined.\n"},
        RoutineSetCase{"ResidualsWithoutResidualArray", false, true, false,
                       "ERROR: Residual is not defined for nlsres_callback or "
                       "vnlsres_callback.\n"}),
    [](const ::testing::TestParamInfo<RoutineSetCase> &info) {
      return std::string(info.param.name);
    });

struct GradoptCase {
  const char *name;
  int gradopt;
  int fcEvals;
  int gaEvals;
};

class OlderGradientCounting : public OlderEval,
                              public ::testing::WithParamInterface<GradoptCase> {};

// The gradient routine is called under all three options; what changes is the counter charged. For
// four variables, option 4 charges 4 function evaluations, one per variable, and option 5 charges
// 8, two per variable, while option 1 charges one gradient evaluation.
TEST_P(OlderGradientCounting, CountsByGradopt) {
  ctx->gradopt = GetParam().gradopt;
  EXPECT_EQ(ga(), 1);
  EXPECT_EQ(script.lastRequest, EVALGA);
  EXPECT_EQ(g[3], 1.0);
  EXPECT_EQ(ctx->numFCEvals, GetParam().fcEvals);
  EXPECT_EQ(ctx->numGAEvals, GetParam().gaEvals);
}

INSTANTIATE_TEST_SUITE_P(Gradopt, OlderGradientCounting,
                         ::testing::Values(GradoptCase{"Exact", 1, 0, 1},
                                           GradoptCase{"UserForward", 4, 4, 0},
                                           GradoptCase{"UserCentral", 5, 8, 0}),
                         [](const ::testing::TestParamInfo<GradoptCase> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(OlderEval, AGradientFailureIsAReturnCodeOfMinus500ExceptAnEvaluationError) {
  // The function wrapper keeps -504 as a user stop, but here it becomes returnCode -500.
  script.code = -504;
  EXPECT_EQ(ga(), 0);
  EXPECT_EQ(ctx->returnCode, -500);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text,
            "ERROR: User routine for grad_callback returned -504.\n"
            "       Could not evaluate first derivatives at the current point.\n");
  // -502 does reach returnCode here, whereas the function wrapper leaves returnCode at 0 for it.
  script.code = -502;
  EXPECT_EQ(ga(), 0);
  EXPECT_EQ(ctx->returnCode, -502);
}

TEST_F(OlderEval, GradientWithoutRoutineIsRefused) {
  OBX_set_grad_callback(ctx, nullptr);
  EXPECT_EQ(ga(), 0);
  EXPECT_EQ(out.text, "ERROR: User routine for grad_callback undefined.\n");
  EXPECT_EQ(ctx->returnCode, -500);
}

TEST_F(OlderEval, HessianRequestsAreCountedAndOnlyOptionsOneAndFiveCall) {
  OBX_set_hess_callback(ctx, scriptedFunc);
  // Option 2 makes the request succeed without calling the routine, yet the request is still
  // counted in numHEvals.
  ctx->hessoptUsed = 2;
  double lambda[6] = {};
  double h[kHs071NnzH] = {}, hv[kHs071N] = {};
  EXPECT_EQ(callbackForH(ctx, EVALH, x, lambda, &obj, c, g, jac, h, hv, nullptr), 1);
  EXPECT_EQ(script.calls, 0);
  EXPECT_EQ(ctx->numHEvals, 1);
  ctx->hessoptUsed = 5;
  EXPECT_EQ(callbackForH(ctx, EVALHV_NO_F, x, lambda, &obj, c, g, jac, h, hv, nullptr), 1);
  EXPECT_EQ(script.lastRequest, EVALHV_NO_F);
  EXPECT_EQ(script.lambda, lambda);
  EXPECT_EQ(ctx->numHVEvals, 1);
  script.code = -3;
  EXPECT_EQ(callbackForH(ctx, EVALHV, x, lambda, &obj, c, g, jac, h, hv, nullptr), 0);
  EXPECT_EQ(ctx->returnCode, -500);
  EXPECT_EQ(out.text,
            "ERROR: User routine for hess_callback returned -3.\n"
            "       Could not evaluate second derivatives at the current point.\n"
            "       No further progress can be made.\n");
  OBX_set_hess_callback(ctx, nullptr);
  out.text.clear();
  EXPECT_EQ(callbackForH(ctx, EVALH, x, lambda, &obj, c, g, jac, h, hv, nullptr), 0);
  EXPECT_EQ(out.text, "ERROR: User routine for hess_callback undefined.\n");
}

// Least squares: 1 variable, 3 residuals, pattern (i, 0).
class OlderLeastSquares : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    script = Script();
    const double lo[1] = {-10}, up[1] = {10}, x0[1] = {2};
    const int vars[3] = {0, 0, 0}, rsds[3] = {0, 1, 2};
    ASSERT_EQ(OBX_lsq_init_problem(ctx, 1, lo, up, 3, nullptr, 3, vars, rsds, x0, nullptr), 0);
    out.text.clear();
  }
  double x[1] = {2};
  // Starts at a value no sum of squares can give, so an objective left unwritten would show.
  double obj = -1.0;
  double rsd[3] = {};
  double g[1] = {};
  double rsdJac[3] = {};
};

TEST_F(OlderLeastSquares, PerResidualRoutineIsCalledOncePerResidual) {
  OBX_lsq_set_res_callback_nvec(ctx, perResidual);
  EXPECT_EQ(callbackForFC(ctx, x, &obj, rsd, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(script.indexes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(rsd[2], 4.0);
  EXPECT_EQ(obj, 0.5 * (4.0 + 9.0 + 16.0));
  // The failure of the call for index 1 is returned as -9 while returnCode becomes -500, as for a
  // function routine.
  script.code = -9;  // a failing call fails the evaluation
  EXPECT_EQ(callbackForFC(ctx, x, &obj, rsd, nullptr, nullptr, nullptr), -9);
  EXPECT_EQ(ctx->returnCode, -500);
}

// One work cell spans the calls of an evaluation: it is null at index 0, the routine stores
// &script there, and indexes 1 and 2 find that value again.
TEST_F(OlderLeastSquares, PerResidualJacobianKeepsItsCellAcrossTheCalls) {
  OBX_lsq_set_jac_callback_nvec(ctx, perResidual);
  EXPECT_EQ(callbackForGA(ctx, x, &obj, rsd, g, rsdJac, nullptr), 1);
  EXPECT_EQ(script.cells, (std::vector<void *>{nullptr, &script, &script}));
  EXPECT_EQ(rsdJac[1], 11.0);
  script.code = -2;
  EXPECT_EQ(callbackForGA(ctx, x, &obj, rsd, g, rsdJac, nullptr), 0);
}

// Pairs the 64-bit residual form with the plain Jacobian form. With r = (2, 3, 4) and J = (1, 2,
// 3) the gradient is 2 + 6 + 12 = 20.
TEST_F(OlderLeastSquares, VectorFormsGiveHalfTheSquaredNormAndTheResidualGradient) {
  OBX_lsq_set_res_callback64(ctx, vectorResiduals64);
  OBX_lsq_set_jac_callback(ctx, vectorResiduals);
  EXPECT_EQ(callbackForFC(ctx, x, &obj, rsd, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(obj, 0.5 * (4.0 + 9.0 + 16.0));
  EXPECT_EQ(callbackForGA(ctx, x, &obj, rsd, g, rsdJac, nullptr), 1);
  EXPECT_EQ(g[0], 1.0 * 2.0 + 2.0 * 3.0 + 3.0 * 4.0);  // Jᵀr
}

// callbackForNLSR follows the 0-or-negative convention, callbackForNLSRJac the 1-or-0 one. The
// text is not cleared between the two refusals, so both messages are compared in call order.
TEST_F(OlderLeastSquares, ResidualsForTheForwardersNeedTheVectorForm) {
  EXPECT_EQ(callbackForNLSR(ctx, x, rsd, nullptr), -500);
  EXPECT_EQ(callbackForNLSRJac(ctx, x, rsd, rsdJac, nullptr), 0);
  EXPECT_EQ(out.text,
            "ERROR: User routine for vectorial nls residuals undefined.\n"
            "ERROR: User routine for nonlinear least-squares jacobian not defined.\n");
  OBX_lsq_set_res_callback(ctx, vectorResiduals);
  OBX_lsq_set_jac_callback(ctx, vectorResiduals);
  EXPECT_EQ(callbackForNLSR(ctx, x, rsd, nullptr), 0);
  EXPECT_EQ(rsd[1], 3.0);
  EXPECT_EQ(ctx->numFCEvals, 1);
  EXPECT_EQ(callbackForNLSRJac(ctx, x, rsd, rsdJac, nullptr), 1);
  EXPECT_EQ(rsdJac[2], 3.0);
  script.code = -502;
  out.text.clear();
  EXPECT_EQ(callbackForNLSRJac(ctx, x, rsd, rsdJac, nullptr), 0);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(out.text,
            "ERROR: User routine for grad_callback returned -502.\n"
            "       Could not evaluate first derivatives at the current point.\n"
            "       No further progress can be made.\n");
}

// New point.
struct NewPointSeen {
  int calls = 0;
  double obj = 0.0;
  OBX_context *handle = nullptr;
  int code = 0;
};
// Not reset by the fixture, which replaces script alone; the test using it assigns a fresh value
// first.
NewPointSeen seen;

int newpt(OBX_context *ctx, int, int, int, const double *, const double *, double obj,
          const double *, const double *, const double *, void *) {
  seen.calls++;
  seen.obj = obj;
  seen.handle = ctx;
  return seen.code;
}

int olderNewpoint(int request, int, int m, int, int, const double *, const double *,
                  double *obj, double *c, double *objGrad, double *jac, double *, double *,
                  void *) {
  seen.calls++;
  EXPECT_EQ(request, 6);
  EXPECT_EQ(objGrad, nullptr);
  EXPECT_EQ(jac, nullptr);
  *obj = -1.0;  // writes into copies only
  for (int i = 0; i < m; i++) c[i] = -1.0;
  return seen.code;
}

TEST_F(OlderEval, NewPointRoutinesAndTheirCodes) {
  seen = NewPointSeen();
  EXPECT_EQ(callbackForNewPoint(ctx, x, nullptr, c, g, 3.0, jac, nullptr), 0);
  EXPECT_EQ(out.text, "ERROR: User routine for newpt_callback undefined.\n");
  OBX_set_newpoint_callback(ctx, olderNewpoint);
  // The older routine overwrites its c with -1; the 7 must survive because the wrapper hands it a
  // copy.
  c[0] = 7.0;
  EXPECT_EQ(callbackForNewPoint(ctx, x, nullptr, c, g, 3.0, jac, nullptr), 1);
  EXPECT_EQ(c[0], 7.0);
  OBX_set_newpt_callback(ctx, newpt);  // preferred over the older routine
  EXPECT_EQ(callbackForNewPoint(ctx, x, nullptr, c, g, 3.0, jac, nullptr), 1);
  EXPECT_EQ(seen.obj, 3.0);
  EXPECT_EQ(seen.handle, ctx);
  // One call of the older routine and one of newpt: with both installed the older one did not run
  // again.
  EXPECT_EQ(seen.calls, 2);
  out.text.clear();
  ctx->debug = 1;
  // -504 is kept in returnCode; further down -1 becomes -500 with status 5.
  seen.code = -504;
  EXPECT_EQ(callbackForNewPoint(ctx, x, nullptr, c, g, 3.0, jac, nullptr), 0);
  EXPECT_EQ(ctx->returnCode, -504);
  EXPECT_EQ(out.text, "\nEXIT: User routine for newptCallback returned -504.\n");
  out.text.clear();
  seen.code = -1;
  EXPECT_EQ(callbackForNewPoint(ctx, x, nullptr, c, g, 3.0, jac, nullptr), 0);
  EXPECT_EQ(ctx->returnCode, -500);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text,
            "ERROR: User routine for newptCallback returned -1.\n"
            "       User's newpoint operation failed.\n");
}

// Level 2 writes one line per request. Both routines succeed, so the trace is the whole text.
TEST_F(OlderEval, DebugTwoTracesTheRequests) {
  ctx->debug = 2;
  fc();
  ga();
  EXPECT_EQ(out.text,
            "--- Debug: calling back, requesting EVALFC\n"
            "--- Debug: calling back, requesting EVALGA\n");
}

}  // namespace
