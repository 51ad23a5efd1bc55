// MA27 solve: forward substitution through the factor blocks in elimination order, then the
// inverted pivots and the backward substitution in reverse order. The factors hold negated
// multipliers and inverted pivots, so both passes only add products.
#include <stdio.h>

#include <algorithm>
#include <cstdlib>

#include "sparse/ma27.h"

namespace {

// Blocks of ten or more rows share one threshold: the forward pass looks in icntl[5..14], the
// backward pass in icntl[15..24].
constexpr int64_t kMaxBlockRowsIndex = 10;
constexpr int64_t kShortListing = 1;

long long ll(int64_t v) { return static_cast<long long>(v); }

struct Block {
  int64_t ncols, nrows;
  const int64_t *index;  // NCOLS variable indices, the first of each 2x2 pair negated
};

// Reads the block record at IW(ip) (0-based pointer); returns the position after it.
int64_t readBlock(const int64_t *iw, int64_t ip, Block *b) {
  // A negative first word is a one-row block with no row-count word: -3 followed by 5 7 9 gives
  // ncols 3, nrows 1, and the next record is 4 words on. A positive word is followed by the row
  // count.
  if (iw[ip] < 0) {
    b->ncols = -iw[ip];
    b->nrows = 1;
    ip += 1;
  } else {
    b->ncols = iw[ip];
    b->nrows = iw[ip + 1];
    ip += 2;
  }
  b->index = iw + ip;
  return ip + b->ncols;
}

// Row r stores only columns r..ncols-1, so 2 rows by 4 columns take 8 - 1 = 7 reals, that is 4 +
// 3.
int64_t blockReals(const Block &b) { return b.nrows * b.ncols - b.nrows * (b.nrows - 1) / 2; }

// Right-hand side of a block: gathered into W or addressed in place through the indices.
struct Values {
  double *rhs;
  double *w;
  const int64_t *index;
  bool gathered;
  // std::abs strips the 2x2 mark and -1 turns the 1-based variable into an offset; gathered values
  // are addressed by position in the block.
  double &operator[](int64_t k) { return gathered ? w[k] : rhs[std::abs(index[k]) - 1]; }
};

void MA27forwardSolve(const double *a, const int64_t *iw, double *w, double *rhs, int64_t *iw1,
                      int64_t nblk, const int64_t *icntl, int64_t *realsUsed) {
  int64_t ip = 0, ap = 0;
  for (int64_t blk = 0; blk < nblk; blk++) {
    Block b;
    // Records differ in length and can't be walked backwards, so each start is kept for the
    // backward pass.
    iw1[blk] = ip;
    ip = readBlock(iw, ip, &b);
    const bool gather = b.ncols >= icntl[4 + std::min(b.nrows, kMaxBlockRowsIndex)];
    Values x{rhs, w, b.index, gather};
    if (gather)
      for (int64_t k = 0; k < b.ncols; k++) w[k] = rhs[std::abs(b.index[k]) - 1];
    for (int64_t r = 0; r < b.nrows; r++) {
      const double *row = a + ap;
      // The last row is taken singly whatever its sign, since a pair would need a row after it.
      if (b.index[r] > 0 || r + 1 == b.nrows) {
        const double xr = x[r];
        // Starts at row[1]: row[0] is the inverted pivot, which is left for the backward pass.
        for (int64_t k = r + 1; k < b.ncols; k++) x[k] += row[k - r] * xr;
        ap += b.ncols - r;
        continue;
      }
      // The pair's second row follows directly and is one entry shorter, so column k is row[k - r]
      // but row2[k - r - 1].
      const double *row2 = row + (b.ncols - r);
      const double xp = x[r], xq = x[r + 1];
      for (int64_t k = r + 2; k < b.ncols; k++) x[k] += row[k - r] * xp + row2[k - r - 1] * xq;
      ap += (b.ncols - r) + (b.ncols - r - 1);
      r++;
    }
    // Later blocks read their variables from rhs, so the updates must be back there before the
    // next block.
    if (gather)
      for (int64_t k = 0; k < b.ncols; k++) rhs[std::abs(b.index[k]) - 1] = w[k];
  }
  *realsUsed = ap;
}

void MA27backwardSolve(const double *a, const int64_t *iw, double *w, double *rhs,
                       const int64_t *iw1, int64_t nblk, const int64_t *icntl, int64_t realsUsed) {
  int64_t apEnd = realsUsed;
  for (int64_t blk = nblk - 1; blk >= 0; blk--) {
    Block b;
    readBlock(iw, iw1[blk], &b);
    // Only the end of the reals is known here; subtracting each block's size gives its start.
    const int64_t start = apEnd - blockReals(b);
    apEnd = start;
    const bool gather = b.ncols >= icntl[14 + std::min(b.nrows, kMaxBlockRowsIndex)];
    Values x{rhs, w, b.index, gather};
    if (gather)
      for (int64_t k = 0; k < b.ncols; k++) w[k] = rhs[std::abs(b.index[k]) - 1];
    // With 5 columns, row 2 starts at 10 - 1 = 9, after rows of 5 and 4.
    auto rowStart = [&](int64_t r) { return start + r * b.ncols - r * (r - 1) / 2; };
    for (int64_t r = b.nrows - 1; r >= 0; r--) {
      // Rows are met from the bottom, so a pair is recognised by the mark on its upper row.
      if (r > 0 && b.index[r - 1] < 0) {
        // 2x2 pair (r-1, r): stored inverse E11, E12, E22 and the two multiplier rows.
        const double *row1 = a + rowStart(r - 1);
        const double *row2 = a + rowStart(r);
        // Both sums use the old x[r - 1] and x[r], so neither is stored until both are complete.
        // E12 is stored once, as row1[1].
        double s1 = row1[0] * x[r - 1] + row1[1] * x[r];
        double s2 = row1[1] * x[r - 1] + row2[0] * x[r];
        for (int64_t k = r + 1; k < b.ncols; k++) {
          s1 += row1[k - r + 1] * x[k];
          s2 += row2[k - r] * x[k];
        }
        x[r - 1] = s1;
        x[r] = s2;
        r--;
        continue;
      }
      const double *row = a + rowStart(r);
      double s = row[0] * x[r];
      // Entries after r already hold solution values, from lower rows of this block or from blocks
      // solved earlier in this pass.
      for (int64_t k = r + 1; k < b.ncols; k++) s += row[k - r] * x[k];
      x[r] = s;
    }
    if (gather)
      for (int64_t k = 0; k < b.ncols; k++) rhs[std::abs(b.index[k]) - 1] = w[k];
  }
}

void printRhs(const double *rhs, int64_t n, bool shortListing) {
  printf("RHS");
  for (int64_t k = 0; k < (shortListing ? std::min<int64_t>(n, 10) : n); k++) printf(" %e", rhs[k]);
  printf("\n");
}

}  // namespace

// RHS is overwritten with the solution. W must hold the widest gathered block and IW1 one word per
// block.
void MA27CD(const int64_t *N, const double *A, const int64_t *LA, const int64_t *IW,
            const int64_t *LIW, double *W, const int64_t *MAXFRT, double *RHS, int64_t *IW1,
            const int64_t *NSTEPS, const int64_t *ICNTL, int64_t *INFO) {
  const int64_t n = *N;
  const bool diagnostics = ICNTL[2] > 0 && ICNTL[1] > 0;
  const bool shortListing = ICNTL[2] == kShortListing;
  INFO[0] = 0;
  const int64_t nblk = std::abs(IW[0]);
  if (diagnostics) {
    printf("\n\nENTERING MA27CD WITH N=%lld LA=%lld LIW=%lld MAXFRT=%lld NSTEPS=%lld\n", ll(n),
           ll(*LA), ll(*LIW), ll(*MAXFRT), ll(*NSTEPS));
    const int64_t shown = shortListing || nblk == 1 ? std::min<int64_t>(nblk, 1) : nblk;
    // Starts at 1 because IW[0] is the block count; the solve passes get IW + 1 instead, so
    // positions in IW1 count from there.
    int64_t ip = 1, ap = 0;
    for (int64_t blk = 1; blk <= shown; blk++) {
      Block b;
      ip = readBlock(IW, ip, &b);
      printf("BLOCK PIVOT = %lld NROWS = %lld NCOLS = %lld", ll(blk), ll(b.nrows), ll(b.ncols));
      printf("COLUMN INDICES =");
      for (int64_t k = 0; k < b.ncols; k++) printf(" %lld", ll(b.index[k]));
      printf("\n");
      printf("REAL ENTRIES .. EACH ROW STARTS ON A NEW LINE\n");
      for (int64_t r = 0; r < b.nrows; r++) {
        for (int64_t k = r; k < b.ncols; k++) printf("%e ", A[ap++]);
        printf("\n");
      }
    }
    printRhs(RHS, n, shortListing);
  }
  // Without blocks there are no pivots to apply, and the solution is set to zero.
  if (nblk == 0) {
    std::fill(RHS, RHS + n, 0.0);
  } else {
    int64_t realsUsed = 0;
    // Must run first: it fills IW1 and realsUsed, which the backward pass needs to locate the
    // blocks.
    MA27forwardSolve(A, IW + 1, W, RHS, IW1, nblk, ICNTL, &realsUsed);
    MA27backwardSolve(A, IW + 1, W, RHS, IW1, nblk, ICNTL, realsUsed);
  }
  if (diagnostics) {
    printf("\n\nLEAVING MA27CD WITH\n");
    if (n > 0) printRhs(RHS, n, shortListing);
  }
}
