// Least-squares definition of the older interface: the common definition with no constraints,
// then the residuals and the residual-Jacobian pattern.
#include <type_traits>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/problem_define.h"
#include "core/vector.h"

namespace {

// Residual arrays and the pattern, from 32-bit user indexes (checked) or 64-bit indexes of a
// checked context (copied as they are).
template <class Index>
int defineResiduals(OBX_context *ctx, int n, int r, int64_t count, const Index *vars,
                    const Index *rsds) {
  // The caller's pattern counts only when the count is positive and both index arrays are there;
  // otherwise the dense pattern is built. With r = 3 and n = 4 that gives 12 entries, multiplied
  // in 64 bits so that a large r x n does not overflow int.
  const bool given = count > 0 && vars != nullptr && rsds != nullptr;
  const int64_t nnz = given ? count : static_cast<int64_t>(r) * n;
  ctx->app_lsqN = n;
  ctx->app_r = r;
  ctx->app_nnzRsdJac = nnz;
  allocDoubleArray(ctx, &ctx->app_rsd, r);
  allocDoubleArray(ctx, &ctx->app_rsdJac, static_cast<uint64_t>(nnz));
  // One work entry per residual, allocated only for these two settings. gradopt is read here, so
  // it has to hold its value before the problem is defined.
  if (ctx->gradopt == 2 || ctx->gradopt == 3) {
    allocDoubleArray(ctx, &ctx->app_findiffConWork, r);
    allocIntArray(ctx, &ctx->app_findiffConFlags, r);
  }
  allocLongArray(ctx, &ctx->app_rsdJacIndexVars, static_cast<uint64_t>(nnz));
  allocLongArray(ctx, &ctx->app_rsdJacIndexRsds, static_cast<uint64_t>(nnz));

  // The checks take int arrays, so this block must be dropped at compile time for the 64-bit
  // instance, which would not compile with it.
  if constexpr (std::is_same_v<Index, int>) {
    if (given) {
      // Residuals take the place of constraints here: r is the row limit and rsds the row indexes,
      // so a bad residual index is logged under the name jacIndexCons.
      const int code = checkJacobianIndexes(ctx, n, r, nnz, rsds, vars);
      if (code) return code;
      // The duplicate search costs extra memory and time and runs only with datacheck on. The
      // range check above runs either way.
      if (ctx->datacheck) {
        TempArray<int> work(ctx, static_cast<uint64_t>(nnz));
        int rsd = 0, var = 0;
        if (findDuplicateIndex(ctx, n, r, nnz, rsds, vars, work.get(), &rsd, &var)) {
          logPrintf(ctx, "ERROR: Jacobian index [%d, %d] defined multiple times.\n", rsd, var);
          return OBX_RC_BAD_JACOBIAN;
        }
      }
    }
  }

  fillDoubleVector64(ctx, nnz, 1.0, ctx->app_rsdJac, 1);
  if (given) {
    for (int64_t k = 0; k < nnz; k++) {
      ctx->app_rsdJacIndexVars[k] = vars[k];
      ctx->app_rsdJacIndexRsds[k] = rsds[k];
    }
  } else {
    // Dense: residual by residual.
    for (int64_t k = 0; k < nnz; k++) {
      // With n = 3, entry k = 4 belongs to variable 1 of residual 1. When n is 0, nnz is 0 too, so
      // the loop is not entered and nothing is divided by zero.
      ctx->app_rsdJacIndexVars[k] = k % n;
      ctx->app_rsdJacIndexRsds[k] = k / n;
    }
  }
  return 0;
}

template <class Index>
int lsqDefine(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds, int r,
              int64_t count, const Index *vars, const Index *rsds, const double *xInitial,
              const double *lambdaInitial) {
  if (ctx->initialized == 0) {
    // Refused before anything is allocated (a repeated definition is refused by initProblem).
    const int code = r < 0 ? OBX_RC_BAD_PROBLEM_SIZE : count < -1 ? OBX_RC_NEGATIVE_COUNT : 0;
    if (code) {
      // Set although the definition is refused, so a later call does not enter this block again.
      ctx->initialized = 1;
      logPrintf(ctx, "ERROR: OBX_init_problem given a bad problem size.\n");
      return definitionFailure(ctx, code);
    }
    // Set only on a first definition, so a repeated call cannot turn an ordinary problem into a
    // least-squares one. It is in place before initProblem runs.
    ctx->isLsq = 1;
  }
  // Zero constraints and zero counts: a negative Jacobian count would ask initProblem for its
  // dense form instead.
  const int code = initProblem(ctx, 0, n, 0, 0, 0, nullptr, xLoBnds, xUpBnds, 0, nullptr, nullptr,
                               nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                               xInitial, lambdaInitial);
  // Returned as it is, because initProblem has already entered the error state where its failure
  // calls for that.
  if (code) return code;
  // Has an error-exit boundary of its own, so that a failed allocation comes back as a code and
  // still passes through definitionFailure, like a refused index.
  const int residualCode =
      guardedCall(ctx, [&] { return defineResiduals(ctx, n, r, count, vars, rsds); });
  if (residualCode) return definitionFailure(ctx, residualCode);
  return 0;
}

}  // namespace

int lsqInitProblem(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds, int r,
                   int64_t count, const int *jacIndexVars, const int *jacIndexRsds,
                   const double *xInitial, const double *lambdaInitial) {
  return lsqDefine(ctx, n, xLoBnds, xUpBnds, r, count, jacIndexVars, jacIndexRsds, xInitial,
                   lambdaInitial);
}

int lsqCopyProblem(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds, int r,
                   int64_t count, const int64_t *jacIndexVars, const int64_t *jacIndexRsds,
                   const double *xInitial, const double *lambdaInitial) {
  return lsqDefine(ctx, n, xLoBnds, xUpBnds, r, count, jacIndexVars, jacIndexRsds, xInitial,
                   lambdaInitial);
}

extern "C" int OBX_lsq_init_problem64(OBX_context *ctx, int n, const double *xLoBnds,
                                      const double *xUpBnds, int r, const int *, int64_t nnzJ,
                                      const int *jacIndexVars, const int *jacIndexRsds,
                                      const double *xInitial, const double *lambdaInitial) {
  if (checkContextPointer(ctx, 0, "OBX_lsq_init_problem64")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    // Held for the whole definition, since initProblem expects its caller to own the mutex and
    // lsqDefine does not take it.
    ContextLock lock(ctx);
    return lsqInitProblem(ctx, n, xLoBnds, xUpBnds, r, nnzJ, jacIndexVars, jacIndexRsds,
                          xInitial, lambdaInitial);
  });
}

extern "C" int OBX_lsq_init_problem(OBX_context *ctx, int n, const double *xLoBnds,
                                    const double *xUpBnds, int r, const int *unused, int nnzJ,
                                    const int *jacIndexVars, const int *jacIndexRsds,
                                    const double *xInitial, const double *lambdaInitial) {
  // Tested here as well as in the 64-bit call, so that a bad handle is reported under the name the
  // user called.
  if (checkContextPointer(ctx, 0, "OBX_lsq_init_problem")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  return OBX_lsq_init_problem64(ctx, n, xLoBnds, xUpBnds, r, unused, nnzJ, jacIndexVars,
                                jacIndexRsds, xInitial, lambdaInitial);
}
