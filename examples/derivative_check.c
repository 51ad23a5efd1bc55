/* The derivative checker catching a wrong gradient. The Rosenbrock function
 *
 *   f(x) = (1 - x0)^2 + 100 (x1 - x0^2)^2,   x(0) = (-1.2, 1)
 *
 * gets a gradient routine with a deliberate mistake in df/dx1 (a factor 100 where 200 belongs).
 * With option derivcheck 1 the solve first compares the routine's gradient with finite
 * differences, prints every entry that differs and, with derivcheck_terminate 1 (the default),
 * stops with -523 (OBX_RC_DERIV_CHECK_FAILED). The program succeeds when the check catches the
 * mistake, and the correct gradient then passes the check and solves.
 */
#include <stdio.h>

#include "ombrix.h"

static int wrongGradient = 1;

static int callbackF(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  *res->obj = (1.0 - x[0]) * (1.0 - x[0]) + 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]);
  return 0;
}

static int callbackG(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  const double r = x[1] - x[0] * x[0];
  res->objGrad[0] = -2.0 * (1.0 - x[0]) - 400.0 * x[0] * r;
  res->objGrad[1] = (wrongGradient ? 100.0 : 200.0) * r;
  return 0;
}

/* Builds the model and solves it with the derivative check; the solve's code, or the code of
 * the model call that failed. */
static int checkedSolve(double *obj) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return -1;
  int idx[2];
  const double x0[2] = {-1.2, 1.0};
  EvalCallback *cb = NULL;
  int code = OB_add_vars(ctx, 2, idx);
  if (code == 0) code = OB_set_var_primal_init_values_all(ctx, x0);
  if (code == 0) code = OB_add_eval_callback_one(ctx, -1, callbackF, &cb);
  if (code == 0) code = OB_set_cb_grad(ctx, cb, -1, NULL, 0, NULL, NULL, callbackG);
  if (code == 0) code = OB_set_int_param_by_name(ctx, "hessopt", 2); /* BFGS: no Hessian routine */
  if (code == 0) code = OB_set_int_param_by_name(ctx, "derivcheck", 1);
  if (code == 0) code = OB_solve(ctx);
  if (OB_get_obj_value(ctx, obj) != 0) *obj = 0.0;
  OB_free(&ctx);
  return code;
}

int main(void) {
  double obj = 0.0;
  const int caught = checkedSolve(&obj);
  printf("\nWith the wrong gradient: return code %d\n", caught);
  if (caught != OBX_RC_DERIV_CHECK_FAILED) return 1;

  wrongGradient = 0;
  const int solved = checkedSolve(&obj);
  printf("\nWith the right gradient: return code %d\nObjective %.8f\n", solved, obj);
  return solved == 0 ? 0 : 1;
}
