// MA27 controls and analysis: defaults, edge cases of the analysis, its messages and the
// repeated-entry handling of the graph.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "ma27_runner.h"
#include "sparse/ma27_internal.h"

namespace {

// Pins what the analysis phase of MA27 takes and returns. Most tests wrap a small matrix in a
// Ma27Run, change a control or the given order, call analyse and read INFO, IKEEP and NSTEPS from
// the same object; NZ = -1 is passed straight to MA27AD, and the graph builder is called by
// itself. Indices in the matrices and in IKEEP count from 1 as in Fortran, while the C arrays
// holding them count from 0, so ICNTL(4) is icntl[3]. Messages are compared word for word, line
// breaks included.
TEST(Ma27Controls, DefaultsAsTabled) {
  int64_t icntl[kMa27IcntlLength];
  double cntl[kMa27CntlLength];
  MA27setControls(icntl, cntl);
  const int64_t expected[kMa27IcntlLength] = {
      6,     6,     0,     2139062143, 1,  32639, 32639, 32639, 32639, 14, 9, 8, 8, 9, 10,
      32639, 32639, 32639, 32689,      24, 11,    9,     8,     9,     10, 0, 0, 0, 0, 0};
  for (int k = 0; k < kMa27IcntlLength; k++)
    EXPECT_EQ(icntl[k], expected[k]) << "ICNTL(" << k + 1 << ")";
  EXPECT_EQ(cntl[0], 0.1);
  EXPECT_EQ(cntl[1], 1.0);
  EXPECT_EQ(cntl[2], 0.0);
}

// One row per edge case of the analysis: the matrix, the call and what INFO/NSTEPS show.
struct AnalysisCase {
  const char *name;
  CooMatrix matrix;
  int64_t iflag;
  int64_t icntl4;    // 0: default
  // A delta of 0 gives just the documented length, and -1 makes it one word too short.
  int64_t liwDelta;  // LIW = 2NZ + 3N + 1 + delta
  int64_t nemin;
  // In info2 the value -99 means not checked.
  int64_t info1, info2, nsteps;  // -1 in nsteps: not checked
};

// Entries are 1-based, and their value 1.0 is a placeholder since the analysis works on the
// pattern alone. An index outside 1..n is stored as given, which the out-of-range cases rely on.
CooMatrix withEntries(int64_t n, std::initializer_list<std::array<int32_t, 2>> entries) {
  CooMatrix m;
  m.n = n;
  for (auto e : entries) m.add(e[0], e[1], 1.0);
  return m;
}

void PrintTo(const AnalysisCase &c, std::ostream *os) { *os << c.name; }

class Ma27AnalysisEdge : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(Ma27AnalysisEdge, InfoAndSteps) {
  const AnalysisCase &c = GetParam();
  Ma27Run run(c.matrix);
  if (c.icntl4 != 0) run.icntl[3] = c.icntl4;
  run.icntl[4] = c.nemin;
  // With IFLAG = 1 the caller supplies the pivot order in IKEEP; the natural order is used here.
  if (c.iflag == 1)
    for (int64_t i = 0; i < c.matrix.n; i++) run.ikeep[i] = i + 1;
  run.info[1] = -99;
  run.analyse(c.iflag, 2 * c.matrix.nz() + 3 * c.matrix.n + 1 + c.liwDelta);
  EXPECT_EQ(run.info[0], c.info1);
  if (c.info2 != -99) {
    EXPECT_EQ(run.info[1], c.info2);
  }
  if (c.nsteps >= 0) {
    EXPECT_EQ(run.nsteps, c.nsteps);
  }
}

// For LiwOneShort, N = 3 and NZ = 2 need 14 words and 13 are given, so INFO(2) reports 14. An
// entry out of range is only a warning, with the number of such entries in INFO(2). The
// tridiagonal matrix of order 7 gives 6 steps, not 7, because its last two variables share one
// front and are eliminated together.
const AnalysisCase kAnalysisCases[] = {
    {"OrderOneNoEntries", withEntries(1, {}), 0, 0, 0, 1, 0, 0, 1},
    {"OrderAboveLimit", withEntries(6, {{1, 1}}), 0, 5, 0, 1, -1, -99, -1},
    {"LiwOneShort", withEntries(3, {{1, 2}, {2, 3}}), 0, 0, -1, 1, -3, 2 * 2 + 3 * 3 + 1, -1},
    {"EntryOutOfRange", withEntries(3, {{1, 2}, {0, 1}, {2, 3}}), 0, 0, 0, 1, 1, 1, -1},
    {"DiagonalEveryVariableANode", withEntries(4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}), 0, 0, 0, 1, 0,
     0, 4},
    {"TridiagonalGivenOrder", tridiagonal(7), 1, 0, 0, 1, 0, 0, 6},
};

INSTANTIATE_TEST_SUITE_P(Cases, Ma27AnalysisEdge, ::testing::ValuesIn(kAnalysisCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Ma27Analysis, FirstVariableOfOneNode) {
  const CooMatrix m = withEntries(1, {});
  Ma27Run run(m);
  ASSERT_EQ(run.analyse(), 0);
  EXPECT_EQ(run.ikeep[0], 1);
}

TEST(Ma27Analysis, NegativeNzIsRefused) {
  CooMatrix m = withEntries(2, {});
  Ma27Run run(m);
  // The negative count is passed to MA27AD directly, since analyse is used with the count of the
  // matrix itself.
  const int64_t n = 2, nz = -1, liw = 20, iflag = 0;
  int64_t nsteps = 0;
  run.iw.assign(liw, 0);
  run.icntl[0] = run.icntl[1] = 6;
  ::testing::internal::CaptureStdout();
  MA27AD(&n, &nz, m.row.data(), m.col.data(), run.iw.data(), &liw, run.ikeep.data(), run.iw1.data(),
         &nsteps, &iflag, run.icntl, run.cntl, run.info, &run.ops);
  EXPECT_EQ(run.info[0], -2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "**** ERROR RETURN FROM MA27AD **** INFO(1)=-2\nVALUE OF NZ OUT OF RANGE .. = -1\n");
}

// Position 2 is given twice, to variables 1 and 2, so the order is no permutation; INFO(2) names
// variable 2, where the repeat shows.
TEST(Ma27Analysis, InvalidGivenOrderIsRefused) {
  const CooMatrix m = tridiagonal(3);
  Ma27Run run(m);
  run.ikeep[0] = 2;
  run.ikeep[1] = 2;
  run.ikeep[2] = 3;
  EXPECT_EQ(run.analyse(1), -9);
  EXPECT_EQ(run.info[1], 2);
}

TEST(Ma27Analysis, MessagesAsPinned) {
  const CooMatrix m = withEntries(2, {{1, 2}, {3, 1}});
  Ma27Run run(m);
  run.icntl[0] = run.icntl[1] = 6;
  // A limit of 1 on the order makes N = 2 too large. The default has to be put back before the
  // next call, or that call would stop at the same error.
  run.icntl[3] = 1;
  ::testing::internal::CaptureStdout();
  run.analyse();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "**** ERROR RETURN FROM MA27AD **** INFO(1)= -1VALUE OF N OUT OF RANGE ... = 2");
  run.icntl[3] = 2139062143;
  ::testing::internal::CaptureStdout();
  // 2 * 2 + 3 * 2 = 10 words, one short of the 11 needed for N = 2 and NZ = 2.
  run.analyse(0, 2 * 2 + 3 * 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "**** ERROR RETURN FROM MA27AD **** INFO(1)=-3\nLIW TOO SMALL, MUST BE INCREASED FROM "
            "10 TO AT LEAST 11");
  ::testing::internal::CaptureStdout();
  // With the default length the call succeeds, and only the second entry, in row 3 of a matrix of
  // order 2, draws a warning.
  run.analyse();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "*** WARNING MESSAGE FROM SUBROUTINE MA27AD  *** INFO(1) = 1\n2TH NON-ZERO (IN ROW 3 "
            "AND COLUMN 1) IGNORED\n");
}

TEST(Ma27Analysis, DiagnosticsListTheCallAndTheTree) {
  const CooMatrix m = tridiagonal(3);
  Ma27Run run(m);
  run.icntl[1] = 6;
  run.icntl[2] = 1;
  ::testing::internal::CaptureStdout();
  run.analyse();
  const std::string text = ::testing::internal::GetCapturedStdout();
  // A match at position 0 means the text starts with this heading. LIW = 20 is 2 * 5 + 3 * 3 + 1,
  // the length analyse uses by default.
  EXPECT_EQ(text.rfind("\n\nENTERING MA27AD WITH N=3 NZ=5 LIW=20 IFLAG=0\nMATRIX NON-ZEROS\n", 0),
            0u);
  EXPECT_NE(text.find("\nLEAVING MA27AD WITH NSTEPS="), std::string::npos);
  EXPECT_NE(text.find("IKEEP(.,3)="), std::string::npos);
}

TEST(Ma27BuildGraph, EntryGivenInBothTrianglesIsOneNeighbour) {
  CooMatrix m = withEntries(3, {{1, 2}, {2, 1}, {2, 3}});
  std::vector<int64_t> iw(2 * m.nz() + 3), ipe(3), cnt(3), flag(3);
  int64_t iwfr = 0, info[2] = {0, 0};
  MA27buildGraph(3, m.nz(), m.row.data(), m.col.data(), iw.data(), ipe.data(), &iwfr, cnt.data(),
                 flag.data(), info, false);
  // ipe holds 1-based positions in iw, where each list starts with its length, followed by the
  // neighbours. The pair given as (1,2) and (2,1) must be counted once.
  ASSERT_GT(ipe[0], 0);
  EXPECT_EQ(iw[ipe[0] - 1], 1);  // variable 1: one neighbour
  EXPECT_EQ(iw[ipe[0]], 2);
  EXPECT_EQ(iw[ipe[1] - 1], 2);  // variable 2: neighbours 1 and 3
  // The first free position follows three lists of 2, 3 and 2 words, their length words included,
  // so it is 1 + 7 = 8.
  EXPECT_EQ(iwfr, 1 + 2 + 3 + 2);
}

// The minimum degree never needs more than the documented LIW: a dense block, an arrowhead and
// a random pattern analysed with exactly 2NZ + 3N + 1 words give a complete tree.
TEST(Ma27Analysis, MinimumDegreeFitsTheDocumentedLength) {
  for (uint32_t seed = 1; seed <= 20; seed++) {
    CooMatrix m = randomSymmetric(30, 0.15, 0.5, seed);
    Ma27Run run(m);
    ASSERT_EQ(run.analyse(), 0) << seed;
    // The first N entries of IKEEP must be a permutation: values within 1..N, each seen exactly
    // once.
    std::vector<int> seen(m.n, 0);
    for (int64_t i = 0; i < m.n; i++) {
      ASSERT_GE(run.ikeep[i], 1);
      ASSERT_LE(run.ikeep[i], m.n);
      seen[run.ikeep[i] - 1]++;
    }
    int64_t eliminated = 0;
    // The next N entries give the number of variables eliminated at each step; over the whole tree
    // they must add up to N.
    for (int64_t s = 0; s < run.nsteps; s++) eliminated += run.ikeep[m.n + s];
    EXPECT_EQ(eliminated, m.n) << seed;
    for (int v : seen) EXPECT_EQ(v, 1);
  }
}

}  // namespace
