// Where each option's value lives in the context, its type and its default: the one table that
// the reset, the copies into sub-contexts, the printers and the options-file writer all read.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/context.h"

enum ParamType : int32_t { kParamInt = 0, kParamDouble = 1, kParamString = 2 };

struct OptionField {
  int32_t id;
  const char *name;      // public spelling (by-name calls, options files); NULL for option 999
  int32_t type;          // ParamType
  size_t offset;         // of the value field in OBX_context
  double defaultValue;   // integer defaults are exact in a double; strings default to unset
  int32_t keptOnReset;   // act_qpalg and option 999 keep their value on a reset
};

extern const OptionField optionFields[];
extern const size_t numOptionFields;

// Default of feastol_abs on a mixed-integer node sub-context.
constexpr double kFeastolAbsNodeDefault = 1e-6;

// The field record of an option id; ids 3001-3006 name the fields of 1133-1138. NULL if unknown.
const OptionField *findOptionField(int32_t id);

inline int32_t *optionIntField(OBX_context *ctx, const OptionField *f) {
  return reinterpret_cast<int32_t *>(reinterpret_cast<char *>(ctx) + f->offset);
}
inline double *optionDoubleField(OBX_context *ctx, const OptionField *f) {
  return reinterpret_cast<double *>(reinterpret_cast<char *>(ctx) + f->offset);
}
inline char **optionStringField(OBX_context *ctx, const OptionField *f) {
  return reinterpret_cast<char **>(reinterpret_cast<char *>(ctx) + f->offset);
}

// The field record at a context offset; NULL if no option lives there.
const OptionField *findOptionFieldAt(size_t offset);

// The default an option has on this context (feastol_abs depends on the owner kind).
double optionDefault(const OBX_context *ctx, const OptionField *f);

// A double option differs from its default unless the two are equal within a relative 2^-52.
bool doubleDiffersFromDefault(double value, double defaultValue);

// Writes every default (strings released and unset); no handle check, no lock.
void writeOptionDefaults(OBX_context *ctx);
