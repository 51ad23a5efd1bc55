// Setting and getting options by name. Integer and text values go through the options-file
// parser, so a value set by name passes the same checks as a line of an options file.
#include <math.h>
#include <limits.h>
#include <stdio.h>
#include <strings.h>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "options/option_parser.h"

namespace {

// Checks shared by the setters by name; 0 when the call may go on.
int setterRefusal(OBX_context *ctx, const char *name) {
  // The pointer check comes first because the two tests after it read fields of ctx. Here name is
  // the calling function's name for the log text, not an option name.
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->solving) {
    logPrintf(ctx, "WARNING: Cannot call %s while solving.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  return 0;
}

// These ids have no rows of their own in the field table; findOptionField maps them to 1133 to
// 1138, so 3005 reaches ms_numthreads (1137).
bool isThreadSecondName(const IntOptionSyntax *s) { return s->id >= 3001 && s->id <= 3006; }

// The integer vocabulary of the by-name calls; NULL when name is not in it.
const IntOptionSyntax *intVocabulary(const char *name) {
  // A null name gives NULL here, so callers may pass an unchecked name.
  const IntOptionSyntax *s = name ? findIntOptionSyntax(name) : nullptr;
  return s && !(s->flags & kSyntaxNotByName) ? s : nullptr;
}

// The deprecation warnings that reading or setting a name of the vocabulary writes.
void warnVocabularyName(OBX_context *ctx, const IntOptionSyntax *s) {
  if (isThreadSecondName(s)) warnDeprecated(ctx, s->name, findOptionField(s->id)->name);
  if (s->id == 2022) warnDeprecated(ctx, "mip_heuristic", "mip_heuristic_strategy");
}

// Truncation toward zero into the int range.
int truncateToInt(double value) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for values outside the int range. So 2.9 gives 2, -2.9 gives -2 and 3e9 gives
  // INT_MAX.
  if (isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

extern "C" int OBX_set_char_param_by_name(OBX_context *ctx, const char *name, const char *value) {
  if (int refused = setterRefusal(ctx, "OBX_set_char_param_by_name")) return refused;
  if (name == nullptr) return 1;
  // This name goes to the tuner file loader and returns before the lock below is taken.
  if (strcasecmp(name, "tuner_optionsfile") == 0) return OBX_load_tuner_file(ctx, value);
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    const char *tokens[] = {name, value};
    int kind = kKindUnknown;
    // A null value is passed as a single token, so the parser sees a name without a value. The
    // parser reports success as 1, which the next line turns into 0.
    const int r = setOptionFromTokens(ctx, -1, value ? 2 : 1, tokens, kParseOptionsFile, &kind);
    return r == 1 ? 0 : 1;
  });
}

// Formats the value as decimal text and hands it to the text setter. The refusal check runs here
// first so that a warning names this function; the longest text, "-2147483648", needs 12 bytes
// with its terminator.
extern "C" int OBX_set_int_param_by_name(OBX_context *ctx, const char *name, int value) {
  if (int refused = setterRefusal(ctx, "OBX_set_int_param_by_name")) return refused;
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return OBX_set_char_param_by_name(ctx, name, text);
}

// Stores the double straight into the context field under the lock, without the parser. An unknown
// or null name returns OBX_RC_BAD_CONTEXT.
extern "C" int OBX_set_double_param_by_name(OBX_context *ctx, const char *name, double value) {
  if (int refused = setterRefusal(ctx, "OBX_set_double_param_by_name")) return refused;
  const DoubleOptionName *d = name ? findDoubleOptionName(name) : nullptr;
  if (d == nullptr) return OBX_RC_BAD_CONTEXT;
  if (d->deprecatedFor) warnDeprecated(ctx, d->name, d->deprecatedFor);
  ContextLock lock(ctx);
  *optionDoubleField(ctx, findOptionField(d->id)) = value;
  return 0;
}

// Tries the integer names, then the double names, then the retired ones, and delegates the write
// to the typed setter, which also does the solving check.
extern "C" int OBX_set_param_by_name(OBX_context *ctx, const char *name, double value) {
  if (checkContextPointer(ctx, 0, "OBX_set_param_by_name")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (name == nullptr) return OBX_RC_BAD_PARAM;
  if (const IntOptionSyntax *s = intVocabulary(name)) {
    warnVocabularyName(ctx, s);
    // maxcgit, maxcrossit and the thread second names pass on the option's own name.
    const bool ownName = (s->flags & kSyntaxDeprecatedAlias) || s->id == 1039;
    // Setting maxcrossit to 5.9 therefore arrives as bar_maxcrossit with the value 5.
    return OBX_set_int_param_by_name(ctx, ownName ? findOptionField(s->id)->name : name,
                                     truncateToInt(value));
  }
  if (const DoubleOptionName *d = findDoubleOptionName(name)) {
    if (d->deprecatedFor) warnDeprecated(ctx, d->name, d->deprecatedFor);
    return OBX_set_double_param_by_name(ctx, findOptionField(d->id)->name, value);
  }
  if (const RetiredName *retired = findRetiredName(name)) {
    warnDeprecated(ctx, retired->name, retired->replacement);
    return OBX_RC_BAD_CONTEXT;
  }
  return OBX_RC_BAD_PARAM;
}

extern "C" int OBX_get_int_param_by_name(OBX_context *ctx, const char *name, int *value) {
  // Zeroed before any check, so a failed call leaves 0 rather than an old value.
  if (value) *value = 0;
  if (checkContextPointer(ctx, 0, "OBX_get_int_param_by_name")) return OBX_RC_BAD_CONTEXT;
  if (const IntOptionSyntax *s = intVocabulary(name)) {
    warnVocabularyName(ctx, s);
    if (value == nullptr) return OBX_RC_BAD_PARAM;
    *value = *optionIntField(ctx, findOptionField(s->id));
    return 0;
  }
  if (const RetiredName *retired = name ? findRetiredName(name) : nullptr) {
    warnDeprecated(ctx, retired->name, retired->replacement);
    return OBX_RC_BAD_CONTEXT;
  }
  return OBX_RC_BAD_PARAM;
}

extern "C" int OBX_get_double_param_by_name(OBX_context *ctx, const char *name, double *value) {
  if (value) *value = 0.0;
  if (checkContextPointer(ctx, 0, "OBX_get_double_param_by_name")) return OBX_RC_BAD_CONTEXT;
  // A null name is treated like an unknown one.
  const DoubleOptionName *d = name ? findDoubleOptionName(name) : nullptr;
  if (d == nullptr) return OBX_RC_BAD_CONTEXT;
  if (d->deprecatedFor) warnDeprecated(ctx, d->name, d->deprecatedFor);
  if (value == nullptr) return OBX_RC_BAD_PARAM;
  *value = *optionDoubleField(ctx, findOptionField(d->id));
  return 0;
}
