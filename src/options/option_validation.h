// Bringing the option values of a context into a legal and consistent state before use.
#pragma once

#include "core/context.h"

// Resets every option outside its legal range to a fixed value, with a warning pair each.
void validateOptions(OBX_context *ctx);
// The legal range of the option stored at a context offset (HUGE_VAL on an open side); false
// when no range check covers it.
bool optionCheckedRange(size_t offset, double *low, double *high);
// Rules that join several options and the model, applied to the values in effect of a solve.
void checkOptionConsistency(OBX_context *ctx);
// The rule between mixed-integer options.
void checkMipOptions(OBX_context *ctx);
