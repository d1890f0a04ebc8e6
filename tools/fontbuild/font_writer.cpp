/*
 * Builds a bitmap font as two byte streams, glyph metrics and run-length coded ink, and saves them
 * as a ".met" and ".fnt" pair. RasteriseGlyphs can fill the glyph list from a font file; WriteFont
 * hands a list to EncodeFont and saves the result. Each metrics record gives the offset and length
 * of its glyph's runs, so the two files must stay together. Numbers are stored low byte first.
 */
#include "tools/fontbuild/font_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/gdi/gdi.h"

namespace fontbuild {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutFloat(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(out, bits);
}

// Lengths up to 254 take one byte; 255 marks a 16-bit length after it, so 300 becomes FF 2C 01.
// The caller keeps lengths within 16 bits.
void PutRun(std::vector<std::uint8_t>& out, std::uint32_t length) {
  if (length < 255) {
    out.push_back(static_cast<std::uint8_t>(length));
  } else {
    out.push_back(255);
    Put16(out, length);
  }
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Stream errors stick, so one check after closing covers the open, the write and the final
  // flush.
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

// Runs alternate between blank and ink, always starting with blank, so colours need no storing.
// Ink 1, 1, 0 gives lengths 0, 2, 1; empty ink gives no bytes.
std::vector<std::uint8_t> EncodeRuns(const std::vector<std::uint8_t>& ink) {
  std::vector<std::uint8_t> out;
  std::uint8_t colour = 0;
  std::size_t i = 0;
  while (i < ink.size()) {
    std::size_t run = 0;
    while (i + run < ink.size() && (ink[i + run] != 0) == (colour != 0)) ++run;
    i += run;
    // A run of 70000 becomes 65535, 0, 4465, which keeps the alternation intact.
    while (run > 0xFFFF) {  // split: a full piece, then an empty run of the other colour
      PutRun(out, 0xFFFF);
      PutRun(out, 0);
      run -= 0xFFFF;
    }
    PutRun(out, static_cast<std::uint32_t>(run));
    colour ^= 1;
  }
  return out;
}

bool EncodeFont(std::uint32_t height, std::vector<Glyph> glyphs, std::vector<std::uint8_t>* metrics,
                std::vector<std::uint8_t>* bitmaps, std::string* error) {
  // Sorting puts equal codes side by side, so comparing neighbours finds every duplicate.
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& l, const Glyph& r) { return l.code < r.code; });
  std::vector<std::uint8_t> met, fnt;
  Put32(met, height);
  met.insert(met.end(), 256, 0);  // a table the drawing never reads; kept empty
  Put32(met, static_cast<std::uint32_t>(glyphs.size()));
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Glyph& g = glyphs[k];
    if (k > 0 && glyphs[k - 1].code == g.code) {
      if (error) *error = "duplicate character code";
      return false;
    }
    // The negative test comes before the cast to an unsigned size.
    if (g.width < 0 || g.width > 0xFFFF ||
        g.ink.size() != static_cast<std::size_t>(g.width) * height) {
      if (error) *error = "glyph bitmap size does not match its width and the font height";
      return false;
    }
    const std::vector<std::uint8_t> runs = EncodeRuns(g.ink);
    // Records take 28 bytes after a 264-byte header, so the second starts at 292.
    Put16(met, g.code);
    Put16(met, static_cast<std::uint32_t>(g.width));
    Put32(met, 0);
    PutFloat(met, g.a);
    PutFloat(met, g.b);
    PutFloat(met, g.c);
    // Taken before the runs are appended, so it is where they start.
    Put32(met, static_cast<std::uint32_t>(fnt.size()));
    Put32(met, static_cast<std::uint32_t>(runs.size()));
    fnt.insert(fnt.end(), runs.begin(), runs.end());
  }
  *metrics = std::move(met);
  *bitmaps = std::move(fnt);
  return true;
}

bool WriteFont(const std::string& name, std::uint32_t height, std::vector<Glyph> glyphs, std::string* error) {
  std::vector<std::uint8_t> met, fnt;
  return EncodeFont(height, std::move(glyphs), &met, &fnt, error) && WriteFile(name + ".met", met, error) &&
         WriteFile(name + ".fnt", fnt, error);
}

bool RasteriseGlyphs(const std::string& fontFile, int height, std::vector<Glyph>* glyphs, std::string* error) {
  platform::gdi::GlyphRasteriser raster;
  if (!raster.Open(fontFile.c_str(), height, error)) return false;
  auto add = [&](char32_t code) {
    platform::gdi::GlyphBitmap bitmap;
    // A code that does not render is skipped and the call still succeeds.
    if (!raster.Render(code, &bitmap)) return;
    Glyph g;
    g.code = static_cast<char16_t>(code);
    g.width = bitmap.width;
    g.ink = std::move(bitmap.ink);
    g.a = bitmap.a;
    g.b = bitmap.b;
    g.c = bitmap.c;
    glyphs->push_back(std::move(g));
  };
  for (char32_t c = 0x20; c <= 0x7E; ++c) add(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) add(c);
  // Dashes, curly quotes and the ellipsis lie outside the ranges above but still fit a 16-bit
  // code.
  for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2026'}) add(c);
  return true;
}

}  // namespace fontbuild
