// Processor identity and instruction-set features, read with the cpuid instruction.
#pragma once

#include <stdint.h>

#include "core/context.h"

// One per context (ctx->cpuInfo), made by the first thread set-up and released by OBX_free.
struct CpuInfo {
  char vendor[13];  // EBX, EDX, ECX of leaf 0
  char model[49];   // brand string of leaves 0x80000002..0x80000004
  int32_t cbwrBranch;  // reproducibility branch reported by the BLAS back end, capped at 10
  int32_t numProcessors;
  int32_t isIntel;
  int32_t isAMD;
  int32_t hyperThreaded;
  int32_t sse;
  int32_t sse2;
  int32_t sse3;
  int32_t sse41;
  int32_t sse42;
  int32_t avx;
  int32_t avx2;
};

struct CpuidRegisters {
  uint32_t eax;
  uint32_t ebx;
  uint32_t ecx;
  uint32_t edx;
};

// The registers of cpuid (leaf, subleaf); all zero for a leaf the processor does not implement.
CpuidRegisters readCpuid(uint32_t leaf, uint32_t subleaf);

// Fills every field but cbwrBranch; returns numProcessors.
int32_t fillCpuInfo(OBX_context *ctx, CpuInfo *info);

int isIntelCpu();
int isAmdCpu();

// Prints the processor description, every value read afresh.
void printCpuInfo(OBX_context *ctx);
