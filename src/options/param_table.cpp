// The option table and its id map. The rows (name, documentation, type, value names) are data,
// kept in the included row files by id range.
#include "options/param_table.h"

#include "options/option_fields.h"
#include "options/option_values.h"

#define NO_VALUES 0, nullptr, 0
#define VALUES(list) \
  static_cast<int32_t>(sizeof(list) / sizeof(list[0])), list, \
      static_cast<int32_t>(sizeof(list) / sizeof(list[0]))
// A list whose reported count differs from the number of names it stores.
#define VALUES_COUNTED(count, list, stored) count, list, stored

const ParamTableRow paramTable[] = {
#include "options/param_rows_1001_1069.inc"
#include "options/param_rows_1070_1142.inc"
#include "options/param_rows_2001_4009.inc"
};
const size_t numParamTableRows = sizeof(paramTable) / sizeof(paramTable[0]);

const ParamTableRow *findParamRow(int32_t id) {
  for (size_t i = 0; i < numParamTableRows; i++)
    if (paramTable[i].id == id) return &paramTable[i];
  return nullptr;
}
