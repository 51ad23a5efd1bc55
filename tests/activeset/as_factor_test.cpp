// Factorization rules of the active set's systems: the MA57 growth rules of each system, the
// set-up controls, the MA27 analysis retry, the reduced (MISQP) augmented system, the
// row-compressed form of the PARDISO code and the refinement's choice of iterate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activeset/as_systems.h"
#include "sparse/ma57.h"
#include "systems_fixture.h"

namespace {

constexpr double kStaticPivot = 1.1102230246251565e-16;

// ---- MA57 growth rules with a scripted engine ----

struct Script {
  std::vector<int64_t> answers;  // INFO(1) of each call; 0 after the list
  size_t calls = 0;
  std::vector<int64_t> lfactSeen;
  std::vector<double> cntl1Seen;
};
Script script;

void scriptedMa57(const int64_t *, const int64_t *, const double *, double *, const int64_t *LFACT,
                  int64_t *, const int64_t *, const int64_t *, int64_t *, int64_t *,
                  const int64_t *, const double *CNTL, int64_t *INFO, double *, OBX_context *) {
  script.lfactSeen.push_back(*LFACT);
  script.cntl1Seen.push_back(CNTL[0]);
  INFO[0] = script.calls < script.answers.size() ? script.answers[script.calls] : 0;
  INFO[16] = 0;
  INFO[17] = 0;
  script.calls++;
}

struct GrowthCase {
  const char *name;
  bool kkt;
  int64_t code;     // the shortage every scripted call reports
  int32_t stopAt;   // the shortage that ends growth (0: none)
  bool capsPivot;   // CNTL(1) capped at the second and fifth shortage
};

using AnalysisRetry = SystemsFixture;
class ActiveSetMa57Growth : public ActiveSetParamFixture<GrowthCase> {
 protected:
  TempDir dir;
};

// Twelve shortages in two factorizations of six: the augmented system's counter runs on across
// the calls, the KKT system grows on every one.
TEST_P(ActiveSetMa57Growth, ShortagesAcrossTwoFactorizations) {
  const GrowthCase &c = GetParam();
  script = Script{};
  ctx->workGrowthDivisor = 4;
  ctx->linsolver_pivottol = 0.5;
  ctx->algorithmUsed = 4;
  ctx->debug = 1;
  ctx->outlev = 1;
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa57;
  setActiveSetLinsolverControls(ctx);
  LinsolverWork *w = attachLinsolverWork(ctx, c.kkt ? kSystemActiveSetKkt : kSystemActiveSetAug);
  dimensionLinsolverArrays(ctx, w, kLinsolverMa57, 4, 4);
  w->icntl[7] = 1;
  const double cntl4 = w->cntl[3];
  const int64_t icntl8 = w->icntl[7];
  for (int k = 0; k < 6; k++) script.answers.push_back(c.code);
  script.answers.push_back(0);
  for (int k = 0; k < 6; k++) script.answers.push_back(c.code);
  const double values[4] = {1, 1, 1, 1};
  for (int call = 0; call < 2; call++)
    ASSERT_EQ(guardedCall(ctx, [&] {
                activeSetMa57Factor(ctx, w, c.kkt, 4, 4, values, scriptedMa57);
                return 0;
              }),
              0);
  ASSERT_EQ(script.calls, 14u);
  // Call k (0-based) follows the shortages of the calls before it; call 7 opens the second
  // factorization with the length the first one left.
  int32_t shortages = 0;
  for (size_t k = 1; k < script.calls; k++) {
    const int64_t before = script.lfactSeen[k - 1], after = script.lfactSeen[k];
    if (k == 7) {
      EXPECT_EQ(after, before);
      continue;
    }
    shortages++;
    if (shortages == c.stopAt)
      EXPECT_EQ(after, before) << "shortage " << shortages;
    else
      EXPECT_EQ(after, before + before / 4) << "shortage " << shortages;
  }
  EXPECT_EQ(script.cntl1Seen[2] <= 1e-10, c.capsPivot);
  EXPECT_EQ(script.cntl1Seen[4], c.capsPivot ? 1e-10 : 0.5);
  EXPECT_EQ(script.cntl1Seen[5] <= 1e-12, c.capsPivot);
  EXPECT_EQ(w->ma57RestartCount, c.kkt ? 0 : 12);
  EXPECT_EQ(w->cntl[3], c.stopAt != 0 ? kStaticPivot : cntl4);
  EXPECT_EQ(w->icntl[7], c.stopAt == 10 ? 0 : icntl8);
  fflush(ctx->asDebugFiles->files[kAsDebugSummary]);
  const std::string text = readFile(dir.file("odbg_summAS.log"));
  const std::string line = std::string("MA57BD: ") + (c.kkt ? "KKT" : "AUG") + " INFO[0]=" +
                           std::to_string(c.code) + "\n";
  size_t lines = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) lines++;
  EXPECT_EQ(lines, 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ActiveSetMa57Growth,
    ::testing::Values(GrowthCase{"AugContinuable", false, 10, 10, true},
                      GrowthCase{"AugNoContinuation", false, -3, 11, true},
                      GrowthCase{"KktContinuable", true, 10, 0, false},
                      GrowthCase{"KktNoContinuation", true, -3, 0, false}),
    [](const ::testing::TestParamInfo<GrowthCase> &info) { return std::string(info.param.name); });

// ---- Controls set by the active-set set-up ----

TEST_F(ActiveSetFixture, SetUpControlsOfMa57AreTheDefaultsWithThePivotTolerance) {
  ctx->linsolver_pivottol = 0.25;
  ctx->algorithmUsed = 3;
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa57;
  LinsolverWork *aug = attachLinsolverWork(ctx, kSystemActiveSetAug);
  aug->ma57RestartCount = 7;
  setActiveSetLinsolverControls(ctx);
  std::vector<double> cntl(kMa57CntlLength);
  std::vector<int64_t> icntl(kMa57IcntlLength);
  MA57setControls(cntl.data(), icntl.data());
  EXPECT_EQ(aug->ma57RestartCount, 0);
  EXPECT_EQ(aug->cntl[0], 0.25);
  for (int k = 1; k < kMa57CntlLength; k++) EXPECT_EQ(aug->cntl[k], cntl[static_cast<size_t>(k)]);
  for (int k = 0; k < kMa57IcntlLength; k++)
    EXPECT_EQ(aug->icntl[k], icntl[static_cast<size_t>(k)]) << "ICNTL(" << k + 1 << ")";
  EXPECT_EQ(linsolverWorkOfSystem(ctx, kSystemActiveSetKkt), nullptr) << "no KKT system in SLQP";
}

TEST_F(ActiveSetFixture, SetUpControlsOfMa27KeepAPivotFloorForBothSqpSystems) {
  ctx->linsolver_pivottol = 0.0;
  ctx->algorithmUsed = 4;
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa27;
  setActiveSetLinsolverControls(ctx);
  for (int32_t system : {kSystemActiveSetAug, kSystemActiveSetKkt}) {
    LinsolverWork *w = linsolverWorkOfSystem(ctx, system);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cntl[0], 2.220446049250313e-16);
    EXPECT_EQ(w->icntl[0], 0);
    EXPECT_EQ(w->icntl[1], 0);
  }
}

// ---- MA27 analysis with too small an integer workspace ----

TEST_F(AnalysisRetry, Ma27AnalysisRetriesWithTheWorkspaceItAsksFor) {
  // x0 + x1 in the working set of three variables: N = 4, 6 entries.
  setup(kLinsolverMa27, 3, 1, {1, 1}, {1, 2}, {1.0, 1.0});
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemActiveSetAug);
  setActiveSetLinsolverControls(ctx);
  dimensionLinsolverArrays(ctx, w, kLinsolverMa27, 4, 6);
  w->lifact = 5;
  formAndFactorAug();
  const int64_t need = 2 * 6 + 3 * 4 + 1;
  EXPECT_GE(w->lifact, need + need / 4);
  // [I, a; a^T, 0] x = b for x = (1, 2, 3, -1).
  double b[4] = {0.0, 1.0, 3.0, 3.0};
  solveAugSystem(ctx, b, 0);
  const double expected[4] = {1.0, 2.0, 3.0, -1.0};
  for (int k = 0; k < 4; k++) EXPECT_NEAR(b[k], expected[k], 1e-12);
}

// ---- Reduced augmented system of MISQP ----

struct ReduceCase {
  const char *name;
  int32_t misqp, intVars, reduce;
  std::vector<int32_t> rows, cols;  // expected coordinates; dimension from the last row
};

class ReducedAug : public ActiveSetParamFixture<ReduceCase> {};

// x1 is integer; the working set holds one row with entries 1, 2, 3 on x0, x1, x2.
TEST_P(ReducedAug, IntegerVariablesLeaveTheSystem) {
  const ReduceCase &c = GetParam();
  ctx->n = 3;
  ctx->workGrowthDivisor = 4;
  ctx->asMisqp = c.misqp;
  ctx->numIntVars = c.intVars;
  copyInto(&ctx->varType, std::vector<int32_t>{0, c.intVars > 0 ? 1 : 0, 0});
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa27;
  as->asWorkSetSize = 1;
  copyInto(&as->asWsJacRows, std::vector<int32_t>{1, 1, 1});
  copyInto(&as->asWsJacCols, std::vector<int32_t>{1, 2, 3});
  copyInto(&as->asWsJacVals, std::vector<double>{1.0, 2.0, 3.0});
  as->asWsJacNnz = 3;
  int64_t ne = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              formAugSystem(ctx, c.reduce, 3, 1, &ne, 3, as->asWsJacVals, as->asWsJacRows,
                            as->asWsJacCols);
              factorAugSystem(ctx, c.reduce);
              return 0;
            }),
            0);
  ASSERT_EQ(ne, static_cast<int64_t>(c.rows.size()));
  for (size_t k = 0; k < c.rows.size(); k++) {
    EXPECT_EQ(as->asAugRows[k], c.rows[k]) << k;
    EXPECT_EQ(as->asAugCols[k], c.cols[k]) << k;
  }
  const int32_t dim = c.rows.back();
  EXPECT_EQ(as->asAugDim, dim);
  // Solve for x = (1, ..., 1): b = K x.
  std::vector<double> b(static_cast<size_t>(dim), 0.0);
  for (int64_t k = 0; k < ne; k++) {
    const int32_t r = as->asAugRows[k] - 1, col = as->asAugCols[k] - 1;
    b[static_cast<size_t>(r)] += as->asAugVals[k];
    if (r != col) b[static_cast<size_t>(col)] += as->asAugVals[k];
  }
  solveAugSystem(ctx, b.data(), 1);
  for (double v : b) EXPECT_NEAR(v, 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReducedAug,
    ::testing::Values(ReduceCase{"Reduced", 1, 1, 1, {1, 2, 1, 2, 3}, {1, 2, 3, 3, 3}},
                      ReduceCase{"NoIntegerVariable", 1, 0, 1, {1, 2, 3, 1, 2, 3, 4},
                                 {1, 2, 3, 4, 4, 4, 4}},
                      ReduceCase{"NotMisqp", 0, 1, 1, {1, 2, 3, 1, 2, 3, 4}, {1, 2, 3, 4, 4, 4, 4}},
                      ReduceCase{"FlagZero", 1, 1, 0, {1, 2, 3, 1, 2, 3, 4}, {1, 2, 3, 4, 4, 4, 4}}),
    [](const ::testing::TestParamInfo<ReduceCase> &info) { return std::string(info.param.name); });

// ---- Row-compressed form of the PARDISO code ----

using PardisoForm = SystemsFixture;

// Hessian entries (0,1), (0,0), (1,1): row 1 starts with column 2 and is sorted; the working
// row x0 adds (1, 3).
TEST_F(PardisoForm, RowsReachTheEngineInColumnOrder) {
  setup(kLinsolverPardiso, 2, 1, {1}, {1}, {4.0});
  setHessian({0, 0, 1}, {1, 0, 1}, {1.0, 3.0, 2.0});
  formAndFactorKkt(0, 0, 0.5);
  const std::vector<int64_t> starts = {1, 4, 5, 6}, cols = {1, 2, 3, 2, 3};
  const std::vector<double> vals = {3.5, 1.0, 4.0, 2.5, 0.0};
  for (size_t r = 0; r < starts.size(); r++) EXPECT_EQ(as->asKktRowStart[r], starts[r]);
  for (size_t k = 0; k < cols.size(); k++) {
    EXPECT_EQ(as->asKktCols64[k], cols[k]) << k;
    EXPECT_EQ(as->asKktVals[k], vals[k]) << k;
  }
  // [3.5 1 4; 1 2.5 0; 4 0 0] x = b for x = (1, 2, 3).
  double b[3] = {17.5, 6.0, 4.0};
  solveKktSystem(ctx, 3, b, 2);
  EXPECT_NEAR(b[0], 1.0, 1e-12);
  EXPECT_NEAR(b[1], 2.0, 1e-12);
  EXPECT_NEAR(b[2], 3.0, 1e-12);
  EXPECT_EQ(as->asKktNegEig, 1);
  // The Hessian alone, 0-based: column indexes stay 0-based after the sort.
  ASSERT_EQ(guardedCall(ctx, [&] {
              formKktSystem(ctx, 1, 1, 1e-8);
              return 0;
            }),
            0);
  const std::vector<int64_t> hessStarts = {1, 3, 4}, hessCols = {0, 1, 1};
  for (size_t r = 0; r < hessStarts.size(); r++) EXPECT_EQ(as->asKktRowStart[r], hessStarts[r]);
  for (size_t k = 0; k < hessCols.size(); k++) EXPECT_EQ(as->asKktCols64[k], hessCols[k]) << k;
  EXPECT_EQ(as->asKktRows[0], 0);
  EXPECT_EQ(as->asKktVals[0], 3.0 + 1e-8);
}

// ---- Iterative refinement ----

struct RefineCase {
  const char *name;
  double stored;   // the stored matrix is stored * I while the factors are those of I
  int32_t corrections;
  double expected; // the result as a multiple of b
};

class Refinement : public ActiveSetParamFixture<RefineCase> {};

// Residuals of x_k: diverging (stored 3: 2, 4, 8, ...) keeps the first iterate; converging
// (stored 1.5: 1/2, 1/4, ...) keeps the last; no correction returns the factor solve.
TEST_P(Refinement, ReturnsTheIterateOfSmallestResidual) {
  const RefineCase &c = GetParam();
  ctx->n = 2;
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa27;
  as->asWorkSetSize = 0;
  int64_t ne = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              formAugSystem(ctx, 0, 2, 0, &ne, 0, nullptr, nullptr, nullptr);
              factorAugSystem(ctx, 0);
              return 0;
            }),
            0);
  for (int64_t k = 0; k < ne; k++) as->asAugVals[k] = c.stored;
  double b[2] = {1.0, -2.0};
  solveAugSystem(ctx, b, c.corrections);
  EXPECT_DOUBLE_EQ(b[0], c.expected);
  EXPECT_DOUBLE_EQ(b[1], -2.0 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refinement,
    ::testing::Values(RefineCase{"Diverging", 3.0, 3, 1.0},
                      RefineCase{"Converging", 1.5, 3, 0.625},
                      RefineCase{"NoCorrection", 3.0, 0, 1.0}),
    [](const ::testing::TestParamInfo<RefineCase> &info) { return std::string(info.param.name); });

TEST_F(ActiveSetFixture, UndefinedSolutionComponentsBecomeZero) {
  ctx->n = 2;
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa27;
  int64_t ne = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              formAugSystem(ctx, 0, 2, 0, &ne, 0, nullptr, nullptr, nullptr);
              factorAugSystem(ctx, 0);
              return 0;
            }),
            0);
  double b[2] = {NAN, 2.0};
  solveAugSystem(ctx, b, 0);
  EXPECT_EQ(b[0], 0.0);
  EXPECT_EQ(b[1], 2.0);
}

}  // namespace
