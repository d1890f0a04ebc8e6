// The rival god on the default land, headless: the land hands player two
// to its computer player, which looks after its village through its hand
// (its field's food carried to its store, which then holds more, within
// 600 turns of its hand coming within the field's reach once the field
// bears; with food or wood beside its hand, within 600 turns); a game saved
// while it works
// goes on alike after the load, with the desire weights a script set; a
// damaged computer player's record in a saved game is refused with its
// reason; a hand action naming a thing removed later in the same turn is
// dropped before the turn ends, but a pick-up that took a whole pile (and
// so removed it) carries what it took on to the next action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/magicfood.h"
#include "game/world/people/town.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"
#include "game/world/things/thinglists.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

using RivalGod = testsupport::DefaultLandTest;

// The hand actions its queue held, turn by turn.
struct Watch {
  std::set<int32_t> actions;
  int32_t busyTurns = 0;
  void Look(const GComputerPlayer& cp) {
    if (cp.ActionState() == nullptr || !cp.ActionState()->HasCurrentAction()) return;
    ++busyTurns;
    for (const PlayerSubAction& s : cp.ActionState()->Queue()) actions.insert(s.action);
  }
};

TEST_F(RivalGod, TheLandsRivalLooksAfterItsVillageWithItsHand) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->IsEnabled()) << "the land's TOGGLE_COMPUTER_PLAYER line";
  EXPECT_EQ(game_->players[1].type, kPlayerComputer);
  EXPECT_FALSE(game_->computerPlayers.ComputerPlayerActive(game_->players[0]));
  Watch watch;
  // A drop on a thing after a pick-up: the thing and its food as the drop
  // began; the turn a drop first left it with more food; the turn its
  // village's field first bore food to take.
  // The turn its hand first came within the field's reach after the field
  // bore: the hand begins at its temple, 177 units from the field, and a
  // field's worth to the hand falls to half at 125 units (to 0.016 at the
  // temple, under the 0.1 a field must beat), so the food waits until
  // another of its desires brings the hand to the village.
  Object* store = nullptr;
  int32_t storeFood = 0, fedAt = -1, boreAt = -1, nearAt = -1;
  constexpr float kFieldReach = 125.0f;
  bool pickedUp = false;
  for (int32_t i = 0; i < 3000; ++i) {
    RunTurns(1);
    watch.Look(*cp);
    if (GameThing* t = game_->players[1].GetNextTown(nullptr); t != nullptr && t->GetTown() != nullptr)
      for (MultiMapFixed* b : t->GetTown()->buildings)
        if (auto* field = dynamic_cast<Field*>(b)) {
          if (field->HasCropToGrab() && boreAt < 0) boreAt = i + 1;
          if (boreAt > 0 && nearAt < 0 && MapDistance(cp->GetHandMapPosition(), field->position) < kFieldReach)
            nearAt = i + 1;
        }
    const auto& queue = cp->ActionState()->Queue();
    const int32_t head = queue.empty() ? -1 : queue.front().action;
    if (head == 0) pickedUp = true;
    if (store != nullptr && head != 24) {
      if (fedAt < 0 && CurrentGame().Towns().ResourceAmount(store, 0) > storeFood) fedAt = i + 1;
      store = nullptr;
    }
    if (store == nullptr && head == 24 && pickedUp && !queue.front().arguments.empty()) {
      store = dynamic_cast<Object*>(queue.front().arguments[0].object);
      if (store != nullptr) storeFood = CurrentGame().Towns().ResourceAmount(store, 0);
    }
  }
  EXPECT_GT(fedAt, 0) << "no drop after a pick-up left its store with more food";
  // On the land as it starts, its field's first food reaches its store
  // within 600 turns of its hand coming near the field once it bears.
  ASSERT_GT(boreAt, 0) << "its field bore nothing";
  ASSERT_GT(nearAt, 0) << "its hand never came near its field after it bore food at turn " << boreAt;
  EXPECT_GE(fedAt, nearAt);
  EXPECT_LE(fedAt - nearAt, 600) << "its field bore food at turn " << boreAt << ", its hand came near at turn "
                                 << nearAt;
  EXPECT_TRUE(cp->SetUpDone());
  EXPECT_GT(cp->SeenCount(), 0) << "its hand saw the things about it";
  EXPECT_GT(watch.busyTurns, 0) << "it chose something to do";
  EXPECT_TRUE(watch.actions.count(0) == 1 && watch.actions.count(24) == 1)
      << "a pick-up and a drop on its store (food from its field)";
}

// With a nearly full field under its resting hand, its town wanting food,
// the rival carries the field's food to its store within 600 turns; with a
// lone tree beside the hand and its town wanting wood, the tree's wood.
// (On the land as it starts, the field bears nothing to carry before about
// turn 1,000, and the hand rests at its temple, 177 units off the field.)
TEST_F(RivalGod, ItsStoreGetsTheFoodOrWoodBesideItsHandWithinSixHundredTurns) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  RunTurns(2);  // its first set-up
  GameThing* t = game_->players[1].GetNextTown(nullptr);
  Town* town = t != nullptr ? t->GetTown() : nullptr;
  ASSERT_NE(town, nullptr);
  Field* field = nullptr;
  for (MultiMapFixed* b : town->buildings)
    if (field == nullptr) field = dynamic_cast<Field*>(b);
  ASSERT_NE(field, nullptr) << "its village's field";
  struct Case {
    const char* what;
    int32_t material;
  };
  const Case cases[] = {{"food from its field", 0}, {"wood from a lone tree", 1}};
  const std::string file = (work_.Path() / "start.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  for (const Case& c : cases) {
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    cp = game_->computerPlayers.Of(game_->players[1]);
    t = game_->players[1].GetNextTown(nullptr);
    town = t != nullptr ? t->GetTown() : nullptr;
    ASSERT_NE(town, nullptr) << c.what;
    field = nullptr;
    for (MultiMapFixed* b : town->buildings)
      if (field == nullptr) field = dynamic_cast<Field*>(b);
    ASSERT_NE(field, nullptr) << c.what;
    TW3DVector hand{};
    if (c.material == 0) {
      for (int32_t step = 0; step < 1000 && field->NeedsPreparing(); ++step) field->Prepare();
      ASSERT_FALSE(field->NeedsPreparing()) << c.what;
      field->growth = 1.0f;
      field->food = 1.0f;
      field->food = 0.9f / field->GetFoodFraction();
      field->position.ToWorld(&hand);
    } else {
      town->desires.SetBoost(kDesireWood, 1.0f);
      Object* store = town->GetMainStore(1);
      ASSERT_NE(store, nullptr) << c.what;
      store->position.ToWorld(&hand);
      hand.x += 60.0f;
      MapCoords at;
      at.SetFromWorld(TW3DVector{hand.x + 15.0f, 0.0f, hand.z});
      ASSERT_NE(Tree::Create(at, &TreeInfoTable()[0], nullptr, 1.0f, 3.1f, 1.0f), nullptr) << c.what;
    }
    cp->ActionState()->SetHand(hand);
    Object* store = nullptr;
    int32_t before = 0, fedAt = -1;
    bool pickedUp = false;
    for (int32_t i = 0; i < 600 && fedAt < 0; ++i) {
      RunTurns(1);
      const auto& queue = cp->ActionState()->Queue();
      const int32_t head = queue.empty() ? -1 : queue.front().action;
      if (head == 0) pickedUp = true;
      if (store != nullptr && head != 24) {
        if (CurrentGame().Towns().ResourceAmount(store, c.material) > before) fedAt = i + 1;
        store = nullptr;
      }
      if (store == nullptr && head == 24 && pickedUp && !queue.front().arguments.empty()) {
        store = dynamic_cast<Object*>(queue.front().arguments[0].object);
        if (store != nullptr) before = CurrentGame().Towns().ResourceAmount(store, c.material);
      }
    }
    EXPECT_GT(fedAt, 0) << c.what << ": no drop after a pick-up left its store with more in 600 turns";
  }
}

TEST_F(RivalGod, AGameSavedWhileItsHandWorksGoesOnAlikeAfterTheLoad) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  int32_t turns = 0;
  for (; turns < 3000 && !(cp->ActionState()->HasCurrentAction() && cp->ActionState()->Queue().size() >= 2); ++turns)
    RunTurns(1);
  ASSERT_TRUE(cp->ActionState()->HasCurrentAction()) << "no choice to save in the middle of";
  ASSERT_TRUE(cp->QueueNamedDesire("ExpandTown", nullptr, nullptr));
  // A weight a script set travels with the game.
  ASSERT_TRUE(cp->SetDesireWeight("ExpandTown", 0.75f));
  const std::string file = (work_.Path() / "rival.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 200; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->IsEnabled());
  EXPECT_FLOAT_EQ(cp->Tree()->FindByName("ExpandTown", 0)->weight, 0.75f);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";

  // The queued desire's name length, damaged: the load says why it stops.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string name = "ExpandTown";
  const size_t at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, 4u);
  ASSERT_EQ(static_cast<uint8_t>(bytes[at - 4]), 4u) << "the length 260 before the name";
  bytes[at - 4] = 3;
  const std::string damaged = (work_.Path() / "damaged.sav").string();
  std::ofstream(damaged, std::ios::binary) << bytes;
  const SaveGameResult refused = LoadGameFile(*game_, damaged.c_str());
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("queued desire"), std::string::npos) << refused.error;
}

// Saved the turn its hand has brought its field's food to the store and
// still holds it, about to drop it there, the game loads as it was saved
// (the loaded hand keeps what it holds: a fresh hand state let it go, and
// the food spilt as a free pile) and goes on alike.
TEST_F(RivalGod, AGameSavedWhileItsHandHoldsWhatItCarriesLoadsAsSaved) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  int32_t turns = 0;
  for (; turns < 3000; ++turns) {
    RunTurns(1);
    const auto& queue = cp->ActionState()->Queue();
    if (!queue.empty() && queue.front().action == 24 &&
        game_->players[1].GetActiveInterfaceStatus()->GetHeldObject() != nullptr)
      break;
  }
  ASSERT_LT(turns, 3000) << "no drop on its store";
  ASSERT_NE(game_->players[1].GetActiveInterfaceStatus()->GetHeldObject(), nullptr) << "the hand holds the food";
  const std::string file = (work_.Path() / "dropped.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  std::vector<uint64_t> whole, again;
  for (int32_t i = 0; i < 50; ++i) {
    RunTurns(1);
    whole.push_back(ComputeSavedStateHash(*game_));
  }
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  for (int32_t i = 0; i < 50; ++i) {
    RunTurns(1);
    again.push_back(ComputeSavedStateHash(*game_));
  }
  EXPECT_EQ(again, whole);
}

// A wood pile the hand is on its way to pick up is removed later in the turn
// (after the players' step, as a villager or a store taking it would): by the
// turn's end the queue names it no more and the hand holds nothing, so
// neither the next turn nor a game saved then follows it.
TEST_F(RivalGod, AHandActionNamingAThingRemovedInTheTurnIsDroppedByTheTurnsEnd) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  RunTurns(2);
  const TW3DVector hand = cp->GetHandPosition();
  MapCoords at;
  at.SetFromWorld(TW3DVector{hand.x + 60.0f, 0.0f, hand.z});
  PileResource* wood = CreateMagicResource(at, nullptr, 1, 50.0f, nullptr);
  ASSERT_NE(wood, nullptr);
  PlayerActionState* state = cp->ActionState();
  state->Reset();
  const PlayerSubActionArgument pile = PlayerSubActionArgument::Of(wood);
  ASSERT_TRUE(state->AddSubAction(0, MakeArgumentList(&pile)));
  cp->Tree()->currentChoiceValue = 1.0e6f;  // nothing it rates takes over
  RunTurns(1);
  ASSERT_FALSE(state->Queue().empty());
  ASSERT_EQ(state->Queue().back().action, 0) << "the pick-up waits behind the hand's approach";

  struct Removal {
    GameThing* thing;
    static void At(int32_t step, const char* /*name*/, void* context) {
      auto* self = static_cast<Removal*>(context);
      if (step == 11 && self->thing != nullptr) {  // the living things' step
        self->thing->Remove(false);
        self->thing = nullptr;
      }
    }
  } removal{wood};
  game_->SetWorldStepObserver(&Removal::At, &removal);
  RunTurns(1);
  game_->SetWorldStepObserver(nullptr, nullptr);
  ASSERT_EQ(removal.thing, nullptr) << "removed in the turn";
  const auto namesRemoved = [&] {
    for (const PlayerSubAction& s : cp->ActionState()->Queue())
      for (const PlayerSubActionArgument& a : s.arguments)
        if (a.kind == kArgObject && (a.object == nullptr || (a.object->flags & kThingRemoved) != 0)) return true;
    return false;
  };
  EXPECT_FALSE(namesRemoved()) << "the queue still names the removed pile at the turn's end";
  EXPECT_EQ(game_->players[1].GetActiveInterfaceStatus()->GetHeldObject(), nullptr) << "the hand never took it";

  const std::string file = (work_.Path() / "removed.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  for (int32_t i = 0; i < 20; ++i) {
    RunTurns(1);
    ASSERT_FALSE(namesRemoved()) << "turn " << i;
  }
}

// The food in pots within a radius of a point (world units, across the
// land): those lying on the ground, or those in flight too.
int32_t FoodNear(const TW3DVector& point, float radius, bool flying) {
  int32_t food = 0;
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next) {
    auto* pot = dynamic_cast<Pot*>(n->thing);
    if (pot == nullptr || (pot->flags & kThingRemoved) != 0 || pot->resourceKind != 0) continue;
    if ((pot->mapFlags & kMapFlagHeld) != 0 || (!flying && (pot->mapFlags & kMapFlagInFlight) != 0)) continue;
    TW3DVector at;
    pot->position.ToWorld(&at);
    const float dx = at.x - point.x, dz = at.z - point.z;
    if (dx * dx + dz * dz <= radius * radius) food += static_cast<int32_t>(pot->amount);
  }
  return food;
}

// A free food pile of no more than one portion goes into the hand whole: the
// pick-up takes its whole stock and the emptied pile is removed, while the
// pick-up waits only for its empty finish. What the hand took is then
// thrown towards where the god aimed, not dropped back where it lay (which heaped
// a pile there again for the same choice to pick up, for ever).
TEST_F(RivalGod, AHandThatTookAWholePileThrowsItWhereItAimed) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  RunTurns(2);
  const float portion = potinfo::Portion(kPotFoodPile);
  ASSERT_GT(portion, 1.0f) << "a food pile hands the hand a portion";
  const TW3DVector hand = cp->GetHandPosition();
  MapCoords at;
  at.SetFromWorld(TW3DVector{hand.x + 30.0f, 0.0f, hand.z});
  PileResource* pile = CreateMagicResource(at, nullptr, 0, portion, nullptr);
  ASSERT_NE(pile, nullptr);
  TW3DVector from;
  at.ToWorld(&from);
  MapCoords aimAt;
  aimAt.SetFromWorld(TW3DVector{from.x, 0.0f, from.z + 80.0f});
  TW3DVector aim;
  aimAt.ToWorld(&aim);
  ASSERT_EQ(FoodNear(aim, 40.0f, true), 0) << "no food lies where the throw aims";
  const int32_t lying = FoodNear(from, 10.0f, false);
  ASSERT_GE(lying, static_cast<int32_t>(portion));

  PlayerActionState* state = cp->ActionState();
  state->Reset();
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(pile);
  const PlayerSubActionArgument there = PlayerSubActionArgument::At(aim);
  ASSERT_TRUE(state->AddSubAction(0, MakeArgumentList(&what)));
  ASSERT_TRUE(state->AddSubAction(7, MakeArgumentList(&there)));
  cp->Tree()->currentChoiceValue = 1.0e6f;  // nothing it rates takes over
  for (int32_t i = 0; i < 300 && state->HasCurrentAction(); ++i) RunTurns(1);
  ASSERT_FALSE(state->HasCurrentAction()) << "the hand's actions end";
  // Nothing new is chosen while what was thrown flies and lands.
  cp->SetEnabled(false);
  EXPECT_EQ(FoodNear(from, 10.0f, false), lying - static_cast<int32_t>(portion)) << "the food taken was dropped where it lay";
  int32_t thrown = 0;
  for (int32_t i = 0; i < 150 && thrown == 0; ++i) {
    RunTurns(1);
    thrown = FoodNear(aim, 40.0f, true);
  }
  EXPECT_EQ(thrown, static_cast<int32_t>(portion)) << "the food went where it was thrown";
}

}  // namespace
