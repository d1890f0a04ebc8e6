// Pixel packing, text colours and fills of the 16-bit back buffer.
#include "tw3dlib/render/screen_fill.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs colours for a 16-bit screen and writes them straight into a locked surface. SetFormat
// chooses the bit layout that Pack uses, while Lock records the surface's address, pitch and size
// for Row, FillRect16 and PutPixel16. Drawing has to happen between a successful Lock and Unlock;
// outside that the size is 0 and the fills write nothing.
struct Format {
  bool is555 = false;
  int width = 0, height = 0;
  std::uint32_t generation = 0;
  ScreenColour::TextColour text[16] = {};
};

Format& F() {
  static Format format;
  return format;
}

constexpr ScreenColour::TextColour kTextColours[16] = {
    {210, 160, 0, 0},   {160, 210, 210, 0}, {210, 160, 210, 0}, {160, 160, 210, 0},
    {210, 210, 160, 0}, {160, 210, 160, 0}, {210, 160, 160, 0}, {160, 160, 160, 0},
    {255, 255, 255, 0}, {0, 255, 255, 0},   {255, 0, 255, 0},   {0, 0, 255, 0},
    {255, 255, 0, 0},   {0, 255, 0, 0},     {255, 0, 0, 0},     {0, 0, 0, 0},
};

struct Target {
  platform::ddraw::Surface* surface = nullptr;
  std::uint8_t* pixels = nullptr;
  int pitchBytes = 0;
  int width = 0, height = 0;
};

Target& T() {
  static Target target;
  return target;
}

}  // namespace

namespace ScreenColour {

void SetFormat(int redShift, int greenShift, int blueShift, int width, int height) {
  Format& f = F();
  // Only the exact shifts 10, 5, 0 select 555; any other set is packed as 565.
  f.is555 = redShift == 10 && greenShift == 5 && blueShift == 0;
  f.width = width;
  f.height = height;
  // Rises on every call, even for an unchanged layout, so a holder of packed colours can compare
  // it to see whether they may be out of date.
  ++f.generation;
  std::copy(std::begin(kTextColours), std::end(kTextColours), f.text);
}

// The low bits are dropped, not rounded. Red 255, green 160, blue 0 becomes 31, 40, 0 and 0xFD00
// in 565, or 31, 20, 0 and 0x7E80 in 555.
std::uint16_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (F().is555) return static_cast<std::uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
  return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

bool Is555() { return F().is555; }
int ScreenWidth() { return F().width; }
int ScreenHeight() { return F().height; }
// The mask wraps the index into the table: 17 gives entry 1 and -1 gives entry 15.
const TextColour& Text(int index) { return F().text[index & 15]; }
std::uint32_t FormatGeneration() { return F().generation; }

}  // namespace ScreenColour

namespace ScreenBackBuffer {

int Lock(platform::ddraw::Surface* surface) {
  Target& t = T();
  // One surface at a time: a second Lock is refused, even for the same surface, and leaves the
  // current one usable.
  if (t.surface != nullptr) return platform::ddraw::DDERR_LOCKED;
  if (surface == nullptr || surface->Format().bits != 16) return platform::ddraw::DDERR_INVALIDPARAMS;
  void* address = nullptr;
  int pitch = 0;
  const int result = surface->Lock(true, &address, &pitch);
  if (result != platform::ddraw::DD_OK) return result;
  t = Target{surface, static_cast<std::uint8_t*>(address), pitch, surface->Width(), surface->Height()};
  return platform::ddraw::DD_OK;
}

int Unlock() {
  Target& t = T();
  if (t.surface == nullptr) return platform::ddraw::DDERR_NOTLOCKED;
  const int result = t.surface->Unlock();
  // Cleared even when the surface reports an error, so no row can be taken from the old address
  // afterwards.
  t = Target{};
  return result;
}

bool IsLocked() { return T().surface != nullptr; }

// The pitch is in bytes and may exceed width x 2, so the offset is added before the cast to
// pixels. The pointer is valid only until Unlock.
std::uint16_t* Row(int y) {
  const Target& t = T();
  if (t.pixels == nullptr || y < 0 || y >= t.height) return nullptr;
  return reinterpret_cast<std::uint16_t*>(t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitchBytes);
}

int Width() { return T().width; }
int Height() { return T().height; }

}  // namespace ScreenBackBuffer

void FillRect16(int x0, int y0, int x1, int y1, std::uint16_t colour) {
  // The callers keep their rectangles on the screen; what reaches outside is
  // cut off rather than written past the surface.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, ScreenBackBuffer::Width());
  y1 = std::min(y1, ScreenBackBuffer::Height());
  // The right and bottom edges are exclusive. With nothing locked the size is 0, so this returns
  // before any row is asked for.
  if (x1 <= x0 || y1 <= y0) return;
  // Repeats the colour in both halves, 0xF800 to 0xF800F800, so byte order does not matter.
  const std::uint32_t doubled = colour * 65537u;
  for (int y = y0; y < y1; ++y) {
    std::uint16_t* row = ScreenBackBuffer::Row(y);
    if (row == nullptr) return;
    std::uint16_t* p = row + x0;
    std::uint16_t* const end = row + x1;
    // A lone pixel up to a 4-byte boundary, pairs, a lone pixel at the end.
    if ((reinterpret_cast<std::uintptr_t>(p) & 3) != 0) *p++ = colour;
    // With a row starting on a 4-byte boundary, x 3 to 9 writes pixel 3 alone, pairs 4-5 and 6-7,
    // then pixel 8 alone.
    for (; end - p >= 2; p += 2) std::memcpy(p, &doubled, 4);
    if (p < end) *p = colour;
  }
}

// Row rejects a bad y or an unlocked surface; x has to be checked here.
void PutPixel16(int x, int y, std::uint16_t colour) {
  std::uint16_t* row = ScreenBackBuffer::Row(y);
  if (row != nullptr && x >= 0 && x < ScreenBackBuffer::Width()) row[x] = colour;
}
