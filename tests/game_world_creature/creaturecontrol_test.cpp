// The player's direct control: a pull of the leash walks the creature to the
// leash's end unless that end is within 1.0 of where it already walks; a
// direct command to a big forest walks to the forest, one to the sea looks
// at the creature's reflection; the control's words are kept in the
// creature's record.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords_world.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/forests/bigforest.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class CreatureControl : public CreatureTest {
 protected:
  GInterfaceStatus* Status() { return game_->players[0].GetActiveInterfaceStatus(); }
  // The creature on its player's leash with the hand at a point.
  Creature* Leashed(const TW3DVector& hand) {
    Creature* c = Make(kField, 0);
    if (c == nullptr) return nullptr;
    c->SetLife(1.0f);
    Status()->Leash().AttachCreature(c, true);
    HandAt(hand);
    return c;
  }
  void HandAt(const TW3DVector& hand) { Status()->SetHandPosition(hand, hand); }
  // The first step queued (the walk's point).
  const CreatureSubAction& Step(Creature* c) { return c->agenda.slots[0]; }
};

TEST_F(CreatureControl, APullWithinOneOfTheWalksEndDoesNotRestartIt) {
  const TW3DVector start = CreatureWorldPoint(kField);
  const TW3DVector end{start.x + 100.0f, 0.0f, start.z};
  Creature* c = Leashed(end);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(CreatureLeashHolder(*c), nullptr);
  CreatureLeashPull(*c, nullptr);
  EXPECT_EQ(c->control.leashControl, 1);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x);
  ASSERT_GE(c->agenda.count, 1);
  EXPECT_EQ(Step(c).kind, kSubActionMoveToPos);
  EXPECT_FLOAT_EQ(Step(c).point.x, end.x);
  // A direct walk holds the leash off until it is done.
  HandAt(TW3DVector{end.x + 50.0f, 0.0f, end.z});
  CreatureLeashPull(*c, nullptr);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x);
  c->control.directed = 0;
  // Half a unit on: the walk goes on as it was.
  c->agenda.slots[0].value = -7.0f;
  HandAt(TW3DVector{end.x + 0.5f, 0.0f, end.z});
  CreatureLeashPull(*c, nullptr);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x);
  EXPECT_FLOAT_EQ(Step(c).value, -7.0f) << "the walk was not queued again";
  // Five units on: a new walk to the new end.
  c->control.directed = 0;
  HandAt(TW3DVector{end.x + 5.0f, 0.0f, end.z});
  CreatureLeashPull(*c, nullptr);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x + 5.0f);
  EXPECT_FLOAT_EQ(Step(c).point.x, end.x + 5.0f);
  // Off the leash: a pull only touches it.
  Status()->Leash().AttachCreature(c, false);
  c->control.directed = 0;
  HandAt(TW3DVector{end.x + 60.0f, 0.0f, end.z});
  CreatureLeashPull(*c, nullptr);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x + 5.0f);
}

// The pull arrives as its own command: the sender's creature walks to the
// leash's end; another player's pull leaves it alone.
TEST_F(CreatureControl, TheLeashPullCommandPullsTheSendersCreature) {
  CommandDispatcher dispatcher;
  dispatcher.SetRules(GameCommandRules(true));
  InstallCreatureCommands(dispatcher);
  const TW3DVector start = CreatureWorldPoint(kField);
  const TW3DVector end{start.x + 80.0f, 0.0f, start.z};
  Creature* c = Leashed(end);
  ASSERT_NE(c, nullptr);
  CommandRecord r;
  r.SetCode(kCmdLeashPull);
  r.SetObject(nullptr);
  dispatcher.Dispatch(r, 1);
  EXPECT_EQ(c->control.leashControl, 0) << "not the sender's creature";
  EXPECT_EQ(dispatcher.Dispatch(r, 0), CommandResult::Handled);
  EXPECT_EQ(c->control.leashControl, 1);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, end.x);
}

TEST_F(CreatureControl, DirectCommandsToABigForestAndToNowhere) {
  const TW3DVector start = CreatureWorldPoint(kField);
  Creature* c = Leashed(start);
  ASSERT_NE(c, nullptr);
  const MapCoords at = MapCoords::FromCell(70, 60);
  BigForest* forest = BigForest::Create(at, &BigForestInfoTable()[0], 0.0f, 1.0f);
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(CreatureDirectAtObject(*c, forest), 1);
  EXPECT_EQ(c->mind.plan.action, kActionMoveToPos) << "a big forest is walked to";
  EXPECT_EQ(c->control.directed, 1);
  ASSERT_GE(c->agenda.count, 1);
  EXPECT_EQ(Step(c).kind, kSubActionMoveToPos);
  EXPECT_FLOAT_EQ(Step(c).point.x, CreatureWorldPoint(forest->position).x);
  EXPECT_FLOAT_EQ(c->control.directedPosition.x, CreatureWorldPoint(forest->position).x);
  // Water (off the land counts as sea): a thirstless creature looks at its
  // reflection there, about itself, with desire 14.
  EXPECT_EQ(CreatureDirectAtPosition(*c, TW3DVector{-5000.0f, 0.0f, -5000.0f}), 1);
  EXPECT_EQ(c->mind.plan.desire, 14);
  EXPECT_EQ(c->mind.plan.action, 44);
  EXPECT_FLOAT_EQ(c->mind.plans.moveTarget.x, -5000.0f);
  // Not on a leash: no command is taken.
  Status()->Leash().AttachCreature(c, false);
  EXPECT_EQ(CreatureDirectAtPosition(*c, start), 0);
}

TEST_F(CreatureControl, TheControlWordsAreKeptInTheRecord) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->control.leashControl = 2;
  c->control.directedPosition = TW3DVector{1.0f, 2.0f, 3.0f};
  c->control.attitudeTurn = 99;
  Save(c, "rec");
  c->Remove(true);
  std::string error;
  Creature* back = Load("rec", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->control.leashControl, 2);
  EXPECT_FLOAT_EQ(back->control.directedPosition.z, 3.0f);
  EXPECT_EQ(back->control.attitudeTurn, 99);
}

}  // namespace
