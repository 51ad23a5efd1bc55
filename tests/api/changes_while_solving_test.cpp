// Model changes attempted from an evaluation callback while a solve runs on the context: every
// kind is refused with its message and leaves the model, the solve's arrays and its state as
// they were; reading the model stays allowed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "eval/eval_wrappers.h"
#include "support/model_support.h"
#include "support/solve_standin.h"

namespace {

// One row of the table: change makes a single API call from inside the evaluation callback, and
// what it returns ends up in Attempt::changeCode. The name in call can differ from the function
// that change uses: the VariableBound row calls OB_set_var_lobnd, but its refusal must name
// OB_set_var_lobnds. The test registers tryingFunc, solves, and compares the outcome with the row
// once the solve has returned.
struct ChangeCase {
  const char *name;
  const char *call;  // the name the refusal gives
  std::function<int(OB_context *, EvalCallback *)> change;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on a
// failure instead of the bytes of the struct.
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

// What the callback saw when it tried the change during the solve.
struct Attempt {
  // Set before the solve starts; the row must outlive it, because tryingFunc dereferences this
  // pointer.
  const ChangeCase *row = nullptr;
  // Filled by OB_add_eval_callback, so a row can aim its change at the very callback that is being
  // evaluated.
  EvalCallback *cb = nullptr;
  bool tried = false;
  int changeCode = 0;
  // Starts at -1 so that a 0 can only come from the getter. In the same way changeCode starts at
  // 0, which cannot pass for the expected -515.
  int readCode = -1;
};

// f = x0^2 + x1^2, c0 = x0 x1; the first evaluation also tries the change and reads bounds.
int tryingFunc(OB_context *ctx, EvalCallback *, const EvalRequest *req, EvalResult *res,
               void *user) {
  // The pointer given to OB_set_cb_user_params arrives here as user, so the tests must register an
  // Attempt and nothing else.
  Attempt *a = static_cast<Attempt *>(user);
  if (!a->tried) {
    // Marked before the change runs, so an evaluation started from within the change could not try
    // it a second time.
    a->tried = true;
    a->changeCode = a->row->change(ctx, a->cb);
    // Room for exactly two bounds: a model used with this callback must have two variables.
    double lo[2];
    // The read comes after the refused change, so it also shows that the refusal does not block
    // getters.
    a->readCode = OB_get_var_lobnds_all(ctx, lo);
  }
  // The values are computed as usual whatever the change returned, so the refusal reaches the
  // solve only through what the API call itself did.
  const double *x = req->x;
  *res->obj = x[0] * x[0] + x[1] * x[1];
  res->c[0] = x[0] * x[1];
  return 0;
}

// Derivatives of the functions in tryingFunc; the two jac entries are those of c0 = x0 x1 by x0
// and by x1. At (1, 2) this gives objGrad {2, 4} and jac {2, 1}.
int exactGrad(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  const double *x = req->x;
  res->objGrad[0] = 2.0 * x[0];
  res->objGrad[1] = 2.0 * x[1];
  res->jac[0] = x[1];
  res->jac[1] = x[0];
  return 0;
}

// Exists so that the OtherCallback row has a valid function to pass.
int noNewPoint(OB_context *, const double *, const double *, void *) { return 0; }

class ChangeWhileSolving : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeWhileSolving, IsRefusedAndLeavesTheSolveIntact) {
  ModelContext h;
  Attempt attempt;
  attempt.row = &GetParam();
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  const int con[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, con, tryingFunc, &attempt.cb), 0);
  ASSERT_EQ(OB_set_cb_grad(h, attempt.cb, -1, nullptr, -2, nullptr, nullptr, exactGrad), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, attempt.cb, &attempt), 0);
  const double start[2] = {1.0, 2.0};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  // Drops whatever the setup printed, so the exact comparison after the solve sees only the
  // refusal.
  h.takeOutput();

  // Declared outside the lambda because the results are compared after OB_solve has returned.
  std::vector<double> objGrad, jac;
  SolveStandIn driver;
  // The lambda plays the part of the solve and captures locals by reference, so they must stay
  // alive until OB_solve returns. An ASSERT inside it leaves only the lambda, not the test.
  driver.onSolve = [&](OBX_context *ctx) {
    // The driver's view of the problem, held for the whole solve.
    ctx->solving = 1;
    // Sizes and pointers are taken before the first evaluation and not read again. If the
    // AddVariables row were let through and moved the arrays, the later evaluation would work on
    // stale pointers.
    const int32_t n = ctx->app_n;
    const int64_t nnzJ = ctx->app_nnzJ;
    double *x = ctx->app_x;
    double *c = ctx->app_c;
    double *g = ctx->app_objGrad;
    double *J = ctx->app_jac;
    const int32_t returnCode = ctx->returnCode;
    // This evaluation runs tryingFunc, so the change is attempted here, with the solving flag
    // already set.
    ASSERT_EQ(callbackForFC(ctx, x, &ctx->app_obj, c, g, J, nullptr), 0);
    // The refusal goes back to the caller of the API function and must not replace the return code
    // kept in the context.
    EXPECT_EQ(ctx->returnCode, returnCode);
    // Evaluating the gradient after the attempt shows that the callback's derivative setup still
    // works.
    ASSERT_EQ(evalGradient(ctx, x, &ctx->app_obj, c, g, J, nullptr, nullptr, nullptr, nullptr), 0);
    objGrad.assign(g, g + n);
    jac.assign(J, J + nnzJ);
    // Set by hand above, so it is also cleared by hand.
    ctx->solving = 0;
  };
  ASSERT_EQ(OB_solve(h), 0);

  ASSERT_TRUE(attempt.tried);
  EXPECT_EQ(attempt.changeCode, -515);
  EXPECT_EQ(h.takeOutput(),
            std::string("ERROR: Cannot call ") + GetParam().call + "() while solving.\n");
  EXPECT_EQ(attempt.readCode, 0);
  EXPECT_EQ(h->inputError, 0);
  // The AddVariables row asks for 1000 more variables, so a change that got through would leave
  // 1002.
  EXPECT_EQ(h->app_n, 2);
  EXPECT_EQ(h->app_m, 1);
  // The CallbackRegistration row would make this 2.
  EXPECT_EQ(h->modelInstance->numCallbacks, 1);
  // The CallbackMode row asks for mode 2, so the initial setting must still be there.
  EXPECT_EQ(attempt.cb->gradopt, kGradoptFollowOption);
  // With x = (1, 2): 2 * 1 = 2 and 2 * 2 = 4 for the objective, then x1 = 2 and x0 = 1 for the
  // constraint.
  EXPECT_EQ(objGrad, (std::vector<double>{2.0, 4.0}));
  EXPECT_EQ(jac, (std::vector<double>{2.0, 1.0}));
}

// Rows that call a function for a single entry expect the name of the array function in the
// message, for example OB_add_con_constants for OB_add_con_constant.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangeWhileSolving,
    ::testing::Values(
        ChangeCase{"AddVariables", "OB_add_vars",
                   [](OB_context *c, EvalCallback *) { return OB_add_vars(c, 1000, nullptr); }},
        ChangeCase{"VariableBound", "OB_set_var_lobnds",
                   [](OB_context *c, EvalCallback *) { return OB_set_var_lobnd(c, 0, -1.0); }},
        ChangeCase{"AllVariableScalings", "OB_set_var_scalings_all",
                   [](OB_context *c, EvalCallback *) {
                     return OB_set_var_scalings_all(c, kOnes, nullptr);
                   }},
        ChangeCase{"AddConstraints", "OB_add_cons",
                   [](OB_context *c, EvalCallback *) { return OB_add_cons(c, 1, nullptr); }},
        ChangeCase{"ConstraintBound", "OB_set_con_eqbnds",
                   [](OB_context *c, EvalCallback *) { return OB_set_con_eqbnd(c, 0, 1.0); }},
        ChangeCase{"ConstraintConstant", "OB_add_con_constants",
                   [](OB_context *c, EvalCallback *) { return OB_add_con_constant(c, 0, 1.0); }},
        ChangeCase{"ObjectiveGoal", "OB_set_obj_goal",
                   [](OB_context *c, EvalCallback *) { return OB_set_obj_goal(c, 1); }},
        ChangeCase{"ObjectiveConstantChange", "OB_chg_obj_constant",
                   [](OB_context *c, EvalCallback *) { return OB_chg_obj_constant(c, 2.0); }},
        ChangeCase{"LinearStructure", "OB_add_con_linear_struct",
                   [](OB_context *c, EvalCallback *) {
                     return OB_add_con_linear_term(c, 0, 1, 3.0);
                   }},
        ChangeCase{"QuadraticStructure", "OB_add_obj_quadratic_struct",
                   [](OB_context *c, EvalCallback *) {
                     return OB_add_obj_quadratic_term(c, 0, 1, 1.0);
                   }},
        ChangeCase{"Residuals", "OB_add_rsds",
                   [](OB_context *c, EvalCallback *) { return OB_add_rsds(c, 1, nullptr); }},
        ChangeCase{"CallbackRegistration", "OB_add_eval_callback_one",
                   [](OB_context *c, EvalCallback *) {
                     EvalCallback *other = nullptr;
                     return OB_add_eval_callback_one(c, -1, tryingFunc, &other);
                   }},
        ChangeCase{"CallbackPattern", "OB_set_cb_hess",
                   [](OB_context *c, EvalCallback *cb) {
                     return OB_set_cb_hess(c, cb, 1, kVar0, kVar1, nullptr);
                   }},
        ChangeCase{"CallbackMode", "OB_set_cb_gradopt",
                   [](OB_context *c, EvalCallback *cb) { return OB_set_cb_gradopt(c, cb, 2); }},
        ChangeCase{"CallbackSteps", "OB_set_cb_relstepsizes",
                   [](OB_context *c, EvalCallback *cb) {
                     return OB_set_cb_relstepsize(c, cb, 0, 1e-4);
                   }},
        ChangeCase{"OtherCallback", "OB_set_newpt_callback",
                   [](OB_context *c, EvalCallback *) {
                     return OB_set_newpt_callback(c, noNewPoint, nullptr);
                   }},
        ChangeCase{"ComplementarityPairs", "OB_set_compcons",
                   [](OB_context *c, EvalCallback *) {
                     const int type[1] = {0};
                     return OB_set_compcons(c, 1, type, kVar0, kVar1);
                   }},
        ChangeCase{"Solve", "OB_solve", [](OB_context *c, EvalCallback *) { return OB_solve(c); }}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The same refusal under the real solve driver, which holds the context mutex while the
// callback runs; once the solve has ended the change is accepted again.
TEST(ChangeDuringDriverSolve, IsRefusedWhileSolvingAndAcceptedAfterwards) {
  ModelContext h;
  // A local row instead of a parameter; it is declared in the test body so that it outlives
  // OB_solve, which reaches it through attempt.row.
  const ChangeCase row{"VariableBound", "OB_set_var_lobnds",
                       [](OB_context *c, EvalCallback *) { return OB_set_var_lobnd(c, 0, -1.0); }};
  Attempt attempt;
  attempt.row = &row;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  const int con[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, con, tryingFunc, &attempt.cb), 0);
  ASSERT_EQ(OB_set_cb_grad(h, attempt.cb, -1, nullptr, -2, nullptr, nullptr, exactGrad), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, attempt.cb, &attempt), 0);
  const double start[2] = {1.0, 2.0};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  // The refused change must not make the solve itself fail.
  EXPECT_EQ(OB_solve(h), 0);
  ASSERT_TRUE(attempt.tried);
  EXPECT_EQ(attempt.changeCode, -515);
  EXPECT_EQ(attempt.readCode, 0);
  // Searched for rather than compared whole, because the output is not emptied before the solve
  // and may hold other text.
  EXPECT_NE(h.takeOutput().find("ERROR: Cannot call OB_set_var_lobnds() while solving.\n"),
            std::string::npos);
  // No lambda resets the flag here, so this checks that OB_solve clears it.
  EXPECT_EQ(h->solving, 0);
  // The same call with the same arguments as during the solve: only the solving state can have
  // been the reason for the refusal.
  EXPECT_EQ(OB_set_var_lobnd(h, 0, -1.0), 0);
}

}  // namespace
