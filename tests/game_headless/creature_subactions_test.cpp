// The creature's sub-actions driven by the game turn on the default land,
// headless: player one's hungry creature walks to food, picks it up and eats
// it, whether its eating step names the food or nothing; a throw into a
// pile aims at the building its step names; a handful of a storage pit
// comes out of its pile; a thing the step itself uses up leaves the action
// to complete; a villager lifted lands back on the land when thrown or put
// down, and a game saved while it is held goes on alike; food taken away
// while the creature walks to it or reaches for it ends
// the action cleanly; a game saved in the middle of a sub-action goes on
// after a load as the run that was never interrupted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/living.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kHunger = 4;
constexpr float kFood = 3.0f;

class CreatureSubActions : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }

  // The creature past its nursery, left to its steps, with food on a free
  // place 30 units away and the three steps of eating it queued.
  Pot* SetUpMeal(bool eatingNamesFood = true) {
    Creature* c = PlayerCreature();
    EXPECT_NE(c, nullptr);
    if (c == nullptr) return nullptr;
    game_->creatures.deliberation = false;
    c->developmentStage = 5;
    c->confinementRadius = 0.0f;
    RunTurns(3);
    c->StopAction(1, 1);
    c->confinementRadius = 0.0f;
    RunTurns(2);
    const TW3DVector at = c->body.position;
    TW3DVector spot{};
    bool found = false;
    for (int k = 0; k < 16 && !found; ++k) {
      const float a = static_cast<float>(k) * 0.3926991f;
      spot = {at.x + 30.0f * std::sin(a), at.y, at.z - 30.0f * std::cos(a)};
      found = CreatureIsPositionClear(spot, kCreaturePlaceRadius);
    }
    EXPECT_TRUE(found);
    Pot* food = Pot::Create(MapCoords::FromWorldWithHeight(spot), kPotFreeFood, kFood, nullptr, nullptr, 0, 0.0f, 1.0f,
                            false);
    EXPECT_NE(food, nullptr);
    if (food == nullptr) return nullptr;
    EXPECT_EQ(food->AmountOf(0), kFood);
    c->mind.desires.value[kHunger] = 0.9f;
    // The plan is the creature's own, so that only the steps name the food.
    EXPECT_EQ(c->ForceAction(kHunger, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    CreatureAgenda queue(c);
    queue.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(food, 0.0f));
    queue.Add(kSubActionPickup, SubArgument::Object(food));
    queue.AddFinal(kSubActionEat, eatingNamesFood ? SubArgument::Object(food) : SubArgument{});
    return food;
  }
  // The creature past its nursery, left to its steps; player one's storage
  // pit (null when its town has none).
  StoragePit* SetUpByOwnStoragePit() {
    Creature* c = PlayerCreature();
    game_->creatures.deliberation = false;
    c->developmentStage = 5;
    c->confinementRadius = 0.0f;
    RunTurns(3);
    StoragePit* pit = nullptr;
    for (Town* t : BoundPeople()->towns)
      if (t->OwnerNumber() == 0 && t->GetStoragePit() != nullptr) pit = t->GetStoragePit();
    return pit;
  }
  // Turns until the creature is no longer busy (at most `limit`): their number, -1 when it stays busy.
  int32_t RunUntilIdle(int32_t limit) {
    for (int32_t i = 1; i <= limit; ++i) {
      RunTurns(1);
      if (!PlayerCreature()->IsBusy()) return i;
    }
    return -1;
  }
  // Turns until the current slot is `index` (at most `limit`).
  bool RunUntilSlot(int32_t index, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (PlayerCreature()->agenda.current == index && PlayerCreature()->IsBusy()) return true;
      RunTurns(1);
    }
    return false;
  }
};

}  // namespace

// The action's three sub-actions run in turn: the walk brings the creature to
// the food, the pick-up puts it in the hand, the eat takes it out of the
// world; the hunger falls by the food value over 0.8 (the size factor's cap
// times the food scale) and the eating shares it between energy, fatness and
// what the creature will have to get rid of.
TEST_F(CreatureSubActions, AHungryCreatureWalksToFoodPicksItUpAndEatsIt) {
  Pot* food = SetUpMeal();
  ASSERT_NE(food, nullptr);
  Creature* c = PlayerCreature();
  const float energy = c->physique.energy, fatness = c->physique.fatness, poo = c->physique.poo;
  const TW3DVector start = c->body.position;
  TW3DVector there{};
  food->position.ToWorld(&there);
  ASSERT_TRUE(RunUntilSlot(1, 400)) << "the walk ends";
  const float dx = c->body.position.x - there.x, dz = c->body.position.z - there.z;
  const float sx = start.x - there.x, sz = start.z - there.z;
  EXPECT_LT(dx * dx + dz * dz, 0.25f * (sx * sx + sz * sz)) << "the creature came near the food";
  ASSERT_TRUE(RunUntilSlot(2, 400)) << "the pick-up ends";
  EXPECT_EQ(c->body.heldObject, food);
  EXPECT_EQ(c->physique.held, food);
  ASSERT_GT(RunUntilIdle(400), 0);
  EXPECT_EQ(c->completedAction, kActionBeIdle) << "the action completed";
  EXPECT_NE(food->flags & kThingRemoved, 0) << "the food was eaten";
  EXPECT_EQ(c->body.heldObject, nullptr);
  EXPECT_EQ(c->physique.held, nullptr);
  EXPECT_EQ(c->sub.eatenThings, 1.0f);
  const float f = kFood / 0.8f;
  const float e = f * 0.5f + energy - 1.0f;
  const auto clamp = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
  EXPECT_FLOAT_EQ(c->physique.fatness, e > 0.0f ? clamp(fatness + e) : fatness);
  // The turns after the meal drain a little energy again.
  EXPECT_LE(c->physique.energy, clamp(energy + f));
  EXPECT_GT(c->physique.energy, clamp(energy + f) - 0.01f);
  EXPECT_FLOAT_EQ(c->physique.poo, clamp(poo + clamp(f) * 0.3f));
  EXPECT_EQ(c->mind.desires.value[kHunger], clamp(0.9f - f));
}

// The eating step eats what is in the hand whether it names the food or
// names nothing (as the steps after food made in the hand do): the action
// completes, the food leaves the world and the hunger falls.
TEST_F(CreatureSubActions, TheEatingStepEatsWhatIsInTheHandNamedOrNot) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "the step names the food" : "the step names nothing");
    Pot* food = SetUpMeal(named);
    ASSERT_NE(food, nullptr);
    Creature* c = PlayerCreature();
    ASSERT_GT(RunUntilIdle(800), 0);
    EXPECT_EQ(c->completedAction, kActionBeIdle) << "the action did not complete";
    EXPECT_NE(food->flags & kThingRemoved, 0) << "the food was not eaten";
    EXPECT_EQ(c->body.heldObject, nullptr);
    EXPECT_LT(c->mind.desires.value[kHunger], 0.9f);
  }
}

// The food taken away while the creature walks to it, or while it reaches
// for it: the action stops at once, the agenda is empty, nothing is held and
// the creature stands still; the turns after go on without it.
TEST_F(CreatureSubActions, FoodGoneMidWayEndsTheActionCleanly) {
  for (const int32_t slot : {0, 1}) {
    SCOPED_TRACE(slot == 0 ? "gone during the walk" : "gone during the pick-up");
    Pot* food = SetUpMeal();
    ASSERT_NE(food, nullptr);
    Creature* c = PlayerCreature();
    ASSERT_TRUE(RunUntilSlot(slot, 400));
    RunTurns(slot == 0 ? 4 : 1);
    ASSERT_TRUE(c->IsBusy());
    ASSERT_EQ(c->agenda.current, slot);
    food->Remove(false);
    EXPECT_GT(RunUntilIdle(5), 0) << "the action stops within the turn the food is missed";
    EXPECT_EQ(c->completedAction, 0);
    EXPECT_EQ(c->agenda.count, 0);
    EXPECT_EQ(c->mind.plan.desire, kNoDesire);
    RunTurns(30);
    EXPECT_EQ(c->body.heldObject, nullptr);
    EXPECT_EQ(c->physique.held, nullptr);
    EXPECT_FALSE(c->body.IsMoving());
  }
}

// The throw into a pile aims at the building its step names, else at the
// plan's object, and needs a thing in the hand: the theft of an animal is
// planned on the animal and names its town's centre, and a step naming no
// building with no building planned throws nothing.
TEST_F(CreatureSubActions, TheThrowIntoAPileAimsAtTheBuildingItsStepNamesElseThePlans) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  c->developmentStage = 5;
  RunTurns(3);
  c->StopAction(1, 1);
  Town* own = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() == 0 && t->GetStoragePit() != nullptr && t->centre != nullptr) own = t;
  ASSERT_NE(own, nullptr) << "a town of player one with a storage pit and a centre";
  GameThing* pit = own->GetStoragePit();
  GameThing* centre = own->centre;
  ASSERT_NE(pit->AsMultiMapFixed(), nullptr);
  ASSERT_NE(centre->AsMultiMapFixed(), nullptr);
  Cow* cow = nullptr;
  for (Living* l = LivingListHead(); l != nullptr && cow == nullptr; l = l->nextLiving) cow = dynamic_cast<Cow*>(l);
  ASSERT_NE(cow, nullptr);
  struct Case {
    const char* what;
    GameThing* named;    // the step's object
    GameThing* planned;  // the plan's target
    bool held;
    GameThing* aim;  // null: the step fails
  };
  const Case cases[] = {
      {"the animal stolen for the town", centre, cow, true, centre},
      {"the step and the plan name the pit", pit, pit, true, pit},
      {"the step names the pit, the plan the centre", pit, centre, true, pit},
      {"the step names no building", cow, centre, true, centre},
      {"no building anywhere", cow, cow, true, nullptr},
      {"nothing in the hand", pit, pit, false, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c->StopAction(1, 1);
    c->body.Reset(1, 1);
    Pot* thing = nullptr;
    if (k.held) {
      thing = Pot::Create(c->position, kPotFreeFood, kFood, nullptr, nullptr, 0, 0.0f, 1.0f, false);
      ASSERT_NE(thing, nullptr);
      thing->RemoveFromMap();
      c->body.SetHeldObject(thing);
    }
    c->mind.plan = CreaturePlan(0, kActionBeIdle, c, k.planned, nullptr, 1.0f);
    c->agenda.Clear();
    CreatureAgenda(c).AddFinal(kSubActionThrowInPile, SubArgument::ObjectAndInteger(k.named, 0));
    c->sub.thrownIntoPile = nullptr;
    const int32_t result = SubThrowInPileStart(*c);
    if (k.aim == nullptr) {
      EXPECT_EQ(result, SUB_STATE_FAILURE);
      EXPECT_EQ(c->sub.thrownIntoPile, nullptr);
    } else {
      ASSERT_EQ(result, SUB_STATE_DONE);
      EXPECT_EQ(c->sub.thrownIntoPile, thing);
      TW3DVector at{};
      dynamic_cast<GameThingWithPos*>(k.aim)->GetMapPosition().ToWorld(&at);
      EXPECT_LT(std::hypot(c->body.throwTarget.x - at.x, c->body.throwTarget.z - at.z), 1.0f) << "aimed elsewhere";
    }
    // The throw started is let run out before the next case.
    c->agenda.Clear();
    c->StopAction(1, 1);
    for (int32_t i = 0; i < 300 && c->body.IsInPhysicalAction(); ++i) RunTurns(1);
    ASSERT_FALSE(c->body.IsInPhysicalAction());
    c->physique.held = nullptr;
    if (thing != nullptr && thing->IsActive() != 0) thing->Remove(false);
  }
}

// A handful of a storage pit comes out of the pit's pile of the handful's
// resource (its food pot, its first wood pile): the step makes it, the hand
// takes it, and the pit's stock falls by it; a pit without that resource
// gives none.
TEST_F(CreatureSubActions, AHandfulOfAStoragePitComesOutOfItsPileOfThatResource) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  StoragePit* pit = SetUpByOwnStoragePit();
  ASSERT_NE(pit, nullptr) << "a storage pit of player one's town";
  constexpr int32_t kFoodHandful = 17, kWoodHandful = 16;
  const struct {
    const char* what;
    int32_t kind, resource;
    float stock;  // of the resource in the pit
  } cases[] = {{"food", kFoodHandful, 0, 400.0f}, {"wood", kWoodHandful, 1, 400.0f}, {"no food", kFoodHandful, 0, 0.0f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c->StopAction(1, 1);
    c->body.Reset(1, 1);
    pit->stock[k.resource] = k.stock;
    pit->RefreshPiles();
    ASSERT_EQ(c->ForceAction(kHunger, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    CreatureAgenda(c).AddFinal(kSubActionCreatePickUpThenRemove, SubArgument::ObjectAndInteger(pit, k.kind));
    ASSERT_GT(RunUntilIdle(400), 0);
    auto* handful = dynamic_cast<Pot*>(c->physique.held);
    if (!(k.stock > 0.0f)) {
      EXPECT_NE(c->completedAction, kActionBeIdle) << "a handful of nothing";
      EXPECT_EQ(handful, nullptr);
      continue;
    }
    EXPECT_EQ(c->completedAction, kActionBeIdle) << "no handful of the pit";
    ASSERT_NE(handful, nullptr);
    EXPECT_EQ(handful->GetResourceKind(), k.resource);
    EXPECT_GT(handful->GetResourceAmount(), 0.0f);
    EXPECT_FLOAT_EQ(pit->stock[k.resource], k.stock - handful->GetResourceAmount());
    c->body.ReleaseHeldObject();
    c->physique.held = nullptr;
    handful->Remove(false);
  }
}

// A thing the running step uses up is the step's success: a pile taken
// whole, a thing thrown into a storage pit (where it leaves the game) and a
// thing the step destroys, each the plan's second object, end the action
// completed, not given up as a plan whose thing is gone.
TEST_F(CreatureSubActions, AThingItsOwnStepUsesUpLeavesTheActionToComplete) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  StoragePit* pit = SetUpByOwnStoragePit();
  ASSERT_NE(pit, nullptr) << "a storage pit of player one's town";
  enum class Use { kTakenWhole, kThrownIntoThePit, kDestroyed };
  const struct {
    const char* what;
    Use use;
  } cases[] = {{"a pile taken whole", Use::kTakenWhole},
               {"thrown into the storage pit", Use::kThrownIntoThePit},
               {"destroyed", Use::kDestroyed}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c->StopAction(1, 1);
    c->body.Reset(1, 1);
    RunTurns(2);
    MapCoords by = c->position;
    by.x += 4 * 65536;
    Pot* thing = Pot::Create(by, kPotFreeFood, kFood, nullptr, nullptr, 0, 0.0f, 1.0f, false);
    ASSERT_NE(thing, nullptr);
    ASSERT_EQ(c->ForceAction(kHunger, c, kActionBeIdle, c, thing, 1, 1), 1);
    ASSERT_EQ(c->mind.plan.extra, thing);
    c->agenda.Clear();
    c->completedAction = 0;
    CreatureAgenda queue(c);
    switch (k.use) {
      case Use::kTakenWhole:
        queue.AddFinal(kSubActionCreatePickUpThenRemove, SubArgument::ObjectAndInteger(thing, 17));
        break;
      case Use::kThrownIntoThePit:
        thing->RemoveFromMap();
        c->body.SetHeldObject(thing);
        queue.Add(kSubActionMoveToThrowPos, SubArgument::ObjectAndFloat(pit, c->GetRadius()));
        queue.AddFinal(kSubActionThrowInPile, SubArgument::ObjectAndInteger(pit, 0));
        break;
      case Use::kDestroyed:
        queue.AddFinal(kSubActionDestroyObject, SubArgument::Object(thing));
        break;
    }
    // Watched turn by turn: the block of a thing gone is freed a turn later.
    bool gone = false;
    for (int32_t i = 0; i < 600 && c->IsBusy(); ++i) {
      RunTurns(1);
      gone = gone || thing->IsActive() == 0;
    }
    ASSERT_FALSE(c->IsBusy());
    // The throw's step ends once the thing is down; the pit takes it in then.
    for (int32_t i = 0; i < 10 && !gone; ++i) {
      RunTurns(1);
      gone = thing->IsActive() == 0;
    }
    EXPECT_TRUE(gone) << "the thing was not used up";
    if (!gone) thing->Remove(false);
    EXPECT_EQ(c->completedAction, kActionBeIdle) << "the action was given up";
    if (Object* held = dynamic_cast<Object*>(c->physique.held)) {
      c->body.ReleaseHeldObject();
      c->physique.held = nullptr;
      held->Remove(false);
    }
  }
}

namespace {

// How the creature lets go of the villager it lifted: thrown at a place
// beside it, put down, or thrown away.
enum class LetGo { kThrownAtAPlace, kPutDown, kThrownAway };

class CreatureLiftsAVillager : public CreatureSubActions {
 protected:
  // The creature left to its steps, with the outdoor villager nearest it
  // (one the creature may lift) and the steps that lift it and let it go.
  Villager* SetUpLift(LetGo how) {
    Creature* c = PlayerCreature();
    game_->creatures.deliberation = false;
    c->developmentStage = 5;
    c->confinementRadius = 0.0f;
    RunTurns(3);
    c->StopAction(1, 1);
    RunTurns(2);
    Villager* nearest = nullptr;
    float best = 0.0f;
    for (Town* t : BoundPeople()->towns)
      for (Villager* v : t->Villagers()) {
        if (v->IsInMap() == 0 || v->CanBeLifted() == 0) continue;
        const float d = MapDistance(v->position, c->position);
        if (nearest == nullptr || d < best) nearest = v, best = d;
      }
    EXPECT_NE(nearest, nullptr) << "no villager outdoors on the land";
    if (nearest == nullptr) return nullptr;
    EXPECT_EQ(c->ForceAction(kHunger, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    CreatureAgenda queue(c);
    queue.Add(kSubActionPickup, SubArgument::Object(nearest));
    TW3DVector aside = c->body.position;
    aside.x += 3.0f * CreatureSize(*c);
    aside.z += 3.0f * CreatureSize(*c);
    switch (how) {
      case LetGo::kThrownAtAPlace:
        queue.AddFinal(kSubActionThrowAtPos, SubArgument::Point(aside));
        break;
      case LetGo::kPutDown:
        queue.AddFinal(kSubActionDiscard, SubArgument::Integer(97));
        break;
      case LetGo::kThrownAway:
        queue.AddFinal(kSubActionDiscard, SubArgument::Integer(95));
        break;
    }
    return nearest;
  }
  // Turns until the villager is in the creature's hand (at most `limit`).
  bool RunUntilHeld(Villager* v, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (PlayerCreature()->body.heldObject == v) return true;
      RunTurns(1);
    }
    return false;
  }
  // Turns until the villager stands in the map again out of the hand and
  // out of the air (at most `limit`).
  bool RunUntilBackOnTheLand(Villager* v, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (!PlayerCreature()->IsBusy() && v->IsInMap() != 0 && (v->mapFlags & kMapFlagInFlight) == 0) return true;
      RunTurns(1);
    }
    return false;
  }
};

}  // namespace

// A villager the creature lifts is held as a hand holds it (its held state,
// out of the map and kept out of it); thrown at a place, put down or thrown
// away it flies and comes down on the land again, alive, and goes on with a
// life of its own: noticed, out of the held state, liftable once more.
TEST_F(CreatureLiftsAVillager, ThrownOrPutDownItLandsBackInTheMapAlive) {
  const struct {
    const char* what;
    LetGo how;
  } cases[] = {
      {"thrown at a place", LetGo::kThrownAtAPlace},
      {"put down", LetGo::kPutDown},
      {"thrown away", LetGo::kThrownAway},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Villager* v = SetUpLift(k.how);
    ASSERT_NE(v, nullptr);
    Creature* c = PlayerCreature();
    ASSERT_TRUE(RunUntilHeld(v, 800)) << "the creature never lifted the villager";
    EXPECT_EQ(v->GetAnimState(), kStateHeld);
    EXPECT_EQ(v->IsInMap(), 0);
    ASSERT_TRUE(RunUntilBackOnTheLand(v, 800)) << "the villager never came back to the land";
    EXPECT_EQ(c->completedAction, kActionBeIdle) << "the action did not complete";
    EXPECT_EQ(c->body.heldObject, nullptr);
    EXPECT_EQ(v->IsActive(), 1);
    EXPECT_GT(v->GetLife(), 0.0f);
    EXPECT_EQ(v->mapFlags & (kMapFlagUnnoticed | kMapFlagHeld), 0);
    EXPECT_NE(v->GetAnimState(), kStateHeld);
    EXPECT_EQ(v->CanBeLifted(), 1);
  }
}

// Saved while the creature holds the villager: the loaded game goes on turn
// by turn as the run that kept going, and the villager lands alike.
TEST_F(CreatureLiftsAVillager, ASaveWhileItIsHeldLoadsAlike) {
  Villager* v = SetUpLift(LetGo::kThrownAtAPlace);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(RunUntilHeld(v, 800));
  RunTurns(1);
  ASSERT_EQ(PlayerCreature()->body.heldObject, v);
  const std::string file = (work_.Path() / "held.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 400; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  Villager* landed = v;
  ASSERT_EQ(landed->IsInMap(), 1) << "the villager is back on the land within the turns run";
  const MapCoords where = landed->position;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << "the loaded game hashes as the saved one";
  Villager* held = dynamic_cast<Villager*>(PlayerCreature()->body.heldObject);
  ASSERT_NE(held, nullptr) << "the loaded creature holds no villager";
  EXPECT_EQ(held->GetAnimState(), kStateHeld);
  EXPECT_EQ(held->IsInMap(), 0);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
  EXPECT_EQ(held->IsInMap(), 1);
  EXPECT_EQ(held->position.x, where.x);
  EXPECT_EQ(held->position.z, where.z);
}

// Saved while the creature walks to the food and again while it eats: the
// loaded game goes on turn by turn with the same saved state as the run that
// kept going, to the same end.
TEST_F(CreatureSubActions, ASaveInTheMiddleOfASubActionGoesOnAlikeAfterALoad) {
  ASSERT_NE(SetUpMeal(), nullptr);
  for (const int32_t slot : {0, 2}) {
    SCOPED_TRACE(slot == 0 ? "saved during the walk" : "saved during the eating");
    ASSERT_TRUE(RunUntilSlot(slot, 400));
    RunTurns(slot == 0 ? 6 : 1);
    ASSERT_TRUE(PlayerCreature()->IsBusy());
    ASSERT_GT(PlayerCreature()->agenda.stepTurns, 0);
    const std::string file = (work_.Path() / "subaction.sav").string();
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    ASSERT_TRUE(saved.ok) << saved.error;
    const uint64_t atSave = ComputeSavedStateHash(*game_);
    auto run = [&](std::vector<uint64_t>* hashes, int32_t* completed) {
      for (int32_t i = 0; i < 40; ++i) {
        RunTurns(1);
        hashes->push_back(ComputeSavedStateHash(*game_));
      }
      *completed = PlayerCreature()->completedAction;
    };
    std::vector<uint64_t> whole, again;
    int32_t completedWhole = 0, completedAgain = 0;
    run(&whole, &completedWhole);
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << "the loaded game hashes as the saved one";
    run(&again, &completedAgain);
    ASSERT_EQ(again.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(completedAgain, completedWhole);
    if (slot == 2) EXPECT_EQ(completedAgain, kActionBeIdle);
    if (slot == 0) {
      // Back to the saved walk for the second save.
      ASSERT_TRUE(LoadGameFile(*game_, file.c_str()).ok);
    }
  }
}
