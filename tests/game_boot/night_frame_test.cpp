// A day and a night of the running game: "veldmark -NEWGAME" on the world our
// tools write, headless, the hour set round the clock every three hours and
// the frame drawn from two fixed views each time: up at the sky over the sea
// to the east (where the moon stands at night) and down on player one's
// village. The sky darkens at night, the moon shows there (lit by its phase:
// full shows far more of it than new), and the village's windows glow at
// night only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "game/core/balance/gamedate.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sky/sky.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

// Dates the moon is full and new on (whole days after its reference day).
int64_t g_moonDate = 0;
int64_t MoonDate() { return g_moonDate; }
constexpr int64_t kFullMoon = 10962LL * 86400;
constexpr int64_t kNewMoon = (10962LL + 15) * 86400;

constexpr int kFirstTurn = 20;
constexpr int kSettleFrames = 12;  // the dome's textures follow over eight frames

enum ViewKind { kSky, kVillage };
struct Shot {
  float hour;
  ViewKind view;
  int64_t moonDate;
};
std::vector<Shot> Shots() {
  std::vector<Shot> out;
  for (int h = 0; h < 24; h += 3) {
    out.push_back({static_cast<float>(h), kSky, kFullMoon});
    out.push_back({static_cast<float>(h), kVillage, kFullMoon});
  }
  out.push_back({0.0f, kSky, kNewMoon});
  return out;
}

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

struct Picture {
  Shot shot{};
  std::vector<Rgb> pixels;
  int moonX = -1, moonY = -1;  // where the moon projects, when it does
};

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class NightFrames : public testsupport::FrameTestObserver {
 public:
  NightFrames() : shots(Shots()) {}

  void Aim() const {
    const Shot& s = shots[std::min(index, shots.size() - 1)];
    TW3DVector eye, look;
    if (s.view == kSky) {
      // High over the village, looking east and a little up: the moon's
      // place at night, above the sea's horizon.
      eye = {2200.0f, 700.0f, 2240.0f};
      look = {3200.0f, 850.0f, 2240.0f};
    } else {
      look = {2375.0f, GroundAt(2375.0f, 2240.0f), 2240.0f};
      eye = {2380.0f, look.y + 55.0f, 2150.0f};
    }
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 8000) TWWin::RequestClose();  // never hang
    if (index >= shots.size() || game.State().data.gameTurn < kFirstTurn) return;
    const Shot& s = shots[index];
    // The hour held where the shot wants it; the moon's date changed the
    // moment the shot begins (its cached date read again).
    SetTimeOfDay(s.hour);
    if (g_moonDate != s.moonDate) {
      g_moonDate = s.moonDate;
      TW3DSky::SetDateSource(&MoonDate);
      TW3DSky::State().clockSeconds = 0;
    }
    Aim();
  }

  void OnFrameDrawn(GGame& game) override {
    if (index >= shots.size() || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      index = shots.size();
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    device->ReadBackTarget();
    Picture pic;
    pic.shot = shots[index];
    testsupport::ReadBackFrame(&pic.pixels, &width, &height);
    std::int32_t mx = 0, my = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen(TW3DSky::State().moonPosition, &mx, &my, &depth) == 2) {
      pic.moonX = mx;
      pic.moonY = my;
    }
    pictures.push_back(std::move(pic));
    if (++index == shots.size()) TWWin::RequestClose();
  }

  std::vector<Shot> shots;
  std::vector<Picture> pictures;
  std::size_t index = 0;
  int frames = 0, settled = 0, width = 0, height = 0;
};

// The mean brightness of the top third of the picture (the sky).
int SkyLuma(const Picture& pic, int width, int height) {
  long sum = 0, n = 0;
  for (int y = 0; y < height / 3; ++y)
    for (int x = 0; x < width; ++x, ++n) sum += Luma(pic.pixels[static_cast<std::size_t>(y) * width + x]);
  return n > 0 ? static_cast<int>(sum / n) : 0;
}

// Pixels round the moon's place brighter than the sky beside it.
int MoonPixels(const Picture& pic, int width, int height) {
  if (pic.moonX < 0) return 0;
  const int background = SkyLuma(pic, width, height);
  int n = 0;
  for (int y = std::max(0, pic.moonY - 30); y < std::min(height, pic.moonY + 30); ++y)
    for (int x = std::max(0, pic.moonX - 30); x < std::min(width, pic.moonX + 30); ++x)
      n += Luma(pic.pixels[static_cast<std::size_t>(y) * width + x]) > background + 60;
  return n;
}

// Lit windows: pixels far brighter than the picture around them (three
// times its median brightness, and bright in themselves).
int GlowPixels(const Picture& pic) {
  std::vector<int> lumas;
  lumas.reserve(pic.pixels.size());
  for (const Rgb& c : pic.pixels) lumas.push_back(Luma(c));
  std::vector<int> sorted = lumas;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const int median = sorted[sorted.size() / 2];
  int n = 0;
  for (int l : lumas) n += l >= 100 && l > 3 * median;
  return n;
}

TEST(NightFrame, TheSkyDarkensTheMoonShowsAtItsPhaseAndWindowsGlowAtNightOnly) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-night-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  NightFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TW3DSky::SetDateSource(nullptr);

  ASSERT_EQ(shot.pictures.size(), shot.shots.size()) << "not every shot drawn (" << shot.frames << " frames)";
  const int w = shot.width, h = shot.height;
  const Picture* noonSky = nullptr;
  const Picture* midnightSky = nullptr;
  const Picture* newMoonSky = nullptr;
  int nightGlow = 0, dayGlowMost = 0;
  for (const Picture& pic : shot.pictures) {
    const bool night = pic.shot.hour < 1.0f;  // the default day's night: past 22.9 and before 1.1
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + ".night." + std::to_string(static_cast<int>(pic.shot.hour)) +
                   (pic.shot.view == kSky ? ".sky" : ".village") + (pic.shot.moonDate == kNewMoon ? ".new" : "") + ".ppm",
               w, h, pic.pixels);
    if (pic.shot.view == kSky) {
      std::printf("%5.1f sky: luma %d, moon %d\n", pic.shot.hour, SkyLuma(pic, w, h), MoonPixels(pic, w, h));
      if (pic.shot.moonDate == kNewMoon) newMoonSky = &pic;
      else if (pic.shot.hour == 12.0f) noonSky = &pic;
      else if (pic.shot.hour == 0.0f) midnightSky = &pic;
      continue;
    }
    const int glow = GlowPixels(pic);
    std::printf("%5.1f village: glow %d\n", pic.shot.hour, glow);
    if (night) nightGlow = glow;
    else dayGlowMost = std::max(dayGlowMost, glow);
  }
  ASSERT_TRUE(noonSky != nullptr && midnightSky != nullptr && newMoonSky != nullptr);
  // The sky darkens: midnight's far below noon's.
  EXPECT_LT(SkyLuma(*midnightSky, w, h) + 60, SkyLuma(*noonSky, w, h));
  // The moon: seen at midnight, full showing far more than new.
  const int full = MoonPixels(*midnightSky, w, h), none = MoonPixels(*newMoonSky, w, h);
  EXPECT_GE(full, 40);
  EXPECT_GT(full, 3 * none + 10);
  // The windows: lit at midnight, never by day.
  EXPECT_GE(nightGlow, 20);
  EXPECT_GT(nightGlow, 4 * dayGlowMost + 10);
}

}  // namespace
