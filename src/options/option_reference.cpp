// The options reference page, walked from the option fields (name, type, default), the catalogue
// (documentation and value meanings) and the range checks, so it cannot drift from them.
#include "options/option_reference.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "options/option_fields.h"
#include "options/option_names.h"
#include "options/option_reference_notes.h"
#include "options/option_validation.h"
#include "options/param_table.h"

namespace {

constexpr int32_t kFirstThreadOption = 1133, kLastThreadOption = 1138, kFirstThreadSecondId = 3001;

const char *typeName(int32_t type) {
  switch (type) {
    case kParamInt: return "integer";
    case kParamDouble: return "double";
    default: return "string";
  }
}

std::string formatNumber(int32_t type, double value) {
  char buf[64];
  if (type == kParamInt)
    snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

std::string rangeText(const OptionField &f) {
  double low = 0.0, high = 0.0;
  if (f.type == kParamString || !optionCheckedRange(f.offset, &low, &high)) return "";
  const bool hasLow = low != HUGE_VAL && low != -HUGE_VAL, hasHigh = high != HUGE_VAL;
  if (hasLow && hasHigh)
    return formatNumber(f.type, low) + " to " + formatNumber(f.type, high);
  if (hasLow) return "at least " + formatNumber(f.type, low);
  if (hasHigh) return "at most " + formatNumber(f.type, high);
  return "";
}

// A catalogue line "#   name = value = meaning" as a list item; other lines as text.
bool valueItem(const std::string &line, std::string *item) {
  const size_t first = line.find(" = ");
  if (line.compare(0, 2, "  ") != 0 || first == std::string::npos) return false;
  const size_t second = line.find(" = ", first + 3);
  if (second == std::string::npos) return false;
  auto trim = [](std::string s) {
    const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  const std::string name = trim(line.substr(0, first));
  const std::string value = trim(line.substr(first + 3, second - first - 3));
  if (name.empty() || value.empty() || value.find(' ') != std::string::npos) return false;
  *item = "- `" + value + "` (`" + name + "`): " + trim(line.substr(second + 3));
  return true;
}

// The "#"-comment documentation as a paragraph followed by the list of values.
std::string documentation(const char *doc) {
  std::string text, items, line;
  for (const char *p = doc; *p != '\0'; p++) {
    if (*p != '\n') {
      line += *p;
      continue;
    }
    if (!line.empty() && line[0] == '#') line.erase(0, 1);
    if (!line.empty() && line[0] == ' ' && line.compare(0, 2, "  ") != 0) line.erase(0, 1);
    std::string item;
    if (valueItem(line, &item)) {
      items += item + "\n";
    } else if (!line.empty()) {
      const size_t b = line.find_first_not_of(' ');
      if (b != std::string::npos) text += (text.empty() ? "" : " ") + line.substr(b);
    }
    line.clear();
  }
  std::string out = text.empty() ? "" : text + "\n";
  if (!items.empty()) out += "\n" + items;
  return out;
}

// The other names options files and the by-name calls accept for the option.
std::string otherNames(const OptionField &f, const ParamTableRow *row) {
  std::vector<std::string> names;
  auto add = [&](const char *name) {
    if (strcmp(name, f.name) == 0) return;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  if (row != nullptr) add(row->name);
  // The thread options 1133 to 1138 have second ids 3001 to 3006 for their par_ names.
  const int32_t second = f.id >= kFirstThreadOption && f.id <= kLastThreadOption
                             ? f.id - kFirstThreadOption + kFirstThreadSecondId
                             : -1;
  if (const ParamTableRow *secondRow = second > 0 ? findParamRow(second) : nullptr)
    add(secondRow->name);
  for (size_t i = 0; i < numIntOptionSyntax; i++)
    if (intOptionSyntax[i].id == f.id || intOptionSyntax[i].id == second)
      add(intOptionSyntax[i].name);
  for (size_t i = 0; i < numDoubleOptionNames; i++)
    if (doubleOptionNames[i].id == f.id) add(doubleOptionNames[i].name);
  std::string text;
  for (const std::string &n : names) text += (text.empty() ? "`" : ", `") + n + "`";
  return text;
}

// The anchor a Markdown renderer gives a heading: lower case, blanks as hyphens, no punctuation.
std::string anchorOf(const char *title) {
  std::string a;
  for (const char *p = title; *p != '\0'; p++) {
    if (isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-')
      a += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    else if (*p == ' ')
      a += '-';
  }
  return a;
}

std::string optionSection(const OptionField &f) {
  std::string md = "\n### `" + std::string(f.name) + "`\n\n";
  md += "Id " + std::to_string(f.id) + ", " + typeName(f.type) + ", default ";
  md += f.type == kParamString ? "unset" : "`" + formatNumber(f.type, f.defaultValue) + "`";
  const std::string range = rangeText(f);
  if (!range.empty()) md += ", range " + range;
  md += ".";
  const ParamTableRow *row = findParamRow(f.id);
  const std::string others = otherNames(f, row);
  if (!others.empty()) md += " Also named " + others + ".";
  md += "\n";
  if (row != nullptr && row->doc != nullptr) md += "\n" + documentation(row->doc);
  const char *note = optionReferenceNote(f.name);
  if (note != nullptr) md += "\n" + std::string(note) + "\n";
  return md;
}

}  // namespace

std::string optionsReferenceMarkdown() {
  std::vector<const OptionField *> fields;
  for (size_t i = 0; i < numOptionFields; i++)
    if (optionFields[i].name != nullptr) fields.push_back(&optionFields[i]);
  std::sort(fields.begin(), fields.end(),
            [](const OptionField *a, const OptionField *b) { return a->id < b->id; });

  std::string md =
      "# Options\n\n"
      "This page is written by the build from the library's option table "
      "(`ombrix_options_reference`); do not edit it by hand.\n\n"
      "Set an option by name (`OB_set_int_param_by_name`, `OB_set_double_param_by_name`, "
      "`OB_set_char_param_by_name`), by id (`OB_set_int_param`, `OB_set_double_param`, "
      "`OB_set_char_param`) or in an options file (`OB_load_param_file`, one `name value` per "
      "line). A value outside an option's range is reset at the next solve, with a warning in "
      "the log. The integer and text setters by name return 1 when they refuse the name or the "
      "value; the double setters by name return -516 for a name they do not know and for the "
      "name of an integer or text option. Names are matched without regard to case.\n";
  std::vector<std::vector<const OptionField *>> bySubject(numOptionSubjects);
  for (const OptionField *f : fields) bySubject[optionSubjectOf(f->name)].push_back(f);
  md += "\n## Index\n\n";
  for (size_t s = 0; s < numOptionSubjects; s++) {
    md += std::string("- [") + optionSubjects[s].title + "](#" +
          anchorOf(optionSubjects[s].title) + "), " + optionSubjects[s].summary + ":";
    for (size_t k = 0; k < bySubject[s].size(); k++)
      md += std::string(k == 0 ? " `" : ", `") + bySubject[s][k]->name + "`";
    md += "\n";
  }
  for (size_t s = 0; s < numOptionSubjects; s++) {
    md += std::string("\n## ") + optionSubjects[s].title + "\n";
    for (const OptionField *f : bySubject[s]) md += optionSection(*f);
  }
  return md;
}
