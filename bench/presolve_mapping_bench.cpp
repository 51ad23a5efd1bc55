// Presolve analysis and the pair of space mappings around one evaluation on large sparse
// problems: n variables (every tenth fixed by its bounds), n/2 linear rows of three entries
// (every fourth ranged), objective scaled by option scale 1.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/context.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"
#include "presolve/space_mapping.h"

namespace {

// Times presolve on a generated sparse problem, first the analysis alone, then a round trip
// between the internal and the user space. makeProblem fills a context with bounds, pattern and
// derivative values directly, so no callbacks are needed. Each benchmark builds its own context
// outside the timed loop and frees it at the end.
int quiet(const char *, void *) { return 0; }

OBX_context *makeProblem(int n) {
  OBX_context *ctx = OBX_new_puts(quiet, nullptr);
  const int m = n / 2;
  std::vector<double> xLo(n, 0.0), xUp(n, 10.0), x0(n, 1.0);
  // Bounds and starting value agree, so the fixed variables start feasible.
  for (int j = 0; j < n; j += 10) xLo[j] = xUp[j] = x0[j] = 1.0;
  std::vector<int> cType(m, 1), vars, cons;
  std::vector<double> cLo(m, 1.0), cUp(m, 1e20);
  for (int i = 0; i < m; i++) {
    if (i % 4 == 0) cUp[i] = 20.0;
    for (int k = 0; k < 3; k++) {
      // Row i uses variables 2i, 2i+1 and 2i+2, so neighbouring rows share one. The modulo wraps
      // the last row: with n = 10, row 4 uses 8, 9 and 0.
      vars.push_back((2 * i + k) % n);
      cons.push_back(i);
    }
  }
  OBX_init_problem(ctx, n, 0, 1, xLo.data(), xUp.data(), m, cType.data(), cLo.data(), cUp.data(),
                   static_cast<int>(vars.size()), vars.data(), cons.data(), 0, nullptr, nullptr,
                   x0.data(), nullptr);
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) ctx->app_jac[k] = 1.0 + static_cast<double>(k % 7);
  for (int j = 0; j < n; j++) ctx->app_objGrad[j] = 1.0;
  for (int i = 0; i < m; i++) ctx->app_c[i] = 3.0;
  ctx->presolveLevelUsed = 2;
  ctx->presolveInitptUsed = 2;
  return ctx;
}

void BM_PresolveAnalyze(benchmark::State &state) {
  OBX_context *ctx = makeProblem(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The reset and initPresolveBounds sit inside the loop, so their cost is part of the measured
    // time.
    ctx->presolveDone = 0;
    initPresolveBounds(ctx);
    benchmark::DoNotOptimize(presolveAnalyze(ctx));
  }
  state.counters["n_internal"] = ctx->n;
  state.counters["m_internal"] = ctx->m;
  OBX_free(&ctx);
}

void BM_MappingPair(benchmark::State &state) {
  OBX_context *ctx = makeProblem(static_cast<int>(state.range(0)));
  initPresolveBounds(ctx);
  presolveAnalyze(ctx);
  ctx->status = 4;
  // One untimed mapping first, so every pass starts in internal space and ends there again.
  toInternalSpace(ctx, ctx->presolveData);
  ctx->status = 2;
  for (auto _ : state) {
    toUserSpace(ctx, ctx->presolveData);
    toInternalSpace(ctx, ctx->presolveData);
  }
  OBX_free(&ctx);
}

BENCHMARK(BM_PresolveAnalyze)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappingPair)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
