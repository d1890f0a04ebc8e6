// The interface's handlers for the long-action lock and for the creature's
// fights, the player's spells and the leash: each command reaches the
// sender's interface and acts only when what it names still allows it.
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "tests/support/game_context.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

class InterfaceHandlers : public HandSession {
 protected:
  // A command of player one's naming the thing, run at once.
  void Send(uint8_t code, Object* thing) {
    CommandRecord r;
    r.SetCode(code);
    r.SetObject(thing);
    game->dispatcher.Dispatch(r, 0);
  }
};

// Counts the lock operations the interface asks of the rock, in order.
std::vector<std::string> g_calls;
int g_keepsLock = 1;
int LockStep(const char* name) {
  g_calls.emplace_back(name);
  return 1;
}

TEST_F(InterfaceHandlers, LockAndUnlockAskTheThingAndTheStatusDropsALockTheThingNoLongerKeeps) {
  g_calls.clear();
  g_keepsLock = 1;
  rockOps_.onLock = [](Object*, GInterfaceStatus*) { return LockStep("lock"); };
  rockOps_.onUnlock = [](Object*, GInterfaceStatus*) { return LockStep("unlock"); };
  rockOps_.endLockedApply = [](Object*, GInterfaceStatus*) { return LockStep("endApply") + 6; };
  rockOps_.keepsLock = [](Object*, GInterfaceStatus*) { return g_keepsLock; };
  Send(27, rock);
  EXPECT_EQ(face->Status()->LockedObject(), rock);
  EXPECT_NE(rock->mapFlags & kHandFlagLocked, 0);
  // A second lock of a locked thing is refused and asks nothing.
  Send(27, rock);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"lock"}));
  EXPECT_EQ(shared->OnEndLockedApply(rock, 9), 7);
  Send(28, rock);
  EXPECT_EQ(face->Status()->LockedObject(), nullptr);
  EXPECT_EQ(rock->mapFlags & kHandFlagLocked, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"lock", "endApply", "unlock"}));

  // Kept while the thing keeps it; dropped at the status's next turn once
  // it does not.
  Send(27, rock);
  UpdateAllStatuses();
  EXPECT_EQ(face->Status()->LockedObject(), rock);
  g_keepsLock = 0;
  UpdateAllStatuses();
  EXPECT_EQ(face->Status()->LockedObject(), nullptr);
}

// The pick-up command asks the thing itself last: its refusal abandons only
// the sender's interaction and leaves the thing in the world; its consent
// puts it in the hand, with a reaction at the status for the player.
int g_pickUpAnswer = 0;
TEST_F(InterfaceHandlers, PickUpAsksTheThingAndTheTakingRaisesAReaction) {
  rockOps_.canPickUp = [](Object*, GInterfaceStatus*) { return 1; };
  rockOps_.pickUp = [](Object*, GInterfaceStatus*) { return g_pickUpAnswer; };
  CommandRecord r;
  r.SetCode(19);
  r.SetObject(rock);
  g_pickUpAnswer = 0;
  face->SetState(kStateWaitPlaceInHand);
  game->dispatcher.Dispatch(r, 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  EXPECT_NE(rock->IsInMap(), 0);
  EXPECT_EQ(face->State(), kStateNormal) << "the sender's interaction is abandoned";
  EXPECT_EQ(Reaction::FindFor(face->Status(), 16), nullptr);
  g_pickUpAnswer = 1;
  game->dispatcher.Dispatch(r, 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), rock);
  Reaction* seen = Reaction::FindFor(face->Status(), 16);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->GetPlayer(), &game->players[0]);
}

// Each pick-up raises a new reaction at the hand's status and clears the
// hand's earlier ones that nobody reacts to, so a hand that picks things up
// all game keeps one; one a living still reacts to stays until it leaves it.
TEST_F(InterfaceHandlers, APickUpClearsTheHandsEarlierPickUpsThatNobodyWatches) {
  control.Detach();
  GInterfaceStatus* hand = shared->Status();
  const auto pickUp = [&]() {
    Send(29, nullptr);
    Send(19, a);
    EXPECT_EQ(hand->GetHeldObject(), a);
    Reaction* made = Reaction::FindFor(hand, 16);
    EXPECT_NE(made, nullptr);
    return made;
  };
  const auto gone = [](Reaction* r) { return (r->flags & kThingRemoved) != 0; };
  Reaction* first = pickUp();
  Reaction* second = pickUp();
  ASSERT_NE(second, first);
  EXPECT_TRUE(gone(first)) << "nobody watched the first";
  // b reacts to the second: it outlives the third pick-up, and goes with the
  // fourth once b has left it.
  second->AddParticipant(b);
  b->currentReaction = second;
  Reaction* third = pickUp();
  EXPECT_FALSE(gone(second));
  EXPECT_EQ(b->currentReaction, second);
  second->RemoveParticipant(b);
  b->currentReaction = nullptr;
  Reaction* fourth = pickUp();
  EXPECT_TRUE(gone(second));
  EXPECT_TRUE(gone(third));
  EXPECT_FALSE(gone(fourth));
}

// The shared interface runs its commands with nobody driving it (a computer
// player's hand), and tells a driver, when one is there, what each came to,
// in the order it happened.
struct ToldDriver final : InterfaceDriver {
  void OnOutcome(const InterfaceOutcome& o) override { told.emplace_back(o.event, o.thing, o.value); }
  std::vector<std::tuple<InterfaceEvent, Object*, int32_t>> told;
};

TEST_F(InterfaceHandlers, TheSharedInterfaceRunsItsCommandsUndrivenAndTellsADriverWhatTheyCameTo) {
  using E = InterfaceEvent;
  using Told = std::tuple<E, Object*, int32_t>;
  control.Detach();
  ASSERT_EQ(shared->Driver(), nullptr);
  Send(19, a);
  EXPECT_EQ(shared->Status()->GetHeldObject(), a) << "taken with no controller";
  Send(29, nullptr);
  EXPECT_EQ(shared->Status()->GetHeldObject(), nullptr) << "and put down";

  ToldDriver driver;
  shared->SetDriver(&driver);
  Send(19, b);
  EXPECT_EQ(driver.told, (std::vector<Told>{{E::kCommandCarried, nullptr, 0},
                                            {E::kTrailEmptied, nullptr, 0},
                                            {E::kHeldTaken, b, 0},
                                            {E::kPickedUp, b, 0}}));
  driver.told.clear();
  Send(19, a);
  EXPECT_EQ(driver.told, (std::vector<Told>{{E::kCommandCarried, nullptr, 0}, {E::kAbandoned, nullptr, 0}}))
      << "the hand is full";
  driver.told.clear();
  Send(32, rock);
  EXPECT_EQ(driver.told, (std::vector<Told>{{E::kCommandCarried, nullptr, 0}, {E::kInteracted, rock, 0}}));
  driver.told.clear();
  Send(29, nullptr);
  EXPECT_EQ(driver.told, (std::vector<Told>{{E::kCommandCarried, nullptr, 0},
                                            {E::kTrailEmptied, nullptr, 0},
                                            {E::kHeldLetGo, b, 0}}));
  driver.told.clear();
  shared->SetActive(false);
  shared->MeasurePing(7);
  EXPECT_EQ(driver.told, (std::vector<Told>{{E::kActiveChanged, nullptr, 0}, {E::kHandCommandBack, nullptr, 7}}));
  shared->SetDriver(nullptr);
}

// A thing of no hand table is set down on the land through its own put-down
// pair: asked with its player's hand record, it is handed that record filled
// with the status's release (the velocity within the throw-speed limit); a
// refusal keeps it in the hand and sets nothing down.
class Settler : public Object {
 public:
  using Object::Object;
  int CanPickUp(GInterfaceStatus*) override { return 1; }
  int CanBePutDownAt(HandThrowRecord* hand, const MapCoords&) override {
    asked = hand;
    return answer;
  }
  int32_t PutDown(HandThrowRecord* hand, const MapCoords& at, int32_t) override {
    putWith = hand;
    putAt = at;
    if (hand != nullptr) {
      player = hand->GetThrowerPlayer();
      speed = hand->velocity[0];
    }
    return kHandResultPop;
  }
  int answer = 0;
  HandThrowRecord* asked = nullptr;
  HandThrowRecord* putWith = nullptr;
  MapCoords putAt;
  GPlayer* player = nullptr;
  float speed = 0.0f;
};

TEST_F(InterfaceHandlers, ApplyingAtTheLandSetsTheThingDownThroughThePlayersHandRecord) {
  constexpr int32_t kSettlerType = 8;
  auto* settler = new (__FILE__, __LINE__) Settler(At(400, 400), &ObjectInfoTable()[kSettlerType]);
  settler->InsertInMap();
  CommandRecord r;
  r.SetCode(19);
  r.SetObject(settler);
  face->SetState(kStateWaitPlaceInHand);
  game->dispatcher.Dispatch(r, 0);
  ASSERT_EQ(face->Status()->GetHeldObject(), settler);
  HandMotionRecord motion;
  motion.velocity = TW3DVector{300.0f, 0.0f, 0.0f};
  face->Status()->SetMotionRecord(motion);
  const uint8_t applyRecord[24] = {};
  const MapCoords there = At(410, 420);

  settler->answer = 0;
  EXPECT_EQ(shared->OnApplyHeldAt(there, applyRecord), 0);
  EXPECT_NE(settler->asked, nullptr) << "asked with the player's hand record";
  EXPECT_EQ(settler->putWith, nullptr);
  EXPECT_EQ(face->Status()->GetHeldObject(), settler);

  settler->answer = 1;
  shared->OnApplyHeldAt(there, applyRecord);
  ASSERT_EQ(settler->putWith, settler->asked);
  EXPECT_EQ(settler->putAt.x, there.x);
  EXPECT_EQ(settler->putAt.z, there.z);
  EXPECT_EQ(settler->player, &game->players[0]);
  EXPECT_FLOAT_EQ(settler->speed, kMaxThrowSpeed);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << "22: it leaves the hand";
}

struct FakeNeighbours : public MagicStandIn, public TempleStandIn, public CreatureStandIn, public LeashStandIn {
  bool StatusCanCastIconSpell(GInterfaceStatus&, int32_t kind) override { return kind != 4; }
  void CastIconSpell(GInterfaceStatus&, int32_t kind) override { log.push_back("icon " + std::to_string(kind)); }
  bool StatusCanCastGestureSpell(GInterfaceStatus&) override { return gestureAllowed; }
  void CastGestureSpell(GInterfaceStatus&) override { log.push_back("gesture"); }
  bool WorshipIconCanCast(Object*, GInterfaceStatus&, int32_t slot) override { return slot < 3; }
  void WorshipIconCast(Object*, GInterfaceStatus&, int32_t slot) override {
    log.push_back("worship " + std::to_string(slot));
  }
  Object* PlayerCreature(int32_t player) override { return player == 0 ? creature : nullptr; }
  bool IsCreature(GameThing* thing) override { return thing == creature || thing == rival; }
  void QueueFightMove(Object*, int32_t zone, int32_t hand) override {
    log.push_back("queue " + std::to_string(zone) + " " + std::to_string(hand));
  }
  bool CanFightMoveTo(Object*, GInterfaceStatus&, const MapCoords& point, int32_t) override { return point.x > 0; }
  int FightMoveTo(Object*, GInterfaceStatus&, const MapCoords&, int32_t hand) override {
    log.push_back("move " + std::to_string(hand));
    return 1;
  }
  void EndFightMove(Object*, int32_t duration) override { log.push_back("end " + std::to_string(duration)); }
  void ShowRefusedFightMove(const MapCoords&, int32_t kind) override { log.push_back("spot " + std::to_string(kind)); }
  GInterfaceStatus* LeashHolder(Object*) override { return holder; }
  void DetachCreature(Object*) override { log.push_back("detach"); }

  Object* creature = nullptr;
  Object* rival = nullptr;
  GInterfaceStatus* holder = nullptr;
  bool gestureAllowed = true;
  std::vector<std::string> log;
};

TEST_F(InterfaceHandlers, CreatureSpellAndLeashCommandsActOnlyWhereTheirRulesAllow) {
  FakeNeighbours n;
  n.creature = a;
  n.rival = b;
  testsupport::Providers<MagicSystem, TempleSystem, CreatureSystem, LeashSystem> nInstalled(&n);
  GInterfaceStatus other;

  struct Case {
    const char* what;
    uint8_t code;
    Object* thing;
    int32_t first;   // at 8 (ints) or the value at 20 (thing forms)
    float landX;     // the position form's x
    std::function<void()> before;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"icon spell", 37, nullptr, 3, 0, nullptr, {"icon 3"}},
      {"icon spell the player may not cast", 37, nullptr, 4, 0, nullptr, {}},
      {"gesture spell", 38, nullptr, 0, 0, nullptr, {"gesture"}},
      {"gesture spell refused", 38, nullptr, 0, 0, [&] { n.gestureAllowed = false; }, {}},
      {"worship icon slot", 106, rock, 2, 0, nullptr, {"worship 2"}},
      {"worship icon slot refused", 106, rock, 5, 0, nullptr, {}},
      {"fight move at a creature, action", 34, b, 3, 0, nullptr, {"queue 3 0"}},
      {"fight move at a creature, grab", 35, b, 2, 0, nullptr, {"queue 2 1"}},
      {"fight move at a thing that is no creature", 34, rock, 3, 0, nullptr, {}},
      {"fight move at land, grab", 15, nullptr, 0, 100.0f, nullptr, {"move 1"}},
      {"fight move at land refused shows spot 11", 16, nullptr, 0, -100.0f, nullptr, {"spot 11"}},
      {"end of a fight move", 36, nullptr, 450, 0, nullptr, {"end 450"}},
      {"release from nobody's leash", 95, nullptr, 0, 0, nullptr, {"detach"}},
      {"release from its own leash", 95, nullptr, 0, 0, [&] { n.holder = face->Status(); }, {"detach"}},
      {"another status holds the leash", 95, nullptr, 0, 0, [&] { n.holder = &other; }, {}},
      {"no creature to release", 95, nullptr, 0, 0, [&] { n.creature = nullptr; }, {}},
  };
  for (const Case& c : cases) {
    n.log.clear();
    if (c.before) c.before();
    CommandRecord r;
    r.SetCode(c.code);
    if (c.thing != nullptr) {
      r.SetObject(c.thing);
      r.SetInt32(kCommandValueD, c.first);
    } else if (c.code == 15 || c.code == 16) {
      r.SetVector(8, CommandVector{c.landX, 0.0f, 50.0f});
    } else {
      r.SetInt32(8, c.first);
    }
    game->dispatcher.Dispatch(r, 0);
    EXPECT_EQ(n.log, c.expected) << c.what;
  }
  // The release clears the creature command's unowned flag first.
  face->Gestures().creatureCommandUnowned = true;
  CommandRecord r;
  r.SetCode(95);
  game->dispatcher.Dispatch(r, 0);
  EXPECT_FALSE(face->Gestures().creatureCommandUnowned);
  nInstalled.Restore();
}

}  // namespace
}  // namespace handtest
