// Augmented and KKT systems of the active set on the built-in engines, the PARDISO code (served
// by the direct-solver adapter) and the dense QR path.
#include "activeset/as_systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "systems_fixture.h"
#include "activeset/as_hessian.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "kkt/linsolver.h"
#include "linalg/sparse_handle.h"

namespace {

using AugSystem = SystemsFixture;

// With no working rows the augmented matrix K_A is just the 3 by 3 identity, so a solve must hand
// b back unchanged. The QR code is checked through its rank instead, because the coordinate arrays
// are looked at only for the other codes.
TEST_P(AugSystem, EmptyWorkingSetIsTheIdentity) {
  setup(GetParam(), 3, 0, {}, {}, {});
  formAndFactorAug();
  EXPECT_EQ(as->asQrRank, 0);
  if (GetParam() != kLinsolverQr) {
    ASSERT_EQ(as->asAugNnz, 3);
    // The assembled coordinates count from 1: entry k = 0 is stored at row 1, column 1.
    for (int32_t k = 0; k < 3; k++) {
      EXPECT_EQ(as->asAugRows[k], k + 1);
      EXPECT_EQ(as->asAugCols[k], k + 1);
      EXPECT_EQ(as->asAugVals[k], 1.0);
    }
    double b[3] = {1.0, -2.0, 3.0};
    solveAugSystem(ctx, b, 2);
    EXPECT_DOUBLE_EQ(b[0], 1.0);
    EXPECT_DOUBLE_EQ(b[1], -2.0);
    EXPECT_DOUBLE_EQ(b[2], 3.0);
  }
  const double g[3] = {1.0, 2.0, 3.0};
  const int32_t rowMarks[1] = {0}, bnd[3] = {0, 0, 0};
  // The outputs start at 9 so that the zeros checked below can only have been written by the call.
  // The return value -1 says that there is no largest multiplier to point at.
  double out[4] = {9, 9, 9, 9}, largest = 9;
  EXPECT_EQ(computeLsqMultipliers(ctx, 3, 3, 1, 0, 1e-6, 1, g, rowMarks, bnd, out, &largest), -1);
  for (double v : out) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(largest, 0.0);
}

// Working set: row 0 (x0 + x1) and the lower bound of x2; g = (1, 3, -4) gives the row
// multiplier 2 and the bound multiplier -4, which a lower bound cannot keep.
TEST_P(AugSystem, LeastSquaresMultipliers) {
  // The coordinates passed to setup count from 1, so the working matrix is [[1, 1, 0], [0, 0, 1]].
  // Its rows are orthogonal and the least-squares fit to g splits: the row gets (1 + 3) / 2 = 2
  // and the bound gets -4 / 1 = -4.
  setup(GetParam(), 3, 2, {1, 1, 2}, {1, 2, 3}, {1.0, 1.0, 1.0});
  formAndFactorAug();
  if (GetParam() == kLinsolverQr) {
    EXPECT_EQ(as->asQrRank, 2);
  }
  const double g[3] = {1.0, 3.0, -4.0};
  const int32_t rowMarks[2] = {1, 0};
  // A mark of 0 means that the bound is not in the working set, and -1 marks a working lower
  // bound.
  int32_t bnd[3] = {0, 0, -1};
  double out[5], largest = 0;
  // The result is the position in out of the largest multiplier. The two rows come first and the
  // three variables follow, so x2 sits at position 2 + 2 = 4. The bound's -4 has the wrong sign
  // and is zeroed, which leaves the row's 2 at position 0 as the largest.
  EXPECT_EQ(computeLsqMultipliers(ctx, 3, 5, 2, 0, 1e-6, 2, g, rowMarks, bnd, out, &largest), 0);
  EXPECT_NEAR(out[0], 2.0, 1e-9);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[4], 0.0);
  EXPECT_NEAR(largest, 2.0, 1e-9);
  // A fixed variable keeps its sign-free multiplier.
  bnd[2] = -2;
  // Now -4 survives and its magnitude beats the row's 2, so the returned position moves from 0 to
  // 4.
  EXPECT_EQ(computeLsqMultipliers(ctx, 3, 5, 2, 0, 1e-6, 2, g, rowMarks, bnd, out, &largest), 4);
  EXPECT_NEAR(out[4], -4.0, 1e-9);
}

// The QR code takes part here but not in the singular and KKT suites below, which run on the three
// factorization codes.
INSTANTIATE_TEST_SUITE_P(Codes, AugSystem,
                         ::testing::Values(kLinsolverMa27, kLinsolverMa57, kLinsolverPardiso,
                                           kLinsolverQr),
                         codeName);

// The constraint-block diagonal under regularization requests and errors.
struct RegCase {
  const char *name;
  // The counter goes into regularize_aug, where 3 requests a regularized block in these cases and
  // 2 does not.
  int32_t counter, minorIters;
  // The expected value is the positive delta; the matrix holds it with a minus sign.
  double feasErr, optErr, expected;
};

class AugRegValue : public ActiveSetParamFixture<RegCase> {};

// One variable and one row with the coefficient 2 give K_A = [[1, 2], [2, -delta]]. It is stored
// as three upper-triangle entries in a fixed order: the identity, the row entry at (1, 2), then
// the diagonal of the constraint block. The same delta must also be left in dualRegDelta.
TEST_P(AugRegValue, DiagonalOfTheConstraintBlock) {
  const RegCase &c = GetParam();
  ctx->n = 1;
  as = activeSetState(ctx);
  as->asLinsolverId = kLinsolverMa27;
  ctx->regularize_aug = c.counter;
  ctx->numMinorIters = c.minorIters;
  ctx->absFeasError = c.feasErr;
  ctx->absOptError = c.optErr;
  const int32_t rows[] = {1}, vars[] = {1};
  const double vals[] = {2.0};
  int64_t ne = 0;
  formAugSystem(ctx, 0, 1, 1, &ne, 1, vals, rows, vars);
  ASSERT_EQ(ne, 3);
  EXPECT_EQ(as->asAugRows[1], 1);
  EXPECT_EQ(as->asAugCols[1], 2);
  EXPECT_EQ(as->asAugVals[1], 2.0);
  EXPECT_DOUBLE_EQ(as->asAugVals[2], -c.expected);
  EXPECT_DOUBLE_EQ(ctx->dualRegDelta, c.expected);
}

// With small errors delta is 1e-8 times the larger one: 1e-8 * 2e-4 = 2e-12. Errors of 5 and 1000
// do not lift it above 1e-8. When both errors are zero, the first minor iteration still gets 1e-8,
// while a later one gets 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AugRegValue,
    ::testing::Values(RegCase{"NotRequested", 2, 0, 1.0, 1.0, 0.0},
                      RegCase{"FirstMinorIterationZeroErrors", 3, 0, 0.0, 0.0, 1e-8},
                      RegCase{"LaterIterationZeroErrors", 3, 4, 0.0, 0.0, 0.0},
                      RegCase{"SmallErrors", 3, 4, 1e-4, 2e-4, 2e-12},
                      RegCase{"Capped", 3, 0, 5.0, 1e3, 1e-8}),
    [](const ::testing::TestParamInfo<RegCase> &info) { return std::string(info.param.name); });

// H = diag(-1, 0) with an empty working set: singular on every engine.
class SingularKkt : public SystemsFixture {
 protected:
  // The base SetUp has to run first because setup and setHessian work on the state it prepares.
  // The debug files are opened before any factorization, since the tests read what the
  // factorization logs. The Hessian indices count from 0, unlike the coordinates of the assembled
  // systems.
  void SetUp() override {
    SystemsFixture::SetUp();
    setup(GetParam(), 2, 0, {}, {}, {});
    setHessian({0, 1}, {0, 1}, {-1.0, 0.0});
    openDebugFiles();
  }
  // Hides the fixture's method of the same name and fixes its arguments at zero, so that H enters
  // the first assembly without a shift.
  void formAndFactorKkt() { SystemsFixture::formAndFactorKkt(0, 0, 0.0); }
};

// A call that meets a singular factor raises regularize_kkt by one, forms the matrix again and
// factors it once more. The working set is empty, so there is no constraint block to repair and
// the second call meets the singularity again. Two calls therefore take the counter from 0 to 2,
// and not further.
TEST_P(SingularKkt, RetriedOncePerCall) {
  formAndFactorKkt();
  EXPECT_EQ(ctx->regularize_kkt, 1);
  formAndFactorKkt();
  EXPECT_EQ(ctx->regularize_kkt, 2);
  const std::string text = summaryDebugText();
  // The singular-matrix line names the pivot threshold, which only MA27 and MA57 have.
  const bool threshold = GetParam() != kLinsolverPardiso;
  // Comparing the search result with threshold checks both directions: the line must appear for
  // MA27 and MA57 and must be absent for PARDISO.
  EXPECT_EQ(text.find("regularize_kkt = 1\n") != std::string::npos, threshold);
  EXPECT_EQ(text.find("regularize_kkt = 2\n") != std::string::npos, threshold);
  EXPECT_EQ(text.find("regularize_kkt = 3\n"), std::string::npos);
  // The first assembly is plain, the re-formed one regularized before any minor iteration.
  EXPECT_NE(text.find("*** KKT regvalue = 0.000000e+00\n"), std::string::npos);
  EXPECT_NE(text.find("*** KKT regvalue = 1.000000e-08\n"), std::string::npos);
  // MA57 signals a rank-deficient matrix by the positive code 4, a warning and not a failure, so
  // the factorization goes on to the retry.
  if (GetParam() == kLinsolverMa57) {
    EXPECT_NE(text.find("MA57BD: KKT INFO[0]=4\n"), std::string::npos);
  }
}

// Starting at 3, the counter must stay put and no singular-matrix line may be logged. The inertia
// is preset to -7, a count no factorization can give, so the 1 found afterwards comes from this
// call: it is the entry -1 of H.
TEST_P(SingularKkt, NoRetryAboveTwo) {
  ctx->regularize_kkt = 3;
  as->asKktNegEig = -7;
  formAndFactorKkt();
  EXPECT_EQ(ctx->regularize_kkt, 3);
  EXPECT_EQ(as->asKktNegEig, 1) << "the singular factor's inertia stands";
  EXPECT_EQ(summaryDebugText().find("*** Singular KKT matrix"), std::string::npos);
}

TEST_P(SingularKkt, ZeroThresholdBecomesFloor) {
  if (GetParam() == kLinsolverPardiso) GTEST_SKIP() << "PARDISO has no pivot threshold";
  // The work is attached and its controls are set before the first factorization. The zero
  // threshold is written last, over the value the set-up chose, and the factorization must use
  // this same work for the check on w to mean anything.
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemActiveSetKkt);
  setLinsolverControls(ctx, w, GetParam(), true);
  w->cntl[0] = 0.0;
  formAndFactorKkt();
  // The floor is written back into the control array, and the log line reports the raised value,
  // not the zero it replaced.
  EXPECT_EQ(w->cntl[0], 1e-15);
  EXPECT_NE(summaryDebugText().find("*** Singular KKT matrix: pivot = 1.000000e-15, "
                                    "regularize_kkt = 1\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Codes, SingularKkt,
                         ::testing::Values(kLinsolverMa27, kLinsolverMa57, kLinsolverPardiso),
                         codeName);

// Two copies of the row x0 + x1 in the working set: A is rank deficient, K_A singular until its
// constraint block is regularized by the one retry.
using SingularAug = SystemsFixture;

TEST_P(SingularAug, RetriedWithTheRegularizedBlock) {
  setup(GetParam(), 2, 2, {1, 1, 2, 2}, {1, 2, 1, 2}, {1.0, 1.0, 1.0, 1.0});
  openDebugFiles();
  formAndFactorAug();
  EXPECT_EQ(ctx->regularize_aug, 1);
  EXPECT_EQ(ctx->dualRegDelta, 1e-8);
  const std::string text = summaryDebugText();
  const size_t plain = text.find("*** AUG regvalue = 0.000000e+00\n");
  const size_t regularized = text.find("*** AUG regvalue = 1.000000e-08\n");
  ASSERT_NE(plain, std::string::npos);
  ASSERT_NE(regularized, std::string::npos);
  // The order of the two lines proves that the plain matrix was tried before the regularized one.
  EXPECT_LT(plain, regularized);
  if (GetParam() != kLinsolverPardiso) {
    EXPECT_NE(text.find("*** Singular AUG matrix: pivot = "), std::string::npos);
  }
  if (GetParam() == kLinsolverMa57) {
    EXPECT_NE(text.find("MA57BD: AUG INFO[0]=4\n"), std::string::npos);
  }
  // The projection of (1, 0) onto the null space of the row: (1/2, -1/2).
  double b[4] = {1.0, 0.0, 0.0, 0.0};
  solveAugSystem(ctx, b, 2);
  // The regularization shifts the exact projection slightly. With s the sum of the two
  // multipliers, x = (1 - s, -s) and 1 - 2s = 1e-8 * s / 2, so s is about 0.5 - 1.25e-9. The error
  // of 1.25e-9 is well inside the tolerance 1e-7.
  EXPECT_NEAR(b[0], 0.5, 1e-7);
  EXPECT_NEAR(b[1], -0.5, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Codes, SingularAug,
                         ::testing::Values(kLinsolverMa27, kLinsolverMa57, kLinsolverPardiso),
                         codeName);

// KKT system with a working set: solve and inertia.
using KktSystem = SystemsFixture;

TEST_P(KktSystem, SolveAndInertia) {
  // H = diag(2, -1), one working row x1: the reduced Hessian (on x0) is positive.
  setup(GetParam(), 2, 1, {1}, {2}, {1.0});
  copyInto(&ctx->hess, std::vector<double>{2.0, -1.0});
  copyInto(&ctx->hessIndexRows, std::vector<int32_t>{0, 1});
  copyInto(&ctx->hessIndexCols, std::vector<int32_t>{0, 1});
  ctx->nnzH = 2;
  // The guard returns the lambda's 0 when both steps run to the end, so an error exit in either of
  // them shows up as a failed assertion.
  ASSERT_EQ(guardedCall(ctx, [&] {
              // The last argument is added to the diagonal of the Hessian: diag(2, -1) becomes
              // diag(2.5, -0.5).
              formKktSystem(ctx, 0, 0, 0.5);
              factorKktSystem(ctx);
              return 0;
            }),
            0);
  // This counts the entries that come from the Hessian; the entry of the working row is not
  // included.
  EXPECT_EQ(as->asKktHessNnz, 2);
  // The entry 2.5 is positive and the block [[-0.5, 1], [1, 0]] has determinant -1, hence one
  // eigenvalue of each sign. One negative eigenvalue for one working row is what a positive
  // reduced Hessian gives, even though H itself is indefinite.
  EXPECT_EQ(as->asKktNegEig, 1);
  // [2.5 0 0; 0 -0.5 1; 0 1 0] x = (5, 1, 3): x = (2, 3, 2.5).
  double b[3] = {5.0, 1.0, 3.0};
  // The solution overwrites b: the first two entries are the variables and the third belongs to
  // the working row.
  solveKktSystem(ctx, 3, b, 3);
  EXPECT_NEAR(b[0], 2.0, 1e-12);
  EXPECT_NEAR(b[1], 3.0, 1e-12);
  EXPECT_NEAR(b[2], 2.5, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Codes, KktSystem,
                         ::testing::Values(kLinsolverMa27, kLinsolverMa57, kLinsolverPardiso),
                         codeName);

}  // namespace

namespace {

// Storage by the solver code and the algorithm.
struct WorkCase {
  const char *name;
  int32_t id, algorithm, rows;
  // These flags say which arrays must exist after the allocation: the augmented values, the KKT
  // values and the row starts of the compressed form.
  bool aug, kkt, compressed;
};

class ActiveSetWork : public ActiveSetParamFixture<WorkCase> {};

TEST_P(ActiveSetWork, SystemStorageFollowsTheSolverCode) {
  const WorkCase &c = GetParam();
  ctx->n = 3;
  ctx->algorithmUsed = c.algorithm;
  as = activeSetState(ctx);
  // The row count, solver code and capacities must be in place before allocActiveSetWork, which
  // sizes and selects the storage.
  as->asNumRows = c.rows;
  as->asLinsolverId = c.id;
  as->asAugCapacity = 10;
  as->asKktCapacity = 12;
  allocActiveSetWork(ctx, 3, c.rows);
  EXPECT_EQ(as->asAugVals != nullptr, c.aug);
  EXPECT_EQ(as->asKktVals != nullptr, c.kkt);
  EXPECT_EQ(as->asAugRowStart != nullptr, c.compressed);
  EXPECT_EQ(as->asQrMatrix != nullptr, c.id == kLinsolverQr);
  // The multipliers cover the variables and the rows, so n + rows entries must start at zero.
  for (int32_t j = 0; j < 3 + c.rows; j++) EXPECT_EQ(as->asLambda[j], 0.0);
  for (int32_t r = 0; r < c.rows; r++) {
    EXPECT_EQ(as->asViolMarks[r], 0);
    EXPECT_EQ(as->asConWorkSet[r], 0);
  }
}

// Algorithm 4 adds KKT storage and algorithm 3 does not. PARDISO also needs compressed row starts,
// and the QR code replaces both systems by its own matrix. A problem without rows still gets its
// augmented system.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveSetWork,
    ::testing::Values(WorkCase{"Ma57Slqp", kLinsolverMa57, 3, 2, true, false, false},
                      WorkCase{"Ma27Sqp", kLinsolverMa27, 4, 2, true, true, false},
                      WorkCase{"PardisoSqp", kLinsolverPardiso, 4, 1, true, true, true},
                      WorkCase{"QrSqp", kLinsolverQr, 4, 2, false, false, false},
                      WorkCase{"BoundsOnly", kLinsolverMa57, 3, 0, true, false, false}),
    [](const ::testing::TestParamInfo<WorkCase> &info) { return std::string(info.param.name); });

// Factor storage of the augmented system: n = 3 and 2 rows give O = 8 and P = 24; a capacity of
// 60000 entries gives L = 24 + 120000 + 1.
struct FactorCase {
  const char *name;
  int32_t id;
  int64_t keep, iwork;
};

class ActiveSetFactorStorage : public ActiveSetParamFixture<FactorCase> {};

// Algorithm 3 has no KKT system, so its work must stay null. The lengths of the factor arrays
// agree for both codes; keep and iwork are the ones that differ.
TEST_P(ActiveSetFactorStorage, LengthsOfTheSetUp) {
  const FactorCase &c = GetParam();
  ctx->n = 3;
  ctx->algorithmUsed = 3;
  as = activeSetState(ctx);
  as->asNumRows = 2;
  as->asLinsolverId = c.id;
  as->asAugCapacity = 60000;
  allocActiveSetWork(ctx, 3, 2);
  const LinsolverWork *w = linsolverWorkOfSystem(ctx, kSystemActiveSetAug);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lkeep, c.keep);
  EXPECT_EQ(w->liwork, c.iwork);
  EXPECT_EQ(w->lfact, 120025);
  EXPECT_EQ(w->lifact, 120025 + 60012);
  EXPECT_EQ(linsolverWorkOfSystem(ctx, kSystemActiveSetKkt), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ActiveSetFactorStorage,
    ::testing::Values(FactorCase{"Ma27", kLinsolverMa27, 24, 16},
                      FactorCase{"Ma57", kLinsolverMa57, 120000 + 48 + 42, 40}),
    [](const ::testing::TestParamInfo<FactorCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Products with the stored Hessian (coordinate and compressed, with a complementarity pair) and
// the Gauss-Newton product J^T J v through the residual Jacobian's handles.
using HessianProducts = ActiveSetFixture;

// H v is (2 + 1, 1 + 5) = (3, 6) when the stored upper triangle is applied symmetrically. The
// pair's product x0 x1 has the Hessian [[0, 1], [1, 0]], which the multiplier y[0] = 10 scales,
// adding 10 to both components.
TEST_F(HessianProducts, StoredMatrixWithPairTerms) {
  ctx->n = 2;
  ctx->hessoptUsed = 1;
  as = activeSetState(ctx);
  as->asNumRows = 1;
  ctx->numCompPairs = 1;
  copyInto(&ctx->compVars1, std::vector<int32_t>{0});
  copyInto(&ctx->compVars2, std::vector<int32_t>{1});
  copyInto(&ctx->hess, std::vector<double>{2.0, 1.0, 5.0});  // [[2, 1], [1, 5]]
  const std::vector<int32_t> rows = {0, 0, 1}, cols = {0, 1, 1};
  const std::vector<int64_t> starts = {0, 2, 3};
  const double y[3] = {10.0, 0.0, 0.0}, v[2] = {1.0, 1.0};
  double coo[2], csr[2];
  // Null row starts select the coordinate form and the next call passes them for the compressed
  // form; both must give the same product.
  storedHessVecProduct(ctx, 2, 3, rows.data(), cols.data(), nullptr, y, v, coo);
  storedHessVecProduct(ctx, 2, 3, rows.data(), cols.data(), starts.data(), y, v, csr);
  for (double *hv : {coo, csr}) {
    EXPECT_DOUBLE_EQ(hv[0], 3.0 + 10.0);
    EXPECT_DOUBLE_EQ(hv[1], 6.0 + 10.0);
  }
  // A quasi-Newton matrix carries no pair terms.
  ctx->hessoptUsed = 2;
  storedHessVecProduct(ctx, 2, 3, rows.data(), cols.data(), nullptr, y, v, coo);
  EXPECT_DOUBLE_EQ(coo[0], 3.0);
  ctx->numCompPairs = 0;
}

// The product is formed in two steps: J v = (1, 2, 2), then J^T (1, 2, 2) = (1 + 2, 4 + 2) = (3,
// 6).
TEST_F(HessianProducts, GaussNewtonThroughTheResidualHandles) {
  // J = [[1, 0], [0, 2], [1, 1]]: J^T J = [[2, 1], [1, 5]].
  ctx->n = 2;
  ctx->r = 3;
  ctx->hessoptUsed = 7;
  ctx->lsqJtJSparse = 1;
  std::vector<int64_t> starts = {0, 1, 2, 4}, cols = {0, 1, 0, 1};
  std::vector<double> vals = {1.0, 2.0, 1.0, 1.0};
  SparseMatrix *a = nullptr, *t = nullptr;
  // The row ends are the starts moved on by one element, as the rows are contiguous. Both handles
  // are built from the same 3 by 2 arrays, so the second one holds J as well and not a transposed
  // copy.
  ASSERT_EQ(sparseCreateCsr(&a, 0, 3, 2, starts.data(), starts.data() + 1, cols.data(),
                            vals.data()),
            kSparseSuccess);
  ASSERT_EQ(sparseCreateCsr(&t, 0, 3, 2, starts.data(), starts.data() + 1, cols.data(),
                            vals.data()),
            kSparseSuccess);
  ctx->rsdJacHandle = a;
  ctx->rsdJacTransHandle = t;
  const double x[2] = {0, 0}, v[2] = {1.0, 1.0};
  double hv[2] = {0, 0};
  EXPECT_EQ(evalHessVecProduct(ctx, 7, 2, 0, nullptr, nullptr, nullptr, x, nullptr, v, hv), 0);
  // The context must let go of the handles before they are destroyed, or it would keep dangling
  // pointers.
  ctx->rsdJacHandle = ctx->rsdJacTransHandle = nullptr;
  sparseDestroy(a);
  sparseDestroy(t);
  EXPECT_DOUBLE_EQ(hv[0], 3.0);
  EXPECT_DOUBLE_EQ(hv[1], 6.0);
}

}  // namespace
