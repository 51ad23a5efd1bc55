/* Reads a linear program from an MPS file, solves it and prints the plan, the shadow prices of
 * the resources (constraint multipliers) and the reduced costs (bound multipliers). The solve
 * also writes its JSON summary, which is printed at the end.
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
  OB_set_int_param_by_name(ctx, "out_jsoninfo", 1);
  OB_set_char_param_by_name(ctx, "out_jsonname", json);

  int rc = OB_solve(ctx);

  int n = 0, m = 0;
  double obj = 0.0;
  OB_get_number_vars(ctx, &n);
  OB_get_number_cons(ctx, &m);
  OB_get_obj_value(ctx, &obj);
  double *x = calloc((size_t)n, sizeof *x), *rc_ = calloc((size_t)n, sizeof *rc_);
  double *y = calloc((size_t)m > 0 ? (size_t)m : 1, sizeof *y);
  if (x == NULL || rc_ == NULL || y == NULL) {
    OB_free(&ctx);
    return 1;
  }
  OB_get_var_primal_values_all(ctx, x);
  OB_get_var_dual_values_all(ctx, rc_);
  OB_get_con_dual_values_all(ctx, y);

  printf("\nReturn code   %d\nObjective     %.6f\n", rc, obj);
  for (int j = 0; j < n; j++) {
    char name[64] = "";
    OB_get_var_name(ctx, j, sizeof name, name);
    printf("  %-10s x = %10.4f   reduced cost %10.4f\n", name, x[j], rc_[j]);
  }
  for (int i = 0; i < m; i++) {
    char name[64] = "";
    OB_get_con_name(ctx, i, sizeof name, name);
    printf("  %-10s shadow price %10.4f\n", name, y[i]);
  }
  printf("\nJSON summary (%s):\n", json);
  printFile(json);

  free(x);
  free(rc_);
  free(y);
  OB_free(&ctx);
  return rc == 0 ? 0 : 1;
}
