/*
 * Compares elapsed CPU and wall-clock time with their limits; reaching either one exactly counts.
 */
#include "cuts/cut_time.h"

#include "core/timers.h"

bool CUTSmipTimeReached(const OBX_context *master) {
  return cpuTimerElapsed(master->timers, kCpuMipSolve) >= master->mip_maxtime_cpu ||
         wallTimerElapsed(master->timers, kWallMipSolve) >= master->mip_maxtime_real;
}
