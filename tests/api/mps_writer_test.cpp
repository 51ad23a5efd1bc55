// The MPS writer: the exact text of small models, the unopenable file, and round trips through
// the reader that must give the same model back.
#include <gtest/gtest.h>

#include <float.h>

#include <functional>
#include <string>

#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// The NAME line of the expected text holds the file name as given to the writer, so the temporary
// directory, which differs from run to run, goes in through this option and the name stays
// "model.mps".
constexpr int kOutdirParam = 1047;

// One model and the whole file it must produce. The text is compared character by character, so a
// change in spacing, number format or section order fails the case.
struct GoldenCase {
  // Becomes the suffix of the test name, so it must be unique in its suite and made of letters,
  // digits and underscores.
  const char *name;
  std::function<void(OB_context *)> build;
  std::string text;
};

class MpsGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// A failed ASSERT inside a builder returns from that builder alone. The test then goes on with a
// half-built model, so the first failure reported is the one to look at.
TEST_P(MpsGoldenTest, WritesTheExpectedText) {
  const GoldenCase &c = GetParam();
  TempDir dir;
  ModelContext h;
  c.build(h);
  // The path is outdir followed directly by the file name.
  ASSERT_EQ(OB_set_char_param(h, kOutdirParam, (dir.path() + "/").c_str()), 0);
  EXPECT_EQ(OB_write_mps_file(h, "model.mps"), 0);
  EXPECT_EQ(readFile(dir.file("model.mps")), c.text);
}

// Mixes row types, bound types and both kinds of quadratic term in one model. Variables and
// constraints must be added first, since the later calls refer to them by index. Names are never
// set, which is why the text shows X0 to X4 and C0 to C2.
void buildMixedModel(OB_context *h) {
  ASSERT_EQ(OB_add_vars(h, 5, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 3, nullptr), 0);
  // Goal 1 is maximisation and gives the OBJSENSE section; the empty model, which leaves the goal
  // alone, has no such section.
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 0.1234567), 0);
  // QUADOBJ describes one half of x'Qx, so a square is written with twice its coefficient: 1.5
  // becomes 3 in the file.
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, 1.5), 0);  // 1.5 x1^2
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  // X4 is given its term before X2, yet the file lists X2 first: COLUMNS follows the variable
  // index, not the order of the calls.
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 4, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 2, -1.0), 0);
  // QCMATRIX has no factor of one half, so this 1.5 is written as 1.5, unlike the square in the
  // objective.
  ASSERT_EQ(OB_add_con_quadratic_term(h, 2, 0, 0, 1.5), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, 0.0), 0);   // X0 [0, +inf): no bound line
  ASSERT_EQ(OB_set_var_upbnd(h, 2, 0.0), 0);   // X2 (-inf, 0]
  // X3 appears in no row and not in the objective, so it gets a zero OBJ entry. Without it the FX
  // line in BOUNDS would name a column that COLUMNS never declared.
  ASSERT_EQ(OB_set_var_fxbnd(h, 3, 3.0), 0);   // X3 fixed, no linear term
  // Type 2 together with the bounds 0 and 1 yields the INTORG and INTEND markers around the column
  // and a single BV line.
  ASSERT_EQ(OB_set_var_type(h, 4, 2), 0);      // X4 binary
  ASSERT_EQ(OB_set_var_lobnd(h, 4, 0.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 4, 1.0), 0);
  // Equal bounds give an E row with right-hand side 2. C0, with no bounds at all, is written as an
  // L row whose right-hand side is the largest finite double.
  ASSERT_EQ(OB_set_con_eqbnd(h, 1, 2.0), 0);   // C0 stays free
  // A row with two different finite bounds becomes a G row with the lower bound as right-hand
  // side, and its width goes to RANGES: 5 - 1 = 4.
  ASSERT_EQ(OB_set_con_lobnd(h, 2, 1.0), 0);   // C2 ranged [1, 5]
  ASSERT_EQ(OB_set_con_upbnd(h, 2, 5.0), 0);
}

// The empty model shows which section headers are written even with nothing under them; OBJSENSE,
// QUADOBJ, QCMATRIX and RANGES appear in the mixed model alone.
INSTANTIATE_TEST_SUITE_P(
    Models, MpsGoldenTest,
    ::testing::Values(
        GoldenCase{"Empty", [](OB_context *) {},
                   "*   DUMP LP SUBPROBLEM IN MPS FORMAT\n"
                   "NAME          model.mps\n"
                   "ROWS\n N  OBJ\nCOLUMNS\nRHS\nBOUNDS\nENDATA\n"},
        GoldenCase{"Mixed", buildMixedModel,
                   "*   DUMP LP SUBPROBLEM IN MPS FORMAT\n"
                   "NAME          model.mps\n"
                   "OBJSENSE\n    MAX\n"
                   "ROWS\n"
                   " N  OBJ\n"
                   " L  C0\n"
                   " E  C1\n"
                   " G  C2\n"
                   "COLUMNS\n"
                   "    X0        OBJ       0.1234567\n"
                   "    X0        C0        1\n"
                   "    X1        C0        2\n"
                   "    X2        C1        -1\n"
                   "    X3        OBJ       0\n"
                   "    MARKER                 'MARKER'                 'INTORG'\n"
                   "    X4        C1        1\n"
                   "    MARKER                 'MARKER'                 'INTEND'\n"
                   "QUADOBJ\n"
                   "    X1        X1        3\n"
                   "QCMATRIX C2\n"
                   "    X0        X0        1.5\n"
                   "RHS\n"
                   "    RHS       C0        1.7976931348623157e+308\n"
                   "    RHS       C1        2\n"
                   "    RHS       C2        1\n"
                   "RANGES\n"
                   "    RNG       C2        4\n"
                   "BOUNDS\n"
                   " FR BND       X1\n"
                   " MI BND       X2\n"
                   " FX BND       X3        3\n"
                   " BV BND       X4\n"
                   "ENDATA\n"}),
    [](const ::testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

// The directory does not exist, so the open fails. The call still returns 0 and the context does
// not enter the error state, so the printed message is what tells a caller about it.
TEST(MpsWriterTest, UnopenableFileIsReportedAndReturnsZero) {
  ModelContext h;
  EXPECT_EQ(OB_write_mps_file(h, "/nonexistent-ombrix/out.mps"), 0);
  EXPECT_EQ(h.takeOutput(), "*** Could not open '/nonexistent-ombrix/out.mps' for output.\n");
  EXPECT_EQ(h->inputError, 0);
}

TEST(MpsWriterTest, BadHandle) { EXPECT_EQ(OB_write_mps_file(nullptr, "x.mps"), -516); }

// Models that must come back the same from a write and a read, to the last bit of every number.
struct RoundTripCase {
  const char *name;
  std::function<void(OB_context *)> build;
};

class MpsRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};


// Two separate contexts are used, so nothing in the copy can come from the original except through
// the file. An empty string from the comparison means no difference; otherwise the file text is
// printed with it.
TEST_P(MpsRoundTripTest, ReadBackGivesTheSameModel) {
  TempDir dir;
  ModelContext original;
  GetParam().build(original);
  const std::string path = dir.file("trip.mps");
  ASSERT_EQ(OB_write_mps_file(original, path.c_str()), 0);
  ModelContext copy;
  ASSERT_EQ(OB_load_mps_file(copy, path.c_str()), 0) << copy.takeOutput() << readFile(path);
  EXPECT_EQ(compareSnapshots(takeSnapshot(original), takeSnapshot(copy), 0.0), "")
      << readFile(path);
}

// Names of 10 or more characters, a range with a bound of -1e20, variables bounded above only,
// an integer variable without bounds, a variable in quadratic terms only, maximisation.
void buildEdgeModel(OB_context *h) {
  const char *vars[] = {"AVERYLONGVARIABLE", "Y", "INTEGERVAR", "QUADONLY"};
  const char *cons[] = {"RANGEDROW_WITH_LONG_NAME", "R2", "R3"};
  ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 3, nullptr), 0);
  ASSERT_EQ(OB_set_var_names_all(h, vars), 0);
  ASSERT_EQ(OB_set_con_names_all(h, cons), 0);
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 2.5), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 3, 3, -1.5), 0);
  // The cross terms here and in R3 join two different variables, a case the mixed model does not
  // have.
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 3, 0.25), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, -3.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 2, 4.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 2, 1, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 2, 1, 3, 2.0), 0);
  // The width 5 - (-1e20) rounds to 1e20 in a double. Adding it to the lower bound would give 0
  // instead of 5, while taking it from the upper bound gives -1e20 back exactly.
  ASSERT_EQ(OB_set_con_lobnd(h, 0, -1e20), 0);  // (-1e20, 5]
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 5.0), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 1, 2.0), 0);    // [2, 7]
  ASSERT_EQ(OB_set_con_upbnd(h, 1, 7.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 2, 1e20), 0);   // (-inf, 1e20]
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 5.0), 0);    // (-inf, 5]
  ASSERT_EQ(OB_set_var_lobnd(h, 1, -2.0), 0);   // [-2, +inf)
  // By a common MPS convention, an integer column without bound lines has the upper bound 1, so
  // the missing upper bound has to survive the trip.
  ASSERT_EQ(OB_set_var_type(h, 2, 1), 0);       // integer [0, +inf)
  ASSERT_EQ(OB_set_var_lobnd(h, 2, 0.0), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 3, 0.0), 0);
}

// Numbers that six digits would round: thirds, sums with rounding, large and small magnitudes.
void buildPreciseModel(OB_context *h) {
  const char *vars[] = {"X", "Y"};
  const char *cons[] = {"R1", "R2"};
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_names_all(h, vars), 0);
  ASSERT_EQ(OB_set_con_names_all(h, cons), 0);
  // The sum is 0.30000000000000004, one of the doubles that need 17 significant digits to be read
  // back unchanged.
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 0.1 + 0.2), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 1, -123456.789012345), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, 1.0 / 7.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0 / 3.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.718281828459045), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 1, 1e-7 * 3.141592653589793), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 2.0 / 3.0), 0);
  // Doubles near 1e16 are 2 apart, so this is the neighbour of 1e16 and a dropped last digit would
  // merge the two.
  ASSERT_EQ(OB_set_con_upbnd(h, 1, 1e16 + 2.0), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, -1e-9 / 3.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 123456789.12345679), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 1, 0.0), 0);
}

// The path is joined by the compiler from adjacent literals, so OMBRIX_TEST_DATA_DIR must be a
// string literal. The model loaded here is then written and read again like the built ones.
void loadAfiro(OB_context *h) {
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/afiro.mps"), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, MpsRoundTripTest,
                         ::testing::Values(RoundTripCase{"Afiro", loadAfiro},
                                           RoundTripCase{"EdgeCases", buildEdgeModel},
                                           RoundTripCase{"FullPrecision", buildPreciseModel}),
                         [](const ::testing::TestParamInfo<RoundTripCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
