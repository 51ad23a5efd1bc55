// Processor identity and instruction-set features from the cpuid instruction.
#include "core/cpu_info.h"

#include <cpuid.h>
#include <omp.h>
#include <string.h>

#include "core/log.h"

namespace {

// The last third of "GenuineIntel" and of "AuthenticAMD" as ECX of leaf 0 holds them.
constexpr uint32_t kIntelEcx = 0x6c65746e;  // "ntel"
constexpr uint32_t kAmdEcx = 0x444d4163;    // "cAMD"

constexpr uint32_t kBrandFirstLeaf = 0x80000002;
constexpr int kBrandLeaves = 3;

// Leaf 1 EDX and ECX bits, leaf 7 EBX bit.
constexpr int kEdxSse = 25;
constexpr int kEdxSse2 = 26;
constexpr int kEdxHyperThreading = 28;
constexpr int kEcxSse3 = 0;
constexpr int kEcxSse41 = 19;
constexpr int kEcxSse42 = 20;
constexpr int kEcxAvx = 28;
constexpr int kEbxAvx2 = 5;

int32_t bit(uint32_t reg, int position) { return static_cast<int32_t>((reg >> position) & 1u); }

void readVendor(char vendor[13]) {
  const CpuidRegisters r = readCpuid(0, 0);
  memcpy(vendor, &r.ebx, 4);
  memcpy(vendor + 4, &r.edx, 4);
  memcpy(vendor + 8, &r.ecx, 4);
  vendor[12] = '\0';
}

void readModel(char model[49]) {
  for (int k = 0; k < kBrandLeaves; k++) {
    const CpuidRegisters r = readCpuid(kBrandFirstLeaf + k, 0);
    memcpy(model + 16 * k, &r.eax, 4);
    memcpy(model + 16 * k + 4, &r.ebx, 4);
    memcpy(model + 16 * k + 8, &r.ecx, 4);
    memcpy(model + 16 * k + 12, &r.edx, 4);
  }
  model[48] = '\0';
}

// Every field but cbwrBranch and numProcessors.
void readFeatures(CpuInfo *info) {
  readVendor(info->vendor);
  readModel(info->model);
  info->isIntel = isIntelCpu();
  info->isAMD = isAmdCpu();
  const CpuidRegisters leaf1 = readCpuid(1, 0);
  info->hyperThreaded = bit(leaf1.edx, kEdxHyperThreading);
  info->sse = bit(leaf1.edx, kEdxSse);
  info->sse2 = bit(leaf1.edx, kEdxSse2);
  info->sse3 = bit(leaf1.ecx, kEcxSse3);
  info->sse41 = bit(leaf1.ecx, kEcxSse41);
  info->sse42 = bit(leaf1.ecx, kEcxSse42);
  info->avx = bit(leaf1.ecx, kEcxAvx);
  info->avx2 = bit(readCpuid(7, 0).ebx, kEbxAvx2);
}

// The processor does not change under a running process, and cpuid is slow where it traps to a
// hypervisor: the features are read once per process, not at every solve.
const CpuInfo &processorFeatures() {
  static const CpuInfo features = [] {
    CpuInfo info{};
    readFeatures(&info);
    return info;
  }();
  return features;
}

}  // namespace

CpuidRegisters readCpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegisters r{0, 0, 0, 0};
  // Checks the highest leaf of the range first, so an absent leaf reads as zeros.
  if (!__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx)) return {0, 0, 0, 0};
  return r;
}

int32_t fillCpuInfo(OBX_context * /*ctx*/, CpuInfo *info) {
  const int32_t branch = info->cbwrBranch;
  *info = processorFeatures();
  info->cbwrBranch = branch;
  info->numProcessors = omp_get_num_procs();
  return info->numProcessors;
}

int isIntelCpu() { return readCpuid(0, 0).ecx == kIntelEcx ? 1 : 0; }

int isAmdCpu() { return !isIntelCpu() && readCpuid(0, 0).ecx == kAmdEcx ? 1 : 0; }

void printCpuInfo(OBX_context *ctx) {
  CpuInfo info{};
  readFeatures(&info);
  logPrintf(ctx, "---------------------------------------\n");
  logPrintf(ctx, "CPU Information\n");
  logPrintf(ctx, "vendor: %s\n", info.vendor);
  logPrintf(ctx, "model:  %s\n", info.model);
  logPrintf(ctx, "Number of processors = %d\n", omp_get_num_procs());
  logPrintf(ctx, "Hyper threaded: %d\n", info.hyperThreaded);
  logPrintf(ctx, "SSE:    %d\n", info.sse);
  logPrintf(ctx, "SSE2:   %d\n", info.sse2);
  logPrintf(ctx, "SSE3:   %d\n", info.sse3);
  logPrintf(ctx, "SSE41:  %d\n", info.sse41);
  logPrintf(ctx, "SSE42:  %d\n", info.sse42);
  logPrintf(ctx, "AVX:    %d\n", info.avx);
  logPrintf(ctx, "AVX2:   %d\n", info.avx2);
  logPrintf(ctx, "---------------------------------------\n");
}
