// Picking rules of the local interface: the nearest object to the hand, an
// offer without a distance measured from the display, the sounds of a
// pick-up and the pull of the leash.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/game_context.h"
#include "game/world/things/physicsobject.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

class InterfacePick : public HandSession {};

// The nearest thing becomes the target, but is returned only when it is no
// farther from the hand than the given point is.
TEST_F(InterfacePick, TheNearestObjectIsReturnedOnlyWithinTheGivenPointsDistance) {
  MakeLocal();
  face->UpdateLandPoint(203, 200);  // the hand point: 3 units east of the rock
  const MapCoords hand = face->Pick().land;
  const int32_t gap = hand.x - rock->position.x;
  struct Case {
    int32_t offset;  // of the given point from the hand, along z
    bool returned;
  };
  for (const Case& c : {Case{gap, true}, Case{gap + 1, true}, Case{gap - 66, false}, Case{0, false}}) {
    const MapCoords given(hand.x, hand.z - c.offset);
    Object* found = face->FindNearestObject(given);
    EXPECT_EQ(found, c.returned ? rock : nullptr) << c.offset;
    EXPECT_EQ(face->Pick().target, rock) << "the target is taken either way";
    EXPECT_FLOAT_EQ(InterfaceController::NearestSearchDistance(), given.Distance(hand)) << "kept either way";
  }
}

// The display's side of an offer without a distance.
class ShapeLink : public TestLink {
 public:
  bool PickShapeOf(Object*, DisplayObject*, PickShape* out) override {
    if (!hasDisplay) return false;
    *out = shape;
    return true;
  }
  bool PickRayTest(Object*, DisplayObject*, float* ratio) override {
    ++rayTests;
    *ratio = hitRatio;
    return hitRatio > 0.0f;
  }
  float PickRayLength() override { return 10.0f; }
  bool hasDisplay = true;
  PickShape shape;
  float hitRatio = 0.0f;
  int32_t rayTests = 0;
};

TEST_F(InterfacePick, AnOfferWithoutADistanceIsMeasuredFromItsDisplay) {
  ShapeLink view;
  face->SetLocalLink(&view);
  TW3DVector eye, focus, forward;
  view.CameraView(&eye, &focus);
  focus.Subtract(forward, eye);
  forward.Normalise();
  auto ahead = [&](float k) { return TW3DVector{eye.x + forward.x * k, eye.y + forward.y * k, eye.z + forward.z * k}; };
  struct Case {
    const char* what;
    float target;  // an earlier target's distance; 0: none
    bool display, sphere;
    float along, ratio;
    int expect;
    float distance;  // the target's distance after the offer
    int32_t rayTests;
  };
  const Case cases[] = {
      // Sphere: |centre - eye| - (radius x scale + ray length) = 50 - (3 + 10).
      {"bounding sphere", 0.0f, true, true, 50.0f, 0.0f, 1, 37.0f, 0},
      {"ray test hit", 0.0f, true, false, 50.0f, 0.25f, 1, 40.0f, 1},
      {"ray test miss", 0.0f, true, false, 50.0f, 0.0f, 0, kNoPickDistance, 1},
      {"no display object", 0.0f, false, true, 50.0f, 0.0f, 0, kNoPickDistance, 0},
      // Plane distance 33 > radius 2 + 30: wholly behind, no ray test.
      {"behind the target", 30.0f, true, false, 33.0f, 1.0f, 0, 30.0f, 0},
      {"overlapping, nearer", 30.0f, true, false, 31.0f, 0.4f, 1, 25.0f, 1},
      {"overlapping, farther", 30.0f, true, false, 31.0f, 0.2f, 0, 30.0f, 1},
  };
  for (const Case& c : cases) {
    face->BeforeRender();
    if (c.target > 0.0f) {
      ASSERT_EQ(face->OfferPickCandidate(b, c.target), 1) << c.what;
    }
    view.hasDisplay = c.display;
    view.shape = InterfaceLocalLink::PickShape{ahead(c.along), 2.0f, 1.5f, c.sphere};
    view.hitRatio = c.ratio;
    view.rayTests = 0;
    EXPECT_EQ(face->OfferPickCandidate(rock, 0.0f), c.expect) << c.what;
    EXPECT_NEAR(face->Pick().targetDistance, c.distance, 1e-3f) << c.what;
    EXPECT_EQ(view.rayTests, c.rayTests) << c.what;
  }
}

// A thing with a body (thrown, dropped, or woken by one) is met by its hull
// along the pointer's ray: the hit ratio is the ray length over the hit
// distance, and the display's own ray test is not asked. Without a body, or
// when the ray passes by, the hull test misses and the display decides.
TEST_F(InterfacePick, AThingWithABodyIsMeasuredByItsHull) {
  struct HullLink : ShapeLink {
    bool PointerRay(float length, TW3DVector* eyeOut, TW3DVector* through) override {
      *eyeOut = eye;
      *through = TW3DVector{eye.x + down.x * length, eye.y + down.y * length, eye.z + down.z * length};
      return true;
    }
    float PickRayLength() override { return 100.0f; }
    TW3DVector eye{}, down{0.0f, -1.0f, 0.0f};
  } view;
  face->SetLocalLink(&view);
  rock->InitDisplay(rock->position);
  EXPECT_EQ(face->RayTestHull(rock), 0) << "no body, no hull";
  PhysicsObject* record = PhysicsObject::StartForObject(rock);
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(record->body.faces.empty());
  // The top of the body where it lies, and the eye 40 above its centre.
  const TW3DVector centre = record->body.Position();
  float top = -1e9f;
  for (const TW3DPhysicsPoint& p : record->body.points) {
    TW3DVector at = p.local;
    record->body.world.TransformPoint(at);
    top = std::max(top, at.y);
  }
  view.eye = TW3DVector{centre.x + 0.01f, centre.y + 40.0f, centre.z + 0.02f};
  view.hitRatio = 0.5f;  // what the display would say: 100 / 0.5 = 200
  struct Case {
    const char* what;
    TW3DVector down;
    float distance;  // the target's distance after the offer
    int32_t rayTests;
  };
  const float straight = centre.y + 40.0f - top;
  const Case cases[] = {
      {"straight down onto the top", {0.0f, -1.0f, 0.0f}, straight, 0},
      {"passing beside it", {0.6f, -0.8f, 0.0f}, 200.0f, 1},
  };
  for (const Case& c : cases) {
    view.down = c.down;
    view.rayTests = 0;
    face->BeforeRender();
    ASSERT_EQ(face->OfferPickCandidate(rock, 0.0f), 1) << c.what;
    EXPECT_NEAR(face->Pick().targetDistance, c.distance, 1e-3f) << c.what;
    EXPECT_EQ(view.rayTests, c.rayTests) << c.what;
  }
  view.down = TW3DVector{0.0f, -1.0f, 0.0f};
  ASSERT_EQ(face->RayTestHull(rock), 1);
  EXPECT_NEAR(InterfaceController::PickHitRatio(), 100.0f / straight, 1e-3f);
  PhysicsObject::ClearAll();
  face->SetLocalLink(nullptr);
}

// With something leashed, a leash line nearer than what the pointer meets
// drops that and sets the over-the-leash flag; a farther one changes nothing,
// and with nothing leashed the line is not asked.
TEST_F(InterfacePick, ANearerLeashLineTakesThePointer) {
  struct LeashLine : TestLink {
    bool LeashRayTest(float radius, float* distance) override {
      ++asked;
      EXPECT_EQ(radius, 2.0f);
      *distance = at;
      return at > 0.0f;
    }
    float at = 0.0f;
    int32_t asked = 0;
  } view;
  struct Leashed : public LeashStandIn {
    Object* LeashedThing(GInterfaceStatus*) override { return thing; }
    Object* thing = nullptr;
  } leash;
  testsupport::Providers<LeashSystem> leashInstalled(&leash);
  face->SetLocalLink(&view);
  struct Case {
    const char* what;
    bool leashed;
    float target, second, line;  // 0: none
    bool keepsTarget, keepsSecond, over;
  };
  const Case cases[] = {
      {"nearer than the thing", true, 50.0f, 0.0f, 30.0f, false, false, true},
      {"farther than the thing", true, 20.0f, 0.0f, 30.0f, true, false, false},
      {"nearer than the second target", true, 0.0f, 50.0f, 30.0f, false, false, true},
      {"nearer than the land", true, 0.0f, 0.0f, 30.0f, false, false, true},
      {"missed", true, 50.0f, 0.0f, 0.0f, true, false, false},
      {"nothing leashed", false, 50.0f, 0.0f, 30.0f, true, false, false},
  };
  for (const Case& c : cases) {
    leash.thing = c.leashed ? a : nullptr;
    view.at = c.line;
    view.asked = 0;
    face->BeforeRender();  // the land point 100 away
    if (c.target > 0.0f) {
      ASSERT_EQ(face->OfferPickCandidate(rock, c.target), 1) << c.what;
    }
    if (c.second > 0.0f) {
      ASSERT_EQ(face->OfferSecondTarget(b, c.second), 1) << c.what;
    }
    face->AfterRender();
    EXPECT_EQ(face->Pick().target, c.keepsTarget ? rock : nullptr) << c.what;
    EXPECT_EQ(face->Pick().second, c.keepsSecond ? b : nullptr) << c.what;
    EXPECT_EQ(face->Pick().overLeash, c.over ? 1 : 0) << c.what;
    if (c.over) {
      EXPECT_EQ(face->Pick().leashDistance, c.line) << c.what;
    }
    EXPECT_EQ(view.asked, c.leashed ? 1 : 0) << c.what;
  }
  face->SetLocalLink(nullptr);
  leashInstalled.Restore();
}

// Every player has a creature: the given thing, owned by that player.
struct CreatureOf : public CreatureStandIn {
  int32_t CreatureThing(int32_t) override { return HeapOffsetOf(creature); }
  int32_t CreatureOwner(int32_t player) override { return player; }
  bool HasCreature(int32_t) override { return true; }
  Object* creature = nullptr;
};

// A double click with something on one of the player's leashes lets the
// creature's attention go (command 92 with no thing) when it is on the
// leashed thing or the creature, and does nothing on another thing; with
// nothing leashed the creature's attention goes to the thing clicked.
TEST_F(InterfacePick, ADoubleClickReleasesTheLeashedAttentionOrTurnsItToTheThing) {
  CreatureOf world;
  world.creature = a;
  struct Leashed : public LeashStandIn {
    Object* LeashedThing(GInterfaceStatus*) override { return thing; }
    Object* thing = nullptr;
  } leash;
  testsupport::Providers<CreatureSystem> worldInstalled(&world);
  testsupport::Providers<LeashSystem> leashInstalled(&leash);
  MakeLocal();
  rockOps_.isHandTarget = [](Object*) { return 1; };
  struct Case {
    const char* what;
    Object* leashed;
    Object* clicked;
    int32_t sent;  // 92's thing: -1 none sent, 0 no thing, 1 the thing clicked
  };
  const Case cases[] = {
      {"on the leashed thing", b, b, 0},
      {"on the creature", b, a, 0},
      {"on another thing", b, rock, -1},
      {"nothing leashed", nullptr, rock, 1},
  };
  for (const Case& c : cases) {
    leash.thing = c.leashed;
    recorder.sent.clear();
    face->BeforeRender();
    ASSERT_EQ(face->OfferPickCandidate(c.clicked, 10.0f), 1) << c.what;
    face->events = kEventActionDouble;
    face->ProcessInput();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    const SentCommand* attention = LastSent(92);
    if (c.sent < 0) {
      EXPECT_EQ(attention, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(attention, nullptr) << c.what;
    EXPECT_EQ(attention->record.ObjectOffset(), c.sent == 0 ? 0 : HeapOffsetOf(c.clicked)) << c.what;
  }
  leashInstalled.Restore();
  worldInstalled.Restore();
}

// Every thing is a hand target unless its class says not: a double click
// turns the creature's attention to a villager as to any thing, and a locked
// thing under the hand is the locked target only while it is a hand target.
TEST_F(InterfacePick, EveryThingIsAHandTargetUnlessItsClassSaysNot) {
  CreatureOf world;
  world.creature = a;
  testsupport::Providers<CreatureSystem> worldInstalled(&world);
  MakeLocal();
  struct Case {
    const char* what;
    Object* clicked;
    int (*isHandTarget)(Object*);
    bool target;
  };
  const Case cases[] = {
      {"a villager, no answer of its own", b, nullptr, true},
      {"the rock, no answer of its own", rock, nullptr, true},
      {"the rock, its class says not", rock, [](Object*) { return 0; }, false},
  };
  for (const Case& c : cases) {
    rockOps_.isHandTarget = c.isHandTarget;
    EXPECT_EQ(HandIsHandTarget(c.clicked), c.target ? 1 : 0) << c.what;
    recorder.sent.clear();
    face->BeforeRender();
    ASSERT_EQ(face->OfferPickCandidate(c.clicked, 10.0f), 1) << c.what;
    face->events = kEventActionDouble;
    face->ProcessInput();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    const SentCommand* attention = LastSent(92);
    if (c.target) {
      ASSERT_NE(attention, nullptr) << c.what;
      EXPECT_EQ(attention->record.ObjectOffset(), HeapOffsetOf(c.clicked)) << c.what;
    } else {
      EXPECT_EQ(attention, nullptr) << c.what;
    }
    face->BeforeRender();
    ASSERT_EQ(face->OfferPickCandidate(c.clicked, 10.0f), 1) << c.what;
    EXPECT_EQ(face->GetLockedTarget(), nullptr) << c.what << ": not locked";
    c.clicked->mapFlags = static_cast<uint16_t>(c.clicked->mapFlags | kHandFlagLocked);
    EXPECT_EQ(face->GetLockedTarget(), c.target ? c.clicked : nullptr) << c.what;
    c.clicked->mapFlags = static_cast<uint16_t>(c.clicked->mapFlags & ~kHandFlagLocked);
  }
  worldInstalled.Restore();
}

// The handlers tell this machine's help what the hand did (a pick-up from
// the ground 2, an interaction 8); another machine's interface tells nothing.
TEST_F(InterfacePick, TheLocalHandlersTellTheHelpWhatTheHandDid) {
  struct Help : public NoHelp {
    void HelpEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
  } help;
  testsupport::Providers<HelpSystem> helpInstalled(&help);
  for (bool local : {false, true}) {
    face->SetLocalLink(local ? &link : nullptr);
    help.events.clear();
    EXPECT_EQ(shared->OnInteract(rock), 1);
    ASSERT_EQ(shared->PickUpObject(a), 1);
    EXPECT_EQ(help.events, local ? (std::vector<int32_t>{8, 2}) : std::vector<int32_t>{}) << local;
    DropAllHeldThings();
  }
  helpInstalled.Restore();
}

// A pick-up is heard at the thing (tag 10), a villager that can cry out adds
// one of the seven samples of its voice, and a rooted tree is lifted silently.
class Crier : public Living {
 public:
  using Living::Living;
  int IsVillager() override { return villager ? 1 : 0; }
  int IsTreeLike() override { return tree ? 1 : 0; }
  bool villager = false, tree = false;
};
// Both keep the session's answer to which interface is this machine's.
struct Voices : public TownsStandIn {
  int32_t VillagerCryVoice(Object*) override { return voice; }
  int32_t voice = -1;
};
class SoundLink : public TestLink {
 public:
  explicit SoundLink(const uint32_t* clock) : clock_(clock) {}
  uint32_t Milliseconds() override { return *clock_; }  // the session's clock
  void PlaySoundAt(const MapCoords& point, int32_t sample) override {
    samples.push_back(sample);
    where.push_back(point);
  }
  std::vector<int32_t> samples;
  std::vector<MapCoords> where;

 private:
  const uint32_t* clock_;
};

TEST_F(InterfacePick, APickUpSoundsAtTheThingAndAVillagerCriesInItsVoice) {
  struct Case {
    bool villager, tree;
    int32_t voice;
    int32_t firstCry;  // -1: no cry; else the voice's first sample
    bool heard;
  };
  const Case cases[] = {
      {false, false, 0, -1, true}, {true, false, -1, -1, true}, {true, false, 0, 180, true},
      {true, false, 1, 194, true}, {true, false, 2, 187, true}, {false, true, -1, -1, false},
  };
  int32_t x = 400;
  for (const Case& c : cases) {
    x += 20;  // a fresh place: the things lifted before stay about
    auto* thing = new (__FILE__, __LINE__) Crier(At(x, 400), &living_);
    thing->InitDisplay(At(x, 400));
    thing->villager = c.villager;
    thing->tree = c.tree;
    Voices voices;
    voices.voice = c.voice;
    testsupport::Providers<TownSystem> voicesInstalled(&voices);
    SoundLink sounds(&link.ms);
    face->SetLocalLink(&sounds);
    Point(x, 400);
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);  // to a turn boundary
    Press(TWMouseRightDown);
    Frames(3 * kFramesPerTurn);
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    voicesInstalled.Restore();
    const std::string what = "villager " + std::to_string(c.villager) + " tree " + std::to_string(c.tree) +
                             " voice " + std::to_string(c.voice);
    ASSERT_EQ(face->Status()->GetHeldObject(), thing) << what ;
    if (!c.heard) {
      EXPECT_TRUE(sounds.samples.empty()) << what;
    } else {
      ASSERT_EQ(sounds.samples.size(), c.firstCry < 0 ? 1u : 2u) << what;
      EXPECT_EQ(sounds.samples[0], 10) << what;
      EXPECT_EQ(sounds.where[0].x, thing->position.x) << what;
      if (c.firstCry >= 0) {
        EXPECT_GE(sounds.samples[1], c.firstCry) << what;
        EXPECT_LT(sounds.samples[1], c.firstCry + 7) << what;
      }
    }
    DropAllHeldThings();
    face->SetLocalLink(nullptr);
  }
}

// Letting go of the leash handle pulls the leash to the hand's reach (never
// under twice the leashed thing's radius) and sends the creature to the land
// point; with nothing leashed the click just ends.
TEST_F(InterfacePick, LeashInteractSendsThePullThenTheCreaturesDestination) {
  struct Leash : public LeashStandIn {
    Object* LeashedThing(GInterfaceStatus*) override { return thing; }
    Object* thing = nullptr;
  } leash;
  testsupport::Providers<LeashSystem> leashInstalled(&leash);
  MakeLocal();
  TW3DVector rockAt{};
  ASSERT_NE(rock->GetWorldPosition(&rockAt), 0);
  struct Case {
    bool leashed;
    int32_t x, y;
  };
  for (const Case& c : {Case{true, 200, 240}, Case{true, 200, 200}, Case{false, 200, 240}}) {
    leash.thing = c.leashed ? rock : nullptr;
    recorder.sent.clear();
    face->UpdateLandPoint(c.x, c.y);
    face->SetState(kStateLeashInteract);
    face->clickMode = kClickDrag;
    face->events = kEventActionPress;
    face->ProcessInput();
    // Leashed, it waits for the release; with nothing leashed the click ends.
    EXPECT_EQ(face->State() == kStateLeashInteract, c.leashed);
    face->events = kEventActionRelease;
    face->ProcessInput();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    EXPECT_NE(face->State(), kStateLeashInteract);
    if (!c.leashed) {
      EXPECT_EQ(CountSent(62), 0);
      EXPECT_EQ(CountSent(94), 0);
      continue;
    }
    const SentCommand* pull = LastSent(62);
    const SentCommand* go = LastSent(94);
    ASSERT_NE(pull, nullptr);
    ASSERT_NE(go, nullptr);
    const TW3DVector hand{static_cast<float>(c.x), 0.0f, static_cast<float>(c.y)};
    TW3DVector gap;
    rockAt.Subtract(gap, hand);
    const float reach = std::sqrt(gap.Dot(gap));
    const float expected = std::max(reach, 2.0f * rock->GetRadius());
    float length = 0.0f;
    const int32_t bits = pull->record.Int32(16);
    std::memcpy(&length, &bits, sizeof length);
    EXPECT_NEAR(length, expected, 1e-3f) << c.y;
    EXPECT_NEAR(go->record.Float(16), static_cast<float>(c.y), 0.01f);
    // The pull goes first, then the creature's destination.
    EXPECT_LT(pull - recorder.sent.data(), go - recorder.sent.data());
  }
  leashInstalled.Restore();
}


// An action press over the leash line starts the leash interaction, but only
// with something leashed. A lock-select target is locked when it is no
// creature, or a creature of this player; another player's creature is not.
class OwnedThing : public Object {
 public:
  using Object::Object;
  GPlayer* GetPlayer() override { return owner; }
  GPlayer* owner = nullptr;
};

TEST_F(InterfacePick, APressOverTheLeashPullsItAndOnlyItsOwnPlayerLocksACreature) {
  struct LeashLine : TestLink {
    bool LeashRayTest(float, float* distance) override {
      *distance = 30.0f;
      return true;
    }
  } view;
  struct Leashed : public LeashStandIn {
    Object* LeashedThing(GInterfaceStatus*) override { return thing; }
    Object* thing = nullptr;
  } leash;
  testsupport::Providers<LeashSystem> leashInstalled(&leash);
  face->SetLocalLink(&view);
  for (bool leashed : {true, false}) {
    leash.thing = leashed ? a : nullptr;
    face->ResetInteraction();
    face->BeforeRender();
    face->AfterRender();
    ASSERT_EQ(face->Pick().overLeash, leashed ? 1 : 0);
    face->events = kEventActionPress;
    face->ProcessInput();
    EXPECT_EQ(face->State() == kStateLeashInteract, leashed) << leashed;
  }
  leashInstalled.Restore();

  struct Creatures : public CreatureStandIn {
    bool IsCreature(GameThing* thing) override { return thing == creature; }
    Object* creature = nullptr;
  } creatures;
  testsupport::Providers<CreatureSystem> creaturesInstalled(&creatures);
  rockOps_.canSelectLock = [](Object*, GInterfaceStatus*) { return 1; };
  rockOps_.canInteract = nullptr;
  auto* thing = new (__FILE__, __LINE__) OwnedThing(At(250, 250), &ObjectInfoTable()[kRockType]);
  thing->InsertInMap();
  struct Case {
    const char* what;
    bool creature;
    int32_t owner;  // -1: none
    bool locks;
    bool allied = false;  // this player is allied with player 1
  };
  const Case cases[] = {
      {"a thing that is no creature", false, 1, true},
      {"this player's creature", true, 0, true},
      {"another player's creature", true, 1, false},
      {"a creature of nobody", true, -1, false},
      {"an allied player's creature", true, 1, true, true},
  };
  game->players[1].Setup(kPlayerHuman, 1, "Other");
  for (const Case& c : cases) {
    game->players[0].SetRelation(&game->players[1], c.allied ? 0.5f : 0.0f);
    creatures.creature = c.creature ? thing : nullptr;
    thing->owner = c.owner < 0 ? nullptr : &game->players[c.owner];
    face->ResetInteraction();
    face->clickMode = 0;
    face->BeforeRender();
    ASSERT_EQ(face->OfferPickCandidate(thing, 10.0f), 1) << c.what;
    face->AfterRender();
    face->events = kEventActionPress;
    face->ProcessInput();
    EXPECT_EQ(face->State() == kStateWaitLockedSelect, c.locks) << c.what;
  }
  face->ResetInteraction();
  creaturesInstalled.Restore();
  face->SetLocalLink(nullptr);
}

}  // namespace
}  // namespace handtest
