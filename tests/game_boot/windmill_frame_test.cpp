// A windmill of the default world drawn: "veldmark -NEWGAME" on the world
// our tools write, a windmill made from its abode record on open land in
// view once the clock is held, and frames of it from a fixed view to the
// south (its front). Its sails draw at the hub beside and above the tower,
// where the land showed before, and they turn: two frames whose sail angles
// differ show the sails elsewhere, and nothing else of the picture moves.
#include <gtest/gtest.h>

#include <cmath>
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
#include "game/core/balance/inforecords_town.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/abode.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 20;
// The windmill's record: past the tribes', the ruins' and the pitch's.
constexpr int32_t kWindmillRecord = 148;
// Where it stands (open land south of the ring of stones), and its hub:
// the mesh's marker 0, 8 up on the tower's front (-z).
constexpr float kX = 2600.0f, kZ = 2070.0f;
constexpr float kHubUp = 8.0f, kHubFront = -2.6f, kSailReach = 6.4f, kTowerHalf = 2.4f;

struct Frame {
  std::vector<uint16_t> pixels;
  float sailAngle = 0.0f;
};

class Shots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    if (!frozen) g_now += 100;  // a turn a frame, until the clock is held
    ++frames;
    if (frames > 3000) TWWin::RequestClose();  // never hang
    ground = TW3DLandscape::GetHeight(static_cast<int32_t>(kX * 6553.6f), static_cast<int32_t>(kZ * 6553.6f));
    const TW3DVector at{kX, ground + 6.0f, kZ};
    const TW3DVector eye{kX, ground + 10.0f, kZ - 36.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, at);
    else TW3DCamera::SetLookAt(eye, at);
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == 4) return;
    if (phase == 0) {
      if (game.State().data.gameTurn < kTurns) return;
      frozen = true;  // from here on only frames are drawn
      phase = 1;
      return;
    }
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 4;
      TWWin::RequestClose();
      return;
    }
    device->ReadBackTarget();
    Frame f = Read();
    f.sailAngle = ObjectDisplay::SailAngle();
    if (phase == 1) {
      before = std::move(f);
      // The world's tables give the record past the pitch's its own name.
      recordName = AbodeSetupName(&AbodeInfoTable()[0] + kWindmillRecord);
      if (recordName != "WINDMILL") {
        phase = 4;
        TWWin::RequestClose();
        return;
      }
      mill = CreateAbode(MapCoords(static_cast<int32_t>(kX * 6553.6f), static_cast<int32_t>(kZ * 6553.6f)),
                         &AbodeInfoTable()[kWindmillRecord], nullptr, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
      phase = mill != nullptr ? 2 : 4;
      if (mill == nullptr) TWWin::RequestClose();
      return;
    }
    if (phase == 2) {
      first = std::move(f);
      phase = 3;
      return;
    }
    // The sails look alike every quarter turn: the second frame is taken
    // once they have turned well between two of their arms.
    const float quarter = 1.5707964f;
    const float turned = std::fabs(std::remainder(f.sailAngle - first.sailAngle, quarter));
    if (turned < 0.3f) return;
    second = std::move(f);
    phase = 4;
    TWWin::RequestClose();
  }
  Frame Read() {
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    Frame f;
    f.pixels.resize(static_cast<std::size_t>(width) * height);
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) f.pixels[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    return f;
  }

  int frames = 0, phase = 0, width = 0, height = 0;
  bool frozen = false;
  float ground = 0.0f;
  Abode* mill = nullptr;
  std::string recordName;
  Frame before, first, second;
};

}  // namespace

TEST(WindmillFrame, AWindmillsSailsDrawAtItsHubAndTurn) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-windmill-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  Shots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 4) << "no frames of a turning windmill (" << shot.frames << " frames)";
  ASSERT_EQ(shot.recordName, "WINDMILL") << "the abode record past the pitch's";
  ASSERT_NE(shot.mill, nullptr) << "the windmill's record makes a windmill";
  ASSERT_FALSE(shot.second.pixels.empty()) << "no renderer";
  ASSERT_EQ(shot.first.pixels.size(), shot.before.pixels.size());
  ASSERT_EQ(shot.second.pixels.size(), shot.first.pixels.size());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) testsupport::WritePpm(keep, shot.width, shot.height, shot.first.pixels);

  // The hub and the sails' reach on the screen.
  const TW3DVector hub{kX, shot.ground + kHubUp, kZ + kHubFront};
  int32_t hx = 0, hy = 0, rx = 0, ry = 0, tx = 0, ty = 0;
  float depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreen(hub, &hx, &hy, &depth), 0);
  ASSERT_NE(TW3DCamera::ProjectToScreen({hub.x + kSailReach, hub.y, hub.z}, &rx, &ry, &depth), 0);
  ASSERT_NE(TW3DCamera::ProjectToScreen({hub.x + kTowerHalf, hub.y, hub.z}, &tx, &ty, &depth), 0);
  const int reach = std::abs(rx - hx), tower = std::abs(tx - hx);
  ASSERT_GT(reach, 20) << "the sails are big enough on the screen to count";
  auto differ = [&](const Frame& a, const Frame& b, int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
    return a.pixels[i] != b.pixels[i];
  };
  long beside = 0, besideDrawn = 0, disc = 0, discTurned = 0, far = 0, farMoved = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const int dx = x - hx, dy = y - hy;
      const long d2 = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
      if (d2 <= static_cast<long>(reach) * reach) {
        ++disc;
        discTurned += differ(shot.first, shot.second, x, y);
        // Beside the tower and its cap (wider than the tower, above it):
        // only the sails cover what the land showed there.
        if (std::abs(dx) > tower + 2 || dy < -tower - 2) {
          ++beside;
          besideDrawn += differ(shot.before, shot.first, x, y);
        }
      } else if (d2 > static_cast<long>(reach + 6) * (reach + 6)) {
        ++far;
        farMoved += differ(shot.first, shot.second, x, y);
      }
    }
  std::printf("reach %d px; beside the tower %ld of %ld drawn; the disc %ld of %ld turned; far %ld of %ld\n", reach,
              besideDrawn, beside, discTurned, disc, farMoved, far);
  EXPECT_GT(besideDrawn, beside / 20) << "the sails draw beside and above the tower";
  EXPECT_GT(discTurned, disc / 25) << "the sails turned between the frames";
  EXPECT_LE(farMoved, far / 100 + 1) << "nothing but the sails moved";
}
