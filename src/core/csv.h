// The CSV solve summary file.
#pragma once

#include "core/context.h"

void closeCsvFile(OBX_context *ctx);
