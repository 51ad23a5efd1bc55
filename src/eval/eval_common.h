// Steps shared by the evaluation wrappers: timing and counting under the critical section
// counts_and_timer, the serialisation of the application's routines in the critical section
// evals, the evaluation limit, the finiteness test and the mapping of the routines' codes.
// The wrappers run on several threads at once (finite differences, meta-solvers, tree search),
// so the context fields they write from any thread are stored atomically.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/error_exit.h"

constexpr int kEvalOk = 0;
constexpr int kEvalCallbackError = -500;
constexpr int kEvalUndefined = -502;
constexpr int kEvalUserStop = -504;
constexpr int kEvalLimitFeasible = -402;
constexpr int kEvalLimitInfeasible = -412;
constexpr int32_t kStatusFailed = 5;

// Hessian options in effect that call something.
constexpr int32_t kHessoptExact = 1;
constexpr int32_t kHessoptProduct = 5;
constexpr int32_t kHessoptGaussNewton = 7;

inline void storeReturnCode(OBX_context *ctx, int32_t code) {
  __atomic_store_n(&ctx->returnCode, code, __ATOMIC_RELAXED);
}
inline void storeFailedStatus(OBX_context *ctx) {
  __atomic_store_n(&ctx->status, kStatusFailed, __ATOMIC_RELAXED);
}
// Return code and status 5.
inline void storeFailure(OBX_context *ctx, int32_t code) {
  storeReturnCode(ctx, code);
  storeFailedStatus(ctx);
}
inline void storeEvalDefined(OBX_context *ctx, int32_t defined) {
  __atomic_store_n(&ctx->evalDefined, defined, __ATOMIC_RELAXED);
}

// Number of values in c: the residuals of a least-squares model, else the constraints.
inline int32_t numFunctionValues(const OBX_context *ctx) {
  return ctx->isLsq ? ctx->app_r : ctx->app_m;
}

// Number of entries in jac after a first-derivative evaluation: the residual Jacobian of a
// least-squares model, else the constraint Jacobian.
inline int64_t numJacobianValues(const OBX_context *ctx) {
  return ctx->isLsq ? ctx->app_nnzRsdJac : ctx->app_nnzJ;
}

// What one timed call adds to the counters.
struct EvalCounts {
  int32_t fc = 0;  // numFCEvals and numFCEvalsIter
  int32_t ga = 0;
  int32_t h = 0;
  int32_t hv = 0;
  int32_t gn = 0;
};

// Wall slots of the application's routines (2, 3, 4) with the total in slot 5, and slot 46 of
// the model's own terms. Starts and stops run in counts_and_timer, so simultaneous evaluations
// never write the timer block at once.
void evalTimerStart(OBX_context *ctx, int slot);
// Stops the slot, recomputes the slot-5 total and adds the counts; returns numFCEvals after.
int32_t evalTimerStopAndCount(OBX_context *ctx, int slot, const EvalCounts &counts);
// Adds the counts without timing; returns numFCEvals after.
int32_t addEvalCounts(OBX_context *ctx, const EvalCounts &counts);
void internalTimerStart(OBX_context *ctx);
void internalTimerStop(OBX_context *ctx);

// Counting of a first-derivative evaluation by option gradopt: 1 one gradient, 4 n function
// evaluations, 5 2n (the application's own forward or central differences).
EvalCounts gradoptCounts(const OBX_context *ctx);

// The evaluation limit (only where this context enforces it): a counted evaluation that
// reached maxfevals gives -402 (a feasible point is known) or -412, whatever code it had.
int applyEvalLimit(const OBX_context *ctx, int code, int32_t numFCEvals);

// A code that is not negative becomes -502 when obj (if given) or one of the count values of
// c is not finite; every value is looked at.
int applyFinitenessTest(int code, const double *obj, const double *c, int64_t count);

// The texts of one function-value wrapper's messages (with %d for the code in the second).
struct FunctionMessages {
  const char *evalError;
  const char *failure;
};
extern const FunctionMessages kFuncCallbackMessages;
extern const FunctionMessages kFinDiffMessages;

// The code mapping of the function-value wrappers: 0 for codes of 0 or more; -502 clears
// evalDefined and leaves returnCode and status; -504 fails with status 5; the limit codes
// (-401, -402, -411, -412) are stored as the return code; any other negative code prints the
// error lines, fails with -500 and is returned as it is.
int mapFunctionCode(OBX_context *ctx, int code, const FunctionMessages &messages);

// Failure of a first-derivative wrapper: the grad_callback lines, status 5, return code -502
// for an evaluation error and -500 otherwise. Returns 0.
int firstDerivativeFailure(OBX_context *ctx, int code);

// Failure of a second-derivative wrapper: the hess_callback lines, status 5, return code -502
// for an evaluation error and -500 otherwise. Returns 0.
int secondDerivativeFailure(OBX_context *ctx, int code);

// With debug 2: "--- Debug: calling back, requesting <name>" (traceHessianRequest: the name
// of a Hessian request code).
void traceRequest(OBX_context *ctx, const char *line);
void traceHessianRequest(OBX_context *ctx, int request);

// Runs call (returning int) inside the critical section evals unless option concurrent_evals
// lets the routines run at the same time. An error exit inside is carried out of the section.
template <class Call>
int runSerialized(OBX_context *ctx, Call &&call) {
  if (ctx->concurrent_evals != 0) return call();
  int code = 0;
  int32_t exitCode = 0;
#pragma omp critical(evals)
  {
    try {
      code = call();
    } catch (const ErrorExit &e) {
      exitCode = e.code;
    }
  }
  if (exitCode != 0) errorExit(ctx, exitCode);
  return code;
}
