// The effect files and their pictures a drawn spell test needs, copied from
// the build's world (the build writes them with its effects) into the test's
// own working folder. Fatal to the calling test only when the call is wrapped
// in ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

inline void CopyBuiltEffects(const std::filesystem::path& work) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  for (const char* folder : {"Data/Spells", "Data/Textures"}) {
    const std::filesystem::path from = std::filesystem::path(build) / "world" / folder;
    ASSERT_TRUE(std::filesystem::exists(from)) << from;
    std::filesystem::create_directories(work / folder);
    std::filesystem::copy(from, work / folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace testsupport
