// Copying the user's option settings from one context into a sub-context. Only values that
// differ from their defaults are copied, through the setters by id of the destination, so the
// destination sees what a user calling those setters would cause (refusals skipped silently).
#pragma once

#include "core/context.h"

void copyUserOptions(OBX_context *src, OBX_context *dst);
void copyMipOptions(OBX_context *src, OBX_context *dst);
void copyThreadOptions(OBX_context *src, OBX_context *dst);
