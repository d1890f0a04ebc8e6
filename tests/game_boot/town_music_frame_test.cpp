// The town music of the default world: "veldmark -NEWGAME" on the world our
// tools write, drawn headless, the camera held low over player one's
// village. Every music and atmosphere bank opens, an atmosphere fades in
// about the village, and once the town music may play (after turn 20) the
// director picks the village's tribe's piece at the town volume and the
// audio library's player reports it playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/help/gaudio.h"
#include "game/help/musicdirector.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

// Player one's village and an eye a little above and south of it.
constexpr float kLookX = 2375.0f, kLookZ = 2240.0f, kEyeX = 2380.0f, kEyeZ = 2150.0f, kEyeUp = 55.0f;

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

class TownMusicWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    g_now += 100;  // a turn a frame
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    const TW3DVector look{kLookX, GroundAt(kLookX, kLookZ), kLookZ};
    const TW3DVector eye{kEyeX, look.y + kEyeUp, kEyeZ};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }
  void OnFrameDrawn(GGame& game) override {
    GAudio* audio = game.gameAudio.Manager();
    if (audio == nullptr || audio->IsWaveInstalled() == 0) {
      noAudio = true;
      TWWin::RequestClose();
      return;
    }
    if (!banksCounted) {
      banksCounted = true;
      for (int32_t t = 1; t < kMusicTypeCount; ++t)
        if (audio->MusicBank(t) == nullptr) missing += std::string(" ") + MusicTypeFile(t);
      // Every atmosphere but the first (none) has its bank.
      for (int32_t t = 1; t < kAtmosTypeCount; ++t)
        if (audio->AtmosBank(t) == nullptr) missingAtmos += " " + std::to_string(t);
    }
    for (int32_t t = 1; t < kAtmosTypeCount; ++t) loudestAtmos = std::max(loudestAtmos, audio->atmosLevels[t]);
    const int32_t type = audio->currentMusic;
    const int32_t turn = game.State().data.gameTurn;
    if (turn <= 20 || type < 4 || type >= 28) return;
    const MusicSituation s = game.gameAudio.Situation();
    expected = s.nearest.town != nullptr ? TownMusicType(s.nearest.tribe, MusicBand(audio->landAlignment)) : -1;
    TW_AudioSystem* sys = audio->System();
    TW_MusicInfo* slot = sys->TWMusicGetInfo(audio->MusicBank(type));
    if (slot == nullptr || sys->TWMusicGetStatus(slot) == 0 || slot->starting != 0) return;
    playing = type;
    volume = slot->target_volume;
    playingTurn = turn;
    TWWin::RequestClose();
  }

  int frames = 0;
  bool noAudio = false, banksCounted = false;
  std::string missing, missingAtmos;
  float loudestAtmos = 0.0f;
  int32_t playing = 0, playingTurn = 0, expected = 0;
  uint32_t volume = 0;
};

TEST(TownMusicFrame, TheVillagesPieceStartsWhenTheCameraIsByIt) {
  testsupport::TempDir dir("veldmark-town-music");
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source != nullptr ? source : ".") + "/data", dir.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  const fs::path was = fs::current_path();
  fs::current_path(dir.Path());
  ::setenv("VELDMARK_REGISTRY", (dir.Path() / "registry.txt").string().c_str(), 1);
  TownMusicWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  fs::current_path(was);
  ASSERT_FALSE(watch.noAudio) << "no wave output";
  EXPECT_EQ(watch.missing, "") << "music banks that did not open";
  EXPECT_EQ(watch.missingAtmos, "") << "atmosphere banks that did not open";
  EXPECT_GT(watch.loudestAtmos, 0.0f) << "no atmosphere faded in by the village";
  ASSERT_NE(watch.playing, 0) << "no town music played in " << watch.frames << " frames";
  // The piece of the nearest town's tribe in the land's alignment.
  EXPECT_EQ(watch.playing, watch.expected) << MusicTypeName(watch.playing);
  EXPECT_EQ(watch.volume, static_cast<uint32_t>(kMusicTownVolume));
  EXPECT_GT(watch.playingTurn, 20);
}

}  // namespace
