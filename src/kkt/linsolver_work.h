// Solver state owned by each sparse linear system: the arrays of the built-in MA27 and MA57
// engines (controls, information, analysis output, work and factor storage), the controls and
// reports of the outside engines (codes 6 to 8, served by one direct-solver adapter) and the
// adapter's handle.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct DirectEngine;

constexpr int32_t kPardisoIparmLength = 64;

// Controls and reports of the sparse direct engines behind codes 6 (iparm numbering), 7 and 8.
struct OutsideEngineState {
  int64_t maxfct, mnum, mtype, phase, nrhs, msglvl, error;
  int64_t iparm[kPardisoIparmLength];
  int64_t memoryHeld;  // 1 from the set-up until the memory is released (phase -1)
  // Codes 7 and 8: controls and the report of the last call (flag, negative pivots, rank).
  double pivotThreshold;  // u
  int32_t ordering;       // 5 (code 7) or the MC68 ordering choice 3 (code 8)
  int32_t flag;
  int64_t numNeg;
  int64_t matrixRank;
  int32_t analysed;  // a handle was analysed (finalised at the end of the solve)
};

struct LinsolverWork {
  int64_t *icntl;
  double *cntl;
  int64_t *info;
  double *rinfo;
  int64_t *keep;  // IKEEP (MA27) or KEEP (MA57)
  int64_t lkeep;
  int64_t *iwork;  // IW1 (MA27) or IWORK (MA57)
  int64_t liwork;
  double *fact;  // real factor storage (for MA27 also the matrix values)
  int64_t lfact;
  int64_t *ifact;  // integer factor storage
  int64_t lifact;
  // The four lengths above are set but KEEP, IWORK, FACT and IFACT are allocated only at the
  // first analysis (most active-set runs of a search factor nothing).
  int32_t storagePending;
  int64_t nsteps;
  int64_t maxfrt;
  int32_t ma57RestartCount;  // too-small-workspace restarts of the current factorization sequence
  double *solveWork;         // W of the MA27 and MA57 solves, sized by what the engine needs
  int64_t lsolveWork;
  OutsideEngineState outside;
  DirectEngine *engine;  // adapter handle of codes 6 to 8, NULL until the first analysis
};

// System numbers of the linear systems (the MA27 factorization enlarges their arrays).
enum LinsolverSystem : int32_t {
  kSystemBarrierAug = 1,
  kSystemBarrierKkt = 2,
  kSystemActiveSetAug = 3,
  kSystemActiveSetKkt = 4,
};

// The work record of a system number, or NULL when the number is unknown or none is allocated.
LinsolverWork *linsolverWorkOfSystem(OBX_context *ctx, int32_t systemNumber);

// Allocates the (empty, zero-filled) work record of a system number when it has none yet.
LinsolverWork *attachLinsolverWork(OBX_context *ctx, int32_t systemNumber);

// Frees the engine arrays and the adapter handle, keeping the record (and its controls) for the
// next structure of the system.
void releaseLinsolverArrays(LinsolverWork *work);

// Frees every array of the record and the record itself; *work becomes NULL.
void freeLinsolverWork(LinsolverWork **work);
