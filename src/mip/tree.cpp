// The node table of the serial methods: block allocation with slot reuse, the active list, node
// selection by depth first, best bound, their combination or the guide point, and the dump.
#include "mip/tree.h"

#include <float.h>
#include <math.h>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"

namespace {

// Keeps the nodes of one search tree in a table addressed by node number, and a separate stack of
// the numbers still waiting to be processed. MINLPtreeAddNode hands out a record,
// MINLPtreePushNode makes it active, and MINLPtreeSelectNode takes one off again by the tree's
// rule. Creating and activating are separate steps, so a node that is added but not pushed is not
// found by selection. All selection routines work on the same activeIds, activePrev, activeTop and
// numActive, which have to change together. The root has number -1 and lives outside the blocks.
constexpr int32_t kMaximize = 1;
constexpr int32_t kMaxNodes = 1000000000;
constexpr double kGuideKeyScale = 1000.0;

bool minimizing(const MINLPtree *tree) { return tree->sense != kMaximize; }

// The bound an active node is judged by: its own (or the neutral one), with only the parent
// consulted for a better value.
double effectiveBound(const MINLPtree *tree, const MINLPnode *node) {
  // A bound of plus or minus DBL_MAX gives way to the parent's bound. Otherwise the more
  // optimistic of the two counts: when minimising, a node at 5 under a parent at 3 is judged by 3.
  // Only one level up is consulted.
  double b = NODEgetBound(node);
  if (node->parent == nullptr) return b;
  const double p = NODEgetBound(node->parent);
  if (b == DBL_MAX || b == -DBL_MAX) return p;
  return minimizing(tree) ? (p < b ? p : b) : (p > b ? p : b);
}

// The comparison is strict, so a node whose bound equals the cutoff is pruned in either sense.
bool isKept(const MINLPtree *tree, double b, double cutoff) {
  return minimizing(tree) ? cutoff > b : b > cutoff;
}

// Removes active entry k; later entries move down by one.
void removeEntry(MINLPtree *tree, int32_t k) {
  // Moving the tail down keeps the push order that depth first relies on. Each moved entry gets
  // activePrev[j] = j - 1 again, since its old value referred to its former position.
  for (int32_t j = k; j + 1 < tree->activeTop; j++) {
    tree->activeIds[j] = tree->activeIds[j + 1];
    tree->activePrev[j] = j - 1;
  }
  tree->activeTop--;
  tree->numActive--;
}

// Pops from the top, so the node pushed last comes first. Pruned nodes leave the list for good and
// the loop goes on, until a node survives the cutoff or the list is empty.
MINLPnode *selectDepthFirst(MINLPtree *tree, double cutoff) {
  while (tree->activeTop > 0) {
    const int32_t k = tree->activeTop - 1;
    tree->activeTop--;
    // As activePrev[k] is k - 1, the new top is k again, the value the decrement already gave.
    // With k = 0 there is no predecessor to read, hence the test.
    if (tree->activeTop > 0) tree->activeTop = tree->activePrev[k] + 1;
    tree->numActive--;
    MINLPnode *node = MINLPtreeNode(tree, tree->activeIds[k]);
    const double b = effectiveBound(tree, node);
    if (isKept(tree, b, cutoff)) return node;
    if (tree->debug == 1 && tree->debugFile) {
      fprintf(tree->debugFile, "Select is pruning node %p, relax bound = %24.16e.\n",
              static_cast<void *>(node), b);
      fflush(tree->debugFile);
    }
  }
  return nullptr;
}

// Finds the best entry in a full scan and tests only that one against the cutoff: if it fails, all
// others fail too. In that case nullptr is returned while the entries stay in the list and in
// numActive.
MINLPnode *selectBestBound(MINLPtree *tree, double cutoff) {
  const bool min = minimizing(tree);
  double best = min ? DBL_MAX : -DBL_MAX;
  int32_t bestEntry = -1;
  // Scanning from the top with a strict comparison makes the most recently pushed node win among
  // equal bounds.
  for (int32_t k = tree->activeTop - 1; k >= 0; k--) {
    const double b = effectiveBound(tree, MINLPtreeNode(tree, tree->activeIds[k]));
    if (min ? b < best : b > best) {
      best = b;
      bestEntry = k;
    }
  }
  // Reached with an empty list, or when no entry has a bound better than the starting value of
  // plus or minus DBL_MAX.
  if (bestEntry < 0) return nullptr;
  if (min ? best >= cutoff : cutoff >= best) {
    if (tree->debug == 1 && tree->debugFile) {
      fprintf(tree->debugFile, "Select is pruning remaining nodes, best relax bound = %24.16e.\n",
              best);
      fflush(tree->debugFile);
    }
    return nullptr;
  }
  MINLPnode *node = MINLPtreeNode(tree, tree->activeIds[bestEntry]);
  removeEntry(tree, bestEntry);
  return node;
}

bool childrenAllBranched(const MINLPnode *p) {
  const MINLPnode *children[3] = {p->child1, p->child2, p->child3};
  for (const MINLPnode *c : children)
    if (c == nullptr || c->status != kNodeBranched) return false;
  return true;
}

// Takes the entry with the smallest scaled diveScore, whatever the objective sense, and only then
// checks its bound. A pruned node is already off the list, so each further pass has one entry less
// and the loop ends.
MINLPnode *selectGuided(MINLPtree *tree, double cutoff) {
  for (;;) {
    if (tree->activeTop <= 0) {
      logPrintf(tree->context, "dGuideBest: %e\n", DBL_MAX);
      return nullptr;
    }
    double best = DBL_MAX;
    int32_t bestEntry = tree->activeTop - 1;
    for (int32_t k = tree->activeTop - 1; k >= 0; k--) {
      const MINLPnode *node = MINLPtreeNode(tree, tree->activeIds[k]);
      // Rounding after scaling by 1000 makes scores that differ by less than about a thousandth
      // compare equal: 0.1232 and 0.1234 both give 123. The entry nearer the top then wins.
      const double key = round(kGuideKeyScale * node->diveScore);
      if (key < best) {
        best = key;
        bestEntry = k;
      }
    }
    logPrintf(tree->context, "dGuideBest: %e\n", best);
    MINLPnode *node = MINLPtreeNode(tree, tree->activeIds[bestEntry]);
    removeEntry(tree, bestEntry);
    if (isKept(tree, effectiveBound(tree, node), cutoff)) return node;
  }
}

const char *ruleName(int32_t rule) {
  switch (rule) {
    case kSelectAuto:
      return "AUTO";
    case kSelectDepthFirst:
      return "DEPTH FIRST";
    case kSelectBestBound:
      return "BEST BOUND";
    case kSelectCombination:
      return "COMBINATION_1";
    default:
      return "UNKNOWN!";
  }
}

}  // namespace

MINLPtree *MINLPtreeCreate(OBX_context *ctx, int32_t rule, int32_t debug, FILE *debugFile,
                           int32_t sense, int32_t outsub, int32_t shareRootSub, int32_t isLinear,
                           int32_t makePools) {
  MINLPtree *tree = nullptr;
  allocMemory(ctx, &tree, sizeof(MINLPtree));
  tree->context = ctx;
  tree->rule = rule;
  tree->debug = debug;
  tree->debugFile = debugFile;
  tree->sense = sense;
  tree->outsub = outsub;
  tree->shareRootSub = shareRootSub;
  tree->isLinear = isLinear;
  tree->numBlocks = 0;
  // The value -1 marks a table without blocks. MINLPtreeAddNode and MINLPtreeDump both test for
  // it, so it must not become 0 here.
  tree->numInLastBlock = -1;
  try {
    tree->root = NODEcreate(ctx, -1, debug, debugFile, isLinear);
    NODEinit(ctx, tree->root, nullptr, sense, outsub, makePools);
  } catch (const ErrorExit &) {
    // An error exit while the root is made releases the partly built tree before it travels on,
    // because the caller has not received a pointer to free.
    MINLPtreeFree(tree, makePools);
    throw;
  }
  return tree;
}

void MINLPtreeFree(MINLPtree *tree, int32_t freePools) {
  if (tree == nullptr) return;
  // The root owns its subproblem and is always freed with it. When the nodes borrow that
  // subproblem, freeSub is 0 for them, so it is not released a second time.
  NODEfree(tree->root, 1, freePools);
  const int32_t freeSub = tree->shareRootSub == 0 ? 1 : 0;
  for (int32_t b = 0; b < tree->numBlocks; b++) {
    MINLPnode **block = tree->nodeBlocks[b];
    if (block == nullptr) continue;
    // Runs over the whole block and not just numInLastBlock slots, so NODEfree is also called for
    // slots that hold no record yet.
    for (int32_t s = 0; s < kTreeBlockSize; s++) NODEfree(block[s], freeSub, freePools);
    freeMemory(&tree->nodeBlocks[b]);
  }
  freeIntArray(&tree->activeIds);
  freeIntArray(&tree->activePrev);
  freeMemory(&tree);
}

MINLPnode *MINLPtreeRoot(const MINLPtree *tree) { return tree->root; }

MINLPnode *MINLPtreeNode(const MINLPtree *tree, int32_t id) {
  if (id == -1) return tree->root;
  if (id < 0) return nullptr;
  // Block and slot follow from the number alone: 25003 lies in block 2, slot 5003. The numbering
  // in MINLPtreeAddNode must match this split.
  const int32_t b = id / kTreeBlockSize;
  if (b >= tree->numBlocks || tree->nodeBlocks[b] == nullptr) return nullptr;
  return tree->nodeBlocks[b][id % kTreeBlockSize];
}

MINLPnode *MINLPtreeAddNode(MINLPtree *tree, MINLPnode *parent, int32_t makePools) {
  OBX_context *ctx = tree->context;
  if (tree->numBlocks > 0 && tree->numInLastBlock > 0) {
    MINLPnode **last = tree->nodeBlocks[tree->numBlocks - 1];
    // Only the last block is searched for an unused record. Slots freed in earlier blocks are not
    // handed out again.
    for (int32_t s = 0; last && s < tree->numInLastBlock; s++) {
      if (last[s] && last[s]->isUnused == 1) {
        NODEinit(ctx, last[s], parent, tree->sense, tree->outsub, makePools);
        return last[s];
      }
    }
  }
  // -1 (no block yet) reads as a huge unsigned number: a new block is needed.
  if (static_cast<uint32_t>(tree->numInLastBlock) >= static_cast<uint32_t>(kTreeBlockSize)) {
    // 100000 blocks of 10000 slots give the 1000000000 nodes named in the message, so every node
    // number fits into int32_t.
    if (tree->numBlocks > 0 && tree->numBlocks >= kTreeMaxBlocks) {
      logPrintf(ctx, "ERROR: Too many nodes created, maximum number is %d.\n", kMaxNodes);
      errorExit(ctx, OBX_RC_OUT_OF_MEMORY);
    }
    allocMemory(ctx, &tree->nodeBlocks[tree->numBlocks], sizeof(MINLPnode *) * kTreeBlockSize);
    tree->numBlocks++;
    tree->numInLastBlock = 0;
  }
  MINLPnode **last = tree->nodeBlocks[tree->numBlocks - 1];
  const int32_t first = tree->numInLastBlock;
  // Records are created 100 at a time, and later calls pick the unused ones up through the search
  // above. The clamp keeps a batch inside its block should the sizes stop dividing evenly.
  int32_t end = first + kTreeNodeBatch;
  if (end > kTreeBlockSize) end = kTreeBlockSize;
  // Number of the block's first slot: with three blocks it is 20000, so slot 5 becomes node 20005.
  const int32_t base = (tree->numBlocks - 1) * kTreeBlockSize;
  for (int32_t s = first; s < end; s++)
    last[s] = NODEcreate(ctx, base + s, tree->debug, tree->debugFile, tree->isLinear);
  NODEinit(ctx, last[first], parent, tree->sense, tree->outsub, makePools);
  tree->numInLastBlock = end;
  return last[first];
}

void MINLPtreePushNode(MINLPnode *node, MINLPtree *tree) {
  // Capacity grows by a fixed 1000 entries. The earlier entries are still used afterwards, so
  // allocIntArray has to preserve them.
  if (tree->activeTop == tree->activeCapacity) {
    const uint64_t capacity = static_cast<uint64_t>(tree->activeCapacity) + kTreeActiveGrowth;
    allocIntArray(tree->context, &tree->activeIds, capacity);
    allocIntArray(tree->context, &tree->activePrev, capacity);
    tree->activeCapacity = static_cast<int32_t>(capacity);
  }
  tree->activeIds[tree->activeTop] = node->id;
  tree->activePrev[tree->activeTop] = tree->activeTop - 1;
  tree->activeTop++;
  tree->numActive++;
}

MINLPnode *MINLPtreeSelectNode(MINLPnode *current, MINLPtree *tree, double cutoff) {
  switch (tree->rule) {
    case kSelectDepthFirst:
      return selectDepthFirst(tree, cutoff);
    case kSelectBestBound:
      return selectBestBound(tree, cutoff);
    case kSelectCombination:
      // Switches to best bound once all three children of the parent of the last processed node
      // are branched; until then it dives depth first. At the start current is null, which also
      // means depth first.
      if (current && current->parent && childrenAllBranched(current->parent))
        return selectBestBound(tree, cutoff);
      return selectDepthFirst(tree, cutoff);
    case kSelectGuided:
      return selectGuided(tree, cutoff);
    // Covers kSelectAuto as well: the rule must be resolved before the tree is created, or no node
    // is ever selected.
    default:
      return nullptr;
  }
}

int32_t MINLPtreeNumActive(const MINLPtree *tree) { return tree->numActive; }

// Stores only the pointers. The subproblem still belongs to the root and goes away with it in
// MINLPtreeFree, so borrowed handles must not be used after that.
void MINLPtreeSaveRootSub(MINLPnode *root, MINLPtree *tree) {
  tree->rootSubContext = NODEgetSubproblem(
      root, &tree->rootEvalData, &tree->rootSubX, &tree->rootSubLambda, &tree->rootSubC,
      &tree->rootSubObjGrad, &tree->rootSubJac, &tree->rootSubHess, &tree->rootSubHessVec,
      &tree->rootEvalX, &tree->rootEvalLambda);
  tree->rootSubSaved = 1;
}

OBX_context *MINLPtreeRootSubContext(const MINLPtree *tree) { return tree->rootSubContext; }
NODEevalData *MINLPtreeRootEvalData(const MINLPtree *tree) { return tree->rootEvalData; }
double *MINLPtreeRootSubX(const MINLPtree *tree) { return tree->rootSubX; }
double *MINLPtreeRootSubLambda(const MINLPtree *tree) { return tree->rootSubLambda; }
double *MINLPtreeRootSubC(const MINLPtree *tree) { return tree->rootSubC; }
double *MINLPtreeRootSubObjGrad(const MINLPtree *tree) { return tree->rootSubObjGrad; }
double *MINLPtreeRootSubJac(const MINLPtree *tree) { return tree->rootSubJac; }
double *MINLPtreeRootSubHess(const MINLPtree *tree) { return tree->rootSubHess; }
double *MINLPtreeRootSubHessVec(const MINLPtree *tree) { return tree->rootSubHessVec; }
double *MINLPtreeRootEvalX(const MINLPtree *tree) { return tree->rootEvalX; }
double *MINLPtreeRootEvalLambda(const MINLPtree *tree) { return tree->rootEvalLambda; }

void MINLPtreeDump(FILE *f, const MINLPtree *tree, const char *title) {
  if (f == nullptr || tree == nullptr) return;
  fprintf(f, "--- BEGIN DUMP of MINLP tree -------------------------\n");
  if (title && title[0]) fprintf(f, "%s\n", title);
  fprintf(f, "  Select rule: %s (%d)\n", ruleName(tree->rule), tree->rule);
  if (tree->sense == 0)
    fprintf(f, "  Objective: MINIMIZE.\n");
  else if (tree->sense == kMaximize)
    fprintf(f, "  Objective: MAXIMIZE.\n");
  else
    fprintf(f, "  Objective: UNKNOWN! (%d)\n", tree->sense);
  int32_t inUse = 0;
  if (tree->numInLastBlock == -1) {
    fprintf(f, "  Number of allocated nodes = 0 + root\n");
  } else {
    // Full blocks count with 10000 each, the last one with its created records: three blocks with
    // 200 in the last give 20200.
    fprintf(f, "  Number of allocated nodes = %d + root\n",
            tree->numInLastBlock + tree->numBlocks * kTreeBlockSize - kTreeBlockSize);
    for (int32_t b = 0; b < tree->numBlocks; b++) {
      const MINLPnode *const *block = tree->nodeBlocks[b];
      if (block == nullptr) continue;
      const int32_t slots = b + 1 == tree->numBlocks ? tree->numInLastBlock : kTreeBlockSize;
      for (int32_t s = 0; s < slots; s++)
        if (block[s] && block[s]->isUnused == 0) inUse++;
    }
  }
  fprintf(f, "    Number allocated still in use = %d + root\n", inUse);
  fprintf(f, "  Number active nodes = %d\n", tree->numActive);
  fprintf(f, "  Depth-first active list:\n");
  fprintf(f, "    Number slots allocated = %d\n", tree->activeCapacity);
  fprintf(f, "    Next free slot         = %d\n", tree->activeTop);
  fprintf(f, "---   END DUMP of MINLP tree -------------------------\n");
  fflush(f);
}
