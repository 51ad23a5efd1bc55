// A context whose output is captured, for the option tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "options/option_fields.h"
#include "support/test_support.h"

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new_puts(&OutputCapture::callback, &out); }
  void TearDown() override { OBX_free(&ctx); }

  // The captured output so far, and clears it.
  std::string takeOutput() {
    std::string text = out.text;
    out.text.clear();
    return text;
  }

  OutputCapture out;
  OBX_context *ctx = nullptr;
  TempDir dir;
};

// The option field of a public name (test lookup).
inline const OptionField *fieldNamed(const char *name) {
  for (size_t i = 0; i < numOptionFields; i++)
    if (optionFields[i].name && std::string(optionFields[i].name) == name) return &optionFields[i];
  ADD_FAILURE() << "no option " << name;
  return &optionFields[0];
}

// An int or double option's value as a double.
inline double optionValue(OBX_context *ctx, const char *name) {
  const OptionField *f = fieldNamed(name);
  return f->type == kParamInt ? *optionIntField(ctx, f) : *optionDoubleField(ctx, f);
}

// Option values as bytes, field by field (strings by pointer), to compare before and after.
inline std::vector<std::string> optionBytes(OBX_context *ctx) {
  std::vector<std::string> bytes;
  for (size_t i = 0; i < numOptionFields; i++) {
    const OptionField &f = optionFields[i];
    bytes.emplace_back(reinterpret_cast<const char *>(ctx) + f.offset,
                       f.type == kParamInt ? 4 : 8);
  }
  return bytes;
}

// Table-driven cases print their label in test listings.
#define OPTION_CASE_PRINTS_LABEL(Case) \
  inline void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }
