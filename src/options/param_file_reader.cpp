// The options file reader: files and streams of option settings, one per line.
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "options/option_parser.h"
#include "options/param_file.h"
#include "options/tuner_file.h"

namespace {

// A line holds at most 1023 characters; a longer one is read in pieces, each a line of its own.
constexpr int kLineBufferSize = 1024;
// The last token of a line is not split: it runs to the end of the line as read.
constexpr int kMaxLineTokens = 11;
const char *const kSeparators = " \t\n\r";

int tokenizeLine(char *line, char *tokens[kMaxLineTokens]) {
  int count = 0;
  char *p = line;
  while (count < kMaxLineTokens) {
    p += strspn(p, kSeparators);
    if (*p == '\0' || *p == '#') break;  // "#" at the start of a token ends the line
    tokens[count++] = p;
    if (count == kMaxLineTokens) break;
    p += strcspn(p, kSeparators);
    if (*p == '\0') break;
    *p++ = '\0';
  }
  return count;
}

}  // namespace

int OBX_load_param_filep(OBX_context *ctx, FILE *file, int mode, int *tunerFileRequested) {
  if (tunerFileRequested) *tunerFileRequested = 0;
  if (checkContextPointer(ctx, 0, "OBX_load_param_filep")) return OBX_RC_BAD_CONTEXT;
  ContextLock lock(ctx);
  TunerReadState tuner;
  if (mode == kParseTunerFile) beginTunerRead(ctx, &tuner);
  char buffer[kLineBufferSize];
  int lineNumber = 0;
  bool failed = false;
  bool setTunerFile = false;
  while (fgets(buffer, sizeof buffer, file)) {
    lineNumber++;
    char *tokens[kMaxLineTokens];
    const int numTokens = tokenizeLine(buffer, tokens);
    if (numTokens == 0) continue;
    int kind = kKindUnknown;
    if (setOptionFromTokens(ctx, lineNumber, numTokens, tokens, mode, &kind) < 0) {
      logPrintf(ctx, "ERROR: Ombrix option '%s', was not set correctly.\n", tokens[0]);
      logPrintf(ctx, "       This option will be ignored if the optimization continues.\n");
      failed = true;
      continue;
    }
    if (mode == kParseTunerFile)
      addTunerLine(ctx, &tuner, numTokens, tokens, kind);
    else if (strcasecmp(tokens[0], "tuner_optionsfile") == 0)
      setTunerFile = true;
  }
  // A stream that fails to read (a directory, an I/O error) has not been read to its end.
  if (ferror(file)) return OBX_RC_FILE_ERROR;
  if (mode == kParseTunerFile) finishTunerRead(ctx, &tuner);
  if (mode == kParseOptionsFile && tunerFileRequested)
    *tunerFileRequested = setTunerFile && ctx->tuner == 1;
  return failed ? -1 : 0;
}

FileHandle openRegularFile(const char *filename) {
  struct stat info;
  if (filename == nullptr || (stat(filename, &info) == 0 && !S_ISREG(info.st_mode)))
    return FileHandle();
  FileHandle file(fopen(filename, "r"));
  if (file && (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))) file.reset();
  return file;
}

extern "C" int OBX_load_param_file(OBX_context *ctx, const char *filename) {
  if (checkContextPointer(ctx, 0, "OBX_load_param_file")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->solving) {
    logPrintf(ctx, "ERROR: Cannot call OBX_load_param_file while solving.\n");
    return OBX_RC_CALL_REFUSED;
  }
  return guardedCall(ctx, [&] {
    FileHandle file = openRegularFile(filename);
    if (!file) {
      logPrintf(ctx, "ERROR: Ombrix could not open file '%s' for input.\n",
                filename ? filename : "");
      return OBX_RC_FILE_ERROR;
    }
    int tunerFileRequested = 0;
    const int rc = OBX_load_param_filep(ctx, file.get(), kParseOptionsFile, &tunerFileRequested);
    if (rc == OBX_RC_FILE_ERROR) {
      logPrintf(ctx, "ERROR: Ombrix could not open file '%s' for input.\n", filename);
      return OBX_RC_FILE_ERROR;
    }
    bool failed = rc != 0;
    // Read after the mutex is released: the tuner file reader takes it itself.
    if (tunerFileRequested && OBX_load_tuner_file(ctx, ctx->tuner_optionsfile) != 0) failed = true;
    return failed ? OBX_RC_BAD_PARAM : 0;
  });
}
