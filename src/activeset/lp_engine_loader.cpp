// Loading of the CPLEX and XPRESS libraries at run time: the library named by an option or the
// default names, then every entry point in a fixed order. The entry points are resolved into a
// temporary table and stored only when all of them were found, so a failed load never leaves a
// table that counts as loaded.
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "activeset/lp_engines.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"

namespace {

constexpr int32_t kRcLpEngine = -501;
// A library option longer than this is refused like a library that cannot be opened.
constexpr size_t kLibraryPathBufferSize = 1000;

struct EntryPoint {
  const char *name;
  size_t offset;  // of its field in the function table
};

#define CPX_ENTRY(field) {#field, offsetof(CplexFunctions, field)}
const EntryPoint kCplexLookupOrder[] = {
    CPX_ENTRY(CPXLcloseCPLEX),  CPX_ENTRY(CPXLfreeprob),    CPX_ENTRY(CPXLopenCPLEX),
    CPX_ENTRY(CPXLgeterrorstring), CPX_ENTRY(CPXLcreateprob), CPX_ENTRY(CPXLsetintparam),
    CPX_ENTRY(CPXLsetdblparam), CPX_ENTRY(CPXLlpopt),       CPX_ENTRY(CPXLsolution),
    CPX_ENTRY(CPXLgetitcnt),    CPX_ENTRY(CPXLgetbase),     CPX_ENTRY(CPXLgetstat),
    CPX_ENTRY(CPXLcopylp),      CPX_ENTRY(CPXLchgcoeflist), CPX_ENTRY(CPXLchgobj),
    CPX_ENTRY(CPXLchgrhs),      CPX_ENTRY(CPXLchgbds),      CPX_ENTRY(CPXLgetx),
    CPX_ENTRY(CPXLdelsetcols),
};
#undef CPX_ENTRY

// The coefficient-change field first receives XPRSchgmcoef64 and then XPRSchgmcoef: both names
// must resolve, and the 32-bit form is the one kept.
#define XPRS_ENTRY(field) {#field, offsetof(XpressFunctions, field)}
const EntryPoint kXpressLookupOrder[] = {
    XPRS_ENTRY(XPRSloadlp64),      XPRS_ENTRY(XPRSloadqp64),
    {"XPRSchgmcoef64", offsetof(XpressFunctions, XPRSchgmcoef)},
    XPRS_ENTRY(XPRSsetintcontrol64), XPRS_ENTRY(XPRSgetintattrib64),
    XPRS_ENTRY(XPRSchgmqobj64),    XPRS_ENTRY(XPRScreateprob),
    XPRS_ENTRY(XPRSdestroyprob),   XPRS_ENTRY(XPRSinit),
    XPRS_ENTRY(XPRSfree),          XPRS_ENTRY(XPRScopyprob),
    XPRS_ENTRY(XPRScopycontrols),  XPRS_ENTRY(XPRSlpoptimize),
    XPRS_ENTRY(XPRSgetdblattrib),  XPRS_ENTRY(XPRSgetlpsol),
    XPRS_ENTRY(XPRSgetlicerrmsg),  XPRS_ENTRY(XPRSsetdblcontrol),
    XPRS_ENTRY(XPRSsetcheckedmode), XPRS_ENTRY(XPRSgetbasis),
    XPRS_ENTRY(XPRSloadbasis),     XPRS_ENTRY(XPRSchgobj),
    XPRS_ENTRY(XPRSchgbounds),     XPRS_ENTRY(XPRSchgrhs),
    XPRS_ENTRY(XPRSchgmcoef),      XPRS_ENTRY(XPRSgetqobj),
    XPRS_ENTRY(XPRSdelcols),
};
#undef XPRS_ENTRY

const char *const kCplexDefaultNames[] = {"libcplex12100.so", "libcplex1290.so",
                                          "libcplex1280.so"};
const char *const kXpressDefaultNames[] = {"libxprs.so"};

struct EngineLibrary {
  const char *engine;                 // "CPLEX" or "XPRESS"
  const char *option;                 // the library option's value, NULL when not set
  const char *const *defaultNames;
  size_t numDefaults;
  const char *triedLine;              // second line of the failure message
};

const char *loaderError() {
  const char *text = dlerror();
  return text ? text : "";
}

// The library handle, or the failure messages and the -501 exit. The handle is never closed:
// the entry points stay valid for the life of the process.
void *openEngineLibrary(OBX_context *ctx, const EngineLibrary &lib) {
  const bool optionSet = lib.option != nullptr && lib.option[0] != '\0';
  char optionError[kLibraryPathBufferSize] = "";
  if (optionSet) {
    if (strnlen(lib.option, kLibraryPathBufferSize) < kLibraryPathBufferSize) {
      dlerror();
      if (void *handle = dlopen(lib.option, RTLD_LAZY | RTLD_LOCAL)) return handle;
      snprintf(optionError, sizeof optionError, "%s", loaderError());
    } else {
      snprintf(optionError, sizeof optionError, "%s", "library name too long");
    }
  }
  char lastError[kLibraryPathBufferSize] = "";
  for (size_t k = 0; k < lib.numDefaults; k++) {
    dlerror();
    if (void *handle = dlopen(lib.defaultNames[k], RTLD_LAZY | RTLD_LOCAL)) return handle;
    snprintf(lastError, sizeof lastError, "%s", loaderError());
  }
  logPrintf(ctx, "\n");
  if (optionSet) {
    logPrintf(ctx, "ERROR: Failed to load %s library '%s', error '%s'.\n", lib.engine, lib.option,
              optionError);
  } else {
    logPrintf(ctx, "ERROR: Failed to load %s library, error '%s'.\n", lib.engine, lastError);
    logPrintf(ctx, "%s", lib.triedLine);
  }
  errorExit(ctx, kRcLpEngine);
}

// Resolves every entry point into table (all or nothing for the caller, who stores the table
// only after this returns); the first missing one ends the call with -501.
void lookUpEntryPoints(OBX_context *ctx, void *handle, const EntryPoint *order, size_t count,
                       void *table) {
  for (size_t k = 0; k < count; k++) {
    dlerror();
    void *address = dlsym(handle, order[k].name);
    const char *error = dlerror();
    if (error != nullptr || address == nullptr) {
      logPrintf(ctx, "%s\n", error ? error : order[k].name);
      errorExit(ctx, kRcLpEngine);
    }
    // Function pointers have the size of a data pointer on this platform.
    memcpy(static_cast<char *>(table) + order[k].offset, &address, sizeof address);
  }
}

}  // namespace

void loadCplexLibrary(OBX_context *ctx) {
  if (ctx->cplexFns != nullptr && ctx->cplexFns->CPXLopenCPLEX != nullptr) return;
  const EngineLibrary lib = {"CPLEX", ctx->cplexlibname, kCplexDefaultNames, 3,
                             "       Tried libcplex12100.so, libcplex1290.so, libcplex1280.so\n"};
  void *handle = openEngineLibrary(ctx, lib);
  CplexFunctions table = {};
  lookUpEntryPoints(ctx, handle, kCplexLookupOrder,
                    sizeof kCplexLookupOrder / sizeof kCplexLookupOrder[0], &table);
  if (ctx->cplexFns == nullptr) allocMemory(ctx, &ctx->cplexFns, sizeof(CplexFunctions));
  *ctx->cplexFns = table;
}

void loadXpressLibrary(OBX_context *ctx) {
  if (ctx->xpressFns != nullptr && ctx->xpressFns->XPRSinit != nullptr) return;
  const EngineLibrary lib = {"XPRESS", ctx->xpresslibname, kXpressDefaultNames, 1,
                             "       Tried libxprs.so\n"};
  void *handle = openEngineLibrary(ctx, lib);
  XpressFunctions table = {};
  lookUpEntryPoints(ctx, handle, kXpressLookupOrder,
                    sizeof kXpressLookupOrder / sizeof kXpressLookupOrder[0], &table);
  if (ctx->xpressFns == nullptr) allocMemory(ctx, &ctx->xpressFns, sizeof(XpressFunctions));
  *ctx->xpressFns = table;
}
