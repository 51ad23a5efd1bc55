// Branching of the serial branch and bound: the split of a variable, the choice of the variable,
// GUB branching, the dive choice; pseudo-cost observations, average and score; the rounded point.
#include "mip/branching.h"

#include <float.h>
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "minlp_fixture.h"
#include "mip/gub.h"
#include "mip/node.h"
#include "mip/node_heuristics.h"
#include "mip/node_solve.h"
#include "mip/pseudo_costs.h"
#include "mip/tree.h"

namespace {

// Tests the branching pieces one at a time on tiny models: a relaxed point is written by hand, the
// function under test runs on it, and the resulting children, pseudo-costs or rounded value are
// compared with numbers worked out beforehand. In the branching tests a model is defined first,
// then the tree is built with the wanted rule, then NODEbranch hangs children below the root.
// MINLPtreeSelectNode then reveals which child would be processed first. The pseudo-cost tests
// store parent and child solutions in the tree nodes, since an observation compares the two.
void makeTree(OBX_context *ctx, MINLPdata *minlp, int rule = 1) {
  ctx->mip_branchrule = rule;
  minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
}

// The bounds as seen from a node: the branchings on its path applied to the model's own bounds.
// Returned as a pair so that one comparison covers both ends.
std::pair<double, double> bounds(MINLPdata *minlp, const MINLPnode *node, int var) {
  return {NODEeffLowerBound(node, minlp->xLoBnds, var),
          NODEeffUpperBound(node, minlp->xUpBnds, var)};
}

// A branching value on an integer in [0, 10] and the intervals expected for the two children. In
// each case they are disjoint and together hold every integer of the range, so no solution is
// lost.
struct SplitCase {
  std::string name;
  double value;
  double downLo, downUp, upLo, upUp;
};

using SplitTest = MinlpParamTest<SplitCase>;

TEST_P(SplitTest, ChildrenOfABranchOnAGeneralInteger) {
  const SplitCase &p = GetParam();
  define({OBX_VARTYPE_INTEGER});
  makeTree(ctx, minlp);
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  const double x[1] = {p.value};
  NODEbranch(minlp, x, root);
  ASSERT_NE(root->child1, nullptr);
  ASSERT_NE(root->child2, nullptr);
  EXPECT_EQ(root->child3, nullptr);
  EXPECT_EQ(bounds(minlp, root->child1, 0), std::make_pair(p.downLo, p.downUp));
  EXPECT_EQ(bounds(minlp, root->child2, 0), std::make_pair(p.upLo, p.upUp));
  EXPECT_EQ(root->child1->branchDir, kBranchDown);
  EXPECT_EQ(root->child2->branchDir, kBranchUp);
  // mip_selectdir 0: the down child is pushed last and so selected first.
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, minlp->tree, DBL_MAX), root->child1);
}

// An integral 3.0 still splits, into [0, 3] and [4, 10]. At the upper bound the same split would
// give [0, 10] and an empty up child, so the cut moves one lower, to [0, 9] and [10, 10].
INSTANTIATE_TEST_SUITE_P(Values, SplitTest,
                         ::testing::Values(SplitCase{"Fractional", 2.5, 0, 2, 3, 10},
                                           SplitCase{"Integral", 3.0, 0, 3, 4, 10},
                                           SplitCase{"AtUpperBound", 10.0, 0, 9, 10, 10},
                                           SplitCase{"AtLowerBound", 0.0, 0, 0, 1, 10}),
                         [](const auto &info) { return info.param.name; });

using BranchingTest = MinlpTest;

TEST_F(BranchingTest, EqualBoundsGiveNoChildren) {
  define({OBX_VARTYPE_INTEGER});
  makeTree(ctx, minlp);
  // Fixing the variable through the model's bounds leaves no integer to split off, so the
  // branching must add nothing to the active nodes.
  minlp->xLoBnds[0] = minlp->xUpBnds[0] = 4.0;
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  const double x[1] = {4.0};
  NODEbranch(minlp, x, root);
  EXPECT_EQ(root->child1, nullptr);
  EXPECT_EQ(root->child2, nullptr);
  EXPECT_EQ(MINLPtreeNumActive(minlp->tree), 0);
}

TEST_F(BranchingTest, MostFractionalRuleAndAllIntegralPoint) {
  define({OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_INTEGER, OBX_VARTYPE_INTEGER});
  makeTree(ctx, minlp);
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  // Variable 0 is at 0.5 but continuous, so it must not be chosen in either half of this test.
  const double integral[3] = {0.5, 2.0, 3.0};
  NODEbranch(minlp, integral, root);
  ASSERT_NE(root->child1, nullptr);
  EXPECT_EQ(root->child1->branchVar, 1);  // the first free integer, though nothing is fractional
  MINLPtreeFree(minlp->tree, 0);
  makeTree(ctx, minlp);
  root = MINLPtreeRoot(minlp->tree);
  // The distances to the nearest integer are 0.1 for variable 1 and 0.4 for variable 2, so
  // variable 2 wins.
  const double fractional[3] = {0.5, 2.1, 3.4};
  NODEbranch(minlp, fractional, root);
  ASSERT_NE(root->child1, nullptr);
  EXPECT_EQ(root->child1->branchVar, 2);
}

TEST_F(BranchingTest, PrioritiesWinOverTheRule) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_INTEGER});
  const int priorities[2] = {0, 3};
  ASSERT_EQ(OBX_mip_set_branching_priorities(ctx, priorities), 0);
  makeTree(ctx, minlp);
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  // By fractionality variable 0 would win (0.5 against 0.1); the priority 3 of variable 1
  // overrides that.
  const double x[2] = {2.5, 3.1};
  NODEbranch(minlp, x, root);
  ASSERT_NE(root->child1, nullptr);
  EXPECT_EQ(root->child1->branchVar, 1);
}

TEST_F(BranchingTest, SelectDirOneProcessesTheUpChildFirst) {
  define({OBX_VARTYPE_INTEGER});
  makeTree(ctx, minlp);
  // Set after the tree is built and still effective, so the direction is not fixed at tree
  // creation.
  ctx->mip_selectdir = 1;
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  const double x[1] = {2.5};
  NODEbranch(minlp, x, root);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, minlp->tree, DBL_MAX), root->child2);
}

TEST_F(BranchingTest, GubBranchingSplitsAnEqualityGub) {
  const LinearRow gub{{0, 1, 2, 3}, {1, 1, 1, 1}, 1.0, 1.0};
  define({OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY}, {gub});
  ctx->gubSet = GUBdetect(ctx);
  ASSERT_EQ(GUBcount(ctx->gubSet), 1);
  ctx->mip_gub_branch = 1;
  makeTree(ctx, minlp);
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  // Members 0 and 2 are fractional. Taken in member order, 0 goes to A, 1 to the still empty B, 2
  // to B as the second fractional one, and 3 to A, which is then the smaller.
  const double x[4] = {0.5, 0.0, 0.5, 0.0};
  EXPECT_EQ(NODEbranchOnGub(minlp, x, root), 1);
  ASSERT_NE(root->child1, nullptr);
  // The first fractional member goes to A, the second to B, the others to the smaller half
  // (A on ties): A = {0, 3}, B = {1, 2}.
  const MINLPnode *c1 = root->child1;
  EXPECT_EQ(c1->decisionKind, kDecisionGub);
  EXPECT_EQ(std::vector<int>(c1->gubZeroVars, c1->gubZeroVars + c1->gubZeroCount),
            (std::vector<int>{0, 3}));
  EXPECT_EQ(std::vector<int>(c1->gubOneVars, c1->gubOneVars + c1->gubOneCount),
            (std::vector<int>{1, 2}));
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, minlp->tree, DBL_MAX), root->child1);
  // One fractional member is not enough: variable branching follows.
  const double single[4] = {0.5, 0.5, 0.0, 0.0};
  MINLPnode *other = MINLPtreeAddNode(minlp->tree, root, 0);
  EXPECT_EQ(NODEbranchOnGub(minlp, single, other), 1);
  // Two fractional members were enough for a split just above; with member 0 alone the call
  // returns 0 and leaves the branching to the caller.
  const double oneFrac[4] = {0.5, 0.0, 0.0, 0.0};
  MINLPnode *third = MINLPtreeAddNode(minlp->tree, root, 0);
  EXPECT_EQ(NODEbranchOnGub(minlp, oneFrac, third), 0);
  GUBfree(ctx->gubSet);
  // The set is freed by the test itself, so the context must not keep a pointer to it.
  ctx->gubSet = nullptr;
}

TEST_F(BranchingTest, DiveChoicePrefersBinariesAndNeverTargetsZero) {
  define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_BINARY});
  makeTree(ctx, minlp, kBranchRuleDive);
  minlp->rootX[0] = 3.0;  // an integer whose target 3 is at distance 0
  minlp->rootX[1] = 0.2;  // a binary whose only target (1) is far
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  const double x[2] = {3.0, 0.2};
  NODEbranch(minlp, x, root);
  ASSERT_NE(root->child3, nullptr);
  EXPECT_EQ(root->child3->branchVar, 1);
  EXPECT_EQ(bounds(minlp, root->child3, 1), std::make_pair(1.0, 1.0));
  // The score is the distance from the relaxed value to the target: 1 - 0.2 = 0.8. The binary is
  // taken although the integer's distance is 0.
  EXPECT_NEAR(NODEgetDiveScore(root->child3), 0.8, 1e-12);
  EXPECT_NE(root->child1, nullptr);  // [0, 0]
  // The fixed child takes the value 1 and child1 the rest below it; nothing lies above 1, so there
  // is no up child.
  EXPECT_EQ(root->child2, nullptr);
  // The fixed child is processed first.
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, minlp->tree, DBL_MAX), root->child3);
}

TEST_F(BranchingTest, DiveSkipsTheSolveWhileTheScoreStaysBelowTheThreshold) {
  define({OBX_VARTYPE_INTEGER});
  makeTree(ctx, minlp, kBranchRuleDive);
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  MINLPnode *node = MINLPtreeAddNode(minlp->tree, root, 0);
  ctx->mip_heuristic_strategy = 3;
  NODEsetDiveScore(node, 0.3);
  EXPECT_EQ(NODEskipSolveInDive(ctx, node), 0);  // not a dive sub-solve
  ctx->mip_terminate = kMipTerminateDive;
  EXPECT_EQ(NODEskipSolveInDive(ctx, node), 1);
  NODEsetDiveScore(node, 0.4);
  EXPECT_EQ(NODEskipSolveInDive(ctx, node), 0);
  // Deciding to solve the node also resets its score; the skip at 0.3 must come before this, as
  // the score is set anew for each check.
  EXPECT_EQ(NODEgetDiveScore(node), 0.0);
  // With every integer fixed on the path the node is always solved.
  NODEsetVarBranch(node, ctx, 0, kBranchUp, minlp->xLoBnds, minlp->xUpBnds, 2.0, 2.0, nullptr);
  ctx->mip_heuristic_strategy = 1;
  // The score is 0 here after the reset, so the solve is not due to a high score: the branch to
  // [2, 2] has fixed the only integer.
  EXPECT_EQ(NODEskipSolveInDive(ctx, node), 0);
}

// ---- Pseudo-costs ----

class PseudoCostTest : public MinlpTest {
 protected:
  void SetUp() override {
    MinlpTest::SetUp();
    define({OBX_VARTYPE_INTEGER, OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS});
    minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
    psc = PSCcreate(ctx);
    // The start value is the gradient's magnitude, so -2.0 gives 2.0 for variable 0. The
    // continuous variable 2 gets none and reports -1 despite its gradient of 4.
    const double grad[3] = {-2.0, 3.0, 4.0};
    PSCinitFromGradient(grad, psc);
  }
  void TearDown() override {
    // PSCfree still takes the context, so it runs before the base class tears down.
    PSCfree(psc, ctx);
    MinlpTest::TearDown();
  }
  // A down child of a branch on variable 0 at 2.4 to [0, 2], solved with objective childObj.
  void observeDownChild(double childObj) {
    MINLPnode *root = MINLPtreeRoot(minlp->tree);
    const double xp[3] = {2.4, 1.0, 0.0};
    store(root, xp, 10.0);
    MINLPnode *child = MINLPtreeAddNode(minlp->tree, root, 0);
    NODEsetVarBranch(child, ctx, 0, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 2.0, nullptr);
    // The child keeps the parent's point, so the distance moved must come from the branching
    // bound: 2.4 - 2 = 0.4. The observation is the objective gain over it, (childObj - 10) / 0.4.
    store(child, xp, childObj);
    PSCupdate(ctx, child, psc);
  }
  // A stored relaxed solution, as a solved node holds it.
  void store(MINLPnode *node, const double *x, double obj) {
    // The root is stored again on a second observation; its array is then reused.
    if (node->solutionX == nullptr) allocDoubleArray(ctx, &node->solutionX, 3);
    for (int j = 0; j < 3; j++) node->solutionX[j] = x[j];
    node->numStoredVars = 3;
    NODEstoreSolution(x, node, obj);
  }
  MINLPpseudoCosts *psc = nullptr;
};

TEST_F(PseudoCostTest, ObservationsAndTheAverage) {
  EXPECT_EQ(PSCvalue(psc, 0, kBranchDown), 2.0);
  EXPECT_EQ(PSCvalue(psc, 2, kBranchUp), -1.0);
  observeDownChild(12.0);
  // The gain 2 over 0.4 gives 5. The first observation replaces the gradient's 2.0 instead of
  // being averaged with it.
  EXPECT_DOUBLE_EQ(PSCvalue(psc, 0, kBranchDown), 5.0);
  EXPECT_EQ(PSCcount(psc, 0, kBranchDown), 1);
  // The average stands in for every unobserved direction of the integer variables.
  EXPECT_DOUBLE_EQ(PSCvalue(psc, 0, kBranchUp), 5.0);
  EXPECT_DOUBLE_EQ(PSCvalue(psc, 1, kBranchDown), 5.0);
  EXPECT_EQ(PSCvalue(psc, 2, kBranchDown), -1.0);
  observeDownChild(12.8);  // observation 7
  // The mean of the observations 5 and 7; the gradient value has no part in it.
  EXPECT_DOUBLE_EQ(PSCvalue(psc, 0, kBranchDown), 6.0);
  EXPECT_EQ(PSCcount(psc, 0, kBranchDown), 2);
}

TEST_F(PseudoCostTest, ChildThatDoesNotMoveTheVariableObservesNothing) {
  MINLPnode *root = MINLPtreeRoot(minlp->tree);
  // 1.5 already lies inside the child's [0, 2], so the distance is 0 and the gain of 1 cannot be
  // divided by it. The average stays at -1, its value before any observation.
  const double xp[3] = {1.5, 1.0, 0.0};
  store(root, xp, 10.0);
  MINLPnode *child = MINLPtreeAddNode(minlp->tree, root, 0);
  NODEsetVarBranch(child, ctx, 0, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 2.0, nullptr);
  store(child, xp, 11.0);
  PSCupdate(ctx, child, psc);
  EXPECT_EQ(PSCcount(psc, 0, kBranchDown), 0);
  EXPECT_EQ(psc->average, -1.0);
  EXPECT_EQ(PSCvalue(psc, 0, kBranchDown), 2.0);  // the gradient value stays
}

TEST_F(PseudoCostTest, Score) {
  // Written straight into the arrays, so the score is checked apart from observations and
  // averages.
  psc->down[0] = 10.0;
  psc->up[0] = 1.0;
  EXPECT_DOUBLE_EQ(PSCscore(psc, 0, 0.7, 0.3), 4.4);
}

// ---- Rounded point ----

struct RoundCase {
  std::string name;
  double value;
  std::vector<LinearRow> rows;
  // The row values at the point, which must match coefficient times value: -1 * 2.995 = -2.995 in
  // the first case. They decide which row sides count as nearly active.
  std::vector<double> c;
  double expected;
};

class RoundPointTest : public MinlpParamTest<RoundCase> {};

TEST_P(RoundPointTest, RoundsByTheNearlyActiveRows) {
  const RoundCase &p = GetParam();
  define({OBX_VARTYPE_INTEGER}, p.rows);
  NODEroundState *round = NODEroundCreate(ctx, 0, nullptr);
  const double point[1] = {p.value};
  NODEroundSetPoint(point, round);
  EXPECT_EQ(round->numIntInfeas, 1);
  double x[1] = {0.0};
  NODEroundPoint(round, p.c.data(), jac.data(), x);
  EXPECT_EQ(x[0], p.expected);
  NODEroundFree(round);
}

// A row x >= 2.5 active at its lower side pushes up to 3, and x <= 2.5 pushes down to 2. In the
// first case the row x <= 2.995 would push down, but a value that close to 3 goes to 3 regardless.
// In the last one rounding up gives 11, which is cut back to the variable's bound 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundPointTest,
    ::testing::Values(RoundCase{"NearlyIntegral", 2.995, {{{0}, {-1}, -2.995, 10}}, {-2.995}, 3},
                      RoundCase{"PositiveScoreUp", 2.5, {{{0}, {1}, 2.5, 10}}, {2.5}, 3},
                      RoundCase{"NegativeScoreDown", 2.5, {{{0}, {1}, -10, 2.5}}, {2.5}, 2},
                      RoundCase{"NoActiveRowTiesDown", 2.5, {{{0}, {1}, 0, 10}}, {2.5}, 2},
                      RoundCase{"ClampedToTheBound", 10.6, {{{0}, {1}, 10.6, 20}}, {10.6}, 10}),
    [](const auto &info) { return info.param.name; });

}  // namespace
