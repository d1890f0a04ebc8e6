// The interface status as the world keeps it: its saved record (the held
// entry written as its own record inside it, every field checked when read
// back), the held entry's per-turn check, and the pointer state the local
// interface derives from it.
#include <cstring>
#include <string>
#include <vector>

#include "game/control/gestureactions.h"
#include "game/world/magic/reaction.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

class InterfaceStatusTest : public HandSession {
 protected:
  void TearDown() override {
    SetHandOperationsForType(livingType_, nullptr);
    HandSession::TearDown();
  }

  // The record of player 0's status, with a, b, the interface and the
  // status's leash as records already written (so the status names them by
  // reference).
  std::vector<uint8_t> SaveStatus() {
    GameOSFile file;
    file.StartMemoryOnly();
    GameOSFile::BeginSave();
    file.things = {a, b, shared, &face->Status()->Leash()};
    face->Status()->Save(&file);
    EXPECT_NE(GameOSFile::writeOk, 0);
    return file.TakeBuffer();
  }
  // Reads a status record back into player 0's status; false when refused.
  bool LoadStatus(const std::vector<uint8_t>& bytes, std::string* error) {
    GameOSFile file;
    file.ReadFromImage(bytes, 0);
    GameOSFile::BeginLoad();
    file.things = {a, b, shared, &face->Status()->Leash()};
    GameThing* read = file.ReadObject();
    *error = file.LastError();
    return read == face->Status() && GameOSFile::readOk != 0;
  }
  static size_t MarkerAt(const std::vector<uint8_t>& bytes) {
    const uint8_t marker[4] = {0x2A, 0x2C, 0x0A, 0x00};  // 666666
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
      if (std::memcmp(&bytes[i], marker, 4) == 0) return i;
    return bytes.size();
  }
  // Operations of a's kind for one test.
  void UseLivingOperations(const HandOperations* ops) {
    livingType_ = a->GetObjectType();
    SetHandOperationsForType(livingType_, ops);
  }

  int32_t livingType_ = -1;
};

// The record: the base, the marker, the player, and the held entry as a
// record of its own class (253) holding a reference to the held thing. Read
// back into a status that has since moved and let go, it restores the hand's
// motion, position and held thing exactly (the same bytes again).
TEST_F(InterfaceStatusTest, TheSavedStatusRestoresItsHandAndHeldEntry) {
  GInterfaceStatus* s = face->Status();
  ASSERT_TRUE(s->PushHeld(a));
  s->SetHandAndCamera({100, 0, 120}, {100.5f, 3, 121}, {90, 40, 100}, {100, 0, 120}, 7);
  s->UpdateTurn(100.0f);
  s->SetHandPosition({101, 0, 122}, {102.25f, 4, 123.5f});
  s->UpdateTurn(100.0f);
  HandMotionRecord motion;
  motion.Read(std::vector<uint8_t>(kHandMotionRecordSize, 0x11).data());
  s->SetMotionRecord(motion);
  const std::vector<uint8_t> saved = SaveStatus();
  const size_t m = MarkerAt(saved);
  ASSERT_LT(m + 80, saved.size());
  EXPECT_EQ(saved[m + 4], 0) << "the player byte follows the marker";
  int32_t entryType = 0;
  std::memcpy(&entryType, &saved[m + 57], 4);
  EXPECT_EQ(entryType, kMagicHandSaveType) << "the held entry is its own record";
  const TW3DVector point = s->HandPoint();
  const TW3DVector velocity = s->SmoothedVelocity();
  const int32_t still = s->StillCount();

  // Everything changes before the load.
  ASSERT_EQ(s->PopHeld(), a);
  s->SetHandAndCamera({10, 0, 10}, {11, 1, 11}, {0, 9, 0}, {1, 0, 1}, 3);
  s->UpdateTurn(100.0f);
  s->SetMotionRecord(HandMotionRecord{});

  std::string error;
  ASSERT_TRUE(LoadStatus(saved, &error)) << error;
  EXPECT_EQ(s->GetHeldObject(), a);
  EXPECT_EQ(s->HandPoint().x, point.x);
  EXPECT_EQ(s->HandPoint().z, point.z);
  EXPECT_EQ(s->SmoothedVelocity().x, velocity.x);
  EXPECT_EQ(s->StillCount(), still);
  EXPECT_EQ(SaveStatus(), saved);
}

// A damaged status record refuses the load and says why: a record cut
// short inside the held entry, an entry of another class, an entry that
// counts two things or one it does not hold, a held count above 1, and a
// reference past the records read.
TEST_F(InterfaceStatusTest, ADamagedHeldEntryRefusesTheLoad) {
  GInterfaceStatus* s = face->Status();
  ASSERT_TRUE(s->PushHeld(a));
  const std::vector<uint8_t> good = SaveStatus();
  const size_t entry = MarkerAt(good) + 57;
  ASSERT_LT(entry + 23, good.size());
  const size_t count = entry + 17, ref = entry + 18, heldCount = entry + 22;
  ASSERT_EQ(good[count], 1);
  struct Case {
    const char* name;
    size_t cutAt;  // 0: whole
    size_t offset;
    std::vector<uint8_t> value;
    const char* why;  // null: a short read (the caller names it)
  };
  const Case cases[] = {
      {"cut inside the held entry", entry + 10, 0, {}, nullptr},
      {"cut before the held count", heldCount, 0, {}, nullptr},
      {"an entry of another class", 0, entry, {252, 0, 0, 0}, "held entry"},
      {"an entry counting two things", 0, count, {2}, "held entry"},
      {"a count without a thing", 0, ref, {0, 0, 0, 0}, "held entry"},
      {"a held count of 2", 0, heldCount, {2}, "held count"},
      {"a reference past the records", 0, ref, {40, 0, 0, 0}, "thing reference"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (c.cutAt != 0) bytes.resize(c.cutAt);
    if (!c.value.empty()) std::memcpy(&bytes[c.offset], c.value.data(), c.value.size());
    std::string error;
    EXPECT_FALSE(LoadStatus(bytes, &error)) << c.name;
    if (c.why != nullptr) {
      EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
    GameOSFile::BeginLoad();
  }
  // The good record still reads.
  std::string error;
  EXPECT_TRUE(LoadStatus(good, &error)) << error;
  EXPECT_EQ(s->GetHeldObject(), a);
}

int g_updateAnswer = 1;
int g_stayAnswer = 1;
int UpdateInHandAnswer(Object*, GInterfaceStatus*) { return g_updateAnswer; }
int CanStayAnswer(Object*) { return g_stayAnswer; }
int PickUpAlways(Object*, GInterfaceStatus*) { return 1; }

// Each turn the held thing rides under the hand (its height above the
// ground there); when its in-hand step fails and it may no longer stay it
// is let go, its held mark cleared and the held count dropped.
TEST_F(InterfaceStatusTest, TheHeldEntrysTurnCarriesTheThingAndLetsGoOfOneThatMayNotStay) {
  HandOperations ops;
  ops.canPickUp = &PickUpAlways;
  ops.updateInHand = &UpdateInHandAnswer;
  ops.canStayInHand = &CanStayAnswer;
  UseLivingOperations(&ops);
  GInterfaceStatus* s = face->Status();
  ASSERT_TRUE(s->PushHeld(a));
  s->SetHandPosition({100, 0, 120}, {100.25f, 7.5f, 120.5f});
  s->UpdateTurn(100.0f);
  EXPECT_EQ(a->position.x, static_cast<int32_t>(100.25f * 6553.6f));
  EXPECT_EQ(a->position.z, static_cast<int32_t>(120.5f * 6553.6f));
  EXPECT_FLOAT_EQ(a->position.height, 7.5f) << "above the flat ground";

  struct Case {
    const char* name;
    int update, stay;
    bool kept;
  };
  const Case cases[] = {
      {"its step fails but it may stay", 0, 1, true},
      {"its step is fine: staying is not asked", 1, 0, true},
      {"its step fails and it may not stay", 0, 0, false},
  };
  for (const Case& c : cases) {
    if (s->GetHeldObject() == nullptr) {
      ASSERT_TRUE(s->PushHeld(a)) << c.name;
    }
    g_updateAnswer = c.update;
    g_stayAnswer = c.stay;
    s->UpdateTurn(100.0f);
    EXPECT_EQ(s->GetHeldObject() == a, c.kept) << c.name;
    EXPECT_EQ((a->mapFlags & kHandFlagHeld) != 0, c.kept) << c.name;
    EXPECT_EQ(s->HasHeldCount(), c.kept) << c.name;
  }
  g_updateAnswer = g_stayAnswer = 1;
}

// A full entry refuses a second thing before touching it: the thing stays
// in the map where it was.
TEST_F(InterfaceStatusTest, ASecondPushIsRefusedAndLeavesTheThingInTheMap) {
  GInterfaceStatus* s = face->Status();
  ASSERT_TRUE(s->PushHeld(a));
  ASSERT_NE(b->IsInMap(), 0);
  const MapCoords where = b->position;
  EXPECT_FALSE(s->PushHeld(b));
  EXPECT_NE(b->IsInMap(), 0);
  EXPECT_EQ(b->position.x, where.x);
  EXPECT_EQ(b->mapFlags & kHandFlagHeld, 0);
  EXPECT_EQ(s->GetHeldObject(), a);
}

// A thing caught in flight: its flight's reactions (kind 9) end, others stay.
TEST_F(InterfaceStatusTest, CatchingAFlyingThingEndsItsFlightReactions) {
  b->RemoveFromMap();
  b->mapFlags = static_cast<uint16_t>(b->mapFlags | kMapFlagInFlight);
  ASSERT_NE(Reaction::Create(b, 9, &game->players[0]), nullptr);
  ASSERT_NE(Reaction::Create(b, 3, &game->players[0]), nullptr);
  ASSERT_TRUE(face->Status()->PushHeld(b));
  EXPECT_EQ(Reaction::FindFor(b, 9), nullptr);
  EXPECT_NE(Reaction::FindFor(b, 3), nullptr);
  Reaction::RemoveAllFor(b);
}

// Taking and letting go empty the local hand's gesture trail; another
// player's hand has none to empty.
TEST_F(InterfaceStatusTest, TakingAndLettingGoEmptyOnlyTheLocalGestureTrail) {
  struct Trail : GestureRecogniser {
    void Reset() override { ++resets; }
    int32_t resets = 0;
  } trail;
  SetGestureRecogniser(&trail);
  ASSERT_TRUE(face->Status()->PushHeld(a));
  ASSERT_EQ(face->Status()->PopHeld(), a);
  EXPECT_EQ(trail.resets, 0) << "not the local interface";
  MakeLocal();
  ASSERT_TRUE(face->Status()->PushHeld(a));
  EXPECT_EQ(trail.resets, 1);
  ASSERT_EQ(face->Status()->PopHeld(), a);
  EXPECT_EQ(trail.resets, 2);
  SetGestureRecogniser(nullptr);
}

int SpellSeedAnswer(Object*) { return 1; }

// The pointer state: "Off" while the interface is disabled, whatever else;
// "Inside Citadel" while the temple rooms are shown; a held spell seed is
// "Has Magic"; over a thing the hand acts on the camera's hand icon is held
// back 250 ms, as it is by a fixed row with its hold flag.
TEST_F(InterfaceStatusTest, ThePointerStateForDisabledTempleMagicAndTheHandIcon) {
  MakeLocal();
  face->interfaceFlags |= kInterfaceInactive;
  link.templeShown = true;
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrOff);
  face->interfaceFlags &= static_cast<uint8_t>(~kInterfaceInactive);
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrInsideCitadel);
  link.templeShown = false;

  // Over nothing: "Normal" and the icon stays.
  link.iconHolds.clear();
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrNormal);
  EXPECT_TRUE(link.iconHolds.empty());
  // Over the rock: the icon is held back.
  face->BeforeRender();
  face->OfferPickCandidate(rock, 50.0f);
  face->AfterRender();
  ASSERT_EQ(face->Pick().target, rock);
  face->inInfluence = 1;
  link.iconHolds.clear();
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrOverObject);
  EXPECT_EQ(link.iconHolds, std::vector<int32_t>{250});

  // Holding: a plain thing, then one that answers as a spell seed.
  ASSERT_TRUE(face->Status()->PushHeld(a));
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrObjectInHand);
  HandOperations seed;
  seed.isSpellSeed = &SpellSeedAnswer;
  UseLivingOperations(&seed);
  EXPECT_EQ(face->Status()->GetHeldSpellSeed(), a);
  EXPECT_FALSE(face->Status()->HoldsAimedSpell());
  face->UpdatePointerState();
  EXPECT_EQ(face->PointerStateNow(), kPtrHasMagic);
  ASSERT_EQ(face->Status()->PopHeld(), a);

  // A fixed row with its hold flag: the front end's panel.
  link.frontEndTakes = true;
  Point(300, 300);
  Frames(2);
  Press(TWMouseRightDown);
  link.iconHolds.clear();
  Frames(kFramesPerTurn);
  ASSERT_EQ(face->State(), kStateProcessGui);
  EXPECT_EQ(face->PointerStateNow(), kPtrOverPanel);
  EXPECT_FALSE(link.iconHolds.empty());
  for (int32_t ms : link.iconHolds) EXPECT_EQ(ms, 250);
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
}

// Another player's hand carries its thing on screen from last turn's hand
// point to this turn's by the frame time over the turn's length, stopping at
// the target; the local status's thing is left to the local hand, and none
// of it reaches the saved status or the thing's shared matrix: only drawing
// takes the followed point.
TEST_F(InterfaceStatusTest, ARemoteHandsHeldThingFollowsBetweenItsHandPoints) {
  game->players[1].Setup(kPlayerHuman, 1, "Other");
  GInterfaceStatus* local = game->players[1].GetInterface(0)->Status();
  GInterfaceStatus* s = face->Status();
  ASSERT_NE(local, nullptr);
  ASSERT_NE(a->GetDisplayObject(), nullptr);
  s->SetHandPosition({100, 0, 120}, {100.0f, 5.0f, 120.0f});
  s->UpdateTurn(100.0f);
  ASSERT_TRUE(s->PushHeld(a));
  s->SetHandPosition({110, 0, 130}, {110.0f, 5.0f, 130.0f});
  s->UpdateTurn(100.0f);
  EXPECT_FLOAT_EQ(s->HeldFollowState().duration, 100.0f);
  const std::vector<uint8_t> saved = SaveStatus();

  DisplayObject* display = a->GetDisplayObject();
  const DisplayMatrix turnMatrix = display->matrix;
  const auto drawn = [display] { return display->DrawnMatrix(); };
  struct Frame {
    float ms, x, z;
  };
  const Frame frames[] = {{25, 102.5f, 122.5f}, {50, 107.5f, 127.5f}, {50, 110.0f, 130.0f}, {40, 110.0f, 130.0f}};
  for (const Frame& f : frames) {
    ASSERT_TRUE(UpdateHeldObjectDisplay(s, local, f.ms));
    // Snapped through map units: within one map unit of the point.
    EXPECT_NEAR(drawn().t[0], f.x, 1.0f / 6553.6f) << f.ms;
    EXPECT_NEAR(drawn().t[2], f.z, 1.0f / 6553.6f) << f.ms;
    EXPECT_NEAR(drawn().t[1], 5.0f, 1e-3f);
    EXPECT_EQ(display->matrix, turnMatrix) << "the shared matrix is the turn's";
  }
  // No duration: the target at once.
  s->StartHeldFollow({0, 0, 0}, {50.0f, 5.0f, 60.0f}, 0.0f);
  ASSERT_TRUE(UpdateHeldObjectDisplay(s, local, 16));
  EXPECT_NEAR(drawn().t[0], 50.0f, 1.0f / 6553.6f);
  EXPECT_NEAR(drawn().t[2], 60.0f, 1.0f / 6553.6f);
  // The holder is this machine's own status: its hand shows the thing.
  s->StartHeldFollow({0, 0, 0}, {10.0f, 5.0f, 10.0f}, 0.0f);
  EXPECT_FALSE(UpdateHeldObjectDisplay(s, s, 16));
  EXPECT_NEAR(drawn().t[0], 50.0f, 1.0f / 6553.6f) << "left where it was";
  EXPECT_EQ(SaveStatus(), saved) << "the followed point is display state only";
  EXPECT_EQ(display->matrix, turnMatrix);
  // Let go, it is drawn where the world has it again.
  ASSERT_EQ(s->PopHeld(), a);
  EXPECT_FALSE(display->HandShown());
}

}  // namespace
}  // namespace handtest
