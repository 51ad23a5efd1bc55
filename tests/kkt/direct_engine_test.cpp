// The engine behind linear solvers 6 to 8: the ordering its analysis uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kkt/direct_engine.h"
#include "kkt/kkt_test_support.h"
#include "support/context_fixture.h"

namespace {

struct OrderingCase {
  const char *name;
  int32_t requested;
  int32_t used;
};

class EngineOrdering : public ContextParamTest<OrderingCase> {};

// An automatic choice becomes SCOTCH (the installed library is built with it); an explicit
// ordering is kept. The factorization still gives the inertia of [H Aᵀ; A -D]: (3, 2, 0).
TEST_P(EngineOrdering, AnalysisUsesTheOrdering) {
  StoredSystem s = storedFromDense(5, {4, 1, 0, 1, 0,   //
                                       1, 3, 1, 0, 2,   //
                                       0, 1, 2, 1, -1,  //
                                       1, 0, 1, -1, 0,  //
                                       0, 2, -1, 0, -0.5});
  const DirectEngineSettings settings{GetParam().requested, -1.0, 0.0};
  DirectEngine *engine = nullptr;
  DirectEngineReport r = directEngineAnalyse(ctx, &engine, s.n,
                                             static_cast<int64_t>(s.values.size()),
                                             s.rowStart.data(), s.cols.data(), nullptr, settings);
  EXPECT_EQ(r.status, kDirectOk);
  EXPECT_EQ(r.ordering, GetParam().used);
  r = directEngineFactor(engine, s.values.data(), settings);
  EXPECT_EQ(r.status, kDirectOk);
  EXPECT_EQ(r.numNeg, 2);
  directEngineFree(&engine);
}

INSTANTIATE_TEST_SUITE_P(Orderings, EngineOrdering,
                         ::testing::Values(OrderingCase{"automatic", 7, 3},
                                           OrderingCase{"minimumDegree", 0, 0},
                                           OrderingCase{"scotch", 3, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
