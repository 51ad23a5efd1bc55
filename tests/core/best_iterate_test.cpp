// Saving and restoring the best point of a solve.
#include <gtest/gtest.h>

#include <vector>

#include "core/best_iterate.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// Checks that a point written by saveBestIterate comes back unchanged from restoreBestIterate. The
// fixture allocates the store in the context first, because saving does not allocate it. Arrays
// and the three scalars are handled separately: a null array is skipped in either direction, while
// the scalars are still recorded.
class BestIterateTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // lambda holds app_n + app_m = 3 entries, and the Jacobian app_nnzJ = 3 values.
    ctx->app_n = 2;
    ctx->app_m = 1;
    ctx->app_nnzJ = 3;
    allocDoubleArray(ctx, &ctx->bestX, 2);
    allocDoubleArray(ctx, &ctx->bestLambda, 3);
    allocDoubleArray(ctx, &ctx->bestC, 1);
    allocDoubleArray(ctx, &ctx->bestObjGrad, 2);
    allocDoubleArray(ctx, &ctx->bestJac, 3);
  }

  // One third and the extreme magnitudes would show any rounding or scaling on the way. Equality
  // does not tell -0.0 from 0.0, so that sign is not checked.
  std::vector<double> x{1.0 / 3.0, -2.5}, lambda{0.1, -7.25, 1e-300}, c{3.5},
      objGrad{6.0, -0.0}, jac{1.0, 2.0, 1e300};
};

TEST_F(BestIterateTest, RestoreReturnsExactlyWhatWasSaved) {
  saveBestIterate(ctx, x.data(), lambda.data(), c.data(), objGrad.data(), jac.data(), 1e-7,
                  2.5e-3, -41.75);
  std::vector<double> x2(2, 9.0), lambda2(3, 9.0), c2(1, 9.0), objGrad2(2, 9.0), jac2(3, 9.0);
  double feas = 0.0, opt = 0.0, obj = 0.0;
  restoreBestIterate(ctx, &feas, &opt, &obj, x2.data(), lambda2.data(), c2.data(),
                     objGrad2.data(), jac2.data());
  EXPECT_EQ(x2, x);
  EXPECT_EQ(lambda2, lambda);
  EXPECT_EQ(c2, c);
  EXPECT_EQ(objGrad2, objGrad);
  EXPECT_EQ(jac2, jac);
  EXPECT_EQ(feas, 1e-7);
  EXPECT_EQ(opt, 2.5e-3);
  EXPECT_EQ(obj, -41.75);
}

TEST_F(BestIterateTest, NullArraysAreSkipped) {
  saveBestIterate(ctx, x.data(), lambda.data(), c.data(), objGrad.data(), jac.data(), 1.0, 2.0,
                  3.0);
  std::vector<double> x2{-1.0, -1.0};
  // Only x and the scalars are replaced, so the store now mixes two saves.
  saveBestIterate(ctx, x2.data(), nullptr, nullptr, nullptr, nullptr, 4.0, 5.0, 6.0);
  std::vector<double> c2{0.0};
  double feas = 0.0, opt = 0.0, obj = 0.0;
  restoreBestIterate(ctx, &feas, &opt, &obj, nullptr, nullptr, c2.data(), nullptr, nullptr);
  EXPECT_EQ(c2, c);  // not overwritten by the second save
  EXPECT_EQ(ctx->bestX[0], -1.0);
  EXPECT_EQ(ctx->bestLambda[1], -7.25);
  EXPECT_EQ(feas, 4.0);
  EXPECT_EQ(opt, 5.0);
  EXPECT_EQ(obj, 6.0);
}

TEST_F(ContextTest, SaveWithoutTheStoreLeavesItUnallocated) {
  ctx->app_n = 1;
  const double x = 2.0;
  saveBestIterate(ctx, &x, nullptr, nullptr, nullptr, nullptr, 0.5, 0.25, 1.0);
  // A null store is skipped, yet the error is still recorded.
  EXPECT_EQ(ctx->bestX, nullptr);
  EXPECT_EQ(ctx->bestFeasError, 0.5);
}

}  // namespace
