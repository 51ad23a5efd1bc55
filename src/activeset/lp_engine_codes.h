// Numbers shared by the LP engines and their callers: the values of option lp_solver and the
// parameter, control and attribute numbers of the run-time-loaded engines.
#pragma once

#include <stdint.h>

// Option lp_solver.
constexpr int32_t kLpSolverClp = 1;
constexpr int32_t kLpSolverCplex = 2;
constexpr int32_t kLpSolverXpress = 3;

// CPLEX parameter numbers, LP methods and the optimal status.
constexpr int kCpxParamDataCheck = 1056;
constexpr int kCpxParamItLimit = 1020;
constexpr int kCpxParamFeasTol = 1016;
constexpr int kCpxParamOptTol = 1014;
constexpr int kCpxParamLpMethod = 1062;
constexpr int kCpxPrimal = 1;
constexpr int kCpxDual = 2;
constexpr int kCpxOptimal = 1;

// XPRESS control and attribute numbers, the dual algorithm and the optimal LP status.
constexpr int kXprsOutputLog = 8035;
constexpr int kXprsDefaultAlg = 8023;
constexpr int kXprsLpIterLimit = 8007;
constexpr int kXprsFeasTol = 7003;
constexpr int kXprsOptTol = 7006;
constexpr int kXprsLpStatus = 1010;
constexpr int kXprsDualAlg = 2;
constexpr int64_t kXprsOptimal = 1;
