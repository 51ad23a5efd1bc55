// Branching rules: candidate preference, most fractional branching and its bound errors, the
// three-way rules (guided, vectorlength, coefficient, line search) and GUB branching.
#include "tasks/branching_rules.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/context_lock.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "mip/gub.h"
#include "support/context_fixture.h"

namespace {

using ombrix::BranchingDecisionGub;
using ombrix::BranchingDecisions;
using ombrix::BranchingDecisionVariable;

// Checks which variable each branching rule picks and which children it returns, by running the
// rules on small hand-written nodes. defineNode turns Var and Row lists into a context and then
// overwrites the bounds, point and gradient, so it has to run before a rule is called. splits
// reduces the returned decisions to Split triples, and thrownBy turns a logic error into its text,
// so both outcomes can be compared with a table entry. The GUB suite also needs tightened bounds
// and a GubSpec, which owns the arrays that a GUBset points to.
constexpr double kAbsent = 1e20;  // a bound of this size counts as absent (bndrange)
constexpr int kCont = 0;
constexpr int kInt = 1;
constexpr int kBin = 2;

struct Var {
  int type;
  double lo, up, x;
  int priority = 0;
};

// One linear row: coefficients at the point and bounds.
struct Row {
  // vars and coefs run in parallel. defineNode walks vars and reads coefs at the same position, so
  // coefs must be at least as long. A coefficient of 0 still makes an entry in the structure,
  // which CoefficientZeroRowAddsNothing depends on.
  std::vector<int> vars;
  std::vector<double> coefs;
  // A one-sided row gives kAbsent or -kAbsent for the missing side.
  double lo, up;
};

// Defines vars and rows in a context of the older interface and sets the node's solution, the
// objective gradient and, when asked, priorities and tightened bounds.
void defineNode(OBX_context *ctx, const std::vector<Var> &vars, const std::vector<Row> &rows = {},
                int objGoal = 0, const std::vector<double> &grad = {}, bool priorities = false) {
  const int n = static_cast<int>(vars.size());
  const int m = static_cast<int>(rows.size());
  std::vector<int> types, cType, jacVars, jacCons;
  std::vector<double> xLo, xUp, cLo, cUp, values;
  for (const Var &v : vars) {
    types.push_back(v.type);
    xLo.push_back(v.lo);
    xUp.push_back(v.up);
  }
  // Entries are gathered row by row, and values grows in step with jacVars and jacCons. Rows {{0},
  // {2}} and {{1}, {0}} give jacVars 0, 1, jacCons 0, 1 and values 2, 0, so position k means the
  // same entry in the three lists.
  for (int r = 0; r < m; r++) {
    cType.push_back(1);
    cLo.push_back(rows[r].lo);
    cUp.push_back(rows[r].up);
    for (size_t k = 0; k < rows[r].vars.size(); k++) {
      jacVars.push_back(rows[r].vars[k]);
      jacCons.push_back(r);
      values.push_back(rows[r].coefs[k]);
    }
  }
  {
    // The lock is held for the definition alone and released at the closing brace, before the
    // arrays are filled by hand. A failing ASSERT_EQ returns from the function it stands in, which
    // is why defineNode has to return void.
    ContextLock lock(ctx);
    ASSERT_EQ(
        initProblem(ctx, 1, n, objGoal, 1, 0, types.data(), xLo.data(), xUp.data(), m, cType.data(),
                    nullptr, cLo.data(), cUp.data(), static_cast<int64_t>(values.size()),
                    jacVars.data(), jacCons.data(), 0, nullptr, nullptr, nullptr, nullptr),
        0);
  }
  // initProblem was given only the positions of the entries, so the coefficients are written here,
  // in the order the entries were gathered.
  for (size_t k = 0; k < values.size(); k++) ctx->app_jac[k] = values[k];
  for (int j = 0; j < n; j++) {
    // The definition rounds integer bounds inward; the tests need them as given.
    ctx->app_xLoBnds[j] = vars[j].lo;
    // Inward rounding would turn [0.2, 0.6] into the empty range [1, 0], and the cases about
    // narrow or fractional bounds could not be set up. These writes must therefore follow
    // initProblem.
    ctx->app_xUpBnds[j] = vars[j].up;
    ctx->app_x[j] = vars[j].x;
    // An empty grad stands for a zero gradient. Otherwise it is read at each j below n, so it
    // needs one value per variable.
    ctx->app_objGrad[j] = grad.empty() ? 0.0 : grad[j];
  }
  // Without this block the context keeps whatever priority state initProblem gave it, and the
  // priority fields of the Vars have no effect. The array and its count are set together, one
  // entry per variable.
  if (priorities) {
    allocIntArray(ctx, &ctx->app_branchPriorities, static_cast<uint64_t>(n));
    for (int j = 0; j < n; j++) ctx->app_branchPriorities[j] = vars[j].priority;
    ctx->app_branchPriorityCount = n;
  }
}

// Each decision as (variable, lower bound, upper bound); the branching point is checked apart.
struct Split {
  int64_t var;
  double lo, up;
  // Doubles are compared exactly. The bounds expected in the tables are whole numbers, which a
  // double holds without rounding.
  bool operator==(const Split &o) const { return var == o.var && lo == o.lo && up == o.up; }
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Split. A failed comparison then shows (0,1,5) instead of a dump of bytes.
void PrintTo(const Split &s, std::ostream *os) {
  *os << "(" << s.var << "," << s.lo << "," << s.up << ")";
}

// Keeps the order of the decisions, so the comparisons also check which child comes first.
std::vector<Split> splits(const OBX_context *ctx, const BranchingDecisions &decisions) {
  std::vector<Split> out;
  for (const auto &d : decisions) {
    // Casting to a reference throws std::bad_cast if a rule returns another kind of decision,
    // which fails the test instead of reading a wrong type.
    const auto &v = dynamic_cast<const BranchingDecisionVariable &>(*d);
    // The recorded branching point is the variable's value at the node, not the whole number where
    // its range is cut: for x = 2.4 it stays 2.4 while the children end at 2 and start at 3.
    EXPECT_EQ(v.branching_point_, ctx->app_x[v.variable_]);
    EXPECT_FALSE(v.has_child_objective_);
    out.push_back({v.variable_, v.lower_bound_, v.upper_bound_});
  }
  return out;
}

// Only std::logic_error and its subclasses are turned into text. Another exception, such as
// std::runtime_error, passes through and fails the test. The fallback string matches none of the
// expected messages, so a call that does not throw shows up as a mismatch.
std::string thrownBy(const std::function<void()> &call) {
  try {
    call();
  } catch (const std::logic_error &e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// ---- Most fractional ----

struct FractionalCase {
  // Becomes part of the generated test name, so it must be unique within its suite and made of
  // letters and digits.
  const char *name;
  std::vector<Var> vars;
  // Passed on to defineNode; when false, the priorities in vars are ignored.
  bool priorities;
  std::vector<Split> expected;
};

class MostFractionalTest : public ContextParamTest<FractionalCase> {};

TEST_P(MostFractionalTest, ChoosesByPreferenceAndSplitsDownThenUp) {
  const FractionalCase &c = GetParam();
  defineNode(ctx, c.vars, {}, 0, {}, c.priorities);
  EXPECT_EQ(splits(ctx, ombrix::branch_most_fractional(ctx)), c.expected);
}

// Fractionality is the distance to the nearest whole number: 0.25 and 0.75 are both 0.25 away, so
// the lower index stays, while 2.4 (0.4) beats 1.1 (0.1). Type and priority come before it, since
// a binary at 0.1 beats an integer at 0.5, and priority 2 at 0.1 beats priority 1 at 0.5. The
// chosen x gives [lo, floor(x)] and then [ceil(x), up]; for -1.3 in [-5, 5] these are [-5, -2] and
// [-1, 5], because floor goes away from zero here.
INSTANTIATE_TEST_SUITE_P(
    Cases, MostFractionalTest,
    ::testing::Values(FractionalCase{"EqualFractionalityKeepsLowerIndex",
                                     {{kInt, 0, 5, 0.25}, {kInt, 0, 5, 0.75}},
                                     false,
                                     {{0, 0, 0}, {0, 1, 5}}},
                      FractionalCase{"LargerFractionalityWins",
                                     {{kInt, 0, 5, 1.1}, {kInt, 0, 5, 2.4}},
                                     false,
                                     {{1, 0, 2}, {1, 3, 5}}},
                      FractionalCase{"BinaryBeatsInteger",
                                     {{kInt, 0, 5, 0.5}, {kBin, 0, 1, 0.1}},
                                     false,
                                     {{1, 0, 0}, {1, 1, 1}}},
                      FractionalCase{"BinaryNeverReplacedByHigherPriorityInteger",
                                     {{kBin, 0, 1, 0.5, 1}, {kInt, 0, 5, 0.5, 5}},
                                     true,
                                     {{0, 0, 0}, {0, 1, 1}}},
                      FractionalCase{"HigherPriorityIntegerFirstInIndexOrder",
                                     {{kInt, 0, 5, 0.5, 5}, {kBin, 0, 1, 0.5, 1}},
                                     true,
                                     {{0, 0, 0}, {0, 1, 5}}},
                      FractionalCase{"HigherPriorityBeatsFractionality",
                                     {{kInt, 0, 5, 0.5, 1}, {kInt, 0, 5, 0.1, 2}},
                                     true,
                                     {{1, 0, 0}, {1, 1, 5}}},
                      FractionalCase{"SkipsContinuousIntegralAndNarrow",
                                     {{kCont, 0, 5, 0.5},
                                      {kInt, 0, 5, 2.0 + 1e-9},
                                      {kInt, 0.2, 0.6, 0.5},
                                      {kInt, -5, 5, -1.3}},
                                     false,
                                     {{3, -5, -2}, {3, -1, 5}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A width of 0.7 is enough for the variable to be a candidate, unlike the width of 0.4 in
// SkipsContinuousIntegralAndNarrow. The down child would then end at floor(0.5) = 0, below the
// lower bound 0.2, and the rule throws instead of returning an empty child.
TEST_F(ContextTest, MostFractionalFloorBelowLowerBoundThrows) {
  defineNode(ctx, {{kInt, 0.2, 0.9, 0.5}});
  EXPECT_EQ(thrownBy([&] { ombrix::branch_most_fractional(ctx); }),
            "Error in Most Fractional branching; j_best: 0; oc->app_x[j_best]: 0.500000; "
            "floor(oc->app_x[j_best]) = 0.000000 <  oc->app_xLoBnds[j_best] = 0.200000.\n");
}

// With the lower bound at 0 the floor check passes, so this reaches the second check: ceil(0.5) =
// 1 lies above 0.9.
TEST_F(ContextTest, MostFractionalCeilingAboveUpperBoundThrows) {
  defineNode(ctx, {{kInt, 0, 0.9, 0.5}});
  EXPECT_EQ(thrownBy([&] { ombrix::branch_most_fractional(ctx); }),
            "Error in Most Fractional branching; j_best: 0; oc->app_x[j_best]: 0.500000; "
            "ceil(oc->app_x[j_best]) = 1.000000 >  oc->app_xUpBnds[j_best] = 0.900000.\n");
}

// The integrality test rounds in round-to-nearest mode whatever mode the thread was left in.
TEST_F(ContextTest, MostFractionalIgnoresTheThreadsRoundingMode) {
  // The values are chosen so that the rounding mode changes the winner. To nearest, the distances
  // are 0.4 and 0.45 and variable 1 wins. Rounded upward they would be 3 - 2.4 = 0.6 and 2 - 1.45
  // = 0.55, and variable 0 would win.
  defineNode(ctx, {{kInt, 0, 5, 2.4}, {kInt, 0, 5, 1.45}});
  std::fesetround(FE_UPWARD);
  const BranchingDecisions decisions = ombrix::branch_most_fractional(ctx);
  // The rule leaves the thread in round-to-nearest and does not bring back the upward mode set
  // above. A caller that needs another mode has to set it again.
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(splits(ctx, decisions), (std::vector<Split>{{1, 0, 1}, {1, 2, 5}}));
}

// ---- Rules that find no variable ----

using Rule = std::function<BranchingDecisions(const OBX_context *)>;

struct NoVariableCase {
  const char *name;
  // A std::function lets plain rules and the lambdas that supply a guide share one table.
  Rule rule;
  const char *message;
};

class NoVariableTest : public ContextParamTest<NoVariableCase> {};

TEST_P(NoVariableTest, ThrowsItsRulesText) {
  // Continuous, integer with narrow bounds: no candidate for any rule; integral x for most
  // fractional.
  defineNode(ctx, {{kCont, 0, 5, 0.5}, {kInt, 1, 1.4, 1.2}, {kBin, 0, 1, 1.0}},
             {{{0, 1}, {1, 1}, 0, 4}});
  // The binary at 1.0 is no candidate for most fractional branching because its x is integral. The
  // other rules do accept integral values, as GuidedBinaryAtOne shows, so for them it is made
  // continuous. The name is wrapped in std::string because comparing two char pointers would
  // compare addresses.
  if (std::string(GetParam().name) != "MostFractional") ctx->app_varType[2] = kCont;
  EXPECT_EQ(thrownBy([&] { GetParam().rule(ctx); }), GetParam().message);
}

// One guide value for each of the three variables that NoVariableTest defines. At namespace scope
// the lambdas below can use it without a capture.
const std::vector<double> kGuide(3, 0.3);

// Each rule has its own wording, so the message also shows which rule gave up. The texts are
// compared in full and must change together with the rules.
INSTANTIATE_TEST_SUITE_P(
    Rules, NoVariableTest,
    ::testing::Values(
        NoVariableCase{"MostFractional", ombrix::branch_most_fractional,
                       "No variable found to branch on in most fractional branching."},
        NoVariableCase{
            "Guided",
            [](const OBX_context *oc) { return ombrix::branch_guided(oc, kGuide.data()); },
            "No variable found to branch on in guided branching."},
        NoVariableCase{"Vectorlength", ombrix::branch_vectorlength,
                       "No variable found to branch on in vectorlength branching."},
        NoVariableCase{"Coefficient", ombrix::branch_coefficient,
                       "No variable found to branch on in coefficient branching."},
        NoVariableCase{
            "LineSearch",
            [](const OBX_context *oc) { return ombrix::branch_line_search(oc, kGuide.data()); },
            "No variable found to branch on in line search branching."}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Three-way rules ----

struct ThreeWayCase {
  const char *name;
  std::vector<Var> vars;
  std::vector<Row> rows;
  // 0 minimises and 1 maximises. In the vectorlength cases this turns the rounding direction
  // around: with gradient 1 and x = 1.5, minimising cuts at 2 and maximising at 1.
  int objGoal;
  std::vector<double>
      gradOrGuide;   // objective gradient (vectorlength), guide (guided, line search)
  const char *rule;  // "guided", "vectorlength", "coefficient", "line search"
  // The two outer children come first and the fixing child last; children with an empty range are
  // missing from the list.
  std::vector<Split> expected;
};

// A rule name that matches none of the three comparisons falls through to coefficient branching,
// so a misspelt name in the table would run the wrong rule without an error.
BranchingDecisions runThreeWay(const OBX_context *ctx, const ThreeWayCase &c) {
  const std::string rule = c.rule;
  if (rule == "guided") return ombrix::branch_guided(ctx, c.gradOrGuide.data());
  if (rule == "line search") return ombrix::branch_line_search(ctx, c.gradOrGuide.data());
  if (rule == "vectorlength") return ombrix::branch_vectorlength(ctx);
  return ombrix::branch_coefficient(ctx);
}

class ThreeWayTest : public ContextParamTest<ThreeWayCase> {};

TEST_P(ThreeWayTest, ChoosesAndSplitsDownUpFixing) {
  const ThreeWayCase &c = GetParam();
  // gradOrGuide has two roles. Only vectorlength cases store it in the context as the objective
  // gradient; guided and line search cases leave the gradient at zero and pass the vector to the
  // rule itself.
  const bool gradient = std::string(c.rule) == "vectorlength";
  defineNode(ctx, c.vars, c.rows, c.objGoal, gradient ? c.gradOrGuide : std::vector<double>{});
  EXPECT_EQ(splits(ctx, runThreeWay(ctx, c)), c.expected);
}

// A rule settles on a whole number v; the children are [lo, v - 1], [v + 1, up] and the fixing
// child [v, v], without the empty ones. For x = 2.4 in [0, 5], the guide 2.4 gives v = 2 and so
// [0, 1], [3, 5], [2, 2], while 2.5 gives v = 3. For x = 0.3 in [0, 0.7], v = 0 leaves [0, -1] and
// [1, 0.7] empty, so only [0, 0] remains. In the coefficient cases a row 1 <= x locks decreasing,
// so x = 0.5 moves to v = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayTest,
    ::testing::Values(
        // Guide at the point: a binary at 1 has no up child.
        ThreeWayCase{"GuidedBinaryAtOne",
                     {{kBin, 0, 1, 1.0}},
                     {},
                     0,
                     {1.0},
                     "guided",
                     {{0, 0, 0}, {0, 1, 1}}},
        ThreeWayCase{"GuidedNearerSide",
                     {{kInt, 0, 5, 2.4}},
                     {},
                     0,
                     {2.4},
                     "guided",
                     {{0, 0, 1}, {0, 3, 5}, {0, 2, 2}}},
        ThreeWayCase{"GuidedTieGoesUp",
                     {{kInt, 0, 5, 2.4}},
                     {},
                     0,
                     {2.5},
                     "guided",
                     {{0, 0, 2}, {0, 4, 5}, {0, 3, 3}}},
        // An integral value scores 0 against its own point and is taken first.
        ThreeWayCase{"GuidedIntegralValueFirst",
                     {{kInt, 0, 5, 2.5}, {kInt, 0, 5, 3.0}},
                     {},
                     0,
                     {2.5, 3.0},
                     "guided",
                     {{1, 0, 2}, {1, 4, 5}, {1, 3, 3}}},
        ThreeWayCase{
            "OnlyFixingChildFits", {{kInt, 0, 0.7, 0.3}}, {}, 0, {0.3}, "guided", {{0, 0, 0}}},
        // g = x: v rounds half to even and the score is infinite, so a finite score wins.
        ThreeWayCase{"LineSearchEqualGuideHalfToEven",
                     {{kInt, 0, 5, 2.5}},
                     {},
                     0,
                     {2.5},
                     "line search",
                     {{0, 0, 1}, {0, 3, 5}, {0, 2, 2}}},
        ThreeWayCase{"LineSearchInfiniteScoreLoses",
                     {{kInt, 0, 5, 2.5}, {kInt, 0, 5, 1.5}},
                     {},
                     0,
                     {2.5, 1.0},
                     "line search",
                     {{1, 0, 1}, {1, 3, 5}, {1, 2, 2}}},
        ThreeWayCase{"LineSearchGuideAboveGoesDown",
                     {{kInt, 0, 5, 1.5}},
                     {},
                     0,
                     {3.0},
                     "line search",
                     {{0, 0, 0}, {0, 2, 5}, {0, 1, 1}}},
        // Minimising, gradient > 0: v = ceiling; maximising: floor.
        ThreeWayCase{"VectorlengthMinimiseUp",
                     {{kInt, 0, 5, 1.5}},
                     {},
                     0,
                     {1.0},
                     "vectorlength",
                     {{0, 0, 1}, {0, 3, 5}, {0, 2, 2}}},
        ThreeWayCase{"VectorlengthMaximiseDown",
                     {{kInt, 0, 5, 1.5}},
                     {},
                     1,
                     {1.0},
                     "vectorlength",
                     {{0, 0, 0}, {0, 2, 5}, {0, 1, 1}}},
        // Variable 1 is in no row: (0.5·0.4 + 1e-5) / 1 beats (0.5·1 + 1e-5) / 2.
        ThreeWayCase{"VectorlengthNoRowDividesByOne",
                     {{kInt, 0, 5, 0.5}, {kInt, 0, 5, 0.5}},
                     {{{0}, {1}, 0, 4}},
                     0,
                     {1.0, 0.4},
                     "vectorlength",
                     {{1, 0, 0}, {1, 2, 5}, {1, 1, 1}}},
        // Zero gradients: only the shift divided by the row count decides.
        ThreeWayCase{"VectorlengthShiftOverRows",
                     {{kInt, 0, 5, 0.5}, {kInt, 0, 5, 0.5}},
                     {{{1}, {1}, 0, 4}, {{1}, {1}, 0, 4}},
                     0,
                     {0.0, 0.0},
                     "vectorlength",
                     {{1, 1, 5}, {1, 0, 0}}},
        ThreeWayCase{"CoefficientLowerRowLocksDecrease",
                     {{kInt, 0, 5, 0.5}},
                     {{{0}, {1}, 1, kAbsent}},
                     0,
                     {},
                     "coefficient",
                     {{0, 0, 0}, {0, 2, 5}, {0, 1, 1}}},
        ThreeWayCase{"CoefficientUpperRowLocksIncrease",
                     {{kInt, 0, 5, 0.5}},
                     {{{0}, {1}, -kAbsent, 4}},
                     0,
                     {},
                     "coefficient",
                     {{0, 1, 5}, {0, 0, 0}}},
        // Variable 0 is locked both ways (score 1); variable 1 sits in a row of zeros (score 0).
        ThreeWayCase{"CoefficientZeroRowAddsNothing",
                     {{kInt, 0, 5, 0.5}, {kInt, 0, 5, 0.5}},
                     {{{0}, {2}, 0, 4}, {{1}, {0}, 0, 4}},
                     0,
                     {},
                     "coefficient",
                     {{1, 1, 5}, {1, 0, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextTest, BranchingValueOutsideTheBoundsThrows) {
  defineNode(ctx, {{kInt, 0.2, 0.9, 0.5}});
  const std::vector<double> guide = {0.5};
  EXPECT_EQ(thrownBy([&] { ombrix::branch_guided(ctx, guide.data()); }),
            "Branching value '1.000000' for variable '0' is strictly greater than its upper bound "
            "'0.900000'.");
  // The bounds are changed in place, without defining the node again, to reach the lower check:
  // the value 2 is now below 2.5. The upper bound has to rise as well, or 2 would still exceed
  // 0.9.
  ctx->app_xLoBnds[0] = 2.5;
  ctx->app_xUpBnds[0] = 5;
  ctx->app_x[0] = 1.5;
  EXPECT_EQ(thrownBy([&] { ombrix::branch_guided(ctx, guide.data()); }),
            "Branching value '2.000000' for variable '0' is strictly lesser than its lower bound "
            "'2.500000'.");
}

// ---- GUB branching ----

// A GUB set held in vectors, in the layout of GUBset.
struct GubSpec {
  std::vector<int32_t> isIneq, conIndex, size, order, start, members;
  // Holds raw pointers into the vectors above, so it is valid only while this object lives. A
  // copied GubSpec would have a set that still points into the original.
  GUBset set{};

  GubSpec(const std::vector<std::vector<int32_t>> &gubs, const std::vector<int32_t> &ineq) {
    // start has one entry more than there are GUBs: GUB g owns members[start[g]] up to, but not
    // including, members[start[g + 1]]. Sizes 4 and 5 give 0, 4, 9.
    start.push_back(0);
    for (size_t g = 0; g < gubs.size(); g++) {
      isIneq.push_back(ineq[g]);
      conIndex.push_back(static_cast<int32_t>(g));
      size.push_back(static_cast<int32_t>(gubs[g].size()));
      order.push_back(static_cast<int32_t>(g));  // walked in the order listed
      members.insert(members.end(), gubs[g].begin(), gubs[g].end());
      start.push_back(static_cast<int32_t>(members.size()));
    }
    // The pointers are taken only after the last push_back, because a growing vector may move its
    // storage. The values follow the field order of GUBset, and several neighbours share a type,
    // so the compiler would not notice a swap.
    set = {static_cast<int32_t>(gubs.size()),
           isIneq.data(),
           conIndex.data(),
           size.data(),
           order.data(),
           start.data(),
           members.data()};
  }
};

struct GubCase {
  const char *name;
  std::vector<double> x;  // all binary
  std::vector<std::vector<int32_t>> gubs;
  std::vector<int32_t> isIneq;
  std::vector<int32_t> priorities;             // empty: none
  // Such a variable no longer counts as free, although its ordinary bounds stay [0, 1].
  std::vector<int32_t> fixedTight;             // variables whose tightened bounds are [0, 0]
  std::vector<std::vector<int64_t>> expected;  // empty: no GUB qualifies
};

class GubBranchTest : public ContextParamTest<GubCase> {};

TEST_P(GubBranchTest, SplitsTheBestEqualityGub) {
  const GubCase &c = GetParam();
  std::vector<Var> vars;
  for (size_t j = 0; j < c.x.size(); j++)
    vars.push_back({kBin, 0, 1, c.x[j], c.priorities.empty() ? 0 : c.priorities[j]});
  defineNode(ctx, vars, {}, 0, {}, !c.priorities.empty());
  const uint64_t n = c.x.size();
  // The tightened bounds are separate arrays that defineNode does not touch, so they are allocated
  // here, one value per variable.
  allocDoubleArray(ctx, &ctx->app_xLoTight, n);
  allocDoubleArray(ctx, &ctx->app_xUpTight, n);
  // The upper bounds are set to 1 first and those of the fixed variables lowered to 0 afterwards;
  // in the other order the fixings would be lost.
  for (uint64_t j = 0; j < n; j++) ctx->app_xUpTight[j] = 1.0;
  for (const int32_t j : c.fixedTight) ctx->app_xUpTight[j] = 0.0;
  GubSpec spec(c.gubs, c.isIneq);
  // A node without a suitable GUB gives an empty list, not an exception as in the rules above, so
  // the empty expected lists are compared like the others.
  const BranchingDecisions decisions = ombrix::branch_gub(ctx, &spec.set);
  std::vector<std::vector<int64_t>> got;
  for (const auto &d : decisions)
    got.push_back(dynamic_cast<const BranchingDecisionGub &>(*d).variables_);
  EXPECT_EQ(got, c.expected);
}

// A GUB needs to be an equality with at least four free and two fractional variables: fixing 0 and
// 2 leaves three free, and x = 1 is not fractional. Priority ranks above the number of free
// variables, since the GUB with variable 1 at priority 3 wins with four free against five. The
// fractional variables alternate between the two lists and the zeros even out the lengths. In
// SplitAlternates 1 and 3 part, 0, 2 and 4 alternate, and the result is {0, 1, 4} and {2, 3}.
INSTANTIATE_TEST_SUITE_P(
    Cases, GubBranchTest,
    ::testing::Values(
        GubCase{"SplitAlternates",
                {0, 0.5, 0, 0.5, 0},
                {{0, 1, 2, 3, 4}},
                {0},
                {},
                {},
                {{0, 1, 4}, {2, 3}}},
        GubCase{"LaterFreeVariablesBalance",
                {0.3, 0, 0.3, 0.4, 0, 0},
                {{0, 1, 2, 3, 4, 5}},
                {0},
                {},
                {},
                {{0, 3, 4}, {1, 2, 5}}},
        GubCase{"InequalitySkipped", {0, 0.5, 0, 0.5, 0}, {{0, 1, 2, 3, 4}}, {1}, {}, {}, {}},
        GubCase{"FewerThanFourFree", {0, 0.5, 0, 0.5, 0}, {{0, 1, 2, 3, 4}}, {0}, {}, {0, 2}, {}},
        GubCase{"FewerThanTwoFractional", {0, 0.5, 0, 1, 0}, {{0, 1, 2, 3, 4}}, {0}, {}, {}, {}},
        GubCase{"MoreFreeVariablesWins",
                {0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0},
                {{0, 1, 2, 3}, {4, 5, 6, 7, 8}},
                {0, 0},
                {},
                {},
                {{4, 6, 8}, {5, 7}}},
        GubCase{"HigherPriorityWins",
                {0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0},
                {{4, 5, 6, 7, 8}, {0, 1, 2, 3}},
                {0, 0},
                {0, 3, 0, 0, 0, 0, 0, 0, 0},
                {},
                {{0, 2}, {1, 3}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
