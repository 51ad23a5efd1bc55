// The option calls of the current interface: each hands its arguments to its OBX_ twin.
#include "ombrix.h"

extern "C" int OB_reset_params_to_defaults(OB_context *ctx) {
  return OBX_reset_params_to_defaults(ctx);
}
