// A process-synthesis MINLP through the public interface, for the tests of the branch and bound
// methods: 3 continuous variables x0..x2 (x0, x1 in [0, 2], x2 in [0, 1]) and 3 binaries
// b3..b5; u = x0 - x1 + 1, v = x1 + 1:
//   min 5 b3 + 6 b4 + 8 b5 + 10 x0 - 7 x2 - 18 ln v - 19.2 ln u + 10
//   0.8 ln v + 0.96 ln u - 0.8 x2 >= 0
//   ln v + 1.2 ln u - x2 - 2 b5 >= -2
//   x1 - x0 <= 0,  x1 - 2 b3 <= 0,  x0 - x1 - 2 b4 <= 0,  b3 + b4 <= 1
// Its optimum 6.0097589 has b4 = 1 and x0 = 1.3010, x1 = 0, x2 = 1. The model is convex.
#pragma once

#include <gtest/gtest.h>
#include <math.h>

#include "ombrix.h"

namespace synthesis {

constexpr double kOptimum = 6.0097589;

inline int synthesisFunctions(OB_context *, EvalCallback *, const EvalRequest *req,
                              EvalResult *res, void *) {
  const double *x = req->x;
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  *res->obj = -18.0 * log(v) - 19.2 * log(u);
  res->c[0] = 0.8 * log(v) + 0.96 * log(u);
  res->c[1] = log(v) + 1.2 * log(u);
  return 0;
}

inline int synthesisGradients(OB_context *, EvalCallback *, const EvalRequest *req,
                              EvalResult *res, void *) {
  const double *x = req->x;
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  res->objGrad[0] = -19.2 / u;
  res->objGrad[1] = -18.0 / v + 19.2 / u;
  res->jac[0] = 0.96 / u;            // c0, x0
  res->jac[1] = 0.8 / v - 0.96 / u;  // c0, x1
  res->jac[2] = 1.2 / u;             // c1, x0
  res->jac[3] = 1.0 / v - 1.2 / u;   // c1, x1
  return 0;
}

inline int synthesisHessian(OB_context *, EvalCallback *, const EvalRequest *req,
                            EvalResult *res, void *) {
  const double *x = req->x;
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  const double q = 1.0 / (u * u), p = 1.0 / (v * v);
  const double sigma = req->sigma ? *req->sigma : 1.0;
  const double l0 = req->lambda[0], l1 = req->lambda[1];
  // d²(a ln u) = a q [-1 1; 1 -1]; d²(b ln v) = -b p at (x1, x1).
  const double uWeight = sigma * (-19.2) + l0 * 0.96 + l1 * 1.2;
  const double vWeight = sigma * (-18.0) + l0 * 0.8 + l1 * 1.0;
  if (req->type == EVALH || req->type == EVALH_NO_F) {
    res->hess[0] = -uWeight * q;
    res->hess[1] = uWeight * q;
    res->hess[2] = -uWeight * q - vWeight * p;
  } else {
    const double *d = req->vec;
    res->hessVec[0] = -uWeight * q * d[0] + uWeight * q * d[1];
    res->hessVec[1] = uWeight * q * d[0] + (-uWeight * q - vWeight * p) * d[1];
  }
  return 0;
}

// The model alone: variables, rows, objective and the callback with exact derivatives.
inline void defineModel(OB_context *h) {
  ASSERT_EQ(OB_add_vars(h, 6, nullptr), 0);
  const double lo[6] = {0, 0, 0, 0, 0, 0};
  const double up[6] = {2, 2, 1, 1, 1, 1};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  for (int j = 3; j < 6; j++) ASSERT_EQ(OB_set_var_type(h, j, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_add_cons(h, 6, nullptr), 0);
  const double inf = 1e20;
  const double cLo[6] = {0, -2, -inf, -inf, -inf, -inf};
  const double cUp[6] = {inf, inf, 0, 0, 0, 1};
  ASSERT_EQ(OB_set_con_lobnds_all(h, cLo), 0);
  ASSERT_EQ(OB_set_con_upbnds_all(h, cUp), 0);
  const int cons[12] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5};
  const int vars[12] = {2, 2, 5, 1, 0, 1, 3, 0, 1, 4, 3, 4};
  const double coefs[12] = {-0.8, -1, -2, 1, -1, 1, -2, 1, -1, -2, 1, 1};
  ASSERT_EQ(OB_add_con_linear_struct(h, 12, cons, vars, coefs), 0);
  const int objVars[5] = {3, 4, 5, 0, 2};
  const double objCoefs[5] = {5, 6, 8, 10, -7};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 5, objVars, objCoefs), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 10.0), 0);
  const int nlCons[2] = {0, 1};
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 1, 2, nlCons, synthesisFunctions, &cb), 0);
  const int gradVars[2] = {0, 1}, jc[4] = {0, 0, 1, 1}, jv[4] = {0, 1, 0, 1};
  ASSERT_EQ(OB_set_cb_grad(h, cb, 2, gradVars, 4, jc, jv, synthesisGradients), 0);
  const int h1[3] = {0, 0, 1}, h2[3] = {0, 1, 1};
  ASSERT_EQ(OB_set_cb_hess(h, cb, 3, h1, h2, synthesisHessian), 0);
}

}  // namespace synthesis
