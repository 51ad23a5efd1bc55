// The CPLEX and XPRESS LP engines, loaded at run time: the entry points the LP layer calls
// (declared here from their documented calling conventions), the loaders, the two engine paths
// of the LP subproblem and the release of their environments and problems.
#pragma once

#include <stdint.h>

#include "core/context.h"

using CpxEnv = void *;
using CpxLp = void *;
using XprsProb = void *;

// One field per CPLEX entry point (64-bit element counts and starts, 32-bit indexes).
struct CplexFunctions {
  int (*CPXLcloseCPLEX)(CpxEnv *env);
  int (*CPXLfreeprob)(CpxEnv env, CpxLp *lp);
  CpxEnv (*CPXLopenCPLEX)(int *status);
  const char *(*CPXLgeterrorstring)(CpxEnv env, int code, char *buffer);
  CpxLp (*CPXLcreateprob)(CpxEnv env, int *status, const char *name);
  int (*CPXLsetintparam)(CpxEnv env, int param, int value);
  int (*CPXLsetdblparam)(CpxEnv env, int param, double value);
  int (*CPXLcopylp)(CpxEnv env, CpxLp lp, int cols, int rows, int objSense, const double *obj,
                    const double *rhs, const char *sense, const int64_t *starts,
                    const int *counts, const int *index, const double *values,
                    const double *lower, const double *upper, const double *range);
  int (*CPXLchgobj)(CpxEnv env, CpxLp lp, int count, const int *index, const double *values);
  int (*CPXLchgcoeflist)(CpxEnv env, CpxLp lp, int64_t count, const int *rows,
                         const int *cols, const double *values);
  int (*CPXLchgrhs)(CpxEnv env, CpxLp lp, int count, const int *index, const double *values);
  int (*CPXLchgbds)(CpxEnv env, CpxLp lp, int count, const int *index, const char *lu,
                    const double *bounds);
  int (*CPXLlpopt)(CpxEnv env, CpxLp lp);
  int (*CPXLsolution)(CpxEnv env, CpxLp lp, int *stat, double *obj, double *x, double *pi,
                      double *slack, double *dj);
  int64_t (*CPXLgetitcnt)(CpxEnv env, CpxLp lp);
  int (*CPXLgetbase)(CpxEnv env, CpxLp lp, int *colStat, int *rowStat);
  int (*CPXLgetx)(CpxEnv env, CpxLp lp, double *x, int begin, int end);
  int (*CPXLgetstat)(CpxEnv env, CpxLp lp);
  int (*CPXLdelsetcols)(CpxEnv env, CpxLp lp, int *delStat);
};

// One field per XPRESS entry point; the coefficient change is the 32-bit XPRSchgmcoef.
struct XpressFunctions {
  int (*XPRScreateprob)(XprsProb *prob);
  int (*XPRSdestroyprob)(XprsProb prob);
  int (*XPRSinit)(const char *path);
  int (*XPRSfree)(void);
  int (*XPRScopyprob)(XprsProb dest, XprsProb src, const char *name);
  int (*XPRScopycontrols)(XprsProb dest, XprsProb src);
  int (*XPRSloadlp64)(XprsProb prob, const char *name, int cols, int rows, const char *sense,
                      const double *rhs, const double *range, const double *obj,
                      const int64_t *starts, const int *counts, const int *index,
                      const double *values, const double *lower, const double *upper);
  int (*XPRSloadqp64)(XprsProb prob, const char *name, int cols, int rows, const char *sense,
                      const double *rhs, const double *range, const double *obj,
                      const int64_t *starts, const int *counts, const int *index,
                      const double *values, const double *lower, const double *upper,
                      int64_t numQ, const int *qCol1, const int *qCol2, const double *qVal);
  int (*XPRSlpoptimize)(XprsProb prob, const char *flags);
  int (*XPRSgetintattrib64)(XprsProb prob, int attrib, int64_t *value);
  int (*XPRSgetdblattrib)(XprsProb prob, int attrib, double *value);
  int (*XPRSgetlpsol)(XprsProb prob, double *x, double *slack, double *dual, double *dj);
  int (*XPRSgetlicerrmsg)(char *buffer, int length);
  int (*XPRSsetintcontrol64)(XprsProb prob, int control, int64_t value);
  int (*XPRSsetdblcontrol)(XprsProb prob, int control, double value);
  int (*XPRSsetcheckedmode)(int mode);
  int (*XPRSgetbasis)(XprsProb prob, int *rowStat, int *colStat);
  int (*XPRSloadbasis)(XprsProb prob, const int *rowStat, const int *colStat);
  int (*XPRSchgobj)(XprsProb prob, int count, const int *index, const double *obj);
  int (*XPRSchgmqobj64)(XprsProb prob, int64_t count, const int *col1, const int *col2,
                        const double *values);
  int (*XPRSchgbounds)(XprsProb prob, int count, const int *index, const char *type,
                       const double *bounds);
  int (*XPRSchgrhs)(XprsProb prob, int count, const int *index, const double *rhs);
  int (*XPRSchgmcoef)(XprsProb prob, int count, const int *rows, const int *cols,
                      const double *values);
  int (*XPRSgetqobj)(XprsProb prob, int col1, int col2, double *value);
  int (*XPRSdelcols)(XprsProb prob, int count, const int *index);
};

// Opens the CPLEX (XPRESS) library and stores every entry point in ctx->cplexFns
// (ctx->xpressFns); an absent library or entry point ends the call in progress with -501.
void loadCplexLibrary(OBX_context *ctx);
void loadXpressLibrary(OBX_context *ctx);

// Sizes the engines' work arrays (index list, senses, bound types, ranges, row slacks, starts)
// for the allocated LP.
void allocLpEngineArrays(OBX_context *ctx);

// One solve of the LP subproblem by CPLEX (first environment and problem) or XPRESS (first
// problem), with the update modes of the Clp engine.
void solveLpCplex(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t numEqCons,
                  int32_t *status, double *objValue, double *colSol, double *rowDuals,
                  double *reducedCosts, int32_t mode, const double *rhs, const double *objective,
                  const int64_t *colStarts, const int32_t *colCounts, const int32_t *rowIndex,
                  const double *values, const double *colLower, const double *colUpper,
                  const double *rangeValues, int64_t nnz, int32_t *basis, int32_t *iterations,
                  const int32_t *colIndex, int32_t n, double *rowSlack);
void solveLpXpress(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t numEqCons,
                   int32_t *status, double *objValue, double *colSol, double *rowDuals,
                   double *reducedCosts, int32_t mode, const double *rhs, const double *objective,
                   const int64_t *colStarts, const int32_t *colCounts, const int32_t *rowIndex,
                   const double *values, const double *colLower, const double *colUpper,
                   const double *rangeValues, int64_t nnz, int32_t *basis, int32_t *iterations,
                   const int32_t *colIndex, int32_t n, double *rowSlack);

// Deletes from the loaded engine problem the elastic columns of the linear rows (the columns of
// penalty mode 1 that mode 2 drops); 0, or -1 with return code -501 and status 5.
int32_t deleteLinearElasticColumns(OBX_context *ctx);

// Reports a failed engine call on the standard error stream (option debug 1, outlev positive).
void lpEngineReport(const OBX_context *ctx, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// The engines' index list 0, 1, ..., count - 1.
const int32_t *lpFillIndexList(OBX_context *ctx, int32_t count);

// Frees the engine problems and closes the environments of the active-set record.
void releaseLpEngineObjects(OBX_context *ctx);
