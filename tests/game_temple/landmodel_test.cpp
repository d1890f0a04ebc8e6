// The hub's land model over a small island: the texture's patches show the
// island's shape, the model is centred and scaled on it, and a world point
// maps onto the relief and back within a cell.
#include "game/temple/landmodel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"

namespace {

// An island of blocks 10..19 by 12..17; block (15, 15) has a texture
// without pixels; the rest of the island shows its block's own colour.
struct Island final : LandModelSource {
  bool single = false;
  bool HasBlock(int32_t, int32_t) override { return true; }
  bool Land(int32_t x, int32_t z) const {
    return single ? (x == 4 && z == 6) : (x >= 10 && x <= 19 && z >= 12 && z <= 17);
  }
  BlockTexture TextureOf(int32_t x, int32_t z) override {
    if (!Land(x, z)) return BlockTexture::kNone;
    return x == 15 && z == 15 ? BlockTexture::kNoPixels : BlockTexture::kPixels;
  }
  uint16_t Sample(int32_t x, int32_t z, int32_t, int32_t) override { return static_cast<uint16_t>(0x8000 | x << 5 | z); }
  uint8_t HeightAt(int32_t i, int32_t j) override { return Land(i / 2, j / 2) ? static_cast<uint8_t>(i + j) : 0; }
};

// Blocks only in the band's rows 0..1 of columns 0..3, heights 0..5 along
// i, shade 128 everywhere.
struct Shore final : LandModelSource {
  bool HasBlock(int32_t x, int32_t z) override { return x < 4 && z < 2; }
  BlockTexture TextureOf(int32_t, int32_t) override { return BlockTexture::kNoPixels; }
  uint16_t Sample(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  uint8_t HeightAt(int32_t i, int32_t) override { return static_cast<uint8_t>(i < 6 ? i : 6); }
  uint8_t ShadeAt(int32_t, int32_t) override { return 128; }
};

TEST(LandModel, TheTextureShowsTheIslandAndTheModelIsCentredOnIt) {
  Island island;
  LandModel model;
  model.BuildTexture(island);
  model.RefreshHeights(island);
  const auto& t = model.Texture();
  auto at = [&](int x, int y) { return t[static_cast<size_t>(y * 256 + x)]; };
  EXPECT_EQ(at(10 * 8, 12 * 8), 0x8000 | 10 << 5 | 12);
  EXPECT_EQ(at(19 * 8 + 7, 17 * 8 + 7), 0x8000 | 19 << 5 | 17);
  EXPECT_EQ(at(15 * 8 + 3, 15 * 8 + 3), kLandModelBareBlock);
  EXPECT_EQ(at(9 * 8 + 7, 12 * 8), 0) << "sea beside the island";
  EXPECT_EQ(at(10 * 8, 18 * 8), 0);
  EXPECT_EQ(model.ColumnTerm(), 19 + 10 + 1);
  EXPECT_EQ(model.RowTerm(), 17 + 12 + 1);
  EXPECT_FLOAT_EQ(model.Scale(), 11.0f / std::sqrt(5.0f * 5.0f + 9.0f * 9.0f));
  // World (0, 0): the far corner of the model, at height 0.
  const LandModelPoint origin = model.MapPoint(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(origin.x, -30.0f * model.Scale());
  EXPECT_FLOAT_EQ(origin.z, -30.0f * model.Scale());
  EXPECT_EQ(origin.y, 0.0f);
  // Past the grid the corners count as 0.
  float height = -1.0f;
  model.MapPoint(5200.0f, 5200.0f, &height);
  EXPECT_EQ(height, 0.0f);
}

// The model's texture built again after it was drawn (it sits in a
// video-memory slot) keeps its slot and is copied into it at its next
// selection; released with the model, it leaves the slot free. (Detaching
// it from the slot alone left the slot naming a texture freed later.)
TEST(LandModel, ATextureBuiltAgainAfterADrawKeepsItsSlotAndFreesItOnRelease) {
  Island island;
  LandModel model;
  ASSERT_TRUE(model.Init());
  ASSERT_NE(model.Material(), nullptr);
  TW3DTexture* texture = model.Material()->texture;
  ASSERT_NE(texture, nullptr);
  TW3DVRAMTex slot{};
  texture->vram = &slot;
  slot.owner = texture;
  texture->needsRefill = 0;
  model.BuildTexture(island);
  EXPECT_EQ(texture->vram, &slot);
  EXPECT_EQ(slot.owner, texture);
  EXPECT_EQ(texture->needsRefill, 1) << "copied again at the next selection";
  EXPECT_EQ(texture->sram->pixels[12 * 8 * 256 + 10 * 8], 0x8000 | 10 << 5 | 12) << "the new pixels";
  model.Release();
  EXPECT_EQ(slot.owner, nullptr) << "the slot holds no freed texture";
}

TEST(LandModel, AWorldPointMapsOntoTheReliefAndBack) {
  Island island;
  LandModel model;
  model.BuildTexture(island);
  model.RefreshHeights(island);
  for (const auto& [x, z] : {std::pair{1700.0f, 2100.0f}, {2455.5f, 2290.0f}, {1610.0f, 1930.0f}}) {
    float height = 0.0f;
    const LandModelPoint p = model.MapPoint(x, z, &height);
    EXPECT_GT(height, 0.0f) << "on the island";
    EXPECT_NEAR(p.y, height * kLandHeightFactor * model.Scale() * 0.0125f, 1e-5f);
    float backX = 0.0f, backZ = 0.0f;
    model.UnmapPoint(p, &backX, &backZ);
    EXPECT_NEAR(backX, x, 10.0f) << "within a map cell";
    EXPECT_NEAR(backZ, z, 10.0f);
  }
  // Heights between grid points are interpolated: (i + j) rises by 1 a step.
  float h = 0.0f;
  model.MapPoint(30.5f * 80.0f, 30.0f * 80.0f, &h);
  EXPECT_NEAR(h, 60.5f, 1e-3f);
}

TEST(LandModel, ASingleTexturedBlockStillHasAScale) {
  Island island;
  island.single = true;
  LandModel model;
  model.BuildTexture(island);
  EXPECT_TRUE(std::isfinite(model.Scale()));
  EXPECT_FLOAT_EQ(model.Scale(), 11.0f / std::sqrt(2.0f));
  EXPECT_EQ(model.ColumnTerm(), 9);
  EXPECT_EQ(model.RowTerm(), 13);
}

TEST(LandModel, ABandsPointsAreShadedLitAndFadeIntoTheWaterAtTheShore) {
  Shore shore;
  LandModel model;
  model.BuildTexture(shore);
  // Light 0x808080 (factor 128) and ambient 0x404040 (factor 64).
  model.SetLight(0xFF808080u, 0xFF404040u);
  EXPECT_EQ(model.LightFactor(0), 128);
  EXPECT_EQ(model.LightFactor(1), 64);
  LandModelBand band;
  model.BuildBand(shore, 0, &band);
  // White x 128 / 256 x 128 / 256 = 63 each channel; heights 0..3 give
  // alphas 0, 0x55, 0xAA, 0xFF; from height 4 the colour's own alpha.
  const uint32_t kAlpha[6] = {0x00, 0x55, 0xAA, 0xFF, 0xFF, 0xFF};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(band.colours[static_cast<size_t>(i)], kAlpha[i] << 24 | 0x3F3F3Fu) << i;
    EXPECT_EQ(band.secondColours[static_cast<size_t>(i)], 0u) << "colour B starts at 0";
    EXPECT_EQ(model.Height(i, 0), i);
    // Positions are the model's points; texture pairs run over the grid.
    const LandModelPoint p = model.MapPoint(static_cast<float>(i) * 80.0f, 0.0f);
    EXPECT_FLOAT_EQ(band.positions[static_cast<size_t>(3 * i)], p.x);
    EXPECT_FLOAT_EQ(band.positions[static_cast<size_t>(3 * i + 1)], p.y);
    EXPECT_FLOAT_EQ(band.uvs[static_cast<size_t>(2 * i)], static_cast<float>(i) / 64.0f);
  }
  // Without a block: height 0 and no colour.
  EXPECT_EQ(band.colours[8], 0u);
  EXPECT_EQ(band.colours[static_cast<size_t>(4 * kLandModelPoints)], 0u) << "row 4 lies in block row 2";
  // Two triangles for each square whose block exists: columns 0..7 of rows
  // 0..3 (blocks 0..3 by 0..1).
  EXPECT_EQ(band.triangles.size(), 8u * 4u * 6u);
  EXPECT_EQ(band.triangles[0], kLandModelPoints + 1);
  EXPECT_EQ(band.triangles[1], 0);
  EXPECT_EQ(band.triangles[2], kLandModelPoints);
  // A later band holds no block: no triangles.
  model.BuildBand(shore, 1, &band);
  EXPECT_TRUE(band.triangles.empty());
}

TEST(LandModel, ResettingTheColoursLeavesTheLastRowAndColumn) {
  LandModel model;
  EXPECT_EQ(model.ColourA(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(model.ColourA(63, 63), 0xFFFFFFFFu);
  EXPECT_EQ(model.ColourB(10, 10), 0u);
  EXPECT_EQ(model.ColourA(64, 0), 0u);
  EXPECT_EQ(model.ColourA(0, 64), 0u);
}

}  // namespace
