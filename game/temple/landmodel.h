// The hub's model of the land: a 65 x 65 grid at half-block spacing (a
// grid step is 80 world units), heights read from the landscape, a 256 x
// 256 16-bit texture of 8 x 8 patches from the landscape's 32 x 32 block
// textures, and the mapping of world points onto the relief and back.
// The model is centred on the textured blocks and scaled so that their
// diagonal spans 11 model units (one block's diagonal when they are a
// single block).
//
// Contract: main thread; local-only. The landscape comes through
// LandModelSource.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int32_t kLandModelPoints = 65;
inline constexpr int32_t kLandModelBlocks = 32;
inline constexpr int32_t kLandModelTextureSize = 256;
inline constexpr uint16_t kLandModelBareBlock = 0xF0C0;
inline constexpr float kLandHeightFactor = 0.67f;

class LandModelSource {
 public:
  enum class BlockTexture { kNone, kNoPixels, kPixels };
  virtual ~LandModelSource() = default;
  virtual bool HasBlock(int32_t x, int32_t z) = 0;
  virtual BlockTexture TextureOf(int32_t x, int32_t z) = 0;
  // A block texture's pixel (16-bit) at patch pixel (px, py) of 8 x 8.
  virtual uint16_t Sample(int32_t x, int32_t z, int32_t px, int32_t py) = 0;
  // The height byte at grid point (i, j) (half-block steps).
  virtual uint8_t HeightAt(int32_t i, int32_t j) = 0;
};

struct LandModelPoint {
  float x, y, z;
};

class LandModel {
 public:
  // Fills the texture from the blocks and sets the scale and centre.
  void BuildTexture(LandModelSource& land);
  // The grid's heights from the landscape (each frame the hub draws).
  void RefreshHeights(LandModelSource& land);
  LandModelPoint MapPoint(float worldX, float worldZ, float* height = nullptr) const;
  void UnmapPoint(const LandModelPoint& point, float* worldX, float* worldZ) const;

  float Scale() const { return scale_; }
  int32_t ColumnTerm() const { return columnTerm_; }
  int32_t RowTerm() const { return rowTerm_; }
  const std::vector<uint16_t>& Texture() const { return texture_; }
  uint8_t Height(int32_t i, int32_t j) const;

 private:
  float scale_ = 0.0f;
  int32_t columnTerm_ = 0;
  int32_t rowTerm_ = 0;
  std::vector<uint16_t> texture_ = std::vector<uint16_t>(kLandModelTextureSize * kLandModelTextureSize, 0);
  std::array<uint8_t, kLandModelPoints * kLandModelPoints> heights_{};
};
