// The worship chant of the default world: "veldmark -NEWGAME" on the world
// our tools write, drawn headless. A few villagers of player one's first
// town join its worship site's dance and the camera is held low beside the
// site's totem: the director picks the chant of the site's tribe (the large
// one past eight worshippers) over the town music, streamed in 3-D, and the
// audio library's player reports it playing. Then the camera rises far
// above the site and the chant gives way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/state/gamestate.h"
#include "game/help/gaudio.h"
#include "game/help/musicdirector.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 25;  // the town music may play from turn 21
constexpr int kWorshippers = 4;

bool Streaming(GAudio& audio, int32_t type) {
  TW_AudioSystem* sys = audio.System();
  TW_MusicInfo* slot = audio.MusicBank(type) != nullptr ? sys->TWMusicGetInfo(audio.MusicBank(type)) : nullptr;
  return slot != nullptr && sys->TWMusicGetStatus(slot) != 0 && slot->starting == 0;
}

class ChantWatch : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;                                // a turn a frame
    if (++frames > 2500) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (site == nullptr) {
      // Player one's first town worships as if its worship level were
      // raised all the way: a few of its villagers join the site's dance.
      Town* town = state.people.FindTown(1);
      if (town == nullptr || town->worshipSite == nullptr) return;
      town->worshipLevel = 1.0f;
      int joined = 0;
      for (Villager* v : town->Villagers())
        if (joined < kWorshippers && v->IsActive() != 0) joined += v->JoinWorshipGroup();
      if (town->worshipSite->GetDancerCount() == 0 || town->worshipSite->worshippers.empty()) return;
      site = town->worshipSite;
      site->GetTotemPos().ToWorld(&totem);
    }
    // Beside the totem, a little above its ground; then high above it.
    const TW3DVector look{totem.x, totem.y, totem.z};
    const TW3DVector eye{totem.x + 10.0f, totem.y + (stage == 0 ? 15.0f : 600.0f), totem.z - 20.0f};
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
    if (site == nullptr) return;
    if (stage == 0) {
      const MusicSituation s = game.gameAudio.Situation();
      if (!s.worship) return;
      chant = ChantMusicType(s.worshipTribe, s.worshipCount);
      if (!Streaming(*audio, chant)) return;
      expected = ChantMusicType(site->tribe, static_cast<int32_t>(site->worshippers.size()));
      TW_MusicInfo* slot = audio->System()->TWMusicGetInfo(audio->MusicBank(chant));
      in3D = slot->use_3d != 0;
      volume = slot->target_volume;
      stage = 1;
      return;
    }
    // Far above the site: no chant is told, and its stream ends.
    if (game.gameAudio.Situation().worship) return;
    if (Streaming(*audio, chant) && ++highFrames < 200) return;
    stoppedWhenHigh = !Streaming(*audio, chant);
    stage = 2;
    TWWin::RequestClose();
  }

  int frames = 0, stage = 0, highFrames = 0;
  bool noAudio = false, in3D = false, stoppedWhenHigh = false;
  WorshipSite* site = nullptr;
  TW3DVector totem{0.0f, 0.0f, 0.0f};
  int32_t chant = 0, expected = -1;
  uint32_t volume = 0;
};

TEST(ChantMusicFrame, TheWorshipChantPlaysByTheTotemAndEndsFarAboveIt) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-chant-music");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ChantWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_FALSE(watch.noAudio) << "no wave output";
  ASSERT_NE(watch.site, nullptr) << "nobody joined the first town's worship dance in " << watch.frames << " frames";
  ASSERT_GE(watch.stage, 1) << "no chant played in " << watch.frames << " frames";
  EXPECT_EQ(watch.chant, watch.expected) << MusicTypeName(watch.chant);
  EXPECT_TRUE(watch.in3D) << "the chant is heard at the totem";
  EXPECT_EQ(watch.volume, 127u);
  ASSERT_EQ(watch.stage, 2) << "the camera never left the chant";
  EXPECT_TRUE(watch.stoppedWhenHigh) << "the chant went on far above the site";
}

}  // namespace
