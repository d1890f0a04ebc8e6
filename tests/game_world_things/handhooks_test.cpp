// What a thing answers the player's hand: the hand's dispatch asks the
// thing's own operations where no table of the hand answers for it, so a
// kind that overrides one is heard, and a registered table still wins.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/gestureneighbours.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/mobile.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// The one record slot that the plain object, Contrary and the food pile are all built on. In the
// first test the two things therefore differ only in their class, so a differing answer must come
// from an override. The second test registers its hand table under the same number, which is how
// the table reaches Contrary.
constexpr int32_t kContraryType = 9;

// Answers every hand question the other way round from a plain thing.
class Contrary final : public Object {
 public:
  Contrary() : Object(MapCoords::FromCell(30, 30), &ObjectInfoTable()[kContraryType]) {}
  int CanSelectLock(GInterfaceStatus*) override { return 1; }
  int OnLock(GInterfaceStatus*) override { return 0; }
  int CheckBodyState() override { return 0; }
  int OnUnlock(GInterfaceStatus*) override { return 0; }
  int AcceptsCreatureAttention() override { return 0; }
  int CanPickUp(GInterfaceStatus*) override { return 1; }
  int PickUp(GInterfaceStatus*) override { return 0; }
  int AllowsGestureDrop() override { return 0; }
  int NeedsInfluence() override { return 0; }
  int CanApplyTo(GInterfaceStatus*, Object*) override { return 1; }
  int32_t ApplyTo(GInterfaceStatus*, Object*, const uint8_t*) override { return kHandResultPlace; }
  int NeedsLockToApply(GInterfaceStatus*) override { return 1; }
  int EndLockedApply(GInterfaceStatus*) override { return 0; }
  int IsSprinkled() override { return 1; }
  int CanInteract(GInterfaceStatus*) override { return 1; }
  int Interact(GInterfaceStatus*) override { return 0; }
  int AcceptsFromHand(GInterfaceStatus*, Object*) override { return 1; }
  int32_t Receive(GInterfaceStatus*, Object*) override { return kHandResultKeep; }
  // One answer serves both questions: the hand's throw asks IsThrowable.
  int CanBeThrown() override { return 1; }
  int CanDropAtPoint(GInterfaceStatus*, const MapCoords&) override { return 1; }
};

// One row of the comparison. A row can prove something only if plain and contrary differ; with
// equal values, an override that was never heard would still pass.
struct HandQuestion {
  std::string name;
  // Takes the thing alone, so functions with different parameters fit one type; each lambda fills
  // in the rest. The int32_t result holds yes/no answers as well as the hand's result codes.
  std::function<int32_t(Object*)> ask;
  int32_t plain;     // a plain thing's answer
  int32_t contrary;  // the overriding kind's answer
};

std::vector<HandQuestion> Questions() {
  // The stand-ins' answers, which ask the thing.
  MagicStandIn magic;
  CreatureStandIn creatures;
  // Rows that need a second object pass the thing itself, and the status is null throughout. That
  // works for Contrary because its overrides ignore their arguments.
  return {
      {"CanSelectLock", [](Object* t) { return HandCanSelectLock(t, nullptr); }, 0, 1},
      {"OnLock", [](Object* t) { return HandOnLock(t, nullptr); }, 1, 0},
      {"CheckBodyState", [](Object* t) { return HandCheckBodyState(t); }, 1, 0},
      {"OnUnlock", [](Object* t) { return HandOnUnlock(t, nullptr); }, 1, 0},
      {"AcceptsCreatureAttention",
       [creatures](Object* t) mutable { return creatures.AcceptsCreatureAttention(t) ? 1 : 0; }, 1, 0},
      {"CanPickUp", [](Object* t) { return HandCanPickUp(t, nullptr); }, 0, 1},
      {"PickUp", [](Object* t) { return HandPickUp(t, nullptr); }, 1, 0},
      {"AllowsGestureDrop", [magic](Object* t) mutable { return magic.AllowsGestureDrop(t) ? 1 : 0; }, 1, 0},
      {"NeedsInfluence", [](Object* t) { return HandNeedsInfluence(t); }, 1, 0},
      {"CanApplyTo", [](Object* t) { return HandCanApplyTo(t, nullptr, t); }, 0, 1},
      {"ApplyTo", [](Object* t) { return HandApplyTo(t, nullptr, t, nullptr); }, 0, kHandResultPlace},
      {"NeedsLockToApply", [](Object* t) { return HandNeedsLockToApply(t, nullptr); }, 0, 1},
      {"EndLockedApply", [](Object* t) { return HandEndLockedApply(t, nullptr); }, 1, 0},
      {"IsSprinkled", [](Object* t) { return HandIsSprinkled(t); }, 0, 1},
      {"CanInteract", [](Object* t) { return HandCanInteract(t, nullptr); }, 0, 1},
      {"Interact", [](Object* t) { return HandInteract(t, nullptr); }, 1, 0},
      {"AcceptsFromHand", [](Object* t) { return HandAcceptsFromHand(t, nullptr, t); }, 0, 1},
      {"Receive", [](Object* t) { return HandReceive(t, nullptr, t); }, kHandResultPop, kHandResultKeep},
      {"IsThrowable", [](Object* t) { return HandIsThrowable(t); }, 0, 1},
      {"CanDropAtPoint", [](Object* t) { return HandCanDropAtPoint(t, nullptr, t->position); }, 0, 1},
  };
}

}  // namespace

// Relies on no hand table being registered for kContraryType, since a table's entry would answer
// before the override.
TEST_F(ThingsTest, TheHandHearsTheThingsOwnAnswersWhereNoTableAnswers) {
  auto* plain = new (__FILE__, __LINE__) Object(MapCoords::FromCell(20, 20), &ObjectInfoTable()[kContraryType]);
  auto* contrary = new (__FILE__, __LINE__) Contrary();
  for (const HandQuestion& q : Questions()) {
    // The plain thing is checked as well, so a changed default shows up separately from an
    // override that is not heard.
    EXPECT_EQ(q.ask(plain), q.plain) << q.name;
    EXPECT_EQ(q.ask(contrary), q.contrary) << q.name;
  }
  // A moving thing the hand holds can be thrown (it answers CanBeThrown).
  auto* ball = MobileObject::Create(MapCoords::FromCell(22, 22), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(HandIsThrowable(ball), 1);
  ball->Remove(true);
  // Nothing to ask: the plain answers.
  EXPECT_EQ(HandIsThrowable(nullptr), 0);
  EXPECT_EQ(HandCanDropAtPoint(nullptr, nullptr, MapCoords()), 0);
  EXPECT_EQ(HandPickUp(nullptr, nullptr), 1);
  EXPECT_EQ(HandReceive(nullptr, nullptr, nullptr), kHandResultPop);
  plain->Remove(true);
  contrary->Remove(true);
}

TEST_F(ThingsTest, AHandTableForTheTypeStillAnswersBeforeTheThing) {
  HandOperations table;
  // Contrary itself answers 1 here, so a 0 can come only from this entry.
  table.canPickUp = [](Object*, GInterfaceStatus*) { return 0; };
  table.receive = [](Object*, GInterfaceStatus*, Object*) -> int32_t { return 24; };
  // The table is a local passed by address, so the registration has to be cleared before this test
  // returns. The checks in between are EXPECTs, which carry on after a failure, so the clearing
  // line is still reached.
  SetHandOperationsForType(kContraryType, &table);
  auto* contrary = new (__FILE__, __LINE__) Contrary();
  EXPECT_EQ(HandCanPickUp(contrary, nullptr), 0);            // the table's answer
  EXPECT_EQ(HandReceive(contrary, nullptr, contrary), 24);  // the table's answer
  EXPECT_EQ(HandCanInteract(contrary, nullptr), 1);          // the table gives none: the thing's
  // With the table gone, the same question to the same object turns from 0 to 1. It also leaves
  // the type without a table for tests that need the thing's own answer.
  SetHandOperationsForType(kContraryType, nullptr);
  EXPECT_EQ(HandCanPickUp(contrary, nullptr), 1);
  contrary->Remove(true);
}

TEST_F(ThingsTest, ACropTakenByAHandBecomesAFoodPileInTheHand) {
  // Plays both sides of the exchange: it makes the pile for the town and records what the world is
  // told to put in the hand. Keeping both in one object lets the test compare the pile made with
  // the thing held.
  struct Pots final: public TownsStandIn, public GameWorldStandIn {
    Object* MakeCropFoodPile(FieldCrop* crop) override {
      // Returns the value of the assignment, so the caller and the test have the same pointer.
      return pile = new (__FILE__, __LINE__) Object(crop->position, &ObjectInfoTable()[kContraryType]);
    }
    void HandPicksUp(GInterfaceStatus* status, Object* thing) override {
      heldBy = status;
      held = thing;
    }
    Object* pile = nullptr;
    GInterfaceStatus* heldBy = nullptr;
    Object* held = nullptr;
  };
  GMobileObjectInfo cropRecord;
  cropRecord.SetObjectType(15);
  cropRecord.own.SetI32(0, 15);
  cropRecord.own.SetF32(8, 2.0f);
  // A real status is needed here, unlike the null in the tests above, because its address is
  // compared with the one HandPicksUp records.
  GInterfaceStatus hand;
  GInterfaceStatus* status = &hand;
  MobileObject* crop = MobileObject::Create(MapCoords::FromCell(3, 3), &cropRecord, nullptr, 0.0f, 0.5f);
  // The cast also yields null for a null crop, so this one assertion covers a failed creation and
  // a record that led to another class.
  ASSERT_NE(dynamic_cast<FieldCrop*>(crop), nullptr);

  // No pots: no pile, and the crop is not lost.
  EXPECT_EQ(HandPickUp(crop, status), 0);
  // HandPickUp returns 0 both here and after the pile is made, so the flag and the map state are
  // what tell the two outcomes apart.
  EXPECT_EQ(crop->flags & kThingRemoved, 0);
  EXPECT_EQ(crop->IsInMap(), 1);

  Pots pots;
  // Installs pots as both providers. The pick-up without pots has to come first, while the crop is
  // still on the map.
  testsupport::Providers<TownSystem, GameWorld> potsInstalled(&pots);
  EXPECT_EQ(HandPickUp(crop, status), 0);  // the crop itself is never held
  ASSERT_NE(pots.pile, nullptr);
  EXPECT_EQ(pots.held, pots.pile);
  EXPECT_EQ(pots.heldBy, status);
  EXPECT_EQ(pots.pile->position.x, crop->position.x);
  EXPECT_EQ(pots.pile->position.z, crop->position.z);
  // The crop is read after its removal, so this depends on removal marking the thing and taking it
  // off the map without freeing it at once.
  EXPECT_NE(crop->flags & kThingRemoved, 0);
  EXPECT_EQ(crop->IsInMap(), 0);
  potsInstalled.Restore();
  // The pile came from this test's own Pots and nothing else here removes it.
  pots.pile->Remove(true);
}
