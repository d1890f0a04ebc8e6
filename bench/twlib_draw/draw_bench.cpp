// Software 2-D drawing speed: a full-screen 16-bit blit and sprite drawing,
// in pixels per second. Runs without a window (the screen's memory surfaces).
#include <benchmark/benchmark.h>

#include <vector>

#include "twlib/draw2d/tw_blit.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// One benchmark blits a screen-sized picture, the other draws a small sprite with holes at a zoom.
// Both first get the screen from LockedScreen and set the transparent colour, which must come
// before building a Picture with holes because the constructor copies that colour into every
// seventh pixel. The image points into the picture's own vector, so the picture must outlive any
// drawing from it.
struct Picture {
  std::vector<std::uint16_t> pixels;
  TWImage image;
  Picture(int w, int h, bool holes) : pixels(static_cast<std::size_t>(w * h)) {
    for (int i = 0; i < w * h; ++i)
      pixels[static_cast<std::size_t>(i)] = holes && (i % 7 == 0) ? TWTransparentColour16 : static_cast<std::uint16_t>(i * 37 + 1);
    image.Width = static_cast<std::uint16_t>(w);
    image.Height = static_cast<std::uint16_t>(h);
    image.Pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
  }
};

// Safe to call repeatedly: mode and lock are set only if missing, while the clip is reset each
// time. Its edges are inclusive, so 800 x 600 gives 799 and 599.
TWScreen& LockedScreen() {
  TWScreen& s = TWWin::Screen();
  if (!s.ModeSet) s.SetMode(800, 600, 16);
  if (!s.Locked) s.Lock();
  s.Clip = TWRect{0, 0, s.Width - 1, s.Height - 1};
  return s;
}

void BM_FullScreenBlit16(benchmark::State& state) {
  TWScreen& s = LockedScreen();
  TWTransparentColour16 = 0xF81F;
  Picture frame(800, 600, false);
  for (auto _ : state) {
    TWBlitClipped16(&frame.image, 0, 0, s.BackAddress, s.BackPitchPixels, static_cast<std::uint32_t>(state.range(0)));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_FullScreenBlit16)->Arg(0)->Arg(TW_BLIT_AVERAGE)->Arg(TW_BLIT_MIRROR);

void BM_Sprites16(benchmark::State& state) {
  LockedScreen();
  TWTransparentColour16 = 0xF81F;
  Picture sprite(64, 64, true);
  TWSprite sp;
  sp.Image = &sprite.image;
  const int zoom = static_cast<int>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    sp.Draw((i * 53) % 760, (i * 29) % 560, zoom);
    ++i;
    benchmark::ClobberMemory();
  }
  // Zoom is a percentage: 200 gives a side of 128, counted as 16,384 pixels per draw, holes
  // included.
  const long long side = 64LL * zoom / 100;
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_Sprites16)->Arg(100)->Arg(200);

}  // namespace
