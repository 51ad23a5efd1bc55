// An unbounded MILP under every mixed-integer method: the solve ends with -300 and the
// unbounded EXIT text, never with an incumbent reported as optimal or at a node limit. The root
// relaxation is unbounded with the default objrange and with a small one.
#include <gtest/gtest.h>

#include <string>

#include "ombrix.h"
#include "support/model_support.h"

namespace {

// Bounds the runs that used to go on branching towards ever better integer points.
constexpr int kNodeLimit = 200;

struct UnboundedMipCase {
  const char *name;
  int mipMethod;
  double objrange;  // 0: the default
};

class UnboundedMip : public ::testing::TestWithParam<UnboundedMipCase> {};

TEST_P(UnboundedMip, EndsUnbounded) {
  const UnboundedMipCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(loadUnboundedModel(h, UnboundedKind::kMilp), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", p.mipMethod), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_maxnodes", kNodeLimit), 0);
  if (p.objrange > 0.0) {
    ASSERT_EQ(OB_set_double_param_by_name(h, "objrange", p.objrange), 0);
  }
  EXPECT_EQ(OB_solve(h), -300);
  EXPECT_NE(h.takeOutput().find("\nEXIT: Problem appears to be unbounded.\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, UnboundedMip,
    ::testing::Values(UnboundedMipCase{"TreeSearch", 1, 0.0},
                      UnboundedMipCase{"TreeSearchSmallObjrange", 1, 1e10},
                      UnboundedMipCase{"HybridQg", 2, 0.0},
                      UnboundedMipCase{"HybridQgSmallObjrange", 2, 1e10},
                      UnboundedMipCase{"Misqp", 3, 0.0},
                      UnboundedMipCase{"BranchAndBound", 4, 0.0},
                      UnboundedMipCase{"BranchAndBoundSmallObjrange", 4, 1e10}),
    [](const ::testing::TestParamInfo<UnboundedMipCase> &info) { return info.param.name; });

}  // namespace
