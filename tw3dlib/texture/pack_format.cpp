// Parsers of the stored texture forms.
#include "tw3dlib/texture/pack_format.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kBlobHeader = 128;
constexpr std::uint32_t kDescSize = 124;
constexpr std::uint32_t kDescHeight = 8, kDescWidth = 12, kDescLinearSize = 16, kDescFourCC = 80;
constexpr std::uint32_t kFourCCDxt1 = 0x31545844u;  // "DXT1"
constexpr std::uint32_t kFourCCDxt3 = 0x33545844u;  // "DXT3"
// Three 32-bit values: entry size, id and kind.
constexpr std::uint32_t kEntryHeader = 12;
constexpr std::uint32_t kRawFull = 256 * 256 * 2;
constexpr std::uint32_t kRawLow = 128 * 128 * 2;
constexpr std::uint32_t kMaxEntries = 512;

// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
// into a sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// The checks run in order, each making the next read valid; `info` is written only on success, and
// both out pointers may be null.
bool TW3DParseBlob(const std::uint8_t* blob, std::uint32_t length, TW3DBlobInfo* info, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (blob == nullptr || length < kBlobHeader) return fail("shorter than its header");
  const std::uint32_t size = Get32(blob);
  // Bytes after the stated size are accepted; the blob may be shorter than its buffer, not longer.
  if (size < kBlobHeader || size > length) return fail("blob size beyond the data");
  const std::uint8_t* desc = blob + 4;
  if (Get32(desc) != kDescSize) return fail("not a surface description");
  const std::uint32_t fourCC = Get32(desc + kDescFourCC);
  if (fourCC != kFourCCDxt1 && fourCC != kFourCCDxt3) return fail("not DXT1 or DXT3");
  const std::uint32_t width = Get32(desc + kDescWidth), height = Get32(desc + kDescHeight);
  if (width < 4 || height < 4 || width > 2048 || height > 2048 || width % 4 != 0 || height % 4 != 0)
    return fail("bad picture size");
  // One 4x4 block takes 8 bytes in DXT1 and 16 in DXT3. The 2048 limit keeps the product at or
  // below 4194304, so it cannot overflow.
  const std::uint32_t data = (width / 4) * (height / 4) * (fourCC == kFourCCDxt3 ? 16u : 8u);
  if (Get32(desc + kDescLinearSize) != data) return fail("linear size does not match the picture");
  if (size != kBlobHeader + data) return fail("blob size does not match the picture");
  if (info != nullptr) *info = {width, height, data, fourCC == kFourCCDxt3};
  return true;
}

// The id is written in lower-case hex without padding: 26 gives "1a", or "LOW1a" when low. The
// longest name, 3 + 8 digits and the terminator, fits the buffer.
std::string TW3DPackSegmentName(std::uint32_t id, bool low) {
  char name[16];
  std::snprintf(name, sizeof name, low ? "LOW%x" : "%x", id);
  return name;
}

bool TW3DParsePackIndex(const std::uint8_t* data, std::uint32_t length, TW3DPackIndex* index, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (data == nullptr || length < 4) return fail("index shorter than its count");
  const std::uint32_t count = Get32(data);
  if (count > kMaxEntries) return fail("more than 512 entries");
  // The limit of 512 entries above keeps this sum at or below 4100, so it cannot wrap.
  if (4 + 8 * count > length) return fail("entries beyond the index");
  // Entries are id and kind pairs of 8 bytes from byte 4. They are written as they are read, so a
  // failure midway leaves earlier ones changed while `count` keeps its old value.
  for (std::uint32_t i = 0; i < count; ++i) {
    index->id[i] = Get32(data + 4 + 8 * i);
    index->kind[i] = Get32(data + 8 + 8 * i);
    if (index->kind[i] > 2) return fail("unknown entry kind");
  }
  index->count = count;
  return true;
}

bool TW3DParsePackEntry(const std::uint8_t* payload, std::uint32_t length, std::uint32_t expectedId,
                        TW3DPackEntry* entry, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (payload == nullptr || length < kEntryHeader) return fail("entry shorter than its header");
  const std::uint32_t size = Get32(payload);
  if (size < kEntryHeader || size > length) return fail("entry size beyond the segment");
  const std::uint32_t id = Get32(payload + 4), kind = Get32(payload + 8);
  // Catches a segment whose content belongs to another id than the one looked up.
  if (id != expectedId) return fail("entry of another id");
  TW3DPackEntry e;
  e.id = id;
  e.kind = kind;
  e.data = payload + kEntryHeader;
  e.dataLength = size - kEntryHeader;
  if (kind == 0) {
    // Raw entries carry no dimensions, so the width is deduced from the byte count: 131072 means
    // 256 and 32768 means 128.
    if (e.dataLength == kRawFull)
      e.rawWidth = 256;
    else if (e.dataLength == kRawLow)
      e.rawWidth = 128;
    else
      return fail("raw entry of a wrong size");
  } else if (kind == 1 || kind == 2) {
    // The blob is parsed only to validate it, and its error text passes straight to the caller.
    TW3DBlobInfo info;
    if (!TW3DParseBlob(e.data, e.dataLength, &info, error)) return false;
  } else {
    return fail("unknown entry kind");
  }
  *entry = e;
  // `entry` is assigned only after the checks pass. Its data pointer refers into `payload`, which
  // must outlive it.
  return true;
}
