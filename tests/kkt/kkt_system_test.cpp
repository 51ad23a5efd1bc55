// The KKT system of a small barrier layout: the stored matrix of every form, mode and engine
// against the matrix written out from the definitions, the storage rules, δ and the pivot
// floor, and the linear-solver callback with its fallback.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "core/memory.h"
#include "kkt/kkt_system.h"
#include "kkt/kkt_test_support.h"
#include "support/context_fixture.h"

namespace {

// Here build stops after the structure, so a test can set the regularization inputs before values
// forms the matrix. values can be called again on the same structure.
class KktFixture : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setSmallBarrierLayout(ctx);
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 1e-8;
  }
  int build(LinsolverId id, int32_t form) {
    ctx->kktLinsolverId = id;
    ctx->kktForm = form;
    return guardedCall(ctx, [&] {
      barrierKKTalloc(ctx);
      barrierKKTstructure(ctx);
      return 0;
    });
  }
  // recompute = 1 derives δ anew from the current errors and requests; 0 keeps the saved one.
  int values(int32_t recompute) {
    return guardedCall(ctx, [&] {
      barrierKKTvalues(ctx, recompute);
      return 0;
    });
  }
};

struct FormCase {
  const char *name;
  LinsolverId id;
  int32_t form;
  // Written to augInKkt: 0 forms the KKT matrix, 1 the augmented one in the same storage.
  int32_t mode;
};

class KktForms : public KktFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(KktForms, StoredMatrixIsTheDefinedOne) {
  const FormCase &c = GetParam();
  ASSERT_EQ(build(c.id, c.form), 0) << out.text;
  // The structure is built before the mode is chosen, so one pattern has to serve both modes.
  ctx->augInKkt = c.mode;
  ctx->pertH = 0.25;
  ctx->regularize_kkt = 3;  // δ on every formation
  ctx->regularize_aug = 3;
  ctx->absFeasError = 1e-5;
  ctx->mu = 1.0;
  ASSERT_EQ(values(1), 0);
  // Read back rather than predicted: this test is about where δ goes, and KktDelta covers its
  // size.
  const double delta = ctx->dualRegDelta;
  EXPECT_GT(delta, 0.0);
  const ExpectedKkt e = expectedSmallKkt(c.form, c.mode, delta, delta, 0.25);
  ASSERT_EQ(ctx->kktDim, e.n);
  const std::vector<double> got = storedKktDense(ctx);
  for (int32_t i = 0; i < e.n; i++)
    for (int32_t j = 0; j < e.n; j++)
      EXPECT_NEAR(got[static_cast<size_t>(i) * e.n + j], e.at(i, j), 1e-14) << i << "," << j;
  // Every stored row starts with its diagonal; PARDISO rows ascend.
  for (int32_t i = 0; i < ctx->kktDim; i++) {
    // Row starts are one-based, hence the - 1. An empty row has no diagonal to check and is
    // skipped.
    const int64_t begin = ctx->kktRowStart[i] - 1, end = ctx->kktRowStart[i + 1] - 1;
    if (begin == end) continue;
    // The column indexes are in the 32-bit array or, for PARDISO, in the 64-bit one; the pointer
    // that is set tells which.
    const int64_t first = ctx->kktColInd ? ctx->kktColInd[begin] : ctx->kktColInd64[begin];
    EXPECT_EQ(first, i + 1) << "row " << i;
    if (c.id == kLinsolverPardiso) {
      EXPECT_TRUE(std::is_sorted(ctx->kktColInd64 + begin, ctx->kktColInd64 + end));
    }
  }
  if (c.id == kLinsolverMa57 || c.id == kLinsolverMa27) {
    // MA27 keeps the row indices; MA57 gets them for its analysis, expanded from the row starts.
    const int32_t *rows = ctx->kktRowInd;
    if (c.id == kLinsolverMa57) {
      EXPECT_EQ(ctx->kktRowInd, nullptr);
      rows = kktAnalysisRows(ctx);
    }
    ASSERT_NE(rows, nullptr);
    for (int32_t i = 0; i < ctx->kktDim; i++)
      for (int64_t k = ctx->kktRowStart[i] - 1; k < ctx->kktRowStart[i + 1] - 1; k++)
        EXPECT_EQ(rows[k], i + 1);
  } else {
    EXPECT_EQ(ctx->kktRowInd, nullptr);
  }
  EXPECT_EQ(ctx->kktColInd64 != nullptr, c.id == kLinsolverPardiso);
  EXPECT_EQ(ctx->kktNeedsAnalysis, 1);
}

// Form 3 is never shared, so it runs in mode 0 only.
INSTANTIATE_TEST_SUITE_P(
    FormsAndEngines, KktForms,
    ::testing::Values(FormCase{"form1_mode0_ma57", kLinsolverMa57, 1, 0},
                      FormCase{"form1_mode1_ma57", kLinsolverMa57, 1, 1},
                      FormCase{"form2_mode0_ma27", kLinsolverMa27, 2, 0},
                      FormCase{"form2_mode1_ma27", kLinsolverMa27, 2, 1},
                      FormCase{"form3_mode0_ma57", kLinsolverMa57, 3, 0},
                      FormCase{"form1_mode0_pardiso", kLinsolverPardiso, 1, 0},
                      FormCase{"form2_mode1_pardiso", kLinsolverPardiso, 2, 1},
                      FormCase{"form3_mode0_pardiso", kLinsolverPardiso, 3, 0},
                      FormCase{"form1_mode0_ma97", kLinsolverMa97, 1, 0},
                      FormCase{"form2_mode0_ma86", kLinsolverMa86, 2, 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct SolveCase {
  const char *name;
  LinsolverId id;
  int32_t form;
  int64_t negEig;  // the constraint rows in the matrix
};

class KktSolves : public KktFixture, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(KktSolves, EngineFactorsAndSolvesTheStoredMatrix) {
  const SolveCase &c = GetParam();
  ASSERT_EQ(build(c.id, c.form), 0);
  ctx->pertH = 1.0;  // W + I is positive definite: the inertia is (P, rows, 0)
  ctx->regularize_kkt = 3;
  ctx->absFeasError = 1.0;
  // One more than the order, a count the pivots can't reach, so the early stop can't cut this
  // factorization short.
  ctx->maxNegPivots = ctx->kktDim + 1;  // MA57 stops early past this count
  ASSERT_EQ(values(1), 0);
  const std::vector<double> dense = storedKktDense(ctx);
  std::vector<double> b(ctx->kktDim), x;
  for (int32_t i = 0; i < ctx->kktDim; i++) b[i] = 1.0 + i;
  x = b;
  int32_t disabled = 0;
  const int rc = guardedCall(ctx, [&] {
    EXPECT_EQ(barrierKKTanalyse(ctx, &disabled), 0);
    // The view is made after the analysis, because an analysis that falls back to another engine
    // rebuilds the system and an older view would not match it.
    LinsysView v = kktSystemView(ctx);
    EXPECT_EQ(linsolverFactor(ctx, v).negEig, c.negEig);
    linsolverSolve(ctx, v, x.data());
    return 0;
  });
  ASSERT_EQ(rc, 0) << out.text;
  // Pivot tolerance 1e-8 against the -1e-8 equality diagonal: a few digits go, which the
  // system's refinement recovers.
  EXPECT_LT(residual(dense, x, b), 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, KktSolves,
    ::testing::Values(SolveCase{"ma27_form1", kLinsolverMa27, 1, 5},
                      SolveCase{"ma57_form2", kLinsolverMa57, 2, 3},
                      SolveCase{"ma57_form3", kLinsolverMa57, 3, 2},
                      SolveCase{"pardiso_form1", kLinsolverPardiso, 1, 5},
                      SolveCase{"ma97_form2", kLinsolverMa97, 2, 3},
                      SolveCase{"ma86_form3", kLinsolverMa86, 3, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(KktFixture, DenseQrPathHasNoSparseSystem) {
  // With this choice build and values still return 0 but leave an empty system, so callers need no
  // special case.
  ctx->linsolverUsed = 3;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_EQ(ctx->kktDim, 0);
  EXPECT_EQ(ctx->kktNnz, 0);
  EXPECT_EQ(ctx->kktRowStart, nullptr);
  EXPECT_EQ(ctx->kktValues, nullptr);
  EXPECT_EQ(values(1), 0);
}

TEST_F(KktFixture, OtherAlgorithmsHaveNoSparseSystem) {
  ctx->algorithmUsed = 2;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  EXPECT_EQ(ctx->kktDim, 0);
  EXPECT_EQ(ctx->kktRowStart, nullptr);
}

TEST_F(KktFixture, PrimalRowWithoutHessianDiagonalHoldsPertHOrOne) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ctx->pertH = 0.125;
  ASSERT_EQ(values(1), 0);
  // Each row begins with its diagonal, so the row start alone locates it. Variable 2 has no
  // Hessian diagonal: the KKT matrix shows bare pertH, 0.125, and the augmented one 1.0 for the
  // same pertH.
  EXPECT_EQ(ctx->kktValues[ctx->kktRowStart[2] - 1], 0.125);
  ctx->augInKkt = 1;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->kktValues[ctx->kktRowStart[2] - 1], 1.0);
}

TEST_F(KktFixture, PardisoStoresATinyPrimalDiagonalAsThePivotFloor) {
  ASSERT_EQ(build(kLinsolverPardiso, 1), 0);
  ctx->pertH = 0.0;
  ctx->absFeasError = 1e-4;  // floor min(1e-8, 1e-6) capped by mu = 0.1
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->kktPivotFloor, 1e-8);
  // Variable 2 would have a diagonal of 0, below the floor, and is lifted to it; the 4.0 of
  // variable 0 is above the floor and stays as it is.
  EXPECT_EQ(ctx->kktValues[ctx->kktRowStart[2] - 1], 1e-8);
  EXPECT_EQ(ctx->kktValues[ctx->kktRowStart[0] - 1], 4.0);
}

TEST_F(KktFixture, PivotFloorIsCappedByMuWithSlackComponents) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ctx->absOptError = 1.0;
  ctx->mu = 1e-10;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->kktPivotFloor, 1e-10);
}

// One set of regularization inputs and the δ they must give. mode picks the group that counts: the
// three fields ending with kktRegularizing for 0, the two augmented ones for 1.
struct DeltaCase {
  const char *name;
  int32_t mode;
  int32_t regularizeKkt, regRepeat, kktRegularizing;
  int32_t regularizeAug, augRegularizing;
  int32_t ma57Icntl7;  // 0: leave the controls as set
  double pivottol;
  double error, mu;
  int32_t minorIters;
  double delta;
};

class KktDelta : public KktFixture, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(KktDelta, RegularizationRule) {
  const DeltaCase &c = GetParam();
  // Set before build, whereas the MA57 control is overwritten after it, since the engine's work
  // block comes out of build.
  ctx->linsolver_pivottol = c.pivottol;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  if (c.ma57Icntl7) ctx->kktLinsolverWork->icntl[6] = c.ma57Icntl7;
  ctx->augInKkt = c.mode;
  ctx->regularize_kkt = c.regularizeKkt;
  ctx->kktRegRepeat = c.regRepeat;
  ctx->kktRegularizing = c.kktRegularizing;
  ctx->regularize_aug = c.regularizeAug;
  ctx->augRegularizing = c.augRegularizing;
  ctx->absFeasError = c.error;
  ctx->mu = c.mu;
  ctx->numMinorIters = c.minorIters;
  ASSERT_EQ(values(1), 0);
  EXPECT_DOUBLE_EQ(ctx->dualRegDelta, c.delta);
  EXPECT_DOUBLE_EQ(c.mode == 0 ? ctx->regKKT : ctx->augEqDelta, c.delta);
  // The equality row holds -δeq explicitly, also when it is 0.
  const std::vector<double> dense = storedKktDense(ctx);
  // In form 1 the order is 3 variables plus 5 rows = 8, so index 3 is constraint row 0, the
  // equality.
  EXPECT_DOUBLE_EQ(dense[3 * 8 + 3], -c.delta);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, KktDelta,
    ::testing::Values(
        DeltaCase{"no_request", 0, 2, 2, 0, 0, 0, 1, 1e-8, 1e-3, 1.0, 1, 0.0},
        DeltaCase{"ma57_without_pivoting", 0, 0, 0, 0, 0, 0, 3, 1e-8, 1e-3, 1.0, 1, 1e-15},
        DeltaCase{"zero_pivot_tolerance", 0, 0, 0, 0, 0, 0, 0, 0.0, 1e-3, 1.0, 1, 1e-15},
        DeltaCase{"requested", 0, 0, 0, 1, 0, 0, 1, 1e-8, 1e-3, 1.0, 1, 1e-8},
        DeltaCase{"by_error", 0, 3, 0, 0, 0, 0, 1, 1e-8, 1e-9, 1.0, 1, 1e-11},
        DeltaCase{"by_mu", 0, 0, 3, 0, 0, 0, 1, 1e-8, 1.0, 1e-12, 1, 1e-12},
        DeltaCase{"aug_none", 1, 3, 3, 1, 2, 0, 1, 1e-8, 1e-3, 1e-5, 1, 0.0},
        DeltaCase{"aug_by_mu", 1, 0, 0, 0, 3, 0, 1, 1e-8, 1e-3, 1e-5, 1, 1e-13},
        DeltaCase{"aug_tiny_first", 1, 0, 0, 0, 0, 1, 1, 1e-8, 1e-10, 0.0, 0, 1e-8},
        DeltaCase{"aug_large_error", 1, 0, 0, 0, 0, 1, 1, 1e-8, 1.0, 0.0, 0, 1e-8}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(KktFixture, RegularizationRequestRaisesPertHWhenRegKktIsPositive) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ctx->kktRegularizing = 1;
  // A request with δ already in use goes on to the primal block, lifting pertH from 0 to 1e-15.
  ctx->regKKT = 1e-9;
  ctx->absFeasError = 1.0;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->pertH, 1e-15);
  ctx->kktRegularizing = 0;
  // pertH and regKKT are put back to 0, or the second check would find what the first formation
  // left behind.
  ctx->pertH = 0.0;
  ctx->regKKT = 0.0;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->pertH, 0.0);
}

TEST_F(KktFixture, FeasibleModeKeepsOnlyTheEqualityRowDelta) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ctx->feasModeOn = 1;
  ctx->feasModeActive = 1;
  ctx->kktRegularizing = 1;
  ctx->absFeasError = 1.0;
  ASSERT_EQ(values(1), 0);
  // δ is still worked out as 1e-8 and saved, but the equality row alone takes it; dualRegDelta for
  // the other rows is 0.
  EXPECT_EQ(ctx->regKKT, 1e-8);
  EXPECT_EQ(ctx->dualRegDelta, 0.0);
  // The third argument is δ for the other rows and the fourth δ for the equality row. pertH is
  // read from the context because the request may have raised it.
  const ExpectedKkt e = expectedSmallKkt(1, 0, 0.0, 1e-8, ctx->pertH);
  const std::vector<double> got = storedKktDense(ctx);
  for (size_t k = 0; k < got.size(); k++) EXPECT_DOUBLE_EQ(got[k], e.dense[k]) << k;
  for (int r = 1; r < 5; r++) EXPECT_EQ(ctx->kktRowReg[r], 0.0) << r;
  EXPECT_EQ(ctx->kktRowReg[0], 1e-8);
}

TEST_F(KktFixture, WithoutRecomputeTheSavedDeltasStand) {
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ctx->kktRegularizing = 1;
  ctx->absFeasError = 1.0;
  ASSERT_EQ(values(1), 0);
  // These inputs would give δ = 0 if it were derived again, so the 1e-8 found afterwards can only
  // be the saved one.
  ctx->kktRegularizing = 0;
  ctx->absFeasError = 0.0;
  ASSERT_EQ(values(0), 0);
  EXPECT_EQ(ctx->dualRegDelta, 1e-8);
  EXPECT_EQ(storedKktDense(ctx)[3 * 8 + 3], -1e-8);
}

TEST_F(KktFixture, FormTwoBoundWeightsAndHugeWeightForNonPositiveDenominator) {
  ASSERT_EQ(build(kLinsolverMa57, 2), 0);
  ctx->barRowTerm[3] = -2.0;  // t + δ not positive
  ASSERT_EQ(values(1), 0);
  // Form 2 turns the bound rows into diagonal weights 1 / (t + δ) on their variables. Weight 0
  // belongs to row 3, where t = -2 would give a negative weight, so 1e20 is used instead; weight 1
  // belongs to row 4, where t = 3.
  EXPECT_EQ(ctx->kktElimWeight[0], 1e20);
  EXPECT_DOUBLE_EQ(ctx->kktElimWeight[1], 1.0 / 3.0);  // exempt: no δ
  EXPECT_DOUBLE_EQ(ctx->kktValues[ctx->kktRowStart[0] - 1], 4.0 + 1e20);
}

TEST_F(KktFixture, ModeZeroInSharedStorageClearsTheAugmentedFactorization) {
  ctx->singleSysStorage = 1;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  // Pretends that the shared storage has an augmented factorization. Forming the augmented values
  // leaves the flag alone, while forming the KKT values has to clear it, or a later solve would
  // use factors of another matrix.
  ctx->augFactored = 1;
  ctx->augInKkt = 1;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->augFactored, 1);
  ctx->augInKkt = 0;
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(ctx->augFactored, 0);
}

TEST_F(KktFixture, ResetRebuildsInFormOneWithPivoting) {
  ctx->problemClass = 1;  // an LP starts MA57 without pivoting
  ASSERT_EQ(build(kLinsolverMa57, 2), 0);
  EXPECT_EQ(ctx->kktLinsolverWork->icntl[6], 3);
  // Set by hand, as a solve with poor refinement would do; the analysis flag is cleared so that
  // the reset has to raise it again.
  ctx->kktSwitchRequest = 1;
  ctx->kktNeedsAnalysis = 0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              barrierKKTreset(ctx, 1);
              return 0;
            }),
            0);
  EXPECT_EQ(ctx->kktForm, 1);
  // Form 2 had 3 variables and 3 rows; form 1 brings the two eliminated rows back, 3 + 5 = 8.
  EXPECT_EQ(ctx->kktDim, 8);
  EXPECT_EQ(ctx->kktLinsolverWork->icntl[6], 1);
  EXPECT_EQ(ctx->kktSwitchRequest, 0);
  EXPECT_EQ(ctx->kktNeedsAnalysis, 1);
}

TEST_F(KktFixture, FreeReleasesEverything) {
  ASSERT_EQ(build(kLinsolverPardiso, 3), 0);
  barrierKKTfree(ctx);
  // Null pointers and a zero order let a later build start afresh, as
  // PardisoRowsOutOfOrderArePermutedOnce does with another engine.
  EXPECT_EQ(ctx->kktRowStart, nullptr);
  EXPECT_EQ(ctx->kktColInd64, nullptr);
  EXPECT_EQ(ctx->kktRowPerm, nullptr);
  EXPECT_EQ(ctx->kktMergedRows, nullptr);
  EXPECT_EQ(ctx->kktDim, 0);
}

TEST_F(KktFixture, AuxiliaryRangeIsZeroed) {
  ctx->n = 1;
  ctx->numElasticVars = 1;
  std::vector<double> v = {1, 2, 3, 4};
  zeroAuxVarRange(ctx, v.data());
  // The cleared range starts at n + numElasticVars = 2; here it is one entry long, so index 3
  // keeps its 4.
  EXPECT_EQ(v, (std::vector<double>{1, 2, 0, 4}));
}

struct RelaxCase {
  const char *name;
  int32_t relaxcons, algorithm, count;
};
class RelaxEqualities : public KktFixture, public ::testing::WithParamInterface<RelaxCase> {};
TEST_P(RelaxEqualities, CountFollowsOptionAndAlgorithm) {
  ctx->bar_relaxcons = GetParam().relaxcons;
  ctx->algorithmUsed = GetParam().algorithm;
  setRelaxEqualities(ctx);
  // Options 1 and 3 include the equality row, 2 does not, and algorithm 3 relaxes none even with
  // option 1. The flag just says whether the count is above zero.
  EXPECT_EQ(ctx->numRelaxedEqRows, GetParam().count);
  EXPECT_EQ(ctx->relaxEqualities, GetParam().count > 0 ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Relax, RelaxEqualities,
                         ::testing::Values(RelaxCase{"eqs_direct", 1, 1, 1},
                                           RelaxCase{"all_cg", 3, 2, 1},
                                           RelaxCase{"ineqs", 2, 1, 0},
                                           RelaxCase{"eqs_active_set", 1, 3, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The linear-solver callback ----

struct CallbackLog {
  // Both settings default to -1, which is no phase, so the callback serves whatever it is asked
  // until a test sets one.
  int declineAtPhase = -1;  // answer -522 in this phase
  int failAtPhase = -1;     // answer -1 in this phase
  std::vector<int> phases;
  std::vector<int> linsysIDs;
  bool zeroBased = true;
  int32_t negeig = 5;
};

int recordingLinsolver(OB_context *ctx, const LinsolverRequest *rq, LinsolverResult *res,
                       void *user) {
  auto *log = static_cast<CallbackLog *>(user);
  log->phases.push_back(rq->phase);
  log->linsysIDs.push_back(rq->linsysID);
  if (rq->rowStart) {
    log->zeroBased = log->zeroBased && rq->rowStart[0] == 0;
    for (int k = 0; k < rq->nnz; k++)
      log->zeroBased = log->zeroBased && rq->indexes[k] >= 0 && rq->indexes[k] < rq->n;
  }
  // Comes after the logging, so a refused phase is still in the list. -1 is a fatal failure, -522
  // a decline that lets another engine take over in the analysis.
  if (rq->phase == log->failAtPhase) return -1;
  if (rq->phase == log->declineAtPhase) return -522;
  if (rq->phase == 2) res->negeig = log->negeig;
  // No real solve: doubling the right side gives an answer that is easy to recognize, 1.5 becoming
  // 3.0.
  if (rq->phase == 3)
    for (int i = 0; i < rq->n; i++) res->solution[i] = 2.0 * rq->rhs[i];
  (void)ctx;
  return 0;
}

class KktCallback : public KktFixture {
 protected:
  void SetUp() override {
    KktFixture::SetUp();
    ctx->algorithmUsed = 1;
    ctx->linsolverUsed = 2;
    // The callback has to be registered before chooseLinsolverIds, which then picks it for the KKT
    // system.
    ASSERT_EQ(OB_set_linsolver_callback(ctx, recordingLinsolver, &log), 0);
    chooseLinsolverIds(ctx);
  }
  int analyse() {
    return guardedCall(ctx, [&] {
      barrierKKTanalyse(ctx, &disabled);
      return 0;
    });
  }
  CallbackLog log;
  int32_t disabled = 0;
};

TEST_F(KktCallback, ServesEveryPhaseWithZeroBasedIndexesRestoredAfter) {
  ASSERT_EQ(build(ctx->kktLinsolverId, 1), 0);
  ASSERT_EQ(values(1), 0);
  ASSERT_EQ(analyse(), 0);
  std::vector<double> rhs(ctx->kktDim, 1.5);
  LinsolverReport rep = {};
  ASSERT_EQ(guardedCall(ctx, [&] {
              LinsysView v = kktSystemView(ctx);
              rep = linsolverFactor(ctx, v);
              linsolverSolve(ctx, v, rhs.data());
              return 0;
            }),
            0);
  EXPECT_EQ(log.phases, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(log.linsysIDs, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(log.zeroBased);
  // The callback sees the stored arrays shifted to zero-based indexes. They must be shifted back
  // afterwards, as the other code here reads them as one-based.
  EXPECT_EQ(ctx->kktRowStart[0], 1);
  EXPECT_EQ(ctx->kktColInd[0], 1);
  EXPECT_EQ(rep.negEig, 5);
  EXPECT_EQ(rhs[0], 3.0);
}

TEST_F(KktCallback, SharedStorageUsesTheAugmentedId) {
  ctx->singleSysStorage = 1;
  ASSERT_EQ(build(ctx->kktLinsolverId, 1), 0);
  ASSERT_EQ(analyse(), 0);
  EXPECT_EQ(log.linsysIDs, (std::vector<int>{0, 0}));
}

TEST_F(KktCallback, DeclinedAnalysisFallsBackToTheNormalChoice) {
  log.declineAtPhase = 1;
  ASSERT_EQ(build(ctx->kktLinsolverId, 1), 0);
  ASSERT_EQ(values(1), 0);
  ASSERT_EQ(analyse(), 0) << out.text;
  EXPECT_EQ(ctx->kktLinsolverId, kLinsolverMa57);  // hybrid: MA57 for the KKT system
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(ctx->kktLinsolverWork->icntl[6], 1);
  EXPECT_NE(out.text.find("WARNING: User routine for linsolver_callback returned -522.\n"
                          "         Using Ombrix internal linear solver for this system.\n"),
            std::string::npos)
      << out.text;
  // The fallback engine works on the rebuilt system.
  ASSERT_EQ(guardedCall(ctx, [&] {
              LinsysView v = kktSystemView(ctx);
              EXPECT_EQ(linsolverFactor(ctx, v).status, 0);
              return 0;
            }),
            0);
  // The next analysis needed tries the callback again.
  disabled = 0;
  // The fallback doesn't stick. With the decline lifted, the callback goes through phases 0 and 1
  // again and gets the system back.
  log.declineAtPhase = -1;
  log.phases.clear();
  ASSERT_EQ(analyse(), 0);
  EXPECT_EQ(ctx->kktLinsolverId, kLinsolverCallback);
  EXPECT_EQ(log.phases, (std::vector<int>{0, 1}));
}

TEST_F(KktCallback, DeclineFallsBackToTheOptionsOwnEngine) {
  // Changed after SetUp chose the callback, so it takes effect in the fallback alone. The form
  // stays at 2, although the engine is now MA27.
  ctx->linsolverUsed = 4;
  log.declineAtPhase = 1;
  ASSERT_EQ(build(ctx->kktLinsolverId, 2), 0);
  ASSERT_EQ(analyse(), 0);
  EXPECT_EQ(ctx->kktLinsolverId, kLinsolverMa27);
  EXPECT_EQ(ctx->kktForm, 2);
}

class KktCallbackFailure : public KktCallback, public ::testing::WithParamInterface<int> {};

TEST_P(KktCallbackFailure, AnyNegativeAnswerEndsTheSolve) {
  log.failAtPhase = GetParam();
  // Which step meets the failing phase depends on the parameter, so each later step runs only if
  // the one before it went through.
  int rc = build(ctx->kktLinsolverId, 1);
  if (rc == 0) rc = analyse();
  if (rc == 0) {
    std::vector<double> rhs(ctx->kktDim, 1.0);
    rc = guardedCall(ctx, [&] {
      LinsysView v = kktSystemView(ctx);
      linsolverFactor(ctx, v);
      linsolverSolve(ctx, v, rhs.data());
      return 0;
    });
  }
  EXPECT_EQ(rc, -522);
  EXPECT_EQ(ctx->returnCode, -522);
  EXPECT_NE(out.text.find("ERROR: Fatal failure from linear solver callback routine (linsysID=1).\n"),
            std::string::npos)
      << out.text;
  EXPECT_EQ(ctx->kktRowStart[0], 1) << "indexes restored";
}

INSTANTIATE_TEST_SUITE_P(Phases, KktCallbackFailure, ::testing::Values(0, 1, 2, 3),
                         [](const auto &info) { return "phase" + std::to_string(info.param); });

TEST_F(KktCallback, NegativeCountIsRefusedUnderTheDirectAlgorithm) {
  log.negeig = -1;
  ASSERT_EQ(build(ctx->kktLinsolverId, 1), 0);
  ASSERT_EQ(analyse(), 0);
  const int rc = guardedCall(ctx, [&] {
    LinsysView v = kktSystemView(ctx);
    linsolverFactor(ctx, v);
    return 0;
  });
  EXPECT_EQ(rc, -522);
  EXPECT_NE(out.text.find("ERROR: User routine for linsolver callback requires\n"),
            std::string::npos);
}

}  // namespace

namespace {

TEST_F(KktFixture, PardisoRowsOutOfOrderArePermutedOnce) {
  // Row 0 of the primal block meets column 2 before column 1.
  ctx->barHessRow[1] = 0;
  ctx->barHessCol[1] = 2;
  ctx->barHessRow[2] = 0;
  ctx->barHessCol[2] = 1;
  ctx->pertH = 0.5;
  // The MA57 matrix of the same system is the reference; it is freed before PARDISO builds its
  // own.
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ASSERT_EQ(values(1), 0);
  const std::vector<double> reference = storedKktDense(ctx);
  barrierKKTfree(ctx);
  ASSERT_EQ(build(kLinsolverPardiso, 1), 0);
  ASSERT_EQ(values(1), 0);
  EXPECT_EQ(storedKktDense(ctx), reference);
  // After the diagonal, row 0 lists columns 2 and 3 in one-based numbering, although the Hessian
  // gave them as 3 and 2.
  EXPECT_EQ(ctx->kktColInd64[1], 2);
  EXPECT_EQ(ctx->kktColInd64[2], 3);
  EXPECT_NE(ctx->kktRowPerm[1], 1);
  // A second formation places the values through the same permutation.
  ctx->barHessVal[1] = 7.0;
  ASSERT_EQ(values(1), 0);
  // The changed entry is second in the Hessian and third in its row; a value placed by its
  // original position would end up in column 1.
  EXPECT_EQ(storedKktDense(ctx)[0 * 8 + 2], 7.0);
}

// With L-BFGS the internal variables take γ + pertH on the diagonal and the other primal
// components pertH; the barrier Hessian holds only the terms outside the approximation (here a
// pair entry (0, 1) and a cone diagonal entry on component 2), and they are in the matrix.
TEST_F(KktFixture, LbfgsHessianIsScaledIdentityPlusTheBarrierTerms) {
  ctx->hessoptUsed = 6;
  ctx->lbfgsGamma = 2.0;
  ctx->n = 2;  // component 2 is no internal variable
  ctx->pertH = 0.5;
  ctx->barHessNnz = 2;
  ctx->barHessRow[0] = ctx->barHessCol[0] = 2;
  ctx->barHessVal[0] = -0.25;
  ctx->barHessRow[1] = 0;
  ctx->barHessCol[1] = 1;
  ctx->barHessVal[1] = 3.0;
  ASSERT_EQ(build(kLinsolverMa57, 1), 0);
  ASSERT_EQ(values(1), 0);
  const std::vector<double> d = storedKktDense(ctx);
  // γ + pertH = 2 + 0.5 for the two internal variables, and for component 2 pertH plus its cone
  // term, 0.5 - 0.25.
  EXPECT_EQ(d[0 * 8 + 0], 2.5);
  EXPECT_EQ(d[1 * 8 + 1], 2.5);
  EXPECT_EQ(d[2 * 8 + 2], 0.25);
  EXPECT_EQ(d[0 * 8 + 1], 3.0);
  EXPECT_EQ(ctx->kktRowStart[1] - ctx->kktRowStart[0], 4)
      << "diagonal, the pair and two Jacobian entries";
}

// Two primal components and one cone of two rows (each row has one Jacobian entry and a slack).
class KktCones : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = 2;
    ctx->barNumVars = 2;
    ctx->barLength = 4;
    ctx->coneDimTotal = 2;
    ctx->barNumRows = 2;
    ctx->lambdaLength = 2;
    ctx->numSOCones = 1;
    ctx->algorithmUsed = 1;
    ctx->kktForm = 1;
    ctx->kktLinsolverId = kLinsolverMa57;
    ctx->barJacNnz = 4;
    allocIntArray(ctx, &ctx->barJacRow, 4);
    allocIntArray(ctx, &ctx->barJacCol, 4);
    allocDoubleArray(ctx, &ctx->barJacVal, 4);
    // Entries 0 and 1 tie each cone row to its own primal component, and entries 2 and 3 are the
    // slacks with -1.
    const int32_t rows[] = {0, 1, 0, 1}, cols[] = {0, 1, 2, 3};
    for (int k = 0; k < 4; k++) {
      ctx->barJacRow[k] = rows[k];
      ctx->barJacCol[k] = cols[k];
      ctx->barJacVal[k] = k < 2 ? 1.0 : -1.0;
    }
    allocIntArray(ctx, &ctx->barColCount, 2);
    ctx->barColCount[0] = ctx->barColCount[1] = 1;
    allocIntArray(ctx, &ctx->coneSize, 1);
    ctx->coneSize[0] = 2;
    allocDoubleArray(ctx, &ctx->coneDetW, 1);
    ctx->coneDetW[0] = 0.5;
    allocDoubleArray(ctx, &ctx->coneW, 2);
    ctx->coneW[0] = 0.3;
    ctx->coneW[1] = 0.4;
    ctx->pertH = 1.0;
    ctx->kktRegularizing = 1;
    ctx->absFeasError = 1.0;
    ctx->mu = 1.0;
  }
  std::vector<double> formed() {
    EXPECT_EQ(guardedCall(ctx, [&] {
                barrierKKTalloc(ctx);
                barrierKKTstructure(ctx);
                barrierKKTvalues(ctx, 1);
                return 0;
              }),
              0);
    return storedKktDense(ctx);
  }
};

TEST_F(KktCones, InTheMatrixWithTwoExtraRows) {
  ctx->coneLowRank = 1;
  const std::vector<double> d = formed();
  const double delta = ctx->dualRegDelta;
  ASSERT_EQ(ctx->kktDim, 6);
  auto at = [&](int i, int j) { return d[i * 6 + j]; };
  EXPECT_EQ(at(2, 2), -0.5 - delta);
  EXPECT_EQ(at(3, 3), -0.5 - delta);
  EXPECT_EQ(at(2, 4), -0.6);
  EXPECT_EQ(at(3, 4), -0.8);
  EXPECT_EQ(at(2, 5), 1.0);
  EXPECT_EQ(at(3, 5), 0.0);
  // Apart from δ, eliminating the two extra rows gives back the dense block: entry (2, 2) becomes
  // -0.5 - 0.6² / 2 + 1 = 0.32, which is -(2 * 0.09 - 0.5). The off-diagonal entry is -0.6 * 0.8 /
  // 2 = -0.24 in both.
  EXPECT_EQ(at(4, 4), 2.0 - delta);
  EXPECT_EQ(at(5, 5), -1.0 - delta);
  EXPECT_EQ(at(0, 2), 1.0);
  EXPECT_EQ(at(1, 3), 1.0);
  // Entries per cone row: three for the first, two for the others.
  EXPECT_EQ(ctx->kktRowStart[3] - ctx->kktRowStart[2], 3);
  EXPECT_EQ(ctx->kktRowStart[4] - ctx->kktRowStart[3], 2);
}

TEST_F(KktCones, DenseBlockOtherwise) {
  const std::vector<double> d = formed();
  const double delta = ctx->dualRegDelta;
  // coneLowRank is not set, so no rows are added and the cone block is stored in full, including
  // the (2, 3) coupling.
  ASSERT_EQ(ctx->kktDim, 4);
  auto at = [&](int i, int j) { return d[i * 4 + j]; };
  // -(2 w wᵀ + d diag(-1, 1) + δ I)
  EXPECT_DOUBLE_EQ(at(2, 2), -(2 * 0.09 - 0.5 + delta));
  EXPECT_DOUBLE_EQ(at(3, 3), -(2 * 0.16 + 0.5 + delta));
  EXPECT_DOUBLE_EQ(at(2, 3), -2 * 0.3 * 0.4);
}

int releaseRecorder(OB_context *, const LinsolverRequest *rq, LinsolverResult *, void *user) {
  // Packs phase and system into one number: 41 is phase 4 for system 1.
  static_cast<std::vector<int> *>(user)->push_back(rq->phase * 10 + rq->linsysID);
  return 0;
}

TEST_F(KktFixture, EndOfSolveReleasesTheCallbackSystems) {
  // Must outlive the callback's last call. The context is released inside the test, while this
  // vector still exists; the fixture's teardown would come after it is gone.
  std::vector<int> calls;
  ASSERT_EQ(OB_set_linsolver_callback(ctx, releaseRecorder, &calls), 0);
  ctx->linsolverUsed = 5;
  chooseLinsolverIds(ctx);
  ASSERT_EQ(build(ctx->kktLinsolverId, 1), 0);
  calls.clear();
  // OBX_free releases what the solve left: phase 4 for both systems, once.
  OBX_free(&ctx);
  EXPECT_EQ(calls, (std::vector<int>{40, 41}));
}

}  // namespace
