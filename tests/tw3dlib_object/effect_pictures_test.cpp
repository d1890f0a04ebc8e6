// Every picture the object module's effect materials are made from, and the
// other fixed pictures the engine and the game name (the static, the
// players' symbols, the damage atlases), is written into the default world
// by the build, found there by the engine's own file lookup with its whole
// size, and is not blank.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/skin_paint.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

TEST(EffectPictures, EveryFixedPictureTheEngineNamesIsBuiltIntoTheWorld) {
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
  EXPECT_EQ(named, 7);

  // The pictures cut out by their alpha files are read with them, and the
  // world holds each alpha file beside its picture, not blank.
  TW3DObject::Close();
  ASSERT_EQ(TW3DObject::Open(), 1);
  const struct {
    int material;
    const char* alphaFile;
  } cutOut[] = {{0, ".\\data\\Textures\\p4ta.raw"},
                {2, ".\\data\\Textures\\smokea.raw"},
                {3, ".\\data\\Textures\\s_firea.raw"},
                {6, ".\\data\\Textures\\misc0a.raw"}};
  for (const auto& c : cutOut) {
    const TW3DMaterial* material = TW3DObject::EffectMaterial(c.material);
    ASSERT_NE(material, nullptr) << c.alphaFile;
    ASSERT_NE(material->texture, nullptr) << c.alphaFile;
    EXPECT_EQ(material->texture->flags, TW3DTexture::kFile | TW3DTexture::kAlphaFile) << c.alphaFile;
    std::vector<std::uint8_t> alpha(65537);
    std::uint32_t got = 0;
    ASSERT_EQ(TWOSFile::LoadFile(c.alphaFile, alpha.data(), 65537, &got), TW_OK) << c.alphaFile;
    EXPECT_EQ(got, 65536u) << c.alphaFile;
    alpha.resize(got);
    EXPECT_GT(std::set<std::uint8_t>(alpha.begin(), alpha.end()).size(), 1u) << c.alphaFile << " is blank";
  }
  TW3DObject::Close();

  // The names as the code gives them, with their sizes: RGB or alpha.
  struct Fixed {
    const char* file;
    std::uint32_t size;
  } fixed[] = {
      {".\\data\\textures\\S_Static.raw", 196608},     {"Data\\Textures\\PlayersSymbols.raw", 196608},
      {"Data\\Textures\\PlayersSymbolsa.raw", 65536}, {"data\\damage_new256.raw", 196608},
      {"data\\damage_new256A.raw", 65536},            {"data\\damage_old256.raw", 196608},
      {"data\\damage_old256A.raw", 65536},
  };
  for (const Fixed& f : fixed) {
    std::vector<std::uint8_t> pixels(f.size + 1);
    std::uint32_t got = 0;
    ASSERT_EQ(TWOSFile::LoadFile(f.file, pixels.data(), static_cast<std::uint32_t>(pixels.size()), &got), TW_OK) << f.file;
    EXPECT_EQ(got, f.size) << f.file;
    pixels.resize(got);
    EXPECT_GT(std::set<std::uint8_t>(pixels.begin(), pixels.end()).size(), 1u) << f.file << " is blank";
  }
  // The skin reads both damage atlases whole: each has marks to stamp.
  TW3DSkin::ResetDamageAtlases();
  TW3DSkin::LoadDamageAtlases();
  for (const std::uint32_t* atlas : {TW3DSkin::NewAtlas(), TW3DSkin::OldAtlas()}) {
    bool marked = false;
    for (int i = 0; i < TW3DSkin::kAtlasSize * TW3DSkin::kAtlasSize; ++i) marked = marked || (atlas[i] >> 24) != 0;
    EXPECT_TRUE(marked);
  }
  TW3DSkin::ResetDamageAtlases();
  std::filesystem::current_path(before);
}

}  // namespace
