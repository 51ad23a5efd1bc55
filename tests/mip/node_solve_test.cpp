// Node subproblems solved end to end inside a mixed-integer solve (the parallel tree search is a
// stand-in that runs the test's body on the master): the root relaxation and a child under both
// interfaces, the sub-contexts' opening and closing lines, and allocation failures on a sub-context
// leaving through the master's solve.
#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>

#include <functional>

#include <string>
#include <vector>

#include "core/context_lock.h"
#include "core/problem_define.h"
#include "mip/lincons_store.h"
#include "mip/minlp.h"
#include "mip/mip_test_model.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_eval_data.h"
#include "mip/node_solve.h"
#include "mip/older_quadratic_model.h"
#include "support/test_support.h"

namespace {

// min (x0 - 0.6)^2 + (x1 - 1.4)^2  s.t.  x0 + x1 <= 1.5,  x0 integer in [0, 3], x1 in [0, 3].
// Relaxation optimum (0.35, 1.15) with value 0.125; with x0 <= 0 it is (0, 1.4) with 0.36.
constexpr double kRootObj = 0.125;
constexpr double kChildObj = 0.36;
constexpr double kTol = 1e-5;  // the interior-point solves stop at their default tolerances

void defineCurrent(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
  const double lo[2] = {0.0, 0.0}, up[2] = {3.0, 3.0};
  ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
  ASSERT_EQ(OB_set_var_type(ctx, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
  const double cUp[1] = {1.5};
  ASSERT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
  const int cons[2] = {0, 0}, vars[2] = {0, 1};
  const double ones[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 2, cons, vars, ones), 0);
  const double lin[2] = {-1.2, -2.8};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, lin), 0);
  const double quad[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_obj_quadratic_struct(ctx, 2, vars, vars, quad), 0);
  ASSERT_EQ(OB_add_obj_constant(ctx, 0.36 + 1.96), 0);
}

// A node released with its sub-context when the scope ends, also when an error exit unwinds.
struct NodeHolder {
  NodeHolder(OBX_context *ctx, int32_t id, MINLPnode *parent, int32_t debug, FILE *file) {
    node = NODEcreate(ctx, id, debug, file, 0);
    NODEinit(ctx, node, parent, ctx->app_objGoal, debug ? 1 : 0, 0);
    node->outsub = debug ? 1 : 0;
  }
  ~NodeHolder() { NODEfree(node, 1, 0); }
  MINLPnode *node;
};

struct SolveResult {
  int code = 1;
  double obj = 0.0;
  std::vector<double> x = std::vector<double>(2), lambda = std::vector<double>(3),
                      c = std::vector<double>(1);
};

// r holds what the output arrays contain before the solve.
SolveResult solveNode(MINLPnode *node, SolveResult r = {}) {
  int32_t iters = 0;
  double absFeas, relFeas, absOpt, relOpt;
  float evalTime = 0.0f;
  r.code = NODEsolveRelaxation(node, r.x.data(), r.lambda.data(), 0, &r.obj, r.c.data(), nullptr,
                               nullptr, nullptr, nullptr, node->evalData->master->userParams,
                               &iters, &absFeas, &relFeas,
                               &absOpt, &relOpt, &evalTime);
  return r;
}

enum class Api { kOlder, kCurrent };

std::string apiName(const ::testing::TestParamInfo<Api> &info) {
  return info.param == Api::kOlder ? "Older" : "Current";
}

// A master of the given interface whose mixed-integer solve runs body in place of the search.
class MasterSolve {
 public:
  explicit MasterSolve(Api api) : api_(api) {
    if (api == Api::kOlder) {
      ctx_ = OBX_new_puts(OutputCapture::callback, &out_);
      defineOlderQuadratic(ctx_);
    } else {
      OB_new(&ctx_);
      OB_set_puts_callback(ctx_, OutputCapture::callback, &out_);
      defineCurrent(ctx_);
    }
    ctx_->mip_method = 1;
  }
  ~MasterSolve() {
    if (api_ == Api::kCurrent)
      OB_free(&ctx_);
    else
      OBX_free(&ctx_);
  }

  int run(std::function<void(OBX_context *)> body) {
    MipStandIns standIns;
    // Only the search is a stand-in: the node subproblems run the real continuous algorithms.
    testHooks.continuousAlgorithm = nullptr;
    standIns.onTreeSearch = std::move(body);
    if (api_ == Api::kCurrent) return OB_solve(ctx_);
    double x[2] = {0.0, 0.0}, lambda[3] = {}, c[1] = {}, objGrad[2] = {}, jac[2] = {};
    double hess[2] = {}, hessVec[2] = {}, obj = 0.0;
    // Under the older interface the solve's user pointer is also the output routine's.
    return OBX_mip_solve(ctx_, x, lambda, 0, &obj, c, objGrad, jac, hess, hessVec, &out_);
  }
  OBX_context *ctx() const { return ctx_; }
  const std::string &output() const { return out_.text; }

 private:
  Api api_;
  OutputCapture out_;
  OBX_context *ctx_ = nullptr;
};

class NodeSolveTest : public ::testing::TestWithParam<Api> {};

TEST_P(NodeSolveTest, RootAndChildRelaxationsReachTheirOptima) {
  MasterSolve master(GetParam());
  master.ctx()->mip_outlevel = 3;  // the root's sub-context output reaches the master's log
  master.ctx()->mip_outsub = 1;    // and the child's reaches the debug file
  FILE *debugFile = tmpfile();
  FILE *statsFile = tmpfile();
  ASSERT_NE(debugFile, nullptr);
  ASSERT_NE(statsFile, nullptr);
  SolveResult root, child;
  int rootBuild = 0, childBuild = 0;
  bool storedOk = false;
  master.run([&](OBX_context *ctx) {
    NodeHolder r(ctx, -1, nullptr, 0, nullptr);
    rootBuild = NODEinitAppRelaxation(ctx, nullptr, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds,
                                      r.node, 0);
    if (rootBuild != 1) return;
    root = solveNode(r.node);
    NODEstoreSolution(root.x.data(), r.node, root.obj);
    std::vector<double> stored(2);
    storedOk = NODEgetSolution(r.node, stored.data()) == 1 && stored == root.x;
    NodeHolder c(ctx, 1, r.node, 1, debugFile);
    NODEsetChild1(c.node, r.node);
    NODEsetVarBranch(c.node, ctx, 0, kBranchDown, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds, 0.0,
                     0.0, nullptr);
    childBuild = NODEinitAppRelaxation(ctx, nullptr, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds,
                                       c.node, 0);
    if (childBuild == 1) child = solveNode(c.node);
    NODEprintSolveStats(c.node, statsFile);
  });
  ASSERT_EQ(rootBuild, 1);
  EXPECT_EQ(root.code, 0);
  EXPECT_NEAR(root.obj, kRootObj, kTol);
  EXPECT_NEAR(root.x[0], 0.35, kTol);
  EXPECT_NEAR(root.x[1], 1.15, kTol);
  EXPECT_NEAR(root.c[0], 1.5, kTol);
  EXPECT_TRUE(storedOk);
  ASSERT_EQ(childBuild, 1);
  EXPECT_EQ(child.code, 0);
  EXPECT_NEAR(child.obj, kChildObj, kTol);
  EXPECT_NEAR(child.x[0], 0.0, kTol);

  const std::string stars73(73, '*'), stars79(79, '*');
  const std::string &log = master.output();
  EXPECT_NE(log.find("\n" + stars73 + "\n**  Beginning solve of a continuous subproblem\n" +
                     stars73 + "\n\n"),
            std::string::npos);
  EXPECT_NE(log.find("\n" + stars79 + "\n"), std::string::npos);
  EXPECT_NE(log.find("Ombrix finished solve of root node relaxation\n" + stars79 + "\n\n"),
            std::string::npos);
  const size_t begin = log.find("**  Beginning solve of a continuous subproblem");
  const size_t end = log.find("Ombrix finished solve of root node relaxation");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(begin, end);
  EXPECT_EQ(log.find("**  Ended solve of a continuous subproblem"), std::string::npos);

  const std::string childLog = readAll(debugFile);
  fclose(debugFile);
  const size_t childBegin = childLog.find("**  Beginning solve of a continuous subproblem");
  const size_t childEnd = childLog.find("**  Ended solve of a continuous subproblem");
  ASSERT_NE(childBegin, std::string::npos);
  ASSERT_NE(childEnd, std::string::npos);
  EXPECT_LT(childBegin, childEnd);
  EXPECT_EQ(childLog.find("Ombrix finished solve of root node relaxation"), std::string::npos);
  EXPECT_NE(childLog.find(stars79 + "\n**  Ended solve of a continuous subproblem\n" + stars79 +
                          "\n\n"),
            std::string::npos);

  const std::string stats = readAll(statsFile);
  fclose(statsFile);
  const char *lines[7] = {"  Final abs feas error = ", "  Final abs opt error  = ",
                          "  # of iterations      = ", "  # of function evals  = ",
                          "  # of gradient evals  = ", "  # of Hessian evals   = ",
                          "  # of Hessian-vector  = "};
  size_t at = 0;
  for (const char *line : lines) {
    at = stats.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, NodeSolveTest,
                         ::testing::Values(Api::kOlder, Api::kCurrent), apiName);

// x0 fixed to 1 and the row store's row x1 <= 0.3 (evaluated by the node callbacks under the
// older interface, linear structure under the current one): optimum (1, 0.3) with 1.37.
TEST_P(NodeSolveTest, FixedIntegerProblemWithTheRowStore) {
  MasterSolve master(GetParam());
  int build = 0;
  SolveResult result;
  master.run([&](OBX_context *ctx) {
    MINLPlinCons *store = MINLPlinConsCreate(2, 1, ctx);
    const double lo[1] = {-DBL_MAX}, up[1] = {0.3}, values[1] = {1.0};
    const int32_t rowIdx[1] = {0}, colIdx[1] = {1};
    MINLPlinConsAppend(1, lo, up, 1, rowIdx, colIdx, values, store);
    NodeHolder r(ctx, -1, nullptr, 0, nullptr);
    const int32_t fixed[2] = {1, 0};
    build = NODEinitAppFixedInt(ctx, store, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds, fixed,
                                r.node);
    if (build == 1) result = solveNode(r.node);
    MINLPlinConsFree(store, ctx);
  });
  ASSERT_EQ(build, 1);
  EXPECT_EQ(result.code, 0);
  EXPECT_NEAR(result.obj, 1.37, kTol);
  EXPECT_NEAR(result.x[0], 1.0, kTol);
  EXPECT_NEAR(result.x[1], 0.3, kTol);
}

// The HQG linear program: min eta subject to eta >= 0.5 + x0 + x1 (the outer-approximation
// row) over the master's bounds; optimum eta = 0.5 at x = 0. Only x and the objective come back.
TEST_P(NodeSolveTest, HqgLinearProgramIsSolvedFromTheRowStores) {
  MasterSolve master(GetParam());
  int build = 0;
  SolveResult result;
  result.c[0] = -7.0;
  master.run([&](OBX_context *ctx) {
    MINLPlinCons *oa = MINLPlinConsCreate(2, 1, ctx);
    const double lo[1] = {0.5}, up[1] = {DBL_MAX}, values[3] = {-1.0, -1.0, 1.0};
    const int32_t rowIdx[3] = {0, 0, 0}, colIdx[3] = {0, 1, 2};
    MINLPlinConsAppend(1, lo, up, 3, rowIdx, colIdx, values, oa);
    NodeHolder r(ctx, -1, nullptr, 0, nullptr);
    build = NODEinitHQGRelaxation(ctx, oa, nullptr, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds,
                                  r.node);
    if (build == 1) {
      result = solveNode(r.node, result);
    }
    MINLPlinConsFree(oa, ctx);
  });
  ASSERT_EQ(build, 1);
  EXPECT_EQ(result.code, 0);
  EXPECT_NEAR(result.obj, 0.5, kTol);
  EXPECT_NEAR(result.x[0], 0.0, kTol);
  EXPECT_EQ(result.c[0], -7.0);  // no constraint values for the linear program
}

// Every allocation failure while a node's sub-context is built ends either the build (with
// -503 or -600) or the master's solve through its own error exit with -503 and status 5.
TEST_P(NodeSolveTest, AllocationFailuresDuringABuildEndInTheMaster) {
  bool built = false;
  long failAt = 0;
  for (; failAt < 2000 && !built; failAt++) {
    MasterSolve master(GetParam());
    int result = 0;
    bool returned = false;
    const int code = master.run([&](OBX_context *ctx) {
      NodeHolder r(ctx, -1, nullptr, 0, nullptr);
      AllocationFailure failure(failAt);
      result = NODEinitAppRelaxation(ctx, nullptr, ctx->minlp->xLoBnds, ctx->minlp->xUpBnds,
                                     r.node, 0);
      returned = true;
    });
    if (!returned) {
      EXPECT_EQ(code, OBX_RC_OUT_OF_MEMORY) << "failAt " << failAt;
      EXPECT_EQ(master.ctx()->returnCode, OBX_RC_OUT_OF_MEMORY);
      EXPECT_EQ(master.ctx()->status, 5);
    } else if (result == 1) {
      built = true;
    } else {
      EXPECT_TRUE(result == OBX_RC_OUT_OF_MEMORY || result == OBX_RC_INTERNAL_ERROR)
          << "failAt " << failAt << " result " << result;
    }
  }
  EXPECT_TRUE(built);
  EXPECT_GT(failAt, 20);  // the build allocates, on the master and on the sub-context
}

}  // namespace
