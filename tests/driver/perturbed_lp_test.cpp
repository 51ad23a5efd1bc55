// LP answers on models from real files: small Netlib models perturbed by a seed (coefficients,
// right-hand sides, row senses, bounds, objective entries), solved under a setting and compared
// with Clp's simplex on the same arrays.
#include <gtest/gtest.h>

#include <string>

#include "support/perturbed_lp.h"

namespace {

// Seeds of the longer run that once went wrong, each on its file alone (the seed then makes the
// same changes).
struct KnownCase {
  const char *file;
  long seed;
  const char *setting;
};

class PerturbedLpKnownSeeds : public ::testing::TestWithParam<KnownCase> {};

TEST_P(PerturbedLpKnownSeeds, AgreeWithClp) {
  const KnownCase &k = GetParam();
  perturbed_lp::Lp file;
  const std::string path = std::string(OMBRIX_TEST_DATA_DIR) + "/" + k.file;
  ASSERT_TRUE(perturbed_lp::readFile(path.c_str(), file));
  std::string what;
  const perturbed_lp::Lp lp = perturbed_lp::perturbedModel({file}, k.seed, &what);
  const perturbed_lp::Reference ref = perturbed_lp::reference(lp);
  ASSERT_NE(ref.verdict, perturbed_lp::kOther);
  for (const perturbed_lp::Setting &setting : perturbed_lp::settings()) {
    if (std::string(setting.name) != k.setting) continue;
    const perturbed_lp::Outcome o = perturbed_lp::solve(lp, setting);
    EXPECT_EQ(perturbed_lp::classify(ref, o, setting.compare), perturbed_lp::kAgree)
        << what << ": reference " << ref.value << ", code " << o.code << " at " << o.value;
  }
}

// perold's interior point stopped "optimal" 0.77 above the optimum: a stationarity residual of
// 4e-8, within the target, at entries of 5e4 (r·x = 0.89); a crossover now finishes such an LP.
INSTANTIATE_TEST_SUITE_P(Seeds, PerturbedLpKnownSeeds,
                         ::testing::Values(KnownCase{"netlib_perold.mps", 10162, "default"}),
                         [](const ::testing::TestParamInfo<KnownCase> &info) {
                           std::string name = info.param.file;
                           name = name.substr(7, name.find('.') - 7);
                           return name + "_" + std::to_string(info.param.seed) + "_" +
                                  info.param.setting;
                         });

// The check calls a feasible point of the wrong value wrong, and a false infeasibility claim.
TEST(PerturbedLpCheck, RejectsWrongAnswers) {
  perturbed_lp::Reference optimal{perturbed_lp::kOptimal, 2.0};
  perturbed_lp::Outcome o;
  o.code = 0;
  o.value = 2.0 + 1e-5;
  EXPECT_EQ(perturbed_lp::classify(optimal, o, 1e-6), perturbed_lp::kWrong);
  o.value = 2.0;
  o.violation = 1e-5;
  EXPECT_EQ(perturbed_lp::classify(optimal, o, 1e-6), perturbed_lp::kWrong);
  o.violation = 0.0;
  EXPECT_EQ(perturbed_lp::classify(optimal, o, 1e-6), perturbed_lp::kAgree);
  o.code = -202;
  EXPECT_EQ(perturbed_lp::classify(optimal, o, 1e-6), perturbed_lp::kWrong);
  perturbed_lp::Reference unbounded{perturbed_lp::kUnbounded, 0.0};
  EXPECT_EQ(perturbed_lp::classify(unbounded, o, 1e-6), perturbed_lp::kWrong);
  o.code = -301;
  EXPECT_EQ(perturbed_lp::classify(unbounded, o, 1e-6), perturbed_lp::kAgree);
}

}  // namespace
