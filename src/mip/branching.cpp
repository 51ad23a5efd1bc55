// Branching of the serial branch and bound and strong branching.
#include "mip/branching.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "core/memory.h"
#include "core/sort.h"
#include "core/vector.h"
#include "mip/gub.h"
#include "mip/minlp_log.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_solve.h"
#include "mip/pseudo_costs.h"
#include "mip/tree.h"

namespace {

// Pseudo-cost scoring and SBprepare test integrality with this fixed tolerance, while priorities
// and GUB sets use the context's mip_integer_tol, so one value can count as fractional in one
// place and as integral in another.
constexpr double kPseudoFracTol = 1e-4;
// Slack for rounding bounds and guide points to integers: ceil(3.000001 - 1e-5) is 3, so noise
// just above an integer does not push the result up to 4.
constexpr double kDiveBoundTol = 1e-5;
// Compared with hi - lo, so a range of up to nine integers, such as 0 to 8, is tried value by
// value.
constexpr int32_t kDiveEnumerateRange = 8;
// The test against it is strict: a set needs at least four counted members to be split.
constexpr int32_t kMinGubMembers = 3;
constexpr int32_t kNoImproveLimit = 4;

// Without a type array every variable counts as continuous, and the variable choices below, which
// all filter through isFree, find no candidate.
bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  if (ctx->app_varType == nullptr) return false;
  const int32_t t = ctx->app_varType[j];
  return t == OBX_VARTYPE_INTEGER || t == OBX_VARTYPE_BINARY;
}

bool isFree(const OBX_context *ctx, const MINLPnode *node, int32_t j) {
  return isIntegerVar(ctx, j) && !NODEisVarFixed(node, j);
}

bool fractional(double tol, double x) {
  int32_t k = 0;
  return isIntegral(&k, tol, x) == 0;
}

// A missing array reads as priority 0, which priorityChoice treats as no priority at all.
int32_t priorityOf(const OBX_context *ctx, int32_t j) {
  return ctx->app_branchPriorities ? ctx->app_branchPriorities[j] : 0;
}

bool havePriorities(const OBX_context *ctx) {
  return ctx->app_branchPriorityCount > 0 && ctx->app_branchPriorities != nullptr;
}

// Empty slots are skipped because a dive leaves out child 1 or child 2 when its range would be
// empty, and the two-way split sets no child 3.
void dumpChildren(const MINLPdata *minlp, const MINLPnode *node, const char *headline) {
  if (minlp->debug != 1 || minlp->debugFile == nullptr) return;
  fprintf(minlp->debugFile, "%s\n", headline);
  if (node->child1) NODEdump(minlp->debugFile, node->child1, "New child 1");
  if (node->child2) NODEdump(minlp->debugFile, node->child2, "New child 2");
  if (node->child3) NODEdump(minlp->debugFile, node->child3, "New child 3");
}

// Guide points of a dive: the context's stored points, else the root relaxation point.
double guideDistance(const MINLPdata *minlp, int32_t j, double h) {
  const OBX_context *ctx = minlp->context;
  if (ctx->mipNumNodeArrays > 0 && ctx->mipNodeArrays) {
    double d = 0.0;
    for (int32_t g = 0; g < ctx->mipNumNodeArrays; g++) d += fabs(ctx->mipNodeArrays[g][j] - h);
    return d;
  }
  return fabs(minlp->rootX[j] - h);
}

// The best target so far; var = -1 means none was accepted yet, and then the other fields carry no
// meaning.
struct DivePick {
  int32_t var = -1;
  int32_t type = 0;
  double target = 0.0;
  double dist = 0.0;
};

// Keeps h as the new best if it beats the current one. A value outside [lo, hi] is dropped, and so
// is zero, so a binary variable can only be offered at 1.
void offerTarget(const MINLPdata *minlp, int32_t j, int32_t type, double h, double lo, double hi,
                 DivePick *best) {
  if (h < lo || h > hi || h == 0.0) return;
  const double t = guideDistance(minlp, j, h);
  // A binary target replaces an integer one whatever the distances, and an integer target never
  // replaces a binary one. Within one type only a strictly smaller distance wins, so ties keep the
  // variable or value offered first.
  const bool take = best->var < 0 ||
                    (best->type == OBX_VARTYPE_INTEGER && type == OBX_VARTYPE_BINARY) ||
                    (best->type == type && t < best->dist);
  if (!take) return;
  best->var = j;
  best->type = type;
  best->target = h;
  best->dist = t;
}

// Scans the free variables and lets offerTarget keep the best pair of variable and integer value.
// It looks at bounds and guide points only, not at the relaxed solution of the node.
DivePick diveChoice(const MINLPdata *minlp, const MINLPnode *node) {
  const OBX_context *ctx = minlp->context;
  DivePick best;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isFree(ctx, node, j)) continue;
    const int32_t type = ctx->app_varType[j];
    const double lo = ceil(NODEeffLowerBound(node, minlp->xLoBnds, j) - kDiveBoundTol);
    const double hi = floor(NODEeffUpperBound(node, minlp->xUpBnds, j) + kDiveBoundTol);
    if (hi - lo <= kDiveEnumerateRange) {
      for (double h = lo; h <= hi; h += 1.0) offerTarget(minlp, j, type, h, lo, hi, &best);
      continue;
    }
    // A wide range is not enumerated. Only the integers around each guide point and the two ends
    // of the range are offered; a guide at 3.4 yields 4 and 3, and offerTarget drops those outside
    // the bounds.
    if (ctx->mipNumNodeArrays > 0 && ctx->mipNodeArrays) {
      for (int32_t g = 0; g < ctx->mipNumNodeArrays; g++) {
        const double p = ctx->mipNodeArrays[g][j];
        offerTarget(minlp, j, type, ceil(p - kDiveBoundTol), lo, hi, &best);
        offerTarget(minlp, j, type, floor(p + kDiveBoundTol), lo, hi, &best);
      }
    } else {
      const double p = minlp->rootX[j];
      offerTarget(minlp, j, type, ceil(p - kDiveBoundTol), lo, hi, &best);
      offerTarget(minlp, j, type, floor(p + kDiveBoundTol), lo, hi, &best);
    }
    // The ends give the variable a candidate even when every rounded guide point lies outside the
    // node's bounds, unless the end itself is zero.
    offerTarget(minlp, j, type, lo, lo, hi, &best);
    offerTarget(minlp, j, type, hi, lo, hi, &best);
  }
  return best;
}

// Creates the child and records its new range [lo, up], but neither links it to the parent nor
// pushes it. The caller has to do both, after setting any score the child needs.
MINLPnode *addVarChild(MINLPdata *minlp, MINLPnode *node, int32_t var, int32_t dir, double lo,
                       double up) {
  OBX_context *ctx = minlp->context;
  MINLPnode *child = MINLPtreeAddNode(minlp->tree, node, minlp->cutsActive);
  NODEsetVarBranch(child, ctx, var, dir, minlp->xLoBnds, minlp->xUpBnds, lo, up, ctx->gubSet);
  return child;
}

// Splits [a, b] around the target into up to three disjoint ranges. With a = 0, b = 5 and v = 2
// the children are [0, 1], [3, 5] and the fixed [2, 2]; with v = a there is no down child.
void branchDive(MINLPdata *minlp, MINLPnode *node, int32_t var, double v, double a, double b) {
  const double parentScore = NODEgetDiveScore(node);
  // The score accumulates along the path: the parent's score plus the guide distance of the
  // child's bound nearest to v. It is set before the push so that the node enters the tree with
  // its score in place.
  auto push = [&](MINLPnode *child, double bound) {
    NODEsetDiveScore(child, parentScore + guideDistance(minlp, var, bound));
    MINLPtreePushNode(child, minlp->tree);
  };
  if (a <= v - 1.0) {
    MINLPnode *child = addVarChild(minlp, node, var, kBranchDown, a, v - 1.0);
    NODEsetChild1(child, node);
    push(child, v - 1.0);
  }
  if (b >= v + 1.0) {
    MINLPnode *child = addVarChild(minlp, node, var, kBranchUp, v + 1.0, b);
    NODEsetChild2(child, node);
    push(child, v + 1.0);
  }
  MINLPnode *fixed = addVarChild(minlp, node, var, kBranchUp, v, v);
  NODEsetChild3(fixed, node);
  push(fixed, v);
}

// The fractional free variable of the highest pseudo-cost score, -1 when there is none.
int32_t pseudoCostChoice(const MINLPdata *minlp, const double *x, const MINLPnode *node) {
  const OBX_context *ctx = minlp->context;
  if (minlp->pseudoCosts == nullptr) return -1;
  int32_t best = -1;
  double bestScore = -1.0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isFree(ctx, node, j) || !fractional(kPseudoFracTol, x[j])) continue;
    const double s = PSCscore(minlp->pseudoCosts, j, ceil(x[j]) - x[j], x[j] - floor(x[j]));
    if (s > bestScore) {
      bestScore = s;
      best = j;
    }
  }
  return best;
}

// The measure is the distance to the nearer integer, so 2.5 scores 0.5 and 2.9 scores 0.1. An
// integral value scores 0 and still beats the initial -1, so a free variable is returned even if
// none is fractional; NODEbranchOnVar can split at such a value.
int32_t mostFractional(const OBX_context *ctx, const double *x, const MINLPnode *node) {
  int32_t best = -1;
  double bestFrac = -1.0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isFree(ctx, node, j)) continue;
    const double f = fmin(x[j] - floor(x[j]), ceil(x[j]) - x[j]);
    if (f > bestFrac) {
      bestFrac = f;
      best = j;
    }
  }
  return best;
}

// Only positive priorities compete, and on equal priority the lowest index wins. Returning -1
// hands the choice over to the branching rule.
int32_t priorityChoice(const OBX_context *ctx, const double *x, const MINLPnode *node) {
  if (!havePriorities(ctx)) return -1;
  int32_t best = -1;
  int32_t bestPriority = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const int32_t p = priorityOf(ctx, j);
    if (p <= 0 || !isFree(ctx, node, j) || !fractional(ctx->mip_integer_tol, x[j])) continue;
    if (p > bestPriority) {
      bestPriority = p;
      best = j;
    }
  }
  return best;
}

// The counting pass and the splitting pass below must use this same test, because the two lists
// are allocated from the count of the first pass.
bool gubMemberCounted(const MINLPnode *node, int32_t g, int32_t w) {
  return !NODEisVarFixed(node, w) && NODEgubSide(node, g, w) != 0;
}

}  // namespace

// Works in three steps: count members and fractional members per equality set, choose one set,
// then deal its members into two lists that define the children. Returning 0 leaves the node
// without children, so the caller can branch on a variable instead.
int NODEbranchOnGub(MINLPdata *minlp, const double *x, MINLPnode *node) {
  OBX_context *ctx = minlp->context;
  const GUBset *set = ctx->gubSet;
  if (ctx->mip_gub_branch == 0 || set == nullptr || GUBcount(set) == 0) return 0;
  FILE *dbg = minlp->debug == 1 ? minlp->debugFile : nullptr;
  const int32_t count = GUBcount(set);
  int32_t *members = nullptr;
  int32_t *fracs = nullptr;
  int32_t *maxPriority = nullptr;
  // The counters are incremented without being set first, so this code depends on allocIntArray
  // delivering zeroed arrays.
  allocIntArray(ctx, &members, static_cast<uint64_t>(count));
  allocIntArray(ctx, &fracs, static_cast<uint64_t>(count));
  allocIntArray(ctx, &maxPriority, static_cast<uint64_t>(count));
  const bool priorities = havePriorities(ctx);
  int32_t overallMax = 0;
  int32_t cursor = -1;
  for (int32_t g = GUBnext(set, &cursor); g >= 0; g = GUBnext(set, &cursor)) {
    if (dbg) fprintf(dbg, "TBD counting GUB %d\n", g);
    if (!GUBisEquality(set, g)) continue;
    int32_t mc = -1;
    for (int32_t w = GUBnextMember(set, g, &mc); w >= 0; w = GUBnextMember(set, g, &mc)) {
      if (dbg) fprintf(dbg, "TBD   testing var %d\n", w);
      if (!gubMemberCounted(node, g, w)) continue;
      if (dbg) fprintf(dbg, "TBD     yes its included (var %d)\n", w);
      members[g]++;
      if (!fractional(ctx->mip_integer_tol, x[w])) continue;
      fracs[g]++;
      if (priorities) {
        const int32_t p = priorityOf(ctx, w);
        if (p > maxPriority[g]) maxPriority[g] = p;
        if (p > overallMax) overallMax = p;
      }
    }
  }
  int32_t chosen = -1;
  for (int32_t g = 0; g < count; g++) {
    if (dbg)
      fprintf(dbg, "TBD considering GUB %d, num frac %d, length %d\n", g, fracs[g], members[g]);
    // Each list must receive one fractional member, so a set with fewer than two cannot be split
    // usefully.
    if (fracs[g] < 2) continue;
    if (chosen < 0) {
      chosen = g;
    } else if (overallMax <= 0) {
      if (members[g] > members[chosen] ||
          (members[g] == members[chosen] && fracs[g] > fracs[chosen]))
        chosen = g;
    } else if (maxPriority[g] > maxPriority[chosen]) {
      chosen = g;
    }
  }
  int result = 0;
  if (chosen >= 0 && members[chosen] > kMinGubMembers) {
    int32_t *listA = nullptr;
    int32_t *listB = nullptr;
    allocIntArray(ctx, &listA, static_cast<uint64_t>(members[chosen]));
    allocIntArray(ctx, &listB, static_cast<uint64_t>(members[chosen]));
    int32_t na = 0, nb = 0, fracSeen = 0;
    int32_t mc = -1;
    for (int32_t w = GUBnextMember(set, chosen, &mc); w >= 0; w = GUBnextMember(set, chosen, &mc)) {
      if (!gubMemberCounted(node, chosen, w)) continue;
      const bool frac = fractional(ctx->mip_integer_tol, x[w]);
      // The first fractional member goes to list A and the second to list B; all others go to the
      // shorter list, with A taking ties. For members 1 to 5 with 2 and 4 fractional, A becomes 1,
      // 2, 5 and B becomes 3, 4.
      if (frac && fracSeen == 0) {
        listA[na++] = w;
        fracSeen = 1;
      } else if (frac && fracSeen == 1) {
        listB[nb++] = w;
        fracSeen = 2;
      } else if (na <= nb) {
        listA[na++] = w;
      } else {
        listB[nb++] = w;
      }
    }
    const int32_t con = GUBconstraint(set, chosen);
    // Both children use the same two lists with their roles swapped. Child 2 is created and pushed
    // before child 1.
    MINLPnode *child2 = MINLPtreeAddNode(minlp->tree, node, minlp->cutsActive);
    NODEsetGubBranch(child2, ctx, chosen, con, nb, listB, na, listA);
    NODEsetChild2(child2, node);
    MINLPtreePushNode(child2, minlp->tree);
    MINLPnode *child1 = MINLPtreeAddNode(minlp->tree, node, minlp->cutsActive);
    NODEsetGubBranch(child1, ctx, chosen, con, na, listA, nb, listB);
    NODEsetChild1(child1, node);
    MINLPtreePushNode(child1, minlp->tree);
    freeIntArray(&listA);
    freeIntArray(&listB);
    dumpChildren(minlp, node, "Added two new child nodes using GUB rule.");
    result = 1;
  }
  freeIntArray(&members);
  freeIntArray(&fracs);
  freeIntArray(&maxPriority);
  return result;
}

// Splits the node's current range of var at value. A variable whose range is already a single
// point produces no children.
void NODEbranchOnVar(MINLPdata *minlp, int32_t var, MINLPnode *node, double value) {
  OBX_context *ctx = minlp->context;
  const double a = NODEeffLowerBound(node, minlp->xLoBnds, var);
  const double b = NODEeffUpperBound(node, minlp->xUpBnds, var);
  if (a == b) return;
  if (ctx->mip_branchrule == kBranchRuleDive) {
    branchDive(minlp, node, var, value, a, b);
  } else {
    double e = fmax(a, floor(value));
    double f = fmin(b, ceil(value));
    // An integral value gives e == f, and both children would contain it, so one side is moved by
    // one. For value 5 in [3, 7] the ranges become [3, 5] and [6, 7]; at the lower end 3 they are
    // [3, 3] and [4, 7]; at the upper end 7 they are [3, 6] and [7, 7].
    if (e == f) {
      if (e == a)
        f = e + 1.0;
      else if (f == b)
        e = e - 1.0;
      else
        f = f + 1.0;
      // With bounds less than one apart the step can leave the range, so both ends are brought
      // back inside: for value 0 in [0, 0.5], f goes to 1 and then back to 0.5.
      e = fmax(a, e);
      f = fmin(b, f);
    }
    // The setting changes only the order in which the children are created and pushed. Down stays
    // child 1 and up stays child 2 in both cases.
    if (ctx->mip_selectdir == 1) {
      MINLPnode *down = addVarChild(minlp, node, var, kBranchDown, a, e);
      NODEsetChild1(down, node);
      MINLPtreePushNode(down, minlp->tree);
      MINLPnode *up = addVarChild(minlp, node, var, kBranchUp, f, b);
      NODEsetChild2(up, node);
      MINLPtreePushNode(up, minlp->tree);
    } else {
      MINLPnode *up = addVarChild(minlp, node, var, kBranchUp, f, b);
      NODEsetChild2(up, node);
      MINLPtreePushNode(up, minlp->tree);
      MINLPnode *down = addVarChild(minlp, node, var, kBranchDown, a, e);
      NODEsetChild1(down, node);
      MINLPtreePushNode(down, minlp->tree);
    }
  }
  dumpChildren(minlp, node, "Added two new child nodes.");
}

// GUB sets come first, then user priorities, then the rule, and the first that yields a choice
// ends the search. The return value is 0 on every path, so callers learn about new children from
// the node or the tree.
int NODEbranch(MINLPdata *minlp, const double *x, MINLPnode *node) {
  OBX_context *ctx = minlp->context;
  if (NODEbranchOnGub(minlp, x, node) == 1) return 0;
  int32_t var = priorityChoice(ctx, x, node);
  if (var < 0) {
    const int32_t rule = ctx->mip_branchrule;
    if (rule == kBranchRuleDive) {
      const DivePick pick = diveChoice(minlp, node);
      if (pick.var >= 0) NODEbranchOnVar(minlp, pick.var, node, pick.target);
      return 0;
    }
    // Rules 2 and 3 use pseudo-costs. When these give no candidate, as with every other rule here,
    // the most fractional variable is taken.
    if (rule == 2 || rule == 3) var = pseudoCostChoice(minlp, x, node);
    if (var < 0) var = mostFractional(ctx, x, node);
  }
  if (var >= 0) NODEbranchOnVar(minlp, var, node, x[var]);
  return 0;
}

// ---- Strong branching ----

NODEstrongBranchState *SBcreate(OBX_context *ctx, int32_t debug, FILE *debugFile) {
  NODEstrongBranchState *sb = nullptr;
  allocMemory(ctx, &sb, sizeof(NODEstrongBranchState));
  const uint64_t n = static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0);
  sb->context = ctx;
  sb->debug = debug;
  sb->debugFile = debugFile;
  // A negative cursor makes NODEstrongBranch return -1 at once until SBprepare has built a
  // candidate list.
  sb->cursor = -1;
  sb->maxit = ctx->mip_strong_maxit;
  sb->candLimit = ctx->mip_strong_candlim;
  sb->noImproveLimit = kNoImproveLimit;
  sb->bestScore = -1.0;
  allocDoubleArray(ctx, &sb->point, n);
  // Variable i owns the pairs 2i for down and 2i + 1 for up, hence the doubled lengths.
  allocDoubleArray(ctx, &sb->scores, 2 * n);
  allocIntArray(ctx, &sb->candVar, 2 * n);
  allocIntArray(ctx, &sb->candDir, 2 * n);
  allocIntArray(ctx, &sb->order, 2 * n);
  allocDoubleArray(ctx, &sb->lo, n);
  allocDoubleArray(ctx, &sb->up, n);
  return sb;
}

// Accepts null. The pointer is passed by value, so the caller's copy is not reset and must not be
// used afterwards.
void SBfree(NODEstrongBranchState *sb) {
  if (sb == nullptr) return;
  freeDoubleArray(&sb->point);
  freeDoubleArray(&sb->scores);
  freeIntArray(&sb->candVar);
  freeIntArray(&sb->candDir);
  freeIntArray(&sb->order);
  freeDoubleArray(&sb->lo);
  freeDoubleArray(&sb->up);
  freeMemory(&sb);
}

int SBprepare(MINLPpseudoCosts *psc, MINLPnode *node, NODEstrongBranchState *sb) {
  OBX_context *ctx = sb->context;
  sb->boundsChanged = 0;
  sb->nodeInfeasible = 0;
  sb->parentObj = NODEgetSolutionObj(node);
  if (NODEgetSolution(node, sb->point) == 0) return 0;
  const int32_t n = ctx->app_n;
  for (int32_t i = 0; i < n; i++) {
    sb->candVar[2 * i] = i;
    sb->candDir[2 * i] = kBranchDown;
    sb->candVar[2 * i + 1] = i;
    sb->candDir[2 * i + 1] = kBranchUp;
    sb->scores[2 * i] = -1.0;
    sb->scores[2 * i + 1] = -1.0;
    const double p = sb->point[i];
    if (!isFree(ctx, node, i) || !fractional(kPseudoFracTol, p) || psc == nullptr) continue;
    const double score = PSCscore(psc, i, ceil(p) - p, p - floor(p));
    // Under rule 2 only directions without any observation become candidates, so a variable seen
    // in both directions is not tried again. The other rules try both directions of each
    // fractional free variable.
    if (ctx->mip_branchrule == 2) {
      if (PSCcount(psc, i, kBranchDown) == 0) sb->scores[2 * i] = score;
      if (PSCcount(psc, i, kBranchUp) == 0) sb->scores[2 * i + 1] = score;
    } else {
      sb->scores[2 * i] = score;
      sb->scores[2 * i + 1] = score;
    }
  }
  for (int32_t k = 0; k < 2 * n; k++) sb->order[k] = k;
  if (n > 0) {
    // Sort a copy of the scores so that scores[] stays indexed by pair.
    double *keys = nullptr;
    allocDoubleArray(ctx, &keys, static_cast<uint64_t>(2 * n));
    memcpy(keys, sb->scores, sizeof(double) * 2 * static_cast<size_t>(n));
    quickSortDoubleInt(keys, sb->order, 0, 2 * static_cast<int64_t>(n) - 1);
    freeDoubleArray(&keys);
  }
  // The sort is ascending, so walking down from the last entry visits the best pairs first and
  // reaches the -1 entries last.
  sb->cursor = 2 * n - 1;
  sb->numEvaluated = 0;
  sb->noImprove = 0;
  sb->bestScore = -1.0;
  sb->state = kSbPick;
  return 1;
}

// A state machine: one call normally picks a pair, sets up its trial bounds and solves it, then
// returns 0. The counters, the cursor and the node's bounds carry over to the next call.
int NODEstrongBranch(NODEstrongBranchState *sb, MINLPdata *minlp, MINLPpseudoCosts *psc,
                     MINLPnode *node, MINLPlinCons *rowStore, double *x, double *lambda,
                     int evalStatus, double *obj, double *c, double *objGrad, double *jac,
                     double *hess, double *hessVec, void *userParams, double *absFeasErr,
                     double *relFeasErr, double *absOptErr, double *relOptErr) {
  OBX_context *ctx = sb->context;
  if (ctx->mip_branchrule == 1 || sb->cursor < 0) return -1;
  auto finish = [sb]() {
    sb->state = kSbFinished;
    return -1;
  };
  for (;;) {
    switch (sb->state) {
      case kSbPick: {
        const int32_t pair = sb->order[sb->cursor];
        // The first negative score means no candidates remain, because the order is sorted. The
        // candidate limit counts variables, so it is doubled for the two directions.
        if (sb->scores[pair] < 0.0 || sb->numEvaluated >= 2 * sb->candLimit ||
            sb->noImprove >= sb->noImproveLimit)
          return finish();
        sb->state = kSbSetUp;
        break;
      }
      case kSbSetUp: {
        const int32_t pair = sb->order[sb->cursor];
        const int32_t j = sb->candVar[pair];
        const size_t bytes = sizeof(double) * static_cast<size_t>(ctx->app_n);
        memcpy(sb->lo, minlp->xLoBnds, bytes);
        memcpy(sb->up, minlp->xUpBnds, bytes);
        // The trial child rounds the stored point: from 2.3, down sets the upper bound to 2 and up
        // sets the lower bound to 3. The node's own bounds on j, including any tightened by
        // earlier trials, are then applied on top.
        if (sb->candDir[pair] == kBranchDown)
          sb->up[j] = fmin(sb->up[j], floor(sb->point[j]));
        else
          sb->lo[j] = fmax(sb->lo[j], ceil(sb->point[j]));
        sb->lo[j] = fmax(sb->lo[j], NODEeffLowerBound(node, minlp->xLoBnds, j));
        sb->up[j] = fmin(sb->up[j], NODEeffUpperBound(node, minlp->xUpBnds, j));
        if (sb->up[j] < sb->lo[j]) return finish();
        if (minlp->reuseSubContexts) NODEsetSubReused(node, 1);
        if (MINLPcheckSolveLimit(minlp, "BB strong branching MINLP(y_k)") < 0) return finish();
        if (NODEinitSBranch(ctx, rowStore, sb->lo, sb->up, node) < 0) return finish();
        sb->state = kSbSolve;
        break;
      }
      case kSbSolve: {
        const int32_t pair = sb->order[sb->cursor];
        const int32_t j = sb->candVar[pair];
        const int32_t dir = sb->candDir[pair];
        int32_t iters = 0;
        float evalTime = 0.0f;
        const int rc = NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                           hessVec, userParams, &iters, absFeasErr, relFeasErr,
                                           absOptErr, relOptErr, &evalTime);
        // A positive code leaves the state at kSbSolve, so the next call enters the solve again
        // for the same pair.
        if (rc > 0) return rc;
        MINLPrecordSolve(rc, minlp, node, iters, *obj, evalTime);
        const double p = sb->point[j];
        double score = -1.0;
        if (rc >= -199 && rc <= 0) {
          const double dUp = ceil(p) - p;
          const double dDown = p - floor(p);
          const double dist = dir == kBranchDown ? dDown : dUp;
          // The observation is the objective change per unit of distance: from 10 to 10.6 on a
          // down trial at 2.3 gives 0.6 / 0.3 = 2. It is stored before scoring so that the score
          // already reflects it.
          if (dist > 0.0 && psc) PSCobserve(ctx, j, dir, psc, fabs(*obj - sb->parentObj) / dist);
          if (psc) score = PSCscore(psc, j, dUp, dDown);
        } else if (rc >= -299 && rc <= -200) {
          NODEmarkBoundsOnly(node);
          if (dir == kBranchDown)
            NODEaddBoundChange(node, ctx, j, kBoundSideLower, ceil(p));
          else
            NODEaddBoundChange(node, ctx, j, kBoundSideUpper, floor(p));
          sb->boundsChanged = 1;
          if (NODEeffUpperBound(node, minlp->xUpBnds, j) <
              NODEeffLowerBound(node, minlp->xLoBnds, j)) {
            sb->nodeInfeasible = 1;
            return finish();
          }
        }
        sb->state = kSbPick;
        // Progress is judged only for variables observed in both directions. Trials of other
        // variables neither raise nor reset the no-improvement count.
        if (psc && PSCcount(psc, j, kBranchDown) > 0 && PSCcount(psc, j, kBranchUp) > 0) {
          if (score > sb->bestScore) {
            sb->bestScore = score;
            sb->noImprove = 0;
          } else {
            sb->noImprove++;
          }
        }
        sb->numEvaluated++;
        sb->cursor--;
        if (sb->cursor < 0) return finish();
        return 0;
      }
      default:
        return 0;
    }
  }
}

// x needs room for app_n values. The point is that of the last node for which SBprepare found a
// stored solution.
void SBgetPoint(const NODEstrongBranchState *sb, double *x) {
  memcpy(x, sb->point, sizeof(double) * static_cast<size_t>(sb->context->app_n));
}

int32_t SBboundsChanged(const NODEstrongBranchState *sb) { return sb->boundsChanged; }
int32_t SBnodeInfeasible(const NODEstrongBranchState *sb) { return sb->nodeInfeasible; }
