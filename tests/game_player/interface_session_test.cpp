// The interface in a headless session, driven through the mouse: picking up
// a villager, a refused second pick-up, interacting, the landscape lock,
// both buttons, the paused world and the throw; then the recorded command
// packets replayed in a fresh process give the same status records and
// per-turn digests.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/command/commandcodes.h"
#include "tests/support/game_context.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/self_command.h"

namespace handtest {
namespace {

namespace fs = std::filesystem;

void WriteBlobs(const fs::path& path, const std::vector<std::vector<uint8_t>>& blobs) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& blob : blobs) {
    const uint32_t n = static_cast<uint32_t>(blob.size());
    out.write(reinterpret_cast<const char*>(&n), 4);
    out.write(reinterpret_cast<const char*>(blob.data()), n);
  }
}

std::vector<std::vector<uint8_t>> ReadBlobs(const fs::path& path) {
  std::vector<std::vector<uint8_t>> blobs;
  std::ifstream in(path, std::ios::binary);
  uint32_t n = 0;
  while (in.read(reinterpret_cast<char*>(&n), 4)) {
    if (n > (1u << 20)) break;
    std::vector<uint8_t> blob(n);
    if (!in.read(reinterpret_cast<char*>(blob.data()), n)) break;
    blobs.push_back(std::move(blob));
  }
  return blobs;
}

// Per turn: a count, then the packets as blobs inside one blob.
std::vector<std::vector<uint8_t>> FlattenTurns(const std::vector<std::vector<std::vector<uint8_t>>>& turns) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& turn : turns) {
    std::vector<uint8_t> blob;
    for (const auto& packet : turn) {
      const uint32_t n = static_cast<uint32_t>(packet.size());
      for (int i = 0; i < 4; ++i) blob.push_back(static_cast<uint8_t>(n >> (8 * i)));
      blob.insert(blob.end(), packet.begin(), packet.end());
    }
    out.push_back(std::move(blob));
  }
  return out;
}

class InterfaceSession : public HandSession {
 protected:
  // Picks A up with the action (right) button held three turns.
  void PickUpA() {
    Point(300, 300);
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);  // to a turn boundary
    pressFrame = frameNumber + 1;
    pressMs = link.ms + kFrameMs;
    Press(TWMouseRightDown);
    Frames(3 * kFramesPerTurn);
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
  }
  int32_t pressFrame = 0;
  uint32_t pressMs = 0;
};

TEST_F(InterfaceSession, RightPressOnAVillagerPicksItUpAtTheNextTurn) {
  MakeLocal();
  PickUpA();
  EXPECT_EQ(CountSent(19), 1) << "one pick-up command for the whole press";
  const SentCommand* pickUp = LastSent(19);
  ASSERT_NE(pickUp, nullptr);
  EXPECT_EQ(pickUp->record.ObjectOffset(), HeapOffsetOf(a));
  // The pluck pose is done within 0.13 s and a frame of the press.
  EXPECT_LE(static_cast<uint32_t>(pickUp->frame - pressFrame) * kFrameMs, kHandPoseBlend + kFrameMs);
  // Carried out at the turn that follows the frame that sent it.
  const int32_t sentTurn = pickUp->frame / kFramesPerTurn;
  ASSERT_GT(static_cast<int32_t>(digests.size()), sentTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
  EXPECT_NE(a->mapFlags & kHandFlagHeld, 0) << "the held flag";
  EXPECT_EQ(a->IsInMap(), 0);
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_EQ(face->PointerStateNow(), kPtrObjectInHand);
  EXPECT_EQ(CountSent(32), 0) << "a held press is no click";

  // A second pick-up (of B) while A is held: refused, only the sender's
  // interaction is reset, and B stays where it was.
  game->packet.SendCommandWithThing(19, HeapOffsetOf(b));
  Frames(kFramesPerTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
  EXPECT_EQ(b->mapFlags & kHandFlagHeld, 0);
  EXPECT_NE(b->IsInMap(), 0);
}

// The pick-up command changes nothing on the frame that sends it: the thing
// is taken by the turn that carries the command, and from then on it is held.
TEST_F(InterfaceSession, APickUpIsCarriedOutByTheTurnAfterTheFrameThatSentIt) {
  MakeLocal();
  Point(300, 300);
  Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);
  Press(TWMouseRightDown);
  int32_t sentFrame = 0;
  for (int32_t i = 0; i < 3 * kFramesPerTurn; ++i) {
    Frame();
    if (sentFrame == 0 && CountSent(19) == 1) sentFrame = frameNumber;
    if (sentFrame == 0) {
      EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << "frame " << frameNumber;
      continue;
    }
    // A turn runs at the end of every fifth frame.
    const bool turnRan = (frameNumber / kFramesPerTurn) * kFramesPerTurn >= sentFrame;
    if (!turnRan) {
      // Sent, but no turn has run since.
      EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << "frame " << frameNumber;
      EXPECT_EQ(a->mapFlags & kHandFlagHeld, 0) << "frame " << frameNumber;
      EXPECT_NE(a->IsInMap(), 0);
    } else {
      EXPECT_EQ(face->Status()->GetHeldObject(), a) << "frame " << frameNumber;
      EXPECT_NE(a->mapFlags & kHandFlagHeld, 0) << "frame " << frameNumber;
    }
  }
  ASSERT_NE(sentFrame, 0) << "the held press sent its pick-up";
  EXPECT_NE(sentFrame % kFramesPerTurn, 0) << "sent between turns, so the wait shows";
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
  EXPECT_EQ(CountSent(19), 1);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
}

TEST_F(InterfaceSession, HandAndCameraCommandsMeasureTheirRoundTripOnTheLocalInterfaceOnly) {
  auto comesBack = [&](uint8_t code, uint8_t slot) {
    CommandRecord r;
    r.bytes[1] = code;
    r.SetByte(kCommandValueI, slot);
    game->dispatcher.Dispatch(r, 0);
  };
  // Another player's interface: its commands come back and measure nothing.
  link.ms = 5000;
  comesBack(22, 0);
  EXPECT_EQ(face->LastPing(), 0u);
  // The local interface stamps slot 0 when its first hand or camera command
  // leaves at the turn; each of the three commands coming back later gives
  // the time since.
  MakeLocal();
  Frames(kFramesPerTurn);
  ASSERT_GT(CountSent(21) + CountSent(22) + CountSent(23), 0);
  const uint32_t sentAt = link.ms;
  for (uint8_t code : {21, 22, 23}) {
    link.ms = sentAt + 40u * code;
    comesBack(code, 0);
    EXPECT_EQ(face->LastPing(), 40u * code) << int(code);
  }
  // The slot is taken modulo the ring's 32 entries.
  link.ms = sentAt + 7;
  comesBack(22, 32);
  EXPECT_EQ(face->LastPing(), 7u);
}

// A hand moving to a new cell every turn: after each hand command the next
// turn sends none, except while an aimed spell is held, when every turn sends.
TEST_F(InterfaceSession, HandCommandsRestATurnAfterEachUnlessAnAimedSpellIsHeld) {
  HandOperations seed;
  seed.isSpellSeed = [](Object*) { return 1; };
  seed.spellNeedsAiming = [](Object*) { return 1; };
  MakeLocal();
  for (bool aimed : {false, true}) {
    if (aimed) {
      SetHandOperationsForType(1, &seed);
      ASSERT_TRUE(face->Status()->PushHeld(b));
      ASSERT_TRUE(face->Status()->HoldsAimedSpell());
    }
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);
    std::vector<int32_t> perTurn;
    for (int32_t turn = 0; turn < 6; ++turn) {
      Point(100 + 20 * turn + (aimed ? 200 : 0), 300);
      const int32_t before = CountSent(21) + CountSent(22) + CountSent(23);
      Frames(kFramesPerTurn);
      perTurn.push_back(CountSent(21) + CountSent(22) + CountSent(23) - before);
    }
    if (aimed) {
      EXPECT_EQ(perTurn, (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    } else {
      // Send, rest, send...: the phase is where the last send left it.
      const std::vector<int32_t> evenTurns{1, 0, 1, 0, 1, 0}, oddTurns{0, 1, 0, 1, 0, 1};
      EXPECT_TRUE(perTurn == evenTurns || perTurn == oddTurns) << ::testing::PrintToString(perTurn);
    }
  }
  face->Status()->PopHeld();
  SetHandOperationsForType(1, nullptr);
}

TEST_F(InterfaceSession, AThingThatCanOnlyBeInteractedWithSendsInteractAtOnce) {
  MakeLocal();
  Point(200, 200);
  Frames(2);
  Press(TWMouseRightDown);
  Frame();
  // The click the scripts read goes first, then the interaction.
  EXPECT_EQ(CodesOf(frameNumber), (std::vector<int32_t>{kCmdScriptClick, 32}));
  const SentCommand* interact = LastSent(32);
  ASSERT_NE(interact, nullptr);
  EXPECT_EQ(interact->record.ObjectOffset(), HeapOffsetOf(rock));
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
  EXPECT_EQ(g_rockInteractions, 1);
  EXPECT_EQ(CountSent(19), 0);
}

TEST_F(InterfaceSession, GrabOnLandLocksTheLandscapeAndBothButtonsZoom) {
  MakeLocal();
  Point(100, 400);
  Frames(2);
  Press(TWMouseLeftDown);
  Frame();
  EXPECT_EQ(face->State(), kStateLandscapeLock);
  EXPECT_EQ(face->PointerStateNow(), kPtrGripLandscape);
  const SentCommand* slap = LastSent(43);
  ASSERT_NE(slap, nullptr);
  EXPECT_EQ(slap->frame, frameNumber);
  EXPECT_EQ(slap->record.Int32(20), 2) << "the hand-slap kind";
  EXPECT_NEAR(slap->record.Float(8), 100.0f, 0.01f);
  EXPECT_NEAR(slap->record.Float(16), 400.0f, 0.01f);

  Press(TWMouseRightDown);
  Frame();
  EXPECT_EQ(face->PointerStateNow(), kPtrZoomLandscape);
  Press(TWMouseRightUp);
  Press(TWMouseLeftUp);
  Frame();
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_EQ(CountSent(19), 0);
}

// Land west of x = 1000, water east of it.
class HalfWater : public FlatLand {
 public:
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (!FlatLand::GetCell(row, column, cell)) return false;
    cell->flags = row >= 100 ? kLandCellWater : 0;
    return true;
  }
};
class SplashLink : public TestLink {
 public:
  void Splash(const MapCoords&, int32_t sample) override { splashes.push_back(sample); }
  void PlaySoundAt(const MapCoords&, int32_t sample) override { sounds.push_back(sample); }
  bool HandHasEffect() override { return effect; }
  std::vector<int32_t> splashes, sounds;
  bool effect = false;
};

// A grab on water sends no slap: it splashes, its sample one of ten in
// rotation; a hand with an effect of its own does not splash. On land the
// slap's sound is one of 4 to 6.
TEST_F(InterfaceSession, AGrabOnWaterSplashesInRotationAndOnLandSlaps) {
  HalfWater water;
  SetLandscapeQuery(&water);
  SplashLink splash;
  face->SetLocalLink(&splash);
  auto grab = [&](int32_t x) {
    Point(x, 400);
    Frame();
    Press(TWMouseLeftDown);
    Frame();
    Press(TWMouseLeftUp);
    Frame();
  };
  for (int32_t i = 0; i < 11; ++i) grab(1200);
  EXPECT_EQ(CountSent(43), 0);
  std::vector<int32_t> rotation;
  for (int32_t i = 0; i < 11; ++i) rotation.push_back(99 + i % 10);
  EXPECT_EQ(splash.splashes, rotation);
  splash.effect = true;
  grab(1200);
  EXPECT_EQ(splash.splashes.size(), 11u);
  grab(300);
  EXPECT_EQ(CountSent(43), 1);
  ASSERT_EQ(splash.sounds.size(), 1u);
  EXPECT_GE(splash.sounds[0], 4);
  EXPECT_LE(splash.sounds[0], 6);
  face->SetLocalLink(nullptr);
  SetLandscapeQuery(&land_);
}

// The empty leash on the player's own creature, whose current action the
// case sets: at its work (161) or on its way out of the game (93).
struct EmptyLeash : public LeashStandIn, public CreatureStandIn {
  bool LeashAttachedEmpty(int32_t) override { return true; }
  bool HasCreature(int32_t) override { return true; }
  int32_t CreatureOwner(int32_t player) override { return player; }
  int32_t CreatureCurrentAction(int32_t) override { return action; }
  int32_t action = 0;
};

struct EmptyLeashCase {
  const char* what;
  int32_t action;
  bool sent;
};
const EmptyLeashCase kEmptyLeashCases[] = {{"a creature at its work", 161, true}, {"a creature going away", 93, false}};

// With the leash attached and nothing on it, a click on the land sends the
// player's creature there (94) instead of anything else; a creature on its
// way out of the game (action 93) is sent nowhere and the click goes to the
// land's puzzle games (47) as without a leash.
TEST_F(InterfaceSession, WithTheEmptyLeashAClickOnLandSendsTheCreatureThere) {
  EmptyLeash leash;
  testsupport::Providers<LeashSystem, CreatureSystem> leashInstalled(&leash);
  MakeLocal();
  for (const EmptyLeashCase& k : kEmptyLeashCases) {
    SCOPED_TRACE(k.what);
    leash.action = k.action;
    const int32_t before = CountSent(94), puzzleBefore = CountSent(47);
    Point(100, 400);
    Frames(2);
    Press(TWMouseRightDown);
    Frame();
    Press(TWMouseRightUp);
    Frame();
    EXPECT_EQ(CountSent(94) - before, k.sent ? 1 : 0);
    EXPECT_EQ(CountSent(47) - puzzleBefore, k.sent ? 0 : 1);
    if (!k.sent) continue;
    const SentCommand* go = LastSent(94);
    ASSERT_NE(go, nullptr);
    EXPECT_NEAR(go->record.Float(8), 100.0f, 0.01f);
    EXPECT_NEAR(go->record.Float(16), 400.0f, 0.01f);
    Frames(2 * kFramesPerTurn);
  }
  leashInstalled.Restore();
}

// With the empty leash a click on a thing that takes the creature's
// attention sends the creature to it (93) instead of interacting; a creature
// on its way out of the game is sent nowhere, and the click still ends.
int RockIsHandTarget(Object*) { return 1; }

TEST_F(InterfaceSession, WithTheEmptyLeashAClickOnAThingSendsTheCreatureToIt) {
  EmptyLeash leash;
  testsupport::Providers<LeashSystem, CreatureSystem> leashInstalled(&leash);
  rockOps_.isHandTarget = &RockIsHandTarget;
  MakeLocal();
  for (const EmptyLeashCase& k : kEmptyLeashCases) {
    SCOPED_TRACE(k.what);
    leash.action = k.action;
    const int32_t before = CountSent(93);
    Point(200, 200);
    Frames(2);
    Press(TWMouseRightDown);
    Frame();
    Press(TWMouseRightUp);
    Frames(2 * kFramesPerTurn);
    EXPECT_EQ(CountSent(93) - before, k.sent ? 1 : 0);
    if (k.sent) EXPECT_EQ(LastSent(93)->record.ObjectOffset(), HeapOffsetOf(rock));
    EXPECT_EQ(CountSent(32), 0) << "no interaction";
  }
  leashInstalled.Restore();
  rockOps_.isHandTarget = nullptr;
}

TEST_F(InterfaceSession, InAPausedWorldOnlyTheGrabButtonWorks) {
  MakeLocal();
  Point(300, 300);
  Frames(2);
  game->flags |= kGamePaused;
  Press(TWMouseRightDown);
  for (int i = 0; i < 20; ++i) {  // frames only: a paused world runs no turns
    link.ms += kFrameMs;
    recorder.frame = ++frameNumber;
    face->BeforeRender();
    face->AfterRender();
    DispatchMouseEvents(mouse, bindings, face);
    face->FrameStep();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
  }
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_TRUE(recorder.sent.empty()) << "the action button does nothing while paused";
  Press(TWMouseRightUp);
  Press(TWMouseLeftDown);
  link.ms += kFrameMs;
  recorder.frame = ++frameNumber;
  face->BeforeRender();
  face->AfterRender();
  DispatchMouseEvents(mouse, bindings, face);
  face->FrameStep();
  recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
  EXPECT_EQ(face->State(), kStateLandscapeLock);
  EXPECT_EQ(CodesOf(frameNumber), std::vector<int32_t>{43});
}

TEST_F(InterfaceSession, AThrownVillagerFliesAtTheNextTurnWithTheMotionRecordsVelocity) {
  // The null sink's record of the throw: the physics' flight is another test's.
  SetHandThrowSink(nullptr);
  MakeLocal();
  PickUpA();
  ASSERT_EQ(face->Status()->GetHeldObject(), a);
  // Action press over open land: the throw.
  Point(320, 300);
  Frame();
  if (frameNumber % kFramesPerTurn == kFramesPerTurn - 1) Frame();
  Press(TWMouseRightDown);
  Frame();
  EXPECT_EQ(face->State(), kStateInThrow);
  EXPECT_EQ(face->PointerStateNow(), kPtrInThrow);
  int32_t x = 320;
  int32_t releaseFrame = 0;
  for (int i = 0; i < 7; ++i) {
    x += 40;
    Point(x, 300);
    // Release on a frame that is not a turn's, so the frame's commands are its own.
    if (i == 6) {
      if ((frameNumber + 1) % kFramesPerTurn == 0) Frame();
      Press(TWMouseRightUp);
      releaseFrame = frameNumber + 1;
    }
    Frame();
    EXPECT_LE(face->Hand().maxSpringSpeed, kSpringMaxSpeed);
  }
  EXPECT_GT(face->Hand().maxSpringSpeed, kMaxThrowSpeed) << "the spring ran fast enough for the limit to act";
  EXPECT_EQ(CodesOf(releaseFrame), (std::vector<int32_t>{77, 77, 22, 18}));
  const SentCommand* motion = LastSent(77);
  ASSERT_NE(motion, nullptr);
  HandMotionRecord sent;
  sent.Read(motion->record.bytes + 8);
  const float speed = std::sqrt(sent.velocity.x * sent.velocity.x + sent.velocity.y * sent.velocity.y +
                                sent.velocity.z * sent.velocity.z);
  EXPECT_LE(speed, kMaxThrowSpeed + 0.001f) << "the release carries the limited velocity";
  EXPECT_NE(a->mapFlags & kHandFlagHeld, 0) << "nothing happens before the turn";

  Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);  // the next turn
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  EXPECT_EQ(a->mapFlags & kHandFlagHeld, 0);
  EXPECT_NE(a->mapFlags & kHandFlagFlying, 0) << "in flight";
  ASSERT_EQ(NullThrowCount(), 1);
  const HandThrow* hurl = NullThrowAt(0);
  EXPECT_EQ(hurl->thing, a);
  const TW3DVector limited = LimitThrowVelocity(face->Status()->MotionRecord().velocity);
  EXPECT_EQ(hurl->velocity.x, limited.x);
  EXPECT_EQ(hurl->velocity.y, limited.y);
  EXPECT_EQ(hurl->velocity.z, limited.z);
  EXPECT_EQ(hurl->velocity.x, sent.velocity.x);
  EXPECT_EQ(hurl->velocity.z, sent.velocity.z);
  HandThrowLanded(a);
  EXPECT_EQ(a->mapFlags & kHandFlagFlying, 0);
  EXPECT_EQ(NullThrowCount(), 0);
}

TEST_F(InterfaceSession, TheLastClickIsRememberedForFifteenSeconds) {
  MakeLocal();
  Point(200, 200);
  Frames(2);
  Press(TWMouseRightDown);
  Frame();
  EXPECT_EQ(face->GetLastClickedObject(), rock) << "the click on the thing";
  Press(TWMouseRightUp);
  Frame();
  // A click on open land forgets the thing and keeps the point.
  Point(420, 260);
  Frames(2);
  Press(TWMouseRightDown);
  Frame();
  Press(TWMouseRightUp);
  Frame();
  EXPECT_EQ(face->GetLastClickedObject(), nullptr);
  EXPECT_TRUE(face->IsNearLastClickedPoint(At(421, 260), 1.5f));
  EXPECT_FALSE(face->IsNearLastClickedPoint(At(425, 260), 1.5f));
  // 15 seconds of turns later the point is forgotten.
  Frames(150 * kFramesPerTurn);
  EXPECT_FALSE(face->IsNearLastClickedPoint(At(420, 260), 1.5f));
}

TEST_F(InterfaceSession, APressTheFrontEndTakesLeavesTheWorldAlone) {
  MakeLocal();
  link.frontEndTakes = true;
  Point(300, 300);
  Frames(2);
  Press(TWMouseRightDown);
  Frames(3 * kFramesPerTurn);
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
  EXPECT_EQ(face->State(), kStateProcessGui);
  EXPECT_EQ(face->PointerStateNow(), kPtrOverPanel);
  EXPECT_EQ(CountSent(19), 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  // Off the panel the same press picks up again.
  link.frontEndTakes = false;
  PickUpA();
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
}

// The whole session, recorded; then replayed by a second process of this
// program that has no local interface at all. Both compare the shared state's
// own digest too.
TEST_F(InterfaceSession, RecordedPacketsReplayInAFreshProcessToTheSameStatusRecords) {
  withStateDigest = true;
  MakeLocal();
  Point(200, 200);
  Frames(2);
  Press(TWMouseRightDown);
  Frame();
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
  ASSERT_EQ(g_rockInteractions, 1);
  PickUpA();
  game->packet.SendCommandWithThing(19, HeapOffsetOf(b));  // refused alike everywhere
  Frames(2 * kFramesPerTurn);
  ASSERT_EQ(face->Status()->GetHeldObject(), a);

  const fs::path dir = Folder();
  WriteBlobs(dir / "packets.bin", FlattenTurns(packets));
  WriteBlobs(dir / "digests.bin", digests);
  const std::string self = testsupport::SelfCommand("", "InterfaceReplay.FromRecording");
  ASSERT_FALSE(self.empty()) << "the program's own path could not be read";
  ASSERT_EQ(setenv("VELDMARK_HAND_REPLAY", dir.string().c_str(), 1), 0);
  const std::string command = self + " > \"" + (dir / "child.log").string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  unsetenv("VELDMARK_HAND_REPLAY");
  ASSERT_EQ(status, 0) << "the replaying process failed; see its log";
  const auto replayed = ReadBlobs(dir / "replayed.bin");
  ASSERT_EQ(replayed.size(), digests.size());
  for (size_t turn = 0; turn < digests.size(); ++turn) EXPECT_EQ(replayed[turn], digests[turn]) << "turn " << turn;
}

// The replaying process builds other things before its game begins, as a
// machine that played an earlier game would: thing serial numbers run on
// across games, and the shared state must not show it.
class InterfaceReplay : public HandSession {
 protected:
  void SetUp() override {
    for (int i = 0; i < 300; ++i) GameThing earlier;
    HandSession::SetUp();
  }
};

TEST_F(InterfaceReplay, FromRecording) {
  const char* dir = std::getenv("VELDMARK_HAND_REPLAY");
  if (dir == nullptr) GTEST_SKIP() << "run by the recording test";
  // No interface of this process is local: only the packets act.
  const auto turns = ReadBlobs(fs::path(dir) / "packets.bin");
  withStateDigest = true;
  std::vector<std::vector<uint8_t>> out;
  for (const auto& turn : turns) {
    size_t position = 0;
    while (position + 4 <= turn.size()) {
      const uint32_t n = static_cast<uint32_t>(turn[position]) | (static_cast<uint32_t>(turn[position + 1]) << 8) |
                         (static_cast<uint32_t>(turn[position + 2]) << 16) |
                         (static_cast<uint32_t>(turn[position + 3]) << 24);
      position += 4;
      ASSERT_LE(position + n, turn.size());
      ASSERT_TRUE(game->sessionSink.WritePacket(turn.data() + position, n));
      position += n;
    }
    game->RunSessionTurn();
    out.push_back(Digest());
  }
  WriteBlobs(fs::path(dir) / "replayed.bin", out);
}

}  // namespace
}  // namespace handtest
