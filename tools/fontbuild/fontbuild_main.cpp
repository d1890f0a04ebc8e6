// fontbuild: turns a TrueType font into the engine's 3-D font files.
//   fontbuild <font.ttf> <out-name> [--height N]
// writes <out-name>.met and <out-name>.fnt with the printable ASCII and Latin-1 characters and the
// typographic quotes, dashes and ellipsis, rasterised into cells N pixels tall (80 by default).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/fontbuild/font_writer.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--height") == 0)) {
    std::fprintf(stderr, "usage: fontbuild <font.ttf> <out-name> [--height N]\n");
    return 2;
  }
  const int height = argc == 5 ? std::atoi(argv[4]) : 80;
  std::string error;
  std::vector<fontbuild::Glyph> glyphs;
  if (!fontbuild::RasteriseGlyphs(argv[1], height, &glyphs, &error)) {
    std::fprintf(stderr, "fontbuild: %s\n", error.c_str());
    return 1;
  }
  if (!fontbuild::WriteFont(argv[2], static_cast<std::uint32_t>(height), std::move(glyphs), &error)) {
    std::fprintf(stderr, "fontbuild: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
