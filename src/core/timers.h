// CPU-time and wall-clock timer slots of a context, and the process memory probes.
#pragma once

#include <stdint.h>

constexpr int kNumCpuTimers = 6;
constexpr int kNumWallTimers = 50;

// Slot numbers fixed at the call sites (CPU slots and wall slots are separate ranges).
enum CpuTimerSlot : int {
  kCpuSolve = 0,
  kCpuMultistart = 1,
  kCpuMipSolve = 2,
  kCpuMultiAlg = 3,
  kCpuTuner = 4,
};
enum WallTimerSlot : int {
  kWallSolve = 0,
  kWallMultistart = 1,
  kWallFuncEval = 2,
  kWallGradEval = 3,
  kWallHessEval = 4,
  kWallAllEvals = 5,
  kWallMsStartEval = 6,
  kWallBlas = 8,
  kWallLinpack = 9,
  kWallSetup = 10,
  kWallNormalStep = 11,
  kWallTangentialStep = 12,
  kWallLsqMultipliers = 13,
  kWallAugAnalyze = 14,
  kWallAugFactor = 15,
  kWallAugSolve = 16,
  kWallKktAnalyze = 17,
  kWallKktFactor = 18,
  kWallKktSolve = 19,
  kWallLpSolve = 20,
  kWallEqpSolve = 21,
  kWallLineSearch = 22,
  kWallMipSolve = 23,
  kWallMipNodes = 24,
  kWallMipRoot = 25,
  kWallMipRelaxed = 26,
  kWallMipFixedInt = 27,
  kWallHqgMaster = 28,
  kWallHqgFeasibility = 29,
  kWallMipHeuristics = 30,
  kWallMipRounding = 31,
  kWallMipStrongBranch = 32,
  kWallMultiAlg = 33,
  kWallJacVec = 34,
  kWallJacTransVec = 35,
  kWallHessVec = 36,
  kWallTuner = 37,
  kWallIqpSolve = 38,
  kWallPresolve = 39,
  kWallJtjProduct = 40,
  kWallJtjPattern = 41,
  kWallAltAugAnalyze = 42,
  kWallAltAugFactor = 43,
  kWallAltAugSolve = 44,
  kWallModelLoad = 45,
  kWallInternalEval = 46,
  kWallConvexityCheck = 47,
  kWallAugForm = 48,
  kWallKktForm = 49,
};

struct TimerStart {
  int64_t seconds;
  int32_t microseconds;
};

struct TimerBlock {
  TimerStart cpuStart[kNumCpuTimers];
  TimerStart wallStart[kNumWallTimers];
  float cpuTotal[kNumCpuTimers];
  float wallTotal[kNumWallTimers];
};

// Process CPU time from the user and system parts; a microsecond sum above one million carries.
TimerStart cpuTimeFromUsage(int64_t userSeconds, int64_t userMicros, int64_t systemSeconds,
                            int64_t systemMicros);

void cpuTimerStart(TimerBlock *timers, int slot);
float cpuTimerElapsed(const TimerBlock *timers, int slot);
void cpuTimerStop(TimerBlock *timers, int slot);
void wallTimerStart(TimerBlock *timers, int slot);
float wallTimerElapsed(const TimerBlock *timers, int slot);
void wallTimerStop(TimerBlock *timers, int slot);

uint64_t residentMemoryBytes();
uint64_t residentMemoryMB();
uint64_t peakMemoryBytes();
uint64_t peakMemoryMB();
