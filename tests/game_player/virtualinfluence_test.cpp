// The virtual influence round a hand: rising inside the influence, fading
// outside with distance and time (time slowed by worship), cut in an
// exclusion ring, its radius test, and the local link with its sound.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_context.h"
#include "game/player/interfacestatus.h"
#include "game/player/virtualinfluence.h"
#include "tests/support/game_heap.h"

namespace {

// The influence is everything west of x = 100 cells; the exclusion ring the
// cells 200..210.
class World : public GameWorldStandIn, public TempleStandIn, public NoSound, public NoDisplay {
 public:
  bool InExclusionRing(int32_t, const MapCoords& at) override {
    const int32_t cell = at.x >> 16;
    return cell >= 200 && cell <= 210;
  }
  bool InsideRealInfluence(int32_t, const MapCoords& at) override { return (at.x >> 16) < 100; }
  float WorshipValueSum(int32_t) override { return worship; }
  int32_t GameTurn() override { return turn; }
  void PlayLinkSound(int32_t, int32_t pitch) override {
    playing = true;
    started.push_back(pitch);
  }
  bool LinkSoundPlaying(int32_t) override { return playing; }
  void SetLinkSoundPitch(int32_t, int32_t pitch) override { lastPitch = pitch; }
  void StopLinkSound(int32_t) override {
    playing = false;
    ++stops;
  }
  uint32_t PlayerColour(int32_t) override { return 0xFF00FF00u; }
  void DrawInfluenceLink(const TW3DVector& start, const TW3DVector&, uint32_t colour, float strength) override {
    ++links;
    linkStart = start;
    linkColour = colour;
    linkStrength = strength;
  }
  float worship = 0.0f;
  int32_t turn = 0;
  bool playing = false;
  std::vector<int32_t> started;
  int32_t lastPitch = -1;
  int stops = 0;
  int links = 0;
  TW3DVector linkStart{};
  uint32_t linkColour = 0;
  float linkStrength = 0.0f;
};

MapCoords Cell(int32_t x, int32_t z) { return MapCoords(x << 16, z << 16); }

class VirtualInfluenceTest : public testsupport::GameHeapTest {
  // What the code under test asks of the game's subsystems: their stand-ins.
  testsupport::ScopedGameContext gameContext_;

 protected:
  void SetUp() override {
    status_ = new (__FILE__, __LINE__) GInterfaceStatus();
    ASSERT_NE(status_, nullptr);
    worldInstalled_.emplace(&world_);
  }
  void TearDown() override {
    worldInstalled_.reset();
    status_->Remove(true);
  }
  GVirtualInfluence& V() { return status_->VirtualInfluence(); }
  void HandAt(const MapCoords& at) { status_->position = at; }
  GInterfaceStatus* status_ = nullptr;
  World world_;
  std::optional<testsupport::Providers<GameWorld, TempleSystem, GameSound, LocalDisplay>> worldInstalled_;
};

}  // namespace

TEST_F(VirtualInfluenceTest, InsideTheInfluenceItRisesATenthATurnToOneAndAnchorsAtTheHand) {
  V().strength = 0.6f;
  HandAt(Cell(50, 50));
  const float expected[] = {0.7f, 0.8f, 0.9f, 1.0f, 1.0f};
  for (float e : expected) {
    ++world_.turn;
    V().Update();
    EXPECT_NEAR(V().strength, e, 1e-5f);
  }
  EXPECT_EQ(V().anchor.x, Cell(50, 50).x);
  EXPECT_EQ(V().anchorTurn, 5);
  EXPECT_LE(V().strength, 1.0f);
}

TEST_F(VirtualInfluenceTest, OutsideItFadesWithTimeSlowerWithWorshipAndDropsToZeroBelowATenth) {
  // The hand is just outside, at its anchor, 14 turns after it was set.
  struct Case {
    float worship;
    float before;
    float after;  // 0: cut
  };
  // With no worship the time falloff is 0.9556 (entry 23 of the response
  // table) and the distance one 0.99996, so the turn takes 0.0444; with
  // worship equal to the normaliser time runs at half speed (entry 27,
  // 0.99922), so it takes far less.
  const Case cases[] = {{0.0f, 0.5f, 0.4556f}, {0.0f, 0.12f, 0.0f}, {100.0f, 0.5f, 0.4992f}};
  for (const Case& c : cases) {
    HandAt(Cell(100, 50));
    V().anchor = status_->position;
    V().anchorTurn = 0;
    world_.turn = 14;
    world_.worship = c.worship;
    V().strength = c.before;
    V().Update();
    if (c.after == 0.0f) {
      EXPECT_EQ(V().strength, 0.0f) << c.before;
    } else {
      EXPECT_NEAR(V().strength, c.after, 2e-4f) << c.worship;
    }
  }
  EXPECT_NEAR(V().decayFactor, 0.5f, 1e-6f);
  // Far from the anchor the distance falloff is all but 0: gone in a turn.
  world_.worship = 0.0f;
  V().strength = 1.0f;
  world_.turn = 1;
  HandAt(Cell(180, 50));
  V().Update();
  EXPECT_EQ(V().strength, 0.0f);
}

TEST_F(VirtualInfluenceTest, AnExclusionRingCutsItAtOnceAndADisabledOneKeepsItsLastStrength) {
  HandAt(Cell(205, 50));
  V().Update();
  EXPECT_EQ(V().strength, 0.0f);
  EXPECT_EQ(V().InfluenceAt(Cell(205, 50)), 0.0f);

  V().strength = 0.8f;
  V().disabled = 1;
  HandAt(Cell(300, 50));
  V().Update();
  EXPECT_EQ(V().strength, 0.8f);
  EXPECT_EQ(V().InfluenceAt(Cell(300, 50)), 0.8f);
}

TEST_F(VirtualInfluenceTest, ItsInfluenceReachesStrengthTimesTenUnitsStrictly) {
  HandAt(Cell(300, 50));
  V().strength = 1.5f;  // transiently above 1: answered as 1
  EXPECT_EQ(V().GetStrength(), 1.0f);
  EXPECT_EQ(V().GetRadius(), 10.0f);
  const MapCoords centre = status_->position;
  // 10 world units are 65536 map units.
  EXPECT_EQ(V().InfluenceAt(MapCoords(centre.x + 65536, centre.z)), 0.0f);
  EXPECT_EQ(V().InfluenceAt(MapCoords(centre.x + 65000, centre.z)), 1.0f);
  V().strength = 0.5f;
  EXPECT_EQ(V().InfluenceAt(MapCoords(centre.x + 32768, centre.z)), 0.0f);
  EXPECT_EQ(V().InfluenceAt(MapCoords(centre.x + 32000, centre.z)), 0.5f);
  // The local interface's hand offset moves the centre (5 units east).
  const TW3DVector offset{5.0f, 0.0f, 0.0f};
  EXPECT_EQ(V().InfluenceAt(MapCoords(centre.x + 32768 + 10000, centre.z), &offset), 0.5f);
}

TEST_F(VirtualInfluenceTest, TheLinkShowsOnlyWhileAnchoredInsideWithTheHandOutsideAndItsSoundFollows) {
  // No anchor yet: never shown.
  V().DrawLink(TW3DVector{500.0f, 0.0f, 500.0f});
  EXPECT_EQ(world_.links, 0);
  EXPECT_TRUE(world_.started.empty());

  HandAt(Cell(90, 50));
  V().Update();  // anchored inside
  V().strength = 0.8f;
  // The hand 20 cells east of the anchor (outside): 1,100 world units along x.
  const TW3DVector hand{110.0f * 10.0f, 0.0f, 50.0f * 10.0f + 5.0f};
  V().DrawLink(hand);
  EXPECT_EQ(world_.links, 1);
  ASSERT_EQ(world_.started.size(), 1u);
  EXPECT_EQ(world_.started[0], 80);
  EXPECT_EQ(world_.lastPitch, 80);
  EXPECT_EQ(world_.linkColour, 0xFF00FF00u);
  EXPECT_NEAR(world_.linkStrength, 0.8f, 1e-6f);
  EXPECT_NEAR(world_.linkStart.x, 1000.0f, 0.01f);  // halfway between 900 and 1,100
  // Weaker now: the sound follows the lower of its start level and the strength.
  V().strength = 0.3f;
  V().DrawLink(hand);
  EXPECT_EQ(world_.started.size(), 1u);
  EXPECT_EQ(world_.lastPitch, 30);
  // The hand back inside: hidden, the sound stops once.
  V().DrawLink(TW3DVector{500.0f, 0.0f, 500.0f});
  V().DrawLink(TW3DVector{500.0f, 0.0f, 500.0f});
  EXPECT_EQ(world_.stops, 1);
  EXPECT_EQ(world_.links, 2);
}
