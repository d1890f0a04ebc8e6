// The ground of a landscape file: the shaped corner heights, the 16 x 16
// blocks that exist, and every stored corner's flags (country, cell split,
// all-zero, water, coast, terrain kind): all that game state reads of the
// island, worked out from the file alone. The renderer's landscape
// (TW3DLandscape::Load) builds its blocks from this, and the headless game
// reads it directly, so both answer the same heights.
//
// Contract: any thread (no module state); a ground belongs to its builder.
// GAME STATE: integer arithmetic only, from the file's bytes, identical on
// every machine. The light, colour and texture tables are the renderer's and
// are not here.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/landscape/landscape_file.h"

namespace TW3DGround {

inline constexpr int kCells = 512;
inline constexpr int kBlocksPerSide = 32;
inline constexpr int kMaxBlocks = 256;  // table entries; entry 0 is never used
// The corner flags (the renderer's TW3DCornerFlags carry the same bits).
inline constexpr std::uint16_t kCountryMask = 0x000F;
inline constexpr std::uint16_t kWater = 0x0010;
inline constexpr std::uint16_t kCoast = 0x0020;
inline constexpr std::uint16_t kSplit = 0x0080;
inline constexpr std::uint16_t kAllZero = 0x0200;
inline constexpr std::uint16_t kKindMask = 0x3C00;
inline constexpr int kKindShift = 10;
inline constexpr int kOpenSea = 1;
inline constexpr int kStillWater = 2;
inline constexpr int kCoastalWater = 3;

struct Ground {
  // The shaped heights: 513 x 513 bytes read at x * 512 + z, so a corner one
  // past column 511 reads the first byte of the next row and row 512 reads 0
  // (the blocks at the far edges store exactly these values).
  std::vector<std::uint8_t> heights;
  // The flags of every stored corner at x * 513 + z, as the block whose cell
  // starts at that corner holds them (split and all-zero only on a cell's
  // first corner); 0 where no block stores the corner.
  std::vector<std::uint16_t> flags;
  // The block table number of each block position (bx * 32 + bz), in the
  // order the blocks were made; 0 where there is no block.
  std::uint8_t blockIndex[kBlocksPerSide * kBlocksPerSide] = {};
  int blockCount = 1;  // the next free table number
  std::uint32_t fileFlags[2] = {0, 0};

  bool HasCell(int x, int z) const {
    return x >= 0 && x < kCells && z >= 0 && z < kCells && blockIndex[(x >> 4) * kBlocksPerSide + (z >> 4)] != 0;
  }
  int HeightAt(int x, int z) const { return heights[static_cast<std::size_t>(x * kCells + z)]; }
  std::uint16_t FlagsAt(int x, int z) const { return flags[static_cast<std::size_t>(x * (kCells + 1) + z)]; }
};

// A 513 x 513 working copy of a 512 x 512 byte map (zeros when the map is empty).
std::vector<std::uint8_t> WorkingCopy(const std::vector<std::uint8_t>& map);

// Builds the ground of a file the landscape reader accepted.
void Build(const TW3DLandscapeFileData& file, Ground* out);

// True when the cell with these corner heights runs its diagonal from
// (x+1, z) to (x, z+1) (the split flag); the corners are (x, z), (x, z+1),
// (x+1, z) and (x+1, z+1).
bool SplitsCell(int h00, int h01, int h10, int h11);

// The ground height of a map position inside a cell, in 1/256 height steps:
// the sea rule (shallow corners next to the sea count as the sea floor) and
// the triangle the split picks. lowX and lowZ are the position's fractions
// (the low 16 bits of its map coordinates).
int IntegerHeight(int h00, int h01, int h10, int h11, bool split, std::uint32_t lowX, std::uint32_t lowZ);

// The height in world units of a map position (16.16 x and z, cell read
// signed); 0 off the map or where no block exists.
float HeightAt(const Ground& ground, std::int32_t x, std::int32_t z, float heightScale);

}  // namespace TW3DGround
