// A context of the current interface for model tests, with its output captured.
#pragma once

#include <string>

#include "core/context.h"
#include "support/test_support.h"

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
