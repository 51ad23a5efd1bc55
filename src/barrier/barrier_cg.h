// The trust-region CG step of the interior-point method: the normal step that reduces the
// linearized constraint violation, the tangential step by projected conjugate gradients (or from
// one KKT solve after a direct step), and the cut of the combined step of the alternative rule.
// Also the elastic mode and feasibility-phase entry points that the main loop calls.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Normal-step kinds (normalStepKind).
enum NormalStepKind : int32_t {
  kNormalUnknown = 0,
  kNormalZero = 1,        // c = 0 or no descent direction
  kNormalZeroFallback = 2,  // nothing reduced the linearized violation
  kNormalCauchy = 3,
  kNormalCauchyCut = 4,
  kNormalCauchyFallback = 5,
  kNormalDogleg = 6,
  kNormalDoglegCut = 7,
  kNormalNewton = 8,
  kNormalNewtonScaled = 10,
};

// Number of doubles of cgStepWork for the current layout.
int64_t cgStepWorkSize(const OBX_context *ctx);

// v = Jᵀr and w = −J v over the barrier Jacobian with the rows that the step must keep cleared
// in w before the sign change (rows kept feasible in feasible mode, rows of honoured bounds and
// the bounds of the elastic variables).
void normalStepRowProduct(OBX_context *ctx, const double *r, double *w, double *v, int32_t maskRows);

// Mode 0: the normal step into cgNormalStep with normalStepNormSq, cred, linConsResNorm and
// normalStepKind. Mode 1 (complementarity pairs with switching enabled): the same rule with the
// pair-product sum (compValue, gradient compGrad) as one more row, into scratch vectors; only
// compViolRef and compViolNew, the combined violation before and after its step, are kept.
// 0, or -1 when a solve failed (returnCode set).
int barrierNormalStep(OBX_context *ctx, int32_t mode);
// The normal step of the alternative rule (no slack safeguard).
int barrierNormalStepAlt(OBX_context *ctx);
// Shortens d = v + t so that the slack entries stay above −tau; alpha receives the fraction.
void barrierAltStepCut(OBX_context *ctx, double *alpha, double *d, double *v, double *t,
                       double *vNormSq, double *cred, double *work);

// The tangential step into cgTangentialStep (and barDlambda on the KKT-solve path): 0, or 1 when
// a Hessian-vector product or the projected CG failed or the time limit was hit (returnCode set).
int barrierCGStep(OBX_context *ctx);

// Update of the elastic weight *P and the objective weight *W after an accepted step, with the
// entry into and exit from the infeasibility mode (x: the barrier point).
void updateElasticPenalty(OBX_context *ctx, const double *x, double *P, double *W);
// Feasibility-phase switching: 1 when the phase is to change.
int feasSwitchTest(OBX_context *ctx);
void enterFeasPhase(OBX_context *ctx);
void leaveFeasPhase(OBX_context *ctx);
// barX of the first run in the feasibility phase (from proxCenter) and of the optimality run
// after it (from feasSavedPoint), over the start values barrier initialization has set.
void feasRunStartPoint(OBX_context *ctx);
void optRunStartPoint(OBX_context *ctx);
int feasExitTest(OBX_context *ctx);
void origConsResidual(OBX_context *ctx);
void linOrigResidual(OBX_context *ctx);
