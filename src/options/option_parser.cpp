// The option parser shared by options files, tuner options files and the by-name setters.
#include "options/option_parser.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/log.h"
#include "core/memory.h"

namespace {

// Each failure has its own message in reportIntReading, so the reason is kept instead of a plain
// yes or no.
enum IntReadStatus { kReadOk, kReadAboveMax, kReadNotNumber, kReadNoName };

struct IntReading {
  IntReadStatus status;
  // Also set for kReadAboveMax, so that the message can show the refused number; 0 for the other
  // two failures.
  int value;
};

// A number (strtol base 0: decimal, 0x hexadecimal, leading-0 octal; the rest of the token is
// ignored once a digit was read), else a value name of the syntax.
IntReading readIntValue(const char *token, const IntOptionSyntax *s) {
  char *end = nullptr;
  // With base 0, "010" reads as 8, "0x10" as 16 and "3abc" as 3. If no digit is found, end stays
  // at token and the names are tried.
  long v = strtol(token, &end, 0);
  if (end != token) {
    // Out-of-range numbers become the nearest int instead of wrapping around.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    // Tested after the clamping: 3000000000 becomes 2147483647, which "maxit" accepts, while
    // "outlev" with maximum 6 refuses it and reports the clamped number. Only the upper side is
    // checked, so negative numbers pass.
    if (s->maximum > 0 && v > s->maximum) return {kReadAboveMax, static_cast<int>(v)};
    return {kReadOk, static_cast<int>(v)};
  }
  if (s->values == nullptr) return {kReadNotNumber, 0};
  // An empty entry still uses up its index, which keeps the values of later names in place, but it
  // never matches, not even an empty token.
  for (int32_t k = 0; k < s->numValues; k++)
    if (s->values[k][0] != '\0' && strcasecmp(token, s->values[k]) == 0)
      return {kReadOk, s->first + k};
  return {kReadNoName, 0};
}

const char *messagePrefix(int mode) {
  return mode == kParseTunerFile ? "OBX_load_tuner_file" : "OBX_load_param_file";
}

// A line of -1 means the call came from a by-name setter, so the message names OBX_set_param and
// gives no line. The syntax passed in is the one that refused the value last, which for presolve
// is the fallback.
void reportIntReading(OBX_context *ctx, const IntReading &r, const IntOptionSyntax *s,
                      const char *token, int line, int mode) {
  const char *prefix = messagePrefix(mode);
  switch (r.status) {
    case kReadAboveMax:
      if (line == -1)
        logPrintf(ctx, "OBX_set_param finds value %d for '%s' out of range (maximum is %d)\n",
                  r.value, s->name, s->maximum);
      else
        logPrintf(ctx, "%s finds value %d for '%s' out of range (maximum is %d), line %d\n",
                  prefix, r.value, s->name, s->maximum, line);
      break;
    case kReadNotNumber:
      if (line == -1)
        logPrintf(ctx, "OBX_set_param detects bad option value '%s' for option '%s'.\n", token,
                  s->name);
      else
        logPrintf(ctx, "%s detects bad option value '%s' for option '%s'.\n", prefix, token,
                  s->name);
      logPrintf(ctx, "The value for this option setting should be a simple number.\n");
      break;
    case kReadNoName:
      if (line == -1)
        logPrintf(ctx, "OBX_set_param detects syntax error for '%s'\n", s->name);
      else
        logPrintf(ctx, "%s detects syntax error for '%s', line %d\n", prefix, s->name, line);
      break;
    case kReadOk: break;
  }
}

// Stores a parsed integer with the side effects that setting the option has.
void storeParsedInt(OBX_context *ctx, const OptionField *f, int value) {
  // Compared by id, so the test holds for whatever spelling was used. When the change is refused,
  // parseIntOptionValue still returns 1.
  const bool fixedAfterInit = f->id == 1007 || f->id == 1008;  // gradopt, hessopt
  if (fixedAfterInit && ctx->initialized && !ctx->newApi) {
    warnCannotChangeAfterInit(ctx, f->name);
    return;
  }
  int32_t *field = optionIntField(ctx, f);
  // Saved before the overwrite because outlev needs the old value: going from 0 to 3 opens the log
  // file, going from 2 to 3 does not.
  const int32_t previous = *field;
  *field = value;
  switch (f->id) {
    case 1016: openLogFile(ctx); break;  // outmode
    case 1015:                           // outlev
      if (previous == 0 && value > 0) openLogFile(ctx);
      break;
    case 1042:  // blasoption: the dynamic library is loaded anew at the next solve
      if (value == 2) ctx->blasLoaded = 0;
      break;
    default: break;
  }
}

}  // namespace

// Returns 0 if the first token is not this entry's name, 1 if the setting was handled and -1 if it
// was refused with a message.
int parseIntOptionValue(OBX_context *ctx, const IntOptionSyntax *syntax, int line, int numTokens,
                        const char *const *tokens, int mode) {
  if (strcasecmp(tokens[0], syntax->name) != 0) return 0;
  // The result is used without a NULL test, so each id in intOptionSyntax must have a record in
  // optionFields.
  const OptionField *field = findOptionField(syntax->id);
  if (syntax->flags & kSyntaxDeprecatedAlias) warnDeprecated(ctx, syntax->name, field->name);
  if (numTokens < 2) {
    // A tuner file may give a name alone or with several values. Only the first value is checked,
    // and nothing is stored.
    if (mode == kParseTunerFile) return 1;
    if (line == -1)
      logPrintf(ctx, "OBX_set_param missing argument for '%s'\n", syntax->name);
    else
      logPrintf(ctx, "%s missing argument for '%s', line %d\n", messagePrefix(mode),
                syntax->name, line);
    return -1;
  }
  if (numTokens > 2 && mode != kParseTunerFile) {
    if (line == -1)
      logPrintf(ctx, "OBX_set_param found extra tokens for '%s'\n", syntax->name);
    else
      logPrintf(ctx, "%s found extra tokens for '%s', line %d\n", messagePrefix(mode),
                syntax->name, line);
    return -1;
  }
  IntReading reading = readIntValue(tokens[1], syntax);
  const IntOptionSyntax *reported = syntax;
  // Any failed reading leads here, not only an unknown name. The second result replaces the first,
  // so a final error describes the fallback list.
  if (reading.status != kReadOk && syntax->id == presolveFallbackSyntax.id) {
    reported = &presolveFallbackSyntax;
    reading = readIntValue(tokens[1], reported);
  }
  if (reading.status != kReadOk) {
    reportIntReading(ctx, reading, reported, tokens[1], line, mode);
    return -1;
  }
  if (mode != kParseTunerFile) storeParsedInt(ctx, field, reading.value);
  return 1;
}

// All tokens after the name form one value, joined by single blanks, so a path with spaces
// survives but runs of blanks between tokens shrink to one.
int parseStringOptionValue(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                           int mode) {
  const OptionField *f = findStringOption(tokens[0]);
  if (f == nullptr) return 0;
  if (numTokens < 2) {
    logPrintf(ctx, "Argument for %s missing, line %d\n", f->name, line);
    return -1;
  }
  if (mode == kParseTunerFile) return 1;
  uint64_t length = 0;
  // For the tokens "a" and "bc" this gives 2 + 3 = 5, exactly the bytes of "a bc" with its closing
  // NUL.
  for (int k = 1; k < numTokens; k++) length += strlen(tokens[k]) + 1;  // text and blank or NUL
  char **value = optionStringField(ctx, f);
  // The old string is released before the copy, so the tokens must not point into the option's
  // current value.
  freeCharArray(value);
  allocCharArray(ctx, value, length);
  char *out = *value;
  for (int k = 1; k < numTokens; k++) {
    const size_t n = strlen(tokens[k]);
    memcpy(out, tokens[k], n);
    out += n;
    *out++ = k + 1 < numTokens ? ' ' : '\0';
  }
  // Done last, when the new string is complete in the context.
  if (f->id == 1045) ctx->blasLoaded = 0;  // blasoptionlib
  if (f->id == 1047) checkOutDir(ctx);     // outdir
  return 1;
}

int parseDoubleOptionValue(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                           int mode) {
  const DoubleOptionName *d = findDoubleOptionName(tokens[0]);
  if (d == nullptr) return 0;
  if (d->deprecatedFor) warnDeprecated(ctx, d->name, d->deprecatedFor);
  if (numTokens < 2) {
    if (mode == kParseTunerFile) return 1;
    logPrintf(ctx, "Argument for %s missing, line %d\n", d->name, line);
    return -1;
  }
  if (numTokens > 2 && mode != kParseTunerFile) {
    logPrintf(ctx, "Extra tokens for %s, line %d\n", d->name, line);
    return -1;
  }
  char *end = nullptr;
  const double value = strtod(tokens[1], &end);
  // No digits were read. This check applies to tuner files too; trailing text after a number is
  // ignored, so "1e-6x" reads as 1e-6.
  if (end == tokens[1]) {
    logPrintf(ctx, "Required numerical parameter not understood for %s, line %d\n", d->name,
              line);
    return -1;
  }
  if (mode != kParseTunerFile) *optionDoubleField(ctx, findOptionField(d->id)) = value;
  return 1;
}

// Tries integer names, retired names, string names and double names in that order, and the first
// parser that returns nonzero decides. An unknown name gives -3, which callers can tell from -1
// for a known name with a bad value.
int setOptionFromTokens(OBX_context *ctx, int line, int numTokens, const char *const *tokens,
                        int mode, int *kind) {
  *kind = kKindInt;
  if (numTokens < 1) {
    *kind = kKindUnknown;
    return -3;
  }
  for (size_t i = 0; i < numIntOptionSyntax; i++) {
    const int r = parseIntOptionValue(ctx, &intOptionSyntax[i], line, numTokens, tokens, mode);
    if (r != 0) return r;
  }
  // Returns before the value is looked at, with kind still kKindInt from the start of the
  // function.
  if (const RetiredName *retired = findRetiredName(tokens[0])) {
    warnDeprecated(ctx, retired->name, retired->replacement);
    return 1;
  }
  int r = parseStringOptionValue(ctx, line, numTokens, tokens, mode);
  if (r != 0) {
    *kind = kKindString;
    return r;
  }
  r = parseDoubleOptionValue(ctx, line, numTokens, tokens, mode);
  if (r != 0) {
    *kind = kKindDouble;
    return r;
  }
  if (line == -1)
    logPrintf(ctx, "OBX_set_param found unknown token '%s'\n", tokens[0]);
  else
    logPrintf(ctx, "%s found unknown token '%s', line %d\n", messagePrefix(mode), tokens[0], line);
  *kind = kKindUnknown;
  return -3;
}
