// A context of the current interface for model tests, with its output captured.
#pragma once

#include <string>

#include "core/context.h"
#include "support/test_support.h"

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
