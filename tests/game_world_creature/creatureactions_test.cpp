// The creature's actions: the action table's rows, starting a row through
// its handler (and failing a move beyond the allowed area), plans and forced
// actions, and the creature's turn: left alone it keeps choosing rows whose
// handlers exist and stays in its nursery area, an invalid plan's steps do
// not run, the only desire ends after its seconds, the hand interaction
// holds its ageing and restarts its action, a creature outside its area is
// brought back (in a single-player game only), the owner's mind file is written every 600 turns, what a
// creature may steal, which things are its toys and what it can play with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/standins/templestandin.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/creature/creaturefile.h"
#include "game/world/creature/creatureplans.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/magic/spellseed.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/scaffold.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/game_context.h"

namespace {

class CreatureActionsTest : public CreatureTest {
 protected:
  MapCoords Pen() {
    MapCoords pen;
    EXPECT_TRUE(TempleCreaturePoint(game_->temples.Of(0), &pen));
    return pen;
  }
  // Player 0's creature at home by its temple's pen.
  Creature* AtHome() {
    Creature* c = Make(Pen(), 0);
    EXPECT_NE(c, nullptr);
    return c;
  }
  // The living pass's turn of a creature: its own turn, then its body's.
  void Turns(Creature* c, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      c->LivingTurn();
      c->BodyTurn();
    }
  }
  static MapCoords Offset(const MapCoords& at, float dx) {
    return MapCoords(at.x + static_cast<int32_t>(dx * kCreatureMapUnitsPerWorldUnit), at.z, 0.0f);
  }
  // A static of record 20 showing the given mesh (a game piece's, or the
  // record's own when negative); the record reads its mesh as it is asked, so
  // make one at a time. The record's own mesh comes back after the test.
  MobileStatic* Piece(const MapCoords& at, int32_t mesh) {
    GMobileStaticInfo& record = MobileStaticInfoTable()[20];
    if (ownMesh_ < 0) ownMesh_ = record.own.I32(0);
    record.own.SetI32(0, mesh < 0 ? ownMesh_ : mesh);
    return MobileStatic::Create(at, &record, nullptr, 0, 0.0f, 1.0f);
  }
  void TearDown() override {
    if (ownMesh_ >= 0) MobileStaticInfoTable()[20].own.SetI32(0, ownMesh_);
    CreatureTest::TearDown();
  }

 private:
  int32_t ownMesh_ = -1;
};

}  // namespace

// The rows as data: no handler and no tests in rows 0 and 2..7, the twelve
// gesture circles alike, the shared handlers and the spell arguments, the
// second-object rows (37, with the default test where none is named) and the
// town's codes.
TEST_F(CreatureActionsTest, TheTableRowsHoldTheirHandlersArgumentsTestsAndCodes) {
  for (int32_t r : {0, 2, 3, 4, 5, 6, 7}) {
    const CreatureActionRow& row = CreatureActionTableRow(r);
    EXPECT_EQ(row.handler, -1) << r;
    EXPECT_EQ(row.canDo, ActionPrecondition::kNone) << r;
    EXPECT_EQ(row.targetTest, Suitability::kNone) << r;
  }
  const CreatureActionRow& circle = CreatureActionTableRow(143);
  for (int32_t r = 144; r <= 154; ++r) {
    const CreatureActionRow& row = CreatureActionTableRow(r);
    EXPECT_STREQ(row.name, "GestureCircle");
    EXPECT_EQ(row.handler, 143);
    EXPECT_EQ(row.startArgument, circle.startArgument);
    EXPECT_EQ(row.townReaction, circle.townReaction);
    EXPECT_EQ(row.needsSecondObject, circle.needsSecondObject);
  }
  EXPECT_STREQ(CreatureActionTableRow(161).name, "BeIdle");
  EXPECT_STREQ(CreatureActionTableRow(327).name, "WaterTree");
  EXPECT_STREQ(CreatureActionTableRow(304).name, "WaterTree");
  EXPECT_EQ(CreatureActionTableRow(327).handler, 326);
  EXPECT_EQ(CreatureActionTableRow(304).handler, 238);
  for (int32_t r = 105; r <= 120; ++r) {
    EXPECT_EQ(CreatureActionTableRow(r).handler, 105);
    EXPECT_EQ(CreatureActionTableRow(r).startArgument, r - 79);
  }
  int32_t seconds = 0;
  for (int32_t r = 0; r < kCreatureActionCount; ++r) seconds += CreatureActionTableRow(r).needsSecondObject;
  EXPECT_EQ(seconds, 37);
  // Row 24 names no second-object test of its own: any thing the creature
  // can pick up will do; row 83's material is a rock that is a tree as well.
  EXPECT_EQ(CreatureActionTableRow(24).secondObjectTest, Suitability::kCanBePickedUpBy);
  EXPECT_EQ(CreatureActionTableRow(83).secondObjectTest, Suitability::kIsBuildingMaterial);
  EXPECT_EQ(CreatureActionTableRow(89).canDo, ActionPrecondition::kCanGoToHand);
  Creature* c = AtHome();
  Creature* d = Make(kField, -1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CreatureActionTownReaction(15, d), kTownAggressive);
  EXPECT_EQ(CreatureActionTownReaction(28, d), kTownHelpful);
  EXPECT_EQ(CreatureActionTownReaction(11, d), kTownNeutral);  // a living that is no villager
  EXPECT_EQ(CreatureActionTownReaction(161, d), kTownNeutral);
  EXPECT_EQ(AskSuitability(Suitability::kIsCreature, d, c), 1);
  EXPECT_EQ(AskSuitability(Suitability::kIsVillager, d, c), 0);
  EXPECT_EQ(AskSuitability(Suitability::kCanBeFought, d, c), 1);
  EXPECT_EQ(AskSuitability(Suitability::kIsBuildingMaterial, d, c), 0);
  EXPECT_EQ(AskSuitability(Suitability::kIsCreature, nullptr, c), 0);
  EXPECT_EQ(AskSuitability(Suitability::kNone, nullptr, c), 1);
  EXPECT_FALSE(CreatureActionTargetFits(c, 21, nullptr));  // no thing to fight
  EXPECT_TRUE(CreatureActionTargetFits(c, 21, d));
}

// Every row the mind may choose has a start handler some family registers:
// a row without one would refuse every start with "not implemented". Only
// rows 0 and 2..7 have no handler at all.
TEST_F(CreatureActionsTest, EveryRowWithAHandlerNumberHasItsHandlerBuilt) {
  for (int32_t r = 0; r < kCreatureActionCount; ++r) {
    const bool none = r == 0 || (r >= 2 && r <= 7);
    EXPECT_EQ(CreatureActionTableRow(r).handler < 0, none) << "row " << r << " " << CreatureActionTableRow(r).name;
    if (!none) EXPECT_TRUE(CreatureAgenda::HandlerBuilt(r)) << "row " << r << " " << CreatureActionTableRow(r).name;
  }
}

// A handler's queue and the start's answer: rows that queue nothing start
// with slot 0 final; "BeIdle" queues four steps, its second final counting;
// a row without a handler or whose handler is not built never starts; the
// seconds of a step are whole turns of the single-precision value.
TEST_F(CreatureActionsTest, StartingARowRunsItsHandlerUnderTheContract) {
  Creature* c = AtHome();
  CreatureAgenda agenda(c);
  for (int32_t r : {1, 36, 93}) {
    EXPECT_EQ(agenda.StartAction(r), 1) << r;
    EXPECT_EQ(c->agenda.count, 0);
    EXPECT_EQ(c->agenda.finalIndex, 0);
  }
  EXPECT_EQ(agenda.StartAction(kActionBeIdle), 1);
  ASSERT_EQ(c->agenda.count, 4);
  const int32_t kinds[] = {kSubActionWait, kSubActionIndividualAction, kSubActionWait, kSubActionIndividualAction};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c->agenda.slots[i].kind, kinds[i]);
  EXPECT_EQ(c->agenda.finalIndex, 3);
  EXPECT_EQ(c->agenda.slots[1].integer, 57);
  EXPECT_GE(c->agenda.slots[0].integer, 10);
  EXPECT_LE(c->agenda.slots[0].integer, 20);
  for (int32_t r : {0, 2, 7}) {
    EXPECT_FALSE(CreatureAgenda::HandlerBuilt(r)) << r;
    EXPECT_EQ(agenda.StartAction(r), 0) << r;
  }
  for (int32_t r : {1, 89, 161, 165}) EXPECT_TRUE(CreatureAgenda::HandlerBuilt(r)) << r;
  EXPECT_EQ(SubArgument::Seconds(1.1f).integer, 11);
  EXPECT_EQ(SubArgument::Seconds(1.2f).integer, 12);
  EXPECT_EQ(SubArgument::Seconds(2.1f).integer, 20);
  const SubArgument point = SubArgument::PointAndFloat(TW3DVector{1.0f, 2.0f, 3.0f}, 4.0f);
  EXPECT_TRUE(point.HasPoint());
  EXPECT_EQ(point.GetObject(), nullptr);
  EXPECT_FALSE(SubArgument::Object(c).HasPoint());
  EXPECT_EQ(SubArgument::Object(c).GetObject(), c);
}

// A move beyond the allowed area fails the start with "outside area", empties
// the queue and flags the row, which the creature then may not do and does
// not prefer while it is held to its area; on its way back, locked, or
// without an area, it may queue the same move.
TEST_F(CreatureActionsTest, AMoveOutsideTheAllowedAreaFailsTheStartAndFlagsTheRow) {
  Creature* c = AtHome();
  c->confinementCentre = c->position;
  c->confinementRadius = 10.0f;
  c->homePoint = Offset(c->position, 30.0f);  // "HangAroundAtHome" walks home first
  CreaturePlan plan(0, kActionHangAroundAtHome, c, c, nullptr, 1.0f);
  EXPECT_TRUE(CreatureCanDoAction(c, plan, kActionHangAroundAtHome));
  const float liked = c->GetActionPreference(kActionHangAroundAtHome);
  EXPECT_GE(liked, 0.5f);
  EXPECT_EQ(c->StartPlan(plan, 1, 1), 0);
  EXPECT_EQ(c->agenda.count, 0);
  EXPECT_EQ(c->actions.leftArea[kActionHangAroundAtHome], 1);
  EXPECT_EQ(c->actions.acting, 0);
  EXPECT_FALSE(CreatureCanDoAction(c, plan, kActionHangAroundAtHome));
  EXPECT_EQ(c->GetActionPreference(kActionHangAroundAtHome), 0.0f);
  EXPECT_TRUE(CreatureCanDoAction(c, plan, kActionBeIdle));

  struct Case {
    int32_t returning;
    bool locked;
    float radius;
  } cases[] = {{1, false, 10.0f}, {0, true, 10.0f}, {0, false, 0.0f}};
  for (const Case& k : cases) {
    c->returning = k.returning;
    c->SetLocked(k.locked);
    c->confinementRadius = k.radius;
    EXPECT_EQ(CreatureAgenda(c).StartAction(kActionHangAroundAtHome), 1);
    ASSERT_GE(c->agenda.count, 3);
    EXPECT_EQ(c->agenda.slots[0].kind, kSubActionMoveToPos);
    EXPECT_EQ(c->agenda.outsideArea, 0);
  }
  // The flag alone does nothing once the creature has no area.
  EXPECT_EQ(c->GetActionPreference(kActionHangAroundAtHome), liked);
  EXPECT_TRUE(CreatureCanDoAction(c, plan, kActionHangAroundAtHome));
}

// Plans: what makes one valid (the desire object only when the desire's
// record says it needs one); a forced action starts without that test and
// a refused one leaves the copied plan; the order sets the forced flag; the
// mind's own pursuit starts only a valid plan; the preference follows the
// liking; the desire-action index keeps the later row.
TEST_F(CreatureActionsTest, PlansAndForcedActionsStartThroughOneRoad) {
  Creature* c = AtHome();
  constexpr int32_t kNeedsObject = 1;
  CreatureInitialDesireInfoTable()[kNeedsObject].own.SetI32(desirebalance::kNeedsTarget, 1);
  struct Case {
    CreaturePlan plan;
    bool valid;
  } cases[] = {{CreaturePlan(0, kActionBeIdle, c, c, nullptr, 1.0f), true},
               {CreaturePlan(40, kActionBeIdle, c, c, nullptr, 1.0f), false},
               {CreaturePlan(0, kActionBeIdle, nullptr, c, nullptr, 1.0f), true},
               {CreaturePlan(kNeedsObject, kActionBeIdle, nullptr, c, nullptr, 1.0f), false},
               {CreaturePlan(kNeedsObject, kActionBeIdle, c, c, nullptr, 1.0f), true},
               {CreaturePlan(0, kActionBeIdle, c, nullptr, nullptr, 1.0f), false},
               {CreaturePlan(0, kActionUndefined, c, c, nullptr, 1.0f), false},
               {CreaturePlan(0, 36, c, c, nullptr, 1.0f), false},
               {CreaturePlan(0, 36, c, c, c, 1.0f), true}};
  for (const Case& k : cases)
    EXPECT_EQ(k.plan.IsValid(), k.valid) << k.plan.desire << " " << k.plan.action << " " << (k.plan.desireObject != nullptr);
  CreatureInitialDesireInfoTable()[kNeedsObject].own.SetI32(desirebalance::kNeedsTarget, 0);

  // Row 36 needs a second object; forced without one it starts all the same.
  EXPECT_EQ(c->ForceAction(3, c, 36, c, nullptr, 1, 1), 1);
  EXPECT_EQ(c->CurrentAction(), 36);
  EXPECT_FALSE(c->mind.plan.IsValid());
  EXPECT_EQ(c->mind.plan.priorities[4], kForcedPlanPriority);
  EXPECT_EQ(c->actions.acting, 1);
  EXPECT_EQ(c->mind.forced, 0);
  EXPECT_EQ(c->ForceActionAsOrder(3, c, kActionBeIdle, c, nullptr), 1);
  EXPECT_EQ(c->mind.forced, 1);
  // A refused start ("CreateHome" always fails): the copied plan stays, nothing is queued.
  c->actions.acting = 0;
  EXPECT_EQ(c->ForceAction(3, c, 121, c, nullptr, 1, 1), 0);
  EXPECT_EQ(c->CurrentAction(), 121);
  EXPECT_EQ(c->agenda.count, 0);
  EXPECT_EQ(c->actions.acting, 0);
  // The mind's own choice for a desire.
  EXPECT_EQ(c->PursueDesire(5, c), 1);
  EXPECT_TRUE(c->mind.plan.IsValid());
  EXPECT_EQ(c->mind.plan.desire, 5);
  EXPECT_EQ(c->PursueDesire(40, c), 0);

  c->actions.liking[kActionBeIdle] = -1.0f;
  EXPECT_FLOAT_EQ(c->GetActionPreference(kActionBeIdle), 0.5f);
  c->actions.liking[kActionBeIdle] = 1.0f;
  EXPECT_FLOAT_EQ(c->GetActionPreference(kActionBeIdle), 0.505f);

  CreatureDesireActionEntry* rows = CreatureDesireActionTable();
  rows[3].own.SetI32(5 * 4, 100);
  rows[7].own.SetI32(2 * 4, 100);
  rows[7].own.SetI32(3 * 4, 9999);  // no action: ignored
  BuildDesireActionIndex();
  EXPECT_EQ(DesireActionPosition(100), 2);
  EXPECT_EQ(DesireActionPosition(101), 0);
  for (int32_t d = 0; d < kCreatureDesireActionCount; ++d)
    for (uint32_t i = 0; i < 30; ++i) rows[d].own.SetI32(i * 4, 0);
  BuildDesireActionIndex();
}

// Left alone for 2000 turns by its temple, the creature keeps choosing rows
// whose handlers exist (idle and wandering by its home), keeps moving, and
// never leaves its nursery area.
TEST_F(CreatureActionsTest, ALoneCreatureKeepsChoosingBuiltRowsInItsArea) {
  Creature* c = AtHome();
  ASSERT_TRUE(game_->creatures.deliberation);
  const std::set<int32_t> built = {kActionBeIdle, kActionHangAroundAtHome, kActionGoToHand, kActionMoveToPos};
  std::set<int32_t> seen;
  int32_t starts = 0;
  int32_t moved = 0;
  float farthest = 0.0f;
  const MapCoords home = c->position;
  MapCoords before = c->position;
  for (int32_t turn = 0; turn < 2000; ++turn) {
    Turns(c, 1);
    const int32_t action = c->CurrentAction();
    // A refused start leaves its row as the plan's action: none but the
    // built rows is ever tried.
    EXPECT_TRUE(built.count(action) == 1 || action == kActionUndefined) << "turn " << turn << " action " << action;
    if (c->mind.plan.IsValid()) {
      seen.insert(action);
      if (c->agenda.current == 0 && c->agenda.stepTurns == 1) ++starts;  // a fresh start
    }
    if (!c->position.Equals(before)) ++moved;
    before = c->position;
    if (MapDistance(c->position, home) > farthest) farthest = MapDistance(c->position, home);
    EXPECT_LE(MapDistance(c->position, c->homePoint), 10.5f) << "turn " << turn;
  }
  EXPECT_EQ(c->confinementRadius, 10.0f);
  EXPECT_TRUE(seen.count(kActionBeIdle) == 1);
  EXPECT_TRUE(seen.count(kActionHangAroundAtHome) == 1);
  EXPECT_GT(starts, 5);
  EXPECT_GT(moved, 5);
  EXPECT_GT(farthest, 3.0f);
  EXPECT_GT(c->actions.acting, 0);
}

// With the deliberation switch off the creature only runs what it was given:
// a valid plan's step runs, an invalid plan's does not. The only desire ends
// once its whole seconds have passed.
TEST_F(CreatureActionsTest, TheTurnRespectsPlanValidityAndEndsTheOnlyDesire) {
  Creature* c = AtHome();
  game_->creatures.deliberation = false;
  EXPECT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
  Turns(c, 1);
  EXPECT_EQ(c->agenda.stepTurns, 1);
  c->mind.plan.target = nullptr;
  Turns(c, 5);
  EXPECT_EQ(c->agenda.stepTurns, 1);
  EXPECT_EQ(c->agenda.current, 0);
  c->mind.plan.target = c;
  Turns(c, 1);
  EXPECT_EQ(c->agenda.stepTurns, 2);

  c->mind.onlyDesire = 6;
  c->mind.onlyDesireTurns = 0;
  c->mind.onlyDesireSeconds = 3;
  c->mind.desires.inhibition[9] = 500;
  Turns(c, 39);
  EXPECT_EQ(c->mind.onlyDesire, 6);
  EXPECT_EQ(c->mind.desires.inhibition[9], 500);
  Turns(c, 1);
  EXPECT_EQ(c->mind.onlyDesire, kNoDesire);
  EXPECT_EQ(c->mind.desires.inhibition[9], 0);
}

// In the hand's interaction the creature neither ages nor thinks; its first
// normal turn starts the same plan again. A tether's area grows with age up
// to 200.
TEST_F(CreatureActionsTest, HandInteractionHoldsTheTurnAndRestartsTheAction) {
  Creature* c = AtHome();
  EXPECT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
  Turns(c, 3);
  const int32_t aged = c->physique.turnsUpdated;
  const int32_t steps = c->agenda.stepTurns;
  c->mapFlags = static_cast<uint16_t>(c->mapFlags | 0x10);
  c->handInteractState = 1;
  Turns(c, 5);
  EXPECT_EQ(c->physique.turnsUpdated, aged);
  EXPECT_EQ(c->agenda.stepTurns, steps);
  EXPECT_EQ(c->handInteractState, 0);
  EXPECT_EQ(c->actions.restartPending, 1);
  c->mapFlags = static_cast<uint16_t>(c->mapFlags & ~0x10);
  Turns(c, 1);
  EXPECT_EQ(c->actions.restartPending, 0);
  EXPECT_EQ(c->CurrentAction(), kActionBeIdle);
  EXPECT_EQ(c->agenda.current, 0);
  EXPECT_EQ(c->agenda.stepTurns, 1);
  EXPECT_EQ(c->physique.turnsUpdated, aged + 1);

  Creature* post = Make(kField, -1);
  ASSERT_NE(post, nullptr);
  c->developmentStage = 5;  // past the nursery
  c->tethered = 1;
  c->tether = post;
  c->physique.age = 1000;
  Turns(c, 1);
  EXPECT_EQ(c->confinementRadius, 200.0f);
  EXPECT_TRUE(c->confinementCentre.Equals(post->position));
}

// A creature 30 units out of its nursery area is sent back (the returning
// flag set), walks back within 10 of its home, and then lives there again.
TEST_F(CreatureActionsTest, ACreatureOutsideItsAreaIsBroughtBack) {
  Creature* c = Make(Offset(Pen(), 30.0f), 0);
  ASSERT_NE(c, nullptr);
  Turns(c, 1);
  EXPECT_EQ(c->returning, 1);
  EXPECT_EQ(c->CurrentAction(), kActionMoveToPos);
  int32_t turns = 1;
  while (MapDistance(c->position, c->homePoint) > 10.0f && turns < 400) {
    Turns(c, 1);
    ++turns;
  }
  EXPECT_LT(turns, 400);
  Turns(c, 50);
  EXPECT_EQ(c->returning, 0);
  EXPECT_LE(MapDistance(c->position, c->homePoint), 10.5f);
}

// The nursery is a single-player game's: in a networked game (either
// networked mode) a young creature 30 units from its temple's pen has no
// area round its home and is never sent back there.
TEST_F(CreatureActionsTest, ANetworkedGameHoldsNoYoungCreatureInANursery) {
  const struct {
    int32_t mode;
    bool held;
  } cases[] = {{0, true}, {1, false}, {2, false}};
  for (const auto& k : cases) {
    game_->gameMode = k.mode;
    Creature* c = Make(Offset(Pen(), 30.0f), 0);
    ASSERT_NE(c, nullptr);
    ASSERT_LT(c->developmentStage, 5);
    Turns(c, 1);
    EXPECT_EQ(c->confinementRadius, k.held ? 10.0f : 0.0f) << "mode " << k.mode;
    EXPECT_EQ(c->returning, k.held ? 1 : 0) << "mode " << k.mode;
    c->Remove(false);
  }
  game_->gameMode = 0;
}

// The owner's mind and physique files are written on the 600th turn, through
// a temporary name renamed over the file, and read back into an equal mind;
// a creature that may not be saved writes none.
TEST_F(CreatureActionsTest, TheMindFileIsWrittenEvery600Turns) {
  Creature* c = AtHome();
  Turns(c, 599);
  const std::filesystem::path mind = c->MindFilePath();
  EXPECT_FALSE(std::filesystem::exists(mind));
  Turns(c, 1);
  // The turn hands the files to the creature files' writer thread.
  ASSERT_TRUE(CreatureFileWritesWait());
  ASSERT_TRUE(std::filesystem::exists(mind));
  EXPECT_TRUE(std::filesystem::exists(c->PhysiqueFilePath()));
  for (const auto& entry : std::filesystem::directory_iterator(mind.parent_path()))
    EXPECT_TRUE(entry.path() == mind || entry.path() == std::filesystem::path(c->PhysiqueFilePath())) << entry.path();
  MindFileData read;
  std::string error;
  ASSERT_TRUE(ReadMindFile(mind.string(), &read, &error)) << error;
  EXPECT_EQ(read.turnCounter, 600u);
  EXPECT_EQ(read.age, c->physique.age);
  ASSERT_EQ(read.desires.size(), 40u);
  EXPECT_EQ(read.desires[4].level, c->mind.desires.value[4]);
  EXPECT_EQ(read.alignment, c->alignment.value);

  std::filesystem::remove(mind);
  c->doNotSave = 1;
  Turns(c, 600);
  EXPECT_TRUE(CreatureFileWritesWait());
  EXPECT_FALSE(std::filesystem::exists(mind));
}

// Going to the hand: a creature whose player's hand lies beyond an eighth of
// its view may go to it, and follows it to the edge of its area; with the
// hand near it has no reason to.
TEST_F(CreatureActionsTest, GoingToTheHandFollowsItToTheEdgeOfTheArea) {
  Creature* c = AtHome();
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  TW3DVector hand;
  Offset(c->position, 30.0f).ToWorld(&hand);
  status->SetHandPosition(hand, hand);
  status->UpdateTurn(100.0f);  // the hand point follows its position once a turn
  const CreaturePlan plan(0, kActionGoToHand, c, c, nullptr, 1.0f);
  EXPECT_TRUE(CreatureCanDoAction(c, plan, kActionGoToHand));
  const MapCoords home = c->position;
  ASSERT_EQ(c->ForceAction(0, c, kActionGoToHand, c, nullptr, 1, 1), 1);
  EXPECT_EQ(c->agenda.slots[0].kind, kSubActionFollowHand);
  EXPECT_EQ(c->agenda.finalIndex, 0);
  Turns(c, 20);
  EXPECT_GT(c->position.x, home.x);
  EXPECT_GT(MapDistance(c->position, home), 8.0f);
  // The confinement turns it back once it steps past the edge.
  EXPECT_LE(MapDistance(c->position, c->confinementCentre), 10.5f);
  Offset(c->position, 2.0f).ToWorld(&hand);
  status->SetHandPosition(hand, hand);
  status->UpdateTurn(100.0f);
  EXPECT_FALSE(CreatureCanDoAction(c, plan, kActionGoToHand));
}

namespace {

// Each family keeps its own table: a handler number built twice would start
// whichever family is looked up first, so every number is registered once.
TEST(CreatureStartHandlers, EachHandlerNumberIsRegisteredByOneFamilyOnly) {
  std::set<int32_t> seen;
  for (const CreatureStartHandlerTable& family : CreatureStartHandlerFamilies())
    for (const CreatureStartHandlerEntry& entry : family) {
      EXPECT_TRUE(seen.insert(entry.handler).second) << entry.handler;
      EXPECT_NE(entry.start, nullptr) << entry.handler;
      EXPECT_GE(entry.handler, 0);
      EXPECT_LT(entry.handler, kCreatureActionCount);
    }
  EXPECT_EQ(FindCreatureStartHandler(-1), nullptr);
}

}  // namespace

// The plans the creature makes for itself (taking the hand's gift, the
// fall-back for a thing in its hand, the two moods the player's mood asks
// for, the swap of minds) name the creature itself as their desire's
// object: with the desire's record asking for an object each is valid, its
// action starts and is forced, and its steps run until the action ends.
TEST_F(CreatureActionsTest, TheCreaturesOwnPlansAreValidWhenTheirDesireAsksForAnObject) {
  struct Case {
    const char* what;
    int32_t desire;
    // The actions it may start (for a thing in its hand the mind's own
    // choice, examining it (275), or the fall-back's hold (64) or look (20)).
    std::vector<int32_t> actions;
    std::function<void(Creature*, Creature*)> start;
  } const cases[] = {
      {"take from the hand", 6, {142}, [](Creature* c, Creature*) { c->TakeObjectFromHand(nullptr); }},
      {"a thing in its hand", 6, {64, 20, 275}, [](Creature* c, Creature* other) { c->ActOnObjectInHand(other); }},
      {"a pleased player", 9, {82, 168}, [](Creature* c, Creature*) { c->ReactToPlayerMood(0.5f); }},
      {"a cross player", 27, {160}, [](Creature* c, Creature*) { c->ReactToPlayerMood(-0.5f); }},
      {"a swap of minds", 24, {187}, [](Creature* c, Creature* other) { Creature::SwapMinds(c, other); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = AtHome();
    Creature* other = Make(Offset(c->position, 20.0f), 1);
    ASSERT_NE(other, nullptr);
    Turns(c, 2);
    CreatureInitialDesireInfoTable()[k.desire].own.SetI32(desirebalance::kNeedsTarget, 1);
    k.start(c, other);
    EXPECT_TRUE(c->mind.plan.IsValid());
    EXPECT_EQ(c->mind.plan.desire, k.desire);
    EXPECT_NE(std::find(k.actions.begin(), k.actions.end(), c->CurrentAction()), k.actions.end()) << c->CurrentAction();
    EXPECT_EQ(c->mind.forced, 1);
    // Its steps run (the plan stays valid) until the action is over.
    int32_t turns = 0;
    while (c->IsBusy() && turns < 4000) {
      Turns(c, 1);
      other->LivingTurn();
      other->BodyTurn();
      ++turns;
    }
    EXPECT_FALSE(c->IsBusy()) << "still at it after " << turns << " turns";
    CreatureInitialDesireInfoTable()[k.desire].own.SetI32(desirebalance::kNeedsTarget, 0);
    other->Remove(true);
    c->Remove(true);
  }
}

// What a creature may steal: a toy (the ball, the die, the cuddly toy), a
// scaffold or a one-off seed it can lift, and only where its player's hand
// could not take it; other statics, or anything within the player's
// influence, never.
TEST_F(CreatureActionsTest, OnlyToysScaffoldsAndSeedsOutsideItsPlayersInfluenceCanBeStolen) {
  Creature* c = AtHome();
  ASSERT_NE(c, nullptr);
  // Player one's influence reaches 100 units round its temple.
  struct Reach final : public TempleStandIn {
    GPlayer* owner = nullptr;
    float CitadelInfluence(GPlayer* player, const MapCoords& at) override {
      return player == owner && MapDistance(at, kTemple) < 100.0f ? 1.0f : 0.0f;
    }
  } reach;
  reach.owner = &game_->players[0];
  testsupport::Providers<TempleSystem> installed(&reach);
  const MapCoords inside = MapCoords::FromCell(44, 40);
  const MapCoords outside = MapCoords::FromCell(300, 300);
  ASSERT_NE(game_->Context().World().HasInfluenceAt(&game_->players[0], inside), 0);
  ASSERT_EQ(game_->Context().World().HasInfluenceAt(&game_->players[0], outside), 0);
  // Statics of the game pieces' meshes: the ball, the die and the cuddly toy
  // are toys, the skittle is not; record 20 stands for each in turn.
  struct Case {
    const char* what;
    std::function<GameThingWithPos*(const MapCoords&)> make;
    bool stolen;
  };
  auto piece = [this](int32_t pieceMesh) {
    return [this, pieceMesh](const MapCoords& at) -> GameThingWithPos* { return Piece(at, pieceMesh); };
  };
  const Case cases[] = {
      {"ball", piece(399), true},
      {"cuddly toy", piece(401), true},
      {"die", piece(402), true},
      {"skittle", piece(403), false},
      {"scaffold",
       [](const MapCoords& at) -> GameThingWithPos* {
         return Scaffold::Create(at, &ScaffoldInfoTable()[0], nullptr, nullptr, 0.0f, 1.0f);
       },
       true},
      {"one-off seed", [](const MapCoords& at) -> GameThingWithPos* { return OneOffSpellSeed::Create(at, 0, 0, 1.0f); },
       true},
      {"creature", [this](const MapCoords& at) -> GameThingWithPos* { return Make(at, 1); }, false},
  };
  for (const Case& k : cases) {
    for (const MapCoords& at : {inside, outside}) {
      GameThingWithPos* thing = k.make(at);
      ASSERT_NE(thing, nullptr) << k.what;
      const bool far = at.x == outside.x;
      EXPECT_EQ(AskSuitability(Suitability::kCanBeStolen, thing, c), k.stolen && far ? 1 : 0)
          << k.what << (far ? " outside" : " inside") << " the player's influence";
      if (Creature* other = thing->AsCreature()) {
        other->Remove(true);
      } else {
        // A thing too heavy for the creature to lift is never stolen.
        if (k.stolen && far) {
          const float size = c->body.userSize;
          c->body.userSize = 0.0f;
          EXPECT_EQ(AskSuitability(Suitability::kCanBeStolen, thing, c), 0) << k.what << " too heavy";
          c->body.userSize = size;
        }
        thing->Remove(true);
      }
    }
  }
}

// The toy questions over the kinds of thing: the toys are the ball, the die
// and the cuddly toy (each answering its own question too); the bowling
// ball, the skittle, a plain static, a scaffold and a creature are none. A
// toy is away from home more than 50 units from the creature's home point,
// wherever the creature stands; a toy is neither food nor a thing to throw.
TEST_F(CreatureActionsTest, TheToysAnswerTheCreaturesToyQuestions) {
  Creature* c = AtHome();
  ASSERT_NE(c, nullptr);
  c->homePoint = Offset(c->position, 200.0f);
  const MapCoords near = Offset(c->homePoint, 30.0f);
  const MapCoords far = Offset(c->homePoint, 80.0f);
  ASSERT_GT(MapDistance(near, c->position), 50.0f);
  using S = Suitability;
  const S questions[] = {S::kIsToy, S::kIsBall, S::kIsDie, S::kIsStrokableToy, S::kIsThrowable, S::kIsFoodFor};
  struct Case {
    const char* what;
    std::function<GameThingWithPos*(const MapCoords&)> make;
    int answers[6];  // in the order of the questions
  };
  auto piece = [this](int32_t mesh) {
    return [this, mesh](const MapCoords& at) -> GameThingWithPos* { return Piece(at, mesh); };
  };
  const Case cases[] = {
      {"ball", piece(399), {1, 1, 0, 0, 0, 0}},
      {"die", piece(402), {1, 0, 1, 0, 0, 0}},
      {"cuddly toy", piece(401), {1, 0, 0, 1, 0, 0}},
      {"bowling ball", piece(400), {0, 0, 0, 0, 1, 1}},
      {"skittle", piece(403), {0, 0, 0, 0, 1, 1}},
      {"plain static", piece(-1), {0, 0, 0, 0, 1, 1}},
      {"scaffold",
       [](const MapCoords& at) -> GameThingWithPos* {
         return Scaffold::Create(at, &ScaffoldInfoTable()[0], nullptr, nullptr, 0.0f, 1.0f);
       },
       {0, 0, 0, 0, 0, 1}},  // food as any object the creature can lift
      {"creature", [this](const MapCoords& at) -> GameThingWithPos* { return Make(at, 1); }, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    for (const MapCoords& at : {near, far}) {
      GameThingWithPos* thing = k.make(at);
      ASSERT_NE(thing, nullptr) << k.what;
      const bool away = at.x == far.x;
      for (size_t q = 0; q < std::size(questions); ++q)
        EXPECT_EQ(AskSuitability(questions[q], thing, c), k.answers[q])
            << k.what << ": " << SuitabilityName(questions[q]);
      EXPECT_EQ(AskSuitability(S::kIsToyAwayFromHome, thing, c), away ? k.answers[0] : 0)
          << k.what << (away ? " away from" : " near") << " home";
      if (Creature* other = thing->AsCreature())
        other->Remove(true);
      else
        thing->Remove(true);
    }
  }
}

// What the creature can play with is what it would play with on meeting it:
// a thing it can lift (a toy or not) or kick, never another creature, and
// nothing it can neither lift nor kick. Seeing such a thing again raises the
// play source (60) by 0.3; anything else leaves it.
TEST_F(CreatureActionsTest, TheThingsItCanPlayWithRaiseThePlaySource) {
  // A desire that the play source raises.
  constexpr int32_t kPlaySource = 60;
  CreatureInitialDesireInfoTable()[mindtables::kFright].own.SetI32(desirebalance::kSources, kPlaySource);
  CreatureDesireSourcesTable()[kPlaySource].own.SetI32(desirebalance::kSourceOwnDesire, mindtables::kFright);
  Creature* c = AtHome();
  ASSERT_NE(c, nullptr);
  CreatureDesireSource* source = c->mind.desires.FindSource(kPlaySource);
  ASSERT_NE(source, nullptr);
  const MapCoords at = Offset(c->position, 20.0f);
  struct Case {
    const char* what;
    std::function<GameThingWithPos*()> make;
    bool lightCreature;  // the creature too slight to lift or kick anything
    int playable;
  };
  auto piece = [this, at](int32_t mesh) { return [this, at, mesh]() -> GameThingWithPos* { return Piece(at, mesh); }; };
  const Case cases[] = {
      {"ball", piece(399), false, 1},
      {"cuddly toy", piece(401), false, 1},
      {"bowling ball", piece(400), false, 1},
      {"plain static", piece(-1), false, 1},
      {"plain static, too heavy", piece(-1), true, 0},
      {"ball, too heavy", piece(399), true, 0},
      {"creature", [this, at]() -> GameThingWithPos* { return Make(at, 1); }, false, 0},
  };
  const float size = c->body.userSize;
  for (const Case& k : cases) {
    GameThingWithPos* thing = k.make();
    ASSERT_NE(thing, nullptr) << k.what;
    c->body.userSize = k.lightCreature ? 0.0f : size;
    EXPECT_EQ(CanBePlayedWith(thing, c), k.playable) << k.what;
    ASSERT_NE(CreatureGetBeliefAbout(c, thing), nullptr) << k.what;
    source->level = 0.0f;
    CreatureGetBeliefAbout(c, thing);  // seen again: its belief is refreshed
    EXPECT_FLOAT_EQ(source->level, k.playable != 0 ? 0.3f : 0.0f) << k.what;
    c->body.userSize = size;
    if (Creature* other = thing->AsCreature())
      other->Remove(true);
    else
      thing->Remove(true);
  }
}
