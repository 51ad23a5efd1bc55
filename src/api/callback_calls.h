// Entry steps and handle tests shared by the OB_ calls of the evaluation callbacks.
#pragma once

#include "api/eval_callback.h"
#include "api/frame.h"

// Second line of the NULL-handle message of the pattern calls.
constexpr const char *kFirstAddEvalCallback =
    "       First call OB_add_eval_callback() to define a callback structure.\n";
constexpr const char *kFirstAddLsqEvalCallback =
    "       First call OB_add_lsq_eval_callback() to define a callback structure.\n";

// Common entry steps under name: handle check, sticky error state, call order (variables, and
// residuals when needRsds), and checkNotSolved when the call is frozen by a solve. False, with
// *code set, when the call must return.
bool enterCallbackCall(OBX_context *ctx, const char *name, bool needRsds, bool frozen, int *code);

// The application's handle must be a callback of ctx's model: NULL logs "Callback structure cb
// ... is NULL." (with secondLine when given), any other foreign handle its own line; both are
// recorded as input errors with -517. False, with *code set, when the call must return.
bool acceptCallbackHandle(OBX_context *ctx, const EvalCallback *cb, const char *name,
                          const char *secondLine, int *code);
