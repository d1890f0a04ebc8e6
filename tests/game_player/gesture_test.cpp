// Gesture recognition: strokes drawn as polylines through the recorder,
// matched against shapes loaded from a gestures file: the same shape drawn
// elsewhere and larger, its mirror image, a stroke with a lead-in before
// the gesture, a stroke too small to have corners, and the aspect classes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/boot/gestures.h"
#include "tests/support/temp_dir.h"

namespace {

struct P {
  float x, y;
};

// Draws the polyline in about 60 samples (a stroke of a second or so), or
// with a sample every `step` pixels when that is given.
// With `world` every sample's world point is (x, 0, y).
GestureSystem Draw(const std::vector<P>& line, float step = 0.0f, bool world = false) {
  if (step <= 0.0f) {
    float total = 0.0f;
    for (size_t i = 1; i < line.size(); ++i)
      total += std::sqrt((line[i].x - line[i - 1].x) * (line[i].x - line[i - 1].x) +
                         (line[i].y - line[i - 1].y) * (line[i].y - line[i - 1].y));
    step = std::max(total / 60.0f, 1.0f);
  }
  GestureSystem g;
  g.Reset();
  auto at = [world](int32_t x, int32_t y) {
    return world ? TW3DVector{static_cast<float>(x), 0.0f, static_cast<float>(y)} : TW3DVector{};
  };
  g.AddPoint(at(static_cast<int32_t>(line[0].x), static_cast<int32_t>(line[0].y)), static_cast<int32_t>(line[0].x),
             static_cast<int32_t>(line[0].y));
  for (size_t i = 1; i < line.size(); ++i) {
    const float dx = line[i].x - line[i - 1].x, dy = line[i].y - line[i - 1].y;
    const int n = std::max(1, static_cast<int>(std::sqrt(dx * dx + dy * dy) / step));
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      const auto x = static_cast<int32_t>(std::lround(line[i - 1].x + dx * t));
      const auto y = static_cast<int32_t>(std::lround(line[i - 1].y + dy * t));
      g.AddPoint(at(x, y), x, y);
    }
  }
  return g;
}

GestureSystemData Shape(const std::vector<P>& line, float step = 0.0f) {
  GestureSystemData s;
  s.BuildFromStroke(Draw(line, step));
  return s;
}

std::vector<P> Scaled(const std::vector<P>& line, float k, float ox, float oy, bool mirror = false) {
  std::vector<P> out;
  for (const P& p : line) out.push_back(P{ox + (mirror ? -p.x : p.x) * k, oy + p.y * k});
  return out;
}

void Put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
void PutF(std::string* out, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}

// The gestures file of the shapes, as the format lays it out.
std::string FileOf(const std::vector<GestureSystemData>& shapes) {
  std::string out;
  Put32(&out, static_cast<uint32_t>(shapes.size()));
  for (const GestureSystemData& g : shapes) {
    for (int k = 0; k < kGesturePoints; ++k) {
      PutF(&out, g.points[k].x);
      PutF(&out, 0.0f);
      PutF(&out, g.points[k].y);
      PutF(&out, g.points[k].turn);
      Put32(&out, static_cast<uint32_t>(g.points[k].direction));
    }
    Put32(&out, g.count);
    Put32(&out, g.number);
    Put32(&out, g.placeKind);
    Put32(&out, static_cast<uint32_t>(g.directionCheck));
    Put32(&out, static_cast<uint32_t>(g.mirrorAllowed));
    Put32(&out, static_cast<uint32_t>(g.aspectCheck));
    PutF(&out, g.aspect);
  }
  return out;
}

// Unit polylines (0..1), screen y downwards.
const std::vector<P> kZ = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};              // "S Shape" stand-in
const std::vector<P> kL = {{0, 0}, {0, 1}, {0.7f, 1}, {0.7f, 0.5f}};    // "Cyrillic L"
const std::vector<P> kW = {{0, 0}, {0.25f, 1}, {0.5f, 0.3f}, {0.75f, 1}, {1, 0}};  // "W Shape"
const std::vector<P> kFlat = {{0, 0}, {1, 0}, {1, 0.2f}, {0, 0.2f}};     // wide and low

class Gestures : public ::testing::Test {
 protected:
  void SetUp() override {
    auto make = [](const std::vector<P>& line, uint8_t number, int32_t mirror, int32_t aspectCheck) {
      GestureSystemData g = Shape(Scaled(line, 200.0f, 100.0f, 100.0f));
      g.number = number;
      g.mirrorAllowed = mirror;
      g.aspectCheck = aspectCheck;
      return g;
    };
    shapes_.push_back(make(kZ, 3, 1, 0));
    shapes_.push_back(make(kL, 16, 0, 0));
    shapes_.push_back(make(kW, 20, 1, 0));
    GestureSystemData wide = make(kFlat, 23, 0, 1);
    wide.aspect = 5.0f;
    shapes_.push_back(wide);
    const std::string path = (dir_.Path() / "Gestures.kst").string();
    std::ofstream(path, std::ios::binary) << FileOf(shapes_);
    ASSERT_EQ(list_.Load(path.c_str()), 1);
    ASSERT_EQ(list_.Count(), shapes_.size());
  }
  std::vector<GestureSystemData> shapes_;
  GestureSystemDataList list_;
  testsupport::TempDir dir_{"veldmark-gestures"};
};

TEST_F(Gestures, StrokesMatchTheirGestureOrNothing) {
  struct Case {
    const char* what;
    std::vector<P> line;
    int number;  // 0: no match
    int mirrored;
  };
  const std::vector<Case> cases = {
      {"Z larger, elsewhere", Scaled(kZ, 300.0f, 50.0f, 40.0f), 3, 0},
      {"Z mirrored", Scaled(kZ, 250.0f, 400.0f, 60.0f, true), 3, 1},
      {"L", Scaled(kL, 150.0f, 200.0f, 200.0f), 16, 0},
      {"L mirrored: not allowed", Scaled(kL, 150.0f, 400.0f, 200.0f, true), 0, 0},
      {"W", Scaled(kW, 240.0f, 60.0f, 60.0f), 20, 0},
      {"too small to have corners", Scaled(kZ, 3.0f, 100.0f, 100.0f), 0, 0},
  };
  for (const Case& c : cases) {
    GestureSystemData stroke = Shape(c.line, c.what[0] == 't' ? 1.0f : 0.0f);
    GestureMatch m;
    const int found = c.number == 0 ? list_.MatchAny(stroke, &m) : list_.MatchById(c.number, stroke, &m);
    if (c.number == 0) {
      EXPECT_EQ(found, 0) << c.what << " matched " << static_cast<int>(m.number);
    } else {
      EXPECT_EQ(found, 1) << c.what;
      EXPECT_EQ(m.number, c.number) << c.what;
      EXPECT_EQ(m.mirrored, c.mirrored) << c.what;
    }
  }
}

// A view from straight above: screen (x, y) is land (x, 0, y); the eye is
// 100 above the origin; a point towards the camera is the land point.
struct FlatView : GesturePlaceView {
  bool ScreenPointToLand(int32_t x, int32_t y, TW3DVector* land) override {
    *land = TW3DVector{static_cast<float>(x), 0.0f, static_cast<float>(y)};
    return true;
  }
  TW3DVector CameraEye() override { return TW3DVector{0.0f, 100.0f, 0.0f}; }
  TW3DVector PointTowardsCamera(int32_t x, int32_t y, float) override {
    return TW3DVector{static_cast<float>(x), 0.0f, static_cast<float>(y)};
  }
  float ViewYaw() override { return 0.0f; }
};

TEST_F(Gestures, TheResultPlaceIsTheFirstKeyPointOrTheMiddleOfTheDrawnBox) {
  const GestureSystem stroke = Draw(Scaled(kZ, 300.0f, 50.0f, 40.0f), 0.0f, true);
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke);
  GestureMatch m;
  ASSERT_EQ(list_.MatchById(3, drawn, &m), 1);
  FlatView view;
  GestureResultPlace place;
  // Place kind 0: the world point of the match's first key point, size 1.
  ASSERT_TRUE(list_.GetResultPlace(stroke, m, view, &place));
  int32_t first = 0, last = 0;
  stroke.KeySampleRange(m, &first, &last);
  EXPECT_EQ(place.number, 3);
  EXPECT_FLOAT_EQ(place.position.x, stroke.Sample(first).world.x);
  EXPECT_FLOAT_EQ(place.position.z, stroke.Sample(first).world.z);
  EXPECT_EQ(place.size, 1.0f);

  // Place kind 2: the land under the box's middle; the size is half the
  // box's larger side seen sideways, times 1.05.
  shapes_[0].placeKind = 2;
  const std::string path = (dir_.Path() / "Gestures.kst").string();
  std::ofstream(path, std::ios::binary) << FileOf(shapes_);
  ASSERT_EQ(list_.Load(path.c_str()), 1);
  ASSERT_TRUE(list_.GetResultPlace(stroke, m, view, &place));
  float box[4];
  stroke.BoundingBox(first, last, box);
  const float cx = box[0] + (box[2] - box[0] + 1.0f) * 0.5f;
  const float cy = box[1] + (box[3] - box[1] + 1.0f) * 0.5f;
  const float side = std::max(box[2] - box[0] + 1.0f, box[3] - box[1] + 1.0f);
  EXPECT_EQ(place.position.x, std::trunc(cx));
  EXPECT_EQ(place.position.z, std::trunc(cy));
  EXPECT_NEAR(place.size, (std::trunc(cx + side * 0.5f) - std::trunc(cx)) * 1.05f, 1e-3f);
  EXPECT_GT(place.size, 100.0f);

  // An unknown gesture gives no place.
  m.number = 9;
  EXPECT_FALSE(list_.GetResultPlace(stroke, m, view, &place));
}

TEST_F(Gestures, ALeadInBeforeTheGestureStillMatches) {
  // A long stroke down and to the left first, then the Z: the match starts later.
  std::vector<P> line = {{60, 400}, {60, 100}};
  for (const P& p : Scaled(kZ, 250.0f, 100.0f, 100.0f)) line.push_back(p);
  GestureMatch m;
  ASSERT_EQ(list_.MatchById(3, Shape(line), &m), 1);
  EXPECT_GE(m.first, 1) << "the lead-in is not part of the match";
}

TEST_F(Gestures, AspectClasses) {
  float box1[4] = {0, 0, 99, 99};
  EXPECT_NEAR(GestureAspect(box1, 640, 480), 100.0f / (100.0f * 640.0f / 480.0f), 1e-5f);
  // A flat gesture (aspect 5, checked): a stroke of the same turns but of
  // aspect about 1 is refused; drawn wide (aspect above 4) it matches.
  const GestureSystemData* wide = list_.FindById(23);
  ASSERT_NE(wide, nullptr);
  GestureMatch m;
  EXPECT_EQ(list_.Match(*wide, Shape({{100, 100}, {300, 100}, {300, 200}, {100, 200}}), &m), 0);
  EXPECT_EQ(list_.Match(*wide, Shape({{50, 100}, {600, 100}, {600, 200}, {50, 200}}), &m), 1);
  // A gesture of two points matches at the first start; its aspect test
  // takes the stroke's first segment: a stroke of aspect above 4 passes a
  // gesture of aspect 1, a stroke of aspect about 1 fails one of aspect 5.
  GestureSystemData two;
  two.count = 2;
  two.points[1].x = 1.0f;
  two.aspectCheck = 1;
  two.aspect = 1.0f;
  const GestureSystemData flatStroke = Shape({{50, 100}, {650, 100}, {650, 180}});
  const GestureSystemData squareStroke = Shape({{100, 100}, {300, 300}, {500, 100}});
  EXPECT_EQ(list_.Match(two, flatStroke, &m), 1);
  EXPECT_EQ(list_.Match(two, squareStroke, &m), 1);
  two.aspect = 5.0f;
  EXPECT_EQ(list_.Match(two, squareStroke, &m), 0);
  EXPECT_EQ(list_.Match(two, flatStroke, &m), 1);
}

// Corners: a bend counts from 3 pi / 32 on, and a corner is marked only once
// the pointer is at least 4 pixels on from it. A stroke without a corner
// (two key points) matches nothing, not even a gesture of two points.
TEST_F(Gestures, CornersNeedTheirTurnAndFourPixelsOfTravel) {
  struct Case {
    float degrees;
    int keyPoints;
  };
  const float kDegree = 3.14159265f / 180.0f;
  // Samples 20 pixels apart keep the rounding's wobble of a heading under
  // 3 degrees, against the threshold's 16.9.
  for (const Case& c : {Case{0.0f, 2}, Case{10.0f, 2}, Case{-10.0f, 2}, Case{25.0f, 3}, Case{45.0f, 3},
                        Case{90.0f, 3}, Case{-90.0f, 3}}) {
    const float a = c.degrees * kDegree;
    const std::vector<P> line = {{100, 300}, {300, 300}, {300 + 200 * std::cos(a), 300 + 200 * std::sin(a)}};
    // Drawn sample by sample, every new corner is checked against the pointer.
    GestureSystem g;
    g.Reset();
    std::vector<bool> corner(kGesturePoints, false);
    const GestureSystem drawn = Draw(line, 20.0f);
    for (int32_t i = 0; i < drawn.Count(); ++i) {
      const GestureShapePoint& q = drawn.Sample(i).point;
      g.AddPoint(TW3DVector{}, static_cast<int32_t>(q.x), static_cast<int32_t>(q.y));
      const GestureShapePoint& now = g.Sample(g.Count() - 1).point;
      for (int32_t k = 0; k < g.Count(); ++k) {
        if (g.Sample(k).keyFlags != 2 || corner[static_cast<size_t>(k)]) continue;
        corner[static_cast<size_t>(k)] = true;
        const GestureShapePoint& at = g.Sample(k).point;
        EXPECT_TRUE(std::fabs(at.x - now.x) >= 4.0f || std::fabs(at.y - now.y) >= 4.0f)
            << c.degrees << " degrees: corner " << k << " marked " << i - k << " samples on";
      }
    }
    GestureSystemData shape;
    shape.BuildFromStroke(g);
    EXPECT_EQ(shape.count, c.keyPoints) << c.degrees << " degrees";
    if (c.keyPoints == 3) {
      // The end's turn is the bend, its sign the bend's sense.
      EXPECT_NEAR(shape.points[2].turn, a, 0.12f) << c.degrees << " degrees";
    } else {
      GestureSystemData two;
      two.count = 2;
      two.points[1].x = 1.0f;
      GestureMatch m;
      EXPECT_EQ(list_.Match(two, shape, &m), 0) << c.degrees << " degrees";
      EXPECT_EQ(list_.MatchAny(shape, &m), 0) << c.degrees << " degrees";
    }
  }
}

TEST_F(Gestures, TheRecorderKeepsEightySamplesAndRestartsAfterSeventyRepeats) {
  GestureSystem g;
  g.Reset();
  for (int i = 0; i < 85; ++i) g.AddPoint(TW3DVector{}, 10 + i * 5, 10);
  EXPECT_EQ(g.Count(), 80);
  EXPECT_EQ(g.Sample(0).point.x, 35.0f) << "the oldest held is the sixth drawn";
  for (int i = 0; i < 70; ++i) g.AddPoint(TW3DVector{}, 500, 500);  // a new point, then 69 repeats
  EXPECT_EQ(g.Count(), 80);
  g.AddPoint(TW3DVector{}, 500, 500);  // the seventieth repeat
  EXPECT_EQ(g.Count(), 1);
}

TEST_F(Gestures, CloseCornersMergeByTheirStepAndTheStrokesSize) {
  // Right, a short leg down, back left: two right-angle turns `leg` pixels
  // apart, in a stroke `size` pixels across. Every sample lies on the lines
  // and samples are 4 pixels apart or more, so the first sample past a
  // corner is already far from it and the corner is found at its own
  // sample (closer samples find it early, a sample or two before, and the
  // merge then drags it): the outcome is the merge rule's, whatever the
  // spacing.
  struct Case {
    float size, leg;
    int keyPoints;  // 4: both corners kept; 3: merged into one
  };
  for (const Case& c : {Case{60, 16, 4}, Case{20, 16, 4},   // 12 pixels and more: kept
                        Case{60, 8, 3}, Case{20, 8, 4},     // between: merged in a large stroke only
                        Case{60, 4, 3}, Case{20, 4, 3}}) {  // 4 and less: always merged
    for (const float step : {4.0f, 5.0f, 6.0f}) {
      SCOPED_TRACE(::testing::Message() << "size " << c.size << " leg " << c.leg << " step " << step);
      const float x0 = 100, y0 = 100;
      const GestureSystem g = Draw({{x0, y0}, {x0 + c.size, y0}, {x0 + c.size, y0 + c.leg}, {x0, y0 + c.leg}}, step);
      GestureSystemData shape;
      shape.BuildFromStroke(g);
      ASSERT_EQ(shape.count, c.keyPoints);
      if (c.keyPoints == 3) {
        // The corner with the larger turn seen from the stroke's ends wins:
        // the second, where the stroke turns back.
        EXPECT_EQ(shape.points[1].x, x0 + c.size);
        EXPECT_EQ(shape.points[1].y, y0 + c.leg);
      }
    }
  }
}

TEST_F(Gestures, AFaultyFileLoadsNothing) {
  std::string bytes = FileOf(shapes_);
  const std::string path = (dir_.Path() / "bad.kst").string();
  std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - 1);
  EXPECT_EQ(list_.Load(path.c_str()), 0);
  EXPECT_EQ(list_.Count(), 0u);
  bytes[4 + 1600] = static_cast<char>(81);  // a point count over 80
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(list_.Load(path.c_str()), 0);
}

}  // namespace
