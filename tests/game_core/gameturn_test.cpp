// The world's turn on the shared game state alone: every step in its order,
// none skipped; deferred deletion at its own step, so a removed thing lives
// out its turn and the next and is gone after the second pass; the walkers'
// side look-ahead after the turn's own processing; the thrown things' step
// while paused only when asked; the calendar, the seasons, the new-year flag
// and the time of day moving in play.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gamething.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/turnstandins.h"
#include "game/core/balance/inforecords.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/wallhugroute.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

class GameTurnTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    state_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(state_, nullptr);
  }
  void TearDown() override {
    ProcessDeferredDeletions(true);
    delete state_;
  }
  // The turn's autosave writes into the working folder: this test's own.
  testsupport::WorkingDir work_{"veldmark-game-turn"};
  GameState* state_ = nullptr;
};

// The turn's order, written out independently of the code's table.
const char* const kOrder[] = {
    "Whale::ProcessAll",
    "UpdateSkyLighting",
    "wind vector",
    "PSysPreTurn",
    "date update",
    "InfluenceRing::ProcessAll",
    "GPlayer::ProcessAll",
    "Dance::ProcessAll",
    "GlobalGameLists::ProcessAll",
    "Forest::ProcessAll",
    "living things",
    "FireEffect::ProcessAll",
    "Ball::ProcessAll",
    "Reaction::ProcessAll",
    "Spell::ProcessAll",
    "SpotVisual::ProcessAll",
    "FireFly::ProcessAll",
    "PhysicsObject::UpdateAll",
    "PSysTurn",
    "GScript::ProcessTurn",
    "HelpSystem::ProcessTurn",
    "HelpProfile::ProcessTurn",
    "AdvanceTimeOfDay",
    "WeatherThing::ProcessAll",
    "Bookmark::ProcessAll",
    "ScriptHighlight::ProcessAll",
    "GClimate::Update",
    "GBelief::ProcessAll",
    "CHand::ProcessTurn",
    "UpdateRemoteHandGlows",
    "MobileObject::AddPositionsToSyncCheck",
    "deferred deletion",
    "Reward::ProcessAll",
    "GSpookyVoices::Update",
    "GGuidance::Update",
    "GConfirmation::Update",
    "UpdateInfluenceRings",
    "GCamera::ProcessTurn",
    "Fragment::Release",
    "MultiplayerDatabase::Tick",
    "low-memory rule",
    "script reset",
};

TEST_F(GameTurnTest, EveryStepRunsInItsOrder) {
  struct Trace {
    std::vector<int32_t> numbers;
    std::vector<std::string> names;
  } trace;
  state_->SetWorldStepObserver(
      [](int32_t number, const char* name, void* context) {
        static_cast<Trace*>(context)->numbers.push_back(number);
        static_cast<Trace*>(context)->names.push_back(name);
      },
      &trace);
  const int32_t before = turnstandin::Calls();
  state_->ProcessTurn();
  ASSERT_EQ(trace.names.size(), std::size(kOrder));
  for (size_t i = 0; i < std::size(kOrder); ++i) {
    EXPECT_EQ(trace.numbers[i], static_cast<int32_t>(i) + 1);
    EXPECT_EQ(trace.names[i], kOrder[i]);
  }
  // The steps whose subsystems are missing called their stand-ins (and the turn's start and end theirs).
  EXPECT_GT(turnstandin::Calls() - before, 30);

  // Paused: the world's step does not run; the real turn count still rises.
  trace.names.clear();
  state_->flags |= kGamePaused;
  const int32_t turn = state_->data.gameTurn;
  const int32_t steps = state_->data.turnSteps;
  state_->ProcessTurn();
  EXPECT_TRUE(trace.names.empty());
  EXPECT_EQ(state_->data.gameTurn, turn);
  EXPECT_EQ(state_->data.turnSteps, steps + 1);
}

TEST_F(GameTurnTest, TheTurnRunsAQueuedWalkersSideLookAheadAfterItsOwnProcessing) {
  GLivingInfo kind;
  kind.SetObjectType(1);
  kind.own.SetF32(0, 1.0f);
  kind.own.SetI32(4, 40);
  kind.own.SetI32(8, 3000);
  auto* walker = new (__FILE__, __LINE__) Living(MapCoords::FromCell(100, 100), &kind);
  walker->InitDisplay(walker->position);
  walker->SetDestination(MapCoords::FromCell(120, 100));
  for (int paused : {0, 1}) {
    SCOPED_TRACE(paused);
    if (paused != 0) state_->flags |= kGamePaused;
    wallhug::RemoveLookedAhead(walker);
    wallhug::AddPending(walker);
    struct Seen {
      Living* walker;
      bool pendingAtLastStep = false;
    } seen{walker};
    state_->SetWorldStepObserver(
        [](int32_t number, const char*, void* context) {
          auto* s = static_cast<Seen*>(context);
          if (number == 42) s->pendingAtLastStep = wallhug::IsPending(s->walker);
        },
        &seen);
    const int32_t livings = LivingCount();
    state_->ProcessTurn();
    state_->SetWorldStepObserver(nullptr, nullptr);
    if (paused == 0) EXPECT_TRUE(seen.pendingAtLastStep) << "still queued when the world's step ends";
    EXPECT_FALSE(wallhug::IsPending(walker)) << "tested in the turn";
    EXPECT_TRUE(wallhug::IsLookedAhead(walker));
    EXPECT_EQ(LivingCount(), livings) << "its copies are gone";
  }
  walker->Remove(true);
}

TEST_F(GameTurnTest, WhilePausedThrownThingsStepOnlyWhenTheGameAsks) {
  // A resting record falls asleep and goes at the physics step's next run.
  GMobileObjectInfo record;
  record.SetObjectType(2);
  MobileObject* crate = MobileObject::Create(MapCoords::FromCell(60, 60), &record, nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(PhysicsObject::StartForObject(crate), nullptr);
  state_->flags |= kGamePaused;
  state_->ProcessTurn();
  EXPECT_EQ(PhysicsObject::Count(), 1) << "paused: no physics";
  state_->flags |= kGamePhysicsWhilePaused;
  state_->ProcessTurn();
  EXPECT_EQ(PhysicsObject::Count(), 0) << "paused, asked: the physics step ran";
  crate->Remove(true);
}

TEST_F(GameTurnTest, ARemovedThingIsDeletedByTheSecondTurnAfterItsRemoval) {
  static int deleted = 0;
  struct Counted : GameThing {
    ~Counted() override { ++deleted; }
  };
  deleted = 0;
  Counted* thing = new (__FILE__, __LINE__) Counted();
  // Removed by a step that runs before deferred deletion in the turn.
  struct Ctx {
    Counted* thing;
  } ctx{thing};
  state_->SetWorldStepObserver(
      [](int32_t number, const char*, void* context) {
        auto* c = static_cast<Ctx*>(context);
        if (number == 9 && c->thing != nullptr) {
          c->thing->Remove(false);
          c->thing = nullptr;
        }
      },
      &ctx);
  state_->ProcessTurn();  // removed at step 9; step 32 only marks it
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(thing->IsActive(), 0);
  state_->ProcessTurn();  // the second pass deletes it
  EXPECT_EQ(deleted, 1);
}

TEST_F(GameTurnTest, CalendarSeasonsNewYearAndTimeOfDayMoveInPlay) {
  GGameInfo& date = GetGameDate();
  date.SetCurrentYear(0);
  date.SetLandDefaults();  // noon, rate 1, the default day cycle
  state_->ProcessTurn();
  EXPECT_EQ(date.currentTurn, 1);
  EXPECT_EQ(date.GetMonth(date.currentTurn), 5);  // 5 May 1998
  EXPECT_EQ(date.GetSeason(), 0);

  // The time of day moves each turn: day length 1700 gives 10/708 hours per
  // day-cycle unit, a tenth of it each turn.
  const float noon = GetTimeOfDay();
  for (int i = 0; i < 100; ++i) state_->ProcessTurn();
  EXPECT_NEAR(GetTimeOfDay() - noon, 100 * 0.1f * 10.0f / 708.0f, 1e-3f);

  // Months and seasons follow the turns: about 50 days on it is late June, summer.
  state_->data.gameTurn = static_cast<int32_t>(50 * date.turnsPerDay);
  state_->ProcessTurn();
  EXPECT_EQ(date.GetMonth(date.currentTurn), 6);
  EXPECT_EQ(date.GetSeason(), 1);

  // The new-year flag is up for exactly the turn on which the year turns.
  int32_t newYearTurns = 0;
  int32_t flaggedTurn = -1;
  const int32_t yearStart = date.currentYear;
  state_->data.gameTurn = static_cast<int32_t>((static_cast<double>(yearStart + 1) * 365.25 * date.turnsPerDay) -
                                               date.dateOffset) - 5;
  for (int i = 0; i < 20; ++i) {
    state_->ProcessTurn();
    if (date.IsNewYear()) {
      ++newYearTurns;
      flaggedTurn = state_->data.gameTurn;
    }
  }
  EXPECT_EQ(newYearTurns, 1);
  EXPECT_EQ(date.currentYear, yearStart + 1);
  EXPECT_EQ(date.GetMonth(flaggedTurn), 1);
}

TEST_F(GameTurnTest, TimeOfDayGoesThroughMidnightTheShortWay) {
  DaySky sky;
  sky.SetTimeOfDay(23.9f);
  sky.SetDayCycleSteps(1.0f, 1.0f);
  sky.AdvanceTimeOfDay(0.2f, 0.1f);  // target 0.1: forward through midnight, at most 0.25 a turn
  EXPECT_NEAR(sky.GetTimeOfDay(), 0.1f, 1e-4f);
  sky.SetTimeOfDay(1001.0f);  // far outside the clock: 0
  EXPECT_EQ(sky.GetTimeOfDay(), 0.0f);
}

}  // namespace

// Command 43 makes a spot visual of the row's kind at the record's point for
// any sender; turn step 16 steps it and removes it once its effect is done.
TEST_F(GameTurnTest, CommandFortyThreeMakesASpotVisualThatTheTurnStepsAndRemoves) {
  struct Effect : GameThing {
    int steps = 0;
  };
  struct Particles : ParticleSteps {
    GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float) override {
      kinds.push_back(kind);
      where = at;
      return new (__FILE__, __LINE__) Effect();
    }
    int ProcessEffect(GameThing* effect, float) override {
      return ++static_cast<Effect*>(effect)->steps >= 2 ? kSpotVisualFinished : 1;
    }
    void ReleaseEffect(GameThing* effect) override {
      ++released;
      delete effect;
    }
    std::vector<int32_t> kinds;
    TW3DVector where{};
    int released = 0;
  } particles;
  ParticleSteps* const before = state_->services.particles;
  state_->services.particles = &particles;
  GSpotVisualInfo& row = SpotVisualInfoTable()[4];
  row.own.SetI32(32, 26);  // effect file
  row.own.SetI32(36, 20);  // lifetime
  row.own.SetI32(40, 41);  // no reaction
  CommandRecord r;
  r.SetCode(kCmdCreateSpotVisual);
  r.SetVector(8, CommandVector{120.0f, 0.0f, 80.0f});
  r.SetInt32(20, 4);
  EXPECT_EQ(state_->dispatcher.Dispatch(r, 3), CommandResult::Handled);
  r.SetInt32(20, 50);  // outside the table: refused by the dispatcher
  EXPECT_EQ(state_->dispatcher.Dispatch(r, 3), CommandResult::Refused);
  r.SetInt32(20, 4);
  r.SetVector(8, CommandVector{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
  state_->dispatcher.Dispatch(r, 3);  // no point: nothing made
  ASSERT_EQ(particles.kinds.size(), 1u);
  EXPECT_EQ(particles.kinds[0], 26);
  EXPECT_NEAR(particles.where.x, 120.0f, 1e-3f);
  EXPECT_NEAR(particles.where.z, 80.0f, 1e-3f);
  EXPECT_EQ(SpotVisualCount(), 1);
  state_->ProcessTurn();
  EXPECT_EQ(SpotVisualCount(), 1);
  state_->ProcessTurn();
  EXPECT_EQ(SpotVisualCount(), 0);
  EXPECT_EQ(particles.released, 1);
  row.own.SetI32(32, 0);
  state_->services.particles = before;
}
