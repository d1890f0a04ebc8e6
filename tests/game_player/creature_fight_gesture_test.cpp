// Gestures drawn while the player's creature fights, on the default land
// headless, through the interface's gesture dispatch: a spell gesture of a
// seed row whose spell the creature knows is offered and, drawn, aims the
// move from the creature's rear bone at its opponent's (a line of the
// gesture list the player sees) and sends the spell move, which the game
// turn queues on the creature: the wind-up casts the miracle at the
// opponent. The fight gesture aims its special strike the same way; a
// gesture of a spell the creature does not know does nothing. A press on a
// fighter sends its move for the turn to queue and marks it for the sender
// alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "game/control/controllerlink.h"
#include "game/control/gestureactions.h"
#include "game/control/interfacecontroller.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/magic/spell.h"
#include "tests/game_player/fake_trail.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/default_land.h"
#include "tests/support/fight_beside.h"

namespace {

constexpr int32_t kFireball = 1;
constexpr int32_t kFireballRow = 0;  // the first of the two rows whose main spell it is
constexpr int32_t kLightning = 2;

class CreatureFightGestureTest : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    SetGestureRecogniser(&trail_);
    recorder_.next = &game_->sessionSink;
    game_->packet.SetSink(&recorder_);
    face_.Attach(game_->players[0].GetInterface(0));
  }
  void TearDown() override {
    SetGestureRecogniser(nullptr);
    DefaultLandTest::TearDown();
  }
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  // One dispatch with the gestures drawn; the commands it queued.
  std::vector<CommandRecord> Draw(std::set<int32_t> gestures) {
    recorder_.sent.clear();
    trail_.drawn = std::move(gestures);
    face_.Gestures().DispatchGestures(face_, true);
    recorder_.TakeNew(game_->packet.Bytes(), game_->packet.WritePosition());
    std::vector<CommandRecord> out;
    for (const handtest::SentCommand& s : recorder_.sent) out.push_back(s.record);
    return out;
  }
  // The gesture list's line drawn at the drag fraction, seen from `eye`:
  // its marker halfway between the line's point and the eye.
  static TW3DVector LinePoint(Creature* c, float drag, const TW3DVector& eye) {
    const std::vector<CreatureFightMarker> m = c->body.DrawFightGestures(eye, drag);
    EXPECT_EQ(m.size(), 1u);
    if (m.empty()) return eye;
    return TW3DVector{2.0f * m[0].at.x - eye.x, 2.0f * m[0].at.y - eye.y, 2.0f * m[0].at.z - eye.z};
  }
  static void ExpectNear(const TW3DVector& a, const TW3DVector& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
    EXPECT_NEAR(a.z, b.z, 0.01f) << what;
  }

  handtest::FakeTrail trail_;
  handtest::RecordingSink recorder_;
  InterfaceController face_;
};

TEST_F(CreatureFightGestureTest, ADrawnSpellGestureCastsTheMiracleAtTheOpponentThroughTheTurn) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Creature* other = testsupport::StartFightBeside(c, [this] { RunTurns(1); });
  ASSERT_NE(other, nullptr);
  for (int32_t t = 0; t < CreatureActionsKnownAbout::kMagicTypes; ++t) c->mind.learning.known.Remove(1, t);
  c->mind.learning.known.Add(1, kFireball);
  c->mind.learning.magicPractices[kFireball] = 4;
  const int32_t fightGesture = game_->Context().Magic().GestureMeaningsOf().creatureFightGesture;
  const int32_t fireballGesture = SpellSeedInfoTable()[kFireballRow].Gesture(true);
  const int32_t lightningGesture = SpellSeedInfoTable()[1].Gesture(true);
  ASSERT_EQ(SpellSeedInfoTable()[1].MainMagicType(), kLightning);
  ASSERT_NE(fireballGesture, fightGesture);
  ASSERT_NE(lightningGesture, fireballGesture);
  const int32_t creature = HeapOffsetOf(c);

  // Each drawing: what it sends (none: the code 0) and whether it aims a
  // line of the gesture list; a drawing that acts pauses the trail, which
  // is emptied.
  struct Case {
    const char* what;
    int32_t gesture;
    uint8_t code;
    int32_t value;
  };
  const Case cases[] = {
      {"a spell the creature does not know", lightningGesture, 0, 0},
      {"the fight gesture: the special strike", fightGesture, kCmdInterfaceThingMove, kFightMoveSpecial},
      {"the known spell's gesture: its spell move", fireballGesture, kCmdQueueFightMove, kFireball},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c->body.fight.gestures.clear();
    const std::vector<CommandRecord> sent = Draw({k.gesture});
    // The fight gesture acts before the spells are offered.
    if (k.gesture != fightGesture) {
      EXPECT_EQ(face_.Gestures().Offer(fireballGesture).kind, kOfferSpell) << "the known spell is offered";
      EXPECT_NE(face_.Gestures().Offer(lightningGesture).kind, kOfferSpell) << "an unknown one is not";
    }
    if (k.code == 0) {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(c->body.fight.gestures.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code(), k.code);
    EXPECT_EQ(sent[0].ObjectOffset(), creature);
    EXPECT_EQ(sent[0].Int32(kCommandValueD), k.value);
    EXPECT_TRUE(trail_.drawn.empty()) << "the trail is emptied";
    // The line runs from the creature's rear bone to its opponent's.
    ASSERT_EQ(c->body.fight.gestures.size(), 1u);
    EXPECT_EQ(c->body.fight.gestures[0].kind, 2);
    const TW3DVector from = c->body.GetArsePosition(), to = other->body.GetArsePosition();
    ExpectNear(LinePoint(c, 0.0f, from), from, "the line's start");
    ExpectNear(LinePoint(c, 1.0f, to), to, "the line's end");
    if (k.code == kCmdInterfaceThingMove) {
      // Not sent to the turn: the special strike is another test's.
      game_->packet.Clear();
      recorder_.seen = 0;
      continue;
    }

    // The turn runs the command: the creature winds up and casts the
    // fireball at its opponent, paid from the fight's spell energy.
    const float energy = c->casting.fightSpellEnergy;
    RunTurns(1);
    EXPECT_EQ(c->body.fight.hitMoveIndex, kFireball);
    Spell* cast = nullptr;
    for (int32_t turn = 0; turn < 100 && cast == nullptr; ++turn) {
      RunTurns(1);
      cast = dynamic_cast<Spell*>(c->sub.castSpell);
    }
    ASSERT_NE(cast, nullptr) << "the spell move cast nothing (state " << c->body.moveState << ")";
    EXPECT_EQ(cast->magicType, kFireball);
    EXPECT_EQ(cast->caster, c);
    EXPECT_LT(c->casting.fightSpellEnergy, energy);
    const float dx = static_cast<float>(cast->target.x - other->position.x);
    const float dz = static_cast<float>(cast->target.z - other->position.z);
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 65536.0f * 2.0f) << "aimed at the opponent's place";
  }
}

// This machine's view of a fight: the camera locked on it, the pointer's ray
// running along +z to the point the test aims at, the land under the
// pointer the point the test names.
class FightView final : public InterfaceLocalLink {
 public:
  uint32_t Milliseconds() override { return 0; }
  bool ScreenToLand(int32_t, int32_t, MapCoords* out, float* distance) override {
    *out = land;
    *distance = 50.0f;
    return true;
  }
  bool CameraLockedOnFight() override { return true; }
  bool PointerRay(float length, TW3DVector* eye, TW3DVector* through) override {
    *eye = TW3DVector{aim.x, aim.y, aim.z - kReach};
    *through = TW3DVector{aim.x, aim.y, eye->z + length};
    return true;
  }
  static constexpr float kReach = 10.0f;
  TW3DVector aim{};
  MapCoords land;
};

class FightPress : public CreatureFightGestureTest {
 protected:
  void SetUp() override {
    CreatureFightGestureTest::SetUp();
    if (HasFatalFailure()) return;
    face_.SetLocalLink(&view_);
  }
  void TearDown() override {
    face_.SetLocalLink(nullptr);
    CreatureFightGestureTest::TearDown();
  }
  // The action button pressed with the pointer on `thing` (null: on the
  // land) in the fight's idle state; the commands the press sent.
  std::vector<CommandRecord> PressOn(Object* thing) {
    face_.ChooseIdleState();
    EXPECT_EQ(face_.State(), kStateCreatureFight);
    face_.UpdateLandPoint(0, 0);
    face_.BeforeRender();
    if (thing != nullptr) face_.OfferPickCandidate(thing, FightView::kReach);
    face_.AfterRender();
    EXPECT_EQ(face_.Pick().target, thing);
    recorder_.sent.clear();
    face_.events = kEventActionPress;
    face_.ProcessInput();
    recorder_.TakeNew(game_->packet.Bytes(), game_->packet.WritePosition());
    std::vector<CommandRecord> out;
    for (const handtest::SentCommand& sent : recorder_.sent) out.push_back(sent.record);
    return out;
  }
  static void ClearFight(Creature* c) {
    c->body.fight.queueCount = 0;
    c->body.fight.plainMoveQueued = 0;
    c->body.fight.gestures.clear();
  }
  FightView view_;
};

// A press on the opponent sends the move at the band of its body the
// pointer is on; on the own creature a block; on anything else nothing.
// The press itself changes nothing every machine keeps (the sender marks
// the move for its own eyes): the turn that runs the command queues the
// move, once, as on every machine.
TEST_F(FightPress, APressOnAFighterSendsTheMoveOfTheZoneHitForTheTurnToQueue) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Creature* other = testsupport::StartFightBeside(c, [this] { RunTurns(1); });
  ASSERT_NE(other, nullptr);
  MapCoords apart = c->position;
  apart.x += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 60.0f);
  Creature* bystander = Creature::Create(apart, c->Kind(), nullptr);
  ASSERT_NE(bystander, nullptr);
  const float head = other->body.GetHeadHeight();
  ASSERT_GT(head, 0.0f);

  struct Case {
    const char* what;
    Creature* thing;
    float height;  // of the aimed point over the ground, in head heights
    int32_t zone;  // -1: nothing is sent
  };
  const Case cases[] = {
      {"the opponent's head", other, 0.9f, 0},   {"the opponent's middle", other, 0.5f, 1},
      {"the opponent's legs", other, 0.1f, 2},   {"a creature out of the fight", bystander, 0.5f, -1},
      // Last: the block it starts is not undone.
      {"the own creature", c, 0.5f, kFightMoveBlock},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearFight(c);
    const TW3DVector& at = k.thing->body.position;
    view_.aim = TW3DVector{at.x, k.thing->body.GroundHeight(at.x, at.z) + k.height * head, at.z};
    const uint64_t before = ComputeSavedStateHash(*game_);
    const std::vector<CommandRecord> sent = PressOn(k.thing);
    EXPECT_EQ(ComputeSavedStateHash(*game_), before) << "the press changed the game itself";
    if (k.zone < 0) {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(c->body.fight.gestures.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code(), kCmdInterfaceThingMove);
    EXPECT_EQ(sent[0].ObjectOffset(), HeapOffsetOf(k.thing));
    EXPECT_EQ(sent[0].Int32(kCommandValueD), k.zone);
    EXPECT_EQ(c->body.fight.queueCount, 0) << "not queued by the press";
    ASSERT_EQ(c->body.fight.gestures.size(), 1u) << "the sender's marker";
    EXPECT_EQ(c->body.fight.gestures[0].kind, k.thing == c ? 1 : 0);
    ExpectNear(c->body.fight.gestures[0].a, view_.aim, "the marker at the pointer");

    RunTurns(1);
    if (k.zone == kFightMoveBlock) {
      EXPECT_TRUE(c->body.moveState == kBodyStateBlockStart || c->body.moveState == kBodyStateBlockHold)
          << "the block starts (state " << c->body.moveState << ")";
    } else {
      ASSERT_EQ(c->body.fight.queueCount, 1) << "queued once by the turn";
      EXPECT_EQ(c->body.fight.queue[0], k.zone);
    }
  }
}

// A press on the land sends the step there; the sender marks it with a line
// from its creature to the point while the point lies in the arena.
TEST_F(FightPress, APressOnTheLandMarksTheStepOnlyInsideTheArena) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Creature* other = testsupport::StartFightBeside(c, [this] { RunTurns(1); });
  ASSERT_NE(other, nullptr);
  const float radius = c->body.arenaRadius;
  ASSERT_GT(radius, 0.0f);
  struct Case {
    const char* what;
    float from;  // the point's distance east of the arena's centre, in radii
    bool marked;
  };
  const Case cases[] = {{"inside the arena", 0.5f, true}, {"beyond it", 1.5f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearFight(c);
    const TW3DVector centre = c->body.arenaCentre;
    view_.land = MapCoords(static_cast<int32_t>((centre.x + k.from * radius) * kCreatureMapUnitsPerWorldUnit),
                           static_cast<int32_t>(centre.z * kCreatureMapUnitsPerWorldUnit));
    const std::vector<CommandRecord> sent = PressOn(nullptr);
    ASSERT_EQ(sent.size(), 1u) << "the step is sent either way";
    EXPECT_EQ(sent[0].Code(), kCmdFightAtLand);
    EXPECT_EQ(c->body.fight.queueCount, 0) << "not queued by the press";
    if (!k.marked) {
      EXPECT_TRUE(c->body.fight.gestures.empty());
    } else {
      ASSERT_EQ(c->body.fight.gestures.size(), 1u);
      EXPECT_EQ(c->body.fight.gestures[0].kind, 2);
      TW3DVector point;
      view_.land.ToWorld(&point);
      const TW3DVector eye{0.0f, 0.0f, 0.0f};
      ExpectNear(LinePoint(c, 0.0f, c->body.position), c->body.position, "the line's start");
      ExpectNear(LinePoint(c, 1.0f, eye), point, "the line's end");
    }
    // The step waits for its command; the next case starts afresh.
    game_->packet.Clear();
    recorder_.seen = 0;
    face_.ResetInteraction();
  }
}

}  // namespace
