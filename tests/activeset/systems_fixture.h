// A context whose active-set record holds a working set for the augmented and KKT systems, with
// the active-set summary debug file at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/as_systems.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "kkt/linsolver.h"

struct SystemsFixture : ActiveSetParamFixture<int32_t> {
  // n variables; the working set given by (position, variable, value) entries of size mW.
  void setup(int32_t id, int32_t n, int32_t mW, const std::vector<int32_t> &wsRows,
             const std::vector<int32_t> &wsVars, const std::vector<double> &wsVals) {
    ctx->n = n;
    ctx->workGrowthDivisor = 4;
    as = activeSetState(ctx);
    as->asLinsolverId = id;
    as->asWorkSetSize = mW;
    copyInto(&as->asWsJacRows, wsRows);
    copyInto(&as->asWsJacCols, wsVars);
    copyInto(&as->asWsJacVals, wsVals);
    as->asWsJacNnz = static_cast<int64_t>(wsRows.size());
  }
  void formAndFactorAug() {
    int64_t ne = 0;
    ASSERT_EQ(guardedCall(ctx, [&] {
                formAugSystem(ctx, 0, ctx->n, as->asWorkSetSize, &ne, as->asWsJacNnz,
                              as->asWsJacVals, as->asWsJacRows, as->asWsJacCols);
                factorAugSystem(ctx, 0);
                return 0;
              }),
              0);
  }
  void openDebugFiles() {
    ctx->debug = 1;
    ctx->outlev = 1;
    setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
    ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  }
  std::string summaryDebugText() {
    fflush(ctx->asDebugFiles->files[kAsDebugSummary]);
    return readFile(dir.file("odbg_summAS.log"));
  }
  // Forms and factors K_K with the shift.
  void formAndFactorKkt(int32_t hessOnly, int32_t zeroBased, double shift) {
    ASSERT_EQ(guardedCall(ctx, [&] {
                formKktSystem(ctx, hessOnly, zeroBased, shift);
                factorKktSystem(ctx);
                return 0;
              }),
              0);
  }
  // Stores the internal Hessian (0-based upper-triangle coordinates).
  void setHessian(const std::vector<int32_t> &rows, const std::vector<int32_t> &cols,
                  const std::vector<double> &vals) {
    copyInto(&ctx->hess, vals);
    copyInto(&ctx->hessIndexRows, rows);
    copyInto(&ctx->hessIndexCols, cols);
    ctx->nnzH = static_cast<int64_t>(vals.size());
  }
  TempDir dir;
};

inline std::string codeName(const ::testing::TestParamInfo<int32_t> &info) {
  switch (info.param) {
    case kLinsolverMa27: return "Ma27";
    case kLinsolverMa57: return "Ma57";
    case kLinsolverPardiso: return "Pardiso";
    default: return "Qr";
  }
}

