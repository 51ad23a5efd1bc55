// MA57 factor storage: growth of the factor arrays of a suspended factorization, the stack
// compression of the kernel and the final pass over the stored blocks.
#include <string.h>

#include <algorithm>

#include "sparse/ma57_factor.h"
#include "sparse/ma57_kernel.h"

namespace {

// Copies the tail from..length of an array of `length` elements `shift` places higher; the two
// stretches may overlap. A saved lower end outside 0..length is clamped so that nothing is read
// or written beyond the arrays.
template <class T>
int64_t moveTail(const T *oldArray, T *newArray, int64_t length, int64_t from, int64_t shift) {
  int64_t start = std::clamp<int64_t>(from, 0, length);
  if (length > start) {
    memmove(newArray + start + shift, oldArray + start,
            static_cast<size_t>(length - start) * sizeof(T));
  }
  return shift;
}

}  // namespace

void MA57growFactors(const int64_t *N, const int64_t *IC, int64_t *KEEP, const double *FACT,
                     const int64_t *LFACT, double *NEWFAC, const int64_t *LNEW,
                     const int64_t *IFACT, const int64_t *LIFACT, int64_t *NEWIFC,
                     const int64_t *LINEW, int64_t *INFO) {
  int64_t *hold = KEEP + *N + 1;  // hold[k] = HOLD(k)
  INFO[0] = 0;
  INFO[1] = 0;
  if (*IC > 0) {
    if (*LINEW <= *LIFACT) {
      INFO[0] = -7;
      INFO[1] = *LINEW;
      return;
    }
    int64_t g = moveTail(IFACT, NEWIFC, *LIFACT, hold[kHoldIstk], *LINEW - *LIFACT);
    hold[kHoldIstk] += g;
    hold[kHoldIstktop] += g;
    hold[kHoldPtrirn] += g;
    if (*IC == 1) return;
  }
  if (*LNEW <= *LFACT) {
    INFO[0] = -7;
    INFO[1] = *LNEW;
    return;
  }
  int64_t g = moveTail(FACT, NEWFAC, *LFACT, hold[kHoldAstk], *LNEW - *LFACT);
  hold[kHoldAstk] += g;
  hold[kHoldRstktop] += g;
  hold[kHoldPtra] += g;
}

void MA57compressStack(double *A, int64_t *IW, int64_t *J1, int64_t *J2, const int64_t *ITOP,
                       const int64_t *REAL) {
  if (*J2 == *ITOP) return;
  int64_t count = *J2 - *J1 - 1;
  int64_t to = *ITOP - count;  // first position after the move
  if (count > 0) {
    if (*REAL != 0) {
      memmove(A + to - 1, A + *J1, static_cast<size_t>(count) * sizeof(double));
    } else {
      memmove(IW + to - 1, IW + *J1, static_cast<size_t>(count) * sizeof(int64_t));
    }
  }
  *J2 = *ITOP;
  *J1 = to - 1;
}

void MA57finishFactors(double *A, const int64_t * /*LA*/, const int64_t *IW,
                       const int64_t * /*LIW*/, int64_t *POS2X2) {
  int64_t nblk = IW[2];
  int64_t iwpos = 4;
  int64_t apos = 1;
  for (int64_t b = 0; b < nblk; b++) {
    int64_t ncols = IW[iwpos - 1];
    int64_t nrows = IW[iwpos];
    const int64_t *pivots = IW + iwpos + 1;  // pivots[r-1] for pivot r
    int64_t rowStart = apos;                 // position of the triangle entry (r, r)
    bool secondOfPair = false;
    for (int64_t r = 1; r <= nrows; r++) {
      double *row = A + rowStart - 1;  // row[c - r] = entry (r, c), off the diagonal negated
      if (pivots[r - 1] < 0 && !secondOfPair) {
        ++*POS2X2;
        A[*POS2X2 - 1] = -row[1];
        row[1] = 0.0;
        secondOfPair = true;
      } else {
        secondOfPair = false;
      }
      rowStart += nrows - r + 1;
    }
    apos += nrows * (nrows + 1) / 2 + nrows * (ncols - nrows);
    iwpos += ncols + 2;
  }
}
