// Every row of the creature's action table played on the default land,
// headless: player one's creature, its mind's own choice off, is given each
// row from a spread of plans (itself, a tree, a villager of the other town,
// another creature beside it, its own town's storage pit, worship site and a
// housed villager, a cow, food, a home in need of repair, a workshop; with
// no second object, one of those, a field of either player's or the other
// town's storage pit, or what the row's second object test alone asks for:
// magic wood, a thing to throw, a tree tall enough to eat from, made taller
// than any of the land's; and what a row alone aims at, by its target
// test: a field with its crop, such a tree, a scaffold of the other town, a
// rock small enough to lift, a scaffold of no town lying outside player
// one's influence to steal; a mobile object that makes it high and the
// feature that does for the row that eats one), those aimed
// at another thing tried before the creature itself, each row drawing from
// the game's generator from a start of its own, and stepped until the row
// ends (the football rows beside a match, aimed at one of its players; the
// seed rows with a one-off seed of their kind in the hand or by the
// creature, used up by the cast; the theft of a spell at the other town's
// totem statue; the totem raised and lowered at player one's town's). Each
// row with a start handler either starts
// and runs to its end, or is one of the rows listed here with what keeps it
// from starting on this land, or with the long wait it stays on by design.
// The rows that cast a miracle complete with the miracle made by the
// creature (or end refused where the miracle says no), and the theft ends
// with the spell in player one's town. The toy rows play with toys made for
// them. Every other row that ends is checked to have completed, but for
// those listed with what stops them on this land.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <vector>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creaturesubaction.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/features/football.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellshield.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/magic/teleport.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/field.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/pot.h"
#include "game/world/things/abode.h"
#include "game/world/trees/tree.h"
#include "game/world/features/feature.h"
#include "game/world/things/scaffold.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "tests/support/activity_texts.h"
#include "tests/support/default_land.h"
#include "tests/support/game_context.h"

namespace {

constexpr int32_t kTurnsToEnd = 2000;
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

// The rows, other than the throw at the camera, that act on the thing in
// the creature's hand: put it down, hurl it, examine, eat or stroke it.
bool IsHeldThingRow(int32_t row) { return row == 67 || row == 197 || (row >= 275 && row <= 277); }

// The rows that dance with villagers.
bool IsDanceRow(int32_t row) { return row == 41 || row == 288 || (row >= 293 && row <= 295) || row == 309; }

// The rows that cast a heal: at the creature's own place, or at their target.
bool IsHealRow(int32_t row) { return row == 58 || row == 101 || row == 102; }

// The rows that cast the explosion or the lightning storm (shown to the
// partner, too), which cost more than a young creature can give.
bool IsGrownCasterRow(int32_t row) { return row == 47 || row == 95 || row == 127; }

constexpr int32_t kMagicTeleport = 12;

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

// Rows that do not complete on this land from the spread's plans within the
// turns allowed, with what stops them (the step that fails, or the walk
// still under way); every other row that ends is checked to complete.
// A row whose target test no thing of the land passes runs on the first
// plan of the spread, aimed at the creature itself: one that must lift its
// target cannot lift itself.
constexpr const char* kStillOnItsWay = "still on its way after the turns allowed";
// A start handler that queues nothing starts its row with an empty queue:
// no step runs, so none is its final one, and the row never counts as done.
constexpr const char* kQueuesNothing = "its start handler queues nothing: it ends at once with no final step done";
// The attack on a town and the help for it with the partner end past their
// final step (the pointing at the town) by handing over: each creature is
// told to turn to its desire for the town, which starts a plan of its own,
// and a creature's action that stops stops its partner's. The partner's
// plan, started on the turn after the order, stops the acting creature
// before its own turn to the town; that one would end the action alike.
// Neither comes to the end of the queue.
constexpr const char* kHandsOverToItsOwnPlans =
    "the partner ordered to turn to its desire for the town starts a plan of its own, which stops its partner: "
    "the joint action ends on its OrderCreature step, past its final step, as the creature's own last step "
    "(a plan of its own for the town) would end it";
const std::map<int32_t, const char*>& NotCompletedHere() {
  static const std::map<int32_t, const char*> rows = {
      {1, kQueuesNothing},
      {13, "the villager its stomp kills falls dead where it stands and is lifted and eaten, but a body has no "
           "life left: its food value (size cubed x life x its kind's food factor) is 0 and it is neither alive nor "
           "edible, so the eating forces Puke, whose retching ends the row on the StaticAction step"},
      {14, "its Pickup step of the villager after the throw fails: the stone's blow has knocked the villager off its "
           "feet into a flight of its own, and a thing out of the map is not picked up"},
      {21, "aimed at the creature itself: its RequestPartner step cannot make it its own partner, and fails. Against "
           "another creature it does not complete either: the fight is decided when a fighter's fight health is "
           "spent, and the deciding blow starts a plan of the winner's own in the row's place "
           "(ShowImpressiveAnimation, or Poo) while the loser dies"},
      {36, kQueuesNothing},
      {53, kQueuesNothing},
      {93, kQueuesNothing},
      {123, kQueuesNothing},
      {124, kQueuesNothing},
      {127, "its CastSpellAtObject step's storm fells the tree it is cast at, which leaves the game as its fall ends "
            "(the flights step here) while the step still waits for the casting body: a step whose thing has left "
            "the game ends the action (\"Object deleted\"), and the partner is stopped with it"},
      {128, "its CastSpellAtObject step casts the food at the nearest thing the creature knows, a mobile static "
            "thing, and the miracle refuses that cast: the step fails"},
      {134, "sent through the teleport point, it is taken over by a teleport plan of its own (carried to the far "
           "point, then a walk on to where it was heading), which completes on the StopControlledByTeleport step: "
           "the row's final step, the passage, never ends by itself, and the row ends uncompleted"},
      {180, kQueuesNothing},
      {241, "its Wait step (3 seconds) ends with the ball thrown to the partner still in flight (thrown five times "
           "its size, 135 units for this creature, the ball flies some 3.7 seconds): the partner's Pickup, ordered "
           "next, finds it not in the map and fails, which stops the game"},
      {273, kHandsOverToItsOwnPlans},
      {274, kHandsOverToItsOwnPlans},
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
// Whether the row's queue asks the creature itself to join it as its partner.
bool AsksItselfToJoin(const Creature& c) {
  for (int32_t i = 0; i < c.agenda.count; ++i)
    if (c.agenda.slots[i].kind == kSubActionRequestPartner && c.agenda.slots[i].object == &c) return true;
  return false;
}
// Whether a spell of the type cast by the creature is in the game.
bool CastBy(const Creature* c, int32_t type) {
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
    if (s->caster == c && s->magicType == type) return true;
  return false;
}

// The things a toy row's plan names: the creature, the other creature, a
// tree, or a toy made for the try (a ball, a die, a cuddly toy, or a die
// lying away from home).
enum class PlanThing { kNone, kSelf, kOther, kTree, kBall, kDie, kCuddlyToy, kDieAwayFromHome };
struct ToyPlan {
  PlanThing target, second;
};
// The rows that play with a toy, with the plan their target and second
// object tests ask for.
const std::map<int32_t, ToyPlan>& ToyRows() {
  using T = PlanThing;
  static const std::map<int32_t, ToyPlan> rows = {
      {171, {T::kSelf, T::kBall}},          {241, {T::kOther, T::kBall}}, {281, {T::kOther, T::kCuddlyToy}},
      {290, {T::kBall, T::kNone}},          {291, {T::kTree, T::kBall}},  {322, {T::kDieAwayFromHome, T::kNone}},
      {323, {T::kCuddlyToy, T::kNone}},     {324, {T::kDie, T::kNone}},
  };
  return rows;
}

class CreatureActionRows : public testsupport::DefaultLandTest {
 protected:
  // The toys are game pieces of the toys' meshes: the first three mobile
  // static records whose things the creature can lift are lent the meshes of
  // the ball, the die and the cuddly toy for the test (given back after it).
  static constexpr int32_t kToyMeshes[3] = {399, 402, 401};
  void TearDown() override {
    for (size_t i = 0; i < toyRecords_.size(); ++i)
      MobileStaticInfoTable()[toyRecords_[i]].own.SetI32(0, lentMeshes_[i]);
    testsupport::DefaultLandTest::TearDown();
  }
  // The first `count` mobile static records whose things the creature can lift.
  static std::vector<int32_t> LiftableRecords(Creature* c, const MapCoords& at, size_t count) {
    std::vector<int32_t> records;
    for (int32_t r = 0; r < kMobileStaticInfoCount && records.size() < count; ++r) {
      MobileStatic* probe = MobileStatic::Create(at, &MobileStaticInfoTable()[r], nullptr, 0, 0.0f, 1.0f);
      if (probe == nullptr) continue;
      if (AskSuitability(Suitability::kCanBePickedUpBy, probe, c) != 0) records.push_back(r);
      probe->Remove(true);
    }
    return records;
  }
  void LendToyMeshes(Creature* c, const MapCoords& at) {
    toyRecords_ = LiftableRecords(c, at, 3);
    ASSERT_EQ(toyRecords_.size(), 3u) << "three records of things the creature can lift";
    for (size_t i = 0; i < 3; ++i) {
      GMobileStaticInfo& record = MobileStaticInfoTable()[toyRecords_[i]];
      lentMeshes_.push_back(record.own.I32(0));
      record.own.SetI32(0, kToyMeshes[i]);
    }
  }
  // A toy (0 ball, 1 die, 2 cuddly toy) at the point.
  MobileStatic* Toy(int32_t which, const MapCoords& at) {
    return MobileStatic::Create(at, &MobileStaticInfoTable()[toyRecords_[static_cast<size_t>(which)]], nullptr, 0,
                                0.0f, 1.0f);
  }
  std::vector<int32_t> toyRecords_, lentMeshes_;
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
  // A creature made for a player turns the minds' switch on again: off once
  // more, or either mind's own choice (a plan of its own, its idle's end)
  // would stop a joint action halfway by the partner's stop.
  game_->creatures.deliberation = false;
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
  // The town work on the land: a home of player one's town in need of
  // repair (another villager's than the housed one's, where there is one),
  // which is building work too, and the town's first workshop (player one's
  // town has none on this land: then the first of another town's).
  Abode* damaged = housed->GetHome();
  for (Villager* v : own->Villagers())
    if (v->GetHome() != nullptr && v->GetHome() != housed->GetHome()) damaged = v->GetHome();
  damaged->SetLife(0.5f);
  things.push_back(damaged);
  GameThing* workshop = own->workshops.empty() ? nullptr : own->workshops.front();
  for (Town* t : BoundPeople()->towns)
    if (workshop == nullptr && !t->workshops.empty()) workshop = t->workshops.front();
  if (workshop != nullptr) things.push_back(workshop);
  // The farms and stores a row may take from: a field of player one's town
  // and one of the other player's (given a ripe crop by the rows that take
  // a handful of it), and the other town's storage pit.
  Town* rival = villager->GetTown();
  ASSERT_NE(rival, nullptr);
  ASSERT_NE(rival->GetStoragePit(), nullptr);
  Field* ownField = nullptr;
  Field* rivalField = nullptr;
  for (Field* f : GameFields()) {
    if (ownField == nullptr && f->GetPlayer() == c->Owner()) ownField = f;
    if (rivalField == nullptr && f->GetPlayer() != nullptr && f->GetPlayer() != c->Owner()) rivalField = f;
  }
  ASSERT_NE(ownField, nullptr) << "a field of player one's town";
  ASSERT_NE(rivalField, nullptr) << "a field of the other player's town";
  const std::vector<GameThing*> seconds = {nullptr, tree, villager, other, food, cow,
                                           ownField, rivalField, rival->GetStoragePit()};
  // A toy row tries its one plan, of toys made for the try.
  const std::vector<GameThing*> toyPlan = {nullptr};
  ASSERT_NO_FATAL_FAILURE(LendToyMeshes(c, home));
  // The thing to throw: of the record of things the creature can lift after
  // the toys' three.
  const std::vector<int32_t> liftable = LiftableRecords(c, home, 4);
  ASSERT_EQ(liftable.size(), 4u) << "a fourth record of things the creature can lift";
  const int32_t throwable = liftable[3];
  // The land's trees are all shorter than the creature (15 units at its
  // scale): the rows that eat from a tree tall enough are given one, the
  // land's tallest kind grown to 1.1 times the creature's height.
  Tree* tallest = Tree::ListHead();
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
    if (t->GetDisplayHeight() > tallest->GetDisplayHeight()) tallest = t;
  const float tallScale = tallest->scale * 1.1f * c->GetDisplayHeight() / tallest->GetDisplayHeight();
  MapCoords tallPlace;
  ASSERT_TRUE(ClearPlaceNear(home, 60.0f, &tallPlace)) << "no clear place for a tall tree";
  // One standing that is tall enough, else a new one (taking fruit shrinks
  // a tree).
  auto TallTree = [&]() -> Tree* {
    for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
      if (t->IsInMap() != 0 && (t->mapFlags & kMapFlagInFlight) == 0 &&
          AskSuitability(Suitability::kIsTallEnoughToEatFrom, t, c) != 0)
        return t;
    return Tree::Create(tallPlace, tallest->Kind(), nullptr, tallScale, 0.0f, tallScale);
  };
  // The thing that makes the creature high: the feature of the table's
  // entry for it.
  constexpr int32_t kGetHigh = 181;
  constexpr int32_t kSacrifice = 282;
  constexpr int32_t kIntoxicantFeature = 54;
  constexpr int32_t kIntoxicantMobileType = 18;
  // The static kind of a rock's record.
  constexpr int32_t kRockStaticKind = 2;
  // A clear place by the other town's storage pit that lies outside player
  // one's influence (its temple's and its towns' reach).
  MapCoords beyondInfluence(0, 0, 0.0f);
  for (float distance = 10.0f; distance <= 80.0f && beyondInfluence.x == 0 && beyondInfluence.z == 0; distance += 10.0f) {
    MapCoords spot;
    if (ClearPlaceNear(rival->GetStoragePit()->position, distance, &spot) &&
        game_->Context().World().HasInfluenceAt(&game_->players[0], spot) == 0)
      beyondInfluence = spot;
  }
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
  constexpr int32_t kCommunicateState = 23;
  constexpr int32_t kFight = 21;
  constexpr int32_t kExaminePos = 157;
  constexpr int32_t kGoToTeleport = 134;
  constexpr int32_t kKickBallAtGoal = 221;
  constexpr int32_t kGoalieCatchBall = 224;
  constexpr int32_t kTakeObjectFromHand = 142;
  constexpr int32_t kCatch = 237;
  // Smashing a stone in half stomps on a rock, of which the spread has none:
  // the first of the land's rock records (a static of kind 2), else the
  // bonfire's, which counts as one.
  int32_t rockRecord = 8;
  for (int32_t r = kMobileStaticInfoCount - 1; r >= 0; --r)
    if (MobileStaticInfoTable()[r].own.I32(4) == 2) rockRecord = r;
  MapCoords rockPlace;
  ASSERT_TRUE(ClearPlaceNear(home, 40.0f, &rockPlace)) << "no clear place for a rock";
  // A teleport point of player one's at the place.
  auto TeleportPoint = [&](const MapCoords& at) -> MagicTeleport* {
    CastParameters p;
    p.power = 100.0f;
    p.size = 2.0f;
    Spell* spell = nullptr;
    if (CastAtPosition(*GetMagicInfo(kMagicTeleport), at, &game_->players[0], p, &spell, CastSource{}) != 1) return nullptr;
    auto* teleport = dynamic_cast<SpellTeleport*>(spell);
    return teleport != nullptr ? dynamic_cast<MagicTeleport*>(teleport->ObjectAt(0)) : nullptr;
  };
  constexpr int32_t kRunAwayFromPlayer = 70;
  // The rows that take a handful of a field's crop: for the storage pit,
  // stolen from the other player's, to eat with the partner, to eat or to
  // take home.
  auto TakesFromAField = [](int32_t row) {
    return row == 28 || row == 306 || row == 269 || row == 270 || row == 66 || row == 258;
  };
  Town* robbed = villager->GetTown();
  auto* robbedCentre = robbed != nullptr ? dynamic_cast<TownCentre*>(robbed->centre) : nullptr;
  ASSERT_NE(robbedCentre, nullptr);
  ASSERT_NE(robbedCentre->statue, nullptr);
  const std::vector<GameThing*> statues = {robbedCentre->statue};
  auto* ownCentre = dynamic_cast<TownCentre*>(own->centre);
  ASSERT_NE(ownCentre, nullptr);
  TotemStatue* ownStatue = ownCentre->statue;
  ASSERT_NE(ownStatue, nullptr);
  ASSERT_NE(AskSuitability(Suitability::kCanBeRaisedOrLowered, ownStatue, c), 0)
      << "player one's hand may move its town's totem statue";

  // What the creature says it stops for, for the message of a row that ends uncompleted.
  testsupport::ActivityTexts texts;
  testsupport::Providers<LocalDisplay> shown(&texts);
  int32_t handled = 0, ended = 0, onTheirWay = 0;
  Pot* feetFood = nullptr;
  for (int32_t row = 0; row < kCreatureActionCount; ++row) {
    if (FindCreatureStartHandler(CreatureActionTableRow(row).handler) == nullptr) continue;
    ++handled;
    SCOPED_TRACE("row " + std::to_string(row) + " " + CreatureActionTableRow(row).name);
    bool started = false, over = false;
    // Each row draws from the game's generator as if it were the first: a
    // chance an earlier row took differently (a longer walk, another plan)
    // does not change what this one meets.
    game_->data.syncSeed = kSessionSeed + static_cast<uint32_t>(row);
    // Each row starts with empty hands: a thing an earlier row left in the
    // creature's hand is taken away, not let fall where this row acts.
    if (GameThing* left = c->physique.held; left != nullptr) {
      c->body.ReleaseHeldObject();
      if ((left->flags & kThingRemoved) == 0) left->Remove(false);
    }
    const bool seedRow = IsHeldSeedRow(row) || IsPickUpSeedRow(row);
    const auto toyRow = ToyRows().find(row);
    const bool isToyRow = toyRow != ToyRows().end();
    // What a theft row steals is taken away after it: put down at home, it
    // would stand in the way of the walks of the rows after it.
    Scaffold* theft = nullptr;
    const std::vector<GameThing*>& targets = isToyRow           ? toyPlan
                                             : IsFootballRow(row) ? footballers
                                             : seedRow            ? seedTargets
                                             : row == kStealSpell ? statues
                                                                  : things;
    // The rows that take a handful from a field find a crop on it: the
    // land's fields lie bare at the start, and the world's turn that
    // prepares and grows them does not run here.
    if (TakesFromAField(row))
      for (Field* f : GameFields()) {
        while (f->Prepare()) {
        }
        f->growth = f->fieldType->RipeGrowth();
        f->food = 300.0f;
      }
    // What the row alone may use as its second object, made or found for it
    // by what its test asks: a pile of magic wood, a thing to throw (a piece
    // of the land's that is no toy), a tree tall enough to eat from.
    std::vector<GameThing*> rowSeconds = seconds;
    const Suitability secondTest = CreatureActionTableRow(row).secondObjectTest;
    MapCoords aside = home;
    aside.z += 6 * 65536;
    if (secondTest == Suitability::kIsMagicWood)
      rowSeconds.push_back(Pot::Create(aside, kPotFreeWood, 50.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
    if (secondTest == Suitability::kIsThrowable)
      rowSeconds.push_back(
          MobileStatic::Create(aside, &MobileStaticInfoTable()[throwable], nullptr, 0, 0.0f, 1.0f));
    if (CreatureActionTableRow(row).secondObjectExtraTest == Suitability::kIsTallEnoughToEatFrom)
      rowSeconds.push_back(TallTree());
    // The plans of the spread, those whose target and second object the
    // row's tests accept (as the mind's choice asks) tried first; of those,
    // a row whose target is tested acts on another thing before the
    // creature itself (but for the fight).
    // What the row alone may aim at, made for it by what its target test
    // asks (as the things to use above): a one-off seed lying by the creature
    // (no player's but the neutral one's), for the theft of another player's
    // seed.
    std::vector<GameThing*> rowTargets = targets;
    const Suitability targetTest = CreatureActionTableRow(row).targetTest;
    // Eating from a pile of food starts from a pile: the spread's food may
    // have been eaten by an earlier row.
    if (targetTest == Suitability::kIsLooseMagicFood)
      rowTargets.insert(rowTargets.begin(), Pot::Create(aside, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
    // The stomps aim at a villager of player one's town in the map other
    // than the spread's: the blow kills it, and the later rows aimed at the
    // spread's villagers, the footballers or the other town's dancers would
    // find them gone.
    if (targetTest == Suitability::kCanBeStompedBy)
      for (Villager* v : own->Villagers())
        if (v != housed && v->IsInMap() != 0 && AskSuitability(targetTest, v, c) != 0) {
          rowTargets.insert(rowTargets.begin(), v);
          break;
        }
    if (targetTest == Suitability::kIsStone) {
      MobileStatic* rock = MobileStatic::Create(rockPlace, &MobileStaticInfoTable()[rockRecord], nullptr, 0, 0.0f, 0.5f);
      ASSERT_NE(rock, nullptr);
      rowTargets.insert(rowTargets.begin(), rock);
    }
    if (targetTest == Suitability::kIsOtherPlayersSpellSeed) {
      OneOffSpellSeed* loot = OneOffSpellSeed::Create(aside, 0, -1, 1.0f);
      ASSERT_NE(loot, nullptr);
      rowTargets.push_back(loot);
    }
    // The totem a row raises or lowers: player one's town's totem statue,
    // which its hand may move (the land raises no totem pole), tried first.
    if (targetTest == Suitability::kCanBeRaisedOrLowered) rowTargets.insert(rowTargets.begin(), ownStatue);
    // The fields with their crop, for the rows that take a handful of one.
    if (targetTest == Suitability::kHasCrop) rowTargets.insert(rowTargets.end(), {ownField, rivalField});
    // A tree tall enough to eat from (one made, above).
    if (targetTest == Suitability::kIsTallEnoughToEatFrom) rowTargets.push_back(TallTree());
    // A scaffold of the other player's town lying free, for the theft of one.
    if (targetTest == Suitability::kIsStealableScaffold)
      rowTargets.push_back(Scaffold::Create(aside, &ScaffoldInfoTable()[0], rival, nullptr, 0.0f, 1.0f));
    // A villager to make a breeder disciple is lifted where it stands: the
    // first of the land's that may become one and stands in the map (the
    // spread's may be indoors), tried first.
    if (targetTest == Suitability::kCanBecomeBreederDisciple) {
      Villager* outdoors = nullptr;
      for (Town* t : BoundPeople()->towns)
        for (Villager* v : t->Villagers())
          if (outdoors == nullptr && v->IsInMap() != 0 && AskSuitability(targetTest, v, c) != 0) outdoors = v;
      EXPECT_NE(outdoors, nullptr) << "no villager in the map may become a breeder disciple";
      if (outdoors != nullptr) rowTargets.insert(rowTargets.begin(), outdoors);
    }
    // The sacrifice lifts a living thing where it stands: a villager
    // standing in the map, tried first (the spread's may be indoors, where
    // no hand reaches it), of a town neither player one's nor the other
    // player's (whose villagers the dances after it recruit).
    if (row == kSacrifice) {
      Villager* victim = nullptr;
      for (Town* t : BoundPeople()->towns)
        for (Villager* v : t->Villagers())
          if (victim == nullptr && t != own && t != rival && v->IsInMap() != 0) victim = v;
      ASSERT_NE(victim, nullptr) << "no villager of a third town in the map";
      rowTargets.insert(rowTargets.begin(), victim);
    }
    // Getting high has no target test: it eats a thing that makes it high,
    // a mobile object of the intoxicant type tried first (the feature that
    // makes it high stands fixed in the land, and is never lifted).
    if (row == kGetHigh) {
      rowTargets.insert(rowTargets.begin(), Feature::Create(aside, &FeatureInfoTable()[kIntoxicantFeature], 0.0f,
                                                            1.0f, 1.0f, 0));
      for (int32_t r = 0; r < kMobileObjectInfoCount; ++r)
        if (MobileObjectInfoTable()[r].ObjectType() == kIntoxicantMobileType) {
          rowTargets.insert(rowTargets.begin(),
                            MobileObject::Create(aside, &MobileObjectInfoTable()[r], nullptr, 0.0f, 1.0f));
          break;
        }
    }
    // Breaking a rock: a rock of the land's records small enough for the
    // creature to lift, tried first.
    if (targetTest == Suitability::kCanBeBroken)
      for (int32_t r = 0; r < kMobileStaticInfoCount; ++r) {
        if (MobileStaticInfoTable()[r].own.I32(4) != kRockStaticKind) continue;
        MobileStatic* rock = MobileStatic::Create(aside, &MobileStaticInfoTable()[r], nullptr, 0, 0.0f, 1.0f);
        if (rock != nullptr && AskSuitability(targetTest, rock, c) != 0) {
          rowTargets.insert(rowTargets.begin(), rock);
          break;
        }
        if (rock != nullptr) rock->Remove(true);
      }
    // A thing to steal lies outside player one's influence: a scaffold of
    // no town by the other town's storage pit, tried first.
    if (targetTest == Suitability::kCanBeStolen) {
      ASSERT_TRUE(beyondInfluence.x != 0 || beyondInfluence.z != 0) << "no clear place outside player one's influence";
      theft = Scaffold::Create(beyondInfluence, &ScaffoldInfoTable()[0], nullptr, nullptr, 0.0f, 1.0f);
      rowTargets.insert(rowTargets.begin(), theft);
    }
    // A row without a target test of its own that runs another row's start
    // handler aims where that row's test says (the throw to impress is a
    // hurl, at what may be hurled at).
    const Suitability aimTest = targetTest != Suitability::kNone
                                    ? targetTest
                                    : CreatureActionTableRow(CreatureActionTableRow(row).handler).targetTest;
    auto AimFits = [&](GameThingWithPos* t) { return AskSuitability(aimTest, t, c) != 0; };
    std::vector<std::pair<GameThing*, GameThing*>> plans, onItself, others;
    const bool targetTested = aimTest != Suitability::kNone;
    for (GameThing* target : rowTargets)
      for (GameThing* second : isToyRow ? toyPlan : rowSeconds) {
        auto* t = dynamic_cast<GameThingWithPos*>(target);
        auto* o = dynamic_cast<GameThingWithPos*>(second);
        const bool needsSecond = CreatureActionTableRow(row).needsSecondObject != 0;
        const bool fits = CastRows().count(row) != 0 ||
                          (t != nullptr && CreatureActionTargetFits(c, row, t) && AimFits(t) &&
                           (o == nullptr ? !needsSecond : CreatureActionSecondObjectFits(c, row, o)));
        const bool itself = fits && targetTested && target == c && row != kFight;
        (itself ? onItself : fits ? plans : others).emplace_back(target, second);
      }
    plans.insert(plans.end(), onItself.begin(), onItself.end());
    plans.insert(plans.end(), others.begin(), others.end());
    for (const auto& [target, second] : plans) {
        if (started) break;
        c->StopAction(1, 1);
        c->SetCreaturePosition(IsFootballRow(row) ? pitchSide : row == kSitDownOnBeach ? beach : home);
        c->body.Reset(1, 1);
        other->StopAction(1, 1);
        other->SetCreaturePosition(beside);
        // A stop leaves the hand as it is: a thing an earlier row handed to
        // the other creature (the tree of the gift row, whose last order
        // to it the next row cuts short) would stay in its hand, to be put
        // down at its feet when a later row has it pick something up, and
        // knock what it was sent for. Each row starts with its hand empty.
        if (Object* held = other->body.heldObject; held != nullptr && held->AsCreature() == nullptr) {
          other->body.ReleaseHeldObject();
          held->Remove(false);
        }
        // The other creature agrees to be a partner: its desires that say yes
        // to each kind of request (3 or 16, 6, 16) outweigh those that say no
        // (5 and 2).
        for (int32_t d : {3, 6, 16}) other->mind.desires.value[d] = 1.0f;
        for (int32_t d : {2, 5}) other->mind.desires.value[d] = 0.0f;
        // The spells step in the turns below and end by their durations; one
        // an earlier row cast that is still within its duration (a shield
        // lasts a minute, longer than most rows run) is ended, and with it
        // the shield it raised, so that every row starts alike.
        // A creature miracle an earlier row cast bends the creature it hit
        // (its size, strength, looks, a need) until it has worn off: each
        // spell received is ended and worn off here (a creature grown or
        // shrunk past twice the other's height refuses to be its partner).
        for (Creature* x : {c, other})
          for (int32_t i = 0; i < kTurnsToEnd && x->receivedSpells.EndAll() == 0; ++i) x->receivedSpells.Update(*x);
        Spell::RemoveAll();
        std::vector<MapShield*> shields;
        for (MapShield* m = MapShield::First(); m != nullptr; m = m->Next()) shields.push_back(m);
        for (MapShield* m : shields) m->Remove(false);
        // A villager an earlier row threw or put down comes down first, if it
        // lands within 100 flight steps: these turns step no flights (but
        // while a step waits for one), and one left in the air is out of the
        // map for the rows that lift it, or find it the nearest thing to lift.
        auto villagerInFlight = [] {
          for (Town* t : BoundPeople()->towns)
            for (Villager* v : t->Villagers())
              if ((v->mapFlags & kMapFlagInFlight) != 0) return true;
          return false;
        };
        for (int32_t i = 0; i < 100 && villagerInFlight(); ++i) PhysicsObject::UpdateAll();
        // Food at its feet for the rows that look for some: one pile, made
        // again once a row has taken it (a pile made for every plan tried
        // heaped hundreds on one spot, and a thing landing there woke the
        // whole heap's flights).
        if (feetFood == nullptr || feetFood->IsActive() == 0 || feetFood->IsInMap() == 0)
          feetFood = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
        // The creature has practised every miracle, so that a row's first
        // cast is not the failed attempt of an unpractised one, and is rested
        // (the casts before have tired it).
        for (int32_t& practised : c->mind.learning.magicPractices) practised = 100;
        c->physique.exhaustion = 0.0f;
        c->physique.energy = 1.0f;
        // So is the other creature, whose energy a creature miracle an
        // earlier row cast at it may have drained.
        other->physique.exhaustion = 0.0f;
        other->physique.energy = 1.0f;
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
        // So do the rows that act on what the hand holds: the mind offers
        // them only for a thing in the hand, which they put down, hurl,
        // look at, eat or stroke.
        if (row == kThrowObjectInHand || IsHeldThingRow(row)) {
          thrown = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
          ASSERT_NE(thrown, nullptr);
          thrown->RemoveFromMap();
          c->body.SetHeldObject(thrown);
        }
        // The dances recruit from the homes of the villager's town: the
        // land's villagers start homeless, and the world's turns that move a
        // homeless villager into a free home of its town do not run here.
        if (IsDanceRow(row))
          for (Town* t : BoundPeople()->towns)
            for (Villager* v : t->Villagers())
              if (v->GetHome() == nullptr) v->MoveIntoFreeHome();
        // Running from the player starts when the owner's hand comes within
        // 10 of the creature: the hand is moved there, for no turn here moves
        // it from the map's corner, and the run from that corner led back
        // towards it.
        if (row == kRunAwayFromPlayer) {
          GInterfaceStatus* hand = game_->players[0].GetActiveInterfaceStatus();
          ASSERT_NE(hand, nullptr);
          TW3DVector at = CreatureWorldPoint(c->position);
          at.x += 6.0f;
          hand->SetHandPosition(at, at);
          hand->UpdateTurn(100.0f);
        }
        // Examining a place goes to where the creature last reacted to
        // something: a clear place by home, for no reaction runs here and the
        // place would be the map's corner.
        if (row == kExaminePos) ASSERT_TRUE(ClearPlaceNear(home, 40.0f, &c->mind.reactionPosition));
        // The explosion and the lightning storm cost 1.2 and 0.9 of what this
        // young creature can give, and a cast needs less than 0.85 of it: a
        // grown creature casts them, twice as tall and at full strength.
        const float scaleBefore = c->physique.scale, strengthBefore = c->physique.strength;
        if (IsGrownCasterRow(row)) {
          c->SetScale(2.0f * scaleBefore);
          c->physique.strength = 1.0f;
        }
        // Taking a thing from the hand starts from the hand's gift: player
        // one's hand holds a pot of food and gives it to the creature.
        Object* gift = nullptr;
        if (row == kTakeObjectFromHand) {
          GInterfaceStatus* hand = game_->players[0].GetNextInterfaceStatus(nullptr);
          ASSERT_NE(hand, nullptr);
          Pot* offered = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
          ASSERT_NE(offered, nullptr);
          ASSERT_EQ(hand->PickUp(offered), 1);
          gift = hand->GetHeldObject();
          ASSERT_NE(gift, nullptr);
          ASSERT_EQ(HandAcceptsFromHand(c, hand, gift), 1);
          HandReceive(c, hand, gift);
        }
        // The football rows lift the match's ball from the pitch: a ball an
        // earlier row sent flying lands first (these turns step no flights),
        // if it comes down within 100 flight steps.
        if (IsFootballRow(row))
          for (int32_t i = 0; i < 100 && pitch->GetBall()->IsInMap() == 0; ++i) PhysicsObject::UpdateAll();
        // The kick at the goal and the goalie's catch start from the ball at
        // the pitch's centre: a throw at the goal before them left the ball
        // in the goal mouth, nearer the goal than a throw carries, and a
        // stomp on it where it may not be lifted.
        if ((row == kKickBallAtGoal || row == kGoalieCatchBall) && pitch->GetBall()->IsInMap() != 0)
          pitch->GetBall()->MoveInMap(pitch->position);
        // A heal's target search finds only the hurt: the rows that heal cast
        // where the creature stands, hurt, and it is well again after the try.
        const float lifeBefore = c->GetLife();
        if (IsHealRow(row)) c->SetLife(0.5f);
        // Telling the player how it feels shows the player's slap of a moment ago.
        if (row == kCommunicateState) c->mind.attitude.RecordFeedback(-1.0f, game_->data.gameTurn);
        c->completedAction = -1;
        texts.lines.clear();
        // What an earlier action left as the object to use is not the seed
        // row's to destroy.
        Pot* stale = seedRow ? Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false) : nullptr;
        if (stale != nullptr) c->actions.objectToUse = stale;
        // The spread's tree while it stands on the land, else the first of
        // the game's that does: an earlier row may have used it up (it is no
        // longer in the game's list) or lifted it and let it go, and a tree
        // let go stays in flight here, for these turns step no flights.
        auto live = [tree](GameThing* thing) -> GameThing* {
          if (thing != tree) return thing;
          auto standing = [](Tree* t) { return t->IsInMap() != 0 && (t->mapFlags & kMapFlagInFlight) == 0; };
          for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
            if (t == tree && standing(t)) return thing;
          for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
            if (standing(t)) return t;
          return Tree::ListHead();
        };
        GameThing* planTarget = live(target);
        GameThing* planSecond = IsPickUpSeedRow(row) ? seed : live(second);
        if (isToyRow) {
          MapCoords by = home;
          by.x += 6 * 65536;
          MapCoords away = c->homePoint;
          away.z += 80 * 65536;
          auto made = [&](PlanThing t) -> GameThing* {
            switch (t) {
              case PlanThing::kSelf: return c;
              case PlanThing::kOther: return other;
              case PlanThing::kTree: return live(tree);
              case PlanThing::kBall: return Toy(0, by);
              case PlanThing::kDie: return Toy(1, by);
              case PlanThing::kCuddlyToy: return Toy(2, by);
              case PlanThing::kDieAwayFromHome: return Toy(1, away);
              case PlanThing::kNone: break;
            }
            return nullptr;
          };
          planTarget = made(toyRow->second.target);
          planSecond = made(toyRow->second.second);
          // The toys answer the row's questions of its target and second object.
          ASSERT_NE(planTarget, nullptr);
          EXPECT_TRUE(CreatureActionTargetFits(c, row, dynamic_cast<GameThingWithPos*>(planTarget)));
          if (planSecond != nullptr)
            EXPECT_TRUE(CreatureActionSecondObjectFits(c, row, dynamic_cast<GameThingWithPos*>(planSecond)));
        }
        // The walk to a teleport starts from the creature's reaction to a
        // point of player one's on its way to the far point of the two.
        if (row == kGoToTeleport) {
          MapCoords near, far;
          ASSERT_TRUE(ClearPlaceNear(home, 40.0f, &near));
          ASSERT_TRUE(ClearPlaceNear(rival->GetStoragePit()->position, 60.0f, &far));
          MagicTeleport* entry = TeleportPoint(near);
          ASSERT_NE(entry, nullptr);
          ASSERT_NE(TeleportPoint(far), nullptr);
          c->destination = far;
          creaturereaction::Start(*c, MagicTeleport::kReactionKind, entry, entry->reaction);
          planTarget = entry;
        }
        // The catch catches a thing in flight: one it can lift, thrown at it
        // from 40 ahead of it (the other creature stands to its side), is the
        // row's target.
        if (row == kCatch) {
          const float s = std::sin(c->body.heading), k = std::cos(c->body.heading);
          const TW3DVector at = CreatureWorldPoint(c->position);
          const TW3DVector from{at.x + 40.0f * s, 0.0f, at.z - 40.0f * k};
          MobileStatic* ball =
              MobileStatic::Create(MapCoords::FromWorldWithHeight(from), &MobileStaticInfoTable()[throwable], nullptr, 0,
                                   0.0f, 1.0f);
          ASSERT_NE(ball, nullptr);
          // Over 40 in 2 seconds, back down to the height it left at.
          const float velocity[3] = {-20.0f * s, 9.81f, 20.0f * k};
          const float spin[3] = {0.0f, 0.0f, 0.0f};
          ASSERT_EQ(ball->StartFlight(velocity, spin, nullptr, 1, nullptr).success, 1);
          planTarget = ball;
        }
        c->mind.plan = CreaturePlan(0, row, c, planTarget, planSecond, 1.0f);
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
        // No mind asks itself to join an action of its own (the request
        // could only fail): such a plan is passed over for the next. The
        // fight stays aimed at the creature itself: fought, the other
        // creature dies, and every later row with it would be refused.
        if (row != kFight && AsksItselfToJoin(*c)) continue;
        started = true;
        if (const auto it = NotCompletedHere().find(row); it != NotCompletedHere().end() && it->second == kQueuesNothing)
          EXPECT_EQ(c->agenda.count, 0) << "listed as queueing nothing, yet it queues steps";
        const int32_t cast = QueuedCast(*c);
        bool castMade = false;
        // The step it was on last while busy, for the message of a row that ends uncompleted.
        int32_t lastStep = -1, lastKind = -1;
        const int32_t steps = c->agenda.count, finalStep = c->agenda.finalIndex;
        // A turn of the game's clock with the two creatures' turns and the
        // spells' (which age and end by their durations, as in the world's
        // turn).
        for (int32_t i = 0; i < kTurnsToEnd && c->IsBusy(); ++i) {
          lastStep = c->agenda.current;
          lastKind = c->agenda.slots[c->agenda.current].kind;
          ++game_->data.gameTurn;
          c->LivingTurn();
          c->BodyTurn();
          other->LivingTurn();
          other->BodyTurn();
          castMade = castMade || (cast != 0 && CastBy(c, cast));
          Spell::UpdateAll();
          // While the creature waits for a thing it let go to be back in the
          // map, or for what it threw into a pile to land, the world's flights
          // step runs too: the thing put down falls to the ground and lands
          // there, the thing thrown lands in the pile. Only then: run from a
          // row's start, the step knocked the row's toy out of the map before
          // the creature could lift it, and it crawls over the food each row
          // leaves piled on one spot at home.
          PhysicsObject::UpdateAll();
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
        // Every row that ends completes, but for those listed.
        if (over && CastRows().count(row) == 0 && NotCompletedHere().count(row) == 0)
          EXPECT_EQ(c->completedAction, row) << "ended without completing, last on step " << lastStep << " (sub-action "
                                             << lastKind << ", " << (lastKind >= 0 ? CreatureSubActionRow(lastKind).name : "none")
                                             << ") of " << steps << ", final " << finalStep << ": "
                                             << (texts.lines.empty() ? "" : texts.lines.back());
        // A listed row stops as its entry says: it ends, not completed, on the
        // step the entry names, or it is still on its way.
        if (const auto it = NotCompletedHere().find(row); it != NotCompletedHere().end()) {
          const std::string why = it->second;
          static const std::regex named("(its|the) ([A-Za-z]+) step");
          std::smatch step;
          if (why.find(kStillOnItsWay) != std::string::npos) {
            EXPECT_FALSE(over) << "listed as " << why << ", yet it ends";
          } else {
            EXPECT_TRUE(over) << "listed as " << why << ", yet it runs on";
            if (over) EXPECT_NE(c->completedAction, row) << "listed as " << why << ", yet it completes";
            if (over && lastKind >= 0 && std::regex_search(why, step, named))
              EXPECT_EQ(step[2].str(), CreatureSubActionRow(lastKind).name)
                  << "listed as stopped on its " << step[2] << " step, yet it stops on another: "
                  << (texts.lines.empty() ? "" : texts.lines.back());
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
        if (IsHealRow(row)) c->SetLife(lifeBefore);
        // The thing taken from the hand is in the creature's hand; put away,
        // for the later rows start empty-handed.
        if (row == kTakeObjectFromHand) {
          if (c->completedAction == row) EXPECT_EQ(c->physique.held, gift) << "the creature took no gift from the hand";
          c->body.ReleaseHeldObject();
          if (gift != nullptr) gift->Remove(false);
        }
        if (IsGrownCasterRow(row)) {
          c->SetScale(scaleBefore);
          c->physique.strength = strengthBefore;
        }
      }
    if (theft != nullptr && theft->IsActive() != 0) {
      c->StopAction(1, 1);
      c->body.Reset(1, 1);
      theft->Remove(false);
    }
    const bool listedNotStarted = NotStarted().count(row) != 0;
    const bool listedRunning = StillRunning().count(row) != 0;
    EXPECT_FALSE(listedNotStarted && started) << "listed as not starting, yet a plan of the spread starts it";
    if (listedNotStarted) continue;  // what it needs is listed
    EXPECT_TRUE(started) << "no plan of the spread starts it";
    if (listedRunning) continue;
    const bool excused = NotCompletedHere().count(row) != 0;
    if (!excused) EXPECT_TRUE(!started || over) << "still running after " << kTurnsToEnd << " turns";
    if (started && over)
      ++ended;
    else if (excused)
      ++onTheirWay;
  }
  // The two players put in the teams by hand leave the match before the land
  // is taken down: joined without a visitor's marks, nothing takes them off
  // the pitch's lists when they go, and the pitch would send away a villager
  // already gone.
  for (Villager* v : team) pitch->LeaveGame(v);
  // The table's 328 rows less the seven without a handler (0, 2..7).
  EXPECT_EQ(handled, kCreatureActionCount - 7);
  EXPECT_EQ(ended + onTheirWay, handled - static_cast<int32_t>(NotStarted().size() + StillRunning().size()));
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
