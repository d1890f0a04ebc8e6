// Both builds of the setup program, run as a user runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/process.h"
#include "tests/setup/setup_fixture.h"

TEST_F(SetupStoreTest, BothBuildsSaveTheDefaultsFromTheCommandLine) {
  // The flag tells whether that build is expected to store MaxObjectDistanceF.
  const std::pair<const char*, bool> programs[] = {{VELDMARK_SETUP_BASE, true}, {VELDMARK_SETUP_WENMARSH, false}};
  for (auto [program, base] : programs) {
    // Each program gets a fresh store, so values saved by the first cannot satisfy the checks on
    // the second.
    TempDir store;
    const std::string registry = store.File("registry");
    // The child process does not share the fixture's in-process settings, so the store and the
    // rating are handed over in the environment.
    setenv("VELDMARK_REGISTRY", registry.c_str(), 1);
    setenv("VELDMARK_SETUP_MHZ", "400", 1);
    int status = -1;
    int pid = platform::ProcessStart({program, "--save"});
    ASSERT_GT(pid, 0) << program;
    ASSERT_TRUE(platform::ProcessWait(pid, 60000, &status)) << program;
    EXPECT_EQ(status, 0) << program;
    unsetenv("VELDMARK_REGISTRY");
    unsetenv("VELDMARK_SETUP_MHZ");
    // This process now reads the store the child wrote; TearDown clears the path afterwards.
    platform::RegistrySetStorePath(registry);
    EXPECT_EQ(SetupValue("ScreenW"), 800u) << program;
    EXPECT_EQ(SetupValue("ScreenH"), 600u) << program;
    EXPECT_EQ(SetupValue("ScreenD"), 16u) << program;
    EXPECT_EQ(SetupValue("detailidx"), 2u) << program;
    EXPECT_EQ(SetupValue("maxdetailidx"), 5u) << program;
    EXPECT_EQ(SetupValue("FullScreen"), 1u) << program;
    EXPECT_EQ(SetupValue("HardwareTnL"), 0u) << program;
    EXPECT_EQ(HasSetupValue("MaxObjectDistanceF"), base) << program;
  }
}
