// Sub-solve statistics: what one solved sub-context counts, the getter failures, sums, the
// write-back into the root context, and the two classes of sub-solve return codes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/timers.h"
#include "support/model_support.h"
#include "treesearch/nlp_statistics.h"

namespace {

using ombrix::OmbrixNlpStatistics;

// A sub-context whose counters and timers hold what a solve left.
class NlpStatisticsTest : public ::testing::Test {
 protected:
  // Each counter and timer gets a different value, so a statistic read from the wrong field shows
  // up. The times are binary fractions, which float holds exactly, so the tests can compare them
  // with EXPECT_EQ.
  void SetUp() override {
    ASSERT_NE(sub->timers, nullptr);
    sub->numIters = 11;
    sub->numLpIters = 13;
    sub->numFCEvals = 3;
    sub->numGAEvals = 4;
    sub->numHEvals = 5;
    sub->numHVEvals = 6;
    sub->timers->wallTotal[kWallSolve] = 1.5f;
    sub->timers->wallTotal[kWallFuncEval] = 0.25f;
    sub->timers->wallTotal[kWallGradEval] = 0.5f;
    sub->timers->wallTotal[kWallHessEval] = 0.125f;
  }
  ModelContext sub;
};

// The solve counts as linear and takes the 13 LP iterations; the 11 in numIters are ignored.
TEST_F(NlpStatisticsTest, ALinearProgramByTheActiveSetCountsAsOneLpSolve) {
  sub->problemClass = 1;
  sub->algorithmUsed = 3;
  const OmbrixNlpStatistics s(sub);
  EXPECT_EQ(s.lp_solves, 1);
  EXPECT_EQ(s.lp_iterations, 13);
  EXPECT_EQ(s.nlp_solves, 0);
  EXPECT_EQ(s.nlp_iterations, 0);
  EXPECT_EQ(s.solve_time, 1.5);
}

// The problem class is the same as in the test above, so the class alone does not make an LP
// solve: the algorithm decides here.
TEST_F(NlpStatisticsTest, OtherSolvesCountAsNonlinearWithTheirEvaluations) {
  sub->problemClass = 1;
  sub->algorithmUsed = 1;
  const OmbrixNlpStatistics s(sub);
  EXPECT_EQ(s.nlp_solves, 1);
  EXPECT_EQ(s.nlp_iterations, 11);
  EXPECT_EQ(s.lp_solves, 0);
  EXPECT_EQ(s.fc_evaluations, 3);
  EXPECT_EQ(s.ga_evaluations, 4);
  EXPECT_EQ(s.h_evaluations, 5);
  EXPECT_EQ(s.hv_evaluations, 6);
  EXPECT_EQ(s.fc_time, 0.25);
  EXPECT_EQ(s.ga_time, 0.5);
  EXPECT_EQ(s.h_time, 0.125);
}

// A node solve time of 2.5 replaces the 1.5 of the plain solve timer; the two are not added.
TEST_F(NlpStatisticsTest, ANestedSearchTakesItsNodeSolveTime) {
  sub->timers->wallTotal[kWallMipNodes] = 2.5f;
  EXPECT_EQ(OmbrixNlpStatistics(sub).solve_time, 2.5);
}

// Clearing the magic number makes the time getter return an error code, which the constructor
// turns into an exception naming the getter.
TEST_F(NlpStatisticsTest, AFailingSolveTimeGetterThrowsItsCode) {
  const int32_t magic = sub->magic;
  sub->magic = 0;
  try {
    OmbrixNlpStatistics s(sub);
    // This failure is not fatal on purpose of the flow: the function goes on and still reaches the
    // line that restores the magic number.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(),
                 "Error in OmbrixNlpStatistics; function: 'OB_get_solve_time_real'; nRC: '-516'.");
  }
  sub->magic = magic;
}

// Only fc_evaluations is set on both sides, giving 3 + 4 = 7; the other fields show that an unset
// one starts at zero.
TEST_F(NlpStatisticsTest, SumsAreWrittenOverWhatTheRootHeld) {
  OmbrixNlpStatistics a, b;
  a.nlp_solves = 2;
  a.fc_evaluations = 3;
  a.fc_time = 1.0;
  a.h_evaluations = 1;
  b.lp_solves = 4;
  b.lp_iterations = 9;
  b.fc_evaluations = 4;
  b.ga_time = 2.0;
  b.h_time = 0.5;
  b.hv_evaluations = 2;
  b.solve_time = 3.0;
  a.add(b);
  EXPECT_EQ(a.fc_evaluations, 7);
  // These old values must vanish: the write replaces them with 7 and 3.5 and does not add to them.
  sub->numFCEvals = 100;
  sub->timers->wallTotal[kWallAllEvals] = 100.0f;
  a.write_to_context(sub);
  EXPECT_EQ(sub->numFCEvals, 7);
  // Only the 2 nonlinear solves go here; the 4 LP solves have their own counter.
  EXPECT_EQ(sub->mipNumSolves, 2);
  EXPECT_EQ(sub->numLpSolves, 4);
  EXPECT_EQ(sub->numLpIters, 9);
  EXPECT_EQ(sub->numHEvals, 1);
  EXPECT_EQ(sub->numHVEvals, 2);
  EXPECT_EQ(sub->numMinorIters, 10);
  EXPECT_EQ(sub->timers->wallTotal[kWallMipNodes], 3.0f);
  // The sum of 1.0 for fc, 2.0 for ga and 0.5 for h.
  EXPECT_EQ(sub->timers->wallTotal[kWallAllEvals], 3.5f);  // no time of its own for HV
}

// Both ends belong to the range, and low must not exceed high, or the loop would check nothing.
struct CodeRange {
  int low, high;
  int feasible;    // 1 true, 0 false, -1 throws
  int conclusive;  // the same
};

class ReturnCodeTest : public ::testing::TestWithParam<CodeRange> {};

// With -1 expected, the call must throw a std::logic_error whose text contains the code. An
// exception of another type is not caught here and fails the test.
void expectClass(bool (*classify)(int), int code, int expected) {
  if (expected >= 0) {
    EXPECT_EQ(classify(code), expected == 1) << "code " << code;
    return;
  }
  try {
    classify(code);
    ADD_FAILURE() << "no exception for code " << code;
  } catch (const std::logic_error &e) {
    EXPECT_EQ(std::string(e.what()),
              "Unhandled return code after relaxation: '" + std::to_string(code) + "'.");
  }
}

TEST_P(ReturnCodeTest, ClassifiesEveryCodeOfTheRange) {
  const CodeRange &r = GetParam();
  for (int code = r.low; code <= r.high; ++code) {
    expectClass(ombrix::is_feasible_return_code, code, r.feasible);
    expectClass(ombrix::is_conclusive_return_code, code, r.conclusive);
  }
}

// The rows cover all four pairs of answers, and the throwing rows probe the gaps between the known
// ranges, such as -519 between -518 and -520.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReturnCodeTest,
    ::testing::Values(CodeRange{0, 0, 1, 1}, CodeRange{-103, -100, 1, 1},
                      CodeRange{-205, -200, 0, 1}, CodeRange{-301, -300, 0, 1},
                      CodeRange{-402, -400, 1, 0}, CodeRange{-412, -410, 0, 0},
                      CodeRange{-518, -500, 0, 0}, CodeRange{-532, -520, 0, 0},
                      CodeRange{-600, -600, 0, 0}, CodeRange{-519, -519, -1, -1},
                      CodeRange{-403, -403, -1, -1}, CodeRange{-409, -403, -1, -1},
                      CodeRange{-413, -413, -1, -1}, CodeRange{-533, -533, -1, -1},
                      CodeRange{-99, -1, -1, -1}, CodeRange{1, 1, -1, -1}),
    [](const ::testing::TestParamInfo<CodeRange> &info) {
      // Test names may not contain a minus sign, so the sign is spelled out: -103 to -100 becomes
      // Minus103ToMinus100, and 0 becomes 0To0.
      auto word = [](int code) {
        return (code > 0 ? "Plus" : code < 0 ? "Minus" : "") + std::to_string(code < 0 ? -code : code);
      };
      return word(info.param.low) + "To" + word(info.param.high);
    });

}  // namespace
