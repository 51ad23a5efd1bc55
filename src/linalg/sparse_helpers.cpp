// Least-squares gradient, sign flips, complementarity sum, upper triangles, debug printers.
#include "linalg/sparse_helpers.h"

#include <bit>

#include "core/log.h"
#include "core/vector.h"
#include "linalg/profile_scope.h"

namespace {

// Bit 63 is the sign of an IEEE 754 double; XOR with this mask toggles it and leaves exponent and
// mantissa alone.
constexpr uint64_t kSignBit = 0x8000000000000000ULL;
// Values of ctx->hessoptUsed that decide which Hessian output is negated: 1 and 7 the stored
// values, 5 the product vector.
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessProduct = 5;
constexpr int32_t kHessGaussNewton = 7;
constexpr int32_t kStatusAlgorithmStart = 4;

// Flips the sign bit, also of zeros and NaNs.
inline double flipSign(double v) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ kSignBit);
}

// A count of zero or less touches nothing. Applying it twice restores the original bits.
void flipAll(int64_t count, double *v) {
  for (int64_t k = 0; k < count; k++) v[k] = flipSign(v[k]);
}

void printRule(OBX_context *ctx) { logPrintf(ctx, "========================================\n"); }

}  // namespace

// Builds the product entry by entry, so the coordinates may come in any order and duplicates add
// up. An entry (row 0, var 1, value 2.0) with app_rsd[0] = 3.0 adds 6.0 to g[1].
void lsqGradient(OBX_context *ctx, double *g) {
  ProfileScope profile(ctx, kWallJacTransVec, &ctx->numATvProducts);
  const int32_t n = ctx->app_lsqN;
  const int64_t r = ctx->app_r;
  if (n > 0) fillDoubleVector(ctx, n, 0.0, g, 1);
  for (int64_t k = 0; k < ctx->app_nnzRsdJac; k++) {
    const int64_t row = ctx->app_rsdJacIndexRsds[k];
    const int64_t var = ctx->app_rsdJacIndexVars[k];
    // Both 0-based indexes are checked before either is used, as row selects a read from app_rsd
    // and var a write into g.
    if (row < 0 || row >= r || var < 0 || var >= n) continue;
    g[var] += ctx->app_rsdJac[k] * ctx->app_rsd[row];
  }
}

// Works in place and toggles signs, so it must run once per evaluation result; a second call would
// undo the first.
void flipObjectiveSign(OBX_context *ctx, int32_t m, int32_t n, double *obj, double *objGrad,
                       int64_t nnzH, double *hessValues, double *lambda, const void *,
                       double *hessVec) {
  const int32_t status = ctx->status;
  *obj = flipSign(*obj);
  // With eval_fcga set the gradient is negated whatever the status is, so objGrad must then hold n
  // entries.
  if (status == EVALGA || status == kStatusAlgorithmStart || ctx->eval_fcga) flipAll(n, objGrad);
  const int32_t hessopt = ctx->hessoptUsed;
  // At most one of hessValues and hessVec changes. Other hessopt values, or a status that doesn't
  // match, leave both alone.
  if ((hessopt == kHessExact || hessopt == kHessGaussNewton) &&
      (status == EVALH || status == EVALH_NO_F))
    flipAll(nnzH, hessValues);
  else if (hessopt == kHessProduct && (status == EVALHV || status == EVALHV_NO_F))
    flipAll(n, hessVec);
  // The cast comes before the addition, so m + n is formed in 64 bits and can't overflow int32_t.
  flipAll(static_cast<int64_t>(m) + n, lambda);
}

void flipMultiplierSigns(OBX_context *, int32_t m, int32_t n, const void *, const void *,
                         const void *, const void *, double *lambda) {
  flipAll(static_cast<int64_t>(m) + n, lambda);
}

// The stored variable indexes address x directly, so they are 0-based. With no pairs the result is
// 0.0 and x isn't read.
double compProductSum(OBX_context *ctx, const double *x) {
  const int32_t pairs = ctx->numCompPairs;
  const int32_t *first = ctx->compVars1;
  const int32_t *second = ctx->compVars2;
  double sum = 0.0;
  int32_t k = 0;
  if (pairs >= 8) {
    // Eight independent partial sums let the loop pipeline.
    double part[8] = {};
    // Takes full blocks only: 19 pairs give two rounds over k = 0..15 and leave 16..18 to the loop
    // below. This order of summation can round differently from a plain running sum.
    for (; k + 8 <= pairs; k += 8)
      for (int q = 0; q < 8; q++) part[q] += x[first[k + q]] * x[second[k + q]];
    for (double p : part) sum += p;
  }
  for (; k < pairs; k++) sum += x[first[k]] * x[second[k]];
  return sum;
}

// Only the order of idx1 and idx2 matters, so 0-based and 1-based input both work and keep their
// base. The output arrays need room for up to nnz entries.
void copyUpperTriangle32(OBX_context *, const double *values, const int64_t *idx1,
                         const int64_t *idx2, double *outValues, int32_t *outIdx1,
                         int32_t *outIdx2, int64_t nnz, int64_t *count) {
  int64_t kept = 0;
  for (int64_t k = 0; k < nnz; k++) {
    if (idx2[k] < idx1[k]) continue;
    outValues[kept] = values[k];
    // The 64-bit indexes are narrowed here and must fit into int32_t.
    outIdx1[kept] = static_cast<int32_t>(idx1[k]);
    outIdx2[kept] = static_cast<int32_t>(idx2[k]);
    kept++;
  }
  *count = kept;
}

// Row pointers 1,3,5 with columns 1,2,1,2 give outRowStarts 1,3,4 and outCols 1,2,2; *outNnz is 3
// and the return value 4. csrUpperValues must get the same rowStarts and cols for its values to
// match this pattern.
int64_t csrUpperPattern(OBX_context *, int32_t n, int64_t, const int64_t *rowStarts,
                        const int64_t *cols, int64_t *outRowStarts, int32_t *outCols,
                        int64_t *outNnz) {
  int64_t kept = 0;
  outRowStarts[0] = 1;
  for (int32_t j = 0; j < n; j++) {
    for (int32_t k = static_cast<int32_t>(rowStarts[j]) - 1;
         k < static_cast<int32_t>(rowStarts[j + 1]) - 1; k++) {
      const int32_t col = static_cast<int32_t>(cols[k]);
      // col is 1-based and j 0-based, so col > j also keeps the diagonal: in row j = 1 the
      // diagonal column is 2.
      if (col > j) outCols[kept++] = col;
    }
    outRowStarts[j + 1] = kept + 1;
  }
  *outNnz = kept;
  return kept + 1;
}

void csrUpperValues(OBX_context *, int32_t n, int64_t, const int64_t *rowStarts,
                    const int64_t *cols, const double *values, double *outValues) {
  int64_t kept = 0;
  for (int32_t j = 0; j < n; j++) {
    for (int32_t k = static_cast<int32_t>(rowStarts[j]) - 1;
         k < static_cast<int32_t>(rowStarts[j + 1]) - 1; k++) {
      // Same test and same scan order as in csrUpperPattern; a change to one must be made in the
      // other, or values and columns no longer line up.
      if (static_cast<int32_t>(cols[k]) > j) outValues[kept++] = values[k];
    }
  }
}

void printCooMatrix(OBX_context *ctx, int64_t nnz, const double *values, const int32_t *rows,
                    const int32_t *cols) {
  printRule(ctx);
  for (int64_t k = 0; k < nnz; k++)
    logPrintf(ctx, "row=%d, col=%d, val=%1.6f\n", rows[k], cols[k], values[k]);
  printRule(ctx);
}

void printDenseMatrix(OBX_context *ctx, int64_t total, int32_t rowLength, const double *values) {
  printRule(ctx);
  for (int64_t k = 0; k < total; k++) {
    logPrintf(ctx, "%1.6f ", values[k]);
    // Testing rowLength < 1 first avoids a remainder by zero and puts each value on its own line.
    // Five values with rowLength 2 print as lines of 2, 2 and 1.
    if (rowLength < 1 || (k + 1) % rowLength == 0 || k + 1 == total) logPrintf(ctx, "\n");
  }
  printRule(ctx);
}
