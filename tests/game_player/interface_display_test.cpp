// What the local interface shows beside the world: the tool tip its pointer
// state picks, the turning markers of other players' hands, and the world
// position it answers from the gesture trail.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/control/gestureactions.h"
#include "game/control/remotehandglows.h"
#include "game/control/tooltips.h"
#include "game/core/state/standins/creaturestandin.h"
#include "game/core/state/standins/leashstandin.h"
#include "game/core/state/standins/nocamera.h"
#include "game/core/state/standins/nohelp.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

struct Tip {
  int32_t text, kind, flags, extra;
  bool operator==(const Tip& o) const {
    return text == o.text && kind == o.kind && flags == o.flags && extra == o.extra;
  }
};
std::ostream& operator<<(std::ostream& out, const Tip& t) {
  return out << "{" << t.text << ", " << t.kind << ", " << t.flags << ", " << t.extra << "}";
}

// The providers the tips ask, in one fake over their stand-ins.
class FakeTips : public NoHelp, public NoCamera, public LeashStandIn, public CreatureStandIn {
 public:
  void ShowToolTip(const ToolTip& tip) override { shown.push_back(Tip{tip.text, tip.kind, tip.flags, tip.extra}); }
  void HelpEvent(int32_t event) override { events.push_back(event); }
  bool MainCameraOnTop() override { return mainOnTop; }
  int32_t HoverKinds() override { return hover; }
  int32_t CameraControlFlags() override { return control; }
  bool CentreRayHitsLand() override { return centreHits; }
  float ViewDistance() override { return distance; }
  float ViewPitch() override { return pitch; }
  bool LeashAttached(GInterfaceStatus*) override { return leash; }
  Object* PlayerCreature(int32_t) override { return creature; }
  int32_t CreatureGrowthStage(Object*) override { return 4; }
  uint32_t TipTraits(Object* thing) override { return thing == creature ? kTipCreature : traits; }
  int32_t HeldHelpText(Object*) override { return heldText; }
  bool mainOnTop = false, centreHits = false, leash = false;
  int32_t hover = 0, control = 0x7, heldText = 0;
  float distance = 100.0f, pitch = 0.0f;
  uint32_t traits = 0;
  Object* creature = nullptr;
  std::vector<Tip> shown;
  std::vector<int32_t> events;
};

// A thing whose owner the test sets (null: its own answer).
class OwnedThing final : public Object {
 public:
  using Object::Object;
  GPlayer* GetPlayer() override { return owner != nullptr ? owner : Object::GetPlayer(); }
  GPlayer* owner = nullptr;
};

class InterfaceDisplay : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    tipProviders.emplace(&tips);
  }
  void TearDown() override {
    tipProviders.reset();
    SetHandOperationsForType(1, nullptr);
    HandSession::TearDown();
  }
  // A frame whose drawing offers `thing` to the pointer (a headless game
  // draws nothing, so nothing else does).
  void FrameOver(Object* thing) {
    link.ms += kFrameMs;
    ++frameNumber;
    recorder.frame = frameNumber;
    face->BeforeRender();
    if (thing != nullptr) face->OfferPickCandidate(thing, 50.0f);
    face->AfterRender();
    DispatchMouseEvents(mouse, bindings, face);
    face->FrameStep();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    if (frameNumber % kFramesPerTurn == 0) LiveTurn();
  }
  std::vector<Tip> Shown(void (*tip)(InterfaceController&)) {
    tips.shown.clear();
    tip(*face);
    return tips.shown;
  }
  // A thing of the rock's kind at (x, z) whose owner the test sets, under the
  // pointer there.
  OwnedThing* OwnedUnderPointer(int32_t x, int32_t z) {
    auto* thing = new (__FILE__, __LINE__) OwnedThing(At(x, z), &ObjectInfoTable()[kRockType]);
    thing->InsertInMap();
    Point(x, z);
    FrameOver(thing);
    return thing;
  }
  FakeTips tips;
  std::optional<testsupport::Providers<HelpSystem, CameraSystem, LeashSystem, CreatureSystem>> tipProviders;
};

TEST_F(InterfaceDisplay, TheNormalTipFollowsTheCameraFirstThenTheZoomThenThePlainHint) {
  struct Case {
    const char* name;
    bool mainOnTop;
    int32_t hover, control;
    bool centreHits;
    float distance, pitch;
    Tip want;
    bool zoomEvent;
  } cases[] = {
      {"nothing special", false, 0, 7, false, 100, 0, {3710, 1, 3840, 33}, false},
      {"a drag would pitch", true, 2, 1, false, 100, 0, {3702, 1, 768, 28}, false},
      {"pitching not allowed, turning is", true, 3, 2, false, 100, 0, {3703, 1, 3840, 25}, false},
      {"close and steep: zoom", true, 0, 4, true, 10, 0.6f, {3723, 4, 0, 29}, true},
      {"close but flat: the plain hint after the event", true, 0, 4, true, 10, 0.5f, {3710, 1, 3840, 33}, true},
      {"close and steep, zoom not allowed", true, 0, 3, true, 10, 0.6f, {3710, 1, 3840, 33}, true},
  };
  for (const Case& c : cases) {
    tips.mainOnTop = c.mainOnTop;
    tips.hover = c.hover;
    tips.control = c.control;
    tips.centreHits = c.centreHits;
    tips.distance = c.distance;
    tips.pitch = c.pitch;
    tips.events.clear();
    EXPECT_EQ(Shown(&NormalTip), std::vector<Tip>{c.want}) << c.name;
    EXPECT_EQ(tips.events, c.zoomEvent ? std::vector<int32_t>{44} : std::vector<int32_t>{}) << c.name;
  }
}

TEST_F(InterfaceDisplay, ThePointersTipOverThingsHeldThingsAndTheLeash) {
  MakeLocal();
  // Over the rock, which can only be interacted with: "Over Object" and the
  // interaction hint.
  Point(200, 200);
  FrameOver(rock);
  ASSERT_EQ(face->Pick().target, rock);
  ASSERT_EQ(face->PointerStateNow(), kPtrOverObject);
  tips.shown.clear();
  ShowPointerToolTip(*face);
  EXPECT_EQ(tips.shown, (std::vector<Tip>{{3706, 2, 0, 8}}));
  // A script highlight that highlights nothing.
  tips.traits = kTipScriptHighlight;
  EXPECT_EQ(Shown(&ObjectTip), (std::vector<Tip>{{3715, 2, 0, 35}}));
  // A town centre: two tips; a temple door of another player: none.
  tips.traits = kTipTownCentre;
  EXPECT_EQ(Shown(&ObjectTip), (std::vector<Tip>{{3788, 2, 0, 0}, {3836, 2, 0, 0}}));
  tips.traits = kTipTempleDoor | kTipComplete;
  OwnedThing* door = OwnedUnderPointer(450, 250);
  ASSERT_EQ(face->Pick().target, door);
  door->owner = &game->players[1];
  EXPECT_TRUE(Shown(&ObjectTip).empty());
  door->owner = &game->players[0];
  EXPECT_EQ(Shown(&ObjectTip), (std::vector<Tip>{{3787, 2, 0, 0}}));
  tips.traits = 0;

  // The leash attached with nothing leashed names the empty leash first.
  tips.leash = true;
  Point(100, 400);
  Frames(2);
  ASSERT_EQ(face->Pick().target, nullptr);
  tips.events.clear();
  EXPECT_EQ(Shown(&NormalTip), (std::vector<Tip>{{3746, 2, 0, 47}}));
  EXPECT_EQ(tips.events, std::vector<int32_t>{47});
  tips.leash = false;

  // Holding a villager over the rock, which takes nothing from the hand: the
  // held thing's hint (3822 without its own text), then how to throw.
  ASSERT_TRUE(face->Status()->PushHeld(a));
  Point(200, 200);
  FrameOver(rock);
  EXPECT_EQ(face->PointerStateNow(), kPtrObjectInHand);
  tips.shown.clear();
  ShowPointerToolTip(*face);
  EXPECT_EQ(tips.shown, (std::vector<Tip>{{3822, 2, 0, 0}, {3700, 2, 3840, 4}}));
  tips.heldText = 4001;
  EXPECT_EQ(Shown(&HeldTip).front(), (Tip{4001, 2, 0, 0}));
  // Outside the influence the held tip is the normal one.
  face->inInfluence = 0;
  EXPECT_EQ(Shown(&HeldTip), (std::vector<Tip>{{3710, 1, 3840, 33}}));
}

TEST_F(InterfaceDisplay, TheFightTipTellsTheOwnCreatureFromOthers) {
  MakeLocal();
  Point(300, 300);
  FrameOver(a);
  ASSERT_EQ(face->Pick().target, a);
  EXPECT_EQ(Shown(&FightTip), (std::vector<Tip>{{3745, 2, 0, 39}})) << "not a creature";
  OwnedThing* creature = OwnedUnderPointer(450, 250);
  ASSERT_EQ(face->Pick().target, creature);
  tips.creature = creature;
  creature->owner = &game->players[0];
  EXPECT_EQ(Shown(&FightTip), (std::vector<Tip>{{3721, 2, 0, 36}}));
  creature->owner = &game->players[1];
  EXPECT_EQ(Shown(&FightTip), (std::vector<Tip>{{3745, 2, 0, 39}}));
}

class Markers : public InterfaceMarkerSink {
 public:
  void* AddMarkerList(GInterface* owner) override {
    owners.push_back(owner);
    return &owners;
  }
  void RemoveMarkerList(void*) override { ++removed; }
  GInterface* LocalInterface() override { return local; }
  void DrawMarkerSprite(const HandMarkerSprite& sprite) override { drawn.push_back(sprite); }
  GInterface* local = nullptr;
  std::vector<GInterface*> owners;
  int32_t removed = 0;
  std::vector<HandMarkerSprite> drawn;
};

class MarkerFlags : public ComputerPlayerStandIn {
 public:
  bool ComputerPlayerShowsMarker(const GPlayer&) override { return shows; }
  bool shows = false;
};

TEST_F(InterfaceDisplay, OtherPlayersHandsShowATurningMarkerUnlessTheRulesHideIt) {
  Markers sink;
  MarkerFlags flags;
  SetInterfaceMarkerSink(&sink);
  testsupport::Providers<ComputerPlayerSystem> flagsInstalled(&flags);
  game->players[1].Setup(kPlayerHuman, 1, "Two");
  game->players[2].Setup(kPlayerComputer, 2, "Three");
  GInterface* two = game->players[1].GetInterface(0);
  GInterface* three = game->players[2].GetInterface(0);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(sink.owners, (std::vector<GInterface*>{two, three})) << "each interface set up registers its list";
  sink.local = shared;
  const TW3DVector at{10.0f, 2.0f, 30.0f};
  struct Case {
    const char* name;
    GInterface* drawn;
    int32_t networkId;
    bool computerShows;
    int32_t localState;
    bool wantDrawn;
  } cases[] = {
      {"the local hand has no marker", shared, 9, true, kStateNormal, false},
      {"a human without a network player", two, 0, true, kStateNormal, false},
      {"a human with one", two, 9, true, kStateNormal, true},
      {"a computer whose marker is off", three, 0, false, kStateNormal, false},
      {"a computer whose marker is on", three, 0, true, kStateNormal, true},
      {"not while the local hand fights", two, 9, true, kStateCreatureFight, false},
  };
  for (const Case& c : cases) {
    sink.drawn.clear();
    c.drawn->GetPlayer()->networkId = c.networkId;
    flags.shows = c.computerShows;
    face->SetState(c.localState);
    c.drawn->DrawMarker(at, 20);
    ASSERT_EQ(sink.drawn.size(), c.wantDrawn ? 1u : 0u) << c.name;
    if (!c.wantDrawn) continue;
    const HandMarkerSprite& s = sink.drawn.front();
    EXPECT_EQ(s.position.x, at.x) << c.name;
    EXPECT_EQ(s.kind, 4) << c.name;
    EXPECT_EQ(s.colourField, static_cast<uint32_t>(c.drawn->GetPlayer()->GetPlayerNumber())) << c.name;
    EXPECT_EQ(s.flags, 0x30000000u) << c.name;
    EXPECT_EQ(s.size, 3.0f) << c.name;
  }
  // The marker turns by 0.0005 a millisecond and wraps at a whole turn.
  face->SetState(kStateNormal);
  sink.drawn.clear();
  two->DrawMarker(at, 0);
  const float before = sink.drawn.back().angle;
  two->DrawMarker(at, 1000);
  EXPECT_NEAR(sink.drawn.back().angle - before, 0.5f, 1e-5f);
  two->DrawMarker(at, 20000);
  EXPECT_GE(sink.drawn.back().angle, 0.0f);
  EXPECT_LT(sink.drawn.back().angle, 6.2831855f);
  game->players[1].DeleteOwned();
  EXPECT_EQ(sink.removed, 1) << "a removed interface gives its list back";
  face->SetState(kStateNormal);
  flagsInstalled.Restore();
  SetInterfaceMarkerSink(nullptr);
}

// A remote hand's glow colour from its player's colour word (red, green and
// blue bytes at bits 16, 8, 0) in each of its seven variants.
TEST(RemoteHandGlow, TheColourOfEachVariant) {
  constexpr uint32_t kColour = 0x00C3A5F6u;  // 7-bit parts: red 0x61, green 0x52, blue 0x7B
  const struct {
    uint32_t variant, colour;
  } cases[] = {
      {0, 0xB07185u},  // green 0x29 x 256 + 0x4800, red 0x61 raised, blue 0x3D + 72
      {1, 0xB0A885u},  // green 0x52 raised
      {2, 0x78A885u},  // red's six bits 0x30 + 0x48
      {3, 0x483D5Cu},  // each part at 192 / 256
      {4, 0x61527Bu},  {5, 0x61527Bu}, {6, 0x61527Bu},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoteHandGlowColour(kColour, c.variant), c.colour) << c.variant;
}

class GlowsSeen : public HandGlowSink {
 public:
  void ShowGlow(const HandGlow& glow) override { shown.push_back(glow); }
  void HideGlow(const HandGlow& glow) override { hidden.push_back(glow); }
  std::vector<HandGlow> shown, hidden;
};
uint32_t GlowDraw(uint32_t n) { return n == 7 ? 2 : 1; }  // variant 2, mode 2

// Every interface of another player that this machine shows glows at its
// hand once a turn: a human's with a network player, a computer's whose
// marker is on; not the local interface, not while the local controller
// fights. Entering the temple hides what glows.
TEST_F(InterfaceDisplay, OtherPlayersShownHandsGlowOncePerInterfaceAndTheTempleHidesThem) {
  MarkerFlags flags;
  flags.shows = true;
  testsupport::Providers<ComputerPlayerSystem> flagsInstalled(&flags);
  game->players[1].Setup(kPlayerHuman, 1, "Networked");
  game->players[1].networkId = 9;
  game->players[2].Setup(kPlayerHuman, 2, "Unbound");
  game->players[3].Setup(kPlayerComputer, 3, "Shown");
  game->players[0].colour = 0x00102030u;
  game->players[1].colour = 0x00C3A5F6u;
  game->players[3].colour = 0x00FF8040u;
  game->players[1].GetInterface(0)->Status()->SetHandPosition({0, 0, 0}, {11.0f, 2.0f, 13.0f});
  game->players[3].GetInterface(0)->Status()->SetHandPosition({0, 0, 0}, {31.0f, 4.0f, 33.0f});
  RemoteHandGlows glows;
  GlowsSeen sink;
  glows.Update(game->players, kNeutralPlayer, shared, false, &GlowDraw, sink);
  ASSERT_EQ(sink.shown.size(), 2u) << "player 1's and player 3's hands, once each";
  const struct {
    int32_t player;
    uint32_t colour;
    float x;
  } want[] = {{1, 0x00C3A5F6u, 11.0f}, {3, 0x00FF8040u, 31.0f}};
  for (size_t i = 0; i < 2; ++i) {
    const HandGlow& g = sink.shown[i];
    EXPECT_EQ(g.player, want[i].player);
    EXPECT_EQ(g.slot, 0);
    EXPECT_EQ(g.colour, RemoteHandGlowColour(want[i].colour, 2) | 0x80000000u);
    EXPECT_EQ(g.size, 10.0f);
    EXPECT_EQ(g.mode, 2);
    EXPECT_EQ(g.at.x, want[i].x) << "at the hand";
  }
  // A computer whose marker is off shows no glow.
  flags.shows = false;
  sink.shown.clear();
  glows.Update(game->players, kNeutralPlayer, shared, false, &GlowDraw, sink);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].player, 1);
  // Nothing while the local controller fights.
  sink.shown.clear();
  face->SetState(kStateCreatureFight);
  glows.Update(game->players, kNeutralPlayer, shared, face->InCreatureFight(), &GlowDraw, sink);
  EXPECT_TRUE(sink.shown.empty());
  face->SetState(kStateNormal);
  // The temple hides the glows set and forgets them.
  glows.Hide(sink);
  ASSERT_EQ(sink.hidden.size(), 1u);
  EXPECT_EQ(sink.hidden[0].player, 1);
  EXPECT_EQ(sink.hidden[0].at.x, 11.0f);
  EXPECT_TRUE(glows.Shown().empty());
  flagsInstalled.Restore();
}

class OneTrail : public GestureRecogniser {
 public:
  bool LastWorldPoint(TW3DVector* out) override {
    if (!hasPoints) return false;
    *out = last;
    return true;
  }
  bool hasPoints = false;
  TW3DVector last{};
};

TEST_F(InterfaceDisplay, TheInterfacesWorldPositionIsTheTrailsLastPointWhileItHasOne) {
  OneTrail trail;
  SetGestureRecogniser(&trail);
  TW3DVector out{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(face->GetGestureWorldPosition(&out), 1);
  EXPECT_EQ(out.x, 1.0f) << "an empty trail leaves the position as it was";
  trail.hasPoints = true;
  trail.last = TW3DVector{40.0f, 5.0f, 60.0f};
  EXPECT_EQ(face->GetGestureWorldPosition(&out), 1);
  EXPECT_EQ(out.x, 40.0f);
  EXPECT_EQ(out.z, 60.0f);
  SetGestureRecogniser(nullptr);
}

// A square of side 2 facing the eye at distance `z`, as two triangles; the
// second wound the other way.
void Square(float z, TW3DVector* out) {
  const TW3DVector a{-1, -1, z}, b{1, -1, z}, c{1, 1, z}, d{-1, 1, z};
  const TW3DVector corners[6] = {a, b, c, a, d, c};
  for (int i = 0; i < 6; ++i) out[i] = corners[i];
}

TEST(PickRay, TheHullTestFindsTheNearestTriangleTheRayMeets) {
  TW3DVector hull[18];
  Square(10.0f, hull);
  Square(5.0f, hull + 6);
  Square(-3.0f, hull + 12);  // behind the eye
  const TW3DVector eye{0, 0, 0};
  struct Case {
    const char* name;
    TW3DVector through;
    int32_t triangles;
    bool hit;
    float along;  // the hit's z: its distance is along x |through| / |through.z|
  } cases[] = {
      {"in the far square's first half", {0.5f, -0.5f, 10}, 2, true, 10.0f},
      {"in its other-wound half", {-0.5f, 0.5f, 10}, 2, true, 10.0f},
      {"the near square hides the far", {0.5f, -0.5f, 10}, 4, true, 5.0f},
      {"a square behind the eye is not met", {0.5f, -0.5f, 10}, 6, true, 5.0f},
      {"on the shared diagonal neither half holds it", {0, 0, 10}, 2, false, 0.0f},
      {"past the side", {2, 0, 10}, 2, false, 0.0f},
      {"along the squares' plane", {1, 0, 0}, 4, false, 0.0f},
  };
  for (const Case& c : cases) {
    float t = -1.0f;
    EXPECT_EQ(InterfaceController::RayTestTriangles(eye, c.through, hull, c.triangles, &t), c.hit) << c.name;
    const float length = std::sqrt(c.through.Dot(c.through));
    if (c.hit) {
      EXPECT_NEAR(t, c.along * length / c.through.z, 1e-4f) << c.name;
    }
  }
}

TEST_F(InterfaceDisplay, ASecondTargetNearerThanTheThingTakesThePointAndAFartherOneIsHiddenByIt) {
  MakeLocal();
  Point(200, 200);
  Frames(2);
  // Offered in the frame: a bubble farther than the rock gives way to it.
  face->BeforeRender();
  ASSERT_EQ(face->OfferPickCandidate(rock, 50.0f), 1);
  EXPECT_EQ(face->OfferSecondTarget(b, 80.0f), 1);
  EXPECT_EQ(face->OfferSecondTarget(a, 90.0f), 0) << "not nearer than the one held";
  face->AfterRender();
  EXPECT_EQ(face->Pick().target, rock);
  // A nearer bubble drops the thing; the point follows the bubble.
  face->BeforeRender();
  ASSERT_EQ(face->OfferPickCandidate(rock, 50.0f), 1);
  EXPECT_EQ(face->OfferSecondTarget(b, 20.0f), 1);
  face->AfterRender();
  EXPECT_EQ(face->Pick().target, nullptr);
  EXPECT_EQ(face->Pick().second, b);
  EXPECT_EQ(face->Pick().land.x, b->position.x);
  EXPECT_EQ(face->Pick().landDistance, 20.0f);
}

// The creature fight from the sending side: a fighting creature with the
// camera locked on the fight makes the idle state "CREATURE FIGHT"; a press
// on a creature aims a move at its zone, a press on land moves there.
class Fighting : public CreatureStandIn {
 public:
  bool CreatureFighting(int32_t) override { return true; }
  int32_t FightZone(int32_t, Object* thing, const TW3DVector&) override { return thing == zoneThing ? 1 : -1; }
  void MarkFightMoveAt(int32_t, const TW3DVector&, bool own) override { marked.push_back(own); }
  bool MarkLandFightMove(int32_t, const MapCoords&) override {
    ++landMoves;
    return true;
  }
  Object* zoneThing = nullptr;
  std::vector<bool> marked;
  int32_t landMoves = 0;
};
// The same creatures as the interface's commands ask them.
class FightCommands : public Fighting {
 public:
  Object* PlayerCreature(int32_t) override { return creature; }
  bool CanFightMoveTo(Object*, GInterfaceStatus&, const MapCoords&, int32_t) override { return allow; }
  Object* creature = nullptr;
  bool allow = true;
};
class FightLink : public TestLink {
 public:
  bool CameraLockedOnFight() override { return true; }
};
int IsHandTarget(Object*) { return 1; }

class InterfaceFight : public InterfaceDisplay {
 protected:
  void SetUp() override {
    InterfaceDisplay::SetUp();
    targets.isHandTarget = &IsHandTarget;
    SetHandOperationsForType(1, &targets);
    commandsInstalled_.emplace(&commands);
    fightLink.ms = link.ms;
    face->SetLocalLink(&fightLink);
    commands.creature = b;
    fighting.zoneThing = a;
  }
  void TearDown() override {
    face->SetLocalLink(&link);
    commandsInstalled_.reset();
    SetHandOperationsForType(1, nullptr);
    InterfaceDisplay::TearDown();
  }
  // The fight link's clock moves with the session's.
  void FightFrame(Object* thing) {
    FrameOver(thing);
    fightLink.ms = link.ms;
  }
  FightCommands commands;
  Fighting& fighting = commands;
  std::optional<testsupport::Providers<CreatureSystem>> commandsInstalled_;
  FightLink fightLink;
  HandOperations targets;
};

TEST_F(InterfaceFight, AFightingCreaturesPlayerAimsMovesAtCreaturesAndTheLand) {
  face->ChooseIdleState();
  ASSERT_EQ(face->State(), kStateCreatureFight);

  // The action button on the opponent: command 34 with its zone.
  Point(300, 300);
  FightFrame(a);
  ASSERT_EQ(face->Pick().target, a);
  Press(TWMouseRightDown);
  FightFrame(a);
  const SentCommand* atThing = LastSent(34);
  ASSERT_NE(atThing, nullptr);
  EXPECT_EQ(atThing->record.ObjectOffset(), HeapOffsetOf(a));
  EXPECT_EQ(atThing->record.Int32(kCommandValueD), 1) << "the zone";
  EXPECT_EQ(fighting.marked, std::vector<bool>{false}) << "marked on the opponent";
  EXPECT_EQ(face->State(), kStateFightApply);
  Press(TWMouseRightUp);
  for (int32_t i = 0; i < kFramesPerTurn; ++i) FightFrame(nullptr);
  EXPECT_EQ(CountSent(36), 1) << "the release ends the move with its duration";
  EXPECT_EQ(face->State(), kStateCreatureFight);

  // The grab button on land the creature may move to: command 15 there.
  Point(100, 400);
  FightFrame(nullptr);
  Press(TWMouseLeftDown);
  FightFrame(nullptr);
  EXPECT_EQ(CountSent(15), 1);
  EXPECT_EQ(fighting.landMoves, 1);
  Press(TWMouseLeftUp);
  for (int32_t i = 0; i < kFramesPerTurn; ++i) FightFrame(nullptr);
  // A move the creature refuses shows the refusal instead.
  commands.allow = false;
  Press(TWMouseLeftDown);
  FightFrame(nullptr);
  EXPECT_EQ(CountSent(15), 1);
  EXPECT_EQ(CountSent(43), 1);
  Press(TWMouseLeftUp);
  for (int32_t i = 0; i < kFramesPerTurn; ++i) FightFrame(nullptr);
}

// Locking another player's living flips this interface's toggle for that
// player (a living with no owner belongs to the neutral player).
int CanSelectLock(Object*, GInterfaceStatus*) { return 1; }

TEST_F(InterfaceDisplay, LockingAnotherPlayersLivingFlipsTheToggleForThatPlayer) {
  HandOperations lockable;
  lockable.canSelectLock = &CanSelectLock;
  SetHandOperationsForType(1, &lockable);
  MakeLocal();
  Point(300, 300);
  FrameOver(a);
  ASSERT_EQ(face->Pick().target, a);
  EXPECT_EQ(face->LockToggle(kNeutralPlayer), 0);
  Press(TWMouseRightDown);
  FrameOver(a);
  EXPECT_EQ(CountSent(27), 1);
  EXPECT_EQ(face->LockToggle(kNeutralPlayer), 1);
  EXPECT_EQ(face->LockToggle(0), 0);
  Press(TWMouseRightUp);
  Frames(kFramesPerTurn);
  SetHandOperationsForType(1, nullptr);
}

}  // namespace
}  // namespace handtest
