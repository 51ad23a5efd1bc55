// MA27 sparse symmetric indefinite solver (multifrontal LDL^T with 1x1 and 2x2 pivots):
// controls, analysis, factorization and solve. Arguments by address, 1-based arrays in the
// comments, 64-bit integers except the 32-bit entry indices IRN and ICN.
#pragma once

#include <stdint.h>

#include "core/context.h"

constexpr int64_t kMa27IcntlLength = 30;
constexpr int64_t kMa27CntlLength = 5;
constexpr int64_t kMa27InfoLength = 20;

// Writes the default controls ICNTL(1..30) and CNTL(1..5).
void MA27setControls(int64_t *ICNTL, double *CNTL);

// Analysis: pivot order (minimum degree, or IKEEP(.,1) when IFLAG = 1), assembly tree in
// IKEEP(.,2..3) with NSTEPS nodes, and storage forecasts in INFO(3..8). IW has LIW words of work,
// IKEEP 3N words, IW1 2N words. The outcome is INFO(1).
void MA27AD(const int64_t *N, const int64_t *NZ, const int32_t *IRN, const int32_t *ICN,
            int64_t *IW, const int64_t *LIW, int64_t *IKEEP, int64_t *IW1, int64_t *NSTEPS,
            const int64_t *IFLAG, const int64_t *ICNTL, const double *CNTL, int64_t *INFO,
            double *OPS);

// Factorization of the values A(1..NZ) with the analysis of the same pattern. When A or IW runs
// out of room inside the elimination, the matching array of the system's work record in the
// context (systemNumber 1..4) is enlarged and the caller takes the arrays from there afterwards.
void MA27BD(const int64_t *N, const int64_t *NZ, const int32_t *IRN, const int32_t *ICN, double *A,
            const int64_t *LA, int64_t *IW, const int64_t *LIW, const int64_t *IKEEP,
            const int64_t *NSTEPS, int64_t *MAXFRT, int64_t *IW1, int64_t *ICNTL,
            const double *CNTL, int64_t *INFO, OBX_context *ctx, int32_t systemNumber);

// Solve with the factors of MA27BD; RHS is overwritten by the solution. W holds MAXFRT doubles,
// IW1 NSTEPS words.
void MA27CD(const int64_t *N, const double *A, const int64_t *LA, const int64_t *IW,
            const int64_t *LIW, double *W, const int64_t *MAXFRT, double *RHS, int64_t *IW1,
            const int64_t *NSTEPS, const int64_t *ICNTL, int64_t *INFO);
