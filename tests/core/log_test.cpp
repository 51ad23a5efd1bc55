// Log writer, log file, output directory and the new-point file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>

#include "core/context.h"
#include "core/log.h"
#include "core/memory.h"
#include "support/test_support.h"

namespace {

// Covers the way of a message from logPrintf to a callback, a log file or the screen, the opening
// of files under outdir, and the point file of saveNewPoint. Tests set the options on ctx
// directly, then look at captured output or read files back from a temporary directory. File names
// are joined to outdir as it stands, so tests that open files give it a trailing slash;
// checkOutDir adds a missing one. A log file is closed before it is read, since its text may still
// be buffered.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new(); }
  void TearDown() override { OBX_free(&ctx); }
  // Callers pass temporaries such as dir.path() + "/", so this relies on setOwnedString keeping a
  // copy.
  void setOutdir(const std::string &dir) { setOwnedString(ctx, &ctx->outdir, dir.c_str()); }

  OBX_context *ctx = nullptr;
  TempDir dir;
};

TEST_F(LogTest, CallbackGetsAtMost1024CharactersAndItsPointer) {
  OutputCapture out;
  OutputCapture other;
  ctx->putsCallback = OutputCapture::callback;
  ctx->userParams = &out;
  ctx->putsUserParams = &other;
  const std::string longText(3000, 'x');
  // The 3000 characters are cut to 1024 for a callback; the file and the screen get a longer
  // message whole, as OutmodeBothWritesWholeMessageToFileAndScreen shows.
  logPrintf(ctx, "%s", longText.c_str());
  EXPECT_EQ(out.text, std::string(1024, 'x'));
  ctx->newApi = 1;  // contexts of the model-building interface pass their own user pointer
  logPrintf(ctx, "%d", 5);
  EXPECT_EQ(other.text, "5");
}

// Messages from several threads reach the output routine one at a time, each whole.
struct SerialCheck {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::string text;  // not thread-safe on purpose: only the log writer's lock protects it
  static int callback(const char *str, void *user) {
    auto *check = static_cast<SerialCheck *>(user);
    // fetch_add gives the count before the increment, so anything but 0 means that another thread
    // is still in here.
    if (check->inside.fetch_add(1) != 0) check->overlaps++;
    for (const char *p = str; *p; p++) check->text.push_back(*p);
    check->inside.fetch_sub(1);
    return 0;
  }
};

TEST_F(LogTest, MessagesFromThreadsAreSerialised) {
  SerialCheck check;
  ctx->putsCallback = SerialCheck::callback;
  ctx->userParams = &check;
  constexpr int kMessages = 4000;
#pragma omp parallel for num_threads(8)
  for (int i = 0; i < kMessages; i++) logPrintf(ctx, "message %06d\n", i);
  EXPECT_EQ(check.overlaps.load(), 0);
  // Each message has 8 + 6 + 1 = 15 characters, 60000 in total. Checking the size first keeps the
  // compare positions in range. The order of the numbers is left open, as the threads interleave
  // freely.
  ASSERT_EQ(check.text.size(), static_cast<size_t>(kMessages) * 15);
  for (size_t at = 0; at < check.text.size(); at += 15)
    ASSERT_EQ(check.text.compare(at, 8, "message "), 0) << at;
}

TEST_F(LogTest, OutlevZeroPrintsNothing) {
  OutputCapture out;
  ctx->putsCallback = OutputCapture::callback;
  ctx->userParams = &out;
  ctx->outlev = 0;
  EXPECT_EQ(logPrintf(ctx, "hidden"), 0);
  EXPECT_EQ(out.calls, 0);
}

TEST_F(LogTest, OutmodeBothWritesWholeMessageToFileAndScreen) {
  setOutdir(dir.path() + "/");
  ctx->outmode = 2;
  openLogFile(ctx);
  ASSERT_NE(ctx->logFile, nullptr);
  const std::string text(2000, 'y');
  testing::internal::CaptureStdout();
  logPrintf(ctx, "%s\n", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text + "\n");
  closeLogFile(ctx);
  EXPECT_EQ(readFile(dir.file("ombrix.log")), text + "\n");
}

TEST_F(LogTest, OutmodeFileWritesOnlyTheFile) {
  setOutdir(dir.path() + "/");
  setOwnedString(ctx, &ctx->outname, "run.log");
  ctx->outmode = 1;
  openLogFile(ctx);
  testing::internal::CaptureStdout();
  logPrintf(ctx, "line %d\n", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  setOwnedString(ctx, &ctx->outname, "later.log");  // does not reopen
  openLogFile(ctx);
  logPrintf(ctx, "line %d\n", 2);
  closeLogFile(ctx);
  EXPECT_EQ(readFile(dir.file("run.log")), "line 1\nline 2\n");
  struct stat st;
  EXPECT_NE(stat(dir.file("later.log").c_str(), &st), 0);
}

TEST_F(LogTest, LogFileThatCannotOpenFallsBackToScreen) {
  setOutdir(dir.path() + "/missing/");
  setOwnedString(ctx, &ctx->outname, "x.log");
  ctx->outmode = 1;
  testing::internal::CaptureStderr();
  // The error goes to stderr and the options change in place: outmode drops to 0, so the next
  // logPrintf reaches the screen.
  openLogFile(ctx);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error opening " + dir.path() + "/missing/x.log.\n" +
                "WARNING: Could not open file x.log.\n"
                "         Output will be sent to the screen (outmode=0).\n");
  EXPECT_EQ(ctx->outmode, 0);
  EXPECT_EQ(ctx->logFile, nullptr);
  testing::internal::CaptureStdout();
  logPrintf(ctx, "visible\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "visible\n");
}

TEST_F(LogTest, NoLogFileWithCallbackOrOutlevZero) {
  setOutdir(dir.path() + "/");
  ctx->outmode = 1;
  ctx->outlev = 0;
  openLogFile(ctx);
  EXPECT_EQ(ctx->logFile, nullptr);
  // Level 2 takes away the first reason for not opening a file, which leaves the callback as the
  // only one.
  ctx->outlev = 2;
  ctx->putsCallback = OutputCapture::callback;
  openLogFile(ctx);
  EXPECT_EQ(ctx->logFile, nullptr);
}

// The separator appears here, with append mode and a debug name; a.txt in OpenOutputFileModes is
// appended to without one.
TEST_F(LogTest, DebugFileInAppendModeStartsWithSeparator) {
  setOutdir(dir.path() + "/");
  setOwnedString(ctx, &ctx->outname, "odbg_trace.log");
  ctx->outmode = 1;
  ctx->outappend = 1;
  openLogFile(ctx);
  closeLogFile(ctx);
  EXPECT_EQ(readFile(dir.file("odbg_trace.log")), "\n" + std::string(70, '=') + "\n");

  FILE *f = openOutputFile(ctx, "odbg_other.log", 0, 0);  // truncating: no separator
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(readFile(dir.file("odbg_other.log")), "");
}

TEST_F(LogTest, OpenOutputFileModes) {
  setOutdir(dir.path() + "/");
  // The second pass tells the modes apart: the appended file ends up with "aa", the truncated one
  // with only the last "b".
  for (int i = 0; i < 2; i++) {
    FILE *f = openOutputFile(ctx, "a.txt", 0, 1);  // always append
    fputs("a", f);
    fclose(f);
    f = openOutputFile(ctx, "b.txt", 1, -1);  // follows outappend (0: truncate)
    fputs("b", f);
    fclose(f);
  }
  EXPECT_EQ(readFile(dir.file("a.txt")), "aa");
  EXPECT_EQ(readFile(dir.file("b.txt")), "b");
  testing::internal::CaptureStderr();
  EXPECT_EQ(openOutputFile(ctx, "no/such/file", 0, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error opening " + dir.path() + "/no/such/file.\n");
}

struct OutdirCase {
  const char *name;
  std::string value;  // "@" stands for the test's temporary directory
  std::string expected;
  std::string messages;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so it has to sit in the namespace of OutdirCase.
void PrintTo(const OutdirCase &c, std::ostream *os) { *os << c.name; }

class OutdirTest : public LogTest, public ::testing::WithParamInterface<OutdirCase> {};

TEST_P(OutdirTest, Validates) {
  const OutdirCase &c = GetParam();
  // Replaces the first @ only, which suffices because no string in the table has more than one.
  // The directory is known only at run time, so the table cannot hold it.
  auto expand = [&](std::string s) {
    const size_t at = s.find('@');
    if (at != std::string::npos) s.replace(at, 1, dir.path());
    return s;
  };
  OutputCapture out;
  ctx->putsCallback = OutputCapture::callback;
  ctx->userParams = &out;
  setOutdir(expand(c.value));
  checkOutDir(ctx);
  EXPECT_EQ(ctx->outdir ? std::string(ctx->outdir) : std::string("<unset>"), expand(c.expected));
  EXPECT_EQ(out.text, expand(c.messages));
}

INSTANTIATE_TEST_SUITE_P(
    Values, OutdirTest,
    ::testing::Values(
        OutdirCase{"dot", ".", "<unset>", ""}, OutdirCase{"dotSlash", "./", "<unset>", ""},
        OutdirCase{"addsSlash", "@", "@/", ""}, OutdirCase{"keepsSlash", "@/", "@/", ""},
        OutdirCase{"missing", "@/nope", "<unset>",
                   "WARNING: Could not find outdir '@/nope'.\n"
                   "         Unix error = ENOENT (no such entry).\n"
                   "         Output files will be in the current directory.\n"}),
    [](const ::testing::TestParamInfo<OutdirCase> &info) { return std::string(info.param.name); });

// The path exists but names a plain file, so existence alone must not be enough: outdir is reset
// to null.
TEST_F(LogTest, NotADirectoryIsReported) {
  OutputCapture out;
  ctx->putsCallback = OutputCapture::callback;
  ctx->userParams = &out;
  FILE *f = fopen(dir.file("plain").c_str(), "w");
  fclose(f);
  setOutdir(dir.file("plain"));
  checkOutDir(ctx);
  EXPECT_EQ(ctx->outdir, nullptr);
  EXPECT_NE(out.text.find("Unix error = ENOTDIR (not a directory)."), std::string::npos);
}

class NewPointTest : public LogTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the context that the lines after it fill.
    LogTest::SetUp();
    setOutdir(dir.path() + "/");
    ctx->app_n = 2;
    ctx->app_m = 1;
    allocDoubleArray(ctx, &ctx->app_x, 2);
    // Holds m + n = 3 multipliers. Only the last is assigned, and the expected 0.0 for L[0] and
    // L[1] relies on allocDoubleArray clearing the memory.
    allocDoubleArray(ctx, &ctx->app_lambda, 3);
    ctx->app_x[0] = 1.0;
    ctx->app_x[1] = -0.5;
    ctx->app_lambda[2] = 2.0;
    ctx->app_obj = 3.25;
  }
};

TEST_F(NewPointTest, SaveAllAppendsWithHeaderAtIterationZero) {
  ctx->newpoint = 2;
  saveNewPoint(ctx);
  ctx->numIters = 1;
  saveNewPoint(ctx);
  char block0[512], block1[512];
  snprintf(block0, sizeof block0,
           "Iter=%d, obj=%19.11e\nX[0]=%19.11e\nX[1]=%19.11e\nL[0]=%19.11e\nL[1]=%19.11e\n"
           "L[2]=%19.11e\n",
           0, 3.25, 1.0, -0.5, 0.0, 0.0, 2.0);
  // The point does not change between the calls, so the second block is the first from its comma
  // on, with only the iteration number replaced.
  snprintf(block1, sizeof block1, "Iter=%d%s", 1, strchr(block0, ','));
  EXPECT_EQ(readFile(dir.file("ombrix_newpoint.log")),
            std::string("Ombrix 13.1.0, n=2, m=1\n") + block0 + block1);
}

TEST_F(NewPointTest, SaveOneKeepsLatestPointWithNames) {
  ctx->newpoint = 1;
  saveNewPoint(ctx);
  allocMemory(ctx, &ctx->app_varNames, 2 * sizeof(char *));
  setOwnedString(ctx, &ctx->app_varNames[0], "alpha");
  setOwnedString(ctx, &ctx->app_varNames[1], "beta");
  // The file must now start with iteration 4, as newpoint 1 replaces the earlier point and writes
  // no header.
  ctx->numIters = 4;
  saveNewPoint(ctx);
  const std::string text = readFile(dir.file("ombrix_newpoint.log"));
  EXPECT_EQ(text.rfind("Iter=4, obj=", 0), 0u);
  // A name is right-aligned in 15 columns in place of the X[i] label; the line takes 15 + 1 + 19 +
  // 1 = 36 characters, which fit in 64.
  char line[64];
  snprintf(line, sizeof line, "%15s=%19.11e\n", "alpha", 1.0);
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_EQ(text.find("Ombrix"), std::string::npos);
}

TEST_F(NewPointTest, UnwritableFileWarnsOnlyAtIterationZero) {
  setOutdir(dir.path() + "/missing/");
  OutputCapture out;
  ctx->putsCallback = OutputCapture::callback;
  ctx->userParams = &out;
  // What the failed opens write to stderr is captured and dropped; the check is on the callback
  // text, where the second failure at iteration 3 adds nothing.
  testing::internal::CaptureStderr();
  saveNewPoint(ctx);
  ctx->numIters = 3;
  saveNewPoint(ctx);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.text, "WARNING: Could not open 'ombrix_newpoint.log' for writing\n");
}

}  // namespace
