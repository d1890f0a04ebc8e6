// The font-file readers over arbitrary bytes: the input is read as a ".met"
// image (header, then every record it claims) and, whole and record by
// record, as coded glyph bitmaps. Whatever is accepted must lie inside the
// bytes given; a refusal always says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tw3dlib/font/font_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const auto length = static_cast<std::uint32_t>(size);

  // Coded bitmap: the decoder never writes past the pixels it is given.
  const std::uint32_t pixels = length > 0 ? data[0] * 80u : 0u;
  std::vector<std::uint8_t> out(pixels + 1, 0xEE);
  const std::uint32_t covered = TW3DDecodeGlyphRuns(data, length, out.data(), pixels);
  if (covered > pixels || out[pixels] != 0xEE) std::abort();
  for (std::uint32_t i = 0; i < pixels; ++i)
    if (out[i] > 1) std::abort();

  TW3DFontMetricsHeader header;
  std::string error;
  if (!TW3DParseFontHeader(data, length, &header, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (264ull + 28ull * header.count > length || header.height == 0) std::abort();
  for (std::uint32_t i = 0; i < header.count; ++i) {
    TW3DGlyphRecord record{};
    if (!TW3DParseGlyphRecord(data, length, i, &record, &error)) {
      if (error.empty()) std::abort();
      return 0;
    }
    if (!std::isfinite(record.a) || !std::isfinite(record.b) || !std::isfinite(record.c)) std::abort();
    // The image doubles as its own ".fnt": a record inside it decodes safely.
    if (!TW3DGlyphInsideFile(record, length)) continue;
    if (static_cast<std::uint64_t>(record.offset) + record.length > length) std::abort();
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(record.width) * 80);
    TW3DDecodeGlyphRuns(data + record.offset, record.length, bitmap.data(),
                        static_cast<std::uint32_t>(bitmap.size()));
  }
  return 0;
}
