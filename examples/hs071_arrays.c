/* Problem HS071 through the older array-based interface: the problem defined by arrays, three
 * callbacks for values, first derivatives and the exact Hessian of the Lagrangian, a solve with
 * the default options (the solver's log goes to the screen) and the result.
 *
 *   min  x0 x3 (x0 + x1 + x2) + x2
 *   s.t. x0 x1 x2 x3 >= 25,  x0^2 + x1^2 + x2^2 + x3^2 = 40,  1 <= x <= 5,  x(0) = (1, 5, 5, 1)
 */
#include <stdio.h>

#include "ombrix.h"

static int callbackFC(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                      const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                      double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)lambda, (void)objGrad, (void)jac, (void)hess;
  (void)hessVec, (void)user;
  if (request != EVALFC) return -1;
  *obj = x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
  c[0] = x[0] * x[1] * x[2] * x[3];
  c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
  return 0;
}

static int callbackGA(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                      const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                      double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)lambda, (void)obj, (void)c, (void)hess;
  (void)hessVec, (void)user;
  if (request != EVALGA) return -1;
  objGrad[0] = x[3] * (2.0 * x[0] + x[1] + x[2]);
  objGrad[1] = x[0] * x[3];
  objGrad[2] = x[0] * x[3] + 1.0;
  objGrad[3] = x[0] * (x[0] + x[1] + x[2]);
  jac[0] = x[1] * x[2] * x[3];
  jac[1] = x[0] * x[2] * x[3];
  jac[2] = x[0] * x[1] * x[3];
  jac[3] = x[0] * x[1] * x[2];
  for (int j = 0; j < 4; j++) jac[4 + j] = 2.0 * x[j];
  return 0;
}

static const int kHessRows[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
static const int kHessCols[10] = {0, 1, 2, 3, 1, 2, 3, 2, 3, 3};

/* The upper triangle of sigma * f'' + lambda0 * c0'' + lambda1 * c1'' (sigma 1, or 0 for the
 * requests without the objective), or its product with hessVec (overwritten). */
static int callbackH(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                     const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                     double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)obj, (void)c, (void)objGrad, (void)jac;
  (void)user;
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;
  const double l0 = lambda[0], l1 = lambda[1];
  double h[10];
  h[0] = sigma * 2.0 * x[3] + 2.0 * l1;
  h[1] = sigma * x[3] + l0 * x[2] * x[3];
  h[2] = sigma * x[3] + l0 * x[1] * x[3];
  h[3] = sigma * (2.0 * x[0] + x[1] + x[2]) + l0 * x[1] * x[2];
  h[4] = 2.0 * l1;
  h[5] = l0 * x[0] * x[3];
  h[6] = sigma * x[0] + l0 * x[0] * x[2];
  h[7] = 2.0 * l1;
  h[8] = sigma * x[0] + l0 * x[0] * x[1];
  h[9] = 2.0 * l1;
  if (request == EVALH || request == EVALH_NO_F) {
    for (int k = 0; k < 10; k++) hess[k] = h[k];
    return 0;
  }
  if (request != EVALHV && request != EVALHV_NO_F) return -1;
  double product[4] = {0, 0, 0, 0};
  for (int k = 0; k < 10; k++) {
    const int r = kHessRows[k], col = kHessCols[k];
    product[r] += h[k] * hessVec[col];
    if (r != col) product[col] += h[k] * hessVec[r];
  }
  for (int j = 0; j < 4; j++) hessVec[j] = product[j];
  return 0;
}

int main(void) {
  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;

  const double lo[4] = {1, 1, 1, 1}, up[4] = {5, 5, 5, 5}, x0[4] = {1, 5, 5, 1};
  const int cType[2] = {0, 2}; /* general, quadratic */
  const double cLo[2] = {25, 40}, cUp[2] = {OBX_INFBOUND, 40};
  const int jacVars[8] = {0, 1, 2, 3, 0, 1, 2, 3};
  const int jacCons[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  /* Minimise (goal 0) a general (type 0) objective. */
  int rc = OBX_init_problem(ctx, 4, 0, 0, lo, up, 2, cType, cLo, cUp, 8, jacVars, jacCons, 10,
                            kHessRows, kHessCols, x0, NULL);
  if (rc == 0) rc = OBX_set_func_callback(ctx, callbackFC);
  if (rc == 0) rc = OBX_set_grad_callback(ctx, callbackGA);
  if (rc == 0) rc = OBX_set_hess_callback(ctx, callbackH);
  if (rc != 0) {
    printf("Problem definition failed with %d\n", rc);
    OBX_free(&ctx);
    return 1;
  }

  double x[4] = {0}, lambda[6] = {0}, obj = 0.0;
  rc = OBX_solve(ctx, x, lambda, 0, &obj, NULL, NULL, NULL, NULL, NULL, NULL);

  printf("\nReturn code          %d\n", rc);
  printf("Iterations           %d\n", OBX_get_number_iters(ctx));
  printf("Objective            %.10g\n", obj);
  printf("x                    %.8f %.8f %.8f %.8f\n", x[0], x[1], x[2], x[3]);
  printf("Constraint duals     %.8f %.8f\n", lambda[0], lambda[1]);
  printf("Bound duals          %.8f %.8f %.8f %.8f\n", lambda[2], lambda[3], lambda[4],
         lambda[5]);
  OBX_free(&ctx);
  return rc == 0 ? 0 : 1;
}
