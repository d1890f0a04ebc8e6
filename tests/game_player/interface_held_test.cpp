// An action press with something in the hand: which thing it means (the
// creature the hand offers its load to before the pointer's target), and
// what a spell seed or a sprinkled thing does there. And the catch: a thing
// thrown and still flying is caught once a click's time has passed, while a
// thing carried along by something else is neither caught nor picked up.
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

// A hand whose pluck pose never completes; it offers its load to `under`.
class StuckHand final : public InterfaceHand {
 public:
  void StartPluck(Object*, bool) override {}
  bool IsPluckDone() const override { return false; }
  void SetTug(bool) override {}
  Object* HeldObject() const override { return held_; }
  void TakeObject(Object* object) override { held_ = object; }
  Object* ReleaseHeldObject() override {
    Object* was = held_;
    held_ = nullptr;
    return was;
  }
  bool InThrowMode() const override { return false; }
  void ClearThrowMode() override {}
  HandMotionRecord& Motion() override { return motion_; }
  TW3DVector HandPosition() override { return {}; }
  Object* GetObjectUnderHand() override { return under; }
  bool IsMirrored() const override { return mirrored; }
  Object* under = nullptr;
  bool mirrored = false;

 private:
  Object* held_ = nullptr;
  HandMotionRecord motion_;
};

constexpr int32_t kSeedType = 7;
constexpr int32_t kReceiverType = 9;

// The answers of the held seed and of the rock, set per case.
struct Answers {
  int seed = 1;
  int sprinkled = 0;
  int applyToRock = 0;
  int rockTakesSpells = 0;
};
Answers g_answers;

class InterfaceHeld : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    if (HasFatalFailure()) return;
    g_answers = Answers{};
    seedOps_.canPickUp = [](Object*, GInterfaceStatus*) { return 1; };
    seedOps_.isSpellSeed = [](Object*) { return g_answers.seed; };
    seedOps_.isSprinkled = [](Object*) { return g_answers.sprinkled; };
    seedOps_.canApplyTo = [](Object*, GInterfaceStatus*, Object*) { return g_answers.applyToRock; };
    seedOps_.canApplyAt = [](Object*, GInterfaceStatus*, const MapCoords&) { return 1; };
    seedOps_.applyAt = [](Object*, GInterfaceStatus*, const MapCoords&, const uint8_t*) { return kHandResultKeep; };
    SetHandOperationsForType(kSeedType, &seedOps_);
    receiverOps_.acceptsFromHand = [](Object*, GInterfaceStatus*, Object*) { return 1; };
    SetHandOperationsForType(kReceiverType, &receiverOps_);
    rockOps_.acceptsSpell = [](Object*) { return g_answers.rockTakesSpells; };
    seed = new (__FILE__, __LINE__) Object(At(600, 200), &ObjectInfoTable()[kSeedType]);
    seed->InsertInMap();
    receiver = new (__FILE__, __LINE__) Object(At(900, 900), &ObjectInfoTable()[kReceiverType]);
    receiver->InsertInMap();
    face->SetHand(&hand);
    MakeLocal();
  }
  void TearDown() override {
    if (face != nullptr) face->SetHand(nullptr);
    SetHandOperationsForType(kSeedType, nullptr);
    SetHandOperationsForType(kReceiverType, nullptr);
    HandSession::TearDown();
  }

  // A frame in which the drawing offers the rock under the pointer.
  void FrameOverRock() {
    link.ms += kFrameMs;
    ++frameNumber;
    recorder.frame = frameNumber;
    face->BeforeRender();
    face->OfferPickCandidate(rock, 10.0f);
    face->AfterRender();
    DispatchMouseEvents(mouse, bindings, face);
    face->FrameStep();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    if (frameNumber % kFramesPerTurn == 0) LiveTurn();
  }
  // An action press with the pointer on the rock; the codes its frame sent.
  std::vector<int32_t> PressOnRock() {
    Point(200, 200);
    FrameOverRock();
    if (frameNumber % kFramesPerTurn == kFramesPerTurn - 1) FrameOverRock();
    Press(TWMouseRightDown);
    FrameOverRock();
    return CodesOf(frameNumber);
  }

  StuckHand hand;
  HandOperations seedOps_;
  HandOperations receiverOps_;
  Object* seed = nullptr;
  Object* receiver = nullptr;
};

bool Has(const std::vector<int32_t>& codes, int32_t code) {
  for (int32_t c : codes)
    if (c == code) return true;
  return false;
}

TEST_F(InterfaceHeld, APressWithSomethingHeldMeansTheOfferedCreatureThenTheTarget) {
  struct Case {
    const char* what;
    bool holdSeed;  // else the villager A
    bool offered;   // the hand offers its load to the receiver
    uint16_t receiverFlags;
    Answers answers;
    int32_t state;
    std::vector<int32_t> sent;     // codes that must be sent
    std::vector<int32_t> notSent;  // codes that must not
    int32_t seedType = kSeedType;  // the held seed's info type
  };
  const std::vector<Case> cases = {
      {"the offered receiver takes it, not the rock", false, true, 0, {}, kStateWaitGive, {31}, {43}},
      {"a receiver that refuses giving is only a thing to throw at", false, true, kHandFlagNoGive, {},
       kStateInThrow, {}, {31}},
      {"without an offer the rock is meant: a villager is thrown", false, false, 0, {}, kStateInThrow, {}, {31, 43}},
      {"a seed the rock cannot take is cast at the land, not refused", true, false, 0, {}, kStateWaitApplyRelease,
       {77, 22, 18}, {43, 17}},
      {"a thing no seed that the rock cannot take is refused there", true, false, 0, {0, 0, 0, 0}, kStateNormal,
       {43}, {17, 18}},
      {"a seed sprinkled on a rock that takes spells is applied at once", true, false, 0, {1, 1, 1, 1},
       kStateWaitApplyRelease, {77, 17}, {43}},
      {"a seed sprinkled on a rock that refuses spells waits for the release", true, false, 0, {1, 1, 1, 0},
       kStateSprinkleAtObject, {}, {17}},
      {"a sprinkled thing that is no spell waits for the release", true, false, 0, {0, 1, 1, 1},
       kStateSprinkleAtObject, {}, {17}},
      // Things of info types 3 and 10 are spells though no seed answers.
      {"a sprinkled thing of info type 3 on a rock that takes spells is applied at once", true, false, 0,
       {0, 1, 1, 1}, kStateWaitApplyRelease, {77, 17}, {43}, 3},
      {"a sprinkled thing of info type 10 on a rock that takes spells is applied at once", true, false, 0,
       {0, 1, 1, 1}, kStateWaitApplyRelease, {77, 17}, {43}, 10},
      {"a sprinkled thing of info type 10 on a rock that refuses spells waits", true, false, 0, {0, 1, 1, 0},
       kStateSprinkleAtObject, {}, {17}, 10},
  };
  for (const Case& c : cases) {
    g_answers = c.answers;
    Object* typed = nullptr;
    if (c.seedType != kSeedType) {
      SetHandOperationsForType(c.seedType, &seedOps_);
      typed = new (__FILE__, __LINE__) Object(At(600, 200), &ObjectInfoTable()[c.seedType]);
      typed->InsertInMap();
    }
    Object* heldThing = typed != nullptr ? typed : c.holdSeed ? seed : static_cast<Object*>(a);
    ASSERT_EQ(shared->PickUpObject(heldThing), 1) << c.what;
    ASSERT_EQ(face->Status()->GetHeldObject(), heldThing) << c.what;
    hand.under = c.offered ? receiver : nullptr;
    receiver->mapFlags = static_cast<uint16_t>((receiver->mapFlags & ~kHandFlagNoGive) | c.receiverFlags);
    const std::vector<int32_t> codes = PressOnRock();
    EXPECT_EQ(face->State(), c.state) << c.what;
    for (int32_t code : c.sent) EXPECT_TRUE(Has(codes, code)) << c.what << ": sends " << code;
    for (int32_t code : c.notSent) EXPECT_FALSE(Has(codes, code)) << c.what << ": does not send " << code;
    if (Has(codes, 31)) {
      EXPECT_EQ(LastSent(31)->record.ObjectOffset(), HeapOffsetOf(receiver)) << c.what;
    }
    if (Has(codes, 17)) {
      EXPECT_EQ(LastSent(17)->record.ObjectOffset(), HeapOffsetOf(rock)) << c.what;
    }
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    face->ResetInteraction();
    DropAllHeldThings();
    hand.TakeObject(nullptr);
    if (typed != nullptr) SetHandOperationsForType(c.seedType, nullptr);
  }
}

// The give names the receiver and carries the hand's mirrored flag (which
// hand is shown), for the creature that takes it.
TEST_F(InterfaceHeld, TheGiveCarriesTheHandsMirroredFlag) {
  for (bool mirrored : {true, false}) {
    hand.mirrored = mirrored;
    ASSERT_EQ(shared->PickUpObject(a), 1);
    hand.under = receiver;
    const std::vector<int32_t> codes = PressOnRock();
    ASSERT_TRUE(Has(codes, 31)) << mirrored;
    const CommandRecord& give = LastSent(31)->record;
    EXPECT_EQ(give.ObjectOffset(), HeapOffsetOf(receiver)) << mirrored;
    EXPECT_EQ(give.Int32(kCommandValueD), mirrored ? 1 : 0) << mirrored;
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    face->ResetInteraction();
    DropAllHeldThings();
    hand.TakeObject(nullptr);
  }
}

// An apply on a worship site's totem is told to this machine's help as 7,
// on anything else as 6.
TEST_F(InterfaceHeld, AnApplyOnAWorshipTotemIsItsOwnHelpEvent) {
  struct Help : public NoHelp {
    void HelpEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
  } help;
  testsupport::Providers<HelpSystem> helpInstalled(&help);
  g_answers.applyToRock = 1;
  const uint8_t record[24] = {};
  for (int totem : {0, 1}) {
    int (*isTotem)(Object*) = [](Object*) { return 1; };
    rockOps_.isWorshipTotem = totem != 0 ? isTotem : nullptr;
    ASSERT_EQ(shared->PickUpObject(seed), 1);
    help.events.clear();
    shared->OnApplyHeldTo(rock, record);
    EXPECT_EQ(help.events, std::vector<int32_t>{totem != 0 ? 7 : 6});
    DropAllHeldThings();
  }
  helpInstalled.Restore();
}

// A held press on B: thrown and flying, B is caught once a click's time has
// passed although the pose never completes; on the ground, or carried along
// by something else while flying, it waits for the pose. The pick-up command
// refuses a carried thing on every machine and takes it once it is free.
TEST_F(InterfaceHeld, AThrownThingIsCaughtAfterAClickButACarriedOneIsNeverTaken) {
  struct Case {
    const char* what;
    bool flying, carried, sent;
  };
  const Case cases[] = {
      {"thrown and flying", true, false, true},
      {"flying, carried along", true, true, false},
      {"on the ground", false, false, false},
  };
  for (const Case& c : cases) {
    b->mapFlags = static_cast<uint16_t>(c.flying ? b->mapFlags | kHandFlagFlying : b->mapFlags & ~kHandFlagFlying);
    b->flags = static_cast<uint8_t>(c.carried ? b->flags | kThingNotPlaced : b->flags & ~kThingNotPlaced);
    recorder.sent.clear();
    Point(static_cast<int32_t>(std::lround(b->position.x / 6553.6f)),
          static_cast<int32_t>(std::lround(b->position.z / 6553.6f)));
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);  // to a turn boundary
    const int32_t pressFrame = frameNumber + 1;
    Press(TWMouseRightDown);
    Frames(3 * kFramesPerTurn);
    const SentCommand* pickUp = LastSent(19);
    if (c.sent) {
      ASSERT_NE(pickUp, nullptr) << c.what;
      const uint32_t held = static_cast<uint32_t>(pickUp->frame - pressFrame) * kFrameMs;
      EXPECT_GE(held, 225u) << c.what;
      EXPECT_LT(held, 225u + kFrameMs) << c.what;
    } else {
      EXPECT_EQ(pickUp, nullptr) << c.what;
    }
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    face->ResetInteraction();
    DropAllHeldThings();
    hand.TakeObject(nullptr);
  }
  b->mapFlags = static_cast<uint16_t>(b->mapFlags & ~kHandFlagFlying);
  if (b->IsInMap() == 0) b->InsertInMap();

  b->flags = static_cast<uint8_t>(b->flags | kThingNotPlaced);
  face->SetState(kStateWaitPlaceInHand);
  EXPECT_EQ(shared->PickUpObject(b), 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  EXPECT_EQ(face->State(), kStateNormal) << "the sender's interaction is abandoned";
  b->flags = static_cast<uint8_t>(b->flags & ~kThingNotPlaced);
  EXPECT_EQ(shared->PickUpObject(b), 1);
  EXPECT_EQ(face->Status()->GetHeldObject(), b);
}


// A sprinkle's sound tag follows the interface from the press to the
// release; a held thing refused at the rock plays the refusal's sample.
TEST_F(InterfaceHeld, ASprinkleSoundsUntilTheReleaseAndARefusalHasItsSample) {
  struct Sounds : TestLink {
    explicit Sounds(const uint32_t* clock) : clock_(clock) {}
    uint32_t Milliseconds() override { return *clock_; }
    void PlaySample(int32_t sample) override { log.push_back("sample " + std::to_string(sample)); }
    void StartInterfaceSoundTag(int32_t kind) override { log.push_back("start " + std::to_string(kind)); }
    void StopInterfaceSoundTags(int32_t kind) override { log.push_back("stop " + std::to_string(kind)); }
    std::vector<std::string> log;
    const uint32_t* clock_;
  } sounds(&link.ms);
  face->SetLocalLink(&sounds);
  struct Case {
    const char* what;
    Answers answers;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"sprinkled on the rock", {0, 1, 1, 0}, {"start 3", "stop 3"}},
      {"refused at the rock", {0, 0, 0, 0}, {"sample 37"}},
  };
  for (const Case& c : cases) {
    g_answers = c.answers;
    ASSERT_EQ(shared->PickUpObject(seed), 1) << c.what;
    sounds.log.clear();
    PressOnRock();
    Press(TWMouseRightUp);
    FrameOverRock();
    EXPECT_EQ(sounds.log, c.heard) << c.what;
    Frames(kFramesPerTurn);
    face->ResetInteraction();
    DropAllHeldThings();
    hand.TakeObject(nullptr);
  }
  face->SetLocalLink(nullptr);
}

}  // namespace
}  // namespace handtest
