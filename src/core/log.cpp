// Log writer, log file, output directory check, output-file opener and the new-point file.
#include "core/log.h"

#include <dirent.h>
#include <errno.h>
#include <stdarg.h>
#include <string.h>

#include <mutex>

#include "core/memory.h"
#include "core/version.h"

namespace {

const char *const kDefaultLogName = "ombrix.log";
const char *const kNewPointName = "ombrix_newpoint.log";
const char *const kDebugFilePrefix = "odbg_";
constexpr int kSeparatorWidth = 70;

// outdir + name in a buffer from the memory helpers (caller frees it with freeCharArray).
char *outputPath(OBX_context *ctx, const char *name) {
  // A null outdir gives the bare name. The parts are joined without a separator, so outdir must
  // already end in a slash, as checkOutDir arranges. For "out/" and "ombrix.log" the buffer is 4 +
  // 10 + 1 = 15 bytes.
  const size_t dirLen = ctx->outdir ? strlen(ctx->outdir) : 0;
  const size_t nameLen = strlen(name);
  char *path = nullptr;
  allocCharArray(ctx, &path, static_cast<uint64_t>(dirLen) + nameLen + 1);
  if (dirLen) memcpy(path, ctx->outdir, dirLen);
  memcpy(path + dirLen, name, nameLen + 1);
  return path;
}

// Marks where a new run starts in a debug file that is appended to; other names and files opened
// for writing get nothing.
void writeDebugSeparator(FILE *f, const char *name, const char *mode) {
  if (strncmp(name, kDebugFilePrefix, strlen(kDebugFilePrefix)) != 0 || mode[0] != 'a') return;
  fputc('\n', f);
  for (int i = 0; i < kSeparatorWidth; i++) fputc('=', f);
  fputc('\n', f);
}

FILE *openPath(OBX_context *ctx, const char *name, const char *mode) {
  char *path = outputPath(ctx, name);
  FILE *f = fopen(path, mode);
  if (f == nullptr) fprintf(stderr, "Error opening %s.\n", path);
  freeCharArray(&path);
  if (f) writeDebugSeparator(f, name, mode);
  return f;
}

// One lock for every message of the process: finite differences, meta-solvers and the tree
// search log from several threads, sub-contexts forward to their master's output, and an
// application's output routine must never be entered twice at once. Recursive, so that an
// output routine may itself log.
std::recursive_mutex &logMutex() {
  // A local static is constructed at the first call, and C++ makes that construction thread-safe,
  // so logging works from any thread without a setup step.
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

int logPrintf(OBX_context *ctx, const char *format, ...) {
  if (ctx->outlev == 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(logMutex());
  va_list args;
  va_start(args, format);
  if (ctx->putsCallback) {
    // vsnprintf cuts a longer message to kLogCallbackBufferSize characters and still terminates
    // it.
    char buffer[kLogCallbackBufferSize + 1];
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return ctx->putsCallback(buffer, ctx->newApi == 1 ? ctx->putsUserParams : ctx->userParams);
  }
  int fileCount = 0;
  int screenCount = 0;
  if (ctx->outmode != 0) {
    if (ctx->logFile) {
      // A va_list can be read only once, so the file gets a copy and args stays usable for the
      // screen.
      va_list copy;
      va_copy(copy, args);
      fileCount = vfprintf(ctx->logFile, format, copy);
      va_end(copy);
    }
    // Mode 1 never writes to the screen, even while no log file is open.
    if (ctx->outmode == 1) {
      va_end(args);
      if (ctx->logFile) fflush(ctx->logFile);
      return 0;
    }
  }
  screenCount = vfprintf(stdout, format, args);
  va_end(args);
  if (ctx->outmode == 2 && ctx->logFile) fflush(ctx->logFile);
  fflush(stdout);
  if (ctx->outmode == 0) return 0;
  // The smaller count is returned so that a failure on either side shows: 40 characters in the
  // file and -1 on the screen give -1.
  return fileCount < screenCount ? fileCount : screenCount;
}

// Does nothing when the file is already open, so OBX_restart can call it each time without
// truncating the log. An output callback replaces the file entirely.
void openLogFile(OBX_context *ctx) {
  if ((ctx->outmode != 1 && ctx->outmode != 2) || ctx->outlev <= 0 || ctx->putsCallback ||
      ctx->logFile)
    return;
  const char *name = ctx->outname ? ctx->outname : kDefaultLogName;
  ctx->logFile = openPath(ctx, name, ctx->outappend == 1 ? "a" : "w");
  if (ctx->logFile == nullptr) {
    fprintf(stderr, "WARNING: Could not open file %s.\n", name);
    fprintf(stderr, "         Output will be sent to the screen (outmode=%d).\n", 0);
    // Switching to screen output keeps later messages visible and stops later calls from trying
    // the file again.
    ctx->outmode = 0;
  }
}

void closeLogFile(OBX_context *ctx) {
  if (ctx->logFile) {
    fclose(ctx->logFile);
    ctx->logFile = nullptr;
  }
}

// On return outdir is either null, meaning the current directory, or ends in a slash; outputPath
// depends on this.
void checkOutDir(OBX_context *ctx) {
  if (ctx->outdir == nullptr) return;
  if (strcmp(ctx->outdir, ".") == 0 || strcmp(ctx->outdir, "./") == 0) {
    freeCharArray(&ctx->outdir);
    return;
  }
  DIR *dir = opendir(ctx->outdir);
  if (dir) {
    closedir(dir);
    const size_t len = strlen(ctx->outdir);
    if (len == 0 || ctx->outdir[len - 1] != '/') {
      // Two extra bytes hold the slash and the new terminator: "out" needs 5 bytes, with the slash
      // at index 3. The old text must survive the resize.
      allocCharArray(ctx, &ctx->outdir, static_cast<uint64_t>(len) + 2);
      ctx->outdir[len] = '/';
      ctx->outdir[len + 1] = '\0';
    }
    return;
  }
  // Saved at once, because the output calls inside logPrintf may change errno.
  const int err = errno;
  logPrintf(ctx, "WARNING: Could not find outdir '%s'.\n", ctx->outdir);
  switch (err) {
    case ENOENT: logPrintf(ctx, "         Unix error = ENOENT (no such entry).\n"); break;
    case ENOTDIR: logPrintf(ctx, "         Unix error = ENOTDIR (not a directory).\n"); break;
    case EACCES: logPrintf(ctx, "         Unix error = EACCES (access denied).\n"); break;
    default: logPrintf(ctx, "         Unix error = %d\n", err); break;
  }
  logPrintf(ctx, "         Output files will be in the current directory.\n");
  freeCharArray(&ctx->outdir);
}

FILE *openOutputFile(OBX_context *ctx, const char *name, int modeSwitch, int appendFlag) {
  // With modeSwitch 1 the user's outappend option decides and appendFlag is ignored; otherwise
  // appendFlag alone decides.
  const bool append = modeSwitch == 1 ? ctx->outappend == 1 : appendFlag == 1;
  return openPath(ctx, name, append ? "a" : "w");
}

void saveNewPoint(OBX_context *ctx) {
  char *path = outputPath(ctx, kNewPointName);
  // With newpoint 2 the points accumulate; with other values each call overwrites the file, which
  // then holds just the latest point.
  FILE *f = fopen(path, ctx->newpoint == 2 ? "a" : "w");
  if (f == nullptr) {
    fprintf(stderr, "Error opening %s.\n", path);
    freeCharArray(&path);
    // The log gets this warning only at iteration 0, so a file that cannot be opened does not
    // repeat it at each later iteration.
    if (ctx->numIters == 0) logPrintf(ctx, "WARNING: Could not open '%s' for writing\n", kNewPointName);
    return;
  }
  freeCharArray(&path);
  if (ctx->newpoint == 2 && ctx->numIters == 0)
    fprintf(f, "%s, n=%d, m=%d\n", releaseText(), ctx->app_n, ctx->app_m);
  fprintf(f, "Iter=%d, obj=%19.11e\n", ctx->numIters, ctx->app_obj);
  for (int j = 0; ctx->app_x && j < ctx->app_n; j++) {
    if (ctx->app_varNames && ctx->app_varNames[j])
      fprintf(f, "%15s=%19.11e\n", ctx->app_varNames[j], ctx->app_x[j]);
    else
      fprintf(f, "X[%d]=%19.11e\n", j, ctx->app_x[j]);
  }
  for (int i = 0; ctx->app_lambda && i < ctx->app_m + ctx->app_n; i++)
    fprintf(f, "L[%d]=%19.11e\n", i, ctx->app_lambda[i]);
  fclose(f);
}
