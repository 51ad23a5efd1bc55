// Crossover start: which rows and bounds enter the initial working set (cap of n entries) and
// the initial LP radius from the inactive rows and bounds.
#include "activeset/crossover_start.h"

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/as_rows.h"

namespace {

template <class Base>
class CrossoverStartT : public ActiveSetFixtureT<Base> {
 protected:
  // p plus the constraint kinds and first rows, the internal multipliers (m, then n) and
  // zeroed working sets.
  void loadStart(const AsProblem &p, const std::vector<int32_t> &kinds,
                 const std::vector<int32_t> &conRow, const std::vector<double> &lambda) {
    this->load(p);
    OBX_context *c = this->ctx;
    this->copyInto(&c->conType, kinds);
    this->copyInto(&this->as->asConRow, conRow);
    this->copyInto(&c->lambda, lambda);
    this->copyInto(&this->as->asConWorkSet, std::vector<int32_t>(p.rowCon.size(), 7));
    this->copyInto(&this->as->asBndWorkSet, std::vector<int32_t>(p.lo.size(), 7));
  }
};

// Four variables (x0 free, x1 lower bound 0, x2 in [0, 10], x3 fixed at 2) and three
// constraints: an equality (row 0, x0 + x1), a lower-bounded one (row 1, x0) and a range (rows 2
// and 3, 2 x1 and -2 x1).
AsProblem fourVars(const std::vector<double> &con, double x1, double x2) {
  AsProblem p;
  p.lo = {-1e20, 0, 0, 2};
  p.up = {1e20, 1e20, 10, 2};
  p.bndType = {0, 1, 3, 4};
  p.x = {0, x1, x2, 2};
  p.grad = {0, 0, 0, 0};
  p.numEq = 1;
  p.rowCon = {0, 1, 2, 2};
  p.cType = {1, 1, 1};
  p.con = con;
  p.jacRows = {1, 2, 1, 3, 4};
  p.jacCols = {1, 1, 2, 2, 2};
  p.jacVals = {1, 1, 1, 2, -2};
  return p;
}

struct WorkSetCase {
  const char *name;
  std::vector<double> con;
  double x1, x2;
  std::vector<double> lambda;  // m constraints, then n bounds
  std::vector<int32_t> conWs, bndWs;
  int32_t size, eq, ineq, bnds;
  double stepNorm, radius;
};

class CrossoverStart : public CrossoverStartT<ActiveSetParamFixture<WorkSetCase>> {};

TEST_P(CrossoverStart, WorkingSetAndRadius) {
  const WorkSetCase &c = GetParam();
  loadStart(fourVars(c.con, c.x1, c.x2), {kConEqual, kConLower, kConRange}, {1, 2, 3},
            c.lambda);
  activeSetInitWorkingSet(ctx);
  EXPECT_EQ(std::vector<int32_t>(as->asConWorkSet, as->asConWorkSet + 4), c.conWs);
  EXPECT_EQ(std::vector<int32_t>(as->asBndWorkSet, as->asBndWorkSet + 4), c.bndWs);
  EXPECT_EQ(as->asWorkSetSize, c.size);
  EXPECT_EQ(as->asNumActiveEq, c.eq);
  EXPECT_EQ(as->asNumActiveIneq, c.ineq);
  EXPECT_EQ(as->asNumActiveBnds, c.bnds);
  EXPECT_DOUBLE_EQ(as->asRowNormSq[0], 2.0);
  EXPECT_DOUBLE_EQ(as->asRowNormSq[3], 4.0);
  as->asStepNorm = c.stepNorm;
  EXPECT_DOUBLE_EQ(activeSetInitialRadius(ctx), c.radius);
}

const std::vector<double> kNoMult(7, 0.0);

INSTANTIATE_TEST_SUITE_P(
    Crossover, CrossoverStart,
    ::testing::Values(
        // Rows 1, 2, 3 and x1, x2 stay out; the nearest is row 2 (0.9 * 0.5 / 4).
        WorkSetCase{"InactiveStayOut", {0, 1, 0.5, 2}, 1, 0.5, kNoMult,
                    {1, 0, 0, 0}, {0, 0, 0, -1}, 2, 1, 0, 1, 0, 0.1125},
        WorkSetCase{"StepMeasureFloorsTheRadius", {0, 1, 0.5, 2}, 1, 0.5, kNoMult,
                    {1, 0, 0, 0}, {0, 0, 0, -1}, 2, 1, 0, 1, 1, 1.2},
        // Near-active rows and bounds enter until n = 4 entries; x2 and x3 stay out, and the
        // fixed x3 puts no limit on the radius.
        WorkSetCase{"CapOfNEntries", {0, 1e-5, 3, 1e-5}, 1e-5, 9.99999, kNoMult,
                    {1, 2, 0, 3}, {0, -1, 0, 0}, 4, 1, 2, 1, 0, 0.9 * (10 - 9.99999)},
        WorkSetCase{"MultipliersKeepIn", {0, 1, 0.5, 2}, 1, 9.5, {0, 0.5, 0, 0, -0.1, 0.2, 0},
                    {1, 2, 0, 0}, {0, -1, 1, 0}, 4, 1, 1, 2, 0, 0.1125},
        WorkSetCase{"RangeTieTakesLowerRow", {0, 1, 1e-5, 1e-5}, 1, 0.5, kNoMult,
                    {1, 0, 2, 0}, {0, 0, 0, -1}, 3, 1, 1, 1, 0, 0.9 * 1e-5 / 4}),
    [](const ::testing::TestParamInfo<WorkSetCase> &i) { return std::string(i.param.name); });

// ---- Radius without limits ----

struct OpenCase {
  const char *name;
  double rowValue, stepNorm, radius;
};

class CrossoverOpenRadius : public CrossoverStartT<ActiveSetParamFixture<OpenCase>> {};

// One free variable: the equality row fills the working set; the inequality row without a
// gradient is left out and puts no limit on the step, whatever its value.
TEST_P(CrossoverOpenRadius, NoInactiveRowOrBound) {
  const OpenCase &c = GetParam();
  AsProblem p;
  p.lo = {-1e20};
  p.up = {1e20};
  p.bndType = {0};
  p.x = {0};
  p.grad = {0};
  p.numEq = 1;
  p.rowCon = {0, 1};
  p.cType = {1, 1};
  p.con = {0, c.rowValue};
  p.jacRows = {1};
  p.jacCols = {1};
  p.jacVals = {3};
  loadStart(p, {kConEqual, kConLower}, {1, 2}, {0, 0, 0});
  activeSetInitWorkingSet(ctx);
  ASSERT_EQ(as->asWorkSetSize, 1);
  EXPECT_EQ(as->asConWorkSet[1], 0);
  as->asStepNorm = c.stepNorm;
  EXPECT_DOUBLE_EQ(activeSetInitialRadius(ctx), c.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Crossover, CrossoverOpenRadius,
    ::testing::Values(OpenCase{"Ceiling", 5, 0, 1e12},
                      OpenCase{"ViolatedRowWithoutGradient", -5, 0, 1e12},
                      OpenCase{"LargeStepMeasure", 5, 1e13, 1.2e13}),
    [](const ::testing::TestParamInfo<OpenCase> &i) { return std::string(i.param.name); });

}  // namespace
