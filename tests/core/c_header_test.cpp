/*
 * Calls the context round trip compiled as C, expecting 0.
 */
#include <gtest/gtest.h>

extern "C" int cHeaderRoundTrip(void);

TEST(PublicHeader, UsableFromC) { EXPECT_EQ(cHeaderRoundTrip(), 0); }
