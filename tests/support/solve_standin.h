// A stand-in for the solve drivers: while alive, OB_solve hands a model over to it instead of to
// OBX_solve or OBX_mip_solve. It records every hand-over and runs onSolve on the context.
#pragma once

#include <functional>
#include <vector>

#include "core/context.h"

class SolveStandIn {
 public:
  struct Call {
    int mip;
    bool contextArrays;  // x, lambda and obj were the context's own arrays
    bool callbackMode;   // evaluation status 0, no evaluation arrays, no user pointer
    bool mutexFree;      // the context mutex was not held
  };

  explicit SolveStandIn(int code = 0);
  ~SolveStandIn();
  SolveStandIn(const SolveStandIn &) = delete;
  SolveStandIn &operator=(const SolveStandIn &) = delete;

  std::vector<Call> calls;
  // Runs at the hand-over (before the code is returned).
  std::function<void(OBX_context *)> onSolve;
  // The code every hand-over returns (also stored as the context's return code).
  int code;
};
