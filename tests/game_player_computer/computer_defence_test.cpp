// The computer player defending its towns and teaching its creature on the
// default land (player one, with the land's temple and creature, handed to
// the computer; player two is the rival): an attack on one of its towns
// leaves the rival's hit record in the town, and the defence ratings read
// it; the lessons and the creature's needs follow the creature's mind; a
// saved hit record loads back into the same game, a damaged one is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "tests/support/default_land.h"

namespace {

class Defence : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    // The rival's own computer player stays out of the way.
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    game_->players[0].SetComputerControlled(true);
    cp = game_->computerPlayers.Of(game_->players[0]);
    ASSERT_NE(cp, nullptr);
    RunTurns(2);
    ASSERT_NE(cp->Tree(), nullptr);
    GameThing* t = game_->players[0].GetNextTown(nullptr);
    town = t != nullptr ? t->GetTown() : nullptr;
    ASSERT_NE(town, nullptr);
    GameThing* r = game_->players[1].GetNextTown(nullptr);
    Town* rivalTown = r != nullptr ? r->GetTown() : nullptr;
    ASSERT_NE(rivalTown, nullptr);
    std::vector<Villager*> people = rivalTown->Villagers();
    ASSERT_FALSE(people.empty());
    rivalVillager = people.front();
  }
  CPDesireNode* Node(const char* name) {
    CPDesireNode* n = cp->Tree()->FindByName(name, 0);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
  // A building of the computer player's town that the attack strikes.
  Object* Struck() {
    for (MultiMapFixed* b : town->buildings)
      if (b != nullptr && (b->flags & kThingRemoved) == 0) return b;
    return nullptr;
  }
  int32_t Now() const { return static_cast<int32_t>(GetGameData()->gameTurn); }
  GComputerPlayer* cp = nullptr;
  Town* town = nullptr;
  Villager* rivalVillager = nullptr;
};

}  // namespace

// Each cause of harm (a miracle's fire, a thrown thing's crush, a blow)
// leaves the rival's record; the threatened town, the town needing a shield
// and the shield's worth all rise from nothing, and the shield matches the
// harm: against fire for a burn, the physical one otherwise.
TEST_F(Defence, ARivalsAttackLeavesItsHitRecordAndRaisesTheDefence) {
  struct Case {
    const char* cause;
    float burn, crush, blow;
    int32_t shield;
  };
  const Case cases[] = {{"a miracle's fire", 1000.0f, 0.05f, 0.0f, 19},
                        {"a thrown thing", 0.0f, 0.3f, 0.0f, 20},
                        {"a blow", 0.0f, 0.0f, 0.3f, 20}};
  CPDesireNode* defend = Node("DefendTown");
  CPDesireNode* protect = Node("CheckTownForProtection");
  CPDesireNode* shield = Node("DefendtownWithSpells");
  ASSERT_NE(defend->Parent(), nullptr);
  // The town offers both shields: their icons stand charged at its worship
  // site.
  town->AddSpell(19);
  town->AddSpell(20);
  ASSERT_NE(town->worshipSite, nullptr);
  for (const int32_t type : {19, 20}) {
    WorshipSpellIcon* icon = town->worshipSite->FindSpellIcon(type);
    ASSERT_NE(icon, nullptr) << type;
    icon->Charge(icon->GetCost());
  }
  for (const Case& c : cases) {
    for (TownHitRecord& h : town->hits) h = TownHitRecord{};
    defend->target = nullptr;
    defend->Parent()->target = nullptr;
    protect->target = nullptr;
    EXPECT_EQ(cp->RateDefendTown(*defend), 0.0f) << c.cause << ": no attack yet";
    EXPECT_EQ(cp->RateTownProtection(*protect), 0.0f) << c.cause;
    shield->Parent()->target = town;
    EXPECT_EQ(cp->RateTownShieldSpell(*shield), 0.0f) << c.cause;

    Object* building = Struck();
    ASSERT_NE(building, nullptr);
    building->life = 1.0f;
    EffectValues attack(kEffectDamage, c.crush, rivalVillager, 1.0f, &game_->players[1]);
    attack.values[kEffectHeat] = c.burn;
    attack.values[kEffectDamage2] = c.blow;
    building->ApplyEffect(attack);
    const TownHitRecord& hit = town->HitRecord(1);
    EXPECT_GT(hit.harm, 0.0f) << c.cause;
    EXPECT_EQ(hit.lastHitTurn, Now()) << c.cause;
    EXPECT_EQ(town->HitRecord(0).harm, 0.0f) << c.cause << ": only the attacker's record";
    float v = 0.0f, burn = 0.0f, physical = 0.0f;
    ASSERT_EQ(town->GetThreat(&v, &burn, &physical), 1) << c.cause;
    EXPECT_FLOAT_EQ(v, 1.0f) << c.cause << ": the attack is this turn's";
    EXPECT_EQ(burn > physical ? 19 : 20, c.shield) << c.cause;

    EXPECT_GT(cp->RateDefendTown(*defend), 0.0f) << c.cause;
    EXPECT_EQ(defend->target, town) << c.cause;
    EXPECT_EQ(defend->Parent()->target, &game_->players[1]) << c.cause << ": the attacker above it";
    EXPECT_FLOAT_EQ(cp->RateTownProtection(*protect), 1.0f) << c.cause;
    EXPECT_EQ(protect->target, town) << c.cause;
    // The shield's worth is that of its miracle at the town, doubled by
    // the threat (nothing while the temple lists no icon to cast it from).
    const MapCoords centre = town->GetCentreMapCoords();
    const float spell = cp->RateSpell(c.shield, &centre, nullptr);
    EXPECT_FLOAT_EQ(cp->RateTownShieldSpell(*shield), spell * 2.0f) << c.cause;
  }
}

// The threat of a rival's hits fades over 1200 turns after the last one and
// is whole from a hit value of a half.
TEST_F(Defence, TheThreatenedTownFadesWithTheTurnsSinceTheLastHit) {
  RunTurns(1300);
  struct Case {
    float harm;
    int32_t ago;
    float value;
  };
  const Case cases[] = {{0.25f, 600, 0.0625f}, {0.25f, 1200, 0.0f}, {0.5f, 0, 1.0f}, {2.0f, 300, 0.421875f}};
  for (const Case& c : cases) {
    for (TownHitRecord& h : town->hits) h = TownHitRecord{};
    town->hits[1] = TownHitRecord{c.harm, Now() - c.ago, 0.0f, c.harm};
    Town* found = nullptr;
    GPlayer* attacker = nullptr;
    EXPECT_NEAR(cp->FindThreatenedTown(&found, &attacker), c.value, 1e-4f) << c.harm << " " << c.ago;
    EXPECT_EQ(found, town);
    EXPECT_EQ(attacker, &game_->players[1]);
  }
  // Its own attacks and those counted for nobody are no threat.
  for (TownHitRecord& h : town->hits) h = TownHitRecord{};
  town->hits[0] = TownHitRecord{1.0f, Now(), 0.0f, 1.0f};
  Town* found = nullptr;
  GPlayer* attacker = nullptr;
  EXPECT_EQ(cp->FindThreatenedTown(&found, &attacker), 0.0f);
  EXPECT_EQ(found, nullptr);
  town->NoteAttack(EffectValues(kEffectDamage, 1.0f, nullptr, 1.0f, nullptr), 1.0f);
  EXPECT_EQ(town->HitRecord(1).harm, 0.0f);
}

// The lessons follow what the creature's mind has left to learn, and the
// needs are the mind's own desires.
TEST_F(Defence, TheLessonsAndNeedsFollowTheCreaturesMind) {
  Creature* creature = cp->GetCreature();
  if (creature == nullptr) GTEST_SKIP() << "the land gives player one no creature";
  CPDesireNode* normal = Node("TeachCreatureNormalAction");
  CreatureActionsKnownAbout& known = creature->mind.learning.known;
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i) known.Remove(0, i);
  int32_t list = -1, first = -1;
  ASSERT_TRUE(creature->mind.learning.FindUnknownSkill(&list, &first));
  normal->target = nullptr;
  EXPECT_FLOAT_EQ(cp->RateTeachNormalAction(*normal), 0.3f) << "an action left to teach";
  EXPECT_EQ(normal->target, creature);
  // The lesson: the hand goes to the creature, which looks up, and its mind
  // learns the action.
  cp->ResetActions();
  cp->DoTeachNormalAction(*normal);
  EXPECT_TRUE(known.IsKnown(0, first));
  ASSERT_GE(cp->ActionState()->Queue().size(), 2u);
  EXPECT_EQ(cp->ActionState()->Queue()[0].action, 1);
  EXPECT_EQ(cp->ActionState()->Queue()[1].action, 25);
  // Nothing left to teach: nothing to rate, and the lesson fails.
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i) known.Add(0, i);
  EXPECT_EQ(cp->RateTeachNormalAction(*normal), 0.0f);
  cp->ResetActions();
  EXPECT_EQ(cp->DoTeachNormalAction(*normal), 0);

  struct Need {
    const char* desire;
    float (GComputerPlayer::*rate)(CPDesireNode&);
    int32_t mind;
  };
  const Need needs[] = {{"GiveCreatureFood", &GComputerPlayer::RateCreatureFoodNeed, 4},
                        {"MakeCreatureDrink", &GComputerPlayer::RateCreatureDrinkNeed, 14},
                        {"MakeCreatureSleep", &GComputerPlayer::RateCreatureSleepNeed, 8}};
  for (const Need& n : needs)
    for (const float value : {0.0f, 0.73f}) {
      creature->mind.desires.value[n.mind] = value;
      EXPECT_FLOAT_EQ((cp->*n.rate)(*Node(n.desire)), value) << n.desire;
    }

  // The magic it should see: the care need, less for each time it saw the
  // type, nothing once it saw it as often as the type is worth.
  const int32_t type = 10;
  const float care = cp->CreatureCareNeed();
  const float worth = creature->GetMagicTypeValue(type);
  ASSERT_GT(worth, 0.0f);
  for (const float share : {0.0f, 0.5f, 1.0f, 2.0f}) {
    const int32_t seen = static_cast<int32_t>(share * worth);  // whole sightings
    creature->mind.learning.magicPractices[type] = seen;
    EXPECT_NEAR(cp->CreatureMagicNeed(type), care * (1.0f - std::fmin(static_cast<float>(seen) / worth, 1.0f)), 1e-5f)
        << share;
  }
}

// A game saved with a town's hit record goes on after its load exactly as
// the saved one went on; a record whose harm is not a number is refused.
TEST_F(Defence, AHitRecordIsSavedAndADamagedOneRefused) {
  Object* building = Struck();
  ASSERT_NE(building, nullptr);
  building->ApplyEffect(EffectValues(kEffectDamage, 0.2f, rivalVillager, 1.0f, &game_->players[1]));
  const TownHitRecord kept = town->HitRecord(1);
  ASSERT_GT(kept.harm, 0.0f);
  const std::string file = (work_.Path() / "hits.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&]() {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < 40; ++i) {
      RunTurns(1);
      hashes.push_back(ComputeSavedStateHash(*game_));
    }
    return hashes;
  };
  const std::vector<uint64_t> whole = run();
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  GameThing* t = game_->players[0].GetNextTown(nullptr);
  Town* again = t != nullptr ? t->GetTown() : nullptr;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->HitRecord(1).harm, kept.harm);
  EXPECT_EQ(again->HitRecord(1).lastHitTurn, kept.lastHitTurn);
  EXPECT_EQ(again->HitRecord(1).physical, kept.physical);
  const std::vector<uint64_t> after = run();
  ASSERT_EQ(after.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(after[i], whole[i]) << "turn " << i + 1 << " after the load";

  // A file whose record's harm is not a number: refused, and the running
  // game goes on as it was.
  const float harm = again->hits[1].harm;
  again->hits[1].harm = std::numeric_limits<float>::quiet_NaN();
  const std::string bad = (work_.Path() / "damaged.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, bad.c_str()).ok);
  again->hits[1].harm = harm;
  const uint64_t before = ComputeSavedStateHash(*game_);
  const SaveGameResult refused = LoadGameFile(*game_, bad.c_str());
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("hit record"), std::string::npos) << refused.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), before);
}
