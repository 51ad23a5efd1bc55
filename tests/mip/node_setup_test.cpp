// The set-up of a node's sub-context: the options for each kind of subproblem, and a borrowed
// sub-context that keeps its problem and gets new bounds for a re-solve.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "minlp_fixture.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_subproblem.h"

namespace {

// One row of the test table. prepare runs on the node and the master context before
// NODEinitSubproblem builds the sub-context, so it can set flags on either; check then only reads
// the finished sub-context.
struct SetupCase {
  const char *name;
  int32_t isRoot;
  // The two root crossover cases sit on either side of a switch: 1000 + 1999 = 2999 still gives 5
  // for bar_maxcrossit, while 1000 + 2000 = 3000 leaves the user's 2.
  int32_t subM;  // with subN 1000
  std::function<void(MINLPnode *, OBX_context *)> prepare;
  std::function<void(const OBX_context *)> check;
};

class NodeSetup : public MinlpParamTest<SetupCase> {};

TEST_P(NodeSetup, OptionsOfTheSubContext) {
  const SetupCase &p = GetParam();
  define({1, 0});
  // These two values differ from the 5, 10, 0 and 1000 that the checks expect elsewhere, so a 2 or
  // a 7 found in the sub-context must have come from the master.
  ctx->bar_maxcrossit = 2;
  ctx->mip_strong_maxit = 7;
  MINLPnode *root = NODEcreate(ctx, -1, 0, nullptr, 0);
  NODEinit(ctx, root, nullptr, 0, 0, 0);
  MINLPnode *node = root;
  // A non-root case still needs the root, because the child is initialised with it as parent. In a
  // root case node and root are the same record.
  if (!p.isRoot) {
    node = NODEcreate(ctx, 1, 0, nullptr, 0);
    NODEinit(ctx, node, root, 0, 0, 0);
  }
  // Set before prepare runs, so that a case's own changes to the node come last.
  node->isNlp = 1;
  p.prepare(node, ctx);
  // The result must be 1 before going on, since check dereferences the sub-context that this call
  // builds.
  ASSERT_EQ(NODEinitSubproblem(ctx, 1000, p.subM, 10, 0, p.isRoot, node), 1);
  p.check(node->subContext);
  EXPECT_NE(node->subX, nullptr);
  EXPECT_EQ(node->subContext->mipOwnerNode, node);
  EXPECT_EQ(node->subContext->mipRootSub, p.isRoot);
  // The guard keeps a root case from freeing the same node twice. A child goes before the parent
  // it was initialised with.
  if (node != root) NODEfree(node, 1, 0);
  NODEfree(root, 1, 0);
}

// The prepare step of the cases that look at a node with no special flags.
void nothing(MINLPnode *, OBX_context *) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeSetup,
    ::testing::Values(
        SetupCase{"SmallRootCrossesOver", 1, 1999, nothing,
                  [](const OBX_context *s) { EXPECT_EQ(s->bar_maxcrossit, 5); }},
        SetupCase{"LargeRootKeepsTheUsersValue", 1, 2000, nothing,
                  [](const OBX_context *s) { EXPECT_EQ(s->bar_maxcrossit, 2); }},
        SetupCase{"LinearNodeCrossesOver", 0, 5000,
                  [](MINLPnode *n, OBX_context *) { n->isLinear = 1; },
                  [](const OBX_context *s) { EXPECT_EQ(s->bar_maxcrossit, 5); }},
        SetupCase{"NodeIsSilentWithoutOutsub", 0, 10, nothing,
                  [](const OBX_context *s) {
                    EXPECT_EQ(s->outlev, 0);
                    EXPECT_EQ(s->quietSetup, 1);
                  }},
        SetupCase{"RootKeepsItsOutputAtOutlevel3", 1, 10,
                  [](MINLPnode *, OBX_context *c) { c->mip_outlevel = 3; },
                  [](const OBX_context *s) {
                    // Only a positive level is required, so the case does not depend on which
                    // level the root gets.
                    EXPECT_GT(s->outlev, 0);
                    EXPECT_EQ(s->quietSetup, 0);
                  }},
        SetupCase{"NonlinearStrongBranching", 0, 10,
                  [](MINLPnode *n, OBX_context *) { n->strongBranch = 1; },
                  [](const OBX_context *s) {
                    // The master's mip_strong_maxit of 7 becomes the limit of the nonlinear
                    // iterations here, and the simplex limit stays 0. In the linear case below the
                    // 7 moves to simplex_maxit.
                    EXPECT_EQ(s->maxit, 7);
                    EXPECT_EQ(s->simplex_maxit, 0);
                  }},
        SetupCase{"LinearStrongBranching", 0, 10,
                  [](MINLPnode *n, OBX_context *) {
                    n->strongBranch = 1;
                    n->isLinear = 1;
                  },
                  [](const OBX_context *s) {
                    EXPECT_EQ(s->maxit, 10);
                    EXPECT_EQ(s->simplex_maxit, 7);
                  }},
        SetupCase{"Mpec", 0, 10, [](MINLPnode *n, OBX_context *) { n->mpec = 1; },
                  [](const OBX_context *s) {
                    // Multistart is switched on but held to a single solve. Like the feasibility
                    // pump, and unlike a plain relaxation, this sub-context gets no variable
                    // types.
                    EXPECT_EQ(s->convex, 0);
                    EXPECT_EQ(s->ms_enable, 1);
                    EXPECT_EQ(s->ms_maxsolves, 1);
                    EXPECT_EQ(s->maxit, 1000);
                    EXPECT_EQ(s->mipVarTypes, nullptr);
                  }},
        SetupCase{"FeasibilityPump", 0, 10, [](MINLPnode *n, OBX_context *) { n->feasPump = 1; },
                  [](const OBX_context *s) {
                    EXPECT_EQ(s->honorbnds, 1);
                    EXPECT_EQ(s->presolve, 0);
                    EXPECT_EQ(s->mipVarTypes, nullptr);
                  }},
        SetupCase{"RelaxationKeepsTheVariableTypes", 0, 10, nothing,
                  [](const OBX_context *s) {
                    // Must stop here on null, because the next line indexes the array. Entry 0 is
                    // the first variable given to define, the integer one.
                    ASSERT_NE(s->mipVarTypes, nullptr);
                    EXPECT_EQ(s->mipVarTypes[0], OBX_VARTYPE_INTEGER);
                    EXPECT_EQ(s->strat_warm_start, 0);
                  }},
        // A relaxation is re-solved under other nodes' bounds: presolve keeps to what holds
        // for all of them; with every integer fixed it may fix them too.
        SetupCase{"RelaxationPresolveIsLimited", 1, 10, nothing,
                  [](const OBX_context *s) {
                    EXPECT_EQ(s->nodePresolveLimited, 1);
                    EXPECT_EQ(s->nodeFixIntegers, 0);
                  }},
        SetupCase{"FixedIntegersMayBeFixedByPresolve", 0, 10,
                  [](MINLPnode *n, OBX_context *) { n->fixedInt = 1; },
                  [](const OBX_context *s) {
                    // The two flags are independent: permission to fix the integers comes on top
                    // of the limited presolve and does not lift it.
                    EXPECT_EQ(s->nodePresolveLimited, 1);
                    EXPECT_EQ(s->nodeFixIntegers, 1);
                  }}),
    [](const ::testing::TestParamInfo<SetupCase> &info) { return std::string(info.param.name); });

// A child that borrows the root's sub-context re-solves it with its own bounds.
TEST_F(MinlpTest, BorrowedSubContextGetsNewBoundsForAReSolve) {
  define({1, 1});
  MINLPnode *root = NODEcreate(ctx, -1, 0, nullptr, 0);
  NODEinit(ctx, root, nullptr, 0, 0, 0);
  // The root has to build its sub-context first, as the child borrows these very pointers below.
  ASSERT_EQ(NODEinitAppRelaxation(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, root, 0), 1);
  MINLPnode *child = NODEcreate(ctx, 1, 0, nullptr, 0);
  NODEinit(ctx, child, root, 0, 0, 0);
  // Branching down narrows x0 to [0, 3] and leaves x1 without a decision, so the bounds checked
  // below show one changed and one unchanged variable.
  NODEsetVarBranch(child, ctx, 0, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 3.0,
                   nullptr);
  NODEborrowSubproblem(root->subContext, root->evalData, root->subX, root->subLambda, root->subC,
                       root->subObjGrad, root->subJac, root->subHess, root->subHessVec,
                       root->evalX, root->evalLambda, child);
  // The child already holds a sub-context at this point, so the same call that built the root's
  // must now reuse it; the pointer comparisons below would fail if it made a new one.
  ASSERT_EQ(NODEinitAppRelaxation(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, child, 0), 1);
  OBX_context *sub = child->subContext;
  EXPECT_EQ(sub, root->subContext);
  EXPECT_EQ(child->subX, root->subX);
  // The child's branch cuts the upper bound of x0 to 3, while x1 keeps the 10 of the master's
  // problem.
  EXPECT_EQ(sub->app_xUpBnds[0], 3.0);
  EXPECT_EQ(sub->app_xUpBnds[1], 10.0);
  EXPECT_EQ(sub->resolveMode, 2);
  // Cleared before either node is freed, because child and root point to the same sub-context and
  // the same subX.
  NODEclearSubproblem(ctx, child, 0);
  NODEfree(child, 1, 0);
  NODEfree(root, 1, 0);
}

}  // namespace
