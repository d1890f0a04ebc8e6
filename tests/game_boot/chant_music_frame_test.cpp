// The chants of the default world: "veldmark -NEWGAME" on the world our
// tools write, drawn headless. First player one's creature dances, leading
// a few villagers of the first town, the camera held low beside it: the
// director picks the dancing villagers' tribe's chant. Then a few villagers
// join the town's worship site's dance and the camera is held low beside the
// site's totem: the chant of the site's tribe (the large one past eight
// worshippers). Each beats the town music, streams in 3-D and is reported
// playing by the audio library's player. At last the camera rises far above
// the site and the chant gives way.
#include <gtest/gtest.h>

#include <chrono>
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
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/dances/dance.h"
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
constexpr int kDancers = 3;
constexpr int kSubActionDance = 23;
enum Stage { kDanceStage, kWorshipStage, kHighStage, kDone };

bool Streaming(GAudio& audio, int32_t type) {
  TW_AudioSystem* sys = audio.System();
  TW_MusicInfo* slot = audio.MusicBank(type) != nullptr ? sys->TWMusicGetInfo(audio.MusicBank(type)) : nullptr;
  return slot != nullptr && sys->TWMusicGetStatus(slot) != 0 && slot->starting == 0;
}

// What a chant's stream was when it was first heard.
struct Heard {
  int32_t type = 0, expected = -1;
  bool in3D = false;
  uint32_t volume = 0;
};

class ChantWatch : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;                                // a turn a frame
    // Never hang (the last stage's wait is bounded by the clock).
    if (++frames > 1500 && stage != kHighStage) TWWin::RequestClose();
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn || stage == kDone) return;
    town = state.people.FindTown(1);
    if (town == nullptr || town->worshipSite == nullptr) return;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    if (stage == kDanceStage) {
      // Player one's creature dances, leading a few villagers of the town
      // who are not worshipping.
      creature = state.players[0].creature;
      if (creature == nullptr) return;
      if (dance == nullptr) {
        dance = Dance::Create(creature->position);
        if (dance == nullptr) return;
        DanceGroup* ring = dance->Group(0);
        ring->capacity = kDancers;
        ring->kind = 0;
        dance->fixedGroups.push_back(ring);
        dance->groupCount = 1;  // as a dance file's time line names its groups
        for (Villager* v : town->Villagers())
          if (dance->participants < kDancers && v->IsActive() != 0 && v->group == nullptr) dance->TryJoin(v);
        creature->danceGroup = dance;
      }
      // Its agenda's one step is the dance, under way.
      CreatureSubAction step;
      step.kind = kSubActionDance;
      step.integer = 30000;
      creature->agenda.Clear();
      creature->agenda.Add(step);
      creature->agenda.part = 1;
      creature->agenda.startPending = 0;
      creature->position.ToWorld(&at);
    } else {
      if (site == nullptr) {
        // The creature's dance is over; the town worships as if its worship
        // level were raised all the way: a few of its villagers join the
        // site's dance.
        creature->agenda.Clear();
        town->worshipLevel = 1.0f;
        int joined = 0;
        for (Villager* v : town->Villagers())
          if (joined < kWorshippers && v->IsActive() != 0 && v->group == nullptr) joined += v->JoinWorshipGroup();
        if (town->worshipSite->GetDancerCount() == 0 || town->worshipSite->worshippers.empty()) return;
        site = town->worshipSite;
      }
      site->GetTotemPos().ToWorld(&at);
    }
    // Beside it, a little above its ground; at last high above the site.
    const TW3DVector look{at.x, at.y, at.z};
    const TW3DVector eye{at.x + 10.0f, at.y + (stage == kHighStage ? 600.0f : 15.0f), at.z - 20.0f};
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
    const MusicSituation s = game.gameAudio.Situation();
    if (stage == kDanceStage && dance != nullptr && s.dance) {
      Villager* other = static_cast<Villager*>(dance->FindOtherParticipant(creature));
      if (Hear(*audio, ChantMusicType(s.danceTribe, s.danceCount), &danced))
        danced.expected = ChantMusicType(other->Kind()->Tribe(), dance->participants);
    } else if (stage == kWorshipStage && site != nullptr && s.worship) {
      if (Hear(*audio, ChantMusicType(s.worshipTribe, s.worshipCount), &worshipped))
        worshipped.expected = ChantMusicType(site->tribe, static_cast<int32_t>(site->worshippers.size()));
    } else if (stage == kHighStage && !s.worship && !s.dance) {
      // Far above the site: no chant is told, and its stream ends. The
      // audio library's music thread fades and drains the stream in real
      // time, so the wait is bounded by the clock, not by frames: a quiet
      // machine draws many frames before the stream has drained.
      const auto now = std::chrono::steady_clock::now();
      if (highFrames++ == 0) highSince = now;
      if (Streaming(*audio, worshipped.type) && now - highSince < std::chrono::seconds(30)) return;
      stoppedWhenHigh = !Streaming(*audio, worshipped.type);
      stage = kDone;
      TWWin::RequestClose();
    }
  }

  // The chant asked for, once it streams: its slot's form, and the next stage.
  bool Hear(GAudio& audio, int32_t type, Heard* out) {
    if (!Streaming(audio, type)) return false;
    TW_MusicInfo* slot = audio.System()->TWMusicGetInfo(audio.MusicBank(type));
    out->type = type;
    out->in3D = slot->use_3d != 0;
    out->volume = slot->target_volume;
    stage = static_cast<Stage>(stage + 1);
    return true;
  }

  int frames = 0, highFrames = 0;
  std::chrono::steady_clock::time_point highSince{};
  Stage stage = kDanceStage;
  bool noAudio = false, stoppedWhenHigh = false;
  Town* town = nullptr;
  Creature* creature = nullptr;
  Dance* dance = nullptr;
  WorshipSite* site = nullptr;
  Heard danced, worshipped;
};

TEST(ChantMusicFrame, TheDanceAndWorshipChantsPlayByTheirDancersAndEndFarAbove) {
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
  ASSERT_NE(watch.creature, nullptr) << "player one has no creature";
  ASSERT_NE(watch.dance, nullptr) << "the creature's dance was not made";
  // The stages each chant was heard in, and how.
  ASSERT_GE(watch.stage, kWorshipStage) << "no dance chant played in " << watch.frames << " frames";
  EXPECT_EQ(watch.danced.type, watch.danced.expected) << MusicTypeName(watch.danced.type);
  EXPECT_TRUE(watch.danced.in3D) << "the dance chant is heard at the creature";
  EXPECT_EQ(watch.danced.volume, 127u);
  ASSERT_NE(watch.site, nullptr) << "nobody joined the first town's worship dance";
  ASSERT_GE(watch.stage, kHighStage) << "no worship chant played in " << watch.frames << " frames";
  EXPECT_EQ(watch.worshipped.type, watch.worshipped.expected) << MusicTypeName(watch.worshipped.type);
  EXPECT_TRUE(watch.worshipped.in3D) << "the worship chant is heard at the totem";
  EXPECT_EQ(watch.worshipped.volume, 127u);
  ASSERT_EQ(watch.stage, kDone) << "the camera never left the chant";
  EXPECT_TRUE(watch.stoppedWhenHigh) << "the chant went on far above the site";
}

}  // namespace
