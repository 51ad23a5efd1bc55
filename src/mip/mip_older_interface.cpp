// The mixed-integer calls of the older interface: the problem definition by arrays, branching
// priorities and integer-variable strategies. None of them stores its error code in returnCode.
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/problem_define.h"

namespace {

constexpr int32_t kStrategyNone = 0;
constexpr int32_t kStrategyRelax = 1;
constexpr int32_t kStrategyMpec = 2;
// Fills a new strategy array. It lies outside the range 0 to 2 that the setter accepts, so a
// variable nobody set stays distinct from one explicitly set to 0.
constexpr int32_t kStrategyUnset = -1;

// A missing type array means that no variable is integer. The index is not checked here, so
// callers must keep j within 0 to app_n - 1.
bool integerVariable(const OBX_context *ctx, int32_t j) {
  return ctx->app_varType && (ctx->app_varType[j] == OBX_VARTYPE_INTEGER ||
                              ctx->app_varType[j] == OBX_VARTYPE_BINARY);
}

// The order checks of the setters: 0 to go on, else -515 (with a message naming the call).
int refuseOutOfOrder(OBX_context *ctx, const char *name) {
  // An earlier input error refuses the call without a message; only the two checks below name the
  // call in the log.
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->initialized == 0) {
    logPrintf(ctx, "ERROR: Cannot call %s before OBX_mip_init_problem.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  if (ctx->solving) {
    logPrintf(ctx, "ERROR: Cannot call %s while solving.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  return 0;
}

}  // namespace

extern "C" {

// Works out whether the problem has integer variables and passes that on to initProblem, whose
// result becomes the return value. Neither a null xType nor a purely continuous one is an error:
// both are logged and the definition goes on with the flag at 0.
int OBX_mip_init_problem64(OBX_context *ctx, int n, int objGoal, int objType, int objFnType,
                           const int *xType, const double *xLoBnds, const double *xUpBnds, int m,
                           const int *cType, const int *cFnType, const double *cLoBnds,
                           const double *cUpBnds, int64_t nnzJ, const int *jacIndexVars,
                           const int *jacIndexCons, int64_t nnzH, const int *hessIndexRows,
                           const int *hessIndexCols, const double *xInitial,
                           const double *lambdaInitial) {
  if (checkContextPointer(ctx, 0, "OBX_mip_init_problem64")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    // Cleared first so that a flag from an earlier definition cannot survive when xType is null or
    // holds no integer type.
    ctx->mipHasIntVars = 0;
    if (xType) {
      for (int j = 0; j < n; j++) {
        if (xType[j] == OBX_VARTYPE_INTEGER || xType[j] == OBX_VARTYPE_BINARY) {
          ctx->mipHasIntVars = 1;
          break;
        }
      }
      if (ctx->mipHasIntVars == 0)
        logPrintf(ctx, "WARNING: There are no integer variables.  Switching to continuous solver.\n");
    } else {
      logPrintf(ctx, "xType is set to NULL.  Solving the relaxed continuous problem.\n");
    }
    return initProblem(ctx, ctx->mipHasIntVars, n, objGoal, objType, objFnType, xType, xLoBnds,
                       xUpBnds, m, cType, cFnType, cLoBnds, cUpBnds, nnzJ, jacIndexVars,
                       jacIndexCons, nnzH, hessIndexRows, hessIndexCols, xInitial, lambdaInitial);
  });
}

int OBX_mip_init_problem(OBX_context *ctx, int n, int objGoal, int objType, int objFnType,
                         const int *xType, const double *xLoBnds, const double *xUpBnds, int m,
                         const int *cType, const int *cFnType, const double *cLoBnds,
                         const double *cUpBnds, int nnzJ, const int *jacIndexVars,
                         const int *jacIndexCons, int nnzH, const int *hessIndexRows,
                         const int *hessIndexCols, const double *xInitial,
                         const double *lambdaInitial) {
  // The 64-bit call repeats both checks, but testing here first lets a bad context be reported
  // under the name the caller used. The lock is left to that call, and nnzJ and nnzH simply widen
  // to 64 bits.
  if (checkContextPointer(ctx, 0, "OBX_mip_init_problem")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  return OBX_mip_init_problem64(ctx, n, objGoal, objType, objFnType, xType, xLoBnds, xUpBnds, m,
                                cType, cFnType, cLoBnds, cUpBnds, nnzJ, jacIndexVars,
                                jacIndexCons, nnzH, hessIndexRows, hessIndexCols, xInitial,
                                lambdaInitial);
}

// Replaces the whole set of priorities; a null xPriority removes it. For two integer variables
// followed by a continuous one, the input 5, 0, 3 is stored as 5, 0, 0 with a count of 1.
int OBX_mip_set_branching_priorities(OBX_context *ctx, const int *xPriority) {
  const char *name = "OBX_mip_set_branching_priorities";
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (const int code = refuseOutOfOrder(ctx, name)) return code;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    // Reset before the null test, so removing the priorities also clears the count, and a repeated
    // call counts from zero instead of adding to the previous total.
    ctx->app_branchPriorityCount = 0;
    if (xPriority == nullptr) {
      freeIntArray(&ctx->app_branchPriorities);
      return 0;
    }
    const int32_t n = ctx->app_n;
    // A negative n must be raised to 0 before the cast, or it would turn into a huge unsigned
    // length.
    allocIntArray(ctx, &ctx->app_branchPriorities, static_cast<uint64_t>(n > 0 ? n : 0));
    for (int32_t j = 0; j < n; j++) {
      if (integerVariable(ctx, j) && xPriority[j] >= 1) {
        ctx->app_branchPriorities[j] = xPriority[j];
        ctx->app_branchPriorityCount++;
      } else {
        ctx->app_branchPriorities[j] = 0;
      }
    }
    return 0;
  });
}

// Sets the strategy of one variable and leaves the others as they were. Index and strategy are
// checked before anything is allocated or counted, so a refused call changes neither the array nor
// the counts.
int OBX_mip_set_intvar_strategy(OBX_context *ctx, int xIndex, int xStrategy) {
  const char *name = "OBX_mip_set_intvar_strategy";
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (const int code = refuseOutOfOrder(ctx, name)) return code;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    const int32_t n = ctx->app_n;
    if (xIndex < 0) {
      logPrintf(ctx, "ERROR: A negative variable index was passed to %s.\n", name);
      logPrintf(ctx, "       xIndex=%d.\n", xIndex);
      return OBX_RC_CALL_REFUSED;
    }
    // Indices start at 0, so with 4 variables the last one accepted is 3.
    if (xIndex >= n) {
      logPrintf(ctx, "ERROR: Variable index passed to %s is out of bounds\n", name);
      logPrintf(ctx, "       xIndex=%d (must be less than %d).\n", xIndex, n);
      return OBX_RC_CALL_REFUSED;
    }
    if (xStrategy < kStrategyNone || xStrategy > kStrategyMpec) {
      logPrintf(ctx, "ERROR: Invalid strategy value passed to %s.\n", name);
      logPrintf(ctx, "       xStrategy=%d.\n", xStrategy);
      return OBX_RC_CALL_REFUSED;
    }
    // The array is made on the first accepted index and strategy only; later calls keep the
    // entries set before.
    if (ctx->app_intvarStrategies == nullptr) {
      allocIntArray(ctx, &ctx->app_intvarStrategies, static_cast<uint64_t>(n));
      for (int32_t j = 0; j < n; j++) ctx->app_intvarStrategies[j] = kStrategyUnset;
    }
    // Naming a continuous variable is a warning, not an error: the call returns 0, and both the
    // entry and the counts stay unchanged.
    if (!integerVariable(ctx, xIndex)) {
      logPrintf(ctx, "WARNING: Index %d passed to %s does not\n", xIndex, name);
      logPrintf(ctx, "         correspond to an integer variable, ignoring.\n");
      return 0;
    }
    ctx->app_intvarStrategies[xIndex] = xStrategy;
    // Every call counts, also a repeated one for the same variable.
    if (xStrategy == kStrategyRelax) ctx->app_relaxStrategyCount++;
    // MINLPcheckIntvarStrategy only asks whether either count is above 0, so counting a variable
    // twice does not alter its answer.
    if (xStrategy == kStrategyMpec) ctx->app_mpecStrategyCount++;
    return 0;
  });
}

}  // extern "C"
