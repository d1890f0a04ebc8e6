// The stored pack animation: an 84-byte header (name, duration, motion,
// travel, frame and part counts, the frame table offset, flags) and its frame
// data (frame table -> frame blocks -> part tables -> part records -> bone
// matrices), every offset counted from the header's first byte; and the
// "Body" segment of the animation pack "Data\AllAnims.anm".
//
// The parsers check every count and offset against the bytes really there;
// bone matrices, used in place, must start on a 4-byte boundary.
//
// Contract: pure functions, any thread; they read only the bytes given and
// keep nothing. Local-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw3danim {

inline constexpr std::uint32_t kHeaderSize = 84;
inline constexpr std::uint32_t kMatrixSize = 48;
inline constexpr std::uint32_t kCyclic = 0x100;
inline constexpr std::uint32_t kStationary = 0x200;
inline constexpr std::uint32_t kPackMember = 0x800;

struct Header {
  char name[32] = {};
  std::int32_t duration = 0;
  float motion = 0;
  float travelDistance = 0;
  float travel[3] = {};
  std::int32_t frameCount = 0;
  std::int32_t partCount = 0;
  std::uint32_t spare[3] = {};  // the game's sound data lives in the last two at run time
  std::uint32_t frameTable = 0;
  std::uint32_t flags = 0;
};

// The header at the start of `data`; the name is always NUL-terminated.
bool ParseHeader(const std::uint8_t* data, std::uint32_t length, Header* header, std::string* error);

// One (frame, part) entry of the frame data.
struct PartRef {
  std::int32_t boneCount = 0;
  std::uint32_t matrices = 0;  // offset from the record start
};

// Walks the frame data. `data` holds the record's bytes from record offset
// `base` on (0 for a whole file, 84 for a pack segment); `frameTable` is the
// record offset of the frame table. On success `parts` holds frameCount x
// partCount entries, frame by frame.
bool ParseFrames(const std::uint8_t* data, std::uint32_t length, std::uint32_t base, std::uint32_t frameTable,
                 std::int32_t frameCount, std::int32_t partCount, std::vector<PartRef>* parts, std::string* error);

// The pack's "Body" segment: int32 not read, int32 count, count entries
// {header offset within the segment, size of the animation's whole file},
// then the headers.
struct BodyEntry {
  std::uint32_t header = 0;
  std::uint32_t fileSize = 0;
};
bool ParseBody(const std::uint8_t* data, std::uint32_t length, std::vector<BodyEntry>* entries, std::string* error);

// The segment holding pack animation `index`: "Vesper%d".
std::string SegmentName(int index);

}  // namespace tw3danim
