// The l1 merit function phi(x) = f(x) + nu theta(x) of the active set, its models and predicted
// and actual reductions, the normal, Cauchy, trial and second-order-correction steps, step
// acceptance and the control of the two trust radii and the penalty parameter. Rows are
// oriented so that a row holds when >= 0 (equality rows, first, when = 0).
#pragma once

#include <stdint.h>

#include "core/context.h"

// Largest positive reduction a prediction is floored at outside EQP-only mode.
constexpr double kMinPrediction = 2.220446049250313e-16;

// hv = H v with the Hessian of the Lagrangian at the iterate and the row multipliers: 0, or 1
// when the product failed.
int32_t asHessVec(OBX_context *ctx, const double *v, double *hv);

// l = c + J d over the record's rows.
void asLinearizedRows(OBX_context *ctx, const double *d, double *l);

// theta of a row vector.
double asInfeasibility(OBX_context *ctx, const double *rows);

// nu (theta_old - theta_new) + f_old - f_new; *infeasReduction gets theta_old - theta_new.
double asActualReduction(int32_t numEq, int32_t numIneq, const double *cOld, const double *cNew,
                         double nu, double fOld, double fNew, double *infeasReduction);

// Predicted merit reduction of the step d (hd, l: n and rows work vectors): 0, or 1 when the
// Hessian-vector product failed. *linFeasible: theta(c + J d) <= 1e-6.
int32_t asPredictedReduction(OBX_context *ctx, int32_t n, double nu, const double *d,
                             const double *g, const double *c, double *pred, double *hd,
                             double *l, int32_t *linFeasible);

// Ratio of the actual to the predicted reduction (asAred, asPred) of an evaluated trial point:
// 1 for two negligible reductions and -1 for a prediction that is not positive; the budgets of
// both special cases are those of the whole solve. *smallStep is set when a tiny step near
// optimality that does not raise the merit is accepted in spite of its ratio.
double asStepRatio(OBX_context *ctx, int32_t *smallStep);

// Directional derivative of phi along d (jd gets J d).
double asMeritSlope(OBX_context *ctx, const double *d, double *jd, double nu);

// Linearized merit, quadratic model and linearized infeasibility of the step d: 0, or 1 when
// the Hessian-vector product failed.
int32_t asModelValues(OBX_context *ctx, const double *d, double nu, double *linModel,
                      double *quadModel, double *linInfeas);

// Minimum-norm step onto the linearized working set, cut to scale x delta (and to the bounds in
// EQP-only mode). Returns the factor applied.
double computeNormalStep(OBX_context *ctx, int32_t n, double scale, double delta, double *step,
                         double *norm, int32_t eqpOnly);

// Cauchy step along the LP step: 0, or 1 when the model evaluation or line search failed.
int32_t computeCauchyStep(OBX_context *ctx);

// Trial step of length alpha into d: alpha (dN + dEQP) in EQP-only mode (dN in dLp), else the
// Cauchy step plus the bound-clamped segment step.
void computeTrialStep(OBX_context *ctx, int32_t n, const double *x, const double *dEqp,
                      double alpha, double *d, const double *dLp, const double *dC,
                      const double *segment, int32_t eqpOnly);

// Rows outside the working set that the EQP point (eqpPointStep = dN + dEQP) leaves violated:
// their count, the largest violation and the step limit along the segment from rows at the
// Cauchy point (cauchyRows). lEqp and js are row work vectors.
int32_t asEqpPointCheck(OBX_context *ctx, const double *segment, const double *eqpPointStep,
                        const double *cauchyRows, double *lEqp, double *js, double *maxViol,
                        double *limit);

// Violation marks of the rows outside the working set at the linearized rows l.
void markViolatedRows(int32_t numEq, int32_t numIneq, const int32_t *conWorkSet, int32_t *marks,
                      const double *l, double tol);

// Second-order correction at the trial point (record's asXTrial, asConTrial) into corr: 0, or 1
// when the Hessian-vector product failed.
int32_t computeSocStep(OBX_context *ctx, double *corr);

// Makes the trial point the iterate.
void asAcceptStep(OBX_context *ctx);

// Trust radii after an accepted (1) or rejected (0) step.
void updateTrustRadii(OBX_context *ctx, int32_t accepted);

// Raises or lowers the penalty parameter on request; 1 when it changed (then Delta = 1 and
// Delta_LP = 0.8 / sqrt(n)).
int32_t activeSetUpdatePenalty(OBX_context *ctx);

// Delta = sqrt(n) delta (option), the MISQP radius floor(Delta), Delta_LP = 0.8 Delta / sqrt(n).
void resetTrustRadii(OBX_context *ctx);

// Scales a dense packed quasi-Newton matrix down to target / n; true when it scaled.
bool scaleQuasiNewtonMatrix(OBX_context *ctx, int32_t n, double *packed, double target);
