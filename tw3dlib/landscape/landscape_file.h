// The landscape file: a segmented file (twfile) whose named segments carry
// the island's corner heights, light, countries and sound kinds as 512 x 512
// byte maps (row = cell x, column = cell z, byte x * 512 + z), the block
// mask, the texture tables and the two flag words.
//
// Contract: any thread (no module state). ReadLandscapeFile copies every
// segment into the caller's TW3DLandscapeFileData and checks each size and
// count against the bytes really present before anything uses them; a
// refused file leaves a reason in `error`. GAME STATE: the heights, countries
// and sound map decide the ground; the bytes are kept exactly as read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TWFile;

namespace TW3DLandscapeFormat {

inline constexpr char kMaskSegment[] = "TW_FILE_NEW_COUNTRY_MASK_SEGMENT";
inline constexpr char kHeightSegment[] = "TW_FILE_NEW_HEIGHT_SEGMENT";
inline constexpr char kLightSegment[] = "TW_FILE_NEW_LIGHT_SEGMENT";
inline constexpr char kCountrySegment[] = "TW_FILE_NEW_COUNTRY_SEGMENT";
inline constexpr char kNoiseSegment[] = "TW_FILE_NOISE_BITMAP";
inline constexpr char kCountriesSegment[] = "TW_FILE_COUNTRIES_MATERIALS_BLEN";
inline constexpr char kMaterialsSegment[] = "TW_FILE_MATERIALS_RAW";
inline constexpr char kBumpSegment[] = "TW_FILE_BUMP";
inline constexpr char kFlagsSegment[] = "TW_FILE_FLAGS";
inline constexpr char kSoundSegment[] = "TW_FILE_SOUND_MAP";

inline constexpr std::uint32_t kMapSize = 512;
inline constexpr std::uint32_t kMaskBytes = 32 * 32;
inline constexpr std::uint32_t kMapBytes = kMapSize * kMapSize;  // 262,144
inline constexpr std::uint32_t kPictureBytes = 256 * 256;        // noise and bump
inline constexpr std::uint32_t kFlagsBytes = 8;

// A country table: a u32 header, then for each altitude 0..255 three u32
// (material A, material B, blend).
inline constexpr std::uint32_t kCountryTableBytes = 4 + 256 * 12;  // 3076
inline constexpr std::uint32_t kCountriesHeaderBytes = 8;          // count, one unread word
// A material: a u16 code word, then 256 x 256 u16 pixels (5-5-5).
inline constexpr std::uint32_t kMaterialBytes = 2 + 256 * 256 * 2;  // 131,074
inline constexpr std::uint32_t kMaterialsHeaderBytes = 2;
// The engine keeps at most this many country tables and materials.
inline constexpr std::uint32_t kMaxTables = 50;

}  // namespace TW3DLandscapeFormat

struct TW3DLandscapeFileData {
  std::vector<std::uint8_t> mask;       // 1024
  std::vector<std::uint8_t> heights;    // 262,144
  std::vector<std::uint8_t> light;      // 262,144
  std::vector<std::uint8_t> country;    // 262,144
  std::vector<std::uint8_t> noise;      // 65,536
  std::vector<std::uint8_t> countries;  // the whole segment
  std::vector<std::uint8_t> materials;  // the whole segment
  std::vector<std::uint8_t> bump;       // 65,536
  std::vector<std::uint8_t> sound;      // empty when the file has no sound map
  std::uint32_t countryCount = 0;
  std::uint32_t materialCount = 0;
  std::uint32_t flags[2] = {0, 0};  // both 0 when the file has no flags segment
};

// Reads every segment of an open (read-only) landscape file. False, with the
// reason in `error`, when a required segment is missing, a segment's size is
// not the one its content needs, a count goes beyond the data or beyond the
// engine's 50-entry tables, or a read comes up short or fails.
bool ReadLandscapeFile(TWFile& file, TW3DLandscapeFileData* out, std::string* error);

// Little-endian fields of the segments.
inline std::uint32_t LandscapeReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint16_t LandscapeReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
