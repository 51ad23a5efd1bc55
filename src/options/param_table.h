// The option table: the catalogue of options that the public readers hand out by id (table
// name, documentation, type and value names). Values live in the context (option_fields.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ParamTableRow {
  int32_t id;
  const char *name;                // table spelling
  int32_t type;                    // ParamType
  const char *doc;                 // "#"-comment lines for options files; NULL when absent
  int32_t numValues;               // value count reported to callers
  const char *const *values;       // stored value names (entry k names value first + k)
  int32_t numStoredValues;         // may differ from numValues in either direction
};

extern const ParamTableRow paramTable[];
extern const size_t numParamTableRows;

// The row of a table id (4006-4009 included, 3007-3010 not); NULL when the id has none.
const ParamTableRow *findParamRow(int32_t id);
