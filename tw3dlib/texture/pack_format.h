// The stored forms of textures: the compressed-image blob (u32 blob size =
// 128 + data length, the 124-byte surface description in its 32-bit layout:
// height +8, width +12, linear size +16, FourCC "DXT1" or "DXT3" at +80; then
// the DXT blocks), the pack's "INFO" index (u32 count <= 512, then id and kind
// pairs) and its entry payloads (u32 size, u32 id, u32 kind, then 256 x 256
// 16-bit pixels for kind 0 or a blob for kinds 1 and 2). The parsers check
// every length against the bytes really there.
//
// Contract: pure functions, any thread; they read only the bytes given and
// keep nothing. Local-only.
#pragma once

#include <cstdint>
#include <string>

// A blob's checked description.
struct TW3DBlobInfo {
  std::uint32_t width = 0, height = 0, dataLength = 0;
  bool alpha = false;  // "DXT3"
};
// True when `blob` is a sound compressed-image blob within `length` bytes;
// otherwise false with the reason in *error.
bool TW3DParseBlob(const std::uint8_t* blob, std::uint32_t length, TW3DBlobInfo* info, std::string* error);

struct TW3DPackIndex {
  std::uint32_t count = 0;
  std::uint32_t id[512] = {};
  std::uint32_t kind[512] = {};
};
bool TW3DParsePackIndex(const std::uint8_t* data, std::uint32_t length, TW3DPackIndex* index, std::string* error);

// A texture entry's payload: where its pixels or blob lie.
struct TW3DPackEntry {
  std::uint32_t id = 0, kind = 0;
  const std::uint8_t* data = nullptr;  // raw pixels or the blob
  std::uint32_t dataLength = 0;
  int rawWidth = 0;  // kind 0: 256 or 128
};
bool TW3DParsePackEntry(const std::uint8_t* payload, std::uint32_t length, std::uint32_t expectedId,
                        TW3DPackEntry* entry, std::string* error);
// "%x" or "LOW%x" of the id.
std::string TW3DPackSegmentName(std::uint32_t id, bool low);
