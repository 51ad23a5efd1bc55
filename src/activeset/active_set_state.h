// State of the active-set (SLQP/SQP) algorithm that its LP layer and working set share: one
// owned record hanging off the context (ctx->activeSet), zero-filled at creation, released with
// the solve memory. Fields keep the names the algorithm's documentation gives them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct LinsolverWork;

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
  int32_t asSqpQp;        // the run solves SQP QP subproblems (algorithm 4, not an LP)
  int32_t asFinalLsqAllowed;  // the final multiplier recoveries may still be tried
  int32_t asFinalLpAllowed;
  int32_t asCrossoverIters;

  // ---- Start point and termination tests ----
  double *asLambdaCur;        // m + n: internal multipliers of the iterate
  double *asBestUserX;        // MISQP best point in user space: x, constraint values, objective
  double *asBestUserC;
  double asBestUserObj;       // DBL_MAX (minimise) or -DBL_MAX (maximise) while there is none
  double asMisqpContinueObj;  // objective a later MISQP continuation must improve on
  double asGradMaxStart;      // largest gradient magnitude at the start point
  double asFeasErrorInternal; // feasibility error of the internal problem
  double asStationarityError; // the two parts of the optimality error
  double asComplError;
  double asObjHistory[100];   // internal objective of the last accepted iterations, newest first
  double asObjHistMaxAbs;     // largest magnitude in the full history, -DBL_MAX before
  double asObjPrev;           // history entry before the newest one
  int32_t asMultSource;       // 0 current, 1 start point, 3 LP duals, 4 working set, 5 zeroed
  int32_t asPrevFeasible;     // solutionFeasible at the previous accepted iterate
  int32_t asEverFeasible;     // some accepted iterate of the run met the feasibility target
  int32_t asFeasibleCount;    // consecutive feasible tests
  int32_t asXtolCount;        // consecutive accepted steps passing the xtol and ftol tests
  int32_t asFtolCount;
  int32_t terminate;          // the test decided to stop
  int32_t asRestarted;        // MISQP: restart from the incumbent requested or in progress
  int32_t asRestartCount;     // MISQP restarts from the incumbent made
  int32_t asMisqpQnScaled;    // MISQP: the quasi-Newton matrix was rescaled once
  int32_t asMisqpContinueCount;
  int32_t asCrossoverFailed;  // crossover kept the interior-point result
  int32_t asNumNoHessDiag;    // variables without a diagonal Hessian entry (asNoHessDiag)

  // ---- Working set ----
  int32_t *asConWorkSet;  // per row: 0 or its 1-based position
  int32_t *asBndWorkSet;  // per variable: -1/+1 lower/upper, -2/+2 fixed, 0 none
  double *asRowNormSq;    // per row: squared norm of its Jacobian row (crossover start)
  int32_t *asLpMarks;     // per variable: +1/-1 column left at its upper/lower box bound, else 0
  double *asLinCon;       // per row: c + J dLP
  int32_t asNumActiveEq;
  int32_t asNumActiveIneq;
  int32_t asNumActiveBnds;
  int32_t asWorkSetSize;
  int32_t asWorkSetChanges;
  int32_t asTrChanges;        // variables whose LP mark (at the box) came or went
  int32_t asDegenerateCount;
  int32_t asDegenerateEq;     // the equality and inequality rows among them
  int32_t asDegenerateIneq;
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
  int32_t asQpPenalty;      // the LP (or SQP QP) carries elastic columns when the mode allows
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
  char *lpStartBasis;       // Clp statuses for the next solve (lpSetStartBasis), or NULL
  int32_t lpStartCols;
  int32_t lpStartRows;
  int32_t lpStartUser;      // 1: the stored statuses are by user variable and constraint
  double *guessKeys;        // lpBasisGuess: ratios and variables
  int32_t *guessVars;
  double *guessGrad;
  ClpModelHandle *clpModel;
  ClpModelHandle *clpModel2;  // the LP of the final multipliers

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
  int32_t lpFeasibleFound;   // the engine found a point meeting every row of an LP run's LP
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

  // ---- Steps, merit function, trust radii, EQP step and LP phase ----
  // Per-variable vectors (n) and row vectors (asNumRows) of the iteration.
  double *asXTrial;       // trial point
  double *asLpStep;       // LP step; after the normal-step computation the normal step
  double *asCauchyStep;
  double *asEqpStep;
  double *asSegment;      // from the Cauchy point to the EQP point
  double *asStep;         // trial step d
  double *asSocStep;      // second-order correction
  double *asEqpGrad;      // EQP gradient g_E
  double *asEqpRefX;      // reference iterate of the EQP-only sequence
  double *asStepWork[4];  // work vectors (n each) of the model evaluations
  int32_t *asBlockMarks;  // per variable: +1/-1 blocking at the upper/lower bound along the segment
  double *asConTrial;     // rows at the trial point
  double *asConsCur;      // internal constraint values at the iterate (m)
  double *asRowWork[3];   // row work vectors (asNumRows each)
  double *asEqpWsMult;    // EQP multipliers in working-set order
  double *asEqpLambda;    // EQP multipliers by row, then by variable
  double *lpSolSaved;     // saved LP step (n) and basis (columns, then rows)
  int32_t *lpBasisSaved;
  double *lpSolBestIn;    // best trial step within asTrustRadius and its basis
  int32_t *lpBasisBestIn;
  int64_t asStepCapacity;  // entries of the vectors above: n, rows, LP columns + rows
  int64_t asRowCapacity;
  int64_t asBasisCapacity;
  int64_t asConsCapacity;
  // Merit function and trust radii.
  double asPenaltyMax;        // limit of the penalty parameter
  double asLpRadiusFactor;    // link of Delta_LP to Delta
  double asMisqpRadiusPrev;   // MISQP radius before the last update
  double asPrevPenalty;       // penalty parameter at the start of the iteration
  int32_t asPenaltyRaise;     // request to raise the penalty parameter tenfold
  int32_t asBigPenaltyCount;  // accepted iterations with a penalty far above the multipliers
  int32_t asPenaltyDecreases;
  int32_t asMaxPenaltyDecreases;
  double asMultMax;           // largest least-squares multiplier magnitude
  double asTangRadius;        // radius left for the EQP step
  double asNormalStepNorm;
  double asCauchyNorm;
  double asAlphaLp;
  double asSegMaxAlpha;       // tauEQP
  double asAlphaEqp;
  double asStepNorm;
  double asStepMax;
  double asPred;              // predicted and actual merit reductions and their ratio
  double asAred;
  double asRatio;
  double asSocNorm;
  double asQZero;             // merit model at the zero step
  double asQCauchy;           // quadratic model at the Cauchy (or LP) step
  double asQd;                // quadratic model at the step of the EQP line search
  double linModelLp;          // linearised merit at the LP step
  double asLinModelFirst;     // linear model of the first backtracking trial with a base step
  double asObj;
  double asObjTrial;
  double asMeritCur;          // merit at the iterate and at the trial point
  double asMeritTrial;
  double asInfeasTrial;
  double asXNorm;
  double asActiveTol;
  double asMisqpIntStep;      // largest integer component of the step (MISQP)
  int32_t asMisqpContinues;   // an MISQP continuation after a failure is in progress
  int32_t asTrialPending;
  int32_t asStepKind;
  int32_t asLastStepKind;     // kind of the last accepted step for the LP layer: 1 SLQP, 2 SQP
  // EQP step.
  double asKktLastShift;      // shift that ended the previous shift sequence
  int32_t asKktShiftFailed;   // the last direct EQP step gave up on the inertia
  int32_t asEqpDirect;        // the EQP step factors the KKT system
  int32_t asEqpComputed;      // the last EQP step was computed (the main loop may drop it)
  int32_t asCgStatus;         // outcome of the last projected CG run
  int32_t asCgIters;          // its iteration count
  double asCgStopTol;         // its stopping tolerance
  // Rows that the EQP point violates outside the working set (the check of the trial step):
  // their count, the largest violation and the step length that keeps them satisfied.
  int32_t asEqpNewViol;
  double asEqpMaxViol;
  double asEqpViolLimit;
  // Counters at the last debug-table line: the EQP columns show what came after it.
  int32_t asDebugEqpSolves;
  int32_t asDebugCgIters;
  int32_t asCgIllConditioned; // it reported ill-conditioning (status 6, or a projection that
                              // asks for a new analysis)
  int32_t asProjTrials;       // trials and found flag of the projected search
  int32_t asProjFound;
  // LP phase: penalty steering and radius trials.
  int32_t steeringOn;
  int32_t lpLinFeasible;
  double lpInfeas;
  double predInfeasReduction;  // P
  double predObjDecrease;      // Q
  double lpInfeasFirst;
  double lpInfeasSaved;
  double lpInfeasMin;
  double lpInfeasStep;
  double asLpStepNorm;
  double asLpStepMax;
  double lpStepScale;
  int32_t maxRadiusTrials;
  int32_t radiusDirection;    // +1 growing, -1 shrinking
  double bestGrowQ;           // best of the growing trials
  double bestGrowRatio;
  double bestGrowRadius;
  double bestInQ;             // best step within asTrustRadius
  double bestInRatio;
  double bestInRadius;
  // SQP QP subproblem solved by an inner instance.
  double asHessReg;           // value added to the QP Hessian diagonal
  int32_t asQpRegIncreases;   // raises of asHessReg in this QP solve
  int32_t asQpRegDecreased;   // the last new-point call lowered asHessReg
  int64_t asQpHessNnz;        // entries of the kept Hessian block the QP Hessian is built from
  // Main loop.
  int32_t asSocEnabled;       // a second-order correction may still be tried for the step
  int32_t asBacktracks;       // SQP backtracks of the current step
  int32_t asCgItersIter;      // CG iterations since the last accepted step
  int32_t asItersSinceRestart;
};


// The record of ctx, created zero-filled on first use (out-of-memory exit on failure).
ActiveSetState *activeSetState(OBX_context *ctx);

// Sizes the step, model and saved-LP vectors of the iteration for n variables, the record's
// rows and LP columns; nothing when they are large enough.
void allocStepArrays(OBX_context *ctx, int32_t n);
void freeStepArrays(ActiveSetState *as);

// Releases the record, its arrays and its Clp model.
void freeActiveSetState(OBX_context *ctx);

// The active-set summary debug file ("odbg_summAS.log") when it is open, else NULL.
FILE *asSummaryDebugFile(const OBX_context *ctx);

// Allocates the work arrays of an active-set run for n variables and m internal constraints
// with the row count, row Jacobian size and working-set capacity already in the record; the
// row marks and multiplier vectors are zeroed. Under the dense QR code no sparse system
// storage is made, and the KKT system's storage exists only under algorithm 4.
void allocActiveSetWork(OBX_context *ctx, int32_t n, int32_t m);

// Allocates the MA27/MA57 storage of a system whose lengths the set-up fixed but whose arrays
// wait for the first analysis; nothing when none waits.
void allocPendingFactorStorage(OBX_context *ctx, LinsolverWork *w);
