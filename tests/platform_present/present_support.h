// Shared parts of the presentation tests: an 800 x 600 test picture, the
// shown window read back, and the next mouse message (header-only).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace presenttest {

using platform::ddraw::Surface;

// An 800 x 600 picture: red left half, blue right half, one white pixel at (400, 300).
inline std::unique_ptr<Surface> Picture() {
  auto s = std::make_unique<Surface>(800, 600, platform::ddraw::Format565(), true);
  void* bits = nullptr;
  int pitch = 0;
  EXPECT_EQ(s->Lock(true, &bits, &pitch), 0);
  for (int y = 0; y < 600; ++y) {
    auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + y * pitch);
    for (int x = 0; x < 800; ++x) row[x] = x < 400 ? 0xF800 : 0x001F;
  }
  reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + 300 * pitch)[400] = 0xFFFF;
  s->Unlock();
  return s;
}

struct Shown {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline Shown Present(const Surface& s) {
  Shown shown;
  platform::ddraw::SetPresentCapture(&shown.pixels, &shown.width, &shown.height);
  EXPECT_TRUE(platform::ddraw::PresentSurface(s));
  platform::ddraw::SetPresentCapture(nullptr, nullptr, nullptr);
  return shown;
}

// The picture position of the next mouse message.
inline bool NextMousePoint(std::uint32_t message, int* x, int* y) {
  platform::WindowMessage m{};
  while (platform::WindowGetMessage(&m, 200)) {
    if (m.message != message) continue;
    *x = static_cast<std::int16_t>(m.lParam & 0xFFFF);
    *y = static_cast<std::int16_t>((m.lParam >> 16) & 0xFFFF);
    return true;
  }
  return false;
}

}  // namespace presenttest
