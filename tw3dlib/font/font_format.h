// The two files of a 3-D font: "<name>.met" (bitmap height, a 256-byte table
// kept with the font, glyph records sorted by character code) and "<name>.fnt"
// (each glyph's run-length coded bitmap at the offset its record names). Both
// are read field by field and checked against their real lengths here, with
// no engine state, so the checks can be exercised on arbitrary bytes.
//
// Contract: pure functions, any thread; the caller owns every buffer.
// Local-only: fonts are presentation and never feed game state.
#pragma once

#include <cstdint>
#include <string>

// One glyph record of the ".met" file (28 bytes on disk).
struct TW3DGlyphRecord {
  std::uint16_t code;   // UTF-16
  std::uint16_t width;  // bitmap width in pixels
  std::uint32_t spare;  // not used by the drawing
  float a, b, c;        // left bearing, ink width, right bearing (bitmap pixels)
  std::uint32_t offset; // of the coded bitmap in the ".fnt" file
  std::uint32_t length; // of the coded bitmap in bytes
};

struct TW3DFontMetricsHeader {
  static constexpr std::uint32_t kHeaderBytes = 264;
  static constexpr std::uint32_t kRecordBytes = 28;
  // Bearings further than this from 0 (or not finite) mark a damaged file.
  static constexpr float kMaxBearing = 65536.0F;

  std::uint32_t height = 0;
  std::uint8_t table[256] = {};
  std::uint32_t count = 0;
};

// Reads the header of a ".met" image: false with a reason when the image is
// shorter than the header, the height is 0, or the count of records does not
// fit in the bytes that follow.
bool TW3DParseFontHeader(const std::uint8_t* data, std::uint32_t size, TW3DFontMetricsHeader* out,
                         std::string* error);
// Reads record `index` (the header already accepted). False with a reason
// for a bearing that is not a finite number of sensible size, or a code
// lower than the previous record's (the table must stay sorted for lookup).
bool TW3DParseGlyphRecord(const std::uint8_t* data, std::uint32_t size, std::uint32_t index,
                          TW3DGlyphRecord* out, std::string* error);
// True when the record's coded bitmap lies inside a ".fnt" file of that size.
bool TW3DGlyphInsideFile(const TW3DGlyphRecord& record, std::uint32_t fntSize);

// Decodes a coded bitmap into `pixels` values (0 background, 1 ink), row by
// row: runs alternate background and ink starting with background; a byte
// 0..254 is a run length, 255 is followed by a 16-bit little-endian length.
// A run passing the end is cut there; a length cut off by the end of the data
// ends the decoding; pixels no run reached stay 0. Returns the pixels covered.
std::uint32_t TW3DDecodeGlyphRuns(const std::uint8_t* coded, std::uint32_t codedLength, std::uint8_t* pixels,
                                  std::uint32_t pixelCount);
