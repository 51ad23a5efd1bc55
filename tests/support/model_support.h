// A context of the current interface for model tests, with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/context.h"
#include "support/test_support.h"

// The bound magnitude of the current interface that means no bound, the default of new variables
// and constraints (DBL_MAX).
constexpr double kNoBound = 1.7976931348623157e308;

// Index arrays of one entry and a pair of ones, for the calls that take arrays.
const int kVar0[1] = {0};
const int kVar1[1] = {1};
const double kOnes[2] = {1.0, 1.0};

// Sets an integer option by name; a refusal fails the test.
inline void setInt(OB_context *ctx, const char *name, int value) {
  ASSERT_EQ(OB_set_int_param_by_name(ctx, name, value), 0) << name;
}

// Sizes of the patterns made by assembleForTest.
struct TestPatterns {
  int64_t nnzJ = 0;
  int64_t nnzH = 0;
};

// Stands in for the solve's assembly in kernel tests. The quadratic entries must have been added
// objective first, then constraint by constraint. Equal variable pairs share one Hessian position
// and equal (row, variable) pairs one (residual-)Jacobian position, in order of first appearance; the
// quadratic constraints get their Jacobian entries and the stores' views are set.
TestPatterns assembleForTest(OB_context *ctx);

// What a solve records when it starts: the terms and entries present at that solve, the deletion
// queues emptied, the model marked as solved.
void recordSolveForTest(OB_context *ctx);

class ModelContext {
 public:
  ModelContext();
  ~ModelContext();
  ModelContext(const ModelContext &) = delete;
  ModelContext &operator=(const ModelContext &) = delete;

  OB_context *get() const { return ctx_; }
  OB_context *operator->() const { return ctx_; }
  operator OB_context *() const { return ctx_; }

  // Everything printed since the last call, then cleared.
  std::string takeOutput();
  // Marks the model as solved, as a finished solve does.
  void markSolved() { ctx_->modelState = -1; }

 private:
  OB_context *ctx_ = nullptr;
  OutputCapture out_;
};

// The linear and quadratic model held by a context, in a form that compares across contexts:
// terms on the same variables are summed, quadratic terms as the q of q·x_i·x_j.
struct ModelSnapshot {
  int32_t n = 0;
  int32_t m = 0;
  int32_t objGoal = 0;
  double objConstant = 0.0;
  std::vector<double> xLo, xUp, cLo, cUp;
  std::vector<int32_t> varTypes;
  std::vector<std::string> varNames, conNames;
  std::map<int32_t, double> objLinear;
  std::map<std::pair<int32_t, int32_t>, double> conLinear;           // (constraint, variable)
  std::map<std::pair<int32_t, int32_t>, double> objQuadratic;        // (smaller, larger variable)
  // (constraint, smaller variable, larger variable)
  std::map<std::tuple<int32_t, int32_t, int32_t>, double> conQuadratic;
};

ModelSnapshot takeSnapshot(OB_context *ctx);

// Empty when a and b agree: sizes, goal and types exactly, names exactly, numbers within the
// relative tolerance relTol; otherwise a description of the first difference.
std::string compareSnapshots(const ModelSnapshot &a, const ModelSnapshot &b, double relTol);

// Kinds of the unbounded model: minimise -x0 - x1 subject to x0 - x1 <= 1, x >= 0, with x
// continuous, both integer, or with the objective term x0^2 (a convex QP, unbounded in x1); and
// models whose rays lose the row activities' precision or start from a point the LP engine
// misjudges:
// - kFreeRayLp: min x0 s.t. 1 <= x0 + x1 <= 2, x0 free, x1 >= 0 (the ray (-1, 1));
// - kRowRayQp: min (x0 - x1)^2 - x0 s.t. x0 - x1 = 1, x free (the ray (1, 1));
// - kFreeRayQp: the same without the row;
// - kLowerRayLp: min -x0 - x1 s.t. -4 x1 <= 8, x0 >= 0, x1 >= -3 (unbounded in x0).
enum class UnboundedKind { kLp, kMilp, kQp, kFreeRayLp, kRowRayQp, kFreeRayQp, kLowerRayLp };

// Loads that model into a fresh context with the bulk loaders; returns their code.
int loadUnboundedModel(OB_context *ctx, UnboundedKind kind);

// Solves p0033 of the test data under the integer options given: it must end 0 at its optimum
// 3089 (within 1e-6 relative); a failure shows the log.
void expectOptimumOfP0033(std::initializer_list<std::pair<const char *, int>> options);
