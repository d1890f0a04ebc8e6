// The benchmarks' shared start of the renderer over our seeded island: a
// temporary working folder, the window at the given size, the island
// written and loaded as the drawn landscape (header-only bench helper).
// Contract: main thread, once per process; false when any step fails.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win/window.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace benchisland {

inline bool StartRendererOverIsland(const char* name, int width, int height) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (std::string("veldmark-") + name + "-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
  if (!platform::WindowExists() || TWWin::Screen().SetMode(width, height, 16) != TW_OK) return false;
  std::string error;
  if (!landbuild::Write((dir / "island.dat").string().c_str(), landbuild::MakeIsland(1), &error)) return false;
  TW3DSettings::SetMaxVRAM(64 << 20);
  TW3DRender::Initialised() = 1;
  if (TW3DRender::Start() != 1 || TW3DRender::Device() == nullptr) return false;
  TW3DLandscape::SetFileName((dir / "island.dat").string().c_str());
  if (TW3DLandscape::Load() != 1) return false;
  TW3DLandscape::PresetGroundLines();
  return true;
}

}  // namespace benchisland
