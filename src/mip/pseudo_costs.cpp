// Pseudo-cost records: creation, initialisation from the root gradient, observations, the
// average that stands in for unobserved directions, and the branching score.
#include "mip/pseudo_costs.h"

#include <math.h>
#include <string.h>

#include "core/memory.h"
#include "mip/node.h"
#include "mip/node_solve.h"

namespace {

// Learns, per variable and branching direction, how far the objective moves per unit of distance
// and turns that into a branching score. Each observation goes through addObservation into a sum,
// a count and their mean; recomputeAverage then spreads the mean of the observed costs over
// integer and binary directions that have none. The counts tell learnt entries from filled ones,
// so filled values do not flow back into the average.
bool isIntegerType(int32_t type) {
  return type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY;
}

void addObservation(MINLPpseudoCosts *psc, int32_t var, int32_t dir, double value) {
  double *sum = dir == kBranchDown ? psc->downSum : psc->upSum;
  int32_t *count = dir == kBranchDown ? psc->downCount : psc->upCount;
  double *cost = dir == kBranchDown ? psc->down : psc->up;
  sum[var] += value;
  count[var] += 1;
  // Values 3 and then 5 give a cost of 3, then 8 / 2 = 4. The first value replaces whatever the
  // gradient or the average had put there.
  cost[var] = count[var] == 1 ? value : sum[var] / count[var];
}

void recomputeAverage(MINLPpseudoCosts *psc) {
  double sum = 0.0;
  int32_t terms = 0;
  for (int32_t j = 0; j < psc->n; j++) {
    if (psc->downCount[j] > 0) {
      sum += psc->down[j];
      terms++;
    }
    if (psc->upCount[j] > 0) {
      sum += psc->up[j];
      terms++;
    }
  }
  // Without any observation the method returns before the fill, so the starting values from
  // PSCinitFromGradient stay in use.
  if (terms == 0) {
    psc->average = -1.0;
    return;
  }
  psc->average = sum / terms;
  // PSCobserve accepts a value of any sign, so the mean can be negative; it is then stored but not
  // spread.
  if (psc->average < 0.0) return;
  for (int32_t j = 0; j < psc->n; j++) {
    if (!isIntegerType(psc->varTypes[j])) continue;
    if (psc->downCount[j] == 0) psc->down[j] = psc->average;
    if (psc->upCount[j] == 0) psc->up[j] = psc->average;
  }
}

}  // namespace

MINLPpseudoCosts *PSCcreate(OBX_context *ctx) {
  MINLPpseudoCosts *psc = nullptr;
  allocMemory(ctx, &psc, sizeof(MINLPpseudoCosts));
  const int32_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  const uint64_t len = static_cast<uint64_t>(n);
  psc->n = n;
  psc->average = -1.0;
  allocIntArray(ctx, &psc->varTypes, len);
  allocDoubleArray(ctx, &psc->down, len);
  allocDoubleArray(ctx, &psc->up, len);
  allocDoubleArray(ctx, &psc->downSum, len);
  allocDoubleArray(ctx, &psc->upSum, len);
  allocIntArray(ctx, &psc->downCount, len);
  allocIntArray(ctx, &psc->upCount, len);
  if (n > 0 && ctx->app_varType) memcpy(psc->varTypes, ctx->app_varType, sizeof(int32_t) * len);
  return psc;
}

void PSCfree(MINLPpseudoCosts *psc, OBX_context *) {
  if (psc == nullptr) return;
  freeIntArray(&psc->varTypes);
  freeDoubleArray(&psc->down);
  freeDoubleArray(&psc->up);
  freeDoubleArray(&psc->downSum);
  freeDoubleArray(&psc->upSum);
  freeIntArray(&psc->downCount);
  freeIntArray(&psc->upCount);
  // This works on the local copy of the pointer; the caller's own pointer is left unchanged.
  freeMemory(&psc);
}

void PSCinitFromGradient(const double *objGrad, MINLPpseudoCosts *psc) {
  for (int32_t i = 0; i < psc->n; i++) {
    const double v = isIntegerType(psc->varTypes[i]) ? fabs(objGrad[i]) : -1.0;
    psc->down[i] = v;
    psc->up[i] = v;
  }
  psc->initialised = 1;
}

void PSCupdate(OBX_context *ctx, MINLPnode *node, MINLPpseudoCosts *psc) {
  const int32_t j = NODEbranchVar(node);
  const int32_t dir = NODEbranchDir(node);
  MINLPnode *parent = NODEgetParent(node);
  if (j >= 0 && (dir == kBranchDown || dir == kBranchUp) && parent && parent->hasSolution &&
      parent->solutionX && node->hasSolution) {
    // Objectives 10 at the parent and 13 at the child, with xp = 2.6 and a down branch to u = 2,
    // give 3 / 0.6 = 5 per unit.
    const double delta = fabs(NODEgetSolutionObj(node) - NODEgetSolutionObj(parent));
    const double xp = parent->solutionX[j];
    if (dir == kBranchDown) {
      const double u = NODEbranchUp(node);
      // A positive distance keeps the division valid, and a bound at or beyond bndrange counts as
      // infinite and yields no observation.
      if (xp - u > 0.0 && u < ctx->bndrange) addObservation(psc, j, dir, delta / (xp - u));
    } else {
      const double l = NODEbranchLo(node);
      if (l - xp > 0.0 && l > -ctx->bndrange) addObservation(psc, j, dir, delta / (l - xp));
    }
  }
  recomputeAverage(psc);
}

void PSCobserve(OBX_context *, int32_t var, int32_t dir, MINLPpseudoCosts *psc, double value) {
  addObservation(psc, var, dir, value);
  recomputeAverage(psc);
}

int32_t PSCcount(const MINLPpseudoCosts *psc, int32_t var, int32_t dir) {
  return dir == kBranchDown ? psc->downCount[var] : psc->upCount[var];
}

double PSCvalue(const MINLPpseudoCosts *psc, int32_t var, int32_t dir) {
  return dir == kBranchDown ? psc->down[var] : psc->up[var];
}

double PSCscore(const MINLPpseudoCosts *psc, int32_t var, double dUp, double dDown) {
  const double sDown = dDown * psc->down[var];
  const double sUp = dUp * psc->up[var];
  // The smaller side counts three times in effect when both are equal: 2.5 and 2.5 score 7.5,
  // while 1 and 4 score 6, so balanced variables win.
  return 2.0 * fmin(sDown, sUp) + fmax(sDown, sUp);
}
