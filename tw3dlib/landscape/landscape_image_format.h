// The landscape image file (".lnd"): the built blocks, the far-texture atlas
// section, the country tables, the material records, the noise and the
// shading maps in one file, so that a land loads without building blocks.
// This is the checked reader and the writer of its bytes; applying a parsed
// file to the landscape is landscape_image.cpp's.
//
// Contract: any thread, no module state. ParseLandscapeImage checks every
// count, size and offset against the bytes really present before anything
// is used, and the view it fills points into the caller's bytes. Layout:
// little-endian; a 1048-byte header (u32 block count, the 32 x 32 block
// index, u32 material count, u32 country count, three u32 record sizes),
// the atlas section (u32 count, then per entry four u32 and a surface image
// of u32 total size followed by that many bytes less four), the block
// records (2520 bytes each), the country tables (3076), the materials
// (131,074), then 65,536 noise and 65,536 shading bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TW3DLandscapeImage {

inline constexpr std::uint32_t kHeaderBytes = 1048;
inline constexpr std::uint32_t kBlockBytes = 2520;
inline constexpr std::uint32_t kCountryBytes = 3076;
inline constexpr std::uint32_t kMaterialBytes = 131074;
inline constexpr std::uint32_t kMapBytes = 65536;
inline constexpr std::uint32_t kMaxBlocks = 256;  // block count: the next free number, 1..256
inline constexpr std::uint32_t kMaxTables = 50;
inline constexpr std::uint32_t kMaxAtlas = 16;
inline constexpr std::uint32_t kSurfaceDescriptionBytes = 124;

// Offsets inside a block record.
inline constexpr std::uint32_t kCornersAt = 0;  // 17 x 17 x 8 bytes
inline constexpr std::uint32_t kNumberAt = 2312;
inline constexpr std::uint32_t kOriginAt = 2316;
inline constexpr std::uint32_t kBlockXAt = 2324;
inline constexpr std::uint32_t kAtlasNumberAt = 2496;
inline constexpr std::uint32_t kAtlasFractionAt = 2500;  // pixel x / 256, pixel y / 256 (f32 each)
inline constexpr std::uint32_t kAtlasPixelAt = 2508;     // region pixel x, y (u32 each)
// A block record's atlas number when the block has no region.
inline constexpr std::uint32_t kNoAtlas = 0xFFFFFFFFu;

// An atlas entry: four u32 (two run-time words without meaning in the file,
// the use count, the number), then the page as a surface image (u32 total
// size = 128 + the pixel bytes, the 124-byte surface description, the
// page's texels as DXT3: 256 x 256, or 128 x 128 in the low-texture mode).
inline constexpr std::uint32_t kAtlasHeadBytes = 16;
inline constexpr std::uint32_t kSurfaceImageHeaderBytes = 128;
struct AtlasEntry {
  std::uint32_t used = 0;
  std::uint32_t number = 0;
  const std::uint8_t* image = nullptr;  // the surface image after its size word
  std::uint32_t imageBytes = 0;
  std::uint32_t width = 0;              // the page's side: 256 or 128
  const std::uint8_t* texels = nullptr;  // width x width DXT3 texels
};

struct View {
  std::uint32_t blockCount = 0;
  const std::uint8_t* index = nullptr;  // 1024 bytes
  std::uint32_t materialCount = 0, countryCount = 0;
  std::vector<AtlasEntry> atlas;
  const std::uint8_t* blocks = nullptr;  // (blockCount - 1) records
  const std::uint8_t* countries = nullptr;
  const std::uint8_t* materials = nullptr;
  const std::uint8_t* noise = nullptr;
  const std::uint8_t* shading = nullptr;
};

// False with the reason when the bytes are not a whole, consistent image
// file: short anywhere, a count beyond its table, an atlas entry of a wrong
// size, number or picture (not a square DXT3 page of 256 or 128, pages of
// two sizes, a number twice), a block whose number, place or index entry
// disagree, or (when the file holds pages) a block whose region is not one
// of a page's sixteen or whose page the file does not hold.
bool Parse(const std::uint8_t* data, std::size_t size, View* out, std::string* error);

inline std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace TW3DLandscapeImage
