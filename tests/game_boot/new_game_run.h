// A new game on the world our tools write, as the temple's frame tests run
// it: "veldmark -NEWGAME", headless, in a fresh working directory, with an
// observer watching its frames and the close-up clock for its ticks. A
// failure to set it up is fatal to the calling test only when the call is
// wrapped in ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "platform/d3d/d3d.h"
#include "platform/ddraw/ddraw.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

// `stem` names the working directory, which is gone once the game has ended;
// with `builtEffects` the build's effect files and pictures are copied in
// as well (the flames' and smoke's sheets among them).
inline void RunNewGame(const char* stem, FrameTestObserver* observer, bool builtEffects = false) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WorkingDir work(stem);
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  if (builtEffects) ASSERT_NO_FATAL_FAILURE(CopyBuiltEffects(work.Path()));

  SetGameObserver(observer);
  SetGameTickSource(&CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
}

// The frame just drawn, read back from the device into the back surface,
// as its 5-6-5 pixels row by row (empty without a device). Call it on the
// game's thread, from the observer's frame hooks.
inline std::vector<uint16_t> ReadBackTarget565() {
  std::vector<uint16_t> out;
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return out;
  device->ReadBackTarget();
  const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
  const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
  const auto width = static_cast<std::size_t>(back->Width());
  out.resize(width * static_cast<std::size_t>(back->Height()));
  for (int y = 0; y < back->Height(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
    for (std::size_t x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
  }
  return out;
}

}  // namespace testsupport
