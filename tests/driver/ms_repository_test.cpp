// The multistart point repository: duplicates, replacement of the worst point and the points
// file, best point first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "driver/ms_repository.h"
#include "ombrix.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;

// The table fills this by position: {1, 1e-3, 2, 7} would be objective 1, feasibility error 1e-3,
// x = 2, from solve 7.
struct Offer {
  double obj;
  double feasAbs;
  double x;
  int solveNumber;
};

struct RepositoryCase {
  const char *name;
  int capacity;
  double tol;
  std::vector<Offer> offers;
  std::vector<int> listed;  // solve numbers in the file, best first
};

class Repository : public ::testing::TestWithParam<RepositoryCase> {
 protected:
  void SetUp() override {
    ctx_ = OBX_new();
    // The output directory is given with its trailing slash, so the points file lands in the
    // temporary directory where the test looks for it.
    setOwnedString(ctx_, &ctx_->outdir, (dir_.path() + "/").c_str());
  }
  void TearDown() override { OBX_free(&ctx_); }
  TempDir dir_;
  OBX_context *ctx_ = nullptr;
};

// Collects the solve numbers in file order. The search text is 19 characters long, so at + 19 is
// the first digit, and stoi stops at the end of the number.
std::vector<int> listedNumbers(const std::string &text) {
  std::vector<int> numbers;
  for (size_t at = text.find("localSolveNumber = "); at != std::string::npos;
       at = text.find("localSolveNumber = ", at + 1))
    numbers.push_back(std::stoi(text.substr(at + 19)));
  return numbers;
}

TEST_P(Repository, KeepsDistinctPointsBestFirst) {
  const RepositoryCase &c = GetParam();
  MultiStartRepository *r = msNewRepository(ctx_, c.capacity, 1, 0, 1, 1, c.tol);
  ASSERT_NE(r, nullptr);
  for (const Offer &o : c.offers) {
    const double x[1] = {o.x};
    const double lambda[2] = {0.5, -0.25};
    msRepositoryAdd(r, ctx_, x, lambda, 0, o.solveNumber, o.obj, o.feasAbs, 0.0, 1e-7, 1e-7);
  }
  // Read while the repository still exists: the file must be up to date after the last offer, not
  // only once the repository is freed.
  const std::string text = readFile(dir_.file("ombrix_mspoints.log"));
  EXPECT_EQ(listedNumbers(text), c.listed);
  if (!c.listed.empty()) {
    // rfind with position 0 can match only at the start, so this checks the exact header and the
    // beginning of the first point.
    EXPECT_EQ(text.rfind("// Ombrix 13.1.0 Multi-start Repository for feasible points.\n"
                         "// Each point contains information about the problem and the point.\n"
                         "// Points are sorted by objective value, from best to worst.\n\n"
                         "\n// Next feasible point.\nnumVars = 1\nnumCons = 1\n"
                         "objGoal = MINIMIZE\n",
                         0),
              0u);
    EXPECT_THAT(text, HasSubstr("lambda[1] =  -2.5000000000000000e-01\n"));
  }
  msFreeRepository(r);
}

// In the two near-repeat cases the values differ by 1e-9: tolerance 1e-6 drops the second point,
// tolerance 0 keeps both. When full, a newcomer that ties the worst on objective and feasibility
// error takes its place, so solve 3 displaces solve 2, while objective 5 against a worst of 2 is
// dropped.
const RepositoryCase kRepositoryCases[] = {
    {"OrderedByObjective", 3, 0.0, {{3, 0, 1, 1}, {1, 0, 2, 2}, {2, 0, 3, 3}}, {2, 3, 1}},
    {"EqualObjectiveByFeasibilityError", 3, 0.0, {{1, 1e-3, 1, 1}, {1, 1e-6, 2, 2}}, {2, 1}},
    {"RepeatWithinToleranceDropped", 3, 1e-6, {{1, 0, 1, 1}, {1 + 1e-9, 0, 1 + 1e-9, 2}}, {1}},
    {"ExactToleranceKeepsNearRepeat", 3, 0.0, {{1, 0, 1, 1}, {1 + 1e-9, 0, 1, 2}}, {1, 2}},
    {"FullReplacesWorstOnFullTie", 2, 0.0, {{1, 0, 1, 1}, {2, 0, 2, 2}, {2, 0, 3, 3}}, {1, 3}},
    {"FullDropsWorsePoint", 2, 0.0, {{1, 0, 1, 1}, {2, 0, 2, 2}, {5, 0, 3, 3}}, {1, 2}},
    {"FullReplacesWorstByBetter", 2, 0.0, {{1, 0, 1, 1}, {2, 0, 2, 2}, {0, 0, 3, 3}}, {3, 1}},
    {"ZeroCapacityKeepsNothing", 0, 0.0, {{1, 0, 1, 1}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Offers, Repository, ::testing::ValuesIn(kRepositoryCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A negative capacity, a zero fifth argument and a negative sixth each give NULL. Capacity 0 is
// not refused; the table above covers it as a repository that keeps nothing.
TEST(RepositoryRefusal, BadSizesGiveNoRepository) {
  OBX_context *ctx = OBX_new();
  EXPECT_EQ(msNewRepository(ctx, -1, 1, 0, 1, 0, 0.0), nullptr);
  EXPECT_EQ(msNewRepository(ctx, 1, 1, 0, 0, 0, 0.0), nullptr);
  EXPECT_EQ(msNewRepository(ctx, 1, 1, 0, 1, -1, 0.0), nullptr);
  OBX_free(&ctx);
}

}  // namespace
