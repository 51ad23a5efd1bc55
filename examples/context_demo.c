/* Creates a solver context, prints the release and the option defaults, and frees it. */
#include <stdio.h>

#include "ombrix.h"

int main(void) {
  char release[64];
  OBX_get_release((int)sizeof release - 1, release);
  printf("%s\n", release);

  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;

  /* Walk the option ids and print every integer and double option with its default. */
  const int blocks[][2] = {{1001, 1142}, {2001, 2050}, {4006, 4009}};
  for (size_t b = 0; b < sizeof blocks / sizeof blocks[0]; b++) {
    for (int id = blocks[b][0]; id <= blocks[b][1]; id++) {
      char name[128];
      int type;
      if (OBX_get_param_name(ctx, id, name, sizeof name) != 0) continue;
      if (OBX_get_param_type(ctx, id, &type) != 0) continue;
      if (type == 0) {
        int value;
        if (OBX_get_int_param(ctx, id, &value) == 0) printf("%4d %-28s %d\n", id, name, value);
      } else if (type == 1) {
        double value;
        if (OBX_get_double_param(ctx, id, &value) == 0) printf("%4d %-28s %g\n", id, name, value);
      } else {
        printf("%4d %-28s (unset)\n", id, name);
      }
    }
  }
  return OBX_free(&ctx) == 0 && ctx == NULL ? 0 : 1;
}
