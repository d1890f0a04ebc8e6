// Corner editing and the per-corner lookups.
#include <algorithm>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_textures.h"

namespace {

using tw3dlandscape::S;

// Calls fn(block, corner) for every stored copy of corner (x, z), x and z in
// 0..511: its own block and, on a block edge, the blocks before it.
template <class Fn>
void ForEachCopy(int x, int z, Fn fn) {
  // Corner 512 is refused, so row or column 16 is reached only as a copy of the next block's row
  // or column 0.
  if (x < 0 || x >= TW3DLandscape::kCells || z < 0 || z >= TW3DLandscape::kCells) return;
  const int bx = x >> 4, bz = z >> 4;
  for (int dx = 0; dx <= 1; ++dx)
    for (int dz = 0; dz <= 1; ++dz) {
      // A step back applies only on a block edge. Corner (32, 5) is written as row 0 of block row
      // 2 and row 16 of block row 1; corner (32, 48) has up to four copies. At x = 0 the step back
      // gives block -1, which BlockAt answers with null.
      if ((dx == 1 && (x & 15) != 0) || (dz == 1 && (z & 15) != 0)) continue;
      TW3DLandscapeBlock* block = TW3DLandscape::BlockAt(bx - dx, bz - dz);
      if (block == nullptr) continue;
      fn(block, block->Corner((x & 15) + 16 * dx, (z & 15) + 16 * dz));
    }
}

}  // namespace

namespace TW3DLandscape {

void SetCornerHeight(int x, int z, int height) {
  ++S().heightsVersion;
  ForEachCopy(x, z, [height](TW3DLandscapeBlock* block, TW3DLandscapeCorner* c) {
    // Only the low byte is kept, so callers pass 0 to 255.
    c->height = static_cast<std::uint8_t>(height);
    GetBlockTextureKind(block);
  });
}

void SetCornerLight(int x, int z, int light) {
  ForEachCopy(x, z, [light](TW3DLandscapeBlock* block, TW3DLandscapeCorner* c) {
    // Both light bytes move together, keeping the base light equal to the current one.
    c->light = c->light2 = static_cast<std::uint8_t>(light);
    GetBlockTextureKind(block);
  });
}

void SetCornerCountry(int x, int z, int country) {
  // The country has four bits; 16 would spill into the water flag. With no country tables the
  // highest is -1 and every value is refused.
  if (country < 0 || country > HighestCountry() || country > 15) return;
  ForEachCopy(x, z, [country](TW3DLandscapeBlock* block, TW3DLandscapeCorner* c) {
    c->flags = static_cast<std::uint16_t>((c->flags & ~TW3DCornerFlags::kCountryMask) | country);
    GetBlockTextureKind(block);
  });
}

int GetCornerCountry(int x, int z, int* country) {
  const TW3DLandscapeCorner* c = CellCorner(x, z);
  // On failure the caller's `country` is left untouched.
  if (c == nullptr) return 0;
  *country = c->flags & TW3DCornerFlags::kCountryMask;
  return 1;
}

void RefreshAllBlocks() {
  // Walks the whole table instead of stopping at the block count, skipping empty entries.
  for (int b = 1; b < kMaxBlocks; ++b)
    if (S().blocks[b] != nullptr) GetBlockTextureKind(S().blocks[b]);
}

int GetTerrainKind(int x, int z) {
  const TW3DLandscapeCorner* c = CellCorner(x, z);
  // A place without a block counts as open sea.
  if (c == nullptr) return 1;
  // Flags of 0x0C00 give 3, coastal water.
  return (c->flags & TW3DCornerFlags::kKindMask) >> TW3DCornerFlags::kKindShift;
}

int GetMaterialAt(int x, int z) {
  const TW3DLandscapeCorner* c = CellCorner(x, z);
  if (c == nullptr) return 0;
  return GetCountryColour(CountryTable(c->flags & TW3DCornerFlags::kCountryMask), c->height);
}

std::uint32_t MaxOfFour(const std::uint8_t* map, int row, std::uint32_t column) {
  // Also reads the next column and the next row, so the map must hold both.
  const std::uint8_t* p = map + row * 512 + column;
  const std::uint8_t v = std::max(std::max(p[0], p[1]), std::max(p[512], p[513]));
  // The upper bits of `column` survive: column 300 (0x12C) with a largest byte of 0x5A returns
  // 0x15A, so callers use the low byte alone.
  return (column & ~0xFFu) | v;
}

std::uint32_t MinOfFour(const std::uint8_t* map, int row, std::uint32_t column) {
  const std::uint8_t* p = map + row * 512 + column;
  const std::uint8_t v = std::min(std::min(p[0], p[1]), std::min(p[512], p[513]));
  return (column & ~0xFFu) | v;
}

int IsSteepCell(int x, int z) {
  const TW3DLandscapeCorner* c = CellCorner(x, z);
  if (c == nullptr) return 0;
  const int hi = std::max(std::max(c[0].height, c[1].height), std::max(c[17].height, c[18].height));
  const int lo = std::min(std::min(c[0].height, c[1].height), std::min(c[17].height, c[18].height));
  // The spread must exceed the threshold: 10 height steps is not steep, 11 is.
  return hi - lo > kSteepThreshold ? 1 : 0;
}

}  // namespace TW3DLandscape
