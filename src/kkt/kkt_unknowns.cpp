/*
 * Gives read access to the held KKT factorization: it solves for a caller's right-hand side
 * through barrierKKTsolve, unpacks the diagonal of D^-1 from MA57's own arrays, and maps matrix
 * positions back to barrier rows. Pivots and rows share the same 0-based positions, so a pivot can
 * be matched to its row. Outside QR, solving needs kktFactored to be set.
 */
#include "kkt/kkt_unknowns.h"

#include <stdlib.h>

#include <algorithm>

#include "core/temp_array.h"
#include "kkt/kkt_layout.h"
#include "kkt/linsolver.h"
#include "kkt/linsolver_work.h"

int32_t barrierKKTsolveUnknowns(OBX_context *ctx, const double *rhs, double *primalOut,
                                double *rowOut) {
  const bool qr = ctx->linsolverUsed == kLinsolverQr;
  if (!qr && (!ctx->kktFactored || ctx->kktDim < 1)) return -1;
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const uint64_t full = static_cast<uint64_t>(NV) + static_cast<uint64_t>(NL);
  // Under QR the check above is skipped and kktDim may be 0, so the work vectors get at least one
  // entry.
  const uint64_t dim = static_cast<uint64_t>(std::max(ctx->kktDim, 1));
  TempArray<double> work(ctx, full > 0 ? full : 1);
  TempArray<double> reduced(ctx, dim), best(ctx, dim), correction(ctx, dim);
  TempArray<double> mult(ctx, NL > 0 ? static_cast<uint64_t>(NL) : 1);
  std::copy(rhs, rhs + full, work.get());
  barrierKKTsolve(ctx, primalOut, mult.get(), work.get(), reduced.get(), best.get(),
                  correction.get(), 0, 1);
  // barrierKKTsolve returns the row part negated; a second negation restores the solution's sign.
  for (int32_t i = 0; i < NL; i++) rowOut[i] = -mult[i];
  return 0;
}

int64_t kktMa57Pivots(OBX_context *ctx, KktPivot *out, int64_t *rank) {
  const LinsolverWork *w = ctx->kktLinsolverWork;
  *rank = 0;
  if (ctx->kktLinsolverId != kLinsolverMa57 || !ctx->kktFactored || w == nullptr ||
      w->ifact == nullptr || w->fact == nullptr || w->info == nullptr || w->ifact[0] < 1)
    return -1;
  const int64_t *ifact = w->ifact;
  const int64_t nblk = ifact[2];
  int64_t count = 0;
  for (int64_t b = 1, iwpos = 4, apos = 1; b <= nblk; b++) {
    const int64_t ncols = ifact[iwpos - 1], nrows = ifact[iwpos];
    const int64_t *index = ifact + iwpos + 1;
    const double *tri = w->fact + apos - 1;
    for (int64_t r = 1; r <= nrows && count < ctx->kktDim;) {
      // A negative index opens a 2x2 pivot that also takes the next column; the last row of a
      // block cannot open one.
      const int64_t width = index[r - 1] < 0 && r < nrows ? 2 : 1;
      for (int64_t q = r; q < r + width && count < ctx->kktDim; q++) {
        KktPivot &p = out[count++];
        p.position = static_cast<int32_t>(llabs(index[q - 1]) - 1);
        p.isPair = width == 2 ? 1 : 0;
        // The triangle is packed in shrinking columns: for nrows = 3 the diagonals sit at offsets
        // 0, 3 and 5.
        p.inverse = tri[(q - 1) * nrows - (q - 1) * (q - 2) / 2];
      }
      r += width;
    }
    iwpos += ncols + 2;
    // Skips the triangle and the rectangle beside it: nrows 3 and ncols 5 advance by 6 + 6 = 12.
    apos += nrows * (nrows + 1) / 2 + nrows * (ncols - nrows);
  }
  *rank = w->info[24];
  return count;
}

void kktRowsByPosition(const OBX_context *ctx, int32_t *rowAt) {
  const KktLayout L = kktLayout(ctx);
  std::fill(rowAt, rowAt + std::max(ctx->kktDim, 0), -1);
  // Cone rows are skipped as well, so their positions also read -1.
  for (int32_t r = 0; r < L.M; r++) {
    const KktRowKind kind = rowKind(L, r);
    if (kind == kRowCone || kind == kRowAux || rowDropped(L, r)) continue;
    const int32_t pos = rowPos(L, r);
    if (pos >= 0 && pos < ctx->kktDim) rowAt[pos] = r;
  }
}
