// The world's turn on the shared game state alone: every step in its order,
// none skipped; deferred deletion at its own step, so a removed thing lives
// out its turn and the next and is gone after the second pass; the walkers'
// side look-ahead after the turn's own processing; the thrown things' step
// while paused only when asked; the calendar, the seasons, the new-year flag
// and the time of day moving in play.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gamething.h"
#include "game/core/state/gamestate.h"
#include "game/core/kernel/synccounters.h"
#include "game/player/influencering.h"
#include "game/world/features/firefly.h"
#include "game/world/rocks/fragment.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/whale.h"
#include "game/script/scripthighlight.h"
#include "game/world/weather/weatherthing.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/things/mobile.h"
#include "game/world/trees/tree.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/worldthings.h"
#include "tw3dlib/physics/physics_body.h"
#include "game/core/state/turnstandins.h"
#include "game/core/state/standins/nofrontend.h"
#include "game/core/balance/inforecords.h"
#include "game/world/things/living.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/things/mobile.h"
#include "game/world/trees/tree.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/pot.h"
#include "game/world/magic/reward.h"
#include "game/world/magic/spell.h"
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

// Probes for the world's turn: each step's own effect, seen from outside.
// The step observer takes a picture of every probe before each step; a
// probe that changed between two pictures was changed by the step between.
struct TurnProbes final : NoParticleSteps, NoScripts, CreatureStandIn {
  int preTurns = 0, turns = 0, effectSteps = 0, scriptTurns = 0, creatureAsks = 0;
  void PreTurn() override { ++preTurns; }
  void Turn() override { ++turns; }
  GameThing* CreateEffect(int32_t, const TW3DVector&, float) override { return &effect; }
  int ProcessEffect(GameThing*, float) override {
    ++effectSteps;
    return 0;  // still running
  }
  void ProcessTurn() override { ++scriptTurns; }  // the script host's
  int32_t CreatureCount() override {
    ++creatureAsks;
    return 0;
  }
  GameThing effect;
};
struct HelpProbe final : NoHelp {
  int turns = 0;
  bool Exists() const override { return true; }
  void ProcessTurn() override { ++turns; }
};
struct CameraProbe final : NoCamera {
  int turns = 0, bookmarks = 0;
  void ProcessTurn() override { ++turns; }
  void ProcessBookmarks() override { ++bookmarks; }
};

TEST_F(GameTurnTest, EachStepsOwnEffectComesInItsOrder) {
  GameState* game = state_;
  ASSERT_EQ(game->map.Init(64, 64, 0), 1);
  TurnProbes probes;
  HelpProbe help;
  CameraProbe camera;
  testsupport::Providers<ParticleSteps, ScriptHost, CreatureSystem> probesInstalled(&probes);
  testsupport::Providers<HelpSystem> helpInstalled(&help);
  testsupport::Providers<CameraSystem> cameraInstalled(&camera);
  // The reactions' step writes its debug page and nothing else.
  struct DebugPages : NoFrontEnd {
    void PrintOnDebugPage(int32_t page, const char* /*line*/) override { reactionLines += page == 4 ? 1 : 0; }
    int64_t reactionLines = 0;
  } pages;
  testsupport::Providers<FrontEnd> pagesInstalled(&pages);
  // The things some steps act on: a ring, a spot visual, a mobile thing, and
  // a thing removed two turns before (deleted by the second turn's pass).
  InfluenceRing::Create(MapCoords(65536 * 20, 65536 * 20), &game->players[0], 10.0f, 0);
  SpotVisualRow row;
  row.effectKind = 1;
  row.lifetime = 100;
  ASSERT_NE(GParticleContainer::Create(MapCoords(65536 * 10, 65536 * 10), nullptr, row, 1.0f, 100), nullptr);
  auto* mobile = new (__FILE__, __LINE__) MobileObject(MapCoords(65536 * 30, 65536 * 30), &ObjectInfoTable()[1], nullptr, 0.0f, 1.0f);
  auto* gone = new (__FILE__, __LINE__) GameThing();
  gone->Remove(false);
  game->ProcessTurn();  // the removed thing is marked
  // A fire at the ambient temperature on the mobile thing: its first turn ends it.
  const float ignition = ObjectInfoTable()[1].own.F32(GObjectInfo::kIgnitionTemperature);
  ObjectInfoTable()[1].own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  ASSERT_NE(game->fires.CreateFire(mobile, nullptr), nullptr);
  ObjectInfoTable()[1].own.SetF32(GObjectInfo::kIgnitionTemperature, ignition);
  // A whale that a script moved since the last turn, and a weather thing
  // made since: the turn moves the whale's previous place up and tells the
  // sky of the weather.
  Whale* whale = Whale::Create(MapCoords(65536 * 40, 65536 * 40), &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  ASSERT_NE(whale, nullptr);
  whale->position.x += 65536;
  ASSERT_NE(WeatherThing::Create(MapCoords(65536 * 30, 65536 * 20), &WeatherInfoTable()[0], 50.0f, 100.0f, 60.0f),
            nullptr);
  // A growing tree due its growth step this turn (the forests' turn).
  TreeInfoTable()[0].own.SetF32(40, 0.1f);
  Tree* tree = Tree::Create(MapCoords(65536 * 40, 65536 * 40), &TreeInfoTable()[0], nullptr, 1.0f, 0.0f, 0.5f);
  ASSERT_NE(tree, nullptr);
  tree->growthCountdown = 1;
  // A spell of the neutral player (the spells' turn ages it).
  auto* spell = new (__FILE__, __LINE__) Spell(2, &game->players[7]);
  spell->durationLimit = 60.0f;
  // A fragment of a building's box: the fragments' step counts its life down.
  Fragment* fragment = Fragment::Create(MapCoords(65536 * 50, 65536 * 50),
                                        FragmentSet::FromBounds(MeshListEntry(0), TW3DVector{800.0f, 0.0f, 800.0f}, 0.0f, 1.0f),
                                        nullptr);
  ASSERT_NE(fragment, nullptr);
  // A firefly on its way out for the night: the fireflies' step moves it on.
  FireFly* firefly = FireFly::Create(MapCoords(65536 * 60, 65536 * 60));
  ASSERT_NE(firefly, nullptr);
  firefly->mode = FireFly::kFlyingOut;
  firefly->fireflyFlags = 0;
  firefly->nightPerch = MapCoords(65536 * 62, 65536 * 60);
  firefly->duration = 5.0f;

  // A chest falling from the sky: the rewards' step moves its fall on.
  Reward* chest = Reward::Create(MapCoords(65536 * 70, 65536 * 60), Reward::RecordOfKind(1), &game->players[0], false,
                                 0, 0.0f, nullptr);
  ASSERT_NE(chest, nullptr);
  // A highlight held at a height above the ground: the highlights' step sets it there.
  ScriptHighlight* highlight = ScriptHighlight::Create(MapCoords(65536 * 80, 65536 * 60), 0, 0, 0.0f, 1.0f);
  ASSERT_NE(highlight, nullptr);
  highlight->fixedHeightFlag = 1;
  highlight->fixedHeight = 3.0f;

  // A food pile whose glow has ended: the global lists' step lets go of it.
  auto* pile = new (__FILE__, __LINE__) PileFood(MapCoords(65536 * 90, 65536 * 60), potinfo::Record(kPotFoodPile),
                                                 nullptr, 0.0f, 1.0f);
  pile->glow = GParticleContainer::Create(pile->position, pile, row, 1.0f, 1);
  ASSERT_NE(pile->glow, nullptr);
  pile->glow->Remove(false);

  // What each probe reads.
  struct Picture {
    int32_t step;
    int32_t standInCalls;
    std::string standIn;
    std::vector<int64_t> values;
  };
  const std::vector<std::pair<const char*, std::function<int64_t()>>> readings = {
      {"whales", [&] { return static_cast<int64_t>(whale->previous.x); }},
      {"particles' pre-turn", [&] { return probes.preTurns; }},
      {"date", [&] { return GetGameDate().currentTurn; }},
      {"rings followed", [&] { return SyncCount(kSyncRings); }},
      {"player turns", [&] { return SyncCount(kSyncPlayers); }},
      {"creatures asked", [&] { return probes.creatureAsks; }},
      {"fires", [&] { return game->fires.Count(); }},
      {"trees grown", [&] { return static_cast<int64_t>(tree->GetScale() * 1000.0f); }},
      {"spell aged", [&] { return static_cast<int64_t>(spell->age * 1000.0f); }},
      {"spot visual stepped", [&] { return probes.effectSteps; }},
      {"firefly flew", [&] { return static_cast<int64_t>(firefly->progress * 1000.0f); }},
      {"physics ground", [&] { return TW3DPhysicsGetGround() != nullptr ? 1 : 0; }},
      {"particles' turn", [&] { return probes.turns; }},
      {"script host", [&] { return probes.scriptTurns; }},
      {"help", [&] { return help.turns; }},
      {"hour", [&] { return static_cast<int64_t>(GetTimeOfDay() * 1000.0f); }},
      {"weather things", [&] { return WeatherThing::SkyWeatherPresent() ? 1 : 0; }},
      {"bookmarks", [&] { return camera.bookmarks; }},
      {"mobiles checked", [&] { return SyncCount(kSyncMobiles); }},
      {"deleted", [&] { return SyncCount(kSyncDeletions); }},
      {"ring request", [&] { return game->influenceUpdate; }},
      {"camera", [&] { return camera.turns; }},
      {"script reset", [&] { return game->scriptResetRequest; }},
      {"reactions' debug page", [&] { return pages.reactionLines; }},
      {"fragments", [&] { return static_cast<int64_t>(fragment->TurnsLeft()); }},
      {"chest fell", [&] { return static_cast<int64_t>(chest->fallClock * 1000.0f); }},
      {"highlight raised", [&] { return static_cast<int64_t>(highlight->position.height * 1000.0f); }},
      {"pile's glow let go", [&] { return pile->glow != nullptr ? 1 : 0; }},
  };
  struct Trace {
    std::vector<Picture> pictures;
    std::function<Picture(int32_t)> take;
  } trace;
  trace.take = [&](int32_t step) {
    Picture p{step, turnstandin::Calls(), turnstandin::LastCall(), {}};
    for (const auto& r : readings) p.values.push_back(r.second());
    return p;
  };
  game->SetWorldStepObserver([](int32_t number, const char*, void* t) {
    auto* trace = static_cast<Trace*>(t);
    trace->pictures.push_back(trace->take(number));
  }, &trace);
  // The second turn is a tenth, so the ring request is served; a reset asked;
  // the day moves.
  GetGameDate().SetLandDefaults();
  game->data.gameTurn = 9;
  game->influenceUpdate = 1;
  game->scriptResetRequest = 1;
  TW3DPhysicsSetGround(nullptr);
  ClearSyncCounts();
  // The turn's parts, so that the last picture is the world step's end.
  game->BeginTurn();
  game->UpdateWorld();
  trace.pictures.push_back(trace.take(0));
  game->EndTurn();

  // Each step's effects, in the order seen: a stand-in's call, or a probe
  // that changed. The machine's own steps (help, advisers, bookmarks, hand
  // glows, voices, guidance, confirmations, camera, the online database,
  // the low-memory rule, the sky's light) are not the turn's: their numbers
  // are missing, and neither the help nor the camera is asked.
  std::vector<std::string> seen;
  ASSERT_EQ(trace.pictures.size(), 33u);
  for (size_t step = 0; step + 1 < trace.pictures.size(); ++step) {
    const Picture& before = trace.pictures[step];
    const Picture& after = trace.pictures[step + 1];
    const std::string at = std::to_string(before.step) + " ";
    if (after.standInCalls != before.standInCalls) seen.push_back(at + after.standIn);
    for (size_t i = 0; i < readings.size(); ++i)
      if (after.values[i] != before.values[i]) seen.push_back(at + readings[i].first);
  }
  const std::vector<std::string> expected = {
      "1 whales",
      "4 particles' pre-turn",     "5 date",                     "6 rings followed",
      "7 player turns",            "9 pile's glow let go",
      "10 trees grown",            "11 creatures asked",         "12 fires",
      "14 reactions' debug page",  "15 spell aged",
      "16 spot visual stepped",    "17 firefly flew",            "18 physics ground",
      "19 particles' turn",        "20 script host",             "23 hour",
      "24 weather things", "26 highlight raised", "27 ClimateDebugPage",
      "31 mobiles checked",        "32 deleted",
      "33 chest fell",       "37 ring request",            "39 fragments",
      "42 script reset",
  };
  // Compared as lines: a difference shows whole.
  const auto lines = [](const std::vector<std::string>& v) {
    std::string text;
    for (const std::string& line : v) text += line + "\n";
    return text;
  };
  EXPECT_EQ(lines(seen), lines(expected));
  EXPECT_EQ(help.turns, 0);
  EXPECT_EQ(camera.turns + camera.bookmarks, 0);

  // Paused: the world's step does not run; the real turn count still rises.
  trace.pictures.clear();
  game->flags |= kGamePaused;
  const int32_t turn = game->data.gameTurn;
  const int32_t steps = game->data.turnSteps;
  game->ProcessTurn();
  EXPECT_TRUE(trace.pictures.empty());
  EXPECT_EQ(game->data.gameTurn, turn);
  EXPECT_EQ(game->data.turnSteps, steps + 1);
  game->SetWorldStepObserver(nullptr, nullptr);
  InfluenceRing::RemoveAll();
  DeleteAllWorldThings();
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
  GameSky sky;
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
  struct Particles : NoParticleSteps {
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
  ParticleSteps* const before = &state_->Context().Particles();
  state_->Context().Install(static_cast<ParticleSteps*>(&particles));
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
  state_->Context().Install(before);
}
