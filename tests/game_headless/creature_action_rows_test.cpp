// Every row of the creature's action table played on the default land,
// headless: player one's creature, its mind's own choice off, is given each
// row from a spread of plans (itself, a tree, a villager of the other town,
// another creature beside it, with no second object or one of those) and
// stepped until the row ends. Each row with a start handler either starts
// and runs to its end, or is one of the rows listed here with what keeps it
// from starting or from ending on this land.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/pot.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTurnsToEnd = 800;

// Rows the spread of plans does not start, and why.
const std::map<int32_t, const char*>& NotStarted() {
  static const std::map<int32_t, const char*> rows = {
      {65, "its target must be a storage pit"},
      {73, "always fails"},
      {121, "always fails"},
      {130, "shows the friend the thing in its hand: it holds none"},
      {166, "always fails"},
      {168, "points at its owner's camera: a headless game has no view"},
      {195, "needs a cliff by it"},
      {198, "eats with the friend: needs food as the second object"},
      {218, "needs a beach by it"},
      {220, "football: needs a match and its ball"},
      {221, "football: needs a match and its ball"},
      {222, "football: needs a match and its ball"},
      {223, "football: needs a match and its ball"},
      {224, "football: needs a match and its ball"},
      {225, "football: needs a match and its ball"},
      {228, "casts the one-off spell in its hand: it holds none"},
      {229, "casts the one-off spell in its hand: it holds none"},
      {230, "casts the one-off spell in its hand: it holds none"},
      {231, "casts the one-off spell in its hand: it holds none"},
      {232, "its target must be a one-off spell seed"},
      {233, "its target must be a one-off spell seed"},
      {234, "its target must be a one-off spell seed"},
      {235, "its target must be a one-off spell seed"},
      {245, "its target must be food, put by a worship site"},
      {255, "its target must be a fireball in flight"},
      {278, "throws the thing in its hand: it holds none"},
      {285, "its target must be a cow"},
      {289, "its target must be a villager of its own town"},
      {321, "points out a script's highlight: none is lit"},
  };
  return rows;
}

// Rows that start and are still running after kTurnsToEnd turns, and why.
const std::map<int32_t, const char*>& StillRunning() {
  static const std::map<int32_t, const char*> rows = {
      {48, "its cast waits on the miracle, which the magic stand-in never sends"},
      {49, "its cast waits on the miracle, which the magic stand-in never sends"},
      {189, "looks for ever"},
      {217, "dies for good"},
      {238, "its cast waits on the miracle, which the magic stand-in never sends"},
      {239, "its cast waits on the miracle, which the magic stand-in never sends"},
      {240, "its cast waits on the miracle, which the magic stand-in never sends"},
      {246, "its cast waits on the miracle, which the magic stand-in never sends"},
      {253, "waits on the spell it steals, which the magic stand-in never gives"},
      {261, "stays dead"},
  };
  return rows;
}

class CreatureActionRows : public testsupport::DefaultLandTest {};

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
  GameThing* const things[] = {c, tree, villager, other};
  GameThing* const seconds[] = {nullptr, tree, villager, other};

  int32_t handled = 0, ended = 0;
  for (int32_t row = 0; row < kCreatureActionCount; ++row) {
    if (FindCreatureStartHandler(CreatureActionTableRow(row).handler) == nullptr) continue;
    ++handled;
    SCOPED_TRACE("row " + std::to_string(row) + " " + CreatureActionTableRow(row).name);
    bool started = false, over = false;
    for (GameThing* target : things)
      for (GameThing* second : seconds) {
        if (started) break;
        c->StopAction(1, 1);
        c->SetCreaturePosition(home);
        c->body.Reset(1, 1);
        other->StopAction(1, 1);
        other->SetCreaturePosition(beside);
        // Food at its feet for the rows that look for some.
        Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
        c->mind.plan = CreaturePlan(0, row, c, target, second, 1.0f);
        if (CreatureAgenda(c).StartAction(row) == 0) continue;
        started = true;
        for (int32_t i = 0; i < kTurnsToEnd && c->IsBusy(); ++i) {
          c->LivingTurn();
          c->BodyTurn();
          other->LivingTurn();
          other->BodyTurn();
        }
        over = !c->IsBusy();
      }
    const bool listedNotStarted = NotStarted().count(row) != 0;
    const bool listedRunning = StillRunning().count(row) != 0;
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

}  // namespace
