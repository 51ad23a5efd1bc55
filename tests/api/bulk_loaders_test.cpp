// Bulk loaders: the model they build, the refusals (recorded or not) and out-of-memory exits.
#include <gtest/gtest.h>

#include <float.h>

#include "api/linear_store.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// min x0 + 2 x1 + 0 x2, x in [0, 10], 1 <= x0 + x1 <= 4, x1 - x2 = 0;
// QP: + 1.5 x0^2 + x0 x1; QCQP: constraint 0 gains 2 x2^2.
constexpr int kN = 3;
constexpr int kM = 2;
const double kObj[kN] = {1, 2, 0};
const double kXLo[kN] = {0, 0, 0};
const double kXUp[kN] = {10, 10, 10};
const double kCLo[kM] = {1, 0};
const double kCUp[kM] = {4, 0};
const int kJacCons[] = {0, 0, 1, 1};
const int kJacVars[] = {0, 1, 1, 2};
const double kJacCoefs[] = {1, 1, 1, -1};
const int kH1[] = {0, 0};
const int kH2[] = {0, 1};
const double kHCoefs[] = {1.5, 1};
const int kQCons[] = {0};
const int kQVars[] = {2};
const double kQCoefs[] = {2};

int loadLp(OB_context *ctx) {
  return OB_load_lp(ctx, kN, kObj, kXLo, kXUp, kM, kCLo, kCUp, 4, kJacCons, kJacVars, kJacCoefs);
}

int loadQcqp(OB_context *ctx) {
  return OB_load_qcqp(ctx, kN, kObj, kXLo, kXUp, kM, kCLo, kCUp, 4, kJacCons, kJacVars, kJacCoefs,
                      2, kH1, kH2, kHCoefs, 1, kQCons, kQVars, kQVars, kQCoefs);
}

TEST(BulkLoaderTest, QcqpLoadsEveryPart) {
  ModelContext h;
  ASSERT_EQ(loadQcqp(h), 0);
  const ModelSnapshot s = takeSnapshot(h);
  EXPECT_EQ(s.n, kN);
  EXPECT_EQ(s.m, kM);
  EXPECT_EQ(s.objGoal, 0);
  EXPECT_EQ(s.xUp, std::vector<double>(kXUp, kXUp + kN));
  EXPECT_EQ(s.cLo, std::vector<double>(kCLo, kCLo + kM));
  EXPECT_EQ(s.cUp, std::vector<double>(kCUp, kCUp + kM));
  EXPECT_EQ(s.objLinear, (std::map<int32_t, double>{{0, 1.0}, {1, 2.0}}));
  EXPECT_EQ(s.conLinear.size(), 4u);
  EXPECT_EQ(s.objQuadratic,
            (std::map<std::pair<int32_t, int32_t>, double>{{{0, 0}, 1.5}, {{0, 1}, 1.0}}));
  EXPECT_EQ(s.conQuadratic.at({0, 2, 2}), 2.0);
  // Every variable is passed to the objective, the zero coefficient included.
  EXPECT_EQ(h->modelInstance->linearStore->numObjTerms, kN);
}

TEST(BulkLoaderTest, QpWithoutQuadraticTermsEqualsLp) {
  ModelContext lp, qp;
  ASSERT_EQ(loadLp(lp), 0);
  ASSERT_EQ(OB_load_qp(qp, kN, kObj, kXLo, kXUp, kM, kCLo, kCUp, 4, kJacCons, kJacVars,
                       kJacCoefs, 0, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(compareSnapshots(takeSnapshot(lp), takeSnapshot(qp), 0.0), "");
}

TEST(BulkLoaderTest, NullBoundArraysKeepTheDefaults) {
  ModelContext h;
  ASSERT_EQ(OB_load_lp(h, kN, kObj, nullptr, kXUp, 0, nullptr, nullptr, 0, nullptr, nullptr,
                       nullptr),
            0);
  EXPECT_EQ(h->app_xLoBnds[0], -DBL_MAX);
  EXPECT_EQ(h->app_xUpBnds[0], 10.0);
  EXPECT_EQ(h->app_m, 0);
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  EXPECT_EQ(h->app_objGoal, 1);
  ModelContext empty;  // constraint arrays given for no constraints
  EXPECT_EQ(OB_load_lp(empty, kN, kObj, kXLo, kXUp, 0, kCLo, kCUp, 0, nullptr, nullptr, nullptr),
            0);
}

TEST(BulkLoaderTest, SecondLoadIsRefusedWithoutBlockingTheModel) {
  ModelContext h;
  ASSERT_EQ(loadLp(h), 0);
  h.takeOutput();
  EXPECT_EQ(loadLp(h), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The function OB_load_lp() can only be called on a newly created model.\n"
            "       This model already has variables or constraints.\n");
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(h->returnCode, 0);
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), 0);
  EXPECT_EQ(h->app_n, kN);
}

TEST(BulkLoaderTest, MissingConstraintBoundsAreRecordedSilently) {
  ModelContext h;
  EXPECT_EQ(OB_load_lp(h, kN, kObj, kXLo, kXUp, 2, nullptr, nullptr, 4, kJacCons, kJacVars,
                       kJacCoefs),
            -507);
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(h->app_n, kN);  // the variables added before stay
  EXPECT_EQ(h->app_m, 0);
  EXPECT_EQ(h->returnCode, -507);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), -515);
}

TEST(BulkLoaderTest, NullObjectiveFailsInTheObjectiveCall) {
  ModelContext h;
  EXPECT_EQ(OB_load_lp(h, kN, nullptr, kXLo, kXUp, kM, kCLo, kCUp, 4, kJacCons, kJacVars,
                       kJacCoefs),
            -517);
  EXPECT_NE(h.takeOutput().find("OB_add_obj_linear_struct"), std::string::npos);
}

TEST(BulkLoaderTest, SolvedContextIsRefused) {
  ModelContext h;
  h.markSolved();
  EXPECT_EQ(loadLp(h), -515);
  EXPECT_EQ(h->inputError, 1);
}

TEST(BulkLoaderTest, BadHandle) { EXPECT_EQ(loadLp(nullptr), -516); }

// Every allocation of a load may fail, also the index list made after nested calls returned:
// the load then ends with -503 and the context stays sound.
TEST(BulkLoaderTest, EachFailedAllocationEndsWithOutOfMemory) {
  long allocations;
  {
    ModelContext h;
    AllocationFailure none(-1);
    ASSERT_EQ(loadQcqp(h), 0);
    allocations = none.count();
  }
  ASSERT_GT(allocations, 5);
  for (long k = 0; k < allocations; k++) {
    SCOPED_TRACE(k);
    ModelContext h;
    AllocationFailure fail(k);
    EXPECT_EQ(loadQcqp(h), -503);
    EXPECT_EQ(h->returnCode, -503);
  }
}

// A load that ran out of memory part-way leaves the model refusing to solve, as a refused input
// does, instead of solving what it had added (rows missing, a wrong optimum).
TEST(BulkLoaderTest, LoadCutShortByMemoryRefusesToSolve) {
  long allocations;
  {
    ModelContext h;
    AllocationFailure none(-1);
    ASSERT_EQ(loadLp(h), 0);
    allocations = none.count();
  }
  for (long k = 0; k < allocations; k++) {
    SCOPED_TRACE(k);
    ModelContext h;
    {
      AllocationFailure fail(k, true);
      ASSERT_EQ(loadLp(h), -503);
    }
    EXPECT_EQ(OB_solve(h), -515);
  }
}

}  // namespace
