// Shared set-up of the landscape tests: a private folder for generated
// landscape files, loading through the module, and engine-memory checks
// (every block, table and texture record must come back at FreeData).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/landbuild/land_writer.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/texture/texture.h"
#include "tests/support/temp_dir.h"

namespace landtest {

// Map coordinates of a point inside cell (x, z).
inline std::int32_t Map(int cell, std::uint32_t fraction = 0) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(cell) << 16 | fraction);
}

// A square plateau of `height` over cells [from, to) on both axes, with
// the block areas under it masked.
inline landbuild::Landscape Plateau(int from, int to, int height) {
  landbuild::Landscape land = landbuild::Landscape::Empty();
  for (int x = from; x < to; ++x)
    for (int z = from; z < to; ++z) land.Height(x, z) = static_cast<std::uint8_t>(height);
  land.MaskLand();
  for (auto& l : land.light) l = 100;
  return land;
}

class LandscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TW3DMem::IsOpen()) TW3DMem::Open();
    blocksBefore_ = TW3DMem::LiveBlocks();
    texturesBefore_ = TW3DTexture::LiveCount();
  }
  void TearDown() override {
    TW3DLandscape::FreeData();
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocksBefore_) << "engine blocks left after FreeData";
    EXPECT_EQ(TW3DTexture::LiveCount(), texturesBefore_) << "block textures left after FreeData";
    TW3DOptions().singleLayerLand = 0;
  }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  // Writes the landscape and loads it; the load's result.
  int WriteAndLoad(const landbuild::Landscape& land, const char* name = "land.dat") {
    std::string error;
    const std::string path = PathOf(name);
    EXPECT_TRUE(landbuild::Write(path.c_str(), land, &error)) << error;
    TW3DLandscape::SetFileName(path.c_str());
    return TW3DLandscape::Load();
  }
  int WriteSegmentsAndLoad(const std::vector<landbuild::Segment>& segments) {
    std::string error;
    const std::string path = PathOf("segments.dat");
    EXPECT_TRUE(landbuild::WriteSegments(path.c_str(), segments, &error)) << error;
    TW3DLandscape::SetFileName(path.c_str());
    return TW3DLandscape::Load();
  }

  testsupport::TempDir tmp_{"veldmark-land"};

  const std::filesystem::path& dir_ = tmp_.Path();
  int blocksBefore_ = 0;
  int texturesBefore_ = 0;
};

}  // namespace landtest
