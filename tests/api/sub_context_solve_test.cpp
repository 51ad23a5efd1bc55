// Models solved directly and through sub-contexts of the mixed-integer code. Models with
// quadratic terms: copies of the unsolved and of the solved model, with and without the internal
// problem, a copy made while the model is being solved (as the tree search copies its root), a
// node sub-context built through the interface calls, and a copy of a solved model that takes a
// cut. A least-squares model: copies before and after its solve. Every way gives the direct
// solve's answer.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/test_hooks.h"
#include "support/model_support.h"

namespace {

// x0 in [0, 3] (integer in the mixed-integer cases), x1 in [-5, 5], one constraint:
//   quadratic objective  x0^2 + x1^2 - 2 x0 - 4 x1, else the linear -x0 - 2 x1;
//   quadratic constraint x0^2 + x1^2 <= 2,          else the linear x0 + 2 x1 <= 3.
// Optima: QP (0.6, 1.2) -4.2, with x0 integer (1, 1) -4; QCP -sqrt(10), integer (1, 1) -3;
// QCQP (sqrt(2/5), 2 sqrt(2/5)) 2 - 2 sqrt(10), integer (1, 1) -4.
struct ModelCase {
  const char *name;
  bool quadraticObjective;
  bool quadraticConstraint;
  bool integer;
  double optimum;
};

const ModelCase kModels[] = {
    {"Qp", true, false, false, -4.2},
    {"Qcp", false, true, false, -3.16227766016838},
    {"Qcqp", true, true, false, -4.32455532033676},
    {"MixedIntegerQp", true, false, true, -4.0},
    {"MixedIntegerQcp", false, true, true, -3.0},
    {"MixedIntegerQcqp", true, true, true, -4.0},
};

std::string caseName(const ::testing::TestParamInfo<ModelCase> &info) { return info.param.name; }

constexpr int kSerialBranchAndBound = 4;
constexpr int kTreeSearch = 1;

int quiet(const char *, void *) { return 0; }

void buildModel(OB_context *ctx, const ModelCase &c) {
  ASSERT_EQ(OB_set_int_param_by_name(ctx, "outlev", 0), 0);
  ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
  const double lo[2] = {0.0, -5.0}, up[2] = {3.0, 5.0};
  ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
  if (c.integer) {
    ASSERT_EQ(OB_set_var_type(ctx, 0, OBX_VARTYPE_INTEGER), 0);
    ASSERT_EQ(OB_set_int_param_by_name(ctx, "mip_method", kSerialBranchAndBound), 0);
  }
  ASSERT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
  const int vars[2] = {0, 1}, cons[2] = {0, 0};
  const double ones[2] = {1.0, 1.0};
  if (c.quadraticObjective) {
    const double lin[2] = {-2.0, -4.0};
    ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, lin), 0);
    ASSERT_EQ(OB_add_obj_quadratic_struct(ctx, 2, vars, vars, ones), 0);
  } else {
    const double lin[2] = {-1.0, -2.0};
    ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, lin), 0);
  }
  if (c.quadraticConstraint) {
    ASSERT_EQ(OB_add_con_quadratic_struct(ctx, 2, cons, vars, vars, ones), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, 0, 2.0), 0);
  } else {
    const double lin[2] = {1.0, 2.0};
    ASSERT_EQ(OB_add_con_linear_struct(ctx, 2, cons, vars, lin), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, 0, 3.0), 0);
  }
}

struct Result {
  int code = -1;
  double obj = 0.0;
  std::vector<double> x = std::vector<double>(2, 0.0);
};

Result solve(OB_context *ctx) {
  Result r;
  r.code = OB_solve(ctx);
  int status = 0;
  std::vector<double> lambda(static_cast<size_t>(ctx->app_m + ctx->app_n), 0.0);
  OB_get_solution(ctx, &status, &r.obj, r.x.data(), lambda.data());
  return r;
}

// The solve of a context of the application, checked against the known optimum.
Result solveDirectly(OB_context *ctx, const ModelCase &c) {
  const Result r = solve(ctx);
  EXPECT_EQ(r.code, 0);
  EXPECT_NEAR(r.obj, c.optimum, 1e-6);
  return r;
}

void expectSameAnswer(const Result &direct, const Result &other) {
  ASSERT_EQ(direct.code, 0);
  EXPECT_EQ(other.code, 0);
  EXPECT_NEAR(other.obj, direct.obj, 1e-6);
  EXPECT_NEAR(other.x[0], direct.x[0], 1e-5);
  EXPECT_NEAR(other.x[1], direct.x[1], 1e-5);
}

// A sub-context of the mixed-integer code (kind 1) holding a copy of src.
struct NodeCopy {
  OB_context *ctx = nullptr;
  int code = -1;
  NodeCopy(OB_context *src, int copyInternal) {
    ctx = newSubContext(quiet, nullptr, kOwnerMipNode);
    if (ctx == nullptr) return;
    code = guardedCall(ctx, [&] { return copyProblemToContext(src, ctx, 1, copyInternal); });
  }
  ~NodeCopy() {
    if (ctx != nullptr) OB_free(&ctx);
  }
  NodeCopy(const NodeCopy &) = delete;
  NodeCopy &operator=(const NodeCopy &) = delete;
};

// How the copy is made: from the unsolved or the solved model, with or without its internal
// problem. The source's mixed-integer method is the tree search, as the tree search's root's is.
struct CopyWay {
  const char *name;
  bool solvedSource;
  int copyInternal;
};

const CopyWay kCopyWays[] = {
    {"Unsolved", false, 0},
    {"UnsolvedWithInternalProblem", false, 1},
    {"Solved", true, 0},
    {"SolvedWithInternalProblem", true, 1},
};

using CopyCase = std::tuple<ModelCase, CopyWay>;

class QuadraticCopySolve : public ::testing::TestWithParam<CopyCase> {
 protected:
  void SetUp() override {
    buildModel(direct, model());
    buildModel(src, model());
  }
  const ModelCase &model() const { return std::get<0>(GetParam()); }
  const CopyWay &way() const { return std::get<1>(GetParam()); }
  ModelContext direct;
  ModelContext src;
};

TEST_P(QuadraticCopySolve, CopySolvesToTheDirectAnswer) {
  const Result expected = solveDirectly(direct, model());
  // A solved mixed-integer source took the serial search; the tree search's method is set after.
  if (way().solvedSource && model().integer) {
    ASSERT_EQ(solve(src).code, 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(src, "mip_method", kTreeSearch), 0);
  if (way().solvedSource && !model().integer) {
    ASSERT_EQ(solve(src).code, 0);
  }
  NodeCopy copy(src, way().copyInternal);
  ASSERT_EQ(copy.code, 0);
  ASSERT_EQ(OB_set_int_param_by_name(copy.ctx, "mip_method", kSerialBranchAndBound), 0);
  expectSameAnswer(expected, solve(copy.ctx));
  // The source solves on as before.
  ASSERT_EQ(OB_set_int_param_by_name(src, "mip_method", kSerialBranchAndBound), 0);
  expectSameAnswer(expected, solve(src));
}

INSTANTIATE_TEST_SUITE_P(
    ModelsAndWays, QuadraticCopySolve,
    ::testing::Combine(::testing::ValuesIn(kModels), ::testing::ValuesIn(kCopyWays)),
    [](const ::testing::TestParamInfo<CopyCase> &info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class QuadraticSubContext : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override { buildModel(direct, GetParam()); }
  ModelContext direct;
};

// A node sub-context given its model through the interface calls, not by a copy.
TEST_P(QuadraticSubContext, NodeSubContextBuiltThroughTheInterface) {
  const Result expected = solveDirectly(direct, GetParam());
  OB_context *sub = newSubContext(quiet, nullptr, kOwnerMipNode);
  ASSERT_NE(sub, nullptr);
  buildModel(sub, GetParam());
  expectSameAnswer(expected, solve(sub));
  OB_free(&sub);
}

INSTANTIATE_TEST_SUITE_P(Models, QuadraticSubContext, ::testing::ValuesIn(kModels), caseName);

// Quadratic terms given to a copy of a solved model would be left out of the Hessian pattern it
// carries: they are refused, and the copy still solves its model. Linear rows (cuts) are taken.
TEST_P(QuadraticSubContext, QuadraticTermsRefusedByACopyOfASolvedModel) {
  const Result expected = solveDirectly(direct, GetParam());
  NodeCopy copy(direct, 0);
  ASSERT_EQ(copy.code, 0);
  EXPECT_EQ(OB_add_obj_quadratic_term(copy.ctx, 0, 1, 1.0), OBX_RC_CALL_REFUSED);
  copy.ctx->inputError = 0;
  EXPECT_EQ(OB_add_con_quadratic_term(copy.ctx, 0, 0, 1, 1.0), OBX_RC_CALL_REFUSED);
  copy.ctx->inputError = 0;
  ASSERT_EQ(OB_add_cons(copy.ctx, 1, nullptr), 0);
  const int vars[2] = {0, 1}, cons[2] = {1, 1};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(copy.ctx, 2, cons, vars, coefs), 0);
  ASSERT_EQ(OB_set_con_upbnd(copy.ctx, 1, 10.0), 0);  // not binding
  if (GetParam().integer) {
    ASSERT_EQ(OB_set_int_param_by_name(copy.ctx, "mip_method", kSerialBranchAndBound), 0);
  }
  expectSameAnswer(expected, solve(copy.ctx));
}

// The tree search copies its root while the root is being solved: here the search is a copy of
// the root with its internal problem, solved by the serial search.
Result copySolved;
int copyCode = -1;

int searchThroughACopy(OBX_context *root) {
  NodeCopy copy(root, 1);
  copyCode = copy.code;
  if (copy.code != 0) return -600;
  if (OB_set_int_param_by_name(copy.ctx, "mip_method", kSerialBranchAndBound) != 0) return -600;
  copySolved = solve(copy.ctx);
  return copySolved.code;
}

class QuadraticRootCopy : public QuadraticSubContext {};

TEST_P(QuadraticRootCopy, CopyMadeWhileTheRootIsSolved) {
  const Result expected = solveDirectly(direct, GetParam());
  ModelContext root;
  buildModel(root, GetParam());
  ASSERT_EQ(OB_set_int_param_by_name(root, "mip_method", kTreeSearch), 0);
  copySolved = Result{};
  copyCode = -1;
  testHooks.mipTreeSearch = searchThroughACopy;
  const int code = OB_solve(root);
  testHooks.mipTreeSearch = nullptr;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(copyCode, 0);
  expectSameAnswer(expected, copySolved);
}

INSTANTIATE_TEST_SUITE_P(MixedIntegerModels, QuadraticRootCopy,
                         ::testing::Values(kModels[3], kModels[4], kModels[5]), caseName);

// A least-squares model (residuals x0 - 1 and x1 - 2) copied before and after its solve: the
// copy keeps its residuals either way.
void buildResidualModel(OB_context *ctx) {
  ASSERT_EQ(OB_set_int_param_by_name(ctx, "outlev", 0), 0);
  ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(ctx, 2, nullptr), 0);
  const int rsds[2] = {0, 1}, vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0}, constants[2] = {-1.0, -2.0};
  ASSERT_EQ(OB_add_rsd_linear_struct(ctx, 2, rsds, vars, coefs), 0);
  ASSERT_EQ(OB_add_rsd_constants_all(ctx, constants), 0);
}

TEST(ResidualModelCopy, CopiesOfTheUnsolvedAndTheSolvedModelKeepTheResiduals) {
  ModelContext src;
  buildResidualModel(src);
  NodeCopy unsolved(src, 0);
  ASSERT_EQ(unsolved.code, 0);
  EXPECT_EQ(unsolved.ctx->app_r, 2);
  const Result direct = solve(src);
  ASSERT_EQ(direct.code, 0);
  EXPECT_NEAR(direct.x[0], 1.0, 1e-6);
  EXPECT_NEAR(direct.x[1], 2.0, 1e-6);
  expectSameAnswer(direct, solve(unsolved.ctx));
  NodeCopy solved(src, 0);
  ASSERT_EQ(solved.code, 0);
  expectSameAnswer(direct, solve(solved.ctx));
}

}  // namespace
