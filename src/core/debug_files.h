// Debug trace files of the interior-point and active-set algorithms under option debug 1: one
// table per aspect of the iteration and a profile file that ends with timings and counters.
// The algorithms fill a plain row record per printed iteration; the routines here only format.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

enum BarrierDebugSlot : int {
  kBarDebugSummary = 0,
  kBarDebugStep = 1,
  kBarDebugBarrier = 2,
  kBarDebugNormal = 3,
  kBarDebugTangential = 4,
  kBarDebugDirect = 5,  // opened only for the direct algorithm (algorithmUsed 1)
  kBarDebugProfile = 6,
  kNumBarrierDebugFiles = 7,
};

enum ActiveSetDebugSlot : int {
  kAsDebugSummary = 0,
  kAsDebugStep = 1,
  kAsDebugLp = 2,
  kAsDebugEqp = 3,
  kAsDebugActiveSet = 4,
  kAsDebugProfile = 5,
  kNumActiveSetDebugFiles = 6,
};

// The open files (NULL where not open), owned by ctx->barDebugFiles / ctx->asDebugFiles.
struct BarrierDebugFiles {
  FILE *files[kNumBarrierDebugFiles];
};
struct ActiveSetDebugFiles {
  FILE *files[kNumActiveSetDebugFiles];
};

// A vector whose Euclidean norm a table shows.
struct DebugVector {
  const double *values;
  int32_t length;
};

// Values of one printed interior-point iteration, filled by the barrier loop.
struct BarrierDebugRow {
  int32_t stepResult;  // 1 or 4 accepted, 2 rejected, anything else an error
  int32_t stepKind;    // 1 or 3: the step has a normal step and a vector Zu
  double objective;    // internal objective
  double dualFeasError;
  double complementarity;
  const double *x;       // the point just taken (barLength entries)
  const double *lambda;  // its multipliers (lambdaLength entries)
  int32_t cgIters;
  double mu;
  double theta;  // L-BFGS scaling, shown with hessoptUsed 6
  int32_t stepComputations;  // "*" when above 1
  int32_t phaseCode;         // "F" when 3
  int32_t correctorFlag;     // "W" when 1
  // Step table.
  double delta;
  double stepNorm;
  DebugVector normalStep;  // v
  DebugVector zu;
  int32_t socComputed;
  double socNorm;
  double alphaS;
  double alphaLS;
  int32_t backtracks;
  int32_t corrections;
  double pertH;
  double regKKT;
  double regAUG;
  // Barrier-subproblem table.
  double barrierObjective;
  double barrierFeasError;
  double piObj;
  double piCon;
  double compPiCon;  // shown for pi_con when the problem has complementarity pairs
  double nuLow;
  double actualRed;
  double actualCRed;
  double predRed;
  double predCRed;
  // Normal-subproblem table: the parts of v, the reductions and the type code.
  DebugVector normalC;
  DebugVector normalI;
  DebugVector normalN;
  double cred;
  double consNorm;
  double linConsNorm;
  int32_t normalType;
  // Tangential-subproblem table.
  int32_t tangentialType;
};

// Values of one printed active-set iteration, filled by the active-set loop.
struct ActiveSetDebugRow {
  int32_t accepted;
  double objective;  // internal objective
  double primalFeasError;
  double dualFeasError;
  double complementarity;
  int32_t cgIters;
  double actualRed;
  double predRed;
  double stepNorm;
  double lambdaNorm;
  int32_t stepFlag;  // last column of the summary
  // Step table in MISQP mode (ctx->asMisqp).
  double deltaC;
  double deltaI;
  double intStepNorm;
  int32_t restartBetterX;
  int32_t rescaleHessian;
  int32_t relaxMiqpRound;
  // Step table otherwise.
  double deltaLP;
  double alphaLP;
  double lpStepNorm;
  double normalStepNorm;
  double deltaEQP;
  double alphaEQP;
  double eqpStepNorm;
  double delta;
  double socNorm;
  double tauPLP;
  int32_t cgStep;  // the step was computed by conjugate gradients
  int32_t stepType;
  int32_t stepMark;  // " F" after the step type
  // LP-subproblem table.
  double lpObj;
  double lpInfeas;
  int32_t numLp;
  int32_t numQp;
  int32_t lpIters;
  int32_t lpStatus;
  // EQP-subproblem table.
  double eqpObj;
  double eqpTol;
  int32_t eqpSolves;
  int32_t eqpCgIters;
  int32_t eqpStatus;
  double tauEQP;
  int32_t eqpType;
  int32_t newViol;
  double maxViol;
  double distViol;
  // Active-set table.
  int32_t numWorking;
  int32_t numEqActive;
  int32_t numIneqActive;
  int32_t numBoundsActive;
  int32_t numTrActive;
  int32_t workChanges;
  int32_t trChanges;
  int32_t numDegenerate;
  int32_t numDegenerateEq;
  int32_t numDegenerateIneq;
  int32_t numDegenerateBounds;
  int32_t boundsAtTr;
};

// Open the files when debug is 1 and outlev >= 1 (else nothing, result 1). 0 on a file that
// cannot be opened: returnCode -505, the files opened so far stay in the record.
int32_t openBarrierDebugFiles(OBX_context *ctx);
int32_t openActiveSetDebugFiles(OBX_context *ctx);

// Write the profile report, close every open file and release the record; nothing unless debug
// is 1, outlev is positive and the record exists.
void closeBarrierDebugFiles(OBX_context *ctx);
void closeActiveSetDebugFiles(OBX_context *ctx);

// Closes the files of both records and releases them without writing (solve-memory release).
void releaseDebugFiles(OBX_context *ctx);

// Titles, headers and the iteration-0 lines; the primal feasibility shown in the barrier table
// is the largest magnitude of the length entries of vector.
void printBarrierDebugHeaders(OBX_context *ctx, BarrierDebugFiles *files, int32_t length,
                              int32_t iteration, const double *vector, double objective,
                              double primalFeas, double mu, double delta, double nu,
                              double barrierObjective);
void printActiveSetDebugHeaders(OBX_context *ctx, ActiveSetDebugFiles *files, int32_t iteration,
                                double objective, double primalFeas, double nu);

// One line in each table (nothing when files is NULL).
void printBarrierDebugIter(OBX_context *ctx, BarrierDebugFiles *files, const BarrierDebugRow *row);
void printActiveSetDebugIter(OBX_context *ctx, ActiveSetDebugFiles *files,
                             const ActiveSetDebugRow *row);

// One line of the projected-CG trace into ctx->cgTraceFile (nothing when it is NULL).
void printCgDebugLine(OBX_context *ctx, int32_t cgIter, int32_t firstCall, double r, double pr,
                      double rpr, double cosine);

// Shared by the table writers: the start of an iteration line ("%8d  " with numIters when the
// step was accepted, ten blanks otherwise), whether the headers repeat before this line, and
// the names of the tangential-step codes.
void writeDebugLinePrefix(const OBX_context *ctx, FILE *f, bool accepted);
bool debugHeadersRepeat(const OBX_context *ctx);
const char *tangentialTypeName(int32_t type);

// printf into the barrier summary debug file when it is open.
void barrierSummaryPrintf(OBX_context *ctx, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
