// The computer player defending its towns and teaching its creature on the
// default land (player one, with the land's temple and creature, handed to
// the computer; player two is the rival): an attack on one of its towns (a
// miracle, a thrown thing, a rival creature's blow) leaves the rival's hit
// record in the town, and the defence ratings read it, a charged shield at
// its worship site among them; the lessons and the creature's needs follow
// the creature's mind, where it stands and the temperature it feels; its
// worship sites want worshippers while their towns have people to send; a
// saved hit record loads back into the same game, a damaged one is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/temple/citadel.h"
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
  // The rival's creature: the land's, else one made by the temple the land
  // gives the rival.
  Creature* RivalCreature() {
    GPlayer& rival = game_->players[1];
    if (rival.creature != nullptr && (rival.creature->flags & kThingRemoved) == 0) return rival.creature;
    Citadel* temple = game_->temples.Of(1);
    if (temple == nullptr) return nullptr;
    MapCoords at = temple->GetHeartPosition();
    at.z += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
    return Creature::CreateForPlayer(at, CreatureKindRecord(5), &rival);
  }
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
    // the threat: the temple lists the charged icon, so it is worth casting.
    const MapCoords centre = town->GetCentreMapCoords();
    const float spell = cp->RateSpell(c.shield, &centre, nullptr);
    EXPECT_GT(spell, 0.0f) << c.cause << ": the charged shield at the site";
    EXPECT_FLOAT_EQ(cp->RateTownShieldSpell(*shield), spell * 2.0f) << c.cause;
    EXPECT_EQ(CurrentGame().Temple().IconMainSpell(dynamic_cast<WorshipSpellIcon*>(shield->target)), c.shield)
        << c.cause << ": the shield that answers the harm";
  }
}

// A rival creature's blow is its player's attack on the town, whether it
// strikes a building or a villager: the town keeps the rival's record and
// the defence answers it; a healing touch is no attack.
TEST_F(Defence, ARivalCreaturesBlowIsItsPlayersAttack) {
  Creature* rival = RivalCreature();
  ASSERT_NE(rival, nullptr);
  ASSERT_EQ(rival->GetPlayer(), &game_->players[1]);
  std::vector<Villager*> people = town->Villagers();
  ASSERT_FALSE(people.empty());
  struct Case {
    const char* what;
    Object* struck;
    int32_t kind;  // 1 a stomp, 0 a blow, 3 a healing touch
    bool attack;
  };
  const Case cases[] = {{"a stomp on a building", Struck(), 1, true},
                        {"a blow to a villager", people.front(), 0, true},
                        {"a healing touch", Struck(), 3, false}};
  CPDesireNode* defend = Node("DefendTown");
  CPDesireNode* protect = Node("CheckTownForProtection");
  for (const Case& c : cases) {
    ASSERT_NE(c.struck, nullptr) << c.what;
    ASSERT_EQ(c.struck->GetTown(), town) << c.what;
    for (TownHitRecord& h : town->hits) h = TownHitRecord{};
    defend->target = nullptr;
    defend->Parent()->target = nullptr;
    c.struck->life = c.kind == 3 ? 0.5f : 1.0f;
    CreatureApplyHit(*rival, c.struck, c.kind, 0.2f);
    const TownHitRecord& hit = town->HitRecord(1);
    if (!c.attack) {
      EXPECT_EQ(hit.harm, 0.0f) << c.what;
      EXPECT_EQ(cp->RateDefendTown(*defend), 0.0f) << c.what;
      continue;
    }
    EXPECT_GT(hit.harm, 0.0f) << c.what;
    EXPECT_EQ(hit.lastHitTurn, Now()) << c.what;
    EXPECT_EQ(town->HitRecord(0).harm, 0.0f) << c.what << ": the creature's player's record only";
    float v = 0.0f, burn = 0.0f, physical = 0.0f;
    ASSERT_EQ(town->GetThreat(&v, &burn, &physical), 1) << c.what;
    EXPECT_GT(physical, burn) << c.what << ": a physical harm";
    EXPECT_GT(cp->RateDefendTown(*defend), 0.0f) << c.what;
    EXPECT_EQ(defend->target, town) << c.what;
    EXPECT_EQ(defend->Parent()->target, &game_->players[1]) << c.what;
    EXPECT_FLOAT_EQ(cp->RateTownProtection(*protect), 1.0f) << c.what;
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

// The creature's wish to go home grows with its distance from home against
// the distance its age lets it roam; its wishes for warmth and coolness
// follow the temperature it feels (halved and a tenth); sent home, it walks
// there at journey speed with the hand over it.
TEST_F(Defence, TheCreaturesHomeWarmthAndCoolnessNeeds) {
  Creature* creature = cp->GetCreature();
  if (creature == nullptr) GTEST_SKIP() << "the land gives player one no creature";
  int32_t stage = creature->developmentStage < 0 ? 0 : creature->developmentStage;
  if (stage >= kCreatureDevelopmentPhaseCount) stage = kCreatureDevelopmentPhaseCount - 1;
  const float roam = CreatureDevelopmentPhaseTable()[stage].own.F32(desirebalance::kStageRoamDistance);
  ASSERT_GT(roam, 0.0f);
  CPDesireNode* home = Node("SendCreatureHome");
  const MapCoords at = creature->position;
  struct Away {
    float share;  // of the roam distance
    float need;
  };
  for (const Away& a : {Away{0.0f, 0.0f}, Away{0.5f, 0.5f}, Away{1.0f, 1.0f}, Away{3.0f, 1.0f}}) {
    creature->homePoint = MapCoords(at.x + WorldToMapUnits(a.share * roam), at.z);
    home->target = nullptr;
    EXPECT_NEAR(cp->RateCreatureHomeNeed(*home), a.need, 1e-3f) << a.share;
    EXPECT_EQ(home->target, creature);
  }
  struct Felt {
    float temperature, warmth, coolness;
  };
  const Felt felt[] = {{-1.0f, 0.5f, 0.0f}, {-0.4f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.06f},
                       {1.0f, 0.0f, 0.1f}};
  for (const Felt& f : felt) {
    creature->physique.temperature = f.temperature;
    EXPECT_FLOAT_EQ(cp->RateCreatureWarmthNeed(*Node("MoveCreaturetoWarmerArea")), f.warmth) << f.temperature;
    EXPECT_FLOAT_EQ(cp->RateCreatureCoolnessNeed(*Node("MoveCreaturetoCoollerArea")), f.coolness) << f.temperature;
  }

  cp->ResetActions();
  home->target = creature;
  ASSERT_EQ(cp->DoSendCreatureHome(*home), 1);
  const auto& queue = cp->ActionState()->Queue();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].action, 31) << "journey speed to its home";
  EXPECT_EQ(queue[1].action, 1) << "the hand over it";
  EXPECT_EQ(queue[2].action, 25) << "the creature goes home";
  cp->ResetActions();
  home->target = nullptr;
  EXPECT_EQ(cp->DoSendCreatureHome(*home), 0) << "no creature";
}

// A worship site wants worshippers as much as its most willing town: whole
// while few of the town's people worship there, (1 - share)^3 from a fifth,
// nothing once that falls below 0.2 or the site is not built.
TEST_F(Defence, AWorshipSiteWantsWorshippersWhileItsTownHasPeopleToSend) {
  WorshipSite* site = town->worshipSite;
  ASSERT_NE(site, nullptr);
  ASSERT_EQ(site->IsBuilt(), 1);
  std::vector<Villager*> people = town->Villagers();
  const int32_t n = town->Population();
  ASSERT_GE(n, 5) << "the town needs people to share out";
  ASSERT_GE(static_cast<int32_t>(people.size()), n);
  CPDesireNode* node = Node("WorshipSiteThatNeedsVillagers");
  const std::vector<Villager*> kept = site->worshippers;
  struct Case {
    int32_t worshipping;
    float least, most;  // the need lies within
  };
  const int32_t fifth = (n + 4) / 5;  // at least a fifth
  const float f = static_cast<float>(fifth) / static_cast<float>(n);
  const float partial = (1.0f - f) * (1.0f - f) * (1.0f - f);
  const Case cases[] = {{0, 1.0f, 1.0f}, {fifth, partial < 0.7f ? partial : 1.0f, partial < 0.7f ? partial : 1.0f},
                        {(n + 1) / 2, 0.0f, 0.0f}, {n, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    site->worshippers.clear();
    for (int32_t i = 0; i < c.worshipping; ++i) site->worshippers.push_back(people[static_cast<size_t>(i)]);
    node->target = nullptr;
    const float need = cp->RateWorshipSiteNeedsVillagers(*node);
    EXPECT_GE(need, c.least) << c.worshipping << " of " << n;
    EXPECT_LE(need, c.most) << c.worshipping << " of " << n;
    EXPECT_EQ(node->target, need > 0.0f ? site : nullptr) << c.worshipping;
  }
  site->worshippers = kept;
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
