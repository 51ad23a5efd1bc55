// Resolution of the BLAS choice and the library loaded at run time (blasoption 2), with fake
// libraries built in the test tree.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/vector.h"
#include "linalg/blas.h"
#include "linalg/blas_loader.h"
#include "support/test_support.h"
#include "support/context_fixture.h"

namespace {

// Loads BLAS libraries through blasLoadLibrary and checks the messages, the resolved blasoption
// and the function table that result. The loader gets the address of the context's blasoption and
// can rewrite it when it falls back, so tests read the outcome from the context and from the
// captured out.text. Once a fake library is loaded, a test calls a wrapper and then reads the
// routine name and integer arguments from variables that this library exports. Those helpers go
// through the handle in the table, so they need a successful load first. A test that loads a
// second library clears blasLoaded before it.
class BlasLoaderTest : public ContextTest {
 protected:
  // Leaves blasLoaded as it is, so a caller that wants a real second load resets it first.
  void load(int option, const char *path) {
    ctx->blasoption = option;
    blasLoadLibrary(ctx, &ctx->blasoption, path, &ctx->blasLoaded, &ctx->blasTable);
  }
  // A variable of the loaded fake library.
  template <class T>
  T *fakeVariable(const char *name) {
    // Looks the name up through this library's handle instead of the whole process. The cast is
    // unchecked: T has to match the type the library gives the variable.
    return static_cast<T *>(dlsym(ctx->blasTable->handle, name));
  }
  // The symbol is a character array, so its address is the start of the text. The copy into a
  // string keeps the result from changing with later calls.
  std::string lastFakeCall() { return fakeVariable<char>("fakeBlasLastCall"); }
  // The array carries no length, so the caller says how many entries of the last call it wants.
  std::vector<int32_t> lastFakeArgs(int count) {
    const int32_t *args = fakeVariable<int32_t>("fakeBlasLastArgs");
    return std::vector<int32_t>(args, args + count);
  }
};

struct ResolutionCase {
  std::string name;
  int option;
  // The full expected output, compared exactly; empty means the option is accepted without a
  // warning.
  std::string text;
  // Equals option for 0, 1, 3 and also 7, which the loader leaves alone; 4 turns into 1, and 9 and
  // 2 without a library turn into 0.
  int resolved;
};

class BlasResolutionTest : public BlasLoaderTest,
                           public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(BlasResolutionTest, ResolvesOnceWithItsWarning) {
  load(GetParam().option, nullptr);
  EXPECT_EQ(out.text, GetParam().text);
  EXPECT_EQ(ctx->blasoption, GetParam().resolved);
  EXPECT_EQ(ctx->blasLoaded, 1);
  // The captured text accumulates, so it is cleared to see what the second load alone prints.
  out.text.clear();
  load(ctx->blasoption, nullptr);  // a second solve
  EXPECT_EQ(out.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, BlasResolutionTest,
    ::testing::Values(
        ResolutionCase{"OwnLoops", 0, "", 0}, ResolutionCase{"Intel", 1, "", 1},
        ResolutionCase{"Blis", 3, "", 3},
        ResolutionCase{"Apple", 4,
                       "WARNING: Apple Accelerate not available on this platform (blasoption=4).\n"
                       "         Changing blasoption to 1.\n",
                       1},
        ResolutionCase{"Cublas", 9,
                       "WARNING: CUBLAS not available on this platform (blasoption=9).\n"
                       "         Changing blasoption to 0.\n",
                       0},
        ResolutionCase{"OutsideTheKnownValues", 7, "", 7},
        ResolutionCase{"DynamicWithoutLibrary", 2,
                       "WARNING: Option blasoption=2 but blasoptionlib not specified.\n"
                       "         Changing blasoption to 0.\n",
                       0}),
    [](const ::testing::TestParamInfo<ResolutionCase> &info) { return info.param.name; });

TEST_F(BlasLoaderTest, EmptyLibraryNameKeepsAnEmptyTable) {
  load(2, "");
  EXPECT_EQ(out.text,
            "WARNING: Option blasoption=2 but blasoptionlib not specified.\n"
            "         Changing blasoption to 0.\n");
  ASSERT_NE(ctx->blasTable, nullptr);
  // The table object exists although no library was opened, so a non-null blasTable does not show
  // that one is loaded; the handle and the slots do.
  EXPECT_EQ(ctx->blasTable->handle, nullptr);
  EXPECT_EQ(ctx->blasTable->dgemm, nullptr);
}

TEST_F(BlasLoaderTest, UnopenableLibraryFallsBackToOwnLoops) {
  // Level 2 makes the loader print the "--- Debug" lines compared below.
  ctx->debug = 2;
  load(2, "/nonexistent/libblas_missing.so");
  const std::string head = "--- Debug: dynamically loading library '/nonexistent/libblas_missing.so'\n"
                           "--- Debug: dlerror(): ";
  const std::string tail = "WARNING: Failed to load BLAS library '/nonexistent/libblas_missing.so'.\n"
                           "         Changing blasoption to 0.\n";
  // The text of dlerror() differs between systems, so only the fixed start and end are compared
  // exactly. This check demands some text between them and also keeps the size subtraction below
  // from wrapping around.
  ASSERT_GT(out.text.size(), head.size() + tail.size());
  EXPECT_EQ(out.text.substr(0, head.size()), head);
  EXPECT_NE(out.text.find("libblas_missing.so: cannot open"), std::string::npos);
  EXPECT_EQ(out.text.substr(out.text.size() - tail.size()), tail);
  EXPECT_EQ(ctx->blasoption, 0);
}

// The path buffer holds 999 characters: a longer path is refused without trying to open it.
// (The output callback receives at most 1024 characters per message, so lines are compared
// by their start.)
TEST_F(BlasLoaderTest, OverlongPathIsRefused) {
  ctx->debug = 2;
  // One slash and 998 letters make 999 characters, the longest path that still fits.
  const std::string longest = "/" + std::string(998, 'x');
  load(2, longest.c_str());
  // rfind with position 0 can match only at the start, so this is a prefix test. The debug line
  // shows that the loader got as far as trying to open the path.
  EXPECT_EQ(out.text.rfind("--- Debug: dynamically loading library '/xxx", 0), 0u);
  out.text.clear();
  // The first attempt counts as a finished load; without this reset the longer path might not be
  // looked at.
  ctx->blasLoaded = 0;
  const std::string overlong = longest + "y";
  load(2, overlong.c_str());
  EXPECT_EQ(out.text.rfind("WARNING: Failed to load BLAS library '/xxx", 0), 0u);
  // No debug line means the path was refused before the attempt to open it.
  EXPECT_EQ(out.text.find("--- Debug"), std::string::npos);
  // The 38 characters before the path and its 1000 characters already exceed one message of 1024,
  // so this line has to arrive as a message of its own.
  const std::string change = "         Changing blasoption to 0.\n";
  EXPECT_EQ(out.text.substr(out.text.size() - change.size()), change);
  EXPECT_EQ(ctx->blasoption, 0);
}

// A gap in the library costs a warning but not the option: blasoption stays 2, the missing dtrsm
// runs on the own loops and the other routines still come from the library.
TEST_F(BlasLoaderTest, MissingRoutineRunsOnOwnLoops) {
  ctx->debug = 2;
  load(2, FAKE_BLAS_NODTRSM);
  const std::string path = FAKE_BLAS_NODTRSM;
  EXPECT_EQ(out.text, "--- Debug: dynamically loading library '" + path + "'\n" +
                          "--- Debug: loaded '" + path + "'\n" +
                          "--- Debug: failed to find 'OB_dtrsm' in '" + path + "'\n" +
                          "WARNING: Failed to load all BLAS functions in library '" + path +
                          "'.\n" + "         Missing BLAS functions will use Ombrix internal BLAS.\n");
  EXPECT_EQ(ctx->blasoption, 2);
  ctx->debug = 0;

  const int32_t two = 2, one = 1;
  // Stored by columns, A is [2 1; 0 4]. Back substitution with B = (4, 8) gives 8 / 4 = 2, then (4
  // - 1 * 2) / 2 = 1. These values are exact in binary, so the results are compared without a
  // tolerance.
  const double alpha = 1.0, A[] = {2, 0, 1, 4};
  double B[] = {4, 8};
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &two, &one, &alpha, A, &two,
            B, &two);
  EXPECT_EQ(B[0], 1.0);
  EXPECT_EQ(B[1], 2.0);
  // The solve did not reach the library; the dgemm below is then its first counted call.
  EXPECT_EQ(*fakeVariable<int32_t>("fakeBlasCallCount"), 0);

  const double beta = 0.0;
  double C[4] = {};
  blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &two, &two, &two, &alpha, A, &two, A, &two, &beta, C,
            &two);
  EXPECT_EQ(lastFakeCall(), "dgemm");
  EXPECT_EQ(*fakeVariable<int32_t>("fakeBlasCallCount"), 1);
}

// A missing idamax brings no warning, unlike a missing dtrsm, and its slot stays null. blasIdamax
// can live with that because it does not go through the table.
TEST_F(BlasLoaderTest, LibraryWithoutIdamaxLoadsSilently) {
  load(2, FAKE_BLAS_NOIDAMAX);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(ctx->blasoption, 2);
  EXPECT_EQ(ctx->blasTable->idamax, nullptr);
  EXPECT_EQ(blasLookupFunctions(ctx, FAKE_BLAS_NOIDAMAX, ctx->blasTable), 1);
}

TEST_F(BlasLoaderTest, NewLibraryReplacesTheOldOne) {
  load(2, FAKE_BLAS_NODTRSM);
  EXPECT_EQ(ctx->blasTable->dtrsm, nullptr);
  ctx->blasLoaded = 0;  // as after setting blasoptionlib
  load(2, FAKE_BLAS_FULL);
  ASSERT_NE(ctx->blasTable, nullptr);
  EXPECT_NE(ctx->blasTable->dtrsm, nullptr);
  Dl_info info;
  // dladdr names the shared object that contains an address, which proves that the slot points
  // into the new library and was not merely filled.
  ASSERT_NE(dladdr(reinterpret_cast<void *>(ctx->blasTable->dtrsm), &info), 0);
  EXPECT_NE(strstr(info.dli_fname, "fakeblas_full"), nullptr);
}

// The table holds the handle, then the eighteen routines in this order, found by these names.
TEST_F(BlasLoaderTest, TableSlotsHoldTheNamedRoutinesInOrder) {
  load(2, FAKE_BLAS_FULL);
  ASSERT_NE(ctx->blasTable, nullptr);
  const char *const names[] = {"OB_dasum", "OB_daxpy", "OB_dcopy", "OB_ddot",  "OB_dnrm2",
                               "OB_dscal", "OB_dswap", "OB_idamax", "OB_dgemv", "OB_dtpsv",
                               "OB_dtrmv", "OB_dger",  "OB_dspmv", "OB_dsbmv", "OB_dgemm",
                               "OB_dtrmm", "OB_dtrsm", "OB_dsyrk"};
  // One handle and eighteen routines make 19 pointers. The loop below walks the struct by raw
  // offsets, so an added field must fail here first.
  static_assert(sizeof(BlasFunctionTable) == (1 + std::size(names)) * sizeof(void *));
  for (size_t i = 0; i < std::size(names); i++) {
    void *routine = nullptr;
    // Slot i starts i + 1 pointers into the table, past the handle: dasum at byte 8 and dsyrk at
    // byte 144 with 8-byte pointers. Copying the bytes reads function pointers of different types
    // in one way.
    memcpy(&routine, reinterpret_cast<const char *>(ctx->blasTable) + (i + 1) * sizeof(void *),
           sizeof routine);
    EXPECT_EQ(routine, dlsym(ctx->blasTable->handle, names[i])) << names[i];
    // Needed besides the comparison, since two null pointers would also be equal.
    EXPECT_NE(routine, nullptr) << names[i];
  }
}

TEST_F(BlasLoaderTest, LibraryResultIsReturned) {
  load(2, FAKE_BLAS_FULL);
  const double x[] = {1, 2};
  // The true sum is 3 and the true dot product 5, so this value can come only from the fake
  // library.
  EXPECT_EQ(blasDasum(ctx, 2, x, 1), -12345.0);
  EXPECT_EQ(blasDdot(ctx, 2, x, 1, x, 1), -12345.0);
  // The own loops give the 0-based position of the largest entry, here the 2 at index 1. The last
  // recorded call stays ddot, which shows that the library was not asked.
  EXPECT_EQ(blasIdamax(ctx, 2, x, 1), 1);  // never dispatched
  EXPECT_EQ(lastFakeCall(), "ddot");
}

// The integer arguments a loaded routine receives: codes, storage order, sizes.
struct CodeCase {
  std::string name;
  std::string routine;
  // A plain function pointer, so the lambdas below cannot capture; they use data, kAlpha and kBeta
  // from namespace scope instead.
  void (*call)(OBX_context *);
  // Storage order first, then the side, triangle, transpose and diagonal codes the routine has,
  // then sizes, leading dimensions and increments. Floating-point arguments are left out. Vector
  // routines take no codes and start with n, as in {3, 2, -1} for daxpy.
  std::vector<int32_t> args;
};

class BlasCodeTest : public BlasLoaderTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(BlasCodeTest, LoadedRoutineGetsCblasCodes) {
  load(2, FAKE_BLAS_FULL);
  GetParam().call(ctx);
  EXPECT_EQ(lastFakeCall(), GetParam().routine);
  EXPECT_EQ(lastFakeArgs(static_cast<int>(GetParam().args.size())), GetParam().args);
}

// Only integer arguments are checked, so the contents do not matter and one array can stand for
// several operands of a call.
double data[64];
const double kAlpha = 1.0, kBeta = 0.5;

INSTANTIATE_TEST_SUITE_P(
    Calls, BlasCodeTest,
    ::testing::Values(
        CodeCase{"Gemm", "dgemm",
                 [](OBX_context *c) {
                   // Six different values, so two swapped arguments cannot go unnoticed.
                   const int32_t m = 2, n = 3, k = 4, lda = 5, ldb = 6, ldc = 7;
                   // kBlasConjTrans arrives as 112, the code of the plain transpose, which is the
                   // same operation for real matrices.
                   blasDgemm(c, kBlasNoTrans, kBlasConjTrans, &m, &n, &k, &kAlpha, data, &lda,
                             data, &ldb, &kBeta, data, &ldc);
                 },
                 {102, 111, 112, 2, 3, 4, 5, 6, 7}},
        CodeCase{"GemvByValueRowMajor", "dgemv",
                 [](OBX_context *c) {
                   // The one case with 101, row-major order: a row holds n = 3 entries, so the
                   // leading dimension is 3.
                   blasDgemvByValue(c, kBlasTrans, 2, 3, data, 2, 1.0, 0.0, 3, data, 1, data, -1);
                 },
                 {101, 112, 2, 3, 3, 1, -1}},
        CodeCase{"Gemv", "dgemv",
                 [](OBX_context *c) {
                   const int32_t m = 3, n = 2, lda = 4, incx = 2, incy = 1;
                   blasDgemv(c, kBlasNoTrans, &m, &n, &kAlpha, data, &lda, data, &incx, &kBeta,
                             data, &incy);
                 },
                 {102, 111, 3, 2, 4, 2, 1}},
        CodeCase{"TrsmRightLowerUnit", "dtrsm",
                 [](OBX_context *c) {
                   // The codes follow the order of the call: right 142, lower 122, no transpose
                   // 111, unit diagonal 132. The dtrmm case below covers the opposite four.
                   const int32_t m = 3, n = 4, lda = 5, ldb = 6;
                   blasDtrsm(c, kBlasRight, kBlasLower, kBlasNoTrans, kBlasUnit, &m, &n, &kAlpha,
                             data, &lda, data, &ldb);
                 },
                 {102, 142, 122, 111, 132, 3, 4, 5, 6}},
        CodeCase{"TrmmLeftUpperNonUnit", "dtrmm",
                 [](OBX_context *c) {
                   const int32_t m = 2, n = 2, lda = 2, ldb = 3;
                   blasDtrmm(c, kBlasLeft, kBlasUpper, kBlasTrans, kBlasNonUnit, &m, &n, &kAlpha,
                             data, &lda, data, &ldb);
                 },
                 {102, 141, 121, 112, 131, 2, 2, 2, 3}},
        CodeCase{"Tpsv", "dtpsv",
                 [](OBX_context *c) {
                   // Packed storage has no leading dimension, so only n and the increment follow
                   // the codes.
                   const int32_t n = 4, incx = -1;
                   blasDtpsv(c, kBlasLower, kBlasConjTrans, kBlasNonUnit, &n, data, data, &incx);
                 },
                 {102, 122, 112, 131, 4, -1}},
        CodeCase{"Trmv", "dtrmv",
                 [](OBX_context *c) {
                   const int32_t n = 3, lda = 3, incx = 1;
                   blasDtrmv(c, kBlasUpper, kBlasNoTrans, kBlasUnit, &n, data, &lda, data, &incx);
                 },
                 {102, 121, 111, 132, 3, 3, 1}},
        CodeCase{"Syrk", "dsyrk",
                 [](OBX_context *c) {
                   const int32_t n = 3, k = 2, lda = 4, ldc = 5;
                   blasDsyrk(c, kBlasUpper, kBlasTrans, &n, &k, &kAlpha, data, &lda, &kBeta, data,
                             &ldc);
                 },
                 {102, 121, 112, 3, 2, 4, 5}},
        CodeCase{"Sbmv", "dsbmv",
                 [](OBX_context *c) {
                   // The leading dimension 2 is the smallest for a band with k = 1: the diagonal
                   // and one subdiagonal.
                   const int32_t n = 4, k = 1, lda = 2, inc = 1;
                   blasDsbmv(c, kBlasLower, &n, &k, &kAlpha, data, &lda, data, &inc, &kBeta, data,
                             &inc);
                 },
                 {102, 122, 4, 1, 2, 1, 1}},
        CodeCase{"Spmv", "dspmv",
                 [](OBX_context *c) {
                   const int32_t n = 3, incx = 2, incy = 1;
                   blasDspmv(c, kBlasUpper, &n, &kAlpha, data, data, &incx, &kBeta, data, &incy);
                 },
                 {102, 121, 3, 2, 1}},
        CodeCase{"Ger", "dger",
                 [](OBX_context *c) {
                   // dger has no triangle or transpose, so the sizes follow the storage order
                   // directly.
                   const int32_t m = 2, n = 3, incx = 1, incy = 2, lda = 4;
                   blasDger(c, &m, &n, &kAlpha, data, &incx, data, &incy, data, &lda);
                 },
                 {102, 2, 3, 1, 2, 4}},
        CodeCase{"Axpy", "daxpy",
                 [](OBX_context *c) { blasDaxpy(c, 3, data, 2, data, -1, 2.0); }, {3, 2, -1}},
        CodeCase{"Swap", "dswap", [](OBX_context *c) { blasDswap(c, 2, data, 1, data + 8, 3); },
                 {2, 1, 3}},
        CodeCase{"Nrm2", "dnrm2", [](OBX_context *c) { blasDnrm2(c, 5, data, 2); }, {5, 2}},
        CodeCase{"Scal64", "dscal", [](OBX_context *c) { blasDscal64(c, 5, data, 1, 2.0); },
                 {5, 1}},
        CodeCase{"CopyDoubleVector", "dcopy",
                 [](OBX_context *c) { copyDoubleVector(c, 4, data, 1, data + 8, 2); }, {4, 1, 2}}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

}  // namespace
