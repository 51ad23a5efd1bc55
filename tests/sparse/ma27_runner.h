// Runs the MA27 phases on a coordinate matrix with arrays sized from the forecasts.
#pragma once

#include <algorithm>
#include <vector>

#include "sparse/ma27.h"
#include "sparse_test_util.h"

// Carries one matrix through MA27AD, MA27BD and MA27CD, each phase reading what the one before
// left in the members. analyse has to come first, because factor sizes A and IW from INFO and
// hands on IKEEP and NSTEPS; solve then reads the factors and MAXFRT. The matrix is held by
// reference and must outlive the run.
struct Ma27Run {
  const CooMatrix &m;
  int64_t icntl[kMa27IcntlLength];
  double cntl[kMa27CntlLength];
  int64_t info[kMa27InfoLength] = {};
  std::vector<int64_t> ikeep, iw1, iw;
  std::vector<double> a;
  int64_t nsteps = 0, maxfrt = 0;
  double ops = 0.0;

  explicit Ma27Run(const CooMatrix &matrix) : m(matrix), ikeep(3 * matrix.n), iw1(2 * matrix.n) {
    MA27setControls(icntl, cntl);
    // Zero stream numbers silence the error and diagnostic printing.
    icntl[0] = icntl[1] = 0;
  }

  int64_t analyse(int64_t iflag = 0, int64_t liw = 0) {
    const int64_t n = m.n, nz = m.nz();
    // For n = 15 and nz = 71 this gives 142 + 45 + 1 = 188.
    if (liw == 0) liw = 2 * nz + 3 * n + 1;
    iw.assign(liw, 0);
    MA27AD(&n, &nz, m.row.data(), m.col.data(), iw.data(), &liw, ikeep.data(), iw1.data(), &nsteps,
           &iflag, icntl, cntl, info, &ops);
    return info[0];
  }

  // Factorizes with LA and LIW at a margin above the forecasts (or as given).
  int64_t factor(int64_t la = 0, int64_t liw = 0, OBX_context *ctx = nullptr, int32_t system = 0) {
    const int64_t n = m.n, nz = m.nz();
    if (la == 0) la = 2 * info[2] + n + nz + 10;
    if (liw == 0) liw = 2 * info[3] + nz + 10;
    a.assign(la, 0.0);
    std::copy(m.val.begin(), m.val.end(), a.begin());
    iw.assign(liw, 0);
    MA27BD(&n, &nz, m.row.data(), m.col.data(), a.data(), &la, iw.data(), &liw, ikeep.data(),
           &nsteps, &maxfrt, iw1.data(), icntl, cntl, info, ctx, system);
    return info[0];
  }

  std::vector<double> solve(std::vector<double> b) {
    const int64_t n = m.n, la = static_cast<int64_t>(a.size()),
                  liw = static_cast<int64_t>(iw.size());
    // At least one element, so that data() stays a usable pointer when MAXFRT is 0.
    std::vector<double> w(std::max<int64_t>(maxfrt, 1));
    std::vector<int64_t> work(std::max<int64_t>(nsteps, 1));
    MA27CD(&n, a.data(), &la, iw.data(), &liw, w.data(), &maxfrt, b.data(), work.data(), &nsteps,
           icntl, info);
    return b;
  }
};
