// Bitmap fonts of the back buffer: the ".fff" file, measuring and printing.
#include "tw3dlib/render/screen_font.h"

#include <cstring>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/screen_fill.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// Assembling the value byte by byte fixes the file order as low byte first and needs no alignment:
// the bytes 10 01 00 00 (hex) give 0x0110, which is 272.
std::uint32_t GetU32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// Emits the low byte first, the order GetU32 reads back, so what Encode writes Parse can load.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The colour ramp shared by every font: entry i lies i/256 of the way from
// the background to the foreground, packed for the screen. Rebuilt when a
// colour or the screen format changes.
struct Ramp {
  std::uint16_t entries[256] = {};
  std::uint32_t foreground = 0xFFFFFFFFu, background = 0xFFFFFFFFu;
  std::uint32_t generation = 0;
  bool built = false;
};

Ramp& R() {
  static Ramp ramp;
  return ramp;
}

// The top byte stays zero, so two colours are equal exactly when their keys are.
std::uint32_t Rgb(const std::uint8_t c[3]) {
  return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
}

// There is one ramp for all callers: the returned pointer stays valid, but a call with other
// colours overwrites its entries, so finish drawing with one pair before asking for another.
const std::uint16_t* RampFor(const std::uint8_t fg[3], const std::uint8_t bg[3]) {
  Ramp& r = R();
  const std::uint32_t f = Rgb(fg), b = Rgb(bg);
  // The generation is part of the key because packed entries are only right for the screen format
  // they were packed in.
  if (r.built && r.foreground == f && r.background == b && r.generation == ScreenColour::FormatGeneration())
    return r.entries;
  for (int i = 0; i < 256; ++i) {
    auto mix = [i](std::uint8_t fc, std::uint8_t bc) {
      // Weights are out of 256 while i stops at 255: entry 0 is exactly the background, and entry
      // 255 of 255 over 0 gives 255 * 255 >> 8 = 254.
      return static_cast<std::uint8_t>((fc * i + bc * (256 - i)) >> 8);
    };
    r.entries[i] = ScreenColour::Pack(mix(fg[0], bg[0]), mix(fg[1], bg[1]), mix(fg[2], bg[2]));
  }
  r.foreground = f;
  r.background = b;
  r.generation = ScreenColour::FormatGeneration();
  r.built = true;
  return r.entries;
}

ScreenFont gFonts[3];
// The order must match ScreenFont::Size, since LoadAll fills gFonts by the same index that Get
// uses.
const char* const kFontFiles[3] = {"DATA\\SmlFont.fff", "DATA\\MedFont.fff", "DATA\\LrgFont.fff"};
int gFrameTime = 0;
int gBlinkClock = 0;

}  // namespace

TW_RETURN ScreenFont::Load(const char* path) {
  TWReleasedOSFile file;
  // Only a failed open gives TW_FAIL; a file that opens but cannot be read whole gives TW_ERROR
  // below.
  if (file.Open(path, TW_OSFILE_READ_ONLY) != TW_OK) return TW_FAIL;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  TW_RETURN result = file.GetSize(&size);
  if (result == TW_OK) {
    data.resize(size);
    std::uint32_t done = 0;
    // An empty file skips the read and goes on to Parse, which refuses it as shorter than the
    // header.
    result = size == 0 ? TW_OK : file.Read(data.data(), size, &done);
    if (result == TW_OK && done != size) result = TW_ERROR;
  }
  file.Close();
  if (result != TW_OK) {
    DebugPrintf("ScreenFont: cannot read %s\n", path);
    return TW_ERROR;
  }
  return Parse(data.data(), size, path);
}

TW_RETURN ScreenFont::Parse(const std::uint8_t* data, std::uint32_t size, const char* name) {
  // This test must come first: it covers every header read below and keeps size - kHeaderBytes
  // from wrapping. The header is 8 + 95 * 8 = 768 bytes.
  if (size < kHeaderBytes) {
    DebugPrintf("ScreenFont: %s is too short for a font (%u bytes)\n", name, size);
    return TW_ERROR;
  }
  const std::uint32_t w = GetU32(data), h = GetU32(data + 4);
  std::uint32_t widths[kGlyphs], spares[kGlyphs];
  std::uint64_t sum = 0;
  for (int i = 0; i < kGlyphs; ++i) {
    // After the two leading words each glyph has a pair, spare then width: glyph 0 at bytes 8 and
    // 12, glyph 1 at 16 and 20.
    spares[i] = GetU32(data + 8 + i * 8);
    widths[i] = GetU32(data + 12 + i * 8);
    sum += widths[i];
  }
  // The sum is kept in 64 bits, so huge widths cannot wrap round to match the header.
  if (sum != w) {
    DebugPrintf("ScreenFont: %s: glyph widths add up to %llu, the header says %u\n", name,
                static_cast<unsigned long long>(sum), w);
    return TW_ERROR;
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(w) * h;
  // Width 600 and height 16 need 9600 bytes after the header. Surplus bytes at the end are
  // accepted and ignored.
  if (bytes > size - kHeaderBytes) {
    DebugPrintf("ScreenFont: %s holds %u bytes of glyphs, %llu needed\n", name, size - kHeaderBytes,
                static_cast<unsigned long long>(bytes));
    return TW_ERROR;
  }
  // The size test above bounds the count to 32 bits. A font without pixels still asks for one
  // byte, so that null can only mean a failed allocation.
  auto* store = static_cast<std::uint8_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(bytes == 0 ? 1 : bytes)));
  if (store == nullptr) return TW_NO_MEMORY;
  if (bytes != 0) std::memcpy(store, data + kHeaderBytes, static_cast<std::size_t>(bytes));
  // The old glyphs go only now, after the last step that can fail; freeing earlier would lose the
  // font on a bad file.
  Free();
  width = w;
  height = h;
  pixels = store;
  std::uint64_t at = 0;
  for (int i = 0; i < kGlyphs; ++i) {
    spare[i] = spares[i];
    glyphWidth[i] = widths[i];
    // Glyphs lie one after another, each a block of its own rows: with height 10 and widths 3 and
    // 5, glyph 1 starts at byte 30 and glyph 2 at byte 80.
    glyph[i] = store + at;
    at += static_cast<std::uint64_t>(widths[i]) * h;
  }
  return TW_OK;
}

void ScreenFont::Free() {
  TW3DMem::Free(pixels);
  pixels = nullptr;
  width = height = 0;
  for (int i = 0; i < kGlyphs; ++i) {
    glyph[i] = nullptr;
    glyphWidth[i] = 0;
    spare[i] = 0;
  }
}

std::vector<std::uint8_t> ScreenFont::Encode(std::uint32_t h, const std::uint32_t widths[kGlyphs],
                                            const std::uint8_t* glyphPixels, const std::uint32_t* spares) {
  std::uint64_t w = 0;
  for (int i = 0; i < kGlyphs; ++i) w += widths[i];
  if (w * h > 0xFFFFFFFFu - kHeaderBytes) return {};
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + static_cast<std::size_t>(w * h));
  PutU32(out, static_cast<std::uint32_t>(w));
  PutU32(out, h);
  for (int i = 0; i < kGlyphs; ++i) {
    PutU32(out, spares != nullptr ? spares[i] : 0);
    PutU32(out, widths[i]);
  }
  if (w * h != 0) out.insert(out.end(), glyphPixels, glyphPixels + w * h);
  return out;
}

TW_RETURN ScreenFont::Write(const char* path, std::uint32_t h, const std::uint32_t widths[kGlyphs],
                            const std::uint8_t* glyphPixels, const std::uint32_t* spares) {
  const std::vector<std::uint8_t> out = Encode(h, widths, glyphPixels, spares);
  // Even a font without pixels encodes to 768 bytes, so an empty vector can only be Encode's
  // refusal.
  if (out.empty()) return TW_ERROR;
  TWOSFile file;
  if (file.Open(path, TW_OSFILE_NEW) != TW_OK) return TW_ERROR;
  std::uint32_t done = 0;
  const TW_RETURN written = file.Write(out.data(), static_cast<std::uint32_t>(out.size()), &done);
  // The file is closed before the result is judged, so a failed write does not leave it open, and
  // a failed close also counts as an error.
  const TW_RETURN closed = file.Close();
  return written == TW_OK && closed == TW_OK && done == out.size() ? TW_OK : TW_ERROR;
}

int ScreenFont::GetTextWidth(const char* text) const {
  int total = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const int c = static_cast<unsigned char>(*p);
    if (c >= kFirst && c < kFirst + kGlyphs) {
      // The extra 1 is the gap after the glyph and is counted after the last one too: widths 6 and
      // 7 give 7 + 8 = 15.
      total += static_cast<int>(glyphWidth[c - kFirst]) + 1;
    } else if (c == '\t') {
      total += 4 * static_cast<int>(glyphWidth['m' - kFirst]);
    }
  }
  return total;
}

void ScreenFont::Print(const char* text, int x, int y, const std::uint8_t foreground[3],
                       const std::uint8_t background[3], int cursor) const {
  const std::uint16_t* ramp = RampFor(foreground, background);
  bool showCursor = false;
  if (cursor != -1) {
    // The clock moves once per print with a cursor, not once per frame. At 990 a 33 ms frame gives
    // 1023, wrapped to 23, and the cursor shows while the clock is at most 500.
    gBlinkClock += gFrameTime;
    if (gBlinkClock > 1000) gBlinkClock -= 1000;
    showCursor = gBlinkClock <= 500;
  }
  const int rows = static_cast<int>(height);
  auto line = [&](int at, std::uint16_t colour) {
    for (int row = 0; row < rows; ++row) PutPixel16(at, y + row, colour);
  };
  // Counts every byte, drawn or not, so the cursor position is a byte offset into the text.
  int index = 0;
  for (const char* p = text; *p != '\0'; ++p, ++index) {
    const int c = static_cast<unsigned char>(*p);
    if (c >= kFirst && c < kFirst + kGlyphs) {
      const int w = static_cast<int>(glyphWidth[c - kFirst]);
      const std::uint8_t* g = glyph[c - kFirst];
      // Column x - 1 is the gap before this glyph, so the opaque cell drawn next does not cover
      // the cursor.
      if (showCursor && cursor == index) line(x - 1, ramp[255]);
      // Each glyph cell is opaque: its 0 bytes draw the background. The rows
      // and columns off the surface are cut.
      for (int row = 0; row < rows && g != nullptr; ++row) {
        std::uint16_t* out = ScreenBackBuffer::Row(y + row);
        // Skips the row instead of stopping, because with a negative y the later rows may still be
        // on the surface.
        if (out == nullptr) continue;
        const std::uint8_t* in = g + static_cast<std::ptrdiff_t>(row) * w;
        for (int col = 0; col < w; ++col) {
          const int px = x + col;
          if (px >= 0 && px < ScreenBackBuffer::Width()) out[px] = ramp[in[col]];
        }
      }
      x += w + 1;
    } else if (c == '\t') {
      x += 4 * static_cast<int>(glyphWidth['m' - kFirst]);
    }
  }
  // After the loop index is the text length, so this draws a cursor standing behind the last
  // character, or at x for an empty text.
  if (showCursor && cursor == index) line(x, ScreenColour::Pack(foreground[0], foreground[1], foreground[2]));
}

void ScreenFont::PrintCentred(const char* text, int y, const std::uint8_t foreground[3],
                              const std::uint8_t background[3], int cursor) const {
  // On a 640 pixel screen a text 101 wide starts at 539 >> 1 = 269. A text wider than the screen
  // starts at a negative x and Print cuts both sides.
  Print(text, (ScreenColour::ScreenWidth() - GetTextWidth(text)) >> 1, y, foreground, background, cursor);
}

TW_RETURN ScreenFont::LoadAll() {
  TW_RETURN result = TW_OK;
  for (int i = 0; i < 3; ++i) {
    // One missing font does not stop the others from loading; the first failure is the one
    // returned.
    const TW_RETURN r = gFonts[i].Load(kFontFiles[i]);
    if (r != TW_OK) {
      DebugPrintf("ScreenFont: %s not loaded\n", kFontFiles[i]);
      if (result == TW_OK) result = r;
    }
  }
  return result;
}

void ScreenFont::FreeAll() {
  for (ScreenFont& font : gFonts) font.Free();
}

// A size outside the enumeration gets the small font instead of indexing past the table.
ScreenFont& ScreenFont::Get(Size size) { return gFonts[size >= kSmall && size <= kLarge ? size : kSmall]; }
int& ScreenFont::FrameTime() { return gFrameTime; }
int& ScreenFont::BlinkClock() { return gBlinkClock; }
