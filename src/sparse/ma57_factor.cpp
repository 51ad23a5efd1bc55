// MA57 factorization driver: argument and workspace checks, the values laid out in the order of
// the analysis at the high end of the factor arrays, the optional scaling, the frontal kernel,
// and the storage figures afterwards.
#include <math.h>
#include <stdint.h>

#include <algorithm>

#include "sparse/ma57.h"
#include "sparse/ma57_factor.h"
#include "sparse/ma57_kernel.h"
#include "sparse/ma57_scaling.h"

namespace {

// Reports too little real space: INFO(17) becomes at least the smallest LFACT the checks accept.
void realSpaceShort(int64_t n, int64_t nz, int64_t reserved, bool scaling, int64_t lfact,
                    int64_t *INFO) {
  INFO[0] = -3;
  INFO[1] = lfact;
  INFO[16] = std::max(INFO[16], reserved + 1 + nz);
  if (scaling) INFO[16] = std::max(INFO[16], 3 * (nz + n) + reserved);
}

void integerSpaceShort(int64_t n, int64_t nz, bool scaling, int64_t lifact, int64_t *INFO) {
  INFO[0] = -4;
  INFO[1] = lifact;
  INFO[17] = std::max(INFO[17], n + 5 + nz);
  if (scaling) INFO[17] = std::max(INFO[17], 5 * n + 1 + 3 * nz);
}

// A suspended factorization resumes only when its saved stacks lie inside the arrays given now;
// otherwise (arrays shrunk, or state not from a suspension) the call starts afresh.
bool suspendedStateFits(const int64_t *hold, int64_t la, int64_t lifact) {
  auto at = [&](Ma57Hold entry) { return hold[entry - 1]; };
  if (at(kHoldPhase) < 1 || at(kHoldPhase) > 3) return false;
  bool realFits = at(kHoldAstk) >= 0 && at(kHoldAstk) < at(kHoldRstktop) &&
                  at(kHoldRstktop) <= at(kHoldPtra) && at(kHoldPtra) <= la + 1 &&
                  at(kHoldPosfac) >= 1 && at(kHoldPosfac) <= la + 1;
  bool integerFits = at(kHoldIstk) >= 0 && at(kHoldIstk) < at(kHoldIstktop) &&
                     at(kHoldIstktop) <= at(kHoldPtrirn) && at(kHoldPtrirn) <= lifact + 1 &&
                     at(kHoldIwpos) >= 6;
  if (!realFits || !integerFits) return false;
  if (at(kHoldPhase) == 3) return at(kHoldIwpos) - 3 <= lifact;
  // The front's index list lies below the integer stack; after its elimination (phase 2) the
  // front itself lies below the real stack. Before it (phase 1) the space check runs again.
  int64_t nfront = at(kHoldNfront);
  if (nfront < 0 || nfront > INT32_MAX || at(kHoldApos) < 1 ||
      at(kHoldIwpos) + nfront - 1 > at(kHoldIstk)) {
    return false;
  }
  return at(kHoldPhase) == 1 || at(kHoldApos) + nfront * nfront - 1 <= at(kHoldAstk);
}

}  // namespace

void MA57BD(const int64_t *N, const int64_t *NE, const double *A, double *FACT,
            const int64_t *LFACT, int64_t *IFACT, const int64_t *LIFACT, const int64_t *LKEEP,
            int64_t *KEEP, int64_t *PPOS, const int64_t *ICNTL, const double *CNTL, int64_t *INFO,
            double *RINFO, OBX_context *ctx) {
  const int64_t n = *N, ne = *NE, lfact = *LFACT, lifact = *LIFACT;
  INFO[16] = 0;
  INFO[17] = 0;
  if (!MA57checkSizes(n, ne, *LKEEP, INFO)) return;
  if (ICNTL[6] < 1 || ICNTL[6] > 4) {
    INFO[0] = -10;
    INFO[1] = ICNTL[6];
    return;
  }
  const int64_t nz = KEEP[ma57KeepNzSlots(n)], nsteps = KEEP[ma57KeepNsteps(n)];
  const bool scaling = ICNTL[14] == 1, modification = ICNTL[6] == 4;
  const int64_t reserved = (modification ? n + 6 : 1) + (scaling ? n : 0);
  const int64_t la = lfact - reserved;
  if (la <= nz) return realSpaceShort(n, nz, reserved, scaling, lfact, INFO);
  if (lifact < n + 5 + nz) return integerSpaceShort(n, nz, scaling, lifact, INFO);
  if (scaling && lfact < 3 * n + 3 * nz + reserved) {
    return realSpaceShort(n, nz, reserved, scaling, lfact, INFO);
  }
  if (scaling && lifact <= 5 * n + 3 * nz) return integerSpaceShort(n, nz, scaling, lifact, INFO);

  int64_t *hold = KEEP + ma57KeepState(n);
  double *biga = FACT + lfact - 1;
  if (!suspendedStateFits(hold, la, lifact)) {
    if (hold[kHoldPhase - 1] >= 1) {
      for (int64_t p = 1; p <= n; p++) KEEP[PPOS[p - 1] - 1] = p;  // the kernel's work left there
    }
    hold[kHoldPhase - 1] = 0;
    double *values = FACT + la - nz;  // slot t at FACT(LA-NZ+t); MAP 0 lands just below
    std::fill(values, values + nz, 0.0);
    double largest = 0.0;
    const int64_t *map = KEEP + ma57KeepMap(n);
    for (int64_t k = 0; k < ne; k++) {
      largest = std::max(largest, fabs(A[k]));
      values[map[k] - 1] = A[k];
    }
    *biga = largest;
    RINFO[17] = largest;
    const int64_t *icol = KEEP + ma57KeepIcol(n, ne);
    std::copy(icol, icol + nz, IFACT + lifact - nz);
    for (int64_t i = 1; i <= n; i++) PPOS[KEEP[i - 1] - 1] = i;
    if (scaling) {
      ma57ScaleMatrix(n, nz, FACT, lfact, la, IFACT, lifact, KEEP, PPOS, KEEP + ma57KeepLrow(n),
                      RINFO, biga);
    } else {
      RINFO[15] = RINFO[16] = 1.0;
    }
  }

  ma57od_(N, &nz, FACT, &la, IFACT, LIFACT, KEEP + ma57KeepLrow(n), PPOS, &nsteps,
          KEEP + ma57KeepNstk(n), KEEP + ma57KeepNode(n), modification ? FACT + la + 5 : FACT,
          modification ? FACT + la : FACT, KEEP, CNTL, ICNTL, INFO, RINFO, hold, biga, ctx);
  if (INFO[0] == 10 || INFO[0] == 11) return;

  for (int64_t p = 1; p <= n; p++) KEEP[PPOS[p - 1] - 1] = p;
  INFO[16] += reserved;
  INFO[18] += reserved;
  if (scaling) {
    INFO[16] = std::max(INFO[16], 3 * n + reserved + 3 * nz);
    INFO[18] = std::max(INFO[18], 3 * n + reserved + 3 * nz);
    INFO[17] = std::max(INFO[17], 5 * n + 1 + 3 * nz);
    INFO[19] = std::max(INFO[19], 5 * n + 1 + 3 * nz);
  }
  if (INFO[0] == -3) realSpaceShort(n, nz, reserved, scaling, lfact, INFO);
  if (INFO[0] == -4) integerSpaceShort(n, nz, scaling, lifact, INFO);
}
