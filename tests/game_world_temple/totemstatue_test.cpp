// The totem statue at a town centre and the totem pole: the dragged level
// a command carries, the eased move and its sounds, the hand's limits, and
// the saved records.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/state/standins/nosound.h"
#include "game/core/state/totemcommands.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/townspellicon.h"
#include "game/world/things/abode.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// The statue's sounds: starts at the thing, arrivals at a point.
class SoundLog : public NoSound {
 public:
  void PlaySampleAtThing(int32_t bank, int32_t sample, Object*) override { starts.push_back(bank * 1000 + sample); }
  void PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector*) override { ends.push_back(bank * 1000 + sample); }
  std::vector<int32_t> starts, ends;
};

const MapCoords kHere = MapCoords::FromCell(100, 100);
constexpr int32_t kCentreRecord = 6;
constexpr int32_t kTotemRecord = 7;

class TotemStatueTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    AbodeInfoTable()[kCentreRecord].own.SetI32(0, kAbodeKindTownCentre);
    AbodeInfoTable()[kTotemRecord].own.SetI32(0, kAbodeKindTotem);
    sound_.emplace(&sound_log_);
    InstallTotemCommands(dispatcher_);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    DeleteAllWorldThings();
    sound_.reset();
    TempleTest::TearDown();
  }
  // A town of player 0 with people, its worship site and a complete centre.
  TotemStatue* MakeStatue() {
    if (MakeTemple(kHere, 0) == nullptr) return nullptr;
    town_ = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
    for (int32_t i = 0; i < 4; ++i) town_->AddVillager(Make(town_->position));
    if (town_->worshipSite == nullptr) return nullptr;
    // The site stands finished (a town's request starts it unbuilt).
    town_->worshipSite->stateFlags &= ~kFixedUnderConstruction;
    town_->worshipSite->buildProgress = 1.0f;
    Abode* c = CreateAbode(MapCoords::FromCell(131, 100), &AbodeInfoTable()[kCentreRecord], town_, 0.0f, 1.0f, 0.0f,
                           0.0f, 1.0f, 0, 0);
    centre_ = dynamic_cast<TownCentre*>(c);
    return centre_ != nullptr ? centre_->statue : nullptr;
  }
  CommandResult SendHeight(GameThing* statue, float height, int32_t sender = 0) {
    CommandRecord r;
    r.SetCode(kCmdTotemHeight);
    r.SetObject(statue);
    r.SetFloat(16, height);
    return dispatcher_.Dispatch(r, sender);
  }
  void StatueTurn(TotemStatue* statue) {
    ++data_->gameTurn;
    statue->ProcessTurn();
  }

  SoundLog sound_log_;
  std::optional<testsupport::Providers<GameSound>> sound_;
  CommandDispatcher dispatcher_;
  Town* town_ = nullptr;
  TownCentre* centre_ = nullptr;
  testsupport::TempDir tmp_;
};

TEST_F(TotemStatueTest, ACompleteCentreOfATownGetsAStatueThatCommandFortyOneSetsAtOnce) {
  TotemStatue* statue = MakeStatue();
  ASSERT_NE(statue, nullptr);
  EXPECT_EQ(statue->centre, centre_);
  EXPECT_EQ(statue->GetTown(), town_);
  EXPECT_EQ(town_->worshipLevel, 0.0f) << "a new statue sets its town's level to 0";

  EXPECT_EQ(SendHeight(statue, 1.0f), CommandResult::Handled);
  EXPECT_EQ(town_->worshipLevel, 1.0f) << "the level is the town's at once";
  EXPECT_EQ(statue->GetHeight(), 1.0f) << "the statue is sent there";
  EXPECT_EQ(statue->handHeight, 1.0f);
  EXPECT_LT(statue->GetCurrentHeight(), 0.01f) << "and eases there";

  // Hostile values: not a number changes nothing; past the ends is clamped.
  SendHeight(statue, std::nanf(""));
  EXPECT_EQ(town_->worshipLevel, 1.0f);
  SendHeight(statue, -3.0f);
  EXPECT_EQ(town_->worshipLevel, 0.0f);
}

// The statue and the town's icons answer built by their own construction
// (the under-construction flag outweighs any progress) and undamaged by
// their own life, through the building tests every caller asks; a worship
// icon counts as built whatever its flag. A town icon answers its town.
TEST_F(TotemStatueTest, TheStatueAndTheIconsAnswerBuiltAndUndamagedByTheirOwnState) {
  TotemStatue* statue = MakeStatue();
  ASSERT_NE(statue, nullptr);
  town_->AddSpell(1);
  TownCentreSpellIcon* centreIcon = centre_->IconOfSeed(0);
  ASSERT_NE(centreIcon, nullptr);
  ASSERT_EQ(town_->worshipSite->icons.size(), 1u);
  WorshipSpellIcon* siteIcon = town_->worshipSite->icons.front();
  auto* townIcon = new (__FILE__, __LINE__) TownSpellIcon(MapCoords::FromCell(90, 90), SpellIconInfoTable(), 0.0f,
                                                          1.0f, 2, town_);
  ASSERT_NE(townIcon, nullptr);

  // Asked as the game's things are asked: through the base classes.
  GameThing* asked[] = {centreIcon, townIcon};
  for (GameThing* icon : asked) EXPECT_EQ(icon->GetTown(), town_) << icon->GetDebugName();
  GameThing* strayIcon =
      TownCentreSpellIcon::Create(MapCoords::FromCell(80, 80), SpellIconInfoTable(), 0.0f, 3, nullptr, 1.0f);
  ASSERT_NE(strayIcon, nullptr);
  EXPECT_EQ(strayIcon->GetTown(), nullptr) << "an icon of no town";

  struct Case {
    const char* what;
    bool underConstruction;
    float progress;
    float life;
    int32_t built;      // the statue's and the town icons'
    int32_t undamaged;  // every one of them
  };
  const Case cases[] = {
      {"finished at full life", false, 1.0f, 1.0f, 1, 1},
      {"flagged, whatever the progress", true, 1.0f, 1.0f, 0, 1},
      {"progress short of full", false, 0.99f, 1.0f, 0, 1},
      {"worn", false, 1.0f, 0.999f, 1, 0},
      {"flagged and worn", true, 0.5f, 0.25f, 0, 0},
  };
  MultiMapFixed* things[] = {statue, centreIcon, townIcon, siteIcon};
  for (const Case& c : cases) {
    for (MultiMapFixed* thing : things) {
      SCOPED_TRACE(std::string(c.what) + ": " + thing->GetDebugName());
      thing->stateFlags = static_cast<uint8_t>(c.underConstruction ? kFixedUnderConstruction : kFixedBuilt);
      thing->buildProgress = c.progress;
      thing->SetLife(c.life);
      const int32_t built = thing == siteIcon ? 1 : c.built;
      EXPECT_EQ(thing->IsBuilt(), built);
      EXPECT_EQ(thing->IsUndamaged(), c.undamaged);
      EXPECT_EQ(thing->NeedsConstruction(), built == 1 ? 0 : 1);
      EXPECT_EQ(thing->NeedsRepair(), c.undamaged == 1 ? 0 : 1);
    }
  }
}

TEST_F(TotemStatueTest, AFullMoveEasesForFiftyTwoTurnsAndEndsWithOneSound) {
  TotemStatue* statue = MakeStatue();
  ASSERT_NE(statue, nullptr);
  sound_log_.starts.clear();
  statue->SetTargetHeight(1.0f);
  EXPECT_EQ(sound_log_.starts, std::vector<int32_t>{1030}) << "sample 30 of bank 1 at the start";
  float previous = statue->GetCurrentHeight();
  for (int32_t turn = 1; turn <= 51; ++turn) {
    StatueTurn(statue);
    EXPECT_GE(statue->GetCurrentHeight(), previous) << "turn " << turn;
    previous = statue->GetCurrentHeight();
  }
  EXPECT_LT(statue->GetCurrentHeight(), 1.0f) << "still moving after 51 turns";
  StatueTurn(statue);
  EXPECT_EQ(statue->GetCurrentHeight(), 1.0f) << "at rest after 52 turns (5200 clock units)";
  for (int32_t turn = 0; turn < 20; ++turn) StatueTurn(statue);
  EXPECT_EQ(sound_log_.ends, std::vector<int32_t>{1030}) << "one arrival sound";

  // A change under 0.001 clock units of move snaps at once.
  statue->SetTargetHeight(1.0f - 1.0e-7f);
  EXPECT_EQ(statue->GetCurrentHeight(), 1.0f - 1.0e-7f);
}

TEST_F(TotemStatueTest, OnlyTheOwnersHandTakesATotemAndADragStaysWithinItsRange) {
  TotemStatue* statue = MakeStatue();
  ASSERT_NE(statue, nullptr);
  // Player 0's temple heart and the town's site are complete.
  EXPECT_TRUE(statue->MayGrab(0));
  EXPECT_FALSE(statue->MayGrab(1)) << "another player's hand";
  statue->StartDrag();
  statue->Drag(5.0f);
  EXPECT_EQ(statue->handHeight, 0.0f) << "not held: a drag does nothing";
  statue->held = true;
  statue->Drag(4.0f);
  EXPECT_FLOAT_EQ(statue->handHeight, 0.4f);
  statue->Drag(50.0f);
  EXPECT_EQ(statue->handHeight, 1.0f);
  statue->Drag(-50.0f);
  EXPECT_EQ(statue->handHeight, 0.0f);

  // The pole: its depth is 2 x 0.65 x the mesh's height (2) x scale.
  auto* pole = dynamic_cast<Totem*>(CreateAbode(MapCoords::FromCell(126, 100), &AbodeInfoTable()[kTotemRecord], town_,
                                                0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  ASSERT_NE(pole, nullptr);
  EXPECT_EQ(town_->totemPole, pole);
  EXPECT_TRUE(pole->MayGrab(0));
  EXPECT_FALSE(pole->MayGrab(1));
  const float home = pole->homePosition.height;
  EXPECT_FLOAT_EQ(pole->GetDepth(), 2.6f);
  pole->StartDrag();
  pole->Drag(1.0f);
  EXPECT_EQ(pole->position.height, home) << "never above its home height";
  pole->Drag(-10.0f);
  EXPECT_FLOAT_EQ(pole->position.height, home - 2.6f) << "at most its depth down";
  EXPECT_FLOAT_EQ(pole->LevelForHeight(home - 1.3f), 0.5f);
  EXPECT_FLOAT_EQ(pole->HeightForLevel(0.5f), home - 1.3f);

  // Command 40 carries the pushed position: its level becomes the town's.
  CommandRecord r;
  r.SetCode(kCmdMoveTotem);
  r.SetObject(pole);
  r.SetInt32(16, pole->position.x);
  r.SetInt32(20, pole->position.z);
  r.SetFloat(24, home - 1.3f);
  EXPECT_EQ(dispatcher_.Dispatch(r, 0), CommandResult::Handled);
  EXPECT_FLOAT_EQ(town_->worshipLevel, 0.5f);
  EXPECT_FLOAT_EQ(statue->GetHeight(), 0.5f) << "the statue follows the town's level";
}

TEST_F(TotemStatueTest, StatueAndPoleRecordsLoadBackToTheSameBytesAndATruncatedOneIsRefused) {
  TotemStatue* statue = MakeStatue();
  ASSERT_NE(statue, nullptr);
  statue->SetTargetHeight(0.75f);
  statue->handHeight = 0.5f;
  statue->spare = 1234;
  auto* pole = dynamic_cast<Totem*>(CreateAbode(MapCoords::FromCell(126, 100), &AbodeInfoTable()[kTotemRecord], town_,
                                                0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  ASSERT_NE(pole, nullptr);
  pole->grabPosition.height = -1.25f;
  // The records alone: their town and centre references are left out (a
  // reference writes the whole thing it names).
  TownCentre* centre = statue->centre;
  statue->centre = nullptr;
  pole->town = nullptr;

  struct Case {
    const char* what;
    GameThing* thing;
    GameThing* (*fresh)();
  };
  const Case cases[] = {
      {"statue", statue, [] { return static_cast<GameThing*>(new (__FILE__, __LINE__) TotemStatue()); }},
      {"pole", pole, [] { return static_cast<GameThing*>(new (__FILE__, __LINE__) Totem()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<char> bytes = testsupport::SavedRecord(c.thing, tmp_, "record.sav");
    ASSERT_GT(bytes.size(), 40u);
    GameThing* loaded = c.fresh();
    std::string error;
    ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, tmp_, &error)) << error;
    loaded->AfterLoad();  // placed again, as a load does
    EXPECT_EQ(testsupport::SavedRecord(loaded, tmp_, "again.sav"), bytes);
    if (auto* s = dynamic_cast<TotemStatue*>(loaded)) {
      EXPECT_EQ(s->GetHeight(), 0.75f);
      EXPECT_EQ(s->GetCurrentHeight(), 0.75f) << "a loaded statue rests at its height";
      EXPECT_EQ(s->spare, 1234);
    }
    loaded->Remove(true);

    const std::vector<char> truncated(bytes.begin(), bytes.end() - 3);
    GameThing* cut = c.fresh();
    EXPECT_FALSE(testsupport::LoadedRecord(truncated, cut, tmp_, &error));
    EXPECT_FALSE(error.empty());
    cut->Remove(true);
  }
  statue->centre = centre;
  pole->town = town_;
}

}  // namespace
