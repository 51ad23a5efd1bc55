// What a node's ancestors add to its subproblem (GUB rows, pool cuts within the budget, bound
// cuts, cuts copied from ancestors), builder failures, and the node operations around a solve:
// bound propagation, bound changes and the kept integer point.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "core/utilities.h"
#include "cuts/cut_pool.h"
#include "minlp_fixture.h"
#include "mip/lincons_store.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_callbacks.h"
#include "mip/node_eval_data.h"
#include "mip/node_solve.h"
#include "mip/node_subproblem.h"

namespace {

using ::testing::HasSubstr;

// Objective sum x; constraints as the fixture's linear rows (coefficients from the Jacobian).
OBX_context *gMaster = nullptr;
// Reads the coefficients and their positions through gMaster, so a test must set that pointer
// before evaluating. The rows are zeroed first because the loop accumulates one Jacobian entry at
// a time.
int masterLinearFunc(int, int n, int m, int64_t nnzJ, int64_t, const double *x, const double *,
                     double *obj, double *c, double *, double *, double *, double *, void *) {
  *obj = 0.0;
  for (int j = 0; j < n; j++) *obj += x[j];
  for (int i = 0; i < m; i++) c[i] = 0.0;
  for (int64_t k = 0; k < nnzJ; k++)
    c[gMaster->app_jacIndexCons[k]] += gMaster->app_jac[k] * x[gMaster->app_jacIndexVars[k]];
  return 0;
}
// Coefficients handed out by masterLinearGrad. A test fills it from the fixture's Jacobian after
// define(), and it must hold at least nnzJ entries.
std::vector<double> gJacobian;
int masterLinearGrad(int, int n, int, int64_t nnzJ, int64_t, const double *, const double *,
                     double *, double *, double *objGrad, double *jac, double *, double *, void *) {
  for (int j = 0; j < n; j++) objGrad[j] = 1.0;
  for (int64_t k = 0; k < nnzJ; k++) jac[k] = gJacobian[k];
  return 0;
}

// Works on the address of the owner's pointer: poolFree gets the pool first, then freeMemory gets
// the pointer that held it.
void releasePool(CUTSpool **pool) {
  poolFree(*pool);
  freeMemory(pool);
}

// Fixture that builds small trees of nodes and owns them, so that tests can create ancestors
// freely and leave their release to TearDown.
class NodeRowsTest : public MinlpTest {
 protected:
  // Pools are released while their node still exists, since the pointers to them are fields of the
  // node. The nodes go before the base fixture because they were created from its context.
  void TearDown() override {
    for (MINLPnode *node : nodes_) {
      releasePool(&node->localPool);
      releasePool(&node->globalPool);
      NODEfree(node, 1, 1);
    }
    MinlpTest::TearDown();
  }
  // Numbers the nodes by creation, the root being 0, and links each new one as the first child of
  // its parent. A second child therefore overwrites that link, and tests with siblings must set
  // the child slots themselves.
  MINLPnode *makeNode(MINLPnode *parent, int32_t makePools = 0) {
    MINLPnode *node = NODEcreate(ctx, static_cast<int32_t>(nodes_.size()), 0, nullptr, 0);
    NODEinit(ctx, node, parent, 0, 0, makePools);
    if (parent) NODEsetChild1(node, parent);
    nodes_.insert(nodes_.begin(), node);  // children are freed before their parents
    return node;
  }
  // The key is hashed from columns and coefficients without the bounds, so cuts that differ in
  // their bounds alone share a key. The insertion yields the index that the scope and the contents
  // are then stored under. The default lower bound makes a one-sided cut.
  void addCut(CUTSpool *pool, std::vector<int> cols, std::vector<double> values, double up,
              int32_t scope, double lo = -DBL_MAX) {
    int32_t index = -1;
    ASSERT_EQ(poolInsertKey(pool, &index, static_cast<uint64_t>(hashRow(
                                              static_cast<int>(cols.size()), cols.data(),
                                              values.data()))),
              0);
    poolSetScope(pool, index, scope);
    ASSERT_EQ(poolSetCut(pool, static_cast<int32_t>(cols.size()), index, cols.data(),
                         values.data(), lo, up),
              0);
  }
  // Owned nodes, newest first; TearDown walks them in this order.
  std::vector<MINLPnode *> nodes_;
};

// Two GUB constraints x0 + x1 = 1 and x2 + x3 = 1 branched on one below the other.
TEST_F(NodeRowsTest, TwoGubDecisionsGiveFourRowsNearestFirstAndNeutraliseTheirConstraints) {
  define({2, 2, 2, 2}, {{{0, 1}, {1, 1}, 1, 1}, {{2, 3}, {1, 1}, 1, 1}});
  // The callbacks take their data from these two globals, which must match the model just defined
  // before a subproblem is evaluated.
  gMaster = ctx;
  gJacobian = jac;
  ASSERT_EQ(OBX_set_func_callback64(ctx, masterLinearFunc), 0);
  ASSERT_EQ(OBX_set_grad_callback64(ctx, masterLinearGrad), 0);
  MINLPnode *root = makeNode(nullptr);
  MINLPnode *child = makeNode(root);
  const int zero0[1] = {0}, one0[1] = {1}, zero1[1] = {2}, one1[1] = {3};
  // The child sets the sum over {x0} to 0 and the sum over {x1} to 1. The grandchild below does
  // the same with x2 and x3.
  NODEsetGubBranch(child, ctx, 0, 0, 1, zero0, 1, one0);
  MINLPnode *grandchild = makeNode(child);
  NODEsetGubBranch(grandchild, ctx, 1, 1, 1, zero1, 1, one1);

  // The node builders return 1 on success, unlike the callbacks and pool functions, which return
  // 0.
  ASSERT_EQ(NODEinitAppRelaxation(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, grandchild, 0),
            1);
  OBX_context *sub = grandchild->subContext;
  // Two user rows plus two rows for each of the two decisions on the path.
  ASSERT_EQ(sub->app_m, 6);
  EXPECT_EQ(grandchild->evalData->gubRows, 4);
  const std::vector<double> lo(sub->app_cLoBnds, sub->app_cLoBnds + 6);
  const std::vector<double> up(sub->app_cUpBnds, sub->app_cUpBnds + 6);
  // Rows 0 and 1 had the bounds 1..1 and now read 0..0, as the branching rows take over their
  // role. Each decision then gives a pair with right-hand sides 0 and 1.
  EXPECT_EQ(lo, (std::vector<double>{0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(up, (std::vector<double>{0, 0, 0, 1, 0, 1}));
  // The grandchild's decision (on x2, x3) comes first.
  const std::vector<int> rows(sub->app_jacIndexCons + 4, sub->app_jacIndexCons + 8);
  const std::vector<int> vars(sub->app_jacIndexVars + 4, sub->app_jacIndexVars + 8);
  EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(vars, (std::vector<int>{2, 3, 0, 1}));

  const double x[4] = {0.3, 0.7, 0.2, 0.8};
  double obj = 0.0, c[6], objGrad[4], jacobian[8];
  ASSERT_EQ(minlpCallbackFC(EVALFC, 4, 6, 8, 0, x, nullptr, &obj, c, objGrad, jacobian, nullptr,
                            nullptr, grandchild->evalData),
            0);
  // The user function gives 0.3 + 0.7 = 1 and 0.2 + 0.8 = 1 for the first two rows. They must come
  // out as 0, or the neutral bounds 0..0 would be violated.
  EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{0, 0, 0.2, 0.8, 0.3, 0.7}));
  ASSERT_EQ(minlpCallbackGA(EVALGA, 4, 6, 8, 0, x, nullptr, &obj, c, objGrad, jacobian, nullptr,
                            nullptr, grandchild->evalData),
            0);
  // The four user coefficients are cleared along with their rows, while their positions stay in
  // the Jacobian structure. The branching rows have coefficient 1.
  EXPECT_EQ(std::vector<double>(jacobian, jacobian + 8),
            (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
}

// One setting of the cut budget with the expected size of the subproblem. The row count includes
// the model's own row.
struct BudgetCase {
  const char *name;
  double cutfactor;
  int usePools;
  int32_t rows;     // rows of the subproblem
  double upperX0;   // upper bound of x0 in the subproblem
};

// NodeRowsTest is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PoolBudget : public NodeRowsTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(PoolBudget, CutRowsAndBoundCutsWithinTheBudget) {
  const BudgetCase &p = GetParam();
  define({1, 1}, {{{0, 1}, {1, 1}, 0, 20}});
  ctx->mip_cutfactor = p.cutfactor;
  MINLPnode *root = makeNode(nullptr, 1);
  // The first cut has two coefficients and needs a row. The second, 2 x0 <= 7, has one and becomes
  // the bound x0 <= 3.5.
  addCut(root->globalPool, {0, 1}, {1.0, 1.0}, 15.0, kCutScopeGlobal);
  addCut(root->globalPool, {0}, {2.0}, 7.0, kCutScopeGlobal);
  MINLPlinCons *store = MINLPlinConsCreate(2, 1, ctx);
  ASSERT_EQ(NODEinitAppRelaxation(ctx, store, minlp->xLoBnds, minlp->xUpBnds, root, p.usePools),
            1);
  EXPECT_EQ(root->subContext->app_m, p.rows);
  // The older interface's callbacks evaluate the cut rows from the store.
  EXPECT_EQ(MINLPlinConsNumCons(store), p.rows - 1);
  MINLPlinConsFree(store, ctx);
  // The bound cut takes no row, yet it depends on the budget too: with factor 0 the upper bound
  // stays at 10.
  EXPECT_EQ(root->subContext->app_xUpBnds[0], p.upperX0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoolBudget,
    ::testing::Values(BudgetCase{"NoPools", 1.0, 0, 1, 10.0},
                      BudgetCase{"FactorZeroLoadsNothing", 0.0, 1, 1, 10.0},
                      BudgetCase{"OneRowAndABoundCut", 1.0, 1, 2, 3.5}),
    [](const ::testing::TestParamInfo<BudgetCase> &info) { return std::string(info.param.name); });

// The root's global pool holds a cut valid everywhere and one valid below the root only; a
// grandchild loads the first from the root's pool, the second through its local pool, and
// releases its parent's local pool.
TEST_F(NodeRowsTest, DescendantsLoadTheRootsCutsAndTheAncestorsLocalCuts) {
  define({1, 1}, {{{0, 1}, {1, 1}, 0, 20}});
  // A generous factor, so that the budget does not hide either of the two cuts.
  ctx->mip_cutfactor = 5.0;
  MINLPnode *root = makeNode(nullptr, 1);
  addCut(root->globalPool, {0, 1}, {1.0, 1.0}, 15.0, kCutScopeGlobal);
  addCut(root->globalPool, {0, 1}, {1.0, 2.0}, 12.0, kCutScopeLocal);
  MINLPnode *child = makeNode(root);
  MINLPlinCons *store = MINLPlinConsCreate(2, 1, ctx);
  // One model row plus both cuts gives three rows. The cut valid below the root is also copied to
  // the child's local pool, from which the next generation takes it.
  ASSERT_EQ(NODEinitAppRelaxation(ctx, store, minlp->xLoBnds, minlp->xUpBnds, child, 1), 1);
  EXPECT_EQ(child->subContext->app_m, 3);
  EXPECT_EQ(poolNumCuts(child->localPool), 1);
  ASSERT_EQ(MINLPlinConsNumCons(store), 2);
  EXPECT_EQ(MINLPlinConsUpBnds(store)[0], 15.0);  // the root's pool first
  EXPECT_EQ(MINLPlinConsUpBnds(store)[1], 12.0);
  MINLPnode *grandchild = makeNode(child);
  ASSERT_EQ(NODEinitAppRelaxation(ctx, store, minlp->xLoBnds, minlp->xUpBnds, grandchild, 1), 1);
  // Building the grandchild released this pool, so it must not be read through the child
  // afterwards. The row count below shows that its cut was taken over first.
  EXPECT_EQ(child->localPool, nullptr);
  EXPECT_EQ(grandchild->subContext->app_m, 3);
  MINLPlinConsFree(store, ctx);
}

// A cut on x0 alone with the bounds expected after loading it; x0 starts from 0..10.
struct BoundCutCase {
  const char *name;
  double a, lo, up;        // the cut lo <= a x0 <= up
  double varLo, varUp;     // bounds after loading
};

class BoundCut : public NodeRowsTest, public ::testing::WithParamInterface<BoundCutCase> {};

// Loads one single-coefficient cut directly from a pool, without building a subproblem, and checks
// that it changes the bounds in place.
TEST_P(BoundCut, SingleCoefficientCutsTightenTheBounds) {
  const BoundCutCase &p = GetParam();
  define({1, 1});
  CUTSpool *pool = poolCreate(ctx, nullptr, kCutPoolLocal, 10);
  addCut(pool, {0}, {p.a}, p.up, kCutScopeLocal, p.lo);
  double varLo[2] = {0.0, 0.0}, varUp[2] = {10.0, 10.0};
  // The row arrays have a single element, which is enough because the cut must not produce a row;
  // row stays 0.
  int32_t row = 0, types[1];
  int64_t pos = 0;
  int32_t jacRows[1], jacCols[1];
  double rowLo[1], rowUp[1];
  EXPECT_EQ(NODEloadPoolCuts(ctx, pool, kCutScopeLocal, 5, &row, &pos, types, jacRows, jacCols,
                             rowLo, rowUp, varLo, varUp),
            0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(varLo[0], p.varLo);
  EXPECT_EQ(varUp[0], p.varUp);
  // This pool was never attached to a node, so the test has to destroy it itself.
  poolDestroy(&pool);
}

// Dividing by a negative coefficient turns the side round: -2 x0 <= -7 gives x0 >= 3.5. In the
// last two cases the implied bound crosses the opposite one by 1e-9 and is set equal to it, which
// fixes the variable instead of leaving an empty range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundCut,
    ::testing::Values(BoundCutCase{"UpperFromPositive", 2.0, -DBL_MAX, 7.0, 0.0, 3.5},
                      BoundCutCase{"LowerFromNegative", -2.0, -DBL_MAX, -7.0, 3.5, 10.0},
                      BoundCutCase{"UpperJustBelowLowerSnaps", 1.0, -DBL_MAX, -1e-9, 0.0, 0.0},
                      BoundCutCase{"LowerJustAboveUpperSnaps", 1.0, 10.0 + 1e-9, DBL_MAX, 10.0,
                                   10.0}),
    [](const ::testing::TestParamInfo<BoundCutCase> &info) {
      // The string becomes part of the test name, so the case names must be unique and free of
      // spaces and punctuation.
      return std::string(info.param.name);
    });

// A source cut copied onto a target that already holds the same row with upper bound 5.
struct CopyCase {
  const char *name;
  double sourceUp;
  int32_t sourceScope;
  int32_t targetCuts;  // after the copy
  double targetUp;     // upper bound of the cut that was there
};

class CopyCuts : public NodeRowsTest, public ::testing::WithParamInterface<CopyCase> {};

// Copies a cut between two pools and checks both the number of cuts in the target and the bound of
// the cut that was there before.
TEST_P(CopyCuts, IdenticalCutsAreMergedByTheirUpperBound) {
  const CopyCase &p = GetParam();
  define({1, 1});
  CUTSpool *source = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
  CUTSpool *target = poolCreate(ctx, nullptr, kCutPoolLocal, 10);
  addCut(target, {0, 1}, {1.0, 2.0}, 5.0, kCutScopeLocal);
  // The same row x0 + 2 x1 as in the target with its columns listed in reverse, so the match must
  // not depend on their order.
  addCut(source, {1, 0}, {2.0, 1.0}, p.sourceUp, p.sourceScope);
  int32_t error = 0;
  NODEcopyPoolCuts(ctx, source, target, nullptr, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(poolNumCuts(target), p.targetCuts);
  EXPECT_EQ(poolGetUpBnd(target, 0), p.targetUp);
  // The loop variable is a copy of each pointer, so source and target themselves are not reset and
  // must not be used after this.
  for (CUTSpool *pool : {source, target}) {
    poolDestroy(&pool);
  }
}

// An upper bound of 3 is tighter than 5: the cut is added, making two, and the existing one drops
// to 3 as well. Bounds of 5 and 7 bring nothing new. A global cut stays out even at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyCuts,
    ::testing::Values(CopyCase{"TighterSourceIsAddedAndTightens", 3.0, kCutScopeLocal, 2, 3.0},
                      CopyCase{"EqualSourceIsSkipped", 5.0, kCutScopeLocal, 1, 5.0},
                      CopyCase{"LooserSourceIsSkipped", 7.0, kCutScopeLocal, 1, 5.0},
                      CopyCase{"GlobalScopeIsNotCopied", 3.0, kCutScopeGlobal, 1, 5.0}),
    [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

TEST_F(NodeRowsTest, ContradictingPathBoundsReportTheDefinitionFailure) {
  define({1, 1});
  MINLPnode *root = makeNode(nullptr);
  MINLPnode *child = makeNode(root);
  child->debug = 1;
  // The branch asks for x0 in 12..15 while the model allows 10 at most, so the combined bounds are
  // empty and defining the subproblem must fail.
  NODEsetVarBranch(child, ctx, 0, kBranchUp, minlp->xLoBnds, minlp->xUpBnds, 12.0, 15.0, nullptr);
  EXPECT_EQ(NODEinitAppRelaxation(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, child, 0),
            OBX_RC_INFEASIBLE_VAR_BOUNDS);
  EXPECT_THAT(out.text,
              HasSubstr("ERROR: NODEinitAppRelaxation: OBX_init_problem failed with status=-205."));
}

TEST_F(NodeRowsTest, HqgRelaxationWithoutRowsFails) {
  define({1, 1});
  MINLPnode *root = makeNode(nullptr);
  MINLPlinCons *empty = MINLPlinConsCreate(2, 0, ctx);
  // Both row stores are empty, so the relaxation would have no rows. The builder must report this
  // and leave no sub-context behind on the node.
  EXPECT_EQ(NODEinitHQGRelaxation(ctx, empty, empty, minlp->xLoBnds, minlp->xUpBnds, root),
            OBX_RC_INTERNAL_ERROR);
  EXPECT_EQ(root->subContext, nullptr);
  MINLPlinConsFree(empty, ctx);
}

TEST_F(NodeRowsTest, HqgRelaxationHasTheObjectiveVariable) {
  define({1, 1});
  MINLPnode *root = makeNode(nullptr);
  MINLPlinCons *oa = MINLPlinConsCreate(2, 0, ctx);
  // The row is x0 + x1 - x2 <= 4. Column 2 lies beyond the two model variables and refers to the
  // objective variable that the builder appends.
  const double lo[1] = {-DBL_MAX}, up[1] = {4.0}, values[3] = {1.0, 1.0, -1.0};
  const int32_t rowIdx[3] = {0, 0, 0}, colIdx[3] = {0, 1, 2};
  MINLPlinConsAppend(1, lo, up, 3, rowIdx, colIdx, values, oa);
  ASSERT_EQ(NODEinitHQGRelaxation(ctx, oa, nullptr, minlp->xLoBnds, minlp->xUpBnds, root), 1);
  OBX_context *sub = root->subContext;
  EXPECT_EQ(sub->app_n, 3);
  EXPECT_EQ(sub->app_m, 1);
  // The objective may take negative values, so its variable must not get a finite lower bound.
  EXPECT_LE(sub->app_xLoBnds[2], -1e20);
  const double x[3] = {1.0, 2.0, 5.0};
  double obj = 0.0, c[1], objGrad[3], jacobian[3];
  ASSERT_EQ(minlpCallbackFC(EVALFC, 3, 1, 3, 0, x, nullptr, &obj, c, objGrad, jacobian, nullptr,
                            nullptr, root->evalData),
            0);
  // The objective is the value of x2, and the row gives 1 + 2 - 5 = -2.
  EXPECT_EQ(obj, 5.0);
  EXPECT_EQ(c[0], -2.0);
  // Only an EVALFC call has been made so far, so this callback is expected to fill the gradient
  // along with the values.
  EXPECT_EQ(std::vector<double>(objGrad, objGrad + 3), (std::vector<double>{0, 0, 1}));
  // The relaxation is linear, and a request for second derivatives is answered with an error code
  // rather than with zeros.
  EXPECT_EQ(minlpCallbackH(EVALH, 3, 1, 3, 0, x, nullptr, &obj, c, objGrad, jacobian, nullptr,
                           nullptr, root->evalData),
            -500);
  MINLPlinConsFree(oa, ctx);
}

TEST_F(NodeRowsTest, FixedIntegerProblemFixesOnlyIntegerVariables) {
  define({1, 0});
  MINLPnode *root = makeNode(nullptr);
  // The 99 belongs to a continuous variable and lies above its upper bound of 10. It must be
  // ignored, whereas the 4 becomes both bounds of x0.
  const int32_t values[2] = {4, 99};
  ASSERT_EQ(NODEinitAppFixedInt(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, values, root), 1);
  OBX_context *sub = root->subContext;
  EXPECT_EQ(sub->app_xLoBnds[0], 4.0);
  EXPECT_EQ(sub->app_xUpBnds[0], 4.0);
  EXPECT_EQ(sub->app_xLoBnds[1], 0.0);
  EXPECT_EQ(sub->app_xUpBnds[1], 10.0);
}

TEST_F(NodeRowsTest, StrongBranchingTightensTheCallersBounds) {
  define({1, 1});
  MINLPnode *root = makeNode(nullptr);
  MINLPnode *child = makeNode(root);
  NODEsetVarBranch(child, ctx, 1, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 3.0, nullptr);
  // Local copies, because the builder writes the tightened bounds back into the arrays it is
  // given.
  double lo[2] = {-HUGE_VAL, -1.0}, up[2] = {10.0, 10.0};
  ASSERT_EQ(NODEinitSBranch(ctx, nullptr, lo, up, child), 1);
  // The infinite lower bound comes back as the finite -DBL_MAX. For x1 the branch 0..3 is tighter
  // than -1..10 on both sides and replaces it.
  EXPECT_EQ(lo[0], -DBL_MAX);
  EXPECT_EQ(lo[1], 0.0);
  EXPECT_EQ(up[1], 3.0);
  EXPECT_EQ(child->strongBranch, 1);
}

// Bounds of a minimising tree: root 1.0, children as given.
TEST_F(NodeRowsTest, AllChildrenInfeasibleAtTheRootLeaveItsBound) {
  define({1});
  MINLPnode *root = makeNode(nullptr);
  NODEsetBound(root, 1.0);
  MINLPnode *a = makeNode(root);
  MINLPnode *b = makeNode(root);
  // makeNode put each child into the first slot in turn, so both slots are assigned again here.
  NODEsetChild1(a, root);
  NODEsetChild2(b, root);
  NODEsetWorstBound(a);
  NODEsetStatus(kNodeInfeasible, a, 0);
  NODEsetWorstBound(b);
  // With both children at the worst bound there is no useful minimum to pass up. The call returns
  // 0 and the root keeps 1.0.
  EXPECT_EQ(NODEpropagateBound(minlp, b), 0);
  EXPECT_EQ(NODEgetBound(root), 1.0);
}

TEST_F(NodeRowsTest, PropagationRaisesAncestorsToTheirChildrensBounds) {
  define({1});
  MINLPnode *root = makeNode(nullptr);
  NODEsetBound(root, 1.0);
  MINLPnode *mid = makeNode(root);
  NODEsetBound(mid, 1.5);
  MINLPnode *left = makeNode(mid);
  MINLPnode *middle = makeNode(mid);
  MINLPnode *right = makeNode(mid);
  // Gives the three siblings separate slots, as propagation needs to see all of them.
  NODEsetChild1(left, mid);
  NODEsetChild2(middle, mid);
  NODEsetChild3(right, mid);
  NODEsetBound(left, 4.0);
  NODEsetBound(middle, 2.5);
  NODEsetBound(right, 3.0);
  // The start is the child with bound 4, but a parent can rise no further than its weakest child:
  // min(4, 2.5, 3) = 2.5. This lifts mid from 1.5, and then the root from 1, as mid is its one
  // child.
  EXPECT_EQ(NODEpropagateBound(minlp, left), 1);
  EXPECT_EQ(NODEgetBound(mid), 2.5);
  EXPECT_EQ(NODEgetBound(root), 2.5);
}

TEST_F(NodeRowsTest, TheNinthBoundChangeGrowsTheListBy8) {
  define({1});
  MINLPnode *node = makeNode(nullptr);
  // Changes to the same variable and side are appended, not merged. The values run from 10 down to
  // 3 and fill the list exactly, which does not make it grow yet.
  for (int k = 0; k < 8; k++) NODEaddBoundChange(node, ctx, 0, kBoundSideUpper, 10.0 - k);
  EXPECT_EQ(node->boundChangeCapacity, 8);
  EXPECT_EQ(NODEaddBoundChange(node, ctx, 0, kBoundSideLower, 1.0), 1.0);
  EXPECT_EQ(node->boundChangeCapacity, 16);
  EXPECT_EQ(node->numBoundChanges, 9);
  // The eighth value, 10 - 7 = 3, must survive the move to the larger list.
  EXPECT_EQ(node->boundChangeValues[7], 3.0);
  EXPECT_EQ(node->boundChangeSides[8], kBoundSideLower);
}

TEST_F(NodeRowsTest, KeptPointComparesIntegerVariablesOnly) {
  define({1, 0});
  MINLPnode *node = makeNode(nullptr);
  const double kept[2] = {2.0, 0.5}, sameInt[2] = {2.0, 0.7}, otherInt[2] = {3.0, 0.5};
  // Before a point has been saved the comparison must report no match.
  EXPECT_EQ(NODEsameIntPoint(kept, ctx, node), 0);
  NODEsaveIntPoint(kept, ctx, node);
  // The points differ in the continuous variable alone, 0.7 against 0.5, and count as the same. A
  // change of x0 from 2 to 3 does not.
  EXPECT_EQ(NODEsameIntPoint(sameInt, ctx, node), 1);
  EXPECT_EQ(NODEsameIntPoint(otherInt, ctx, node), 0);
}

}  // namespace
