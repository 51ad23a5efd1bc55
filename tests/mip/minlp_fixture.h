// A run record on a small problem of the older interface, for the tests of the log, the
// incumbent rule, the queries, the final report, the nodes and the tree. Variables lie in
// [0, 10] (binaries in [0, 1]); the rows are linear with the given coefficients.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/context_lock.h"
#include "core/problem_define.h"
#include "mip/minlp.h"
#include "support/context_fixture.h"

struct LinearRow {
  std::vector<int> vars;
  std::vector<double> coefs;
  double lo, up;
};

template <class Base>
class MinlpFixture : public ContextFixture<Base> {
 protected:
  void TearDown() override {
    MINLPfree(minlp);
    ContextFixture<Base>::TearDown();
  }

  // Defines the problem and creates the run record (minimising unless goal is 1).
  void define(const std::vector<int> &varTypes, const std::vector<LinearRow> &rows = {},
              int goal = 0) {
    OBX_context *ctx = this->ctx;
    const int n = static_cast<int>(varTypes.size());
    const int m = static_cast<int>(rows.size());
    std::vector<double> xLo(n, 0.0), xUp(n, 10.0), cLo, cUp;
    for (int j = 0; j < n; j++)
      if (varTypes[j] == OBX_VARTYPE_BINARY) xUp[j] = 1.0;
    std::vector<int> cType(m, 1), jacVars, jacCons;
    for (int r = 0; r < m; r++) {
      cLo.push_back(rows[r].lo);
      cUp.push_back(rows[r].up);
      for (size_t k = 0; k < rows[r].vars.size(); k++) {
        jacVars.push_back(rows[r].vars[k]);
        jacCons.push_back(r);
        jac.push_back(rows[r].coefs[k]);
      }
    }
    {
      ContextLock lock(ctx);
      ASSERT_EQ(initProblem(ctx, 1, n, goal, 1, 0, varTypes.data(), xLo.data(), xUp.data(), m,
                            cType.data(), nullptr, cLo.data(), cUp.data(),
                            static_cast<int64_t>(jac.size()), jacVars.data(), jacCons.data(), 0,
                            nullptr, nullptr, nullptr, nullptr),
                0);
    }
    for (size_t k = 0; k < jac.size(); k++) ctx->app_jac[k] = jac[k];
    minlp = MINLPcreate(ctx, 1, 1);
  }

  MINLPdata *minlp = nullptr;
  std::vector<double> jac;
};

using MinlpTest = MinlpFixture<::testing::Test>;
template <class Param>
using MinlpParamTest = MinlpFixture<::testing::TestWithParam<Param>>;
