// The differential test of the conic solves: seeded SOCPs with L2-norm rows, linear terms and
// linear rows, each solved under presolve on and off with the interior point and the active
// set, against the interior point at tight tolerances whose point is checked by the optimality
// conditions of the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/random_socp.h"

namespace {

constexpr unsigned kSeeds = 200;
// Share of seeds whose reference must settle and whose solve must agree, so that the test
// keeps its reach.
constexpr double kLeastShare = 0.95;

// The references of seeds 1 .. kSeeds, made once for all settings.
const std::vector<random_socp::Reference> &references() {
  static const std::vector<random_socp::Reference> all = [] {
    std::vector<random_socp::Reference> refs;
    for (unsigned seed = 1; seed <= kSeeds; seed++)
      refs.push_back(random_socp::reference(random_socp::makeModel(seed)));
    return refs;
  }();
  return all;
}

class SocpDifferential : public ::testing::TestWithParam<size_t> {};

TEST_P(SocpDifferential, AgreesWithTheCheckedReference) {
  const random_socp::Setting &setting = random_socp::settings()[GetParam()];
  unsigned settled = 0, agreed = 0;
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    const random_socp::Model model = random_socp::makeModel(seed);
    const random_socp::Reference &ref = references()[seed - 1];
    if (!ref.settled) continue;
    settled++;
    const random_socp::Outcome out = random_socp::checkSolve(model, ref, setting);
    EXPECT_NE(out.kind, random_socp::Outcome::kWrong) << out.text;
    if (out.kind == random_socp::Outcome::kAgree) agreed++;
  }
  EXPECT_GE(settled, kLeastShare * kSeeds);
  EXPECT_GE(agreed, kLeastShare * settled);
}

INSTANTIATE_TEST_SUITE_P(Settings, SocpDifferential,
                         ::testing::Range<size_t>(0, random_socp::settings().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                           return std::string(random_socp::settings()[info.param].name);
                         });

// The reference check fails a point that is feasible but not optimal, and one that is not
// feasible: min −x1 over a unit ball ‖(x0, x1)‖ ≤ 1 is optimal only at (0, 1).
TEST(SocpOptimalityCheck, RejectsAPointThatIsNotOptimal) {
  random_socp::Model model;
  model.n = 2;
  model.xLo = {-1e20, -1e20};
  model.xUp = {1e20, 1e20};
  model.cost = {0.0, -1.0};
  random_socp::NormRow ball;
  ball.nCoords = 2;
  ball.coords = {0, 1};
  ball.vars = {0, 1};
  ball.coefs = {1.0, 1.0};
  ball.constants = {0.0, 0.0};
  ball.up = 1.0;
  model.norms.push_back(ball);
  const double optimal[2] = {0.0, 1.0};
  const double onTheBoundary[2] = {0.6, 0.8};
  const double outside[2] = {0.0, 1.001};
  EXPECT_EQ(random_socp::checkOptimality(model, optimal, 1e-8), "");
  EXPECT_NE(random_socp::checkOptimality(model, onTheBoundary, 1e-8), "");
  EXPECT_NE(random_socp::checkOptimality(model, outside, 1e-8), "");
}

}  // namespace
