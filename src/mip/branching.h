// Branching of the serial branch and bound: the choice of a GUB or of a variable by priorities
// or by rule, the split into child nodes, and strong branching, which solves trial children to
// feed the pseudo-costs and to tighten or close a node before it is branched.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/minlp.h"

struct MINLPnode;
struct MINLPpseudoCosts;

// States of strong branching at one node.
enum StrongBranchStep : int32_t {
  kSbPick = 0,
  kSbSetUp = 1,
  kSbSolve = 2,
  kSbFinished = 3,
};

struct NODEstrongBranchState {
  OBX_context *context;
  int32_t state;  // StrongBranchStep
  int32_t debug;
  FILE *debugFile;
  double parentObj;
  double *point;  // n: the node's stored relaxed solution
  int32_t boundsChanged;
  int32_t nodeInfeasible;
  double *scores;    // 2n: score of each (variable, direction) pair, -1 for no candidate
  int32_t *candVar;  // 2n
  int32_t *candDir;  // 2n: 1 down, 2 up
  int32_t *order;    // 2n: pairs by ascending score
  int32_t cursor;
  int32_t maxit;
  int32_t numEvaluated;
  int32_t candLimit;
  int32_t noImprove;
  int32_t noImproveLimit;
  double bestScore;
  double *lo;  // n: bounds of the trial child
  double *up;
};

// Value of mip_branchrule that the dive sub-solve uses.
constexpr int32_t kBranchRuleDive = 4;

// Creates the children of node at its relaxed solution x (none when nothing can be branched).
int NODEbranch(MINLPdata *minlp, const double *x, MINLPnode *node);
// 1 when two GUB children were created, 0 when GUB branching did not apply.
int NODEbranchOnGub(MINLPdata *minlp, const double *x, MINLPnode *node);
void NODEbranchOnVar(MINLPdata *minlp, int32_t var, MINLPnode *node, double value);

NODEstrongBranchState *SBcreate(OBX_context *ctx, int32_t debug, FILE *debugFile);
void SBfree(NODEstrongBranchState *sb);
// 1 with the candidate list of node built, 0 when the node holds no stored solution.
int SBprepare(MINLPpseudoCosts *psc, MINLPnode *node, NODEstrongBranchState *sb);
// One step: 0 to be called again (or a positive request code of the trial solve, which the next
// call repeats), -1 when strong branching at this node is over.
int NODEstrongBranch(NODEstrongBranchState *sb, MINLPdata *minlp, MINLPpseudoCosts *psc,
                     MINLPnode *node, MINLPlinCons *rowStore, double *x, double *lambda,
                     int evalStatus, double *obj, double *c, double *objGrad, double *jac,
                     double *hess, double *hessVec, void *userParams, double *absFeasErr,
                     double *relFeasErr, double *absOptErr, double *relOptErr);
void SBgetPoint(const NODEstrongBranchState *sb, double *x);
int32_t SBboundsChanged(const NODEstrongBranchState *sb);
int32_t SBnodeInfeasible(const NODEstrongBranchState *sb);
