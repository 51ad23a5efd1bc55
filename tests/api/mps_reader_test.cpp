// The MPS reader: result codes and messages of refused files, the model read from small files,
// the name tables, and a whole test model.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <float.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "api/mps_names.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Writes text to a file of a temporary folder and reads it into a fresh model.
struct ReadResult {
  int code;
  std::string output;
};

// The folder lives until the function returns, so the file is there for the whole load. Taking the
// output here empties the log, and a later call on the same model starts clean.
ReadResult readText(ModelContext &h, const std::string &text) {
  TempDir dir;
  const std::string path = dir.file("model.mps");
  writeFile(path, text);
  const int code = OB_load_mps_file(h, path.c_str());
  return {code, h.takeOutput()};
}

// The smallest usable ROWS section: objective row COST and equality row R1, which becomes
// constraint 0. It has no ENDATA, so each test can append its own sections.
const std::string kRows = "ROWS\n N  COST\n E  R1\n";

// A refused or failing file: its code and the start of what the reader logged.
struct RefusalCase {
  const char *name;
  std::string text;
  int code;
  std::string output;  // prefix of the output
};

class MpsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MpsRefusalTest, CodeAndMessage) {
  const RefusalCase &c = GetParam();
  ModelContext h;
  const ReadResult r = readText(h, c.text);
  EXPECT_EQ(r.code, c.code);
  // Only the beginning is compared, so a case can leave out the variable tail of a message. An
  // empty expected text matches any output, and the full text is printed on failure.
  EXPECT_EQ(r.output.substr(0, c.output.size()), c.output) << r.output;
}

const std::string kLongName(300, 'a');

// Most cases give 32, the code for a file the reader itself rejects. TermOnUnknownRow gives 16:
// the unknown row is looked up as -1, and the refusal comes from the call that adds the term. An
// unknown bound type, an unknown column and a missing value all share one bounds message. In
// QuadraticConstraintsSplit the file has no COLUMNS, yet the split sections are what is reported,
// not the unknown X.
INSTANTIATE_TEST_SUITE_P(
    Files, MpsRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownSection", "NAME x\nSOS\n S1 x 1\nENDATA\n", 32,
                    "ERROR: MPS flag SOS is not supported by Ombrix.\n"},
        RefusalCase{"QuadraticConstraintsSplit",
                    kRows + "QCMATRIX R1\n X X 1\nBOUNDS\nQCMATRIX R1\n X X 1\nENDATA\n", 32,
                    "ERROR: Quadratic constraints must be contiguously specified\n"
                    "       in MPS file for the Ombrix MPS reader.\n"},
        RefusalCase{"RhsWithoutSetName", kRows + "COLUMNS\n X R1 1\nRHS\n R1 4\nENDATA\n", 32,
                    "ERROR: Incorrect RHS in MPS file:  R1 4\n"},
        RefusalCase{"ColumnLineWithFourFields", kRows + "COLUMNS\n X R1 1 COST\nENDATA\n", 32,
                    "ERROR: invalid number of columns in MPS file:  X R1 1 COST\n"},
        RefusalCase{"UnknownBoundType", kRows + "COLUMNS\n X R1 1\nBOUNDS\n XX B X 1\nENDATA\n",
                    32, "ERROR: parsing MPS file: XX is not a valid identifier for bounds"},
        RefusalCase{"BoundOnUnknownColumn",
                    kRows + "COLUMNS\n X R1 1\nBOUNDS\n UP B Y 1\nENDATA\n", 32,
                    "ERROR: parsing MPS file: UP is not a valid identifier for bounds"},
        RefusalCase{"RowWithoutName", "ROWS\n N\nENDATA\n", 32,
                    "ERROR: Incorrect row in MPS file:  N\n"},
        RefusalCase{"BoundWithoutValue", kRows + "COLUMNS\n X R1 1\nBOUNDS\n UP B X\nENDATA\n",
                    32, "ERROR: parsing MPS file: UP is not a valid identifier for bounds"},
        RefusalCase{"RangeOnUnknownRow",
                    kRows + "COLUMNS\n X R1 1\nRANGES\n RNG R9 1\nENDATA\n", 32,
                    "ERROR: Uncorrect RANGE in MPS file  RNG R9 1\n.\n"},
        RefusalCase{"QuadraticTermOnUnknownColumn",
                    kRows + "COLUMNS\n X R1 1\nQUADOBJ\n X Y 1\nENDATA\n", 32,
                    "ERROR: Unknown column Y in quadratic terms of MPS file"},
        RefusalCase{"OverlongName", kRows + "COLUMNS\n " + kLongName + " R1 1\nENDATA\n", 32,
                    "ERROR: Line 5 of MPS file"},
        RefusalCase{"ObjectiveSenseMissing", "OBJSENSE\n", 32, ""},
        RefusalCase{"TermOnUnknownRow", kRows + "COLUMNS\n X R9 1\nENDATA\n", 16,
                    "ERROR: Constraint index -1 outside of range.\n"},
        // A name with a blank outside the fixed columns cannot be told from two fields.
        RefusalCase{"RowNameWithBlankOutsideTheColumns",
                    "ROWS\n N C\n L R 1\n L R 2\nCOLUMNS\n X R 1 1\nENDATA\n", 32,
                    "ERROR: Incorrect row in MPS file:  L R 1\n"},
        RefusalCase{"ValueThatIsNoNumber", kRows + "COLUMNS\n X R1 one\nENDATA\n", 32,
                    "ERROR: invalid number of columns in MPS file:  X R1 one\n"},
        RefusalCase{"RhsValueThatIsNoNumber",
                    kRows + "COLUMNS\n X R1 1\nRHS\n B R1 4x\nENDATA\n", 32,
                    "ERROR: Incorrect RHS in MPS file:  B R1 4x\n"}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// The parent folder does not exist either, and the message must repeat the path exactly as it was
// passed.
TEST(MpsReaderTest, MissingFile) {
  ModelContext h;
  EXPECT_EQ(OB_load_mps_file(h, "/nonexistent-ombrix/model.mps"), 32);
  EXPECT_EQ(h.takeOutput(), "ERROR: file /nonexistent-ombrix/model.mps not found.\n");
}

// What is not a regular file is refused as a file that cannot be read, not read as an empty
// model.
struct NotAFileCase {
  const char *name;
  // A function rather than a string, because the directory case needs the temporary folder that is
  // created inside the test body.
  std::string (*path)(const TempDir &dir);
};

class MpsNotAFileTest : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(MpsNotAFileTest, Refused) {
  TempDir dir;
  const std::string path = GetParam().path(dir);
  ModelContext h;
  EXPECT_EQ(OB_load_mps_file(h, path.c_str()), 32);
  // The wording is the same as for a missing file, so a caller cannot tell the two apart by
  // message or code.
  EXPECT_EQ(h.takeOutput(), "ERROR: file " + path + " not found.\n");
  EXPECT_EQ(h->app_n, 0);
}

// Both paths exist and can be opened, so a check that relies on opening alone would let them
// through. The device then reads as an empty file, which would look like a model with no rows.
INSTANTIATE_TEST_SUITE_P(
    Paths, MpsNotAFileTest,
    ::testing::Values(
        NotAFileCase{"Directory", [](const TempDir &d) { return d.path(); }},
        NotAFileCase{"Device", [](const TempDir &) { return std::string("/dev/null"); }}),
    [](const ::testing::TestParamInfo<NotAFileCase> &info) {
      return std::string(info.param.name);
    });

// A named pipe with a model waiting in it: a writer thread hands it over once the pipe is opened
// for reading (by the reader, or here afterwards to release the writer).
TEST(MpsReaderTest, NamedPipeIsRefused) {
  TempDir dir;
  const std::string path = dir.file("model.mps");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until someone opens it for reading, so this has to run in
  // its own thread.
  std::thread writer([&path] {
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    // A valid model, so that a reader that did read from the pipe would return 0 with one variable
    // and fail the checks below.
    const std::string text = kRows + "COLUMNS\n X R1 1\nENDATA\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  });
  ModelContext h;
  const int code = OB_load_mps_file(h, path.c_str());
  // If the reader never opened the pipe, the writer is still blocked in open(). A non-blocking
  // open for reading succeeds at once on a pipe and lets the writer go on.
  const int release = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  // The join comes before the close: if the read end were closed first, the writer could write to
  // a pipe without a reader and the process would get SIGPIPE. No fatal assertion may stand
  // between the start of the thread and this line, since destroying a joinable thread ends the
  // program.
  writer.join();
  if (release >= 0) close(release);
  EXPECT_EQ(code, 32);
  EXPECT_EQ(h->app_n, 0);
}

// A model built through the interface, even unsolved, is refused: the reader numbers from 0.
TEST(MpsReaderTest, NonEmptyModelIsRefused) {
  ModelContext h;
  // Variables alone are enough for a refusal, and constraints alone are enough in the second
  // model. Both get code 8, and the existing variables are left as they were.
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  EXPECT_EQ(readText(h, kRows).code, 8);
  EXPECT_EQ(h->app_n, 2);
  ModelContext withCons;
  ASSERT_EQ(OB_add_cons(withCons, 1, nullptr), 0);
  const ReadResult r = readText(withCons, kRows);
  EXPECT_EQ(r.code, 8);
  EXPECT_EQ(r.output, "ERROR: Problem oc should be empty");
}

TEST(MpsReaderTest, BadHandle) { EXPECT_EQ(OB_load_mps_file(nullptr, "x.mps"), -516); }

// A small file and what the model read from it must show.
struct FixtureCase {
  // The check gets the context after a successful read and looks at it directly or through a
  // snapshot.
  const char *name;
  std::string text;
  std::function<void(OB_context *)> check;
};

class MpsFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(MpsFixtureTest, ModelRead) {
  const FixtureCase &c = GetParam();
  ModelContext h;
  const ReadResult r = readText(h, c.text);
  // A failed read stops here with the reader's log as the message, so the checks do not index
  // arrays of a model that was never filled.
  ASSERT_EQ(r.code, 0) << r.output;
  c.check(h);
}

// ROWS with objective COST and equality R1 (RHS 4), then column X in R1 and the given tail.
std::string eqRowModel(const std::string &tail) {
  // The tail follows directly after the RHS line. It can therefore start with another RHS line, as
  // the objective constant case does, or with a new section header, and it must end with a newline
  // because ENDATA comes next.
  return "NAME test\n" + kRows + "COLUMNS\n    X  COST  1  R1  1\nRHS\n    RHS  R1  4\n" + tail +
         "ENDATA\n";
}

// X is variable 0 and Y is variable 1, and there are no constraints, so any quadratic term found
// belongs to the objective.
std::string quadModel(const char *section, const std::string &lines) {
  return "ROWS\n N  OBJ\nCOLUMNS\n X OBJ 1\n Y OBJ 1\n" + std::string(section) + "\n" + lines +
         "ENDATA\n";
}

// A missing pair reads as 0.0 instead of failing the lookup. The pair is searched in the order
// given, and the tests pass the smaller index first.
double objQuad(OB_context *ctx, int32_t i, int32_t j) {
  const ModelSnapshot s = takeSnapshot(ctx);
  auto found = s.objQuadratic.find({i, j});
  return found == s.objQuadratic.end() ? 0.0 : found->second;
}

// An absent bound is written as plus or minus DBL_MAX, not as an infinity, and the comparison is
// exact.
void expectConBounds(OB_context *ctx, int32_t i, double lo, double up) {
  EXPECT_EQ(ctx->app_cLoBnds[i], lo);
  EXPECT_EQ(ctx->app_cUpBnds[i], up);
}

void expectVarBounds(OB_context *ctx, int32_t j, double lo, double up) {
  EXPECT_EQ(ctx->app_xLoBnds[j], lo);
  EXPECT_EQ(ctx->app_xUpBnds[j], up);
}

// A data line of the fixed-column form: the fields from the type code on, each at its column.
std::string fixedLine(const std::vector<std::string> &fields) {
  static const size_t kStart[] = {2, 5, 15, 25, 40, 50};
  std::string line;
  for (size_t k = 0; k < fields.size(); k++) {
    // Pads with blanks up to the column before the field. For {"UP", "", "X 1", "7."} this puts UP
    // in column 2, leaves the set name blank, and starts X 1 in column 15 and 7. in column 25. A
    // field that runs past the next start would be cut off here, so names in the fixtures have to
    // stay short.
    line.resize(kStart[k] - 1, ' ');
    line += fields[k];
  }
  return line + "\n";
}

// Two rows and a column whose names hold blanks, blank set names in RHS, RANGES and BOUNDS, an
// integer marker where such files put it, all in the fixed columns.
const std::string kFixedColumnsModel =
    "NAME          FIXED\nROWS\n" + fixedLine({"N", "COST"}) + fixedLine({"L", "R 1"}) +
    fixedLine({"G", "R 2"}) + "COLUMNS\n" + fixedLine({"", "X 1", "COST", "1.", "R 1", "2."}) +
    fixedLine({"", "X 1", "R 2", "3."}) +
    "    MARKER                 'MARKER'                 'INTORG'\n" +
    fixedLine({"", "Y", "R 2", "1."}) +
    "    MARKER                 'MARKER'                 'INTEND'\n" + "RHS\n" +
    fixedLine({"", "", "R 1", "10.", "R 2", "1."}) + "RANGES\n" +
    fixedLine({"", "", "R 2", "4."}) + "BOUNDS\n" + fixedLine({"UP", "", "X 1", "7."}) +
    fixedLine({"MI", "", "Y"}) + "ENDATA\n";

// COLUMNS and RHS given twice: every copy counts.
const std::string kRepeatedSections =
    "ROWS\n N C\n L R\n G S\nCOLUMNS\n X C 1 R 1\nRHS\n B R 4\nCOLUMNS\n Y C 2 S 1\n"
    "RHS\n B S 1\nENDATA\n";

// R1 is an equality row with right-hand side 4, and there the sign of the range picks the side: -2
// gives 2 to 4 and 2 gives 4 to 6. Bounds on variables start from 0 to DBL_MAX, and a bound line
// replaces just the ends its type names.
INSTANTIATE_TEST_SUITE_P(
    Files, MpsFixtureTest,
    ::testing::Values(
        FixtureCase{"NegativeRangeOnEqualityRow", eqRowModel("RANGES\n    RNG  R1  -2\n"),
                    [](OB_context *c) { expectConBounds(c, 0, 2, 4); }},
        // Sections found after a line with a NUL byte and a comment longer than a line buffer.
        FixtureCase{"SectionsAfterNulAndOverlongLines",
                    std::string("* a\0b\n", 6) + std::string(600, '*') + "\n" +
                        eqRowModel("RANGES\n    RNG  R1  -2\n"),
                    [](OB_context *c) { expectConBounds(c, 0, 2, 4); }},
        FixtureCase{"PositiveRangeOnEqualityRow", eqRowModel("RANGES\n    RNG  R1  2\n"),
                    [](OB_context *c) { expectConBounds(c, 0, 4, 6); }},
        FixtureCase{"RangeOnInequalityRows",
                    "ROWS\n N C\n L A\n G B\nCOLUMNS\n X A 1 B 1\nRHS\n R A 5 B 1\n"
                    "RANGES\n R A -2 B -3\nENDATA\n",
                    [](OB_context *c) {
                      // On inequality rows the sign of the range does not matter. The L row with
                      // right-hand side 5 and range -2 runs from 5 - 2 = 3 to 5, and the G row
                      // with 1 and -3 from 1 to 1 + 3 = 4.
                      expectConBounds(c, 0, 3, 5);
                      expectConBounds(c, 1, 1, 4);
                    }},
        FixtureCase{"MinusInfinityBound", eqRowModel("BOUNDS\n MI BND X\n"),
                    [](OB_context *c) { expectVarBounds(c, 0, -DBL_MAX, 0); }},
        FixtureCase{"UpperWrittenInFull", eqRowModel("BOUNDS\n UPPER BND X 7\n"),
                    [](OB_context *c) { expectVarBounds(c, 0, 0, 7); }},
        FixtureCase{"DefaultBoundsAndOtherTypes",
                    "ROWS\n N C\nCOLUMNS\n A C 1\n B C 1\n D C 1\n E C 1\n F C 1\n G C 1\n"
                    "BOUNDS\n FR B B\n FX B D 3\n BV B E\n LI B F -2\n UI B G 9\nENDATA\n",
                    [](OB_context *c) {
                      // A has no bound line and shows the default. The others follow the order of
                      // the columns, not of the BOUNDS lines: B is free, D fixed at 3, E binary, F
                      // has a lower bound and G an upper one.
                      expectVarBounds(c, 0, 0, DBL_MAX);
                      expectVarBounds(c, 1, -DBL_MAX, DBL_MAX);
                      expectVarBounds(c, 2, 3, 3);
                      expectVarBounds(c, 3, 0, 1);
                      expectVarBounds(c, 4, -2, DBL_MAX);
                      expectVarBounds(c, 5, 0, 9);
                      // The binary column is stored as type 1, integer, and its bounds 0 and 1
                      // make it binary. UI sets the integer type as well as the upper bound, while
                      // a free column stays continuous.
                      EXPECT_EQ(c->app_varType[3], 1);
                      EXPECT_EQ(c->app_varType[5], 1);
                      EXPECT_EQ(c->app_varType[1], 0);
                    }},
        FixtureCase{"IntegerMarkers",
                    "ROWS\n N C\nCOLUMNS\n M1 'MARKER' 'INTORG'\n X C 1\n M2 'MARKER' 'INTEND'\n"
                    " Y C 1\nENDATA\n",
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 2);
                      // X stands between the markers and becomes integer but keeps the default
                      // upper bound of DBL_MAX rather than 1. Y comes after INTEND and is
                      // continuous again, and the marker lines themselves add no variables.
                      EXPECT_EQ(c->app_varType[0], 1);
                      expectVarBounds(c, 0, 0, DBL_MAX);
                      EXPECT_EQ(c->app_varType[1], 0);
                    }},
        FixtureCase{"QuadobjDiagonalIsHalved", quadModel("QUADOBJ", " X X 2.0\n"),
                    [](OB_context *c) { EXPECT_EQ(objQuad(c, 0, 0), 1.0); }},
        FixtureCase{"QuadobjOffDiagonalIsKept", quadModel("QUADOBJ", " X Y 3.0\n"),
                    [](OB_context *c) { EXPECT_EQ(objQuad(c, 0, 1), 3.0); }},
        // The full symmetric matrix: each off-diagonal pair appears twice.
        FixtureCase{"QmatrixListsBothTriangles",
                    quadModel("QMATRIX", " X X 2.0\n X Y 3.0\n Y X 3.0\n"),
                    [](OB_context *c) {
                      // The matrix is read as Q in one half of x'Qx. The diagonal 2.0 becomes 1.0
                      // for x0 squared, and the two entries of 3.0 together make a single term 3.0
                      // for x0 * x1.
                      EXPECT_EQ(objQuad(c, 0, 0), 1.0);
                      EXPECT_EQ(objQuad(c, 0, 1), 3.0);
                    }},
        FixtureCase{"QuadraticConstraints",
                    "ROWS\n N C\n L A\n L B\nCOLUMNS\n X A 1\n Y B 1\n"
                    "QCMATRIX A\n X X 2\n X Y 1\nQCMATRIX B\n Y Y 4\nENDATA\n",
                    [](OB_context *c) {
                      const ModelSnapshot s = takeSnapshot(c);
                      // Unlike the objective sections, QCMATRIX keeps its values as written: the
                      // diagonal 2 stays 2.0 and is not halved. The keys are the constraint
                      // followed by the two variables.
                      EXPECT_EQ(s.conQuadratic,
                                (std::map<std::tuple<int32_t, int32_t, int32_t>, double>{
                                    {{0, 0, 0}, 2.0}, {{0, 0, 1}, 1.0}, {{1, 1, 1}, 4.0}}));
                    }},
        FixtureCase{"RhsOnObjectiveRow", eqRowModel("    RHS  COST  5\n"),
                    [](OB_context *c) { EXPECT_EQ(takeSnapshot(c).objConstant, -5.0); }},
        FixtureCase{"LowerCaseRowType", "ROWS\n N C\n e R\nCOLUMNS\n X R 1\nRHS\n B R 3\nENDATA\n",
                    [](OB_context *c) { expectConBounds(c, 0, 3, 3); }},
        // Comments inside sections are passed over; the data lines after them still count.
        FixtureCase{"CommentsInsideSections",
                    "ROWS\n N C\n* rows\n L R\nCOLUMNS\n X R 1\n* note\n Y R 1\n# other\n"
                    " Z R 1\nRHS\n* rhs\n B R 4\nBOUNDS\n* bounds\n UP B Z 2\n"
                    "QCMATRIX R\n* terms\n X Y 1\nENDATA\n",
                    [](OB_context *c) {
                      // Each section has a comment before its last data line. A reader that
                      // stopped at one would lose R, Y, Z, the right-hand side 4, the bound 2 or
                      // the quadratic term, and one of these checks would fail.
                      ASSERT_EQ(c->app_n, 3);
                      ASSERT_EQ(c->app_m, 1);
                      expectConBounds(c, 0, -DBL_MAX, 4);
                      expectVarBounds(c, 2, 0, 2);
                      const ModelSnapshot s = takeSnapshot(c);
                      EXPECT_EQ(s.conLinear.size(), 3u);
                      EXPECT_EQ(s.conQuadratic.size(), 1u);
                    }},
        FixtureCase{"LongCommentLine",
                    "* " + std::string(200, '=') + "\nROWS\n N C\nCOLUMNS\n X C 1\nENDATA\n",
                    [](OB_context *c) { EXPECT_EQ(c->app_n, 1); }},
        FixtureCase{"ObjsenseOnHeaderLine", "OBJSENSE MAX\n" + kRows + "ENDATA\n",
                    [](OB_context *c) { EXPECT_EQ(c->app_objGoal, 1); }},
        FixtureCase{"ObjsenseOnNextLine", "OBJSENSE\n    MAXIMIZE\n" + kRows + "ENDATA\n",
                    [](OB_context *c) { EXPECT_EQ(c->app_objGoal, 1); }},
        FixtureCase{"ObjsenseMinimize", "OBJSENSE\n    MIN\n" + kRows + "ENDATA\n",
                    [](OB_context *c) { EXPECT_EQ(c->app_objGoal, 0); }},
        FixtureCase{"SecondNRowIsFree",
                    "ROWS\n N C\n N F\nCOLUMNS\n X C 1 F 2\nRHS\n B C 1\nENDATA\n",
                    [](OB_context *c) {
                      // The first N row is the objective. The second becomes a constraint without
                      // bounds and takes index 0. The right-hand side 1 on the objective row turns
                      // up as the constant -1, with its sign reversed.
                      ASSERT_EQ(c->app_m, 1);
                      expectConBounds(c, 0, -DBL_MAX, DBL_MAX);
                      EXPECT_EQ(takeSnapshot(c).objConstant, -1.0);
                    }},
        FixtureCase{"NoObjectiveRow", "ROWS\n L A\n G B\nCOLUMNS\n X A 1 B 2\nENDATA\n",
                    [](OB_context *c) {
                      EXPECT_EQ(c->app_m, 2);
                      EXPECT_TRUE(takeSnapshot(c).objLinear.empty());
                    }},
        // A column that comes back is a second variable; its bounds reach the later one.
        FixtureCase{"RepeatedColumn",
                    "ROWS\n N C\n L R\nCOLUMNS\n X R 1\n Y R 1\n X C 1\nBOUNDS\n UP B X 5\n"
                    "ENDATA\n",
                    [](OB_context *c) {
                      // The column lines run X, Y, X, and the third opens a new variable because Y
                      // came between. A lookup by name finds index 2, so the bound 5 goes there
                      // and variable 0 keeps its default.
                      ASSERT_EQ(c->app_n, 3);
                      EXPECT_STREQ(c->app_varNames[2], "X");
                      EXPECT_EQ(c->app_xUpBnds[2], 5.0);
                      EXPECT_EQ(c->app_xUpBnds[0], DBL_MAX);
                    }},
        // Fields are separated by blanks and tabs alike; a tab also starts a data line.
        FixtureCase{"TabsSeparateFields",
                    "ROWS\n\tN\tC\n\tL\tR\nCOLUMNS\n\tX\tR\t2\nRHS\n\tB\tR\t3\nENDATA\n",
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 1);
                      expectConBounds(c, 0, -DBL_MAX, 3);
                      EXPECT_EQ(takeSnapshot(c).conLinear.at({0, 0}), 2.0);
                    }},
        FixtureCase{"FixedColumns", kFixedColumnsModel,
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 2);
                      ASSERT_EQ(c->app_m, 2);
                      // The names keep their inner blank. Splitting these lines at blanks would
                      // give R and 1 as two fields and shift whatever follows.
                      EXPECT_STREQ(c->app_conNames[0], "R 1");
                      EXPECT_STREQ(c->app_conNames[1], "R 2");
                      EXPECT_STREQ(c->app_varNames[0], "X 1");
                      const ModelSnapshot s = takeSnapshot(c);
                      EXPECT_EQ(s.conLinear, (std::map<std::pair<int32_t, int32_t>, double>{
                                                 {{0, 0}, 2.0}, {{1, 0}, 3.0}, {{1, 1}, 1.0}}));
                      EXPECT_EQ(s.objLinear, (std::map<int32_t, double>{{0, 1.0}}));
                      expectConBounds(c, 0, -DBL_MAX, 10);
                      // R 2 is a G row with right-hand side 1 and range 4, so it runs from 1 to 1
                      // + 4 = 5. Both numbers come from lines whose set name is blank.
                      expectConBounds(c, 1, 1, 5);
                      expectVarBounds(c, 0, 0, 7);
                      // MI opens the lower end of Y and leaves the upper bound at 0. It has no
                      // value field, so the line ends after the column name.
                      expectVarBounds(c, 1, -DBL_MAX, 0);
                      EXPECT_EQ(c->app_varType[1], 1);
                    }},
        FixtureCase{"RepeatedSections", kRepeatedSections,
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 2);
                      // Y comes from the second COLUMNS section and is numbered after X. Stopping
                      // at the first copy would lose Y, and using just the last one would lose X
                      // and the right-hand side of R.
                      EXPECT_STREQ(c->app_varNames[0], "X");
                      EXPECT_STREQ(c->app_varNames[1], "Y");
                      EXPECT_EQ(takeSnapshot(c).objLinear,
                                (std::map<int32_t, double>{{0, 1.0}, {1, 2.0}}));
                      expectConBounds(c, 0, -DBL_MAX, 4);
                      expectConBounds(c, 1, 1, DBL_MAX);
                    }},
        // A comment longer than a line buffer whose tail looks like a COLUMNS line.
        FixtureCase{"LongCommentInsideColumns",
                    "ROWS\n N obj\n L c1\nCOLUMNS\n x obj 2 c1 1\n*" + std::string(510, 'c') +
                        " x obj 100 c1 1\nRHS\n B c1 4\nENDATA\n",
                    [](OB_context *c) {
                      const ModelSnapshot s = takeSnapshot(c);
                      // The star and 510 further characters come before the text that looks like
                      // data. Were the rest of the comment taken as a new line, the 100 would show
                      // up in the objective and a second set of terms in the constraint.
                      EXPECT_EQ(s.objLinear, (std::map<int32_t, double>{{0, 2.0}}));
                      EXPECT_EQ(s.conLinear.size(), 1u);
                    }},
        FixtureCase{"LongDataLine",
                    kRows + "COLUMNS\n X" + std::string(600, ' ') + "R1 3\nENDATA\n",
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 1);
                      // The 600 blanks lie between the column name and the row name, so the fields
                      // on both sides of the gap must still be read as parts of one line.
                      EXPECT_EQ(takeSnapshot(c).conLinear.at({0, 0}), 3.0);
                    }},
        // What follows ENDATA is not part of the model, known section or not.
        FixtureCase{"SectionsAfterEndata",
                    eqRowModel("") + "IMPORTANCES\n X 1\nBOUNDS\n UP B X 5\n",
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 1);
                      // The BOUNDS section after ENDATA would set the upper bound to 5 if it were
                      // read, and the unknown section before it would have the file refused.
                      expectVarBounds(c, 0, 0, DBL_MAX);
                    }},
        FixtureCase{"CarriageReturnOnlyLineEnds",
                    "ROWS\r N C\r G R\rCOLUMNS\r X R 1\r\rRHS\r B R 3\rENDATA\r",
                    [](OB_context *c) {
                      ASSERT_EQ(c->app_n, 1);
                      ASSERT_EQ(c->app_m, 1);
                      // The line end must not become part of the name. The file also holds an
                      // empty line, which must not end the COLUMNS section or count as data.
                      EXPECT_STREQ(c->app_conNames[0], "R");
                      expectConBounds(c, 0, 3, DBL_MAX);
                    }},
        FixtureCase{"CarriageReturnLineEnds",
                    "ROWS\r\n N C\r\n G R\r\nCOLUMNS\r\n X R 1\r\n\r\nRHS\r\n B R 3\r\nENDATA\r\n",
                    [](OB_context *c) {
                      // Splitting at the newline alone would leave the name as R followed by a
                      // carriage return, and the right-hand side would then not find its row.
                      EXPECT_STREQ(c->app_conNames[0], "R");
                      expectConBounds(c, 0, 3, DBL_MAX);
                    }}),
    [](const ::testing::TestParamInfo<FixtureCase> &info) { return std::string(info.param.name); });

TEST(MpsReaderTest, ReadsAfiro) {
  ModelContext h;
  // The data folder is a string literal from the build, so it joins with the file name at compile
  // time. The reader's log is printed if the load fails.
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/afiro.mps"), 0) << h.takeOutput();
  const ModelSnapshot s = takeSnapshot(h);
  EXPECT_EQ(s.n, 32);
  EXPECT_EQ(s.m, 27);
  // The terms of the objective row are counted apart from the 83 constraint terms, and the row is
  // not one of the 27 constraints.
  EXPECT_EQ(s.conLinear.size(), 83u);
  EXPECT_EQ(s.objLinear.size(), 5u);
  EXPECT_EQ(s.varNames[0], "X01");
  EXPECT_EQ(s.conNames[0], "R09");
  EXPECT_EQ(s.cLo[0], 0.0);  // E row R09
  EXPECT_EQ(s.cUp[2], 80.0);  // L row X05 with RHS 80
}

// A file of the fixed-column form with a blank RHS set name, as the collections have them.
TEST(MpsReaderTest, ReadsBlankRhsSetName) {
  ModelContext h;
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/blend.mps"), 0) << h.takeOutput();
  const ModelSnapshot s = takeSnapshot(h);
  EXPECT_EQ(s.n, 83);
  // Fatal because the loop below reads one name and one bound per constraint.
  ASSERT_EQ(s.m, 74);
  std::map<std::string, double> upper;
  // Looking the bounds up by name keeps the check independent of the order of the rows. The names
  // here are digits, so a reader that guessed fields by whether they look like numbers could
  // mistake a row name for a value, and a blank set name could shift the fields by one.
  for (int32_t i = 0; i < s.m; i++) upper[s.conNames[i]] = s.cUp[i];
  EXPECT_EQ(upper.at("65"), 23.26);  // L rows with right-hand sides from the first RHS line
  EXPECT_EQ(upper.at("66"), 5.25);
}

struct HashCase {
  const char *name;
  int64_t expected;
  uint64_t buckets;
};

class MpsNameTableTest : public ::testing::TestWithParam<HashCase> {};

// Up to 1024 expected names the table has 1031 buckets, also for 0, so a bucket index can be
// computed for an empty table. Beyond the list the count stays at 9999991, fewer than the names
// expected.
TEST_P(MpsNameTableTest, BucketCountIsTheNextListedPrime) {
  EXPECT_EQ(MpsNameTable(GetParam().expected).bucketCount(), GetParam().buckets);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MpsNameTableTest,
                         ::testing::Values(HashCase{"Empty", 0, 1031},
                                           HashCase{"AtTheMinimum", 1024, 1031},
                                           HashCase{"Larger", 2053, 3079},
                                           HashCase{"BeyondTheList", 20000000, 9999991}),
                         [](const ::testing::TestParamInfo<HashCase> &info) {
                           return std::string(info.param.name);
                         });

// The hash starts at 5381 and takes h * 33 + c for each byte. The byte 0xff counts as -1, giving
// 177573 - 1 = 177572. Read as unsigned it would add 255, so the result must not depend on whether
// char is signed on the platform.
TEST(MpsNameTableTest, HashTakesBytesAsSigned) {
  EXPECT_EQ(MpsNameTable::hash("a"), 5381u * 33u + 97u);
  EXPECT_EQ(MpsNameTable::hash("\xff"), 5381u * 33u - 1u);
}

// Inserting a name again hides the earlier index, which is why a bound on a repeated column
// reaches the later variable. An unknown name gives -1, which is not a valid index, so callers
// have to test for it or pass it on to a call that does.
TEST(MpsNameTableTest, LaterEqualNameWins) {
  MpsNameTable table(0);
  table.insert("X", 0);
  table.insert("Y", 1);
  table.insert("X", 2);
  EXPECT_EQ(table.find("X"), 2);
  EXPECT_EQ(table.find("Y"), 1);
  EXPECT_EQ(table.find("Z"), -1);
}

}  // namespace
