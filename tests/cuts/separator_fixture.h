// A context that serves as master and relaxation context of the separators, with every cut
// option off, the statistics records set up for the current mip_skipfactor, and a global pool
// for the round's cuts.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "cuts/linear_test_problem.h"
#include "cuts/separation.h"
#include "support/context_fixture.h"

template <class Base>
class SeparatorFixture : public ContextFixture<Base> {
 protected:
  void SetUp() override {
    ContextFixture<Base>::SetUp();
    OBX_context *ctx = this->ctx;
    ctx->mip_knapsack = ctx->mip_zerohalf = ctx->mip_clique = ctx->mip_mir = 0;
    ctx->mip_liftproject = 0;
    pool = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
  }
  void TearDown() override {
    poolDestroy(&pool);
    ContextFixture<Base>::TearDown();
  }
  // Loads the problem and sets the statistics records up for skipfactor.
  void load(const TestProblem &p, int32_t skipfactor) {
    loadTestProblem(this->ctx, p);
    this->ctx->mip_skipfactor = skipfactor;
    for (CUTSstats &s : this->ctx->cutStats) CUTSinitStats(this->ctx, &s);
  }
  // One round of the build's separators at x.
  int round(const std::vector<double> &x, int32_t isRoot, int32_t force) {
    return CUTSaddToNode(this->ctx, this->ctx, isRoot, pool, x.data(), nullptr, nullptr, force);
  }
  const CUTSstats &stats(int32_t index) const { return this->ctx->cutStats[index]; }
  // Coefficients of pool cut i by column (n columns).
  std::vector<double> cutRow(int32_t i, int32_t n) const {
    std::vector<double> row(n, 0.0);
    const int64_t *starts = poolGetStarts(pool);
    for (int64_t k = starts[i]; k < starts[i + 1]; k++)
      row[poolGetIndices(pool)[k]] += poolGetValues(pool)[k];
    return row;
  }

  CUTSpool *pool = nullptr;
};

// A case of the skip rule of option mip_skipfactor (force: run regardless): the calls, counted
// from 1, in which a separator runs.
struct SkipCase {
  const char *name;
  int32_t skipfactor;
  int32_t force;
  std::vector<int32_t> runs;
};

using SeparatorTest = SeparatorFixture<::testing::Test>;
template <class Param>
using SeparatorParamTest = SeparatorFixture<::testing::TestWithParam<Param>>;
