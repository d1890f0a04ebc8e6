// The hub's model of the land: a 65 x 65 grid at half-block spacing (a
// grid step is 80 world units), heights read from the landscape, a 256 x
// 256 16-bit texture of 8 x 8 patches from the landscape's 32 x 32 block
// textures, and the mapping of world points onto the relief and back.
// The model is centred on the textured blocks and scaled so that their
// diagonal spans 11 model units (one block's diagonal when they are a
// single block).
//
// Contract: main thread; local-only. The landscape comes through
// LandModelSource. Init, Draw and Release (landmodeldraw.cpp) hold the
// engine's texture and material of the model; the rest is plain data.
#pragma once

#include <array>
#include <cstddef>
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
  // The shade byte of that point's cell (255: fully lit).
  virtual uint8_t ShadeAt(int32_t /*i*/, int32_t /*j*/) { return 255; }
};

// One band of four grid rows as the model draws it: five rows of 65 points
// (model-space positions, the first colours, texture pairs) and the
// triangles of the squares whose block exists.
struct LandModelBand {
  static constexpr int32_t kRows = 4;
  static constexpr int32_t kBands = (kLandModelPoints - 1) / kRows;
  static constexpr int32_t kPoints = (kRows + 1) * kLandModelPoints;
  std::array<float, 3 * kPoints> positions{};
  std::array<uint32_t, kPoints> colours{};
  std::array<uint32_t, kPoints> secondColours{};
  std::array<float, 2 * kPoints> uvs{};
  std::vector<int32_t> triangles;  // three point indices each
};

struct LandModelPoint {
  float x, y, z;
};

struct TW3DMaterial;
struct TW3DTexture;

class LandModel {
 public:
  LandModel() { ResetColours(); }
  ~LandModel() { Release(); }
  LandModel(const LandModel&) = delete;
  LandModel& operator=(const LandModel&) = delete;

  // The engine's texture (raw 256 x 256, 16-bit) and its material (blend
  // mode 5, one-sided, the first filter); false without them.
  bool Init();
  // Detaches the material and releases the texture.
  void Release();
  // Colour A opaque white and B 0 for rows and points 0..63 (row and point
  // 64 keep theirs): at the room's load and when influence is shown.
  void ResetColours();
  // The light factors (0..255) from the room's light and ambient colours.
  void SetLight(uint32_t light, uint32_t ambient);
  int32_t LightFactor(int32_t which) const { return lightFactors_[which != 0 ? 1 : 0]; }
  // Band `band` (0..15) with the heights read afresh into the grid.
  void BuildBand(LandModelSource& land, int32_t band, LandModelBand* out);
  // The relief through the camera (its points are world points of the
  // room), band by band; the heights are read afresh. The number of
  // triangles handed to the engine.
  int32_t Draw(LandModelSource& land);
  uint32_t ColourA(int32_t i, int32_t j) const { return colourA_[Index(i, j)]; }
  uint32_t ColourB(int32_t i, int32_t j) const { return colourB_[Index(i, j)]; }

  // Fills the texture from the blocks and sets the scale and centre.
  void BuildTexture(LandModelSource& land);
  // The grid's heights from the landscape (each frame the hub draws).
  void RefreshHeights(LandModelSource& land);
  LandModelPoint MapPoint(float worldX, float worldZ, float* height = nullptr) const;
  void UnmapPoint(const LandModelPoint& point, float* worldX, float* worldZ) const;

  const TW3DMaterial* Material() const { return material_; }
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
  std::array<uint32_t, kLandModelPoints * kLandModelPoints> colourA_{};
  std::array<uint32_t, kLandModelPoints * kLandModelPoints> colourB_{};
  int32_t lightFactors_[2] = {255, 255};
  TW3DTexture* engineTexture_ = nullptr;
  TW3DMaterial* material_ = nullptr;
  LandModelBand band_;

  // The built pixels into the engine's texture, marked for upload (nothing
  // before Init).
  void UploadTexture();
  static std::size_t Index(int32_t i, int32_t j) { return static_cast<std::size_t>(j * kLandModelPoints + i); }
};
