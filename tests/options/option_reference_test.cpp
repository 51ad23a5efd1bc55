/*
 * Holds the generated option reference against two things: the committed page, and the option
 * table it is built from. One test compares the whole text, one walks the table and looks for the
 * heading of each named option, and the parameterized one looks for exact passages that show how
 * types, defaults, ranges and value names are worded.
 */
#include <gtest/gtest.h>

#include <string>

#include "options/option_fields.h"
#include "options/option_reference.h"
#include "support/test_support.h"

namespace {

// The committed page is what the build writes: a change of the option table that is not
// carried into docs/options.md fails here (rebuild and copy build/<config>/options.md there).
TEST(OptionReference, CommittedPageMatchesTheTable) {
  const std::string committed = readFile(OMBRIX_TEST_DATA_DIR "/../../docs/options.md");
  // Stops here if nothing was read, so a missing page is not reported as an outdated one.
  ASSERT_FALSE(committed.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the short hint and not both pages.
  EXPECT_TRUE(committed == optionsReferenceMarkdown())
      << "docs/options.md is out of date: copy the options.md the build writes over it";
}

TEST(OptionReference, EveryNamedOptionHasOneSection) {
  const std::string page = optionsReferenceMarkdown();
  for (size_t i = 0; i < numOptionFields; i++) {
    // Table entries without a name have no heading to look for.
    if (optionFields[i].name == nullptr) continue;
    // The backticks and line breaks make the match exact: the heading of `feastol` can't be found
    // inside that of `feastol_abs`.
    const std::string heading = "\n### `" + std::string(optionFields[i].name) + "`\n";
    const size_t at = page.find(heading);
    ASSERT_NE(at, std::string::npos) << optionFields[i].name;
    // Searching on from one character past the first hit finds a second section, if there is one.
    EXPECT_EQ(page.find(heading, at + 1), std::string::npos) << optionFields[i].name;
  }
}

struct ReferenceCase {
  const char *name;
  const char *text;  // must stand in the page as written
};

class OptionReferenceText : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(OptionReferenceText, SectionReadsAsTheTableSays) {
  // A plain substring search: the case texts start with two hashes and so match within the page's
  // three-hash headings.
  EXPECT_NE(optionsReferenceMarkdown().find(GetParam().text), std::string::npos)
      << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, OptionReferenceText,
    ::testing::Values(
        ReferenceCase{"IntegerWithValues",
                      "## `algorithm`\n\nId 1003, integer, default `0`, range 0 to 5.\n\n"
                      "Which algorithm to use.\n\n- `0` (`auto`): let Ombrix choose the "
                      "algorithm\n"},
        ReferenceCase{"NegativeValue", "- `-1` (`auto`): setting determined automatically"},
        ReferenceCase{"DoubleOpenAbove", "## `feastol`\n\nId 1022, double, default `1e-06`, "
                                         "range at least 0.\n"},
        ReferenceCase{"String", "## `outdir`\n\nId 1047, string, default unset.\n"},
        ReferenceCase{"RangeWiderThanItsDocumentedValues",
                      "## `mip_cutting_plane`\n\nId 2043, integer, default `0`, range 0 to 2.\n"}),
    [](const ::testing::TestParamInfo<ReferenceCase> &info) { return info.param.name; });

}  // namespace
