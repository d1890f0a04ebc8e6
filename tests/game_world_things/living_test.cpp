// Living things: age, death and the body's removal, walking, tracks and
// reaction memory; graveyards and their burials.
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/mobile.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/thinglists.h"
#include "tw3dlib/maths/vector.h"
#include "game/world/things/livingreaction.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

Living* Born(GLivingInfo* kind, const MapCoords& at) {
  auto* l = new (__FILE__, __LINE__) Living(at, kind);
  l->InitDisplay(at);
  return l;
}

class Line final : public RecordedTrack {
 public:
  int32_t PointCount() const override { return 100; }
  TW3DVector PointAt(int32_t i) const override { return TW3DVector{100.0f + static_cast<float>(i), 0.0f, 100.0f}; }
  float Duration() const override { return 10.0f; }
};
RecordedTrack* LoadLine(int32_t number) { return number == 7 ? new Line() : nullptr; }

// A kind that keeps values for scripts and lets them hand it back (as a
// villager does).
class Handled final : public Living {
 public:
  using Living::Living;
  int AllowsScriptHandBack(int32_t, int32_t) override { return 1; }
  int32_t StateToComeBackTo() override { return comeBack; }
  int GetStateInfoFirst(int32_t s) override { return s == 10 ? 1 : 0; }
  int32_t comeBack = 42;
  void GetScriptValues(ScriptRemindValues* out) override { *out = values; }
  void SetScriptValues(const ScriptRemindValues& in) override { values = in; }
  ScriptRemindValues values;
};

}  // namespace

TEST_F(ThingsTest, TypicalAgeFortyGivesThirtyToFortyNine) {
  data_->gameTurn = 200000;
  int32_t seen[50] = {};
  for (int i = 0; i < 400; ++i) {
    Living* l = Born(&living_, MapCoords::FromCell(10, 10));
    const uint32_t age = l->GetAge();
    ASSERT_GE(age, 30u);
    ASSERT_LE(age, 49u);
    ++seen[age];
    l->Remove(true);
  }
  EXPECT_GT(seen[30], 0);
  EXPECT_GT(seen[49], 0);
  Living* l = Born(&living_, MapCoords::FromCell(10, 10));
  l->SetAge(12);
  EXPECT_EQ(l->GetAge(), 12u);
  data_->gameTurn += 1499;
  EXPECT_EQ(l->GetAge(), 12u);
  data_->gameTurn += 1;
  EXPECT_EQ(l->GetAge(), 13u);
  // An age whose turns pass the signed range reads back (the count goes round the 32-bit turn).
  l->SetAge(2000000);
  EXPECT_EQ(l->GetAge(), 2000000u);
}

TEST_F(ThingsTest, TheBodyIsRemovedInItsSixHundredAndFirstDeadTurn) {
  Living* l = Born(&living_, MapCoords::FromCell(10, 10));
  EXPECT_EQ(LivingCount(), 1);
  EXPECT_EQ(l->Kill(), 1);
  EXPECT_EQ(l->GetAnimState(), kStateDying);
  EXPECT_EQ(l->GetLife(), 0.0f);
  for (int turn = 1; turn <= 600; ++turn) {
    UpdateAllLivings();
    ASSERT_EQ(l->flags & kThingRemoved, 0) << turn;
  }
  UpdateAllLivings();  // the 601st
  EXPECT_NE(l->flags & kThingRemoved, 0);
  EXPECT_EQ(LivingCount(), 0);
  EXPECT_EQ(map_->GetCellAt(10, 10)->mobileHead, nullptr);
}

TEST_F(ThingsTest, KillingInFlightAgainOrWhileHeld) {
  Living* l = Born(&living_, MapCoords::FromCell(10, 10));
  l->mapFlags |= kMapFlagInFlight;
  EXPECT_EQ(l->Kill(), 0);
  EXPECT_EQ(l->livingFlags & kLivingDead, 0);
  l->mapFlags &= static_cast<uint16_t>(~kMapFlagInFlight);
  l->Kill();
  for (int i = 0; i < 100; ++i) UpdateAllLivings();
  l->SetStateByte(0, 0);
  l->Kill();  // dead already: the countdown restarts, state 14 is not entered again
  EXPECT_EQ(l->countdown, kDeadBodyTurns);
  EXPECT_EQ(l->GetAnimState(), 0);
  l->mapFlags |= kObjectHeld;
  for (int i = 0; i < 2000; ++i) UpdateAllLivings();
  EXPECT_EQ(l->flags & kThingRemoved, 0);  // held in the hand: never goes
}

TEST_F(ThingsTest, GraveyardsTakeTheDead) {
  auto* town = new (__FILE__, __LINE__) TownStandIn();
  Graveyard* yard = Graveyard::Create(MapCoords::FromCell(40, 40), Info(0), town, 0.0f, 1.0f);
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(town->currentGraveyard, yard);
  EXPECT_EQ(yard->burialCount, 1u);  // joining buries one
  EXPECT_EQ(yard->display->shownCount, 1);
  // Built and whole, as a serving abode would be; yet no villager is served there.
  EXPECT_EQ(yard->Abode::IsServiceable(), 1);
  EXPECT_EQ(yard->IsServiceable(), 0);

  Living* l = Born(&living_, MapCoords::FromCell(12, 12));
  l->graveyard = town->currentGraveyard;
  l->Kill();
  for (int i = 0; i < 601; ++i) UpdateAllLivings();
  EXPECT_EQ(yard->burialCount, 2u);

  while (yard->burialCount < 50) yard->AddBurial();
  EXPECT_EQ(yard->display->shownCount, 9);
  yard->AddBurial();
  EXPECT_EQ(yard->burialCount, 50u);

  // Leaving with no suitable graveyard left: the town has none.
  GObjectInfo& record = ObjectInfoTable()[0];
  Graveyard* second = Graveyard::Create(MapCoords::FromCell(60, 60), &record, town, 0.0f, 1.0f);
  EXPECT_EQ(town->currentGraveyard, yard);
  yard->Remove(false);
  EXPECT_EQ(town->currentGraveyard, nullptr);  // the other's record lacks 0x004 and 0x200
  record.own.SetI32(4, 0x200);
  Graveyard* third = Graveyard::Create(MapCoords::FromCell(80, 80), &record, town, 0.0f, 1.0f);
  EXPECT_EQ(town->currentGraveyard, third);
  third->Remove(false);
  EXPECT_EQ(town->currentGraveyard, second);
  record.own.SetI32(4, 0);
  town->Remove(false);
}

// A living is free to be dealt with while it is unmarked (map flag 0x2000),
// whatever else it is; a thing that is not alive never is.
TEST_F(ThingsTest, ALivingIsAvailableUnlessMarked) {
  Living* l = Born(&living_, MapCoords::FromCell(10, 10));
  Object* crate = MobileObject::Create(MapCoords::FromCell(11, 11), Info(2), nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  const uint16_t keep = l->mapFlags;
  const struct {
    uint16_t flags;
    int living;
  } cases[] = {
      {0, 1},
      {kMapFlagMarked, 0},
      {kMapFlagHeld | kMapFlagInFlight, 1},
      {static_cast<uint16_t>(kMapFlagMarked | kMapFlagHeld), 0},
  };
  for (const auto& c : cases) {
    l->mapFlags = static_cast<uint16_t>((keep & kMapFlagInMap) | c.flags);
    crate->mapFlags = static_cast<uint16_t>((crate->mapFlags & kMapFlagInMap) | c.flags);
    EXPECT_EQ(l->IsAvailable(), c.living) << c.flags;
    EXPECT_EQ(crate->IsAvailable(), 0) << c.flags;
  }
  l->mapFlags = keep;
}

namespace {

// Creatures as the creature module will answer: the game's list (as plain
// things) with each planner's state; records the budgets handed out.
class CreaturePlanners final : public CreatureStandIn {
 public:
  int32_t CreatureCount() override { return static_cast<int32_t>(creatures.size()); }
  Object* CreatureAt(int32_t i) override { return creatures[static_cast<size_t>(i)]; }
  int32_t CreaturePlannerState(Object* c) override {
    for (size_t i = 0; i < creatures.size(); ++i)
      if (creatures[i] == c) return states[i];
    return 0;
  }
  void SetCreaturePlannerBudget(Object* c, int32_t steps) override { budgets.push_back({c, steps}); }
  std::vector<Object*> creatures;
  std::vector<int32_t> states;
  std::vector<std::pair<Object*, int32_t>> budgets;
};

}  // namespace

// Before the livings' turn the busy planners (states 2 and 4) share 32 steps,
// at least one each, and every creature gets that budget; fewer than three
// creatures think twice a turn.
TEST_F(ThingsTest, CreaturesShareThePlannerBudgetBeforeTheLivingsTurn) {
  const struct {
    std::vector<int32_t> states;
    int32_t budget;
    int32_t passes;
  } cases[] = {
      {{}, 0, 2},
      {{0, 1}, 32, 2},
      {{2, 4, 3}, 16, 1},
      {{2, 4, 4, 1}, 10, 1},
      {std::vector<int32_t>(40, 2), 1, 1},
  };
  for (const auto& c : cases) {
    CreaturePlanners n;
    for (int32_t state : c.states) {
      n.creatures.push_back(MobileObject::Create(MapCoords::FromCell(30, 30), Info(2), nullptr, 0.0f, 1.0f));
      n.states.push_back(state);
    }
    testsupport::Providers<CreatureSystem> nInstalled(&n);
    UpdateAllLivings();
    nInstalled.Restore();
    EXPECT_EQ(CreatureMindPasses(), c.passes) << c.states.size();
    ASSERT_EQ(n.budgets.size(), c.states.size());
    for (size_t i = 0; i < n.budgets.size(); ++i) {
      EXPECT_EQ(n.budgets[i].first, n.creatures[i]);
      EXPECT_EQ(n.budgets[i].second, c.budget) << c.states.size();
    }
  }
}

TEST_F(ThingsTest, WalkingArrivesAndEntersTheArrivalState) {
  Living* l = Born(&living_, MapCoords::FromCell(10, 10));
  l->SetStateByte(1, 9);
  const MapCoords goal = MapCoords::FromCell(14, 12);
  ASSERT_EQ(l->WalkTo(goal, 3), 1);
  EXPECT_EQ(l->GetAnimState(), 3);
  int turns = 0;
  while (l->GetAnimState() != 9 && turns < 1000) {
    UpdateAllLivings();
    ++turns;
  }
  EXPECT_LT(turns, 1000);
  EXPECT_EQ(l->position.x, goal.x);
  EXPECT_EQ(l->position.z, goal.z);
  EXPECT_EQ(map_->GetCellAt(14, 12)->mobileHead, l);
}

TEST_F(ThingsTest, TracksAndMemory) {
  SetTrackLoader(&LoadLine);
  Living* l = Born(&living_, MapCoords::FromCell(1, 1));
  EXPECT_EQ(l->StartDataPath(3, 4, 0.0f, 1.0f, 1), 0);  // no such track
  ASSERT_EQ(l->StartDataPath(7, 4, 0.0f, 0.5f, 1), 1);
  EXPECT_FALSE(l->HasReached(0.5f));
  for (int i = 0; i < 1000 && !l->HasReached(0.5f); ++i) UpdateAllLivings();
  EXPECT_TRUE(l->HasReached(0.5f));
  EXPECT_GE(l->GetDataPathProgress(), 0.5f);
  l->speed = 0;
  l->dataPath->endFraction = 1.0f;
  UpdateAllLivings();
  const MapCoords still = l->position;
  UpdateAllLivings();
  UpdateAllLivings();
  EXPECT_EQ(l->position.x, still.x);  // no speed: no progress

  for (int kind = 1; kind <= 5; ++kind) l->Remember(kind, kind * 100);
  EXPECT_EQ(l->memoryCount, 3);
  EXPECT_EQ(l->GetMemoryValue(1), 0);
  EXPECT_EQ(l->GetMemoryValue(5), 500);

  MobileObject* ball = MobileObject::Create(MapCoords::FromCell(2, 2), Info(2), nullptr, 0.0f, 1.0f);
  ASSERT_EQ(ball->StartFollowingPath(7, 1.0f, 0.2f, 1), 1);
  ProcessPathFollowers();  // start fraction 1.0: ends at its first step
  EXPECT_EQ(PathFollowerList().count, 0);
  SetTrackLoader(nullptr);
}

TEST_F(ThingsTest, ScriptSnapshotHandsTheLivingOverAndBack) {
  auto* l = new (__FILE__, __LINE__) Handled(MapCoords::FromCell(10, 10), &living_);
  l->InitDisplay(l->position);
  Living* plain = Born(&living_, MapCoords::FromCell(20, 20));
  const MapCoords goal = MapCoords::FromCell(14, 12);
  ASSERT_EQ(l->WalkTo(goal, 3), 1);
  l->SetStateByte(2, 17);  // the remembered byte is not what a hand-over keeps
  l->values.words[0] = 7;

  // Hand-over: the route goes, the kind's state to come back to is kept;
  // the answer is the state-allowed query for the code (any of the kind's
  // three state queries: its own takes 10, the held state 24 always).
  EXPECT_EQ(l->ScriptHandOver(11), 0);
  EXPECT_EQ(l->ScriptHandOver(10), 1);
  EXPECT_EQ(l->ScriptHandOver(24), 1);
  ASSERT_NE(l->scriptReminder, nullptr);
  EXPECT_FALSE(l->IsWalking());
  EXPECT_EQ(l->scriptReminder->rememberedState, 42);
  EXPECT_EQ(l->scriptReminder->destination.x, goal.x);
  EXPECT_EQ(l->scriptReminder->values.words[0], 7u);
  EXPECT_EQ(l->scriptReminder->animation, kScriptRemindNoAnimation);
  l->PlayAnimation(9, true);
  EXPECT_EQ(l->scriptReminder->animation, 9);

  // The script moves it elsewhere and changes its values.
  l->destination = MapCoords::FromCell(30, 30);
  l->values.words[0] = 99;
  EXPECT_EQ(l->ScriptHandBack(0, 41), 1);  // not the remembered state
  EXPECT_EQ(l->ScriptHandBack(0, 42), kHandedBack);
  EXPECT_EQ(l->scriptReminder->rememberedState, 0);
  EXPECT_EQ(l->values.words[0], 7u);
  EXPECT_EQ(l->destination.x, goal.x);
  EXPECT_EQ(l->GetAnimState(), 42);
  EXPECT_TRUE(l->IsWalking());
  EXPECT_EQ(l->ScriptHandBack(0, 42), 1);  // handed back once only

  // Hand-over 2 remembers state 5; hand-back 2 walks on without restoring.
  EXPECT_EQ(l->ScriptHandOver2(24), 1);
  EXPECT_EQ(l->scriptReminder->rememberedState, kScriptRemindSecondKind);
  l->values.words[0] = 55;
  l->destination = MapCoords::FromCell(16, 16);
  EXPECT_EQ(l->ScriptHandBack2(0, kScriptRemindSecondKind), kHandedBack);
  EXPECT_EQ(l->values.words[0], 55u);
  EXPECT_EQ(l->destination.x, MapCoords::FromCell(16, 16).x);

  // A plain living is never handed back; standing at the origin goal it
  // records its own place, unless the remembered state keeps the origin.
  plain->destination = MapCoords();
  plain->SetStateByte(2, 3);
  plain->ScriptHandOver(24);
  ASSERT_NE(plain->scriptReminder, nullptr);
  EXPECT_EQ(plain->scriptReminder->destination.x, plain->position.x);
  EXPECT_EQ(plain->ScriptHandBack(0, 3), 1);
  EXPECT_EQ(plain->scriptReminder->rememberedState, 0);  // a plain kind comes back to 0
  l->comeBack = kScriptRemindKeepsOrigin;
  l->destination = MapCoords();
  l->ScriptHandOver(24);
  EXPECT_EQ(l->scriptReminder->destination.x, 0);
}

namespace {

// A flock and a reaction as the animals' and the reactions' code will answer.
class Herd final: public Animals {
 public:
  void FlockRemoveMember(GameThing* f, Living* l) override { dropped.push_back({f, l}); }
  MapCoords FlockPosition(GameThing*) override { return home; }
  Living* FlockLeader(GameThing*) override { return leader; }
  MapCoords FlockFreeSpot(GameThing*, Living*, const MapCoords& centre, float radius) override {
    MapCoords spot = centre;
    spot.x += static_cast<int32_t>(radius * spotShare * 6553.6f);  // along x, a share of the radius
    return spot;
  }
  MapCoords home = MapCoords::FromCell(100, 100);
  Living* leader = nullptr;
  float spotShare = 0.5f;
  std::vector<std::pair<GameThing*, Living*>> dropped;
};

// A reaction of kind 12 with a range of 30 whose duration is the kind's
// first base (no falloff).
class Watched final : public GameThing, public ReactionRecord {
 public:
  int32_t ReactionKind() override { return 12; }
  GameThing* ReactionObject() override { return nullptr; }
  float NearDistance() override { return 0.0f; }
  float Range() override { return 30.0f; }
  int IsActive() override { return active ? 1 : 0; }
  void AddParticipant(Living* l) override { participants.push_back(l); }
  void RemoveParticipant(Living* l) override { left.push_back(l); }
  void Lasting(int32_t turns) { ReactionKindRowOf(12).baseA1 = turns; }
  bool active = true;
  std::vector<Living*> participants;
  std::vector<Living*> left;
};

}  // namespace

TEST_F(ThingsTest, FlockKeepingStaysNearTheFlockAndItsLeader) {
  Herd herd;
  testsupport::Providers<FlockSystem> herdInstalled(&herd);
  GameThing flockA, flockB;
  Living* leader = Born(&living_, MapCoords::FromCell(100, 120));  // 200 units out
  EXPECT_EQ(leader->StayWithFlock(), 1) << "no flock";
  EXPECT_EQ(leader->SetLeashOwner(&flockA), nullptr);
  EXPECT_EQ(leader->SetLeashOwner(&flockB), &flockB);
  ASSERT_EQ(herd.dropped.size(), 1u);
  EXPECT_EQ(herd.dropped[0].first, &flockA);

  // The leader outside the first radius walks to a spot within it.
  herd.leader = leader;
  EXPECT_EQ(leader->StayWithFlock(), kStateWalkingOff);
  EXPECT_EQ(leader->GetAnimState(), kStateFlockWalk);
  EXPECT_LE(leader->destination.Distance(herd.home), 80.0f);

  struct Case {
    int32_t column;     // the member's cell column (row 100)
    int32_t leaderColumn;
    float spotShare;
    int32_t want;
  } cases[] = {
      {104, 120, 0.5f, 1},                 // inside the flock's first radius
      {118, 120, 0.5f, 0},                 // within 30 of its leader
      {130, 120, 0.5f, kStateWalkingOff},  // far from both: walks to the leader
      {120, 105, 10.0f, 0},  // the spot falls outside the first radius while the leader is inside: gives up
  };
  for (const Case& c : cases) {
    leader->MoveInMap(MapCoords::FromCell(100, static_cast<uint16_t>(c.leaderColumn)));
    herd.spotShare = c.spotShare;
    Living* member = Born(&living_, MapCoords::FromCell(100, static_cast<uint16_t>(c.column)));
    member->SetLeashOwner(&flockB);
    EXPECT_EQ(member->StayWithFlock(), c.want) << c.column;
    if (c.want == kStateWalkingOff) {
      EXPECT_LE(member->destination.Distance(leader->position), 30.0f);
    }
    member->Remove(true);
  }
  leader->Remove(true);
  // Leaving the game leaves the flock.
  EXPECT_EQ(herd.dropped.back().first, &flockB);
  herdInstalled.Restore();
}

TEST_F(ThingsTest, TheTurnsReactionCheckLeavesOrEndsAReaction) {
  Watched reaction;
  Living* l = Born(&living_, MapCoords::FromCell(50, 50));
  Living* seen = Born(&living_, MapCoords::FromCell(50, 51));
  data_->gameTurn = 1000;
  l->Remember(12, 950);
  auto react = [&] {
    l->currentReaction = &reaction;
    l->reactingTo = seen;
  };

  react();
  reaction.Lasting(60);  // 50 turns since: lasts on
  UpdateAllLivings();
  EXPECT_EQ(l->currentReaction, &reaction);
  reaction.Lasting(40);  // run out
  UpdateAllLivings();
  EXPECT_EQ(l->currentReaction, nullptr);
  EXPECT_EQ(l->reactingTo, nullptr);
  EXPECT_EQ(l->GetMemoryValue(12), 1000) << "leaving refreshes the kind's turn";

  react();
  reaction.active = false;  // the reaction is over: left, and its object with it
  UpdateAllLivings();
  EXPECT_EQ(l->currentReaction, nullptr);
  EXPECT_EQ(l->reactingTo, nullptr);
  EXPECT_EQ(reaction.left.size(), 2u);

  // Within range the living watches (state 30); beyond it steps to the range's edge.
  reaction.active = true;
  reaction.Lasting(100000);
  react();
  EXPECT_EQ(l->ReactionRangeCheck(), 1);
  EXPECT_EQ(l->GetAnimState(), Living::kStateReactionWatch);
  EXPECT_EQ(l->currentReaction, &reaction);
  seen->MoveInMap(MapCoords::FromCell(50, 60));  // 100 units away
  EXPECT_EQ(l->ReactionStepTowards(), 1);
  EXPECT_EQ(l->GetAnimState(), kStateReactionStep);
  EXPECT_NEAR(l->destination.Distance(seen->position), 30.0f, 0.5f);
  EXPECT_EQ(l->ReactionRangeCheck(), 1);
  EXPECT_EQ(l->currentReaction, nullptr) << "out of range: ended";

  react();
  seen->Remove(false);  // the object is gone
  UpdateAllLivings();
  EXPECT_EQ(l->currentReaction, nullptr);
  EXPECT_EQ(l->reactingTo, nullptr);
  EXPECT_EQ(l->ReactionRangeCheck(), 0) << "no object";
  ResetReactionKindRows();
}
