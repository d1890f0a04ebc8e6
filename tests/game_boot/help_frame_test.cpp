// The help in the frame: "veldmark -NEWGAME" on the world our tools write;
// after 20 turns the clock stops and three pictures are taken. First the
// land alone; then with a script's dialogue open, widescreen on at once and
// the good spirit's line spoken: black letterbox bars of the help's height
// at the top and bottom, the line in the good spirit's colour inside the
// help's text rectangle above the bottom bar, and the spirit, its body the
// skinned figure its adviser file embeds, speaking in its colour at its
// place a quarter of the screen in from the left, our eye picture's iris
// over its eye balls and our glow sheet's white brightening the land about
// it; then, the dialogue closed
// and the frames run on, the bars, the line and the spirit are gone.
// The engine's clock is the test's too, 50 ms a frame, so the help's frames
// (its fades, the spirit's puff and drift) run alike however slowly the
// machine draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/advisereffects.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/help_frame_run.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 20;
constexpr uint32_t kTask = 77;
constexpr int32_t kGoodLine = 3000;

class HelpFrames : public testsupport::TestClockFrames {
 public:
  void OnFrame(GGame& game) override {
    // The frozen game clock stops the turns; the frames go on with time.
    StepClocks();
    if (game.State().data.gameTurn < kTurns) return;
    frozen = true;
    GameHelpSystem& help = game.help;
    if (phase == 1 && !opened) {
      opened = help.OpenDialogue(kTask);
      help.SetWidescreen(true, kTask);
      help.ResetWidescreenTransition();
      help.GetSpirit(1)->Appear(true);
      help.RunText(kGoodLine, 0, 0);
      settled = 0;
    }
    if (phase == 2 && !closed) {
      help.CloseDialogue(kTask);
      closed = true;
      settled = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (phase == 3 || !frozen) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 3;
      TWWin::RequestClose();
      return;
    }
    // Phase 1 is taken 0.6 s after the spirit appeared: faded in whole (3 a
    // second), the line slid in, and still inside its puff's second, in
    // which it keeps the place it appeared at (it drifts from there after).
    if (++settled < (phase == 2 ? 40 : 12)) return;
    if (phase == 1) {
      bars = TW3DCamera::GetLetterboxHeight();
      hasText = game.help.HasText();
      rect = game.help.Text()->Rect();
      game.help.Control()->ScreenPoint(0, &spiritX, &spiritY);
      bodyDrawn = game.helpSurroundings.Body(0).Loaded();
      // Where its eyes and glow stood in this frame.
      const HelpDude& dude = game.help.Control()->Dude(0);
      glowShown = AdviserGlowRect(dude, glow);
      for (int32_t eye = 0; eye < 2; ++eye) {
        TW3DVector middle{}, axes[3];
        if (!game.helpSurroundings.Body(0).EyeBall(dude, eye, &middle, axes)) continue;
        const TW3DVector side{middle.x + axes[0].x * 0.034f, middle.y + axes[0].y * 0.034f,
                              middle.z + axes[0].z * 0.034f};
        float sx = 0.0f, sy = 0.0f, depth = 0.0f;
        if (TW3DCamera::ProjectToScreenF(middle, &eyes[eye][0], &eyes[eye][1], &depth) == 0 ||
            TW3DCamera::ProjectToScreenF(side, &sx, &sy, &depth) == 0)
          continue;
        eyes[eye][2] = std::hypot(sx - eyes[eye][0], sy - eyes[eye][1]);
      }
      speaking = game.help.Control()->HasLine(0) || game.help.Control()->IsSpeakingOrJustSpoke(0);
    }
    if (phase == 2) {
      goneBars = TW3DCamera::GetLetterboxHeight();
      spiritAway = game.help.Control()->IsAway(0);
    }
    device->ReadBackTarget();
    testsupport::ReadBackFrame(&pictures[phase], &width, &height);
    settled = 0;
    if (++phase == 3) TWWin::RequestClose();
  }

  Rgb At(int picture, int x, int y) const { return pictures[picture][static_cast<std::size_t>(y) * width + x]; }
  // Pixels of rows top..bottom (from column `left`) that are not black.
  long Lit(int picture, int top, int bottom, int left = 0) const {
    long n = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
      for (int x = std::max(0, left); x < width; ++x) {
        const Rgb c = At(picture, x, y);
        n += c.r + c.g + c.b > 24 ? 1 : 0;
      }
    return n;
  }
  // Pixels of the box close to the good spirit's colour (183, 235, 235).
  long GoodColoured(int picture, int left, int top, int right, int bottom) const {
    long n = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(width, right); ++x) {
        const Rgb c = At(picture, x, y);
        n += c.g > 200 && c.b > 200 && c.r > 150 && c.r < c.g - 20 ? 1 : 0;
      }
    return n;
  }

  // Pixels of the box that are our eye picture's iris blue (58, 120, 200)
  // in the picture, not in the first.
  long IrisBlue(int picture, int left, int top, int right, int bottom) const {
    const auto blue = [](const Rgb& c) { return c.b > c.r + 80 && c.b > c.g + 40; };
    long n = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(width, right); ++x)
        n += blue(At(picture, x, y)) && !blue(At(0, x, y)) ? 1 : 0;
    return n;
  }
  // Pixels of the box over which the picture lays a see-through white on
  // the first (each channel the same share of the way to white, between a
  // twentieth and 0.85): a white glow, not the spirit's colour nor an opaque
  // white.
  long WhiteLaid(int picture, int left, int top, int right, int bottom) const {
    long n = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(width, right); ++x) {
        const Rgb c = At(picture, x, y), before = At(0, x, y);
        if (std::max({before.r, before.g, before.b}) > 225) continue;
        const float shares[3] = {static_cast<float>(c.r - before.r) / static_cast<float>(255 - before.r),
                                 static_cast<float>(c.g - before.g) / static_cast<float>(255 - before.g),
                                 static_cast<float>(c.b - before.b) / static_cast<float>(255 - before.b)};
        const float low = std::min({shares[0], shares[1], shares[2]}), high = std::max({shares[0], shares[1], shares[2]});
        n += low > 0.05f && high < 0.85f && high - low < 0.1f ? 1 : 0;
      }
    return n;
  }

  int phase = 0, settled = 0, width = 0, height = 0;
  bool glowShown = false;
  int32_t glow[4] = {};
  float eyes[2][3] = {};  // per eye: its middle (pixels) and half side
  bool opened = false, closed = false, hasText = false, spiritAway = false;
  bool bodyDrawn = false, speaking = false;
  int32_t bars = 0, goneBars = -1;
  HelpRect rect;
  float spiritX = 0.0f, spiritY = 0.0f;
  std::vector<Rgb> pictures[3];
};

TEST(HelpFrame, LetterboxBarsTheSpiritsLineAndTheSpiritComeAndGo) {
  HelpFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGameOnTestClocks(&shot, "veldmark-help-frame"));

  ASSERT_EQ(shot.phase, 3) << "no three pictures (" << shot.frames << " frames)";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    for (int i = 0; i < 3; ++i) {
      std::vector<uint16_t> px;
      for (const Rgb& c : shot.pictures[i])
        px.push_back(static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)));
      testsupport::WritePpm(std::string(keep) + ".help." + std::to_string(i) + ".ppm", shot.width, shot.height, px);
    }
  }
  ASSERT_TRUE(shot.opened) << "the dialogue opened";
  ASSERT_TRUE(shot.hasText);
  // The bars: the help's letterbox height, black across the screen.
  const int32_t want = GameHelpSystem::LetterboxHeight(shot.width, shot.height, 1.0f);
  ASSERT_GT(want, 0);
  EXPECT_EQ(shot.bars, want);
  // (The deferred complex objects, drawn after the bars, glow: the one at
  // the pointer, which the test leaves in the top left corner, shows over
  // the bar's first columns.)
  EXPECT_EQ(shot.Lit(1, 0, want, 64), 0) << "the top bar is black";
  EXPECT_EQ(shot.Lit(1, shot.height - want, shot.height), 0) << "the bottom bar is black";
  EXPECT_GT(shot.Lit(0, 0, want), shot.width * want / 4) << "the land shows there without the help";
  EXPECT_GT(shot.Lit(1, want + 2, want + 40), 0) << "the picture goes on below the top bar";
  // The line in the good spirit's colour inside the text rectangle above the bottom bar.
  EXPECT_LT(shot.rect.bottom, shot.height - want);
  const long ink = shot.GoodColoured(1, 0, shot.rect.top, shot.width, shot.rect.bottom + 1);
  EXPECT_GT(ink, 30) << "the spirit's line";
  EXPECT_LT(shot.GoodColoured(0, 0, shot.rect.top, shot.width, shot.rect.bottom + 1), ink / 10);
  // The spirit in its place.
  EXPECT_FLOAT_EQ(shot.spiritX, static_cast<float>(shot.width) / 4.0f);
  const int sx = static_cast<int>(shot.spiritX), sy = static_cast<int>(shot.spiritY);
  EXPECT_TRUE(shot.bodyDrawn) << "the adviser file's embedded body";
  EXPECT_TRUE(shot.speaking) << "the spirit speaks its line";
  EXPECT_GT(shot.GoodColoured(1, sx - 8, sy - 8, sx + 8, sy + 8), 150) << "the spirit stands at its place";
  // Its eyes: our eye picture's iris over its eye balls, in its head
  // above its middle (the lids may lie half over them).
  long iris = 0;
  for (int eye = 0; eye < 2; ++eye) {
    SCOPED_TRACE(eye);
    const int ex = static_cast<int>(shot.eyes[eye][0]), ey = static_cast<int>(shot.eyes[eye][1]);
    const int r = static_cast<int>(std::ceil(shot.eyes[eye][2]));
    ASSERT_GE(r, 2) << "the eye ball placed";
    EXPECT_LT(shot.eyes[eye][1], shot.spiritY) << "in the head";
    iris += shot.IrisBlue(1, ex - r, ey - r, ex + r + 1, ey + r + 1);
    EXPECT_EQ(shot.IrisBlue(2, ex - r, ey - r, ex + r + 1, ey + r + 1), 0) << "gone with the spirit";
  }
  EXPECT_GE(iris, 3) << "the iris";
  // Its glow: our glow sheet's see-through white about it over the land.
  ASSERT_TRUE(shot.glowShown);
  const long glowing = shot.WhiteLaid(1, shot.glow[0], shot.glow[1], shot.glow[2], shot.glow[3]);
  EXPECT_GT(glowing, 45) << "the glow (the figure and its puff alone lay some 25)";
  EXPECT_LT(shot.WhiteLaid(2, shot.glow[0], shot.glow[1], shot.glow[2], shot.glow[3]), glowing / 5 + 1)
      << "gone with the spirit";
  // Dismissed: no bars, no line, no spirit.
  EXPECT_EQ(shot.goneBars, 0);
  EXPECT_TRUE(shot.spiritAway);
  EXPECT_GT(shot.Lit(2, 0, want), shot.width * want / 4) << "the top bar is gone";
  EXPECT_LT(shot.GoodColoured(2, sx - 8, sy - 8, sx + 8, sy + 8), 10) << "the spirit is gone";
  EXPECT_LT(shot.GoodColoured(2, 0, shot.rect.top, shot.width, shot.rect.bottom + 1), ink / 10) << "the line is gone";
}

}  // namespace
