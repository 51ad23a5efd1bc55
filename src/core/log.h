// The single writer of all output, the log file, the output directory and the file opener
// shared by every output file of the system.
#pragma once

#include <stdio.h>

#include "core/context.h"

// Largest message handed to an output callback (longer ones are cut).
constexpr int kLogCallbackBufferSize = 1024;

// Writes one message; whole messages are serialised across threads (one message is formatted
// and written before the next starts, and the output routine is never entered twice at once).
int logPrintf(OBX_context *ctx, const char *format, ...) __attribute__((format(printf, 2, 3)));

void openLogFile(OBX_context *ctx);
void closeLogFile(OBX_context *ctx);
void checkOutDir(OBX_context *ctx);

// Opens outdir + name for writing. modeSwitch 1: mode from option outappend; otherwise append
// when appendFlag is 1, else truncate. NULL (after "Error opening") on failure.
FILE *openOutputFile(OBX_context *ctx, const char *name, int modeSwitch, int appendFlag);

// Writes "ombrix_newpoint.log" (option newpoint 1 rewrites it, 2 appends).
void saveNewPoint(OBX_context *ctx);
