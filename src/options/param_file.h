// Options files: reading and writing open streams.
#pragma once

#include <stdio.h>

#include <memory>

#include "core/context.h"

struct FileCloser {
  void operator()(FILE *f) const { fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Opens a regular file for reading; NULL for a missing name, a file that cannot be opened and
// anything that is not a regular file (a directory, pipe or device, which may block the open or
// never end), tested before the open and on the opened stream.
FileHandle openRegularFile(const char *filename);

// Reads an open options stream; mode kParseOptionsFile or kParseTunerFile. In options-file mode
// *tunerFileRequested becomes 1 when the stream set tuner_optionsfile and option tuner is 1 at
// its end. 0 when every line was accepted, -1 when some line failed, -505 when the stream could
// not be read to its end (nothing is logged), -516 for a bad context.
// Holds the context mutex for the whole stream.
int OBX_load_param_filep(OBX_context *ctx, FILE *file, int mode, int *tunerFileRequested);

// Writes every option with its documentation to an open stream; 0, or -516 for a bad context.
int OBX_save_param_filep(OBX_context *ctx, FILE *file);
