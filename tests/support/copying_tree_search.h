// A stand-in for the parallel tree search that takes the tree search's own first step: the
// context being solved is copied into a node sub-context while its solve runs (with its internal
// problem when copyInternal is 1, as the tree search copies a root of a special problem class).
// The copy is then solved by the serial branch and bound and its answer becomes the search's
// incumbent.
#pragma once

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/test_hooks.h"
#include "ombrix.h"

class CopyingTreeSearch {
 public:
  explicit CopyingTreeSearch(int copyInternal) {
    internal = copyInternal;
    calls = 0;
    copyCode = -1;
    solveCode = -1;
    objective = 0.0;
    testHooks.mipTreeSearch = &CopyingTreeSearch::search;
  }
  ~CopyingTreeSearch() { testHooks.mipTreeSearch = nullptr; }
  CopyingTreeSearch(const CopyingTreeSearch &) = delete;
  CopyingTreeSearch &operator=(const CopyingTreeSearch &) = delete;

  // Of the last search: the copy's result and the code and objective of its solve.
  static inline int calls = 0;
  static inline int copyCode = -1;
  static inline int solveCode = -1;
  static inline double objective = 0.0;

 private:
  static inline int internal = 0;
  static constexpr int kSerialBranchAndBound = 4;
  static constexpr int kInternalError = -600;

  static int quiet(const char *, void *) { return 0; }

  static int search(OBX_context *ctx) {
    calls++;
    OBX_context *copy = newSubContext(quiet, nullptr, kOwnerMipNode);
    if (copy == nullptr) return kInternalError;
    copyCode = guardedCall(copy, [&] { return copyProblemToContext(ctx, copy, 1, internal); });
    if (copyCode == 0)
      copyCode = OB_set_int_param_by_name(copy, "mip_method", kSerialBranchAndBound);
    if (copyCode != 0) {
      OB_free(&copy);
      return kInternalError;
    }
    solveCode = OB_solve(copy);
    int status = 0;
    OB_get_solution(copy, &status, &objective, ctx->app_x, ctx->app_lambda);
    OB_free(&copy);
    ctx->app_obj = objective;
    ctx->mipHaveIncumbent = 1;
    ctx->mipIncumbentObj = objective;
    return solveCode;
  }
};
