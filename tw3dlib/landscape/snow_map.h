// SnowMap: how deep snow lies over the island, one sample every 40 world
// units (128 x 128), with the change summed per landscape block so that only
// blocks whose snow changed noticeably are sent for a texture rebuild. Snow
// maps stack (the newest is current); the shared noise and tint images live
// while any map is initialised.
//
// Contract: game thread only. The owner allocates and deletes the record;
// Init and Free push and pop it. The weather's per-turn step melts it and
// storms add to it; the game's save writes it. Local-only: snow whitens the
// block textures and feeds effects, never where things stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DLandscapeBlock;

struct SnowMap {
  static constexpr int kGrid = 128;
  static constexpr int kBlocks = 32;
  static constexpr int kListSize = 16;
  static constexpr float kRebuildChange = 96.0f;

  float depth[kGrid * kGrid];       // row = z, column = x; 0..255
  float change[kBlocks * kBlocks];  // row = block z, column = block x
  float meltTime;
  std::int32_t meltRing;  // 0..7
  SnowMap* previous;

  static void Init(SnowMap* map);
  static void Free(SnowMap* map);
  static SnowMap* Current();

  // Adds `amount` inside innerRadius, fading to 0 at outerRadius (world units).
  static void AddDisc(SnowMap* map, float x, float z, float innerRadius, float outerRadius, float amount);
  // One eighth of the rows loses 2 every 0.3 s of melt time.
  static void Melt(SnowMap* map, float seconds);
  static void CollectChangedBlocks(SnowMap* map, int firstBlockRow, int blockRowCount);
  // Bilinear depth at a world point; 0 outside the grid.
  static float Sample(const SnowMap* map, float x, float z);
  // Whitens a 4-4-4-4 block texture of size x size texels (rows along x,
  // columns along z, as the block textures are laid out) of the block at
  // snow-grid block row `blockRow` (z) and column `blockColumn` (x).
  static void ApplyToBlockTexture(const SnowMap* map, int blockRow, int blockColumn, std::uint16_t* pixels, int size);

  // The saved form: the 16,384 depths (row by row), the 1,024 block changes
  // and the melt time (float32 each), then the ring (int32), little-endian.
  static constexpr std::uint32_t kSavedBytes = (kGrid * kGrid + kBlocks * kBlocks + 1) * 4 + 4;
  // Appends the map's saved form; a null map saves as an empty one.
  static void Save(const SnowMap* map, std::vector<std::uint8_t>* out);
  // Empties the changed-blocks list, then reads a saved form into the map
  // (a null map: the bytes are only checked). False, with the map left as
  // it was, when fewer than kSavedBytes are given, or a depth, change or
  // time is not a finite number or the ring is outside 0..7.
  static bool Load(SnowMap* map, const std::uint8_t* data, std::size_t size);

  // The changed-blocks list: largest change first.
  static int ListCount();
  static float ListValue(int i);
  static TW3DLandscapeBlock* ListBlock(int i);
  // The block texture rebuild request (the landscape's by default); tests may replace it.
  using RebuildFn = void (*)(TW3DLandscapeBlock* block);
  static void SetRebuildFunction(RebuildFn fn);
  // The shared images while a map is initialised (null otherwise).
  static const std::uint8_t* NoiseImage();
  static const std::uint8_t* WhiteImage();
};

namespace TW3DLandscape {
// Empties the changed-blocks list and clears the current map's grids, melt
// time and ring.
void ResetCaches();
// SnowMap::Sample at a point's x and z.
float SampleGrid128(const SnowMap* map, const TW3DVector& position);
}  // namespace TW3DLandscape
