// A Clp model that cannot be created ends the set-up of the run with -501 and the debug-file
// message. The failure is provoked by the replaceable global allocation functions of this test
// program: they forward to malloc and free, and throw once when armed.
#include <stdlib.h>

#include <atomic>
#include <new>
#include <string>

#include "active_set_fixture.h"
#include "activeset/as_setup.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "support/test_support.h"

namespace {
std::atomic<int> gFailNextNew{0};
}  // namespace

// The pairs below are malloc and free by construction.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  if (gFailNextNew.exchange(0) != 0) throw std::bad_alloc();
  if (void *p = malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void *p) noexcept { free(p); }
void operator delete[](void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }
void operator delete[](void *p, size_t) noexcept { free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace {

TEST_F(ActiveSetFixture, ClpModelThatCannotBeCreatedEndsWith501) {
  TempDir dir;
  ctx->debug = 1;
  ctx->outlev = 1;
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  ctx->act_lpsolver = 1;
  activeSetState(ctx);
  gFailNextNew = 1;
  const int32_t result = guardedCall(ctx, [&] { return activeSetCreateLpModels(ctx); });
  gFailNextNew = 0;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ctx->returnCode, -501);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->asDebugFiles, nullptr);  // closed
  EXPECT_NE(readFile(dir.file("odbg_summAS.log")).find("\nCould not create CLP model.\n"),
            std::string::npos);
}

}  // namespace
