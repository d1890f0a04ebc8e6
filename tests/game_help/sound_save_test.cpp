// The game's sound never feeds its state: the default land run with the
// sound manager playing (effects of the land's things, a sample following a
// thing, sound tags) and saved, then loaded once with sound and once without,
// goes on with the same state hashes turn by turn; the manager's music
// record comes back with the load.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/help/gamesound.h"
#include "game/help/gaudio.h"
#include "game/help/helpsystem.h"
#include "game/help/musicdirector.h"
#include "game/help/soundtag.h"
#include "game/particles/sound.h"
#include "platform/audio/mixer.h"
#include "tests/game_help/sound_fixture.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTurnsAfter = 40;

class SoundSaveTest : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
    // The library is made once a process; a later test's system is made
    // again past its corrective assertion.
    TWAssertSetAnswer(TW_ASSERT_CORRECT);
    // Every sample number the land's things name, short tones.
    soundbank::Bank game;
    for (int i = 0; i < 240; ++i) game.records.push_back(soundtest::Sample(soundtest::kRate / 10));
    std::filesystem::create_directories(work_.Path() / "audio/sfx/game");
    ASSERT_TRUE(soundbank::WriteBank((work_.Path() / "audio/sfx/game/ingame.sad").string(), game));
  }
  void TearDown() override {
    Silence();
    DefaultLandTest::TearDown();
  }
  void Sound() {
    GAudioConfig config;
    config.heapSize = 4u * 1024u * 1024u;
    config.music = false;
    audio = std::make_unique<GAudio>(&world, config);
    provider = std::make_unique<GAudioSound>(audio.get());
    game_->Context().Install(static_cast<GameSound*>(provider.get()));
    PSysSetAudioLink(provider.get());
  }
  void Silence() {
    if (provider == nullptr) return;
    game_->Context().Install(static_cast<GameSound*>(&game_->StandIns().noSound));
    PSysSetAudioLink(nullptr);
    provider.reset();
    audio.reset();
  }
  // Turns with the sound's own steps after each (its tags, its listener).
  std::vector<uint64_t> Run(int32_t turns) {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < turns; ++i) {
      RunTurns(1);
      if (audio != nullptr) {
        audio->Tags().ProcessAll(100);
        audio->UpdateListener();
      }
      hashes.push_back(ComputeSavedStateHash(*game_));
    }
    return hashes;
  }
  // Some thing of the land (the first listed).
  static GameThingWithPos* SomeThing() {
    GameThingWithPos* found = nullptr;
    ForEachListedThing(
        [](int32_t, uint32_t, GameThing* thing, void* context) {
          auto** out = static_cast<GameThingWithPos**>(context);
          if (*out == nullptr) *out = dynamic_cast<GameThingWithPos*>(thing);
        },
        &found);
    return found;
  }

  soundtest::FakeSurroundings world;
  std::unique_ptr<GAudio> audio;
  std::unique_ptr<GAudioSound> provider;
};

TEST_F(SoundSaveTest, SoundPlayingNeverChangesTheGame) {
  Sound();
  const std::vector<uint64_t> warm = Run(20);
  ASSERT_FALSE(warm.empty());
  // A sample following a thing, a loop tag on it, a thunder on its way and
  // the scripts' music record, all there when the game is saved.
  GameThingWithPos* thing = SomeThing();
  ASSERT_NE(thing, nullptr);
  audio->PlaySampleAtObject(thing, 5, 3, 0, 0, true, 1);
  SoundTagList::Args args;
  args.sample = 6;
  args.valueB = static_cast<uint32_t>(-1);
  args.follow = 1;
  audio->Tags().CreateOnThing(thing, args);
  args.delay = 1;
  audio->Tags().CreateAtPosition(TW3DVector{900, 0, 900}, args);
  audio->scriptMusic = 54;
  audio->scriptMusicPlaying = 1;
  audio->landAlignment = -0.25f;
  Run(1);
  EXPECT_GT(audio->System()->TWSampleGetPlayRequestCount(), 0u) << "the land's sounds reached the library";
  EXPECT_GT(audio->System()->TWSampleGetNumberPlaying(), 0u);

  const std::string file = (work_.Path() / "sound.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const std::vector<uint64_t> withSound = Run(kTurnsAfter);

  // Loaded with the sound still playing: the manager's record comes back.
  audio->scriptMusic = 0;
  audio->landAlignment = 0.0f;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(audio->scriptMusic, 54);
  EXPECT_EQ(audio->scriptMusicPlaying, 1);
  EXPECT_FLOAT_EQ(audio->landAlignment, -0.25f);
  EXPECT_EQ(audio->currentMusic, -1);
  const std::vector<uint64_t> reloaded = Run(kTurnsAfter);
  EXPECT_EQ(reloaded, withSound) << "a load with sounds playing goes on alike";

  // Without any sound, from the same file.
  Silence();
  const SaveGameResult silent = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(silent.ok) << silent.error;
  const std::vector<uint64_t> withoutSound = Run(kTurnsAfter);
  EXPECT_EQ(withoutSound, withSound) << "the game without sound goes on alike";
}

// The sound record is this machine's: a saved script music outside the
// table, or an alignment outside -1..1, is not taken, and the game loads.
// Music attached to a thing comes back with its thing, switches and fixed
// position; the game's state is not touched by it.
TEST_F(SoundSaveTest, MusicOnAThingComesBackWithTheLoad) {
  Sound();
  Run(2);
  GameThingWithPos* thing = SomeThing();
  ASSERT_NE(thing, nullptr);
  const uint64_t before = ComputeSavedStateHash(*game_);
  audio->AttachThingMusic(47, thing);
  audio->EnableThingMusic(thing, 0);
  audio->SetThingMusicPosition(thing, MapCoords::FromCell(12, 34));
  EXPECT_EQ(ComputeSavedStateHash(*game_), before) << "the music is this machine's";
  const std::string file = (work_.Path() / "music.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  audio->ClearThingMusic();
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(audio->ThingMusic().size(), 1u);
  const GAudio::ThingMusicInfo& r = audio->ThingMusic()[0];
  ASSERT_NE(audio->LiveThingOf(r), nullptr);
  EXPECT_EQ(r.type, 47);
  EXPECT_EQ(r.enabled, 0);
  EXPECT_EQ(r.fixedPositionSet, 1);
  EXPECT_EQ(r.fixedPosition.x, MapCoords::FromCell(12, 34).x);
  EXPECT_EQ(r.fixedPosition.z, MapCoords::FromCell(12, 34).z);
}

TEST_F(SoundSaveTest, SavedMusicStateOutsideItsRangesIsNotTaken) {
  Sound();
  Run(2);
  audio->scriptMusic = 85;
  audio->scriptMusicPlaying = 1;
  audio->landAlignment = 7.0f;
  const std::string file = (work_.Path() / "odd.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(audio->scriptMusic, 0);
  EXPECT_EQ(audio->scriptMusicPlaying, 0);
  EXPECT_FLOAT_EQ(audio->landAlignment, 0.0f);
}


// The help's machine: a clock, a text table of two spirits' lines.
class HelpMachine final : public HelpSurroundings {
 public:
  explicit HelpMachine(GameState* game) : game_(game) {}
  int32_t GameTurn() override { return game_->data.gameTurn; }
  HelpEntry Entry(int32_t id) override {
    return id == 3000 ? HelpEntry{kSpeakerGood, 1, u"Good words."} : HelpEntry{kSpeakerEvil, 1, u"Evil words."};
  }
  void PlayTextSample(int32_t, int32_t) override {}
  bool TextSamplePlaying(int32_t, int32_t) override { return false; }
  void StopTextSamples(int32_t) override {}
  // A line plays until it is stopped.
  void PlayLine(int32_t c, int32_t) override { playing[c == 0 ? 0 : 1] = true; }
  void StopLine(int32_t c) override { playing[c == 0 ? 0 : 1] = false; }
  bool LinePlaying(int32_t c) override { return playing[c == 0 ? 0 : 1]; }
  uint32_t ClockMs() override { return static_cast<uint32_t>(game_->data.gameTurn) * 100u; }
  bool playing[2] = {false, false};
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float*, float*) override { return false; }

 private:
  GameState* game_;
};

// The help speaking and holding a dialogue and widescreen, and the music
// director choosing each turn, never change the game: saved with both
// running, the game goes on alike after a load with them and after one
// without them; the help's record comes back with the load.
TEST_F(SoundSaveTest, HelpAndMusicRunningNeverChangeTheGame) {
  Sound();
  HelpMachine machine(game_);
  GameHelpSystem help;
  help.SetSurroundings(&machine);
  help.Start();
  game_->Context().Install(static_cast<HelpSystem*>(&help));
  struct Uninstall {
    GameState* game;
    ~Uninstall() { game->Context().Install(static_cast<HelpSystem*>(&game->StandIns().noHelp)); }
  } uninstall{game_};
  const auto turns = [&](int32_t n) {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < n; ++i) {
      RunTurns(1);
      help.ProcessTurn();
      help.ProcessFrame(100.0f);
      if (audio != nullptr) {
        MusicSituation s;
        s.gameTurn = game_->data.gameTurn;
        s.atmosTargets[kAtmosTypeRain] = 0.5f;
        ProcessMusic(*audio, s);
      }
      if (game_->data.gameTurn % 7 == 0) help.RunText(game_->data.gameTurn % 2 == 0 ? 3000 : 3001, 0, 0);
      hashes.push_back(ComputeSavedStateHash(*game_));
    }
    return hashes;
  };
  turns(10);
  ASSERT_TRUE(help.OpenDialogue(42));
  help.GetSpirit(1)->Appear(true);
  help.RunText(3000, 1, 5);
  help.SetWidescreen(true, 42);
  turns(3);
  ASSERT_TRUE(help.Control()->Dude(0).IsSpeaking() || help.Control()->Dude(1).IsSpeaking())
      << "saved while an adviser speaks";
  const std::string file = (work_.Path() / "help.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const std::vector<uint64_t> after = turns(kTurnsAfter);

  help.CloseDialogue(42);
  help.Reset();
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(help.Record().dialogueOwner, 42);
  EXPECT_EQ(help.Record().widescreenOwner, 42);
  EXPECT_EQ(help.Record().shownIds[0], 3000);
  EXPECT_EQ(help.Text()->Line(0), u"Good words.");
  EXPECT_EQ(turns(kTurnsAfter), after) << "a load with help and music running goes on alike";

  // Without the help and the sound: the help's record is passed over.
  game_->Context().Install(static_cast<HelpSystem*>(&game_->StandIns().noHelp));
  Silence();
  const SaveGameResult silent = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(silent.ok) << silent.error;
  EXPECT_EQ(Run(kTurnsAfter), after) << "the game without help or sound goes on alike";
}

}  // namespace
