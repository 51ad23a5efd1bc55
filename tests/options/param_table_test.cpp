/*
 * Checks the queries that describe options: from an id to its name, documentation, type and value
 * names, and from a name back to its id. A successful query returns 0 and fills the output
 * argument, while a failed one returns a negative code and leaves the output as it was, which the
 * tests detect by presetting it. Further tests walk the whole parameter table and compare it with
 * the option fields, so the two must be changed together.
 */
#include <string.h>

#include <set>
#include <string>

#include "options/option_fields.h"
#include "options/param_table.h"
#include "options_fixture.h"

namespace {

using ParamTableTest = OptionsTest;

// The size argument counts the terminating null: outlev has 6 characters, so size 6 is refused and
// size 7 is enough. A refused call writes no shortened name.
TEST_F(ParamTableTest, NameNeedsRoomForItsTerminator) {
  char buffer[16] = "untouched";
  EXPECT_EQ(OBX_get_param_name(ctx, 1015, buffer, 6), -521);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(OBX_get_param_name(ctx, 1015, buffer, 7), 0);
  EXPECT_STREQ(buffer, "outlev");
  // This id has no table row, although the lookup by name still returns it for
  // mip_heuristic_maxtimecpu.
  EXPECT_EQ(OBX_get_param_name(ctx, 2024, buffer, sizeof buffer), -521);
}

TEST_F(ParamTableTest, DocumentationOfOutmode) {
  char buffer[512];
  // Rows with ids from 4006 on hold no documentation, so there is nothing to return, however large
  // the buffer.
  EXPECT_EQ(OBX_get_param_doc(ctx, 4008, buffer, sizeof buffer), -521);
  ASSERT_EQ(OBX_get_param_doc(ctx, 1016, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer,
               "# Where to direct the output.\n"
               "#   screen  = 0 = directed to stdout\n"
               "#   file    = 1 = directed to a file (default name 'ombrix.log')\n"
               "#   both    = 2 = both stdout and file (default name 'ombrix.log')\n");
}

TEST_F(ParamTableTest, ValueNamesAreReadByStoredIndex) {
  char buffer[64] = "x";
  int count = -1;
  ASSERT_EQ(OBX_get_num_param_values(ctx, 1042, &count), 0);
  EXPECT_EQ(count, 4);
  // Index 4 is accepted although the count is 4, because the limit is the number of stored names
  // and not the reported count.
  ASSERT_EQ(OBX_get_param_value_doc(ctx, 1042, 4, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "apple");
  EXPECT_EQ(OBX_get_param_value_doc(ctx, 1008, 7, buffer, sizeof buffer), -521);
  EXPECT_EQ(OBX_get_param_value_doc(ctx, 1008, -1, buffer, sizeof buffer), -521);
  // An empty stored name is a success and not an error. The buffer still holds apple from above,
  // so the empty result shows that it was written.
  ASSERT_EQ(OBX_get_param_value_doc(ctx, 1120, 1, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(OBX_get_param_value_doc(ctx, 1014, 0, buffer, sizeof buffer), -521);
  // Some options store a sentence in place of a value name at index 0, and it is returned like a
  // name.
  ASSERT_EQ(OBX_get_param_value_doc(ctx, 1007, 0, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "valid option values are 1-5, option 0 is invalid.");
  EXPECT_EQ(OBX_get_param_value_doc(ctx, 1057, 8, buffer, 4), -521);  // "ma86" needs 5 bytes
}

// Lists that store a name past their count, and the row whose second entry is absent.
struct StoredValueCase {
  const char *label;
  int id;
  int index;
  // What OBX_get_num_param_values must report. It can equal the index of a name that is still
  // readable.
  int count;
  int code;
  // The buffer after the call, so a case that expects an error code gives the preset text here.
  const char *name;
};
OPTION_CASE_PRINTS_LABEL(StoredValueCase)

class StoredValueTest : public OptionsTest, public ::testing::WithParamInterface<StoredValueCase> {
};

TEST_P(StoredValueTest, ReadsPastTheCount) {
  const StoredValueCase &c = GetParam();
  int count = -1;
  ASSERT_EQ(OBX_get_num_param_values(ctx, c.id, &count), 0);
  EXPECT_EQ(count, c.count);
  char buffer[64] = "untouched";
  EXPECT_EQ(OBX_get_param_value_doc(ctx, c.id, c.index, buffer, sizeof buffer), c.code);
  EXPECT_STREQ(buffer, c.name);
}

// In the first five cases the index equals the count, one past the last index the count would
// allow, and the name is still found. Id 1119 reports two values but keeps both names in the
// single string at index 0, so index 1 has nothing to return and gives -521.
INSTANTIATE_TEST_SUITE_P(
    Lists, StoredValueTest,
    ::testing::Values(StoredValueCase{"Linsolver", 1057, 8, 8, 0, "ma86"},
                      StoredValueCase{"MipMir", 2037, 3, 3, 0, "nlp"},
                      StoredValueCase{"DerivcheckTerminate", 1088, 2, 2, 0, "always"},
                      StoredValueCase{"MipHeuristicTerminate", 2033, 2, 2, 0, "limit"},
                      StoredValueCase{"MipHeuristic", 2022, 5, 5, 0, "diving"},
                      StoredValueCase{"FindiffTerminateFirst", 1119, 0, 2, 0, "none, errest"},
                      StoredValueCase{"FindiffTerminateAbsent", 1119, 1, 2, -521, "untouched"},
                      StoredValueCase{"ActLpsolverSentence", 1012, 0, 4, 0,
                                      "valid option values are 1-3, option 0 is invalid."}),
    [](const ::testing::TestParamInfo<StoredValueCase> &info) { return info.param.label; });

// The id 3009 is unknown, so the type keeps its preset -1.
TEST_F(ParamTableTest, TypesByBlock) {
  int type = -1;
  EXPECT_EQ(OBX_get_param_type(ctx, 3009, &type), -521);
  EXPECT_EQ(type, -1);
  ASSERT_EQ(OBX_get_param_type(ctx, 4009, &type), 0);
  EXPECT_EQ(type, 2);
  ASSERT_EQ(OBX_get_param_type(ctx, 3002, &type), 0);
  EXPECT_EQ(type, 0);
}

// The id, name and buffers are valid here, so the missing context alone accounts for the code
// -516.
TEST_F(ParamTableTest, BadHandle) {
  char buffer[16];
  int value;
  EXPECT_EQ(OBX_get_param_name(nullptr, 1015, buffer, sizeof buffer), -516);
  EXPECT_EQ(OBX_get_param_doc(nullptr, 1015, buffer, sizeof buffer), -516);
  EXPECT_EQ(OBX_get_param_type(nullptr, 1015, &value), -516);
  EXPECT_EQ(OBX_get_num_param_values(nullptr, 1015, &value), -516);
  EXPECT_EQ(OBX_get_param_value_doc(nullptr, 1015, 0, buffer, sizeof buffer), -516);
  EXPECT_EQ(OBX_get_param_id(nullptr, "outlev", &value), -516);
}

// Every row agrees with the option fields, and documentation keeps the options-file form.
TEST_F(ParamTableTest, RowsAreConsistent) {
  // A fixed total, which has to be raised by hand when a row is added.
  EXPECT_EQ(numParamTableRows, 192u);
  std::set<int> ids;
  for (size_t i = 0; i < numParamTableRows; i++) {
    const ParamTableRow &row = paramTable[i];
    SCOPED_TRACE(row.name);
    // The second member of the result is false when the id is already in the set, so a duplicate
    // id fails here.
    EXPECT_TRUE(ids.insert(row.id).second);
    const OptionField *field = findOptionField(row.id);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type, row.type);
    const bool newer = row.id >= 4006;
    // Works in both directions: an older row without documentation fails, and so does a newer row
    // that has it.
    ASSERT_EQ(row.doc == nullptr, newer);
    if (row.doc) {
      const std::string doc = row.doc;
      ASSERT_FALSE(doc.empty());
      // Takes the text one line at a time. For "#a\n#b\n" the first newline is at 2, so the next
      // line starts at 3, and the loop ends at 6. The check for npos must be fatal: npos + 1 wraps
      // to 0 and the loop would start again from the beginning without end.
      for (size_t start = 0; start < doc.size();) {
        const size_t end = doc.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(doc[start], '#');
        start = end + 1;
      }
    }
    char buffer[128];
    // Runs over the stored names and not over the reported count, so names past the count are
    // covered too. An absent entry must therefore lie outside numStoredValues.
    for (int k = 0; k < row.numStoredValues; k++)
      EXPECT_EQ(OBX_get_param_value_doc(ctx, row.id, k, buffer, sizeof buffer), 0);
  }
}

// Fails if a table name resolves to another row's id, for example through an alias that hides it,
// because the name read back would then differ.
TEST_F(ParamTableTest, EveryTableNameRoundTrips) {
  for (size_t i = 0; i < numParamTableRows; i++) {
    const char *name = paramTable[i].name;
    int id = 0;
    ASSERT_EQ(OBX_get_param_id(ctx, name, &id), 0) << name;
    char buffer[64];
    ASSERT_EQ(OBX_get_param_name(ctx, id, buffer, sizeof buffer), 0) << name;
    EXPECT_STREQ(buffer, name);
  }
}

struct IdLookupCase {
  const char *label;
  const char *name;
  int code;
  // Compared only when the expected code is 0; the failing cases put 0 here as a filler.
  int id;
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(IdLookupCase)

class ParamIdLookup : public OptionsTest, public ::testing::WithParamInterface<IdLookupCase> {};

TEST_P(ParamIdLookup, Resolves) {
  const IdLookupCase &c = GetParam();
  // A preset that matches no expected id, so that a failed lookup which still writes to the
  // argument is noticed.
  int id = -7;
  EXPECT_EQ(OBX_get_param_id(ctx, c.name, &id), c.code);
  EXPECT_EQ(id, c.code == 0 ? c.id : -7);
  EXPECT_EQ(takeOutput(), c.output);
}

// Four outcomes are told apart. A known name gives its id silently, a deprecated one gives its id
// with a warning, a removed one gives -516 with a warning that names its replacement, and an
// unknown one gives -521 silently. Letter case is ignored, but the name must match in full, so
// outle does not find outlev. Several spellings can lead to one id, as both bar_initshiftol and
// bar_initshifttol do to 1132.
INSTANTIATE_TEST_SUITE_P(
    Names, ParamIdLookup,
    ::testing::Values(
        IdLookupCase{"CapitalLetters", "ALGORITHM", 0, 1003, ""},
        IdLookupCase{"PublicSpellingUnknown", "maxtime_cpu", -521, 0, ""},
        IdLookupCase{"TableSpelling", "maxtimecpu", 0, 1024, ""},
        IdLookupCase{"ShiftTolTable", "bar_initshiftol", 0, 1132, ""},
        IdLookupCase{"ShiftTolAlias", "bar_initshifttol", 0, 1132, ""},
        IdLookupCase{"Blasoption", "blasoption", 0, 1042, ""},
        IdLookupCase{"ThreadSecondName", "par_numthreads", 0, 3001, ""},
        IdLookupCase{"NewerOption", "out_jsonname", 0, 4009, ""},
        IdLookupCase{"HiddenByAlias", "presolve_debug", 0, 1053, ""},
        IdLookupCase{"HiddenUnknown", "simplex_maxit", -521, 0, ""},
        IdLookupCase{"Alias", "alg", 0, 1003, ""},
        IdLookupCase{"RetiredOption", "mip_heuristic_maxtimecpu", 0, 2024, ""},
        IdLookupCase{"RetiredRealTime", "mip_heuristic_maxtimereal", 0, 2025, ""},
        IdLookupCase{"HiddenInexact", "linsolver_inexact", 0, 1083, ""},
        IdLookupCase{"PublicFeastolSpelling", "feastol_abs", -521, 0, ""},
        IdLookupCase{"HiddenSepcons", "mip_maxsepcons", -521, 0, ""},
        IdLookupCase{"DeprecatedGapRel", "mip_integral_gap_rel", 0, 2005,
                     "WARNING:  Option 'mip_integral_gap_rel' deprecated, please use "
                     "'mip_opt_gap_rel'.\n"},
        IdLookupCase{"DeprecatedAlias", "mip_integral_gap_abs", 0, 2004,
                     "WARNING:  Option 'mip_integral_gap_abs' deprecated, please use "
                     "'mip_opt_gap_abs'.\n"},
        IdLookupCase{"DeprecatedTableName", "mip_heuristic", 0, 2022,
                     "WARNING:  Option 'mip_heuristic' deprecated, please use "
                     "'mip_heuristic_strategy'.\n"},
        IdLookupCase{"RemovedDirect", "direct", -516, 0,
                     "WARNING:  Option 'direct' deprecated, please use 'algorithm'.\n"},
        IdLookupCase{"RemovedIprint", "iprint", -516, 0,
                     "WARNING:  Option 'iprint' deprecated, please use 'outlev'.\n"},
        IdLookupCase{"RemovedNout", "nout", -516, 0,
                     "WARNING:  Option 'nout' deprecated, please use 'outmode'.\n"},
        IdLookupCase{"RemovedShiftinit", "shiftinit", -516, 0,
                     "WARNING:  Option 'shiftinit' deprecated, please use 'honorbnds'.\n"},
        IdLookupCase{"RemovedInitpt", "initpt", -516, 0,
                     "WARNING:  Option 'initpt' deprecated, please use 'bar_initpt'.\n"},
        IdLookupCase{"Unknown", "no_such_option", -521, 0, ""},
        IdLookupCase{"NoPrefixMatch", "outle", -521, 0, ""}),
    [](const ::testing::TestParamInfo<IdLookupCase> &info) { return info.param.label; });

TEST_F(ParamTableTest, RetiredIdHasNoRow) {
  int id = 0;
  ASSERT_EQ(OBX_get_param_id(ctx, "mip_heuristic_maxtimecpu", &id), 0);
  char buffer[64];
  EXPECT_EQ(OBX_get_param_name(ctx, id, buffer, sizeof buffer), -521);
}

// An outlev of 0 silences the warning but does not change the code, so a caller still learns that
// the option was removed.
TEST_F(ParamTableTest, WarningsFollowOutlev) {
  ctx->outlev = 0;
  int id = 0;
  EXPECT_EQ(OBX_get_param_id(ctx, "direct", &id), -516);
  EXPECT_EQ(takeOutput(), "");
}

}  // namespace
