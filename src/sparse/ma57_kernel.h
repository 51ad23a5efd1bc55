// Inside the MA57 factorization: the frontal kernel ma57od_, its saved state (HOLD, the words
// KEEP(N+3..N+42)), its stack and factor helpers and the elimination of one front.
// Positions are 1-based as in the factor layout of ma57_factor.h.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The dense loops of the kernel also run in an AVX2 version where the processor has it. Without
// FMA and without reassociation every result is the same as the default version's.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define MA57_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MA57_VECTOR_CLONES
#endif

// 1-based entries of HOLD. Those marked * are read or moved outside the kernel.
enum Ma57Hold : int64_t {
  kHoldPhase = 1,  // * 0 fresh start; 1, 2, 3 the check at which the kernel suspended
  kHoldNblk = 2,
  kHoldNtwo = 3,
  kHoldDelayed = 4,  // INFO(23)
  kHoldNcmpbi = 5,
  kHoldNeig = 6,
  kHoldMaxfrt = 7,
  kHoldIwpos = 8,
  kHoldApos = 9,
  kHoldPosfac = 10,
  kHoldRuse = 11,
  kHoldIuse = 12,
  kHoldRstktop = 13,  // * just above the real stack
  kHoldIstktop = 14,  // * just above the integer stack
  kHoldIstk = 15,     // * lower end of the integer stack
  kHoldAstk = 16,     // * lower end of the real stack
  kHoldIntspa = 17,
  kHoldRlspa = 18,
  kHoldPtrirn = 19,  // * next column index not yet assembled
  kHoldPtra = 20,    // * next matrix value not yet assembled
  kHoldNpivtot = 21,
  kHoldNtotpv = 22,
  kHoldNumorg = 23,
  kHoldNfront = 24,
  kHoldNass = 25,
  kHoldNzero = 26,
  kHoldNpiv = 27,  // phase 1: NSTK of the node; phases 2 and 3: NPIV
  kHoldIass = 28,
  kHoldTinspa = 29,
  kHoldTrlspa = 30,
  kHoldTruse = 31,
  kHoldTiuse = 32,
  kHoldRstksz = 33,
  kHoldIstksz = 34,
  kHoldIsnpiv = 35,
  kHoldModPhase = 36,
  kHoldZeroTriangle = 37,  // INFO(32)
  kHoldZeroRectangle = 38,  // INFO(33)
  kHoldZeroColumns = 39,    // INFO(34)
  kHoldNstatic = 40,
};

// The frontal kernel. Called by MA57BD only, after its checks and the placing of the values.
void ma57od_(const int64_t *N, const int64_t *NZ, double *A, const int64_t *LA, int64_t *IW,
             const int64_t *LIW, const int64_t *LROW, const int64_t *PPOS, const int64_t *NSTEPS,
             const int64_t *NSTK, const int64_t *NODE, double *DIAG, double *SCHNAB,
             int64_t *FRONTPOS, const double *CNTL, const int64_t *ICNTL, int64_t *INFO,
             double *RINFO, int64_t *HOLD, const double *BIGA, OBX_context *ctx);

// Moves the live stack at positions J1+1..J2-1 of A (REAL != 0) or IW (REAL = 0) up against
// ITOP; J1 and J2 are updated. Nothing happens when J2 = ITOP.
void MA57compressStack(double *A, int64_t *IW, int64_t *J1, int64_t *J2, const int64_t *ITOP,
                       const int64_t *REAL);

// Final pass over the stored blocks, whose triangles hold +L already (the store negates them):
// the 2x2 inverse off-diagonals go to the 2x2 area after POS2X2 (advanced by one per 2x2 pivot).
void MA57finishFactors(double *A, const int64_t *LA, const int64_t *IW, const int64_t *LIW,
                       int64_t *POS2X2);

// What the kernel carries through one call. The running part is what HOLD saves.
struct Ma57Kernel {
  // Arguments of the call.
  int64_t n, nz, la, liw;
  double *a;
  int64_t *iw;
  const int64_t *lrow, *ppos, *nstk, *node;
  double *diag, *schnab;
  int64_t *frontpos;
  const double *cntl;
  const int64_t *icntl;
  int64_t *info;
  double *rinfo;
  OBX_context *ctx;
  // Derived once per call (never saved: STATIC starts again at a resumption).
  double uu0, uumin, stctol;
  bool staticOn;
  int64_t blockSize;  // ICNTL(11), at least 1
  // Running totals.
  int64_t nblk, ntwo, neig, maxfrt, nstatic, npivtot, ntotpv, isnpiv, modPhase;
  int64_t ncmpbr, ncmpbi;
  // Storage pointers and space counters.
  int64_t iwpos, apos, posfac, rstktop, istktop, istk, astk, ptrirn, ptra;
  int64_t ruse, truse, iuse, tiuse, rstksz, istksz, rlspa, trlspa, intspa, tinspa;
  // The node in progress.
  int64_t iass, numorg, nass, nfront, npiv, nzero;
  bool level3Used;  // the contribution block was updated through blasDgemm
};

// Chooses and eliminates the pivots of the assembled front at A(apos) (order nfront, nass fully
// summed), leaving npiv, nzero and the contribution block in the front. Returns false when the
// kernel must stop at once (pivot failure or too many negative pivots).
bool ma57EliminateFront(Ma57Kernel &k);
