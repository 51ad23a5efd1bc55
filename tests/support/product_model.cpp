/*
 * Builds two small callback models on two existing variables, with routines that misbehave in
 * chosen ways. In the first, the routines count calls and note inputs in a caller's record, which
 * also switches failures and undefined derivatives on. The second adds an error to one gradient
 * entry. In both, the user pointer carries the caller's data into the routines, so that data must
 * outlive the solves.
 */
#include "support/product_model.h"

#include "support/test_constants.h"

namespace {

int functions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  ProductModelRecord *r = static_cast<ProductModelRecord *>(user);
  r->fcCalls++;
  *res->obj = req->x[0] * req->x[0] + req->x[1] * req->x[1];
  res->c[0] = req->x[0] * req->x[1];
  // The values are written before the code is chosen, so even a failing call leaves f and c0
  // filled.
  return req->x[0] == 1.0 && req->x[1] == 2.0 ? 0 : r->fcCode;
}

int gradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  ProductModelRecord *r = static_cast<ProductModelRecord *>(user);
  r->gaCalls++;
  r->gradientX0 = req->x[0];
  res->objGrad[0] = 2 * req->x[0];
  res->objGrad[1] = 2 * req->x[1];
  res->jac[0] = req->x[1];
  res->jac[1] = req->x[0];
  // The return code stays 0, so only the numbers tell the caller of the undefined entries.
  if (r->undefinedDerivatives) res->objGrad[1] = res->jac[0] = kNan;
  return 0;
}

int hessians(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  static_cast<ProductModelRecord *>(user)->hessLambda = req->lambda[0];
  // Product requests fill hessVec and the others hess; both have the undefined first component.
  if (req->type == EVALHV || req->type == EVALHV_NO_F) {
    res->hessVec[0] = kNan;
    res->hessVec[1] = 1.0;
  } else {
    res->hess[0] = kNan;
    res->hess[1] = 2.0;
  }
  return 0;
}

int plainFunctions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  *res->obj = req->x[0] * req->x[0] + req->x[1] * req->x[1];
  res->c[0] = req->x[0] * req->x[1];
  return 0;
}

int offsetGradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                    void *user) {
  const double *x = req->x;
  res->objGrad[0] = 2.0 * x[0] + *static_cast<double *>(user);
  res->objGrad[1] = 2.0 * x[1];
  res->jac[0] = x[1];
  res->jac[1] = x[0];
  return 0;
}

}  // namespace

// The constraint must be the model's first, since index 0 is used below. A failed ASSERT leaves
// only this helper, and the caller runs on.
void addProductModel(OB_context *h, ProductModelRecord *record, EvalCallback **cb) {
  int i = -1;
  ASSERT_EQ(OB_add_con(h, &i), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
  const int cons[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, functions, cb), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, *cb, record), 0);
  const int gradVars[2] = {0, 1}, jc[2] = {0, 0}, jv[2] = {0, 1};
  ASSERT_EQ(OB_set_cb_grad(h, *cb, 2, gradVars, 2, jc, jv, gradients), 0);
  const int h1[2] = {0, 1}, h2[2] = {0, 1};
  ASSERT_EQ(OB_set_cb_hess(h, *cb, 2, h1, h2, hessians), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "scale", 0), 0);
}

void addOffsetGradientModel(OB_context *h, double *gradientError) {
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  const int con[1] = {0};
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, con, plainFunctions, &cb), 0);
  // The negative counts with null index arrays select dense patterns, so offsetGradients fills
  // both gradient and both Jacobian entries in variable order.
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, -2, nullptr, nullptr, offsetGradients), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, cb, gradientError), 0);
}
