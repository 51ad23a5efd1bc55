// Analysis, factorization and solve time of MA27, MA57 and the engine behind linear solvers 6 to
// 8 on saddle-point matrices [H A^T; A 0]: H the Laplacian of a 2-D or 3-D grid, A one local
// constraint row per ten grid points.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/context.h"
#include "kkt/direct_engine.h"
#include "linalg/mkl_compat.h"
#include "ma27_runner.h"
#include "ombrix.h"
#include "sparse/ma57.h"
#include "sparse/ma57_factor.h"

namespace {

constexpr int64_t kGridPointsPerConstraint = 10;
// A solve of these well-conditioned systems lands far below this; above it the run is broken.
constexpr double kResidualLimit = 1e-10;
// Orderings of the engine behind linear solvers 6 to 8: code 6 unthreaded, and codes 7 and 8.
constexpr int32_t kMinimumDegree = 0;
constexpr int32_t kNestedDissection = 3;

struct KktCase {
  CooMatrix m;
  int64_t constraints = 0;
  std::vector<double> rhs;  // A x for the known solution x(i) = 1 + (i mod 7)
};

// The tests' dense reference routines do not scale to these sizes; these work on the entries.
std::vector<double> sparseProduct(const CooMatrix &m, const std::vector<double> &x) {
  std::vector<double> y(m.n, 0.0);
  for (int64_t k = 0; k < m.nz(); k++) {
    const int64_t i = m.row[k] - 1, j = m.col[k] - 1;
    y[i] += m.val[k] * x[j];
    if (i != j) y[j] += m.val[k] * x[i];
  }
  return y;
}

// ||A x - b||_inf / (||A||_inf ||x||_inf + ||b||_inf).
double sparseRelativeResidual(const CooMatrix &m, const std::vector<double> &x,
                              const std::vector<double> &b) {
  std::vector<double> ax = sparseProduct(m, x), rowSums(m.n, 0.0);
  for (int64_t k = 0; k < m.nz(); k++) {
    rowSums[m.row[k] - 1] += std::fabs(m.val[k]);
    if (m.row[k] != m.col[k]) rowSums[m.col[k] - 1] += std::fabs(m.val[k]);
  }
  double r = 0.0, an = 0.0, xn = 0.0, bn = 0.0;
  for (int64_t i = 0; i < m.n; i++) {
    r = std::max(r, std::fabs(ax[i] - b[i]));
    an = std::max(an, rowSums[i]);
    xn = std::max(xn, std::fabs(x[i]));
    bn = std::max(bn, std::fabs(b[i]));
  }
  return r / (an * xn + bn);
}

// H is positive definite and A has full row rank (each row leads with its own grid point, the
// others lie past it), so the matrix has exactly one negative eigenvalue per constraint.
KktCase buildKkt(int dim, int side) {
  KktCase c;
  int64_t nh = 1, stride[3];
  for (int d = 0; d < dim; d++) {
    stride[d] = nh;
    nh *= side;
  }
  c.constraints = nh / kGridPointsPerConstraint;
  c.m.n = nh + c.constraints;
  for (int64_t v = 0; v < nh; v++) {
    const auto i = static_cast<int32_t>(v + 1);
    c.m.add(i, i, 2.0 * dim);
    for (int d = 0; d < dim; d++)
      if ((v / stride[d]) % side + 1 < side) c.m.add(static_cast<int32_t>(i + stride[d]), i, -1.0);
  }
  for (int64_t r = 0; r < c.constraints; r++) {
    const auto row = static_cast<int32_t>(nh + r + 1);
    const int64_t v = r * kGridPointsPerConstraint;
    c.m.add(row, static_cast<int32_t>(v + 1), 1.0);
    if (v + 1 < nh) c.m.add(row, static_cast<int32_t>(v + 2), -0.5);
    if (v + side < nh) c.m.add(row, static_cast<int32_t>(v + side + 1), 0.25);
  }
  std::vector<double> x(c.m.n);
  for (int64_t i = 0; i < c.m.n; i++) x[i] = 1.0 + static_cast<double>(i % 7);
  c.rhs = sparseProduct(c.m, x);
  return c;
}

const KktCase &kktCase(const benchmark::State &state) {
  static std::map<std::pair<int64_t, int64_t>, KktCase> cases;
  const auto key = std::make_pair(state.range(0), state.range(1));
  auto found = cases.find(key);
  if (found == cases.end())
    found = cases.emplace(key, buildKkt(static_cast<int>(key.first), static_cast<int>(key.second)))
                .first;
  return found->second;
}

// MA27 through the tests' runner (no context: the forecast margin leaves room enough).
struct Ma27Solver {
  Ma27Run run;
  explicit Ma27Solver(const CooMatrix &m) : run(m) {}
  int64_t analyse() { return run.analyse(); }
  // MA27 factorizes in place, so each call places the values in its arrays again.
  int64_t factor() { return run.factor(); }
  std::vector<double> solve(const std::vector<double> &b) { return run.solve(b); }
  int64_t negativePivots() const { return run.info[14]; }
  int64_t factorReals() const { return run.info[8]; }
  // The analysis counts OPS in multiply-add pairs.
  double forecastFlops() const { return 2.0 * run.ops; }
};

// MA57 as the tests drive it, with the default controls, on a context that runs its dense
// kernels on the 64-bit OpenBLAS with one thread (what a solve with default options does).
struct Ma57Solver {
  const CooMatrix &m;
  OBX_context *ctx;
  std::vector<int32_t> row, col;  // the analysis takes them writable
  std::vector<int64_t> keep, ifact, ppos, icntl, info, iw1;
  std::vector<double> fact, cntl, rinfo, w;
  int64_t lfact = 0, lifact = 0;
  double forecast = 0.0;  // RINFO(2) of the analysis: flops of the elimination

  explicit Ma57Solver(const CooMatrix &matrix)
      : m(matrix), ctx(OBX_new()), row(matrix.row), col(matrix.col), ppos(matrix.n),
        icntl(kMa57IcntlLength), info(kMa57InfoLength), iw1(matrix.n), cntl(kMa57CntlLength),
        rinfo(kMa57RinfoLength) {
    MA57setControls(cntl.data(), icntl.data());
    ctx->maxNegPivots = INT32_MAX;
    ctx->blasoption = 1;
    ctx->blasLoaded = 1;
    mklSetNumThreads(1);
  }
  ~Ma57Solver() { OBX_free(&ctx); }
  Ma57Solver(const Ma57Solver &) = delete;
  Ma57Solver &operator=(const Ma57Solver &) = delete;

  int64_t analyse() {
    int64_t n = m.n, ne = m.nz(), lkeep = ma57KeepLength(n, ne);
    keep.assign(static_cast<size_t>(lkeep), 0);
    std::vector<int64_t> iwork(static_cast<size_t>(5 * n));
    MA57AD(&n, &ne, row.data(), col.data(), &lkeep, keep.data(), iwork.data(), icntl.data(),
           info.data(), rinfo.data());
    lfact = info[8];
    lifact = info[9];
    forecast = rinfo[1];
    return info[0];
  }
  // The first call grows FACT or IFACT as the linear systems do (to the length asked for plus a
  // quarter, then again), so that the timed calls run on settled lengths.
  int64_t factor() {
    for (int round = 0; round < 8; round++) {
      fact.resize(static_cast<size_t>(lfact));
      ifact.resize(static_cast<size_t>(lifact));
      int64_t n = m.n, ne = m.nz(), lkeep = static_cast<int64_t>(keep.size());
      MA57BD(&n, &ne, m.val.data(), fact.data(), &lfact, ifact.data(), &lifact, &lkeep,
             keep.data(), ppos.data(), icntl.data(), cntl.data(), info.data(), rinfo.data(), ctx);
      if (info[0] == -3)
        lfact = std::max(lfact, info[16]) + std::max(lfact, info[16]) / 4;
      else if (info[0] == -4)
        lifact = std::max(lifact, info[17]) + std::max(lifact, info[17]) / 4;
      else
        break;
    }
    return info[0];
  }
  std::vector<double> solve(std::vector<double> b) {
    int64_t job = 1, n = m.n, nrhs = 1, lw = m.n;
    w.resize(static_cast<size_t>(lw));
    MA57CD(&job, &n, fact.data(), &lfact, ifact.data(), &lifact, &nrhs, b.data(), &n, w.data(),
           &lw, iw1.data(), icntl.data(), info.data(), ctx);
    return b;
  }
  int64_t negativePivots() const { return info[23]; }
  int64_t factorReals() const { return info[14]; }
  double forecastFlops() const { return forecast; }
};

// The engine of linear solvers 6 to 8 (null pivots below 1e-8 of the norm) with the given
// ordering, on the upper triangle in compressed rows. It calls the system BLAS (libblas.so.3),
// so its times show which BLAS is installed; OMP_NUM_THREADS sets its threads.
template <int32_t Ordering>
struct DirectEngineSolver {
  OBX_context *ctx;
  DirectEngine *engine = nullptr;
  DirectEngineSettings settings{Ordering, -1.0, 1e-8};
  DirectEngineReport report{};
  std::vector<int64_t> rowStart;
  std::vector<int32_t> cols;
  std::vector<double> values;
  int32_t n;

  explicit DirectEngineSolver(const CooMatrix &m)
      : ctx(OBX_new()), rowStart(static_cast<size_t>(m.n) + 1, 0), cols(m.val.size()),
        values(m.val.size()), n(static_cast<int32_t>(m.n)) {
    for (int64_t k = 0; k < m.nz(); k++) rowStart[std::min(m.row[k], m.col[k])]++;
    rowStart[0] = 1;
    for (int64_t i = 0; i < m.n; i++) rowStart[i + 1] += rowStart[i];
    std::vector<int64_t> next(rowStart.begin(), rowStart.end() - 1);
    for (int64_t k = 0; k < m.nz(); k++) {
      const int64_t slot = next[std::min(m.row[k], m.col[k]) - 1]++ - 1;
      cols[slot] = std::max(m.row[k], m.col[k]);
      values[slot] = m.val[k];
    }
  }
  ~DirectEngineSolver() {
    directEngineFree(&engine);
    OBX_free(&ctx);
  }
  DirectEngineSolver(const DirectEngineSolver &) = delete;
  DirectEngineSolver &operator=(const DirectEngineSolver &) = delete;

  int64_t analyse() {
    report = directEngineAnalyse(ctx, &engine, n, static_cast<int64_t>(values.size()),
                                 rowStart.data(), cols.data(), nullptr, settings);
    return report.status == kDirectOk ? 0 : -1;
  }
  int64_t factor() {
    report = directEngineFactor(engine, values.data(), settings);
    return report.status == kDirectOk ? 0 : -1;
  }
  std::vector<double> solve(std::vector<double> b) {
    directEngineSolve(engine, b.data());
    return b;
  }
  int64_t negativePivots() const { return report.numNeg; }
  int64_t factorReals() const { return report.factorEntries; }
  double forecastFlops() const { return report.flops; }
};

// Analyses, factorizes and solves once outside the timed loop. A failure, a wrong inertia or a
// large residual marks the benchmark as failed; the figures of the run go to its counters.
template <class Solver>
bool prepared(benchmark::State &state, const KktCase &c, Solver &solver) {
  const char *failure = nullptr;
  if (solver.analyse() < 0) {
    failure = "analysis failed";
  } else if (solver.factor() < 0) {
    failure = "factorization failed";
  } else {
    const double residual = sparseRelativeResidual(c.m, solver.solve(c.rhs), c.rhs);
    state.counters["n"] = static_cast<double>(c.m.n);
    state.counters["nz"] = static_cast<double>(c.m.nz());
    state.counters["factor_reals"] = static_cast<double>(solver.factorReals());
    state.counters["residual"] = residual;
    if (solver.negativePivots() != c.constraints)
      failure = "wrong inertia";
    else if (!(residual <= kResidualLimit))
      failure = "residual too large";
  }
  if (failure) state.SkipWithError(failure);
  return failure == nullptr;
}

template <class Solver>
void Analyse(benchmark::State &state) {
  const KktCase &c = kktCase(state);
  for (auto _ : state) {
    Solver solver(c.m);
    if (solver.analyse() < 0) {
      state.SkipWithError("analysis failed");
      break;
    }
  }
}

template <class Solver>
void Factor(benchmark::State &state) {
  const KktCase &c = kktCase(state);
  Solver solver(c.m);
  if (!prepared(state, c, solver)) return;
  for (auto _ : state) benchmark::DoNotOptimize(solver.factor());
  // The rate of the analysis' operation forecast, comparable between the solvers.
  state.counters["flops"] =
      benchmark::Counter(solver.forecastFlops(), benchmark::Counter::kIsIterationInvariantRate);
}

template <class Solver>
void Solve(benchmark::State &state) {
  const KktCase &c = kktCase(state);
  Solver solver(c.m);
  if (!prepared(state, c, solver)) return;
  for (auto _ : state) benchmark::DoNotOptimize(solver.solve(c.rhs));
}

// About 11k, 44k and 99k unknowns on 2-D grids; 12k, 36k and 107k on 3-D grids.
void kktSizes(benchmark::internal::Benchmark *b) {
  b->ArgNames({"dim", "side"})->Unit(benchmark::kMillisecond);
  for (int side : {100, 200, 300}) b->Args({2, side});
  for (int side : {22, 32, 46}) b->Args({3, side});
}

BENCHMARK_TEMPLATE(Analyse, Ma27Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Factor, Ma27Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Solve, Ma27Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Analyse, Ma57Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Factor, Ma57Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Solve, Ma57Solver)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Analyse, DirectEngineSolver<kMinimumDegree>)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Factor, DirectEngineSolver<kMinimumDegree>)->Apply(kktSizes)->Args({2, 447});
BENCHMARK_TEMPLATE(Solve, DirectEngineSolver<kMinimumDegree>)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Analyse, DirectEngineSolver<kNestedDissection>)->Apply(kktSizes);
BENCHMARK_TEMPLATE(Factor, DirectEngineSolver<kNestedDissection>)->Apply(kktSizes)->Args({2, 447});
BENCHMARK_TEMPLATE(Solve, DirectEngineSolver<kNestedDissection>)->Apply(kktSizes);

}  // namespace
