// MA57 solve: A^-1, or its forward, diagonal or backward piece, applied in place to one or several
// right-hand sides with the factors of MA57BD. Large blocks are gathered into the work array and
// handed to the dense kernels; small blocks update the right-hand side directly.
#include <stdlib.h>

#include <algorithm>

#include "linalg/blas.h"
#include "sparse/ma57_factor.h"

namespace {

// One block of the factors (layout in ma57_factor.h).
struct Block {
  int64_t ncols, nrows;
  const int64_t *index;  // index[r-1], negated for the two rows of a 2x2 pivot
  const double *tri;     // pivot triangle, packed by rows
  const double *rect;    // (ncols - nrows) x nrows, column-major

  int64_t others() const { return ncols - nrows; }
  int64_t reals() const { return nrows * (nrows + 1) / 2 + nrows * others(); }
  int64_t pivot(int64_t r) const { return llabs(index[r - 1]); }
  int64_t other(int64_t j) const { return index[nrows + j - 1]; }
  double T(int64_t r, int64_t c) const {
    return tri[(r - 1) * nrows - (r - 1) * (r - 2) / 2 + c - r];
  }
  double R(int64_t j, int64_t r) const { return rect[(r - 1) * others() + j - 1]; }
  bool startsPair(int64_t r) const { return index[r - 1] < 0; }
  int64_t pairs() const {
    int64_t count = 0;
    for (int64_t r = 1; r <= nrows; r += startsPair(r) ? 2 : 1) count += startsPair(r);
    return count;
  }
};

Block blockAt(const double *fact, const int64_t *ifact, int64_t iwpos, int64_t apos) {
  Block b;
  b.ncols = ifact[iwpos - 1];
  b.nrows = ifact[iwpos];
  b.index = ifact + iwpos + 1;
  b.tri = fact + apos - 1;
  b.rect = b.tri + b.nrows * (b.nrows + 1) / 2;
  return b;
}

// The right-hand sides and the work array, column k at rhs + k*lrhs and w + k*ldw.
struct Vectors {
  double *rhs;
  int64_t lrhs, nrhs;
  double *w;
  int64_t ldw;
  double &x(int64_t i, int64_t k) const { return rhs[k * lrhs + i - 1]; }
  double &work(int64_t j, int64_t k) const { return w[k * ldw + j - 1]; }
};

struct Solve {
  OBX_context *ctx;
  const double *fact;
  const int64_t *ifact;
  int64_t nblk;
  int64_t smallLimit;  // ICNTL(13)
  int64_t *iw1;
  bool dense(const Block &b) const { return b.nrows >= 5 && b.ncols > smallLimit; }
};

const double kOne = 1.0;
const int32_t kUnitStride = 1;

int32_t size32(int64_t v) { return static_cast<int32_t>(v); }

void gather(const Block &b, const Vectors &v, int64_t from, int64_t to) {
  for (int64_t k = 0; k < v.nrhs; k++) {
    for (int64_t j = from; j <= to; j++) v.work(j, k) = v.x(llabs(b.index[j - 1]), k);
  }
}

void scatter(const Block &b, const Vectors &v, int64_t from, int64_t to) {
  for (int64_t k = 0; k < v.nrhs; k++) {
    for (int64_t j = from; j <= to; j++) v.x(llabs(b.index[j - 1]), k) = v.work(j, k);
  }
}

// Unit lower triangle of the block applied by the packed triangular solve, column by column.
void triangularSolve(const Solve &s, const Block &b, const Vectors &v, int trans) {
  int32_t nrows = size32(b.nrows);
  for (int64_t k = 0; k < v.nrhs; k++) {
    blasDtpsv(s.ctx, kBlasLower, trans, kBlasUnit, &nrows, b.tri, &v.work(1, k), &kUnitStride);
  }
}

// W(pivots) += R^T W(others) (transposed = true), or W(others) += R W(pivots).
void rectangleProduct(const Solve &s, const Block &b, const Vectors &v, bool transposed) {
  int32_t nrows = size32(b.nrows), others = size32(b.others()), lda = std::max(1, others);
  int32_t ldw = size32(v.ldw), nrhs = size32(v.nrhs);
  double *pivots = &v.work(1, 0), *rest = &v.work(b.nrows + 1, 0);
  if (v.nrhs == 1) {
    if (transposed) {
      blasDgemv(s.ctx, kBlasTrans, &others, &nrows, &kOne, b.rect, &lda, rest, &kUnitStride, &kOne,
                pivots, &kUnitStride);
    } else {
      blasDgemv(s.ctx, kBlasNoTrans, &others, &nrows, &kOne, b.rect, &lda, pivots, &kUnitStride,
                &kOne, rest, &kUnitStride);
    }
  } else if (transposed) {
    blasDgemm(s.ctx, kBlasTrans, kBlasNoTrans, &nrows, &nrhs, &others, &kOne, b.rect, &lda, rest,
              &ldw, &kOne, pivots, &ldw);
  } else {
    blasDgemm(s.ctx, kBlasNoTrans, kBlasNoTrans, &others, &nrhs, &nrows, &kOne, b.rect, &lda,
              pivots, &ldw, &kOne, rest, &ldw);
  }
}

// D^-1 of the block applied to the values get(r, k), written by put(r, k, value); e points to the
// block's first entry of the 2x2 area. A 2x2 pair is computed from the old values of both rows.
template <class Get, class Put>
void applyDiagonal(const Block &b, const double *e, int64_t nrhs, Get get, Put put) {
  for (int64_t r = 1; r <= b.nrows; r++) {
    if (!b.startsPair(r)) {
      for (int64_t k = 0; k < nrhs; k++) put(r, k, b.T(r, r) * get(r, k));
      continue;
    }
    double d1 = b.T(r, r), d2 = b.T(r + 1, r + 1), off = *e++;
    for (int64_t k = 0; k < nrhs; k++) {
      double x1 = get(r, k), x2 = get(r + 1, k);
      put(r, k, d1 * x1 + off * x2);
      put(r + 1, k, off * x1 + d2 * x2);
    }
    r++;
  }
}

// Forward piece, L^-1, blocks in order; IW1(b) records each block's header position. The dense
// blocks go through blasDgemv for one right-hand side, blasDgemm for several.
void MA57forwardSolve(const Solve &s, const Vectors &v) {
  for (int64_t b = 1, iwpos = 4, apos = 1; b <= s.nblk; b++) {
    Block blk = blockAt(s.fact, s.ifact, iwpos, apos);
    s.iw1[b - 1] = iwpos;
    if (s.dense(blk)) {
      gather(blk, v, 1, blk.ncols);
      triangularSolve(s, blk, v, kBlasNoTrans);
      rectangleProduct(s, blk, v, false);
      scatter(blk, v, 1, blk.ncols);
    } else {
      for (int64_t k = 0; k < v.nrhs; k++) {
        for (int64_t r = 1; r <= blk.nrows; r++) {
          double xr = v.x(blk.pivot(r), k);
          for (int64_t q = r + 1; q <= blk.nrows; q++) v.x(blk.pivot(q), k) -= blk.T(r, q) * xr;
        }
        for (int64_t r = 1; r <= blk.nrows; r++) {
          double xr = v.x(blk.pivot(r), k);
          for (int64_t j = 1; j <= blk.others(); j++) v.x(blk.other(j), k) += blk.R(j, r) * xr;
        }
      }
    }
    iwpos += blk.ncols + 2;
    apos += blk.reals();
  }
}

// Backward piece, L^-T, preceded by D^-1 when withDiagonal; blocks from the last, positions from
// IW1, FACT walked down from IFACT(1) and the 2x2 area down from IFACT(2).
void backwardPiece(const Solve &s, const Vectors &v, bool withDiagonal) {
  int64_t aend = s.ifact[0], eend = s.ifact[1];
  for (int64_t b = s.nblk; b >= 1; b--) {
    int64_t iwpos = s.iw1[b - 1];
    Block blk = blockAt(s.fact, s.ifact, iwpos, 1);
    int64_t apos = aend - blk.reals();
    blk = blockAt(s.fact, s.ifact, iwpos, apos);
    aend = apos;
    const double *e = s.fact + eend - blk.pairs();  // the block's first 2x2 entry
    eend -= blk.pairs();
    if (s.dense(blk)) {
      gather(blk, v, blk.nrows + 1, blk.ncols);
      if (withDiagonal) {
        applyDiagonal(
            blk, e, v.nrhs, [&](int64_t r, int64_t k) { return v.x(blk.pivot(r), k); },
            [&](int64_t r, int64_t k, double value) { v.work(r, k) = value; });
      } else {
        gather(blk, v, 1, blk.nrows);
      }
      rectangleProduct(s, blk, v, true);
      triangularSolve(s, blk, v, kBlasTrans);
      scatter(blk, v, 1, blk.nrows);
      continue;
    }
    if (withDiagonal) {
      applyDiagonal(
          blk, e, v.nrhs, [&](int64_t r, int64_t k) { return v.x(blk.pivot(r), k); },
          [&](int64_t r, int64_t k, double value) { v.x(blk.pivot(r), k) = value; });
    }
    for (int64_t k = 0; k < v.nrhs; k++) {
      for (int64_t r = 1; r <= blk.nrows; r++) {
        double sum = 0.0;
        for (int64_t j = 1; j <= blk.others(); j++) sum += blk.R(j, r) * v.x(blk.other(j), k);
        v.x(blk.pivot(r), k) += sum;
      }
      for (int64_t r = blk.nrows; r >= 1; r--) {
        double sum = 0.0;
        for (int64_t q = r + 1; q <= blk.nrows; q++) sum += blk.T(r, q) * v.x(blk.pivot(q), k);
        v.x(blk.pivot(r), k) -= sum;
      }
    }
  }
}

// Diagonal then backward piece, L^-T D^-1, with the block positions the forward piece left in IW1.
void MA57backwardSolveD(const Solve &s, const Vectors &v) { backwardPiece(s, v, true); }

// Backward piece alone: the block positions are found first.
void MA57backwardSolve(const Solve &s, const Vectors &v) {
  for (int64_t b = 1, iwpos = 4; b <= s.nblk; b++) {
    s.iw1[b - 1] = iwpos;
    iwpos += s.ifact[iwpos - 1] + 2;
  }
  backwardPiece(s, v, false);
}

// D^-1 only, blocks in order, the 2x2 area walked up from IFACT(1).
void MA57diagonalSolve(const Solve &s, const Vectors &v) {
  const double *e = s.fact + s.ifact[0] - 1;
  for (int64_t b = 1, iwpos = 4, apos = 1; b <= s.nblk; b++) {
    Block blk = blockAt(s.fact, s.ifact, iwpos, apos);
    if (s.dense(blk)) {
      gather(blk, v, 1, blk.nrows);
      applyDiagonal(
          blk, e, v.nrhs, [&](int64_t r, int64_t k) { return v.work(r, k); },
          [&](int64_t r, int64_t k, double value) { v.work(r, k) = value; });
      scatter(blk, v, 1, blk.nrows);
    } else {
      applyDiagonal(
          blk, e, v.nrhs, [&](int64_t r, int64_t k) { return v.x(blk.pivot(r), k); },
          [&](int64_t r, int64_t k, double value) { v.x(blk.pivot(r), k) = value; });
    }
    e += blk.pairs();
    iwpos += blk.ncols + 2;
    apos += blk.reals();
  }
}

}  // namespace

void MA57CD(const int64_t *JOB, const int64_t *N, const double *FACT, const int64_t *LFACT,
            const int64_t *IFACT, const int64_t * /*LIFACT*/, const int64_t *NRHS, double *RHS,
            const int64_t *LRHS, double *W, const int64_t *LW, int64_t *IW1,
            const int64_t *ICNTL, int64_t *INFO, OBX_context *ctx) {
  const int64_t n = *N, nrhs = *NRHS, job = *JOB;
  INFO[0] = 0;
  if (n < 1) {
    INFO[0] = -1;
    INFO[1] = n;
    return;
  }
  if (nrhs < 1) {
    INFO[0] = -16;
    INFO[1] = nrhs;
    return;
  }
  if (*LRHS < n) {
    INFO[0] = -11;
    INFO[1] = *LRHS;
    return;
  }
  int64_t needed = 0;
  if (__builtin_mul_overflow(n, nrhs, &needed)) needed = INT64_MAX;
  if (*LW < needed) {
    INFO[0] = -17;
    INFO[1] = needed;
    return;
  }
  if (IFACT[0] < 1) {  // suspended, stopped early or never factored
    INFO[0] = kMa57FactorsIncomplete;
    INFO[1] = 0;
    return;
  }
  // W is scratch: any leading dimension of at least NCOLS serves; the dense kernels take 32 bits.
  const Vectors v{RHS, *LRHS, nrhs, W, std::min<int64_t>(*LW / nrhs, INT32_MAX)};
  const Solve s{ctx, FACT, IFACT, IFACT[2], ICNTL[12], IW1};
  const double *scale = FACT + *LFACT - n - 1;  // scale[i-1]: factor of variable i
  const bool scaled = ICNTL[14] == 1;
  auto applyScale = [&](bool divide) {
    for (int64_t k = 0; k < nrhs; k++) {
      for (int64_t i = 1; i <= n; i++) {
        if (divide) {
          v.x(i, k) /= scale[i - 1];
        } else {
          v.x(i, k) *= scale[i - 1];
        }
      }
    }
  };
  if (scaled) applyScale(job >= 4);
  if (job <= 2) {
    MA57forwardSolve(s, v);
    if (job <= 1) MA57backwardSolveD(s, v);
  } else if (job == 3) {
    MA57diagonalSolve(s, v);
  } else {
    MA57backwardSolve(s, v);
  }
  if (scaled) applyScale(job == 2);
}
