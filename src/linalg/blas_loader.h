// A BLAS library loaded at run time and its function table.
#pragma once

#include "core/context.h"

struct BlasFunctionTable {
  void *handle;  // dlopen handle, NULL when nothing is open
};

// Closes the library (if open) and frees the table; *table becomes NULL.
void blasUnloadLibrary(BlasFunctionTable **table);
