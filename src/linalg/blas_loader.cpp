// A BLAS library loaded at run time and its function table.
#include "linalg/blas_loader.h"

#include <dlfcn.h>

#include "core/memory.h"

void blasUnloadLibrary(BlasFunctionTable **table) {
  if (*table == nullptr) return;
  if ((*table)->handle) {
    dlclose((*table)->handle);
    (*table)->handle = nullptr;
  }
  freeMemory(table);
}
