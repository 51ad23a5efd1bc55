// A small mixed-integer model of the current interface for the mixed-integer tests:
// minimise x0 + 2 x1 over 0 <= x <= 10 with x0 integer, subject to x0 + x1 >= 1; and stand-ins
// for the parallel tree search and the SQP algorithm that record what they were handed.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/test_hooks.h"
#include "mip/minlp.h"
#include "support/model_support.h"

inline void defineSmallMilp(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
  const double lo[2] = {0.0, 0.0};
  const double up[2] = {10.0, 10.0};
  ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
  ASSERT_EQ(OB_set_var_type(ctx, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
  const double cLo[1] = {1.0};
  ASSERT_EQ(OB_set_con_lobnds_all(ctx, cLo), 0);
  const int cons[2] = {0, 0};
  const int vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 2, cons, vars, coefs), 0);
  const double objCoefs[2] = {1.0, 2.0};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, objCoefs), 0);
}

// While alive, the parallel tree search and the SQP algorithm are stand-ins that run the given
// actions; the tree search returns treeCode unless its action changes it.
class MipStandIns {
 public:
  MipStandIns() {
    current_ = this;
    testHooks.mipTreeSearch = &MipStandIns::treeSearch;
    testHooks.continuousAlgorithm = &MipStandIns::algorithm;
  }
  ~MipStandIns() {
    testHooks.mipTreeSearch = nullptr;
    testHooks.continuousAlgorithm = nullptr;
    current_ = nullptr;
  }
  MipStandIns(const MipStandIns &) = delete;
  MipStandIns &operator=(const MipStandIns &) = delete;

  int treeCode = 0;
  int treeCalls = 0;
  int treeState = -1;  // state of the run record when the search was called
  std::function<void(OBX_context *)> onTreeSearch;
  // The SQP stand-in: ends the run finished (status 5) with sqpCode after onSqp.
  int sqpCode = 0;
  int sqpCalls = 0;
  std::function<void(OBX_context *)> onSqp;

 private:
  static int treeSearch(OBX_context *ctx) {
    MipStandIns *s = current_;
    s->treeCalls++;
    s->treeState = ctx->minlp ? ctx->minlp->state : -1;
    if (s->onTreeSearch) s->onTreeSearch(ctx);
    return s->treeCode;
  }
  static void algorithm(OBX_context *ctx, int) {
    MipStandIns *s = current_;
    s->sqpCalls++;
    if (s->onSqp) s->onSqp(ctx);
    ctx->status = 5;
    ctx->returnCode = s->sqpCode;
  }
  static inline MipStandIns *current_ = nullptr;
};
