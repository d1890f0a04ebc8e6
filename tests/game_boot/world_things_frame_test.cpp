// The default world's things on screen: "veldmark -NEWGAME" on the world
// our tools write, headless, 100 turns, then two frames of the same moment
// from a fixed view over the ring of standing stones the land's set-up file
// places: one as the game draws it, one with the things' display pass
// switched off. The things must change the picture where they stand (in
// their own colours) and nowhere else.
//
// The set-up files cannot place towns yet (no town, abode or villager is
// made), so the stones, dead trees, rocks and the camp's crates, logs and
// pots are what the island shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/object.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 100;

// Where a thing stands in the world, on its ground.
TW3DVector Ground(const Object& o) {
  return {static_cast<float>(o.position.x) / 6553.6f, TW3DLandscape::GetHeight(o.position.x, o.position.z),
          static_cast<float>(o.position.z) / 6553.6f};
}

class TwoFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!frozen) g_now += 100;  // a turn a frame, until the two pictures
    ++frames;
    if (frames > 5000) TWWin::RequestClose();  // never hang
    // Looking north over the ring of stones from 60 units south and 45 up.
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 45.0f, centre.z - 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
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
    std::vector<uint16_t>& out = phase == 0 ? withThings : without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (phase == 0) {
      turn = game.State().data.gameTurn;
      engineObjects = ObjectDisplay::EngineObjectCount();
      // Where each placed thing stands on the screen.
      for (const auto& placed : game.State().setupWorld.Placed()) {
        Object* o = placed->object;
        Spot s;
        s.stone = o->AsFixed() != nullptr;
        TW3DVector at = Ground(*o);
        at.y += 1.5f;  // inside the thing, not at its foot
        float depth = 0;
        s.onScreen = TW3DCamera::ProjectToScreen(at, &s.x, &s.y, &depth) != 0 && s.x >= 4 && s.y >= 4 &&
                     s.x < width - 4 && s.y < height - 4 && depth > 0;
        spots.push_back(s);
      }
      // The same moment again without the things.
      frozen = true;
      Landscape::SetObjectDisplayUpdate(nullptr);
      phase = 1;
      return;
    }
    Landscape::SetObjectDisplayUpdate(&ObjectDisplay::Update);
    phase = 2;
    TWWin::RequestClose();
  }

  struct Spot {
    int32_t x = 0, y = 0;
    bool onScreen = false, stone = false;
  };
  int frames = 0, phase = 0;
  bool frozen = false;
  int32_t turn = 0, engineObjects = 0;
  int width = 0, height = 0;
  std::vector<uint16_t> withThings, without;
  std::vector<Spot> spots;
};

TEST(WorldThingsFrame, NewGameDrawsThePlacedThingsWhereTheyStand) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-things-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  TwoFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.withThings.empty()) << "no renderer";
  ASSERT_EQ(shot.without.size(), shot.withThings.size());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) testsupport::WritePpm(keep, shot.width, shot.height, shot.withThings);
  EXPECT_GE(shot.turn, kTurns);
  // The land's set-up file places 67 things (21 of them living trees, in
  // the grove and the Norse woodlot; 4 dead trees among the rest) and
  // three villages of 8, 4 and 5 buildings (the first's windmill by its
  // field and the second's football pitch among them) and 6, 4 and 3
  // villagers (each with its field, the first with its nursery and fish
  // farm), player one's temple
  // (its heart and creature pen) and its creature, player two's temple (its
  // heart: the land gives player two no pen), and four flocks of 4
  // pigs, 3 cows, 5 sheep and 4 doves, and three pieces of scenery by the
  // camp (two features and a gate); each has its engine object.
  EXPECT_EQ(shot.spots.size(), 124u);
  EXPECT_GT(shot.engineObjects, 0);

  auto at = [&](const std::vector<uint16_t>& px, int x, int y) {
    return Widen565(px[static_cast<std::size_t>(y) * shot.width + x]);
  };
  auto differs = [&](int x, int y) {
    return shot.withThings[static_cast<std::size_t>(y) * shot.width + x] !=
           shot.without[static_cast<std::size_t>(y) * shot.width + x];
  };
  // Every stone on screen covers the pixels round its middle, in stone grey
  // (its channels close together, never the land's green or the sky's blue).
  int stonesSeen = 0;
  for (const TwoFrames::Spot& s : shot.spots) {
    if (!s.onScreen || !s.stone) continue;
    int changed = 0, grey = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        if (!differs(s.x + dx, s.y + dy)) continue;
        ++changed;
        const Rgb c = at(shot.withThings, s.x + dx, s.y + dy);
        grey += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 48 && c.r + c.g + c.b > 90;
      }
    EXPECT_GE(changed, 20) << "thing at " << s.x << "," << s.y;
    EXPECT_GE(grey, changed * 3 / 4) << "thing at " << s.x << "," << s.y;
    ++stonesSeen;
  }
  EXPECT_GE(stonesSeen, 6) << "the ring's stones are in view";
  // Away from every thing's place the two pictures are the same.
  long far = 0, farChanged = 0;
  for (int y = 0; y < shot.height; y += 2)
    for (int x = 0; x < shot.width; x += 2) {
      bool near = false;
      for (const TwoFrames::Spot& s : shot.spots)
        near = near || (s.onScreen && std::abs(s.x - x) < shot.width / 6 && std::abs(s.y - y) < shot.height / 4);
      if (near) continue;
      ++far;
      farChanged += differs(x, y);
    }
  std::printf("stones seen %d; far pixels %ld, changed %ld\n", stonesSeen, far, farChanged);
  EXPECT_LE(farChanged, far / 100 + 1);
}

}  // namespace
