/* Fits the model y = a exp(b t) to eight measurements by nonlinear least squares: one residual
 * a exp(b t_i) - y_i per measurement, given through the residual callback, and the exact
 * residual Jacobian. The solver minimises half the sum of squared residuals and the fitted
 * parameters are printed.
 */
#include <math.h>
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

#define NDATA 8
static const double kT[NDATA] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5};
static const double kY[NDATA] = {2.02, 2.71, 3.62, 4.88, 6.55, 8.81, 11.87, 15.92};

/* Residuals r_i = a exp(b t_i) - y_i with x = (a, b). */
static int residuals(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const double a = req->x[0], b = req->x[1];
  for (int i = 0; i < NDATA; i++) res->rsd[i] = a * exp(b * kT[i]) - kY[i];
  return 0;
}

/* The Jacobian, residual by residual: d r_i / d a, then d r_i / d b. */
static int residualJacobian(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                            EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  const double a = req->x[0], b = req->x[1];
  for (int i = 0; i < NDATA; i++) {
    const double e = exp(b * kT[i]);
    res->rsdJac[2 * i] = e;
    res->rsdJac[2 * i + 1] = a * kT[i] * e;
  }
  return 0;
}

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const double start[2] = {1.0, 0.1};
  int jacRsds[2 * NDATA], jacVars[2 * NDATA];
  for (int i = 0; i < NDATA; i++) {
    jacRsds[2 * i] = jacRsds[2 * i + 1] = i;
    jacVars[2 * i] = 0;
    jacVars[2 * i + 1] = 1;
  }
  EvalCallback *cb = NULL;
  int rc = OB_add_vars(ctx, 2, NULL);
  if (rc == 0) rc = OB_set_var_primal_init_values_all(ctx, start);
  if (rc == 0) rc = OB_add_rsds(ctx, NDATA, NULL);
  if (rc == 0) rc = OB_add_lsq_eval_callback_all(ctx, residuals, &cb);
  if (rc == 0)
    rc = OB_set_cb_rsd_jac(ctx, cb, 2 * NDATA, jacRsds, jacVars, residualJacobian);
  if (rc != 0) {
    printf("Model building failed with %d\n", rc);
    OB_free(&ctx);
    return 1;
  }

  rc = OB_solve(ctx);

  double obj = 0.0, x[2] = {0}, r[NDATA] = {0};
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  CHECK(OB_get_rsd_values_all(ctx, r));
  printf("\nReturn code          %d\n", rc);
  printf("Half sum of squares  %.8f\n", obj);
  printf("Fitted model         y = %.6f exp(%.6f t)\n", x[0], x[1]);
  printf("Residuals           ");
  for (int i = 0; i < NDATA; i++) printf(" %.4f", r[i]);
  printf("\n");
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
