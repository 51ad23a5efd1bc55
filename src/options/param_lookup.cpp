// Readers of the option table and the name lookup of OBX_get_param_id.
#include <string.h>
#include <strings.h>

#include "core/lifecycle.h"
#include "core/log.h"
#include "options/option_names.h"
#include "options/param_table.h"

namespace {

// The table is searched before these aliases, so a table spelling wins over an alias of the same
// text. Several aliases may share an id, as presolve_dbg and presolve_debug do with 1053.
struct NameAlias {
  const char *name;
  int32_t id;
  const char *deprecatedFor;  // replacement named in the warning, or NULL
};

// Names beyond the table spellings, in lookup order. 2024 and 2025 belong to retired options
// that no setter, getter or reader accepts.
const NameAlias idAliases[] = {
    {"mip_heuristic_maxtimecpu", 2024, nullptr},
    {"mip_heuristic_maxtimereal", 2025, nullptr},
    {"alg", 1003, nullptr},
    {"barrule", 1004, nullptr},
    {"feasible", 1006, nullptr},
    {"lpsolver", 1012, nullptr},
    {"maxcgit", 1013, nullptr},
    {"feasmodetol", 1021, nullptr},
    {"mu", 1025, nullptr},
    {"pivot", 1029, nullptr},
    {"multistart", 1033, nullptr},
    {"maxcrossit", 1039, nullptr},
    {"bar_initshifttol", 1132, nullptr},
    {"presolve_dbg", 1053, nullptr},
    {"presolve_debug", 1053, nullptr},
    {"linsolver_inexact", 1083, nullptr},
    {"linsolver_inexacttol", 1084, nullptr},
    {"mip_integral_gap_abs", 2004, "mip_opt_gap_abs"},
    {"mip_integral_gap_rel", 2005, "mip_opt_gap_rel"},
};

// Copies text with its NUL when the buffer is larger than the text.
int copyText(const char *text, char *buffer, size_t size) {
  // A NULL text is a row without documentation or an entry without a name, and is reported like a
  // bad argument.
  if (text == nullptr || buffer == nullptr) return OBX_RC_BAD_PARAM;
  const size_t length = strlen(text);
  // Equality is refused too, since the NUL needs a byte: "soc" takes a size of at least 4. Nothing
  // is copied on failure, so the caller never gets a cut text.
  if (size <= length) return OBX_RC_BAD_PARAM;
  memcpy(buffer, text, length + 1);
  return 0;
}

}  // namespace

extern "C" int OBX_get_param_name(OBX_context *ctx, int param_id, char *param_name,
                                  size_t output_size) {
  if (checkContextPointer(ctx, 0, "OBX_get_param_name")) return OBX_RC_BAD_CONTEXT;
  const ParamTableRow *row = findParamRow(param_id);
  // An unknown id and a buffer that is too small give the same code, so a caller cannot tell them
  // apart.
  return row ? copyText(row->name, param_name, output_size) : OBX_RC_BAD_PARAM;
}

extern "C" int OBX_get_param_doc(OBX_context *ctx, int param_id, char *description,
                                 size_t output_size) {
  if (checkContextPointer(ctx, 0, "OBX_get_param_doc")) return OBX_RC_BAD_CONTEXT;
  const ParamTableRow *row = findParamRow(param_id);
  return row ? copyText(row->doc, description, output_size) : OBX_RC_BAD_PARAM;
}

extern "C" int OBX_get_param_type(OBX_context *ctx, int param_id, int *param_type) {
  if (checkContextPointer(ctx, 0, "OBX_get_param_type")) return OBX_RC_BAD_CONTEXT;
  const ParamTableRow *row = findParamRow(param_id);
  if (row == nullptr || param_type == nullptr) return OBX_RC_BAD_PARAM;
  *param_type = row->type;
  return 0;
}

extern "C" int OBX_get_num_param_values(OBX_context *ctx, int param_id, int *num_param_values) {
  if (checkContextPointer(ctx, 0, "OBX_get_num_param_values")) return OBX_RC_BAD_CONTEXT;
  const ParamTableRow *row = findParamRow(param_id);
  // The output is left untouched on failure. The count stored below is the reported one, which can
  // be smaller than the number of names kept in the row.
  if (row == nullptr || num_param_values == nullptr) return OBX_RC_BAD_PARAM;
  *num_param_values = row->numValues;
  return 0;
}

extern "C" int OBX_get_param_value_doc(OBX_context *ctx, int param_id, int value_id,
                                       char *param_value_doc, size_t output_size) {
  if (checkContextPointer(ctx, 0, "OBX_get_param_value_doc")) return OBX_RC_BAD_CONTEXT;
  const ParamTableRow *row = findParamRow(param_id);
  // Tested against the stored names, not the reported count: blasoption reports four values, yet
  // index 4 still returns "apple". value_id is a position in the list, which need not equal the
  // option value.
  if (row == nullptr || value_id < 0 || value_id >= row->numStoredValues)
    return OBX_RC_BAD_PARAM;
  return copyText(row->values[value_id], param_value_doc, output_size);
}

// Searches the table, then the aliases, then the retired names, ignoring case throughout, so "ALG"
// gives 1003. The first match ends the search.
extern "C" int OBX_get_param_id(OBX_context *ctx, const char *name, int *param_id) {
  if (checkContextPointer(ctx, 0, "OBX_get_param_id")) return OBX_RC_BAD_CONTEXT;
  if (name == nullptr || param_id == nullptr) return OBX_RC_BAD_PARAM;
  for (size_t i = 0; i < numParamTableRows; i++) {
    if (strcasecmp(paramTable[i].name, name) != 0) continue;
    // This name is still a table row, so the caller is warned and gets its id all the same.
    if (paramTable[i].id == 2022) warnDeprecated(ctx, "mip_heuristic", "mip_heuristic_strategy");
    *param_id = paramTable[i].id;
    return 0;
  }
  for (const NameAlias &alias : idAliases) {
    if (strcasecmp(alias.name, name) != 0) continue;
    // Most aliases resolve silently; the two mip_integral_gap names also warn and name their
    // replacement.
    if (alias.deprecatedFor) warnDeprecated(ctx, alias.name, alias.deprecatedFor);
    *param_id = alias.id;
    return 0;
  }
  // A retired name has no id to hand out: the warning names the replacement and *param_id keeps
  // its old content. The caller has to ask again with the new name.
  if (const RetiredName *retired = findRetiredName(name)) {
    warnDeprecated(ctx, retired->name, retired->replacement);
    return OBX_RC_BAD_CONTEXT;
  }
  return OBX_RC_BAD_PARAM;
}
