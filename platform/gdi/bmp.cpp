// BMP decoding with every size checked against the data.
#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace platform::gdi {
namespace {
// Built byte by byte, so the data needs no alignment and the host's byte order does not matter.
// The casts come first because shifting a large byte by 24 would overflow an int.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Pictures beyond this many pixels on a side are refused as absurd.
constexpr std::int64_t kMaxSide = 16384;
}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, Bitmap24* out, std::string* error) {
  // Lets each check refuse in one statement; error may be null. Every check comes before out is
  // touched, so a refused picture leaves it unchanged.
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // 54 is the 14-byte file header plus the 40-byte information header, enough for all the
  // fixed-offset reads below.
  if (data == nullptr || size < 54) return fail("BMP: shorter than its headers");
  if (data[0] != 'B' || data[1] != 'M') return fail("BMP: wrong magic");
  const std::uint32_t offset = U32(data + 10);
  const std::uint32_t infoSize = U32(data + 14);
  // The sum is 64-bit, so a huge infoSize cannot wrap round and pass.
  if (infoSize < 40 || 14ull + infoSize > size) return fail("BMP: information header beyond the data");
  const auto width = static_cast<std::int32_t>(U32(data + 18));
  const auto rawHeight = static_cast<std::int32_t>(U32(data + 22));
  const std::uint16_t bits = U16(data + 28);
  const std::uint32_t compression = U32(data + 30);
  if (bits != 24) return fail("BMP: only 24-bit pictures are read");
  if (compression != 0) return fail("BMP: compressed pictures are not read");
  // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart; the side limit then
  // refuses it.
  const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return fail("BMP: absurd dimensions");
  // Stored rows are padded to 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~3ull;
  // offset is compared with size before the subtraction, which is unsigned and would wrap.
  if (offset < 14ull + infoSize || offset > size || rowBytes * static_cast<std::uint64_t>(height) > size - offset)
    return fail("BMP: pixel rows beyond the data");
  out->width = width;
  out->height = static_cast<int>(height);
  out->pixels.assign(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height), 0);
  const bool bottomUp = rawHeight > 0;
  for (std::int64_t r = 0; r < height; ++r) {
    // A positive height means the bottom row is stored first: at height 3, output row 0 comes from
    // stored row 2.
    const std::int64_t stored = bottomUp ? height - 1 - r : r;
    std::memcpy(out->pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width) * 3,
                data + offset + static_cast<std::size_t>(stored) * rowBytes, static_cast<std::size_t>(width) * 3);
  }
  return true;
}

bool LoadBmpFile(const char* hostPath, Bitmap24* out, std::string* error) {
  std::FILE* f = std::fopen(hostPath, "rb");
  if (f == nullptr) {
    if (error != nullptr) *error = "BMP: cannot open the file";
    return false;
  }
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  // An empty file or a read cut short by an error is left to the decoder's size checks to refuse.
  return DecodeBmp(data.data(), data.size(), out, error);
}

}  // namespace platform::gdi
