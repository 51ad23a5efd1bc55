// Zero-half cuts of the mixed-integer code on rows held in plain arrays: the root derivation
// from single linear constraints by divisibility, and the steps of a node round that choose
// the integer rows handed to a zero-half engine and turn its integer cuts back into rows
// a.x <= rhs. The linear-constraint store, the cut pool and the round driver call these.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "cuts/cut_list.h"
#include "cuts/cut_pool.h"
#include "cuts/relaxation.h"
#include "mip/lincons_store.h"

// Greatest common divisors on doubles: arguments (or magnitudes) below 2^-52 count as zero,
// a negative argument as well; 1 when nothing is left.
double CUTSgcd(double a, double b);
double CUTSgcdArray(const double *values, int32_t count);

// One side sum c_k x_k <= K of a root constraint. Divides c and K by their common divisor;
// when every coefficient is then even and K odd, leaves the halves in coefs, sets
// *rhs = floor(K / 2) and returns 1 (unless every half is 0). Otherwise returns 0 (coefs may
// have been divided).
int CUTSzeroHalfRootRow(int32_t nnz, double *coefs, double K, double *rhs);

// Receives one derived root cut sum values[k] x[cols[k]] <= rhs.
typedef void (*CUTSzeroHalfRootSink)(void *user, int32_t nnz, const int32_t *cols, double rhs,
                                     const double *values);

// Root derivation over the master's linear constraints whose Jacobian entries (jacValues, in
// the order of the sparsity pattern) are all integral on integer or binary variables: at most
// 10000 of them, sets *examined to their number and hands every derived cut to sink, lower
// side before upper side per constraint. Returns 0, or -1 when the mixed-integer time limits
// stopped it (cuts handed over before stay handed over).
int CUTSzeroHalfRootDerive(OBX_context *master, const double *jacValues, int32_t *examined,
                           CUTSzeroHalfRootSink sink, void *user);

// Node round. Rows are loBnds <= sum values[k] x[cols[k]] <= upBnds; 1e9 and -1e9 stand for
// infinity here.

// The row's mark: its number of coefficients when the row may give an integer row (at least
// one finite side, an equation only with an integral right-hand side, every coefficient
// integral within 1e-15 on an integer or binary variable of the master, every finite side
// that is used representable as an int), else 0.
int32_t CUTSzeroHalfRowMark(OBX_context *master, int32_t len, const int32_t *cols,
                            const double *vals, double lo, double up);
// 1 when no variable of the row has both master bounds of magnitude above 1e9 and x satisfies
// the row with its integer coefficients within 2^-52; else 0.
int CUTSzeroHalfRowFits(OBX_context *master, int32_t len, const int32_t *cols,
                        const double *vals, double lo, double up, const double *x);
// Integer column bounds from the master's variable bounds (n of the master each).
void CUTSzeroHalfColBounds(OBX_context *master, int32_t *colLower, int32_t *colUpper);
// The integer form of a marked row: coefficients, right-hand side and sense.
void CUTSzeroHalfIntRow(int32_t len, const double *vals, double lo, double up, int32_t *intVals,
                        int32_t *rhs, char *sense);
// An engine cut sum intVals x <= / >= / = rhs as a row sum vals x <= *rowRhs (negated unless
// its sense is 'L').
void CUTSzeroHalfCutToRow(int32_t len, const int32_t *intVals, int32_t rhs, char sense,
                          double *vals, double *rowRhs);

// Root derivation into the store: every derived cut becomes a row of family 3; *examined is the
// number of constraints looked at, *derived the rows added (also the zero-half record's
// rootCuts). The debug flag and file are not read. Returns 0, or -1 when a time limit stopped
// it (*derived stays 0, rows added before stay in the store).
int CUTSaddZeroHalf(OBX_context *master, const double *jacValues, int32_t debug, FILE *debugFile,
                    MINLPlinCons *store, int32_t *examined, int32_t *derived);

// Node separator under the zero-half record's skip rule: the integer rows of the round's
// relaxation go to the engine chosen by engine (0 the own separator, else the generator of the
// cut-generator bridge) and its cuts to the pool. Multipliers and extra are not read. Returns 0.
int CUTSsepZeroHalf(OBX_context *master, OBX_context *relaxCtx, const double *x,
                    const double *lambda, void *extra, CUTSpool *pool, int32_t engine,
                    CUTSrelaxation *rel, int32_t force);

// Hands an engine's integer cuts to the pool as rows a.x <= rhs of family 3 (the pool keeps
// those x violates by more than 0.001).
void CUTSzeroHalfCutsToPool(OBX_context *master, OBX_context *relaxCtx, CUTSpool *pool,
                            const CUTSintCutList *cuts, const double *x);
