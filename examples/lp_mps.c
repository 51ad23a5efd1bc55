/* Reads a linear program from an MPS file, solves it and prints the plan, the shadow prices of
 * the resources (constraint multipliers) and the reduced costs (bound multipliers). The solve
 * also writes its JSON summary, which is printed at the end.
 *
 * The default algorithm for an LP is the interior point: its answer is optimal to the
 * tolerances (-2099.999985 on the default file) but lies inside the optimal face. The program
 * then solves again with the active-set algorithm (algorithm 3), which ends at a vertex and
 * gives the exact optimum (-2100).
 *
 *   usage: example_lp_mps [file.mps]     (default: the production plan in examples/data)
 */
#include <stdio.h>
#include <stdlib.h>

#include "ombrix.h"

#ifndef EXAMPLE_DATA_DIR
#define EXAMPLE_DATA_DIR "examples/data"
#endif

static void printFile(const char *path) {
  FILE *f = fopen(path, "r");
  if (f == NULL) return;
  char line[512];
  while (fgets(line, sizeof line, f) != NULL) fputs(line, stdout);
  fclose(f);
}

/* Prints the point of the last solve; 0 or the code of the first failed call. */
static int printPlan(OB_context *ctx, int n, int m, double *x, double *rc, double *y) {
  int code = OB_get_var_primal_values_all(ctx, x);
  if (code == 0) code = OB_get_var_dual_values_all(ctx, rc);
  if (code == 0 && m > 0) code = OB_get_con_dual_values_all(ctx, y);
  if (code != 0) return code;
  for (int j = 0; j < n; j++) {
    char name[64] = "";
    if ((code = OB_get_var_name(ctx, j, sizeof name, name)) != 0) return code;
    printf("  %-10s x = %10.4f   reduced cost %10.4f\n", name, x[j], rc[j]);
  }
  for (int i = 0; i < m; i++) {
    char name[64] = "";
    if ((code = OB_get_con_name(ctx, i, sizeof name, name)) != 0) return code;
    printf("  %-10s shadow price %10.4f\n", name, y[i]);
  }
  return 0;
}

int main(int argc, char **argv) {
  const char *file = argc > 1 ? argv[1] : EXAMPLE_DATA_DIR "/production.mps";
  const char *json = "example_lp_mps.json";
  OB_context *ctx = NULL;
  if (OB_new(&ctx) != 0) return 1;

  if (OB_load_mps_file(ctx, file) != 0) {
    fprintf(stderr, "Cannot read %s\n", file);
    OB_free(&ctx);
    return 1;
  }
  int n = 0, m = 0;
  if (OB_set_int_param_by_name(ctx, "out_jsoninfo", 1) != 0 ||
      OB_set_char_param_by_name(ctx, "out_jsonname", json) != 0 ||
      OB_get_number_vars(ctx, &n) != 0 || OB_get_number_cons(ctx, &m) != 0) {
    fprintf(stderr, "Setting up the solve failed\n");
    OB_free(&ctx);
    return 1;
  }
  double *x = calloc((size_t)n > 0 ? (size_t)n : 1, sizeof *x);
  double *rc = calloc((size_t)n > 0 ? (size_t)n : 1, sizeof *rc);
  double *y = calloc((size_t)m > 0 ? (size_t)m : 1, sizeof *y);
  int status = 1;
  if (x == NULL || rc == NULL || y == NULL) goto done;

  /* The interior point (the default for an LP). */
  int code = OB_solve(ctx);
  double obj = 0.0;
  if (OB_get_obj_value(ctx, &obj) != 0) goto done;
  printf("\nInterior point: return code %d\nObjective     %.6f\n", code, obj);
  if (printPlan(ctx, n, m, x, rc, y) != 0 || code != 0) goto done;
  printf("\nJSON summary (%s):\n", json);
  printFile(json);

  /* The same LP with the active-set algorithm, which ends at a vertex. */
  if (OB_set_int_param_by_name(ctx, "algorithm", 3) != 0) goto done;
  code = OB_solve(ctx);
  if (OB_get_obj_value(ctx, &obj) != 0) goto done;
  printf("\nActive set (a vertex): return code %d\nVertex objective %.6f\n", code, obj);
  if (printPlan(ctx, n, m, x, rc, y) != 0 || code != 0) goto done;
  status = 0;

done:
  free(x);
  free(rc);
  free(y);
  OB_free(&ctx);
  return status;
}
