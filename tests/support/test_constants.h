// Values many tests spell out: the bound magnitude from which the library takes a bound as
// infinite (OBX_INFBOUND), the floating-point infinity (the tree search's bound of nothing
// found yet), a quiet NaN (an undefined value) and the machine epsilon of doubles, 2^-52.
#pragma once

#include <math.h>

constexpr double kInf = 1e20;
constexpr double kInfinity = INFINITY;
constexpr double kNan = NAN;
constexpr double kMachineEpsilon = 2.220446049250313e-16;
