// A living's moves, animations, state-table handlers and free spot search;
// the rim points and sides of placed things.
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/mobile.h"
#include "game/world/things/objectqueries.h"
#include "tw3dlib/maths/vector.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// A kind that refuses some states and some spots to stand on.
class Picky final : public Living {
 public:
  using Living::Living;
  int AcceptsState(int32_t s) override { return s == 99 ? 0 : 1; }
  int CanStandHere(const MapCoords& at) override { return accepts(at) ? 1 : 0; }
  int32_t StateToComeBackTo() override { return 21; }
  bool (*accepts)(const MapCoords&) = [](const MapCoords&) { return true; };
};

Picky* Born(GLivingInfo* kind, const MapCoords& at) {
  auto* l = new (__FILE__, __LINE__) Picky(at, kind);
  l->InitDisplay(at);
  return l;
}

class Around final: public AnimationTableStandIn, public EnvironmentStandIn, public NoSound {
 public:
  int32_t AnimationLength(int32_t) override { return length; }
  bool GroundSurfaceHeight(Object*, const MapCoords&, float* out) override {
    *out = surface;
    return hasSurface;
  }
  void SoundTag(int32_t kind, const MapCoords& at) override { tags.emplace_back(kind, at); }
  int32_t length = 0;  // milliseconds
  float surface = 0.0f;
  bool hasSurface = false;
  std::vector<std::pair<int32_t, MapCoords>> tags;
};

}  // namespace

TEST_F(ThingsTest, StateHandlersCountDownAnimateDrownAndFollow) {
  Around around;
  testsupport::Providers<AnimationTable, EnvironmentSystem, GameSound> aroundInstalled(&around);
  Picky* l = Born(&living_, MapCoords::FromCell(50, 50));
  l->SetStateByte(1, 9);  // the arrival state
  l->SetStateByte(2, 4);  // the state to come back to

  // Countdown: the arrival state once it runs out.
  l->countdown = 2;
  EXPECT_EQ(l->CountdownStep(), 1);
  EXPECT_NE(l->GetAnimState(), 9);
  EXPECT_EQ(l->CountdownStep(), 1);
  EXPECT_EQ(l->GetAnimState(), 9);

  // Animation end: waits for one play (turns x 100 ms >= the length).
  around.length = 250;
  l->SetState(5);
  l->stateRecord[4] = 2;  // two turns in the state: 200 < 250
  EXPECT_EQ(l->AnimationEndStep(), 1);
  EXPECT_EQ(l->GetAnimState(), 5);
  l->stateRecord[4] = 3;
  EXPECT_EQ(l->AnimationEndStep(), 0);
  EXPECT_EQ(l->GetAnimState(), 9);

  // Standing animations: a refused state plays nothing; state 18 lasts 300 turns.
  EXPECT_EQ(l->TryPlayAnimation(99), 0);
  EXPECT_EQ(l->EnterState18(), 1);
  EXPECT_EQ(l->GetAnimState(), 18);
  EXPECT_EQ(l->countdown, 300);

  // Drowning: a protected living is stunned, any other dies; the count starts at 50 again.
  struct {
    bool isProtected;
    int32_t state;
    float life;
  } drowning[] = {{true, kStateLanded, 1.0f}, {false, kStateDead, 0.0f}};
  for (const auto& c : drowning) {
    Picky* d = Born(&living_, MapCoords::FromCell(60, 60));
    if (c.isProtected) d->mapFlags = static_cast<uint16_t>(d->mapFlags | kObjectProtected);
    d->countdown = 2;
    d->DrowningCountdown();
    EXPECT_EQ(d->countdown, 1);
    d->DrowningCountdown();
    EXPECT_EQ(d->countdown, 50);
    EXPECT_EQ(d->GetAnimState(), c.state);
    EXPECT_EQ(d->GetLife(), c.life);
    d->Remove(true);
  }

  // Following a thing that goes: the follow step names the kind's state to
  // come back to (not the remembered byte, 4); the target is dropped.
  Picky* followed = Born(&living_, MapCoords::FromCell(70, 70));
  ASSERT_TRUE(l->MoveToObject(followed, 6));
  EXPECT_EQ(l->target, followed);
  EXPECT_EQ(l->GetAnimState(), 6);
  followed->Remove(false);
  EXPECT_EQ(l->TargetStep(), 1);
  EXPECT_EQ(l->GetAnimState(), 21);
  EXPECT_EQ(l->target, nullptr);

  // An animal step does nothing while the thing is kept out of the map.
  l->WalkTo(MapCoords::FromCell(52, 50), 3);
  const MapCoords before = l->position;
  l->mapFlags = static_cast<uint16_t>(l->mapFlags | kObjectKeptOut);
  EXPECT_EQ(l->AnimalWalkStep(), 0);
  EXPECT_EQ(l->position.x, before.x);
  l->mapFlags = static_cast<uint16_t>(l->mapFlags & ~kObjectKeptOut);
  EXPECT_NE(l->AnimalWalkStep(), 0);
  EXPECT_NE(l->position.x, before.x);

  // On a ground object: the height above the ground follows its surface
  // while it reports one; else the ground object is forgotten.
  Picky* raft = Born(&living_, MapCoords::FromCell(52, 50));
  l->MoveAlongGroundObject(raft, MapCoords::FromCell(53, 50), 7);
  EXPECT_EQ(l->GetAnimState(), 3);
  around.hasSurface = true;
  around.surface = 2.5f;
  l->GroundStep();
  EXPECT_EQ(l->position.height, 2.5f);
  EXPECT_NE(l->mapFlags & kObjectOnGroundObject, 0);
  around.hasSurface = false;
  l->GroundStep();
  EXPECT_EQ(l->groundObject, nullptr);
  EXPECT_EQ(l->mapFlags & kObjectOnGroundObject, 0);

  // Moving with sound tags: leaving where it stood, arriving where it goes.
  const MapCoords from = l->position;
  const MapCoords to = MapCoords::FromCell(80, 81);
  l->MoveWithSoundTags(to);
  ASSERT_EQ(around.tags.size(), 2u);
  EXPECT_EQ(around.tags[0].first, 39);
  EXPECT_EQ(around.tags[0].second.x, from.x);
  EXPECT_EQ(around.tags[1].first, 38);
  EXPECT_EQ(l->position.x, to.x);
  EXPECT_EQ(map_->GetCellAt(80, 81)->mobileHead, l);
  aroundInstalled.Restore();
}

TEST_F(ThingsTest, AcceptFiltersAndStateQueries) {
  Picky* l = Born(&living_, MapCoords::FromCell(50, 50));
  struct {
    int32_t state;
    int first, second;  // StateAllowed passes only 24
  } cases[] = {{10, 1, 0}, {11, 1, 1}, {16, 1, 1}, {24, 1, 1}, {3, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(l->AcceptStateFilter(c.state), c.first) << c.state;
    EXPECT_EQ(l->AcceptStateFilter2(c.state), c.second) << c.state;
  }
  for (int32_t s : {12, 13, 17, 18}) {
    l->SetState(s);
    EXPECT_EQ(l->IsInStateRange(), s >= 13 && s <= 17 ? 1 : 0) << s;
  }
  l->SetState(1);
  EXPECT_EQ(l->IsInStateOne(), 1);
  EXPECT_EQ(l->IsNotDying(), 1);
  EXPECT_FALSE(l->IsInGroup());
  MapCoords place;
  EXPECT_FALSE(l->IsPosInGroupArea(l->position, &place));
  // Without a footpath the path ends at the walk's target.
  l->WalkTo(MapCoords::FromCell(55, 57), 3);
  EXPECT_EQ(l->PathEndPoint().x, MapCoords::FromCell(55, 57).x);
  EXPECT_EQ(l->ClearTarget(), 1);
  EXPECT_EQ(l->target, nullptr);
  l->Kill();
  EXPECT_EQ(l->IsNotDying(), 0);
}

TEST_F(ThingsTest, FreeSpotsAreDrawnNearTheCentreWhereTheKindMayStand) {
  Picky* l = Born(&living_, MapCoords::FromCell(200, 200));
  const MapCoords centre = MapCoords::FromCell(210, 210);
  // Anywhere: the first drawn point, between the two distances.
  for (int i = 0; i < 20; ++i) {
    const MapCoords spot = l->FindFreeSpot(centre, 5.0f, 30.0f);
    const float d = MapDistance(centre, spot);
    EXPECT_GE(d, 4.9f);
    EXPECT_LT(d, 30.1f);
  }
  // Only the rows past the centre's next: the spiral (two cells each way
  // of a point drawn within one cell) always walks there.
  l->accepts = [](const MapCoords& at) { return at.CellRow() >= 211; };
  for (int i = 0; i < 20; ++i) EXPECT_GE(l->FindFreeSpot(centre, 0.0f, 10.0f).CellRow(), 211);
  // Only the centre: the centre.
  l->accepts = [](const MapCoords& at) { return at.CellRow() == 210 && at.CellColumn() == 210; };
  const MapCoords only = l->FindFreeSpot(centre, 40.0f, 50.0f);
  EXPECT_EQ(only.x, centre.x);
  EXPECT_EQ(only.z, centre.z);
  // Nowhere: 10 units ahead of the living.
  l->accepts = [](const MapCoords&) { return false; };
  const MapCoords ahead = l->FindFreeSpot(centre, 0.0f, 20.0f);
  EXPECT_NEAR(MapDistance(l->position, ahead), 10.0f, 0.01f);
  // The same draws give the same spots on every machine.
  l->accepts = [](const MapCoords&) { return true; };
  const uint32_t seed = data_->syncSeed;
  const MapCoords a = l->FindFreeSpot(centre, 0.0f, 20.0f);
  data_->syncSeed = seed;
  const MapCoords b = l->FindFreeSpot(centre, 0.0f, 20.0f);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(ThingsTest, MovingToAnAbodeFromItsDoorGoesStraightOn) {
  Picky* l = Born(&living_, MapCoords::FromCell(30, 30));
  Picky* home = Born(&living_, MapCoords::FromCell(30, 30));
  const MapCoords inside = MapCoords::FromCell(31, 33);
  ASSERT_EQ(l->MoveToAbode(home, inside, 12), 1);
  EXPECT_EQ(l->GetAnimState(), 12);
  EXPECT_EQ(l->movementState, kHugRoute);
  EXPECT_EQ(l->destination.x, inside.x);
}

TEST_F(ThingsTest, RimPointsTouchingAndSides) {
  Picky* a = Born(&living_, MapCoords::FromCell(100, 100));
  Picky* b = Born(&living_, MapCoords::FromCell(110, 100));  // 100 units east
  const float ra = a->GetCollisionRadius();
  const float rb = b->GetCollisionRadius();
  ASSERT_GT(ra, 0.0f);
  MapCoords rim;
  a->GetEdgePointTowardLiving(&rim, b);
  EXPECT_NEAR(MapDistance(a->position, rim), ra + rb, 0.01f);
  EXPECT_GT(rim.x, a->position.x);
  EXPECT_NEAR(MapDistance(a->position, a->GetEdgePointTowardPosition(b->position)), ra, 0.01f);
  EXPECT_NEAR(MapDistance(a->position, a->GetEdgePointAtAngle(1.0f, 3.0f)), ra + 3.0f, 0.01f);
  TW3DVector world;
  a->GetEdgePointTowardObject(&world, b);
  EXPECT_NEAR(world.x - static_cast<float>(a->position.x) * (10.0f / 65536.0f), ra + rb, 0.01f);

  EXPECT_EQ(a->IsTouchingPoint(rim), 0);
  EXPECT_EQ(a->IsTouchingPoint(a->GetEdgePointTowardPosition(b->position)), 1);
  // No players: nobody is an ally; a removed thing opposes nothing.
  EXPECT_EQ(a->IsAlliedWith(b), 0);
  EXPECT_EQ(a->IsOpposedTo(b), 1);
  b->Remove(false);
  EXPECT_EQ(b->IsOpposedTo(a), 0);
  EXPECT_TRUE(!IsBuildingOrWorshipSite(a));
}

namespace {
class Flocks final: public Animals {
 public:
  void FlockRemoveMember(GameThing* f, Living* l) override { dropped.emplace_back(f, l); }
  std::vector<std::pair<GameThing*, Living*>> dropped;
};
}  // namespace

TEST_F(ThingsTest, ADeadBodyLeavesItsFlock) {
  Flocks flocks;
  testsupport::Providers<FlockSystem> flocksInstalled(&flocks);
  GameThing herd;
  Picky* l = Born(&living_, MapCoords::FromCell(40, 40));
  l->SetLeashOwner(&herd);
  ASSERT_EQ(l->Kill(), 1);
  EXPECT_EQ(l->DeadBodyTurn(), 1);
  EXPECT_EQ(l->flock, nullptr);
  ASSERT_EQ(flocks.dropped.size(), 1u);
  EXPECT_EQ(flocks.dropped[0].first, &herd);
  EXPECT_EQ(flocks.dropped[0].second, l);
  flocksInstalled.Restore();
}

namespace {
// A kind with its own animations: state 6 plays 7; state 5 has none and
// plays `next` after it (none when -1); the kind's current one is `current`.
class Animated final : public Living {
 public:
  using Living::Living;
  int32_t AnimationFor(int32_t s) override { return s == 6 ? 7 : -1; }
  int32_t NextAnimationFor(int32_t s) override { return s == 5 ? next : -1; }
  int32_t CurrentAnimation() override { return current; }
  int32_t current = 3;
  int32_t next = -1;
};
}  // namespace

TEST_F(ThingsTest, AStateWithoutItsOwnAnimationShowsTheKindsCurrentOneFromTheStart) {
  auto* l = new (__FILE__, __LINE__) Animated(MapCoords::FromCell(20, 20), &living_);
  l->InitDisplay(l->position);
  ASSERT_NE(l->display, nullptr);
  l->ReminderHandler();
  ASSERT_NE(l->scriptReminder, nullptr);
  EXPECT_EQ(l->SetState(6), 1);
  EXPECT_EQ(l->display->animation, 7);
  EXPECT_EQ(l->display->animationFrame, 0);
  l->display->animationFrame = 12;
  EXPECT_EQ(l->SetState(5), 1);  // the kind's current animation, restarted
  EXPECT_EQ(l->display->animation, 3);
  EXPECT_EQ(l->display->animationFrame, 0);
  EXPECT_EQ(l->scriptReminder->animation, 3);
  l->display->animationFrame = 12;
  EXPECT_EQ(l->SetState(5), 1);  // already shown: it plays on
  EXPECT_EQ(l->display->animationFrame, 12);
  l->next = 9;
  EXPECT_EQ(l->SetState(5), 1);  // then what the state plays next
  EXPECT_EQ(l->display->animation, 9);
  EXPECT_EQ(l->display->animationFrame, 0);
  EXPECT_EQ(l->scriptReminder->animation, 9);
}
