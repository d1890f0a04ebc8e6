// The frame's world pass without a renderer: the order of its steps and what
// decides the sea, the frame display list's limits and its rebuild and pass
// rules, and the sky's frame-side arithmetic.
#include "game/world/display/worldpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/skydisplay.h"
#include "game/world/display/splashes.h"
#include "game/world/things/object.h"
#include "tests/support/game_heap.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// Records every call of the pass, with its arguments.
class Recorder : public WorldPassCalls {
 public:
  void SkyFrame() override { log.push_back("sky"); }
  void SetClearMode(int mode) override { log.push_back("clear " + std::to_string(mode)); }
  void AdvanceSky(int32_t frameMs) override { log.push_back("align " + std::to_string(frameMs)); }
  int GroundPass(TW3DMaterial* water, int skipWater) override {
    waterSeen = water;
    log.push_back(std::string("ground ") + (skipWater != 0 ? "without sea" : "with sea"));
    return 7;
  }
  void WeatherFrame(int32_t frameMs, float) override { log.push_back("weather " + std::to_string(frameMs)); }
  void Precipitation() override { log.push_back("rain and snow"); }
  void Splashes(int32_t frameMs) override { log.push_back("splashes " + std::to_string(frameMs)); }
  void DrawObjects(const WorldFrame& frame) override { log.push_back("objects " + std::to_string(frame.gameTurn)); }
  void EndGroundPass() override { log.push_back("unstamp"); }

  std::vector<std::string> log;
  TW3DMaterial* waterSeen = reinterpret_cast<TW3DMaterial*>(1);
};

class WorldPassOrder : public ::testing::Test {
 protected:
  void SetUp() override { SetWorldPassCalls(&calls); }
  void TearDown() override { SetWorldPassCalls(nullptr); }
  Recorder calls;
};

TEST_F(WorldPassOrder, StepsRunInOrderAndTheSeaFollowsTheModes) {
  struct Case {
    const char* name;
    int wireframe, cover;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"plain frame",
       0,
       0,
       {"sky", "clear 0", "align 40", "weather 40", "ground with sea", "rain and snow", "splashes 40", "objects 12"}},
      {"wireframe: cleared, the sky alignment stands still, no sea",
       1,
       0,
       {"sky", "clear 1", "weather 40", "ground without sea", "rain and snow", "splashes 40", "objects 12"}},
      {"a particle cover hides the sea only",
       0,
       190,
       {"sky", "clear 0", "align 40", "weather 40", "ground without sea", "rain and snow", "splashes 40",
        "objects 12"}},
      {"the least cover is enough",
       0,
       1,
       {"sky", "clear 0", "align 40", "weather 40", "ground without sea", "rain and snow", "splashes 40",
        "objects 12"}},
  };
  for (const Case& c : cases) {
    calls.log.clear();
    WorldFrame frame;
    frame.frameMs = 40;
    frame.gameTurn = 12;
    frame.wireframe = c.wireframe;
    frame.particleCover = c.cover;
    EXPECT_EQ(Landscape::BeginFrame(), 1);
    Landscape::DrawWorldExtras(frame);
    Landscape::EndFrame();
    std::vector<std::string> want = c.want;
    want.push_back("unstamp");  // the stamps come out at the frame's end
    EXPECT_EQ(calls.log, want) << c.name;
    EXPECT_EQ(Landscape::LastBlocksDrawn(), 7) << c.name;
    // The ground pass is handed the land's water material (none without a land).
    EXPECT_EQ(calls.waterSeen, Landscape::WaterMaterial()) << c.name;
  }
}

// ---- the frame display list ----

class DisplayListTest : public testsupport::GameHeapTest {
 protected:
  Object* Make() {
    Object* o = new (__FILE__, __LINE__) Object(MapCoords(), nullptr);
    made.push_back(o);
    return o;
  }
  void TearDown() override {
    list.Empty();
    for (Object* o : made) o->Delete();
  }
  FrameDisplayList list;
  std::vector<Object*> made;
};

TEST_F(DisplayListTest, HoldsAtMost2999ObjectsEachOnce) {
  for (int i = 0; i < FrameDisplayList::kCapacity - 1; ++i) ASSERT_TRUE(list.Add(Make()));
  Object* last = Make();
  Object* over = Make();
  EXPECT_TRUE(list.Add(last));   // the 2999th
  EXPECT_FALSE(list.Add(over));  // the 3000th
  EXPECT_EQ(list.Count(), 2999);
  EXPECT_NE(last->mapFlags & kMapFlagInFrameList, 0);
  EXPECT_EQ(over->mapFlags & kMapFlagInFrameList, 0);
  list.Empty();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(last->mapFlags & kMapFlagInFrameList, 0);  // the mark is cleared on a rebuild
  // Listed once; a removed object is not listed.
  Object* a = Make();
  EXPECT_TRUE(list.Add(a));
  EXPECT_FALSE(list.Add(a));
  Object* gone = Make();
  gone->flags |= kThingRemoved;
  EXPECT_FALSE(list.Add(gone));
}

TEST_F(DisplayListTest, RebuildAndFullPassRules) {
  // The first frame rebuilds; then only after ten turns or a visibility change.
  EXPECT_TRUE(list.RebuildDue(0, false));
  list.NoteRebuilt(0);
  EXPECT_FALSE(list.RebuildDue(10, false));
  EXPECT_TRUE(list.RebuildDue(11, false));
  EXPECT_TRUE(list.RebuildDue(3, true));
  list.RequestRebuild();
  EXPECT_TRUE(list.RebuildDue(3, false));
  EXPECT_FALSE(list.RebuildDue(3, false));

  // After a rebuild the pass is full; with the camera still it is not.
  const TW3DVector focus{100, 0, 100};
  TW3DVector eye{100, 50, 0};
  EXPECT_TRUE(list.FullPassDue(eye, focus));  // moved from the origin: noted
  list.Pass(true, nullptr);
  EXPECT_FALSE(list.FullPassDue(eye, focus));
  eye.x += 0.9f;  // 0.81 squared: not enough
  EXPECT_FALSE(list.FullPassDue(eye, focus));
  eye.x += 1.1f;  // 2.0 from the last full pass
  EXPECT_TRUE(list.FullPassDue(eye, focus));
  EXPECT_FALSE(list.FullPassDue(eye, focus));
  const TW3DVector moved{101.1f, 0, 100};
  EXPECT_TRUE(list.FullPassDue(eye, moved));  // the focus counts too
  list.NoteRebuilt(4);
  EXPECT_TRUE(list.FullPassDue(eye, moved));
}

bool g_drawOdd = false;
int g_updates = 0;
bool DrawEveryOther(Object* o) {
  ++g_updates;
  return g_drawOdd ? (o->uniqueId % 2) == 1 : true;
}

TEST_F(DisplayListTest, PartialPassesRefreshWhatWasDrawnAndDropRemovedObjects) {
  Object* objects[6];
  for (int i = 0; i < 6; ++i) {
    objects[i] = Make();
    objects[i]->uniqueId = i;  // a tag the test reads
    ASSERT_TRUE(list.Add(objects[i]));
  }
  g_drawOdd = true;
  g_updates = 0;
  EXPECT_EQ(list.Pass(true, &DrawEveryOther), 6);
  EXPECT_EQ(g_updates, 6);
  // Only the three drawn ones are refreshed while the camera stands still.
  g_updates = 0;
  EXPECT_EQ(list.Pass(false, &DrawEveryOther), 3);
  EXPECT_EQ(g_updates, 3);
  // A removed object leaves the list instead of being refreshed; a deleted
  // one (its heap block freed) reads as gone.
  objects[1]->flags |= kThingRemoved;
  made.erase(std::find(made.begin(), made.end(), objects[3]));
  objects[3]->Delete();
  g_updates = 0;
  EXPECT_EQ(list.Pass(false, &DrawEveryOther), 1);
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(objects[1]->mapFlags & kMapFlagInFrameList, 0);
}

// ---- splash particles ----

TEST(Splashes, AgeFadeDriftAndTheFullTable) {
  SplashTable& table = *new SplashTable;
  const float wind[3] = {3.0f, 0.0f, -1.0f};
  std::vector<TW3DSprite> drawn;
  static std::vector<TW3DSprite>* sink = nullptr;
  sink = &drawn;
  auto draw = [](TW3DSprite* s) { sink->push_back(*s); };
  // Rate 0.3 at 20 ms frames ages 6 a frame: 117 frames (2340 ms) to 700,
  // reaching its full size just before it goes.
  SplashParticle* p = table.Create(10, 0.05f, 20, 2.0f, 0.5f, 0.3f, 48 + 64, 0x80FFFFFFu, 0);
  ASSERT_NE(p, nullptr);
  int frames = 0;
  while (table.Live() > 0 && frames < 1000) {
    table.UpdateAll(20, wind, draw);
    ++frames;
  }
  EXPECT_EQ(frames, 117);
  ASSERT_EQ(drawn.size(), 116u);
  EXPECT_NEAR(drawn.back().size, 696.0f * 2.0f / 700.0f, 1e-4f);
  EXPECT_EQ(drawn.back().flags & TW3DSprite::kFrameMask, 48u);  // the low 6 bits
  // The alpha fades from the starting alpha: at age 6, (255 - 6 x 255/700) x 128 / 256.
  EXPECT_EQ(drawn.front().colour >> 24, static_cast<uint32_t>((255.0f - 6.0f * 255.0f / 700.0f) * 128.0f / 256.0f));
  EXPECT_EQ(drawn.front().position.x, 10.0f);  // no drift
  EXPECT_EQ(table.At(0).flags & 1, 0);         // freed
  // A drifting one moves with the wind by frame time / 82.5.
  drawn.clear();
  table.Create(0, 0, 0, 1.0f, 0, 1.0f, 0, 0xFFFFFFFFu, 1);
  table.UpdateAll(33, wind, draw);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].position.x, 3.0f * 33.0f / 82.5f, 1e-4f);
  EXPECT_NEAR(drawn[0].position.z, -33.0f / 82.5f, 1e-4f);
  // The table never grows: the 1025th splash is not made.
  table.Clear();
  for (int i = 0; i < SplashTable::kCount; ++i) ASSERT_NE(table.Create(0, 0, 0, 1, 0, 1, 0, 0xFFFFFFFFu, 0), nullptr);
  EXPECT_EQ(table.Create(0, 0, 0, 1, 0, 1, 0, 0xFFFFFFFFu, 0), nullptr);
  EXPECT_EQ(table.Live(), SplashTable::kCount);
  delete &table;
}

// ---- the sky's frame side ----

TEST(SkyDisplay, CloudColourHalfwayToEvilAndSqueezed) {
  const uint32_t table[3] = {0x00FFFFFFu, 0xC8FFFFFFu, 0xFFAAA066u};
  // Alignment 1.5: alpha 227, red 212, green 207, blue 178 before the light;
  // then x 255/256 (211, 206, 177) and c + floor((8960 - 70 c) / 256).
  const uint32_t c = CloudColourFor(table, 1.5f, 0xFFFFFFFFu);
  EXPECT_EQ(c >> 24, 227u);
  EXPECT_EQ(c >> 16 & 255, 188u);
  EXPECT_EQ(c >> 8 & 255, 184u);
  EXPECT_EQ(c & 255, 163u);
  // Black light squeezes to 35, full good white to 219; the alpha is kept.
  EXPECT_EQ(CloudColourFor(table, 0.0f, 0xFF000000u), 0x00232323u);
  EXPECT_EQ(CloudColourFor(table, 0.0f, 0xFFFFFFFFu), 0x00DBDBDBu);
  EXPECT_EQ(CloudColourFor(table, 2.0f, 0xFFFFFFFFu) >> 24, 255u);
}

TEST(SkyDisplay, HandLightAndAlignment) {
  EXPECT_FLOAT_EQ(HandLightStrengthFor(119), 1.0f / 15.0f);
  EXPECT_EQ(HandLightStrengthFor(120), 0.0f);
  EXPECT_EQ(HandLightStrengthFor(200), 0.0f);
  EXPECT_EQ(HandLightStrengthFor(105), 1.0f);
  EXPECT_EQ(HandLightStrengthFor(0), 1.0f);

  SkyDisplayState& s = TheSkyDisplay();
  const SkyDisplayState saved = s;
  s.alignment = 1.0f;
  SetSkyAlignmentTarget(1.0f);  // fully good: a clear sky
  EXPECT_EQ(s.alignmentTarget, 0.0f);
  SetSkyAlignmentTarget(-3.0f);
  EXPECT_EQ(s.alignmentTarget, 2.0f);
  SetSkyAlignmentTarget(7.0f);
  EXPECT_EQ(s.alignmentTarget, 0.0f);
  // 1.0 a second at the default speed, never past the target.
  AdvanceSkyAlignment(500);
  EXPECT_FLOAT_EQ(s.alignment, 0.5f);
  AdvanceSkyAlignment(600);
  EXPECT_EQ(s.alignment, 0.0f);
  SetSkyAlignmentTarget(0.25f);
  AdvanceSkyAlignment(100);
  EXPECT_FLOAT_EQ(s.alignment, 0.1f);
  s = saved;
}

}  // namespace

#include "game/world/display/fishdisplay.h"

TEST(FishDisplay, FishFadeBetween200And300Units) {
  EXPECT_EQ(FishDisplay::AlphaAt(250.0f * 250.0f), 140);  // (1 - 22500 / 50000) x 255
  EXPECT_EQ(FishDisplay::AlphaAt(300.0f * 300.0f), 0);
  EXPECT_EQ(FishDisplay::AlphaAt(100.0f * 100.0f), 255);
  EXPECT_EQ(FishDisplay::AlphaAt(301.0f * 301.0f), -1);
}

#include "game/core/kernel/gdata.h"
#include "game/world/fish/fishschool.h"

// A plot's ring: seven buoys on its circle, bobbing by cos(k^2 + phase) / 2;
// once the game closes the plot the ring shrinks from 11 units to 1 in half
// a second; a plot no school holds loses its ring.
TEST(FishDisplay, BuoyRingBobsClosesAndGoesWithItsPlot) {
  const FishDisplay::Ring made = FishDisplay::MakeRing(TW3DVector{100, 2, 50}, 20.0f);
  EXPECT_NEAR(made.buoys[0].x, 120.0f, 1e-4f);
  EXPECT_NEAR(made.buoys[0].y, 2.0f, 1e-4f);
  for (int k = 0; k < FishDisplay::kBuoys; ++k)
    EXPECT_NEAR(std::hypot(made.buoys[k].x - 100.0f, made.buoys[k].z - 50.0f), 20.0f, 1e-3f) << k;

  GData data;
  BindGameData(&data);
  FishPlotState plot;
  plot.centre = TW3DVector{100, 2, 50};
  plot.radius = 20.0f;
  {
    FishSchool a(TW3DVector{100, 0, 50}), b(TW3DVector{110, 0, 50});
    a.plot = b.plot = &plot;
    FishDisplay::DrawFrame(100);  // no buoy mesh: nothing drawn, the ring still kept
    ASSERT_EQ(FishDisplay::Rings().size(), 1u);  // one ring for the plot of two schools
    const FishDisplay::Ring& ring = FishDisplay::Rings()[0].second;
    EXPECT_NEAR(ring.phase, 0.2f, 1e-6f);  // 100 ms x 0.002
    EXPECT_NEAR(ring.bob[3], std::cos(9.0f + 0.2f) * 0.5f, 1e-6f);
    EXPECT_NEAR(FishDisplay::BuoyPoint(ring, 3).y, 2.0f + ring.bob[3], 1e-6f);
    EXPECT_NEAR(ring.buoys[0].x, 120.0f, 1e-4f);  // not closing: the buoys stay
    plot.closing = 1;
    FishDisplay::DrawFrame(250);
    EXPECT_NEAR(FishDisplay::Rings()[0].second.closingFactor, 0.5f, 1e-6f);
    EXPECT_NEAR(FishDisplay::Rings()[0].second.buoys[0].x, 106.0f, 1e-4f);  // 0.5 x 10 + 1
    FishDisplay::DrawFrame(400);
    EXPECT_EQ(FishDisplay::Rings()[0].second.closingFactor, 0.0f);
    EXPECT_NEAR(FishDisplay::Rings()[0].second.buoys[0].x, 101.0f, 1e-4f);
  }
  FishDisplay::DrawFrame(100);
  EXPECT_TRUE(FishDisplay::Rings().empty());
  BindGameData(nullptr);
}
