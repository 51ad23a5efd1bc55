// Moving a point into its bounds with integer and binary variables rounded.
#include "activeset/point_projection.h"

#include <gtest/gtest.h>

#include "ombrix.h"

namespace {

struct ProjectionCase {
  const char *name;
  int type;
  double lo, up, x;
  // Expected return value of both calls, the one that only reports and the one that writes.
  bool changed;
  // Value of x after the writing call; it equals the starting x when changed is false.
  double moved;
};

class ProjectAndRound : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectAndRound, ReportsAndMoves) {
  const ProjectionCase &c = GetParam();
  const int32_t type = c.type;
  double x = c.x;
  // With 0 as second argument the point is only checked, so x must stay as it was; the next call
  // relies on that to start from the same value.
  EXPECT_EQ(projectAndRoundPoint(nullptr, 0, 1, &type, &c.lo, &c.up, &x), c.changed);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(projectAndRoundPoint(nullptr, 1, 1, &type, &c.lo, &c.up, &x), c.changed);
  EXPECT_EQ(x, c.moved);
}

constexpr int kCont = OBX_VARTYPE_CONTINUOUS;
constexpr int kInt = OBX_VARTYPE_INTEGER;
constexpr int kBin = OBX_VARTYPE_BINARY;

// Bounds outrank nearness: with bounds 2.3 to 5, 2.4 is nearer to 2, but 2 lies below the lower
// bound, so 3 is expected. Names become test suffixes and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectAndRound,
    ::testing::Values(ProjectionCase{"InsideContinuous", kCont, 0, 5, 2.5, false, 2.5},
                      ProjectionCase{"BelowLower", kCont, 0, 5, -1, true, 0},
                      ProjectionCase{"AboveUpper", kCont, 0, 5, 7, true, 5},
                      ProjectionCase{"IntegralInteger", kInt, 0, 5, 3, false, 3},
                      ProjectionCase{"NearerCeil", kInt, 0, 5, 2.7, true, 3},
                      ProjectionCase{"TieToFloor", kInt, 0, 5, 2.5, true, 2},
                      ProjectionCase{"FloorBelowLowerTakesCeil", kInt, 2.3, 5, 2.4, true, 3},
                      ProjectionCase{"CeilAboveUpperTakesFloor", kInt, 0, 2.6, 2.55, true, 2},
                      ProjectionCase{"BinaryAboveOne", kBin, 0, 1, 1.4, true, 1}),
    [](const ::testing::TestParamInfo<ProjectionCase> &info) { return info.param.name; });

}  // namespace
