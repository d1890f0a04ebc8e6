// Engine smoke program: opens the window, sets 800 x 600 x 16, draws with the
// 2-D layer and flips for a few seconds or until the window is closed. It
// stands in for the game's own entry until the game exists.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/clock.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_draw2d.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

int GameMain(int argc, char** argv) {
  std::uint32_t seconds = 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--seconds") seconds = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
  TWScreen& screen = TWWin::Screen();
  if (screen.SetMode(800, 600, 16) != TW_OK) {
    std::fprintf(stderr, "enginesmoke: no screen mode\n");
    return 1;
  }
  screen.SetWindowTitle("Veldmark engine smoke");
  TWTransparentColour16 = MakeScreenPixel(255, 0, 255);
  std::vector<std::uint16_t> sprite(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      sprite[static_cast<std::size_t>(y * 32 + x)] =
          (x - 16) * (x - 16) + (y - 16) * (y - 16) < 200 ? MakeScreenPixel(255, 200, 0) : TWTransparentColour16;
  TWImage image;
  image.Width = 32;
  image.Height = 32;
  image.Pixels = reinterpret_cast<std::uint8_t*>(sprite.data());
  const std::uint32_t start = platform::GetTickCount();
  std::uint32_t frames = 0;
  while (!TWWin::CloseRequested() && platform::GetTickCount() - start < seconds * 1000) {
    if (screen.Lock() == TW_OK) {
      const int t = static_cast<int>(frames % 600);
      TWDraw2D::Rectangle(20, 20, 779, 579, MakeScreenPixel(40, 60, 120), 17);
      TWDraw2D::BevelPanel(100, 100, 300, 200, MakeScreenPixel(90, 90, 90), MakeScreenPixel(30, 30, 30), 0, 3, 0);
      TWDraw2D::Rectangle(200 + t / 2, 150, 420 + t / 2, 300, MakeScreenPixel(255, 255, 255), 0x12);
      TWDraw2D::ClippedLine16(0, 400, 799, 400, MakeScreenPixel(255, 0, 0), 0);
      TWBlitClipped16(&image, t, 450, screen.BackAddress, screen.BackPitchPixels, 0);
      TWBlitZoomed16(&image, 600, 300 + t / 10, 96, 96, TW_BLIT_MIRROR);
      TWCircle16(400, 500, 40, MakeScreenPixel(0, 255, 0), 0);
      screen.Unlock();
    }
    const std::uint8_t white[3] = {255, 255, 255};
    screen.DrawGdiText(30, 30, "Veldmark", white, 0);
    screen.Flip(true);
    ++frames;
  }
  std::printf("enginesmoke: %u frames\n", frames);
  return 0;
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    const std::string arg = argv[i];
    commandLine += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
  }
  return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
