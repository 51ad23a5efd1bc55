// Opening, closing and releasing the debug files, and the projected-CG trace.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>

#include "core/debug_files.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// These sets are compared with the whole directory listing, so an unexpected extra file fails a
// test just as a missing one does. The direct-solver log is left out because it depends on the
// algorithm.
const std::set<std::string> kBarrierNames = {"odbg_summIP.log",    "odbg_stepIP.log",
                                             "odbg_barrierIP.log", "odbg_normalIP.log",
                                             "odbg_tangIP.log",    "odbg_profileIP.log"};
const std::set<std::string> kActiveSetNames = {"odbg_summAS.log", "odbg_stepAS.log",
                                               "odbg_lpAS.log",   "odbg_eqpAS.log",
                                               "odbg_actsetAS.log", "odbg_profileAS.log"};

// Sets the two conditions for opening debug files, debug equal to 1 and a nonzero outlev, and
// points the output at a fresh directory. Tests then take one condition away or change the
// algorithm.
class DebugFilesTest : public ContextTest {
 protected:
  void SetUp() override {
    // The base class must run first, since the lines below already write through ctx.
    ContextTest::SetUp();
    setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
    ctx->debug = 1;
    ctx->outlev = 1;
  }
  // Skipping names that start with a dot removes "." and "..". Returning a set makes comparisons
  // independent of the order in which readdir delivers entries.
  std::set<std::string> filesInDir() const {
    std::set<std::string> names;
    DIR *d = opendir(dir.path().c_str());
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
    return names;
  }

  TempDir dir;
};

TEST_F(DebugFilesTest, OutlevZeroOpensNothing) {
  ctx->outlev = 0;
  // Having nothing to open counts as success: the result is 1 and the file pointers stay null. The
  // result 0 is kept for a failed open.
  EXPECT_EQ(openBarrierDebugFiles(ctx), 1);
  EXPECT_EQ(openActiveSetDebugFiles(ctx), 1);
  EXPECT_EQ(ctx->barDebugFiles, nullptr);
  EXPECT_EQ(ctx->asDebugFiles, nullptr);
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(DebugFilesTest, DebugOtherThanOneOpensNothing) {
  // debug has to be exactly 1; another nonzero value does not switch these files on.
  ctx->debug = 2;
  EXPECT_EQ(openBarrierDebugFiles(ctx), 1);
  EXPECT_TRUE(filesInDir().empty());
}

class BarrierFilesTest : public DebugFilesTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BarrierFilesTest, DirectFileOnlyForTheDirectAlgorithm) {
  ctx->algorithmUsed = GetParam();
  ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
  std::set<std::string> expected = kBarrierNames;
  if (GetParam() == 1) expected.insert("odbg_directIP.log");
  EXPECT_EQ(filesInDir(), expected);
  EXPECT_EQ(ctx->barDebugFiles->files[kBarDebugDirect] != nullptr, GetParam() == 1);
  // The file is read while it is still open, so the build line must already have been flushed. The
  // day may have a leading blank, as in "Jan  5 2024", the form of the compiler's date macro.
  EXPECT_TRUE(std::regex_match(readFile(dir.file("odbg_profileIP.log")),
                               std::regex("Built [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} for Linux "
                                          "\\(x86 64-bit\\), gcc [0-9]+\\.[0-9]+\n")));
  closeBarrierDebugFiles(ctx);
  EXPECT_EQ(ctx->barDebugFiles, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DebugFiles, BarrierFilesTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                           return "Algorithm" + std::to_string(info.param);
                         });

TEST_F(DebugFilesTest, ActiveSetFiles) {
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  EXPECT_EQ(filesInDir(), kActiveSetNames);
  EXPECT_EQ(readFile(dir.file("odbg_profileAS.log")).compare(0, 6, "Built "), 0);
  closeActiveSetDebugFiles(ctx);
  EXPECT_EQ(ctx->asDebugFiles, nullptr);
}

TEST_F(DebugFilesTest, OpenFailureKeepsTheFilesOpenedSoFar) {
  // A directory with the log's name makes opening it for writing fail, even for a user whose
  // permissions would allow the write.
  ASSERT_EQ(mkdir(dir.file("odbg_stepIP.log").c_str(), 0700), 0);  // cannot be opened as a file
  ctx->algorithmUsed = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(openBarrierDebugFiles(ctx), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error opening " + dir.file("odbg_stepIP.log") + ".\n");
  EXPECT_EQ(ctx->returnCode, OBX_RC_FILE_ERROR);
  // After the failure the structure remains with the summary file open and the step file null.
  // Files are thus opened in that order, and a caller still has to close what was opened.
  ASSERT_NE(ctx->barDebugFiles, nullptr);
  EXPECT_NE(ctx->barDebugFiles->files[kBarDebugSummary], nullptr);
  EXPECT_EQ(ctx->barDebugFiles->files[kBarDebugStep], nullptr);
  // The early-failure path closes what is open; there is no profile file to write into.
  closeBarrierDebugFiles(ctx);
  EXPECT_EQ(ctx->barDebugFiles, nullptr);
}

TEST_F(DebugFilesTest, AppendModeAddsTheSeparator) {
  writeFile(dir.file("odbg_summAS.log"), "old\n");
  ctx->outappend = 1;
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  closeActiveSetDebugFiles(ctx);
  const std::string separator = "\n" + std::string(70, '=') + "\n";
  // Comparing the whole text shows that the old content is kept and that closing adds nothing to
  // the summary file.
  EXPECT_EQ(readFile(dir.file("odbg_summAS.log")), "old\n" + separator);
  // A file that did not exist before gets the separator too. Only its start is compared, because
  // closing writes LP totals after it.
  EXPECT_EQ(readFile(dir.file("odbg_lpAS.log")).compare(0, separator.size(), separator), 0);
}

TEST_F(DebugFilesTest, CloseWritesTheProfileIntoTheProfileFile) {
  ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
  closeBarrierDebugFiles(ctx);
  // The profile is written by the close call, so it can be looked for only now. The summary log
  // stays empty, because no iteration was printed.
  const std::string profile = readFile(dir.file("odbg_profileIP.log"));
  EXPECT_NE(profile.find("\nOmbrix 13.1.0 (Barrier Algorithm)\n\n"), std::string::npos);
  EXPECT_NE(profile.find("\nCounters\n"), std::string::npos);
  EXPECT_EQ(readFile(dir.file("odbg_summIP.log")), "");

  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  closeActiveSetDebugFiles(ctx);
  EXPECT_NE(readFile(dir.file("odbg_profileAS.log")).find("Ombrix 13.1.0 (Active-Set Algorithm)"),
            std::string::npos);
  EXPECT_NE(readFile(dir.file("odbg_lpAS.log")).find("Total LP subproblems"), std::string::npos);
}

TEST_F(DebugFilesTest, CloseDoesNothingWithoutDebugOne) {
  ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
  // Closing checks debug again, so with 0 it neither writes the profile nor releases the
  // structure.
  ctx->debug = 0;
  closeBarrierDebugFiles(ctx);
  EXPECT_NE(ctx->barDebugFiles, nullptr);
  EXPECT_EQ(readFile(dir.file("odbg_profileIP.log")).find("Barrier Algorithm"), std::string::npos);
  // Released (closed, not written) with the rest of the solve memory when the context goes.
}

TEST_F(DebugFilesTest, ReopeningClosesTheEarlierFiles) {
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  // The second open comes without a close between; it has to release the first set itself, as the
  // single close below handles only the current one.
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  closeActiveSetDebugFiles(ctx);
  EXPECT_EQ(ctx->asDebugFiles, nullptr);
}

TEST_F(ContextTest, CgTraceWithoutAFileWritesNothing) {
  printCgDebugLine(ctx, 0, 1, 1.0, 2.0, 3.0, 0.5);
  EXPECT_EQ(out.text, "");
}

TEST_F(ContextTest, CgTraceLines) {
  TempDir dir;
  ctx->cgTraceFile = fopen(dir.file("cg.log").c_str(), "w");
  ASSERT_NE(ctx->cgTraceFile, nullptr);
  // The trace prints both counters plus one, so 4 and 9 appear as 5 and 10.
  ctx->numIters = 4;
  ctx->numMinorIters = 9;
  // The second argument is the CG iteration and the third asks for the table header and the
  // counters. The last call shows that iteration 0 alone does not bring the header: with 0 as the
  // third argument only the short, tab-indented line follows.
  printCgDebugLine(ctx, 0, 1, 1.0, 2.0, 3.0, 0.5);
  printCgDebugLine(ctx, 1, 0, 0.25, 0.5, 0.125, -1.0);
  printCgDebugLine(ctx, 0, 0, 4.0, 4.0, 4.0, 4.0);
  fclose(ctx->cgTraceFile);
  // Cleared so that the context does not keep a pointer to a closed stream.
  ctx->cgTraceFile = nullptr;
  EXPECT_EQ(readFile(dir.file("cg.log")),
            "\n"
            " Iter(maj/min)   CGiter    ||r||     ||Pr||     rPr       cos\n"
            "---------------  -------  --------  --------  --------  --------\n"
            "      5/     10        0   1.00e+00   2.00e+00   3.00e+00   5.00e-01\n"
            "\t\t       1   2.50e-01   5.00e-01   1.25e-01  -1.00e+00\n"
            "\t\t       0   4.00e+00   4.00e+00   4.00e+00   4.00e+00\n");
}

}  // namespace
