// What the sub-runs of the meta-solvers (tuner, multi-algorithm run, multistart) share with
// their master: the link record handed to a sub-context as its user pointer, and the
// time-limit checks that every sub-solve obeys.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <atomic>

#include "core/context.h"

struct SubInstanceLink {
  OBX_context *master;  // first field: the evaluation code reads it from the user pointer
  FILE *runLogFile;     // per-run log file of the sub-solve in progress, or NULL
  int32_t ownerKind;    // the meta-solver: kOwnerMultistart, kOwnerMultiAlg or kOwnerTuner
};

// 0 while the meta-solver of the master is within its CPU and wall-clock limits; on a hit the
// master's stopSubSolves is set and the result is -401 (a sub-solve found a feasible point) or
// -411. The stop flag itself is not looked at.
int tunerCheckTimeLimit(OBX_context *master);
int maCheckTimeLimit(OBX_context *master);
int msCheckTimeLimit(OBX_context *master);
// The check of the meta-solver of owner kind kind (multistart, multi-algorithm run, tuner).
int metaCheckTimeLimit(OBX_context *master, int32_t kind);
// The per-run output option of that meta-solver in the master (ms_outsub, ma_outsub,
// tuner_outsub).
int32_t &metaOutputOption(OBX_context *master, int32_t kind);

// The stop flag and the feasible flags of a master are written and read by every worker of a
// meta-solver run: relaxed atomic access (a late reader at worst runs one more evaluation).
inline int32_t readRunFlag(const int32_t &flag) {
  return std::atomic_ref<int32_t>(const_cast<int32_t &>(flag)).load(std::memory_order_relaxed);
}
inline void writeRunFlag(int32_t &flag, int32_t value) {
  std::atomic_ref<int32_t>(flag).store(value, std::memory_order_relaxed);
}
