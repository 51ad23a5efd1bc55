/* Creates a solver context, prints the release and every option with its default, and frees
 * it. */
#include <stdio.h>

#include "ombrix.h"

/* Option ids are below 10000; an id without an option is refused by OBX_get_param_name. */
#define MAX_OPTION_ID 9999

int main(void) {
  char release[64];
  OBX_get_release((int)sizeof release - 1, release);
  printf("%s\n", release);

  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;

  int status = 0;
  for (int id = 1; id <= MAX_OPTION_ID; id++) {
    char name[128];
    int type;
    if (OBX_get_param_name(ctx, id, name, sizeof name) != 0) continue;
    if (OBX_get_param_type(ctx, id, &type) != 0) {
      status = 1;
      continue;
    }
    if (type == 0) {
      int value;
      if (OBX_get_int_param(ctx, id, &value) == 0)
        printf("%4d %-28s %d\n", id, name, value);
      else
        status = 1;
    } else if (type == 1) {
      double value;
      if (OBX_get_double_param(ctx, id, &value) == 0)
        printf("%4d %-28s %g\n", id, name, value);
      else
        status = 1;
    } else {
      printf("%4d %-28s (unset)\n", id, name);
    }
  }
  if (OBX_free(&ctx) != 0 || ctx != NULL) status = 1;
  return status;
}
