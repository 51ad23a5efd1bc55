// The Hybrid QG method (mip_method 2): convex MINLPLib models solved to their optima with the
// method's node lines, the rows that the master receives, a linear model without root
// linearizations, and a failed evaluation.
#include <float.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <math.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "api/eval_callback.h"
#include "core/context_lock.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "mip/hqg.h"
#include "mip/lincons_store.h"
#include "mip/minlp.h"
#include "mip_test_model.h"
#include "support/model_support.h"
#include "support/test_support.h"
#include "synthesis_model.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// MINLPLib ex1223a: x0..x2 continuous in [0, 10], y3..y6 binary,
//   min (y3-1)^2 + (y4-2)^2 + (y5-1)^2 - ln(y6+1) + (x0-1)^2 + (x1-2)^2 + (x2-3)^2
//   y3+y4+y5+x0+x1+x2 <= 5,  y5^2+x0^2+x1^2+x2^2 <= 5.5,  y3+x0 <= 1.2,  y4+x1 <= 1.8,
//   y5+x2 <= 2.5,  y6+x0 <= 1.2,  y4^2+x1^2 <= 1.64,  y5^2+x2^2 <= 4.25,  y4^2+x2^2 <= 4.64.
// The logarithm comes from a callback, the rest from the linear and quadratic structure.
constexpr double kEx1223aOptimum = 4.5795824;

int logFunction(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  *res->obj = -log(req->x[6] + 1.0);
  return 0;
}
int logGradient(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  res->objGrad[0] = -1.0 / (req->x[6] + 1.0);
  return 0;
}
int logHessian(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  const double sigma = req->sigma ? *req->sigma : 1.0;
  const double d = sigma / ((req->x[6] + 1.0) * (req->x[6] + 1.0));
  if (req->type == EVALH || req->type == EVALH_NO_F)
    res->hess[0] = d;
  else
    res->hessVec[6] = d * req->vec[6];
  return 0;
}

void defineEx1223a(OB_context *h) {
  ASSERT_EQ(OB_add_vars(h, 7, nullptr), 0);
  const double lo[7] = {0, 0, 0, 0, 0, 0, 0};
  const double up[7] = {10, 10, 10, 1, 1, 1, 1};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  for (int j = 3; j < 7; j++) ASSERT_EQ(OB_set_var_type(h, j, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_add_cons(h, 9, nullptr), 0);
  const double cUp[9] = {5, 5.5, 1.2, 1.8, 2.5, 1.2, 1.64, 4.25, 4.64};
  ASSERT_EQ(OB_set_con_upbnds_all(h, cUp), 0);
  const int lc[14] = {0, 0, 0, 0, 0, 0, 2, 2, 3, 3, 4, 4, 5, 5};
  const int lv[14] = {3, 4, 5, 0, 1, 2, 3, 0, 4, 1, 5, 2, 6, 0};
  const double lk[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(OB_add_con_linear_struct(h, 14, lc, lv, lk), 0);
  const int qc[10] = {1, 1, 1, 1, 6, 6, 7, 7, 8, 8};
  const int qv[10] = {5, 0, 1, 2, 4, 1, 5, 2, 4, 2};
  const double qk[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(OB_add_con_quadratic_struct(h, 10, qc, qv, qv, qk), 0);
  const int ov[6] = {3, 4, 5, 0, 1, 2};
  const double ol[6] = {-2, -4, -2, -2, -4, -6};
  const double oq[6] = {1, 1, 1, 1, 1, 1};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 6, ov, ol), 0);
  ASSERT_EQ(OB_add_obj_quadratic_struct(h, 6, ov, ov, oq), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 20.0), 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_one(h, -1, logFunction, &cb), 0);
  const int gv[1] = {6};
  ASSERT_EQ(OB_set_cb_grad(h, cb, 1, gv, 0, nullptr, nullptr, logGradient), 0);
  ASSERT_EQ(OB_set_cb_hess(h, cb, 1, gv, gv, logHessian), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "convex", 1), 0);
}

void defineSynthesisForHqg(OB_context *h) { synthesis::defineForSerialMethods(h); }

struct HqgCase {
  const char *name;
  std::function<void(OB_context *)> define;
  double optimum;
};

class HqgSolveTest : public ::testing::TestWithParam<HqgCase> {};

// Node lines of the method: the node count, the active count, and a mark after the objective.
bool hasMarkedLine(const std::string &out, const std::string &mark) {
  const std::regex line("\n[ *] +[0-9]+ +[0-9]+ .* " + mark + "  ");
  return std::regex_search(out, line);
}

TEST_P(HqgSolveTest, ReachesTheKnownOptimum) {
  ModelContext h;
  GetParam().define(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("Ombrix using Hybrid QG method.\n"));
  EXPECT_TRUE(hasMarkedLine(out, "re")) << out;
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, GetParam().optimum, 1e-5 * GetParam().optimum);
}

INSTANTIATE_TEST_SUITE_P(MinlpLib, HqgSolveTest,
                         ::testing::Values(HqgCase{"synthes1", defineSynthesisForHqg,
                                                   synthesis::kOptimum},
                                           HqgCase{"ex1223a", defineEx1223a, kEx1223aOptimum}),
                         [](const auto &info) { return std::string(info.param.name); });

// x in [0, 2], y binary: min 0.8 y + (x - 1)^2 s.t. x - 2 y <= 0.3, (x - 1)^2 - 4 y <= 0.25.
// The quadratic row is inactive at the root relaxation (x, y) = (0.8, 0.25), so with active-set
// multipliers (exactly 0 there) the master does not hold it: y = 0 passes the master, and its
// fixed-integer problem (x <= 0.3 and x >= 0.5) is infeasible. The optimum 0.8 has y = 1, x = 1.
void defineHiddenRow(OB_context *h) {
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const double lo[2] = {0, 0}, up[2] = {2, 1};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_type(h, 1, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  const double cUp[2] = {0.3, -0.75};
  ASSERT_EQ(OB_set_con_upbnds_all(h, cUp), 0);
  const int lc[4] = {0, 0, 1, 1}, lv[4] = {0, 1, 0, 1};
  const double lk[4] = {1, -2, -2, -4};
  ASSERT_EQ(OB_add_con_linear_struct(h, 4, lc, lv, lk), 0);
  const int qc[1] = {1}, qv[1] = {0};
  const double qk[1] = {1};
  ASSERT_EQ(OB_add_con_quadratic_struct(h, 1, qc, qv, qv, qk), 0);
  const int ov[2] = {1, 0};
  const double ol[2] = {0.8, -2.0};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, ov, ol), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 1.0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "convex", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_rootalg", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_feaspump", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_mpec", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_outinterval", 1), 0);
}

// An assignment whose fixed-integer problem is infeasible is marked "ri"; the violated row of
// its feasibility problem (the elastic form on a model copy of the current interface) cuts it
// off, and the search ends at the optimum.
TEST(HqgInfeasibleAssignmentTest, IsMarkedAndCutOff) {
  TempDir dir;
  ModelContext h;
  defineHiddenRow(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_debug", 1), 0);
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", (dir.path() + "/").c_str()), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string out = h.takeOutput();
  EXPECT_TRUE(hasMarkedLine(out, "ri")) << out;
  double obj = 0.0, x[2] = {};
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 0.8, 1e-6);
  ASSERT_EQ(OB_get_var_primal_values_all(h, x), 0);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  // The feasibility linearization went into the master before the node came back.
  EXPECT_THAT(readFile(dir.file("odbg_mip.log")),
              HasSubstr("TBD updated HQG master with MINLP-FR\n"));
}

// A linear model: the master holds the linear rows and the objective row from the start, and
// nothing is evaluated or linearized at the root.
TEST(HqgLinearModelTest, LinearizesNothingAtTheRoot) {
  TempDir dir;
  ModelContext h;
  defineSmallMilp(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_debug", 1), 0);
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", (dir.path() + "/").c_str()), 0);
  const int rc = OB_solve(h);
  EXPECT_EQ(rc, 0);
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0, 1e-7);
  const std::string debug = readFile(dir.file("odbg_mip.log"));
  EXPECT_THAT(debug, Not(HasSubstr("TBD updated HQG master with MINLP-R 0")));
}

// A failed evaluation at the root relaxation point ends the method with -502: the master's
// functions fail once the method runs.
const OB_context *gFailingMaster = nullptr;
int gFailureCode = -1;

int failingSynthesisFunctions(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                              EvalResult *res, void *user) {
  if (ctx == gFailingMaster && ctx->minlp && ctx->minlp->state == kMinlpMethodRunning)
    return gFailureCode;
  return synthesis::synthesisFunctions(ctx, cb, req, res, user);
}

struct EvalFailureCase {
  const char *name;
  int userCode;
  int rc;
};

class HqgEvaluationTest : public ::testing::TestWithParam<EvalFailureCase> {};

TEST_P(HqgEvaluationTest, FailedEvaluationAtTheRootEndsTheMethod) {
  gFailureCode = GetParam().userCode;
  ModelContext h;
  synthesis::defineForSerialMethods(h);
  h->modelInstance->callbacks[0]->funcCallback = failingSynthesisFunctions;
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_feaspump", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_mpec", 0), 0);
  gFailingMaster = h;
  const int rc = OB_solve(h);
  gFailingMaster = nullptr;
  EXPECT_EQ(rc, GetParam().rc);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("Ombrix using Hybrid QG method.\n"));
  EXPECT_THAT(out, HasSubstr("*** Error evaluating functions.\n"));
}

// An evaluation error returns -502; another callback failure the context's code (-500).
INSTANTIATE_TEST_SUITE_P(Codes, HqgEvaluationTest,
                         ::testing::Values(EvalFailureCase{"EvaluationError", -502, -502},
                                           EvalFailureCase{"CallbackFailure", -1, -500}),
                         [](const auto &info) { return std::string(info.param.name); });

// The rows of the master at a point: a problem of the older interface with one linear and three
// nonlinear constraints, x0 integer.
//   c0 = x0 + 2 x1 + 3 (linear)   in [-inf, 10]
//   c1 = x0^2 + x1^2             in [-inf, 4]
//   c2 = x0 x1                   in [1, inf]
//   c3 = x1^2                    in [0.5, 2]
int rowsFunc(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
             double *c, double *, double *, double *, double *, void *) {
  *obj = x[0] * x[0] + x[1];
  c[0] = x[0] + 2.0 * x[1] + 3.0;
  c[1] = x[0] * x[0] + x[1] * x[1];
  c[2] = x[0] * x[1];
  c[3] = x[1] * x[1];
  return 0;
}

class HqgRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    const int types[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS};
    const double xLo[2] = {-5.0, -5.0}, xUp[2] = {5.0, 5.0}, x0[2] = {1.0, 2.0};
    const int cType[4] = {1, 2, 2, 2};
    const double cLo[4] = {-1e20, -1e20, 1.0, 0.5}, cUp[4] = {10.0, 4.0, 1e20, 2.0};
    // Jacobian entries out of constraint order, as a caller may give them.
    const int jacVars[7] = {1, 0, 0, 1, 0, 1, 1}, jacCons[7] = {2, 0, 1, 0, 2, 1, 3};
    ContextLock lock(ctx);
    ASSERT_EQ(initProblem(ctx, 1, 2, 0, 0, 0, types, xLo, xUp, 4, cType, nullptr, cLo, cUp, 7,
                          jacVars, jacCons, 0, nullptr, nullptr, x0, nullptr),
              0);
    allocDoubleArray(ctx, &ctx->app_cConstants, 4);
    ctx->app_cConstants[0] = 3.0;
  }
  void TearDown() override {
    HQGfree(hqg, ctx);
    OBX_free(&ctx);
  }
  // Jacobian values at x in the order of the entries above.
  static std::vector<double> jacobian(const double *x) {
    return {x[0], 1.0, 2.0 * x[0], 2.0, x[1], 2.0 * x[1], 2.0 * x[1]};
  }
  struct Row {
    std::vector<int32_t> cols;
    std::vector<double> values;
    double lo, up;
  };
  // Rows of the master from position first on, in order.
  std::vector<Row> rows(const MINLPlinCons *store, int32_t first) const {
    std::vector<Row> result(MINLPlinConsNumCons(store) - first);
    for (int32_t r = 0; r < static_cast<int32_t>(result.size()); r++) {
      result[r].lo = store->loBnds[first + r];
      result[r].up = store->upBnds[first + r];
    }
    for (int64_t k = 0; k < MINLPlinConsNumNonzeros(store); k++) {
      const int64_t r = store->rowIdx[k] - first;
      if (r < 0) continue;
      result[r].cols.push_back(store->colIdx[k]);
      result[r].values.push_back(store->values[k]);
    }
    return result;
  }
  void create() {
    hqg = nullptr;
    allocMemory(ctx, &hqg, sizeof(HQGdata));
    hqg->context = ctx;
  }

  OBX_context *ctx = nullptr;
  OutputCapture out;
  HQGdata *hqg = nullptr;
};

TEST_F(HqgRowsTest, InitialMasterHoldsTheLinearRowsWithoutTheirConstant) {
  create();
  const double x[2] = {1.0, 2.0}, g[2] = {2.0, 1.0};
  const std::vector<double> jac = jacobian(x);
  MINLPlinCons *master = HQGinitMaster(ctx, hqg, x, g, jac.data(), 3.0);
  hqg->master = master;
  const std::vector<Row> r = rows(master, 0);
  ASSERT_EQ(r.size(), 1u);  // the objective is not linear: no objective row yet
  EXPECT_EQ(r[0].cols, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(r[0].values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(r[0].lo, -1e20);
  EXPECT_EQ(r[0].up, 7.0);
  EXPECT_EQ(hqg->numNonlinCons, 3);
  EXPECT_EQ(hqg->numNonlinNonzeros, 5);
}

TEST_F(HqgRowsTest, LinearizationsSkipZeroMultipliersAndUseInfiniteSides) {
  create();
  const double x[2] = {1.0, 2.0}, g[2] = {2.0, 0.0};
  const std::vector<double> jac = jacobian(x);
  hqg->master = HQGinitMaster(ctx, hqg, x, g, jac.data(), 3.0);
  double c[4];
  double obj;
  rowsFunc(0, 2, 4, 7, 0, x, nullptr, &obj, c, nullptr, nullptr, nullptr, nullptr, nullptr);
  const double lambda[6] = {5.0, 0.0, NAN, -1.0, 0.0, 0.0};  // c1 multiplier exactly 0
  HQGaddLinearizations(ctx, hqg, x, lambda, c, obj, g, jac.data(), hqg->master);
  const std::vector<Row> r = rows(hqg->master, 1);
  ASSERT_EQ(r.size(), 3u);
  // Objective row: 2 y0 - eta <= 2*1 - 3, the zero gradient entry left out.
  EXPECT_EQ(r[0].cols, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(r[0].values, (std::vector<double>{2.0, -1.0}));
  EXPECT_EQ(r[0].lo, -DBL_MAX);
  EXPECT_EQ(r[0].up, -1.0);
  // c2 = x0 x1 >= 1 (NaN multiplier counts): 2 y0 + 1 y1 >= 1 - 2 + 4, in Jacobian order.
  EXPECT_EQ(r[1].cols, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(r[1].values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(r[1].lo, 3.0);
  EXPECT_EQ(r[1].up, DBL_MAX);
  // c3 = x1^2 in [0.5, 2]: 4 y1 within [0.5 - 4 + 8, 2 - 4 + 8].
  EXPECT_EQ(r[2].lo, 4.5);
  EXPECT_EQ(r[2].up, 6.0);
}

TEST_F(HqgRowsTest, FeasibilityLinearizationsOnlyForViolatedNonlinearRows) {
  create();
  const double x[2] = {1.0, 2.0}, g[2] = {2.0, 1.0};
  const std::vector<double> jac = jacobian(x);
  hqg->master = HQGinitMaster(ctx, hqg, x, g, jac.data(), 3.0);
  // c0 (linear) violated: no row; c1 = 5 > 4 violated: a row; c2 = 2 and c3 = 4 > 2.
  const double c[4] = {11.0, 5.0, 2.0, 4.0};
  HQGaddFeasLinearizations(ctx, hqg, x, c, jac.data(), hqg->master);
  const std::vector<Row> r = rows(hqg->master, 1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].cols, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(r[0].lo, -DBL_MAX);
  EXPECT_EQ(r[0].up, 4.0 - 5.0 + 2.0 + 8.0);
  EXPECT_EQ(r[1].cols, (std::vector<int32_t>{1}));
  EXPECT_EQ(r[1].lo, 0.5 - 4.0 + 8.0);
}

}  // namespace
