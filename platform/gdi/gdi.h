// Text into a pixel buffer (FreeType with the DejaVu fonts), BMP decoding and
// JPEG writing (libjpeg).
//
// Contract: main thread. Callers own every buffer passed in; the decoders
// return their own copies. Local-only: pictures and text are presentation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gdi {

// A target picture for the text: 16-bit (with its channel masks) or 32-bit.
struct TextTarget {
  void* pixels = nullptr;
  int pitchBytes = 0;
  int width = 0, height = 0;
  int bits = 16;
  std::uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
};

// Draws one line of text with its top-left at (x, y) in a font `pixelHeight`
// tall and of the given weight (100 thin .. 700 bold). Opaque fills each
// glyph cell with the background colour. False when no font could be loaded.
bool DrawText(const TextTarget& target, int x, int y, const char* text, int pixelHeight, int weight,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool opaque, std::uint8_t bgRed,
              std::uint8_t bgGreen, std::uint8_t bgBlue);

// One glyph rasterised from a TrueType font into a cell `cellHeight` pixels tall (the font is
// sized so that ascender to descender fills the cell); ink is 1 where coverage is at least half.
// a, b, c: left bearing, ink width and right bearing in pixels (advance = a + b + c).
struct GlyphBitmap {
  int width = 0, height = 0;          // width == b; rows top first
  std::vector<std::uint8_t> ink;      // width x height values 0 or 1
  float a = 0, b = 0, c = 0;
};

// A TrueType font file opened for glyph rasterising (used by the font-building tool).
class GlyphRasteriser {
 public:
  GlyphRasteriser() = default;
  ~GlyphRasteriser();
  GlyphRasteriser(const GlyphRasteriser&) = delete;
  GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

  // False with a reason when the file cannot be opened as a font.
  bool Open(const char* hostPath, int cellHeight, std::string* error);
  // False when the font has no glyph for the code (space is always present).
  bool Render(char32_t code, GlyphBitmap* out);

 private:
  void* library_ = nullptr;  // FreeType objects, private to text.cpp
  void* face_ = nullptr;
  int cellHeight_ = 0;
  int baseline_ = 0;
};

// A decoded bitmap: 24-bit, rows top first, width x 3 bytes each (B, G, R).
struct Bitmap24 {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
// Decodes an uncompressed 24-bit BMP; false with a reason for anything else
// (wrong magic, truncated data, absurd sizes, other depths or compression).
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Bitmap24* out, std::string* error);
// Reads and decodes a BMP file (the path as the system names it).
bool LoadBmpFile(const char* hostPath, Bitmap24* out, std::string* error);

// One JPEG written through libjpeg; every failure is answered, none ends
// the process.
class JpegWriter {
 public:
  JpegWriter();
  ~JpegWriter();
  JpegWriter(const JpegWriter&) = delete;
  JpegWriter& operator=(const JpegWriter&) = delete;
  bool Open(const char* hostPath);
  void SetSize(int width, int height);
  // Rows of width x 3 bytes, red, green, blue. False when nothing sensible
  // could be written (the file is then removed).
  bool Write(const std::uint8_t* rgb);
  const std::string& Error() const { return error_; }

  struct Impl;  // libjpeg state, private to jpeg.cpp

 private:
  Impl* impl_;
  std::string error_;
};

}  // namespace platform::gdi
