// Branching decisions: the checks of a variable decision in their order, the bounds it sets,
// sequences and GUB decisions, and the texts.
#include "tasks/branching_decision.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "core/memory.h"
#include "ombrix.h"
#include "tasks/rounding.h"
#include "support/model_support.h"

namespace {

using ombrix::BranchingDecisionGub;
using ombrix::BranchingDecisions;
using ombrix::BranchingDecisionVariable;
using ombrix::BranchingDecisionVariables;

BranchingDecisionVariable decision(int64_t j, double lo, double up) {
  BranchingDecisionVariable d;
  d.variable_ = j;
  d.branching_point_ = 0.5;
  d.lower_bound_ = lo;
  d.upper_bound_ = up;
  return d;
}

// Five variables with bounds [0, 1], [0, 5], [0, 1], [2, 5], [0, 5]; tightened bounds, when
// kept, equal the bounds except [1, 4] for variable 4 and [0, 5] for variable 3.
class DecisionContext {
 public:
  explicit DecisionContext(bool tight) {
    std::vector<int> index(5);
    EXPECT_EQ(OB_add_vars(h, 5, index.data()), 0);
    const std::vector<double> lo = {0, 0, 0, 2, 0}, up = {1, 5, 1, 5, 5};
    EXPECT_EQ(OB_set_var_lobnds_all(h, lo.data()), 0);
    EXPECT_EQ(OB_set_var_upbnds_all(h, up.data()), 0);
    if (!tight) return;
    allocDoubleArray(h, &h->app_xLoTight, 5);
    allocDoubleArray(h, &h->app_xUpTight, 5);
    // Variable 4 has its tightened range inside its bounds, so a lower bound of 0 passes against
    // [0, 5] and fails only against [1, 4]. Variable 3 goes the other way, its tightened lower
    // bound 0 lying below its bound 2, so a decision can equal the bounds and still raise the
    // tightened one.
    const std::vector<double> loTight = {0, 0, 0, 0, 1}, upTight = {1, 5, 1, 5, 4};
    for (int j = 0; j < 5; j++) {
      h->app_xLoTight[j] = loTight[j];
      h->app_xUpTight[j] = upTight[j];
    }
  }
  std::vector<double> lower() const { return {h->app_xLoBnds, h->app_xLoBnds + 5}; }
  std::vector<double> upper() const { return {h->app_xUpBnds, h->app_xUpBnds + 5}; }

  ModelContext h;
};

enum class Kind { OutOfRange, Logic };

// One refusal: the decision [lo, up] on var, applied to a DecisionContext built with tight, and
// the exception type and full message it must give. name becomes part of the test name, so it must
// be unique and alphanumeric.
struct RefusedCase {
  const char *name;
  bool tight;
  int64_t var;
  double lo, up;
  Kind kind;
  const char *message;
};

class RefusedDecisionTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDecisionTest, ThrowsBeforeChangingAnything) {
  const RefusedCase &c = GetParam();
  DecisionContext d(c.tight);
  const std::vector<double> lo = d.lower(), up = d.upper();
  std::string what;
  bool rightKind = false;
  // std::out_of_range derives from std::logic_error, so it has to be caught first, or a bad index
  // would be taken for Kind::Logic. If nothing is thrown, what stays empty and rightKind false,
  // and both expectations fail.
  try {
    decision(c.var, c.lo, c.up).apply(d.h);
  } catch (const std::out_of_range &e) {
    what = e.what();
    rightKind = c.kind == Kind::OutOfRange;
  } catch (const std::logic_error &e) {
    what = e.what();
    rightKind = c.kind == Kind::Logic;
  }
  EXPECT_EQ(what, c.message);
  EXPECT_TRUE(rightKind);
  EXPECT_EQ(d.lower(), lo);
  EXPECT_EQ(d.upper(), up);
}

// UpperNotInteger asks for [1, 2.5] on variable 1, which lies inside [0, 5], so only the
// integrality check can refuse it. UpperAboveTight asks for [2, 5] on variable 4, which meets the
// bound 5 but exceeds the tightened 4. The two useless cases repeat the current range [0, 1] of
// variable 2 exactly.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedDecisionTest,
    ::testing::Values(
        RefusedCase{"DefaultIndex", false, -1, 0, 1, Kind::OutOfRange,
                    "Variable index '-1' out of range [05]."},
        RefusedCase{"IndexN", false, 5, 0, 1, Kind::OutOfRange,
                    "Variable index '5' out of range [05]."},
        // The index is checked before the integrality of the bounds.
        RefusedCase{"IndexBeforeIntegrality", false, 7, 0.5, 1, Kind::OutOfRange,
                    "Variable index '7' out of range [05]."},
        RefusedCase{"LowerNotInteger", false, 2, 0.5, 1, Kind::Logic,
                    "New lower bound '0.500000' of variable '2' is not an integer."},
        RefusedCase{"UpperNotInteger", false, 1, 1, 2.5, Kind::Logic,
                    "New upper bound '2.500000' of variable '1' is not an integer."},
        RefusedCase{"LowerBelowBound", false, 3, 1, 5, Kind::Logic,
                    "New lower bound '1.000000' of variable '3' is strictly lesser than current "
                    "xLoBnd 2.000000."},
        RefusedCase{"LowerBelowTight", true, 4, 0, 3, Kind::Logic,
                    "New lower bound '0.000000' of variable '4' is strictly lesser than current "
                    "xLoTight 1.000000."},
        RefusedCase{"UpperAboveBound", false, 1, 1, 6, Kind::Logic,
                    "New upper bound '6.000000' of variable '1' is strictly greater than current "
                    "xUpBnd 5.000000."},
        RefusedCase{"UpperAboveTight", true, 4, 2, 5, Kind::Logic,
                    "New upper bound '5.000000' of variable '4' is strictly greater than current "
                    "xUpTight 4.000000."},
        RefusedCase{"Useless", false, 2, 0, 1, Kind::Logic,
                    "Useless branching decision on variable '2'. Bnds '[0.000000, 1.000000]'. New "
                    "bounds '[0.000000, 1.000000]'."},
        RefusedCase{"UselessWithTight", true, 2, 0, 1, Kind::Logic,
                    "Useless branching decision on variable '2'. Bnds '[0.000000, 1.000000]'. "
                    "Tight '[0.000000, 1.000000]'. New bounds '[0.000000, 1.000000]'."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BranchingDecisionVariableTest, SetsBothBoundsUnrounded) {
  DecisionContext d(false);
  // 1e-10 is within this tolerance, so 3 + 1e-10 counts as integral, yet the bound is stored as
  // given and not as 3.
  d.h->mip_integer_tol = 1e-8;
  decision(1, 3 + 1e-10, 5).apply(d.h);
  EXPECT_EQ(d.h->app_xLoBnds[1], 3 + 1e-10);
  EXPECT_EQ(d.h->app_xUpBnds[1], 5);
}

// Variable 3 has bounds [2, 5] but tightened bounds [0, 5]: raising the tightened lower bound
// alone is useful.
TEST(BranchingDecisionVariableTest, TighteningOnlyATightenedBoundIsUseful) {
  DecisionContext d(true);
  // The new bounds equal the current [2, 5], which would be refused as useless if the tightened
  // bounds were equal as well.
  decision(3, 2, 5).apply(d.h);
  EXPECT_EQ(d.h->app_xLoBnds[3], 2);
  EXPECT_EQ(d.h->app_xUpBnds[3], 5);
}

TEST(BranchingDecisionVariableTest, IntegralityIgnoresTheThreadsRoundingMode) {
  DecisionContext d(false);
  // Rounding upward would take 2 + 1e-10 to 3, almost 1 away, and the bound would be refused as
  // not an integer. apply is expected to leave the thread rounding to nearest, so the upward mode
  // does not reach later tests.
  std::fesetround(FE_UPWARD);
  decision(1, 2 + 1e-10, 5).apply(d.h);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(d.h->app_xLoBnds[1], 2 + 1e-10);
}

// nearbyint rounds in the SSE unit: a mode left there alone, with the x87 unit at nearest, is
// still replaced (2.5 goes to the even 2, not up to 3).
TEST(BranchingDecisionVariableTest, RoundingIgnoresAModeLeftInTheSseUnitOnly) {
  std::fesetround(FE_TONEAREST);
  const unsigned csr = _mm_getcsr();
  _mm_setcsr((csr & ~ombrix::kSseRoundingBits) | _MM_ROUND_UP);
  EXPECT_EQ(ombrix::round_nearest(2.5), 2.0);
  // Zero in these bits means nearest: round_nearest leaves that mode set and does not put the
  // upward one back.
  EXPECT_EQ(_mm_getcsr() & ombrix::kSseRoundingBits, 0u);
  _mm_setcsr(csr);
}

TEST(BranchingDecisionVariableTest, FailedLowerBoundCallThrows) {
  DecisionContext d(false);
  EXPECT_NE(OB_set_var_lobnd(d.h, 9, 0.0), 0);  // leaves the context's sticky error set
  try {
    // [1, 5] on variable 1 passes the checks against [0, 5], so the exception comes from the
    // failing setter. It is a runtime_error, apart from the logic_error of a refused decision.
    decision(1, 1, 5).apply(d.h);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to apply variable branching decision (OB_set_var_lobnd)");
  }
  EXPECT_EQ(d.h->app_xLoBnds[1], 0);
}

// Both bounds are set even when one does not change: an unchanged infinite upper bound passes
// the checks and is refused by the upper-bound call, after the lower bound was set.
TEST(BranchingDecisionVariableTest, SetsTheUnchangedBoundToo) {
  DecisionContext d(false);
  // Written straight into the array because the upper-bound call refuses this value. Raising the
  // lower bound from 0 to 1 keeps the decision from being useless.
  d.h->app_xUpBnds[1] = INFINITY;
  try {
    decision(1, 1, INFINITY).apply(d.h);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to apply variable branching decision (OB_set_var_upbnd)");
  }
  EXPECT_EQ(d.h->app_xLoBnds[1], 1);
}

TEST(BranchingDecisionVariablesTest, AppliesInOrderAndStopsAtTheFirstFailure) {
  DecisionContext d(false);
  BranchingDecisionVariables({decision(1, 2, 4), decision(4, 1, 5)}).apply(d.h);
  EXPECT_EQ(d.lower(), (std::vector<double>{0, 2, 0, 2, 1}));
  EXPECT_EQ(d.upper(), (std::vector<double>{1, 4, 1, 5, 5}));

  // Each decision is checked only when its turn comes, and nothing is rolled back: variable 0 is
  // already [1, 1] when 0.5 is refused for variable 2, and the third decision is not reached, so
  // variable 1 stays [2, 4]. A caller that catches the exception holds a partly applied sequence.
  EXPECT_THROW(
      BranchingDecisionVariables({decision(0, 1, 1), decision(2, 0.5, 1), decision(1, 3, 4)})
          .apply(d.h),
      std::logic_error);
  EXPECT_EQ(d.lower(), (std::vector<double>{1, 2, 0, 2, 1}));
  EXPECT_EQ(d.upper(), (std::vector<double>{1, 4, 1, 5, 5}));

  BranchingDecisionVariables({}).apply(d.h);
  EXPECT_EQ(d.lower(), (std::vector<double>{1, 2, 0, 2, 1}));
}

TEST(BranchingDecisionGubTest, SetsUpperBoundsToZeroWithoutChecks) {
  DecisionContext d(false);
  BranchingDecisionGub({3, 1}).apply(d.h);  // variable 3 gets bounds [2, 0]: not checked
  // Only upper bounds move, so variable 3 keeps its lower bound 2.
  EXPECT_EQ(d.lower(), (std::vector<double>{0, 0, 0, 2, 0}));
  EXPECT_EQ(d.upper(), (std::vector<double>{1, 0, 1, 0, 5}));
  BranchingDecisionGub({}).apply(d.h);
  EXPECT_EQ(d.upper(), (std::vector<double>{1, 0, 1, 0, 5}));
}

TEST(BranchingDecisionGubTest, StopsAtTheFirstFailingIndex) {
  DecisionContext d(false);
  try {
    // Index 7 fails in a model of five variables after variable 0 was set to 0; variable 2 is not
    // reached and keeps its upper bound 1.
    BranchingDecisionGub({0, 7, 2}).apply(d.h);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to apply GUB branching decision (OB_set_var_upbnd)");
  }
  EXPECT_EQ(d.upper(), (std::vector<double>{0, 5, 1, 5, 5}));
}

// An index beyond the interface's int range must not wrap onto a valid variable.
TEST(BranchingDecisionGubTest, HugeIndexFailsInsteadOfWrapping) {
  DecisionContext d(false);
  // 2^32 cut to 32 bits is 0, so plain narrowing would silently set the upper bound of variable 0
  // to 0, and the comparison below would find 0 instead of 1.
  EXPECT_THROW(BranchingDecisionGub({int64_t{1} << 32}).apply(d.h), std::runtime_error);
  EXPECT_EQ(d.upper(), (std::vector<double>{1, 5, 1, 5, 5}));
}

// The decision is held through its base class so that one test body covers the three types, and
// shared because gtest copies parameter values.
struct PrintCase {
  const char *name;
  std::shared_ptr<ombrix::AbstractBranchingDecision> decision;
  const char *text;
};

class DecisionPrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(DecisionPrintTest, Text) { EXPECT_EQ(GetParam().decision->print(), GetParam().text); }

// Printing takes no context and checks nothing, so variable 7 and the fractional bound -2.5 are
// fine here. Bounds keep six significant digits: 1234567 becomes 1.23457e+06.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecisionPrintTest,
    ::testing::Values(
        PrintCase{"Variable", std::make_shared<BranchingDecisionVariable>(decision(3, 0, 1)),
                  "(3,0,1)"},
        PrintCase{"LargeBound", std::make_shared<BranchingDecisionVariable>(decision(3, 2, 1e20)),
                  "(3,2,1e+20)"},
        PrintCase{"SixSignificantDigits",
                  std::make_shared<BranchingDecisionVariable>(decision(0, -2.5, 1234567)),
                  "(0,-2.5,1.23457e+06)"},
        PrintCase{"Sequence",
                  std::make_shared<BranchingDecisionVariables>(
                      std::vector<BranchingDecisionVariable>{decision(3, 0, 0), decision(7, 1, 1)}),
                  "((3,0,0)(7,1,1))"},
        PrintCase{
            "EmptySequence",
            std::make_shared<BranchingDecisionVariables>(std::vector<BranchingDecisionVariable>{}),
            "()"},
        PrintCase{"Gub", std::make_shared<BranchingDecisionGub>(std::vector<int64_t>{1, 2}), "()"},
        PrintCase{"EmptyGub", std::make_shared<BranchingDecisionGub>(std::vector<int64_t>{}),
                  "()"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
