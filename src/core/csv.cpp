// The CSV solve summary file.
#include "core/csv.h"

void closeCsvFile(OBX_context *ctx) {
  if (ctx->csvFile) {
    fclose(ctx->csvFile);
    ctx->csvFile = nullptr;
  }
}
