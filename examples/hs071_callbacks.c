/* Builds problem HS071 with the model-building interface: four variables in [1, 5], one
 * evaluation callback for the objective and both constraints, with exact first derivatives and
 * the exact Hessian of the Lagrangian. Solves it with the default options (the solver's log
 * goes to the screen) and prints the result.
 *
 *   min  x0 x3 (x0 + x1 + x2) + x2
 *   s.t. x0 x1 x2 x3 >= 25,  x0^2 + x1^2 + x2^2 + x3^2 = 40,  1 <= x <= 5,  x(0) = (1, 5, 5, 1)
 */
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

/* Objective and constraints. */
static int callbackFC(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  *res->obj = x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
  res->c[0] = x[0] * x[1] * x[2] * x[3];
  res->c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
  return 0;
}

/* Objective gradient (all four variables) and the Jacobian, row by row. */
static int callbackGA(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  res->objGrad[0] = x[3] * (2.0 * x[0] + x[1] + x[2]);
  res->objGrad[1] = x[0] * x[3];
  res->objGrad[2] = x[0] * x[3] + 1.0;
  res->objGrad[3] = x[0] * (x[0] + x[1] + x[2]);
  res->jac[0] = x[1] * x[2] * x[3];
  res->jac[1] = x[0] * x[2] * x[3];
  res->jac[2] = x[0] * x[1] * x[3];
  res->jac[3] = x[0] * x[1] * x[2];
  for (int j = 0; j < 4; j++) res->jac[4 + j] = 2.0 * x[j];
  return 0;
}

/* The upper triangle of sigma * f'' + lambda0 * c0'' + lambda1 * c1'', row by row. */
static void lagrangianHessian(const double *x, double sigma, const double *lambda, double *h) {
  const double l0 = lambda[0], l1 = lambda[1];
  h[0] = sigma * 2.0 * x[3] + 2.0 * l1;                 /* (0, 0) */
  h[1] = sigma * x[3] + l0 * x[2] * x[3];               /* (0, 1) */
  h[2] = sigma * x[3] + l0 * x[1] * x[3];               /* (0, 2) */
  h[3] = sigma * (2.0 * x[0] + x[1] + x[2]) + l0 * x[1] * x[2]; /* (0, 3) */
  h[4] = 2.0 * l1;                                      /* (1, 1) */
  h[5] = l0 * x[0] * x[3];                              /* (1, 2) */
  h[6] = sigma * x[0] + l0 * x[0] * x[2];               /* (1, 3) */
  h[7] = 2.0 * l1;                                      /* (2, 2) */
  h[8] = sigma * x[0] + l0 * x[0] * x[1];               /* (2, 3) */
  h[9] = 2.0 * l1;                                      /* (3, 3) */
}

static const int kHessRows[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
static const int kHessCols[10] = {0, 1, 2, 3, 1, 2, 3, 2, 3, 3};

/* The Hessian values, or their product with a vector. */
static int callbackH(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const int noObjective = req->type == EVALH_NO_F || req->type == EVALHV_NO_F;
  const double sigma = noObjective ? 0.0 : *req->sigma;
  double h[10];
  lagrangianHessian(req->x, sigma, req->lambda, h);
  if (req->type == EVALH || req->type == EVALH_NO_F) {
    for (int k = 0; k < 10; k++) res->hess[k] = h[k];
    return 0;
  }
  for (int j = 0; j < 4; j++) res->hessVec[j] = 0.0;
  for (int k = 0; k < 10; k++) {
    const int r = kHessRows[k], c = kHessCols[k];
    res->hessVec[r] += h[k] * req->vec[c];
    if (r != c) res->hessVec[c] += h[k] * req->vec[r];
  }
  return 0;
}

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const double lo[4] = {1, 1, 1, 1}, up[4] = {5, 5, 5, 5}, x0[4] = {1, 5, 5, 1};
  CHECK(OB_add_vars(ctx, 4, NULL));
  CHECK(OB_set_var_lobnds_all(ctx, lo));
  CHECK(OB_set_var_upbnds_all(ctx, up));
  CHECK(OB_set_var_primal_init_values_all(ctx, x0));
  CHECK(OB_add_cons(ctx, 2, NULL));
  CHECK(OB_set_con_lobnd(ctx, 0, 25.0));
  CHECK(OB_set_con_eqbnd(ctx, 1, 40.0));

  const int jacCons[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const int jacVars[8] = {0, 1, 2, 3, 0, 1, 2, 3};
  EvalCallback *cb = NULL;
  int rc = OB_add_eval_callback_all(ctx, callbackFC, &cb);
  if (rc == 0) rc = OB_set_cb_grad(ctx, cb, -1, NULL, 8, jacCons, jacVars, callbackGA);
  if (rc == 0) rc = OB_set_cb_hess(ctx, cb, 10, kHessRows, kHessCols, callbackH);
  if (rc != 0) {
    printf("Model building failed with %d\n", rc);
    OB_free(&ctx);
    return 1;
  }

  rc = OB_solve(ctx);

  double obj = 0.0, x[4] = {0}, conDuals[2] = {0}, varDuals[4] = {0};
  int iters = 0;
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  CHECK(OB_get_con_dual_values_all(ctx, conDuals));
  CHECK(OB_get_var_dual_values_all(ctx, varDuals));
  CHECK(OB_get_number_iters(ctx, &iters));
  printf("\nReturn code          %d\n", rc);
  printf("Iterations           %d\n", iters);
  printf("Objective            %.10g\n", obj);
  printf("x                    %.8f %.8f %.8f %.8f\n", x[0], x[1], x[2], x[3]);
  printf("Constraint duals     %.8f %.8f\n", conDuals[0], conDuals[1]);
  printf("Bound duals          %.8f %.8f %.8f %.8f\n", varDuals[0], varDuals[1], varDuals[2],
         varDuals[3]);
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
