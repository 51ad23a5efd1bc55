// The JSON solve summary: records by return code, member order, the file name and failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "support/model_support.h"
#include "support/solve_standin.h"
#include "support/test_support.h"

namespace {

// Member names of an object, in order.
std::vector<std::string> memberNames(const cJSON *object) {
  std::vector<std::string> names;
  // Members form a linked list in the order they were added, which is what the order checks rely
  // on. A null object gives an empty list, so a missing record shows up as a failed comparison,
  // not a crash.
  for (const cJSON *item = object ? object->child : nullptr; item; item = item->next)
    names.push_back(item->string);
  return names;
}

// Gives the text of a record's "Value" member. Lookups in a null object return null, so a missing
// record, a missing value and a value that is not a string all end as "<missing>", which differs
// from the empty text expected for some codes.
std::string valueText(const cJSON *tree, const char *member) {
  const cJSON *record = cJSON_GetObjectItemCaseSensitive(tree, member);
  const cJSON *value = cJSON_GetObjectItemCaseSensitive(record, "Value");
  return cJSON_IsString(value) ? value->valuestring : "<missing>";
}

// Runs the current directory in a temporary one while alive.
class InTempDir {
 public:
  InTempDir() {
    char buffer[4096];
    // If the directory cannot be read, previous_ stays empty and the destructor does not try to go
    // back.
    if (getcwd(buffer, sizeof buffer)) previous_ = buffer;
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
  }
  // The destructor body runs before the members are destroyed, so the process has left the
  // temporary directory by the time dir_ goes away.
  ~InTempDir() {
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
  }
  const TempDir &dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string previous_;
};

// A continuous solve ending with code: (goal, known convex, presolve completed) -> texts.
struct SummaryCase {
  const char *name;
  int code;
  int goal;
  int convex;
  int presolveDone;
  // The values are compared as text because JSON numbers cannot express infinities.
  const char *objective;
  const char *bound;
};

class JsonSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(JsonSummaryTest, RecordsOfAContinuousSolve) {
  const SummaryCase &c = GetParam();
  TempDir dir;
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_obj_goal(h, c.goal), 0);
  ASSERT_EQ(OB_set_int_param(h, 4008, 1), 0);
  const std::string file = dir.file("summary.json");
  ASSERT_EQ(OB_set_char_param(h, 4009, file.c_str()), 0);
  SolveStandIn solver(c.code);
  // Runs in place of the solver and fills in the result fields from which the summary's texts
  // follow.
  solver.onSolve = [&](OBX_context *ctx) {
    ctx->app_obj = 2.5;
    ctx->isConvex = c.convex;
    ctx->presolveDone = c.presolveDone;
  };
  ASSERT_EQ(OB_solve(h), c.code);
  // The tree is released before OB_solve() returns, so the file is the only place left to read it
  // from.
  EXPECT_EQ(h->jsonSummary, nullptr);
  cJSON *tree = cJSON_Parse(readFile(file).c_str());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(memberNames(tree),
            (std::vector<std::string>{"Solution1", "Bound1", "Solution", "Bound"}));
  for (const char *member : {"Solution1", "Bound1", "Solution", "Bound"}) {
    const cJSON *record = cJSON_GetObjectItemCaseSensitive(tree, member);
    EXPECT_EQ(memberNames(record), (std::vector<std::string>{"Value", "Time"}));
    EXPECT_TRUE(cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(record, "Time")));
  }
  // A continuous solve has a single result, so the first and the final records carry the same
  // texts.
  EXPECT_EQ(valueText(tree, "Solution1"), c.objective);
  EXPECT_EQ(valueText(tree, "Solution"), c.objective);
  EXPECT_EQ(valueText(tree, "Bound1"), c.bound);
  EXPECT_EQ(valueText(tree, "Bound"), c.bound);
  cJSON_Delete(tree);
}

// When minimizing, a feasible point of 2.5 gives the bound "-inf" unless the problem is known
// convex, where the bound equals the objective. Maximizing turns the bound to "+inf". Without a
// feasible point the objective is the worst value, "+inf" when minimizing and "-inf" when
// maximizing. For code -200 the bound depends on whether presolve completed. Codes -503 and -300
// leave both texts empty.
INSTANTIATE_TEST_SUITE_P(
    Codes, JsonSummaryTest,
    ::testing::Values(SummaryCase{"OptimalNonConvex", 0, 0, 0, 1, "2.500000e+00", "-inf"},
                      SummaryCase{"OptimalConvex", 0, 0, 1, 1, "2.500000e+00", "2.500000e+00"},
                      SummaryCase{"TimeLimitFeasible", -401, 0, 0, 1, "2.500000e+00", "-inf"},
                      SummaryCase{"FeasibleNotOptimalMaximizing", -102, 1, 0, 1, "2.500000e+00",
                                  "+inf"},
                      SummaryCase{"InfeasibleMaximizing", -201, 1, 0, 1, "-inf", "+inf"},
                      SummaryCase{"InfeasibleByPresolve", -200, 0, 0, 0, "+inf", "+inf"},
                      SummaryCase{"InfeasibleAfterPresolve", -200, 0, 0, 1, "+inf", "-inf"},
                      SummaryCase{"LimitInfeasible", -412, 0, 0, 1, "+inf", "-inf"},
                      SummaryCase{"OutOfMemory", -503, 0, 0, 1, "", ""},
                      SummaryCase{"Unbounded", -300, 0, 0, 1, "", ""}),
    [](const ::testing::TestParamInfo<SummaryCase> &info) { return std::string(info.param.name); });

TEST(JsonSummaryFileTest, MixedIntegerSolveWritesWhatItsCodeAdded) {
  TempDir dir;
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_set_int_param(h, 4008, 1), 0);
  const std::string file = dir.file("mip.json");
  ASSERT_EQ(OB_set_char_param(h, 4009, file.c_str()), 0);
  SolveStandIn solver;
  solver.onSolve = [](OBX_context *ctx) {
    ASSERT_NE(ctx->jsonSummary, nullptr);
    // The tree takes ownership of the new object, so nothing has to be freed here.
    cJSON_AddItemToObject(ctx->jsonSummary, "Solution1", cJSON_CreateObject());
  };
  ASSERT_EQ(OB_solve(h), 0);
  cJSON *tree = cJSON_Parse(readFile(file).c_str());
  // For an integer model nothing is added at the end of the solve, unlike the four records of a
  // continuous one.
  EXPECT_EQ(memberNames(tree), (std::vector<std::string>{"Solution1"}));
  cJSON_Delete(tree);
}

TEST(JsonSummaryFileTest, BareNameIsRelativeToTheWorkingDirectory) {
  // Declared first and so destroyed last: the context is released before the working directory is
  // switched back.
  InTempDir here;
  TempDir elsewhere;
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_int_param(h, 4008, 1), 0);
  // Sets another directory that must have no effect, since both files are looked for in the
  // working directory.
  ASSERT_EQ(OB_set_char_param(h, 1047, elsewhere.path().c_str()), 0);
  SolveStandIn solver;
  ASSERT_EQ(OB_solve(h), 0);
  // No file name has been set yet, so this is the default one.
  EXPECT_NE(readFile(here.dir().file("ombrix_solve.json")), "");
  ASSERT_EQ(OB_set_char_param(h, 4009, "named.json"), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_NE(readFile(here.dir().file("named.json")), "");
}

TEST(JsonSummaryFileTest, UnwritableFileIsSkippedSilently) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_int_param(h, 4008, 1), 0);
  ASSERT_EQ(OB_set_char_param(h, 4009, "/nonexistent-ombrix-dir/s.json"), 0);
  SolveStandIn solver;
  // A summary that cannot be written changes neither the return code nor the output, and the tree
  // is still released.
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(h->jsonSummary, nullptr);
}

}  // namespace
