// The older interface's check of the first derivatives with thresholds given by the caller:
// with the function and gradient callbacks it runs at once, without them by reverse
// communication, one evaluation request per call.
#include <math.h>
#include <string.h>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "eval/derivative_check.h"

namespace {

constexpr int32_t kForward = 1;
constexpr int32_t kCentral = 2;
constexpr double kForwardStep = 1.4901161193847656e-8;  // 2^-26
constexpr double kCentralStep = 6.055527206397526e-6;   // (2^-52)^0.333333
constexpr int kDashes = 53;
constexpr int kBannerIndent = 17;
constexpr int kReleaseLength = 13;
constexpr int kCallbackError = -500;
constexpr int kEvalFailed = -502;

// What a state waits for depends on the method. Forward: values at x, then derivatives, then
// values at x + h. Central: derivatives, then values at x + h, then values at x - h.
enum CheckState : int32_t { kIdle = 0, kBaseDue = 1, kSecondDue = 2, kPerturbedDue = 3 };

// The step is relative for large entries and absolute for those within [-1, 1]: forward, x = -200
// gives 200 * 1.49e-8 = 2.98e-6, while x = 0 gives 1.49e-8 and not zero.
double stepOf(int32_t method, double xi) {
  return (method == kCentral ? kCentralStep : kForwardStep) * fmax(1.0, fabs(xi));
}

void printDashes(OBX_context *ctx) {
  logPrintf(ctx, "%.*s\n", kDashes, "-----------------------------------------------------");
}

void printBanner(OBX_context *ctx, int32_t method, double absThreshold, double relThreshold) {
  // One character more than the length passed on, for the terminating zero.
  char release[kReleaseLength + 1];
  OBX_get_release(kReleaseLength, release);
  logPrintf(ctx, "\n");
  printDashes(ctx);
  logPrintf(ctx, "%*s%s\n", kBannerIndent, "", release);
  if (method == kForward)
    logPrintf(ctx, "Check 1st Derivatives with Forward Finite Differences\n");
  else
    logPrintf(ctx, "Check 1st Derivatives with Central Finite Differences\n");
  logPrintf(ctx, "    Print absolute differences > %12.4e\n", absThreshold);
  logPrintf(ctx, "      and relative differences > %12.4e\n", relThreshold);
  printDashes(ctx);
  logPrintf(ctx, "\n");
}

// The common exit once work arrays exist: it frees them and returns to kIdle, so the next call
// starts a new check. The code is passed through for use in a return statement.
int endCheck(OBX_context *ctx, int code) {
  derivativeCheckFreeWork(ctx);
  ctx->derivCheckState = kIdle;
  return code;
}

void perturb(OBX_context *ctx, double *x, int32_t i, int32_t method) {
  ctx->derivCheckVar = i;
  // The entry is saved so that it can be put back exactly; subtracting h again could leave a
  // rounding error in x.
  ctx->derivCheckSaved = x[i];
  const double h = stepOf(method, x[i]);
  x[i] += h;
  ctx->derivCheckDivisor = h;
}

// One step of the reverse communication after state 0.
int reverseStep(OBX_context *ctx, double *x, int32_t method, double absThreshold,
                double relThreshold, double obj, const double *c, const double *objGrad,
                const double *jac) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  const int64_t nnzJ = ctx->app_nnzJ;
  // True when the caller owes function values, false when it owes derivatives. The one derivative
  // step is kBaseDue for central and kSecondDue for forward differences.
  const bool wantsValues = ctx->derivCheckState != (method == kCentral ? kBaseDue : kSecondDue);
  if (x == nullptr) return endCheck(ctx, OBX_RC_NULL_ARGUMENT);
  if (wantsValues && m > 0 && c == nullptr) return endCheck(ctx, OBX_RC_NULL_ARGUMENT);
  if (!wantsValues && (objGrad == nullptr || (nnzJ > 0 && jac == nullptr)))
    return endCheck(ctx, OBX_RC_NULL_ARGUMENT);
  // Derivatives are requested once but compared for each variable over many calls, so they are
  // copied rather than read from the caller's arrays later.
  auto copyDerivatives = [&] {
    memcpy(ctx->derivCheckGrad, objGrad, sizeof(double) * static_cast<size_t>(n));
    if (nnzJ > 0) memcpy(ctx->derivCheckJac, jac, sizeof(double) * static_cast<size_t>(nnzJ));
  };
  auto keepBase = [&] {
    ctx->derivCheckObj = obj;
    if (m > 0) memcpy(ctx->derivCheckCBase, c, sizeof(double) * static_cast<size_t>(m));
  };
  switch (ctx->derivCheckState) {
    case kBaseDue:
      if (method == kForward) {
        keepBase();
        ctx->derivCheckState = kSecondDue;
        return EVALGA;
      }
      copyDerivatives();
      // Without variables there is nothing to perturb, and x[0] would not exist.
      if (n == 0) return endCheck(ctx, 0);
      perturb(ctx, x, 0, method);
      ctx->derivCheckState = kSecondDue;
      return EVALFC;
    case kSecondDue:
      if (method == kForward) {
        copyDerivatives();
        if (n == 0) return endCheck(ctx, 0);
        perturb(ctx, x, 0, method);
        ctx->derivCheckState = kPerturbedDue;
        return EVALFC;
      }
      // For central differences the base is the point x + h, not x. With the values at x - h
      // arriving next, the divisor becomes -2h: (f(x - h) - f(x + h)) / (-2h) is the central
      // difference, so both methods share the comparison below.
      keepBase();
      x[ctx->derivCheckVar] = ctx->derivCheckSaved - ctx->derivCheckDivisor;
      ctx->derivCheckDivisor = -2.0 * ctx->derivCheckDivisor;
      ctx->derivCheckState = kPerturbedDue;
      return EVALFC;
    default: {
      const int32_t i = ctx->derivCheckVar;
      double maxRelGrad = 0.0, maxRelJac = 0.0;
      printFirstDerivDiscrepancy(ctx, i, 1, ctx->derivCheckGrad, ctx->derivCheckCBase, c,
                                 absThreshold, relThreshold, ctx->derivCheckDivisor,
                                 ctx->derivCheckObj, obj, ctx->derivCheckJac, &maxRelGrad,
                                 &maxRelJac);
      // Restored before the next variable is moved, so that only one entry differs from the user's
      // point at a time.
      x[i] = ctx->derivCheckSaved;
      if (i + 1 >= n) return endCheck(ctx, 0);
      perturb(ctx, x, i + 1, method);
      // Forward differences keep the base values at x for all variables; central ones need a new
      // pair of points, so they go back one state.
      ctx->derivCheckState = method == kCentral ? kSecondDue : kPerturbedDue;
      return EVALFC;
    }
  }
}

}  // namespace

// Without callbacks the caller repeats the call, evaluating what the return value asks for at the
// current x, until it gets neither EVALFC nor EVALGA. For n = 2, forward differences ask for
// EVALFC, EVALGA, EVALFC, EVALFC and then return 0. The caller must pass back the x that was
// perturbed here.
extern "C" int OBX_check_first_ders(OBX_context *ctx, double *x, int finiteDiffMethod,
                                    double absThreshold, double relThreshold, int evalStatus,
                                    double obj, const double *c, const double *objGrad,
                                    const double *jac, void *userParams) {
  if (checkContextPointer(ctx, 0, "OBX_check_first_ders")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1 || ctx->initialized == 0) return OBX_RC_CALL_REFUSED;
  if (ctx->solving) {
    logPrintf(ctx, "WARNING: Cannot call OBX_check_first_ders while solving.\n");
    return OBX_RC_CALL_REFUSED;
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    const int32_t method = finiteDiffMethod;
    if (ctx->derivCheckState == kIdle) {
      // These refusals return directly, since no work array has been allocated and the state is
      // still kIdle.
      if (x == nullptr) {
        logPrintf(ctx, "ERROR: OBX_check_first_ders given a NULL pointer for x.\n");
        return OBX_RC_CALL_REFUSED;
      }
      if (method != kForward && method != kCentral) {
        logPrintf(ctx, "ERROR: Bad value %d for 'finiteDiffMethod' in OBX_check_first_ders.\n",
                  finiteDiffMethod);
        return OBX_RC_CALL_REFUSED;
      }
      printBanner(ctx, method, absThreshold, relThreshold);
      derivativeCheckAllocWork(ctx);
      const bool both32 = ctx->funcCallback && ctx->gradCallback;
      const bool both64 = ctx->funcCallback64 && ctx->gradCallback64;
      const bool any = ctx->funcCallback || ctx->gradCallback || ctx->funcCallback64 ||
                       ctx->gradCallback64;
      // Function and gradient callbacks must come from the same family; one of each kind counts as
      // partial and is refused below.
      if (both32 || both64) {
        double maxRelGrad = 0.0, maxRelJac = 0.0;
        const int32_t result = derivativeCheckFirst(ctx, x, method, 1, &maxRelGrad, &maxRelJac,
                                                    absThreshold, relThreshold, userParams);
        // Positive results are reported as 0, only negative codes reach the caller.
        return endCheck(ctx, result < 0 ? result : 0);
      }
      if (any) {
        logPrintf(ctx, "ERROR: OBX_check_first_ders cannot run with partial callbacks.\n");
        logPrintf(ctx, "       Must set both func_callback and grad_callback, or neither.\n");
        return endCheck(ctx, kCallbackError);
      }
      ctx->derivCheckState = kBaseDue;
      // Kept for the whole check: later calls use this method and ignore their own
      // finiteDiffMethod, while the thresholds are taken from each call.
      ctx->derivCheckMethod = method;
      return method == kCentral ? EVALGA : EVALFC;
    }
    // Looked at only while a check is under way, as the first call has no evaluation to report on.
    if (evalStatus != 0) return endCheck(ctx, kEvalFailed);
    return reverseStep(ctx, x, ctx->derivCheckMethod, absThreshold, relThreshold, obj, c, objGrad, jac);
  });
}
