// Processor identity and instruction-set features.
#include <gtest/gtest.h>

#include <omp.h>
#include <string.h>

#include <fstream>
#include <string>

#include "core/context.h"
#include "core/cpu_info.h"
#include "support/test_support.h"

namespace {

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string procCpuinfo(const std::string &key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // This is a prefix match, so the key must be specific: "model name" cannot match the shorter
    // "model" line, but "model" would also accept "model name".
    if (line.compare(0, key.size(), key) != 0) continue;
    const size_t colon = line.find(':');
    // Adding 2 steps over the colon and the blank after it, so a line "key : abc" yields "abc".
    return colon == std::string::npos ? "" : line.substr(colon + 2);
  }
  return "";
}

// Strips blanks only, not tabs. For "  ab " the first and last kept positions are 2 and 3, giving
// length 3 - 2 + 1 = 2; a string of blanks gives "".
std::string trimmed(const std::string &s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

TEST(CpuInfo, VendorAndModelMatchTheKernelsView) {
  CpuInfo info{};
  EXPECT_EQ(fillCpuInfo(nullptr, &info), omp_get_num_procs());
  EXPECT_EQ(info.numProcessors, omp_get_num_procs());
  // CPUID delivers the vendor name as twelve bytes in three registers, without a terminator, so
  // the length also shows that one was added.
  EXPECT_EQ(strlen(info.vendor), 12u);
  EXPECT_EQ(info.vendor, procCpuinfo("vendor_id"));
  // Both sides are trimmed because the processor's brand string may be padded with blanks.
  EXPECT_EQ(trimmed(info.model), trimmed(procCpuinfo("model name")));
  EXPECT_EQ(info.isIntel, strcmp(info.vendor, "GenuineIntel") == 0 ? 1 : 0);
  EXPECT_EQ(info.isAMD, strcmp(info.vendor, "AuthenticAMD") == 0 ? 1 : 0);
  EXPECT_EQ(isIntelCpu(), info.isIntel);
  EXPECT_EQ(isAmdCpu(), info.isAMD);
  // Every x86-64 processor has SSE and SSE2.
  EXPECT_EQ(info.sse, 1);
  EXPECT_EQ(info.sse2, 1);
  EXPECT_EQ(info.cbwrBranch, 0);
}

TEST(CpuInfo, AbsentLeavesReadAsZeros) {
  // One leaf lies far above the basic range, the other far above the extended range starting at
  // 0x80000000. Intel processors answer an out-of-range leaf with data of another leaf, so the
  // zeros depend on readCpuid.
  for (uint32_t leaf : {0x7fffffffu, 0x8fffffffu}) {
    const CpuidRegisters r = readCpuid(leaf, 0);
    EXPECT_EQ(r.eax | r.ebx | r.ecx | r.edx, 0u) << std::hex << leaf;
  }
}

TEST(CpuInfo, PrintsTheDescription) {
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  CpuInfo info{};
  fillCpuInfo(ctx, &info);
  printCpuInfo(ctx);
  const std::string dashes = "---------------------------------------\n";
  // The SSE and SSE2 values are literals because x86-64 guarantees them; the other flags vary by
  // machine and come from info.
  const std::string expected = dashes + "CPU Information\n" + "vendor: " + info.vendor + "\n" +
                               "model:  " + info.model + "\n" + "Number of processors = " +
                               std::to_string(omp_get_num_procs()) + "\n" +
                               "Hyper threaded: " + std::to_string(info.hyperThreaded) + "\n" +
                               "SSE:    1\nSSE2:   1\n" + "SSE3:   " + std::to_string(info.sse3) +
                               "\n" + "SSE41:  " + std::to_string(info.sse41) + "\n" +
                               "SSE42:  " + std::to_string(info.sse42) + "\n" +
                               "AVX:    " + std::to_string(info.avx) + "\n" +
                               "AVX2:   " + std::to_string(info.avx2) + "\n" + dashes;
  EXPECT_EQ(out.text, expected);
  OBX_free(&ctx);
}

}  // namespace
