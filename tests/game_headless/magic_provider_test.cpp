// The game state's magic answers on the default land: the progress tables'
// rows by land, a player's miracles, the spells' cast kinds, what a thing is
// to the hand (a spell icon, a magic fireball, a held seed and its gesture)
// and the effect a held seed shows in the hand, where the stand-in answered
// none for all of them.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/statemagicseeds.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/globallists.h"
#include "tests/support/default_land.h"

namespace {

using MagicProvider = testsupport::DefaultLandTest;

constexpr int32_t kFood = 14;
constexpr int32_t kWood = 21;
constexpr int32_t kHealOne = 10;
constexpr int32_t kFireball = 1;
constexpr int32_t kSoloBolt = 3;
constexpr int32_t kFireballSeed = 0;
constexpr int32_t kLightning = 2;
constexpr int32_t kCreatureStrength = 26;

TEST_F(MagicProvider, AProgressRowNamesItsMiracleOnlyOnTheLandsItIsAllowedOn) {
  MagicSystem& magic = game_->Context().Magic();
  const struct {
    bool good;
    int32_t row, land, spell;
  } cases[] = {
      {true, 0, 0, kFood},       {true, 1, 5, kWood},   {true, 3, 0, -1},   {true, 3, 1, kHealOne},
      {false, 0, 0, kFireball},  {false, 3, 0, -1},     {false, 3, 1, kSoloBolt},
      {true, 29, 5, -1},  // a row that names no miracle
      {true, -1, 0, -1},  {true, kGoodRewardProgressCount, 0, -1},  // rows outside the table
      {true, 0, -1, -1},  {true, 0, 6, -1},                          // lands outside 0..5
  };
  for (const auto& c : cases)
    EXPECT_EQ(magic.RewardRowSpell(c.good, c.row, c.land), c.spell)
        << (c.good ? "good" : "evil") << " row " << c.row << " land " << c.land;
}

TEST_F(MagicProvider, APlayerHasAMiracleThroughASourceOfItOrEveryMiracleAllowed) {
  MagicSystem& magic = game_->Context().Magic();
  GPlayer& rival = game_->players[1];
  rival.allSpells = 0;
  const bool had = rival.IsSpellAvailable(kSoloBolt);
  EXPECT_EQ(magic.IsSpellAvailable(1, kSoloBolt), had);
  rival.ChangeSpellCount(kSoloBolt, !had);
  EXPECT_EQ(magic.IsSpellAvailable(1, kSoloBolt), !had);
  rival.allSpells = 1;
  EXPECT_TRUE(magic.IsSpellAvailable(1, kSoloBolt));
  EXPECT_FALSE(magic.IsSpellAvailable(-1, kSoloBolt));
  EXPECT_FALSE(magic.IsSpellAvailable(kPlayerRecords, kSoloBolt));
}

// The kind is the record's seed-kind word: the computer player's hand only
// moves near the target of a kind-2 spell (the solo bolt's) before it casts.
TEST_F(MagicProvider, ASpellsCastKindIsItsRecordsSeedKind) {
  MagicSystem& magic = game_->Context().Magic();
  const struct {
    int32_t spell, kind;
  } cases[] = {
      {kFireball, 0}, {kLightning, 1}, {kSoloBolt, 2}, {kHealOne, 9}, {kWood, 20},
      {kCreatureStrength, -1},  // a creature's miracle has no seed
      {0, -1}, {-1, -1}, {42, -1},  // no miracle
  };
  for (const auto& c : cases) EXPECT_EQ(magic.SpellCastKind(c.spell), c.kind) << "spell " << c.spell;
}

// A held seed shows its level's miracle's hand effect, only once it is ready.
TEST_F(MagicProvider, AHeldSeedShowsItsLevelsHandEffectOnceReady) {
  MagicSystem& magic = game_->Context().Magic();
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  SpellSeed* seed = GiveOneOffSeedToHand(status, kFireballSeed, -1, 1.0f);
  ASSERT_NE(seed, nullptr);
  for (int32_t level = -1; level <= 2; ++level) {
    seed->SetLevel(level);
    GMagicInfo* record = seed->GetMagicInfo();
    ASSERT_NE(record, nullptr) << level;
    record->own.SetI32(68, 90 + level);
    EXPECT_EQ(magic.SeedHandEffect(seed), 90 + level) << "level " << level;
    record->own.SetI32(68, 0);
    EXPECT_EQ(magic.SeedHandEffect(seed), 0) << "level " << level << " shows none";
  }
  EXPECT_TRUE(magic.SeedReadyToShow(seed)) << "a one-off seed is ready at once";
  seed->SetReady(false);  // as an icon's seed is until held long enough
  EXPECT_FALSE(magic.SeedReadyToShow(seed));
  EXPECT_EQ(magic.SeedHandEffect(nullptr), 0);
}

// A held seed's effect sits in the hand's palm and grows with the seed's
// power level, whatever prayer it holds to give back (a dispensed seed holds
// none and casts whole).
TEST_F(MagicProvider, AHeldSeedsEffectSitsInThePalmAndGrowsWithItsLevel) {
  MagicSystem& magic = game_->Context().Magic();
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  SpellSeed* seed = GiveOneOffSeedToHand(status, kFireballSeed, -1, 1.0f);
  ASSERT_NE(seed, nullptr);
  const struct {
    int32_t level;
    float charge;
    float scale;
  } cases[] = {
      {-1, 0.0f, 1.0f}, {0, 0.0f, 1.25f}, {1, 0.0f, 1.5f}, {2, 0.0f, 1.75f}, {-1, 500.0f, 1.0f}, {2, 500.0f, 1.75f},
  };
  for (const auto& c : cases) {
    seed->SetLevel(c.level);
    seed->charge = c.charge;
    EXPECT_FLOAT_EQ(magic.SeedEffectScale(seed), c.scale) << "level " << c.level << ", charge " << c.charge;
    EXPECT_TRUE(magic.SeedEffectOnBone(seed)) << "level " << c.level;
  }
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  EXPECT_FALSE(magic.SeedEffectOnBone(town->worshipSite)) << "a thing that is no seed";
  EXPECT_FLOAT_EQ(magic.SeedEffectScale(town->worshipSite), 1.0f);
  EXPECT_FALSE(magic.SeedEffectOnBone(nullptr));
  EXPECT_FLOAT_EQ(magic.SeedEffectScale(nullptr), 1.0f);
}

TEST_F(MagicProvider, TheHandKnowsAnIconAFireballAndAHeldSeedWithItsGesture) {
  MagicSystem& magic = game_->Context().Magic();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->worshipSite, nullptr);
  town->worshipSite->AddSpellIcon(kFireballSeed);
  WorshipSpellIcon* icon = town->worshipSite->FindSpellIconOfSeed(kFireballSeed);
  ASSERT_NE(icon, nullptr);
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  SpellSeed* seed = GiveOneOffSeedToHand(status, kFireballSeed, 0, 1.0f);
  ASSERT_NE(seed, nullptr);
  MagicFireBall* ball = MagicFireBall::Create(town->worshipSite->position, &MagicFireBallInfoTable()[0], nullptr);
  ASSERT_NE(ball, nullptr);
  Villager* villager = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && villager == nullptr; l = l->nextLiving)
    villager = dynamic_cast<Villager*>(l);
  ASSERT_NE(villager, nullptr);
  const int32_t seedGesture = SpellSeedInfoTable()[kFireballSeed].own.I32(0);
  ASSERT_NE(seedGesture, 0);

  const struct {
    const char* what;
    Object* thing;
    bool icon, fireball;
    int32_t gesture;
  } cases[] = {
      {"a worship icon", icon, true, false, 0},
      {"a held seed", seed, false, false, seedGesture},
      {"a magic fireball", ball, false, true, 0},
      {"a villager", villager, false, false, 0},
      {"nothing", nullptr, false, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(magic.IsSpellIcon(c.thing), c.icon) << c.what;
    EXPECT_EQ(magic.IsMagicFireball(c.thing), c.fireball) << c.what;
    EXPECT_EQ(magic.SeedGestureOf(c.thing), c.gesture) << c.what;
  }
  ball->Remove(false);
}

}  // namespace
