// Support of the tests that a solve repeats exactly: busy threads that load the cores while a
// parallel solve runs, and the solve output with its times taken out.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// While alive, count threads spin on the processors, so that a parallel solve meets threads of
// uneven speed.
class BackgroundLoad {
 public:
  explicit BackgroundLoad(int count);
  ~BackgroundLoad();
  BackgroundLoad(const BackgroundLoad &) = delete;
  BackgroundLoad &operator=(const BackgroundLoad &) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The output of a solve with every measured time of the final statistics replaced by "T"
// ("(0.012s)", "/ 0.003s", "=  0.01234 (0.020 CPU time)", "=  0.00123"), and without the warning
// on expensive evaluations, which compares measured times. The log's time column (mip_outlevel 2
// and 3) is not taken out.
std::string withoutTimes(const std::string &output);
