// Copies of a whole problem into sub-contexts: every array at its allocated length (the
// sanitizer build reads each one whole), what is not copied, the two flags, the older
// interface's path and a copy that cannot create its callbacks.
#include <dlfcn.h>
#include <float.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/fake_engine/fake_lp_engine.h"
#include "activeset/lp_engines.h"
#include "api/eval_callback.h"
#include "api/linear_store.h"
#include "api/sub_context.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "support/callback_fixture.h"
#include "support/test_support.h"

namespace {

int newPoint(OB_context *, const double *, const double *, void *) { return 0; }
int linsolver(OB_context *, const LinsolverRequest *, LinsolverResult *, void *) { return 0; }
int printNothing(const char *, void *) { return 0; }

// Runs the copy inside guardedCall on the destination, so a failure raised deep in the copy comes
// back as a return code, such as OBX_RC_OUT_OF_MEMORY in the allocation tests below.
int copy(OBX_context *src, OBX_context *dst, int keepIntegers, int copyInternal) {
  return guardedCall(dst, [&] { return copyProblemToContext(src, dst, keepIntegers, copyInternal); });
}

// Sizes of the model when it was solved: 4 variables, 3 constraints (one ranged, so 4 internal
// rows), 1 complementarity pair and 7 Jacobian entries.
constexpr int64_t kSolvedN = 4;
constexpr int64_t kSolvedM = 3;
constexpr int64_t kSolvedRows = 4;
constexpr int64_t kSolvedPairs = 1;
// The linear structure gives six entries, two per constraint. The quadratic term in constraint 1
// uses variables 2 and 3; variable 2 is already in that row and variable 3 is new, so the count is
// 6 + 1 = 7.
constexpr int64_t kSolvedNnzJ = 7;
// Sizes after the model grew since: 2 more variables and 1 more constraint.
constexpr int64_t kGrownN = 6;
constexpr int64_t kGrownM = 4;

// One source with every optional array of the model present, solved (the solve builds the
// internal problem and stops where the algorithm is missing), then grown; and its copy.
class SolvedModel {
 public:
  // Nothing is asserted here, because the fatal gtest assertions cannot be used in a constructor.
  // The results are kept in solveCode, presolveDone and copyCode, and the tests check those.
  SolvedModel() {
    OB_new(&src);
    OB_set_puts_callback(src, printNothing, nullptr);
    const int v4[4] = {0, 1, 2, 3}, c3[3] = {0, 1, 2};
    OB_add_vars(src, 4, nullptr);
    OB_add_cons(src, 3, nullptr);
    const double xLo[4] = {-10, -10, 0, 0}, xUp[4] = {10, 10, 10, 10};
    OB_set_var_lobnds(src, 4, v4, xLo);
    OB_set_var_upbnds(src, 4, v4, xUp);
    // Constraint 0 has two different finite bounds and is the ranged one, constraint 1 has only a
    // lower bound, and constraint 2 is an equality. The ranged one takes two internal rows, hence
    // 2 + 1 + 1 = 4.
    const double cLo[3] = {-1, 0, 2}, cUp[3] = {1, DBL_MAX, 2};
    OB_set_con_lobnds(src, 3, c3, cLo);
    OB_set_con_upbnds(src, 3, c3, cUp);
    const int jc[6] = {0, 0, 1, 1, 2, 2}, jv[6] = {0, 1, 1, 2, 2, 3};
    const double jx[6] = {1, 1, 1, 2, 1, 1};
    OB_add_con_linear_struct(src, 6, jc, jv, jx);
    OB_add_con_quadratic_term(src, 1, 2, 3, 1.0);
    OB_add_obj_linear_term(src, 0, 1.0);
    OB_add_obj_quadratic_term(src, 0, 1, 1.0);
    // The pair joins variables 2 and 3, the two whose lower bound is 0.
    const int ccType[1] = {OB_CCTYPE_VAR}, cc1[1] = {2}, cc2[1] = {3}, cc0[1] = {0};
    OB_set_compcons(src, 1, ccType, cc1, cc2);
    const double ones4[4] = {1, 1, 1, 1}, halves4[4] = {0.5, 0.5, 0.5, 0.5};
    const double ones3[3] = {1, 1, 1}, one[1] = {1};
    const int props[4] = {0, 0, 0, 0}, honor[4] = {1, 1, 0, 0}, prio[4] = {1, 2, 3, 4};
    OB_set_var_feastols(src, 4, v4, halves4);
    OB_set_var_scalings(src, 4, v4, ones4, halves4);
    OB_set_var_properties(src, 4, v4, props);
    OB_set_var_honorbnds(src, 4, v4, honor);
    OB_set_var_primal_init_values(src, 4, v4, halves4);
    OB_set_var_dual_init_values(src, 4, v4, halves4);
    OB_set_con_feastols(src, 3, c3, ones3);
    OB_set_con_scalings(src, 3, c3, ones3);
    OB_set_con_dual_init_values(src, 3, c3, ones3);
    OB_set_compcon_feastols(src, 1, cc0, one);
    OB_set_compcon_scalings(src, 1, cc0, one);
    OB_set_mip_branching_priorities(src, 4, v4, prio);
    OB_set_mip_intvar_strategies(src, 4, v4, prio);
    OB_set_mip_var_primal_init_values(src, 4, v4, halves4);
    const char *names[4] = {"a", "b", "c", "d"};
    OB_set_var_names(src, 4, v4, names);
    OBX_set_findiff_relstepsizes(src, halves4);
    markAddedVariable(src, 0, 1);
    // Allocated directly, as no public call above is relied on to create it; the array test
    // requires a source pointer that is not null. It has four elements here but is compared at
    // six, so OB_add_vars must lengthen it along with the user arrays.
    allocIntArray(src, &src->mipVarTypes, 4);
    solveCode = OB_solve(src);
    // Saved before the model grows, so that the test sees what the solve left and not what later
    // changes make of it.
    presolveDone = src->presolveDone;
    OB_add_vars(src, 2, nullptr);
    OB_add_cons(src, 1, nullptr);
    // Allocated only after the growth and therefore at the new length. The 7.0 goes into index 5,
    // beyond the four variables of the solve, so a copy that used the solved length would miss it.
    allocDoubleArray(src, &src->mipIncumbentX, kGrownN);
    src->mipIncumbentX[kGrownN - 1] = 7.0;
    dst = newSubContext(nullptr, nullptr, kOwnerMipNode);
    // Both flags are on so that one copy can serve both lists of arrays. With keepIntegers at 0,
    // for instance, mipIncumbentX would stay null in the copy and its case would fail.
    copyCode = copy(src, dst, 1, 1);
  }
  ~SolvedModel() {
    OB_free(&src);
    OB_free(&dst);
  }
  OBX_context *src = nullptr;
  OBX_context *dst = nullptr;
  int solveCode = 0;
  int presolveDone = 0;
  // Starts as a failure code, so a copy that was not run cannot pass for a successful one.
  int copyCode = -1;
};

// Shared by the tests of the suite, which only read it; a test that changed either context would
// affect the ones after it.
SolvedModel *model = nullptr;

using Getter = const void *(*)(const OBX_context *);
using Length = int64_t (*)(const OBX_context *);

// One array to compare. It holds functions and not pointers or lengths, because the cases are
// created when the tests are registered, before SetUpTestSuite has built a model to point into.
struct ArrayCase {
  const char *name;
  Getter get;
  size_t elemSize;
  // Takes the context so that a case can use a length known only at run time, such as app_nnzH or
  // m + 1; the constant lengths ignore the argument.
  Length length;
  bool valuesCopied;  // else allocated only (evaluation outputs)
};

// Turns a field name into a whole case: the name as text for the test title, a getter, the element
// size and the length function. The context inside sizeof is not evaluated, so none is
// constructed. The len expression may refer to the context as c, and maybe_unused covers the
// lengths that do not.
#define ARRAY(field, len, copied)                                                  \
  ArrayCase {                                                                      \
    #field, [](const OBX_context *c) -> const void * { return c->field; },        \
        sizeof(*OBX_context{}.field), []([[maybe_unused]] const OBX_context *c) -> int64_t { return len; }, \
        copied                                                                     \
  }

class ProblemCopyArrays : public ::testing::TestWithParam<ArrayCase> {
 protected:
  // gtest runs this once per test suite, and each instantiation below counts as a suite of its
  // own, as does the plain TEST_F. The model is thus solved once for each of these groups and not
  // once for each array.
  static void SetUpTestSuite() { model = new SolvedModel; }
  static void TearDownTestSuite() {
    delete model;
    model = nullptr;
  }
};

TEST_P(ProblemCopyArrays, CopiedWholeIntoAnArrayOfItsOwn) {
  ASSERT_EQ(model->copyCode, 0);
  const ArrayCase &c = GetParam();
  const void *from = c.get(model->src);
  const void *to = c.get(model->dst);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  // The two contexts are freed separately, so they must not hold the same storage.
  EXPECT_NE(to, from);
  // The length comes from the source but is also read from the copy. If the copy allocated less,
  // the comparison runs past its end, which is what the sanitizer build detects. For app_x this is
  // 6 doubles, or 48 bytes.
  const size_t bytes = static_cast<size_t>(c.length(model->src)) * c.elemSize;
  // Comparing zero bytes succeeds whatever the arrays hold, so a case of length zero would test
  // nothing.
  ASSERT_GT(bytes, 0u);
  if (c.valuesCopied) {
    EXPECT_EQ(memcmp(from, to, bytes), 0);
  } else {
    // Evaluation outputs are not taken over, but the copy must still have them at full length and
    // filled with zeros.
    const std::vector<char> zeros(bytes, 0);
    EXPECT_EQ(memcmp(zeros.data(), to, bytes), 0);
  }
}

// Arrays per variable or constraint follow the grown model. app_lambda holds one multiplier per
// constraint and per variable, 4 + 6 = 10, and app_jacConStart has one element more than there are
// constraints, 5. The Jacobian and pair arrays stay at the solved counts, because the added
// variables and constraint came without terms or pairs.
INSTANTIATE_TEST_SUITE_P(
    UserArrays, ProblemCopyArrays,
    ::testing::Values(
        ARRAY(app_x, kGrownN, true), ARRAY(app_varType, kGrownN, true),
        ARRAY(app_xInitialSet, kGrownN, true),
        ARRAY(app_xLoBnds, kGrownN, true), ARRAY(app_xUpBnds, kGrownN, true),
        ARRAY(app_xLoBndsOrig, kGrownN, true), ARRAY(app_xUpBndsOrig, kGrownN, true),
        ARRAY(app_xBndType, kGrownN, true), ARRAY(app_xStatus, kGrownN, true),
        ARRAY(app_lambda, kGrownM + kGrownN, true), ARRAY(app_lambdaInitialSet, kGrownN, true),
        ARRAY(app_xFeastols, kGrownN, true), ARRAY(app_xScaleFactors, kGrownN, true),
        ARRAY(app_xScaleCenters, kGrownN, true), ARRAY(app_varProperties, kGrownN, true),
        ARRAY(app_honorBnds, kGrownN, true), ARRAY(app_findiffRelStepSizes, kGrownN, true),
        ARRAY(app_compPartner, kGrownN, true), ARRAY(app_mipInitX, kGrownN, true),
        ARRAY(app_branchPriorities, kGrownN, true), ARRAY(app_intvarStrategies, kGrownN, true),
        ARRAY(app_varAdded, kGrownN, true), ARRAY(mipVarTypes, kGrownN, true),
        ARRAY(mipIncumbentX, kGrownN, true), ARRAY(app_objGrad, kGrownN, false),
        ARRAY(app_hessVector, kGrownN, false), ARRAY(app_cLoBnds, kGrownM, true),
        ARRAY(app_cUpBnds, kGrownM, true), ARRAY(app_cType, kGrownM, true),
        ARRAY(app_cFnType, kGrownM, true),
        ARRAY(app_cConstants, kGrownM, true), ARRAY(app_cBndType, kGrownM, true),
        ARRAY(app_cStatus, kGrownM, true), ARRAY(app_cFeastols, kGrownM, true),
        ARRAY(app_cScaleFactors, kGrownM, true), ARRAY(app_jacConCount, kGrownM, true),
        ARRAY(app_jacConStart, kGrownM + 1, true), ARRAY(app_c, kGrownM, false),
        ARRAY(app_jacIndexVars, kSolvedNnzJ, true), ARRAY(app_jacIndexCons, kSolvedNnzJ, true),
        ARRAY(app_jac, kSolvedNnzJ, false), ARRAY(app_hessIndexRows, c->app_nnzH, true),
        ARRAY(app_hessIndexCols, c->app_nnzH, true), ARRAY(app_hess, c->app_nnzH, false),
        ARRAY(app_compConsIndex1, kSolvedPairs, true),
        ARRAY(app_compConsIndex2, kSolvedPairs, true),
        ARRAY(app_ccFeastols, kSolvedPairs, true),
        ARRAY(app_ccScaleFactors, kSolvedPairs, true)),
    [](const ::testing::TestParamInfo<ArrayCase> &info) { return std::string(info.param.name); });

// The internal problem keeps the lengths of the solve it was built in.
INSTANTIATE_TEST_SUITE_P(
    InternalArrays, ProblemCopyArrays,
    ::testing::Values(
        ARRAY(x, kSolvedN, true), ARRAY(varType, kSolvedN, true),
        ARRAY(xLoBnds, kSolvedN, true), ARRAY(xUpBnds, kSolvedN, true),
        ARRAY(varHonorBnds, kSolvedN, true), ARRAY(varProperties, kSolvedN, true),
        ARRAY(xScaleFactors, kSolvedN, true), ARRAY(xScaleCenters, kSolvedN, true),
        ARRAY(cLoBnds, kSolvedRows, true), ARRAY(cUpBnds, kSolvedRows, true),
        ARRAY(splitPartner, kSolvedRows, true), ARRAY(cScaleUser, kSolvedRows, true),
        ARRAY(lambda, kSolvedRows + kSolvedN, true), ARRAY(ccScaleUser, kSolvedPairs, true),
        ARRAY(cScaleFactors, c->m + 1, true), ARRAY(conType, c->m, true),
        ARRAY(varMapInternal, kSolvedN, true), ARRAY(varShift, kSolvedN, true),
        ARRAY(varEliminated, kSolvedN, true), ARRAY(conMapInternal, kSolvedM, true),
        ARRAY(conShift, kSolvedM, true), ARRAY(conSplit, kSolvedM, true),
        ARRAY(nzMapInternal, kSolvedNnzJ, true), ARRAY(app_xLoTight, kSolvedN, true),
        ARRAY(app_xUpTight, kSolvedN, true), ARRAY(app_xLoPresolve, kSolvedN, true),
        ARRAY(app_xUpPresolve, kSolvedN, true)),
    [](const ::testing::TestParamInfo<ArrayCase> &info) { return std::string(info.param.name); });
#undef ARRAY

// Uses the parameterised fixture only for its shared model. As a TEST_F it has no parameter, so
// GetParam must not be called here.
TEST_F(ProblemCopyArrays, SolvedSourceAndWhatTheCopyLeavesOut) {
  ASSERT_EQ(model->solveCode, 0);
  ASSERT_EQ(model->presolveDone, 1);
  const OBX_context *src = model->src;
  const OBX_context *dst = model->dst;
  EXPECT_EQ(dst->app_n, kGrownN);
  EXPECT_EQ(dst->app_m, kGrownM);
  // The internal sizes are compared with the source and not with the grown constants: the copy
  // carries the enlarged user model next to the internal problem of the earlier solve.
  EXPECT_EQ(dst->n, src->n);
  EXPECT_EQ(dst->m, src->m);
  // The state of a model that counts as solved, because the copy was made with copyInternal on;
  // without it the copy starts at 0.
  EXPECT_EQ(dst->modelState, -1);
  // Names stay with the source.
  ASSERT_NE(src->app_varNames, nullptr);
  EXPECT_EQ(dst->app_varNames, nullptr);
  EXPECT_EQ(dst->app_namesGiven, 0);
}

// A model with an integer variable, an incumbent and every kind of routine.
class ProblemCopy : public ::testing::Test {
 protected:
  // Fills the source with things that a copy should keep or drop depending on the flags, so the
  // tests can look for each of them in the destination.
  void SetUp() override {
    src = newSubContext(nullptr, nullptr, kOwnerMultistart);
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(OB_add_vars(src, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(src, 3, nullptr), 0);  // the second without structure
    ASSERT_EQ(OB_set_var_type(src, 1, OBX_VARTYPE_INTEGER), 0);
    ASSERT_EQ(OB_add_con_linear_term(src, 0, 1, 2.0), 0);
    const int coords[2] = {0, 1}, vars[2] = {0, 2};
    const double coefs[2] = {1.0, 4.0}, constants[2] = {0.5, -0.5};
    // Constraint 2 gets two coordinates, x0 + 0.5 and 4 x2 - 0.5. This is the block that
    // numL2Blocks counts in the allocation test.
    ASSERT_EQ(OB_add_con_L2norm(src, 2, 2, 2, coords, vars, coefs, constants), 0);
    const int cons[1] = {0};
    ASSERT_EQ(OB_add_eval_callback(src, 1, 1, cons, routineA, &cb), 0);
    // The address of marker is the user pointer of every routine set here. The tests recognise it
    // by address in the copy; its value does not matter.
    ASSERT_EQ(OB_set_cb_user_params(src, cb, &marker), 0);
    ASSERT_EQ(OB_set_newpt_callback(src, newPoint, &marker), 0);
    ASSERT_EQ(OB_set_linsolver_callback(src, linsolver, &marker), 0);
    ASSERT_EQ(OB_set_mip_node_callback(src, newPoint, &marker), 0);
    ASSERT_EQ(OB_set_ms_process_callback(src, newPoint, &marker), 0);
    ASSERT_EQ(OB_set_int_param(src, 1014, 17), 0);  // maxit
    // This fixture runs no solve, so the state a tree search would leave behind is written by
    // hand, including an incumbent with one element per variable.
    src->isMip = 1;
    src->mipHaveIncumbent = 1;
    src->mipAbsGap = 1.0;
    src->mipRelGap = 0.5;
    allocDoubleArray(src, &src->mipIncumbentX, 3);
    // The destination has an output routine of its own from the start, which lets a test see
    // whether the copy overwrites it.
    dst = newSubContext(OutputCapture::callback, &out, kOwnerMipNode);
    ASSERT_NE(dst, nullptr);
  }
  void TearDown() override {
    OB_free(&src);
    OB_free(&dst);
  }
  OBX_context *src = nullptr;
  OBX_context *dst = nullptr;
  EvalCallback *cb = nullptr;
  int marker = 0;
  OutputCapture out;
};

// Variable 1 is an integer in the source, so a type of 0 for all three variables shows that the
// kind was reset and not merely copied.
TEST_F(ProblemCopy, WithoutIntegersOnlyContinuousVariablesAndNoIncumbent) {
  ASSERT_EQ(copy(src, dst, 0, 0), 0);
  ASSERT_NE(dst->app_varType, nullptr);
  for (int j = 0; j < 3; j++) EXPECT_EQ(dst->app_varType[j], 0) << j;
  EXPECT_EQ(dst->isMip, 0);
  EXPECT_EQ(dst->mipHaveIncumbent, 0);
  EXPECT_EQ(dst->mipIncumbentX, nullptr);
  // The source has gaps of 1.0 and 0.5; without its incumbent neither may reach the copy.
  EXPECT_EQ(dst->mipAbsGap, DBL_MAX);
  EXPECT_EQ(dst->mipRelGap, DBL_MAX);
}

TEST_F(ProblemCopy, WithIntegersTheMixedIntegerStateToo) {
  ASSERT_EQ(copy(src, dst, 1, 0), 0);
  EXPECT_EQ(dst->app_varType[1], OBX_VARTYPE_INTEGER);
  EXPECT_EQ(dst->isMip, 1);
  EXPECT_EQ(dst->mipHaveIncumbent, 1);
  EXPECT_EQ(dst->mipAbsGap, 1.0);
  EXPECT_EQ(dst->mipRelGap, 0.5);
  EXPECT_NE(dst->mipIncumbentX, nullptr);
}

TEST_F(ProblemCopy, RoutinesSharedExceptOutputNodeAndMultistart) {
  ASSERT_EQ(copy(src, dst, 1, 0), 0);
  ASSERT_EQ(dst->modelInstance->numCallbacks, 1);
  const EvalCallback *copied = dst->modelInstance->callbacks[0];
  // The copy has its own callback record, while the function and the user pointer inside are the
  // same as in the source. User data is therefore shared between the two contexts.
  EXPECT_NE(copied, cb);
  EXPECT_EQ(copied->funcCallback, routineA);
  EXPECT_EQ(copied->userParams, &marker);
  EXPECT_EQ(dst->newptCallbackNew, src->newptCallbackNew);
  EXPECT_EQ(dst->newptUserParams, &marker);
  EXPECT_EQ(dst->linsolverCallback, src->linsolverCallback);
  EXPECT_EQ(dst->linsolverUserParams, &marker);
  // SetUp registered both of these on the source, so null here means that the copy left them out.
  EXPECT_EQ(dst->mipNodeCallbackNew, nullptr);
  EXPECT_EQ(dst->msProcessCallbackNew, nullptr);
  // Still the pointer given when the destination was created: messages from the copy go to its own
  // output and not to that of the source.
  EXPECT_EQ(dst->putsUserParams, &out);
  EXPECT_EQ(dst->maxit, 17);
  EXPECT_EQ(dst->modelState, 0);
}

// copyInternal: the copy counts as solved, so changes are accepted at once and the parts a solve
// freezes are refused.
struct SolvedStateCase {
  const char *name;
  int copyInternal;
  int modelState;
  // Expected return codes of the two calls the test makes. In each case one call is accepted and
  // the other refused, so the pair shows which side of a solve the copy stands on.
  int chgConstant;
  int addL2norm;
};

class CopySolvedState : public ProblemCopy,
                        public ::testing::WithParamInterface<SolvedStateCase> {};

TEST_P(CopySolvedState, DecidesWhichModelCallsAreAllowed) {
  const SolvedStateCase &c = GetParam();
  ASSERT_EQ(copy(src, dst, 1, c.copyInternal), 0);
  EXPECT_EQ(dst->modelState, c.modelState);
  EXPECT_EQ(OB_chg_obj_constant(dst, 2.0), c.chgConstant);
  // Clears any mark left by a refused first call, so that the second call is judged by the model
  // state alone.
  dst->inputError = 0;
  const int coords[1] = {0}, vars[1] = {0};
  const double coefs[1] = {1.0}, constants[1] = {0.0};
  EXPECT_EQ(OB_add_con_L2norm(dst, 1, 1, 1, coords, vars, coefs, constants), c.addL2norm);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CopySolvedState,
    ::testing::Values(SolvedStateCase{"Internal", 1, -1, 0, OBX_RC_CALL_REFUSED},
                      SolvedStateCase{"UserSpaceOnly", 0, 0, OBX_RC_CALL_REFUSED, 0}),
    [](const ::testing::TestParamInfo<SolvedStateCase> &info) { return info.param.name; });

TEST_F(ProblemCopy, ClpModelDuplicatedWithTheInternalProblem) {
  ClpModelHandle *clp = clpNewModel();
  ASSERT_NE(clp, nullptr);
  // From here the state of the source holds the handle, and the test does not free it itself.
  activeSetState(src)->clpModel = clp;
  ASSERT_EQ(copy(src, dst, 1, 1), 0);
  ASSERT_NE(dst->activeSet, nullptr);
  EXPECT_NE(dst->activeSet->clpModel, nullptr);
  // A handle of its own, not the one of the source, so that freeing one context cannot take the LP
  // model away from the other.
  EXPECT_NE(dst->activeSet->clpModel, clp);
}

// The fake engine library's state (the loader's dlopen of the same path finds the same one).
FakeLpEngine *fakeEngine() {
  void *handle = dlopen(OMBRIX_FAKE_LP_ENGINE, RTLD_NOW | RTLD_LOCAL);
  // A null result means that the library could not be opened or lacks the accessor; the test
  // asserts on it before touching the state.
  if (handle == nullptr) return nullptr;
  auto accessor = reinterpret_cast<FakeLpEngine *(*)()>(dlsym(handle, "fakeLpEngine"));
  return accessor ? accessor() : nullptr;
}

// XPRESS problem of the source: the copy loads the library itself, creates a problem and copies
// problem and controls into it; a failed XPRSinit only leaves the library unstarted.
struct XpressCase {
  const char *name;
  // Name of the library call the fake engine should fail; the empty string is used for the case in
  // which the copy starts the library normally.
  const char *failCall;
  int started;
};

class XpressCopy : public ProblemCopy, public ::testing::WithParamInterface<XpressCase> {};

TEST_P(XpressCopy, ProblemAndControlsCopiedThroughTheLoadedLibrary) {
  FakeLpEngine *fake = fakeEngine();
  ASSERT_NE(fake, nullptr);
  // The state lives in the loaded library and outlasts a test, so the trace and failCall of the
  // previous case have to be cleared first.
  memset(fake, 0, sizeof *fake);
  ASSERT_EQ(OB_set_int_param_by_name(src, "act_lpsolver", 3), 0);  // XPRESS
  ASSERT_EQ(OB_set_char_param_by_name(src, "xpresslibname", OMBRIX_FAKE_LP_ENGINE), 0);
  // Gives the source a problem to copy. The result of XPRScreateprob is the result of the lambda,
  // so both a failed load and a failed creation show up in the assertion.
  ASSERT_EQ(guardedCall(src, [&] {
              loadXpressLibrary(src);
              return src->xpressFns->XPRScreateprob(&activeSetState(src)->xpressProb[0]);
            }),
            0);
  // Set only once the source is ready, so the failure strikes the start of the library made for
  // the copy and not the preparation above.
  strcpy(fake->failCall, GetParam().failCall);
  ASSERT_EQ(copy(src, dst, 1, 1), 0);
  ASSERT_NE(dst->xpressFns, nullptr);
  ASSERT_NE(dst->activeSet, nullptr);
  EXPECT_NE(dst->activeSet->xpressProb[0], nullptr);
  EXPECT_EQ(dst->activeSet->xpressStarted, GetParam().started);
  // The trace is the same in both cases: a refused XPRSinit is still recorded, and the problem and
  // its controls are copied after it all the same.
  EXPECT_EQ(std::string(fake->trace),
            "XPRSinit\nXPRScopyprob ombrix both\nXPRScopycontrols both\n");
}

INSTANTIATE_TEST_SUITE_P(Init, XpressCopy,
                         ::testing::Values(XpressCase{"Started", "", 1},
                                           XpressCase{"InitFails", "XPRSinit", 0}),
                         [](const ::testing::TestParamInfo<XpressCase> &info) {
                           return info.param.name;
                         });

// Whichever allocation fails, the copy either reports the failure or holds the whole model: a
// callback that could not be created is never reported as success.
TEST_F(ProblemCopy, FailedAllocationNeverGivesAnIncompleteModel) {
  // Each round makes a later allocation fail, until a copy succeeds. The first success ends the
  // loop, and it must hold both the callback and the norm block, even if an allocation was refused
  // on the way.
  bool completed = false;
  for (long failAt = 0; !completed; failAt++) {
    // Every round needs a fresh destination, since a failed copy may have filled part of it. It is
    // created before the failure is armed, so its own allocations are not the ones that fail.
    OBX_context *to = newSubContext(printNothing, nullptr, kOwnerMipNode);
    ASSERT_NE(to, nullptr);
    int code;
    {
      // Lives only for the copy, so the checks and OB_free afterwards run with normal allocation.
      AllocationFailure failure(failAt);
      code = copy(src, to, 1, 0);
    }
    if (code == 0) {
      EXPECT_EQ(to->modelInstance->numCallbacks, 1) << failAt;
      EXPECT_EQ(to->modelInstance->numL2Blocks, 1) << failAt;
      completed = true;
    } else {
      EXPECT_EQ(code, OBX_RC_OUT_OF_MEMORY) << failAt;
      EXPECT_EQ(to->returnCode, OBX_RC_OUT_OF_MEMORY) << failAt;
    }
    OB_free(&to);
  }
}

// A copy whose active-set state cannot be made after the LP model was duplicated would lose the
// duplicate (a leak the sanitizer build reports): every failure ends the copy with -503 and
// leaves nothing unowned.
TEST_F(ProblemCopy, FailedAllocationWithAnLpModelLeavesNothingUnowned) {
  // Gives the source an LP model; the copy below has copyInternal on, the setting with which that
  // model is duplicated.
  activeSetState(src)->clpModel = clpNewModel();
  ASSERT_NE(src->activeSet->clpModel, nullptr);
  bool completed = false;
  for (long failAt = 0; !completed; failAt++) {
    OBX_context *to = newSubContext(printNothing, nullptr, kOwnerMipNode);
    ASSERT_NE(to, nullptr);
    int code;
    {
      AllocationFailure failure(failAt, true);
      code = copy(src, to, 1, 1);
      // Here the loop ends when no allocation was refused, not when the code is 0. A refusal that
      // the copy ignored thus leaves completed false, and the check below then expects -503 and
      // fails on a 0.
      completed = !failure.refused();
    }
    EXPECT_EQ(code, completed ? 0 : OBX_RC_OUT_OF_MEMORY) << failAt;
    OB_free(&to);
  }
}

// The older interface: the problem is defined again through its own calls, per-item data and
// names through its setters; its routines are not copied.
class OlderProblemCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source comes from the older constructor and is released with OBX_free, while the
    // destination is a sub-context released with OB_free.
    src = OBX_new_puts(printNothing, nullptr);
    ASSERT_NE(src, nullptr);
    dst = newSubContext(nullptr, nullptr, kOwnerMultistart);
    ASSERT_NE(dst, nullptr);
  }
  void TearDown() override {
    OBX_free(&src);
    OB_free(&dst);
  }
  OBX_context *src = nullptr;
  OBX_context *dst = nullptr;
};

// Set on the source only so that the test can see it missing from the copy; no solve runs there,
// so its result is not used.
int olderFunc(int, int, int, int, int, const double *, const double *, double *, double *,
              double *, double *, double *, double *, void *) {
  return 0;
}

TEST_F(OlderProblemCopy, DefinitionAndSettersOfTheSource) {
  src->gradopt = 2;
  const int cType[1] = {0}, jv[2] = {0, 1}, jc[2] = {0, 0};
  const double xLo[2] = {-1, -2}, xUp[2] = {1, 2}, cLo[1] = {0}, cUp[1] = {1}, x0[2] = {0.5, 0.25};
  ASSERT_EQ(OBX_init_problem(src, 2, 0, 0, xLo, xUp, 1, cType, cLo, cUp, 2, jv, jc, 0, nullptr,
                             nullptr, x0, nullptr),
            0);
  OBX_set_func_callback(src, olderFunc);
  const double steps[2] = {1e-5, 0}, scales[2] = {2, 3};
  const char *names[2] = {"u", "v"};
  ASSERT_EQ(OBX_set_findiff_relstepsizes(src, steps), 0);
  ASSERT_EQ(OBX_set_var_scalings(src, scales, nullptr), 0);
  ASSERT_EQ(OBX_set_names(src, "goal", names, nullptr), 0);
  EXPECT_EQ(copyProblemToContext(src, dst, 1, 0), 0);
  // The definition is replayed through calls that check their input, so this shows that none of
  // them objected to the data of the source.
  EXPECT_EQ(dst->inputError, 0);
  EXPECT_EQ(dst->newApi, 0);
  EXPECT_EQ(dst->initialized, 1);
  EXPECT_EQ(dst->gradopt, 2);
  EXPECT_EQ(dst->app_n, 2);
  EXPECT_EQ(dst->app_m, 1);
  EXPECT_EQ(dst->app_nnzJ, 2);
  // The starting point given to the source, 0.25 for the second variable, arrives as the current
  // point of the copy.
  EXPECT_EQ(dst->app_x[1], 0.25);
  EXPECT_EQ(dst->app_xUpBnds[1], 2.0);
  EXPECT_EQ(dst->threadsInitialized, 1);
  ASSERT_NE(dst->app_findiffRelStepSizes, nullptr);
  EXPECT_EQ(dst->app_findiffRelStepSizes[0], 1e-5);
  ASSERT_NE(dst->app_xScaleFactors, nullptr);
  EXPECT_EQ(dst->app_xScaleFactors[1], 3.0);
  ASSERT_NE(dst->app_varNames, nullptr);
  EXPECT_STREQ(dst->app_varNames[1], "v");
  // Whoever wants to evaluate the copy has to register routines on it again.
  EXPECT_EQ(dst->funcCallback, nullptr);
}

TEST_F(OlderProblemCopy, MixedIntegerAndLeastSquaresSourcesKeepTheirKind) {
  const int types[2] = {1, 0};
  const double xLo[2] = {0, 0}, xUp[2] = {5, 5};
  {
    // initProblem is called directly here and not through a public function, so the test holds the
    // context lock itself. The block ends before the copy, which therefore finds the source
    // unlocked.
    ContextLock lock(src);
    ASSERT_EQ(initProblem(src, 1, 2, 0, 0, 0, types, xLo, xUp, 0, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
              0);
  }
  EXPECT_EQ(copyProblemToContext(src, dst, 1, 0), 0);
  EXPECT_EQ(dst->isMip, 1);
  EXPECT_EQ(dst->app_varType[0], 1);

  OBX_context *lsq = OBX_new_puts(printNothing, nullptr);
  OBX_context *lsqCopy = newSubContext(nullptr, nullptr, kOwnerMultistart);
  ASSERT_TRUE(lsq && lsqCopy);
  ASSERT_EQ(OBX_lsq_init_problem(lsq, 2, xLo, xUp, 3, nullptr, 0, nullptr, nullptr, nullptr,
                                 nullptr),
            0);
  EXPECT_EQ(copyProblemToContext(lsq, lsqCopy, 1, 0), 0);
  EXPECT_EQ(lsqCopy->isLsq, 1);
  EXPECT_EQ(lsqCopy->app_r, 3);
  // No sparsity pattern was given for the residual Jacobian, so it counts as dense: 3 residuals
  // times 2 variables make 6 entries.
  EXPECT_EQ(lsqCopy->app_nnzRsdJac, 6);
  OBX_free(&lsq);
  OB_free(&lsqCopy);
}

// A copy of a solved model that gets a new row before its first solve: the copied entries keep
// their kinds, so the new row's terms are added to them, not in their place (the tree search adds
// its cuts this way).
class CopyThenAddRow : public ::testing::TestWithParam<int> {};

// The parameter is copyInternal. The added row must work in both settings, whether the copy counts
// as solved or as a new model.
TEST_P(CopyThenAddRow, SolvesTheExtendedModel) {
  OutputCapture out;
  OB_context *src = nullptr;
  ASSERT_EQ(OB_new(&src), 0);
  OB_set_puts_callback(src, OutputCapture::callback, &out);
  // minimise x + 2 y, x and y in [0, 10], x + y >= 1; then x - y <= 0.5 in the copy.
  ASSERT_EQ(OB_add_vars(src, 2, nullptr), 0);
  for (int j = 0; j < 2; j++) {
    ASSERT_EQ(OB_set_var_lobnd(src, j, 0.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(src, j, 10.0), 0);
  }
  ASSERT_EQ(OB_add_cons(src, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(src, 0, 1.0), 0);
  const int vars[2] = {0, 1}, row0[2] = {0, 0}, row1[2] = {1, 1};
  const double ones[2] = {1.0, 1.0}, objCoefs[2] = {1.0, 2.0}, cut[2] = {1.0, -1.0};
  ASSERT_EQ(OB_add_con_linear_struct(src, 2, row0, vars, ones), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(src, 2, vars, objCoefs), 0);
  ASSERT_EQ(OB_set_int_param_by_name(src, "mip_method", 1), 0);
  ASSERT_EQ(OB_solve(src), 0) << out.text;
  // The cheapest point is x = 1, y = 0 with objective 1, since each unit of y costs twice as much
  // as a unit of x.
  EXPECT_NEAR(src->app_obj, 1.0, 1e-5);

  OBX_context *dst = newSubContext(OutputCapture::callback, &out, kOwnerMipNode);
  ASSERT_NE(dst, nullptr);
  ASSERT_EQ(copy(src, dst, 1, GetParam()), 0);
  ASSERT_EQ(OB_add_cons(dst, 1, nullptr), 0);
  // No lower limit, so the new row is one-sided: x - y <= 0.5.
  ASSERT_EQ(OB_set_con_lobnd(dst, 1, -OBX_INFBOUND), 0);
  ASSERT_EQ(OB_set_con_upbnd(dst, 1, 0.5), 0);
  ASSERT_EQ(OB_add_con_linear_struct(dst, 2, row1, vars, cut), 0);
  // Two copied terms and two new ones. If the new row had taken the place of the copied terms, the
  // count would be 2.
  ASSERT_EQ(dst->modelInstance->linearStore->numConTerms, 4);
  EXPECT_EQ(OB_solve(dst), 0) << out.text;
  // The old optimum (1, 0) has x - y = 1 and breaks the new row, so the solution has to move. With
  // both rows active, x + y = 1 and x - y = 0.5 give x = 0.75 and y = 0.25, and the objective is
  // 0.75 + 2 * 0.25 = 1.25.
  EXPECT_NEAR(dst->app_obj, 1.25, 1e-5);
  EXPECT_NEAR(dst->app_x[0], 0.75, 1e-5);
  EXPECT_NEAR(dst->app_x[1], 0.25, 1e-5);
  EXPECT_NEAR(dst->app_c[0], 1.0, 1e-5);
  EXPECT_NEAR(dst->app_c[1], 0.5, 1e-5);
  // Two rows with two variables each; the solve must neither lose nor repeat an entry of the
  // copied row.
  EXPECT_EQ(dst->modelInstance->jacEntryCount, 4);
  OB_free(&dst);
  OB_free(&src);
}

INSTANTIATE_TEST_SUITE_P(Flags, CopyThenAddRow, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 1 ? "Internal" : "UserSpaceOnly";
                         });

}  // namespace
