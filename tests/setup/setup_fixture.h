// A private registry store and profile folder for one setup test.
#pragma once

#include <gtest/gtest.h>

#include "platform/net/profiles.h"
#include "platform/win/registry.h"
#include "setup/setup_settings.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

// The store path, profile root, key suffix and rating are process-wide, so a test that needs its
// own may override them and leave the reset to TearDown.
class SetupStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegistrySetStorePath(dir_.File("registry"));
    TWNetSetProfileKeySuffix("");
    TWNetSetProfileRoot(dir_.File("profiles"));
    setup::SetProcessorRatingForTest(400);
  }
  // dir_ is destroyed only after TearDown, so no global path still names the folder when it goes.
  void TearDown() override {
    setup::SetProcessorRatingForTest(0);
    TWNetSetProfileKeySuffix("");
    TWNetSetProfileRoot("");
    platform::RegistrySetStorePath("");
  }

  // The odd start value keeps a read that leaves v alone from passing as 0 or 1.
  static std::uint32_t SetupValue(const char* name) {
    std::uint32_t v = 0xDEADBEEF;
    platform::RegistryReadDWord(platform::RegRoot::CurrentUser, setup::kSetupKey, name, &v);
    return v;
  }
  static bool HasSetupValue(const char* name) {
    platform::RegValue v;
    return platform::RegistryRead(platform::RegRoot::CurrentUser, setup::kSetupKey, name, &v) ==
           platform::RegResult::Ok;
  }

  TempDir dir_;
};
