// fontbuild: turns a TrueType font into the engine's 3-D font files.
//   fontbuild <font.ttf> <out-name> [--height N]
// writes <out-name>.met and <out-name>.fnt with the printable ASCII and Latin-1 characters and the
// typographic quotes, dashes and ellipsis, rasterised into cells N pixels tall (80 by default).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "tools/fontbuild/font_writer.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--height") == 0)) {
    std::fprintf(stderr, "usage: fontbuild <font.ttf> <out-name> [--height N]\n");
    return 2;
  }
  const int height = argc == 5 ? std::atoi(argv[4]) : 80;
  platform::gdi::GlyphRasteriser raster;
  std::string error;
  if (!raster.Open(argv[1], height, &error)) {
    std::fprintf(stderr, "fontbuild: %s\n", error.c_str());
    return 1;
  }
  std::vector<fontbuild::Glyph> glyphs;
  auto add = [&](char32_t code) {
    platform::gdi::GlyphBitmap bitmap;
    if (!raster.Render(code, &bitmap)) return;
    fontbuild::Glyph g;
    g.code = static_cast<char16_t>(code);
    g.width = bitmap.width;
    g.ink = std::move(bitmap.ink);
    g.a = bitmap.a;
    g.b = bitmap.b;
    g.c = bitmap.c;
    glyphs.push_back(std::move(g));
  };
  for (char32_t c = 0x20; c <= 0x7E; ++c) add(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) add(c);
  for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2026'}) add(c);
  if (!fontbuild::WriteFont(argv[2], static_cast<std::uint32_t>(height), std::move(glyphs), &error)) {
    std::fprintf(stderr, "fontbuild: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
