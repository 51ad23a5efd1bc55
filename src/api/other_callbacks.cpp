// The further callbacks of the current interface: the six setters and the call of the
// application's linear solver.
#include <omp.h>

#include "api/frame.h"
#include "api/user_callbacks.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/vector.h"

namespace {

constexpr int kLinsolverDeclined = -522;
constexpr int kCallbackError = -500;

// The setters may run before any variable and after a solve, not while one runs.
template <class Store>
int setRoutine(OBX_context *ctx, const char *name, Store &&store) {
  int code;
  if (!enterChangeCall(ctx, name, &code)) return code;
  ContextLock lock(ctx);
  store();
  return 0;
}

template <class Routine>
OBX_generic_fn genericRoutine(Routine *fnPtr) {
  return reinterpret_cast<OBX_generic_fn>(fnPtr);
}

// Shows the caller's 1-based compressed rows 0-based for the life of the scope (when active).
class ZeroBasedRows {
 public:
  ZeroBasedRows(bool active, int32_t n, int32_t *cols, int64_t *rowStarts)
      : active_(active), n_(n), cols_(cols), rowStarts_(rowStarts) {
    if (active_) shift(-1);
  }
  ~ZeroBasedRows() {
    if (active_) shift(+1);
  }
  ZeroBasedRows(const ZeroBasedRows &) = delete;
  ZeroBasedRows &operator=(const ZeroBasedRows &) = delete;

 private:
  // The row starts go first when shifting down, last when shifting up, so that the entry count
  // is always read from the 0-based end of the last row.
  void shift(int delta) {
    if (delta < 0)
      for (int32_t i = 0; i <= n_; i++) rowStarts_[i] += delta;
    for (int64_t k = 0; k < rowStarts_[n_]; k++) cols_[k] += delta;
    if (delta > 0)
      for (int32_t i = 0; i <= n_; i++) rowStarts_[i] += delta;
  }

  bool active_;
  int32_t n_;
  int32_t *cols_;
  int64_t *rowStarts_;
};

bool phaseHasMatrix(int32_t phase) {
  return phase == kLinsolverAnalyse || phase == kLinsolverFactor || phase == kLinsolverSolve;
}

// The routine's call with its result handling; every path returns to the caller, which
// restores the matrix.
int runLinsolver(OBX_context *ctx, OB_linsolver_callback *routine, LinsolverRequest &request,
                 LinsolverResult &result, int32_t *negeig, double *solution) {
  const int32_t phase = request.phase;
  const int32_t n = request.n;
  TempArray<double> answer(ctx, phase == kLinsolverSolve ? static_cast<uint64_t>(n) : 0);
  if (phase == kLinsolverSolve) result.solution = answer.get();
  const int code = routine(ctx, &request, &result, ctx->linsolverUserParams);
  bool failed = false;
  bool declined = false;
  if (phase == kLinsolverAnalyse && code == kLinsolverDeclined) {
    logPrintf(ctx, "WARNING: User routine for linsolver_callback returned %d.\n", code);
    logPrintf(ctx, "         Using Ombrix internal linear solver for this system.\n");
    declined = true;
  } else if (code < 0) {
    logPrintf(ctx, "ERROR: User routine for linsolver_callback returned %d.\n", code);
    failed = true;
  }
  if (phase == kLinsolverFactor) {
    const int32_t algorithm = ctx->algorithmUsed;
    // The direct interior-point method and SQP test the inertia with the count.
    if ((algorithm == 1 || algorithm == 4) && result.negeig < 0) {
      logPrintf(ctx, "ERROR: User routine for linsolver callback requires\n");
      logPrintf(ctx, "       non-negative 'negeig' value for factorization phase\n");
      logPrintf(ctx, "       when using algorithm=%d.\n", algorithm);
      failed = true;
    }
    if (negeig) *negeig = result.negeig < 0 ? 0 : result.negeig;
  }
  if (phase == kLinsolverSolve) copyDoubleVector(ctx, n, answer.get(), 1, solution, 1);
  if (failed) return kCallbackError;
  return declined ? kLinsolverDeclined : 0;
}

}  // namespace

extern "C" int OB_set_newpt_callback(OB_context *ctx, OB_newpt_callback *fnPtr,
                                     void *userParams) {
  return setRoutine(ctx, "OB_set_newpt_callback", [&] {
    ctx->newptCallbackNew = genericRoutine(fnPtr);
    ctx->newptUserParams = userParams;
  });
}

extern "C" int OB_set_ms_process_callback(OB_context *ctx, OB_ms_process_callback *fnPtr,
                                          void *userParams) {
  return setRoutine(ctx, "OB_set_ms_process_callback", [&] {
    ctx->msProcessCallbackNew = genericRoutine(fnPtr);
    ctx->msProcessUserParams = userParams;
  });
}

extern "C" int OB_set_ms_initpt_callback(OB_context *ctx, OB_ms_initpt_callback *fnPtr,
                                         void *userParams) {
  return setRoutine(ctx, "OB_set_ms_initpt_callback", [&] {
    ctx->msInitptCallbackNew = genericRoutine(fnPtr);
    ctx->msInitptUserParams = userParams;
  });
}

extern "C" int OB_set_mip_node_callback(OB_context *ctx, OB_mip_node_callback *fnPtr,
                                        void *userParams) {
  return setRoutine(ctx, "OB_set_mip_node_callback", [&] {
    ctx->mipNodeCallbackNew = genericRoutine(fnPtr);
    ctx->mipNodeUserParams = userParams;
  });
}

extern "C" int OB_set_puts_callback(OB_context *ctx, OBX_puts *fnPtr, void *userParams) {
  return setRoutine(ctx, "OB_set_puts_callback", [&] {
    ctx->putsCallback = fnPtr;
    ctx->putsUserParams = userParams;
  });
}

extern "C" int OB_set_linsolver_callback(OB_context *ctx, OB_linsolver_callback *fnPtr,
                                         void *userParams) {
  return setRoutine(ctx, "OB_set_linsolver_callback", [&] {
    ctx->linsolverCallback = genericRoutine(fnPtr);
    ctx->linsolverUserParams = userParams;
  });
}

int callLinsolverCallback(OBX_context *ctx, int32_t linsysID, int32_t phase, int32_t n,
                          int32_t nnz, int32_t *cols, int64_t *rowStarts, const double *values,
                          const double *rhs, int32_t *negeig, double *solution) {
  const bool withMatrix = phaseHasMatrix(phase);
  // Every exit below, the out-of-memory exit included, gives the caller its arrays back.
  ZeroBasedRows shown(withMatrix, n, cols, rowStarts);
  LinsolverRequest request = {};
  request.phase = phase;
  request.linsysID = linsysID;
  request.threadID = omp_get_thread_num();
  request.n = n;
  request.nnz = nnz;
  if (withMatrix) {
    request.indexes = cols;
    request.rowStart = rowStarts;
  }
  if (phase == kLinsolverFactor || phase == kLinsolverSolve) request.values = values;
  if (phase == kLinsolverSolve) request.rhs = rhs;
  LinsolverResult result = {};
  result.negeig = -1;
  result.reserved = -1;
  result.n = n;
  OB_linsolver_callback *routine = linsolverRoutine(ctx);
  if (routine == nullptr) {
    logPrintf(ctx, "ERROR: User routine for linsolver callback undefined.\n");
    return kCallbackError;
  }
  return runLinsolver(ctx, routine, request, result, negeig, solution);
}
