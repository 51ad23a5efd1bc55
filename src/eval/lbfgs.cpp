// The limited-memory BFGS matrix in compact form B = γI − [Y γS]·M⁻¹·[Yᵀ; γSᵀ]: the ring of
// correction pairs, the small matrices D, SᵀS and L by age, the factor U of M = UᵀV, and the
// product with a vector.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/log.h"
#include "core/temp_array.h"
#include "eval/quasi_newton.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kTiny = 1e-15;
constexpr int32_t kScalingDynamic = 0;
constexpr int32_t kScalingInvHess = 1;
constexpr int32_t kRecomputeInterval = 10;
constexpr int32_t kStride = kLbfgsMaxPairs;  // row stride of D, SᵀS and L

// Ring slot (0-based) of the pair of the given age.
int32_t slotOf(int32_t first, int32_t age, int32_t lmsize) { return (first - 1 + age) % lmsize; }

// Variable j occupies row j of the ring and the pair's slot is its column, so one pair's vector is
// read with stride lmsize starting at the slot.
double ringDot(OBX_context *ctx, int32_t n, const double *ring, int32_t slot, int32_t lmsize,
               const double *v) {
  return blasDdot(ctx, n, ring + slot, lmsize, v, 1);
}

double safeRatio(double num, double den) { return fabs(den) < kTiny ? 1.0 : num / den; }

double newGamma(const OBX_context *ctx, int32_t lmsize, double previous, double sTy, double yTy,
                double sTs) {
  // A pair without positive curvature restarts the scaling at 1, whatever the previous value was.
  if (sTy <= 0.0) return 1.0;
  const int32_t scaling = ctx->bfgs_scaling;
  // While numIters has not passed lmsize, the chosen ratio is capped at 1.
  if (ctx->numIters <= lmsize)
    return scaling == kScalingInvHess ? std::min(1.0, yTy / sTy) : std::min(1.0, sTy / sTs);
  if (scaling == kScalingInvHess) return safeRatio(yTy, sTy);
  if (scaling != kScalingDynamic) return safeRatio(sTy, sTs);
  // The dynamic rule keeps the previous value inside [lo, b] and returns to lo in iterations
  // divisible by ten. With a = 0.5 and b = 2, a previous value of 3 gives 2, 1 stays 1, and 0.2
  // gives 0.5.
  const double a = safeRatio(sTy, sTs);
  const double b = safeRatio(yTy, sTy);
  const double lo = std::min(a, b);
  if (ctx->numIters % kRecomputeInterval == 0) return lo;
  return previous <= lo ? lo : std::min(b, previous);
}

// What a failed factorization must put back.
struct Undo {
  Undo(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw)
      : s(ctx, static_cast<uint64_t>(std::max(n, 1))),
        y(ctx, static_cast<uint64_t>(std::max(n, 1))),
        w(ctx, static_cast<uint64_t>(ldw) * 2 * lmsize),
        small(ctx, 2 * static_cast<uint64_t>(lmsize) * kStride + kLbfgsMaxPairs) {}
  // The array small packs SᵀS, then L, each lmsize rows of kStride entries, then D with
  // kLbfgsMaxPairs entries; the restore after a failure reads it by the same offsets.
  TempArray<double> s, y, w, small;
  int32_t counters[4];
  double gamma;
};

}  // namespace

int32_t lbfgsCompactFactor(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw,
                           const double *s, double sTy, double yTy, double sTs, const double *y,
                           double *S, double *Y, double *W, double *gamma, int32_t *counters,
                           double *D, double *SS, double *L) {
  const int64_t smallCount = static_cast<int64_t>(lmsize) * kStride;
  Undo undo(ctx, n, lmsize, ldw);
  memcpy(undo.w.get(), W, sizeof(double) * static_cast<size_t>(ldw) * 2 * lmsize);
  memcpy(undo.small.get(), SS, sizeof(double) * smallCount);
  memcpy(undo.small.get() + smallCount, L, sizeof(double) * smallCount);
  memcpy(undo.small.get() + 2 * smallCount, D, sizeof(double) * kLbfgsMaxPairs);
  memcpy(undo.counters, counters, sizeof(undo.counters));
  undo.gamma = *gamma;

  int32_t &updates = counters[0], &m = counters[1], &first = counters[2], &last = counters[3];
  // Read before the counter rises: only a ring that was already full loses its oldest pair and
  // needs its tables shifted.
  const bool wasFull = updates >= lmsize;
  updates++;
  if (updates <= lmsize) {
    m = updates;
    last = updates;
    first = 1;
  } else {
    // With lmsize = 3, the fourth update turns last from 3 into 1 and first from 1 into 2. The new
    // pair overwrites slot 0, and ages 0, 1, 2 then sit in slots 1, 2, 0.
    m = lmsize;
    last = last % lmsize + 1;
    first = first % lmsize + 1;
  }
  const int32_t slot = last - 1;
  // One slot changes per update, so saving that slot alone is enough to undo S and Y.
  for (int32_t j = 0; j < n; j++) {
    undo.s[j] = S[j * lmsize + slot];
    undo.y[j] = Y[j * lmsize + slot];
    S[j * lmsize + slot] = s[j];
    Y[j * lmsize + slot] = y[j];
  }

  // Dropping the oldest pair lowers the other ages by one, so each entry moves one row up and one
  // column left. Going upwards in i reads every source row before it is overwritten. SᵀS is kept
  // in its upper triangle and L strictly below the diagonal.
  if (wasFull) {
    for (int32_t i = 0; i + 1 < m; i++) {
      D[i] = D[i + 1];
      for (int32_t j = i; j + 1 < m; j++) SS[i * kStride + j] = SS[(i + 1) * kStride + j + 1];
      for (int32_t j = 0; j < i; j++) L[i * kStride + j] = L[(i + 1) * kStride + j + 1];
    }
  }
  // The new pair has the highest age k, so it adds only the last column of SᵀS and the last row of
  // L. S must already hold the new s here, because the diagonal entry reads it back from the ring.
  const int32_t k = m - 1;
  for (int32_t j = 0; j < m; j++) {
    const int32_t sj = slotOf(first, j, lmsize);
    SS[j * kStride + k] = ringDot(ctx, n, S, sj, lmsize, s);
    if (j < k) L[k * kStride + j] = ringDot(ctx, n, Y, sj, lmsize, s);
  }
  // Too small or negative curvature is replaced by yTy, and the floor kEps keeps D positive for
  // the divisions and the square root below.
  const double curvature = sTy <= kEps * sqrt(yTy) * sqrt(sTs) ? yTy : sTy;
  D[k] = std::max(kEps, curvature);
  *gamma = newGamma(ctx, lmsize, *gamma, sTy, yTy, sTs);

  // J·Jᵀ = γSᵀS + L·D⁻¹·Lᵀ in the lower triangle of the top-left block.
  const int32_t dim = 2 * m;
  for (int32_t c = 0; c < dim; c++)
    for (int32_t r = 0; r < dim; r++) W[r + c * ldw] = 0.0;
  for (int32_t i = 0; i < m; i++) {
    // SS is read as (j, i) because only its upper triangle is filled. The sum stops before j
    // because L has no entries on or above its diagonal.
    for (int32_t j = 0; j <= i; j++) {
      double v = *gamma * SS[j * kStride + i];
      for (int32_t q = 0; q < j; q++)
        if (fabs(D[q]) >= kTiny) v += L[i * kStride + q] * L[j * kStride + q] / D[q];
      W[i + j * ldw] = v;
    }
  }
  int32_t info = 0;
  denseCholesky(ctx, kBlasLower, &m, W, &ldw, &info);
  if (info != 0) {
    if (ctx->debug == 1) logPrintf(ctx, "Cholesky info = %d\n", info);
    // A failed factorization rejects the pair: ring slot, W, small matrices, counters and gamma
    // all return to their state before the call, so the former factor stays usable.
    for (int32_t j = 0; j < n; j++) {
      S[j * lmsize + slot] = undo.s[j];
      Y[j * lmsize + slot] = undo.y[j];
    }
    memcpy(W, undo.w.get(), sizeof(double) * static_cast<size_t>(ldw) * 2 * lmsize);
    memcpy(SS, undo.small.get(), sizeof(double) * smallCount);
    memcpy(L, undo.small.get() + smallCount, sizeof(double) * smallCount);
    memcpy(D, undo.small.get() + 2 * smallCount, sizeof(double) * kLbfgsMaxPairs);
    memcpy(counters, undo.counters, sizeof(undo.counters));
    *gamma = undo.gamma;
    return info;
  }

  // U = [D^½  −D^−½Lᵀ; 0  Jᵀ].
  for (int32_t j = 0; j < m; j++) {
    // The Cholesky factor J moves, transposed, into the bottom-right block, and its old place is
    // cleared for the diagonal D^½. For m = 2, J(1, 0) goes to row 2, column 3.
    for (int32_t i = j; i < m; i++) {
      W[(m + j) + (m + i) * ldw] = W[i + j * ldw];
      W[i + j * ldw] = 0.0;
    }
  }
  for (int32_t l = 0; l < m; l++) {
    const double root = D[l] > 0.0 ? sqrt(D[l]) : kEps;
    W[l + l * ldw] = root;
    if (fabs(root) < kTiny) continue;
    for (int32_t i = l + 1; i < m; i++) W[l + (m + i) * ldw] = -L[i * kStride + l] / root;
  }
  return 0;
}

// Solves M·b = t in place, first with Uᵀ and then with V; t holds 2m entries. For m = 1 with U =
// diag(2, √2), M is diag(−4, 2), and t = (8, 2) becomes (4, √2), then (−4, √2), then (−2, 1).
void lbfgsTriSolve(OBX_context *ctx, const double *W, int32_t ldw, double *t, int32_t m) {
  const int32_t dim = 2 * m, one = 1;
  const double alpha = 1.0;
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasTrans, kBlasNonUnit, &dim, &one, &alpha, W, &ldw, t,
            &dim);
  // V is U with its first m rows negated, so V·b = a is U·b = a with those entries negated.
  for (int32_t l = 0; l < m; l++) t[l] = -t[l];
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &dim, &one, &alpha, W, &ldw, t,
            &dim);
}

void lbfgsHessVec(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw, const double *v,
                  const double *S, const double *Y, const double *W, double *out, double gamma,
                  int32_t m, int32_t first) {
  // Without stored pairs the product is that of the identity; gamma is not applied.
  if (m <= 0) {
    if (out != v) memcpy(out, v, sizeof(double) * static_cast<size_t>(std::max(n, 0)));
    return;
  }
  double t[2 * kLbfgsMaxPairs];
  for (int32_t i = 0; i < m; i++) {
    const int32_t slot = slotOf(first, i, lmsize);
    t[i] = ringDot(ctx, n, Y, slot, lmsize, v);
    t[m + i] = gamma * ringDot(ctx, n, S, slot, lmsize, v);
  }
  lbfgsTriSolve(ctx, W, ldw, t, m);
  // All ring products are finished before this loop and v[j] is read before out[j] is written, so
  // out may be the same array as v.
  for (int32_t j = 0; j < n; j++) {
    double r = gamma * v[j];
    for (int32_t i = 0; i < m; i++) {
      const int32_t slot = slotOf(first, i, lmsize);
      r -= t[i] * Y[j * lmsize + slot] + gamma * t[m + i] * S[j * lmsize + slot];
    }
    out[j] = r;
  }
}
