// The node table of the serial branch and bound and of HQG: node records handed out from blocks
// with reuse of freed slots, the list of active nodes, and node selection by rule with pruning
// against the incumbent. It also keeps the root's subproblem handles for nodes to borrow.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/node.h"

constexpr int32_t kTreeMaxBlocks = 100000;
constexpr int32_t kTreeBlockSize = 10000;
constexpr int32_t kTreeNodeBatch = 100;
constexpr int32_t kTreeActiveGrowth = 1000;

// Node selection rules (option mip_selectrule after AUTO resolution).
enum NodeSelectRule : int32_t {
  kSelectAuto = 0,
  kSelectDepthFirst = 1,
  kSelectBestBound = 2,
  kSelectCombination = 3,
  kSelectGuided = 4,
};

struct MINLPtree {
  OBX_context *context;
  // The root node's subproblem handles, in the order of NODEgetSubproblem.
  OBX_context *rootSubContext;
  NODEevalData *rootEvalData;
  double *rootSubX;
  double *rootSubLambda;
  double *rootSubC;
  double *rootSubObjGrad;
  double *rootSubJac;
  double *rootSubHess;
  double *rootSubHessVec;
  double *rootEvalX;
  double *rootEvalLambda;
  int32_t rootSubSaved;
  int32_t shareRootSub;  // nodes borrow the root's subproblem instead of owning one
  int32_t rule;          // NodeSelectRule
  int32_t debug;
  FILE *debugFile;
  int32_t outsub;
  int32_t sense;  // 0 minimize, 1 maximize
  int32_t isLinear;
  MINLPnode *root;  // node number -1
  MINLPnode **nodeBlocks[kTreeMaxBlocks];  // blocks of kTreeBlockSize node pointers
  int32_t numBlocks;
  int32_t numInLastBlock;  // records created in the last block; -1 before the first block
  int32_t numActive;
  int32_t *activeIds;   // node numbers of the active nodes, in push order
  int32_t *activePrev;  // activePrev[k] == k - 1
  int32_t activeTop;
  int32_t activeCapacity;
};

MINLPtree *MINLPtreeCreate(OBX_context *ctx, int32_t rule, int32_t debug, FILE *debugFile,
                           int32_t sense, int32_t outsub, int32_t shareRootSub, int32_t isLinear,
                           int32_t makePools);
// Frees every node (their subproblems too unless they are shared with the root), the blocks,
// the active list and the record; NULL does nothing.
void MINLPtreeFree(MINLPtree *tree, int32_t freePools);
MINLPnode *MINLPtreeRoot(const MINLPtree *tree);
// A node initialised as a child of parent (not yet active). A full table ends the solve through
// the error exit with -503.
MINLPnode *MINLPtreeAddNode(MINLPtree *tree, MINLPnode *parent, int32_t makePools);
void MINLPtreePushNode(MINLPnode *node, MINLPtree *tree);
// The next node to process, removed from the active list; NULL when none remains or every
// remaining node is pruned by cutoff. current is the node processed last (NULL at first).
MINLPnode *MINLPtreeSelectNode(MINLPnode *current, MINLPtree *tree, double cutoff);
int32_t MINLPtreeNumActive(const MINLPtree *tree);
// The node with number id (-1: the root); NULL for a number outside the table.
MINLPnode *MINLPtreeNode(const MINLPtree *tree, int32_t id);

void MINLPtreeSaveRootSub(MINLPnode *root, MINLPtree *tree);
OBX_context *MINLPtreeRootSubContext(const MINLPtree *tree);
NODEevalData *MINLPtreeRootEvalData(const MINLPtree *tree);
double *MINLPtreeRootSubX(const MINLPtree *tree);
double *MINLPtreeRootSubLambda(const MINLPtree *tree);
double *MINLPtreeRootSubC(const MINLPtree *tree);
double *MINLPtreeRootSubObjGrad(const MINLPtree *tree);
double *MINLPtreeRootSubJac(const MINLPtree *tree);
double *MINLPtreeRootSubHess(const MINLPtree *tree);
double *MINLPtreeRootSubHessVec(const MINLPtree *tree);
double *MINLPtreeRootEvalX(const MINLPtree *tree);
double *MINLPtreeRootEvalLambda(const MINLPtree *tree);

void MINLPtreeDump(FILE *file, const MINLPtree *tree, const char *title);
