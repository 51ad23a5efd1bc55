// The Gantt files and the default trace of time-stamp changes.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tree_search_support.h"

namespace {

using namespace treesearch_test;

// Since std::getline yields no extra entry after a final newline, the size equals the number of
// written lines. Empty text gives an empty vector.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The size test has to come first: the subtraction is unsigned and would wrap around for a text
// shorter than the ending.
bool endsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Elapsed times differ from run to run.
std::string maskTime(const std::string &line) {
  // A line without the pattern comes back unchanged, so a wrongly worded report still fails the
  // comparison in the calling test.
  return std::regex_replace(line, std::regex("Time: .*\\.$"), "Time: T.");
}

// Task 0 makes three tasks; one worker runs everything in start order.
TEST(GanttTrace, FilesListTasksAndTimeStampChanges) {
  TempDir dir;
  // The path is a prefix: the search appends _tasks.csv and _time_stamp_changes.csv to it.
  QuietGlobalData gd(parameters(1, 8, dir.file("trace")));
  addRoot(gd, 1, [](ToyTask &self) {
    for (int i = 0; i < 3; ++i) addChild(self, 1);
  });
  gd.run();

  const std::vector<std::string> tasks = lines(readFile(dir.file("trace_tasks.csv")));
  // One header, the root task and its three children. The assertion is fatal because the lines
  // below index up to tasks[4].
  ASSERT_EQ(tasks.size(), 5u);
  EXPECT_EQ(tasks[0],
            "TASK;POSITION;START;END;THREAD;TIME_STAMP;TARGETED_TIME_STAMP;NODE_ID;FATHER_NODE_ID;"
            "EXTRA");
  // ... THREAD;TIME_STAMP;TARGETED_TIME_STAMP;NODE_ID;FATHER_NODE_ID;EXTRA
  EXPECT_TRUE(endsWith(tasks[1], ";0;0;1;0;;")) << tasks[1];
  // Read from the right: empty EXTRA, father 0, node 0,2, targeted time stamp 2, time stamp 1,
  // thread 0. The root row above has an empty father field as well.
  EXPECT_TRUE(endsWith(tasks[4], ";0;1;2;0,2;0;")) << tasks[4];
  EXPECT_EQ(tasks[4].substr(0, 6), "0,2;3;");
  // Rows split at semicolons because node ids contain commas. Only fields 1 and 4 are read, so
  // five fields are enough.
  for (size_t i = 1; i < tasks.size(); ++i) {
    std::vector<std::string> fields;
    std::stringstream in(tasks[i]);
    std::string field;
    while (std::getline(in, field, ';')) fields.push_back(field);
    ASSERT_GE(fields.size(), 5u) << tasks[i];
    EXPECT_EQ(fields[1], std::to_string(i - 1));  // start order
    EXPECT_EQ(fields[4], "0");                    // one worker
  }

  const std::vector<std::string> changes = lines(readFile(dir.file("trace_time_stamp_changes.csv")));
  // The header, then one row for stamp 1, opened when the root ends, and one for stamp 2, opened
  // after the children. Stamp 0 has no row.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0], "TIME_STAMP;START");
  EXPECT_EQ(changes[1].substr(0, 2), "1;");
  EXPECT_EQ(changes[2].substr(0, 2), "2;");
}

// Without tasks the search opens time stamp 0, reports once and writes the header lines only.
TEST(GanttTrace, EmptySearchReportsOnceAndWritesHeaders) {
  TempDir dir;
  // The base class is used here, not the quiet one, because its own report on standard output is
  // what the test captures.
  AbstractMachineGlobalData gd(parameters(3, 6, dir.file("trace")));
  ::testing::internal::CaptureStdout();
  gd.run();
  const std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(maskTime(out[0]), "Pass to time stamp 0; Time: T.");
  EXPECT_EQ(out[1], "Tasks - Not yet: 0; Task manager: 0; Current: 0; Running: 0; Finished: 0.");
  EXPECT_EQ(out[2], "Nodes - Created nodes: 0; Processed nodes: 0; Unprocessed nodes: 0.");
  EXPECT_EQ(lines(readFile(dir.file("trace_tasks.csv"))).size(), 1u);
  EXPECT_EQ(readFile(dir.file("trace_time_stamp_changes.csv")), "TIME_STAMP;START\n");
}

TEST(DebugTrace, ReportsEveryOpenedTimeStamp) {
  AbstractMachineGlobalData gd(parameters(1, 8));
  addRoot(gd, 1, [](ToyTask &self) {
    addChild(self, 1);
    // The counts go to the stamp that the root task targets, which is 1. They therefore show in
    // the first report, with 3 - 1 = 2 nodes unprocessed.
    self.global().update_targeted_time_stamp_data(
        self, [](AbstractMachineGlobalData::AbstractTimeStampData &d) {
          d.created_node_count_ += 3;
          d.processed_node_count_ += 1;
        });
  });
  ::testing::internal::CaptureStdout();
  gd.run();
  const std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(out.size(), 9u);  // time stamps 1 and 2 at task ends, 2 again at the end of run
  EXPECT_EQ(maskTime(out[0]), "Pass to time stamp 1; Time: T.");
  // The root is finished when stamp 1 opens, and its child has become the one current task.
  EXPECT_EQ(out[1], "Tasks - Not yet: 0; Task manager: 0; Current: 1; Running: 0; Finished: 1.");
  EXPECT_EQ(out[2], "Nodes - Created nodes: 3; Processed nodes: 1; Unprocessed nodes: 2.");
  EXPECT_EQ(maskTime(out[3]), "Pass to time stamp 2; Time: T.");
  EXPECT_EQ(out[4], "Tasks - Not yet: 0; Task manager: 0; Current: 0; Running: 0; Finished: 2.");
  EXPECT_EQ(maskTime(out[6]), "Pass to time stamp 2; Time: T.");
}

// The files are opened only once the search is over, so the missing directory costs no task its
// run. The two reports are stamp 1 at the task's end and again at the end of the run.
TEST(GanttTrace, UnopenableFileFailsAfterTheSearch) {
  QuietGlobalData gd(parameters(1, 8, "/nonexistent_ombrix_dir/trace"));
  int runs = 0;
  addRoot(gd, 1, [&](ToyTask &) { runs += 1; });
  try {
    gd.run();
    FAIL() << "run returned normally";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Unable to open file \"/nonexistent_ombrix_dir/trace_tasks.csv\".");
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(gd.reports, 2);
}

}  // namespace
