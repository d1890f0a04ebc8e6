// Every row of the creature's action table played on the default land,
// headless: player one's creature, its mind's own choice off, is given each
// row from a spread of plans (itself, a tree, a villager of the other town,
// another creature beside it, its own town's storage pit, worship site and a
// housed villager, a cow, food; with no second object or one of those) and
// stepped until the row ends (the football rows beside a match, aimed at one
// of its players; the seed rows with a one-off seed of their kind in the
// hand or by the creature, used up by the cast; the theft of a spell at the
// other town's totem statue). Each row with a start handler either starts
// and runs to its end, or is one of the rows listed here with what keeps it
// from starting on this land, or with the long wait it stays on by design.
// The rows that cast a miracle complete with the miracle made by the
// creature (or end refused where the miracle says no), and the theft ends
// with the spell in player one's town.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/features/football.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/living.h"
#include "game/world/things/pot.h"
#include "game/world/things/abode.h"
#include "game/world/trees/tree.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTurnsToEnd = 800;
// The rows of a creature playing in a villagers' football match.
bool IsFootballRow(int32_t row) { return row >= 220 && row <= 225; }
// The rows that cast the one-off spell seed in the creature's hand, and
// those that pick the seed (their second object) up first.
bool IsHeldSeedRow(int32_t row) { return row >= 228 && row <= 231; }
bool IsPickUpSeedRow(int32_t row) { return row >= 232 && row <= 235; }

// The flag of a miracle record each seed row asks of the seed's main spell:
// aggressive, compassionate, playful, restores health, in row order.
int32_t SeedFlag(const GMagicInfo& m, int32_t row) {
  switch ((row - 228) % 4) {
    case 0:
      return m.IsAggressive();
    case 1:
      return m.IsCompassionate();
    case 2:
      return m.IsPlayful();
    default:
      return m.IsHealing();
  }
}

// The first seed kind whose main miracle has (or lacks) the row's flag; -1
// when none does.
int32_t SeedKindFor(int32_t row, bool withFlag) {
  for (int32_t kind = 0; kind < kSpellSeedInfoCount; ++kind) {
    const GMagicInfo* m = GetMagicInfo(seedinfo::GetMainSpell(*seedinfo::Row(kind)));
    if (m != nullptr && (SeedFlag(*m, row) != 0) == withFlag) return kind;
  }
  return -1;
}

// A one-off seed of the row's kind on the land, or taken into the creature's
// hand.
OneOffSpellSeed* SeedFor(int32_t row, const MapCoords& at) {
  return OneOffSpellSeed::Create(at, SeedKindFor(row, true), -1, 1.0f);
}
void PutInHand(Creature& c, OneOffSpellSeed* seed) {
  seed->RemoveFromMap();
  c.body.SetHeldObject(seed);
}

// Rows the spread of plans does not start, and why. Those whose handler
// fails by design (kFailsByDesign) queue nothing.
constexpr const char* kFailsByDesign = "always fails, queueing nothing";
const std::map<int32_t, const char*>& NotStarted() {
  static const std::map<int32_t, const char*> rows = {
      {73, kFailsByDesign},
      {121, kFailsByDesign},
      {130, kFailsByDesign},
      {166, kFailsByDesign},
      {195, kFailsByDesign},
      {198, kFailsByDesign},
      {255, kFailsByDesign},
  };
  return rows;
}

// Rows that run on for ever by design: after kTurnsToEnd turns the creature
// is still on the row's long wait, which is the final step, or comes after
// it (the faint before it is).
struct ForEver {
  const char* why;
  bool waitIsFinal;
};
const std::map<int32_t, ForEver>& StillRunning() {
  static const std::map<int32_t, ForEver> rows = {
      {189, {"looks at its target for a day", true}},
      {217, {"lies fainted until something else ends the action", false}},
      {261, {"lies fainted for ten days", false}},
  };
  return rows;
}

// Rows that cast a miracle of their own: each completes, its miracle made by
// the creature, unless the miracle refuses the cast here (then the row ends
// without completing), with the reason.
const std::map<int32_t, const char*>& CastRows() {
  static const std::map<int32_t, const char*> rows = {
      {48, nullptr},  {238, nullptr}, {239, nullptr}, {240, nullptr}, {246, nullptr},
      {304, nullptr}, {305, nullptr}, {325, nullptr},
      {49, "a forest may not grow where the villager it is cast at stands"},
  };
  return rows;
}

// The miracle a row's queue casts (0: none).
int32_t QueuedCast(const Creature& c) {
  for (int32_t i = 0; i < c.agenda.count; ++i) {
    const CreatureSubAction& s = c.agenda.slots[i];
    if ((s.kind == kSubActionCastSpellAtObject || s.kind == kSubActionCastSpellAtPos) && s.spell != 0) return s.spell;
  }
  return 0;
}
// Whether a spell of the type cast by the creature is in the game.
bool CastBy(const Creature* c, int32_t type) {
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
    if (s->caster == c && s->magicType == type) return true;
  return false;
}

class CreatureActionRows : public testsupport::DefaultLandTest {
 protected:
  // A clear place for the creature `distance` from the point.
  static bool ClearPlaceNear(const MapCoords& from, float distance, MapCoords* out) {
    const TW3DVector at = CreatureWorldPoint(from);
    for (int32_t k = 0; k < 32; ++k) {
      const float a = static_cast<float>(k) * 0.19634954f;
      const TW3DVector spot{at.x + distance * std::sin(a), 0.0f, at.z - distance * std::cos(a)};
      if (!CreatureIsPositionClear(spot, kCreaturePlaceRadius)) continue;
      *out = MapCoords::FromWorldWithHeight(spot);
      return true;
    }
    return false;
  }
  // A place on a beach: a land spot within reach of the water cell the
  // creature's water search gives from the spot's own region, so that sitting
  // on the beach finds that water first and a free place by it.
  static bool BeachPlace(Creature& c, MapCoords* out) {
    constexpr int32_t kWater = 5;
    const CreatureGlobalExplorationMap& map = CreatureGlobalExplorationMap::Get();
    for (int32_t x = 0; x < kExplorationRegionSide; ++x)
      for (int32_t z = 0; z < kExplorationRegionSide; ++z) {
        if ((map.entries[x * kExplorationRegionSide + z].kindMask & (1u << kWater)) == 0) continue;
        const MapCoords corner(x * kExplorationRegionCells << 16, z * kExplorationRegionCells << 16, 0.0f);
        MapCoords water(0, 0, 0.0f);
        if (c.mind.exploration.FindNearestCell(kWater, corner, &water, 1, 1) == 0) continue;
        TW3DVector p = CreatureWorldPoint(water);
        if (!CreatureFindFreeSpotNear(c, &p, 4.0f * c.GetRadius(), CreatureFreeSpotFlag(c))) continue;
        const MapCoords spot = MapCoords::FromWorldWithHeight(p);
        if (static_cast<int32_t>(spot.CellRow()) / kExplorationRegionCells != x ||
            static_cast<int32_t>(spot.CellColumn()) / kExplorationRegionCells != z)
          continue;
        *out = spot;
        return true;
      }
    return false;
  }
};

TEST_F(CreatureActionRows, EveryRowStartsAndEndsOrIsListedWithItsReason) {
  Creature* c = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  c->developmentStage = 5;
  c->confinementRadius = 0.0f;
  RunTurns(3);
  c->StopAction(1, 1);
  RunTurns(2);
  const MapCoords home = c->position;
  MapCoords beside = home;
  beside.x += 20 * 65536;
  Creature* other = Creature::CreateForPlayer(beside, c->Kind(), &game_->players[1]);
  ASSERT_NE(other, nullptr);
  RunTurns(2);
  Tree* tree = Tree::ListHead();
  Villager* villager = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() != 0 && !t->Villagers().empty()) villager = t->Villagers().front();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(villager, nullptr);
  // The set-ups the later plans of the spread add: its own town's storage
  // pit, worship site and a villager of it with a home, a cow of the land's
  // flocks and food by it (both also as the second object).
  Town* own = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() == 0 && !t->Villagers().empty() && t->GetStoragePit() != nullptr) own = t;
  ASSERT_NE(own, nullptr) << "a town of player one with people and a storage pit";
  Cow* cow = nullptr;
  for (Living* l = LivingListHead(); l != nullptr && cow == nullptr; l = l->nextLiving) cow = dynamic_cast<Cow*>(l);
  ASSERT_NE(cow, nullptr) << "a cow on the land";
  Pot* food = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(food, nullptr);
  Villager* housed = nullptr;
  for (Villager* v : own->Villagers())
    if (housed == nullptr && (v->GetHome() != nullptr || (v->MoveIntoFreeHome() && v->GetHome() != nullptr))) housed = v;
  ASSERT_NE(housed, nullptr) << "a villager of player one's town with a home";
  std::vector<GameThing*> things = {c, tree, villager, other, own->GetStoragePit(), housed, cow, food};
  if (own->worshipSite != nullptr) things.push_back(own->worshipSite);
  GameThing* const seconds[] = {nullptr, tree, villager, other, food, cow};
  // The seed rows cast at the other creature (the two that restore health at
  // the creature itself, whatever the target), which no row before eats.
  const std::vector<GameThing*> seedTargets = {other, tree, cow};

  // The football rows set out beside the second village's pitch, aimed at a
  // player of a match: two of its grown-ups, one in each team, the ball on
  // the pitch.
  Town* village = game_->people.FindTown(2);
  ASSERT_NE(village, nullptr);
  auto* pitch = dynamic_cast<Football*>(village->footballPitch);
  ASSERT_NE(pitch, nullptr);
  ASSERT_NE(pitch->GetBall(), nullptr);
  std::vector<Villager*> team;
  for (Villager* v : village->Villagers())
    if (v->IsChild() == 0 && team.size() < 2) team.push_back(v);
  ASSERT_EQ(team.size(), 2u);
  ASSERT_EQ(pitch->JoinTeam(team[0], true), 1);
  ASSERT_EQ(pitch->JoinTeam(team[1], false), 1);
  MapCoords pitchSide;
  ASSERT_TRUE(ClearPlaceNear(pitch->position, 30.0f, &pitchSide)) << "no clear place by the pitch";
  const std::vector<GameThing*> footballers = {team[1]};
  // Sitting on the beach starts from a beach.
  MapCoords beach;
  ASSERT_TRUE(BeachPlace(*c, &beach)) << "no beach on the land";
  constexpr int32_t kSitDownOnBeach = 218;
  // Stealing a spell starts at the totem statue of the other player's town
  // (the villager's), which offers a spell player one's towns lack.
  constexpr int32_t kStealSpell = 253;
  constexpr int32_t kThrowObjectInHand = 278;
  Town* robbed = villager->GetTown();
  auto* robbedCentre = robbed != nullptr ? dynamic_cast<TownCentre*>(robbed->centre) : nullptr;
  ASSERT_NE(robbedCentre, nullptr);
  ASSERT_NE(robbedCentre->statue, nullptr);
  const std::vector<GameThing*> statues = {robbedCentre->statue};

  int32_t handled = 0, ended = 0;
  for (int32_t row = 0; row < kCreatureActionCount; ++row) {
    if (FindCreatureStartHandler(CreatureActionTableRow(row).handler) == nullptr) continue;
    ++handled;
    SCOPED_TRACE("row " + std::to_string(row) + " " + CreatureActionTableRow(row).name);
    bool started = false, over = false;
    const bool seedRow = IsHeldSeedRow(row) || IsPickUpSeedRow(row);
    const std::vector<GameThing*>& targets = IsFootballRow(row) ? footballers
                                             : seedRow           ? seedTargets
                                             : row == kStealSpell ? statues
                                                                  : things;
    for (GameThing* target : targets)
      for (GameThing* second : seconds) {
        if (started) break;
        c->StopAction(1, 1);
        c->SetCreaturePosition(IsFootballRow(row) ? pitchSide : row == kSitDownOnBeach ? beach : home);
        c->body.Reset(1, 1);
        other->StopAction(1, 1);
        other->SetCreaturePosition(beside);
        // Food at its feet for the rows that look for some.
        Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
        // The creature has practised every miracle, so that a row's first
        // cast is not the failed attempt of an unpractised one, and is rested
        // (the casts before have tired it).
        for (int32_t& practised : c->mind.learning.magicPractices) practised = 100;
        c->physique.exhaustion = 0.0f;
        c->physique.energy = 1.0f;
        // The seed rows' seed, new for each try (a cast uses it up): in the
        // hand, or lying by the creature as the second object.
        OneOffSpellSeed* seed = nullptr;
        if (seedRow) {
          MapCoords by = home;
          by.x += 4 * 65536;
          seed = SeedFor(row, by);
          ASSERT_NE(seed, nullptr);
          if (IsHeldSeedRow(row)) PutInHand(*c, seed);
          // The seed that restores health heals a hurt creature only.
          if ((row - 228) % 4 == 3) c->SetLife(0.5f);
        }
        // The throw of what is in the hand has a pot of food in the hand.
        Pot* thrown = nullptr;
        if (row == kThrowObjectInHand) {
          thrown = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
          ASSERT_NE(thrown, nullptr);
          thrown->RemoveFromMap();
          c->body.SetHeldObject(thrown);
        }
        c->completedAction = -1;
        // What an earlier action left as the object to use is not the seed
        // row's to destroy.
        Pot* stale = seedRow ? Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false) : nullptr;
        if (stale != nullptr) c->actions.objectToUse = stale;
        c->mind.plan = CreaturePlan(0, row, c, target, IsPickUpSeedRow(row) ? seed : second, 1.0f);
        const int32_t stolen = row == kStealSpell ? CreatureFindSpellToSteal(c, target) : -1;
        Town* receiver = stolen >= 0 ? CreatureFindOwnTownWithoutSpell(c, stolen) : nullptr;
        if (row == kStealSpell) {
          ASSERT_GE(stolen, 0) << "the robbed town offers nothing player one's towns lack";
          ASSERT_NE(receiver, nullptr);
        }
        if (CreatureAgenda(c).StartAction(row) == 0) {
          if (const auto it = NotStarted().find(row); it != NotStarted().end() && it->second == kFailsByDesign)
            EXPECT_EQ(c->agenda.count, 0) << "a row that fails by design queued steps";
          continue;
        }
        started = true;
        const int32_t cast = QueuedCast(*c);
        bool castMade = false;
        for (int32_t i = 0; i < kTurnsToEnd && c->IsBusy(); ++i) {
          c->LivingTurn();
          c->BodyTurn();
          other->LivingTurn();
          other->BodyTurn();
          castMade = castMade || (cast != 0 && CastBy(c, cast));
        }
        over = !c->IsBusy();
        if (const auto it = CastRows().find(row); it != CastRows().end() && over) {
          if (it->second == nullptr) {
            EXPECT_EQ(c->completedAction, row) << "the cast did not complete";
            EXPECT_TRUE(castMade) << "no miracle " << cast << " made by the creature";
          } else {
            EXPECT_NE(c->completedAction, row) << "listed as refused (" << it->second << "), yet it completes";
          }
        }
        if (const auto it = StillRunning().find(row); it != StillRunning().end()) {
          EXPECT_FALSE(over) << "listed as running on (" << it->second.why << "), yet it ends";
          EXPECT_EQ(c->agenda.slots[c->agenda.current].kind, kSubActionWait) << "not on its long wait";
          EXPECT_EQ(c->agenda.current, c->agenda.finalIndex + (it->second.waitIsFinal ? 0 : 1));
        }
        // The stolen spell is player one's town's, no longer the robbed
        // town's, and the seed that carried it is gone.
        if (row == kStealSpell && over) {
          EXPECT_EQ(c->completedAction, row);
          EXPECT_FALSE(robbed->IsSpellOffered(stolen));
          EXPECT_TRUE(receiver->IsSpellOffered(stolen));
          EXPECT_EQ(c->mind.plans.totemTown, nullptr);
          EXPECT_EQ(c->mind.plans.totemObject, nullptr);
          EXPECT_EQ(c->physique.held, nullptr);
        }
        // The throw at the camera completes with the hand empty.
        if (row == kThrowObjectInHand && over) {
          EXPECT_EQ(c->completedAction, row);
          EXPECT_NE(c->physique.held, thrown) << "the pot is still in the hand";
        }
        // A seed row completes (its cast made) with its seed used up and the
        // hand empty.
        if (over && seed != nullptr) {
          EXPECT_EQ(c->completedAction, row) << "the cast did not complete";
          EXPECT_TRUE(castMade) << "no miracle " << cast << " made by the creature";
          EXPECT_EQ(seed->IsActive(), 0) << "the cast leaves its seed";
          EXPECT_EQ(c->physique.held, nullptr);
          EXPECT_EQ(stale->IsActive(), 1) << "an earlier object to use destroyed";
        }
        ASSERT_EQ(c->IsActive(), 1) << "the creature removed itself";
      }
    const bool listedNotStarted = NotStarted().count(row) != 0;
    const bool listedRunning = StillRunning().count(row) != 0;
    EXPECT_FALSE(listedNotStarted && started) << "listed as not starting, yet a plan of the spread starts it";
    if (listedNotStarted) continue;  // what it needs is listed
    EXPECT_TRUE(started) << "no plan of the spread starts it";
    if (listedRunning) continue;
    EXPECT_TRUE(!started || over) << "still running after " << kTurnsToEnd << " turns";
    if (started && over) ++ended;
  }
  // The table's 328 rows less the seven without a handler (0, 2..7).
  EXPECT_EQ(handled, kCreatureActionCount - 7);
  EXPECT_EQ(ended, handled - static_cast<int32_t>(NotStarted().size() + StillRunning().size()));
}

// The seed rows choose their seed by its main miracle: a held seed of the
// row's kind meets the row's precondition and a seed on the land its second
// object's test; a seed of a kind without the flag, a thing that is no seed
// and an empty hand do not.
TEST_F(CreatureActionRows, SeedRowsTakeOnlyASeedOfTheirKind) {
  Creature* c = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  RunTurns(3);
  c->StopAction(1, 1);
  MapCoords by = c->position;
  by.x += 4 * 65536;
  Pot* food = Pot::Create(by, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(food, nullptr);
  // The cleared object to use is the creature's belief about itself: the
  // last step of a seed row never destroys the creature.
  c->actions.objectToUse = c->mind.selfBelief;
  EXPECT_EQ(SubDestroyObjectToUseUpdate(*c), SUB_STATE_DONE);
  EXPECT_EQ(c->IsActive(), 1);
  for (int32_t held = 228; held <= 231; ++held) {
    const int32_t pick = held + 4;
    SCOPED_TRACE("rows " + std::to_string(held) + " and " + std::to_string(pick));
    const int32_t kind = SeedKindFor(held, true), otherKind = SeedKindFor(held, false);
    ASSERT_GE(kind, 0) << "no seed kind of the rows' flag in the balance tables";
    ASSERT_GE(otherKind, 0);
    const CreaturePlan plan(0, held, c, c, nullptr, 1.0f);
    struct Case {
      const char* what;
      int32_t seedKind;  // -2: nothing in the hand, -1: the food pot
      bool fits;
    };
    const Case cases[] = {
        {"a seed of the kind", kind, true},
        {"a seed of another kind", otherKind, false},
        {"no seed", -1, false},
        {"nothing", -2, false},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      c->body.Reset(1, 1);
      Object* thing = k.seedKind >= 0 ? static_cast<Object*>(OneOffSpellSeed::Create(by, k.seedKind, -1, 1.0f))
                      : k.seedKind == -1 ? static_cast<Object*>(food)
                                         : nullptr;
      if (k.seedKind >= 0) ASSERT_NE(thing, nullptr);
      if (thing != nullptr) {
        EXPECT_EQ(CreatureActionSecondObjectFits(c, pick, thing), k.fits);
        thing->RemoveFromMap();
        c->body.SetHeldObject(thing);
      }
      EXPECT_EQ(EvaluateActionPrecondition(c, plan, held) != 0, k.fits);
      // Without a seed in the hand the cast has nothing to cast and starts nothing.
      if (k.seedKind < 0) {
        c->mind.plan = plan;
        EXPECT_EQ(CreatureAgenda(c).StartAction(held), 0);
        EXPECT_EQ(c->agenda.count, 0);
      }
      c->body.ReleaseHeldObject();
      if (k.seedKind >= 0) thing->Remove(false);
    }
  }
}

}  // namespace

// A creature stopped while it carries a spell stolen from a totem statue
// gives the spell back to the town it took it from, and the seed that
// carried it leaves its hand and the game.
TEST_F(CreatureActionRows, AStoppedTheftGivesTheSpellBack) {
  constexpr int32_t kStealSpell = 253;
  Creature* c = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  RunTurns(3);
  c->StopAction(1, 1);
  Town* robbed = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() != 0 && !t->Villagers().empty()) robbed = t;
  ASSERT_NE(robbed, nullptr);
  auto* centre = dynamic_cast<TownCentre*>(robbed->centre);
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(centre->statue, nullptr);
  const int32_t spell = CreatureFindSpellToSteal(c, centre->statue);
  ASSERT_GE(spell, 0);
  c->mind.plan = CreaturePlan(0, kStealSpell, c, centre->statue, nullptr, 1.0f);
  ASSERT_NE(CreatureAgenda(c).StartAction(kStealSpell), 0);
  GameThing* seed = nullptr;
  for (int32_t i = 0; i < kTurnsToEnd && c->IsBusy() && seed == nullptr; ++i) {
    c->LivingTurn();
    c->BodyTurn();
    if (c->mind.plans.totemObject != nullptr && c->physique.held == c->mind.plans.totemObject)
      seed = c->mind.plans.totemObject;
  }
  ASSERT_NE(seed, nullptr) << "the creature never held the stolen spell's seed";
  EXPECT_FALSE(robbed->IsSpellOffered(spell));
  c->StopAction(1, 1);
  EXPECT_TRUE(robbed->IsSpellOffered(spell));
  EXPECT_EQ(seed->IsActive(), 0);
  EXPECT_EQ(c->physique.held, nullptr);
  EXPECT_EQ(c->body.heldObject, nullptr);
  EXPECT_EQ(c->mind.plans.totemTown, nullptr);
}
