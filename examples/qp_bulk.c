/* A small portfolio problem loaded in one call with the bulk QP loader: choose the weights of
 * three assets that minimise the variance of the return, fully invested, with an expected
 * return of at least 10%.
 *
 *   min  x' S x    s.t.  x0 + x1 + x2 = 1,  0.08 x0 + 0.12 x1 + 0.15 x2 >= 0.10,  0 <= x <= 1
 *
 * The quadratic objective is given by its terms q x_i x_j with i <= j (an off-diagonal term of
 * x' S x counts twice). A missing bound is DBL_MAX (OBX_INFBOUND works too, with a warning).
 */
#include <float.h>
#include <stdio.h>

#include "ombrix.h"

/* Ends the program with the failed call's code. */
#define CHECK(call)                                           \
  do {                                                        \
    int code_ = (call);                                       \
    if (code_ != 0) {                                         \
      fprintf(stderr, "%s failed with %d\n", #call, code_);   \
      OB_free(&ctx);                                          \
      return 1;                                               \
    }                                                         \
  } while (0)

int main(void) {
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  const int n = 3, m = 2;
  const double c[3] = {0, 0, 0};
  const double xLo[3] = {0, 0, 0}, xUp[3] = {1, 1, 1};
  const double cLo[2] = {1.0, 0.10}, cUp[2] = {1.0, DBL_MAX};
  const int jRows[6] = {0, 0, 0, 1, 1, 1}, jCols[6] = {0, 1, 2, 0, 1, 2};
  const double jVals[6] = {1, 1, 1, 0.08, 0.12, 0.15};
  /* Covariance S = [0.04 0.006 0.002; 0.006 0.09 0.009; 0.002 0.009 0.16]. */
  const int hI[6] = {0, 0, 0, 1, 1, 2}, hJ[6] = {0, 1, 2, 1, 2, 2};
  const double hVals[6] = {0.04, 2 * 0.006, 2 * 0.002, 0.09, 2 * 0.009, 0.16};

  CHECK(OB_load_qp(ctx, n, c, xLo, xUp, m, cLo, cUp, 6, jRows, jCols, jVals, 6, hI, hJ, hVals));
  const int rc = OB_solve(ctx);

  double obj = 0.0, x[3] = {0}, y[2] = {0};
  CHECK(OB_get_obj_value(ctx, &obj));
  CHECK(OB_get_var_primal_values_all(ctx, x));
  CHECK(OB_get_con_dual_values_all(ctx, y));
  printf("\nReturn code          %d\n", rc);
  printf("Variance             %.8f\n", obj);
  printf("Weights              %.6f %.6f %.6f\n", x[0], x[1], x[2]);
  printf("Constraint duals     %.6f %.6f\n", y[0], y[1]);
  OB_free(&ctx);
  return rc == 0 ? 0 : 1;
}
