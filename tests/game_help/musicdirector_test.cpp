// The music director on the capture output with a small music bank at every
// music file: which music it chooses for which situation (temple, script,
// fight, chants, towns), the town music's hold after it ends, the script
// music's markers, and the atmosphere levels' steps.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/help/musicdirector.h"
#include "tests/game_help/sound_fixture.h"

namespace {

using namespace soundtest;

// Stands in for the game around GAudio. It changes the fake surroundings in one answer only, so
// music is not skipped while these tests run.
class MusicWorld final : public FakeSurroundings {
 public:
  bool SkipMusic() override { return false; }
};

class MusicDirectorTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // An ASSERT that fails inside the base SetUp only returns from that function, so the failure
    // has to be checked here before going on.
    if (HasFatalFailure()) return;
    // The base fixture's audio goes first; its replacement is built further down, once the bank
    // files it needs have been written.
    audio.reset();
    // One short music bank at each music file, each file a group of its own.
    std::set<std::string> files;
    // Several music types may name the same file and some name none. The set keeps one entry per
    // file, so no bank is written twice.
    for (int32_t t = 0; t < kMusicTypeCount; ++t)
      if (MusicTypeFile(t) != nullptr) files.insert(MusicTypeFile(t));
    uint16_t group = 0;
    for (const std::string& f : files) {
      soundbank::Bank bank;
      bank.music = true;
      for (int i = 0; i < 4; ++i) {
        soundbank::Record r = Sample(kRate / 10);
        // Groups count from 1 and all four records of a bank share one, so a group id identifies a
        // single file.
        r.musicGroup = static_cast<uint16_t>(group + 1);
        bank.records.push_back(r);
      }
      Write(f, bank);
      ++group;
    }
    GAudioConfig config;
    config.heapSize = 8u * 1024u * 1024u;
    config.music = true;
    audio = std::make_unique<GAudio>(&music, config);
    // Without an installed wave output, the music library and a bank for type 5, the tests below
    // would fail for reasons unrelated to the choice of music, so setup ends here.
    ASSERT_EQ(audio->IsWaveInstalled(), 1);
    ASSERT_NE(audio->System()->TWMusicIsInstalled(), 0u);
    ASSERT_NE(audio->MusicBank(5), nullptr);
  }
  // Turn 100 is late enough for town music, as the table's turn 20 row is not. The town is kTownA
  // whatever the tribe, so a test needing a second town must replace nearest.town itself.
  MusicSituation Town(int32_t tribe, float distance) {
    MusicSituation s;
    s.gameTurn = 100;
    s.nearest = MusicTown{kTownA, tribe, distance};
    return s;
  }

  MusicWorld music;
  // Two towns, named and never looked into.
  GameThing* const kTownA = reinterpret_cast<GameThing*>(std::uintptr_t{0x1000});
  GameThing* const kTownB = reinterpret_cast<GameThing*>(std::uintptr_t{0x2000});
};

TEST_F(MusicDirectorTest, TheChoiceTable) {
  struct Case {
    const char* what;
    MusicSituation s;
    float landAlignment;
    // Type 0 marks a row where no request is expected; its volume and flags are then not compared.
    int32_t step, type;
    uint32_t volume;
    bool loop, fadeIn, is3D;
  };
  MusicSituation temple;
  temple.templeState = 1;
  temple.localAlignment = -1.0f;
  MusicSituation templeGood = temple;
  templeGood.localAlignment = 1.0f;
  MusicSituation fight;
  fight.creatureFight = true;
  MusicSituation bigFight = fight;
  bigFight.bigFight = true;
  MusicSituation worship;
  worship.worship = true;
  worship.worshipTribe = 3;
  worship.worshipCount = 9;
  // Eight and nine worshippers lie on either side of the limit: with tribe 3, eight give type 32
  // and nine give type 33.
  MusicSituation worshipFew = worship;
  worshipFew.worshipCount = 8;
  MusicSituation dance;
  dance.dance = true;
  dance.danceTribe = 0;
  dance.danceCount = 3;
  MusicSituation heldThing;
  heldThing.thingMusicInRange = true;  // disabled or played: holds the town music back
  // Town and turn would give town music at step 7 by themselves, so the expected step 6 comes from
  // the flag alone.
  heldThing.nearest = Town(6, 100.0f).nearest;
  heldThing.gameTurn = 100;
  MusicSituation early = Town(6, 100.0f);
  early.gameTurn = 20;
  MusicSituation moving = Town(6, 100.0f);
  moving.widescreenHeldOrMoving = true;
  MusicSituation none = Town(6, 100.0f);
  none.nearest = MusicTown{};
  // The town stays at distance 100; only the camera's height turns the Greek music into the
  // generic type 2.
  MusicSituation high = Town(6, 100.0f);
  high.cameraHeightAboveGround = 500.0f;
  const Case cases[] = {
      {"temple, evil", temple, 0.0f, 1, 44, 127, true, true, false},
      {"temple, good", templeGood, 0.0f, 1, 46, 127, true, true, false},
      {"creature fight", fight, 0.0f, 3, 74, 127, false, true, false},
      {"big fight", bigFight, 0.0f, 3, 75, 127, false, true, false},
      {"worship chant, many: the voices", worship, 0.0f, 4, 33, 127, true, false, true},
      {"worship chant, eight", worshipFew, 0.0f, 4, 32, 127, true, false, true},
      {"dance chant", dance, 0.0f, 5, 28, 127, true, true, true},
      {"greek town, good land", Town(6, 100.0f), 0.9f, 7, 21, 80, true, true, false},
      {"celtic town, evil land", Town(0, 100.0f), -0.9f, 7, 4, 80, true, true, false},
      {"african town: the celtic music", Town(1, 100.0f), 0.0f, 7, 5, 80, true, true, false},
      {"a tribe beyond the table", Town(9, 100.0f), 0.0f, 7, 5, 80, true, true, false},
      {"no town near: generic good", none, 0.9f, 7, 3, 80, true, true, false},
      {"camera above the towns' range: generic", high, 0.0f, 7, 2, 80, true, true, false},
      {"thing music held back", heldThing, 0.0f, 6, 0, 0, false, false, false},
      {"before turn 21: none", early, 0.0f, 0, 0, 0, false, false, false},
      {"widescreen moving: none", moving, 0.0f, 0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    // The director remembers what it last chose and makes no new request for music already
    // current, so each row has to start from a reset state.
    audio->Reset();
    audio->landAlignment = c.landAlignment;
    const MusicChoice got = ChooseMusic(*audio, c.s);
    EXPECT_EQ(got.step, c.step) << c.what;
    EXPECT_EQ(got.request, c.type != 0) << c.what;
    if (!got.request || c.type == 0) continue;
    EXPECT_EQ(got.music.type, c.type) << c.what;
    EXPECT_EQ(got.music.volume, c.volume) << c.what;
    EXPECT_EQ(got.music.loop, c.loop) << c.what;
    EXPECT_EQ(got.music.fadeIn, c.fadeIn) << c.what;
    EXPECT_EQ(got.music.is3D, c.is3D) << c.what;
  }
}

TEST_F(MusicDirectorTest, TheTempleStopsEverySampleOnceAndTownMusicPlaysAtEighty) {
  MusicSituation temple;
  temple.templeState = 1;
  EXPECT_TRUE(ChooseMusic(*audio, temple).stopAllSamples);
  // The same situation gives a different answer because the first call recorded the visit in
  // audio.
  EXPECT_FALSE(ChooseMusic(*audio, temple).stopAllSamples) << "once a visit";
  temple.templeState = 0;
  // This choice outside the temple is needed for its side effect: it ends the visit, so the next
  // entry counts as a new one.
  ChooseMusic(*audio, temple);
  temple.templeState = 1;
  EXPECT_TRUE(ChooseMusic(*audio, temple).stopAllSamples) << "again on coming back";

  // The town's music plays through the library at volume 80, and goes on
  // without a new request while the camera stays.
  audio->Reset();
  ProcessMusic(*audio, Town(0, 50.0f));
  TW_MusicInfo* slot = audio->System()->TWMusicGetInfo(audio->MusicBank(5));
  ASSERT_NE(slot, nullptr);
  // The target is checked, not the present volume, because town music is requested with a fade in.
  EXPECT_EQ(slot->target_volume.load(), 80u);
  EXPECT_EQ(audio->currentMusic.load(), 5);
  // Step 7 is still chosen, but type 5 is already current, so nothing is started again.
  const MusicChoice again = ChooseMusic(*audio, Town(0, 50.0f));
  EXPECT_EQ(again.step, 7);
  EXPECT_FALSE(again.request);
}

TEST_F(MusicDirectorTest, ScriptMusicPlaysOnceAndItsMarkersCount) {
  audio->scriptMusic = 60;
  MusicSituation s = Town(0, 50.0f);
  MusicChoice c = ChooseMusic(*audio, s);
  // The situation alone would give town music at step 7, so step 2 shows that script music is
  // considered first.
  EXPECT_EQ(c.step, 2);
  ASSERT_TRUE(c.request);
  EXPECT_EQ(c.music.type, 60);
  EXPECT_FALSE(c.music.loop) << "once";
  EXPECT_EQ(c.music.startChunk, 1u);
  EXPECT_EQ(ChooseMusic(*audio, s).request, false) << "playing: no new request";
  // Its markers: L3 sets the line, P and W count on.
  MusicMarker("L3");
  // The digit after L becomes the value. The count goes from 1 here to 3 after P and w, and the
  // lower-case letter counts too.
  EXPECT_EQ(audio->musicMarkerValue.load(), 3);
  EXPECT_EQ(audio->musicMarkerCount.load(), 1);
  MusicMarker("P");
  MusicMarker("w");
  EXPECT_EQ(audio->musicMarkerCount.load(), 3);
  // Ended: the music stops and the town's follows in the same choice.
  ScriptMusicEnded(61);
  EXPECT_EQ(audio->scriptMusic.load(), 60) << "another type's end changes nothing";
  ScriptMusicEnded(60);
  // One call both reports the stop and falls through to the town's type 5, so no update is lost
  // between the two.
  c = ChooseMusic(*audio, s);
  EXPECT_TRUE(c.stopMusic);
  EXPECT_EQ(c.step, 7);
  EXPECT_EQ(c.music.type, 5);
}

TEST_F(MusicDirectorTest, AFinishedTownTuneWaitsWhileAnotherTownsStartsAtOnce) {
  MusicSituation by = Town(0, 50.0f);
  ASSERT_EQ(ChooseMusic(*audio, by).music.type, 5);
  // The end is reported by music group, not by type, so the id is taken from the bank of type 5.
  TownMusicEnded(static_cast<uint32_t>(audio->MusicBank(5)->TWBankGetMusicGroupId()));
  EXPECT_EQ(audio->finishedMusic.load(), 5);
  EXPECT_EQ(audio->currentMusic.load(), -1);
  int32_t silent = 0;
  while (!ChooseMusic(*audio, by).request && silent < 4000) ++silent;
  // The loop counts only the silent calls. With a hold of 3500, 3499 calls stay silent and the
  // next one makes the request; the 4000 limit keeps a missing request from looping forever.
  EXPECT_EQ(silent, kMusicRepeatHold - 1) << "held for 3500 updates";
  // Ended again, then the camera moves to an Aztec town: its music at once.
  TownMusicEnded(1);
  MusicSituation other = Town(2, 50.0f);
  other.nearest.town = kTownB;
  // A single call must be enough: the hold belongs to the tune that finished, not to town music in
  // general.
  const MusicChoice c = ChooseMusic(*audio, other);
  ASSERT_TRUE(c.request);
  EXPECT_EQ(c.music.type, 8);
  // Between two towns: the last town's music until the camera leaves its range.
  MusicSituation between = Town(0, 300.0f);
  // kTownA is nearer at 300, yet kTownB at 350 keeps its music because it was the last town and is
  // still active.
  between.last = MusicTown{kTownB, 2, 350.0f};
  between.lastActive = true;
  EXPECT_EQ(ChooseMusic(*audio, between).step, 7);
  EXPECT_EQ(audio->currentMusic.load(), 8) << "still the Aztec town's";
  between.last.distance = 450.0f;
  // At 450 the last town is let go. kTownA at 300 is still too far away to start its own music, so
  // the generic type 2 fills the gap.
  EXPECT_EQ(ChooseMusic(*audio, between).music.type, 2) << "out of its range: the generic music";
}

TEST(MusicDirector, AtmosphereStepsAndBands) {
  struct Case {
    float level, target, next;
  };
  // The step depends on the level, not on the distance to go: 0.02 near either end (0.0, 0.05,
  // 0.9) and 0.04 between (0.5, 0.8). It stops at the target, as 0.5 to 0.52 shows.
  for (const Case& c : {Case{0.0f, 1.0f, 0.02f}, Case{0.5f, 1.0f, 0.54f}, Case{0.9f, 1.0f, 0.92f},
                        Case{0.5f, 0.52f, 0.52f}, Case{0.05f, 0.0f, 0.03f}, Case{0.3f, 0.3f, 0.3f},
                        Case{0.8f, 0.0f, 0.76f}})
    EXPECT_FLOAT_EQ(StepAtmosLevel(c.level, c.target), c.next) << c.level << " to " << c.target;
  struct Band {
    int32_t band7, band3;
  };
  // Seven bands fold into three, the lower two to 0 and the upper two to 2. The value 7 lies past
  // the last band and falls back to the middle.
  for (const Band& b : {Band{0, 0}, Band{1, 0}, Band{2, 1}, Band{4, 1}, Band{5, 2}, Band{6, 2}, Band{7, 1}})
    EXPECT_EQ(MusicBandOf7(b.band7), b.band3) << b.band7;
  EXPECT_EQ(MusicBand(-1.0f), 0);
  EXPECT_EQ(MusicBand(0.0f), 1);
  EXPECT_EQ(MusicBand(1.0f), 2);
  // Tribe 8 is the highest tribe tried here, and a count of 20 is well over the limit of eight, so
  // the larger chant is expected.
  EXPECT_EQ(ChantMusicType(8, 20), 43);
  EXPECT_EQ(TownMusicType(8, 0), 25);
}

}  // namespace
