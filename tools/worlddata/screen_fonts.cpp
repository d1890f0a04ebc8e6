/*
 * Rasterises the same run of characters once for each height and packs each set into one font
 * file. Every glyph is first copied into a cell of its own width and the full height; the cells
 * are then joined in character order, matching the table of widths that goes to the encoder. The
 * first failure ends the build, leaving the files already finished in the list.
 */
#include "tools/worlddata/screen_fonts.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "tw3dlib/render/screen_font.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontSize {
  const char* path;
  int height;
};
constexpr FontSize kSizes[3] = {{"Data/SmlFont.fff", 11}, {"Data/MedFont.fff", 15}, {"Data/LrgFont.fff", 21}};

}  // namespace

bool BuildScreenFonts(std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files, std::string* error) {
  for (const FontSize& size : kSizes) {
    platform::gdi::GlyphRasteriser raster;
    if (!raster.Open(kFontFile, size.height, error)) return false;
    std::uint32_t widths[ScreenFont::kGlyphs] = {};
    std::vector<std::vector<std::uint8_t>> cells(ScreenFont::kGlyphs);
    for (int i = 0; i < ScreenFont::kGlyphs; ++i) {
      platform::gdi::GlyphBitmap glyph;
      const bool drawn = raster.Render(static_cast<char32_t>(ScreenFont::kFirst + i), &glyph);
      // The font puts one blank column after every glyph itself, so a cell
      // is the advance less one.
      const int advance = drawn ? static_cast<int>(std::lround(glyph.a + glyph.b + glyph.c)) : size.height / 3;
      // An advance of 7 gives a cell 6 wide; the floor of one keeps narrow glyphs from having no
      // cell.
      const int width = std::max(1, advance - 1);
      // A glyph that reaches left of its origin is moved to column 0, since a cell cannot hold
      // negative columns.
      const int left = drawn ? std::max(0, static_cast<int>(std::lround(glyph.a))) : 0;
      widths[i] = static_cast<std::uint32_t>(width);
      std::vector<std::uint8_t>& cell = cells[static_cast<size_t>(i)];
      cell.assign(static_cast<size_t>(width * size.height), 0);
      // Ink beyond the cell is cut off, and a glyph that was not drawn leaves its cell blank.
      for (int y = 0; drawn && y < std::min(glyph.height, size.height); ++y)
        for (int x = 0; x < glyph.width && left + x < width; ++x)
          if (glyph.ink[static_cast<size_t>(y * glyph.width + x)] != 0) cell[static_cast<size_t>(y * width + left + x)] = 255;
    }
    std::vector<std::uint8_t> pixels;
    for (const auto& cell : cells) pixels.insert(pixels.end(), cell.begin(), cell.end());
    std::vector<std::uint8_t> bytes =
        ScreenFont::Encode(static_cast<std::uint32_t>(size.height), widths, pixels.data());
    if (bytes.empty()) {
      *error = std::string(size.path) + ": too large";
      return false;
    }
    files->emplace_back(size.path, std::move(bytes));
  }
  return true;
}
