// Gesture actions in a headless session: the drop gesture lets a held
// villager go gently; one drawing acts once and the trail then rests for
// 0.4 s; a held seed's gesture is not re-aimed while one is pending; icon
// selections cast after their second or third gesture; the hidden gesture
// only where its rule allows; nothing is drawn across the game panel.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/game_context.h"
#include "game/control/gestureactions.h"
#include "game/core/balance/infotables.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/state/standins/leashstandin.h"
#include "game/core/state/statemagic.h"
#include "tests/game_player/fake_trail.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/temp_dir.h"

namespace handtest {
namespace {

class FakeNeighbours : public MagicStandIn,
                       public NoLocalControl,
                       public TempleStandIn,
                       public CreatureStandIn,
                       public LeashStandIn {
 public:
  GestureMeanings GestureMeaningsOf() override { return meanings; }
  bool PointerOverPanel() override { return overPanel; }
  int32_t SeedGestureOf(Object* held) override { return held != nullptr ? seedGesture : 0; }
  int32_t SeedRow(Object* held) override { return held != nullptr && seedGesture != 0 ? 0 : -1; }
  bool CanOpenIconSelection(int32_t, int32_t) override { return true; }
  bool PlayerCanCastGestureSpell(int32_t) override { return true; }
  bool CanReleaseByGesture(int32_t) override { return true; }
  bool PlayerCanCastIconSpell(int32_t, int32_t) override { return true; }
  int32_t TempleIcons(int32_t, GestureIcon* out, int32_t room) override {
    int32_t n = 0;
    for (const GestureIcon& i : icons)
      if (n < room) out[n++] = i;
    return n;
  }
  bool HasCreature(int32_t) override { return creature; }
  int32_t CreatureOwner(int32_t player) override { return creature ? player : -1; }
  int32_t CreatureCommandCount(int32_t) override { return 3; }
  int32_t CreatureThing(int32_t) override { return creatureThing; }
  bool CreatureFighting(int32_t) override { return fighting; }
  bool CreatureHasOpponent(int32_t) override { return fighting; }
  int32_t LeashMode(int32_t) override { return leashMode; }
  bool CreatureAllowsLeashMode(int32_t, int32_t) override { return creature; }
  bool HiddenGestureAllowed() override { return hiddenAllowed; }
  void StartHiddenScript() override { ++hiddenScripts; }
  GestureMeanings meanings;
  bool overPanel = false;
  int32_t seedGesture = 0;
  std::vector<GestureIcon> icons;
  bool creature = false;
  bool fighting = false;
  int32_t creatureThing = 0;
  int32_t leashMode = 0;
  bool hiddenAllowed = false;
  int32_t hiddenScripts = 0;
};

class GestureActionsTest : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    link.frameSeconds = kFrameMs * 0.001f;
    MakeLocal();
    SetGestureRecogniser(&trail);
    worldInstalled_.emplace(&world);
    world.meanings.iconGestures[0] = 6;
    world.meanings.playerSpellGesture = 8;
    world.meanings.creatureCommandGesture = 10;
    world.meanings.iconTimeLimit = 10.0f;
    world.meanings.commandTimeLimit = 10.0f;
    Point(300, 300);
    Frames(2);
  }
  void TearDown() override {
    SetGestureRecogniser(nullptr);
    worldInstalled_.reset();
    HandSession::TearDown();
  }
  // One frame with these gestures drawn; the codes it sent.
  std::vector<int32_t> Draw(std::set<int32_t> gestures) {
    trail.drawn = std::move(gestures);
    Frame();
    return CodesOf(frameNumber);
  }
  // Frames with nothing drawn until the trail's rest is over.
  void Rest() {
    trail.drawn.clear();
    Frames(25);
  }
  FakeTrail trail;
  FakeNeighbours world;
  std::optional<testsupport::Providers<MagicSystem, LocalControl, TempleSystem, CreatureSystem, LeashSystem>>
      worldInstalled_;
};

TEST_F(GestureActionsTest, TheDropGestureLetsAHeldVillagerGoOnceAndTheTrailRests) {
  ASSERT_TRUE(face->Status()->PushHeld(a));
  // Drawn with the spell and icon gestures too: one drawing acts once.
  EXPECT_EQ(Draw({5, 6, 8}), (std::vector<int32_t>{77, 29}));
  EXPECT_EQ(face->Gestures().Offer(5).kind, kOfferNone);
  EXPECT_EQ(trail.drawn.size(), 0u) << "the trail is emptied";
  EXPECT_NEAR(face->Gestures().PauseLeft(), kGesturePauseSeconds, 1e-6f);
  // Points are ignored while the trail rests.
  trail.points = 0;
  Point(310, 300);
  Frame();
  EXPECT_EQ(trail.points, 0);
  Frames(kFramesPerTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << "dropped at the next turn";
  Rest();
  Point(320, 300);
  Frame();
  EXPECT_GT(trail.points, 0) << "after 0.4 s points count again";
}

TEST_F(GestureActionsTest, OneDrawingActsOnce) {
  // Nothing held: the release gesture (command 30) wins over the icon and the
  // player's spell gestures drawn with it.
  EXPECT_EQ(Draw({5, 6, 8}), std::vector<int32_t>{30});
  Rest();
  EXPECT_EQ(Draw({8}), std::vector<int32_t>{38});
}

TEST_F(GestureActionsTest, AHeldSeedsGestureIsNotReaimedWhilePending) {
  ASSERT_TRUE(face->Status()->PushHeld(a));
  world.seedGesture = 4;
  // The press also applies the villager to the land at the next turn: it is
  // taken back into the hand before each press.
  auto pressWith = [this](std::set<int32_t> drawn) {
    if (face->Status()->GetHeldObject() == nullptr) ASSERT_TRUE(face->Status()->PushHeld(a));
    trail.drawn = std::move(drawn);
    Press(TWMouseRightDown);
    Frame();
    Press(TWMouseRightUp);
    Frame();
  };
  pressWith({4});
  ASSERT_TRUE(face->Gestures().SpellGesturePending());
  EXPECT_EQ(face->Gestures().PendingGesture(), 4);
  EXPECT_EQ(trail.places, 1);
  Rest();
  pressWith({4});  // within 5 s
  EXPECT_EQ(trail.places, 1) << "not re-aimed";
  // Five seconds on, the pending gesture has gone and a new drawing aims.
  Frames(260);
  EXPECT_FALSE(face->Gestures().SpellGesturePending());
  pressWith({4});
  EXPECT_EQ(trail.places, 2);
}

TEST_F(GestureActionsTest, IconsCastAfterTheirLastGesture) {
  GestureIcon two;
  two.seedKind = 3;
  two.gestures[0] = 6;
  two.gestures[1] = 9;
  two.usable = true;
  GestureIcon three;
  three.seedKind = 7;
  three.gestures[0] = 6;
  three.gestures[1] = 11;
  three.gestures[2] = 13;
  three.usable = true;
  world.icons = {two, three};

  EXPECT_TRUE(Draw({6}).empty());
  EXPECT_EQ(face->Gestures().IconStep(), 1);
  Rest();
  EXPECT_EQ(face->Gestures().Offer(9).kind, kOfferSpell);
  EXPECT_EQ(face->Gestures().Offer(9).a, 3);
  EXPECT_EQ(face->Gestures().Offer(11).a, 7);
  EXPECT_EQ(Draw({9}), std::vector<int32_t>{37});
  EXPECT_EQ(LastSent(37)->record.Int32(kCommandValueA), 3);

  Rest();
  EXPECT_TRUE(Draw({6}).empty());
  Rest();
  EXPECT_TRUE(Draw({11}).empty()) << "the second of three gestures casts nothing yet";
  EXPECT_EQ(face->Gestures().IconStep(), 2);
  Rest();
  EXPECT_EQ(face->Gestures().Offer(13).kind, kOfferSpell);
  EXPECT_EQ(face->Gestures().Offer(9).kind, kOfferNone) << "the two-gesture icon left the selection";
  EXPECT_EQ(Draw({13}), std::vector<int32_t>{37});
  EXPECT_EQ(LastSent(37)->record.Int32(kCommandValueA), 7);
}

// The default world's balance record gives every meaning a gesture of its
// own (none the drop's, the gesture spell's or the hidden one), and each,
// drawn, reaches its meaning: an icon-opening gesture opens the selection of
// the icons it starts, the creature's command gesture opens its commands,
// each leash gesture there sets its mode, and the fight gesture aims a
// fight move while the creature fights.
TEST_F(GestureActionsTest, TheDefaultWorldsGesturesEachReachTheirMeaning) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::TempDir root("veldmark-default-meanings");
  std::filesystem::copy(std::filesystem::path(source) / "data" / "scripts", root.Path() / "scripts");
  ResetInfoTables();
  const InfoTablesResult loaded = LoadInfoTablesFrom(root.Path().string(), nullptr, false);
  ASSERT_TRUE(loaded.Ok()) << loaded.errors.front();
  world.meanings = GestureMeaningsOfRecord(SpellSystemInfoTable()[0]);
  ResetInfoTables();
  const GestureMeanings& m = world.meanings;

  const int32_t given[] = {m.iconGestures[0],   m.iconGestures[1],   m.creatureCommandGesture, m.creatureFightGesture,
                           m.leashGestures[0], m.leashGestures[1], m.leashGestures[2]};
  std::set<int32_t> distinct;
  for (const int32_t g : given) {
    EXPECT_GT(g, 0);
    EXPECT_LT(g, kGestureCount);
    EXPECT_NE(g, kGestureDropCancel);
    EXPECT_NE(g, kGestureHidden);
    EXPECT_NE(g, m.playerSpellGesture);
    distinct.insert(g);
  }
  EXPECT_EQ(distinct.size(), std::size(given)) << "each meaning its own gesture";

  // The icon-opening gestures: each opens the icons its gesture starts.
  for (const int32_t opening : {m.iconGestures[0], m.iconGestures[1]}) {
    SCOPED_TRACE(opening);
    GestureIcon icon;
    icon.seedKind = 3;
    icon.gestures[0] = opening;
    icon.gestures[1] = 13;
    icon.usable = true;
    world.icons = {icon};
    EXPECT_TRUE(Draw({opening}).empty());
    EXPECT_TRUE(face->Gestures().IconSelectionActive(*face));
    EXPECT_EQ(face->Gestures().IconStep(), 1);
    Rest();
    EXPECT_EQ(Draw({13}), std::vector<int32_t>{37}) << "its icon cast";
    Rest();
  }
  world.icons.clear();

  // The creature's commands, and in them each leash mode but the current.
  world.creature = true;
  for (int32_t mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    world.leashMode = mode == 1 ? 2 : 1;
    EXPECT_TRUE(Draw({m.creatureCommandGesture}).empty());
    EXPECT_TRUE(face->Gestures().CreatureCommandActive(*face));
    Rest();
    EXPECT_EQ(Draw({m.leashGestures[mode - 1]}), std::vector<int32_t>{kCmdLeashMode});
    EXPECT_EQ(LastSent(kCmdLeashMode)->record.Int16(12), mode);
    Rest();
  }

  // The fight move at the creature's opponent while it fights.
  world.fighting = true;
  world.creatureThing = HeapOffsetOf(a);
  EXPECT_EQ(Draw({m.creatureFightGesture}), std::vector<int32_t>{kCmdInterfaceThingMove});
}

TEST_F(GestureActionsTest, TheHiddenGestureOnlyWhereItsRuleAllows) {
  world.creature = true;
  for (const bool allowed : {false, true}) {
    world.hiddenAllowed = allowed;
    Draw({10});  // the creature command opens
    Rest();
    Draw({23});
    EXPECT_EQ(world.hiddenScripts, allowed ? 1 : 0) << allowed;
    Draw({5});  // the command is cancelled
    Rest();
  }
}

TEST_F(GestureActionsTest, NothingIsDrawnAcrossTheGamePanel) {
  world.overPanel = true;
  const int32_t resets = trail.resets;
  EXPECT_TRUE(Draw({5, 8}).empty());
  EXPECT_GT(trail.resets, resets) << "the trail is emptied every step";
  world.overPanel = false;
  EXPECT_EQ(Draw({8}), std::vector<int32_t>{38});
}

}  // namespace
}  // namespace handtest
