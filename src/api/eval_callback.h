// The evaluation callback record of the current interface: its lists, derivative patterns,
// routines and user pointer, with the record operations the model and its copies use.
#pragma once

#include <stdint.h>

#include "api/model.h"
#include "core/context.h"

// Derivative modes of a callback (EvalCallback.gradopt and gradoptUsed).
enum CallbackGradopt : int32_t {
  kGradoptFollowOption = 0,
  kGradoptExact = 1,
  kGradoptForward = 2,
  kGradoptCentral = 3,
  kGradoptUserForward = 4,
  kGradoptUserCentral = 5,
};

struct EvalCallback {
  int32_t index;  // position in ModelInstance.callbacks
  int32_t gradopt;      // the application's setting; 0 follows option gradopt
  int32_t gradoptUsed;  // the mode in effect, resolved from gradopt by every solve (1 to 5)
  int32_t evalObj;
  int32_t gradSet;
  int64_t numObjGrad;
  int32_t *objGradVars;
  int32_t numCons;
  int32_t *cons;
  int64_t nnzJ;
  int64_t *jacEntries;  // index of each entry in the model's Jacobian entry list
  int64_t *jacPos;      // position of each entry in the assembled Jacobian values
  int32_t numRsds;
  int32_t *rsds;
  int32_t rsdJacSet;
  int64_t nnzRsdJ;
  int64_t *rsdJacPos;  // entry-list index until the assembly, then the assembled position
  int32_t hessSet;
  int64_t nnzH;
  int64_t *hessPos;  // entry-list index until the assembly, then the assembled position
  int32_t *varInPattern;  // n entries, built by the solve entry
  double *relStepSizes;   // n entries once a step was set
  OB_eval_callback *funcCallback;
  OB_eval_callback *gradCallback;
  OB_eval_callback *hessCallback;
  OB_eval_callback *rsdCallback;
  OB_eval_callback *rsdJacCallback;
  void *userParams;
};

// True when the mode in effect takes the first derivatives from the application's routine.
inline bool callbackHasUserDerivatives(const EvalCallback *cb) {
  return cb->gradoptUsed == kGradoptExact || cb->gradoptUsed == kGradoptUserForward ||
         cb->gradoptUsed == kGradoptUserCentral;
}

// True when the mode in effect differences the callback's function values.
inline bool callbackIsFiniteDifferenced(const EvalCallback *cb) {
  return cb->gradoptUsed == kGradoptForward || cb->gradoptUsed == kGradoptCentral;
}

// A zeroed record whose index is the model's number of callbacks (it is not appended), or NULL
// when no memory was obtained (the out-of-memory message has then been printed).
EvalCallback *newEvalCallback(OBX_context *ctx, ModelInstance *model);

// Frees the record's arrays and the record; NULL does nothing.
void freeEvalCallback(EvalCallback *cb);

// Copies every field of src with its arrays into dst (the per-variable arrays with dstCtx's n);
// nothing stays shared. A NULL src copies nothing.
void copyEvalCallback(OBX_context *dstCtx, const EvalCallback *src, EvalCallback *dst);

// True when cb is one of the callbacks of ctx's model. Only pointer values are compared, so a
// handle of another context or of a released model is never read.
bool isModelCallback(OBX_context *ctx, const EvalCallback *cb);

// Grows the per-variable arrays of every callback from n0 to n1 variables (called before the
// variable count is raised): new variables are in every pattern and have no relative step.
void growCallbackVariables(OBX_context *ctx, int32_t n0, int32_t n1);
