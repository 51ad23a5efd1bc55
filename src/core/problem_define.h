// Problem definition of the older interface: the common body of the definition calls, the
// least-squares form, and the index checks and structure counts that the current interface's
// solve entry shares.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Common body of OBX_init_problem(64) and OBX_mip_init_problem (isMip 1); runs with the context
// mutex held by its caller. nnzJ < 0 asks for a dense Jacobian of m x n entries. Returns 0 or a
// negative code; a failure enters the error state, except a repeated definition.
int initProblem(OBX_context *ctx, int isMip, int n, int objGoal, int objType, int objFnType,
                const int *xTypes, const double *xLoBnds, const double *xUpBnds, int m,
                const int *cType, const int *cFnType, const double *cLoBnds,
                const double *cUpBnds, int64_t nnzJ, const int *jacIndexVars,
                const int *jacIndexCons, int64_t nnzH, const int *hessIndexRows,
                const int *hessIndexCols, const double *xInitial, const double *lambdaInitial);

// The older interface's test of a value array given to the call name: the first NaN entry logs
// "ERROR: <name> given an undefined value in <array>[k]." and returns code; 0 when every entry
// is a number or values is NULL.
int refuseUndefinedValues(OBX_context *ctx, const char *name, const char *array,
                          const double *values, int64_t count, int code);

// Ends a failed definition: the code is stored, status 5, and the error state entered.
int definitionFailure(OBX_context *ctx, int code);

// Least-squares definition: r residuals and the residual-Jacobian pattern (count 0 or -1, or a
// NULL index array, gives the dense r x n pattern). r < 0 is refused with -506 and a count
// below -1 with -526, before anything is allocated.
int lsqInitProblem(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds, int r,
                   int64_t count, const int *jacIndexVars, const int *jacIndexRsds,
                   const double *xInitial, const double *lambdaInitial);

// As lsqInitProblem with 64-bit index arrays taken from an already checked context.
int lsqCopyProblem(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds, int r,
                   int64_t count, const int64_t *jacIndexVars, const int64_t *jacIndexRsds,
                   const double *xInitial, const double *lambdaInitial);

// 0, or -511 with messages for the first index out of range (variable tested first).
int checkJacobianIndexes(OBX_context *ctx, int n, int m, int64_t count, const int *jacIndexCons,
                         const int *jacIndexVars);
// 0, or -512 with messages for the first index out of range or entry in the lower triangle.
int checkHessianIndexes(OBX_context *ctx, int n, int64_t count, const int *hessIndexRows,
                        const int *hessIndexCols);

// -1 with the first repeated (row, column) pair in row-grouped order, else 0. work holds count
// entries. Entries outside the given ranges are skipped (the index checks report them).
int findDuplicateIndex(OBX_context *ctx, int ncols, int nrows, int64_t count, const int *rows,
                       const int *cols, int *work, int *outRow, int *outCol);

// Bound types 0 free, 1 lower only, 2 upper only, 3 both, 4 equal; a bound is finite inside
// option bndrange.
void classifyBounds(OBX_context *ctx, int n, int m, const double *xLoBnds, const double *xUpBnds,
                    const double *cLoBnds, const double *cUpBnds, int *cBndType, int *xBndType);

// Constraints of bound type 3 and, when there are any, their Jacobian nonzeros.
void countRangedConstraints(OBX_context *ctx, int m, const int *cBndType, int64_t count,
                            const int *jacIndexCons, int *numRanged, int64_t *nnzRanged);

// Number of constraints of type 1 (linear).
int countLinearConstraints(OBX_context *ctx, int m, const int *cType);
