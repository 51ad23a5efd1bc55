// Objective attributes: goal, convexity property, constant term, scale factor and name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/model.h"
#include "api/solve.h"
#include "support/model_support.h"

namespace {

// The refused goal leaves inputError set, and a context in the error state refuses later calls, so
// the second half needs a context of its own.
TEST(Objective, BadGoalIsRefusedAndGoalStillSettableAfterSolve) {
  ModelContext h;
  EXPECT_EQ(OB_set_obj_goal(h, 2), -529);
  EXPECT_EQ(h.takeOutput(), "ERROR: Bad value for objective goal.\n");
  EXPECT_EQ(h->inputError, 1);

  ModelContext solved;
  solved.markSolved();
  EXPECT_EQ(OB_set_obj_goal(solved, 1), 0);
  EXPECT_EQ(solved->app_objGoal, 1);
}

// One call of OB_set_obj_property() on a context whose mark is preset.
struct ObjPropertyCase {
  const char *name;
  int value;
  // Mark in place before the call; a nonzero one shows whether the call overwrites it or leaves it
  // alone.
  int before;
  int expectedCode;
  // 1 stands for convex, -1 for concave and 0 for no mark.
  int expectedMark;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const ObjPropertyCase &c, std::ostream *os) { *os << c.name; }

class ObjectiveProperty : public ::testing::TestWithParam<ObjPropertyCase> {};

TEST_P(ObjectiveProperty, SetsConvexityMark) {
  const ObjPropertyCase &c = GetParam();
  ModelContext h;
  h->app_objFnType = c.before;
  EXPECT_EQ(OB_set_obj_property(h, c.value), c.expectedCode);
  EXPECT_EQ(h->app_objFnType, c.expectedMark);
  if (c.expectedCode != 0) {
    EXPECT_EQ(h.takeOutput(),
              "ERROR: Bad value for parameter objProperty passed to OB_set_obj_property().\n"
              "       The value of objProperty should be less than 127 and non-negative.\n");
  }
}

// The value is a set of bit flags: 1 is convex and 2 is concave. Thus 3 holds both and gives 1, 2
// replaces an earlier 1 with -1, and 4 holds neither, so the -1 stays. 127 has both low bits and
// is the largest value accepted; 128 and -1 are refused and leave the mark untouched.
INSTANTIATE_TEST_SUITE_P(
    Flags, ObjectiveProperty,
    ::testing::Values(ObjPropertyCase{"ConvexWinsOverConcave", 3, 0, 0, 1},
                      ObjPropertyCase{"Concave", 2, 1, 0, -1},
                      ObjPropertyCase{"HigherFlagLeavesMark", 4, -1, 0, -1},
                      ObjPropertyCase{"AllFlags", 127, 0, 0, 1},
                      ObjPropertyCase{"TooLarge", 128, 0, -529, 0},
                      ObjPropertyCase{"Negative", -1, 0, -529, 0}),
    [](const ::testing::TestParamInfo<ObjPropertyCase> &info) { return info.param.name; });

TEST(Objective, ConstantsAccumulateBeforeSolve) {
  ModelContext h;
  ASSERT_EQ(OB_add_obj_constant(h, 2.0), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 3.0), 0);
  EXPECT_EQ(*h->modelInstance->objConstant, 5.0);
  EXPECT_EQ(OB_add_obj_constant(h, NAN), -529);
  EXPECT_EQ(h.takeOutput(), "ERROR: Objective constant passed to OB_add_obj_constant() is undefined.\n");
}

// After a solve the constant in use stays 5. The change to 7 marks the old constant as deleted and
// records 7 as pending, and the later addition joins it: 7 + 1 = 8.
TEST(Objective, ConstantChangesAfterSolveWaitForTheNextSolve) {
  ModelContext h;
  ASSERT_EQ(OB_add_obj_constant(h, 5.0), 0);
  h.markSolved();
  EXPECT_EQ(OB_chg_obj_constant(h, 7.0), 0);
  EXPECT_EQ(OB_add_obj_constant(h, 1.0), 0);
  const ModelInstance *model = h->modelInstance;
  EXPECT_EQ(*model->objConstant, 5.0);
  EXPECT_EQ(*model->objConstantDeleted, 1);
  EXPECT_EQ(*model->objConstantChange, 8.0);
  EXPECT_EQ(OB_chg_obj_constant(h, INFINITY), -529);
  EXPECT_EQ(h.takeOutput(), "ERROR: Objective constant passed to OB_chg_obj_constant() is undefined.\n");
}

// The first application drops the 5 and puts in the pending 8. The deletion is pending in the same
// way until the second application brings the constant to 0.
TEST(Objective, PendingConstantChangesTakeEffectAtTheNextSolve) {
  ModelContext h;
  ModelInstance *model = h->modelInstance;
  ASSERT_EQ(OB_add_obj_constant(h, 5.0), 0);
  h.markSolved();
  ASSERT_EQ(OB_chg_obj_constant(h, 7.0), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 1.0), 0);
  applyConstantChanges(h, model);
  EXPECT_EQ(*model->objConstant, 8.0);
  ASSERT_EQ(OB_del_obj_constant(h), 0);
  applyConstantChanges(h, model);
  EXPECT_EQ(*model->objConstant, 0.0);
  applyConstantChanges(h, model);  // applied once
  EXPECT_EQ(*model->objConstant, 0.0);
}

// Unlike the goal, which may still be set after a solve, the property is fixed from then on.
TEST(Objective, PropertyRefusedAfterSolve) {
  ModelContext h;
  h.markSolved();
  EXPECT_EQ(OB_set_obj_property(h, 1), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_set_obj_property() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

// A factor of 0 is no error: the call returns 0 with a warning and falls back to 1.0, marked as
// not given. The infinite factor comes last because it sets inputError.
TEST(Objective, ScaleFactor) {
  ModelContext h;
  EXPECT_EQ(OB_set_obj_scaling(h, 0.0), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: objScaleFactor is non-positive.  The default scaling will be used.\n");
  EXPECT_EQ(h->app_objScaleFactor, 1.0);
  EXPECT_EQ(h->app_objScalingGiven, 0);
  EXPECT_EQ(OB_set_obj_scaling(h, 4.0), 0);
  EXPECT_EQ(h->app_objScaleFactor, 4.0);
  EXPECT_EQ(h->app_objScalingGiven, 1);
  EXPECT_EQ(OB_set_obj_scaling(h, INFINITY), -529);
  EXPECT_EQ(h.takeOutput(), "ERROR: objScaleFactor is undefined.\n");
  EXPECT_EQ(h->inputError, 1);
}

// A null name is accepted without marking names as given. The second real name must replace the
// first, and the comparison is by content, not by pointer.
TEST(Objective, NameIsReplacedAndNullIgnored) {
  ModelContext h;
  EXPECT_EQ(OB_set_obj_name(h, nullptr), 0);
  EXPECT_EQ(h->app_namesGiven, 0);
  EXPECT_EQ(h->app_objName, nullptr);
  ASSERT_EQ(OB_set_obj_name(h, "cost"), 0);
  ASSERT_EQ(OB_set_obj_name(h, "total cost"), 0);
  EXPECT_STREQ(h->app_objName, "total cost");
  EXPECT_EQ(h->app_namesGiven, 1);
}

}  // namespace
