// MA27 factorization: pivots and inertia, warnings and errors, the factor format, and the
// enlargement of a system's arrays during the elimination.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/memory.h"
#include "kkt/linsolver_work.h"
#include "ma27_runner.h"
#include "support/context_fixture.h"

namespace {

// Pins the numeric phase of MA27: pivots, inertia, error codes, the layout of the factors and the
// growth of arrays that are too short. Tests analyse a matrix first, because factor needs the
// order and tree that analyse leaves in IKEEP and NSTEPS, and solve in turn reads the factors from
// a and iw. Many of them spoil a control, a length or the tree between these calls. The
// enlargement tests call MA27BD on arrays held in a context's LinsolverWork, then copy the results
// back into the run so that solve can use them.
CooMatrix fromEntries(int64_t n, std::initializer_list<std::tuple<int32_t, int32_t, double>> e) {
  CooMatrix m;
  m.n = n;
  for (auto [i, j, v] : e) m.add(i, j, v);
  return m;
}

// Both diagonals are zero, so no single pivot is possible. The determinant -1 means one negative
// eigenvalue. The block count in iw[0] is negative when a 2x2 pivot was used, here one block
// giving -1. Solving swaps the two right-hand side entries.
TEST(Ma27Factor, OffDiagonalPairTakesOneTwoByTwoPivot) {
  const CooMatrix m = fromEntries(2, {{1, 2, 1.0}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  ASSERT_EQ(run.factor(), 0);
  EXPECT_EQ(run.info[13], 1);  // NTWO
  EXPECT_EQ(run.info[14], 1);  // NEIG
  EXPECT_EQ(run.iw[0], -1);
  EXPECT_EQ(run.solve({3.0, 5.0}), (std::vector<double>{5.0, 3.0}));
}

// 2x2 pivots and the inertia they add: [[a, b], [b, c]] in one front, in the given order. With
// CNTL(3) = 1 the diagonal a = +-1 fails the 1x1 test, so the pair is taken whatever det is.
struct TwoByTwoCase {
  const char *name;
  double a, b, c;
  // Number of negative eigenvalues expected in INFO(15).
  int64_t neig;
};

void PrintTo(const TwoByTwoCase &c, std::ostream *os) { *os << c.name; }

class Ma27TwoByTwo : public ::testing::TestWithParam<TwoByTwoCase> {};

TEST_P(Ma27TwoByTwo, InertiaOfThePair) {
  const TwoByTwoCase &c = GetParam();
  const CooMatrix m = fromEntries(2, {{1, 1, c.a}, {1, 2, c.b}, {2, 2, c.c}});
  Ma27Run run(m);
  // The order is given as 1, 2 so that the pair is met with a first.
  run.ikeep[0] = 1;
  run.ikeep[1] = 2;
  ASSERT_EQ(run.analyse(1), 0);
  run.cntl[0] = 0.5;
  run.cntl[2] = 1.0;
  ASSERT_EQ(run.factor(), 0);
  EXPECT_EQ(run.info[13], 1);  // NTWO
  EXPECT_EQ(run.info[14], c.neig);
  // The inertia could be right with wrong factors, so a known solution is recovered as well.
  const std::vector<double> x = {1.0, -2.0}, b = multiply(m, x);
  EXPECT_LT(relativeResidual(m, run.solve(b), b), 1e-14);
}

// The determinants are a * c - b * b: -10 - 1.21 = -11.21 means one eigenvalue of each sign. In
// the other two cases it is 10 - 1.21 = 8.79, so both eigenvalues share the sign of the diagonal,
// giving two negative or none.
const TwoByTwoCase kTwoByTwoCases[] = {
    {"NegativeDeterminant", 1.0, 1.1, -10.0, 1},
    {"PositiveDeterminantNegativeDiagonal", -1.0, 1.1, -10.0, 2},
    {"PositiveDeterminantPositiveDiagonal", 1.0, 1.1, 10.0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Ma27TwoByTwo, ::testing::ValuesIn(kTwoByTwoCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Ma27Factor, DiagonalGivesOneBlockPerPivot) {
  const CooMatrix m = fromEntries(2, {{1, 1, 4.0}, {2, 2, -2.0}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  ASSERT_EQ(run.factor(), 0);
  // The number of blocks comes first. A block with a single pivot stores its column count negated
  // and then its column index, so the second block starts at iw[3].
  EXPECT_EQ(run.iw[0], 2);
  EXPECT_EQ(run.iw[1], -1);  // NCOLS = 1, one pivot
  EXPECT_EQ(run.iw[3], -1);
  EXPECT_EQ(run.info[14], 1);
  // The pivots 4 and -2 are powers of two up to sign, so 2 / 4 and 1 / -2 are exact and can be
  // compared without a tolerance.
  EXPECT_EQ(run.solve({2.0, 1.0}), (std::vector<double>{0.5, -0.5}));
}

TEST(Ma27Factor, ZeroRowAndColumnLeavesRankDeficiency) {
  // Row and column 2 hold nothing but an explicit zero, while variables 1 and 3 form a regular
  // pair. The factorization therefore ends with warning 3 and reports the rank 2 in INFO(2).
  const CooMatrix m = fromEntries(3, {{1, 1, 2.0}, {1, 3, 1.0}, {3, 3, 2.0}, {2, 2, 0.0}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  EXPECT_EQ(run.factor(), 3);
  EXPECT_EQ(run.info[1], 2);
}

// Rank 0 is still a warning, not an error: the factors hold no blocks, and the solve must return 0
// for the variable without a pivot rather than divide by zero or pass the 7 through.
TEST(Ma27Factor, NothingPivotedSolvesToZero) {
  const CooMatrix m = fromEntries(1, {{1, 1, 0.0}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  EXPECT_EQ(run.factor(), 3);
  EXPECT_EQ(run.info[1], 0);
  EXPECT_EQ(run.iw[0], 0);
  EXPECT_EQ(run.solve({7.0}), (std::vector<double>{0.0}));
}

// Declared-definite factorizations (u <= 0) on diag(1, -1) and diag(1, 0); the analysis puts
// variable 2 first, so the zero pivot is stage 1 and the sign change comes at pivot 2.
struct DefiniteCase {
  const char *name;
  double u;
  // Second diagonal entry; the first is fixed at 1.
  double second;
  int64_t info1, info2;
};

void PrintTo(const DefiniteCase &c, std::ostream *os) { *os << c.name; }

class Ma27Definite : public ::testing::TestWithParam<DefiniteCase> {};

TEST_P(Ma27Definite, SignChangesAndZeroPivots) {
  const DefiniteCase &c = GetParam();
  const CooMatrix m = fromEntries(2, {{1, 1, 1.0}, {2, 2, c.second}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  run.cntl[0] = c.u;
  // The return code is not asserted here because INFO(1) is compared below, where errors are among
  // the expected results.
  run.factor();
  EXPECT_EQ(run.info[0], c.info1);
  EXPECT_EQ(run.info[1], c.info2);
}

// With u = 0 a change of sign is a warning, and INFO(2) counts the changes; with u < 0 it is error
// -6, and INFO(2) is the pivot at which it happened. A zero pivot is error -5 for both settings.
const DefiniteCase kDefiniteCases[] = {
    {"SignChangeAccepted", 0.0, -1.0, 2, 1},
    {"SignChangeRefused", -0.1, -1.0, -6, 2},
    {"ZeroPivot", 0.0, 0.0, -5, 1},
    {"ZeroPivotNegativeU", -0.3, 0.0, -5, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, Ma27Definite, ::testing::ValuesIn(kDefiniteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A threshold of 0.9 must lead to the same pivots as 0.5, so both factor arrays have to agree word
// for word, not just within a tolerance.
TEST(Ma27Factor, ThresholdAboveHalfActsAsHalf) {
  const CooMatrix m = randomSaddlePoint(12, 5, 0.3, 11);
  Ma27Run half(m), above(m);
  ASSERT_EQ(half.analyse(), 0);
  ASSERT_EQ(above.analyse(), 0);
  half.cntl[0] = 0.5;
  above.cntl[0] = 0.9;
  ASSERT_EQ(half.factor(), 0);
  ASSERT_EQ(above.factor(), 0);
  EXPECT_EQ(half.a, above.a);
  EXPECT_EQ(half.iw, above.iw);
}

TEST(Ma27Factor, TreeOutOfRangeIsRefused) {
  const CooMatrix m = tridiagonal(4);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  // The step count must lie in 1..N; 0 and 5 are the nearest values outside that range for N = 4.
  run.nsteps = 0;
  EXPECT_EQ(run.factor(), -7);
  run.nsteps = 5;
  EXPECT_EQ(run.factor(), -7);
}

TEST(Ma27Factor, ArraysShorterThanTheEntriesAreRefused) {
  const CooMatrix m = tridiagonal(4);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  // The arguments are the real and then the integer length, with 0 leaving a length to its
  // default. One word below NZ is too short for the integer array, and INFO(2) gives the length
  // needed.
  EXPECT_EQ(run.factor(0, m.nz() - 1), -3);
  EXPECT_EQ(run.info[1], m.nz());
  // The real array must hold N + NZ words at the start: with N = 4 and NZ = 7, 10 words are
  // refused and 11 are asked for.
  EXPECT_EQ(run.factor(m.n + m.nz() - 1), -4);
  EXPECT_EQ(run.info[1], m.n + m.nz());
}

TEST(Ma27Factor, MessagesAsPinned) {
  const CooMatrix m = fromEntries(2, {{1, 1, 1.0}, {2, 2, -1.0}, {5, 1, 1.0}});
  Ma27Run run(m);
  // The entry in row 5 is outside the matrix, so the analysis already returns warning 1; the
  // factorization repeats it in its own message.
  ASSERT_EQ(run.analyse(), 1);
  run.icntl[0] = run.icntl[1] = 6;
  run.cntl[0] = 0.0;
  ::testing::internal::CaptureStdout();
  run.factor();
  // The pinned text has no separator after the first INFO value: the characters 13TH are INFO(1) =
  // 1 followed by 3TH, the third entry. The sign change of the second pivot then raises INFO(1) to
  // 2.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "*** WARNING MESSAGE FROM SUBROUTINE MA27BD  *** INFO(1) = 13TH NON-ZERO (IN ROW 5 AND "
            "COLUMN 1) IGNORED\n*** WARNING MESSAGE FROM SUBROUTINE MA27BD  *** INFO(1) = 2\nPIVOT "
            "2 HAS DIFFERENT SIGN FROM THE PREVIOUS ONE\n");
  run.nsteps = 0;
  ::testing::internal::CaptureStdout();
  run.factor();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "**** ERROR return from ma27bd() **** INFO(1)=-7\nNSTEPS is out of range\n");
}

// A refused tree names its fault: the step count, or the tree that the analysis left in IKEEP
// (checked before the elimination, or found by it).
struct TreeFaultCase {
  const char *name;
  // Damages the finished analysis in place, just before the factorization reads it.
  void (*spoil)(Ma27Run &run);
  const char *message;
};

// With N = 4, IKEEP holds the order in words 0 to 3, the eliminations per step from word 4 and the
// children per step from word 8. The spoiled trees give two variables one position, eliminate only
// three variables in total, or have the first step assemble four children while the stack is still
// empty.
const TreeFaultCase kTreeFaultCases[] = {
    {"NoSteps", [](Ma27Run &run) { run.nsteps = 0; }, "NSTEPS is out of range\n"},
    {"RepeatedPosition", [](Ma27Run &run) { run.ikeep[1] = run.ikeep[0]; },
     "ASSEMBLY TREE IN IKEEP IS INVALID\n"},
    {"EliminationsShort", [](Ma27Run &run) { run.ikeep[run.m.n] -= 1; },
     "ASSEMBLY TREE IN IKEEP IS INVALID\n"},
    {"ChildrenNotOnStack", [](Ma27Run &run) { run.ikeep[2 * run.m.n] = run.m.n; },
     "ASSEMBLY TREE IN IKEEP IS INVALID\n"},
};

class Ma27TreeFault : public ::testing::TestWithParam<TreeFaultCase> {};

TEST_P(Ma27TreeFault, RefusedWithItsOwnMessage) {
  const CooMatrix m = tridiagonal(4);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  // Must come after the analysis, which would otherwise overwrite the damage.
  GetParam().spoil(run);
  run.icntl[0] = 6;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run.factor(), -7);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            std::string("**** ERROR return from ma27bd() **** INFO(1)=-7\n") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ma27TreeFault, ::testing::ValuesIn(kTreeFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Ma27Factor, DiagnosticsListTheCallAndTheFactors) {
  const CooMatrix m = fromEntries(2, {{1, 1, 4.0}, {2, 2, -2.0}});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  run.icntl[1] = 6;
  run.icntl[2] = 2;
  ::testing::internal::CaptureStdout();
  run.factor(20, 20);
  std::string text = ::testing::internal::GetCapturedStdout();
  // The heading must open the text. Both lengths are the 20 passed in, and u is the default 0.1 of
  // CNTL(1).
  EXPECT_EQ(text.rfind("\n\n Entering ma27bd() n=2 nz=2 la=20 liw=20 nsteps=2 u=1.000000e-01\n", 0),
            0u);
  EXPECT_NE(text.find("\n LEAVING MA27BD WITH MAXFRT=1 INFO(1)=0"), std::string::npos);
  EXPECT_NE(text.find("BLOCK PIVOT = 2 NROWS = 1 NCOLS = 1\nCOLUMN INDICES\n"), std::string::npos);
  ::testing::internal::CaptureStdout();
  // 4 / 4 = 1 and 2 / -2 = -1, the two values the closing message has to show.
  run.solve({4.0, 2.0});
  text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text.rfind("\n\nENTERING MA27CD WITH N=2 LA=20 LIW=20 MAXFRT=1 NSTEPS=2\n", 0), 0u);
  EXPECT_NE(text.find("\n\nLEAVING MA27CD WITH\nRHS 1.000000e+00 -1.000000e+00\n"),
            std::string::npos);
}

// Fronts that cannot fit in arrays sized for the entries only.
using Ma27Enlargement = ContextTest;

TEST_F(Ma27Enlargement, RealArrayOfTheSystemGrowsByAQuarter) {
  const CooMatrix m = randomSymmetric(40, 1.0, 1.0, 5);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  LinsolverWork *work = attachLinsolverWork(ctx, kSystemBarrierKkt);
  const int64_t n = m.n, nz = m.nz();
  // Enough for the entries, which need N + NZ, but too little for the fronts of this matrix, so
  // the real array runs short during the elimination.
  work->lfact = n + nz + n + 5;
  allocDoubleArray(ctx, &work->fact, work->lfact);
  std::copy(m.val.begin(), m.val.end(), work->fact);
  // The integer array gets the length estimated by the analysis plus NZ, so that the test is about
  // the real array.
  work->lifact = run.info[5] + nz;
  allocLongArray(ctx, &work->ifact, work->lifact);
  // A divisor of 4 adds a quarter to the length required whenever an array is enlarged.
  ctx->workGrowthDivisor = 4;
  // The lengths are passed by address within the work record, since the call updates them as it
  // enlarges the arrays. Afterwards the arrays must be read through work again, because growth may
  // have moved them.
  MA27BD(&n, &nz, m.row.data(), m.col.data(), work->fact, &work->lfact, work->ifact, &work->lifact,
         run.ikeep.data(), &run.nsteps, &run.maxfrt, run.iw1.data(), run.icntl, run.cntl, run.info,
         ctx, kSystemBarrierKkt);
  EXPECT_EQ(run.info[0], 0);
  // INFO(2) holds the length that was required; the new length is that plus a quarter, in integer
  // division.
  EXPECT_EQ(work->lfact, run.info[1] + run.info[1] / 4);
  EXPECT_EQ(run.icntl[29], 0);
  // The enlarged factors solve the system.
  run.a.assign(work->fact, work->fact + work->lfact);
  // solve reads the run's own vectors, so both factor arrays are copied over at their new lengths.
  run.iw.assign(work->ifact, work->ifact + work->lifact);
  std::vector<double> x(n, 1.0), b = multiply(m, x);
  EXPECT_LT(relativeResidual(m, run.solve(b), b), 1e-12);
}

TEST_F(Ma27Enlargement, IntegerArrayOfTheSystemGrowsToo) {
  const CooMatrix m = randomSaddlePoint(30, 10, 0.2, 3);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  LinsolverWork *work = attachLinsolverWork(ctx, kSystemActiveSetAug);
  const int64_t n = m.n, nz = m.nz();
  // Twice the total real length estimated by the analysis, so that the integer array is the one to
  // run short.
  work->lfact = 2 * run.info[2];
  allocDoubleArray(ctx, &work->fact, work->lfact);
  std::copy(m.val.begin(), m.val.end(), work->fact);
  // More than the NZ words needed to start, but too few for the index lists of the factors as they
  // build up.
  work->lifact = n + nz;
  allocLongArray(ctx, &work->ifact, work->lifact);
  MA27BD(&n, &nz, m.row.data(), m.col.data(), work->fact, &work->lfact, work->ifact, &work->lifact,
         run.ikeep.data(), &run.nsteps, &run.maxfrt, run.iw1.data(), run.icntl, run.cntl, run.info,
         ctx, kSystemActiveSetAug);
  EXPECT_EQ(run.info[0], 0);
  EXPECT_GT(work->lifact, n + nz);
  run.a.assign(work->fact, work->fact + work->lfact);
  run.iw.assign(work->ifact, work->ifact + work->lifact);
  std::vector<double> x(n, 1.0), b = multiply(m, x);
  EXPECT_LT(relativeResidual(m, run.solve(b), b), 1e-12);
}

// The same matrix and real length as in the first enlargement test, but no array of a system
// stands behind the call, so nothing can grow. The result is error -4, with a length above the
// given one in INFO(2).
TEST_F(Ma27Enlargement, WithoutASystemArrayTheShortageIsReported) {
  const CooMatrix m = randomSymmetric(40, 1.0, 1.0, 5);
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  EXPECT_EQ(run.factor(2 * m.n + m.nz() + 5, 0, ctx, 9), -4);
  EXPECT_GT(run.info[1], 2 * m.n + m.nz() + 5);
}

}  // namespace
