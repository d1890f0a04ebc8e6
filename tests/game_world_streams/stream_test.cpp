// Streams: the nearest point within a limit (none beyond it), the course's
// river meshes, points removed down to none, the set-up lines and a
// waterfall that stays.
#include <gtest/gtest.h>

#include <string>

#include "game/core/kernel/gamething.h"
#include "game/world/streams/stream.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// The searches, removals and counts are static and work on one list of all streams, so a stream
// left over from another test would change the results. TearDown therefore deletes every world
// thing.
class StreamTest : public ThingsTest {
 protected:
  void TearDown() override {
    DeleteAllWorldThings();
    ThingsTest::TearDown();
  }
  // A stream along x at z = 1000, every 60 world units from x = 1000.
  static GStream* Make(int32_t number, int32_t points) {
    auto* s = new (__FILE__, __LINE__) GStream(number);
    for (int32_t i = 0; i < points; ++i) s->AddPoint(1000.0f + 60.0f * static_cast<float>(i), 0.0f, 1000.0f);
    // Build follows the last point, because the tests read the segments and the course laid from
    // the whole set of points.
    s->Build();
    return s;
  }
  // Expected places go through the conversion to map coordinates, so they can be compared exactly
  // with Equals.
  static MapCoords World(float x, float z) {
    TW3DVector p{x, 0.0f, z};
    MapCoords at;
    at.SetFromWorld(p);
    return at;
  }
};

TEST_F(StreamTest, TheNearestPointIsFoundOnlyWithinTheLimit) {
  GStream* s = Make(4, 3);
  // The points stand at x = 1000, 1060 and 1120. From x = 1100 the last is 20 away and the middle
  // one 40, so a limit of 25 finds the last while a limit of 20 finds none.
  const struct {
    float x, z, limit;
    bool found;
    float pointX;
  } cases[] = {
      {1062.0f, 1003.0f, 10.0f, true, 1060.0f},   // the middle point
      {1100.0f, 1000.0f, 25.0f, true, 1120.0f},   // nearer the last
      {1100.0f, 1000.0f, 20.0f, false, 0.0f},     // exactly at the limit: not nearer
      {1000.0f, 1500.0f, 100.0f, false, 0.0f},    // far from every point
  };
  for (const auto& c : cases) {
    // The starting value is a place where no stream point stands, so any write to it on a failed
    // search would show.
    MapCoords out = World(1.0f, 2.0f);
    const MapCoords before = out;
    GStream* got = GStream::FindNearestPoint(World(c.x, c.z), &out, c.limit);
    EXPECT_EQ(got, c.found ? s : nullptr) << c.x << "," << c.z << " within " << c.limit;
    EXPECT_EQ(GStream::HasPointWithin(World(c.x, c.z), c.limit), c.found);
    if (c.found) {
      EXPECT_TRUE(out.Equals(World(c.pointX, 1000.0f))) << c.x;
    } else {
      EXPECT_TRUE(out.Equals(before)) << "out is left as it was";
    }
  }
}

TEST_F(StreamTest, TheCourseLaysTwoRiverMeshesASegmentAndOnePointLaysNone) {
  GStream* one = Make(1, 1);
  EXPECT_EQ(one->segmentCount, 0);
  EXPECT_TRUE(one->Course().empty());
  GStream* three = Make(2, 3);
  // Three points make two segments, and two meshes for each give the four pieces below.
  EXPECT_EQ(three->segmentCount, 2);
  ASSERT_EQ(three->Course().size(), 4u);
  for (const GStream::CoursePiece& piece : three->Course()) EXPECT_FLOAT_EQ(piece.stretch, 2.0f);  // 60 of 30
  EXPECT_EQ(three->Course()[0].mesh, 0);
  EXPECT_EQ(three->Course()[1].mesh, 1);
}

TEST_F(StreamTest, AStreamWhosePointsAreAllRemovedGoes) {
  GStream* s = Make(3, 2);
  // The nearest point is 100 away, beyond the limit of 50, so nothing is removed.
  EXPECT_FALSE(GStream::RemoveNearestPoint(World(1000.0f, 1100.0f), 50.0f));
  EXPECT_TRUE(GStream::RemoveNearestPoint(World(1001.0f, 1000.0f), 50.0f));
  EXPECT_EQ(s->PointCount(), 1);
  // The segment count follows the removal without the test calling Build again.
  EXPECT_EQ(s->segmentCount, 0);
  EXPECT_EQ(GStream::ListCount(), 1);
  // This takes the last point, at x = 1060, and the stream goes with it, so s must not be used
  // from here on.
  EXPECT_TRUE(GStream::RemoveNearestPoint(World(1059.0f, 1000.0f), 50.0f));
  EXPECT_EQ(GStream::ListCount(), 0);
  EXPECT_EQ(GStream::ListHead(), nullptr);
}

TEST_F(StreamTest, TheSetupLinesNumberTheStreamsOldestFirst) {
  // The numbers 7 and 9 do not appear in the text: the lines count the streams from 0 in the order
  // they were made.
  Make(7, 2);
  Make(9, 1);
  BeginThingPass();
  std::string lines;
  EXPECT_EQ(GStream::WriteAllSetupLines(&lines, nullptr), 1);
  char a[64], b[64], c[64];
  World(1000.0f, 1000.0f).ToText(a, sizeof a);
  World(1060.0f, 1000.0f).ToText(b, sizeof b);
  World(1000.0f, 1000.0f).ToText(c, sizeof c);
  EXPECT_EQ(lines, std::string("CREATE_STREAM(0)\nCREATE_STREAM_POINT(0, \"") + a + "\")\nCREATE_STREAM_POINT(0, \"" + b +
                       "\")\nCREATE_STREAM(1)\nCREATE_STREAM_POINT(1, \"" + c + "\")\n");
}

TEST_F(StreamTest, ARemovedWaterfallStays) {
  GWaterfall* w = GWaterfall::Create(World(500.0f, 500.0f));
  ASSERT_NE(w, nullptr);
  w->Remove(true);
  EXPECT_EQ(w->flags & kThingRemoved, 0);
  EXPECT_EQ(GWaterfall::Count(), 1);
  std::string lines;
  // Writing reports success although a waterfall adds no text.
  EXPECT_EQ(w->WriteSetupLine(&lines, nullptr), 1);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
