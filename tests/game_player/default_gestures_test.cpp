// The default world's gestures file, as the world writer makes it from
// data/world/gestures.txt: every gesture number 1..23 has a shape, and each
// shape's own drawing (larger and elsewhere, mirrored, from another corner
// of a closed shape, too small, too square) finds its expected gesture or
// none, and no other shape's drawing is taken for the scribble.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/gestures.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"

namespace {

using Line = std::vector<std::pair<float, float>>;

// Draws the polyline `size` pixels across at (ox, oy) in about 60 samples.
GestureSystemData Drawn(const Line& line, float size, float ox, float oy, bool mirror = false, float step = 0.0f) {
  auto at = [&](size_t i) {
    return std::pair<float, float>{ox + (mirror ? 1.0f - line[i].first : line[i].first) * size,
                                   oy + line[i].second * size};
  };
  float total = 0.0f;
  for (size_t i = 1; i < line.size(); ++i)
    total += std::hypot(at(i).first - at(i - 1).first, at(i).second - at(i - 1).second);
  if (step <= 0.0f) step = std::max(total / 60.0f, 1.0f);
  GestureSystem g;
  g.Reset();
  g.AddPoint(TW3DVector{}, static_cast<int32_t>(std::lround(at(0).first)), static_cast<int32_t>(std::lround(at(0).second)));
  for (size_t i = 1; i < line.size(); ++i) {
    const auto a = at(i - 1), b = at(i);
    const int n = std::max(1, static_cast<int>(std::hypot(b.first - a.first, b.second - a.second) / step));
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      g.AddPoint(TW3DVector{}, static_cast<int32_t>(std::lround(a.first + (b.first - a.first) * t)),
                 static_cast<int32_t>(std::lround(a.second + (b.second - a.second) * t)));
    }
  }
  GestureSystemData s;
  s.BuildFromStroke(g);
  return s;
}

class DefaultGestures : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/data/world/gestures.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    ASSERT_TRUE(ParseGestureSource(text, &defs_, &error)) << error;
    const std::vector<uint8_t> bytes = BuildGestureFile(defs_);
    const std::string path = (dir_.Path() / "Gestures.kst").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(list_.Load(path.c_str()), 1);
    for (const GestureDef& d : defs_) byNumber_[d.number] = &d;
  }
  std::vector<GestureDef> defs_;
  std::map<int, const GestureDef*> byNumber_;
  GestureSystemDataList list_;
  testsupport::TempDir dir_{"veldmark-default-gestures"};
};

TEST_F(DefaultGestures, EveryGestureNumberHasOneShape) {
  for (int number = 1; number < 24; ++number) {
    ASSERT_EQ(byNumber_.count(number), 1u) << GestureName(number);
    EXPECT_NE(list_.FindById(number), nullptr) << GestureName(number);
  }
  EXPECT_EQ(defs_.size(), 23u) << "0 is \"None\"";
}

TEST_F(DefaultGestures, EachDrawingFindsItsGestureOrNone) {
  for (const GestureDef& d : defs_) {
    ASSERT_FALSE(d.line.empty()) << GestureName(d.number);
    // A drawn stroke ends somewhere: a straight one with a small hook.
    Line line = d.line;
    if (line.size() == 2) line.emplace_back(line[1].first + 0.02f, line[1].second + 0.05f);
    const GestureSystemData* shape = list_.FindById(d.number);
    ASSERT_NE(shape, nullptr);
    GestureMatch m;
    // Larger and elsewhere.
    EXPECT_EQ(list_.Match(*shape, Drawn(line, 320.0f, 40.0f, 30.0f), &m), 1) << GestureName(d.number);
    EXPECT_EQ(m.mirrored, 0) << GestureName(d.number);
    // Mirrored: a match only where the shape allows it (Circle, Scribble),
    // or where the mirror image is the same stroke (Vertical).
    const bool mirrorMatches = d.number == 4 || d.number == 5 || d.number == 7;
    const int mirrored = list_.Match(*shape, Drawn(line, 260.0f, 300.0f, 80.0f, true), &m);
    EXPECT_EQ(mirrored, mirrorMatches ? 1 : 0) << GestureName(d.number) << " mirrored";
    // Too small to have corners.
    EXPECT_EQ(list_.Match(*shape, Drawn(line, 4.0f, 100.0f, 100.0f, false, 1.0f), &m), 0)
        << GestureName(d.number) << " tiny";
  }
}

TEST_F(DefaultGestures, ShapesThatMustNotBeTakenForEachOther) {
  // Pairs a player draws alike except for the sense or the direction; each
  // drawing of one must not match the other.
  const std::vector<std::pair<int, int>> apart = {{1, 2}, {3, 18}, {15, 22}, {9, 10}, {9, 11},
                                                  {9, 12}, {10, 12}, {11, 12}, {10, 11}};
  for (const auto& [a, b] : apart) {
    for (const auto& [drawn, other] : {std::pair{a, b}, std::pair{b, a}}) {
      const GestureSystemData stroke = Drawn(byNumber_.at(drawn)->line, 300.0f, 50.0f, 50.0f);
      GestureMatch m;
      EXPECT_EQ(list_.MatchById(other, stroke, &m), 0) << GestureName(drawn) << " taken for " << GestureName(other);
    }
  }
}

// The scribble drops or cancels whatever else a drawing means (a running
// icon selection asks it first), so no other shape's drawing may be taken
// for it: not the three that opens icons, nor the star, an S or an E.
TEST_F(DefaultGestures, NoOtherShapesDrawingIsTakenForTheScribble) {
  for (const GestureDef& d : defs_) {
    if (d.number == 5) continue;
    for (const float size : {160.0f, 240.0f, 320.0f}) {
      GestureMatch m;
      EXPECT_EQ(list_.MatchById(5, Drawn(d.line, size, 60.0f, 40.0f), &m), 0)
          << GestureName(d.number) << " drawn " << size << " across";
    }
  }
}

TEST_F(DefaultGestures, RotatedStartsAndAspects) {
  GestureMatch m;
  // A circle started at another point of its round still is a circle.
  const Line& circle = byNumber_.at(4)->line;
  Line rotated(circle.begin() + 3, circle.end() - 1);
  rotated.insert(rotated.end(), circle.begin(), circle.begin() + 4);
  EXPECT_EQ(list_.MatchById(4, Drawn(rotated, 300.0f, 60.0f, 60.0f), &m), 1);
  // The square wave is long and low (aspect checked): drawn square it is
  // refused, drawn at aspect 5 and more it matches.
  const Line& wave = byNumber_.at(23)->line;
  Line square;
  for (const auto& [x, y] : wave) square.emplace_back(x, (y - 0.40f) * 6.0f);
  EXPECT_EQ(list_.MatchById(23, Drawn(square, 200.0f, 60.0f, 60.0f), &m), 0);
  EXPECT_EQ(list_.MatchById(23, Drawn(wave, 600.0f, 10.0f, 10.0f), &m), 1);
  // A stroke straight down is Vertical; one straight across is not.
  const GestureSystemData down = Drawn({{0.5f, 0.0f}, {0.5f, 1.0f}, {0.52f, 1.05f}}, 300.0f, 100.0f, 50.0f);
  EXPECT_EQ(list_.MatchById(7, down, &m), 1);
  const GestureSystemData across = Drawn({{0.0f, 0.5f}, {1.0f, 0.5f}, {1.05f, 0.52f}}, 300.0f, 50.0f, 100.0f);
  EXPECT_EQ(list_.MatchById(7, across, &m), 0);
}

}  // namespace
