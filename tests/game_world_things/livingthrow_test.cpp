// A living thing as a projectile: held, dropped and thrown (its state and
// the state it comes back to), the side it lands on and what the thrower's
// creature is told, drowning, dying from the fall, being hit by a flying
// thing, killed on the spot, sacrificed at a totem (the death booked on the
// offering god), and closeness.
#include <cmath>
#include <vector>

#include "tests/support/game_context.h"
#include "game/world/things/physicsobject.h"
#include "game/player/player.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// Stands in for six of the game's systems at once while a test runs. It works two ways: calls made
// by the living are counted or stored for the test to check, and questions the living asks are
// answered from plain fields (holder, totemThing, goesBack) that a test sets beforehand. One
// object serves a whole test, so its lists and counters add up over several livings unless the
// test clears them.
class Told : public CreatureStandIn, public GameWorldStandIn, public TownsStandIn, public NoSound, public NoHelp,
             public AlignmentStandIn {
 public:
  void DeathChange(GPlayer* player, Object* thing, int32_t reason) override {
    deaths.push_back({player, thing, reason});
  }
  void CreatureDesire(GPlayer* player, int32_t kind, float amount, const MapCoords&) override {
    desires.push_back({player, kind, amount});
  }
  // Keeps just the latest call; a second action overwrites the first, and the object acted on is
  // dropped.
  void CreatureSeesAction(GPlayer* player, int32_t action, Object*) override {
    seenBy = player;
    seenAction = action;
  }
  // Gives the same holder whatever object is asked about, so a test that sets it makes that player
  // the holder of every living it uses.
  GPlayer* HoldingPlayer(Object*) override { return holder; }
  // Accepts worship for the one object named in totemThing. Any other is refused with false and
  // the sum stays as it was, which is how a test offers at something that is no totem.
  bool AddTotemWorship(Object* totem, float amount) override {
    if (totem != totemThing) return false;
    worship += amount;
    return true;
  }
  void PlaySacrificeSample(GInterface*) override { ++samples; }
  bool ReturnsAfterLanding(Living*, int32_t) override { return goesBack; }
  void ReapplyVillagerRole(Living*, GPlayer*) override { ++roles; }
  void VillagerFlightHook(Living*) override { ++flightHooks; }
  // Stores the x part of the velocity alone. A call without a velocity is stored as 0, so an empty
  // list means that no call came, not that the speed was nothing.
  void VillagerReleasesCarried(Living*, const float* velocity, const float*) override {
    carriedSpeeds.push_back(velocity != nullptr ? velocity[0] : 0.0f);
  }
  void VillagerRestGuidance(Living*, PhysicsThrower*) override { ++guidance; }
  struct Death {
    GPlayer* player;
    Object* thing;
    int32_t reason;
  };
  std::vector<Death> deaths;
  int roles = 0;
  int flightHooks = 0;
  int guidance = 0;
  std::vector<float> carriedSpeeds;
  struct Desire {
    GPlayer* player;
    int32_t kind;
    float amount;
  };
  std::vector<Desire> desires;
  GPlayer* seenBy = nullptr;
  int32_t seenAction = 0;
  GPlayer* holder = nullptr;
  Object* totemThing = nullptr;
  float worship = 0.0f;
  int samples = 0;
  bool goesBack = true;
};

// A thrower that answers with whichever player it is given; the fixture sets it to player_, so a
// landing or hit that asks who threw it gets that player.
class Thrower : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return player; }
  GPlayer* player = nullptr;
};

// Sets up land 10 units high with one water cell at (40, 40), the recording systems and a thrower
// with a player. The cells used for dry landings must therefore stay away from (40, 40).
class LivingThrowTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    land_.height = 10.0f;
    land_.water.insert({40, 40});
    SetLandscapeQuery(&land_);
    // Installed after the base fixture is up and taken out before it goes down; the optional is
    // what lets the installation begin and end at those moments instead of with the fixture
    // object.
    toldInstalled_.emplace(&told_);
    thrower_.player = &player_;
  }
  void TearDown() override {
    toldInstalled_.reset();
    ThingsTest::TearDown();
  }
  // Makes a living that already stands in the map, which the flight tests rely on when they take
  // it out again. The caller removes it.
  Living* Make(uint16_t row, uint16_t column) {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(row, column), &living_);
    l->InsertInMap();
    return l;
  }
  // A record of a flight ending with the body's third axis at `tilt` (its
  // first axis along x).
  void RecordWithTilt(PhysicsObject* record, Living* l, float tilt) {
    // Fills in by hand what a finished flight would leave, so a landing can be tested at an exact
    // tilt without running the physics.
    record->object = l;
    record->thrower = &thrower_;
    float* m = record->body.world.m;
    for (int i = 0; i < 12; ++i) m[i] = 0.0f;
    m[0] = 1.0f;
    // Keeps the second and third axes at length one and at right angles: for a tilt of 0.7, flat
    // is about 0.714 and 0.49 + 0.51 = 1. The tilt must lie between -1 and 1, or the root is not a
    // number.
    const float flat = std::sqrt(1.0f - tilt * tilt);
    // Second axis up (or tipped), third axis along z (or tipped).
    m[4] = flat;
    m[5] = -tilt;
    m[7] = tilt;
    m[8] = flat;
  }
  HighLand land_;
  Told told_;
  std::optional<testsupport::Providers<CreatureSystem, GameWorld, TownSystem, GameSound, HelpSystem, AlignmentSystem>>
      toldInstalled_;
  Thrower thrower_;
  GPlayer player_;
};

}  // namespace

// The cases fix the limit somewhere between 0.5 and 0.7 either way. Up to 0.5 it lands on side 0
// and the creature gets the small desire; at 0.7 the sign of the tilt picks side 2 or 1, and both
// give the larger desire of the other kind.
TEST_F(LivingThrowTest, TheSideItLandsOnFollowsTheBodysTiltAndTheThrowersCreatureWantsMore) {
  struct Case {
    float tilt;
    int32_t side;
    int32_t desire;
    float amount;
  };
  const Case cases[] = {{0.0f, 0, 1, 0.1f}, {0.5f, 0, 1, 0.1f}, {-0.5f, 0, 1, 0.1f}, {0.7f, 2, 2, 0.5f},
                        {-0.7f, 1, 2, 0.5f}};
  for (const Case& c : cases) {
    Living* l = Make(20, 20);
    l->SetState(3);
    // These steps build the condition of a living in flight: out of the map, flagged, in the
    // flying state and with 3 as the state to come back to. That byte is written last, so whatever
    // SetState stored there does not matter.
    l->RemoveFromMap();
    l->mapFlags |= kMapFlagInFlight;
    l->SetState(kStateFlying);
    l->stateRecord[2] = 3;
    PhysicsObject record;
    RecordWithTilt(&record, l, c.tilt);
    // The recorder is shared by the cases, so without this the count of one below would fail from
    // the second case on.
    told_.desires.clear();
    l->Land(&record, 1);
    // The side is kept inside livingFlags, starting at bit 4, hence the mask and then the shift.
    EXPECT_EQ((l->livingFlags & kLivingLandingSide) >> 4, c.side) << c.tilt;
    ASSERT_EQ(told_.desires.size(), 1u) << c.tilt;
    EXPECT_EQ(told_.desires[0].player, &player_);
    EXPECT_EQ(told_.desires[0].kind, c.desire);
    EXPECT_FLOAT_EQ(told_.desires[0].amount, c.amount);
    EXPECT_EQ(l->IsInMap(), 1);
    // Zero although the land is 10 high: the height of a position is measured from the ground, not
    // from the world's zero.
    EXPECT_EQ(l->position.height, 0.0f);
    EXPECT_EQ(l->stateRecord[0], 3) << "back to the state it was in";
    l->Remove(true);
  }
  // Without a record: side 3, nobody told; a state row that does not allow
  // the return leaves it stunned.
  told_.goesBack = false;
  Living* l = Make(20, 20);
  l->SetState(3);
  l->stateRecord[2] = 3;
  told_.desires.clear();
  l->Land(nullptr, 1);
  EXPECT_EQ((l->livingFlags & kLivingLandingSide) >> 4, kLandedNoRecord);
  EXPECT_TRUE(told_.desires.empty());
  EXPECT_EQ(l->stateRecord[0], kStateLanded);
}

// Both bodies get the same tilt of 0.7, so the differing sides come from the body kind that
// IsPhysical reports and not from the record.
TEST_F(LivingThrowTest, AnAnimalTippedOnePartWayLandsOnTheOtherSideFromAVillager) {
  class Beast : public Living {
   public:
    using Living::Living;
    int32_t IsPhysical() override { return kLivingBodyAnimal; }
  };
  auto* beast = new (__FILE__, __LINE__) Beast(MapCoords::FromCell(20, 20), &living_);
  Living* villager = Make(22, 22);
  told_.desires.clear();
  for (Living* l : {static_cast<Living*>(beast), villager}) {
    l->mapFlags |= kMapFlagInFlight;
    PhysicsObject record;
    RecordWithTilt(&record, l, 0.7f);
    l->Land(&record, 1);
  }
  EXPECT_EQ((beast->livingFlags & kLivingLandingSide) >> 4, 1);
  EXPECT_EQ((villager->livingFlags & kLivingLandingSide) >> 4, 2);
  EXPECT_EQ(told_.desires.size(), 1u) << "only the villager's landing tells the creature";
  // The beast ends stunned even though goesBack is still true here.
  EXPECT_EQ(beast->stateRecord[0], kStateLanded);
  for (Living* l : {static_cast<Living*>(beast), villager}) l->Remove(true);
}

TEST_F(LivingThrowTest, HeldThenThrownItRemembersItsOwnStateNeverHeldOrFlying) {
  Living* l = Make(20, 20);
  l->SetState(3);
  l->SetInHand(true);
  EXPECT_EQ(l->stateRecord[0], kStateHeld);
  EXPECT_EQ(l->stateRecord[2], 3);
  l->SetInHand(false);
  // A flight from the hand: flying, still remembering 3.
  const float v[3] = {5.0f, 5.0f, 0.0f}, spin[3] = {0.0f, 0.0f, 0.0f};
  // Releasing it from the hand does not start a flight; this call does. The state at this moment
  // must not replace the remembered 3, or the living would later come back to being held.
  const FlightResult first = l->StartFlight(v, spin, nullptr, 0, nullptr);
  EXPECT_EQ(first.success, 1);
  EXPECT_EQ(l->stateRecord[0], kStateFlying);
  EXPECT_EQ(l->stateRecord[2], 3);
  // Thrown again while flying: still flying, and 10 is not remembered.
  l->StartFlight(v, spin, nullptr, 0, nullptr);
  EXPECT_EQ(l->stateRecord[0], kStateFlying);
  EXPECT_EQ(l->stateRecord[2], 3);
  EXPECT_EQ(told_.flightHooks, 2) << "the villager's flight hook before each flight";
  // StartFlight alone leaves the role untouched; giving it back belongs to Drop, as the role test
  // further down shows.
  EXPECT_EQ(told_.roles, 0);
  l->Remove(true);
}

TEST_F(LivingThrowTest, PickedUpMidWalkItComesBackToItsStateAndStillArrivesWhereItWasGoing) {
  // Walking (3) towards a place where it will enter 9; the hand takes it,
  // then puts it down, then throws it and it lands.
  const float still[3] = {0.0f, 0.0f, 0.0f}, fast[3] = {5.0f, 2.0f, 0.0f};
  // The record holds pointers to the local arrays, not the numbers, so those arrays must live as
  // long as the record is used.
  ReleaseRecord put;
  put.velocity = still;
  put.spin = still;
  put.thrower = &thrower_;
  // A copy of the first record: spin and thrower stay the same, and only the velocity and the
  // throw flag differ.
  ReleaseRecord thrown = put;
  thrown.velocity = fast;
  thrown.throwFlag = 1;
  Living* l = Make(20, 20);
  l->SetState(3);
  l->SetStateByte(1, 9);
  l->SetInHand(true);
  EXPECT_EQ(l->stateRecord[0], kStateHeld);
  EXPECT_EQ(l->stateRecord[1], 9) << "held: the arrival state is kept";
  EXPECT_EQ(l->stateRecord[2], 3) << "held: the walk is the state to come back to";
  l->SetInHand(false);
  EXPECT_EQ(l->Drop(put), nullptr);
  EXPECT_EQ(l->stateRecord[0], 3) << "put down: back to the walk";
  EXPECT_EQ(l->stateRecord[1], 9);
  // Thrown from the hand, it flies and lands on its feet.
  l->SetInHand(true);
  l->SetInHand(false);
  PhysicsObject* record = l->Drop(thrown);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(l->stateRecord[0], kStateFlying);
  EXPECT_EQ(l->stateRecord[1], 9) << "flying: the arrival state is kept";
  EXPECT_EQ(l->stateRecord[2], 3);
  // A separate record with an upright body is used for the landing, because the one returned by
  // Drop carries whatever tilt the flight gave it.
  PhysicsObject landing;
  RecordWithTilt(&landing, l, 0.0f);
  l->Land(&landing, 1);
  EXPECT_EQ(l->stateRecord[0], 3) << "landed: back to the walk";
  EXPECT_EQ(l->stateRecord[1], 9);
  // The walk ends where it was going.
  l->countdown = 1;
  // With the countdown at 1 a single step runs it out, and the living enters the arrival state
  // from byte 1, which must have survived both the hand and the flight.
  l->CountdownStep();
  EXPECT_EQ(l->stateRecord[0], 9);
  l->Remove(true);
}

TEST_F(LivingThrowTest, AVillagerPutDownOrThrownTakesUpItsRoleAndLetsGoOfWhatItCarries) {
  Living* l = Make(20, 20);
  const float still[3] = {0.0f, 0.0f, 0.0f}, fast[3] = {5.0f, 2.0f, 0.0f};
  ReleaseRecord put;
  put.velocity = still;
  put.spin = still;
  put.thrower = &thrower_;
  // Put down on flat land: it rests at once, told the guidance, its role back.
  l->SetInHand(true);
  l->SetInHand(false);
  // A null result here means that no flight was needed.
  EXPECT_EQ(l->Drop(put), nullptr);
  EXPECT_EQ(told_.guidance, 1);
  EXPECT_EQ(told_.roles, 1);
  EXPECT_TRUE(told_.carriedSpeeds.empty());
  // Thrown: it flies on its own record and what it carries flies along.
  ReleaseRecord thrown = put;
  thrown.velocity = fast;
  thrown.throwFlag = 1;
  // It is thrown without being picked up again first; Drop itself starts the flight and returns
  // its record.
  PhysicsObject* record = l->Drop(thrown);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->object, l);
  EXPECT_EQ(told_.roles, 2);
  // The 5 is the x part of the throwing velocity, so what is carried gets the speed of the throw
  // itself.
  EXPECT_EQ(told_.carriedSpeeds, std::vector<float>{5.0f});
  EXPECT_EQ(told_.guidance, 1);
  // Dropped again while that flight goes on: no new flight, no role.
  EXPECT_EQ(l->Drop(put), nullptr);
  // Null is also the answer when a flight is already under way. The unchanged role count is what
  // tells this case from coming to rest, which would have raised it to 3.
  EXPECT_EQ(told_.roles, 2);
  l->Remove(true);
}

TEST_F(LivingThrowTest, InWaterItSwimsOrSinksAndOnLandANotAliveOneDies) {
  // The one water cell set up by the fixture.
  Living* swimmer = Make(40, 40);
  swimmer->RemoveFromMap();
  swimmer->mapFlags |= kMapFlagInFlight;
  PhysicsObject record;
  RecordWithTilt(&record, swimmer, 0.0f);
  swimmer->Land(&record, 1);
  EXPECT_EQ(swimmer->stateRecord[0], kStateDrowning);
  EXPECT_EQ(swimmer->countdown, kDrowningTurns);

  Living* limp = Make(20, 21);
  // Life is written directly instead of through Kill, so the dead flag is still clear and Land has
  // to complete the death itself.
  limp->life = 0.0f;  // not alive, not yet dead
  limp->Land(nullptr, 1);
  EXPECT_NE(limp->livingFlags & kLivingDead, 0);
  EXPECT_EQ(limp->stateRecord[0], kStateDying);
  EXPECT_EQ((limp->livingFlags & kLivingLandingSide) >> 4, kLandedNoRecord);
  for (Living* l : {swimmer, limp}) l->Remove(true);
}

TEST_F(LivingThrowTest, AHitHurtsOnlyAboveTwiceItsWeightAndAPushThrowsItUp) {
  // The kind feels damage in full.
  GObjectInfo& kind = living_;
  // The factors are seven floats side by side, reached by byte offset, hence the step of 4.
  for (int i = 0; i < 7; ++i) kind.own.SetF32(GObjectInfo::kEffectFactors + 4 * i, 1.0f);
  Living* l = Make(20, 20);
  GObjectInfo stone;  // a kind of mass factor 2
  stone.SetObjectType(2);
  stone.own.SetF32(GObjectInfo::kMassFactor, 2.0f);
  auto* rock = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(21, 21), &stone, nullptr, 0.0f, 1.0f);
  PhysicsObject record;
  record.object = rock;
  record.thrower = &thrower_;
  // The weight compared with is that of the hitter, not of the living: mass factor times 9.81. The
  // limit itself does no harm; an impact must be above it.
  record.impactSpeed = 2.0f * rock->GetMassFactor() * 9.81f;
  l->life = 1.0f;
  l->HitBy(&record, 0);
  EXPECT_EQ(l->life, 1.0f) << "exactly twice: no effect";
  record.impactSpeed = 12.0f * rock->GetMassFactor() * 9.81f;
  l->HitBy(&record, 0);
  // Twelve times the weight takes 0.3 of a full life.
  EXPECT_NEAR(l->life, 1.0f - 0.3f, 1e-4f);
  // Pushed: thrown up with no thrower, flying.
  l->HitBy(&record, 1);
  EXPECT_NE(l->mapFlags & kMapFlagInFlight, 0);
  EXPECT_EQ(l->stateRecord[0], kStateFlying);
  // Ends the flight begun by the push before the living itself is removed.
  PhysicsObject::StopForObject(l, 1, 1);
  rock->Remove(true);
  l->Remove(true);
}

// A mass factor of zero makes the weight zero, so dividing the impact by it would give infinity
// for a moving hitter and not a number for one at rest. Either would spoil the life value for
// good; the last case shows that ordinary damage still works.
TEST_F(LivingThrowTest, AMasslessHitterDoesNoHarmAndLeavesLifeFinite) {
  GObjectInfo& kind = living_;
  for (int i = 0; i < 7; ++i) kind.own.SetF32(GObjectInfo::kEffectFactors + 4 * i, 1.0f);
  struct Case {
    const char* name;
    float massFactor;
    float speed;
    float lifeAfter;
  };
  const Case cases[] = {
      {"massless, moving: no harm rather than infinite", 0.0f, 50.0f, 1.0f},
      {"massless, at rest: no harm rather than NaN", 0.0f, 0.0f, 1.0f},
      {"weighed, at rest: no harm", 2.0f, 0.0f, 1.0f},
      {"weighed, twelve times its weight: hurt", 2.0f, 12.0f * 2.0f * 9.81f, 0.7f},
  };
  for (const Case& c : cases) {
    GObjectInfo hitterKind;
    hitterKind.SetObjectType(2);
    hitterKind.own.SetF32(GObjectInfo::kMassFactor, c.massFactor);
    auto* hitter = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(21, 21), &hitterKind, nullptr, 0.0f, 1.0f);
    Living* l = Make(20, 20);
    l->life = 1.0f;
    PhysicsObject record;
    record.object = hitter;
    record.thrower = &thrower_;
    record.impactSpeed = c.speed;
    l->HitBy(&record, 0);
    EXPECT_TRUE(std::isfinite(l->life)) << c.name;
    EXPECT_NEAR(l->life, c.lifeAfter, 1e-4f) << c.name;
    hitter->Remove(true);
    l->Remove(true);
  }
}

TEST_F(LivingThrowTest, KilledOnTheSpotOrSacrificedAtATotemItGoes) {
  Living* held = Make(20, 20);
  // Stays set for the rest of the test, so the sacrifice below finds the same player through the
  // same question.
  told_.holder = &player_;
  EXPECT_EQ(held->KilledOnTheSpot(), 1);
  EXPECT_EQ(told_.seenBy, &player_);
  EXPECT_EQ(told_.seenAction, 21);
  EXPECT_EQ(held->IsActive(), 0);
  EXPECT_EQ(held->KilledOnTheSpot(), 0) << "not active any more";

  living_.own.SetF32(136, 8.0f);  // the kind's worship value
  Living* offered = Make(22, 22);
  offered->life = 0.5f;
  auto* totem = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(23, 23), nullptr, nullptr, 0.0f, 1.0f);
  auto* stone = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(24, 24), nullptr, nullptr, 0.0f, 1.0f);
  told_.totemThing = totem;
  // A refused offering must change nothing: the living stays active and no death is booked. The
  // worship therefore has to be accepted before the living is killed.
  EXPECT_EQ(offered->SacrificeAtTotem(nullptr, stone), 0) << "not a worship totem";
  EXPECT_EQ(offered->IsActive(), 1);
  EXPECT_TRUE(told_.deaths.empty()) << "nothing was offered";
  EXPECT_EQ(offered->SacrificeAtTotem(nullptr, totem), 3);
  // Its death is booked as a sacrifice on the god whose hand offered it.
  ASSERT_EQ(told_.deaths.size(), 1u);
  // No interface was passed in, so the player can only come from asking who holds the living.
  EXPECT_EQ(told_.deaths[0].player, &player_);
  EXPECT_EQ(told_.deaths[0].thing, offered);
  EXPECT_EQ(told_.deaths[0].reason, 7);
  // Works out as 0.75 x 8 x 0.5 = 3.
  EXPECT_FLOAT_EQ(told_.worship, (0.5f * 0.5f + 0.5f) * 8.0f * 0.5f);
  EXPECT_EQ(offered->life, 0.0f);
  EXPECT_EQ(offered->IsActive(), 0);
  EXPECT_EQ(told_.samples, 0) << "no interface: no sample";
  // Both livings are already inactive by now, one killed and one offered, so only the two plain
  // objects are left to remove.
  for (Object* o : {static_cast<Object*>(totem), static_cast<Object*>(stone)}) o->Remove(true);
}

TEST_F(LivingThrowTest, ClosenessFallsFromOneAtThePointToNothingAtTheLimit) {
  Living* l = Make(20, 20);
  // The response curve's ends (its table's last and first entries).
  EXPECT_NEAR(Living::Closeness(l, l->position, 50.0f), 1.0f, 1e-4f);
  // One cell, 1 << 16 map units, is 10 world units. This point is 60 away with a limit of 50, so
  // it also checks that closeness does not go below zero past the limit.
  EXPECT_NEAR(Living::Closeness(l, MapCoords(l->position.x + (6 << 16), l->position.z), 50.0f), 0.0f, 1e-4f);
  // Halfway it is one half; a quarter of the way it is higher.
  EXPECT_EQ(Living::Closeness(l, MapCoords(l->position.x + (5 << 16), l->position.z), 100.0f), 0.5f);
  // 25 units out of 100. A straight line would give 0.75; the test asks only for something between
  // one half and one.
  const float near = Living::Closeness(l, MapCoords(l->position.x + (5 << 16) / 2, l->position.z), 100.0f);
  EXPECT_GT(near, 0.5f);
  EXPECT_LT(near, 1.0f);
  EXPECT_EQ(l->GetKindCode(), 22);
  TW3DVector centre{};
  float radius = 0.0f;
  l->GetBoundingSphere(&centre, &radius);
  // The centre is in world height: the ground's 10 plus half the living's own height.
  EXPECT_NEAR(centre.y, 10.0f + l->GetDisplayHeight() * 0.5f, 1e-4f);
  l->Remove(true);
}

TEST_F(LivingThrowTest, ThrownMidWalkOnlyItsFlightMovesItAndItKeepsOutOfTheMap) {
  Living* l = Make(20, 20);
  Living* walker = Make(30, 30);  // a neighbour walking on the ground meanwhile
  // Both walks keep their row and raise the column, so progress shows in z alone.
  ASSERT_EQ(l->WalkTo(MapCoords::FromCell(20, 60), 3), 1);
  ASSERT_EQ(walker->WalkTo(MapCoords::FromCell(30, 60), 3), 1);
  for (int i = 0; i < 3; ++i) UpdateAllLivings();
  ASSERT_GT(l->position.z, MapCoords::FromCell(20, 20).z) << "it was walking";
  ASSERT_EQ(l->RemoveFromMap(), 1);
  l->InitDisplay(l->position);       // its flight starts from where it is shown
  // Succeeds a second time because InitDisplay put the living back in the map; without this step
  // it would start its flight while still listed in a cell.
  ASSERT_EQ(l->RemoveFromMap(), 1);  // lifted by the hand
  const float v[3] = {0.0f, 6.0f, 0.0f}, spin[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_EQ(l->StartFlight(v, spin, nullptr, 1, &thrower_).success, 1);
  ASSERT_NE(PhysicsObject::FindForObject(l), nullptr);
  for (int turn = 0; turn < 8; ++turn) {
    ASSERT_NE(PhysicsObject::FindForObject(l), nullptr) << "still flying, turn " << turn;
    // Taken just before the livings' turn and compared just after it. The physics moves the thing
    // only at the end of the loop, so any difference in between would be the walk still pulling at
    // it.
    const MapCoords flown = l->position;
    const int32_t walkerWas = walker->position.z;
    UpdateAllLivings();
    EXPECT_EQ(l->position.x, flown.x) << turn;
    EXPECT_EQ(l->position.z, flown.z) << turn;
    EXPECT_EQ(l->IsInMap(), 0) << turn;
    // Guards against an empty success: if the livings' update did nothing at all, the checks on
    // the flying one would pass as well.
    EXPECT_GT(walker->position.z, walkerWas) << "the ground walker still walks, turn " << turn;
    PhysicsObject::UpdateAll();
  }
  // The flight is still going on after eight turns, so it is ended before its living is removed.
  PhysicsObject::ClearAll();
  l->Remove(true);
  walker->Remove(true);
}
