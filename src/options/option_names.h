// The names that options files and the by-name calls accept: the integer option syntax (value
// names and numeric maxima), the double names, the string names and the retired names.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/context.h"
#include "options/option_fields.h"

enum IntSyntaxFlags : int32_t {
  kSyntaxDeprecatedAlias = 1,  // warns before use and stands for its option's own name
  kSyntaxNotByName = 2,        // outside the integer vocabulary of the by-name calls
};

struct IntOptionSyntax {
  const char *name;
  int32_t id;                  // option set (3001-3006 name the fields of 1133-1138)
  const char *const *values;   // value names, entry k for value first + k; NULL: numbers only
  int32_t numValues;
  int32_t first;
  int32_t maximum;             // largest number accepted; 0 or less: no maximum
  int32_t flags;               // IntSyntaxFlags
};

struct DoubleOptionName {
  const char *name;
  int32_t id;
  const char *deprecatedFor;   // replacement named in the warning, or NULL
};

struct RetiredName {
  const char *name;
  const char *replacement;
};

extern const IntOptionSyntax intOptionSyntax[];
extern const size_t numIntOptionSyntax;
extern const DoubleOptionName doubleOptionNames[];
extern const size_t numDoubleOptionNames;

// Lookups compare without regard to case; NULL when the name is not in the list.
const IntOptionSyntax *findIntOptionSyntax(const char *name);
const DoubleOptionName *findDoubleOptionName(const char *name);
const OptionField *findStringOption(const char *name);
const RetiredName *findRetiredName(const char *name);

// Value names that presolve tries when no/yes reject a value.
extern const IntOptionSyntax presolveFallbackSyntax;

// "WARNING:  Option '<name>' deprecated, please use '<replacement>'."
void warnDeprecated(OBX_context *ctx, const char *name, const char *replacement);
// "WARNING:  Cannot change '<name>' after calling OBX_init_problem."
void warnCannotChangeAfterInit(OBX_context *ctx, const char *name);
