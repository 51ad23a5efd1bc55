// Sub-contexts of internal solves and the deep copy of a model record.
#include "api/sub_context.h"

#include <gtest/gtest.h>

#include <string>

#include "api/eval_callback.h"
#include "api/l2norm.h"
#include "support/callback_fixture.h"
#include "support/test_support.h"

namespace {

// Checks how a sub-context starts out and how a model record is copied from one context to
// another. Parameterised rows create one context per owner kind and read the flag that belongs to
// it. The ModelCopy fixture fills a source context, and its tests call copyModelInstance and
// compare both records twice over: values must match, while pointers must differ. Contexts are
// released with OB_free by the test or fixture that created them.
struct KindCase {
  const char *name;
  int kind;
  // A pointer to member, so one test body can read a different flag for each row through
  // ctx->*flag.
  int32_t OBX_context::*flag;
};

class SubContextKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SubContextKinds, FreshCurrentInterfaceContextWithItsKind) {
  OBX_context *ctx = newSubContext(nullptr, nullptr, GetParam().kind);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->newApi, 1);
  EXPECT_EQ(ctx->*GetParam().flag, 1);
  EXPECT_EQ(ctx->inputError, 0);
  EXPECT_EQ(ctx->modelState, 0);
  // Fatal on failure, because the next check dereferences the record.
  ASSERT_NE(ctx->modelInstance, nullptr);
  EXPECT_EQ(ctx->modelInstance->numCallbacks, 0);
  EXPECT_EQ(ctx->putsCallback, nullptr);
  OB_free(&ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SubContextKinds,
    ::testing::Values(KindCase{"MipNode", kOwnerMipNode, &OBX_context::isMipNodeSub},
                      KindCase{"Multistart", kOwnerMultistart, &OBX_context::isMultistartSub},
                      KindCase{"Tuner", kOwnerTuner, &OBX_context::isTunerSub},
                      KindCase{"QcqpInit", kOwnerQcqpInit, &OBX_context::isQcqpInitSub}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return info.param.name; });

TEST(SubContext, OutputGoesToTheGivenCallbackAndPointer) {
  OutputCapture out;
  // The context keeps the address of out, so out is declared first and outlives it.
  OBX_context *ctx = newSubContext(OutputCapture::callback, &out, kOwnerMultiAlg);
  ASSERT_NE(ctx, nullptr);
  // A count of -1 is refused with an error text, which gives the context something to print.
  EXPECT_NE(OB_add_vars(ctx, -1, nullptr), 0);
  EXPECT_NE(out.text.find("ERROR"), std::string::npos);
  OB_free(&ctx);
}

// A source model of 3 variables and 2 constraints with linear, quadratic and L2-norm terms
// and one callback with its own user pointer.
class ModelCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    src = newSubContext(nullptr, nullptr, kOwnerMultistart);
    dst = newSubContext(nullptr, nullptr, kOwnerMultistart);
    ASSERT_TRUE(src && dst);
    ASSERT_EQ(OB_add_vars(src, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(src, 2, nullptr), 0);
    ASSERT_EQ(OB_add_con_linear_term(src, 0, 1, 2.0), 0);
    ASSERT_EQ(OB_add_obj_quadratic_term(src, 0, 2, 3.0), 0);
    // Entry k puts coefs[k] on variable vars[k] in coordinate coords[k]: 1.0 on variable 0 in
    // coordinate 0, and 4.0 on variable 2 in coordinate 1.
    const int coords[2] = {0, 1}, vars[2] = {0, 2};
    const double coefs[2] = {1.0, 4.0}, constants[2] = {0.5, -0.5};
    ASSERT_EQ(OB_add_con_L2norm(src, 1, 2, 2, coords, vars, coefs, constants), 0);
    const int cons[1] = {0};
    ASSERT_EQ(OB_add_eval_callback(src, 1, 1, cons, routineA, &cb), 0);
    // Only the address of marker matters: the copy must hand the same pointer to the callback.
    ASSERT_EQ(OB_set_cb_user_params(src, cb, &marker), 0);
    // The target gets matching variables but no constraints, callback or norm block, so those
    // found in it later came from the copy.
    ASSERT_EQ(OB_add_vars(dst, 3, nullptr), 0);
  }
  void TearDown() override {
    OB_free(&src);
    OB_free(&dst);
  }
  // Both start as null because gtest runs TearDown even when an ASSERT ends SetUp early.
  OBX_context *src = nullptr;
  OBX_context *dst = nullptr;
  EvalCallback *cb = nullptr;
  int marker = 0;
};

TEST_F(ModelCopy, CopiesEverythingWithNothingShared) {
  const ModelInstance *from = src->modelInstance;
  ModelInstance *to = dst->modelInstance;
  ASSERT_EQ(copyModelInstance(dst, from, to), 0);
  ASSERT_EQ(to->numCallbacks, 1);
  // The callback object is duplicated, while the function and user pointer inside it keep their
  // values.
  EXPECT_NE(to->callbacks[0], from->callbacks[0]);
  EXPECT_EQ(to->callbacks[0]->funcCallback, routineA);
  EXPECT_EQ(to->callbacks[0]->userParams, &marker);
  EXPECT_EQ(to->callbacks[0]->evalObj, 1);
  ASSERT_EQ(to->numL2Blocks, 1);
  EXPECT_NE(to->l2Blocks[0], from->l2Blocks[0]);
  EXPECT_EQ(to->l2Blocks[0]->indexCon, 1);
  EXPECT_EQ(to->l2Blocks[0]->coefs[1], 4.0);
  // The entry lists with their kinds: the model was never assembled, so its lists still hold
  // the callback's entries, which its copy's first assembly needs to tell apart.
  ASSERT_EQ(to->jacEntryCount, from->jacEntryCount);
  // Without an entry the loop below would pass without comparing anything.
  ASSERT_GT(to->jacEntryCount, 0);
  EXPECT_NE(to->jacEntryCons, from->jacEntryCons);
  // The kinds go with the entries, so that terms added to the copy extend the list.
  ASSERT_NE(to->jacEntryKinds, nullptr);
  EXPECT_NE(to->jacEntryKinds, from->jacEntryKinds);
  EXPECT_EQ(to->jacAssembled, from->jacAssembled);
  for (int64_t e = 0; e < to->jacEntryCount; e++) {
    EXPECT_EQ(to->jacEntryCons[e], from->jacEntryCons[e]);
    EXPECT_EQ(to->jacEntryVars[e], from->jacEntryVars[e]);
    EXPECT_EQ(to->jacEntryKinds[e], from->jacEntryKinds[e]);
  }
  ASSERT_EQ(to->hessEntryCount, from->hessEntryCount);
  EXPECT_NE(to->hessEntryKinds, from->hessEntryKinds);
  for (int64_t e = 0; e < to->hessEntryCount; e++) {
    EXPECT_EQ(to->hessEntryVars1[e], from->hessEntryVars1[e]);
    EXPECT_EQ(to->hessEntryOwners[e], from->hessEntryOwners[e]);
    EXPECT_EQ(to->hessEntryKinds[e], from->hessEntryKinds[e]);
  }
  // Both flags stay 0, so the copy is still to be assembled, like its source.
  EXPECT_EQ(to->hessAssembled, 0);
  EXPECT_EQ(to->jacAssembled, 0);
  EXPECT_NE(to->linearStore, from->linearStore);
}

TEST_F(ModelCopy, ObjectiveConstantCopiedIntoTheCopysOwnCell) {
  ASSERT_EQ(OB_add_obj_constant(src, 7.5), 0);
  ASSERT_EQ(copyModelInstance(dst, src->modelInstance, dst->modelInstance), 0);
  // objConstant is a pointer. Equal values alone would also hold for a shared cell, so the
  // addresses are compared first.
  EXPECT_NE(dst->modelInstance->objConstant, src->modelInstance->objConstant);
  EXPECT_EQ(*dst->modelInstance->objConstant, 7.5);
}

}  // namespace
