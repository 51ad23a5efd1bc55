// MIPLIB files against their published optima under the automatic settings: no bound of the
// search lies above the optimum (the root's, or the final one), no root cut of the row store
// cuts off the optimal point the search ends at, and a search that says optimal ends there.
// Each cut line of the statistics counts no more cuts added than computed.
// blend2 is searched only at its root: its interior-point root solve stops short of the
// relaxation's optimum, far above the optimum of the integer problem.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/test_hooks.h"
#include "mip/lincons_store.h"
#include "mip/minlp.h"
#include "mip/tree_search.h"
#include "ombrix.h"
#include "support/model_support.h"

namespace miplib_optima {

struct StoredRow {
  std::vector<int32_t> cols;
  std::vector<double> values;
  double lo;
  double up;
};

// The root rows of the store as the search starts, copied before the search runs.
std::vector<StoredRow> rootRows;

int searchKeepingRootRows(OBX_context *ctx) {
  rootRows.clear();
  const MINLPlinCons *store = ctx->minlp != nullptr ? ctx->minlp->linCons : nullptr;
  for (int32_t slot = 0; store != nullptr && slot < MINLPlinConsNumRows(store); ++slot) {
    const MINLPlinConsRow *row = MINLPlinConsGetRow(store, slot);
    if (row == nullptr || MINLPlinConsRowIsRemoved(row) || MINLPlinConsRowGetCount(row) < 0)
      continue;
    StoredRow copy;
    const int64_t start = MINLPlinConsRowGetStart(row);
    for (int32_t k = 0; k < MINLPlinConsRowGetCount(row); ++k) {
      copy.cols.push_back(store->colIdx[start + k]);
      copy.values.push_back(store->values[start + k]);
    }
    copy.lo = store->loBnds[MINLPlinConsRowGetRow(row)];
    copy.up = store->upBnds[MINLPlinConsRowGetRow(row)];
    rootRows.push_back(copy);
  }
  return run_minlp_tree_search(ctx, ctx->minlp->linCons);
}

struct MiplibCase {
  const char *name;
  double optimum;  // published
  int maxNodes;    // 0: the whole search
};

class PublishedOptimum : public ::testing::TestWithParam<MiplibCase> {
 protected:
  void SetUp() override { testHooks.mipTreeSearch = searchKeepingRootRows; }
  void TearDown() override { testHooks.mipTreeSearch = nullptr; }
};

TEST_P(PublishedOptimum, NoBoundAboveItNoCutOffIt) {
  const MiplibCase &c = GetParam();
  ModelContext h;
  const std::string file = std::string(OMBRIX_TEST_DATA_DIR "/") + c.name + ".mps";
  ASSERT_EQ(OB_load_mps_file(h, file.c_str()), 0) << h.takeOutput();
  setInt(h, "mip_numthreads", 1);
  if (c.maxNodes > 0) setInt(h, "mip_maxnodes", c.maxNodes);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  const double tol = 1e-6 * std::max(1.0, std::fabs(c.optimum));
  double bound = 0.0;
  ASSERT_EQ(OB_get_mip_relaxation_bnd(h, &bound), 0);
  EXPECT_LE(bound, c.optimum + tol) << out;
  const std::regex cutLine("\n[A-Za-z -]+ cuts +=  ([0-9]+) / ([0-9]+)\n");
  int lines = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), cutLine);
       it != std::sregex_iterator(); ++it, ++lines)
    EXPECT_LE(std::stoi((*it)[2]), std::stoi((*it)[1])) << (*it)[0];
  EXPECT_GT(lines, 0) << out;
  if (c.maxNodes > 0) return;
  ASSERT_EQ(rc, 0) << out;
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, c.optimum, tol);
  std::vector<double> x(static_cast<size_t>(h->app_n));
  ASSERT_EQ(OB_get_mip_incumbent_x(h, x.data()), 0);
  ASSERT_FALSE(rootRows.empty());
  for (size_t r = 0; r < rootRows.size(); ++r) {
    const StoredRow &row = rootRows[r];
    double activity = 0.0;
    for (size_t k = 0; k < row.cols.size(); ++k) activity += row.values[k] * x[row.cols[k]];
    EXPECT_GE(activity, row.lo - 1e-6 * std::max(1.0, std::fabs(row.lo))) << "row " << r;
    EXPECT_LE(activity, row.up + 1e-6 * std::max(1.0, std::fabs(row.up))) << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PublishedOptimum,
                         ::testing::Values(MiplibCase{"blend2", 7.598985, 1},
                                           MiplibCase{"lseu", 1120.0, 0},
                                           MiplibCase{"p0033", 3089.0, 0}),
                         [](const ::testing::TestParamInfo<MiplibCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace miplib_optima

namespace miplib_optima {

int firstIncumbentNode = -1;

int recordFirstIncumbent(OB_context *ctx, const double *, const double *, void *) {
  double obj = 0.0;
  if (firstIncumbentNode < 0 && OB_get_mip_incumbent_obj(ctx, &obj) == 0)
    OB_get_mip_number_nodes(ctx, &firstIncumbentNode);
  return 0;
}

struct PumpCase {
  const char *name;
  int maxNodes;  // 0: the whole search
};

class FeasibilityPumpOnALinearRelaxation : public ::testing::TestWithParam<PumpCase> {};

// Without rounding, the pump of the first node finds the first incumbent there: its distance
// solves minimise the distance to the rounded point, not the relaxation's own objective again,
// and on gt2's general integers (no binaries) that distance counts |x_k - rounded_k| too.
TEST_P(FeasibilityPumpOnALinearRelaxation, FindsTheFirstIncumbentAtTheFirstNode) {
  const PumpCase &c = GetParam();
  ModelContext h;
  const std::string file = std::string(OMBRIX_TEST_DATA_DIR "/") + c.name + ".mps";
  ASSERT_EQ(OB_load_mps_file(h, file.c_str()), 0) << h.takeOutput();
  setInt(h, "mip_numthreads", 1);
  setInt(h, "mip_rounding", 0);
  if (c.maxNodes > 0) setInt(h, "mip_maxnodes", c.maxNodes);
  firstIncumbentNode = -1;
  ASSERT_EQ(OB_set_mip_node_callback(h, recordFirstIncumbent, nullptr), 0);
  const int rc = OB_solve(h);
  EXPECT_EQ(rc, c.maxNodes > 0 ? -406 : 0) << h.takeOutput();
  EXPECT_EQ(h->mip_heuristic_feaspump, 1);
  EXPECT_EQ(firstIncumbentNode, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, FeasibilityPumpOnALinearRelaxation,
                         ::testing::Values(PumpCase{"p0033", 0}, PumpCase{"gt2", 2}),
                         [](const ::testing::TestParamInfo<PumpCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace miplib_optima
