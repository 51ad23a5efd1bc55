// Ctrl-C during a tree search. Signals are raised in a child process (death tests), so a
// handler that is missing ends the child, not the test program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tree_search_support.h"
#include "treesearch/interrupt.h"

namespace {

using namespace treesearch_test;

void finishChild(bool ok, const char *what) {
  std::fprintf(stderr, "%s\n", ok ? "search ended as expected" : what);
  std::_Exit(ok ? 0 : 2);
}

class SigintDuringSearch : public ::testing::TestWithParam<int> {};

// The first task raises SIGINT (once or twice): the search stops after it, the queued task and
// the task it made never run, and the process goes on.
TEST_P(SigintDuringSearch, StopsTheSearchAndNotTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int raises = GetParam();
  EXPECT_EXIT(
      {
        QuietGlobalData gd(parameters(1, 8));
        int runs = 0;
        addRoot(
            gd, 1,
            [&](ToyTask &self) {
              runs += 1;
              for (int i = 0; i < raises; ++i) std::raise(SIGINT);
              addChild(self, 1, [&](ToyTask &) { runs += 10; });
            },
            {0});
        addRoot(gd, 1, [&](ToyTask &) { runs += 100; }, {1});
        gd.run();
        finishChild(gd.is_interrupted() && gd.is_stopped() && runs == 1 && gd.reports == 0,
                    "wrong state after the interrupt");
      },
      ::testing::ExitedWithCode(0), "search ended as expected");
}

INSTANTIATE_TEST_SUITE_P(Raises, SigintDuringSearch, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 1 ? std::string("Once") : std::string("Twice");
                         });

// An interrupt that no task end sees (here raised by the report hook) lets the workers leave
// without the stop flag: run still opens the remaining time stamps and reports.
class InterruptingReport : public QuietGlobalData {
 public:
  using QuietGlobalData::QuietGlobalData;
  void report_time_stamp_change() override {
    QuietGlobalData::report_time_stamp_change();
    if (reports == 1) std::raise(SIGINT);
  }
};

TEST(SigintDuringSearchDeath, SeenOnlyByWaitingWorkersStillReports) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InterruptingReport gd(parameters(1, 8));
        int runs = 0;
        addRoot(gd, 1, [&](ToyTask &self) {
          runs += 1;
          addChild(self, 1, [&](ToyTask &) { runs += 10; });
        });
        gd.run();
        finishChild(gd.is_interrupted() && runs == 1 && gd.reports == 2,
                    "wrong state after the interrupt");
      },
      ::testing::ExitedWithCode(0), "search ended as expected");
}

int appSignals = 0;
void appHandler(int) { appSignals += 1; }

// The application's handler is back after the search, and an interrupt left over from an earlier
// search does not stop the next one.
TEST(SigintHandling, PreviousHandlerRestoredAndFlagClearedAtStart) {
  struct sigaction mine {}, saved{};
  mine.sa_handler = appHandler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &saved), 0);
  treesearch::sigint_received.store(1);

  QuietGlobalData gd(parameters(1, 8));
  int runs = 0;
  bool ownHandlerDuringSearch = false;
  addRoot(gd, 1, [&](ToyTask &) {
    runs += 1;
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    ownHandlerDuringSearch = during.sa_handler == treesearch::on_sigint;
  });
  gd.run();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ownHandlerDuringSearch);
  EXPECT_FALSE(gd.is_interrupted());
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, appHandler);
  sigaction(SIGINT, &saved, nullptr);
}

}  // namespace
