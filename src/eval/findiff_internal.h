// What the finite-difference gradient shares with the threads of its parallel region.
#pragma once

#include <atomic>
#include <stdint.h>

#include "core/context.h"
#include "core/error_exit.h"

struct EvalCallback;

// One Jacobian (or residual-Jacobian) position of a variable and the row it belongs to.
struct FindiffEntry {
  int64_t pos;
  int32_t row;
};

// How an integer variable is stepped.
enum class IntegerStep { kCentral, kForwardUp, kForwardDown, kNone };

struct FindiffJob {
  OBX_context *ctx;
  EvalCallback *cb;  // NULL under the older interface
  const double *x;
  double *objGrad;
  double *jac;
  void *user;
  bool older;      // older interface: quotients are assigned, not added
  bool lsq;        // differencing residuals
  bool forward;    // forward mode for continuous variables
  bool incumbent;  // incumbent check for integer perturbations
  int32_t n;
  int32_t numValues;  // constraint or residual values per evaluation
  double f0;          // base objective part
  const double *c0;   // base values
  // Per-variable entry lists: variable i owns entries[varStart[i] .. varStart[i+1]-1], each
  // position once. objMark[i] (current interface) says the callback's gradient lists i.
  const int64_t *varStart;
  const FindiffEntry *entries;
  const int32_t *objMark;
  double *lagRow;   // Lagrangian values of the error test (n + 1), or NULL
  double *stepRow;  // steps used (n), or NULL
  double *bestX;
  double *bestObj;
  double *bestC;
  std::atomic<int32_t> stop{0};
  std::atomic<int32_t> evalError{0};
  RegionErrorFlag regionError;
};

// Body of the parallel region: every thread differences one contiguous block of variables.
void computeFinDiffGAWorker(FindiffJob *job);

// The step of an integer variable at x from its bounds.
IntegerStep integerStep(const OBX_context *ctx, int32_t i, const double *x);

// True for a variable that takes integer steps (nonzero type while mip_relaxable is 0).
bool isIntegerStepVariable(const OBX_context *ctx, int32_t i);

// The Lagrangian value of the error test from an objective part and values.
double findiffLagrangian(const FindiffJob *job, double f, const double *c);

// The incumbent check of a point with its objective and values (completed by the model's
// terms when addTerms is set), in the critical section best; work holds app_m values.
void findiffCheckIncumbent(FindiffJob *job, const double *point, double f, const double *c,
                           bool addTerms, double *work);
