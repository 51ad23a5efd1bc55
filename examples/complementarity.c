/* A problem with a complementarity constraint: two non-negative variables of which at most one
 * may be positive (0 <= x0 complementary to x1 >= 0), with a convex quadratic objective and a
 * linear row. The objective and the row are given as structure; the pair through
 * OB_set_compcons.
 *
 *   min  (x0 - 1)^2 + (x1 - 2)^2    s.t.  x0 + x1 >= 1,  0 <= x0  _|_  x1 >= 0
 *
 * The two branches give x = (1, 0) with objective 4 and x = (0, 2) with objective 1.
 */
#include <stdio.h>

#include "check.h"
#include "ombrix.h"

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  /* (x0 - 1)^2 + (x1 - 2)^2 = x0^2 + x1^2 - 2 x0 - 4 x1 + 5 */
  const int qI[2] = {0, 1}, qJ[2] = {0, 1};
  const double qCoefs[2] = {1, 1};
  const int linVars[2] = {0, 1};
  const double objLin[2] = {-2, -4}, rowCoefs[2] = {1, 1};
  const double lo[2] = {0, 0}, start[2] = {0.5, 1.0};
  const int ccTypes[1] = {OB_CCTYPE_VAR}, first[1] = {0}, second[1] = {1};

  int rc = OB_add_vars(ctx, 2, NULL);
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, lo);
  if (rc == 0) rc = OB_set_var_primal_init_values_all(ctx, start);
  if (rc == 0) rc = OB_add_obj_quadratic_struct(ctx, 2, qI, qJ, qCoefs);
  if (rc == 0) rc = OB_add_obj_linear_struct(ctx, 2, linVars, objLin);
  if (rc == 0) rc = OB_add_obj_constant(ctx, 5.0);
  if (rc == 0) rc = OB_add_con(ctx, NULL);
  if (rc == 0) rc = OB_set_con_lobnd(ctx, 0, 1.0);
  if (rc == 0) rc = OB_add_con_linear_struct_one(ctx, 2, 0, linVars, rowCoefs);
  if (rc == 0) rc = OB_set_compcons(ctx, 1, ccTypes, first, second);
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
  printf("Objective            %.8f\n", obj);
  printf("x                    %.8f %.8f\n", x[0], x[1]);
  printf("x0 * x1              %.2e\n", x[0] * x[1]);
  OB_free(&ctx);
  return rc == 0 && failedCalls == 0 ? 0 : 1;
}
