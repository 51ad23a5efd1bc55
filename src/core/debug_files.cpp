// Opening and closing the debug files, and the projected-CG trace line.
#include "core/debug_files.h"

#include <stdarg.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/profile_report.h"

namespace {

// Opens, closes and frees the trace files of the two algorithms, each held as an array of FILE
// pointers in a record owned by the context. The close routines check debug and outlev again,
// write the profile report while the files are still open, then close them and free the record.
// releaseDebugFiles does the same cleanup without a report and whatever the options say. The
// remaining routines format pieces that the table writers share, or write to a single trace file
// and do nothing when it is not open.
constexpr int32_t kHeaderRepeatInterval = 20;

// Indexed by BarrierDebugSlot, so the names must stay in the order of that enum.
const char *const kBarrierFileNames[kNumBarrierDebugFiles] = {
    "odbg_summIP.log",   "odbg_stepIP.log",   "odbg_barrierIP.log", "odbg_normalIP.log",
    "odbg_tangIP.log",   "odbg_directIP.log", "odbg_profileIP.log",
};
// Indexed by ActiveSetDebugSlot, in the same order.
const char *const kActiveSetFileNames[kNumActiveSetDebugFiles] = {
    "odbg_summAS.log", "odbg_stepAS.log",   "odbg_lpAS.log",
    "odbg_eqpAS.log",  "odbg_actsetAS.log", "odbg_profileAS.log",
};

bool debugFilesWanted(const OBX_context *ctx) { return ctx->debug == 1 && ctx->outlev >= 1; }

// Opens names[0 .. count-1] into files (skipping the slot skip); the banner goes into the last.
int32_t openFiles(OBX_context *ctx, FILE **files, const char *const *names, int count, int skip) {
  for (int slot = 0; slot < count; slot++) {
    // A skip of -1 matches no slot, so all files are opened.
    if (slot == skip) continue;
    files[slot] = openOutputFile(ctx, names[slot], 1, -1);
    if (files[slot] == nullptr) {
      ctx->returnCode = OBX_RC_FILE_ERROR;
      return 0;
    }
  }
  // The last slot is the profile file in both enums, and the one slot that is ever skipped,
  // kBarDebugDirect, comes before it.
  writeBuildBanner(files[count - 1]);
  return 1;
}

void closeFiles(FILE **files, int count) {
  for (int slot = 0; slot < count; slot++) {
    if (files[slot]) fclose(files[slot]);
    // Nulling each slot keeps a later call from closing the same file twice.
    files[slot] = nullptr;
  }
}

}  // namespace

int32_t openBarrierDebugFiles(OBX_context *ctx) {
  if (!debugFilesWanted(ctx)) return 1;
  // Files left from an earlier opening are closed first, because their handles are kept only in
  // the record that is about to be allocated again.
  if (ctx->barDebugFiles) closeFiles(ctx->barDebugFiles->files, kNumBarrierDebugFiles);
  allocMemory(ctx, &ctx->barDebugFiles, sizeof(BarrierDebugFiles));
  // With algorithmUsed 1 all seven files are opened; otherwise slot 5 is left out and six are.
  return openFiles(ctx, ctx->barDebugFiles->files, kBarrierFileNames, kNumBarrierDebugFiles,
                   ctx->algorithmUsed == 1 ? -1 : kBarDebugDirect);
}

int32_t openActiveSetDebugFiles(OBX_context *ctx) {
  if (!debugFilesWanted(ctx)) return 1;
  if (ctx->asDebugFiles) closeFiles(ctx->asDebugFiles->files, kNumActiveSetDebugFiles);
  allocMemory(ctx, &ctx->asDebugFiles, sizeof(ActiveSetDebugFiles));
  return openFiles(ctx, ctx->asDebugFiles->files, kActiveSetFileNames, kNumActiveSetDebugFiles,
                   -1);
}

void closeBarrierDebugFiles(OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->outlev <= 0 || ctx->barDebugFiles == nullptr) return;
  FILE **files = ctx->barDebugFiles->files;
  // The report goes into the profile file, so it has to be written before closeFiles.
  writeBarrierReport(ctx, files[kBarDebugProfile]);
  closeFiles(files, kNumBarrierDebugFiles);
  freeMemory(&ctx->barDebugFiles);
}

void closeActiveSetDebugFiles(OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->outlev <= 0 || ctx->asDebugFiles == nullptr) return;
  FILE **files = ctx->asDebugFiles->files;
  writeActiveSetReport(ctx, files[kAsDebugProfile], files[kAsDebugLp]);
  closeFiles(files, kNumActiveSetDebugFiles);
  freeMemory(&ctx->asDebugFiles);
}

void releaseDebugFiles(OBX_context *ctx) {
  // Depends only on the record, so the files are closed even if debug or outlev changed after they
  // were opened.
  if (ctx->barDebugFiles) closeFiles(ctx->barDebugFiles->files, kNumBarrierDebugFiles);
  freeMemory(&ctx->barDebugFiles);
  if (ctx->asDebugFiles) closeFiles(ctx->asDebugFiles->files, kNumActiveSetDebugFiles);
  freeMemory(&ctx->asDebugFiles);
}

void printCgDebugLine(OBX_context *ctx, int32_t cgIter, int32_t firstCall, double r, double pr,
                      double rpr, double cosine) {
  FILE *f = ctx->cgTraceFile;
  if (f == nullptr) return;
  // Only the first line of a first call gets the column header and the major/minor numbers, both
  // printed one above the current counters; later lines are indented under it.
  if (cgIter == 0 && firstCall == 1) {
    fputc('\n', f);
    fputs(" Iter(maj/min)   CGiter    ||r||     ||Pr||     rPr       cos\n", f);
    fputs("---------------  -------  --------  --------  --------  --------\n", f);
    fprintf(f, "%7d/%7d  %7d  %9.2e  %9.2e  %9.2e  %9.2e\n", ctx->numIters + 1,
            ctx->numMinorIters + 1, 0, r, pr, rpr, cosine);
  } else {
    fprintf(f, "\t\t %7d  %9.2e  %9.2e  %9.2e  %9.2e\n", cgIter, r, pr, rpr, cosine);
  }
  fflush(f);
}

void writeDebugLinePrefix(const OBX_context *ctx, FILE *f, bool accepted) {
  // Both branches write ten characters for iteration numbers of up to eight digits, which keeps
  // accepted and rejected lines aligned.
  if (accepted)
    fprintf(f, "%8d  ", ctx->numIters);
  else
    fputs("          ", f);
}

bool debugHeadersRepeat(const OBX_context *ctx) {
  // True at minor iterations 0, 20, 40 and so on, and only from outlev 3 upward.
  return ctx->numMinorIters % kHeaderRepeatInterval == 0 && ctx->outlev > 2;
}

const char *tangentialTypeName(int32_t type) {
  // Every name has four characters to fit its table column; 7 has no name of its own and falls to
  // "UNKN".
  switch (type) {
    case 1: return "ZERO";
    case 2: return "EXCT";
    case 3: return "NCRV";
    case 4: return "TRGN";
    case 5: return "MXIT";
    case 6: return "ILCD";
    case 8: return "MXTM";
    default: return "UNKN";
  }
}

void barrierSummaryPrintf(OBX_context *ctx, const char *format, ...) {
  if (ctx->barDebugFiles == nullptr) return;
  FILE *f = ctx->barDebugFiles->files[kBarDebugSummary];
  if (f == nullptr) return;
  va_list args;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
}
