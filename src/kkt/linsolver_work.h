// Solver state owned by each sparse linear system: the arrays of the built-in MA27 and MA57
// engines (controls, information, analysis output, work and factor storage).
#pragma once

#include <stdint.h>

#include "core/context.h"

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
  int64_t nsteps;
  int64_t maxfrt;
  int32_t ma57RestartCount;  // too-small-workspace restarts of the current factorization sequence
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

// Frees every array of the record and the record itself; *work becomes NULL.
void freeLinsolverWork(LinsolverWork **work);
