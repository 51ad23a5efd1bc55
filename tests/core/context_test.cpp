// Context creation, handle checks, release, restart and the between-solve services.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/context.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "driver/solve_memory.h"
#include "support/test_support.h"

namespace {

// A context with a defined problem of n variables and m constraints.
ContextPtr definedContext(OutputCapture *out, int n, int m) {
  // initialized is set by hand, since OBX_restart refuses a context without it. The multiplier
  // array has n + m entries, one for each constraint and variable, so n = 2 and m = 1 gives three.
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, out));
  ctx->app_n = n;
  ctx->app_m = m;
  ctx->initialized = 1;
  allocDoubleArray(ctx.get(), &ctx->app_x, n);
  allocDoubleArray(ctx.get(), &ctx->app_lambda, n + m);
  return ctx;
}

TEST(ContextCreate, NewRecordHasHeaderStateAndDefaults) {
  ContextPtr ctx(OBX_new());
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->magic, 0x4aec329a);
  EXPECT_EQ(ctx->headerWord, -1);
  EXPECT_EQ(ctx->isUserContext, 1);
  EXPECT_EQ(ctx->status, 0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->initialized, 0);
  EXPECT_EQ(ctx->app_x, nullptr);
  EXPECT_EQ(ctx->app_lambda, nullptr);
  EXPECT_EQ(ctx->outdir, nullptr);
  EXPECT_NE(ctx->timers, nullptr);
  // These are the user defaults. outlev is expected again after a reset, and feastol_abs again for
  // the internal kinds, so a changed default has to be updated in those tests too.
  EXPECT_EQ(ctx->feastol_abs, 1e-3);
  EXPECT_EQ(ctx->outlev, 2);
  EXPECT_EQ(ctx->blasoption, 1);
  EXPECT_EQ(ctx->honorbnds, -1);
  EXPECT_EQ(ctx->fstopval, DBL_MAX);
  EXPECT_EQ(ctx->mip_knapsack, 1);
  EXPECT_EQ(ctx->presolve_dbg, 0);
  EXPECT_EQ(ctx->mip_maxsepcons, 10000);
  EXPECT_EQ(ctx->linsolver_inexacttol, 0.001);
  EXPECT_EQ(ctx->penaltyParam, 10.0);
}

struct OwnerCase {
  int kind;
  // Points to the flag member that the kind should set, or is null for a kind that sets none, such
  // as 9.
  int32_t OBX_context::*flag;
  const char *name;
};

void PrintTo(const OwnerCase &c, std::ostream *os) { *os << c.name; }

class OwnerKindTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerKindTest, MarksExactlyOneFlag) {
  const OwnerCase &c = GetParam();
  OBX_context *ctx = newInternalContext(nullptr, nullptr, c.kind);
  ASSERT_NE(ctx, nullptr);
  // Lists the owner flags so that their sum counts how many are set. A flag missing from this list
  // would go unnoticed if set by mistake, so a new owner kind belongs here too.
  int32_t OBX_context::*flags[] = {&OBX_context::isMipNodeSub,   &OBX_context::isMultistartSub,
                                   &OBX_context::isMultiAlgSub,  &OBX_context::isTunerSub,
                                   &OBX_context::isSqpQpSub,     &OBX_context::isIntvarSub,
                                   &OBX_context::isQcqpInitSub};
  int set = 0;
  for (auto f : flags) set += ctx->*f;
  EXPECT_EQ(set, c.flag ? 1 : 0);
  if (c.flag) {
    EXPECT_EQ(ctx->*c.flag, 1);
  }
  EXPECT_EQ(ctx->isUserContext, 0);
  // The node kind gets the tighter absolute feasibility default.
  EXPECT_EQ(ctx->feastol_abs, c.kind == 1 ? 1e-6 : 1e-3);
  OBX_free(&ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnerKindTest,
    ::testing::Values(OwnerCase{1, &OBX_context::isMipNodeSub, "mipNode"},
                      OwnerCase{2, &OBX_context::isMultistartSub, "multistart"},
                      OwnerCase{3, &OBX_context::isMultiAlgSub, "multiAlg"},
                      OwnerCase{4, &OBX_context::isTunerSub, "tuner"},
                      OwnerCase{5, &OBX_context::isSqpQpSub, "sqpQp"},
                      OwnerCase{6, &OBX_context::isIntvarSub, "intvar"},
                      OwnerCase{7, &OBX_context::isQcqpInitSub, "qcqpInit"},
                      OwnerCase{9, nullptr, "other"}),
    [](const ::testing::TestParamInfo<OwnerCase> &info) { return std::string(info.param.name); });

TEST(ContextCreate, AllocationFailureReportsThroughCallbackOrStdout) {
  for (long failAt : {0L, 1L}) {  // the record itself, then the timer block
    OutputCapture out;
    {
      // Lives in an inner scope so that allocation works again before the comparisons, which may
      // allocate. With failAt 1 the record already exists when the timer block fails, yet the
      // caller still gets null.
      AllocationFailure failure(failAt);
      EXPECT_EQ(OBX_new_puts(OutputCapture::callback, &out), nullptr);
    }
    EXPECT_EQ(out.text, "Out of memory -- cannot create Ombrix solver instance.\n");

    testing::internal::CaptureStdout();
    int code = 0;
    {
      AllocationFailure failure(failAt);
      EXPECT_EQ(newContext(nullptr, nullptr, &code), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Out of memory -- cannot create Ombrix solver instance.\n");
    EXPECT_EQ(code, -503);
  }
}

TEST(ContextCreate, NewContextStoresZeroCode) {
  int code = -1;
  OBX_context *ctx = newContext(nullptr, nullptr, &code);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(code, 0);
  OBX_free(&ctx);
}

// outlev and maxit return to 2 and 0 while act_qpalg and option999 keep their values, so a reset
// record is not the same as a fresh one.
TEST(ContextReset, KeepsQpalgAndHiddenOptionAndReleasesStrings) {
  ContextPtr ctx(OBX_new());
  ctx->act_qpalg = 3;
  ctx->option999 = 7;
  ctx->outlev = 5;
  ctx->maxit = 77;
  setOwnedString(ctx.get(), &ctx->outname, "run.log");
  EXPECT_EQ(OBX_reset_params_to_defaults(ctx.get()), 0);
  EXPECT_EQ(ctx->act_qpalg, 3);
  EXPECT_EQ(ctx->option999, 7);
  EXPECT_EQ(ctx->outlev, 2);
  EXPECT_EQ(ctx->maxit, 0);
  EXPECT_EQ(ctx->outname, nullptr);
}

TEST(ContextReset, RefusedWhileSolvingAndForBadHandle) {
  ContextPtr ctx(OBX_new());
  // A context marked as solving is refused with -515 before its options are touched, which the
  // unchanged maxit shows.
  ctx->solving = 1;
  ctx->maxit = 5;
  EXPECT_EQ(OBX_reset_params_to_defaults(ctx.get()), -515);
  EXPECT_EQ(ctx->maxit, 5);
  ctx->solving = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(OBX_reset_params_to_defaults(nullptr), -516);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fatal: OBX_reset_params_to_defaults() passed NULL for ombrix context pointer.\n");
}

TEST(ContextFree, NullAddressWarnsOnStdout) {
  // The address of the handle is null here, which is reported, unlike a valid address holding a
  // null handle in the next test, which is silent. Both return -516.
  testing::internal::CaptureStdout();
  EXPECT_EQ(OBX_free(nullptr), -516);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: OB_free()/OBX_free() was passed a NULL handle (pointer to pointer).\n");
}

TEST(ContextFree, ClearsHandleAndSecondCallIsSilent) {
  OBX_context *ctx = OBX_new();
  EXPECT_EQ(OBX_free(&ctx), 0);
  EXPECT_EQ(ctx, nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(OBX_free(&ctx), -516);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ContextFree, BadMagicIsReportedOnStderr) {
  OBX_context *ctx = OBX_new();
  ctx->magic = 1;
  // The refused call gets a copy of the pointer, so ctx still reaches the record whatever happens
  // to the copy. Restoring the magic number then lets the record be released.
  OBX_context *alias = ctx;
  testing::internal::CaptureStderr();
  EXPECT_EQ(OBX_free(&alias), -516);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fatal: OBX_free() passed ombrix context pointer with bad magic number.\n");
  ctx->magic = 0x4aec329a;
  EXPECT_EQ(OBX_free(&ctx), 0);
}

TEST(ContextFree, ReleasesEverythingInErrorState) {
  OutputCapture out;
  // release() takes the record out of the smart pointer, because OBX_free is called on it directly
  // and a second owner would free it again.
  OBX_context *ctx = definedContext(&out, 3, 2).release();
  ctx->inputError = 1;
  ctx->isLsq = 1;
  allocDoubleArray(ctx, &ctx->app_rsd, 4);
  // Compressed rows need one more start than there are rows: five for the four residuals.
  allocLongArray(ctx, &ctx->app_rsdJacCsrRowStarts, 5);
  allocMemory(ctx, &ctx->app_varNames, 3 * sizeof(char *));
  // Only the middle of three names is set, so the release has to cope with entries that were given
  // no string.
  setOwnedString(ctx, &ctx->app_varNames[1], "y");
  setOwnedString(ctx, &ctx->outdir, "/tmp/");
  EXPECT_EQ(OBX_free(&ctx), 0);  // the sanitizer build checks that nothing leaks
  EXPECT_EQ(ctx, nullptr);
}

TEST(HandleCheck, NullContextMessageUnlessReleasing) {
  testing::internal::CaptureStderr();
  // Both calls return 1, but the second argument 1 marks a release and suppresses the message, so
  // the captured text holds just one line.
  EXPECT_EQ(checkContextPointer(nullptr, 0, "X"), 1);
  EXPECT_EQ(checkContextPointer(nullptr, 1, "X"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fatal: X() passed NULL for ombrix context pointer.\n");
}

TEST(HandleCheck, DebugTwoTracesEntriesAndChecksum) {
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  ctx->debug = 2;
  ctx->status = 4;
  EXPECT_EQ(checkContextPointer(ctx.get(), 0, "OBX_something"), 0);
  EXPECT_EQ(out.text, "--- Debug: entered OBX_something, status=4\n");

  out.text.clear();
  // The stored checksum is taken after solving is set, so that the next call finds the record
  // unchanged. Emptying the text first limits each comparison to one call.
  ctx->solving = 1;
  ctx->checksum = contextChecksum(ctx.get());
  if (ctx->checksum == 0) ctx->maxit += 1;  // a zero checksum is never compared
  ctx->checksum = contextChecksum(ctx.get());
  EXPECT_EQ(checkContextPointer(ctx.get(), 0, "F"), 0);
  EXPECT_EQ(out.text, "--- Debug: entered F, status=4\n");

  out.text.clear();
  ctx->maxit += 3;  // the application scribbles on the record
  // Corruption gives only a warning: the check still returns 0 and the caller may go on.
  EXPECT_EQ(checkContextPointer(ctx.get(), 0, "F"), 0);
  EXPECT_EQ(out.text,
            "--- Debug: entered F, status=4\n---   WARNING: OBX_context corrupted by application!\n");
  ctx->solving = 0;
}

TEST(Checksum, StaysInRangeAndSkipsMutex) {
  ContextPtr ctx(OBX_new());
  const int32_t before = contextChecksum(ctx.get());
  EXPECT_GE(before, -255);
  EXPECT_LE(before, 255);
  // Locking can change the mutex bytes, so they must not count. The overwritten mutex is no longer
  // valid and has to be initialised again before anything locks or destroys it.
  std::memset(&ctx->mutex, 0x5a, sizeof(ctx->mutex));
  EXPECT_EQ(contextChecksum(ctx.get()), before);
  pthread_mutex_init(&ctx->mutex, nullptr);
  ctx->n = 2;
  allocDoubleArray(ctx.get(), &ctx->xLoBnds, 2);
  ctx->xLoBnds[0] = 1e20;  // an infinite bound must not overflow the integer part
  ctx->xLoBnds[1] = -2.7;
  const int32_t with = contextChecksum(ctx.get());
  EXPECT_GE(with, -255);
  EXPECT_LE(with, 255);
}

TEST(Restart, UndefinedContextIsRefusedSilently) {
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  EXPECT_EQ(OBX_restart(ctx.get(), nullptr, nullptr), -515);
  ctx->initialized = 1;
  ctx->inputError = 1;
  EXPECT_EQ(OBX_restart(ctx.get(), nullptr, nullptr), -515);
  EXPECT_EQ(out.text, "");
}

TEST(Restart, NullArraysClearMultipliersAndMarkNoStart) {
  OutputCapture out;
  ContextPtr ctx = definedContext(&out, 2, 1);
  for (int i = 0; i < 3; i++) ctx->app_lambda[i] = 5.0;
  ctx->status = 5;
  // Unlike the option reset, a restart accepts a context still marked as solving and clears the
  // mark.
  ctx->solving = 1;
  ctx->quietSetup = 1;
  EXPECT_EQ(OBX_restart(ctx.get(), nullptr, nullptr), 0);
  EXPECT_EQ(ctx->noInitialX, 1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ctx->app_lambda[i], 0.0);
  EXPECT_EQ(ctx->status, 0);
  EXPECT_EQ(ctx->resolveMode, 1);
  EXPECT_EQ(ctx->solving, 0);
  EXPECT_EQ(ctx->quietSetup, 0);
}

TEST(Restart, CopiesPointAndMultipliersAndTracesTwice) {
  OutputCapture out;
  ContextPtr ctx = definedContext(&out, 2, 1);
  ctx->debug = 2;
  const double x[] = {1.5, -2.0};
  const double lambda[] = {0.1, 0.2, 0.3};
  EXPECT_EQ(OBX_restart(ctx.get(), x, lambda), 0);
  EXPECT_EQ(ctx->noInitialX, 0);
  EXPECT_EQ(ctx->app_x[1], -2.0);
  EXPECT_EQ(ctx->app_lambda[2], 0.3);
  // One restart call leaves two entry lines at debug level 2, and the test pins both, each with
  // status 0.
  EXPECT_EQ(out.text,
            "--- Debug: entered OBX_restart, status=0\n--- Debug: entered OBX_restart, status=0\n");
}

TEST(Restart, OutOfMemoryReturnsCodeAndReleasesLock) {
  OutputCapture out;
  // Built by hand instead of with definedContext, so the arrays are not there yet and the restart
  // has to allocate, which lets the forced failure strike.
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  ctx->app_n = 2;
  ctx->app_m = 1;
  ctx->initialized = 1;
  const double x[] = {1.0, 2.0};
  {
    AllocationFailure failure(0);
    EXPECT_EQ(OBX_restart(ctx.get(), x, nullptr), -503);
  }
  EXPECT_EQ(ctx->returnCode, -503);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, "ERROR: Not enough memory.\n");
  EXPECT_EQ(pthread_mutex_trylock(&ctx->mutex), 0);  // the lock was released on the way out
  pthread_mutex_unlock(&ctx->mutex);
}

// The record is a plain C struct: calloc'd, checksummed by its bytes and cleared by its tail.
TEST(SolveState, RecordIsPlainAndChecksumIsLast) {
  static_assert(std::is_trivially_copyable_v<OBX_context>);
  static_assert(std::is_standard_layout_v<OBX_context>);
  const size_t end = offsetof(OBX_context, checksum) + sizeof(int32_t);
  const size_t align = alignof(OBX_context);
  // Rounds the end of checksum up to the record's alignment: an end of 100 with alignment 8 gives
  // 107 / 8 * 8 = 104. Equality with the size leaves room after checksum for padding alone.
  EXPECT_EQ((end + align - 1) / align * align, sizeof(OBX_context));
  // The solve-state region is zeroed by clearSolveData, so a mutex placed inside it would be
  // wiped.
  EXPECT_LT(offsetof(OBX_context, mutex), offsetof(OBX_context, OBX_SOLVE_STATE_FIRST_FIELD));
}

TEST(SolveState, ClearZeroesTheTailOnly) {
  ContextPtr ctx(OBX_new());
  ctx->returnCode = -401;
  ctx->status = 5;
  ctx->solutionFeasible = 1;
  ctx->numIters = 12;  // counters lie before the solve-state region
  ctx->maxit = 9;
  clearSolveData(ctx.get());
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->status, 0);
  EXPECT_EQ(ctx->solutionFeasible, 0);
  EXPECT_EQ(ctx->numIters, 12);
  EXPECT_EQ(ctx->maxit, 9);
  EXPECT_EQ(ctx->magic, 0x4aec329a);
}

struct HonorCase {
  const char *name;
  int option;
  std::vector<int> perVariable;  // empty: no per-variable values given
  int expected;
};

void PrintTo(const HonorCase &c, std::ostream *os) { *os << c.name; }

class HonorBoundsTest : public ::testing::TestWithParam<HonorCase> {};

// The table ranks 1 over 2 over 0: option 2 with values 0 and 1 gives 1, and option 0 with values
// 2 and 0 gives 2. The automatic -1 remains when the values say nothing else, and an illegal
// option 7 without values gives 0.
TEST_P(HonorBoundsTest, StrongestValueWins) {
  const HonorCase &c = GetParam();
  ContextPtr ctx(OBX_new());
  ctx->honorbnds = c.option;
  ctx->app_n = c.perVariable.empty() ? 3 : static_cast<int>(c.perVariable.size());
  if (!c.perVariable.empty()) {
    allocIntArray(ctx.get(), &ctx->app_honorBnds, c.perVariable.size());
    for (size_t j = 0; j < c.perVariable.size(); j++) ctx->app_honorBnds[j] = c.perVariable[j];
    ctx->app_honorBndsGiven = 1;
  }
  setupHonorBounds(ctx.get());
  EXPECT_EQ(ctx->honorbndsUsed, c.expected);
  // Without given values the setup creates the array itself and fills each entry with the resolved
  // option, so the illegal 7 leaves three zeros.
  if (c.perVariable.empty()) {
    for (int j = 0; j < ctx->app_n; j++) EXPECT_EQ(ctx->app_honorBnds[j], c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HonorBoundsTest,
    ::testing::Values(HonorCase{"option2_values0_1", 2, {0, 1}, 1},
                      HonorCase{"option0_values2_0", 0, {2, 0}, 2},
                      HonorCase{"optionAuto_noValues", -1, {}, -1},
                      HonorCase{"illegalOption_noValues", 7, {}, 0},
                      HonorCase{"optionAuto_values5_0", -1, {5, 0}, 0},
                      HonorCase{"option1_values2", 1, {2}, 1},
                      HonorCase{"optionAuto_valuesAuto", -1, {-1, -1}, -1}),
    [](const ::testing::TestParamInfo<HonorCase> &info) { return std::string(info.param.name); });

TEST(BetweenSolves, AddedVariableMarksOnlyContinuousInRange) {
  ContextPtr ctx(OBX_new());
  ctx->app_n = 3;
  allocIntArray(ctx.get(), &ctx->app_varType, 3);
  ctx->app_varType[1] = 1;
  // Variable 0 is continuous, so the mark 5 is stored as 1. Variable 1 has type 1 and stays
  // unmarked, and the indices 3 and -1 lie outside the three variables and are ignored. The array
  // is created on demand.
  markAddedVariable(ctx.get(), 0, 5);
  markAddedVariable(ctx.get(), 1, 1);
  markAddedVariable(ctx.get(), 3, 1);
  markAddedVariable(ctx.get(), -1, 1);
  ASSERT_NE(ctx->app_varAdded, nullptr);
  EXPECT_EQ(ctx->app_varAdded[0], 1);
  EXPECT_EQ(ctx->app_varAdded[1], 0);
  markAddedVariable(ctx.get(), 0, 0);
  EXPECT_EQ(ctx->app_varAdded[0], 0);
}

TEST(BetweenSolves, OrigBoundsSkipNullArrays) {
  ContextPtr ctx(OBX_new());
  ctx->app_n = 2;
  const double lo[] = {-1.0, -2.0};
  // A null array means that side is not stored: the upper array is not even allocated.
  setOrigVarBounds(ctx.get(), lo, nullptr);
  ASSERT_NE(ctx->app_xLoBndsOrig, nullptr);
  EXPECT_EQ(ctx->app_xLoBndsOrig[1], -2.0);
  EXPECT_EQ(ctx->app_xUpBndsOrig, nullptr);
}

TEST(BetweenSolves, ResolveModeIsStored) {
  ContextPtr ctx(OBX_new());
  setResolveMode(ctx.get(), 2);
  EXPECT_EQ(ctx->resolveMode, 2);
}

}  // namespace
