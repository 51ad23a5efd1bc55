/* Creates a solver context, prints the release and frees the context. */
#include <stdio.h>

#include "ombrix.h"

int main(void) {
  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;
  printf("Ombrix %s: context created.\n", OMBRIX_VERSION);
  int rc = OBX_reset_params_to_defaults(ctx);
  printf("Options reset to their defaults (code %d).\n", rc);
  rc = OBX_free(&ctx);
  printf("Context released (code %d).\n", rc);
  return rc == 0 && ctx == NULL ? 0 : 1;
}
