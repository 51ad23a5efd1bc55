// Pseudo-costs of the serial branch and bound: per variable and direction the average objective
// change per unit of branching distance, learnt from solved children and strong-branching trials.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct MINLPnode;

struct MINLPpseudoCosts {
  int32_t n;
  int32_t *varTypes;  // n: the master's variable types
  int32_t initialised;
  double *down;
  double *up;
  double *downSum;
  double *upSum;
  int32_t *downCount;
  int32_t *upCount;
  double average;  // of all observed pseudo-costs; -1 while there is none
};

MINLPpseudoCosts *PSCcreate(OBX_context *ctx);
void PSCfree(MINLPpseudoCosts *psc, OBX_context *ctx);
// Both pseudo-costs of every integer and binary variable become |objGrad[i]|, -1 for the others.
void PSCinitFromGradient(const double *objGrad, MINLPpseudoCosts *psc);
// One observation from a solved child of a variable branch (nothing without one); the average is
// recomputed in every case.
void PSCupdate(OBX_context *ctx, MINLPnode *node, MINLPpseudoCosts *psc);
void PSCobserve(OBX_context *ctx, int32_t var, int32_t dir, MINLPpseudoCosts *psc, double value);
int32_t PSCcount(const MINLPpseudoCosts *psc, int32_t var, int32_t dir);
double PSCvalue(const MINLPpseudoCosts *psc, int32_t var, int32_t dir);
// 2 min(sDown, sUp) + max(sDown, sUp) with sDown = dDown·down[var], sUp = dUp·up[var].
double PSCscore(const MINLPpseudoCosts *psc, int32_t var, double dUp, double dDown);
