// A fresh context per test whose output is captured through the output callback.
#pragma once

#include <gtest/gtest.h>

#include "core/context.h"
#include "support/test_support.h"

template <class Base>
class ContextFixture : public Base {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override { OBX_free(&ctx); }

  OutputCapture out;
  OBX_context *ctx = nullptr;
};

using ContextTest = ContextFixture<::testing::Test>;
template <class Param>
using ContextParamTest = ContextFixture<::testing::TestWithParam<Param>>;
