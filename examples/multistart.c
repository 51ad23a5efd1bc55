/* Multistart on a function with many local minima (the Rastrigin function in two variables):
 * a local solver started at the centre of a basin stays there, so the solve is repeated from
 * random start points inside the bounds and the best local minimum is returned.
 *
 *   min  20 + sum_i (x_i^2 - 10 cos(2 pi x_i)),   -2.5 <= x_i <= 2.5
 *
 * The global minimum is 0 at the origin; the start point (2, -2) lies in the basin of the local
 * minimum near (1.99, -1.99) with value 7.96, where a single solve ends.
 */
#include <math.h>
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

#define TWO_PI 6.283185307179586

static int callbackFC(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  double f = 20.0;
  for (int i = 0; i < 2; i++) f += req->x[i] * req->x[i] - 10.0 * cos(TWO_PI * req->x[i]);
  *res->obj = f;
  return 0;
}

static int callbackGA(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  for (int i = 0; i < 2; i++)
    res->objGrad[i] = 2.0 * req->x[i] + 10.0 * TWO_PI * sin(TWO_PI * req->x[i]);
  return 0;
}

static int callbackH(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const int noObjective = req->type == EVALH_NO_F || req->type == EVALHV_NO_F;
  const double sigma = noObjective ? 0.0 : *req->sigma;
  for (int i = 0; i < 2; i++) {
    const double h = sigma * (2.0 + 10.0 * TWO_PI * TWO_PI * cos(TWO_PI * req->x[i]));
    if (req->type == EVALH || req->type == EVALH_NO_F)
      res->hess[i] = h;
    else
      res->hessVec[i] = h * req->vec[i];
  }
  return 0;
}

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const double lo[2] = {-2.5, -2.5}, up[2] = {2.5, 2.5}, start[2] = {2.0, -2.0};
  const int hessVars[2] = {0, 1};
  EvalCallback *cb = NULL;
  int rc = OB_add_vars(ctx, 2, NULL);
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, lo);
  if (rc == 0) rc = OB_set_var_upbnds_all(ctx, up);
  if (rc == 0) rc = OB_set_var_primal_init_values_all(ctx, start);
  if (rc == 0) rc = OB_add_eval_callback_one(ctx, -1, callbackFC, &cb);
  if (rc == 0) rc = OB_set_cb_grad(ctx, cb, -1, NULL, 0, NULL, NULL, callbackGA);
  if (rc == 0) rc = OB_set_cb_hess(ctx, cb, 2, hessVars, hessVars, callbackH);
  /* Forty local solves from seeded random start points (the same on every run). */
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "ms_enable", 1);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "ms_maxsolves", 40);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "ms_seed", 7);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "outlev", 1);
  if (rc != 0) {
    printf("Model building failed with %d\n", rc);
    OB_free(&ctx);
    return 1;
  }

  rc = OB_solve(ctx);

  double obj = 0.0, x[2] = {0};
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  printf("\nReturn code          %d\n", rc);
  printf("Best objective       %.8f\n", obj);
  printf("x                    %.6f %.6f\n", x[0], x[1]);
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
