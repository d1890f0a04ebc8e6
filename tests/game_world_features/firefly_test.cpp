// Fireflies: at nightfall one a turn flies out from its rock to a light near
// by and at daybreak one a turn flies home; nothing moves at noon; the flight
// lasts distance / (speed x 3) seconds; the list is filled up to the wanted
// number and never past it; a firefly whose rock went in the day is gone at
// nightfall; the reward table; the saved record and hostile ones refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/features/firefly.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/saveclasses.h"
#include "game/world/things/streetlantern.h"
#include "game/world/trees/tree.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/thing_file.h"

namespace {

class FireFlyTest : public ThingsTest {
 protected:
  void TearDown() override {
    DeleteAllWorldThings();
    FireFly::ResetGlobals();
    for (int32_t type : magic_) {
      MagicInfoTable()[type]->Delete();
      MagicInfoTable()[type] = nullptr;
    }
    for (int32_t seed : seeds_) {
      SpellSeedInfoTable()[seed].own.SetI32(36, 0);
      SpellSeedInfoTable()[seed].own.SetI32(40, 0);
    }
    ThingsTest::TearDown();
  }
  static MapCoords Cell(uint32_t row, uint32_t column) { return MapCoords::FromCell(row, column); }
  static Rock* RockAt(const MapCoords& at) {
    auto* rock = new (__FILE__, __LINE__) Rock(at, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
    rock->InitDisplay(at);
    return rock;
  }
  void Hour(float hour) { gameContext_.sky.SetTimeOfDay(hour); }
  static int32_t InMode(int32_t mode) {
    int32_t n = 0;
    for (FireFly* f = FireFly::ListHead(); f != nullptr; f = f->Next()) n += f->mode == mode ? 1 : 0;
    return n;
  }
  // A miracle record of the type held by the seed (as its main miracle, or
  // in its first power-up slot).
  void Miracle(int32_t type, int32_t seed, bool powerUp) {
    ASSERT_EQ(MagicInfoTable()[type], nullptr);
    auto* record = new (__FILE__, __LINE__) GMagicInfo();
    record->own.SetI32(0, type);
    record->own.SetI32(24, seed);
    MagicInfoTable()[type] = record;
    magic_.push_back(type);
    GSpellSeedInfo& s = SpellSeedInfoTable()[seed];
    if (s.own.I32(36) == 0) s.own.SetI32(36, powerUp ? 2 : type);
    if (powerUp) s.own.SetI32(40, type);
    seeds_.push_back(seed);
  }
  MagicStandIn& Magic() { return gameContext_.standIns.magicStandIn; }

  std::vector<int32_t> magic_, seeds_;
};

}  // namespace

TEST_F(FireFlyTest, AtNightfallOneFliesOutATurnAndAtDaybreakOneFliesHomeButNothingAtNoon) {
  for (uint32_t column : {100u, 104u, 108u}) FireFly::Create(RockAt(Cell(100, column))->position);
  GStreetLight* light = GStreetLight::Create(Cell(102, 104));
  ASSERT_NE(light, nullptr);
  ASSERT_EQ(FireFly::ListCount(), 3);

  Hour(12.0f);
  for (int turn = 0; turn < 5; ++turn) FireFly::ProcessAll(3);
  EXPECT_EQ(InMode(FireFly::kResting), 3) << "noon is neither evening nor morning";
  EXPECT_TRUE(FireFly::SpawnDue());

  Hour(20.0f);
  FireFly* first = FireFly::ListHead();
  FireFly::ProcessAll(3);
  EXPECT_EQ(FireFly::ListCount(), 3) << "the list was full: nightfall made none";
  EXPECT_FALSE(FireFly::SpawnDue());
  EXPECT_EQ(InMode(FireFly::kFlyingOut), 1) << "one a turn";
  EXPECT_EQ(first->mode, FireFly::kFlyingOut) << "the head goes first";
  EXPECT_NE(FireFly::ListHead(), first) << "and goes to the tail";
  // Its perch: on the light (2 above it), or the fall-back 15 units along x.
  MapCoords fallBack = first->flightStart;
  fallBack.x += static_cast<int32_t>(15.0f * 6553.6f);
  const bool onLight = first->nightPerch.x == light->position.x && first->nightPerch.z == light->position.z &&
                       first->nightPerch.height == light->position.height + 2.0f;
  const bool aside = first->nightPerch.x == fallBack.x && first->nightPerch.z == fallBack.z &&
                     first->nightPerch.height == 4.0f;
  EXPECT_TRUE(onLight || aside);
  const float flight = MapDistance(first->nightPerch, first->home) / (first->speed[0] * 3.0f);
  EXPECT_FLOAT_EQ(first->duration, flight > 0.5f ? flight : 0.5f);
  FireFly::ProcessAll(3);
  FireFly::ProcessAll(3);
  EXPECT_EQ(InMode(FireFly::kResting), 0) << "three turns, three out";
  FireFly::ProcessAll(3);
  EXPECT_EQ(InMode(FireFly::kResting), 0) << "nobody is left at home to send";

  Hour(9.0f);
  FireFly::ProcessAll(3);
  EXPECT_EQ(InMode(FireFly::kFlyingHome), 1);
  EXPECT_TRUE(FireFly::SpawnDue()) << "the next nightfall fills the list";
}

TEST_F(FireFlyTest, AFlightOfFifteenUnitsAtSpeedOneLastsFiveSecondsAndEndsOnThePerch) {
  FireFly* fly = FireFly::Create(Cell(100, 100));
  ASSERT_NE(fly, nullptr);
  fly->speed[0] = 1.0f;
  fly->mode = FireFly::kFlyingOut;
  fly->fireflyFlags = 0;
  fly->nightPerch = Cell(100, 100);
  fly->nightPerch.x += static_cast<int32_t>(15.0f * 6553.6f);
  fly->duration = MapDistance(fly->nightPerch, fly->home) / 3.0f;
  EXPECT_NEAR(fly->duration, 5.0f, 2e-3f) << "map distances are whole map units";
  Hour(12.0f);
  for (int turn = 0; turn < 49; ++turn) FireFly::ProcessAll(1);
  EXPECT_EQ(fly->mode, FireFly::kFlyingOut) << "49 turns are 4.9 seconds";
  EXPECT_GT(fly->position.x, fly->home.x);
  EXPECT_LT(fly->position.x, fly->nightPerch.x);
  // The fiftieth turn, or the next (the turns' fractions add up short).
  FireFly::ProcessAll(1);
  if (fly->mode != FireFly::kPerched) FireFly::ProcessAll(1);
  EXPECT_EQ(fly->mode, FireFly::kPerched);
  EXPECT_EQ(fly->position.x, fly->nightPerch.x);
  EXPECT_FLOAT_EQ(fly->progress, 1.0f);
}

TEST_F(FireFlyTest, NightfallFillsTheListUpToTheWantedNumberOnly) {
  Rock* rock = RockAt(Cell(120, 120));
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(Tree::Create(Cell(124, 124), &TreeInfoTable()[3], nullptr, 1.0f, 0.0f, 1.0f), nullptr);
  FireFly::Create(rock->position);
  Hour(20.0f);
  FireFly::ProcessAll(5);
  // Every attempt counts: one that drew a start past the land's last rock
  // makes none.
  const int32_t filled = FireFly::ListCount();
  EXPECT_GT(filled, 1);
  EXPECT_LE(filled, 5);
  // The list is filled once a night (those sharing a roost leave as their
  // turn to fly out comes), and a full list gets none at the next nightfall.
  FireFly::ProcessAll(50);
  EXPECT_LE(FireFly::ListCount(), filled);
  Hour(9.0f);
  FireFly::ProcessAll(50);
  const int32_t full = FireFly::ListCount();
  Hour(20.0f);
  FireFly::ProcessAll(full);
  EXPECT_LE(FireFly::ListCount(), full);
  // A land without trees or rocks makes none.
  DeleteAllWorldThings();
  FireFly::ResetGlobals();
  FireFly::ProcessAll(50);
  EXPECT_EQ(FireFly::ListCount(), 0);
}

TEST_F(FireFlyTest, AFireflyWhoseRockWentInTheDayIsGoneWhenItsTurnComes) {
  Rock* rock = RockAt(Cell(100, 100));
  FireFly* fly = FireFly::Create(rock->position);
  FireFly* twin = FireFly::Create(RockAt(Cell(100, 110))->position);
  ASSERT_NE(twin, nullptr);
  rock->Remove(true);
  // The firefly made last is the list's head: leave the roofless one alone.
  twin->Remove(false);
  ASSERT_EQ(FireFly::ListHead(), fly);
  Hour(20.0f);
  FireFly::ProcessAll(1);
  EXPECT_NE(fly->flags & kThingRemoved, 0) << "no rock under it: it removes itself";
  EXPECT_EQ(FireFly::ListCount(), 0);
}

TEST_F(FireFlyTest, TheRewardTableGivesTheSeedOfTheMiracleDrawn) {
  Miracle(3, 5, false);
  Miracle(7, 6, true);
  const MapCoords at = Cell(100, 100);
  // No chances: no reward, and no draw is made.
  EXPECT_EQ(FireFly::GiveReward(at), -1);
  EXPECT_EQ(Magic().seedsAsked, 0);
  // Only kind 3: always its seed's main miracle.
  FireFly::SetRewardChance(3, 1.0f);
  FireFly::SetRewardChance(0, 0.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FireFly::GiveReward(at), 3);
  EXPECT_EQ(Magic().seedsAsked, 5);
  EXPECT_EQ(Magic().lastSeedMade[0], 5);
  EXPECT_EQ(Magic().lastSeedMade[1], -1);
  // Only kind 7, a power-up: its seed in slot 0.
  FireFly::SetRewardChance(3, 0.0f);
  FireFly::SetRewardChance(7, 2.0f);
  EXPECT_FLOAT_EQ(FireFly::TotalRewardChance(), 2.0f);
  EXPECT_EQ(FireFly::GiveReward(at), 7);
  EXPECT_EQ(Magic().lastSeedMade[0], 6);
  EXPECT_EQ(Magic().lastSeedMade[1], 0);
  // Only the chance of nothing: never a seed.
  FireFly::SetRewardChance(7, 0.0f);
  FireFly::SetRewardChance(0, 1.0f);
  const int32_t asked = Magic().seedsAsked;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FireFly::GiveReward(at), -1);
  EXPECT_EQ(Magic().seedsAsked, asked);
  // Indexes outside the table are ignored.
  FireFly::SetRewardChance(42, 5.0f);
  FireFly::SetRewardChance(-1, 5.0f);
  EXPECT_FLOAT_EQ(FireFly::TotalRewardChance(), 1.0f);
}

TEST_F(FireFlyTest, CatchingTakesTheFireflyStandingThereAndTheHandStaysEmpty) {
  Miracle(3, 5, false);
  FireFly::SetRewardChance(3, 1.0f);
  FireFly* fly = FireFly::Create(Cell(100, 100));
  EXPECT_FALSE(FireFly::CatchAt(Cell(100, 101)));
  EXPECT_EQ(fly->CanPickUp(nullptr), 1);
  EXPECT_NE(fly->PickUp(nullptr), 1) << "the pick-up is refused: nothing goes into the hand";
  EXPECT_NE(fly->flags & kThingRemoved, 0);
  EXPECT_EQ(FireFly::ListCount(), 0);
  EXPECT_EQ(Magic().lastSeedMade[0], 5);
}

TEST_F(FireFlyTest, AFireflyReadsBackToTheSameRecordAndHostileRecordsAreRefused) {
  RegisterWorldSaveClasses();
  FireFly::SetRewardChance(3, 0.25f);
  FireFly* fly = FireFly::Create(Cell(100, 100));
  fly->mode = FireFly::kFlyingOut;
  fly->progress = 0.5f;
  fly->duration = 4.0f;
  const std::vector<uint8_t> bytes = testsupport::SaveThingMemory(fly);
  FireFly::ResetGlobals();
  GameOSFile in;
  in.ReadFromImage(bytes, 0);
  GameOSFile::BeginLoad();
  auto* loaded = dynamic_cast<FireFly*>(in.ReadThingRef());
  ASSERT_NE(loaded, nullptr) << in.LastError();
  loaded->AfterLoad();
  const std::vector<uint8_t> again = testsupport::SaveThingMemory(loaded);
  ASSERT_EQ(again.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(again[i], bytes[i]) << "byte " << i << " of " << bytes.size();
  EXPECT_FLOAT_EQ(FireFly::RewardChance(3), 0.25f) << "the shared values come back with it";
  EXPECT_FLOAT_EQ(FireFly::TotalRewardChance(), 0.25f);

  // The record's tail: ..., flags (1), 42, 42 running sums, 42, 42 chances, spawn (1).
  const size_t tail = 1 + 4 + 42 * 4 + 4 + 42 * 4 + 1;
  ASSERT_GT(bytes.size(), tail);
  const size_t flagsAt = bytes.size() - tail;
  struct Hostile {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"running sums not 42", flagsAt + 1, 41},
      {"chances not 42", flagsAt + 1 + 4 + 42 * 4, 43},
  };
  for (const Hostile& c : cases) {
    std::vector<uint8_t> bad = bytes;
    for (int b = 0; b < 4; ++b) bad[c.at + b] = static_cast<uint8_t>(c.value >> (8 * b));
    GameOSFile file;
    file.ReadFromImage(bad, 0);
    GameOSFile::BeginLoad();
    file.ReadThingRef();
    EXPECT_EQ(GameOSFile::readOk, 0) << c.what;
    EXPECT_NE(file.LastError().find("42"), std::string::npos) << c.what << ": " << file.LastError();
    file.DeleteUnclaimedRecords();
  }
  GameOSFile cut;
  cut.ReadFromImage(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), 0);
  GameOSFile::BeginLoad();
  cut.ReadThingRef();
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_FALSE(cut.LastError().empty());
  cut.DeleteUnclaimedRecords();
}
