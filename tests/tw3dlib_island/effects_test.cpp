// The influence rings (segments, swallowing, hiding, alpha, the hand's
// crossing ripples), ribbons and texture scrollers.
#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/effects/ribbon.h"
#include "tw3dlib/queue/sorted_queue.h"

namespace islandtest {
namespace {

class EffectsTest : public IslandTest {
 protected:
  void TearDown() override {
    InfluenceRings::ClearAll();
    InfluenceRings::ClearVisibility();
    IslandTest::TearDown();
  }
};

TEST_F(EffectsTest, RingSegmentsFollowTheCircumference) {
  struct Case {
    float radius;
    int segments;
  };
  for (const Case& c : {Case{10, 8}, Case{100, 31}, Case{1000, 250}}) {
    InfluenceCircle ring(0, TW3DVector{2560, 0, 2560}, c.radius);
    EXPECT_EQ(ring.segments, c.segments) << c.radius;
    EXPECT_EQ(ring.positions.size(), static_cast<size_t>(3 * c.segments + 3));
    EXPECT_EQ(ring.indices.size(), static_cast<size_t>(12 * c.segments));
    // The closing point stands at angle 0 again; three levels 20 apart.
    EXPECT_EQ(ring.positions.back().x, ring.positions[2].x);
    EXPECT_FLOAT_EQ(ring.positions[2].y - ring.positions[0].y, 40.0f);
  }
}

TEST_F(EffectsTest, RingsOfOnePlayerSwallowAndHide) {
  InfluenceRings::Add(0, TW3DVector{2560, 0, 2560}, 50);
  EXPECT_EQ(InfluenceRings::Add(0, TW3DVector{2570, 0, 2560}, 30), nullptr);  // 10 + 30 < 50
  EXPECT_EQ(InfluenceRings::Count(), 1);
  // Another player's overlapping ring hides nothing.
  InfluenceCircle* other = InfluenceRings::Add(1, TW3DVector{2600, 0, 2560}, 50);
  for (int32_t h : other->hidden) EXPECT_EQ(h, 0);
  // The same player's overlapping ring hides the points inside the first.
  InfluenceCircle* second = InfluenceRings::Add(0, TW3DVector{2620, 0, 2560}, 50);
  int hidden = 0;
  for (int32_t h : second->hidden) hidden += h;
  EXPECT_GT(hidden, 0);
  EXPECT_LT(hidden, second->segments);
  // A ring that encloses an old one swallows it.
  InfluenceRings::Add(0, TW3DVector{2590, 0, 2560}, 400);
  EXPECT_EQ(InfluenceRings::Count(), 2);  // player 1's and the big one
}

TEST_F(EffectsTest, RingAlphaFromTheCameraHeight) {
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 150.0f), 60);
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 80.0f), -1);
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 250.0f), 120);
  EXPECT_EQ(InfluenceRings::AlphaFor(0, 80.0f), 255);
}

TEST_F(EffectsTest, CrossingAVisibleRingLeavesARippleOnTheBoundary) {
  InfluenceRings::Add(2, TW3DVector{2560, 0, 2560}, 100);
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2700, 0, 2560}));  // first call: flags only
  // Rings of a player whose temple is not built make no ripple.
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2600, 0, 2560}));
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2700, 0, 2560}));
  InfluenceRings::SetVisible(2, true);
  EXPECT_TRUE(InfluenceRings::UpdateCrossing(TW3DVector{2600, 0, 2560}));
  InfluenceRipple* r = InfluenceRings::Ripples();
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->at.x, 2660.0f, 1.0f);
  EXPECT_EQ(r->colour, InfluenceRings::PlayerColour(2));
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2560, 0, 2650}));  // still inside
  EXPECT_TRUE(InfluenceRings::UpdateCrossing(TW3DVector{2560, 0, 2670}));  // out again
  EXPECT_NEAR(InfluenceRings::Ripples()->at.z, 2660.0f, 1.0f);
  // Rings grow 10 a second and wrap at 14; the ripple fades over its last second.
  int alphas[7];
  r->life = 500;
  r->size[6] = 12.0f;
  InfluenceRings::StepRipple(r, 300, alphas);
  EXPECT_FLOAT_EQ(r->size[6], 1.0f);
  EXPECT_EQ(r->active[6], 0);
  EXPECT_EQ(alphas[6], static_cast<int>((1.0f - 1.0f / 14.0f) * 0.5f * 255.0f));
  InfluenceRings::UpdateRipples(2100);
  EXPECT_EQ(InfluenceRings::Ripples(), nullptr);
}

TEST(Ribbon, WaveShiftsItsHistoryAndEasedHeightsHalveEachSecond) {
  TW3DRibbon r;
  TW3DRibbon::Clear(&r);
  TW3DRibbon::Allocate(&r, 5);
  EXPECT_EQ(r.vertexCount, 15);
  EXPECT_EQ(r.indexCount, 48);
  EXPECT_EQ((std::vector<int32_t>(r.indices.begin(), r.indices.begin() + 12)),
            (std::vector<int32_t>{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}));
  r.inputHeight = 2.0f;
  TW3DRibbon::Update(&r, 0.1f);
  EXPECT_NEAR(r.accumulator, 0.01f, 1e-5f);  // three shifts of 0.03
  EXPECT_EQ(r.heights[0], 2.0f);
  EXPECT_EQ(r.heights[2], 2.0f);
  EXPECT_EQ(r.heights[3], 0.0f);
  r.mode = 1;
  r.heights.assign(5, 0.0f);
  r.target = 4.0f;
  TW3DRibbon::Update(&r, 1.0f);
  EXPECT_NEAR(r.heights[0], 2.0f, 1e-5f);
  // Mode 1 without a height above 0.02 draws nothing.
  r.heights.assign(5, 0.01f);
  EXPECT_FALSE(TW3DRibbon::BuildPass(&r, 0));
  TW3DRibbon::AddBulge(&r, 0.0f, 0.0f, 2.0f);  // every point stands at the origin
  EXPECT_TRUE(TW3DRibbon::BuildPass(&r, 0));
  TW3DRibbon::Free(&r);
  EXPECT_TRUE(r.points.empty());
}

class ScrolledThing : public TW3DScrollerObject {
 public:
  bool MeshOnScreen() const override { return onScreen; }
  float DrawDistanceLimit() const override { return limit; }
  float SquaredDistanceToCamera() const override { return d2; }
  float MeshSize() const override { return 4.0f; }
  void Draw(int32_t part, int32_t, TW3DMaterial*) override { drawnPart = part; }
  bool onScreen = true;
  float limit = 0.0f, d2 = 100.0f;
  int32_t drawnPart = -2;
};

TEST_F(EffectsTest, ScrollerDriftsAndQueuesWithinItsDistance) {
  ScrolledThing thing;
  TW3DScroller* s = TW3DScroller::Create(&thing, nullptr);
  ASSERT_NE(s, nullptr);
  TW3DScroller::Advance(s, 6.0f);
  EXPECT_NEAR(s->uOffset, 0.2f, 1e-5f);  // 1.2 wrapped
  s->vSpeed = -0.5f;
  TW3DScroller::Advance(s, 1.0f);
  EXPECT_NEAR(s->vOffset, -0.5f, 1e-5f);  // negative speeds stay negative
  TW3DScroller::SetPart(s, 3, 0);
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  thing.limit = 5.0f;  // 100 > 25: too far
  EXPECT_FALSE(TW3DScroller::Queue(s));
  thing.limit = 0.0f;
  EXPECT_TRUE(TW3DScroller::Queue(s));
  TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
  EXPECT_EQ(thing.drawnPart, 3);
  EXPECT_FLOAT_EQ(TW3DScroller::Current().scale, 2.0f);
  thing.onScreen = false;
  EXPECT_FALSE(TW3DScroller::Queue(s));
  TW3DScroller::Delete(s);
}

}  // namespace
}  // namespace islandtest
