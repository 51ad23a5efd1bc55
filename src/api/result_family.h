// Entry steps and count checks shared by the per-item result calls (values and violations).
// A failed read stores its code and writes its message but leaves the context usable.
#pragma once

#include <stdint.h>

#include "api/frame.h"

// The items a result call reads: their count word in messages, their number, the index test
// (which logs the two index lines) and its code.
struct ResultItems {
  const char *countWord;
  int32_t OBX_context::*count;
  bool (*inRange)(OBX_context *ctx, int32_t i);
  int badIndexCode;
};

extern const ResultItems kResultVariables;
extern const ResultItems kResultConstraints;
extern const ResultItems kResultResiduals;

// Handle check (under name), sticky error state and the call-order needs (messages naming
// family, the plural form) of a plural or single form. False, with *code set, when the call must
// return.
bool enterResultCall(OBX_context *ctx, const char *name, const char *family, int needVars,
                     int needCons, int needRsds, int *code);

// Handle check and call-order needs of an _all form, under its own name.
bool enterAllResultCall(OBX_context *ctx, const char *name, int needVars, int needCons,
                        int needRsds, int *code);

// Count steps of a plural form: false, with *code set, when the call must return (count 0 gives
// 0; a negative count or one above the number of items -526).
bool checkResultCount(OBX_context *ctx, const ResultItems &items, const char *name, int32_t count,
                      int *code);

// A NULL argument: its message (naming name) and -517 recorded as a failed read.
int nullResultArgument(OBX_context *ctx, const char *message, const char *name);
