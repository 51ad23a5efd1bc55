// Branch-and-bound nodes: names, child creation from decisions, value propagation up to the
// subtree's first node, and release of the kept context.
#include "tasks/node_nlpbb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_start_basis.h"
#include "core/memory.h"
#include "ombrix.h"
#include "support/test_constants.h"

namespace {

using ombrix::BranchingDecisions;
using ombrix::BranchingDecisionVariable;
using ombrix::NodeNLPBB;

constexpr int32_t kMinimise = 0;
constexpr int32_t kMaximise = 1;

std::unique_ptr<BranchingDecisionVariable> ownedDecision(int64_t j, double lo, double up) {
  auto d = std::make_unique<BranchingDecisionVariable>();
  d->variable_ = j;
  d->lower_bound_ = lo;
  d->upper_bound_ = up;
  return d;
}

BranchingDecisions twoDecisions() {
  BranchingDecisions list;
  list.push_back(ownedDecision(3, 0, 1));
  list.push_back(ownedDecision(3, 2, 5));
  return list;
}

std::shared_ptr<NodeNLPBB> firstNode(double value) {
  auto node = std::make_shared<NodeNLPBB>();
  node->value_ = value;
  return node;
}

NodeNLPBB &asNode(const std::shared_ptr<treesearch::AbstractNode> &node) {
  return static_cast<NodeNLPBB &>(*node);
}

TEST(NodeNLPBBTest, NamesFollowTheDecisionsFromTheFirstNode) {
  auto root = firstNode(0);
  int64_t next = 1;
  BranchingDecisions first;
  first.push_back(ownedDecision(3, 0, 1));
  auto child = make_child_nodes(root, std::move(first), root.get(), kMinimise, next);
  BranchingDecisions second;
  second.push_back(ownedDecision(5, 1, 1));
  auto grandchild = make_child_nodes(std::static_pointer_cast<NodeNLPBB>(child[0]),
                                     std::move(second), root.get(), kMinimise, next);
  EXPECT_EQ(root->get_name(), "root");
  EXPECT_EQ(child[0]->get_name(), "(3,0,1)");
  EXPECT_EQ(grandchild[0]->get_name(), "(3,0,1)_(5,1,1)");
}

TEST(NodeNLPBBTest, ChildrenTakeTheFathersValueInDecisionOrder) {
  auto father = firstNode(10);
  father->depth = 2;
  int64_t next = 7;
  const auto children = make_child_nodes(father, twoDecisions(), father.get(), kMinimise, next);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(next, 9);
  for (int64_t i = 0; i < 2; i++) {
    const NodeNLPBB &child = asNode(children[i]);
    EXPECT_EQ(child.father, father);
    EXPECT_EQ(child.depth, 3);
    EXPECT_EQ(child.id, 7 + i);
    EXPECT_EQ(child.child_index, i);
    EXPECT_EQ(child.younger_siblings, 1 - i);
    EXPECT_EQ(child.value_, 10);
    EXPECT_EQ(child.get_bound(), 10);
    EXPECT_TRUE(child.children_values_.empty());
  }
  EXPECT_EQ(children[1]->get_name(), "(3,2,5)");
  EXPECT_EQ(father->children_values_, (std::vector<double>{10, 10}));
  EXPECT_EQ(father->value_, 10);
}

// A known child objective becomes the child's value; its bound is in the minimisation sense.
TEST(NodeNLPBBTest, ChildObjectiveAndBoundWhenMaximising) {
  auto father = firstNode(10);
  BranchingDecisions list = twoDecisions();
  auto *known = static_cast<BranchingDecisionVariable *>(list[1].get());
  known->has_child_objective_ = true;
  known->child_objective_ = 8;
  int64_t next = 1;
  const auto children = make_child_nodes(father, std::move(list), father.get(), kMaximise, next);
  EXPECT_EQ(asNode(children[0]).value_, 10);
  EXPECT_EQ(children[0]->get_bound(), -10);
  EXPECT_EQ(asNode(children[1]).value_, 8);
  EXPECT_EQ(children[1]->get_bound(), -8);
  EXPECT_EQ(father->children_values_, (std::vector<double>{10, 8}));
}

struct PropagationCase {
  const char *name;
  int32_t goal;
  double father;
  std::vector<double> children;     // values after the children's solves, set one after the other
  std::vector<double> fatherAfter;  // the father's value after each change
};

class PropagationTest : public ::testing::TestWithParam<PropagationCase> {};

TEST_P(PropagationTest, FatherTakesTheBestChildWhileThatTightensIt) {
  const PropagationCase &c = GetParam();
  auto father = firstNode(c.father);
  int64_t next = 1;
  const auto children = make_child_nodes(father, twoDecisions(), father.get(), c.goal, next);
  for (size_t k = 0; k < c.children.size(); k++) {
    NodeNLPBB &child = asNode(children[k % 2]);
    child.value_ = c.children[k];
    propagate_node_value(child, father.get(), c.goal);
    EXPECT_EQ(father->value_, c.fatherAfter[k]) << "after change " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropagationTest,
    ::testing::Values(
        PropagationCase{"MinimiseBestChild", kMinimise, 10, {12, kInfinity, kInfinity},
                        {10, 12, kInfinity}},
        PropagationCase{"MaximiseBestChild", kMaximise, 10, {8, -kInfinity, -kInfinity},
                        {10, 8, -kInfinity}},
        // Propagation inside a task only raises (minimising) the father's value.
        PropagationCase{"MinimiseNeverLowers", kMinimise, 10, {12, 9}, {10, 10}}),
    [](const auto &info) { return std::string(info.param.name); });

// Inside a task, values stop at the first node of the subtree: its father keeps its value.
TEST(NodeNLPBBTest, PropagationStopsAtTheSubtreesFirstNode) {
  auto root = firstNode(1);
  int64_t next = 1;
  BranchingDecisions one;
  one.push_back(ownedDecision(0, 0, 0));
  const auto level1 = make_child_nodes(root, std::move(one), root.get(), kMinimise, next);
  auto subtreeRoot = std::static_pointer_cast<NodeNLPBB>(level1[0]);
  const auto level2 =
      make_child_nodes(subtreeRoot, twoDecisions(), subtreeRoot.get(), kMinimise, next);
  asNode(level2[0]).value_ = 5;
  asNode(level2[1]).value_ = 6;
  propagate_node_value(asNode(level2[0]), subtreeRoot.get(), kMinimise);
  propagate_node_value(asNode(level2[1]), subtreeRoot.get(), kMinimise);
  EXPECT_EQ(subtreeRoot->value_, 5);
  EXPECT_EQ(root->children_values_, (std::vector<double>{1}));
  EXPECT_EQ(root->value_, 1);
  // Without a stop inside the tree, the change climbs to the node without father.
  propagate_node_value(*subtreeRoot, nullptr, kMinimise);
  EXPECT_EQ(root->value_, 5);
}

// make_child_nodes propagates each child as it is made: a known child objective above the
// father's value raises it before the next sibling exists.
TEST(NodeNLPBBTest, EachChildIsPropagatedWhenMade) {
  auto father = firstNode(10);
  BranchingDecisions list;
  list.push_back(ownedDecision(3, 0, 1));
  static_cast<BranchingDecisionVariable *>(list[0].get())->has_child_objective_ = true;
  static_cast<BranchingDecisionVariable *>(list[0].get())->child_objective_ = 12;
  list.push_back(ownedDecision(3, 2, 5));
  int64_t next = 1;
  auto grandfather = firstNode(0);
  father->father = grandfather;
  grandfather->children_values_ = {10};
  make_child_nodes(father, std::move(list), grandfather.get(), kMinimise, next);
  EXPECT_EQ(father->children_values_, (std::vector<double>{12, 12}));
  EXPECT_EQ(father->value_, 12);
  EXPECT_EQ(grandfather->value_, 12);
}

// An LP relaxation's context whose Clp model holds the solved LP  min -3x - 2y,  x + y <= 4,  x + 3y <= 7,
// 0 <= x <= 3, y >= 0: x at its upper bound, y basic, row 0 at its upper bound, row 1 basic.
OBX_context *solvedLpContext() {
  OBX_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return nullptr;
  ctx->problemClass = 1;
  ActiveSetState *as = activeSetState(ctx);
  as->clpModel = clpNewModel();
  const int start[3] = {0, 2, 4}, index[4] = {0, 1, 0, 1};
  const double value[4] = {1, 1, 1, 3}, collb[2] = {0, 0}, colub[2] = {3, 1e30};
  const double obj[2] = {-3, -2}, rowlb[2] = {-1e30, -1e30}, rowub[2] = {4, 7};
  clpLoadProblem(as->clpModel, 2, 2, start, index, value, collb, colub, obj, rowlb, rowub);
  clpDual(as->clpModel, 0);
  return ctx;
}

// The final basis goes from a solved node to the first solve of its strong-branching candidates
// and, through the children made from it, to each child's first solve; the first node keeps none
// when its model's rows cannot be mapped to user constraints (below), nor does a node whose
// relaxation is not an LP. Once the children are made only they hold it, and each drops it when
// it is processed, so only open nodes keep bases.
TEST(NodeNLPBBTest, HandsItsFinalLpBasisToAChildsFirstSolve) {
  OBX_context *solved = solvedLpContext();
  ASSERT_NE(solved, nullptr);
  ASSERT_EQ(clpStatus(solved->activeSet->clpModel), kClpStatusOptimal);
  auto first = firstNode(0);
  keep_lp_basis(*first, solved);
  EXPECT_EQ(first->lp_basis_, nullptr);
  int64_t next = 1;
  auto children = make_child_nodes(first, twoDecisions(), first.get(), kMinimise, next);
  auto node = std::static_pointer_cast<NodeNLPBB>(children[0]);
  solved->problemClass = 0;
  keep_lp_basis(*node, solved);
  EXPECT_EQ(node->lp_basis_, nullptr);
  solved->problemClass = 1;
  keep_lp_basis(*node, solved);
  ASSERT_NE(node->lp_basis_, nullptr);
  const std::vector<int8_t> expected{kClpAtUpper, kClpBasic, kClpAtUpper, kClpBasic};
  EXPECT_EQ(node->lp_basis_->cols, 2);
  EXPECT_EQ(node->lp_basis_->statuses, expected);
  const auto startOf = [](const OBX_context *ctx) {
    const ActiveSetState *as = ctx->activeSet;
    EXPECT_EQ(as->lpStartCols, 2);
    EXPECT_EQ(as->lpStartRows, 2);
    return std::vector<int8_t>(as->lpStartBasis, as->lpStartBasis + 4);
  };

  // A node handed to strong branching gets no decision from its own task: its candidates
  // still start from its basis.
  EXPECT_TRUE(make_child_nodes(node, BranchingDecisions(), first.get(), kMinimise, next).empty());
  ASSERT_NE(node->lp_basis_, nullptr);
  OBX_context *candidate = nullptr;
  ASSERT_EQ(OB_new(&candidate), 0);
  hand_lp_basis(*node, candidate);
  ASSERT_NE(candidate->activeSet, nullptr);
  ASSERT_NE(candidate->activeSet->lpStartBasis, nullptr);
  EXPECT_EQ(startOf(candidate), expected);
  OB_free(&candidate);

  auto grandchildren = make_child_nodes(node, twoDecisions(), first.get(), kMinimise, next);
  EXPECT_EQ(node->lp_basis_, nullptr);
  std::weak_ptr<const ombrix::LpBasis> held = asNode(grandchildren[0]).start_basis_;
  ASSERT_FALSE(held.expired());
  OBX_context *child = nullptr;
  ASSERT_EQ(OB_new(&child), 0);
  hand_start_basis(asNode(grandchildren[0]), child);
  ASSERT_NE(child->activeSet, nullptr);
  ASSERT_NE(child->activeSet->lpStartBasis, nullptr);
  EXPECT_EQ(startOf(child), expected);
  EXPECT_EQ(asNode(grandchildren[0]).start_basis_, nullptr);
  EXPECT_FALSE(held.expired());  // the second child has yet to start from it
  hand_start_basis(asNode(grandchildren[1]), nullptr);
  EXPECT_TRUE(held.expired());
  OB_free(&child);
  OB_free(&solved);
}

// Gives ctx the maps of a presolve that kept the user constraints of kept (internal index or -1)
// and every variable, with one model row per internal constraint.
void setLayout(OBX_context *ctx, const std::vector<int32_t> &kept) {
  ctx->app_n = ctx->n = 2;
  ctx->app_m = static_cast<int32_t>(kept.size());
  ctx->m = 0;
  allocIntArray(ctx, &ctx->varMapInternal, 2);
  ctx->varMapInternal[0] = 0;
  ctx->varMapInternal[1] = 1;
  allocIntArray(ctx, &ctx->conMapInternal, kept.size());
  for (size_t u = 0; u < kept.size(); ++u) {
    ctx->conMapInternal[u] = kept[u];
    if (kept[u] >= 0) ctx->m++;
  }
  ActiveSetState *as = activeSetState(ctx);
  allocIntArray(ctx, &as->asConRow, static_cast<uint64_t>(ctx->m));
  for (int32_t k = 0; k < ctx->m; ++k) as->asConRow[k] = k + 1;
  as->asNumRows = ctx->m;
  as->asPenaltyMode = kPenaltyNone;
}

// The first node's presolve removed a row (user constraint 1, x <= 5) that its children keep:
// its basis goes to them by user constraint, the removed row basic.
TEST(NodeNLPBBTest, FirstNodeHandsItsBasisByUserConstraint) {
  OBX_context *solved = solvedLpContext();
  ASSERT_NE(solved, nullptr);
  setLayout(solved, {0, -1, 1});
  auto first = firstNode(0);
  keep_lp_basis(*first, solved);
  ASSERT_NE(first->lp_basis_, nullptr);
  EXPECT_EQ(first->lp_basis_->statuses,
            (std::vector<int8_t>{kClpAtUpper, kClpBasic, kClpAtUpper, kClpBasic, kClpBasic}));

  OBX_context *child = nullptr;
  ASSERT_EQ(OB_new(&child), 0);
  setLayout(child, {0, 1, 2});
  ActiveSetState *as = child->activeSet;
  as->clpModel = clpNewModel();
  const int start[3] = {0, 3, 5}, index[5] = {0, 1, 2, 0, 2};
  const double value[5] = {1, 1, 1, 1, 3}, collb[2] = {0, 0}, colub[2] = {3, 1e30};
  const double obj[2] = {-3, -2}, rowlb[3] = {-1e30, -1e30, -1e30}, rowub[3] = {4, 5, 7};
  clpLoadProblem(as->clpModel, 2, 3, start, index, value, collb, colub, obj, rowlb, rowub);
  hand_lp_basis(*first, child);
  EXPECT_TRUE(lpApplyStartBasis(child, 2, 3));
  EXPECT_EQ(as->lpStartBasis, nullptr);
  const std::vector<int> rows{clpGetRowStatus(as->clpModel, 0), clpGetRowStatus(as->clpModel, 1),
                              clpGetRowStatus(as->clpModel, 2)};
  EXPECT_EQ(rows, (std::vector<int>{kClpAtUpper, kClpBasic, kClpBasic}));
  // The handed basis is the optimal one: the simplex takes no step from it.
  clpDual(as->clpModel, 0);
  EXPECT_EQ(clpStatus(as->clpModel), kClpStatusOptimal);
  EXPECT_EQ(clpGetIterationCount(as->clpModel), 0);
  OB_free(&child);
  OB_free(&solved);
}

// The kept copy of the solved context is freed with the node (leak checks see it otherwise).
TEST(NodeNLPBBTest, ReleasesItsContext) {
  auto node = firstNode(0);
  ASSERT_EQ(OB_new(&node->context_), 0);
  ASSERT_NE(node->context_, nullptr);
  node.reset();
}

}  // namespace
