// The elimination of the MA27 factorization: its state over the caller's arrays and the
// multifrontal kernel.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/linsolver_work.h"

// State of the elimination. Positions are 1-based; A holds the factors from APOS down, the
// front after them, the stack [ASTK, ABOT) and the unconsumed rows from AROW; IW likewise.
struct Ma27Kernel {
  OBX_context *ctx;
  LinsolverWork *work;  // the system's arrays, enlarged when A or IW runs out of room
  int64_t n;
  double *a;
  int64_t la;
  int64_t *iw;
  int64_t liw;
  int64_t *icntl;
  int64_t *info;
  int64_t apos, astk, abot, arow;
  int64_t iwpos, istk, ibot, irow;
  int64_t ncmpbr = 0, ncmpbi = 0;

  double &A(int64_t k) { return a[k - 1]; }
  int64_t &IW(int64_t k) { return iw[k - 1]; }

  // Makes NEED words free after APOS (or IWPOS): compression first, then the system's array
  // grows to needed + needed / divisor with the stack and rows moved to its new end. False with
  // INFO(1) = -4 (or -3) when there is no array of the system to enlarge.
  bool roomReals(int64_t need);
  bool roomInts(int64_t need);
};

// Eliminates node after node (IKEEP columns POS, NE, NA); LOC is N words of work. Leaves the
// factors, IW(1) = NBLK and INFO(1), (2), (9), (10), (12) to (15).
void MA27factorKernel(Ma27Kernel &kn, const int64_t *pos, const int64_t *ne, const int64_t *na,
                      int64_t nsteps, int64_t *loc, const double *cntl, int64_t *maxfrt);
