// The label over the villager the player points at: "veldmark -NEWGAME" on
// the world our tools write, headless; after 20 turns the clock stops, the
// camera looks at an adult of player one's village and the pointer rests on
// it. With the pop-up text mode on, its label (name, kind, age, life and
// state, one line each; a special villager's name first) stands in a panel above it, centred over it with its
// bottom 50 pixels above the point 1.75 over the villager and four lines
// tall; with the mode off a plain villager has none. Only that panel's place
// differs between the two pictures.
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
#include "game/control/interfacecontroller.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 20;
constexpr int kSettleFrames = 4;

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class LabelFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!frozen) g_now += 100;
    if (++frames > 5000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns) return;
    if (watched == nullptr) {
      for (Town* t : game.State().people.towns)
        if (t->OwnerNumber() == 0)
          for (Villager* v : t->Villagers())
            if (watched == nullptr && v->IsChild() == 0 && dynamic_cast<SpecialVillager*>(v) == nullptr &&
                (v->villagerFlags & kVillagerInsideHome) == 0 && v->IsActive() != 0)
              watched = v;
      if (watched == nullptr) return;
      frozen = true;
    }
    watched->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 1.0f, at.z};
    const TW3DVector eye{at.x + 4.0f, at.y + 6.0f, at.z - 14.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    // The pointer on the villager's body; the mode by the phase.
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen({at.x, at.y + 0.8f, at.z}, &x, &y, &depth) != 0)
      TWWin::Mouse().SetPosition(x, y);
    if (phase == 0) game.State().flags |= kGameFlag200000;
    else game.State().flags &= ~kGameFlag200000;
  }

  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || watched == nullptr) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    if (InterfaceController* local = game.GetLocalController()) picked[phase] = local->Pick().target;
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen({at.x, at.y + 1.75f, at.z}, &x, &y, &depth);
    anchorX = x;
    anchorY = y;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<Rgb>& out = pictures[phase];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int yy = 0; yy < height; ++yy) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(yy) * back->PitchBytes());
      for (int xx = 0; xx < width; ++xx) out[static_cast<std::size_t>(yy) * width + xx] = Widen565(row[xx]);
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0, width = 0, height = 0;
  bool frozen = false;
  Villager* watched = nullptr;
  Object* picked[2] = {};
  TW3DVector at{0.0f, 0.0f, 0.0f};
  int32_t anchorX = 0, anchorY = 0;
  std::vector<Rgb> pictures[2];
};

// Pixels of the box whose brightness differs by more than 40 between the two
// pictures.
long Changed(const LabelFrames& shot, int left, int top, int right, int bottom) {
  long n = 0;
  for (int y = std::max(0, top); y < std::min(shot.height, bottom); ++y)
    for (int x = std::max(0, left); x < std::min(shot.width, right); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      n += std::abs(Luma(shot.pictures[0][i]) - Luma(shot.pictures[1][i])) > 40 ? 1 : 0;
    }
  return n;
}

TEST(LabelFrame, ThePointedVillagersPopUpTextStandsAboveItOnlyInThePopUpMode) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-label-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  LabelFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.watched, nullptr) << "no villager of player one";
  ASSERT_EQ(shot.phase, 2) << "no two pictures (" << shot.frames << " frames)";
  EXPECT_EQ(shot.picked[0], shot.watched) << "the villager is under the pointer";
  EXPECT_EQ(shot.picked[1], shot.watched);
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    for (int i = 0; i < 2; ++i) {
      std::vector<uint16_t> px;
      for (const Rgb& c : shot.pictures[i])
        px.push_back(static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)));
      testsupport::WritePpm(std::string(keep) + ".label." + std::to_string(i) + ".ppm", shot.width, shot.height, px);
    }
  }
  // The panel: four lines of 16 pixels (a plain villager has no name line)
  // and 4 of margin, its bottom 50 above the anchor, centred over it, with
  // the lines' text in the world's 3-D font. The changed pixels' box is the
  // panel's.
  const int half = shot.width / 4;
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  long inside = 0;
  for (int y = 0; y < shot.anchorY; ++y)
    for (int x = std::max(0, shot.anchorX - half); x < std::min(shot.width, shot.anchorX + half); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      if (std::abs(Luma(shot.pictures[0][i]) - Luma(shot.pictures[1][i])) <= 40) continue;
      ++inside;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // Nothing else changes: the same box's width beside it.
  const long beside = Changed(shot, shot.anchorX + half + 4, 0, shot.anchorX + 3 * half + 4, shot.anchorY);
  std::printf("changed: %ld in x %d..%d, y %d..%d (anchor %d, %d); beside %ld\n", inside, left, right, top, bottom,
              shot.anchorX, shot.anchorY, beside);
  ASSERT_GT(inside, 0) << "no label";
  EXPECT_NEAR(bottom, shot.anchorY - 50, 2) << "its bottom 50 pixels above the anchor";
  EXPECT_NEAR(bottom - top, 4 * 16 + 4, 3) << "four lines tall";
  EXPECT_NEAR((left + right) / 2, shot.anchorX, 3) << "centred over the villager";
  EXPECT_LE(beside, inside / 20);
  // The text: bright ink on the dark panel, in every line. The ink is the
  // town's player's colour, so a bright channel counts, not only white.
  for (int line = 0; line < 4; ++line) {
    long ink = 0;
    for (int y = top + 2 + line * 16; y < top + 2 + (line + 1) * 16 && y < shot.height; ++y)
      for (int x = std::max(0, left); x <= right && x < shot.width; ++x) {
        const Rgb& c = shot.pictures[0][static_cast<std::size_t>(y) * shot.width + x];
        ink += std::max({c.r, c.g, c.b}) > 180 ? 1 : 0;
      }
    EXPECT_GT(ink, 20) << "line " << line << " has text";
  }
}

}  // namespace
