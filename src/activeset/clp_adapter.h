// The one door to the Clp simplex solver: a handle owning one Clp model and plain calls that
// forward to it. Exceptions raised inside Clp never leave these calls: the guarded calls turn
// them into codes, the constructors into a NULL handle. No other file includes Clp headers.
#pragma once

#include <stdint.h>

struct ClpModelHandle;
class ClpEventHandler;

// Codes of the guarded calls.
constexpr int kClpOk = 0;
constexpr int kClpOutOfMemory = -99;
constexpr int kClpException = -100;

// Clp's problem status (clpStatus).
enum ClpProblemStatus : int {
  kClpStatusUnknown = -1,
  kClpStatusOptimal = 0,
  kClpStatusPrimalInfeasible = 1,
  kClpStatusDualInfeasible = 2,
  kClpStatusLimit = 3,
  kClpStatusNumerical = 4,
  kClpStatusEventStop = 5,
};

// Clp's basis status of a column or row.
enum ClpBasisStatus : int {
  kClpFree = 0,
  kClpBasic = 1,
  kClpAtUpper = 2,
  kClpAtLower = 3,
  kClpSuperbasic = 4,
  kClpFixed = 5,
};

// Creation and release. NULL when Clp cannot build the model.
ClpModelHandle *clpNewModel();
ClpModelHandle *clpCopyModel(const ClpModelHandle *source);
void clpDeleteModel(ClpModelHandle *handle);

// Guarded calls: 0 (or Clp's own return value for the solves), -99 out of memory, -100 any other
// exception; after -99 or -100 the model may be in any state and is to be recreated.
int clpLoadProblem(ClpModelHandle *handle, int numcols, int numrows, const int *start,
                   const int *index, const double *value, const double *collb,
                   const double *colub, const double *obj, const double *rowlb,
                   const double *rowub);
int clpReplaceMatrix(ClpModelHandle *handle, int numcols, int numrows, const int *start,
                     const int *index, const double *value);
int clpDual(ClpModelHandle *handle, int ifValuesPass);
int clpPrimal(ClpModelHandle *handle, int ifValuesPass);
// The dual simplex from the current basis on the LP itself, without scaling; the model's scaling
// flag is restored afterwards.
int clpDualUnscaled(ClpModelHandle *handle);
int clpInitialPrimalSolve(ClpModelHandle *handle);
int clpInitialDualSolve(ClpModelHandle *handle);

// Plain forwarding calls, on a handle that holds a model and with arrays of the model's sizes.
void clpAddRows(ClpModelHandle *handle, int number, const double *rowLower,
                const double *rowUpper, const int *rowStarts, const int *columns,
                const double *elements);
void clpDeleteRows(ClpModelHandle *handle, int number, const int *which);
void clpAddColumns(ClpModelHandle *handle, int number, const double *columnLower,
                   const double *columnUpper, const double *objective, const int *columnStarts,
                   const int *rows, const double *elements);
void clpChgRowLower(ClpModelHandle *handle, const double *rowLower);
void clpChgRowUpper(ClpModelHandle *handle, const double *rowUpper);
void clpChgColumnLower(ClpModelHandle *handle, const double *columnLower);
void clpChgColumnUpper(ClpModelHandle *handle, const double *columnUpper);
void clpChgObjCoefficients(ClpModelHandle *handle, const double *objective);
void clpSetObjSense(ClpModelHandle *handle, double direction);
void clpSetPrimalTolerance(ClpModelHandle *handle, double tolerance);
void clpSetDualTolerance(ClpModelHandle *handle, double tolerance);
void clpSetMaximumIterations(ClpModelHandle *handle, int limit);
// A limit of 1e7 seconds or more is given to Clp as no limit.
void clpSetMaximumSeconds(ClpModelHandle *handle, double seconds);
void clpSetLogLevel(ClpModelHandle *handle, int level);
void clpSetColSolution(ClpModelHandle *handle, const double *x);
// A status above 5 is ignored; 3 and 5 move the value to the lower bound, 2 to the upper one.
void clpSetColumnStatus(ClpModelHandle *handle, int column, int status);
void clpSetRowStatus(ClpModelHandle *handle, int row, int status);
int clpGetColumnStatus(const ClpModelHandle *handle, int column);
int clpGetRowStatus(const ClpModelHandle *handle, int row);
int clpStatus(const ClpModelHandle *handle);
int clpGetNumRows(const ClpModelHandle *handle);
int clpGetNumCols(const ClpModelHandle *handle);
int clpGetNumElements(const ClpModelHandle *handle);
int clpGetIterationCount(const ClpModelHandle *handle);
double clpObjectiveValue(const ClpModelHandle *handle);
const double *clpPrimalColumnSolution(const ClpModelHandle *handle);
const double *clpPrimalRowSolution(const ClpModelHandle *handle);
const double *clpDualRowSolution(const ClpModelHandle *handle);
const double *clpDualColumnSolution(const ClpModelHandle *handle);

// Installs an event handler (Clp keeps a clone of it) so that a caller can stop a running solve.
void clpPassInEventHandler(ClpModelHandle *handle, const ClpEventHandler *handler);

// The Clp release this layer was written for.
const char *clpVersion();
int clpVersionMajor();
int clpVersionMinor();
int clpVersionRelease();
