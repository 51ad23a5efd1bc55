// Timer slots and memory probes.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "core/timers.h"
#include "support/test_support.h"

namespace {

// The seconds differ by 1 and the microseconds by -999999, which leaves 1e-6. The comparison is
// exact, so the difference has to be formed before narrowing to float: floats near 100 are about
// 7.6e-6 apart and would lose the microsecond.
TEST(Timers, MicrosecondBorrowGivesOneMicrosecond) {
  FakeClock clock;
  TimerBlock timers{};
  FakeClock::set(100, 999999);
  wallTimerStart(&timers, kWallSolve);
  cpuTimerStart(&timers, kCpuSolve);
  FakeClock::set(101, 0);
  EXPECT_EQ(wallTimerElapsed(&timers, kWallSolve), static_cast<float>(1e-6));
  EXPECT_EQ(cpuTimerElapsed(&timers, kCpuSolve), static_cast<float>(1e-6));
}

// A stop adds the elapsed time but leaves the start in place, so the second stop counts the same
// 2.5 s again: 2.5 + 2.5 = 5.0 on the wall slot, against 2.5 for the single stop on the cpu slot.
TEST(Timers, EachStopAddsTimeSinceTheSameStart) {
  FakeClock clock;
  TimerBlock timers{};
  FakeClock::set(10, 0);
  wallTimerStart(&timers, kWallBlas);
  cpuTimerStart(&timers, kCpuMipSolve);
  FakeClock::set(12, 500000);
  wallTimerStop(&timers, kWallBlas);
  wallTimerStop(&timers, kWallBlas);
  cpuTimerStop(&timers, kCpuMipSolve);
  EXPECT_FLOAT_EQ(timers.wallTotal[kWallBlas], 5.0f);
  EXPECT_FLOAT_EQ(timers.cpuTotal[kCpuMipSolve], 2.5f);
  EXPECT_EQ(timers.wallTotal[kWallSolve], 0.0f);
}

// The zeroed block holds start time 0, so the elapsed value is the whole clock reading. A null
// block is accepted and gives 0.
TEST(Timers, NeverStartedSlotMeasuresFromTheEpoch) {
  FakeClock clock;
  TimerBlock timers{};
  FakeClock::set(1700000000, 0);
  EXPECT_FLOAT_EQ(wallTimerElapsed(&timers, kWallPresolve), 1.7e9f);
  EXPECT_EQ(wallTimerElapsed(nullptr, 0), 0.0f);
}

struct CpuSumCase {
  const char *name;
  int64_t userMicros, systemMicros;
  int64_t seconds;
  int32_t microseconds;
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const CpuSumCase &c, std::ostream *os) { *os << c.name; }

class CpuSumTest : public ::testing::TestWithParam<CpuSumCase> {};

// The seconds always add to 3 + 4 = 7. A microsecond sum of exactly 1000000 stays as it is, while
// 999999 + 2 = 1000001 carries and gives 8 s and 1 us. Code that reads the result must therefore
// accept 1000000 in the microsecond field.
TEST_P(CpuSumTest, CarriesOnlyAboveOneMillionMicroseconds) {
  const CpuSumCase &c = GetParam();
  const TimerStart t = cpuTimeFromUsage(3, c.userMicros, 4, c.systemMicros);
  EXPECT_EQ(t.seconds, c.seconds);
  EXPECT_EQ(t.microseconds, c.microseconds);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, CpuSumTest,
    ::testing::Values(CpuSumCase{"below", 400000, 500000, 7, 900000},
                      CpuSumCase{"exactlyOneMillion", 500000, 500000, 7, 1000000},
                      CpuSumCase{"above", 999999, 2, 8, 1}),
    [](const ::testing::TestParamInfo<CpuSumCase> &info) { return std::string(info.param.name); });

// The numbers index the slots of the timer block, so inserting an enumerator in the middle would
// shift later slots; this test then fails.
TEST(Timers, SlotNumbersUsedAcrossTheLibrary) {
  EXPECT_EQ(kWallSolve, 0);
  EXPECT_EQ(kWallFuncEval, 2);
  EXPECT_EQ(kWallGradEval, 3);
  EXPECT_EQ(kWallHessEval, 4);
  EXPECT_EQ(kWallAllEvals, 5);
  EXPECT_EQ(kWallBlas, 8);
  EXPECT_EQ(kWallLinpack, 9);
  EXPECT_EQ(kWallSetup, 10);
  EXPECT_EQ(kWallMipSolve, 23);
  EXPECT_EQ(kWallJacVec, 34);
  EXPECT_EQ(kWallJacTransVec, 35);
  EXPECT_EQ(kWallHessVec, 36);
  EXPECT_EQ(kWallJtjProduct, 40);
  EXPECT_EQ(kWallJtjPattern, 41);
}

TEST(MemoryProbes, ReportThisProcess) {
  EXPECT_GT(residentMemoryBytes(), 0u);
  // Peak and current size come from separate readings, so the peak is asked to reach just half of
  // the current size.
  EXPECT_GE(peakMemoryBytes(), residentMemoryBytes() / 2);
  // The resident size may move between two reads (the sanitizers' runtimes allocate on threads
  // of their own): the megabytes lie between the byte counts read before and after.
  const uint64_t before = residentMemoryBytes() / 1000000;
  // A megabyte is 1000000 bytes here, not 1048576, and the division drops the remainder.
  const uint64_t mb = residentMemoryMB();
  const uint64_t after = residentMemoryBytes() / 1000000;
  EXPECT_GE(mb, std::min(before, after));
  EXPECT_LE(mb, std::max(before, after));
}

}  // namespace
