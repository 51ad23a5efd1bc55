// The single parser that turns an option name and its value tokens into a stored option value.
// It serves options files, tuner options files (tuner mode) and the by-name setters (line -1).
// It takes no lock: its callers hold the context mutex.
#pragma once

#include "core/context.h"
#include "options/option_names.h"

// Parser modes.
constexpr int kParseOptionsFile = 0;
constexpr int kParseTunerFile = 1;  // checks names and first values, stores nothing

// Kinds written by setOptionFromTokens.
enum OptionKind : int { kKindUnknown = 0, kKindInt = 1, kKindDouble = 2, kKindString = 3 };

// 1 set (also for retired names), -1 value rejected, -3 unknown name; *kind as above.
int setOptionFromTokens(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                        int mode, int *kind);

// 0 when tokens[0] is not the option of syntax, 1 stored (or, in tuner mode, no value given),
// -1 rejected.
int parseIntOptionValue(OBX_context *ctx, const IntOptionSyntax *syntax, int line, int numTokens,
                        const char *const *tokens, int mode);
// 0 when tokens[0] is no string option, 1 stored, -1 rejected.
int parseStringOptionValue(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                           int mode);
// 0 when tokens[0] is no double option, 1 stored (or, in tuner mode, no value given), -1 rejected.
int parseDoubleOptionValue(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                           int mode);
