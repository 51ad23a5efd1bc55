// Evaluation dispatch: one request record per dispatch, fresh zeroed result arrays per routine
// call, results added into the caller's full arrays whatever the routine returned.
#include "api/callback_dispatch.h"

#include <omp.h>

#include "core/log.h"
#include "core/memory.h"

namespace {

// Runs the application's evaluation routines one callback after another and sums what they return
// into the caller's full arrays. Each routine gets its own compact, zeroed arrays, which are then
// scattered through the callback's index or position lists. Since everything is added, several
// callbacks may share an entry, and the caller must set the starting values of the full arrays. A
// missing or failing routine does not end the loop; DispatchOutcome remembers it, and a single
// code is returned at the end.
constexpr int kUserTermination = -504;
constexpr int kEvaluationError = -502;
constexpr int kCallbackError = -500;

// The worst outcome noted in one dispatch.
class DispatchOutcome {
 public:
  // Zero and positive results count as success. A negative result other than the two named codes
  // is folded into the general failure, so its own value is lost.
  void note(int result) {
    if (result >= 0) return;
    if (result == kUserTermination)
      terminated_ = true;
    else if (result == kEvaluationError)
      evalError_ = true;
    else
      failed_ = true;
  }
  // A missing routine weighs the same as a failed one. The callers then continue with the next
  // callback.
  void noteMissingRoutine(OBX_context *ctx, const char *message) {
    logPrintf(ctx, "%s", message);
    failed_ = true;
  }
  int code() const {
    // The order of the tests is the ranking, independent of the order of the calls: results -502
    // then -504 give -504, while -502 then -7 give -500.
    if (terminated_) return kUserTermination;
    if (failed_) return kCallbackError;
    if (evalError_) return kEvaluationError;
    return 0;
  }

 private:
  bool terminated_ = false;
  bool failed_ = false;
  bool evalError_ = false;
};

// The result arrays of one routine call, zeroed when made and released with the scope (also on
// the out-of-memory exit).
struct CallArrays {
  explicit CallArrays(OBX_context *ctx) : ctx_(ctx) {}
  ~CallArrays() {
    for (double *&p : arrays_) freeDoubleArray(&p);
  }
  // The destructor releases the arrays, so a copy would release the same memory a second time.
  CallArrays(const CallArrays &) = delete;
  CallArrays &operator=(const CallArrays &) = delete;

  // kSlots must stay last, as it gives the length of arrays_.
  enum Slot { kCons, kObjGrad, kJac, kHess, kHessVec, kRsd, kRsdJac, kSlots };
  // A negative count is treated as 0. The slot keeps ownership; the returned pointer is valid
  // until the scope ends.
  double *make(Slot slot, int64_t count) {
    allocDoubleArray(ctx_, &arrays_[slot], static_cast<uint64_t>(count > 0 ? count : 0));
    return arrays_[slot];
  }
  const double *get(Slot slot) const { return arrays_[slot]; }

 private:
  OBX_context *ctx_;
  double *arrays_[kSlots] = {};
};

// Repeated indices accumulate: values 2 and 3 that both have index 4 add 5 to full[4].
void addByIndex(int64_t count, const double *values, const int32_t *index, double *full) {
  for (int64_t k = 0; k < count; k++) full[index[k]] += values[k];
}

// The same sum for Jacobian and Hessian entries, whose positions in the full arrays are 64-bit.
void addByPosition(int64_t count, const double *values, const int64_t *pos, double *full) {
  for (int64_t k = 0; k < count; k++) full[pos[k]] += values[k];
}

EvalRequest newRequest(int type, const double *x) {
  // Zero initialisation leaves lambda, sigma and vec null, so a routine sees them set only for
  // Hessian requests.
  EvalRequest request = {};
  request.type = type;
  // The OpenMP number of the calling thread, which is 0 outside a parallel region.
  request.threadID = omp_get_thread_num();
  request.x = x;
  return request;
}

int callRoutine(OBX_context *ctx, EvalCallback *cb, OB_eval_callback *routine,
                const EvalRequest &request, EvalResult &result) {
  return routine(ctx, cb, &request, &result, cb->userParams);
}

// Function values (and, when fcga allows, first derivatives) from count callbacks.
int dispatchFunctionValues(OBX_context *ctx, EvalCallback *const *callbacks, int32_t count,
                           bool fcga, const double *x, double *obj, double *c, double *objGrad,
                           double *jac) {
  if (count == 0) return 0;
  EvalRequest request = newRequest(EVALFC, x);
  DispatchOutcome outcome;
  // One objective cell per dispatch; zeroed before each routine so that a callback that does
  // not write it adds nothing.
  double objCell = 0.0;
  for (int32_t k = 0; k < count; k++) {
    EvalCallback *cb = callbacks[k];
    if (cb->funcCallback == nullptr) {
      outcome.noteMissingRoutine(ctx, "ERROR: User routine for funcCallback undefined.\n");
      continue;
    }
    // Decided for each callback, so one dispatch may ask the first for values and derivatives and
    // the next for values alone.
    const bool withDerivatives = fcga && callbackHasUserDerivatives(cb);
    CallArrays arrays(ctx);
    EvalResult result = {};
    // The cell is offered even to a callback that does not contribute to the objective; what such
    // a callback writes is ignored below.
    result.obj = &objCell;
    result.c = arrays.make(CallArrays::kCons, cb->numCons);
    if (withDerivatives) {
      result.objGrad = arrays.make(CallArrays::kObjGrad, cb->numObjGrad);
      result.jac = arrays.make(CallArrays::kJac, cb->nnzJ);
    }
    // The request is shared by the whole loop, so its type must be set again on each turn.
    // Otherwise a callback would inherit the type of the one before it.
    request.type = withDerivatives ? EVALFCGA : EVALFC;
    objCell = 0.0;
    outcome.note(callRoutine(ctx, cb, cb->funcCallback, request, result));
    // Added without looking at the routine's result, as are the arrays below. The returned code
    // tells the caller whether the sums can be used.
    if (cb->evalObj) *obj += objCell;
    addByIndex(cb->numCons, arrays.get(CallArrays::kCons), cb->cons, c);
    if (withDerivatives) {
      addByIndex(cb->numObjGrad, arrays.get(CallArrays::kObjGrad), cb->objGradVars, objGrad);
      addByPosition(cb->nnzJ, arrays.get(CallArrays::kJac), cb->jacPos, jac);
    }
  }
  return outcome.code();
}

int dispatchResiduals(OBX_context *ctx, EvalCallback *const *callbacks, int32_t count,
                      const double *x, double *rsd) {
  if (count == 0) return 0;
  // Nothing in this request varies between callbacks, so one constant record serves them all.
  const EvalRequest request = newRequest(EVALR, x);
  DispatchOutcome outcome;
  for (int32_t k = 0; k < count; k++) {
    EvalCallback *cb = callbacks[k];
    if (cb->rsdCallback == nullptr) {
      outcome.noteMissingRoutine(ctx, "ERROR: User routine for rsdCallback undefined.\n");
      continue;
    }
    CallArrays arrays(ctx);
    EvalResult result = {};
    result.rsd = arrays.make(CallArrays::kRsd, cb->numRsds);
    outcome.note(callRoutine(ctx, cb, cb->rsdCallback, request, result));
    addByIndex(cb->numRsds, arrays.get(CallArrays::kRsd), cb->rsds, rsd);
  }
  return outcome.code();
}

}  // namespace

int callFuncCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *obj,
                      double *c, double *objGrad, double *jac) {
  // Derivatives are collected along with the values only when eval_fcga is 1; otherwise objGrad
  // and jac are left untouched.
  return dispatchFunctionValues(ctx, model->callbacks, model->numCallbacks,
                                ctx->eval_fcga == 1, x, obj, c, objGrad, jac);
}

int callFuncCallbackOne(OBX_context *ctx, EvalCallback *cb, const double *x, double *obj,
                        double *c) {
  // The address of cb acts as a list of one callback. Passing false for fcga is what allows null
  // objGrad and jac, since they are then not reached.
  return dispatchFunctionValues(ctx, &cb, 1, false, x, obj, c, nullptr, nullptr);
}

int callGradCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *objGrad,
                      double *jac) {
  if (model->numCallbacks == 0) return 0;
  const EvalRequest request = newRequest(EVALGA, x);
  DispatchOutcome outcome;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    if (!callbackHasUserDerivatives(cb)) continue;  // finite differences serve it
    // This test comes after the skip above, so a callback without user derivatives may lack a
    // gradient routine without causing an error.
    if (cb->gradCallback == nullptr) {
      outcome.noteMissingRoutine(ctx, "ERROR: User routine for gradCallback undefined.\n");
      continue;
    }
    CallArrays arrays(ctx);
    EvalResult result = {};
    result.objGrad = arrays.make(CallArrays::kObjGrad, cb->numObjGrad);
    result.jac = arrays.make(CallArrays::kJac, cb->nnzJ);
    outcome.note(callRoutine(ctx, cb, cb->gradCallback, request, result));
    addByIndex(cb->numObjGrad, arrays.get(CallArrays::kObjGrad), cb->objGradVars, objGrad);
    addByPosition(cb->nnzJ, arrays.get(CallArrays::kJac), cb->jacPos, jac);
  }
  return outcome.code();
}

int callHessCallbacks(OBX_context *ctx, ModelInstance *model, int request, const double *x,
                      const double *lambda, double sigma, const double *vec, double *hess,
                      double *product) {
  // A model without callbacks succeeds for any request type, since the type is examined only
  // afterwards.
  if (model->numCallbacks == 0) return 0;
  const bool values = request == EVALH || request == EVALH_NO_F;
  const bool products = request == EVALHV || request == EVALHV_NO_F;
  // Any other request type fails before a routine is called, leaving hess and product as they
  // were.
  if (!values && !products) return kCallbackError;
  EvalRequest req = newRequest(request, x);
  req.lambda = lambda;
  // This points to the by-value parameter of this function, so a routine must not keep the pointer
  // after the dispatch.
  req.sigma = &sigma;
  req.vec = products ? vec : nullptr;
  const int32_t n = ctx->app_n;
  DispatchOutcome outcome;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    // Unlike the gradient dispatch, there is no test for user derivatives here: each callback
    // without a Hessian routine counts as a failure.
    if (cb->hessCallback == nullptr) {
      outcome.noteMissingRoutine(ctx, "ERROR: User routine for hess_callback undefined.\n");
      continue;
    }
    CallArrays arrays(ctx);
    EvalResult result = {};
    // Exactly one of hess and hessVec is provided, matching the request; the other stays null.
    if (values)
      result.hess = arrays.make(CallArrays::kHess, cb->nnzH);
    else
      result.hessVec = arrays.make(CallArrays::kHessVec, n);
    outcome.note(callRoutine(ctx, cb, cb->hessCallback, req, result));
    if (values) {
      addByPosition(cb->nnzH, arrays.get(CallArrays::kHess), cb->hessPos, hess);
    } else {
      const double *part = arrays.get(CallArrays::kHessVec);
      // The product part is dense over all app_n variables, so it is added entry by entry with no
      // index list.
      for (int32_t i = 0; i < n; i++) product[i] += part[i];
    }
  }
  return outcome.code();
}

int callRsdCallbacks(OBX_context *ctx, ModelInstance *model, const double *x, double *rsd) {
  return dispatchResiduals(ctx, model->callbacks, model->numCallbacks, x, rsd);
}

int callRsdCallbackOne(OBX_context *ctx, EvalCallback *cb, const double *x, double *rsd) {
  return dispatchResiduals(ctx, &cb, 1, x, rsd);
}

int callRsdJacCallbacks(OBX_context *ctx, ModelInstance *model, const double *x,
                        double *rsdJac) {
  if (model->numCallbacks == 0) return 0;
  const EvalRequest request = newRequest(EVALRJ, x);
  DispatchOutcome outcome;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    // As with gradients, a callback without user derivatives is passed over silently, before its
    // routine is looked for. Its entries in rsdJac receive nothing from this call.
    if (!callbackHasUserDerivatives(cb)) continue;
    if (cb->rsdJacCallback == nullptr) {
      outcome.noteMissingRoutine(ctx, "ERROR: User routine for rsdJacCallback undefined.\n");
      continue;
    }
    CallArrays arrays(ctx);
    EvalResult result = {};
    result.rsdJac = arrays.make(CallArrays::kRsdJac, cb->nnzRsdJ);
    outcome.note(callRoutine(ctx, cb, cb->rsdJacCallback, request, result));
    addByPosition(cb->nnzRsdJ, arrays.get(CallArrays::kRsdJac), cb->rsdJacPos, rsdJac);
  }
  return outcome.code();
}
