/*
 * Converts 16-bit pixels in place between the 5-5-5, 5-6-5 and 4-4-4 layouts, and holds the
 * drawing surface's base address and row offsets. SelectConverter classifies both formats by their
 * masks and stores a function in module state; Convert applies that function to a run of pixels,
 * so a successful selection has to come first. Setup fills the row table independently of the
 * converter, and the base is set by its own call.
 */
#include "twlib/screen/pixel_code.h"

namespace SelfModPixelCode {
namespace {

constexpr int kMaxRows = 2048;
void* gSurfaceBase = nullptr;
std::int32_t gPitch = 0;
int gWidth = 0;
std::int32_t gRowTable[kMaxRows] = {};

using Converter = std::uint16_t (*)(std::uint16_t);
std::uint16_t Same(std::uint16_t p) { return p; }
// Red and green move up one bit and green's new sixth bit stays zero, so 0x7FFF becomes 0xFFDF.
std::uint16_t C555to565(std::uint16_t p) { return static_cast<std::uint16_t>(((p & 0x7FE0) << 1) | (p & 0x1F)); }
std::uint16_t C565to555(std::uint16_t p) { return static_cast<std::uint16_t>(((p & 0xFFC0) >> 1) | (p & 0x1F)); }
std::uint16_t C555to444(std::uint16_t p) {
  return static_cast<std::uint16_t>(((p >> 3) & 0x0F00) | ((p >> 2) & 0x00F0) | ((p >> 1) & 0x000F));
}
std::uint16_t C565to444(std::uint16_t p) {
  return static_cast<std::uint16_t>(((p >> 4) & 0x0F00) | ((p >> 3) & 0x00F0) | ((p >> 1) & 0x000F));
}
// Widening leaves the new low bits zero: 0x0FFF becomes 0x7BDE, not 0x7FFF.
std::uint16_t C444to555(std::uint16_t p) {
  return static_cast<std::uint16_t>(((p & 0x0F00) << 3) | ((p & 0x00F0) << 2) | ((p & 0x000F) << 1));
}
std::uint16_t C444to565(std::uint16_t p) {
  return static_cast<std::uint16_t>(((p & 0x0F00) << 4) | ((p & 0x00F0) << 3) | ((p & 0x000F) << 1));
}
Converter gConverter = nullptr;

}  // namespace

void SetSurfaceBase(void* address) { gSurfaceBase = address; }
void* GetSurfaceBase() { return gSurfaceBase; }

int ClassifyFormat(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) return 1;
  if (r == 0xF800 && g == 0x07E0 && b == 0x001F) return 2;
  if (r == 0x0F00 && g == 0x00F0 && b == 0x000F) return 3;
  return 0;
}

int SelectConverter(std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t tr, std::uint32_t tg,
                    std::uint32_t tb) {
  const int s = ClassifyFormat(sr, sg, sb);
  const int t = ClassifyFormat(tr, tg, tb);
  // These three returns leave the converter chosen earlier in place.
  if (s == 0 && t == 0) return -3;
  if (t == 0) return -1;
  if (s == 0) return -2;
  static const Converter table[4][4] = {{nullptr, nullptr, nullptr, nullptr},
                                        {nullptr, Same, C555to565, C555to444},
                                        {nullptr, C565to555, Same, C565to444},
                                        {nullptr, C444to555, C444to565, Same}};
  // Equal formats store Same, so Convert still runs but changes no pixel.
  gConverter = table[s][t];
  return s == t ? 0 : 1;
}

void Convert(std::uint16_t* pixels, int count) {
  if (gConverter == nullptr || pixels == nullptr) return;
  for (int i = 0; i < count; ++i) pixels[i] = gConverter(pixels[i]);
}

void Setup(int width, int rows, int pitch) {
  gWidth = width;
  gPitch = pitch;
  if (rows > kMaxRows) rows = kMaxRows;
  // Offsets are in the unit of pitch: with 1280, row 3 starts at 3840. Entries from rows onward
  // keep their older values.
  for (int i = 0; i < rows; ++i) gRowTable[i] = i * pitch;
}

const std::int32_t* GetRowTable() { return gRowTable; }
int HasMmx() { return 1; }

}  // namespace SelfModPixelCode
