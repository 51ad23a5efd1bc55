// A small problem of the older interface for the solve-driver tests, with its output captured:
// minimise (or maximise) x0 + x1 over 0 <= x <= 10 subject to x0 + x1 >= 1, quasi-Newton
// Hessian. The evaluation routines count their calls and can be made to fail.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/test_support.h"

// The user pointer of the solve: under the older interface it is also the output routine's.
struct Probe : OutputCapture {
  int fcCalls = 0;
  // Objective of function evaluation number call (1-based); NaN makes it undefined.
  std::function<double(int call, const double *x)> objective;
  std::vector<std::vector<double>> points;  // x of every function evaluation
  double gradientError = 0.0;               // added to the first gradient entry
  int stopAtCall = 0;                       // this function evaluation asks to stop (-504)
};

// A feasible start point of the problem (objective 3).
constexpr double kStart[2] = {1.0, 2.0};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Defines the problem; x0 NULL leaves the start point to the solve.
  void define(const double *x0, int objGoal = 0, bool gradients = true, int nnzJ = 2);
  int solve();
  int solve(double *xOut, double *lambdaOut, double *objOut);
  void setInt(const char *name, int value);
  void setDouble(const char *name, double value);

  Probe probe;
  OBX_context *ctx = nullptr;
  double x[2] = {0.0, 0.0};
  double lambda[3] = {0.0, 0.0, 0.0};
  double obj = 0.0;
};

// From now on the interior-point algorithm of a solve is its entry alone: barrierInit prepares
// the run, which then ends at once with the internal-error code -600 (status 5) and no message,
// so the context keeps exactly the state the entry prepared. The active-set algorithm is left
// alone. DriverTest::TearDown restores the real algorithm; other fixtures call
// useRealAlgorithms() in theirs.
void stopAfterBarrierEntry();
void useRealAlgorithms();

// Number of non-overlapping occurrences of part in text.
int countOf(const std::string &text, const std::string &part);
