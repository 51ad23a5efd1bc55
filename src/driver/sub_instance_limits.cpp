// Time-limit checks of the meta-solvers, read against the timer slots the master started.
#include "core/timers.h"
#include "driver/sub_instance.h"

namespace {

constexpr int kTimeLimitFeasible = -401;
constexpr int kTimeLimitInfeasible = -411;

// An elapsed time equal to the limit is already a hit, and the wall clock is read only when the
// CPU limit still holds. The feasible flag comes by reference because readRunFlag needs the shared
// variable itself for its atomic access.
int checkLimits(OBX_context *master, int cpuSlot, int wallSlot, double cpuLimit,
                double wallLimit, const int32_t &feasibleFlag) {
  const int32_t feasibleFound = readRunFlag(feasibleFlag);
  const TimerBlock *timers = master->timers;
  bool hit = static_cast<double>(cpuTimerElapsed(timers, cpuSlot)) >= cpuLimit;
  if (!hit) hit = static_cast<double>(wallTimerElapsed(timers, wallSlot)) >= wallLimit;
  if (!hit) return 0;
  // The flag is only raised here, never cleared, so a later check within the limits returns 0 but
  // leaves an earlier stop request standing.
  writeRunFlag(master->stopSubSolves, 1);
  return feasibleFound ? kTimeLimitFeasible : kTimeLimitInfeasible;
}

}  // namespace

int tunerCheckTimeLimit(OBX_context *master) {
  return checkLimits(master, kCpuTuner, kWallTuner, master->tuner_maxtime_cpu,
                     master->tuner_maxtime_real, master->tunerFeasibleFound);
}

int maCheckTimeLimit(OBX_context *master) {
  return checkLimits(master, kCpuMultiAlg, kWallMultiAlg, master->ma_maxtime_cpu,
                     master->ma_maxtime_real, master->maFeasibleFound);
}

int msCheckTimeLimit(OBX_context *master) {
  return checkLimits(master, kCpuMultistart, kWallMultistart, master->ms_maxtime_cpu,
                     master->ms_maxtime_real, master->msFeasibleFound);
}

// A kind that is neither tuner nor multi-algorithm is treated as multistart.
int metaCheckTimeLimit(OBX_context *master, int32_t kind) {
  if (kind == kOwnerTuner) return tunerCheckTimeLimit(master);
  if (kind == kOwnerMultiAlg) return maCheckTimeLimit(master);
  return msCheckTimeLimit(master);
}

// The result refers to the master's own field, so assigning through it changes the master's
// option.
int32_t &metaOutputOption(OBX_context *master, int32_t kind) {
  if (kind == kOwnerTuner) return master->tuner_outsub;
  if (kind == kOwnerMultiAlg) return master->ma_outsub;
  return master->ms_outsub;
}
