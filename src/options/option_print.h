// Listing the options that differ from their defaults, one line per option, in the log.
#pragma once

#include "core/context.h"
#include "options/option_record.h"

void printNonDefaultOptions(OBX_context *ctx);
void printNonDefaultMipOptions(OBX_context *ctx);
// The options held in a record (one tuner run), printed through the context's output.
void printOptionRecord(OBX_context *ctx, const OptionRecord *record);
