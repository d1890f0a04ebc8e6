// The locked select: a press on a thing the hand may lock waits a click's
// time (state 19) when the thing also answers a click, then sends the lock
// (state 3) and holds it (state 4) until the release, which waits for the
// thing's body (state 5) before the unlock (state 6) ends the click. What
// the thing shows around the lock is drawing only: the controller's link
// is told, never the shared thing.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

int g_bodySettled = 1;

class InterfaceLock : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    rockOps_.canSelectLock = [](Object*, GInterfaceStatus*) { return 1; };
    rockOps_.checkBodyState = [](Object*) { return g_bodySettled; };
    g_bodySettled = 1;
    MakeLocal();
    Point(200, 200);
  }
  // A frame whose drawing offers the rock to the pointer while it stands.
  void FrameOverRock() {
    link.ms += kFrameMs;
    ++frameNumber;
    recorder.frame = frameNumber;
    face->BeforeRender();
    if ((rock->flags & kThingRemoved) == 0) face->OfferPickCandidate(rock, 50.0f);
    face->AfterRender();
    DispatchMouseEvents(mouse, bindings, face);
    face->FrameStep();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    if (frameNumber % kFramesPerTurn == 0) LiveTurn();
  }
  void FramesOverRock(int32_t n) {
    for (int32_t i = 0; i < n; ++i) FrameOverRock();
  }
  void ToNextTurn() { FramesOverRock(kFramesPerTurn - frameNumber % kFramesPerTurn); }
  // Presses the action button on the rock and holds it until the lock is
  // taken (state 4).
  void LockRock() {
    ToNextTurn();
    FrameOverRock();
    Press(TWMouseRightDown);
    FrameOverRock();
    ASSERT_EQ(face->State(), kStateWaitStartLock) << "the rock answers a click too: a click's time first";
    while (face->State() == kStateWaitStartLock && frameNumber < 200) FrameOverRock();
    ASSERT_EQ(face->State(), kStateWaitLockedSelect);
    EXPECT_EQ(CountSent(27), 1);
    EXPECT_EQ(link.lockShows, (std::vector<std::pair<std::string, const Object*>>{{"prepare", rock}}))
        << "prepared as the lock goes";
    ToNextTurn();
    FrameOverRock();
    ASSERT_NE(rock->mapFlags & kHandFlagLocked, 0);
    ASSERT_EQ(face->State(), kStateInLockedSelect);
  }
};

TEST_F(InterfaceLock, TheLockWaitsAClicksTimeThenHoldsUntilTheReleaseAndTheBodyAllowTheUnlock) {
  LockRock();
  FramesOverRock(2 * kFramesPerTurn);
  EXPECT_EQ(face->State(), kStateInLockedSelect) << "held while the button is down";
  EXPECT_EQ(CountSent(28), 0);
  // Released while the thing's body is not settled: the unlock waits.
  g_bodySettled = 0;
  Press(TWMouseRightUp);
  FrameOverRock();
  EXPECT_EQ(face->State(), kStateWaitLockOff);
  EXPECT_EQ(CountSent(28), 0);
  FramesOverRock(3);
  EXPECT_EQ(face->State(), kStateWaitLockOff);
  g_bodySettled = 1;
  FrameOverRock();
  EXPECT_EQ(face->State(), kStateWaitLockOffDone);
  EXPECT_EQ(CountSent(28), 1);
  EXPECT_EQ(link.lockShows, (std::vector<std::pair<std::string, const Object*>>{
                                {"prepare", rock}, {"begin", rock}, {"end", rock}}));
  ToNextTurn();
  FrameOverRock();
  EXPECT_EQ(rock->mapFlags & kHandFlagLocked, 0);
  EXPECT_EQ(face->State(), kStateNormal) << "the unlock ends the click";
  EXPECT_EQ(face->clickMode, 0);
  EXPECT_EQ(CountSent(28), 1);
}

TEST_F(InterfaceLock, AReleaseInTheLockAfterTheThingVanishedResetsWithoutTouchingIt) {
  LockRock();
  // The rock goes, and the release reaches the next turn's input step: the
  // turn drops the target first, then state 4 meets the release.
  rock->Remove(false);
  ASSERT_EQ(face->PostButtonMessage(kMsgActionRelease), 1);
  LiveTurn();
  EXPECT_EQ(face->Pick().target, nullptr);
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_EQ(face->clickMode, 0);
  EXPECT_EQ(CountSent(28), 0) << "no unlock names the thing";
  EXPECT_EQ(link.lockShows, (std::vector<std::pair<std::string, const Object*>>{{"prepare", rock}}))
      << "nothing more is shown of it";
}

// The press locks at once only when it cannot be a click: on a thing that
// answers none, while the leash does not wait empty, and not on the leashed
// thing; otherwise the lock waits a click's time.
TEST_F(InterfaceLock, APressLocksAtOnceOnlyWhenItCannotBeAClick) {
  struct Leash : public LeashStandIn {
    bool LeashAttachedEmpty(int32_t) override { return waits; }
    Object* LeashedThing(GInterfaceStatus*) override { return thing; }
    bool waits = false;
    Object* thing = nullptr;
  } leash;
  Leash& leashed = leash;
  testsupport::Providers<LeashSystem> leashInstalled(&leash);
  struct Case {
    const char* what;
    bool answersClick, leashWaits, rockLeashed;
    int32_t state;
  };
  const Case cases[] = {
      {"a thing that answers no click", false, false, false, kStateWaitLockedSelect},
      {"a thing that answers a click", true, false, false, kStateWaitStartLock},
      {"the empty leash waiting", false, true, false, kStateWaitStartLock},
      {"the leashed thing itself", false, false, true, kStateWaitStartLock},
  };
  for (const Case& c : cases) {
    rockOps_.canInteract = c.answersClick ? &RockCanInteract : nullptr;
    leash.waits = c.leashWaits;
    leashed.thing = c.rockLeashed ? rock : nullptr;
    const int32_t locksBefore = CountSent(27);
    ToNextTurn();
    FrameOverRock();
    Press(TWMouseRightDown);
    FrameOverRock();
    EXPECT_EQ(face->State(), c.state) << c.what;
    EXPECT_EQ(CountSent(27) - locksBefore, c.state == kStateWaitLockedSelect ? 1 : 0) << c.what;
    Press(TWMouseRightUp);
    FramesOverRock(2 * kFramesPerTurn);
    face->ResetInteraction();
  }
  leashInstalled.Restore();
}

// A short press on the rock is a click: it interacts and no lock goes.
TEST_F(InterfaceLock, APressReleasedWithinAClicksTimeClicksInsteadOfLocking) {
  ToNextTurn();
  FrameOverRock();
  Press(TWMouseRightDown);
  FrameOverRock();
  ASSERT_EQ(face->State(), kStateWaitStartLock);
  Press(TWMouseRightUp);
  FrameOverRock();
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_EQ(CountSent(32), 1);
  EXPECT_EQ(CountSent(27), 0);
  EXPECT_TRUE(link.lockShows.empty());
}

}  // namespace
}  // namespace handtest
