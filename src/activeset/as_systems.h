// The active set's two sparse symmetric systems: the augmented system [I, A^T; A, -reg I] of the
// working-set matrix A (projections and least-squares multipliers) and the KKT system
// [H + shift I, A^T; A, -reg I] (or its Hessian block alone). Both are stored as upper
// triangles in the active-set record, 1-based coordinates (row-compressed as well under
// PARDISO), and run through the linear-solver dispatch with one regularized retry per call.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/linsolver.h"

// Writes K_A (reduce 1: integer and binary variables left out in the continuous part of MISQP)
// into the record; *ne gets the entry count. Nothing under the dense QR code.
void formAugSystem(OBX_context *ctx, int32_t reduce, int32_t n, int32_t mW, int64_t *ne,
                   int64_t nnzJW, const double *wsVals, const int32_t *wsRows,
                   const int32_t *wsVars);
// Analyses and factors K_A (one regularized retry), then factorWorkingJacobianQr.
void factorAugSystem(OBX_context *ctx, int32_t reduce);
// Solves K_A x = b in place with at most maxCorrections refinement corrections.
void solveAugSystem(OBX_context *ctx, double *b, int32_t maxCorrections);

// Writes K_K (or the Hessian block alone with hessOnly 1; zeroBased 1 makes the Hessian part
// 0-based) with the shift on the Hessian diagonal. Under the dense QR code only the Hessian
// block is written.
void formKktSystem(OBX_context *ctx, int32_t hessOnly, int32_t zeroBased, double shift);
// Analyses and factors K_K (one regularized retry); sets asKktNegEig.
void factorKktSystem(OBX_context *ctx);
// Solves K_K x = b (dim entries) in place with at most maxCorrections corrections.
void solveKktSystem(OBX_context *ctx, int32_t dim, double *b, int32_t maxCorrections);

// Under the dense QR code: QR with column pivoting of the dense A^T and its numerical rank;
// rank 0 without working-set entries.
void factorWorkingJacobianQr(OBX_context *ctx);

// Least-squares multipliers of the working set from [g; 0]: out holds the constraint rows, then
// one entry per variable. Returns the index of the largest magnitude (-1 when all are zero) and
// writes that magnitude to *largest.
int32_t computeLsqMultipliers(OBX_context *ctx, int32_t n, int32_t dim, int32_t rows,
                              int32_t firstIneqRow, double opttol, int32_t numIneqRows,
                              const double *grad, const int32_t *rowMarks,
                              const int32_t *bndMarks, double *out, double *largest);

// Controls of the augmented system (and of the KKT system under algorithm 4) for the solver
// code of the run, set once by the active-set set-up: MA27 defaults without messages and a pivot
// tolerance of at least 2^-52; MA57 defaults with `linsolver_pivottol` and its shortage counter
// cleared (the augmented system counts shortages across the calls of a run); PARDISO
// initialised for a symmetric indefinite matrix, one handle per system.
void setActiveSetLinsolverControls(OBX_context *ctx);

// The MA57 factorization of one active-set system with its growth rules (factor is MA57BD;
// tests script it): the KKT system grows FACT on every real-space shortage; the augmented
// system counts them (CNTL(1) capped at the second and fifth, growth ended at the tenth or
// eleventh). Every nonzero INFO(1) goes to the summary debug file.
void activeSetMa57Factor(OBX_context *ctx, LinsolverWork *w, bool kkt, int64_t n, int64_t nnz,
                         const double *values, Ma57FactorRoutine factor);
