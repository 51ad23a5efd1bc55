// Time of the blasDgemm and blasDgemv wrappers on each back end that the dispatch reaches here:
// the own loops (blasoption 0), the 64-bit OpenBLAS (1) and BLIS (3), on square matrices.
#include <benchmark/benchmark.h>

#include <float.h>
#include <stdint.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/context.h"
#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/mkl_compat.h"
#include "ombrix.h"

namespace {

using Vector = std::vector<double>;

Vector randomVector(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Vector v(n);
  for (double &x : v) x = dist(rng);
  return v;
}

// A context whose wrappers run on the given back end, the libraries on the given thread count.
struct Backend {
  OBX_context *ctx;
  Backend(int64_t option, int64_t threads) : ctx(OBX_new()) {
    ctx->blasoption = static_cast<int32_t>(option);
    ctx->blasLoaded = 1;
    mklSetNumThreads(static_cast<int>(threads));
    blisSetNumThreads(threads);
  }
  ~Backend() { OBX_free(&ctx); }
  Backend(const Backend &) = delete;
  Backend &operator=(const Backend &) = delete;
};

void gemm(OBX_context *ctx, int32_t n, const Vector &a, const Vector &b, Vector &c) {
  const double one = 1.0, zero = 0.0;
  blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero,
            c.data(), &n);
}

void gemv(OBX_context *ctx, int trans, int32_t n, const Vector &a, const Vector &x, Vector &y) {
  const double one = 1.0, zero = 0.0;
  const int32_t inc = 1;
  blasDgemv(ctx, trans, &n, &n, &one, a.data(), &n, x.data(), &inc, &zero, y.data(), &inc);
}

// Entries of A, B and x lie in [-1, 1], so each result is a sum of n terms below 1 whose
// rounding error stays below n * n * DBL_EPSILON in any summation order.
bool agrees(const Vector &got, const Vector &own, int64_t n) {
  const double tolerance = static_cast<double>(n * n) * DBL_EPSILON;
  for (size_t i = 0; i < got.size(); i++)
    if (!(std::fabs(got[i] - own[i]) <= tolerance)) return false;
  return true;
}

// Arguments: blasoption, n, threads.
void Dgemm(benchmark::State &state) {
  const auto n = static_cast<int32_t>(state.range(1));
  const Vector a = randomVector(static_cast<size_t>(n) * n, 1);
  const Vector b = randomVector(static_cast<size_t>(n) * n, 2);
  Vector c(static_cast<size_t>(n) * n), own(c.size());
  gemm(Backend(0, 1).ctx, n, a, b, own);
  Backend backend(state.range(0), state.range(2));
  gemm(backend.ctx, n, a, b, c);
  if (!agrees(c, own, n)) {
    state.SkipWithError("result differs from the own loops");
    return;
  }
  for (auto _ : state) {
    gemm(backend.ctx, n, a, b, c);
    benchmark::ClobberMemory();
  }
  state.counters["flops"] = benchmark::Counter(2.0 * n * n * static_cast<double>(n),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: blasoption, n, trans (1 A x, 2 A^T x).
void Dgemv(benchmark::State &state) {
  const auto n = static_cast<int32_t>(state.range(1));
  const int trans = static_cast<int>(state.range(2));
  const Vector a = randomVector(static_cast<size_t>(n) * n, 3), x = randomVector(n, 4);
  Vector y(n), own(n);
  gemv(Backend(0, 1).ctx, trans, n, a, x, own);
  Backend backend(state.range(0), 1);
  gemv(backend.ctx, trans, n, a, x, y);
  if (!agrees(y, own, n)) {
    state.SkipWithError("result differs from the own loops");
    return;
  }
  for (auto _ : state) {
    gemv(backend.ctx, trans, n, a, x, y);
    benchmark::ClobberMemory();
  }
  state.counters["flops"] = benchmark::Counter(2.0 * n * static_cast<double>(n),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// One thread everywhere (what a solve with default options uses); the libraries also on all
// 16 cores at the largest size. Wall time, so that the rates of threaded runs mean something.
void gemmCases(benchmark::internal::Benchmark *b) {
  b->ArgNames({"blasoption", "n", "threads"})->Unit(benchmark::kMicrosecond)->UseRealTime();
  for (int option : {0, 1, 3})
    for (int n : {64, 256, 1024}) b->Args({option, n, 1});
  for (int option : {1, 3}) b->Args({option, 1024, 16});
}

void gemvCases(benchmark::internal::Benchmark *b) {
  b->ArgNames({"blasoption", "n", "trans"})->Unit(benchmark::kMicrosecond)->UseRealTime();
  for (int option : {0, 1, 3})
    for (int n : {256, 1024, 4096})
      for (int trans : {kBlasNoTrans, kBlasTrans}) b->Args({option, n, trans});
}

BENCHMARK(Dgemm)->Apply(gemmCases);
BENCHMARK(Dgemv)->Apply(gemvCases);

}  // namespace
