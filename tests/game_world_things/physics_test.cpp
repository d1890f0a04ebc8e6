// Throwing, dropping and landing things: the physics records' rules (one
// flight at a time, the speed limit, falling out of the world, one sound a
// colliding pair, where a resting thing's flight goes in the array, which
// resting bodies meet, what a body travelled), a gentle put that rests at
// once, a throw that flies and lands back in the map, a flight that goes on
// after a save, and the delivery sounds.
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/player/player.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/temp_dir.h"

namespace {

// What the throws told the rest of the game.
class Recorder : public NoSound, public ReactionRecordsStandIn, public CreatureStandIn, public NoHelp {
 public:
  // The hook runs after the impact is recorded and inside the physics call that reported it, which
  // lets a test start a flight while the update is still walking the records.
  void PlayImpact(Object* flying, int32_t severity, int32_t a, int32_t b, bool) override {
    impacts.push_back({flying, severity, a, b});
    if (onImpact) onImpact();
  }
  std::function<void()> onImpact;
  // Packs bank and sample into one number, 1156 being bank 1, sample 156. The two stay distinct as
  // long as sample numbers are below 1000.
  void PlaySampleAtThing(int32_t bank, int32_t sample, Object*) override { samples.push_back(bank * 1000 + sample); }
  // Answers null, so no reaction is ever attached and a repeated one would show up as a second
  // entry in reactions.
  GameThing* CreateReaction(GameThing*, int32_t kind, GPlayer*) override {
    reactions.push_back(kind);
    return nullptr;
  }
  void NoticeAction(GPlayer*, PhysicsThrower*, int32_t action, Object*) override { actions.push_back(action); }
  void CountHandRelease(GPlayer* player) override { releases.push_back(player); }
  void ObjectLandedGuidance(GPlayer* thrower, int32_t kind) override { landings.push_back({thrower, kind}); }
  std::vector<GPlayer*> releases;
  std::vector<std::pair<GPlayer*, int32_t>> landings;
  struct Impact {
    Object* flying;
    int32_t severity, a, b;
  };
  std::vector<Impact> impacts;
  std::vector<int32_t> samples, reactions, actions;
};

// Food on a pile: resource kind 1.
class FoodPile : public MobileObject {
 public:
  using MobileObject::MobileObject;
  int32_t GetResourceKind() override { return 1; }
  float GetResourceAmount() override { return 5.0f; }
};

class PhysicsTest : public ThingsTest {
 protected:
  // The landscape and the physics constants are in place before any test makes a thing, since
  // bodies need both from their first update.
  void SetUp() override {
    ThingsTest::SetUp();
    high_.height = 10.0f;
    SetLandscapeQuery(&high_);
    SetPhysicsConstants(DefaultPhysicsConstants());
    recorderInstalled_.emplace(&recorder_);
  }
  // The record count is checked after the base teardown, so a record that goes together with its
  // thing is not held against the test, while one left over fails the test that left it.
  void TearDown() override {
    recorderInstalled_.reset();
    ThingsTest::TearDown();
    ClearPhysicsConstants();
    EXPECT_EQ(PhysicsObject::Count(), 0);
  }
  MobileObject* Crate(uint16_t row, uint16_t column) {
    return MobileObject::Create(MapCoords::FromCell(row, column), Info(2), nullptr, 0.0f, 1.0f);
  }
  // A stone lying on the fixed lists: a mobile static of static kind 2.
  MobileStatic* Rock(uint16_t row, uint16_t column) {
    // Rewrites entry 9 of the shared table in place. The values are the same on every call, so a
    // second rock does not change the first one's kind.
    GMobileStaticInfo* record = &MobileStaticInfoTable()[9];
    record->SetObjectType(28);
    record->own.SetI32(4, 2);
    return MobileStatic::Create(MapCoords::FromCell(row, column), record, nullptr, 0, 0.0f, 1.0f);
  }
  // The throw itself hands back no record, so it is looked up by thing; null means no flight
  // started. Call PlaceHand first, because the hand keeps whatever place it was last given.
  PhysicsObject* Throw(Object* thing, float vx, float vy, float vz) {
    hand_.velocity[0] = vx;
    hand_.velocity[1] = vy;
    hand_.velocity[2] = vz;
    thing->ApplyThrowImpact(&hand_, 1);
    return PhysicsObject::FindForObject(thing);
  }
  // Runs updates until the thing has no record or the limit passes.
  int32_t RunUntilLanded(Object* thing, int32_t limit) {
    // The record is looked up anew each turn because an update may drop it. An answer equal to the
    // limit means the flight did not end; a thing removed from the world also ends the loop, so
    // callers check IsInMap as well.
    int32_t turns = 0;
    for (; turns < limit && PhysicsObject::FindForObject(thing) != nullptr; ++turns) PhysicsObject::UpdateAll();
    return turns;
  }
  // Puts the hand straight above the thing: x and z are the thing's own world position and only y
  // is raised.
  void PlaceHand(Object* thing, float above) {
    TW3DVector at;
    thing->position.ToWorld(&at);
    hand_.displayPosition[0] = at.x;
    hand_.displayPosition[1] = at.y + above;
    hand_.displayPosition[2] = at.z;
  }
  HighLand high_;
  Recorder recorder_;
  std::optional<testsupport::Providers<GameSound, ReactionSystem, CreatureSystem, HelpSystem>> recorderInstalled_;
  HandThrowRecord hand_;
};

TEST_F(PhysicsTest, ASecondThrowWhileFlyingAnswersNull) {
  MobileObject* crate = Crate(100, 100);
  PlaceHand(crate, 20.0f);
  PhysicsObject* record = Throw(crate, 10.0f, 5.0f, 0.0f);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(crate->mapFlags & kMapFlagInFlight, 0);
  EXPECT_EQ(crate->IsInMap(), 0);
  EXPECT_EQ(recorder_.reactions, std::vector<int32_t>({9})) << "a flying thing raises reaction 9";
  const float release[3] = {0.0f, 30.0f, 0.0f};
  ReleaseRecord again;
  again.velocity = release;
  again.thrower = &hand_;
  // Both ways in are tried, the thing's own Drop and the direct Start, since each must refuse a
  // thing that already has a flight.
  EXPECT_EQ(crate->Drop(again), nullptr);
  EXPECT_EQ(PhysicsObject::Start(crate, TW3DVector{0.0f, 30.0f, 0.0f}, TW3DVector{}, nullptr, nullptr), nullptr);
  EXPECT_EQ(PhysicsObject::Count(), 1);
  EXPECT_FLOAT_EQ(record->body.velocity.x, 10.0f) << "the first flight goes on";
  // Asks only for at least one update; a crate still flying after 400 would be caught by the two
  // checks that follow.
  EXPECT_GT(RunUntilLanded(crate, 400), 0);
  EXPECT_EQ(crate->mapFlags & kMapFlagInFlight, 0);
  EXPECT_NE(crate->IsInMap(), 0) << "landed back in the map";
}

TEST_F(PhysicsTest, SpeedsAreClampedTo124) {
  struct Case {
    TW3DVector velocity;
    float speed;
  };
  // The second velocity has length 130 though neither part exceeds 124, so the limit must apply to
  // the length and not to each axis. The third, of length 50, must come through unchanged.
  const Case cases[] = {{{200.0f, 0.0f, 0.0f}, 124.0f}, {{0.0f, 120.0f, 50.0f}, 124.0f}, {{30.0f, 40.0f, 0.0f}, 50.0f}};
  for (const Case& c : cases) {
    MobileObject* crate = Crate(100, 100);
    // Start is called directly here, so the test itself takes the crate off the map and marks it
    // in flight, the state a thrown thing is in.
    crate->RemoveFromMap();
    crate->mapFlags |= kMapFlagInFlight;
    PhysicsObject* record = PhysicsObject::Start(crate, c.velocity, TW3DVector{}, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    const TW3DVector& v = record->body.velocity;
    EXPECT_NEAR(std::sqrt(v.Dot(v)), c.speed, 1e-4f);
    // Stopping with these arguments puts the crate back in the map, which also ends its flight
    // before the next case makes another crate.
    EXPECT_NE(PhysicsObject::StopForObject(crate, 1, 1), nullptr);
    EXPECT_NE(crate->IsInMap(), 0);
  }
}

TEST_F(PhysicsTest, ABodyBelowFourRadiiIsRemoved) {
  MobileObject* crate = Crate(100, 100);
  PlaceHand(crate, 20.0f);
  PhysicsObject* record = Throw(crate, 0.0f, -5.0f, 0.0f);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(crate->IsSinkingInFlight(), 0) << "above the ground";
  // Element 10 of the world matrix is the body's height. A radius of 0.5 would put it at -3, one
  // unit past the limit of -2.
  record->body.world.m[10] = -4.0f * record->body.radius - 1.0f;
  EXPECT_EQ(crate->IsSinkingInFlight(), 1);
  // Removal takes two updates: the first removes the thing and leaves a record with a null object,
  // the second drops that empty record.
  PhysicsObject::UpdateAll();
  EXPECT_EQ(record->object, nullptr) << "the thing was removed";
  PhysicsObject::UpdateAll();
  EXPECT_EQ(PhysicsObject::Count(), 0);
}

TEST_F(PhysicsTest, APairCollidingTwiceWithinTwoTurnsSoundsOnce) {
  MobileObject* a = Crate(100, 100);
  MobileObject* b = Crate(100, 102);
  // Resting records (an update drops them; they are made again as needed).
  auto recordOf = [](Object* thing) {
    PhysicsObject* r = PhysicsObject::FindForObject(thing);
    return r != nullptr ? r : PhysicsObject::StartForObject(thing);
  };
  TW3DVector at;
  a->position.ToWorld(&at);
  PhysicsObject::ImpactEffects(recordOf(a), at, b, 2);
  // The pair is remembered without regard to order, so swapping the two things must not count as a
  // new collision.
  PhysicsObject::ImpactEffects(recordOf(b), at, a, 2);  // the same pair, either order
  PhysicsObject::UpdateAll();
  // One update later the pair is still remembered. This silent attempt does not renew the memory
  // either, or the count after the next update would not be 0.
  PhysicsObject::ImpactEffects(recordOf(a), at, b, 2);
  EXPECT_EQ(recorder_.impacts.size(), 1u);
  PhysicsObject::UpdateAll();
  EXPECT_EQ(PhysicsObject::RecentImpactCount(), 0) << "two turns later the pair is forgotten";
  PhysicsObject::ImpactEffects(recordOf(a), at, b, 2);
  EXPECT_EQ(recorder_.impacts.size(), 2u);
  // Sounds by material: a crate (0) on a crate (0), severity 2.
  EXPECT_EQ(recorder_.impacts[0].a, ImpactSoundA(0));
  EXPECT_EQ(recorder_.impacts[0].b, ImpactSoundB(0));
  EXPECT_EQ(recorder_.impacts[0].severity, 2);
  PhysicsObject::ClearAll();
}

TEST_F(PhysicsTest, ARestingThingsFlightOutsideTheUpdateLeavesItsPlaceForTheEnd) {
  // Its resting record goes (the last moving into its place) and the flight
  // is appended; a full array first grows by 16.
  struct Case {
    int32_t resting;
    int32_t capacity;
  };
  // With 16 resting records the array is full, and it grows to 32 although the count ends at 16
  // again: room is made before the old record goes. With 3 there is room and it stays at 16.
  for (const Case& c : {Case{16, 32}, Case{3, 16}}) {
    SCOPED_TRACE(c.resting);
    std::vector<MobileObject*> crates;
    for (int32_t i = 0; i < c.resting; ++i) {
      // Three rows apart, so that neighbouring crates do not touch one another.
      crates.push_back(Crate(static_cast<uint16_t>(50 + 3 * i), 60));
      ASSERT_NE(PhysicsObject::StartForObject(crates.back()), nullptr);
    }
    // Holds for the second case too, which shows that ClearAll also gives up the capacity the
    // first case had grown to.
    ASSERT_EQ(PhysicsObject::Capacity(), 16);
    PhysicsObject* flight =
        PhysicsObject::Start(crates[0], TW3DVector{1.0f, 2.0f, 3.0f}, TW3DVector{0.0f, 0.0f, 0.0f}, nullptr, nullptr);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(PhysicsObject::Count(), c.resting);
    EXPECT_EQ(PhysicsObject::Capacity(), c.capacity);
    EXPECT_EQ(PhysicsObject::At(c.resting - 1), flight);
    EXPECT_EQ(flight->object, crates[0]);
    EXPECT_EQ(flight->body.resting, 0);
    // With three crates the order 0, 1, 2 becomes 2, 1 when the first record goes, and then 2, 1,
    // 0 once the flight is appended.
    EXPECT_EQ(PhysicsObject::At(0)->object, crates.back());
    PhysicsObject::ClearAll();
    // The next case uses the same cells again, so these crates must be gone by then.
    for (MobileObject* crate : crates) crate->Remove(true);
  }
  // A record that goes is no longer anyone's collided record.
  MobileObject* a = Crate(80, 80);
  MobileObject* b = Crate(90, 80);
  PhysicsObject* ra = PhysicsObject::StartForObject(a);
  ra->collided = PhysicsObject::StartForObject(b);
  ASSERT_NE(PhysicsObject::StopForObject(b, 0, 0), nullptr);
  // Looked up again instead of read through ra, because a record that goes can move another into
  // its place.
  EXPECT_EQ(PhysicsObject::FindForObject(a)->collided, nullptr);
  PhysicsObject::ClearAll();
}

TEST_F(PhysicsTest, ARestingThingsFlightDuringTheUpdateKeepsItsRecordsPlace) {
  // The impact of a thrown rock starts a resting crate's flight while the
  // update walks the array: the crate's record is made afresh where it is.
  MobileObject* resting = Crate(100, 100);
  PhysicsObject* restingRecord = PhysicsObject::StartForObject(resting);
  // Without this flag an update would drop the resting record, and there would be no place left to
  // keep by the time the rock lands.
  restingRecord->flags |= kPhysicsKeepsAwake;
  // Far from the crate, so the impact that fires the hook is the rock's own and does not involve
  // the crate.
  MobileStatic* rock = Rock(200, 200);
  PlaceHand(rock, 10.0f);
  ASSERT_NE(Throw(rock, 8.0f, 6.0f, 0.0f), nullptr);
  PhysicsObject* started = nullptr;
  int32_t countThen = -1;
  recorder_.onImpact = [&] {
    // Acts on the first impact only, and only while the update is running; outside it Start would
    // append the flight at the end instead.
    if (started != nullptr || !PhysicsObject::UpdateRunning()) return;
    started = PhysicsObject::Start(resting, TW3DVector{0.0f, 5.0f, 0.0f}, TW3DVector{0.0f, 0.0f, 0.0f}, nullptr,
                                   nullptr);
    // Taken inside the hook, before the rest of the update can drop anything. Two means the crate
    // and the rock, with no extra record for the new flight.
    countThen = PhysicsObject::Count();
  };
  for (int32_t turn = 0; turn < 400 && started == nullptr; ++turn) PhysicsObject::UpdateAll();
  // The hook refers to locals of this test while the recorder belongs to the fixture, so it is
  // taken off before they go out of scope.
  recorder_.onImpact = nullptr;
  ASSERT_NE(started, nullptr) << "the rock never hit the ground";
  EXPECT_EQ(started, restingRecord);
  EXPECT_EQ(PhysicsObject::At(0), restingRecord);
  EXPECT_EQ(countThen, 2);
  EXPECT_EQ(started->body.resting, 0);
  PhysicsObject::ClearAll();
}

TEST_F(PhysicsTest, TwoRestingBodiesMeetOnlyWhenOneWasStoppedByTheLandscape) {
  // Two resting crates, the second's box half inside the first's; kept
  // awake, they step every update.
  MobileObject* a = Crate(100, 100);
  MobileObject* b = Crate(100, 100);
  const float half = MeshListEntry(a->GetMeshIndex()).halfExtent[0];
  // Map positions count 6553.6 to a world unit. With a half extent of 0.5 the shift is 0.6 units,
  // or 3932 map steps after truncation; boxes 1.0 wide then overlap by 0.4.
  b->position.x += static_cast<int32_t>(1.2f * half * 6553.6f);
  b->position.height = a->position.height;
  PhysicsObject* ra = PhysicsObject::StartForObject(a);
  PhysicsObject* rb = PhysicsObject::StartForObject(b);
  // The body is placed directly as well, so the overlap does not depend on the rounding of the map
  // position.
  rb->body.SetPosition(TW3DVector{ra->body.Position().x + 1.2f * half, ra->body.Position().y, ra->body.Position().z});
  for (PhysicsObject* r : {ra, rb}) r->flags |= kPhysicsKeepsAwake;
  PhysicsObject::UpdateAll();
  EXPECT_EQ(ra->body.contactCount + rb->body.contactCount, 0) << "neither was stopped by the ground";
  // Marking one of the two is enough. Nothing else changes between the two updates, so the
  // contacts that now appear come from this alone.
  ra->body.stoppedByLandscape = 1;
  PhysicsObject::UpdateAll();
  EXPECT_GT(ra->body.contactCount + rb->body.contactCount, 0);
  EXPECT_EQ(ra->body.resting + rb->body.resting, 2) << "meeting does not wake them";
  PhysicsObject::ClearAll();
}

TEST_F(PhysicsTest, OnlyTheStepsThatMoveABodyCountInWhatItTravelled) {
  MobileObject* still = Crate(100, 100);
  MobileObject* moving = Crate(120, 100);
  PlaceHand(still, 20.0f);
  PhysicsObject* stuck = Throw(still, 10.0f, 0.0f, 0.0f);
  PlaceHand(moving, 20.0f);
  PhysicsObject* flying = Throw(moving, 10.0f, 0.0f, 0.0f);
  ASSERT_NE(stuck, nullptr);
  ASSERT_NE(flying, nullptr);
  // Velocity and movement are split on purpose: a displacement worked out from the velocity would
  // not be zero here, one taken from the steps made is.
  stuck->body.dynamic = 0;  // never integrated: it keeps its velocity but does not move
  PhysicsObject::UpdateAll();
  EXPECT_EQ(stuck->displacement.Dot(stuck->displacement), 0.0f);
  EXPECT_EQ(stuck->impactSpeed, 0.0f);
  EXPECT_GT(flying->displacement.Dot(flying->displacement), 0.0f);
  // Without movement there is no impact speed, and so no impact may be reported for this crate
  // either.
  for (const Recorder::Impact& i : recorder_.impacts) EXPECT_NE(i.flying, still);
  PhysicsObject::ClearAll();
}

TEST_F(PhysicsTest, ImpactTablesAndSilentMaterials) {
  const int32_t a[] = {21, 24, 20, 20, 20, 20, 20, 19, 19, 19, 19, 20, 25, 22, 22, 22, 22,
                       22, 30, 25, 35, 31, 24, 23, 24, 25, 25, 21, 21, 21, 33, 34, 42};
  // Up to material 19 each entry is 10 below its counterpart in the first table, but material 20
  // pairs 35 with 23 and material 27 pairs 21 with 16. The second table therefore cannot be
  // computed from the first.
  const int32_t b[] = {11, 14, 10, 10, 10, 10, 10, 9,  9,  9,  9,  10, 15, 12, 12, 12, 12,
                       12, 20, 15, 23, 19, 14, 13, 14, 15, 15, 16, 18, 17, 21, 22, 24};
  // Material 32 is included: both tables have 33 entries.
  for (int32_t m = 0; m <= 32; ++m) {
    EXPECT_EQ(ImpactSoundA(m), a[m]) << m;
    EXPECT_EQ(ImpactSoundB(m), b[m]) << m;
  }
}

TEST_F(PhysicsTest, AGentlePutOfARockRestsAtOnce) {
  MobileStatic* rock = Rock(200, 200);
  ASSERT_NE(rock, nullptr);
  PlaceHand(rock, 1.0f);
  hand_.velocity[0] = 0.5f;
  // Called directly because Throw passes 1 as the second argument, and a put needs 0. The hand is
  // one unit up and moving at 0.5, slow and low enough to skip the flight.
  rock->ApplyThrowImpact(&hand_, 0);
  EXPECT_EQ(PhysicsObject::FindForObject(rock), nullptr) << "no flight";
  EXPECT_EQ(rock->mapFlags & kMapFlagInFlight, 0);
  EXPECT_NE(rock->IsInMap(), 0);
  EXPECT_TRUE(recorder_.reactions.empty());
}

TEST_F(PhysicsTest, AGentlePutOverDeepWaterSinks) {
  // Water covers 11 by 11 cells around the rock's own, so its surroundings are water as well. The
  // put is otherwise like the one on dry land, where no record is made and no reaction raised.
  for (uint32_t r = 195; r <= 205; ++r)
    for (uint32_t c = 195; c <= 205; ++c) high_.water.insert({r, c});
  MobileStatic* rock = Rock(200, 200);
  ASSERT_NE(rock, nullptr);
  PlaceHand(rock, 1.0f);
  rock->ApplyThrowImpact(&hand_, 0);
  EXPECT_NE(PhysicsObject::FindForObject(rock), nullptr) << "it flies (sinks)";
  EXPECT_EQ(recorder_.reactions, std::vector<int32_t>({9}));
}

TEST_F(PhysicsTest, AThrownRockFliesLandsAndIsNoticed) {
  MobileStatic* rock = Rock(200, 200);
  ASSERT_NE(rock, nullptr);
  GPlayer thrower;
  hand_.player = &thrower;
  PlaceHand(rock, 10.0f);
  PhysicsObject* record = Throw(rock, 8.0f, 6.0f, 0.0f);
  ASSERT_NE(record, nullptr);
  // The throw must be the first action noticed; action 15, looked for further down, may come
  // anywhere in the list.
  EXPECT_EQ(recorder_.actions.front(), 41) << "the creature notices the throw";
  EXPECT_EQ(recorder_.releases, std::vector<GPlayer*>{hand_.player}) << "the help profile counts the release";
  const int32_t turns = RunUntilLanded(rock, 400);
  EXPECT_LT(turns, 400);
  EXPECT_EQ(rock->mapFlags & kMapFlagInFlight, 0);
  EXPECT_NE(rock->IsInMap(), 0);
  // The hand's velocity had no z part and a positive x, so a larger map x shows that it moved the
  // way it was thrown.
  EXPECT_GT(rock->position.x, MapCoords::FromCell(200, 200).x) << "it flew along +x";
  // The mesh's box is centred on its origin: the origin rests half its height up.
  EXPECT_NEAR(rock->position.height, MeshListEntry(rock->GetMeshIndex()).halfExtent[1], 0.1f)
      << "it lies on the ground";
  EXPECT_FALSE(recorder_.impacts.empty()) << "it hit the ground";
  EXPECT_NE(std::find(recorder_.actions.begin(), recorder_.actions.end(), 15), recorder_.actions.end());
  const std::vector<std::pair<GPlayer*, int32_t>> landed{{hand_.player, kLandingGround}};
  EXPECT_EQ(recorder_.landings, landed) << "the thrower's guidance hears where it came down";
  // The thrower is a local of this test but the hand belongs to the fixture and outlives it, so
  // the pointer is cleared before the player goes.
  hand_.player = nullptr;
}

// Saves a thing and loads it into a fresh one (its flight state, if any,
// goes to the table the post-load step reads).
MobileObject* SaveAndLoad(MobileObject* thing, const std::string& path) {
  {
    // The block ends the writing file's life before the same path is opened again for reading.
    // Mode 0 is used for saving and 2 for loading, each followed by its Begin call before any data
    // moves.
    GameOSFile file;
    if (file.Open(path.c_str(), 0) != TW_OK) return nullptr;
    GameOSFile::BeginSave();
    if (thing->Save(&file) != 1) return nullptr;
    file.Close();
  }
  auto* loaded = new (__FILE__, __LINE__) MobileObject();
  GameOSFile file;
  if (file.Open(path.c_str(), 2) != TW_OK) return nullptr;
  GameOSFile::BeginLoad();
  int32_t type = 0, index = 0;
  // The save puts the type and index ahead of the thing's own data. They are read and dropped here
  // because the class is already known, and Load must start right after them.
  file.Load4(&type);
  file.Load4(&index);
  const int ok = loaded->Load(&file);
  file.Close();
  return ok == 1 ? loaded : nullptr;
}

TEST_F(PhysicsTest, AFlightSavedInTheAirGoesOnAfterLoading) {
  testsupport::TempDir tmp("veldmark-flight");
  MobileObject* crate = Crate(100, 100);
  PlaceHand(crate, 30.0f);
  PhysicsObject* record = Throw(crate, 3.0f, 2.0f, 0.0f);
  ASSERT_NE(record, nullptr);
  // Three different values, one of them negative, so that a swapped or lost component shows after
  // the load.
  record->body.angularMomentum.Set(0.5f, -0.25f, 2.0f);
  PhysicsObject::UpdateAll();
  // Copies, not references: the record they come from is gone before they are compared.
  const TW3DMatrix world = record->body.world;
  const TW3DVector velocity = record->body.velocity;
  const TW3DVector spin = record->body.angularMomentum;
  MobileObject* loaded = SaveAndLoad(crate, (tmp.Path() / "flight.sav").string());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(SavedFlightStateCount(), 1);
  // The original goes before the post-load step, so the flight found afterwards can only be the
  // loaded crate's.
  PhysicsObject::StopForObject(crate, 0, 0);
  crate->Remove(true);
  loaded->AfterLoad();
  EXPECT_EQ(SavedFlightStateCount(), 0) << "its state was taken";
  PhysicsObject* again = PhysicsObject::FindForObject(loaded);
  ASSERT_NE(again, nullptr) << "the flight goes on";
  EXPECT_NE(loaded->mapFlags & kMapFlagInFlight, 0);
  EXPECT_EQ(loaded->IsInMap(), 0);
  // Compared exactly, without tolerance: a flight that came back slightly changed would drift away
  // from the one that was saved.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(again->body.world.m[i], world.m[i]) << i;
  EXPECT_EQ(again->body.velocity.x, velocity.x);
  EXPECT_EQ(again->body.velocity.y, velocity.y);
  EXPECT_EQ(again->body.velocity.z, velocity.z);
  EXPECT_EQ(again->body.angularMomentum.x, spin.x);
  EXPECT_EQ(again->body.angularMomentum.y, spin.y);
  EXPECT_EQ(again->body.angularMomentum.z, spin.z);
  // Started as any flight is: its first draw option off until it lands.
  ASSERT_NE(loaded->display, nullptr);
  EXPECT_FALSE(loaded->display->drawOptions[0]);
  EXPECT_NE(again->flags & kPhysicsOption1Off, 0u);
  // The one entry is from the original throw.
  EXPECT_EQ(recorder_.reactions.size(), 1u) << "the load raises no new flying reaction";
  EXPECT_LT(RunUntilLanded(loaded, 400), 400);
  EXPECT_NE(loaded->IsInMap(), 0);
  EXPECT_TRUE(loaded->display->drawOptions[0]) << "landing switches it on again";
}

// A flight's record is game state (saved and hashed): two things thrown
// alike get alike records whatever their displays show, so a display made
// afresh by a load (or none at all, headless) changes nothing a machine
// shares. The display alone remembers which options it switches on again.
TEST_F(PhysicsTest, AFlightsRecordTakesNothingFromTheThingsDisplay) {
  struct Case {
    const char* name;
    bool withDisplay;
    bool optionsOn;
  };
  const Case cases[] = {{"options on", true, true}, {"options off", true, false}, {"no display", false, true}};
  uint32_t firstFlags = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Four columns apart, so that a crate landed in an earlier case is not in the way of the next.
    MobileObject* crate = Crate(100, static_cast<uint16_t>(100 + 4 * i));
    ASSERT_NE(crate->display, nullptr);
    DisplayObject* display = crate->display;
    display->drawOptions[0] = display->drawOptions[1] = c.optionsOn;
    // The display is only detached, and its pointer kept, so it can be given back after the
    // landing.
    if (!c.withDisplay) crate->display = nullptr;
    PlaceHand(crate, 20.0f);
    PhysicsObject* record = Throw(crate, 3.0f, 2.0f, 0.0f);
    ASSERT_NE(record, nullptr);
    if (i == 0) firstFlags = record->flags;
    EXPECT_EQ(record->flags, firstFlags) << "the record's flags follow the thing's display";
    // The flag is set even where the option was already off or there is no display, because it
    // describes the flight and not what was showing.
    EXPECT_NE(record->flags & kPhysicsOption1Off, 0u);
    if (c.withDisplay) EXPECT_FALSE(display->drawOptions[0]) << "in flight its first option is off";
    EXPECT_LT(RunUntilLanded(crate, 400), 400);
    crate->display = display;
    // The case with options off is the telling one: landing must bring back what was shown before,
    // not simply switch the option on. The detached display was not touched and still shows its
    // options.
    EXPECT_EQ(display->drawOptions[0], c.optionsOn) << "landing gives the display back what it showed";
  }
}

TEST_F(PhysicsTest, AThingLoadedInFlightWithoutItsStateStaysInFlight) {
  testsupport::TempDir tmp("veldmark-flight");
  MobileObject* crate = Crate(100, 100);
  PlaceHand(crate, 30.0f);
  ASSERT_NE(Throw(crate, 3.0f, 2.0f, 0.0f), nullptr);
  MobileObject* loaded = SaveAndLoad(crate, (tmp.Path() / "flight.sav").string());
  ASSERT_NE(loaded, nullptr);
  PhysicsObject::StopForObject(crate, 0, 0);
  crate->Remove(true);
  // Drops the state that the load had just put in the table, so the post-load step finds the
  // in-flight mark but nothing to resume.
  ClearSavedFlightStates();
  // Set by hand so that the check below proves the post-load step clears it even when no flight is
  // resumed.
  loaded->mapFlags |= kObjectFlag20;
  loaded->AfterLoad();
  EXPECT_EQ(PhysicsObject::FindForObject(loaded), nullptr) << "no state, no record";
  EXPECT_NE(loaded->mapFlags & kMapFlagInFlight, 0) << "left in flight";
  EXPECT_EQ(loaded->mapFlags & (kObjectFlag10 | kObjectFlag20), 0);
  loaded->Remove(true);
}

TEST_F(PhysicsTest, DeliveriesPlayTheirFourSoundsInOrder) {
  MobileObject* store = Crate(50, 50);
  for (int i = 0; i < 5; ++i) {
    auto* food = new (__FILE__, __LINE__) FoodPile(MapCoords::FromCell(52, 52), Info(2), nullptr, 0.0f, 1.0f);
    // The food is built with new and not through Create as the crates are, so its display is set
    // up by hand before the delivery.
    food->InitDisplay(food->position);
    store->AbsorbObject(food, nullptr);
    EXPECT_EQ(food->IsActive(), 0) << "the delivered thing goes";
  }
  // The cycle of four begins with its second sound, 1156, and the fifth delivery shows it starting
  // over after 1155.
  EXPECT_EQ(recorder_.samples, std::vector<int32_t>({1156, 1157, 1158, 1155, 1156}));
}

}  // namespace

TEST_F(PhysicsTest, AHeldThingCanBeTakenFromItsHandExceptInACutScene) {
  MobileObject* crate = Crate(100, 100);
  EXPECT_EQ(crate->CanBePickedUp(nullptr), 1);
  crate->SetInHand(true);
  EXPECT_EQ(crate->CanBePickedUp(nullptr), 1) << "no cut scene";
  struct Widescreen final : NoWidescreen {
    bool FullyOn() const override { return true; }
  } scene;
  // Declared after the scene, so it is destroyed first and the context does not outlast the object
  // installed in it.
  testsupport::ScopedGameContext services;
  services.context.Install(&scene);
  EXPECT_EQ(crate->CanBePickedUp(&hand_), 0);
  // This bit lifts the cut-scene refusal only; the protected mark set next still wins over it.
  hand_.flags |= 0x04;
  EXPECT_EQ(crate->CanBePickedUp(&hand_), 1) << "a hand allowed to take it anyway";
  crate->mapFlags |= kObjectProtected;
  EXPECT_EQ(crate->CanBePickedUp(&hand_), 0) << "protected";
  // The complement is computed as an int, so it is cast back to the width of the flags.
  crate->mapFlags &= static_cast<uint16_t>(~kObjectProtected);
  crate->SetInHand(false);
}

// The bodies' ground is the game's landscape while its state lives: when the
// game's modules go (a new game after another in one process), the ground
// goes with them and the next game installs its own, never the one gone.
TEST_F(PhysicsTest, TheGroundGoesWithTheGameWhoseLandscapeItIs) {
  InstallPhysicsGround();
  const TW3DPhysicsGround* first = TW3DPhysicsGetGround();
  ASSERT_NE(first, nullptr);
  ProcessGameWorld().ClearModules();
  EXPECT_EQ(TW3DPhysicsGetGround(), nullptr) << "no ground left pointing at the state gone";
  InstallPhysicsGround();
  // Compared with null and not with first, since a new ground may well be given the same address
  // as the old one.
  EXPECT_NE(TW3DPhysicsGetGround(), nullptr) << "the next game's own";
}
