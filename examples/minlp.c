/* A small mixed-integer nonlinear program: two units that may be opened (binaries y0, y1) with
 * outputs x0, x1, and an integer number z of crews, each able to handle two units of output.
 * The targets are 3.4 and 2.6, and the outputs must stay inside a disk of radius 4.
 *
 *   min  (x0 - 3.4)^2 + (x1 - 2.6)^2 + 4 y0 + 3 y1 + 0.5 z
 *   s.t. x0 - 10 y0 <= 0,  x1 - 10 y1 <= 0,  x0 + x1 - 2 z <= 0      (linear structure)
 *        x0^2 + x1^2 <= 16                                           (callback)
 *        0 <= x <= 10,  y binary,  z integer in [0, 5]
 *
 * The linear rows are given as structure; the objective and the disk constraint through one
 * callback with exact derivatives. The branch-and-bound log goes to the screen.
 */
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

enum { X0, X1, Y0, Y1, Z, NVARS };

/* Objective and the disk constraint (row 3). */
static int callbackFC(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  const double d0 = x[X0] - 3.4, d1 = x[X1] - 2.6;
  *res->obj = d0 * d0 + d1 * d1 + 4.0 * x[Y0] + 3.0 * x[Y1] + 0.5 * x[Z];
  res->c[0] = x[X0] * x[X0] + x[X1] * x[X1];
  return 0;
}

/* Objective gradient (all variables) and the two Jacobian entries of the disk row. */
static int callbackGA(OB_context *ctx, EvalCallback *cb, const EvalRequest *req,
                      EvalResult *res, void *user) {
  (void)ctx, (void)cb, (void)user;
  const double *x = req->x;
  res->objGrad[X0] = 2.0 * (x[X0] - 3.4);
  res->objGrad[X1] = 2.0 * (x[X1] - 2.6);
  res->objGrad[Y0] = 4.0;
  res->objGrad[Y1] = 3.0;
  res->objGrad[Z] = 0.5;
  res->jac[0] = 2.0 * x[X0];
  res->jac[1] = 2.0 * x[X1];
  return 0;
}

/* Hessian of the Lagrangian: two diagonal entries. */
static int callbackH(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                     void *user) {
  (void)ctx, (void)cb, (void)user;
  const int noObjective = req->type == EVALH_NO_F || req->type == EVALHV_NO_F;
  const double sigma = noObjective ? 0.0 : *req->sigma;
  const double h = 2.0 * sigma + 2.0 * req->lambda[3];
  if (req->type == EVALH || req->type == EVALH_NO_F) {
    res->hess[0] = h;
    res->hess[1] = h;
  } else {
    for (int j = 0; j < NVARS; j++) res->hessVec[j] = 0.0;
    res->hessVec[X0] = h * req->vec[X0];
    res->hessVec[X1] = h * req->vec[X1];
  }
  return 0;
}

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const double lo[NVARS] = {0, 0, 0, 0, 0}, up[NVARS] = {10, 10, 1, 1, 5};
  const int types[NVARS] = {OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_BINARY,
                            OBX_VARTYPE_BINARY, OBX_VARTYPE_INTEGER};
  const double cUp[4] = {0, 0, 0, 16};
  const int linCons[6] = {0, 0, 1, 1, 2, 2};
  const int linVars[6] = {X0, Y0, X1, Y1, X0, X1};
  const double linCoefs[6] = {1, -10, 1, -10, 1, 1};
  const int zRow = 2, zVar = Z;
  const double zCoef = -2;
  const int diskRow[1] = {3};
  const int jacCons[2] = {3, 3}, jacVars[2] = {X0, X1};
  const int hessVars[2] = {X0, X1};

  EvalCallback *cb = NULL;
  int rc = OB_add_vars(ctx, NVARS, NULL);
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, lo);
  if (rc == 0) rc = OB_set_var_upbnds_all(ctx, up);
  if (rc == 0) rc = OB_set_var_types_all(ctx, types);
  if (rc == 0) rc = OB_add_cons(ctx, 4, NULL);
  if (rc == 0) rc = OB_set_con_upbnds_all(ctx, cUp);
  if (rc == 0) rc = OB_add_con_linear_struct(ctx, 6, linCons, linVars, linCoefs);
  if (rc == 0) rc = OB_add_con_linear_struct(ctx, 1, &zRow, &zVar, &zCoef);
  if (rc == 0) rc = OB_add_eval_callback(ctx, 1, 1, diskRow, callbackFC, &cb);
  if (rc == 0) rc = OB_set_cb_grad(ctx, cb, -1, NULL, 2, jacCons, jacVars, callbackGA);
  if (rc == 0) rc = OB_set_cb_hess(ctx, cb, 2, hessVars, hessVars, callbackH);
  if (rc != 0) {
    printf("Model building failed with %d\n", rc);
    OB_free(&ctx);
    return 1;
  }

  rc = OB_solve(ctx);

  double obj = 0.0, x[NVARS] = {0};
  int nodes = 0;
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  CHECK(OB_get_mip_number_nodes(ctx, &nodes));
  printf("\nReturn code          %d\n", rc);
  printf("Objective            %.8f\n", obj);
  printf("Outputs x            %.6f %.6f\n", x[X0], x[X1]);
  printf("Units open y         %.0f %.0f\n", x[Y0], x[Y1]);
  printf("Crews z              %.0f\n", x[Z]);
  printf("Nodes                %d\n", nodes);
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
