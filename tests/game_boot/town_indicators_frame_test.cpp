// What a town and its worship site show over them: "veldmark -NEWGAME" on
// the world our tools write, headless; after 20 turns the land is paused
// (the frames go on) and the pictures are taken in pairs that differ in one
// value only. By player one's worship site's totem: its three needs held
// high, then at nothing (the indicators stand beside the totem, then none is
// drawn); its prayer reserve full, then empty (the prayer ring round the
// dance filled, then not). By player one's town's storage pit: every desire
// flag wanted at full, then at nothing (the flags climb their poles, then
// are hidden).
#include <gtest/gtest.h>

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
#include "game/world/display/citadelheartdisplay.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/abode.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/effect_textures.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 20;
// The fills ease over a second; a thing newly drawn brightens to the
// ground's light by a sixteenth of the frame time a frame (6 s at 40 ms).
constexpr int kSettleFrames = 180;

struct Phase {
  bool atPit;
  float needs;    // the site's three needs
  bool reserve;   // the site's reserve full (else empty)
  float flags;    // every flag's wanted value
};
const Phase kPhases[] = {
    {false, 0.9f, true, 0.0f}, {false, 0.0f, true, 0.0f}, {false, 0.0f, false, 0.0f},
    {true, 0.0f, false, 1.0f}, {true, 0.0f, false, 0.0f},
};
constexpr int kPhaseCount = static_cast<int>(std::size(kPhases));

class IndicatorFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 40;
    if (++frames > 9000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns || phase >= kPhaseCount) return;
    if (site == nullptr) {
      if (Citadel* temple = game.State().temples.Of(0))
        for (WorshipSite* s : temple->worshipSites)
          if (site == nullptr && s != nullptr && s->needs != nullptr && s->totem != nullptr) site = s;
      for (Town* t : game.State().people.towns)
        if (town == nullptr && t->OwnerNumber() == 0 && t->GetStoragePit() != nullptr) town = t;
      if (site == nullptr || town == nullptr) {
        phase = kPhaseCount;
        TWWin::RequestClose();
        return;
      }
      game.SetPaused(true);
    }
    // The values the turns would set, held (no turn runs while paused).
    const Phase& p = kPhases[phase];
    for (ShowNeedsVisuals* v : site->needs->visuals)
      if (v != nullptr) v->SetValue(p.needs);
    site->prayerReserve = p.reserve ? site->GetMaxReserve() : 0.0f;
    for (TownDesireFlags* f : town->desireFlags)
      if (f != nullptr) f->wanted = p.flags;
    TW3DVector at;
    if (p.atPit) town->GetStoragePit()->position.ToWorld(&at);
    else site->totem->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 3.0f, at.z};
    const TW3DVector eye{at.x + 8.0f, at.y + 14.0f, at.z - 24.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame&) override {
    if (site == nullptr || phase >= kPhaseCount) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = kPhaseCount;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    for (ShowNeedsVisuals* v : site->needs->visuals) needsDrawn[phase] += v != nullptr && v->drawnSize > 0.0f ? 1 : 0;
    for (TownDesireFlags* f : town->desireFlags) flagsDrawn[phase] += f != nullptr && f->DrawnSize() > 0.0f ? 1 : 0;
    heartsWithExtras[phase] = CitadelHeartDisplay::HeartsWithExtras();
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* px = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = pictures[phase];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(px + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (++phase == kPhaseCount) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0, width = 0, height = 0;
  WorshipSite* site = nullptr;
  Town* town = nullptr;
  int needsDrawn[kPhaseCount] = {};
  int flagsDrawn[kPhaseCount] = {};
  int heartsWithExtras[kPhaseCount] = {};
  std::vector<uint16_t> pictures[kPhaseCount];
};

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// Pixels of the box whose brightness differs by more than 40 between two
// pictures.
long Changed(const IndicatorFrames& shot, int a, int b, int left, int top, int right, int bottom) {
  long n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      n += std::abs(Luma(Widen565(shot.pictures[a][i])) - Luma(Widen565(shot.pictures[b][i]))) > 40 ? 1 : 0;
    }
  return n;
}

TEST(TownIndicatorsFrame, NeedsRingAndFlagsShowWhileTheirValuesAreUpAndGoWhenTheyFall) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-town-indicators-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The rings glow with the light sheets' stars, which come with the
  // build's effect files.
  testsupport::CopyEffectTextures(work.Path(), {"S_LightSheetStars"});

  IndicatorFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.site, nullptr) << "player one's temple has no worship site with needs";
  ASSERT_NE(shot.town, nullptr) << "player one has no town with a storage pit";
  ASSERT_EQ(shot.phase, kPhaseCount) << "not every picture taken (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.pictures[0].empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    for (int i = 0; i < kPhaseCount; ++i)
      testsupport::WritePpm(std::string(keep) + ".indicators." + std::to_string(i) + ".ppm", shot.width, shot.height,
                            shot.pictures[i]);
  const int w = shot.width, h = shot.height;
  // What changes lies in the middle of the picture; the paused land below
  // it does not change.
  struct Pair {
    const char* what;
    int a, b;
    long least;  // changed pixels at the least (the ring is a thin band seen low)
  } const pairs[] = {{"needs", 0, 1, 150}, {"ring", 1, 2, 80}, {"flags", 3, 4, 150}};
  for (const Pair& p : pairs) {
    const long middle = Changed(shot, p.a, p.b, w / 8, h / 8, w * 7 / 8, h * 3 / 4);
    const long below = Changed(shot, p.a, p.b, w / 8, h * 3 / 4 + 20, w * 7 / 8, h);
    std::printf("%s: changed %ld in the middle, %ld below\n", p.what, middle, below);
    EXPECT_GE(middle, p.least) << p.what;
    EXPECT_LE(below, middle / 10) << p.what;
  }
  EXPECT_EQ(shot.needsDrawn[0], 3) << "the three needs are drawn while high";
  EXPECT_EQ(shot.needsDrawn[1], 0) << "and none at nothing";
  EXPECT_GT(shot.flagsDrawn[3], 0) << "flags at full are drawn";
  EXPECT_EQ(shot.flagsDrawn[4], 0) << "flags at nothing are hidden";
  // The temple's heart stands by its site: drawn, it has its posts, lamps
  // and symbol.
  EXPECT_EQ(shot.heartsWithExtras[0], 1);
}

}  // namespace
