// Every engine through the one call sequence: analysis, factorization with its inertia and rank
// report, solve; the MA57 workspace growth loop with a scripted engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "kkt/kkt_test_support.h"
#include "kkt/linsolver.h"
#include "support/context_fixture.h"

namespace {

// [H Aᵀ; A -D] with H positive definite and D > 0: inertia (3, 2, 0).
std::vector<double> quasiDefinite() {
  return {4, 1, 0, 1, 0,   //
          1, 3, 1, 0, 2,   //
          0, 1, 2, 1, -1,  //
          1, 0, 1, -1, 0,  //
          0, 2, -1, 0, -0.5};
}

// Rank 2 of 3: rows 0 and 1 equal; one negative eigenvalue.
std::vector<double> singular() { return {1, 1, 0, 1, 1, 0, 0, 0, -1}; }

struct EngineCase {
  const char *name;
  LinsolverId id;
  bool singularFlagsRank;     // the engine reports rank deficiency
  bool singularFlagsInertia;  // the engine reports wrong inertia for a singular matrix
};

class Engines : public ContextParamTest<EngineCase> {
 protected:
  LinsolverWork *prepare(StoredSystem &s) {
    ctx->linsolver_pivottol = 1e-8;
    ctx->workGrowthDivisor = 4;
    ctx->maxNegPivots = s.n + 1;  // MA57 stops early past this count
    LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
    setLinsolverControls(ctx, w, GetParam().id, true);
    dimensionLinsolverArrays(ctx, w, GetParam().id, s.n, static_cast<int64_t>(s.values.size()));
    return w;
  }
};

TEST_P(Engines, FactorReportsInertiaAndSolves) {
  StoredSystem s = storedFromDense(5, quasiDefinite());
  LinsolverWork *w = prepare(s);
  LinsysView v = s.view(GetParam().id, w);
  int rc = guardedCall(ctx, [&] {
    EXPECT_EQ(linsolverAnalyse(ctx, v), 0);
    const LinsolverReport r = linsolverFactor(ctx, v);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.negEig, 2);
    EXPECT_FALSE(r.rankDeficient);
    EXPECT_FALSE(r.wrongInertia);
    std::vector<double> b = {1, -2, 3, 0.5, -1}, x = b;
    linsolverSolve(ctx, v, x.data());
    EXPECT_LT(residual(s.dense, x, b), 1e-12);
    // A second right-hand side with the same factors.
    std::vector<double> b2 = {0, 1, 0, 0, 1}, x2 = b2;
    linsolverSolve(ctx, v, x2.data());
    EXPECT_LT(residual(s.dense, x2, b2), 1e-12);
    return 0;
  });
  EXPECT_EQ(rc, 0) << out.text;
}

TEST_P(Engines, SingularMatrixIsReported) {
  StoredSystem s = storedFromDense(3, singular());
  LinsolverWork *w = prepare(s);
  LinsysView v = s.view(GetParam().id, w);
  int rc = guardedCall(ctx, [&] {
    EXPECT_EQ(linsolverAnalyse(ctx, v), 0);
    const LinsolverReport r = linsolverFactor(ctx, v);
    EXPECT_EQ(static_cast<bool>(r.rankDeficient), GetParam().singularFlagsRank);
    EXPECT_EQ(static_cast<bool>(r.wrongInertia), GetParam().singularFlagsInertia);
    EXPECT_EQ(r.negEig, 1);
    return 0;
  });
  EXPECT_EQ(rc, 0) << out.text;
}

TEST_P(Engines, ReleaseLeavesTheControls) {
  StoredSystem s = storedFromDense(5, quasiDefinite());
  LinsolverWork *w = prepare(s);
  LinsysView v = s.view(GetParam().id, w);
  ASSERT_EQ(guardedCall(ctx, [&] {
              linsolverAnalyse(ctx, v);
              linsolverFactor(ctx, v);
              return 0;
            }),
            0);
  releaseLinsolverArrays(w);
  EXPECT_EQ(w->engine, nullptr);
  EXPECT_EQ(w->fact, nullptr);
  EXPECT_EQ(w->outside.memoryHeld, 0);
  if (GetParam().id == kLinsolverMa57) {
    EXPECT_NE(w->icntl, nullptr);
  }
}

// MA27 flags a singular matrix with INFO(1) = 3 only; MA57 with 4; PARDISO has no rank report
// but zero pivots signal wrong inertia; MA97 and MA86 report the rank and their singular flag.
INSTANTIATE_TEST_SUITE_P(
    AllEngines, Engines,
    ::testing::Values(EngineCase{"ma27", kLinsolverMa27, true, false},
                      EngineCase{"ma57", kLinsolverMa57, true, false},
                      EngineCase{"pardiso", kLinsolverPardiso, false, true},
                      EngineCase{"ma97", kLinsolverMa97, true, true},
                      EngineCase{"ma86", kLinsolverMa86, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextTest, PardisoSetsThePerturbationFromThePivotFloorBeforeFactoring) {
  StoredSystem s = storedFromDense(5, quasiDefinite());
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  setLinsolverControls(ctx, w, kLinsolverPardiso, true);
  LinsysView v = s.view(kLinsolverPardiso, w);
  v.pivotFloor = 0.0;  // a zero error gives a zero floor
  ASSERT_EQ(guardedCall(ctx, [&] {
              linsolverAnalyse(ctx, v);
              linsolverFactor(ctx, v);
              return 0;
            }),
            0);
  EXPECT_EQ(w->outside.iparm[9], 8);
  EXPECT_EQ(w->outside.iparm[22], 2);
  EXPECT_EQ(w->outside.iparm[21], 3);
}

TEST_F(ContextTest, PardisoInexactModeFactorsWithTheSolve) {
  ctx->linsolver_inexact = 1;
  StoredSystem s = storedFromDense(5, quasiDefinite());
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  setLinsolverControls(ctx, w, kLinsolverPardiso, true);
  LinsysView v = s.view(kLinsolverPardiso, w);
  std::vector<double> b = {1, 2, 3, 4, 5}, x = b;
  ASSERT_EQ(guardedCall(ctx, [&] {
              linsolverAnalyse(ctx, v);
              linsolverFactor(ctx, v);
              linsolverSolve(ctx, v, x.data());
              return 0;
            }),
            0);
  EXPECT_EQ(w->outside.phase, 23);
  EXPECT_EQ(w->outside.iparm[7], 0);
  EXPECT_LT(residual(s.dense, x, b), 1e-12);
}

// ---- MA57 workspace of the interior-point systems: sized by the analysis ----

// Tridiagonal, diagonally dominant: [4 1; 1 4 1; ...] (upper triangle, diagonal first).
StoredSystem tridiagonal(int32_t n) {
  StoredSystem s;
  s.n = n;
  s.rowStart.push_back(1);
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = i; j <= std::min(i + 1, n - 1); j++) {
      s.cols.push_back(j + 1);
      s.cols64.push_back(j + 1);
      s.rows.push_back(i + 1);
      s.values.push_back(j == i ? 4.0 : 1.0);
    }
    s.rowStart.push_back(static_cast<int64_t>(s.values.size()) + 1);
  }
  return s;
}

struct WorkspaceCase {
  const char *name;
  int32_t n;
};
class Ma57Workspace : public ContextParamTest<WorkspaceCase> {};

TEST_P(Ma57Workspace, FactorArraysComeFromTheAnalysisForecast) {
  ctx->linsolver_pivottol = 1e-8;
  ctx->workGrowthDivisor = 4;
  StoredSystem s = tridiagonal(GetParam().n);
  const int64_t nnz = static_cast<int64_t>(s.values.size());
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  setLinsolverControls(ctx, w, kLinsolverMa57, true);
  ctx->maxNegPivots = s.n + 1;
  dimensionBarrierLinsolverArrays(ctx, w, kLinsolverMa57, s.n, nnz);
  EXPECT_EQ(w->lkeep, 2 * nnz + 6 * int64_t{s.n} + 42);
  EXPECT_EQ(w->keep, nullptr) << "no engine storage before the analysis";
  EXPECT_EQ(w->iwork, nullptr);
  EXPECT_EQ(w->fact, nullptr);
  EXPECT_EQ(w->ifact, nullptr);
  LinsysView v = s.view(kLinsolverMa57, w);
  int rc = guardedCall(ctx, [&] {
    EXPECT_EQ(linsolverAnalyse(ctx, v), 0);
    // The forecasts without compression plus a quarter, at least the engine's 100000.
    const int64_t reals = w->info[8], ints = w->info[9];
    EXPECT_EQ(w->lfact, std::max<int64_t>(reals + reals / 4, 100000));
    EXPECT_EQ(w->lifact, std::max<int64_t>(ints + ints / 4, 100000));
    EXPECT_EQ(w->liwork, s.n) << "the analysis' work beyond N is given back";
    // A second analysis of the same structure takes its 5N of work again.
    EXPECT_EQ(linsolverAnalyse(ctx, v), 0);
    EXPECT_EQ(w->liwork, s.n);
    const LinsolverReport r = linsolverFactor(ctx, v);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.negEig, 0);
    EXPECT_EQ(w->ma57RestartCount, 0) << "the forecast sufficed: no restart";
    std::vector<double> x(s.n, 1.0);
    linsolverSolve(ctx, v, x.data());
    // Row i of A x = 1 at x = A^-1 1: check the middle row.
    const int32_t i = s.n / 2;
    EXPECT_NEAR(x[i - 1] + 4.0 * x[i] + x[i + 1], 1.0, 1e-12);
    return 0;
  });
  EXPECT_EQ(rc, 0);
}
// 100 unknowns stay at the minimum lengths; 60000 have forecasts above them (the set-up's
// multiple 2 NNZ + 3 N + 1 would give 420,000 reals; the analysis asks for less).
INSTANTIATE_TEST_SUITE_P(Sizes, Ma57Workspace,
                         ::testing::Values(WorkspaceCase{"small", 100},
                                           WorkspaceCase{"large", 60000}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- MA57 growth loop with a scripted engine ----

struct Script {
  std::vector<int64_t> answers;  // INFO(1) of each call; 0 after the list
  size_t calls = 0;
  std::vector<int64_t> lfactSeen, lifactSeen;
  std::vector<double> cntl1Seen;
  int64_t info17 = 0, info18 = 0;
};
Script script;

void scriptedMa57(const int64_t *, const int64_t *, const double *, double *, const int64_t *LFACT,
                  int64_t *, const int64_t *LIFACT, const int64_t *, int64_t *, int64_t *,
                  const int64_t *, const double *CNTL, int64_t *INFO, double *, OBX_context *) {
  script.lfactSeen.push_back(*LFACT);
  script.lifactSeen.push_back(*LIFACT);
  script.cntl1Seen.push_back(CNTL[0]);
  INFO[0] = script.calls < script.answers.size() ? script.answers[script.calls] : 0;
  INFO[16] = script.info17;
  INFO[17] = script.info18;
  script.calls++;
}

class Ma57Growth : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    script = Script{};
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 0.5;
    w = attachLinsolverWork(ctx, kSystemBarrierKkt);
    setLinsolverControls(ctx, w, kLinsolverMa57, true);
    dimensionLinsolverArrays(ctx, w, kLinsolverMa57, 4, 4);
  }
  void run() {
    const double values[4] = {1, 1, 1, 1};
    ASSERT_EQ(guardedCall(ctx, [&] {
                ma57FactorLoop(ctx, w, 4, 4, values, scriptedMa57);
                return 0;
              }),
              0);
  }
  LinsolverWork *w = nullptr;
};

TEST_F(Ma57Growth, ContinuableShortageLowersThePivotToleranceAndStopsGrowingAtTen) {
  script.answers.assign(12, 10);
  run();
  ASSERT_EQ(script.calls, 13u);
  // cntl1Seen[k] is CNTL(1) on call k + 1, after k restarts.
  EXPECT_EQ(script.cntl1Seen[1], 0.5);
  EXPECT_LE(script.cntl1Seen[2], 1e-10);
  EXPECT_GT(script.cntl1Seen[4], 1e-12);
  EXPECT_LE(script.cntl1Seen[5], 1e-12);
  for (int k = 1; k < 13; k++) {
    const int64_t before = script.lfactSeen[k - 1], after = script.lfactSeen[k];
    if (k == 10)
      EXPECT_EQ(after, before) << "restart 10 keeps LFACT";
    else
      EXPECT_EQ(after, before + before / 4) << "restart " << k;
  }
  EXPECT_EQ(w->icntl[7], 0);
  EXPECT_EQ(w->cntl[3], 1.1102230246251565e-16);
  EXPECT_EQ(w->ma57RestartCount, 12);
}

TEST_F(Ma57Growth, RealShortageGrowsToTheNeedAndSetsTheStaticPivotAtEleven) {
  script.answers.assign(12, -3);
  script.info17 = 300000;
  run();
  EXPECT_EQ(script.lfactSeen[1], 300000 + 75000);
  // Later restarts grow from LFACT once it exceeds the need.
  EXPECT_EQ(script.lfactSeen[2], 375000 + 93750);
  EXPECT_EQ(script.lfactSeen[11], script.lfactSeen[10]) << "restart 11 keeps LFACT";
  EXPECT_GT(script.lfactSeen[12], script.lfactSeen[11]);
  EXPECT_EQ(w->cntl[3], 1.1102230246251565e-16);
  EXPECT_EQ(w->icntl[7], 1) << "continuation stays as set";
}

TEST_F(Ma57Growth, IntegerShortageGrowsIfactWithoutCountingARestart) {
  script.answers = {-4, 11};
  script.info18 = 200000;
  run();
  ASSERT_EQ(script.calls, 3u);
  EXPECT_EQ(script.lifactSeen[1], 250000);
  EXPECT_EQ(script.lifactSeen[2], 250000 + 62500);
  EXPECT_EQ(w->ma57RestartCount, 0);
  EXPECT_EQ(script.lfactSeen[2], script.lfactSeen[0]);
}

}  // namespace

namespace {

TEST_F(ContextTest, ACodeWithoutEngineIsAnInternalError) {
  StoredSystem s = storedFromDense(3, singular());
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  for (LinsolverId id : {kLinsolverAuto, kLinsolverHybrid, kLinsolverQr}) {
    LinsysView v = s.view(id, w);
    EXPECT_EQ(guardedCall(ctx, [&] { return static_cast<int>(linsolverAnalyse(ctx, v)); }), -600)
        << id;
  }
}

}  // namespace
