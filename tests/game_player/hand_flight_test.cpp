// A throw through the hand's command path in a running game state: the
// villager leaves the hand at the release turn, flies under the physics,
// lands on the side it was thrown to and settles back in the map; a hand
// that takes a flying thing ends its flight.
#include "game/world/things/mobile.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

// Flat land well above the sea.
class DryLand : public FlatLand {
 public:
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (!FlatLand::GetCell(row, column, cell)) return false;
    cell->altitude = 20;
    return true;
  }
};

class HandFlightTest : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    SetLandscapeQuery(&dry_);
    SetPhysicsConstants(DefaultPhysicsConstants());
  }
  void TearDown() override {
    HandSession::TearDown();
    ClearPhysicsConstants();
    EXPECT_EQ(PhysicsObject::Count(), 0);
  }

  // Picks the living at (x, y) up (the action button held three turns),
  // then swings the hand in throw mode by `dx` pixels a frame from 20 pixels
  // to its side and lets go on a frame that is not a turn's. Answers the
  // release x (world).
  float PickUpAndThrow(Living* who, int32_t x, int32_t y, int32_t dx) {
    Point(x, y);
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);
    Press(TWMouseRightDown);
    Frames(3 * kFramesPerTurn);
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    EXPECT_EQ(face->Status()->GetHeldObject(), who);
    x += dx > 0 ? 20 : -20;
    Point(x, y);
    Frame();
    if (frameNumber % kFramesPerTurn == kFramesPerTurn - 1) Frame();
    Press(TWMouseRightDown);
    Frame();
    EXPECT_EQ(face->State(), kStateInThrow);
    for (int i = 0; i < 7; ++i) {
      x += dx;
      Point(x, y);
      if (i == 6) {
        if ((frameNumber + 1) % kFramesPerTurn == 0) Frame();
        Press(TWMouseRightUp);
      }
      Frame();
    }
    const float releasedAt = face->Status()->HandPosition().x;
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);  // the release turn
    return releasedAt;
  }

  // Turns until the thing has no physics record (or the limit): the turns taken.
  int32_t TurnsUntilSettled(Object* who, int32_t limit) {
    int32_t turns = 0;
    while (turns < limit && PhysicsObject::FindForObject(who) != nullptr) {
      Frames(kFramesPerTurn);
      ++turns;
    }
    return turns;
  }

  DryLand dry_;
};

TEST_F(HandFlightTest, AThrownVillagerFliesUnderThePhysicsAndLandsOnTheSideItWasThrownTo) {
  MakeLocal();
  const struct {
    Living* who;
    int32_t x, y, dx;
    float side;  // +1: lands at a larger x than the release point
  } cases[] = {{a, 300, 300, 40, 1.0f}, {b, 700, 700, -40, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    Living* const thing = c.who;
    const float releasedAt = PickUpAndThrow(thing, c.x, c.y, c.dx);
    EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
    EXPECT_EQ(thing->mapFlags & kHandFlagHeld, 0);
    EXPECT_EQ(NullThrowCount(), 0) << "the physics took the throw, not the null sink";
    PhysicsObject* record = PhysicsObject::FindForObject(thing);
    ASSERT_NE(record, nullptr) << "flying under a physics record";
    EXPECT_NE(thing->mapFlags & kMapFlagInFlight, 0);
    EXPECT_EQ(thing->IsInMap(), 0);
    EXPECT_GT(record->body.velocity.x * c.side, 2.0f) << "it leaves the hand the way the hand swung";
    EXPECT_EQ(record->thrower->GetThrowerPlayer(), &game->players[0]);

    const int32_t turns = TurnsUntilSettled(thing, 600);
    EXPECT_LT(turns, 600) << "it comes to rest";
    EXPECT_EQ(thing->mapFlags & kMapFlagInFlight, 0);
    EXPECT_NE(thing->IsInMap(), 0) << "back in the map where it landed";
    TW3DVector landed;
    thing->position.ToWorld(&landed);
    EXPECT_GT((landed.x - releasedAt) * c.side, 2.0f) << "landed at " << landed.x << ", released at " << releasedAt;
    EXPECT_LT(std::fabs(thing->position.height), 1.0f) << "on the ground";
  }
}

TEST_F(HandFlightTest, AThingPutDownAboveTheGroundFallsAndComesToRestOnIt) {
  MakeLocal();
  MobileObject* crate = MobileObject::Create(At(400, 400), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(face->Status()->PushHeld(crate));
  crate->position.height = 4.0f;  // where the hand holds it
  EXPECT_NE(shared->OnReleaseHeld(), 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  ASSERT_NE(PhysicsObject::FindForObject(crate), nullptr) << "put down, it falls into place";
  EXPECT_NE(crate->mapFlags & kMapFlagInFlight, 0);
  EXPECT_LT(TurnsUntilSettled(crate, 600), 600) << "it comes to rest";
  EXPECT_EQ(crate->mapFlags & kMapFlagInFlight, 0);
  EXPECT_NE(crate->IsInMap(), 0);
  EXPECT_LT(std::fabs(crate->position.height), 1.0f) << "on the ground, not where the hand held it";
}

// A release counts as thrown only when the hand's horizontal speed squared
// (vx^2 + vz^2, whatever it does upwards) exceeds 4: just under it, a put-down
// with a little motion comes to rest where the hand let go, without a flight;
// just over it, the thing flies. Alike for a villager (thrown through the
// hand's sink) and a loose thing set down through its own put-down.
TEST_F(HandFlightTest, AReleaseIsAThrowOnlyAboveTheHorizontalSpeedBound) {
  MakeLocal();
  MobileObject* crate = MobileObject::Create(At(400, 400), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  struct Case {
    const char* what;
    bool villager;
    TW3DVector velocity;  // world units a second
    bool flies;
  };
  const Case cases[] = {
      {"a villager let go at 3.86 rests", true, {1.9f, 6.0f, 0.5f}, false},
      {"a villager let go at exactly 4 rests", true, {0.0f, 6.0f, -2.0f}, false},
      {"a villager let go at 4.10 flies", true, {1.9f, 6.0f, 0.7f}, true},
      {"a crate set down at 3.86 rests", false, {-0.5f, 6.0f, 1.9f}, false},
      {"a crate set down at exactly 4 rests", false, {2.0f, 6.0f, 0.0f}, false},
      {"a crate set down at 4.10 flies", false, {-0.7f, 6.0f, 1.9f}, true},
  };
  const uint8_t record[24] = {};
  for (const Case& c : cases) {
    Object* thing = c.villager ? static_cast<Object*>(a) : crate;
    const TW3DVector hand{c.villager ? 320.0f : 420.0f, 0.2f, 330.0f};
    const MapCoords at = At(static_cast<int32_t>(hand.x), static_cast<int32_t>(hand.z));
    face->Status()->SetHandPosition(hand, hand);
    ASSERT_TRUE(face->Status()->PushHeld(thing)) << c.what;
    HandMotionRecord motion;
    motion.velocity = c.velocity;
    face->Status()->SetMotionRecord(motion);
    shared->OnApplyHeldAt(at, record);
    EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << c.what;
    // A thing that flies is noticed flying (its flight reaction) and keeps
    // the hand's speed.
    EXPECT_EQ(Reaction::FindFor(thing, 9) != nullptr, c.flies) << c.what;
    if (PhysicsObject* flight = PhysicsObject::FindForObject(thing); flight != nullptr && c.flies) {
      EXPECT_GT(flight->body.velocity.x * flight->body.velocity.x + flight->body.velocity.z * flight->body.velocity.z,
                4.0f)
          << c.what;
    }
    EXPECT_LT(TurnsUntilSettled(thing, 600), 600) << c.what;
    EXPECT_NE(thing->IsInMap(), 0) << c.what;
    if (!c.flies) EXPECT_LT(thing->position.Distance(at), 0.5f) << c.what << ": where the hand let go";
    // Set down or thrown, a villager has landed: out of the hand's hold.
    if (c.villager) EXPECT_NE(a->stateRecord[0], kStateHeld) << c.what;
  }
}

TEST_F(HandFlightTest, AHandTakingAFlyingThingEndsItsFlight) {
  MakeLocal();
  PickUpAndThrow(a, 300, 300, 40);
  ASSERT_NE(PhysicsObject::FindForObject(a), nullptr);
  ASSERT_TRUE(face->Status()->PushHeld(a)) << "caught";
  EXPECT_EQ(PhysicsObject::FindForObject(a), nullptr);
  EXPECT_EQ(a->mapFlags & kMapFlagInFlight, 0);
  EXPECT_EQ(a->IsInMap(), 0) << "in the hand, not back on the ground";
  Frames(3 * kFramesPerTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), a) << "the physics no longer moves it";
}

TEST_F(HandFlightTest, ASpinCommandTurnsAFlyingThingOnlyWithFiniteValues) {
  MakeLocal();
  PickUpAndThrow(a, 300, 300, 40);
  PhysicsObject* record = PhysicsObject::FindForObject(a);
  ASSERT_NE(record, nullptr);
  const float k = record->body.speed * record->body.scale * 1.6f;
  ASSERT_GT(k, 0.0f);
  auto spin = [&](Object* thing, float across, float along) {
    CommandRecord r;
    r.bytes[1] = 64;
    r.SetObjectOffset(HeapOffsetOf(thing));
    r.SetFloat(28, across);
    r.SetFloat(36, along);
    return game->dispatcher.Dispatch(r, 0);
  };
  const TW3DVector before = record->body.angularMomentum;
  EXPECT_EQ(spin(a, 2.0f, 3.0f), CommandResult::Handled);
  EXPECT_FLOAT_EQ(record->body.angularMomentum.x, before.x + 2.0f * k);
  EXPECT_FLOAT_EQ(record->body.angularMomentum.y, before.y);
  EXPECT_FLOAT_EQ(record->body.angularMomentum.z, before.z - 3.0f * k);
  // Not a number changes nothing (alike on every machine).
  const TW3DVector after = record->body.angularMomentum;
  spin(a, NAN, 1.0f);
  EXPECT_EQ(record->body.angularMomentum.x, after.x);
  EXPECT_EQ(record->body.angularMomentum.z, after.z);
  // A thing at rest has no flying record: nothing happens.
  ASSERT_EQ(PhysicsObject::FindForObject(b), nullptr);
  EXPECT_EQ(spin(b, 2.0f, 3.0f), CommandResult::Handled);
  EXPECT_EQ(PhysicsObject::FindForObject(b), nullptr);
}

}  // namespace
}  // namespace handtest
