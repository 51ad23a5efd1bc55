// The evaluation callbacks that an older-interface problem must supply for its options.
#pragma once

#include "core/context.h"

// 1 when the callbacks that the options need are present (always for the model interface).
int hasRequiredCallbacks(const OBX_context *ctx);
