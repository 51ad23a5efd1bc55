// Resolution of the BLAS choice of a context and the BLAS library loaded at run time.
#include "linalg/blas_loader.h"

#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

#include "core/log.h"
#include "core/memory.h"

namespace {

// The library path must fit a buffer of this many characters, terminator included.
constexpr size_t kBlasPathBufferSize = 1000;

struct BlasSymbol {
  const char *name;
  size_t offset;  // of the routine's field in BlasFunctionTable
};

#define BLAS_SYMBOL(field) {"OB_" #field, offsetof(BlasFunctionTable, field)}
const BlasSymbol kBlasSymbols[] = {
    BLAS_SYMBOL(dasum), BLAS_SYMBOL(daxpy), BLAS_SYMBOL(dcopy), BLAS_SYMBOL(ddot),
    BLAS_SYMBOL(dnrm2), BLAS_SYMBOL(dscal), BLAS_SYMBOL(dswap), BLAS_SYMBOL(idamax),
    BLAS_SYMBOL(dgemv), BLAS_SYMBOL(dtpsv), BLAS_SYMBOL(dtrmv), BLAS_SYMBOL(dger),
    BLAS_SYMBOL(dspmv), BLAS_SYMBOL(dsbmv), BLAS_SYMBOL(dgemm), BLAS_SYMBOL(dtrmm),
    BLAS_SYMBOL(dtrsm), BLAS_SYMBOL(dsyrk),
};
#undef BLAS_SYMBOL

void changeBlasOption(OBX_context *ctx, int32_t *blasoption, int32_t value) {
  logPrintf(ctx, "         Changing blasoption to %d.\n", value);
  *blasoption = value;
}

}  // namespace

int32_t blasLookupFunctions(OBX_context *ctx, const char *path, BlasFunctionTable *table) {
  int32_t allFound = 1;
  for (const BlasSymbol &symbol : kBlasSymbols) {
    void *routine = dlsym(table->handle, symbol.name);
    // The table's routine fields are function pointers of the size of a data pointer.
    memcpy(reinterpret_cast<char *>(table) + symbol.offset, &routine, sizeof routine);
    if (routine == nullptr && strcmp(symbol.name, "OB_idamax") != 0) {
      if (ctx->debug == 2)
        logPrintf(ctx, "--- Debug: failed to find '%s' in '%s'\n", symbol.name, path);
      allFound = 0;
    }
  }
  return allFound;
}

void blasLoadLibrary(OBX_context *ctx, int32_t *blasoption, const char *blasoptionlib,
                     int32_t *blasLoaded, BlasFunctionTable **blasTable) {
  if (*blasLoaded == 1) return;
  *blasLoaded = 1;
  blasUnloadLibrary(blasTable);

  if (*blasoption == 4) {
    logPrintf(ctx, "WARNING: Apple Accelerate not available on this platform (blasoption=%d).\n",
              4);
    changeBlasOption(ctx, blasoption, 1);
  } else if (*blasoption == 9) {
    logPrintf(ctx, "WARNING: CUBLAS not available on this platform (blasoption=%d).\n", 9);
    changeBlasOption(ctx, blasoption, 0);
  }
  // Only value 2 loads anything; a value outside the known set (stored by id before validation)
  // leaves the wrappers on their own loops.
  if (*blasoption != 2) return;

  allocMemory(ctx, blasTable, sizeof(BlasFunctionTable));
  if (blasoptionlib == nullptr || blasoptionlib[0] == '\0') {
    logPrintf(ctx, "WARNING: Option blasoption=%d but blasoptionlib not specified.\n", 2);
    changeBlasOption(ctx, blasoption, 0);
    return;
  }
  // A path that does not fit the path buffer is refused like a library that cannot be opened.
  if (strnlen(blasoptionlib, kBlasPathBufferSize) < kBlasPathBufferSize) {
    if (ctx->debug == 2)
      logPrintf(ctx, "--- Debug: dynamically loading library '%s'\n", blasoptionlib);
    (*blasTable)->handle = dlopen(blasoptionlib, RTLD_NOW);
    if ((*blasTable)->handle == nullptr && ctx->debug == 2) {
      const char *reason = dlerror();
      logPrintf(ctx, "--- Debug: dlerror(): %s\n", reason ? reason : "");
    }
  }
  if ((*blasTable)->handle == nullptr) {
    logPrintf(ctx, "WARNING: Failed to load BLAS library '%s'.\n", blasoptionlib);
    changeBlasOption(ctx, blasoption, 0);
    return;
  }
  if (ctx->debug == 2) logPrintf(ctx, "--- Debug: loaded '%s'\n", blasoptionlib);
  if (!blasLookupFunctions(ctx, blasoptionlib, *blasTable)) {
    logPrintf(ctx, "WARNING: Failed to load all BLAS functions in library '%s'.\n", blasoptionlib);
    logPrintf(ctx, "         Missing BLAS functions will use Ombrix internal BLAS.\n");
  }
}

void blasUnloadLibrary(BlasFunctionTable **table) {
  if (*table == nullptr) return;
  if ((*table)->handle) {
    dlclose((*table)->handle);
    (*table)->handle = nullptr;
  }
  freeMemory(table);
}
