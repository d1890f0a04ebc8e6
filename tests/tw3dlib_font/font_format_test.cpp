// The font files' readers over hand-made bytes: the run decoder (escapes,
// runs cut at the end, a cut-off length) and the metrics header and record
// checks that refuse truncated or lying files.
#include "tw3dlib/font/font_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tools/fontbuild/font_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Run lengths alternate between background and ink, starting with background; 255 announces a
// 16-bit length, low byte first. So {255, 3, 0, 1} is three background pixels and one ink pixel: 4
// covered, with the fifth left 0.
TEST(FontFormat, DecodesRunsAndCutsThemAtTheEnd) {
  struct Case {
    const char* name;
    Bytes coded;
    std::uint32_t pixels;
    Bytes expected;
    std::uint32_t covered;
  } const cases[] = {
      {"alternating from background", {2, 3, 1}, 6, {0, 0, 1, 1, 1, 0}, 6},
      {"ink first after an empty run", {0, 2}, 3, {1, 1, 0}, 2},
      {"escape with a 16-bit length", {255, 3, 0, 1}, 5, {0, 0, 0, 1, 0}, 4},
      {"a run past the end is cut", {1, 200}, 4, {0, 1, 1, 1}, 4},
      {"a long escaped run is cut", {255, 0xFF, 0xFF}, 3, {0, 0, 0}, 3},
      {"a length cut off ends the decoding", {1, 1, 255, 7}, 6, {0, 1, 0, 0, 0, 0}, 2},
      {"no data leaves zeros", {}, 3, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 0xAA filling shows that the decoder itself clears the pixels no run reaches.
    Bytes out(c.pixels, 0xAA);
    // The result counts pixels covered by runs, not the buffer size, so a caller can tell a short
    // glyph from a full one.
    EXPECT_EQ(TW3DDecodeGlyphRuns(c.coded.data(), static_cast<std::uint32_t>(c.coded.size()), out.data(), c.pixels),
              c.covered);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(FontFormat, DecodesWhatTheWriterEncodes) {
  Bytes ink(80 * 37);
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = (i * 7 / 5 + i / 300) % 3 == 0 ? 1 : 0;
  // 70000 exceeds 65535, so the run must be split. As colours alternate, its parts need an empty
  // background run between them.
  ink.insert(ink.end(), 70000, 1);  // a run longer than 16 bits
  const Bytes coded = fontbuild::EncodeRuns(ink);
  Bytes out(ink.size());
  EXPECT_EQ(TW3DDecodeGlyphRuns(coded.data(), static_cast<std::uint32_t>(coded.size()), out.data(),
                                static_cast<std::uint32_t>(out.size())),
            out.size());
  EXPECT_EQ(out, ink);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutFloat(Bytes& b, std::size_t at, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(b, at, bits);
}

// A ".met" image of `count` records, codes 65, 66, ...
Bytes Metrics(std::uint32_t count) {
  // The header takes 264 bytes: height at 0, a 256-byte table at 4, the count at 260. Records of
  // 28 bytes follow, each with its code at 0, width at 2, three floats from 8, then data offset
  // and length at 20 and 24.
  Bytes b(264 + 28 * count, 0);
  Put32(b, 0, 80);
  b[4] = 9;
  Put32(b, 260, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t r = 264 + 28 * i;
    b[r] = static_cast<std::uint8_t>(65 + i);
    b[r + 2] = 12;
    PutFloat(b, r + 8, 1.5F);
    PutFloat(b, r + 12, 12.0F);
    PutFloat(b, r + 16, 2.0F);
    Put32(b, r + 20, 10 * i);
    Put32(b, r + 24, 10);
  }
  return b;
}

TEST(FontFormat, ReadsTheHeaderAndRecordsFieldByField) {
  const Bytes b = Metrics(2);
  TW3DFontMetricsHeader h;
  std::string error;
  ASSERT_TRUE(TW3DParseFontHeader(b.data(), static_cast<std::uint32_t>(b.size()), &h, &error)) << error;
  EXPECT_EQ(h.height, 80u);
  EXPECT_EQ(h.table[0], 9);
  EXPECT_EQ(h.count, 2u);
  TW3DGlyphRecord r{};
  ASSERT_TRUE(TW3DParseGlyphRecord(b.data(), static_cast<std::uint32_t>(b.size()), 1, &r, &error)) << error;
  EXPECT_EQ(r.code, 66);
  EXPECT_EQ(r.width, 12);
  EXPECT_FLOAT_EQ(r.a + r.b + r.c, 15.5F);
  EXPECT_EQ(r.offset, 10u);
  EXPECT_EQ(r.length, 10u);
  EXPECT_TRUE(TW3DGlyphInsideFile(r, 20));
  // Record 1 covers bytes 10 to 19, so a 20-byte file just holds it and a 19-byte one does not.
  EXPECT_FALSE(TW3DGlyphInsideFile(r, 19));
  // 0xFFFFFFF8 + 10 wraps to 2, which would look well inside the file.
  r.offset = 0xFFFFFFF8u;  // the sum would wrap in 32 bits
  EXPECT_FALSE(TW3DGlyphInsideFile(r, 0xFFFFFFFFu));
}

TEST(FontFormat, RefusesDamagedMetrics) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool headerFails;  // else record 1 fails
  };
  Bytes lying = Metrics(2);
  // Three records need 264 + 84 = 348 bytes, but the buffer has 320.
  Put32(lying, 260, 3);
  Bytes huge = Metrics(1);
  // 0x80000000 x 28 is a multiple of 2^32, so a 32-bit size would come out as 0 and seem to fit.
  Put32(huge, 260, 0x80000000u);
  Bytes noHeight = Metrics(1);
  Put32(noHeight, 0, 0);
  Bytes nan = Metrics(2);
  PutFloat(nan, 264 + 28 + 12, std::numeric_limits<float>::quiet_NaN());
  Bytes vast = Metrics(2);
  PutFloat(vast, 264 + 28 + 8, 1e30F);
  Bytes unsorted = Metrics(2);
  // Record 0 now has code 90, ahead of record 1's 66. The fault shows only when record 1 is
  // compared with the one before it, so record 0 still parses.
  unsorted[264] = 90;
  const Case cases[] = {
      {"shorter than the header", Bytes(263, 0), true},
      {"count past the end", lying, true},
      {"count whose size overflows", huge, true},
      {"height 0", noHeight, true},
      {"a bearing that is not a number", nan, false},
      {"a bearing of absurd size", vast, false},
      {"records out of order", unsorted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TW3DFontMetricsHeader h;
    std::string error;
    const auto size = static_cast<std::uint32_t>(c.bytes.size());
    const bool header = TW3DParseFontHeader(c.bytes.data(), size, &h, &error);
    if (c.headerFails) {
      EXPECT_FALSE(header);
      EXPECT_FALSE(error.empty());
      // Without an accepted header there are no records to try.
      continue;
    }
    ASSERT_TRUE(header) << error;
    TW3DGlyphRecord r{};
    EXPECT_TRUE(TW3DParseGlyphRecord(c.bytes.data(), size, 0, &r, &error));
    EXPECT_FALSE(TW3DParseGlyphRecord(c.bytes.data(), size, 1, &r, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
