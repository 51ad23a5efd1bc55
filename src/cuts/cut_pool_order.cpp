// Comparing a candidate with a stored cut, and ordering the pool's cuts by their activity at a
// point: violated cuts first, then the cuts nearest to being active.
#include <float.h>
#include <math.h>

#include <algorithm>

#include "core/sort.h"
#include "cuts/cut_pool.h"
#include "linalg/blas.h"

namespace {

constexpr double kSameValueTol = 1e-16;  // coefficients and finite bounds equal within this
constexpr double kMinCutNorm = 1e-6;     // norms below count as this in a score

int64_t cutLength(const CUTSpool *pool, int32_t cut) {
  return pool->starts[cut + 1] - pool->starts[cut];
}

double cutActivity(const CUTSpool *pool, int32_t cut, const double *x) {
  const int64_t first = pool->starts[cut];
  const int64_t end = first + cutLength(pool, cut);
  double act = 0.0;
  for (int64_t k = first; k < end; k++) act += pool->values[k] * x[pool->colIndices[k]];
  return act;
}

}  // namespace

int32_t poolSameBound(double a, double b, double infinity) {
  const bool aInfinite = fabs(a) >= infinity;
  const bool bInfinite = fabs(b) >= infinity;
  if (aInfinite || bInfinite) return aInfinite && bInfinite ? 1 : 0;
  return fabs(a - b) < kSameValueTol ? 1 : 0;
}

int32_t poolIsSameCut(CUTSpool *pool, OBX_context *, int32_t n, int32_t candNnz,
                      int32_t storedNnz, const int32_t *candCols, double candUp, double storedUp,
                      double candLo, double storedLo, double infinity, const int32_t *storedCols,
                      const double *candValues, const double *storedValues) {
  if (!poolSameBound(candLo, storedLo, infinity) || !poolSameBound(candUp, storedUp, infinity) ||
      candNnz != storedNnz)
    return 0;
  // The scratch row is all zero between calls: only the candidate's columns are set and reset,
  // so a comparison costs O(nnz) however many variables there are.
  double *dense = pool->scratch;
  const int32_t width = std::min(n, pool->scratchSize);
  for (int32_t k = 0; k < candNnz; k++)
    if (candCols[k] < 0 || candCols[k] >= width) return 0;
  for (int32_t k = 0; k < candNnz; k++) dense[candCols[k]] = candValues[k];
  int32_t same = 1;
  for (int32_t k = 0; k < storedNnz && same; k++) {
    const int32_t col = storedCols[k];
    if (col < 0 || col >= width || fabs(dense[col] - storedValues[k]) > kSameValueTol) same = 0;
  }
  for (int32_t k = 0; k < candNnz; k++) dense[candCols[k]] = 0.0;
  return same;
}

double poolCutNorm(OBX_context *ctx, int64_t count, const double *values) {
  return blasDnrm2(ctx, static_cast<int32_t>(count), values, 1);
}

double poolCutScore(const CUTSpool *pool, int32_t cut, const double *x, double infinity,
                    int32_t *violated) {
  const double act = cutActivity(pool, cut, x);
  const double lo = pool->loBnds[cut];
  const double up = pool->upBnds[cut];
  const bool loFinite = lo > -infinity;
  const bool upFinite = up < infinity;
  bool isViolated;
  double dist;
  if (loFinite && !upFinite) {
    isViolated = act < lo;
    dist = fabs(act - lo);
  } else if (!loFinite && upFinite) {
    isViolated = act > up;
    dist = fabs(act - up);
  } else {
    isViolated = act > up || act < lo;
    dist = std::min(fabs(act - lo), fabs(act - up));
  }
  *violated = isViolated ? -1 : 1;
  const double norm = poolCutNorm(pool->context, cutLength(pool, cut),
                                  pool->values + pool->starts[cut]);
  return dist / std::max(norm, kMinCutNorm);
}

void poolSortCutsByActivity(CUTSpool *pool, const double *x, double infinity) {
  const int32_t count = pool->numCuts;
  if (count <= 0) return;
  // The BLAS wrappers count and time their calls under option debug 1; that bookkeeping is not
  // shared between threads, so the loop then runs on one.
  const int threads = pool->context->debug == 1 ? 1 : std::max(1, pool->context->numThreadsUsed);
  // Scores and flags are stored by position: entry k belongs to the cut at position k.
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int32_t k = 0; k < count; k++) {
    int32_t flag = 1;
    pool->score[k] = poolCutScore(pool, pool->order[k], x, infinity, &flag);
    pool->violated[k] = flag;
  }
  int32_t front = 0;
  for (int32_t j = 0; j < count; j++) {
    if (pool->violated[j] != -1) continue;
    std::swap(pool->order[front], pool->order[j]);
    std::swap(pool->violated[front], pool->violated[j]);
    std::swap(pool->score[front], pool->score[j]);
    front++;
  }
  quickSortDoubleInt(pool->score, pool->order, front, count - 1);
  for (int32_t k = 0; k < count; k++) pool->position[pool->order[k]] = k;
}

double poolMeanDistance(const CUTSpool *pool, const double *x) {
  if (pool->numCuts <= 0) return -1.0;
  double sum = 0.0;
  for (int32_t i = 0; i < pool->numCuts; i++) {
    const double norm = poolCutNorm(pool->context, cutLength(pool, i),
                                    pool->values + pool->starts[i]);
    // A cut without a nonzero coefficient counts with the smallest norm of the scores.
    sum += fabs(pool->upBnds[i] - cutActivity(pool, i, x)) / std::max(norm, kMinCutNorm);
  }
  return sum / pool->numCuts;
}
