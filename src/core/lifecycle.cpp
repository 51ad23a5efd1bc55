// Context creation, handle checks, release, restart and the services used between solves.
#include "core/lifecycle.h"

#include <stddef.h>
#include <string.h>
#include <time.h>

#include <cjson/cJSON.h>

#include "core/context_lock.h"
#include "core/csv.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "driver/solve_memory.h"
#include "kkt/linsolver_work.h"
#include "linalg/blas_loader.h"
#include "linalg/jtj.h"
#include "linalg/mkl_compat.h"
#include "linalg/sparse_handle.h"
#include "presolve/presolve_data.h"
#include "presolve/problem_assembly.h"

namespace {

// Allocation, zero fill, tag, mutex and timer block (creation steps 1-5). NULL on failure.
OBX_context *allocateContext(OBX_puts *putsCallback, void *userParams) {
  auto *ctx = static_cast<OBX_context *>(systemAllocate(nullptr, sizeof(OBX_context), 1));
  if (ctx == nullptr) {
    // There is no context to log through yet, so the message goes straight to the caller's routine
    // or to stdout.
    if (putsCallback)
      putsCallback("Out of memory -- cannot create Ombrix solver instance.\n", userParams);
    else
      puts("Out of memory -- cannot create Ombrix solver instance.");
    return nullptr;
  }
  ctx->putsCallback = putsCallback;
  ctx->magic = kContextMagic;
  ctx->headerWord = -1;
  ctx->userParams = userParams;
  pthread_mutex_init(&ctx->mutex, nullptr);
  ctx->timers = static_cast<TimerBlock *>(systemAllocate(nullptr, sizeof(TimerBlock), 1));
  if (ctx->timers == nullptr) {
    // A context without timers is unusable: report as for the record itself.
    pthread_mutex_destroy(&ctx->mutex);
    free(ctx);
    if (putsCallback)
      putsCallback("Out of memory -- cannot create Ombrix solver instance.\n", userParams);
    else
      puts("Out of memory -- cannot create Ombrix solver instance.");
    return nullptr;
  }
  return ctx;
}

// The defaults are set before the lock is taken because that call locks the same mutex, which was
// created with default attributes and must not be locked twice by one thread. The algorithm choice
// and the status are then reset under the lock.
void finishCreation(OBX_context *ctx, bool userContext) {
  OBX_reset_params_to_defaults(ctx);  // takes the mutex itself
  ContextLock lock(ctx);
  resetAlgorithmChoice(ctx);
  ctx->status = 0;
  if (userContext) ctx->isUserContext = 1;
}

void markOwnerKind(OBX_context *ctx, int kind) {
  ContextLock lock(ctx);
  switch (kind) {
    case kOwnerMipNode: ctx->isMipNodeSub = 1; break;
    case kOwnerMultistart: ctx->isMultistartSub = 1; break;
    case kOwnerMultiAlg: ctx->isMultiAlgSub = 1; break;
    case kOwnerTuner: ctx->isTunerSub = 1; break;
    case kOwnerSqpQp: ctx->isSqpQpSub = 1; break;
    case kOwnerIntvar: ctx->isIntvarSub = 1; break;
    case kOwnerQcqpInit: ctx->isQcqpInitSub = 1; break;
    default: break;
  }
}

// Works for a context whose problem was never defined or only partly defined: the record is
// zero-filled at creation, so an array that was never allocated is still a null pointer here.
void freeProblemArrays(OBX_context *ctx) {
  freeDoubleArray(&ctx->app_xLoBnds);
  freeDoubleArray(&ctx->app_xUpBnds);
  freeDoubleArray(&ctx->app_objGrad);
  freeDoubleArray(&ctx->app_c);
  freeDoubleArray(&ctx->app_cConstants);
  freeDoubleArray(&ctx->app_cLoBnds);
  freeDoubleArray(&ctx->app_cUpBnds);
  freeIntArray(&ctx->app_cType);
  freeIntArray(&ctx->app_cFnType);
  freeDoubleArray(&ctx->app_jac);
  freeIntArray(&ctx->app_jacIndexVars);
  freeIntArray(&ctx->app_jacIndexCons);
  freeLongArray(&ctx->app_jacConCount);
  freeLongArray(&ctx->app_jacConStart);
  freeDoubleArray(&ctx->app_hess);
  freeIntArray(&ctx->app_hessIndexCols);
  freeIntArray(&ctx->app_hessIndexRows);
  freeDoubleArray(&ctx->app_x);
  freeDoubleArray(&ctx->app_lambda);
  freeDoubleArray(&ctx->app_lambdaInitialSet);
  freeDoubleArray(&ctx->findiffWork);
  freeDoubleArray(&ctx->findiffErrEstX);
  freeDoubleArray(&ctx->findiffErrEstLambda);
  freeDoubleArray(&ctx->findiffErrBounds);
  freeDoubleArray(&ctx->findiffLagValues);
  freeDoubleArray(&ctx->findiffSteps);
  freeDoubleArray(&ctx->app_findiffConWork);
  freeIntArray(&ctx->app_findiffConFlags);
  freeDoubleArray(&ctx->app_hessVector);
  freeIntArray(&ctx->app_varType);
  freeIntArray(&ctx->app_xInitialSet);
  freeIntArray(&ctx->app_cBndType);
  freeIntArray(&ctx->app_xBndType);
  freeIntArray(&ctx->app_varAdded);
  freeIntArray(&ctx->mipVarTypes);
  freeDoubleArray(&ctx->app_xLoBndsOrig);
  freeDoubleArray(&ctx->app_xUpBndsOrig);
  freeDoubleArray(&ctx->mipIncumbentX);
  freeGuidePoints(ctx);
  freeDoubleArray(&ctx->nlpMirRhs);
  freeDoubleArray(&ctx->nlpMirCoefs);
  freeDoubleArray(&ctx->liftProjectRhs);
  freeDoubleArray(&ctx->liftProjectCoefs);
}

}  // namespace

extern "C" OBX_context *OBX_new(void) {
  OBX_context *ctx = allocateContext(nullptr, nullptr);
  if (ctx) finishCreation(ctx, true);
  return ctx;
}

extern "C" OBX_context *OBX_new_puts(OBX_puts *fnPtr, void *userParams) {
  OBX_context *ctx = allocateContext(fnPtr, userParams);
  if (ctx) finishCreation(ctx, true);
  return ctx;
}

OBX_context *newContext(OBX_puts *putsCallback, void *userParams, int *code) {
  OBX_context *ctx = allocateContext(putsCallback, userParams);
  // The caller may pass a null code; the NULL return is then the only sign of failure.
  if (code) *code = ctx ? 0 : OBX_RC_OUT_OF_MEMORY;
  if (ctx) finishCreation(ctx, true);
  return ctx;
}

OBX_context *newInternalContext(OBX_puts *putsCallback, void *userParams, int kind) {
  OBX_context *ctx = allocateContext(putsCallback, userParams);
  if (ctx == nullptr) return nullptr;
  markOwnerKind(ctx, kind);  // before the defaults: feastol_abs depends on it
  // With false the isUserContext mark stays 0, and releaseLockedContext later leaves the MKL
  // buffers alone for this context.
  finishCreation(ctx, false);
  return ctx;
}

// Tests run from cheapest to deepest: null pointer, tag, then the debug checks. A null pointer is
// reported only when not releasing, but gives 1 in both cases, so OBX_free on an already released
// handle returns OBX_RC_BAD_CONTEXT without a message.
int checkContextPointer(OBX_context *ctx, int releasing, const char *name) {
  if (ctx == nullptr) {
    if (!releasing) fprintf(stderr, "Fatal: %s() passed NULL for ombrix context pointer.\n", name);
    return 1;
  }
  if (ctx->magic != kContextMagic) {
    // With a wrong tag no field of the record can be relied on, so this goes to stderr and not
    // through logPrintf, which reads the output options from the context.
    fprintf(stderr, "Fatal: %s() passed ombrix context pointer with bad magic number.\n", name);
    return 1;
  }
  if (ctx->debug != 2) return 0;
  logPrintf(ctx, "--- Debug: entered %s, status=%d\n", name, ctx->status);
  // The checksum is compared only during a solve and only if one was stored, 0 meaning none. A
  // mismatch is just a warning: the function still returns 0 and the call goes on.
  if (ctx->solving == 1 && ctx->checksum != 0 && ctx->checksum != contextChecksum(ctx))
    logPrintf(ctx, "---   WARNING: OBX_context corrupted by application!\n");
  return 0;
}

// Takes the address of the handle so that it can be set to NULL after the release. The order is
// fixed: the pointer is checked before its mutex is touched, and lockAfterSolveCall returns with
// the mutex held, as releaseLockedContext requires.
extern "C" int OBX_free(OBX_context **ctxPtr) {
  if (ctxPtr == nullptr) {
    puts("WARNING: OB_free()/OBX_free() was passed a NULL handle (pointer to pointer).");
    return OBX_RC_BAD_CONTEXT;
  }
  OBX_context *ctx = *ctxPtr;
  if (checkContextPointer(ctx, 1, "OBX_free")) return OBX_RC_BAD_CONTEXT;
  lockAfterSolveCall(ctx);
  releaseLockedContext(ctxPtr);
  return 0;
}

// The flag is tested with the mutex held, and on success the function returns still holding it, so
// the caller must unlock. Otherwise the mutex is given up for 1 ms (1000000 ns) so that the
// running solve can take it and finish. Calling this from inside the solve call itself would wait
// forever, since that call could not return.
void lockAfterSolveCall(OBX_context *ctx) {
  constexpr long kPollNanoseconds = 1000000;
  const struct timespec pause = {0, kPollNanoseconds};
  for (;;) {
    pthread_mutex_lock(&ctx->mutex);
    if (__atomic_load_n(&ctx->solveCallActive, __ATOMIC_ACQUIRE) == 0) return;
    pthread_mutex_unlock(&ctx->mutex);
    nanosleep(&pause, nullptr);
  }
}

// The mutex must be held on entry because it is unlocked near the end. Members go first, then the
// mutex, and the record that contains them last; anything that reads a count or a flag of the
// context has to stay above the final free.
void releaseLockedContext(OBX_context **ctxPtr) {
  OBX_context *ctx = *ctxPtr;
  // Nothing below allocates; an error exit cannot happen during the release.
  freeSolveMemory(ctx);
  freeDoubleArray(&ctx->derivCheckCBase);
  freeDoubleArray(&ctx->derivCheckCPert);
  freeDoubleArray(&ctx->derivCheckGrad);
  freeDoubleArray(&ctx->derivCheckJac);
  freeLongArray(&ctx->derivCheckColStart);
  freeLongArray(&ctx->derivCheckColPos);
  freeIntArray(&ctx->derivCheckMarks);
  closeCsvFile(ctx);
  closeLogFile(ctx);
  // cJSON_Delete frees the whole tree and accepts a null pointer, so a context without a summary
  // needs no test.
  cJSON_Delete(ctx->jsonSummary);
  ctx->jsonSummary = nullptr;

  freeCharArray(&ctx->cplexlibname);
  freeCharArray(&ctx->xpresslibname);
  freeMemory(&ctx->cplexFns);
  freeMemory(&ctx->xpressFns);
  blasUnloadLibrary(&ctx->blasTable);
  freeCharArray(&ctx->blasoptionlib);
  freeCharArray(&ctx->tuner_optionsfile);
  freeMemory(&ctx->tunerTable);
  freeMemory(&ctx->cpuInfo);
  freeLinsolverWork(&ctx->augLinsolverWork);
  freeLinsolverWork(&ctx->kktLinsolverWork);
  freeLinsolverWork(&ctx->asAugLinsolverWork);
  freeLinsolverWork(&ctx->asKktLinsolverWork);

  freeDoubleArray(&ctx->bestX);
  freeDoubleArray(&ctx->bestLambda);
  freeDoubleArray(&ctx->bestC);
  freeDoubleArray(&ctx->bestObjGrad);
  freeDoubleArray(&ctx->bestJac);
  freeDoubleArray(&ctx->feasBestX);
  freeDoubleArray(&ctx->feasBestLambda);
  freeDoubleArray(&ctx->feasBestC);
  freeDoubleArray(&ctx->feasBestObjGrad);
  freeDoubleArray(&ctx->feasBestJac);
  freeDoubleArray(&ctx->fcgaObjGrad);
  freeDoubleArray(&ctx->fcgaJac);
  freeDoubleArray(&ctx->xLoBnds);
  freeDoubleArray(&ctx->hess);
  freeIntArray(&ctx->compVars1);
  freeIntArray(&ctx->compVars2);
  freeIntArray(&ctx->conType);
  freeDoubleArray(&ctx->xUpBnds);
  freeDoubleArray(&ctx->cLoBnds);
  freeDoubleArray(&ctx->cUpBnds);
  freeIntArray(&ctx->cType);
  freeDoubleArray(&ctx->cScaleFactors);
  freeIntArray(&ctx->varEliminated);
  freeIntArray(&ctx->varBndType);
  // The sparse handles go before the CSR arrays of the same Jacobian, which are freed just below.
  if (ctx->rsdJacHandle) sparseDestroy(ctx->rsdJacHandle);
  if (ctx->rsdJacTransHandle) sparseDestroy(ctx->rsdJacTransHandle);
  if (ctx->isLsq) {
    freeDoubleArray(&ctx->rsdJacCsrValues);
    freeLongArray(&ctx->rsdJacCsrRowStarts);
    freeLongArray(&ctx->rsdJacCsrCols);
  }
  freeDoubleArray(&ctx->app_xLoTight);
  freeDoubleArray(&ctx->app_xUpTight);
  freeDoubleArray(&ctx->app_xLoPresolve);
  freeDoubleArray(&ctx->app_xUpPresolve);
  if (ctx->presolveData) freePresolveData(ctx, ctx->presolveData);
  freeInternalProblem(ctx);

  // The problem arrays go whatever the state, so a failed definition leaks nothing.
  freeProblemArrays(ctx);

  // The node arrays are freed before the table that points to them. The loop also tests the table,
  // so a nonzero count without a table is skipped.
  for (int32_t i = 0; ctx->mipNodeArrays && i < ctx->mipNumNodeArrays; i++)
    freeDoubleArray(&ctx->mipNodeArrays[i]);
  freeMemory(&ctx->mipNodeArrays);
  freeIntArray(&ctx->app_compConsIndex1);
  freeIntArray(&ctx->app_compConsIndex2);
  freeIntArray(&ctx->app_compConsType);
  freeIntArray(&ctx->app_compPartner);
  freeDoubleArray(&ctx->app_mipInitX);
  freeIntArray(&ctx->app_branchPriorities);
  freeIntArray(&ctx->app_intvarStrategies);
  freeDoubleArray(&ctx->app_findiffRelStepSizes);
  freeDoubleArray(&ctx->app_cFeastols);
  freeDoubleArray(&ctx->app_xFeastols);
  freeDoubleArray(&ctx->app_ccFeastols);
  freeDoubleArray(&ctx->app_xScaleFactors);
  freeDoubleArray(&ctx->app_xScaleCenters);
  freeDoubleArray(&ctx->app_cScaleFactors);
  freeDoubleArray(&ctx->app_ccScaleFactors);
  freeCharArray(&ctx->app_objName);
  // The name tables are freed string by string, so app_n, app_m and app_numCompCons must still
  // hold the sizes the tables were built with.
  freeStringArray(&ctx->app_varNames, ctx->app_n);
  freeStringArray(&ctx->app_conNames, ctx->app_m);
  freeStringArray(&ctx->app_compConNames, ctx->app_numCompCons);
  freeIntArray(&ctx->app_varProperties);
  freeIntArray(&ctx->app_honorBnds);
  freeIntArray(&ctx->app_cStatus);
  freeIntArray(&ctx->app_xStatus);

  // A model of the current interface holds residuals before any solve marks it least squares.
  freeDoubleArray(&ctx->app_rsd);
  freeIntArray(&ctx->app_rsdType);
  freeDoubleArray(&ctx->app_rsdConstants);
  if (ctx->isLsq) {
    freeDoubleArray(&ctx->app_rsdJac);
    freeLongArray(&ctx->app_rsdJacIndexRsds);
    freeLongArray(&ctx->app_rsdJacIndexVars);
    freeJtjArrays(ctx);
  }
  // MKL keeps its work buffers outside the context, so they are given back only with a user
  // context; releasing a sub-solve context in the middle of a larger solve does not touch them.
  if (ctx->isUserContext) mklFreeBuffers();

  freeMemory(&ctx->timers);
  freeCharArray(&ctx->outname);
  freeCharArray(&ctx->outdir);
  freeCharArray(&ctx->out_csvname);
  freeCharArray(&ctx->out_jsonname);

  // POSIX leaves destroying a locked mutex undefined, so it is unlocked first. The mutex lies
  // inside the record and must be destroyed before the record is freed.
  pthread_mutex_unlock(&ctx->mutex);
  pthread_mutex_destroy(&ctx->mutex);
  free(ctx);
  *ctxPtr = nullptr;
}

// Replaces the starting point and multipliers, then lets prepareResolve reset the solve flags; the
// problem definition stays. A context with an input error, or one not yet initialized, is refused
// before anything is changed.
extern "C" int OBX_restart(OBX_context *ctx, const double *x, const double *lambda) {
  if (checkContextPointer(ctx, 0, "OBX_restart")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1 || ctx->initialized == 0) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    // The lock is local to the lambda, so the mutex is given back on the normal return and also
    // when an allocation leaves by an exception.
    ContextLock lock(ctx);
    openLogFile(ctx);
    if (ctx->debug == 2) logPrintf(ctx, "--- Debug: entered OBX_restart, status=%d\n", ctx->status);
    const int64_t n = ctx->app_n;
    // Widened before the addition, so m + n cannot overflow 32 bits. With 3 constraints and 2
    // variables, 5 multipliers are copied or zeroed.
    const int64_t mn = static_cast<int64_t>(ctx->app_m) + ctx->app_n;
    if (x) {
      allocDoubleArray(ctx, &ctx->app_x, n);
      memcpy(ctx->app_x, x, sizeof(double) * n);
      ctx->noInitialX = 0;
    } else {
      // Without x only the flag is set; app_x keeps whatever it held. Missing multipliers are
      // treated differently: they are set to zero below.
      ctx->noInitialX = 1;
    }
    allocDoubleArray(ctx, &ctx->app_lambda, mn);
    if (lambda)
      memcpy(ctx->app_lambda, lambda, sizeof(double) * mn);
    else
      memset(ctx->app_lambda, 0, sizeof(double) * mn);
    prepareResolve(ctx);
    return 0;
  });
}

// Only flags change here; no array is freed or resized, so the problem and the starting values set
// by the caller remain in place for the next solve.
void prepareResolve(OBX_context *ctx) {
  ctx->solving = 0;
  ctx->presolveDone = 0;
  ctx->scalingDone = 0;
  ctx->solvePhase = 0;
  ctx->quietSetup = 0;
  ctx->status = 0;
  ctx->resolveMode = 1;
}

// Zeroes the record from the marker field to its end. A field that must survive between solves has
// to be declared before the marker. Pointers in the cleared part are overwritten, not freed, so
// the memory they own must be released beforehand.
void clearSolveData(OBX_context *ctx) {
  const size_t start = offsetof(OBX_context, OBX_SOLVE_STATE_FIRST_FIELD);
  memset(reinterpret_cast<char *>(ctx) + start, 0, sizeof(OBX_context) - start);
}

void setResolveMode(OBX_context *ctx, int mode) {
  ContextLock lock(ctx);
  ctx->resolveMode = mode;
}

// Leaves the overall setting in honorbndsUsed and makes sure a per-variable array exists. An
// option outside -1 .. 2 counts as 0.
void setupHonorBounds(OBX_context *ctx) {
  int r = ctx->honorbnds;
  if (r < -1 || r > 2) r = 0;
  ctx->honorbndsUsed = r;
  const int n = ctx->app_n;
  // Without values from the user each variable gets the option value itself, which may be -1.
  if (ctx->app_honorBndsGiven == 0 || ctx->app_honorBnds == nullptr) {
    allocIntArray(ctx, &ctx->app_honorBnds, n > 0 ? n : 0);
    for (int j = 0; j < n; j++) ctx->app_honorBnds[j] = r;
    return;
  }
  // The strongest value present wins: 1 (always) over 2 (initial point) over 0 (no).
  for (int j = 0; j < n && r != 1; j++) {
    const int v = ctx->app_honorBnds[j];
    // From -1 any valid entry is taken, from 0 only 1 or 2, from 2 only 1. With option 0 and
    // entries 0, 2, 1 the result goes from 0 to 2 to 1, and the loop ends there because nothing
    // outranks 1.
    if ((r == -1 && v >= 0 && v <= 2) || (r == 0 && (v == 1 || v == 2)) || (r == 2 && v == 1)) {
      r = v;
      ctx->honorbndsUsed = r;
    }
  }
}

// The two sides are independent: a null argument leaves the stored copy of that side as it was.
// The sizes come from app_n, so it must be set before this call, and both inputs need that many
// entries.
void setOrigVarBounds(OBX_context *ctx, const double *lo, const double *up) {
  const int64_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  if (lo) {
    allocDoubleArray(ctx, &ctx->app_xLoBndsOrig, n);
    if (n) memcpy(ctx->app_xLoBndsOrig, lo, sizeof(double) * n);
  }
  if (up) {
    allocDoubleArray(ctx, &ctx->app_xUpBndsOrig, n);
    if (n) memcpy(ctx->app_xUpBndsOrig, up, sizeof(double) * n);
  }
}

// An index out of range, or a variable whose type is not 0, is ignored without an error. The mark
// array is created at the first accepted call, even when flag is 0.
void markAddedVariable(OBX_context *ctx, int index, int flag) {
  if (index < 0 || index >= ctx->app_n) return;
  if (ctx->app_varType && ctx->app_varType[index] != 0) return;
  if (ctx->app_varAdded == nullptr) allocIntArray(ctx, &ctx->app_varAdded, ctx->app_n);
  ctx->app_varAdded[index] = flag ? 1 : 0;
}

// Does nothing once the pattern is owned, so repeated calls are harmless. Both copies are
// allocated and filled before any context field changes; if an allocation throws, the context
// still reads the borrowed pattern as before.
void ownInternalHessianPattern(OBX_context *ctx) {
  if (!ctx->hessPatternBorrowed) return;
  const int64_t nnz = ctx->nnzH > 0 ? ctx->nnzH : 0;
  // An empty pattern still gets room for one entry.
  const uint64_t room = static_cast<uint64_t>(nnz > 0 ? nnz : 1);
  int32_t *rows = nullptr;
  int32_t *cols = nullptr;
  allocIntArray(ctx, &rows, room);
  try {
    allocIntArray(ctx, &cols, room);
  } catch (...) {
    // rows is known only to this function at this point, so it would leak if the second allocation
    // failed.
    freeIntArray(&rows);
    throw;
  }
  if (nnz > 0) {
    memcpy(rows, ctx->hessIndexRows, sizeof(int32_t) * static_cast<size_t>(nnz));
    memcpy(cols, ctx->hessIndexCols, sizeof(int32_t) * static_cast<size_t>(nnz));
  }
  // A barrier layout that reads the internal pattern follows it to the copy.
  if (ctx->barHessPatternShared && ctx->barHessRow == ctx->hessIndexRows) {
    ctx->barHessRow = rows;
    ctx->barHessCol = cols;
  }
  // The old pointers are dropped, not freed, because the arrays belong to the user pattern.
  ctx->hessIndexRows = rows;
  ctx->hessIndexCols = cols;
  ctx->hessPatternBorrowed = 0;
}
