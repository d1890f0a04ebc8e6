// Every picture the object module's effect materials are made from is
// written into the default world by the build, found there by the engine's
// own file lookup as a 256 x 256 raw picture, and is not blank.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "tw3dlib/object/object.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

TEST(EffectPictures, EveryPictureTheEffectTableNamesIsBuiltIntoTheWorld) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  const std::filesystem::path world = std::filesystem::path(build != nullptr ? build : ".") / "world";
  ASSERT_TRUE(std::filesystem::exists(world / "Data/Textures")) << "build the default world first";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(world);
  int named = 0;
  for (int i = 0; i < TW3DObject::kEffectMaterials; ++i) {
    const char* file = TW3DObject::EffectFile(i);
    if (file == nullptr) continue;
    ++named;
    EXPECT_EQ(IsRawRgbFile(file), 1) << file;
    std::vector<std::uint8_t> pixels(196608);
    ASSERT_EQ(TWOSFile::LoadFile(file, pixels.data(), static_cast<std::uint32_t>(pixels.size())), TW_OK) << file;
    EXPECT_GT(std::set<std::uint8_t>(pixels.begin(), pixels.end()).size(), 1u) << file << " is blank";
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(named, 7);
}

}  // namespace
