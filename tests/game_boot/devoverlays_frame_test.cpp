// The developer overlays on screen: "veldmark -NEWGAME" on the world our
// tools write, headless. After some turns each overlay's key of the
// developer key table is pressed in turn; the overlay becomes current, the
// next frames show its title bar in its colour and its rows below it, and
// Escape closes it again. The detail panel's "+" button raises the objects'
// detail factor by a step. A release build's key table is empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/devoverlays.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/prss.h"
#include "game/core/command/keybuffer.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  Rgb At(int x, int y) const { return Widen565(pixels[static_cast<size_t>(y) * width + x]); }
};

Picture Take() {
  Picture picture;
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return picture;
  device->ReadBackTarget();
  const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
  picture.width = back->Width();
  picture.height = back->Height();
  const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
    for (int x = 0; x < picture.width; ++x) picture.pixels[static_cast<size_t>(y) * picture.width + x] = row[x];
  }
  return picture;
}

bool Near(const Rgb& a, const uint8_t* c) {
  return std::abs(a.r - c[0]) < 12 && std::abs(a.g - c[1]) < 12 && std::abs(a.b - c[2]) < 12;
}

struct Shown {
  bool opened = false;  // the key made its overlay current
  bool closed = false;  // Escape closed it
  Picture picture;
};

class OverlayWalk : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();
    if (game.State().data.gameTurn < 20 || step >= DevOverlayKeys().size()) return;
    const DevOverlayKey& key = DevOverlayKeys()[step];
    if (phase == 0) {
      shown[step].opened =
          game.HandleKeyCommand(key.scanCode, key.modifiers) == 1 && Prss::Current() == DevOverlayInstance(key.overlay);
      phase = 1;
      drawn = 0;
    } else if (phase == 2) {
      game.HandleKeyCommand(kKeyEscape, 0);
      shown[step].closed = Prss::Current() == nullptr;
      ++step;
      phase = 0;
      if (step == DevOverlayKeys().size()) TWWin::RequestClose();
    }
  }
  void OnFrameDrawn(GGame&) override {
    if (phase != 1 || ++drawn < 3) return;
    const DevOverlayKey& key = DevOverlayKeys()[step];
    shown[step].picture = Take();
    if (key.overlay == DevOverlay::kLevelOfDetail) {
      // The "+" button: third row (y 36..48), cells 9..12 from the left.
      detailBefore = TW3DOptions().levelOfDetail;
      Prss::Current()->Mouse({kDevOverlayLeft + 9 * 12 + 18, kDevOverlayTop + 30, 1});
      detailAfter = TW3DOptions().levelOfDetail;
    }
    phase = 2;
  }
  size_t step = 0;
  int phase = 0, drawn = 0, frames = 0;
  float detailBefore = 0, detailAfter = 0;
  Shown shown[static_cast<size_t>(DevOverlay::kCount)];
};

TEST(DevOverlays, ReleaseBuildsHaveNoOverlayKeys) {
  EXPECT_TRUE(DevOverlayKeysFor(false).empty());
  // A developer build opens every overlay, each by a key of its own.
  const auto keys = DevOverlayKeysFor(true);
  std::set<int32_t> overlays;
  std::set<std::pair<int32_t, uint16_t>> presses;
  for (const DevOverlayKey& k : keys) {
    overlays.insert(static_cast<int32_t>(k.overlay));
    presses.insert({k.scanCode, k.modifiers});
    EXPECT_NE(k.modifiers, 0) << "an overlay key is never a bare key of the game";
  }
  EXPECT_EQ(overlays.size(), static_cast<size_t>(DevOverlay::kCount));
  EXPECT_EQ(presses.size(), keys.size());
}

TEST(DevOverlays, EachKeyOpensItsOverlayDrawnOverTheGame) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build opens no overlay";
#endif
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-devoverlays-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  OverlayWalk walk;
  SetGameObserver(&walk);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(walk.step, DevOverlayKeys().size()) << walk.frames << " frames";
  constexpr uint8_t kRow[3] = {72, 72, 96};
  for (const DevOverlayKey& key : DevOverlayKeys()) {
    const Shown& s = walk.shown[static_cast<size_t>(key.overlay)];
    SCOPED_TRACE(static_cast<int>(key.overlay));
    EXPECT_TRUE(s.opened);
    EXPECT_TRUE(s.closed);
    const Picture& p = s.picture;
    ASSERT_FALSE(p.pixels.empty()) << "no renderer";
    const uint8_t* c = DevOverlayColour(key.overlay);
    // The title bar (12, 12)-(156, 24): its fill left of the centred title,
    // its light top edge; the first row below it in the rows' colour.
    EXPECT_TRUE(Near(p.At(16, 18), c));
    const uint8_t light[3] = {static_cast<uint8_t>((c[0] + 255) / 2), static_cast<uint8_t>((c[1] + 255) / 2),
                              static_cast<uint8_t>((c[2] + 255) / 2)};
    EXPECT_TRUE(Near(p.At(40, 12), light));
    EXPECT_TRUE(Near(p.At(15, 30), kRow));
    EXPECT_FALSE(Near(p.At(200, 18), c)) << "nothing right of the bar";
  }
  EXPECT_NEAR(walk.detailAfter - walk.detailBefore, 0.05f, 1e-4f);
}

}  // namespace
