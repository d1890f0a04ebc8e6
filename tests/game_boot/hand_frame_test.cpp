// The hand on screen: "veldmark -NEWGAME" on the world our tools write,
// headless, the pointer held low in a fixed view over the land;
// after 30 turns two frames of the same moment, one as the game draws it and
// one with the hand hidden. The hand (its mesh read from the hand file) must
// cover the pixels where the pointer is, in its skin colour, and change
// nothing far from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/player/ginterface.h"
#include "game/player/player.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 30;

class HandShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!frozen) g_now += 100;
    ++frames;
    if (frames > 3000) TWWin::RequestClose();
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 45.0f, centre.z - 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWMouse& mouse = TWWin::Mouse();
    pointerX = TWWin::Screen().Width / 2;
    pointerY = TWWin::Screen().Height * 5 / 6;  // open land, short of the ring of stones
    mouse.SetPosition(pointerX, pointerY);
    (void)game;
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || game.State().data.gameTurn < kTurns) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = phase == 0 ? withHand : without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    CHand* hand = game.hand.Hand();
    if (phase == 0) {
      hadHand = hand != nullptr;
      // The players' question for the local hand is answered by the game.
      InterfaceController* local = game.GetLocalController();
      localHandAnswered = local != nullptr && local->LocalHand() != nullptr && GPlayer::GetLocalHand() == local->LocalHand();
      if (hand != nullptr) {
        state = hand->StateIndex();
        bones = static_cast<int32_t>(hand->bones.size());
        error = CHand::LastError();
        float depth = 0.0f;
        TW3DCamera::ProjectToScreen(hand->position, &handX, &handY, &depth);
        hand->Hide(true);
      }
      frozen = true;
      phase = 1;
      return;
    }
    if (hand != nullptr) hand->Show(true);
    phase = 2;
    TWWin::RequestClose();
  }

  int frames = 0, phase = 0;
  bool frozen = false, hadHand = false, localHandAnswered = false;
  int32_t state = -1, bones = 0;
  std::string error;
  int32_t pointerX = 0, pointerY = 0, handX = 0, handY = 0;
  int width = 0, height = 0;
  std::vector<uint16_t> withHand, without;
};

TEST(HandFrame, TheHandIsDrawnWhereThePointerIs) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-hand-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  HandShots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.withHand.empty()) << "no renderer";
  ASSERT_TRUE(shot.hadHand) << "the local interface has no hand";
  EXPECT_TRUE(shot.localHandAnswered) << "GPlayer::GetLocalHand is not the local interface's hand";
  EXPECT_EQ(shot.state, kHandNormal);
  EXPECT_EQ(shot.bones, 6) << shot.error;
  // The empty hand reaches down the pointer's ray: on screen it is where the
  // pointer is.
  EXPECT_NEAR(shot.handX, shot.pointerX, 3);
  EXPECT_NEAR(shot.handY, shot.pointerY, 3);

  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    std::FILE* f = std::fopen(keep, "wb");
    if (f != nullptr) {
      std::fprintf(f, "P6\n%d %d\n255\n", shot.width, shot.height);
      for (uint16_t p : shot.withHand) {
        const Rgb c = Widen565(p);
        const unsigned char bytes[3] = {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                        static_cast<unsigned char>(c.b)};
        std::fwrite(bytes, 1, 3, f);
      }
      std::fclose(f);
    }
  }
  auto differs = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
    return shot.withHand[i] != shot.without[i];
  };
  // Round the pointer the hand's skin: warm, red above green above blue.
  int changed = 0, skin = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = shot.pointerX + dx, y = shot.pointerY + dy;
      if (!differs(x, y)) continue;
      ++changed;
      const Rgb c = Widen565(shot.withHand[static_cast<std::size_t>(y) * shot.width + x]);
      skin += c.r > c.g && c.g > c.b && c.r > 80;
    }
  EXPECT_GE(changed, 40) << "the hand covers the pointer";
  EXPECT_GE(skin, changed * 3 / 4);
  // Far from the pointer the pictures are the same.
  long far = 0, farChanged = 0;
  for (int y = 0; y < shot.height; y += 2)
    for (int x = 0; x < shot.width; x += 2) {
      if (std::abs(x - shot.pointerX) < shot.width / 5 && std::abs(y - shot.pointerY) < shot.height / 4) continue;
      ++far;
      farChanged += differs(x, y);
    }
  EXPECT_LE(farChanged, far / 200 + 1);
}

}  // namespace
