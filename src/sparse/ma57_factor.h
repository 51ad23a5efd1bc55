// MA57 numerical factorization and solve: MA57BD, the growth of its factor arrays and MA57CD.
// Arguments by address, 1-based arrays in the comments (FACT(k) is FACT[k-1]), 64-bit integers.
//
// Factor layout left by MA57BD and read by MA57CD (U reals reserved at the end of FACT, with
// U = (N + 6 when ICNTL(7) = 4, else 1) + (N when ICNTL(15) = 1, else 0)):
//   IFACT(1)  first position in FACT after the block entries: the 2x2 area starts there
//   IFACT(2)  last position of the 2x2 area, IFACT(1) - 1 + (number of 2x2 pivots)
//   IFACT(3)  NBLK; the blocks follow from IFACT(4): NCOLS, NROWS, then the NROWS pivot variables
//             (both of a 2x2 pivot negated) and the NCOLS - NROWS other variables of the front
//   FACT, per block from FACT(1): the pivot triangle packed by rows (D^-1 on the diagonal, +L off
//             it, 0 at the (r, r+1) place of a 2x2 pivot), then the rectangle of -L, pivot by pivot
//   FACT(IFACT(1)..IFACT(2))  the off-diagonal of each 2x2 inverse, in elimination order
//   FACT(LFACT-N..LFACT-1)    the scaling factors when ICNTL(15) = 1; FACT(LFACT) the largest value
// IFACT(1) is 0 while no complete factorization is stored (a suspended or stopped call).
#pragma once

#include <stdint.h>

#include "core/context.h"

// INFO(1) codes of this implementation beyond the standard set.
constexpr int64_t kMa57FrontTooLarge = -19;      // a front wider than the 32-bit dense kernels take
constexpr int64_t kMa57FactorsIncomplete = -20;  // MA57CD: no complete factorization in FACT/IFACT

// Numerical factorization S A S = P L D L^T P^T of the matrix whose pattern MA57AD analysed.
// PPOS(N) is work that must stay unchanged between a suspended call (INFO(1) = 10 or 11) and its
// resumption. KEEP(1..N) is restored on every call that does not suspend.
void MA57BD(const int64_t *N, const int64_t *NE, const double *A, double *FACT,
            const int64_t *LFACT, int64_t *IFACT, const int64_t *LIFACT, const int64_t *LKEEP,
            int64_t *KEEP, int64_t *PPOS, const int64_t *ICNTL, const double *CNTL, int64_t *INFO,
            double *RINFO, OBX_context *ctx);

// Moves the tails of a suspended factorization into enlarged arrays (old and new may be the same
// memory, the head already copied): IC <= 0 the real array, 1 the integer array, >= 2 both.
void MA57growFactors(const int64_t *N, const int64_t *IC, int64_t *KEEP, const double *FACT,
                     const int64_t *LFACT, double *NEWFAC, const int64_t *LNEW,
                     const int64_t *IFACT, const int64_t *LIFACT, int64_t *NEWIFC,
                     const int64_t *LINEW, int64_t *INFO);

// Solves with the factors, in place on NRHS right-hand sides of leading dimension LRHS:
// JOB <= 1 A X = B, 2 the forward piece, 3 the diagonal piece, >= 4 the backward piece.
// W(LW >= N*NRHS) and IW1(NBLK) are work; LFACT must be the one of the factorization.
void MA57CD(const int64_t *JOB, const int64_t *N, const double *FACT, const int64_t *LFACT,
            const int64_t *IFACT, const int64_t *LIFACT, const int64_t *NRHS, double *RHS,
            const int64_t *LRHS, double *W, const int64_t *LW, int64_t *IW1,
            const int64_t *ICNTL, int64_t *INFO, OBX_context *ctx);
