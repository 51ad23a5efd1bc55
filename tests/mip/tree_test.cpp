// The node table: block allocation and slot reuse, selection by every rule with pruning, the
// exhausted table and the dump.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "minlp_fixture.h"
#include "mip/tree.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

// No tree exists after SetUp, only a problem with two binary variables. Each test has to call make
// with its rule before it touches tree or root, which are null until then.
class TreeTest : public MinlpTest {
 protected:
  void SetUp() override {
    MinlpTest::SetUp();
    define({OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY});
  }
  // Stores the tree in minlp->tree as well as in the fixture. Sense 0 minimises and 1 maximises.
  void make(int rule, int sense = 0) {
    minlp->tree = MINLPtreeCreate(ctx, rule, 0, nullptr, sense, 0, 0, 1, 0);
    tree = minlp->tree;
    root = MINLPtreeRoot(tree);
  }
  // Hangs a new node below the root. NAN is the one value that fails bound == bound, so child(NAN)
  // gives a node with no bound of its own, which selection then judges by the root's bound.
  MINLPnode *child(double bound, bool push = true) {
    MINLPnode *node = MINLPtreeAddNode(tree, root, 0);
    if (bound == bound) NODEsetBound(node, bound);
    if (push) MINLPtreePushNode(node, tree);
    return node;
  }

  MINLPtree *tree = nullptr;
  MINLPnode *root = nullptr;
};

// The root has id -1 and lies outside the blocks, so ids count from 0. Despite its name,
// numInLastBlock grows by whole blocks: -1 before the first node, 100 from id 0 to id 99, then 200
// once id 100 opens the second block.
TEST_F(TreeTest, NodesComeInBatchesOfOneHundred) {
  make(kSelectDepthFirst);
  EXPECT_EQ(tree->numInLastBlock, -1);
  EXPECT_EQ(root->id, -1);
  MINLPnode *first = MINLPtreeAddNode(tree, root, 0);
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(first->parent, root);
  EXPECT_EQ(first->level, 1);
  EXPECT_EQ(tree->numBlocks, 1);
  EXPECT_EQ(tree->numInLastBlock, 100);
  for (int k = 1; k < 100; k++) EXPECT_EQ(MINLPtreeAddNode(tree, root, 0)->id, k);
  EXPECT_EQ(tree->numInLastBlock, 100);
  EXPECT_EQ(MINLPtreeAddNode(tree, root, 0)->id, 100);
  EXPECT_EQ(tree->numInLastBlock, 200);
  EXPECT_EQ(MINLPtreeNode(tree, 100)->id, 100);
}

// Ids 0 to 2 are taken and id 1 is given up by linking it as a child and marking it infeasible.
// The next request gets that same slot back; the one after finds no free slot and goes on at id 3.
TEST_F(TreeTest, ResetSlotInTheLastBlockIsReusedFirst) {
  make(kSelectDepthFirst);
  MINLPtreeAddNode(tree, root, 0);
  MINLPnode *second = MINLPtreeAddNode(tree, root, 0);
  MINLPtreeAddNode(tree, root, 0);
  NODEsetChild1(second, root);
  NODEsetStatus(kNodeInfeasible, second, 0);
  EXPECT_EQ(MINLPtreeAddNode(tree, root, 0), second);
  EXPECT_EQ(second->isUnused, 0);
  EXPECT_EQ(MINLPtreeAddNode(tree, root, 0)->id, 3);
}

// The loop runs once more than a block holds, so its last node opens the second block while slot 5
// lies in the first. Giving up slot 5 does not bring it back: the next id simply follows the last
// one.
TEST_F(TreeTest, SlotsOfEarlierBlocksAreNotReused) {
  make(kSelectDepthFirst);
  MINLPnode *early = nullptr;
  for (int k = 0; k <= kTreeBlockSize; k++) {
    MINLPnode *node = MINLPtreeAddNode(tree, root, 0);
    if (k == 5) early = node;
  }
  NODEsetChild1(early, root);
  NODEsetStatus(kNodeInfeasible, early, 0);
  EXPECT_EQ(MINLPtreeAddNode(tree, root, 0)->id, kTreeBlockSize + 1);
}

// Fills the table by setting the counters instead of allocating the nodes. The lambda's 0 would
// come back if the call returned normally, so -503 shows that it left through the error exit.
TEST_F(TreeTest, ExhaustedTableEndsTheSolve) {
  make(kSelectDepthFirst);
  ctx->outlev = 1;
  tree->numBlocks = kTreeMaxBlocks;
  tree->numInLastBlock = kTreeBlockSize;
  const int code = guardedCall(ctx, [&] {
    MINLPtreeAddNode(tree, root, 0);
    return 0;
  });
  // No block was really allocated, so the count must return to 0 before anything relies on it to
  // walk the table.
  tree->numBlocks = 0;
  EXPECT_EQ(code, -503);
  EXPECT_EQ(ctx->returnCode, -503);
  EXPECT_THAT(out.text, HasSubstr("ERROR: Too many nodes created, maximum number is 1000000000.\n"));
}

TEST_F(TreeTest, DepthFirstReturnsTheLastPushedAndPrunes) {
  make(kSelectDepthFirst);
  NODEsetBound(root, 1.0);
  // Equal bounds leave the push order alone to decide, so down comes out before up.
  MINLPnode *up = child(2.0);
  MINLPnode *down = child(2.0);
  EXPECT_EQ(MINLPtreeNumActive(tree), 2);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), down);
  EXPECT_EQ(MINLPtreeSelectNode(down, tree, DBL_MAX), up);
  EXPECT_EQ(MINLPtreeSelectNode(up, tree, DBL_MAX), nullptr);
  // A node judged by bound 1 is pruned at cutoff 1 and the next one is taken.
  MINLPnode *kept = child(NAN);
  child(NAN);
  NODEsetBound(root, 1.0);
  root->hasBound = 1;
  // Both nodes inherit bound 1, which is no better than cutoff 1. This rule takes pruned entries
  // off the active list, hence the count of 0; the node itself survives, so kept can be pushed
  // again and passes at cutoff 1.5.
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, 1.0), nullptr);
  EXPECT_EQ(MINLPtreeNumActive(tree), 0);
  MINLPtreePushNode(kept, tree);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, 1.5), kept);
}

TEST_F(TreeTest, BestBoundTiesGoToTheLaterEntry) {
  make(kSelectBestBound);
  NODEsetBound(root, 10.0);  // the parent's value is consulted: it must not hide the children's
  child(5.0);
  child(3.0);
  MINLPnode *later = child(3.0);
  MINLPnode *last = child(4.0);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), later);
  EXPECT_EQ(MINLPtreeNumActive(tree), 3);
  EXPECT_EQ(tree->activeTop, 3);
  // Taking id 2 out of the middle closes the gap: id 3 moves from position 3 to 2, and each entry
  // links to the one before it, with -1 at the first.
  for (int k = 0; k < tree->activeTop; k++) EXPECT_EQ(tree->activePrev[k], k - 1);
  EXPECT_EQ(tree->activeIds[2], last->id);
}

// A bound equal to the cutoff is not good enough to select, but unlike depth first this rule
// leaves the rejected entries on the list. A null result therefore does not mean that the list is
// empty.
TEST_F(TreeTest, BestBoundEqualToCutoffKeepsTheEntries) {
  make(kSelectBestBound);
  NODEsetBound(root, 10.0);
  child(3.0);
  child(4.0);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, 3.0), nullptr);
  EXPECT_EQ(MINLPtreeNumActive(tree), 2);
}

// With sense 1 the largest bound wins, and the cutoff that rejects nothing becomes -DBL_MAX.
TEST_F(TreeTest, BestBoundMaximising) {
  make(kSelectBestBound, 1);
  NODEsetBound(root, -10.0);
  child(3.0);
  MINLPnode *best = child(5.0);
  child(4.0);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, -DBL_MAX), best);
}

// The child takes over bound 2, so cutoff 2 rejects it and 2.5 accepts it. The second call can
// still find it because the first left it on the list.
TEST_F(TreeTest, ChildWithoutBoundIsJudgedByItsParent) {
  make(kSelectBestBound);
  NODEsetBound(root, 2.0);
  child(NAN);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, 2.0), nullptr);
  EXPECT_NE(MINLPtreeSelectNode(nullptr, tree, 2.5), nullptr);
}

// Both child links of the root are filled by branched nodes, and c is pushed after them without
// such a link. Selection from a then returns c, the last one pushed.
TEST_F(TreeTest, CombinationWithTwoWayBranchingIsDepthFirst) {
  make(kSelectCombination);
  NODEsetBound(root, 0.0);
  MINLPnode *a = child(0.0);
  MINLPnode *b = child(0.0);
  NODEsetChild1(a, root);
  NODEsetChild2(b, root);
  a->status = b->status = kNodeBranched;
  MINLPnode *c = child(0.0);
  EXPECT_EQ(MINLPtreeSelectNode(a, tree, DBL_MAX), c);
}

TEST_F(TreeTest, RuleZeroSelectsNothing) {
  make(kSelectAuto);
  child(1.0);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), nullptr);
  EXPECT_EQ(MINLPtreeNumActive(tree), 1);
}

// Scores are compared as whole thousandths: 0.0025 gives 2.5 and 0.0031 gives 3.1, both rounded to
// 3, and the tie goes to the later push. Each call prints its best key at output level 1; the
// third finds no entry and prints the starting value, DBL_MAX.
TEST_F(TreeTest, GuidedRuleTakesTheSmallestRoundedScore) {
  make(kSelectGuided);
  ctx->outlev = 1;
  MINLPnode *a = child(NAN);
  MINLPnode *b = child(NAN);
  NODEsetDiveScore(a, 0.0025);  // key 3 (a half rounds away from zero)
  NODEsetDiveScore(b, 0.0031);  // key 3
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), b);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), a);
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), nullptr);
  EXPECT_EQ(out.text,
            "dGuideBest: 3.000000e+00\ndGuideBest: 3.000000e+00\ndGuideBest: 1.797693e+308\n");
}

TEST_F(TreeTest, GuidedOutputFollowsTheOutputLevel) {
  make(kSelectGuided);
  ctx->outlev = 0;
  EXPECT_EQ(MINLPtreeSelectNode(nullptr, tree, DBL_MAX), nullptr);
  EXPECT_EQ(out.text, "");
}

// The name becomes the suffix of the test, so it must be unique and made of letters, digits or
// underscores. The line is the expected rule text without its newline.
struct DumpCase {
  const char *name;
  int rule;
  const char *line;
};

class TreeDumpTest : public MinlpParamTest<DumpCase> {};

TEST_P(TreeDumpTest, NamesTheRule) {
  define({OBX_VARTYPE_BINARY});
  minlp->tree = MINLPtreeCreate(ctx, GetParam().rule, 0, nullptr, 0, 0, 0, 1, 0);
  // The node is added but not pushed, which is why the dump shows 100 allocated and 1 in use, yet
  // 0 active and no slots in the active list.
  MINLPtreeAddNode(minlp->tree, MINLPtreeRoot(minlp->tree), 0);
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  MINLPtreeDump(f, minlp->tree, "Finished optimizing");
  const std::string text = readAll(f);
  fclose(f);
  EXPECT_EQ(text, std::string("--- BEGIN DUMP of MINLP tree -------------------------\n"
                              "Finished optimizing\n") +
                      GetParam().line +
                      "\n  Objective: MINIMIZE.\n"
                      "  Number of allocated nodes = 100 + root\n"
                      "    Number allocated still in use = 1 + root\n"
                      "  Number active nodes = 0\n"
                      "  Depth-first active list:\n"
                      "    Number slots allocated = 0\n"
                      "    Next free slot         = 0\n"
                      "---   END DUMP of MINLP tree -------------------------\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TreeDumpTest,
    ::testing::Values(DumpCase{"Auto", 0, "  Select rule: AUTO (0)"},
                      DumpCase{"DepthFirst", 1, "  Select rule: DEPTH FIRST (1)"},
                      DumpCase{"BestBound", 2, "  Select rule: BEST BOUND (2)"},
                      DumpCase{"Combination", 3, "  Select rule: COMBINATION_1 (3)"},
                      DumpCase{"Guided", 4, "  Select rule: UNKNOWN! (4)"}),
    [](const ::testing::TestParamInfo<DumpCase> &info) { return info.param.name; });

}  // namespace
