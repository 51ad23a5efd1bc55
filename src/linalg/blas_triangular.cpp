// Triangular BLAS wrappers (dtpsv, dtrmv, dtrmm, dtrsm) with own loops that follow the
// reference routines, including their skips of zero entries and the alpha = 0 case.
#include <algorithm>

#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"

namespace {

// Packed triangle: column j of the upper triangle holds rows 0..j, of the lower rows j..n-1.
void ownDtpsv(int uplo, int trans, bool nounit, int64_t n, const double *ap, double *x,
              int64_t incx) {
  // Logical element j of x sits at kx + j * incx, so the loops below follow the order of the
  // unknowns and need no separate case for the sign of incx.
  const int64_t kx = blasVectorStart(n, incx);
  if (trans == kBlasNoTrans) {
    if (uplo == kBlasUpper) {
      // For n = 3 the packed columns are {0}, {1, 2}, {3, 4, 5}, so kk starts at 5 and then steps
      // to 2 and 0, the diagonal entries.
      int64_t kk = n * (n + 1) / 2 - 1;  // diagonal entry of the last column
      int64_t jx = kx + (n - 1) * incx;
      for (int64_t j = n - 1; j >= 0; j--, jx -= incx) {
        // A zero unknown contributes nothing to the other rows, so its column is not read at all.
        // The division is skipped too, so a zero diagonal entry paired with a zero x stays 0
        // instead of becoming NaN.
        if (x[jx] != 0.0) {
          if (nounit) x[jx] = x[jx] / ap[kk];
          const double temp = x[jx];
          int64_t ix = jx;
          // Walks rows j-1 down to 0 of column j while ix steps back through x in parallel,
          // removing the solved unknown from the equations still open.
          for (int64_t k = kk - 1; k >= kk - j; k--) {
            ix -= incx;
            x[ix] = x[ix] - temp * ap[k];
          }
        }
        // Column j holds j + 1 entries, so this lands on the diagonal of column j - 1.
        kk -= j + 1;
      }
      return;
    }
    // In the lower packing the diagonal comes first in its column, and column j has n - j entries.
    // For n = 3, kk runs through 0, 3 and 5.
    int64_t kk = 0, jx = kx;
    for (int64_t j = 0; j < n; j++, jx += incx) {
      if (x[jx] != 0.0) {
        if (nounit) x[jx] = x[jx] / ap[kk];
        const double temp = x[jx];
        int64_t ix = jx;
        for (int64_t k = kk + 1; k < kk + n - j; k++) {
          ix += incx;
          x[ix] = x[ix] - temp * ap[k];
        }
      }
      kk += n - j;
    }
    return;
  }
  // Both transposed codes arrive here, since conjugation changes nothing for real data. Row j of
  // A' is column j of A, so each unknown is found with a dot product over one contiguous packed
  // column, and there is no skip of zeros.
  if (uplo == kBlasUpper) {
    int64_t kk = 0, jx = kx;
    for (int64_t j = 0; j < n; j++, jx += incx) {
      double temp = x[jx];
      int64_t ix = kx;
      // Here kk is the first entry of column j, and the x values read are the unknowns 0..j-1
      // solved in earlier passes.
      for (int64_t k = kk; k < kk + j; k++, ix += incx) temp -= ap[k] * x[ix];
      if (nounit) temp /= ap[kk + j];
      x[jx] = temp;
      kk += j + 1;
    }
    return;
  }
  int64_t kk = n * (n + 1) / 2 - 1;  // last entry of the last column
  const int64_t lastx = kx + (n - 1) * incx;
  int64_t jx = lastx;
  for (int64_t j = n - 1; j >= 0; j--, jx -= incx) {
    double temp = x[jx];
    int64_t ix = lastx;
    // kk is the bottom entry of column j and the walk goes up to just below the diagonal, which is
    // at kk - (n - 1 - j). For n = 3 and j = 1, kk is 4, one product is taken, and the diagonal is
    // entry 3.
    for (int64_t k = kk; k > kk - (n - 1 - j); k--, ix -= incx) temp -= ap[k] * x[ix];
    if (nounit) temp /= ap[kk - (n - 1 - j)];
    x[jx] = temp;
    kk -= n - j;
  }
}

// Computes x := op(A) * x in place. Each of the four branches picks the direction of j so that an
// element of x is still original when it is used as a factor; reversing a loop would mix old and
// new values.
void ownDtrmv(int uplo, int trans, bool nounit, int64_t n, const double *A, int64_t lda,
              double *x, int64_t incx) {
  const int64_t kx = blasVectorStart(n, incx);
  const int64_t lastx = kx + (n - 1) * incx;
  // The indices are 64-bit, so i + j * lda does not overflow for matrices with more than 2^31
  // entries.
  auto a = [A, lda](int64_t i, int64_t j) { return A[i + j * lda]; };
  if (trans == kBlasNoTrans) {
    if (uplo == kBlasUpper) {
      int64_t jx = kx;
      // Column j changes only rows above j, so going upwards x[j] is still the original value when
      // its turn comes. Later columns then add their share to it.
      for (int64_t j = 0; j < n; j++, jx += incx) {
        if (x[jx] == 0.0) continue;
        const double temp = x[jx];
        int64_t ix = kx;
        for (int64_t i = 0; i < j; i++, ix += incx) x[ix] = x[ix] + temp * a(i, j);
        if (nounit) x[jx] = x[jx] * a(j, j);
      }
      return;
    }
    int64_t jx = lastx;
    // The lower triangle is the mirror case: column j changes rows below j, so the last column
    // goes first.
    for (int64_t j = n - 1; j >= 0; j--, jx -= incx) {
      if (x[jx] == 0.0) continue;
      const double temp = x[jx];
      int64_t ix = lastx;
      for (int64_t i = n - 1; i > j; i--, ix -= incx) x[ix] = x[ix] + temp * a(i, j);
      if (nounit) x[jx] = x[jx] * a(j, j);
    }
    return;
  }
  if (uplo == kBlasUpper) {
    int64_t jx = lastx;
    // The dot product for x[j] needs the original elements 0..j-1, so the result is stored from
    // the last element backwards.
    for (int64_t j = n - 1; j >= 0; j--, jx -= incx) {
      double temp = x[jx];
      int64_t ix = jx;
      if (nounit) temp *= a(j, j);
      for (int64_t i = j - 1; i >= 0; i--) {
        ix -= incx;
        temp += a(i, j) * x[ix];
      }
      x[jx] = temp;
    }
    return;
  }
  int64_t jx = kx;
  // The dot product for x[j] needs the original elements after j, hence the ascending order.
  for (int64_t j = 0; j < n; j++, jx += incx) {
    double temp = x[jx];
    int64_t ix = jx;
    if (nounit) temp *= a(j, j);
    for (int64_t i = j + 1; i < n; i++) {
      ix += incx;
      temp += a(i, j) * x[ix];
    }
    x[jx] = temp;
  }
}

void ownDtrmm(int side, int uplo, int transa, bool nounit, int64_t m, int64_t n, double alpha,
              const double *A, int64_t lda, double *B, int64_t ldb) {
  auto a = [A, lda](int64_t i, int64_t j) { return A[i + j * lda]; };
  auto b = [B, ldb](int64_t i, int64_t j) -> double & { return B[i + j * ldb]; };
  const bool upper = uplo == kBlasUpper;
  // B is cleared without reading A or the old B, so a NaN or infinity in either does not carry
  // over into the result.
  if (alpha == 0.0) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) b(i, j) = 0.0;
    return;
  }
  if (side == kBlasLeft) {
    if (transa == kBlasNoTrans) {  // B := alpha * A * B
      for (int64_t j = 0; j < n; j++) {
        if (upper) {
          // Row k feeds the rows above it, so k ascends and b(k, j) is still the original entry
          // when it is read.
          for (int64_t k = 0; k < m; k++) {
            if (b(k, j) == 0.0) continue;
            double temp = alpha * b(k, j);
            // temp must not include the diagonal factor yet, because the rows above need alpha *
            // b(k, j) alone. The factor is applied only afterwards, for row k itself.
            for (int64_t i = 0; i < k; i++) b(i, j) = b(i, j) + temp * a(i, k);
            if (nounit) temp = temp * a(k, k);
            b(k, j) = temp;
          }
        } else {
          // Row k feeds the rows below it here, so the bottom row has to go first.
          for (int64_t k = m - 1; k >= 0; k--) {
            if (b(k, j) == 0.0) continue;
            const double temp = alpha * b(k, j);
            b(k, j) = temp;
            if (nounit) b(k, j) = b(k, j) * a(k, k);
            for (int64_t i = k + 1; i < m; i++) b(i, j) = b(i, j) + temp * a(i, k);
          }
        }
      }
      return;
    }
    for (int64_t j = 0; j < n; j++) {  // B := alpha * A' * B
      if (upper) {
        // Entry i combines the original entries 0..i, so the largest i is overwritten first. alpha
        // is applied once, to the finished sum.
        for (int64_t i = m - 1; i >= 0; i--) {
          double temp = b(i, j);
          if (nounit) temp = temp * a(i, i);
          for (int64_t k = 0; k < i; k++) temp += a(k, i) * b(k, j);
          b(i, j) = alpha * temp;
        }
      } else {
        for (int64_t i = 0; i < m; i++) {
          double temp = b(i, j);
          if (nounit) temp = temp * a(i, i);
          for (int64_t k = i + 1; k < m; k++) temp += a(k, i) * b(k, j);
          b(i, j) = alpha * temp;
        }
      }
    }
    return;
  }
  if (transa == kBlasNoTrans) {  // B := alpha * B * A
    // Builds column j of the product in place: its own share is scaled first, then multiples of
    // the columns kFirst..kEnd-1 are added. Those columns must still hold their original values,
    // which fixes the order of the calls below.
    auto column = [&](int64_t j, int64_t kFirst, int64_t kEnd) {
      double temp = alpha;
      if (nounit) temp = temp * a(j, j);
      for (int64_t i = 0; i < m; i++) b(i, j) = temp * b(i, j);
      for (int64_t k = kFirst; k < kEnd; k++) {
        if (a(k, j) == 0.0) continue;
        temp = alpha * a(k, j);
        for (int64_t i = 0; i < m; i++) b(i, j) = b(i, j) + temp * b(i, k);
      }
    };
    if (upper) {
      // Column j draws on columns 0..j-1, so the last column is finished first; the lower case
      // draws on later columns and runs the other way.
      for (int64_t j = n - 1; j >= 0; j--) column(j, 0, j);
    } else {
      for (int64_t j = 0; j < n; j++) column(j, j + 1, n);
    }
    return;
  }
  // B := alpha * B * A'
  auto column = [&](int64_t k, int64_t jFirst, int64_t jEnd) {
    // Column k is spread over the columns that need it before it is scaled itself, because the
    // updates require its original values.
    for (int64_t j = jFirst; j < jEnd; j++) {
      if (a(j, k) == 0.0) continue;
      const double temp = alpha * a(j, k);
      for (int64_t i = 0; i < m; i++) b(i, j) = b(i, j) + temp * b(i, k);
    }
    double temp = alpha;
    if (nounit) temp = temp * a(k, k);
    // With a unit diagonal and alpha = 1 there is nothing to scale.
    if (temp != 1.0)
      for (int64_t i = 0; i < m; i++) b(i, k) = temp * b(i, k);
  };
  if (upper) {
    // When k is reached, columns 0..k-1 already contain their own diagonal share and column k is
    // still untouched, so the additions complete them step by step.
    for (int64_t k = 0; k < n; k++) column(k, 0, k);
  } else {
    for (int64_t k = n - 1; k >= 0; k--) column(k, k + 1, n);
  }
}

// Solves op(A) * X = alpha * B or X * op(A) = alpha * B and overwrites B with X. The diagonal is
// not tested for zeros here; denseTriangularSolve does that before it calls in.
void ownDtrsm(int side, int uplo, int transa, bool nounit, int64_t m, int64_t n, double alpha,
              const double *A, int64_t lda, double *B, int64_t ldb) {
  auto a = [A, lda](int64_t i, int64_t j) { return A[i + j * lda]; };
  auto b = [B, ldb](int64_t i, int64_t j) -> double & { return B[i + j * ldb]; };
  const bool upper = uplo == kBlasUpper;
  if (alpha == 0.0) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) b(i, j) = 0.0;
    return;
  }
  auto scaleColumn = [&](int64_t j, double s) {
    for (int64_t i = 0; i < m; i++) b(i, j) = s * b(i, j);
  };
  if (side == kBlasLeft) {
    if (transa == kBlasNoTrans) {  // B := alpha * inv(A) * B
      for (int64_t j = 0; j < n; j++) {
        // The right-hand side is scaled before elimination starts, so the updates below work on
        // alpha * B.
        if (alpha != 1.0) scaleColumn(j, alpha);
        if (upper) {
          // Back substitution: once b(k, j) is divided by the diagonal it is final, and its
          // multiple of column k is removed from the rows above.
          for (int64_t k = m - 1; k >= 0; k--) {
            if (b(k, j) == 0.0) continue;
            if (nounit) b(k, j) = b(k, j) / a(k, k);
            for (int64_t i = 0; i < k; i++) b(i, j) = b(i, j) - b(k, j) * a(i, k);
          }
        } else {
          for (int64_t k = 0; k < m; k++) {
            if (b(k, j) == 0.0) continue;
            if (nounit) b(k, j) = b(k, j) / a(k, k);
            for (int64_t i = k + 1; i < m; i++) b(i, j) = b(i, j) - b(k, j) * a(i, k);
          }
        }
      }
      return;
    }
    for (int64_t j = 0; j < n; j++) {  // B := alpha * inv(A') * B
      if (upper) {
        for (int64_t i = 0; i < m; i++) {
          // alpha multiplies just the right-hand side entry. The b(k, j) subtracted next are
          // finished unknowns that already include it.
          double temp = alpha * b(i, j);
          for (int64_t k = 0; k < i; k++) temp -= a(k, i) * b(k, j);
          if (nounit) temp = temp / a(i, i);
          b(i, j) = temp;
        }
      } else {
        for (int64_t i = m - 1; i >= 0; i--) {
          double temp = alpha * b(i, j);
          for (int64_t k = i + 1; k < m; k++) temp -= a(k, i) * b(k, j);
          if (nounit) temp = temp / a(i, i);
          b(i, j) = temp;
        }
      }
    }
    return;
  }
  if (transa == kBlasNoTrans) {  // B := alpha * B * inv(A)
    // Column j of X is alpha * B(:, j) minus the solved columns times a(k, j), divided by a(j, j).
    // Columns kFirst..kEnd-1 must be solved before the call.
    auto column = [&](int64_t j, int64_t kFirst, int64_t kEnd) {
      if (alpha != 1.0) scaleColumn(j, alpha);
      for (int64_t k = kFirst; k < kEnd; k++) {
        if (a(k, j) == 0.0) continue;
        for (int64_t i = 0; i < m; i++) b(i, j) = b(i, j) - a(k, j) * b(i, k);
      }
      // Takes one reciprocal and multiplies the column by it, so the last bits can differ from
      // dividing each entry.
      if (nounit) scaleColumn(j, 1.0 / a(j, j));
    };
    if (upper) {
      // In the upper case column j depends on columns 0..j-1, hence left to right; the lower case
      // depends on later columns and goes right to left.
      for (int64_t j = 0; j < n; j++) column(j, 0, j);
    } else {
      for (int64_t j = n - 1; j >= 0; j--) column(j, j + 1, n);
    }
    return;
  }
  // B := alpha * B * inv(A')
  auto column = [&](int64_t k, int64_t jFirst, int64_t jEnd) {
    // Column k becomes final up to alpha, and is then eliminated from the columns that are still
    // open.
    if (nounit) scaleColumn(k, 1.0 / a(k, k));
    for (int64_t j = jFirst; j < jEnd; j++) {
      if (a(j, k) == 0.0) continue;
      const double temp = a(j, k);
      for (int64_t i = 0; i < m; i++) b(i, j) = b(i, j) - temp * b(i, k);
    }
    // alpha comes last: the open columns hold unscaled right-hand sides, so the updates above must
    // use the unscaled solution. Scaling earlier would apply alpha twice once those columns are
    // scaled in turn.
    if (alpha != 1.0) scaleColumn(k, alpha);
  };
  if (upper) {
    for (int64_t k = n - 1; k >= 0; k--) column(k, 0, k);
  } else {
    for (int64_t k = 0; k < n; k++) column(k, k + 1, n);
  }
}

// Side, uplo and diag each have two legal codes, 1 and 2, so one test serves them.
bool badCode(int code) { return code != 1 && code != 2; }
bool badTrans(int code) { return code < kBlasNoTrans || code > kBlasConjTrans; }

// The checks shared by dtrmm and dtrsm.
int trmmBadParameter(int side, int uplo, int transa, int diag, int32_t m, int32_t n, int32_t lda,
                     int32_t ldb) {
  // Returns the position of the first bad argument in the BLAS argument list, or 0. Positions 7, 8
  // and 10 are alpha, A and B, which are not checked, so the numbers jump from 6 to 9 and 11.
  if (badCode(side)) return 1;
  if (badCode(uplo)) return 2;
  if (badTrans(transa)) return 3;
  if (badCode(diag)) return 4;
  if (m < 0) return 5;
  if (n < 0) return 6;
  // A is m x m on the left side and n x n on the right. The lower bound of 1 applies even when
  // that order is 0.
  if (lda < std::max(1, side == kBlasLeft ? m : n)) return 9;
  if (ldb < std::max(1, m)) return 11;
  return 0;
}

}  // namespace

void blasDtpsv(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n, const double *Ap,
               double *x, const int32_t *incx) {
  // An empty system returns before profiling and argument checks, so other bad arguments go
  // unreported when n is 0.
  if (*n == 0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dtpsv);
  // The third argument is false here and true in the three routines below, whose switches also
  // have a kBackendBlis case. The table case calls routine without a further null test and relies
  // on the last argument for that.
  switch (blasChooseBackend(ctx, "dtpsv", false, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dtpsv(cblasUplo(uplo), cblasTrans(trans), cblasDiag(diag), *n, Ap, x, *incx);
    case kBackendTable:
      return routine(kCblasColMajor, cblasUplo(uplo), cblasTrans(trans), cblasDiag(diag), *n, Ap,
                     x, *incx);
    default:
      break;
  }
  // These checks guard just the own loops; a backend chosen above gets the arguments as they came.
  // The number is the position in the dtpsv argument list, where 5 and 6 are the two arrays.
  int bad = 0;
  if (badCode(uplo))
    bad = 1;
  else if (badTrans(trans))
    bad = 2;
  else if (badCode(diag))
    bad = 3;
  else if (*n < 0)
    bad = 4;
  else if (*incx == 0)
    bad = 7;
  if (bad) {
    blasBadParameter(ctx, "dtpsv", bad);
    return;
  }
  // The sizes widen to 64 bits in this call, which n * (n + 1) / 2 needs: n = 70000 already gives
  // 2450035000, beyond the int32_t range.
  ownDtpsv(uplo, trans, diag == kBlasNonUnit, *n, Ap, x, *incx);
}

void blasDtrmv(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n, const double *A,
               const int32_t *lda, double *x, const int32_t *incx) {
  if (*n == 0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dtrmv);
  switch (blasChooseBackend(ctx, "dtrmv", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dtrmv(cblasUplo(uplo), cblasTrans(trans), cblasDiag(diag), *n, A, *lda, x,
                          *incx);
    case kBackendBlis:
      return blisDtrmv(uplo, trans, diag, *n, A, *lda, x, *incx);
    case kBackendTable:
      return routine(kCblasColMajor, cblasUplo(uplo), cblasTrans(trans), cblasDiag(diag), *n, A,
                     *lda, x, *incx);
    default:
      break;
  }
  // The numbering differs from dtpsv because lda adds an argument: lda is position 6 and incx
  // position 8.
  int bad = 0;
  if (badCode(uplo))
    bad = 1;
  else if (badTrans(trans))
    bad = 2;
  else if (badCode(diag))
    bad = 3;
  else if (*n < 0)
    bad = 4;
  else if (*lda < std::max(1, *n))
    bad = 6;
  else if (*incx == 0)
    bad = 8;
  if (bad) {
    blasBadParameter(ctx, "dtrmv", bad);
    return;
  }
  ownDtrmv(uplo, trans, diag == kBlasNonUnit, *n, A, *lda, x, *incx);
}

void blasDtrmm(OBX_context *ctx, int side, int uplo, int transa, int diag, const int32_t *m,
               const int32_t *n, const double *alpha, const double *A, const int32_t *lda,
               double *B, const int32_t *ldb) {
  // Either dimension being zero leaves B without entries, so nothing is checked or counted.
  if (*m == 0 || *n == 0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dtrmm);
  switch (blasChooseBackend(ctx, "dtrmm", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dtrmm(cblasSide(side), cblasUplo(uplo), cblasTrans(transa), cblasDiag(diag),
                          *m, *n, *alpha, A, *lda, B, *ldb);
    case kBackendBlis:
      return blisDtrmm(side, uplo, transa, diag, *m, *n, *alpha, A, *lda, B, *ldb);
    case kBackendTable:
      return routine(kCblasColMajor, cblasSide(side), cblasUplo(uplo), cblasTrans(transa),
                     cblasDiag(diag), *m, *n, *alpha, A, *lda, B, *ldb);
    default:
      break;
  }
  // A negative m or n passes the early return above and is caught here, as parameter 5 or 6.
  if (const int bad = trmmBadParameter(side, uplo, transa, diag, *m, *n, *lda, *ldb)) {
    blasBadParameter(ctx, "dtrmm", bad);
    return;
  }
  ownDtrmm(side, uplo, transa, diag == kBlasNonUnit, *m, *n, *alpha, A, *lda, B, *ldb);
}

void blasDtrsm(OBX_context *ctx, int side, int uplo, int transa, int diag, const int32_t *m,
               const int32_t *n, const double *alpha, const double *A, const int32_t *lda,
               double *B, const int32_t *ldb) {
  if (*m == 0 || *n == 0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dtrsm);
  switch (blasChooseBackend(ctx, "dtrsm", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dtrsm(cblasSide(side), cblasUplo(uplo), cblasTrans(transa), cblasDiag(diag),
                          *m, *n, *alpha, A, *lda, B, *ldb);
    case kBackendBlis:
      return blisDtrsm(side, uplo, transa, diag, *m, *n, *alpha, A, *lda, B, *ldb);
    case kBackendTable:
      return routine(kCblasColMajor, cblasSide(side), cblasUplo(uplo), cblasTrans(transa),
                     cblasDiag(diag), *m, *n, *alpha, A, *lda, B, *ldb);
    default:
      break;
  }
  // dtrsm takes the same argument list as dtrmm, so the positions reported match.
  if (const int bad = trmmBadParameter(side, uplo, transa, diag, *m, *n, *lda, *ldb)) {
    blasBadParameter(ctx, "dtrsm", bad);
    return;
  }
  ownDtrsm(side, uplo, transa, diag == kBlasNonUnit, *m, *n, *alpha, A, *lda, B, *ldb);
}
