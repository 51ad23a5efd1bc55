// The node record: finishing a child, the bounds along the path, GUB implications of a fixing,
// the user's node callback and the dump.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>
#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "minlp_fixture.h"
#include "mip/gub.h"
#include "mip/tree.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

// Fixture with three binary variables and a depth-first tree. Each test calls make itself before
// touching tree or root. Both members are shortcuts into minlp->tree and are not released here.
class NodeTest : public MinlpTest {
 protected:
  void make(const std::vector<LinearRow> &rows = {}) {
    define({OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY}, rows);
    // The tree is created from the context, so the problem has to be defined first. It is stored
    // in minlp, where code that gets only the context or minlp can reach it.
    minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
    tree = minlp->tree;
    root = MINLPtreeRoot(tree);
  }
  MINLPtree *tree = nullptr;
  MINLPnode *root = nullptr;
};

TEST_F(NodeTest, FinishedChildIsRecordedInItsParentAndReset) {
  make();
  MINLPnode *first = MINLPtreeAddNode(tree, root, 0);
  MINLPnode *second = MINLPtreeAddNode(tree, root, 0);
  NODEsetChild1(first, root);
  NODEsetChild2(second, root);
  // Allocated by hand so that the test can see whether the reset keeps the array: the pointer
  // saved here is compared again after the node is finished.
  allocDoubleArray(ctx, &second->subX, 3);
  double *subX = second->subX;
  NODEsetStatus(kNodeInfeasible, second, 0);
  EXPECT_EQ(root->childStatus[1], kNodeInfeasible);
  // No bound was set on the second child, so the parent records -DBL_MAX, the value for no bound.
  EXPECT_EQ(root->childBound[1], -DBL_MAX);
  EXPECT_EQ(root->child2, nullptr);
  EXPECT_EQ(root->child1, first);
  // Finishing unlinks the child from its parent and marks the record unused, but the record stays
  // readable, with its id and its subX array in place.
  EXPECT_EQ(second->isUnused, 1);
  EXPECT_EQ(second->subX, subX);
  EXPECT_EQ(second->id, 1);
  // A finished child with a bound records it; branching (status 1) changes only the status.
  NODEsetBound(first, 4.5);
  // A branched node stays linked to its parent, which is why the same node can be given a final
  // status two lines further on.
  NODEsetStatus(kNodeBranched, first, 0);
  EXPECT_EQ(root->child1, first);
  NODEsetStatus(kNodeBoundNotGoodEnough, first, 0);
  EXPECT_EQ(root->childBound[0], 4.5);
  EXPECT_EQ(root->childStatus[0], kNodeBoundNotGoodEnough);
}

TEST_F(NodeTest, BoundsAlongThePath) {
  make();
  MINLPnode *parent = MINLPtreeAddNode(tree, root, 0);
  MINLPnode *node = MINLPtreeAddNode(tree, parent, 0);
  // The level counts the steps from the root: root 0, parent 1, node 2.
  EXPECT_EQ(node->level, 2);
  // Bound changes without a decision impose nothing.
  node->numBoundChanges = node->boundChangeCapacity = 1;
  // The change x1 <= 0 is written directly into the node's arrays, so count, capacity and all
  // three arrays have to agree on one entry.
  allocIntArray(ctx, &node->boundChangeVars, 1);
  allocIntArray(ctx, &node->boundChangeSides, 1);
  allocDoubleArray(ctx, &node->boundChangeValues, 1);
  node->boundChangeVars[0] = 1;
  node->boundChangeSides[0] = kBoundSideUpper;
  node->boundChangeValues[0] = 0.0;
  // DBL_MAX means that the path sets no limit. The effective bound then falls back on the
  // problem's own upper bound, 1.
  EXPECT_EQ(NODEupperBound(node, 1), DBL_MAX);
  EXPECT_EQ(NODEeffUpperBound(node, minlp->xUpBnds, 1), 1.0);
  // From here on the node's bound changes count, without any branching variable: the path's bound
  // for x1 drops from DBL_MAX to 0.
  NODEmarkBoundsOnly(node);
  EXPECT_EQ(NODEupperBound(node, 1), 0.0);
  EXPECT_EQ(NODEeffUpperBound(node, minlp->xUpBnds, 1), 0.0);
  // x1 is now confined to [0, 0], yet it does not count as fixed: a bound change alone is not a
  // fixing.
  EXPECT_EQ(NODEisVarFixed(node, 1), 0);
  ctx->mip_implications = 0;
  NODEsetVarBranch(parent, ctx, 0, kBranchUp, minlp->xLoBnds, minlp->xUpBnds, 1.0, 1.0, nullptr);
  // The fixing was made on the parent and is found from the node, so the query walks up the path.
  EXPECT_EQ(NODEisVarFixed(node, 0), 1);
  EXPECT_EQ(NODEeffLowerBound(node, minlp->xLoBnds, 0), 1.0);
  EXPECT_EQ(NODEbranchVar(parent), 0);
  // Unlike the queries for bounds and fixings, the branching variable and its bounds are those of
  // the node itself. Without a decision of its own it reports -1 and -DBL_MAX, although its parent
  // branched on x0.
  EXPECT_EQ(NODEbranchVar(node), -1);
  EXPECT_EQ(NODEbranchLo(node), -DBL_MAX);
}

// One branching on x0 in a problem whose only row is x0 + x1 + x2 <= 1, with rowLo as its lower
// side. Equal lo and up make the branching a fixing; fixings lists the implied (variable, value)
// pairs in the order the node stores them.
struct ImplicationCase {
  const char *name;
  double rowLo;  // 1: equality GUB, -inf: inequality GUB
  bool ancestorFixesX3;
  int implications;
  double lo, up;
  std::vector<std::pair<int, double>> fixings;
};

class GubImplicationTest : public MinlpParamTest<ImplicationCase> {
 protected:
  void TearDown() override {
    // The set was detected from the context, so it is released before the base class tears the
    // context down.
    GUBfree(gubSet);
    MinlpParamTest<ImplicationCase>::TearDown();
  }
  GUBset *gubSet = nullptr;
};

TEST_P(GubImplicationTest, Fixings) {
  const ImplicationCase &c = GetParam();
  define({OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY},
         {{{0, 1, 2}, {1.0, 1.0, 1.0}, c.rowLo, 1.0}});
  gubSet = GUBdetect(ctx);
  ASSERT_EQ(GUBcount(gubSet), 1);
  minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
  MINLPnode *parent = MINLPtreeAddNode(minlp->tree, MINLPtreeRoot(minlp->tree), 0);
  if (c.ancestorFixesX3) {
    // Implications are off for the ancestor, so it fixes only the variable at index 2. With them
    // on, its own branching could fix further members and blur what the tested node adds.
    ctx->mip_implications = 0;
    NODEsetVarBranch(parent, ctx, 2, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 0.0,
                     gubSet);
  }
  MINLPnode *node = MINLPtreeAddNode(minlp->tree, parent, 0);
  ctx->mip_implications = c.implications;
  // Any interval that does not start at 1 is passed as a down branch, including the [0, 1] of
  // NotAFixing.
  NODEsetVarBranch(node, ctx, 0, c.lo == 1.0 ? kBranchUp : kBranchDown, minlp->xLoBnds,
                   minlp->xUpBnds, c.lo, c.up, gubSet);
  // The decision itself is recorded in every case, also when nothing follows from it.
  EXPECT_EQ(node->decisionKind, kDecisionVariable);
  EXPECT_EQ(node->branchVar, 0);
  std::vector<std::pair<int, double>> got;
  for (int k = 0; k < node->numFixed; k++) got.emplace_back(node->fixedVars[k], node->fixedValues[k]);
  EXPECT_EQ(got, c.fixings);
}

constexpr double kNoLower = -1e20;

// With x0 = 1 the row is used up, so x1 and x2 must be 0. With x0 = 0 and x2 already 0, an
// equality leaves 1 for x1, whereas the inequality also allows a sum of 0 and implies nothing.
// With two members still free, either could take the 1, so nothing is fixed.
INSTANTIATE_TEST_SUITE_P(
    Table, GubImplicationTest,
    ::testing::Values(
        ImplicationCase{"OneFixesTheOthers", 1.0, false, 1, 1.0, 1.0, {{1, 0.0}, {2, 0.0}}},
        ImplicationCase{"OneSkipsAFixedMember", 1.0, true, 1, 1.0, 1.0, {{1, 0.0}}},
        ImplicationCase{"ZeroLeavesTheLastFreeMember", 1.0, true, 1, 0.0, 0.0, {{1, 1.0}}},
        ImplicationCase{"ZeroWithTwoFreeMembers", 1.0, false, 1, 0.0, 0.0, {}},
        ImplicationCase{"ZeroInAnInequality", kNoLower, true, 1, 0.0, 0.0, {}},
        ImplicationCase{"ImplicationsOff", 1.0, false, 0, 1.0, 1.0, {}},
        ImplicationCase{"NotAFixing", 1.0, false, 1, 0.0, 1.0, {}}),
    [](const ::testing::TestParamInfo<ImplicationCase> &info) { return info.param.name; });

TEST_F(NodeTest, GubSideOfTheNearestDecision) {
  make();
  MINLPnode *parent = MINLPtreeAddNode(tree, root, 0);
  const int zero[1] = {1};
  const int one[2] = {0, 2};
  NODEsetGubBranch(parent, ctx, 0, 0, 1, zero, 2, one);
  // The node has no decision of its own, so the answers below must come from its parent: x1 is on
  // side 0, x2 on side 1, and GUB 1, on which nobody branched, gives -1.
  MINLPnode *node = MINLPtreeAddNode(tree, parent, 0);
  EXPECT_EQ(NODEgubSide(node, 0, 1), 0);
  EXPECT_EQ(NODEgubSide(node, 0, 2), 1);
  EXPECT_EQ(NODEgubSide(node, 1, 2), -1);
}

// The user's node routine of the older interface: records what it got and returns result.
struct CallbackRecord {
  int result = 0;
  int calls = 0;
  double obj = 0.0;
  int n = -1;
};
// Shared by the tests and the routine, which ignores its user pointer. Each test that installs the
// routine assigns a fresh record first, so counts do not carry over.
CallbackRecord record;

int nodeRoutine(int request, int n, int, int, int, const double *, const double *, double *obj,
                double *, double *, double *, double *, double *, void *) {
  record.calls++;
  record.n = n;
  // The objective is read only for request 10 and a non-null pointer. Otherwise -1 is stored,
  // which no test takes for a real objective.
  record.obj = request == 10 && obj ? *obj : -1.0;
  return record.result;
}

struct CallbackCase {
  const char *name;
  int result;
  int code;
  const char *text;
};

class NodeCallbackTest : public MinlpParamTest<CallbackCase> {};

TEST_P(NodeCallbackTest, ResultOfTheUserRoutine) {
  const CallbackCase &c = GetParam();
  define({OBX_VARTYPE_BINARY});
  ctx->outlev = 1;
  ctx->mipNodeCallback = nodeRoutine;
  record = CallbackRecord{};
  record.result = c.result;
  // The gap test can publish before any node is selected: no node at all.
  EXPECT_EQ(NODEcallUserCallback(ctx, nullptr, nullptr), c.code);
  EXPECT_EQ(record.calls, 1);
  // The whole captured output is compared, so a successful call must print nothing at all.
  EXPECT_EQ(out.text, c.text);
  if (c.code != 0) {
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->returnCode, c.code);
  }
}

// A positive result such as 3 counts as success and becomes 0. The stop code -504 is passed on
// unchanged, while another negative result, here -7, is reported as -500 with the original number
// only in the message.
INSTANTIATE_TEST_SUITE_P(
    Results, NodeCallbackTest,
    ::testing::Values(CallbackCase{"Success", 3, 0, ""},
                      CallbackCase{"UserStop", -504, -504,
                                   "\nEXIT: User routine for node_callback returned -504.\n"},
                      CallbackCase{"Failure", -7, -500,
                                   "\nERROR: User routine for node_callback returned -7.\n"
                                   "       User's node operation apparently failed.\n"}),
    [](const ::testing::TestParamInfo<CallbackCase> &info) { return info.param.name; });

TEST_F(NodeTest, CallbackWithoutSubContextGetsTheStoredObjective) {
  make();
  ctx->mipNodeCallback = nodeRoutine;
  record = CallbackRecord{};
  MINLPnode *node = MINLPtreeAddNode(tree, root, 0);
  // The node was only added to the tree and never given a subproblem, so the objective has to come
  // from the solution stored in the node.
  node->hasSolution = 1;
  node->solutionObj = 12.5;
  EXPECT_EQ(NODEcallUserCallback(ctx, node, nullptr), 0);
  EXPECT_EQ(record.obj, 12.5);
  EXPECT_EQ(record.n, 3);
}

TEST_F(NodeTest, NoRoutineNoCall) {
  make();
  EXPECT_EQ(NODEcallUserCallback(ctx, root, nullptr), 0);
  ctx->newApi = 1;
  EXPECT_EQ(NODEcallUserCallback(ctx, root, nullptr), 0);
  // Put back before the fixture tears the context down, as the flag was switched by hand only for
  // the call above.
  ctx->newApi = 0;
}

TEST_F(NodeTest, PublishingCallsTheNodeRoutine) {
  make();
  ctx->mipNodeCallback = nodeRoutine;
  record = CallbackRecord{};
  record.result = -504;
  minlp->numNodes = 4;
  minlp->numSolves = 6;
  // The user's stop code reaches the caller, and the counters must have been copied to the context
  // all the same.
  EXPECT_EQ(MINLPpublishResults(minlp, nullptr), -504);
  EXPECT_EQ(ctx->mipNumNodes, 4);
  EXPECT_EQ(ctx->mipNumSolves, 6);
  EXPECT_EQ(ctx->mipHaveIncumbent, 0);
  EXPECT_EQ(ctx->mipRelaxationBnd, -DBL_MAX);
}

TEST_F(NodeTest, Dump) {
  make();
  MINLPnode *node = MINLPtreeAddNode(tree, root, 0);
  // With the first child linked, only children 2 and 3 can appear as NULL in the root's dump.
  NODEsetChild1(node, root);
  ctx->mip_implications = 0;
  NODEsetVarBranch(node, ctx, 1, kBranchDown, minlp->xLoBnds, minlp->xUpBnds, 0.0, 0.0, nullptr);
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  NODEdump(f, root, "");
  NODEdump(f, node, "The child");
  // Nothing below looks for this title; the call only has to cope with a null node.
  NODEdump(f, nullptr, "nothing");
  const std::string text = readAll(f);
  fclose(f);
  char rootLine[64];
  snprintf(rootLine, sizeof rootLine, "  Node address = %p.\n", static_cast<void *>(root));
  // Position 0 pins the header to the start of the file, and the address right after it shows that
  // an empty title adds no line.
  EXPECT_EQ(text.find("--- BEGIN DUMP of MINLP node -------------------------\n"
                      "  Node address"),
            0u);
  EXPECT_THAT(text, HasSubstr(rootLine));
  EXPECT_THAT(text, HasSubstr("  Node is unused = 0.\n"
                              "  Parent node is NULL (must be root node).\n"));
  EXPECT_THAT(text, HasSubstr("    Child 2 is NULL, status =  NONE (not defined yet)\n"
                              "    Child 3 is NULL, status =  NONE (not defined yet)\n"
                              "  Node status = NONE (not finished yet)\n"
                              "  Node level = 0\n"
                              "  Objective: MINIMIZE.\n"
                              "  Is current subproblem NLP (vs HQG LP) = -1.\n"
                              "  Relaxed subproblem solution not found yet.\n"
                              "  No relaxation bound yet.\n"
                              "  No branching decision defined.\n"
                              "---   END DUMP of MINLP node -------------------------\n"));
  EXPECT_THAT(text, HasSubstr("---   END DUMP of MINLP node -------------------------\n"
                              "--- BEGIN DUMP of MINLP node -------------------------\n"
                              "The child\n"));
  // A node with a parent also prints the parent's bound, here the unset -DBL_MAX written with 17
  // significant digits.
  EXPECT_THAT(text, HasSubstr("  No relaxation bound yet, parent bound = "
                              "-1.7976931348623157e+308\n"
                              "  Branching on var    0.0 <= x[1] <=    0.0\n"
                              "---   END DUMP"));
}

}  // namespace
