// Problem definition of the older interface: checks, stored fields, the error state, 64-bit
// sizes and the least-squares form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "core/problem_define.h"
#include "support/test_support.h"

namespace {

// Turns an empty vector into a null pointer, which the interface reads as an array not given. The
// standard does not promise that data() of an empty vector is null. Tests drop an array by
// clearing its vector.
template <class T>
const T *ptr(const std::vector<T> &v) {
  return v.empty() ? nullptr : v.data();
}

// A small problem: 3 variables, an equality and a one-sided constraint, 4 Jacobian and 2 Hessian
// entries. Tests change what they need.
struct Problem {
  // The sizes are separate from the vectors so that a test can pass a bad size with good arrays. A
  // test that raises n must also extend the bounds, since the call reads n entries.
  int n = 3;
  int objGoal = 0;
  int objType = 0;
  std::vector<double> xLo{0, -1e20, -1};
  std::vector<double> xUp{10, 1e20, 1};
  int m = 2;
  // Type 1 marks a linear constraint, so this problem has one.
  std::vector<int> cType{1, 2};
  std::vector<double> cLo{0, -1e20};
  std::vector<double> cUp{0, 5};
  int64_t nnzJ = 4;
  std::vector<int> jacVars{0, 1, 1, 2};
  std::vector<int> jacCons{0, 0, 1, 1};
  int64_t nnzH = 2;
  // The Hessian entries are (0, 0) and (1, 2), both in the upper triangle; an entry with its row
  // above its column index would be refused.
  std::vector<int> hessRows{0, 1};
  std::vector<int> hessCols{0, 2};
  // Both start vectors are empty and so passed as null, which means that no initial point is
  // given.
  std::vector<double> x0;
  std::vector<double> lambda0;

  int define(OBX_context *ctx) const {
    return OBX_init_problem64(ctx, n, objGoal, objType, ptr(xLo), ptr(xUp), m, ptr(cType),
                              ptr(cLo), ptr(cUp), nnzJ, ptr(jacVars), ptr(jacCons), nnzH,
                              ptr(hessRows), ptr(hessCols), ptr(x0), ptr(lambda0));
  }
};

class DefineTest : public ::testing::Test {
 protected:
  // out is declared before ctx because the context keeps its address for the callback. Members are
  // destroyed in reverse order, so the context goes first.
  OutputCapture out;
  ContextPtr ctx{OBX_new_puts(OutputCapture::callback, &out)};

  // Every later definition, setter, restart and bound change is refused silently.
  void expectErrorStateRefusesSilently() {
    // Earlier messages are kept for comparison, since the calls below must add nothing to them.
    const std::string before = out.text;
    // A default Problem is valid, so -515 can come from the state of the context alone.
    EXPECT_EQ(Problem().define(ctx.get()), -515);
    EXPECT_EQ(OBX_set_obj_scaling(ctx.get(), 2.0), -515);
    EXPECT_EQ(OBX_restart(ctx.get(), nullptr, nullptr), -515);
    EXPECT_EQ(OBX_chgvarbnds(ctx.get(), nullptr, nullptr), -515);
    EXPECT_EQ(out.text, before);
  }
};

TEST_F(DefineTest, StoresTheProblem) {
  Problem p;
  p.xLo.clear();  // no lower bounds: -1e20 each
  p.x0 = {1, 2, 3};
  ctx->blasoption = 3;
  ctx->ms_seed = 42;
  ASSERT_EQ(p.define(ctx.get()), 0) << out.text;
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(ctx->initialized, 1);
  EXPECT_EQ(ctx->inputError, 0);
  EXPECT_EQ(ctx->blasoption, 3);
  EXPECT_EQ(ctx->randomSeed, 42);
  EXPECT_EQ(ctx->hessoptUsed, 1);
  EXPECT_EQ(ctx->app_n, 3);
  EXPECT_EQ(ctx->app_m, 2);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(ctx->app_xLoBnds[i], -1e20);
    EXPECT_EQ(ctx->app_xUpBnds[i], p.xUp[i]);
    EXPECT_EQ(ctx->app_xLoBndsOrig[i], -1e20);
    EXPECT_EQ(ctx->app_xUpBndsOrig[i], p.xUp[i]);
    EXPECT_EQ(ctx->app_x[i], p.x0[i]);
    EXPECT_EQ(ctx->app_xInitialSet[i], 1);
  }
  EXPECT_EQ(ctx->noInitialX, 0);
  EXPECT_EQ(ctx->noInitialLambda, 1);
  // There are n + m = 5 multipliers, one for each constraint and each variable, and they start at
  // zero when none are given.
  for (int i = 0; i < 5; i++) EXPECT_EQ(ctx->app_lambda[i], 0.0);
  EXPECT_EQ(ctx->app_nnzJ, 4);
  EXPECT_EQ(std::vector<int>(ctx->app_jacIndexVars, ctx->app_jacIndexVars + 4), p.jacVars);
  EXPECT_EQ(std::vector<int>(ctx->app_jacIndexCons, ctx->app_jacIndexCons + 4), p.jacCons);
  EXPECT_EQ(ctx->app_nnzH, 2);
  EXPECT_EQ(std::vector<int>(ctx->app_hessIndexCols, ctx->app_hessIndexCols + 2), p.hessCols);
  // With the lower bounds gone, the upper bounds 10, 1e20 and 1 give upper only, free and upper
  // only: types 2, 0 and 2.
  EXPECT_EQ(std::vector<int>(ctx->app_xBndType, ctx->app_xBndType + 3),
            (std::vector<int>{2, 0, 2}));
  // The bounds 0 and 0 make an equality, type 4; -1e20 and 5 leave an upper bound, type 2.
  EXPECT_EQ(std::vector<int>(ctx->app_cBndType, ctx->app_cBndType + 2), (std::vector<int>{4, 2}));
  EXPECT_EQ(ctx->app_numLinCons, 1);
  EXPECT_EQ(ctx->app_numRangedCons, 0);
  EXPECT_NE(ctx->app_cStatus, nullptr);
  EXPECT_NE(ctx->app_xStatus, nullptr);
  EXPECT_NE(ctx->app_varAdded, nullptr);
  EXPECT_EQ(ctx->app_findiffConWork, nullptr);  // exact gradients
  EXPECT_EQ(ctx->isMip, 0);
}

TEST_F(DefineTest, OptionsAreValidatedFirst) {
  // A bad option value does not fail the definition. It is reported and replaced by 1, while the
  // negative seed becomes 0.
  ctx->gradopt = 9;
  ctx->ms_seed = -5;
  ASSERT_EQ(Problem().define(ctx.get()), 0);
  EXPECT_EQ(ctx->gradopt, 1);
  EXPECT_NE(out.text.find("gradopt"), std::string::npos) << out.text;
  EXPECT_EQ(ctx->randomSeed, 0);
}

TEST_F(DefineTest, ThirtyTwoBitFormTracesBothEntries) {
  ctx->debug = 2;
  Problem p;
  ASSERT_EQ(OBX_init_problem(ctx.get(), p.n, 0, 0, ptr(p.xLo), ptr(p.xUp), p.m, ptr(p.cType),
                             ptr(p.cLo), ptr(p.cUp), 4, ptr(p.jacVars), ptr(p.jacCons), 2,
                             ptr(p.hessRows), ptr(p.hessCols), nullptr, nullptr),
            0);
  // The 32-bit form goes through the 64-bit one, so both entry lines appear, the outer call first.
  EXPECT_EQ(out.text,
            "--- Debug: entered OBX_init_problem, status=0\n"
            "--- Debug: entered OBX_init_problem64, status=0\n");
  EXPECT_EQ(ctx->noInitialX, 1);
}

TEST_F(DefineTest, BadSizeEntersTheErrorState) {
  Problem p;
  p.n = 0;
  EXPECT_EQ(p.define(ctx.get()), -506);
  EXPECT_EQ(out.text, "ERROR: OBX_init_problem given a bad problem size.\n");
  // A failed definition still marks the context as initialized. Together with inputError this
  // blocks a second try, so a caller needs a new context.
  EXPECT_EQ(ctx->initialized, 1);
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->returnCode, -506);
  EXPECT_EQ(ctx->status, 5);
  expectErrorStateRefusesSilently();
}

TEST_F(DefineTest, SecondDefinitionIsRefusedAndKeepsTheResult) {
  ASSERT_EQ(Problem().define(ctx.get()), 0);
  ctx->returnCode = -100;  // as after a solve
  EXPECT_EQ(Problem().define(ctx.get()), -515);
  EXPECT_EQ(out.text, "ERROR: OBX_init_problem has already been called.\n");
  // Unlike a failed first definition, the refusal leaves returnCode and status alone, but it still
  // sets inputError, so later calls are refused without a message.
  EXPECT_EQ(ctx->returnCode, -100);
  EXPECT_EQ(ctx->status, 0);
  EXPECT_EQ(ctx->inputError, 1);
  expectErrorStateRefusesSilently();
}

// One change to the default problem or the context, with the code and the complete output it must
// cause. change is a plain function pointer, so the lambdas in the table cannot capture anything.
struct CheckCase {
  const char *name;
  void (*change)(Problem &p, OBX_context *ctx);
  int code;
  std::string output;
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class DefinitionCheckTest : public DefineTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DefinitionCheckTest, FailsWithCodeAndMessage) {
  const CheckCase &c = GetParam();
  Problem p;
  ctx->blasoption = 2;
  c.change(p, ctx.get());
  EXPECT_EQ(p.define(ctx.get()), c.code);
  EXPECT_EQ(out.text, c.output);
  EXPECT_EQ(ctx->returnCode, c.code);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->blasoption, 2);  // restored on every exit
}

// The tests call the 64-bit entry through define, yet the messages name OBX_init_problem.
const char *const kBadSize = "ERROR: OBX_init_problem given a bad problem size.\n";
const char *const kNullPointer = "ERROR: OBX_init_problem given a NULL pointer.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionCheckTest,
    ::testing::Values(
        CheckCase{"negativeM", [](Problem &p, OBX_context *) { p.m = -1; }, -507, kBadSize},
        CheckCase{"denseJacobianNeedsFiniteDifferences",
                  [](Problem &p, OBX_context *) { p.nnzJ = -1; }, -508, kBadSize},
        CheckCase{"negativeNnzH", [](Problem &p, OBX_context *) { p.nnzH = -1; }, -509,
                  kBadSize},
        CheckCase{"lastFailingSizeWins",
                  [](Problem &p, OBX_context *) {
                    // Three sizes are wrong at once. One message is printed, and the code is that
                    // of nnzH, -509, not the -506 of n or the -507 of m.
                    p.n = 0;
                    p.m = -1;
                    p.nnzH = -3;
                  },
                  -509, kBadSize},
        CheckCase{"badGoal", [](Problem &p, OBX_context *) { p.objGoal = 2; }, -506,
                  "ERROR: Bad value for objective type or goal.\n"},
        CheckCase{"badObjectiveType", [](Problem &p, OBX_context *) { p.objType = -2; }, -506,
                  "ERROR: Bad value for objective type or goal.\n"},
        CheckCase{"missingConstraintBounds", [](Problem &p, OBX_context *) { p.cUp.clear(); },
                  -507, kNullPointer},
        CheckCase{"missingJacobianIndexes",
                  [](Problem &p, OBX_context *) { p.jacCons.clear(); }, -508, kNullPointer},
        CheckCase{"missingHessianIndexes",
                  [](Problem &p, OBX_context *) { p.hessRows.clear(); }, -509, kNullPointer},
        CheckCase{"badConstraintType", [](Problem &p, OBX_context *) { p.cType[1] = 3; }, -507,
                  "ERROR: Bad value 3 for constraint type [1].\n"},
        CheckCase{"variableIndexOutOfRange",
                  [](Problem &p, OBX_context *) {
                    // Both indexes of entry 2 are out of range. The message names the variable
                    // index, so that one is checked first.
                    p.jacVars[2] = 3;
                    p.jacCons[2] = 7;
                  },
                  -511,
                  "ERROR: Illegal value for Jacobian index.\n"
                  "       jacIndexVars[2] = 3 is out of range.\n"},
        CheckCase{"constraintIndexOutOfRange",
                  [](Problem &p, OBX_context *) { p.jacCons[3] = -1; }, -511,
                  "ERROR: Illegal value for Jacobian index.\n"
                  "       jacIndexCons[3] = -1 is out of range.\n"},
        CheckCase{"rangeCheckedWithoutDatacheck",
                  [](Problem &p, OBX_context *ctx) {
                    // Turning datacheck off drops the search for repeated pairs but not the range
                    // check.
                    ctx->datacheck = 0;
                    p.jacCons[0] = 2;
                  },
                  -511,
                  "ERROR: Illegal value for Jacobian index.\n"
                  "       jacIndexCons[0] = 2 is out of range.\n"},
        CheckCase{"repeatedJacobianPair",
                  [](Problem &p, OBX_context *) {
                    // Entries 0 and 2 are both constraint 1 with variable 2. The message gives the
                    // constraint first, hence [1, 2].
                    p.jacVars = {2, 1, 2, 0};
                    p.jacCons = {1, 0, 1, 0};
                  },
                  -508, "ERROR: Jacobian index [1, 2] defined multiple times.\n"},
        CheckCase{"hessianLowerTriangle",
                  [](Problem &p, OBX_context *) {
                    // With n = 4, row 3 is in range, so the entry (3, 1) can fail for lying below
                    // the diagonal and for no other reason. The two added bounds keep the arrays
                    // as long as n.
                    p.n = 4;
                    p.xLo.push_back(0);
                    p.xUp.push_back(1);
                    p.hessRows = {3, 0};
                    p.hessCols = {1, 0};
                  },
                  -512,
                  "ERROR: Illegal value for Hessian index.\n"
                  "       hessIndexCols,Rows[0] = (1,3) is in the lower triangle.\n"},
        CheckCase{"hessianRowOutOfRange",
                  [](Problem &p, OBX_context *) { p.hessRows[1] = 3; }, -512,
                  "ERROR: Illegal value for Hessian index.\n"
                  "       hessIndexRows[1] = 3 is out of range.\n"},
        CheckCase{"repeatedHessianPair",
                  [](Problem &p, OBX_context *) {
                    // The pair (1, 2) is in range and in the upper triangle, so the repeat is its
                    // one fault.
                    p.hessRows = {1, 1};
                    p.hessCols = {2, 2};
                  },
                  -509, "ERROR: Hessian index [1, 2] defined multiple times.\n"},
        CheckCase{"badVariableBound", [](Problem &p, OBX_context *) { p.xUp[0] = 2e20; }, -514,
                  "ERROR: Variable bound magnitude too large.\n"
                  "       Variable: x[0]\n"
                  "       upper bound =     2.00000000000000e+20\n"}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST_F(DefineTest, RepeatedJacobianPairAcceptedWithoutDatacheck) {
  Problem p;
  // With constraints 0, 0, 1, 1 the first two entries are the same pair. With datacheck on, such a
  // pattern fails with -508.
  p.jacVars = {1, 1, 1, 2};
  ctx->datacheck = 0;
  EXPECT_EQ(p.define(ctx.get()), 0);
  EXPECT_EQ(out.text, "");
}

TEST_F(DefineTest, DenseJacobianWithFiniteDifferencesIsOrderedByVariable) {
  Problem p;
  // A count of -1 asks for the dense Jacobian. It is accepted here because gradopt is 2; with the
  // default setting the same count is refused with -508.
  p.nnzJ = -1;
  p.jacVars.clear();
  p.jacCons.clear();
  ctx->gradopt = 2;
  ASSERT_EQ(p.define(ctx.get()), 0) << out.text;
  ASSERT_EQ(ctx->app_nnzJ, 6);
  for (int k = 0; k < 6; k++) {
    // The constraint index runs fastest: k = 3 is variable 1 with constraint 1.
    EXPECT_EQ(ctx->app_jacIndexVars[k], k / 2);
    EXPECT_EQ(ctx->app_jacIndexCons[k], k % 2);
  }
  // The finite-difference work arrays exist in this mode, while StoresTheProblem finds them null
  // with exact gradients.
  EXPECT_NE(ctx->app_findiffConWork, nullptr);
  EXPECT_NE(ctx->app_findiffConFlags, nullptr);
}

TEST_F(DefineTest, QuasiNewtonGetsTheDenseUpperTriangle) {
  Problem p;
  p.hessRows.clear();
  p.hessCols.clear();
  // nnzH is still 2 and the index arrays are gone. This setting builds its own pattern, so neither
  // matters.
  ctx->hessopt = 2;
  ASSERT_EQ(p.define(ctx.get()), 0) << out.text;
  // The upper triangle with its diagonal has 3 * 4 / 2 = 6 entries, stored row by row.
  ASSERT_EQ(ctx->app_nnzH, 6);
  const std::vector<int> rows{0, 0, 0, 1, 1, 2};
  const std::vector<int> cols{0, 1, 2, 1, 2, 2};
  EXPECT_EQ(std::vector<int>(ctx->app_hessIndexRows, ctx->app_hessIndexRows + 6), rows);
  EXPECT_EQ(std::vector<int>(ctx->app_hessIndexCols, ctx->app_hessIndexCols + 6), cols);
}

TEST_F(DefineTest, HessianVectorProductsHoldNoHessian) {
  Problem p;
  ctx->hessopt = 5;
  ASSERT_EQ(p.define(ctx.get()), 0);
  // The pattern of two entries passed in is ignored, not stored.
  EXPECT_EQ(ctx->app_nnzH, 0);
}

TEST_F(DefineTest, EveryFailedAllocationFailsTheDefinitionCleanly) {
  ctx->outlev = 0;
  ctx->blasoption = 2;
  Problem p;
  // Each round lets one more allocation succeed before the failure. The loop ends at the first
  // round in which the definition needs no more than that and returns 0.
  for (long failAt = 0;; failAt++) {
    // Each round needs a new context, because a failed definition leaves the old one refusing
    // every later call.
    ContextPtr fresh(OBX_new());
    fresh->outlev = 0;
    fresh->blasoption = 2;
    int code;
    {
      // The block ends before the checks, so they run with the allocator working again.
      AllocationFailure failure(failAt);
      code = p.define(fresh.get());
    }
    // Checked before the loop can break, so the round that succeeds is covered as well.
    EXPECT_EQ(fresh->blasoption, 2) << failAt;
    if (code == 0) break;
    ASSERT_EQ(code, -503) << failAt;
    EXPECT_EQ(fresh->returnCode, -503);
    EXPECT_EQ(fresh->inputError, 1);
    EXPECT_EQ(OBX_set_obj_scaling(fresh.get(), 1.0), -515);
  }
}

// Sizes whose dense entry count does not fit in 32 bits.
struct SizeCase {
  const char *name;
  int n, m;
  int hessopt;
  size_t bytes;  // the refused request, computed without wrap-around
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class WideSizeTest : public DefineTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WideSizeTest, ProductIsNotWrapped) {
  const SizeCase &c = GetParam();
  ctx->outlev = 0;
  // Finite differences are needed because the call below passes -1 for the Jacobian count.
  ctx->gradopt = 2;
  ctx->hessopt = c.hessopt;
  std::vector<int> cType(c.m, 0);
  std::vector<double> cLo(c.m, 0), cUp(c.m, 1);
  int code;
  {
    // The limit of 1 GiB makes the large request fail without reserving the memory. The largest
    // request can still be read after this object is gone.
    AllocationLimit limit(size_t{1} << 30);
    code = OBX_init_problem64(ctx.get(), c.n, 0, 0, nullptr, nullptr, c.m, ptr(cType), ptr(cLo),
                              ptr(cUp), -1, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                              nullptr);
  }
  EXPECT_EQ(code, -503);
  EXPECT_EQ(AllocationLimit::largestRequest(), c.bytes);
}

// 46341 * 46341 is 2147488281 and 65536 * 65537 / 2 is 2147516416, both just above the 32-bit
// signed maximum 2147483647. A product formed in 32 bits would give a different size.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideSizeTest,
    ::testing::Values(SizeCase{"denseJacobian", 46341, 46341, 1, size_t{46341} * 46341 * 4},
                      SizeCase{"denseTriangle", 65536, 0, 2, size_t{65536} * 65537 / 2 * 8}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

TEST(DuplicateIndex, FirstRepeatInRowGroupedOrder) {
  ContextPtr ctx(OBX_new());
  // In input order (1, 2) repeats first; grouped by row, row 0 comes first.
  const int rows[] = {1, 0, 1, 0};
  const int cols[] = {2, 5, 2, 5};
  int work[4];
  int row = -1, col = -1;
  // The result is -1 for a repeat and 0 for none; the pair found is written to row and col.
  EXPECT_EQ(findDuplicateIndex(ctx.get(), 6, 2, 4, rows, cols, work, &row, &col), -1);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 5);
  const int distinct[] = {2, 5, 3, 4};
  EXPECT_EQ(findDuplicateIndex(ctx.get(), 6, 2, 4, rows, distinct, work, &row, &col), 0);
  // A column repeated in another row is no repeat.
  const int sameCols[] = {5, 5, 2, 2};
  EXPECT_EQ(findDuplicateIndex(ctx.get(), 6, 2, 4, rows, sameCols, work, &row, &col), 0);
}

TEST(StructureCounts, BoundTypesFollowBndrange) {
  ContextPtr ctx(OBX_new());
  // Bounds beyond this size count as infinite, so 1e15 in the arrays below means no bound.
  ctx->bndrange = 1e10;
  const double xLo[] = {-1e15, 0, -1e15, 1, 1};
  // The columns give free, lower only, upper only, two-sided and fixed, types 0 to 4. The last
  // upper bound is the next double above 1, so nearly equal bounds already count as fixed.
  const double xUp[] = {1e15, 1e15, 3, 2, 1 + 0x1p-52};
  const double cLo[] = {0, 2};
  const double cUp[] = {1, 2};
  int xType[5], cType[2];
  classifyBounds(ctx.get(), 5, 2, xLo, xUp, cLo, cUp, cType, xType);
  EXPECT_EQ(std::vector<int>(xType, xType + 5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<int>(cType, cType + 2), (std::vector<int>{3, 4}));

  // Constraint 0 is the ranged one and owns entries 0, 2 and 3, which gives 3. Constraint 1 is an
  // equality and does not count as ranged.
  const int jacCons[] = {0, 1, 0, 0, 1};
  int ranged = -1;
  int64_t rangedNnz = -1;
  countRangedConstraints(ctx.get(), 2, cType, 5, jacCons, &ranged, &rangedNnz);
  EXPECT_EQ(ranged, 1);
  EXPECT_EQ(rangedNnz, 3);
  const int linearTypes[] = {1, 0, 1, 2};
  EXPECT_EQ(countLinearConstraints(ctx.get(), 4, linearTypes), 2);
}

// Least-squares definitions.
class LsqTest : public DefineTest {
 protected:
  // Three variables without bounds; the tests vary just the number of residuals and the pattern of
  // their Jacobian.
  int defineLsq(int r, int64_t count, const int *vars, const int *rsds) {
    return OBX_lsq_init_problem64(ctx.get(), 3, nullptr, nullptr, r, nullptr, count, vars, rsds,
                                  nullptr, nullptr);
  }
};

TEST_F(LsqTest, ZeroCountOrMissingIndexesGiveTheDenseJacobian) {
  const int vars[] = {0};
  // The variants are a count of 0 with arrays present, a positive count with one array missing,
  // and a count of -1 with none.
  for (int variant = 0; variant < 3; variant++) {
    ContextPtr fresh(OBX_new_puts(OutputCapture::callback, &out));
    // A context takes one definition, so each round swaps in a new one. The old one is released
    // when fresh goes out of scope.
    ctx.swap(fresh);
    const int code = variant == 0   ? defineLsq(2, 0, vars, vars)
                     : variant == 1 ? defineLsq(2, 1, nullptr, vars)
                                    : defineLsq(2, -1, nullptr, nullptr);
    ASSERT_EQ(code, 0) << variant;
    ASSERT_EQ(ctx->app_nnzRsdJac, 6);
    for (int64_t k = 0; k < 6; k++) {
      // The variable index runs fastest here: k = 4 is variable 1 of residual 1. The dense
      // constraint Jacobian above is ordered the other way round.
      EXPECT_EQ(ctx->app_rsdJacIndexVars[k], k % 3);
      EXPECT_EQ(ctx->app_rsdJacIndexRsds[k], k / 3);
      EXPECT_EQ(ctx->app_rsdJac[k], 1.0);
    }
  }
  EXPECT_EQ(ctx->isLsq, 1);
  EXPECT_EQ(ctx->hessoptUsed, 7);
  EXPECT_EQ(ctx->app_lsqN, 3);
  EXPECT_EQ(ctx->app_r, 2);
  // Residuals are counted in app_r and do not appear as constraints.
  EXPECT_EQ(ctx->app_m, 0);
}

TEST_F(LsqTest, GivenPatternIsCopiedWide) {
  const int vars[] = {2, 0, 1};
  const int rsds[] = {0, 1, 1};
  ASSERT_EQ(defineLsq(2, 3, vars, rsds), 0);
  EXPECT_EQ(ctx->app_nnzRsdJac, 3);
  for (int k = 0; k < 3; k++) {
    // The entries keep the order in which they were given; variable 2 stays first.
    EXPECT_EQ(ctx->app_rsdJacIndexVars[k], vars[k]);
    EXPECT_EQ(ctx->app_rsdJacIndexRsds[k], rsds[k]);
  }
}

TEST_F(LsqTest, PatternChecks) {
  const int vars[] = {0, 1, 1};
  // With two residuals, index 2 is one too high. The shared check reports it under the name of the
  // constraint index.
  const int badRsds[] = {0, 2, 1};
  EXPECT_EQ(defineLsq(2, 3, vars, badRsds), -511);
  EXPECT_EQ(out.text,
            "ERROR: Illegal value for Jacobian index.\n"
            "       jacIndexCons[1] = 2 is out of range.\n");
  EXPECT_EQ(ctx->inputError, 1);

  // Both contexts print into the same capture, so the first message must go before the second is
  // compared.
  out.text.clear();
  ContextPtr fresh(OBX_new_puts(OutputCapture::callback, &out));
  ctx.swap(fresh);
  const int repeated[] = {1, 0, 0};  // residual 0 holds variable 1 twice
  EXPECT_EQ(defineLsq(2, 3, vars, repeated), -508);
  EXPECT_EQ(out.text, "ERROR: Jacobian index [0, 1] defined multiple times.\n");
}

TEST_F(LsqTest, NegativeSizesAreRefusedBeforeAllocating) {
  EXPECT_EQ(defineLsq(-1, 0, nullptr, nullptr), -506);
  EXPECT_EQ(out.text, "ERROR: OBX_init_problem given a bad problem size.\n");
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->initialized, 1);
  // No start point array exists yet, which shows that the size was refused before anything of this
  // kind was allocated.
  EXPECT_EQ(ctx->app_x, nullptr);

  ContextPtr fresh(OBX_new_puts(OutputCapture::callback, &out));
  ctx.swap(fresh);
  // -1 is accepted as a request for the dense pattern, so -2 is the first count that is refused,
  // with its own code -526.
  EXPECT_EQ(defineLsq(2, -2, nullptr, nullptr), -526);
  EXPECT_EQ(ctx->returnCode, -526);
  EXPECT_EQ(ctx->app_x, nullptr);
}

TEST_F(LsqTest, FailedCommonDefinitionLeavesTheDefinedProblemAlone) {
  ASSERT_EQ(Problem().define(ctx.get()), 0);
  // The second call is refused as a repeated definition before any residual field is set. app_m is
  // the telling check: this form would have made it 0, and it stays 2.
  EXPECT_EQ(defineLsq(4, 0, nullptr, nullptr), -515);
  EXPECT_EQ(ctx->isLsq, 0);
  EXPECT_EQ(ctx->app_r, 0);
  EXPECT_EQ(ctx->app_rsd, nullptr);
  EXPECT_EQ(ctx->app_n, 3);
  EXPECT_EQ(ctx->app_m, 2);
}

TEST_F(LsqTest, DenseResidualJacobianSizeIsNotWrapped) {
  ctx->outlev = 0;
  int code;
  {
    AllocationLimit limit(size_t{1} << 30);
    // A count of 0 asks for all 65536 * 65536 = 2^32 entries. In 32 bits that product would wrap
    // to 0, so the expected request is the full 2^35 bytes.
    code = OBX_lsq_init_problem(ctx.get(), 65536, nullptr, nullptr, 65536, nullptr, 0, nullptr,
                                nullptr, nullptr, nullptr);
  }
  EXPECT_EQ(code, -503);
  EXPECT_EQ(AllocationLimit::largestRequest(), (size_t{65536} << 16) * 8);
  EXPECT_EQ(ctx->inputError, 1);
}

}  // namespace
