// State of the active-set (SLQP/SQP) algorithm that its LP layer and working set share: one
// owned record hanging off the context (ctx->activeSet), zero-filled at creation, released with
// the solve memory. Fields keep the names the algorithm's documentation gives them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct ClpModelHandle;

// LP status codes of the LP layer, common to all engines.
enum LpStatus : int32_t {
  kLpOptimal = 0,
  kLpDualInfeasible = 1,
  kLpLimit = 2,
  kLpError = 3,
  kLpInfeasible = 4,
  kLpUnbounded = 5,
};

// Stored basis statuses of the LP layer (lpBasis).
enum LpBasisStatus : int32_t {
  kLpAtLower = 0,
  kLpAtUpper = 1,
  kLpSuperbasic = 2,
  kLpBasic = 3,
};

// Penalty modes of the LP subproblem.
enum LpPenaltyMode : int32_t {
  kPenaltyNone = 0,
  kPenaltyAllRows = 1,
  kPenaltyNonlinearRows = 2,
};

struct ActiveSetState {
  // ---- Rows and the data of the current iterate (written by the main loop) ----
  int32_t asNumRows;      // equality rows first, then asNumIneqRows inequality rows
  int32_t asNumIneqRows;
  int32_t asNumLpRows;
  int32_t *asRowCon;      // per row: internal constraint it linearises, -1 for none of its own
  double *asCon;          // per row: its value at the iterate
  double *asX;            // n: the iterate
  double *asGrad;         // n: objective gradient
  double *asLambda;       // asNumRows row multipliers, then n bound multipliers
  int64_t asJacNnzAlloc;  // row Jacobian entries, 1-based (row, column), column after column
  int32_t *asJacRows;
  int32_t *asJacCols;
  double *asJacVals;
  int32_t *asConRow;      // per constraint: 1-based first row, 0 for none
  int64_t *asColStarts;   // n + 1: 1-based starts of the row Jacobian's columns
  int32_t *asColCounts;   // per variable: row Jacobian entries
  int32_t *asRowCounts;   // per row: Jacobian entries of its constraint
  int32_t *asColFill;     // per variable: entries placed so far (reset for each pass)
  int32_t *asViolMarks;   // per row: violation mark of the penalty model (+1/-1, 0)
  double asGradMax;       // largest gradient magnitude at the iterate
  int32_t asGradEvaluated; // first derivatives were evaluated in this run (an LP keeps them)
  int32_t asHessEvaluated; // the stored Hessian was evaluated in this run
  int32_t isSqpInnerQp;   // this context solves an SQP QP subproblem for an outer one
  double *asLastStep;     // n: the accepted step of the last iteration (quasi-Newton updates)
  double *asPlainMult;    // m + n: plain and LP-dual constraint multipliers of the conversions
  double *asLpDualMult;
  double asInfeas;        // l1 infeasibility at the iterate
  double asLpTrustRadius; // Delta_LP
  double asTrustRadius;
  double asMisqpRadius;   // radius of integer variables in MISQP
  int32_t asSqpStep;      // the iteration solves an SQP QP
  int32_t asEqpOnly;      // no LP subproblem this iteration (crossover)
  int32_t asIterDone;
  int32_t asCrossoverIters;

  // ---- Working set ----
  int32_t *asConWorkSet;  // per row: 0 or its 1-based position
  int32_t *asBndWorkSet;  // per variable: -1/+1 lower/upper, -2/+2 fixed, 0 none
  int32_t *asLpMarks;     // per variable: +1/-1 column left at its upper/lower box bound, else 0
  double *asLinCon;       // per row: c + J dLP
  int32_t asNumActiveEq;
  int32_t asNumActiveIneq;
  int32_t asNumActiveBnds;
  int32_t asWorkSetSize;
  int32_t asWorkSetChanges;
  int32_t asDegenerateCount;
  int32_t asUnchangedIters;
  int32_t *asWsJacRows;   // working-set matrix, 1-based (position, variable)
  int32_t *asWsJacCols;
  double *asWsJacVals;
  int64_t asWsJacNnz;
  int64_t asWsJacCapacity;

  // ---- Augmented and KKT systems of the active set ----
  int32_t asLinsolverId;    // solver code of both systems
  int32_t asAugDim;         // n + asWorkSetSize (the reduced count in reduced mode)
  int64_t asAugCapacity;    // entry capacity M_A of the augmented matrix
  int64_t asKktCapacity;    // entry capacity M_K of the KKT matrix
  int64_t asAugNnz;
  int32_t *asAugRows;       // 1-based upper-triangle coordinates and values
  int32_t *asAugCols;
  int64_t *asAugCols64;     // row-compressed form: column indexes and row pointers
  int64_t *asAugRowStart;
  double *asAugVals;
  int32_t asKktDim;
  int64_t asKktNnz;
  int64_t asKktHessNnz;     // entries of the Hessian part
  int32_t asKktZeroBased;   // the Hessian part is 0-based
  int32_t *asKktRows;
  int32_t *asKktCols;
  int64_t *asKktCols64;
  int64_t *asKktRowStart;
  double *asKktVals;
  int32_t *asNoHessDiag;    // per variable: 1 when the Hessian pattern has no diagonal entry
  int32_t asAugRegRequest;  // the next assembly regularizes (set by a singular factorization)
  int32_t asKktRegRequest;
  int32_t asAugReduced;     // reduce flag of the last assembly
  int64_t asKktNegEig;      // negative eigenvalues of the last KKT factorization
  double asKktShift;        // Hessian shift of the current KKT trial
  double *asRefineRhs;      // refinement: saved right-hand side, accumulated and best solution
  double *asRefineX;
  double *asRefineBest;
  int64_t asRefineCapacity;
  double *asSortVals;       // row sort scratch of the row-compressed form
  int64_t *asSortCols;
  int64_t asSortCapacity;
  double *asQrMatrix;       // dense A^T (n x mW, column-major) and its QR data
  double *asQrTau;
  int32_t *asQrPivots;
  int32_t *asQrPivotsInv;
  double *asQrQ;
  double *asQrWork;
  int32_t asQrWorkLength;
  int32_t asQrRank;
  double asQrTol;

  // ---- LP subproblem ----
  int32_t asPenaltyMode;
  int32_t asNumEqElastic;   // elastic pairs (equality rows)
  int32_t asNumIneqElastic; // elastic singles (inequality rows)
  int32_t asNumLpCols;
  int64_t asLpNnz;
  int32_t *lpColCounts;     // per column: entries
  int64_t *lpColStarts;     // asNumLpCols + 1
  int64_t *lpColFill;
  int32_t *lpRowIndex;      // per element: 0-based row
  int32_t *lpColIndex;      // per element: 0-based column
  double *lpValues;
  double *lpColLower;
  double *lpColUpper;
  double *lpObjective;
  double *lpRowLower;
  double *lpRowUpper;
  int32_t *lpBasis;         // asNumLpCols column statuses, then asNumLpRows row statuses
  double *lpRowDuals;
  double *lpReducedCosts;
  double *asLpSol;          // column values of the last LP
  int32_t lpStatus;
  double lpObjValue;
  int32_t lpIters;          // iterations of the last engine solve
  int64_t lpColCapacity;    // allocated LP columns, rows and elements (mode 1 sizes)
  int64_t lpRowCapacity;
  int64_t lpNnzCapacity;
  int32_t *lpColStarts32;   // Clp's 32-bit copy of the column starts
  int32_t *lpAppendStarts;  // rows appended to a kept model: starts, columns, values
  int32_t *lpAppendCols;
  double *lpAppendVals;
  double *guessKeys;        // lpBasisGuess: ratios and variables
  int32_t *guessVars;
  double *guessGrad;
  ClpModelHandle *clpModel;

  // ---- CPLEX and XPRESS engines: environments and problems (first: LP subproblem, second: the
  // LP of the final multipliers), created by the set-up, and the engines' work arrays ----
  void *cplexEnv[2];
  void *cplexLp[2];
  void *xpressProb[2];
  int32_t xpressStarted;     // XPRSinit succeeded for this record
  int32_t *lpIndexList;      // 0, 1, 2, ... up to max(rows, columns)
  char *lpRowSense;          // per LP row: 'E' or 'G'
  char *lpBoundType;         // per step column: 'L' or 'U'
  double *lpRangeValues;     // per LP row
  double *lpRowSlack;        // per LP row
  int64_t lpEngineColCapacity;
  int64_t lpEngineRowCapacity;

  // ---- LP phase and dispatch state ----
  int32_t lpReloadModel;     // the next solve loads the whole LP (mode 0)
  int32_t lpRowsChanged;
  int32_t lpResolve;
  int32_t lpUnbounded;
  int32_t lpFeasState;       // 1 normal LP, 2 feasibility LP
  int32_t lpPhaseSolves;
  int32_t lpPhaseIters;
  int32_t lpPhaseEngineSolves;
  int32_t sqpDispatchCount;
  int32_t sqpQpResult;
  int32_t lpCauchyTrials;
  double radiusRatio;
  double lpInfeasReductionMax;
  double lpInfeasZero;
  int32_t steerCase;
  int32_t locallyInfeasible;
  int32_t parametricOn;
  int32_t radiusTrialOn;
  int32_t lpSolvedThisIter;
};

// The record of ctx, created zero-filled on first use (out-of-memory exit on failure).
ActiveSetState *activeSetState(OBX_context *ctx);

// Releases the record, its arrays and its Clp model.
void freeActiveSetState(OBX_context *ctx);

// The active-set summary debug file ("odbg_summAS.log") when it is open, else NULL.
FILE *asSummaryDebugFile(const OBX_context *ctx);

// Allocates the work arrays of an active-set run for n variables and m internal constraints
// with the row count, row Jacobian size and working-set capacity already in the record; the
// row marks and multiplier vectors are zeroed. Under the dense QR code no sparse system
// storage is made, and the KKT system's storage exists only under algorithm 4.
void allocActiveSetWork(OBX_context *ctx, int32_t n, int32_t m);
