// Setting and getting options by id, and the release text.
#include <string.h>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/version.h"
#include "options/option_fields.h"
#include "options/option_names.h"

namespace {

// Id of the removed option shiftinit, still recognised by the calls by id.
constexpr int kShiftinitId = 1018;

// Multistart, multi-algorithm and tuner runs set options on their own contexts while solving.
bool isMetaSolverSub(const OBX_context *ctx) {
  // One flag is enough. It lifts the refusal while solving in setterRefusal and the freeze of
  // gradopt and hessopt after initialization in OBX_set_int_param.
  return ctx->isMultistartSub || ctx->isMultiAlgSub || ctx->isTunerSub;
}

int clampInt(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Checks shared by the setters by id; 0 when the call may go on.
int setterRefusal(OBX_context *ctx, const char *name) {
  // The pointer check has to come first, because the tests below read fields of ctx.
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  // An earlier input error refuses the call without a message, unlike the refusal while solving.
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->solving && !isMetaSolverSub(ctx)) {
    logPrintf(ctx, "WARNING: Cannot call %s while solving.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  return 0;
}

int unknownParameter(OBX_context *ctx, const char *name, int id) {
  logPrintf(ctx, "%s() Unknown parameter %d\n", name, id);
  return OBX_RC_BAD_PARAM;
}

void warnShiftinit(OBX_context *ctx) { warnDeprecated(ctx, "shiftinit", "honorbnds"); }

// The field of option id when it has the given type, else NULL.
const OptionField *fieldOfType(int id, int32_t type) {
  // A known id of another type gives NULL too, so setting an integer option through the double
  // setter is reported as an unknown parameter.
  const OptionField *f = findOptionField(id);
  return f && f->type == type ? f : nullptr;
}

}  // namespace

extern "C" int OBX_set_int_param(OBX_context *ctx, int param_id, int value) {
  if (int refused = setterRefusal(ctx, "OBX_set_int_param")) return refused;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    // Tested before the table lookup, so that the caller gets the deprecation warning and not the
    // unknown parameter message. The code returned is the same.
    if (param_id == kShiftinitId) {
      warnShiftinit(ctx);
      return OBX_RC_BAD_PARAM;
    }
    const OptionField *f = fieldOfType(param_id, kParamInt);
    if (f == nullptr) return unknownParameter(ctx, "OBX_set_int_param", param_id);
    int32_t *field = optionIntField(ctx, f);
    switch (param_id) {
      case 1007:  // gradopt
      case 1008:  // hessopt
        // On the older interface these two are frozen once the context is initialized. The call
        // warns, leaves the field as it was and still returns 0, so the return code does not tell
        // that the value was ignored.
        if (ctx->initialized && !ctx->newApi && !isMetaSolverSub(ctx)) {
          warnCannotChangeAfterInit(ctx, f->name);
          return 0;
        }
        *field = value;
        break;
      case 1015: {  // outlev
        // The old level is read before the field is overwritten, because only the step from silent
        // to printing opens the log file: 0 to 2 opens it, 2 to 4 does not. Values are clamped
        // first, so 9 is stored as 6 and -3 as 0.
        const int32_t previous = *field;
        *field = clampInt(value, 0, 6);
        if (previous == 0 && *field > 0) openLogFile(ctx);
        break;
      }
      case 1016:  // outmode
        *field = clampInt(value, 0, 2);
        // Runs on each set of outmode, even when the value is unchanged.
        openLogFile(ctx);
        break;
      case 2022:  // mip_heuristic
        warnDeprecated(ctx, "mip_heuristic", "mip_heuristic_strategy");
        *field = value;
        break;
      // Stored as given, with no range test. validateOptions deals with bad values: soc=9 is
      // accepted here with 0 and becomes 1 there, with a warning.
      default: *field = value; break;
    }
    return 0;
  });
}

extern "C" int OBX_set_double_param(OBX_context *ctx, int param_id, double value) {
  if (int refused = setterRefusal(ctx, "OBX_set_double_param")) return refused;
  ContextLock lock(ctx);
  const OptionField *f = fieldOfType(param_id, kParamDouble);
  if (f == nullptr) return unknownParameter(ctx, "OBX_set_double_param", param_id);
  *optionDoubleField(ctx, f) = value;
  return 0;
}

extern "C" int OBX_set_char_param(OBX_context *ctx, int param_id, const char *value) {
  // The value and the id are judged before the context, so an empty value gives -1 even with a bad
  // context. These codes are literals, and nothing is logged for them.
  if (value == nullptr || value[0] == '\0') return -1;
  const OptionField *f = fieldOfType(param_id, kParamString);
  if (f == nullptr) return -2;
  if (param_id == 1071) return OBX_load_tuner_file(ctx, value);  // tuner_optionsfile
  if (checkContextPointer(ctx, 0, "OBX_set_char_param")) return OBX_RC_BAD_CONTEXT;
  // Sub-contexts of the meta-solvers are not exempt here, and no warning is printed.
  if (ctx->solving) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    setOwnedString(ctx, optionStringField(ctx, f), value);
    if (param_id == 1045) ctx->blasLoaded = 0;  // blasoptionlib: load the library anew
    if (param_id == 1047) checkOutDir(ctx);     // outdir
    return 0;
  });
}

extern "C" int OBX_get_int_param(OBX_context *ctx, int param_id, int *value) {
  if (checkContextPointer(ctx, 0, "OBX_get_int_param")) return OBX_RC_BAD_CONTEXT;
  if (param_id == kShiftinitId) {
    warnShiftinit(ctx);
    // The caller's variable gets -1 although the call fails.
    if (value) *value = -1;
    return OBX_RC_BAD_PARAM;
  }
  // Id 999 is turned away before the lookup and reported as unknown.
  const OptionField *f = param_id == 999 ? nullptr : fieldOfType(param_id, kParamInt);
  if (f == nullptr) return unknownParameter(ctx, "OBX_get_int_param", param_id);
  if (value == nullptr) return OBX_RC_BAD_PARAM;
  *value = *optionIntField(ctx, f);
  return 0;
}

extern "C" int OBX_get_double_param(OBX_context *ctx, int param_id, double *value) {
  if (checkContextPointer(ctx, 0, "OBX_get_double_param")) return OBX_RC_BAD_CONTEXT;
  const OptionField *f = fieldOfType(param_id, kParamDouble);
  if (f == nullptr) return unknownParameter(ctx, "OBX_get_double_param", param_id);
  if (value == nullptr) return OBX_RC_BAD_PARAM;
  *value = *optionDoubleField(ctx, f);
  return 0;
}

// length counts characters without the terminator, so the buffer must hold length + 1 bytes: with
// length 5, the terminator can land in release[5].
extern "C" void OBX_get_release(int length, char *release) {
  if (release == nullptr) return;
  if (length <= 0) {
    release[0] = '\0';
    return;
  }
  strncpy(release, releaseText(), static_cast<size_t>(length));
  // strncpy adds no terminator when the text has length or more characters, so it is written here.
  release[length] = '\0';
}
