// The effect pictures the build writes with the default world's effect files
// (tools/effectbuild), copied into a frame test's own world folder: the
// world writer alone does not write them. Call it before booting the game;
// a picture the build has not written fails the test that needs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace testsupport {

// Each named picture and its alpha twin ("<name>.raw", "<name>a.raw").
inline void CopyEffectTextures(const std::filesystem::path& world, std::initializer_list<const char*> names) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR names the build";
  for (const char* name : names) {
    for (const char* suffix : {".raw", "a.raw"}) {
      const std::string file = std::string(name) + suffix;
      const std::filesystem::path from = std::filesystem::path(build) / "world/Data/Textures" / file;
      ASSERT_TRUE(std::filesystem::exists(from)) << from;
      std::filesystem::copy_file(from, world / "Data/Textures" / file, std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace testsupport
