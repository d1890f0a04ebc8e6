// Settings taken from the environment (ctest sets them for this program only).
#include <gtest/gtest.h>

#include "platform/twlog/tw_assert.h"
#include "platform/win/registry.h"

namespace {

TEST(EnvironmentTest, RegistryPathAndAssertAnswerComeFromTheEnvironment) {
  EXPECT_EQ(platform::RegistryStorePath(), "/nonexistent/veldmark-env-test/registry");
  // A store in a folder that does not exist reads as empty.
  std::uint32_t v = 0;
  EXPECT_EQ(platform::RegistryReadDWord(platform::RegRoot::CurrentUser, "Software", "x", &v),
            platform::RegResult::NotFound);
  platform::RegistrySetStorePath("/elsewhere/registry");
  EXPECT_EQ(platform::RegistryStorePath(), "/elsewhere/registry");
  platform::RegistrySetStorePath("");
  EXPECT_EQ(platform::RegistryStorePath(), "/nonexistent/veldmark-env-test/registry");

  EXPECT_EQ(TWAssertGetAnswer(), TW_ASSERT_CONTINUE);
  TWAssertSetAnswer(TW_ASSERT_IGNORE);
  EXPECT_EQ(TWAssertGetAnswer(), TW_ASSERT_IGNORE);
  TWAssertSetAnswer(-1);
  EXPECT_EQ(TWAssertGetAnswer(), TW_ASSERT_CONTINUE);
}

}  // namespace
