// The creature's own-body actions played out by the game turn on the default
// land, headless: player one's creature, given each action by force, throws
// a stone at a villager, eats food it finds (and, stroked, sets about the
// food in its hand), carries a tree, a handful of a field's crop or a tree's fruit to
// its town's storage pit, casts a lightning bolt at a building, walks home
// to sleep there, goes to the coast to drink (also when it catches fire),
// and, dying, is carried home and waits there until it may get up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/gestureneighbours.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/gmap.h"
#include "game/world/magic/spell.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"
#include "game/particles/shapes.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/thinglists.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"
#include "tests/support/ward_shield.h"

namespace {

constexpr int32_t kHunger = 4;
constexpr int32_t kActionGoHome = 162;

class CreatureOwnBody : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }

  // Player one's creature past its nursery, free of its area, standing still
  // and choosing nothing of its own.
  Creature* Ready() {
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
    return c;
  }
  // The thing of the map nearest the point that passes the test.
  Object* Nearest(const TW3DVector& near, const std::function<bool(Object*)>& test) {
    GMap* map = TheGameMap();
    Object* best = nullptr;
    float bestDistance = 1e30f;
    for (uint32_t row = 0; row < kMapSide; ++row)
      for (uint32_t column = 0; column < kMapSide; ++column) {
        MapCell* cell = map->GetCellAt(row, column);
        for (Object* head : {cell->mobileHead, cell->fixedHead})
          for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell)) {
            if ((o->flags & kThingRemoved) != 0 || !test(o)) continue;
            TW3DVector at{};
            o->position.ToWorld(&at);
            const float d = std::hypot(at.x - near.x, at.z - near.z);
            if (d < bestDistance) bestDistance = d, best = o;
          }
      }
    return best;
  }
  // Free food on a clear place `distance` from the creature.
  Pot* FoodNear(Creature* c, float distance) {
    const TW3DVector at = c->body.position;
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * 0.3926991f;
      const TW3DVector spot{at.x + distance * std::sin(a), at.y, at.z - distance * std::cos(a)};
      if (CreatureIsPositionClear(spot, kCreaturePlaceRadius))
        return Pot::Create(MapCoords::FromWorldWithHeight(spot), kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f,
                           false);
    }
    return nullptr;
  }
  // The creature put on a clear place `distance` from the point.
  void PutNear(Creature* c, const TW3DVector& at, float distance) {
    for (int k = 0; k < 32; ++k) {
      const float a = static_cast<float>(k) * 0.19634954f;
      const TW3DVector spot{at.x + distance * std::sin(a), at.y, at.z - distance * std::cos(a)};
      if (!CreatureIsPositionClear(spot, kCreaturePlaceRadius)) continue;
      c->SetCreaturePosition(MapCoords::FromWorldWithHeight(
          TW3DVector{spot.x, CreatureWorldPoint(MapCoords::FromWorldWithHeight(spot)).y, spot.z}));
      return;
    }
    ADD_FAILURE() << "no clear place near the point";
  }
  // Turns until the creature is no longer busy (at most `limit`); each turn
  // `watch` runs first. The turns taken, -1 when it stays busy.
  int32_t RunUntilIdle(int32_t limit, const std::function<void()>& watch = {}) {
    for (int32_t i = 1; i <= limit; ++i) {
      RunTurns(1);
      if (watch) watch();
      if (!PlayerCreature()->IsBusy()) return i;
    }
    return -1;
  }
  // A footfall's foot above the land: at a footfall cue of this turn the
  // lower of the two feet is the one that comes down and is stamped; -1
  // when the turn put no foot down (a turn, a start, a stop).
  static float FootfallAboveGround(CreatureBody& body) {
    bool footfall = false;
    for (int i = 0; i < body.cueCount; ++i) {
      const int32_t a = body.cueQueue[static_cast<std::size_t>(i)].a;
      footfall = footfall || (a >= 3 && a <= 5);
    }
    if (!footfall) return -1.0f;
    float lowest = 1e30f;
    for (int32_t bone : {body.keys.rightFoot, body.GetMirrorBone(body.keys.rightFoot)}) {
      const TW3DVector foot = body.GetBonePosition(bone);
      lowest = std::fmin(lowest, foot.y - body.GroundHeight(foot.x, foot.z));
    }
    return std::fabs(lowest);
  }
  static TW3DVector At(GameThing* thing) {
    TW3DVector p{};
    if (auto* placed = dynamic_cast<GameThingWithPos*>(thing)) placed->position.ToWorld(&p);
    return p;
  }
  // Player one's creature put `distance` from its home town's centre and tied
  // there on its owner's leash, as a computer god ties it for a trip.
  struct Tied {
    Creature* creature = nullptr;
    TW3DVector home{}, centre{};
    float slack = 0.0f;
  };
  Tied TieNearHomeCentre(float distance) {
    Tied t;
    Creature* c = Ready();
    if (c == nullptr) return t;
    t.home = CreatureWorldPoint(c->homePoint);
    Object* centre = Nearest(t.home, [](Object* o) { return dynamic_cast<TownCentre*>(o) != nullptr; });
    EXPECT_NE(centre, nullptr) << "no town centre";
    if (centre == nullptr) return t;
    t.centre = At(centre);
    PutNear(c, t.centre, distance);
    RunTurns(2);
    game_->Context().Leash().TieLeash(game_->players[0], c, centre);
    GInterfaceStatus* holder = game_->Context().Leash().LeashHolder(c);
    EXPECT_NE(holder, nullptr) << "the creature is not on the leash";
    if (holder == nullptr) return t;
    t.slack = game_->Context().Leash().LeashSlack(holder);
    t.creature = c;
    return t;
  }
};

}  // namespace

// "StoneAndEat" on a villager: the creature takes up the throwable thing,
// walks to its throwing place and throws it at the villager, whose place the
// throw passes; the stone kills the villager, the creature eats it and its
// hunger falls, and the action ends done.
TEST_F(CreatureOwnBody, StoneAndEatThrowsAtTheVillager) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_FALSE(town->Villagers().empty());
  Villager* villager = town->Villagers().front();
  Object* stone = Nearest(At(villager), [&](Object* o) { return CreatureActionSecondObjectFits(c, 14, o); });
  ASSERT_NE(stone, nullptr) << "a thing the creature can throw";
  ASSERT_TRUE(CreatureActionTargetFits(c, 14, villager));
  PutNear(c, At(villager), 40.0f);
  c->mind.desires.value[kHunger] = 0.9f;
  ASSERT_EQ(c->ForceAction(kHunger, c, 14, villager, stone, 1, 1), 1);
  bool thrown = false;
  float nearest = 1e30f;
  RunUntilIdle(3000, [&] {
    // The thing in flight as the creature names it (it lets go of it once it leaves the game).
    GameThing* flying = c->sub.lastReleased;
    if (flying == nullptr || flying->IsActive() == 0) return;
    thrown = true;
    const TW3DVector s = At(flying), v = At(villager);
    const float d = std::hypot(s.x - v.x, s.z - v.z);
    if (d < nearest) nearest = d;
  });
  EXPECT_TRUE(thrown) << "the creature came to its throw";
  EXPECT_LT(nearest, 10.0f) << "the throw passes the villager";
  EXPECT_EQ(villager->IsAlive(), 0) << "the stone killed the villager";
  EXPECT_NE(villager->flags & kThingRemoved, 0) << "and the creature ate it";
  EXPECT_EQ(c->completedAction, 14);
  EXPECT_LT(c->mind.desires.value[kHunger], 0.9f);
  EXPECT_FALSE(c->IsBusy());
}

// "EatAlive" on food lying about: the creature picks it up and eats it; the
// food is gone, the creature has eaten one more thing and its hunger is
// lower.
TEST_F(CreatureOwnBody, EatAliveEatsWhatItFinds) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Pot* food = FoodNear(c, 30.0f);
  ASSERT_NE(food, nullptr);
  ASSERT_TRUE(CreatureActionTargetFits(c, 11, food));
  c->mind.desires.value[kHunger] = 0.9f;
  const float eaten = c->sub.eatenThings;
  ASSERT_EQ(c->ForceAction(kHunger, c, 11, food, nullptr, 1, 1), 1);
  ASSERT_GT(RunUntilIdle(3000), 0);
  EXPECT_EQ(c->completedAction, 11);
  EXPECT_NE(food->flags & kThingRemoved, 0) << "the food was eaten";
  EXPECT_EQ(c->sub.eatenThings, eaten + 1.0f);
  EXPECT_LT(c->mind.desires.value[kHunger], 0.9f);
}

// A stroke while the creature eats the food in its hand rewards it: the
// stop the feedback begins with leaves the food in its hand, the rewarded
// eating starts again on it and is finished. (A stop that let go of the
// food dropped it into flight, out of the map, where the restarted eating
// could never pick it up.) Any other change of activity keeps the hand's
// thing the same way.
TEST_F(CreatureOwnBody, AStrokeWhileItEatsWhatItHoldsLetsItFinishEating) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Pot* food = FoodNear(c, 30.0f);
  ASSERT_NE(food, nullptr);
  c->mind.desires.value[kHunger] = 0.9f;
  const float eaten = c->sub.eatenThings;
  ASSERT_EQ(c->ForceAction(kHunger, c, 11, food, nullptr, 1, 1), 1);
  for (int32_t t = 0; t < 3000 && c->body.heldObject != food; ++t) RunTurns(1);
  ASSERT_EQ(c->body.heldObject, food) << "it picked the food up";
  ASSERT_EQ(c->CurrentAction(), 11) << "and is still eating";
  c->ReceivePlayerFeedback(1.0f);
  EXPECT_EQ(c->body.heldObject, food) << "the stroke took nothing from its hand";
  EXPECT_EQ(c->physique.held, food);
  EXPECT_EQ(c->CurrentAction(), 11) << "the rewarded eating goes on";
  ASSERT_GT(RunUntilIdle(3000), 0);
  EXPECT_EQ(c->completedAction, 11);
  EXPECT_NE(food->flags & kThingRemoved, 0) << "the food was eaten";
  EXPECT_EQ(c->sub.eatenThings, eaten + 1.0f);
  // A plain stop keeps the hand's thing too.
  Pot* second = FoodNear(c, 30.0f);
  ASSERT_NE(second, nullptr);
  if (second->IsInMap() != 0) second->RemoveFromMap();
  c->body.SetHeldObject(second);
  c->SetActivityText("stopping because new action forcing me", 1, 1);
  EXPECT_EQ(c->body.heldObject, second);
  EXPECT_EQ(c->physique.held, second);
  EXPECT_EQ(second->flags & kThingRemoved, 0u);
}

// "GiveWoodFromTreeToStoragePit": the creature fetches a tree, carries it
// to its throwing place by the town's storage pit and throws it at the pit's
// wood pile.
TEST_F(CreatureOwnBody, GiveWoodFromTreeToStoragePitThrowsATreeOntoThePit) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  ASSERT_TRUE(CreatureActionTargetFits(c, 32, pit));
  Object* tree = Nearest(At(pit), [&](Object* o) { return CreatureActionSecondObjectFits(c, 32, o); });
  ASSERT_NE(tree, nullptr) << "a tree the creature can carry";
  PutNear(c, At(tree), 30.0f);
  const float woodBefore = pit->GetResourceAmountOf(1);
  ASSERT_EQ(c->ForceAction(kDesireForced, c, 32, pit, tree, 1, 1), 1);
  bool carried = false, thrown = false;
  RunUntilIdle(3000, [&] {
    carried = carried || c->physique.held == tree;
    thrown = thrown || c->sub.thrownIntoPile == tree;
  });
  EXPECT_TRUE(carried) << "the creature took up the tree";
  EXPECT_TRUE(thrown) << "and threw it at the pit's pile";
  EXPECT_GT(pit->GetResourceAmountOf(1), woodBefore) << "the pit's wood grows";
  EXPECT_EQ(c->physique.held, nullptr);
  EXPECT_FALSE(c->IsBusy());
}

// Hurling a tree the route search cannot reach (the land's first tree,
// ringed by a rival's shields that wall the creature out): the pick-up's
// walk stands short of it, and the pick-up fails with the navigation rather
// than starting the same walk every turn with the creature standing for ever.
TEST_F(CreatureOwnBody, APickUpWhoseWalkFindsNoRouteFailsInsteadOfWaitingForEver) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Tree* tree = Tree::ListHead();
  ASSERT_NE(tree, nullptr);
  const TW3DVector at = At(tree);
  std::vector<testsupport::Ward*> ring;
  for (int32_t k = 0; k < 20; ++k) {
    const float a = static_cast<float>(k) * 0.31415927f;
    const TW3DVector spot{at.x + 30.0f * std::cos(a), at.y, at.z + 30.0f * std::sin(a)};
    ring.push_back(new (__FILE__, __LINE__)
                       testsupport::Ward(MapCoords::FromWorldWithHeight(spot), 6.0f, &game_->players[1]));
  }
  ASSERT_EQ(c->ForceAction(kDesireForced, c, 15, c, tree, 1, 1), 1);
  const int32_t turns = RunUntilIdle(1000);
  EXPECT_GT(turns, 0) << "still trying to walk to the tree after 1,000 turns";
  EXPECT_NE(c->physique.held, tree);
  EXPECT_GT(std::hypot(c->body.position.x - at.x, c->body.position.z - at.z), 30.0f) << "the ring kept it out";
  for (testsupport::Ward* w : ring) w->Remove(true);
}

// "GiveMagicFoodToStoragePit" and "GiveMagicWoodToStoragePit": the creature
// takes a handful from a free pile of a miracle's food or wood, carries it to
// its throwing place by the town's storage pit and throws it in; what left
// the pile is what the pit's stock of that resource gains, and the creature
// ends holding nothing.
TEST_F(CreatureOwnBody, GiveMagicFoodAndWoodToStoragePitFillTheStore) {
  struct Case {
    const char* row;
    int32_t action;
    int32_t pileEntry;
    int32_t resource;
  };
  const Case cases[] = {
      {"GiveMagicFoodToStoragePit", 31, kPotFreeFood, 0},
      {"GiveMagicWoodToStoragePit", 33, kPotFreeWood, 1},
  };
  // The land's rival god keeps its hand to itself: it would take up the
  // free piles laid by the pit and throw them into a town to impress it.
  if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    ASSERT_TRUE(CreatureActionTargetFits(c, k.action, pit));
    const TW3DVector p = At(pit);
    Pot* pile = nullptr;
    for (int n = 0; n < 16 && pile == nullptr; ++n) {
      const float a = static_cast<float>(n) * 0.39269908f;
      const TW3DVector spot{p.x + 60.0f * std::sin(a), p.y, p.z + 60.0f * std::cos(a)};
      if (!CreatureIsPositionClear(spot, kCreaturePlaceRadius)) continue;
      pile = Pot::Create(MapCoords::FromWorldWithHeight(spot), k.pileEntry, 200.0f, nullptr, nullptr, 0, 0.0f, 1.0f, true);
    }
    ASSERT_NE(pile, nullptr) << "a free pile by the pit";
    ASSERT_TRUE(CreatureActionSecondObjectFits(c, k.action, pile));
    PutNear(c, At(pile), 30.0f);
    const float before = pit->GetResourceAmountOf(k.resource);
    const float stock = pile->GetResourceAmount();
    ASSERT_EQ(c->ForceAction(kDesireForced, c, k.action, pit, pile, 1, 1), 1);
    // The handful may empty the pile, which then goes: what left it is read
    // off the handful the creature carries, never off the pile afterwards.
    bool held = false;
    float given = 0.0f;
    const int32_t took = RunUntilIdle(3000, [&] {
      held = held || c->physique.held != nullptr;
      if (auto* handful = dynamic_cast<Pot*>(c->physique.held)) given = std::max(given, handful->GetResourceAmount());
    });
    EXPECT_GT(took, 0) << "the action ends";
    EXPECT_TRUE(held) << "the creature carried a handful";
    EXPECT_GT(given, 0.0f) << "the handful came out of the pile";
    EXPECT_LE(given, stock) << "no more than the pile held";
    EXPECT_FLOAT_EQ(pit->GetResourceAmountOf(k.resource), before + given) << "and all of it went into the store";
    EXPECT_EQ(c->physique.held, nullptr);
  }
}

// "GiveFoodFromFieldToStoragePit" and "GiveFruitFromTreeToStoragePit": the
// creature takes a handful out of the town's ripe field or a tree's fruit,
// carries it to the storage pit and throws it in. The handful is what its
// source lost (the field's crop, the tree's wood: never food made from
// nothing), the pit's food grows by the whole handful in one turn, and the
// tree still stands. A
// field harvested bare before the creature reaches it gives no handful: the
// creature carries nothing and the pit gains nothing.
TEST_F(CreatureOwnBody, GiveFoodFromFieldAndFruitFromTreeTakeTheHandfulOutOfTheSource) {
  enum Source { kRipeField, kTallTree, kFieldHarvestedBare };
  struct Case {
    const char* name;
    int32_t action;
    Source source;
  };
  const Case cases[] = {
      {"a ripe field", 28, kRipeField},
      {"a tall tree", 30, kTallTree},
      {"a field harvested bare on the way", 28, kFieldHarvestedBare},
  };
  // The rival's hand stays off: a god's hand that picks the ripe field up
  // takes its whole crop, and the creature would find it bare.
  if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  Field* field = nullptr;
  for (Field* f : GameFields())
    if (f->town == town) field = f;
  ASSERT_NE(field, nullptr) << "the town's field";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(CreatureActionTargetFits(c, k.action, pit));
    Tree* tree = nullptr;
    if (k.source == kTallTree) {
      tree = dynamic_cast<Tree*>(Nearest(At(pit), [](Object* o) { return o->AsTree() != nullptr; }));
      ASSERT_NE(tree, nullptr);
      // Grown until the creature can reach its fruit.
      for (int n = 0; n < 64 && !CreatureActionSecondObjectFits(c, k.action, tree); ++n) tree->Grow(0.25f, true, true);
    } else {
      while (field->Prepare()) {
      }
      field->growth = field->fieldType->RipeGrowth();
      field->food = 300.0f;
    }
    GameThing* source = k.source == kTallTree ? static_cast<GameThing*>(tree) : field;
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(CreatureActionSecondObjectFits(c, k.action, dynamic_cast<GameThingWithPos*>(source)));
    // The creature comes to the source from the pit's side, so that it
    // throws over open ground, not through the tree it has just picked.
    {
      const TW3DVector from = At(source), to = At(pit);
      const float d = std::max(1.0f, std::hypot(to.x - from.x, to.z - from.z));
      const float along = std::min(30.0f, 0.5f * d);
      PutNear(c, TW3DVector{from.x + (to.x - from.x) * along / d, from.y, from.z + (to.z - from.z) * along / d}, 4.0f);
    }
    // The pit emptied of food, so that it has room for the whole handful.
    pit->WithdrawResource(0, pit->GetResourceAmountOf(0), nullptr);
    ASSERT_EQ(c->ForceAction(kDesireForced, c, k.action, pit, source, 1, 1), 1);
    if (k.source == kFieldHarvestedBare) field->food = 0.0f;
    // The town goes on around the creature (its farmers harvest, its people
    // eat from the pit): the source's loss is its largest fall in a turn,
    // the pit's gain its largest rise in a turn once the handful is thrown.
    auto stock = [&] { return tree != nullptr ? tree->GetWoodValue() : field->food; };
    float handful = 0.0f, lost = 0.0f, gained = 0.0f;
    float stockBefore = stock(), pitBefore = pit->GetResourceAmountOf(0);
    bool held = false, thrown = false;
    RunUntilIdle(3000, [&] {
      if (auto* pot = dynamic_cast<Pot*>(c->physique.held)) {
        held = true;
        handful = std::max(handful, pot->GetResourceAmount());
      }
      lost = std::max(lost, stockBefore - stock());
      if (thrown) gained = std::max(gained, pit->GetResourceAmountOf(0) - pitBefore);
      thrown = thrown || c->sub.thrownIntoPile != nullptr;
      stockBefore = stock();
      pitBefore = pit->GetResourceAmountOf(0);
    });
    EXPECT_FALSE(c->IsBusy()) << "the action ends";
    EXPECT_EQ(c->physique.held, nullptr);
    if (k.source == kFieldHarvestedBare) {
      EXPECT_FALSE(held) << "no handful out of a bare field";
      EXPECT_EQ(lost, 0.0f);
      EXPECT_EQ(gained, 0.0f);
      continue;
    }
    EXPECT_GT(handful, 0.0f) << "the creature carried a handful";
    EXPECT_NEAR(lost, handful, 0.01f * handful) << "taken out of its source";
    EXPECT_TRUE(thrown) << "thrown at the pit";
    // The whole handful goes in at once where it comes down (not a pile
    // lying beside the pit that the town's people carry in bit by bit).
    EXPECT_FLOAT_EQ(gained, handful) << "the pit gains exactly what was thrown";
    if (tree != nullptr) EXPECT_EQ(tree->flags & kThingRemoved, 0) << "the tree still stands";
  }
}

// "CastLightningBolt" at a building: the creature (which has practised the
// bolt) walks up, steps back, faces it and casts; a lightning bolt (magic
// type 4) is made, the creature's cast spell.
TEST_F(CreatureOwnBody, CastLightningBoltAtABuildingMakesALightningBolt) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  Abode* building = town->GetStoragePit();
  ASSERT_NE(building, nullptr);
  PutNear(c, At(building), 90.0f);
  const int32_t magicType = CreatureActionTableRow(45).startArgument;
  ASSERT_EQ(magicType, 4);
  c->mind.learning.magicPractices[magicType] = static_cast<int32_t>(c->GetMagicTypeValue(magicType));
  ASSERT_EQ(c->ForceAction(kDesireForced, c, 45, building, nullptr, 1, 1), 1);
  bool made = false;
  ASSERT_GT(RunUntilIdle(3000, [&] {
              // The bolt strikes within the turn it is cast in; the creature names it until its next turn.
              if (auto* spell = dynamic_cast<Spell*>(c->sub.castSpell)) made = made || spell->magicType == magicType;
            }),
            0);
  EXPECT_TRUE(made) << "a spell of magic type 4 was made";
  EXPECT_EQ(c->completedAction, 45);
}

// A creature draws a miracle's gesture in the air before it casts it, and
// the gesture step traces only the shapes of the gesture library: every
// miracle's gesture is one of them, or none (the creature miracles' were
// numbered past the library and their casts never came to the cast).
TEST_F(CreatureOwnBody, EveryMiracleIsDrawnWithAGestureOfTheLibrary) {
  for (int32_t type = 0; type < kMagicTypeCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_GE(MagicGesture(type), 0);
    EXPECT_LT(MagicGesture(type), kGestureCount);
  }
}

// "SleepAtHome": the creature walks to within min(size, 5) of its home point
// and sleeps there.
TEST_F(CreatureOwnBody, SleepAtHomeSleepsWithinReachOfHome) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  const TW3DVector home = CreatureWorldPoint(c->homePoint);
  PutNear(c, home, 40.0f);
  ASSERT_EQ(c->ForceAction(kDesireForced, c, 17, c, nullptr, 1, 1), 1);
  const float size = c->GetDisplayHeight();
  const float stop = size < 5.0f ? size : 5.0f;
  bool slept = false;
  float distance = 0.0f;
  RunUntilIdle(3000, [&] {
    if (slept || !c->IsBusy() || c->agenda.slots[c->agenda.current].kind != kSubActionSleep) return;
    slept = true;
    distance = std::hypot(c->body.position.x - home.x, c->body.position.z - home.z);
  });
  ASSERT_TRUE(slept) << "the creature came to its sleep";
  // The walk stops between its distance and one unit beyond.
  EXPECT_LE(distance, stop + 1.05f) << "stop distance " << stop;
}

// "Die" for an owned creature far from home: it faints, waits, is carried
// home, waits for its spells and ends the action at home.
TEST_F(CreatureOwnBody, AnOwnedCreatureThatDiesEndsAtHomeAfterTheWaits) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->Owner(), nullptr);
  const TW3DVector home = CreatureWorldPoint(c->homePoint);
  PutNear(c, home, 120.0f);
  c->physique.exhaustion = 0.0f;
  const float wait = (4.0f * c->body.userSize + 8.0f + 3.0f) * 10.0f;
  ASSERT_EQ(c->ForceAction(kDesireForced, c, kActionDie, c, nullptr, 1, 1), 1);
  const int32_t turns = RunUntilIdle(6000);
  ASSERT_GT(turns, 0);
  EXPECT_GE(static_cast<float>(turns), wait) << "both waits ran";
  EXPECT_EQ(c->completedAction, kActionDie);
  EXPECT_LT(std::hypot(c->body.position.x - home.x, c->body.position.z - home.z), 20.0f) << "at home";
}

// "DrinkFromTheSea" on the island: the creature walks to the nearest coast
// region's coast, turns to the water nearest it, drinks (the drinking
// animation the final step, the drink after it) and remembers the coast as
// its drinking place.
TEST_F(CreatureOwnBody, DrinkFromTheSeaWalksToTheCoastAndFacesTheWater) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->ForceAction(kDesireForced, c, 55, c, nullptr, 1, 1), 1);
  ASSERT_EQ(c->agenda.count, 4);
  const int32_t kinds[] = {kSubActionMoveToPos, kSubActionTurnToFacePos, kSubActionIndividualAction,
                           kSubActionDrink};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c->agenda.slots[i].kind, kinds[i]) << i;
  EXPECT_EQ(c->agenda.finalIndex, 2);
  EXPECT_EQ(c->agenda.slots[2].integer, 71);
  const MapCoords coast = MapCoords::FromWorldWithHeight(c->agenda.slots[0].point);
  const MapCoords water = MapCoords::FromWorldWithHeight(c->agenda.slots[1].point);
  EXPECT_EQ(c->mind.drinkingPlace.IsLand(), 1);
  EXPECT_EQ(water.IsWater(), 1);
  EXPECT_LT(MapDistance(coast, c->mind.drinkingPlace), 30.0f) << "the walk ends by the remembered coast";
  // The water is the exploration map's nearest water from that coast.
  MapCoords nearest;
  ASSERT_EQ(c->mind.exploration.FindNearestCell(5, c->mind.drinkingPlace, &nearest, 1, 1), 1);
  EXPECT_LT(MapDistance(water, nearest), 1.0f) << "the water nearest that coast";
  ASSERT_GT(RunUntilIdle(4000), 0);
  EXPECT_EQ(c->completedAction, 55);
}

// A creature that catches fire, knowing no water magic, is sent at once to
// drink from the sea (the row forced on the fire desire, which nothing else
// takes over until it ends), and only once for the one fire; a creature
// that does not burn is left to what it does.
TEST_F(CreatureOwnBody, ABurningCreatureIsForcedToDrinkFromTheSea) {
  constexpr int32_t kDrinkFromTheSea = 55;
  constexpr int32_t kFireDesire = 15;
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  EXPECT_NE(c->CurrentAction(), kDrinkFromTheSea) << "no fire, no run to the sea";
  EXPECT_EQ(c->checks.fireResponse, 0);
  GameThing* fire = game_->fires.CreateFire(c, nullptr);
  ASSERT_NE(fire, nullptr);
  game_->fires.SetFireTemperature(fire, game_->fires.FireThreshold(fire) + 100.0f);
  ASSERT_NE(c->IsOnFire(), 0);
  RunTurns(1);
  EXPECT_EQ(c->CurrentAction(), kDrinkFromTheSea);
  EXPECT_EQ(c->mind.plan.desire, kFireDesire);
  EXPECT_EQ(c->mind.forced, 1) << "the run is forced";
  EXPECT_EQ(c->checks.fireResponse, 1);
  ASSERT_GT(c->agenda.count, 0);
  EXPECT_EQ(c->agenda.slots[0].kind, kSubActionMoveToPos) << "it heads for the coast";
  // Still burning, it is not sent again: the run it is on goes on towards
  // the coast.
  const TW3DVector goal = c->agenda.slots[0].point;
  auto away = [&] { return std::hypot(c->body.position.x - goal.x, c->body.position.z - goal.z); };
  const float before = away();
  RunTurns(30);
  EXPECT_EQ(c->CurrentAction(), kDrinkFromTheSea);
  EXPECT_LT(away(), before - 10.0f) << "nearer the coast";
}

// A stroke while the creature looks over the food in its hand (a deed whose
// row says a stroke means "eat it") sets it to eat the food in a plan it
// carries out: its sub-actions run turn after turn, not dropped at once for
// its next choice.
TEST_F(CreatureOwnBody, AStrokeWhileItExaminesTheFoodInItsHandSetsItEatingIt) {
  constexpr int32_t kExamineHeld = 275;
  constexpr int32_t kCuriosity = 6;
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(CreatureActionInfoTable()[kExamineHeld].own.I32(learningbalance::kActionStrokeMeansEat), 0);
  Pot* food = Pot::Create(MapCoords::FromWorldWithHeight(c->body.position), kPotFreeFood, 3.0f, nullptr, nullptr, 0,
                          0.0f, 1.0f, false);
  ASSERT_NE(food, nullptr);
  if (food->IsInMap() != 0) food->RemoveFromMap();
  c->body.SetHeldObject(food);
  c->mind.plan = CreaturePlan(kCuriosity, kExamineHeld, c, food, nullptr, 1.0f);
  CreatureRecordDecision(*c, 0, 0);
  c->mind.desires.value[kHunger] = 0.9f;
  c->ReceivePlayerFeedback(1.0f);
  EXPECT_EQ(c->CurrentAction(), 11);
  EXPECT_EQ(c->mind.plan.target, food);
  EXPECT_TRUE(c->IsBusy());
  RunTurns(3);
  EXPECT_EQ(c->CurrentAction(), 11) << "still at it";
  EXPECT_TRUE(c->IsBusy());
  EXPECT_GT(c->agenda.part, 0) << "its first step under way";
}

namespace {

// "EatAlive" on a villager standing about: a walker's pace counts only while
// it walks, so the hand comes down where the villager stands, grasps it and
// the creature eats it.
TEST_F(CreatureOwnBody, EatAliveGraspsAStandingVillagerAndEatsIt) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  // Held standing where it is (the scripts' stand): the town's people are
  // housed and busy, and one on its way home or to work does not stand.
  Villager* villager = town->Villagers().front();
  ASSERT_EQ(villager->SetState(198), 1);
  PutNear(c, At(villager), 30.0f);
  c->mind.desires.value[kHunger] = 0.9f;
  ASSERT_TRUE(CreatureActionTargetFits(c, 11, villager));
  ASSERT_EQ(c->ForceAction(kHunger, c, 11, villager, nullptr, 1, 1), 1);
  bool held = false;
  ASSERT_GT(RunUntilIdle(3000, [&] { held = held || c->physique.held == villager; }), 0);
  EXPECT_TRUE(held) << "the creature grasped the villager";
  EXPECT_EQ(c->completedAction, 11);
  EXPECT_EQ(villager->IsAlive(), 0);
  EXPECT_NE(villager->flags & kThingRemoved, 0) << "and ate it";
}

}  // namespace

// "GoHome" from 100 units off: the walk ends within the home stop distance
// (the creature's size, at most 5) and the action with it.
TEST_F(CreatureOwnBody, ACreatureSentHomeArrivesWithinItsStopDistanceAndTheActionEnds) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  const TW3DVector home = CreatureWorldPoint(c->homePoint);
  const float size = c->GetDisplayHeight();
  const float stop = size < 5.0f ? size : 5.0f;
  PutNear(c, home, 100.0f);
  ASSERT_EQ(c->ForceAction(kDesireForced, c, kActionGoHome, c, nullptr, 1, 1), 1);
  EXPECT_GT(RunUntilIdle(3000), 0) << "the walk home ended";
  EXPECT_LE(std::hypot(c->body.position.x - home.x, c->body.position.z - home.z), stop + 1.05f) << stop;
  EXPECT_FALSE(c->body.IsMoving());
}

// A creature leashed to its town's centre from 200 units off (as the
// computer god ties it for a trip) is drawn inside the rope's slack, and
// there its body comes to a stand, so an action that waits for it to stand
// ends. A pull that walked it only to the slack's edge stopped at once and
// started again every turn: the body never stood and its waits never ended.
TEST_F(CreatureOwnBody, ALeashedCreatureIsDrawnInsideTheSlackAndItsIdleWaitsEnd) {
  const Tied t = TieNearHomeCentre(200.0f);
  Creature* c = t.creature;
  ASSERT_NE(c, nullptr);
  const TW3DVector at = t.centre;
  const float slack = t.slack;
  ASSERT_GT(slack, 0.0f);
  RunTurns(300);
  EXPECT_LE(std::hypot(c->body.position.x - at.x, c->body.position.z - at.z), slack) << "drawn within the slack";
  ASSERT_EQ(c->ForceAction(kDesireForced, c, kActionBeIdle, c, nullptr, 1, 1), 1);
  EXPECT_GT(RunUntilIdle(600), 0) << "the idle waits never ended on the leash";
  EXPECT_FALSE(c->body.IsMoving()) << "the pull is over";
}

// A creature left on the leash to its town's centre (as a computer god's
// trip leaves it) and sent home by its owner's hand (the hand's forced
// action, which the hand follows until it ends) walks home and the action
// ends at home. The rope's pull used to undo the walk: here the action ended
// 150 units short of home, and in a whole game the creature paced between
// the slack's edge and a point short of home while the god's hand waited on
// it for the rest of the game.
TEST_F(CreatureOwnBody, ACreatureOnTheLeashSentHomeByItsOwnersHandGetsHome) {
  const Tied t = TieNearHomeCentre(20.0f);
  Creature* c = t.creature;
  ASSERT_NE(c, nullptr);
  const TW3DVector home = t.home, at = t.centre;
  const float slack = t.slack;
  ASSERT_GT(std::hypot(home.x - at.x, home.z - at.z), slack + 10.0f) << "home lies beyond the rope's slack";
  ASSERT_TRUE(game_->Context().Creatures().ForceCreatureAction(c, kActionGoHome, c));
  ASSERT_TRUE(game_->Context().Creatures().CreatureStillForced(c));
  EXPECT_GT(RunUntilIdle(3000), 0) << "the walk home never ended";
  const float size = c->GetDisplayHeight();
  const float stop = size < 5.0f ? size : 5.0f;
  EXPECT_LE(std::hypot(c->body.position.x - home.x, c->body.position.z - home.z), stop + 1.05f) << stop;
}

// A walk of 80 units over the default land from its home: the walk stops
// within its far distance of the point, and all the way the body stands on
// the land's height and every footfall puts its foot on the ground (within
// a tenth of the creature's height).
TEST_F(CreatureOwnBody, AWalkOverTheLandStopsWithinItsDistanceWithItsFeetOnTheGround) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  const TW3DVector home = CreatureWorldPoint(c->homePoint);
  TW3DVector from{}, to{};
  bool found = false;
  for (int k = 0; k < 16 && !found; ++k) {
    const float a = static_cast<float>(k) * 0.3926991f;
    const float sx = std::sin(a), sz = -std::cos(a);
    from = TW3DVector{home.x + 20.0f * sx, 0.0f, home.z + 20.0f * sz};
    to = TW3DVector{home.x + 100.0f * sx, 0.0f, home.z + 100.0f * sz};
    found = CreatureIsPositionClear(from, kCreaturePlaceRadius) && CreatureIsPositionClear(to, kCreaturePlaceRadius);
  }
  ASSERT_TRUE(found) << "no clear places";
  c->SetCreaturePosition(MapCoords::FromWorldWithHeight(from));
  RunTurns(2);
  CreatureBody& body = c->body;
  constexpr float kNear = 2.0f, kFar = 3.0f;
  ASSERT_EQ(body.WalkToPoint(to, kNear, kFar, 0), 4);
  const float height = c->GetDisplayHeight();
  float worstBody = 0.0f, worstFoot = 0.0f;
  int32_t turns = 0, footfalls = 0;
  while (body.IsMoving() && turns++ < 2000) {
    RunTurns(1);
    worstBody = std::fmax(worstBody, std::fabs(body.position.y - body.GroundHeight(body.position.x, body.position.z)));
    const float foot = FootfallAboveGround(body);
    if (foot >= 0.0f) ++footfalls, worstFoot = std::fmax(worstFoot, foot);
  }
  ASSERT_FALSE(body.IsMoving()) << "still walking after " << turns << " turns";
  EXPECT_GT(turns, 20) << "it walked";
  EXPECT_LE(std::hypot(body.position.x - to.x, body.position.z - to.z), kFar + 0.05f);
  EXPECT_LT(worstBody, 0.01f) << "the body left the land's height";
  EXPECT_GT(footfalls, 5) << "it walked without putting a foot down";
  EXPECT_LT(worstFoot, 0.1f * height) << "a footfall's foot off the ground (creature height " << height << ")";
}

namespace {

// The default land, every thing measured by its own mesh from the world's
// mesh pack: a house's collision shape is as wide as its mesh, and the
// creature's route follower meets houses as obstacles.
class CreatureAmongHouses : public CreatureOwnBody {
 protected:
  // The abode of the map nearest the point whose collision shape is one
  // circle (null: none).
  Abode* NearestRoundHouse(const TW3DVector& near) {
    return dynamic_cast<Abode*>(Nearest(near, [](Object* o) {
      const CollisionShape* shape = o->AsAbode() != nullptr ? o->GetCollisionShape() : nullptr;
      return shape != nullptr && shape->subShapes == nullptr;
    }));
  }
};

}  // namespace

// The game's mesh list holds every mesh of the pack with its box, sphere
// and part count, and a house's collision circle is its mesh's width at its
// scale, not the unit circle of a list that reads its default entry.
TEST_F(CreatureAmongHouses, AHousesCollisionShapeIsItsOwnMeshsWidth) {
  ASSERT_EQ(MeshListCount(), MeshPackShapeCount());
  for (int32_t i = 0; i < MeshListCount(); ++i) {
    const MeshBounds& m = MeshListEntry(i);
    const PSysMeshShape* shape = MeshShapeOfPack(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(m.halfExtent[0], shape->boxHalfExtents.x);
    EXPECT_EQ(m.centre[1], shape->boxCentre.y);
    EXPECT_EQ(m.partCount, static_cast<int32_t>(shape->parts.size()));
    EXPECT_GE(m.radius, std::fmax(m.halfExtent[0], std::fmax(m.halfExtent[1], m.halfExtent[2])));
  }
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  Abode* house = NearestRoundHouse(CreatureWorldPoint(c->homePoint));
  ASSERT_NE(house, nullptr);
  const MeshBounds& mesh = house->display->Mesh();
  const float wide = house->display->scale * std::fmax(mesh.halfExtent[0], mesh.halfExtent[2]);
  EXPECT_GT(wide, 2.0f) << "a house is wider than the unit circle";
  EXPECT_FLOAT_EQ(house->GetCollisionShape()->radius, wide);
}

// A walk from one side of a house to the other, the straight line through
// its middle: the route follower takes it round the house's circle (the
// body never inside it), the walk stops within its far distance of the
// point, and all the way the body stands on the land's height and every
// footfall puts its foot on the ground.
TEST_F(CreatureAmongHouses, ACreatureWalksRoundAHouseToItsGoalWithItsFeetOnTheGround) {
  Creature* c = Ready();
  ASSERT_NE(c, nullptr);
  Abode* house = NearestRoundHouse(CreatureWorldPoint(c->homePoint));
  ASSERT_NE(house, nullptr);
  const CollisionShape& circle = *house->GetCollisionShape();
  const float across = circle.radius + 25.0f;
  TW3DVector from{}, to{};
  bool found = false;
  for (int k = 0; k < 16 && !found; ++k) {
    const float a = static_cast<float>(k) * 0.3926991f;
    const float sx = std::sin(a), sz = -std::cos(a);
    from = TW3DVector{circle.x + across * sx, 0.0f, circle.z + across * sz};
    to = TW3DVector{circle.x - across * sx, 0.0f, circle.z - across * sz};
    found = CreatureIsPositionClear(from, kCreaturePlaceRadius) && CreatureIsPositionClear(to, kCreaturePlaceRadius);
  }
  ASSERT_TRUE(found) << "no clear places on both sides of the house";
  c->SetCreaturePosition(MapCoords::FromWorldWithHeight(from));
  RunTurns(2);
  CreatureBody& body = c->body;
  constexpr float kNear = 2.0f, kFar = 3.0f;
  ASSERT_EQ(body.WalkToPoint(to, kNear, kFar, 0), 4);
  const float height = c->GetDisplayHeight();
  float nearest = 1e30f, worstBody = 0.0f, worstFoot = 0.0f;
  int32_t turns = 0, footfalls = 0;
  while (body.IsMoving() && turns++ < 2000) {
    RunTurns(1);
    nearest = std::fmin(nearest, std::hypot(body.position.x - circle.x, body.position.z - circle.z));
    worstBody = std::fmax(worstBody, std::fabs(body.position.y - body.GroundHeight(body.position.x, body.position.z)));
    const float foot = FootfallAboveGround(body);
    if (foot >= 0.0f) ++footfalls, worstFoot = std::fmax(worstFoot, foot);
  }
  ASSERT_FALSE(body.IsMoving()) << "still walking after " << turns << " turns";
  EXPECT_GT(nearest, circle.radius) << "the body went through the house (circle " << circle.radius << ")";
  EXPECT_LE(std::hypot(body.position.x - to.x, body.position.z - to.z), kFar + 0.05f);
  EXPECT_LT(worstBody, 0.01f) << "the body left the land's height";
  EXPECT_GT(footfalls, 5) << "it walked without putting a foot down";
  EXPECT_LT(worstFoot, 0.1f * height) << "a footfall's foot off the ground (creature height " << height << ")";
}
