// Answers of the mixed-integer methods on small models through the current interface: models
// that once ended infeasible, "optimal" at a non-integral point or at the iteration limit, the
// tuner on a mixed-integer model, and the differential test against enumeration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mip/mip_test_model.h"
#include "mip/synthesis_model.h"
#include "support/random_mip.h"
#include "support/random_mip_run.h"
#include "support/test_constants.h"

// CoinUtils' presolve, run by Clp's initial dual solve, loses small arrays of two of its
// reductions on some of the generated models (implied free columns, doubleton rows); the leak
// checker of the sanitizer build is told so, and only so.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:implied_free_action::presolve\nleak:presolve_dupmajor\n";
}

namespace {

random_mip::Model binaryModel(int32_t n, int32_t goal) {
  random_mip::Model m;
  m.n = n;
  m.objGoal = goal;
  m.varTypes.assign(n, OBX_VARTYPE_BINARY);
  m.xLo.assign(n, 0.0);
  m.xUp.assign(n, 1.0);
  return m;
}

void addRow(random_mip::Model &m, std::vector<double> coefs, double lo, double up) {
  m.rows.insert(m.rows.end(), coefs.begin(), coefs.end());
  m.cLo.push_back(lo);
  m.cUp.push_back(up);
  m.m++;
}

// maximise 5 x0 - 2 x1 + 8 x2, -7 x1 + 3 x2 = 0, x binary: 5 at (1, 0, 0). The root's presolve
// reductions must not reach the re-solve after a cut round.
random_mip::Model equalityRowModel() {
  random_mip::Model m = binaryModel(3, 1);
  m.objLinear = {5, -2, 8};
  addRow(m, {0, -7, 3}, 0, 0);
  return m;
}

// A convex MIQP: minimise 3 x0 - x1 + 4 x2 - 4 x3 + 3 x4 + 2 x5 - 3 x6 - 2 x7 + 4 x6², x3 in
// [0, 2], x0 = x1 = -1, the others binary. Its relaxation has x6 = 3/8; the optimum is -12 with
// x6 = 0. The complementarity form of the binaries is satisfied by no point with x6 = 3/8.
random_mip::Model quadraticModel() {
  random_mip::Model m = binaryModel(8, 0);
  m.varTypes[0] = m.varTypes[1] = OBX_VARTYPE_INTEGER;
  m.xLo[0] = m.xUp[0] = m.xLo[1] = m.xUp[1] = -1;
  m.varTypes[3] = OBX_VARTYPE_CONTINUOUS;
  m.xUp[3] = 2;
  m.objLinear = {3, -1, 4, -4, 3, 2, -3, -2};
  m.quadVars1 = {6};
  m.quadVars2 = {6};
  m.quadCoefs = {4};
  addRow(m, {0, -3, 0, 2, 0, 0, -3, 0}, 3, kInf);
  addRow(m, {4, -1, 0, 0, 2, 0, 2, -4}, -kInf, 3);
  return m;
}

// min x0 + x1, a0 x0 + 2 x1 = 2 + a0, x binary: only (1, 1). Complementing x1 leaves the
// capacity 2 - (2 + a0) of the knapsack form, which computes to just under |a0|.
random_mip::Model twoBinaryEqualityModel(double a0) {
  random_mip::Model m = binaryModel(2, 0);
  m.objLinear = {1, 1};
  addRow(m, {a0, 2}, 2 + a0, 2 + a0);
  return m;
}

// maximise 9.04 x1 - 0.0001 x1² - 0.02 x1 x2 - x2², x0 and x2 binary, x1 integer in [-4, 4],
// -3 <= x0 <= 1, -1000 x2 <= -999, -x0 - x2 = -2: 35.0784 at (1, 4, 1). A point of the
// heuristic search at x1 = 3.9999 is 1e-3 worse.
random_mip::Model nearIntegerHeuristicModel() {
  random_mip::Model m = binaryModel(3, 1);
  m.varTypes[1] = OBX_VARTYPE_INTEGER;
  m.xLo[1] = -4;
  m.xUp[1] = 4;
  m.objLinear = {0, 9.04, 0};
  m.quadVars1 = {1, 1, 2};
  m.quadVars2 = {1, 2, 2};
  m.quadCoefs = {-0.0001, -0.02, -1};
  addRow(m, {1, 0, 0}, -3, 1);
  addRow(m, {0, 0, -1000}, -kInf, -999);
  addRow(m, {-1, 0, -1}, -2, -2);
  return m;
}

struct KnownCase {
  const char *name;
  random_mip::Model (*model)();
  int method;
  int threads;
  double value;
  int presolve = 1;
  double gapRel = 0.0;  // mip_opt_gap_rel; 0: the default
};

class KnownAnswer : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownAnswer, OptimalAtTheIntegerOptimum) {
  const KnownCase &c = GetParam();
  const random_mip::Model model = c.model();
  ModelContext h;
  ASSERT_EQ(random_mip::defineModel(h, model), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", c.method), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_numthreads", c.threads), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", c.presolve), 0);
  if (c.gapRel > 0.0) {
    ASSERT_EQ(OB_set_double_param_by_name(h, "mip_opt_gap_rel", c.gapRel), 0);
  }
  ASSERT_EQ(OB_solve(h), 0) << h.takeOutput();
  int status = 0;
  double value = 0.0;
  std::vector<double> x(model.n), lambda(model.n + model.m);
  ASSERT_EQ(OB_get_solution(h, &status, &value, x.data(), lambda.data()), 0);
  EXPECT_NEAR(value, c.value, 1e-6);  // integer data: the optimum is exact up to the solve's 1e-6
  for (int32_t j = 0; j < model.n; j++) {
    if (model.varTypes[j] == OBX_VARTYPE_CONTINUOUS) continue;
    EXPECT_NEAR(x[j], std::round(x[j]), 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Models, KnownAnswer,
    ::testing::Values(KnownCase{"EqualityRowAuto", equalityRowModel, 0, 1, 5.0},
                      KnownCase{"EqualityRowTreeFourThreads", equalityRowModel, 1, 4, 5.0},
                      KnownCase{"EqualityRowHqg", equalityRowModel, 2, 1, 5.0},
                      KnownCase{"EqualityRowBranchAndBound", equalityRowModel, 4, 1, 5.0},
                      KnownCase{"QuadraticTreeOneThread", quadraticModel, 1, 1, -12.0},
                      KnownCase{"QuadraticTreeFourThreads", quadraticModel, 1, 4, -12.0},
                      // Presolve of its root relaxation derives bounds of a continuous variable
                      // that cross at 0 by a rounding error of 1e-15.
                      KnownCase{"BoundsCrossingByRoundingError",
                                [] { return random_mip::makeModel(1137); }, 4, 1, -4.0},
                      // The first linearization of the objective has entries of 1e-15, after
                      // which the master LP was reported optimal at a wrong point.
                      KnownCase{"TinyLinearizationEntriesHqg",
                                [] { return random_mip::makeModel(2848); }, 2, 1, -3.0},
                      // Maximising with two continuous variables: rounding finds an incumbent
                      // early (-1.00009 to -1.00031, as the node solves end), and the node of the
                      // optimum -1 beats it by less than opttol_abs; a relative gap below that
                      // difference makes the node one to explore.
                      KnownCase{"NodeBeatsTheIncumbentByLessThanOpttolAbs",
                                [] { return random_mip::makeModel(20059); }, 4, 1, -1.0, 1, 1e-6},
                      // The capacity of the knapsack form, lost by cancellation, fixed x0 at 0.
                      KnownCase{"KnapsackCapacityByCancellationHqg",
                                [] { return twoBinaryEqualityModel(-0.005); }, 2, 1, 2.0},
                      KnownCase{"KnapsackCapacityByCancellationBranchAndBound",
                                [] { return twoBinaryEqualityModel(-0.005); }, 4, 1, 2.0},
                      KnownCase{"KnapsackCapacityByCancellationSmall",
                                [] { return twoBinaryEqualityModel(-0.001); }, 4, 1, 2.0},
                      KnownCase{"KnapsackCapacityByCancellationNoPresolve",
                                [] { return twoBinaryEqualityModel(-0.011); }, 4, 1, 2.0, 0},
                      KnownCase{"HeuristicPointNearlyIntegral", nearIntegerHeuristicModel, 4, 1,
                                35.0784, 0},
                      KnownCase{"HeuristicPointNearlyIntegralHqg", nearIntegerHeuristicModel, 2,
                                1, 35.0784, 0},
                      KnownCase{"HeuristicPointNearlyIntegralTree", nearIntegerHeuristicModel, 1,
                                1, 35.0784, 0},
                      KnownCase{"HeuristicPointNearlyIntegralTreeFourThreads",
                                nearIntegerHeuristicModel, 1, 4, 35.0784, 0},
                      // A node's interior-point solve, with presolve leaving one variable,
                      // stalled (-103) at an integral point of value -4.445 short of the node's
                      // optimum -5, and the node was closed with it.
                      KnownCase{"InteriorPointStallAtAQuadraticNodeAuto",
                                [] { return random_mip::makeModel(8693); }, 0, 1, -5.0},
                      KnownCase{"InteriorPointStallAtAQuadraticNodeTree",
                                [] { return random_mip::makeModel(8693); }, 1, 1, -5.0},
                      // The same at the root of an MILP: a leaf of value 1.50011 for 1.5.
                      KnownCase{"InteriorPointStallAtALinearRootAuto",
                                [] { return random_mip::makeModel(5532); }, 0, 1, 1.5},
                      KnownCase{"InteriorPointStallAtALinearRootTreeFourThreads",
                                [] { return random_mip::makeModel(5532); }, 1, 4, 1.5}),
    [](const ::testing::TestParamInfo<KnownCase> &info) { return std::string(info.param.name); });

// MISQP on the process-synthesis model converges to its optimum instead of cycling until a
// limit stops it.
TEST(MisqpAnswer, ProcessSynthesisReachesItsOptimum) {
  ModelContext h;
  synthesis::defineModel(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 200), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_GT(rc, -400) << out;  // no limit, no failure
  EXPECT_EQ(h->mipHaveIncumbent, 1);
  double value = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &value), 0);
  EXPECT_NEAR(value, synthesis::kOptimum, 1e-6);  // the optimum is given to 8 digits
}

// The tuner's runs of a mixed-integer model evaluate with the user pointer of their context.
TEST(TunerAnswer, TunesAMixedIntegerModel) {
  ModelContext h;
  defineSmallMilp(h);
  TempDir dir;
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", dir.path().c_str()), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "tuner", 1), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("Tuner was unable to find a locally optimal solution."), std::string::npos);
  double value = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &value), 0);
  EXPECT_NEAR(value, 1.0, 1e-6);  // x = (1, 0)
}

// Every setting solves each of the seeded models (bench/ runs thousands); each answer must match
// the enumeration.
constexpr unsigned kSuiteSeeds = 100;

class Differential : public ::testing::TestWithParam<size_t> {};

TEST_P(Differential, AgreesWithEnumeration) {
  const std::vector<random_mip::Setting> &settings = random_mip::settings();
  const size_t k = GetParam();
  for (unsigned seed = 1; seed <= kSuiteSeeds; seed++) {
    const random_mip::Model model = random_mip::makeModel(seed);
    const random_mip::Answer answer = random_mip::enumerate(model);
    ASSERT_EQ(answer.unsettled, 0) << model.describe();
    EXPECT_EQ(random_mip::checkSolve(model, answer, settings[k]), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, Differential,
                         ::testing::Range<size_t>(0, random_mip::settings().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                           return std::string(random_mip::settings()[info.param].name);
                         });

// Seeds of the long run that once disagreed, under the settings that did (within 1e-6, or the
// tolerance given). Seed 7736 with every separator on: the root's interior-point solve reached its iteration limit (-400) at an integral
// point of value 0.999954, which closed the root as a leaf; the optimum is 1.
struct SeedCase {
  const char *name;
  unsigned seed;
  const char *setting;
  double valueTol = 1e-6;
};

void PrintTo(const SeedCase &c, std::ostream *os) { *os << c.name; }

class DifferentialSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(DifferentialSeed, AgreesWithEnumeration) {
  const SeedCase &c = GetParam();
  const random_mip::Model model = random_mip::makeModel(c.seed);
  const random_mip::Answer answer = random_mip::enumerate(model);
  ASSERT_EQ(answer.unsettled, 0);
  int runs = 0;
  for (const random_mip::Setting &s : random_mip::settings()) {
    if (std::string(s.name) != c.setting) continue;
    EXPECT_EQ(random_mip::checkSolve(model, answer, s, c.valueTol), "");
    runs++;
  }
  EXPECT_EQ(runs, 1) << c.setting;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, DifferentialSeed,
    ::testing::Values(SeedCase{"IterationLimitAtAnIntegralRootAuto", 7736, "Auto1Cuts"},
                      SeedCase{"IterationLimitAtAnIntegralRootTree", 7736, "Tree4Cuts"},
                      // Flat quadratic objectives near the optimum (seed 1191: 2t - t² at t = 1,
                      // t at a bound): a point that meets the default opttol lies 4e-4 from it,
                      // 2e-7 off in value, as the feasibility pump's incumbent and the leaves
                      // did. With a gap of 1e-9 the stored points are finished tighter.
                      SeedCase{"FlatObjectiveIncumbentTree", 1191, "Tree1", 1e-8},
                      SeedCase{"FlatObjectiveIncumbentAuto", 1191, "Auto1Cuts", 1e-8},
                      SeedCase{"FlatObjectiveLeafTree", 16077, "Tree4", 1e-8},
                      SeedCase{"FlatObjectiveLeafAuto", 7704, "Auto1", 1e-8}),
    [](const ::testing::TestParamInfo<SeedCase> &info) { return std::string(info.param.name); });

}  // namespace
