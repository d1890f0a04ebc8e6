/*
 * Turns the raw bytes of the two font files into checked values. The header is parsed first and
 * bounds the record count, then each record is read at its fixed place, and its bitmap range is
 * tested against the other file's length. The run decoder works separately on one glyph's bytes
 * and fills the whole pixel buffer whatever the input holds.
 */
#include "tw3dlib/font/font_format.h"

#include <cmath>
#include <cstring>

namespace {

// Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters: 1, 2, 0, 0 gives 513.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
float GetFloat(const std::uint8_t* p) {
  const std::uint32_t bits = Get32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// The finite test turns away NaN and infinities; exactly 65536 either way still passes.
bool SaneBearing(float f) { return std::isfinite(f) && std::fabs(f) <= TW3DFontMetricsHeader::kMaxBearing; }

}  // namespace

bool TW3DParseFontHeader(const std::uint8_t* data, std::uint32_t size, TW3DFontMetricsHeader* out,
                         std::string* error) {
  if (data == nullptr || size < TW3DFontMetricsHeader::kHeaderBytes) {
    *error = "shorter than its header";
    return false;
  }
  out->height = Get32(data);
  std::memcpy(out->table, data + 4, sizeof out->table);
  out->count = Get32(data + 260);
  if (out->height == 0) {
    *error = "bitmap height 0";
    return false;
  }
  // Needs 64 bits: a count of 153391690 times 28 would wrap to 24 in 32 bits and pass. The
  // subtraction below cannot wrap, as size was checked against the header first.
  const std::uint64_t need = static_cast<std::uint64_t>(out->count) * TW3DFontMetricsHeader::kRecordBytes;
  if (need > size - TW3DFontMetricsHeader::kHeaderBytes) {
    *error = "glyph count " + std::to_string(out->count) + " runs past the end of the file";
    return false;
  }
  return true;
}

bool TW3DParseGlyphRecord(const std::uint8_t* data, std::uint32_t size, std::uint32_t index, TW3DGlyphRecord* out,
                          std::string* error) {
  // Record 2 starts at 264 + 56 = 320 and needs a file of at least 348 bytes.
  const std::uint64_t at =
      TW3DFontMetricsHeader::kHeaderBytes + static_cast<std::uint64_t>(index) * TW3DFontMetricsHeader::kRecordBytes;
  if (at + TW3DFontMetricsHeader::kRecordBytes > size) {
    *error = "glyph record " + std::to_string(index) + " runs past the end of the file";
    return false;
  }
  const std::uint8_t* p = data + at;
  out->code = Get16(p);
  out->width = Get16(p + 2);
  out->spare = Get32(p + 4);
  out->a = GetFloat(p + 8);
  out->b = GetFloat(p + 12);
  out->c = GetFloat(p + 16);
  out->offset = Get32(p + 20);
  out->length = Get32(p + 24);
  if (!SaneBearing(out->a) || !SaneBearing(out->b) || !SaneBearing(out->c)) {
    *error = "glyph record " + std::to_string(index) + " has a bearing out of range";
    return false;
  }
  // Compares with the previous record's code in the raw bytes, so no state is kept between calls.
  // Equal codes are accepted, and record 0 has no predecessor to read.
  if (index > 0 && Get16(p - TW3DFontMetricsHeader::kRecordBytes) > out->code) {
    *error = "glyph records are not sorted by character code";
    return false;
  }
  return true;
}

bool TW3DGlyphInsideFile(const TW3DGlyphRecord& record, std::uint32_t fntSize) {
  // Summed in 64 bits, so a large offset plus a length cannot wrap round to a small number. An
  // empty bitmap ending exactly at the end of the file passes.
  return static_cast<std::uint64_t>(record.offset) + record.length <= fntSize;
}

std::uint32_t TW3DDecodeGlyphRuns(const std::uint8_t* coded, std::uint32_t codedLength, std::uint8_t* pixels,
                                  std::uint32_t pixelCount) {
  if (pixels == nullptr || pixelCount == 0) return 0;
  std::uint32_t at = 0, filled = 0;
  std::uint8_t colour = 0;
  while (coded != nullptr && at < codedLength && filled < pixelCount) {
    std::uint32_t run = coded[at++];
    if (run == 255) {
      if (codedLength - at < 2) break;  // the length itself is cut off
      run = Get16(coded + at);
      at += 2;
    }
    // Cuts the run to the room left. For 10 pixels, the bytes 3, 2, 255, 44, 1 give 3 background,
    // 2 ink, then a run of 300 cut to 5.
    if (run > pixelCount - filled) run = pixelCount - filled;
    std::memset(pixels + filled, colour, run);
    filled += run;
    // Flips after a run of 0 too, so a bitmap that begins with ink starts with a 0 byte.
    colour ^= 1;
  }
  std::memset(pixels + filled, 0, pixelCount - filled);
  return filled;
}
