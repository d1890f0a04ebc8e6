// TWScreen::DrawGdiText: text through the system font into the back surface.
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "twlib/screen/tw_screen.h"

// Draws text line by line from (x, y), fetching the surface's pixels once before the first line
// and reporting them written once after the last. colour is blue, green, red; null means black.
TW_RETURN TWScreen::DrawGdiText(int x, int y, const char* text, const std::uint8_t* colour, int opaque) {
  platform::ddraw::Surface* back = BackSurface();
  if (back == nullptr || text == nullptr || back->IsLost()) return TW_FAIL;
  // The font: 6 points at 96 pixels an inch scaled by 18 (32 pixels), thin.
  constexpr int kHeight = 6 * 96 / 18;
  constexpr int kWeight = 100;
  const std::uint8_t blue = colour != nullptr ? colour[0] : 0;
  const std::uint8_t green = colour != nullptr ? colour[1] : 0;
  const std::uint8_t red = colour != nullptr ? colour[2] : 0;
  back->RefreshPixels();  // draw over what the device drew so far
  platform::gdi::TextTarget target;
  target.pixels = back->Pixels();
  target.pitchBytes = back->PitchBytes();
  target.width = back->Width();
  target.height = back->Height();
  target.bits = static_cast<int>(back->Format().bits);
  target.redMask = back->Format().redMask;
  target.greenMask = back->Format().greenMask;
  target.blueMask = back->Format().blueMask;
  std::string all = text;
  std::size_t start = 0;
  // The test includes the end position, so empty text or a trailing newline still yields one empty
  // line. For "ab\ncd" start goes 0, 3, 6 and stops past size 5.
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    // Only an opaque value of exactly 1 counts. The last three values are the text colour
    // inverted: red 255 becomes 0.
    platform::gdi::DrawText(target, x, y, line.c_str(), kHeight, kWeight, red, green, blue, opaque == 1,
                            static_cast<std::uint8_t>(~red), static_cast<std::uint8_t>(~green),
                            static_cast<std::uint8_t>(~blue));
    y += 13;
    start = end + 1;
  }
  back->PixelsWritten();
  return TW_OK;
}
