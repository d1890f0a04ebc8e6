// Writes the engine's 3-D font files: "<name>.met" (height, a 256-byte table, glyph records sorted
// by character code) and "<name>.fnt" (run-length coded glyph bitmaps).
//
// Contract: any thread; the caller owns every glyph passed in. Tool-side only (fixtures and the
// default world's fonts), never game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontbuild {

struct Glyph {
  char16_t code = 0;
  int width = 0;                   // bitmap width in pixels
  std::vector<std::uint8_t> ink;   // width x font height values, 0 background, 1 ink, rows top first
  float a = 0, b = 0, c = 0;       // left bearing, ink width, right bearing (font pixels)
};

// Runs over the pixels row by row, alternating background and ink and starting with background:
// a byte 0..254 is a run length, 255 is followed by a 16-bit little-endian length. Longer runs are
// split with an empty run of the other colour between the pieces.
std::vector<std::uint8_t> EncodeRuns(const std::vector<std::uint8_t>& ink);

// Both files' bytes; glyphs are sorted by code and duplicates refused. False with a reason.
bool EncodeFont(std::uint32_t height, std::vector<Glyph> glyphs, std::vector<std::uint8_t>* metrics,
                std::vector<std::uint8_t>* bitmaps, std::string* error);

// Writes both files (EncodeFont's bytes). False with a reason.
bool WriteFont(const std::string& hostPathWithoutExtension, std::uint32_t height,
               std::vector<Glyph> glyphs, std::string* error);

// The printable ASCII and Latin-1 characters and the typographic quotes,
// dashes and ellipsis of a TrueType font, rasterised into cells `height`
// pixels tall. False with a reason when the font cannot be read.
bool RasteriseGlyphs(const std::string& fontFile, int height, std::vector<Glyph>* glyphs, std::string* error);

}  // namespace fontbuild
