// The creature's world actions on the default land, headless: the rows'
// queues by pattern (carrying home, stealing, play, looking), a fish fetched
// from the player's fish farm and dropped at home, a game saved while the
// creature carries it home going on alike after a load, stealing a spell
// with and without one to steal, the ring of planted trees, the kicks of a
// ball, football on a pitch of the player's town, the highlight pointed out
// near and far from the camera, the throw at the camera of the nearest of
// two statuses' hands, a gift by the hand's command taken by its own
// creature and refused by the rival's; what the town work rows aim at (a
// building site, a tree to plant, a scaffold to steal, a villager to make a
// breeder disciple); the questions the creature asks of the things it
// meets (water jugs, totems, stores, fields, footballers, statues, other
// creatures).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/features/football.h"
#include "game/world/people/people.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/forests/deadtree.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/buildingsite.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTakeFishHome = 259;
constexpr int32_t kStealSpell = 253;
constexpr int32_t kPlantTree = 249;
constexpr int32_t kKickBallAround = 290;

class CreatureWorldActions : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    testsupport::DefaultLandTest::SetUp();
    c_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    ASSERT_NE(c_, nullptr);
    game_->creatures.deliberation = false;
    c_->developmentStage = 5;
    c_->confinementRadius = 0.0f;
    RunTurns(3);
    c_->StopAction(1, 1);
    c_->confinementRadius = 0.0f;
    RunTurns(2);
  }
  // The row started with the plan's target and second object: 1 when it started.
  int32_t Start(int32_t row, GameThing* target, GameThing* second) {
    c_->mind.plan = CreaturePlan(0, row, c_, target, second, 1.0f);
    return CreatureAgenda(c_).StartAction(row);
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < c_->agenda.count; ++i) kinds.push_back(c_->agenda.slots[i].kind);
    return kinds;
  }
  Town* OwnTown() {
    const std::vector<Town*> towns = BoundPeople()->TownsOf(0);
    return towns.empty() ? nullptr : towns.front();
  }
  Town* OtherTown() {
    for (Town* t : BoundPeople()->towns)
      if (t->OwnerNumber() != 0) return t;
    return nullptr;
  }
  Villager* VillagerOf(Town* town) {
    const std::vector<Villager*> people = town != nullptr ? town->Villagers() : std::vector<Villager*>{};
    return people.empty() ? nullptr : people.front();
  }
  // A thing put in the creature's hand as a pick-up does: off the map first.
  void Hold(Object* thing) {
    if ((thing->mapFlags & kMapFlagInMap) != 0) thing->RemoveFromMap();
    c_->body.SetHeldObject(thing);
  }
  Pot* FoodAt(const TW3DVector& at) {
    return Pot::Create(MapCoords::FromWorldWithHeight(at), kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  }
  // Turns until the creature is no longer busy (at most `limit`): their number, -1 when it stays busy.
  int32_t RunUntilIdle(int32_t limit) {
    for (int32_t i = 1; i <= limit; ++i) {
      RunTurns(1);
      if (!c_->IsBusy()) return i;
    }
    return -1;
  }
  bool RunUntilSlot(int32_t index, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (c_->agenda.current == index && c_->IsBusy()) return true;
      RunTurns(1);
    }
    return false;
  }
  float DistanceToHome(GameThing* thing) {
    TW3DVector home, at;
    c_->homePoint.ToWorld(&home);
    dynamic_cast<GameThingWithPos*>(thing)->position.ToWorld(&at);
    return std::hypot(at.x - home.x, at.z - home.z);
  }

  Creature* c_ = nullptr;
};

using namespace worldsub;
// The sub-action that looks at the camera (its name is also a look's).
constexpr int32_t kCameraLook = worldsub::kLookAtCamera;

// The rows by their pattern (fetching, carrying home, stealing, play,
// looking), each from a set-up on the default land: what
// the start answers, the steps it queues in order and the step it marks
// final (the last one when the row marks none).
TEST_F(CreatureWorldActions, TheRowsQueueTheirStepsByPattern) {
  Town* own = OwnTown();
  Town* other = OtherTown();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  Villager* villager = VillagerOf(other);
  ASSERT_NE(villager, nullptr);
  Pot* food = FoodAt(c_->body.position);
  ASSERT_NE(food, nullptr);
  Tree* tree = Tree::ListHead();
  ASSERT_NE(tree, nullptr);
  GameThing* field = food;  // a food source to take from
  constexpr int32_t kMove = kSubActionMoveToPos, kDrop = kSubActionDiscard, kPick = kSubActionPickup,
                    kTurn = kSubActionTurnToFaceObject, kNear = kSubActionGoNearObject;
  struct Case {
    const char* pattern;
    int32_t row;
    GameThing* target;
    GameThing* second;
    bool holdingFood;
    int32_t started;
    std::vector<int32_t> kinds;
    int32_t finalIndex;
  };
  const std::vector<int32_t> deliver = {kMoveToThrowPos, kTurn, kConsiderActionCompleted, kClearObjectToUse,
                                        kThrowInPile};
  const Case cases[] = {
      // Fetching for the pit: a hand that holds food only delivers; the wood
      // run asks for a tree in the hand, so food there does not skip it.
      {"fetch", 30, food, tree, true, 1, deliver, 4},
      {"fetch", 30, food, tree, false, 1,
       {kMove, kTurn, kCreatePickUpThenRemove, kMoveToThrowPos, kTurn, kConsiderActionCompleted, kClearObjectToUse,
        kThrowInPile},
       7},
      {"fetch", 33, food, tree, true, 1,
       {kMove, kTurn, kCreatePickUpThenRemove, kMoveToThrowPos, kTurn, kConsiderActionCompleted, kClearObjectToUse,
        kThrowInPile},
       7},
      {"fetch", 155, c_, nullptr, false, 1, {kMove, kCreateFishFromSea, kPickupCreatedObject, kEatCreatedObject}, 3},
      {"fetch", 94, tree, nullptr, false, 1, {kMove, kTurn, kCreatePickUpThenRemove, kEatCreatedObject}, 3},
      // Carrying home: the fetch is left out when the hand already holds food.
      {"carry home", 258, field, nullptr, false, 1,
       {kMove, kTurn, kClearObjectToActOn, kCreatePickUpThenRemove, kMove, kDrop}, 5},
      {"carry home", 258, field, nullptr, true, 1, {kMove, kDrop}, 1},
      {"carry home", kTakeFishHome, c_, nullptr, true, 1, {kMove, kDrop}, 1},
      {"carry home", kTakeFishHome, c_, nullptr, false, 1,
       {kMove, kCreateFishFromSea, kPickupCreatedObject, kMove, kDrop}, 4},
      {"carry home", 164, food, nullptr, true, 1, {kMove, kDrop}, 1},
      {"carry home", 310, food, nullptr, false, 1, {kPick, kMove, kDrop}, 2},
      {"carry home", 254, food, nullptr, false, 1, {kPick, kMove, kDrop}, 2},
      // Stealing: into the own town's pile, to its place, from the totem.
      {"steal", 311, villager, nullptr, false, 1,
       {kPick, kMoveToThrowPos, kTurn, kConsiderActionCompleted, kThrowInPile}, 4},
      {"steal", 312, villager, nullptr, false, 1, {kPick, kMove, kDrop}, 2},
      {"steal", 264, villager, nullptr, false, 1, {kPick, kNear, kDrop}, 2},
      {"steal", 264, villager, nullptr, true, 1, {kNear, kDrop}, 1},
      {"steal", 307, food, food, false, 1,
       {kNear, kTurn, kCreatePickUpThenRemove, kMoveToThrowPos, kTurn, kConsiderActionCompleted, kClearObjectToUse,
        kThrowInPile},
       7},
      {"steal", 285, food, villager, false, 0, {}, 0},  // a villager is no cow
      {"steal", 303, food, food, false, 0, {}, 0},      // nor is food a villager
      // Play.
      {"play", 298, tree, nullptr, false, 1, {kNear, kTurn, kKickObject}, 2},
      {"play", 236, tree, nullptr, false, 1, {kNear, kTurn, kKickObject}, 2},
      {"play", 236, own, nullptr, false, 0, {}, 0},  // a town is no object to kick
      {"play", 301, villager, nullptr, false, 1, {kNear, kTurn, kSingleKiss}, 2},
      {"play", 323, food, nullptr, false, 1, {kPick, kHeldObjectAction}, 1},
      {"play", 277, food, nullptr, true, 1, {kHeldObjectAction, kHeal, kDrop}, 0},
      {"play", 278, food, nullptr, true, 1, {kThrowAtPos}, 0},
      {"play", 255, food, nullptr, false, 0, {}, 0},
      // Two steps marked final: the later counts; a rock in the hand is thrown at once.
      {"play", 266, food, nullptr, false, 1, {kPick, kThrowAtPos, kShatterRock}, 2},
      {"play", 266, food, nullptr, true, 1, {kThrowAtPos, kShatterRock}, 1},
      {"play", 324, food, nullptr, true, 1, {kThrowAtPos, kLookAtFlyingObject, kSubActionIndividualAction}, 1},
      // The throwing game throws at the hand only when the hand was empty.
      {"play", 171, c_, food, false, 1, {kPick, kThrowAtPos, kSubActionIndividualAction}, 1},
      {"play", 171, c_, food, true, 1, {kPick, kSubActionIndividualAction}, 1},
      {"play", 297, c_, nullptr, false, 1, {kSubActionIndividualAction}, 0},  // no amusing spell known
      // Looking.
      {"look", 163, tree, nullptr, false, 1, {kPointAtObject}, 0},
      {"look", 189, tree, nullptr, false, 1, {kTurn, kSubActionWait}, 1},
      {"look", 195, tree, nullptr, false, 0, {}, 0},
      {"look", 168, tree, nullptr, false, 1, {kTurnToFaceCamera, kSubActionPointAtPoint}, 1},
      {"look", 169, tree, nullptr, false, 1, {kTurnToFaceCamera, kSubActionPointAtPoint}, 1},
      {"look", 206, tree, nullptr, false, 1, {kFollowCamera, kTurnToFaceCamera, kSubActionIndividualAction}, 2},
      {"look", 244, tree, nullptr, false, 1,
       {kPointAtObject, kTurnToFaceCamera, kCameraLook, kCameraLook, kSubActionIndividualAction}, 3},
      {"look", 244, tree, nullptr, true, 1,
       {kTurnToFaceCamera, kCameraLook, kCameraLook, kSubActionIndividualAction}, 2},
      {"look", 267, tree, nullptr, false, 1,
       {kPointAtObject, kTurnToFaceCamera, kCameraLook, kCameraLook, kSubActionIndividualAction}, 3},
      {"look", 267, tree, nullptr, true, 1, {kTurnToFaceCamera, kCameraLook, kCameraLook, kSubActionIndividualAction},
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.pattern) + " row " + std::to_string(k.row) + (k.holdingFood ? " holding food" : ""));
    c_->body.ReleaseHeldObject();
    if (k.holdingFood) Hold(food);
    EXPECT_EQ(Start(k.row, k.target, k.second), k.started);
    if (k.started == 0) continue;
    EXPECT_EQ(Kinds(), k.kinds);
    EXPECT_EQ(c_->agenda.finalIndex, k.finalIndex);
  }
  c_->body.ReleaseHeldObject();
  // The camera rows aim at the eye of the player's status as its commands
  // set it: the point, the throw and the highlight.
  GInterfaceStatus* status = game_->players[0].GetNextInterfaceStatus(nullptr);
  ASSERT_NE(status, nullptr);
  const TW3DVector eye{c_->body.position.x + 40.0f, c_->body.position.y + 25.0f, c_->body.position.z - 30.0f};
  status->SetCamera(eye, c_->body.position);
  struct Aim {
    int32_t row;
    bool holdingFood;
    int32_t slot;
  } aims[] = {{168, false, 1}, {278, true, 0}};
  for (const Aim& a : aims) {
    SCOPED_TRACE(a.row);
    c_->body.ReleaseHeldObject();
    if (a.holdingFood) Hold(food);
    ASSERT_EQ(Start(a.row, tree, nullptr), 1);
    const TW3DVector& to = c_->agenda.slots[a.slot].point;
    EXPECT_EQ(to.x, eye.x);
    EXPECT_EQ(to.y, eye.y);
    EXPECT_EQ(to.z, eye.z);
  }
  c_->body.ReleaseHeldObject();
  // Fishing to eat, or eating from a tree, with food in the hand: refused.
  for (int32_t row : {155, 94}) {
    Pot* held = FoodAt(c_->body.position);
    ASSERT_NE(held, nullptr);
    Hold(held);
    EXPECT_EQ(Start(row, tree, nullptr), 0) << row;
    EXPECT_EQ(c_->agenda.count, 0) << row;
    c_->body.ReleaseHeldObject();
  }
  // The food runs leave the source as the object to use; the fish run went to
  // the player's fish farm within 600.
  ASSERT_EQ(Start(258, field, nullptr), 1);
  EXPECT_EQ(c_->actions.objectToUse, field);
  ASSERT_EQ(Start(kTakeFishHome, c_, nullptr), 1);
  TW3DVector fishing{};
  ASSERT_TRUE(CreatureNearestFishingPoint(c_, &fishing));
  EXPECT_EQ(c_->agenda.slots[0].point.x, fishing.x);
  EXPECT_EQ(c_->agenda.slots[0].point.z, fishing.z);
  EXPECT_GE(c_->agenda.slots[0].value, 15.0f);
}

// The fish run to its end: to the farm (within the larger of its size and
// 15 of the fishing point), a fish out of the sea, home, and the fish put
// down there: the creature stops within its size of its home point (the
// walk's band ends 1 beyond) and the fish leaves its hand within its body's
// radius of where it stands.
TEST_F(CreatureWorldActions, TakeFishHomeDropsTheFishWithinSizeOfHome) {
  ASSERT_EQ(Start(kTakeFishHome, c_, nullptr), 1);
  TW3DVector fishing{};
  ASSERT_TRUE(CreatureNearestFishingPoint(c_, &fishing));
  const float size = c_->GetDisplayHeight();
  float nearest = 1e9f;
  for (int32_t turn = 0; turn < 6000 && (turn == 0 || c_->IsBusy()); ++turn) {
    RunTurns(1);
    nearest = std::min(nearest, std::hypot(c_->body.position.x - fishing.x, c_->body.position.z - fishing.z));
  }
  ASSERT_FALSE(c_->IsBusy()) << "the run ends";
  EXPECT_EQ(c_->completedAction, kTakeFishHome);
  EXPECT_LE(nearest, std::max(size, 15.0f) + 1.0f) << "the creature went to the fish farm";
  GameThing* fish = c_->sub.lastReleased;
  ASSERT_NE(dynamic_cast<Pot*>(fish), nullptr);
  EXPECT_EQ(c_->body.heldObject, nullptr);
  EXPECT_LE(DistanceToHome(c_), size + 1.05f);  // its last step may pass the band by a little
  EXPECT_LE(DistanceToHome(fish), size + c_->GetRadius());
}

// Saved while the creature carries the fish home: the loaded game goes on
// turn by turn with the same saved state as the run that kept going.
TEST_F(CreatureWorldActions, ASaveWhileCarryingHomeGoesOnAlikeAfterALoad) {
  ASSERT_EQ(Start(kTakeFishHome, c_, nullptr), 1);
  ASSERT_TRUE(RunUntilSlot(3, 6000)) << "the walk home begins";
  RunTurns(5);
  ASSERT_TRUE(c_->IsBusy());
  ASSERT_NE(c_->body.heldObject, nullptr) << "the fish is carried";
  const std::string file = (work_.Path() / "carry.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 60; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  c_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c_, nullptr);
  EXPECT_EQ(c_->CurrentAction(), kTakeFishHome);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// A spell the other town offers and the player's towns lack is taken from
// its statue and given to the first own town without it; with nothing to
// steal the start fails before a step names a spell.
TEST_F(CreatureWorldActions, StealSpellTakesOnlyASpellThereIsToSteal) {
  Town* own = OwnTown();
  Town* other = OtherTown();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  auto* theirs = dynamic_cast<TownCentre*>(other->centre);
  auto* ours = dynamic_cast<TownCentre*>(own->centre);
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs->statue, nullptr);
  ASSERT_NE(ours->statue, nullptr);
  for (int32_t s = 0; s < Town::kSpellTypes; ++s) {
    while (other->IsSpellOffered(s)) other->RemoveSpell(s);
    while (own->IsSpellOffered(s)) own->RemoveSpell(s);
  }
  EXPECT_EQ(Start(kStealSpell, theirs->statue, nullptr), 0);
  EXPECT_EQ(c_->agenda.count, 0);
  EXPECT_EQ(CreatureFindSpellToSteal(c_, theirs->statue), -1);
  EXPECT_EQ(CreatureFindOwnTownWithoutSpell(c_, -1), nullptr);

  // Spells 3 and 7 over there, 3 here too: 7 is stolen and brought home.
  other->AddSpell(3);
  other->AddSpell(7);
  own->AddSpell(3);
  EXPECT_EQ(CreatureFindSpellToSteal(c_, theirs->statue), 7);
  ASSERT_EQ(Start(kStealSpell, theirs->statue, nullptr), 1);
  const std::vector<int32_t> kinds = {kSubActionGoNearObject,
                                      kSubActionTurnToFaceObject,
                                      kSubActionStaticAction,
                                      kRemoveAndCreateSpellFromTotemStatue,
                                      kPickupCreatedObject,
                                      kSubActionGoNearObject,
                                      kSubActionTurnToFaceObject,
                                      kSubActionDiscard,
                                      kAddAndDestroySpellFromTotemStatue};
  EXPECT_EQ(Kinds(), kinds);
  EXPECT_EQ(c_->agenda.slots[3].integer, 7);
  EXPECT_EQ(c_->agenda.slots[3].object, theirs->statue);
  EXPECT_EQ(c_->agenda.slots[8].object, ours->statue);
  EXPECT_EQ(c_->agenda.finalIndex, 7);
  // Every own town already offers it: no town to bring it to.
  own->AddSpell(7);
  EXPECT_EQ(CreatureFindSpellToSteal(c_, theirs->statue), -1);
  EXPECT_EQ(Start(kStealSpell, theirs->statue, nullptr), 0);
}

// Planting a tree records it in the creature's ring of ten: the eleventh
// overwrites the oldest, the count stays ten, and the ring is saved.
TEST_F(CreatureWorldActions, PlantedTreesAreKeptInARingOfTen) {
  std::vector<Tree*> trees;
  for (Tree* t = Tree::ListHead(); t != nullptr && trees.size() < 11; t = t->NextTree()) trees.push_back(t);
  ASSERT_EQ(trees.size(), 11u);
  Pot* sapling = FoodAt(c_->body.position);
  for (size_t i = 0; i < trees.size(); ++i) {
    ASSERT_EQ(Start(kPlantTree, trees[i], sapling), 1);
    EXPECT_EQ(c_->plantedTrees.count, static_cast<int32_t>(std::min<size_t>(i + 1, 10)));
  }
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kSubActionPickup, kSubActionGoNearObject, kSubActionTurnToFaceObject,
                                           kSubActionDiscard}));
  EXPECT_EQ(c_->plantedTrees.next, 1);
  EXPECT_EQ(c_->plantedTrees.trees[0], trees[10]);
  EXPECT_EQ(c_->plantedTrees.trees[1], trees[1]);
  EXPECT_EQ(c_->plantedTrees.trees[9], trees[9]);
  // A planting place that is not a tree is not recorded.
  ASSERT_EQ(Start(kPlantTree, sapling, sapling), 1);
  EXPECT_EQ(c_->plantedTrees.next, 1);

  const std::string file = (work_.Path() / "trees.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  ASSERT_TRUE(LoadGameFile(*game_, file.c_str()).ok);
  c_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c_, nullptr);
  EXPECT_EQ(c_->plantedTrees.count, 10);
  EXPECT_EQ(c_->plantedTrees.next, 1);
  for (GameThing* t : c_->plantedTrees.trees) EXPECT_NE(dynamic_cast<Tree*>(t), nullptr);
}

// Kicking a ball about: two to four kicks by the draws, each of the three
// counts seen over many starts; without a point at the ball no step is
// marked and the last completes the action.
TEST_F(CreatureWorldActions, KickBallAroundKicksTwoToFourTimes) {
  Pot* ball = FoodAt(c_->body.position);
  ASSERT_NE(ball, nullptr);
  std::set<int32_t> seen;
  bool unmarked = false;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    GetGameData()->syncSeed = seed * 7919u;
    ASSERT_EQ(Start(kKickBallAround, ball, nullptr), 1);
    int32_t kicks = 0, points = 0, lastPoint = -1;
    for (int32_t i = 0; i < c_->agenda.count; ++i) {
      if (c_->agenda.slots[i].kind == kKickObject) ++kicks;
      if (c_->agenda.slots[i].kind == kPointAtObject) ++points, lastPoint = i;
    }
    ASSERT_GE(kicks, 2) << "seed " << seed;
    ASSERT_LE(kicks, 4) << "seed " << seed;
    seen.insert(kicks);
    const int32_t count = c_->agenda.count;
    EXPECT_TRUE(count == kicks * 5 || count == kicks * 5 + 1) << "five steps a kick, maybe a last gesture";
    EXPECT_EQ(c_->agenda.finalIndex, points > 0 ? lastPoint : count - 1);
    unmarked = unmarked || points == 0;
  }
  EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));
  EXPECT_TRUE(unmarked);
}

// Football on a pitch of the player's town: the four throw rows build the
// same queue from the same draws and throw at the goal of the creature's
// side; with the ball in the hand only the throw is queued; the foul stomps
// on the first player of the side's list (the second list for a human
// player's creature, the first for a computer's); a villager on no pitch
// gives no football.
TEST_F(CreatureWorldActions, FootballRowsPlayTowardsTheSidesGoal) {
  Town* own = OwnTown();
  ASSERT_NE(own, nullptr);
  // The land's tables name no pitch: one record made a pitch for the test.
  constexpr int32_t kPitchRecord = 20;
  GAbodeInfo* record = &AbodeInfoTable()[kPitchRecord];
  const int32_t kind = record->own.I32(0);
  record->own.SetI32(0, kAbodeKindFootball);
  MapCoords at = own->position;
  at.x += static_cast<int32_t>(60.0f * 6553.6f);
  auto* pitch = dynamic_cast<Football*>(CreateAbode(at, record, own, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  record->own.SetI32(0, kind);
  ASSERT_NE(pitch, nullptr);
  ASSERT_EQ(own->footballPitch, pitch);
  const std::vector<Villager*> people = own->Villagers();
  ASSERT_GE(people.size(), 3u);
  pitch->teams[0] = {people[0]};
  pitch->teams[1] = {people[1], people[2]};
  Villager* player = people[2];
  EXPECT_EQ(Start(222, people[0], nullptr), 1);
  const Ball* ball = pitch->ball;
  ASSERT_NE(ball, nullptr) << "the ball is made on first use";
  EXPECT_EQ(Kinds(), std::vector<int32_t>{kStomp});

  TW3DVector goal;
  pitch->GetPositionInWorld(1).ToWorld(&goal);  // a human player's side
  std::vector<int32_t> first;
  for (int32_t row : {220, 221, 223, 224}) {
    SCOPED_TRACE(row);
    GetGameData()->syncSeed = 4242u;
    ASSERT_EQ(Start(row, player, nullptr), 1);
    if (first.empty()) first = Kinds();
    EXPECT_EQ(Kinds(), first);
    const CreatureSubAction& last = c_->agenda.slots[c_->agenda.count - 1];
    EXPECT_EQ(last.kind, kThrowAtPos);
    EXPECT_EQ(last.point.x, goal.x);
    EXPECT_EQ(last.point.z, goal.z);
    EXPECT_EQ(c_->agenda.finalIndex, c_->agenda.count - 1);
    EXPECT_EQ(c_->agenda.slots[c_->agenda.count - 2].kind, kSubActionPickup);
    EXPECT_EQ(c_->agenda.slots[c_->agenda.count - 2].object, ball);
  }
  Hold(pitch->ball);
  ASSERT_EQ(Start(220, player, nullptr), 1);
  EXPECT_EQ(Kinds(), std::vector<int32_t>{kThrowAtPos});
  c_->body.ReleaseHeldObject();

  ASSERT_EQ(Start(225, player, nullptr), 1);
  EXPECT_EQ(Kinds(), std::vector<int32_t>{kStomp});
  EXPECT_EQ(c_->agenda.slots[0].object, people[1]);
  game_->players[0].type = kPlayerComputer;
  ASSERT_EQ(Start(225, player, nullptr), 1);
  EXPECT_EQ(c_->agenda.slots[0].object, people[0]);
  pitch->teams[0].clear();
  EXPECT_EQ(Start(225, player, nullptr), 0) << "no player on the side's list";
  game_->players[0].type = kPlayerHuman;

  Villager* benched = people.size() > 3 ? people[3] : nullptr;
  if (benched != nullptr) EXPECT_EQ(Start(220, benched, nullptr), 0) << "on no team of the pitch";
  ASSERT_EQ(Start(226, player, nullptr), 1);
  EXPECT_EQ(c_->agenda.slots[0].integer, 55);
  ASSERT_EQ(Start(227, player, nullptr), 1);
  EXPECT_EQ(c_->agenda.slots[0].integer, 56);
}

// A toy taken home is dropped within 5 of the home point on x and z, put
// down (97) on eight draws in ten and let fall (95) on the other two.
TEST_F(CreatureWorldActions, TakeToyHomeDropsNearHome) {
  Pot* toy = FoodAt(c_->body.position);
  ASSERT_NE(toy, nullptr);
  TW3DVector home;
  c_->homePoint.ToWorld(&home);
  std::set<int32_t> drops;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    GetGameData()->syncSeed = seed * 15485863u;
    ASSERT_EQ(Start(322, toy, nullptr), 1);
    ASSERT_EQ(Kinds(), (std::vector<int32_t>{kSubActionPickup, kSubActionMoveToPos, kSubActionDiscard}));
    const TW3DVector& to = c_->agenda.slots[1].point;
    EXPECT_LE(std::fabs(to.x - home.x), 5.0f);
    EXPECT_LE(std::fabs(to.z - home.z), 5.0f);
    EXPECT_EQ(c_->agenda.slots[1].value, std::min(c_->GetDisplayHeight(), 5.0f));
    drops.insert(c_->agenda.slots[2].integer);
  }
  EXPECT_EQ(drops, (std::set<int32_t>{95, 97}));
}

// Every world row started from a spread of plans (the creature itself, a
// tree, a villager, food, no second object or a wrong one, something in the
// hand or not): none oversteps its queue, each marks a step of it final,
// and a row that refuses leaves nothing queued.
TEST_F(CreatureWorldActions, EveryWorldRowStartsCleanlyFromAnyPlan) {
  Tree* tree = Tree::ListHead();
  Villager* villager = VillagerOf(OtherTown());
  Pot* food = FoodAt(c_->body.position);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(villager, nullptr);
  ASSERT_NE(food, nullptr);
  GameThing* things[] = {c_, tree, villager, food};
  std::set<int32_t> rows;
  for (const CreatureStartHandlerEntry& entry : CreatureWorldStartHandlers())
    for (int32_t r = 0; r < kCreatureActionCount; ++r)
      if (CreatureActionTableRow(r).handler == entry.handler) rows.insert(r);
  EXPECT_GE(rows.size(), 110u);
  int32_t started = 0;
  for (int32_t row : rows)
    for (GameThing* target : things)
      for (GameThing* second : {static_cast<GameThing*>(nullptr), static_cast<GameThing*>(tree),
                                static_cast<GameThing*>(villager)})
        for (bool holding : {false, true}) {
          SCOPED_TRACE("row " + std::to_string(row));
          c_->body.ReleaseHeldObject();
          if (holding) Hold(food);
          if (Start(row, target, second) == 1) {
            ++started;
            EXPECT_LE(c_->agenda.count, CreatureSubActionAgenda::kSlots);
            EXPECT_GE(c_->agenda.finalIndex, 0);
            EXPECT_TRUE(c_->agenda.count == 0 || c_->agenda.finalIndex < c_->agenda.count);
          } else {
            EXPECT_EQ(c_->agenda.count, 0);
          }
        }
  c_->body.ReleaseHeldObject();
  EXPECT_GT(started, 0);
}

// The highlight: with the camera exactly 30 away the creature points and
// looks; from just over 30 it first catches the player's eye. The row takes
// the camera of the player's status as its commands set it.
TEST_F(CreatureWorldActions, PointOutHighlightCatchesTheEyeOnlyBeyond30) {
  TW3DVector at;
  c_->position.ToWorld(&at);
  c_->mind.plan = CreaturePlan(0, 321, c_, c_, nullptr, 1.0f);
  struct Case {
    float distance;
    std::vector<int32_t> kinds;
    int32_t finalIndex;
  } cases[] = {{30.0f, {kPointAtObject, kCameraLook}, 1},
               {30.01f, {kCameraLook, kSubActionIndividualAction, kPointAtObject, kCameraLook}, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    c_->agenda.Clear();
    CreatureAgenda agenda(c_);
    WorldQueue q(agenda);
    EXPECT_EQ(QueuePointOutHighlight(q, TW3DVector{at.x, at.y + k.distance, at.z}), 0);
    EXPECT_EQ(Kinds(), k.kinds);
    EXPECT_EQ(c_->agenda.finalIndex, k.finalIndex);
    EXPECT_EQ(c_->agenda.slots[k.finalIndex].integer, 20) << "the closing look lasts two seconds";
  }
  GInterfaceStatus* status = game_->players[0].GetNextInterfaceStatus(nullptr);
  ASSERT_NE(status, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    c_->agenda.Clear();
    status->SetCamera(TW3DVector{at.x, at.y + k.distance, at.z}, at);
    EXPECT_EQ(CreatureAgenda(c_).StartAction(321), 1);
    EXPECT_EQ(Kinds(), k.kinds);
  }
}

// Row 278 throws the thing in the hand at the camera of the owner's status
// whose hand is nearest the creature, whichever status is first and whose
// camera is nearer: two statuses of player one, each its own camera and
// hand, in both orders of nearness.
TEST_F(CreatureWorldActions, TheThrowAtTheCameraAimsAtTheStatusWhoseHandIsNearest) {
  // Player one's second status (interface slot 1) beside the first.
  game_->players[0].Init(kPlayerHuman, 0, "Player", 1);
  GInterfaceStatus* first = game_->players[0].GetNextInterfaceStatus(nullptr);
  ASSERT_NE(first, nullptr);
  GInterfaceStatus* second = game_->players[0].GetNextInterfaceStatus(first);
  ASSERT_NE(second, nullptr) << "player one has a second status";
  const TW3DVector at = c_->body.position;
  auto offset = [&at](float x, float y, float z) { return TW3DVector{at.x + x, at.y + y, at.z + z}; };
  // Each status's camera sits far on the side of the other's hand, so that
  // the nearest camera is never the nearest hand's.
  const TW3DVector eyes[2] = {offset(-300.0f, 80.0f, 0.0f), offset(60.0f, 40.0f, 0.0f)};
  struct Case {
    const char* what;
    float handDistance[2];  // of the first and the second status's hand
    int32_t aimed;          // the status whose camera the throw aims at
  } const cases[] = {
      {"the first status's hand is nearer", {10.0f, 50.0f}, 0},
      {"the second status's hand is nearer", {50.0f, 10.0f}, 1},
  };
  Pot* food = FoodAt(c_->body.position);
  ASSERT_NE(food, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GInterfaceStatus* statuses[2] = {first, second};
    for (int32_t s = 0; s < 2; ++s) {
      statuses[s]->SetCamera(eyes[s], at);
      const TW3DVector hand = offset(0.0f, 5.0f, s == 0 ? k.handDistance[0] : -k.handDistance[1]);
      statuses[s]->SetHandPosition(TW3DVector{hand.x, at.y, hand.z}, hand);
    }
    c_->body.ReleaseHeldObject();
    Hold(food);
    ASSERT_EQ(Start(278, food, nullptr), 1);
    const TW3DVector& to = c_->agenda.slots[0].point;
    EXPECT_EQ(to.x, eyes[k.aimed].x);
    EXPECT_EQ(to.y, eyes[k.aimed].y);
    EXPECT_EQ(to.z, eyes[k.aimed].z);
  }
  c_->body.ReleaseHeldObject();
}

// A gift by the hand in a running game: player one's hand takes food from
// a pile and gives it (the give command, 31, through the game's commands)
// to a creature. Its own creature takes it: its body takes it from the hand
// within 100 turns, the hand is empty and the creature holds the food or has
// eaten it. The rival's creature, whose owner is no ally of player one,
// refuses it: the food stays in the hand and that creature takes nothing.
TEST_F(CreatureWorldActions, AGiftByTheHandsCommandIsTakenByItsOwnCreatureOnlyInARunningGame) {
  MapCoords beside = c_->position;
  beside.x += 30 * 65536;
  Creature* rival = Creature::CreateForPlayer(beside, c_->Kind(), &game_->players[1]);
  ASSERT_NE(rival, nullptr);
  rival->developmentStage = 5;
  rival->confinementRadius = 0.0f;
  RunTurns(2);
  rival->StopAction(1, 1);
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  struct Case {
    const char* what;
    Creature* receiver;
    bool taken;
  } const cases[] = {
      {"the rival's creature", rival, false},
      {"its own creature", c_, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MapCoords by = k.receiver->position;
    by.z += 6 * 65536;
    Pot* pile = Pot::Create(by, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdPickUp, HeapOffsetOf(pile)));
    RunTurns(2);
    // The hand takes food from the pile (a handful of its own).
    Object* food = status->GetHeldObject();
    ASSERT_NE(dynamic_cast<Pot*>(food), nullptr) << "the hand took food from the pile";
    ASSERT_TRUE(game_->packet.SendThingAndValue(kCmdGive, HeapOffsetOf(k.receiver), 0));
    constexpr int32_t kTakeObjectFromHand = 142;
    bool grasped = false, planned = false;
    auto received = [&] { return k.receiver->physique.held == food || food->IsActive() == 0; };
    for (int32_t turn = 0; turn < 100 && !received(); ++turn) {
      RunTurns(1);
      grasped = grasped || k.receiver->body.moveState == kBodyStateTakeFromHand;
      planned = planned || k.receiver->CurrentAction() == kTakeObjectFromHand;
    }
    EXPECT_EQ(grasped, k.taken) << "the body took it from the hand";
    if (!k.taken) {
      EXPECT_EQ(status->GetHeldObject(), food) << "a refused gift stays in the hand";
      EXPECT_NE(k.receiver->physique.held, food);
      EXPECT_FALSE(planned) << "the refusing creature took nothing from the hand";
      // The hand puts it down again for the next case.
      ASSERT_TRUE(game_->packet.SendCommand(kCmdInterfaceAction));
      RunTurns(2);
      ASSERT_EQ(status->GetHeldObject(), nullptr);
      continue;
    }
    EXPECT_EQ(status->GetHeldObject(), nullptr) << "the hand is empty";
    EXPECT_TRUE(received()) << "the creature holds the food or has eaten it";
    EXPECT_TRUE(planned) << "the creature's plan to take it from the hand ran";
  }
}

}  // namespace

// What the town work rows aim at. A building site is a building whose work
// is building work: one not yet built, or built and damaged; a whole
// building and things that are no building are not.
TEST_F(CreatureWorldActions, ABuildingSiteIsABuildingNotYetBuiltOrDamaged) {
  Town* own = OwnTown();
  ASSERT_NE(own, nullptr);
  Abode* home = nullptr;
  for (Villager* v : own->Villagers())
    if (home == nullptr && (v->GetHome() != nullptr || v->MoveIntoFreeHome())) home = v->GetHome();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->IsBuilt(), 1);
  struct Case {
    const char* what;
    float life, progress;
    int answer;
  };
  const Case cases[] = {
      {"whole", 1.0f, 1.0f, 0},
      {"damaged", 0.5f, 1.0f, 1},
      {"half built", 1.0f, 0.5f, 1},
  };
  for (const Case& k : cases) {
    home->SetLife(k.life);
    home->SetBuildProgress(k.progress);
    EXPECT_EQ(AskSuitability(Suitability::kIsBuildingSite, home, c_), k.answer) << k.what;
  }
  home->SetLife(1.0f);
  home->SetBuildProgress(1.0f);
  Tree* tree = Tree::ListHead();
  ASSERT_NE(tree, nullptr);
  tree->SetLife(0.5f);
  for (GameThingWithPos* other : {static_cast<GameThingWithPos*>(tree), static_cast<GameThingWithPos*>(c_),
                                  static_cast<GameThingWithPos*>(VillagerOf(own))})
    EXPECT_EQ(AskSuitability(Suitability::kIsBuildingSite, other, c_), 0) << other->GetDebugName();
}

// A tree to plant is none of the creature's recent plantings and lies more
// than 20 from where it planted last; with no planting yet, or the last
// planted tree gone, any tree but those planted is one. Nothing else is.
TEST_F(CreatureWorldActions, APlantingPlaceIsATreeNotPlantedLatelyAwayFromTheLastPlanting) {
  Tree* planted = Tree::ListHead();
  ASSERT_NE(planted, nullptr);
  auto TreeAt = [&](float dx) {
    MapCoords at = planted->position;
    at.x += static_cast<int32_t>(dx * kCreatureMapUnitsPerWorldUnit);
    return Tree::Create(at, planted->Kind(), nullptr, planted->scale, 0.0f, planted->scale);
  };
  Tree* near = TreeAt(15.0f);
  Tree* far = TreeAt(30.0f);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  Pot* food = FoodAt(c_->body.position);
  auto Place = [&](GameThingWithPos* t) { return AskSuitability(Suitability::kIsPlantingPlace, t, c_); };
  EXPECT_EQ(Place(planted), 1) << "nothing planted yet";
  EXPECT_EQ(Place(near), 1) << "nothing planted yet";
  EXPECT_EQ(Place(food), 0) << "no tree";
  ASSERT_EQ(Start(kPlantTree, planted, food), 1);
  struct Case {
    const char* what;
    Tree* tree;
    int answer;
  };
  const Case cases[] = {{"the tree planted at", planted, 0}, {"15 from it", near, 0}, {"30 from it", far, 1}};
  for (const Case& k : cases) EXPECT_EQ(Place(k.tree), k.answer) << k.what;
  // Planted at again, further on: the older planting keeps its tree out, the
  // distance is from the last.
  ASSERT_EQ(Start(kPlantTree, far, food), 1);
  EXPECT_EQ(Place(planted), 0);
  EXPECT_EQ(Place(near), 0) << "15 from the last";
  // The last planted tree gone: no distance holds.
  far->Remove(false);
  c_->ForgetRemovedSubActionThings();
  EXPECT_EQ(Place(near), 1);
  EXPECT_EQ(Place(planted), 0);
}

// A scaffold the creature may steal lies free (on no site) and belongs to
// no town or to another player's; its own player's town's is not.
TEST_F(CreatureWorldActions, AStealableScaffoldLiesFreeOfNoTownOrAnotherPlayers) {
  Town* own = OwnTown();
  ASSERT_NE(own, nullptr);
  // Another player's town with a plan, to start a site of (its people housed, it may have planned none: it
  // plans one more of its homes).
  Town* other = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (other == nullptr && t->OwnerNumber() != c_->OwnerNumber()) other = t;
  ASSERT_NE(other, nullptr);
  if (other->plans.empty()) {
    Abode* home = nullptr;
    for (MultiMapFixed* b : other->buildings)
      if (Abode* a = b->AsAbode(); home == nullptr && a != nullptr && AbodeMaxAdults(a->info) > 0) home = a;
    ASSERT_NE(home, nullptr);
    MapCoords spot = home->position;
    spot.x += 12 * 65536;
    ASSERT_NE(PlannedAbode::CreateForTown(spot, dynamic_cast<GAbodeInfo*>(home->info), other, 0.0f, 1.0f), nullptr);
  }
  ASSERT_FALSE(other->plans.empty());
  struct Case {
    const char* what;
    Town* town;
    int answer;
  };
  const Case cases[] = {
      {"of no town", nullptr, 1}, {"of another player's town", other, 1}, {"of its own town", own, 0}};
  MapCoords at = c_->position;
  at.x += 10 * 65536;
  for (const Case& k : cases) {
    Scaffold* s = Scaffold::Create(at, &ScaffoldInfoTable()[0], k.town, nullptr, 0.0f, 1.0f);
    ASSERT_NE(s, nullptr) << k.what;
    EXPECT_EQ(AskSuitability(Suitability::kIsStealableScaffold, s, c_), k.answer) << k.what;
    s->Remove(true);
  }
  // One that feeds a site of the other town is the site's.
  BuildingSite* site = other->StartBuildingSiteFor(other->plans.front());
  ASSERT_NE(site, nullptr);
  Scaffold* fed = Scaffold::Create(at, &ScaffoldInfoTable()[0], other, nullptr, 0.0f, 1.0f);
  ASSERT_NE(fed, nullptr);
  fed->buildingSite = site;
  EXPECT_EQ(AskSuitability(Suitability::kIsStealableScaffold, fed, c_), 0) << "on a site";
  fed->buildingSite = nullptr;
  EXPECT_EQ(AskSuitability(Suitability::kIsStealableScaffold, FoodAt(c_->body.position), c_), 0) << "no scaffold";
}

// A villager the creature may make a breeder disciple: of a town with fewer
// than three disciples, with no temporary role; never once the creature
// dislikes doing so, unless it is copying its owner.
TEST_F(CreatureWorldActions, AVillagerMayBecomeABreederDiscipleOfATownWithFewDisciples) {
  constexpr int32_t kMakeBreederDisciple = 287;
  Town* own = OwnTown();
  ASSERT_NE(own, nullptr);
  Villager* v = VillagerOf(own);
  ASSERT_NE(v, nullptr);
  struct Case {
    const char* what;
    uint8_t disciples;  // of the builder's role, say
    bool temporary;
    float liking;
    int32_t mimicking;
    int answer;
  };
  const Case cases[] = {
      {"a villager of a town with two disciples", 2, false, 0.0f, 0, 1},
      {"of a town with three", 3, false, 0.0f, 0, 0},
      {"with a temporary role", 0, true, 0.0f, 0, 0},
      {"for a creature that dislikes the deed", 0, false, -0.5f, 0, 0},
      {"for one that dislikes it while copying its owner", 0, false, -0.5f, 1, 1},
  };
  const uint8_t before = own->stats.disciplesByRole[8];
  const uint16_t flags = v->villagerFlags;
  for (const Case& k : cases) {
    own->stats.disciplesByRole[8] = k.disciples;
    v->villagerFlags = k.temporary ? static_cast<uint16_t>(flags | kVillagerTemporaryRole) : flags;
    c_->actions.liking[kMakeBreederDisciple] = k.liking;
    c_->mind.learning.mimic.mimicking = k.mimicking;
    EXPECT_EQ(AskSuitability(Suitability::kCanBecomeBreederDisciple, v, c_), k.answer) << k.what;
  }
  own->stats.disciplesByRole[8] = before;
  v->villagerFlags = flags;
  c_->mind.learning.mimic.mimicking = 0;
  EXPECT_EQ(AskSuitability(Suitability::kCanBecomeBreederDisciple, c_, c_), 0) << "no villager";
}

// A building material for the creature's home is a rock or a tree (rocks
// as a stone is counted: a bonfire is one, a dead tree is not); a villager,
// food and the creature are none.
TEST_F(CreatureWorldActions, ABuildingMaterialIsARockOrATree) {
  const MapCoords at = c_->position;
  int32_t rockRecord = -1;
  for (int32_t r = 0; r < kMobileStaticInfoCount && rockRecord < 0; ++r)
    if (MobileStaticInfoTable()[r].own.I32(4) == 2) rockRecord = r;
  ASSERT_GE(rockRecord, 0) << "no rock among the static records";
  Tree* tree = Tree::ListHead();
  ASSERT_NE(tree, nullptr);
  struct Case {
    const char* what;
    GameThingWithPos* thing;
    int material;
  };
  const Case cases[] = {
      {"a rock", MobileStatic::Create(at, &MobileStaticInfoTable()[rockRecord], nullptr, 0, 0.0f, 0.5f), 1},
      {"a bonfire", MobileStatic::Create(at, &MobileStaticInfoTable()[8], nullptr, 0, 0.0f, 1.0f), 1},
      {"a tree", tree, 1},
      {"a dead tree", DeadTree::Create(at, &TreeInfoTable()[3], nullptr, 1.0f, 0.0f, 0.0f, 0.0f), 0},
      {"a villager", VillagerOf(OwnTown()), 0},
      {"food", FoodAt(c_->body.position), 0},
      {"the creature", c_, 0},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.thing, nullptr) << k.what;
    EXPECT_EQ(AskSuitability(Suitability::kIsBuildingMaterial, k.thing, c_), k.material) << k.what;
  }
}

// Getting high eats a thing that makes it high: a mobile object of the
// intoxicant info types (18, 19) already in the hand is eaten at once; one
// of another type in the hand is no intoxicant, so the target is lifted
// first.
TEST_F(CreatureWorldActions, GetHighEatsAHeldMobileObjectOfTheIntoxicantTypesAtOnce) {
  constexpr int32_t kGetHigh = 181;
  auto RecordOfType = [](int32_t type) {
    for (int32_t r = 0; r < kMobileObjectInfoCount; ++r)
      if (MobileObjectInfoTable()[r].ObjectType() == type) return r;
    return -1;
  };
  struct Case {
    const char* what;
    int32_t type;
    std::vector<int32_t> kinds;
  };
  const Case cases[] = {
      {"type 18", 18, {kSubActionEat}},
      {"type 19", 19, {kSubActionEat}},
      {"type 17", 17, {kSubActionPickup, kSubActionEat}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int32_t record = RecordOfType(k.type);
    ASSERT_GE(record, 0);
    MobileObject* held = MobileObject::Create(c_->position, &MobileObjectInfoTable()[record], nullptr, 0.0f, 1.0f);
    ASSERT_NE(held, nullptr);
    Hold(held);
    ASSERT_EQ(Start(kGetHigh, held, nullptr), 1);
    EXPECT_EQ(Kinds(), k.kinds);
    c_->body.ReleaseHeldObject();
    held->Remove(true);
  }
}

// The questions the creature asks of what it meets, each with a thing that
// passes and one that does not: a water jug puts a fire out; a totem pole
// of a town can be raised or lowered, one of no town and another player's
// statue cannot; a small storage pit with food in store can be eaten from;
// a field with no ripe food is one to water; a villager on a pitch's team
// plays football, and after a goal has scored for or against the
// creature's team (the second for a human player's creature); another
// player's statue of a town offering a spell has one to steal; a creature
// whose partner is someone else is busy; a creature with no grudge is on
// terms for an amusing spell.
TEST_F(CreatureWorldActions, TheQuestionsAboutWhatTheCreatureMeetsAnswerByTheThing) {
  Town* own = OwnTown();
  Town* other = OtherTown();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  MapCoords at = own->position;
  at.x += static_cast<int32_t>(40.0f * 6553.6f);
  at.z += static_cast<int32_t>(40.0f * 6553.6f);

  auto MobileOfType = [&](int32_t type, bool is) -> GameThingWithPos* {
    for (int32_t r = 0; r < kMobileObjectInfoCount; ++r)
      if ((MobileObjectInfoTable()[r].ObjectType() == type) == is)
        return MobileObject::Create(at, &MobileObjectInfoTable()[r], nullptr, 0.0f, 1.0f);
    return nullptr;
  };
  // An abode record lent the kind for the test (the land's tables name no
  // totem pole or pitch of their own).
  auto AbodeOfKind = [&](int32_t kind, int32_t recordIndex, Town* town, float dx) -> Abode* {
    GAbodeInfo* record = &AbodeInfoTable()[recordIndex];
    const int32_t was = record->own.I32(0);
    record->own.SetI32(0, kind);
    MapCoords place = at;
    place.x += static_cast<int32_t>(dx * 6553.6f);
    Abode* made = CreateAbode(place, record, town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
    record->own.SetI32(0, was);
    return made;
  };
  Abode* townPole = AbodeOfKind(kAbodeKindTotem, 21, own, 0.0f);
  Abode* loosePole = AbodeOfKind(kAbodeKindTotem, 21, nullptr, 20.0f);
  ASSERT_NE(dynamic_cast<Totem*>(townPole), nullptr);
  ASSERT_NE(dynamic_cast<Totem*>(loosePole), nullptr);
  auto* rivalCentre = dynamic_cast<TownCentre*>(other->centre);
  auto* ownCentre = dynamic_cast<TownCentre*>(own->centre);
  ASSERT_NE(rivalCentre, nullptr);
  ASSERT_NE(ownCentre, nullptr);
  ASSERT_NE(rivalCentre->statue, nullptr);
  ASSERT_NE(ownCentre->statue, nullptr);

  // A storage pit of the creature's town with food in store, and one empty.
  StoragePit* pit = own->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  auto* emptyPit = dynamic_cast<StoragePit*>(AbodeOfKind(kAbodeKindStoragePit, 22, nullptr, -20.0f));
  ASSERT_NE(emptyPit, nullptr);
  pit->TakeResource(0, pit->GetResourceAmountOf(0));
  pit->AddResource(0, 50.0f);
  emptyPit->TakeResource(0, emptyPit->GetResourceAmountOf(0));

  // A bare field and a ripe one.
  const std::vector<Field*> fields = GameFields();
  ASSERT_GE(fields.size(), 2u);
  Field* bare = fields[0];
  Field* ripe = fields[1];
  bare->growth = 0.0f;
  bare->food = 0.0f;
  while (ripe->Prepare()) {
  }
  ripe->growth = ripe->fieldType->RipeGrowth();
  ripe->food = 300.0f;

  // A pitch of the creature's town, a goal just scored by team 1 (the human
  // player's creature's team).
  auto* pitch = dynamic_cast<Football*>(AbodeOfKind(kAbodeKindFootball, 20, own, 60.0f));
  ASSERT_NE(pitch, nullptr);
  const std::vector<Villager*> people = own->Villagers();
  ASSERT_GE(people.size(), 3u);
  pitch->teams[0] = {people[0]};
  pitch->teams[1] = {people[1]};
  Villager* benched = people[2];
  pitch->gameState = kMatchScored;
  pitch->scoringSide = 1;
  game_->players[0].type = kPlayerHuman;

  // Spells offered by both towns.
  other->AddSpell(3);
  own->AddSpell(3);
  Town* bareTown = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t != own && t != other && t->OwnerNumber() != c_->OwnerNumber() && bareTown == nullptr) bareTown = t;
  if (bareTown != nullptr)
    for (int32_t s = 0; s < Town::kSpellTypes; ++s)
      while (bareTown->IsSpellOffered(s)) bareTown->RemoveSpell(s);
  auto* bareCentre = bareTown != nullptr ? dynamic_cast<TownCentre*>(bareTown->centre) : nullptr;

  MapCoords beside = c_->position;
  beside.x += 20 * 65536;
  Creature* rival = Creature::CreateForPlayer(beside, c_->Kind(), &game_->players[1]);
  ASSERT_NE(rival, nullptr);
  game_->creatures.deliberation = false;
  Creature* busy = rival;

  using S = Suitability;
  struct Case {
    const char* what;
    S question;
    GameThingWithPos* thing;
    int answer;
  };
  const Case cases[] = {
      {"a water jug", S::kCanPutOutFire, MobileOfType(6, true), 1},
      {"a mobile object of another type", S::kCanPutOutFire, MobileOfType(6, false), 0},
      {"a totem pole of a town", S::kCanBeRaisedOrLowered, townPole, 1},
      {"a totem pole of no town", S::kCanBeRaisedOrLowered, loosePole, 0},
      {"another player's totem statue", S::kCanBeRaisedOrLowered, rivalCentre->statue, 0},
      {"a storage pit with food", S::kHasFoodToEat, pit, 1},
      {"an empty storage pit", S::kHasFoodToEat, emptyPit, 0},
      {"a bare field", S::kIsDryField, bare, 1},
      {"a ripe field", S::kIsDryField, ripe, 0},
      {"a bare field to water", S::kCanBeWatered, bare, 1},
      {"a ripe field to water", S::kCanBeWatered, ripe, 0},
      {"a villager on a team", S::kIsFootballPlayer, people[0], 1},
      {"a villager on no team", S::kIsFootballPlayer, benched, 0},
      {"a player of the team that scored, the creature's", S::kHasScoredForCreature, people[1], 1},
      {"a player of the team that conceded", S::kHasScoredForCreature, people[0], 0},
      {"a villager on no team, after the goal", S::kHasScoredForCreature, benched, 0},
      {"a player of the team that scored, for the creature's", S::kHasScoredAgainstCreature, people[1], 0},
      {"another player's statue, its town offering a spell", S::kHasStealableSpell, rivalCentre->statue, 1},
      {"the creature's own player's statue", S::kHasStealableSpell, ownCentre->statue, 0},
      {"a totem pole", S::kHasStealableSpell, townPole, 0},
      {"a villager", S::kIsBusyWithOtherCreature, people[0], 0},
      {"the other creature", S::kCanReceiveAmusingSpell, rival, 1},
      {"the creature itself", S::kCanReceiveAmusingSpell, c_, 0},
      {"a villager", S::kCanReceiveAmusingSpell, people[0], 0},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.thing, nullptr) << k.what;
    EXPECT_EQ(AskSuitability(k.question, k.thing, c_), k.answer) << SuitabilityName(k.question) << ": " << k.what;
  }
  if (bareCentre != nullptr && bareCentre->statue != nullptr)
    EXPECT_EQ(AskSuitability(S::kHasStealableSpell, bareCentre->statue, c_), 0) << "a statue of a town offering none";

  // A goal against the creature's team: team 0 scored.
  pitch->scoringSide = 0;
  EXPECT_EQ(AskSuitability(S::kHasScoredAgainstCreature, people[0], c_), 1);
  EXPECT_EQ(AskSuitability(S::kHasScoredForCreature, people[0], c_), 0);
  // No goal just scored: neither.
  pitch->gameState = kMatchWaiting;
  EXPECT_EQ(AskSuitability(S::kHasScoredAgainstCreature, people[0], c_), 0);

  // Busy with another: a partner other than the asking creature; free: no
  // partner at all.
  struct Partner {
    const char* what;
    GameThing* partner;
    int busyWithOther;
    int free;
  };
  const Partner partners[] = {
      {"no partner", nullptr, 0, 1}, {"the asking creature", c_, 0, 0}, {"someone else", people[0], 1, 0}};
  for (const Partner& p : partners) {
    busy->agenda.partner = p.partner;
    EXPECT_EQ(AskSuitability(S::kIsBusyWithOtherCreature, busy, c_), p.busyWithOther) << p.what;
    EXPECT_EQ(AskSuitability(S::kIsFreeCreature, busy, c_), p.free) << p.what;
  }
  EXPECT_EQ(AskSuitability(S::kIsFreeCreature, c_, c_), 0) << "the asking creature itself";
  busy->agenda.partner = nullptr;
}
