// The QP subproblem of an SQP iteration, solved by an inner instance of the solver: the QP
// (linear objective g, Hessian H, the LP's rows and column bounds) is built through the public
// model interface with evaluation callbacks that read the outer context, solved, and its
// solution and multipliers handed back. A new-point callback of the inner solve regularizes
// H on the fly when the inner algorithm meets negative curvature.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "ombrix.h"

// Diagonal value given to the QP Hessian for every column after the first n (elastic columns),
// and the shift of the kept Hessian block.
constexpr double kQpHessShift = 1e-8;

// What the inner solve's callbacks read: the outer context, its debug and outlev, the QP's sizes,
// objective, rows and Hessian (0-based upper triangle, values updated by the new-point callback).
struct QpCallbackData {
  OBX_context *outer;
  int32_t debug;
  int32_t outlev;
  int32_t cleared;
  int32_t nq;
  int32_t mq;
  const double *g;
  int64_t nnzA;
  const int32_t *aRows;
  const int32_t *aCols;
  const double *aVals;
  int64_t nnzH;
  const int32_t *hRows;
  const int32_t *hCols;
  double *hVals;
  const double *hBase;  // kept Hessian block values of the first hBaseNnz entries
  int64_t hBaseNnz;
};

// Solves min g'd + 1/2 d'Hd over the LP's columns and rows with an inner instance. solver is 1
// (the only code). x: start point in, solution out (nq). Multipliers come back with the sign of
// the LP layer (the inner values negated); every status entry (nq + mq) becomes 3. Returns the
// inner solve's code, -600 when the inner context cannot be made, or the code of the failing
// model-building call.
int32_t solveSqpQpSubproblem(OBX_context *ctx, int32_t solver, int32_t nq, int32_t mq,
                             const double *g, const double *colLo, const double *colUp,
                             const double *rowLo, const double *rowUp, int64_t nnzA,
                             const int32_t *aRows, const int32_t *aCols, const double *aVals,
                             int64_t nnzH, const int32_t *hRows, const int32_t *hCols,
                             const double *hVals, int32_t *status, int32_t *iterations,
                             double *x, double *rowMult, double *colMult);

// The QP Hessian in coordinate form: the kept Hessian block (hessNnz entries, 0-based), then a
// diagonal entry kQpHessShift for each column from n to nq - 1; total = hessNnz + nq - n.
void buildQpHessian(OBX_context *ctx, int32_t n, int64_t hessNnz, const int32_t *kktRows,
                    const int32_t *kktCols, const double *kktVals, int32_t nq, int64_t total,
                    int32_t *rows, int32_t *cols, double *vals);

// The inner context with the outer settings that matter copied and the fixed settings of a QP
// solve (output discarded); NULL when it cannot be made.
OBX_context *setupSqpInnerContext(OBX_context *ctx, QpCallbackData *data);

// Evaluation and new-point callbacks of the inner solve.
int callbackEvalFC(OB_context *inner, EvalCallback *cb, const EvalRequest *request,
                   EvalResult *result, void *userParams);
int callbackEvalGA(OB_context *inner, EvalCallback *cb, const EvalRequest *request,
                   EvalResult *result, void *userParams);
int callbackEvalH(OB_context *inner, EvalCallback *cb, const EvalRequest *request,
                  EvalResult *result, void *userParams);
int sqpNewPointRegularize(OB_context *inner, const double *x, const double *lambda,
                          void *userParams);
