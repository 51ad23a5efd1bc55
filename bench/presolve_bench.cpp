// Presolve analysis on large sparse linear models, to watch that its passes stay near-linear:
// one long row whose variables appear nowhere else (column singletons with implied bounds),
// doubleton equalities that substitute a variable each, and singleton rows.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/context.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"

namespace {

// The summary line of every analysis is dropped.
int discardOutput(const char *, void *) { return 0; }

struct LargeModel {
  OBX_context *ctx = nullptr;

  explicit LargeModel(int n) {
    ctx = OBX_new_puts(discardOutput, nullptr);
    const int half = n / 2;
    const int pairs = half / 2;
    const int m = 1 + pairs + pairs;
    std::vector<double> lo(n, 0.0), up(n, 10.0), x(n, 1.0);
    std::vector<int> type(m, 1);
    std::vector<double> cLo(m), cUp(m);
    std::vector<int> vars, cons;
    // Row 0: the first half of the variables, each a column singleton.
    cLo[0] = 1.0;
    cUp[0] = 1e20;
    for (int j = 0; j < half; j++) {
      vars.push_back(j);
      cons.push_back(0);
    }
    // Doubletons w - f = 0 over the second half, then the singleton rows f <= 8.
    for (int k = 0; k < pairs; k++) {
      const int w = half + 2 * k;
      const int i = 1 + k;
      vars.insert(vars.end(), {w, w + 1});
      cons.insert(cons.end(), {i, i});
      cLo[i] = cUp[i] = 0.0;
      const int s = 1 + pairs + k;
      vars.push_back(w + 1);
      cons.push_back(s);
      cLo[s] = -1e20;
      cUp[s] = 8.0;
    }
    const int nnz = static_cast<int>(vars.size());
    OBX_init_problem(ctx, n, 0, 1, lo.data(), up.data(), m, type.data(), cLo.data(), cUp.data(),
                     nnz, vars.data(), cons.data(), 0, nullptr, nullptr, x.data(), nullptr);
    for (int e = 0; e < nnz; e++) ctx->app_jac[e] = (e >= half && (e - half) % 3 == 1) ? -1.0 : 1.0;
    for (int i = 0; i < m; i++) ctx->app_c[i] = 0.0;
    for (int j = 0; j < n; j++) ctx->app_objGrad[j] = j % 2 ? 1.0 : 0.5;
    ctx->presolveLevelUsed = 2;
    ctx->presolveInitptUsed = 2;
  }
  ~LargeModel() { OBX_free(&ctx); }
};

void presolveLargeModel(benchmark::State &state) {
  LargeModel model(static_cast<int>(state.range(0)));
  OBX_context *ctx = model.ctx;
  int code = 0;
  for (auto _ : state) {
    ctx->presolveDone = 0;
    initPresolveBounds(ctx);
    code = presolveAnalyze(ctx);
    benchmark::DoNotOptimize(code);
  }
  if (code != 1) state.SkipWithError("presolve did not finish");
  state.counters["n_internal"] = ctx->n;
  state.counters["m_internal"] = ctx->m;
  state.SetComplexityN(state.range(0));
}

BENCHMARK(presolveLargeModel)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
