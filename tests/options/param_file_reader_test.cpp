/*
 * Exercises the loading of options from text files and the token parser beneath it, checking
 * return code, stored value and printed message together. Table tests write a short file into a
 * temporary directory, load it into a context created for that one case, then read the option back
 * and compare the captured output. The file-level codes seen here are 0 for success, -521 when a
 * line is rejected, -505 when the file cannot be read, and -515 or -516 when the call itself is
 * refused. Later tests cover effects beyond the stored value, such as opening the log file,
 * reading a tuner file or marking the BLAS library for reload. The last group calls the parser
 * directly, where 1 means accepted, -1 a bad value and -3 an unknown name.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "options/option_parser.h"
#include "options/param_file.h"
#include "options/tuner_file.h"
#include "options_fixture.h"

namespace {

// Second line of the summary that follows a rejected option; rejected() appends it, so the wording
// is kept in one place.
const char *const kErrorLines =
    "       This option will be ignored if the optimization continues.\n";

// One accepted file and its effect. The option checked may differ from the name in the file: an
// alias is checked through the option it sets, a retired name through the option its warning
// recommends.
struct ReaderCase {
  const char *label;
  const char *file;
  const char *option;
  double value;
  int code;
  const char *output;
};
// Has to stand in the same namespace as the struct, because googletest finds PrintTo by
// argument-dependent lookup; elsewhere the cases would be listed as raw bytes.
OPTION_CASE_PRINTS_LABEL(ReaderCase)

class ParamFileLine : public OptionsTest, public ::testing::WithParamInterface<ReaderCase> {};

// Since SetUp makes a new context for each case, a line that is ignored leaves the default behind,
// and that default is what such a case lists as its value.
TEST_P(ParamFileLine, Reads) {
  const ReaderCase &c = GetParam();
  const std::string path = dir.file("options.opt");
  writeFile(path, c.file);
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), c.code);
  EXPECT_EQ(optionValue(ctx, c.option), c.value);
  // Compares the whole output, so an empty expected string also proves that no warning was
  // printed.
  EXPECT_EQ(takeOutput(), c.output);
}

// Builds the full text printed for one rejected line: the specific message, then the two-line
// summary naming the option. The message must bring its own newline. An empty message gives the
// summary alone.
std::string rejected(const char *message, const char *option) {
  return std::string(message) + "ERROR: Ombrix option '" + option + "', was not set correctly.\n" +
         kErrorLines;
}

// Integers follow C prefixes: 0x10 gives 16, 010 gives 8, and 08 gives 0 because 8 is not an octal
// digit and reading stops there. Text after the digits is dropped, so 12abc gives 12, and
// 99999999999 is clamped to 2147483647. Deprecated names warn and still set the new option, while
// retired names only warn: "iprint 5" leaves outlev at 2. Both kinds return 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParamFileLine,
    ::testing::Values(
        ReaderCase{"CommentToken", "outlev 3 # c\n", "outlev", 3, 0, ""},
        ReaderCase{"HashInsideToken", "outlev 3#x\n", "outlev", 3, 0, ""},
        ReaderCase{"NamesIgnoreCase", "OUTLEV ITER\n", "outlev", 3, 0, ""},
        ReaderCase{"Hexadecimal", "maxit 0x10\n", "maxit", 16, 0, ""},
        ReaderCase{"TrailingCharacters", "maxit 12abc\n", "maxit", 12, 0, ""},
        ReaderCase{"Octal", "maxit 010\n", "maxit", 8, 0, ""},
        ReaderCase{"OctalStopsAtEight", "maxit 08\n", "maxit", 0, 0, ""},
        ReaderCase{"HugeNumberClamped", "maxit 99999999999\n", "maxit", 2147483647, 0, ""},
        ReaderCase{"BelowRangeStored", "lmsize -5\n", "lmsize", -5, 0, ""},
        ReaderCase{"NameAboveNumericMaximum", "linsolver klu\n", "linsolver", 9, 0, ""},
        ReaderCase{"NegativeFirstValue", "honorbnds auto\n", "honorbnds", -1, 0, ""},
        ReaderCase{"DuplicateNameGivesFirstValue", "bar_penaltycons none\n", "bar_penaltycons", 0,
                   0, ""},
        ReaderCase{"PresolveSecondNames", "presolve basic\n", "presolve", 1, 0, ""},
        ReaderCase{"AliasWithOwnNames", "feasible yes\n", "bar_feasible", 1, 0, ""},
        ReaderCase{"DoubleWithExponent", "feastol 1.5e-7\n", "feastol", 1.5e-7, 0, ""},
        ReaderCase{"DoubleAlias", "feastolabs 0.5\n", "feastol_abs", 0.5, 0, ""},
        ReaderCase{"LaterLineWins", "maxit 5\nmaxit 6\n", "maxit", 6, 0, ""},
        ReaderCase{"CommentsAndBlankLines", "# comment\n\n   \t\nmaxit 7\r\n", "maxit", 7, 0, ""},
        ReaderCase{"DeprecatedIntAlias", "maxcgit 4\n", "cg_maxit", 4, 0,
                   "WARNING:  Option 'maxcgit' deprecated, please use 'cg_maxit'.\n"},
        ReaderCase{"DeprecatedThreadName", "par_numthreads 3\n", "numthreads", 3, 0,
                   "WARNING:  Option 'par_numthreads' deprecated, please use 'numthreads'.\n"},
        ReaderCase{"DeprecatedDoubleName", "mip_integral_gap_rel 0.5\n", "mip_opt_gap_rel", 0.5,
                   0,
                   "WARNING:  Option 'mip_integral_gap_rel' deprecated, please use "
                   "'mip_opt_gap_rel'.\n"},
        ReaderCase{"RetiredNameIgnored", "direct 1\n", "algorithm", 0, 0,
                   "WARNING:  Option 'direct' deprecated, please use 'algorithm'.\n"},
        ReaderCase{"RetiredIprint", "iprint 5\n", "outlev", 2, 0,
                   "WARNING:  Option 'iprint' deprecated, please use 'outlev'.\n"},
        ReaderCase{"RetiredNout", "nout 1\n", "outmode", 0, 0,
                   "WARNING:  Option 'nout' deprecated, please use 'outmode'.\n"},
        ReaderCase{"RetiredShiftinit", "shiftinit 1\n", "honorbnds", -1, 0,
                   "WARNING:  Option 'shiftinit' deprecated, please use 'honorbnds'.\n"},
        ReaderCase{"RetiredInitpt", "initpt 2\n", "bar_initpt", 0, 0,
                   "WARNING:  Option 'initpt' deprecated, please use 'bar_initpt'.\n"},
        ReaderCase{"DeprecatedBlasThreads", "par_blasnumthreads 2\n", "blas_numthreads", 2, 0,
                   "WARNING:  Option 'par_blasnumthreads' deprecated, please use "
                   "'blas_numthreads'.\n"},
        ReaderCase{"DeprecatedLinsolverThreads", "par_lsnumthreads 2\n", "linsolver_numthreads",
                   2, 0,
                   "WARNING:  Option 'par_lsnumthreads' deprecated, please use "
                   "'linsolver_numthreads'.\n"},
        ReaderCase{"DeprecatedConicThreads", "par_conicnumthreads 2\n", "conic_numthreads", 2,
                   0,
                   "WARNING:  Option 'par_conicnumthreads' deprecated, please use "
                   "'conic_numthreads'.\n"},
        ReaderCase{"DeprecatedMultistartThreads", "par_msnumthreads 2\n", "ms_numthreads", 2, 0,
                   "WARNING:  Option 'par_msnumthreads' deprecated, please use "
                   "'ms_numthreads'.\n"},
        ReaderCase{"DeprecatedConcurrentEvals", "par_concurrent_evals 0\n", "concurrent_evals",
                   0, 0,
                   "WARNING:  Option 'par_concurrent_evals' deprecated, please use "
                   "'concurrent_evals'.\n"},
        ReaderCase{"DeprecatedGapAbs", "mip_integral_gap_abs 0.25\n", "mip_opt_gap_abs", 0.25,
                   0,
                   "WARNING:  Option 'mip_integral_gap_abs' deprecated, please use "
                   "'mip_opt_gap_abs'.\n"}),
    [](const ::testing::TestParamInfo<ReaderCase> &info) { return info.param.label; });

// One rejected line. There is no code field because the test expects -521 throughout, and value is
// what the option held before the load, not what the file asked for.
struct RejectCase {
  const char *label;
  const char *file;
  const char *option;
  double value;
  const char *message;
  // The name quoted in the summary. It differs from option only in StringMissing: outname holds
  // text that optionValue cannot read as a number, so outlev is checked there as an untouched
  // bystander.
  const char *firstToken;
};
OPTION_CASE_PRINTS_LABEL(RejectCase)

class ParamFileReject : public OptionsTest, public ::testing::WithParamInterface<RejectCase> {};

// A rejected line must leave the option as it was, so the expected value is the default of a new
// context.
TEST_P(ParamFileReject, KeepsValue) {
  const RejectCase &c = GetParam();
  const std::string path = dir.file("options.opt");
  writeFile(path, c.file);
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), -521);
  EXPECT_EQ(optionValue(ctx, c.option), c.value);
  EXPECT_EQ(takeOutput(), rejected(c.message, c.firstToken));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParamFileReject,
    ::testing::Values(
        RejectCase{"AboveMaximum", "# one\n# two\nlmsize 101\n", "lmsize", 10,
                   "OBX_load_param_file finds value 101 for 'lmsize' out of range (maximum is "
                   "100), line 3\n",
                   "lmsize"},
        RejectCase{"SyntaxError", "hessopt foo\n", "hessopt", 0,
                   "OBX_load_param_file detects syntax error for 'hessopt', line 1\n", "hessopt"},
        RejectCase{"PresolveReportsSecondAttempt", "presolve foo\n", "presolve", 1,
                   "OBX_load_param_file detects syntax error for 'presolve', line 1\n",
                   "presolve"},
        RejectCase{"PresolveRange", "presolve 3\n", "presolve", 1,
                   "OBX_load_param_file finds value 3 for 'presolve' out of range (maximum is "
                   "1), line 1\n",
                   "presolve"},
        RejectCase{"NumbersOnly", "ma_outsub one\n", "ma_outsub", 0,
                   "OBX_load_param_file detects bad option value 'one' for option "
                   "'ma_outsub'.\nThe value for this option setting should be a simple "
                   "number.\n",
                   "ma_outsub"},
        RejectCase{"MissingArgument", "algorithm\n", "algorithm", 0,
                   "OBX_load_param_file missing argument for 'algorithm', line 1\n",
                   "algorithm"},
        RejectCase{"ExtraTokens", "algorithm 1 2\n", "algorithm", 0,
                   "OBX_load_param_file found extra tokens for 'algorithm', line 1\n",
                   "algorithm"},
        RejectCase{"DoubleNotANumber", "feastol abc\n", "feastol", 1e-6,
                   "Required numerical parameter not understood for feastol, line 1\n",
                   "feastol"},
        RejectCase{"DoubleMissing", "feastol\n", "feastol", 1e-6,
                   "Argument for feastol missing, line 1\n", "feastol"},
        RejectCase{"DoubleExtra", "feastol 1 2\n", "feastol", 1e-6,
                   "Extra tokens for feastol, line 1\n", "feastol"},
        RejectCase{"StringMissing", "outname\n", "outlev", 2,
                   "Argument for outname missing, line 1\n",
                   "outname"},
        RejectCase{"HiddenDoubleUnknown", "linsolver_inexacttol 0.1\n", "linsolver_inexacttol",
                   0.001,
                   "OBX_load_param_file found unknown token 'linsolver_inexacttol', line 1\n",
                   "linsolver_inexacttol"}),
    [](const ::testing::TestParamInfo<RejectCase> &info) { return info.param.label; });

using ParamFileTest = OptionsTest;

TEST_F(ParamFileTest, UnknownLineFailsOthersTakeEffect) {
  const std::string path = dir.file("options.opt");
  writeFile(path, "maxit 1\n#\n#\n#\n#\n#\nbogus 3\nxtol 0.5\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), -521);
  EXPECT_EQ(ctx->maxit, 1);
  EXPECT_EQ(ctx->xtol, 0.5);
  // The specific message is already written out here, so rejected() gets an empty one and adds
  // just the summary.
  EXPECT_EQ(takeOutput(), "OBX_load_param_file found unknown token 'bogus', line 7\n" +
                              rejected("", "bogus"));
}

TEST_F(ParamFileTest, MissingFile) {
  const std::string path = dir.file("absent.opt");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), -505);
  EXPECT_EQ(takeOutput(), "ERROR: Ombrix could not open file '" + path + "' for input.\n");
}

// A path or stream that cannot be read to its end is a file error, never a success: a
// directory, and a read error partway through (the stream fails after its first line).
struct UnreadableCase {
  const char *label;
  // Both loaders share this signature, which lets the same tests run over options files and tuner
  // files.
  int (*load)(OBX_context *ctx, const char *path);
  // Used only by the stream test, which calls OBX_load_param_filep directly and so has to say
  // which kind of file is being parsed.
  int mode;
  // The two loaders report the same failure with different severity words; the rest of the message
  // is identical.
  const char *prefix;
};
OPTION_CASE_PRINTS_LABEL(UnreadableCase)

class UnreadableFile : public OptionsTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Read callback for fopencookie. The first call delivers a valid line and later calls fail.
// Returning -1 marks a stream error, whereas 0 would mean end of file and make the input look
// complete.
ssize_t readOneLineThenFail(void *cookie, char *buf, size_t size) {
  bool &served = *static_cast<bool *>(cookie);
  if (served) {
    errno = EIO;
    return -1;
  }
  served = true;
  const char line[] = "maxit 7\n";
  // The size without the terminating null is 8, the length of "maxit 7" and its newline, so no
  // null byte enters the stream. The min keeps the copy within the buffer that stdio offers.
  const size_t length = std::min(size, sizeof line - 1);
  memcpy(buf, line, length);
  return static_cast<ssize_t>(length);
}

// On Linux a directory can be opened for reading and fails only when read, so a successful open is
// not enough to accept a path. The message is the same as for a file that cannot be opened.
TEST_P(UnreadableFile, DirectoryIsAFileError) {
  EXPECT_EQ(GetParam().load(ctx, dir.path().c_str()), -505);
  EXPECT_EQ(takeOutput(), std::string(GetParam().prefix) + ": Ombrix could not open file '" +
                              dir.path() + "' for input.\n");
}

TEST_P(UnreadableFile, ReadErrorPartwayIsAFileError) {
  // Lives in the test because the callback keeps its state through this pointer; it must outlast
  // the stream.
  bool served = false;
  // The order is read, write, seek, close. With no close function, fclose leaves the cookie alone,
  // which is right for a local variable.
  cookie_io_functions_t io = {readOneLineThenFail, nullptr, nullptr, nullptr};
  FILE *stream = fopencookie(&served, "r", io);
  ASSERT_NE(stream, nullptr);
  // The line served before the error is valid, so a loader that treated a short read as end of
  // file would return 0 here.
  EXPECT_EQ(OBX_load_param_filep(ctx, stream, GetParam().mode, nullptr), -505);
  // The stream still belongs to the caller after the load, so the test closes it.
  fclose(stream);
}

// Runs load on a thread of its own; false when it has not returned within the wait (an open
// that waits for a writer, a read that never ends), which fails the test.
bool returnsPromptly(std::function<int()> load, int *code) {
  // Shared with the thread because this function may return first; a promise on the stack would
  // then be gone when the late call sets its result.
  auto result = std::make_shared<std::promise<int>>();
  std::future<int> done = result->get_future();
  // Detached so that a stuck call cannot block the test: joining would wait for it, and destroying
  // a joinable thread ends the process. The thread may outlive the caller, so load must capture
  // what it needs by value.
  std::thread([load, result] { result->set_value(load()); }).detach();
  // On a timeout code is left untouched. It is written only on the calling thread, so a late
  // result cannot reach a variable that has gone out of scope.
  if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return false;
  *code = done.get();
  return true;
}

// A device and a pipe are not regular files: refused before they are opened.
TEST_P(UnreadableFile, DeviceAndPipeAreRefused) {
  // The pipe has no writer, so a plain blocking open for reading would wait for ever; /dev/zero
  // opens at once but never reaches an end. The two paths cover both ways to hang.
  const std::string fifo = dir.file("options.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    int code = 0;
    // The lambda copies the context pointer and the path instead of capturing the fixture, which
    // may be destroyed while a stuck call is still running.
    const bool returned =
        returnsPromptly([c = ctx, load = GetParam().load, path] { return load(c, path.c_str()); },
                        &code);
    if (!returned) {
      // With O_NONBLOCK this open fails at once when nobody has the pipe open for reading, so the
      // clean-up itself cannot hang.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // ends a waiting open
      if (writer >= 0) close(writer);
      ctx = nullptr;  // left to the call that may still hold it
    }
    // Must follow the clean-up above: a failed ASSERT returns from the test, and TearDown would
    // otherwise free a context still in use.
    ASSERT_TRUE(returned);
    EXPECT_EQ(code, -505);
    EXPECT_EQ(takeOutput(), std::string(GetParam().prefix) + ": Ombrix could not open file '" +
                                path + "' for input.\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, UnreadableFile,
    ::testing::Values(
        UnreadableCase{"OptionsFile", OBX_load_param_file, kParseOptionsFile, "ERROR"},
        UnreadableCase{"TunerFile", OBX_load_tuner_file, kParseTunerFile, "WARNING"}),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return info.param.label; });

// The state checks win over the file: "x" is never reported as unreadable. A null context gives
// -516, a running solve gives -515 with a message, and an earlier input error gives the same -515
// silently.
TEST_F(ParamFileTest, RefusedStates) {
  EXPECT_EQ(OBX_load_param_file(nullptr, "x"), -516);
  ctx->solving = 1;
  EXPECT_EQ(OBX_load_param_file(ctx, "x"), -515);
  EXPECT_EQ(takeOutput(), "ERROR: Cannot call OBX_load_param_file while solving.\n");
  // Cleared first so that the silent refusal below can come only from inputError.
  ctx->solving = 0;
  ctx->inputError = 1;
  EXPECT_EQ(OBX_load_param_file(ctx, "x"), -515);
  EXPECT_EQ(takeOutput(), "");
}

// String values are rebuilt from tokens with single blanks, so three blanks in the file still name
// the directory "my dir", which has to exist before the load.
TEST_F(ParamFileTest, StringJoinsTokensAndChecksDirectory) {
  const std::string sub = dir.file("my dir");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  const std::string path = dir.file("options.opt");
  writeFile(path, "outdir " + dir.path() + "/my   dir\noutname a b\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_STREQ(ctx->outdir, (sub + "/").c_str());  // the directory check appends the slash
  EXPECT_STREQ(ctx->outname, "a b");
}

// A line is cut into at most eleven tokens. outname and 1 to 9 make ten, so the eleventh is "10
// 11 12" with its inner blanks and newline kept, while the double blank before 10 is reduced to
// one.
TEST_F(ParamFileTest, EleventhTokenRunsToLineEnd) {
  const std::string path = dir.file("options.opt");
  writeFile(path, "outname 1 2 3 4 5 6 7 8 9  10   11 12\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_STREQ(ctx->outname, "1 2 3 4 5 6 7 8 9 10   11 12\n");
}

TEST_F(ParamFileTest, LongLinesSplitIntoNumberedPieces) {
  const std::string path = dir.file("options.opt");
  // The first piece holds 1023 characters: "maxit 4", blanks, then "xyz" starts piece two.
  writeFile(path, "maxit 4" + std::string(1016, ' ') + "xyz 1\nbad 2\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), -521);
  EXPECT_EQ(ctx->maxit, 4);
  const std::string output = takeOutput();
  EXPECT_NE(output.find("found unknown token 'xyz', line 2\n"), std::string::npos);
  EXPECT_NE(output.find("found unknown token 'bad', line 3\n"), std::string::npos);
}

// Once the problem is initialized these two options keep their values, 0 and 1, and the load warns
// but still returns 0. Setting newApi lifts the restriction, and the same file then stores 2 and
// 3.
TEST_F(ParamFileTest, HessianAndGradientFixedAfterOlderDefinition) {
  const std::string path = dir.file("options.opt");
  writeFile(path, "hessopt 2\ngradopt 3\n");
  ctx->initialized = 1;
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->hessopt, 0);
  EXPECT_EQ(ctx->gradopt, 1);
  EXPECT_EQ(takeOutput(),
            "WARNING:  Cannot change 'hessopt' after calling OBX_init_problem.\n"
            "WARNING:  Cannot change 'gradopt' after calling OBX_init_problem.\n");
  ctx->newApi = 1;
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->hessopt, 2);
  EXPECT_EQ(ctx->gradopt, 3);
}

// blasLoaded is set by hand to stand for a loaded library. "blasoption 3" leaves it set, while
// choosing dynamic or naming a library file clears it.
TEST_F(ParamFileTest, BlasSettingsForceReload) {
  const std::string path = dir.file("options.opt");
  ctx->blasLoaded = 1;
  writeFile(path, "blasoption 3\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->blasLoaded, 1);
  writeFile(path, "blasoption dynamic\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->blasLoaded, 0);
  // Set again so that the next check depends on blasoptionlib alone and not on the flag cleared
  // above.
  ctx->blasLoaded = 1;
  writeFile(path, "blasoptionlib /lib/x.so\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->blasLoaded, 0);
}

// Without an output callback, outmode opens the log file in outdir at once.
TEST(ParamFileLogTest, OutmodeOpensLogFile) {
  TempDir dir;
  // Plain OBX_new instead of the fixture, whose context has an output callback and would not show
  // the log file being opened.
  OBX_context *ctx = OBX_new();
  const std::string path = dir.file("options.opt");
  // Directory and name come before outmode, since the file is opened with the settings known at
  // that point.
  writeFile(path, "outdir " + dir.path() + "\noutname run.log\noutmode file\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_NE(ctx->logFile, nullptr);
  OBX_free(&ctx);
  EXPECT_EQ(access(dir.file("run.log").c_str(), F_OK), 0);
}

// With outlev at 0, choosing file output opens nothing. The mode is remembered, so raising outlev
// in a second load opens the log. No outname is given, hence the default name ombrix.log.
TEST(ParamFileLogTest, OutlevFromZeroOpensLogFile) {
  TempDir dir;
  OBX_context *ctx = OBX_new();
  ctx->outlev = 0;
  const std::string path = dir.file("options.opt");
  writeFile(path, "outdir " + dir.path() + "\noutmode 1\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->logFile, nullptr);
  writeFile(path, "outlev 1\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_NE(ctx->logFile, nullptr);
  OBX_free(&ctx);
  EXPECT_EQ(access(dir.file("ombrix.log").c_str(), F_OK), 0);
}

// The three loads share one context and depend on their order. The first only names the file, the
// second also turns the tuner on and fills the table, and the third relies on the tuner still
// being on, so the absent file is noticed. It counts as a rejected option line, giving -521 and
// not -505.
TEST_F(ParamFileTest, TunerFileNamedInOptionsFile) {
  const std::string tunerPath = dir.file("tuner.opt");
  writeFile(tunerPath, "bar_murule\n");
  const std::string path = dir.file("options.opt");
  writeFile(path, "tuner_optionsfile " + tunerPath + "\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  EXPECT_EQ(ctx->tunerTable, nullptr);  // tuner is off: the file is not read
  writeFile(path, "tuner_optionsfile " + tunerPath + "\ntuner on\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  ASSERT_NE(ctx->tunerTable, nullptr);
  EXPECT_EQ(ctx->tunerTable->numOptions, 1);
  writeFile(path, "tuner_optionsfile " + dir.file("absent.opt") + "\n");
  EXPECT_EQ(OBX_load_param_file(ctx, path.c_str()), -521);
}

// A tuner file named by an options file or by the string option is refused when it is a device.
TEST_F(ParamFileTest, TunerFileThatIsADeviceIsRefused) {
  const std::string path = dir.file("options.opt");
  writeFile(path, "tuner_optionsfile /dev/zero\ntuner on\n");
  int code = 0;
  OBX_context *c = ctx;
  ctx = nullptr;  // left to a call that may not return
  ASSERT_TRUE(returnsPromptly([c, path] { return OBX_load_param_file(c, path.c_str()); }, &code));
  EXPECT_EQ(code, -521);
  // Set directly, the option returns the file error -505 itself; through an options file the same
  // refusal became the general -521 above.
  ASSERT_TRUE(returnsPromptly(
      [c] { return OBX_set_char_param_by_name(c, "tuner_optionsfile", "/dev/zero"); }, &code));
  EXPECT_EQ(code, -505);
  // Handed back only after both calls have returned. If an ASSERT above fails, ctx stays null and
  // TearDown does not free a context that a stuck call may still hold.
  ctx = c;
  EXPECT_EQ(takeOutput(), "WARNING: Ombrix could not open file '/dev/zero' for input.\n"
                          "WARNING: Ombrix could not open file '/dev/zero' for input.\n");
}

// The by-name setters pass line -1: messages take their short forms.
struct TokenCase {
  const char *label;
  const char *name;
  // Null means that no value was given; the test then passes a token count of 1. An empty string
  // is still a value and counts as a second token.
  const char *value;
  int result;
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(TokenCase)

class ParserByName : public OptionsTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(ParserByName, MessageForm) {
  const TokenCase &c = GetParam();
  const char *tokens[] = {c.name, c.value};
  int kind = -1;
  EXPECT_EQ(setOptionFromTokens(ctx, -1, c.value ? 2 : 1, tokens, kParseOptionsFile, &kind),
            c.result);
  EXPECT_EQ(takeOutput(), c.output);
}

// Extra tokens are judged by the count passed in, so "1 2" given as a single value for maxit is
// accepted with result 1 and no message. Double options have no short form, which is why the xtol
// message prints line -1.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParserByName,
    ::testing::Values(
        TokenCase{"Unknown", "bogus", "1", -3, "OBX_set_param found unknown token 'bogus'\n"},
        TokenCase{"Missing", "maxit", nullptr, -1, "OBX_set_param missing argument for 'maxit'\n"},
        TokenCase{"Extra", "maxit", "1 2", 1, ""},
        TokenCase{"AboveMaximum", "soc", "5", -1,
                  "OBX_set_param finds value 5 for 'soc' out of range (maximum is 2)\n"},
        TokenCase{"SyntaxError", "soc", "often", -1,
                  "OBX_set_param detects syntax error for 'soc'\n"},
        TokenCase{"NotANumber", "maxit", "many", -1,
                  "OBX_set_param detects bad option value 'many' for option 'maxit'.\n"
                  "The value for this option setting should be a simple number.\n"},
        TokenCase{"EmptyValueMatchesNoName", "cpuplatform", "", -1,
                  "OBX_set_param detects syntax error for 'cpuplatform'\n"},
        TokenCase{"DoubleMissingKeepsLineForm", "xtol", nullptr, -1,
                  "Argument for xtol missing, line -1\n"}),
    [](const ::testing::TestParamInfo<TokenCase> &info) { return info.param.label; });

// The parser reports the option's kind through the last argument, also when the name is unknown
// and the result is -3. The variable is not reset between calls, but the expected kind changes
// each time, so a missing write would show.
TEST_F(ParamFileTest, KindsOfOptions) {
  int kind = -1;
  const char *intTokens[] = {"maxit", "3"};
  EXPECT_EQ(setOptionFromTokens(ctx, 1, 2, intTokens, kParseOptionsFile, &kind), 1);
  EXPECT_EQ(kind, kKindInt);
  const char *doubleTokens[] = {"xtol", "3"};
  EXPECT_EQ(setOptionFromTokens(ctx, 1, 2, doubleTokens, kParseOptionsFile, &kind), 1);
  EXPECT_EQ(kind, kKindDouble);
  const char *stringTokens[] = {"outname", "3"};
  EXPECT_EQ(setOptionFromTokens(ctx, 1, 2, stringTokens, kParseOptionsFile, &kind), 1);
  EXPECT_EQ(kind, kKindString);
  const char *unknownTokens[] = {"nothing", "3"};
  EXPECT_EQ(setOptionFromTokens(ctx, 1, 2, unknownTokens, kParseOptionsFile, &kind), -3);
  EXPECT_EQ(kind, kKindUnknown);
}

}  // namespace
