/* A second-order cone program: the shortest distance t from the point (3, 4) to the line
 * x0 + x1 = 1. The norm is given as L2-norm structure on row 0, everything else is linear.
 *
 *   min  t    s.t.  ||(x0 - 3, x1 - 4)|| - t <= 0   (row 0),   x0 + x1 = 1   (row 1)
 *
 * The answer is t = 6 / sqrt(2) = 4.2426407 at x = (0, 1).
 */
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

enum { X0, X1, T, NVARS };

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const int objVar = T;
  const double objCoef = 1.0;
  const int rowCons[3] = {0, 1, 1}, rowVars[3] = {T, X0, X1};
  const double rowCoefs[3] = {-1, 1, 1};
  /* ||A x + b|| with A = I on (x0, x1) and b = (-3, -4). */
  const int coords[2] = {0, 1}, normVars[2] = {X0, X1};
  const double normCoefs[2] = {1, 1}, normConsts[2] = {-3, -4};

  int rc = OB_add_vars(ctx, NVARS, NULL);
  if (rc == 0) rc = OB_add_obj_linear_struct(ctx, 1, &objVar, &objCoef);
  if (rc == 0) rc = OB_add_cons(ctx, 2, NULL);
  if (rc == 0) rc = OB_set_con_upbnd(ctx, 0, 0.0);
  if (rc == 0) rc = OB_set_con_eqbnd(ctx, 1, 1.0);
  if (rc == 0) rc = OB_add_con_linear_struct(ctx, 3, rowCons, rowVars, rowCoefs);
  if (rc == 0) rc = OB_add_con_L2norm(ctx, 0, 2, 2, coords, normVars, normCoefs, normConsts);
  if (rc != 0) {
    printf("Model building failed with %d\n", rc);
    OB_free(&ctx);
    return 1;
  }

  rc = OB_solve(ctx);

  double obj = 0.0, x[NVARS] = {0}, y[2] = {0};
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  CHECK(OB_get_con_dual_values_all(ctx, y));
  printf("\nReturn code          %d\n", rc);
  printf("Objective            %.8f\n", obj);
  printf("x                    %.6f %.6f\n", x[X0], x[X1]);
  printf("Constraint duals     %.6f %.6f\n", y[0], y[1]);
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
