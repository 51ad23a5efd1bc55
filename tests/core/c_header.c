/* The public header compiles as C; a context can be made and released from C. */
#include "ombrix.h"

int cHeaderRoundTrip(void) {
  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return -1;
  int rc = OBX_reset_params_to_defaults(ctx);
  if (rc != 0) return rc;
  rc = OBX_free(&ctx);
  return ctx == NULL ? rc : -2;
}
