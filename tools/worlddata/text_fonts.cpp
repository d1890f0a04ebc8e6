/*
 * Rasterises two DejaVu Sans files at 80 pixels into the game's four fonts, each ending as a
 * metrics file and a bitmap file.
 */
#include "tools/worlddata/text_fonts.h"

#include "tools/fontbuild/font_writer.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kHeight = 80;

struct TextFont {
  const char* name;
  const char* file;
};
constexpr TextFont kFonts[4] = {
    {"Data/j0", kSans}, {"Data/f1", kSansBold}, {"Data/fneutral", kSans}, {"Data/f3", kSansBold}};

}  // namespace

bool BuildTextFonts(std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files, std::string* error) {
  for (const TextFont& font : kFonts) {
    std::vector<fontbuild::Glyph> glyphs;
    std::vector<std::uint8_t> metrics, bitmaps;
    // The encoder takes the glyphs over only once rasterising succeeded. On failure the font's
    // name goes before the reason, and the pairs of earlier fonts stay in the list.
    if (!fontbuild::RasteriseGlyphs(font.file, kHeight, &glyphs, error) ||
        !fontbuild::EncodeFont(static_cast<std::uint32_t>(kHeight), std::move(glyphs), &metrics, &bitmaps, error)) {
      *error = std::string(font.name) + ": " + *error;
      return false;
    }
    files->emplace_back(std::string(font.name) + ".met", std::move(metrics));
    files->emplace_back(std::string(font.name) + ".fnt", std::move(bitmaps));
  }
  return true;
}
