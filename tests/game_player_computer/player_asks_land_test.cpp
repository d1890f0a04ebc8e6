// What the players' records and a god's hand actions ask of the game on the
// default land, headless: the orders to a creature force its action about a
// thing, keep the hand on it while the mind is held to the order, and make
// one desire its only one; the players'
// step applies the deeds booked to a god's alignment, the god whose
// influence holds a point is the one whose temple stands there, and a god's
// hand that picks a field up takes its whole crop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/influencesource.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/player/interfacestatus.h"
#include "game/player/playeractions.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturemind.h"
#include "game/world/people/town.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"
#include "tests/support/default_land.h"

namespace {

using HandOrders = testsupport::DefaultLandTest;

// The creature's row that looks a thing over.
constexpr int32_t kExamineByLooking = 20;

// Plays the queue to its end (or a step's limit); false when it aborted.
bool PlayQueue(PlayerActionState& hand, int32_t limit = 2000) {
  for (int32_t i = 0; i < limit && hand.HasCurrentAction(); ++i)
    if (hand.RunStep() == 0) return false;
  return !hand.HasCurrentAction();
}

Field* AnyField(GameState& game) {
  for (int32_t p = 0; p < 2; ++p)
    for (GameThing* t = game.players[p].GetNextTown(nullptr); t != nullptr; t = game.players[p].GetNextTown(t))
      if (Town* town = t->GetTown())
        for (MultiMapFixed* b : town->buildings)
          if (auto* field = dynamic_cast<Field*>(b)) return field;
  return nullptr;
}

TEST_F(HandOrders, TheHandsOrdersReachTheCreaturesMind) {
  Creature* creature = game_->players[0].creature;
  ASSERT_NE(creature, nullptr) << "the default land gives player one no creature";
  Field* field = AnyField(*game_);
  ASSERT_NE(field, nullptr);
  PlayerActionState hand(0, 50.0f);
  hand.SetHand(TW3DVector{creature->position.x / 6553.6f, 0.0f, creature->position.z / 6553.6f});

  // A desire made its only one, then an action forced about a thing.
  creature->SetOnlyDesire(5, 30.0f, 0);
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument desire = PlayerSubActionArgument::Whole(7);
  const PlayerSubActionArgument strength = PlayerSubActionArgument::Number(20.0f);
  ASSERT_TRUE(hand.AddSubAction(26, MakeArgumentList(&who, &desire, &strength)));
  ASSERT_TRUE(PlayQueue(hand)) << hand.FailureText();
  EXPECT_EQ(creature->mind.onlyDesire, 7);

  const PlayerSubActionArgument action = PlayerSubActionArgument::Whole(kExamineByLooking);
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(field);
  ASSERT_TRUE(hand.AddSubAction(25, MakeArgumentList(&who, &action, &what)));
  // The approach to the creature, then the order's start.
  for (int32_t i = 0; i < 2000 && hand.HasCurrentAction() && !(hand.Queue().front().action == 25 && hand.Phase() >= 1);
       ++i)
    ASSERT_NE(hand.RunStep(), 0) << hand.FailureText();
  ASSERT_TRUE(hand.HasCurrentAction());
  EXPECT_EQ(creature->mind.plan.action, kExamineByLooking);
  EXPECT_EQ(creature->mind.plan.desire, kDesireForced);
  EXPECT_EQ(creature->mind.plan.target, field);
  EXPECT_EQ(creature->mind.onlyDesire, kNoDesire) << "the order gives up the only desire";
  EXPECT_NE(creature->mind.forced, 0);
  // The hand stays with the creature while its mind is held to the order.
  ASSERT_NE(hand.RunStep(), 0);
  EXPECT_TRUE(hand.HasCurrentAction()) << "the order ended while the mind was still forced";
  creature->mind.forced = 0;
  EXPECT_TRUE(PlayQueue(hand, 5));
}

TEST_F(HandOrders, ThePlayersStepAppliesTheDeedsBookedToTheAlignment) {
  GPlayer& god = game_->players[0];
  RunTurns(1);
  const float before = god.alignment;
  CurrentGame().Alignment().NoteTreeDeed(&god, nullptr, true);
  RunTurns(1);
  const float afterGood = god.alignment;
  EXPECT_GT(afterGood, before) << "a good deed left the alignment where it was";
  CurrentGame().Alignment().NoteTreeDeed(&god, nullptr, false);
  CurrentGame().Alignment().NoteTreeDeed(&god, nullptr, false);
  RunTurns(1);
  EXPECT_LT(god.alignment, afterGood) << "evil deeds left the alignment where it was";
}

TEST_F(HandOrders, TheGodWhoseTempleStandsAtAPointHoldsIt) {
  // The land gives each god a temple, the rival's by its own village.
  InfluenceSource temple;
  ASSERT_TRUE(CurrentGame().Temple().TempleInfluence(game_->players[0], &temple));
  EXPECT_EQ(CurrentGame().World().DominantPlayerAt(temple.position), 0);
}

// The hand picks a field up as a god's hand does (its pick-up action, the
// approach first): the pot it holds takes the whole crop, not the field's
// hand portion only; a ripe field taken bare is left to be prepared again,
// an unripe one keeps growing; a crop bigger than the pot stays on the
// field, none of it lost.
TEST_F(HandOrders, AGodsHandThatPicksUpAFieldTakesItsWholeCrop) {
  game_->flags |= kGameInfluenceEverywhere;
  Field* field = AnyField(*game_);
  ASSERT_NE(field, nullptr);
  const GFieldTypeInfo* kind = field->Kind();
  ASSERT_NE(kind, nullptr);
  const float portion = std::trunc(kind->HandPortion());
  ASSERT_GT(portion, 0.0f);
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const float potCapacity = potinfo::Record(kPotFoodPile)->Capacity();

  struct Case {
    const char* what;
    bool ripe;
    float food;
  };
  const Case cases[] = {
      {"a ripe field", true, 50.0f},
      {"an unripe field", false, 30.0f},
      {"a ripe crop bigger than the pot holds", true, potCapacity + 500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (field->Prepare()) {
    }
    const uint8_t prepared = field->prepared;
    field->growth = c.ripe ? kind->RipeGrowth() : kind->SecondStageGrowth();
    const float growth = field->growth;
    field->food = c.food;
    // What the field's own pick-up harvests for the hand portion, then the
    // rest of the crop, as far as the pot has room.
    const float wasted = c.ripe ? 0.0f : std::trunc(portion + portion * kind->UnripeWaste()) - portion;
    const float whole = std::min(std::trunc(c.food - wasted), potCapacity);

    PlayerActionState hand(0, 50.0f);
    hand.SetHand(TW3DVector{field->position.x / 6553.6f, 0.0f, field->position.z / 6553.6f});
    const PlayerSubActionArgument what = PlayerSubActionArgument::Of(field);
    ASSERT_TRUE(hand.AddSubAction(0, MakeArgumentList(&what)));
    ASSERT_TRUE(PlayQueue(hand)) << hand.FailureText();
    auto* pot = dynamic_cast<Pot*>(status->GetHeldObject());
    ASSERT_NE(pot, nullptr) << "the hand holds no pot";
    EXPECT_EQ(pot->AmountOf(0), whole) << "the pot holds " << pot->AmountOf(0) << " of a crop of " << c.food;
    EXPECT_FLOAT_EQ(field->food, std::max(0.0f, c.food - wasted - whole)) << "crop lost or left";
    if (c.food - wasted - whole >= 1.0f) {
      EXPECT_EQ(field->growth, growth);
    } else if (c.ripe) {
      // Bare: its farmers prepare it again, then it grows.
      EXPECT_EQ(field->GetWorkState(), 1) << "a ripe field taken bare is not to be prepared again";
      EXPECT_EQ(field->growth, 0.0f);
    } else {
      EXPECT_EQ(field->prepared, prepared);
      EXPECT_EQ(field->growth, growth) << "an unripe field taken bare lost its growth";
    }
    ASSERT_EQ(status->PopHeld(), pot);
    pot->Remove(false);
  }
}

}  // namespace
