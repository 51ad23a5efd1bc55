// The distance objective of mixed-integer node sub-problems: values, gradients (also with
// finite differences) and the Hessian treatment, which never changes the caller's multipliers.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/memory.h"
#include "eval/eval_wrappers.h"
#include "mip/node_eval_data.h"
#include "support/eval_support.h"
#include "support/model_support.h"

namespace {

// Passed as user data to rootPartHess: lambda receives the multipliers the callback was given, and
// hCode is the code it returns, so a test scripts a failure by setting a nonzero value.
struct Seen {
  std::vector<double> lambda;
  int hCode = 0;
};

// Root part: f = x0² x1 (objective), c0 = x0 x1; Hessian pattern (0, 0), (0, 1).
int rootPartFunc(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                 void *) {
  const double *x = req->x;
  *res->obj = x[0] * x[0] * x[1];
  res->c[0] = x[0] * x[1];
  return 0;
}

int rootPartHess(OB_context *ctx, EvalCallback *, const EvalRequest *req, EvalResult *res,
                 void *user) {
  Seen *seen = static_cast<Seen *>(user);
  // Copies app_m + app_n entries, here 1 + 3 = 4 with that of c0 first, because the tests read
  // them after the call has ended.
  seen->lambda.assign(req->lambda, req->lambda + ctx->app_m + ctx->app_n);
  const double *x = req->x;
  const double s = *req->sigma, l = req->lambda[0];
  const double h00 = s * 2.0 * x[1], h01 = s * 2.0 * x[0] + l;
  // Fills either the two stored entries or a product with vec. The product uses h01 twice because
  // the pattern holds one triangle; there is no (1, 1) entry, as f and c0 are both linear in x1.
  if (res->hess) {
    res->hess[0] = h00;
    res->hess[1] = h01;
  } else {
    res->hessVec[0] = h00 * req->vec[0] + h01 * req->vec[1];
    res->hessVec[1] = h01 * req->vec[0];
  }
  return seen->hCode;
}

// A pump sub-problem: root variables x0 (binary) and x1, auxiliary x2; root constraint c0.
class NodeDistance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_new(&root), 0);
    ASSERT_EQ(OB_add_vars(root, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(root, 1, nullptr), 0);
    // The Hessian treatment depends on this type: with 2 the objective's curvature is taken out,
    // while the last test sets 1 and gets it in full.
    root->app_objType = 2;
    root->app_cType[0] = 0;

    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
    allocIntArray(h, &h->mipVarTypes, 3);
    h->mipVarTypes[0] = 2;
    const int cons[1] = {0};
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, rootPartFunc, &cb), 0);
    ASSERT_EQ(OB_set_cb_user_params(h, cb, &seen), 0);
    const int v1[2] = {0, 0}, v2[2] = {0, 1};
    ASSERT_EQ(OB_set_cb_hess(h, cb, 2, v1, v2, rootPartHess), 0);
    node.feasPump = 1;
    node.n = 2;
    node.m = 1;
    node.subN = 3;
    node.subNnzH = 2;
    node.master = root;
    // The node points at the fixture's array, so a test moves the rounded point by writing
    // target[0] and leaves node alone.
    node.roundedPoint = target;
  }
  void TearDown() override { OB_free(&root); }
  // Must run before any evaluation in a test. A null gradient function keeps the same sparsity
  // pattern but leaves the derivatives to finite differences.
  void prepare(bool withGradient) {
    const int gradVars[2] = {0, 1}, jc[2] = {0, 0}, jv[2] = {0, 1};
    ASSERT_EQ(OB_set_cb_grad(h, cb, 2, gradVars, 2, jc, jv, withGradient ? gradient : nullptr),
              0);
    h->hessopt = 1;
    ASSERT_EQ(solveForEval(h), 0);
    h->isMipNodeSub = 1;  // a node sub-context carries the patterns its master assembled
  }
  static int gradient(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                      void *) {
    res->objGrad[0] = 2.0 * req->x[0] * req->x[1];
    res->objGrad[1] = req->x[0] * req->x[0];
    res->jac[0] = req->x[1];
    res->jac[1] = req->x[0];
    return 0;
  }
  // Returns 1 on success and 0 when the callback fails; the callback's code is then found in
  // returnCode.
  int hessian(int request, double *values) {
    return callbackForH(h, request, x, lambda, nullptr, nullptr, nullptr, nullptr, values,
                        nullptr, &node);
  }

  OB_context *root = nullptr;
  ModelContext h;
  EvalCallback *cb = nullptr;
  Seen seen;
  NODEevalData node = {};
  double target[2] = {0.0, 0.0};
  double x[3] = {0.25, 4.0, 0.5};
  double lambda[4] = {0.75, 0.0, 0.0, 0.0};
  double obj = 0.0;
  double c[1] = {};
  double g[3] = {};
};

TEST_F(NodeDistance, PumpObjectiveReplacesTheObjective) {
  prepare(true);
  EXPECT_EQ(callbackForFC(h, x, &obj, c, g, nullptr, &node), 0);
  // x2 gives 0.5 and x0 its distance |0.25 - 0| = 0.25. The root objective is 0.25 here too, so it
  // takes the second call, with distance |0.25 - 1| = 0.75, to tell the two apart.
  EXPECT_DOUBLE_EQ(obj, 0.5 + 0.25);
  EXPECT_DOUBLE_EQ(c[0], 1.0);
  target[0] = 1.0;
  EXPECT_EQ(callbackForFC(h, x, &obj, c, g, nullptr, &node), 0);
  EXPECT_DOUBLE_EQ(obj, 0.5 + 0.75);
  EXPECT_EQ(callbackForGA(h, x, &obj, c, g, h->app_jac, &node), 1);
  // x0 lies below its target 1, hence slope -1; x1 has no distance term and the auxiliary enters
  // with slope 1.
  EXPECT_EQ(std::vector<double>(g, g + 3), (std::vector<double>{-1.0, 0.0, 1.0}));
}

TEST_F(NodeDistance, SlackObjectiveSumsTheAuxiliaries) {
  prepare(true);
  node.feasPump = 0;
  node.feasSlack = 1;
  EXPECT_EQ(callbackForFC(h, x, &obj, c, g, nullptr, &node), 0);
  EXPECT_DOUBLE_EQ(obj, 0.5);
  EXPECT_EQ(callbackForGA(h, x, &obj, c, g, h->app_jac, &node), 1);
  EXPECT_EQ(std::vector<double>(g, g + 3), (std::vector<double>{0.0, 0.0, 1.0}));
}

TEST_F(NodeDistance, DifferencedCallbacksKeepTheDistanceGradient) {
  prepare(false);
  EXPECT_EQ(evalGradient(h, x, &obj, c, g, h->app_jac, nullptr, nullptr, nullptr, &node), 0);
  // The root objective's gradient would be (2, 0.0625, 0). The distance slope is +1 because 0.25
  // lies above the target 0.
  EXPECT_EQ(std::vector<double>(g, g + 3), (std::vector<double>{1.0, 0.0, 1.0}));
  EXPECT_NEAR(h->app_jac[0] + h->app_jac[1], 4.25, 1e-6);  // the constraint is still differenced
}

TEST_F(NodeDistance, HessianLosesTheRootObjectiveCurvature) {
  prepare(true);
  double values[2] = {};
  const std::vector<double> before(lambda, lambda + 4);
  EXPECT_EQ(hessian(EVALH, values), 1);
  // Enlarging the multipliers by 1e20 drowns the objective once the result is scaled back: entry
  // (0, 0) becomes 8 / 1e20 = 8e-20 and entry (0, 1) becomes (0.5 + 0.75e20) / 1e20, about 0.75.
  EXPECT_EQ(seen.lambda[0], 0.75 * 1e20);
  EXPECT_NEAR(values[0], 0.0, 1e-18);
  EXPECT_NEAR(values[1], 0.75, 1e-15);
  EXPECT_EQ(std::vector<double>(lambda, lambda + 4), before);
}

TEST_F(NodeDistance, AFailedHessianLeavesTheCallersMultipliers) {
  prepare(true);
  seen.hCode = -502;
  double values[2] = {};
  const std::vector<double> before(lambda, lambda + 4);
  // The callback fails while the multipliers are enlarged, so they have to be back at their old
  // values on the error path as well.
  EXPECT_EQ(hessian(EVALH, values), 0);
  EXPECT_EQ(h->returnCode, -502);
  EXPECT_EQ(std::vector<double>(lambda, lambda + 4), before);
}

TEST_F(NodeDistance, WithoutCurvedConstraintMultipliersTheHessianIsZero) {
  prepare(true);
  // With a zero multiplier, scaling cannot outweigh the objective, whose entries would be 8 and
  // 0.5; the result has to be exactly zero instead.
  lambda[0] = 0.0;
  double values[2] = {};
  EXPECT_EQ(hessian(EVALH, values), 1);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[1], 0.0);
}

TEST_F(NodeDistance, ALinearRootObjectiveOrNoObjectiveFactorLeavesTheHessian) {
  prepare(true);
  double values[2] = {};
  // Without the objective there is no curvature to remove, so the callback sees the plain
  // multiplier 0.75.
  EXPECT_EQ(hessian(EVALH_NO_F, values), 1);
  EXPECT_EQ(seen.lambda[0], 0.75);
  EXPECT_EQ(values[1], 0.75);
  root->app_objType = 1;
  EXPECT_EQ(hessian(EVALH, values), 1);
  // The full root Hessian with objective factor 1: 2 * 4 = 8 and 2 * 0.25 + 0.75.
  EXPECT_EQ(values[0], 8.0);
  EXPECT_EQ(values[1], 0.5 + 0.75);
}

}  // namespace
