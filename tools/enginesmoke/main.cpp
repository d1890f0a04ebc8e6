// Engine smoke program: opens the window at 800 x 600 x 16, starts the 3-D
// renderer and draws a few hundred frames with it (a spinning textured-colour
// fan in the world, screen-space polygons, an overlay rectangle, a letterbox
// that comes and goes), then finishes the renderer and checks that the
// engine gave back all its memory. It stands in for the game's own entry
// until the game exists.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A fan of eight coloured triangles around the origin, turned by `angle`.
void DrawWorldFan(float angle, TW3DMaterial* material) {
  TW3DVector points[9];
  std::uint32_t colours[9];
  std::int32_t triangles[8 * 3];
  points[0] = {0.0F, 0.0F, 0.0F};
  colours[0] = 0xFFFFFFFFu;
  for (int i = 0; i < 8; ++i) {
    const float a = angle + static_cast<float>(i) * 0.785398F;
    points[i + 1] = {8.0F * std::cos(a), 8.0F * std::sin(a), 0.0F};
    colours[i + 1] = 0xFF000000u | (static_cast<std::uint32_t>(i * 32) << 16) | (255u - i * 32) << 8 | 0x80u;
    triangles[i * 3] = 0;
    triangles[i * 3 + 1] = i + 1;
    triangles[i * 3 + 2] = (i + 1) % 8 + 1;
  }
  TW3DRender::DrawPolygons3D(9, points, colours, nullptr, 8, triangles, material, 0);
}

void DrawScreenStrip(int frame, TW3DMaterial* material) {
  const float x = static_cast<float>(40 + frame % 600);
  const TW3DVector quad[4] = {{x, 480.0F, 50.0F}, {x + 120.0F, 480.0F, 50.0F}, {x + 120.0F, 560.0F, 50.0F},
                              {x, 560.0F, 50.0F}};
  const std::uint32_t colours[4] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, 0xFFFFFF40u};
  const std::int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  TW3DRender::DrawPolygons2D(4, quad, colours, nullptr, 2, triangles, material);
}

}  // namespace

int SmokeMain(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frames") frames = std::stoi(argv[i + 1]);
  TWScreen& screen = TWWin::Screen();
  if (screen.SetMode(kWidth, kHeight, 16) != TW_OK) {
    std::fprintf(stderr, "enginesmoke: no screen mode\n");
    return 1;
  }
  screen.SetWindowTitle("Veldmark engine smoke");
  TW3DSettings::SetMaxVRAM(8 * 1024 * 1024);
  TW3DRender::Initialised() = 1;
  if (TW3DRender::Start() != 1 || TW3DRender::Device() == nullptr) {
    std::fprintf(stderr, "enginesmoke: the renderer did not start\n");
    TW3DRender::Finish();
    return 1;
  }
  TW3DMaterial* plain = TW3DMaterial::Create(0, nullptr);
  if (plain != nullptr) plain->flags |= TW3DMaterial::kTwoSided;
  TW3DCamera::SetLookAt({0.0F, 6.0F, -30.0F}, {0.0F, 0.0F, 0.0F});
  const std::uint32_t sky = 0xFF203050u;
  TW3DRender::SetClearColour(&sky);

  int drawn = 0;
  for (; drawn < frames && !TWWin::CloseRequested(); ++drawn) {
    if (TWWin::HasMessage()) TWWin::PumpMessages();
    TW3DRender::BeginFrame();
    TW3DRender::Clear();
    TW3DCamera::Get().letterbox = (drawn / 100) % 2 != 0 ? 0.5F : 0.0F;
    DrawWorldFan(static_cast<float>(drawn) * 0.03F, nullptr);
    DrawScreenStrip(drawn, plain);
    const std::int32_t rect[4] = {20, 20, 220, 60};
    TW3DOverlay::QueueRect(rect, 0x80FFFFFFu);
    TW3DRender::EndFrame();
    const std::uint8_t white[3] = {255, 255, 255};
    screen.DrawGdiText(30, 30, "Veldmark", white, 0);
    screen.Flip(false);
  }
  TW3DMaterial::Free(plain);
  TW3DRender::Finish();
  std::printf("enginesmoke: %d frames\n", drawn);
  if (TW3DMem::LiveBlocks() != 0 || TW3DMaterial::Count() != 0) {
    std::fprintf(stderr, "enginesmoke: engine memory not given back\n");
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    const std::string arg = argv[i];
    commandLine += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
  }
  return WinMain(nullptr, nullptr, commandLine.c_str(), 1, &SmokeMain);
}
