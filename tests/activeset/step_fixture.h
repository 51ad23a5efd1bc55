// A small active-set problem ready for the step computations: the step vectors allocated, the
// scalars of the set-up in place, a stored Hessian, and a working set with its factored
// augmented system.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/as_systems.h"
#include "activeset/working_set.h"
#include "core/error_exit.h"
#include "core/timers.h"
#include "kkt/linsolver.h"

template <class Base>
class StepFixtureT : public ActiveSetFixtureT<Base> {
 protected:
  void prepare(const AsProblem &p, int32_t linsolver = kLinsolverMa57) {
    OBX_context *c = this->ctx;
    this->load(p);
    ActiveSetState *a = this->as;
    c->workGrowthDivisor = 4;
    c->hessoptUsed = 1;
    c->penaltyParam = 1.0;
    c->opttol = 1e-6;
    a->asLinsolverId = linsolver;
    a->asActiveTol = 1e-8;
    a->asPenaltyMax = 1e20;
    a->asLpRadiusFactor = 0.8;
    a->asMaxPenaltyDecreases = 3;
    a->maxRadiusTrials = 5;
    a->steeringOn = 1;
    a->asInfeas = 0.0;
    for (size_t i = 0; i < p.con.size(); i++)
      a->asInfeas += static_cast<int32_t>(i) < p.numEq ? std::fabs(p.con[i])
                                                        : std::max(0.0, -p.con[i]);
    allocStepArrays(c, static_cast<int32_t>(p.x.size()));
    // The solve's clocks run (time limits are measured from their start).
    cpuTimerStart(c->timers, kCpuSolve);
    wallTimerStart(c->timers, kWallSolve);
    this->copyInto(&a->asConWorkSet, std::vector<int32_t>(p.rowCon.size() + 1, 0));
    this->copyInto(&a->asBndWorkSet, std::vector<int32_t>(p.x.size(), 0));
    this->copyInto(&a->asViolMarks, std::vector<int32_t>(p.rowCon.size() + 1, 0));
  }

  // Stored Hessian, 0-based upper-triangle coordinates.
  void setHessian(const std::vector<int32_t> &rows, const std::vector<int32_t> &cols,
                  const std::vector<double> &vals) {
    OBX_context *c = this->ctx;
    this->copyInto(&c->hess, vals);
    this->copyInto(&c->hessIndexRows, rows);
    this->copyInto(&c->hessIndexCols, cols);
    c->nnzH = static_cast<int64_t>(vals.size());
  }

  // Working set: per row its 1-based position or 0, per variable its bound mark; builds the
  // working-set matrix and factors the augmented system. Returns the exit code (0).
  int setWorkingSet(const std::vector<int32_t> &rowPos, const std::vector<int32_t> &bndMarks) {
    OBX_context *c = this->ctx;
    ActiveSetState *a = this->as;
    const int32_t n = c->n, rows = a->asNumRows;
    std::copy(rowPos.begin(), rowPos.end(), a->asConWorkSet);
    std::copy(bndMarks.begin(), bndMarks.end(), a->asBndWorkSet);
    a->asNumActiveEq = a->asNumActiveIneq = a->asNumActiveBnds = 0;
    for (int32_t i = 0; i < rows; i++)
      if (rowPos[static_cast<size_t>(i)] != 0)
        (i < c->numEqCons ? a->asNumActiveEq : a->asNumActiveIneq)++;
    for (int32_t m : bndMarks)
      if (m != 0) a->asNumActiveBnds++;
    a->asWorkSetSize = a->asNumActiveEq + a->asNumActiveIneq + a->asNumActiveBnds;
    const size_t cap = static_cast<size_t>(a->asJacNnzAlloc) + static_cast<size_t>(n) + 1;
    std::vector<int32_t> wr(cap), wc(cap);
    std::vector<double> wv(cap);
    const int64_t nnz = buildWorkingSetMatrix(
        n, rows, a->asNumActiveEq, a->asNumActiveIneq, a->asJacNnzAlloc, a->asJacRows,
        a->asJacCols, a->asJacVals, a->asConWorkSet, a->asBndWorkSet, wr.data(), wc.data(),
        wv.data());
    wr.resize(static_cast<size_t>(nnz));
    wc.resize(static_cast<size_t>(nnz));
    wv.resize(static_cast<size_t>(nnz));
    this->copyInto(&a->asWsJacRows, wr);
    this->copyInto(&a->asWsJacCols, wc);
    this->copyInto(&a->asWsJacVals, wv);
    a->asWsJacNnz = nnz;
    return guardedCall(c, [&] {
      int64_t ne = 0;
      formAugSystem(c, 0, n, a->asWorkSetSize, &ne, nnz, a->asWsJacVals, a->asWsJacRows,
                    a->asWsJacCols);
      factorAugSystem(c, 0);
      return 0;
    });
  }
};

using StepFixture = StepFixtureT<::testing::Test>;
template <class Param>
using StepParamFixture = StepFixtureT<::testing::TestWithParam<Param>>;

// n free variables at 0 without rows, gradient g.
inline AsProblem freeProblem(const std::vector<double> &g) {
  AsProblem p;
  const size_t n = g.size();
  p.lo.assign(n, -1e20);
  p.up.assign(n, 1e20);
  p.bndType.assign(n, 0);
  p.x.assign(n, 0.0);
  p.grad = g;
  return p;
}
