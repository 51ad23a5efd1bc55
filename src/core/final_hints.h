// Advice lines that close a solve report (option out_hints).
#pragma once

#include "core/context.h"

void printFinalHints(OBX_context *ctx);
