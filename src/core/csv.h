// The CSV solve summary file: a header line and one ";"-separated data line per solve.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Opens the file (option out_csvname, default "ombrix_solve.csv", in outdir) when option
// out_csvinfo is set and it is not open yet. A failure is reported and leaves csvFile NULL.
void openCsvFile(OBX_context *ctx);

// Writes the header line into an open file.
void writeCsvHeader(OBX_context *ctx);

// Writes the data line of resultCtx's solve into fileCtx's open file and flushes it; does nothing
// when that file is not open. flag is not used. The problem's characteristic counts are
// recomputed first, so the line always describes resultCtx's current problem. Concurrent
// writers must hold the critical section named ombrix_csv.
void writeCsvLine(OBX_context *fileCtx, OBX_context *resultCtx, int32_t flag, int32_t code,
                  double obj, double absFeasError, double relFeasError, double absOptError,
                  double relOptError);

void closeCsvFile(OBX_context *ctx);
