// Multistart sub-instances and the forwarding callbacks of older-interface sub-contexts.
#include "driver/ms_sub_instance.h"

#include <stdio.h>
#include <stdlib.h>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "eval/eval_wrappers.h"
#include "ombrix.h"

namespace {

// Builds the link, timers and sub-context that a meta-solver uses for a sub-solve, and routes that
// sub-context's output and callbacks through the link. newMetaSubContext sets these up and, for an
// older-interface master, registers the forwarders; each forwarder recovers the master from its
// user pointer and runs the master's routine with the master's own userParams. When
// concurrent_evals is 0, the evaluation forwarders share one critical section. Sub-solves also
// share the master's stopSubSolves flag: an error exit caught here sets it, and the function,
// residual and new-point forwarders answer with the user-stop code once it is set.
constexpr int kRcCallbackError = -500;
constexpr int kRcEvalError = -502;
constexpr int kRcUserStop = -504;
constexpr int kRcTimeFeasible = -401;
constexpr int kRcTimeInfeasible = -411;
constexpr int32_t kMipMethodMisqp = 3;

OBX_context *masterOf(void *user) {
  return user ? static_cast<SubInstanceLink *>(user)->master : nullptr;
}

// Does not test user for null: callers first check that masterOf returned a master, which rules
// that out.
int32_t kindOf(void *user) { return static_cast<SubInstanceLink *>(user)->ownerKind; }

bool stopped(const OBX_context *master) { return readRunFlag(master->stopSubSolves) != 0; }

// An error exit raised on the master inside a worker ends there: the forwarder fails.
template <class Call>
int onMaster(OBX_context *master, Call &&call) {
  // An exception may not leave an OpenMP region, so ErrorExit is turned into a code here, still
  // inside the critical section of the crit forwarders. Other exception types are not caught.
  try {
    return call();
  } catch (const ErrorExit &) {
    // From now on the other sub-solves get -504 at their next function, residual or new-point
    // callback.
    writeRunFlag(master->stopSubSolves, 1);
    return kRcCallbackError;
  }
}

int passFunctionCode(int code) {
  // Codes of 0 and above pass unchanged. Four negative codes keep their meaning for the sub-solve;
  // another one, such as -7, becomes -500.
  if (code >= 0) return code;
  switch (code) {
    case kRcEvalError:
    case kRcTimeFeasible:
    case kRcTimeInfeasible:
    case kRcUserStop: return code;
    default: return kRcCallbackError;
  }
}

int forwardFC(OBX_context *master, int32_t kind, const double *x, double *obj, double *c,
              double *objGrad, double *jac, bool critical) {
  // The stop flag and the time limit are tested before the evaluation, so a run that is already
  // over does not cost another user call.
  if (stopped(master)) return kRcUserStop;
  const int limit = metaCheckTimeLimit(master, kind);
  if (limit != 0) return limit;
  int code = onMaster(master, [&] {
    return callbackForFC(master, x, obj, c, objGrad, jac, master->userParams);
  });
  code = passFunctionCode(code);
  // Outside the critical form the evaluation's code is final, positive values included. In the
  // critical form a successful call is followed by a second time check, and the result is 0 or the
  // limit's code.
  if (!critical || code < 0) return code;
  const int late = metaCheckTimeLimit(master, kind);
  return late != 0 ? late : 0;
}

int forwardGA(OBX_context *master, const double *x, double *obj, double *c, double *objGrad,
              double *jac) {
  return onMaster(master, [&] {
    const int ok = callbackForGA(master, x, obj, c, objGrad, jac, master->userParams);
    // callbackForGA tells only success or failure, so the failure code is taken from the master.
    // This path, like forwardH and forwardNLSJ, looks at neither the stop flag nor the time limit.
    return ok ? 0 : master->returnCode;
  });
}

int forwardH(OBX_context *master, int request, const double *x, const double *lambda,
             double *hessian, double *hessVector) {
  return onMaster(master, [&] {
    return callbackForH(master, request, x, lambda, nullptr, nullptr, nullptr, nullptr, hessian,
                        hessVector, master->userParams)
               ? 0
               : master->returnCode;
  });
}

int forwardNLSR(OBX_context *master, const double *x, double *rsd) {
  const int code =
      onMaster(master, [&] { return callbackForNLSR(master, x, rsd, master->userParams); });
  // Narrower than passFunctionCode: -502 is the only negative code kept, so -504 from the
  // evaluation arrives as -500.
  return code >= 0 || code == kRcEvalError ? code : kRcCallbackError;
}

int forwardNLSJ(OBX_context *master, const double *x, double *rsd, double *rsdJac) {
  return onMaster(master, [&] {
    return callbackForNLSRJac(master, x, rsd, rsdJac, master->userParams) ? 0 : master->returnCode;
  });
}

void closeRunLog(SubInstanceLink *link) {
  if (link && link->runLogFile) {
    fclose(link->runLogFile);
    // Clearing the pointer makes a second close harmless and keeps msPuts from writing to a closed
    // file.
    link->runLogFile = nullptr;
  }
}

// Either registration of a routine is enough, because the sub-context gets the 64 form of the
// forwarder whichever one the master has.
bool hasRoutine(const void *a, const void *b) { return a != nullptr || b != nullptr; }

// Forwarders of an older-interface sub-context, for the routines the master has.
bool installForwarders(OBX_context *master, OBX_context *sub) {
  // A nonzero concurrent_evals lets several workers be inside the user's routines at once;
  // otherwise the crit forwarders run them one at a time.
  const bool plain = master->concurrent_evals != 0;
  // Codes are joined with OR, so a later success cannot cancel an earlier failure and one test
  // after the five registrations covers them.
  int rc = 0;
  if (hasRoutine(reinterpret_cast<void *>(master->funcCallback),
                 reinterpret_cast<void *>(master->funcCallback64)))
    rc |= OBX_set_func_callback64(sub, plain ? msCallbackFC : msCallbackFCcrit);
  if (hasRoutine(reinterpret_cast<void *>(master->gradCallback),
                 reinterpret_cast<void *>(master->gradCallback64)))
    rc |= OBX_set_grad_callback64(sub, plain ? msCallbackGA : msCallbackGAcrit);
  if (hasRoutine(reinterpret_cast<void *>(master->hessCallback),
                 reinterpret_cast<void *>(master->hessCallback64)))
    rc |= OBX_set_hess_callback64(sub, plain ? msCallbackH : msCallbackHcrit);
  if (hasRoutine(reinterpret_cast<void *>(master->lsqResCallback),
                 reinterpret_cast<void *>(master->lsqResCallback64)))
    rc |= OBX_lsq_set_res_callback64(sub, plain ? msCallbackNLSR : msCallbackNLSRcrit);
  if (hasRoutine(reinterpret_cast<void *>(master->lsqJacCallback),
                 reinterpret_cast<void *>(master->lsqJacCallback64)))
    rc |= OBX_lsq_set_jac_callback64(sub, plain ? msCallbackNLSJ : msCallbackNLSJcrit);
  if (rc != 0) return false;
  // The new-point forwarder has a single form, without the critical section, and is needed only
  // when newpoint is 3.
  if (master->newpoint == 3 && hasRoutine(reinterpret_cast<void *>(master->newptCallback),
                                          reinterpret_cast<void *>(master->newptCallback64)))
    return OBX_set_newpt_callback64(sub, msCallbackNewPoint) == 0;
  return true;
}

}  // namespace

int newMetaSubContext(OBX_context *master, int32_t kind, SubInstanceLink **link,
                      TimerBlock **timers, OBX_context **sub) {
  // The three addresses must hold null or objects from an earlier call, because they are released
  // before anything new is made.
  freeMetaSubInstance(master, link, timers, sub);
  *link = static_cast<SubInstanceLink *>(systemAllocate(nullptr, sizeof(SubInstanceLink), 1));
  // This and the later failure returns leave the parts already made at the caller's addresses,
  // where freeMetaSubInstance can release them.
  if (*link == nullptr) return OBX_RC_OUT_OF_MEMORY;
  (*link)->master = master;
  (*link)->ownerKind = kind;
  *timers = static_cast<TimerBlock *>(systemAllocate(nullptr, sizeof(TimerBlock), 1));
  if (*timers == nullptr) return OBX_RC_OUT_OF_MEMORY;
  *sub = master->newApi ? newSubContext(msPuts, *link, kind)
                        : newInternalContext(msPuts, *link, kind);
  if (*sub == nullptr) return OBX_RC_OUT_OF_MEMORY;
  // An older-interface multistart sub-context is given its problem at its first solve.
  if (master->newApi || kind != kOwnerMultistart) {
    // Stays 0 for the multi-algorithm kind. Multistart sets it for a MIP only when mip_method is
    // 3, while the tuner follows isMip alone.
    int keepIntegers = 0;
    if (kind == kOwnerMultistart)
      keepIntegers = master->isMip && master->mip_method == kMipMethodMisqp ? 1 : 0;
    else if (kind == kOwnerTuner)
      keepIntegers = master->isMip;
    // An out-of-memory code from the copy is passed on as it is; another failure is folded into 0.
    const int code = guardedCall(
        *sub, [&] { return copyProblemToContext(master, *sub, keepIntegers, 0); });
    if (code == OBX_RC_OUT_OF_MEMORY) return code;
    if (code != 0) return 0;
    // The older definition calls keep their failure in the sub-context.
    if (!master->newApi && ((*sub)->initialized == 0 || (*sub)->inputError)) return 0;
  }
  // With the newer interface the work ends here: no forwarders are registered on the sub-context.
  if (master->newApi) return 1;
  return installForwarders(master, *sub) ? 1 : 0;
}

int msNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                    OBX_context **sub) {
  return newMetaSubContext(master, kOwnerMultistart, link, timers, sub);
}

int maNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                    OBX_context **sub) {
  return newMetaSubContext(master, kOwnerMultiAlg, link, timers, sub);
}

int tunerNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                       OBX_context **sub) {
  return newMetaSubContext(master, kOwnerTuner, link, timers, sub);
}

void freeMetaSubInstance(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                         OBX_context **sub) {
  // The sub-context goes first, since it was created with the link as the user pointer of msPuts
  // and the link has to outlive it. The release call must match the interface that made it.
  if (*sub) {
    if (master->newApi)
      OB_free(sub);
    else
      OBX_free(sub);
    *sub = nullptr;
  }
  // free accepts null and each address is cleared after release, so a half-built instance or a
  // repeated call is fine.
  free(*timers);
  *timers = nullptr;
  if (*link) {
    closeRunLog(*link);  // also when another worker turned the output option off meanwhile
    free(*link);
    *link = nullptr;
  }
}

int msPuts(const char *str, void *user) {
  SubInstanceLink *link = static_cast<SubInstanceLink *>(user);
  if (link == nullptr || str == nullptr) return 0;
  OBX_context *master = link->master;
  // The link's owner kind selects which output option counts. Text that fails one of these
  // conditions is dropped, and the result is 0 all the same.
  if (master && readRunFlag(metaOutputOption(master, link->ownerKind)) != 0 && link->runLogFile &&
      master->outlev != 0) {
    fputs(str, link->runLogFile);  // user text (names) inside: never a format
    fflush(link->runLogFile);
  }
  return 0;
}

int msCallbackFC(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
                 double *c, double *objGrad, double *jac, double *, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  // The sizes and lambda from the sub-context are ignored; the final false leaves out the second
  // time check.
  return forwardFC(master, kindOf(user), x, obj, c, objGrad, jac, false);
}

int msCallbackFCcrit(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
                     double *c, double *objGrad, double *jac, double *, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  // Declared outside the block because a return may not jump out of a critical section.
  int code;
#pragma omp critical(evals)
  // The stop flag and time limit are read inside the critical section, so a worker that waited
  // behind a long evaluation notices a stop raised meanwhile.
  code = forwardFC(master, kindOf(user), x, obj, c, objGrad, jac, true);
  return code;
}

int msCallbackGA(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
                 double *c, double *objGrad, double *jac, double *, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  return forwardGA(master, x, obj, c, objGrad, jac);
}

int msCallbackGAcrit(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
                     double *c, double *objGrad, double *jac, double *, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  int code;
#pragma omp critical(evals)
  // The name evals is shared by the crit forwarders, so a gradient call also waits for another
  // worker's function, Hessian or residual call.
  code = forwardGA(master, x, obj, c, objGrad, jac);
  return code;
}

int msCallbackH(int request, int, int, int64_t, int64_t, const double *x, const double *lambda,
                double *, double *, double *, double *, double *hessian, double *hessVector,
                void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  // Here request and lambda are handed on to the master's routine, unlike in the function and
  // gradient forwarders, which ignore them.
  return forwardH(master, request, x, lambda, hessian, hessVector);
}

int msCallbackHcrit(int request, int, int, int64_t, int64_t, const double *x,
                    const double *lambda, double *, double *, double *, double *, double *hessian,
                    double *hessVector, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  int code;
#pragma omp critical(evals)
  code = forwardH(master, request, x, lambda, hessian, hessVector);
  return code;
}

int msCallbackNLSR(int, int, int64_t, const double *x, double *rsd, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  if (stopped(master)) return kRcUserStop;
  return forwardNLSR(master, x, rsd);
}

int msCallbackNLSRcrit(int, int, int64_t, const double *x, double *rsd, double *, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  // The flag is read before the wait for the critical section, whereas msCallbackFCcrit reads it
  // inside.
  if (stopped(master)) return kRcUserStop;
  int code;
#pragma omp critical(evals)
  code = forwardNLSR(master, x, rsd);
  return code;
}

int msCallbackNLSJ(int, int, int64_t, const double *x, double *rsd, double *rsdJac, void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  return forwardNLSJ(master, x, rsd, rsdJac);
}

int msCallbackNLSJcrit(int, int, int64_t, const double *x, double *rsd, double *rsdJac,
                       void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  int code;
#pragma omp critical(evals)
  code = forwardNLSJ(master, x, rsd, rsdJac);
  return code;
}

int msCallbackNewPoint(OBX_context *sub, int, int, int64_t, const double *x, const double *lambda,
                       double obj, const double *c, const double *objGrad, const double *jac,
                       void *user) {
  OBX_context *master = masterOf(user);
  if (master == nullptr) return kRcCallbackError;
  if (stopped(master)) return kRcUserStop;
  int code;
  // The user's routine receives the sub-context but the master's problem sizes and userParams. The
  // plain registration wins when both are set.
  if (master->newptCallback)
    code = master->newptCallback(sub, master->app_n, master->app_m,
                                 static_cast<int>(master->app_nnzJ), x, lambda, obj, c, objGrad,
                                 jac, master->userParams);
  else if (master->newptCallback64)
    code = master->newptCallback64(sub, master->app_n, master->app_m, master->app_nnzJ, x, lambda,
                                   obj, c, objGrad, jac, master->userParams);
  else
    code = kRcCallbackError;
  // The master's return code and status are left as they were: workers run this at once.
  if (code >= 0) return 0;
  // A stop asked for by the user is not reported as an error: it is logged only when debug is 1
  // and keeps its code. Other negative codes are logged on the master and become -500.
  if (code == kRcUserStop) {
    if (master->debug == 1)
      logPrintf(master, "\nEXIT: User routine for newptCallback returned %d.\n", code);
    return kRcUserStop;
  }
  logPrintf(master, "ERROR: User routine for newptCallback returned %d.\n", code);
  logPrintf(master, "       User's newpoint operation failed.\n");
  return kRcCallbackError;
}
