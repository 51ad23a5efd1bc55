// The option calls of the current interface reach the options of the context.
#include <gtest/gtest.h>

#include <string>

#include "support/model_support.h"

namespace {

// Each option is set one way and read another, by id 1015 and then by name, or by name and then by
// id 1022, so both ways must reach the same value.
TEST(OptionCalls, SetGetAndCatalogueGoThroughTheirTwins) {
  ModelContext h;
  EXPECT_EQ(OB_set_int_param(h, 1015, 3), 0);
  int outlev = 0;
  EXPECT_EQ(OB_get_int_param_by_name(h, "outlev", &outlev), 0);
  EXPECT_EQ(outlev, 3);
  EXPECT_EQ(OB_set_double_param_by_name(h, "feastol", 1e-4), 0);
  double feastol = 0;
  EXPECT_EQ(OB_get_double_param(h, 1022, &feastol), 0);
  EXPECT_EQ(feastol, 1e-4);
  int id = 0;
  EXPECT_EQ(OB_get_param_id(h, "outlev", &id), 0);
  EXPECT_EQ(id, 1015);
  char name[8] = "";
  EXPECT_EQ(OB_get_param_name(h, 1015, name, sizeof name), 0);
  EXPECT_STREQ(name, "outlev");
  EXPECT_EQ(OB_reset_params_to_defaults(h), 0);
  EXPECT_EQ(h->outlev, 2);
}

// The refused bound puts the context in the error state, so the option keeps its default of 2. A
// null handle has no context to print through, and the message is looked for on stderr.
TEST(OptionCalls, ErrorStateAndBadHandleAreTheTwinsAnswers) {
  ModelContext h;
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), -515);  // before OB_add_vars: error state
  h.takeOutput();
  EXPECT_EQ(OB_set_int_param(h, 1015, 3), -515);
  EXPECT_EQ(h->outlev, 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OB_set_int_param(nullptr, 1015, 3), -516);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("OBX_set_int_param"), std::string::npos);
}

}  // namespace
