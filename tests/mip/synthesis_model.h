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

#include <atomic>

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

// The model as the serial mixed-integer methods' tests use it: branch and bound (mip_method 4),
// declared convex, with the node log (outlev 2).
inline void defineForSerialMethods(OB_context *h) {
  defineModel(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 4), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "convex", 1), 0);
}

// ---- The same model through the older interface ----
// Variables x0, x1, x2, b3, b4, b5 and rows c0..c5 as above; one routine evaluates the whole
// objective and every row. The routines check the user pointer against olderRecord.user and
// count how many of them run at the same time.

struct OlderRecord {
  void *user = nullptr;
  std::atomic<int> evaluations{0};
  std::atomic<int> hessianValues{0};
  std::atomic<int> hessianProducts{0};
  std::atomic<int> wrongUser{0};
  std::atomic<int> wrongSize{0};
  std::atomic<int> active{0};
  std::atomic<int> mostActive{0};
};

inline OlderRecord *olderRecord = nullptr;

constexpr int kOlderN = 6;
constexpr int kOlderM = 6;
constexpr int kOlderNnzJ = 16;
constexpr int kOlderNnzH = 3;

// Counts one evaluation for its lifetime.
class OlderVisit {
 public:
  OlderVisit(int n, int m, void *user) : r_(olderRecord) {
    if (r_ == nullptr) return;
    r_->evaluations++;
    if (user != r_->user) r_->wrongUser++;
    if (n != kOlderN || m != kOlderM) r_->wrongSize++;
    const int now = ++r_->active;
    int most = r_->mostActive.load();
    while (now > most && !r_->mostActive.compare_exchange_weak(most, now)) {
    }
  }
  ~OlderVisit() {
    if (r_ != nullptr) r_->active--;
  }
  OlderVisit(const OlderVisit &) = delete;
  OlderVisit &operator=(const OlderVisit &) = delete;

 private:
  OlderRecord *r_;
};

inline int olderFunctions(int, int n, int m, int, int, const double *x, const double *,
                          double *obj, double *c, double *, double *, double *, double *,
                          void *user) {
  OlderVisit visit(n, m, user);
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  *obj = 5 * x[3] + 6 * x[4] + 8 * x[5] + 10 * x[0] - 7 * x[2] - 18 * log(v) - 19.2 * log(u) + 10;
  c[0] = 0.8 * log(v) + 0.96 * log(u) - 0.8 * x[2];
  c[1] = log(v) + 1.2 * log(u) - x[2] - 2 * x[5];
  c[2] = x[1] - x[0];
  c[3] = x[1] - 2 * x[3];
  c[4] = x[0] - x[1] - 2 * x[4];
  c[5] = x[3] + x[4];
  return 0;
}

inline int olderGradients(int, int n, int m, int, int, const double *x, const double *,
                          double *, double *, double *objGrad, double *jac, double *, double *,
                          void *user) {
  OlderVisit visit(n, m, user);
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  const double g[kOlderN] = {10 - 19.2 / u, -18 / v + 19.2 / u, -7, 5, 6, 8};
  for (int j = 0; j < kOlderN; j++) objGrad[j] = g[j];
  // In the order of olderJacCons / olderJacVars.
  const double values[kOlderNnzJ] = {0.96 / u, 0.8 / v - 0.96 / u, -0.8,
                                     1.2 / u,  1.0 / v - 1.2 / u,  -1, -2,
                                     -1, 1,    1, -2,              1, -1, -2,
                                     1, 1};
  for (int k = 0; k < kOlderNnzJ; k++) jac[k] = values[k];
  return 0;
}

// Upper triangle (0,0), (0,1), (1,1) of the Hessian of the Lagrangian, or its product with
// hessVector (overwritten).
inline int olderHessian(int request, int n, int m, int, int, const double *x,
                        const double *lambda, double *, double *, double *, double *,
                        double *hess, double *hessVector, void *user) {
  OlderVisit visit(n, m, user);
  const double u = x[0] - x[1] + 1.0, v = x[1] + 1.0;
  if (u <= 0.0 || v <= 0.0) return -1;
  const double q = 1.0 / (u * u), p = 1.0 / (v * v);
  const double sigma = request == EVALH || request == EVALHV ? 1.0 : 0.0;
  const double uWeight = sigma * (-19.2) + lambda[0] * 0.96 + lambda[1] * 1.2;
  const double vWeight = sigma * (-18.0) + lambda[0] * 0.8 + lambda[1] * 1.0;
  const double h00 = -uWeight * q, h01 = uWeight * q, h11 = -uWeight * q - vWeight * p;
  if (olderRecord != nullptr) {
    if (request == EVALH || request == EVALH_NO_F)
      olderRecord->hessianValues++;
    else
      olderRecord->hessianProducts++;
  }
  if (request == EVALH || request == EVALH_NO_F) {
    hess[0] = h00;
    hess[1] = h01;
    hess[2] = h11;
  } else {
    const double d0 = hessVector[0], d1 = hessVector[1];
    for (int j = 0; j < kOlderN; j++) hessVector[j] = 0.0;
    hessVector[0] = h00 * d0 + h01 * d1;
    hessVector[1] = h01 * d0 + h11 * d1;
  }
  return 0;
}

// The 64-bit index forms of the same routines.
inline int olderFunctions64(int r, int n, int m, int64_t, int64_t, const double *x,
                            const double *l, double *obj, double *c, double *g, double *j,
                            double *h, double *hv, void *user) {
  return olderFunctions(r, n, m, kOlderNnzJ, kOlderNnzH, x, l, obj, c, g, j, h, hv, user);
}
inline int olderGradients64(int r, int n, int m, int64_t, int64_t, const double *x,
                            const double *l, double *obj, double *c, double *g, double *j,
                            double *h, double *hv, void *user) {
  return olderGradients(r, n, m, kOlderNnzJ, kOlderNnzH, x, l, obj, c, g, j, h, hv, user);
}
inline int olderHessian64(int r, int n, int m, int64_t, int64_t, const double *x,
                          const double *l, double *obj, double *c, double *g, double *j,
                          double *h, double *hv, void *user) {
  return olderHessian(r, n, m, kOlderNnzJ, kOlderNnzH, x, l, obj, c, g, j, h, hv, user);
}

// Defines the model (objective and nonlinear rows marked convex) without any routine.
inline int defineOlderModel(OBX_context *ctx) {
  const int types[kOlderN] = {0, 0, 0, 2, 2, 2};
  const double lo[kOlderN] = {0, 0, 0, 0, 0, 0};
  const double up[kOlderN] = {2, 2, 1, 1, 1, 1};
  const int cType[kOlderM] = {0, 0, 1, 1, 1, 1};
  const int cFnType[kOlderM] = {1, 1, 1, 1, 1, 1};
  const double inf = 1e20;
  const double cLo[kOlderM] = {0, -2, -inf, -inf, -inf, -inf};
  const double cUp[kOlderM] = {inf, inf, 0, 0, 0, 1};
  const int jacCons[kOlderNnzJ] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5};
  const int jacVars[kOlderNnzJ] = {0, 1, 2, 0, 1, 2, 5, 0, 1, 1, 3, 0, 1, 4, 3, 4};
  const int hessRows[kOlderNnzH] = {0, 0, 1};
  const int hessCols[kOlderNnzH] = {0, 1, 1};
  return OBX_mip_init_problem(ctx, kOlderN, 0, 0, 1, types, lo, up, kOlderM, cType, cFnType,
                              cLo, cUp, kOlderNnzJ, jacVars, jacCons, kOlderNnzH, hessRows,
                              hessCols, nullptr, nullptr);
}

}  // namespace synthesis
