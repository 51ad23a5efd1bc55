/*
 * Supplies the HS071 functions and first derivatives as plain functions, wraps them in the older
 * callback signature and loads the problem into a context. The index arrays fix the order of the
 * derivative values, so hs071Jacobian must write its entries in the order of kJacVars and
 * kJacCons.
 */
#include "support/hs071.h"

namespace {

const int kJacVars[kHs071NnzJ] = {0, 1, 2, 3, 0, 1, 2, 3};
const int kJacCons[kHs071NnzJ] = {0, 0, 0, 0, 1, 1, 1, 1};
// Upper triangle by rows, 4 + 3 + 2 + 1 = 10 entries.
const int kHessRows[kHs071NnzH] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
const int kHessCols[kHs071NnzH] = {0, 1, 2, 3, 1, 2, 3, 2, 3, 3};

}  // namespace

double hs071Objective(const double *x) { return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2]; }

void hs071Constraints(const double *x, double *c) {
  c[0] = x[0] * x[1] * x[2] * x[3];
  c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
}

void hs071Gradient(const double *x, double *g) {
  g[0] = x[3] * (2.0 * x[0] + x[1] + x[2]);
  g[1] = x[0] * x[3];
  g[2] = x[0] * x[3] + 1.0;
  g[3] = x[0] * (x[0] + x[1] + x[2]);
}

void hs071Jacobian(const double *x, double *jac) {
  jac[0] = x[1] * x[2] * x[3];
  jac[1] = x[0] * x[2] * x[3];
  jac[2] = x[0] * x[1] * x[3];
  jac[3] = x[0] * x[1] * x[2];
  // The sphere row follows the four entries of the product row.
  for (int i = 0; i < kHs071N; i++) jac[4 + i] = 2.0 * x[i];
}

// Ignores the request code and writes values only; the derivative arrays stay untouched.
int hs071Func(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
              double *, double *, double *, double *, void *) {
  *obj = hs071Objective(x);
  hs071Constraints(x, c);
  return 0;
}

int hs071Grad(int, int, int, int, int, const double *x, const double *, double *, double *,
              double *objGrad, double *jac, double *, double *, void *) {
  hs071Gradient(x, objGrad);
  hs071Jacobian(x, jac);
  return 0;
}

int defineHs071(OBX_context *ctx) {
  const double lo[kHs071N] = {1, 1, 1, 1}, up[kHs071N] = {5, 5, 5, 5};
  const int cType[kHs071M] = {1, 1};
  // The 1e20 leaves the product row without an effective upper bound; equal bounds make the sphere
  // row an equality.
  const double cLo[kHs071M] = {25, 40}, cUp[kHs071M] = {1e20, 40};
  const double x0[kHs071N] = {1, 5, 5, 1};
  const int code = OBX_init_problem(ctx, kHs071N, 0, 1, lo, up, kHs071M, cType, cLo, cUp,
                                    kHs071NnzJ, kJacVars, kJacCons, kHs071NnzH, kHessRows,
                                    kHessCols, x0, nullptr);
  // On failure the code goes straight back and no callbacks are set.
  if (code) return code;
  OBX_set_func_callback(ctx, hs071Func);
  OBX_set_grad_callback(ctx, hs071Grad);
  return 0;
}
